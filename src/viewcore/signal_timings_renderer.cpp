/*
 * Draws stacked signal timing diagrams and answers geometry queries from the same layout.
 * ComputeLayout divides the chart's height between the diagrams and scales each plot's width by
 * its cycle. Draw works the layout out once and passes it down, and Frame picks out one diagram's
 * part for the drawing steps, while the public rectangle queries compute it afresh on each call.
 * Drawing and queries share XAcross and YAcross, so a queried position matches the drawn one.
 * Later steps paint over earlier ones, so the order in DrawDiagram decides what stays visible.
 */
#include "viewcore/signal_timings_renderer.h"

#include <algorithm>
#include <string>

#include "platform/draw_text.h"
#include "platform/pen_ext.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRunBoxColour = RGB(0, 0, 255);
constexpr COLORREF kStageNumberColour = RGB(255, 255, 0);
constexpr COLORREF kStageLengthColour = RGB(255, 0, 0);
constexpr COLORREF kMinimumBarColour = RGB(128, 128, 0);
constexpr COLORREF kRowLineColour = RGB(210, 210, 210);
constexpr COLORREF kHighlightColour = RGB(255, 0, 0);

// Heights of the stage strip and of the text rows above it.
constexpr int kStripBoxHeight = 75;
// StripHeight reserves rows of this height and DrawStageStrip places its texts by it, so the text
// above the boxes stays inside the reserved room.
constexpr int kStripTextRow = 45;
constexpr int kRunBoxHalfWidth = 25;
constexpr int kAxisFontHeight = 45;
constexpr int kTitleBoxWidth = 200;
constexpr int kGreenBarHalfHeight = 15;
constexpr int kDotRadius = 10;

// The time is a double so that the division keeps its fraction. In a plot from 150 to 1350, 30 s
// of a 60 s cycle gives 0.5 * 1200 + 150 = 750. The test for equal ends covers a diagram whose
// cycle is 0.
int XAcross(const CRect& plot, double time, int t0, int t1) {
  if (t1 == t0) return plot.left;
  return int((time - t0) / (t1 - t0) * (plot.right - plot.left) + plot.left);
}

// XAcross truncates, so a round trip can come back slightly low: in a plot from 150 to 1350 with a
// cycle of 72, second 5 is drawn at x 233, which reads back as 4.98. Callers that want whole
// seconds have to round.
double TimeAcross(const CRect& plot, int x, int t0, int t1) {
  if (plot.right == plot.left) return t0;
  return double(x - plot.left) / (plot.right - plot.left) * (t1 - t0) + t0;
}

// The factor plot.top - plot.bottom is negative because y grows downward. With the plot from 100
// to 500 and positions 0 to 4, position 1 lies at 400 and position 3 at 200.
int YAcross(const CRect& plot, double position, double p0, double p1) {
  if (p1 == p0) return plot.bottom;
  return int((position - p0) / (p1 - p0) * (plot.top - plot.bottom) + plot.bottom);
}

// Puts the context's drawing state back as the renderer found it.
class CDcStateGuard {
public:
  // The pen, brush and font are kept as descriptions, from which the destructor makes new objects
  // to select.
  explicit CDcStateGuard(CDeviceContext& dc)
      : m_dc(dc), m_pen(dc.GetCurrentPen()), m_brush(dc.GetCurrentBrush()), m_font(dc.GetCurrentFont()),
        m_text(dc.GetTextColor()), m_bk(dc.GetBkColor()), m_bkMode(dc.GetBkMode()), m_align(dc.GetTextAlign()) {}
  ~CDcStateGuard() {
    m_dc.SelectObject(CPen(m_pen));
    m_dc.SelectObject(CBrush(m_brush));
    m_dc.SelectObject(CFont(m_font));
    m_dc.SetTextColor(m_text);
    m_dc.SetBkColor(m_bk);
    m_dc.SetBkMode(m_bkMode);
    m_dc.SetTextAlign(m_align);
  }
  // A copy would put the state back a second time, at the end of its own life.
  CDcStateGuard(const CDcStateGuard&) = delete;
  CDcStateGuard& operator=(const CDcStateGuard&) = delete;

private:
  CDeviceContext& m_dc;
  CPenDesc m_pen;
  CBrushDesc m_brush;
  CFontDesc m_font;
  COLORREF m_text, m_bk;
  int m_bkMode;
  unsigned m_align;
};

// The alignment stays set on the context afterwards, so each text has to name its own; the guard
// in Draw restores the caller's.
void TextAt(CDeviceContext& dc, int x, int y, unsigned align, const std::string& text) {
  dc.SetTextAlign(align);
  dc.TextOut(x, y, text);
}

}  // namespace

int ReduceIntoCycle(int time, int cycle) {
  if (cycle <= 0) return 0;
  // The remainder keeps the sign of the time: -5 in a cycle of 60 stays -5 here and becomes 55 in
  // the return. A time equal to the cycle becomes 0, so it is drawn at the plot's left edge and
  // not at its right.
  time %= cycle;
  return time < 0 ? time + cycle : time;
}

