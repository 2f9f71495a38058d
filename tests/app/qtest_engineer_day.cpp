// A traffic engineer's first day, on the real main window, driven only as a person drives it: the
// menu bar, shortcuts, the mouse in the views and the keyboard in their boxes. Dialogs, menus of
// the right button and the desktop's file chooser are driven with keys and clicks once they show.
// Messages and questions go through the scripted prompts, which record them.
//
// The day: a new network, two signalled nodes and a plain one, links and connectors, stages,
// sequences, intergreens, flows in two flow groups, Run TRANSYT, the TRANSYT graphs, a route and
// its time-distance diagram, a cycle-time build, a report saved as RTF, a print to PDF and the
// print preview, save, and open again. After every step the test reads what the user would see:
// the status panes and the open windows (their texts or pictures). The pictures are kept in
// build/test-artefacts/engineer_day/.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "app/qt_file_dialog.h"
#include "app_test_support.h"
#include "document/multi_view_frames.h"
#include "layout/network_layout_view.h"
#include "menu_test_support.h"
#include "user_session.h"
#include "model/transyt_results.h"
#include "properties/property_dialogs.h"
#include "properties/cycle_time_graph_pages.h"
#include "properties/link_dialogs.h"
#include "properties/link_flow_pages.h"
#include "properties/link_connector_properties_view.h"
#include "properties/link_property_pages.h"
#include "properties/network_list_pages.h"
#include "properties/node_property_pages.h"
#include "standin_test_support.h"
#include "timing/grid_view.h"
#include "timing/stage_view.h"
#include "viewcore/stage_renderer.h"
#include "viewkit/widget_dc.h"
#include "model/kelvor_link.h"
#include "model/links.h"

namespace {
using menu_test::Choose;
using menu_test::PlainText;
using namespace user_session;
}  // namespace

class TestEngineerDay : public QObject, public CUserSession {
  Q_OBJECT

  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  QTemporaryDir temp;
  QPoint node[3];  // where the nodes are in the layout view
  QString documentPath;

  FakePrompts& Prompts() const { return *t.prompts; }
  // A click on a node, beside the links and connectors that cross it; its pane shows it.
  bool SelectNode(int n) {
    LayoutClick(node[n] + QPoint(14, -14));
    return BoxText(CNodePropertyPageGeneral::IdNodeNumber) == QString::number(n + 1);
  }

private slots:
  void initTestCase();
  void cleanup() {
    if (QTest::currentTestFailed()) Picture(QString::fromLatin1(QTest::currentTestFunction()) + "_failed");
  }
  void newNetwork();
  void nodes();
  void links();
  void connectors();
  void stages();
  void sequences();
  void intergreens();
  void flows();
  void secondFlowGroup();
  void graphLayout();
  void route();
  void runTransyt();
  void graphs();
  void timeDistance();
  void cycleTimeBuild();
  void report();
  void print();
  void saveAndReopen();
  void cleanupTestCase();
};

void TestEngineerDay::initTestCase() {
  pictures = ArtefactFolder() + QStringLiteral("/engineer_day");
  QDir(pictures).removeRecursively();
  QDir().mkpath(pictures);
  Preferences() = CPreferences();
  t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
  t.services.fileDialogs = std::make_unique<CQtFileDialogView>();
  app = std::make_unique<CKelvorApp>(std::move(t.services));
  m_app = app.get();
  QVERIFY(app->InitInstance({}));
  UseStandInTransyt(temp);
  Main().resize(1500, 1000);
  Main().show();
  QVERIFY(QTest::qWaitForWindowExposed(&Main()));
  Main().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Main()));
}

void TestEngineerDay::cleanupTestCase() {
  if (Doc()) Doc()->SetModifiedFlag(false);
  app.reset();
  Preferences() = CPreferences();
}

