// The user guide's walk-through (docs/user-guide/user-guide.md, chapter 2) done as the guide
// words it, by a new user on a fresh account: the program starts with settings files of its own
// in an empty folder, and every step is done with the menus, keys, mouse and values the guide
// gives, read from the guide itself (its bold menu paths, its tables and backticked values).
// After each step the test checks what the guide says the user sees (its quoted window titles,
// status texts and menu items), down to the TRANSYT results, a report, and the file closed and
// opened again. Then it goes on through the windows chapter 3 and 5 show, on the walk-through's
// network and on the example network beside the guide.
//
// The run makes the guide's pictures: build/test-artefacts/user_guide/ holds every picture the
// guide shows, under the name the guide gives it (docs/user-guide/make-pictures.sh copies them
// into the guide), and numbered pictures of every step besides. When the program or the guide
// changes, this test fails until both agree again.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <memory>

#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "guide_text.h"
#include "layout/network_layout_dialog_bar.h"
#include "layout/network_layout_view.h"
#include "model/stages.h"
#include "menu_test_support.h"
#include "properties/cycle_time_graph_pages.h"
#include "properties/link_dialogs.h"
#include "properties/network_list_pages.h"
#include "properties/node_property_pages.h"
#include "timing/grid_view.h"
#include "timing/stage_view.h"
#include "user_session.h"
#include "window_test_support.h"

namespace {

using menu_test::Choose;
using menu_test::PlainText;
using namespace user_session;

// The guide and its example network, in the source tree.
const QString kGuideFolder = QStringLiteral(KELVOR_TEST_DATA "/../../docs/user-guide");

// The desktop's program for a file: records what it is asked to open, which opens when it exists.
class CRecordingShell : public CShellOpener {
public:
  bool OpenWithRegisteredProgram(const std::string& path) override {
    opened.push_back(path);
    return QFileInfo(QString::fromStdString(path)).isFile();
  }
  std::vector<std::string> opened;
};

int Number(const QString& text) { return text.toInt(); }

const CGridDataProvider& Provider(CGridView* grid) { return *grid->GetGridDataProvider(); }

}  // namespace

class TestUserGuideWalkthrough : public QObject, public CUserSession {
  Q_OBJECT

  guide::CGuide guideText;
  std::unique_ptr<CKelvorApp> app;
  FakePrompts* prompts = nullptr;
  CRecordingShell* shell = nullptr;
  QTemporaryDir work;
  QString documentPath;
  QPoint node[3];  // the nodes in the layout view
  QStringList madePictures;

  QString Pane(int id) const { return Main().PaneText(id); }
  CMultiViewChildFrame* ActiveFrame() const {
    return qobject_cast<CMultiViewChildFrame*>(Main().MdiArea()->activeSubWindow());
  }
  QWidget* ActiveView() const { return ActiveFrame() ? ActiveFrame()->GetActiveView() : nullptr; }

