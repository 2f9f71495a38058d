// "Build graph data" of the cycle-time optimisation window changes nothing in the document. The
// golden small network is run by the stand-in TRANSYT from the Network menu, with the TRANSYT
// graphs and the PRT viewer open; the window is opened from the View menu and driven through its
// own list, edits and buttons. After a build with no node tested, with a node tested for double
// cycling, after Abort and after a build whose third run fails, "Save with TRANSYT Results" writes
// the same bytes as before, and the status panes, the graphs and the PRT text are as before, also
// after a switch to Print Layout mode; the next edit makes the results out of date, and its undo
// (with "re-run TRANSYT after undo") brings them back.
//
// The status panes, the graphs and the PRT viewer answer from one state after every broadcast:
// results taken away, made out of date or given back behind a plain view update (as the
// optimisation's progress sends) read the same in all three.
//
// Keeps cycle_time_keeps_results_<case>.png (the main window after the build) and
// cycle_time_keeps_results.kvr (the document saved with its results before a build).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "graphs/transyt_graph_view.h"
#include "layout/network_layout_view.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/transyt_results.h"
#include "properties/cycle_time_graph_pages.h"
#include "properties/cycle_time_graph_properties_view.h"
#include "properties/cycle_time_opt_dialogs.h"
#include "properties/property_dialogs.h"
#include "standin_test_support.h"
#include "timing/prt_view.h"
#include "viewcore/prt_view_text.h"

namespace {

namespace cmd = kelvor::cmd;
using Input = CCycleTimeGraphPropertyPageInputParameters;

enum class EBuild { NoNodeTested, NodeTested, Aborted, FailsPartWay };

const int kPanes[] = {CMainFrame::kPaneCycleTime,   CMainFrame::kPaneFlowGroup,         CMainFrame::kPaneTotalPI,
                      CMainFrame::kPaneTotalTimeSpent, CMainFrame::kPaneMeanJourneySpeed, CMainFrame::kPaneErrorStatus,
                      CMainFrame::kPaneTransytStatus};

std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

struct KeepApp {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app;
  QTemporaryDir temp;
  CKelvorDoc* doc = nullptr;
  std::function<void(QDialog&)> beforeProgress;
  CTransytGraphView* graphs = nullptr;
  CPrtView* prt = nullptr;