// File > New (Ctrl+N): the network layout window, empty; no flow group results.
void TestEngineerDay::newNetwork() {
  QVERIFY(!Doc());
  Key(Qt::Key_N, Qt::ControlModifier);
  QVERIFY(Doc());
  QVERIFY(Layout() && Layout()->isVisible());
  ActiveFrame()->resize(1450, 850);
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kNoTransytResults));
  Picture("new");
  // Saved early under a name of its own, in the desktop's file chooser.
  documentPath = temp.filePath("first day.kvr");
  auto typed = std::make_shared<bool>(false);
  WhenShown([this, typed](QWidget* dialog) { *typed = TypeFileName(dialog, documentPath); });
  QVERIFY(Choose(Main(), {"File", "Save As..."}));
  QVERIFY(*typed);
  QVERIFY(QFileInfo::exists(documentPath));
  QVERIFY(Main().windowTitle().contains("first day"));
}

// Two signalled nodes from the Network menu, a plain one from the right button's menu: each
// number confirmed in its dialog, each node put down by a click.
void TestEngineerDay::nodes() {
  const QSize size = Layout()->size();
  // One above the other along the main road, which runs down the view.
  node[0] = {size.width() * 6 / 10, size.height() * 2 / 10};
  node[1] = {size.width() * 6 / 10, size.height() * 5 / 10};
  node[2] = {size.width() * 6 / 10, size.height() * 8 / 10};
  for (int n = 0; n < 2; ++n) {
    QVERIFY(ChooseAndConfirm({"Network", "Add Signalled Node..."}));
    LayoutClick(node[n]);
    QCOMPARE(UndoItem(), QStringLiteral("Undo Add Node"));
  }
  auto confirmed = std::make_shared<bool>(false);
  WhenShown([confirmed](QWidget* shown) {
    QTest::keyClick(shown, Qt::Key_Return);
    *confirmed = true;
  });
  QVERIFY(LayoutPopup(node[2] + QPoint(0, 40), "Add Non-Signalled Node"));
  QVERIFY(QTest::qWaitFor([confirmed] { return *confirmed; }, 5000));
  LayoutClick(node[2]);
  QCOMPARE(UndoItem(), QStringLiteral("Undo Add Node"));
  Picture("nodes");
}

// Each node selected by a click, Network > Add Major Link..., the link put down by a click;
// its length and saturation flow typed on its Link page.
void TestEngineerDay::links() {
  // Links 11 and 12 into node 1, 21 and 22 into node 2, 31 into node 3; 11, 21 and 31 are the
  // main road from the north, 12 and 22 come from the west.
  const QPoint north{0, -28}, west{-28, 0};
  const struct {
    int node;
    int number;
    QPoint head, tail;
  } made[] = {{0, 11, node[0] + north, node[0] + QPoint(0, -110)},
              {0, 12, node[0] + west, node[0] + QPoint(-110, 0)},
              {1, 21, node[1] + north, node[0] - north},
              {1, 22, node[1] + west, node[1] + QPoint(-110, 0)},
              {2, 31, node[2] + north, node[1] - north}};
  for (const auto& link : made) {
    QVERIFY(SelectNode(link.node));
    QVERIFY(Choose(Main(), {"Network", "Add Major Link..."}));
    LayoutClick(link.head);
    QCOMPARE(UndoItem(), QStringLiteral("Undo Add Major Link"));
    // Its tail dragged to where the road comes from.
    const CKelvorLink* placed = Doc()->GetDocData().GetSelectedLink();
    QVERIFY(placed);
    const CDiagramLine& line = placed->GetGraphics().GetLine();
    LayoutDrag(InLayout({int(line.endX), int(line.endY)}), link.tail);
    QCOMPARE(UndoItem().left(9), QStringLiteral("Undo Move"));
    QVERIFY(ClickTab("Link"));
    // Numbered after their node, as many engineers do.
    QVERIFY(TypeInBox(CLinkPropertyPage::IdLinkNumber, QString::number(link.number)));
    QCOMPARE(BoxText(CLinkPropertyPage::IdLinkNumber), QString::number(link.number));
    QVERIFY(TypeInBox(CLinkPropertyPageLink::IdLength, "200"));
    QVERIFY(TypeInBox(CLinkPropertyPageLink::IdSaturationFlow, "1800"));
    QCOMPARE(UndoItem(), QStringLiteral("Undo Edit Sat Flow"));
  }
  Picture("links");
}

