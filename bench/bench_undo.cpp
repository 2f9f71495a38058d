// Undo checkpoints, Undo and Redo on the program's document holding a large network (500
// signalled nodes, 2,000 links, 4 flow groups), without views. Every benchmark reports its
// processor time in milliseconds and as a multiple of a baseline measured in the same run (the
// card writer alone writing the same document into memory, "x_write"), and the share of its
// budget that it takes ("x_budget": a checkpoint 30 ms, as every drag takes one; an Undo or a
// Redo step 8 ms, half a frame). The checkpoint benchmark also reports the bytes one hundred
// snapshots hold. BM_FirstUndoAfterCheckpoints times the first Undo after an edit with the list
// full (100 checkpoints), which also stores the present state for Redo.
//
// The document reads the next steps ahead on its undo list's thread: a step taken at once after
// the last one waits for that reading, which the window's thread's time does not count. The
// steps' time on the clock ("undo_wall_ms", "redo_wall_ms", "wall_ms") counts it.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "bench_budget.h"
#include "app/kelvor_document_files.h"
#include "cards/kelvor_file_writer.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"

namespace {

constexpr double kCheckpointBudgetMs = 30.0;
constexpr double kStepBudgetMs = 8.0;

struct CLargeUndoDocument {
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  double baselineSeconds = 1e9;

  CLargeUndoDocument() {
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 4);
    for (int i = 0; i < 10; ++i) {
      const double start = ThreadSeconds();
      benchmark::DoNotOptimize(WriteKelvorSnapshot(doc->GetDocData().GetContent(), "2, 13, 0, 0"));
      baselineSeconds = std::min(baselineSeconds, ThreadSeconds() - start);
    }
  }
};

CLargeUndoDocument& Large() {
  static CLargeUndoDocument large;
  return large;
}

void Report(benchmark::State& state, double seconds, double budgetMs) {
  const double perIteration = seconds / double(state.iterations());
  state.counters["ms"] = perIteration * 1000.0;
  state.counters["x_write"] = perIteration / Large().baselineSeconds;
  state.counters["x_budget"] = perIteration * 1000.0 / budgetMs;
}

// A checkpoint as every edit takes one; the list fills up to its limit of 100 and stays there.
void BM_AddCheckpoint(benchmark::State& state) {
  CKelvorDoc& doc = *Large().doc;
  double total = 0.0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    doc.AddCheckpoint("Move Node");
    total += ThreadSeconds() - start;
  }
  Report(state, total, kCheckpointBudgetMs);
  for (int i = 0; i < CKelvorDoc::kMaxUndoCheckpoints; ++i) doc.AddCheckpoint("Move Node");
  state.counters["checkpoints"] = double(doc.GetCheckpoints().size());
  state.counters["MB_100_checkpoints"] = double(doc.GetSnapshotBytes()) / (1024.0 * 1024.0);
  state.counters["kB_each"] = double(doc.GetSnapshotBytes()) / 1024.0 / double(doc.GetCheckpoints().size());
}
BENCHMARK(BM_AddCheckpoint)->Unit(benchmark::kMillisecond);

