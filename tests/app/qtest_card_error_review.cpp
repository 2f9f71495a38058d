// File > Import of a TRANSYT data file with problems: the "Card Errors" window over the imported
// cards, driven with keys and clicks. The problems are the loader's; selecting one marks its
// cards on yellow and scrolls them into view; double clicks mend card values; ReCheck loads the
// edited deck again; Accept opens it; Cancel, Escape and closing the window give the import up
// and leave the open document as it was.
#include <QHeaderView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <deque>
#include <functional>

#include "app/qt_user_prompts.h"
#include "app_test_support.h"
#include "cards/file_data_errors.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "platform/file_system.h"
#include "properties/card_errors_dlg.h"
#include "properties/card_value_dlg.h"
#include "properties/property_dialogs.h"
#include "transyt/transyt_card.h"
#include "transyt/transyt_file_data.h"

namespace {

const std::string kFaultyDeck = KELVOR_TEST_DATA "/transyt/import/faulty_t11.dat";

// The application with the program's own file formats and the review window, File > Import
// answered with the given file, every modal dialog run by the script below.
struct ImportApp {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app;

  ImportApp() {
    app = StartAppWithDialogs(t, dialogs);
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  void Import(const std::string& path) {
    FakeFileDialogView::Step step;
    step.fileName = path;
    dialogs->steps.push_back(step);
    t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::No);  // the open document is not saved
    app->OnImportTransytFile();
  }
};

// Each showing of "Card Errors" takes the next step; the value prompt types the next entry and
// presses Enter, and gives up when the prompt is still open after it (a refused entry).
struct Script {
  std::deque<std::function<void(CDlgCardErrors&)>> reviews;
  std::deque<QString> entries;
  QStringList offered;  // what each value prompt showed as it opened
  int shown = 0;

  Script() {
    SetModalRunner([this](QDialog& dialog) {
      if (auto* review = dynamic_cast<CDlgCardErrors*>(&dialog)) {
        ++shown;
        review->resize(720, 300);  // fewer rows than the deck holds: the grid scrolls
        review->show();
        if (!QTest::qWaitForWindowExposed(review) || reviews.empty()) return int(ReviewCancel);
        auto step = reviews.front();
        reviews.pop_front();
        step(*review);
        if (review->isVisible()) review->hide();
        return review->result();
      }
      auto* prompt = dynamic_cast<CCardValueDlg*>(&dialog);
      if (!prompt) return int(QDialog::Rejected);
      prompt->show();
      offered << prompt->GetEdit()->text();
      while (prompt->isVisible() && !entries.empty()) {
        prompt->GetEdit()->selectAll();
        QTest::keyClicks(prompt->GetEdit(), entries.front());
        entries.pop_front();
        QTest::keyClick(prompt->GetEdit(), Qt::Key_Return);
      }
      if (prompt->isVisible()) prompt->reject();
      return prompt->result();
    });
  }
  ~Script() { SetModalRunner({}); }
};

// The middle of a field of a row, when the row is in view.
QPoint FieldPoint(CDlgCardErrors& dlg, int row, int field) {
  CCardErrorReview& review = dlg.GetReview();
  const int v = row - review.GetFirstVisibleRow();
  const int fieldWidth = review.GetFieldWidthTenths();
  return {(field * fieldWidth + fieldWidth / 2) / 10, v * review.GetRowHeight() + review.GetRowHeight() / 2};
}

// Double-clicks a field (scrolling its row into view with the keys first) and answers the
// prompt with the entries.
void EditField(Script& script, CDlgCardErrors& dlg, int row, int field, QStringList typed) {
  CErrorGridCtrl* grid = dlg.GetGrid();
  QTest::keyClick(grid, Qt::Key_Home);
  for (int i = 1; i < row - 2; ++i) QTest::keyClick(grid, Qt::Key_Down);
  for (const QString& text : typed) script.entries.push_back(text);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, FieldPoint(dlg, row, field));
}

