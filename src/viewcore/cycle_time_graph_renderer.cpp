/*
 * Draws the curves of a cycle time optimisation, values against cycle time for each displayed node
 * combination and node, and finds the point under a position. Drawing and hit testing go through
 * the same steps: the graphs in use, their axis bounds, the visible points, then the mapping to
 * the plot, so a point is found where it was drawn. They walk masks, keys and graphs in opposite
 * orders, so what was drawn last is hit first. Helpers outside the class turn a point into a key
 * and back, and write a point's tool tip.
 */
#include "viewcore/cycle_time_graph_renderer.h"

#include <algorithm>
#include <climits>
#include <set>

#include "model/cycle_time_opt_display_options.h"
#include "model/model_common.h"
#include "platform/draw_text.h"
#include "platform/drawing_state.h"
#include "platform/number_format.h"
#include "platform/pen_ext.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGridColour = RGB(210, 210, 210);
constexpr COLORREF kLabelBoxColour = RGB(250, 250, 230);
constexpr int kFontHeight = 15, kOutOfDateFontHeight = 20;
constexpr double kHorizontal = 90, kVertical = 0;  // bearings: normal text, text read upwards
// Distances outward from the plot's edge, in logical units: the tick's length, the start of its
// label and the lines of the axis titles.
constexpr int kTick = 10, kTickLabel = 20, kAxisTitle = 70, kTimeTitle = 40;
constexpr int kMarkerHalf = 3, kFilledMarkerHalf = 5;

// Cuts toward zero, 12.9 to 12. Values beyond an int's range are clamped first, as converting them
// directly would be undefined behaviour.
int Trunc(double v) {
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}

COLORREF ColourOf(const CCycleTimeOptCombinations& combinations, int mask) {
  const CCycleTimeOptColour c = combinations.GetColour(mask);
  return RGB(c.red, c.green, c.blue);
}

// Key -1 stands for the whole network wherever a node key is used here.
std::string NodeLabel(int key) { return key == -1 ? "All nodes" : "Node " + std::to_string(key); }

CRect MarkerAround(CPoint p, int half) { return {p.x - half, p.y - half, p.x + half, p.y + half}; }

// Left and top edges belong to the rectangle, right and bottom do not: a marker of half size 3
// around x = 100 runs from 97 to 103 and takes 97 to 102.
bool Contains(const CRect& r, CPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Node keys of the displayed entries, ascending.
std::vector<int> DisplayedKeys(const CCycleTimeOptDisplayOptions& options) {
  std::vector<int> keys;
  CCycleTimeOptDisplayOptions::CDisplayedNodeIter it(options);
  for (const auto* entry = it.First(); entry; entry = it.Next()) keys.push_back(entry->key);
  return keys;
}

}  // namespace

// ---- point keys ----

namespace {

// The reverse of the address comparisons in CycleTimeGraphPointKey; a new graph needs a branch in
// both.
CCycleTimeOptGraph* GraphOf(CCycleTimeOptDisplayOptions& options, ECycleTimeGraph which) {
  switch (which) {
    case ECycleTimeGraph::PerformanceIndex: return &options.GetPIGraph();
    case ECycleTimeGraph::TotalDelay: return &options.GetTotalDelayGraph();
    case ECycleTimeGraph::DegreeOfSaturation: return &options.GetDegSatGraph();
    case ECycleTimeGraph::None: break;
  }
  return nullptr;
}

}  // namespace

// Describes a point by its values instead of its pointers. The graph is recognised by its address,
// so options must be the object the point's graph belongs to; for any other graph, or a missing
// argument, the key stays as constructed.
CCycleTimeGraphPointKey CycleTimeGraphPointKey(const CCycleTimeGraphPoint& point,
                                               const CCycleTimeOptDisplayOptions* options) {
  CCycleTimeGraphPointKey key;
  if (!point.combination || !point.graph || !options) return key;
  if (point.graph == &options->GetPIGraph()) key.graph = ECycleTimeGraph::PerformanceIndex;
  else if (point.graph == &options->GetTotalDelayGraph()) key.graph = ECycleTimeGraph::TotalDelay;
  else if (point.graph == &options->GetDegSatGraph()) key.graph = ECycleTimeGraph::DegreeOfSaturation;
  else return key;
  key.mask = point.combination->GetNodeMask();
  key.cycleTime = point.combination->GetCycleTime();
  key.nodeKey = point.nodeKey;
  return key;
}

