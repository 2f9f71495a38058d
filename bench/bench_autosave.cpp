// The recovery copy written by the auto-save's idle tick on the user-interface thread, for the
// program's document holding a large network (500 signalled nodes, 2,000 links, 4 flow groups).
// The window is blocked for the whole tick, so wall time is measured: the document as bytes
// (card writer) and the atomic write with its flushes to disk. Each benchmark reports
// milliseconds per copy, the multiple of a baseline measured in the same run (the card writer
// alone writing the same document into memory, "x_write") and the share of the 100 ms budget
// ("of_budget").
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/kelvor_document_files.h"
#include "auto_save_test_support.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_file_writer.h"
#include "document/auto_save_manager.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/flow_groups.h"
#include "platform/file_system.h"
#include "qt_benchmark_main.h"

namespace {

constexpr double kBudgetMs = 100.0;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct CLargeDocument {
  std::shared_ptr<CDocumentFiles> files{MakeDocumentFiles()};
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(files);
  std::string folder;
  double baselineSeconds = 1e9;

  CLargeDocument() {
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 4);
    doc->SetModifiedFlag(true);
    folder = kelvor::MakeUniqueFolder(std::filesystem::temp_directory_path().string(), "kelvor-bench-autosave-");
    for (int i = 0; i < 10; ++i) {
      const double start = Now();
      benchmark::DoNotOptimize(WriteKelvorSnapshot(doc->GetDocData().GetContent(), "2, 13, 0, 0"));
      baselineSeconds = std::min(baselineSeconds, Now() - start);
    }
  }
  ~CLargeDocument() { kelvor::RemoveTree(folder); }
};

CLargeDocument& Large() {
  static CLargeDocument large;
  return large;
}

void Report(benchmark::State& state, double seconds) {
  const double perIteration = seconds / double(state.iterations());
  state.counters["ms"] = perIteration * 1000.0;
  state.counters["x_write"] = perIteration / Large().baselineSeconds;
  state.counters["of_budget"] = perIteration * 1000.0 / kBudgetMs;
}

// The whole tick that writes a copy: what the window waits for.
void BM_AutoSaveTick(benchmark::State& state) {
  CLargeDocument& large = Large();
  std::chrono::steady_clock::time_point now{};
  CFolderAutoSave manager(large.folder, &now);
  TAutoSaveDocument<CKelvorDoc> recovery(*large.doc);
  double total = 0.0;
  for (auto _ : state) {
    now += std::chrono::seconds(11);
    const double start = Now();
    manager.Tick(&recovery);
    total += Now() - start;
  }
  Report(state, total);
  state.counters["kB_copy"] = double(std::filesystem::file_size(manager.GetFileName())) / 1024.0;
  manager.DeleteRecoveryFile();
}
BENCHMARK(BM_AutoSaveTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its two halves: the document as bytes, then the atomic write of those bytes.
void BM_CopyBytes(benchmark::State& state) {
  CLargeDocument& large = Large();
  double total = 0.0;
  for (auto _ : state) {
    CFileDataErrors warnings;
    const double start = Now();
    benchmark::DoNotOptimize(large.files->WriteDocument(*large.doc, SaveCurrentSchema, false, warnings));
    total += Now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyAtomicWrite(benchmark::State& state) {
  CLargeDocument& large = Large();
  CFileDataErrors warnings;
  const std::string bytes = large.files->WriteDocument(*large.doc, SaveCurrentSchema, false, warnings);
  const std::string path = kelvor::JoinPath(large.folder, "copy.kvr");
  double total = 0.0;
  for (auto _ : state) {
    const double start = Now();
    if (!kelvor::WriteFileAtomically(path, bytes)) state.SkipWithError("the copy could not be written");
    total += Now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_CopyAtomicWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
