// Refreshes of the property panes and pages on the program's document holding a large network (500
// signalled nodes, 2,000 links, 4 flow groups), shown offscreen. Every change to the network or to the
// selection reloads the page in front, so a refresh should stay within a frame (16 ms).
//
// LinkPaneRefresh: the link pane with all seven pages made and refreshed for a link in the middle of
// the network, as every change of the selected link refreshes it.
//
// GraphLayoutRefresh: the Graph Layout Definition page, two graph pages with their slots filled,
// after a change to the links (one link made or deleted before each refresh, untimed), so the
// four slot combos' shared list of 2,001 entries is filled anew every time; the posted repaint
// and layout work of the page is included. Reported: processor milliseconds per refresh and the
// share of the budget ("x_budget", "budget_ms").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <memory>

#include "app/kelvor_document_files.h"
#include "bench_budget.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document_fixture.h"
#include "document_test_support.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/master_link.h"
#include "properties/link_properties_view.h"
#include "properties/network_properties_view.h"
#include "qt_widgets_benchmark_main.h"

namespace {

constexpr double kRefreshBudgetSeconds = 0.016;
constexpr int kToggledLink = 99999;

struct CLargeWindow {
  CMultiViewApp app{std::make_unique<FakePrompts>(), std::make_unique<FakeShell>()};
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>(std::shared_ptr<CDocumentFiles>(MakeDocumentFiles()));
  CNetworkPropertiesView* view = new CNetworkPropertiesView;

  CLargeWindow() {
    doc->OnNewDocument();
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 4);
    CKelvorNetwork& net = doc->GetNetwork();
    // Two pages of graphs of links spread over the network.
    for (int page = 0; page < 2; ++page) {
      CGraphPlotPage* plot = net.GetGraphPlotPages().AddPage();
      auto it = net.GetLinks()->ByNumber().begin();
      std::advance(it, 500 * page + 1);
      for (int slot = 0; slot < 4; ++slot, std::advance(it, 100))
        plot->SetPlotLink(slot, static_cast<CKelvorLink*>(it->second));
    }
    doc->AddView(view);
    view->resize(480, 500);
    view->show();
    view->OnInitialUpdate();
    view->ShowGraphsPage();
    QApplication::processEvents();
  }
  ~CLargeWindow() {
    doc->RemoveView(view);
    delete view;
  }
};

void GraphLayoutRefresh(benchmark::State& state) {
  CLargeWindow window;
  CKelvorNetwork& net = window.doc->GetNetwork();
  CNetworkPropertyPageGraphs& page = window.view->GetNetworkSheet()->GetGraphsPage();
  double seconds = 0.0;
  for (auto _ : state) {
    // A link made or deleted, as an edit elsewhere changes the list of links.
    if (CKelvorLink* link = net.GetLinks()->FindLink(kToggledLink))
      net.DeleteLink(link);
    else
      net.GetLinks()->CreateMajorLink(kToggledLink);
    const double start = ProcessorSeconds();
    page.UpdateControls();
    QApplication::processEvents();
    seconds += ProcessorSeconds() - start;
  }
  const double perRefresh = seconds / double(std::max<std::int64_t>(1, state.iterations()));
  state.counters["ms"] = perRefresh * 1000.0;
  state.counters["x_budget"] = perRefresh / kRefreshBudgetSeconds;
  state.counters["budget_ms"] = kRefreshBudgetSeconds * 1000.0;
  state.counters["links"] = net.GetLinks()->GetCount();
}
BENCHMARK(GraphLayoutRefresh)->Unit(benchmark::kMillisecond);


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
    CBudget budget(state, kRefreshBudgetSeconds);
    for (auto _ : state) sheet->RefreshPages();
  }
  state.counters["pages"] = double(sheet->GetPages().size());
  doc->RemoveView(pane);
  delete pane;
}
BENCHMARK(BM_LinkPaneRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtWidgetsBenchmarks(argc, argv); }
