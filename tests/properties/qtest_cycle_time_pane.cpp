// The cycle-time optimisation window in the program, opened from its menu item, on a row of three
// signalled nodes (node 3 with four stages, too many for double cycling under TRANSYT 11) and a
// node without signals, run by the stand-in TRANSYT: the node lists, the candidate limit, the
// range edits and their hints, the odd-cycle-time question, the model's refusal of too many runs,
// a build of eight runs that brings Display Settings to the front with every combination drawn,
// Abort, a failed run, and the display settings' boxes, layouts and lists. None of it marks the
// document modified or takes an undo step.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <tuple>
#include <functional>
#include <string>

#include "../app/standin_test_support.h"
#include "../app/cycle_time_test_support.h"
#include "../app/undo_test_support.h"
#include "../cards/document_fixture.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "properties/cycle_time_graph_properties_view.h"
#include "properties/cycle_time_opt_dialogs.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

namespace {

namespace cmd = kelvor::cmd;
using Input = CCycleTimeGraphPropertyPageInputParameters;
using Settings = CCycleTimeGraphPropertyPageDisplayData;

constexpr const char* kLimitMessage = "The maximum number of nodes that can be tested for double cycling is 30";
constexpr const char* kOddQuestion =
    "You have chosen to run odd-numbered cycle times only, which will not produce results when double-cycling "
    "nodes.  Do you wish to continue ?";

struct CycleTimeApp : UndoApp {
  QTemporaryDir temp;
  CNoticeCounter* counter = nullptr;
  int undoSteps = 0;
  // Every dialog shown through the modal runner; the progress dialog runs for real.
  std::vector<QString> dialogs;
  std::function<void(QDialog&)> beforeProgress;

  explicit CycleTimeApp(int nodes = 3) {
    UseStandInTransyt(temp);
    SetModalRunner([this](QDialog& dialog) {
      dialogs.push_back(dialog.windowTitle());
      if (dynamic_cast<CDlgCycleTimeOptRunner*>(&dialog)) {
        if (beforeProgress) beforeProgress(dialog);
        return dialog.exec();
      }
      return int(QDialog::Accepted);
    });
    app->MainFrame()->resize(1100, 1000);
    app->MainFrame()->show();
    if (!QTest::qWaitForWindowExposed(app->MainFrame())) qWarning("the main window was not exposed");
    app->NewDocument();
    BuildRunnableRow(*Doc(), nodes);
    CKelvorNetwork& net = Doc()->GetNetwork();
    if (nodes == 3) AddTwoStages(net, 3, Fg());
    net.CreateNode(nodes < 9 ? 9 : 40, NodeTypeNotSignalled);
    Doc()->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
    counter = new CNoticeCounter;
    Doc()->AddView(counter);
    Doc()->SetModifiedFlag(false);
    undoSteps = Doc()->CountUndoSteps();
  }
  ~CycleTimeApp() {
    SetModalRunner({});
    Preferences() = CPreferences();
    if (CKelvorDoc* doc = Doc()) doc->RemoveView(counter);
    delete counter;
  }

  int Fg() const { return Doc()->GetNetwork().GetCurrentFlowGroupId(); }
  CCycleTimeOptCombinations& Combos() const { return *Doc()->GetNetwork().GetCycleTimeOptCombinations(Fg()); }
  CCycleTimeOptDisplayOptions& Options() const { return Doc()->GetDocData().GetCycleTimeOptDisplayOptions(); }
  CCycleTimeGraphPropertiesView* Pane() const {
    // The window's graph reports its view type too.
    for (QWidget* view : Doc()->GetViews())
      if (auto* pane = dynamic_cast<CCycleTimeGraphPropertiesView*>(view)) return pane;
    return nullptr;
  }

