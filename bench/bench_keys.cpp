// A key typed into a box of the main window, as the program does it: the key goes to the
// shortcuts first (the command router brings up to date what it may fire), then to the box. The
// program runs offscreen on the 500-node network (2,000 links, 4 flow groups) with the windows an
// engineer keeps open (the diagram, stages, stage sequence, timings, intergreens, TRANSYT cards,
// flow groups, errors, PRT, undo history), and the focus in the network parameters window's first
// edit box. Each iteration types a digit and takes it away again (Backspace): two keys.
//
//   TypedKey: processor time of a key, against a frame's budget (16 ms), "x_budget".
//
// "bench_keys profile <count>" types that many pairs of keys only, for instruction counts under
// callgrind: --toggle-collect='*ProfiledKeys*', then divide by twice the count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "bench_budget.h"
#include "document/change_hints.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "document_fixture.h"

namespace {

constexpr double kFrameSeconds = 0.016;

struct CProgram {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  CKelvorDoc* doc = nullptr;
  QLineEdit* box = nullptr;
  QWidget* window = nullptr;  // the view that holds it

  CProgram() {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "1");
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->InitInstance({});
    app->MainFrame()->resize(1600, 1000);
    app->MainFrame()->show();
    doc = dynamic_cast<CKelvorDoc*>(app->GetDocument());
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 4);
    doc->UpdateAllViewsWithHint(nullptr, HintFullRefresh);
    for (int type : {ViewTypeStage, ViewTypeStageSequence, ViewTypeStageTimings, ViewTypeLinkIntergreens,
                     ViewTypeTransytCards, ViewTypeFlowGroups, ViewTypeErrors, ViewTypePrtViewer, ViewTypeUndoHistory,
                     ViewTypeNetworkParameters}) {
      doc->OpenView(type, -1, true);
      QApplication::processEvents();
    }
    // Unmodified: the idle timer's recovery copies would be timed with the keys.
    doc->SetModifiedFlag(false);
    QApplication::processEvents();
    app->MainFrame()->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(app->MainFrame()));
    for (QWidget* view : doc->GetViews())
      if (dynamic_cast<CGenericResizeableView*>(view)->GetViewType() == ViewTypeNetworkParameters)
        for (QLineEdit* edit : view->findChildren<QLineEdit*>())
          if (!box && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
            box = edit;
            window = view;
          }
    if (!box) std::abort();
    app->MainFrame()->MdiArea()->setActiveSubWindow(GetMDIChildOfView(window));
    QApplication::processEvents();
    box->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != box) std::abort();
  }

  // A digit typed and taken away again, the keys sent as the window system sends them.
  void TypePair() {
    QTest::keyClick(box, Qt::Key_7);
    QTest::keyClick(box, Qt::Key_Backspace);
  }
};

[[gnu::noinline]] void ProfiledKeys(CProgram& program, int count) {
  for (int i = 0; i < count; ++i) program.TypePair();
}

void TypedKey(benchmark::State& state) {
  CProgram program;
  double seconds = 0.0;
  for (auto _ : state) {
    const double start = ProcessorSeconds();
    program.TypePair();
    seconds += ProcessorSeconds() - start;
  }
  const double keys = 2.0 * double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["x_budget"] = seconds / keys / kFrameSeconds;
  state.counters["budget_ms"] = kFrameSeconds * 1000.0;
  state.counters["us_a_key"] = seconds / keys * 1e6;
}

}  // namespace

BENCHMARK(TypedKey)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "profile") {
    CProgram program;
    program.TypePair();  // the first keys make what later ones reuse
    ProfiledKeys(program, argc > 2 ? std::atoi(argv[2]) : 20);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
