// The time-distance diagram drawn on the recording context: node lines and labels, stage-change
// ticks, green bars and hatched bands carried over unsignalled links, node cycles of
// double-cycled nodes, the direction, the time axis and cycle lines; its natural bounds, the
// hit tests' edges, the drag of stage changes and offsets, and the route texts and commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "logging_dc.h"
#include "td_test_support.h"
#include "viewcore/td_graph_view_logic.h"
#include "viewcore/td_graph_view_renderer.h"

namespace {

// Bounds whose plot is (100, 75) - (1300, 925): 1,200 wide, so with C = 60 and N = 4 every second
// is 5 units and X(t) = 100 + 5 t; the first and last link lines lie at 200 and 800.
const CRect kBounds{0, 0, 1400, 1000};
constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);
int X(int t) { return 100 + 5 * t; }

struct CLine {
  CPoint from, to;
  friend bool operator==(const CLine&, const CLine&) = default;
};

struct CDrawnTD {
  CLoggingDC dc;

  std::vector<CLine> Lines(COLORREF colour) const {
    std::vector<CLine> out;
    for (const auto& c : dc.Drawn("line"))
      if (c.pen.color == colour) out.push_back({c.points[0], c.points[1]});
    return out;
  }
  // Black lines from one link line to another: the hatching of bands.
  std::vector<CLine> Hatch(int y0, int y1) const {
    std::vector<CLine> out;
    for (const CLine& l : Lines(kBlack))
      if (l.from.y == y0 && l.to.y == y1) out.push_back(l);
    return out;
  }
  // x of the stage-change ticks on a link line.
  std::vector<int> Ticks(int y) const {
    std::vector<int> out;
    for (const CLine& l : Lines(kBlack))
      if (l.from.x == l.to.x && l.from.y == y - 25 && l.to.y == y + 25) out.push_back(l.from.x);
    return out;
  }
  // Green bars on a link line, as (left, right).
  std::vector<std::pair<int, int>> Bars(int y) const {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : dc.Drawn("rect"))
      if (c.brush.color == kGreen && c.pen.color == kGreen && c.points[0].y == y - 13 && c.points[1].y == y + 13)
        out.emplace_back(c.points[0].x, c.points[1].x);
    return out;
  }
  std::vector<std::string> Texts(unsigned align) const {
    std::vector<std::string> out;
    for (const auto& c : dc.Drawn("text"))
      if (c.align == align) out.push_back(c.text);
    return out;
  }
  bool HasLine(COLORREF colour, CLine line) const {
    const auto lines = Lines(colour);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

std::unique_ptr<CDrawnTD> DrawRoute(const CTDRoute& route, int direction = 0, int cycle = 60, int cycles = 4) {
  auto drawn = std::make_unique<CDrawnTD>();
  CTDGraphViewRenderer renderer(kBounds, &route, direction, cycle, cycles);
  renderer.Draw(&drawn->dc);
  return drawn;
}

// ---- the drawing, case by case ----

struct CDrawCase {
  const char* name;
  std::function<void(CFakeTDRoute&)> build;
  std::function<void(const CDrawnTD&)> check;
  int direction = 0;
};

void Signalled(CFakeTDLink& link, std::vector<std::pair<int, int>> greens, std::vector<int> changes) {
  link.greens = std::move(greens);
  link.changes = std::move(changes);
}

const CDrawCase kDrawCases[] = {
    {"UnsignalledFirstLinkDrawsNoTimings",
     [](CFakeTDRoute& r) {
       r.Add(1).signalled = false;
       Signalled(r.Add(2), {{0, 30}}, {0, 30});
       r.Add(3).signalled = false;
     },
     [](const CDrawnTD& d) {
       // Lines at 200, 500 and 800: nothing but the line and labels on the first.
       EXPECT_TRUE(d.Ticks(200).empty());
       EXPECT_TRUE(d.Bars(200).empty());
       EXPECT_TRUE(d.Hatch(200, 500).empty());
       EXPECT_FALSE(d.Ticks(500).empty());
       EXPECT_FALSE(d.Bars(500).empty());
       EXPECT_FALSE(d.Hatch(500, 800).empty());
       EXPECT_TRUE(d.HasLine(kBlack, {{100, 200}, {1300, 200}}));
     }},
    {"BandCrossesUnsignalledLinksAndStopsAtTheNextSignalledOne",
     [](CFakeTDRoute& r) {
       CFakeTDLink& first = r.Add(1);
       Signalled(first, {{0, 20}}, {0, 20});
       first.cruiseTo[2] = 10;
       r.Add(2).signalled = false;
       r.At(1).cruiseTo[3] = 6;
       r.Add(3).signalled = false;
       r.At(2).cruiseTo[4] = 4;
       Signalled(r.Add(4), {}, {0});
       r.Add(5).signalled = false;
     },
     [](const CDrawnTD& d) {
       // Lines at 200, 350, 500, 650, 800. Cycle 0's band is 100..200 wide on the first line,
       // 10 hatch lines, shifted by 50, 30 and 20 units line after line.
       EXPECT_TRUE(d.HasLine(kBlack, {{100, 200}, {150, 350}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{190, 200}, {240, 350}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{150, 350}, {180, 500}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{180, 500}, {200, 650}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{270, 500}, {290, 650}}));
       // Cycles -1 to 3, ten lines each, on every leg up to the signalled link; none beyond it.
       EXPECT_EQ(d.Hatch(200, 350).size(), 50u);
       EXPECT_EQ(d.Hatch(350, 500).size(), 50u);
       EXPECT_EQ(d.Hatch(500, 650).size(), 50u);
       EXPECT_TRUE(d.Hatch(650, 800).empty());
     }},
    {"GreenOverTheCycleEndGivesTwoBarsAndOneBand",
     [](CFakeTDRoute& r) {
       CFakeTDLink& first = r.Add(1);
       Signalled(first, {{50, 10}}, {10, 50});
       r.Add(2).signalled = false;
     },
     [](const CDrawnTD& d) {
       const auto bars = d.Bars(200);
       auto has = [&](int l, int rt) { return std::find(bars.begin(), bars.end(), std::pair{l, rt}) != bars.end(); };
       EXPECT_TRUE(has(X(0), X(10)));
       EXPECT_TRUE(has(X(50), X(60)));
       EXPECT_TRUE(has(X(60), X(70)));  // the next cycle's first part
       EXPECT_FALSE(has(X(50), X(10)));
       // Five cycles (from -1) of two bars.
       EXPECT_EQ(bars.size(), 10u);
       // The band: 20 s from 50, that is 100 units, 10 hatch lines 350..440 straight down.
       const auto hatch = d.Hatch(200, 800);
       EXPECT_TRUE(d.HasLine(kBlack, {{X(50), 200}, {X(50), 800}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{X(50) + 90, 200}, {X(50) + 90, 800}}));
       EXPECT_FALSE(d.HasLine(kBlack, {{X(50) + 100, 200}, {X(50) + 100, 800}}));
       EXPECT_EQ(hatch.size(), 50u);
     }},
    {"GreenFillingTheCycleIsOneWholeBand",
     [](CFakeTDRoute& r) {
       CFakeTDLink& first = r.Add(1);
       Signalled(first, {{20, 20}}, {20});
       first.fullGreens = {1};
       r.Add(2).signalled = false;
     },
     [](const CDrawnTD& d) {
       EXPECT_TRUE(d.HasLine(kBlack, {{X(20), 200}, {X(20), 800}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{X(80) - 10, 200}, {X(80) - 10, 800}}));
       EXPECT_EQ(d.Hatch(200, 800).size(), 5u * 30u);
       const auto bars = d.Bars(200);
       EXPECT_NE(std::find(bars.begin(), bars.end(), std::pair{X(0), X(20)}), bars.end());
       EXPECT_NE(std::find(bars.begin(), bars.end(), std::pair{X(20), X(60)}), bars.end());
     }},
    {"DoubleCycledNodeShowsTwoNodeCyclesInEachNetworkCycle",
     [](CFakeTDRoute& r) {
       CFakeTDLink& only = r.Add(1);
       only.cycle = 30;
       Signalled(only, {{0, 15}}, {10});
     },
     [](const CDrawnTD& d) {
       // The last link starts at cycle 0; 10 s into each half of every network cycle.
       EXPECT_EQ(d.Ticks(200), (std::vector<int>{150, 300, 450, 600, 750, 900, 1050, 1200}));
       const auto bars = d.Bars(200);
       ASSERT_EQ(bars.size(), 8u);
       EXPECT_EQ(bars[0], (std::pair{100, 175}));
       EXPECT_EQ(bars[1], (std::pair{250, 325}));
     }},
    {"DirectionOnePutsTheFirstLinkAtTheBottom",
     [](CFakeTDRoute& r) {
       r.Add(1).signalled = false;
       r.Add(2, 100).signalled = false;
       r.Add(3, 300).signalled = false;
     },
     [](const CDrawnTD& d) {
       EXPECT_TRUE(d.HasLine(kBlack, {{100, 800}, {1300, 800}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{100, 650}, {1300, 650}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{100, 200}, {1300, 200}}));
       // Labels: link numbers right-aligned left of the plot, distances left-aligned right of it.
       EXPECT_EQ(d.Texts(TA_RIGHT | TA_BOTTOM), (std::vector<std::string>{"1", "2", "3"}));
       EXPECT_EQ(d.Texts(TA_LEFT | TA_BOTTOM), (std::vector<std::string>{"0", "100", "400"}));
     },
     1},
    {"FourCyclesOfSixtySecondsLabelTheAxisEveryFiftyWithRedCycleLines",
     [](CFakeTDRoute& r) { r.Add(1).signalled = false; },
     [](const CDrawnTD& d) {
       const std::vector<std::string> labels{"0", "50", "100", "150", "200"};
       EXPECT_EQ(d.Texts(TA_CENTER | TA_BOTTOM), labels);
       EXPECT_EQ(d.Texts(TA_CENTER | TA_TOP), labels);
       EXPECT_EQ(d.Lines(kRed), (std::vector<CLine>{{{400, 75}, {400, 925}}, {{700, 75}, {700, 925}},
                                                    {{1000, 75}, {1000, 925}}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{X(150), 75}, {X(150), 62}}));
       EXPECT_TRUE(d.HasLine(kBlack, {{X(150), 925}, {X(150), 938}}));
       EXPECT_EQ(d.dc.Drawn("polyline").size(), 1u);  // the frame
     }},
};

class TDGraphRenderer : public ::testing::TestWithParam<CDrawCase> {};

TEST_P(TDGraphRenderer, Draws) {
  CFakeTDRoute route;
  GetParam().build(route);
  GetParam().check(*DrawRoute(route, GetParam().direction));
}

INSTANTIATE_TEST_SUITE_P(Cases, TDGraphRenderer, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TDGraphRendererTimings, AreDrawnOnlyInsideThePlotAndTheCallersClipComesBack) {
  CFakeTDRoute route;
  Signalled(route.Add(1), {{0, 20}}, {0});
  route.Add(2).signalled = false;
  CDrawnTD d;
  d.dc.IntersectClipRect(0, 0, 700, 1000);
  CTDGraphViewRenderer(kBounds, &route, 0, 60, 4).Draw(&d.dc);
  const auto bars = d.dc.Drawn("rect");
  ASSERT_FALSE(bars.empty());
  for (const auto& c : bars) EXPECT_EQ(c.clip, (CRect{100, 75, 700, 925}));
  EXPECT_EQ(d.dc.GetDeviceClip(), (CRect{0, 0, 700, 1000}));
  EXPECT_TRUE(d.dc.HasClip());
}

TEST(TDGraphRendererCycles, AreBoundedAndOutOfRangeValuesDrawOnlyLinesLabelsAndFrame) {
  CFakeTDRoute route;
  Signalled(route.Add(1), {{0, 20}}, {0, 20});
  route.At(0).cycle = 300;
  route.Add(2).signalled = false;
  {
    // A hundred million typed cycles of 300 s: drawn as 100 cycles, the span in 64 bits.
    CTDGraphViewRenderer renderer(kBounds, &route, 0, 300, 100000000);
    EXPECT_EQ(renderer.GetNumberOfCycles(), 100);
    EXPECT_EQ(renderer.GetTimeSpan(), 30000);
    CDrawnTD d;
    renderer.Draw(&d.dc);
    EXPECT_EQ(d.Lines(kRed).size(), 99u);
    EXPECT_EQ(d.Texts(TA_CENTER | TA_BOTTOM).back(), "30000");
  }
  for (int cycles : {0, -3}) {
    auto d = DrawRoute(route, 0, 60, cycles);
    EXPECT_TRUE(d->HasLine(kBlack, {{100, 200}, {1300, 200}}));
    EXPECT_TRUE(d->Lines(kRed).empty());
    EXPECT_EQ(d->Texts(TA_CENTER | TA_BOTTOM), cycles == 0 ? std::vector<std::string>{"0"} : std::vector<std::string>{});
    EXPECT_EQ(d->dc.Drawn("polyline").size(), 1u);
  }
  // No cycle time at all: lines, labels and frame, no division by zero.
  auto d = DrawRoute(route, 0, 0, 4);
  EXPECT_TRUE(d->Lines(kRed).empty());
  EXPECT_EQ(d->Texts(TA_RIGHT | TA_BOTTOM), (std::vector<std::string>{"1", "2"}));
}

// ---- bounds and axis ----

TEST(TDDiagramBounds, GiveTheClosestStopLinesTenMillimetres) {
  struct Case {
    std::vector<int> lengths;
    int height;
  } cases[] = {
      {{50, 200, 100}, 700},  // stop lines 0, 200, 300
      {{50}, 500},            // one link: no spacing at all
      {{50, 100, 0}, 600},    // two stop lines at one distance: 10 mm a space
      {{}, 500},
      {{1, 2000, 1}, 400 + 100 * 2001},
  };
  for (const Case& c : cases) {
    CFakeTDRoute route;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) route.Add(int(i) + 1, c.lengths[i]);
    EXPECT_EQ(ComputeTDDiagramBounds(route), (CRect{0, 0, 1500, c.height})) << c.lengths.size() << " links";
  }
}