  // Opens the window from its menu item.
  CCycleTimeGraphPropertiesView* Open() const {
    QAction* wanted = app->MainFrame()->Commands().FindAction(cmd::ShowCycleTimeOptView);
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions()) {
      QMenu* menu = menuAction->menu();
      if (!menu) continue;
      emit menu->aboutToShow();
      for (QAction* item : menu->actions())
        if (item == wanted && item->isVisible() && item->isEnabled()) {
          item->trigger();
          QApplication::processEvents();
          return Pane();
        }
    }
    return nullptr;
  }
  Input& InputPage() const { return Pane()->GetCycleTimeSheet()->GetInputParametersPage(); }
  Settings& DisplayPage() const { return Pane()->GetCycleTimeSheet()->GetDisplayDataPage(); }
  template <class T>
  T* Control(QWidget* page, int id) const {
    T* control = page->findChild<T*>(QString::number(id));
    if (!control) qWarning("control %d missing", id);
    return control;
  }
  QListWidget* List(int id) const { return Control<QListWidget>(&InputPage(), id); }
  // Clicks a button near its left end: the indicator of a check box or radio stretched wide.
  void Click(QWidget* page, int id) const {
    QAbstractButton* button = Control<QAbstractButton>(page, id);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }
  static QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // Types a value into a range edit and leaves it with Tab.
  void Type(QWidget* page, int id, const QString& text) const {
    // A modal dialog may have taken the activation away.
    app->MainFrame()->activateWindow();
    if (!QTest::qWaitForWindowActive(app->MainFrame())) qWarning("the main window is not active");
    auto* edit = Control<QLineEdit>(page, id);
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  std::string LastMessage() const {
    const auto& messages = Prompts().messages;
    return messages.empty() ? std::string() : messages.back();
  }
  bool Untouched() const { return !Doc()->IsModified() && Doc()->CountUndoSteps() == undoSteps; }
  int ActivePage() const { return Pane()->GetSheet()->GetActiveIndex(); }
};

// Clicks the check mark of a row of a display list.
void ClickCheck(QTableView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = view->visualRect(index);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect check = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, check.center());
}

bool Checked(QTableView* view, int row) {
  return view->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QString Cell(QTableView* view, int row, int column) { return view->model()->index(row, column).data().toString(); }

QStringList Headers(QTableView* view) {
  QStringList titles;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    titles << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return titles;
}

}  // namespace

class TestCycleTimePane : public QObject {
  Q_OBJECT
private slots:
  void theWindowHoldsThePaneAndListsThePossibleNodes();
  void candidatesComeAndGoWithHintZero();
  void theCandidateLimitHoldsOneByOneAndForAddAll();
  void rangeEditsRefuseAndSendTheGraphHint();
  void oddCycleTimesAreAskedAbout();
  void buildingRunsEveryCombinationAndShowsTheDisplaySettings();
  void abortAndAFailedRunEndTheProgress();
  void theInvalidRunsAreListed();
};

void TestCycleTimePane::theWindowHoldsThePaneAndListsThePossibleNodes() {
  CycleTimeApp a;
  CCycleTimeGraphPropertiesView* pane = a.Open();
  QVERIFY(pane);
  QCOMPARE(pane->GetViewType(), 14);
  auto* frame = qobject_cast<CCycleTimeGraphChildFrame*>(GetPropertyFrame(pane));
  QVERIFY(frame);
  QCOMPARE(frame->windowTitle(), QStringLiteral("CycleTime Optimisation View"));
  QCOMPARE(frame->GetSplitter()->widget(0), static_cast<QWidget*>(pane));
  QCOMPARE(pane->GetSheet()->GetPages().size(), std::size_t(2));
  QCOMPARE(pane->GetSheet()->GetPages()[0]->GetCaption(), QStringLiteral("Input Parameters"));
  QCOMPARE(pane->GetSheet()->GetPages()[1]->GetCaption(), QStringLiteral("Display Settings"));
  QCOMPARE(a.ActivePage(), 0);

  // Node 3 has too many stages, node 9 no signals: in neither list.
  QCOMPARE(a.Texts(a.List(Input::IdCandidates)), QStringList());
  QCOMPARE(a.Texts(a.List(Input::IdOthers)), (QStringList{"1 ", "2 "}));
  QCOMPARE(a.Control<QLabel>(&a.InputPage(), Input::IdRunCount)->text(), QStringLiteral("18"));
  QCOMPARE(a.Control<QLabel>(&a.InputPage(), Input::IdFlowGroupName)->text(), QStringLiteral("Flow group 1"));
  // The other list's first row is selected at first, no candidate.
  QCOMPARE(a.List(Input::IdOthers)->currentRow(), 0);
  QVERIFY(a.Control<QPushButton>(&a.InputPage(), Input::IdAdd)->isEnabled());
  QVERIFY(!a.Control<QPushButton>(&a.InputPage(), Input::IdRemove)->isEnabled());

  // A node double-cycled now reads "D" at the next refresh.
  a.Doc()->GetNetwork().GetNodes()->FindNode(2)->GetSignalNodeControl()->GetTimingData(a.Fg())->SetDoubleCycled(true,
                                                                                                                 true);
  a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  QCOMPARE(a.Texts(a.List(Input::IdOthers)), (QStringList{"1 ", "2 D"}));
  // Under TRANSYT 12 four stages are few enough.
  Preferences().TranVersion = 2;
  a.Doc()->UpdateAllViews(nullptr, 0);
  QCOMPARE(a.Texts(a.List(Input::IdOthers)), (QStringList{"1 ", "2 D", "3 "}));
}

