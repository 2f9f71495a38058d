/*
 * Paints a route as horizontal lines over a time axis, and tells whether a point lies on a painted
 * stage or stage change. Drawing and hit testing take their positions from the same chain of
 * conversions, from time to network cycle to node cycle, so a change there moves both together.
 * The constructor fixes the time span and plot rectangle on which that chain rests. Draw works
 * link by link, from the line to its node cycles to the bands leaving it, and adds cycle lines,
 * frame and axis last.
 */
#include "viewcore/td_graph_view_renderer.h"

#include <algorithm>
#include <climits>
#include <string>

#include "model/td_routes.h"
#include "platform/pen_ext.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr int kFontHeight = 40;
constexpr int kLabelTick = 13, kLabelGap = 26;
// The hit tests use kChangeTick too, so a new tick height also changes the area that answers to a
// click.
constexpr int kChangeTick = 25, kBarHalfHeight = 13;
constexpr int kHatchSpacing = 10;
// Bands leaving more cycles than this before the plot are not looked for: only an absurd cruise
// time reaches that far, and the loop over them would never end.
constexpr long long kMaxEarlyCycles = 1000;

// Clamps first, because converting a double outside int's range is undefined.
int Trunc(double v) {
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);  // towards zero
}

void Line(CDeviceContext& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

// m_span is computed from m_nCycles, so m_nCycles must stay declared before it. The route is held
// by plain pointer and must outlive the renderer. Only the upper end of the cycle count is
// limited.
CTDGraphViewRenderer::CTDGraphViewRenderer(const CRect& bounds, const CTDRoute* route, int direction, int cycleTime,
                                           int numberOfCycles)
    : CRenderer(bounds),
      m_pRoute(route),
      m_nDirection(direction),
      m_nCycleTime(cycleTime),
      m_nCycles(std::min(numberOfCycles, kMaxTDNumberOfCycles)),
      m_span(static_cast<long long>(m_nCycles) * cycleTime),
      m_plot{bounds.left + kTDPlotMarginX, bounds.top + kTDPlotMarginY, bounds.right - kTDPlotMarginX,
             bounds.bottom - kTDPlotMarginY} {}

// ---- geometry ----

int CTDGraphViewRenderer::TimeToX(long long t) const {
  // Without a positive span there is no scale, so each time falls on the left edge and nothing is
  // divided by zero.
  if (m_span <= 0) return m_plot.left;
  // Multiplies before dividing, in 64 bits: width 1300, span 240 and t 90 give 117000 / 240 = 487
  // units from the left edge. A negative t lands left of the plot.
  return m_plot.left + int(static_cast<long long>(m_plot.Width()) * t / m_span);
}

// Splits the already truncated cycle edges, so b = n gives exactly the start of the next network
// cycle and no gap opens. A cycle from 100 to 533 with n = 2 has its middle at 316.
int CTDGraphViewRenderer::NodeCycleX(long long k, int b, int n) const {
  const int start = CycleX(k), end = CycleX(k + 1);
  return Trunc(double(start) + double(end - start) * b / n);
}

// t may exceed c; the result then runs on at the same scale into the following node cycle. Both n
// and c must be non-zero, which the callers here ensure through NodeCyclesPerCycle.
int CTDGraphViewRenderer::NodeTimeX(long long k, int b, int n, int c, int t) const {
  const int start = NodeCycleX(k, b, n), end = NodeCycleX(k, b + 1, n);
  return Trunc(double(start) + double(end - start) * t / c);
}

int CTDGraphViewRenderer::NodeCyclesPerCycle(const CTDLink& link) const {
  const int c = link.GetCycleTime();
  if (!link.HasSignalControl() || c <= 0 || m_nCycleTime <= 0) return 0;
  // Whole division: 120 / 60 gives 2, while a node cycle longer than the network's gives 0 and so
  // draws no timings.
  return m_nCycleTime / c;
}

int CTDGraphViewRenderer::GetLinkY(int position) const {
  const int total = m_pRoute->GetTotalDistance();
  const double f = total == 0 ? 0.0 : double(m_pRoute->GetDistanceToLink(position)) / total;
  const int top = m_plot.top + kTDLineInset, bottom = m_plot.bottom - kTDLineInset;
  // The first link sits at a and the last distance at b, so swapping the two ends is all that the
  // direction does.
  const int a = m_nDirection == 1 ? bottom : top;
  const int b = m_nDirection == 1 ? top : bottom;
  return Trunc(a + f * (b - a));
}

int CTDGraphViewRenderer::XOffsetToTime(int dx) const {
  const int width = m_plot.Width();
  if (width <= 0) return 0;
  // The exact value of S x dx / W, truncated: no rounding of dx / W on the way.
  const long long t = m_span * dx / width;
  // Limits the value before narrowing, since a long drag over a narrow plot can exceed int.
  return int(std::clamp<long long>(t, INT_MIN, INT_MAX));
}

// ---- drawing ----

void CTDGraphViewRenderer::Draw() {
  CDeviceContext& dc = *m_pDC;
  // The caller's drawing state is kept here and put back at the end, so the helpers select pens,
  // brushes and alignments without restoring them.
  const CPen oldPen = dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  const CBrush oldBrush = dc.SelectObject(CBrush(kGreen));
  const CFont oldFont = dc.SelectObject(CBearingFont(90, kFontHeight, true));
  const int oldBkMode = dc.SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc.GetTextAlign();

  const int count = m_pRoute->GetCount();
  // Route order matters for overlap: bands from one link reach the next link's line before that
  // line and its bars are painted, so those end up on top.
  for (int i = 0; i < count; ++i) {
    DrawLinkLine(i);
    if (m_pRoute->GetLinkConst(unsigned(i))->HasSignalControl()) DrawTimings(i);
  }
  // Cycle lines.
  dc.SelectObject(CPen(PS_SOLID, 0, kRed));
  // Starts at one cycle and stops short of the span because the frame draws both outer edges;
  // three cycles of 80 give lines at 80 and 160.
  if (m_nCycleTime > 0)
    for (long long t = m_nCycleTime; t < m_span; t += m_nCycleTime)
      Line(dc, TimeToX(t), m_plot.top, TimeToX(t), m_plot.bottom);
  // Frame.
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  const CPoint frame[5] = {{m_plot.left, m_plot.top},
                           {m_plot.right, m_plot.top},
                           {m_plot.right, m_plot.bottom},
                           {m_plot.left, m_plot.bottom},
                           {m_plot.left, m_plot.top}};
  dc.Polyline(frame, 5);
  DrawTimeAxis();

  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldBkMode);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CTDGraphViewRenderer::DrawLinkLine(int position) const {
  CDeviceContext& dc = *m_pDC;
  const int y = GetLinkY(position);
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  Line(dc, m_plot.left, y, m_plot.right, y);
  Line(dc, m_plot.left, y, m_plot.left - kLabelTick, y);
  Line(dc, m_plot.right, y, m_plot.right + kLabelTick, y);
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(m_plot.left - kLabelGap, y, std::to_string(m_pRoute->GetLinkConst(unsigned(position))->GetLinkNumber()));
  dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
  dc.TextOut(m_plot.right + kLabelGap, y, std::to_string(m_pRoute->GetDistanceToLink(position)));
}

void CTDGraphViewRenderer::DrawTimings(int position) const {
  const CTDLink& link = *m_pRoute->GetLinkConst(unsigned(position));
  const int n = NodeCyclesPerCycle(link);
  if (n <= 0) return;
  // Bands that left in earlier cycles still reach the next link's line within the plot.
  long long firstCycle = 0;
  if (position + 1 < m_pRoute->GetCount()) {
    const int cruise = link.GetCruiseTimeTo(m_pRoute->GetLinkConst(unsigned(position + 1)));
    // Goes back one cycle more than the whole cycles in the cruise time. With cruise 100 and cycle
    // 80 it starts at -2, whose greens leave between -160 and -80, so one leaving at -85 arrives
    // at 15. The division is sound because n > 0 implies a positive cycle time.
    firstCycle = -1 - std::min<long long>(cruise / m_nCycleTime, kMaxEarlyCycles);
  }
  // Only the plot is drawn on; the caller's clip comes back afterwards.
  CDeviceContext& dc = *m_pDC;
  const bool hadClip = dc.HasClip();
  const CRect savedClip = dc.GetDeviceClip();
  dc.IntersectClipRect(m_plot);
  for (long long k = firstCycle; k < m_nCycles; ++k)
    for (int b = 0; b < n; ++b) DrawNodeCycle(position, k, b, n);
  dc.RestoreClip(hadClip, savedClip);
}

void CTDGraphViewRenderer::DrawNodeCycle(int position, long long k, int b, int n) const {
  CDeviceContext& dc = *m_pDC;
  const CTDLink& link = *m_pRoute->GetLinkConst(unsigned(position));
  const int c = link.GetCycleTime();
  const int y = GetLinkY(position);
  auto x = [&](int t) { return NodeTimeX(k, b, n, c, t); };

  // Stage-change ticks.
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  for (int r = 1; r <= link.GetStageChangeCount(); ++r) {
    const int xc = x(link.GetStageChangeTime(r));
    Line(dc, xc, y - kChangeTick, xc, y + kChangeTick);
  }
  // Green bands, carried downstream. A green that ends where it starts fills the whole cycle.
  for (int g = 1; g <= link.GetGreenCount(); ++g) {
    // A wrapping green becomes one unbroken stretch, as DrawBand ignores a width that is not
    // positive: with c = 60, a green from 50 to 10 is carried as 50 to 70.
    const int s = link.GetGreenStart(g), e = link.GetGreenEnd(g);
    const bool wraps = e < s || (e == s && link.GetGreenDuration(g) > 0);
    DrawBand(position, x(s), x(wraps ? e + c : e));
  }
  // Green bars.
  dc.SelectObject(CPen(PS_SOLID, 0, kGreen));
  dc.SelectObject(CBrush(kGreen));
  auto bar = [&](int left, int right) {
    if (left < right) dc.Rectangle(left, y - kBarHalfHeight, right, y + kBarHalfHeight);
  };
  for (int g = 1; g <= link.GetGreenCount(); ++g) {
    if (link.GetGreenDuration(g) <= 0) continue;
    const int xs = x(link.GetGreenStart(g)), xe = x(link.GetGreenEnd(g));
    // Bars, unlike bands, stay inside their node cycle. The green from 50 to 10 gives 0 to 10 and
    // 50 to 60, so the first cycle shows its opening part even when no earlier cycle is drawn.
    if (xs < xe) {
      bar(xs, xe);
    } else {
      bar(x(0), xe);
      bar(xs, x(c));
    }
  }
}

void CTDGraphViewRenderer::DrawBand(int position, int xs, int xe) const {
  CDeviceContext& dc = *m_pDC;
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  const int last = m_pRoute->GetCount() - 1;
  for (int j = position; j < last; ++j) {
    const CTDLink* from = m_pRoute->GetLinkConst(unsigned(j));
    const CTDLink* to = m_pRoute->GetLinkConst(unsigned(j + 1));
    // The cruise time becomes a distance by measuring its x from the left edge, which is time 0.
    const int dx = m_span <= 0 ? 0 : TimeToX(from->GetCruiseTimeTo(to)) - m_plot.left;
    const int y0 = GetLinkY(j), y1 = GetLinkY(j + 1);
    const int width = xe - xs;
    if (width > 0) {
      // Rounds up, so a width of 25 gives lines at 0, 10 and 20, and none starts at or beyond xe.
      const int lines = (width + kHatchSpacing - 1) / kHatchSpacing;
      for (int h = 0; h < lines; ++h)
        Line(dc, xs + kHatchSpacing * h, y0, xs + dx + kHatchSpacing * h, y1);
    }
    // Tested after drawing, so the band still touches the signalled link's line. Past an
    // unsignalled link both edges shift equally and the width is kept.
    if (to->HasSignalControl()) break;
    xs += dx;
    xe += dx;
  }
}

void CTDGraphViewRenderer::DrawTimeAxis() const {
  if (m_span < 0) return;
  CDeviceContext& dc = *m_pDC;
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  // The step is at least 1, so the loop ends; a span of 0 still gets its single tick at 0.
  const long long step = GetTDAxisStep(0, m_span, 25, 50);
  for (long long t = 0; t <= m_span; t += step) {
    const int x = TimeToX(t);
    Line(dc, x, m_plot.top, x, m_plot.top - kLabelTick);
    Line(dc, x, m_plot.bottom, x, m_plot.bottom + kLabelTick);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.TextOut(x, m_plot.top - kLabelGap, std::to_string(t));
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(x, m_plot.bottom + kLabelGap, std::to_string(t));
  }
}

// ---- hit tests ----

namespace {
// Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not.
bool InBand(int v, int low, int high) { return v >= low && v < high; }
}  // namespace

bool CTDGraphViewRenderer::HitTestStageChange(int position, int run, int x, int y, int tolerance) const {
  if (position < 0 || position >= m_pRoute->GetCount()) return false;
  const CTDLink& link = *m_pRoute->GetLinkConst(unsigned(position));
  const int n = NodeCyclesPerCycle(link);
  const int ly = GetLinkY(position);
  if (n <= 0 || !InBand(y, ly - tolerance - kChangeTick, ly + tolerance + kChangeTick)) return false;
  const int c = link.GetCycleTime(), time = link.GetStageChangeTime(run);
  // Starts at cycle 0, unlike DrawTimings, because earlier cycles lie left of the plot. The run
  // counts from 1, and a tolerance of 0 matches no x since the band is half-open.
  for (long long k = 0; k < m_nCycles; ++k)
    for (int b = 0; b < n; ++b) {
      const int xc = NodeTimeX(k, b, n, c, time);
      if (InBand(x, xc - tolerance, xc + tolerance)) return true;
    }
  return false;
}

bool CTDGraphViewRenderer::HitTestStage(int position, int run, int x, int y, int tolerance) const {
  if (position < 0 || position >= m_pRoute->GetCount()) return false;
  const CTDLink& link = *m_pRoute->GetLinkConst(unsigned(position));
  const int n = NodeCyclesPerCycle(link);
  const int ly = GetLinkY(position);
  const int runs = link.GetStageChangeCount();
  if (n <= 0 || runs <= 0 || !InBand(y, ly - tolerance - kChangeTick, ly + tolerance + kChangeTick)) return false;
  const int c = link.GetCycleTime();
  const int start = link.GetStageChangeTime(run);
  // The last run ends at the first run's change, which is why te can lie before ts.
  const int end = link.GetStageChangeTime(run < runs ? run + 1 : 1);
  for (long long k = 0; k < m_nCycles; ++k)
    for (int b = 0; b < n; ++b) {
      const int ts = NodeTimeX(k, b, n, c, start), te = NodeTimeX(k, b, n, c, end);
      // A wrapping period is tested as two pieces, one from the node cycle's start and one to its
      // end. The tolerance widens both sides, so near a change a point can hit two neighbouring
      // runs.
      if (te < ts) {
        if (InBand(x, NodeCycleX(k, b, n) - tolerance, te + tolerance) ||
            InBand(x, ts - tolerance, NodeCycleX(k, b + 1, n) + tolerance))
          return true;
      } else if (InBand(x, ts - tolerance, te + tolerance)) {
        return true;
      }
    }
  return false;
}

// ---- free helpers ----

CRect ComputeTDDiagramBounds(const CTDRoute& route) {
  const long long total = route.GetTotalDistance();
  const long long shortest = route.GetShortestLinkSpacing();
  long long height;
  if (shortest <= 0 || total <= 0)
    height = 400 + 100LL * std::max(1, route.GetCount() - 1);
  else
    height = 400 + 100 * total / shortest;  // 400 + trunc(100 / (Dmin / Dtot))
  return CRect{0, 0, 1500, int(std::min<long long>(height, INT_MAX))};
}

long long GetTDAxisStep(long long from, long long to, int mostTicks, int multiple) {
  if (mostTicks <= 0) return 1;
  long long e = (to - from) / mostTicks;
  if (e <= 0) return 1;
  // Rounds up to the next multiple, which keeps the ticks few: a span of 3600 with 25 ticks gives
  // 144, then 150 for a multiple of 50. Spans shorter than mostTicks have already returned 1,
  // unrounded.
  if (multiple > 0 && e % multiple != 0) e = (e / multiple + 1) * multiple;
  return e;
}
