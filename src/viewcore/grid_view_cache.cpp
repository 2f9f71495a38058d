/*
 * Answers a grid's questions from memory and turns to the provider only for those not yet
 * answered. Each getter passes a small lambda to one of two templates, which look for a kept
 * answer, run the lambda when there is none and store what it returns; the row and column headings
 * do the same by hand in maps keyed by the plain number. IsInitialised copes with a missing
 * provider, while the other getters dereference it on a miss, so callers go through IsInitialised
 * or HasCells first.
 */
#include "viewcore/grid_view_cache.h"

// The provider is asked before anything is inserted, so an exception from it leaves no half-made
// entry. The returned reference survives later insertions, since an unordered_map does not move
// its elements when it grows, but it dangles after Clear.
template <class T, class Ask>
const T& CGridViewCache::Cell(CellMap<T>& map, int row, int column, Ask ask) {
  // Row 2, column 3 gives 2 × 32768 + 3 = 65539. Keys stay distinct for columns 0 to 32767; column
  // 32768 of row 1 would share 65536 with column 0 of row 2.
  const std::int64_t key = CellKey(row, column);
  auto it = map.find(key);
  if (it == map.end()) it = map.emplace(key, ask(*m_provider)).first;
  return it->second;
}

// Emptiness of the optional marks an unasked question, so an answer of 0, false or an empty text
// is kept like any other.
template <class T, class Ask>
const T& CGridViewCache::Scalar(std::optional<T>& value, Ask ask) {
  if (!value) value = ask(*m_provider);
  return *value;
}

// The provider pointer stays. A newly kept answer needs its line here too, or it would outlive the
// document update.
void CGridViewCache::Clear() {
  m_cellText.clear();
  m_backColour.clear();
  m_textColour.clear();
  m_currentBackColour.clear();
  m_currentTextColour.clear();
  m_headingBackColour.clear();
  m_headingTextColour.clear();
  m_readOnly.clear();
  m_undoDescription.clear();
  m_toolTip.clear();
  m_leftOffset.reset();
  m_topOffset.reset();
  m_headingCells.reset();
  m_rowCount.reset();
  m_columnCount.reset();
  m_alignment.reset();
  m_highlight.reset();
  m_initialised.reset();
  m_rowHeightFactor.reset();
  m_columnWidthChars.reset();
  m_cornerText.reset();
  m_rowHeadings.clear();
  m_columnHeadings.clear();
}

bool CGridViewCache::IsInitialised() {
  // Tested on each call and not kept, so a provider set later is noticed without Clear. A kept
  // false, however, lasts until Clear even if the flag is set meanwhile.
  if (m_provider == nullptr) return false;
  return Scalar(m_initialised, [](CGridDataProvider& p) { return p.m_bInitialised; });
}

int CGridViewCache::GetLeftOffset() {
  return Scalar(m_leftOffset, [](CGridDataProvider& p) { return p.GetLeftOffset(); });
}
int CGridViewCache::GetTopOffset() {
  return Scalar(m_topOffset, [](CGridDataProvider& p) { return p.GetTopOffset(); });
}
int CGridViewCache::GetRowHeadingWidthCells() {
  return Scalar(m_headingCells, [](CGridDataProvider& p) { return p.GetRowHeadingWidthCells(); });
}
bool CGridViewCache::HighlightCurrentHeadings() {
  return Scalar(m_highlight, [](CGridDataProvider& p) { return p.HighlightCurrentHeadings(); });
}
int CGridViewCache::GetRowCount() {
  return Scalar(m_rowCount, [](CGridDataProvider& p) { return p.GetRowCount(); });
}
int CGridViewCache::GetColumnCount() {
  return Scalar(m_columnCount, [](CGridDataProvider& p) { return p.GetColumnCount(); });
}
// The order matters: the counts are asked only once a provider is known to exist and be
// initialised.
bool CGridViewCache::HasCells() { return IsInitialised() && GetRowCount() > 0 && GetColumnCount() > 0; }
int CGridViewCache::GetRowHeadingAlignment() {
  return Scalar(m_alignment, [](CGridDataProvider& p) { return p.GetRowHeadingAlignment(); });
}
double CGridViewCache::GetRowHeightFactor() {
  return Scalar(m_rowHeightFactor, [](CGridDataProvider& p) { return p.GetRowHeightFactor(); });
}
double CGridViewCache::GetColumnWidthChars() {
  return Scalar(m_columnWidthChars, [](CGridDataProvider& p) { return p.GetColumnWidthChars(); });
}
const std::string& CGridViewCache::GetCornerText() {
  return Scalar(m_cornerText, [](CGridDataProvider& p) { return p.GetCornerText(); });
}

const std::string& CGridViewCache::GetRowHeading(int row) {
  auto it = m_rowHeadings.find(row);
  if (it == m_rowHeadings.end()) it = m_rowHeadings.emplace(row, m_provider->GetRowHeading(row)).first;
  return it->second;
}
const std::string& CGridViewCache::GetColumnHeading(int column) {
  auto it = m_columnHeadings.find(column);
  if (it == m_columnHeadings.end()) it = m_columnHeadings.emplace(column, m_provider->GetColumnHeading(column)).first;
  return it->second;
}

const std::string& CGridViewCache::GetCellText(int row, int column) {
  return Cell(m_cellText, row, column, [&](CGridDataProvider& p) { return p.GetCellText(row, column); });
}
COLORREF CGridViewCache::GetCellBackColour(int row, int column) {
  return Cell(m_backColour, row, column, [&](CGridDataProvider& p) { return p.GetCellBackColour(row, column); });
}
COLORREF CGridViewCache::GetCellTextColour(int row, int column) {
  return Cell(m_textColour, row, column, [&](CGridDataProvider& p) { return p.GetCellTextColour(row, column); });
}
COLORREF CGridViewCache::GetCurrentCellBackColour(int row, int column) {
  return Cell(m_currentBackColour, row, column,
              [&](CGridDataProvider& p) { return p.GetCurrentCellBackColour(row, column); });
}
COLORREF CGridViewCache::GetCurrentCellTextColour(int row, int column) {
  return Cell(m_currentTextColour, row, column,
              [&](CGridDataProvider& p) { return p.GetCurrentCellTextColour(row, column); });
}
// Row headings (row, 0) and column headings (0, column) share this map without clashing: (3, 0)
// has key 98304, (0, 3) has key 3.
COLORREF CGridViewCache::GetHighlightedHeadingBackColour(int row, int column) {
  return Cell(m_headingBackColour, row, column,
              [&](CGridDataProvider& p) { return p.GetHighlightedHeadingBackColour(row, column); });
}
COLORREF CGridViewCache::GetHighlightedHeadingTextColour(int row, int column) {
  return Cell(m_headingTextColour, row, column,
              [&](CGridDataProvider& p) { return p.GetHighlightedHeadingTextColour(row, column); });
}
bool CGridViewCache::IsCellReadOnly(int row, int column) {
  return Cell(m_readOnly, row, column, [&](CGridDataProvider& p) { return p.IsCellReadOnly(row, column); });
}
const std::string& CGridViewCache::GetUndoDescription(int row, int column) {
  return Cell(m_undoDescription, row, column, [&](CGridDataProvider& p) { return p.GetUndoDescription(row, column); });
}
const std::string& CGridViewCache::GetCellToolTipText(int row, int column) {
  return Cell(m_toolTip, row, column, [&](CGridDataProvider& p) { return p.GetCellToolTipText(row, column); });
}
