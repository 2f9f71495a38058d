/*
 * Draws the graphs of one TRANSYT link against the steps of the cycle: arrivals and departures,
 * the uniform queue, or the performance index by offset. The base class lays out the plot and
 * draws axes, green bands, title and marker lines, while each derived class supplies its series
 * and the largest value from which the automatic scale is worked out. Positions come from one plot
 * rectangle, so drawing and mouse lookup agree. Two step counts run side by side: a display step
 * counts from the left edge of the plot, and a data step indexes the results; they differ by the
 * step offset, wrapped over the cycles shown.
 */
#include "viewcore/transyt_graph_link_renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/transyt_results.h"
#include "platform/drawing_state.h"
#include "platform/number_format.h"
#include "platform/pen_ext.h"
#include "viewcore/transyt_graph_view_logic.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridColour = RGB(220, 220, 220);
constexpr COLORREF kPIColour = RGB(0, 0, 200);
constexpr int kFontHeight = 40;
constexpr int kTickLength = 14;
// Twice the tick length, so that labels stand clear of the ticks.
constexpr int kLabelGap = 28;
constexpr int kBandPitch = 40;      // upstream bands, one above the other
// A band is 20 high, which leaves a gap of 20 to the next one at the pitch above.
constexpr int kBandHalfHeight = 10;
constexpr int kTitleHeight = 68;
constexpr int kTimeAxisDepth = 68;  // the own green band and the time labels below the plot
constexpr int kMarkerWidth = 6;

// Into [0, period); 0 for a period of 0 or less.
long long Wrap(long long value, long long period) {
  if (period <= 0) return 0;
  // The remainder keeps the sign of the value in C++: Wrap(-3, 60) first gives -3, and adding the
  // period makes it 57.
  value %= period;
  return value < 0 ? value + period : value;
}

// A plain cast would drop the high bits and could turn a far-right position into one on the left.
int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Truncated toward zero, kept far inside the int range (a damaged value may lie anywhere).
int TruncateCoordinate(double v) {
  // Clamping does not catch a NaN, and converting one to int is undefined.
  if (std::isnan(v)) return 0;
  // The bound of 1e9 lies well below the int limit, so callers can still add margins to the result
  // without overflow.
  return int(std::clamp(v, -1.0e9, 1.0e9));
}

void Line(CDeviceContext& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void Text(CDeviceContext& dc, int x, int y, unsigned align, const std::string& text) {
  dc.SetTextAlign(align);
  dc.TextOut(x, y, text);
}

// Draws with the drawing's own clip rectangle and then puts the caller's clip back exactly.
class CClipTo {
public:
  // The clip is read in the initialisers, before the body narrows it. Whether there was a clip at
  // all is kept separately from its rectangle.
  CClipTo(CDeviceContext& dc, const CRect& logical) : m_dc(dc), m_had(dc.HasClip()), m_saved(dc.GetDeviceClip()) {
    dc.IntersectClipRect(logical);
  }
  // Runs on every way out of the scope. Copying is deleted below because a copy would put the clip
  // back a second time.
  ~CClipTo() { m_dc.RestoreClip(m_had, m_saved); }
  CClipTo(const CClipTo&) = delete;
  CClipTo& operator=(const CClipTo&) = delete;

private:
  CDeviceContext& m_dc;
  bool m_had;
  CRect m_saved;
};

}  // namespace

// ---- quantities ----

bool CTransytGraphLinkRenderer::HasFlowProfile() const { return FindProfile() != nullptr; }

// Null without results or when the link has no profile in them; callers must check.
const CTransytLinkFlowProfile* CTransytGraphLinkRenderer::FindProfile(int link) const {
  return m_pResult ? m_pResult->GetLinkFlowProfiles().FindLinkProfile(link) : nullptr;
}

std::string CTransytGraphLinkRenderer::GetTitle() const { return "Link " + std::to_string(m_nLinkNumber); }

// A cycle without steps or without length has neither: nothing is plotted against it.
int CTransytGraphLinkRenderer::GetStepsPerCycle() const {
  // This test and its mirror in GetCycleTime make steps and seconds zero together. A caller that
  // has found steps on the axis can therefore rely on a cycle length too.
  if (!m_pResult || m_pResult->GetRunCycleTime() <= 0) return 0;
  return std::max(0, m_pResult->GetRunSteps());
}

