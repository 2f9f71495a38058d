// The TRANSYT graph tiles of one link drawn on the recording context: axes and their labels, the
// flow profile bars and blocks, the uniform queue, the PI curve, the green bands, and the hit
// helpers the graphs view asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "logging_dc.h"
#include "model/transyt_results.h"
#include "viewcore/transyt_graph_link_renderer.h"

namespace {

// A tile of 112 x 84 mm; without upstream links its plot is (200, 136) - (980, 756).
const CRect kTile{0, 0, 1120, 840};
// The plot is 780 wide and 620 high, and the expected positions below build on that. The top is 28
// of margin, 40 for the link's own band and 68 for the title: 136.
constexpr int kLeft = 200, kTop = 136, kRight = 980, kBottom = 756;
// Drawing calls are told apart by colour in these tests, so the colours here must stay different
// from one another.
constexpr COLORREF kIn = RGB(183, 0, 0), kOut = RGB(0, 128, 0), kInOut = RGB(0, 225, 0);
// Nearly black but not 0: axis and band lines are drawn in pure black, and LinesInColour could not
// separate the outlines from them otherwise.
constexpr COLORREF kBlockOutline = RGB(1, 2, 3), kHatch = RGB(4, 5, 6), kQueue = RGB(200, 200, 255);

// The y of a value on an axis from low to high, as the graphs place it, limited to the plot.
int Y(double v, double low, double high, int top = kTop) {
  // The limits must differ, or this divides by zero.
  const double f = (v - low) / (high - low);
  // The cut to a whole number comes after the subtraction. For 200 on an axis of 0 to 1600 that is
  // 756 - 77.5 = 678.5, so 678; cutting 77.5 first would give 679.
  const int y = int(kBottom - (kBottom - top) * f);
  return std::clamp(y, top, kBottom);
}

// Holds the run result that Make passes on by address, so a fixture has to outlive the renderers
// made from it.
struct CResultFixture {
  // With the defaults one step lasts one second and is 13 units wide on the standard tile, so
  // steps and seconds can be read off the same numbers.
  explicit CResultFixture(int cycle = 60, int steps = 60) {
    result.SetRunCycleTime(cycle);
    result.SetRunSteps(steps);
  }
  // Returns the stored profile itself, so a test can set green times on it afterwards. With empty
  // lists the link exists in the result but has no flow values, which is a different case from an
  // unknown link.
  CTransytLinkFlowProfile& Add(int link, const std::vector<int>& in = {}, const std::vector<int>& out = {}) {
    CTransytLinkFlowProfile& p = *result.GetLinkFlowProfiles().AddProfile(link);
    for (int v : in) p.GetInProfile().AddValue(v);
    for (int v : out) p.GetOutProfile().AddValue(v);
    return p;
  }
  // A link with only its cumulative queue profiles.
  CTransytLinkFlowProfile& AddQueue(int link, const std::vector<int>& arrivals, const std::vector<int>& departures) {
    // The values are running totals: the queue in a step is arrivals minus departures, and equal
    // totals mean that it has cleared.
    CTransytLinkFlowProfile& p = Add(link);
    for (int v : arrivals) p.GetQueuedArrivals().AddValue(v);
    for (int v : departures) p.GetQueuedDepartures().AddValue(v);
    return p;
  }
  // A link with only its PI-against-offset values.
  void AddPI(int link, const std::vector<int>& values) {
    // Stored values are ten times the PI shown on the axis, so 350 is labelled 35.
    CTransytLinkFlowProfile& p = Add(link);
    for (int v : values) p.GetPIOffsetProfile().AddValue(v);
  }
  CTransytResult result{1};
};

template <class R>
std::unique_ptr<R> Make(const CTransytResult& result, int link, CDeviceContext& dc, const CRect& tile = kTile) {
  auto r = std::make_unique<R>(tile);
  r->SetResult(&result);
  r->SetLinkNumber(link);
  r->SetDC(&dc);
  // The colour setters are called for the flow profile renderer alone. A plain if would make the
  // template compile these calls for the other renderer types too.
  if constexpr (std::is_same_v<R, CTransytGraphLinkFlowProfileRenderer>) {
    r->SetColours(kIn, kOut, kInOut);
    r->SetBlockOutlineColour(kBlockOutline);
    r->SetHatchColour(kHatch);
  }
  return r;
}

// Texts drawn with the alignment, in drawing order.
std::vector<std::string> TextsAligned(const CLoggingDC& dc, unsigned align) {
  // The alignment stands for the kind of text: right and bottom for value labels left of the plot,
  // left and bottom for those on its right, centre and top for time labels. The title shares that
  // last one, so it turns up at the end of the time label lists.
  std::vector<std::string> out;
  for (const auto& c : dc.Drawn("text"))
    if (c.align == align && !c.text.empty()) out.push_back(c.text);
  return out;
}

// Gives the first match in drawing order, or null. The pointer leads into the context's own list
// of calls, so it should not be kept across further drawing on that context. The default ~0u
// accepts any alignment.
const CLoggedCall* FindText(const CLoggingDC& dc, const std::string& text, unsigned align = ~0u) {
  for (const auto& c : dc.calls)
    if (c.op == "text" && c.text == text && (align == ~0u || c.align == align)) return &c;
  return nullptr;
}

// A time label.
CPoint TimeLabelAt(const CLoggingDC& dc, const std::string& text) {
  // A missing label gives (-1, -1), which lies outside the tile, so the caller's comparison fails
  // with a readable point instead of following a null pointer.
  const CLoggedCall* c = FindText(dc, text, TA_CENTER | TA_TOP);
  return c ? c->points[0] : CPoint{-1, -1};
}

// Lines drawn with a null pen are logged as well but leave no mark, so they are dropped here
// whatever colour the pen has.
std::vector<CLoggedCall> LinesInColour(const CLoggingDC& dc, COLORREF colour) {
  std::vector<CLoggedCall> out;
  for (const auto& c : dc.Drawn("line"))
    if (c.pen.color == colour && c.pen.BaseStyle() != PS_NULL) out.push_back(c);
  return out;
}

// Solid fills (FillSolidRect): their rectangles and colours.
std::vector<CLoggedCall> Fills(const CLoggingDC& dc) {
  // A fill is logged as an opaque text call with an empty string. Both conditions are needed,
  // because a real text may be drawn with the opaque option too.
  std::vector<CLoggedCall> out;
  for (const auto& c : dc.Drawn("text"))
    if ((c.options & ETO_OPAQUE) && c.text.empty()) out.push_back(c);
  return out;
}

// Clockwise from the top left. Points are compared as ordered lists, so a polygon with the same
// corners in another order does not match.
std::vector<CPoint> Box(int left, int top, int right, int bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

}  // namespace

// ---- axes ----

TEST(TransytGraphAxes, PlotRectangleMakesRoomForBandsAndTitle) {
  CResultFixture f;
  CLoggingDC dc;
  struct Case {
    bool bands;
    int upstream;
    bool title;
    int top;
  };
  // The top is 28, plus 40 a band, plus 68 with a title. Own band, two upstream bands and title
  // make 28 + 120 + 68 = 216. With bands switched off the two upstream links take no room: 28 + 68
  // = 96.
  for (const Case& c : {Case{false, 0, false, 28}, Case{true, 0, false, 68}, Case{true, 2, true, 216},
                        Case{false, 2, true, 96}, Case{true, 0, true, kTop}}) {
    SCOPED_TRACE(c.top);
    auto r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 1, dc);
    r->SetShowUpstreamBands(c.bands);
    r->SetShowTitle(c.title);
    for (int i = 0; i < c.upstream; ++i) r->AddUpstreamLink(10 + i, 0);
    EXPECT_EQ(r->GetPlotRect(), (CRect{kLeft, c.top, kRight, kBottom}));
  }
}

