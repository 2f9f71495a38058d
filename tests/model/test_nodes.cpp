/*
 * Checks how a network's node collection numbers, finds, orders, renumbers and deletes its nodes,
 * and how a node's type picks its control object. The tests go through net.GetNodes() on the
 * fixture's network. A node carries a number that can change and an id that stays with it, and
 * lookups by either must lead to the same object.
 */
#include "model/signal_node_control.h"
#include "model_fixture.h"

struct AddNodeCase {
  int number;
  bool accepted;
};

class AddingNodes : public ModelTest, public ::testing::WithParamInterface<AddNodeCase> {};

// A refused number still uses up an id: adding 100000 returns null and leaves the count at 0, yet
// PeekNextId moves on by one. An accepted node gets exactly the id that was peeked before the
// call.
TEST_P(AddingNodes, NumberRangeAndIdConsumedEitherWay) {
  const int before = net.GetNodes()->PeekNextId();
  CKelvorNode* n = net.GetNodes()->AddNode(GetParam().number, NodeTypeNotSignalled);
  EXPECT_EQ(n != nullptr, GetParam().accepted);
  EXPECT_EQ(net.GetNodes()->PeekNextId(), before + 1);
  EXPECT_EQ(net.GetNodes()->GetCount(), GetParam().accepted ? 1 : 0);
  if (n) {
    EXPECT_EQ(n->GetId(), before);
    EXPECT_EQ(net.GetNodes()->FindNodeById(before), n);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AddingNodes,
                         ::testing::Values(AddNodeCase{0, true}, AddNodeCase{99999, true}, AddNodeCase{100000, false},
                                           AddNodeCase{-1, false}),
                         CaseIndexName());

// The collection answers a taken number with null, whereas CreateNode throws. The list entry for
// 5, made beforehand with its grouping flag set, must survive the refusal.
TEST_F(ModelTest, DuplicateNodeIsRefusedAndKeepsExistingListEntries) {
  Node(5);
  net.GetNodeList().AddNode(5, true, false);
  EXPECT_EQ(net.GetNodes()->AddNode(5, NodeTypeSignalled), nullptr);
  EXPECT_EQ(net.GetNodeList().GetCount(), 1);
  EXPECT_TRUE(net.GetNodeList().IsNodeGroupedWithNext(5));
  try {
    net.CreateNode(5, NodeTypeSignalled);
    FAIL();
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "A node of that number already exists.");
  }
}

// Neighbours follow number order, not insertion order. With 4, 2 and 9 added, the next after 9 is
// 2, and a lone node is its own neighbour. A number without a node, such as 5, has no neighbours.
TEST_F(ModelTest, NextAndPreviousWrap) {
  EXPECT_EQ(net.GetNodes()->GetMaxNodeNumber(), 0);
  CKelvorNode* single = Node(4);
  EXPECT_EQ(net.GetNodes()->GetNextNode(4), single);
  EXPECT_EQ(net.GetNodes()->GetPreviousNode(4), single);
  CKelvorNode* low = Node(2);
  CKelvorNode* high = Node(9);
  struct {
    int from;
    CKelvorNode* next;
    CKelvorNode* previous;
  } cases[] = {{2, single, high}, {4, high, low}, {9, low, single}, {5, nullptr, nullptr}};
  for (auto& c : cases) {
    EXPECT_EQ(net.GetNodes()->GetNextNode(c.from), c.next) << c.from;
    EXPECT_EQ(net.GetNodes()->GetPreviousNode(c.from), c.previous) << c.from;
  }
  EXPECT_EQ(net.GetNodes()->GetMaxNodeNumber(), 9);
}

TEST_F(ModelTest, RenumberingInCollection) {
  CKelvorNode* seven = Node(7);
  Node(9);
  // The number 9 is taken, so this leaves node 7 where it was.
  net.GetNodes()->RenumberNode(7, 9);
  EXPECT_EQ(net.GetNodes()->FindNode(7), seven);
  net.GetNodes()->RenumberNode(7, 8);
  EXPECT_EQ(net.GetNodes()->FindNode(8), seven);
  EXPECT_EQ(seven->GetNumber(), 8);
  EXPECT_EQ(net.GetNodes()->FindNodeById(seven->GetId()), seven);
  EXPECT_EQ(net.GetNodes()->FindNode(7), nullptr);
}

TEST_F(ModelTest, DeletedNumberReusedGetsNewId) {
  // The id is copied out before the node is deleted.
  const int oldId = Node(5)->GetId();
  EXPECT_TRUE(net.GetNodes()->DeleteNode(5));
  EXPECT_FALSE(net.GetNodes()->DeleteNode(5));
  EXPECT_NE(Node(5)->GetId(), oldId);
}

TEST_F(ModelTest, NodeTypeDecidesControl) {
  CKelvorNode* n = Node(1, NodeTypeNotSignalled);
  EXPECT_EQ(n->GetSignalNodeControl(), nullptr);
  EXPECT_NE(dynamic_cast<CNonSignalNodeControl*>(n->GetNodeControl()), nullptr);
  n->SetNodeType(NodeTypeSignalled);
  CSignalNodeControl* control = n->GetSignalNodeControl();
  ASSERT_NE(control, nullptr);
  // Setting a type again must not rebuild the control, and the unknown type 7 below leaves the
  // node signalled.
  n->SetNodeType(NodeTypeSignalled);
  EXPECT_EQ(n->GetSignalNodeControl(), control);  // same type keeps the signal data
  n->SetNodeType(7);
  EXPECT_EQ(n->GetNodeType(), NodeTypeSignalled);
  n->SetNodeType(NodeTypeNotSignalled);
  EXPECT_EQ(n->GetSignalNodeControl(), nullptr);
  EXPECT_EQ(net.GetNodes()->GetSignalledNodeCount(), 0);
  Node(2, NodeTypeSignalled);
  EXPECT_EQ(net.GetNodes()->GetSignalledNodeCount(), 1);
}

TEST_F(ModelTest, NodeIterationInNumberOrder) {
  for (int number : {30, 10, 20}) Node(number);
  CKelvorNodes::CNodeIter it(*net.GetNodes());
  std::vector<int> seen;
  for (CKelvorNode* n = it.First(); n; n = it.Next()) seen.push_back(n->GetNumber());
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
}