int CTransytGraphLinkRenderer::GetCycleTime() const {
  if (!m_pResult || m_pResult->GetRunSteps() <= 0) return 0;
  return std::max(0, m_pResult->GetRunCycleTime());
}

int CTransytGraphLinkRenderer::GetTotalSteps() const {
  // Multiplied in 64 bits and then limited, so a very large step count saturates instead of
  // overflowing.
  return ClampToInt(static_cast<long long>(GetStepsPerCycle()) * std::max(0, m_nCyclesShown));
}

long long CTransytGraphLinkRenderer::GetTotalSeconds() const {
  return static_cast<long long>(GetCycleTime()) * std::max(0, m_nCyclesShown);
}

double CTransytGraphLinkRenderer::GetSecondsPerStep() const {
  const int steps = GetStepsPerCycle();
  // A cycle of 90 seconds in 60 steps gives 1.5, so a step need not be a whole number of seconds.
  return steps > 0 ? double(GetCycleTime()) / steps : 0.0;
}

long long CTransytGraphLinkRenderer::GetUnitStep() const {
  const double scale = GetValueScale();
  // Written as a negation so that a NaN scale also ends here.
  if (!(scale > 0)) return 1;
  // The raw amount that makes one labelled unit: a scale of 0.25 gives 4. The quotient is capped
  // before the cast, which is undefined beyond the integer range, and the result is at least 1
  // because GetAxisStep uses it as a step.
  return std::max(1LL, static_cast<long long>(std::min(1.0 / scale, 1.0e15)));
}

int CTransytGraphLinkRenderer::DataStepOf(int displayStep) const {
  // With 60 steps and an offset of 10, display step 55 reads data step 5. The wrap runs over all
  // cycles shown, not over a single one.
  return int(Wrap(static_cast<long long>(displayStep) + GetStepOffset(), GetTotalSteps()));
}

// ---- geometry ----

CRect CTransytGraphLinkRenderer::GetPlotRect() const {
  CRect r = m_area;
  r.left += GetLeftMargin();
  r.top += GetTopMargin();
  r.right -= GetRightMargin();
  r.bottom -= GetBottomMargin();
  // One slot more than there are upstream links: two links take 120 units. DrawGreenBands places
  // its bands inside this space, so the two must change together.
  if (m_bUpstreamBands) r.top += (int(m_upstreamLinks.size()) + 1) * kBandPitch;
  if (m_bTitle) r.top += kTitleHeight;
  return r;
}

int CTransytGraphLinkRenderer::StepToX(long long step) const {
  const CRect plot = GetPlotRect();
  const long long total = GetTotalSteps();
  // Without steps there is no axis to divide by, and everything falls on the left edge.
  if (total == 0) return plot.left;
  // Multiplies before dividing, so rounding does not add up along the axis: at a width of 1000 and
  // 60 steps, steps 1 and 2 lie 16 and 33 units in. The total itself maps to the right edge, which
  // lets bars use the next step as their right side.
  return ClampToInt(plot.left + static_cast<long long>(plot.right - plot.left) * step / total);
}

int CTransytGraphLinkRenderer::SecondsToX(long long seconds) const {
  const CRect plot = GetPlotRect();
  const long long total = GetTotalSeconds();
  if (total == 0) return plot.left;
  return ClampToInt(plot.left + static_cast<long long>(plot.right - plot.left) * seconds / total);
}

int CTransytGraphLinkRenderer::ValueToY(double value) const {
  const CRect plot = GetPlotRect();
  long long low = 0, high = 0;
  GetValueRange(low, high);
  // An empty range would divide by zero; its values fall on the bottom edge instead.
  const double f = high == low ? 0.0 : (value - double(low)) / double(high - low);
  // Device y grows downwards here, so the fraction is taken off the bottom: with the plot from 100
  // to 500 and a range of 0 to 200, the value 50 lies at 400.
  return TruncateCoordinate(plot.bottom - (plot.bottom - plot.top) * f);
}

int CTransytGraphLinkRenderer::ValueToYClamped(double value) const {
  const CRect plot = GetPlotRect();
  // The minimum is taken first, so a plot squeezed until its bottom lies above its top gives the
  // top; std::clamp would be undefined for such bounds.
  return std::max(plot.top, std::min(ValueToY(value), plot.bottom));
}

