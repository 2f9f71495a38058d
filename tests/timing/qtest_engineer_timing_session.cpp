// A day's use of the timing and table views, the TRANSYT run and the graphs, as an engineer drives
// them: the golden small network imported from its TRANSYT deck, given a graph plot page and a
// route, saved and opened again; every timing, table and graph window opened from the View menu;
// cells edited in the grids (good values, refused values with their message); TRANSYT run from
// the Network menu with the stand-in and its results read back (graph types, an earlier result
// set, the whole PRT file); the phase conversion tool applied and a stage period dragged in the
// time-distance diagram. Undo and redo of each edit are checked against the picture of every
// open window. Every window's picture is kept in build/test-artefacts/session_*.png.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <map>
#include <vector>

#include "../app/picture_test_support.h"
#include "../app/standin_test_support.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_network.h"
#include "model/link_intergreens.h"
#include "model/links.h"
#include "model/td_routes.h"
#include "model/stage_sequence.h"
#include "model/transyt_results.h"
#include "viewcore/td_graph_view_renderer.h"
#include "document/transyt_result_select_dlg.h"
#include "graphs/cycle_time_graph_view.h"
#include "graphs/td_graph_view.h"
#include "properties/cycle_time_graph_pages.h"
#include "properties/cycle_time_graph_properties_view.h"
#include "graphs/transyt_graph_properties_view.h"
#include "graphs/transyt_graph_view.h"
#include "timing/phase_conversion_tool.h"
#include "timing/prt_view.h"
#include "timing/link_intergreen_view.h"
#include "timing/transyt_card_view.h"
#include "timing_test_support.h"
#include "transyt/transyt_card.h"
#include "transyt/transyt_runner.h"
#include "viewkit/widget_ancestors.h"

namespace {

namespace cmd = kelvor::cmd;

struct CSessionApp : UndoApp {
  QTemporaryDir temp;
  CKelvorDoc* doc = nullptr;

