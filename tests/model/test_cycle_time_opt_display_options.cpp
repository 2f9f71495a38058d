// The cycle-time graph's display options: their first values, the exclusive performance line and
// the node contributions with their walk both ways.
#include "model/cycle_time_opt_display_options.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Collects the keys in one direction, then asks for one more step after the null, so each call
// also checks that a finished walk does not start again.
std::vector<int> Keys(const CCycleTimeOptDisplayOptions& options, bool backwards) {
  std::vector<int> keys;
  CCycleTimeOptDisplayOptions::CDisplayedNodeIter it(options);
  for (auto* n = backwards ? it.Last() : it.First(); n; n = backwards ? it.Prev() : it.Next()) keys.push_back(n->key);
  // Past the end the walk stays ended.
  EXPECT_EQ(backwards ? it.Prev() : it.Next(), nullptr);
  return keys;
}

TEST(CycleTimeOptDisplayOptions, FirstValues) {
  CCycleTimeOptDisplayOptions options;
  EXPECT_TRUE(options.GetDisplayedMasks().empty());
  EXPECT_TRUE(options.GetShowPerformanceLine());
  EXPECT_TRUE(options.GetPerformanceLineIsTotalPI());
  EXPECT_FALSE(options.GetPerformanceLineIsTotalDelay());
  EXPECT_FALSE(options.GetShowDegreeOfSaturationLine());
  EXPECT_FALSE(options.GetFixedScales());
  EXPECT_TRUE(options.GetScaleFromZero());
  EXPECT_TRUE(options.GetShowPointMarkers());
  EXPECT_FALSE(options.GetHideSaturatedPoints());
  // A limit in percent, and it has no effect at first because hiding saturated points starts
  // switched off.
  EXPECT_EQ(options.GetSaturationThreshold(), 90);
  EXPECT_TRUE(options.GetOneColumnPerNode());
  EXPECT_EQ(options.GetDisplayedNodeCount(), 0);
  EXPECT_EQ(options.GetPIGraph().GetAxisTitle(), "Total P.I. (\xC2\xA3/Hr)");
  EXPECT_EQ(options.GetDegSatGraph().GetScale(), 1.0);
}

TEST(CycleTimeOptDisplayOptions, PerformanceLineChoicesExcludeEachOther) {
  CCycleTimeOptDisplayOptions options;
  // Both getters answer from one choice: switching total P.I. off must turn total delay on, so one
  // of the two lines is always selected.
  options.SetPerformanceLineIsTotalPI(false);
  EXPECT_FALSE(options.GetPerformanceLineIsTotalPI());
  EXPECT_TRUE(options.GetPerformanceLineIsTotalDelay());
  options.SetPerformanceLineIsTotalPI(true);
  EXPECT_TRUE(options.GetPerformanceLineIsTotalPI());
  EXPECT_FALSE(options.GetPerformanceLineIsTotalDelay());
}

TEST(CycleTimeOptDisplayOptions, NodeContributionsAreKeptOnceAndWalkedInKeyOrder) {
  CCycleTimeOptDisplayOptions options;
  // Empty options must give null from First and Last, and from a further step as well.
  EXPECT_TRUE(Keys(options, false).empty());
  EXPECT_TRUE(Keys(options, true).empty());
  options.AddDisplayedNode(12, true);
  // The network total has key -1, so it sorts before the node numbers although it is added second.
  options.AddDisplayedNode(CCycleTimeOptDisplayOptions::kNetworkTotal, false);
  options.AddDisplayedNode(3, false);
  // A key already there keeps its record.
  options.AddDisplayedNode(12, false);
  // The second add asked for no highlight; true shows that the first record was neither replaced
  // nor changed.
  EXPECT_TRUE(options.FindDisplayedNode(12)->highlight);
  EXPECT_EQ(Keys(options, false), (std::vector<int>{-1, 3, 12}));
  EXPECT_EQ(Keys(options, true), (std::vector<int>{12, 3, -1}));

  options.RemoveDisplayedNode(3);
  // Removing a key that was never added does nothing.
  options.RemoveDisplayedNode(99);
  EXPECT_FALSE(options.IsNodeDisplayed(3));
  EXPECT_EQ(options.FindDisplayedNode(3), nullptr);
  EXPECT_EQ(Keys(options, false), (std::vector<int>{-1, 12}));
  options.RemoveAllDisplayedNodes();
  EXPECT_EQ(options.GetDisplayedNodeCount(), 0);
  // Reset differs from removing all: it leaves the network total as the only entry.
  options.ResetDisplayedNodes();
  EXPECT_EQ(Keys(options, false), (std::vector<int>{-1}));
}

}  // namespace