// A link selected by a click, Network > Add Downstream Link Connector, the downstream link's
// number typed in the dialog.
void TestEngineerDay::connectors() {
  for (const auto& [from, to] : {std::pair{11, 21}, std::pair{12, 21}, std::pair{21, 31}, std::pair{22, 31}}) {
    LayoutClick(OnLink(from));
    QCOMPARE(BoxText(CLinkPropertyPage::IdLinkNumber), QString::number(from));
    QVERIFY(ChooseAndConfirm({"Network", "Add Downstream Link Connector"}, [to](QDialog& dialog) {
      auto* list = Control<QComboBox>(&dialog, CDlgLinkConnectorAdd::IdDownstream);
      if (!list || !list->lineEdit()) return;
      QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
      list->lineEdit()->selectAll();
      QTest::keyClicks(list->lineEdit(), QString::number(to));
    }));
    QCOMPARE(UndoItem(), QStringLiteral("Undo Add Downstream Link Connector"));
  }
  Picture("connectors");
}

// The Stage View of each signalled node (selected in the layout window): Stage > Add Stage twice,
// a double click on a link in a stage's picture runs it there.
void TestEngineerDay::stages() {
  for (int n = 0; n < 2; ++n) {
    QVERIFY(BringForward("Network Layout"));
    QVERIFY(SelectNode(n));
    if (n == 0) QVERIFY(Choose(Main(), {"View", "Show Stage View"}));
    QVERIFY(BringForward("Stage View"));
    auto* view = dynamic_cast<CStageView*>(ActiveView());
    QVERIFY(view);
    ActiveFrame()->resize(700, 320);
    QVERIFY(Choose(Main(), {"Stage", "Add Stage"}));
    QVERIFY(Choose(Main(), {"Stage", "Add Stage"}));
    const int first = (n + 1) * 10 + 1;
    for (int stage = 1; stage <= 2; ++stage) {
      QTest::mouseDClick(view, Qt::LeftButton, {}, OnStageLink(view, stage, first + stage - 1));
      QApplication::processEvents();
      QCOMPARE(UndoItem().left(9), QStringLiteral("Undo Run "));
    }
    Picture(QStringLiteral("stages_node_%1").arg(n + 1));
  }
}

// The Stage Sequence View: "Add Stage to end of Sequence" twice, stage 1 then stage 2 chosen.
void TestEngineerDay::sequences() {
  for (int n = 0; n < 2; ++n) {
    QVERIFY(BringForward("Network Layout"));
    QVERIFY(SelectNode(n));
    if (n == 0) QVERIFY(Choose(Main(), {"View", "Show Stage Sequence View"}));
    QVERIFY(BringForward("Stage Sequence"));
    for (int stage = 1; stage <= 2; ++stage) {
      QVERIFY(ChooseAndConfirm({"Stage Sequence", "Add Stage to end of Sequence"}, [stage](QDialog& dialog) {
        for (int i = 1; i < stage; ++i) QTest::keyClick(dialog.focusWidget(), Qt::Key_Down);
      }));
      QCOMPARE(UndoItem(), QStringLiteral("Undo Add Stage To End Of Stage Sequence"));
    }
    Picture(QStringLiteral("sequence_node_%1").arg(n + 1));
  }
}