// For one diagram of 4 rows with the default settings the height is 825: the chart margins take
// 220 and the strip 165, which leaves 440 for the plot, or 88 between neighbouring rows.
void ComputeSignalTimingsBounds(CRect& out, int rows) { out = CRect{0, 0, 1500, rows * 100 + 425}; }

CSignalTimingsRenderer::CSignalTimingsRenderer(const CRect& area, CSignalTimingsRendererDataProvider* provider)
    : CRenderer(area), m_provider(provider) {}

// ---- layout ----

CRect CSignalTimingsRenderer::GetChartArea() const {
  // The larger top margin makes room for the upper axis and its labels. The right margin of 275 is
  // the ordinary 75 plus the 200 of the title box, which stands outside the diagram's rectangle.
  const CRect& a = m_area;
  return CRect{a.left + 75, a.top + (showTopAxis ? 145 : 20), a.right - (showTitleBox ? 275 : 75), a.bottom - 200};
}

// Gives 165 with both text rows and 75 with neither. It must follow the same settings as the texts
// in DrawStageStrip, or they would run into the diagram above.
int CSignalTimingsRenderer::StripHeight() const {
  return (showRunMinimums ? kStripTextRow : 0) + (showStageStartTimes ? kStripTextRow : 0) + kStripBoxHeight;
}

// Each diagram gets its full strip plus a share of the remaining height in proportion to its row
// count + 1, the number of steps into which CDiagramFrame::Y divides the plot. Two diagrams of 3
// and 5 rows share 1000 units as 4/10 and 6/10, that is 400 and 600, so their rows are equally far
// apart. Without a provider or diagrams the lists stay empty, and the queries that check their
// index return an empty rectangle.
CSignalTimingsRenderer::CLayout CSignalTimingsRenderer::ComputeLayout() const {
  CLayout layout;
  layout.chart = GetChartArea();
  layout.stripHeight = StripHeight();
  if (m_provider == nullptr) return layout;
  layout.longestCycle = m_provider->GetLongestCycleTime();
  const int n = m_provider->GetDiagramCount();
  if (n <= 0) return layout;
  const int s = layout.stripHeight;
  int h = 0;
  for (int a = 1; a <= n; ++a) h += m_provider->HasRows(a) ? std::max(0, m_provider->GetRowCount(a)) : 2;
  // A chart too short for the strips gives every diagram just its strip rather than a
  // negative share.
  const int available = std::max(0, layout.chart.Height() - n * s);
  int top = layout.chart.top;
  for (int a = 1; a <= n; ++a) {
    std::string message;
    std::vector<std::string> lines;
    const int r = m_provider->CanDrawDiagram(a, message, lines) ? std::max(0, m_provider->GetRowCount(a)) : 2;
    const double share = double(r + 1) / double(h + n);
    int bottom = top + s + int(available * share);
    // The last diagram takes whatever height is left, so the units lost by truncating the shares
    // leave no gap at the chart's bottom. It still gets at least its strip, even if that reaches
    // below the chart.
    if (a == n) bottom = std::max(layout.chart.bottom, top + s);
    const CRect d{layout.chart.left, top, layout.chart.right, bottom};
    layout.diagrams.push_back(d);
    const int cycle = std::max(0, m_provider->GetCycleTime(a));
    // 150 units stay free on each side of the plot for the row headings. DrawTimeAxis repeats
    // these figures, so a change here has to be made there too, or the ticks no longer match the
    // plots.
    const int width = std::max(0, d.Width() - 300);
    const int left = d.left + 150;
    // All plots share one time scale: with a width of 1050 and a longest cycle of 90, a 60 s
    // diagram gets 700. Multiplying before dividing keeps the precision of the integer arithmetic.
    const int plotWidth = layout.longestCycle > 0 ? width * cycle / layout.longestCycle : 0;
    layout.plots.push_back(CRect{left, d.top + s, left + plotWidth, d.bottom});
    top = bottom;
  }
  return layout;
}

// Works out the whole layout for one rectangle, so code that needs many of them does better to
// hold a CLayout, as Draw does.
CRect CSignalTimingsRenderer::GetDiagramRect(int diagram) const {
  const CLayout layout = ComputeLayout();
  if (diagram < 1 || diagram > int(layout.diagrams.size())) return CRect{};
  return layout.diagrams[std::size_t(diagram - 1)];
}

CRect CSignalTimingsRenderer::GetPlotRect(int diagram) const {
  const CLayout layout = ComputeLayout();
  if (diagram < 1 || diagram > int(layout.plots.size())) return CRect{};
  return layout.plots[std::size_t(diagram - 1)];
}

