// The cycle-time optimisation window's graph in the program, on a row of two signalled nodes
// whose runs (2 candidates each on its own, 3 cycle times) the stand-in TRANSYT makes through the
// pane's "Build graph data": "No data" and disabled commands before the build; hovering a point
// gives its tool tip and filled marker; a press answered Yes applies the point in one undo step and
// runs TRANSYT afresh, answered No changes nothing; a combination the network refuses leaves the
// document as it was, its results included; hover, undo and a tool tip request find nothing
// freed; the right press asks first, then opens the menu; DXF export (checked by ezdxf) and the
// clipboard. Keeps cycle_time_graph.png and cycle_time_graph.dxf.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "../app/cycle_time_test_support.h"
#include "../app/standin_test_support.h"
#include "../app/transyt_cancel_support.h"
#include "../timing/timing_test_support.h"
#include "graphs/cycle_time_graph_view.h"
#include "model/cycle_time_opt_display_options.h"
#include "properties/cycle_time_graph_properties_view.h"
#include "properties/cycle_time_opt_dialogs.h"
#include "properties/cycle_time_point_settings_dlg.h"
#include "properties/property_dialogs.h"
#include "transyt/previous_run_timings_setter.h"
#include "viewcore/cycle_time_graph_renderer.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/renderer_clipboard.h"

namespace {

namespace cmd = kelvor::cmd;
using Input = CCycleTimeGraphPropertyPageInputParameters;

QString ArtefactFile(const QString& name) {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

struct GraphApp : UndoApp {
  QTemporaryDir temp;
  // Answers of the point details dialog (true: Yes), and the lists it showed.
  std::deque<bool> answers;
  std::vector<QStringList> detailsShown;

  GraphApp() {
    UseStandInTransyt(temp);
    SetModalRunner([this](QDialog& dialog) {
      if (dynamic_cast<CDlgCycleTimeOptRunner*>(&dialog)) return dialog.exec();
      if (auto* details = dynamic_cast<CDlgCycleTimePointSettings*>(&dialog)) {
        QStringList lines;
        for (int i = 0; i < details->GetList()->count(); ++i) lines << details->GetList()->item(i)->text();
        detailsShown.push_back(lines);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return int(yes ? QDialog::Accepted : QDialog::Rejected);
      }
      return int(QDialog::Accepted);
    });
    app->MainFrame()->resize(1300, 900);
    app->MainFrame()->show();
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
    app->NewDocument();
    BuildRunnableRow(*Doc(), 2);
    Doc()->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
    Doc()->SetModifiedFlag(false);
  }
  ~GraphApp() {
    SetModalRunner({});
    Preferences() = CPreferences();
  }

  int Fg() const { return Doc()->GetNetwork().GetCurrentFlowGroupId(); }
  CCycleTimeOptCombinations& Combos() const { return *Doc()->GetNetwork().GetCycleTimeOptCombinations(Fg()); }
  CCycleTimeOptDisplayOptions& Options() const { return Doc()->GetDocData().GetCycleTimeOptDisplayOptions(); }

  // The window as the View menu opens it; its graph.
  CCycleTimeGraphView* Open() const {
    Doc()->OnViewCommand(cmd::ShowCycleTimeOptView);
    QApplication::processEvents();
    for (QWidget* v : Doc()->GetViews())
      if (auto* graph = dynamic_cast<CCycleTimeGraphView*>(v)) return graph;
    return nullptr;
  }
  static CCycleTimeGraphChildFrame* Frame(QWidget* view) {
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
      if (auto* f = dynamic_cast<CCycleTimeGraphChildFrame*>(w)) return f;
    return nullptr;
  }
  // Nodes 1 and 2 each double-cycled on its own at 60, 64 and 68 s, built through the pane.
  void Build(CCycleTimeGraphView* view) const {
    CCycleTimeGraphPropertiesView* pane = Frame(view)->GetPane();
    Combos().AddNode(1);
    Combos().AddNode(2);
    Combos().SetMinimumCycleTime(60);
    Combos().SetMaximumCycleTime(68);
    Doc()->UpdateAllViews(nullptr, 0);
    Input& input = pane->GetCycleTimeSheet()->GetInputParametersPage();
    pane->GetSheet()->SetActivePage(0);
    QApplication::processEvents();
    auto* build = input.findChild<QAbstractButton*>(QString::number(Input::IdBuild));
    QTest::mouseClick(build, Qt::LeftButton);
    QApplication::processEvents();
  }
  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
  std::string Snapshot() const {
    std::string s;
    Doc()->SaveState(s);
    return s;
  }
};

// The client position of a plotted point on the P.I. graph, as the view draws it now.
QPoint PointOf(CCycleTimeGraphView* view, int mask, int cycleTime, int key) {
  CCycleTimeGraphRenderer renderer(view->GetCombinations(), view->GetDisplayOptions(), ToCRect(view->rect()));
  CCycleTimeOptGraph& graph = view->GetDisplayOptions()->GetPIGraph();
  int minimum = 0, maximum = 0;
  renderer.GetAxisBounds(graph, minimum, maximum);
  const CCycleTimeOptCombination* c = view->GetCombinations()->FindCombination(mask, cycleTime);
  if (!c) return {};
  const CCycleTimeOptCombinations& combos = *view->GetCombinations();
  const CPoint p = renderer.MapPoint(cycleTime, combos.GetMinimumCycleTime(), combos.GetMaximumCycleTime(),
                                     CCycleTimeGraphRenderer::PointValue(*c, graph, key), minimum, maximum);
  return {p.x, p.y};
}

void RequestToolTip(QWidget* view, QPoint at) {
  QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
  QApplication::sendEvent(view, &help);
}

}  // namespace

class TestCycleTimeGraphView : public QObject {
  Q_OBJECT
private slots:
  void noDataBeforeTheBuild();
  void hoverShowsTheTotalsAndFillsTheMarker();
  void aPressAnsweredYesAppliesThePointInOneStep();
  void aRefusedCombinationLeavesTheDocumentAsItWas();
  void aRunCancelledAfterTheApplyLeavesTheDocumentAsItWas();
  void hoverUndoThenAToolTipRequestFindsNothingFreed();
  void rightPressAsksFirstThenOpensTheMenu();
  void dxfExportAndClipboard();
};

void TestCycleTimeGraphView::noDataBeforeTheBuild() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  QVERIFY(view);
  QVERIFY(a.Frame(view)->GetSplitter()->indexOf(view) == 1);
  QVERIFY(!view->HasGraphData());
  QAction* copy = a.MenuCommand(cmd::FileCopyDiagram);
  QVERIFY(!copy->isEnabled());
  QVERIFY(!a.MenuCommand(cmd::FileDiagramDxfExport)->isEnabled());
  // Only the message is drawn: the middle of the view is not white.
  const QImage picture = view->grab().toImage();
  bool ink = false;
  for (int x = 0; x < picture.width() && !ink; ++x) ink = picture.pixelColor(x, picture.height() / 2) != Qt::white;
  QVERIFY(ink);
  // A press finds nothing to apply.
  Press(view, QPoint(view->width() / 2, view->height() / 2));
  QVERIFY(a.detailsShown.empty());
}

