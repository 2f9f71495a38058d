// The small node and stage dialogs driven as a user does: Create Node's number, Change Node
// Type's radios, Set double-cycling with the model's refusals and its OK that means "changed",
// and Select Stage with and without stages. (Stage Properties has its own test.)
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "node_test_network.h"
#include "model/nodes.h"
#include "properties/node_dialogs.h"
#include "property_test_support.h"

namespace {

struct DialogBed : PropertyTestBed {
  DialogBed() { node_test_network::Build(doc->GetNetwork()); }
  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  CKelvorNode* Node(int number) const { return Net().GetNodes()->FindNode(number); }
  int Am() const { return Net().GetFlowGroups().GetFlowGroup(1)->GetId(); }
  CStageTimingData& AmTiming() const { return *Node(3)->GetSignalNodeControl()->GetTimingData(Am()); }
};

QPushButton* Ok(QDialog& dialog) { return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

// Clicks OK; true when the dialog ended with OK.
bool ClickOk(QDialog& dialog) {
  dialog.show();
  Ok(dialog)->click();
  return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

}  // namespace

class TestNodeDialogs : public QObject {
  Q_OBJECT
private slots:
  // OK takes a whole number and nothing else: text that is no number keeps the dialog open with
  // the field's name and range, the text selected; the range itself is the model's to judge.
  void createNodeReadsAWholeNumber() {
    DialogBed bed;  // the application whose prompts show the refusals
    const struct {
      const char* typed;
      int number;  // 0: refused
    } cases[] = {{"45", 45}, {" -3", -3}, {"100000", 100000}, {"abc", 0}, {"12x", 0}, {"", 0}, {"1e3", 0}};
    for (const auto& c : cases) {
      bed.prompts->messages.clear();
      CDlgNodeCreate dialog(8);
      dialog.show();
      dialog.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      QCOMPARE(QApplication::focusWidget(), dialog.NumberEdit());
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Node"));
      QCOMPARE(dialog.NumberEdit()->text(), QStringLiteral("8"));
      TypeInto(dialog.NumberEdit(), c.typed);
      QTest::keyClick(dialog.NumberEdit(), Qt::Key_Return);
      QApplication::processEvents();
      if (c.number != 0) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetNodeNumber(), c.number);
        QVERIFY(bed.prompts->messages.empty());
        continue;
      }
      QVERIFY(dialog.isVisible());
      QCOMPARE(bed.prompts->messages,
               std::vector<std::string>{"Node Number must be a whole number in the range 1 to 99999"});
      QCOMPARE(QApplication::focusWidget(), dialog.NumberEdit());
      QCOMPARE(dialog.NumberEdit()->selectedText(), dialog.NumberEdit()->text());
    }
  }

  void changeNodeTypeByItsRadios() {
    DialogBed bed;
    {
      // Not set yet: neither checked, and OK leaves it so.
      CDlgChangeNodeType dialog(*bed.Node(20));
      QVERIFY(!dialog.SignalledButton()->isChecked() && !dialog.NotSignalledButton()->isChecked());
      QVERIFY(ClickOk(dialog));
      QCOMPARE(bed.Node(20)->GetNodeType(), int(NodeTypeUnset));
    }
    {
      CDlgChangeNodeType dialog(*bed.Node(7));
      QVERIFY(dialog.NotSignalledButton()->isChecked());
      dialog.show();
      dialog.SignalledButton()->click();
      QVERIFY(!dialog.NotSignalledButton()->isChecked());
      dialog.reject();
      QCOMPARE(bed.Node(7)->GetNodeType(), int(NodeTypeNotSignalled));
    }
    {
      CDlgChangeNodeType dialog(*bed.Node(7));
      dialog.show();
      dialog.SignalledButton()->click();
      SaveArtefact(&dialog, "change_node_type_dialog.png");
      QVERIFY(ClickOk(dialog));
      QCOMPARE(bed.Node(7)->GetNodeType(), int(NodeTypeSignalled));
      QVERIFY(bed.Node(7)->GetSignalNodeControl());
    }
    // The same type again keeps the node's signal data.
    CDlgChangeNodeType dialog(*bed.Node(3));
    QVERIFY(dialog.SignalledButton()->isChecked());
    QVERIFY(ClickOk(dialog));
    QCOMPARE(bed.Node(3)->GetSignalNodeControl()->GetStages().GetCount(), 2);
  }

