// The link pages of the current flow group and of the stop line's controls, driven as the user
// drives them: flows with the model's refusals and the consistency figures, the entry values
// and the bus flag, the multipliers, the cruise labels, the flares per flow group, the give-way
// combos, and the minimum green that the node's stage timings must hold in every flow group.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "../transyt/runnable_network.h"
#include "link_pane_test_support.h"
#include "model/link_controls.h"

namespace {

// Tests two sides of the link pane: what its pages show and what reaches the network when a user
// types, clicks or tabs. FlowFixture builds the network and fills the three flow group ids, so a
// test reads those ids only after its FlowBed exists. Edits go through the page controls; results
// are then read from the model, the undo list, the message prompts and the page text. Changes made
// straight on the model are followed by a view hint, because the pages reload on hints.
int g_first = 0;   // the current flow group at the start
int g_second = 0;  // the flow group of the second place, where the node's cycle is 40 s
int g_blank = 0;   // a flow group in which no link has data

// Node 1 (signalled, cycle 60 in the first flow group and 40 in the second): links 11 and 12
// in one stage each, 12 flared with minor link 13. Node 2 (no signals): give-way link 21 and
// link 22 with minor link 23. Link 30 on no node, fed by link 21 with 300 pcu/h.
void FlowFixture(CKelvorNetwork& net) {
  // The ids are kept in globals because the tests look flow groups up by id, and the ids are known
  // only once the network exists.
  const int first = g_first = net.GetCurrentFlowGroupId();
  net.SetCycleTime(first, 60, false);
  runnable_network::BuildSignalledNode(net, first, 1, {11, 12}, 0);
  CMasterLink* twelve = net.GetLinks()->FindLink(12)->AsMasterLink();
  // The control type with its flared flag comes before the flare values that are set through the
  // flare control.
  twelve->SetControlType(ControlSignal, true);
  twelve->GetFlareControl()->SetFlareLength(first, 0, 12, false);
  // The length above is stored per flow group, but the saturation flow takes no flow group: one
  // value serves them all. Index 0 is the flare that the page calls 1.
  twelve->GetFlareControl()->SetFlareSatFlow(0, 1700, false);
  Minor(net, 13, twelve);
  g_second = net.GetFlowGroups().InsertFlowGroup(2, 1, true)->GetId();
  net.SetCycleTime(g_second, 40, false);
  g_blank = net.GetFlowGroups().InsertFlowGroup(3, -1, false)->GetId();

  CKelvorNode* two = net.CreateNode(2, NodeTypeNotSignalled);
  CMasterLink* giveWay = Major(net, 21, two, ControlGiveWay);
  giveWay->SetTotalFlow(first, 400, false);
  giveWay->SetCruiseSpeedOrTime(first, 20, false);
  Minor(net, 23, Major(net, 22, two, ControlBottleneck));
  // No node is given, so the link belongs to none. Its flows are chosen not to balance: 300
  // arriving plus 150 uniform is 450, against a total of 500.
  CMasterLink* thirty = Major(net, 30, nullptr, ControlBottleneck);
  thirty->SetTotalFlow(first, 500, false);
  thirty->SetUniformFlow(first, 150, false);
  CKelvorLinkConnector* c = net.GetLinkConnectors()->AddConnector(giveWay, thirty);
  c->SetFlow(first, 300, false);
  // This 25 belongs to the connector, while the 20 set on link 21 is that link's own entry value.
  // Different numbers show which of the two a page is reading.
  c->SetCruiseSpeedOrTime(first, 25, false);
}

// Adds short names for the pages and read access to the model. The fixture is handed to the base
// class, which builds the network from it and selects the given link.
struct FlowBed : LinkBed {
  explicit FlowBed(int selected) : LinkBed(selected, FlowFixture) {}
  CLinkPropertyPageFlows& Flows() const { return Sheet()->GetFlowsPage(); }
  CLinkPropertyPageFlares& Flares() const { return Sheet()->GetFlaresPage(); }
  CLinkPropertyPagePriority& GiveWay() const { return Sheet()->GetPriorityPage(); }
  CLinkPropertyPageSignal& Timings() const { return Sheet()->GetSignalPage(); }
  // Reads a label or an edit field by id. Anything that is not a label is taken to be a line edit,
  // so the id of a check box or a list would end in a null pointer.
  QString Text(CDmvPropertyPage& page, int id) const {
    QWidget* control = Control(page, id);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    return qobject_cast<QLineEdit*>(control)->text();
  }
  bool Enabled(CDmvPropertyPage& page, int id) const { return Control(page, id)->isEnabled(); }
  // Setting the group on the network is only half of the change: the hint afterwards makes the
  // open pages load the new group's values.
  void SetCurrentFlowGroup(int id) {
    CKelvorNetwork& net = doc->GetNetwork();
    net.SetCurrentFlowGroup(net.GetFlowGroups().FindFlowGroupById(id));
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
  }
  // Gives null while the link has no record of its own for the flow group. The page cannot show
  // this, since it displays default values in that case.
  const CLinkFlowGroup* Record(int link, int fg) const { return Link(link)->GetFlowGroups().Find(fg); }
  // Copies the stage lengths of node 1 so that they can be compared before and after an edit.
  // Stage runs are numbered from 1, hence the inclusive upper bound. The node must have a sequence
  // in the flow group asked for.
  std::vector<int> Runs(int fg) const {
    std::vector<int> lengths;
    const CStageSequence& s =
        *doc->GetNetwork().GetNodes()->FindNode(1)->GetSignalNodeControl()->GetSequence(fg);
    for (int i = 1; i <= s.GetCount(); ++i) lengths.push_back(s.GetStageRun(i)->GetLength());
    return lengths;
  }
};

// The columns are link number, flow and cruise value. The row must exist, as a missing item would
// be a null pointer.
QStringList Row(QTreeWidget* list, int row) {
  QStringList texts;
  for (int column = 0; column < 3; ++column) texts << list->topLevelItem(row)->text(column);
  return texts;
}

}  // namespace

