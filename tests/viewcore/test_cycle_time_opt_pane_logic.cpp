// The cycle-time graph pane's lists without widgets: which nodes may be tested for double cycling
// under each TRANSYT version, the texts of both node lists, Add All stopping at the limit, the rows
// of the combination list, and the displayed masks kept to those listed.
#include "model/nodes.h"
#include "viewcore/cycle_time_opt_pane_logic.h"

#include <gtest/gtest.h>

#include "model/cycle_time_opt_combinations.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "viewcore/sample_signal_node.h"

namespace {

// Signalled nodes 3 (two stages), 5 (four stages), 8 (three stages, double-cycled now) and 11
// (six stages); node 9 is not signalled.
struct PaneNetwork {
  CKelvorNetwork network{true};
  int fg = 0;
  PaneNetwork() {
    const int stages[][2] = {{3, 2}, {5, 4}, {8, 3}, {11, 6}};
    for (const auto& [number, count] : stages) {
      CSampleSignalNodeShape shape;
      shape.nodeNumber = number;
      shape.firstLinkNumber = number * 10;
      shape.stageCount = count;
      shape.linkCount = count + 1;
      shape.cycleTime = 120;
      fg = BuildSampleSignalNode(network, shape).flowGroupId;
    }
    network.GetNodes()->AddNode(9, NodeTypeNotSignalled);
    network.GetNodes()->FindNode(8)->GetSignalNodeControl()->GetTimingData(fg)->SetDoubleCycled(true, false);
  }
  CCycleTimeOptCombinations& Combinations() { return *network.GetCycleTimeOptCombinations(fg); }
};

std::vector<int> Numbers(const std::vector<CCycleTimeOptNodeItem>& items) {
  std::vector<int> numbers;
  for (const auto& item : items) numbers.push_back(item.number);
  return numbers;
}

class CycleTimeOptPaneLogic : public ::testing::Test {
protected:
  void SetUp() override { m_saved = Preferences().TranVersion; }
  void TearDown() override { Preferences().TranVersion = m_saved; }
  int m_saved = 2;
};

TEST_F(CycleTimeOptPaneLogic, PossibleNodesFollowTheStageLimitOfTheTransytVersion) {
  PaneNetwork n;
  const struct {
    int version;
    std::vector<int> possible;
  } cases[] = {{0, {3, 8}}, {1, {3, 8}}, {2, {3, 5, 8}}};
  for (const auto& c : cases) {
    Preferences().TranVersion = c.version;
    EXPECT_EQ(Numbers(CycleTimeOtherNodeItems(n.network, n.Combinations(), n.fg)), c.possible) << c.version;
  }
  Preferences().TranVersion = 2;
  EXPECT_FALSE(CanTestNodeForDoubleCycling(n.network, 9, n.fg));
  EXPECT_FALSE(CanTestNodeForDoubleCycling(n.network, 42, n.fg));
  EXPECT_FALSE(CanTestNodeForDoubleCycling(n.network, 3, n.fg + 1));  // a flow group it has no timings in

  // A candidate leaves the other list; a node double-cycled now reads "D".
  n.Combinations().AddNode(5);
  EXPECT_EQ(CycleTimeOtherNodeItems(n.network, n.Combinations(), n.fg),
            (std::vector<CCycleTimeOptNodeItem>{{3, "3 "}, {8, "8 D"}}));
  EXPECT_EQ(CycleTimeCandidateItems(n.Combinations()), (std::vector<CCycleTimeOptNodeItem>{{5, "5"}}));
}

TEST_F(CycleTimeOptPaneLogic, VanishedCandidatesAreDroppedAndAddAllStopsAtTheLimit) {
  PaneNetwork n;
  CCycleTimeOptCombinations& c = n.Combinations();
  c.AddNode(3);
  c.AddNode(77);  // no such node
  DropVanishedCycleTimeCandidates(c, n.network);
  EXPECT_EQ(Numbers(CycleTimeCandidateItems(c)), (std::vector<int>{3}));

  EXPECT_FALSE(AddAllCycleTimeCandidates(c, n.network, n.fg));
  EXPECT_EQ(Numbers(CycleTimeCandidateItems(c)), (std::vector<int>{3, 5, 8}));

  // With room for one more, the second possible node finds the list full.
  c.RemoveNode(5);
  c.RemoveNode(8);
  for (int k = 0; k < CCycleTimeOptCombinations::kMaxCandidateNodes - 2; ++k) c.m_candidateNodes.insert(1000 + k);
  EXPECT_TRUE(AddAllCycleTimeCandidates(c, n.network, n.fg));
  EXPECT_EQ(c.GetNodeCount(), CCycleTimeOptCombinations::kMaxCandidateNodes);
  EXPECT_TRUE(c.ContainsNode(5));
  EXPECT_FALSE(c.ContainsNode(8));
  EXPECT_EQ(CycleTimeCandidateLimitMessage(), "The maximum number of nodes that can be tested for double cycling is 30");
}

TEST_F(CycleTimeOptPaneLogic, OddCycleTimeQuestion) {
  CCycleTimeOptCombinations c(1);
  const struct {
    int minimum, increment;
    bool asks;
  } cases[] = {{51, 4, true}, {51, 3, false}, {50, 4, false}, {51, 2, true}, {-51, 4, false}};
  for (const auto& k : cases) {
    c.SetMinimumCycleTime(k.minimum);
    c.SetIncrement(k.increment);
    EXPECT_EQ(TestsOnlyOddCycleTimes(c), k.asks) << k.minimum << " " << k.increment;
  }
}

TEST_F(CycleTimeOptPaneLogic, CombinationRowsAndTheDisplayedMasksKeptToThoseListed) {
  PaneNetwork n;
  CCycleTimeOptCombinations& c = n.Combinations();
  EXPECT_EQ(SignalledNodeNumbers(n.network), (std::vector<int>{3, 5, 8, 11}));
  c.AddNode(3);
  c.AddNode(5);
  // Candidates follow their bits; node 8, no candidate, is double-cycled now in every row.
  const struct {
    int mask;
    std::string text;
  } rows[] = {{0, "8"}, {1, "3, 8"}, {2, "5, 8"}, {3, "3, 5, 8"}};
  for (const auto& r : rows)
    EXPECT_EQ(DoubleCycledNodesText(DoubleCycledNodesOfMask(n.network, c, n.fg, r.mask)), r.text) << r.mask;
  n.network.GetNodes()->FindNode(8)->GetSignalNodeControl()->GetTimingData(n.fg)->SetDoubleCycled(false, false);
  EXPECT_EQ(DoubleCycledNodesText(DoubleCycledNodesOfMask(n.network, c, n.fg, 0)), "None");

  CCycleTimeOptDisplayOptions options;
  options.GetDisplayedMasks() = {0, 1, 2};
  // Before any generation nothing is listed and nothing stays displayed.
  EXPECT_TRUE(ListedCycleTimeMasks(c).empty());
  KeepListedCycleTimeMasks(options, c);
  EXPECT_TRUE(options.GetDisplayedMasks().empty());

  c.SetMode(1);
  c.SetMinimumCycleTime(60);
  c.SetMaximumCycleTime(64);
  c.Generate(nullptr);
  EXPECT_EQ(ListedCycleTimeMasks(c), (std::vector<int>{0, 1, 2}));
  // A candidate added after the build changes the list only at the next build.
  c.AddNode(8);
  EXPECT_EQ(ListedCycleTimeMasks(c), (std::vector<int>{0, 1, 2}));
  options.GetDisplayedMasks() = {2, 4, 7};
  KeepListedCycleTimeMasks(options, c);
  EXPECT_EQ(options.GetDisplayedMasks(), (std::set<int>{2}));

  EXPECT_EQ(NodeContributionKeys(n.network), (std::vector<int>{-1, 3, 5, 8, 9, 11}));
  EXPECT_EQ(NodeContributionText(-1), "All nodes");
  EXPECT_EQ(NodeContributionText(9), "Node 9");
}

}  // namespace