void CTransytGraphLinkRenderer::GetValueRange(long long& low, long long& high) const {
  // Fixed limits are passed on as they are, so the low one may equal or exceed the high one; users
  // of the range must cope with that.
  if (!m_bAutoScale) {
    low = m_nScaleMin;
    high = m_nScaleMax;
    return;
  }
  low = 0;
  const int largest = GetMaxValue();
  const int headroom = GetScaleHeadroom();
  if (largest <= 0) {
    // With nothing to show, the axis spans eight tick multiples, which GetAxisStep divides into
    // eight equal steps.
    high = 8LL * std::max(1, GetTickMultiple());
  } else if (headroom <= 0) {
    high = static_cast<long long>(1.1 * largest);
  } else {
    // 110% of the largest value plus the headroom, truncated (not rounded to the headroom).
    high = static_cast<long long>((1.1 * largest + headroom) / headroom * headroom);
  }
}

long long CTransytGraphLinkRenderer::GetAxisStep(long long low, long long high, int count, int multiple) const {
  // A multiple of 0 (a block height below 1 from a file, a queue multiple that rounds to 0)
  // counts as 1.
  const long long m = std::max(1, multiple);
  // A range of 275 over 8 gives 34; with a multiple of 10 the next line raises it to 40, so there
  // may be fewer ticks than asked for.
  long long step = (high - low) / std::max(1, count);
  if (step % m != 0) step = (step / m + 1) * m;
  // An empty or reversed range ends here. The step must be positive, because DrawAxes adds it
  // until it passes the high end and would not finish with a step of 0.
  if (step <= 0) step = GetUnitStep();
  return step;
}

int CTransytGraphLinkRenderer::DisplayStepAt(CPoint p) const {
  const CRect plot = GetPlotRect();
  const long long total = GetTotalSteps();
  const long long width = plot.right - plot.left;
  if (total == 0 || width <= 0) return 0;
  // The reverse of StepToX: 150 units into a plot 600 wide with 60 steps is step 15. A point
  // beyond the right edge gives the total, one past the last step, which DataStepOf wraps round to
  // the step shown at the left edge.
  return int(std::clamp(total * (p.x - plot.left) / width, 0LL, total));
}

int CTransytGraphLinkRenderer::DataStepAt(CPoint p) const { return DataStepOf(DisplayStepAt(p)); }

bool CTransytGraphLinkRenderer::IsOnTimeAxis(CPoint p) const {
  const CRect plot = GetPlotRect();
  return p.x >= plot.left && p.x <= plot.right && p.y >= plot.bottom && p.y <= plot.bottom + kTimeAxisDepth;
}

// Takes a data step, so the highlight stays with its data when the origin moves.
bool CTransytGraphLinkRenderer::IsStepHighlighted(int dataStep) const {
  return IsStepInHighlight(m_nHighlightStart, m_nHighlightEnd, dataStep);
}

// ---- drawing ----

void CTransytGraphLinkRenderer::DrawGraph() {
  if (m_pDC == nullptr) return;
  CKeepDrawingState keep(m_pDC);
  // Series change the background colour for hatching and dotted lines, so the caller's colour is
  // read first and set again at the end.
  const COLORREF background = m_pDC->GetBkColor();
  // Comes first so that the grid lies under the series, and because it selects the font and text
  // colour that the band labels and the title rely on.
  DrawAxes();
  // Without a time axis (no steps, no cycle time) there is nothing to plot against.
  if (GetTotalSteps() > 0) {
    DrawSeries();
    DrawGreenBands();
  }
  DrawTitle();
  if (GetTotalSteps() > 0) {
    const CRect plot = GetPlotRect();
    // Marker and hover line come last so that they lie on top of the bars.
    DrawAnimationMarker(plot.top, plot.bottom + kTickLength);
    DrawHoverLine(plot.top, plot.bottom + kTickLength);
  }
  m_pDC->SetBkColor(background);
}

// Uses whatever pen and brush the caller has selected; Polygon closes the outline itself.
void CTransytGraphLinkRenderer::DrawBox(int left, int top, int right, int bottom) {
  const CPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  m_pDC->Polygon(corners, 4);
}

