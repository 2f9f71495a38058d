/*
 * Checks how candidate nodes and cycle-time settings become a list of runs, and what those runs do
 * to a network. Most tests add candidates, set the mode and range, call Generate on the fake
 * network, and then look up, apply or summarise runs by node mask and cycle time. A mask bit is a
 * candidate's place in ascending node number, so tests that add or renumber nodes also check which
 * node each bit means. The later tests cover saving and restoring the network, the graphs' values,
 * the store of records per flow group and the lifetime of the network view.
 */
#include "model/cycle_time_opt_combinations.h"

#include "test_cycle_time_opt_network.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

constexpr int kFg = 1001;

// Flattens the runs to pairs of cycle time and mask in walking order, so one vector comparison
// checks both content and order.
std::vector<std::pair<int, int>> Runs(const CCycleTimeOptCombinations& c) {
  std::vector<std::pair<int, int>> out;
  CCycleTimeOptCombinations::CCombinationIter it(c);
  for (CCycleTimeOptCombination* r = it.First(); r; r = it.Next()) out.emplace_back(r->GetCycleTime(), r->GetNodeMask());
  return out;
}

// Mask 0 is a real value, meaning no node is double-cycled, so the walk ends on a negative number
// and not on zero.
std::vector<int> Masks(const CCycleTimeOptCombinations& c) {
  std::vector<int> out;
  CCycleTimeOptCombinations::CNodeMaskIter it(c);
  for (int m = it.First(); m >= 0; m = it.Next()) out.push_back(m);
  return out;
}

// Three signalled nodes (7, 12, 30 in that node order, each two runs with minimums of 10) and one
// plain node, in a flow group of cycle 60 with 60 steps.
class CycleTimeOpt : public ::testing::Test {
protected:
  // The order of these calls becomes the network's node order, 12, 5, 7, 30, which the texts about
  // nodes follow. Mask bits follow ascending node number instead, so the two orders differ on
  // purpose in the expectations below.
  void SetUp() override {
    net.AddFlowGroup(kFg, 60, 60);
    net.AddSignalledNode(12, kFg, {25, 35}, {10, 10});
    net.AddPlainNode(5);
    net.AddSignalledNode(7, kFg, {30, 30}, {10, 10});
    net.AddSignalledNode(30, kFg, {20, 40}, {10, 10});
  }
  // Declared before combos and so destroyed after it, because generated runs go on reading the
  // network they were given.
  CFakeCycleTimeNetwork net;
  CCycleTimeOptCombinations combos{kFg};
};

// One row of settings and the run count they must give. The count is 64 bits wide because 30
// candidates in mode 0 go far beyond an int.
struct CountCase {
  int candidates, mode, minimum, maximum, increment;
  long long expected;
};

TEST(CycleTimeOptCount, CountsRunsInSixtyFourBits) {
  // From 50 to 120 in steps of 4 there are 70 / 4 + 1 = 18 cycle times. Mode 0 multiplies by 2^n
  // masks, so 3 candidates give 18 * 8 = 144; mode 1 multiplies by n + 1, giving 18 * 4 = 72. The
  // row 50 to 47 matters because integer division makes -3 / 4 zero, and the plain formula would
  // then count one run where none exists.
  const CountCase cases[] = {
      {0, 0, 50, 120, 4, 18},          {0, 1, 50, 120, 4, 18},   {3, 0, 50, 120, 4, 144},
      {3, 1, 50, 120, 4, 72},          {4, 0, 50, 120, 4, 288},  {4, 1, 50, 120, 4, 90},
      {2, 1, 50, 52, 4, 3},            {2, 1, 50, 50, 1, 3},     {2, 1, 60, 50, 4, 0},  // maximum below minimum
      {2, 1, 50, 47, 4, 0},            {2, 7, 50, 120, 4, 0},    // no such mode
      {30, 0, 50, 120, 4, 18LL << 30}, {30, 1, 1, 32767, 1, 31LL * 32767},
  };
  for (const CountCase& c : cases) {
    CCycleTimeOptCombinations combos(kFg);
    for (int i = 0; i < c.candidates; ++i) combos.AddNode(i + 1);
    combos.SetMode(c.mode);
    combos.SetMinimumCycleTime(c.minimum);
    combos.SetMaximumCycleTime(c.maximum);
    combos.SetIncrement(c.increment);
    EXPECT_EQ(combos.GetCombinationCount(), c.expected)
        << c.candidates << " candidates, mode " << c.mode << ", " << c.minimum << ".." << c.maximum;
  }
}

