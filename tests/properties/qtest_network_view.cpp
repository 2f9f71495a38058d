// The network parameters window in the program: opened from the Network menu (one per
// document, its tab in front), refreshed on its hint bits only, and its first two pages driven
// with the keyboard and the mouse: the cycle time's refusals in the model's order, steps by
// TRANSYT version, the exact PCU length reader, the scale factors by version, the boxes and
// radios that take a step only on a change, and the cruise conversion behind its warning.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <string>

#include "../app/undo_test_support.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "properties/convert_speed_times_dlg.h"
#include "properties/network_properties_view.h"
#include "properties/property_dialogs.h"
#include "network_view_test_support.h"
#include "property_test_support.h"
#include "viewcore/sample_signal_node.h"

namespace {

namespace cmd = kelvor::cmd;

// The tests compare these texts whole with the last message recorded, so any change of wording,
// capitals or punctuation in the model's message must be made here too.
constexpr const char* kCycleRange = "Cycle time must be in the range 30 to 300 seconds.";
constexpr const char* kStageMinimums = "Cycle Time must be greater than the sum of stage minimums for each node.";
// The text ends without a full stop, unlike the two above, and the comparison is exact.
constexpr const char* kEven = "Cycle time must be even because there are double-cycled nodes";

// Two signalled nodes in flow group 1, cycle 60; node 2 may be double-cycled. A second flow
// group, copied from the first, with cycle 90.
struct SignalledNetwork {
  // Flow group ids, not positions in the list; CycleOf, SetCycleTime and Timing all take them in
  // this form.
  int first = 0, second = 0;
  explicit SignalledNetwork(NetworkViewApp& a) {
    CKelvorNetwork& net = a.Net();
    CSampleSignalNodeShape one;
    one.nodeNumber = 1;
    one.stageCount = 3;
    // The id comes from the first build; the second build's result is not kept, and the tests use
    // this same id for node 2 as well.
    first = BuildSampleSignalNode(net, one).flowGroupId;
    CSampleSignalNodeShape two;
    two.nodeNumber = 2;
    two.firstLinkNumber = 21;
    two.linkCount = 3;
    two.stageCount = 2;
    BuildSampleSignalNode(net, two);
    // Longer minimums at node 1, so the cycle is bound by them above the bottom of the range.
    CStages& stages = net.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetStages();
    // Stages are numbered from 1, and the loop covers the three the shape asked for. Three
    // minimums of 12 make 36 seconds, above the range's lower end of 30, so a cycle can be inside
    // the range and still too short for the node.
    for (int s = 1; s <= 3; ++s) stages.GetStage(s)->SetMinimum(12);
    CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(2, 1, false);
    group->SetTitle("Evening Peak");
    group->SetColour(RGB(0, 160, 0));
    second = group->GetId();
    // A cycle other than the first group's 60 lets a test tell from the number alone which flow
    // group the page is showing, and whether an edit reached the wrong one.
    net.SetCycleTime(second, 90, false);
    // The network was changed directly and not through a page, so the views are told once, when
    // everything is in place.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
  }
  // Timing is held per node and per flow group. Nothing in the chain is checked for null, so the
  // node must be one of the two built above.
  static CStageTimingData* Timing(NetworkViewApp& a, int node, int flowGroupId) {
    return a.Net().GetNodes()->FindNode(node)->GetSignalNodeControl()->GetTimingData(flowGroupId);
  }
};

// Answers the warning before the cruise conversion: OK, Cancel, or Enter as typed.
void AnswerWarning(std::function<void(CDlgConvertSpeedTimes&)> answer, int* shown = nullptr) {
  // The runner stands in for running a dialog modally, and its return value is the dialog's
  // result. It outlives this call, so both captures are copies; the counter is held by pointer,
  // and its int must live as long as the runner can be called.
  SetModalRunner([answer, shown](QDialog& dialog) {
    auto* warning = qobject_cast<CDlgConvertSpeedTimes*>(&dialog);
    // A dialog of another type is rejected before it is counted, so a test that checks the count
    // notices that its warning never came.
    if (!warning) return int(QDialog::Rejected);
    if (shown) ++*shown;
    // Shown without exec, so no inner event loop blocks the answer. The answer sends its key or
    // click straight to the exposed window, and the result is already set when it returns.
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return int(QDialog::Rejected);
    answer(*warning);
    // An answer that does not close the dialog leaves it on screen; hiding it does not alter the
    // result, which starts out as Rejected.
    dialog.hide();
    return dialog.result();
  });
}

}  // namespace