void CTransytGraphLinkRenderer::DrawAxes() {
  CDeviceContext& dc = *m_pDC;
  const CPen black(PS_SOLID, 0, kBlack);
  const CPen grey(PS_SOLID, 0, kGridColour);
  dc.SelectObject(CBearingFont(90, kFontHeight, true));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kBlack);
  const CRect plot = GetPlotRect();

  // Value axis, labelled on both sides.
  long long low = 0, high = 0;
  GetValueRange(low, high);
  const long long step = GetAxisStep(low, high, 8, GetTickMultiple());
  const double scale = GetValueScale();
  for (long long e = low; e <= high; e += step) {
    const int y = ValueToYClamped(double(e));
    dc.SelectObject(grey);
    Line(dc, plot.left, y, plot.right, y);
    dc.SelectObject(black);
    Line(dc, plot.left, y, plot.left - kTickLength, y);
    Line(dc, plot.right, y, plot.right + kTickLength, y);
    // Positions use the raw value, and only the label is scaled to the unit shown.
    const std::string label = kelvor::FormatG(scale * double(e));
    Text(dc, plot.left - kLabelGap, y, TA_RIGHT | TA_BOTTOM, label);
    Text(dc, plot.right + kLabelGap, y, TA_LEFT | TA_BOTTOM, label);
  }

  // Time axis: each label gives the time of its data step, so the labels move with the origin.
  const long long total = GetTotalSteps();
  const long long offset = GetStepOffset();
  // Eight ticks, or one a step on a shorter axis (the value axis's unit has nothing to do with
  // time).
  const long long timeStep = std::max(1LL, total / 8);
  const double secondsPerStep = GetSecondsPerStep();
  // On a narrow graph (a small report picture, a small tile) the labels would run into each
  // other ("10.52131.5"): a label that would come closer than one digit's width to a label
  // already drawn is left out; its tick and grid line stay.
  std::vector<std::pair<int, int>> labelled;
  const int labelGap = dc.GetTextExtent("0").cx;
  // Here k is a data step, so the position is found by the reverse shift of DataStepOf.
  for (long long k = 0; k < total; k += timeStep) {
    // With a moved origin the last data step stands directly before step 0 in the middle of the
    // axis. With 57 steps, a tick every 7 and an offset of 10, steps 56 and 0 would stand at 46
    // and 47, so the former is dropped.
    if (k >= total - 1 && Wrap(offset, total) != 0) continue;
    const int x = StepToX(Wrap(k - offset, total));
    dc.SelectObject(grey);
    Line(dc, x, plot.bottom, x, plot.top);
    dc.SelectObject(black);
    Line(dc, x, plot.bottom, x, plot.bottom + kTickLength);
    const std::string label = kelvor::FormatG(secondsPerStep * double(k));
    const int half = dc.GetTextExtent(label).cx / 2;
    // Compared with every label drawn so far, not just the previous one: with a moved origin the
    // positions jump back to the left edge partway through.
    const bool crowded = std::any_of(labelled.begin(), labelled.end(), [&](const std::pair<int, int>& drawn) {
      return x - half < drawn.second + labelGap && drawn.first < x + half + labelGap;
    });
    if (crowded) continue;
    labelled.emplace_back(x - half, x + half);
    Text(dc, x, plot.bottom + kLabelGap, TA_CENTER | TA_TOP, label);
  }

  // Drawn after the grid lines, which would otherwise run over the frame.
  dc.SelectObject(black);
  const CPoint frame[5] = {{plot.left, plot.top}, {plot.right, plot.top}, {plot.right, plot.bottom},
                           {plot.left, plot.bottom}, {plot.left, plot.top}};
  dc.Polyline(frame, 5);
}

void CTransytGraphLinkRenderer::DrawGreenBands() {
  const CRect plot = GetPlotRect();
  // The band covers 5 to 25 units below the plot, just clear of the time labels, which start at
  // 28.
  if (const CTransytLinkFlowProfile* own = FindProfile()) DrawGreenBand(*own, plot.bottom + 15, 0, false);
  if (!m_bUpstreamBands) return;
  // Highest link number nearest the plot.
  int k = 1;
  // The slot number advances even when a link has no profile, so the other bands keep their
  // places. The first band is centred 60 units above the plot, the next 100.
  for (auto it = m_upstreamLinks.rbegin(); it != m_upstreamLinks.rend(); ++it, ++k) {
    if (const CTransytLinkFlowProfile* upstream = FindProfile(it->first))
      DrawGreenBand(*upstream, plot.top - kBandPitch * k - 20, it->second, true);
  }
}