void TestCycleTimePane::candidatesComeAndGoWithHintZero() {
  CycleTimeApp a;
  QVERIFY(a.Open());
  a.Doc()->SetModifiedFlag(false);
  QListWidget* others = a.List(Input::IdOthers);
  QListWidget* candidates = a.List(Input::IdCandidates);
  a.ClickRow(others, 1);
  QVERIFY(a.Control<QPushButton>(&a.InputPage(), Input::IdAdd)->isEnabled());
  a.counter->notices = 0;
  a.Click(&a.InputPage(), Input::IdAdd);
  QCOMPARE(a.Texts(candidates), QStringList{"2"});
  QCOMPARE(a.Texts(others), QStringList{"1 "});
  QCOMPARE(a.Control<QLabel>(&a.InputPage(), Input::IdRunCount)->text(), QStringLiteral("36"));  // 18 x 2
  QCOMPARE(a.counter->notices, 1);
  QCOMPARE(a.counter->lastHint, 0u);
  QVERIFY(a.Combos().ContainsNode(2));
  QApplication::processEvents();
  SaveArtefact(GetPropertyFrame(a.Pane()), QStringLiteral("cycle_time_input_parameters.png"));

  // A new candidate reaches the pane too: the hint 0 reloads it.
  auto* note = a.Control<QLabel>(&a.InputPage(), Input::IdNote);
  note->setText(QStringLiteral("marker"));
  a.Doc()->UpdateAllViews(nullptr, HintCycleTimeGraph);
  QCOMPARE(note->text(), QStringLiteral("marker"));
  a.Doc()->UpdateAllViews(nullptr, 0);
  QCOMPARE(note->text(), QString());

  // Removing keeps the other list's selection on its text.
  a.ClickRow(others, 0);
  a.ClickRow(candidates, 0);
  a.Click(&a.InputPage(), Input::IdRemove);
  QCOMPARE(a.Texts(candidates), QStringList());
  QCOMPARE(a.Texts(others), (QStringList{"1 ", "2 "}));
  QCOMPARE(others->currentItem()->text(), QStringLiteral("1 "));
  QVERIFY(!a.Control<QPushButton>(&a.InputPage(), Input::IdRemove)->isEnabled());

  // Mode radios set the list layout too.
  a.Click(&a.InputPage(), Input::IdCombinationsMode);
  QCOMPARE(a.Combos().GetMode(), 0);
  QVERIFY(a.Options().GetOneColumnPerNode());
  a.Click(&a.InputPage(), Input::IdIsolationMode);
  QCOMPARE(a.Combos().GetMode(), 1);
  QVERIFY(!a.Options().GetOneColumnPerNode());
  QCOMPARE(a.counter->lastHint, 0u);
  QVERIFY(a.Untouched());
}

