// A working session with the keyboard alone, no mouse: open a document (Ctrl+O), change a link's
// total flow in the TRANSYT card view, a stage's minimum through Stage > Edit Stage Properties
// (the stage made current in the stage view with Tab and the arrows) and an intergreen in the link
// intergreens view, each window opened from the View menu by its access keys, then save (Ctrl+S).
// The saved file holds the three changes and nothing else changed. Every key goes to the widget
// that has the focus, or to the open menu; the file chooser and the dialog answer to keys too.
// Pictures: build/test-artefacts/keyboard_only/.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "menu_test_support.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stages.h"
#include "platform/file_system.h"
#include "properties/stage_properties_dlg.h"
#include "timing/grid_view.h"
#include "timing/stage_view.h"

namespace {

const char* const kExampleNetwork = KELVOR_TEST_DATA "/../../docs/user-guide/example/small-town.kvr";

// What the three edits may change: every link's total flow in every flow group, every stage's
// minimum and every link intergreen, by numbers.
std::map<std::string, int> Values(CKelvorNetwork& net) {
  std::map<std::string, int> values;
  CFlowGroups::CFlowGroupIter groups(net.GetFlowGroups());
  for (CFlowGroup* group = groups.First(); group; group = groups.Next())
    for (const auto& [number, link] : net.GetLinks()->ByNumber())
      values["flow " + std::to_string(group->GetPosition()) + " link " + std::to_string(number)] =
          static_cast<CKelvorLink*>(link)->GetFlowGroup(group->GetId())->m_totalFlow;
  for (const auto& [number, node] : net.GetNodes()->ByNumber()) {
    const CSignalNodeControl* control = static_cast<CKelvorNode*>(node)->GetSignalNodeControl();
    if (!control) continue;
    const std::string at = "node " + std::to_string(number);
    for (int s = 1; s <= control->GetStages().GetCount(); ++s)
      values[at + " stage " + std::to_string(s) + " minimum"] = control->GetStages().GetStage(s)->GetMinimum();
    CLinkIntergreens::CLinkIntergreenIter it(control->GetLinkIntergreens());
    for (CLinkIntergreen* ig = it.First(); ig; ig = it.Next())
      values[at + " intergreen " + std::to_string(ig->GetFromLink()->GetNumber()) + "-" +
             std::to_string(ig->GetToLink()->GetNumber())] = ig->GetValue();
  }
  return values;
}

std::map<std::string, int> ValuesInFile(const std::string& path) {
  CKelvorDocContent content;
  OpenKelvorFile(path, content);
  return Values(content.GetNetwork());
}

// The entries whose values differ, with the new value.
std::map<std::string, int> Changes(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::map<std::string, int> changed;
  for (const auto& [name, value] : after)
    if (!before.count(name) || before.at(name) != value) changed[name] = value;
  for (const auto& [name, value] : before)
    if (!after.count(name)) changed[name + " (gone)"] = value;
  return changed;
}

}  // namespace

class TestKeyboardOnly : public QObject {
  Q_OBJECT

  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app;
  QString pictures;
  int pictureCount = 0;

