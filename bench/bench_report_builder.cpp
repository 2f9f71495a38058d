// The report the builder's end-to-end test composes (every fragment kind, diagrams on landscape
// pages, header and footer with the page number) on a large network: 500 signalled nodes and
// 2,000 links with stored TRANSYT results that are up to date, so no fragment runs TRANSYT. One iteration is what "Save Report..." does: the report built in
// memory, written as RTF and saved atomically. Budget 1 s ("x_budget": processor time of one
// iteration as a share of it).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "bench_budget.h"
#include "bench_report_document.h"
#include "document/kelvor_doc.h"
#include "document_fixture.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_fragment_components.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reports/report_generator.h"
#include "reports/report_rtf_writer.h"

namespace {

constexpr double kReportBudgetSeconds = 1.0;

// Every kind in the builder's order; true for the landscape ones.
const std::pair<int, bool> kKinds[] = {
    {kFragmentHeader, false},          {kFragmentNetworkDiagram, true},
    {kFragmentStageSequenceDiagram, false}, {kFragmentStagesDiagram, false},
    {kFragmentStageTimingsDiagram, false},  {kFragmentIntergreenTable, false},
    {kFragmentPhaseIntergreenTable, false}, {kFragmentPhaseIntergreenConversion, false},
    {kFragmentTimeDistanceDiagram, true},   {kFragmentTransytCards, false},
    {kFragmentPrtFile, false},              {kFragmentNodeResults, false},
    {kFragmentLinkResults, true},           {kFragmentSummaryResults, false},
    {kFragmentFlowProfileGraphs, false},    {kFragmentUniformQueueGraphs, false},
    {kFragmentOffsetPIGraphs, false},       {kFragmentFooter, false},
};

struct CLargeReport {
  QTemporaryDir temp;
  std::unique_ptr<CKelvorDoc> doc;
  CReportDefinitions definitions{&KelvorReportFragmentFactory()};
  CReportDefinition* report = definitions.CreateDefinition(1);
  std::string error;

  CLargeReport() {
    doc = MakeBenchReportDocument();
    // Routes, graph pages, phases and stored TRANSYT results (link and node results, flow
    // profiles, the print text), up to date: TRANSYT itself takes at most 100 nodes.
    document_fixture::BuildLargeNetwork(doc->GetDocData().GetContent(), 500, 1);
    document_fixture::AddEveryCardKind(doc->GetDocData().GetContent());
    CKelvorNetwork& net = doc->GetNetwork();
    const int fg = net.GetCurrentFlowGroupId();
    const CTransytResult* result = doc->GetCurrentTransytResult();
    if (!result || !result->IsUpToDate() || net.GetRoutes().GetCount() == 0) {
      error = "the network has no up-to-date results or no route";
      return;
    }
    const int firstNode = net.GetNodes()->FindNode(1)->GetId();
    CKelvorReportSource source(*doc);
    int position = 0;
    for (const auto& [kind, landscape] : kKinds) {
      CReportFragment* fragment = report->m_fragments.CreateFragment(++position, kind);
      fragment->m_strName = GetReportFragmentKindName(kind);
      fragment->PrepareFromDocument(&source);
      fragment->m_bLandscape = landscape;
      if (auto* group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(fragment)) group->m_nFlowGroupId = fg;
      if (auto* node = dynamic_cast<CKelvorNodeReportFragmentComponent*>(fragment)) node->m_nNodeId = firstNode;
      if (auto* footer = dynamic_cast<CHeaderFooterReportFragment*>(fragment)) footer->m_bShowPageNumber = true;
      if (auto* td = dynamic_cast<CKelvorTDDiagramReportFragment*>(fragment)) td->m_nRoute = net.GetRoutes().GetRoute(1)->GetId();
    }
    report->m_strTitle = "Large network: every fragment";
  }
};

void BM_EveryFragmentReportGenerateAndSave(benchmark::State& state) {
  static CLargeReport large;
  if (!large.error.empty()) {
    state.SkipWithError(large.error.c_str());
    return;
  }
  CKelvorReportSource source(*large.doc);
  const std::string path = large.temp.filePath(QStringLiteral("large.rtf")).toStdString();
  const int runs = CResultsOnDemand::GetRunCount();
  std::size_t bytes = 0;
  bool saved = true;
  {
    CBudget budget(state, kReportBudgetSeconds);
    for (auto _ : state) {
      const std::string rtf = WriteReportRtf(*CReportGenerator(large.report, &source).BuildReport());
      saved = kelvor::WriteFileAtomically(path, rtf) && saved;
      bytes = rtf.size();
    }
  }
  if (!saved) state.SkipWithError("the report could not be saved");
  if (CResultsOnDemand::GetRunCount() != runs) state.SkipWithError("TRANSYT ran: the stored results were not used");
  state.counters["nodes"] = double(large.doc->GetNetwork().GetNodes()->ByNumber().size());
  state.counters["links"] = double(large.doc->GetNetwork().GetLinks()->ByNumber().size());
  state.counters["fragments"] = large.report->m_fragments.GetCount();
  state.counters["rtf_bytes"] = double(bytes);
}
BENCHMARK(BM_EveryFragmentReportGenerateAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
