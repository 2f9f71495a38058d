#pragma once
// The display-free arithmetic of the zoomable and scrolling views: the mapping of a view that
// shows tenths of a millimetre at a magnification, zoom about a point, the wheel's zoom step,
// Zoom To Fit, the zoom commands' enabling, the scroll sizes of a metric scroll view and the
// grey bands beyond the diagram extent.
#include <optional>
#include <vector>

#include "platform/geometry_types.h"
#include "viewcore/command_table.h"

class CDeviceContext;

// Logical units per inch of every diagram view: one unit is a tenth of a millimetre.
inline constexpr int kViewUnitsPerInch = 254;
// What the views paint beyond the diagram extent (0x00BBGGRR: RGB 200, 200, 200).
inline constexpr unsigned kOutsideExtentColour = 0xC8C8C8;

// The diagram extent as a rectangle in logical units.
CRect DiagramExtentRect();
// The diagram extent on the device under the context's current mapping, normalised.
CRect DiagramExtentOnDevice(const CDeviceContext& dc);
// The parts of the client rectangle (device) that lie beyond the extent (device), in the order
// they are painted: above, below, left, right. The top and bottom bands take the full client
// width, the side bands the full client height. Empty when the client lies inside the extent.
std::vector<CRect> OutsideExtentBands(const CRect& client, const CRect& extentOnDevice);

// Device pixels per inch at a magnification: logPixels * zoom - 0.5, cut toward zero (95 at
// 96 pixels per inch and zoom 1).
int ZoomViewportExtent(int logPixels, double zoom);

// The zoom commands of a scroll-and-pan view, in the order of View > Zoom.
inline constexpr int kZoomCommands[] = {kelvor::cmd::ZoomToFit, kelvor::cmd::ZoomIn, kelvor::cmd::ZoomOut,
                                        kelvor::cmd::MaximumZoom, kelvor::cmd::MinimumZoom};

// Magnification and pan offset of a scroll-and-pan view. The pan offset is where the logical
// origin lies in the client area (device pixels).
class CZoomPan {
public:
  double m_zoom = 1.0;
  double m_maxZoom = 2.5;
  double m_minZoom = 0.2;
  CPoint m_pan;

  // Below the minimum becomes the minimum, then above the maximum becomes the maximum.
  double ClampZoom(double zoom) const;

  // Sets the view mapping on the context: anisotropic, window extent 254, viewport extent from
  // the context's own resolution at the zoom, viewport origin at the pan offset.
  void PrepareDC(CDeviceContext& dc) const;

  // Zooms by the relative factor (clamped to the limits) so that the logical point under the
  // client point stays there; dpiX and dpiY are the resolution the mapping is made with.
  // Returns the new zoom.
  double ZoomAboutPoint(CPoint client, double factor, int dpiX, int dpiY);

  // The relative factor of one wheel message: the zoom steps by 0.05 whatever the delta's size;
  // a positive delta (wheel turned away from the user) zooms out when reversed, in otherwise.
  double WheelZoomFactor(int delta, bool reversed) const;

  // Fits the bounds (logical units) into the client rectangle and centres them. Refused (false,
  // nothing changed) unless the bounds have a width and a height above zero.
  bool ZoomToFit(const CRect& bounds, const CRect& client, int dpiX, int dpiY);

  // Enabling of a zoom command; Zoom To Fit needs bounds with a width and height above zero.
  bool IsCommandEnabled(int id, const CRect& diagramBounds) const;
  // Carries out Zoom In, Out, Max or Min about the client centre; Zoom To Fit fits the bounds.
  // False when the command is not a zoom command or is disabled.
  bool ApplyCommand(int id, const CRect& client, const CRect& diagramBounds, int dpiX, int dpiY);

  // Moves the pan offset by the mouse's movement from last to now.
  void PanBy(CPoint last, CPoint now) {
    m_pan.x += now.x - last.x;
    m_pan.y += now.y - last.y;
  }
};

// The point that zoom commands keep still: the centre of the client rectangle, halves cut
// toward zero.
CPoint ZoomCentre(const CRect& client);

// Scroll sizes of a scroll view whose mapping is anisotropic with the given extents.
struct CScrollSizes {
  CSize totalLogical;
  CSize totalDevice;
  CSize page;  // a tenth of the total device size, each axis by itself
  CSize line;  // a tenth of the page
};
CScrollSizes ScrollSizesMetric(CSize totalLogical, CSize viewportExtent, CSize windowExtent);

// The scroll position after the wheel's own first step of -delta / 2 pixels (halved toward
// zero), kept within 0..maxPosition.
int WheelPreScrollPosition(int position, int delta, int maxPosition);