// Looks the key's mask and cycle time up in the given combinations, and returns an empty point
// when they hold no such combination. The node key is taken over without a look at the displayed
// nodes.
CCycleTimeGraphPoint FindCycleTimeGraphPoint(const CCycleTimeGraphPointKey& key,
                                             const CCycleTimeOptCombinations* combinations,
                                             CCycleTimeOptDisplayOptions* options) {
  CCycleTimeGraphPoint point;
  if (!key.IsSet() || !combinations || !options) return point;
  CCycleTimeOptCombination* combination = combinations->FindCombination(key.mask, key.cycleTime);
  CCycleTimeOptGraph* graph = GraphOf(*options, key.graph);
  if (!combination || !graph) return point;
  point.combination = combination;
  point.graph = graph;
  point.nodeKey = key.nodeKey;
  return point;
}

// ---- the renderer ----

CCycleTimeGraphRenderer::CCycleTimeGraphRenderer(CCycleTimeOptCombinations* combinations,
                                                 CCycleTimeOptDisplayOptions* options, const CRect& rect)
    : CRenderer(rect), m_pCombinations(combinations), m_pOptions(options) {}

// The other methods follow m_pCombinations without a null check, so Draw and HitTest ask this
// before they call them.
bool CCycleTimeGraphRenderer::HasData() const {
  return m_pCombinations && m_pOptions && m_pCombinations->IsGenerated() && m_pCombinations->IsComplete();
}

CRect CCycleTimeGraphRenderer::GetPlotRect() const {
  return {m_area.left + kMarginLeft, m_area.top + kMarginTop, m_area.right - kMarginRight,
          m_area.bottom - kMarginBottom};
}

// Linear in both directions, with larger values higher up: for a plot with its bottom at 500 and a
// height of 400, the value 50 on an axis from 0 to 200 gives y = 500 - 0.25 * 400 = 400. An axis
// whose bounds are equal would divide by zero; its points go to the left or bottom edge instead.
CPoint CCycleTimeGraphRenderer::MapPoint(double t, double tlow, double thigh, double v, double vlow,
                                         double vhigh) const {
  const CRect plot = GetPlotRect();
  const double ft = thigh == tlow ? 0.0 : (t - tlow) / (thigh - tlow);
  const double fv = vhigh == vlow ? 0.0 : (v - vlow) / (vhigh - vlow);
  return {Trunc(plot.left + ft * plot.Width()), Trunc(plot.bottom - fv * plot.Height())};
}

// About n steps from low to high, rounded up to a multiple of m. For 0 to 1234 with n = 10 and m =
// 50: 1234 / 10 = 123, which is no multiple, so 50 * (123 / 50 + 1) = 150. The difference is taken
// in long long because that of two ints can overflow.
int CCycleTimeGraphRenderer::GetAxisStep(int low, int high, int n, int m) {
  long long s = n != 0 ? (static_cast<long long>(high) - low) / n : 0;
  if (m != 0 && s % m != 0) s = static_cast<long long>(m) * (s / m + 1);
  // The axis loops add this step until they pass the maximum; a step of 0 would never end them.
  if (s < 1) return 1;
  return s > INT_MAX ? INT_MAX : int(s);
}

// Axis bounds, curves and hit test all ask this, so a hidden point neither stretches the scale nor
// answers to the mouse.
bool CCycleTimeGraphRenderer::IsPointVisible(const CCycleTimeOptCombination& combination,
                                             const CCycleTimeOptGraph& graph, int key) const {
  if (!m_pOptions || !m_pOptions->IsMaskDisplayed(combination.GetNodeMask())) return false;
  if (!graph.HasResults(combination) || combination.IsInvalid()) return false;
  if (m_pOptions->GetHideSaturatedPoints()) {
    // At the threshold counts as saturated.
    const CCycleTimeOptGraph& degSat = m_pOptions->GetDegSatGraph();
    // The saturation looked at is that of the same key, whichever graph is drawn: a node's point
    // leaves its performance index curve too once the node reaches the threshold. Without
    // saturation results the point stays.
    if (degSat.HasResults(combination) && PointValue(combination, degSat, key) >= m_pOptions->GetSaturationThreshold())
      return false;
  }
  return true;
}

int CCycleTimeGraphRenderer::PointValue(const CCycleTimeOptCombination& combination, const CCycleTimeOptGraph& graph,
                                        int key) {
  return key == -1 ? graph.GetNetworkValue(combination) : graph.GetNodeValue(combination, key);
}

