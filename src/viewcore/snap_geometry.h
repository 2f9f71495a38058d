#pragma once
// The geometry of child windows in the main window's MDI area, without a display: snapping a
// window that is being moved or sized to the area's edges and to its neighbours, and the pushpin
// button in a child window's caption. Rectangles are in the MDI area's coordinates (right and
// bottom exclusive); a window's rectangle includes its frame and caption.
#include <vector>

#include "platform/geometry_types.h"

namespace kelvor::snap {

// A moved window's proposal rebuilt from where the move began: the start rectangle shifted by
// the mouse's travel since the press, with the proposed size. Unchanged while the mouse is still
// at the press point. So a window snapped on the way comes loose again once the mouse leaves.
CRect RebuildMoveProposal(const CRect& proposed, const CRect& startRect, CPoint pressPoint, CPoint mousePoint);

// Where a window goes that was at current and is proposed at proposed, in an MDI area of the
// size client, among siblings (the other visible child windows, topmost first). On each axis
// along which the window moves or is sized, an edge within distance of a line snaps onto the
// nearest line: the area's edges, and the edges of every sibling that meets the current
// rectangle grown by distance. A move keeps the size; a sizing snaps only the dragged edges.
// Among equally near lines the first offered wins (the area's, then the siblings' in order).
CRect ComputeSnap(const CRect& current, const CRect& proposed, CSize client, const std::vector<CRect>& siblings,
                  int distance);

// The pushpin button in a caption: a quarter of a button's width left of the leftmost caption
// button, level with it; as large as a caption button, and never smaller than the pin's bitmap
// (styles with small caption buttons would otherwise have the bitmap spill over them).
CRect PinButtonRect(const CRect& leftmostCaptionButton, CSize bitmap);
// Where a bitmap of the given size is drawn in the button: centred on each axis where it is
// smaller than the button, else at the button's left or top.
CPoint PinBitmapOrigin(const CRect& button, CSize bitmap);
// Whether a press at point (window coordinates) toggles the pin: on the button, and not while
// the window is minimised.
bool PinPressToggles(const CRect& button, CPoint point, bool minimised);

}  // namespace kelvor::snap