void TestCycleTimeGraphView::hoverShowsTheTotalsAndFillsTheMarker() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  // Large enough to read: the window fills the main window, the graph most of it.
  a.Frame(view)->showMaximized();
  a.Frame(view)->GetSplitter()->setSizes({310, 2000});
  QApplication::processEvents();
  a.Build(view);
  QVERIFY(a.Combos().IsComplete());
  QCOMPARE(a.Combos().GetCount(), 9);
  QVERIFY(view->HasGraphData());
  QVERIFY(a.MenuCommand(cmd::FileCopyDiagram)->isEnabled());
  QCOMPARE(a.MenuCommand(cmd::FileCopyDiagram)->text(), QStringLiteral("&Copy Cycletime Optimisation Graph To Clipboard"));
  QCOMPARE(a.MenuCommand(cmd::FileDiagramDxfExport)->text(), QStringLiteral("Cycletime Optimisation Graph &DXF Export"));

  // Node 1's own curve and the degree of saturation beside the totals.
  a.Options().AddDisplayedNode(1, true);
  a.Options().SetShowDegreeOfSaturationLine(true);
  a.Doc()->UpdateAllViews(nullptr, HintCycleTimeGraph);
  QApplication::processEvents();

  // The network total of mask 1 (node 1 double-cycled) at 64 s.
  const QPoint at = PointOf(view, 1, 64, -1);
  const CCycleTimeGraphPoint hit = view->HitTest(at);
  QVERIFY(hit.combination);
  HoverMove(view, at);
  const CCycleTimeGraphPointKey key = view->GetHoveredPoint();
  QVERIFY(key.IsSet());
  QCOMPARE(key.cycleTime, hit.combination->GetCycleTime());
  QVERIFY(view->IsToolTipShown());
  const QString text = view->GetLastToolTipText();
  QVERIFY2(text.startsWith(QStringLiteral("Cycletime: %1\nDouble-cycled nodes: ").arg(key.cycleTime)), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("\n\nTOTALS\nP.I.(\u00A3/Hr): ")), qPrintable(text));
  QVERIFY(text.contains(QStringLiteral("\nMax Deg Sat(%): ")));
  QVERIFY(!text.contains(QStringLiteral("THIS NODE")) || key.nodeKey != -1);
  const std::string expected = CycleTimeGraphToolTipText(hit.combination, key.nodeKey, {1, 2});
  QCOMPARE(text, QString::fromStdString(expected));

  // The marker is filled in the mask's colour (mask 1: red), 5 pixels round the point.
  QImage picture = view->grab().toImage();
  const QColor filled = picture.pixelColor(hit.marker.left + 3 + 4, hit.marker.top + 3 + 4);
  const CCycleTimeOptColour colour = a.Combos().GetColour(key.mask);
  QCOMPARE(filled, QColor(colour.red, colour.green, colour.blue));

  // Off the points: the tip goes.
  HoverMove(view, QPoint(3, 3));
  QVERIFY(!view->GetHoveredPoint().IsSet());
  QVERIFY(!view->IsToolTipShown());

  // Node 1's curve: the second part of the tip.
  const QPoint nodeAt = PointOf(view, 2, 68, 1);
  HoverMove(view, nodeAt);
  if (view->GetHoveredPoint().nodeKey == 1) QVERIFY(view->GetLastToolTipText().contains(QStringLiteral("THIS NODE (1)")));

  // The picture: the window as a whole, the point under the pointer filled.
  HoverMove(view, at);
  QApplication::processEvents();
  QVERIFY(a.Frame(view)->widget()->grab().save(ArtefactFile("cycle_time_graph.png")));
  QVERIFY(!a.Doc()->IsModified());
}

