#pragma once
// Window > Tile without a display: where the child windows of the MDI area go so that every one
// of them stays inside the area with its caption reachable. Rectangles are in the area's
// coordinates (right and bottom exclusive) and include each window's frame and caption.
#include <vector>

#include "platform/geometry_types.h"

namespace kelvor::tile {

struct CTileLayout {
  // One rectangle per window, in the order the windows were given.
  std::vector<CRect> rects;
  // Whether each window got a cell at least as large as its minimum size.
  std::vector<bool> fits;
  // The windows' indexes from the bottom of the stacking order to the top: windows larger than
  // their cells first, in reading order, then the others. A window larger than its cell reaches
  // right and down over later cells, so each caption stays uncovered at its own cell's start.
  std::vector<int> stacking;
};

// Tiles windows of the given minimum sizes in rows over an area: the row count that gives most
// windows a cell of their minimum size wins, then the one whose smallest cell is largest (a cell
// counts as wide as it is, or one and a half times as high, whichever is less). Rows of fewer
// windows come first; windows go into the cells in reading order, widest minimum first. Heights
// and widths are shared as evenly as the minimum sizes allow. A window that its cell cannot hold
// keeps its minimum size from its cell's corner, moved back left and up as far as it needs to
// stay inside the area (never past the area's left and top edges).
CTileLayout TileWindows(CSize area, const std::vector<CSize>& minimumSizes);

// Shares total among parts that each need at least needs[i], as evenly as the needs allow; the
// pixels left over go to the first parts that were not held at their need. When the needs add up
// to more than the total, every part gets an even share.
std::vector<int> ShareOut(int total, const std::vector<int>& needs);

}  // namespace kelvor::tile