int CSignalTimingsRenderer::XFromTime(int diagram, double time, int t0, int t1) const {
  return XAcross(GetPlotRect(diagram), time, t0, t1);
}

double CSignalTimingsRenderer::TimeFromX(int diagram, int x, int t0, int t1) const {
  return TimeAcross(GetPlotRect(diagram), x, t0, t1);
}

int CSignalTimingsRenderer::YFromRow(int diagram, double position, double p0, double p1) const {
  return YAcross(GetPlotRect(diagram), position, p0, p1);
}

// Repeats the box arithmetic of DrawStageStrip, and the two must stay alike for a hit test to find
// the drawn box. The provider is asked directly, so the renderer must have been made with one.
CRect CSignalTimingsRenderer::GetStageRunBoxRect(int diagram, int run) const {
  const CRect plot = GetPlotRect(diagram);
  const int x = XAcross(plot, m_provider->GetStageRunStart(diagram, run), 0, m_provider->GetCycleTime(diagram));
  const int stripTop = plot.top - kStripBoxHeight;
  return CRect{x - kRunBoxHalfWidth, stripTop, x + kRunBoxHalfWidth, stripTop + kStripBoxHeight};
}

// The index check also covers a missing provider, since the layout then has no plots. Neither
// showTimeCursor nor the cursor's range is tested here, whereas DrawDiagram draws the line only
// from 0 to the diagram's cycle.
CRect CSignalTimingsRenderer::GetTimeCursorLine(int diagram) const {
  const CLayout layout = ComputeLayout();
  if (diagram < 1 || diagram > int(layout.plots.size())) return CRect{};
  const CRect& plot = layout.plots[std::size_t(diagram - 1)];
  const int x = XAcross(plot, timeCursor, 0, m_provider->GetCycleTime(diagram));
  return CRect{x, plot.top, x, layout.diagrams[std::size_t(diagram - 1)].bottom};
}

CRect CSignalTimingsRenderer::GetTitleBoxRect(int diagram) const {
  const CRect d = GetDiagramRect(diagram);
  return CRect{d.right, d.top, d.right + kTitleBoxWidth, d.bottom};
}

// The diagram must lie within the layout's lists, which the loop in Draw ensures. Negative cycles
// and row counts become 0, so the loops over seconds and rows simply do not run.
CSignalTimingsRenderer::CDiagramFrame CSignalTimingsRenderer::Frame(const CLayout& layout, int diagram) const {
  CDiagramFrame f;
  f.diagram = diagram;
  f.rect = layout.diagrams[std::size_t(diagram - 1)];
  f.plot = layout.plots[std::size_t(diagram - 1)];
  f.cycle = std::max(0, m_provider->GetCycleTime(diagram));
  f.rowCount = std::max(0, m_provider->GetRowCount(diagram));
  return f;
}

// Second 0 falls on the plot's left edge and the cycle time itself on the right edge. The times
// are not reduced here, so a caller whose time may lie outside the cycle reduces it first.
int CSignalTimingsRenderer::CDiagramFrame::X(double time) const { return XAcross(plot, time, 0, cycle); }

// Dividing by rowCount + 1 leaves one free step below the lowest row and one above the highest.
int CSignalTimingsRenderer::CDiagramFrame::Y(int row) const { return YAcross(plot, row, 0, rowCount + 1); }

// ---- drawing ----

void CSignalTimingsRenderer::Line(int x1, int y1, int x2, int y2) {
  m_pDC->MoveTo(x1, y1);
  m_pDC->LineTo(x2, y2);
}

void CSignalTimingsRenderer::Draw() {
  if (m_pDC == nullptr || m_provider == nullptr) return;
  CDeviceContext& dc = *m_pDC;
  // Has to be made before the first selection below, so that it records the caller's state and not
  // the renderer's.
  CDcStateGuard guard(dc);
  // Frames are outlines only; every fill below is a solid rectangle of its own.
  dc.SelectObject(CBrush(StockBrush(NULL_BRUSH)));
  dc.SetTextColor(kBlack);
  const CLayout layout = ComputeLayout();
  const CRect& chart = layout.chart;

  // The outline runs 50 units outside the widest plot, whose edges lie 150 inside the chart.
  dc.Rectangle(chart.left + 100, m_area.top + 20, chart.right - 100, m_area.bottom - 75);
  DrawTimeAxis(layout);
  DrawAxisTitles();
  for (int a = 1; a <= int(layout.diagrams.size()); ++a) DrawDiagram(layout, a);
  // Drawn after all the diagrams so that no neighbour's fill covers the thick frame. The range
  // test ignores a number that matches no diagram, such as the default 0.
  if (highlightDiagram && highlightedDiagram >= 1 && highlightedDiagram <= int(layout.diagrams.size())) {
    const CPen old = dc.SelectObject(CPen(PS_SOLID, 5, kHighlightColour));
    dc.Rectangle(layout.diagrams[std::size_t(highlightedDiagram - 1)]);
    dc.SelectObject(old);
  }
}

