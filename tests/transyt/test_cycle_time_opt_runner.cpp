// The cycle-time optimisation's worker over a small two-node network, with the stand-in TRANSYT
// program doing the runs. The tests wait for the worker's closing message, never for time.
#include "transyt/cycle_time_opt_runner.h"
#include "transyt/transyt_run_command.h"

#include "../model/test_cycle_time_opt_network.h"
#include "platform/file_system.h"
#include "test_cycle_time_opt_support.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace kelvor;

namespace {

constexpr int kFg = 1001;

// What the network held when a deck was built.
struct DeckCall {
  int cycleTime, steps, mask;
  bool locked;
  bool operator==(const DeckCall&) const = default;
};

class CycleTimeOptRunner : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvor-cycleopt-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    m_prefs = StandInPreferences(m_dir + "temp/");

    // Nodes 1 and 2 as in the stand-in's two-node deck: links 1 and 2 at node 1, 3 and 4 at node 2.
    net.AddFlowGroup(kFg, 60, 60);
    net.AddSignalledNode(1, kFg, {30, 30}, {7, 7});
    net.AddSignalledNode(2, kFg, {20, 40}, {7, 7});
    for (int link : {1, 2}) net.links[link].nodeNumber = 1;
    for (int link : {3, 4}) net.links[link].nodeNumber = 2;

    // The flow group's own results of an earlier Run TRANSYT, which the optimisation must keep.
    CTransytResult* own = net.GetOrCreateTransytResult(kFg);
    own->AddResultSet("Initial Settings");
    own->AddResultSet("Final Settings")->AddNodeResult(std::make_unique<CTransytNodeResult>(1))->AddStageChangeTime(7);
    own->GetLinkFlowProfiles().AddProfile(1)->GetInProfile().AddValue(12);
    own->PrtText() = "THE PRINT FILE\n";
    own->AddMarker({1, 0, 3, true, false});
    own->SetRunCycleTime(60);
    own->SetRunSteps(60);
    own->SetHasResults(true);
    own->SetUpToDate(true);
    own->SetKeepPrintText(false);
    own->SetRunStatus(CTransytResult::ResultsPresent);
    own->SetTransytVersion(CTransytResult::Transyt11);
  }

  // What the flow group's own result holds, as text.
  std::string OwnResult() {
    const CTransytResult& r = *net.GetOrCreateTransytResult(kFg);
    std::string text = "sets";
    for (const auto& set : r.ResultSets()) text += " " + set->GetName() + "/" + std::to_string(set->NodeResults().size());
    text += " profiles " + std::to_string(r.GetLinkFlowProfiles().GetCount()) + " text " + r.GetPrtText() + " marks " +
            std::to_string(r.Markers().size()) + " run " + std::to_string(r.GetRunCycleTime()) + "/" +
            std::to_string(r.GetRunSteps()) + " flags " + std::to_string(r.HasResults()) +
            std::to_string(r.IsUpToDate()) + std::to_string(r.GetKeepPrintText()) + " status " +
            std::to_string(r.GetRunStatus()) + " version " + std::to_string(r.GetTransytVersion());
    return text;
  }
  void TearDown() override {
    RemoveTransytInstanceFolders();
    RemoveTree(m_dir);
  }

  // The stand-in's two-node deck at what the network holds now.
  CTransytDeckText BuildDeck(int fg) {
    const int cycle = net.GetCycleTime(fg);
    const int mask = (net.IsDoubleCycled(1, fg) ? 1 : 0) | (net.IsDoubleCycled(2, fg) ? 2 : 0);
    deckCalls.push_back({cycle, net.GetNumberOfSteps(fg), mask, !document.GetSemaphore().IsFree()});
    const int call = static_cast<int>(deckCalls.size());
    if (call == throwingDeck) throw std::runtime_error("The deck could not be built");
    if (call == brokenDeck) return CTransytDeckText{{"A deck without cards"}, cycle, 60};
    return StandInDeck(cycle, net.GetNumberOfSteps(fg), mask);
  }

  // Runs the optimisation on its worker thread and waits for its closing message.
  void RunOptimisation() {
    combos.Generate(&net);
    CCycleTimeOptRunner runner(&combos, &net, &progress, "Cycle test.kvr", &document);
    runner.SetPreferences(m_prefs);
    runner.SetDeckBuilder([this](int fg) { return BuildDeck(fg); });
    progress.onRun = [&runner, this](int n) {
      if (n == stopAfter) runner.Stop();
    };
    ASSERT_TRUE(runner.Start(kFg));
    progress.WaitForEnd();
    runner.Join();
    failureCode = runner.GetFailureCode();
  }

  // A TRANSYT of our own in a program folder of its own.
  void FakeTransyt(const std::string& body) {
    const std::string program = m_dir + "program/";
    ASSERT_TRUE(MakeFolders(program));
    ASSERT_TRUE(WriteFileAtomically(program + "TRREF.TRS", "reference data\r\n"));
    ASSERT_TRUE(WriteFileAtomically(program + "transyt.exe", "#!/bin/sh\n" + body + "\n"));
    chmod((program + "transyt.exe").c_str(), 0755);
    m_prefs.TranV11Dir = program;
  }

  // The closing message came once, and the network, its own results and its lock are as before.
  void ExpectClosedAndRestored(const std::string& before) {
    EXPECT_EQ(progress.Finished() + progress.Stopped() + progress.Failed(), 1);
    EXPECT_EQ(net.Dump(), before);
    EXPECT_EQ(OwnResult(), kOwnResult);
    EXPECT_TRUE(document.GetSemaphore().IsFree());
  }
  static constexpr const char* kOwnResult =
      "sets Initial Settings/0 Final Settings/1 profiles 1 text THE PRINT FILE\n marks 1 run 60/60 flags 110 status 3 "
      "version 1";

  std::string m_dir;
  CPreferences m_prefs;
  CFakeCycleTimeNetwork net;
  CCycleTimeOptCombinations combos{kFg};
  CLockingDocument document;
  CProgressLatch progress;
  std::vector<DeckCall> deckCalls;
  int stopAfter = -1;
  int brokenDeck = 0;    // this deck (1-based) is one TRANSYT refuses
  int throwingDeck = 0;  // building this deck throws
  int failureCode = 0;
};