// The Link Intergreens View: 5 s each way between the node's two links, typed into the grid.
void TestEngineerDay::intergreens() {
  for (int n = 0; n < 2; ++n) {
    QVERIFY(BringForward("Network Layout"));
    QVERIFY(SelectNode(n));
    if (n == 0) QVERIFY(Choose(Main(), {"View", "Show Link Intergreens View"}));
    QVERIFY(BringForward("Link Intergreens"));
    auto* grid = dynamic_cast<CGridView*>(ActiveView());
    QVERIFY(grid);
    // The first cell that can be edited is ready, and Enter goes on to the other one (the black
    // diagonal is passed over); a cell elsewhere is clicked.
    for (const auto& [row, column] : {std::pair{1, 2}, std::pair{2, 1}}) {
      if (grid->Controller().GetCurrentRow() != row || grid->Controller().GetCurrentColumn() != column) {
        const QPoint at = grid->CellRectOnViewport(row, column).center();
        QWidget* target = grid->viewport()->childAt(at);
        if (target == nullptr) target = grid->viewport();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid->viewport(), at));
      }
      QCOMPARE(grid->Controller().GetCurrentRow(), row);
      QCOMPARE(grid->Controller().GetCurrentColumn(), column);
      QTest::keyClicks(grid->Editor(), "5");
      QTest::keyClick(grid->Editor(), Qt::Key_Return);
      QApplication::processEvents();
      QCOMPARE(UndoItem().left(10), QStringLiteral("Undo Edit "));
    }
    Picture(QStringLiteral("intergreens_node_%1").arg(n + 1));
  }
}
// The entry links' total flows and cruise speeds on their Flow Group Data page; the connectors'
// flows in their own pane, opened by a double click on the inflow's line of the link they feed.
void TestEngineerDay::flows() {
  QVERIFY(BringForward("Network Layout"));
  for (const auto& [link, total] : {std::pair{11, 400}, std::pair{12, 400}, std::pair{22, 300}, std::pair{21, 800},
                                     std::pair{31, 1100}}) {
    LayoutClick(OnLink(link));
    QVERIFY(ClickTab("Flow Group Data"));
    QVERIFY(TypeInBox(CLinkPropertyPageFlows::IdTotalFlow, QString::number(total)));
    // Entry links take their cruise value here, the others from their connectors.
    if (link % 10 == 2 || link == 11) QVERIFY(TypeInBox(CLinkPropertyPageFlows::IdCruise, "40"));
  }
  for (const auto& [from, to, flow] : {std::tuple{11, 21, 400}, std::tuple{12, 21, 400}, std::tuple{21, 31, 800},
                                       std::tuple{22, 31, 300}}) {
    QVERIFY(OpenInflow(from, to));
    QVERIFY(TypeInBox(CLinkConnectorPropertyPageFlow::IdFlow, QString::number(flow)));
    QVERIFY(TypeInBox(CLinkConnectorPropertyPageFlow::IdCruise, "40"));
  }
  Picture("flows");
}

// Network > Traffic Flow Groups > Copy Flow Group (Signal Timings and Flows): the evening peak,
// current at once, with more traffic on link 11.
void TestEngineerDay::secondFlowGroup() {
  const QString first = Pane(CMainFrame::kPaneFlowGroup);
  QVERIFY(Choose(Main(), {"Network", "Traffic Flow Groups", "Copy Flow Group (Signal Timings and Flows)"}));
  QVERIFY(Pane(CMainFrame::kPaneFlowGroup) != first);
  Picture("flow_groups");
  QVERIFY(BringForward("Network Layout"));
  LayoutClick(OnLink(11));
  QVERIFY(ClickTab("Flow Group Data"));
  QVERIFY(TypeInBox(CLinkPropertyPageFlows::IdTotalFlow, "500"));
  LayoutClick(OnLink(21));
  QVERIFY(TypeInBox(CLinkPropertyPageFlows::IdTotalFlow, "900"));
  LayoutClick(OnLink(31));
  QVERIFY(TypeInBox(CLinkPropertyPageFlows::IdTotalFlow, "1200"));
  QVERIFY(OpenInflow(11, 21));
  QVERIFY(TypeInBox(CLinkConnectorPropertyPageFlow::IdFlow, "500"));
  QVERIFY(OpenInflow(21, 31));
  QVERIFY(TypeInBox(CLinkConnectorPropertyPageFlow::IdFlow, "900"));
  Picture("flows_evening");
}

