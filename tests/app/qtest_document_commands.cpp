// The document's commands from the menus, on the program with fake prompts, test views and the
// stand-in TRANSYT: each "Show ..." command opens or activates the view of its type and key, and
// a type without a view is not offered; the page commands reach only an open pane; Run TRANSYT on
// the golden small network takes one undo step and selects the last result set, is refused
// before any step when the network has errors, and keeps the old results when it fails; Select
// Result Set writes the chosen set's timings and Undo takes them back; Export preselects the
// file type of the TRANSYT version.
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <fstream>
#include <memory>
#include <vector>

#include "app/main_frame.h"
#include "app/view_types.h"
#include "app_test_support.h"
#include "run_timings_test_support.h"
#include "standin_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "document/transyt_result_select_dlg.h"
#include "model/link_connectors.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/transyt_results.h"
#include "model/validation_errors.h"
#include "transyt/transyt_runner.h"

namespace {

namespace cmd = kelvor::cmd;

const char* const kRefusal =
    "TRANSYT cannot be run because there are errors in the network.\nThe Error View lists all current errors.";
const char* const kTempFolderMessage =
    "An Error was encountered creating the TRANSYT temporary files folder.\nCheck that your TRANSYT settings are "
    "correct (see File->Program Options...).\nThis error may be caused by one or more of the following:\n1. The "
    "temporary files folder does not exist and can't be created.\n2. The temporary files folder exists but you "
    "don't have permission to access it.\n";

class TestView : public QWidget, public CGenericResizeableView {
public:
  explicit TestView(int type) : type_(type) { resize(200, 150); }
  int GetViewType() const override { return type_; }

private:
  int type_;
};

// A properties pane: records the pages it is asked to show.
class TestPane : public TestView, public CPropertiesPagePane {
public:
  using TestView::TestView;
  void ShowPropertiesPage(EPropertiesPage page) override { pages.push_back(page); }
  std::vector<EPropertiesPage> pages;
};

bool IsPaneType(int type) {
  return type == ViewTypeNodeProperties || type == ViewTypeLinkProperties || type == ViewTypeNetworkParameters;
}

// Every window type but the report builder, which is not made yet, has a test view; the undo
// history is the program's own.
constexpr int kUnregistered[] = {ViewTypeReportBuilder};

bool IsUnregistered(int type) {
  for (int t : kUnregistered)
    if (t == type) return true;
  return false;
}

std::vector<int> TestViewTypes() {
  std::vector<int> types;
  for (int type = ViewTypeNetworkLayout; type < ViewTypeUndoHistory; ++type)
    if (!IsUnregistered(type)) types.push_back(type);
  return types;
}

struct CommandsApp {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::vector<std::unique_ptr<CViewTemplate>> templates;
  std::unique_ptr<CKelvorApp> app;

  CommandsApp() {
    for (int type : TestViewTypes()) {
      templates.push_back(std::make_unique<CViewTemplate>(CViewTemplate::ForView(type, [type](CMultiViewDocument&) {
        return IsPaneType(type) ? static_cast<QWidget*>(new TestPane(type)) : new TestView(type);
      })));
      CMultiViewDocument::RegisterViewType(type, templates.back().get());
    }
    app = StartAppWithDialogs(t, dialogs);
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  FakePrompts& Prompts() const { return *t.prompts; }
  CCommandRouter& Commands() const { return app->MainFrame()->Commands(); }
  bool Run(int id) const { return Commands().Run(id); }

  static void UseStandIn(const QTemporaryDir& temp) { UseStandInTransyt(temp); }
  CKelvorDoc* ImportGolden() { return ImportGoldenDeck(*app); }
  CKelvorDoc* ImportRunnableGolden() { return ImportRunnableGoldenDeck(*app); }

  // The view of the active child window.
  QWidget* ActiveView() const {
    auto* frame = qobject_cast<CMultiViewChildFrame*>(app->MainFrame()->MdiArea()->activeSubWindow());
    return frame ? frame->GetActiveView() : nullptr;
  }
  int Windows() const { return app->MainFrame()->MdiArea()->subWindowList().size(); }

  // The menu item of a command after its menu was brought up to date, as when it opens.
  QAction* MenuItem(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions()) {
      QMenu* menu = menuAction->menu();
      if (!menu) continue;
      emit menu->aboutToShow();
      for (QAction* item : menu->actions())
        if (item == Commands().FindAction(id)) return item;
    }
    return nullptr;
  }
  QMenu* Menu(const QString& title) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (menuAction->menu() && menuAction->menu()->title() == title) return menuAction->menu();
    return nullptr;
  }
};

