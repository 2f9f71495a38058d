#include "viewcore/grid_edit_controller.h"

#include <algorithm>
#include <exception>

EGridMove GridKeyMove(EGridKey key) {
  switch (key) {
    case EGridKey::Up: return EGridMove::Up;
    case EGridKey::Down: return EGridMove::Down;
    case EGridKey::Left: return EGridMove::Left;
    case EGridKey::Right: return EGridMove::Right;
    case EGridKey::Tab: return EGridMove::Next;
    case EGridKey::ShiftTab: return EGridMove::Previous;
    case EGridKey::Home: return EGridMove::Home;
    case EGridKey::End: return EGridMove::End;
    case EGridKey::Enter: return EGridMove::NextDown;
    case EGridKey::ShiftEnter: return EGridMove::PreviousUp;
  }
  return EGridMove::NextDown;
}

CGridCurrentCell GridMoveTarget(EGridMove move, int row, int column, int rows, int columns,
                                const GridCellEditable& editable) {
  const auto canEdit = [&](int r, int c) { return !editable || editable(r, c); };
  CGridCurrentCell to{row, column, true};
  if (rows < 1 || columns < 1) return to;
  // Steps (dr, dc) from the cell until an editable one; at the grid's edge a straight move stops,
  // a move round the grid goes on along the next line (rows for Tab, columns for Enter).
  const auto walk = [&](int dr, int dc, bool round, bool byColumns) {
    int r = row, c = column;
    for (long steps = 0; steps < long(rows) * columns; ++steps) {
      r += dr;
      c += dc;
      if (round) {
        if (!byColumns && c > columns) c = 1, ++r;
        if (!byColumns && c < 1) c = columns, --r;
        if (byColumns && r > rows) r = 1, ++c;
        if (byColumns && r < 1) r = rows, --c;
        if (r > rows) r = 1;
        if (r < 1) r = rows;
        if (c > columns) c = 1;
        if (c < 1) c = columns;
      } else if (r < 1 || r > rows || c < 1 || c > columns) {
        return;
      }
      if (canEdit(r, c)) {
        to.row = r;
        to.column = c;
        return;
      }
    }
  };
  // Up and Down go on down (up) the column; where the column holds no editable cell further on,
  // they go to the next row that has one, to its editable cell nearest the column (the left one
  // of two as near), so that rows shaped differently (the cards) never leave the keys stuck.
  const auto vertical = [&](int dr) {
    walk(dr, 0, false, false);
    if (to.row != row) return;
    for (int r = row + dr; r >= 1 && r <= rows; r += dr)
      for (int d = 1; d < columns; ++d)
        for (int c : {column - d, column + d})
          if (c >= 1 && c <= columns && canEdit(r, c)) {
            to.row = r;
            to.column = c;
            return;
          }
  };
  switch (move) {
    case EGridMove::Up: vertical(-1); break;
    case EGridMove::Down: vertical(1); break;
    case EGridMove::Left: walk(0, -1, false, false); break;
    case EGridMove::Right: walk(0, 1, false, false); break;
    case EGridMove::Next: walk(0, 1, true, false); break;
    case EGridMove::Previous: walk(0, -1, true, false); break;
    case EGridMove::NextDown: walk(1, 0, true, true); break;
    case EGridMove::PreviousUp: walk(-1, 0, true, true); break;
    case EGridMove::Home:
      for (int c = 1; c <= columns; ++c)
        if (canEdit(row, c)) {
          to.column = c;
          break;
        }
      break;
    case EGridMove::End:
      for (int c = columns; c >= 1; --c)
        if (canEdit(row, c)) {
          to.column = c;
          break;
        }
      break;
  }
  return to;
}

bool CGridEditController::IsDataCell(int row, int column) {
  return m_cache.HasCells() && row >= 1 && column >= 1 && row <= m_cache.GetRowCount() &&
         column <= m_cache.GetColumnCount();
}

void CGridEditController::SetEditOk() {
  m_current.editOk = true;
  m_host.SetStatusText({});
  m_host.InvalidateGrid();
}

void CGridEditController::Initialise() {
  // The first cell the keys reach: the current one when it can be edited, else the first
  // editable cell along the rows.
  if (IsDataCell(m_current.row, m_current.column) && m_cache.IsCellReadOnly(m_current.row, m_current.column)) {
    const CGridCurrentCell first =
        GridMoveTarget(EGridMove::Next, m_cache.GetRowCount(), m_cache.GetColumnCount(), m_cache.GetRowCount(),
                       m_cache.GetColumnCount(), [this](int r, int c) { return !m_cache.IsCellReadOnly(r, c); });
    if (!m_cache.IsCellReadOnly(first.row, first.column)) {
      m_current.row = first.row;
      m_current.column = first.column;
    }
  }
  SetCurrentCell(m_current.row, m_current.column);
  SetEditOk();
}