// Whether the band of a row in view is drawn yellow: its top corner at the right, clear of the
// digits and lines.
bool RowIsYellow(CDlgCardErrors& dlg, const QImage& grid, int row) {
  CCardErrorReview& review = dlg.GetReview();
  const int v = row - review.GetFirstVisibleRow() + 1;
  const QColor pixel = grid.pixelColor(grid.width() - 3, (v - 1) * review.GetRowHeight() + 2);
  return pixel == QColor(255, 255, 0);
}

void ClickProblem(CDlgCardErrors& dlg, int index) {
  QTableWidget* list = dlg.GetList();
  const QRect cell = list->visualItemRect(list->item(index, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList Problems(CDlgCardErrors& dlg) {
  QStringList texts;
  for (int i = 0; i < dlg.GetList()->rowCount(); ++i) texts << dlg.GetList()->item(i, 0)->text();
  return texts;
}

std::string CardLine(CDlgCardErrors& dlg, int row) {
  std::string line = dlg.GetReview().GetRowCard(row)->FormatLine();
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

}  // namespace

class TestCardErrorReview : public QObject {
  Q_OBJECT
private slots:
  void givingUpLeavesTheOpenDocument() {
    ImportApp a;
    a.app->OnFileNew();
    CKelvorDoc* before = a.Doc();
    QVERIFY(before);
    before->GetNetwork().GetNodes()->AddNode(77, NodeTypeNotSignalled);
    before->SetModifiedFlag(true);
    Script script;
    // Cancel, Escape and the window's close button all give the import up.
    const std::vector<std::function<void(CDlgCardErrors&)>> ways = {
        [](CDlgCardErrors& dlg) { QTest::mouseClick(dlg.GetCancelButton(), Qt::LeftButton); },
        [](CDlgCardErrors& dlg) { QTest::keyClick(dlg.GetGrid(), Qt::Key_Escape); },
        [](CDlgCardErrors& dlg) { dlg.close(); },
    };
    for (const auto& way : ways) {
      a.t.prompts->messages.clear();
      script.reviews.push_back(way);
      a.Import(kFaultyDeck);
      QCOMPARE(a.Doc(), before);
      QVERIFY(before->GetNetwork().GetNodes()->FindNode(77));
      QCOMPARE(before->GetNetwork().GetNodes()->GetCount(), 1);
      QVERIFY(before->IsModified());
      // The message names the file.
      QCOMPARE(a.t.prompts->messages,
               std::vector<std::string>{"The file is not a valid Kelvor file. Please consult Technical Support\n\n" +
                                        kelvor::AbsoluteCleanPath(kFaultyDeck)});
    }
    QCOMPARE(script.shown, 3);
  }

  void reviewMendAndAccept() {
    ImportApp a;
    Script script;
    int lastRows = 0;
    script.reviews.push_back([&](CDlgCardErrors& dlg) {
      CCardErrorReview& review = dlg.GetReview();
      CErrorGridCtrl* grid = dlg.GetGrid();
      QCOMPARE(dlg.windowTitle(), QStringLiteral("Card Errors"));
      QVERIFY(grid->hasFocus());
      QVERIFY(dlg.GetReCheckButton()->isDefault());
      QVERIFY(!dlg.GetAcceptButton()->isEnabled());
      QCOMPARE(dlg.GetList()->horizontalHeaderItem(0)->text(), QStringLiteral("Description"));
      const QStringList problems = Problems(dlg);
      QVERIFY(problems.size() >= 3);
      QCOMPARE(problems.mid(0, 3), (QStringList{"Invalid card number 9", "Node 3 is defined more than once.",
                                               "Route 1 contains unknown link7"}));
      QCOMPARE(grid->verticalScrollBar()->isVisible(), true);

      // Rows: the control card, the node list, a card numbered 9, link 5, two inflows, two
      // layout cards of node 3, a route, a link's node.
      QCOMPARE(review.GetRowCount(), 10);
      QVERIFY(review.GetVisibleRows() < review.GetRowCount());
      QCOMPARE(review.GetCellText(1, 0), std::string("    1"));
      QCOMPARE(review.GetCellText(2, 1), std::string());

      // Keys and the wheel scroll within the rows; the arrows stay with the grid.
      const int last = review.GetLastFirstRow();
      QTest::keyClick(grid, Qt::Key_End);
      QCOMPARE(review.GetFirstVisibleRow(), last);
      QCOMPARE(grid->verticalScrollBar()->value(), last);
      QTest::keyClick(grid, Qt::Key_Down);
      QCOMPARE(review.GetFirstVisibleRow(), last);
      QTest::keyClick(grid, Qt::Key_Home);
      QCOMPARE(review.GetFirstVisibleRow(), 1);
      QTest::keyClick(grid, Qt::Key_Down);
      QCOMPARE(review.GetFirstVisibleRow(), 2);
      QVERIFY(grid->hasFocus());
      QTest::keyClick(grid, Qt::Key_Up);
      QCOMPARE(review.GetFirstVisibleRow(), 1);
      QTest::keyClick(grid, Qt::Key_PageDown);
      QCOMPARE(review.GetFirstVisibleRow(), std::min(1 + review.GetVisibleRows(), last));
      QTest::keyClick(grid, Qt::Key_PageUp);
      QCOMPARE(review.GetFirstVisibleRow(), 1);
      QWheelEvent down(QPointF(20, 20), grid->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid->viewport(), &down);
      QVERIFY(review.GetFirstVisibleRow() > 1);
      QCOMPARE(grid->verticalScrollBar()->value(), review.GetFirstVisibleRow());
      grid->verticalScrollBar()->setSliderPosition(1);  // the thumb dragged to the top
      QCOMPARE(review.GetFirstVisibleRow(), 1);

      // Selecting a problem marks its card and key on yellow and scrolls to it.
      ClickProblem(dlg, 2);  // the route: card 102, key 1, the ninth row
      QCOMPARE(review.GetSelectedCardNumber(), 102);
      QCOMPARE(review.GetSelectedKey(), 1);
      QCOMPARE(review.GetFirstVisibleRow(), last);
      QImage pixels = grid->viewport()->grab().toImage();
      for (int row = review.GetFirstVisibleRow(); row <= review.GetRowCount(); ++row)
        QCOMPARE(RowIsYellow(dlg, pixels, row), row == 9);
      ClickProblem(dlg, 1);  // node 3 twice: its two layout cards
      QCOMPARE(review.GetSelectedCardNumber(), 100);
      QCOMPARE(review.GetSelectedKey(), 3);
      pixels = grid->viewport()->grab().toImage();
      const int first = review.GetFirstVisibleRow();
      QVERIFY(first <= 7 && 8 < first + review.GetVisibleRows() - 1);
      for (int row = first; row < first + review.GetVisibleRows() - 1; ++row)
        QCOMPARE(RowIsYellow(dlg, pixels, row), row == 7 || row == 8);
      const QString artefact = ArtefactFolder() + "/card_error_review.png";
      QVERIFY(dlg.grab().save(artefact));
      // No selection: nothing is marked.
      dlg.GetList()->clearSelection();
      QCOMPARE(review.GetSelectedCardNumber(), 0);
      QVERIFY(!RowIsYellow(dlg, grid->viewport()->grab().toImage(), 7));

      // Mending. The card numbered 9 becomes a link card 31.
      EditField(script, dlg, 3, 0, {"31"});
      QCOMPARE(CardLine(dlg, 3).substr(0, 10), std::string("   31    7"));
      // The second layout card of node 3 becomes node 4.
      EditField(script, dlg, 8, 1, {"4"});
      QCOMPARE(CardLine(dlg, 8), std::string("  100    4  200  200  150"));
      // The empty node list becomes the signal timings of node 3: a blank field offers 0, a
      // refused entry keeps the prompt open, and 45 fills the fields before it with 0.
      EditField(script, dlg, 2, 0, {"12"});
      EditField(script, dlg, 2, 1, {"3"});
      a.t.prompts->messages.clear();
      EditField(script, dlg, 2, 4, {"4x", "32001", "45"});
      QCOMPARE(a.t.prompts->messages, (std::vector<std::string>{"Card value must be a whole number in the range -32000 to 32000",
                                                                "Please enter an integer between -32000 and 32000."}));
      QCOMPARE(CardLine(dlg, 2), std::string("   12    3    0    0   45"));
      QCOMPARE(script.offered.mid(2, 3), (QStringList{"2", "0", "0"}));
      // Link 5 runs through both stages with a starting lag: a warning that Accept lets pass.
      EditField(script, dlg, 4, 2, {"3"});
      EditField(script, dlg, 4, 3, {"2"});
      EditField(script, dlg, 4, 4, {"3"});
      EditField(script, dlg, 4, 5, {"2"});
      QCOMPARE(review.GetCellText(4, 5), std::string("    2"));
      // Editing reloads nothing: the problems stand until ReCheck (Enter: the default button).
      QCOMPARE(dlg.GetList()->rowCount(), problems.size());
      lastRows = review.GetRowCount();
      QTest::keyClick(grid, Qt::Key_Return);
      QCOMPARE(dlg.result(), int(ReviewReCheck));
    });
    script.reviews.push_back([&](CDlgCardErrors& dlg) {
      // Only warnings are left: the starting lag, and the card 12 (the file's line of a card 2,
      // mended into the timings of node 3) without its second stage's minimum.
      QCOMPARE(Problems(dlg), (QStringList{"Link 5 runs in every stage but has a starting lag. This is incompatible "
                                           "with common signal practice.  Please recode with an additional stage.",
                                           "Card 12 (3): the line ends before field 30, read as 0."}));
      QCOMPARE(dlg.GetReview().GetRowCount(), lastRows);
      QVERIFY(dlg.GetAcceptButton()->isEnabled());
      QTest::mouseClick(dlg.GetAcceptButton(), Qt::LeftButton);
    });
    a.Import(kFaultyDeck);
    QCOMPARE(script.shown, 2);
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    QVERIFY(CameFromTransytFile(doc));
    CKelvorNetwork& net = doc->GetNetwork();
    QVERIFY(net.GetNodes()->FindNode(3));
    QVERIFY(net.GetNodes()->FindNode(4));
    QVERIFY(net.GetNodes()->FindNode(3)->GetSignalNodeControl());
    QVERIFY(net.GetLinks()->FindLink(7));
    // Accepted problems were seen in the window: no list of them after the open.
    for (const std::string& m : a.t.prompts->messages) QVERIFY(m.find("starting lag") == std::string::npos);
  }

  void problemTextsAreShownAsTyped() {
    // Texts quoting the file are plain text in the list and in message boxes.
    CTransytFileData deck;
    CFileDataErrors errors;
    errors.AddError("<b>x</b>", CFileDataError::Warning, -1, 0);
    CDlgCardErrors dlg(deck, errors);
    QCOMPARE(Problems(dlg), QStringList{"<b>x</b>"});
    QVERIFY(dlg.GetAcceptButton()->isEnabled());  // warnings only
    QCOMPARE(dlg.GetReview().GetRowCount(), 0);
    Script script;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // No card: the grid stays white below its top, and a double click there edits nothing.
    const QImage pixels = dlg.GetGrid()->viewport()->grab().toImage();
    const int rowHeight = dlg.GetReview().GetRowHeight();
    QCOMPARE(pixels.pixelColor(pixels.width() - 3, 2), QColor(Qt::white));
    QCOMPARE(pixels.pixelColor(pixels.width() - 3, rowHeight), QColor(Qt::white));
    QTest::mouseDClick(dlg.GetGrid()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(script.offered.isEmpty());
    dlg.hide();

    CQtUserPrompts prompts;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          shown = box->text();
          format = box->textFormat();
          box->accept();
        }
    });
    prompts.ShowMessage("Route 1 contains <b>x</b>");
    QCOMPARE(shown, QStringLiteral("Route 1 contains <b>x</b>"));
    QCOMPARE(format, Qt::PlainText);
  }
};

QTEST_MAIN(TestCardErrorReview)
#include "qtest_card_error_review.moc"