// Network > Run TRANSYT: the panes show the results.
void TestEngineerDay::runTransyt() {
  // The error pane says the network is ready; the error view lists nothing that stops TRANSYT.
  QVERIFY(Choose(Main(), {"View", "Show Error View"}));
  QStringList listed;
  if (auto* list = ActiveFrame()->findChild<QAbstractItemView*>())
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < list->model()->columnCount(); ++column)
        cells << list->model()->index(row, column).data().toString();
      listed << cells.join(" | ");
    }
  Picture("errors");
  QVERIFY2(Pane(CMainFrame::kPaneErrorStatus) != QStringLiteral("Errors Exist"), qPrintable(listed.join("\n")));
  Prompts().messages.clear();
  QVERIFY(Choose(Main(), {"Network", "Run TRANSYT"}));
  QVERIFY2(Prompts().messages.empty(), Prompts().messages.empty() ? "" : Prompts().messages.back().c_str());
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
  QVERIFY(!Pane(CMainFrame::kPaneTotalPI).isEmpty());
  Picture("transyt_run");
}

// Network > Show Graph Layout Definition: a new graph page of four links, typed into its slots
// (before the run: the page goes into TRANSYT's data).
void TestEngineerDay::graphLayout() {
  using Page = CNetworkPropertyPageGraphs;
  QVERIFY(ChooseAnywhere("Show Graph Layout Definition"));
  auto* newPage = Control<QAbstractButton>(ActiveFrame(), Page::IdNewPage);
  QVERIFY(newPage);
  QTest::mouseClick(newPage, Qt::LeftButton);
  const int plotted[4] = {11, 12, 21, 31};
  for (int slot = 0; slot < 4; ++slot) {
    auto* combo = Control<QComboBox>(ActiveFrame(), Page::kSlotIds[slot]);
    QVERIFY(combo && combo->lineEdit());
    QVERIFY(TypeInto(combo->lineEdit(), QString::number(plotted[slot])));
    QCOMPARE(combo->currentText(), QString::number(plotted[slot]));
  }
  Picture("graph_layout");
}