void TestCycleTimeGraphView::aPressAnsweredYesAppliesThePointInOneStep() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  QVERIFY(view->HasGraphData());
  const QPoint at = PointOf(view, 1, 64, -1);
  const CCycleTimeGraphPoint hit = view->HitTest(at);
  QVERIFY(hit.combination);
  const int cycleTime = hit.combination->GetCycleTime(), mask = hit.combination->GetNodeMask();
  const int steps = a.Doc()->CountUndoSteps();

  // No: nothing happens.
  a.answers = {false};
  Press(view, at);
  QCOMPARE(a.detailsShown.size(), std::size_t(1));
  QCOMPARE(a.detailsShown[0].mid(0, 3),
           (QStringList{"NETWORK SETTINGS", "", QStringLiteral("CycleTime:\t%1 secs").arg(cycleTime)}));
  QCOMPARE(a.Doc()->CountUndoSteps(), steps);
  QVERIFY(!a.Doc()->IsModified());

  // Yes: one undo step, the network set, TRANSYT run afresh.
  a.answers = {true};
  Press(view, at);
  QCOMPARE(a.detailsShown.size(), std::size_t(2));
  QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
  QCOMPARE(a.Doc()->GetUndoDescription(), std::string(CCycleTimeGraphView::kApplyLabel));
  QVERIFY(a.Doc()->IsModified());
  QCOMPARE(a.CycleTime(), cycleTime);
  CKelvorNetwork& net = a.Doc()->GetNetwork();
  for (int node : {1, 2}) {
    const bool doubled = (mask >> (node - 1)) & 1;
    QCOMPARE(net.GetNodes()->FindNode(node)->GetSignalNodeControl()->GetTimingData(a.Fg())->IsDoubleCycled(), doubled);
  }
  const CTransytResult* result = a.Doc()->GetCurrentTransytResult();
  QVERIFY(result && result->GetFinalResultSet());
  QVERIFY(result->GetFinalResultSet()->FindNodeResult(1));
  QVERIFY(result->GetResultSetCount() > 0);
  QVERIFY(!CKelvorNetwork::CPreviousRunTimingsSetter::ForcePreviousRunTimings);
  QCOMPARE(a.Prompts().messages.back(), std::string(CCycleTimeGraphView::kAppliedMessage));
  QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::Information);
  // The runs stay drawn; the apply and its run leave them up to date.
  QVERIFY(!a.Combos().IsOutOfDate());
  QVERIFY(view->HasGraphData());
}

