/*
 * Exercises a network model through its root object, CKelvorNetwork: defaults, deletion of links
 * and nodes, ids and connector keys, renumbering, and conversion between cruise times and speeds.
 * The tests build a small network with short helpers, make a change, then read back the
 * collections that refer to the changed object. A link is known in several places at once, such as
 * the network, its node, connectors, routes and opposing-link settings, so a deletion or
 * renumbering has to reach them together. Two parameterised suites run renumbering over tables of
 * numbers and expected messages.
 */
#include <string>

#include "model/master_link.h"
#include "model/nodes.h"
#include "model_fixture.h"

TEST(NetworkRoot, NewNetworkIsEmptyWithResetParameters) {
  PreferencesGuard guard;
  // The constructor takes the delay value and the author from the preferences, so both are set
  // before the network is built.
  Preferences().DefValDelay = 1500;
  Preferences().DefAuthor = "A. Engineer";
  CKelvorNetwork net(true);
  EXPECT_EQ(net.GetNodes()->GetCount(), 0);
  EXPECT_EQ(net.GetLinks()->GetCount(), 0);
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 0);
  EXPECT_EQ(net.GetFlowGroups().GetCount(), 0);
  EXPECT_EQ(net.GetCurrentFlowGroupId(), -1);
  EXPECT_EQ(net.GetValueOfDelay(), 1500);
  EXPECT_EQ(net.GetTimePeriod(), 60);
  EXPECT_EQ(net.GetEquisat(), 1);
  EXPECT_EQ(net.GetOptimisationType(), 2);
  EXPECT_EQ(net.GetPcuLength(), 575);
  EXPECT_TRUE(net.m_piOptionA);
  EXPECT_FALSE(net.m_piOptionC);
  EXPECT_EQ(net.GetInformation().m_author, "A. Engineer");
  EXPECT_EQ(net.GetInformation().m_title, "");
}

TEST(NetworkRoot, NetworkWithoutCollections) {
  CKelvorNetwork net(false);
  // Built with false, the network has null collections rather than empty ones, so callers must
  // test the pointers. HasGraphicalCoordinates has to cope with that and answers true.
  EXPECT_EQ(net.GetLinks(), nullptr);
  EXPECT_EQ(net.GetNodes(), nullptr);
  EXPECT_TRUE(net.HasGraphicalCoordinates());
}

// An id without a flow group still yields a usable object that reads the preferences at the time
// of asking, so 1234 answers 90 and then 100. A group that exists keeps its own value, 72 here.
TEST_F(ModelTest, AbsentFlowGroupReadsPresentDefaults) {
  Preferences().DefCycleTime = 90;
  Preferences().DefNumSteps = 45;
  EXPECT_EQ(net.GetNetworkFlowGroup(1234)->GetCycleTime(), 90);
  Preferences().DefCycleTime = 100;
  EXPECT_EQ(net.GetNetworkFlowGroup(1234)->GetCycleTime(), 100);
  EXPECT_EQ(net.GetNetworkFlowGroup(1234)->GetNumberOfSteps(), 45);
  net.GetOrCreateNetworkFlowGroup(7)->m_cycleTime = 72;
  Preferences().DefCycleTime = 60;
  EXPECT_EQ(net.GetNetworkFlowGroup(7)->GetCycleTime(), 72);
}

TEST_F(ModelTest, GraphicalCoordinates) {
  EXPECT_TRUE(net.HasGraphicalCoordinates());
  CMasterLink* a = Major(1);
  Major(2);
  EXPECT_FALSE(net.HasGraphicalCoordinates());
  // One link with a start point is enough: link 2 still has none, yet the answer turns true.
  a->GetGraphics().SetStartPoint(10, 10, false);
  EXPECT_TRUE(net.HasGraphicalCoordinates());
}

