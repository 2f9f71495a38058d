/*
 * Turns the grid behind a data provider into a report table. Render asks the provider for texts
 * and colours and passes them to AddGridReportCell, which formats a new cell and adds its
 * paragraph. Rows and cells can only be appended, so the loops run in reading order, top to bottom
 * and left to right.
 */
#include "reports/grid_view_report_fragment_renderer.h"

namespace {

// The report's number for centre; in the grid's own numbering 2 means right, so the two must not
// be mixed.
constexpr int kCentre = 2;

void AddCell(CReportTableRow& row, const std::string& text, COLORREF back, COLORREF fore, int alignment) {
  AddGridReportCell(row, text, back, fore, alignment);
}

}  // namespace

CReportTableCell* AddGridReportCell(CReportTableRow& row, const std::string& text, COLORREF back, COLORREF fore,
                                    int alignment) {
  CReportTableCell* cell = row.AddCell(1, 1);
  cell->m_properties.GetTableCellProperties()->SetShading(back);
  cell->m_properties.GetDataProperties()->SetColor(fore);
  cell->m_properties.GetParagraphProperties()->SetAlignment(alignment);
  cell->AddParagraph(text);
  return cell;
}

int ReportAlignmentOfRowHeading(int gridAlignment) {
  switch (gridAlignment) {
    case 0: return 0;
    case 2: return 1;
    default: return kCentre;
  }
}

void CGridViewReportFragmentRenderer::Render(CReportBodiesOwner* target) {
  const CGridDataProvider& grid = *m_pProvider;
  std::string message;
  if (!grid.HasGridData(message)) {
    target->AddParagraph(message)->m_properties.GetParagraphProperties()->SetAlignment(kCentre);
    return;
  }
  CReportTable* table = target->AddTable();
  const int columns = grid.GetColumnCount();
  const int rows = grid.GetRowCount();
  CReportTableRow* headings = table->AddRow();
  headings->m_properties.GetTableRowProperties()->SetHeader(true);  // kept with the first row of cells
  headings->AddCell(1, 1);  // the corner, left empty
  // Grid cells count from 1, index 0 being the headings, so 2 rows by 3 columns give 3 report rows
  // of 4 cells.
  for (int c = 1; c <= columns; ++c)
    AddCell(*headings, grid.GetColumnHeading(c), grid.GetCellBackColour(0, c), grid.GetCellTextColour(0, c), kCentre);
  const int rowHeadingAlignment = ReportAlignmentOfRowHeading(grid.GetRowHeadingAlignment());
  for (int r = 1; r <= rows; ++r) {
    CReportTableRow* row = table->AddRow();
    AddCell(*row, grid.GetRowHeading(r), grid.GetCellBackColour(r, 0), grid.GetCellTextColour(r, 0), rowHeadingAlignment);
    for (int c = 1; c <= columns; ++c)
      AddCell(*row, grid.GetCellText(r, c), grid.GetCellBackColour(r, c), grid.GetCellTextColour(r, c), kCentre);
  }
}