void TestCycleTimePane::theCandidateLimitHoldsOneByOneAndForAddAll() {
  // 32 signalled nodes of two stages: 32 possible candidates.
  CycleTimeApp a(32);
  QVERIFY(a.Open());
  a.Click(&a.InputPage(), Input::IdAddAll);
  QCOMPARE(a.LastMessage(), std::string(kLimitMessage));
  QCOMPARE(a.Combos().GetNodeCount(), 30);
  QCOMPARE(a.List(Input::IdCandidates)->count(), 30);
  QCOMPARE(a.Texts(a.List(Input::IdOthers)), (QStringList{"31 ", "32 "}));

  // The 31st one by one.
  const std::size_t before = a.Prompts().messages.size();
  a.ClickRow(a.List(Input::IdOthers), 0);
  a.Click(&a.InputPage(), Input::IdAdd);
  QCOMPARE(a.Prompts().messages.size(), before + 1);
  QCOMPARE(a.LastMessage(), std::string(kLimitMessage));
  QCOMPARE(a.Combos().GetNodeCount(), 30);
  QVERIFY(!a.Combos().ContainsNode(31));

  // 25 candidates tested in every combination: the model's refusal with the true count, no run.
  a.Click(&a.InputPage(), Input::IdRemoveAll);
  QCOMPARE(a.Combos().GetNodeCount(), 0);
  for (int n = 1; n <= 25; ++n) a.Combos().AddNode(n);
  a.Combos().SetMaximumCycleTime(54);
  a.Click(&a.InputPage(), Input::IdCombinationsMode);
  QCOMPARE(a.Control<QLabel>(&a.InputPage(), Input::IdRunCount)->text(), QStringLiteral("67108864"));
  a.Click(&a.InputPage(), Input::IdBuild);
  QVERIFY2(a.LastMessage().rfind("These settings need 67108864 TRANSYT runs", 0) == 0, a.LastMessage().c_str());
  QVERIFY(a.dialogs.empty());
  QVERIFY(!a.Combos().IsGenerated());

  // A deleted candidate is gone at the next reload.
  a.Combos().AddNode(32);
  QVERIFY(a.Doc()->GetNetwork().DeleteNode(32));
  a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  QVERIFY(!a.Combos().ContainsNode(32));
  QVERIFY(!a.Texts(a.List(Input::IdCandidates)).contains(QStringLiteral("32")));
}

void TestCycleTimePane::rangeEditsRefuseAndSendTheGraphHint() {
  CycleTimeApp a;
  QVERIFY(a.Open());
  Input& page = a.InputPage();
  a.counter->notices = 0;

  // Left unchanged: nothing at all.
  auto* minimum = a.Control<QLineEdit>(&page, Input::IdMinimum);
  minimum->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(minimum, Qt::Key_Tab);
  QCOMPARE(a.counter->notices, 0);

  // The increment below 1 is refused and kept.
  a.Type(&page, Input::IdIncrement, QStringLiteral("0"));
  QTRY_COMPARE(a.LastMessage(), std::string("Increment must be at least 1"));
  QCOMPARE(a.Combos().GetIncrement(), 4);
  QCOMPARE(a.counter->notices, 0);
  QTest::keyClick(a.Control<QLineEdit>(&page, Input::IdIncrement), Qt::Key_Escape);

  // An increment reaches the graph only: hint 8192, which the pane leaves alone.
  auto* note = a.Control<QLabel>(&page, Input::IdNote);
  a.Type(&page, Input::IdIncrement, QStringLiteral("10"));
  QCOMPARE(a.Combos().GetIncrement(), 10);
  QCOMPARE(a.counter->notices, 1);
  QCOMPARE(a.counter->lastHint, unsigned(HintCycleTimeGraph));
  QCOMPARE(a.Control<QLabel>(&page, Input::IdRunCount)->text(), QStringLiteral("8"));  // 50, 60 ... 120
  note->setText(QStringLiteral("marker"));
  a.Type(&page, Input::IdMaximum, QStringLiteral("90"));
  QCOMPARE(a.Combos().GetMaximumCycleTime(), 90);
  // The page reloads itself; the pane does not on the hint.
  QCOMPARE(a.counter->lastHint, unsigned(HintCycleTimeGraph));
  // A minimum above the maximum is stored: nothing to test then.
  a.Type(&page, Input::IdMinimum, QStringLiteral("100"));
  QCOMPARE(a.Combos().GetMinimumCycleTime(), 100);
  QCOMPARE(a.Control<QLabel>(&page, Input::IdRunCount)->text(), QStringLiteral("0"));
  QCOMPARE(a.counter->notices, 3);
  // Cycle times no flow group may have, and text that is no number, are refused and kept.
  for (const auto& [id, typed, message] :
       {std::tuple{int(Input::IdMinimum), "29", "Minimum cycle time must be in the range 30 to 300 seconds"},
        std::tuple{int(Input::IdMaximum), "301", "Maximum cycle time must be in the range 30 to 300 seconds"},
        std::tuple{int(Input::IdMaximum), "9O", "Maximum (s) must be a whole number in the range 30 to 300"}}) {
    a.Type(&page, id, QString::fromLatin1(typed));
    QTRY_COMPARE(a.LastMessage(), std::string(message));
    QTest::keyClick(a.Control<QLineEdit>(&page, id), Qt::Key_Escape);
  }
  QCOMPARE(a.Combos().GetMinimumCycleTime(), 100);
  QCOMPARE(a.Combos().GetMaximumCycleTime(), 90);
  QCOMPARE(a.counter->notices, 3);
  QVERIFY(a.Untouched());
}