void CTransytGraphLinkRenderer::DrawGreenBand(const CTransytLinkFlowProfile& profile, int y, int travel,
                                              bool labelled) {
  CDeviceContext& dc = *m_pDC;
  const long long cycle = GetCycleTime();
  // Start, end of the first green, start, end of the second; seconds in the cycle at the stop
  // line of the plotted link; -1 when absent.
  long long times[4] = {profile.firstGreenStart, profile.firstGreenEnd, profile.secondGreenStart,
                        profile.secondGreenEnd};
  bool present[4];
  bool any = false;
  for (int i = 0; i < 4; ++i) {
    // Tested before any shift, since adding the travel time could turn the -1 of an absent time
    // into a valid one.
    present[i] = times[i] >= 0;
    if (!present[i]) continue;
    any = true;
    times[i] += travel;
    // Even elements are starts and odd ones ends, and each kind has its own displacement.
    if (m_bEffectiveGreens) times[i] += i % 2 == 0 ? m_nStartDisplacement : m_nEndDisplacement;
    times[i] = Wrap(times[i], cycle);
  }
  if (!any) {
    // An unsignalled link is green all the time.
    times[0] = 0;
    // Left unwrapped on purpose: wrapped, the end would become 0 and the length of the green would
    // be lost.
    times[1] = cycle;
    present[0] = present[1] = true;
  }

  const int cycles = std::max(0, m_nCyclesShown);
  for (int m = 1; m <= cycles; ++m) {
    const long long base = (m - 1) * cycle, next = m * cycle;
    for (int g = 0; g < 4; g += 2) {
      if (!present[g] || !present[g + 1]) continue;
      long long to = base + times[g + 1];
      // A green that crosses the end of the cycle runs on into the next one; in the last cycle
      // it wraps to the start of the axis.
      if (to < base + times[g]) to = m < cycles ? next + times[g + 1] : Wrap(base + times[g + 1], cycle);
      FillGreen(base + times[g], to, y);
    }
  }

  const CRect plot = GetPlotRect();
  if (labelled) {
    dc.SetBkMode(TRANSPARENT);
    // Raised by half the font height, which centres the text on the band.
    Text(dc, plot.left - kTickLength, y - 20, TA_RIGHT | TA_TOP, "Link " + std::to_string(profile.GetLinkNumber()));
  }
  dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
  const CPoint outline[5] = {{plot.left, y - kBandHalfHeight}, {plot.right, y - kBandHalfHeight},
                             {plot.right, y + kBandHalfHeight}, {plot.left, y + kBandHalfHeight},
                             {plot.left, y - kBandHalfHeight}};
  dc.Polyline(outline, 5);
  const int total = GetTotalSteps();
  for (int i = 0; i < total; ++i) {
    const int x = StepToX(i);
    Line(dc, x, y - kBandHalfHeight, x, y + kBandHalfHeight);
  }
  // Repeated for each band, because the lines that DrawGraph draws later reach only from the top
  // of the plot to the end of the ticks.
  DrawAnimationMarker(y - kBandHalfHeight, y + kBandHalfHeight);
  DrawHoverLine(y - kBandHalfHeight, y + kBandHalfHeight);
}

void CTransytGraphLinkRenderer::FillGreen(long long from, long long to, int y) {
  // The step offset in whole seconds, rounded: 7 steps of 1.5 seconds give 11. DrawAnimationMarker
  // rounds the same way, so the marker stays in line with the edges of the greens.
  const long long shift = static_cast<long long>(GetStepOffset() * GetSecondsPerStep() + 0.5);
  const long long total = GetTotalSeconds();
  const long long a = Wrap(from - shift, total), b = Wrap(to - shift, total);
  const COLORREF colour = m_bEffectiveGreens ? m_effectiveGreenColour : m_actualGreenColour;
  const auto fill = [&](long long s0, long long s1) {
    const int x0 = SecondsToX(s0), x1 = SecondsToX(s1);
    // An empty piece is skipped, such as the one from 0 to 0 when a green ends exactly at the end
    // of the axis.
    if (x1 > x0) m_pDC->FillSolidRect(CRect{x0, y - kBandHalfHeight, x1, y + kBandHalfHeight}, colour);
  };
  // Must be a strict comparison: a green over the whole axis has both ends wrapped to the same
  // second, and the two pieces below then fill it completely.
  if (a < b) {
    fill(a, b);
  } else {
    fill(0, b);
    fill(a, total);
  }
}