TEST(TransytGraphAxes, AutoScaleRunsToTenPercentAboveTheLargestValuePlusHeadroom) {
  CResultFixture f;
  // The largest value is taken over both profiles, here 1000 from the arrivals against 900 from
  // the departures.
  f.Add(5, {0, 1000, 400}, {0, 300, 900});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
  // Starting from -1 makes sure that the 0 expected for low was really written by the call.
  long long low = -1, high = -1;
  r->GetValueRange(low, high);
  EXPECT_EQ(low, 0);
  // 1.1 x 1000 = 1100, and 500 of headroom on top gives 1600.
  EXPECT_EQ(high, 1600);
  r->Draw();
  // Ticks every 200 (a multiple of the block height), labelled on both sides above the line.
  const std::vector<std::string> expected{"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600"};
  EXPECT_EQ(TextsAligned(dc, TA_RIGHT | TA_BOTTOM), expected);
  EXPECT_EQ(TextsAligned(dc, TA_LEFT | TA_BOTTOM), expected);
  // Without an alignment the first "200" drawn is found; the x of kLeft - 28 below shows it to be
  // the label on the left side.
  const CLoggedCall* label = FindText(dc, "200");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->points[0], (CPoint{kLeft - 28, Y(200, 0, 1600)}));
  // The grid line of the tick across the plot, in light grey.
  const auto grid = LinesInColour(dc, RGB(220, 220, 220));
  ASSERT_FALSE(grid.empty());
  // Grid lines come in tick order from the bottom, so index 0 is the line of value 0 and index 1
  // that of 200.
  EXPECT_EQ(grid[1].points, (std::vector<CPoint>{{kLeft, Y(200, 0, 1600)}, {kRight, Y(200, 0, 1600)}}));
  // The frame around the plot.
  ASSERT_FALSE(dc.Drawn("polyline").empty());
  EXPECT_EQ(dc.Drawn("polyline")[0].points,
            (std::vector<CPoint>{{kLeft, kTop}, {kRight, kTop}, {kRight, kBottom}, {kLeft, kBottom}, {kLeft, kTop}}));
  // The value labels use the graph font: horizontal Arial 40 units high.
  EXPECT_EQ(label->font.height, 40);
  EXPECT_EQ(label->font.escapement, 0);
  // An opaque background would wipe out whatever lies behind the label's text.
  EXPECT_EQ(label->bkMode, TRANSPARENT);
}

TEST(TransytGraphAxes, QueueTicksAreWholePCUsEvenWhenTheQuotientIsExact) {
  // Cycle 30 s in 7 steps: one PCU is 7 x 3600 / 30 = 840 stored units exactly.
  CResultFixture f(30, 7);
  // The auto-scale ends at 1.1 x 3000 + 1 = 3301. An eighth of that is 412, which goes up to the
  // next whole PCU, 840. Four PCU would be 3360, past the end, so the labels stop at 3.
  CTransytLinkFlowProfile& p = f.AddQueue(3, {0, 3000, 1500, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 3, dc);
  EXPECT_EQ(r->GetTickMultiple(), 840);
  r->Draw();
  EXPECT_EQ(TextsAligned(dc, TA_RIGHT | TA_BOTTOM), (std::vector<std::string>{"0", "1", "2", "3"}));
  // Fewer than eight steps: a time tick every step of 30 / 7 s; the seven-digit labels are wider
  // than a step here, so every other one is left out rather than run into its neighbours.
  EXPECT_EQ(TextsAligned(dc, TA_CENTER | TA_TOP),
            (std::vector<std::string>{"0", "4.28571", "12.8571", "21.4286", "Link 3"}));

  // A queue below one PCU is ticked in tenths.
  p.GetQueuedArrivals().Clear();
  // The largest value is now 500, below the 840 of one PCU, so the multiple is a tenth of it, 84.
  // The axis ends at 551 and an eighth of that, 68, goes up to 84; six ticks reach 504.
  for (int v : {0, 500, 100, 0, 0, 0, 0}) p.GetQueuedArrivals().AddValue(v);
  // A fresh context, because the first one still holds the texts of the earlier drawing.
  CLoggingDC small;
  auto s = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 3, small);
  EXPECT_EQ(s->GetTickMultiple(), 84);
  s->Draw();
  EXPECT_EQ(TextsAligned(small, TA_RIGHT | TA_BOTTOM),
            (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}));
}

TEST(TransytGraphAxes, TickMultipleOfZeroCountsAsOne) {
  struct Case {
    const char* name;
    int blockHeight;
    bool withProfile;
    std::vector<std::string> labels;
  };
  // Rounding to a multiple of 0 would be a division by zero. Counted as 1, the multiple leaves an
  // eighth of 1600 as it is, so ticks fall every 200; without a profile the axis is short and they
  // fall on each whole number.
  for (const Case& c : {Case{"block height 0", 0, true, {"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600"}},
                        Case{"block height 0, no profile", 0, false, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
                        Case{"negative block height", -5, false, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}}}) {
    SCOPED_TRACE(c.name);
    CResultFixture f(20, 2);
    if (c.withProfile) f.Add(5, {0, 1000}, {0, 500});
    CLoggingDC dc;
    auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
    r->SetBlockHeight(c.blockHeight);
    r->Draw();
    EXPECT_EQ(TextsAligned(dc, TA_RIGHT | TA_BOTTOM), c.labels);
  }
  // A uniform queue multiple of 8 / 10 = 0 (cycle 900 s in 2 steps).
  CResultFixture f(900, 2);
  f.AddQueue(3, {5, 0}, {0, 0});
  CLoggingDC dc;
  auto q = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 3, dc);
  // One PCU is 2 x 3600 / 900 = 8 stored units, and the tenth of it is cut to 0 in whole numbers.
  // The getter reports that 0 unchanged, so it is Draw that has to cope with it.
  EXPECT_EQ(q->GetTickMultiple(), 0);
  q->Draw();
  EXPECT_EQ(TextsAligned(dc, TA_RIGHT | TA_BOTTOM), (std::vector<std::string>{"0"}));
}

