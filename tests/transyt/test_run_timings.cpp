// The network as TRANSYT's result readers see it, the write-back of a result set's timings into
// the stage sequences, and the previous-run timings setter.
#include <gtest/gtest.h>

#include <thread>

#include "../model/signal_fixture.h"
#include "model/master_link.h"
#include "transyt/previous_run_timings_setter.h"
#include "transyt/transyt_run_command.h"
#include "transyt/transyt_run_network.h"

namespace {

using CSetter = CKelvorNetwork::CPreviousRunTimingsSetter;

// Keeps the texts in the order they arrive, so a test can check how many were shown as well as
// what they said. Setters are handed only a pointer to it, so it has to outlive those that report
// through it.
struct CRecordingSink : CTimingsMessageSink {
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// A signalled node 1 with three stages, cycle 60, the user's runs 20/20/20 from 0; its flow
// group's result holds "Initial Settings" 10/30/50 and "Final Settings" 0/25/41.
class RunTimings : public SignalTest {
protected:
  CStage* s1 = nullptr;
  CStage* s2 = nullptr;
  CStage* s3 = nullptr;

  void SetUp() override {
    SignalTest::SetUp();
    s1 = Stage();
    s2 = Stage();
    s3 = Stage();
    Runs({s1, s2, s3}, {20, 20, 20});
    // These are stage start times, while the runs above are lengths. The initial set's 10/30/50
    // also gives lengths 20/20/20 in a 60 s cycle (the last stage runs from 50 round to 10), so
    // only the starts tell it apart from the user's 0/20/40.
    AddSets(fg, {10, 30, 50}, {0, 25, 41});
  }
  // Both settings are static members of the setter, so a value left by one test would carry over
  // into the next.
  void TearDown() override {
    CSetter::ForcePreviousRunTimings = false;
    CSetter::SetDefaultMessageSink(nullptr);
  }
  // The order of adding matters: the initial times become set 1, which the setter swaps in, and
  // the final times become the set that GetFinalResultSet returns. Both sets hold a result for
  // node 1 alone.
  void AddSets(int flowGroup, std::vector<int> initial, std::vector<int> final) {
    CTransytResult* result = net.GetTransytResults().FindResult(flowGroup);
    ASSERT_NE(result, nullptr);
    int n = 0;
    for (const auto* times : {&initial, &final}) {
      CTransytResultSet* set = result->AddResultSet(n++ == 0 ? "Initial Settings" : "Final Settings");
      auto node = std::make_unique<CTransytNodeResult>(1);
      for (int t : *times) node->AddStageChangeTime(t);
      set->AddNodeResult(std::move(node));
    }
  }
  // Sets the two inputs of the setter's normal condition together. Optimisation type 0 means that
  // nothing is optimised.
  void KeepInitial(bool on, int optimisationType) {
    Preferences().KeepTransytInitialSettings = on;
    net.SetOptimisationType(optimisationType, false);
  }
  // Gives the run objects by address, in sequence order with positions counted from 1, so a test
  // can tell runs that were changed in place from runs that were made anew.
  std::vector<CStageRun*> RunObjects() {
    std::vector<CStageRun*> v;
    for (int p = 1; p <= Seq().GetCount(); ++p) v.push_back(Seq().GetStageRun(p));
    return v;
  }
};

}  // namespace

TEST_F(RunTimings, NetworkAnswersForLinksAndSignalledNodes) {
  CMasterLink* link = SigLink(12);
  link->SetIgnoreInTotals(true);
  Node(2, NodeTypeNotSignalled);
  CKelvorNetworkTransytTarget target(net);

  CTransytNetworkLookup::LinkInfo info;
  ASSERT_TRUE(target.FindLink(-12, info)) << "TRANSYT numbers of ignored links are negative";
  EXPECT_EQ(info.nodeNumber, 1);
  EXPECT_TRUE(info.ignoreInTotals);
  EXPECT_FALSE(target.FindLink(13, info));

  // The minimums come back one per stage run, in run order, so stage 2's value has to appear in
  // the second place.
  s2->SetMinimum(7);
  CTransytNetworkLookup::SignalNodeTimings timings;
  ASSERT_TRUE(target.FindSignalNode(1, fg, timings));
  EXPECT_EQ(timings.cycleTime, 60);
  EXPECT_EQ(timings.stageRunMinimums, (std::vector<int>{0, 7, 0}));
  EXPECT_FALSE(target.FindSignalNode(2, fg, timings)) << "not signalled";
  EXPECT_FALSE(target.FindSignalNode(3, fg, timings)) << "no such node";
  EXPECT_EQ(target.StageRunCount(3, fg), 0);
  EXPECT_EQ(target.FlowGroupCycleTime(fg), 60);
}

TEST_F(RunTimings, FinalSetIsWrittenIntoTheStageSequence) {
  const std::vector<CStageRun*> before = RunObjects();
  CKelvorNetworkTransytTarget target(net);
  const CTransytResult* result = net.GetTransytResults().FindResult(fg);
  CTransytResultSetReader(fg, result->GetFinalResultSet(), &target).Read();
  EXPECT_EQ(Starts(), (std::vector<int>{0, 25, 41}));
  // Each length is the next start less its own: 25 - 0 = 25 and 41 - 25 = 16. The last run goes on
  // to the first start of the next cycle: 60 - 41 = 19.
  EXPECT_EQ(Lengths(), (std::vector<int>{25, 16, 19}));
  EXPECT_EQ(RunObjects(), before) << "the runs are moved, not replaced";

  // Times outside the cycle are brought into it: 70 is 10, -5 is 55.
  CTransytResultSet wrapped(3, "Wrapped");
  auto node = std::make_unique<CTransytNodeResult>(1);
  for (int t : {-5, 70, 100}) node->AddStageChangeTime(t);
  wrapped.AddNodeResult(std::move(node));
  CTransytResultSetReader(fg, &wrapped, &target).Read();
  EXPECT_EQ(Starts(), (std::vector<int>{55, 10, 40}));
  // The first run's start is the sequence's offset, so it holds the wrapped 55 and not -5.
  EXPECT_EQ(Seq().GetOffset(), 55);
}

TEST_F(RunTimings, WriteBackRefusesTimingsBelowTheMinimums) {
  s2->SetMinimum(20);
  CKelvorNetworkTransytTarget target(net);
  const CTransytResult* result = net.GetTransytResults().FindResult(fg);
  try {
    CTransytResultSetReader(fg, result->GetFinalResultSet(), &target).Read();
    FAIL() << "stage 2 runs 16 s against a minimum of 20";
  } catch (const CTransytResultSetReader::errFailedToReadResultSet& e) {
    EXPECT_NE(std::string(e.what()).find("Node 1: TRANSYT has produced stage timings that violate the minimums."),
              std::string::npos);
  }
  // Stage 1 would have had 25 s, which breaks no minimum, yet it too stays at 20: a refused set
  // changes none of the node's runs.
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 20})) << "the node keeps its timings";
}

