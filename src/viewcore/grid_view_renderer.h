#pragma once
// Layout, colours, drawing and hit testing of a grid of cells (CGridViewCache over a
// CGridDataProvider), in pixels: one logical unit is one pixel. The same drawing serves the
// screen, the clipboard and DXF export.
//
// A cell's rectangle grows by one pixel to the right and below, so that the fills of
// neighbouring cells cover the grid lines between them; the lines are drawn last.
#include "platform/renderer.h"
#include "viewcore/grid_view_cache.h"

// The grid's font: the fixed-pitch face, 15 units high, normal weight, so that five-column card
// fields line up as they do in a deck.
CFontDesc GridFontDesc();

// Where the current cell is and whether its last commit went through: the colour rules need it.
struct CGridCurrentCell {
  int row = 1;
  int column = 1;
  bool editOk = true;
};

// Cell sizes and positions from the provider's answers and the font's metrics.
class CGridLayout {
public:
  // Reads offsets, counts and sizes through the cache (an uninitialised provider gives an empty
  // grid at offset 0).
  explicit CGridLayout(CGridViewCache& cache);

  int RowHeight() const { return m_rowHeight; }
  int ColumnWidth() const { return m_columnWidth; }
  int RowCount() const { return m_rows; }
  int ColumnCount() const { return m_columns; }
  int LeftOffset() const { return m_left; }
  int TopOffset() const { return m_top; }
  int HeadingCells() const { return m_headingCells; }

  // The rectangle of cell (row, column), headings at row 0 or column 0, grown by one pixel.
  CRect GetCellRect(int row, int column) const;
  // The cell under a point, as (x = column, y = row): both divisions truncate toward zero and a
  // negative column becomes 0 (the heading column). The result may lie beyond the grid.
  CPoint HitTest(CPoint point) const;
  // A data cell of the grid (1 to the counts).
  bool IsDataCell(int row, int column) const { return row >= 1 && row <= m_rows && column >= 1 && column <= m_columns; }
  // The union of every cell's rectangle; empty when the grid has no rows or no columns.
  CRect GetGridRect() const;
  // The scrollable size: the grid less its own left and top plus the offsets.
  CSize GetDocumentSize() const;
  // The data rows and columns whose cells meet the rectangle; first > last when none.
  void GetRowsMeeting(const CRect& area, int& first, int& last) const;
  void GetColumnsMeeting(const CRect& area, int& first, int& last) const;

private:
  int m_rowHeight = 1, m_columnWidth = 1;
  int m_rows = 0, m_columns = 0;
  int m_left = 0, m_top = 0, m_headingCells = 1;
};

// The colours of cell (row, column) by the three rules: its own colour, the current-cell colour
// while the current cell's last commit failed, and the highlighted-heading colour for the
// current row's and column's headings when the provider highlights them.
COLORREF GridCellBackColour(CGridViewCache& cache, const CGridCurrentCell& current, int row, int column);
COLORREF GridCellTextColour(CGridViewCache& cache, const CGridCurrentCell& current, int row, int column);

class CGridViewRenderer : public CRenderer {
public:
  CGridViewRenderer(CGridViewCache& cache, const CGridCurrentCell& current);

  // Cells that do not meet the rectangle (logical units) are not drawn, nor asked about.
  void SetClipRect(const CRect& clip) {
    m_clip = clip;
    m_useClip = true;
  }
  // Takes the context's clip box (the visible area of a screen context) as the clip rectangle.
  void ClipToDC(const CDeviceContext& dc) { SetClipRect(dc.GetClipBox()); }

  // Nothing at all unless the provider is initialised: the data cells, the row headings, the
  // column headings, the white corner, then the grid lines.
  void Draw() override;
  // From the origin to the grid's far corner: the offsets and the grid.
  void GetBounds(CRect& bounds) override;
  void OnDCChanged() override {}

  const CGridLayout& Layout() const { return m_layout; }
  CRect GetCellRect(int row, int column) const { return m_layout.GetCellRect(row, column); }
  CPoint HitTest(CPoint point) const { return m_layout.HitTest(point); }
  CRect GetGridRect() const { return m_layout.GetGridRect(); }

private:
  void DrawCell(int row, int column, const std::string& text, unsigned format);
  bool Meets(const CRect& cell) const;

  CGridViewCache& m_cache;
  CGridCurrentCell m_current;
  CGridLayout m_layout;
  CRect m_clip;
  bool m_useClip = false;
};
