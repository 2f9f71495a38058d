// The network layout renderer on Grid500 (500 signalled nodes, 2,000 links, about 3,000
// connectors) in the Results Summary format with connectors and stop lines on: a full redraw
// into a 1920 x 1080 image through the painter context at every zoom from Zoom To Fit (the whole
// grid, about 0.092) to 4, the middle of the grid in the middle of the view
// (RedrawAtZoom/<zoom x 1000>; 92 is Zoom To Fit), and the bounds pass that Zoom To Fit and the
// scroll sizes ask for. Budgets: 8 ms for a redraw (half a frame: a drag step also moves the
// items and shows the picture), 5 ms for the bounds pass ("x_budget").
//
// WheelZoomSweep: from Zoom To Fit, wheel steps in to zoom 4 and back out, about the middle of one
// view as a person's wheel makes them (each step 0.05 of zoom, CZoomPan::WheelZoomFactor), each step
// timed as the redraw after it. Every sweep runs in a process of its own, started afresh, so that
// every kept font, text and glyph image is as empty as after the program's start; the drawing at
// Zoom To Fit before the first step (the window opening) is not timed. Each step's time is the
// median of its times in the sweeps (three: a spell of other work on the machine during one sweep
// does not make a step's time); it reports the worst and the median step, "x_budget" (the worst
// over a frame, 16 ms) and "worst_any_ms" (the worst step of any one sweep).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QFileInfo>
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

// The view's picture: 1920 x 1080 at 96 dots an inch.
QImage ViewImage() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

// The network drawn into the picture as the view draws it, onto white where `clear`, else over
// what the picture holds.
void DrawInto(QImage& image, CNetworkLayoutRenderer& renderer, const CZoomPan& zp, bool clear = false) {
  QPainter painter(&image);
  if (clear) painter.fillRect(image.rect(), Qt::white);
  CPainterDC dc(&painter);
  zp.PrepareDC(dc);
  renderer.Render(&dc, nullptr);
}

void Redraw(benchmark::State& state, const CZoomPan& zp, const std::string& name) {
  QImage image = ViewImage();
  CNetworkLayoutRenderer renderer = Prepared();
  const CBudget budget(state, 0.008);
  for (auto _ : state) {
    DrawInto(image, renderer, zp);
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
  for (int i = 0; i < count; ++i) DrawInto(image, renderer, zp);
}

int Profile(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const long zoom = argc > 2 ? std::atol(argv[2]) : 1000;
  const int count = argc > 3 ? std::atoi(argv[3]) : 10;
  QImage image = ViewImage();
  CNetworkLayoutRenderer renderer = Prepared();
  const CZoomPan zp = ViewAt(zoom);
  DrawInto(image, renderer, zp);  // the first drawing loads the fonts
  ProfiledRedraws(renderer, image, zp, count);
  return 0;
}

// From Zoom To Fit, wheel steps about `mouse` in to zoom 4 and back out, as the layout view makes
// them (its limits of zoom); `afterStep` is called after each.
template <class AfterStep>
void WheelSweep(CZoomPan& zp, CPoint mouse, AfterStep afterStep) {
  zp.m_maxZoom = 10;  // the layout view's limits
  zp.m_minZoom = 0.05;
  const double fit = zp.m_zoom;
  const auto step = [&](int delta) {
    zp.ZoomAboutPoint(mouse, zp.WheelZoomFactor(delta, false), 96, 96);
    afterStep();
  };
  while (zp.m_zoom < 4.0) step(120);          // away from the user: in
  while (zp.m_zoom > fit + 1e-9) step(-120);  // back out to where it began
}

// "bench_layout_render pictures FOLDER": every zoom drawn twice onto white (the second with every
// kept font and text warm) and once more over itself, and each step of a wheel sweep, written as
// raw pixels, to compare a change of the drawing byte for byte.
int Pictures(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromUtf8(argv[2]);
  if (!QFileInfo(folder).isDir()) {
    std::fprintf(stderr, "bench_layout_render: \"%s\" is not a folder\n", argv[2]);
    return 1;
  }
  QImage image = ViewImage();
  int unwritten = 0;
  const auto save = [&](const QString& name) {
    const QByteArray path = (folder + "/" + name + ".raw").toUtf8();
    FILE* f = std::fopen(path.constData(), "wb");
    const bool written = f != nullptr &&
                         std::fwrite(image.constBits(), 1, std::size_t(image.sizeInBytes()), f) ==
                             std::size_t(image.sizeInBytes());
    if ((f == nullptr || std::fclose(f) != 0 || !written) && unwritten++ == 0)
      std::fprintf(stderr, "bench_layout_render: cannot write %s\n", path.constData());
  };
  CNetworkLayoutRenderer renderer = Prepared();
  for (long z : {92L, 150L, 200L, 300L, 500L, 1000L, 4000L}) {
    const CZoomPan zp = ViewAt(z);
    DrawInto(image, renderer, zp, true);
    save(QString("zoom%1-first").arg(z));
    DrawInto(image, renderer, zp, true);
    save(QString("zoom%1-again").arg(z));
    DrawInto(image, renderer, zp);
    save(QString("zoom%1-over").arg(z));
  }
  CZoomPan zp = ViewAt(92);
  int step = 0;
  WheelSweep(zp, {kWidth / 3, kHeight / 3}, [&] {
    DrawInto(image, renderer, zp, true);
    save(QString("sweep%1").arg(step++, 3, 10, QChar('0')));
  });
  return unwritten == 0 ? 0 : 1;
}

// One sweep, in the process of its own ("bench_layout_render sweep"): prints each step's redraw in
// microseconds of processor time, one a line.
int Sweep(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QImage image = ViewImage();
  CNetworkLayoutRenderer renderer = Prepared();
  CZoomPan zp = ViewAt(92);
  DrawInto(image, renderer, zp, true);  // the window opening at Zoom To Fit
  WheelSweep(zp, {kWidth / 2, kHeight / 2}, [&] {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    DrawInto(image, renderer, zp, true);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    std::printf("%.1f\n", double(end.tv_sec - start.tv_sec) * 1e6 + double(end.tv_nsec - start.tv_nsec) * 1e-3);
  });
  return 0;
}

// Runs one sweep in a new process of this program and gives its steps' times in seconds.
std::vector<double> SweepInNewProcess() {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    char program[] = "/proc/self/exe";
    char mode[] = "sweep";
    char* args[] = {program, mode, nullptr};
    ::execv(program, args);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::vector<double> steps;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    steps.push_back(std::atof(text.substr(at, end - at).c_str()) * 1e-6);
    at = end + 1;
  }
  return steps;
}