  KeepApp() {
    Preferences() = CPreferences();
    app = StartAppWithDialogs(t, dialogs);
    UseStandInTransyt(temp);
    Preferences().RunTransytAfterUndo = 1;
    SetModalRunner([this](QDialog& dialog) {
      if (dynamic_cast<CDlgCycleTimeOptRunner*>(&dialog)) {
        if (beforeProgress) beforeProgress(dialog);
        return dialog.exec();
      }
      return int(QDialog::Accepted);
    });
    app->MainFrame()->resize(1500, 1000);
    app->MainFrame()->show();
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
    doc = ImportRunnableGoldenDeck(*app);
    if (!doc) return;
    PlotFourGoldenLinks(doc->GetNetwork());
    doc->SetModifiedFlag(false);
  }
  ~KeepApp() {
    SetModalRunner({});
    Preferences() = CPreferences();
  }

  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
  bool Choose(int id) const {
    QAction* action = MenuCommand(id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    QApplication::processEvents();
    return true;
  }
  CMultiViewChildFrame* ActiveFrame() const {
    return qobject_cast<CMultiViewChildFrame*>(app->MainFrame()->MdiArea()->activeSubWindow());
  }
  FakePrompts& Prompts() const { return *t.prompts; }
  QString Pane(int id) const { return app->MainFrame()->PaneText(id); }
  QStringList Panes() const {
    QStringList texts;
    for (int id : kPanes) texts << Pane(id);
    return texts;
  }
  QString GraphsMessage() const { return graphs->GetDocumentSize().cx > 0 ? QStringLiteral("graphs") : QStringLiteral("none"); }
  QImage GraphsPicture() const {
    QApplication::processEvents();
    return graphs->viewport()->grab().toImage();
  }
  // "Save with TRANSYT Results" from the File menu under a name of its own; the bytes written.
  std::string SaveWithResults(const QString& name) {
    FakeFileDialogView::Step step;
    step.fileName = temp.filePath(name).toStdString();
    dialogs->steps.push_back(step);
    if (!Choose(cmd::SaveWithTransytResults)) return {};
    return ReadFile(temp.filePath(name));
  }
  // What the user sees of the results, and the bytes saved with them.
  struct Seen {
    std::string bytes;
    QStringList panes;
    QString graphs;
    QImage graphsPicture;
    QString prt;
  };
  Seen Look(const QString& saveName) {
    Seen seen;
    seen.bytes = SaveWithResults(saveName);
    seen.panes = Panes();
    seen.graphs = GraphsMessage();
    seen.graphsPicture = GraphsPicture();
    seen.prt = prt->toPlainText();
    return seen;
  }
  // A TRANSYT that runs the stand-in twice and fails on its third start.
  void UseTransytFailingOnThirdRun() {
    const QString program = temp.filePath(QStringLiteral("failing/"));
    QDir().mkpath(program);
    const QString standIn = QStringLiteral(KELVOR_BINARY_DIR "/transyt/");
    QFile::copy(standIn + "TRREF.TRS", program + "TRREF.TRS");
    const QString counter = temp.filePath(QStringLiteral("runs"));
    QFile script(program + "transyt.exe");
    if (!script.open(QIODevice::WriteOnly)) return;
    script.write(QStringLiteral("#!/bin/sh\nn=$(cat '%1' 2>/dev/null || echo 0)\nn=$((n + 1))\necho $n > '%1'\n"
                                "[ $n -ge 3 ] && exit 3\nexec '%2transyt.exe' \"$@\"\n")
                     .arg(counter, standIn)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Preferences().TranV11Dir = program.toStdString();
  }
};

template <class T>
T* Control(QWidget* page, int id) {
  return page->findChild<T*>(QString::number(id));
}

void TypeInto(QWidget* page, int id, const QString& text) {
  auto* edit = Control<QLineEdit>(page, id);
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
  QApplication::processEvents();
}

}  // namespace

class TestCycleTimeBuildKeepsResults : public QObject {
  Q_OBJECT
private slots:
  void theDocumentAndEveryViewAreAsBefore_data();
  void theDocumentAndEveryViewAreAsBefore();
  void panesAndViewsAnswerFromOneState();
};

void TestCycleTimeBuildKeepsResults::theDocumentAndEveryViewAreAsBefore_data() {
  QTest::addColumn<int>("build");
  QTest::newRow("no node tested") << int(EBuild::NoNodeTested);
  QTest::newRow("a node tested") << int(EBuild::NodeTested);
  QTest::newRow("aborted") << int(EBuild::Aborted);
  QTest::newRow("third run fails") << int(EBuild::FailsPartWay);
}

void TestCycleTimeBuildKeepsResults::theDocumentAndEveryViewAreAsBefore() {
  QFETCH(int, build);
  const EBuild kind = EBuild(build);
  KeepApp a;
  QVERIFY(a.doc);

  // Run TRANSYT, then the graphs and the PRT viewer, all from the menus.
  QVERIFY(a.Choose(cmd::RunTransyt));
  QVERIFY(a.Prompts().messages.empty());
  QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
  QVERIFY(a.Choose(cmd::ShowTransytGraphsView));
  a.ActiveFrame()->resize(700, 500);
  a.graphs = dynamic_cast<CTransytGraphView*>(a.ActiveFrame()->GetActiveView());
  QVERIFY(a.graphs);
  QVERIFY(a.Choose(cmd::ShowPrtViewer));
  a.prt = dynamic_cast<CPrtView*>(a.ActiveFrame()->GetActiveView());
  QVERIFY(a.prt);
  QCOMPARE(a.GraphsMessage(), QStringLiteral("graphs"));

  // The optimisation window, its range and candidate set through its own widgets.
  QVERIFY(a.Choose(cmd::ShowCycleTimeOptView));
  auto* frame = dynamic_cast<CCycleTimeGraphChildFrame*>(a.ActiveFrame());
  QVERIFY(frame);
  frame->resize(1000, 700);
  Input& input = frame->GetPane()->GetCycleTimeSheet()->GetInputParametersPage();
  frame->GetPane()->GetSheet()->SetActivePage(0);
  QApplication::processEvents();
  TypeInto(&input, Input::IdMinimum, QStringLiteral("80"));
  TypeInto(&input, Input::IdMaximum, QStringLiteral("88"));
  if (kind != EBuild::NoNodeTested) {
    QListWidget* others = Control<QListWidget>(&input, Input::IdOthers);
    QVERIFY(others && others->count() > 0);
    QTest::mouseClick(others->viewport(), Qt::LeftButton, {}, others->visualItemRect(others->item(0)).center());
    QTest::mouseClick(Control<QPushButton>(&input, Input::IdAdd), Qt::LeftButton);
    QCOMPARE(Control<QListWidget>(&input, Input::IdCandidates)->count(), 1);
  }
  QCOMPARE(a.doc->GetNetwork().GetCycleTimeOptCombinations(a.doc->GetNetwork().GetCurrentFlowGroupId())->GetMinimumCycleTime(), 80);
  const KeepApp::Seen before = a.Look(QStringLiteral("before.kvr"));
  QVERIFY(before.bytes.find("TRNRS") != std::string::npos);  // the results are in the file
  QCOMPARE(before.graphs, QStringLiteral("graphs"));
  QVERIFY(!before.prt.contains(QLatin1String(kNoTransytResultsText)));
  // The document as saved, its results and windows in it, to open in the program by hand.
  if (kind == EBuild::NodeTested) {
    const QString kept = ArtefactFolder() + QStringLiteral("/cycle_time_keeps_results.kvr");
    QFile::remove(kept);
    QFile::copy(a.temp.filePath(QStringLiteral("before.kvr")), kept);
  }

  // Abort once the first run is reported: the run in progress then completes, no other starts.
  if (kind == EBuild::Aborted)
    a.beforeProgress = [](QDialog& dialog) {
      auto* bar = dialog.findChild<QProgressBar*>(QString::number(CDlgCycleTimeOptRunner::IdProgress));
      auto* abort = dialog.findChild<QPushButton*>(QString::number(CDlgCycleTimeOptRunner::IdAbort));
      QObject::connect(bar, &QProgressBar::valueChanged, &dialog, [abort](int value) {
        if (value == 1) QTest::mouseClick(abort, Qt::LeftButton);
      });
    };
  if (kind == EBuild::FailsPartWay) a.UseTransytFailingOnThirdRun();
  a.Prompts().messages.clear();
  QTest::mouseClick(Control<QAbstractButton>(&input, Input::IdBuild), Qt::LeftButton);
  QApplication::processEvents();
  const CCycleTimeOptCombinations& combos =
      *a.doc->GetNetwork().GetCycleTimeOptCombinations(a.doc->GetNetwork().GetCurrentFlowGroupId());
  switch (kind) {
    case EBuild::NoNodeTested: QCOMPARE(combos.GetCount(), 3); break;
    case EBuild::NodeTested: QCOMPARE(combos.GetCount(), 6); break;
    case EBuild::Aborted: QVERIFY(!combos.IsGenerated()); break;
    case EBuild::FailsPartWay:
      QCOMPARE(a.Prompts().messages, std::vector<std::string>{kCycleTimeOptFailedText});
      QVERIFY(!combos.IsGenerated());
      break;
  }
  Preferences().TranV11Dir = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  a.app->MainFrame()->grab().save(ArtefactFolder() + QStringLiteral("/cycle_time_keeps_results_%1.png").arg(build));

  // Everything as before: the saved bytes, the panes, the graphs, the PRT text.
  const KeepApp::Seen after = a.Look(QStringLiteral("after.kvr"));
  QVERIFY2(after.bytes == before.bytes, "Save with TRANSYT Results writes other bytes after the build");
  QCOMPARE(after.panes, before.panes);
  QCOMPARE(after.graphs, before.graphs);
  QVERIFY(after.graphsPicture == before.graphsPicture);
  QCOMPARE(after.prt, before.prt);

  // Print Layout mode, from the View menu: the PRT viewer still holds the results.
  QVERIFY(a.Choose(kelvor::cmd::PrintLayoutMode));
  QCOMPARE(a.prt->toPlainText(), before.prt);
  QCOMPARE(a.Panes(), before.panes);
  QCOMPARE(a.GraphsMessage(), QStringLiteral("graphs"));

  // An edit makes them out of date; its undo runs TRANSYT again and they are back as they were.
  a.doc->AddCheckpoint("Edit Cycle time");
  a.doc->GetNetwork().SetCycleTime(a.doc->GetNetwork().GetCurrentFlowGroupId(), 96, true);
  a.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsOutOfDate));
  QVERIFY(a.Choose(cmd::EditUndo));
  QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
  QCOMPARE(a.GraphsMessage(), QStringLiteral("graphs"));
  QCOMPARE(a.prt->toPlainText(), before.prt);
}

