/*
 * Keeps a line as its two end points and works out bearing and length afresh whenever they are
 * asked for, so neither can go stale when a point is changed. The unit vector from end to start is
 * (sine, -cosine) of the bearing, and offsets, percent points and projection all build on it.
 * Overloads taking a bearing or its sine and cosine spare repeated trigonometry and trust the
 * caller to pass this line's own. Hit testing rests on the projection, and snapping a line on the
 * outward snapping of its bounding rectangle.
 */
#include "platform/diagram_line.h"

#include <cmath>

#include "platform/trig_memo.h"

void CDiagramLine::InitLineFromPoints(double sx, double sy, double ex, double ey) {
  startX = sx;
  startY = sy;
  endX = ex;
  endY = ey;
}

// The end lies backwards along the bearing: start (0, 0), bearing 90 and length 100 put it at
// about (-100, 0).
void CDiagramLine::InitLineFromBearing(double sx, double sy, double bearing, double length) {
  double s, c;
  kelvor::SinCosOf(DegToRad(bearing), s, c);
  InitLineFromPoints(sx, sy, sx - s * length, sy + c * length);
}

double CDiagramLine::GetLineLength() const {
  const double dx = startX - endX, dy = startY - endY;
  return std::sqrt(dx * dx + dy * dy);
}

// The start stays put and the end moves. A length of 0 puts both ends on one point, after which
// the old bearing can no longer be read back.
void CDiagramLine::SetLineLength(double length) {
  double s, c;
  kelvor::SinCosOf(DegToRad(GetLineBearing()), s, c);
  endX = startX - s * length;
  endY = startY + c * length;
}

double CDiagramLine::GetLineBearing() const {
  // The added 90 turns the angle from the x axis into one from the top: a start straight above the
  // end gives -90 + 90 = 0. A start up and to the left falls below 0 and is wrapped into 0 to 360.
  double b = kelvor::Atan2Of(startY - endY, startX - endX) * 180.0 / kLinePi + 90.0;
  while (b < 0.0) b += 360.0;
  while (b >= 360.0) b -= 360.0;
  return b;
}

void CDiagramLine::SetLineBearing(double bearing) {
  // Measured before the end moves, as the length is derived from both points.
  const double length = GetLineLength();
  double s, c;
  kelvor::SinCosOf(DegToRad(bearing), s, c);
  endX = startX - s * length;
  endY = startY + c * length;
}

CDblPoint CDiagramLine::GetLineOffsetPoint(double across, double along) const {
  return GetLineOffsetPoint(across, along, GetLineBearing());
}

CDblPoint CDiagramLine::GetLineOffsetPoint(double across, double along, double bearing) const {
  double s, c;
  kelvor::SinCosOf(DegToRad(bearing), s, c);
  return GetLineOffsetPoint(across, along, s, c);
}

CDblPoint CDiagramLine::GetLineOffsetPoint(double across, double along, double s, double c) const {
  // With start (100, 100), bearing 0, across 10 and along 20 this gives (90.5, 120.5), which
  // truncates to (90, 120).
  return {startX - s * along - c * across + 0.5, startY + c * along - s * across + 0.5};
}

// Carries the whole line along, keeping length and bearing, whereas SetLineStart moves one end
// alone.
void CDiagramLine::MoveLineStartTo(double x, double y) {
  const double dx = x - startX, dy = y - startY;
  InitLineFromPoints(x, y, endX + dx, endY + dy);
}

void CDiagramLine::MoveLineEndTo(double x, double y) {
  const double dx = x - endX, dy = y - endY;
  InitLineFromPoints(startX + dx, startY + dy, x, y);
}

void CDiagramLine::ShiftLineSideways(int side, double distance) {
  // Side 1 shifts to the right of travel, any other value to the left.
  const double across = side == 1 ? -distance : distance;
  const CDblPoint p = GetLineOffsetPoint(across, 0.0);
  MoveLineStartTo(p.x, p.y);
}

CDblPoint CDiagramLine::GetLinePercentVector(double percent) const {
  return GetLinePercentVector(percent, GetLineBearing());
}

CDblPoint CDiagramLine::GetLinePercentVector(double percent, double bearing) const {
  double s, c;
  kelvor::SinCosOf(DegToRad(bearing), s, c);
  const double length = GetLineLength();
  return {length * s * percent * 0.01, -length * c * percent * 0.01};
}

CDblPoint CDiagramLine::GetLinePointAtPercent(double percent) const {
  return GetLinePointAtPercent(percent, GetLineBearing());
}

CDblPoint CDiagramLine::GetLinePointAtPercent(double percent, double bearing) const {
  // The vector points from end to start, so percent 25 steps back 75 percent of the length from
  // the start.
  const CDblPoint v = GetLinePercentVector(100.0 - percent, bearing);
  return {startX - v.x, startY - v.y};
}

