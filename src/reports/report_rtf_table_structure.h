#pragma once
// The grid on which a report table is written. RTF describes a table row by row, each row a list
// of cell boxes with right edges and merge marks; it knows neither cells that span rows nor
// tables inside cells. The report model has both. The structure lays one table out as a
// rectangular grid of entries, each knowing the cell, row and table it shows and whether it
// starts or continues a horizontal or vertical merge, and expands the tables held in cells into
// the grid, so that the writer writes one flat table.
#include <vector>

#include "reports/report_document.h"

class CReportRTFTableStructure {
public:
  // One grid position.
  class CCellEntry {
  public:
    bool IsVerticalContinuation() const { return m_verticalContinuation; }
    bool IsVerticalFirst() const { return m_verticalFirst; }
    bool IsHorizontalContinuation() const { return m_horizontalContinuation; }
    bool IsHorizontalFirst() const { return m_horizontalFirst; }
    bool IsOccupied() const { return m_occupied; }
    const CReportTableCell* GetCell() const { return m_cell; }
    const CReportTableRow* GetRow() const { return m_row; }
    const CReportTable* GetTable() const { return m_table; }

    void SetVerticalContinuation() { m_verticalContinuation = true; }
    void SetVerticalFirst() { m_verticalFirst = true; }
    void SetHorizontalContinuation() { m_horizontalContinuation = true; }
    void SetHorizontalFirst() { m_horizontalFirst = true; }
    void SetCell(const CReportTableCell* cell) { m_cell = cell; }
    void SetRow(const CReportTableRow* row) { m_row = row; }
    void SetTable(const CReportTable* table) { m_table = table; }
    // Throws CInvalidTableDefinitionException when a cell has been placed here already.
    void MarkOccupied();
    // The copy of this entry for the k-th of the positions it is spread over, across (columns)
    // or down (rows): the first copy starts a merge in that direction unless the entry already
    // takes part in one, every other copy continues it. Flags are only ever added.
    CCellEntry SpreadCopy(int k, bool across) const;

  private:
    bool m_verticalContinuation = false;
    bool m_verticalFirst = false;
    bool m_horizontalContinuation = false;
    bool m_horizontalFirst = false;
    bool m_occupied = false;
    const CReportTableCell* m_cell = nullptr;
    const CReportTableRow* m_row = nullptr;
    const CReportTable* m_table = nullptr;
  };

  // A table that cannot be laid out; thrown and caught inside Build only.
  class CInvalidTableDefinitionException {};

  // Lays the table out and expands its nested tables; true on success. A table that cannot be
  // laid out leaves an empty grid (0 by 0) and gives false: a row with more cells than room, a
  // span below 1 or past the grid's last row or column, two cells on one position, and, because
  // their expansion would never end, a cell holding a table that spans several positions or two
  // cells holding tables in one grid row or column. Positions that no cell covers stay empty
  // (IsOccupied false, no cell, row or table).
  bool Build(const CReportTable& table);

  int GetRowCount() const { return m_rows; }
  int GetColumnCount() const { return m_columns; }
  CCellEntry& GetEntry(int row, int column) { return m_grid[Index(row, column)]; }
  const CCellEntry& GetEntry(int row, int column) const { return m_grid[Index(row, column)]; }

private:
  std::size_t Index(int row, int column) const { return std::size_t(row) * std::size_t(m_columns) + std::size_t(column); }
  void Allocate(int rows, int columns);
  void Free();
  void Place(const CReportTable& table);
  void CheckNestedTables() const;
  bool ExpandNextNestedTable();
  void ExpandNestedTable(int row, int column, const CReportTable& nested);

  int m_rows = 0;
  int m_columns = 0;
  std::vector<CCellEntry> m_grid;  // row by row
};
