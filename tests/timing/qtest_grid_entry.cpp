// Data entry at the speed of a spreadsheet, in each of the three editable grids (the link
// intergreens of node 7, the phase intergreens of node 9 with phases A to C, and the TRANSYT
// card grid of the rich document), driven offscreen like a user: keys go to whatever has the
// focus and clicks to whatever lies under the pointer. Enter commits and goes down the column,
// Shift+Enter up; a refused value keeps the focus with its text selected through clicks on other
// cells, so typing replaces it; Escape puts the cell's value back and lets the next click through;
// every cell the editor reaches starts from its own text, selected ("5 Tab 5" gives two cells of
// 5, also after a click that brings the focus back onto the editor). Pictures of each grid with a
// refused value are kept in build/test-artefacts/grid_entry_*.png.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <memory>

#include "../cards/document_fixture.h"
#include "model/kelvor_link.h"
#include "viewcore/command_table.h"
#include "model/kelvor_network.h"
#include "model/link_delays.h"
#include "model/stages.h"
#include "timing/link_intergreen_view.h"
#include "timing/phase_conversion_tool.h"
#include "timing/transyt_card_view.h"
#include "timing_test_support.h"
#include "viewkit/widget_ancestors.h"

namespace {

enum EGrid { LinkIntergreens, PhaseIntergreens, TransytCards };

struct CCell {
  int row, column;
};

// One of the grids, opened from the View menu as a user opens it, with the cells the tests type
// into: one whose cell below is editable (Enter), one whose next cell is editable (Tab), and
// another cell to click. A text that is no number is refused with notANumber.
struct CEntryApp : CTimingsApp {
  CGridView* view = nullptr;
  QWidget* window = nullptr;  // the child window shown in the picture
  QString name, notANumber;
  CCell down{}, tab{}, elsewhere{};

  explicit CEntryApp(EGrid grid) {
    app->MainFrame()->resize(1280, 900);
    switch (grid) {
      case LinkIntergreens: {
        // Links 11 to 15; (2, 1) and (3, 1), (4, 2) and (4, 3) hold intergreens of 6 and 4.
        name = "link_intergreens";
        Doc()->SelectNode(Doc()->GetNetwork().GetNodes()->FindNode(7));
        Trigger(kelvor::cmd::ShowLinkIntergreensView);
        auto* frame = qobject_cast<CLinkIntergreenViewChildFrame*>(ActiveWindow());
        if (frame == nullptr) return;
        view = frame->GetGridView();
        window = frame;
        notANumber = "Link Intergreen must be a whole number in the range 0 to 30, or - for none";
        down = {2, 1};
        tab = {4, 2};
        elsewhere = {1, 2};
        break;
      }
      case PhaseIntergreens: {
        name = "phase_intergreens";
        Doc()->SelectNode(Doc()->GetNetwork().GetNodes()->FindNode(9));
        Trigger(kelvor::cmd::ShowPhaseIntergreenConverter);
        auto* frame = qobject_cast<CPhaseIntergreenConversionChildFrame*>(ActiveWindow());
        if (frame == nullptr) return;
        // Phases A to C from the bar's count box; no intergreens yet ("-").
        QLineEdit* count = frame->GetDialogBar()->PhaseCountEdit();
        count->setFocus();
        QTest::keyClicks(count, "C");
        QTest::keyClick(count, Qt::Key_Return);
        QApplication::processEvents();
        view = frame->GetPhaseIntergreenView();
        window = frame;
        notANumber = "Phase Intergreen must be a whole number in the range 0 to 30, or - for none";
        down = {2, 1};
        tab = {1, 2};
        elsewhere = {3, 2};
        break;
      }
      case TransytCards: {
        // The rich document, with its deck made buildable; row 26 is the fuel consumption card
        // (coefficients 1 to 5 in columns 2 to 6), rows 27 and 28 queue reduction cards.
        name = "transyt_cards";
        app->OnFileNew();
        document_fixture::BuildRichDocument(Doc()->GetDocData().GetContent());
        CKelvorNetwork& network = Doc()->GetNetwork();
        CSignalNodeControl* control = network.GetNodes()->FindNode(1)->GetSignalNodeControl();
        CStages& stages = control->GetStages();
        control->GetBonusGreens()
            .FindDelay(stages.GetStage(2), stages.GetStage(1), network.GetLinks()->FindLink(20))
            ->SetValue(1);
        Doc()->SetModifiedFlag(false);
        Trigger(kelvor::cmd::ShowTransytCardView);
        auto* frame = qobject_cast<CTransytCardViewChildFrame*>(ActiveWindow());
        if (frame == nullptr) return;
        frame->resize(935, 700);
        view = frame->GetView();
        window = frame;
        // The cell named, with what five columns hold (the coefficient has no range of its own).
        notANumber = "Coefficent B for fuel equations must be a whole number in the range -9999 to 99999";
        down = {26, 3};
        tab = {26, 2};
        elsewhere = {28, 3};
        break;
      }
    }
    QApplication::setActiveWindow(app->MainFrame());
    QApplication::processEvents();
  }

