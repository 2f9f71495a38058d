// Saving, opening and undo snapshots of a large document, each against a baseline that only
// reads the same file and splits it into lines. Every benchmark reports its processor time per
// iteration as a multiple of that baseline ("x_baseline"), measured in the same run; processor
// time keeps the ratios steady on a busy machine. Documents made by a step are destroyed after
// its clock stops: tearing a network down is the model's cost, not the file's.
//
// The document: 500 signalled nodes, 2,000 links, 4 flow groups, every kind of card in use
// (labels, routes, link delays, bonus greens, phases, graph and print pages, lists, and TRANSYT
// results that saves embed). The snapshot is measured again on a document twice as large
// (1,000 nodes): "x_half_size" is its time over the smaller one's, about 2 when the cost grows
// in proportion to the document.
//
// Budgets (x_baseline): load 8, save 6, write to memory 5, snapshot write and restore 10 (on
// both sizes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench_budget.h"
#include "cards/card.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/flow_groups.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

// A large document of `nodes` signalled nodes, saved once with its results embedded.
struct CLargeDocument {
  CKelvorDocContent doc;
  document_fixture::CPlainStoredResults results;
  std::string path;
  std::string savePath;
  std::string snapshotPath;  // the undo snapshot's bytes, for the snapshots' baseline
  std::size_t fileBytes = 0;
  std::size_t snapshotBytes = 0;
  std::string snapshot;  // the document's undo snapshot, for the restore on its own
  int loadProblems = 0;

  explicit CLargeDocument(int nodes)
      : path("/tmp/kelvor_bench_" + std::to_string(::getpid()) + "_" + std::to_string(nodes) + ".kvr"),
        savePath(path + ".saved"), snapshotPath(path + ".snapshot") {
    document_fixture::BuildLargeNetwork(doc, nodes, 4);
    document_fixture::AddEveryCardKind(doc);
    Save(path);
    snapshot = WriteKelvorSnapshot(doc, kVersion);
    snapshotBytes = snapshot.size();
    kelvor::WriteFileAtomically(snapshotPath, snapshot);
    std::string bytes;
    kelvor::ReadWholeFile(path, bytes);
    fileBytes = bytes.size();
    // A clean document reads back without a word: warnings would be measured with the load.
    CKelvorDocContent opened;
    CFileDataErrors problems;
    Open(opened, &problems);
    loadProblems = problems.GetCount();
    for (int i = 0; i < problems.GetCount(); ++i)
      std::fprintf(stderr, "bench_kelvor_file: load problem: %s\n", problems.GetAt(i)->Message.c_str());
    // Both files in the page cache before anything is timed.
    ReadAndSplit(path);
    ReadAndSplit(snapshotPath);
  }
  ~CLargeDocument() {
    std::remove(path.c_str());
    std::remove(savePath.c_str());
    std::remove(snapshotPath.c_str());
  }
  void Save(const std::string& to) { SaveKelvorFile(to, doc, kVersion, SaveTypeDocument, {}, true, &results); }
  void Open(CKelvorDocContent& into, CFileDataErrors* problems = nullptr) {
    OpenKelvorFile(path, into, problems, nullptr, &results);
  }
  // The yardstick: the file read whole and split at each line feed into a string per line, by
  // the standard library alone, so that it stays the same when the program's own reading of
  // lines changes.
  static std::size_t ReadAndSplit(const std::string& from) {
    std::string bytes;
    kelvor::ReadWholeFile(from, bytes);
    const std::string_view all(bytes);
    std::string record;
    std::size_t lines = 0;
    for (std::size_t start = 0; start < all.size(); ++lines) {
      std::size_t end = all.find('\n', start);
      if (end == std::string_view::npos) end = all.size();
      std::string_view line = all.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      record.assign(line);
      benchmark::DoNotOptimize(record.data());
      start = end + 1;
    }
    return lines;
  }
};

CLargeDocument& Large(int nodes) {
  static std::map<int, std::unique_ptr<CLargeDocument>> documents;
  std::unique_ptr<CLargeDocument>& document = documents[nodes];
  if (!document) document = std::make_unique<CLargeDocument>(nodes);
  return *document;
}

// Seconds per iteration of each benchmark and size, for the size ratio.
std::map<std::string, double>& Measured() {
  static std::map<std::string, double> measured;
  return measured;
}