  // A picture the guide shows, kept under its own name; null image when it could not be saved.
  void GuidePicture(const QString& name, QWidget* of = nullptr) {
    QApplication::processEvents();
    // The toolbars as they stand now, not as the idle update last left them.
    Main().Commands().UpdateAll();
    QApplication::processEvents();
    const QImage image = (of ? of : static_cast<QWidget*>(&Main()))->grab().toImage();
    QVERIFY2(image.save(QDir(pictures).filePath(name)), qPrintable(name));
    madePictures << name;
  }
  // A menu path the passage names in bold, ending in the item; the test fails when it names none.
  QStringList PathIn(const guide::CPassage& passage, const QString& item) {
    const QStringList path = passage.Path(item);
    if (path.isEmpty()) qWarning("The guide names no menu path ending in \"%s\" here", qPrintable(item));
    return path;
  }
  // The quoted text the passage gives, starting as given.
  QString QuoteIn(const guide::CPassage& passage, const QString& beginning) {
    const QString quote = passage.Quote(beginning);
    if (quote.isEmpty()) qWarning("The guide quotes nothing beginning \"%s\" here", qPrintable(beginning));
    return quote;
  }
  // The edit box of a properties page beside the label, as the user finds it.
  QLineEdit* Labelled(const QString& label) {
    for (QFormLayout* form : Main().findChildren<QFormLayout*>()) {
      for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        auto* text = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        if (!text || !text->isVisible() || PlainText(text->text()) != label || !fieldItem) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(fieldItem->widget())) return edit;
        if (QLayout* row = fieldItem->layout())
          for (int i = 0; i < row->count(); ++i)
            if (auto* edit = qobject_cast<QLineEdit*>(row->itemAt(i)->widget())) return edit;
      }
    }
    qWarning("No box labelled \"%s\" in view", qPrintable(label));
    return nullptr;
  }
  bool NoMessages() {
    if (prompts->messages.empty()) return true;
    qWarning("The program said: %s", prompts->messages.back().c_str());
    return false;
  }
  // A click on a node, below the main road and its connectors; its pane shows it.
  bool SelectNode(int n) {
    LayoutClick(node[n] + QPoint(10, 16));
    return Labelled(QStringLiteral("Node Number")) &&
           Labelled(QStringLiteral("Node Number"))->text() == QString::number(n + 1);
  }
  // Where the guide's words put a link's stop line and its far end ("left of node 1", "the
  // north", "node 1": just right of that node).
  QPoint PlaceOf(const QString& words, int nodeIndex, bool head) const {
    constexpr int kBeside = 36, kAway = 120;
    if (words.startsWith(QStringLiteral("left of"))) return node[nodeIndex] + QPoint(-kBeside, 0);
    if (words.startsWith(QStringLiteral("above"))) return node[nodeIndex] + QPoint(0, -kBeside);
    if (words == QStringLiteral("the west")) return node[nodeIndex] + QPoint(head ? -kBeside : -kAway, 0);
    if (words == QStringLiteral("the north")) return node[nodeIndex] + QPoint(0, head ? -kBeside : -kAway);
    if (words.startsWith(QStringLiteral("node "))) return node[Number(words.mid(5)) - 1] + QPoint(kBeside, 0);
    return {};
  }
  // A click on a node of a network drawn elsewhere: on its circle, beside the links that cross
  // it (a user clicks again a little aside when a link took the click).
  bool ClickNode(int number) {
    const CKelvorNode* target = Doc()->GetNetwork().GetNodes()->FindNode(number);
    if (!target) return false;
    const CDblPoint c = target->GetGraphics().GetCentre();
    const QPoint centre = InLayout({int(c.x), int(c.y)});
    for (const QPoint aside : {QPoint(4, 5), QPoint(-4, 5), QPoint(4, -5), QPoint(-4, -5), QPoint(7, 0), QPoint(0, 7),
                               QPoint(-7, 0), QPoint(0, -7), QPoint(0, 0)}) {
      LayoutClick(centre + aside);
      if (Doc()->GetDocData().GetSelectedNode() == target) return true;
    }
    return false;
  }
  // The item of the Window menu that brings forward the window whose title contains the text.
  bool ChooseWindow(const QString& title) { return BringForward(title); }
  // Waits for TRANSYT's run to end (it may show a progress window) and reads the status.
  bool WaitForResults(const QString& status) {
    return QTest::qWaitFor([this, status] { return !QApplication::activeModalWidget() && Pane(CMainFrame::kPaneTransytStatus) == status; },
                           60000);
  }
  // The menu item of the Edit menu that begins as given ("Undo"), chosen.
  bool ChooseBeginning(const QString& menu, const QString& beginning) {
    QMenu* open = menu_test::OpenMenu(Main(), menu);
    QString item;
    for (QAction* a : open ? open->actions() : QList<QAction*>())
      if (!a->isSeparator() && PlainText(a->text()).startsWith(beginning)) {
        item = PlainText(a->text());
        break;
      }
    menu_test::CloseMenus();
    return !item.isEmpty() && Choose(Main(), {menu, item});
  }

  // The active window maximised by its caption's button for the picture (and whatever else is
  // done meanwhile), then restored by its restore button, as a user would.
  void PictureOfActiveWindow(const QString& name, const std::function<void()>& whileMaximised = {}) {
    QMdiSubWindow* window = ActiveFrame();
    QVERIFY(window);
    window_test::ClickCaption(window, window_test::CaptionButton(window, QStyle::SC_TitleBarMaxButton).center());
    QVERIFY(window->isMaximized());
    QApplication::processEvents();
    if (!name.isEmpty()) GuidePicture(name);
    if (whileMaximised) whileMaximised();
    window_test::ClickCaption(window, window_test::CaptionButton(window, QStyle::SC_TitleBarNormalButton).center());
    QVERIFY(!window->isMaximized());
  }
  // In the active report builder: Create New Report, the title typed over the one proposed, the
  // fragments added in turn.
  void ComposeReport(const QString& reportTitle, const QStringList& fragments) {
    QWidget* builder = ActiveFrame();
    QVERIFY(builder);
    const auto button = [builder](const QString& text) { return ButtonIn(builder, text); };
    QVERIFY(button(QStringLiteral("Create New Report")) && button(QStringLiteral("Add")));
    ActivateWindowOf(builder);
    QTest::mouseClick(button(QStringLiteral("Create New Report")), Qt::LeftButton);
    QLineEdit* title = nullptr;
    for (auto* combo : builder->findChildren<QComboBox*>())
      if (combo->isVisible() && combo->isEditable()) title = combo->lineEdit();
    QVERIFY(title && title->hasFocus() && title->hasSelectedText());
    QTest::keyClicks(title, reportTitle);
    QTest::keyClick(title, Qt::Key_Tab);
    QComboBox* kinds = nullptr;
    for (auto* combo : builder->findChildren<QComboBox*>())
      if (combo->isVisible() && !combo->isEditable() && combo->findText(QStringLiteral("Header")) >= 0) kinds = combo;
    QVERIFY(kinds);
    for (const QString& kind : fragments) {
      const int index = kinds->findText(kind);
      QVERIFY2(index >= 0, qPrintable(kind));
      QTest::mouseClick(kinds, Qt::LeftButton);
      QTest::keyClick(kinds, Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(kinds, Qt::Key_Down);
      QTest::keyClick(kinds, Qt::Key_Return);
      QCOMPARE(kinds->currentText(), kind);
      QTest::mouseClick(button(QStringLiteral("Add")), Qt::LeftButton);
    }
    auto* list = builder->findChild<QListWidget*>();
    QVERIFY(list && list->count() == fragments.size());
    list->setCurrentRow(1);  // the network diagram's options in the pane
  }

private slots:
  void initTestCase();
  void cleanup() {
    if (QTest::currentTestFailed()) Picture(QString::fromLatin1(QTest::currentTestFunction()) + "_failed");
  }
  void step1NewNetwork();
  void step2Nodes();
  void step3Links();
  void step4Connectors();
  void step5Stages();
  void step6Sequences();
  void step7Intergreens();
  void step8Flows();
  void step9RunTransyt();
  void step10Results();
  void step11Report();
  void step12SaveAndOpenAgain();
  void graphsOfTheWalkthrough();
  void timeDistanceOfTheWalkthrough();
  void cycleTimeOptimisation();
  void windowsOfTheExample();
  void everyPictureOfTheGuideWasMade();
  void cleanupTestCase();
};

void TestUserGuideWalkthrough::initTestCase() {
  QVERIFY(guideText.Load(kGuideFolder + QStringLiteral("/user-guide.md")));
  pictures = ArtefactFolder() + QStringLiteral("/user_guide");
  QDir(pictures).removeRecursively();
  QDir().mkpath(pictures);
  // The program as it starts for a new user: its own settings files (in the fresh folder main()
  // gave it), the desktop's file chooser, the TRANSYT it comes with. Messages and questions are
  // recorded (the test fails on any it does not expect); the desktop's program for a file is
  // recorded rather than started.
  CKelvorAppBase::Services services = CKelvorAppBase::DesktopServices();
  auto fakePrompts = std::make_unique<FakePrompts>();
  prompts = fakePrompts.get();
  services.prompts = std::move(fakePrompts);
  auto recordingShell = std::make_unique<CRecordingShell>();
  shell = recordingShell.get();
  services.shell = std::move(recordingShell);
  app = std::make_unique<CKelvorApp>(std::move(services));
  m_app = app.get();
  QVERIFY(app->InitInstance({}));
  QVERIFY(QTest::qWaitForWindowExposed(&Main()));
  Main().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Main()));
  QVERIFY2(NoMessages(), "a message at the first start");
}

