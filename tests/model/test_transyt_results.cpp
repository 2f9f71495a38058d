/*
 * Checks the rules of the TRANSYT result records: which additions are refused, what clearing and
 * copying keep, and how derived link values and stage timing checks come out. Results are found by
 * flow group number, each holds result sets by position from 1, and a set holds link, node and
 * totals records. The timing checks get their signal data from a small in-memory lookup. The last
 * test uses the fixture's network to show that the records follow their flow groups.
 */
#include "model/transyt_results.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Answers the timing check's lookups from the nodes map, which a test fills just before the call.
// A node missing from the map is reported as not found, and the check then passes. The cycle is
// fixed at 60, where the intervals below wrap.
class CTimingsNetwork : public CTransytNetworkLookup {
public:
  std::map<int, SignalNodeTimings> nodes;
  bool FindLink(int, LinkInfo&) const override { return false; }
  bool FindSignalNode(int node, int, SignalNodeTimings& timings) const override {
    auto it = nodes.find(node);
    if (it == nodes.end()) return false;
    timings = it->second;
    return true;
  }
  int FlowGroupCycleTime(int) const override { return 60; }
  int EndEffectiveGreenDisplacement() const override { return 3; }
};

CTransytNodeResult Node(int number, std::initializer_list<int> times) {
  CTransytNodeResult node(number);
  for (int t : times) node.AddStageChangeTime(t);
  return node;
}

}  // namespace

TEST(TransytResults, CollectionByFlowGroup) {
  CTransytResults results;
  CTransytResult* a = results.AddResult(1002);
  CTransytResult* b = results.AddResult(1001);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(results.AddResult(1001), nullptr) << "a flow group has one result";
  EXPECT_EQ(results.FindResult(1001), b);
  EXPECT_EQ(results.FindResult(1003), nullptr) << "no shared default record";
  // 1002 was added first, so 1001 at the front shows an order by number, not by time of adding.
  EXPECT_EQ(results.Results().begin()->first, 1001);

  a->SetUpToDate(true);
  b->SetUpToDate(true);
  // No record has the number 1003, so nothing may change. The -1 below means all flow groups; by
  // then only b is still up to date and can show its effect.
  results.InvalidateResults(1003);
  EXPECT_TRUE(a->IsUpToDate() && b->IsUpToDate());
  results.InvalidateResults(1002);
  EXPECT_FALSE(a->IsUpToDate());
  EXPECT_TRUE(b->IsUpToDate());
  results.InvalidateResults(-1);
  EXPECT_FALSE(b->IsUpToDate());

  results.RemoveResult(1002);
  results.RemoveResult(1002);
  EXPECT_EQ(results.GetCount(), 1);
  results.RemoveAll();
  EXPECT_EQ(results.GetCount(), 0);
}

TEST(TransytResults, ResultSetsByPosition) {
  CTransytResult result(1001);
  EXPECT_EQ(result.GetTransytVersion(), CTransytResult::UnknownVersion);
  EXPECT_EQ(result.GetRunStatus(), CTransytResult::NeverRun);
  EXPECT_TRUE(result.GetKeepPrintText());
  EXPECT_EQ(result.GetFinalResultSet(), nullptr);
  CTransytResultSet* first = result.AddResultSet("Initial Settings");
  CTransytResultSet* second = result.AddResultSet("Final Settings");
  EXPECT_EQ(second->GetNumber(), 2);
  EXPECT_EQ(result.GetResultSet(0), nullptr);
  EXPECT_EQ(result.GetResultSet(3), nullptr);
  EXPECT_EQ(result.GetResultSet(1), first);
  EXPECT_EQ(result.GetFinalResultSet(), second);
  // Positions close up after a removal, so position 1 now gives the former second set. Its pointer
  // must stay valid, as the next lines still use it.
  result.RemoveResultSet(1);
  EXPECT_EQ(result.GetResultSet(1), second);
  EXPECT_EQ(second->GetNumber(), 2) << "a set keeps the number it was made with";

  // Clear keeps profiles, version and run status.
  result.GetLinkFlowProfiles().AddProfile(3);
  result.SetTransytVersion(2);
  result.SetRunStatus(3);
  result.PrtText() = "x\n";
  result.AddMarker({1, 0, 0, false, false});
  result.SetHasResults(true);
  result.Clear();
  EXPECT_EQ(result.GetResultSetCount(), 0);
  EXPECT_TRUE(result.Markers().empty());
  EXPECT_TRUE(result.GetPrtText().empty());
  EXPECT_FALSE(result.HasResults());
  EXPECT_EQ(result.GetLinkFlowProfiles().GetCount(), 1);
  EXPECT_EQ(result.GetTransytVersion(), 2);
  EXPECT_EQ(result.GetRunStatus(), 3);
}