TEST(TransytGraphAxes, TimeLabelsFollowTheOriginAndTheLastTickIsLeftOutWhenShifted) {
  // 9 steps of 10 s: a tick every step.
  CResultFixture f(90, 9);
  f.Add(5, std::vector<int>(9, 100), std::vector<int>(9, 100));
  // Multiplying before dividing keeps the rounding error from growing: step 6 lies 780 x 6 / 9 =
  // 520 from the left edge, whereas 780 / 9 cut to 86 and then multiplied would give 516.
  const auto x = [](int step) { return kLeft + 780 * step / 9; };
  {
    CLoggingDC dc;
    Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc)->Draw();
    EXPECT_EQ(TextsAligned(dc, TA_CENTER | TA_TOP),
              (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80", "Link 5"}));
    EXPECT_EQ(TimeLabelAt(dc, "0"), (CPoint{x(0), kBottom + 28}));
    EXPECT_EQ(TimeLabelAt(dc, "80"), (CPoint{x(8), kBottom + 28}));
  }
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
  // The display step is the data step minus 3, wrapped at 9. Data step 8 would be display step 5,
  // but it is the last tick, so "80" is missing although there is room for it.
  r->SetStepOffset(3);
  r->Draw();
  EXPECT_EQ(TextsAligned(dc, TA_CENTER | TA_TOP),
            (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "Link 5"}));
  // Data step 0 is shown at display step 6; data step 3 at the left edge.
  EXPECT_EQ(TimeLabelAt(dc, "0"), (CPoint{x(6), kBottom + 28}));
  // Data step 3 minus the offset of 3 is display step 0, so the left edge now reads 30 and not 0.
  EXPECT_EQ(TimeLabelAt(dc, "30"), (CPoint{x(0), kBottom + 28}));
  EXPECT_EQ(TimeLabelAt(dc, "70"), (CPoint{x(4), kBottom + 28}));
}

TEST(TransytGraphAxes, TimeLabelsThatWouldRunTogetherOnANarrowGraphAreLeftOut) {
  // 90 s in 60 steps: a tick every 7 steps (10.5 s). On a wide graph every tick is labelled; on
  // a narrow one (a small report picture) every tick and grid line stays, but labels closer than a
  // digit's width to one already drawn are left out, so none run together.
  CResultFixture f(90, 60);
  f.Add(5, std::vector<int>(60, 100), std::vector<int>(60, 100));
  const std::vector<std::string> every{"0", "10.5", "21", "31.5", "42", "52.5", "63", "73.5", "84"};
  // The widest tile has room for the full list of labels. On the narrower ones the test fixes no
  // list, just the rules that hold at any width.
  for (int width : {2000, 900, 560, 420, 330}) {
    SCOPED_TRACE(width);
    CLoggingDC dc;
    auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc, CRect{0, 0, width, 900});
    r->Draw();
    std::vector<std::pair<int, int>> spans;
    std::vector<std::string> shown;
    for (const auto& c : dc.Drawn("text")) {
      // The title has the alignment of the time labels and is recognised by its word "Link".
      // Counted as a label it would spoil both the list and the overlap check.
      if (c.align != unsigned(TA_CENTER | TA_TOP) || c.text.empty() || c.text.find("Link") != std::string::npos)
        continue;
      shown.push_back(c.text);
      // The logged point of a centred text is its middle, so half the measured width goes to
      // either side.
      const int half = dc.GetTextExtent(c.text).cx / 2;
      spans.emplace_back(c.points[0].x - half, c.points[0].x + half);
    }
    if (width == 2000) {
      EXPECT_EQ(shown, every);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0");
    // Comparing neighbours proves that no two labels overlap only if the spans are in order from
    // left to right.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first);
    // The ticks below the axis are all there.
    const CRect plot = r->GetPlotRect();
    int ticks = 0;
    // Marker and hover lines may end 14 units below the plot too, but they start at its top; a
    // tick mark starts on the bottom edge.
    for (const auto& c : dc.Drawn("line"))
      if (c.points.size() == 2 && c.points[0].y == plot.bottom && c.points[1].y == plot.bottom + 14) ++ticks;
    // Ticks at steps 0, 7, 14 up to 56 make nine, whether or not their labels were left out.
    EXPECT_EQ(ticks, 9);
  }
}

TEST(TransytGraphAxes, ResultWithoutStepsOrCycleTimeDrawsAxesAndTitleOnly) {
  // Zero steps and zero cycle time are tried apart and together, since either can end up as a
  // divisor when steps are turned into seconds or positions.
  for (auto [cycle, steps] : {std::pair{60, 0}, std::pair{0, 60}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(cycle) + " s, " + std::to_string(steps) + " steps");
    CResultFixture f(cycle, steps);
    // The link gets flows, a green time and a PI value on purpose: the empty drawing must come
    // from the run's missing steps or cycle time and not from missing data.
    CTransytLinkFlowProfile& p = f.Add(5, {100, 900}, {800, 200});
    p.firstGreenStart = 0;
    p.firstGreenEnd = 10;
    p.GetPIOffsetProfile().AddValue(10);
    for (int kind = 0; kind < 3; ++kind) {
      CLoggingDC dc;
      std::unique_ptr<CTransytGraphLinkRenderer> r;
      if (kind == 0) r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
      if (kind == 1) r = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 5, dc);
      if (kind == 2) r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 5, dc);
      // Marker, hover line and shifted origin are placed by step or second as well, so they are
      // switched on to take their paths through the zero case.
      r->SetAnimationMarker(true, 5);
      r->SetHoverLine(true, 1);
      r->SetStepOffset(1);
      r->Draw();
      EXPECT_TRUE(dc.Drawn("polygon").empty());
      EXPECT_TRUE(Fills(dc).empty());
      // A usable run would add a second polyline, the outline of the own band.
      EXPECT_EQ(dc.Drawn("polyline").size(), 1u);  // the frame
      EXPECT_TRUE(TextsAligned(dc, TA_CENTER | TA_TOP) == std::vector<std::string>{"Link 5"});
      EXPECT_FALSE(TextsAligned(dc, TA_RIGHT | TA_BOTTOM).empty());
      // The point lies inside the plot, yet both answers are 0, even with an origin shifted by one
      // step: there is no step to point at.
      EXPECT_EQ(r->DisplayStepAt({500, 500}), 0);
      EXPECT_EQ(r->DataStepAt({500, 500}), 0);
    }
  }
}