void TestCycleTimePane::oddCycleTimesAreAskedAbout() {
  CycleTimeApp a;
  QVERIFY(a.Open());
  a.Combos().SetMinimumCycleTime(51);
  a.Combos().SetMaximumCycleTime(51);
  // Every tested cycle odd: asked, and Cancel (the default) ends it.
  a.Combos().SetIncrement(4);
  a.Prompts().yesNo = {false};
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.Prompts().questions.size(), std::size_t(1));
  QCOMPARE(a.Prompts().questions.back(), std::string(kOddQuestion));
  QCOMPARE(a.Prompts().defaultNoQuestions, 1);
  QVERIFY(a.dialogs.empty());
  // An odd increment gives even cycle times too: no question, the one run made.
  a.Combos().SetIncrement(3);
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.Prompts().questions.size(), std::size_t(1));
  QCOMPARE(a.dialogs, std::vector<QString>{QStringLiteral("Cycletime Optimisation Progress")});
  QVERIFY(a.Combos().IsGenerated());
  QCOMPARE(a.Combos().GetCount(), 1);

  // A network with errors that stop TRANSYT is not run.
  a.Doc()->GetNetwork().SetNumberOfSteps(a.Fg(), 0, false);
  a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.LastMessage(), std::string("The TRANSYT file cannot be built due to errors in the network."));
  QCOMPARE(a.dialogs.size(), std::size_t(1));
}