// The order counts: later graphs are drawn over earlier ones, and HitTest goes through the list
// from its end.
std::vector<CCycleTimeGraphRenderer::CDrawnGraph> CCycleTimeGraphRenderer::DrawnGraphs() const {
  std::vector<CDrawnGraph> graphs;
  if (!m_pOptions) return graphs;
  if (m_pOptions->GetShowPerformanceLine() && m_pOptions->GetPerformanceLineIsTotalPI())
    graphs.push_back({&m_pOptions->GetPIGraph(), ESide::Left, PS_SOLID});
  if (m_pOptions->GetShowPerformanceLine() && m_pOptions->GetPerformanceLineIsTotalDelay())
    graphs.push_back({&m_pOptions->GetTotalDelayGraph(), ESide::Left, PS_SOLID});
  if (m_pOptions->GetShowDegreeOfSaturationLine())
    graphs.push_back({&m_pOptions->GetDegSatGraph(), ESide::Right, PS_DOT});
  return graphs;
}

// The index is filled on the first call and the combinations are not walked again for later ones.
// Of two combinations with the same mask and cycle time the first is kept. Needs m_pCombinations
// to be set.
CCycleTimeOptCombination* CCycleTimeGraphRenderer::FindCombination(int mask, int cycleTime) {
  if (!m_bIndexed) {
    m_bIndexed = true;
    CCycleTimeOptCombinations::CCombinationIter it(*m_pCombinations);
    for (CCycleTimeOptCombination* c = it.First(); c; c = it.Next())
      m_index.try_emplace({c->GetNodeMask(), c->GetCycleTime()}, c);
  }
  auto found = m_index.find({mask, cycleTime});
  return found == m_index.end() ? nullptr : found->second;
}

// The set drops the cycle times that several masks share and sorts the rest: 60, 40, 60 becomes
// 40, 60. DrawCurves needs them ascending to run each curve from left to right.
std::vector<int> CCycleTimeGraphRenderer::PlottedCycleTimes() const {
  std::set<int> times;
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  CCycleTimeOptCombinations::CCombinationIter it(*m_pCombinations);
  for (const CCycleTimeOptCombination* c = it.First(); c; c = it.Next())
    if (c->GetCycleTime() >= tmin && c->GetCycleTime() <= tmax) times.insert(c->GetCycleTime());
  return {times.begin(), times.end()};
}

// Also stores the bounds in the graph, on a hit test as well as on drawing. Fixed scales read them
// back from there, so the scale last used is the one that gets frozen.
void CCycleTimeGraphRenderer::GetAxisBounds(CCycleTimeOptGraph& graph, int& minimum, int& maximum) const {
  // The range of every visible point in the cycle-time range; 0 and 0 when there is none.
  bool found = false;
  int lowest = 0, highest = 0;
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  const std::vector<int> keys = DisplayedKeys(*m_pOptions);
  CCycleTimeOptCombinations::CCombinationIter it(*m_pCombinations);
  for (const CCycleTimeOptCombination* c = it.First(); c; c = it.Next()) {
    if (c->GetCycleTime() < tmin || c->GetCycleTime() > tmax) continue;
    for (int key : keys) {
      if (!IsPointVisible(*c, graph, key)) continue;
      const int value = PointValue(*c, graph, key);
      lowest = found ? std::min(lowest, value) : value;
      highest = found ? std::max(highest, value) : value;
      found = true;
    }
  }
  // At least 1, since the roundings below divide by it.
  const long long m = std::max(1, graph.GetAxisStepMultiple());
  const bool fixed = m_pOptions->GetFixedScales();
  // Starting from zero wins over a fixed minimum. Otherwise the lowest value goes down to a
  // multiple of m: 120 with m = 50 gives 100.
  if (m_pOptions->GetScaleFromZero()) minimum = 0;
  else if (fixed) minimum = graph.m_savedAxisMinimum;
  else minimum = int(m * (lowest / m));
  // A saved maximum of 0 counts as none saved. The highest value goes up to a multiple, and one
  // that is a multiple already stays: with m = 50, 430 and 450 both give 450. When no point is
  // visible, highest is 0 and the maximum becomes 50, which still leaves an axis to draw.
  if (fixed && graph.m_savedAxisMaximum != 0) maximum = graph.m_savedAxisMaximum;
  else maximum = int(std::min<long long>(INT_MAX, m * ((static_cast<long long>(highest) - 1) / m + 1)));
  graph.m_savedAxisMaximum = maximum;
  graph.m_savedAxisMinimum = minimum;
}

