// What the program costs while nobody touches it: the main window offscreen, first without a
// document, then with the street grid of bench_scale open in its layout window (2,000 and 32,000
// links), each left idle for 3 s while the program's own timers run (the toolbars' state four
// times a second, the auto-save's tick once a second). The document is unmodified, so no recovery
// copy is written.
//
// Reported: "ms_per_s" (the process's processor time a second with the document open),
// "no_document_ms_per_s" (the same before it was opened, in the same run) and "x_no_document",
// their ratio: idle work that grows with the network shows as a ratio growing with the size.
#include <benchmark/benchmark.h>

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
double IdleMsPerSecond(double* windowThreadMsPerSecond = nullptr) {
  QElapsedTimer wall;
  const double start = ProcessorSeconds();
  const double threadStart = ThreadSeconds();
  wall.start();
  // The program's own event loop, as it runs between a user's actions.
  QEventLoop loop;
  QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
  loop.exec();
  const double seconds = double(wall.elapsed()) / 1000.0;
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
  double none = 0.0, open = 0.0, noneThread = 0.0, openThread = 0.0;
  for (auto _ : state) {
    none = IdleMsPerSecond(&noneThread);
    CKelvorDoc* doc = program.OpenGrid(int(state.range(0)));
    if (doc == nullptr) {
      state.SkipWithError("the grid did not open");
      return;
    }
    // What opening left to do (the first paints) is done before the idle time starts.
    QTest::qWait(2000);
    open = IdleMsPerSecond(&openThread);
  }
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
