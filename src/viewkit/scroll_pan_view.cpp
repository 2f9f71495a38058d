#include "viewkit/scroll_pan_view.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "viewkit/widget_dc.h"

CScrollPanView::CScrollPanView(QWidget* parent) : COSBView(parent) {
  for (const int id : kZoomCommands) {
    AddCommand(
        id, [this, id] { OnZoomCommand(id); }, [this, id](CCommandUpdate& u) { u.Enable(IsZoomCommandEnabled(id)); });
  }
}

void CScrollPanView::SetZoomLimits(double minZoom, double maxZoom) {
  m_zoomPan.m_minZoom = minZoom;
  m_zoomPan.m_maxZoom = maxZoom;
}

bool CScrollPanView::GetZoomAndPan(double& zoom, CPoint& pan) const {
  zoom = m_zoomPan.m_zoom;
  pan = m_zoomPan.m_pan;
  return true;
}

void CScrollPanView::SetZoomAndPan(double zoom, CPoint pan) {
  m_zoomPan.m_zoom = m_zoomPan.ClampZoom(zoom);
  m_zoomPan.m_pan = pan;
  update();
}

void CScrollPanView::OnPrepareDC(CDeviceContext& dc) { m_zoomPan.PrepareDC(dc); }

bool CScrollPanView::IsWholeDrawingShown() {
  CRect bounds;
  GetDiagramBounds(bounds);
  if (bounds.IsEmpty()) return true;
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  CRect client = ToCRect(rect());
  dc.DPtoLP(client);
  client.Normalize();
  return client.left <= bounds.left && client.top <= bounds.top && client.right >= bounds.right &&
         client.bottom >= bounds.bottom;
}

void CScrollPanView::ShowWholeDrawingIfCut() {
  // Once the window is laid out: the event loop does that first. A window that has no size
  // yet then does it at its first resize.
  QTimer::singleShot(0, this, [this] {
    m_fitWhenSized = width() <= 1 || height() <= 1;
    if (!m_fitWhenSized && !IsWholeDrawingShown()) OnZoomToFit();
  });
}

void CScrollPanView::resizeEvent(QResizeEvent* event) {
  COSBView::resizeEvent(event);
  if (m_fitWhenSized && width() > 1 && height() > 1) {
    m_fitWhenSized = false;
    if (!IsWholeDrawingShown()) OnZoomToFit();
  }
}

void CScrollPanView::ZoomAboutPoint(CPoint client, double factor) {
  const double zoom = m_zoomPan.ZoomAboutPoint(client, factor, logicalDpiX(), logicalDpiY());
  OnZoomChanged(zoom);
  update();
}

// Asked at every idle tick for the toolbar: Zoom To Fit is offered when the view has something to
// fit, which the view tells without measuring its diagram; the command itself measures it.
bool CScrollPanView::IsZoomCommandEnabled(int id) {
  if (id == kelvor::cmd::ZoomToFit) return HasDiagram();
  return m_zoomPan.IsCommandEnabled(id, CRect{});
}

void CScrollPanView::OnZoomCommand(int id) {
  CRect bounds;
  if (id == kelvor::cmd::ZoomToFit) GetDiagramBounds(bounds);
  if (!m_zoomPan.ApplyCommand(id, ToCRect(rect()), bounds, logicalDpiX(), logicalDpiY())) return;
  // Zoom To Fit sets the zoom directly, without OnZoomChanged; the others zoom about the centre.
  if (id != kelvor::cmd::ZoomToFit) OnZoomChanged(m_zoomPan.m_zoom);
  update();
}

void CScrollPanView::BeginPan(CPoint client) {
  m_lastMouse = client;
  m_bPanning = true;
}

void CScrollPanView::EndPan() { m_bPanning = false; }

void CScrollPanView::mousePressEvent(QMouseEvent* event) {
  // Qt keeps the mouse with the widget that took the press until the last button is let go.
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    BeginPan({event->position().toPoint().x(), event->position().toPoint().y()});
    event->accept();
    return;
  }
  COSBView::mousePressEvent(event);
}

void CScrollPanView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    EndPan();
    event->accept();
    return;
  }
  COSBView::mouseReleaseEvent(event);
}

void CScrollPanView::mouseMoveEvent(QMouseEvent* event) {
  if (m_bPanning) {
    const CPoint now{event->position().toPoint().x(), event->position().toPoint().y()};
    m_zoomPan.PanBy(m_lastMouse, now);
    m_lastMouse = now;
    update();
    event->accept();
    return;
  }
  COSBView::mouseMoveEvent(event);
}

void CScrollPanView::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  // A sideways scroll (touch pads) is not a zoom.
  if (!rect().contains(p) || (event->angleDelta().y() == 0 && event->angleDelta().x() != 0)) {
    COSBView::wheelEvent(event);
    return;
  }
  ZoomAboutPoint({p.x(), p.y()}, m_zoomPan.WheelZoomFactor(event->angleDelta().y(), IsWheelZoomReversed()));
  event->accept();
}