void CSignalTimingsRenderer::DrawTimeAxis(const CLayout& layout) {
  const int longest = layout.longestCycle;
  if (longest <= 0) return;
  CDeviceContext& dc = *m_pDC;
  const CRect& chart = layout.chart;
  const int top = m_area.top, bottom = m_area.bottom;
  const int w = chart.Width() - 300;
  // Multiplying first matters in integers: second 7 of 90 over 1050 units gives 7350 / 90 = 81,
  // while dividing first would give 7 * 11 = 77.
  auto x = [&](int t) { return chart.left + 150 + t * w / longest; };

  const CFont oldFont = dc.SelectObject(CBearingFont(90, kAxisFontHeight, true));
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);

  Line(chart.left + 100, bottom - 150, chart.right - 100, bottom - 150);
  if (showTopAxis) Line(chart.left + 100, top + 95, chart.right - 100, top + 95);
  if (showTimeCursor && timeCursor >= 0) {
    const int xc = x(timeCursor);
    Line(xc, bottom - 150, xc, bottom - 165);
    if (showTopAxis) Line(xc, top + 95, xc, top + 110);
  }
  // With the default setting of 0 the loop below would never advance; counted as 1, it labels
  // every second.
  const int interval = std::max(1, timeScaleInterval);
  for (int t = 0; t <= longest; t += interval) {
    const std::string label = std::to_string(t);
    TextAt(dc, x(t), bottom - 143, TA_CENTER | TA_TOP, label);
    Line(x(t), bottom - 150, x(t), bottom - 180);
    if (showTopAxis) {
      TextAt(dc, x(t), top + 88, TA_CENTER | TA_BOTTOM, label);
      Line(x(t), top + 95, x(t), top + 125);
    }
  }
  // The axis ends with a tick of its own when the longest cycle is not a multiple of the
  // interval; it carries no label, which could crowd the last labelled tick.
  if (longest % interval != 0) {
    // This is where x(longest) falls. With a longest cycle of 72 and an interval of 10, the last
    // label stands at 70 and this bare tick at 72.
    const int xe = chart.right - 150;
    Line(xe, bottom - 150, xe, bottom - 180);
    if (showTopAxis) Line(xe, top + 95, xe, top + 125);
  }
  dc.SelectObject(oldFont);
}

void CSignalTimingsRenderer::DrawAxisTitles() {
  CDeviceContext& dc = *m_pDC;
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);
  const CFont oldFont = dc.SelectObject(CBearingFont(90, kAxisFontHeight, true));
  TextAt(dc, (m_area.left + m_area.right) / 2, m_area.bottom - 60, TA_CENTER | TA_TOP, m_provider->GetTimeAxisTitle());
  // oldFont still holds the font from before the first selection, so the final SelectObject brings
  // that one back and not the font of the time title.
  dc.SelectObject(CBearingFont(0, kAxisFontHeight, true));
  TextAt(dc, m_area.left + 15, (m_area.top + m_area.bottom) / 2, TA_CENTER | TA_TOP, m_provider->GetRowAxisTitle());
  dc.SelectObject(oldFont);
}

void CSignalTimingsRenderer::DrawDiagram(const CLayout& layout, int diagram) {
  const CDiagramFrame f = Frame(layout, diagram);
  std::string message;
  std::vector<std::string> lines;
  // A diagram that cannot be drawn shows only its lines, message and frame. Returning here keeps
  // the later steps from asking for data the provider may not have.
  if (!m_provider->CanDrawDiagram(diagram, message, lines)) {
    DrawCentredTextLines(f.rect, lines, message);
    DrawDiagramFrame(f);
    return;
  }
  CDeviceContext& dc = *m_pDC;
  // Fills from the end of a shorter cycle to 100 units inside the diagram's edge, where the
  // strip's horizontal lines also end.
  if (f.cycle < layout.longestCycle)
    dc.FillSolidRect(CRect{f.plot.right, f.plot.top, f.rect.right - 100, f.plot.bottom}, beyondCycleColour);
  // Bands come before the rows and connectors, which would otherwise disappear under the solid
  // fill.
  if (showBands) DrawBands(f);
  const int stripTop = f.plot.top - kStripBoxHeight;
  Line(f.rect.left + 100, stripTop, f.rect.right - 100, stripTop);
  Line(f.rect.left + 100, f.plot.top, f.rect.right - 100, f.plot.top);
  // Comes before the stage strip, so that each run's box covers the start of its minimum bar and
  // the number in it stays readable.
  if (showMinimumBars) DrawMinimumBars(f, stripTop);
  DrawStageStrip(f, stripTop);
  DrawRows(f);
  if (showDelayLines) DrawDelayLines(f);
  if (showIntergreenLines) DrawIntergreenLines(f);
  if (showExtraLines) DrawExtraLines(f);
  if (showAnimationTime) {
    const CPen old = dc.SelectObject(CPen(PS_SOLID, 0, animationColour));
    // The animation second is wrapped, so 75 in a 60 s cycle is drawn at 15. The time cursor below
    // is instead left out when it lies beyond the cycle.
    const int x = f.X(ReduceIntoCycle(animationTime, f.cycle));
    Line(x, f.plot.top, x, f.rect.bottom);
    dc.SelectObject(old);
  }
  if (showTimeCursor && timeCursor >= 0 && timeCursor <= f.cycle) {
    const int x = f.X(timeCursor);
    Line(x, f.plot.top, x, f.rect.bottom);
  }
  if (showTitleBox) DrawTitleBox(f);
  // Comes last so that none of the fills above covers the outline.
  DrawDiagramFrame(f);
}