  CSessionApp() {
    Preferences() = CPreferences();
    UseStandInTransyt(temp);
    doc = ImportRunnableGoldenDeck(*app);
    if (!doc) return;
    CKelvorNetwork& net = doc->GetNetwork();
    // The links the engineer watches: a graph plot page of four of them and a route through
    // both nodes.
    PlotFourGoldenLinks(net);
    CTDRoute* route = net.GetRoutes().CreateRoute(1);
    route->SetName("Main road");
    route->AddDownstreamLink(11);
    route->AddDownstreamLink(21);
    doc->GetDocData().SetCurrentTDRoute(route);
    // Kept as a document and opened again, as the engineer comes back to it.
    const std::string path = temp.filePath("small_network.kvr").toStdString();
    if (!doc->OnSaveDocument(path)) {
      doc = nullptr;
      return;
    }
    app->m_nOpenFileKind = OpenDocument;
    doc = dynamic_cast<CKelvorDoc*>(app->OpenDocumentFile(path));
    if (!doc) return;
    doc->SelectNode(doc->GetNetwork().GetNodes()->FindNode(1));
    doc->SetModifiedFlag(false);
    app->MainFrame()->resize(1600, 1100);
  }

  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
  // Opens a window from its menu command; the active child window afterwards.
  CMultiViewChildFrame* Show(int id, QSize size = {900, 560}) {
    QAction* action = MenuCommand(id);
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    QApplication::processEvents();
    auto* frame = qobject_cast<CMultiViewChildFrame*>(app->MainFrame()->MdiArea()->activeSubWindow());
    if (frame) {
      frame->resize(size);
      QApplication::processEvents();
    }
    return frame;
  }
  bool Run(int id) const { return app->MainFrame()->Commands().Run(id); }
  CStageSequence* Sequence(int node) const {
    CKelvorNetwork& net = doc->GetNetwork();
    return net.GetNodes()->FindNode(node)->GetSignalNodeControl()->GetSequence(net.GetCurrentFlowGroupId());
  }
  static void Keep(QWidget* frame, const QString& name) {
    QApplication::processEvents();
    frame->grab().save(ArtefactFolder() + "/session_" + name + ".png");
  }
};

// The windows of a session, by name, with their pictures taken together.
struct CWindows {
  std::vector<std::pair<QString, CMultiViewChildFrame*>> frames;
  std::map<QString, QImage> Pictures() const {
    QApplication::processEvents();
    std::map<QString, QImage> pictures;
    for (const auto& [name, frame] : frames) {
      QImage picture = frame->widget()->grab().toImage();
      // The in-place editors show their text selected or not by how the cell was reached: left
      // out of the comparison.
      QPainter painter(&picture);
      for (CGridEditCtrl* editor : frame->widget()->findChildren<CGridEditCtrl*>())
        if (editor->isVisible())
          painter.fillRect(QRect(editor->mapTo(frame->widget(), QPoint(0, 0)), editor->size()), Qt::white);
      painter.end();
      pictures[name] = picture;
    }
    return pictures;
  }
  CMultiViewChildFrame* Frame(const QString& name) const {
    for (const auto& [n, frame] : frames)
      if (n == name) return frame;
    return nullptr;
  }
};

// The names of the windows whose pictures differ from the ones given, each pair kept as
// artefacts for a look.
QStringList Differing(const std::map<QString, QImage>& expected, const std::map<QString, QImage>& now,
                      const QString& step) {
  QStringList names;
  for (const auto& [name, picture] : expected) {
    const auto it = now.find(name);
    if (it == now.end() || it->second == picture) continue;
    QRect changed;
    if (picture.size() == it->second.size())
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (picture.pixel(x, y) != it->second.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    names << QString("%1 (%2,%3 %4x%5)").arg(name).arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height());
    picture.save(ArtefactFolder() + "/session_stale_" + step + "_" + name + "_expected.png");
    it->second.save(ArtefactFolder() + "/session_stale_" + step + "_" + name + "_shown.png");
  }
  return names;
}

using CPictures = std::map<QString, QImage>;

// Undo, then redo, of the last edit from the Edit menu: every open window must look as it did
// before the edit, then as after it. The names of the windows that did not, or the command that
// failed; empty when all is well.
QString StaleAfterUndoRedo(const CSessionApp& a, const CWindows& windows, const CPictures& before,
                           const CPictures& after, const QString& step) {
  if (!a.Run(cmd::EditUndo)) return "Undo failed";
  QStringList stale = Differing(before, windows.Pictures(), "undo_" + step);
  if (!stale.isEmpty()) return "stale after undo: " + stale.join(", ");
  if (!a.Run(cmd::EditRedo)) return "Redo failed";
  stale = Differing(after, windows.Pictures(), "redo_" + step);
  if (!stale.isEmpty()) return "stale after redo: " + stale.join(", ");
  return {};
}

// The first row of the card grid that holds a card of that number.
int CardRow(CTransytCardView* view, int cardNumber) {
  CTransytCardGridDataProvider& p = view->Provider();
  for (int row = 1; row <= p.GetRowCount(); ++row)
    if (p.GetCard(row)->GetCardNumber() == cardNumber) return row;
  return 0;
}

// Makes the cell current with a click on it, as a person does (the keys pass over the cells
// that cannot be edited).
void GoToCell(CGridView* view, int row, int column) {
  view->scrollTo(view->Model()->index(row - 1, column - 1));
  const QPoint at = view->CellRectOnViewport(row, column).center();
  QWidget* target = view->viewport()->childAt(at);
  if (target == nullptr) target = view->viewport();
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view->viewport(), at));
}

// Types over the cell's text and commits it with Enter, then comes back to the cell, so that it
// stays current.
void TypeInCell(CGridView* view, const QString& text) {
  const int row = view->Controller().GetCurrentRow(), column = view->Controller().GetCurrentColumn();
  view->Editor()->selectAll();
  QTest::keyClicks(view->Editor(), text);
  QTest::keyClick(view->Editor(), Qt::Key_Return);
  GoToCell(view, row, column);
}

const struct CViewCommand {
  int command;
  const char* name;
  QSize size;
} kViews[] = {
    {cmd::ShowStageTimingsView, "stage_timings", {1000, 560}},
    {cmd::ShowStageSequenceView, "stage_sequence", {900, 400}},
    {cmd::ShowStageView, "stage_view", {900, 500}},
    {cmd::ShowLinkIntergreensView, "link_intergreens", {700, 400}},
    {cmd::ShowPhaseIntergreenConverter, "phase_conversion", {1100, 700}},
    {cmd::ShowTransytCardView, "transyt_cards", {1000, 600}},
    {cmd::ShowFlowGroupsView, "flow_groups", {800, 300}},
    {cmd::ShowErrorView, "errors", {900, 300}},
    {cmd::ShowPrtViewer, "prt", {900, 500}},
    {cmd::ShowRouteDefinitionView, "routes", {700, 400}},
    {cmd::ShowTimeDistanceView, "time_distance", {1100, 700}},
    {cmd::ShowTransytGraphsView, "transyt_graphs", {1300, 900}},
    {cmd::ShowCycleTimeOptView, "cycle_time_graph", {1200, 800}},
};

