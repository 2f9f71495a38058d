/*
 * Paints views under the document's lock and keeps the scroll view's bars in step with its
 * drawing. A paint takes the lock first, then prepares a device context and draws through it. For
 * a scroll view the bars themselves hold the position: preparing the context reads it from them,
 * and moving them asks for a new paint.
 */
#include "viewkit/resizeable_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QtGlobal>
#include <algorithm>

#include "viewkit/painter_dc.h"

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
// Adds the width because QRect::right() is one less: left 10 and width 5 give right 15, not 14.
CRect ToCRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

CViewPaintLock::CViewPaintLock(QWidget* surface, const CResizeableViewPart& view) {
  CSemaphoredDocument* doc = view.GetDocument();
  if (CSemaphoreControl::IsHeldByThisThread(doc)) {
    // Waiting here would never end: whoever holds the guard forced this paint.
    qCritical("A view was painted while its thread held the document lock; the paint is put off.");
    m_bMayPaint = false;
    // update() queues the paint for the event loop instead of painting here, under the held lock.
    if (surface) surface->update();
    return;
  }
  // Kept in a member, so the lock lasts as long as this object, through the whole painting.
  m_guard.emplace(doc, CDocumentSemaphore::kInfinite);
  m_bMayPaint = m_guard->Granted();
}

void PaintViewThroughDC(QWidget* surface, CResizeableViewPart& view) {
  QPainter painter(surface);
  CPainterDC dc(&painter);
  view.OnPrepareDC(dc);
  view.OnDraw(dc);
}

// ---- scroll view ----

void CResizeableScrollView::SetScrollSizes(CSize totalDevice, CSize page, CSize line) {
  m_totalDevice = totalDevice;
  m_page = {page.cx > 0 ? page.cx : totalDevice.cx / 10, page.cy > 0 ? page.cy : totalDevice.cy / 10};
  m_line = {line.cx > 0 ? line.cx : m_page.cx / 10, line.cy > 0 ? line.cy : m_page.cy / 10};
  UpdateScrollBars();
}

void CResizeableScrollView::UpdateScrollBars() {
  const QSize view = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // A drawing 1000 wide in a viewport of 300 scrolls from 0 to 700; one that fits gets an empty
  // range.
  h->setRange(0, std::max(0, m_totalDevice.cx - view.width()));
  v->setRange(0, std::max(0, m_totalDevice.cy - view.height()));
  // Steps stay at least 1, as a total below 10 divides down to 0.
  h->setPageStep(std::max(1, m_page.cx));
  v->setPageStep(std::max(1, m_page.cy));
  h->setSingleStep(std::max(1, m_line.cx));
  v->setSingleStep(std::max(1, m_line.cy));
}

CPoint CResizeableScrollView::GetScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CResizeableScrollView::ScrollToPosition(CPoint position) {
  horizontalScrollBar()->setValue(position.x);
  verticalScrollBar()->setValue(position.y);
}

void CResizeableScrollView::OnPrepareDC(CDeviceContext& dc) {
  const CPoint pos = GetScrollPosition();
  dc.SetViewportOrg(-pos.x, -pos.y);
}

void CResizeableScrollView::resizeEvent(QResizeEvent* event) {
  UpdateScrollBars();
  QAbstractScrollArea::resizeEvent(event);
}

void CResizeableScrollView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- list and rich edit views ----

CResizeableListView::CResizeableListView(QWidget* parent) : TResizeableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

CResizeableRichEditView::CResizeableRichEditView(QWidget* parent) : TResizeableWidget(parent) { setReadOnly(true); }