TEST(CycleTimeOptCount, SettingsAndTheirRefusals) {
  CCycleTimeOptCombinations combos(kFg);
  EXPECT_EQ(combos.GetMode(), 1);
  EXPECT_EQ(combos.GetMinimumCycleTime(), 50);
  EXPECT_EQ(combos.GetMaximumCycleTime(), 120);
  EXPECT_EQ(combos.GetIncrement(), 4);
  try {
    combos.SetIncrement(0);
    FAIL();
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "Increment must be at least 1");
  }
  // The refused increment must not have been stored, so the first value is still there.
  EXPECT_EQ(combos.GetIncrement(), 4);
  for (int n = 100; n > 60; --n) combos.AddNode(n);  // 40 offered, 30 kept
  EXPECT_EQ(combos.GetNodeCount(), 30);
  // Offered downwards from 100, the thirtieth number is 71, so 70 is the first one turned away.
  // Places go by ascending number and not by order of adding, which puts 71 at 0 and 100 at 29.
  EXPECT_FALSE(combos.ContainsNode(70));
  EXPECT_EQ(combos.GetNodeAt(0), 71);
  EXPECT_EQ(combos.FindNodeIndex(100), 29);
  EXPECT_EQ(combos.FindNodeIndex(5), -1);
  EXPECT_EQ(combos.GetNodeAt(30), -1);
}

TEST_F(CycleTimeOpt, DefaultSettingsGenerateEveryCycleTimeWithItsMasks) {
  for (int n : {12, 7, 30}) combos.AddNode(n);
  combos.Generate(&net);
  ASSERT_TRUE(combos.IsGenerated());
  // 18 cycle times with 4 masks each.
  ASSERT_EQ(combos.GetCount(), 72);
  // Mode 1: no node, then node 7 (place 0), 12 (place 1), 30 (place 2) on its own.
  EXPECT_EQ(Masks(combos), (std::vector<int>{0, 1, 2, 4}));
  std::vector<std::pair<int, int>> expected;
  // The last cycle time is 50 + 17 * 4 = 118, as 122 would pass the maximum of 120. Cycle time is
  // the outer loop and mask the inner one, and the indexes used below depend on that.
  for (int c = 50; c <= 118; c += 4)
    for (int m : {0, 1, 2, 4}) expected.emplace_back(c, m);
  EXPECT_EQ(Runs(combos), expected);
  EXPECT_EQ(combos.GetColour(0), (CCycleTimeOptColour{0, 0, 0}));
  EXPECT_EQ(combos.GetColour(1), (CCycleTimeOptColour{255, 0, 0}));
  EXPECT_EQ(combos.GetColour(2), (CCycleTimeOptColour{0, 255, 0}));
  EXPECT_EQ(combos.GetColour(4), (CCycleTimeOptColour{0, 0, 255}));
  EXPECT_EQ(combos.GetColour(3), (CCycleTimeOptColour{255, 255, 255}));  // never generated
  // 62 is the fourth cycle time, so its runs start at 3 * 4 = 12, and mask 2 is the third of them,
  // at 14.
  EXPECT_EQ(combos.FindCombination(2, 62), combos.GetAt(14));
  // 120 lies inside the range but is not reached from 50 in steps of 4, so no run has it.
  EXPECT_EQ(combos.FindCombination(2, 120), nullptr);
  EXPECT_EQ(combos.GetAt(14)->GetDescription(), "Cycletime: 62   Double-cycled nodes: 12");
  EXPECT_EQ(combos.GetAt(12)->GetDoubleCycledNodesText(), "None");

  // Mode 0: every subset, in ascending mask order; the 15th mask takes the first colour again.
  combos.AddNode(40);
  combos.SetMode(0);
  // Minimum and maximum are now both 50, which leaves one cycle time and 2^4 = 16 runs whose index
  // equals their mask.
  combos.SetMaximumCycleTime(50);
  combos.Generate(&net);
  EXPECT_EQ(combos.GetCount(), 16);
  EXPECT_EQ(Masks(combos).size(), 16u);
  EXPECT_EQ(combos.GetAt(15)->GetNodeMask(), 15);
  // Masks 0 to 13 use up the colours, so mask 14 gets the colour of mask 0 and mask 15 that of
  // mask 1.
  EXPECT_EQ(combos.GetColour(14), (CCycleTimeOptColour{0, 0, 0}));
  EXPECT_EQ(combos.GetColour(15), (CCycleTimeOptColour{255, 0, 0}));
  EXPECT_EQ(combos.GetAt(7)->GetDoubleCycledNodesText(), "12, 7, 30");  // in the network's node order

  // No candidates: one run per cycle time in both modes.
  CCycleTimeOptCombinations none(kFg);
  // Without candidates only mask 0 remains, as 2^0 and 0 + 1 are both 1. The range 50 to 52 holds
  // just one step of 4, so a single run is left.
  for (int mode : {0, 1}) {
    none.SetMode(mode);
    none.SetMinimumCycleTime(50);
    none.SetMaximumCycleTime(52);
    none.Generate(&net);
    EXPECT_EQ(Runs(none), (std::vector<std::pair<int, int>>{{50, 0}})) << "mode " << mode;
  }
}

