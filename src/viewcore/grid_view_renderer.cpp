#include "viewcore/grid_view_renderer.h"

#include <algorithm>

#include "platform/draw_text.h"
#include "platform/drawing_state.h"
#include "platform/text_metrics.h"

CFontDesc GridFontDesc() {
  CFontDesc font;
  font.height = 15;
  font.weight = FW_NORMAL;
  font.outPrecision = OUT_TT_ONLY_PRECIS;
  // 0x04 marks a TrueType face; no face name: the desktop's fixed-pitch font.
  font.pitchAndFamily = FF_MODERN | 0x04 | FIXED_PITCH;
  font.faceName.clear();
  return font;
}

// ---- CGridLayout ----

CGridLayout::CGridLayout(CGridViewCache& cache) {
  if (!cache.IsInitialised()) return;
  const CTextMetrics tm = kelvor::GetFontTextMetrics(GridFontDesc());
  // A provider's odd factor never makes a size of 0, which the hit test would divide by.
  m_rowHeight = std::max(1, int(cache.GetRowHeightFactor() * tm.height));
  m_columnWidth = std::max(1, int(cache.GetColumnWidthChars() * tm.aveCharWidth));
  m_rows = std::max(0, cache.GetRowCount());
  m_columns = std::max(0, cache.GetColumnCount());
  m_left = cache.GetLeftOffset();
  m_top = cache.GetTopOffset();
  m_headingCells = cache.GetRowHeadingWidthCells();
}

CRect CGridLayout::GetCellRect(int row, int column) const {
  CRect r;
  r.top = m_top + row * m_rowHeight;
  r.bottom = m_top + (row + 1) * m_rowHeight;
  if (column == 0) {
    r.left = m_left;
    r.right = m_left + m_headingCells * m_columnWidth;
  } else {
    r.left = m_left + (m_headingCells + column - 1) * m_columnWidth;
    r.right = m_left + (m_headingCells + column) * m_columnWidth;
  }
  r.right += 1;
  r.bottom += 1;
  return r;
}

CPoint CGridLayout::HitTest(CPoint point) const {
  const int row = (point.y - m_top) / m_rowHeight;
  const int column = std::max(0, (point.x - m_left) / m_columnWidth - m_headingCells + 1);
  return {column, row};
}

CRect CGridLayout::GetGridRect() const {
  if (m_rows <= 0 || m_columns <= 0) return {};
  CRect r = GetCellRect(0, 0);
  r.UnionWith(GetCellRect(m_rows, m_columns));
  return r;
}

CSize CGridLayout::GetDocumentSize() const {
  const CRect grid = GetGridRect();
  return {grid.right - grid.left + m_left, grid.bottom - grid.top + m_top};
}

namespace {
// Floor division, so that areas above or left of the grid give indices below 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void CGridLayout::GetRowsMeeting(const CRect& area, int& first, int& last) const {
  // Row r covers [top + r h, top + (r + 1) h + 1).
  first = std::max(1, FloorDiv(area.top - m_top - 1, m_rowHeight));
  last = std::min(m_rows, FloorDiv(area.bottom - 1 - m_top, m_rowHeight));
}

void CGridLayout::GetColumnsMeeting(const CRect& area, int& first, int& last) const {
  // Column c covers [left + (cells + c - 1) w, left + (cells + c) w + 1).
  first = std::max(1, FloorDiv(area.left - m_left - 1, m_columnWidth) - m_headingCells + 1);
  last = std::min(m_columns, FloorDiv(area.right - 1 - m_left, m_columnWidth) - m_headingCells + 1);
}

// ---- colours ----

namespace {
bool IsHighlightedHeading(CGridViewCache& cache, const CGridCurrentCell& current, int row, int column) {
  const bool rowHeading = column == 0 && row >= 1 && row == current.row;
  const bool columnHeading = row == 0 && column >= 1 && column == current.column;
  return (rowHeading || columnHeading) && cache.HighlightCurrentHeadings();
}
bool IsRefusedCurrentCell(const CGridCurrentCell& current, int row, int column) {
  return !current.editOk && row == current.row && column == current.column;
}
}  // namespace

COLORREF GridCellBackColour(CGridViewCache& cache, const CGridCurrentCell& current, int row, int column) {
  if (IsHighlightedHeading(cache, current, row, column)) return cache.GetHighlightedHeadingBackColour(row, column);
  if (IsRefusedCurrentCell(current, row, column)) return cache.GetCurrentCellBackColour(row, column);
  return cache.GetCellBackColour(row, column);
}

COLORREF GridCellTextColour(CGridViewCache& cache, const CGridCurrentCell& current, int row, int column) {
  if (IsHighlightedHeading(cache, current, row, column)) return cache.GetHighlightedHeadingTextColour(row, column);
  if (IsRefusedCurrentCell(current, row, column)) return cache.GetCurrentCellTextColour(row, column);
  return cache.GetCellTextColour(row, column);
}

