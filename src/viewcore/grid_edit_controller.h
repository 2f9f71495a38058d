#pragma once
// The editing half of the grid view, without a display: which cell is current, the commit of
// the in-place editor's text through the provider with its undo checkpoint, the navigation keys
// and presses (each commits first and stays put when the value is refused, the refused text
// selected in the editor so that typing replaces it), Escape, the wheel and what a document
// update does to the current cell. The keys move only between cells that can be edited; a press
// may choose any data cell, and typing into one that cannot be edited is answered with the
// provider's reason. The widget side is reached through CGridEditHost.
#include <functional>
#include <string>

#include "viewcore/grid_view_renderer.h"

// What the controller needs of the view that shows the grid.
class CGridEditHost {
public:
  virtual ~CGridEditHost() = default;
  // Shows the editor over data cell (row, column) with the text, all of it selected; read-only
  // shows no caret and takes no typing. With takeFocus the editor gets the keyboard focus.
  virtual void PlaceEditor(int row, int column, const std::string& text, bool readOnly, const std::string& toolTip,
                           bool takeFocus) = 0;
  virtual void HideEditor() = 0;
  virtual std::string GetEditorText() const = 0;
  // Puts the text into the editor, all of it selected, and clears its modified mark.
  virtual void SetEditorText(const std::string& text) = 0;
  // The editor takes the keyboard focus with all its text selected, so that typing replaces it.
  virtual void SelectEditorText() = 0;
  // The grid frame's status bar: why the last commit was refused, or empty.
  virtual void SetStatusText(const std::string& text) = 0;
  // The grid and the editor's colours are out of date.
  virtual void InvalidateGrid() = 0;
  virtual void BeginEditCheckpoint(const std::string& label) = 0;
  virtual void CommitEditCheckpoint() = 0;
  virtual void CancelEditCheckpoint() = 0;
  // The provider changed the model.
  virtual void OnGridDataChanged() = 0;
  // Moves the vertical scroll position by dy pixels (down for a positive dy).
  virtual void ScrollGridBy(int dy) = 0;
};

enum class EGridMove { Up, Down, Left, Right, Next, Previous, NextDown, PreviousUp, Home, End };

// The editor's keys that leave the cell, as a spreadsheet has them.
enum class EGridKey { Up, Down, Left, Right, Tab, ShiftTab, Home, End, Enter, ShiftEnter };

// The move of a key: the arrows, Home and End their own; Tab the next cell along the row and
// Shift+Tab the one before; Enter commits and goes down the column, Shift+Enter up.
EGridMove GridKeyMove(EGridKey key);

// Whether a data cell (row, column) can be edited; none: every cell can.
using GridCellEditable = std::function<bool(int row, int column)>;

// The cell a move leads to from (row, column) in a grid of rows × columns, stepping over the
// cells that cannot be edited: Up, Down, Left and Right go on in their direction and stay put
// when no editable cell lies that way; Next (Tab) goes on along the row, to the next row's first
// column and from the last cell back to the first, Previous (Shift+Tab) the other way; NextDown
// (Enter) goes down the column, on to the top of the next column and from the last cell back to
// the first, PreviousUp (Shift+Enter) the other way; Home and End go to the row's first and last
// editable cell. Where no editable cell is found the cell stays.
CGridCurrentCell GridMoveTarget(EGridMove move, int row, int column, int rows, int columns,
                                const GridCellEditable& editable = {});

class CGridEditController {
public:
  enum class ECommit {
    Done,     // nothing to commit, or the provider took or passed over the text
    Refused,  // the provider refused the text: the cell shows why and stays current
    Busy      // a commit is running already (the provider's message took the focus)
  };

  CGridEditController(CGridViewCache& cache, CGridEditHost& host) : m_cache(cache), m_host(host) {}

  const CGridCurrentCell& Current() const { return m_current; }
  int GetCurrentRow() const { return m_current.row; }
  int GetCurrentColumn() const { return m_current.column; }
  bool IsEditOk() const { return m_current.editOk; }
  bool IsCommitting() const { return m_committing; }

  // The view's first update: the current cell is made current again, the edit-ok flag set.
  void Initialise();
  // Makes the cell current: the editor over it with its text and the focus; hidden for a cell
  // outside the data cells.
  void SetCurrentCell(int row, int column);
  // The current cell cannot be edited and the person typed into it: the status line says why.
  void TypedIntoReadOnlyCell();
  // Offers the editor's text of the current cell to the provider, inside an undo checkpoint
  // labelled by the provider: nothing for a read-only cell or an unchanged text (exact case).
  ECommit CommitEdit();
  // Commits, then moves by the navigation table; false when nothing moved. A refused value stays
  // in the editor with the focus, all of it selected.
  bool Move(EGridMove move);
  // A key of the editor that leaves the cell: the move of GridKeyMove.
  bool Key(EGridKey key) { return Move(GridKeyMove(key)); }
  // A left press at a point of the grid (logical units): a data cell becomes current after the
  // commit (a refused value stays as after a key); presses on headings, the corner or beyond the
  // grid do nothing at all.
  bool Press(CPoint point);
  // The text typed for a cell from outside the editor (the table model): the cell becomes current
  // first, then the text is committed as if typed. False when refused or not reached.
  bool EnterText(int row, int column, const std::string& text);
  // The editor lost the focus: its text is committed; a refusal keeps the cell current.
  void FocusLost();
  // Escape: the cell's text back into the editor, the refusal forgotten, nothing committed.
  void Cancel();
  // A wheel turn over the editor: the view scrolls by delta ÷ 4 pixels, up for a positive delta.
  void Wheel(int delta);
  // A document update, after the cache was cleared: the refusal is forgotten, the current cell
  // held within the counts and the editor reloaded (or hidden for a grid without cells).
  void Update();

private:
  void SetEditOk();
  bool IsDataCell(int row, int column);
  // Commits before the current cell changes; a refusal keeps the editor with its text selected.
  bool CommitBeforeLeaving();

  CGridViewCache& m_cache;
  CGridEditHost& m_host;
  CGridCurrentCell m_current;
  bool m_committing = false;
};
