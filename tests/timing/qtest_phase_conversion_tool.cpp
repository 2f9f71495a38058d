// The phase intergreen conversion tool driven offscreen like a user on node 9 of the timings
// program (links 31 and 33 in stage 1, 32 in stage 2): opened from the View menu, phases made in
// the count box and by Insert and Delete Phase, phases typed into the table and intergreens into
// the phase grid, the preview's Apply with its undo and its refusal, and a picture of the frame in
// build/test-artefacts/phase_conversion_tool.png.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "viewcore/command_table.h"
#include "model/phases.h"
#include "properties/phase_dialogs.h"
#include "properties/property_dialogs.h"
#include "timing/phase_conversion_tool.h"
#include "timing_test_support.h"
#include "viewkit/widget_ancestors.h"

namespace {

struct CPhaseToolApp : CTimingsApp {
  CKelvorNode* Node9() const { return Doc()->GetNetwork().GetNodes()->FindNode(9); }
  CPhaseIntergreenConversionData& Data() const { return Node9()->GetSignalNodeControl()->GetPhaseConversionData(); }
  CKelvorLink* Link(int number) const { return Doc()->GetNetwork().GetLinks()->FindLink(number); }
  int Ig(int from, int to) const {
    return Node9()->GetSignalNodeControl()->GetLinkIntergreens().GetIntergreenValue(Link(from), Link(to));
  }
  QAction* MenuCommand(int id) const {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    return app->MainFrame()->Commands().FindAction(id);
  }
  static CPhaseIntergreenConversionChildFrame* FrameOf(QWidget* view) {
    return FindAncestor<CPhaseIntergreenConversionChildFrame>(view);
  }
};

// Types a text into the phase-count box and leaves it with Return.
void EnterPhaseCount(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
}

// Answers the next phase choice with the entry of the name given.
struct CPhaseChoiceScript {
  QString pick;
  int shown = 0;
  CPhaseChoiceScript() {
    SetModalRunner([this](QDialog& dialog) {
      auto* choice = dynamic_cast<CDlgPhaseChoice*>(&dialog);
      if (choice == nullptr) return int(QDialog::Rejected);
      ++shown;
      choice->GetList()->setCurrentIndex(choice->GetList()->findText(pick));
      return int(QDialog::Accepted);
    });
  }
  ~CPhaseChoiceScript() { SetModalRunner({}); }
};

}  // namespace

class TestPhaseConversionTool : public QObject {
  Q_OBJECT

private slots:
  void convertsAppliesUndoesAndRefuses() {
    CPhaseToolApp a;
    a.Doc()->SelectNode(a.Node9());
    QAction* show = a.MenuCommand(kelvor::cmd::ShowPhaseIntergreenConverter);
    QVERIFY(show && show->isEnabled());
    show->trigger();
    QApplication::processEvents();
    auto* table = dynamic_cast<CPhaseIntergreenConversionView*>(
        a.Doc()->FindView(CPhaseIntergreenConversionView::kViewType, -1));
    QVERIFY(table);
    CPhaseIntergreenConversionChildFrame* frame = CPhaseToolApp::FrameOf(table);
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Phase Intergreens Conversion Tool: Currently Selected Node (9)"));
    QCOMPARE(frame->size(), QSize(600, 500));
    QCOMPARE(frame->OuterSplitter()->count(), 2);
    QCOMPARE(frame->InnerSplitter()->count(), 2);
    CPhaseIntergreenView* phaseGrid = frame->GetPhaseIntergreenView();
    CPhaseIntergreenConversionPreviewLinkIntergreenView* preview = frame->GetPreviewView();
    CPhaseIntergreenConversionDialogBar* bar = frame->GetDialogBar();
    QLineEdit* count = bar->PhaseCountEdit();
    QPushButton* apply = nullptr;
    for (QPushButton* b : frame->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Apply the converted Link Intergreens shown below")) apply = b;
    QVERIFY(apply);
    QVERIFY(count->isEnabled());
    QCOMPARE(count->text(), QString());
    QVERIFY(!bar->DeleteButton()->isEnabled());
    std::string message;
    QVERIFY(!table->Provider().HasGridData(message));
    QCOMPARE(message, std::string("There are currently no phases at this node."));

    // Two phases from the count box, typed in lower case.
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    EnterPhaseCount(count, "b");
    QCOMPARE(a.Data().GetPhases().GetCount(), 2);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Add Phases"));
    QCOMPARE(count->text(), QStringLiteral("B"));
    QCOMPARE(table->Cache().GetRowCount(), 3);
    QCOMPARE(phaseGrid->Cache().GetRowCount(), 2);

    // Link 31 runs in A, 32 in B, 33 in none: 32 -> 33 gets no converted intergreen.
    table->setFocus();
    QApplication::processEvents();
    GoTo(table, 1, 1);
    TypeAndPress(table, "a", Qt::Key_Down);
    TypeAndPress(table, "b;b", Qt::Key_Down);
    QCOMPARE(table->Cache().GetCellText(1, 1), std::string("A"));
    QCOMPARE(table->Cache().GetCellText(2, 1), std::string("B"));
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Phase Conversion For Link"));
    // A name the node lacks is refused in the status bar.
    GoTo(table, 3, 1);
    TypeAndPress(table, "Q", Qt::Key_Up);
    QCOMPARE(frame->GetStatusText(), QStringLiteral("The phase name not valid for this node."));
    QTest::keyClick(table->Editor(), Qt::Key_Escape);
    QCOMPARE(table->Cache().GetCellText(3, 1), std::string());

    // A -> B and B -> A in the phase grid; a text without a number is refused.
    phaseGrid->setFocus();
    QApplication::processEvents();
    GoTo(phaseGrid, 1, 2);
    TypeAndPress(phaseGrid, "5", Qt::Key_Down);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Phase Intergreen"));
    QVERIFY(!apply->isEnabled());  // B -> A still missing: one-sided
    GoTo(phaseGrid, 2, 1);
    TypeAndPress(phaseGrid, "x", Qt::Key_Up);
    QCOMPARE(frame->GetStatusText(),
             QStringLiteral("Phase Intergreen must be a whole number in the range 0 to 30, or - for none"));
    QTest::keyClick(phaseGrid->Editor(), Qt::Key_Escape);
    GoTo(phaseGrid, 2, 1);
    TypeAndPress(phaseGrid, "6", Qt::Key_Up);
    QCOMPARE(preview->Cache().GetCellText(1, 2), std::string("5"));
    QCOMPARE(preview->Cache().GetCellText(2, 1), std::string("6"));
    QCOMPARE(preview->Cache().GetCellText(2, 3), std::string("-"));
    QVERIFY(apply->isEnabled());

    // Apply, then undo: the old intergreens come back, also 32 -> 33, which Apply took away.
    const int old3132 = a.Ig(31, 32), old3233 = a.Ig(32, 33);
    QVERIFY(old3233 != -1);
    const std::size_t beforeApply = a.Doc()->GetCheckpoints().size();
    QVERIFY(beforeApply > checkpoints);
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(a.Ig(31, 32), 5);
    QCOMPARE(a.Ig(32, 31), 6);
    QCOMPARE(a.Ig(32, 33), -1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Apply Converted Link Intergreens"));
    a.EditItem(kelvor::cmd::EditUndo)->trigger();
    QApplication::processEvents();
    QCOMPARE(a.Ig(31, 32), old3132);
    QCOMPARE(a.Ig(32, 33), old3233);
    // The panes read the network the undo put in place.
    QCOMPARE(preview->Cache().GetCellText(1, 2), std::string("5"));

    // An Apply the cycle cannot hold changes nothing and says why.
    GoTo(phaseGrid, 1, 2);
    TypeAndPress(phaseGrid, "58", Qt::Key_Down);
    QVERIFY(apply->isEnabled());
    const std::size_t beforeRefusal = a.Doc()->GetCheckpoints().size();
    a.Prompts().messages.clear();
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(a.Prompts().messages,
             std::vector<std::string>{"The converted intergreens cannot be applied because the cycle time is not long "
                                      "enough in one or more Flow Groups"});
    QCOMPARE(a.Ig(31, 32), old3132);
    QCOMPARE(a.Ig(32, 33), old3233);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), beforeRefusal);
    GoTo(phaseGrid, 1, 2);
    TypeAndPress(phaseGrid, "5", Qt::Key_Down);

    // Insert Phase C at the end; A -> C alone makes C -> A green.
    {
      CPhaseChoiceScript script;
      script.pick = QStringLiteral("C");
      QTest::mouseClick(bar->InsertButton(), Qt::LeftButton);
      QCOMPARE(script.shown, 1);
    }
    QCOMPARE(a.Data().GetPhases().GetCount(), 3);
    QCOMPARE(count->text(), QStringLiteral("C"));
    GoTo(phaseGrid, 1, 3);
    TypeAndPress(phaseGrid, "3", Qt::Key_Down);
    QCOMPARE(phaseGrid->Cache().GetCellBackColour(3, 1), RGB(0, 224, 0));
    QVERIFY(!apply->isEnabled());
    // 33 runs with 31 in stage 1: giving it phase B makes 31 -> 33 inconsistent.
    table->setFocus();
    QApplication::processEvents();
    GoTo(table, 3, 1);
    TypeAndPress(table, "B", Qt::Key_Up);
    QCOMPARE(preview->Cache().GetCellText(1, 3), std::string("5"));
    QCOMPARE(preview->Cache().GetCellBackColour(1, 3), RGB(0, 200, 200));
    QCOMPARE(preview->Cache().GetCellBackColour(1, 2), RGB(200, 200, 200));

    // Wide enough for the bar, the banners and the Apply button at their full size.
    frame->resize(1000, 560);
    QApplication::processEvents();
    const QImage picture = frame->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactFolder() + "/phase_conversion_tool.png"));

    // The count box asks before deleting; No keeps every phase and puts the name back.
    a.Prompts().questions.clear();
    a.Prompts().yesNo = {false};
    EnterPhaseCount(count, "A");
    QCOMPARE(a.Prompts().questions,
             std::vector<std::string>{"Phases B to C will be deleted.\nDo you want to delete these phases."});
    QCOMPARE(a.Prompts().questionIcons.back(), CUserPrompts::Icon::Warning);
    QCOMPARE(a.Data().GetPhases().GetCount(), 3);
    QCOMPARE(count->text(), QStringLiteral("C"));

    // Deleting phase A renames B to A in the table.
    {
      CPhaseChoiceScript script;
      script.pick = QStringLiteral("A");
      QTest::mouseClick(bar->DeleteButton(), Qt::LeftButton);
    }
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Delete Phase"));
    QCOMPARE(table->Cache().GetCellText(1, 1), std::string());
    QCOMPARE(table->Cache().GetCellText(2, 1), std::string("A"));
    QCOMPARE(table->Cache().GetCellText(3, 1), std::string("A"));
    QCOMPARE(count->text(), QStringLiteral("B"));
  }

  void selectorSetsTheNodeOfEveryPane() {
    CPhaseToolApp a;
    a.Doc()->SelectNode(a.Node9());
    auto* table = dynamic_cast<CPhaseIntergreenConversionView*>(
        a.Doc()->OpenView(CPhaseIntergreenConversionView::kViewType, -1, true));
    QVERIFY(table);
    QApplication::processEvents();
    CPhaseIntergreenConversionChildFrame* frame = CPhaseToolApp::FrameOf(table);
    QComboBox* combo = frame->GetDialogBar()->ComboBox();
    const int node7 = combo->findData(7);
    QVERIFY(node7 > 0);
    combo->setCurrentIndex(node7);
    emit combo->activated(node7);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Phase Intergreens Conversion Tool: Node 7"));
    QCOMPARE(frame->GetPhaseIntergreenView()->m_nKey, 7);
    QCOMPARE(frame->GetPreviewView()->m_nKey, 7);
    QCOMPARE(frame->GetPreviewView()->Cache().GetRowCount(), 5);  // links 11 to 15
    frame->OnNodePicked(3);  // not signalled
    QVERIFY(!frame->GetDialogBar()->PhaseCountEdit()->isEnabled());
    QVERIFY(!frame->GetDialogBar()->InsertButton()->isEnabled());
  }

  void countBoxBroadcastsAndPhasesBeyondZZAreRefused() {
    CPhaseToolApp a;
    auto* table = dynamic_cast<CPhaseIntergreenConversionView*>(
        a.Doc()->OpenView(CPhaseIntergreenConversionView::kViewType, 9, false));
    QVERIFY(table);
    QApplication::processEvents();
    CPhaseIntergreenConversionChildFrame* frame = CPhaseToolApp::FrameOf(table);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Phase Intergreens Conversion Tool: Node 9"));
    QCOMPARE(frame->GetPreviewView()->m_nKey, 9);
    QLineEdit* count = frame->GetDialogBar()->PhaseCountEdit();
    CRecordingView recorder;
    a.Doc()->AddView(&recorder);

    // Insert Phase with no phase makes A without asking; the last name again changes nothing
    // but is still told to every view; text that is no name is refused with the box's name and
    // range, as is a third letter, which is not dropped to leave another name ("abc" is no "AB").
    QTest::mouseClick(frame->GetDialogBar()->InsertButton(), Qt::LeftButton);
    QCOMPARE(a.Data().GetPhases().GetCount(), 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Insert Phase"));
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    recorder.hints.clear();
    EnterPhaseCount(count, "A");
    QCOMPARE(recorder.hints, std::vector<unsigned>{1u});
    for (const char* typed : {"7", "abc"}) {
      a.Prompts().messages.clear();
      EnterPhaseCount(count, typed);
      QCOMPARE(a.Prompts().messages,
               std::vector<std::string>{"Show phases up to must be a phase name in the range A to ZZ"});
      QCOMPARE(count->text(), QString::fromLatin1(typed).toUpper());
      QCOMPARE(count->selectedText(), count->text());
      QCOMPARE(a.Data().GetPhases().GetCount(), 1);
      QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
    }
    // Escape after a refusal takes the letters back to the last phase's name, and leaving the
    // box then changes nothing and says nothing.
    a.Prompts().messages.clear();
    EnterPhaseCount(count, "ZZZ");
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QTest::keyClick(count, Qt::Key_Escape);
    QCOMPARE(count->text(), QStringLiteral("A"));
    QVERIFY(!count->isModified());
    QTest::keyClick(count, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    QCOMPARE(a.Data().GetPhases().GetCount(), 1);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);

    // Up to ZZ, then one more is refused with the model's message and no undo step.
    EnterPhaseCount(count, "ZZ");
    QCOMPARE(a.Data().GetPhases().GetCount(), 702);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    a.Prompts().messages.clear();
    // The dialog's default: after the last phase.
    SetModalRunner([](QDialog&) { return int(QDialog::Accepted); });
    QTest::mouseClick(frame->GetDialogBar()->InsertButton(), Qt::LeftButton);
    SetModalRunner({});
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"There can be no more than 702 phases (A to ZZ)"});
    QCOMPARE(a.Data().GetPhases().GetCount(), 702);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(count->text(), QStringLiteral("ZZ"));
    a.Doc()->RemoveView(&recorder);
  }
};

QTEST_MAIN(TestPhaseConversionTool)
#include "qtest_phase_conversion_tool.moc"
