/*
 * Builds a report in memory from a definition and hands the finished tree to the RTF writer.
 * BuildReport sets the paper size and defaults on the document, then walks the fragment list; both
 * output methods start from it, so writing begins only once the fragments have rendered. Body
 * fragments flow into the current section, while header and footer fragments are skipped there and
 * rendered by NewSection instead. Defaults sit on the document's own properties, so a value set
 * lower down overrides them.
 */
#include "reports/report_generator.h"

#include "reports/report_rtf_writer.h"

void ApplyReportDefaults(CReportDocument& document) {
  CReportProperties& p = document.m_properties;
  CReportDocumentProperties& page = *p.GetDocumentProperties();
  page.SetLeftMargin(1.0);
  page.SetRightMargin(1.0);
  page.SetTopMargin(1.0);
  page.SetBottomMargin(1.0);
  p.GetSectionProperties()->SetLandscape(false);
  p.GetParagraphProperties()->SetAlignment(0);
  // AddTab converts inches to twips, so the stops land at 1440, 2880 and so on up to 8640.
  for (int inch = 1; inch <= 6; ++inch) p.GetParagraphProperties()->AddTab(0, double(inch));
  CReportDataProperties& data = *p.GetDataProperties();
  data.SetFont("Arial", 2, 0x20);
  data.SetBold(false);
  data.SetItalic(false);
  data.SetStrikeOut(false);
  data.SetUnderline(false);
  data.SetFontSize(12);
  data.SetColor(0x000000);
  p.GetTableProperties()->SetAlignment(2);
  CReportTableCellProperties& cell = *p.GetTableCellProperties();
  cell.SetVerticalAlignment(2);
  cell.SetTopBorder(15);
  cell.SetBottomBorder(15);
  cell.SetLeftBorder(15);
  cell.SetRightBorder(15);
  cell.SetShading(0xFFFFFF);
}

std::unique_ptr<CReportDocument> CReportGenerator::BuildReport() {
  auto document = std::make_unique<CReportDocument>();
  document->m_properties.GetDocumentProperties()->SetPaperSize(m_pDefinition->m_nPaperSize);
  ApplyDefaults(document.get());
  // The first fragment shares the title's section, whatever its orientation.
  std::optional<bool> firstLandscape;
  // With no body fragment the optional stays empty, and the title's section inherits the
  // document's orientation.
  for (CReportFragment* fragment : m_pDefinition->m_fragments)
    if (!IsHeaderFooterFragmentKind(fragment->GetKind())) {
      firstLandscape = fragment->m_bLandscape;
      break;
    }
  CReportSection* section = NewSection(document.get(), firstLandscape);
  CReportParagraph* title = section->AddParagraph(m_pDefinition->GetTitle());
  title->m_properties.GetDataProperties()->SetFontSize(14);
  title->m_properties.GetParagraphProperties()->SetAlignment(2);
  AddSeparator(section);

  bool first = true;
  bool previousLandscape = false;
  for (CReportFragment* fragment : m_pDefinition->m_fragments) {
    if (IsHeaderFooterFragmentKind(fragment->GetKind())) continue;
    const bool landscape = fragment->m_bLandscape;
    // The first fragment is exempt because its section already exists in its orientation.
    // Portrait, portrait, landscape, portrait gives three sections: the title with two fragments,
    // then one fragment, then one.
    if (!first && landscape != previousLandscape) section = NewSection(document.get(), landscape);
    fragment->Render(m_pDocument, section, m_pDefinition);
    AddSeparator(section);
    first = false;
    previousLandscape = landscape;
  }
  return document;
}

void CReportGenerator::Generate(CByteSink& sink) {
  const std::unique_ptr<CReportDocument> document = BuildReport();
  CReportRTFWriter(*document, sink).Write();
}

bool CReportGenerator::GenerateFile(const std::string& path) {
  const std::unique_ptr<CReportDocument> document = BuildReport();
  return WriteReportRtfFile(*document, path);
}

CReportSection* CReportGenerator::NewSection(CReportDocument* document, std::optional<bool> landscape) {
  CReportSection* section = document->AddSection();
  if (landscape) section->m_properties.GetSectionProperties()->SetLandscape(*landscape);
  // Must follow the orientation call, or the fragments would lay out their lines for the wrong
  // page width.
  RenderHeaderFooters(section);
  return section;
}

void CReportGenerator::RenderHeaderFooters(CReportSection* section) {
  for (CReportFragment* fragment : m_pDefinition->m_fragments)
    if (IsHeaderFooterFragmentKind(fragment->GetKind())) fragment->Render(m_pDocument, section, m_pDefinition);
}

void CReportGenerator::AddSeparator(CReportSection* section) { section->AddParagraph(); }
