#pragma once
// The main program of the benchmarks that make widgets: a widgets application (offscreen unless
// another platform is asked for), then every registered benchmark.
#include <benchmark/benchmark.h>

#include <QApplication>

inline int RunQtWidgetsBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