void TestUserGuideWalkthrough::cleanupTestCase() {
  if (Doc()) Doc()->SetModifiedFlag(false);
  app.reset();
}

// A new network, saved at once under the guide's name.
void TestUserGuideWalkthrough::step1NewNetwork() {
  const guide::CPassage step = guideText.Step(1);
  QVERIFY(!step.IsEmpty());
  QVERIFY(Doc());
  QVERIFY(Layout() && Layout()->isVisible());
  QCOMPARE(Main().windowTitle(), QuoteIn(step, QStringLiteral("Kelvor 2.13 - New")));
  QVERIFY(!step.Codes().isEmpty());
  documentPath = work.filePath(step.Codes().first());
  auto typed = std::make_shared<bool>(false);
  WhenShown([this, typed](QWidget* dialog) { *typed = TypeFileName(dialog, documentPath); });
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Save As..."))));
  QVERIFY(*typed);
  QVERIFY(QFileInfo::exists(documentPath));
  QCOMPARE(Main().windowTitle(), QuoteIn(step, QStringLiteral("Kelvor 2.13 - first")));
  QVERIFY(NoMessages());
  Picture(QStringLiteral("new_network"));
}

// Two signalled nodes and a plain one, each number confirmed in "Create Node", each put down by a
// click: from left to right across the diagram.
void TestUserGuideWalkthrough::step2Nodes() {
  const guide::CPassage step = guideText.Step(2);
  // West to east, halfway down.
  const QSize size = Layout()->size();
  for (int n = 0; n < 3; ++n) node[n] = {size.width() * (2 + 3 * n) / 10, size.height() * 6 / 10};
  const QString dialogTitle = QuoteIn(step, QStringLiteral("Create"));
  for (int n = 0; n < 3; ++n) {
    const QStringList path = PathIn(step, n < 2 ? QStringLiteral("Add Signalled Node...") : QStringLiteral("Add Non-Signalled Node"));
    auto title = std::make_shared<QString>();
    QVERIFY(ChooseAndConfirm(path, [title](QDialog& dialog) { *title = dialog.windowTitle(); }));
    QCOMPARE(*title, dialogTitle);
    LayoutClick(node[n]);
  }
  QCOMPARE(Doc()->GetNetwork().GetNodes()->GetCount(), 3);
  QCOMPARE(UndoItem(), QuoteIn(step, QStringLiteral("Undo")));
  QVERIFY(NoMessages());
  PictureOfActiveWindow(step.Pictures().value(0));
}

// Each link made by Network > Add Major Link... on its selected node, no dialog; its head put
// down by a click, its tail dragged out; its values typed on the Link page beside their labels.
void TestUserGuideWalkthrough::step3Links() {
  const guide::CPassage step = guideText.Step(3);
  const std::vector<guide::CTable> tables = step.Tables();
  QCOMPARE(int(tables.size()), 1);
  const guide::CTable& links = tables[0];
  QCOMPARE(links.rows.size(), std::size_t(5));
  const int number = links.Column(QStringLiteral("Link Number")), nodeColumn = links.Column(QStringLiteral("Node"));
  const int head = links.Column(QStringLiteral("Its stop line")), from = links.Column(QStringLiteral("It comes from"));
  QVERIFY(number >= 0 && nodeColumn >= 0 && head >= 0 && from >= 0);
  for (const QStringList& row : links.rows) {
    const int n = Number(row[nodeColumn]) - 1;
    QVERIFY(SelectNode(n));
    QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Add Major Link..."))));
    QVERIFY2(!QApplication::activeModalWidget(), "a dialog opened");
    LayoutClick(PlaceOf(row[head], n, true));
    const CKelvorLink* placed = Doc()->GetDocData().GetSelectedLink();
    QVERIFY(placed);
    const CDiagramLine& line = placed->GetGraphics().GetLine();
    LayoutDrag(InLayout({int(line.endX), int(line.endY)}), PlaceOf(row[from], n, false));
    QVERIFY(ClickTab(QStringLiteral("Link")));
    // Every column named after a box of the page is typed into that box.
    for (int column = 0; column < links.header.size(); ++column) {
      if (column == nodeColumn || column == head || column == from) continue;
      QVERIFY(TypeInto(Labelled(links.header[column]), row[column]));
      QCOMPARE(Labelled(links.header[column])->text(), row[column]);
    }
  }
  QCOMPARE(Doc()->GetNetwork().GetLinks()->GetCount(), 5);
  QCOMPARE(UndoItem(), QuoteIn(step, QStringLiteral("Undo")));
  QVERIFY(NoMessages());
  PictureOfActiveWindow(step.Pictures().value(0));
}

// Network > Add Downstream Link Connector on the selected link, the link it feeds typed in the
// dialog; the link's right-button menu does not offer it.
void TestUserGuideWalkthrough::step4Connectors() {
  const guide::CPassage step = guideText.Step(4);
  const guide::CTable connectors = step.Tables().at(0);
  const QStringList path = PathIn(step, QStringLiteral("Add Downstream Link Connector"));
  for (const QStringList& row : connectors.rows) {
    LayoutClick(OnLink(Number(row[0])));
    QCOMPARE(Labelled(QStringLiteral("Link Number"))->text(), row[0]);
    QVERIFY(ChooseAndConfirm(path, [to = row[1]](QDialog& dialog) {
      auto* list = Control<QComboBox>(&dialog, CDlgLinkConnectorAdd::IdDownstream);
      if (!list || !list->lineEdit()) return;
      QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
      list->lineEdit()->selectAll();
      QTest::keyClicks(list->lineEdit(), to);
    }));
    QCOMPARE(UndoItem(), QuoteIn(step, QStringLiteral("Undo")));
  }
  QCOMPARE(int(Doc()->GetNetwork().GetLinkConnectors()->Entries().size()), int(connectors.rows.size()));
  // As the guide says, the link's own menu has no such item.
  auto offered = std::make_shared<int>(-1);
  WhenShown([offered, item = path.last()](QWidget* popup) {
    auto* menu = qobject_cast<QMenu*>(popup);
    *offered = menu && menu_test::FindItem(menu->actions(), item) ? 1 : 0;
    popup->close();
  }, EShown::Popup);
  LayoutClick(OnLink(11), Qt::RightButton);
  QVERIFY(QTest::qWaitFor([offered] { return *offered >= 0; }, 5000));
  QCOMPARE(*offered, 0);
  QVERIFY(NoMessages());
  PictureOfActiveWindow(step.Pictures().value(0));
}

