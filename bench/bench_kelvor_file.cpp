// Saving, opening and undo snapshots of a large document, each against a baseline that only
// reads the same file and splits it into lines. Every benchmark reports its processor time per
// iteration as a multiple of that baseline ("x_baseline"), measured in the same run; processor
// time keeps the ratios steady on a busy machine. Documents made by a step are destroyed after
// its clock stops: tearing a network down is the model's cost, not the file's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "cards/card.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

// 500 signalled nodes, 2,000 links, 4 flow groups, stage data everywhere, saved once.
struct CLargeDocument {
  CKelvorDocContent doc;
  std::string path = "/tmp/kelvor_bench_" + std::to_string(::getpid()) + ".kvr";
  std::string savePath = path + ".saved";
  double baselineSeconds = 0.0;
  std::size_t fileBytes = 0;

  CLargeDocument() {
    document_fixture::BuildLargeNetwork(doc, 500, 4);
    SaveKelvorFile(path, doc, kVersion);
    std::string bytes;
    kelvor::ReadWholeFile(path, bytes);
    fileBytes = bytes.size();
    // The baseline: the best of several reads, so that the ratios are not inflated by a slow one.
    baselineSeconds = 1e9;
    for (int i = 0; i < 20; ++i) {
      const double start = Now();
      ReadAndSplit();
      baselineSeconds = std::min(baselineSeconds, Now() - start);
    }
  }
  ~CLargeDocument() {
    std::remove(path.c_str());
    std::remove(savePath.c_str());
  }
  std::size_t ReadAndSplit() const {
    std::string bytes;
    kelvor::ReadWholeFile(path, bytes);
    CCardStreamMemory stream(bytes);
    std::string record;
    std::size_t lines = 0;
    while (stream.ReadRecord(record)) ++lines;
    return lines;
  }
  static double Now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
  }
};

CLargeDocument& Large() {
  static CLargeDocument large;
  return large;
}

// Runs `body` per iteration and reports the mean time as a multiple of the baseline. What the
// body returns is destroyed outside the measured time.
template <class Body>
void Measure(benchmark::State& state, Body body) {
  CLargeDocument& large = Large();
  double total = 0.0;
  for (auto _ : state) {
    const double start = CLargeDocument::Now();
    auto made = body(large);
    total += CLargeDocument::Now() - start;
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  state.counters["x_baseline"] = total / double(state.iterations()) / large.baselineSeconds;
  state.counters["baseline_ms"] = large.baselineSeconds * 1000.0;
  state.counters["file_kB"] = double(large.fileBytes) / 1024.0;
}

void BM_BaselineReadAndSplit(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    benchmark::DoNotOptimize(large.ReadAndSplit());
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_BaselineReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    SaveKelvorFile(large.savePath, large.doc, kVersion);
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The save without the file: formatting the cards into memory.
void BM_WriteToMemory(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    std::string bytes;
    bytes.reserve(4 << 20);
    CCardOutputMemory output(bytes);
    CKelvorFileWriterV1(large.doc, output, kVersion).Write(false, false, SaveTypeDocument);
    benchmark::DoNotOptimize(bytes.data());
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMillisecond);

// The cards alone: every line read and parsed as its card, without building the model.
void BM_ParseCardsOnly(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    std::string bytes;
    kelvor::ReadWholeFile(large.path, bytes);
    CCardStreamMemory stream(bytes);
    std::string record;
    long long sum = 0;
    while (stream.ReadRecord(record)) sum += CCard::LineChecksum(record) + CCardFields(record).Int(6, 5);
    benchmark::DoNotOptimize(sum);
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_ParseCardsOnly)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    auto opened = std::make_unique<CKelvorDocContent>();
    OpenKelvorFile(large.path, *opened);
    return opened;
  });
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SnapshotWriteAndRestore(benchmark::State& state) {
  Measure(state, [](CLargeDocument& large) {
    const std::string snapshot = WriteKelvorSnapshot(large.doc, kVersion);
    auto restored = std::make_unique<CKelvorDocContent>();
    RestoreKelvorSnapshot(snapshot, *restored);
    return restored;
  });
}
BENCHMARK(BM_SnapshotWriteAndRestore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
