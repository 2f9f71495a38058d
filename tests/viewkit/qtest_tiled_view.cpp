// The tiled view: a real drag of the selected tile rearranges the tiles with one undo step, a
// drop that changes nothing leaves none, the view scrolls while the pointer is held below it, a
// drag that ends without a release keeps no checkpoint, no drag where rearranging is off, and
// the context menu.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "document/document_with_undo.h"
#include "platform/pen_ext.h"
#include "view_test_support.h"
#include "viewkit/tiled_view.h"
#include "viewkit/widget_dc.h"

namespace {

// The document's data is its tile map; a snapshot is the map written out as "key=item;".
class CTileDocument : public CMultiViewDocument, public CDocumentWithUndo {
public:
  CTilePositionMap map;

  bool SaveState(std::string& snapshot) override {
    snapshot.clear();
    for (const auto& [key, item] : map.Items()) snapshot += std::to_string(key) + "=" + std::to_string(item) + ";";
    return true;
  }
  bool RestoreState(const std::string& snapshot, int) override {
    map.RemoveAll();
    std::size_t pos = 0;
    while (pos < snapshot.size()) {
      const std::size_t eq = snapshot.find('=', pos), end = snapshot.find(';', eq);
      map.SetAt(std::stoi(snapshot.substr(pos, eq - pos)), std::stoi(snapshot.substr(eq + 1, end - eq - 1)));
      pos = end + 1;
    }
    return true;
  }
};

// A tile showing its item number in a box.
class CNumberTile : public CTileRenderer {
public:
  CNumberTile(const CRect& area, int item) : CTileRenderer(area), m_item(item) {}
  void Draw() override {
    CDeviceContext& dc = *GetDC();
    const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 0)));
    const CBrush oldBrush = dc.SelectObject(CBrush(RGB(220, 235, 250)));
    dc.Rectangle(m_area);
    const CFont oldFont = dc.SelectObject(CBearingFont(90, 120, true));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    const CPoint c = m_area.CenterPoint();
    dc.TextOut(c.x, c.y + 40, std::to_string(m_item));
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }

private:
  int m_item;
};

class CNumberTileFactory : public CTileRendererFactory {
public:
  explicit CNumberTileFactory(CTilePositionMap& map) { m_pPositionMap = &map; }
  std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row,
                                                int column) override {
    int item = 0;
    if (!m_pPositionMap->Lookup(CTilePositionMap::MakeKey(row, column), item)) return nullptr;
    auto renderer = std::make_unique<CNumberTile>(tile, item);
    renderer->SetDC(dc);
    return renderer;
  }
};

// Tiles of 5 x 3 cm; the first tile is selected.
class CTestTiledView : public CTiledView {
public:
  std::unique_ptr<CTiledViewRenderer> CreateRenderer(CDeviceContext& dc, int) override {
    auto* doc = dynamic_cast<CTileDocument*>(GetDocument());
    if (!doc) return nullptr;
    m_factory = std::make_unique<CNumberTileFactory>(doc->map);
    CRect area = ToCRect(viewport()->rect());
    dc.DPtoLP(area);
    auto renderer = std::make_unique<CTiledViewRenderer>(area, 500, m_factory.get(), false, 0.6);
    renderer->SetTitle("Test Tiles");
    renderer->SetSelectedTile(0, 0);
    return renderer;
  }
  bool CanRearrange() override { return rearrange; }
  std::string GetDragUndoLabel() override { return "Rearrange Test Tiles"; }
  void OnTilesRearranged() override { ++rearranged; }
  void BuildPopupMenu(QMenu& menu, CPoint) override { menu.addAction("Tile Properties..."); }

  bool rearrange = true;
  int rearranged = 0;

private:
  std::unique_ptr<CNumberTileFactory> m_factory;
};

// Items 1 to 11 in three columns and four rows, (3, 2) empty.
CTilePositionMap StartingMap() {
  CTilePositionMap map;
  int item = 1;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column)
      if (row != 3 || column != 2) map.SetAt(row, column, item++);
  return map;
}

// The view in a parent window, on the document.
struct CFixture {
  CFixture() {
    doc.map = StartingMap();
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new CTestTiledView;
    layout->addWidget(view);
    doc.AddView(view);
    window.resize(640, 360);
    window.show();
    view->OnInitialUpdate();
  }
  // A logical point of the view as a viewport pixel.
  QPoint Client(CPoint logical) const {
    CWidgetDC dc(view->viewport());
    view->OnPrepareDC(dc);
    dc.LPtoDP(&logical);
    return {logical.x, logical.y};
  }
  // A point of the cell (tile and gaps) of the given position, in from its top-left corner.
  QPoint InCell(int row, int column, int dx, int dy) const {
    CTilePositionMap unused;
    CNumberTileFactory factory(unused);
    CTiledViewRenderer layout({}, 500, &factory, false, 0.6);
    const CRect g = layout.GetGapRect(row, column);
    return Client({g.left + dx, g.top + dy});
  }
  QPoint TileCentre(int row, int column) const { return InCell(row, column, 260, 160); }

  void Drag(QPoint from, QPoint to) {
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, (from + to) / 2);
    QTest::mouseMove(vp, to);
  }
  void Release(QPoint at) { QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at); }

  CTileDocument doc;
  QWidget window;
  CTestTiledView* view = nullptr;
};

