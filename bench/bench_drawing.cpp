// Cost of the drawing layer's hot paths: measuring text from the metric table and recording
// a diagram-sized drawing as a metafile.
#include <benchmark/benchmark.h>

#include "platform/emf_recorder.h"
#include "platform/sample_drawing.h"

static void TextExtent(benchmark::State& state) {
  CMeasureDC dc;
  CFontDesc f;
  f.height = 40;
  dc.SelectObject(CFont(f));
  for (auto _ : state) benchmark::DoNotOptimize(dc.GetTextExtent("Link 123/4 Flow 1234 pcu/h"));
}
BENCHMARK(TextExtent);

static void RecordSampleDrawing(benchmark::State& state) {
  for (auto _ : state) {
    CEmfRecorder recorder;
    for (int i = 0; i < 20; ++i) DrawSampleDrawing(recorder);
    benchmark::DoNotOptimize(recorder.Close());
  }
}
BENCHMARK(RecordSampleDrawing);

BENCHMARK_MAIN();
