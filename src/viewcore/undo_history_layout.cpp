/*
 * Works out which boundary a pointer means, how many undo steps reach it and which rows carry
 * marker bands, from two numbers clamped once at construction. HitPosition's -1 for a miss is
 * harmless to StepsForRow, which gives 0 steps for it.
 */
#include "viewcore/undo_history_layout.h"

CUndoHistoryLayout::CUndoHistoryLayout(int redoEntries, int entries)
    : m_redo(redoEntries < 0 ? 0 : redoEntries), m_rows(entries - (redoEntries > 0 ? 1 : 0)) {
  if (m_rows < 0) m_rows = 0;
}

int CUndoHistoryLayout::HitPosition(int row, int y, int rowTop, int rowBottom) const {
  if (row < 0 || row >= m_rows || y < rowTop || y >= rowBottom) return -1;
  const bool upperHalf = y < (rowTop + rowBottom) / 2;
  if (upperHalf && IsUndoRow(row) && IsUndoRow(row - 1)) return row - 1;
  if (!upperHalf && IsRedoRow(row) && IsRedoRow(row + 1)) return row + 1;
  return row;
}

int CUndoHistoryLayout::StepsForRow(int row) const {
  if (row < 0 || row >= m_rows) return 0;
  if (m_redo == 0) return row + 1;
  // Undo counts are positive, redo counts negative. With 3 redo entries of 6, the undo side starts
  // at row 2: row 2 gives 1, row 1 gives -1, row 0 gives -2.
  return IsUndoRow(row) ? row - m_redo + 2 : row - m_redo + 1;
}

CUndoHistoryLayout::Band CUndoHistoryLayout::CurrentBand(int row) const {
  if (row < 0 || row >= m_rows) return Band::None;
  const int firstUndo = GetFirstUndoRow();
  if (firstUndo < m_rows) return row == firstUndo ? Band::Top : Band::None;
  return row == m_rows - 1 ? Band::Bottom : Band::None;  // every step undone
}

CUndoHistoryLayout::Band CUndoHistoryLayout::HotBand(int row, int hotRow) const {
  if (hotRow < 0 || row != hotRow || row >= m_rows) return Band::None;
  return IsUndoRow(row) ? Band::Bottom : Band::Top;
}
