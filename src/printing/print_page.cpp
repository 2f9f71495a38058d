#include "printing/print_page.h"

#include <cstdlib>

namespace {

// Strictly within the tolerance of the edge value.
bool Near(int coordinate, int edge) {
  return edge - CPrintZone::HitTolerance < coordinate && coordinate < edge + CPrintZone::HitTolerance;
}

}  // namespace

int CPrintZone::HitTest(int x, int y) const {
  const CRect& r = m_rect;
  const bool nearLeft = Near(x, r.left), nearRight = Near(x, r.right);
  const bool nearTop = Near(y, r.top), nearBottom = Near(y, r.bottom);
  const bool withinX = r.left < x && x < r.right;
  const bool withinY = r.top < y && y < r.bottom;
  if (nearLeft && nearTop) return HitTopLeft;
  if (nearLeft && nearBottom) return HitBottomLeft;
  if (nearRight && nearTop) return HitTopRight;
  if (nearRight && nearBottom) return HitBottomRight;
  if (nearLeft && withinY) return HitLeft;
  if (nearRight && withinY) return HitRight;
  if (nearTop && withinX) return HitTop;
  if (nearBottom && withinX) return HitBottom;
  if (withinX && withinY) return HitInside;
  return HitNone;
}

double CPrintZone::GetFitScale(int left, int top, int right, int bottom) const {
  const int zoneWidth = m_rect.right - m_rect.left;
  const int zoneHeight = m_rect.bottom - m_rect.top;
  // A zone without extent along an axis would divide by zero there.
  if (zoneWidth == 0 && zoneHeight == 0) return 1.0;
  const double sx = double(right - left) / double(zoneWidth);
  const double sy = double(bottom - top) / double(zoneHeight);
  if (zoneWidth == 0) return sy;
  if (zoneHeight == 0) return sx;
  return sx < sy ? sx : sy;
}