  CMainFrame& Main() const { return *app->MainFrame(); }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  QWidget* ActiveView() const {
    auto* frame = qobject_cast<CMultiViewChildFrame*>(Main().MdiArea()->activeSubWindow());
    return frame ? frame->GetActiveView() : nullptr;
  }
  void Picture(const QString& step) {
    QApplication::processEvents();
    Main().grab().save(pictures + QStringLiteral("/%1_%2.png").arg(++pictureCount, 2, 10, QLatin1Char('0')).arg(step));
  }
  // One key as the keyboard sends it: to the open menu, else to the widget with the focus.
  void Press(int key, Qt::KeyboardModifiers modifiers = {}) {
    // A desktop gives the main window the activation back when a dialog closes; offscreen the test
    // does.
    if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() && !Main().isActiveWindow()) {
      Main().activateWindow();
      static_cast<void>(QTest::qWaitForWindowActive(&Main()));
    }
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target) target = &Main();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (QChar c : text) Press(c.unicode());
  }
  // A menu of the menu bar and an item in it, by their access keys.
  void Menu(int menuKey, int itemKey) {
    Press(menuKey, Qt::AltModifier);
    QVERIFY2(QApplication::activePopupWidget(), "the menu did not open");
    Press(itemKey);
    QApplication::processEvents();
  }
  // Runs `act` on the next modal dialog as soon as it shows.
  static void WhenDialogShows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QTimer::singleShot(20000, timer, [timer] { timer->deleteLater(); });
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      QWidget* shown = QApplication::activeModalWidget();
      if (!shown || !shown->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      act(shown);
    });
    timer->start();
  }
  // Down or Up in the grid until the row holds the text in the column, then Right to the column.
  bool GoToCell(CGridView& grid, int column, const std::function<bool(CGridView&)>& found) {
    Press(Qt::Key_Home);
    for (int i = 0; i < 500 && !found(grid); ++i) Press(Qt::Key_Down);
    if (!found(grid)) return false;
    for (int i = 0; i < 40 && grid.Controller().GetCurrentColumn() < column; ++i) Press(Qt::Key_Right);
    return grid.Controller().GetCurrentColumn() == column;
  }

