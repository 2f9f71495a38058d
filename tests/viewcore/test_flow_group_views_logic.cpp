// Where an error of the error view leads, and the run-all report of the flow groups view.
#include <gtest/gtest.h>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/nodes.h"
#include "viewcore/go_to_error.h"
#include "viewcore/run_all_summary.h"
#include "viewcore/sample_signal_node.h"

namespace {

using ESelect = CGoToErrorAction::ESelect;

// Node 7 with links 11 to 13, and a connector from 11 into 12.
struct CErrorNetwork {
  CKelvorNetwork network{true};
  // The key AddConnector gave the connector from 11 to 12, kept so that tests can name it as an
  // error's item; 0 is only a placeholder until the constructor body has run.
  LinkConnectorKey connector = 0;
  CErrorNetwork() {
    CSampleSignalNodeShape def;
    def.nodeNumber = 7;
    def.linkCount = 3;
    def.stageCount = 2;
    // The node has to be built before the lines below, since it puts links 11 and 12 into the
    // network, where FindLink looks them up.
    BuildSampleSignalNode(network, def);
    CKelvorLinks* links = network.GetLinks();
    connector = network.GetLinkConnectors()->AddConnector(links->FindLink(11), links->FindLink(12))->GetKey();
  }
};

// One error and the action expected for it: category, pageCode and item go in, the rest is
// compared. A view or command of 0 means that none is asked for, and a key of -1 that the view is
// not tied to a node.
struct CGoToRow {
  int category, pageCode;
  ValidationItem item;
  ESelect select;
  int view, key, pageCommand, frameCommand;
};

}  // namespace

// The key is a node's number even for a link error: category 3, code 21 on link 12 expects view 3
// with key 7, the node that link belongs to.
TEST(GoToErrorTable, EveryRowOfTheTable) {
  CErrorNetwork n;
  const CGoToRow rows[] = {
      {1, 1, 0, ESelect::None, 12, -1, 32910, 0},    {1, 2, 0, ESelect::None, 12, -1, 32912, 0},
      {1, 3, 0, ESelect::None, 12, -1, 32911, 0},    {1, 4, 0, ESelect::None, 12, -1, 32915, 0},
      {1, 5, 0, ESelect::None, 12, -1, 32914, 0},    {1, 6, 0, ESelect::None, 12, -1, 32913, 0},
      {2, 7, 7, ESelect::Node, 1, -1, 32909, 0},     {2, 8, 7, ESelect::Node, 1, -1, 32994, 0},
      {2, 9, 7, ESelect::Node, 2, 7, 0, 0},          {2, 10, 7, ESelect::Node, 3, 7, 0, 0},
      {2, 11, 7, ESelect::Node, 4, 7, 0, 0},         {2, 12, 7, ESelect::Node, 11, 7, 0, 0},
      {2, 13, 7, ESelect::Node, 23, 7, 0, 0},        {3, 14, 12, ESelect::Link, 1, -1, 32897, 0},
      {3, 15, 12, ESelect::Link, 1, -1, 32904, 0},   {3, 16, 12, ESelect::Link, 1, -1, 32898, 0},
      {3, 17, 12, ESelect::Link, 1, -1, 32902, 0},   {3, 18, 12, ESelect::Link, 1, -1, 32900, 0},
      {3, 19, 12, ESelect::Link, 1, -1, 32931, 0},   {3, 20, 12, ESelect::Link, 1, -1, 32895, 0},
      {3, 21, 12, ESelect::Link, 3, 7, 0, 0},        {5, 23, 0, ESelect::None, 0, -1, 0, 32844},
      // Any other code of a node or link only selects; of the network or the options, nothing.
      {2, 14, 7, ESelect::Node, 0, -1, 0, 0},        {3, 1, 11, ESelect::Link, 0, -1, 0, 0},
      {1, 7, 0, ESelect::None, 0, -1, 0, 0},         {6, 1, 7, ESelect::None, 0, -1, 0, 0},
  };
  for (const CGoToRow& row : rows) {
    // All rows fail at the same lines below, so the trace is what tells which row it was.
    SCOPED_TRACE(testing::Message() << "category " << row.category << " code " << row.pageCode);
    const CGoToErrorAction a = GoToErrorAction(row.category, row.pageCode, row.item, n.network);
    EXPECT_EQ(a.select, row.select);
    // The item is compared only where something is selected. The row {6, 1, 7} passes item 7 but
    // selects nothing, so its selectItem is left open.
    if (row.select != ESelect::None) {
      EXPECT_EQ(a.selectItem, row.item);
    }
    EXPECT_FALSE(a.selectAfterOpening);
    EXPECT_EQ(a.openViewType, row.view);
    EXPECT_EQ(a.viewKey, row.key);
    EXPECT_EQ(a.pageCommand, row.pageCommand);
    EXPECT_EQ(a.frameCommand, row.frameCommand);
  }
}