TEST_F(RunTimings, SetterActsOnlyWhenItsConditionHolds) {
  struct Case {
    bool keep;
    int optimisationType;
    bool force;
    bool swaps;
  };
  const Case cases[] = {
      {false, 2, false, false},  // option off
      {true, 0, false, false},   // nothing is optimised
      {true, 1, false, true},
      {true, 2, false, true},
      {false, 0, true, true},    // the cycle-time graph's run
  };
  // The setter swaps when it is forced, or when the option is on and the optimisation type is not
  // 0. The cases share one network, so each relies on the one before having put the starts back to
  // 0/20/40.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << " type " << c.optimisationType << " force " << c.force);
    KeepInitial(c.keep, c.optimisationType);
    CSetter::ForcePreviousRunTimings = c.force;
    {
      // The constructor swaps the timings in and the destructor puts the user's back, so the inner
      // block marks how long the swap lasts.
      CSetter setter(fg, &net);
      EXPECT_EQ(setter.Acts(), c.swaps);
      EXPECT_EQ(Starts(), c.swaps ? (std::vector<int>{10, 30, 50}) : (std::vector<int>{0, 20, 40}));
    }
    EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40}));
    EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 20}));
  }
}

TEST_F(RunTimings, SetterDecidesOnceAndRestoresTheSameRuns) {
  const std::vector<CStageRun*> runs = RunObjects();
  KeepInitial(true, 2);
  {
    CSetter setter(fg, &net);
    // The settings change while the swap is in place: the user's timings still come back.
    Preferences().KeepTransytInitialSettings = false;
    // With these settings a new setter would not act. The destructor must go by what was decided
    // at construction, or the previous run's timings would stay in the network.
    net.SetOptimisationType(0, false);
  }
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(Seq().GetOffset(), 0);
  EXPECT_EQ(RunObjects(), runs);

  // Made while the option is off, it never acts, even once the option is on.
  KeepInitial(false, 2);
  // Without a flow group the setter covers the whole network, and Apply can then be called for one
  // group.
  CSetter setter(&net);
  KeepInitial(true, 2);
  setter.Apply(fg);
  EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40}));
}