void CCycleTimeGraphRenderer::Draw() {
  // DrawCurves sets this again only if it meets the hovered point; without the reset the marker of
  // an earlier drawing would be filled once more.
  m_filledMarker = CRect{};
  if (!m_pDC) return;
  CKeepDrawingState keep(m_pDC);
  if (!HasData()) {
    DrawNoData();
    return;
  }
  // Keeps text and the gaps of dotted pens from being filled with the background colour over what
  // lies beneath.
  const int bkMode = m_pDC->SetBkMode(TRANSPARENT);
  {
    // Thousands of short curve pieces and marker sides: handed to the device in batches.
    CShapeBatch batch(m_pDC);
    for (const CDrawnGraph& drawn : DrawnGraphs()) DrawGraph(drawn);
  }

  // The frame follows the curves and grid lines, so its black edges are not broken by them.
  const CRect plot = GetPlotRect();
  m_pDC->SelectObject(CPen(PS_SOLID, 0, kBlack));
  m_pDC->MoveTo(plot.left, plot.top);
  m_pDC->LineTo(plot.right, plot.top);
  m_pDC->LineTo(plot.right, plot.bottom);
  m_pDC->LineTo(plot.left, plot.bottom);
  m_pDC->LineTo(plot.left, plot.top);
  DrawTimeAxis();

  // Results that are out of date are still drawn in full; the note is only added at the top of the
  // area.
  if (m_pCombinations->IsOutOfDate()) {
    m_pDC->SelectObject(CBearingFont(kHorizontal, kOutOfDateFontHeight, false));
    m_pDC->SetTextAlign(TA_CENTER | TA_BOTTOM);
    m_pDC->TextOut((m_area.left + m_area.right) / 2, m_area.top + 20, kOutOfDateText);
  }
  // Last, so that no curve covers the hovered point.
  if (!m_filledMarker.IsEmpty()) m_pDC->FillSolidRect(m_filledMarker, m_filledMarkerColour);
  m_pDC->SetBkMode(bkMode);
}

