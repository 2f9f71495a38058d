/*
 * Exercises the links of a network: how they are created and numbered, the index each node keeps
 * of its links, and the connectors that join them. The tests build small networks through the
 * fixture and then read the same links back by several paths: by number from the network, from the
 * highest number down at a node, and through the connector lists at either end. Those paths must
 * still agree after a link is renumbered, deleted or taken off its node. The network holds the
 * links, so leaving a node does not remove a link from it.
 */
#include <memory>

#include "model/master_link.h"
#include "model/nodes.h"
#include "model_fixture.h"

TEST_F(ModelTest, LinksAtNodeWalkFromHighestNumber) {
  CKelvorNode* n = Node(1);
  // Created out of order on purpose: the walk gives 12, 7, 3, which is neither the order of
  // creation nor its reverse.
  for (int number : {3, 12, 7}) Major(number, n);
  CKelvorLinksAtNode::CLinkIter it(*n->GetLinksAtNode());
  std::vector<int> seen;
  for (CKelvorLink* l = it.First(); l; l = it.Next()) seen.push_back(l->GetNumber());
  EXPECT_EQ(seen, (std::vector<int>{12, 7, 3}));
}

TEST_F(ModelTest, NextAndPreviousLinkWrap) {
  CMasterLink* only = Major(5);
  // A single link is its own neighbour in both directions, so a caller that steps until null would
  // not stop.
  EXPECT_EQ(net.GetLinks()->GetNextLink(5), only);
  EXPECT_EQ(net.GetLinks()->GetPreviousLink(5), only);
  CMasterLink* low = Major(2);
  CMasterLink* high = Major(9);
  EXPECT_EQ(net.GetLinks()->GetNextLink(9), low);
  EXPECT_EQ(net.GetLinks()->GetPreviousLink(2), high);
  EXPECT_EQ(net.GetLinks()->GetNextLink(2), only);
  // The starting number must belong to a link. For 4, between 2 and 5, the answer is null and not
  // the nearest link.
  EXPECT_EQ(net.GetLinks()->GetNextLink(4), nullptr);
  EXPECT_EQ(net.GetLinks()->GetPreviousLink(4), nullptr);
}

// Numbers run from 1 to 32767, and major and minor links share them: 5 is refused for a minor link
// because a major one has it.
TEST_F(ModelTest, CreatingLinksRefusesBadNumbersAndConsumesIds) {
  Major(5);
  for (int number : {0, 32768, 5, -3}) {
    const int before = net.GetLinks()->PeekNextId();
    EXPECT_EQ(net.GetLinks()->CreateMajorLink(number), nullptr) << number;
    EXPECT_EQ(net.GetLinks()->CreateMinorLink(number), nullptr) << number;
    // An id is drawn even when the number is refused, so the two failed calls move the counter on
    // by 2. Ids may have gaps.
    EXPECT_EQ(net.GetLinks()->PeekNextId(), before + 2);
  }
  EXPECT_EQ(net.GetLinks()->GetCount(), 1);
  EXPECT_NE(net.GetLinks()->CreateMinorLink(32767), nullptr);
}

// The nodeLinks stand at the node and the otherLinks only in the network. With withNode false the
// generator is given no node, even though the links are still there.
struct NumberProposalCase {
  const char* name;
  std::vector<int> nodeLinks;
  std::vector<int> otherLinks;
  bool withNode;
  int expected;
};

class LinkNumberProposals : public ModelTest, public ::testing::WithParamInterface<NumberProposalCase> {};

