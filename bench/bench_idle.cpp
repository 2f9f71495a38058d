// What the program costs while nobody touches it: the main window offscreen, first without a
// document, then with the street grid of bench_scale open in its layout window (2,000 and 32,000
// links), each left idle for 3 s. The document is unmodified, so there is nothing to save: the
// program's own timers (the toolbars' update, the auto-save's tick) run only after something
// happened, and nothing happens.
//
// Reported: "ms_per_s" (the process's processor time a second with the document open),
// "no_document_ms_per_s" (the same before it was opened, in the same run) and "x_no_document",
// their ratio: idle work that grows with the network shows as a ratio growing with the size.
// The clocks are read before the benchmark wakes the program to end the idle time, so that its own
// wake-up is not counted; "x_no_document_with_end_wake" is the ratio with it counted, as a timer
// of the window's thread would end the idle time. "wakes_per_s" and "no_document_wakes_per_s": how
// often the window's event loop woke a second of its own accord; "rss_MB" and
// "no_document_rss_MB" the memory the process holds (this machine bills each wake-up in
// proportion to it).
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include <pthread.h>

#include "bench_budget.h"
#include "grid_program.h"
#include "qt_widgets_benchmark_main.h"

namespace {

// KELVOR_BENCH_IDLE_MS sets another length (to profile the idle time).
const int kIdleMs = qEnvironmentVariableIsSet("KELVOR_BENCH_IDLE_MS") ? qEnvironmentVariableIntValue("KELVOR_BENCH_IDLE_MS") : 3000;

// Processor time a second of the whole process over kIdleMs of the event loop with nothing to do.
// The idle time is ended from a thread of the benchmark's own that reads the clocks first (its
// own time left out) and only then wakes the window's thread: the wake-up that ends the
// measurement is the benchmark's, not the program's, and on this machine a wake-up alone costs the more the more memory the
// process holds. `withEndWake` gets the figure read after that wake-up (as a timer of the window's
// thread would end it) for comparison.
double IdleMsPerSecond(double* windowThreadMsPerSecond = nullptr, double* wakesPerSecond = nullptr,
                       double* withEndWake = nullptr) {
  std::atomic<int> wakes{0};
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  const QMetaObject::Connection counting =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&wakes] { ++wakes; });
  clockid_t windowClock{};
  pthread_getcpuclockid(pthread_self(), &windowClock);
  const auto seconds = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  QEventLoop loop;
  double processAtEnd = 0.0, threadAtEnd = 0.0, monotonicStart = 0.0, monotonicEnd = 0.0;
  int wakesAtEnd = 0;
  const double start = ProcessorSeconds();
  const double threadStart = ThreadSeconds();
  monotonicStart = seconds(CLOCK_MONOTONIC);
  // The program's own event loop, as it runs between a user's actions.
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    monotonicEnd = seconds(CLOCK_MONOTONIC);
    threadAtEnd = seconds(windowClock);
    // Less this thread's own time, its wake-up from the sleep included.
    processAtEnd = ProcessorSeconds() - ThreadSeconds();
    wakesAtEnd = wakes.load();  // the program's own wake-ups
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  ender.join();
  const double afterWake = ProcessorSeconds();
  QObject::disconnect(counting);
  const double elapsed = monotonicEnd - monotonicStart;
  if (wakesPerSecond) *wakesPerSecond = double(wakesAtEnd) / elapsed;
  if (windowThreadMsPerSecond) *windowThreadMsPerSecond = (threadAtEnd - threadStart) * 1000.0 / elapsed;
  if (withEndWake) *withEndWake = (afterWake - start) * 1000.0 / elapsed;
  // With KELVOR_BENCH_MARK set, the idle time's span on the monotonic clock (to cut a profile).
  if (qEnvironmentVariableIsSet("KELVOR_BENCH_MARK")) std::fprintf(stderr, "idle %.6f,%.6f\n", monotonicStart, monotonicEnd);
  return (processAtEnd - start) * 1000.0 / elapsed;
}

void Idle(benchmark::State& state) {
  grid_program::CProgram program;
  double none = 0.0, open = 0.0, noneThread = 0.0, openThread = 0.0, noneWakes = 0.0, openWakes = 0.0;
  double noneMB = 0.0, openMB = 0.0, noneWithEnd = 0.0, openWithEnd = 0.0;
  for (auto _ : state) {
    none = IdleMsPerSecond(&noneThread, &noneWakes, &noneWithEnd);
    noneMB = grid_program::ResidentMegabytes();
    CKelvorDoc* doc = program.OpenGrid(int(state.range(0)));
    if (doc == nullptr) {
      state.SkipWithError("the grid did not open");
      return;
    }
    // What opening left to do (the first paints) is done before the idle time starts.
    QTest::qWait(2000);
    open = IdleMsPerSecond(&openThread, &openWakes, &openWithEnd);
    openMB = grid_program::ResidentMegabytes();
  }
  state.counters["wakes_per_s"] = openWakes;
  state.counters["no_document_wakes_per_s"] = noneWakes;
  state.counters["rss_MB"] = openMB;
  state.counters["no_document_rss_MB"] = noneMB;
  state.counters["ms_per_s"] = open;
  state.counters["no_document_ms_per_s"] = none;
  state.counters["x_no_document"] = none > 0.0 ? open / none : 0.0;
  state.counters["x_no_document_with_end_wake"] = noneWithEnd > 0.0 ? openWithEnd / noneWithEnd : 0.0;
  // The window's thread alone (the process's other threads left out).
  state.counters["window_ms_per_s"] = openThread;
  state.counters["window_x_no_document"] = noneThread > 0.0 ? openThread / noneThread : 0.0;
}

}  // namespace

BENCHMARK(Idle)->Arg(2000)->Arg(32000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
