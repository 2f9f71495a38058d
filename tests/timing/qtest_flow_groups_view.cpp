// The traffic flow groups window in the program: its window and columns, a click that makes a
// flow group current (one undo step, none on the current one), the commands with their enable
// rules, undo labels and the delete question, copies with and without flows, the Edit command
// through a scripted dialog, and Run TRANSYT for all flow groups with the stand-in TRANSYT and
// with scripted outcomes. Its picture, flow groups coloured pure red, green and blue, is kept in
// build/test-artefacts/flow_groups_view.png.
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <deque>

#include "../app/app_test_support.h"
#include "../app/menu_test_support.h"
#include "../app/standin_test_support.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "model/flow_groups.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/transyt_results.h"
#include "timing/flow_group_edit_dialog.h"
#include "timing/flow_groups_view.h"
#include "timing_test_support.h"
#include "viewcore/command_table.h"
#include "viewkit/widget_ancestors.h"

namespace {

using View = CFlowGroupsListView;

// Answers the Edit Flow Group dialog from a script; records what it was shown.
class CScriptedEditDialog : public CFlowGroupEditDialog {
public:
  std::optional<CFlowGroupEditValues> EditFlowGroup(QWidget*, const CFlowGroupEditValues& current) override {
    shownCount = current.count;
    shown = current;
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<CFlowGroupEditValues>> answers;
  int shownCount = 0;
  CFlowGroupEditValues shown;
};

// Run outcomes from a script: each run sets the next status (3 with results; kCancel: the user
// cancels that run, which leaves the status as the runner does, failed); flow groups named in
// cannotRun have errors that stop TRANSYT.
class CScriptedRunner : public CFlowGroupTransytRunner {
public:
  bool CanRunTransyt(CKelvorDoc&, int flowGroupId) override {
    return std::find(cannotRun.begin(), cannotRun.end(), flowGroupId) == cannotRun.end();
  }
  static constexpr int kCancel = -1;
  bool RunTransyt(CKelvorDoc& doc) override {
    CKelvorNetwork& network = doc.GetNetwork();
    ran.push_back(network.GetCurrentFlowGroupId());
    CTransytResult* result = network.GetTransytResults().GetOrAddResult(network.GetCurrentFlowGroupId());
    const int status = statuses.empty() ? CTransytResult::ResultsPresent : statuses.front();
    if (!statuses.empty()) statuses.pop_front();
    if (status == kCancel) {
      result->SetRunStatus(CTransytResult::RunFailed);
      return false;
    }
    result->SetRunStatus(status);
    if (status == CTransytResult::ResultsPresent) {
      result->SetHasResults(true);
      result->SetUpToDate(true);
      // One set with network totals, which grow with each run.
      result->RemoveAllResultSets();
      CTransytTotalsResult& totals = result->AddResultSet("Final Settings")->GetAllLinkTotals();
      totals.valid = true;
      totals.performanceIndex = 8215 + 1130 * static_cast<int>(ran.size());
      totals.timeSpent = 412 + 37 * static_cast<int>(ran.size());
      totals.meanJourneySpeed = 286 - 21 * static_cast<int>(ran.size());
    }
    return true;
  }
  std::deque<int> statuses;
  std::vector<int> cannotRun, ran;
};

struct CFlowGroupsApp : CTimingsApp {
  CKelvorNetwork& Network() const { return Doc()->GetNetwork(); }
  CFlowGroups& Groups() const { return Network().GetFlowGroups(); }
  // Flow groups up to the count, titled by their position, the first current.
  void MakeFlowGroups(int count) {
    while (Groups().GetCount() < count) Groups().InsertFlowGroup(Groups().GetCount() + 1, 0, true);
    for (int p = 1; p <= count; ++p) Groups().GetFlowGroup(p)->SetTitle("Flow group " + std::to_string(p));
    Network().SetCurrentFlowGroup(Groups().GetFlowGroup(1));
    Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);
  }
  View* OpenFlowGroups() {
    auto* view = dynamic_cast<View*>(Doc()->OpenView(View::kViewType, -1, true));
    if (view) {
      view->SetEditDialog(&dialog);
      view->SetTransytRunner(&runner);
      QApplication::processEvents();
    }
    return view;
  }
  int CurrentPosition() const {
    const CFlowGroup* g = Groups().FindFlowGroupById(Network().GetCurrentFlowGroupId());
    return g ? g->GetPosition() : 0;
  }
  int Steps() const { return Doc()->CountUndoSteps(); }
  CScriptedEditDialog dialog;
  CScriptedRunner runner;
};

CFlowGroupsChildFrame* FrameOf(QWidget* view) {
  return FindAncestor<CFlowGroupsChildFrame>(view);
}

QPoint CellPoint(View* view, int row, int column) { return view->visualRect(view->model()->index(row, column)).center(); }

QString Cell(View* view, int row, int column) { return view->model()->index(row, column).data().toString(); }

bool Enabled(View* view, int id) {
  CCommandUpdate update(id);
  return view->OnUpdateCommand(id, update) && update.IsEnabled();
}

void Run(View* view, int id) {
  QVERIFY(Enabled(view, id));
  view->OnCommand(id);
}

int LinkFlow(CKelvorNetwork& network, int linkNumber, int flowGroupId) {
  const CLinkFlowGroup* data = network.GetLinks()->FindLink(linkNumber)->GetFlowGroup(flowGroupId);
  return data ? data->m_totalFlow : -1;
}

}  // namespace