int Key(QWidget* view) { return dynamic_cast<CGenericResizeableView*>(view)->m_nKey; }
int Type(QWidget* view) { return dynamic_cast<CGenericResizeableView*>(view)->GetViewType(); }

std::string ErrorTexts(CKelvorDoc* doc) {
  std::string texts;
  CValidationErrors::CErrorIter it(*doc->GetValidationErrors(doc->GetNetwork().GetCurrentFlowGroupId()));
  for (CValidationError* e = it.First(); e; e = it.Next()) texts += "\n" + e->GetText();
  return texts;
}

}  // namespace

class TestDocumentCommands : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() {
    CKelvorDoc::SetNetworkValidator(nullptr);
    CKelvorDoc::SetResultSetDialogRunner(nullptr);
    RemoveTransytInstanceFolders();
  }

  void everyViewCommandOpensItsViewType() {
    CommandsApp a;
    QVERIFY(a.ImportGolden());
    CKelvorDoc* doc = a.Doc();
    for (const CDocumentViewCommand& c : DocumentViewCommands()) {
      if (IsUnregistered(c.viewType)) continue;
      const int before = a.Windows();
      QVERIFY2(a.Run(c.id), c.label);
      QWidget* view = a.ActiveView();
      QVERIFY2(view, c.label);
      QCOMPARE(Type(view), c.viewType);
      QCOMPARE(Key(view), -1);
      QCOMPARE(doc->FindView(c.viewType, -1), view);
      // Again: the same window comes forward, none is made.
      const int after = a.Windows();
      QVERIFY(after <= before + 1);
      QVERIFY(a.Run(c.id));
      QCOMPARE(a.ActiveView(), view);
      QCOMPARE(a.Windows(), after);
    }
    // The undo history is the program's own view.
    QVERIFY(a.Run(cmd::ShowUndoHistoryView));
    QCOMPARE(Type(a.ActiveView()), int(ViewTypeUndoHistory));
  }

  void nodeViewsFollowTheSelectedNode() {
    CommandsApp a;
    CKelvorDoc* doc = a.ImportGolden();
    QVERIFY(doc);
    CKelvorNetwork& net = doc->GetNetwork();
    QVERIFY(net.GetNodes()->FindNode(1) && net.GetNodes()->FindNode(2));
    // No node selected: the view follows the selection.
    QVERIFY(a.Run(cmd::ShowStageTimingsView));
    QWidget* follower = a.ActiveView();
    QCOMPARE(Type(follower), int(ViewTypeStageTimings));
    QCOMPARE(Key(follower), -1);
    // A window kept on node 2.
    QWidget* node2 = doc->OpenView(ViewTypeStageTimings, 2, false);
    QVERIFY(node2 && node2 != follower);
    QCOMPARE(Key(node2), 2);
    QVERIFY(a.Run(cmd::ShowNetworkLayoutView));

    doc->SelectNode(net.GetNodes()->FindNode(2));
    QVERIFY(a.Run(cmd::ShowStageTimingsView));
    QCOMPARE(a.ActiveView(), node2);
    doc->SelectNode(net.GetNodes()->FindNode(1));
    QVERIFY(a.Run(cmd::ShowStageTimingsView));
    QCOMPARE(a.ActiveView(), follower);
    // A selected link stands for its node.
    doc->SelectLink(net.GetLinks()->FindLink(21));
    QVERIFY(a.Run(cmd::ShowStageTimingsView));
    QCOMPARE(a.ActiveView(), node2);
    // The other node views take the same key: none is open for node 2, so a following one opens.
    QVERIFY(a.Run(cmd::ShowStageSequenceView));
    QCOMPARE(Type(a.ActiveView()), int(ViewTypeStageSequence));
    QCOMPARE(Key(a.ActiveView()), -1);
    QWidget* intergreens2 = doc->OpenView(ViewTypeLinkIntergreens, 2, false);
    QVERIFY(a.Run(cmd::ShowStageView));
    QVERIFY(a.Run(cmd::ShowLinkIntergreensView));
    QCOMPARE(a.ActiveView(), intergreens2);
  }

  void viewsWithoutATypeAreNotOffered() {
    CommandsApp a;
    QVERIFY(a.ImportGolden());
    // Every view type of the program but the report builder's, which lands later.
    CMultiViewDocument::ClearViewTypes();
    const std::vector<std::unique_ptr<CViewTemplate>> templates = MakeKelvorViewTemplates();
    for (const auto& t : templates)
      if (t->ViewType() != ViewTypeReportBuilder) CMultiViewDocument::RegisterViewType(t->ViewType(), t.get());
    const int windows = a.Windows();
    QCOMPARE(a.MenuItem(cmd::ShowReportBuilder), nullptr);  // in no menu
    QAction* action = a.Commands().FindAction(cmd::ShowReportBuilder);
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    QVERIFY(!a.Run(cmd::ShowReportBuilder));
    QCOMPARE(a.Windows(), windows);
    // A toolbar button of a registered view is on its bar and enabled.
    QAction* cardView = a.Commands().FindAction(cmd::ShowTransytCardView);
    bool onToolBar = false;
    for (QToolBar* bar : a.app->MainFrame()->findChildren<QToolBar*>())
      onToolBar = onToolBar || bar->actions().contains(cardView);
    QVERIFY(onToolBar);
    QVERIFY(cardView->isVisible());
    QVERIFY(cardView->isEnabled());
    for (int id : {cmd::ShowNetworkLayoutView, cmd::ShowErrorView, cmd::ShowUndoHistoryView, cmd::ShowNodeList}) {
      QAction* item = a.MenuItem(id);
      QVERIFY(item);
      QVERIFY(item->isVisible());
      QVERIFY(item->isEnabled());
    }
    // The Network menu sits before the Window menu and holds the TRANSYT commands.
    QMenu* network = a.Menu(QStringLiteral("&Network"));
    QVERIFY(network);
    QVERIFY(network->actions().contains(a.Commands().FindAction(cmd::RunTransyt)));
    QVERIFY(network->actions().contains(a.Commands().FindAction(cmd::SelectResultSet)));
    // The Reports menu follows it, holding the report builder's command.
    const QList<QAction*> menus = a.app->MainFrame()->menuBar()->actions();
    QCOMPARE(menus.indexOf(network->menuAction()) + 1, menus.indexOf(a.Menu(QStringLiteral("&Reports"))->menuAction()));
    QCOMPARE(menus.indexOf(network->menuAction()) + 2, menus.indexOf(a.Menu(QStringLiteral("&Window"))->menuAction()));
    // Pictures of the two menus, kept with the test's artefacts.
    for (QMenu* menu : {a.Menu(QStringLiteral("&View")), network}) {
      menu->popup(a.app->MainFrame()->mapToGlobal(QPoint(20, 20)));
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      QVERIFY(menu->grab().save(ArtefactFolder() + QStringLiteral("/menu_") + menu->title().remove('&') + ".png"));
      menu->hide();
    }
    // A view that lands later is offered from then on, in its place.
    CViewTemplate builder = CViewTemplate::ForView(
        ViewTypeReportBuilder, [](CMultiViewDocument&) { return new TestView(ViewTypeReportBuilder); });
    CMultiViewDocument::RegisterViewType(ViewTypeReportBuilder, &builder);
    QAction* item = a.MenuItem(cmd::ShowReportBuilder);
    QVERIFY(item && item->isEnabled());
    QMenu* viewMenu = a.Menu(QStringLiteral("&View"));
    const QList<QAction*> viewItems = viewMenu->actions();
    QCOMPARE(viewItems.indexOf(item) + 1, viewItems.indexOf(a.Commands().FindAction(cmd::ShowUndoHistoryView)));
    QCOMPARE(viewItems.indexOf(a.Commands().FindAction(cmd::ShowPrtViewer)) + 1, viewItems.indexOf(item));
    QVERIFY(a.Run(cmd::ShowReportBuilder));
    QCOMPARE(Type(a.ActiveView()), int(ViewTypeReportBuilder));
    // (The template goes before the application: nothing of it may stay registered.)
    a.Doc()->CloseAllFrames();
    CMultiViewDocument::ClearViewTypes();
  }

  void pageCommandsReachOnlyAnOpenPane() {
    CommandsApp a;
    CKelvorDoc* doc = a.ImportGolden();
    QVERIFY(doc);
    const int windows = a.Windows();
    // No node properties pane: nothing happens, nothing is made.
    QVERIFY(a.Run(cmd::PageNodeTiming));
    QCOMPARE(a.Windows(), windows);
    QCOMPARE(doc->FindView(ViewTypeNodeProperties, -1), nullptr);
    // A pane kept on one node is not the one that follows the selection.
    auto* keyed = dynamic_cast<TestPane*>(doc->OpenView(ViewTypeNodeProperties, 3, false));
    QVERIFY(keyed);
    QVERIFY(a.Run(cmd::PageNodeTiming));
    QVERIFY(keyed->pages.empty());
    auto* pane = dynamic_cast<TestPane*>(doc->OpenView(ViewTypeNodeProperties, -1, false));
    QVERIFY(pane);
    QVERIFY(a.Run(cmd::PageNodeTiming));
    QVERIFY(a.Run(cmd::PageNodeBonusGreens));
    QVERIFY(a.Run(cmd::PageLinkFlares));  // no link pane
    QCOMPARE(pane->pages, (std::vector<EPropertiesPage>{EPropertiesPage::NodeTiming, EPropertiesPage::NodeBonusGreens}));
    QVERIFY(keyed->pages.empty());

    // The network parameters commands open the view, then show their page.
    QVERIFY(a.Run(cmd::ShowNetworkCycleTime));
    auto* parameters = dynamic_cast<TestPane*>(a.ActiveView());
    QVERIFY(parameters);
    QCOMPARE(parameters->GetViewType(), int(ViewTypeNetworkParameters));
    QVERIFY(a.Run(cmd::ShowNetworkParametersView));
    QVERIFY(a.Run(cmd::ShowNetworkInformation));
    QCOMPARE(a.ActiveView(), parameters);
    QCOMPARE(parameters->pages, (std::vector<EPropertiesPage>{EPropertiesPage::NetworkCycleTime, EPropertiesPage::First,
                                                               EPropertiesPage::NetworkInformation}));
    // "Use lags" and its neighbours are kept enabled and do nothing.
    for (int id : {cmd::NoEffectFirst, cmd::UseLags, cmd::NoEffectLast}) QVERIFY(a.Run(id));
  }

  void runTransytOnTheGoldenNetwork() {
    CommandsApp a;
    QTemporaryDir temp;
    CommandsApp::UseStandIn(temp);
    CKelvorDoc* doc = a.ImportRunnableGolden();
    QVERIFY(doc);
    const int fg = doc->GetNetwork().GetCurrentFlowGroupId();
    QVERIFY2(doc->CanRunTransyt(fg), ErrorTexts(doc).c_str());
    QAction* run = a.MenuItem(cmd::RunTransyt);
    QVERIFY(run && run->isEnabled());
    QVERIFY(!a.MenuItem(cmd::SelectResultSet)->isEnabled());
    a.Prompts().messages.clear();
    const int steps = doc->CountUndoSteps();
    const std::vector<int> before = Offsets(doc);

    run->trigger();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{});
    QCOMPARE(doc->CountUndoSteps(), steps + 1);
    QCOMPARE(doc->GetUndoDescription(), std::string("Run TRANSYT"));
    const CTransytResult* result = doc->GetCurrentTransytResult();
    QVERIFY(result && result->HasResults() && result->IsUpToDate());
    QCOMPARE(result->GetRunStatus(), int(CTransytResult::ResultsPresent));
    QVERIFY(result->GetResultSetCount() >= 2);
    QCOMPARE(doc->GetDocData().GetSelectedResultSet(), result->GetResultSetCount());
    QCOMPARE(a.app->MainFrame()->PaneText(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
    QVERIFY(doc->IsModified());
    QVERIFY(a.MenuItem(cmd::SelectResultSet)->isEnabled());
    QVERIFY(Offsets(doc) != before);  // the optimised timings are in the network
  }

  void runTransytIsRefusedBeforeAnyStep() {
    CommandsApp a;
    QTemporaryDir temp;
    CommandsApp::UseStandIn(temp);
    CKelvorDoc* doc = a.ImportRunnableGolden();
    QVERIFY(doc);
    CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
      errors.AddError("Stage too short", SeverityCannotRunTransyt, CategoryNode, 0, 1);
    });
    doc->RefreshValidation();
    a.Prompts().messages.clear();
    const int steps = doc->CountUndoSteps();
    doc->SetModifiedFlag(false);
    QVERIFY(a.Run(cmd::RunTransyt));
    // The message names what stops the run; nothing changes.
    QCOMPARE(a.Prompts().messages,
             std::vector<std::string>{std::string(kRefusal) + "\n\nThe errors that stop TRANSYT:\nStage too short"});
    QCOMPARE(doc->CountUndoSteps(), steps);
    QVERIFY(!doc->IsModified());
    const CTransytResult* result = doc->GetCurrentTransytResult();
    QVERIFY(!result || !result->HasResults());
    // Warnings alone do not stop the run.
    CKelvorDoc::SetNetworkValidator([](CKelvorNetwork& net, int fg, CNetworkValidationErrors& errors) {
      net.Validate(fg);
      errors.AddError("Check this", SeverityWarning, CategoryNode, 0, 1);
    });
    doc->RefreshValidation();
    a.Prompts().messages.clear();
    QVERIFY(a.Run(cmd::RunTransyt));
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{});
    QCOMPARE(doc->CountUndoSteps(), steps + 1);
    QVERIFY(doc->GetCurrentTransytResult()->HasResults());
  }

  void aFailedRunKeepsTheOldResults() {
    CommandsApp a;
    QTemporaryDir temp;
    CommandsApp::UseStandIn(temp);
    CKelvorDoc* doc = a.ImportRunnableGolden();
    QVERIFY(doc);
    QVERIFY(a.Run(cmd::RunTransyt));
    const CTransytResult* result = doc->GetCurrentTransytResult();
    QVERIFY(result && result->HasResults());
    const int sets = result->GetResultSetCount();
    const std::vector<int> offsets = Offsets(doc);

    // The temporary files folder cannot be made: under a plain file.
    const std::string blocker = temp.path().toStdString() + "/not-a-folder";
    std::ofstream(blocker) << "x";
    Preferences().TranV11TempDir = blocker + "/transyt/";
    RemoveTransytInstanceFolders();
    a.Prompts().messages.clear();
    const int steps = doc->CountUndoSteps();
    QVERIFY(a.Run(cmd::RunTransyt));
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{kTempFolderMessage});
    QCOMPARE(doc->CountUndoSteps(), steps + 1);  // the step was taken before the run
    QCOMPARE(result->GetRunStatus(), int(CTransytResult::RunFailed));
    QVERIFY(result->HasResults());
    QCOMPARE(result->GetResultSetCount(), sets);
    QCOMPARE(Offsets(doc), offsets);

    // A program folder without TRANSYT: the run is refused by validation, as TRANSYT cannot run.
    Preferences().TranV11TempDir = temp.path().toStdString() + "/";
    Preferences().TranV11Dir = temp.path().toStdString() + "/missing/";
    doc->RefreshValidation();
    a.Prompts().messages.clear();
    doc->SetModifiedFlag(false);
    const int stepsBefore = doc->CountUndoSteps();
    QVERIFY(a.Run(cmd::RunTransyt));
    QCOMPARE(a.Prompts().messages,
             std::vector<std::string>{std::string(kRefusal) +
                                      "\n\nThe errors that stop TRANSYT:\nThe TRANSYT Executable file location is not "
                                      "valid"});
    QVERIFY(result->HasResults());
    QVERIFY(!doc->IsModified());
    QCOMPARE(doc->CountUndoSteps(), stepsBefore);

    // The same when the folder went after the list was made: Run TRANSYT judges the settings as
    // they are now.
    Preferences().TranV11Dir = std::string(KELVOR_BINARY_DIR) + "/transyt/";
    doc->RefreshValidation();
    QVERIFY(doc->CanRunTransyt(doc->GetNetwork().GetCurrentFlowGroupId()));
    Preferences().TranV11Dir = temp.path().toStdString() + "/missing/";
    a.Prompts().messages.clear();
    QVERIFY(a.Run(cmd::RunTransyt));
    QCOMPARE(a.Prompts().messages.size(), size_t(1));
    QVERIFY(a.Prompts().messages.front().find("The TRANSYT Executable file location is not valid") != std::string::npos);
    QVERIFY(!doc->IsModified());
    QCOMPARE(doc->CountUndoSteps(), stepsBefore);
  }

  void selectResultSetWritesItsTimingsAndUndoTakesThemBack() {
    CommandsApp a;
    QTemporaryDir temp;
    CommandsApp::UseStandIn(temp);
    CKelvorDoc* doc = a.ImportRunnableGolden();
    QVERIFY(doc);
    const std::vector<int> initial = Offsets(doc);
    QVERIFY(a.Run(cmd::RunTransyt));
    const std::vector<int> final = Offsets(doc);
    QVERIFY(final != initial);
    const int sets = doc->GetCurrentTransytResult()->GetResultSetCount();

    // Cancel, or OK without a line, changes nothing and takes no step.
    const int steps = doc->CountUndoSteps();
    CKelvorDoc::SetResultSetDialogRunner([](CTransytResultSelectDlg& dialog) {
      dialog.List()->clearSelection();
      dialog.accept();
      return true;
    });
    QVERIFY(a.Run(cmd::SelectResultSet));
    CKelvorDoc::SetResultSetDialogRunner([](CTransytResultSelectDlg& dialog) {
      dialog.List()->setCurrentItem(dialog.List()->item(0));
      dialog.reject();
      return false;
    });
    QVERIFY(a.Run(cmd::SelectResultSet));
    QCOMPARE(doc->CountUndoSteps(), steps);
    QCOMPARE(doc->GetDocData().GetSelectedResultSet(), sets);
    QCOMPARE(Offsets(doc), final);

    // The dialog lists the sets and opens on the selected one; a double click is OK.
    std::vector<QString> lines;
    int preselected = -1;
    QString title;
    int wanted = 1;
    CKelvorDoc::SetResultSetDialogRunner([&](CTransytResultSelectDlg& dialog) {
      QListWidget* list = dialog.List();
      lines.clear();
      for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
      preselected = list->selectedItems().isEmpty() ? 0 : list->selectedItems().front()->data(Qt::UserRole).toInt();
      title = dialog.windowTitle();
      if (lines.size() > 0 && wanted == 1 && preselected > 1) {
        // What the user sees, kept with the test's artefacts.
        dialog.show();
        dialog.grab().save(ArtefactFolder() + QStringLiteral("/select_result_set.png"));
      }
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == wanted) {
          list->setCurrentItem(list->item(i));
          emit list->itemDoubleClicked(list->item(i));
        }
      return dialog.result() == QDialog::Accepted;
    });
    a.Prompts().messages.clear();
    QVERIFY(a.Run(cmd::SelectResultSet));
    QCOMPARE(title, QStringLiteral("Select Result Set"));
    QCOMPARE(int(lines.size()), sets);
    QCOMPARE(lines.front(), QStringLiteral(" 1\tInitial Settings"));
    QCOMPARE(preselected, sets);
    QCOMPARE(doc->GetDocData().GetSelectedResultSet(), 1);
    QCOMPARE(doc->GetUndoDescription(), std::string("Select TRANSYT Result Set"));
    QCOMPARE(Offsets(doc), initial);
    QVERIFY(a.Prompts().messages.empty());
    wanted = sets;
    QVERIFY(a.Run(cmd::SelectResultSet));
    QCOMPARE(preselected, 1);
    QCOMPARE(Offsets(doc), final);

    // A set that cannot be written back whole: the reader's text, and the nodes it reached are
    // changed, inside the step.
    CTransytResultSet* first = doc->GetCurrentTransytResult()->GetResultSet(1);
    QVERIFY(first && first->FindNodeResult(1) && first->FindNodeResult(2));
    for (int time : {5, 4, 3}) first->FindNodeResult(1)->AddStageChangeTime(time);  // out of sequence
    wanted = 1;
    QVERIFY(a.Run(cmd::SelectResultSet));
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QVERIFY(a.Prompts().messages.front().starts_with(
        "An error occurred updating the node timings from the TRANSYT run results:\n\nNode 1:"));
    QCOMPARE(doc->GetUndoDescription(), std::string("Select TRANSYT Result Set"));
    QVERIFY(initial.at(1) != final.at(1));
    QCOMPARE(Offsets(doc), (std::vector<int>{final.front(), initial.at(1)}));  // node 1 was refused

    // Undo takes each choice back: the half-written one, the final set, the initial set.
    QVERIFY(a.Run(cmd::EditUndo));
    QCOMPARE(Offsets(doc), final);
    QVERIFY(a.Run(cmd::EditUndo));
    QCOMPARE(Offsets(doc), initial);
    QVERIFY(a.Run(cmd::EditUndo));
    QCOMPARE(Offsets(doc), final);
    QCOMPARE(doc->GetUndoDescription(), std::string("Run TRANSYT"));
  }

  void exportPreselectsTheTypeOfTheTransytVersion() {
    CommandsApp a;
    QTemporaryDir temp;
    CommandsApp::UseStandIn(temp);
    CKelvorDoc* doc = a.ImportGolden();
    QVERIFY(doc);
    for (const auto& [version, type] : std::vector<std::pair<int, std::string>>{
             {2, "TRANSYT 12 Files (*.dat)"}, {1, "TRANSYT 10/11 Files (*.dat)"}, {0, "TRANSYT 10/11 Files (*.dat)"}}) {
      Preferences().TranVersion = version;
      doc->RefreshValidation();
      QAction* item = a.MenuItem(cmd::ExportTransytFile);
      QVERIFY(item && item->isEnabled());
      const int shown = a.dialogs->Count();
      item->trigger();  // the scripted dialog cancels
      QCOMPARE(a.dialogs->Count(), shown + 1);
      const FakeFileDialogView::Seen& seen = a.dialogs->Last();
      QVERIFY(seen.preselected >= 1);
      QCOMPARE(seen.types.at(std::size_t(seen.preselected - 1)), type);
      QCOMPARE(a.app->m_nSaveType, int(SaveCurrentSchema));
    }
    // A flow group that cannot be written to a TRANSYT file is not exported.
    CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
      errors.AddError("No links", SeverityCannotCreateTransytFile, CategoryNetworkParameters, 0, 0);
    });
    doc->RefreshValidation();
    QVERIFY(!a.MenuItem(cmd::ExportTransytFile)->isEnabled());
  }
};

QTEST_MAIN(TestDocumentCommands)
#include "qtest_document_commands.moc"