TEST(TransytGraphAxes, HitHelpers) {
  // No profile is added: the hit helpers work from the run's steps and the plot rectangle alone.
  CResultFixture f;
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
  r->SetStepOffset(10);
  // 60 steps over 780 units: 13 units a step.
  struct Case {
    int x, display, data;
  };
  // The display step is (x - 200) / 13, cut and limited to 0 to 60; the data step adds the offset
  // of 10 and wraps at 60. At x = 915 that is 715 / 13 = 55, then 65 - 60 = 5. The right edge
  // itself gives display step 60, one past the last, which wraps to the same data step as the left
  // edge.
  for (const Case& c : {Case{kLeft, 0, 10}, Case{kLeft + 13, 1, 11}, Case{kLeft + 12, 0, 10}, Case{915, 55, 5},
                        Case{kRight - 1, 59, 9}, Case{kRight, 60, 10}, Case{100, 0, 10}, Case{2000, 60, 10}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(r->DisplayStepAt({c.x, 400}), c.display);
    EXPECT_EQ(r->DataStepAt({c.x, 400}), c.data);
  }
  EXPECT_TRUE(r->IsOnTimeAxis({kLeft, kBottom}));
  // The axis area includes its edges: x from kLeft to kRight, and y from the plot's bottom line
  // down to 68 units below it.
  EXPECT_TRUE(r->IsOnTimeAxis({kRight, kBottom + 68}));
  EXPECT_FALSE(r->IsOnTimeAxis({kRight, kBottom + 69}));
  EXPECT_FALSE(r->IsOnTimeAxis({kLeft - 1, kBottom + 10}));
  EXPECT_FALSE(r->IsOnTimeAxis({500, kBottom - 1}));

  struct Highlight {
    int start, end, step;
    bool lit;
  };
  // Both ends of a highlight belong to it. A start after the end runs across the end of the cycle,
  // so 58..2 covers 58, 59, 0, 1 and 2. If either end is -1, nothing is highlighted.
  for (const Highlight& h : {Highlight{-1, -1, 0, false}, Highlight{5, -1, 5, false}, Highlight{-1, 5, 5, false},
                             Highlight{3, 6, 2, false}, Highlight{3, 6, 3, true}, Highlight{3, 6, 6, true},
                             Highlight{3, 6, 7, false}, Highlight{58, 2, 58, true}, Highlight{58, 2, 59, true},
                             Highlight{58, 2, 0, true}, Highlight{58, 2, 2, true}, Highlight{58, 2, 3, false},
                             Highlight{58, 2, 57, false}}) {
    SCOPED_TRACE(std::to_string(h.start) + ".." + std::to_string(h.end) + " at " + std::to_string(h.step));
    r->SetHighlight(h.start, h.end);
    // The origin is still shifted by 10 steps here, and the answers do not move with it: start,
    // end and the step asked about are compared as they are.
    EXPECT_EQ(r->IsStepHighlighted(h.step), h.lit);
  }
}

// ---- flow profile ----

namespace {

// Four steps of 10 s on a fixed axis of 0 to 1800 PCU/h: step 1 arrives 900 and leaves 600,
// step 2 arrives 200 and leaves 700.
struct CFourSteps : CResultFixture {
  // Steps 0 and 3 carry no flow, so whatever is drawn as a bar belongs to step 1 or 2. Step 1 has
  // more arrivals and step 2 more departures, which covers both orders of the two values.
  CFourSteps() : CResultFixture(40, 4) { Add(5, {0, 900, 200, 0}, {0, 600, 700, 0}); }
  // The fixed axis keeps the expected positions independent of the auto-scale. A lower limit for
  // high makes the bars run out of the plot.
  std::unique_ptr<CTransytGraphLinkFlowProfileRenderer> Renderer(CLoggingDC& dc, int high = 1800) {
    auto r = Make<CTransytGraphLinkFlowProfileRenderer>(result, 5, dc);
    r->SetAutoScale(false);
    r->SetScale(0, high);
    return r;
  }
};
// The left edges of steps 1, 2 and 3: 780 / 4 = 195 units a step, counted from 200.
constexpr int kX1 = 395, kX2 = 590, kX3 = 785;

}  // namespace

TEST(TransytGraphFlowProfile, ArrivalsDeparturesAndOverlapAsThreePolygonsInOrder) {
  CFourSteps f;
  CLoggingDC dc;
  f.Renderer(dc)->Draw();
  const auto polygons = dc.Drawn("polygon");
  // Two bars with two polygons each. Steps without any flow add no polygon, not even an empty one.
  ASSERT_EQ(polygons.size(), 4u);
  // Step 1: the in colour from 900 down, then the overlap from 600 down over it.
  EXPECT_EQ(polygons[0].points, Box(kX1, Y(900, 0, 1800), kX2, kBottom));
  EXPECT_EQ(polygons[0].brush, CBrush(kIn).Desc());
  EXPECT_EQ(polygons[0].pen.color, kIn);
  // The overlap is the smaller of the two values, min(900, 600) = 600. It has to come second,
  // because the taller bar drawn after it would cover it.
  EXPECT_EQ(polygons[1].points, Box(kX1, Y(600, 0, 1800), kX2, kBottom));
  EXPECT_EQ(polygons[1].brush.color, kInOut);
  // Step 2: departures above arrivals.
  EXPECT_EQ(polygons[2].points, Box(kX2, Y(700, 0, 1800), kX3, kBottom));
  // With 700 leaving and 200 arriving the taller bar takes the departure colour, and the overlap
  // reaches up to 200.
  EXPECT_EQ(polygons[2].brush.color, kOut);
  EXPECT_EQ(polygons[2].pen.color, kOut);
  EXPECT_EQ(polygons[3].points, Box(kX2, Y(200, 0, 1800), kX3, kBottom));
  EXPECT_EQ(polygons[3].brush.color, kInOut);
  for (const auto& p : polygons) EXPECT_EQ(p.bkMode, TRANSPARENT);
}

TEST(TransytGraphFlowProfile, BarsAreDividedIntoBlocksOfTheBlockHeight) {
  CFourSteps f;
  CLoggingDC dc;
  f.Renderer(dc)->Draw();
  const auto lines = LinesInColour(dc, kBlockOutline);
  // Nine blocks of 100 in step 1 (900) and seven in step 2 (700), four edges each.
  ASSERT_EQ(lines.size(), (9u + 7u) * 4u);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    // Both edges are computed from the block's values and not by adding a fixed height. A block is
    // 34.4 units high, so the first is 35 units and the second 34, and neighbours still meet
    // without a gap.
    const int b = Y(100 * k, 0, 1800), u = Y(100 * (k + 1), 0, 1800);
    const auto* e = &lines[std::size_t(4 * k)];
    EXPECT_EQ(e[0].points, (std::vector<CPoint>{{kX1, b}, {kX1, u}}));
    EXPECT_EQ(e[1].points, (std::vector<CPoint>{{kX1, u}, {kX2, u}}));
    EXPECT_EQ(e[2].points, (std::vector<CPoint>{{kX2, u}, {kX2, b}}));
    EXPECT_EQ(e[3].points, (std::vector<CPoint>{{kX2, b}, {kX1, b}}));
  }
  // White marks a bar cut off by the axis, and 900 and 700 both stay below 1800.
  EXPECT_TRUE(LinesInColour(dc, RGB(255, 255, 255)).empty());
}

