#pragma once
// The logic of the card-error review that follows a TRANSYT import whose load left problems: the
// deck's cards as grid rows, the problems as a list, the rows a selected problem concerns, the
// scrolling of the rows, editing a card value, and when Accept may be pressed. The dialog that
// shows it is a thin layer over this class; the import reaches the review only through
// CCardErrorReviewer, so that it runs (and is tested) without a display.
#include <string>

class CTransytCard;
class CTransytFileData;
class CFileDataErrors;

// The "Edit Card Value" prompt: one integer, accepted only within -32000 to 32000. The caller
// sets the value before showing it and reads it back after OK.
class CCardValueEditor {
public:
  static constexpr int kMinimum = -32000;
  static constexpr int kMaximum = 32000;

  virtual ~CCardValueEditor() = default;
  // Shows the prompt with `value`; true with the new value in `value` after OK.
  virtual bool Edit(int& value) = 0;

  static bool IsAcceptable(int value) { return value >= kMinimum && value <= kMaximum; }
  // The entry text as the prompt reads it: optional blanks, an optional sign and digits, then
  // optional blanks; false for anything else or for a value outside the range.
  static bool ParseEntry(const std::string& text, int& value);
};

// Results of the review, as the dialog's buttons give them.
enum ECardErrorReviewResult { ReviewReCheck = 1197, ReviewAccept = 1224, ReviewCancel = 2 };

// What the import calls after a load that left problems: shows the review over the deck (which
// the user may edit) and the problems, and returns one of ECardErrorReviewResult.
class CCardErrorReviewer {
public:
  virtual ~CCardErrorReviewer() = default;
  virtual int Review(CTransytFileData& deck, const CFileDataErrors& errors) = 0;
};

class CCardErrorReview {
public:
  CCardErrorReview(CTransytFileData& deck, const CFileDataErrors& errors);

  // Accept is offered only when no error (kind 0) remains, only warnings.
  bool CanAccept() const;
  int GetErrorCount() const;
  std::string GetErrorText(int index) const;

  // Rows: 1-based, one per card of the deck in deck order.
  int GetRowCount() const;
  CTransytCard* GetRowCard(int row) const;

  // Selecting a problem (-1 for none) marks the rows it concerns and scrolls to the first.
  void SelectError(int index);
  int GetSelectedCardNumber() const { return m_selectedCardNumber; }
  int GetSelectedKey() const { return m_selectedKey; }
  // A row matches when the selected card number is not negative, the card's number lies in its
  // range (11 to 23 for 10, else exactly it) and the key is 0 or equals the card's first data field.
  bool RowMatches(int row) const;
  int FindFirstMatchingRow() const;  // 0 when none

  // Grid layout from the window: rows 1.2 times the font's height with its leading, sixteen
  // fields across the client width (kept in tenths of a pixel), as many rows as start inside the
  // client height.
  void Layout(int clientWidth, int clientHeight, int fontHeightWithLeading);
  int GetRowHeight() const { return m_rowHeight; }
  int GetFieldWidthTenths() const { return m_fieldWidthTenths; }
  // What a grid cell shows: the field's text as the file holds it, right-justified in five
  // columns; nothing for a blank field or no card.
  std::string GetCellText(int row, int fieldIndex) const;

  // Scrolling: the first visible row stays within 1 and (rows - visible rows + 2).
  void SetVisibleRows(int count);
  int GetVisibleRows() const { return m_visibleRows; }
  int GetFirstVisibleRow() const { return m_firstVisibleRow; }
  int GetLastFirstRow() const;
  // Each returns true when the first visible row changed (the grid then redraws).
  bool ScrollTo(int firstRow);
  bool LineUp() { return ScrollTo(m_firstVisibleRow - 1); }
  bool LineDown() { return ScrollTo(m_firstVisibleRow + 1); }
  bool PageUp() { return ScrollTo(m_firstVisibleRow - m_visibleRows); }
  bool PageDown() { return ScrollTo(m_firstVisibleRow + m_visibleRows); }
  bool Top() { return ScrollTo(1); }
  bool Bottom() { return ScrollTo(GetRowCount()); }
  // Centres the first matching row; false when no row matches.
  bool ScrollToFirstMatch();

  // Editing: the value of field `fieldIndex` (0 to 15) of the card at `row` goes through the
  // editor (a blank field offers 0); after OK the field takes the value and every blank field
  // before the card's last filled one becomes 0. False when nothing was changed.
  bool EditField(int row, int fieldIndex, CCardValueEditor& editor);
  // The same for a double click at a point of the grid, given the row height in pixels and the
  // field width in tenths of a pixel.
  bool EditAt(int x, int y, int rowHeight, int fieldWidthTenths, CCardValueEditor& editor);

private:
  CTransytFileData& m_deck;
  const CFileDataErrors& m_errors;
  int m_selectedCardNumber = 0;
  int m_selectedKey = 0;
  int m_visibleRows = 1;
  int m_rowHeight = 1;
  int m_fieldWidthTenths = 1;
  int m_firstVisibleRow = 1;
};
