// Cost of the stage view's drawing: the twelve stage boxes of a 16-link junction drawn through
// the QPainter context into a 1,920 by 400 image with the view's own mapping (one row of boxes
// filling the height), which should stay within a frame (16 ms). Every box is drawn, also those
// beyond the image's right edge, as a copy of the whole row draws them. The mean time is
// reported as a share of the budget ("x_budget", processor time).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench_budget.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "qt_benchmark_main.h"
#include "viewcore/sample_signal_node.h"
#include "viewcore/sample_stage_node.h"
#include "viewcore/stage_renderer.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr double kRepaintBudgetSeconds = 0.016;

struct CJunction {
  CKelvorNetwork network{true};
  CSampleSignalNode sample;
  CJunction() {
    CSampleSignalNodeShape def;
    def.linkCount = 16;
    def.stageCount = 12;
    def.cycleTime = 240;
    sample = BuildSampleSignalNode(network, def);
    LayOutSampleJunction(*sample.node, 5000, 3000);
  }
};

void Repaint(benchmark::State& state) {
  static CJunction junction;
  CStages* stages = &junction.sample.node->GetSignalNodeControl()->GetStages();
  QImage image(1920, 400, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  const CRect area = StageBoxArea(junction.sample.node, false);
  const CBudget budget(state, kRepaintBudgetSeconds);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    CPainterDC dc(&painter);
    ApplyGridBoxMapping(dc, ComputeGridBoxMapping(image.width(), image.height(), 1, 22, 22, area));
    CStageViewRenderer renderer(stages, area);
    renderer.topMarginPixels = renderer.bottomMarginPixels = 22;
    renderer.linkTextHeight = 60;
    renderer.selectedElement = stages->GetStage(2);
    renderer.DrawInto(dc);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["boxes"] = stages->GetCount();
}

}  // namespace

BENCHMARK(Repaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