class TestFlowGroupsView : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void windowAndColumns() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(2);
    View* view = a.OpenFlowGroups();
    QVERIFY(view);
    CFlowGroupsChildFrame* frame = FrameOf(view);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Traffic Flow Groups"));
    QCOMPARE(frame->SmallestTrackingSize(), QSize(300, 100));
    // 900 wide at first, as far as the screen and the main window's area allow (the offscreen
    // screen is 800 wide).
    QCOMPARE(frame->size(), QSize(std::min({900, frame->maximumWidth(), frame->mdiArea()->viewport()->width()}), 250));
    const QStringList headings{"",           "Num",      "Title",      "Description", "TRANSYT Results",
                               "Cycle Time", "Total PI", "Total Time", "Mean Speed"};
    QCOMPARE(view->model()->columnCount(), 9);
    for (int c = 0; c < 9; ++c) QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(Cell(view, 1, 1), QStringLiteral("2"));
    QCOMPARE(Cell(view, 1, 2), QStringLiteral("Flow group 2"));
    QCOMPARE(Cell(view, 0, 4), QStringLiteral("Not Available: TRANSYT has not been run"));
    QCOMPARE(Cell(view, 0, 5), QStringLiteral("60s"));
    QCOMPARE(Cell(view, 0, 6), QString());
    // Results, out of date, with a failed last run; then available with totals of the set chosen.
    CTransytResult* result = a.Network().GetTransytResults().GetOrAddResult(a.Groups().GetFlowGroup(1)->GetId());
    CTransytResultSet* set = result->AddResultSet("Final Settings");
    set->GetAllLinkTotals().valid = true;
    set->GetAllLinkTotals().performanceIndex = 1234;
    set->GetAllLinkTotals().timeSpent = 56;
    set->GetAllLinkTotals().meanJourneySpeed = 207;
    result->SetHasResults(true);
    result->SetRunStatus(CTransytResult::RunFailed);
    a.Doc()->GetDocData().SetSelectedResultSet(1);
    QCOMPARE(Cell(view, 0, 4), QStringLiteral("Out of date: TRANSYT failed to run"));
    result->SetUpToDate(true);
    result->SetRunStatus(CTransytResult::ResultsPresent);
    QCOMPARE(Cell(view, 0, 4), QStringLiteral("Available"));
    QCOMPARE(Cell(view, 0, 6), QStringLiteral("123.4"));
    QCOMPARE(Cell(view, 0, 7), QStringLiteral("5.6"));
    QCOMPARE(Cell(view, 0, 8), QStringLiteral("20.7"));
    result->SetRunStatus(CTransytResult::NotRunNetworkErrors);
    QCOMPARE(Cell(view, 0, 4), QStringLiteral("Available: Couldn't run due to errors in network"));
    a.Doc()->GetDocData().SetSelectedResultSet(2);
    QCOMPARE(Cell(view, 0, 6), QString());
  }

  void aClickMakesAFlowGroupCurrentInOneStep() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(3);
    View* view = a.OpenFlowGroups();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);
    const int steps = a.Steps();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(view, 1, 3));
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Select Flow Group"));
    QCOMPARE(recorder.hints, std::vector<unsigned>{33u});
    // The current one again: no step, no change.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(view, 1, 2));
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(recorder.hints.size(), std::size_t(1));
    // Below the rows: nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, view->viewport()->height() - 3));
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Steps(), steps + 1);
    // Undo brings the first back; the list follows the new network.
    a.Doc()->OnEditUndo();
    QCOMPARE(a.CurrentPosition(), 1);
    QCOMPARE(view->model()->rowCount(), 3);
    a.Doc()->RemoveView(&recorder);
  }

  void deleteAsksAndKeepsACurrentFlowGroup() {
    CFlowGroupsApp a;
    View* view = a.OpenFlowGroups();
    QCOMPARE(a.Groups().GetCount(), 1);
    QVERIFY(!Enabled(view, kelvor::cmd::DeleteFlowGroup));

    a.MakeFlowGroups(4);
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(3));
    const int deleted = a.Groups().GetFlowGroup(3)->GetId();
    // No: nothing happens.
    a.Prompts().yesNo = {false};
    const int steps = a.Steps();
    Run(view, kelvor::cmd::DeleteFlowGroup);
    QCOMPARE(a.Prompts().questions.back(), std::string(View::kDeleteQuestion));
    QCOMPARE(a.Prompts().questionIcons.back(), CUserPrompts::Icon::Warning);
    QCOMPARE(a.Groups().GetCount(), 4);
    QCOMPARE(a.Steps(), steps);
    // Yes: position 3 goes, position 2 becomes current.
    a.Prompts().yesNo = {true};
    Run(view, kelvor::cmd::DeleteFlowGroup);
    QCOMPARE(a.Groups().GetCount(), 3);
    QVERIFY(!a.Groups().FindFlowGroupById(deleted));
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Delete Flow Group"));
    QCOMPARE(view->model()->rowCount(), 3);
    // Of two, the first: the other, now first, becomes current.
    a.Prompts().yesNo = {true};
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(1));
    Run(view, kelvor::cmd::DeleteFlowGroup);
    a.Prompts().yesNo = {true};
    Run(view, kelvor::cmd::DeleteFlowGroup);
    QCOMPARE(a.Groups().GetCount(), 1);
    QCOMPARE(a.CurrentPosition(), 1);
    QCOMPARE(a.Groups().GetFlowGroup(1)->GetTitle(), std::string("Flow group 4"));
    QVERIFY(!Enabled(view, kelvor::cmd::DeleteFlowGroup));
  }

  void addInsertAndCopy() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(2);
    View* view = a.OpenFlowGroups();
    CKelvorNetwork& net = a.Network();
    const int first = a.Groups().GetFlowGroup(1)->GetId();
    net.GetLinks()->FindLink(11)->GetFlowGroups().GetOrCreate(first)->m_totalFlow = 777;

    struct Case {
      int command;
      int newPosition;
      const char* label;
    } cases[] = {
        {kelvor::cmd::AddFlowGroup, 3, "Add Flow Group"},
        {kelvor::cmd::InsertFlowGroupAfter, 2, "Insert Flow Group"},
        {kelvor::cmd::InsertFlowGroupBefore, 1, "Insert Flow Group"},
    };
    for (const Case& c : cases) {
      net.SetCurrentFlowGroup(net.GetFlowGroups().FindFlowGroupById(first));
      const int count = a.Groups().GetCount();
      const int steps = a.Steps();
      Run(view, c.command);
      QCOMPARE(a.Groups().GetCount(), count + 1);
      QCOMPARE(a.CurrentPosition(), c.newPosition);
      QCOMPARE(a.Groups().GetFlowGroup(c.newPosition)->GetTitle(), std::string("<Unnamed>"));
      QCOMPARE(a.Steps(), steps + 1);
      QCOMPARE(a.Doc()->GetUndoDescription(), std::string(c.label));
      QCOMPARE(view->model()->rowCount(), count + 1);
    }
    // Copies of the first flow group go at the end, with or without its flows.
    net.SetCurrentFlowGroup(net.GetFlowGroups().FindFlowGroupById(first));
    Run(view, kelvor::cmd::CopyFlowGroupWithFlows);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Copy Flow Group (Signal Timings and Flows)"));
    const CFlowGroup* withFlows = a.Groups().GetFlowGroup(a.Groups().GetCount());
    QCOMPARE(a.CurrentPosition(), a.Groups().GetCount());
    QCOMPARE(withFlows->GetTitle(), std::string("Copy of Flow group 1"));
    QCOMPARE(LinkFlow(net, 11, withFlows->GetId()), 777);
    net.SetCurrentFlowGroup(net.GetFlowGroups().FindFlowGroupById(first));
    Run(view, kelvor::cmd::CopyFlowGroupTimingsOnly);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Copy Flow Group (Signal Timings Only)"));
    const CFlowGroup* timingsOnly = a.Groups().GetFlowGroup(a.Groups().GetCount());
    QVERIFY(LinkFlow(net, 11, timingsOnly->GetId()) != 777);

    // With 99 flow groups nothing more can be added; the current one stays.
    a.MakeFlowGroups(kMaxFlowGroups);
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(50));
    for (int id : {kelvor::cmd::AddFlowGroup, kelvor::cmd::InsertFlowGroupAfter, kelvor::cmd::InsertFlowGroupBefore,
                   kelvor::cmd::CopyFlowGroupWithFlows, kelvor::cmd::CopyFlowGroupTimingsOnly})
      QVERIFY(!Enabled(view, id));
    QVERIFY(Enabled(view, kelvor::cmd::EditFlowGroup));
    QVERIFY(Enabled(view, kelvor::cmd::DeleteFlowGroup));
    const int steps = a.Steps();
    view->OnAddFlowGroup();
    view->OnCopyFlowGroup(true);
    QCOMPARE(a.Groups().GetCount(), kMaxFlowGroups);
    QCOMPARE(a.Steps(), steps);
    QCOMPARE(a.CurrentPosition(), 50);
    QVERIFY(a.Prompts().messages.empty());
  }

  void editThroughTheDialog() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(3);
    View* view = a.OpenFlowGroups();
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(1));
    const int id = a.Groups().GetFlowGroup(1)->GetId();
    // Cancel: nothing.
    int steps = a.Steps();
    Run(view, kelvor::cmd::EditFlowGroup);
    QCOMPARE(a.dialog.shownCount, 3);
    QCOMPARE(a.dialog.shown.number, 1);
    QCOMPARE(a.dialog.shown.title, std::string("Flow group 1"));
    QCOMPARE(a.Steps(), steps);
    // OK with the same values: no step.
    a.dialog.answers.push_back(a.dialog.shown);
    Run(view, kelvor::cmd::EditFlowGroup);
    QCOMPARE(a.Steps(), steps);
    // A double click edits the flow group clicked: moved to 3, renamed, recoloured.
    a.dialog.answers.push_back(CFlowGroupEditValues{3, 1, "Saturday", "Shopping traffic", 0x00FF00});
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(view, 1, 2));
    QCOMPARE(a.dialog.shown.number, 2);
    QCOMPARE(a.Groups().GetFlowGroup(1)->GetTitle(), std::string("Saturday"));
    QCOMPARE(a.Groups().GetFlowGroup(1)->GetDescription(), std::string("Shopping traffic"));
    QCOMPARE(a.Groups().GetFlowGroup(1)->GetColour(), COLORREF(0x00FF00));
    QCOMPARE(a.Groups().GetFlowGroup(2)->GetId(), id);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Flow Group"));
    QCOMPARE(a.Steps(), steps + 2);  // the click's selection and the edit
    QCOMPARE(Cell(view, 0, 2), QStringLiteral("Saturday"));
  }

  void contextMenuHoldsTheCommandsInItsOrder() {
    CFlowGroupsApp a;
    View* view = a.OpenFlowGroups();
    QMenu menu;
    view->BuildPopupMenu(menu, CPoint{0, 0});
    QStringList texts;
    for (QAction* action : menu.actions()) texts << action->text().remove(QLatin1Char('&'));
    QCOMPARE(texts, QStringList({"Copy Flow Group (Signal Timings and Flows)", "Copy Flow Group (Signal Timings Only)",
                                 "Edit Flow Group", "Add new Flow Group", "Insert new Flow Group after",
                                 "Insert new Flow Group before", "Delete Flow Group"}));
    QVERIFY(!menu.actions().last()->isEnabled());  // one flow group: no delete
    menu.actions()[3]->trigger();                  // add
    QCOMPARE(a.Groups().GetCount(), 2);
  }

  // Network > Traffic Flow Groups works from every window: without the flow groups window a command
  // opens it and is carried out there, with the window's own rules deciding what is offered.
  void theNetworkMenuWorksFromEveryWindow() {
    CFlowGroupsApp a;
    QMainWindow& main = *a.app->MainFrame();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(!a.Doc()->FindView(View::kViewType, -1));
    const QStringList menu{"Network", "Traffic Flow Groups"};
    QAction* edit = menu_test::ShowItem(main, menu + QStringList{"Edit Flow Group..."});
    QVERIFY(edit && edit->isEnabled());
    menu_test::CloseMenus();
    // One flow group: nothing to delete.
    QVERIFY(!menu_test::IsOffered(main, menu + QStringList{"Delete Flow Group"}));
    QVERIFY(menu_test::Choose(main, menu + QStringList{"Add new Flow Group"}));
    QCOMPARE(a.Groups().GetCount(), 2);
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Add Flow Group"));
    auto* view = dynamic_cast<View*>(a.Doc()->FindView(View::kViewType, -1));
    QVERIFY(view);
    QCOMPARE(main.findChild<QMdiArea*>()->currentSubWindow(), FrameOf(view));

    // With another window active the open window takes the command and comes forward.
    a.Doc()->OpenView(ViewTypeNetworkLayout, -1, true);
    QApplication::processEvents();
    QVERIFY(main.findChild<QMdiArea*>()->currentSubWindow() != FrameOf(view));
    a.Prompts().yesNo = {true};
    QVERIFY(menu_test::Choose(main, menu + QStringList{"Delete Flow Group"}));
    QCOMPARE(a.Groups().GetCount(), 1);
    QCOMPARE(main.findChild<QMdiArea*>()->currentSubWindow(), FrameOf(view));
  }

  void runAllWithScriptedOutcomes() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(3);
    View* view = a.OpenFlowGroups();
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(3));
    const auto id = [&a](int p) { return a.Groups().GetFlowGroup(p)->GetId(); };
    // The second fails: the third is omitted.
    a.runner.statuses = {CTransytResult::ResultsPresent, CTransytResult::RunFailed};
    int steps = a.Steps();
    FrameOf(view)->GetDialogBar()->RunAllButton()->click();
    QCOMPARE(a.runner.ran, std::vector<int>({id(1), id(2)}));
    QCOMPARE(a.Prompts().messages.back(),
             std::string("\nTRANSYT has been run successfully for 1 Flow Group.\n\nTRANSYT has been failed to run for 1 "
                         "Flow Group. and the remaining 1 Flow Group has been omitted\n"));
    QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::Warning);
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Run TRANSYT For All Flow Groups"));
    QCOMPARE(a.CurrentPosition(), 3);  // the flow group current before
    QCOMPARE(Cell(view, 1, 4), QStringLiteral("Not Available: TRANSYT failed to run"));

    // A flow group with errors that stop TRANSYT and no result yet is given one, marked.
    a.Network().GetTransytResults().RemoveResult(id(2));
    a.runner.ran.clear();
    a.runner.cannotRun = {id(2)};
    a.runner.statuses = {};
    view->OnRunTransytForAllFlowGroups();
    QCOMPARE(a.runner.ran, std::vector<int>({id(1), id(3)}));
    const CTransytResult* marked = a.Network().GetTransytResults().FindResult(id(2));
    QVERIFY(marked);
    QCOMPARE(marked->GetRunStatus(), int(CTransytResult::NotRunNetworkErrors));
    QCOMPARE(a.Prompts().messages.back(),
             std::string("\nTRANSYT has been run successfully for 2 Flow Groups.\n\nTRANSYT has not been run due to "
                         "errors in the network for 1 Flow Group.\n"));
    QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::Warning);

    // Three successes: the information icon.
    a.runner.cannotRun.clear();
    view->OnRunTransytForAllFlowGroups();
    QCOMPARE(a.Prompts().messages.back(), std::string("\nTRANSYT has been run successfully for 3 Flow Groups.\n"));
    QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::Information);
  }

  // A run the user cancels changes nothing and ends the runs there, without a summary: cancelled
  // at the first flow group, no undo step and no mark of a change; after a run that changed the
  // network, the step of the runs that went before.
  void runAllCancelledChangesNothing() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(3);
    View* view = a.OpenFlowGroups();
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(2));
    const auto id = [&a](int p) { return a.Groups().GetFlowGroup(p)->GetId(); };
    a.Network().GetTransytResults().GetOrAddResult(id(1))->SetRunStatus(CTransytResult::ResultsPresent);
    a.Doc()->SetModifiedFlag(false);
    const std::size_t messages = a.Prompts().messages.size();
    const int steps = a.Steps();

    a.runner.statuses = {CScriptedRunner::kCancel};
    FrameOf(view)->GetDialogBar()->RunAllButton()->click();
    QCOMPARE(a.runner.ran, std::vector<int>({id(1)}));
    QCOMPARE(a.Network().GetTransytResults().FindResult(id(1))->GetRunStatus(), int(CTransytResult::ResultsPresent));
    QCOMPARE(a.Steps(), steps);
    QVERIFY(!a.Doc()->HasPendingCheckpoint());
    QVERIFY(!a.Doc()->IsModified());
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Prompts().messages.size(), messages);

    a.runner.ran.clear();
    a.runner.statuses = {CTransytResult::ResultsPresent, CScriptedRunner::kCancel};
    FrameOf(view)->GetDialogBar()->RunAllButton()->click();
    QCOMPARE(a.runner.ran, std::vector<int>({id(1), id(2)}));
    QCOMPARE(a.Network().GetTransytResults().FindResult(id(2))->GetRunStatus(), int(CTransytResult::NeverRun));
    QCOMPARE(a.Steps(), steps + 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Run TRANSYT For All Flow Groups"));
    QCOMPARE(a.CurrentPosition(), 2);
    QCOMPARE(a.Prompts().messages.size(), messages);
  }

  void runAllWithTheStandInForTwoFlowGroups() {
    CFlowGroupsApp a;
    QTemporaryDir temp;
    UseStandInTransyt(temp);
    CKelvorDoc* doc = ImportRunnableGoldenDeck(*a.app);
    QVERIFY(doc);
    auto* view = dynamic_cast<View*>(doc->OpenView(View::kViewType, -1, true));
    QVERIFY(view);
    Run(view, kelvor::cmd::CopyFlowGroupWithFlows);
    CFlowGroups& groups = doc->GetNetwork().GetFlowGroups();
    QCOMPARE(groups.GetCount(), 2);
    doc->GetNetwork().SetCurrentFlowGroup(groups.GetFlowGroup(1));
    a.Prompts().messages.clear();
    view->OnRunTransytForAllFlowGroups();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"\nTRANSYT has been run successfully for 2 Flow Groups.\n"});
    QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::Information);
    for (int p = 1; p <= 2; ++p) {
      const CTransytResult* result = doc->GetNetwork().GetTransytResults().FindResult(groups.GetFlowGroup(p)->GetId());
      QVERIFY(result && result->HasResults());
      QCOMPARE(result->GetRunStatus(), int(CTransytResult::ResultsPresent));
      QCOMPARE(Cell(view, p - 1, 4), QStringLiteral("Available"));
      QVERIFY(!Cell(view, p - 1, 6).isEmpty());
    }
    QCOMPARE(doc->GetNetwork().GetCurrentFlowGroupId(), groups.GetFlowGroup(1)->GetId());
  }

  void picture() {
    CFlowGroupsApp a;
    a.MakeFlowGroups(3);
    const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue
    const char* titles[] = {"Morning peak", "Evening peak", "Saturday"};
    const char* descriptions[] = {"07:45-08:45 weekday counts", "16:30-17:30 weekday counts", "Shopping traffic"};
    for (int p = 1; p <= 3; ++p) {
      CFlowGroup* g = a.Groups().GetFlowGroup(p);
      g->SetColour(colours[p - 1]);
      g->SetTitle(titles[p - 1]);
      g->SetDescription(descriptions[p - 1]);
    }
    a.Network().SetCurrentFlowGroup(a.Groups().GetFlowGroup(2));
    a.runner.statuses = {CTransytResult::ResultsPresent, CTransytResult::ResultsPresent, CTransytResult::RunFailed};
    View* view = a.OpenFlowGroups();
    a.Doc()->GetDocData().SetSelectedResultSet(1);
    view->OnRunTransytForAllFlowGroups();
    QMdiSubWindow* frame = FrameOf(view);
    // Wide enough for every column (beyond the offscreen screen's width).
    frame->setMaximumSize(2000, 2000);
    frame->resize(view->horizontalHeader()->length() + 12, 210);
    QApplication::processEvents();
    const QImage image = frame->grab().toImage();
    QVERIFY(image.save(ArtefactFolder() + "/flow_groups_view.png"));
    const auto pixel = [&](int row, int column) {
      const QPoint at = view->viewport()->mapTo(frame, CellPoint(view, row, column));
      return image.pixelColor(at * image.devicePixelRatio());
    };
    // The colour column shows each colour, the current one's too.
    QCOMPARE(pixel(0, 0), QColor(255, 0, 0));
    QCOMPARE(pixel(1, 0), QColor(0, 255, 0));
    QCOMPARE(pixel(2, 0), QColor(0, 0, 255));
    // Only the current flow group's number and title are highlighted.
    const QColor highlight = view->palette().color(QPalette::Highlight);
    const QColor base = view->palette().color(QPalette::Base);
    const auto background = [&](int row, int column) {
      const QRect cell = view->visualRect(view->model()->index(row, column));
      const QPoint corner = view->viewport()->mapTo(frame, cell.topLeft() + QPoint(3, 3));
      return image.pixelColor(corner * image.devicePixelRatio());
    };
    QCOMPARE(background(1, 1), highlight);
    QCOMPARE(background(1, 2), highlight);
    QCOMPARE(background(1, 3), base);
    QCOMPARE(background(0, 2), base);
  }
};

QTEST_MAIN(TestFlowGroupsView)
#include "qtest_flow_groups_view.moc"
