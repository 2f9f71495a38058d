#pragma once
// The one straight-line type of the network diagram (links, stop lines, label base lines,
// connectors): bearing and length arithmetic, offsets, projection and hit testing, and the
// grid that snaps points, rectangles and lines. Coordinates are tenths of a millimetre with
// y pointing down the screen; bearings are degrees clockwise from the top of the screen, the
// direction of travel from the line's end to its start.
#include "platform/geometry_types.h"

// The diagram's world extent, (-27767, -27767) to (27767, 27767).
inline constexpr int kDiagramExtent = 27767;

// Hit-test tolerance in diagram units (1.5 mm).
inline constexpr int kLineHitTolerance = 15;

// Pi as the program has always used it, so bearings and offsets match stored drawings exactly.
inline constexpr double kLinePi = 3.1415926535;
inline constexpr double DegToRad(double degrees) { return degrees * kLinePi * 0.005555555555555556; }

struct CLineProjection {
  double percent = 0.0;   // 0 at the end, 100 at the start
  double distance = 0.0;  // distance from the infinite line
};

enum ELineHit { LineHitMiss = 0, LineHitOnLine = 1, LineHitStart = 2, LineHitEnd = 3 };

class CDiagramLine {
public:
  double startX = 500.0, startY = 500.0, endX = 600.0, endY = 600.0;

  CDiagramLine() = default;
  CDiagramLine(double sx, double sy, double ex, double ey) : startX(sx), startY(sy), endX(ex), endY(ey) {}

  void InitDefaultLine() { InitLineFromPoints(500, 500, 600, 600); }
  void InitLineFromPoints(double sx, double sy, double ex, double ey);
  void SetLineStart(double x, double y) { startX = x; startY = y; }
  void SetLineEnd(double x, double y) { endX = x; endY = y; }
  void InitLineFromBearing(double sx, double sy, double bearing, double length);

  double GetLineLength() const;
  void SetLineLength(double length);
  double GetLineBearing() const;
  void SetLineBearing(double bearing);
  void RotateLine(double delta) { SetLineBearing(GetLineBearing() + delta); }

  // Point 'along' from the start towards the end and 'across' to the left of the line,
  // each coordinate carrying +0.5 so that a later truncation rounds.
  CDblPoint GetLineOffsetPoint(double across, double along) const;
  void MoveLineStartTo(double x, double y);
  void MoveLineEndTo(double x, double y);
  void ShiftLineSideways(int side, double distance);
  CDblPoint GetLinePercentVector(double percent) const;
  CDblPoint GetLinePointAtPercent(double percent) const;  // 100 the start, 0 the end
  double GetDistanceToLineStart(double x, double y) const;
  double GetDistanceToLineEnd(double x, double y) const;
  CLineProjection ProjectPointOntoLine(double x, double y) const;
  CDblPoint ToLineCoordinates(double x, double y) const;
  int HitTestLine(int x, int y) const;  // an ELineHit value

  friend bool operator==(const CDiagramLine&, const CDiagramLine&) = default;
};

// A line whose owner shows its selection with end markers.
class CSelectableLine : public CDiagramLine {
public:
  bool selected = false;
  using CDiagramLine::CDiagramLine;
};

// True when both points lie strictly inside the diagram extent.
bool ArePointsInsideExtent(const CDblPoint& a, const CDblPoint& b);

class CSnapGrid {
public:
  int stepX = 100;
  int stepY = 100;

  void InitSnapGrid(int size) { stepX = stepY = size; }
  // Nearest multiple of step, a half step rounding away from zero. A step of 0 or less leaves
  // the value as it is (there is no grid to snap to).
  static int SnapValueToGrid(int value, int step);
  CPoint SnapPointToGrid(const CPoint& p) const;
  CRect SnapRectToGrid(const CRect& r) const;
  CRect SnapRectOutwardToGrid(const CRect& r) const;
  CDiagramLine SnapLineToGrid(const CDiagramLine& line) const;
};
