#include "printing/print_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/renderer.h"
#include "printing/drawing_frame.h"
#include "printing/print_page.h"
#include "printing/printable_document.h"

namespace {

// Device pixels per kSheetWindowExtent logical units (a hundred inches) at the scale, rounded:
// an extent of whole pixels per inch would be off by most of a pixel in every inch (7 % at a
// fitted 0.05 on 300 dpi) and nothing at all below one pixel per inch. A scale too small for
// one pixel per hundred inches maps to that pixel, and a huge one stops short of overflowing.
int ViewportExtent(int dpi, double scale) {
  constexpr double kMost = std::numeric_limits<int>::max() / 4;
  return int(std::clamp(std::round(dpi * scale * (kSheetWindowExtent / 254)), 1.0, kMost));
}

}  // namespace

void MapToTenthsOfMillimetre(CDeviceContext& dc, double scale) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(kSheetWindowExtent, kSheetWindowExtent);
  dc.SetViewportExt(ViewportExtent(std::max(1, dc.GetDeviceCaps(LOGPIXELSX)), scale),
                    ViewportExtent(std::max(1, dc.GetDeviceCaps(LOGPIXELSY)), scale));
  dc.SetWindowOrg(0, 0);
  dc.SetViewportOrg(0, 0);
}

CSheetDiagramMapping MapSheetDiagram(const CDeviceContext& dc, const CPrintPage& page, const CRect& drawingArea) {
  CSheetDiagramMapping m;
  const CPrinterCaps caps = CPrinterCaps::Of(dc);
  // The drawing area in device pixels from the paper's corner, then from the printable area's.
  const CRect paper{int(drawingArea.left * (long long)caps.dpiX / 254), int(drawingArea.top * (long long)caps.dpiY / 254),
                    int(drawingArea.right * (long long)caps.dpiX / 254),
                    int(drawingArea.bottom * (long long)caps.dpiY / 254)};
  m.drawingDevice = CRect{paper.left - caps.offsetX, paper.top - caps.offsetY, paper.right - caps.offsetX,
                          paper.bottom - caps.offsetY};
  const CPrintZone& zone = page.GetZone();
  // The fit scale compares paper and diagram in tenths of a millimetre, so that the scale the
  // title block states is the one the sheet is printed at.
  m.scale = zone.GetEffectiveScale(drawingArea.left, drawingArea.top, drawingArea.right, drawingArea.bottom);
  m.drawDiagram = !drawingArea.IsEmpty() && m.scale > 0 && std::isfinite(m.scale);
  if (!m.drawDiagram) return m;

  m.viewportExt = CSize{ViewportExtent(caps.dpiX, m.scale), ViewportExtent(caps.dpiY, m.scale)};
  const CRect z = zone.GetRect().Normalized();
  const long long zoneWidth = (long long)z.Width() * m.viewportExt.cx / kSheetWindowExtent;
  const long long zoneHeight = (long long)z.Height() * m.viewportExt.cy / kSheetWindowExtent;
  // The zone's centre on the drawing area's centre.
  m.viewportOrg = CPoint{int((paper.left + paper.right) / 2 - zoneWidth / 2 - caps.offsetX),
                         int((paper.top + paper.bottom) / 2 - zoneHeight / 2 - caps.offsetY)};
  m.windowOrg = CPoint{z.left, z.top};
  return m;
}

void PrintSheet(CDeviceContext& dc, CPrintableDocument& document, CPrintPage& page, CRenderer& renderer) {
  document.FillDrawingFrame(&dc, &page);
  MapToTenthsOfMillimetre(dc, 1.0);
  CDrawingFrame& frame = page.GetDrawingFrame();
  frame.Draw(&dc);
  const CSheetDiagramMapping m = MapSheetDiagram(dc, page, frame.GetDrawingRect(&dc));
  if (!m.drawDiagram) return;

  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(kSheetWindowExtent, kSheetWindowExtent);
  dc.SetViewportExt(m.viewportExt);
  dc.SetViewportOrg(m.viewportOrg);
  dc.SetWindowOrg(m.windowOrg);

  CRect clip = m.drawingDevice;
  dc.DPtoLP(clip);
  clip.Normalize();
  if (page.GetZone().GetCropToPrintZone()) {
    const CRect z = page.GetZone().GetRect().Normalized();
    clip = CRect{std::max(clip.left, z.left), std::max(clip.top, z.top), std::min(clip.right, z.right),
                 std::min(clip.bottom, z.bottom)};
  }
  if (clip.IsEmpty()) return;
  dc.SelectClipRgn(nullptr);
  dc.IntersectClipRect(clip);
  renderer.DrawInto(dc);
  dc.SelectClipRgn(nullptr);
}