TEST_F(ModelTest, DeletingMasterRemovesChildrenAndTheirConnectors) {
  CKelvorNode* n = Node(1);
  CMasterLink* m = Major(10, n);
  CChildLink* c1 = Minor(11, m);
  CChildLink* c2 = Minor(12, m);
  CMasterLink* other = Major(20, n);
  // The connectors cover a minor link as source, a minor link as target, the major link itself,
  // and a loop on link 20. Deleting link 10 must drop the first three and keep the loop, which
  // then counts once as inflow and once as outflow.
  Connect(c1, other);
  Connect(other, c2);
  Connect(m, other);
  Connect(other, other);
  ASSERT_EQ(net.GetLinkConnectors()->GetCount(), 4);
  EXPECT_TRUE(net.DeleteLink(m));
  EXPECT_EQ(net.GetLinks()->GetCount(), 1);
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 1);
  EXPECT_EQ(other->GetInflowCount(), 1);
  EXPECT_EQ(other->GetOutflowCount(), 1);
  EXPECT_EQ(n->GetLinksAtNode()->GetCount(), 1);
}

TEST_F(ModelTest, DeletingChildLeavesMasterAndSiblings) {
  CKelvorNode* n = Node(1);
  CMasterLink* m = Major(10, n);
  CChildLink* c1 = Minor(11, m);
  CChildLink* c2 = Minor(12, m);
  EXPECT_TRUE(net.DeleteLink(c1));
  EXPECT_EQ(m->GetChildLinkCount(), 1);
  EXPECT_EQ(m->GetChildLinks().GetChild(0), c2);
  EXPECT_EQ(n->GetLinksAtNode()->GetCount(), 2);
  EXPECT_FALSE(net.DeleteLink(nullptr));
}

// Minor links numbered below their major link must never leave a freed pointer in its list,
// whichever way all links are deleted.
TEST_F(ModelTest, DeletingAllLinksNeverLeavesFreedMinorInList) {
  // Each round empties the links by another route: a full reset, the collection's own delete, or
  // deletion of their node. Node numbers differ per round because DeleteAllLinks is not asked to
  // remove the node.
  for (int round = 0; round < 3; ++round) {
    CKelvorNode* n = net.GetNodes()->AddNode(100 + round, NodeTypeSignalled);
    CMasterLink* m = Major(50, n);
    // Links 3 and 1 number below their major link 50 and link 60 above it, so a pass in number
    // order meets minor links on both sides of their major.
    Minor(3, m);
    Minor(60, m);
    Minor(1, m);
    CMasterLink* m2 = Major(40, n);
    Minor(2, m2);
    Connect(m, m2);
    if (round == 0) net.ResetToDefaults();
    if (round == 1) net.GetLinks()->DeleteAllLinks();
    if (round == 2) net.DeleteNode(n->GetNumber());
    EXPECT_EQ(net.GetLinks()->GetCount(), 0);
    EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 0);
  }
  // Destruction of the collection with the same shape.
  CKelvorNode* n = Node(7);
  // Nothing is asserted after this. The links are left for the network's destruction, where a bad
  // pointer would surface.
  CMasterLink* m = Major(50, n);
  Minor(3, m);
  Minor(1, m);
}

TEST_F(ModelTest, MinorLinkOutlivingItsMajorAnswersWithoutControls) {
  CKelvorNode* n = Node(1);
  CMasterLink* m = Major(10, n);
  m->SetControlType(ControlSignal, false);
  CChildLink* c = Minor(5, m);
  EXPECT_EQ(c->GetControlType(), ControlSignal);
  net.GetLinks()->DeleteLink(10);  // the collection's own delete leaves the minor link behind
  // The orphan's major link must read as null, not dangle. Its control type, which came from link
  // 10, then falls back to ControlNone.
  EXPECT_EQ(c->GetMasterLink(), nullptr);
  EXPECT_EQ(c->GetControlType(), ControlNone);
  EXPECT_EQ(c->GetNode(), nullptr);
}

TEST_F(ModelTest, DeletingNodeRemovesLinksConnectorsAndListEntries) {
  CKelvorNode* a = net.CreateNode(1, NodeTypeSignalled);
  CKelvorNode* b = net.CreateNode(2, NodeTypeSignalled);
  // CreateNode has already listed each node once, so node 1 now has two entries and the count is
  // 3. Deleting the node must take out both.
  net.GetNodeList().AddNode(1, false, false);
  CMasterLink* l[4];
  for (int i = 0; i < 4; ++i) l[i] = Major(i + 1, a);
  CMasterLink* far = Major(9, b);
  Connect(l[0], far);
  Connect(far, l[1]);
  EXPECT_EQ(net.GetNodeList().GetCount(), 3);
  EXPECT_TRUE(net.DeleteNode(1));
  EXPECT_EQ(net.GetLinks()->GetCount(), 1);
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 0);
  ASSERT_EQ(net.GetNodeList().GetCount(), 1);
  EXPECT_EQ(net.GetNodeList().GetNodeNumber(0), 2);
  EXPECT_FALSE(net.DeleteNode(1));
}