// Each slot builds its own FlowBed, so no edit carries over to another test. After a refused value
// the slots press Escape, which puts the stored value back and lets the next edit start from a
// clean field.
class TestLinkFlowPages : public QObject {
  Q_OBJECT
private slots:
  void flowsAndTheirConsistencyFigures() {
    FlowBed b(30);
    QVERIFY(b.shown);
    using P = CLinkPropertyPageFlows;
    // The apparent loss is inflow plus uniform flow minus total flow: 300 + 150 - 500 = -50. With
    // no outflows, the whole 500 counts as leaving.
    const struct {
      int id;
      const char* shown;
    } figures[] = {{P::IdTotalEntryFlow, "300"}, {P::IdCheckUniformFlow, "150"}, {P::IdCheckTotalFlow, "500"},
                   {P::IdApparentLoss, "-50"},   {P::IdFlowEntering, "0"},      {P::IdFlowLeaving, "500"}};
    for (const auto& f : figures) QCOMPARE(b.Text(b.Flows(), f.id), QString(f.shown));
    auto* inflows = b.Control<QTreeWidget>(b.Flows(), P::IdInflows);
    QCOMPARE(inflows->topLevelItemCount(), 1);
    QCOMPARE(Row(inflows, 0), (QStringList{"21", "300", "25"}));
    QCOMPARE(inflows->headerItem()->text(2), QStringLiteral("Cruise Time"));
    // The list is for reading only, so it stays out of the keyboard's path through the page.
    QCOMPARE(inflows->focusPolicy(), Qt::NoFocus);
    QCOMPARE(b.Control<QTreeWidget>(b.Flows(), P::IdOutflows)->topLevelItemCount(), 0);
    // A link traffic reaches through a connector: no entry values.
    for (int id : {int(P::IdBusLink), int(P::IdCruise), int(P::IdBusSpeed), int(P::IdBusStopTime), int(P::IdCruiseLabel)})
      QVERIFY2(!b.Enabled(b.Flows(), id), qPrintable(QString::number(id)));
    for (int id : {int(P::IdCruise), int(P::IdBusSpeed), int(P::IdBusStopTime)}) QCOMPARE(b.Text(b.Flows(), id), QString());
    // The connector commands are not there yet.
    QVERIFY(!b.Enabled(b.Flows(), P::IdAddInflow));
    QVERIFY(!b.Enabled(b.Flows(), P::IdAddOutflow));

    // Total and uniform flow refuse each other's value.
    b.Enter(b.Edit(b.Flows(), P::IdTotalFlow), "150");
    // The limit is strict: 150 equals the uniform flow and is already refused.
    QCOMPARE(b.LastMessage(), std::string("Total Flow must be greater than the Uniform Flow"));
    QTest::keyClick(b.Edit(b.Flows(), P::IdTotalFlow), Qt::Key_Escape);
    b.Enter(b.Edit(b.Flows(), P::IdUniformFlow), "500");
    // The same limit from the other side: 500 equals the total flow.
    QCOMPARE(b.LastMessage(), std::string("Uniform Flow must be less than the Total Flow"));
    QTest::keyClick(b.Edit(b.Flows(), P::IdUniformFlow), Qt::Key_Escape);
    // Both refusals must leave the undo list empty.
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    b.Enter(b.Edit(b.Flows(), P::IdTotalFlow), "420");
    // The figures follow the accepted edit at once: 300 + 150 - 420 = 30.
    QCOMPARE(b.Text(b.Flows(), P::IdApparentLoss), QStringLiteral("30"));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Total Flow"));
    // The hint carries the flow group bit because a total flow belongs to the current flow group
    // alone.
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData | HintCurrentFlowGroupOnly));

    // Seen from the link upstream: the outflow and the flow leaving the network.
    b.doc->SelectLink(b.Link(21));
    // This is the same connector seen from its other end, so the row now names link 30 with the
    // same 300 and 25.
    QCOMPARE(Row(b.Control<QTreeWidget>(b.Flows(), P::IdOutflows), 0), (QStringList{"30", "300", "25"}));
    // The figure matches the flow passed on through the connector: 300 here, and 0 for link 30,
    // which has no outflow.
    QCOMPARE(b.Text(b.Flows(), P::IdFlowEntering), QStringLiteral("300"));
    // What the outflows do not carry leaves the network: 400 - 300 = 100.
    QCOMPARE(b.Text(b.Flows(), P::IdFlowLeaving), QStringLiteral("100"));
  }

  // Looking at a flow group must not create a record; only an edit does.
  void theFirstEditInAFlowGroupMakesItsRecord() {
    FlowBed b(21);
    QVERIFY(b.shown);
    b.SetCurrentFlowGroup(g_blank);
    QVERIFY(b.Record(21, g_blank) == nullptr);
    // The shared default record's values.
    QCOMPARE(b.Text(b.Flows(), CLinkPropertyPageFlows::IdTotalFlow), QStringLiteral("0"));
    b.Enter(b.Edit(b.Flows(), CLinkPropertyPageFlows::IdTotalFlow), "350");
    QVERIFY(b.Record(21, g_blank) != nullptr);
    QCOMPARE(b.Record(21, g_blank)->m_totalFlow, 350);
    // The new value must land in the new record alone, leaving the first flow group's 400 as it
    // was.
    QCOMPARE(b.Link(21)->GetFlowGroup(g_first)->m_totalFlow, 400);
    // Making the record and setting its value count as one step, so a single undo covers both.
    QCOMPARE(b.doc->CountUndoSteps(), 1);
  }

  // Link 21 has no inflow, so its entry values can be edited, and the bus flag decides which of
  // them apply.
  void busLinkAndMultipliers() {
    FlowBed b(21);
    QVERIFY(b.shown);
    using P = CLinkPropertyPageFlows;
    QVERIFY(b.Enabled(b.Flows(), P::IdCruise));
    QVERIFY(!b.Enabled(b.Flows(), P::IdBusSpeed));
    QCOMPARE(b.Text(b.Flows(), P::IdCruise), QStringLiteral("20"));
    b.Click(b.Flows(), P::IdBusLink);
    QVERIFY(b.Link(21)->GetFlowGroup(g_first)->m_bus);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Bus Link"));
    // The flag swaps the two sets: the cruise value gives way to bus speed and stop time, labels
    // included.
    QVERIFY(!b.Enabled(b.Flows(), P::IdCruise));
    QVERIFY(!b.Enabled(b.Flows(), P::IdCruiseLabel));
    for (int id : {int(P::IdBusSpeed), int(P::IdBusStopTime), int(P::IdBusSpeedLabel), int(P::IdBusStopTimeLabel)})
      QVERIFY(b.Enabled(b.Flows(), id));
    b.Enter(b.Edit(b.Flows(), P::IdBusSpeed), "14");
    // 14 is one below the lower limit.
    QCOMPARE(b.LastMessage(), std::string("Average free-running speed of buses must be in the range 15 to 50 km/h"));
    QTest::keyClick(b.Edit(b.Flows(), P::IdBusSpeed), Qt::Key_Escape);
    b.Enter(b.Edit(b.Flows(), P::IdBusSpeed), "32");
    QCOMPARE(b.Link(21)->GetFlowGroup(g_first)->m_busSpeed, 32);
    SaveArtefact(b.paneFrame, "link_flow_page.png");

    // 100 shows as an empty field; 0 or nothing typed is 100.
    QLineEdit* flow = b.Edit(b.Flows(), P::IdFlowMultiplier);
    QCOMPARE(flow->text(), QString());
    // The bus flag and the bus speed have already made steps, so the multiplier edits are counted
    // from here.
    const int steps = b.doc->CountUndoSteps();
    b.Enter(flow, "");
    // An empty field means 100, which is already stored, so nothing is applied.
    QCOMPARE(b.doc->CountUndoSteps(), steps);
    b.Enter(flow, "150");
    QCOMPARE(b.Link(21)->GetFlowGroup(g_first)->m_flowMultiplier, 150);
    QCOMPARE(flow->text(), QStringLiteral("150"));
    b.Enter(flow, "0");
    // 0 is not kept as a multiplier: it is turned into 100, and the field goes empty again.
    QCOMPARE(b.Link(21)->GetFlowGroup(g_first)->m_flowMultiplier, 100);
    QCOMPARE(flow->text(), QString());
    // The two steps are 100 to 150 and 150 back to 100.
    QCOMPARE(b.doc->CountUndoSteps(), steps + 2);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Flow Multiplier"));
    b.Enter(b.Edit(b.Flows(), P::IdCruiseMultiplier), "49");
    QCOMPARE(b.LastMessage(), std::string("Cruise speed/time multiplier must be in the range 50 to 200"));
  }

  void cruiseLabelsFollowTheNetworkSetting() {
    FlowBed b(30);
    QVERIFY(b.shown);
    using P = CLinkPropertyPageFlows;
    QCOMPARE(b.Text(b.Flows(), P::IdCruiseLabel), QStringLiteral("Cruise time"));
    // The value 1 selects speeds; the network starts with times. The change is made on the model
    // and not through a page, so the test sends the hint itself.
    b.doc->GetNetwork().SetCruiseTimesOrSpeeds(1, false);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Text(b.Flows(), P::IdCruiseLabel), QStringLiteral("Cruise speed"));
    QCOMPARE(b.Text(b.Flows(), P::IdCruiseMultiplierLabel), QStringLiteral("Cruise speed multiplier (%)"));
    QCOMPARE(b.Control<QTreeWidget>(b.Flows(), P::IdInflows)->headerItem()->text(2), QStringLiteral("Cruise Speed"));
    QCOMPARE(b.Control<QTreeWidget>(b.Flows(), P::IdOutflows)->headerItem()->text(2), QStringLiteral("Cruise Speed"));
  }

  // The lengths differ per flow group while the saturation flows belong to the link. The minor
  // link 13 shows the values of its major link 12.
  void flaresPerFlowGroupAndOnce() {
    FlowBed b(12);
    QVERIFY(b.shown);
    using P = CLinkPropertyPageFlares;
    const CFlaredLinkControl& flare = *b.Link(12)->AsMasterLink()->GetFlareControl();
    QCOMPARE(b.Text(b.Flares(), P::IdLength1), QStringLiteral("12"));
    QCOMPARE(b.Text(b.Flares(), P::IdSatFlow1), QStringLiteral("1700"));
    const char* length = "Effective length of flare must be in the range 1 to 30, or zero to indicate no flare";
    const char* satFlow = "Flare saturation flow must be in the range 150 to 20000, or zero to indicate no flare";
    // A null message means the value is accepted. The cases run in order on the same link, so
    // later ones build on what earlier ones stored.
    const struct {
      int id;
      const char* typed;
      const char* message;
    } cases[] = {{P::IdLength2, "0", nullptr},   {P::IdLength2, "30", nullptr},  {P::IdLength2, "31", length},
                 {P::IdLength3, "-1", length},   {P::IdSatFlow2, "150", nullptr}, {P::IdSatFlow2, "0", nullptr},
                 {P::IdSatFlow3, "149", satFlow}};
    for (const auto& c : cases) {
      // LastMessage still returns an earlier refusal after an accepted edit, so acceptance is
      // proved by the message count staying the same.
      const std::size_t messages = b.prompts->messages.size();
      b.Enter(b.Edit(b.Flares(), c.id), c.typed);
      if (c.message) {
        QCOMPARE(b.LastMessage(), std::string(c.message));
        QTest::keyClick(b.Edit(b.Flares(), c.id), Qt::Key_Escape);
      } else {
        QCOMPARE(b.prompts->messages.size(), messages);
      }
    }
    // Index 1 is flare 2. It holds 30 because 31 was refused after it, and its saturation flow is
    // 0 because that was typed after 150.
    QCOMPARE(flare.GetFlowGroup(g_first)->GetFlareLength(1), 30);
    QCOMPARE(flare.GetFlareSatFlow(1), 0);
    // The refused 149 for flare 3 came later but made no step, so the last accepted edit still
    // names the undo.
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Flare 2 Sat Flow"));
    // Another flow group: its own lengths, the same saturation flows.
    b.SetCurrentFlowGroup(g_blank);
    // The length falls to 0 in a group without data, while the 1700 below stays.
    QCOMPARE(b.Text(b.Flares(), P::IdLength1), QStringLiteral("0"));
    QCOMPARE(b.Text(b.Flares(), P::IdSatFlow1), QStringLiteral("1700"));
    QCOMPARE(b.Text(b.Flares(), P::IdFlowGroupName),
             QString::fromStdString(b.doc->GetNetwork().GetFlowGroups().FindFlowGroupById(g_blank)->GetTitle()));
    // The minor link shows the major link's flares, none of them editable.
    b.doc->SelectLink(b.Link(13));
    QCOMPARE(b.Text(b.Flares(), P::IdSatFlow1), QStringLiteral("1700"));
    for (int id : {P::IdLength1, P::IdLength2, P::IdLength3, P::IdSatFlow1, P::IdSatFlow2, P::IdSatFlow3})
      QVERIFY(!b.Enabled(b.Flares(), id));
  }

  void giveWayCombos() {
    FlowBed b(21);
    QVERIFY(b.shown);
    using P = CLinkPropertyPagePriority;
    auto* first = b.Control<CDmvPropertyComboCtrl>(b.GiveWay(), P::IdFirstOpposing);
    auto* second = b.Control<CDmvPropertyComboCtrl>(b.GiveWay(), P::IdSecondOpposing);
    // Every major link but this one, in both lists; none chosen yet.
    QCOMPARE(ComboEntries(first), (QStringList{"11", "12", "22", "30"}));
    QCOMPARE(ComboEntries(second), ComboEntries(first));
    QCOMPARE(first->currentText(), QString());
    // A choice from the list and Tab: one step.
    first->setFocus();
    // The combo starts with no entry chosen, so the first Down reaches 11 and the second 12.
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Down);
    // Leaving the field applies the choice. Passing over 11 on the way must not make a step of its
    // own.
    QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    const CPriorityLinkControl& giveWay = *b.Link(21)->AsMasterLink()->GetPriorityLinkControl();
    QCOMPARE(giveWay.GetFirstOpposingLink(), 12);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Give-way Link First Opposing Link"));
    // An untouched combo applies nothing.
    second->setFocus();
    QTest::keyClick(second->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    // A minor link or the link itself: the setter's message, the text red.
    const struct {
      const char* typed;
      const char* message;
    } refusals[] = {{"23", "First opposing link number is not an existing major link number"},
                    {"21", "First opposing link cannot be the same as the current link"}};
    for (const auto& r : refusals) {
      b.Enter(first->lineEdit(), r.typed);
      QCOMPARE(b.LastMessage(), std::string(r.message));
      QVERIFY(IsRed(first->lineEdit()));
      // A refusal leaves the earlier choice in the model, although the field still shows the typed
      // number.
      QCOMPARE(giveWay.GetFirstOpposingLink(), 12);
      QTest::keyClick(first->lineEdit(), Qt::Key_Escape);
    }
    QCOMPARE(first->currentText(), QStringLiteral("12"));
    // 0 is none, shown empty.
    b.Enter(first->lineEdit(), "0");
    QCOMPARE(giveWay.GetFirstOpposingLink(), 0);
    QCOMPARE(first->currentText(), QString());
    // No link is stored as 0 but has no entry in the list, so the index is -1.
    QCOMPARE(first->currentIndex(), -1);
    // The steps are the choice of 12 and its removal; the two refusals added none.
    QCOMPARE(b.doc->CountUndoSteps(), 2);
    // Typed text naming an entry is that link.
    b.Enter(second->lineEdit(), "30");
    QCOMPARE(giveWay.GetSecondOpposingLink(), 30);
    // Typing the number also moves the list to its entry: 30 is the fourth of 11, 12, 22 and 30,
    // at index 3.
    QCOMPARE(second->currentIndex(), 3);
    b.Enter(b.Edit(b.GiveWay(), P::IdPercentFirst), "101");
    QCOMPARE(b.LastMessage(), std::string("Percentage of traffic giving way to first link must be in the range 0 to 100"));
  }

  void picturesOfTheControlPages() {
    FlowBed b(12);
    QVERIFY(b.shown);
    // Signals together with give-way on a flared link bring all three pages into the sheet at
    // once.
    b.Link(12)->AsMasterLink()->SetControlType(ControlSignalAndGiveWay, true);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    const struct {
      CDmvPropertyPage* page;
      const char* file;
    } pages[] = {{&b.Flares(), "link_pane_flares.png"},
                 {&b.GiveWay(), "link_pane_give_way.png"},
                 {&b.Timings(), "link_pane_timings.png"}};
    for (const auto& p : pages) {
      // A page that is not in the sheet has a negative index, which must not reach SetActivePage.
      QVERIFY(b.Sheet()->GetPageIndex(p.page) >= 0);
      b.Sheet()->SetActivePage(b.Sheet()->GetPageIndex(p.page));
      // Lets the page switch and its painting finish before the picture is taken.
      QApplication::processEvents();
      SaveArtefact(b.paneFrame, p.file);
    }
  }

  // One minimum green applies to the link in every flow group, so a new value has to fit each
  // group's cycle before any timings change.
  void minimumGreenMustFitEveryFlowGroup() {
    FlowBed b(11);
    QVERIFY(b.shown);
    using P = CLinkPropertyPageSignal;
    const CSignalLinkControl& signal = *b.Link(11)->AsMasterLink()->GetSignalControl();
    const int minimum = signal.GetMinimumGreen();
    // Both groups are recorded, since a refusal caused by the second must not leave the first
    // already altered.
    const std::vector<int> first = b.Runs(g_first), second = b.Runs(g_second);
    QCOMPARE(b.Text(b.Timings(), P::IdMinimumGreen), QString::number(minimum));
    // Long enough for the 60 s cycle, not for the 40 s one: nothing anywhere changes.
    b.Enter(b.Edit(b.Timings(), P::IdMinimumGreen), "35");
    // 35 s leaves 25 s of the 60 s cycle for everything else, but only 5 s of the 40 s one.
    QCOMPARE(b.LastMessage(),
             std::string("The value cannot be set because the cycle time is not long enough in one or more Flow Groups"));
    QCOMPARE(signal.GetMinimumGreen(), minimum);
    QCOMPARE(b.Runs(g_first), first);
    QCOMPARE(b.Runs(g_second), second);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    QTest::keyClick(b.Edit(b.Timings(), P::IdMinimumGreen), Qt::Key_Escape);
    b.Enter(b.Edit(b.Timings(), P::IdMinimumGreen), "301");
    // 301 would not fit either cycle, yet the range message appears: the range is checked before
    // the cycle times.
    QCOMPARE(b.LastMessage(), std::string("Link minimum green time must be in the range 0 to 300"));
    QTest::keyClick(b.Edit(b.Timings(), P::IdMinimumGreen), Qt::Key_Escape);
    // Minimum green 0: the consecutive stages box has nothing to ignore.
    b.Enter(b.Edit(b.Timings(), P::IdMinimumGreen), "0");
    QCOMPARE(signal.GetMinimumGreen(), 0);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Minimum Green"));
    QVERIFY(!b.Enabled(b.Timings(), P::IdIgnoreConsecutive));
    b.Enter(b.Edit(b.Timings(), P::IdMinimumGreen), "10");
    QVERIFY(b.Enabled(b.Timings(), P::IdIgnoreConsecutive));
    // The starting state is read and not assumed, so the test holds for either default.
    const bool ignored = signal.GetIgnoreMinGreenInConsecutiveStages();
    b.Click(b.Timings(), P::IdIgnoreConsecutive);
    QCOMPARE(signal.GetIgnoreMinGreenInConsecutiveStages(), !ignored);
    // The undo text names the state the click led to, not the one before it.
    QCOMPARE(b.doc->GetUndoDescription(), std::string(ignored ? "Don't Ignore Link Minimum Green For Consecutive Stages"
                                                              : "Ignore Link Minimum Green For Consecutive Stages"));
    // The three steps are minimum green 0, minimum green 10 and the check box; the refused 35 and
    // 301 made none.
    QCOMPARE(b.doc->CountUndoSteps(), 3);
    // A minor link of a signalled major link: the major link's values, nothing editable.
    b.doc->SelectLink(b.Link(13));
    QVERIFY(!b.Enabled(b.Timings(), P::IdMinimumGreen));
    QVERIFY(!b.Enabled(b.Timings(), P::IdIgnoreConsecutive));
  }
};

// Supplies main, which creates the application object and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestLinkFlowPages)
#include "qtest_link_flow_pages.moc"