void WheelZoomSweep(benchmark::State& state) {
  std::vector<std::vector<double>> sweeps;
  for (auto _ : state) sweeps.push_back(SweepInNewProcess());
  std::size_t count = sweeps.empty() ? 0 : sweeps.front().size();
  for (const auto& sweep : sweeps) count = std::min(count, sweep.size());
  if (count == 0) {
    state.SkipWithError("no sweep ran");
    return;
  }
  std::vector<double> steps;
  double worstAny = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<double> times;
    for (const auto& sweep : sweeps) times.push_back(sweep[i]);
    std::sort(times.begin(), times.end());
    steps.push_back(times[times.size() / 2]);
    worstAny = std::max(worstAny, times.back());
  }
  std::sort(steps.begin(), steps.end());
  const double worst = steps.back(), median = steps[steps.size() / 2];
  state.counters["worst_ms"] = worst * 1000.0;
  state.counters["median_ms"] = median * 1000.0;
  state.counters["worst_any_ms"] = worstAny * 1000.0;
  state.counters["steps"] = double(count);
  state.counters["x_budget"] = worst / 0.016;
}

}  // namespace

BENCHMARK(RedrawAtZoom)->Arg(92)->Arg(150)->Arg(200)->Arg(300)->Arg(500)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundsPass)->Unit(benchmark::kMillisecond);
BENCHMARK(WheelZoomSweep)->Iterations(3)->Unit(benchmark::kMillisecond);

// "bench_layout_render profile <zoom x 1000> <count>" only redraws, for instruction counts under
// callgrind: --toggle-collect='*ProfiledRedraws*', then divide by the count. "bench_layout_render
// sweep" runs one wheel sweep (WheelZoomSweep starts it in a process of its own).
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "profile") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return Profile(argc, argv);
  }
  if (argc > 2 && std::string(argv[1]) == "pictures") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return Pictures(argc, argv);
  }
  if (argc > 1 && std::string(argv[1]) == "sweep") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return Sweep(argc, argv);
  }
  return RunQtBenchmarks(argc, argv);
}