// The Stage View of each node: Stage > Add Stage twice, a double click on a link in a stage's
// picture runs it there; node 2 selected in the Network Layout View brought forward from the
// Window menu.
void TestUserGuideWalkthrough::step5Stages() {
  const guide::CPassage step = guideText.Step(5);
  const guide::CTable stages = step.Tables().at(0);
  QCOMPARE(stages.header.value(1), QStringLiteral("Stage 1 runs"));
  for (const QStringList& row : stages.rows) {
    const int n = Number(row[0]) - 1;
    if (n > 0) QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
    QVERIFY(SelectNode(n));
    if (n == 0) QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Show Stage View"))));
    else QVERIFY(ChooseWindow(QStringLiteral("Stage View")));
    auto* view = dynamic_cast<CStageView*>(ActiveView());
    QVERIFY(view);
    ActiveFrame()->resize(700, 320);
    for (int i = 0; i < 2; ++i) QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Add Stage"))));
    for (int stage = 1; stage < row.size(); ++stage) {
      const int link = Number(row[stage]);
      QTest::mouseDClick(view, Qt::LeftButton, {}, OnStageLink(view, stage, link));
      QApplication::processEvents();
      QVERIFY(view->GetStages()->GetStage(stage)->IsLinkRunning(Doc()->GetNetwork().GetLinks()->FindLink(link)));
    }
  }
  QVERIFY(NoMessages());
  PictureOfActiveWindow(step.Pictures().value(0));
}

// Stage Sequence > Add Stage to end of Sequence, the stage chosen in its dialog; the runs fill
// the cycle the status bar shows.
void TestUserGuideWalkthrough::step6Sequences() {
  const guide::CPassage step = guideText.Step(6);
  const guide::CTable sequences = step.Tables().at(0);
  for (const QStringList& row : sequences.rows) {
    const int n = Number(row[0]) - 1;
    QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
    QVERIFY(SelectNode(n));
    if (n == 0) QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Show Stage Sequence View"))));
    else QVERIFY(ChooseWindow(QStringLiteral("Stage Sequence")));
    for (const QString& stage : row[1].split(QLatin1Char(','))) {
      QVERIFY(ChooseAndConfirm(PathIn(step, QStringLiteral("Add Stage to end of Sequence")),
                               [k = Number(stage.trimmed())](QDialog& dialog) {
                                 for (int i = 1; i < k; ++i) QTest::keyClick(dialog.focusWidget(), Qt::Key_Down);
                               }));
    }
  }
  QCOMPARE(Pane(CMainFrame::kPaneCycleTime), QuoteIn(step, QStringLiteral("60")));
  QVERIFY(NoMessages());
  Picture(QStringLiteral("sequences"));
}

// The Link Intergreens View of each node: the seconds typed into the row's and column's cell.
void TestUserGuideWalkthrough::step7Intergreens() {
  const guide::CPassage step = guideText.Step(7);
  int shownNode = 0;
  const guide::CTable intergreens = step.Tables().at(0);
  for (const QStringList& row : intergreens.rows) {
    const int n = Number(row[0]) - 1;
    if (n + 1 != shownNode) {
      QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
      QVERIFY(SelectNode(n));
      if (shownNode == 0) QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Show Link Intergreens View"))));
      else QVERIFY(ChooseWindow(QStringLiteral("Link Intergreens")));
      shownNode = n + 1;
    }
    auto* grid = dynamic_cast<CGridView*>(ActiveView());
    QVERIFY(grid);
    // The row and column of the links: the node's links in their order on the grid's headings.
    const int fromLink = Number(row[1]), toLink = Number(row[2]);
    int rowIndex = -1, columnIndex = -1;
    for (int i = 1; i <= Provider(grid).GetRowCount(); ++i)
      if (Provider(grid).GetRowHeading(i) == row[1].toStdString()) rowIndex = i;
    for (int i = 1; i <= Provider(grid).GetColumnCount(); ++i)
      if (Provider(grid).GetColumnHeading(i) == row[2].toStdString()) columnIndex = i;
    QVERIFY2(rowIndex > 0 && columnIndex > 0, qPrintable(QStringLiteral("%1 to %2").arg(fromLink).arg(toLink)));
    // The arrow keys towards the cell (they pass over the cells that cannot be edited); where
    // none leads on, a click on it. After an Enter the next pair's cell is usually current.
    for (int tries = 0; tries < 40; ++tries) {
      const int r = grid->Controller().GetCurrentRow(), c = grid->Controller().GetCurrentColumn();
      if (r == rowIndex && c == columnIndex) break;
      QTest::keyClick(grid->Editor(), r > rowIndex    ? Qt::Key_Up
                                      : r < rowIndex  ? Qt::Key_Down
                                      : c < columnIndex ? Qt::Key_Right
                                                      : Qt::Key_Left);
      if (grid->Controller().GetCurrentRow() == r && grid->Controller().GetCurrentColumn() == c) {
        const QPoint at = grid->CellRectOnViewport(rowIndex, columnIndex).center();
        QWidget* target = grid->viewport()->childAt(at);
        if (target == nullptr) target = grid->viewport();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(grid->viewport(), at));
      }
    }
    QCOMPARE(grid->Controller().GetCurrentRow(), rowIndex);
    QCOMPARE(grid->Controller().GetCurrentColumn(), columnIndex);
    QTest::keyClicks(grid->Editor(), row[3]);
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(QString::fromStdString(Provider(grid).GetCellText(rowIndex, columnIndex)), row[3]);
    if (n == 1) ActiveFrame()->resize(450, 260);
  }
  QVERIFY(NoMessages());
  GuidePicture(step.Pictures().value(0), ActiveFrame());
}

