// The Link Delays and Bonus Greens pages of the node pane on a real document: the stage change
// filter, the rows and the selection kept by key, New/Edit/Delete through the dialog with the
// stage minimums tested against every flow group's cycle, and their undo steps.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "delay_test_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/link_delay_dlg.h"
#include "properties/node_properties_view.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

namespace {

using delay_test_network::Link;
using delay_test_network::Stage;

// Expected word for word when a new delay or an edited value is refused; a refused deletion has a
// message of its own, given in its test.
const char* const kCannotSet =
    "The value cannot be set because the cycle time is not long enough in one or more Flow Groups";

// Holds a document with one node, the node pane and three link delays. The members are initialised
// in the order written and after the base, so doc is ready when node is built from its network.
struct DelayPageBed : PropertyTestBed {
  CNodePropertiesView* pane = new CNodePropertiesView;
  CKelvorNode* node = delay_test_network::Build(doc->GetNetwork());
  bool shown = false;

  // Link delays: 14 ending and 12 starting at 1 -> 2, 16 starting at 2 -> 3.
  DelayPageBed() {
    // The delays go straight into the model, so the bed itself adds no undo step and the tests can
    // count from 0.
    CLinkDelays& lags = Control().GetLinkDelays();
    lags.AddDelay(Stage(node, 1), Stage(node, 2), Link(Net(), 14))->SetValue(2);
    lags.AddDelay(Stage(node, 1), Stage(node, 2), Link(Net(), 12))->SetValue(3);
    lags.AddDelay(Stage(node, 2), Stage(node, 3), Link(Net(), 16))->SetValue(1);
    // Brings the stage minimums in line with the three delays just set. A failing QVERIFY only
    // returns from this constructor, leaving shown false, which is why each test checks b.shown
    // first.
    QVERIFY(Net().EnsureStageMinimumsAtNode(node));
    doc->GetDocData().SelectNodeObject(node);
    shown = Show(pane, QSize(440, 420));
  }
  // Takes away the last script, which may refer to local variables of the test that set it.
  ~DelayPageBed() { SetModalRunner({}); }

  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  CSignalNodeControl& Control() const { return *node->GetSignalNodeControl(); }
  // Both pages are handed out as CNodePropertyPageLinkDelays, so one set of helpers serves link
  // delays and bonus greens. The cast gives both branches of the choice the same type.
  CNodePropertyPageLinkDelays& Page(bool bonus) const {
    CNodePropertySheet* sheet = pane->GetNodeSheet();
    return bonus ? static_cast<CNodePropertyPageLinkDelays&>(sheet->GetBonusGreensPage()) : sheet->GetLagsPage();
  }
  CNodePropertyPageLinkDelays& Open(bool bonus) const {
    if (bonus) pane->ShowBonusGreensPage();
    else pane->ShowLagsPage();
    QApplication::processEvents();
    return Page(bonus);
  }
  // The four columns as shown: stage change, link, Start or End, and the value padded to four
  // characters, such as "   3". The row must exist, since the item is used without a check.
  QStringList Row(const CNodePropertyPageLinkDelays& page, int row) const {
    QStringList texts;
    for (int c = 0; c < 4; ++c) texts << page.List()->topLevelItem(row)->text(c);
    return texts;
  }
  QStringList Links(const CNodePropertyPageLinkDelays& page) const {
    QStringList links;
    for (int r = 0; r < page.List()->topLevelItemCount(); ++r) links << page.List()->topLevelItem(r)->text(1);
    return links;
  }
  // Gives null when the control with this id is not a W; Click() reports that as a failure.
  template <class W = QPushButton>
  W* Widget(const CNodePropertyPageLinkDelays& page, int id) const {
    return qobject_cast<W*>(page.FindControl(id));
  }
  void Click(QAbstractButton* button) const {
    // A failure here marks the test as failed but leaves only this helper; the calling test runs
    // on.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Clicks with the mouse instead of setting the current item, so selection takes the user's path.
  // Item rectangles are in the viewport's coordinates, so the click must go to the viewport.
  void SelectRow(const CNodePropertyPageLinkDelays& page, int row) const {
    QTreeWidget* list = page.List();
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // The dialog answered by a script, OK pressed unless the script ends it.
  void Answer(std::function<void(CDlgLinkDelay&)> script) {
    // The script is captured by value because the runner is called later, when a dialog opens. It
    // stays in force for further dialogs until another is set.
    SetModalRunner([script](QDialog& dialog) {
      auto* delay = qobject_cast<CDlgLinkDelay*>(&dialog);
      // A dialog of another kind is turned down without running the script.
      if (!delay) return int(QDialog::Rejected);
      script(*delay);
      if (dialog.result() == 0 && delay->OkButton()->isEnabled()) delay->OkButton()->click();
      return dialog.result();
    });
  }
  // The run lengths of every flow group, group by group.
  std::vector<std::vector<int>> Runs() const {
    std::vector<std::vector<int>> all;
    CFlowGroups::CFlowGroupIter it(Net().GetFlowGroups());
    for (CFlowGroup* g = it.First(); g; g = it.Next()) {
      std::vector<int> lengths;
      const CStageSequence* s = Control().GetSequence(g->GetId());
      // Positions in a sequence count from 1, so the last is GetCount() itself.
      for (int p = 1; p <= s->GetCount(); ++p) lengths.push_back(s->GetStageRun(p)->GetLength());
      all.push_back(lengths);
    }
    return all;
  }
};

// The text must match an entry exactly, padding included: " 1 ->  2" is found, "1 -> 2" is not.
// Setting the index from code does not emit activated, which Qt keeps for the user's choices, so
// it is emitted by hand.
void Choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// setText() clears the modified flag, so the flag must be set after it for the text to pass as
// typed.
void SetValue(CDlgLinkDelay& dialog, const QString& text) {
  dialog.ValueEdit()->setText(text);
  dialog.ValueEdit()->setModified(true);
}

}  // namespace

// Each test builds its own DelayPageBed, so no delays, selection or undo steps carry over from one
// to the next.
class TestDelayPages : public QObject {
  Q_OBJECT
private slots:
  void rowsAndTheStageChangeFilter() {
    DelayPageBed b;
    QVERIFY(b.shown);
    CNodePropertyPageLinkDelays& page = b.Open(false);
    QCOMPARE(b.pane->GetNodeSheet()->GetActivePage(), &page);
    // The filter starts off: the list of changes is disabled and delays of every stage change are
    // shown.
    QVERIFY(!page.StageChanges()->isEnabled());
    QCOMPARE(page.List()->topLevelItemCount(), 3);
    // Link 12 stands below link 14, as the bed added them and not in order of number.
    QCOMPARE(b.Row(page, 1), QStringList({"1 -> 2", "12", "Start", "   3"}));
    QCOMPARE(b.Row(page, 0), QStringList({"1 -> 2", "14", "End", "   2"}));
    QCOMPARE(b.Row(page, 2), QStringList({"2 -> 3", "16", "Start", "   1"}));
    QVERIFY(!b.Widget(page, LinkDelayKind().editId)->isEnabled());
    SaveArtefact(b.paneFrame, "link_delays_page.png");

    QStringList changes;
    for (int i = 0; i < page.StageChanges()->count(); ++i) changes << page.StageChanges()->itemText(i);
    // Three stages give 3 x 2 = 6 ordered pairs. Stage numbers are padded to two characters here
    // but not in the rows.
    QCOMPARE(changes, QStringList({" 1 ->  2", " 1 ->  3", " 2 ->  1", " 2 ->  3", " 3 ->  1", " 3 ->  2"}));
    // On with nothing chosen: the first change.
    b.Click(b.Widget<QCheckBox>(page, LinkDelayKind().filterId));
    QVERIFY(page.IsFilterOn() && page.StageChanges()->isEnabled());
    QCOMPARE(page.StageChanges()->currentText(), QStringLiteral(" 1 ->  2"));
    QCOMPARE(b.Links(page), QStringList({"14", "12"}));
    Choose(page.StageChanges(), " 2 ->  3");
    QCOMPARE(b.Links(page), QStringList({"16"}));
    Choose(page.StageChanges(), " 3 ->  1");
    // No delay of the bed lies on 3 -> 1, so a filter that matches nothing gives an empty list.
    QCOMPARE(page.List()->topLevelItemCount(), 0);
    // A reload keeps the filter.
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    // The chosen change must survive even with no rows under it, and must not fall back to the
    // first entry.
    QCOMPARE(page.StageChanges()->currentText(), QStringLiteral(" 3 ->  1"));
    b.Click(b.Widget<QCheckBox>(page, LinkDelayKind().filterId));
    QVERIFY(!page.StageChanges()->isEnabled());
    QCOMPARE(page.List()->topLevelItemCount(), 3);
  }