TEST(TDAxisStep, LabelsEveryFiftySecondsUpTo1274AndThenOnMultiples) {
  const std::pair<long long, long long> cases[] = {{240, 50},   {1274, 50}, {1275, 100}, {2524, 100},
                                                   {2525, 150}, {0, 1},     {-400, 1},   {24, 1}};
  for (auto [span, step] : cases) EXPECT_EQ(GetTDAxisStep(0, span, 25, 50), step) << span;
}

// ---- hit tests ----

struct CHitFixture : ::testing::Test {
  CFakeTDRoute route;
  CHitFixture() {
    CFakeTDLink& link = route.Add(7);
    link.node = 12;
    link.stages = {3, 5};
    Signalled(link, {{10, 40}}, {10, 40});
    route.Add(8).signalled = false;
  }
  CTDGraphViewRenderer Renderer() const { return CTDGraphViewRenderer(kBounds, &route, 0, 60, 4); }
};

TEST_F(CHitFixture, StageChangeRectangleHoldsItsLeftAndTopEdgesButNotItsRightAndBottom) {
  const CTDGraphViewRenderer r = Renderer();
  const int x = X(10), y = 200, tol = 3;
  EXPECT_TRUE(r.HitTestStageChange(0, 1, x - tol, y, tol));
  EXPECT_TRUE(r.HitTestStageChange(0, 1, x + tol - 1, y, tol));
  EXPECT_FALSE(r.HitTestStageChange(0, 1, x + tol, y, tol));
  EXPECT_TRUE(r.HitTestStageChange(0, 1, x, y - tol - 25, tol));
  EXPECT_FALSE(r.HitTestStageChange(0, 1, x, y + tol + 25, tol));
  EXPECT_TRUE(r.HitTestStageChange(0, 1, X(70), y, tol));  // the next cycle's change
  EXPECT_FALSE(r.HitTestStageChange(1, 1, x, 800, tol));   // unsignalled: nothing to hit
  EXPECT_FALSE(r.HitTestStageChange(5, 1, x, y, tol));
}