// Total flows and entry cruise speeds on the links' Flow Group Data page, the connectors' flows
// and cruise speeds in their own pane; the error pane goes from "Errors Exist" to "Network OK".
void TestUserGuideWalkthrough::step8Flows() {
  const guide::CPassage step = guideText.Step(8);
  QCOMPARE(Pane(CMainFrame::kPaneErrorStatus), QuoteIn(step, QStringLiteral("Errors")));
  // A click on the error pane opens the list of errors.
  CKelvorStatusBar* bar = Main().KelvorStatusBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PaneRect(CMainFrame::kPaneErrorStatus).center());
  QApplication::processEvents();
  QVERIFY(ActiveFrame() && ActiveFrame()->windowTitle().contains(QStringLiteral("Error")));
  QVERIFY(ActiveFrame()->findChild<QAbstractItemView*>()->model()->rowCount() > 0);
  Picture(QStringLiteral("errors_before_flows"));
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));

  const std::vector<guide::CTable> tables = step.Tables();
  QCOMPARE(int(tables.size()), 2);
  const QString page = QStringLiteral("Flow Group Data");
  QVERIFY(step.BoldWords().contains(page));
  for (const QStringList& row : tables[0].rows) {
    LayoutClick(OnLink(Number(row[0])));
    QVERIFY(ClickTab(page));
    for (int column = 1; column < tables[0].header.size(); ++column)
      if (!row[column].isEmpty()) QVERIFY(TypeInto(Labelled(tables[0].header[column]), row[column]));
  }
  for (const QStringList& row : tables[1].rows) {
    QVERIFY(OpenInflow(Number(row[0]), Number(row[1])));
    for (int column = 2; column < tables[1].header.size(); ++column)
      QVERIFY(TypeInto(Labelled(tables[1].header[column]), row[column]));
  }
  QCOMPARE(Pane(CMainFrame::kPaneErrorStatus), QuoteIn(step, QStringLiteral("Network")));
  QCOMPARE(Pane(CMainFrame::kPaneFlowGroup), QuoteIn(step, QStringLiteral("Flow Group")));
  QVERIFY(NoMessages());
  PictureOfActiveWindow(step.Pictures().value(0));
}

// Network > Run TRANSYT: the results and their totals in the status bar, as the guide quotes them.
void TestUserGuideWalkthrough::step9RunTransyt() {
  const guide::CPassage step = guideText.Step(9);
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Run TRANSYT"))));
  QVERIFY(WaitForResults(QuoteIn(step, QStringLiteral("TRANSYT results"))));
  QVERIFY(NoMessages());
  QCOMPARE(Pane(CMainFrame::kPaneTotalPI), QuoteIn(step, QStringLiteral("Total PI=")));
  QCOMPARE(Pane(CMainFrame::kPaneTotalTimeSpent), QuoteIn(step, QStringLiteral("Total Time=")));
  QCOMPARE(Pane(CMainFrame::kPaneMeanJourneySpeed), QuoteIn(step, QStringLiteral("Mean Speed=")));
  Picture(QStringLiteral("transyt_run"));
}

// The delay results on the diagram, the PRT Viewer, the Stage Timings View.
void TestUserGuideWalkthrough::step10Results() {
  const guide::CPassage step = guideText.Step(10);
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
  const QStringList format = PathIn(step, QStringLiteral("Delay Results"));
  QVERIFY(Choose(Main(), format));
  auto* bar = Main().findChild<CNetworkLayoutDialogBar*>();
  QVERIFY(bar);
  QCOMPARE(bar->FormatList()->currentText(), format.last());
  PictureOfActiveWindow(step.Pictures().value(0));
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Show PRT Viewer"))));
  QVERIFY(ActiveFrame()->windowTitle().contains(QStringLiteral("PRT")));
  Picture(QStringLiteral("prt_viewer"));
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
  QVERIFY(SelectNode(0));
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Show Stage Timings View"))));
  QVERIFY(ActiveFrame()->windowTitle().contains(QStringLiteral("Stage Timings")));
  Picture(QStringLiteral("stage_timings"));
  QVERIFY(menu_test::IsOffered(Main(), PathIn(step, QStringLiteral("Select Result Set..."))));
  QVERIFY(NoMessages());
}

// Reports > Report Builder...: a new report, its title typed, the four fragments added; View
// Report opens it in the desktop's program, Save Report... writes it.
void TestUserGuideWalkthrough::step11Report() {
  const guide::CPassage step = guideText.Step(11);
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Report Builder..."))));
  QWidget* builder = ActiveFrame();
  ActiveFrame()->resize(1000, 640);
  const auto button = [builder](const QString& text) { return ButtonIn(builder, text); };
  const QStringList bold = step.BoldWords();
  for (const char* name : {"Create New Report", "Add", "View Report", "Save Report..."})
    QVERIFY2(bold.contains(QString::fromLatin1(name)) && button(QString::fromLatin1(name)), name);
  const QString reportTitle = step.Codes().value(0);
  const QStringList fragments = step.Quotes();
  QCOMPARE(fragments.size(), 4);
  ComposeReport(reportTitle, fragments);
  if (QTest::currentTestFailed()) return;
  PictureOfActiveWindow(step.Pictures().value(0));
  // View Report: a new RTF file handed to the desktop's program.
  shell->opened.clear();
  QTest::mouseClick(button(QStringLiteral("View Report")), Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([this] { return !shell->opened.empty(); }, 60000));
  QVERIFY(NoMessages());
  QFile viewed(QString::fromStdString(shell->opened.back()));
  QVERIFY(viewed.open(QIODevice::ReadOnly));
  QVERIFY(viewed.readAll().contains(reportTitle.toLatin1()));
  // Save Report...: the file chooser's name.
  const QString rtf = work.filePath(step.Codes().filter(QRegularExpression(QStringLiteral(R"(^\w.*\.rtf$)"))).value(0));
  prompts->fileNames.push_back(rtf.toStdString());
  QTest::mouseClick(button(QStringLiteral("Save Report...")), Qt::LeftButton);
  QFile saved(rtf);
  QVERIFY(QTest::qWaitFor([&saved] { return saved.exists(); }, 60000));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  QVERIFY(bytes.startsWith("{\\rtf"));
  QVERIFY(bytes.contains(reportTitle.toLatin1()));
  QFile::copy(rtf, QDir(pictures).filePath(QStringLiteral("first-network.rtf")));
  QVERIFY(NoMessages());
}