  // Goes through the three cases of what is selected next. From 14, 12, 16 the last row goes and
  // 12 is selected; then 14 goes and 12 is selected again; then 12 goes and nothing is left to
  // select.
  void deleteSelectsTheNeighbour() {
    DelayPageBed b;
    QVERIFY(b.shown);
    CNodePropertyPageLinkDelays& page = b.Open(false);
    QPushButton* remove = b.Widget(page, LinkDelayKind().deleteId);
    b.SelectRow(page, 2);  // the last: the one before is selected next
    QVERIFY(remove->isEnabled());
    b.Click(remove);
    QCOMPARE(b.Links(page), QStringList({"14", "12"}));
    QCOMPARE(page.List()->currentItem()->text(1), QStringLiteral("12"));
    b.SelectRow(page, 0);  // another: the one after
    b.Click(remove);
    QCOMPARE(b.Links(page), QStringList({"12"}));
    QCOMPARE(page.List()->currentItem()->text(1), QStringLiteral("12"));
    b.Click(remove);  // the only one: none
    QCOMPARE(page.List()->topLevelItemCount(), 0);
    QVERIFY(!remove->isEnabled());
    QVERIFY(!b.Widget(page, LinkDelayKind().editId)->isEnabled());
    QCOMPARE(b.Control().GetLinkDelays().GetCount(), 0);
    // One undo step for each deletion, not one for the series.
    QCOMPARE(b.doc->CountUndoSteps(), 3);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Delete Link Delay"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    // Undo brings the row back.
    QVERIFY(b.doc->Step(1));
    // Only the last of the three steps is taken back, so 12 returns while 14 and 16 stay deleted.
    QCOMPARE(b.Links(page), QStringList({"12"}));
  }

