// A working session on a large network through the program's own window: the street grid of
// bench_scale (2,000 and 32,000 links) opened with the program's code, its layout window filling
// the main window at zoom 1 on the grid's middle node, and the steps a person takes there:
//
//   DragRelease: a node dragged by the mouse (press and moves untimed) and let go: the release
//     and everything the program does before it is idle again (posted events, repaints);
//   Undo, Redo: Ctrl+Z (the first Undo after that drag) and Ctrl+Y on the layout window, with
//     everything until the program is idle again. Before each, untimed, a person's pause: the
//     event loop runs until the document has read ahead, on the undo list's thread, what the step
//     restores (at most 3 s; a person takes about a second between letting go of a node and
//     reaching for Ctrl+Z or Ctrl+Y, and the reading at 32,000 links takes some 0.2 s of a loaded
//     machine). "prepared" is the share of steps whose state was ready at the key, "pause_ms"
//     how long the pause took; a step that is not ready waits for it or reads it itself, and
//     "wall_ms" (the step's time on the clock) shows what that costs;
//   UndoAtOnce: Ctrl+Z at once after the release, with no pause: what a step costs when its state
//     is not ready yet (no budget: not a person's pace);
//   RecoveryCopy: the auto-save's tick once a recovery copy is due on the modified document: its
//     time on the window's thread (the writing of the file is waited for untimed).
//
// Times are the processor time of the window's thread (the main thread) a step. Reported:
// "ms" and "x_budget", the time over the budget: 50 ms at 32,000 links (a step that does not hold
// the window), 8 ms at 2,000 (half a frame); "index_rebuilds", how often a step filed every item of
// the layout view's index anew.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <map>
#include <memory>

#include "bench_budget.h"
#include "document/auto_save_manager.h"
#include "grid_program.h"
#include "layout/network_layout_view.h"
#include "qt_widgets_benchmark_main.h"

namespace {

double BudgetSeconds(int links) { return links >= 32000 ? 0.050 : 0.008; }

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// The program with the grid open, kept for every benchmark of its size.
struct CSession {
  grid_program::CProgram program;
  CKelvorDoc* doc = nullptr;
  CNetworkLayoutView* view = nullptr;
  int middleNode = 0;
  int turn = 0;
  std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();