// In a plot from 150 to 1350 with a cycle of 60, a span from 45 to 15 has x1 = 1050 and x2 = 450
// and is filled as 150 to 450 and 1050 to 1350. Equal positions fill the whole width, so a caller
// has to skip empty spans itself.
void CSignalTimingsRenderer::FillAcrossCycle(const CDiagramFrame& f, int x1, int x2, int top, int bottom,
                                             COLORREF colour) {
  CDeviceContext& dc = *m_pDC;
  if (x2 <= x1) {
    dc.FillSolidRect(CRect{f.plot.left, top, x2, bottom}, colour);
    dc.FillSolidRect(CRect{x1, top, f.plot.right, bottom}, colour);
  } else {
    dc.FillSolidRect(CRect{x1, top, x2, bottom}, colour);
  }
}

void CSignalTimingsRenderer::DrawBands(const CDiagramFrame& f) {
  const int count = m_provider->GetBandCount(f.diagram);
  for (int band = 1; band <= count; ++band) {
    const auto [s, e] = m_provider->GetBand(f.diagram, band);
    // An empty band would otherwise be painted over the whole cycle by FillAcrossCycle.
    if (s == e) continue;
    FillAcrossCycle(f, f.X(s), f.X(e), f.plot.top, f.rect.bottom, m_provider->GetBandColour(f.diagram, band));
  }
}

void CSignalTimingsRenderer::DrawMinimumBars(const CDiagramFrame& f, int stripTop) {
  const int count = m_provider->GetStageRunCount(f.diagram);
  for (int run = 1; run <= count; ++run) {
    const int minimum = m_provider->GetStageRunMinimum(f.diagram, run);
    // A minimum of 0 would give an end equal to the start, which FillAcrossCycle paints as a full
    // cycle.
    if (minimum <= 0) continue;
    const int s = m_provider->GetStageRunStart(f.diagram, run);
    // A run starting at 50 with a minimum of 15 in a 60 s cycle ends at 5, and the bar is drawn in
    // two pieces. A minimum as long as the cycle comes back to the start and rightly fills the
    // full width.
    const int e = ReduceIntoCycle(s + minimum, f.cycle);
    FillAcrossCycle(f, f.X(s), f.X(e), stripTop, stripTop + kStripBoxHeight, kMinimumBarColour);
  }
}

// Goes once round the sequence, from the run that starts earliest, past the last position back to
// 1, until it meets the first again. The range check on first is also what guarantees that the
// loop ends.
void CSignalTimingsRenderer::DrawStageStrip(const CDiagramFrame& f, int stripTop) {
  const int count = m_provider->GetStageRunCount(f.diagram);
  const int first = m_provider->GetFirstStageRun(f.diagram);
  // No runs (an empty sequence answers 0) leave the strip empty.
  if (first < 1 || first > count) return;
  CDeviceContext& dc = *m_pDC;
  const CFont oldFont = dc.SelectObject(CBearingFont(90, kAxisFontHeight, true));
  dc.SetBkMode(TRANSPARENT);
  const int textHeight = dc.GetTextMetrics().height;
  const CPenExt dashed(PS_DASH, 1, kBlack);
  int run = first;
  do {
    const int next = run < count ? run + 1 : 1;
    const int s = m_provider->GetStageRunStart(f.diagram, run);
    const int nextStart = m_provider->GetStageRunStart(f.diagram, next);
    const int x = f.X(s);
    const CRect box{x - kRunBoxHalfWidth, stripTop, x + kRunBoxHalfWidth, stripTop + kStripBoxHeight};
    dc.FillSolidRect(box, kRunBoxColour);
    // The dashed line carries the run's start down through all the rows, where the greens can be
    // compared with it.
    dashed.DrawLine(&dc, {x, f.plot.top}, {x, f.rect.bottom});
    // TA_TOP places the text by its upper edge, so half the text height, rounded up, is taken from
    // the box's middle.
    const int textTop = (box.top + box.bottom) / 2 - (textHeight + 1) / 2;
    dc.SetTextColor(kStageNumberColour);
    TextAt(dc, x, textTop, TA_CENTER | TA_TOP, std::to_string(m_provider->GetStageRunStageNumber(f.diagram, run)));
    const int length = m_provider->GetStageRunLength(f.diagram, run);
    if (showStageLengths && length > 0) {
      // The length stands midway between this start and the next. Starts of 10 and 30 give 20;
      // starts of 50 and 10 in a 60 s cycle give (50 + 10 + 60) / 2 = 60, reduced to 0. With a
      // single run the next start is its own, and the label falls half a cycle later.
      const int mid =
          ReduceIntoCycle(nextStart > s ? (s + nextStart) / 2 : (s + nextStart + f.cycle) / 2, f.cycle);
      dc.SetTextColor(kStageLengthColour);
      TextAt(dc, f.X(mid), textTop, TA_CENTER | TA_TOP, std::to_string(length));
    }
    dc.SetTextColor(kBlack);
    if (showStageStartTimes) TextAt(dc, x, box.top - kStripTextRow, TA_CENTER | TA_TOP, std::to_string(s));
    // The minimum stands above the start time, or moves down into its row when start times are
    // hidden, just as StripHeight counts the rows.
    if (showRunMinimums)
      TextAt(dc, x, box.top - kStripTextRow - (showStageStartTimes ? kStripTextRow : 0), TA_CENTER | TA_TOP,
             "(" + std::to_string(m_provider->GetStageRunMinimum(f.diagram, run)) + ")");
    run = next;
  } while (run != first);
  dc.SelectObject(oldFont);
}