private slots:
  void initTestCase() {
    Preferences() = CPreferences();
    pictures = QDir(ArtefactFolder()).filePath(QStringLiteral("keyboard_only"));
    QDir().mkpath(pictures);
  }

  void aSessionWithTheKeyboardAlone() {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/small-town.kvr").toStdString();
    QVERIFY(kelvor::CopyFile(kExampleNetwork, path));
    const std::map<std::string, int> before = ValuesInFile(path);

    app = StartAppWithDialogs(t, dialogs);
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    Main().activateWindow();
    QApplication::processEvents();

    // Ctrl+O, the file's name typed into the chooser.
    FakeFileDialogView::Step open;
    open.fileName = path;
    dialogs->steps.push_back(open);
    Press(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(Doc());
    QCOMPARE(Doc()->GetPathName(), path);
    Picture(QStringLiteral("opened"));

    // View > Show TRANSYT Card View; the first link's card 32: its total flow (field 15) + 10. The
    // grid's column k shows the field ending at column 5 k.
    Menu(Qt::Key_V, Qt::Key_C);
    auto* cards = dynamic_cast<CGridView*>(ActiveView());
    QVERIFY(cards);
    const auto flowCard = [](CGridView& grid) {
      const int row = grid.Controller().GetCurrentRow();
      return grid.GetGridDataProvider()->GetCellText(row, 1) == "32";
    };
    QVERIFY(GoToCell(*cards, 3, flowCard));
    const int row = cards->Controller().GetCurrentRow();
    const int link = std::abs(std::stoi(cards->GetGridDataProvider()->GetCellText(row, 2)));
    const int flow = std::stoi(cards->GetGridDataProvider()->GetCellText(row, 3)) + 10;
    Type(QString::number(flow));
    Press(Qt::Key_Return);
    Picture(QStringLiteral("flow_typed"));

    // View > Show Stage View; the node picked in its bar, Tab into the stages, stage 2 made
    // current with the arrow; Stage > Edit Stage Properties: the minimum typed, Enter.
    Menu(Qt::Key_V, Qt::Key_G);
    auto* stages = dynamic_cast<CStageView*>(ActiveView());
    QVERIFY(stages);
    for (int i = 0; i < 10 && !stages->HasSignalledNode(); ++i) {
      auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
      QVERIFY2(combo, "the node list of the stage view has not the focus");
      Press(Qt::Key_Down);
    }
    QVERIFY(stages->HasSignalledNode());
    const int node = stages->GetShownNode()->GetNumber();
    for (int i = 0; i < 5 && QApplication::focusWidget() != stages; ++i) Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(stages));
    QCOMPARE(stages->GetSelectedStageNumber(), 1);
    Press(Qt::Key_Right);
    QCOMPARE(stages->GetSelectedStageNumber(), 2);
    Picture(QStringLiteral("stage_current"));
    const int minimum = stages->GetSelectedStage()->GetMinimum() + 3;
    bool edited = false;
    WhenDialogShows([&](QWidget* shown) {
      auto* dialog = qobject_cast<CDlgStageProperties*>(shown);
      if (!dialog) return;
      QApplication::processEvents();
      QWidget* focus = QApplication::focusWidget();
      if (focus != dialog->MinimumEdit()) return dialog->reject();
      QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(focus, QString::number(minimum));
      QTest::keyClick(focus, Qt::Key_Return);
      edited = true;
    });
    Menu(Qt::Key_S, Qt::Key_E);
    QVERIFY2(edited, "the stage's minimum could not be typed");
    Picture(QStringLiteral("stage_minimum"));

    // View > Show Link Intergreens View, the same node picked in its bar, Tab into the grid: the
    // first cell that holds an intergreen, one second more.
    Menu(Qt::Key_V, Qt::Key_V);
    auto* intergreens = dynamic_cast<CGridView*>(ActiveView());
    QVERIFY(intergreens);
    const QString nodeEntry = QStringLiteral("Node %1").arg(node);
    for (int i = 0; i < 20; ++i) {
      auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
      QVERIFY2(combo, "the node list of the intergreens view has not the focus");
      if (combo->currentText().endsWith(nodeEntry)) break;
      Press(Qt::Key_Down);
    }
    for (int i = 0; i < 5 && !intergreens->isAncestorOf(QApplication::focusWidget()) &&
                    QApplication::focusWidget() != intergreens;
         ++i)
      Press(Qt::Key_Tab);
    Picture(QStringLiteral("intergreens_node"));
    // The cell from the node's first link to its second (row 1, column 2): 5 seconds.
    Press(Qt::Key_Home);
    for (int i = 0; i < 20 && intergreens->Controller().GetCurrentRow() > 1; ++i) Press(Qt::Key_Up);
    for (int i = 0; i < 20 && intergreens->Controller().GetCurrentRow() < 1; ++i) Press(Qt::Key_Down);
    for (int i = 0; i < 20 && intergreens->Controller().GetCurrentColumn() < 2; ++i) Press(Qt::Key_Right);
    QCOMPARE(intergreens->Controller().GetCurrentRow(), 1);
    QCOMPARE(intergreens->Controller().GetCurrentColumn(), 2);
    const int intergreen = 5;
    Type(QString::number(intergreen));
    Press(Qt::Key_Return);
    Picture(QStringLiteral("intergreen_typed"));

    // Ctrl+S, and the file holds the three changes and nothing else.
    Press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!Doc()->IsModified());
    const std::map<std::string, int> changes = Changes(before, ValuesInFile(path));
    QCOMPARE(int(changes.size()), 3);
    QCOMPARE(changes.count("flow 1 link " + std::to_string(link)) ? changes.at("flow 1 link " + std::to_string(link)) : -1,
             flow);
    const std::string at = "node " + std::to_string(node);
    QCOMPARE(changes.count(at + " stage 2 minimum") ? changes.at(at + " stage 2 minimum") : -1, minimum);
    int intergreensChanged = 0;
    for (const auto& [name, value] : changes)
      if (name.rfind(at + " intergreen ", 0) == 0 && value == intergreen) ++intergreensChanged;
    QCOMPARE(intergreensChanged, 1);
    Doc()->SetModifiedFlag(false);
  }

  void cleanupTestCase() { app.reset(); }
};

QTEST_MAIN(TestKeyboardOnly)
#include "qtest_keyboard_only.moc"