void CTransytGraphLinkRenderer::DrawTitle() {
  if (!m_bTitle) return;
  CDeviceContext& dc = *m_pDC;
  const CRect plot = GetPlotRect();
  // Keeps a long title from running into neighbouring drawings; the caller's clip returns when the
  // method ends.
  CClipTo clip(dc, m_area);
  dc.SetBkMode(TRANSPARENT);
  Text(dc, (plot.left + plot.right) / 2, m_area.top + GetTopMargin(), TA_CENTER | TA_TOP, GetTitle());
}

void CTransytGraphLinkRenderer::DrawAnimationMarker(int top, int bottom) {
  if (!m_bAnimationMarker) return;
  const long long shift = static_cast<long long>(GetSecondsPerStep() * GetStepOffset() + 0.5);
  // Wrapping lets the animation time run on past the cycles shown and start again at the left.
  const long long time = Wrap(m_nAnimationTime - shift, GetTotalSeconds());
  m_pDC->SelectObject(CPen(PS_SOLID, kMarkerWidth, m_animationMarkerColour));
  const int x = SecondsToX(time);
  Line(*m_pDC, x, top, x, bottom);
}

void CTransytGraphLinkRenderer::DrawHoverLine(int top, int bottom) {
  if (!m_bHoverLine) return;
  m_pDC->SelectObject(CPen(PS_SOLID, kMarkerWidth, m_hoverLineColour));
  // The hover step is a display step already, so no offset is applied, unlike the animation time
  // above.
  const int x = StepToX(m_nHoverStep);
  Line(*m_pDC, x, top, x, bottom);
}

// ---- flow profile ----

std::string CTransytGraphLinkFlowProfileRenderer::GetTitle() const {
  std::string title = CTransytGraphLinkRenderer::GetTitle();
  const CTransytLinkFlowProfile* profile = FindProfile();
  if (m_bShowMME && profile && profile->GetInProfile().GetCount() > 0)
    title += "  (MME=" + kelvor::FormatFixed(profile->GetInProfile().GetMME(), 2) + ")";
  return title;
}

int CTransytGraphLinkFlowProfileRenderer::GetMaxValue() const {
  const CTransytLinkFlowProfile* profile = FindProfile();
  if (!profile) return 0;
  // The larger of the two maxima, so that both profiles fit the automatic scale.
  return std::max(profile->GetInProfile().GetMax(), profile->GetOutProfile().GetMax());
}

void CTransytGraphLinkFlowProfileRenderer::MakeDrawingObjects() {
  const auto style = [this](COLORREF colour) {
    // The pen has the colour of the fill, so a bar shows no border; the block outlines are drawn
    // separately.
    CBarStyle s{CBrush(colour), CBrush(), CPen(PS_SOLID, 0, colour), colour};
    s.hatch.CreateHatchBrush(HS_DIAGCROSS, m_hatchColour);
    return s;
  };
  m_in = style(m_inColour);
  m_out = style(m_outColour);
  m_inOut = style(m_inOutColour);
  m_blockPen = CPen(PS_SOLID, 0, m_blockOutlineColour);
  m_clippedTopPen = CPen(PS_DOT, 0, kWhite);
}

void CTransytGraphLinkFlowProfileRenderer::Draw() {
  // Must run before DrawGraph, whose series step selects these pens and brushes. Making them anew
  // for each drawing picks up changed colours.
  MakeDrawingObjects();
  DrawGraph();
}

