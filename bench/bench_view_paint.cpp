// Repaint cost of a scroll-and-pan view: a made-up 2,000-link network drawn through the
// QPainter device context into a 1920 x 1080 image at zoom 1 (the whole network in view) and
// 2.5, with the lines (links, arrows, nodes) and the link texts timed apart, the clearing of the
// image alone (EmptyRepaint: every other figure includes it), and the 20-pixel strip that a pan
// exposes. Budgets ("x_budget"): a full repaint within a frame (16 ms); a text within 5 us
// ("us_per_text": the time over the texts that lie in the view, each 18 to 21 characters, 40
// units high along its link). The figures measured are in docs/figures.md ("Speed of the layout
// drawing"). The painter context sets the texts' glyphs into the picture itself
// (viewkit/painter_glyphs.h); on the shared machine, in quiet minutes, a text at zoom 1 is about
// two microseconds and at zoom 2.5, where its glyphs have six times the pixels, about four (half
// of it blending those pixels, a quarter the texts off the view, which pass through the context
// to be left there); a full repaint is about half a frame. In the machine's slow spells all of
// it takes up to twice as long.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QString>

#include "bench_budget.h"
#include "platform/diagram_line.h"
#include "viewcore/sample_network_renderer.h"
#include "viewcore/zoom_pan.h"
#include "qt_benchmark_main.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum EWhat { kAll = 0, kLines = 1, kTexts = 2, kNothing = 3 };

CSampleNetworkRenderer& Network() {
  // About 5,100 units wide: the whole network fills the view at zoom 1.
  static CSampleNetworkRenderer network(2000, {150, 150}, 150);
  return network;
}

void Paint(QImage& image, double zoom, EWhat what, const QRect& area) {
  CSampleNetworkRenderer& network = Network();
  network.m_bDrawLines = what == kAll || what == kLines;
  network.m_bDrawTexts = what == kAll || what == kTexts;
  CZoomPan zp;
  zp.m_zoom = zoom;
  QPainter painter(&image);
  painter.setClipRect(area);
  painter.fillRect(area, Qt::white);
  CPainterDC dc(&painter);
  zp.PrepareDC(dc);
  network.DrawInto(dc);
}

// The link texts that lie at least partly in the view at the zoom.
int TextsInView(double zoom) {
  CZoomPan zp;
  zp.m_zoom = zoom;
  CMeasureDC dc;
  zp.PrepareDC(dc);
  int count = 0;
  for (const CSampleNetworkRenderer::CSampleLink& link : Network().GetLinks()) {
    const CDiagramLine line(link.to.x, link.to.y, link.from.x, link.from.y);
    CRect box;
    line.DrawTextAlongLine(nullptr, &box, link.text, 40, 0, LineTextLeftOfTravel, 0);
    dc.LPtoDP(box);
    box.Normalize();
    count += box.right >= 0 && box.left < kWidth && box.bottom >= 0 && box.top < kHeight;
  }
  return count;
}

// Returns the processor seconds per repaint.
double Repaint(benchmark::State& state, EWhat what, bool strip) {
  const double zoom = state.range(0) / 10.0;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);  // a pan strip's picture is white beyond the strip
  const QRect area = strip ? QRect(kWidth - 20, 0, 20, kHeight) : QRect(0, 0, kWidth, kHeight);
  const double start = ProcessorSeconds();
  for (auto _ : state) {
    Paint(image, zoom, what, area);
    benchmark::DoNotOptimize(image.constBits());
  }
  // KELVOR_BENCH_PICTURES names a folder for the last picture drawn, to compare or look at.
  if (const char* folder = std::getenv("KELVOR_BENCH_PICTURES")) {
    static const char* const kNames[] = {"all", "lines", "texts", "nothing"};
    image.save(QStringLiteral("%1/view_paint-%2-%3%4.png")
                   .arg(QString::fromUtf8(folder), QString::fromLatin1(kNames[what]))
                   .arg(state.range(0))
                   .arg(strip ? QStringLiteral("-strip") : QString()));
  }
  return (ProcessorSeconds() - start) / double(std::max<std::int64_t>(1, state.iterations()));
}

void FullRepaint(benchmark::State& state) {
  const double seconds = Repaint(state, kAll, false);
  state.counters["x_budget"] = seconds / 0.016;
}
void LinesOnly(benchmark::State& state) { Repaint(state, kLines, false); }
void EmptyRepaint(benchmark::State& state) { Repaint(state, kNothing, false); }
void TextsOnly(benchmark::State& state) {
  const double seconds = Repaint(state, kTexts, false);
  const int texts = TextsInView(state.range(0) / 10.0);
  state.counters["texts"] = texts;
  state.counters["us_per_text"] = seconds * 1e6 / texts;
  state.counters["x_budget"] = seconds * 1e6 / texts / 5.0;
}
void PanStrip(benchmark::State& state) { Repaint(state, kAll, true); }

[[gnu::noinline]] void ProfiledPaints(QImage& image, double zoom, EWhat what, int count) {
  for (int i = 0; i < count; ++i) Paint(image, zoom, what, QRect(0, 0, kWidth, kHeight));
}

}  // namespace

// Zoom times ten: 1 and 2.5.
BENCHMARK(FullRepaint)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(LinesOnly)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyRepaint)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TextsOnly)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(PanStrip)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

// "bench_view_paint profile <all|lines|texts> <zoom x 10> <count>" only paints, for instruction
// counts under callgrind: --toggle-collect='*ProfiledPaints*', then divide by the count.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "profile") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string what = argc > 2 ? argv[2] : "all";
    const double zoom = (argc > 3 ? std::atoi(argv[3]) : 10) / 10.0;
    const int count = argc > 4 ? std::atoi(argv[4]) : 5;
    const EWhat kind = what == "lines" ? kLines : what == "texts" ? kTexts : kAll;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    Paint(image, zoom, kind, QRect(0, 0, kWidth, kHeight));  // fonts and glyphs made
    ProfiledPaints(image, zoom, kind, count);
    return 0;
  }
  return RunQtBenchmarks(argc, argv);
}
