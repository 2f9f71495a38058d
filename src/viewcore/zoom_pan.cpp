#include "viewcore/zoom_pan.h"

#include <algorithm>
#include <cmath>

#include "platform/device_context.h"
#include "platform/diagram_line.h"

namespace cmd = kelvor::cmd;

CRect DiagramExtentRect() { return {-kDiagramExtent, -kDiagramExtent, kDiagramExtent, kDiagramExtent}; }

CRect DiagramExtentOnDevice(const CDeviceContext& dc) {
  CRect r = DiagramExtentRect();
  dc.LPtoDP(r);
  r.Normalize();
  return r;
}

std::vector<CRect> OutsideExtentBands(const CRect& clientIn, const CRect& extentIn) {
  const CRect client = clientIn.Normalized();
  const CRect ext = extentIn.Normalized();
  std::vector<CRect> bands;
  if (client.IsEmpty()) return bands;
  // Each edge of the extent is held within the client so that a band never reaches past it.
  const auto clampX = [&](int x) { return std::clamp(x, client.left, client.right); };
  const auto clampY = [&](int y) { return std::clamp(y, client.top, client.bottom); };
  if (client.top < ext.top) bands.push_back({client.left, client.top, client.right, clampY(ext.top)});
  if (client.bottom > ext.bottom) bands.push_back({client.left, clampY(ext.bottom), client.right, client.bottom});
  if (client.left < ext.left) bands.push_back({client.left, client.top, clampX(ext.left), client.bottom});
  if (client.right > ext.right) bands.push_back({clampX(ext.right), client.top, client.right, client.bottom});
  return bands;
}

int ZoomViewportExtent(int logPixels, double zoom) { return int(logPixels * zoom - 0.5); }

double CZoomPan::ClampZoom(double zoom) const {
  if (zoom < m_minZoom) zoom = m_minZoom;
  if (zoom > m_maxZoom) zoom = m_maxZoom;
  return zoom;
}

void CZoomPan::PrepareDC(CDeviceContext& dc) const {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(kViewUnitsPerInch, kViewUnitsPerInch);
  dc.SetViewportExt(ZoomViewportExtent(dc.GetDeviceCaps(LOGPIXELSX), m_zoom),
                    ZoomViewportExtent(dc.GetDeviceCaps(LOGPIXELSY), m_zoom));
  dc.SetViewportOrg(m_pan.x, m_pan.y);
}

namespace {

// The pan offset on one axis that keeps the logical point under the client point. The scale
// of the mapping is the truncated viewport extent, not the zoom itself, so the ratio of the
// two extents is what keeps the point still; the zoom ratio would let points far from the
// origin drift by many pixels.
int KeepPointStill(int point, int pan, int logPixels, double oldZoom, double newZoom) {
  const int oldExt = ZoomViewportExtent(logPixels, oldZoom);
  const int newExt = ZoomViewportExtent(logPixels, newZoom);
  if (oldExt > 0 && newExt > 0)  // in integers, so that no rounding of doubles adds a pixel
    return point - int(static_cast<long long>(newExt) * (point - pan) / oldExt);
  return point - int(newZoom / oldZoom * (point - pan));
}

}  // namespace

double CZoomPan::ZoomAboutPoint(CPoint client, double factor, int dpiX, int dpiY) {
  const double newZoom = ClampZoom(factor * m_zoom);
  m_pan.x = KeepPointStill(client.x, m_pan.x, dpiX, m_zoom, newZoom);
  m_pan.y = KeepPointStill(client.y, m_pan.y, dpiY, m_zoom, newZoom);
  m_zoom = newZoom;
  return m_zoom;
}

double CZoomPan::WheelZoomFactor(int delta, bool reversed) const {
  constexpr double kStep = 0.05;
  const bool zoomOut = delta > 0 ? reversed : !reversed;
  const double target = zoomOut ? m_zoom - kStep : m_zoom + kStep;
  return target / m_zoom;
}

bool CZoomPan::ZoomToFit(const CRect& bounds, const CRect& client, int dpiX, int dpiY) {
  if (bounds.Width() <= 0 || bounds.Height() <= 0 || dpiX <= 0 || dpiY <= 0) return false;
  const double zoomX = double(client.Width()) * kViewUnitsPerInch / (double(bounds.Width()) * dpiX);
  const double zoomY = double(client.Height()) * kViewUnitsPerInch / (double(bounds.Height()) * dpiY);
  double zoom = std::min(zoomX, zoomY);
  if (zoom > m_maxZoom) zoom = m_maxZoom;
  if (zoom < m_minZoom) zoom = m_minZoom;
  // The bounds on the device at the new zoom, with the scale the mapping will use, so that the
  // drawing is centred however far from the origin it lies.
  const double fx = double(ZoomViewportExtent(dpiX, zoom)) / kViewUnitsPerInch;
  const double fy = double(ZoomViewportExtent(dpiY, zoom)) / kViewUnitsPerInch;
  const int l = int(bounds.left * fx), r = int(bounds.right * fx);
  const int t = int(bounds.top * fy), b = int(bounds.bottom * fy);
  m_pan.x = (client.right + l - r - client.left) / 2 - l;
  m_pan.y = (client.bottom + t - client.top - b) / 2 - t;
  m_zoom = zoom;
  return true;
}

CPoint ZoomCentre(const CRect& client) { return {(client.left + client.right) / 2, (client.top + client.bottom) / 2}; }

bool CZoomPan::IsCommandEnabled(int id, const CRect& diagramBounds) const {
  switch (id) {
    case cmd::ZoomToFit: return diagramBounds.Width() > 0 && diagramBounds.Height() > 0;
    case cmd::ZoomIn:
    case cmd::MaximumZoom: return m_maxZoom > m_zoom;
    case cmd::ZoomOut:
    case cmd::MinimumZoom: return m_zoom > m_minZoom;
    default: return false;
  }
}

bool CZoomPan::ApplyCommand(int id, const CRect& client, const CRect& diagramBounds, int dpiX, int dpiY) {
  if (!IsCommandEnabled(id, diagramBounds)) return false;
  const CPoint centre = ZoomCentre(client);
  switch (id) {
    case cmd::ZoomToFit: return ZoomToFit(diagramBounds, client, dpiX, dpiY);
    case cmd::ZoomIn: ZoomAboutPoint(centre, 1.05, dpiX, dpiY); return true;
    case cmd::ZoomOut: ZoomAboutPoint(centre, 0.95, dpiX, dpiY); return true;
    case cmd::MaximumZoom: ZoomAboutPoint(centre, m_maxZoom / m_zoom, dpiX, dpiY); return true;
    case cmd::MinimumZoom: ZoomAboutPoint(centre, m_minZoom / m_zoom, dpiX, dpiY); return true;
    default: return false;
  }
}

CScrollSizes ScrollSizesMetric(CSize totalLogical, CSize viewportExtent, CSize windowExtent) {
  CMeasureDC dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(windowExtent);
  dc.SetViewportExt(viewportExtent);
  CPoint total{totalLogical.cx, totalLogical.cy};
  dc.LPtoDP(&total);
  CScrollSizes s;
  s.totalLogical = totalLogical;
  s.totalDevice = {std::abs(total.x), std::abs(total.y)};
  s.page = {s.totalDevice.cx / 10, s.totalDevice.cy / 10};
  s.line = {s.page.cx / 10, s.page.cy / 10};
  return s;
}

int WheelPreScrollPosition(int position, int delta, int maxPosition) {
  return std::clamp(position - delta / 2, 0, std::max(0, maxPosition));
}