double CDiagramLine::GetDistanceToLineStart(double x, double y) const {
  return std::hypot(x - startX, y - startY);
}

double CDiagramLine::GetDistanceToLineEnd(double x, double y) const {
  return std::hypot(x - endX, y - endY);
}

// The percent is not clamped: it is negative beyond the end and above 100 beyond the start.
CLineProjection CDiagramLine::ProjectPointOntoLine(double x, double y) const {
  double s, c;
  kelvor::SinCosOf(DegToRad(GetLineBearing()), s, c);
  const double length = GetLineLength();
  CLineProjection p;
  // A zero-length line has no direction along it: nothing projects inside it.
  p.percent = length > 0.0 ? ((x - endX) * s - (y - endY) * c) * 100.0 / length : -1.0;
  p.distance = std::fabs((y - startY) * s + (x - startX) * c);
  return p;
}

// Returns the distance along the line from the start as x and the distance to its left as y, the
// inverse of GetLineOffsetPoint without the half unit.
CDblPoint CDiagramLine::ToLineCoordinates(double x, double y) const {
  double s, c;
  kelvor::SinCosOf(DegToRad(GetLineBearing()), s, c);
  const double dx = startX - x, dy = startY - y;
  return {dx * s - dy * c, dx * c + dy * s};
}

int CDiagramLine::HitTestLine(int x, int y) const {
  // The ends are tested before the body and the start first, so on a very short line the start
  // wins.
  if (GetDistanceToLineStart(x, y) <= kLineHitTolerance) return LineHitStart;
  if (GetDistanceToLineEnd(x, y) <= kLineHitTolerance) return LineHitEnd;
  const CLineProjection p = ProjectPointOntoLine(x, y);
  // Truncation lets a distance of 15.9 still hit the body, while a percent of 0.8 becomes 0 and
  // misses.
  const double distance = std::trunc(p.distance);
  const double percent = std::trunc(p.percent);
  if (distance <= kLineHitTolerance && percent > 0.0 && percent < 100.0) return LineHitOnLine;
  return LineHitMiss;
}

bool ArePointsInsideExtent(const CDblPoint& a, const CDblPoint& b) {
  auto inside = [](const CDblPoint& p) {
    return p.x > -kDiagramExtent && p.x < kDiagramExtent && p.y > -kDiagramExtent && p.y < kDiagramExtent;
  };
  return inside(a) && inside(b);
}

int CSnapGrid::SnapValueToGrid(int value, int step) {
  if (step <= 0) return value;
  // Division truncates towards zero, so the half step takes the sign of the value: with step 100,
  // 149 gives 100, 150 gives 200 and -150 gives -200.
  return step * ((value < 0 ? value - step / 2 : value + step / 2) / step);
}

CPoint CSnapGrid::SnapPointToGrid(const CPoint& p) const {
  return {SnapValueToGrid(p.x, stepX), SnapValueToGrid(p.y, stepY)};
}

CRect CSnapGrid::SnapRectToGrid(const CRect& r) const {
  return {SnapValueToGrid(r.left, stepX), SnapValueToGrid(r.top, stepY), SnapValueToGrid(r.right, stepX),
          SnapValueToGrid(r.bottom, stepY)};
}

CRect CSnapGrid::SnapRectOutwardToGrid(const CRect& given) const {
  const CRect n = given.Normalized();
  CRect s = SnapRectToGrid(n);
  if (stepX > 0) {
    // Nearest snapping may have pulled an edge inwards; one step back then covers the rectangle
    // again. With step 100, a left of 160 snaps to 200 and returns to 100.
    if (s.left > n.left) s.left -= stepX;
    if (s.right < n.right) s.right += stepX;
  }
  if (stepY > 0) {
    if (s.top > n.top) s.top -= stepY;
    if (s.bottom < n.bottom) s.bottom += stepY;
  }
  return s;
}

CDiagramLine CSnapGrid::SnapLineToGrid(const CDiagramLine& line) const {
  const CRect r{int(line.startX), int(line.startY), int(line.endX), int(line.endY)};
  const CRect s = SnapRectOutwardToGrid(r);
  CDiagramLine out;
  // The snapped rectangle has lost the direction, so the given line decides which corner is the
  // start: (160, 40) to (30, 230) becomes (200, 0) to (0, 300).
  if (line.startX > line.endX) { out.startX = s.right; out.endX = s.left; }
  else { out.startX = s.left; out.endX = s.right; }
  if (line.startY > line.endY) { out.startY = s.bottom; out.endY = s.top; }
  else { out.startY = s.top; out.endY = s.bottom; }
  return out;
}
