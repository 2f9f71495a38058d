// The headless Run TRANSYT: refusal, deck building, the run, reading back and the write-back of
// the final timings, with a fake TRANSYT that leaves hand-written print and work files.
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

#include "../model/signal_fixture.h"
#include "platform/file_system.h"
#include "test_print_file_network.h"
#include "transyt/transyt_run_command.h"

using namespace kelvor;

namespace {

// Node 1 runs three stages, node 2 two, in a flow group of cycle 60. The fake TRANSYT 11 leaves
// transyt11.prt, whose final set gives node 1 the times 5, 30, 70000 and node 2 -5, 40.
class RunCommand : public SignalTest {
protected:
  CStageSequence* node2 = nullptr;

  void SetUp() override {
    SignalTest::SetUp();
    Runs({Stage(), Stage(), Stage()}, {20, 20, 20});
    Major(1, node);
    Major(2, node);
    CSignalNodeControl* second = Node(2)->GetSignalNodeControl();
    CStage* a = second->GetStages().InsertStage(1);
    CStage* b = second->GetStages().InsertStage(2);
    node2 = second->GetSequence(fg);
    node2->InsertStageRun(1, a, 30, false);
    node2->InsertStageRun(2, b, 30, false);
    net.SetCurrentFlowGroup(net.GetFlowGroups().FindFlowGroupById(fg));
    // The sketched signal data would not pass validation; the command trusts a list kept up to date.
    net.GetValidationErrors().GetErrors(fg)->m_upToDate = true;

    char pattern[] = "/tmp/kelvor-run-command-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    m_prefs.TranVersion = 1;
    m_prefs.TranV11Dir = m_dir + "program/";
    m_prefs.TranV11TempDir = m_dir + "temp/";
    m_prefs.TranV11ExeName = "transyt.exe";
    ASSERT_TRUE(MakeFolders(m_prefs.TranV11Dir));
    ASSERT_TRUE(WriteFileAtomically(m_prefs.TranV11Dir + "TRREF.TRS", "reference data\r\n"));
    FakeTransyt("cp '" + TransytFixture("transyt11.prt") + "' \"$base.PRT\"");

    m_request.buildDeck = [this](CKelvorNetwork&, int flowGroupId) {
      ++m_decksBuilt;
      EXPECT_EQ(flowGroupId, fg);
      CTransytDeckText deck;
      deck.lines = {"Ashby Road", "    1   60   60"};
      deck.cycleTime = 60;
      deck.numberOfSteps = 60;
      return deck;
    };
    m_request.documentName = "Ashby Road.kvr";
    m_request.interactive = false;
    m_request.preferences = &m_prefs;
  }
  void TearDown() override {
    RemoveTransytInstanceFolders();
    RemoveTree(m_dir);
  }

  // A TRANSYT that runs body with the data file's base name in $base, then leaves the work file.
  void FakeTransyt(const std::string& body) {
    const std::string exe = m_prefs.TranV11Dir + "transyt.exe";
    ASSERT_TRUE(WriteFileAtomically(exe, "#!/bin/sh\nbase=$(head -n 1 TRANSYT.INF | tr -d '\\r')\n" + body +
                                             "\ncp '" + TransytFixture("transyt.wrk") + "' \"$base.WRK\"\n"));
    chmod(exe.c_str(), 0755);
  }
  CTransytResult& Result() { return *net.GetTransytResults()->FindResult(fg); }
  std::vector<int> Starts2() {
    std::vector<int> v;
    for (int p = 1; p <= node2->GetCount(); ++p) v.push_back(node2->GetStageRun(p)->GetStartTime());
    return v;
  }

  std::string m_dir;
  CPreferences m_prefs;
  CTransytRunRequest m_request;
  int m_decksBuilt = 0;
};

}  // namespace

TEST_F(RunCommand, RunReadsBothSetsAndWritesTheFinalTimingsBack) {
  const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, m_request);
  ASSERT_EQ(outcome.code, CTransytRunner::Success) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(outcome.resultSetNumber, 2);

  const CTransytResult& result = Result();
  EXPECT_EQ(result.GetResultSetCount(), 2);
  EXPECT_EQ(result.GetRunStatus(), CTransytResult::ResultsPresent);
  EXPECT_TRUE(result.HasResults() && result.IsUpToDate());
  EXPECT_EQ(result.GetRunCycleTime(), 60);
  // Links of node 1 add to its sums: the readers look the links up in the network.
  EXPECT_GT(result.GetResultSet(1)->FindNodeResult(1)->performanceIndex, 0);

  // 70000 is 40 in a 60 s cycle (no 16-bit wrap), -5 is 55.
  EXPECT_EQ(Starts(), (std::vector<int>{5, 30, 40}));
  EXPECT_EQ(Starts2(), (std::vector<int>{55, 40}));
}