  void Trigger(int command) {
    for (QAction* menuAction : app->MainFrame()->menuBar()->actions())
      if (QMenu* menu = menuAction->menu()) emit menu->aboutToShow();
    if (QAction* action = app->MainFrame()->Commands().FindAction(command); action && action->isEnabled())
      action->trigger();
    QApplication::processEvents();
  }
  QWidget* ActiveWindow() const { return app->MainFrame()->MdiArea()->activeSubWindow(); }

  // The grid's text of a cell as the model now has it.
  std::string Text(CCell c) const { return view->Cache().GetCellText(c.row, c.column); }
  CCell Current() const { return {view->Controller().GetCurrentRow(), view->Controller().GetCurrentColumn()}; }
  QString Status() const { return FindAncestor<CGridViewChildFrame>(view)->GetStatusText(); }
  QLineEdit* Editor() const { return view->Editor(); }

  // Keys as the keyboard sends them: to the widget with the focus.
  static void Type(const QString& text) {
    QVERIFY(QApplication::focusWidget() != nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QVERIFY(QApplication::focusWidget() != nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  // A click at a point of the grid's viewport, received by whatever lies there (the editor over
  // the current cell, else the grid).
  void ClickAt(QPoint p) const {
    QWidget* target = view->viewport()->childAt(p);
    if (target == nullptr) target = view->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view->viewport(), p));
    QApplication::processEvents();
  }
  void Click(CCell c) const { ClickAt(view->CellRectOnViewport(c.row, c.column).center()); }
  // The focus taken by another window's field, as when the user works elsewhere for a while.
  void FocusElsewhere() {
    if (!m_elsewhere) {
      m_elsewhere = std::make_unique<QLineEdit>(app->MainFrame());
      m_elsewhere->setGeometry(2, 2, 40, 20);
      m_elsewhere->show();
    }
    m_elsewhere->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

private:
  std::unique_ptr<QLineEdit> m_elsewhere;
};

bool operator==(CCell a, CCell b) { return a.row == b.row && a.column == b.column; }

char* toString(const CCell& c) { return QTest::toString(QString("(%1, %2)").arg(c.row).arg(c.column)); }

// The editor is the focus, on the cell, with all of its text selected.
void VerifyEditorOn(CEntryApp& a, CCell cell, const QString& text) {
  QCOMPARE(a.Current(), cell);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(a.Editor()));
  QCOMPARE(a.Editor()->text(), text);
  QCOMPARE(a.Editor()->selectedText(), text);
}

}  // namespace

// The check above, ending the test at its first failure.
#define VERIFY_EDITOR_ON(a, cell, text)           \
  do {                                           \
    VerifyEditorOn(a, cell, text);               \
    if (QTest::currentTestFailed()) return;      \
  } while (false)

class TestGridEntry : public QObject {
  Q_OBJECT

  static void AddGrids() {
    QTest::addColumn<int>("grid");
    QTest::newRow("link intergreens") << int(LinkIntergreens);
    QTest::newRow("phase intergreens") << int(PhaseIntergreens);
    QTest::newRow("TRANSYT cards") << int(TransytCards);
  }

private slots:
  void enterCommitsAndGoesDownShiftEnterUp_data() { AddGrids(); }
  void enterCommitsAndGoesDownShiftEnterUp() {
    QFETCH(int, grid);
    CEntryApp a{EGrid(grid)};
    QVERIFY(a.view);
    const CCell upper = a.down, lower{a.down.row + 1, a.down.column};
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    a.Click(upper);
    VERIFY_EDITOR_ON(a, upper, QString::fromStdString(a.Text(upper)));
    a.Type("5");
    a.Key(Qt::Key_Return);
    QCOMPARE(a.Text(upper), std::string("5"));
    VERIFY_EDITOR_ON(a, lower, QString::fromStdString(a.Text(lower)));
    a.Type("7");
    a.Key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(a.Text(lower), std::string("7"));
    VERIFY_EDITOR_ON(a, upper, QStringLiteral("5"));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 2);  // one undo step an entry
    // The keypad's Enter does the same; on a refused value the reason shows at once and the cell stays.
    a.Type("x");
    a.Key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(a.Status(), a.notANumber);
    VERIFY_EDITOR_ON(a, upper, QStringLiteral("x"));
    QCOMPARE(a.Text(upper), std::string("5"));
  }

