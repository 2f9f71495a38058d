#pragma once
// The signal timings diagram: for each diagram a strip of stage-run boxes above a time axis of
// one cycle, and one row per signal-controlled link with its green periods as coloured bars,
// connector lines for intergreens and link delays, and markers for the animation second and the
// time cursor. The renderer knows nothing of the network: it reads everything through
// CSignalTimingsRendererDataProvider. The stage timings view, its clipboard and DXF exports and
// the stage timings report picture all draw through it.
//
// Positions are logical units of the target context, which its users map to 0.1 mm with y
// growing downward; times are whole seconds from the start of the cycle. A renderer and its
// provider are made for one drawing or one hit test and then thrown away.
#include <string>
#include <utility>
#include <vector>

#include "platform/renderer.h"

// The data a signal timings diagram is drawn from. Diagrams count from 1 to GetDiagramCount,
// rows from 1 to GetRowCount, the green periods of a row from 1, stage runs by their 1-based
// position in the sequence; seconds run from 0 to cycle - 1.
class CSignalTimingsRendererDataProvider {
public:
  using CIntPair = std::pair<int, int>;

  virtual ~CSignalTimingsRendererDataProvider() = default;

  // Diagrams stacked in one drawing.
  virtual int GetDiagramCount() const = 0;
  // Link rows of the diagram.
  virtual int GetRowCount(int diagram) const = 0;
  virtual std::string GetRowHeading(int diagram, int row) const = 0;
  virtual int GetGreenCount(int diagram, int row) const = 0;
  // Start and end of the green without bonus greens.
  virtual int GetGreenStart(int diagram, int row, int green) const = 0;
  virtual int GetGreenEnd(int diagram, int row, int green) const = 0;
  // Positions of the stage run in which the green begins and of its last stage run.
  virtual int GetGreenStartRun(int diagram, int row, int green) const = 0;
  virtual int GetGreenEndRun(int diagram, int row, int green) const = 0;
  // Intergreen in seconds from the first row's link to the second's, or GetNoIntergreenValue.
  virtual int GetIntergreen(int diagram, int fromRow, int toRow) const = 0;
  virtual int GetNoIntergreenValue() const = 0;
  // Two offsets from the starting (ending) stage change between which the delay line runs.
  virtual CIntPair GetStartDelaySpan(int diagram, int row, int green) const = 0;
  virtual int GetStartChangeTime(int diagram, int row, int green) const = 0;
  virtual CIntPair GetEndDelaySpan(int diagram, int row, int green) const = 0;
  virtual int GetEndChangeTime(int diagram, int row, int green) const = 0;
  virtual int GetStageRunCount(int diagram) const = 0;
  // Position of the run that starts earliest in the cycle, 0 when there is none.
  virtual int GetFirstStageRun(int diagram) const = 0;
  virtual int GetStageRunStart(int diagram, int run) const = 0;
  virtual int GetStageRunStageNumber(int diagram, int run) const = 0;
  virtual int GetStageRunLength(int diagram, int run) const = 0;
  virtual int GetStageRunMinimum(int diagram, int run) const = 0;
  // The longest cycle of all diagrams: the time axis runs from 0 to it.
  virtual int GetLongestCycleTime() const = 0;
  virtual int GetCycleTime(int diagram) const = 0;
  virtual std::string GetRowAxisTitle() const = 0;
  virtual std::string GetTimeAxisTitle() const = 0;
  // Whether the diagram's row count enters the height split (otherwise it counts as 2 rows).
  virtual bool HasRows(int diagram) const = 0;
  // False when the diagram cannot be drawn; the message and lines are shown in its place.
  virtual bool CanDrawDiagram(int diagram, std::string& message, std::vector<std::string>& lines) const = 0;
  virtual COLORREF GetDelayLineColour(int diagram, int row, int green) const = 0;
  // Text of the title box.
  virtual std::string GetDiagramTitle(int diagram) const = 0;
  virtual bool MayRunAt(int diagram, int row, int second) const = 0;
  // A green of -1 when the connector is drawn per pair of rows.
  virtual COLORREF GetIntergreenLineColour(int diagram, int fromRow, int fromGreen, int toRow, int toGreen) const = 0;
  // Shaded time bands behind the rows: (start time, end time).
  virtual int GetBandCount(int diagram) const = 0;
  virtual CIntPair GetBand(int diagram, int band) const = 0;
  virtual COLORREF GetBandColour(int diagram, int band) const = 0;
  virtual bool IsGreenAt(int diagram, int row, int second) const = 0;
  // Colour of the row's bar in that second.
  virtual COLORREF GetColourAt(int diagram, int row, int second) const = 0;
  // Further connector lines of the provider's own, between two (time, row) points.
  virtual int GetExtraLineCount(int diagram) const = 0;
  virtual CIntPair GetExtraLineStart(int diagram, int line) const = 0;
  virtual CIntPair GetExtraLineEnd(int diagram, int line) const = 0;
  // True when the line runs forward in time from its start point to its end point.
  virtual bool IsExtraLineForward(int diagram, int line) const = 0;
  virtual COLORREF GetExtraLineColour(int diagram, int line) const = 0;
  virtual COLORREF GetExtraLineDotFillColour(int diagram, int line) const = 0;
  virtual COLORREF GetExtraLineDotOutlineColour(int diagram, int line) const = 0;
};

// Brings a time into [0, cycle) by adding or subtracting the cycle; 0 for a cycle of 0 or less.
int ReduceIntoCycle(int time, int cycle);

