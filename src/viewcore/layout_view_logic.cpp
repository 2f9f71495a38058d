/*
 * Turns a mouse point into the new rectangle of a dragged box, picks the cursor for a box part,
 * and strips a renderer down to its hover drawing. A drag passes through fixed stages: move the
 * part, clamp to the extent, snap to the grid, then judge the size.
 */
#include "viewcore/layout_view_logic.h"

#include <algorithm>

#include "platform/diagram_line.h"
#include "viewcore/network_layout_renderer.h"

namespace {

bool StrictlyInsideExtent(const CRect& r) {
  return r.left > -kDiagramExtent && r.top > -kDiagramExtent && r.right < kDiagramExtent &&
         r.bottom < kDiagramExtent;
}

}  // namespace

std::optional<CRect> DragBoxRect(const CRect& rect, int part, CPoint mouse, CPoint& grabOffset, int gridStep) {
  CRect r = rect;
  const int x = mouse.x, y = mouse.y;
  switch (part) {
    case 1: {
      CRect moved = rect;
      // grabOffset is the box's top left corner minus the mouse point: for a box at (100, 100)
      // grabbed at (150, 150) it is (-50, -50), and a mouse at (170, 150) puts the box at (120,
      // 100).
      moved.OffsetRect(x + grabOffset.x - rect.left, y + grabOffset.y - rect.top);
      if (StrictlyInsideExtent(moved)) r = moved;
      else grabOffset = {rect.left - x, rect.top - y};  // the box stops at the edge
      break;
    }
    case 2: r.left = x; break;
    case 3: r.top = y; break;
    case 4: r.right = x; break;
    case 5: r.bottom = y; break;
    case 6: r.left = x, r.top = y; break;
    case 7: r.top = y, r.right = x; break;
    case 8: r.left = x, r.bottom = y; break;
    case 9: r.right = x, r.bottom = y; break;
    default: return std::nullopt;
  }
  // Clamping matters for the edge and corner parts, which follow the mouse unchecked up to here.
  r.left = std::max(r.left, -kDiagramExtent);
  r.top = std::max(r.top, -kDiagramExtent);
  r.right = std::min(r.right, kDiagramExtent);
  r.bottom = std::min(r.bottom, kDiagramExtent);
  if (gridStep > 0) {
    CSnapGrid grid;
    grid.InitSnapGrid(gridStep);
    r = grid.SnapRectToGrid(r);
  }
  const int minimum = gridStep > 0 ? gridStep : kMinimumBoxSize;
  // Measured after snapping, so the final size counts. An edge pulled past its opposite gives a
  // negative width or height and is refused here too: left 350 with right 300 is -50.
  if (r.Width() < minimum || r.Height() < minimum || r == rect) return std::nullopt;
  return r;
}

EBoxCursor BoxPartCursor(int part) {
  switch (part) {
    case 1: return BoxCursorSizeAll;
    case 3: case 5: return BoxCursorSizeVer;
    case 2: case 4: return BoxCursorSizeHor;
    case 6: case 9: return BoxCursorSizeFDiag;
    case 7: case 8: return BoxCursorSizeBDiag;
    default: return BoxCursorNone;
  }
}

void SetHoverOnlySettings(CNetworkLayoutRenderer& r) {
  r.m_bFillBackground = false;
  r.m_bDrawBackground = false;
  r.m_bDrawGrid = false;
  r.m_bDrawPrintZones = false;
  r.m_bDrawLinkBands = r.m_bDrawConnectorBands = r.m_bDrawMMQBands = r.m_bDrawQueueBands = false;
  r.m_bDrawConnectors = r.m_bDrawLinks = r.m_bDrawNodes = r.m_bDrawLabels = false;
  r.m_bDrawLinkTextKey = false;
  r.m_bDrawHover = true;
}