TEST_F(ModelTest, IdsKeepGrowingAcrossReset) {
  CKelvorNode* n = Node(1);
  CMasterLink* l = Major(1, n);
  CFlowGroup* g = AddFlowGroup();
  // The ids are copied out as plain numbers because the reset empties the collections these
  // pointers came from. Number 1 is reused afterwards, but the id must be new.
  const int nodeId = n->GetId(), linkId = l->GetId(), groupId = g->GetId();
  net.ResetToDefaults();
  EXPECT_EQ(net.GetNodes()->GetCount(), 0);
  EXPECT_GT(Node(1)->GetId(), nodeId);
  EXPECT_GT(Major(1)->GetId(), linkId);
  EXPECT_GT(AddFlowGroup()->GetId(), groupId);
}

// Ids past 65,535 (many undo and redo reloads) must neither collide nor overflow in keys.
TEST_F(ModelTest, ConnectorKeysStayDistinctForLargeIds) {
  // Burn ids so that link ids pass 65,535 and 32,767 in several combinations.
  CKelvorLinks* links = net.GetLinks();
  while (links->PeekNextId() < 70000) links->NextId();
  CMasterLink* a = Major(1);
  CMasterLink* b = Major(2);
  // The ids of a and b are 70000 or more, and using up 32767 more puts c over 32767 above b.
  for (int i = 0; i < 32767; ++i) links->NextId();
  CMasterLink* c = Major(3);
  ASSERT_NE(Connect(a, b), nullptr);
  ASSERT_NE(Connect(b, a), nullptr);
  ASSERT_NE(Connect(a, c), nullptr);
  ASSERT_NE(Connect(c, a), nullptr);
  ASSERT_NE(Connect(b, c), nullptr);
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 5);
  // Lookup by the two links and lookup by key must reach the same object. The ordering check below
  // compares a to c with b to a: their out-link ids run the opposite way, so only the in-link id
  // can decide it.
  CKelvorLinkConnector* ab = net.GetLinkConnectors()->FindConnectorBetween(a, b);
  EXPECT_EQ(net.GetLinkConnectors()->FindConnector(ab->GetKey()), ab);
  EXPECT_GT(ab->GetKey(), 0);
  // Keys order by in-link id, then out-link id.
  EXPECT_LT(net.GetLinkConnectors()->FindConnectorBetween(a, c)->GetKey(),
            net.GetLinkConnectors()->FindConnectorBetween(b, a)->GetKey());
}

// One attempt to renumber link 4. The ignore flag is set on the link beforehand because it lowers
// the highest allowed number from 32767 to 9999.
struct LinkRenumberCase {
  int newNumber;
  bool ignoreInTotals;
  const char* message;  // null: accepted
};

class LinkRenumbering : public ModelTest, public ::testing::WithParamInterface<LinkRenumberCase> {};

