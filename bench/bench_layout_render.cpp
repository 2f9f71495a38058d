// The network layout renderer on Grid500 (500 signalled nodes, 2,000 links, about 3,000
// connectors) in the Results Summary format with connectors and stop lines on: a full redraw
// into a 1920 x 1080 image through the painter context at zoom 1 (the middle of the grid in
// view) and at Zoom To Fit (the whole grid), and the bounds pass that Zoom To Fit and the scroll
// sizes ask for. Budgets: 16 ms for a redraw, 5 ms for the bounds pass ("x_budget").
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QImage>
#include <QString>
#include <QPainter>

#include "../tests/diagram/layout_fixtures.h"
#include "bench_budget.h"
#include "model/preferences.h"
#include "qt_benchmark_main.h"
#include "viewcore/network_layout_renderer.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

layout_fixtures::CLayoutScene& Grid() {
  static std::unique_ptr<layout_fixtures::CLayoutScene> grid = [] {
    CPreferences& p = Preferences();
    p.ShowLinkConnectors = 1;
    p.ShowStopLines = 1;
    return layout_fixtures::Grid500();
  }();
  return *grid;
}

CNetworkLayoutRenderer Prepared() {
  CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
  PrepareRenderer(r, Grid().Display(LayoutModeNormal, 8), false);
  return r;
}

CRect GridBounds() {
  CNetworkLayoutRenderer r = Prepared();
  CMeasureDC dc;
  CRect bounds;
  r.Render(&dc, &bounds);
  return bounds;
}

void Redraw(benchmark::State& state, const CZoomPan& zp, const char* name) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  CNetworkLayoutRenderer renderer = Prepared();
  const CBudget budget(state, 0.016);
  for (auto _ : state) {
    QPainter painter(&image);
    CPainterDC dc(&painter);
    zp.PrepareDC(dc);
    renderer.Render(&dc, nullptr);
    benchmark::DoNotOptimize(image.constBits());
  }
  // KELVOR_BENCH_PICTURES names a folder for the last picture drawn, to look at.
  if (const char* folder = std::getenv("KELVOR_BENCH_PICTURES"))
    image.save(QString::fromUtf8(folder) + "/" + QString::fromUtf8(name) + ".png");
}

void RedrawAtZoom1(benchmark::State& state) {
  CZoomPan zp;
  zp.m_zoom = 1.0;
  zp.m_pan = {kWidth / 2, kHeight / 2};  // the grid's middle in the middle of the view
  Redraw(state, zp, "zoom1");
}

void RedrawAtFit(benchmark::State& state) {
  CZoomPan zp;
  zp.m_minZoom = 0.01;  // the whole grid: about a tenth
  zp.ZoomToFit(GridBounds(), CRect{0, 0, kWidth, kHeight}, 96, 96);
  state.counters["zoom"] = zp.m_zoom;
  Redraw(state, zp, "fit");
}

void BoundsPass(benchmark::State& state) {
  CNetworkLayoutRenderer renderer = Prepared();
  CMeasureDC dc;
  const CBudget budget(state, 0.005);
  for (auto _ : state) {
    CRect bounds;
    renderer.Render(&dc, &bounds);
    benchmark::DoNotOptimize(bounds);
  }
}

}  // namespace

BENCHMARK(RedrawAtZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundsPass)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
