// The grid view kit on a made-up table of 200 rows and 6 columns, driven offscreen like a user:
// the navigation keys in the editor, presses on cells, headings and beyond, the commit on losing
// the focus, a refused value with its status text and colour until Escape, read-only cells, the
// wheel, tool tips, and the table model over the same answers; its picture kept in
// build/test-artefacts/grid_view.png.
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <stdexcept>

#include "../app/undo_test_support.h"
#include "../viewcore/grid_test_support.h"
#include "timing/grid_view.h"

namespace {

QString ArtefactPath(const QString& name) { return ArtefactFolder() + "/" + name; }

// A grid view over the counting provider; "bad" is refused, cell (2, 2) is read-only.
class CTestGridView : public CGridView {
public:
  CCountingGridProvider provider{200, 6};
  CTestGridView() {
    provider.readOnly = {{2, 2}};
    provider.onSet = [this](const CPoint& cell, const std::string& text) -> bool {
      if (text == "bad") throw std::range_error("Value must be good");
      provider.texts[{cell.y, cell.x}] = text;
      return true;
    };
  }
  CGridDataProvider* GetGridDataProvider() override { return &provider; }
  CGridDataProvider* GetDrawingDataProvider() override { return &provider; }
  int Row() { return Controller().GetCurrentRow(); }
  int Column() { return Controller().GetCurrentColumn(); }
};

struct CGridApp : UndoApp {
  CTestGridView* view = nullptr;
  CGridViewChildFrame* frame = nullptr;
  CGridApp() {
    app->OnFileNew();
    view = new CTestGridView;
    frame = new CGridViewChildFrame(Doc(), view);
    app->MainFrame()->MdiArea()->addSubWindow(frame);
    Doc()->AddView(view);
    frame->show();
    frame->resize(420, 300);
    app->MainFrame()->MdiArea()->setActiveSubWindow(frame);
    QApplication::setActiveWindow(app->MainFrame());
    QApplication::processEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view->Editor(), key, modifiers);
  }
  QPoint Middle(int row, int column) const { return view->CellRectOnViewport(row, column).center(); }
};

}  // namespace