  void createABonusGreen() {
    DelayPageBed b;
    QVERIFY(b.shown);
    CNodePropertyPageLinkDelays& page = b.Open(true);
    QCOMPARE(page.List()->topLevelItemCount(), 0);
    b.Answer([](CDlgLinkDelay& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("New Bonus Green"));
      Choose(dialog.StageChangeList(), " 1 ->  2");
      // The dialog pads link numbers to four characters, so the blanks belong to the entry's text.
      Choose(dialog.LinkList(), "  12");
      SetValue(dialog, "-2");
    });
    b.Click(b.Widget(page, BonusGreenKind().newId));
    QCOMPARE(b.Control().GetBonusGreens().GetCount(), 1);
    QCOMPARE(b.Row(page, 0), QStringList({"1 -> 2", "12", "Start", "  -2"}));
    // The new row becomes the current one, which is what enables Edit without a click on the list.
    QCOMPARE(page.List()->currentItem(), page.List()->topLevelItem(0));
    QVERIFY(b.Widget(page, BonusGreenKind().editId)->isEnabled());
    // The undo text speaks of a link delay for a bonus green as well.
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Create Link Delay"));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    // One already there for that change and link, typed by number: nothing, without a word.
    b.Answer([](CDlgLinkDelay& dialog) {
      Choose(dialog.StageChangeList(), " 1 ->  2");
      dialog.LinkList()->setEditText("12");
      // Text set from code does not count as typed, so the flag is set by hand, as in SetValue().
      dialog.LinkList()->lineEdit()->setModified(true);
      SetValue(dialog, "4");
    });
    b.Click(b.Widget(page, BonusGreenKind().newId));
    QCOMPARE(b.Control().GetBonusGreens().GetCount(), 1);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QVERIFY(b.prompts->messages.empty());
    // Cancelled: no step either.
    b.Answer([](CDlgLinkDelay& dialog) { dialog.reject(); });
    b.Click(b.Widget(page, BonusGreenKind().newId));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    b.paneFrame->resize(440, 520);
    QApplication::processEvents();
    SaveArtefact(b.paneFrame, "bonus_greens_page.png");
  }

