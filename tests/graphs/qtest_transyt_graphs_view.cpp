// The TRANSYT graphs window on a document with made-up results and two graph plot pages: tiles
// where the pages put them, the time origin and highlight drags with the mouse, clicks between
// tiles, the note for an earlier result set, and a picture of the window.
#include <QImage>
#include <QTest>

#include "../app/picture_test_support.h"
#include "transyt_graphs_test_support.h"

class TestTransytGraphsView : public QObject {
  Q_OBJECT

  CTransytGraphView* Open(CGraphsApp& a) {
    CTransytGraphChildFrame* frame = a.OpenFrame();
    return frame ? frame->GetView() : nullptr;
  }

private slots:
  void tilesFollowThePages() {
    CGraphsApp a;
    CTransytGraphView* view = Open(a);
    QVERIFY(view);
    CWidgetDC dc(view->viewport());
    view->OnPrepareDC(dc);
    auto renderer = view->CreateGraphRenderer(dc, {0, 0, 4000, 4000});
    QVERIFY(renderer);
    // Four rows: page 2's bottom-left graph is row 3, column 0; its other slots stay empty.
    QCOMPARE(a.Doc()->GetNetwork().GetGraphPlotPages().GetCount() * 2, 4);
    QVERIFY(renderer->GraphRenderer(2, 2));
    QVERIFY(renderer->GraphRenderer(2, 2)->GetArea() == renderer->GetTileRect(3, 0));
    QVERIFY(!renderer->GraphRenderer(2, 0));
    QVERIFY(!renderer->GraphRenderer(2, 3));
    QVERIFY(!renderer->GraphRenderer(3, 0));
    // The note tells that an earlier result set is chosen while the tiles show the final one.
    a.Data().SetSelectedResultSet(1);
    QCOMPARE(view->CreateGraphRenderer(dc, {0, 0, 4000, 4000})->GetTitle(),
             std::string(CTransytGraphView::kFinalSetNote));
    a.Data().SetSelectedResultSet(2);
    QVERIFY(view->CreateGraphRenderer(dc, {0, 0, 4000, 4000})->GetTitle().empty());
  }