void CTransytGraphLinkFlowProfileRenderer::DrawSeries() {
  const CTransytLinkFlowProfile* profile = FindProfile();
  if (!profile) return;
  long long low = 0, high = 0;
  GetValueRange(low, high);
  const int total = GetTotalSteps();
  for (int a = 0; a < total; ++a) {
    const int d = DataStepOf(a);
    const int in = profile->GetInProfile().GetAt(d);
    const int out = profile->GetOutProfile().GetAt(d);
    const int yIn = ValueToYClamped(in), yOut = ValueToYClamped(out);
    const int yLow = in < out ? yIn : yOut;  // the top of the smaller value
    const bool hatched = IsSelected() && IsStepHighlighted(d);
    const int left = StepToX(a), right = StepToX(a + 1);
    // Arrivals above departures, or departures above arrivals; the overlap always.
    if (yIn < yLow) DrawBar(m_in, left, right, yIn, hatched);
    if (yOut < yLow) DrawBar(m_out, left, right, yOut, hatched);
    // Drawn after the taller bar because every bar reaches down to the axis: with 120 arriving and
    // 80 departing, the arrivals bar is drawn up to 120 and this one covers it up to 80.
    DrawBar(m_inOut, left, right, yLow, hatched);
    DrawBlocks(left, right, std::max(in, out), in > high || out > high);
  }
}

void CTransytGraphLinkFlowProfileRenderer::DrawBar(const CBarStyle& style, int left, int right, int top,
                                                   bool hatched) {
  const int bottom = GetPlotRect().bottom;
  // A box without width or height would still leave a line from its pen.
  if (left == right || top >= bottom) return;
  CDeviceContext& dc = *m_pDC;
  dc.SelectObject(style.pen);
  if (hatched) {
    // The hatch lines on the bar's own colour.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(style.colour);
    dc.SelectObject(style.hatch);
  } else {
    dc.SelectObject(style.solid);
  }
  DrawBox(left, top, right, bottom);
  // Back to transparent, so that the gaps of the dotted block top show the bar instead of the
  // hatch background.
  if (hatched) dc.SetBkMode(TRANSPARENT);
}

void CTransytGraphLinkFlowProfileRenderer::DrawBlocks(int left, int right, long long value, bool clipped) {
  const CRect plot = GetPlotRect();
  long long low = 0, high = 0;
  GetValueRange(low, high);
  // Fixed limits may be given in reverse order, and the loop below needs them ascending.
  const long long rangeLow = std::min(low, high), rangeHigh = std::max(low, high);
  // Blocks are at least one logical unit tall: thinner ones could not be told apart, and a tiny
  // block height against a wide range would mean millions of them.
  const long long plotHeight = std::max(1, plot.bottom - plot.top);
  // The last term is the range per logical unit, rounded up: a range of 5000 on a plot 400 high
  // gives 13, which replaces a block height of 10.
  const long long height =
      std::max({1LL, static_cast<long long>(m_nBlockHeight), (rangeHigh - rangeLow + plotHeight - 1) / plotHeight});
  CDeviceContext& dc = *m_pDC;
  dc.SelectObject(m_blockPen);
  // Only blocks that reach into the axis range can show.
  for (long long k = std::max(0LL, rangeLow / height - 1); k * height < value && k * height <= rangeHigh; ++k) {
    const int b = ValueToYClamped(double(k * height));
    // The last block ends at the value itself: 25 with a height of 10 gives blocks up to 10, 20
    // and 25.
    const int u = ValueToYClamped(double(std::min((k + 1) * height, value)));
    // Leaves out blocks that lie wholly above or below the plot; clamping would flatten them into
    // lines along its edge.
    if (b <= plot.top || u >= plot.bottom) continue;
    dc.MoveTo(left, b);
    dc.LineTo(left, u);
    // The topmost visible block of a bar above the axis shows with a dotted top.
    const bool dottedTop = clipped && u == plot.top;
    if (dottedTop) dc.SelectObject(m_clippedTopPen);
    dc.LineTo(right, u);
    if (dottedTop) dc.SelectObject(m_blockPen);
    dc.LineTo(right, b);
    dc.LineTo(left, b);
  }
}

// ---- uniform queue ----

double CTransytGraphLinkUniformQueueRenderer::GetValueScale() const {
  const int steps = GetStepsPerCycle(), cycle = GetCycleTime();
  if (steps <= 0 || cycle <= 0) return 1.0;
  // The length of one step in hours: a 60-second cycle of 30 steps gives 2/3600, so a raw value of
  // 1800 is labelled 1.
  return cycle / (steps * 3600.0);
}