TEST(TransytGraphFlowProfile, BlocksThinnerThanAUnitAreNotDrawnOneByOne) {
  // Block height 1 on an axis of the whole int range: one block per unit of plot height at most.
  CResultFixture f(40, 4);
  // Drawn one by one, the blocks of height 1 in this bar would number over two thousand million.
  f.Add(5, {0, INT_MAX, 5000, 0}, {0, 0, 0, 0});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 5, dc);
  r->SetBlockHeight(1);
  r->SetAutoScale(false);
  // The distance between these limits does not fit into an int, so this also needs the scaling to
  // be done in a wider type.
  r->SetScale(INT_MIN, INT_MAX);
  r->Draw();
  const auto lines = LinesInColour(dc, kBlockOutline);
  // More than one block's four edges must remain: thin blocks are to be merged, not dropped
  // altogether.
  EXPECT_GT(lines.size(), 4u);
  // The plot is 620 units high, so four edges a unit and two spare blocks allow 4 x 622 = 2488
  // lines for both bars together.
  EXPECT_LE(lines.size(), std::size_t(4 * (kBottom - kTop + 2)));
}

TEST(TransytGraphFlowProfile, HighlightedStepsOfTheSelectedGraphAreHatchedOnTheirColours) {
  struct Case {
    bool selected;
    int start, end;
    std::vector<bool> hatched;  // per polygon: step 1 in, overlap; step 2 out, overlap
  };
  // Range 2..0 wraps over steps 2, 3 and 0 and so hatches the second bar; 3..1 wraps over 3, 0 and
  // 1 and hatches the first. In a graph that is not selected the highlight has no effect.
  for (const Case& c : {Case{true, 1, 1, {true, true, false, false}}, Case{false, 1, 1, {false, false, false, false}},
                        Case{true, 2, 0, {false, false, true, true}}, Case{true, 3, 1, {true, true, false, false}},
                        Case{true, -1, -1, {false, false, false, false}}}) {
    SCOPED_TRACE(std::to_string(c.selected) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
    CFourSteps f;
    CLoggingDC dc;
    auto r = f.Renderer(dc);
    r->SetSelected(c.selected);
    r->SetHighlight(c.start, c.end);
    r->Draw();
    const auto polygons = dc.Drawn("polygon");
    ASSERT_EQ(polygons.size(), 4u);
    // In the order in which the polygons are drawn: step 1 arrivals and overlap, then step 2
    // departures and overlap.
    const COLORREF colours[] = {kIn, kInOut, kOut, kInOut};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      if (c.hatched[i]) {
        EXPECT_EQ(polygons[i].brush.style, std::uint32_t(BS_HATCHED));
        EXPECT_EQ(polygons[i].brush.hatch, std::uint32_t(HS_DIAGCROSS));
        EXPECT_EQ(polygons[i].brush.color, kHatch);
        // GDI fills the gaps between hatch lines with the background colour in opaque mode only.
        // That is how a hatched bar keeps its own colour; in transparent mode what lies beneath
        // would show through.
        EXPECT_EQ(polygons[i].bkMode, OPAQUE);
        EXPECT_EQ(polygons[i].bkColor, colours[i]);
      } else {
        EXPECT_EQ(polygons[i].brush, CBrush(colours[i]).Desc());
        EXPECT_EQ(polygons[i].bkMode, TRANSPARENT);
      }
    }
  }
}

TEST(TransytGraphFlowProfile, BarAboveTheAxisHasADottedWhiteTopOnItsTopmostBlock) {
  CFourSteps f;
  CLoggingDC dc;
  f.Renderer(dc, 500)->Draw();
  // Both bars run above 500: blocks 0..4 show, the top edge of block 4 lies on the plot top.
  const auto dotted = LinesInColour(dc, RGB(255, 255, 255));
  // One for each bar, since 900 and 700 both lie above 500.
  ASSERT_EQ(dotted.size(), 2u);
  EXPECT_EQ(dotted[0].points, (std::vector<CPoint>{{kX1, kTop}, {kX2, kTop}}));
  EXPECT_EQ(dotted[0].pen.BaseStyle(), std::uint32_t(PS_DOT));
  EXPECT_EQ(dotted[1].points, (std::vector<CPoint>{{kX2, kTop}, {kX3, kTop}}));
  // Five visible blocks a bar have 40 edges in all. The two dotted tops replace their outline
  // edges instead of being drawn over them, which leaves 38.
  EXPECT_EQ(LinesInColour(dc, kBlockOutline).size(), (5u + 5u) * 4u - 2u);
  // The bars are cut at the plot top.
  EXPECT_EQ(dc.Drawn("polygon")[0].points, Box(kX1, kTop, kX2, kBottom));
}

TEST(TransytGraphFlowProfile, TitleWithTheMeanModulusOfErrorClippedToTheTile) {
  CFourSteps f;
  for (bool mme : {false, true}) {
    CLoggingDC dc;
    auto r = f.Renderer(dc);
    r->SetShowMME(mme);
    r->Draw();
    // In profile 0, 900, 200, 0: mean 275, mean deviation 312, 312 / 275 = 1.13.
    const std::string title = mme ? "Link 5  (MME=1.13)" : "Link 5";
    // The deviations 275, 625, 75 and 275 add up to 1250, a mean of 312.5 that is cut to 312
    // before the division. The cut shows in the title: 312.5 / 275 would be printed as 1.14.
    EXPECT_EQ(r->GetTitle(), title);
    const CLoggedCall* t = FindText(dc, title);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->points[0], (CPoint{(kLeft + kRight) / 2, 28}));
    EXPECT_EQ(t->align, unsigned(TA_CENTER | TA_TOP));
    EXPECT_TRUE(t->hasClip);
    EXPECT_EQ(t->clip, kTile);
    // The clip belongs to the title's text call alone and has to be gone again after drawing.
    EXPECT_FALSE(dc.HasClip());
  }
  // A link without an IN profile shows no MME.
  CResultFixture g;
  // The mean of no values cannot serve as a divisor, so the title leaves the MME out even though
  // it is asked for.
  g.Add(6);
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(g.result, 6, dc);
  r->SetShowMME(true);
  EXPECT_EQ(r->GetTitle(), "Link 6");
}

TEST(TransytGraphFlowProfile, LinkWithoutAProfileDrawsAxesAndTitleOnly) {
  CFourSteps f;
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 99, dc);
  r->SetSelected(true);
  r->SetHighlight(0, 3);
  // Link 5 is in the result, unlike link 99 itself, so a missing own profile must not keep the
  // upstream band from being drawn.
  r->AddUpstreamLink(5, 0);
  r->SetAnimationMarker(true, 10);
  EXPECT_FALSE(r->HasFlowProfile());
  r->Draw();
  EXPECT_TRUE(dc.Drawn("polygon").empty());
  EXPECT_TRUE(LinesInColour(dc, kBlockOutline).empty());
  EXPECT_NE(FindText(dc, "Link 99"), nullptr);
  // No own band; the upstream link's band still shows, above the plot.
  const auto fills = Fills(dc);
  // Link 5 has no green times, which counts as green for the whole cycle and gives a single fill.
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_LT(fills[0].rect.bottom, r->GetPlotRect().top);
  EXPECT_NE(FindText(dc, "Link 5"), nullptr);
  // No marker colour is set in this test, so it also relies on red being the default.
  EXPECT_FALSE(LinesInColour(dc, RGB(255, 0, 0)).empty());  // and the animation marker
}

