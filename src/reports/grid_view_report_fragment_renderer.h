#pragma once
// A grid data provider's table as a report table: the table fragments (intergreens, phase
// intergreens, the conversion's link map) show the same cells, headings and colours as the grid
// views that show them on screen.
#include "reports/report_document.h"
#include "viewcore/grid_data_provider.h"

class CGridViewReportFragmentRenderer {
public:
  // The provider is not owned; the fragment has pointed it at its node first.
  explicit CGridViewReportFragmentRenderer(const CGridDataProvider* provider) : m_pProvider(provider) {}
  virtual ~CGridViewReportFragmentRenderer() = default;

  // Without grid data: one centred paragraph holding the provider's message. Otherwise a table
  // of a heading row (an empty corner cell, then the column headings) and one row per grid row
  // (its heading, then its cells). Each cell carries its colours on itself and its alignment
  // on its paragraph properties, which the one paragraph inside inherits: headings and cells
  // centred, row headings as the provider aligns them.
  virtual void Render(CReportBodiesOwner* target);

private:
  const CGridDataProvider* m_pProvider;
};

// One cell of the row holding one paragraph of the text, with a grid cell's shading and text
// colour on the cell and the alignment on its paragraph properties; returned, so that a table
// that shows more under a heading can add further paragraphs, which inherit the same.
CReportTableCell* AddGridReportCell(CReportTableRow& row, const std::string& text, COLORREF back, COLORREF fore,
                                    int alignment);

// The report paragraph alignment of a grid's row-heading alignment: left (0) stays left, right
// (2) becomes the report's right (1), anything else centre (2).
int ReportAlignmentOfRowHeading(int gridAlignment);