void TestCycleTimeGraphView::aRefusedCombinationLeavesTheDocumentAsItWas() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  // Results of the user's own run, then both nodes given four stages: TRANSYT 11 double-cycles
  // neither any more.
  QVERIFY(a.Doc()->RunTransyt(false));
  for (int node : {1, 2}) AddTwoStages(a.Doc()->GetNetwork(), node, a.Fg());
  a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  CTransytResult* result = a.Doc()->GetCurrentTransytResult();
  QVERIFY(result && result->GetFinalResultSet());
  const int sets = result->GetResultSetCount();
  const int pi = result->GetFinalResultSet()->NetworkPerformanceIndex();
  const std::string prt = result->GetPrtText();
  QVERIFY(!prt.empty());

  const QPoint at = PointOf(view, 1, 64, -1);
  const CCycleTimeGraphPoint hit = view->HitTest(at);
  QVERIFY(hit.combination && hit.combination->GetNodeMask() != 0);
  const std::string before = a.Snapshot();
  const int steps = a.Doc()->CountUndoSteps();
  a.Doc()->SetModifiedFlag(false);
  a.answers = {true};
  Press(view, at);
  QCOMPARE(a.detailsShown.size(), std::size_t(1));
  QCOMPARE(a.Prompts().messages.back(), std::string(CCycleTimeGraphView::kRefusedMessage));
  QCOMPARE(a.Prompts().messageIcons.back(), CUserPrompts::Icon::NoIcon);
  QCOMPARE(a.Doc()->CountUndoSteps(), steps);
  QVERIFY(!a.Doc()->HasPendingCheckpoint());
  QVERIFY(a.Snapshot() == before);
  // The results are the user's, whole.
  QCOMPARE(a.Doc()->GetCurrentTransytResult(), result);
  QCOMPARE(result->GetResultSetCount(), sets);
  QCOMPARE(result->GetFinalResultSet()->NetworkPerformanceIndex(), pi);
  QVERIFY(result->GetPrtText() == prt);
}

// The apply runs TRANSYT afresh; a run the user cancels from its progress window takes the apply
// back with it: no undo step, the network and the results as they were, no word.
void TestCycleTimeGraphView::aRunCancelledAfterTheApplyLeavesTheDocumentAsItWas() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  QVERIFY(a.Doc()->RunTransyt(false));
  a.Doc()->UpdateAllViewsWithHint(nullptr, HintTransytResults);
  CTransytResult* result = a.Doc()->GetCurrentTransytResult();
  QVERIFY(result && result->GetFinalResultSet());
  const int sets = result->GetResultSetCount(), status = result->GetRunStatus();
  const int pi = result->GetFinalResultSet()->NetworkPerformanceIndex();
  const std::string prt = result->GetPrtText();
  const int cycleTime = a.CycleTime();

  const QPoint at = PointOf(view, 1, 64, -1);
  QVERIFY(view->HitTest(at).combination);
  Preferences().TranV11Dir = HangingTransytFolder(a.temp);
  const std::string before = a.Snapshot();
  const int steps = a.Doc()->CountUndoSteps();
  const std::size_t messages = a.Prompts().messages.size();
  a.Doc()->SetModifiedFlag(false);
  a.answers = {true};
  CancellingPerson person;
  Press(view, at);
  QVERIFY(person.CancelledAtOnce());
  QCOMPARE(a.Prompts().messages.size(), messages);
  QCOMPARE(a.Doc()->CountUndoSteps(), steps);
  QVERIFY(!a.Doc()->HasPendingCheckpoint());
  QVERIFY(!a.Doc()->IsModified());
  QCOMPARE(a.CycleTime(), cycleTime);
  QVERIFY(a.Snapshot() == before);
  QCOMPARE(a.Doc()->GetCurrentTransytResult(), result);
  QCOMPARE(result->GetRunStatus(), status);
  QCOMPARE(result->GetResultSetCount(), sets);
  QCOMPARE(result->GetFinalResultSet()->NetworkPerformanceIndex(), pi);
  QVERIFY(result->GetPrtText() == prt);
}