// Runs `body` per iteration and reports the mean time as a multiple of the baseline, timed
// beside each step: reading the document's file, or for snapshots the snapshot's bytes (a
// snapshot holds no views and no results). What the body returns is destroyed outside the measured time. The benchmark's
// argument is the node count.
template <class Body>
void Measure(benchmark::State& state, const char* name, Body body, bool snapshotBaseline = false) {
  const int nodes = int(state.range(0));
  CLargeDocument& large = Large(nodes);
  const std::string& baselinePath = snapshotBaseline ? large.snapshotPath : large.path;
  double total = 0.0, baselineTotal = 0.0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    auto made = body(large);
    total += ThreadSeconds() - start;
    state.PauseTiming();
    made.reset();
    // The baseline again beside every step, so that a busy spell of the machine weighs on both;
    // an untimed read first settles the heap after the teardown (the allocator tidies up on the
    // next large request).
    benchmark::DoNotOptimize(CLargeDocument::ReadAndSplit(baselinePath));
    const double baselineStart = ThreadSeconds();
    benchmark::DoNotOptimize(CLargeDocument::ReadAndSplit(baselinePath));
    baselineTotal += ThreadSeconds() - baselineStart;
    state.ResumeTiming();
  }
  const double perIteration = total / double(state.iterations());
  const double baseline = baselineTotal / double(state.iterations());
  state.counters["x_baseline"] = perIteration / baseline;
  state.counters["baseline_ms"] = baseline * 1000.0;
  state.counters["kB"] = double(snapshotBaseline ? large.snapshotBytes : large.fileBytes) / 1024.0;
  state.counters["load_problems"] = large.loadProblems;
  const std::string key = std::string(name) + "/" + std::to_string(nodes);
  Measured()[key] = perIteration;
  const auto half = Measured().find(std::string(name) + "/" + std::to_string(nodes / 2));
  if (half != Measured().end()) state.counters["x_half_size"] = perIteration / half->second;
}

void BM_BaselineReadAndSplit(benchmark::State& state) {
  Measure(state, "baseline", [](CLargeDocument& large) {
    benchmark::DoNotOptimize(CLargeDocument::ReadAndSplit(large.path));
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_BaselineReadAndSplit)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Measure(state, "save", [](CLargeDocument& large) {
    large.Save(large.savePath);
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_Save)->Arg(500)->Unit(benchmark::kMillisecond);

// The save without the file: formatting the cards into memory.
void BM_WriteToMemory(benchmark::State& state) {
  Measure(state, "write", [](CLargeDocument& large) {
    std::string bytes;
    bytes.reserve(4 << 20);
    CCardOutputMemory output(bytes);
    CKelvorFileWriterV1 writer(large.doc, output, kVersion);
    writer.SetStoredResults(&large.results);
    writer.Write(false, true, SaveTypeDocument);
    benchmark::DoNotOptimize(bytes.data());
    return std::unique_ptr<CKelvorDocContent>();
  });
}
BENCHMARK(BM_WriteToMemory)->Arg(500)->Unit(benchmark::kMillisecond);

// The cards alone: every line read and parsed as its card, without building the model.
void BM_ParseCardsOnly(benchmark::State& state) {
  Measure(state, "parse", [](CLargeDocument& large) {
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
BENCHMARK(BM_ParseCardsOnly)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  Measure(state, "load", [](CLargeDocument& large) {
    auto opened = std::make_unique<CKelvorDocContent>();
    large.Open(*opened);
    return opened;
  });
}
BENCHMARK(BM_Load)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_SnapshotWriteAndRestore(benchmark::State& state) {
  Measure(state, "snapshot", [](CLargeDocument& large) {
    const std::string snapshot = WriteKelvorSnapshot(large.doc, kVersion);
    auto restored = std::make_unique<CKelvorDocContent>();
    RestoreKelvorSnapshot(snapshot, *restored);
    return restored;
  }, true);
}
BENCHMARK(BM_SnapshotWriteAndRestore)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);


// The snapshot's two halves apart, to see which side a change moved.
void BM_SnapshotWriteOnly(benchmark::State& state) {
  Measure(state, "snapshot write", [](CLargeDocument& large) {
    const std::string snapshot = WriteKelvorSnapshot(large.doc, kVersion);
    benchmark::DoNotOptimize(snapshot.data());
    return std::unique_ptr<CKelvorDocContent>();
  }, true);
}
BENCHMARK(BM_SnapshotWriteOnly)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_SnapshotRestoreOnly(benchmark::State& state) {
  Measure(state, "snapshot restore", [](CLargeDocument& large) {
    auto restored = std::make_unique<CKelvorDocContent>();
    RestoreKelvorSnapshot(large.snapshot, *restored);
    return restored;
  }, true);
}
BENCHMARK(BM_SnapshotRestoreOnly)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