  void aLagTooLongForACycleIsRefused() {
    DelayPageBed b;
    QVERIFY(b.shown);
    CNodePropertyPageLinkDelays& page = b.Open(false);
    // Kept to show below that both refusals put the stage runs back as they were.
    const std::vector<std::vector<int>> runs = b.Runs();
    // A lag of 58 s where link 14 gains right of way (3 -> 1) makes stage 1's run longer than the
    // AM cycle of 60 s holds beside the other two stages.
    b.Answer([](CDlgLinkDelay& dialog) {
      Choose(dialog.StageChangeList(), " 3 ->  1");
      Choose(dialog.LinkList(), "  14");
      SetValue(dialog, "58");
    });
    b.Click(b.Widget(page, LinkDelayKind().newId));
    QCOMPARE(b.LastMessage(), std::string(kCannotSet));
    QCOMPARE(b.Control().GetLinkDelays().GetCount(), 3);
    QCOMPARE(page.List()->topLevelItemCount(), 3);
    QCOMPARE(b.Runs(), runs);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
    // Editing a lag to a value too long: the old value stays.
    b.SelectRow(page, 1);
    b.Answer([](CDlgLinkDelay& dialog) { SetValue(dialog, "58"); });
    b.Click(b.Widget(page, LinkDelayKind().editId));
    // The messages are not cleared after the first refusal, so the count of 2 proves that the edit
    // raised its own; the text alone could not, being the same.
    QCOMPARE(b.prompts->messages.size(), std::size_t(2));
    QCOMPARE(b.LastMessage(), std::string(kCannotSet));
    QCOMPARE(b.Row(page, 1), QStringList({"1 -> 2", "12", "Start", "   3"}));
    QCOMPARE(b.Runs(), runs);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
  }

  void aDeletionTheCyclesCannotHoldIsRefused() {
    DelayPageBed b;
    QVERIFY(b.shown);
    b.Control().GetBonusGreens().AddDelay(Stage(b.node, 1), Stage(b.node, 2), Link(b.Net(), 12))->SetValue(-1);
    // A minimum that no longer fits the AM cycle, set behind the pages' back.
    Stage(b.node, 1)->SetMinimum(70);
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    CNodePropertyPageLinkDelays& page = b.Open(true);
    b.SelectRow(page, 0);
    b.Click(b.Widget(page, BonusGreenKind().deleteId));
    QCOMPARE(b.LastMessage(),
             std::string("The value cannot be deleted because the cycle time is not long enough in one or more Flow Groups"));
    QCOMPARE(b.Control().GetBonusGreens().GetCount(), 1);
    // The entry must keep its value too, not merely be present after the refusal.
    QCOMPARE(b.Control().GetBonusGreens().Entries().begin()->second->GetValue(), -1);
    QCOMPARE(page.List()->topLevelItemCount(), 1);
    QCOMPARE(b.doc->CountUndoSteps(), 0);
  }

  void doubleClickEditsThatRow() {
    DelayPageBed b;
    QVERIFY(b.shown);
    CNodePropertyPageLinkDelays& page = b.Open(false);
    CStage* from = nullptr;
    CMasterLink* link = nullptr;
    // Starts as true so that the check below fails if no dialog opens.
    bool isNew = true;
    b.Answer([&](CDlgLinkDelay& dialog) {
      from = dialog.m_pFromStage;
      link = dialog.m_pLink;
      isNew = dialog.m_bNew;
      SetValue(dialog, "9");
    });
    QTreeWidget* list = page.List();
    // Stays valid for the second double-click, as the edited delay keeps its place in row 2.
    const QPoint centre = list->visualItemRect(list->topLevelItem(2)).center();
    const auto doubleClick = [&] {
      // The press that starts a double-click comes first, as from a mouse.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
      QApplication::processEvents();
    };
    doubleClick();
    QVERIFY(!isNew);
    QCOMPARE(from, Stage(b.node, 2));
    QCOMPARE(link, dynamic_cast<CMasterLink*>(Link(b.Net(), 16)));
    QCOMPARE(b.Row(page, 2), QStringList({"2 -> 3", "16", "Start", "   9"}));
    QCOMPARE(list->currentItem(), list->topLevelItem(2));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Link Delay"));
    // OK with the value as it is: no step.
    int runs = 0;
    b.Answer([&](CDlgLinkDelay& dialog) {
      ++runs;
      // The dialog shows the bare number, without the padding of the row's "   9".
      QCOMPARE(dialog.ValueEdit()->text(), QStringLiteral("9"));
    });
    doubleClick();
    QCOMPARE(runs, 1);
    QCOMPARE(b.doc->CountUndoSteps(), 1);
  }
};

QTEST_MAIN(TestDelayPages)
#include "qtest_delay_pages.moc"