TEST(TransytGraphFlowProfile, DrawingLeavesTheContextAsItFoundIt) {
  CFourSteps f;
  CLoggingDC dc;
  // The state set here differs from the defaults and from what the renderer selects, so a value
  // put back to a default instead of its former one is noticed.
  dc.SelectObject(CPen(PS_DASH, 0, RGB(9, 9, 9)));
  dc.SelectObject(CBrush(RGB(8, 8, 8)));
  dc.SetBkColor(RGB(7, 7, 7));
  dc.SetBkMode(OPAQUE);
  dc.SetTextAlign(TA_BASELINE);
  const CPenDesc pen = dc.GetCurrentPen();
  const CBrushDesc brush = dc.GetCurrentBrush();
  const CFontDesc font = dc.GetCurrentFont();
  auto r = f.Renderer(dc);
  // Hatched bars change the background mode and colour on top of pens and brushes, so the
  // highlighted case has the most to put back.
  r->SetSelected(true);
  r->SetHighlight(0, 3);
  r->Draw();
  EXPECT_EQ(dc.GetCurrentPen(), pen);
  EXPECT_EQ(dc.GetCurrentBrush(), brush);
  EXPECT_EQ(dc.GetCurrentFont(), font);
  EXPECT_EQ(dc.GetBkColor(), RGB(7, 7, 7));
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetTextAlign(), unsigned(TA_BASELINE));
}

// ---- uniform queue ----

TEST(TransytGraphUniformQueue, QueueBoxesOutlinedLeftTopRightBottom) {
  // Four steps of 10 s: one PCU is 4 x 3600 / 40 = 360 stored units.
  CResultFixture f(40, 4);
  // The queues are 600 in step 1 and 700 in step 2; in step 3 both totals are 300.
  f.AddQueue(5, {0, 800, 1200, 300}, {0, 200, 500, 300});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 5, dc);
  r->SetQueueColour(kQueue);
  r->SetAutoScale(false);
  r->SetScale(0, 1000);
  // PCU for one stored unit, 40 / 14400, which is 1 / 360 and so the inverse of the 360 above.
  EXPECT_DOUBLE_EQ(r->GetValueScale(), 40 / (4 * 3600.0));
  r->Draw();

  // Steps 1 and 2 hold a queue; step 3 has cleared (departures caught up).
  const auto polygons = dc.Drawn("polygon");
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0].points, Box(kX1, Y(800, 0, 1000), kX2, Y(200, 0, 1000)));
  EXPECT_EQ(polygons[0].brush, CBrush(kQueue).Desc());
  // The fill has no outline of its own. The edges follow as separate lines, which lets the top
  // edge alone take another pen style.
  EXPECT_EQ(polygons[0].pen.BaseStyle(), std::uint32_t(PS_NULL));
  EXPECT_EQ(polygons[0].bkMode, OPAQUE);
  EXPECT_EQ(polygons[0].bkColor, kQueue);
  // Arrivals of 1200 lie above the axis end of 1000, so the box is cut at the plot's top, while
  // its bottom stays at the 500 departures.
  EXPECT_EQ(polygons[1].points, Box(kX2, kTop, kX3, Y(500, 0, 1000)));

  // The edges of each box follow its polygon: left, top, right, bottom.
  std::vector<CLoggedCall> edges;
  // Black lines are also drawn before the first box, so collecting starts with the first polygon.
  // More may follow the boxes, which is why the count is checked as a minimum and the first eight
  // lines are compared.
  bool afterPolygon = false;
  for (const auto& c : dc.calls) {
    if (c.op == "polygon") afterPolygon = true;
    else if (afterPolygon && c.op == "line" && c.pen.color == 0) edges.push_back(c);
  }
  ASSERT_GE(edges.size(), 8u);
  const int t1 = Y(800, 0, 1000), b1 = Y(200, 0, 1000), b2 = Y(500, 0, 1000);
  const std::vector<std::vector<CPoint>> expected{
      {{kX1, b1}, {kX1, t1}}, {{kX1, t1}, {kX2, t1}}, {{kX2, t1}, {kX2, b1}}, {{kX2, b1}, {kX1, b1}},
      {{kX2, b2}, {kX2, kTop}}, {{kX2, kTop}, {kX3, kTop}}, {{kX3, kTop}, {kX3, b2}}, {{kX3, b2}, {kX2, b2}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edges[i].points, expected[i]);
    // Only the top of the queue that runs above the axis (1200 > 1000) is dotted.
    EXPECT_EQ(edges[i].pen.BaseStyle(), std::uint32_t(i == 5 ? PS_DOT : PS_SOLID));
  }
}

TEST(TransytGraphUniformQueue, ValueLabelsInPCU) {
  CResultFixture f(40, 4);
  f.AddQueue(5, {0, 2000, 0, 0}, {0, 0, 0, 0});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkUniformQueueRenderer>(f.result, 5, dc);
  // Auto-scale to 1.1 x 2000 + 1 = 2201; steps of 360 (one PCU).
  long long low = 0, high = 0;
  r->GetValueRange(low, high);
  EXPECT_EQ(high, 2201);
  r->Draw();
  // An eighth of 2201 is 275, which goes up to one PCU of 360. Six PCU are 2160 and still fit;
  // seven would be 2520.
  EXPECT_EQ(TextsAligned(dc, TA_LEFT | TA_BOTTOM), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
}

// ---- PI against offset ----

TEST(TransytGraphOffsetPI, CurveFromTheOriginClippedToThePlotThenTheViewsClipBack) {
  CResultFixture f(40, 4);
  f.AddPI(5, {100, 400, 2500, 50});
  CLoggingDC dc;
  // This clip ends at x = 900, inside the plot's right edge of 980, so the two overlap in part and
  // an intersection can be told from a replacement.
  dc.IntersectClipRect(0, 0, 900, 900);  // the view paints with a clip
  auto r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 5, dc);
  r->SetAutoScale(false);
  r->SetScale(0, 1000);
  r->SetStepOffset(1);
  r->Draw();

  // Display step a shows data step a + 1; values above the axis are not cut, the clip does it.
  const auto y = [](int v) { return int(kBottom - 620 * (v / 1000.0)); };
  const auto curve = LinesInColour(dc, RGB(0, 0, 200));
  // Four values make three segments. The curve stops at the last value's position, kX3, and is not
  // carried on to the right edge.
  ASSERT_EQ(curve.size(), 3u);
  EXPECT_EQ(curve[0].points, (std::vector<CPoint>{{kLeft, y(400)}, {kX1, y(2500)}}));
  EXPECT_EQ(curve[1].points, (std::vector<CPoint>{{kX1, y(2500)}, {kX2, y(50)}}));
  // The last display step wraps: 3 + 1 = 4 is data step 0 again, with its value of 100.
  EXPECT_EQ(curve[2].points, (std::vector<CPoint>{{kX2, y(50)}, {kX3, y(100)}}));
  // For 2500 the y is 756 - 1550 = -794. Limiting it to the plot's top instead would change the
  // slope of both segments that meet there.
  EXPECT_LT(y(2500), kTop);
  for (const auto& c : curve) {
    EXPECT_TRUE(c.hasClip);
    // The plot rectangle cut by the view's own clip, hence 900 and not kRight.
    EXPECT_EQ(c.clip, (CRect{kLeft, kTop, 900, kBottom}));
  }
  EXPECT_TRUE(dc.HasClip());
  // The former clip must be back exactly. Merely removing the plot's clip would let later drawing
  // run outside the area the view is painting.
  EXPECT_EQ(dc.GetDeviceClip(), (CRect{0, 0, 900, 900}));
}