// The default drawing area of a diagram of that many link rows: 150 mm wide, 10 mm a row plus
// 42.5 mm. Clipboard copies, DXF exports and report pictures draw on it.
void ComputeSignalTimingsBounds(CRect& out, int rows);

class CSignalTimingsRenderer : public CRenderer {
public:
  // The provider is not owned. Every setting below starts at its default; the user sets the
  // target context and the settings it wants, then calls Draw.
  CSignalTimingsRenderer(const CRect& area, CSignalTimingsRendererDataProvider* provider);

  void Draw() override;
  void GetBounds(CRect& bounds) override { bounds = m_area; }

  // Geometry, also used for hit testing with a renderer made exactly as for drawing; none of it
  // needs a target context.
  CRect GetChartArea() const;
  CRect GetDiagramRect(int diagram) const;
  CRect GetPlotRect(int diagram) const;
  // Time to x across the plot (t0 at its left, t1 at its right), truncated towards zero; the
  // plot's left edge when t1 equals t0.
  int XFromTime(int diagram, double time, int t0, int t1) const;
  // The inverse of XFromTime; t0 for a plot of no width.
  double TimeFromX(int diagram, int x, int t0, int t1) const;
  // Position to y, p0 at the plot's bottom and p1 at its top, truncated. Rows use p0 = 0 and
  // p1 = row count + 1, so row 1 is the lowest.
  int YFromRow(int diagram, double position, double p0, double p1) const;
  // The box of a stage run in the stage strip, centred on the run's start.
  CRect GetStageRunBoxRect(int diagram, int run) const;
  // The time cursor as a rectangle of no width, from the plot top to the diagram bottom.
  CRect GetTimeCursorLine(int diagram) const;
  CRect GetTitleBoxRect(int diagram) const;

  // Settings.
  int timeScaleInterval = 0;  // seconds between labelled ticks; 0 or less counts as 1
  bool showTimeCursor = false;
  int timeCursor = 0;  // seconds; negative means none
  bool showAnimationTime = false;
  COLORREF animationColour = 0;
  int animationTime = 0;  // reduced into the cycle when drawn
  bool showIntergreenLines = false;
  bool showDelayLines = false;
  COLORREF intergreenDotFillColour = RGB(255, 0, 0);
  COLORREF intergreenDotOutlineColour = RGB(0, 255, 0);
  bool showStageLengths = true;
  bool showRunMinimums = true;
  bool showStageStartTimes = true;
  bool showMinimumBars = true;
  bool showRowLines = true;
  bool highlightDiagram = false;  // red frame around highlightedDiagram
  int highlightedDiagram = 0;
  bool showTopAxis = false;
  COLORREF beyondCycleColour = RGB(200, 200, 200);  // fill beyond a diagram's shorter cycle
  bool intergreenToAnyGreen = false;  // connectors to every green of the receiving row
  bool showIncomingIntergreens = false;
  bool showOutgoingIntergreens = true;
  bool intergreenPerRowOnly = false;  // one connector per row pair, without matching greens
  double rowLabelScale = 1.25;        // row label height = 30 x scale, truncated
  bool showTitleBox = false;
  bool showTitleBoxCycle = false;
  bool showBands = false;
  bool showNotAllowed = false;  // dotted line over seconds in which a row may not run
  COLORREF notAllowedColour = 0;
  bool showExtraLines = false;

private:
  // Where everything lies, worked out once for a drawing or a query.
  struct CLayout {
    CRect chart;
    int stripHeight = 0;
    int longestCycle = 0;
    std::vector<CRect> diagrams;  // diagram 1 first
    std::vector<CRect> plots;
  };
  // One diagram while it is drawn: its rectangles and cycle.
  struct CDiagramFrame {
    int diagram = 0;
    CRect rect;
    CRect plot;
    int cycle = 0;
    int rowCount = 0;
    int X(double time) const;
    int Y(int row) const;
  };
  struct CConnectorStyle {
    int penStyle = 0;
    int width = 0;
    COLORREF line = 0, dotFill = 0, dotOutline = 0;
  };

  CLayout ComputeLayout() const;
  CDiagramFrame Frame(const CLayout& layout, int diagram) const;
  int StripHeight() const;

  void DrawTimeAxis(const CLayout& layout);
  void DrawAxisTitles();
  void DrawDiagram(const CLayout& layout, int diagram);
  void DrawBands(const CDiagramFrame& f);
  void DrawMinimumBars(const CDiagramFrame& f, int stripTop);
  void DrawStageStrip(const CDiagramFrame& f, int stripTop);
  void DrawRows(const CDiagramFrame& f);
  void DrawDelayLines(const CDiagramFrame& f);
  void DrawIntergreenLines(const CDiagramFrame& f);
  void DrawExtraLines(const CDiagramFrame& f);
  void DrawTitleBox(const CDiagramFrame& f);
  void DrawDiagramFrame(const CDiagramFrame& f);
  // Fills from x1 to x2 between the two heights; when x2 is not right of x1 the span passes the
  // end of the cycle and is filled as two pieces against the plot's edges.
  void FillAcrossCycle(const CDiagramFrame& f, int x1, int x2, int top, int bottom, COLORREF colour);
  // A line between two (time, row) points with a dot at each end, split at the plot's edges when
  // it passes the end of the cycle.
  void DrawConnector(const CDiagramFrame& f, int time1, int row1, int time2, int row2, bool forward,
                     const CConnectorStyle& style);
  void DrawDot(CPoint centre, const CConnectorStyle& style);
  void Line(int x1, int y1, int x2, int y2);

  CSignalTimingsRendererDataProvider* m_provider;
};
