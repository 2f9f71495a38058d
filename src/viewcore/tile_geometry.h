#pragma once
// Window > Tile and Window > Cascade without a display: where the child windows of the MDI area
// go so that every caption, with its buttons, stays in view and uncovered, whatever the number of
// windows. Rectangles are in the area's coordinates (right and bottom exclusive) and include each
// window's frame and caption. A window that gets less room than its least comfortable size is
// shrunk to it all the same: its content scrolls (the child frame's business), no window reaches
// over another.
#include <vector>

#include "platform/geometry_types.h"

namespace kelvor::tile {

// No tile cell is made smaller than this: its caption shows its buttons and some of its title.
// When the area cannot hold every window at this size, the cells run on below the area's bottom
// (the MDI area scrolls to them).
inline constexpr CSize kLeastCell{180, 90};

struct CTileLayout {
  // One rectangle per window, in the order the windows were given; no two overlap.
  std::vector<CRect> rects;
  // Whether each window's cell is at least as large as the least size it was given.
  std::vector<bool> fits;
};

// Tiles windows of the given least sizes in rows over an area: the row count that gives most
// windows a cell of their least size wins, then the one whose smallest cell is largest (a cell
// counts as wide as it is, or one and a half times as high, whichever is less), among the row
// counts whose cells are no smaller than kLeastCell. Rows of fewer windows come first; windows go
// into the cells in reading order, widest least size first. Heights and widths are shared as
// evenly as the least sizes allow. Every window gets exactly its cell.
CTileLayout TileWindows(CSize area, const std::vector<CSize>& leastSizes);

// Cascades count windows over an area, each one step right of and below the one before, all of
// one size, so that each caption (step high at least) shows whole above the next window: the last
// window lies on top. When the windows would come out smaller than least, they go in several
// cascades side by side, as few as keep them at least that large; when even one window to a
// cascade cannot, each window keeps the least size and the cascades run on to the right.
std::vector<CRect> CascadeWindows(CSize area, int count, int step, CSize least);

// Shares total among parts that each need at least needs[i], as evenly as the needs allow; the
// pixels left over go to the first parts that were not held at their need. When the needs add up
// to more than the total, every part gets an even share.
std::vector<int> ShareOut(int total, const std::vector<int>& needs);

}  // namespace kelvor::tile