TEST(TransytResults, SetMembersRefuseDuplicatesAndGiveDerivedValues) {
  CTransytResultSet set(1, "Final Settings");
  auto link = std::make_unique<CTransytLinkResult>();
  link->linkNumber = 4;
  link->actualFlow = 900;
  link->degreeOfSaturation = 75;
  link->nodeNumber = 2;
  link->uniformDelay = 12;
  link->randomOversatDelay = 5;
  link->meanCruiseTime = 10;
  link->meanDelay = 30;
  ASSERT_NE(set.AddLinkResult(std::move(link)), nullptr);
  auto again = std::make_unique<CTransytLinkResult>();
  again->linkNumber = 4;
  EXPECT_EQ(set.AddLinkResult(std::move(again)), nullptr);
  const CTransytLinkResult& l = *set.FindLinkResult(4);
  EXPECT_EQ(l.actualFlow, 900) << "the first record stays";
  // 900 at 75 % saturation gives 900 * 100 / 75 = 1200. The total delay is 12 + 5 = 17, and the
  // time on the link is 10 + 30 = 40.
  EXPECT_EQ(l.GetCapacity(), 1200);
  EXPECT_EQ(l.GetTotalDelay(), 17);
  EXPECT_EQ(l.GetMeanTimeOnLink(), 40);
  CTransytLinkResult zero;
  EXPECT_EQ(zero.GetCapacity(), 0);

  EXPECT_NE(set.AddNodeResult(std::make_unique<CTransytNodeResult>(2)), nullptr);
  EXPECT_EQ(set.AddNodeResult(std::make_unique<CTransytNodeResult>(2)), nullptr);
  EXPECT_NE(set.AddRouteTotals(3, std::make_unique<CTransytTotalsResult>()), nullptr);
  EXPECT_EQ(set.AddRouteTotals(3, std::make_unique<CTransytTotalsResult>()), nullptr);
  // The only link is at node 2 with 75, so the network and node 2 both give 75; node 3 has no link
  // and gives 0.
  EXPECT_EQ(set.NetworkDegreeOfSaturation(), 75);
  EXPECT_EQ(set.NodeDegreeOfSaturation(2), 75);
  EXPECT_EQ(set.NodeDegreeOfSaturation(3), 0);

  set.GetAllLinkTotals().performanceIndex = 99;
  // Clear empties the link, node and route records but leaves the totals over all links, so the 99
  // is still there afterwards.
  set.Clear();
  EXPECT_TRUE(set.LinkResults().empty() && set.NodeResults().empty() && set.RouteTotals().empty());
  EXPECT_EQ(set.FindLinkResult(4), nullptr) << "a cleared set finds no link";
  EXPECT_EQ(set.GetAllLinkTotals().performanceIndex, 99);
}

TEST(TransytResults, CopyFromTakesTextAndNodeResultsOnly) {
  CTransytResult source(1001);
  source.PrtText() = "line 1\nline 2\n";
  source.SetRunCycleTime(90);
  source.SetRunSteps(45);
  source.SetHasResults(true);
  source.SetUpToDate(true);
  source.AddMarker({2, 23, 28, true, true});
  for (const char* name : {"Initial Settings", "Final Settings"}) {
    CTransytResultSet* set = source.AddResultSet(name);
    CTransytNodeResult* node = set->AddNodeResult(std::make_unique<CTransytNodeResult>(Node(5, {0, 30})));
    node->performanceIndex = 70;
    auto link = std::make_unique<CTransytLinkResult>();
    link->linkNumber = 1;
    set->AddLinkResult(std::move(link));
    set->GetAllLinkTotals().valid = true;
  }
  CTransytResult target(1001);
  // The target starts with a set and a marker of its own. Both must be gone after the copy, and
  // the source's marker must not come over either.
  target.AddResultSet("old");
  target.AddMarker({});
  target.CopyFrom(source);
  EXPECT_EQ(target.GetPrtText(), source.GetPrtText());
  EXPECT_EQ(target.GetRunCycleTime(), 90);
  EXPECT_EQ(target.GetRunSteps(), 45);
  EXPECT_TRUE(target.HasResults() && target.IsUpToDate());
  EXPECT_TRUE(target.Markers().empty());
  ASSERT_EQ(target.GetResultSetCount(), 2);
  EXPECT_EQ(target.GetResultSet(2)->GetName(), "Final Settings");
  EXPECT_TRUE(target.GetResultSet(2)->LinkResults().empty());
  EXPECT_FALSE(target.GetResultSet(2)->GetAllLinkTotals().valid);
  ASSERT_NE(target.GetResultSet(2)->FindNodeResult(5), nullptr);
  EXPECT_EQ(target.GetResultSet(2)->FindNodeResult(5)->GetStageChangeTimes(), (std::vector<int>{0, 30}));
  EXPECT_EQ(target.GetResultSet(2)->FindNodeResult(5)->performanceIndex, 70);
}

TEST(TransytResults, PrtLinesGiveOneSetsPartOfTheText) {
  CTransytResult result(1);
  result.PrtText() = "one\ntwo\nthree\nfour\n";
  EXPECT_EQ(result.GetPrtLines(2, 3), "two\nthree\n");
  EXPECT_EQ(result.GetPrtLines(0, 1), "one\n");
  EXPECT_EQ(result.GetPrtLines(4, 9), "four\n");
  EXPECT_EQ(result.GetPrtLines(5, 9), "");
}