void TestCycleTimePane::buildingRunsEveryCombinationAndShowsTheDisplaySettings() {
  CycleTimeApp a;
  QVERIFY(a.Open());
  a.Doc()->SetModifiedFlag(false);
  a.Combos().AddNode(1);
  a.Combos().AddNode(2);
  a.Combos().SetMinimumCycleTime(60);
  a.Combos().SetMaximumCycleTime(64);
  a.Click(&a.InputPage(), Input::IdCombinationsMode);
  QCOMPARE(a.Control<QLabel>(&a.InputPage(), Input::IdRunCount)->text(), QStringLiteral("8"));
  const std::string before = [&] {
    std::string s;
    a.Doc()->SaveState(s);
    return s;
  }();

  // Before any build the combination list is empty and its buttons do nothing visible.
  Settings& display = a.DisplayPage();
  a.Pane()->ShowDisplaySettingsPage();
  QCOMPARE(display.GetCombinationModel()->rowCount(), 0);
  a.Click(&display, Settings::IdCombinationsAll);
  QVERIFY(a.Options().GetDisplayedMasks().empty());
  a.Pane()->GetSheet()->SetActivePage(0);

  int steps = 0;
  a.beforeProgress = [&](QDialog& dialog) {
    auto* bar = dialog.findChild<QProgressBar*>(QString::number(CDlgCycleTimeOptRunner::IdProgress));
    QObject::connect(bar, &QProgressBar::valueChanged, &dialog, [&](int) { ++steps; });
  };
  a.counter->notices = 0;
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.dialogs, std::vector<QString>{QStringLiteral("Cycletime Optimisation Progress")});
  QVERIFY(a.Prompts().messages.empty());
  QCOMPARE(a.Combos().GetCount(), 8);
  QVERIFY(a.Combos().IsComplete());
  for (int i = 0; i < 8; ++i) QVERIFY(a.Combos().GetAt(i)->GetResult().GetFinalResultSet());
  QVERIFY(steps >= 8);
  QCOMPARE(a.ActivePage(), 1);
  QCOMPARE(a.counter->lastHint, 0u);
  QVERIFY(!a.Doc()->IsLockingEnabled());
  // The network is as before, unmodified, and no undo step was taken.
  QVERIFY(a.Untouched());
  std::string after;
  a.Doc()->SaveState(after);
  QVERIFY(after == before);

  // Every combination listed and drawn, each in its colour.
  QTableView* list = display.GetCombinationList();
  QCOMPARE(a.Options().GetDisplayedMasks(), (std::set<int>{0, 1, 2, 3}));
  QCOMPARE(display.GetCombinationModel()->rowCount(), 4);
  QCOMPARE(Headers(list), (QStringList{"Line Colour", "1", "2", "3"}));
  for (int row = 0; row < 4; ++row) QVERIFY(Checked(list, row));
  QCOMPARE(list->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
  QCOMPARE((QStringList{Cell(list, 3, 1), Cell(list, 3, 2), Cell(list, 3, 3)}), (QStringList{"D", "D", ""}));
  QCOMPARE(Cell(list, 0, 1), QString());
  // The page made by the build is never squeezed: the pane scrolls instead.
  QTRY_VERIFY(a.Pane()->widget()->height() >= a.Pane()->widget()->minimumSizeHint().height());
  SaveArtefact(GetPropertyFrame(a.Pane()), QStringLiteral("cycle_time_display_settings.png"));

  // A check mark toggles its combination, told with the pane as sender.
  a.counter->notices = 0;
  ClickCheck(list, 2);
  QCOMPARE(a.Options().GetDisplayedMasks(), (std::set<int>{0, 1, 3}));
  QVERIFY(!Checked(list, 2));
  QCOMPARE(a.counter->notices, 1);
  QCOMPARE(a.counter->lastHint, 0u);

  // The layout switch changes the columns, not the displayed set; nothing double-cycled reads "None".
  a.Click(&display, Settings::IdOneColumn);
  QCOMPARE(Headers(list), (QStringList{"Line Colour", "Double-Cycled Nodes"}));
  QCOMPARE(Cell(list, 0, 1), QStringLiteral("None"));
  QCOMPARE(Cell(list, 3, 1), QStringLiteral("1, 2"));
  QCOMPARE(a.Options().GetDisplayedMasks(), (std::set<int>{0, 1, 3}));
  QCOMPARE(a.counter->notices, 1);
  a.Click(&display, Settings::IdCombinationsAll);
  QCOMPARE(a.Options().GetDisplayedMasks(), (std::set<int>{0, 1, 2, 3}));
  a.Click(&display, Settings::IdCombinationsNone);
  QVERIFY(a.Options().GetDisplayedMasks().empty());

  // Clearing "Show" disables both line choices at once; the choices are exclusive.
  a.Click(&display, Settings::IdTotalDelay);
  QVERIFY(a.Options().GetPerformanceLineIsTotalDelay());
  QVERIFY(!a.Options().GetPerformanceLineIsTotalPI());
  QCOMPARE(a.counter->lastHint, unsigned(HintCycleTimeGraph));
  a.Click(&display, Settings::IdShowPerformance);
  QVERIFY(!a.Options().GetShowPerformanceLine());
  QVERIFY(!a.Control<QWidget>(&display, Settings::IdTotalPI)->isEnabled());
  QVERIFY(!a.Control<QWidget>(&display, Settings::IdTotalDelay)->isEnabled());
  QCOMPARE(a.counter->lastHint, 0u);
  a.Click(&display, Settings::IdAutoScales);
  QVERIFY(a.Options().GetFixedScales());
  QCOMPARE(a.counter->lastHint, unsigned(HintCycleTimeGraph));

  // Node contributions: the network total at first; Select All adds every node, signalled or not.
  QTableView* nodes = display.GetContributionList();
  QCOMPARE(Cell(nodes, 0, 0), QStringLiteral("All nodes"));
  QCOMPARE(Cell(nodes, 4, 0), QStringLiteral("Node 9"));
  QVERIFY(Checked(nodes, 0));
  QVERIFY(!Checked(nodes, 1));
  a.Click(&display, Settings::IdContributionsAll);
  for (int key : {-1, 1, 2, 3, 9}) QVERIFY(a.Options().IsNodeDisplayed(key));
  ClickCheck(nodes, 0);
  QVERIFY(!a.Options().IsNodeDisplayed(-1));
  a.Click(&display, Settings::IdContributionsNone);
  QCOMPARE(a.Options().GetDisplayedNodeCount(), 0);

  // The threshold takes any whole number from 0, and its box comes with the hide flag.
  QVERIFY(!a.Control<QWidget>(&display, Settings::IdThreshold)->isEnabled());
  a.Click(&display, Settings::IdHideSaturated);
  QVERIFY(a.Options().GetHideSaturatedPoints());
  QVERIFY(a.Control<QWidget>(&display, Settings::IdThreshold)->isEnabled());
  a.Type(&display, Settings::IdThreshold, QStringLiteral("-5"));
  QTRY_COMPARE(a.LastMessage(), std::string("Degree of saturation threshold must not be negative"));
  QCOMPARE(a.Options().GetSaturationThreshold(), 90);
  QTest::keyClick(a.Control<QLineEdit>(&display, Settings::IdThreshold), Qt::Key_Escape);
  a.Type(&display, Settings::IdThreshold, QStringLiteral("120"));
  QCOMPARE(a.Options().GetSaturationThreshold(), 120);
  QCOMPARE(a.counter->lastHint, unsigned(HintCycleTimeGraph));
  QVERIFY(a.Untouched());
}