// Draws each row's heading on both sides, then its grid line, its green bars and the dotted spans,
// so that the bars cover the grid line and the dots stay visible on the bars.
void CSignalTimingsRenderer::DrawRows(const CDiagramFrame& f) {
  CDeviceContext& dc = *m_pDC;
  const CFont oldFont = dc.SelectObject(CBearingFont(90, int(30 * rowLabelScale), true));
  const int textHeight = dc.GetTextMetrics().height;
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);
  for (int row = 1; row <= f.rowCount; ++row) {
    const int y = f.Y(row);
    const std::string heading = m_provider->GetRowHeading(f.diagram, row);
    // TA_BOTTOM places the text by its lower edge, so half the text height is added to centre the
    // heading on the row.
    TextAt(dc, f.rect.left + 90, y + textHeight / 2, TA_RIGHT | TA_BOTTOM, heading);
    TextAt(dc, f.rect.right - 90, y + textHeight / 2, TA_LEFT | TA_BOTTOM, heading);
    if (showRowLines) CPenExt(PS_SOLID, 0, kRowLineColour).DrawLine(&dc, {f.plot.left, y}, {f.plot.right, y});

    // Consecutive green seconds of one colour make one bar.
    int barStart = -1;
    COLORREF barColour = 0;
    // Does nothing when no bar is open, so it can be called at the end of the row whatever the
    // last second was.
    auto closeBar = [&](int end) {
      if (barStart >= 0 && barStart < end) {
        const int x1 = f.X(barStart);
        // The width is the difference of two converted edges and not a converted duration, so bars
        // of different colours that follow each other meet without a gap or overlap.
        dc.FillSolidRect(x1, y - kGreenBarHalfHeight, f.X(end) - x1, 2 * kGreenBarHalfHeight, barColour);
      }
      barStart = -1;
    };
    for (int t = 0; t < f.cycle; ++t) {
      const bool green = m_provider->IsGreenAt(f.diagram, row, t);
      const COLORREF colour = green ? m_provider->GetColourAt(f.diagram, row, t) : 0;
      // On a change of colour the old bar closes at t and the next test opens a new one at the
      // same second. Closing has to come first, because the new bar opens only when none is open.
      if (barStart >= 0 && (!green || colour != barColour)) closeBar(t);
      if (green && barStart < 0) {
        barStart = t;
        barColour = colour;
      }
    }
    // A green that runs past the end of the cycle is drawn as two bars: this one up to the right
    // edge and one from second 0.
    closeBar(f.cycle);

    if (showNotAllowed) {
      const CPenExt dotted(PS_DOT, 1, notAllowedColour);
      int spanStart = -1;
      // The loop goes one step past the last second so that a span still open there is closed. At
      // t equal to the cycle, barred is false before MayRunAt is asked, so the provider never gets
      // a second outside the cycle.
      for (int t = 0; t <= f.cycle; ++t) {
        const bool barred = t < f.cycle && !m_provider->MayRunAt(f.diagram, row, t);
        if (barred && spanStart < 0) spanStart = t;
        if (!barred && spanStart >= 0) {
          dotted.DrawLine(&dc, {f.X(spanStart), y}, {f.X(t), y});
          spanStart = -1;
        }
      }
    }
  }
  dc.SelectObject(oldFont);
}

