#include "reports/report_rtf_table_structure.h"

#include <climits>
#include <cstdint>
#include <set>

void CReportRTFTableStructure::CCellEntry::MarkOccupied() {
  if (m_occupied) throw CInvalidTableDefinitionException();
  m_occupied = true;
}

CReportRTFTableStructure::CCellEntry CReportRTFTableStructure::CCellEntry::SpreadCopy(int k, bool across) const {
  CCellEntry copy = *this;
  bool& first = across ? copy.m_horizontalFirst : copy.m_verticalFirst;
  bool& continuation = across ? copy.m_horizontalContinuation : copy.m_verticalContinuation;
  if (k > 0) {
    continuation = true;
  } else if (!first && !continuation) {
    first = true;
  }
  return copy;
}

void CReportRTFTableStructure::Allocate(int rows, int columns) {
  Free();
  m_grid.assign(std::size_t(rows) * std::size_t(columns), CCellEntry());
  m_rows = rows;
  m_columns = columns;
}

void CReportRTFTableStructure::Free() {
  m_grid.clear();
  m_grid.shrink_to_fit();
  m_rows = m_columns = 0;
}

bool CReportRTFTableStructure::Build(const CReportTable& table) {
  Free();
  try {
    Place(table);
    CheckNestedTables();
  } catch (const CInvalidTableDefinitionException&) {
    Free();
    return false;
  }
  while (ExpandNextNestedTable()) {
  }
  return true;
}

// Puts every cell of the table on the grid, row object by row object, each cell at the first
// free position of its grid row.
void CReportRTFTableStructure::Place(const CReportTable& table) {
  // Spans below 1 would leave a cell nowhere (or make the grid's size negative); the grid's
  // width must fit an int.
  std::int64_t width = 0;
  for (const CReportTableRow& row : table.GetRows()) {
    for (const CReportTableCell& cell : row.GetCells()) {
      if (cell.GetColumnSpan() < 1 || cell.GetRowSpan() < 1) throw CInvalidTableDefinitionException();
      if (&row == table.GetRows().GetAt(0)) width += cell.GetColumnSpan();
    }
  }
  if (width > INT_MAX) throw CInvalidTableDefinitionException();

  int rows = 0, columns = 0;
  table.GetSize(rows, columns);
  Allocate(rows, columns);

  int r = 0;
  for (const CReportTableRow& row : table.GetRows()) {
    int c = 0;
    for (const CReportTableCell& cell : row.GetCells()) {
      while (c < m_columns && GetEntry(r, c).IsOccupied()) ++c;
      if (c == m_columns) throw CInvalidTableDefinitionException();
      const int columnSpan = cell.GetColumnSpan(), rowSpan = cell.GetRowSpan();
      if (std::int64_t(c) + columnSpan > m_columns || std::int64_t(r) + rowSpan > m_rows) {
        throw CInvalidTableDefinitionException();
      }
      for (int x = c; x < c + columnSpan; ++x) {
        for (int y = r; y < r + rowSpan; ++y) {
          CCellEntry& entry = GetEntry(y, x);
          if (columnSpan > 1) {
            if (x == c) entry.SetHorizontalFirst(); else entry.SetHorizontalContinuation();
          }
          if (rowSpan > 1) {
            if (y == r) entry.SetVerticalFirst(); else entry.SetVerticalContinuation();
          }
          entry.MarkOccupied();
          entry.SetCell(&cell);
          entry.SetRow(&row);
          entry.SetTable(&table);
        }
      }
    }
    ++r;
  }
}

// Expanding a nested table copies the other entries of its grid row and column across the
// nested table's rows and columns. A cell holding a table must therefore cover one position and
// be the only such cell in its grid row and column: otherwise the copies would hold the table
// too and be expanded again and again.
void CReportRTFTableStructure::CheckNestedTables() const {
  std::set<int> rows, columns;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      const CReportTableCell* cell = GetEntry(r, c).GetCell();
      if (cell == nullptr || cell->GetBodies().GetFirstTable() == nullptr) continue;
      if (cell->GetColumnSpan() != 1 || cell->GetRowSpan() != 1) throw CInvalidTableDefinitionException();
      if (!rows.insert(r).second || !columns.insert(c).second) throw CInvalidTableDefinitionException();
    }
  }
}

// Finds the first position, row by row, whose cell holds a table and expands that table there.
bool CReportRTFTableStructure::ExpandNextNestedTable() {
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) {
      const CReportTableCell* cell = GetEntry(r, c).GetCell();
      if (cell == nullptr) continue;
      // The table a cell shows is its first table; any other body of that cell is not written.
      if (const CReportTable* nested = cell->GetBodies().GetFirstTable()) {
        ExpandNestedTable(r, c, *nested);
        return true;
      }
    }
  }
  return false;
}

// Replaces the position (row, column) by the grid of the nested table. The other entries of
// that grid row are copied down over the nested table's rows as vertical merges, those of that
// grid column across its columns as horizontal merges. Flags are only ever added to copies.
void CReportRTFTableStructure::ExpandNestedTable(int row, int column, const CReportTable& nested) {
  CReportRTFTableStructure inner;
  inner.Build(nested);  // a nested table that cannot be laid out leaves 0 by 0: its row and column go
  const int nr = inner.m_rows, nc = inner.m_columns;
  CReportRTFTableStructure grown;
  grown.Allocate(m_rows + nr - 1, m_columns + nc - 1);
  auto map = [](int a, int b, int n) { return a <= b ? a : a + n - 1; };

  for (int y = 0; y < m_rows; ++y) {
    for (int x = 0; x < m_columns; ++x) {
      const CCellEntry& entry = GetEntry(y, x);
      if (y != row && x != column) {
        grown.GetEntry(map(y, row, nr), map(x, column, nc)) = entry;
      } else if (y != row) {
        for (int k = 0; k < nc; ++k) grown.GetEntry(map(y, row, nr), column + k) = entry.SpreadCopy(k, true);
      } else if (x != column) {
        for (int k = 0; k < nr; ++k) grown.GetEntry(row + k, map(x, column, nc)) = entry.SpreadCopy(k, false);
      } else {
        for (int i = 0; i < nr; ++i) {
          for (int j = 0; j < nc; ++j) {
            CCellEntry copy = inner.GetEntry(i, j);
            copy.SetTable(&nested);
            grown.GetEntry(row + i, column + j) = copy;
          }
        }
      }
    }
  }
  m_grid.swap(grown.m_grid);
  m_rows = grown.m_rows;
  m_columns = grown.m_columns;
}
