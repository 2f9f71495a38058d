// The list pages' remembered lines, their lines and their buttons: the index corrections that
// keep a remembered line inside a list that shrank under it (removal, Undo), the node list's
// grouped lines and text-sorted node choices, and the hill-climb list's hidden pairs.
#include "viewcore/list_page_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kelvor_network.h"
#include "model/node_list.h"
#include "model/nodes.h"

namespace {

using namespace kelvor;

TEST(ListPageRules, RememberedLineStaysInsideTheList) {
  const struct {
    int index, count, clamped, choosingFirst;
  } cases[] = {
      {-1, 0, -1, -1},  // nothing chosen, nothing there
      {-1, 3, -1, 0},   // the graph pages choose the first page
      {0, 3, 0, 0},   {2, 3, 2, 2},
      {3, 3, 2, 2},     // the last line was removed: the new last
      {0, 0, -1, -1},   // the only line was removed: none
      {7, 2, 1, 1},     // an Undo took several lines away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
    EXPECT_EQ(ClampListIndex(c.index, c.count), c.clamped);
    EXPECT_EQ(ClampListIndexChoosingFirst(c.index, c.count), c.choosingFirst);
  }
}

TEST(ListPageRules, MoveAndRemoveButtonsFollowTheChosenLine) {
  const struct {
    int index, count;
    bool up, down, remove;
  } cases[] = {
      {-1, 0, false, false, false}, {-1, 3, false, false, false}, {0, 1, false, false, true},
      {0, 3, false, true, true},    {1, 3, true, true, true},     {2, 3, true, false, true},
      {3, 3, false, false, false},  // never past the list
  };
  for (const auto& c : cases) {
    const CListButtonStates states = ListButtonStates(c.index, c.count);
    EXPECT_EQ(states.up, c.up) << c.index << " of " << c.count;
    EXPECT_EQ(states.down, c.down) << c.index << " of " << c.count;
    EXPECT_EQ(states.remove, c.remove) << c.index << " of " << c.count;
  }
}

TEST(ListPageRules, NodeListLinesChoicesAndGrouping) {
  CKelvorNetwork network(true);
  CKelvorNodes* nodes = network.GetNodes();
  for (int number : {9, 12, 10, 100, 10000}) nodes->AddNode(number, NodeTypeSignalled);
  nodes->AddNode(1, NodeTypeNotSignalled);
  // Sorted as text, as the combo lists them; the unsignalled node is left out.
  EXPECT_EQ(SignalledNodeNumbersAsText(*nodes), (std::vector<int>{10, 100, 10000, 12, 9}));

  CNodeList& list = network.GetNodeList();
  list.AddNode(12, false, true);
  list.AddNode(9, false, true);
  list.AddNode(10000, false, true);
  list.SetGroupWithNext(0, true);
  EXPECT_EQ(NodeListLines(list), (std::vector<std::string>{"  -12", "  9", "  10000"}));

  CNodeListButtonStates none = NodeListButtonStates(list, -1, -1);
  EXPECT_FALSE(none.list.remove || none.list.up || none.list.down || none.group || none.add);
  EXPECT_TRUE(NodeListButtonStates(list, -1, 0).add);

  const CNodeListButtonStates grouped = NodeListButtonStates(list, 0, -1);
  EXPECT_TRUE(grouped.group);
  EXPECT_EQ(grouped.groupText, "Ungroup from next");
  EXPECT_FALSE(grouped.list.up);
  EXPECT_TRUE(grouped.list.down);
  const CNodeListButtonStates plain = NodeListButtonStates(list, 1, -1);
  EXPECT_EQ(plain.groupText, "Group with next");
  // Node numbers from 10000 up cannot be grouped.
  const CNodeListButtonStates high = NodeListButtonStates(list, 2, -1);
  EXPECT_FALSE(high.group);
  EXPECT_TRUE(high.list.remove);
  EXPECT_FALSE(high.list.down);
}

TEST(ListPageRules, HillClimbPairsHiddenByTheDefaultsAndAccuracyForcedToOne) {
  CHillClimbList list;
  list.UseDefaultIncrements = false;
  list.AddIncrement(5, 20, true);
  list.AddIncrement(-3, 400, true);
  EXPECT_EQ(HillClimbRows(list).size(), 2u);
  EXPECT_EQ(HillClimbRows(list)[1].increment, "-3");
  EXPECT_EQ(HillClimbRows(list)[1].accuracy, "400");
  CHillClimbStates states = HillClimbStates(list, 1);
  EXPECT_TRUE(states.entries && states.accuracy && states.highestAccuracy && states.list.up);
  EXPECT_FALSE(states.list.down);

  list.UseHighestAccuracy = true;
  EXPECT_EQ(HillClimbRows(list)[1].accuracy, "1");
  EXPECT_EQ(list.GetAccuracy(1), 400);
  states = HillClimbStates(list, 0);
  EXPECT_TRUE(states.entries);
  EXPECT_FALSE(states.accuracy);

  // The defaults hide the pairs and disable everything but their own box; the pairs stay.
  list.UseDefaultIncrements = true;
  EXPECT_TRUE(HillClimbRows(list).empty());
  states = HillClimbStates(list, 0);
  EXPECT_FALSE(states.entries || states.accuracy || states.highestAccuracy || states.list.remove);
  EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace
