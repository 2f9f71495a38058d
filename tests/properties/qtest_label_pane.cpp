// The label pane: text and height through the label's correcting setters (never refused),
// the colour through the colour dialog, the refresh on the label bits, and the properties dock.
#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

#include "model/flow_groups.h"
#include "model/labels.h"
#include "properties/label_properties_view.h"
#include "properties/property_dialogs.h"
#include "property_test_support.h"

namespace {

// Holds a document with two labels and the label pane. The labels are filled straight in the
// model, so tests count undo steps from 0.
struct LabelBed : PropertyTestBed {
  CLabelPropertiesView* pane = new CLabelPropertiesView;
  bool shown = false;

  // Pass false to start with nothing selected, as the refresh test does.
  explicit LabelBed(bool selectLabel = true) {
    CLabels& labels = doc->GetDocData().GetLabels();
    CLabel* first = labels.InsertLabel(1);
    first->SetText("High Street");
    first->SetColour(RGB(0, 0, 160));
    labels.InsertLabel(2)->SetText("Mill Lane");
    if (selectLabel) doc->GetDocData().SelectLabelObject(first);
    // Filling the labels must not leave the document marked as changed before a test begins.
    doc->SetModifiedFlag(false);
    shown = Show(pane, QSize(460, 220));
  }
  ~LabelBed() { SetModalRunner({}); }
  // Asks the document each time, so it follows the selection and not the label first chosen.
  CLabel* Label() const { return doc->GetDocData().GetSelectedLabel(); }
  // Looks on the sheet's first page only, and gives null if the control is not a line edit.
  QLineEdit* Edit(int id) const {
    return qobject_cast<QLineEdit*>(pane->GetSheet()->GetPages().front()->FindControl(id));
  }
  QLineEdit* Text() const { return Edit(CLabelPropertyPageLabel::IdText); }
  QLineEdit* Height() const { return Edit(CLabelPropertyPageLabel::IdHeight); }
  // Tab moves the focus on, and leaving the field is what hands the typed text to the label.
  void Enter(QLineEdit* edit, const QString& text) const {
    TypeInto(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // Reads the colour from the palette's Window role, not from painted pixels.
  QColor Square() const {
    auto* square = pane->GetSheet()->GetPages().front()->FindControl(CLabelPropertyPageLabel::IdColour);
    return square->palette().color(QPalette::Window);
  }
  QPushButton* ChangeButton() const {
    return qobject_cast<QPushButton*>(pane->GetSheet()->GetPages().front()->FindControl(CLabelPropertyPageLabel::IdChangeColour));
  }
};

}  // namespace

class TestLabelPane : public QObject {
  Q_OBJECT
private slots:
  void showsTheSelectedLabel() {
    LabelBed b;
    QVERIFY(b.shown);
    QCOMPARE(b.pane->GetViewType(), 8);
    QCOMPARE(b.pane->GetSheet()->GetTabBar()->tabText(0), QStringLiteral("Label"));
    QCOMPARE(b.Text()->text(), QStringLiteral("High Street"));
    // The bed sets no height, so this is the one a new label starts with: 50 tenths of a
    // millimetre.
    QCOMPARE(b.Height()->text(), QStringLiteral("5.0"));
    QCOMPARE(b.Square(), QColor(0, 0, 160));
  }

  // A height is stored as typed (in tenths, further places rounded) or refused: outside 1 to 100 mm
  // with the model's message, text that is no number with the field's; nothing changes then.
  void heightsAreStoredAsTypedOrRefused() {
    LabelBed b;
    QVERIFY(b.shown);
    // The cases run in order on one label, so stored and steps carry over. 4.56 mm is 45.6 tenths,
    // stored as 46, in step 1; the three refusals keep 46 and 1; 8.2 gives 82 and step 2.
    const struct {
      const char* typed;
      int stored;
      const char* shown;
      int steps;
      const char* message;  // empty: taken
    } cases[] = {
        {"4.56", 46, "4.6", 1, ""},  // rounded, in tenths of a millimetre
        {"200", 46, "200", 1, "Label text height must be in the range 1 to 100mm"},
        {"0.5", 46, "0.5", 1, "Label text height must be in the range 1 to 100mm"},
        {"abc", 46, "abc", 1, "Text Height must be a number in the range 1.0 to 100.0"},
        {"8.2", 82, "8.2", 2, ""},  // no binary fraction loses a unit
    };
    for (const auto& c : cases) {
      // Cleared so that each case is compared with its own messages only.
      b.prompts->messages.clear();
      b.Enter(b.Height(), c.typed);
      QCOMPARE(b.Label()->GetHeight(), c.stored);
      // A refused entry stays in the field as typed, "200" for example, while the label keeps 46.
      QCOMPARE(b.Height()->text(), QString(c.shown));
      QCOMPARE(b.doc->CountUndoSteps(), c.steps);
      QCOMPARE(b.prompts->messages, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
      // Escape gives up the refused text. Without it the field would still hold that text at the
      // colour check and when the next case begins.
      if (*c.message) QTest::keyClick(b.Height(), Qt::Key_Escape);
      QVERIFY(IsBlack(b.Height()));
    }
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Label Text Height"));
  }

  void textsAreTrimmedFilledAndCut() {
    LabelBed b;
    QVERIFY(b.shown);
    b.Enter(b.Text(), "   Bridge Road  ");
    QCOMPARE(b.Label()->GetText(), std::string("Bridge Road"));
    QCOMPARE(b.Text()->text(), QStringLiteral("Bridge Road"));
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Label Text"));
    // Blanks round the present text change nothing: no step.
    b.Enter(b.Text(), " Bridge Road ");
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    b.Enter(b.Text(), "");
    // An empty text is not refused but replaced, and the field shows the replacement.
    QCOMPARE(b.Label()->GetText(), std::string("(blank)"));
    QCOMPARE(b.Text()->text(), QStringLiteral("(blank)"));
    // The field says its limit, and typing stops there with the field saying why.
    QVERIFY(b.Text()->toolTip().contains(QStringLiteral("At most 50 characters")));
    // The name with its blank is 17 characters, so four make 68, cut to 60. The first 50 are two
    // whole names (34) and 16 more, ending in "Name" with no blank after it, so trimming takes
    // nothing from the expected text.
    const QString sixty = QString("Long Street Name ").repeated(4).left(60);
    // Typed without Enter(), so that the tool tip can be read before Tab leaves the field.
    TypeInto(b.Text(), sixty);
    QCOMPARE(QToolTip::text(), QStringLiteral("Label Text holds at most 50 characters"));
    QTest::keyClick(b.Text(), Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(b.Label()->GetText(), sixty.left(50).toStdString());
    QCOMPARE(b.Text()->text(), sixty.left(50));
    // The three steps are the trimmed name, "(blank)" and the cut text; the entry with blanks
    // round the same name added none.
    QCOMPARE(b.doc->CountUndoSteps(), 3);
    QVERIFY(b.prompts->messages.empty());
    SaveArtefact(b.paneFrame, "label_pane.png");
  }

  void colourThroughTheDialogOneStepWhenItDiffers() {
    LabelBed b;
    QVERIFY(b.shown);
    QColor offered;
    QColor answer(200, 30, 30);
    bool accept = true;
    // Captures by reference, so changing answer and accept further down steers the next dialog
    // without setting a new runner.
    SetModalRunner([&](QDialog& dialog) {
      auto* colours = qobject_cast<QColorDialog*>(&dialog);
      if (!colours) return int(QDialog::Rejected);
      offered = colours->currentColor();
      // Set even when the dialog is then cancelled, so the test shows that a colour picked but not
      // accepted is dropped.
      colours->setCurrentColor(answer);
      if (accept) colours->accept();
      else colours->reject();
      return dialog.result();
    });
    QTest::mouseClick(b.ChangeButton(), Qt::LeftButton);
    QCOMPARE(offered, QColor(0, 0, 160));
    QCOMPARE(b.Label()->GetColour(), RGB(200, 30, 30));
    QCOMPARE(b.Square(), QColor(200, 30, 30));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
    QCOMPARE(b.doc->GetUndoDescription(), std::string("Edit Label Colour"));
    QCOMPARE(b.counter->lastHint, unsigned(HintNetworkData));
    // The same colour again, or a cancelled dialog: nothing.
    QTest::mouseClick(b.ChangeButton(), Qt::LeftButton);
    answer = QColor(0, 200, 0);
    accept = false;
    QTest::mouseClick(b.ChangeButton(), Qt::LeftButton);
    QCOMPARE(b.Label()->GetColour(), RGB(200, 30, 30));
    QCOMPARE(b.doc->CountUndoSteps(), 1);
  }

  void aSmallPaneScrollsToItsPage() {
    LabelBed b;
    QVERIFY(b.shown);
    QCOMPARE(b.pane->horizontalScrollBar()->maximum(), 0);
    // The frame round the pane is resized, and the pane gets its size through it.
    b.paneFrame->resize(180, 90);
    QApplication::processEvents();
    QVERIFY(b.pane->horizontalScrollBar()->maximum() > 0);
    QVERIFY(b.pane->verticalScrollBar()->maximum() > 0);
    // Grown again, the sheet fills the pane.
    b.paneFrame->resize(700, 400);
    QApplication::processEvents();
    QCOMPARE(b.pane->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(b.pane->GetSheet()->width(), b.pane->viewport()->width());
  }

  void refreshFollowsTheLabelBits() {
    LabelBed b(false);
    QVERIFY(b.shown);
    // Nothing selected: the page is there and loads nothing.
    QCOMPARE(b.Text()->text(), QString());
    // The second label is in the document from the start, though nothing is selected yet.
    CLabel* second = b.doc->GetDocData().GetLabels().GetLabel(2);
    b.doc->SelectLabel(second);
    QCOMPARE(b.Text()->text(), QStringLiteral("Mill Lane"));
    // A change of another kind reloads nothing.
    second->SetText("Mill Road");
    // Neither of these bits concerns labels, so the old text must stay; HintNetworkData then
    // brings in the new one.
    b.doc->UpdateAllViewsWithHint(nullptr, HintNodeSelection | HintGeometry);
    QCOMPARE(b.Text()->text(), QStringLiteral("Mill Lane"));
    b.doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(b.Text()->text(), QStringLiteral("Mill Road"));
    // Deselected: the last values stay.
    b.doc->SelectLabel(nullptr);
    QCOMPARE(b.Text()->text(), QStringLiteral("Mill Road"));
  }

  void dockShowsOnePaneByViewType() {
    LabelBed b;
    QVERIFY(b.shown);
    QMainWindow layoutWindow;
    auto* dock = new CPropertiesDock(&layoutWindow);
    layoutWindow.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto* blank = new CBlankPropertiesView;
    auto* label = new CLabelPropertiesView;
    // The label pane is made a view of the document so that it loads the selected label; the blank
    // pane needs no document.
    b.doc->AddView(label);
    dock->AddPane(blank);
    dock->AddPane(label);
    QCOMPARE(dock->windowTitle(), QStringLiteral("Properties"));
    QCOMPARE(dock->ShowPane(8), label);
    QCOMPARE(dock->GetShownViewType(), 8);
    // Asking for a view type without a pane gives null and leaves the pane shown before in place.
    QCOMPARE(dock->ShowPane(5), nullptr);  // no node pane in this dock
    QCOMPARE(dock->GetShownPane(), label);
    QCOMPARE(dock->ShowPane(9), blank);
    QCOMPARE(blank->findChild<QLabel*>()->text(), QStringLiteral("No item selected"));
    layoutWindow.resize(400, 300);
    layoutWindow.show();
    // isVisible() is true only once the window itself is shown, so the checks above ask the dock
    // and those below ask the widgets.
    QVERIFY(QTest::qWaitForWindowExposed(&layoutWindow));
    QVERIFY(blank->isVisible());
    dock->ShowPane(8);
    QVERIFY(label->isVisible());
    QCOMPARE(qobject_cast<QLineEdit*>(label->GetSheet()->GetPages().front()->FindControl(1210))->text(),
             QStringLiteral("High Street"));
    delete dock;  // the panes leave before the document
  }
};

// The moc file is included after it because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestLabelPane)
#include "qtest_label_pane.moc"
