// Cost of a large report table: a frame table (two heading rows) whose last cell holds a table of
// 2,000 rows and 20 columns, built as a report document and written as RTF. The target is the
// whole of it within 200 ms; "of_200ms" reports the time of one build and write as a share of
// that (below 1 meets it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "reports/report_rtf_writer.h"

namespace {

constexpr int kRows = 2000;
constexpr int kColumns = 20;

std::unique_ptr<CReportDocument> BuildLargeTable() {
  auto document = std::make_unique<CReportDocument>();
  CReportProperties& defaults = document->m_properties;
  defaults.GetDocumentProperties()->SetPaperSize(0);
  defaults.GetDocumentProperties()->SetLeftMargin(1.0);
  defaults.GetDocumentProperties()->SetRightMargin(1.0);
  defaults.GetSectionProperties()->SetLandscape(true);
  for (int i = 1; i <= 6; ++i) defaults.GetParagraphProperties()->AddTab(0, double(i));
  defaults.GetDataProperties()->SetFont("Arial", 2, 0x20);
  defaults.GetDataProperties()->SetFontSize(12);
  defaults.GetDataProperties()->SetColor(0);
  defaults.GetTableCellProperties()->SetTopBorder(15);
  defaults.GetTableCellProperties()->SetBottomBorder(15);
  defaults.GetTableCellProperties()->SetShading(0xFFFFFF);

  CReportSection* section = document->AddSection();
  CReportTable* frame = section->AddTable();
  frame->AddRow()->AddCell(1, 1)->AddParagraph("Flow group 1: link results");
  frame->AddRow()->AddCell(1, 1)->AddParagraph("Cycle time 90 s");
  CReportTable* table = frame->AddRow()->AddCell(1, 1)->AddTable();
  table->m_properties.GetDataProperties()->SetFontSize(8);
  for (int r = 0; r < kRows; ++r) {
    CReportTableRow* row = table->AddRow();
    if (r == 0) row->m_properties.GetTableRowProperties()->SetHeader(true);
    for (int c = 0; c < kColumns; ++c) {
      CReportTableCell* cell = row->AddCell(1, 1);
      if (r == 0) cell->m_properties.GetTableCellProperties()->SetShading(0xE0E0E0);
      cell->AddParagraph(std::to_string(r * kColumns + c));
    }
  }
  return document;
}

void LargeTableBuildAndWrite(benchmark::State& state) {
  std::size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<CReportDocument> document = BuildLargeTable();
    const std::string rtf = WriteReportRtf(*document);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  state.counters["rtf_bytes"] = double(bytes);
  state.counters["of_200ms"] = seconds / double(state.iterations()) / 0.2;
}
// Several rounds: the first one also pays for the memory the process takes from the system.
BENCHMARK(LargeTableBuildAndWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void LargeTableBuild(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildLargeTable().get());
}
BENCHMARK(LargeTableBuild)->Unit(benchmark::kMillisecond);

void LargeTableWrite(benchmark::State& state) {
  const std::unique_ptr<CReportDocument> document = BuildLargeTable();
  for (auto _ : state) benchmark::DoNotOptimize(WriteReportRtf(*document).data());
}
BENCHMARK(LargeTableWrite)->Unit(benchmark::kMillisecond);

void LargeTableGrid(benchmark::State& state) {
  const std::unique_ptr<CReportDocument> document = BuildLargeTable();
  const CReportTable& frame = *document->GetSections().GetAt(0)->GetBodies().GetFirstTable();
  for (auto _ : state) {
    CReportRTFTableStructure structure;
    benchmark::DoNotOptimize(structure.Build(frame));
  }
}
BENCHMARK(LargeTableGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
