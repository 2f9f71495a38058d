// Cost of a screen of TRANSYT flow profile graphs: six tiles 112 mm wide (two columns, three rows,
// as the graphs view lays them out), each of a 60-step cycle with flows up to 3,600 PCU/h in
// blocks of 100, two upstream green bands, one graph selected with a highlighted range, drawn
// through the QPainter context into a screen-sized image. The six should stay within a frame
// (16 ms); the benchmark reports its mean time as a share of that budget ("x_budget", processor
// time).
//
// Cost of the time-distance diagram of a 20-link route (signalled nodes, every fifth link
// unsignalled, every third node double-cycled) over 4 cycles: drawn through the QPainter context
// into a screen-sized image, and one step of a stage-change drag (the renderer built, the
// displacement turned into seconds, the stage change moved in the model). Each should stay within
// a frame (16 ms).
//
// Cost of the cycle-time optimisation graph of 30 cycle times, every combination of 4 candidate
// nodes (16 masks) and 4 nodes drawn beside the network total (2,400 points), with the degree of
// saturation beside the total P.I.: drawn through the QPainter context into a screen-sized image,
// and one hit test of a pointer move over the plot that finds nothing (every point tried). Each
// should stay within a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "bench_budget.h"
#include "model/transyt_results.h"
#include "qt_benchmark_main.h"
#include "screen_image_paint.h"
#include "viewcore/transyt_graph_link_renderer.h"
#include "viewkit/painter_dc.h"
#include "model/kelvor_network.h"
#include "model/td_routes.h"
#include "viewcore/sample_td_route.h"
#include "viewcore/td_graph_view_logic.h"
#include "viewcore/td_graph_view_renderer.h"
#include "model/cycle_time_opt_display_options.h"
#include "viewcore/cycle_time_graph_renderer.h"
#include "viewcore/sample_cycle_time_graph.h"

namespace {

constexpr double kScreenBudgetSeconds = 0.016;
constexpr int kSteps = 60;
constexpr int kTileWidth = 1120, kTileHeight = 840, kGap = 20, kTop = 50;

// A platoon arriving from upstream on a small steady flow, departing at saturation (1,800 or
// 3,600 PCU/h) once the green starts until the queue has cleared, then as it arrives.
void AddLink(CTransytResult& result, int link, int platoonStep, int greenStart, int saturation) {
  CTransytLinkFlowProfile& p = *result.GetLinkFlowProfiles().AddProfile(link);
  p.firstGreenStart = greenStart;
  p.firstGreenEnd = (greenStart + 30) % 60;
  int queue = 0;
  for (int i = 0; i < kSteps; ++i) {
    const int distance = std::abs(i - platoonStep);
    const int in = 200 + std::max(0, 3400 - 400 * distance);
    const bool green = ((i - greenStart + kSteps) % kSteps) < 30;
    queue += in;
    const int out = green ? std::min(queue, saturation) : 0;
    queue -= out;
    p.GetInProfile().AddValue(in);
    p.GetOutProfile().AddValue(out);
  }
}

struct CGraphResult {
  CTransytResult result{1};
  CGraphResult() {
    result.SetRunCycleTime(60);
    result.SetRunSteps(kSteps);
    for (int link = 1; link <= 6; ++link) AddLink(result, link, 5 + 7 * link, 8 * link % 60, link % 2 ? 1800 : 3600);
    AddLink(result, 101, 10, 0, 1800);
    AddLink(result, 102, 40, 30, 1800);
  }
};

void SixFlowProfileTiles(benchmark::State& state) {
  static const CGraphResult graphs;
  // Two columns and three rows of tiles at 96 pixels per inch: about 870 by 1,000 pixels.
  const int widthUnits = 2 * (kTileWidth + kGap) + kGap, heightUnits = kTop + 3 * (kTileHeight + kGap);
  QImage image = MakeScreenImage(widthUnits * 96 / 254 + 1, heightUnits * 96 / 254 + 1);
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    CScreenImagePaint paint(image);
    CPainterDC& dc = paint.DC();
    for (int tile = 0; tile < 6; ++tile) {
      const int row = tile / 2, column = tile % 2;
      const int left = column * (kTileWidth + kGap) + kGap, top = row * (kTileHeight + kGap) + kTop;
      CTransytGraphLinkFlowProfileRenderer renderer(CRect{left, top, left + kTileWidth, top + kTileHeight});
      renderer.SetLinkNumber(tile + 1);
      renderer.SetResult(&graphs.result);
      renderer.SetColours(RGB(183, 0, 0), RGB(0, 128, 0), RGB(0, 225, 0));
      renderer.SetBlockHeight(100);
      renderer.SetShowMME(true);
      renderer.SetSelected(tile == 0);
      renderer.SetHighlight(10, 25);
      renderer.AddUpstreamLink(101, 12);
      renderer.AddUpstreamLink(102, 20);
      renderer.DrawInto(dc);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
}

}  // namespace

BENCHMARK(SixFlowProfileTiles)->Unit(benchmark::kMillisecond);

namespace {

// A screen of about 1,000 by 700 pixels at 96 pixels per inch.
const CRect kTDClient{0, 0, 2646, 1852};

struct CTDNetwork {
  CKelvorNetwork network{true};
  CTDRoute* route = nullptr;
  CTDNetwork() {
    CSampleTDRouteShape shape;
    shape.linkCount = 20;
    shape.unsignalledEvery = 5;
    shape.doubleCycledEvery = 3;
    route = BuildSampleTDRoute(network, shape);
  }
};

void TimeDistanceDiagram20Links(benchmark::State& state) {
  static CTDNetwork td;
  QImage image = MakeScreenImage(1000, 700);
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    CScreenImagePaint paint(image);
    CPainterDC& dc = paint.DC();
    CTDGraphViewRenderer renderer(kTDClient, td.route, 0, 60, 4);
    renderer.DrawInto(dc);
    benchmark::DoNotOptimize(image.constBits());
  }
}

class CNoHost : public CTDDragHost {
public:
  void AddUndoCheckpoint(const std::string&) override {}
  void OnTimingsEdited() override { ++edits; }
  int edits = 0;
};

// Pointer moves of a stage change of the route's middle node to and fro by about 3 seconds.
void TimeDistanceDragStep20Links(benchmark::State& state) {
  static CTDNetwork td;
  const int position = 12;  // a signalled node's link, single-cycled
  CTDGraphDrag drag;
  CNoHost host;
  int run = 0;
  CPoint press;
  {
    const CTDGraphViewRenderer renderer(kTDClient, td.route, 0, 60, 4);
    const CTDLink& link = *td.route->GetLinkConst(position);
    const int n = renderer.NodeCyclesPerCycle(link);
    for (int r = 1; r <= link.GetStageChangeCount() && run == 0; ++r) {
      press = {renderer.NodeTimeX(1, 0, n, link.GetCycleTime(), link.GetStageChangeTime(r)), renderer.GetLinkY(position)};
      if (drag.Press(renderer, *td.route, press, 7) == CTDGraphDrag::EKind::StageChange) run = r;
    }
  }
  if (run == 0) {
    state.SkipWithError("no stage change to drag");
    return;
  }
  // The way the stage change has room to go (its run or the run before may be at its minimum).
  int dx = 21;
  {
    const CTDGraphViewRenderer renderer(kTDClient, td.route, 0, 60, 4);
    drag.Move(renderer, *td.route, {press.x + dx, press.y}, host);
    if (host.edits == 0) dx = -dx;
    drag.Move(renderer, *td.route, press, host);
  }
  int step = 0;
  host.edits = 0;
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    const CTDGraphViewRenderer renderer(kTDClient, td.route, 0, 60, 4);
    drag.Move(renderer, *td.route, {press.x + ((++step & 1) ? dx : 0), press.y}, host);
  }
  // Every step moved the stage change.
  state.counters["edits_per_step"] = double(host.edits) / double(std::max(1, step));
}

