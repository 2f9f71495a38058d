#pragma once
// Every answer of a grid data provider, kept until the next document update: providers work
// each answer out of the model (intergreen look-ups, scans of stages and phases), while drawing,
// hit tests, the cell editor's colours and the tool tips ask the same questions again and again.
// A question goes to the provider only the first time it is asked after Clear. The heading
// descriptions, HasGridData, IsEditUpperCase and SetCellText are not kept.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "viewcore/grid_data_provider.h"

class CGridViewCache {
public:
  virtual ~CGridViewCache() = default;

  // The provider asked from now on; the answers kept so far stay until Clear.
  void SetProvider(CGridDataProvider* provider) { m_provider = provider; }
  CGridDataProvider* GetProvider() const { return m_provider; }
  // Forgets every answer.
  void Clear();

  // False without a provider, or while the provider is not initialised.
  bool IsInitialised();
  int GetLeftOffset();
  int GetTopOffset();
  int GetRowHeadingWidthCells();
  bool HighlightCurrentHeadings();
  int GetRowCount();
  int GetColumnCount();
  // Both counts are above 0 (and the provider is initialised).
  bool HasCells();
  int GetRowHeadingAlignment();
  double GetRowHeightFactor();
  double GetColumnWidthChars();
  const std::string& GetCornerText();
  const std::string& GetRowHeading(int row);
  const std::string& GetColumnHeading(int column);

  const std::string& GetCellText(int row, int column);
  COLORREF GetCellBackColour(int row, int column);
  COLORREF GetCellTextColour(int row, int column);
  COLORREF GetCurrentCellBackColour(int row, int column);
  COLORREF GetCurrentCellTextColour(int row, int column);
  COLORREF GetHighlightedHeadingBackColour(int row, int column);
  COLORREF GetHighlightedHeadingTextColour(int row, int column);
  bool IsCellReadOnly(int row, int column);
  const std::string& GetUndoDescription(int row, int column);
  const std::string& GetCellToolTipText(int row, int column);

  // The key of a cell in the per-cell maps: row × 32768 + column (64 bits, so that no row
  // count overflows it).
  static std::int64_t CellKey(int row, int column) { return std::int64_t(row) * 32768 + column; }

private:
  template <class T>
  using CellMap = std::unordered_map<std::int64_t, T>;
  // The kept answer, asking the provider the first time.
  template <class T, class Ask>
  const T& Cell(CellMap<T>& map, int row, int column, Ask ask);
  template <class T, class Ask>
  const T& Scalar(std::optional<T>& value, Ask ask);

  CGridDataProvider* m_provider = nullptr;
  CellMap<std::string> m_cellText;
  CellMap<COLORREF> m_backColour, m_textColour, m_currentBackColour, m_currentTextColour;
  CellMap<COLORREF> m_headingBackColour, m_headingTextColour;
  CellMap<bool> m_readOnly;
  CellMap<std::string> m_undoDescription, m_toolTip;
  std::optional<int> m_leftOffset, m_topOffset, m_headingCells, m_rowCount, m_columnCount, m_alignment;
  std::optional<bool> m_highlight, m_initialised;
  std::optional<double> m_rowHeightFactor, m_columnWidthChars;
  std::optional<std::string> m_cornerText;
  std::unordered_map<int, std::string> m_rowHeadings, m_columnHeadings;
};