  explicit CSession(int links) {
    doc = program.OpenGrid(links);
    if (doc == nullptr) return;
    view = dynamic_cast<CNetworkLayoutView*>(doc->FindView(CNetworkLayoutView::kViewType, -1));
    if (view == nullptr) return;
    if (QMdiSubWindow* frame = GetMDIChildOfView(view)) frame->showMaximized();
    for (int i = 0; i < 20 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    grid_program::Settle();
    // The middle node of the grid, in the middle of the window at zoom 1.
    CKelvorNodes* nodes = doc->GetNetwork().GetNodes();
    middleNode = nodes->GetCount() / 2 + 1;
    while (nodes->FindNode(middleNode) == nullptr && middleNode > 1) --middleNode;
    const CDblPoint c = Node()->GetGraphics().GetCentre();
    view->SetZoomAndPan(1.0, {0, 0});
    const CPoint p = view->DiagramToClient({int(c.x), int(c.y)});
    view->SetZoomAndPan(1.0, {view->width() / 2 - p.x, view->height() / 2 - p.y});
    // The auto-save's clock stands still unless a step moves it.
    program.app->SetClock([this] { return clock; });
    TAutoSaveDocument<CKelvorDoc> unmodified(*doc);
    program.app->Tick(&unmodified);
    grid_program::Settle();
  }
  bool Ready() const { return view != nullptr; }
  CKelvorNode* Node() const { return doc->GetNetwork().GetNodes()->FindNode(middleNode); }
  QPoint NodePoint() const {
    const CDblPoint c = Node()->GetGraphics().GetCentre();
    const CPoint p = view->DiagramToClient({int(c.x), int(c.y)});
    return {p.x, p.y};
  }
  // Press on the middle node and move it by some pixels, to and fro by turns; the release is
  // left to the caller.
  void PressAndMove() {
    const QPoint start = NodePoint();
    const QPoint by((turn++ % 2) == 0 ? 12 : -12, 6);
    Send(view, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step) {
      Send(view, QEvent::MouseMove, start + by * step / 3, Qt::NoButton, Qt::LeftButton);
      grid_program::Settle();
    }
  }
  void Release() { Send(view, QEvent::MouseButtonRelease, NodePoint(), Qt::LeftButton, Qt::NoButton); }
  void Drag() {
    PressAndMove();
    Release();
    grid_program::Settle();
  }
  void Key(int key) {
    view->setFocus();
    QTest::keyClick(view, Qt::Key(key), Qt::ControlModifier);
  }
  // A person's pause before the next step (see the top); the ms it took.
  double Pause() {
    QElapsedTimer pause;
    pause.start();
    while (!doc->IsPreparationIdle() && pause.elapsed() < 3000) QTest::qWait(5);
    const double ms = double(pause.nsecsElapsed()) / 1e6;
    // Nothing is left to wait for: this only hands what was read to its entry.
    doc->WaitForPreparations();
    return ms;
  }
};

CSession& Session(int links) {
  static std::map<int, std::unique_ptr<CSession>>* sessions = new std::map<int, std::unique_ptr<CSession>>;
  auto& session = (*sessions)[links];
  if (!session) session = std::make_unique<CSession>(links);
  return *session;
}

// Times step on the window's thread, including what it leaves the event loop to do; prepare runs
// untimed before each.
template <class Prepare, class Step>
void Measure(benchmark::State& state, Prepare prepare, Step step) {
  CSession& s = Session(int(state.range(0)));
  if (!s.Ready()) {
    state.SkipWithError("the grid did not open in its layout window");
    return;
  }
  double seconds = 0.0, wallSeconds = 0.0;
  std::uint64_t rebuilds = 0;
  for (auto _ : state) {
    prepare(s);
    const std::uint64_t filed = s.view->CurrentIndex()->Rebuilds();
    QElapsedTimer wall;
    wall.start();
    const double start = ThreadSeconds();
    step(s);
    grid_program::Settle();
    seconds += ThreadSeconds() - start;
    wallSeconds += double(wall.nsecsElapsed()) / 1e9;
    rebuilds += s.view->CurrentIndex()->Rebuilds() - filed;
  }
  state.counters["wall_ms"] = wallSeconds * 1000.0 / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["rss_MB"] = grid_program::ResidentMegabytes();
  // How often a step filed every item of the view's index anew (0: it followed what changed).
  state.counters["index_rebuilds"] = double(rebuilds) / double(std::max<std::int64_t>(1, state.iterations()));
  const double perStep = seconds / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["ms"] = perStep * 1000.0;
  state.counters["x_budget"] = perStep / BudgetSeconds(int(state.range(0)));
  state.counters["budget_ms"] = BudgetSeconds(int(state.range(0))) * 1000.0;
}

void DragRelease(benchmark::State& state) {
  int moved = 0;
  CDblPoint before{};
  Measure(
      state,
      [&](CSession& s) {
        before = s.Node()->GetGraphics().GetCentre();
        s.PressAndMove();
      },
      [&](CSession& s) {
        s.Release();
        const CDblPoint after = s.Node()->GetGraphics().GetCentre();
        if (after.x != before.x || after.y != before.y) ++moved;
      });
  // 1 when every drag moved the node (the press found it).
  state.counters["moved_per_drag"] = double(moved) / double(std::max<std::int64_t>(1, state.iterations()));
}

// What the pauses before the steps saw.
struct CPauses {
  int ready = 0;
  double ms = 0.0;
  void Count(CSession& s, const CDocumentWithUndo::CUndoCheckpoint* (CDocumentWithUndo::*target)() const) {
    ms += s.Pause();
    const CDocumentWithUndo::CUndoCheckpoint* entry = (s.doc->*target)();
    if (entry && entry->IsPrepared()) ++ready;
  }
  void Report(benchmark::State& state) const {
    const double steps = double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["prepared"] = double(ready) / steps;
    state.counters["pause_ms"] = ms / steps;
  }
};

void Undo(benchmark::State& state) {
  CPauses pauses;
  Measure(
      state,
      [&](CSession& s) {
        s.Drag();
        pauses.Count(s, &CDocumentWithUndo::GetCurrentCheckpoint);
      },
      [](CSession& s) { s.Key(Qt::Key_Z); });
  pauses.Report(state);
}

// Ctrl+Z at once after the drag's release, before the undo list's thread has read ahead what it
// restores: the step waits for that reading (or reads itself). Not a person's pace, so it has no
// budget of its own ("ms" and "wall_ms" only): it shows what the reading ahead saves.
void UndoAtOnce(benchmark::State& state) {
  int ready = 0;
  Measure(
      state,
      [&](CSession& s) {
        s.Pause();  // the previous step's readings done, so that each step starts alike
        s.Drag();
        const CDocumentWithUndo::CUndoCheckpoint* entry = s.doc->GetCurrentCheckpoint();
        if (entry && entry->IsPrepared()) ++ready;
      },
      [](CSession& s) { s.Key(Qt::Key_Z); });
  state.counters.erase("x_budget");
  state.counters.erase("budget_ms");
  state.counters["prepared"] = double(ready) / double(std::max<std::int64_t>(1, state.iterations()));
}

void Redo(benchmark::State& state) {
  CPauses pauses;
  Measure(
      state,
      [&](CSession& s) {
        s.Drag();
        s.Key(Qt::Key_Z);
        grid_program::Settle();
        // The Redo restores the newest entry: the state before that Undo.
        pauses.Count(s, &CDocumentWithUndo::GetFirstRedoCheckpoint);
      },
      [](CSession& s) { s.Key(Qt::Key_Y); });
  pauses.Report(state);
}

// The tick that writes the copy: the clock moved past the interval, the document modified. The
// copy's writing aside is waited for before the next step (untimed), by ticks with the clock
// standing, which write nothing.
void RecoveryCopy(benchmark::State& state) {
  Measure(
      state,
      [](CSession& s) {
        s.Drag();
        for (int i = 0; i < 200 && s.program.app->IsRecoveryCopyUnderWay(); ++i) {
          QTest::qWait(10);
          s.program.app->Tick(nullptr);
        }
        s.clock += CAutoSaveManager::kSaveInterval + std::chrono::seconds(1);
      },
      [](CSession& s) {
        TAutoSaveDocument<CKelvorDoc> recovery(*s.doc);
        s.program.app->Tick(&recovery);
      });
}

}  // namespace

#define KELVOR_SESSION_SIZES Arg(2000)->Arg(32000)->Iterations(8)->Unit(benchmark::kMillisecond)
BENCHMARK(DragRelease)->KELVOR_SESSION_SIZES;
BENCHMARK(Undo)->KELVOR_SESSION_SIZES;
BENCHMARK(Redo)->KELVOR_SESSION_SIZES;
BENCHMARK(UndoAtOnce)->KELVOR_SESSION_SIZES;
BENCHMARK(RecoveryCopy)->KELVOR_SESSION_SIZES;

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
