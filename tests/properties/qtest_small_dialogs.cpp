// The small dialogs of the flow groups, the phase tool, the route definition, the cruise
// conversion and the card review, driven as the user drives them: what each offers and chooses
// first, what it refuses, and the flow group edit as one undo step only when something changed
// (an empty title refused).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/phases.h"
#include "model/preferences.h"
#include "properties/card_value_dlg.h"
#include "properties/convert_speed_times_dlg.h"
#include "properties/flow_group_edit_dlg.h"
#include "properties/phase_dialogs.h"
#include "properties/property_dialogs.h"
#include "properties/route_dialogs.h"
#include "property_test_support.h"

namespace {

// Stands in for the colour picker: it gives the same prepared answer to each request and keeps the
// colour the dialog passed in, so a test can check both directions without a real picker.
class ScriptedColour : public CColourChooser {
public:
  explicit ScriptedColour(std::optional<COLORREF> answer) : m_answer(answer) {}
  std::optional<COLORREF> ChooseColour(QWidget*, COLORREF initial) override {
    offered.push_back(initial);
    return m_answer;
  }
  // The initial colours in the order they were passed in, one entry per request; the size
  // therefore also tells how often the chooser was asked.
  std::vector<COLORREF> offered;

private:
  std::optional<COLORREF> m_answer;
};

}  // namespace