void CCycleTimeGraphRenderer::DrawNoData() {
  m_pDC->SelectStockObject(ANSI_VAR_FONT);
  CRect area = m_area;
  m_pDC->DrawText(kNoDataText, area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CCycleTimeGraphRenderer::DrawGraph(const CDrawnGraph& drawn) {
  CCycleTimeOptGraph& graph = *drawn.graph;
  int minimum = 0, maximum = 0;
  // Taken once and handed on to DrawCurves, so that ticks and curves share one scale.
  GetAxisBounds(graph, minimum, maximum);
  const int step = GetAxisStep(minimum, maximum, 10, graph.GetAxisStepMultiple());
  const CRect plot = GetPlotRect();
  const bool left = drawn.side == ESide::Left;

  m_pDC->SelectObject(CBearingFont(kVertical, kFontHeight, false));
  // The title is turned to read upwards, so its bottom faces right and its top left. Aligned this
  // way, the titles on both sides grow away from the plot.
  m_pDC->SetTextAlign(left ? TA_CENTER | TA_BOTTOM : TA_CENTER | TA_TOP);
  const int middle = (plot.top + plot.bottom) / 2;
  m_pDC->TextOut(left ? plot.left - kAxisTitle : plot.right + kAxisTitle, middle, graph.GetAxisTitle());

  const int x = left ? plot.left : plot.right, outward = left ? -1 : 1, opposite = left ? plot.right : plot.left;
  const CPen tickPen(drawn.penStyle, 0, kBlack), gridPen(drawn.penStyle, 0, kGridColour);
  m_pDC->SelectObject(CBearingFont(kHorizontal, kFontHeight, false));
  m_pDC->SetTextAlign(left ? TA_RIGHT | TA_BOTTOM : TA_LEFT | TA_BOTTOM);
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  // A long long counter, because adding the step to a value near INT_MAX would overflow an int.
  for (long long v = minimum; v <= maximum; v += step) {
    // Only y is used, so any cycle time would do.
    const int y = MapPoint(tmin, tmin, tmax, double(v), minimum, maximum).y;
    m_pDC->SelectObject(tickPen);
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(x + outward * kTick, y);
    m_pDC->SelectObject(gridPen);
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(opposite, y);
    // Values are whole numbers in units of 1 / GetScale(): with a scale of 10, 125 is labelled
    // 12.5.
    m_pDC->TextOut(x + outward * kTickLabel, y, kelvor::FormatFixed(double(v) / graph.GetScale(), 1));
  }
  DrawCurves(drawn, minimum, maximum);
}

void CCycleTimeGraphRenderer::DrawCurves(const CDrawnGraph& drawn, int minimum, int maximum) {
  const CRect plot = GetPlotRect();
  const bool hadClip = m_pDC->HasClip();
  const CRect oldClip = m_pDC->GetDeviceClip();
  // With fixed scales a value can lie beyond the axis bounds, and its curve would run over the
  // labels. The former clip is put back at the end, since the frame and the time axis are drawn
  // afterwards.
  m_pDC->IntersectClipRect(plot);
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  const std::vector<int> times = PlottedCycleTimes();
  const std::vector<int> keys = DisplayedKeys(*m_pOptions);
  const bool markers = m_pOptions->GetShowPointMarkers();
  for (int mask : m_pOptions->GetDisplayedMasks()) {
    const COLORREF colour = ColourOf(*m_pCombinations, mask);
    const CPen markerPen(PS_SOLID, 0, colour);
    for (int key : keys) {
      const CCycleTimeOptDisplayOptions::CDisplayedNode* entry = m_pOptions->FindDisplayedNode(key);
      const CPen curvePen(drawn.penStyle, entry && entry->highlight ? 2 : 0, colour);
      m_pDC->SelectObject(curvePen);
      bool first = true;
      for (int t : times) {
        const CCycleTimeOptCombination* c = FindCombination(mask, t);
        // A point left out makes no gap: with 70 hidden, the line runs straight from 60 to 80.
        if (!c || !IsPointVisible(*c, *drawn.graph, key)) continue;
        const CPoint p = MapPoint(t, tmin, tmax, PointValue(*c, *drawn.graph, key), minimum, maximum);
        if (first) m_pDC->MoveTo(p);
        else m_pDC->LineTo(p);
        if (markers) {
          const CRect square = MarkerAround(p, kMarkerHalf);
          // One outline; the current position stays at the point.
          const CPoint outline[5] = {{square.left, square.top},
                                     {square.right, square.top},
                                     {square.right, square.bottom},
                                     {square.left, square.bottom},
                                     {square.left, square.top}};
          m_pDC->SelectObject(markerPen);
          m_pDC->Polyline(outline, 5);
          m_pDC->SelectObject(curvePen);
        }
        // Compares addresses, so the hovered point must refer to this renderer's own combinations
        // and graphs. The square is only noted here; Draw fills it after all curves.
        if (m_pHoveredPoint && m_pHoveredPoint->combination == c && m_pHoveredPoint->graph == drawn.graph &&
            m_pHoveredPoint->nodeKey == key) {
          m_filledMarker = MarkerAround(p, kFilledMarkerHalf);
          m_filledMarkerColour = colour;
        }
        // Each curve is labelled once, at its first visible point. The label box changes the pen
        // and the position, so both are set again before the curve goes on.
        if (first) {
          DrawLabelBox(p, NodeLabel(key));
          m_pDC->SelectObject(curvePen);
          m_pDC->MoveTo(p);
        }
        first = false;
      }
    }
  }
  m_pDC->RestoreClip(hadClip, oldClip);
}

// Puts the box's lower left corner at the point and shifts it to stay inside the plot: with the
// right edge at 600 and a text 50 wide, a point at 580 gives left = 550. Leaves its own font, pen,
// brush and alignment selected.
void CCycleTimeGraphRenderer::DrawLabelBox(CPoint at, const std::string& text) {
  const CRect plot = GetPlotRect();
  m_pDC->SelectObject(CBearingFont(kHorizontal, kFontHeight, false));
  const CSize size = m_pDC->GetTextExtent(text);
  int left = std::max(at.x, plot.left);
  left = std::min(left, plot.right - size.cx);
  int bottom = std::min(at.y, plot.bottom);
  bottom = std::max(bottom, plot.top + size.cy);
  m_pDC->SelectObject(CPen(PS_SOLID, 0, kBlack));
  m_pDC->SelectObject(CBrush(kLabelBoxColour));
  m_pDC->Rectangle(left, bottom - size.cy, left + size.cx, bottom);
  m_pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
  m_pDC->TextOut(left, bottom, text);
}

void CCycleTimeGraphRenderer::DrawTimeAxis() {
  const CRect plot = GetPlotRect();
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  // For cycle times from 32 to 120, 88 / 10 = 8 is rounded up to 10. Ticks count from the minimum,
  // so they read 32, 42, 52 and so on.
  const int step = GetAxisStep(tmin, tmax, 10, 5);
  m_pDC->SelectObject(CPen(PS_SOLID, 0, kBlack));
  m_pDC->SelectObject(CBearingFont(kHorizontal, kFontHeight, false));
  m_pDC->SetTextAlign(TA_CENTER | TA_TOP);
  for (long long t = tmin; t <= tmax; t += step) {
    const int x = MapPoint(double(t), tmin, tmax, 0, 0, 0).x;
    m_pDC->MoveTo(x, plot.bottom);
    m_pDC->LineTo(x, plot.bottom + kTick);
    m_pDC->TextOut(x, plot.bottom + kTickLabel, kelvor::FormatFixed(double(t), 0));
  }
  m_pDC->TextOut((plot.left + plot.right) / 2, plot.bottom + kTimeTitle, kCycleTimeTitle);
}

// ---- hit test ----

CCycleTimeGraphPoint CCycleTimeGraphRenderer::HitTest(CDeviceContext* dc, CPoint position) {
  (void)dc;  // positions come in logical units already
  if (!HasData()) return {};
  std::vector<CDrawnGraph> graphs = DrawnGraphs();
  for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) {
    CCycleTimeGraphPoint hit = HitTestGraph(*it, position);
    if (hit.combination) return hit;
  }
  return {};
}

// Tests the marker squares whether or not markers are shown. Where squares of one curve overlap,
// the shortest cycle time wins.
CCycleTimeGraphPoint CCycleTimeGraphRenderer::HitTestGraph(const CDrawnGraph& drawn, CPoint position) {
  int minimum = 0, maximum = 0;
  GetAxisBounds(*drawn.graph, minimum, maximum);
  const int tmin = m_pCombinations->GetMinimumCycleTime(), tmax = m_pCombinations->GetMaximumCycleTime();
  const std::vector<int> times = PlottedCycleTimes();
  const std::vector<int> keys = DisplayedKeys(*m_pOptions);
  const std::set<int>& masks = m_pOptions->GetDisplayedMasks();
  for (auto mask = masks.rbegin(); mask != masks.rend(); ++mask)
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
      for (int t : times) {
        CCycleTimeOptCombination* c = FindCombination(*mask, t);
        if (!c || !IsPointVisible(*c, *drawn.graph, *key)) continue;
        const CPoint p = MapPoint(t, tmin, tmax, PointValue(*c, *drawn.graph, *key), minimum, maximum);
        const CRect square = MarkerAround(p, kMarkerHalf);
        if (Contains(square, position)) return {c, drawn.graph, *key, square};
      }
  return {};
}

// ---- tool tip ----

std::string CycleTimeGraphToolTipText(const CCycleTimeOptCombination* combination, int nodeKey,
                                      const std::vector<int>& networkNodes) {
  if (!combination) return {};
  const CTransytResultSet* set = combination->GetResult().GetFinalResultSet();
  if (!set) return {};
  int highest = 0;
  // Only the given network nodes count toward the maximum, which is 0 when there are none.
  for (int node : networkNodes) highest = std::max(highest, set->NodeDegreeOfSaturation(node));
  std::string text = "Cycletime: " + std::to_string(combination->GetCycleTime()) +
                     "\nDouble-cycled nodes: " + combination->GetDoubleCycledNodesText() +
                     "\n\nTOTALS\nP.I.(\xC2\xA3/Hr): " + FormatTenths(set->NetworkPerformanceIndex()) +
                     "\nDelay(PCU-Hr/Hr): " + FormatTenths(set->NetworkDelay()) +
                     "\nMax Deg Sat(%): " + std::to_string(highest);
  // For the network's point, or a node without a result in the set, the text ends after the
  // totals.
  if (nodeKey != -1)
    if (const CTransytNodeResult* node = set->FindNodeResult(nodeKey)) {
      // A node that is not among networkNodes is shown with a saturation of 0.
      const bool inNetwork = std::find(networkNodes.begin(), networkNodes.end(), nodeKey) != networkNodes.end();
      text += "\n\nTHIS NODE (" + std::to_string(nodeKey) + ")\nP.I.(\xC2\xA3/Hr): " +
              FormatTenths(node->performanceIndex) +
              "\nDelay(PCU-Hr/Hr): " + FormatTenths(node->uniformDelay + node->randomOversatDelay) +
              "\nMax Deg Sat(%): " + std::to_string(inNetwork ? set->NodeDegreeOfSaturation(nodeKey) : 0);
    }
  return text;
}
