// Cost of a screen of TRANSYT flow profile graphs: six tiles 112 mm wide (two columns, three rows,
// as the graphs view lays them out), each of a 60-step cycle with flows up to 3,600 PCU/h in
// blocks of 100, two upstream green bands, one graph selected with a highlighted range, drawn
// through the QPainter context into a screen-sized image. The six should stay within a frame
// (16 ms); the benchmark reports its mean time as a share of that budget ("x_budget", processor
// time).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "bench_budget.h"
#include "model/transyt_results.h"
#include "qt_benchmark_main.h"
#include "viewcore/transyt_graph_link_renderer.h"
#include "viewkit/painter_dc.h"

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
  QImage image(widthUnits * 96 / 254 + 1, heightUnits * 96 / 254 + 1, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  const CBudget budget(state, kScreenBudgetSeconds);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    CPainterDC dc(&painter);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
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

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
