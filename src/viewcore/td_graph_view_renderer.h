#pragma once
// The time-distance diagram of one route: a horizontal line for every link of the route at the
// height of its stop line's distance along the route, and on the line of every signalled link
// its stage changes, its green periods as bars and each green carried downstream as a hatched
// band, shifted by the cruise time to each next stop line until it reaches the next signalled
// link; across the top and bottom a time axis over the chosen number of network cycles.
//
// The renderer is made for one paint, hit test or drag step from the present state of the route
// and thrown away; it keeps nothing between calls. Coordinates are logical units of 0.1 mm with
// y growing downwards. Every real value that becomes a coordinate is truncated towards zero.
//
// Terms: C the network cycle time, N the number of cycles, S = N x C the time span, W the plot's
// width. A signalled link's node cycle c divides each network cycle into n = C div c node
// cycles (2 for a double-cycled node), each drawn within its own part of the network cycle.
#include "platform/renderer.h"

class CTDLink;
class CTDRoute;

// At most this many cycles are drawn, stored or dragged over: more would only hang the program.
inline constexpr int kMaxTDNumberOfCycles = 100;
// The margins of the plot within the bounds, and of the first and last link's lines within it.
inline constexpr int kTDPlotMarginX = 100, kTDPlotMarginY = 75, kTDLineInset = 125;

class CTDGraphViewRenderer : public CRenderer {
public:
  // direction 0 draws the most upstream link at the top, 1 at the bottom.
  CTDGraphViewRenderer(const CRect& bounds, const CTDRoute* route, int direction, int cycleTime, int numberOfCycles);

  void Draw() override;
  void Draw(CDeviceContext* dc) { DrawInto(*dc); }
  void GetBounds(CRect& bounds) override { bounds = m_area; }

  // Whether the point lies on the tick of the stage run's change on the line of the route link
  // at the position (0-based), within the tolerance (logical units), in any cycle shown.
  bool HitTestStageChange(int position, int run, int x, int y, int tolerance) const;
  // Whether the point lies on the stage run's period, from its change to the next run's change.
  bool HitTestStage(int position, int run, int x, int y, int tolerance) const;
  // The seconds of the network time axis that a horizontal distance stands for.
  int XOffsetToTime(int dx) const;

  // Geometry.
  const CRect& GetPlotRect() const { return m_plot; }
  int GetCycleTime() const { return m_nCycleTime; }
  // The cycles drawn: the number given, never more than kMaxTDNumberOfCycles.
  int GetNumberOfCycles() const { return m_nCycles; }
  long long GetTimeSpan() const { return m_span; }
  // x of a time measured from the left edge of the plot (seconds of the network time axis).
  int TimeToX(long long t) const;
  // x of the start of network cycle k.
  int CycleX(long long k) const { return TimeToX(k * m_nCycleTime); }
  // x of the start of node cycle b of n within network cycle k.
  int NodeCycleX(long long k, int b, int n) const;
  // x of time t of node cycle b (of n, each c seconds long) within network cycle k.
  int NodeTimeX(long long k, int b, int n, int c, int t) const;
  // Node cycles per network cycle for a link (0 when the link draws no timings).
  int NodeCyclesPerCycle(const CTDLink& link) const;
  // y of the line of the route link at the position.
  int GetLinkY(int position) const;

private:
  void DrawLinkLine(int position) const;
  void DrawTimings(int position) const;
  void DrawNodeCycle(int position, long long k, int b, int n) const;
  void DrawBand(int position, int xs, int xe) const;
  void DrawTimeAxis() const;

  const CTDRoute* m_pRoute;
  int m_nDirection;
  int m_nCycleTime;
  int m_nCycles;
  long long m_span;
  CRect m_plot;
};

// The bounds of a drawing of the route at its natural size: 150 mm wide, and high enough that the
// two closest stop lines lie about 10 mm apart. A route of fewer than two links, or with two stop
// lines at one distance, gets 10 mm for each space between its lines (at least one).
CRect ComputeTDDiagramBounds(const CTDRoute& route);

// The tick step of a time axis from..to with at most about mostTicks ticks on multiples of the
// multiple; 1 for an empty or negative span.
long long GetTDAxisStep(long long from, long long to, int mostTicks, int multiple);