long long CTransytGraphLinkUniformQueueRenderer::GetUnitStep() const {
  // Worked out in whole numbers: 1 / (30 / (7 x 3600.0)) truncates to 839, not 840.
  const int steps = GetStepsPerCycle(), cycle = GetCycleTime();
  if (steps <= 0 || cycle <= 0) return 1;
  return std::max(1LL, static_cast<long long>(steps) * 3600 / cycle);
}

int CTransytGraphLinkUniformQueueRenderer::GetMaxValue() const {
  const CTransytLinkFlowProfile* profile = FindProfile();
  return profile ? profile->GetQueuedArrivals().GetMax() : 0;
}

int CTransytGraphLinkUniformQueueRenderer::GetTickMultiple() const {
  const int unit = ClampToInt(GetUnitStep());
  // A queue that stays below one unit gets ticks at tenths: a unit of 1800 gives 180. A unit under
  // 10 gives 0 here, which GetAxisStep counts as 1.
  return GetMaxValue() < unit ? unit / 10 : unit;
}

void CTransytGraphLinkUniformQueueRenderer::DrawSeries() {
  const CTransytLinkFlowProfile* profile = FindProfile();
  if (!profile) return;
  long long low = 0, high = 0;
  GetValueRange(low, high);
  CDeviceContext& dc = *m_pDC;
  const CPen black(PS_SOLID, 0, kBlack), dotted(PS_DOT, 0, kBlack);
  dc.SetBkMode(OPAQUE);
  // In opaque mode the gaps of the dotted pen take the background colour, so a dotted top shows
  // gaps in the colour of the queue.
  dc.SetBkColor(m_queueColour);
  dc.SelectObject(CBrush(m_queueColour));
  const int total = GetTotalSteps();
  for (int a = 0; a < total; ++a) {
    const int d = DataStepOf(a);
    const int arrivals = profile->GetQueuedArrivals().GetAt(d);
    const int departures = profile->GetQueuedDepartures().GetAt(d);
    // Nothing is queued in this step, so neither box nor outline is drawn.
    if (departures >= arrivals) continue;
    // The box spans from departures up to arrivals, so its height is the queue and it need not
    // stand on the axis.
    const int top = ValueToYClamped(arrivals), bottom = ValueToYClamped(departures);
    const int left = StepToX(a), right = StepToX(a + 1);
    // The fill goes without an outline, since a polygon has one pen for all its sides and the top
    // may need another.
    dc.SelectStockObject(NULL_PEN);
    DrawBox(left, top, right, bottom);
    // Left, top, right, bottom; the top dotted when the queue runs above the axis.
    dc.SelectObject(black);
    dc.MoveTo(left, bottom);
    dc.LineTo(left, top);
    if (high < arrivals) dc.SelectObject(dotted);
    dc.LineTo(right, top);
    dc.SelectObject(black);
    dc.LineTo(right, bottom);
    dc.LineTo(left, bottom);
  }
  // The band labels and the title are drawn after this and must not get a coloured background.
  dc.SetBkMode(TRANSPARENT);
}

// ---- performance index against offset ----

int CTransytGraphLinkOffsetPIRenderer::GetMaxValue() const {
  const CTransytLinkFlowProfile* profile = FindProfile();
  return profile ? profile->GetPIOffsetProfile().GetMax() : 0;
}

void CTransytGraphLinkOffsetPIRenderer::DrawSeries() {
  const CTransytLinkFlowProfile* profile = FindProfile();
  // A profile without values would leave nothing to read in the loop below.
  if (!profile || profile->GetPIOffsetProfile().GetCount() == 0) return;
  CDeviceContext& dc = *m_pDC;
  // The curve may leave the axis range; the view's own clip comes back afterwards.
  CClipTo clip(dc, GetPlotRect());
  dc.SelectObject(CPen(PS_SOLID, 0, kPIColour));
  const int total = GetTotalSteps();
  for (int a = 0; a < total; ++a) {
    // Uses the unclamped position, so a line that leaves the range keeps its true slope and is cut
    // by the clip; clamped points would bend it along the edge. Points stand at the left side of
    // their steps, so the curve ends one step before the right edge.
    const CPoint p{StepToX(a), ValueToY(profile->GetPIOffsetProfile().GetAt(DataStepOf(a)))};
    if (a == 0) dc.MoveTo(p);
    else dc.LineTo(p);
  }
}
