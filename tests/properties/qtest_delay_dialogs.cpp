// The link delay and bonus green dialog: the stage changes and links it offers, edit mode, the
// link typed by number, the value rules of the two kinds, and what OK gives back.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "delay_test_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/link_delay_dlg.h"
#include "property_test_support.h"

namespace {

using delay_test_network::Link;
using delay_test_network::Stage;

// Drives the two dialogs over one small signalled node: a test sets the dialog's public members,
// shows it, works its fields as a user would and reads the members back. The base builds the
// document before the initialiser of node uses its network. Each test declares the bed ahead of
// its dialogs, so that the node outlives them.
struct DelayDialogBed : PropertyTestBed {
  CKelvorNode* node = delay_test_network::Build(doc->GetNetwork());
  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  // Null for a link that is no CMasterLink, so call it only with the number of a major link.
  CMasterLink* Major(int number) const { return dynamic_cast<CMasterLink*>(Link(Net(), number)); }
};

// Keeps the order and the padding of the entries, so comparisons check both.
QStringList Texts(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by hand.
// The text must match exactly, padding included. A failed QVERIFY2 leaves only this helper; the
// calling test runs on, marked as failed.
void Choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Types into a field of the shown, active dialog and leaves it with Tab.
void Type(QLineEdit* edit, const QString& text) {
  TypeInto(edit, text);
  // Leaving the field is the step that has its text read. Tests about text typed but not left call
  // TypeInto directly instead.
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Uses show rather than exec, so the test keeps control while the dialog is open. Keyboard focus
// needs an active window; the wait gives false on a timeout, so callers verify the result.
bool ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  return QTest::qWaitForWindowActive(&dialog);
}

// Three stages give 3 x 2 = 6 ordered pairs, sorted by the stage left and then by the stage
// entered, each number padded to two places.
const QStringList kSixChanges = {" 1 ->  2", " 1 ->  3", " 2 ->  1", " 2 ->  3", " 3 ->  1", " 3 ->  2"};

}  // namespace

class TestDelayDialogs : public QObject {
  Q_OBJECT
private slots:
  void newDelayNarrowsItsChoices() {
    DelayDialogBed bed;
    CDlgLag dialog(*bed.node);
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Link Delay"));
    QCOMPARE(Texts(dialog.StageChangeList()), kSixChanges);
    QCOMPARE(dialog.StageChangeList()->currentIndex(), -1);
    QCOMPARE(dialog.LinkList()->count(), 0);
    QVERIFY(!dialog.LinkList()->isEnabled() && !dialog.ValueEdit()->isEnabled() && !dialog.OkButton()->isEnabled());
    // At 1 -> 2 link 14 loses and link 12 gains right of way; link 16 runs in neither stage.
    Choose(dialog.StageChangeList(), " 1 ->  2");
    // The losing link comes before the gaining one, so 14 stands ahead of 12: the order is not by
    // number.
    QCOMPARE(Texts(dialog.LinkList()), QStringList({"  14", "  12"}));
    QVERIFY(dialog.LinkList()->isEnabled() && dialog.ValueEdit()->isEnabled());
    QVERIFY(!dialog.OkButton()->isEnabled());
    // Link 12 runs in stage 2 alone, so 1 -> 3 and 3 -> 1 drop out of the list below.
    Choose(dialog.LinkList(), "  12");
    // Only the changes where link 12 starts or ends are left.
    QCOMPARE(Texts(dialog.StageChangeList()), QStringList({" 1 ->  2", " 2 ->  1", " 2 ->  3", " 3 ->  2"}));
    // Refilling the list must keep the change already chosen.
    QCOMPARE(dialog.StageChangeList()->currentText(), QStringLiteral(" 1 ->  2"));
    // A change and a link are enough for OK; no value has been typed yet.
    QVERIFY(dialog.OkButton()->isEnabled());
    Type(dialog.ValueEdit(), "3");
    SaveArtefact(&dialog, "link_delay_dialog.png");
    dialog.OkButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.m_pFromStage, Stage(bed.node, 1));
    QCOMPARE(dialog.m_pToStage, Stage(bed.node, 2));
    QCOMPARE(dialog.m_pLink, bed.Major(12));
    QCOMPARE(dialog.m_nValue, 3);
  }