TEST_F(RunTimings, SetterRestoresTimingsThatBreakTodaysMinimums) {
  // Timings loaded without checks: stage 1 runs 2 s against a minimum of 5.
  s1->SetMinimum(5);
  // The lengths fill the cycle (2 + 29 + 29 = 60) from offset 7. A restore that checked minimums,
  // as the write-back of a result set does, would refuse the 2 s run and lose the user's timings.
  Runs({s1, s2, s3}, {2, 29, 29}, 7);
  KeepInitial(true, 2);
  {
    CSetter setter(fg, &net);
    EXPECT_EQ(Starts(), (std::vector<int>{10, 30, 50}));
  }
  EXPECT_EQ(Lengths(), (std::vector<int>{2, 29, 29}));
  EXPECT_EQ(Seq().GetOffset(), 7);
}

TEST_F(RunTimings, WholeNetworkSetterSwapsOnlyFlowGroupsWithAFirstSet) {
  const int fg2 = AddFlowGroup()->GetId();
  const int fg3 = AddFlowGroup()->GetId();
  // The cycle has to match the runs given below: 30 + 15 + 15 and 10 + 25 + 25 are both 60.
  net.SetCycleTime(fg2, 60, false);
  net.SetCycleTime(fg3, 60, false);
  Runs({s1, s2, s3}, {30, 15, 15}, 0, fg2);
  Runs({s1, s2, s3}, {10, 25, 25}, 0, fg3);
  // fg3's result has no sets at all.
  KeepInitial(true, 1);
  {
    CSetter setter(&net);
    EXPECT_EQ(Starts(), (std::vector<int>{10, 30, 50}));
    EXPECT_EQ(Lengths(fg2), (std::vector<int>{30, 15, 15}));
    EXPECT_EQ(Lengths(fg3), (std::vector<int>{10, 25, 25}));
    {
      // An export inside a save: the inner setter finds the swap in place and changes nothing.
      CSetter inner(fg, &net);
      EXPECT_EQ(Starts(), (std::vector<int>{10, 30, 50}));
    }
    EXPECT_EQ(Starts(), (std::vector<int>{10, 30, 50})) << "the inner setter leaves the outer swap";
  }
  EXPECT_EQ(Lengths(fg), (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(Lengths(fg2), (std::vector<int>{30, 15, 15}));
}

TEST_F(RunTimings, SetterReportsThroughItsSinkOnTheInstallingThreadOnly) {
  KeepInitial(true, 2);
  CRecordingSink sink;
  CSetter::SetDefaultMessageSink(&sink);
  // A stage deleted while the swap is in place leaves nothing to put back.
  auto swapAndDeleteStage = [this] {
    // The message comes from the destructor, at the end of the lambda, when the saved three-stage
    // timings no longer fit the node.
    CSetter setter(fg, &net);
    control->GetStages().DeleteStage(3);
  };
  std::thread worker(swapAndDeleteStage);
  // The join comes before the messages are read, so the check sees everything the worker could
  // have reported.
  worker.join();
  EXPECT_TRUE(sink.messages.empty()) << "a worker thread shows nothing";

  // The worker's run deleted stage 3, so s3 must be made again and the runs set before the next
  // swap.
  s3 = Stage();
  Runs({s1, s2, s3}, {20, 20, 20});
  swapAndDeleteStage();
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].find("Node 1: Kelvor could not put back the node timings."), std::string::npos);

  CRecordingSink own;
  s3 = Stage();
  Runs({s1, s2, s3}, {20, 20, 20});
  {
    CSetter setter(fg, &net, &own);
    control->GetStages().DeleteStage(3);
  }
  EXPECT_EQ(own.messages.size(), 1u) << "a sink given to the setter is used";
  EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(RunTimings, RunDeckCarriesThePreviousRunsInitialTimingsWhenAsked) {
  SigLink(11);
  s1->AddLink(net.GetLinks()->FindLink(11), false);
  KeepInitial(false, 2);
  const std::vector<std::string> userDeck = TransytDeckOfFlowGroup(net, fg).lines;

  KeepInitial(true, 2);
  const std::vector<std::string> swappedDeck = TransytDeckOfFlowGroup(net, fg).lines;
  // The swap lasts only for the deck build, so the network already holds the user's starts when
  // the call returns.
  EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40})) << "the user's timings are back after the build";
  EXPECT_NE(swappedDeck, userDeck);

  // The same deck as one built from the first set's timings put in place by hand.
  KeepInitial(false, 2);
  CKelvorNetworkTransytTarget target(net);
  // This writes 10/30/50 into the network for good, so it comes last. The option is off by now, so
  // the deck shows these timings without any swap by the build.
  CTransytResultSetReader(fg, net.GetTransytResults().FindResult(fg)->GetResultSet(1), &target).Read();
  EXPECT_EQ(TransytDeckOfFlowGroup(net, fg).lines, swappedDeck);
}