TEST_P(LinkRenumbering, ChecksInOrderWithExactMessages) {
  const LinkRenumberCase& c = GetParam();
  CKelvorNode* n = Node(1);
  CMasterLink* l = Major(4, n);
  Major(7, n);
  l->SetIgnoreInTotals(c.ignoreInTotals);
  if (c.message) {
    try {
      // FAIL is reached only if nothing is thrown. Only std::range_error is caught, so another
      // exception type fails the case too.
      net.RenumberLink(4, c.newNumber);
      FAIL() << "accepted " << c.newNumber;
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(net.GetLinks()->FindLink(4), l);
  } else {
    net.RenumberLink(4, c.newNumber);
    EXPECT_EQ(net.GetLinks()->FindLink(c.newNumber), l);
    // The node's own list also finds links by number, so it has to follow the change.
    EXPECT_EQ(n->GetLinksAtNode()->FindLink(c.newNumber), l);
    EXPECT_EQ(l->GetNumber(), c.newNumber);
  }
}

// The rows pin the order of the checks: 32768 with the flag breaks both limits and gets the range
// message, while 10000 with the flag breaks only the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRenumbering,
    ::testing::Values(LinkRenumberCase{0, false, "Link number must be in the range 1 to 32767"},
                      LinkRenumberCase{32768, true, "Link number must be in the range 1 to 32767"},
                      LinkRenumberCase{10000, true,
                                       "Links that are set to ignore delay and stops in calculations can only have "
                                       "link numbers up to 9999"},
                      LinkRenumberCase{7, false, "A link of this number already exists"},
                      LinkRenumberCase{10000, false, nullptr}, LinkRenumberCase{9999, true, nullptr},
                      LinkRenumberCase{32767, false, nullptr}),
    CaseIndexName());

struct NodeRenumberCase {
  int newNumber;
  bool grouped;
  const char* message;
};

class NodeRenumbering : public ModelTest, public ::testing::WithParamInterface<NodeRenumberCase> {};

TEST_P(NodeRenumbering, ChecksInOrderWithExactMessages) {
  const NodeRenumberCase& c = GetParam();
  CKelvorNode* n = Node(7);
  Node(9);
  net.GetNodeList().AddNode(7, c.grouped, false);
  // These records hold node 7 by number, not by pointer, so renumbering must rewrite the set
  // member and move the stage lengths to the new key, leaving nothing under 7.
  auto* combos = net.GetCycleTimeOptCombinationsFlowGroups().Add(1001);
  combos->m_candidateNodes.insert(7);
  combos->m_savedStageLengths[7] = {20, 40};
  if (c.message) {
    try {
      net.RenumberNode(7, c.newNumber);
      FAIL() << "accepted " << c.newNumber;
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(net.GetNodes()->FindNode(7), n);
    EXPECT_EQ(net.GetNodeList().GetNodeNumber(0), 7);
  } else {
    net.RenumberNode(7, c.newNumber);
    EXPECT_EQ(net.GetNodes()->FindNode(c.newNumber), n);
    EXPECT_EQ(net.GetNodes()->FindNode(7), nullptr);
    EXPECT_EQ(net.GetNodeList().GetNodeNumber(0), c.newNumber);
    EXPECT_EQ(combos->m_candidateNodes.count(c.newNumber), 1u);
    EXPECT_EQ(combos->m_savedStageLengths.count(c.newNumber), 1u);
    EXPECT_EQ(combos->m_savedStageLengths.count(7), 0u);
  }
}

// 100000 on a grouped node breaks both limits and reports the range, so that check runs before the
// grouping one.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeRenumbering,
    ::testing::Values(
        // The taken number is reported before the range.
        NodeRenumberCase{9, false, "A node of this number already exists."},
        NodeRenumberCase{0, false, "Node number must be in the range 1 to 99999"},
        NodeRenumberCase{100000, true, "Node number must be in the range 1 to 99999"},
        NodeRenumberCase{10000, true,
                         "Nodes that are in the Node List and grouped with other nodes can only have node numbers up "
                         "to 9999"},
        NodeRenumberCase{10000, false, nullptr}, NodeRenumberCase{9999, true, nullptr},
        NodeRenumberCase{99999, false, nullptr}),
    CaseIndexName());

TEST_F(ModelTest, RenumberingLinkFollowsConnectorsRoutesAndGiveWay) {
  CKelvorNode* n = Node(1);
  CMasterLink* four = Major(4, n);
  CMasterLink* eight = Major(8, n);
  eight->SetControlType(ControlGiveWay, false);
  eight->GetPriorityLinkControl()->SetFirstOpposingLink(4, true);
  eight->GetPriorityLinkControl()->SetSecondOpposingLink(4, false);
  CKelvorLinkConnector* c = Connect(four, eight);
  const auto key = c->GetKey();
  CTDRoute* route = net.GetRoutes().CreateRoute(1);
  route->AddDownstreamLink(4);
  route->AddDownstreamLink(8);
  net.RenumberLink(4, 40);
  EXPECT_EQ(eight->GetPriorityLinkControl()->GetFirstOpposingLink(), 40);
  EXPECT_EQ(eight->GetPriorityLinkControl()->GetSecondOpposingLink(), 40);
  EXPECT_TRUE(eight->GetInflowList()->Contains(c));
  // The inflow list is keyed by link numbers, so its key moves from 4, 8 to 40, 8. The connector's
  // own key comes from ids, which do not change, so the key saved earlier still finds it.
  EXPECT_EQ(eight->GetInflowList()->Entries().begin()->first, std::make_pair(40, 8));
  EXPECT_EQ(net.GetLinkConnectors()->FindConnector(key), c);
  EXPECT_EQ(route->GetLinkListText(), "40 - 8");
}