  void aChangeWhoseLinksAllHaveOneOffersNoLink() {
    DelayDialogBed bed;
    CLinkDelays& bonuses = bed.node->GetSignalNodeControl()->GetBonusGreens();
    // Links 14 and 12 are all that 1 -> 2 can offer, so these two entries use the change up.
    bonuses.AddDelay(Stage(bed.node, 1), Stage(bed.node, 2), Link(bed.Net(), 14));
    bonuses.AddDelay(Stage(bed.node, 1), Stage(bed.node, 2), Link(bed.Net(), 12));
    CDlgBonusGreen dialog(*bed.node);
    dialog.m_pFromStage = Stage(bed.node, 1);
    dialog.m_pToStage = Stage(bed.node, 2);
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Bonus Green"));
    QCOMPARE(dialog.StageChangeList()->currentText(), QStringLiteral(" 1 ->  2"));
    QCOMPARE(dialog.LinkList()->count(), 0);
    QVERIFY(!dialog.LinkList()->isEnabled() && !dialog.ValueEdit()->isEnabled() && !dialog.OkButton()->isEnabled());
    // Link delays are another store: both links are offered there.
    CDlgLag lag(*bed.node);
    lag.m_pFromStage = Stage(bed.node, 1);
    lag.m_pToStage = Stage(bed.node, 2);
    // This dialog is not shown, so its lists are filled by a direct call, after the stages are
    // set.
    lag.Initialise();
    QCOMPARE(lag.LinkList()->count(), 2);
  }

  void editChangesTheValueOnly() {
    DelayDialogBed bed;
    CDlgBonusGreen dialog(*bed.node);
    dialog.m_pFromStage = Stage(bed.node, 2);
    dialog.m_pToStage = Stage(bed.node, 3);
    dialog.m_pLink = bed.Major(12);
    dialog.m_nValue = -4;
    // Set before showing, like the other members: edit mode locks the change and the link, and OK
    // is enabled from the start as both are known.
    dialog.m_bNew = false;
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Bonus Green"));
    QCOMPARE(dialog.StageChangeList()->currentText(), QStringLiteral(" 2 ->  3"));
    QCOMPARE(dialog.LinkList()->currentText(), QStringLiteral("  12"));
    QCOMPARE(dialog.ValueEdit()->text(), QStringLiteral("-4"));
    QVERIFY(!dialog.StageChangeList()->isEnabled());
    QVERIFY(!dialog.LinkList()->isEnabled());
    QVERIFY(dialog.ValueEdit()->isEnabled() && dialog.OkButton()->isEnabled());
  }

  // A dialog destroyed while shown, with a value typed and not left, says nothing: the edit loses
  // its focus only after the dialog itself has gone.
  void destroyedWhileShownReadsNothing() {
    DelayDialogBed bed;
    auto* dialog = new CDlgLag(*bed.node);
    dialog->m_pFromStage = Stage(bed.node, 1);
    dialog->m_pToStage = Stage(bed.node, 2);
    dialog->m_pLink = bed.Major(12);
    dialog->m_bNew = false;
    QVERIFY(ShowActive(*dialog));
    QVERIFY(dialog->ValueEdit()->isEnabled());
    // A link delay below zero brings a message when it is read, so an empty message list shows
    // that -5 was not read.
    TypeInto(dialog->ValueEdit(), "-5");
    // Without focus and a pending edit the deletion would have nothing to trigger, and the test
    // would pass without testing anything.
    QVERIFY(dialog->ValueEdit()->hasFocus() && dialog->ValueEdit()->isModified());
    delete dialog;
    QVERIFY(bed.prompts->messages.empty());
  }

