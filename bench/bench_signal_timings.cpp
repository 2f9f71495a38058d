// Cost of the stage timings diagram of a large node (40 signal-controlled links, 4 stages, a
// 120 s cycle with intergreen and delay lines): a full repaint through the QPainter context into
// a screen-sized image, which should stay within a frame (16 ms), and what a hit test pays to
// make the provider and renderer and ask one geometry question, which should stay within 1 ms.
// Each benchmark reports its mean time as a share of its budget ("x_budget", processor time).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench_budget.h"
#include "model/kelvor_network.h"
#include "viewcore/sample_signal_node.h"
#include "viewcore/stage_timings_data_providers.h"
#include "qt_benchmark_main.h"
#include "screen_image_paint.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr double kRepaintBudgetSeconds = 0.016;
constexpr double kHitTestBudgetSeconds = 0.001;

struct CLargeNode {
  CKelvorNetwork network{true};
  CSampleSignalNode sample;
  CLargeNode() {
    CSampleSignalNodeShape def;
    def.linkCount = 40;
    def.stageCount = 4;
    def.cycleTime = 120;
    def.offset = 17;
    sample = BuildSampleSignalNode(network, def);
  }
};

CLargeNode& Node() {
  static CLargeNode node;
  return node;
}

void Configure(CSignalTimingsRenderer& renderer) {
  renderer.timeScaleInterval = 5;
  renderer.showIntergreenLines = true;
  renderer.showDelayLines = true;
}

void Repaint(benchmark::State& state) {
  CLargeNode& node = Node();
  CNodeStageViewRendererDataProvider provider(node.sample.node, node.sample.flowGroupId);
  CRect area;
  ComputeSignalTimingsBounds(area, provider.GetRowCount(1));
  // 96 pixels per inch, as on the screen: about 570 by 1,670 pixels.
  QImage image = MakeScreenImage(int(area.right * 96 / 254) + 1, int(area.bottom * 96 / 254) + 1);
  const CBudget budget(state, kRepaintBudgetSeconds);
  for (auto _ : state) {
    CNodeStageViewRendererDataProvider drawn(node.sample.node, node.sample.flowGroupId);
    CSignalTimingsRenderer renderer(area, &drawn);
    Configure(renderer);
    CScreenImagePaint paint(image);
    CPainterDC& dc = paint.DC();
    renderer.DrawInto(dc);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void HitTest(benchmark::State& state) {
  CLargeNode& node = Node();
  int x = 300;
  const CBudget budget(state, kHitTestBudgetSeconds);
  for (auto _ : state) {
    CNodeStageViewRendererDataProvider provider(node.sample.node, node.sample.flowGroupId);
    CRect area;
    ComputeSignalTimingsBounds(area, provider.GetRowCount(1));
    CSignalTimingsRenderer renderer(area, &provider);
    Configure(renderer);
    benchmark::DoNotOptimize(renderer.TimeFromX(1, x, 0, provider.GetCycleTime(1)));
    x = x < 1200 ? x + 7 : 300;
  }
}

}  // namespace

BENCHMARK(Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTest)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