// Every test builds its own NetworkViewApp, so documents, windows and undo counts start afresh.
// The preferences are the state that outlasts a test.
class TestNetworkView : public QObject {
  Q_OBJECT
private slots:
  // Tests write TranVersion into the shared preferences. Resetting them before each test keeps the
  // outcome independent of the order the tests run in.
  void init() { Preferences() = CPreferences(); }
  // QtTest calls this after a failed test too, where a failed check has returned early, so a
  // version set halfway through a table does not leak out.
  void cleanup() { Preferences() = CPreferences(); }

  void oneWindowPerDocumentWithItsTabInFront() {
    NetworkViewApp a;
    a.Doc()->SetTitle("Ring Road.kvr");
    // The page commands do nothing while the window is closed.
    QVERIFY(a.Run(cmd::PageNetworkCycleTime));
    // The command reports success but must not create the window as a side effect.
    QCOMPARE(a.View(), nullptr);

    // The Network menu offers the window's commands once its type is registered.
    QMenu* network = nullptr;
    for (QAction* menu : a.app->MainFrame()->menuBar()->actions())
      if (menu->menu() && menu->menu()->title() == QStringLiteral("&Network")) network = menu->menu();
    QVERIFY(network);
    // The menu is never popped up here, so the signal is sent by hand to let whatever prepares the
    // entries do its work before they are checked.
    emit network->aboutToShow();
    for (int id : {cmd::ShowNetworkParametersView, cmd::ShowNetworkCycleTime, cmd::ShowFuelConsumption,
                   cmd::ShowGraphLayoutDefinition, cmd::ShowHillClimbControl}) {
      QAction* item = a.app->MainFrame()->Commands().FindAction(id);
      // The menu must hold the very action object the command table returns, not merely an entry
      // with the same text.
      QVERIFY(item && network->actions().contains(item));
      QVERIFY(item->isEnabled());
    }
    // Triggered through the action, as a user's choice from the menu would be, instead of by
    // calling the command directly.
    a.app->MainFrame()->Commands().FindAction(cmd::ShowNetworkCycleTime)->trigger();
    CNetworkPropertiesView* view = a.View();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    auto* frame = dynamic_cast<CNetworkPropertiesChildFrame*>(GetMDIChildOfView(view));
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Network Parameters View"));
    QCOMPARE(frame->size(), QSize(480, 500));
    QCOMPARE(frame->SmallestTrackingSize(), QSize(200, 200));
    QTabBar* tabs = a.Sheet()->GetTabBar();
    QCOMPARE(tabs->count(), 9);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Network Parameters"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Cycle Time"));
    // The window is created by the cycle time command, so it has to open on the second tab
    // straight away.
    QCOMPARE(tabs->currentIndex(), 1);

    // Opening again brings the same window forward with the first tab in front.
    const int windows = int(a.app->MainFrame()->MdiArea()->subWindowList().size());
    // The same view pointer, together with an unchanged count of subwindows, shows that the window
    // was reused and not closed and replaced by another.
    QCOMPARE(a.Open(cmd::ShowNetworkParametersView), view);
    QCOMPARE(int(a.app->MainFrame()->MdiArea()->subWindowList().size()), windows);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(a.app->MainFrame()->MdiArea()->activeSubWindow(), frame);
    QVERIFY(a.Run(cmd::PageNetworkCycleTime));
    // The page command that did nothing while the window was closed now turns the tab.
    QCOMPARE(tabs->currentIndex(), 1);
    // The other Network menu commands reach the same window.
    for (int id : {cmd::ShowFuelConsumption, cmd::ShowGraphLayoutDefinition, cmd::ShowHillClimbControl}) {
      QCOMPARE(a.Open(id), view);
      QCOMPARE(int(a.app->MainFrame()->MdiArea()->subWindowList().size()), windows);
    }
    QCOMPARE(a.Open(cmd::ShowNetworkParametersView), view);
    QCOMPARE(tabs->currentIndex(), 0);
    // The document's name never joins the title.
    a.Doc()->SetTitle("Bypass.kvr");
    // The document was named once before the window opened and once after, which covers both the
    // title's creation and a later rename.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Network Parameters View"));
  }

  void cycleTimePageFollowsTheCurrentFlowGroupOnItsBitsOnly() {
    NetworkViewApp a;
    SignalledNetwork n(a);
    QVERIFY(a.Open(cmd::ShowNetworkCycleTime));
    QCOMPARE(a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime)->text(), QStringLiteral("60"));
    auto* name = qobject_cast<QLabel*>(a.Sheet()->GetFlowGroupPage().FindControl(CNetworkPropertyPageFlowGroup::IdFlowGroupName));
    auto* swatch = qobject_cast<QLabel*>(a.Sheet()->GetFlowGroupPage().FindControl(CNetworkPropertyPageFlowGroup::IdColour));
    // The cast gives null for a missing control or one of another type, so this check must come
    // before the labels are used.
    QVERIFY(name && swatch);
    QCOMPARE(name->text(), QStringLiteral("Flow Group 1"));

    // A hint of the current flow group's data alone (512) reloads nothing.
    a.Net().SetCurrentFlowGroup(a.Net().GetFlowGroups().FindFlowGroupById(n.second));
    // The network already has the second flow group as current, so a page that reloaded on this
    // hint would show 90. The stale 60 and the old name are what prove it ignored the bit.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintCurrentFlowGroupOnly);
    QCOMPARE(a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime)->text(), QStringLiteral("60"));
    QCOMPARE(name->text(), QStringLiteral("Flow Group 1"));
    // The change of current flow group (32) shows the new one's values, title and colour.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFlowGroups);
    QCOMPARE(a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime)->text(), QStringLiteral("90"));
    QCOMPARE(name->text(), QStringLiteral("Evening Peak"));
    // The swatch carries its colour in the palette's Window role; the value is the RGB(0, 160, 0)
    // given to the second group in SignalledNetwork.
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(0, 160, 0));

    // An edit goes to the flow group current at the commit; the other keeps its cycle.
    a.Enter(a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime), "100");
    QCOMPARE(a.CycleOf(n.second), 100);
    QCOMPARE(a.CycleOf(n.first), 60);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Network Cycle Time"));
  }

  void cycleTimeRefusalsInTheModelsOrder() {
    NetworkViewApp a;
    SignalledNetwork n(a);
    // Taken from the model instead of written as a number, so the cases below stay on the boundary
    // if the sample node changes.
    const int minimum = a.Net().GetMinimumCycleTime(n.first);
    // Above 31, so that one less than the minimum is still at least 31 and is refused for the
    // stage minimums, not for the range. Below 60, so that typing the minimum changes the stored
    // cycle and takes a step. The value is printed on failure.
    QVERIFY2(minimum > 31 && minimum < 60, std::to_string(minimum).c_str());
    QVERIFY(a.Open(cmd::ShowNetworkCycleTime));
    QLineEdit* cycle = a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime);
    // The rows run in order on one network, and each stored value carries on from the row before:
    // 60 through the three refusals, then the minimum, then 300.
    const struct {
      QString typed;
      const char* message;
      int stored;
    } cases[] = {
        {"29", kCycleRange, 60},
        {"301", kCycleRange, 60},
        {QString::number(minimum - 1), kStageMinimums, 60},
        {QString::number(minimum), nullptr, minimum},  // the largest sum of stage minimums is enough
        {"300", nullptr, 300},
    };
    int steps = a.Doc()->CountUndoSteps();
    for (const auto& c : cases) {
      // Cleared for each row, so an accepted value must leave the last message empty and cannot
      // pass or fail on an earlier refusal.
      a.Prompts().messages.clear();
      a.Enter(cycle, c.typed);
      QCOMPARE(a.LastMessage(), std::string(c.message ? c.message : ""));
      QCOMPARE(a.CycleOf(n.first), c.stored);
      if (c.message) {
        // A refusal leaves the typed text in the field, in red, while the network keeps its old
        // value; the next row then types over it.
        QVERIFY(IsRed(cycle));
        QCOMPARE(cycle->text(), c.typed);
      } else {
        // The expected count goes up only on accepted rows. A refusal that wrongly took a step
        // would therefore show here at the next accepted value.
        QCOMPARE(a.Doc()->CountUndoSteps(), ++steps);
        QVERIFY(IsBlack(cycle));
      }
    }
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);

    // A node double-cycled in this flow group asks for an even cycle.
    SignalledNetwork::Timing(a, 2, n.first)->SetDoubleCycled(true, true);
    // Confirms that the flag was taken; otherwise an accepted 61 below would look like a fault in
    // the parity rule.
    QVERIFY(SignalledNetwork::Timing(a, 2, n.first)->IsDoubleCycled());
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    // 61 is inside the range and above the minimum read earlier, so the parity rule is the one to
    // answer. The next even value, 62, is accepted.
    a.Enter(cycle, "61");
    QCOMPARE(a.LastMessage(), std::string(kEven));
    QCOMPARE(a.CycleOf(n.first), 300);
    a.Enter(cycle, "62");
    QCOMPARE(a.CycleOf(n.first), 62);
    // The other flow group keeps its own cycle through all the edits above.
    QCOMPARE(a.CycleOf(n.second), 90);
  }

  void stepsByTransytVersion() {
    NetworkViewApp a;
    QVERIFY(a.Open(cmd::ShowNetworkCycleTime));
    const int fg = a.CurrentFlowGroup();
    QLineEdit* cycle = a.CycleTime(CNetworkPropertyPageFlowGroup::IdCycleTime);
    QLineEdit* steps = a.CycleTime(CNetworkPropertyPageFlowGroup::IdNumberOfSteps);
    // A cycle of 61 separates the two limits. Under versions 0 and 1 the top is 60, so 61 steps
    // are refused although the cycle would allow them; under version 2 the top is 300, so the
    // cycle becomes the limit, with 61 accepted and 62 refused.
    a.Enter(cycle, "61");
    QCOMPARE(a.CycleOf(fg), 61);
    // Every refused row is compared with this one value, so the accepted row has to stay last in
    // the table.
    const int before = a.StepsOf(fg);
    const struct {
      int version;
      const char* typed;
      const char* message;
    } cases[] = {
        {0, "61", "Number of steps must be in the range 5 to 60, and not greater than the cycle time."},
        {1, "61", "Number of steps must be in the range 5 to 60, and not greater than the cycle time."},
        {1, "4", "Number of steps must be in the range 5 to 60, and not greater than the cycle time."},
        {2, "62", "Number of steps must be in the range 5 to 300, and not greater than the cycle time."},
        {2, "61", nullptr},
    };
    for (const auto& c : cases) {
      // The version changes while the window is open and no hint is sent, so the limits must be
      // looked up when the value is entered.
      Preferences().TranVersion = c.version;
      a.Prompts().messages.clear();
      a.Enter(steps, c.typed);
      QCOMPARE(a.LastMessage(), std::string(c.message ? c.message : ""));
      QCOMPARE(a.StepsOf(fg), c.message ? before : 61);
    }
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Network Number Of Steps"));
  }

  void generalValuesThroughTheModelsSetters() {
    NetworkViewApp a;
    QVERIFY(a.Open());
    CKelvorNetwork& net = a.Net();
    // The rows share one network and run in order. A refused row therefore expects the value the
    // last accepted row left, as 0.99 expects 576 after 5.755.
    const struct {
      int version;
      int id;
      const char* typed;
      // A pointer to the getter lets one loop check fields that are stored in different members.
      int (CKelvorNetwork::*get)() const;
      // The PCU length is stored as a whole number of hundredths: 2.30 m is 230, and 5.755 m
      // rounds to 576.
      int stored;
      // What the field shows after the commit: the stored value in its own format when accepted,
      // the text as typed when refused.
      const char* shown;
      const char* message;
    } cases[] = {
        // PCU length in metres, read on the typed digits.
        {1, CNetworkPropertyPageGeneral::IdPcuLength, "2.30", &CKelvorNetwork::GetPcuLength, 230, "2.30", nullptr},
        // More places than the field keeps are rounded, as in every such field.
        {1, CNetworkPropertyPageGeneral::IdPcuLength, "5.755", &CKelvorNetwork::GetPcuLength, 576, "5.76", nullptr},
        {1, CNetworkPropertyPageGeneral::IdPcuLength, "0.99", &CKelvorNetwork::GetPcuLength, 576, "0.99",
         "PCU length must be in the range 1m to 10m"},
        // The flow scale factor's range is the TRANSYT version's.
        {0, CNetworkPropertyPageGeneral::IdFlowScale, "0", &CKelvorNetwork::GetFlowScaleFactor, 0, "0", nullptr},
        {0, CNetworkPropertyPageGeneral::IdFlowScale, "5", &CKelvorNetwork::GetFlowScaleFactor, 0, "5",
         "Flow scaling factor must be zero or in the range 10 to 200"},
        {1, CNetworkPropertyPageGeneral::IdFlowScale, "5", &CKelvorNetwork::GetFlowScaleFactor, 0, "5",
         "Flow scaling factor must be zero or in the range 10 to 200"},
        {2, CNetworkPropertyPageGeneral::IdFlowScale, "5", &CKelvorNetwork::GetFlowScaleFactor, 5, "5", nullptr},
        {2, CNetworkPropertyPageGeneral::IdFlowScale, "0", &CKelvorNetwork::GetFlowScaleFactor, 0, "0", nullptr},
        {1, CNetworkPropertyPageGeneral::IdSimulatedTime, "1201", &CKelvorNetwork::GetTimePeriod, 60, "1201",
         "Time period must be in the range 1 to 1200 seconds"},
        {1, CNetworkPropertyPageGeneral::IdSimulatedTime, "90", &CKelvorNetwork::GetTimePeriod, 90, "90", nullptr},
        {1, CNetworkPropertyPageGeneral::IdLaneSatFlow, "1800", &CKelvorNetwork::GetStandardLaneSaturationFlow, 1800,
         "1800", nullptr},
    };
    for (const auto& c : cases) {
      Preferences().TranVersion = c.version;
      a.Prompts().messages.clear();
      QLineEdit* edit = a.General(c.id);
      // Counted afresh for each row, so the check below expects exactly one more step for an
      // accepted value and none for a refused one.
      const int steps = a.Doc()->CountUndoSteps();
      a.Enter(edit, c.typed);
      QCOMPARE(a.LastMessage(), std::string(c.message ? c.message : ""));
      QCOMPARE((net.*c.get)(), c.stored);
      QCOMPARE(edit->text(), QString(c.shown));
      QCOMPARE(a.Doc()->CountUndoSteps(), steps + (c.message ? 0 : 1));
      // A refused field is left by Esc, which puts the stored value back.
      if (c.message) {
        // Esc needs the focus in the field, and Tab then leaves it with the stored value in place.
        // Without this the refused text would still be there when the next row begins.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
      }
    }
    // The title compares exactly: the same text takes no step, a changed letter case one.
    QLineEdit* title = a.General(CNetworkPropertyPageGeneral::IdNetworkTitle);
    a.Enter(title, "Ring Road");
    QCOMPARE(net.GetInformation().m_title, std::string("Ring Road"));
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Edit Network Title"));
    const int steps = a.Doc()->CountUndoSteps();
    a.Enter(title, "Ring Road");
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
    a.Enter(title, "Ring road");
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
  }

  void boxesAndRadiosStepOnlyOnAChange() {
    NetworkViewApp a;
    QVERIFY(a.Open());
    CKelvorNetwork& net = a.Net();
    QAbstractButton* none = a.GeneralButton(CNetworkPropertyPageGeneral::IdNoOptimisation);
    QAbstractButton* offsets = a.GeneralButton(CNetworkPropertyPageGeneral::IdOffsetsOnly);
    QAbstractButton* both = a.GeneralButton(CNetworkPropertyPageGeneral::IdSplitsAndOffsets);
    QAbstractButton* equisat = a.GeneralButton(CNetworkPropertyPageGeneral::IdUseEquisat);
    QAbstractButton* doubleCycling = a.GeneralButton(CNetworkPropertyPageGeneral::IdEqualDoubleCycling);
    QVERIFY(none && offsets && both && equisat && doubleCycling);
    // A new network optimises both splits and offsets, so the first click below, on no
    // optimisation, is a real change.
    QVERIFY(both->isChecked());
    QVERIFY(!doubleCycling->isEnabled());
    // The box is disabled yet still shows its tick.
    QVERIFY(doubleCycling->isChecked());

    QTest::mouseClick(none, Qt::LeftButton);
    QCOMPARE(net.GetOptimisationType(), 0);
    // The totals can be absolute because the document starts with no undo steps: 1 here, 3 after
    // the other two radios, 5 after two clicks on the Equisat box.
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set No Optimisation"));
    QTest::mouseClick(none, Qt::LeftButton);  // already the type: no step
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QTest::mouseClick(offsets, Qt::LeftButton);
    QCOMPARE(net.GetOptimisationType(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set Offset Optimisation Only"));
    QTest::mouseClick(both, Qt::LeftButton);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Set Green Splits And Offset Optimisation"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 3);

    QCOMPARE(net.GetEquisat(), 1);
    QTest::mouseClick(equisat, Qt::LeftButton);
    QCOMPARE(net.GetEquisat(), 0);
    // The step's text names the direction of the change, so turning the box off and on gives two
    // different descriptions.
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Don't Use Equisat"));
    QTest::mouseClick(equisat, Qt::LeftButton);
    QCOMPARE(net.GetEquisat(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Use Equisat"));
    QCOMPARE(a.Doc()->CountUndoSteps(), 5);
    // Undo reloads the page from the restored network.
    QVERIFY(a.Doc()->Step(1));
    // Undoing the last step, "Use Equisat", returns to the state where it was off. The test sends
    // no hint of its own, so the undo has to refresh the box.
    QVERIFY(!equisat->isChecked());
  }

  void cruiseConversionBehindTheWarning() {
    NetworkViewApp a;
    CKelvorNetwork& net = a.Net();
    const int peak = a.CurrentFlowGroup();
    const int evening = net.GetFlowGroups().InsertFlowGroup(2, 1, true)->GetId();
    CMasterLink* entry = net.GetLinks()->CreateMajorLink(1);
    CMasterLink* exit = net.GetLinks()->CreateMajorLink(2);
    // Both links are 100 long, so the connector's conversion below comes out the same whichever
    // link's length is used.
    entry->SetLength(100, true);
    exit->SetLength(100, true);
    CKelvorLinkConnector* turn = net.GetLinkConnectors()->AddConnector(entry, exit);
    // Entered as times, the mode a new network starts in. Both groups get values, so a conversion
    // of the current flow group alone would be caught.
    entry->SetCruiseSpeedOrTime(peak, 10, true);
    entry->SetCruiseSpeedOrTime(evening, 7, true);
    turn->SetCruiseSpeedOrTime(peak, 7, true);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
    QVERIFY(a.Open());
    QPushButton* convert = qobject_cast<QPushButton*>(a.GeneralButton(CNetworkPropertyPageGeneral::IdConvert));
    auto* mode = qobject_cast<QLabel*>(a.Sheet()->GetGeneralPage().FindControl(CNetworkPropertyPageGeneral::IdCruiseMode));
    QVERIFY(convert && mode);
    // The button names the mode it would change to, while the label names the mode in use, so the
    // two must swap together.
    QCOMPARE(convert->text(), QStringLiteral("Convert to cruise speeds..."));
    QCOMPARE(mode->text(), QStringLiteral("Currently using cruise times."));
    // Looks the link up on each call, so a value read after a conversion comes from the network as
    // it then stands.
    const auto cruise = [&](int link, int fg) {
      return dynamic_cast<CKelvorLink*>(net.GetLinks()->FindLink(link))->GetFlowGroup(fg)->m_cruise;
    };
    const auto turnCruise = [&](int fg) {
      return net.GetLinkConnectors()->FindConnectorBetween(net.GetLinks()->FindLink(1), net.GetLinks()->FindLink(2))
          ->GetFlowGroup(fg)
          ->m_cruise;
    };

    // Enter in the warning cancels: nothing converted, no step.
    int shown = 0;
    // The key goes to the dialog itself and not to a button, so this tests what Enter does by
    // default.
    AnswerWarning([](CDlgConvertSpeedTimes& w) { QTest::keyClick(&w, Qt::Key_Return); }, &shown);
    QTest::mouseClick(convert, Qt::LeftButton);
    // Without this count, a warning that never appeared would look the same as one that was
    // cancelled.
    QCOMPARE(shown, 1);
    QCOMPARE(cruise(1, peak), 10);
    QCOMPARE(net.GetCruiseTimesOrSpeeds(), 0);
    // The direct changes made while setting up took no steps either, so the counts below start
    // from 0.
    QCOMPARE(a.Doc()->CountUndoSteps(), 0);

    // OK converts both flow groups, links and connectors, in one step.
    AnswerWarning([](CDlgConvertSpeedTimes& w) { QTest::mouseClick(w.GetOkButton(), Qt::LeftButton); });
    QTest::mouseClick(convert, Qt::LeftButton);
    // Length over time, times 3.6: 100 m in 10 s is 10 m/s, or 36 km/h.
    QCOMPARE(cruise(1, peak), 36);
    // 100 m in 7 s is 14.29 m/s, or 51.4 km/h, kept as the whole number 51.
    QCOMPARE(cruise(1, evening), 51);
    QCOMPARE(turnCruise(peak), 51);
    QCOMPARE(cruise(2, peak), 0);  // never written: stays 0
    // The mode is 0 for cruise times and 1 for cruise speeds.
    QCOMPARE(net.GetCruiseTimesOrSpeeds(), 1);
    QCOMPARE(a.Doc()->CountUndoSteps(), 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Convert To Cruise Speeds"));
    QCOMPARE(convert->text(), QStringLiteral("Convert to cruise times..."));
    QCOMPARE(mode->text(), QStringLiteral("Currently using cruise speeds."));

    // And back.
    QTest::mouseClick(convert, Qt::LeftButton);
    QCOMPARE(cruise(1, peak), 10);
    // Speeds were rounded to whole numbers, yet this one returns to its start: 360 / 51 is 7.06,
    // which rounds to 7. The 36 goes back to 10 exactly.
    QCOMPARE(cruise(1, evening), 7);
    QCOMPARE(turnCruise(peak), 7);
    QCOMPARE(net.GetCruiseTimesOrSpeeds(), 0);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string("Convert To Cruise Times"));
    // Converting back is a new step of its own and does not undo the first one.
    QCOMPARE(a.Doc()->CountUndoSteps(), 2);
  }

  void pictureOfTheFirstTab() {
    NetworkViewApp a;
    // Written straight into the network's information, past the page and its undo step; the hint
    // that follows announces it.
    a.Net().GetInformation().m_title = "Ring Road AM Peak";
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    CNetworkPropertiesView* view = a.Open();
    QVERIFY(view);
    QMdiSubWindow* frame = GetMDIChildOfView(view);
    QVERIFY(frame);
    // Starting from the top left corner leaves the most room for the taller frame below.
    frame->move(0, 0);
    QCOMPARE(a.Sheet()->GetTabBar()->currentIndex(), 0);
    // Every control of the page fits the window's first size: no scrolling needed.
    QApplication::processEvents();
    SaveArtefact(frame, "network_parameters_view.png");
    // Only the width is asserted at this size; the height is dealt with by the resize below.
    QVERIFY2(!view->horizontalScrollBar()->isVisible(), "the first page is wider than the window");
    // The whole page, in a window tall enough to need no scrolling.
    frame->resize(480, frame->height() + view->verticalScrollBar()->maximum() + 4);
    // The resize must reach the view and its scroll bars before their visibility is read.
    QApplication::processEvents();
    QVERIFY(!view->verticalScrollBar()->isVisible());
    SaveArtefact(frame, "network_parameters_view_whole.png");
    // The same frame is used again, so the cycle time page is pictured at the enlarged height.
    a.Run(cmd::ShowNetworkCycleTime);
    SaveArtefact(frame, "network_cycle_time_page.png");
  }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc file has to be
// included after the class, because the class is declared in a source file and not in a header.
QTEST_MAIN(TestNetworkView)
#include "qtest_network_view.moc"
