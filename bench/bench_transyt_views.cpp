// The TRANSYT views on the large network (500 signalled nodes, 2,000 links): an edited card of
// the TRANSYT card grid, with the deck built again from the model and a screen of the grid
// repainted (budget 200 ms), and the PRT viewer filling its text from the stand-in's print file
// of that network with a marker on every line (budget 300 ms). Each reports its processor time
// as a share of its budget ("x_budget").
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <sstream>
#include <string>

#include "app/kelvor_document_files.h"
#include "bench_budget.h"
#include "grid_image_paint.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "qt_widgets_benchmark_main.h"
#include "screen_image_paint.h"
#include "standin_program.h"
#include "timing/prt_view.h"
#include "transyt/print_file_parser.h"
#include "transyt/transyt_file_data.h"
#include "viewcore/transyt_card_grid_data_provider.h"

namespace {

constexpr double kCardEditBudgetSeconds = 0.200;
constexpr double kPrtFillBudgetSeconds = 0.300;
constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

struct CLargeDocument {
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  CLargeDocument() { document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 1); }
  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  int FlowGroup() const { return Net().GetCurrentFlowGroupId(); }
};

CLargeDocument& Large() {
  static CLargeDocument large;
  return large;
}

// One typed total flow of a link's card 32, as the view takes it: the card and the model
// changed, the deck built again from the model, every cached answer forgotten and the screen
// around the edited row repainted.
void BM_CardEditRebuildAndRepaint(benchmark::State& state) {
  CKelvorNetwork& net = Large().Net();
  auto deck = std::make_unique<CTransytFileData>(&net, Large().FlowGroup(), false);
  CTransytCardGridDataProvider provider;
  provider.SetDeck(deck.get());
  provider.SetNetwork(&net);
  provider.SetFlowGroupId(Large().FlowGroup());
  provider.m_bInitialised = true;
  CGridViewCache cache;
  cache.SetProvider(&provider);
  int row = 0;
  for (int r = provider.GetRowCount(); r >= 1 && row == 0; --r)
    if (provider.GetCard(r)->GetCardNumber() == 32) row = r;
  const int scrollY = std::max(0, CGridLayout(cache).GetDocumentSize().cy * row / provider.GetRowCount() - kHeight / 2);
  QImage image = MakeScreenImage(kWidth, kHeight);
  int flow = 500;
  {
    CBudget budget(state, kCardEditBudgetSeconds);
    for (auto _ : state) {
      flow = flow == 500 ? 600 : 500;
      if (!provider.SetCellText(CPoint{3, row}, std::to_string(flow))) state.SkipWithError("the edit was refused");
      auto rebuilt = std::make_unique<CTransytFileData>(&net, Large().FlowGroup(), false);
      provider.SetDeck(rebuilt.get());
      deck = std::move(rebuilt);
      cache.Clear();
      PaintGridImage(image, cache, scrollY);
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.counters["cards"] = provider.GetRowCount();
}
BENCHMARK(BM_CardEditRebuildAndRepaint)->Unit(benchmark::kMillisecond);

// The stand-in run on the large network's deck, its print file read into the current flow
// group's result as a run reads it, and a marker put on every line.
bool LoadStandInPrintFile(std::string& error) {
  QTemporaryDir folder;
  const std::string work = folder.path().toStdString();
  CTransytFileData deck(&Large().Net(), Large().FlowGroup(), false);
  if (!deck.WriteFile(work + "/LARGE.DAT")) return error = "the deck cannot be written", false;
  std::ostringstream errors;
  if (standin::Run({"LARGE"}, work, KELVOR_STANDIN_DIR, errors) != standin::kExitOk)
    return error = "the stand-in failed: " + errors.str(), false;
  std::string bytes;
  if (!kelvor::ReadWholeFile(work + "/LARGE.PRT", bytes)) return error = "no print file", false;
  CTransytResult& result = *Large().doc->GetCurrentTransytResult();
  kelvor::CTransytTextLines lines(bytes);
  kelvor::CTransytPrintFileParser(result, nullptr).Parse(lines);
  result.SetHasResults(true);
  if (result.GetResultSetCount() == 0) return error = "the print file holds no result set", false;
  // The viewer shows the marks of the selected set's lines, here over the whole file.
  Large().doc->GetDocData().SetSelectedResultSet(result.GetResultSetCount());
  int count = 0;
  for (char c : bytes) count += c == '\n';
  for (int line = 1; line <= count; ++line) result.AddMarker(CMarker{line, 2, 12, true, true});
  return true;
}

void BM_PrtViewerFillWithMarkers(benchmark::State& state) {
  std::string error;
  if (!LoadStandInPrintFile(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CPrtView view;
  view.resize(900, 600);
  Large().doc->AddView(&view);
  view.OnDisplayEntireFile(true);
  {
    CBudget budget(state, kPrtFillBudgetSeconds);
    for (auto _ : state) {
      view.FillText();
      benchmark::DoNotOptimize(view.document()->blockCount());
    }
  }
  state.counters["lines"] = view.document()->blockCount();
  state.counters["markers"] = static_cast<double>(Large().doc->GetCurrentTransytResult()->Markers().size());
  Large().doc->RemoveView(&view);
}
BENCHMARK(BM_PrtViewerFillWithMarkers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
