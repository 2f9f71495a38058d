// The property panes against a frame's budget (16 ms): the link pane with all seven pages made
// and refreshed for a link of the large network of the document tests (500 signalled nodes,
// 2,000 links, 4 flow groups), as every change of the selected link refreshes it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/kelvor_document_files.h"
#include "bench_budget.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/master_link.h"
#include "properties/link_properties_view.h"

namespace {

constexpr double kFrameSeconds = 0.016;

void BM_LinkPaneRefresh(benchmark::State& state) {
  auto doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 4);
  // A link in the middle of the network with every page: signals, give-way and a flare.
  CKelvorLinks* links = doc->GetNetwork().GetLinks();
  CKelvorLink* link = nullptr;
  for (const auto& [number, l] : links->ByNumber()) {
    auto* candidate = static_cast<CKelvorLink*>(l);
    if (candidate->IsMajorLink() && candidate->HasSignalControl() && number > links->GetMaxLinkNumber() / 2) {
      link = candidate;
      break;
    }
  }
  if (!link) {
    state.SkipWithError("no signalled major link");
    return;
  }
  link->AsMasterLink()->SetControlType(ControlSignalAndGiveWay, true);
  doc->GetDocData().SelectLinkObject(link);

  auto* pane = new CLinkPropertiesView;
  doc->AddView(pane);
  pane->resize(520, 640);
  pane->show();
  CLinkPropertySheet* sheet = pane->GetLinkSheet();
  for (int page = 0; page < int(sheet->GetPages().size()); ++page) sheet->SetActivePage(page);
  sheet->SetActivePage(0);
  {
    CBudget budget(state, kFrameSeconds);
    for (auto _ : state) sheet->RefreshPages();
  }
  state.counters["pages"] = double(sheet->GetPages().size());
  doc->RemoveView(pane);
  delete pane;
}
BENCHMARK(BM_LinkPaneRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