void TestCycleTimePane::abortAndAFailedRunEndTheProgress() {
  CycleTimeApp a;
  QVERIFY(a.Open());
  a.Combos().AddNode(1);
  a.Combos().SetMinimumCycleTime(60);
  a.Combos().SetMaximumCycleTime(68);
  // Abort at once: the run in progress completes, nothing is kept, the page stays.
  a.beforeProgress = [](QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(CDlgCycleTimeOptRunner::IdAbort)),
                        Qt::LeftButton);
    });
  };
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.dialogs.size(), std::size_t(1));
  QVERIFY(!a.Combos().IsGenerated());
  QCOMPARE(a.ActivePage(), 0);
  QVERIFY(a.Prompts().messages.empty());
  QVERIFY(!a.Doc()->IsLockingEnabled());

  // A TRANSYT that cannot be started fails the first run: the message, then the page goes on.
  a.beforeProgress = {};
  Preferences().TranV11ExeName = "no-such-transyt.exe";
  a.Click(&a.InputPage(), Input::IdBuild);
  QCOMPARE(a.LastMessage(), std::string(kCycleTimeOptFailedText));
  QVERIFY(!a.Combos().IsGenerated());
  QVERIFY(a.Combos().IsComplete());
  QVERIFY(a.Options().GetDisplayedMasks().empty());
  QCOMPARE(a.ActivePage(), 1);
  QVERIFY(a.Untouched());
}

void TestCycleTimePane::theInvalidRunsAreListed() {
  CKelvorNetwork network(true);
  CCycleTimeOptCombinations combos(1);
  combos.SetMinimumCycleTime(60);
  combos.SetMaximumCycleTime(64);
  combos.Generate(std::make_shared<CKelvorCycleTimeOptNetwork>(network));
  QVERIFY(!HasInvalidCycleTimeRuns(combos));
  combos.GetAt(1)->SetInvalid(true);
  QVERIFY(HasInvalidCycleTimeRuns(combos));
  CDlgCycleTimeInvalidTransytResults dialog;
  dialog.SetCombinations(&combos);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Invalid TRANSYT results"));
  QCOMPARE(dialog.GetList()->count(), 1);
  QCOMPARE(dialog.GetList()->item(0)->text(), QStringLiteral("Cycletime: 64   Double-cycled nodes: None"));
}

QTEST_MAIN(TestCycleTimePane)
#include "qtest_cycle_time_pane.moc"