TEST(TransytNodeResult, StageTimesKeepFullRangeAndCheckOrderAndMinimums) {
  CTransytNodeResult wide = Node(1, {65536, -1, 70000});
  EXPECT_EQ(wide.GetStageChangeTime(1), 65536) << "no 16-bit wrap";
  EXPECT_EQ(wide.GetStageChangeTime(2), -1);
  EXPECT_EQ(wide.GetStageChangeTime(4), 0);

  CTimingsNetwork network;
  network.nodes[1] = {60, {5, 5, 5, 5}};
  std::string message;
  // The intervals are 30, 25 and, from 5 round to 10, 5. The last just meets its minimum of 5, and
  // the fourth minimum has no time to go with it.
  EXPECT_TRUE(Node(1, {10, 40, 5}).Check(&network, 1001, message)) << "one descent is the wrap of the cycle";
  EXPECT_TRUE(message.empty());
  // The times fall twice, 10 to 5 and 40 to 3. The intervals 55, 35, 23 and 7 all meet the minimum
  // of 5 but add up to 120, two cycles, so only the order fails.
  EXPECT_FALSE(Node(1, {10, 5, 40, 3}).Check(&network, 1001, message));
  EXPECT_EQ(message, "Node 1: TRANSYT has produced out-of-sequence stage timings in the run results");

  // Intervals: 0 and 30 give 30 and 30; 50 and 10 give 20 and 40.
  network.nodes[1] = {60, {30, 30}};
  EXPECT_TRUE(Node(1, {0, 30}).Check(&network, 1001, message));
  // 50 to 10 wraps: 10 - 50 + 60 = 20, one short of 21. With a minimum of 20 the same times pass,
  // so an equal interval is allowed.
  network.nodes[1] = {60, {21, 40}};
  EXPECT_FALSE(Node(1, {50, 10}).Check(&network, 1001, message));
  EXPECT_EQ(message, "Node 1: TRANSYT has produced stage timings that violate the minimums.");
  network.nodes[1] = {60, {20, 40}};
  EXPECT_TRUE(Node(1, {50, 10}).Check(&network, 1001, message));
  // One time: its interval is the whole cycle. A time without a stage run is not tested.
  network.nodes[1] = {60, {60}};
  EXPECT_TRUE(Node(1, {5}).Check(&network, 1001, message));
  network.nodes[1] = {60, {10}};
  // The second interval, 55 round to 0, is only 5, but there is one minimum, so just the first
  // interval of 55 is held to 10.
  EXPECT_TRUE(Node(1, {0, 55}).Check(&network, 1001, message));

  // Nodes unknown to the network or not signalled pass.
  EXPECT_TRUE(Node(8, {10, 5, 40, 3}).Check(&network, 1001, message));
  EXPECT_TRUE(Node(8, {10, 5, 40, 3}).Check(nullptr, 1001, message));

  CTransytResultSet set(1, "Final Settings");
  EXPECT_TRUE(set.CheckNodeResults(&network, 1001));
  // A node the network does not know leaves the set passing, as an empty set does; one failing
  // node then fails the whole set.
  set.AddNodeResult(std::make_unique<CTransytNodeResult>(Node(8, {10, 5, 40, 3})));
  EXPECT_TRUE(set.CheckNodeResults(&network, 1001));
  set.AddNodeResult(std::make_unique<CTransytNodeResult>(Node(1, {10, 5, 40, 3})));
  EXPECT_FALSE(set.CheckNodeResults(&network, 1001));
}

#include "model_fixture.h"

using TransytResultsInNetwork = ModelTest;

TEST_F(TransytResultsInNetwork, ResultsComeAndGoWithTheirFlowGroups) {
  // No result is added directly here: the record appears with its flow group and goes when the
  // group is deleted or the network reset.
  const int a = AddFlowGroup()->GetId();
  const int b = AddFlowGroup()->GetId();
  CTransytResults& results = net.GetTransytResults();
  ASSERT_NE(results.FindResult(a), nullptr);
  ASSERT_NE(results.FindResult(b), nullptr);

  results.FindResult(a)->SetUpToDate(true);
  results.FindResult(b)->SetUpToDate(true);
  net.InvalidateResults(b);
  EXPECT_TRUE(results.FindResult(a)->IsUpToDate());
  EXPECT_FALSE(results.FindResult(b)->IsUpToDate());
  net.InvalidateResults(-1);
  EXPECT_FALSE(results.FindResult(a)->IsUpToDate());

  net.GetFlowGroups().DeleteFlowGroup(1);
  EXPECT_EQ(results.FindResult(a), nullptr);
  EXPECT_EQ(results.GetCount(), 1);
  net.ResetToDefaults();
  EXPECT_EQ(results.GetCount(), 0);
}