// View > Show TRANSYT Graphs View draws the flow profiles of the page's links.
void TestEngineerDay::graphs() {
  QVERIFY(Choose(Main(), {"View", "Show TRANSYT Graphs View"}));
  ActiveFrame()->resize(900, 600);
  QVERIFY(ActiveFrame()->windowTitle().contains("Graphs"));
  QVERIFY(ActiveView());
  // Drawn: far more than a message on white.
  const QImage graphs = ActiveView()->grab().toImage();
  int ink = 0;
  for (int y = 0; y < graphs.height(); y += 2)
    for (int x = 0; x < graphs.width(); x += 2) ink += (graphs.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  QVERIFY2(ink > graphs.width() * graphs.height() / 200, qPrintable(QString::number(ink)));
  Picture("transyt_graphs");
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
}

// View > Show Route Definition View: a new route named in its dialog, links 11, 21 and 31 added
// downstream (before the run: a route edit, as any edit of the network's data, makes the results
// out of date).
void TestEngineerDay::route() {
  QVERIFY(Choose(Main(), {"View", "Show Route Definition View"}));
  QWidget* routes = ActiveFrame();
  const auto click = [routes](const QString& text) {
    for (auto* button : routes->findChildren<QPushButton*>())
      if (button->isVisible() && PlainText(button->text()) == text) {
        if (!button->isEnabled()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
      }
    return false;
  };
  auto named = std::make_shared<bool>(false);
  WhenShown([named](QWidget* dialog) {
    auto* name = dialog->findChild<QLineEdit*>();
    if (!name) return;
    name->selectAll();
    QTest::keyClicks(name, "Main street");
    QTest::keyClick(name, Qt::Key_Return);
    *named = true;
  });
  QVERIFY(click("New Route"));
  QVERIFY(*named);
  for (int link : {11, 21, 31}) {
    auto chosen = std::make_shared<bool>(false);
    WhenShown([chosen, link](QWidget* dialog) {
      auto* list = dialog->findChild<QAbstractItemView*>();
      if (!list) return;
      QTest::keyClicks(list, QString::number(link));
      QTest::keyClick(list, Qt::Key_Return);
      *chosen = true;
    });
    QVERIFY(click("Add Downstream Link"));
    QVERIFY(*chosen);
    QCOMPARE(UndoItem(), QStringLiteral("Undo Add Downstream Link to Route"));
  }
  Picture("route");
}

// View > Show Time-Distance Diagram View draws the route with the timings of the run.
void TestEngineerDay::timeDistance() {
  QVERIFY(Choose(Main(), {"View", "Show Time-Distance Diagram View"}));
  QVERIFY(ActiveFrame()->windowTitle().contains("Time-Distance") || ActiveFrame()->windowTitle().contains("Time Distance"));
  ActiveFrame()->resize(900, 600);
  Picture("time_distance");
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
}

// View > Show Cycletime Optimisation View: a range typed in, "Build graph data" clicked; the
// results stay as they were.
void TestEngineerDay::cycleTimeBuild() {
  using Input = CCycleTimeGraphPropertyPageInputParameters;
  const QString status = Pane(CMainFrame::kPaneTransytStatus), pi = Pane(CMainFrame::kPaneTotalPI);
  QVERIFY(Choose(Main(), {"View", "Show Cycletime Optimisation View"}));
  ActiveFrame()->resize(1000, 700);
  QVERIFY(ClickTab("Input Parameters"));
  QVERIFY(TypeInto(Control<QLineEdit>(ActiveFrame(), Input::IdMinimum), "60"));
  QVERIFY(TypeInto(Control<QLineEdit>(ActiveFrame(), Input::IdMaximum), "80"));
  auto* build = Control<QAbstractButton>(ActiveFrame(), Input::IdBuild);
  QVERIFY(build && build->isEnabled());
  Prompts().messages.clear();
  QTest::mouseClick(build, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 30000));
  QVERIFY2(Prompts().messages.empty(), Prompts().messages.empty() ? "" : Prompts().messages.back().c_str());
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), status);
  QCOMPARE(Pane(CMainFrame::kPaneTotalPI), pi);
  Picture("cycle_time");
}

