#pragma once
// One printed sheet of a print page on a printer context: the document fills the title block,
// frame and title block are drawn at scale 1 in tenths of a millimetre from the paper's corner,
// then the print zone is mapped at the page's scale, centred on the frame's drawing area and
// clipped to it (and to the zone when the page crops), and the renderer draws the diagram.
#include "platform/device_context.h"

class CPrintPage;
class CPrintableDocument;
class CRenderer;

// The window extent of a sheet's mappings: tenths of a millimetre in a hundred inches, so that
// the viewport extent holds the scale to a hundredth of a pixel per inch.
inline constexpr int kSheetWindowExtent = 25400;

// Where the diagram of a sheet goes on the printer, in device pixels of the printable area.
struct CSheetDiagramMapping {
  // False when the drawing area or the scale leaves no room for the diagram: the sheet then
  // carries its frame and title block alone.
  bool drawDiagram = false;
  double scale = 0;      // diagram tenths of a millimetre to paper tenths of a millimetre
  CSize viewportExt;     // device pixels per kSheetWindowExtent diagram units (at least 1)
  CPoint viewportOrg;
  CPoint windowOrg;      // the zone's top-left corner
  CRect drawingDevice;   // the frame's drawing area
};

// Maps the context one logical unit to 0.1 mm at the scale, both origins 0 (window extent
// kSheetWindowExtent, viewport extent the rounded pixels in a hundred inches at the scale).
void MapToTenthsOfMillimetre(CDeviceContext& dc, double scale);

// The diagram's mapping for a drawing area (0.1 mm from the paper's corner) on the printer.
CSheetDiagramMapping MapSheetDiagram(const CDeviceContext& dc, const CPrintPage& page, const CRect& drawingArea);

// Prints the page's sheet: title block filled by the document, frame, then the diagram that
// the renderer draws. Leaves the context clipped to nothing more than it was.
void PrintSheet(CDeviceContext& dc, CPrintableDocument& document, CPrintPage& page, CRenderer& renderer);