TEST_F(CycleTimeOpt, TooManyRunsAreRefusedBeforeAnythingIsGenerated) {
  combos.AddNode(7);
  combos.Generate(&net);
  // 18 cycle times with masks 0 and 1.
  ASSERT_EQ(combos.GetCount(), 36);
  // Node 7 already takes one of the 30 places, so 100 to 128 fit and 129 is turned away.
  for (int n = 100; n < 130; ++n) combos.AddNode(n);  // 30 candidates in all
  combos.SetMode(0);
  try {
    // The count, 18 * 2^30 = 19327352832, has to be compared with the limit before any run is
    // built or the old list is cleared.
    combos.Generate(&net);
    FAIL() << "2^30 masks per cycle time were generated";
  } catch (const std::range_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "These settings need 19327352832 TRANSYT runs, more than the 20000 that one optimisation can make. "
              "Test fewer nodes for double cycling, test each node on its own, or test fewer cycle times.");
  }
  // The earlier runs are untouched.
  EXPECT_EQ(combos.GetCount(), 36);
  EXPECT_TRUE(combos.IsGenerated());
  // Each node on its own is well within the limit.
  combos.SetMode(1);
  combos.Generate(&net);
  EXPECT_EQ(combos.GetCount(), 18 * 31);
  // The first cycle time starts with mask 0 at index 0, so index 30 holds the candidate at place
  // 29.
  EXPECT_EQ(combos.GetAt(30)->GetNodeMask(), 1 << 29);
}

TEST_F(CycleTimeOpt, ApplyWritesTheCombinationAndRefusalsAreReported) {
  combos.AddNode(7);
  combos.AddNode(30);
  combos.AddNode(99);  // not in the network: skipped, but keeps its place
  combos.SetMode(0);
  combos.SetMinimumCycleTime(89);
  combos.SetMaximumCycleTime(90);
  combos.SetIncrement(1);
  combos.Generate(&net);
  // Puts one result set into the flow group's result, so that finding none after the apply proves
  // the result was replaced.
  net.GetOrCreateTransytResult(kFg)->AddResultSet("Final Settings");

  // Mask 3 is bit 0 for node 7 plus bit 1 for node 30; node 99 holds bit 2.
  CCycleTimeOptCombination* c = combos.FindCombination(3, 90);  // 7 and 30 double-cycled
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->ApplyToNetwork(1));
  EXPECT_EQ(net.GetCycleTime(kFg), 90);
  EXPECT_EQ(net.GetNumberOfSteps(kFg), 60);  // TRANSYT 10 and 11 take at most 60 steps
  EXPECT_TRUE(net.IsDoubleCycled(7, kFg));
  EXPECT_TRUE(net.IsDoubleCycled(30, kFg));
  EXPECT_FALSE(net.IsDoubleCycled(12, kFg));
  // Half of 90 is 45, and runs in equal parts become 22 after truncation, with the last run taking
  // the remaining 23.
  EXPECT_EQ(net.GetStageRunLengths(7, kFg), (std::vector<int>{22, 23}));
  // The flow group's own result now holds this run's, empty one.
  EXPECT_EQ(net.GetOrCreateTransytResult(kFg)->GetResultSetCount(), 0);
  EXPECT_TRUE(net.GetOrCreateTransytResult(kFg)->GetKeepPrintText());
  EXPECT_EQ(c->GetDoubleCycledNodesText(), "7, 30");

  // Mask 0 must also clear the double-cycling left by the run before. With argument 2 the steps
  // follow the cycle time up to 90, where argument 1 stopped at 60.
  EXPECT_TRUE(combos.FindCombination(0, 90)->ApplyToNetwork(2));
  EXPECT_EQ(net.GetNumberOfSteps(kFg), 90);
  EXPECT_FALSE(net.IsDoubleCycled(7, kFg));

  // An odd cycle cannot double-cycle: refused, and the remaining candidates are left single.
  EXPECT_FALSE(combos.FindCombination(3, 89)->ApplyToNetwork(2));
  // The cycle time is written before the first node is refused, so a false return does not mean
  // that the network is unchanged.
  EXPECT_EQ(net.GetCycleTime(kFg), 89);
  EXPECT_FALSE(net.IsDoubleCycled(7, kFg));
  EXPECT_FALSE(net.IsDoubleCycled(30, kFg));
  EXPECT_TRUE(combos.FindCombination(0, 89)->ApplyToNetwork(2));
}

