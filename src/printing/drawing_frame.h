#pragma once
// The drawing frame of a printed sheet: a border a few millimetres inside the paper edge and,
// unless switched off, a title block along one side made of rows of boxed cells, each holding a
// small heading and a text. The frame works out where on the paper the border, the title block
// and the drawing area lie from the printer's paper size and unprintable margins, and draws
// border and title block.
//
// Lengths are tenths of a millimetre measured from the paper's top-left corner, x to the right
// and y downward; the printer context is mapped one logical unit to 0.1 mm when the frame draws.
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "platform/device_context.h"

class CDrawingFrame;
class CDrawingFrameRow;
class CDrawingFrameRows;
class CDrawingFrameCells;

// What the frame needs of the printer: paper, printable area and resolution in device pixels.
struct CPrinterCaps {
  int physicalWidth = 0, physicalHeight = 0;  // the whole paper
  int offsetX = 0, offsetY = 0;               // the unprintable strip at the left and top
  int printableWidth = 0, printableHeight = 0;
  int dpiX = 1, dpiY = 1;

  // From the context's device capabilities. A device that reports no paper (a screen) is taken
  // as paper that is all printable; one that reports no resolution as one pixel per inch.
  static CPrinterCaps Of(const CDeviceContext& dc);
};

// The fonts of the cells: Arial of the height, as the title block always used it.
CFontDesc TitleBlockFont(int height);

// Rows and cells keep 1-based positions equal to their place, and ids that are never reused.
template <class T>
class CFramePartList {
public:
  int GetCount() const { return int(m_items.size()); }
  T* Get(int position) const {
    return position < 1 || position > GetCount() ? nullptr : m_items[std::size_t(position - 1)].get();
  }
  T* Find(int id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
  }

protected:
  T* Insert(int position, std::unique_ptr<T> item);
  bool Remove(int position);

private:
  std::vector<std::unique_ptr<T>> m_items;  // index = position - 1
  std::map<int, T*> m_byId;
};

class CDrawingFrameCell {
public:
  static constexpr int DefaultTextHeight = 30;
  static constexpr int DefaultHeadingHeight = 25;

  CDrawingFrameCell(CDrawingFrameCells* owner, int id);
  virtual ~CDrawingFrameCell() = default;

  CDrawingFrameCells* GetOwner() const { return m_owner; }
  int GetPosition() const { return m_position; }
  int GetId() const { return m_id; }

  bool IsFixedWidth() const { return m_fixedWidth; }
  int GetFixedWidth() const { return m_width; }
  int GetWidthPercent() const { return m_widthPercent; }
  void SetWidthPercent(int percent) { m_fixedWidth = false, m_widthPercent = percent; }

  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  const std::string& GetHeading() const { return m_heading; }
  void SetHeading(std::string heading) { m_heading = std::move(heading); }
  const CFontDesc& GetTextFont() const { return m_textFont; }
  const CFontDesc& GetHeadingFont() const { return m_headingFont; }
  // The text's font height in whole millimetres.
  void SetTextFontSize(int millimetres) { m_textFont.height = millimetres * 10; }

  // Box, heading at the top left (never wrapped), text centred in the rest: wrapped at words and
  // ending in "..." when it does not fit.
  void Draw(CDeviceContext* dc, const CRect& rect) const;

private:
  friend class CFramePartList<CDrawingFrameCell>;
  CDrawingFrameCells* m_owner;
  int m_position = 0;
  int m_id;
  bool m_fixedWidth = false;
  int m_width = 0;
  int m_widthPercent = 50;
  std::string m_text = "ABCD";
  std::string m_heading;
  CFontDesc m_textFont = TitleBlockFont(DefaultTextHeight);
  CFontDesc m_headingFont = TitleBlockFont(DefaultHeadingHeight);
};

class CDrawingFrameCells : public CFramePartList<CDrawingFrameCell> {
public:
  explicit CDrawingFrameCells(CDrawingFrameRow* owner) : m_owner(owner) {}
  CDrawingFrameCells(const CDrawingFrameCells&) = delete;
  CDrawingFrameCells& operator=(const CDrawingFrameCells&) = delete;
  virtual ~CDrawingFrameCells() = default;

  CDrawingFrameRow* GetOwner() const { return m_owner; }
  CDrawingFrameCell* AppendCell() { return AddCell(GetCount() + 1); }
  // A new cell at a position 1..count + 1, later cells moving up one place; null otherwise.
  CDrawingFrameCell* AddCell(int position);

private:
  CDrawingFrameRow* m_owner;
};

class CDrawingFrameRow {
public:
  CDrawingFrameRow(CDrawingFrameRows* owner, int id);
  virtual ~CDrawingFrameRow() = default;

  CDrawingFrameRows* GetOwner() const { return m_owner; }
  int GetPosition() const { return m_position; }
  int GetId() const { return m_id; }
  CDrawingFrameCells& GetCells() { return m_cells; }
  const CDrawingFrameCells& GetCells() const { return m_cells; }
  CDrawingFrameCell* AppendCell() { return m_cells.AppendCell(); }

