#pragma once
// The one straight-line type of the network diagram (links, stop lines, label base lines,
// connectors): bearing and length arithmetic, offsets, projection and hit testing, and the
// grid that snaps points, rectangles and lines. Coordinates are tenths of a millimetre with
// y pointing down the screen; bearings are degrees clockwise from the top of the screen, the
// direction of travel from the line's end to its start.
#include <cstdint>
#include <string_view>

#include "platform/geometry_types.h"

class CDeviceContext;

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

// Placement flags of DrawTextAlongLine: bits 0-1 the side, bits 2-3 the position along the line,
// bit 4 baseline in place of bottom alignment.
enum ELineTextPlacement {
  LineTextAbove = 0, LineTextBelow = 1, LineTextLeftOfTravel = 2, LineTextRightOfTravel = 3,
  LineTextAtMiddle = 0, LineTextAtStart = 4, LineTextAtEnd = 8, LineTextOnBaseline = 16
};

// Shapes of the markers at the ends of a selected line.
enum ELineMarker { LineMarkerNone = 0, LineMarkerCircle = 1, LineMarkerSquare = 2 };

enum ELineHit { LineHitMiss = 0, LineHitOnLine = 1, LineHitStart = 2, LineHitEnd = 3 };

class CDiagramLine {
public:
  // Half-sizes of the end markers.
  static constexpr int kMarkerHalfSize = 10;
  static constexpr int kSelectedMarkerHalfSize = 15;

  double startX = 500.0, startY = 500.0, endX = 600.0, endY = 600.0;

  CDiagramLine() = default;
  CDiagramLine(double sx, double sy, double ex, double ey) : startX(sx), startY(sy), endX(ex), endY(ey) {}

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
  // The same, for a caller that already has the line's bearing.
  CDblPoint GetLineOffsetPoint(double across, double along, double bearing) const;
  // The same with the sine and cosine of the bearing, known already (the texts of a line share them).
  CDblPoint GetLineOffsetPoint(double across, double along, double sine, double cosine) const;
  void MoveLineStartTo(double x, double y);
  void MoveLineEndTo(double x, double y);
  void ShiftLineSideways(int side, double distance);
  CDblPoint GetLinePercentVector(double percent) const;
  CDblPoint GetLinePointAtPercent(double percent) const;  // 100 the start, 0 the end
  // The same for the line's bearing, known already.
  CDblPoint GetLinePercentVector(double percent, double bearing) const;
  CDblPoint GetLinePointAtPercent(double percent, double bearing) const;
  double GetDistanceToLineStart(double x, double y) const;
  double GetDistanceToLineEnd(double x, double y) const;
  CLineProjection ProjectPointOntoLine(double x, double y) const;
  CDblPoint ToLineCoordinates(double x, double y) const;
  int HitTestLine(int x, int y) const;  // an ELineHit value

  // Drawing. Each operation either draws into the context or, given a bounds rectangle, draws
  // nothing and unites into the bounds the extent of what it would draw (the context may then
  // be null).

  // The line with a pen of the style and width, and a filled arrowhead whose tip lies at the
  // percent of the line from the end (0 the start, 50 the middle; negative: no arrowhead),
  // with barbs at the angle (degrees) to the line and of the length along it.
  void DrawArrowLine(CDeviceContext* dc, CRect* bounds, std::uint32_t color, int penStyle, int penWidth,
                     int arrowPercent, double arrowAngle, double arrowLength) const;
  // A text beside the line, turned to its bearing and kept upright (see ELineTextPlacement);
  // offset is the distance from the start or the end when placed there.
  void DrawTextAlongLine(CDeviceContext* dc, CRect* bounds, std::string_view text, int fontHeight,
                         std::uint32_t textColor, int placement, int offset) const;
  // The same for the line's bearing, known already (the texts of a line share it).
  void DrawTextAlongLine(CDeviceContext* dc, CRect* bounds, std::string_view text, int fontHeight,
                         std::uint32_t textColor, int placement, int offset, double bearing) const;
  // Markers of half-size 10 at the two ends (ELineMarker shapes) in the colour.
  void DrawLineEndMarkers(CDeviceContext* dc, int startShape, int endShape, std::uint32_t color,
                          CRect* bounds) const;

  friend bool operator==(const CDiagramLine&, const CDiagramLine&) = default;
};

// A line whose owner shows its selection with end markers.
class CSelectableLine : public CDiagramLine {
public:
  bool selected = false;
  using CDiagramLine::CDiagramLine;

  using CDiagramLine::DrawLineEndMarkers;
  // Markers showing the selection: half-size 15 in the selection colour when selected, else
  // half-size 10 in the colour.
  void DrawLineEndMarkers(CDeviceContext* dc, int startShape, int endShape, std::uint32_t color,
                          std::uint32_t selectionColor, CRect* bounds) const;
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