TEST_F(CycleTimeOptRunner, DefaultSettingsRunEveryCycleTimeAndMaskAndKeepTheirResults) {
  combos.AddNode(2);
  combos.AddNode(1);
  const std::string before = net.Dump();
  RunOptimisation();
  ASSERT_EQ(progress.Finished(), 1) << progress.FailDetail();
  ExpectClosedAndRestored(before);

  // 50 to 118 s in steps of 4; no node, node 1, node 2 double-cycled; at most 60 steps for TRANSYT 11.
  std::vector<DeckCall> expected;
  for (int c = 50; c <= 118; c += 4)
    for (int mask : {0, 1, 2}) expected.push_back({c, std::min(c, 60), mask, true});
  EXPECT_EQ(deckCalls, expected);
  EXPECT_EQ(progress.Runs(), 54);

  ASSERT_TRUE(combos.IsGenerated());
  ASSERT_EQ(combos.GetCount(), 54);
  CCycleTimeOptCombinations::CCombinationIter it(combos);
  for (CCycleTimeOptCombination* c = it.First(); c; c = it.Next()) {
    const CTransytResultSet* last = c->GetResult().GetFinalResultSet();
    ASSERT_TRUE(last) << c->GetDescription();
    EXPECT_EQ(c->GetResult().GetRunCycleTime(), c->GetCycleTime());
    EXPECT_TRUE(last->FindNodeResult(1) && last->FindNodeResult(2)) << c->GetDescription();
    EXPECT_GT(last->NetworkPerformanceIndex(), 0);
    EXPECT_EQ(c->GetResult().GetLinkFlowProfiles().GetCount(), 0);  // only the sets are kept
    EXPECT_TRUE(c->GetResult().GetPrtText().empty());
    EXPECT_FALSE(c->IsInvalid());
  }
  // The runs differ with the cycle time: each combination holds its own result.
  EXPECT_NE(combos.FindCombination(0, 50)->GetResult().GetFinalResultSet()->NetworkDelay(),
            combos.FindCombination(0, 118)->GetResult().GetFinalResultSet()->NetworkDelay());
}

TEST_F(CycleTimeOptRunner, AbortStopsAfterTheRunInProgressAndRestoresTheNetwork) {
  combos.AddNode(1);
  net.SetDoubleCycled(1, kFg, true, true);
  const std::string before = net.Dump();
  stopAfter = 3;
  RunOptimisation();
  EXPECT_EQ(progress.Stopped(), 1);
  ExpectClosedAndRestored(before);
  EXPECT_EQ(deckCalls.size(), 3u);
  EXPECT_EQ(progress.Runs(), 3);
  EXPECT_EQ(combos.GetCount(), 0);  // nothing to plot
  EXPECT_FALSE(combos.IsGenerated());
}

TEST_F(CycleTimeOptRunner, AbortDuringTheLastRunStillCountsAsStopped) {
  combos.SetMaximumCycleTime(54);
  const std::string before = net.Dump();
  stopAfter = 2;
  RunOptimisation();
  EXPECT_EQ(progress.Stopped(), 1);
  ExpectClosedAndRestored(before);
  EXPECT_EQ(progress.Runs(), 2);
  EXPECT_EQ(combos.GetCount(), 0);
}

struct FailureCase {
  const char* what;
  const char* transyt;  // body of a TRANSYT of our own; null: the stand-in
  const char* exeName;
  int brokenDeck;       // this deck (1-based) is one TRANSYT refuses; 0 none
  int throwingDeck;     // building this deck throws; 0 none
  int code;
  int runsBefore;
};

