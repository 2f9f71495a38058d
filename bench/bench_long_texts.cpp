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
// And where such a text is edited (a route's name, a report's title, each the long text):
//
//   RouteRenameOpen / RouteRenameIdle / RouteRenameOk: the route definition window's Rename, as
//     a person uses it: the dialog opened and shown (from the click), left open for 100 ms of
//     wall time (the processor time it takes meanwhile, against one frame), the name changed to
//     the other long text (untimed, as if typed), and OK clicked until the window shows the new
//     name (the rename's undo checkpoint included);
//   ReportTitleKeystroke: one character typed into the report builder's title, and the builder
//     laid out and painted (the typing session's first keystroke, which takes the undo
//     checkpoint, untimed).
//
// Reported: "x_budget" (processor time of a step over the budget), "budget_ms", and "rss_mb"
// (how much the process's peak resident memory grew over the timed steps, in MB: the text itself
// is made before). RouteRenameOk also reports "window_x_budget": the OK's processor time on the
// window's thread alone over the budget (x_budget counts every thread of the process, the undo
// list's reading ahead of the next Undo among them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <sys/resource.h>

#include <array>
#include <memory>
#include <string>

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "bench_budget.h"
#include "document/change_hints.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/kelvor_doc_data.h"
#include "graphs/td_route_definition_view.h"
#include "model/td_routes.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"
#include "reportbuilder/report_builder_view.h"
#include "reports/report_definitions.h"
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

// The three steps of one Rename, in processor seconds.
struct CRenameTimes {
  double open = 0.0, idle = 0.0, ok = 0.0;
  // The OK's time on the window's thread alone (the undo list reads the next Undo ahead on a
  // thread of its own meanwhile).
  double okWindow = 0.0;
};

CRenameTimes RenameOnce(QPushButton* rename, const std::string& newName) {
  CRenameTimes times;
  double clicked = 0.0;
  double clickedOnThread = 0.0;
  SetModalRunner([&](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.grab());
    times.open = ProcessorSeconds() - clicked;
    // Open and idle: whatever the dialog does by itself in 100 ms.
    const double idleStart = ProcessorSeconds();
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    times.idle = ProcessorSeconds() - idleStart;
    if (auto* field = dialog.findChild<QLineEdit*>()) SetFieldText(field, newName);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    clicked = ProcessorSeconds();
    clickedOnThread = ThreadSeconds();
    if (buttons) QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    else dialog.accept();
    return dialog.result();
  });
  clicked = ProcessorSeconds();
  QTest::mouseClick(rename, Qt::LeftButton);
  QApplication::processEvents();
  times.ok = ProcessorSeconds() - clicked;
  times.okWindow = ThreadSeconds() - clickedOnThread;
  SetModalRunner({});
  return times;
}

// The route definition window on a route whose name is the long text, its Rename button.
QPushButton* RenameButton(CProgram& program, const std::string& name) {
  CTDRoute* route = program.doc->GetNetwork().GetRoutes().CreateRoute(1);
  route->SetName(name);
  auto* view = dynamic_cast<CTDRouteDefinitionView*>(program.doc->OpenView(ViewTypeRouteDefinition, -1, true));
  if (!view) return nullptr;
  view->SetCurrentRoute(route);
  QApplication::processEvents();
  return view->findChild<QPushButton*>(QString::number(CTDRouteDefinitionView::IdRename));
}

template <class Pick>
void RouteRename(benchmark::State& state, Pick pick, bool okStep = false) {
  const auto texts = LongTexts(state.range(0));
  CProgram program(texts);
  QPushButton* rename = RenameButton(program, texts[0]);
  if (!rename) {
    state.SkipWithError("no route definition window");
    return;
  }
  const double before = PeakResidentMB();
  double seconds = 0.0;
  double okWindow = 0.0;
  std::size_t turn = 0;
  for (auto _ : state) {
    const CRenameTimes times = RenameOnce(rename, texts[++turn % 2]);
    seconds += pick(times);
    okWindow += times.okWindow;
    // Untimed: unmodified again, so that no idle recovery copy is timed with the next Rename.
    program.doc->SetModifiedFlag(false);
  }
  const double iterations = double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["x_budget"] = seconds / iterations / kFrameSeconds;
  state.counters["budget_ms"] = kFrameSeconds * 1000.0;
  state.counters["rss_mb"] = PeakResidentMB() - before;
  if (okStep) state.counters["window_x_budget"] = okWindow / iterations / kFrameSeconds;
}

void RouteRenameOpen(benchmark::State& state) { RouteRename(state, [](const CRenameTimes& t) { return t.open; }); }
void RouteRenameIdle(benchmark::State& state) { RouteRename(state, [](const CRenameTimes& t) { return t.idle; }); }
void RouteRenameOk(benchmark::State& state) {
  RouteRename(state, [](const CRenameTimes& t) { return t.ok; }, true);
}

void ReportTitleKeystroke(benchmark::State& state) {
  const auto texts = LongTexts(state.range(0));
  CProgram program(texts);
  CReportDefinition* report = program.doc->GetDocData().GetReportDefinitions().CreateDefinition(1);
  report->m_strTitle = texts[0];
  QWidget* builder = program.doc->OpenView(ViewTypeReportBuilder, -1, true);
  auto* title = builder ? builder->findChild<QComboBox*>(QString::number(CReportBuilderView::IdTitle)) : nullptr;
  if (!title || !title->lineEdit()) {
    state.SkipWithError("no report title");
    return;
  }
  title->lineEdit()->setFocus(Qt::MouseFocusReason);
  title->lineEdit()->end(false);
  // The typing session's first keystroke takes its undo checkpoint, a snapshot of the whole
  // document as every edit's first step does; the keystrokes after it are timed.
  QTest::keyClick(title->lineEdit(), Qt::Key_X);
  QApplication::processEvents();
  program.doc->SetModifiedFlag(false);
  const double before = PeakResidentMB();
  double seconds = 0.0;
  for (auto _ : state) {
    const double start = ProcessorSeconds();
    QTest::keyClick(title->lineEdit(), Qt::Key_X);
    QApplication::processEvents();
    benchmark::DoNotOptimize(builder->grab());
    seconds += ProcessorSeconds() - start;
  }
  const double iterations = double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["x_budget"] = seconds / iterations / kFrameSeconds;
  state.counters["budget_ms"] = kFrameSeconds * 1000.0;
  state.counters["rss_mb"] = PeakResidentMB() - before;
  // What was typed reached the whole title.
  if (report->m_strTitle.size() != texts[0].size() + 1 + std::size_t(state.iterations()))
    state.SkipWithError("the title did not keep what was typed");
}

constexpr std::int64_t kMB = 1 << 20;

}  // namespace

BENCHMARK(StatusBar)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FlowGroupsWindow)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FlowGroupCaption)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(RouteRenameOpen)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(RouteRenameIdle)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(RouteRenameOk)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReportTitleKeystroke)->Arg(kMB)->Arg(10 * kMB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
