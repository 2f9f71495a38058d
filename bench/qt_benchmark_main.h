#pragma once
// The main program of the benchmarks that draw through Qt: a GUI application (offscreen unless
// another platform is asked for), then every registered benchmark.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

inline int RunQtBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