class CycleTimeOptFailure : public CycleTimeOptRunner, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CycleTimeOptFailure, StopsTheOptimisationRestoresTheNetworkAndReportsOnce) {
  const FailureCase& f = GetParam();
  combos.AddNode(1);
  if (f.transyt) FakeTransyt(f.transyt);
  m_prefs.TranV11ExeName = f.exeName;
  throwingDeck = f.throwingDeck;
  brokenDeck = f.brokenDeck;
  const std::string before = net.Dump();
  RunOptimisation();
  EXPECT_EQ(progress.Failed(), 1);
  EXPECT_EQ(progress.FailCode(), f.code);
  EXPECT_EQ(failureCode, f.code);
  EXPECT_FALSE(progress.FailDetail().empty());
  ExpectClosedAndRestored(before);
  EXPECT_EQ(progress.Runs(), f.runsBefore);
  EXPECT_EQ(combos.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CycleTimeOptFailure,
    ::testing::Values(
        FailureCase{"NoProgram", nullptr, "missing.exe", 0, 0, CTransytRunner::ExecutableNotCopied, 0},
        FailureCase{"NoOutputFiles", "exit 0", "transyt.exe", 0, 0, CTransytRunner::OutputMissing, 0},
        FailureCase{"NoResultSets", "touch \"$(head -n 1 TRANSYT.INF | tr -d '\\r').PRT\" \"$(head -n 1 TRANSYT.INF | tr -d '\\r').WRK\"",
                    "transyt.exe", 0, 0, CTransytRunOutcome::NoResultSets, 0},
        FailureCase{"TransytFails", "exit 3", "transyt.exe", 0, 0, CTransytRunner::TransytFailed, 0},
        FailureCase{"DeckRefusedOnThirdRun", nullptr, "transyt.exe", 3, 0, CTransytRunner::TransytFailed, 2},
        FailureCase{"DeckBuilderThrowsOnSecondRun", nullptr, "transyt.exe", 0, 2, -1, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(CycleTimeOptRunner, InvalidFinalTimingsMarkTheirCombination) {
  // Node 1 changes stage at half the cycle; the checks want 28 s for each run.
  net.checkMinimums[1] = {28, 28};
  combos.SetMaximumCycleTime(58);
  RunOptimisation();
  ASSERT_EQ(progress.Finished(), 1) << progress.FailDetail();
  ASSERT_EQ(combos.GetCount(), 3);
  EXPECT_TRUE(combos.FindCombination(0, 50)->IsInvalid());   // 25 s runs
  EXPECT_TRUE(combos.FindCombination(0, 54)->IsInvalid());   // 27 s
  EXPECT_FALSE(combos.FindCombination(0, 58)->IsInvalid());  // 29 s
  EXPECT_TRUE(combos.FindCombination(0, 50)->GetResult().GetFinalResultSet());
}

TEST_F(CycleTimeOptRunner, ACombinationTheModelRefusesIsCountedButNotRun) {
  combos.AddNode(1);
  combos.SetMinimumCycleTime(51);
  combos.SetMaximumCycleTime(51);
  const std::string before = net.Dump();
  RunOptimisation();
  ASSERT_EQ(progress.Finished(), 1) << progress.FailDetail();
  ExpectClosedAndRestored(before);
  EXPECT_EQ(progress.Runs(), 2);
  EXPECT_EQ(deckCalls, (std::vector<DeckCall>{{51, 51, 0, true}}));  // a 51 s cycle cannot double-cycle
  EXPECT_TRUE(combos.FindCombination(0, 51)->GetResult().GetFinalResultSet());
  EXPECT_EQ(combos.FindCombination(1, 51)->GetResult().GetResultSetCount(), 0);
  EXPECT_FALSE(combos.FindCombination(1, 51)->IsInvalid());
}

TEST_F(CycleTimeOptRunner, WorkerStartsOnlyWithViewLockingOn) {
  document.locking = false;
  combos.Generate(&net);
  CCycleTimeOptRunner runner(&combos, &net, &progress, "Cycle test", &document);
  EXPECT_FALSE(runner.Start(kFg));
  document.locking = true;
  runner.SetPreferences(m_prefs);
  runner.SetDeckBuilder([this](int fg) { return BuildDeck(fg); });
  runner.Stop();  // stopped before the first run: nothing runs, the network is still restored
  ASSERT_TRUE(runner.Start(kFg));
  EXPECT_FALSE(runner.Start(kFg));  // one worker at a time
  progress.WaitForEnd();
  runner.Join();
  EXPECT_EQ(progress.Runs() + progress.Finished() + progress.Failed(), 0);
  EXPECT_EQ(progress.Stopped(), 1);
  EXPECT_TRUE(deckCalls.empty());
}

}  // namespace