void CGridEditController::TypedIntoReadOnlyCell() {
  const int row = m_current.row, column = m_current.column;
  if (!IsDataCell(row, column) || !m_cache.IsCellReadOnly(row, column)) return;
  m_host.SetStatusText(m_cache.GetProvider()->GetReadOnlyReason(row, column));
}

void CGridEditController::SetCurrentCell(int row, int column) {
  // What the status line said of the cell left (why it could not be edited) is over.
  if (m_current.editOk && (row != m_current.row || column != m_current.column)) m_host.SetStatusText({});
  m_current.row = row;
  m_current.column = column;
  if (!IsDataCell(row, column)) {
    m_host.HideEditor();
    return;
  }
  // Copies: the host may update the document, which clears the cache.
  const std::string text = m_cache.GetCellText(row, column);
  const bool readOnly = m_cache.IsCellReadOnly(row, column);
  const std::string tip = m_cache.GetCellToolTipText(row, column);
  m_host.PlaceEditor(row, column, text, readOnly, tip, true);
  m_host.InvalidateGrid();
}

CGridEditController::ECommit CGridEditController::CommitEdit() {
  // A provider's message box takes the focus from the editor; that focus-out must not offer the
  // text a second time while the first offer is still open.
  if (m_committing) return ECommit::Busy;
  const int row = m_current.row, column = m_current.column;
  if (!IsDataCell(row, column) || m_cache.IsCellReadOnly(row, column)) return ECommit::Done;
  const std::string text = m_host.GetEditorText();
  if (text == m_cache.GetCellText(row, column)) return ECommit::Done;

  m_committing = true;
  struct CEndCommit {
    bool& flag;
    ~CEndCommit() { flag = false; }
  } endCommit{m_committing};
  CGridDataProvider* provider = m_cache.GetProvider();
  m_host.BeginEditCheckpoint(m_cache.GetUndoDescription(row, column));
  bool changed = false;
  try {
    changed = provider->SetCellText(CPoint{column, row}, text);
    if (changed) m_host.OnGridDataChanged();
    SetEditOk();
  } catch (const std::exception& e) {
    m_host.CancelEditCheckpoint();
    m_host.SetStatusText(e.what());
    m_current.editOk = false;
    m_host.InvalidateGrid();
    return ECommit::Refused;
  }
  if (changed) m_host.CommitEditCheckpoint();
  else m_host.CancelEditCheckpoint();
  return ECommit::Done;
}

bool CGridEditController::CommitBeforeLeaving() {
  const ECommit commit = CommitEdit();
  if (commit == ECommit::Refused) m_host.SelectEditorText();
  return commit == ECommit::Done;
}

bool CGridEditController::Move(EGridMove move) {
  if (!m_cache.HasCells()) return false;
  if (!CommitBeforeLeaving()) return false;
  const CGridCurrentCell to =
      GridMoveTarget(move, m_current.row, m_current.column, m_cache.GetRowCount(), m_cache.GetColumnCount(),
                     [this](int r, int c) { return !m_cache.IsCellReadOnly(r, c); });
  SetCurrentCell(to.row, to.column);
  return true;
}

bool CGridEditController::Press(CPoint point) {
  if (!m_cache.HasCells()) return false;
  const CPoint hit = CGridLayout(m_cache).HitTest(point);
  if (!IsDataCell(hit.y, hit.x)) return false;
  if (!CommitBeforeLeaving()) return false;
  SetCurrentCell(hit.y, hit.x);
  return true;
}

bool CGridEditController::EnterText(int row, int column, const std::string& text) {
  if (!IsDataCell(row, column)) return false;
  if (row != m_current.row || column != m_current.column) {
    if (CommitEdit() != ECommit::Done) return false;
    SetCurrentCell(row, column);
  }
  m_host.SetEditorText(text);
  return CommitEdit() == ECommit::Done;
}

void CGridEditController::FocusLost() {
  if (m_cache.HasCells()) CommitEdit();
}

void CGridEditController::Cancel() {
  if (IsDataCell(m_current.row, m_current.column))
    m_host.SetEditorText(m_cache.GetCellText(m_current.row, m_current.column));
  SetEditOk();
}

void CGridEditController::Wheel(int delta) { m_host.ScrollGridBy(-(delta / 4)); }

void CGridEditController::Update() {
  SetEditOk();
  if (!m_cache.HasCells()) {
    m_host.HideEditor();
    return;
  }
  m_current.row = std::min(m_current.row, m_cache.GetRowCount());
  m_current.column = std::min(m_current.column, m_cache.GetColumnCount());
  const std::string text = m_cache.GetCellText(m_current.row, m_current.column);
  const bool readOnly = m_cache.IsCellReadOnly(m_current.row, m_current.column);
  const std::string tip = m_cache.GetCellToolTipText(m_current.row, m_current.column);
  m_host.PlaceEditor(m_current.row, m_current.column, text, readOnly, tip, false);
}
