// The automatic link layout on Grid500 (500 nodes, 2,000 links, about 3,000 connectors) with every
// link's position cleared, as Auto Link Repositioning mode runs it on each drag step. Budget 10 ms
// ("x_budget"): a drag step must leave time to redraw.
#include <benchmark/benchmark.h>

#include "../tests/diagram/layout_fixtures.h"
#include "bench_budget.h"
#include "model/auto_link_layout.h"
#include "model/kelvor_link.h"

namespace {

void LayoutGrid500(benchmark::State& state) {
  const auto grid = layout_fixtures::Grid500();
  CKelvorNetwork& net = grid->net;
  const CBudget budget(state, 0.010);
  for (auto _ : state) {
    CAutoLinkLayout(&net).Layout(true);
    benchmark::DoNotOptimize(net.GetLinks()->FindLink(1)->GetGraphics().GetLine().startX);
  }
  state.counters["links"] = net.GetLinks()->GetCount();
}

}  // namespace

BENCHMARK(LayoutGrid500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
