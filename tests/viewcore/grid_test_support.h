/*
 * Answers a grid's questions from plain public members and tallies them by name. The const
 * overrides pass their answers through Count, which adds to the asked map that Asked and
 * AskedInAll read. Edits take another path: SetCellText logs the call in sets, then either hands
 * it to onSet or stores the text where GetCellText will find it.
 */
#pragma once
// A grid data provider for the grid kit's tests and benchmark: any number of rows and columns,
// cell texts "r.c", a few cells read-only, colours that tell the rules apart, and a count of
// every question it is asked.
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "viewcore/grid_data_provider.h"

// Question names are the method names without "Get", such as "CellText"; IsCellReadOnly and
// HighlightCurrentHeadings, which have no "Get", keep their full names.
class CCountingGridProvider : public CGridDataProvider {
public:
  static constexpr COLORREF kCellBack = RGB(250, 250, 210);
  static constexpr COLORREF kCellText = RGB(0, 0, 128);
  static constexpr COLORREF kHeadingBack = RGB(230, 230, 230);
  static constexpr COLORREF kRefusedBack = RGB(255, 0, 0);
  static constexpr COLORREF kRefusedText = RGB(255, 255, 255);
  static constexpr COLORREF kHighlightBack = RGB(0, 0, 255);
  static constexpr COLORREF kHighlightText = RGB(255, 255, 0);

  CCountingGridProvider(int rowCount, int columnCount) : rows(rowCount), columns(columnCount) {
    m_bInitialised = true;
  }

  // Read afresh at every question, so a test can change the size or offsets between two calls and
  // the next answer follows.
  int rows, columns;
  int topOffset = 0, leftOffset = 0, headingCells = 1, alignment = 1;
  bool highlight = true;
  std::string corner;
  std::set<std::pair<int, int>> readOnly;                  // (row, column)
  std::map<std::pair<int, int>, std::string> texts;        // texts other than "r.c"
  // What SetCellText does; by default it stores the text and answers true.
  std::function<bool(const CPoint&, const std::string&)> onSet;
  std::vector<std::pair<CPoint, std::string>> sets;        // every SetCellText call
  // Mutable because the questions are const methods that still have to be counted.
  mutable std::map<std::string, int> asked;                // question name -> times asked

  // A name that was never counted gives 0, and so does a misspelt one, so a check for zero passes
  // silently on a typing error.
  int Asked(const std::string& question) const {
    auto it = asked.find(question);
    return it == asked.end() ? 0 : it->second;
  }
  int AskedInAll() const {
    int n = 0;
    for (auto& [name, count] : asked) n += count;
    return n;
  }

  int GetTopOffset() const override { return Count("TopOffset", topOffset); }
  int GetLeftOffset() const override { return Count("LeftOffset", leftOffset); }
  int GetRowCount() const override { return Count("RowCount", rows); }
  int GetColumnCount() const override { return Count("ColumnCount", columns); }
  int GetRowHeadingWidthCells() const override { return Count("RowHeadingWidthCells", headingCells); }
  int GetRowHeadingAlignment() const override { return Count("RowHeadingAlignment", alignment); }
  bool HighlightCurrentHeadings() const override { return Count("HighlightCurrentHeadings", highlight); }
  std::string GetCornerText() const override { return Count("CornerText", corner); }
  std::string GetRowHeading(int row) const override { return Count("RowHeading", "R" + std::to_string(row)); }
  std::string GetColumnHeading(int column) const override { return Count("ColumnHeading", "C" + std::to_string(column)); }
  std::string GetCellText(int row, int column) const override {
    auto it = texts.find({row, column});
    // A stored text wins even when it is empty: with "" under (2, 3) the answer is "", not "2.3".
    return Count("CellText", it != texts.end() ? it->second : std::to_string(row) + "." + std::to_string(column));
  }
  std::string GetCellToolTipText(int row, int column) const override {
    return Count("CellToolTipText", "Cell " + std::to_string(row) + " " + std::to_string(column));
  }
  COLORREF GetCellBackColour(int row, int column) const override {
    // Headings in grey; the corner asks for red, which the grid never shows.
    if (row == 0 && column == 0) return Count("CellBackColour", RGB(255, 0, 0));
    return Count("CellBackColour", row == 0 || column == 0 ? kHeadingBack : kCellBack);
  }
  COLORREF GetCellTextColour(int, int) const override { return Count("CellTextColour", kCellText); }
  COLORREF GetCurrentCellBackColour(int, int) const override { return Count("CurrentCellBackColour", kRefusedBack); }
  COLORREF GetCurrentCellTextColour(int, int) const override { return Count("CurrentCellTextColour", kRefusedText); }
  COLORREF GetHighlightedHeadingBackColour(int, int) const override {
    return Count("HighlightedHeadingBackColour", kHighlightBack);
  }
  COLORREF GetHighlightedHeadingTextColour(int, int) const override {
    return Count("HighlightedHeadingTextColour", kHighlightText);
  }
  bool IsCellReadOnly(int row, int column) const override {
    // This only answers the question. SetCellText does not look at readOnly, so a write to such a
    // cell is still logged and carried out.
    return Count("IsCellReadOnly", readOnly.count({row, column}) > 0);
  }
  std::string GetUndoDescription(int row, int column) const override {
    return Count("UndoDescription", "Edit Cell " + std::to_string(row) + " " + std::to_string(column));
  }
  bool SetCellText(const CPoint& cell, const std::string& text) override {
    // Logged before anything is decided, so calls that onSet refuses are in the list too. Edits
    // are not added to asked.
    sets.emplace_back(cell, text);
    // A handler replaces the default completely: the text is stored only if the handler does so
    // itself.
    if (onSet) return onSet(cell, text);
    // A point has the column in x and the row in y, while the map is keyed by row first. CPoint(3,
    // 7) is therefore stored under (7, 3), where GetCellText(7, 3) looks.
    texts[{cell.y, cell.x}] = text;
    return true;
  }

private:
  template <class T>
  T Count(const char* question, T answer) const {
    // The first use of a name creates its entry at 0 and raises it to 1. The answer is passed
    // through unchanged, so counting never affects what the grid sees.
    ++asked[question];
    return answer;
  }
};