TEST_F(CycleTimeOpt, RestorePutsTheSavedStateBackExactly) {
  net.SetDoubleCycled(30, kFg, true, true);
  // 13 + 17 fills the half cycle of 30 seconds, but fitting 20 and 40 to it would give 10 and 20.
  // A restore that merely refitted the runs would therefore show up in the dump.
  net.SetStageRunLengths(30, kFg, {13, 17});
  const std::string before = net.Dump();
  for (int n : {7, 12, 30}) combos.AddNode(n);
  combos.SetMode(0);
  combos.Generate(&net);
  // The state has to be saved before the first apply, as each apply overwrites the cycle time and
  // the run lengths.
  combos.SaveNetworkState(kFg, &net);
  EXPECT_EQ(combos.GetSavedCycleTime(), 60);
  EXPECT_EQ(combos.m_savedStageLengths.at(30), (std::vector<int>{13, 17}));
  // Refitting to every run's cycle rounds the run lengths, so only an exact restore gives them back.
  CCycleTimeOptCombinations::CCombinationIter it(combos);
  // The last of the 18 * 8 runs leaves cycle 118 with all three nodes double-cycled, so the
  // network surely differs from the first dump.
  for (CCycleTimeOptCombination* c = it.First(); c; c = it.Next()) c->ApplyToNetwork(2);
  ASSERT_NE(net.Dump(), before);
  combos.RestoreNetworkState(kFg, &net);
  EXPECT_EQ(net.Dump(), before);
}

TEST_F(CycleTimeOpt, RenumberingACandidateKeepsMasksAndSavedStateOnTheirNodes) {
  combos.AddNode(7);
  combos.AddNode(12);
  combos.SetMaximumCycleTime(50);
  combos.Generate(&net);
  net.SetDoubleCycled(7, kFg, true, true);
  combos.SaveNetworkState(kFg, &net);
  // Switched off again after the save, so that only the saved state can turn it back on at the end
  // of the test.
  net.SetDoubleCycled(7, kFg, false, true);
  ASSERT_EQ(combos.FindCombination(1, 50)->GetDescription(), "Cycletime: 50   Double-cycled nodes: 7");

  // 7 becomes 20 and moves behind 12: its bit moves from place 0 to place 1.
  combos.RenumberNode(7, 20);
  // Keys in a std::map are const. Taking the entry out allows its key to change while the timings
  // stay with it.
  auto node = net.nodes.extract(7);
  node.key() = 20;
  net.nodes.insert(std::move(node));
  // The order list has to change along with the map, because the fake looks up each listed number
  // with at(), which throws for one that is gone.
  for (int& n : net.nodeOrder)
    if (n == 7) n = 20;
  EXPECT_TRUE(combos.ContainsNode(20));
  EXPECT_FALSE(combos.ContainsNode(7));
  EXPECT_EQ(combos.GetNodeAt(1), 20);
  EXPECT_EQ(combos.FindCombination(2, 50)->GetDescription(), "Cycletime: 50   Double-cycled nodes: 20");
  // Node 12 was at place 1 and moves to place 0, so its run is now found under mask 1 instead of
  // 2.
  EXPECT_EQ(combos.FindCombination(1, 50)->GetDescription(), "Cycletime: 50   Double-cycled nodes: 12");
  EXPECT_EQ(combos.GetColour(2), (CCycleTimeOptColour{255, 0, 0}));  // the colour stays with node 20's line
  EXPECT_EQ(combos.m_savedStageLengths.count(7), 0u);
  ASSERT_EQ(combos.m_savedStageLengths.count(20), 1u);
  combos.RestoreNetworkState(kFg, &net);
  EXPECT_TRUE(net.IsDoubleCycled(20, kFg));
}

