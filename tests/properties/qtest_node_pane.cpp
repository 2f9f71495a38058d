// The node pane on a real document: what it shows for a selected node or link, the page set by
// node type, Prev and Next, the refresh bits, and the General and Node Timing pages' edits with
// the model's refusals, undo steps and change notices.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "model/master_link.h"
#include "node_test_network.h"
#include "model/nodes.h"
#include "properties/node_dialogs.h"
#include "properties/node_properties_view.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

namespace {

// A document holding the test network with the node pane shown on it. Tests drive the pane through
// its controls, looked up by id, and compare the result with the model, the undo step count, the
// prompts and the last change notice.
struct NodeBed : PropertyTestBed {
  CNodePropertiesView* pane = new CNodePropertiesView;
  bool shown = false;

  // The node is selected before the pane is shown, so the pane opens on it; 0 opens it with no
  // node selected. The modified flag is cleared last because building the network comes first. The
  // outcome of Show is kept in a field, since a failed QVERIFY here would leave only the
  // constructor and the test would run on.
  explicit NodeBed(int selectedNode = 3) {
    node_test_network::Build(doc->GetNetwork());
    if (selectedNode > 0) doc->GetDocData().SelectNodeObject(Node(selectedNode));
    doc->SetModifiedFlag(false);
    shown = Show(pane, QSize(420, 330));
  }
  // Tests install modal runners that capture their own locals by reference. Clearing the runner
  // here, which also happens when a failed check leaves a test early, keeps a later dialog from
  // calling into a dead stack frame.
  ~NodeBed() { SetModalRunner({}); }

