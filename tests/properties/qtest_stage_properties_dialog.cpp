// "Stage Properties" on the rich test document's node 1 (stage 1 of minimum 7 in two flow groups,
// cycles of 90 and 100 s): OK with the minimum as it is ends at once; any whole number the cycles
// hold is kept, zero and negative ones too, and text that is no number reads 0; a minimum that
// one flow group's cycle cannot hold is refused with the message, the old minimum comes back,
// every flow group's runs stay as they were and the dialog stays open.
#include <QDialogButtonBox>
#include <QPushButton>

#include "../cards/document_fixture.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "properties/stage_properties_dlg.h"
#include "property_test_support.h"

namespace {

struct CDialogBed : PropertyTestBed {
  CDialogBed() { document_fixture::BuildRichDocument(doc->GetDocData().GetContent()); }
  CSignalNodeControl* Control() const { return doc->GetNetwork().GetNodes()->FindNode(1)->GetSignalNodeControl(); }
  CStage* Stage(int number) const { return Control()->GetStages().GetStage(number); }
  // The run lengths of every flow group that runs the node (the new document's own group does
  // not), group by group.
  std::vector<std::vector<int>> Runs() const {
    std::vector<std::vector<int>> all;
    CFlowGroups::CFlowGroupIter it(doc->GetNetwork().GetFlowGroups());
    for (CFlowGroup* g = it.First(); g; g = it.Next()) {
      std::vector<int> lengths;
      CStageSequence* s = Control()->GetSequence(g->GetId());
      for (int p = 1; p <= s->GetCount(); ++p) lengths.push_back(s->GetStageRun(p)->GetLength());
      if (!lengths.empty()) all.push_back(lengths);
    }
    return all;
  }
};

// Types the text and presses OK; true when the dialog ended with OK.
bool TypeAndOk(CDlgStageProperties& dialog, const QString& text) {
  dialog.show();
  TypeInto(dialog.MinimumEdit(), text);
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

}  // namespace

class TestStageProperties : public QObject {
  Q_OBJECT
private slots:
  void acceptsWhatTheCyclesHold() {
    CDialogBed bed;
    CStage* stage = bed.Stage(1);
    QVERIFY(stage);
    const std::vector<std::vector<int>> before = bed.Runs();
    QCOMPARE(before.size(), std::size_t(2));
    for (const std::vector<int>& runs : before) QCOMPARE(runs.size(), std::size_t(2));
    {
      CDlgStageProperties dialog(bed.doc->GetNetwork(), *stage);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Stage Properties"));
      QCOMPARE(dialog.MinimumEdit()->text(), QStringLiteral("7"));
      SaveArtefact(&dialog, "stage_properties_dialog.png");
      QVERIFY(TypeAndOk(dialog, "7"));
    }
    const struct {
      const char* typed;
      int minimum;
    } cases[] = {{"12", 12}, {" 0 ", 0}, {"25", 25}, {"20", 20}};
    for (const auto& c : cases) {
      CDlgStageProperties dialog(bed.doc->GetNetwork(), *stage);
      QVERIFY2(TypeAndOk(dialog, c.typed), c.typed);
      QCOMPARE(stage->GetMinimum(), c.minimum);
    }
    QVERIFY(bed.prompts->messages.empty());
    // Text that is no whole number, and a minimum no link's minimum green could be, are refused
    // with their messages: the dialog stays open, the minimum as it was, the text selected.
    const struct {
      const char* typed;
      const char* message;
    } refusals[] = {{" 20s", "Stage Minimum (s) must be a whole number in the range 0 to 300"},
                    {"abc", "Stage Minimum (s) must be a whole number in the range 0 to 300"},
                    {"-5", "Stage minimum must be in the range 0 to 300"},
                    {"301", "Stage minimum must be in the range 0 to 300"}};
    for (const auto& r : refusals) {
      bed.prompts->messages.clear();
      CDlgStageProperties dialog(bed.doc->GetNetwork(), *stage);
      QVERIFY(!TypeAndOk(dialog, r.typed));
      QApplication::processEvents();
      QVERIFY(dialog.isVisible());
      QCOMPARE(bed.prompts->messages, std::vector<std::string>{r.message});
      QCOMPARE(stage->GetMinimum(), 20);
      QCOMPARE(dialog.MinimumEdit()->selectedText(), dialog.MinimumEdit()->text());
    }
    bed.prompts->messages.clear();
    // A larger minimum lengthens the stage's runs in both flow groups.
    CDlgStageProperties dialog(bed.doc->GetNetwork(), *stage);
    QVERIFY(TypeAndOk(dialog, "60"));
    for (const std::vector<int>& runs : bed.Runs()) QVERIFY(runs[0] >= 60);
  }

  void refusesWhatOneCycleCannotHold() {
    CDialogBed bed;
    CStage* stage = bed.Stage(1);
    const std::vector<std::vector<int>> runs = bed.Runs();
    // A minimum that just fits the 100 s cycle of the PM peak, beside the second run's minimum,
    // but not the 90 s of the AM peak.
    CFlowGroup* pm = bed.doc->GetNetwork().GetFlowGroups().GetFlowGroup(2);
    QCOMPARE(pm->GetTitle(), std::string("PM peak"));
    const int fitsPm = 100 - bed.Control()->GetSequence(pm->GetId())->GetStageRun(2)->GetMinimumLength();
    QVERIFY(fitsPm > 10);
    CDlgStageProperties dialog(bed.doc->GetNetwork(), *stage);
    QVERIFY(!TypeAndOk(dialog, QString::number(fitsPm)));
    QApplication::processEvents();
    QVERIFY(dialog.isVisible());
    QCOMPARE(bed.LastMessage(),
             std::string("The value cannot be set because the cycle time is not long enough in one or more Flow Groups"));
    QCOMPARE(stage->GetMinimum(), 7);
    QCOMPARE(bed.Runs(), runs);
    // Still open: a value that fits ends it.
    QVERIFY(TypeAndOk(dialog, "9"));
    QCOMPARE(stage->GetMinimum(), 9);
    QCOMPARE(bed.prompts->messages.size(), std::size_t(1));
  }
};

QTEST_MAIN(TestStageProperties)
#include "qtest_stage_properties_dialog.moc"
