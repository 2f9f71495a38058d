// Repaint cost of a scroll-and-pan view: a made-up 2,000-link network drawn through the
// QPainter device context into a 1920 x 1080 image at zoom 1 (the whole network in view) and
// 2.5, with the lines (links, arrows, nodes) and the link texts timed apart, and the 20-pixel
// strip that a pan exposes. A full repaint should stay within 16 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "viewcore/sample_network_renderer.h"
#include "viewcore/zoom_pan.h"
#include "qt_benchmark_main.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum EWhat { kAll = 0, kLines = 1, kTexts = 2 };

CSampleNetworkRenderer& Network() {
  // About 5,100 units wide: the whole network fills the view at zoom 1.
  static CSampleNetworkRenderer network(2000, {150, 150}, 150);
  return network;
}

void Paint(QImage& image, double zoom, EWhat what, const QRect& area) {
  CSampleNetworkRenderer& network = Network();
  network.m_bDrawLines = what != kTexts;
  network.m_bDrawTexts = what != kLines;
  CZoomPan zp;
  zp.m_zoom = zoom;
  QPainter painter(&image);
  painter.setClipRect(area);
  painter.fillRect(area, Qt::white);
  CPainterDC dc(&painter);
  zp.PrepareDC(dc);
  network.DrawInto(dc);
}

void Repaint(benchmark::State& state, EWhat what, bool strip) {
  const double zoom = state.range(0) / 10.0;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  const QRect area = strip ? QRect(kWidth - 20, 0, 20, kHeight) : QRect(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    Paint(image, zoom, what, area);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void FullRepaint(benchmark::State& state) { Repaint(state, kAll, false); }
void LinesOnly(benchmark::State& state) { Repaint(state, kLines, false); }
void TextsOnly(benchmark::State& state) { Repaint(state, kTexts, false); }
void PanStrip(benchmark::State& state) { Repaint(state, kAll, true); }

}  // namespace

// Zoom times ten: 1 and 2.5.
BENCHMARK(FullRepaint)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(LinesOnly)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(TextsOnly)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(PanStrip)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