  bool IsFixedHeight() const { return m_fixedHeight; }
  int GetFixedHeight() const { return m_height; }
  int GetHeightPercent() const { return m_heightPercent; }
  void SetFixedHeight(int height) { m_fixedHeight = true, m_height = height; }
  void SetHeightPercent(int percent) { m_fixedHeight = false, m_heightPercent = percent; }
  bool GetCellsFromLeft() const { return m_cellsFromLeft; }
  void SetCellsFromLeft(bool fromLeft) { m_cellsFromLeft = fromLeft; }

  // Left edge and width of the cell at a position, relative to the title block's left edge, in
  // a title block of the width: cells from the left take their percent of the space to their
  // right, cells from the right of the space to their left.
  int GetCellLeft(int position, int blockWidth) const;
  int GetCellWidth(int position, int blockWidth) const;

  void Draw(CDeviceContext* dc, const CRect& rect) const;

private:
  friend class CFramePartList<CDrawingFrameRow>;
  // Left and width of every cell up to the position.
  std::vector<std::pair<int, int>> CellSpans(int upTo, int blockWidth) const;

  CDrawingFrameRows* m_owner;
  CDrawingFrameCells m_cells{this};
  int m_position = 0;
  int m_id;
  bool m_fixedHeight = false;
  int m_height = 0;
  int m_heightPercent = 50;
  bool m_cellsFromLeft = true;
};

class CDrawingFrameRows : public CFramePartList<CDrawingFrameRow> {
public:
  explicit CDrawingFrameRows(CDrawingFrame* owner) : m_owner(owner) {}
  CDrawingFrameRows(const CDrawingFrameRows&) = delete;
  CDrawingFrameRows& operator=(const CDrawingFrameRows&) = delete;
  virtual ~CDrawingFrameRows() = default;

  CDrawingFrame* GetOwner() const { return m_owner; }
  CDrawingFrameRow* AppendRow() { return AddRow(GetCount() + 1); }
  CDrawingFrameRow* AddRow(int position);
  bool RemoveRow(int position) { return Remove(position); }
  void RemoveAllRows();

private:
  CDrawingFrame* m_owner;
};

class CDrawingFrame {
public:
  enum { TitleBlockNone = 0, TitleBlockLeft = 1, TitleBlockTop = 2, TitleBlockRight = 3, TitleBlockBottom = 4 };
  static constexpr int DefaultMinimumMargin = 100;
  // Space between the drawing area and the border or title block.
  static constexpr int DrawingInset = 10;

  CDrawingFrame() = default;
  CDrawingFrame(const CDrawingFrame&) = delete;
  CDrawingFrame& operator=(const CDrawingFrame&) = delete;
  virtual ~CDrawingFrame() = default;

  int GetTitleBlockPosition() const { return m_position; }
  void SetTitleBlockPosition(int position) { m_position = position; }
  // The width counts with the block at the left or right, the height at the top or bottom; the
  // other one follows the border (UpdateTitleBlockExtent).
  int GetTitleBlockWidth() const { return m_width; }
  void SetTitleBlockWidth(int width) { m_width = width; }
  int GetTitleBlockHeight() const { return m_height; }
  void SetTitleBlockHeight(int height) { m_height = height; }
  CDrawingFrameRows& GetRows() { return m_rows; }
  const CDrawingFrameRows& GetRows() const { return m_rows; }
  // Title-block rows are stacked from the block's bottom edge upward (else from its top down).
  void SetRowsFromBottom(bool fromBottom) { m_rowsFromBottom = fromBottom; }
  // A position 1 to 4; anything else has no title block.
  bool HasTitleBlock() const { return m_position >= TitleBlockLeft && m_position <= TitleBlockBottom; }

  // Border, then the title block with its rows and cells; the pen and the rest of the drawing
  // state are put back, the viewport origin is left at the paper's corner.
  void Draw(CDeviceContext* dc);
  void DrawBorder(CDeviceContext* dc);
  void DrawTitleBlock(CDeviceContext* dc);

  // Sheet geometry for the printer context.
  CRect GetPaperRect(const CDeviceContext* dc) const;
  CRect GetFrameRect(const CDeviceContext* dc) const;
  CRect GetTitleBlockRect(const CDeviceContext* dc);
  // The area left for the diagram: the border less the title block's side, shrunk by 1 mm. It
  // may be empty (or inverted) when the title block is as large as the border.
  CRect GetDrawingRect(const CDeviceContext* dc);
  // The title block's free side follows the border: its height at the left or right, its
  // width at the top or bottom; no title block has no extent.
  void UpdateTitleBlockExtent(const CDeviceContext* dc);

  // Top edge and height of the row at a position, relative to the title block's top. Rows from
  // the bottom take their percent of the space still free above the rows below them.
  int GetRowTop(int position) const;
  int GetRowHeight(int position) const;

  // Sets the viewport origin so that logical coordinates count from the paper's corner rather
  // than from the printable area.
  static void SetPrinterOrigin(CDeviceContext* dc);

private:
  // Top and height of every row up to the position.
  std::vector<std::pair<int, int>> RowSpans(int upTo) const;
  CRect TitleBlockRectOf(const CRect& frame) const;

  int m_position = TitleBlockNone;
  int m_width = 0;
  int m_height = 0;
  int m_minimumMargin = DefaultMinimumMargin;
  CDrawingFrameRows m_rows{this};
  bool m_rowsFromBottom = true;
};
