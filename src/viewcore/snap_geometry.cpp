/*
 * Works out, without drawing, where a window being dragged lands when its edges come near other
 * edges, and where a pin button and its bitmap sit in a caption. ComputeSnap handles the two
 * directions as independent Axis objects: each is built from the current and proposed edges, is
 * offered candidate lines one by one, and is finished last. Offer keeps the nearest line however
 * far off it is; only Finish applies the distance limit. Nothing is remembered between calls.
 */
#include "viewcore/snap_geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kelvor::snap {
namespace {

// An edge not (yet) snapped lies this far beyond its proposal.
constexpr std::int64_t kUnsnapped = std::int64_t{1} << 30;

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

// One axis of the snap: the near and far edges (left/right or top/bottom).
struct Axis {
  std::int64_t proposedNear, proposedFar;  // P
  // Equal non-zero values mean a move, different ones a sizing, and two zeros an axis that ignores
  // every line.
  std::int64_t movedNear, movedFar;        // current - proposed, per edge
  // Starts kUnsnapped beyond the proposal; 64 bits keep that sum from overflowing.
  std::int64_t resultNear, resultFar;      // R

  Axis(int currentNear, int currentFar, int near, int far)
      : proposedNear(near),
        proposedFar(far),
        movedNear(std::int64_t{currentNear} - near),
        movedFar(std::int64_t{currentFar} - far),
        resultNear(near + kUnsnapped),
        resultFar(far + kUnsnapped) {}

  void Offer(std::int64_t line) {
    if (movedNear == 0 && movedFar == 0) return;
    std::int64_t eNear = movedNear != 0 ? proposedNear - line : kUnsnapped;
    std::int64_t eFar = movedFar != 0 ? proposedFar - line : kUnsnapped;
    // Moving 100-300 to 105-305 with a line at 310 gives eNear -205 and eFar -5, so the far edge
    // wins and the result is 110-310, still 200 wide.
    if (movedNear == movedFar) {
      // A move: the nearer edge snaps and the other follows at the same size.
      if (Abs(eNear) < Abs(eFar))
        eFar = kUnsnapped;
      else if (Abs(eFar) < Abs(eNear))
        eNear = kUnsnapped;
      // The strict comparison keeps the earlier of two equally near lines, and an edge set to
      // kUnsnapped cannot win because no stored result is further off than that.
      if (Abs(eNear) < Abs(resultNear - proposedNear)) {
        resultNear = line;
        resultFar = line + proposedFar - proposedNear;
      } else if (Abs(eFar) < Abs(proposedFar - resultFar)) {
        resultFar = line;
        resultNear = line + proposedNear - proposedFar;
      }
    } else if (Abs(eNear) < Abs(resultNear - proposedNear)) {
      resultNear = line;
    } else if (Abs(eFar) < Abs(resultFar - proposedFar)) {
      resultFar = line;
    }
  }

  // Edges that snapped nowhere within distance stay where they were proposed.
  void Finish(int distance) {
    // A shift of exactly distance still snaps. After a move both edges have the same shift, so
    // they are kept or undone together.
    if (Abs(resultNear - proposedNear) > distance) resultNear = proposedNear;
    if (Abs(resultFar - proposedFar) > distance) resultFar = proposedFar;
  }
};

bool Meets(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CRect RebuildMoveProposal(const CRect& proposed, const CRect& startRect, CPoint pressPoint, CPoint mousePoint) {
  if (mousePoint == pressPoint) return proposed;
  CRect r;
  r.left = startRect.left + (mousePoint.x - pressPoint.x);
  r.top = startRect.top + (mousePoint.y - pressPoint.y);
  r.right = r.left + proposed.Width();
  r.bottom = r.top + proposed.Height();
  return r;
}

CRect ComputeSnap(const CRect& current, const CRect& proposed, CSize client, const std::vector<CRect>& siblings,
                  int distance) {
  Axis x(current.left, current.right, proposed.left, proposed.right);
  Axis y(current.top, current.bottom, proposed.top, proposed.bottom);
  x.Offer(0);
  x.Offer(client.cx);
  y.Offer(0);
  y.Offer(client.cy);
  CRect near = current;
  near.InflateRect(distance, distance);
  for (const CRect& s : siblings) {
    // Meets is strict, so a sibling exactly distance away from current is left out.
    if (!Meets(s, near)) continue;
    y.Offer(s.top);
    y.Offer(s.bottom);
    x.Offer(s.left);
    x.Offer(s.right);
  }
  x.Finish(distance);
  y.Finish(distance);
  return CRect{static_cast<int>(x.resultNear), static_cast<int>(y.resultNear), static_cast<int>(x.resultFar),
               static_cast<int>(y.resultFar)};
}

CRect PinButtonRect(const CRect& leftmostCaptionButton, CSize bitmap) {
  const int cx = leftmostCaptionButton.Width();
  const int cy = leftmostCaptionButton.Height();
  const int width = std::max(cx, bitmap.cx);
  const int height = std::max(cy, bitmap.cy);
  CRect r;
  r.right = leftmostCaptionButton.left - cx / 4;
  r.left = r.right - width;
  // A bitmap 22 high beside a button 18 high raises the top by 2, sharing the extra height above
  // and below.
  r.top = leftmostCaptionButton.top - (height - cy) / 2;
  r.bottom = r.top + height;
  return r;
}

CPoint PinBitmapOrigin(const CRect& button, CSize bitmap) {
  CPoint p{button.left, button.top};
  if (bitmap.cx < button.Width()) p.x += (button.Width() - bitmap.cx) / 2;
  if (bitmap.cy < button.Height()) p.y += (button.Height() - bitmap.cy) / 2;
  return p;
}

bool PinPressToggles(const CRect& button, CPoint point, bool minimised) {
  return !minimised && button.Contains(point);
}

}  // namespace kelvor::snap