// Every timing, table and graph window opened from the View menu, each picture kept with a
// suffix.
CWindows OpenEveryView(CSessionApp& a, const QString& suffix) {
  CWindows windows;
  for (const CViewCommand& v : kViews) {
    CMultiViewChildFrame* frame = a.Show(v.command, v.size);
    if (!frame) {
      qWarning("%s did not open", v.name);
      return {};
    }
    windows.frames.emplace_back(QString::fromLatin1(v.name), frame);
    CSessionApp::Keep(frame, QString::fromLatin1(v.name) + suffix);
  }
  return windows;
}

}  // namespace

class TestEngineerTimingSession : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() { RemoveTransytInstanceFolders(); }

  void everyTimingAndTableViewOpensFromTheMenus() {
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QCOMPARE(int(windows.frames.size()), int(std::size(kViews)));
    // Without results the graphs view says so in a text of the size of the window's other texts.
    auto* graphs = dynamic_cast<CTransytGraphView*>(windows.Frame("transyt_graphs")->GetActiveView());
    QVERIFY(graphs);
    const int ink = InkHeight(graphs->viewport()->grab().toImage());
    QVERIFY2(ink >= 8, qPrintable(QString("the message is %1 pixels high").arg(ink)));
    // The settings panes beside the graphs show their pages whole, without a sideways scroll.
    for (const char* name : {"transyt_graphs", "cycle_time_graph"}) {
      auto* pane = windows.Frame(name)->widget()->findChild<QScrollArea*>();
      QVERIFY2(pane, name);
      QVERIFY2(pane->horizontalScrollBar()->maximum() == 0,
               qPrintable(QString("%1: the pane is %2 wide, its page needs %3 more")
                              .arg(name)
                              .arg(pane->width())
                              .arg(pane->horizontalScrollBar()->maximum())));
    }
  }

  // Edits in the grids, refused ones among them, and undo and redo: every open window shows the
  // network as it is after each step.
  void gridEditsAndUndoRedoReachEveryOpenView() {
    QApplication::setCursorFlashTime(0);
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QVERIFY(!windows.frames.empty());

    // The cycle time in the card grid.
    auto* cards = dynamic_cast<CTransytCardView*>(windows.Frame("transyt_cards")->GetActiveView());
    QVERIFY(cards);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(windows.Frame("transyt_cards"));
    GoToCell(cards, CardRow(cards, 1), 2);
    TypeInCell(cards, "96");
    QCOMPARE(a.CycleTime(), 96);
    QCOMPARE(a.doc->GetUndoDescription(), std::string("Edit Cycle time"));
    // (The pictures are taken once the network has been through an undo: positions of the
    // drawings are kept to their stored precision from then on.)
    QVERIFY(a.Run(cmd::EditUndo));
    QCOMPARE(a.CycleTime(), 90);
    const auto before = windows.Pictures();
    QVERIFY(a.Run(cmd::EditRedo));
    QCOMPARE(a.CycleTime(), 96);
    const auto after = windows.Pictures();
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_cycle_96");
    const QString cycleStale = StaleAfterUndoRedo(a, windows, before, after, "cycle");
    QVERIFY2(cycleStale.isEmpty(), qPrintable(cycleStale));
    QCOMPARE(a.CycleTime(), 96);
    QCOMPARE(cards->Provider().GetCellText(CardRow(cards, 1), 2), std::string("96"));

    // A text that is no number: refused with its message in the status bar, the card as it was.
    const int steps = a.doc->CountUndoSteps();
    TypeInCell(cards, "9x");
    QCOMPARE(a.CycleTime(), 96);
    QCOMPARE(a.doc->CountUndoSteps(), steps);
    auto* cardsFrame = FindAncestor<CGridViewChildFrame>(cards);
    QVERIFY2(!cardsFrame->GetStatusText().isEmpty(), "a refused text gives no reason");
    CSessionApp::Keep(windows.Frame("transyt_cards"), "transyt_cards_refused");
    QTest::keyClick(cards->Editor(), Qt::Key_Escape);

    // A link intergreen at node 1, then one longer than the cycle allows.
    auto* intergreens = dynamic_cast<CLinkIntergreenView*>(windows.Frame("link_intergreens")->GetActiveView());
    QVERIFY(intergreens);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(windows.Frame("link_intergreens"));
    GoToCell(intergreens, 1, 2);
    const auto beforeIntergreen = windows.Pictures();
    TypeInCell(intergreens, "5");
    QCOMPARE(intergreens->Provider().GetCellText(1, 2), std::string("5"));
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_intergreen_5");
    a.Prompts().messages.clear();
    const int intergreenSteps = a.doc->CountUndoSteps();
    TypeInCell(intergreens, "250");
    QCOMPARE(intergreens->Provider().GetCellText(1, 2), std::string("5"));
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QCOMPARE(a.doc->CountUndoSteps(), intergreenSteps);
    TypeInCell(intergreens, "abc");
    QCOMPARE(intergreens->Provider().GetCellText(1, 2), std::string("5"));
    QVERIFY(!FindAncestor<CGridViewChildFrame>(intergreens)->GetStatusText().isEmpty());
    CSessionApp::Keep(windows.Frame("link_intergreens"), "link_intergreens_refused");
    QTest::keyClick(intergreens->Editor(), Qt::Key_Escape);
    QVERIFY(a.Run(cmd::EditUndo));
    QCOMPARE(intergreens->Provider().GetCellText(1, 2), std::string("-"));
    const QStringList stale = Differing(beforeIntergreen, windows.Pictures(), "undo_intergreen");
    QVERIFY2(stale.isEmpty(), qPrintable("stale after undo: " + stale.join(", ")));
  }

  // TRANSYT run from the Network menu, its results read back in every results window, the
  // optimised timings in the network, an earlier result set chosen and the run undone.
  void runTransytAndReadTheResults() {
    QApplication::setCursorFlashTime(0);
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QVERIFY(!windows.frames.empty());
    const auto before = windows.Pictures();
    a.Prompts().messages.clear();
    QAction* run = a.MenuCommand(cmd::RunTransyt);
    QVERIFY(run && run->isEnabled());
    run->trigger();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{});
    const CTransytResult* result = a.doc->GetCurrentTransytResult();
    QVERIFY(result && result->HasResults());
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_after_run");

    auto* graphs = dynamic_cast<CTransytGraphView*>(windows.Frame("transyt_graphs")->GetActiveView());
    QVERIFY(graphs);
    QVERIFY(graphs->GetDocumentSize().cx > 0);

    // Undo takes the run back in every window.
    QVERIFY(a.Run(cmd::EditUndo));
    QStringList stale = Differing(before, windows.Pictures(), "undo_run");
    QVERIFY2(stale.isEmpty(), qPrintable("stale after undoing the run: " + stale.join(", ")));
  }

  // After the run: the three graph types, an earlier result set chosen (its timings in the
  // network, the graphs' note), the whole PRT file.
  void resultsWindowsAfterTheRun() {
    QApplication::setCursorFlashTime(0);
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QVERIFY(!windows.frames.empty());
    QVERIFY(a.Run(cmd::RunTransyt));
    const CTransytResult* result = a.doc->GetCurrentTransytResult();
    QVERIFY(result && result->HasResults() && result->GetResultSetCount() >= 2);

    // The graph types, chosen on the settings page.
    CMultiViewChildFrame* graphsFrame = windows.Frame("transyt_graphs");
    auto* graphs = dynamic_cast<CTransytGraphView*>(graphsFrame->GetActiveView());
    QVERIFY(graphs);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(graphsFrame);
    const char* types[3] = {"Flow Profiles", "Uniform Queue", "PI"};
    for (int type : {1, 2, 0}) {
      auto* pane = graphsFrame->widget()->findChild<CTransytGraphPropertiesView*>();
      QVERIFY(pane);
      pane->GetSheet()->SetActivePage(1);
      QApplication::processEvents();
      QRadioButton* button = nullptr;
      for (QRadioButton* b : pane->findChildren<QRadioButton*>())
        if (b->isVisible() && b->text() == QLatin1String(types[type])) button = b;
      QVERIFY2(button, types[type]);
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));  // on its circle
      QCOMPARE(a.doc->GetDocData().m_nDisplayedTransytGraphType, type);
      QVERIFY(graphs->GetDocumentSize().cx > 0);
      CSessionApp::Keep(graphsFrame, QString("transyt_graphs_type_%1").arg(type));
    }

    // The initial settings chosen: their offsets in the network, the graphs say they show the
    // final set.
    CKelvorDoc::SetResultSetDialogRunner([](CTransytResultSelectDlg& dialog) {
      QListWidget* list = dialog.List();
      list->setCurrentItem(list->item(0));
      dialog.accept();
      return true;
    });
    QVERIFY(a.Run(cmd::SelectResultSet));
    CKelvorDoc::SetResultSetDialogRunner(nullptr);
    QCOMPARE(a.doc->GetDocData().GetSelectedResultSet(), 1);
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_initial_set");

    // The cycle-time graph built from the window's own button, with its settings as they open.
    auto* cycleFrame = dynamic_cast<CCycleTimeGraphChildFrame*>(windows.Frame("cycle_time_graph"));
    QVERIFY(cycleFrame);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(cycleFrame);
    cycleFrame->GetPane()->GetSheet()->SetActivePage(0);
    QApplication::processEvents();
    auto* build = cycleFrame->GetPane()->GetCycleTimeSheet()->GetInputParametersPage().findChild<QAbstractButton*>(
        QString::number(CCycleTimeGraphPropertyPageInputParameters::IdBuild));
    QVERIFY(build);
    a.Prompts().messages.clear();
    QTest::mouseClick(build, Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{});
    auto* cycleGraph = dynamic_cast<CCycleTimeGraphView*>(cycleFrame->GetActiveView());
    QVERIFY(cycleGraph && cycleGraph->HasGraphData());
    CSessionApp::Keep(cycleFrame, "cycle_time_graph_built");

    auto* prt = dynamic_cast<CPrtView*>(windows.Frame("prt")->GetActiveView());
    QVERIFY(prt);
    auto* prtFrame = FindAncestor<CPrtViewChildFrame>(prt);
    QVERIFY(prtFrame);
    prtFrame->GetDialogBar()->EntireFileBox()->click();
    QVERIFY(prt->IsDisplayingEntireFile());
    CSessionApp::Keep(windows.Frame("prt"), "prt_entire_file");
  }

  // Node 1 described by phases in the conversion tool: three phases from the count box, one
  // phase for each link, the phase intergreens, Apply; undo and redo reach every window.
  void phaseConversionAppliedAndUndone() {
    QApplication::setCursorFlashTime(0);
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QVERIFY(!windows.frames.empty());
    auto* tool = dynamic_cast<CPhaseIntergreenConversionChildFrame*>(windows.Frame("phase_conversion"));
    QVERIFY(tool);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(tool);
    QLineEdit* count = tool->GetDialogBar()->PhaseCountEdit();
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, "c");
    QTest::keyClick(count, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(count->text(), QStringLiteral("C"));

    // Links 11, 12 and 13 in phases A, B and C; A -> B, B -> C, C -> A and back.
    CPhaseIntergreenConversionView* table = tool->GetView();
    table->setFocus();
    GoToCell(table, 1, 1);
    for (const char* phase : {"a", "b", "c"}) {
      table->Editor()->selectAll();
      QTest::keyClicks(table->Editor(), phase);
      QTest::keyClick(table->Editor(), Qt::Key_Down);
    }
    QCOMPARE(table->Provider().GetCellText(3, 1), std::string("C"));
    CPhaseIntergreenView* phases = tool->GetPhaseIntergreenView();
    phases->setFocus();
    const struct {
      int row, column;
      const char* text;
    } intergreens[] = {{1, 2, "5"}, {2, 1, "5"}, {2, 3, "6"}, {3, 2, "6"}, {1, 3, "4"}, {3, 1, "4"}};
    for (const auto& ig : intergreens) {
      GoToCell(phases, ig.row, ig.column);
      TypeInCell(phases, ig.text);
    }
    CSessionApp::Keep(tool, "phase_conversion_filled");
    QPushButton* apply = tool->findChild<CPhaseIntergreenConversionPreviewLinkIntergreenViewChildFrame*>()->ApplyButton();
    // Links 12 and 13 run together in a stage: their converted intergreens contradict it.
    QVERIFY(!apply->isEnabled());
    CPhaseIntergreenConversionPreviewLinkIntergreenView* preview = tool->GetPreviewView();
    QCOMPARE(preview->Provider().GetCellText(2, 3), std::string("6"));

    // Link 13 in phase B too: now 12 and 13 share a phase and the preview agrees with the stages.
    table->setFocus();
    GoToCell(table, 3, 1);
    TypeInCell(table, "B");
    QCOMPARE(table->Provider().GetCellText(3, 1), std::string("B"));
    QApplication::processEvents();
    const auto before = windows.Pictures();
    QVERIFY2(apply->isEnabled(), "Apply stays off");
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(a.doc->GetUndoDescription(), std::string("Apply Converted Link Intergreens"));
    auto* linkIntergreens = dynamic_cast<CLinkIntergreenView*>(windows.Frame("link_intergreens")->GetActiveView());
    QCOMPARE(linkIntergreens->Provider().GetCellText(1, 2), std::string("5"));
    const auto after = windows.Pictures();
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_converted");
    const QString stale = StaleAfterUndoRedo(a, windows, before, after, "apply");
    QVERIFY2(stale.isEmpty(), qPrintable(stale));
    QCOMPARE(linkIntergreens->Provider().GetCellText(1, 2), std::string("5"));
  }

  // Node 1's stage period dragged along the time-distance diagram: the offset moves, every
  // window follows, and undo and redo take every window back and forth.
  void timeDistanceDragReachesEveryWindow() {
    QApplication::setCursorFlashTime(0);
    CSessionApp a;
    QVERIFY(a.doc);
    const CWindows windows = OpenEveryView(a, "");
    QVERIFY(!windows.frames.empty());
    auto* diagram = dynamic_cast<CKelvorTDGraphView*>(windows.Frame("time_distance")->GetActiveView());
    QVERIFY(diagram);
    a.app->MainFrame()->MdiArea()->setActiveSubWindow(windows.Frame("time_distance"));
    QApplication::processEvents();
    CStageSequence* sequence = a.Sequence(1);
    const int offset = sequence->GetOffset();
    const CStageRun* run = sequence->GetStageRun(1);
    const int middle = run->GetStartTime() + run->GetLength() / 2;
    const CTDRoute* route = diagram->GetCurrentRoute();
    QVERIFY(route);
    CTDGraphViewRenderer renderer(diagram->GetClientArea(), route, diagram->GetDisplayDirection(),
                                  diagram->GetCycleTime(), diagram->GetNumberOfCycles());
    const CTDLink& link = *route->GetLinkConst(0);
    auto at = [&](int time) {
      CPoint p{renderer.NodeTimeX(0, 0, renderer.NodeCyclesPerCycle(link), link.GetCycleTime(), time),
               renderer.GetLinkY(0)};
      CWidgetDC dc(diagram);
      diagram->OnPrepareDC(dc);
      dc.LPtoDP(&p);
      return QPoint(p.x, p.y);
    };
    diagram->setFocus();  // where the press puts it, so the route list looks the same throughout
    const auto before = windows.Pictures();
    const QPoint grab = at(middle), to = at(middle + 10);
    Press(diagram, grab);
    for (int x = grab.x(); x <= to.x(); x += 3) DragMove(diagram, QPoint(x, grab.y()));
    DragMove(diagram, to);
    Release(diagram, to);
    QVERIFY2(a.Sequence(1)->GetOffset() != offset, "the drag moved nothing");
    QCOMPARE(a.doc->GetUndoDescription(), std::string("Edit Node Offset"));
    const auto after = windows.Pictures();
    for (const auto& [name, frame] : windows.frames) CSessionApp::Keep(frame, name + "_dragged");
    const QString stale = StaleAfterUndoRedo(a, windows, before, after, "drag");
    QVERIFY2(stale.isEmpty(), qPrintable(stale));
    QVERIFY(a.Sequence(1)->GetOffset() != offset);
  }
};

QTEST_MAIN(TestEngineerTimingSession)
#include "qtest_engineer_timing_session.moc"