  void refusedValueStaysSelectedThroughClicksAndTypingReplacesIt_data() { AddGrids(); }
  void refusedValueStaysSelectedThroughClicksAndTypingReplacesIt() {
    QFETCH(int, grid);
    CEntryApp a{EGrid(grid)};
    QVERIFY(a.view);
    const std::string before = a.Text(a.down);
    a.Click(a.down);
    a.Type("599999-");
    a.Key(Qt::Key_Tab);
    QCOMPARE(a.Status(), a.notANumber);
    VERIFY_EDITOR_ON(a, a.down, QStringLiteral("599999-"));
    // A click on another cell asks the refused cell again: refused, so the editor stays, its
    // text selected, the reason still shown.
    a.Click(a.elsewhere);
    QCOMPARE(a.Status(), a.notANumber);
    VERIFY_EDITOR_ON(a, a.down, QStringLiteral("599999-"));
    QVERIFY(!a.view->Controller().IsEditOk());
    QVERIFY(a.window->grab().toImage().save(ArtefactFolder() + "/grid_entry_" + a.name + ".png"));
    // Typing replaces the refused text; nothing is ever added to it.
    a.Type("9");
    QCOMPARE(a.Editor()->text(), QStringLiteral("9"));
    a.Key(Qt::Key_Backspace);
    a.Type("x");
    a.Key(Qt::Key_Down);
    VERIFY_EDITOR_ON(a, a.down, QStringLiteral("x"));
    // Work elsewhere, then a click back onto the refused editor itself: still all selected.
    a.FocusElsewhere();
    QVERIFY(!a.Editor()->hasFocus());
    a.Click(a.down);
    VERIFY_EDITOR_ON(a, a.down, QStringLiteral("x"));
    a.Type("8");
    QCOMPARE(a.Editor()->text(), QStringLiteral("8"));
    a.Click(a.elsewhere);
    QCOMPARE(a.Status(), QString());
    QCOMPARE(a.Text(a.down), std::string("8"));
    VERIFY_EDITOR_ON(a, a.elsewhere, QString::fromStdString(a.Text(a.elsewhere)));
    QVERIFY(before != "8");
  }

  void escapeRestoresAndLetsTheClickThrough_data() { AddGrids(); }
  void escapeRestoresAndLetsTheClickThrough() {
    QFETCH(int, grid);
    CEntryApp a{EGrid(grid)};
    QVERIFY(a.view);
    const std::string before = a.Text(a.down);
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    a.Click(a.down);
    a.Type("x");
    a.Key(Qt::Key_Return);
    QCOMPARE(a.Status(), a.notANumber);
    a.Key(Qt::Key_Escape);
    QCOMPARE(a.Status(), QString());
    VERIFY_EDITOR_ON(a, a.down, QString::fromStdString(before));
    QVERIFY(a.view->Controller().IsEditOk());
    a.Click(a.elsewhere);
    VERIFY_EDITOR_ON(a, a.elsewhere, QString::fromStdString(a.Text(a.elsewhere)));
    QCOMPARE(a.Text(a.down), before);
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints);
  }

  void everyCellStartsFromItsOwnTextSelected_data() { AddGrids(); }
  void everyCellStartsFromItsOwnTextSelected() {
    QFETCH(int, grid);
    CEntryApp a{EGrid(grid)};
    QVERIFY(a.view);
    const CCell first = a.tab;
    const CCell second{first.row, first.column + 1};
    QVERIFY(a.Text(first) != "5" && a.Text(second) != "5");
    a.Click(first);
    a.Type("5");
    a.Key(Qt::Key_Tab);
    VERIFY_EDITOR_ON(a, second, QString::fromStdString(a.Text(second)));
    a.Type("5");
    a.Key(Qt::Key_Tab);
    QCOMPARE(a.Status(), QString());
    QCOMPARE(a.Text(first), std::string("5"));
    QCOMPARE(a.Text(second), std::string("5"));

    // The focus elsewhere, then a click on the editor at the left of its cell, where a caret
    // would go before the text: the whole text is selected and typing replaces it.
    a.Click(second);
    a.FocusElsewhere();
    const QRect cell = a.view->CellRectOnViewport(second.row, second.column);
    a.ClickAt(QPoint(cell.left() + 3, cell.center().y()));
    VERIFY_EDITOR_ON(a, second, QStringLiteral("5"));
    a.Type("6");
    a.Key(Qt::Key_Tab);
    QCOMPARE(a.Status(), QString());
    QCOMPARE(a.Text(second), std::string("6"));
    // A click into the cell that is already current selects its text too, wherever it lands, as
    // in a spreadsheet: typing 31 there gives 31, never 631.
    a.Click(second);
    for (const QPoint at : {QPoint(cell.right() - 3, cell.center().y()), QPoint(cell.left() + 3, cell.center().y())}) {
      a.ClickAt(at);
      QCOMPARE(a.Editor()->selectedText(), QStringLiteral("6"));
    }
    a.Type("31");
    a.Key(Qt::Key_Tab);
    QCOMPARE(a.Status(), QString());
    QCOMPARE(a.Text(second), std::string("31"));
  }
};

QTEST_MAIN(TestGridEntry)
#include "qtest_grid_entry.moc"
