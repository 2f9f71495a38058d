/*
 * Backs a review of the errors found in a card deck: choosing an error marks the cards it concerns
 * and scrolls to the first, and a cell can then be edited in the deck itself. Rows count from 1
 * throughout, and 0 means no row. Layout sets the sizes and the visible row count on which
 * scrolling depends.
 */
#include "transyt/card_error_review.h"

#include <algorithm>

#include "cards/file_data_errors.h"
#include "transyt/transyt_file_data.h"

// Takes spaces, one optional sign, digits and spaces: " -12 " gives -12, while "- 5" and an empty
// text fail. value is written only on success.
bool CCardValueEditor::ParseEntry(const std::string& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t digits = i;
  long long result = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    result = result * 10 + (text[i++] - '0');
    // Stopping here keeps a long run of digits from overflowing; IsAcceptable sets the real range.
    if (result > 1000000) return false;
  }
  if (i == digits) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  if (negative) result = -result;
  if (!IsAcceptable(int(result))) return false;
  value = int(result);
  return true;
}

CCardErrorReview::CCardErrorReview(CTransytFileData& deck, const CFileDataErrors& errors)
    : m_deck(deck), m_errors(errors) {}

bool CCardErrorReview::CanAccept() const { return m_errors.CountOfKind(CFileDataError::Error) == 0; }

int CCardErrorReview::GetErrorCount() const { return m_errors.GetCount(); }

std::string CCardErrorReview::GetErrorText(int index) const {
  return index >= 0 && index < m_errors.GetCount() ? m_errors.GetAt(index)->Message : std::string();
}

int CCardErrorReview::GetRowCount() const { return m_deck.GetCards().GetCount(); }

// Row 1 is card 0. Callers test the result for null.
CTransytCard* CCardErrorReview::GetRowCard(int row) const { return m_deck.GetCards().GetCardAt(row - 1); }

void CCardErrorReview::SelectError(int index) {
  if (index >= 0 && index < m_errors.GetCount()) {
    m_selectedCardNumber = m_errors.GetAt(index)->CardNumber;
    m_selectedKey = m_errors.GetAt(index)->Key;
  } else {
    m_selectedCardNumber = 0;
    m_selectedKey = 0;
  }
  ScrollToFirstMatch();
}

bool CCardErrorReview::RowMatches(int row) const {
  const CTransytCard* card = GetRowCard(row);
  if (!card || m_selectedCardNumber < 0) return false;
  const int number = card->GetCardNumber();
  // Selected number 10 stands for all cards 11 to 23; key 0 fits any key. So 10 with key 5 matches
  // a card 12 whose field ending in column 10 holds 5.
  const bool numberMatches = m_selectedCardNumber == 10 ? number >= 11 && number <= 23 : number == m_selectedCardNumber;
  return numberMatches && (m_selectedKey == 0 || m_selectedKey == card->GetFieldIntOrZero(10));
}

int CCardErrorReview::FindFirstMatchingRow() const {
  for (int row = 1; row <= GetRowCount(); ++row)
    if (RowMatches(row)) return row;
  return 0;
}

void CCardErrorReview::SetVisibleRows(int count) {
  m_visibleRows = std::max(count, 1);
  // A new count moves the scroll limit, so the present position is clamped again.
  ScrollTo(m_firstVisibleRow);
}

void CCardErrorReview::Layout(int clientWidth, int clientHeight, int fontHeightWithLeading) {
  // A font height of 15 gives rows of 18. Field widths are kept in tenths of a pixel so that
  // rounding does not add up across the card.
  m_rowHeight = std::max(1, fontHeightWithLeading * 12 / 10);
  m_fieldWidthTenths = std::max(1, clientWidth * 10 / CTransytCard::kFieldCount);
  // The extra row is the one cut off at the bottom: height 100 gives 100 / 18 + 1 = 6.
  SetVisibleRows(std::max(0, clientHeight) / m_rowHeight + 1);
}

std::string CCardErrorReview::GetCellText(int row, int fieldIndex) const {
  const CTransytCard* card = GetRowCard(row);
  if (!card || fieldIndex < 0 || fieldIndex >= CTransytCard::kFieldCount) return {};
  const int endColumn = CTransytCard::GetFieldEndColumn(fieldIndex);
  if (card->IsFieldBlank(endColumn)) return {};
  // The file's text, right-justified as the card image has it, so that what was read differently
  // can be seen ("4OO", not the 4 it reads as).
  std::string text = card->GetFieldText(endColumn);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

// Lets the last card reach the last whole row: with 20 rows and 6 visible the limit is 16, and
// rows 16 to 20 fill the five whole ones.
int CCardErrorReview::GetLastFirstRow() const { return std::max(1, GetRowCount() - m_visibleRows + 2); }

bool CCardErrorReview::ScrollTo(int firstRow) {
  const int clamped = std::max(1, std::min(firstRow, GetLastFirstRow()));
  if (clamped == m_firstVisibleRow) return false;
  m_firstVisibleRow = clamped;
  return true;
}

bool CCardErrorReview::ScrollToFirstMatch() {
  const int row = FindFirstMatchingRow();
  if (row == 0) return false;
  // Puts the match near the middle: row 12 with 6 visible asks for first row 9.
  ScrollTo(row - m_visibleRows / 2);
  return true;
}

bool CCardErrorReview::EditField(int row, int fieldIndex, CCardValueEditor& editor) {
  CTransytCard* card = GetRowCard(row);
  if (!card || fieldIndex < 0 || fieldIndex >= CTransytCard::kFieldCount) return false;
  const int endColumn = CTransytCard::GetFieldEndColumn(fieldIndex);
  int value = card->GetFieldIntOrZero(endColumn);
  // The value is checked again whatever the editor accepted; the card is untouched on refusal.
  if (!editor.Edit(value) || !CCardValueEditor::IsAcceptable(value)) return false;
  card->SetFieldInt(endColumn, value);
  card->ZeroFillGaps();
  return true;
}

bool CCardErrorReview::EditAt(int x, int y, int rowHeight, int fieldWidthTenths, CCardValueEditor& editor) {
  if (rowHeight <= 0 || fieldWidthTenths <= 0 || x < 0 || y < 0) return false;
  // With a width of 503 tenths, x = 502 gives 5020 / 503 = field 9. EditField refuses positions
  // beyond the last field.
  return EditField(m_firstVisibleRow + y / rowHeight, x * 10 / fieldWidthTenths, editor);
}