TEST_F(CHitFixture, StagePeriodsRunToTheNextChangeAndWrapRoundTheCycle) {
  const CTDGraphViewRenderer r = Renderer();
  // Run 1 from 10 to 40; run 2 from 40 over the cycle end to 10.
  EXPECT_TRUE(r.HitTestStage(0, 1, X(25), 200, 3));
  EXPECT_FALSE(r.HitTestStage(0, 2, X(25), 200, 3));
  EXPECT_TRUE(r.HitTestStage(0, 2, X(50), 200, 3));
  EXPECT_TRUE(r.HitTestStage(0, 2, X(2), 200, 3));
  EXPECT_TRUE(r.HitTestStage(0, 2, X(10) + 2, 200, 3));  // within the tolerance
  EXPECT_FALSE(r.HitTestStage(0, 2, X(10) + 3, 200, 3));  // the right edge
  EXPECT_FALSE(r.HitTestStage(0, 1, X(25), 240, 3));
}

TEST_F(CHitFixture, HorizontalDistancesAreSecondsOfTheNetworkAxis) {
  const CTDGraphViewRenderer r = Renderer();
  EXPECT_EQ(r.XOffsetToTime(65), 13);  // exactly, though 65 / 1200 has no exact binary value
  EXPECT_EQ(r.XOffsetToTime(-7), -1);
  EXPECT_EQ(r.XOffsetToTime(4), 0);
  EXPECT_EQ(CTDGraphViewRenderer({0, 0, 200, 500}, &route, 0, 60, 4).XOffsetToTime(50), 0);  // no plot width
}