  CKelvorNode* Node(int number) const { return doc->GetNetwork().GetNodes()->FindNode(number); }
  CNodePropertySheet* Sheet() const { return pane->GetNodeSheet(); }
  // Reads the tab bar afresh in display order, so comparing the result checks the order of the
  // pages as well as which ones are there.
  QStringList Tabs() const {
    QStringList tabs;
    for (int i = 0; i < Sheet()->GetTabBar()->count(); ++i) tabs << Sheet()->GetTabBar()->tabText(i);
    return tabs;
  }
  // Finds a control of the General page by id. The result is null when the id is not found or the
  // control is not a W, so asking for the wrong widget class looks the same as a missing control.
  template <class W = QWidget>
  W* General(int id) const {
    return qobject_cast<W*>(Sheet()->GetGeneralPage().FindControl(id));
  }
  template <class W = QWidget>
  W* Timing(int id) const {
    return qobject_cast<W*>(Sheet()->GetTimingsPage().FindControl(id));
  }
  void ShowTimingPage() {
    pane->ShowTimingsPage();
    QApplication::processEvents();
  }
  // Types into a field and leaves it with Tab; a refusal's message comes after the focus change.
  void Enter(QLineEdit* edit, const QString& text) const {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // Takes the flow group's position, not its id: 1 is the AM peak and 2 the PM peak in this
  // network. The position is turned into the id that the node's signal data is keyed by. The node
  // must be signalled, because the control pointer is followed unchecked.
  CStageSequence& Sequence(int node, int flowGroupPosition) const {
    const int id = doc->GetNetwork().GetFlowGroups().GetFlowGroup(flowGroupPosition)->GetId();
    return *Node(node)->GetSignalNodeControl()->GetSequence(id);
  }
  // The button must be enabled, so each use also asserts that. A failed QVERIFY returns from this
  // helper only: the failure is recorded, but the calling test carries on.
  void Click(QPushButton* button) const {
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
};

const QStringList kAllTabs = {"General", "Node Timing", "Link Delays", "Bonus Greens"};

}  // namespace

// Each slot is run by Qt Test as a separate test and builds its own NodeBed, so edits, undo steps
// and selections do not carry over from one to the next.
class TestNodePane : public QObject {
  Q_OBJECT
private slots:
  void aSelectedLinkShowsItsNodeAndCannotStep() {
    // The pane opens with nothing selected, and the link is selected afterwards, so the fields
    // below are filled by the selection notice and not by the opening.
    NodeBed b(0);
    QVERIFY(b.shown);
    QCOMPARE(b.pane->GetViewType(), 5);
    b.doc->SelectLink(b.doc->GetNetwork().GetLinks()->FindLink(32));
    QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeNumber)->text(), QStringLiteral("3"));
    QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeType)->text(), QStringLiteral("Signalled Node"));
    QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdDiameter)->text(), QStringLiteral("15.0"));
    QCOMPARE(b.Tabs(), kAllTabs);
    // No node is selected as such: Prev and Next do nothing.
    const int notices = b.counter->notices;
    // Both buttons stay enabled with only a link selected, as Click demands it. The notice count
    // was taken after the link was selected, so any notice from these two clicks would show.
    b.Click(b.General<QPushButton>(CNodePropertyPage::IdNext));
    b.Click(b.General<QPushButton>(CNodePropertyPage::IdPrev));
    QCOMPARE(b.counter->notices, notices);
    QCOMPARE(b.doc->GetDocData().GetSelectedLinkNumber(), 32);
    QCOMPARE(b.doc->GetDocData().GetSelectedNodeNumber(), -1);
  }

  void prevAndNextStepByNumberAndWrap() {
    // Each row starts from the node the row before it reached: 12, 20, 3, 20, 12, 7. Reordering
    // the rows changes the expected numbers.
    NodeBed b(12);
    QVERIFY(b.shown);
    const struct {
      int button;
      int selected;
    } steps[] = {{CNodePropertyPage::IdNext, 20},
                 {CNodePropertyPage::IdNext, 3},  // highest to lowest
                 {CNodePropertyPage::IdPrev, 20},  // lowest to highest
                 {CNodePropertyPage::IdPrev, 12},
                 {CNodePropertyPage::IdPrev, 7}};
    for (const auto& s : steps) {
      // Counted anew for each click, so a step must send exactly one notice; a second, redundant
      // one would fail the test.
      const int notices = b.counter->notices;
      b.Click(b.General<QPushButton>(s.button));
      QCOMPARE(b.doc->GetDocData().GetSelectedNodeNumber(), s.selected);
      QCOMPARE(b.counter->notices, notices + 1);
      QCOMPARE(b.counter->lastHint, unsigned(HintNodeSelection));
      QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeNumber)->text(), QString::number(s.selected));
    }
    // Selection is no edit.
    QCOMPARE(b.doc->CountUndoSteps(), 0);
  }

  void pageSetFollowsTheNodeType() {
    NodeBed b(3);
    QVERIFY(b.shown);
    // Node Timing is made the active page first, so that selecting node 7 takes away the page
    // being shown and the sheet has to fall back to General.
    b.ShowTimingPage();
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetTimingsPage());
    // The order matters. Node 20 comes once after node 7 and once after node 3, and shows one tab
    // the first time and four the second, which proves that an unset type keeps the previous page
    // set.
    const struct {
      int node;
      QStringList tabs;
      const char* type;
    } selections[] = {
        {7, {"General"}, "Non-Signalled Node"},
        {20, {"General"}, ""},  // type not set: the page set stays
        {3, kAllTabs, "Signalled Node"},
        {20, kAllTabs, ""},
        {12, kAllTabs, "Signalled Node"},
        {7, {"General"}, "Non-Signalled Node"},
    };
    for (const auto& s : selections) {
      b.doc->SelectNode(b.Node(s.node));
      QCOMPARE(b.Tabs(), s.tabs);
      QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeType)->text(), QString(s.type));
    }
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetGeneralPage());
    // A page command for a page the node does not have does nothing; the first page always is.
    b.doc->OnPageCommand(32909);
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetGeneralPage());
    // Brings the four pages back. Command 32909, which did nothing for node 7, now opens Node
    // Timing. General comes last in the table so that returning to it is a real change of page.
    b.doc->SelectNode(b.Node(3));
    const struct {
      int command;
      CDmvPropertyPage* page;
    } commands[] = {{32994, &b.Sheet()->GetBonusGreensPage()},
                    {32908, &b.Sheet()->GetLagsPage()},
                    {32909, &b.Sheet()->GetTimingsPage()},
                    {32906, &b.Sheet()->GetGeneralPage()}};
    for (const auto& c : commands) {
      b.doc->OnPageCommand(c.command);
      QCOMPARE(b.Sheet()->GetActivePage(), c.page);
    }
    // Nothing selected: the pages keep what they show.
    b.doc->SelectNode(nullptr);
    // Network data is a notice that reloads the pane when a node is selected, so the unchanged
    // tabs and number show that the missing selection is what stops it.
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Tabs(), kAllTabs);
    QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeNumber)->text(), QStringLiteral("3"));
  }

  void onlyNetworkDataAndNodeSelectionReload() {
    NodeBed b(3);
    QVERIFY(b.shown);
    b.ShowTimingPage();
    auto* name = b.Timing<QLabel>(CNodePropertyPageTimings::IdFlowGroupName);
    auto* offset = b.Timing<QLineEdit>(CNodePropertyPageTimings::IdOffset);
    auto* swatch = b.Timing<QLabel>(CNodePropertyPageTimings::IdColour);
    QCOMPARE(name->text(), QStringLiteral("AM peak"));
    QCOMPARE(offset->text(), QStringLiteral("10"));
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(220, 60, 40));
    CKelvorNetwork& net = b.doc->GetNetwork();
    // Switches the current flow group in the model only. The pane now lags behind on purpose, and
    // whether it catches up shows which hints reload it.
    net.SetCurrentFlowGroup(net.GetFlowGroups().GetFlowGroup(2));
    for (unsigned hint : {unsigned(HintCurrentFlowGroupOnly), unsigned(HintFlowGroups | HintDisplay | HintLinkSelection)}) {
      b.doc->UpdateAllViewsWithHint(nullptr, hint);
      QCOMPARE(name->text(), QStringLiteral("AM peak"));
      QCOMPARE(offset->text(), QStringLiteral("10"));
    }
    // The same flow group bit that was ignored above is now joined by the network data bit, and
    // the pane reloads: the bits are tested within the mask, not the mask as a whole.
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
    QCOMPARE(name->text(), QStringLiteral("PM peak"));
    QCOMPARE(offset->text(), QStringLiteral("20"));
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(40, 110, 220));
  }

  void renumberingThroughTheDocument() {
    NodeBed b(3);
    QVERIFY(b.shown);
    // Puts node 3 in the node list grouped with the entry after it, node 7. Without this grouping
    // the limit of 9999 would not apply, and 10000 would not be refused with that message.
    b.doc->GetNetwork().GetNodeList().AddNode(3, true, false);
    b.doc->GetNetwork().GetNodeList().AddNode(7, false, false);
    auto* number = b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeNumber);
    // The rows share one document, so the step counts are running totals. A refused row leaves its
    // text in the field and the next row types over it.
    const struct {
      const char* typed;
      const char* message;  // empty: taken
      int selected;
      int steps;
    } cases[] = {
        {"3", "", 3, 0},  // the present number: no step
        {"12", "A node of this number already exists.", 3, 0},
        {"100000", "Node number must be in the range 1 to 99999", 3, 0},
        {"abc", "Node Number must be a whole number in the range 1 to 99999", 3, 0},
        {"10000", "Nodes that are in the Node List and grouped with other nodes can only have node numbers up to 9999", 3, 0},
        {"40", "", 40, 1},
    };
    for (const auto& c : cases) {
      // Taken before the entry, so a refusal must give exactly one message and an accepted number
      // none.
      const std::size_t messages = b.prompts->messages.size();
      b.Enter(number, c.typed);
      if (*c.message) {
        QCOMPARE(b.prompts->messages.size(), messages + 1);
        QCOMPARE(b.LastMessage(), std::string(c.message));
        QVERIFY(IsRed(number));
        QCOMPARE(number->text(), QString(c.typed));
        QCOMPARE(QApplication::focusWidget(), number);
      } else {
        QCOMPARE(b.prompts->messages.size(), messages);
        QVERIFY(IsBlack(number));
      }
      QCOMPARE(b.doc->GetDocData().GetSelectedNodeNumber(), c.selected);
      QCOMPARE(b.doc->CountUndoSteps(), c.steps);
    }
    QCOMPARE(number->text(), QStringLiteral("40"));
    QVERIFY(b.Node(40) && !b.Node(3));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Node Number"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    // The node list entry has followed the node from 3 to 40 and kept its grouping.
    QVERIFY(b.doc->GetNetwork().GetNodeList().IsNodeGroupedWithNext(40));
  }

  void diameterInMillimetres() {
    NodeBed b(3);
    QVERIFY(b.shown);
    auto* diameter = b.General<QLineEdit>(CNodePropertyPageGeneral::IdDiameter);
    // The model stores tenths of a millimetre, and the range is checked after rounding. 12.37
    // becomes 124 and shows as 12.4. 4.94 becomes 49, below the lowest value of 50, and is
    // refused, while 100.04 becomes 1000 and just passes. Step counts are running totals.
    const struct {
      const char* typed;
      bool refused;
      int stored;
      const char* shown;
      int steps;
    } cases[] = {
        {"12.37", false, 124, "12.4", 1},  // rounded to tenths
        {"12.41", false, 124, "12.4", 1},  // the same tenths: no step
        {"4.94", true, 124, "4.94", 1},
        {"100.04", false, 1000, "100.0", 2},
        {"100.05", true, 1000, "100.05", 2},  // rounds to 100.1
        {"5", false, 50, "5.0", 3},
    };
    for (const auto& c : cases) {
      b.Enter(diameter, c.typed);
      QCOMPARE(b.Node(3)->GetGraphics().GetDiameter(), c.stored);
      // An accepted value is rewritten with one decimal; a refused one stays as typed for the user
      // to correct.
      QCOMPARE(diameter->text(), QString(c.shown));
      QCOMPARE(b.doc->CountUndoSteps(), c.steps);
      if (c.refused) QCOMPARE(b.LastMessage(), std::string("Node diamter must be in the range 5 to 100mm"));
      QCOMPARE(IsRed(diameter), c.refused);
    }
    QCOMPARE(b.prompts->messages.size(), std::size_t(2));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Node Diameter"));
  }

  void offsetsWrapIntoTheCycle() {
    NodeBed b(3);
    QVERIFY(b.shown);
    b.ShowTimingPage();
    auto* offset = b.Timing<QLineEdit>(CNodePropertyPageTimings::IdOffset);
    CStageSequence& am = b.Sequence(3, 1);
    // The AM cycle is 60, so 70 is stored as 10 and -5 as 55. Double-cycled, the offset wraps at
    // 30: 70 gives 10 and 35 gives 5. The typed number is compared with the stored offset before
    // wrapping, which is why 70 over a stored 10 makes a step but 55 over 55 does not.
    const struct {
      bool doubleCycled;
      const char* typed;
      int stored;
      int steps;
    } cases[] = {
        {false, "70", 10, 1},  // wraps to what is stored: still a step
        {false, "-5", 55, 2},
        {false, "55", 55, 2},  // the stored offset: no step
        {true, "70", 10, 3},   // half the cycle when double-cycled
        {true, "35", 5, 4},
    };
    for (const auto& c : cases) {
      const int stepsBefore = b.doc->CountUndoSteps();
      // The flag is set straight in the model, which adds no undo step, and the notice then
      // reloads the pane before the next offset is typed.
      if (am.GetOwner()->IsDoubleCycled() != c.doubleCycled) {
        am.GetOwner()->SetDoubleCycled(c.doubleCycled, false);
        b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
      }
      // Cleared after the reload notice above, so that the value compared below can come only from
      // the offset edit.
      b.counter->lastHint = 0;
      b.Enter(offset, c.typed);
      QCOMPARE(am.GetOffset(), c.stored);
      QCOMPARE(offset->text(), QString::number(c.stored));
      QCOMPARE(b.doc->CountUndoSteps(), c.steps);
      // A step sends 513, current flow group data; no step, no notice.
      QCOMPARE(b.counter->lastHint, c.steps > stepsBefore ? 513u : 0u);
    }
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Node Offset"));
    // The other flow group keeps its offset.
    QCOMPARE(b.Sequence(3, 2).GetOffset(), 20);
    QVERIFY(b.prompts->messages.empty());
    QCOMPARE(b.Timing<QLineEdit>(CNodePropertyPageTimings::IdCycling)->text(), QStringLiteral("Node is double-cycled"));
    SaveArtefact(b.paneFrame, "node_timing_page.png");
  }

  void typeChangeWaitsForTheLastSignalControlledLink() {
    NodeBed b(3);
    QVERIFY(b.shown);
    auto* change = b.General<QPushButton>(CNodePropertyPageGeneral::IdChangeType);
    QVERIFY(!change->isEnabled());
    CKelvorLinks& links = *b.doc->GetNetwork().GetLinks();
    // Links 31 and 32 are taken off signal control one at a time. The button must stay disabled
    // after the first, and each notice lets the pane judge the button again.
    static_cast<CMasterLink*>(links.FindLink(31))->SetControlType(ControlGiveWay, false);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(!change->isEnabled());
    static_cast<CMasterLink*>(links.FindLink(32))->SetControlType(ControlBottleneck, false);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(change->isEnabled());

    // The dialog answered: the radio to check (none: as it opened) and OK or Cancel.
    int choose = 0;
    bool accept = true;
    QString offered;
    // Stands in for the modal loop. The locals are captured by reference, so changing choose or
    // accept later changes how the next dialog is answered. A dialog of another class is rejected,
    // so an unexpected one cannot hang the test.
    SetModalRunner([&](QDialog& dialog) {
      auto* types = qobject_cast<CDlgChangeNodeType*>(&dialog);
      if (!types) return int(QDialog::Rejected);
      offered = types->SignalledButton()->isChecked() ? "signalled" : types->NotSignalledButton()->isChecked() ? "not" : "";
      // The radios carry their control id as object name, so the id written as text finds the
      // button.
      if (choose) dialog.findChild<QRadioButton*>(QString::number(choose))->click();
      if (accept) dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      else dialog.reject();
      return dialog.result();
    });
    b.counter->lastHint = 0;
    b.Click(change);  // the same type, OK
    // Confirming the type the node already has still makes an undo step and a notice, yet the two
    // stages survive.
    QCOMPARE(offered, QStringLiteral("signalled"));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Change Node Type"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    QCOMPARE(b.Node(3)->GetSignalNodeControl()->GetStages().GetCount(), 2);
    accept = false;
    choose = CDlgChangeNodeType::IdNotSignalled;
    // The radio is clicked before the dialog is rejected, so this shows that the choice reaches
    // the node only through OK.
    b.Click(change);  // cancelled
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.Node(3)->GetNodeType(), int(NodeTypeSignalled));
    accept = true;
    // The choice is still Non-Signalled from the cancelled round; only the answer has changed to
    // OK.
    b.Click(change);
    QCOMPARE(b.doc->CountUndoSteps(), 2);
    QCOMPARE(b.Node(3)->GetNodeType(), int(NodeTypeNotSignalled));
    QCOMPARE(b.Tabs(), QStringList{"General"});
    QCOMPARE(b.General<QLineEdit>(CNodePropertyPageGeneral::IdNodeType)->text(), QStringLiteral("Non-Signalled Node"));
    // Undo gives the signalled node back with its pages.
    QVERIFY(b.doc->Step(1));
    QCOMPARE(b.Node(3)->GetNodeType(), int(NodeTypeSignalled));
    QCOMPARE(b.Tabs(), kAllTabs);
  }

  void cycleTypeThroughItsDialog() {
    NodeBed b(3);
    QVERIFY(b.shown);
    b.ShowTimingPage();
    auto* cycling = b.Timing<QLineEdit>(CNodePropertyPageTimings::IdCycling);
    QCOMPARE(cycling->text(), QStringLiteral("Node is single-cycled"));
    bool accept = false;
    // Tells three cases apart: 0 means the dialog never ran, 1 that its box was enabled and -1
    // that it was disabled.
    int flowGroupSeen = 0;
    // The box is clicked on both rounds, and accept alone decides whether the change is kept. The
    // first round therefore proves that Cancel drops a ticked box without an undo step.
    SetModalRunner([&](QDialog& dialog) {
      auto* cycle = qobject_cast<CDlgChangeCycleType*>(&dialog);
      if (!cycle) return int(QDialog::Rejected);
      flowGroupSeen = cycle->DoubleCycledBox()->isEnabled() ? 1 : -1;
      cycle->DoubleCycledBox()->click();
      if (accept) cycle->Buttons()->button(QDialogButtonBox::Ok)->click();
      else dialog.reject();
      return dialog.result();
    });
    b.Click(b.Timing<QPushButton>(CNodePropertyPageTimings::IdChangeCycling));
    QCOMPARE(flowGroupSeen, 1);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    QVERIFY(!b.Sequence(3, 1).GetOwner()->IsDoubleCycled());
    accept = true;
    b.counter->lastHint = 0;
    b.Click(b.Timing<QPushButton>(CNodePropertyPageTimings::IdChangeCycling));
    QVERIFY(b.Sequence(3, 1).GetOwner()->IsDoubleCycled());
    // Only the AM peak, the flow group shown in the pane, is changed; the PM peak stays
    // single-cycled.
    QVERIFY(!b.Sequence(3, 2).GetOwner()->IsDoubleCycled());
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Change Node Cycle Type"));
    QCOMPARE(b.counter->lastHint, 513u);
    QCOMPARE(cycling->text(), QStringLiteral("Node is double-cycled"));
    // The runs fit the half cycle.
    QCOMPARE(b.Sequence(3, 1).GetSumOfLengths(), 30);
  }

  // Besides saving the picture, checks that the pane opens on the General page when no page has
  // been asked for.
  void pictureOfTheGeneralPage() {
    NodeBed b(3);
    QVERIFY(b.shown);
    QCOMPARE(b.Sheet()->GetActivePage(), &b.Sheet()->GetGeneralPage());
    SaveArtefact(b.paneFrame, "node_general_page.png");
  }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestNodePane)
#include "qtest_node_pane.moc"