void CSignalTimingsRenderer::DrawDelayLines(const CDiagramFrame& f) {
  for (int row = 1; row <= f.rowCount; ++row) {
    const int greens = m_provider->GetGreenCount(f.diagram, row);
    for (int green = 1; green <= greens; ++green) {
      const COLORREF colour = m_provider->GetDelayLineColour(f.diagram, row, green);
      const CConnectorStyle style{PS_SOLID, 0, colour, colour, colour};
      const auto [s1, s2] = m_provider->GetStartDelaySpan(f.diagram, row, green);
      // A span of no length or a negative one gets no line. With a change at 55 and offsets 2 and
      // 8 in a 60 s cycle, the line runs from 57 to 3, and DrawConnector splits it at the plot's
      // edges.
      if (s2 - s1 > 0) {
        const int change = m_provider->GetStartChangeTime(f.diagram, row, green);
        DrawConnector(f, ReduceIntoCycle(change + s1, f.cycle), row, ReduceIntoCycle(change + s2, f.cycle), row,
                      true, style);
      }
      const auto [e1, e2] = m_provider->GetEndDelaySpan(f.diagram, row, green);
      if (e2 - e1 > 0) {
        const int change = m_provider->GetEndChangeTime(f.diagram, row, green);
        DrawConnector(f, ReduceIntoCycle(change + e1, f.cycle), row, ReduceIntoCycle(change + e2, f.cycle), row,
                      true, style);
      }
    }
  }
}

// Outgoing lines start at a green's end and finish that many intergreen seconds later on the other
// row; incoming lines finish at a green's start and begin that much earlier on the other row.
// Unless intergreenToAnyGreen is set, two greens are paired only when one starts in the stage run
// directly after the run in which the other ends.
void CSignalTimingsRenderer::DrawIntergreenLines(const CDiagramFrame& f) {
  const int a = f.diagram;
  const int none = m_provider->GetNoIntergreenValue();
  const int runCount = m_provider->GetStageRunCount(a);
  // The sequence is cyclic, so the last run is followed by run 1.
  auto runAfter = [&](int run) { return run < runCount ? run + 1 : 1; };
  auto style = [&](int fromRow, int fromGreen, int toRow, int toGreen) {
    return CConnectorStyle{PS_SOLID, 0, m_provider->GetIntergreenLineColour(a, fromRow, fromGreen, toRow, toGreen),
                           intergreenDotFillColour, intergreenDotOutlineColour};
  };
  for (int b = 1; b <= f.rowCount; ++b) {
    const int greens = m_provider->GetGreenCount(a, b);
    for (int k = 1; k <= greens; ++k) {
      if (showOutgoingIntergreens) {
        const int end = m_provider->GetGreenEnd(a, b, k);
        const int following = runAfter(m_provider->GetGreenEndRun(a, b, k));
        for (int r = 1; r <= f.rowCount; ++r) {
          const int ig = m_provider->GetIntergreen(a, b, r);
          if (ig == none) continue;
          // A green ending at 55 with an intergreen of 7 in a 60 s cycle gives 2, and the
          // connector passes the end of the cycle.
          const int to = ReduceIntoCycle(end + ig, f.cycle);
          if (intergreenPerRowOnly) {
            DrawConnector(f, end, b, to, r, true, style(b, k, r, -1));
            continue;
          }
          const int rGreens = m_provider->GetGreenCount(a, r);
          // The end points do not depend on j, so several matching greens draw the same line again
          // and the last one's colour shows. Without a matching green there is no line.
          for (int j = 1; j <= rGreens; ++j)
            if (intergreenToAnyGreen || m_provider->GetGreenStartRun(a, r, j) == following)
              DrawConnector(f, end, b, to, r, true, style(b, k, r, j));
        }
      }
      if (showIncomingIntergreens) {
        const int start = m_provider->GetGreenStart(a, b, k);
        const int startRun = m_provider->GetGreenStartRun(a, b, k);
        for (int r = 1; r <= f.rowCount; ++r) {
          const int ig = m_provider->GetIntergreen(a, r, b);
          if (ig == none) continue;
          // A green starting at 3 with an intergreen of 7 gives -4, which becomes 56 in a 60 s
          // cycle.
          const int from = ReduceIntoCycle(start - ig, f.cycle);
          if (intergreenPerRowOnly) {
            DrawConnector(f, from, r, start, b, true, style(r, -1, b, k));
            continue;
          }
          const int rGreens = m_provider->GetGreenCount(a, r);
          // The same pairing rule seen from the receiving green: the run after the other green's
          // end must be the one in which this green starts.
          for (int j = 1; j <= rGreens; ++j)
            if (intergreenToAnyGreen || runAfter(m_provider->GetGreenEndRun(a, r, j)) == startRun)
              DrawConnector(f, from, r, start, b, true, style(r, j, b, k));
        }
      }
    }
  }
}