TEST_F(CycleTimeOpt, SummaryListsSettingsAndResultsPerNode) {
  combos.AddNode(7);
  combos.SetMaximumCycleTime(50);
  combos.Generate(&net);
  CCycleTimeOptCombination* c = combos.FindCombination(1, 50);
  // With no result set the three result headings still appear, but no values follow. Plain node 5
  // is missing from the settings because only signalled nodes can be double-cycled.
  std::vector<std::string> lines = c->GetSummaryLines();
  EXPECT_EQ(lines, (std::vector<std::string>{"NETWORK SETTINGS", "", "CycleTime:\t50 secs", "", "Node 12:\tSingle-cycled",
                                             "Node 7:\tDouble-cycled", "Node 30:\tSingle-cycled", "",
                                             "P.I. RESULTS (\xC2\xA3/Hr)", "", "", "TOTAL DELAY RESULTS (PCU-Hr/Hr)", "",
                                             "", "MAX DEGREE OF SATURATION RESULTS (%)", ""}));

  CTransytResultSet* set = c->GetResult().AddResultSet("Final Settings");
  auto n7 = std::make_unique<CTransytNodeResult>(7);
  // Performance index and delays are held in tenths: 1234 prints as 123.4, and the two delay parts
  // add up to 50 + 7 = 57, printed as 5.7.
  n7->performanceIndex = 1234;
  n7->uniformDelay = 50;
  n7->randomOversatDelay = 7;
  set->AddNodeResult(std::move(n7));
  auto link = std::make_unique<CTransytLinkResult>();
  link->linkNumber = 3;
  link->nodeNumber = 7;
  link->degreeOfSaturation = 87;
  set->AddLinkResult(std::move(link));
  set->GetAllLinkTotals().performanceIndex = 2005;
  set->GetAllLinkTotals().uniformDelay = 80;
  set->GetAllLinkTotals().randomOversatDelay = 11;
  lines = c->GetSummaryLines();
  // The first 8 lines are the settings checked above; the results start with the P.I. heading.
  const std::vector<std::string> results(lines.begin() + 8, lines.end());
  // P.I. and delay list only nodes that have a node result, but saturation lists every node, plain
  // node 5 included, with 0 where no link result exists. The network line is the highest value,
  // not a sum.
  EXPECT_EQ(results, (std::vector<std::string>{"P.I. RESULTS (\xC2\xA3/Hr)", "", "Node 7:\t123.4", "Total:\t200.5", "",
                                               "TOTAL DELAY RESULTS (PCU-Hr/Hr)", "", "Node 7:\t5.7", "Total:\t9.1", "",
                                               "MAX DEGREE OF SATURATION RESULTS (%)", "", "Node 12:\t0", "Node 5:\t0",
                                               "Node 7:\t87", "Node 30:\t0", "Network:\t87"}));
}