// File > Save keeps no TRANSYT results, File > Save with TRANSYT Results... does; an Undo drops
// them, as the program options say.
void TestUserGuideWalkthrough::step12SaveAndOpenAgain() {
  const guide::CPassage step = guideText.Step(12);
  const int windows = int(Main().MdiArea()->subWindowList().size());
  const QString noResults = QuoteIn(step, QStringLiteral("No TRANSYT"));
  const QString available = QuoteIn(step, QStringLiteral("TRANSYT results available"));
  // File > New, then the first of the recent files at the foot of the File menu.
  const auto newAndOpenAgain = [&] {
    QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("New"))));
    QVERIFY(Doc() && Doc()->GetPathName().empty());
    QMenu* file = menu_test::OpenMenu(Main(), QStringLiteral("File"));
    QString recent;
    for (QAction* a : file ? file->actions() : QList<QAction*>())
      if (PlainText(a->text()).endsWith(QFileInfo(documentPath).fileName())) {
        recent = PlainText(a->text());
        break;
      }
    menu_test::CloseMenus();
    QVERIFY2(recent.startsWith(QStringLiteral("1")), qPrintable(recent));
    QVERIFY(Choose(Main(), {QStringLiteral("File"), recent}));
    QVERIFY(Doc() && QString::fromStdString(Doc()->GetPathName()) == documentPath);
    QCOMPARE(int(Main().MdiArea()->subWindowList().size()), windows);
  };
  Key(Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!Doc()->IsModified());
  newAndOpenAgain();
  if (QTest::currentTestFailed()) return;
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), noResults);
  Picture(QStringLiteral("opened_again"));

  // Run again, saved with the results: they come back with the file.
  QVERIFY(Choose(Main(), guideText.Step(9).Path(QStringLiteral("Run TRANSYT"))));
  QVERIFY(WaitForResults(available));
  const QString embed = QuoteIn(step, QStringLiteral("Embed"));
  auto saved = std::make_shared<bool>(false);
  WhenShown([saved, embed](QWidget* dialog) {
    bool ticked = false;
    for (auto* box : dialog->findChildren<QAbstractButton*>())
      if (box->text().startsWith(embed) && box->isChecked()) ticked = true;
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!ticked || !name) return;
    // The question whether to replace the file, answered Yes.
    WhenShown([](QWidget* question) {
      for (auto* button : question->findChildren<QAbstractButton*>())
        if (PlainText(button->text()) == QStringLiteral("Yes")) QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::keyClick(name, Qt::Key_Return);
    *saved = !dialog->isVisible();
  });
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Save with TRANSYT Results..."))));
  QVERIFY(QTest::qWaitFor([saved] { return *saved; }, 10000));
  QVERIFY(!Doc()->IsModified());
  newAndOpenAgain();
  if (QTest::currentTestFailed()) return;
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), available);

  // An edit and its Undo: the network of before, without results; Redo the same.
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
  LayoutClick(OnLink(11));
  QVERIFY(ClickTab(QStringLiteral("Flow Group Data")));
  QVERIFY(TypeInto(Labelled(QStringLiteral("Total Flow")), QStringLiteral("450")));
  QVERIFY(ChooseBeginning(QStringLiteral("Edit"), PathIn(step, QStringLiteral("Undo")).last()));
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), noResults);
  QVERIFY(ChooseBeginning(QStringLiteral("Edit"), PathIn(step, QStringLiteral("Redo")).last()));
  QCOMPARE(Pane(CMainFrame::kPaneTransytStatus), noResults);
  QVERIFY(ChooseBeginning(QStringLiteral("Edit"), QStringLiteral("Undo")));
  // The program options say so in their "Undo / Redo" box.
  const QString box = QuoteIn(step, QStringLiteral("Undo / Redo"));
  auto said = std::make_shared<QString>();
  WhenShown([said, box](QWidget* dialog) {
    for (auto* group : dialog->findChildren<QGroupBox*>())
      if (PlainText(group->title()) == box)
        for (auto* label : group->findChildren<QLabel*>()) *said += label->text();
    static_cast<QDialog*>(dialog)->reject();
  });
  QVERIFY(Choose(Main(), PathIn(step, QStringLiteral("Program Options..."))));
  QVERIFY(QTest::qWaitFor([said] { return !said->isEmpty(); }, 10000));
  QVERIFY2(said->contains(QStringLiteral("Undo and Redo will cause all TRANSYT Results data to be cleared")),
           qPrintable(*said));
  QVERIFY(NoMessages());
  // The network as the walk-through left it, with its results, for the windows that follow.
  QVERIFY(Choose(Main(), guideText.Step(9).Path(QStringLiteral("Run TRANSYT"))));
  QVERIFY(WaitForResults(available));
}