TEST(GoToErrorTable, AMissingObjectSkipsOnlyTheSelection) {
  CErrorNetwork n;
  // Node 99 is gone: its timing view still opens, locked to 99; its page still shows.
  CGoToErrorAction a = GoToErrorAction(CategoryNode, 9, 99, n.network);
  EXPECT_EQ(a.select, ESelect::None);
  EXPECT_EQ(a.openViewType, 2);
  EXPECT_EQ(a.viewKey, 99);
  a = GoToErrorAction(CategoryNode, 7, 99, n.network);
  EXPECT_EQ(a.select, ESelect::None);
  EXPECT_EQ(a.pageCommand, 32909);
  // Link 77 is gone: its page still shows; its node's stage sequence follows the selection.
  a = GoToErrorAction(CategoryLink, 16, 77, n.network);
  EXPECT_EQ(a.select, ESelect::None);
  EXPECT_EQ(a.openViewType, 1);
  EXPECT_EQ(a.pageCommand, 32898);
  a = GoToErrorAction(CategoryLink, 21, 77, n.network);
  EXPECT_EQ(a.select, ESelect::None);
  EXPECT_EQ(a.openViewType, 3);
  // A node error carries its key in the item itself, as 99 above, but a link error gets it through
  // the link. Without link 77 there is no node to name, so the key stays -1.
  EXPECT_EQ(a.viewKey, -1);
  // An unspecific node error (item 0) opens without selecting.
  a = GoToErrorAction(CategoryNode, 10, 0, n.network);
  EXPECT_EQ(a.select, ESelect::None);
  EXPECT_EQ(a.openViewType, 3);
}

TEST(GoToErrorTable, ALinkInflowOpensTheLayoutThenSelectsItsConnector) {
  CErrorNetwork n;
  CGoToErrorAction a = GoToErrorAction(CategoryLinkInflow, 0, n.connector, n.network);
  EXPECT_EQ(a.openViewType, 1);
  EXPECT_EQ(a.select, ESelect::LinkConnector);
  EXPECT_EQ(a.selectItem, n.connector);
  // The flag reverses the order of the table's rows, which all expect it to be false: here the
  // view is opened first and the selection made in it afterwards.
  EXPECT_TRUE(a.selectAfterOpening);
  EXPECT_EQ(a.pageCommand, 0);
  // A connector that is gone: the layout opens all the same.
  a = GoToErrorAction(CategoryLinkInflow, 0, n.connector + 1, n.network);
  // The key one past the fixture's connector stands for a missing one, which holds as long as the
  // fixture adds no connector after its own.
  EXPECT_EQ(a.openViewType, 1);
  EXPECT_EQ(a.select, ESelect::None);
}

TEST(GoToErrorTable, ProgramOptionsOnlyWithItsOwnCode) {
  CErrorNetwork n;
  EXPECT_EQ(GoToErrorAction(CategoryProgramOptions, 23, 0, n.network).frameCommand, 32844);
  // 22 and 24 enclose the one valid code, while 1 and 9 have a meaning in other categories and
  // must not be picked up from there.
  for (int code : {0, 1, 9, 22, 24}) EXPECT_TRUE(GoToErrorAction(CategoryProgramOptions, code, 0, n.network).DoesNothing());
}

// Status 3 counts as succeeded, 2 as failed and 1 as not run; 0 is counted nowhere unless it
// follows a failure. So {3, 2, 3} gives one success, one failure and one omission, while {0, 0}
// leaves all four counts at zero and they need not add up to the number of statuses.
TEST(RunAllSummary, CountsInPositionOrderWithOmissionsAfterAFailure) {
  struct Case {
    std::vector<int> statuses;
    int succeeded, notRun, failed, omitted;
  } cases[] = {
      {{3, 2, 3}, 1, 0, 1, 1},
      {{3, 3, 3}, 3, 0, 0, 0},
      {{1, 3, 1}, 1, 2, 0, 0},
      {{2, 1, 3, 0}, 0, 0, 1, 3},  // everything after the failure is omitted, whatever its state
      {{0, 0}, 0, 0, 0, 0},
      {{}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CRunAllCounts counts = CountRunAllStatuses(c.statuses);
    EXPECT_EQ(counts.succeeded, c.succeeded);
    EXPECT_EQ(counts.notRun, c.notRun);
    EXPECT_EQ(counts.failed, c.failed);
    EXPECT_EQ(counts.omitted, c.omitted);
  }
}

TEST(RunAllSummary, ReportTextsAndIcons) {
  struct Case {
    // Filled by position in the order succeeded, notRun, failed, omitted, so {0, 2, 0, 0} means
    // two groups not run. Reordering the members of CRunAllCounts would silently change these
    // cases.
    CRunAllCounts counts;
    const char* text;
    // Expected as soon as a group failed or was not run, even beside successes, as in {1, 1, 0,
    // 0}. With all counts zero the closing sentence appears without a warning.
    bool warning;
  } cases[] = {
      {{1, 0, 1, 1},
       "\nTRANSYT has been run successfully for 1 Flow Group.\n"
       "\nTRANSYT has been failed to run for 1 Flow Group. and the remaining 1 Flow Group has been omitted\n",
       true},
      {{3, 0, 0, 0}, "\nTRANSYT has been run successfully for 3 Flow Groups.\n", false},
      {{0, 2, 0, 0}, "\nTRANSYT has not been run due to errors in the network for 2 Flow Groups.\n", true},
      {{1, 1, 0, 0},
       "\nTRANSYT has been run successfully for 1 Flow Group.\n"
       "\nTRANSYT has not been run due to errors in the network for 1 Flow Group.\n",
       true},
      {{0, 0, 1, 0}, "\nTRANSYT has been failed to run for 1 Flow Group.\n", true},
      {{0, 0, 2, 3},
       "\nTRANSYT has been failed to run for 2 Flow Groups. and the remaining 3 Flow Groups have been omitted\n", true},
      {{0, 0, 0, 0}, "Completed running TRANSYT for all Flow Groups.", false},
  };
  for (const Case& c : cases) {
    const CRunAllReport report = RunAllSummary(c.counts);
    // The whole text is compared, including line breaks and the change from "Group has" to "Groups
    // have" at two, so a change of wording in the report has to be made here too.
    EXPECT_EQ(report.text, c.text);
    EXPECT_EQ(report.warning, c.warning) << c.text;
  }
}