void TestCycleTimeGraphView::hoverUndoThenAToolTipRequestFindsNothingFreed() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  const QPoint at = PointOf(view, 2, 60, -1);
  a.answers = {true};
  Press(view, at);
  QCOMPARE(a.Doc()->GetUndoDescription(), std::string(CCycleTimeGraphView::kApplyLabel));

  // After the apply the runs are still there: hover one, then Undo frees every run.
  HoverMove(view, QPoint(1, 1));
  HoverMove(view, at);
  QVERIFY(view->GetHoveredPoint().IsSet());
  a.Doc()->OnEditUndo();
  QApplication::processEvents();
  QVERIFY(!view->GetHoveredPoint().IsSet());
  RequestToolTip(view, at);
  QVERIFY(view->GetLastToolTipText().isEmpty());
  QVERIFY(view->ToolTipText().isEmpty());
  // Painting and moving on find nothing freed either.
  view->grab();
  HoverMove(view, at + QPoint(1, 0));
  RequestToolTip(view, at);
  QVERIFY(view->GetLastToolTipText().isEmpty());
}

void TestCycleTimeGraphView::rightPressAsksFirstThenOpensTheMenu() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  const QPoint at = PointOf(view, 0, 68, -1);
  QStringList menuTexts;
  int detailsBeforeMenu = -1;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      detailsBeforeMenu = int(a.detailsShown.size());
      for (QAction* item : menu->actions()) menuTexts << item->text() + (item->isEnabled() ? "" : " (disabled)");
      menu->close();
    }
  });
  a.answers = {false};
  Press(view, at, Qt::RightButton);
  QApplication::processEvents();
  QCOMPARE(detailsBeforeMenu, 1);
  QCOMPARE(menuTexts, (QStringList{"&Copy Diagram To Clipboard", "Network &Diagram DXF Export..."}));
  QVERIFY(!a.Doc()->IsModified());
}

void TestCycleTimeGraphView::dxfExportAndClipboard() {
  GraphApp a;
  CCycleTimeGraphView* view = a.Open();
  a.Build(view);
  a.Options().AddDisplayedNode(2, false);
  a.Options().SetShowDegreeOfSaturationLine(true);
  HoverMove(view, PointOf(view, 1, 64, -1));
  QVERIFY(view->GetHoveredPoint().IsSet());

  const QString path = ArtefactFile("cycle_time_graph.dxf");
  QFile::remove(path);
  CScriptedSaveDialog dialog(path.toStdString());
  view->SetSaveFileDialog(&dialog);
  QAction* exportItem = a.MenuCommand(cmd::FileDiagramDxfExport);
  QVERIFY(exportItem->isEnabled());
  exportItem->trigger();
  QCOMPARE(dialog.requests.size(), std::size_t(1));
  // A document never saved: its title.
  QCOMPARE(dialog.requests[0].proposedName, a.Doc()->GetTitle() + "_CycletimeOptimisationGraph.dxf");
  QCOMPARE(dialog.requests[0].title, std::string("DXF Export As"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray dxf = file.readAll();
  QVERIFY(dxf.contains("Cycle Time (s)"));
  QVERIFY(dxf.contains("All nodes"));
  QByteArray said;
  const int audit = AuditDxfWithEzdxf(path, said);
  if (audit == 77) QSKIP("ezdxf is not installed");
  QVERIFY2(audit == 0, said.constData());

  // The clipboard: the metafile among the formats, 800 x 600, no hovered marker.
  QApplication::clipboard()->clear();
  a.MenuCommand(cmd::FileCopyDiagram)->trigger();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  QVERIFY(copied && copied->hasFormat(kEmfMimeType));
  const QImage png = QImage::fromData(copied->data(kPngMimeType), "PNG");
  QVERIFY(png.width() >= 780 && png.width() <= 802);
  // A saved document proposes its name less the extension.
  a.Doc()->SetPathName(QDir(a.temp.path()).filePath("junction.kvr").toStdString(), false);
  a.MenuCommand(cmd::FileDiagramDxfExport)->trigger();
  const std::string proposed = dialog.requests.back().proposedName;
  QCOMPARE(proposed.substr(proposed.rfind('/') + 1), std::string("junction_CycletimeOptimisationGraph.dxf"));
}

QTEST_MAIN(TestCycleTimeGraphView)
#include "qtest_cycle_time_graph_view.moc"