TEST_F(CHitFixture, TooltipsNameTheNodeAndStages) {
  const CTDLink& link = *route.GetLinkConst(0);
  EXPECT_EQ(TDStageChangeTooltip(link, 1), "Node 12, Stage Change 5->3");
  EXPECT_EQ(TDStageChangeTooltip(link, 2), "Node 12, Stage Change 3->5");
  EXPECT_EQ(TDStageTooltip(link, 2), "Node 12, Stage 5");
}

// ---- drags ----

struct CRecordingHost : CTDDragHost {
  std::vector<std::string> checkpoints;
  int edits = 0;
  void AddUndoCheckpoint(const std::string& label) override { checkpoints.push_back(label); }
  void OnTimingsEdited() override { ++edits; }
};

TEST_F(CHitFixture, StageChangeDragAppliesTheWholeDisplacementInOneCheckpoint) {
  CTDGraphDrag drag;
  CRecordingHost host;
  const CTDGraphViewRenderer r = Renderer();
  CFakeTDLink& link = route.At(0);
  ASSERT_EQ(drag.Press(r, route, {X(40) + 1, 210}, 3), CTDGraphDrag::EKind::StageChange);
  EXPECT_EQ(drag.GetStageChangeDrag().run, 2);
  EXPECT_TRUE(host.checkpoints.empty());
  drag.Move(r, route, {X(40) + 1 + 5 * 7, 210}, host);
  EXPECT_EQ(link.changes[1], 47);
  drag.Move(r, route, {X(40) + 1 + 5 * 7 + 2, 400}, host);  // less than a second more: no set
  EXPECT_EQ(link.setCalls, 1);
  drag.Move(r, route, {X(40) + 1 - 5 * 45, 210}, host);  // past the cycle start
  EXPECT_EQ(link.changes[1], 55);
  drag.Move(r, route, {X(40) + 1, 210}, host);  // back where it started
  EXPECT_EQ(link.changes[1], 40);
  EXPECT_EQ(host.checkpoints, (std::vector<std::string>{"Edit Stage Timings"}));
  EXPECT_EQ(host.edits, 3);
  drag.Release();
  EXPECT_EQ(drag.GetKind(), CTDGraphDrag::EKind::None);
  drag.Move(r, route, {X(30), 210}, host);
  EXPECT_EQ(link.changes[1], 40);
}