TEST_F(RunCommand, RefusalsRunNothing) {
  CTransytResult& result = Result();
  result.AddResultSet("Final Settings");

  // An error that stops TRANSYT.
  net.GetValidationErrors().GetErrors(fg)->AddError("Link 1 has no flow", SeverityCannotRunTransyt, 1, 1, 1);
  CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, m_request);
  EXPECT_EQ(outcome.code, CTransytRunOutcome::NetworkErrors);
  EXPECT_EQ(outcome.message,
            "TRANSYT cannot be run because there are errors in the network.\nThe Error View lists all current errors.");
  EXPECT_EQ(m_decksBuilt, 0);
  EXPECT_EQ(result.GetRunStatus(), CTransytResult::NotRunNetworkErrors);

  // Warnings do not stop it, but a deck that cannot be built does.
  net.GetValidationErrors().GetErrors(fg)->Clear();
  net.GetValidationErrors().GetErrors(fg)->AddError("Just a warning", SeverityWarning, 1, 1, 1);
  m_request.buildDeck = [](CKelvorNetwork&, int) -> CTransytDeckText {
    throw std::range_error("Node 1 has no stages");
  };
  outcome = RunTransytForCurrentFlowGroup(net, m_request);
  EXPECT_EQ(outcome.code, CTransytRunOutcome::DeckNotBuilt);
  EXPECT_EQ(outcome.message, "Node 1 has no stages");

  // A list out of date is brought up to date first: the sketched stages run no links.
  net.GetValidationErrors().GetErrors(fg)->m_upToDate = false;
  m_request.buildDeck = nullptr;
  EXPECT_EQ(RunTransytForCurrentFlowGroup(net, m_request).code, CTransytRunOutcome::NetworkErrors);
  EXPECT_GT(net.GetValidationErrors().GetErrors(fg)->CountBySeverity(SeverityCannotCreateTransytFile), 0);

  net.SetCurrentFlowGroup(nullptr);
  EXPECT_EQ(RunTransytForCurrentFlowGroup(net, m_request).code, CTransytRunOutcome::NoFlowGroup);
  EXPECT_EQ(result.GetResultSetCount(), 1);
  EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40}));
}

TEST_F(RunCommand, FailedRunKeepsThePreviousResultsAndTimings) {
  ASSERT_TRUE(RunTransytForCurrentFlowGroup(net, m_request).Succeeded());
  const std::string printText = Result().GetPrtText();

  struct Case {
    const char* name;
    std::string transyt;  // the fake TRANSYT's body
    int code;
  };
  const Case cases[] = {
      {"exits with failure", "exit 3", CTransytRunner::TransytFailed},
      {"leaves no print file", "true", CTransytRunner::OutputMissing},
      {"writes a partial print file",
       "head -n 30 '" + TransytFixture("transyt11.prt") + "' > \"$base.PRT\"", CTransytRunner::OutputIncomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTransyt(c.transyt);
    Runs({Seq().GetStageRun(1)->GetStage(), Seq().GetStageRun(2)->GetStage(), Seq().GetStageRun(3)->GetStage()},
         {20, 20, 20});
    const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, m_request);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.message, TransytRunMessage(c.code, outcome.code == CTransytRunner::TransytFailed ? 3 : 0));
    EXPECT_FALSE(outcome.message.empty());
    EXPECT_EQ(Result().GetRunStatus(), CTransytResult::RunFailed);
    EXPECT_EQ(Result().GetResultSetCount(), 2) << "the previous results stay";
    EXPECT_EQ(Result().GetPrtText(), printText);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40})) << "no timings are written back";
  }

  // TRREF.TRS missing from the program folder.
  RemoveFile(m_prefs.TranV11Dir + "TRREF.TRS");
  EXPECT_EQ(RunTransytForCurrentFlowGroup(net, m_request).code, CTransytRunner::TrrefNotCopied);
  EXPECT_EQ(Result().GetResultSetCount(), 2);
}

TEST_F(RunCommand, PrintFileWithoutResultSetsIsAFailedRun) {
  FakeTransyt("printf '1\\r\\n          TRANSYT 11   NO RESULTS\\r\\n END OF TRANSYT RUN\\r\\n' > \"$base.PRT\"");
  const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, m_request);
  EXPECT_EQ(outcome.code, CTransytRunOutcome::NoResultSets);
  EXPECT_EQ(outcome.message, "The TRANSYT ran successfully but does not appear to contain any results!");
  EXPECT_EQ(outcome.resultSetNumber, 0);
  EXPECT_EQ(Result().GetRunStatus(), CTransytResult::RunFailed);
  EXPECT_EQ(Starts(), (std::vector<int>{0, 20, 40}));
}

TEST_F(RunCommand, TimingsThatBreakTheMinimumsAreReportedAfterASuccessfulRun) {
  // Node 2's second run may not be shorter than 20 s; TRANSYT gives it 15.
  net.GetNodes()->FindNode(2)->GetSignalNodeControl()->GetStages().GetStage(2)->SetMinimum(20);
  const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, m_request);
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(outcome.message,
            "An error occurred updating the node timings from the TRANSYT run results:\n\n"
            "Node 2: TRANSYT has produced stage timings that violate the minimums.\n");
  EXPECT_EQ(Starts(), (std::vector<int>{5, 30, 40})) << "node 1 is still set";
  EXPECT_EQ(Starts2(), (std::vector<int>{0, 30}));
}
