// Views of a document whose texts are very long (a card file holds a flow group title or
// description of megabytes): every step of a view that shows such a text, its layout and its
// paint, against a frame's budget (16 ms), with the text 1 MB and 10 MB long. Each view shows
// only what it can, so the time and the memory of a step do not grow with the text.
//
// The program runs offscreen with a new document whose two flow groups have long titles and
// descriptions (differing in their first character); each iteration makes the other one current
// (untimed) and does what the program does then:
//
//   StatusBar: the document's status bar update, then the bar's layout and paint;
//   FlowGroupsWindow: the flow groups window's update (every row anew), then its paint;
//   FlowGroupCaption: a view bar's flow group name (the stage, timing, card, PRT, error and
//     time-distance windows' bars) set and painted.
//
// Reported: "x_budget" (processor time of a step over the budget), "budget_ms", and "rss_mb"
// (how much the process's peak resident memory grew over the timed steps, in MB: the text itself
// is made before).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <sys/resource.h>

#include <array>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "bench_budget.h"
#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/shown_text.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "qt_widgets_benchmark_main.h"
#include "timing/flow_groups_view.h"
#include "viewkit/elided_label.h"

namespace {

constexpr double kFrameSeconds = 0.016;

double PeakResidentMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Two texts of the given length, different from their first character on.
std::array<std::string, 2> LongTexts(std::int64_t bytes) {
  std::array<std::string, 2> texts;
  const std::string words = "Morning peak with the school run and the market open ";
  for (int i = 0; i < 2; ++i) {
    std::string& text = texts[static_cast<std::size_t>(i)];
    text.reserve(static_cast<std::size_t>(bytes));
    text += i == 0 ? "A " : "B ";
    while (text.size() < static_cast<std::size_t>(bytes)) text += words;
    text.resize(static_cast<std::size_t>(bytes));
  }
  return texts;
}

// The program with a new document, offscreen, with two flow groups whose titles and descriptions
// are the two long texts.
struct CProgram {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  CKelvorDoc* doc = nullptr;
  std::array<CFlowGroup*, 2> groups{};

  explicit CProgram(const std::array<std::string, 2>& texts) {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "1");
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->InitInstance({});
    doc = dynamic_cast<CKelvorDoc*>(app->GetDocument());
    CKelvorNetwork& net = doc->GetNetwork();
    groups[0] = net.GetFlowGroups().GetFlowGroup(1);
    groups[1] = net.GetFlowGroups().InsertFlowGroup(2, 1, true);
    for (std::size_t i = 0; i < 2; ++i) {
      groups[i]->SetTitle(texts[i]);
      groups[i]->SetDescription(texts[i]);
    }
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);
    // Unmodified: the idle timer's recovery copies would be timed with the views' steps.
    doc->SetModifiedFlag(false);
    app->MainFrame()->resize(1600, 1000);
    QApplication::processEvents();
  }
  // The other flow group becomes the current one: its long title is the one to show.
  void Turn(int turn) { doc->GetNetwork().SetCurrentFlowGroup(groups[static_cast<std::size_t>(turn % 2)]); }
};

// Runs the timed loop: before each step (untimed) the other flow group becomes current; step does
// the view's work, and only its processor time counts.
template <class Step>
void Measure(benchmark::State& state, CProgram& program, Step step) {
  const double before = PeakResidentMB();
  double seconds = 0.0;
  int turn = 0;
  for (auto _ : state) {
    program.Turn(turn);
    const double start = ProcessorSeconds();
    step(turn++);
    seconds += ProcessorSeconds() - start;
  }
  const double iterations = double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["x_budget"] = seconds / iterations / kFrameSeconds;
  state.counters["budget_ms"] = kFrameSeconds * 1000.0;
  state.counters["rss_mb"] = PeakResidentMB() - before;
}

void StatusBar(benchmark::State& state) {
  const auto texts = LongTexts(state.range(0));
  CProgram program(texts);
  CKelvorStatusBar* bar = program.app->MainFrame()->KelvorStatusBar();
  Measure(state, program, [&](int) {
    program.doc->UpdateStatusBar();
    QApplication::processEvents();
    benchmark::DoNotOptimize(bar->grab());
  });
}

void FlowGroupsWindow(benchmark::State& state) {
  const auto texts = LongTexts(state.range(0));
  CProgram program(texts);
  auto* view = dynamic_cast<CFlowGroupsListView*>(program.doc->OpenView(CFlowGroupsListView::kViewType, -1, true));
  QApplication::processEvents();
  Measure(state, program, [&](int) {
    view->OnUpdate(nullptr, HintFlowGroups | HintNetworkData);
    QApplication::processEvents();
    benchmark::DoNotOptimize(view->grab());
  });
}

void FlowGroupCaption(benchmark::State& state) {
  const auto texts = LongTexts(state.range(0));
  CProgram program(texts);
  CElidedLabel label;
  label.resize(400, 24);
  label.show();
  Measure(state, program, [&](int turn) {
    label.setText(ShownText(texts[static_cast<std::size_t>(turn % 2)]));
    benchmark::DoNotOptimize(label.sizeHint());
    benchmark::DoNotOptimize(label.grab());
  });
}

constexpr std::int64_t kMB = 1 << 20;

}  // namespace

BENCHMARK(StatusBar)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FlowGroupsWindow)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FlowGroupCaption)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