TEST(CruiseConversion, RoundsAndTreatsZeroAsUnset) {
  EXPECT_EQ(ConvertCruiseValue(30, 250), 30);
  EXPECT_EQ(ConvertCruiseValue(7, 100), 51);
  EXPECT_EQ(ConvertCruiseValue(11, 100), 33);
  EXPECT_EQ(ConvertCruiseValue(33, 100), 11);
  EXPECT_EQ(ConvertCruiseValue(0, 100), 0);
  EXPECT_EQ(ConvertCruiseValue(-4, 100), 0);
  EXPECT_EQ(ConvertCruiseValue(30, 0), 0);
}

// Every connector and link in every flow group, and the setting flipped; twice over a link of
// zero length (and over a record never written) gives 0 without dividing by it.
TEST_F(ModelTest, CruiseConversionCoversEveryFlowGroupAndFlipsTheSetting) {
  CFlowGroup* first = AddFlowGroup();
  CFlowGroup* second = AddFlowGroup();
  CMasterLink* entry = Major(1);
  CMasterLink* main = Major(2);
  CChildLink* minor = Minor(3, main);
  CMasterLink* perimeter = Major(4);
  main->SetLength(100, false);
  minor->SetLength(100, false);
  perimeter->SetLength(0, false);
  // The connector is converted with the length of the link it runs into, main, which is 100: 360 /
  // 10 = 36.
  CKelvorLinkConnector* c = Connect(entry, main);
  c->SetCruiseSpeedOrTime(first->GetId(), 10, true);
  c->SetCruiseSpeedOrTime(second->GetId(), 7, true);
  minor->SetCruiseSpeedOrTime(first->GetId(), 7, true);
  perimeter->SetCruiseSpeedOrTime(first->GetId(), 12, true);
  ASSERT_EQ(net.GetCruiseTimesOrSpeeds(), 0);

  net.ConvertCruiseTimesAndSpeeds();
  EXPECT_EQ(net.GetCruiseTimesOrSpeeds(), 1);
  EXPECT_EQ(c->GetFlowGroup(first->GetId())->m_cruise, 36);
  EXPECT_EQ(c->GetFlowGroup(second->GetId())->m_cruise, 51);
  EXPECT_EQ(minor->GetFlowGroup(first->GetId())->m_cruise, 51);
  EXPECT_EQ(perimeter->GetFlowGroup(first->GetId())->m_cruise, 0);
  EXPECT_EQ(main->GetFlowGroup(second->GetId())->m_cruise, 0);

  net.ConvertCruiseTimesAndSpeeds();
  EXPECT_EQ(net.GetCruiseTimesOrSpeeds(), 0);
  // 360 / 36 gives 10 and 360 / 51 = 7.06 rounds to 7, so these values survive the round trip.
  // Rounding can lose others: 50 would become 7 and come back as 51.
  EXPECT_EQ(c->GetFlowGroup(first->GetId())->m_cruise, 10);
  EXPECT_EQ(c->GetFlowGroup(second->GetId())->m_cruise, 7);
  EXPECT_EQ(minor->GetFlowGroup(first->GetId())->m_cruise, 7);
  // The original 12 is not restored, since the first conversion replaced it with 0, which counts
  // as unset.
  EXPECT_EQ(perimeter->GetFlowGroup(first->GetId())->m_cruise, 0);
  EXPECT_EQ(main->GetFlowGroup(second->GetId())->m_cruise, 0);
}