TEST_F(CHitFixture, OffsetDragAndWhatTakesNoCheckpoint) {
  CTDGraphDrag drag;
  CRecordingHost host;
  const CTDGraphViewRenderer r = Renderer();
  CFakeTDLink& link = route.At(0);
  link.offset = 10;
  // A press and release: nothing.
  ASSERT_EQ(drag.Press(r, route, {X(25), 200}, 3), CTDGraphDrag::EKind::Offset);
  drag.Release();
  EXPECT_TRUE(host.checkpoints.empty());
  // A drag 20 s left: the offset wraps into the cycle; the first move takes the checkpoint even
  // when it changes nothing.
  drag.Press(r, route, {X(25), 200}, 3);
  drag.Move(r, route, {X(25) + 2, 200}, host);
  EXPECT_EQ(host.checkpoints, (std::vector<std::string>{"Edit Node Offset"}));
  EXPECT_EQ(host.edits, 0);
  drag.Move(r, route, {X(5), 200}, host);
  EXPECT_EQ(link.offset, 50);
  EXPECT_EQ(host.edits, 1);
  drag.Release();
  // A link that may not be edited takes no checkpoint; a press off every link starts nothing.
  link.editable = false;
  drag.Press(r, route, {X(25), 200}, 3);
  drag.Move(r, route, {X(35), 200}, host);
  EXPECT_EQ(host.checkpoints.size(), 1u);
  EXPECT_EQ(link.offset, 50);
  drag.Release();
  EXPECT_EQ(drag.Press(r, route, {X(25), 500}, 3), CTDGraphDrag::EKind::None);
}