// Undo and Redo in turn, each timed on its own. The first Undo after an edit also stores the
// present state; after that each step is one snapshot reloaded.
void BM_UndoThenRedo(benchmark::State& state) {
  CKelvorDoc& doc = *Large().doc;
  doc.AddCheckpoint("Move Node");
  double undo = 0.0, redo = 0.0, firstUndo = 0.0, undoWall = 0.0, redoWall = 0.0;
  {
    const double start = ThreadSeconds();
    doc.Step(1);
    firstUndo = ThreadSeconds() - start;
    doc.Step(-1);
  }
  for (auto _ : state) {
    double start = ThreadSeconds();
    auto wall = std::chrono::steady_clock::now();
    doc.Step(1);
    undo += ThreadSeconds() - start;
    undoWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    start = ThreadSeconds();
    wall = std::chrono::steady_clock::now();
    doc.Step(-1);
    redo += ThreadSeconds() - start;
    redoWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  Report(state, undo + redo, 2 * kStepBudgetMs);  // per step
  const double n = double(state.iterations());
  state.counters["undo_ms"] = undo / n * 1000.0;
  state.counters["redo_ms"] = redo / n * 1000.0;
  state.counters["first_undo_ms"] = firstUndo * 1000.0;
  state.counters["undo_x_budget"] = undo / n * 1000.0 / kStepBudgetMs;
  state.counters["redo_x_budget"] = redo / n * 1000.0 / kStepBudgetMs;
  state.counters["undo_wall_ms"] = undoWall / n * 1000.0;
  state.counters["redo_wall_ms"] = redoWall / n * 1000.0;
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMillisecond);

// Fills the list with 100 checkpoints, each followed by a node moved, as edits leave it.
void TakeCheckpointsOfMoves(CKelvorDoc& doc, int& moved) {
  for (int i = 0; i < CKelvorDoc::kMaxUndoCheckpoints; ++i) {
    doc.AddCheckpoint("Move Node");
    CKelvorNode* node = doc.GetNetwork().GetNodes()->FindNode(1 + (moved++ % 500));
    const CDblPoint c = node->GetGraphics().GetCentre();
    node->GetGraphics().SetCentre(c.x + 10, c.y);
  }
}

// The first Undo after an edit, with 100 checkpoints taken by edits before it: the present state
// is written, the oldest checkpoint dropped and the newest reloaded. The list is filled again
// between the timed steps, and what the program does when it next idles is done there too (as
// the event loop does it between a user's edits and the Undo): the network an Undo replaced is
// freed then, after the views are drawn. Steps back to back (BM_UndoThenRedo) free it at the next
// step, inside the time.
void BM_FirstUndoAfterCheckpoints(benchmark::State& state) {
  CKelvorDoc& doc = *Large().doc;
  double total = 0.0, wallTotal = 0.0;
  int moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QCoreApplication::sendPostedEvents();
    TakeCheckpointsOfMoves(doc, moved);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    const auto wall = std::chrono::steady_clock::now();
    doc.Step(1);
    total += ThreadSeconds() - start;
    wallTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  Report(state, total, kStepBudgetMs);
  state.counters["wall_ms"] = wallTotal / double(state.iterations()) * 1000.0;
  state.counters["checkpoints"] = double(doc.GetCheckpoints().size());
}
BENCHMARK(BM_FirstUndoAfterCheckpoints)->Iterations(10)->Unit(benchmark::kMillisecond);

// The first Undo after 100 checkpoints, for instruction counts (see main).
[[gnu::noinline]] void ProfiledFirstUndo(CKelvorDoc& doc) { doc.Step(1); }

// Undo and Redo in turn, for instruction counts (see main).
[[gnu::noinline]] void ProfiledSteps(CKelvorDoc& doc, int count) {
  for (int i = 0; i < count; ++i) {
    doc.Step(1);
    doc.Step(-1);
  }
}

}  // namespace

// "bench_undo profile <count>" only steps back and forth, for instruction counts under callgrind:
// --toggle-collect='*ProfiledSteps*', then divide by twice the count. "bench_undo profile-first
// <count>" times the first Undo after 100 checkpoints that many times: --toggle-collect=
// '*ProfiledFirstUndo*', then divide by the count.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the document is a Qt object
  if (argc > 1 && std::string(argv[1]) == "profile") {
    CKelvorDoc& doc = *Large().doc;
    doc.AddCheckpoint("Move Node");
    doc.Step(1);
    doc.Step(-1);
    ProfiledSteps(doc, argc > 2 ? std::atoi(argv[2]) : 5);
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "profile-first") {
    CKelvorDoc& doc = *Large().doc;
    int moved = 0;
    for (int i = argc > 2 ? std::atoi(argv[2]) : 3; i > 0; --i) {
      QCoreApplication::sendPostedEvents();
      TakeCheckpointsOfMoves(doc, moved);
      ProfiledFirstUndo(doc);
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