class TestGridView : public QObject {
  Q_OBJECT
private slots:
  void keysMoveTheEditorOverTheCells() {
    CGridApp a;
    CTestGridView* v = a.view;
    QVERIFY(v->Editor()->isVisible());
    QCOMPARE(v->Editor()->text(), QStringLiteral("1.1"));
    QCOMPARE(v->Editor()->selectedText(), QStringLiteral("1.1"));
    QCOMPARE(v->Editor()->geometry(), v->CellRectOnViewport(1, 1).adjusted(1, 1, -1, -1));
    a.Key(Qt::Key_Up);
    a.Key(Qt::Key_Left);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 1));
    a.Key(Qt::Key_End);
    QCOMPARE(v->Column(), 6);
    a.Key(Qt::Key_Right);
    QCOMPARE(v->Column(), 6);
    a.Key(Qt::Key_Tab);  // past the last column: the next row's first
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 2));
    QCOMPARE(v->Editor()->text(), QStringLiteral("2.1"));
    QVERIFY(v->Editor()->hasFocus());  // Tab stays in the grid
    a.Key(Qt::Key_Right);
    a.Key(Qt::Key_Down);
    a.Key(Qt::Key_Home);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 3));
    QCOMPARE(v->Editor()->selectedText(), QStringLiteral("3.1"));
    // Down to the last row scrolls it into view; Tab from the last cell goes back to (1, 1).
    for (int i = 0; i < 300; ++i) a.Key(Qt::Key_Down);
    QCOMPARE(v->Row(), 200);
    QVERIFY(v->verticalScrollBar()->value() > 0);
    QVERIFY(v->viewport()->rect().contains(v->Editor()->geometry()));
    a.Key(Qt::Key_End);
    a.Key(Qt::Key_Tab);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 1));
    QCOMPARE(v->verticalScrollBar()->value(), 0);
    QVERIFY(v->provider.sets.empty());
  }

  void typedValueIsCommittedBeforeTheMoveWithOneCheckpoint() {
    CGridApp a;
    CTestGridView* v = a.view;
    const std::size_t checkpoints = a.Doc()->GetCheckpoints().size();
    QTest::keyClicks(v->Editor(), "new");
    a.Key(Qt::Key_Down);
    QCOMPARE(v->provider.sets.size(), std::size_t(1));
    QCOMPARE(v->provider.sets[0].first, (CPoint{1, 1}));
    QCOMPARE(v->provider.sets[0].second, std::string("new"));
    QCOMPARE(a.Doc()->GetCheckpoints().size(), checkpoints + 1);
    QCOMPARE(a.Doc()->GetUndoCommandText(), std::string("Undo Edit Cell 1 1"));
    QVERIFY(a.Doc()->IsModified());  // the base view marks the document modified
    // The cache keeps answers until the next update: the cell shows "new" after one.
    a.Doc()->UpdateAllViews(nullptr, 1);
    QCOMPARE(v->Cache().GetCellText(1, 1), std::string("new"));

    // A read-only cell, reached by a click (the keys step over it): no caret, no typing, never
    // committed, and typing there says why in the status line.
    a.Key(Qt::Key_Right);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(3, 2));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, a.Middle(2, 2));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(2, 2));
    QVERIFY(v->Editor()->isReadOnly());
    QTest::keyClicks(v->Editor(), "x");
    QCOMPARE(v->Editor()->text(), QStringLiteral("2.2"));
    QCOMPARE(a.frame->GetStatusText(), QStringLiteral("This cell cannot be edited."));
    a.Key(Qt::Key_Right);
    QVERIFY(!v->Editor()->isReadOnly());
    QCOMPARE(a.frame->GetStatusText(), QString());
    QCOMPARE(v->provider.sets.size(), std::size_t(1));
  }

  void refusedValueKeepsTheCellRedUntilEscape() {
    CGridApp a;
    CTestGridView* v = a.view;
    a.Key(Qt::Key_Right);
    QTest::keyClicks(v->Editor(), "bad");
    a.Key(Qt::Key_Down);
    a.Key(Qt::Key_Tab);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, a.Middle(4, 4));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(2, 1));
    QCOMPARE(a.frame->GetStatusText(), QStringLiteral("Value must be good"));
    QCOMPARE(v->Editor()->palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(v->Model()->data(v->Model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    const QImage picture = a.frame->widget()->grab().toImage();
    QVERIFY(picture.save(ArtefactPath("grid_view.png")));
    a.Key(Qt::Key_Escape);
    QCOMPARE(v->Editor()->text(), QStringLiteral("1.2"));
    QCOMPARE(a.frame->GetStatusText(), QString());
    QCOMPARE(v->Editor()->palette().color(QPalette::Base),
             QColor(GetRValue(CCountingGridProvider::kCellBack), GetGValue(CCountingGridProvider::kCellBack),
                    GetBValue(CCountingGridProvider::kCellBack)));
    a.Key(Qt::Key_Down);
    QCOMPARE(v->Row(), 3);  // over the read-only cell below
    QCOMPARE(v->provider.sets.size(), std::size_t(3));
  }

  void pressesOnHeadingsAndBeyondChangeNothing() {
    CGridApp a;
    CTestGridView* v = a.view;
    QTest::keyClicks(v->Editor(), "typed");
    const QPoint beyondRight = a.Middle(3, 6) + QPoint(60, 0);
    for (QPoint p : {a.Middle(0, 0), a.Middle(0, 3), a.Middle(4, 0), beyondRight})
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 1));
    QVERIFY(v->provider.sets.empty());
    QCOMPARE(v->Editor()->text(), QStringLiteral("typed"));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, a.Middle(4, 3));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(3, 4));
    QCOMPARE(v->provider.sets.size(), std::size_t(1));
    QCOMPARE(v->Editor()->text(), QStringLiteral("4.3"));
  }

  void losingTheFocusCommitsAndStaysOnTheCell() {
    CGridApp a;
    CTestGridView* v = a.view;
    QLineEdit elsewhere(a.app->MainFrame());
    elsewhere.show();
    v->Editor()->setFocus();
    QApplication::processEvents();
    QVERIFY(v->Editor()->hasFocus());
    QTest::keyClicks(v->Editor(), "left");
    elsewhere.setFocus();
    QApplication::processEvents();
    QCOMPARE(v->provider.sets.size(), std::size_t(1));
    QCOMPARE(v->provider.sets[0].second, std::string("left"));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 1));
    // A refused value on leaving: the cell stays current and red, nothing is thrown out.
    v->Editor()->setFocus();
    v->Editor()->selectAll();
    QTest::keyClicks(v->Editor(), "bad");
    elsewhere.setFocus();
    QApplication::processEvents();
    QVERIFY(!v->Controller().IsEditOk());
    QCOMPARE(a.frame->GetStatusText(), QStringLiteral("Value must be good"));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(1, 1));
  }

  void wheelAndToolTips() {
    CGridApp a;
    CTestGridView* v = a.view;
    v->verticalScrollBar()->setValue(200);
    QWheelEvent wheel(QPointF(5, 5), v->Editor()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->Editor(), &wheel);
    QCOMPARE(v->verticalScrollBar()->value(), 170);

    // The tool tip of the cell under the pointer; the editor carries its cell's.
    const QPoint at = a.Middle(12, 3);
    QHelpEvent help(QEvent::ToolTip, at, v->viewport()->mapToGlobal(at));
    QApplication::sendEvent(v->viewport(), &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Cell 12 3"));
    QCOMPARE(v->Editor()->toolTip(), QStringLiteral("Cell 1 1"));
    QCOMPARE(v->indexAt(a.Middle(0, 3)), QModelIndex());
    QCOMPARE(v->indexAt(at), v->Model()->index(11, 2));
    QCOMPARE(v->visualRect(v->Model()->index(11, 2)), v->CellRectOnViewport(12, 3));
  }

  void tableModelReadsAndWritesTheSameCells() {
    CGridApp a;
    CTestGridView* v = a.view;
    CGridTableModel* m = v->Model();
    QCOMPARE(m->rowCount(), 200);
    QCOMPARE(m->columnCount(), 6);
    QCOMPARE(m->data(m->index(4, 2)).toString(), QStringLiteral("5.3"));
    QCOMPARE(m->headerData(4, Qt::Vertical).toString(), QStringLiteral("R5"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C3"));
    QVERIFY(!(m->flags(m->index(1, 1)) & Qt::ItemIsEditable));
    QVERIFY(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    QVERIFY(m->setData(m->index(4, 2), QStringLiteral("via model")));
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(3, 5));
    QCOMPARE(v->provider.sets.back().second, std::string("via model"));
    QVERIFY(!m->setData(m->index(4, 2), QStringLiteral("bad")));
    // An update resets the model to the provider's new counts and holds the cell within them.
    v->provider.rows = 3;
    a.Doc()->UpdateAllViews(nullptr, 1);
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(QPoint(v->Column(), v->Row()), QPoint(3, 3));
    v->provider.rows = 0;
    a.Doc()->UpdateAllViews(nullptr, 1);
    QCOMPARE(m->rowCount(), 0);
    QVERIFY(!v->Editor()->isVisible());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(60, 25));
    QCOMPARE(v->provider.sets.size(), std::size_t(2));
  }
};

QTEST_MAIN(TestGridView)
#include "qtest_grid_view.moc"
