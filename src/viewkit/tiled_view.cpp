/*
 * Paints a grid of tiles through a renderer made anew for each use, and runs the drag that moves
 * the selected tile. A press opens an undo checkpoint and starts the scroll timer, moves update
 * the drop target that OnDraw marks, and EndDrag rearranges the tiles and closes the checkpoint. A
 * release, a hide and a move without the left button all finish through EndDrag, while the
 * destructor cancels the checkpoint itself.
 */
#include "viewkit/tiled_view.h"

#include <QHideEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "viewkit/widget_dc.h"

namespace {
// At 20 ms a tick, a pointer held outside scrolls at most 50 single steps a second on each axis.
constexpr int kAutoScrollPeriodMs = 20;
}  // namespace

// The renderer is given a plain pointer to dc, so dc is declared first: members are destroyed in
// reverse order and the renderer goes before its context.
struct CTiledView::CHit {
  std::unique_ptr<CWidgetDC> dc;
  std::unique_ptr<CTiledViewRenderer> renderer;
  CPoint logical;
};

CTiledView::CTiledView(QWidget* parent) : COSBScrollView(parent) {
  m_scrollTimer.setInterval(kAutoScrollPeriodMs);
  connect(&m_scrollTimer, &QTimer::timeout, this, &CTiledView::OnScrollTimer);
}

CTiledView::~CTiledView() {
  // A view closed in the middle of a drag keeps no half-made undo step.
  if (m_bDragging) CancelUndoCheckpoint();
}

void CTiledView::OnDraw(CDeviceContext& dc) {
  std::unique_ptr<CTiledViewRenderer> renderer = CreateRenderer(dc, 0);
  if (!renderer) return;
  renderer->SetDC(&dc);
  renderer->SetClip(dc.GetClipBox());
  if (m_bDragging && m_nDropTargetRow >= 0 && m_nDropTargetColumn >= 0)
    renderer->ShowDropMarker(m_nDropTargetRow, m_nDropTargetColumn, m_nDropMode);
  renderer->Draw();
}

// Measures on a context prepared as for painting, so that the size comes out in the units the
// tiles are drawn in. The cast is needed because OnPrepareDC and CreateRenderer are not const.
CSize CTiledView::GetDocumentSize() const {
  auto* self = const_cast<CTiledView*>(this);
  CWidgetDC dc(viewport());
  self->OnPrepareDC(dc);
  std::unique_ptr<CTiledViewRenderer> renderer = self->CreateRenderer(dc, 0);
  if (!renderer) return {};
  renderer->SetDC(&dc);
  return renderer->GetTotalSize();
}

// On false there is no renderer and hit.logical has not been set, so callers use the hit only
// after true. The context must be prepared before DPtoLP, which converts by its mapping.
bool CTiledView::MakeHit(QPoint client, CHit& hit) {
  hit.dc = std::make_unique<CWidgetDC>(viewport());
  OnPrepareDC(*hit.dc);
  hit.renderer = CreateRenderer(*hit.dc, 0);
  if (!hit.renderer) return false;
  hit.renderer->SetDC(hit.dc.get());
  hit.logical = {client.x(), client.y()};
  hit.dc->DPtoLP(&hit.logical);
  return true;
}

void CTiledView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !m_bDragging && CanRearrange()) {
    CHit hit;
    int row = -1, column = -1;
    // The order of the tests matters: row and column are compared with the selection only after
    // FindTileAt has filled them.
    if (MakeHit(event->position().toPoint(), hit) && hit.renderer->TileRendererAt(hit.logical) &&
        hit.renderer->FindTileAt(hit.logical, row, column) && row == hit.renderer->GetSelectedRow() &&
        column == hit.renderer->GetSelectedColumn()) {
      m_nDraggedKey = CTilePositionMap::MakeKey(row, column);
      // With no target yet, a release before any move rearranges nothing and its checkpoint is
      // cancelled.
      m_nDropTargetRow = m_nDropTargetColumn = -1;
      m_nDropMode = kDropOnto;
      m_bDragging = true;
      m_lastPointer = event->position().toPoint();
      BeginUndoCheckpoint(GetDragUndoLabel());
      viewport()->setCursor(Qt::SizeAllCursor);
      // Moves without a button must arrive too: they tell of a release that went elsewhere.
      m_bHadMouseTracking = viewport()->hasMouseTracking();
      viewport()->setMouseTracking(true);
      m_scrollTimer.start();
      viewport()->update();
    }
  }
  COSBScrollView::mousePressEvent(event);
  if (event->button() == Qt::RightButton) {
    const QPoint p = event->position().toPoint();
    ShowPopupMenu({p.x(), p.y()});
  }
}

void CTiledView::mouseMoveEvent(QMouseEvent* event) {
  if (m_bDragging && !(event->buttons() & Qt::LeftButton)) {
    // The release went elsewhere (the grab was lost): the drag is over without a drop.
    EndDrag(false);
  } else if (m_bDragging && CanRearrange()) {
    m_lastPointer = event->position().toPoint();
    CHit hit;
    if (MakeHit(event->position().toPoint(), hit))
      hit.renderer->DropTargetAt(hit.logical, m_nDropTargetRow, m_nDropTargetColumn, m_nDropMode);
    viewport()->update();
  }
  COSBScrollView::mouseMoveEvent(event);
}

void CTiledView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_bDragging) EndDrag(true);
  COSBScrollView::mouseReleaseEvent(event);
}

void CTiledView::hideEvent(QHideEvent* event) {
  // Hidden or closed in the middle of a drag: no drop, and no checkpoint left pending.
  if (m_bDragging) EndDrag(false);
  COSBScrollView::hideEvent(event);
}

void CTiledView::OnScrollTimer() {
  if (!m_bDragging || !CanRearrange()) return;
  const QPoint p = m_lastPointer;
  const QRect client = viewport()->rect();
  // QRect::bottom() is the last pixel inside: in a client 300 high from 0 it is 299, so y = 300
  // scrolls down and 299 does not. Beyond a corner both axes scroll.
  if (p.y() < client.top()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (p.y() > client.bottom()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (p.x() < client.left()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (p.x() > client.right()) horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void CTiledView::EndDrag(bool drop) {
  bool rearranged = false;
  if (drop && m_nDropTargetRow >= 0 && m_nDropTargetColumn >= 0) {
    CHit hit;
    // The point does not matter here: Rearrange works on tile keys, and only the renderer of the
    // hit is used.
    if (MakeHit({}, hit))
      rearranged = hit.renderer->Rearrange(
          m_nDraggedKey, CTilePositionMap::MakeKey(m_nDropTargetRow, m_nDropTargetColumn), m_nDropMode);
  }
  // The drag state is cleared before the commit and OnTilesRearranged, so code they call finds no
  // drag in progress.
  m_nDraggedKey = -1;
  m_bDragging = false;
  m_scrollTimer.stop();
  viewport()->unsetCursor();
  viewport()->setMouseTracking(m_bHadMouseTracking);
  // False also for a drop without a target, without a renderer, or where Rearrange reported no
  // change; the checkpoint is then cancelled.
  if (rearranged) {
    CommitUndoCheckpoint();
    OnTilesRearranged();
  } else {
    CancelUndoCheckpoint();
  }
  viewport()->update();
}