// Reports > Report Builder...: a new report, its title typed, a header and the results summary
// added; "Save Report..." writes the RTF file.
void TestEngineerDay::report() {
  QVERIFY(Choose(Main(), {"Reports", "Report Builder..."}));
  QWidget* builder = ActiveFrame();
  ActiveFrame()->resize(900, 700);
  const auto button = [builder](const QString& text) { return ButtonIn(builder, text); };
  QVERIFY(button("Create New Report"));
  ActivateWindowOf(builder);
  QTest::mouseClick(button("Create New Report"), Qt::LeftButton);
  // The new report's title, selected in its box, typed over.
  QLineEdit* title = nullptr;
  for (auto* combo : builder->findChildren<QComboBox*>())
    if (combo->isVisible() && combo->isEditable()) title = combo->lineEdit();
  QVERIFY(title && title->hasFocus());
  QTest::keyClicks(title, "First day");
  QTest::keyClick(title, Qt::Key_Tab);
  QComboBox* kinds = nullptr;
  for (auto* combo : builder->findChildren<QComboBox*>())
    if (combo->isVisible() && !combo->isEditable() && combo->findText("Header") >= 0) kinds = combo;
  QVERIFY(kinds);
  for (const QString& kind : {QStringLiteral("Header"), QStringLiteral("Network Diagram"), QStringLiteral("TRANSYT Results Summary")}) {
    const int index = kinds->findText(kind, Qt::MatchStartsWith);
    QStringList offered;
    for (int i = 0; i < kinds->count(); ++i) offered << kinds->itemText(i);
    QVERIFY2(index >= 0, qPrintable(offered.join(", ")));
    QTest::mouseClick(kinds, Qt::LeftButton);
    QTest::keyClick(kinds, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(kinds, Qt::Key_Down);
    QTest::keyClick(kinds, Qt::Key_Return);
    QCOMPARE(kinds->currentIndex(), index);
    QTest::mouseClick(button("Add"), Qt::LeftButton);
    }
  Picture("report_builder");
  const QString rtf = temp.filePath("first day report.rtf");
  Prompts().fileNames.push_back(rtf.toStdString());
  QTest::mouseClick(button("Save Report..."), Qt::LeftButton);
  QFile file(rtf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("{\\rtf"));
  QVERIFY(bytes.contains("First day"));
  QFile::copy(rtf, pictures + "/report.rtf");
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
}

// Print Layout mode, a print page put down; File > Print... into a PDF file, File > Print Preview.
void TestEngineerDay::print() {
  QVERIFY(Choose(Main(), {"View", "Network Diagram Mode", "Print Layout Mode"}));
  QVERIFY(!menu_test::IsOffered(Main(), {"File", "Print..."}));
  QVERIFY(Choose(Main(), {"Network", "Create a New Print Page"}));
  LayoutClick((node[0] + node[1]) / 2);
  QCOMPARE(UndoItem(), QStringLiteral("Undo Add Print Page"));
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));
  Picture("print_page");
  const QString pdf = QFileInfo(documentPath).path() + "/" + QFileInfo(documentPath).completeBaseName() + ".pdf";
  QFile::remove(pdf);
  auto printed = std::make_shared<bool>(false);
  WhenShown([printed](QWidget* dialog) {
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    *printed = true;
  });
  QVERIFY(Choose(Main(), {"File", "Print..."}));
  QVERIFY(QTest::qWaitFor([printed] { return *printed; }, 10000));
  QVERIFY(QTest::qWaitFor([&pdf] { return QFileInfo(pdf).size() > 0; }, 10000));
  QFile::copy(pdf, pictures + "/print.pdf");

  auto previewed = std::make_shared<bool>(false);
  WhenShown([this, previewed](QWidget* dialog) {
    QTest::qWait(0);
    dialog->grab().save(pictures + "/print_preview.png");
    QTest::keyClick(dialog, Qt::Key_Escape);
    *previewed = true;
  });
  QVERIFY(Choose(Main(), {"File", "Print Preview"}));
  QVERIFY(QTest::qWaitFor([previewed] { return *previewed; }, 10000));
  QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10000));
  QVERIFY(Choose(Main(), {"View", "Network Diagram Mode", "Normal Mode"}));
}

// Ctrl+S, the document closed, File > Open: the network, its results and its windows are back.
void TestEngineerDay::saveAndReopen() {
  const QString errors = Pane(CMainFrame::kPaneErrorStatus), flowGroup = Pane(CMainFrame::kPaneFlowGroup);
  const int windows = int(Main().MdiArea()->subWindowList().size());
  Key(Qt::Key_S, Qt::ControlModifier);
  QVERIFY2(!Doc()->IsModified(), Prompts().questions.empty() ? "" : Prompts().questions.back().c_str());
  // Another network in its place, then the saved one opened again.
  Key(Qt::Key_N, Qt::ControlModifier);
  QVERIFY(Doc() && Doc()->GetPathName().empty());
  auto typed = std::make_shared<bool>(false);
  WhenShown([this, typed](QWidget* dialog) { *typed = TypeFileName(dialog, documentPath); });
  QVERIFY(Choose(Main(), {"File", "Open..."}));
  QVERIFY(*typed);
  QVERIFY(Doc());
  QCOMPARE(Pane(CMainFrame::kPaneFlowGroup), flowGroup);
  // A plain save keeps no TRANSYT results ("Save with TRANSYT Results" does).
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), QString(kNoTransytResults));
  QCOMPARE(Pane(CMainFrame::kPaneErrorStatus), errors);
  QCOMPARE(int(Main().MdiArea()->subWindowList().size()), windows);
  Picture("reopened");
}

QTEST_MAIN(TestEngineerDay)
#include "qtest_engineer_day.moc"