struct CCycleTimeGraph {
  CCycleTimeOptCombinations combinations{1};
  CCycleTimeOptDisplayOptions options;
  CCycleTimeGraph() {
    BuildSampleCycleTimeGraph(combinations, options, {});
    options.SetShowDegreeOfSaturationLine(true);
  }
};

// The view's client area in pixels, as it paints.
const CRect kGraphClient{0, 0, 1000, 700};

void CycleTimeGraph30x16x4(benchmark::State& state) {
  static CCycleTimeGraph graph;
  QImage image = MakeScreenImage(kGraphClient.right, kGraphClient.bottom);
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    CScreenImagePaint paint(image);
    CPainterDC& dc = paint.DC();
    dc.SetMapMode(MM_TEXT);
    CCycleTimeGraphRenderer renderer(&graph.combinations, &graph.options, kGraphClient);
    renderer.DrawInto(dc);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void CycleTimeGraphHitTest30x16x4(benchmark::State& state) {
  static CCycleTimeGraph graph;
  // Inside the plot, left of the first cycle time's markers.
  const CPoint miss{kGraphClient.left + CCycleTimeGraphRenderer::kMarginLeft + 5, kGraphClient.bottom / 2};
  int hits = 0;
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    CCycleTimeGraphRenderer renderer(&graph.combinations, &graph.options, kGraphClient);
    hits += renderer.HitTest(nullptr, miss).combination != nullptr;
  }
  state.counters["hits"] = hits;
}

}  // namespace

BENCHMARK(TimeDistanceDiagram20Links)->Unit(benchmark::kMillisecond);
BENCHMARK(TimeDistanceDragStep20Links)->Unit(benchmark::kMicrosecond);
BENCHMARK(CycleTimeGraph30x16x4)->Unit(benchmark::kMillisecond);
BENCHMARK(CycleTimeGraphHitTest30x16x4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