// ---- CGridViewRenderer ----

CGridViewRenderer::CGridViewRenderer(CGridViewCache& cache, const CGridCurrentCell& current)
    : CRenderer(CRect{}), m_cache(cache), m_current(current), m_layout(cache) {
  m_area = m_layout.GetGridRect();
}

bool CGridViewRenderer::Meets(const CRect& cell) const {
  if (!m_useClip) return true;
  return cell.left < m_clip.right && cell.right > m_clip.left && cell.top < m_clip.bottom && cell.bottom > m_clip.top;
}

void CGridViewRenderer::DrawCell(int row, int column, const std::string& text, unsigned format) {
  CRect rect = GetCellRect(row, column);
  m_pDC->FillSolidRect(rect, GridCellBackColour(m_cache, m_current, row, column));
  m_pDC->SetTextColor(GridCellTextColour(m_cache, m_current, row, column));
  DrawTextInRect(*m_pDC, text, rect, format | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CGridViewRenderer::GetBounds(CRect& bounds) {
  const CSize size = m_layout.GetDocumentSize();
  bounds = {0, 0, size.cx, size.cy};
}

void CGridViewRenderer::Draw() {
  if (m_pDC == nullptr || !m_cache.IsInitialised()) return;
  CDeviceContext& dc = *m_pDC;
  const CKeepDrawingState keep(&dc);
  dc.SelectObject(CFont(GridFontDesc()));
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);

  const int rows = m_layout.RowCount(), columns = m_layout.ColumnCount();
  const CRect everything{-1000000000, -1000000000, 1000000000, 1000000000};
  const CRect& area = m_useClip ? m_clip : everything;
  int firstRow = 1, lastRow = 0, firstColumn = 1, lastColumn = 0;
  m_layout.GetRowsMeeting(area, firstRow, lastRow);
  m_layout.GetColumnsMeeting(area, firstColumn, lastColumn);
  unsigned headingFormat = DT_CENTER;
  switch (m_cache.GetRowHeadingAlignment()) {
    case 0: headingFormat = DT_LEFT; break;
    case 2: headingFormat = DT_RIGHT; break;
    default: break;
  }

  // Only the cells that meet the clip rectangle are drawn, so only they are asked about.
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c)
      if (Meets(GetCellRect(r, c))) DrawCell(r, c, m_cache.GetCellText(r, c), DT_CENTER);
  for (int r = firstRow; r <= lastRow; ++r)
    if (Meets(GetCellRect(r, 0))) DrawCell(r, 0, m_cache.GetRowHeading(r), headingFormat);
  for (int c = firstColumn; c <= lastColumn; ++c)
    if (Meets(GetCellRect(0, c))) DrawCell(0, c, m_cache.GetColumnHeading(c), DT_CENTER);

  // The corner is white whatever the provider says; its text keeps the last heading's colour.
  CRect corner = GetCellRect(0, 0);
  if (Meets(corner)) {
    dc.FillSolidRect(corner, RGB(255, 255, 255));
    DrawTextInRect(dc, m_cache.GetCornerText(), corner, headingFormat | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }

  // The lines: at the left edge of every column and the right edge of the last one, from the top
  // of the heading row to the bottom of the last row; at the top edge of every row and the
  // bottom of the last one, across the grid. Clipped lines are drawn only where they can show.
  dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 0)));
  const int x0 = m_layout.LeftOffset();
  const int x1 = x0 + (m_layout.HeadingCells() + columns) * m_layout.ColumnWidth();
  const int y0 = m_layout.TopOffset();
  const int y1 = y0 + (rows + 1) * m_layout.RowHeight();
  const int lineTop = std::max(y0, area.top - 1), lineBottom = std::min(y1, area.bottom + 1);
  const int lineLeft = std::max(x0, area.left - 1), lineRight = std::min(x1, area.right + 1);
  auto vertical = [&](int x) {
    if (x < area.left - 1 || x > area.right || lineTop > lineBottom) return;
    dc.MoveTo(x, lineTop);
    dc.LineTo(x, lineBottom + 1);
  };
  auto horizontal = [&](int y) {
    if (y < area.top - 1 || y > area.bottom || lineLeft > lineRight) return;
    dc.MoveTo(lineLeft, y);
    dc.LineTo(lineRight + 1, y);
  };
  vertical(x0);
  for (int c = std::max(1, firstColumn - 1); c <= std::min(columns, lastColumn + 1); ++c)
    vertical(GetCellRect(0, c).left);
  vertical(x1);
  horizontal(y0);
  for (int r = std::max(1, firstRow - 1); r <= std::min(rows, lastRow + 1); ++r) horizontal(GetCellRect(r, 0).top);
  horizontal(y1);
}
