#pragma once
// The one interface between a table of cells and whatever shows it: the grid view draws, edits
// and exports a provider's table, and report tables read the same providers. A provider holds
// no cells of its own; it answers every question from the model when it is asked, and the grid
// view keeps the answers (CGridViewCache) until the next document update, so a provider must
// answer a question the same way between two document changes.
//
// Rows and columns count from 1; row 0 is the column-heading row, column 0 the row-heading
// column and (0, 0) the corner. Every operation takes the row first and the column second,
// except SetCellText, whose point has the column in x and the row in y.
#include <optional>
#include <string>

#include "platform/device_context.h"
#include "platform/geometry_types.h"
#include "viewcore/field_text.h"

// What a data cell takes when text is typed into it, for the checks that try every kind of cell
// a grid has.
struct CGridCellEntry {
  // Cells of one kind take typed text alike: "Card 1, columns 6-10", "Link intergreen".
  std::string kind;
  // The cell's name in refusals.
  std::string name;
  // A number of this rule (text that is none is refused naming the cell and its range), or none
  // for a cell that holds text.
  std::optional<kelvor::CNumberRule> number;
  // Whether a number outside the rule's range is refused; false where it is stored and the
  // network's validation reports it (an intergreen above 30 seconds).
  bool rangeRefused = true;
};

class CGridDataProvider {
public:
  virtual ~CGridDataProvider() = default;

  // False when there is nothing to show; the message is then shown in place of the grid.
  virtual bool HasGridData(std::string& message) const {
    message.clear();
    return true;
  }
  // Typed letters become upper case in the cell editor; asked once, when the editor is made.
  virtual bool IsEditUpperCase() const { return false; }
  // Pixels from the view's top and left edges to the heading row and the heading column.
  virtual int GetTopOffset() const { return 0; }
  virtual int GetLeftOffset() const { return 0; }
  virtual int GetRowCount() const { return 0; }
  virtual int GetColumnCount() const { return 0; }
  virtual std::string GetRowHeading(int row) const { (void)row; return {}; }
  virtual std::string GetColumnHeading(int column) const { (void)column; return {}; }
  // Second heading texts; report tables show them under the headings, the grid view never does.
  virtual std::string GetRowHeadingDescription(int row) const { (void)row; return {}; }
  virtual std::string GetColumnHeadingDescription(int column) const { (void)column; return {}; }
  // The text shown in a cell and put into the editor when the cell becomes current.
  virtual std::string GetCellText(int row, int column) const { (void)row; (void)column; return {}; }
  virtual std::string GetCornerText() const { return {}; }
  virtual std::string GetCellToolTipText(int row, int column) const { (void)row; (void)column; return {}; }
  // Colours of a cell (also asked for headings) and of the current cell after a refused edit.
  virtual COLORREF GetCellBackColour(int row, int column) const { (void)row; (void)column; return RGB(255, 255, 255); }
  virtual COLORREF GetCellTextColour(int row, int column) const { (void)row; (void)column; return RGB(0, 0, 0); }
  virtual COLORREF GetCurrentCellBackColour(int row, int column) const { (void)row; (void)column; return RGB(255, 0, 0); }
  virtual COLORREF GetCurrentCellTextColour(int row, int column) const { (void)row; (void)column; return RGB(0, 0, 0); }
  // Colours of the current row's heading (row, 0) and the current column's heading (0, column)
  // while HighlightCurrentHeadings answers true.
  virtual COLORREF GetHighlightedHeadingBackColour(int row, int column) const {
    (void)row;
    (void)column;
    return RGB(255, 255, 255);
  }
  virtual COLORREF GetHighlightedHeadingTextColour(int row, int column) const { (void)row; (void)column; return RGB(0, 0, 0); }
  virtual bool HighlightCurrentHeadings() const { return false; }
  // Alignment of the row headings and the corner: DT_LEFT, DT_CENTER or DT_RIGHT (0, 1, 2).
  virtual int GetRowHeadingAlignment() const { return 1; }
  virtual bool IsCellReadOnly(int row, int column) const { (void)row; (void)column; return false; }
  // Every column's width in average character widths of the grid font, every row's height as
  // a multiple of its text height, and the heading column's width in column widths.
  virtual double GetColumnWidthChars() const { return 6.0; }
  virtual double GetRowHeightFactor() const { return 1.2; }
  virtual int GetRowHeadingWidthCells() const { return 1; }
  // Writes the edited text of the cell (x = column, y = row) into the model. True when the model
  // changed; false when nothing changed or the provider told the user and put the old value back
  // itself. Throws a standard exception whose message is shown to the user when the value is
  // refused. The caller has begun an undo checkpoint labelled GetUndoDescription.
  virtual bool SetCellText(const CPoint& cell, const std::string& text) {
    (void)cell;
    (void)text;
    return false;
  }
  virtual std::string GetUndoDescription(int row, int column) const { (void)row; (void)column; return "Grid Action"; }
  // Why a read-only data cell cannot be edited, said when the person types into it.
  virtual std::string GetReadOnlyReason(int row, int column) const {
    (void)row;
    (void)column;
    return "This cell cannot be edited.";
  }
  // What an editable data cell takes; none for a provider whose cells take no typing.
  virtual std::optional<CGridCellEntry> GetCellEntry(int row, int column) const {
    (void)row;
    (void)column;
    return std::nullopt;
  }

  // Set by the owner once the provider has its model; until then nothing of it is shown.
  bool m_bInitialised = false;
};
