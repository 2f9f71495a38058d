#pragma once
// The rows of the undo history view, worked out from the undo list alone (no display).
//
// The undo list is newest first, and k = the entries in front of its current position (the redo
// side). Rows from the top: the redo side without its newest entry (when k > 0 that entry is
// always the unlabelled present state, which is never shown), drawn grey; then the entry at the
// current position and every older one, drawn black. The current position is the boundary
// between the two sides; a click on a row moves it there.

class CUndoHistoryLayout {
public:
  // redoEntries: k; entries: the size of the undo list.
  CUndoHistoryLayout(int redoEntries, int entries);

  int GetRowCount() const { return m_rows; }
  int GetRedoRowCount() const { return m_redo > 0 ? m_redo - 1 : 0; }
  // The first row of the undo side; equal to the row count when every step is undone.
  int GetFirstUndoRow() const { return GetRedoRowCount(); }
  bool IsUndoRow(int row) const { return row >= GetFirstUndoRow() && row < m_rows; }
  bool IsRedoRow(int row) const { return row >= 0 && row < GetFirstUndoRow(); }
  // The index in the undo list of the checkpoint a row shows.
  int GetEntryOfRow(int row) const { return m_redo > 0 ? row + 1 : row; }

  // The row whose far edge is nearest to a pointer at y within row `row` (top inclusive,
  // bottom exclusive), never across the current position; -1 off the rows.
  int HitPosition(int row, int y, int rowTop, int rowBottom) const;
  // The undo list's Step count that moves the current position to below an undo-side row (undo
  // it and every newer step) or above a redo-side row (redo it and every older undone step).
  int StepsForRow(int row) const;

  // Where a row carries a marker band: the current position and the hot (pointed at) row.
  enum class Band { None, Top, Bottom };
  Band CurrentBand(int row) const;
  Band HotBand(int row, int hotRow) const;

private:
  int m_redo;
  int m_rows;
};