void TestCycleTimeBuildKeepsResults::panesAndViewsAnswerFromOneState() {
  KeepApp a;
  QVERIFY(a.doc);
  QVERIFY(a.Choose(cmd::RunTransyt));
  QVERIFY(a.Choose(cmd::ShowTransytGraphsView));
  a.graphs = dynamic_cast<CTransytGraphView*>(a.ActiveFrame()->GetActiveView());
  QVERIFY(a.Choose(cmd::ShowPrtViewer));
  a.prt = dynamic_cast<CPrtView*>(a.ActiveFrame()->GetActiveView());
  QVERIFY(a.graphs && a.prt);
  const QString printed = a.prt->toPlainText();

  // The results put aside, made out of date and given back, each followed by the plain update
  // the optimisation's progress sends: every one of them reads the same state.
  CTransytResult* own = a.doc->GetCurrentTransytResult();
  CTransytResult aside(own->GetFlowGroup());
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* status;
    bool shown;
  } steps[] = {
      {"put aside", [&] { own->SwapContents(aside); }, kNoTransytResults, false},
      {"given back", [&] { own->SwapContents(aside); }, kTransytResultsAvailable, true},
      {"out of date", [&] { own->SetUpToDate(false); }, kTransytResultsOutOfDate, true},
  };
  for (const Step& step : steps) {
    step.change();
    a.doc->UpdateAllViews(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
    QApplication::processEvents();
    QVERIFY2(a.Pane(CMainFrame::kPaneTransytStatus) == QString(step.status), step.what);
    QVERIFY2(a.Pane(CMainFrame::kPaneTotalPI).isEmpty() != step.shown, step.what);
    QVERIFY2((a.GraphsMessage() == QStringLiteral("graphs")) == step.shown, step.what);
    QVERIFY2((a.prt->toPlainText() == printed) == step.shown, step.what);
    QVERIFY2(a.prt->toPlainText().contains(QLatin1String(kNoTransytResultsText)) != step.shown, step.what);
  }
}

QTEST_MAIN(TestCycleTimeBuildKeepsResults)
#include "qtest_cycle_time_build_keeps_results.moc"
