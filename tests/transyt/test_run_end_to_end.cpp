// Run TRANSYT from end to end: a network built in memory, its deck built by the deck builder, the
// stand-in TRANSYT run through the runner, both result sets parsed and the final timings written
// back into the nodes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../model/model_fixture.h"
#include "runnable_network.h"
#include "model/signal_node_control.h"
#include "platform/file_system.h"
#include "transyt/transyt_run_command.h"

using namespace kelvor;

namespace {

// Two signalled nodes of two stages each in a flow group of cycle 60; link 11 feeds link 21.
class RunEndToEnd : public ModelTest {
protected:
  int fg = 0;

  void SetUp() override {
    CFlowGroup* group = AddFlowGroup();
    fg = group->GetId();
    net.SetCurrentFlowGroup(group);
    runnable_network::Build(net, fg);

    char pattern[] = "/tmp/kelvor-run-end-to-end-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    // Validation checks the TRANSYT program of the global settings, so the run uses those.
    CPreferences& prefs = Preferences();
    const std::string standIn = std::string(KELVOR_BINARY_DIR) + "/transyt/";
    prefs.TranV11Dir = prefs.TranV12Dir = standIn;
    prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
    prefs.TranV11TempDir = prefs.TranV12TempDir = m_dir;
  }
  void TearDown() override {
    RemoveTransytInstanceFolders();
    RemoveTree(m_dir);
  }

  std::vector<int> Starts(int node) {
    CStageSequence* sequence = net.GetNodes()->FindNode(node)->GetSignalNodeControl()->GetSequence(fg);
    std::vector<int> v;
    for (int p = 1; p <= sequence->GetCount(); ++p) v.push_back(sequence->GetStageRun(p)->GetStartTime());
    return v;
  }

  // The flow group's error list, for the message of a refused run.
  std::string ErrorTexts() {
    std::string texts;
    CValidationErrors::CErrorIter it(*net.GetValidationErrors().GetErrors(fg));
    for (CValidationError* e = it.First(); e; e = it.Next()) texts += "\n" + e->GetText();
    return texts;
  }

  std::string m_dir;
};

}  // namespace

TEST_F(RunEndToEnd, StandInRunWritesTheFinalTimingsIntoTheNodes) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version == 1 ? "TRANSYT 11" : "TRANSYT 12");
    Preferences().TranVersion = version;
    CTransytRunRequest request;
    request.documentName = "End to end.kvr";
    request.interactive = false;
    const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, request);
    ASSERT_EQ(outcome.code, CTransytRunner::Success) << outcome.message << ErrorTexts();
    EXPECT_EQ(outcome.message, "");

    const CTransytResult& result = *net.GetTransytResults().FindResult(fg);
    ASSERT_EQ(result.GetResultSetCount(), 2);
    EXPECT_EQ(outcome.resultSetNumber, 2);
    EXPECT_EQ(result.GetTransytVersion(), version);
    EXPECT_EQ(result.GetRunCycleTime(), 60);
    EXPECT_GT(result.GetLinkFlowProfiles().GetCount(), 0);
    const CTransytResultSet& initial = *result.GetResultSet(1);
    const CTransytResultSet& final = *result.GetFinalResultSet();
    EXPECT_EQ(initial.GetName(), "Initial Settings");
    EXPECT_EQ(final.GetName(), "Final Settings");
    EXPECT_NE(initial.FindLinkResult(11), nullptr);
    if (version == 1) {
      // The first run starts from the user's timings: node 2 changes stage at 10 and 40.
      ASSERT_NE(initial.FindNodeResult(2), nullptr);
      EXPECT_EQ(initial.FindNodeResult(2)->GetStageChangeTimes(), (std::vector<int>{10, 40}));
    }
    EXPECT_LE(final.GetAllLinkTotals().performanceIndex, initial.GetAllLinkTotals().performanceIndex);

    // The optimiser moved the first run's timings, and the written-back timings are those of the
    // final set, each brought into the cycle.
    if (version == 1) {
      EXPECT_NE(Starts(1), (std::vector<int>{0, 30}));
    }
    for (int node : {1, 2}) {
      SCOPED_TRACE(node);
      const CTransytNodeResult* times = final.FindNodeResult(node);
      ASSERT_NE(times, nullptr);
      ASSERT_EQ(times->GetStageChangeCount(), 2);
      std::vector<int> expected;
      for (int i = 1; i <= 2; ++i) expected.push_back(((times->GetStageChangeTime(i) % 60) + 60) % 60);
      EXPECT_EQ(Starts(node), expected);
    }
  }
}
