/*
 * Paints diagram views in a fixed order: a probe context finds where the diagram extent lies on
 * the surface, the repaint area inside it is filled and drawn, and grey covers the rest. Both view
 * classes send their paint events through this, one painting on itself once its initial update has
 * run, the other on its viewport. The scrolling view takes its scroll sizes from the same two
 * extents as its mapping, so the two agree in scale.
 */
#include "viewkit/osb_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "viewcore/zoom_pan.h"
#include "viewkit/painter_dc.h"
#include "viewkit/widget_dc.h"

void PaintBufferedView(QWidget* surface, const QRect& updateRect, CResizeableViewPart& view) {
  // Where the diagram extent lies under the view's mapping; beyond it the client is grey.
  CWidgetDC probe(surface);
  view.OnPrepareDC(probe);
  const QRect client = surface->rect();
  const CRect extent = DiagramExtentOnDevice(probe);
  const std::vector<CRect> bands = OutsideExtentBands(ToCRect(client), extent);
  QRect area = updateRect & client;
  // With grey bands present, the fill and the drawing stop at the extent's edge, so only the grey
  // reaches beyond it.
  if (!bands.empty()) area &= ToQRect(extent);

  QPainter painter(surface);
  if (!area.isEmpty()) {
    painter.fillRect(area, surface->palette().color(QPalette::Base));
    painter.setClipRect(area);
    {
      // The inner scope destroys this context before the grey is painted: its destructor draws
      // lines still batched and restores the painter, clip included.
      CPainterDC dc(&painter);
      view.OnPrepareDC(dc);
      CViewPaintLock lock(surface, view);
      if (lock.MayPaint()) view.OnDraw(dc);
    }
    // The bands lie outside the clip set above, so it must be lifted or they would not show.
    painter.setClipping(false);
  }
  const QColor grey(200, 200, 200);
  for (const CRect& band : bands) painter.fillRect(ToQRect(band) & updateRect, grey);
}

// ---- COSBView ----

COSBView::COSBView(QWidget* parent) : CResizeableView(parent) {
  // The painting covers every pixel it is asked for: no erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void COSBView::OnInitialUpdate() {
  CResizeableView::OnInitialUpdate();
  m_bReady = true;
}

void COSBView::OnUpdate(QWidget*, unsigned) { update(); }

void COSBView::paintEvent(QPaintEvent* event) {
  // The document lock is taken around OnDraw only.
  PaintView(event);
}

void COSBView::PaintView(QPaintEvent* event) {
  if (!m_bReady) {
    // Not set up yet: nothing is drawn; the window colour keeps the surface clean.
    QPainter(this).fillRect(event->rect(), palette().color(QPalette::Base));
    return;
  }
  PaintBufferedView(this, event->rect(), *this);
}

// ---- COSBScrollView ----

COSBScrollView::COSBScrollView(QWidget* parent) : CResizeableScrollView(parent) {
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void COSBScrollView::OnInitialUpdate() {
  CResizeableScrollView::OnInitialUpdate();
  SetScrollSizesMetric(GetDocumentSize());
}

void COSBScrollView::OnUpdate(QWidget*, unsigned) {
  SetScrollSizesMetric(GetDocumentSize());
  viewport()->update();
}

CSize COSBScrollView::GetViewportExtent() const { return {logicalDpiX(), logicalDpiY()}; }

CSize COSBScrollView::GetWindowExtent() const { return {kViewUnitsPerInch, kViewUnitsPerInch}; }

void COSBScrollView::SetScrollSizesMetric(CSize totalLogical) {
  // A drawing 2540 units wide at 96 pixels per inch is 960 pixels wide, which makes a page 96.
  const CScrollSizes s = ScrollSizesMetric(totalLogical, GetViewportExtent(), GetWindowExtent());
  SetScrollSizes(s.totalDevice, s.page, s.line);
  viewport()->update();
}

void COSBScrollView::OnPrepareDC(CDeviceContext& dc) {
  CResizeableScrollView::OnPrepareDC(dc);
  const CPoint pos = GetScrollPosition();
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(GetViewportExtent());
  dc.SetWindowExt(GetWindowExtent());
  // Scrolled down by 100 pixels, the origin sits at y = -100 and the drawing moves up by as much.
  dc.SetViewportOrg(-pos.x, -pos.y);
}

void COSBScrollView::paintEvent(QPaintEvent* event) { PaintBufferedView(viewport(), event->rect(), *this); }

void COSBScrollView::resizeEvent(QResizeEvent* event) {
  SetScrollSizesMetric(GetDocumentSize());
  CResizeableScrollView::resizeEvent(event);
}

void COSBScrollView::wheelEvent(QWheelEvent* event) {
  QScrollBar* v = verticalScrollBar();
  v->setValue(WheelPreScrollPosition(v->value(), event->angleDelta().y(), v->maximum()));
  CResizeableScrollView::wheelEvent(event);
}
