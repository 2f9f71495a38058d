// Renumbering links and nodes through the document: the checks in their order with the user's
// messages, nothing changed by a refusal, every place that keeps the number following it, and a
// selected link or node staying selected under its new number.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../transyt/runnable_network.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_link.h"
#include "model/link_connectors.h"
#include "model/node_list.h"
#include "model/nodes.h"

namespace {

// Nodes 1 (links 11, 12) and 2 (links 21, 22) with link 11 feeding link 21, in a new document.
class DocumentRenumbering : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(doc.OnNewDocument());
    runnable_network::Build(net(), net().GetCurrentFlowGroupId());
  }
  CKelvorNetwork& net() { return doc.GetNetwork(); }
  CKelvorLink* Link(int number) { return static_cast<CKelvorLink*>(net().GetLinks()->FindLink(number)); }
  CKelvorNode* Node(int number) { return net().GetNodes()->FindNode(number); }

  // The message of the refusal, or "" when the renumbering went through.
  std::string LinkRefusal(int oldNumber, int newNumber) {
    try {
      doc.ChangeLinkNumber(oldNumber, newNumber);
    } catch (const std::range_error& e) {
      return e.what();
    }
    return {};
  }
  std::string NodeRefusal(int oldNumber, int newNumber) {
    try {
      doc.ChangeNodeNumber(oldNumber, newNumber);
    } catch (const std::range_error& e) {
      return e.what();
    }
    return {};
  }

  CKelvorDoc doc;
};

constexpr const char* kLinkRange = "Link number must be in the range 1 to 32767";
constexpr const char* kLinkExists = "A link of this number already exists";
constexpr const char* kLinkIgnored =
    "Links that are set to ignore delay and stops in calculations can only have link numbers up to 9999";
constexpr const char* kNodeRange = "Node number must be in the range 1 to 99999";
constexpr const char* kNodeExists = "A node of this number already exists.";
constexpr const char* kNodeGrouped =
    "Nodes that are in the Node List and grouped with other nodes can only have node numbers up to 9999";

}  // namespace

TEST_F(DocumentRenumbering, LinkNumbersOutsideTheRangeAreRefused) {
  EXPECT_EQ(LinkRefusal(11, 0), kLinkRange);
  EXPECT_EQ(LinkRefusal(11, -5), kLinkRange);
  EXPECT_EQ(LinkRefusal(11, 32768), kLinkRange);
  EXPECT_NE(Link(11), nullptr);
  EXPECT_EQ(LinkRefusal(11, 32767), "");
  EXPECT_EQ(Link(11), nullptr);
  EXPECT_NE(Link(32767), nullptr);
}

TEST_F(DocumentRenumbering, AnIgnoredLinkKeepsFourDigits) {
  Link(11)->SetIgnoreInTotals(true);
  EXPECT_EQ(LinkRefusal(11, 10000), kLinkIgnored);
  EXPECT_NE(Link(11), nullptr);
  // The range comes first, and an existing number after the ignore check.
  EXPECT_EQ(LinkRefusal(11, 40000), kLinkRange);
  EXPECT_EQ(LinkRefusal(11, 9999), "");
  EXPECT_NE(Link(9999), nullptr);
  // Other links may go beyond 9999.
  EXPECT_EQ(LinkRefusal(12, 10000), "");
}

TEST_F(DocumentRenumbering, ALinkNumberInUseIsRefusedItsOwnToo) {
  EXPECT_EQ(LinkRefusal(11, 11), kLinkExists);
  EXPECT_EQ(LinkRefusal(11, 22), kLinkExists);
  EXPECT_NE(Link(11), nullptr);
  EXPECT_NE(Link(22), nullptr);
}

TEST_F(DocumentRenumbering, ARenumberedLinkIsFoundEverywhereByItsNewNumber) {
  CKelvorLink* link = Link(11);
  CKelvorLink* downstream = Link(21);
  ASSERT_TRUE(link && downstream);
  EXPECT_EQ(LinkRefusal(11, 111), "");
  EXPECT_EQ(Link(111), link);
  EXPECT_EQ(link->GetNumber(), 111);
  EXPECT_EQ(Link(11), nullptr);
  EXPECT_EQ(Node(1)->GetLinksAtNode()->FindLink(111), link);
  EXPECT_EQ(Node(1)->GetLinksAtNode()->FindLink(11), nullptr);
  EXPECT_NE(net().GetLinkConnectors()->FindConnectorBetween(link, downstream), nullptr);
}