// Each test registers a script with ScriptDialogs before it opens a dialog, since the opening call
// returns only when the dialog has ended. The script does the user's typing and clicking
// meanwhile, and the results are compared afterwards.
class TestSmallDialogs : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this after every test function, failed ones included. The modal runner, the
  // colour chooser and the preferences are shared by the whole program, so a setting left behind
  // would change the tests that follow.
  void cleanup() {
    SetModalRunner({});
    SetColourChooser(nullptr);
    Preferences() = CPreferences();
  }

  void phaseChoices() {
    CPhases phases(nullptr);
    for (int n = 1; n <= 3; ++n) phases.InsertPhase(n);
    CDlgPhaseInsert insert(phases);
    QCOMPARE(insert.windowTitle(), QStringLiteral("Insert Phase"));
    // Inserting offers one place more than there are phases: three phases give A to D, with the
    // new last place chosen at first. The phase number is the list index plus one, so index 1 is
    // phase 2.
    QCOMPARE(ComboEntries(insert.GetList()), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(insert.GetList()->currentText(), QStringLiteral("D"));
    QCOMPARE(insert.GetPhaseNumber(), 4);
    insert.GetList()->setCurrentIndex(1);
    QCOMPARE(insert.GetPhaseNumber(), 2);

    CDlgPhaseDelete remove(phases);
    QCOMPARE(remove.windowTitle(), QStringLiteral("Delete Phase"));
    QCOMPARE(ComboEntries(remove.GetList()), (QStringList{"A", "B", "C"}));
    QCOMPARE(remove.GetPhaseNumber(), 1);
    // The user picks another with the keyboard.
    ScriptDialogs([](QDialog& d) {
      // Controls are found by object name, which is the control's number as text.
      auto* list = d.findChild<QComboBox*>(QStringLiteral("1621"));
      // A failing QVERIFY returns from the lambda alone, not from the test function. The pointer
      // is tested first, so a list that was not found is not dereferenced.
      QVERIFY(list && list->hasFocus());
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(&d, Qt::Key_Return);
    });
    QCOMPARE(RunModal(remove), int(QDialog::Accepted));
    QCOMPARE(remove.GetPhaseNumber(), 2);

    // Two-letter names after Z; nothing to delete in an empty list.
    for (int n = 4; n <= 27; ++n) phases.InsertPhase(n);
    // With 27 phases there are 28 places: index 25 is Z, index 26 is AA and index 27, the new last
    // place, is AB.
    CDlgPhaseInsert beyondZ(phases);
    QCOMPARE(beyondZ.GetList()->currentText(), QStringLiteral("AB"));
    QCOMPARE(beyondZ.GetList()->itemText(26), QStringLiteral("AA"));
    CPhases none(nullptr);
    // Phase numbers start at 1, so 0 can stand for no phase.
    QCOMPARE(CDlgPhaseDelete(none).GetPhaseNumber(), 0);
    QCOMPARE(ComboEntries(CDlgPhaseInsert(none).GetList()), QStringList{"A"});
  }

  void routeNameAsTyped() {
    CDlgTDRouteNew dialog("High Street");
    ScriptDialogs([](QDialog& d) {
      auto* name = d.findChild<QLineEdit*>(QStringLiteral("1185"));
      QVERIFY(name);
      QCOMPARE(name->text(), QStringLiteral("High Street"));
      // The offered name is selected so that the typing replaces it instead of adding to it.
      name->selectAll();
      QTest::keyClicks(name, "  Mill Lane");
      QTest::keyClick(name, Qt::Key_Return);
    });
    QCOMPARE(RunModal(dialog), int(QDialog::Accepted));
    // The two leading spaces must survive: the dialog hands the name back untrimmed.
    QCOMPARE(dialog.GetName(), std::string("  Mill Lane"));
    CDlgTDRouteNew empty;
    QCOMPARE(empty.GetName(), std::string());
  }

  void routeLinkCandidates() {
    CKelvorNetwork net(true);
    // The links are created out of order, so that the ascending lists expected below cannot come
    // from the order of creation.
    for (int number : {9, 1, 5, 2, 7}) net.GetLinks()->CreateMajorLink(number);
    const auto link = [&](int n) { return net.GetLinks()->FindLink(n); };
    net.GetLinkConnectors()->AddConnector(link(2), link(5));
    net.GetLinkConnectors()->AddConnector(link(7), link(5));
    net.GetLinkConnectors()->AddConnector(link(5), link(9));
    const struct {
      // The link at the end of the route being extended, or 0 when the route has no links yet; the
      // next field says on which side the new link goes.
      int end;
      bool downstream;
      bool disconnected;
      std::vector<int> offered;
    } cases[] = {
        {0, false, false, {1, 2, 5, 7, 9}},  // an empty route: every link in number order
        {0, true, false, {1, 2, 5, 7, 9}},
        {5, false, false, {2, 7}},  // the links with a connector into 5
        {5, true, false, {9}},      // the links 5 has a connector into
        {5, false, true, {1, 2, 5, 7, 9}},
        {1, false, false, {}},  // nothing leads into link 1
    };
    for (const auto& c : cases) {
      Preferences().AllowCreationOfDisconnectedRoutes = c.disconnected;
      CDlgKelvorTDRouteNewLink dialog(net, c.end, c.downstream);
      // Starts at -1, which no list can count, so a script that did not run fails the comparison
      // even where no link is offered.
      int shownRows = -1;
      ScriptDialogs([&](QDialog& d) {
        shownRows = qobject_cast<CDlgKelvorTDRouteNewLink*>(&d)->GetList()->count();
        QTest::keyClick(&d, Qt::Key_Return);
      });
      QCOMPARE(RunModal(dialog), int(QDialog::Accepted));
      QCOMPARE(dialog.GetOfferedLinks(), c.offered);
      QCOMPARE(shownRows, int(c.offered.size()));
      // An empty list has no item 0, hence the null test. A row shows the number right-aligned in
      // four characters, so link 2 reads as three spaces and a 2.
      QCOMPARE(dialog.GetList()->item(0) ? dialog.GetList()->item(0)->text() : QString(),
               c.offered.empty() ? QString() : QString("%1").arg(c.offered.front(), 4));
      // OK takes the first, chosen at the start; 0 when the list is empty.
      QCOMPARE(dialog.GetLinkNumber(), c.offered.empty() ? 0 : c.offered.front());
    }
    // Another link chosen with the mouse.
    CDlgKelvorTDRouteNewLink dialog(net, 0, false);
    ScriptDialogs([](QDialog& d) {
      QListWidget* list = qobject_cast<CDlgKelvorTDRouteNewLink*>(&d)->GetList();
      // Row 3 of 1, 2, 5, 7, 9 is link 7. Item rectangles are in viewport coordinates, so the
      // clicks go to the viewport and not to the list itself.
      const QPoint seven = list->visualItemRect(list->item(3)).center();
      // A double click is a press and release, then the second press.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, seven);
      // No key or button follows, so the double click alone has to accept the dialog.
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, seven);
    });
    QCOMPARE(RunModal(dialog), int(QDialog::Accepted));
    QCOMPARE(dialog.GetLinkNumber(), 7);
  }

  void conversionWarningCancelsOnEnter() {
    const struct {
      bool pressOk;
      int result;
    } cases[] = {{false, QDialog::Rejected}, {true, QDialog::Accepted}};
    for (const auto& c : cases) {
      CDlgConvertSpeedTimes warning;
      QCOMPARE(warning.windowTitle(), QStringLiteral("Warning"));
      ScriptDialogs([&](QDialog& d) {
        auto& w = static_cast<CDlgConvertSpeedTimes&>(d);
        // Enter presses the default button, so with Cancel as the default a hasty Enter rejects
        // the conversion; accepting takes a deliberate click on OK.
        QVERIFY(w.GetCancelButton()->isDefault());
        QVERIFY(!w.GetOkButton()->isDefault());
        if (c.pressOk)
          QTest::mouseClick(w.GetOkButton(), Qt::LeftButton);
        else
          QTest::keyClick(&w, Qt::Key_Return);
      });
      QCOMPARE(RunModal(warning), c.result);
    }
  }

  void cardValueRangeAndWholeNumbers() {
    PropertyTestBed bed;  // the application whose prompts show the refusals
    // Text that is not a whole number gets a different message from a number out of range.
    // 99999999999 is too large for a 32-bit int and must still be reported as out of range, while
    // spaces around 45 are ignored.
    const struct {
      const char* typed;
      const char* message;  // null: accepted
      int value;
    } cases[] = {
        {"32001", "Please enter an integer between -32000 and 32000.", 0},
        {"-32001", "Please enter an integer between -32000 and 32000.", 0},
        {"99999999999", "Please enter an integer between -32000 and 32000.", 0},
        {"4x", "Card value must be a whole number in the range -32000 to 32000", 0},
        {"", "Card value must be a whole number in the range -32000 to 32000", 0},
        {"-32000", nullptr, -32000},
        {"32000", nullptr, 32000},
        {" 45 ", nullptr, 45},
    };
    for (const auto& c : cases) {
      // The bed serves all the cases, so an earlier refusal would otherwise still be there when an
      // accepted value is checked for having no message.
      bed.prompts->messages.clear();
      CCardValuePrompt prompt;
      bool stayedOpen = false;
      ScriptDialogs([&](QDialog& d) {
        auto& dialog = static_cast<CCardValueDlg&>(d);
        QCOMPARE(dialog.GetEdit()->text(), QStringLiteral("12"));
        dialog.GetEdit()->selectAll();
        // Typing an empty string sends no keys and would leave the selected 12 in place, so the
        // field is emptied first.
        QTest::keyClick(dialog.GetEdit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.GetEdit(), c.typed);
        QTest::keyClick(dialog.GetEdit(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        // A refused value leaves the dialog open; it has to be closed here for the Edit call below
        // to return.
        if (stayedOpen) dialog.reject();
      });
      int value = 12;
      QCOMPARE(prompt.Edit(value), c.message == nullptr);
      QCOMPARE(stayedOpen, c.message != nullptr);
      QCOMPARE(bed.LastMessage(), std::string(c.message ? c.message : ""));
      // A refusal must leave the caller's value at 12, even though the dialog was filled with
      // other text.
      QCOMPARE(value, c.message ? 12 : c.value);
    }
  }

  void editFlowGroupIsOneStepWhenSomethingChanged() {
    PropertyTestBed bed;
    CKelvorDoc& doc = *bed.doc;
    CFlowGroups& groups = doc.GetNetwork().GetFlowGroups();
    groups.InsertFlowGroup(2, -1, true)->SetTitle("Evening Peak");
    groups.InsertFlowGroup(3, -1, true)->SetTitle("Saturday");
    CFlowGroup* evening = groups.GetFlowGroup(2);
    evening->SetDescription("16:30 to 18:30");
    evening->SetColour(RGB(0, 128, 0));
    // The id is kept because the edit below changes the group's place, after which place 2 belongs
    // to another group.
    const int eveningId = evening->GetId();

    // The same colour chosen again, OK: nothing changes, no step.
    auto same = std::make_unique<ScriptedColour>(RGB(0, 128, 0));
    // Ownership passes to SetColourChooser on the next line; this plain pointer is for reading the
    // record and must not be used once another chooser is installed.
    ScriptedColour* chooser = same.get();
    SetColourChooser(std::move(same));
    QStringList places;
    QString chosenPlace;
    ScriptDialogs([&](QDialog& d) {
      auto* number = d.findChild<QComboBox*>(QStringLiteral("1322"));
      places = ComboEntries(number);
      chosenPlace = number->currentText();
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1239")), Qt::LeftButton);
      QTest::keyClick(&d, Qt::Key_Return);
    });
    // OK was pressed, yet the result is false: it tells whether the document changed, not how the
    // dialog was closed.
    QVERIFY(!EditFlowGroup(doc, 2));
    QCOMPARE(places, (QStringList{" 1", " 2", " 3"}));
    QCOMPARE(chosenPlace, QStringLiteral(" 2"));
    QCOMPARE(chooser->offered, std::vector<COLORREF>{RGB(0, 128, 0)});
    QCOMPARE(doc.CountUndoSteps(), 0);
    QCOMPARE(bed.counter->notices, 0);

    // Cancel after changes: nothing.
    SetColourChooser(std::make_unique<ScriptedColour>(RGB(200, 0, 0)));
    ScriptDialogs([](QDialog& d) {
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1239")), Qt::LeftButton);
      // The new colour has already been picked when Escape comes, so the dialog must hold its
      // changes back until OK.
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QVERIFY(!EditFlowGroup(doc, 2));
    QCOMPARE(evening->GetColour(), RGB(0, 128, 0));
    QCOMPARE(doc.CountUndoSteps(), 0);

    // An empty title is refused: the dialog stays with its title field focused and selected,
    // and Escape then leaves everything as it was.
    bool stayed = false, focused = false;
    ScriptDialogs([&](QDialog& d) {
      auto* title = d.findChild<QLineEdit*>(QStringLiteral("1084"));
      title->selectAll();
      // Two spaces count as an empty title, so the check is not just for zero characters.
      QTest::keyClicks(title, "  ");
      QTest::keyClick(&d, Qt::Key_Return);
      // Lets pending events run before the focus and the selection are read.
      QApplication::processEvents();
      stayed = d.isVisible() && d.result() != QDialog::Accepted;
      focused = title->hasFocus() && title->selectedText() == QStringLiteral("  ");
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    bed.prompts->messages.clear();
    QVERIFY(!EditFlowGroup(doc, 2));
    QVERIFY(stayed);
    QVERIFY(focused);
    QCOMPARE(bed.prompts->messages, std::vector<std::string>{"The Flow Group Title must not be empty"});
    QCOMPARE(evening->GetTitle(), std::string("Evening Peak"));
    QCOMPARE(doc.CountUndoSteps(), 0);

    // Moved to the end, retitled and recoloured: one step, hint 33.
    ScriptDialogs([](QDialog& d) {
      auto* number = d.findChild<QComboBox*>(QStringLiteral("1322"));
      // Index 2 is place 3, the last of the three.
      number->setCurrentIndex(2);
      auto* title = d.findChild<QLineEdit*>(QStringLiteral("1084"));
      title->selectAll();
      QTest::keyClicks(title, "PM Peak");
      // The chooser installed for the cancelled edit is still in place and answers RGB(200, 0, 0)
      // again.
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1239")), Qt::LeftButton);
      QTest::keyClick(&d, Qt::Key_Return);
    });
    QVERIFY(EditFlowGroup(doc, 2));
    QCOMPARE(doc.CountUndoSteps(), 1);
    QCOMPARE(doc.GetUndoDescription(), std::string("Edit Flow Group"));
    QCOMPARE(bed.counter->lastHint, unsigned(HintNetworkData | HintFlowGroups));
    const CFlowGroup* edited = groups.FindFlowGroupById(eveningId);
    QCOMPARE(edited->GetPosition(), 3);
    QCOMPARE(edited->GetTitle(), std::string("PM Peak"));
    QCOMPARE(edited->GetDescription(), std::string("16:30 to 18:30"));
    QCOMPARE(edited->GetColour(), RGB(200, 0, 0));
    // Moving the evening group from place 2 to 3 shifts Saturday up from 3 to 2.
    QCOMPARE(groups.GetFlowGroup(2)->GetTitle(), std::string("Saturday"));
    // Undo puts it all back.
    QVERIFY(doc.Step(1));
    // Looked up afresh through the document, not through the pointers and references taken before
    // the undo.
    const CFlowGroup* restored = doc.GetNetwork().GetFlowGroups().GetFlowGroup(2);
    QCOMPARE(restored->GetTitle(), std::string("Evening Peak"));
    QCOMPARE(restored->GetColour(), RGB(0, 128, 0));

    // No flow group at the place: no dialog.
    bool shown = false;
    // This runner only records that it was called. Place 4 is one past the three groups, so the
    // edit must return before it opens a dialog.
    SetModalRunner([&](QDialog&) {
      shown = true;
      return int(QDialog::Accepted);
    });
    QVERIFY(!EditFlowGroup(doc, 4));
    QVERIFY(!shown);
  }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSmallDialogs)
#include "qtest_small_dialogs.moc"