TEST(TransytGraphOffsetPI, LabelsInPIUnitsAndNoCurveWithoutValues) {
  CResultFixture f(40, 4);
  f.AddPI(5, {100, 2500, 400, 50});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 5, dc);
  // 1.1 x 2500 + 10 = 2760, ticks on multiples of 50: every 350 (35 PI).
  long long low = 0, high = 0;
  r->GetValueRange(low, high);
  EXPECT_EQ(high, 2760);
  r->Draw();
  // An eighth of 2760 is 345, up to the next multiple of 50 is 350. Seven ticks reach 2450,
  // labelled 245; an eighth one at 2800 would be past the end.
  EXPECT_EQ(TextsAligned(dc, TA_RIGHT | TA_BOTTOM),
            (std::vector<std::string>{"0", "35", "70", "105", "140", "175", "210", "245"}));

  f.Add(6);
  CLoggingDC empty;
  Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 6, empty)->Draw();
  EXPECT_TRUE(LinesInColour(empty, RGB(0, 0, 200)).empty());
  EXPECT_EQ(TextsAligned(empty, TA_RIGHT | TA_BOTTOM).front(), "0");
}

// ---- green bands ----

namespace {

// 60 steps of 1 s: 13 units a second; the own band at y = 771.
constexpr int kBandY = kBottom + 15;
// The total is the number of seconds across the plot: 60 for one cycle of 60 s and 120 for two,
// where second 50 lies at 200 + 325 = 525.
int Xs(int seconds, int total = 60) { return kLeft + 780 * seconds / total; }

// One filled piece of a green band. The y is the middle of the fill and tells which band it
// belongs to.
struct CFill {
  int left, right;
  COLORREF colour;
  int y;
  friend bool operator==(const CFill&, const CFill&) = default;
};

std::vector<CFill> BandFills(const CLoggingDC& dc) {
  std::vector<CFill> out;
  // Drawing order is kept, so expected lists must name the own band before the upstream ones and
  // the pieces of a band in the order they are drawn.
  for (const auto& c : Fills(dc)) out.push_back({c.rect.left, c.rect.right, c.bkColor, (c.rect.top + c.rect.bottom) / 2});
  return out;
}

// Lets a failed comparison print the fills in readable form. It has to stand in the same namespace
// as CFill for the test library to find it.
std::ostream& operator<<(std::ostream& os, const CFill& f) {
  return os << "{" << f.left << ".." << f.right << " colour " << f.colour << " y " << f.y << "}";
}

}  // namespace

TEST(TransytGraphBands, GreenTimesEffectiveGreensAndTheOrigin) {
  constexpr COLORREF kActual = RGB(0, 200, 0), kEffective = RGB(0, 255, 0);
  struct Case {
    const char* name;
    int cycle, steps, cycles;
    // First start, first end, second start, second end, in seconds; -1 stands for a time that is
    // not set.
    int greens[4];
    bool effective;
    int offset;
    std::vector<CFill> fills;
  };
  // A green from 50 to 10 crosses the cycle end: one cycle shows it as 0-10 and 50-60, two cycles
  // as a whole piece 50-70 with 0-10 and 110-120 at the edges. An origin of 3 x 1.5 = 4.5 s counts
  // as 5 s. Shifted by 7 s, a full green is split at 53, where the cycle ends.
  const Case cases[] = {
      {"no green times: green all the time", 60, 60, 1, {-1, -1, -1, -1}, false, 0, {{Xs(0), Xs(60), kActual, kBandY}}},
      {"no green times, shifted", 60, 60, 1, {-1, -1, -1, -1}, false, 7,
       {{Xs(0), Xs(53), kActual, kBandY}, {Xs(53), Xs(60), kActual, kBandY}}},
      {"one green", 60, 60, 1, {10, 30, -1, -1}, false, 0, {{Xs(10), Xs(30), kActual, kBandY}}},
      {"two greens", 60, 60, 1, {10, 30, 40, 50}, false, 0,
       {{Xs(10), Xs(30), kActual, kBandY}, {Xs(40), Xs(50), kActual, kBandY}}},
      {"effective greens displaced", 60, 60, 1, {10, 30, -1, -1}, true, 0, {{Xs(12), Xs(33), kEffective, kBandY}}},
      {"green across the cycle end, one cycle", 60, 60, 1, {50, 10, -1, -1}, false, 0,
       {{Xs(0), Xs(10), kActual, kBandY}, {Xs(50), Xs(60), kActual, kBandY}}},
      {"green across the cycle end, two cycles", 60, 60, 2, {50, 10, -1, -1}, false, 0,
       {{Xs(50, 120), Xs(70, 120), kActual, kBandY},
        {Xs(0, 120), Xs(10, 120), kActual, kBandY},
        {Xs(110, 120), Xs(120, 120), kActual, kBandY}}},
      {"origin of 3 steps of 1.5 s shifts by 5 s", 60, 40, 1, {10, 30, -1, -1}, false, 3,
       {{Xs(5), Xs(25), kActual, kBandY}}},
      {"a green end without its start is left out", 60, 60, 1, {-1, 30, 40, 50}, false, 0,
       {{Xs(40), Xs(50), kActual, kBandY}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CResultFixture f(c.cycle, c.steps);
    CTransytLinkFlowProfile& p = f.Add(5, {100}, {100});
    p.firstGreenStart = c.greens[0];
    p.firstGreenEnd = c.greens[1];
    p.secondGreenStart = c.greens[2];
    p.secondGreenEnd = c.greens[3];
    CLoggingDC dc;
    // A solid fill changes the context's background colour, so an unusual one is set first and has
    // to be found again after drawing.
    dc.SetBkColor(RGB(7, 7, 7));
    auto r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 5, dc);
    r->SetCyclesShown(c.cycles);
    r->SetEffectiveGreens(c.effective);
    // The effective colour comes first and the actual one second; swapped arguments would still
    // compile.
    r->SetGreenColours(kEffective, kActual);
    // Two seconds go onto the start and three onto the end, so 10-30 becomes 12-33. They are set
    // in each case but count only when effective greens are shown.
    r->SetDisplacements(2, 3);
    r->SetStepOffset(c.offset);
    r->Draw();
    EXPECT_EQ(BandFills(dc), c.fills);
    EXPECT_EQ(dc.GetBkColor(), RGB(7, 7, 7));
  }
}

TEST(TransytGraphBands, OutlineAndOneLineAStep) {
  CResultFixture f(40, 4);
  f.Add(5, {100}, {100});
  CLoggingDC dc;
  Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 5, dc)->Draw();
  const auto polylines = dc.Drawn("polyline");
  ASSERT_EQ(polylines.size(), 2u);  // the frame, the own band
  EXPECT_EQ(polylines[1].points, (std::vector<CPoint>{{kLeft, kBandY - 10}, {kRight, kBandY - 10},
                                                      {kRight, kBandY + 10}, {kLeft, kBandY + 10},
                                                      {kLeft, kBandY - 10}}));
  std::vector<int> steps;
  for (const auto& l : LinesInColour(dc, 0))
    if (l.points[0].y == kBandY - 10 && l.points[1].y == kBandY + 10) steps.push_back(l.points[0].x);
  // Lines stand at the start of the four steps. None is drawn for the right edge, where the
  // outline already closes the band.
  EXPECT_EQ(steps, (std::vector<int>{kLeft, kX1, kX2, kX3}));
}