void CSignalTimingsRenderer::DrawExtraLines(const CDiagramFrame& f) {
  const int count = m_provider->GetExtraLineCount(f.diagram);
  for (int line = 1; line <= count; ++line) {
    const auto [t1, r1] = m_provider->GetExtraLineStart(f.diagram, line);
    const auto [t2, r2] = m_provider->GetExtraLineEnd(f.diagram, line);
    const CConnectorStyle style{PS_DASH, 4, m_provider->GetExtraLineColour(f.diagram, line),
                                m_provider->GetExtraLineDotFillColour(f.diagram, line),
                                m_provider->GetExtraLineDotOutlineColour(f.diagram, line)};
    // These times are not reduced into the cycle, unlike those of the delay and intergreen lines,
    // so the provider has to give seconds within it; others would be drawn outside the plot.
    DrawConnector(f, t1, r1, t2, r2, m_provider->IsExtraLineForward(f.diagram, line), style);
  }
}

void CSignalTimingsRenderer::DrawConnector(const CDiagramFrame& f, int time1, int row1, int time2, int row2,
                                           bool forward, const CConnectorStyle& style) {
  const CPoint a{f.X(time1), f.Y(row1)}, b{f.X(time2), f.Y(row2)};
  // For a line that does not run forward the ends are swapped, so that s is the earlier point and
  // the code below handles one direction only.
  const CPoint s = forward ? a : b, e = forward ? b : a;
  const CPenExt pen(style.penStyle, style.width, style.line);
  // Two ends at the same x make a vertical line when the line runs forward; otherwise they count
  // as a full cycle apart and the line is split.
  if (e.x > s.x || (e.x == s.x && forward)) {
    pen.DrawLine(m_pDC, s, e);
  } else {
    // The line passes the end of the cycle: it leaves the plot's right edge and comes back in
    // at its left edge at the height where a straight line over the joined edges would cross.
    int yc = e.y;
    // An end exactly on the left edge would divide by zero; the first piece then already reaches
    // the right edge at the end's own height.
    if (e.x != f.plot.left) {
      // The ratio of the part before the edge to the part after it. In a plot from 150 to 1350, a
      // line from (1050, 400) to (250, 200) has 300 units before and 100 after, so share is 3 and
      // yc = 3 * -200 / 4 + 400 = 250, three quarters of the way.
      const double share = double(f.plot.right - s.x) / double(e.x - f.plot.left);
      if (share + 1 != 0) yc = int(share * (e.y - s.y) / (share + 1) + s.y);
    }
    pen.DrawLine(m_pDC, s, {f.plot.right, yc});
    pen.DrawLine(m_pDC, {f.plot.left, yc}, e);
  }
  // The dots follow the line so that its ends do not show across them.
  DrawDot(s, style);
  DrawDot(e, style);
}

void CSignalTimingsRenderer::DrawDot(CPoint centre, const CConnectorStyle& style) {
  CDeviceContext& dc = *m_pDC;
  const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 0, style.dotOutline));
  const CBrush oldBrush = dc.SelectObject(CBrush(style.dotFill));
  dc.Ellipse(centre.x - kDotRadius, centre.y - kDotRadius, centre.x + kDotRadius, centre.y + kDotRadius);
  // Frames drawn later rely on the null brush selected in Draw; with the dot's brush left in
  // place, their rectangles would be filled and hide the diagram.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CSignalTimingsRenderer::DrawTitleBox(const CDiagramFrame& f) {
  CDeviceContext& dc = *m_pDC;
  const CFont oldFont = dc.SelectObject(CBearingFont(90, 40, true));
  dc.SetBkColor(kWhite);
  dc.SetBkMode(OPAQUE);
  // The same rectangle as GetTitleBoxRect, taken from the frame so that the layout is not worked
  // out again.
  CRect box{f.rect.right, f.rect.top, f.rect.right + kTitleBoxWidth, f.rect.bottom};
  DrawTextInRect(dc, m_provider->GetDiagramTitle(f.diagram), box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  if (showTitleBoxCycle) {
    const int cx = (box.left + box.right) / 2, middle = (box.top + box.bottom) / 2;
    // The cycle time gets a box of 100 by 50 whose upper edge is the middle of the title box, so
    // the number stands just below the centre.
    CRect cycleBox{cx - 50, middle, cx + 50, middle + 50};
    DrawTextInRect(dc, std::to_string(f.cycle), cycleBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(oldFont);
}

void CSignalTimingsRenderer::DrawDiagramFrame(const CDiagramFrame& f) {
  // Without the top axis the first stage strip stands above the frame.
  const int top = f.diagram == 1 && !showTopAxis ? f.plot.top : f.rect.top;
  m_pDC->Rectangle(f.rect.left, top, f.rect.right, f.rect.bottom);
  // Also reached for a diagram that cannot be drawn, which thus keeps an empty title box beside
  // its message.
  if (showTitleBox) m_pDC->Rectangle(f.rect.right, top, f.rect.right + kTitleBoxWidth, f.rect.bottom);
}