TEST(TDGraphDrag, DoubleCycledNodeMovesBySecondsOfTheNetworkAxis) {
  // Node cycle 30 in a network cycle of 60: the change at 10 shows at X(10) and X(40) of each cycle.
  CFakeTDRoute route;
  CFakeTDLink& link = route.Add(3);
  link.cycle = 30;
  Signalled(link, {{0, 15}}, {10, 20});
  const CTDGraphViewRenderer r(kBounds, &route, 0, 60, 4);
  CTDGraphDrag drag;
  CRecordingHost host;
  ASSERT_EQ(drag.Press(r, route, {X(40), 200}, 3), CTDGraphDrag::EKind::StageChange);
  drag.Move(r, route, {X(44), 200}, host);
  EXPECT_EQ(link.changes[0], 14);
  // Half a network cycle is a whole node cycle: the change is back where it was.
  drag.Move(r, route, {X(70), 200}, host);
  EXPECT_EQ(link.changes[0], 10);
  EXPECT_EQ(host.checkpoints.size(), 1u);
}

TEST_F(CHitFixture, DragEndsWhenItsLinkHasGone) {
  CTDGraphDrag drag;
  CRecordingHost host;
  const CTDGraphViewRenderer r = Renderer();
  drag.Press(r, route, {X(10), 200}, 3);
  route.DeleteLinksDownstreamFrom(0);
  drag.Move(r, route, {X(20), 200}, host);
  EXPECT_EQ(drag.GetKind(), CTDGraphDrag::EKind::None);
  EXPECT_TRUE(host.checkpoints.empty());
}

// ---- route texts and commands ----

TEST(TDRouteTexts, ListEntriesAndColumns) {
  CFakeTDRoute route;
  route.SetName("Main Street");
  route.Add(4);
  route.Add(17);
  route.Add(1002);
  EXPECT_EQ(TDRouteListText(route), "Main Street: 4 - 17 - 1002");
  EXPECT_EQ(TDRouteColumnText(route, 1), "Main Street");
  EXPECT_EQ(TDRouteColumnText(route, 2), "Yes");
  EXPECT_EQ(TDRouteColumnText(route, 3), "4 - 17 - 1002");
  // Past the last column, and before the first: no text.
  EXPECT_EQ(TDRouteColumnText(route, int(TDRouteColumns().size())), "");
  EXPECT_EQ(TDRouteColumnText(route, -1), "");
  EXPECT_EQ(TDLinkItemText(17), "  17");
  EXPECT_EQ(LimitTDNumberOfCycles(1000000), 100);
  EXPECT_EQ(LimitTDNumberOfCycles(-4), -4);
  EXPECT_EQ(LimitTDNumberOfCycles(0), 0);
}

class CFakeTDRoutes : public CTDRoutes {
public:
  CTDRoute* CreateRoute(int position) override {
    if (!CanInsertAt(position, GetCount())) return nullptr;
    auto* route = new CFakeTDRoute;
    InsertRoute(route, position);
    return route;
  }
};

TEST(TDRouteCommands, FollowTheCurrentRouteItsEndsAndTheRememberedLink) {
  CFakeTDRoutes routes;
  using S = CTDRouteCommandState;
  auto same = [](const S& a, const S& b) {
    return a.newRoute == b.newRoute && a.rename == b.rename && a.deleteRoute == b.deleteRoute &&
           a.addDownstream == b.addDownstream && a.addUpstream == b.addUpstream &&
           a.deleteDownstream == b.deleteDownstream && a.deleteUpstream == b.deleteUpstream;
  };
  EXPECT_TRUE(same(GetTDRouteCommandState(routes, nullptr, 0, true, true), S{true, true}));
  auto* route = static_cast<CFakeTDRoute*>(routes.CreateRoute(1));
  // An empty route takes a link at either end whatever the candidates.
  EXPECT_TRUE(same(GetTDRouteCommandState(routes, route, 0, false, false), S{true, true, true, true, true}));
  route->Add(3);
  route->Add(4);
  EXPECT_TRUE(same(GetTDRouteCommandState(routes, route, 1, true, false), S{true, true, true, false, true, true, true}));
  EXPECT_TRUE(same(GetTDRouteCommandState(routes, route, 2, false, true), S{true, true, true, true, false}));
  EXPECT_TRUE(same(GetTDRouteCommandState(routes, route, -1, true, true), S{true, true, true, true, true}));
  // The 99th route is the last: "New Route" is off.
  while (routes.GetCount() < kMaxRoutes) routes.CreateRoute(routes.GetCount() + 1);
  EXPECT_FALSE(GetTDRouteCommandState(routes, route, -1, true, true).newRoute);
}

}  // namespace
