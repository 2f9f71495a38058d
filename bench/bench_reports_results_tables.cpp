// The link results table of a large network (500 signalled nodes, 2,000 links, a stored result
// for every link, up to date so that TRANSYT is not run): the report built with every one of the
// table's 20 columns and written as RTF, against a budget of 1 s ("x_budget": processor time of
// one build and write as a share of it).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_budget.h"
#include "bench_report_document.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/transyt_results.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/results_table_fragments.h"
#include "reports/report_generator.h"
#include "reports/report_rtf_writer.h"

namespace {

constexpr double kLinkResultsBudgetSeconds = 1.0;

// Member order matters: report's initialiser calls definitions, so definitions must be declared,
// and so constructed, before it.
struct CResultsReport {
  std::unique_ptr<CKelvorDoc> doc;
  CReportDefinitions definitions{&KelvorReportFragmentFactory()};
  CReportDefinition* report = definitions.CreateDefinition(1);
  int links = 0;

  CResultsReport() {
    doc = MakeBenchReportDocument();
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 1);
    CKelvorNetwork& net = doc->GetNetwork();
    // The same flow group id keys the stored results and the fragment below, so the table looks
    // where the results were put.
    const int fg = net.GetCurrentFlowGroupId();
    CTransytResult* result = net.GetTransytResults().GetOrAddResult(fg);
    CTransytResultSet* set = result->AddResultSet("Initial Settings");
    for (const auto& [number, link] : net.GetLinks()->ByNumber()) {
      auto r = std::make_unique<CTransytLinkResult>();
      r->linkNumber = number;
      // The remainder is 0 to 499, so node numbers run from 1 to 500; link 1234 gets node 235.
      r->nodeNumber = 1 + number % 500;
      r->actualFlow = 300 + number % 700;
      r->averageSatFlow = 1800;
      r->degreeOfSaturation = number % 120;
      r->meanCruiseTime = 20;
      r->meanDelay = number % 90;
      r->uniformDelay = number % 400;
      r->randomOversatDelay = number % 77;
      r->meanStops = number % 100;
      r->meanMaxQueue = number % 30;
      r->averageExcessQueue = number % 11;
      // Ranges from -50 to 849, so negative costs are formatted too: link 930 gives 30 - 50 = -20.
      r->costOfDelay = number % 900 - 50;
      r->costOfStops = number % 300;
      r->performanceIndex = number % 1200;
      r->firstGreenStart = number % 40;
      r->firstGreenEnd = 40 + number % 40;
      // The comma keeps both assignments under the if: links divisible by 3 get a second green,
      // the others keep the defaults.
      if (number % 3 == 0) r->secondGreenStart = 82, r->secondGreenEnd = 88;
      set->AddLinkResult(std::move(r));
      ++links;
    }
    result->SetHasResults(true);
    result->SetUpToDate(true);
    auto* fragment =
        static_cast<CKelvorLinkResultsReportFragment*>(report->m_fragments.CreateFragment(1, kFragmentLinkResults));
    fragment->m_strName = GetReportFragmentKindName(kFragmentLinkResults);
    fragment->m_nFlowGroupId = fg;
    fragment->m_nResultSetNumber = 1;
    // flag gives access to the fragment's own switch for a box, so a box added to that list is
    // turned on here as well.
    for (const ResultsFlagBox& box : LinkResultsFlagBoxes()) *box.flag(*fragment) = true;
  }
};

void BM_LinkResultsTableBuildAndWrite(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the network is built once, before the timed loop.
  static CResultsReport large;
  CKelvorReportSource source(*large.doc);
  const int runs = CResultsOnDemand::GetRunCount();
  std::size_t bytes = 0;
  {
    CBudget budget(state, kLinkResultsBudgetSeconds);
    for (auto _ : state) {
      // The generator is a temporary that ends with this statement, while the document lives until
      // the iteration ends, so freeing it falls inside the loop.
      const std::unique_ptr<CReportDocument> document = CReportGenerator(large.report, &source).BuildReport();
      const std::string rtf = WriteReportRtf(*document);
      bytes = rtf.size();
      benchmark::DoNotOptimize(rtf.data());
    }
  }
  // A changed count means TRANSYT's own run was timed too, so the benchmark is reported as an
  // error instead of a figure.
  if (CResultsOnDemand::GetRunCount() != runs) state.SkipWithError("TRANSYT ran: the stored results were not used");
  state.counters["links"] = large.links;
  state.counters["columns"] = 20;
  state.counters["rtf_bytes"] = double(bytes);
}
BENCHMARK(BM_LinkResultsTableBuildAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