  void originDragMovesAllTypesInOneUndoStep() {
    CGraphsApp a;
    CTransytGraphView* view = Open(a);
    QWidget* port = view->viewport();
    const int steps = a.Doc()->CountUndoSteps();
    const QPoint from = GraphPoint(view, 1, 0, 10, true), to = GraphPoint(view, 1, 0, 15, true);
    Press(port, from);
    QVERIFY(view->IsDraggingOrigin());
    QCOMPARE(a.Data().GetClickedGraph(), 1);
    Drag(port, from, to);
    Release(port, to);
    // 5 steps right from offset 0: 0 - 5 wraps to 55, for all three types while locked.
    for (int type = 0; type < 3; ++type) QCOMPARE(a.Data().GetGraphStepOffset(type, 1, 0), 55);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    QCOMPARE(a.Doc()->GetUndoDescription(), std::string(CTransytGraphView::kOriginUndoLabel));
    QVERIFY(a.Doc()->IsModified());

    // Unlocked, only the shown type moves; a press without a move keeps no undo step.
    Preferences().LockXAxis = 0;
    Press(port, GraphPoint(view, 1, 1, 20, true));
    Release(port, GraphPoint(view, 1, 1, 20, true));
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 1);
    const QPoint f2 = GraphPoint(view, 1, 1, 20, true), t2 = GraphPoint(view, 1, 1, 18, true);
    Press(port, f2);
    Drag(port, f2, t2);
    Release(port, t2);
    QCOMPARE(a.Data().GetGraphStepOffset(0, 1, 1), 2);
    QCOMPARE(a.Data().GetGraphStepOffset(1, 1, 1), 0);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps + 2);
  }

  void highlightDragsAndClicksBetweenTiles() {
    CGraphsApp a;
    CTransytGraphView* view = Open(a);
    QWidget* port = view->viewport();
    const QPoint p10 = GraphPoint(view, 1, 1, 10, false), p14 = GraphPoint(view, 1, 1, 14, false);
    Press(port, p10);
    QVERIFY(view->IsDraggingHighlight());
    Drag(port, p10, p14);
    Release(port, p14);
    QCOMPARE(a.Data().GetHighlightedArea(), std::make_pair(10, 13));
    Press(port, p14);
    QCOMPARE(a.Data().GetHighlightedArea(), std::make_pair(-1, -1));
    Drag(port, p14, p10);
    Release(port, p10);
    QCOMPARE(a.Data().GetHighlightedArea(), std::make_pair(10, 13));
    // With the origin 10 steps on, data step 0 is display step 50: leftwards from there the
    // range goes up to the last step of the cycle.
    a.Data().SetGraphStepOffset(0, 1, 1, 10);
    const QPoint p50 = GraphPoint(view, 1, 1, 50, false), p45 = GraphPoint(view, 1, 1, 45, false);
    Press(port, p50);
    Drag(port, p50, p45);
    Release(port, p45);
    QCOMPARE(a.Data().GetHighlightedArea(), std::make_pair(55, 59));

    // Selecting another graph clears the highlight; a click between tiles selects nothing.
    Press(port, GraphPoint(view, 1, 0, 30, false));
    Release(port, GraphPoint(view, 1, 0, 30, false));
    QCOMPARE(a.Data().GetClickedGraphSlot(), 0);
    QCOMPARE(a.Data().GetHighlightedArea(), std::make_pair(-1, -1));
    const QPoint left = GraphPoint(view, 1, 0, 59, false), right = GraphPoint(view, 1, 1, 0, false);
    CWidgetDC dc(port);
    view->OnPrepareDC(dc);
    auto renderer = view->CreateGraphRenderer(dc, {0, 0, 4000, 4000});
    CPoint gap{renderer->GetTileRect(0, 0).right + 10, (renderer->GetTileRect(0, 0).top + 300)};
    dc.LPtoDP(&gap);
    QVERIFY(gap.x > left.x() && gap.x < right.x());
    const int steps = a.Doc()->CountUndoSteps();
    HoverMove(port, QPoint(gap.x, gap.y));
    QCOMPARE(view->GetHoverPage(), -1);
    Press(port, QPoint(gap.x, gap.y));
    QVERIFY(!view->IsDraggingHighlight() && !view->IsDraggingOrigin());
    Release(port, QPoint(gap.x, gap.y));
    QCOMPARE(a.Data().GetClickedGraph(), 1);
    QCOMPARE(a.Data().GetClickedGraphSlot(), 0);
    QCOMPARE(a.Doc()->CountUndoSteps(), steps);
  }

  void messagesAndPicture() {
    CGraphsApp a;
    CTransytGraphView* view = Open(a);
    QWidget* port = view->viewport();
    // A highlighted range on the selected flow profile, then the window's picture.
    const QPoint p1 = GraphPoint(view, 1, 0, 12, false), p2 = GraphPoint(view, 1, 0, 20, false);
    Press(port, p1);
    Drag(port, p1, p2);
    Release(port, p2);
    HoverMove(port, GraphPoint(view, 1, 1, 30, false));
    a.Data().SetSelectedResultSet(1);
    Preferences().TransytGraphSize = 560;  // the smallest tiles: both columns in the picture
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    HoverMove(port, GraphPoint(view, 1, 1, 30, false));
    QApplication::processEvents();
    QVERIFY(CGraphsApp::Frame(view) != nullptr);
    CGraphsApp::Frame(view)->grab().save(ArtefactPath("transyt_graphs_view.png"));

    // Without graph slots, and without results, a message instead of tiles.
    QVERIFY(view->GetDocumentSize().cx > 0);
    a.Doc()->GetNetwork().GetGraphPlotPages().DeleteAllPages();
    QCOMPARE(view->GetDocumentSize().cx, 0);
    // Each message as high as the window's other texts.
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QVERIFY2(InkHeight(port->grab().toImage()) >= 8, "the message is too small to read");
    a.Result()->SetHasResults(false);
    a.Doc()->UpdateAllViews(nullptr, HintDisplay);
    QVERIFY2(InkHeight(port->grab().toImage()) >= 8, "the message is too small to read");
    Press(port, QPoint(100, 100));
    Release(port, QPoint(100, 100));
    QCOMPARE(view->GetDocumentSize().cx, 0);
  }
};

QTEST_MAIN(TestTransytGraphsView)
#include "qtest_transyt_graphs_view.moc"
#include "model/kelvor_network.h"