TEST_F(DocumentRenumbering, ASelectedLinkStaysSelected) {
  doc.SelectLink(Link(11));
  doc.SetModifiedFlag(false);
  EXPECT_EQ(LinkRefusal(11, 111), "");
  EXPECT_EQ(doc.GetDocData().GetSelectedLinkNumber(), 111);
  EXPECT_EQ(doc.GetDocData().GetSelectedLink(), Link(111));
  EXPECT_TRUE(Link(111)->GetGraphics().IsSelected());
  EXPECT_EQ(doc.GetDocData().GetSelectedOrLinkNode(), Node(1));
  EXPECT_TRUE(doc.IsModified());  // the new selection was broadcast

  // A refusal leaves the selection alone.
  EXPECT_EQ(LinkRefusal(111, 21), kLinkExists);
  EXPECT_EQ(doc.GetDocData().GetSelectedLinkNumber(), 111);
}

TEST_F(DocumentRenumbering, AnotherSelectionIsLeftAsItWas) {
  doc.SelectNode(Node(2));
  doc.SetModifiedFlag(false);
  EXPECT_EQ(LinkRefusal(11, 111), "");
  EXPECT_EQ(doc.GetDocData().GetSelectedNodeNumber(), 2);
  EXPECT_EQ(doc.GetDocData().GetSelectedLinkNumber(), -1);
  EXPECT_FALSE(doc.IsModified());  // the caller broadcasts
  EXPECT_EQ(NodeRefusal(1, 5), "");
  EXPECT_EQ(doc.GetDocData().GetSelectedNodeNumber(), 2);
}

TEST_F(DocumentRenumbering, NodeNumbersOutsideTheRangeAreRefused) {
  EXPECT_EQ(NodeRefusal(1, 0), kNodeRange);
  EXPECT_EQ(NodeRefusal(1, 100000), kNodeRange);
  EXPECT_NE(Node(1), nullptr);
  EXPECT_EQ(NodeRefusal(1, 99999), "");
  EXPECT_NE(Node(99999), nullptr);
  EXPECT_EQ(Node(1), nullptr);
}

TEST_F(DocumentRenumbering, AnExistingNodeNumberIsTheFirstRefusal) {
  EXPECT_EQ(NodeRefusal(1, 2), kNodeExists);
  EXPECT_EQ(NodeRefusal(1, 1), kNodeExists);
  // Before the range and the node list: node 2 is grouped, and 2 exists.
  net().GetNodeList().AddNode(1, true, false);
  net().GetNodeList().AddNode(2, false, false);
  EXPECT_EQ(NodeRefusal(1, 2), kNodeExists);
  EXPECT_NE(Node(1), nullptr);
  EXPECT_NE(Node(2), nullptr);
}

TEST_F(DocumentRenumbering, ANodeGroupedInTheNodeListKeepsFourDigits) {
  net().GetNodeList().AddNode(1, true, false);
  net().GetNodeList().AddNode(2, false, false);
  EXPECT_EQ(NodeRefusal(1, 10000), kNodeGrouped);
  EXPECT_NE(Node(1), nullptr);
  EXPECT_EQ(NodeRefusal(1, 9999), "");
  EXPECT_EQ(net().GetNodeList().GetNodeNumber(0), 9999);
  // The last node of a group is not grouped with the next one.
  EXPECT_EQ(NodeRefusal(2, 10000), "");
  EXPECT_EQ(net().GetNodeList().GetNodeNumber(1), 10000);
}

TEST_F(DocumentRenumbering, ASelectedNodeStaysSelected) {
  CKelvorNode* node = Node(1);
  doc.SelectNode(node);
  EXPECT_EQ(NodeRefusal(1, 7), "");
  EXPECT_EQ(doc.GetDocData().GetSelectedNodeNumber(), 7);
  EXPECT_EQ(doc.GetDocData().GetSelectedNode(), node);
  EXPECT_TRUE(node->GetGraphics().IsSelected());
  EXPECT_EQ(node->GetLinksAtNode()->FindLink(11), Link(11));

  // A selected link keeps its node through the node's renumbering.
  doc.SelectLink(Link(21));
  EXPECT_EQ(NodeRefusal(2, 8), "");
  EXPECT_EQ(doc.GetDocData().GetSelectedLinkNumber(), 21);
  EXPECT_EQ(doc.GetDocData().GetSelectedOrLinkNode(), Node(8));
}

TEST_F(DocumentRenumbering, CruiseTimesFollowTheNetworkSetting) {
  net().SetCruiseTimesOrSpeeds(0, false);
  EXPECT_TRUE(doc.UsesCruiseTimes());
  net().SetCruiseTimesOrSpeeds(1, false);
  EXPECT_FALSE(doc.UsesCruiseTimes());
}