int CountRed(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
  return n;
}

}  // namespace

class TiledViewTest : public QObject {
  Q_OBJECT

private slots:
  void dragOntoAGapRearrangesWithOneUndoStep() {
    CFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Tile 1 (0, 0) onto the left edge of tile 3 (0, 2): row 0 becomes 2, 1, 3.
    const QPoint to = f.InCell(0, 2, 8, 160);
    f.Drag(f.TileCentre(0, 0), to);
    QVERIFY(f.view->IsDragging());
    QCOMPARE(f.view->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(f.view->GetDropMode(), int(kDropLeft));
    QVERIFY(f.doc.HasPendingCheckpoint());

    // The picture: tiles, the selected tile's red frame and the drop marker.
    const QImage picture = f.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(CountRed(picture) > 100);
    QVERIFY(picture.save(ArtefactFolder() + "/tiled_view.png"));

    f.Release(to);
    QVERIFY(!f.view->IsDragging());
    QVERIFY(!f.view->IsAutoScrolling());
    QVERIFY(!f.doc.HasPendingCheckpoint());
    QCOMPARE(f.view->rearranged, 1);
    int item = 0;
    QVERIFY(f.doc.map.Lookup(CTilePositionMap::MakeKey(0, 0), item));
    QCOMPARE(item, 2);
    QVERIFY(f.doc.map.Lookup(CTilePositionMap::MakeKey(0, 1), item));
    QCOMPARE(item, 1);
    QCOMPARE(f.doc.GetCheckpoints().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(f.doc.GetUndoDescription()), QString("Rearrange Test Tiles"));
    // The step was taken before the tiles moved.
    QVERIFY(f.doc.Step(1));
    QVERIFY(f.doc.map == StartingMap());
  }

  void dropThatChangesNothingLeavesNoStep() {
    CFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Tile 1 onto the left edge of its right-hand neighbour.
    const QPoint to = f.InCell(0, 1, 8, 160);
    f.Drag(f.TileCentre(0, 0), to);
    QCOMPARE(f.view->GetDropMode(), int(kDropLeft));
    QCOMPARE(f.view->GetDropTargetColumn(), 1);
    f.Release(to);
    QVERIFY(!f.doc.HasPendingCheckpoint());
    QVERIFY(f.doc.GetCheckpoints().empty());
    QCOMPARE(f.view->rearranged, 0);
    QVERIFY(f.doc.map == StartingMap());
    // A press on a tile that is not the selected one starts no drag.
    f.Drag(f.TileCentre(1, 1), f.InCell(0, 2, 8, 160));
    QVERIFY(!f.view->IsDragging());
    f.Release(f.InCell(0, 2, 8, 160));
    QVERIFY(f.doc.GetCheckpoints().empty());
  }

  void pointerBelowTheViewScrollsOnAndHidingEndsTheDrag() {
    CFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QScrollBar* bar = f.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    const QPoint below(f.view->viewport()->width() / 2, f.view->viewport()->height() + 40);
    f.Drag(f.TileCentre(0, 0), below);
    QVERIFY(f.view->IsAutoScrolling());
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 2 * bar->singleStep(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), 30000);
    // The window goes away before the button is released: the drag ends, nothing is kept.
    QVERIFY(f.doc.HasPendingCheckpoint());
    f.window.hide();
    QVERIFY(!f.view->IsDragging());
    QVERIFY(!f.view->IsAutoScrolling());
    QVERIFY(!f.doc.HasPendingCheckpoint());
    QVERIFY(f.doc.GetCheckpoints().empty());
    QVERIFY(f.doc.map == StartingMap());
  }

  void releaseThatGoesElsewhereEndsTheDrag() {
    CFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPoint to = f.InCell(0, 2, 8, 160);
    f.Drag(f.TileCentre(0, 0), to);
    QVERIFY(f.doc.HasPendingCheckpoint());
    // The grab was lost and the release went to another window: the next move has no button.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), f.view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &move);
    QVERIFY(!f.view->IsDragging());
    QVERIFY(!f.view->IsAutoScrolling());
    QVERIFY(!f.doc.HasPendingCheckpoint());
    QVERIFY(f.doc.GetCheckpoints().empty());
    QVERIFY(f.doc.map == StartingMap());
    QCOMPARE(f.view->viewport()->cursor().shape(), Qt::ArrowCursor);
  }

  void noDragWhereRearrangingIsOff() {
    CFixture f;
    f.view->rearrange = false;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QPoint to = f.InCell(0, 2, 8, 160);
    f.Drag(f.TileCentre(0, 0), to);
    QVERIFY(!f.view->IsDragging());
    QVERIFY(!f.doc.HasPendingCheckpoint());
    f.Release(to);
    QVERIFY(f.doc.GetCheckpoints().empty());
    QVERIFY(f.doc.map == StartingMap());
    QCOMPARE(f.view->rearranged, 0);
  }

  void rightClickShowsTheViewsMenu() {
    CFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions()) shown << a->text();
        menu->close();
      }
    });
    QTest::mouseClick(f.view->viewport(), Qt::RightButton, {}, f.TileCentre(1, 1));
    QCOMPARE(shown, QStringList{"Tile Properties..."});
    QVERIFY(!f.view->IsDragging());
  }
};

QTEST_MAIN(TiledViewTest)
#include "qtest_tiled_view.moc"