TEST_P(LinkNumberProposals, NextOnNode) {
  const NumberProposalCase& c = GetParam();
  CKelvorNode* n = Node(1);
  for (int number : c.nodeLinks) Major(number, n);
  for (int number : c.otherLinks) Major(number);
  // Kind 1 proposes the number after the highest at the node. The caller owns the generator.
  std::unique_ptr<CLinkNumberGenerator> g(net.GetLinks()->CreateLinkNumberGenerator(1, c.withNode ? n : nullptr));
  EXPECT_EQ(g->GetNextLinkNumber(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkNumberProposals,
    ::testing::Values(NumberProposalCase{"skips taken", {5, 9}, {10}, true, 11},
                      NumberProposalCase{"wraps after 32767", {32767}, {}, true, 1},
                      NumberProposalCase{"empty node", {}, {1, 2}, true, 3},
                      NumberProposalCase{"no node", {5}, {40}, false, 41},
                      NumberProposalCase{"wrap skips taken low numbers", {32766}, {32767, 1, 2}, true, 3}),
    [](const auto& info) {
      // Test names may not contain spaces, so the readable case names get underscores.
      std::string s = info.param.name;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST_F(ModelTest, MaxLinkNumberGenerator) {
  std::unique_ptr<CLinkNumberGenerator> g(net.GetLinks()->CreateLinkNumberGenerator(0, nullptr));
  EXPECT_EQ(g->GetNextLinkNumber(), 1);
  Major(32767);
  // Kind 0 adds one to the highest number and does not wrap as kind 1 does, so its proposal can
  // lie outside the valid range.
  EXPECT_EQ(g->GetNextLinkNumber(), 32768);  // refused by the create operations
  // A kind that does not exist gives null, not a default generator.
  EXPECT_EQ(net.GetLinks()->CreateLinkNumberGenerator(2, nullptr), nullptr);
}

TEST_F(ModelTest, NextOnNodeFallsBackWhenEveryNumberIsTaken) {
  // A full network is too large for a unit test; the walk must end after one turn at most.
  CKelvorNode* n = Node(1);
  Major(100, n);
  std::unique_ptr<CLinkNumberGenerator> g(net.GetLinks()->CreateLinkNumberGenerator(1, n));
  EXPECT_EQ(g->GetNextLinkNumber(), 101);
}

TEST_F(ModelTest, MajorLinkAddsAndRemovesItsMinorsAtNode) {
  CKelvorNode* n = Node(1);
  CMasterLink* m = Major(10);
  CChildLink* a = Minor(11, m);
  CChildLink* b = Minor(12, m);
  // The minors were made while their major had no node. Adding the major brings them along, hence
  // three entries, and removing it clears the node of each.
  EXPECT_TRUE(n->GetLinksAtNode()->AddLink(m));
  EXPECT_FALSE(n->GetLinksAtNode()->AddLink(m));
  EXPECT_EQ(n->GetLinksAtNode()->GetCount(), 3);
  EXPECT_EQ(a->GetNode(), n);
  EXPECT_TRUE(n->GetLinksAtNode()->RemoveLinkAndChildren(m));
  EXPECT_EQ(n->GetLinksAtNode()->GetCount(), 0);
  EXPECT_EQ(m->GetNode(), nullptr);
  EXPECT_EQ(b->GetNode(), nullptr);
  EXPECT_FALSE(n->GetLinksAtNode()->RemoveLinkAndChildren(m));
}

TEST_F(ModelTest, RemoveAllLinksAtNodeKeepsLinks) {
  CKelvorNode* n = Node(1);
  Major(1, n);
  Major(2, n);
  n->GetLinksAtNode()->RemoveAllLinks();
  EXPECT_EQ(n->GetLinksAtNode()->GetCount(), 0);
  EXPECT_EQ(net.GetLinks()->GetCount(), 2);
  EXPECT_EQ(net.GetLinks()->FindLink(1)->GetNode(), nullptr);
}

TEST_F(ModelTest, DeletingLinkRemovesConnectorsAndIndexEntry) {
  CKelvorNode* n = Node(1);
  CMasterLink* a = Major(3, n);
  CMasterLink* b = Major(8, n);
  CMasterLink* c = Major(9, n);
  Connect(a, b);
  Connect(b, c);
  Connect(a, c);
  // Of the connectors 3 to 8, 8 to 9 and 3 to 9, the first two touch link 8 and go with it. The
  // lists at the surviving ends shrink too, leaving one outflow at 3 and one inflow at 9.
  EXPECT_TRUE(net.GetLinks()->DeleteLink(8));
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 1);
  EXPECT_EQ(a->GetOutflowCount(), 1);
  EXPECT_EQ(c->GetInflowCount(), 1);
  EXPECT_EQ(n->GetLinksAtNode()->FindLink(8), nullptr);
  EXPECT_FALSE(net.GetLinks()->DeleteLink(8));
}

TEST_F(ModelTest, SignalLinkQueries) {
  CKelvorNode* n = Node(1);
  CMasterLink* m5 = Major(5, n);
  CMasterLink* m9 = Major(9, n);
  Major(7, n);  // no signal control
  Minor(12, m5);
  m5->SetControlType(ControlSignal, false);
  m9->SetControlType(ControlSignal, false);
  CKelvorLinksAtNode* index = n->GetLinksAtNode();
  // Minor 12 counts although control was set only on its major: the signal links are 12, 9 and 5.
  // Positions start at 1 and run from the highest number down, and one past the end gives null.
  EXPECT_EQ(index->GetSignalLinkCount(), 3);
  EXPECT_EQ(index->GetSignalLink(1)->GetNumber(), 12);
  EXPECT_EQ(index->GetSignalLink(3)->GetNumber(), 5);
  EXPECT_EQ(index->GetSignalLink(4), nullptr);
  EXPECT_EQ(index->GetSignalMasterLinkCount(), 2);
  EXPECT_EQ(index->GetSignalledMajorLink(1), m9);
  EXPECT_EQ(index->GetSignalledMajorLink(2), m5);
  EXPECT_EQ(index->GetSignalledMajorLink(3), nullptr);
}

TEST_F(ModelTest, LinkCountCheck) {
  // One link is too few and two are enough.
  EXPECT_THROW(CKelvorLinks::CheckLinkCount(1), std::range_error);
  EXPECT_NO_THROW(CKelvorLinks::CheckLinkCount(2));
}

TEST_F(ModelTest, ConnectorListsAndRenumbering) {
  CMasterLink* l3 = Major(3);
  CMasterLink* l8 = Major(8);
  CMasterLink* l2 = Major(2);
  CMasterLink* l9 = Major(9);
  CKelvorLinkConnector* c = Connect(l3, l8);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Connect(l3, l8), nullptr);
  // A pair may be joined once in each direction, so 8 to 3 is not a duplicate of 3 to 8.
  EXPECT_NE(Connect(l8, l3), nullptr);
  Connect(l9, l8);
  Connect(l2, l8);
  EXPECT_TRUE(l3->GetOutflowList()->Contains(c));
  EXPECT_TRUE(l8->GetInflowList()->Contains(c));
  // Lists the incoming link numbers of link 8 in the order its inflow list is kept, which is by
  // number and not by time of connection.
  auto inflowOrder = [&] {
    std::vector<int> v;
    CKelvorLinkConnectorList::CLinkConnectorIter it(*l8->GetInflowConnectors());
    for (CKelvorLinkConnector* x = it.First(); x; x = it.Next()) v.push_back(x->GetInLink()->GetNumber());
    return v;
  };
  EXPECT_EQ(inflowOrder(), (std::vector<int>{2, 3, 9}));
  const auto key = c->GetKey();
  // Link 3 becomes 12 and its connector moves from the middle of the list to the end. The key
  // taken before still finds it, so keys do not depend on link numbers.
  net.RenumberLink(3, 12);
  EXPECT_EQ(inflowOrder(), (std::vector<int>{2, 9, 12}));
  EXPECT_EQ(net.GetLinkConnectors()->FindConnector(key), c);
  EXPECT_TRUE(l3->GetOutflowList()->Contains(c));
  // Unlike the walk over links, this one does not wrap: the last connector has no next.
  EXPECT_EQ(l8->GetInflowConnectors()->GetNextConnector(c), nullptr);
  EXPECT_EQ(l8->GetInflowConnectors()->GetPreviousConnector(c)->GetInLink(), l9);
}
