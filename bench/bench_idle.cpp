// What the program costs while nobody touches it: the main window offscreen, first without a
// document, then with the street grid of bench_scale open in its layout window (2,000 and 32,000
// links), each left idle for 3 s. The document is unmodified, so there is nothing to save: the
// program's own timers (the toolbars' update, the auto-save's tick) run only after something
// happened, and nothing happens.
//
// Reported: "ms_per_s" (the process's processor time a second with the document open),
// "no_document_ms_per_s" (the same before it was opened, in the same run) and "x_no_document",
// their ratio: idle work that grows with the network shows as a ratio growing with the size.
// "wakes_per_s" and "no_document_wakes_per_s": how often the window's event loop woke a second
// (the benchmark's own end of the idle time among them); "rss_MB" and "no_document_rss_MB" the
// memory the process holds (this machine bills each wake-up in proportion to it).
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <QTest>

#include "bench_budget.h"
#include "grid_program.h"
#include "qt_widgets_benchmark_main.h"

namespace {

// KELVOR_BENCH_IDLE_MS sets another length (to profile the idle time).
const int kIdleMs = qEnvironmentVariableIsSet("KELVOR_BENCH_IDLE_MS") ? qEnvironmentVariableIntValue("KELVOR_BENCH_IDLE_MS") : 3000;

// Processor time a second of the whole process over kIdleMs of the event loop with nothing to do.
double IdleMsPerSecond(double* windowThreadMsPerSecond = nullptr, double* wakesPerSecond = nullptr) {
  int wakes = 0;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  const QMetaObject::Connection counting =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&wakes] { ++wakes; });
  QElapsedTimer wall;
  const double start = ProcessorSeconds();
  const double threadStart = ThreadSeconds();
  wall.start();
  // The program's own event loop, as it runs between a user's actions.
  QEventLoop loop;
  QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
  loop.exec();
  const double seconds = double(wall.elapsed()) / 1000.0;
  QObject::disconnect(counting);
  if (wakesPerSecond) *wakesPerSecond = double(wakes) / seconds;
  if (windowThreadMsPerSecond) *windowThreadMsPerSecond = (ThreadSeconds() - threadStart) * 1000.0 / seconds;
  // With KELVOR_BENCH_MARK set, the idle time's span on the monotonic clock (to cut a profile).
  if (qEnvironmentVariableIsSet("KELVOR_BENCH_MARK")) {
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double to = double(end.tv_sec) + double(end.tv_nsec) * 1e-9;
    std::fprintf(stderr, "idle %.6f,%.6f\n", to - seconds, to);
  }
  return (ProcessorSeconds() - start) * 1000.0 / seconds;
}

void Idle(benchmark::State& state) {
  grid_program::CProgram program;
  double none = 0.0, open = 0.0, noneThread = 0.0, openThread = 0.0, noneWakes = 0.0, openWakes = 0.0;
  double noneMB = 0.0, openMB = 0.0;
  for (auto _ : state) {
    none = IdleMsPerSecond(&noneThread, &noneWakes);
    noneMB = grid_program::ResidentMegabytes();
    CKelvorDoc* doc = program.OpenGrid(int(state.range(0)));
    if (doc == nullptr) {
      state.SkipWithError("the grid did not open");
      return;
    }
    // What opening left to do (the first paints) is done before the idle time starts.
    QTest::qWait(2000);
    open = IdleMsPerSecond(&openThread, &openWakes);
    openMB = grid_program::ResidentMegabytes();
  }
  state.counters["wakes_per_s"] = openWakes;
  state.counters["no_document_wakes_per_s"] = noneWakes;
  state.counters["rss_MB"] = openMB;
  state.counters["no_document_rss_MB"] = noneMB;
  state.counters["ms_per_s"] = open;
  state.counters["no_document_ms_per_s"] = none;
  state.counters["x_no_document"] = none > 0.0 ? open / none : 0.0;
  // The window's thread alone (the process's other threads left out).
  state.counters["window_ms_per_s"] = openThread;
  state.counters["window_x_no_document"] = noneThread > 0.0 ? openThread / noneThread : 0.0;
}

}  // namespace

BENCHMARK(Idle)->Arg(2000)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