  void linksTypedByNumber() {
    DelayDialogBed bed;
    CDlgLag dialog(*bed.node);
    dialog.m_pFromStage = Stage(bed.node, 1);
    dialog.m_pToStage = Stage(bed.node, 2);
    QVERIFY(ShowActive(dialog));
    QLineEdit* link = dialog.LinkList()->lineEdit();
    // A minor link is no choice, without a word; an unknown number is told.
    Type(link, "13");
    QVERIFY(!dialog.m_pLink);
    QVERIFY(bed.prompts->messages.empty());
    Type(link, "99");
    QVERIFY(!dialog.m_pLink);
    QCOMPARE(bed.LastMessage(), std::string("The entered link does not exist"));
    QVERIFY(!dialog.OkButton()->isEnabled());
    // The refused number is cleared from the field, not left standing.
    QCOMPARE(link->text(), QString());
    Type(link, "14");
    QCOMPARE(dialog.m_pLink, bed.Major(14));
    QCOMPARE(link->text(), QStringLiteral("  14"));
    QVERIFY(dialog.OkButton()->isEnabled());
    // Typed and not left: OK reads it first.
    TypeInto(link, "12");
    // A click made by the program does not move the focus, so OK itself must read the 12;
    // otherwise link 14 would be given back.
    dialog.OkButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.m_pLink, bed.Major(12));
  }

  void valueRulesOfTheTwoKinds() {
    DelayDialogBed bed;
    // A number outside the rule is brought into it with the rule's message and shown selected;
    // text that is no number is refused with the field's name and range, the value kept.
    const struct {
      bool bonus;
      const char* typed;
      // The expected m_nValue. Each dialog starts at 7, so 7 here means the text was refused and
      // the value kept.
      int value;
      const char* shown;
      // Empty where the value must be taken without a message.
      const char* message;
    } cases[] = {
        {true, "-75", -60, "-60", "The Bonus Green Value cannot be longer than the cycletime of any flowgroup."},
        {true, "75", 60, "60", "The Bonus Green Value cannot be longer than the cycletime of any flowgroup."},
        {true, "60", 60, "60", ""},
        {true, "-60", -60, "-60", ""},
        {true, "1e2", 7, "1e2", "Value must be a whole number in the range -60 to 60"},
        {false, "-3", 0, "0", "The Link Delay Value cannot be less than zero"},
        {false, "abc", 7, "abc", "Value must be a whole number of at least 0"},
        {false, "12x", 7, "12x", "Value must be a whole number of at least 0"},
        {false, "250", 250, "250", ""},
    };
    for (const auto& c : cases) {
      std::unique_ptr<CDlgLinkDelay> dialog;
      if (c.bonus) dialog = std::make_unique<CDlgBonusGreen>(*bed.node);
      else dialog = std::make_unique<CDlgLag>(*bed.node);
      dialog->m_pFromStage = Stage(bed.node, 1);
      dialog->m_pToStage = Stage(bed.node, 2);
      dialog->m_pLink = bed.Major(12);
      dialog->m_nValue = 7;
      QVERIFY(ShowActive(*dialog));
      // The prompts gather messages over all cases, so each case counts from here.
      const std::size_t messages = bed.prompts->messages.size();
      Type(dialog->ValueEdit(), c.typed);
      QApplication::processEvents();
      QCOMPARE(dialog->m_nValue, c.value);
      QCOMPARE(dialog->ValueEdit()->text(), QString::fromLatin1(c.shown));
      QCOMPARE(bed.prompts->messages.size(), messages + (*c.message ? 1 : 0));
      if (*c.message) {
        QCOMPARE(bed.LastMessage(), std::string(c.message));
        // Tab had moved on, so the focus must have been brought back to the field.
        QCOMPARE(QApplication::focusWidget(), dialog->ValueEdit());
        QCOMPARE(dialog->ValueEdit()->selectedText(), dialog->ValueEdit()->text());
      }
    }
  }

  // With no flow group there is no cycle time to limit a bonus: -500 stays, where the bed above
  // would bring it to -60.
  void withoutFlowGroupsABonusKeepsItsValue() {
    FakePrompts* prompts = nullptr;
    auto fake = std::make_unique<FakePrompts>();
    // The app takes over the prompts below; this plain pointer stays valid while the app lives.
    prompts = fake.get();
    CMultiViewApp app(std::move(fake), std::make_unique<FakeShell>());
    CKelvorNetwork net(true);
    QCOMPARE(net.GetFlowGroups().GetCount(), 0);
    CKelvorNode* node = delay_test_network::Build(net);
    CDlgBonusGreen dialog(*node);
    dialog.m_pFromStage = Stage(node, 1);
    dialog.m_pToStage = Stage(node, 2);
    dialog.m_pLink = dynamic_cast<CMasterLink*>(Link(net, 12));
    QVERIFY(ShowActive(dialog));
    Type(dialog.ValueEdit(), "-500");
    QCOMPARE(dialog.m_nValue, -500);
    QVERIFY(prompts->messages.empty());
  }
};

// The class is declared in a source file, so its generated moc code has to be included below.
QTEST_MAIN(TestDelayDialogs)
#include "qtest_delay_dialogs.moc"