  void doubleCyclingOfferedOnlyWhenTheRulesAllow() {
    DialogBed bed;
    const struct {
      int cycle;
      int minimum;
      const char* reason;
    } refusals[] = {
        {61, 5, "Cycle time must be even to allow double-cycling."},
        {60, 20, "Cycle Time must be greater than twice the sum of stage minimums for this node to allow double-cycling."},
    };
    for (const auto& r : refusals) {
      bed.Net().SetCycleTime(bed.Am(), r.cycle, false);
      for (int stage : {1, 2}) bed.Node(3)->GetSignalNodeControl()->GetStages().GetStage(stage)->SetMinimum(r.minimum);
      CDlgChangeCycleType dialog(*bed.Node(3)->GetSignalNodeControl(), bed.Am());
      dialog.show();
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Set double-cycling"));
      QVERIFY(!dialog.DoubleCycledBox()->isEnabled());
      QVERIFY(!dialog.DoubleCycledBox()->isChecked());
      QCOMPARE(dialog.ReasonText()->text(), QString(r.reason));
      QVERIFY(!Ok(dialog)->isEnabled());
      if (r.cycle == 61) SaveArtefact(&dialog, "double_cycling_refused_dialog.png");
    }
    // A flow group the node has no timing data for offers nothing.
    CDlgChangeCycleType none(*bed.Node(3)->GetSignalNodeControl(), 999);
    QVERIFY(!none.DoubleCycledBox()->isEnabled());
    QVERIFY(!Ok(none)->isEnabled());
  }

  void okMeansTheFlagChanged() {
    DialogBed bed;
    CSignalNodeControl& control = *bed.Node(3)->GetSignalNodeControl();
    {
      // Checked and unchecked again: OK ends as Cancel and nothing changes.
      CDlgChangeCycleType dialog(control, bed.Am());
      dialog.show();
      QVERIFY(dialog.DoubleCycledBox()->isEnabled());
      QCOMPARE(dialog.ReasonText()->text(), QString());
      QVERIFY(!Ok(dialog)->isEnabled());
      dialog.DoubleCycledBox()->click();
      QVERIFY(Ok(dialog)->isEnabled());
      dialog.DoubleCycledBox()->click();
      QVERIFY(!ClickOk(dialog));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      QVERIFY(!bed.AmTiming().IsDoubleCycled());
    }
    {
      CDlgChangeCycleType dialog(control, bed.Am());
      dialog.show();
      dialog.DoubleCycledBox()->click();
      QVERIFY(ClickOk(dialog));
      QVERIFY(bed.AmTiming().IsDoubleCycled());
      // The runs fit the half cycle; the other flow group is untouched.
      QCOMPARE(bed.AmTiming().GetSequence().GetSumOfLengths(), 30);
      const int pm = bed.Net().GetFlowGroups().GetFlowGroup(2)->GetId();
      QVERIFY(!control.GetTimingData(pm)->IsDoubleCycled());
    }
    // Double-cycled: the box can always be cleared, even where the rules would refuse now.
    bed.Net().SetCycleTime(bed.Am(), 62, false);
    bed.Node(3)->GetSignalNodeControl()->GetStages().GetStage(1)->SetMinimum(25);
    CDlgChangeCycleType dialog(control, bed.Am());
    dialog.show();
    QVERIFY(dialog.DoubleCycledBox()->isChecked());
    QVERIFY(dialog.DoubleCycledBox()->isEnabled());
    QCOMPARE(dialog.ReasonText()->text(), QString());
    dialog.DoubleCycledBox()->click();
    QVERIFY(ClickOk(dialog));
    QVERIFY(!bed.AmTiming().IsDoubleCycled());
    QCOMPARE(bed.AmTiming().GetSequence().GetSumOfLengths(), 62);
  }

  void selectStageFromTheNodesStages() {
    DialogBed bed;
    {
      CDlgStageSelect dialog(bed.Node(3)->GetSignalNodeControl()->GetStages());
      dialog.show();
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Stage"));
      QCOMPARE(dialog.StageList()->count(), 2);
      QCOMPARE(dialog.StageList()->item(0)->text(), QStringLiteral("Stage 1"));
      QCOMPARE(dialog.StageList()->item(1)->text(), QStringLiteral("Stage 2"));
      QCOMPARE(dialog.GetStageNumber(), 1);
      QVERIFY(dialog.StageList()->item(0)->isSelected());
      QTest::keyClick(dialog.StageList(), Qt::Key_Down);
      QCOMPARE(dialog.GetStageNumber(), 2);
      SaveArtefact(&dialog, "select_stage_dialog.png");
      QVERIFY(ClickOk(dialog));
      QCOMPARE(dialog.GetStageNumber(), 2);
    }
    // No stages: nothing to choose, and OK gives no choice either.
    CDlgStageSelect dialog(bed.Node(12)->GetSignalNodeControl()->GetStages());
    QCOMPARE(dialog.StageList()->count(), 0);
    QCOMPARE(dialog.GetStageNumber(), -1);
    QVERIFY(!ClickOk(dialog));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.GetStageNumber(), -1);
  }
};

QTEST_MAIN(TestNodeDialogs)
#include "qtest_node_dialogs.moc"