TEST_F(CycleTimeOpt, GraphsPlotTheLastResultSetAndZeroWithoutOne) {
  combos.SetMaximumCycleTime(50);
  combos.Generate(&net);
  CCycleTimeOptCombination& c = *combos.GetAt(0);
  const CCycleTimeOptGraphPIx10 pi;
  const CCycleTimeOptGraphTotalDelayx10 delay;
  const CCycleTimeOptGraphDegSat degSat;
  const CCycleTimeOptGraph* graphs[] = {&pi, &delay, &degSat};
  for (const CCycleTimeOptGraph* g : graphs) {
    EXPECT_FALSE(g->HasResults(c));
    EXPECT_EQ(g->GetNetworkValue(c), 0);
    EXPECT_EQ(g->GetNodeValue(c, 7), 0);
  }
  // The graphs must pass over this earlier set; its 999 would show up as the network P.I. if they
  // read the first set.
  c.GetResult().AddResultSet("Initial Settings")->GetAllLinkTotals().performanceIndex = 999;
  CTransytResultSet* last = c.GetResult().AddResultSet("Final Settings");
  auto node = std::make_unique<CTransytNodeResult>(7);
  node->performanceIndex = 412;
  node->uniformDelay = 30;
  node->randomOversatDelay = 12;
  last->AddNodeResult(std::move(node));
  // Node 7 gets two links, so its saturation must be the higher one, 91 and not 64. Node 12 has a
  // link but no node result, hence 97 for saturation and 0 for P.I. and delay.
  for (auto [linkNumber, nodeNumber, x] : {std::tuple{1, 7, 64}, std::tuple{2, 7, 91}, std::tuple{3, 12, 97}}) {
    auto link = std::make_unique<CTransytLinkResult>();
    link->linkNumber = linkNumber;
    link->nodeNumber = nodeNumber;
    link->degreeOfSaturation = x;
    last->AddLinkResult(std::move(link));
  }
  last->GetAllLinkTotals().performanceIndex = 1500;
  last->GetAllLinkTotals().uniformDelay = 200;
  last->GetAllLinkTotals().randomOversatDelay = 45;
  // step is in stored units: 200 at a scale of 10 is 20 on the axis.
  struct Expected {
    const CCycleTimeOptGraph* graph;
    int network, node7, node12;
    double scale;
    int step;
    const char* title;
  };
  // Delay adds its uniform and random parts: 200 + 45 = 245 for the network and 30 + 12 = 42 for
  // node 7.
  for (const Expected& e : {Expected{&pi, 1500, 412, 0, 10.0, 200, "Total P.I. (\xC2\xA3/Hr)"},
                            Expected{&delay, 245, 42, 0, 10.0, 200, "Total Delay (PCU-Hr/Hr)"},
                            Expected{&degSat, 97, 91, 97, 1.0, 10, "Degree Of Saturation (%)"}}) {
    SCOPED_TRACE(e.title);
    EXPECT_TRUE(e.graph->HasResults(c));
    EXPECT_EQ(e.graph->GetNetworkValue(c), e.network);
    EXPECT_EQ(e.graph->GetNodeValue(c, 7), e.node7);
    EXPECT_EQ(e.graph->GetNodeValue(c, 12), e.node12);
    EXPECT_EQ(e.graph->GetScale(), e.scale);
    EXPECT_EQ(e.graph->GetAxisStepMultiple(), e.step);
    EXPECT_EQ(e.graph->GetAxisTitle(), e.title);
  }
}

TEST(CycleTimeOptFlowGroups, OneRecordPerFlowGroup) {
  CCycleTimeOptCombinationsFlowGroups store;
  CCycleTimeOptCombinations* a = store.AddFlowGroup(1001);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetFlowGroupId(), 1001);
  EXPECT_EQ(store.Add(1001), a);  // the network's get-or-create keeps it
  EXPECT_EQ(store.AddFlowGroup(1001), nullptr);  // a second add deletes it
  // The record behind a has been deleted by now, so a must not be read again.
  EXPECT_EQ(store.GetCombinations(1001), nullptr);
  store.AddFlowGroup(1002)->AddNode(4);
  store.AddFlowGroup(1003);
  store.MarkOutOfDate(1002);
  EXPECT_TRUE(store.GetCombinations(1002)->IsOutOfDate());
  EXPECT_FALSE(store.GetCombinations(1003)->IsOutOfDate());
  store.MarkAllOutOfDate();
  EXPECT_TRUE(store.GetCombinations(1003)->IsOutOfDate());
  store.RenumberNode(4, 9);
  EXPECT_TRUE(store.GetCombinations(1002)->ContainsNode(9));
  EXPECT_TRUE(store.RemoveFlowGroup(1002));
  EXPECT_FALSE(store.RemoveFlowGroup(1002));
}

// The runs read the network view they were generated with long after the runner that made them
// (and its view) is gone: the graph's tool tip and point details ask for their texts.
TEST(CycleTimeOptNetworkKept, TheRunsKeepTheirNetworkViewAlive) {
  auto view = std::make_shared<CFakeCycleTimeNetwork>();
  view->AddFlowGroup(kFg, 60, 60);
  view->AddSignalledNode(7, kFg, {30, 30}, {10, 10});
  // A weak pointer sees whether the view still exists without keeping it alive itself.
  std::weak_ptr<CFakeCycleTimeNetwork> watch = view;
  auto combos = std::make_unique<CCycleTimeOptCombinations>(kFg);
  combos->AddNode(7);
  combos->SetMinimumCycleTime(60);
  combos->SetMaximumCycleTime(60);
  // Passing a shared_ptr gives the record a share in the view. The fixture tests pass the address
  // of a member instead, which has to outlive the runs.
  combos->Generate(std::shared_ptr<CCycleTimeOptNetwork>(view));
  // Drops the test's own share, so from here on only the record can be keeping the view alive.
  view.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(combos->GetAt(1)->GetDoubleCycledNodesText(), "7");
  // The view goes with the record.
  combos.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
