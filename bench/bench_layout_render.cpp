// The network layout renderer on Grid500 (500 signalled nodes, 2,000 links, about 3,000
// connectors) in the Results Summary format with connectors and stop lines on: a full redraw
// into a 1920 x 1080 image through the painter context at every zoom from Zoom To Fit (the whole
// grid, about 0.092) to 4, the middle of the grid in the middle of the view
// (RedrawAtZoom/<zoom x 1000>; 92 is Zoom To Fit), and the bounds pass that Zoom To Fit and the
// scroll sizes ask for. Budgets: 8 ms for a redraw (half a frame: a drag step also moves the
// items and shows the picture), 5 ms for the bounds pass ("x_budget").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QGuiApplication>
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

void Redraw(benchmark::State& state, const CZoomPan& zp, const std::string& name) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  CNetworkLayoutRenderer renderer = Prepared();
  const CBudget budget(state, 0.008);
  for (auto _ : state) {
    QPainter painter(&image);
    CPainterDC dc(&painter);
    zp.PrepareDC(dc);
    renderer.Render(&dc, nullptr);
    benchmark::DoNotOptimize(image.constBits());
  }
  // KELVOR_BENCH_PICTURES names a folder for the last picture drawn, to look at.
  if (const char* folder = std::getenv("KELVOR_BENCH_PICTURES"))
    image.save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

// The view's zoom and pan at the zoom times 1,000; 92 stands for Zoom To Fit.
CZoomPan ViewAt(long zoomTimes1000) {
  CZoomPan zp;
  if (zoomTimes1000 == 92) {
    zp.m_minZoom = 0.01;  // the whole grid: about a tenth
    zp.ZoomToFit(GridBounds(), CRect{0, 0, kWidth, kHeight}, 96, 96);
  } else {
    zp.m_zoom = double(zoomTimes1000) / 1000.0;
    zp.m_pan = {kWidth / 2, kHeight / 2};  // the grid's middle in the middle of the view
  }
  return zp;
}

void RedrawAtZoom(benchmark::State& state) {
  const CZoomPan zp = ViewAt(state.range(0));
  state.counters["zoom"] = zp.m_zoom;
  Redraw(state, zp, "zoom" + std::to_string(state.range(0)));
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

// Redraws for instruction counts (see main).
[[gnu::noinline]] void ProfiledRedraws(CNetworkLayoutRenderer& renderer, QImage& image, const CZoomPan& zp, int count) {
  for (int i = 0; i < count; ++i) {
    QPainter painter(&image);
    CPainterDC dc(&painter);
    zp.PrepareDC(dc);
    renderer.Render(&dc, nullptr);
  }
}

int Profile(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const long zoom = argc > 2 ? std::atol(argv[2]) : 1000;
  const int count = argc > 3 ? std::atoi(argv[3]) : 10;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  CNetworkLayoutRenderer renderer = Prepared();
  const CZoomPan zp = ViewAt(zoom);
  {
    // The first drawing loads the fonts.
    QPainter painter(&image);
    CPainterDC dc(&painter);
    zp.PrepareDC(dc);
    renderer.Render(&dc, nullptr);
  }
  ProfiledRedraws(renderer, image, zp, count);
  return 0;
}

}  // namespace

BENCHMARK(RedrawAtZoom)->Arg(92)->Arg(150)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundsPass)->Unit(benchmark::kMillisecond);

// "bench_layout_render profile <zoom x 1000> <count>" only redraws, for instruction counts under
// callgrind: --toggle-collect='*ProfiledRedraws*', then divide by the count.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "profile") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return Profile(argc, argv);
  }
  return RunQtBenchmarks(argc, argv);
}
