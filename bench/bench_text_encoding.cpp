#include "platform/text_encoding.h"

#include <benchmark/benchmark.h>

// Card files are converted line by line; this keeps an eye on the cost per line.
static void BM_Utf8ToCp1252Line(benchmark::State& state) {
  const std::string line = "LINK     12    3  120  1800    0    0 caf\xC3\xA9 link";
  for (auto _ : state) benchmark::DoNotOptimize(kelvor::Utf8ToCp1252(line));
}
BENCHMARK(BM_Utf8ToCp1252Line);

BENCHMARK_MAIN();