// The TRANSYT Graphs View as its section sets it up: a graph page of four links in the Graph
// Layout Definition, TRANSYT run again, the graphs drawn.
void TestUserGuideWalkthrough::graphsOfTheWalkthrough() {
  const guide::CPassage section = guideText.Section(QStringLiteral("The TRANSYT Graphs View"));
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Show Graph Layout Definition"))));
  using Page = CNetworkPropertyPageGraphs;
  auto* newPage = Control<QAbstractButton>(ActiveFrame(), Page::IdNewPage);
  QVERIFY(newPage && section.BoldWords().contains(PlainText(newPage->text())));
  QTest::mouseClick(newPage, Qt::LeftButton);
  const QStringList links = section.Codes();
  QCOMPARE(links.size(), 4);
  for (int slot = 0; slot < 4; ++slot) {
    auto* combo = Control<QComboBox>(ActiveFrame(), Page::kSlotIds[slot]);
    QVERIFY(combo && combo->lineEdit());
    QVERIFY(TypeInto(combo->lineEdit(), links[slot]));
    QCOMPARE(combo->currentText(), links[slot]);
  }
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Run TRANSYT"))));
  QVERIFY(WaitForResults(guideText.Step(9).Quote(QStringLiteral("TRANSYT results"))));
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Show TRANSYT Graphs View"))));
  QVERIFY(ActiveFrame()->windowTitle().contains(QStringLiteral("Graphs")));
  // Drawn: far more than a message on white.
  const QImage graphs = ActiveView()->grab().toImage();
  int ink = 0;
  for (int y = 0; y < graphs.height(); y += 2)
    for (int x = 0; x < graphs.width(); x += 2) ink += (graphs.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  QVERIFY2(ink > graphs.width() * graphs.height() / 100, qPrintable(QString::number(ink)));
  QVERIFY(NoMessages());
  PictureOfActiveWindow(section.Pictures().value(0));
}

// A route of the guide's links made in the Route Definition View, drawn in the Time-Distance
// Diagram View.
void TestUserGuideWalkthrough::timeDistanceOfTheWalkthrough() {
  const guide::CPassage section = guideText.Section(QStringLiteral("Time-distance diagrams"));
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Show Route Definition View"))));
  QWidget* routes = ActiveFrame();
  const auto click = [routes](const QString& text) {
    for (auto* button : routes->findChildren<QPushButton*>())
      if (button->isVisible() && PlainText(button->text()) == text && button->isEnabled()) {
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
      }
    return false;
  };
  const QStringList values = section.Codes();
  QVERIFY(values.size() >= 3);
  auto named = std::make_shared<bool>(false);
  WhenShown([named, name = values[0]](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    if (!edit) return;
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    *named = true;
  });
  QVERIFY(section.BoldWords().contains(QStringLiteral("New Route")));
  QVERIFY(click(QStringLiteral("New Route")));
  QVERIFY(*named);
  for (const QString& link : values.mid(1)) {
    auto chosen = std::make_shared<bool>(false);
    WhenShown([chosen, link](QWidget* dialog) {
      auto* list = dialog->findChild<QAbstractItemView*>();
      if (!list) return;
      QTest::keyClicks(list, link);
      QTest::keyClick(list, Qt::Key_Return);
      *chosen = true;
    });
    QVERIFY(click(QStringLiteral("Add Downstream Link")));
    QVERIFY(*chosen);
  }
  QCOMPARE(Doc()->GetNetwork().GetRoutes().GetCount(), 1);
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Show Time-Distance Diagram View"))));
  QVERIFY(ActiveFrame()->windowTitle().contains(QStringLiteral("Time")));
  QVERIFY(NoMessages());
  PictureOfActiveWindow(section.Pictures().value(0));
}

// The cycle-time optimisation of chapter 5 over the guide's range of cycle times.
void TestUserGuideWalkthrough::cycleTimeOptimisation() {
  const guide::CPassage section = guideText.Section(QStringLiteral("Cycle-time optimisation"));
  QVERIFY(Choose(Main(), PathIn(section, QStringLiteral("Show Cycletime Optimisation View"))));
  QVERIFY(ClickTab(QStringLiteral("Input Parameters")));
  const QStringList range = section.Codes();
  QCOMPARE(range.size(), 2);
  const QStringList bold = section.BoldWords();
  QVERIFY(bold.contains(QStringLiteral("Minimum (s)")) && bold.contains(QStringLiteral("Maximum (s)")));
  QVERIFY(TypeInto(Labelled(QStringLiteral("Minimum (s)")), range[0]));
  QVERIFY(TypeInto(Labelled(QStringLiteral("Maximum (s)")), range[1]));
  using Input = CCycleTimeGraphPropertyPageInputParameters;
  auto* build = Control<QAbstractButton>(ActiveFrame(), Input::IdBuild);
  QVERIFY(build && build->isEnabled() && bold.contains(PlainText(build->text())));
  const bool modified = Doc()->IsModified();
  QTest::mouseClick(build, Qt::LeftButton);
  QVERIFY(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 60000));
  QVERIFY(NoMessages());
  // As the chapter says: no undo step, the document as modified as it was.
  QCOMPARE(Doc()->IsModified(), modified);
  PictureOfActiveWindow(section.Pictures().value(0));
}

