#pragma once
// The display-free half of the network layout view's editing: where a dragged box (a print
// zone or the link text key) goes for a mouse point, which cursor a part of a box shows, and the
// renderer settings that draw the hover tool tip alone over a drawn diagram.
#include <optional>

#include "platform/geometry_types.h"

class CNetworkLayoutRenderer;

// The smallest side of a dragged box without the grid.
inline constexpr int kMinimumBoxSize = 100;

// The box rect dragged by its part (1 inside, 2..5 left, top, right, bottom edge, 6..9 top-left,
// top-right, bottom-left, bottom-right corner) to the mouse point, in diagram units. Moved as a
// whole, it stops at the diagram extent's edge: grabOffset is then set again so that the box
// follows the mouse from there. Sides are clamped into the extent and, with a grid step above 0,
// snapped to it. The result is nullopt when the box would be smaller than the minimum (the grid
// step, or kMinimumBoxSize without a grid) or does not change.
std::optional<CRect> DragBoxRect(const CRect& rect, int part, CPoint mouse, CPoint& grabOffset, int gridStep);

// The sizing cursor of a box part: 1 four-way; 3 and 5 north-south; 2 and 4 west-east; 6 and 9
// north-west/south-east; 7 and 8 north-east/south-west.
enum EBoxCursor { BoxCursorNone, BoxCursorSizeAll, BoxCursorSizeVer, BoxCursorSizeHor, BoxCursorSizeFDiag, BoxCursorSizeBDiag };
EBoxCursor BoxPartCursor(int part);

// Leaves only the hover copy of a prepared renderer: nothing else of the diagram is drawn.
void SetHoverOnlySettings(CNetworkLayoutRenderer& renderer);