TEST(TransytGraphBands, UpstreamBandsAboveThePlotHighestLinkNumberNearest) {
  CResultFixture f;
  f.Add(3, {100}, {100});
  CTransytLinkFlowProfile& l12 = f.Add(12, {100}, {100});
  l12.firstGreenStart = 10;
  l12.firstGreenEnd = 30;
  f.Add(7, {100}, {100});  // no green times
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkFlowProfileRenderer>(f.result, 3, dc);
  // Link 7 is added before link 12, and yet 12 ends up nearest the plot: the link number decides
  // the place.
  r->AddUpstreamLink(7, 0);
  r->AddUpstreamLink(12, 5);
  const int top = 28 + 3 * 40 + 68;
  // The fixed positions below are measured from this top, so nothing after it would make sense if
  // it were wrong.
  ASSERT_EQ(r->GetPlotRect().top, top);
  r->Draw();
  // Link 12 60 units above the plot, its green moved on by the 5 s travel time; link 7 100 above.
  const auto fills = BandFills(dc);
  ASSERT_EQ(fills.size(), 3u);
  // Index 0 is the own band below the plot. Here the green of 10-30 becomes 15-35, and the band's
  // middle lies 60 above the plot's top.
  EXPECT_EQ(fills[1], (CFill{Xs(15), Xs(35), RGB(0, 200, 0), top - 60}));
  EXPECT_EQ(fills[2], (CFill{Xs(0), Xs(60), RGB(0, 200, 0), top - 100}));
  const CLoggedCall* label12 = FindText(dc, "Link 12");
  const CLoggedCall* label7 = FindText(dc, "Link 7");
  ASSERT_TRUE(label12 && label7);
  // The label hangs down from its point, which lies 20 units above the middle of the band it
  // names.
  EXPECT_EQ(label12->points[0], (CPoint{kLeft - 14, top - 80}));
  EXPECT_EQ(label7->points[0], (CPoint{kLeft - 14, top - 120}));
  EXPECT_EQ(label12->align, unsigned(TA_RIGHT | TA_TOP));
  EXPECT_EQ(label12->bkMode, TRANSPARENT);
  EXPECT_EQ(FindText(dc, "Link 3"), FindText(dc, r->GetTitle()));  // the own band is not labelled

  // An upstream link without a profile keeps its place.
  CResultFixture g;
  g.Add(3, {100}, {100});
  g.Add(7, {100}, {100});
  CLoggingDC dc2;
  auto s = Make<CTransytGraphLinkFlowProfileRenderer>(g.result, 3, dc2);
  s->AddUpstreamLink(7, 0);
  s->AddUpstreamLink(12, 0);
  s->Draw();
  const auto fills2 = BandFills(dc2);
  ASSERT_EQ(fills2.size(), 2u);
  // Link 7 stays 100 above the plot. Moving up into the empty place of link 12 would have put it
  // at 60.
  EXPECT_EQ(fills2[1].y, top - 100);
  EXPECT_EQ(FindText(dc2, "Link 12"), nullptr);
}

TEST(TransytGraphBands, AnimationMarkerAndHoverLineAcrossBandsAndPlot) {
  CResultFixture f;
  f.Add(3, {100}, {100});
  f.Add(12, {100}, {100});
  CLoggingDC dc;
  auto r = Make<CTransytGraphLinkOffsetPIRenderer>(f.result, 3, dc);
  r->AddUpstreamLink(12, 0);
  // The marker is given in seconds of the cycle, the hover line further down in display steps.
  // That is why the shifted origin moves the first and not the second.
  r->SetAnimationMarker(true, 20);
  r->SetAnimationMarkerColour(RGB(255, 0, 0));
  r->SetHoverLine(true, 7);
  r->SetHoverLineColour(RGB(128, 0, 0));
  r->SetStepOffset(4);  // the marker moves left with the origin: second 16 at the left edge
  r->Draw();
  const int top = r->GetPlotRect().top;
  const auto spans = [](const std::vector<CLoggedCall>& lines) {
    std::vector<std::pair<int, int>> out;
    for (const auto& l : lines) out.push_back({l.points[0].y, l.points[1].y});
    return out;
  };
  const auto marker = LinesInColour(dc, RGB(255, 0, 0));
  const auto hover = LinesInColour(dc, RGB(128, 0, 0));
  // The own band, the upstream band, then the plot down to the ticks.
  const std::vector<std::pair<int, int>> expected{
      {kBandY - 10, kBandY + 10}, {top - 70, top - 50}, {top, kBottom + 14}};
  // Each line is drawn in three pieces and leaves the gaps between bands and plot free. The
  // upstream band's middle is 60 above the plot, so its piece runs from 70 to 50 above.
  EXPECT_EQ(spans(marker), expected);
  EXPECT_EQ(spans(hover), expected);
  for (const auto& l : marker) {
    EXPECT_EQ(l.points[0].x, Xs(16));
    EXPECT_EQ(l.pen.width, 6);
  }
  // Seven steps of 13 units from the left edge, in spite of the origin being shifted by 4.
  for (const auto& l : hover) EXPECT_EQ(l.points[0].x, kLeft + 13 * 7);
}