// The example network beside the guide, opened as chapter 3 says, and the windows its pictures
// show.
void TestUserGuideWalkthrough::windowsOfTheExample() {
  const guide::CPassage chapter = guideText.Section(QStringLiteral("3. The windows"));
  Key(Qt::Key_S, Qt::ControlModifier);
  QVERIFY(!Doc()->IsModified());
  // The guide names it in the guide's own folder, where the build puts the guide beside the program.
  const QString example =
      QFileInfo(QStringLiteral(KELVOR_BINARY_DIR "/src/app/") + chapter.Codes().value(0)).canonicalFilePath();
  QVERIFY2(QFileInfo::exists(example), qPrintable(example));
  auto typed = std::make_shared<bool>(false);
  WhenShown([example, typed](QWidget* dialog) { *typed = TypeFileName(dialog, example); });
  QVERIFY(Choose(Main(), PathIn(chapter, QStringLiteral("Open..."))));
  QVERIFY(*typed);
  QVERIFY(Doc() && QString::fromStdString(Doc()->GetPathName()).endsWith(QStringLiteral("small-town.kvr")));
  // The town opens whole in view.
  QVERIFY(QTest::qWaitFor([this] { return Layout() && Layout()->IsWholeDrawingShown(); }, 5000));
  QVERIFY(Choose(Main(), PathIn(chapter, QStringLiteral("Run TRANSYT"))));
  QVERIFY(WaitForResults(guideText.Step(9).Quote(QStringLiteral("TRANSYT results"))));
  QVERIFY(NoMessages());

  // The layout window, a node's properties, the delay results; the window maximised and the town
  // fitted to it, as the chapter's zoom command does.
  const guide::CPassage layoutSection = guideText.Section(QStringLiteral("The Network Layout View"));
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
  const QStringList layoutPictures = layoutSection.Pictures();
  QCOMPARE(layoutPictures.size(), 3);
  const QStringList fit = PathIn(chapter, QStringLiteral("Zoom To Fit"));
  const QStringList numbers = PathIn(layoutSection, QStringLiteral("Link Numbers"));
  // The town's node the chapter's timing pictures show.
  const guide::CPassage stages = guideText.Section(QStringLiteral("The Stage View and the Stage Sequence View"));
  const int shownNode =
      QRegularExpression(QStringLiteral(R"(of node (\d+)\])")).match(stages.Text()).captured(1).toInt();
  QVERIFY(shownNode > 0);
  PictureOfActiveWindow(QString(), [&] {
    QVERIFY(Choose(Main(), fit));
    QVERIFY(Choose(Main(), numbers));
    QVERIFY(Layout()->IsWholeDrawingShown());
    GuidePicture(layoutPictures[0]);
    QVERIFY(ClickNode(shownNode));
    GuidePicture(layoutPictures[1]);
    QVERIFY(Choose(Main(), guideText.Step(10).Path(QStringLiteral("Delay Results"))));
    GuidePicture(layoutPictures[2]);
  });
  // The node's timing windows, opened as chapter 2 opens them.
  QVERIFY(ClickNode(shownNode));
  const struct {
    QStringList path;
    QString picture;
  } windows[] = {
      {guideText.Step(5).Path(QStringLiteral("Show Stage View")), stages.Pictures().value(0)},
      {guideText.Step(6).Path(QStringLiteral("Show Stage Sequence View")), stages.Pictures().value(1)},
      {guideText.Step(7).Path(QStringLiteral("Show Link Intergreens View")),
       guideText.Section(QStringLiteral("The Link Intergreens View")).Pictures().value(0)},
      {guideText.Step(10).Path(QStringLiteral("Show Stage Timings View")),
       guideText.Section(QStringLiteral("The Stage Timings View")).Pictures().value(0)},
      {guideText.Section(QStringLiteral("The Traffic Flow Groups window")).Path(QStringLiteral("Show Traffic Flow Groups View")),
       guideText.Section(QStringLiteral("The Traffic Flow Groups window")).Pictures().value(0)},
      {guideText.Section(QStringLiteral("The Network Parameters window")).Path(QStringLiteral("Show Network Parameters View")),
       guideText.Section(QStringLiteral("The Network Parameters window")).Pictures().value(0)},
      {guideText.Section(QStringLiteral("The PRT Viewer")).Path(QStringLiteral("Show PRT Viewer")),
       guideText.Section(QStringLiteral("The PRT Viewer")).Pictures().value(0)},
      {guideText.Section(QStringLiteral("The PRT Viewer")).Path(QStringLiteral("Show Error View")),
       guideText.Section(QStringLiteral("The PRT Viewer")).Pictures().value(1)},
  };
  for (const auto& window : windows) {
    QVERIFY2(!window.path.isEmpty() && !window.picture.isEmpty(), qPrintable(window.picture));
    QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
    QVERIFY(Choose(Main(), window.path));
    QVERIFY(NoMessages());
    PictureOfActiveWindow(window.picture);
  }

  // A report of four fragments in the report builder, as chapter 6 shows it.
  const guide::CPassage reports = guideText.Section(QStringLiteral("6. Reports and templates"));
  QVERIFY(Choose(Main(), PathIn(reports, QStringLiteral("Report Builder..."))));
  ComposeReport(QStringLiteral("Small town"), guideText.Step(11).Quotes());
  PictureOfActiveWindow(reports.Pictures().value(0));

  // Several windows at once: the ones not needed closed by their captions' crosses, Window > Tile.
  const guide::CPassage several = guideText.Section(QStringLiteral("Several windows at once"));
  for (QMdiSubWindow* window : Main().MdiArea()->subWindowList()) {
    const QString title = window->windowTitle();
    if (title.contains(QStringLiteral("Network Layout")) || title.contains(QStringLiteral("Stage View")) ||
        title.contains(QStringLiteral("Stage Timings")) || title.contains(QStringLiteral("Traffic Flow Groups")))
      continue;
    window_test::ClickCaption(window, window_test::CaptionButton(window, QStyle::SC_TitleBarCloseButton).center());
  }
  QTRY_COMPARE(int(Main().MdiArea()->subWindowList().size()), 4);
  QVERIFY(Choose(Main(), several.Path(QStringLiteral("Tile"))));
  QVERIFY(ChooseWindow(QStringLiteral("Network Layout")));
  QVERIFY(Choose(Main(), several.Path(QStringLiteral("Zoom To Fit"))));
  GuidePicture(several.Pictures().value(0));
  QVERIFY(NoMessages());
}

// Every picture the guide shows was made by this run.
void TestUserGuideWalkthrough::everyPictureOfTheGuideWasMade() {
  for (const QString& picture : guideText.Whole().Pictures())
    QVERIFY2(madePictures.contains(picture), qPrintable(picture));
}

// A fresh account: settings, cache and runtime folders of its own, empty; the offscreen screen
// of a laptop (1280 x 800).
int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  for (const char* folder : {"config", "cache", "run"}) QDir(home.path()).mkpath(QString::fromLatin1(folder));
  QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("run"))));
  QFile screens(home.filePath(QStringLiteral("screen.json")));
  if (!screens.open(QIODevice::WriteOnly)) return 2;
  screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(screens.fileName()));
  QApplication qapp(argc, argv);
  // As the program's main() names itself.
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  // A caret that does not blink: the pictures of one build come out the same at every run.
  QApplication::setCursorFlashTime(0);
  TestUserGuideWalkthrough test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_user_guide_walkthrough.moc"
