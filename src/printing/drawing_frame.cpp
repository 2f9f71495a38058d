/*
 * Computes where a printed sheet's border, title block and drawing area lie, and draws the first
 * two. Each geometry call reads the device's capabilities into CPrinterCaps anew; the paper and
 * frame rectangles are worked out from those, and the title block and drawing area are then cut
 * from the frame. UpdateTitleBlockExtent stores the block's dependent side in m_width or m_height,
 * which RowSpans and the rows' cell layout read, so it has to run before them. Drawing goes from
 * frame to row to cell, each level turning block-relative spans into paper rectangles for the
 * next.
 */
#include "printing/drawing_frame.h"

#include <algorithm>
#include <atomic>

#include "platform/draw_text.h"
#include "platform/drawing_state.h"
#include "platform/pen_ext.h"

namespace {

// Row and cell ids are program-wide and never reused while the program runs.
std::atomic<int> g_nextRowId{1001};
std::atomic<int> g_nextCellId{1001};

// Percent of a length, truncated toward zero; 64 bits so that no percent overflows.
int PercentOf(int percent, int base) { return int((long long)percent * base / 100); }

// Device pixels to tenths of a millimetre.
double PixelsToTenths(int pixels, int dpi) { return pixels * 254.0 / dpi; }

// The start and length of the row or cell at a 1-based position; zeros past the end.
std::pair<int, int> SpanAt(const std::vector<std::pair<int, int>>& spans, int position) {
  return position >= 1 && position <= int(spans.size()) ? spans[std::size_t(position - 1)] : std::pair<int, int>{};
}

// The lines run on r.right and r.bottom themselves, so adjoining cells, where one's right is the
// next one's left, share a single line.
void DrawBox(CDeviceContext* dc, const CRect& r) {
  dc->MoveTo(r.left, r.top);
  dc->LineTo(r.right, r.top);
  dc->LineTo(r.right, r.bottom);
  dc->LineTo(r.left, r.bottom);
  dc->LineTo(r.left, r.top);
}

}  // namespace

CPrinterCaps CPrinterCaps::Of(const CDeviceContext& dc) {
  CPrinterCaps caps;
  // At least 1, because the conversions to tenths of a millimetre divide by the resolution.
  caps.dpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
  caps.dpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
  caps.printableWidth = dc.GetDeviceCaps(HORZRES);
  caps.printableHeight = dc.GetDeviceCaps(VERTRES);
  caps.physicalWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
  caps.physicalHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
  caps.offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
  caps.offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
  // The offsets are cleared along with the size: a strip kept from the device would no longer fit
  // a paper that equals the printable area. A device of 1920 by 1080 pixels without paper becomes
  // a sheet of that size with no unprintable strip.
  if (caps.physicalWidth <= 0 || caps.physicalHeight <= 0) {
    caps.physicalWidth = caps.printableWidth;
    caps.physicalHeight = caps.printableHeight;
    caps.offsetX = caps.offsetY = 0;
  }
  return caps;
}

// Upright Arial, as the diagram's horizontal texts.
CFontDesc TitleBlockFont(int height) { return CBearingFont(90, height, false).Desc(); }

// ---- positioned lists ----

template <class T>
T* CFramePartList<T>::Insert(int position, std::unique_ptr<T> item) {
  // count + 1 is allowed and appends. On refusal the item is destroyed with its unique_ptr, so the
  // caller gets null and nothing to free.
  if (position < 1 || position > GetCount() + 1) return nullptr;
  T* added = item.get();
  m_items.insert(m_items.begin() + (position - 1), std::move(item));
  // Only the new item and those after it change place: an insertion at 2 into three items
  // renumbers indices 1 to 3 as positions 2 to 4.
  for (std::size_t i = std::size_t(position - 1); i < m_items.size(); ++i) m_items[i]->m_position = int(i + 1);
  // The index by id does not own its items. Its pointers stay valid when the vector grows or
  // shifts, since only the unique_ptrs move and not the objects.
  m_byId[added->GetId()] = added;
  return added;
}

template <class T>
bool CFramePartList<T>::Remove(int position) {
  T* item = Get(position);
  if (!item) return false;
  // The id has to be read and dropped before the vector erases the item, as the erase destroys it.
  m_byId.erase(item->GetId());
  m_items.erase(m_items.begin() + (position - 1));
  for (std::size_t i = std::size_t(position - 1); i < m_items.size(); ++i) m_items[i]->m_position = int(i + 1);
  return true;
}

// Insert and Remove are defined in this source file and not in the header, so the two element
// types in use are instantiated here for other sources to link against.
template class CFramePartList<CDrawingFrameCell>;
template class CFramePartList<CDrawingFrameRow>;

CDrawingFrameCell* CDrawingFrameCells::AddCell(int position) {
  // Insert tests the same range, but testing it first keeps a refused position from using up an
  // id.
  if (position < 1 || position > GetCount() + 1) return nullptr;
  return Insert(position, std::make_unique<CDrawingFrameCell>(this, g_nextCellId++));
}

CDrawingFrameRow* CDrawingFrameRows::AddRow(int position) {
  if (position < 1 || position > GetCount() + 1) return nullptr;
  return Insert(position, std::make_unique<CDrawingFrameRow>(this, g_nextRowId++));
}

// Each removal destroys a row together with its cells, so row and cell pointers taken earlier must
// not be used afterwards. Position 1 is valid as long as a row is left, which ends the loop.
void CDrawingFrameRows::RemoveAllRows() {
  while (GetCount() > 0) RemoveRow(1);
}

// ---- cells ----

CDrawingFrameCell::CDrawingFrameCell(CDrawingFrameCells* owner, int id) : m_owner(owner), m_id(id) {}

// Draws with whatever pen the caller has selected. The fonts and the text alignment set here stay
// selected on return; CDrawingFrame::Draw keeps the drawing state around the whole drawing for
// that reason.
void CDrawingFrameCell::Draw(CDeviceContext* dc, const CRect& rect) const {
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  DrawBox(dc, rect);

  dc->SelectObject(CFont(m_headingFont));
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  dc->TextOut(l + 2, t + 2, m_heading);
  // Measured while the heading font is still selected; after the next SelectObject it would give
  // the text font's height.
  const int headingHeight = dc->GetTextExtent(m_heading).cy;

  dc->SelectObject(CFont(m_textFont));
  // Two units of space at each side and between heading and text. A cell of 400 by 100 at the
  // origin with a heading 25 high leaves the area 2, 29, 398, 98.
  const CRect area{l + 2, t + headingHeight + 4, r - 2, b - 2};
  constexpr unsigned kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_WORD_ELLIPSIS;
  CRect measured = area;
  // DT_CALCRECT only measures: it sets the rectangle to the size of the wrapped text. The same
  // format flags are used for the drawing below, so both wrap alike.
  dc->DrawText(m_text, measured, kFormat | DT_CALCRECT);
  const int w = measured.Width(), h = measured.Height();
  // r - l - 4 is the width of the area. In a cell 400 wide starting at 0, a text 196 wide begins
  // at 2 + (396 - 196) / 2 = 102.
  const int x0 = l + 2 + (r - l - 4 - w) / 2;
  int y0 = area.top, y1 = area.bottom;
  // A text that fits is centred vertically: 30 high in an area from 29 to 98, it goes from 48 to
  // 78. A taller one starts at the area's top and gets no more than the area's height, so it stays
  // inside the box.
  if (area.Height() >= h) {
    y0 = area.top + (area.Height() - h) / 2;
    y1 = y0 + h;
  }
  CRect textRect{x0, y0, x0 + w, y1};
  dc->DrawText(m_text, textRect, kFormat);
}

// ---- rows ----

CDrawingFrameRow::CDrawingFrameRow(CDrawingFrameRows* owner, int id) : m_owner(owner), m_id(id) {}

// Each cell depends on the ones before it, so the spans are built in order from position 1. In a
// block 1000 wide, cells of 50 %, 50 % and a fixed 100 lie from the left at 0, 500 and 750 with
// widths 500, 250 and 100. From the right, position 1 is the rightmost cell and the lefts are 500,
// 250 and 150.
std::vector<std::pair<int, int>> CDrawingFrameRow::CellSpans(int upTo, int blockWidth) const {
  std::vector<std::pair<int, int>> spans;
  int left = 0, previousLeft = blockWidth, previousWidth = 0;
  for (int position = 1; position <= std::min(upTo, m_cells.GetCount()); ++position) {
    const CDrawingFrameCell* cell = m_cells.Get(position);
    int width;
    if (m_cellsFromLeft) {
      // previousLeft starts as the block width, which suits only the other direction, so the first
      // cell's left is set to 0 explicitly.
      left = position == 1 ? 0 : previousLeft + previousWidth;
      width = cell->IsFixedWidth() ? cell->GetFixedWidth() : PercentOf(cell->GetWidthPercent(), blockWidth - left);
    } else {
      // The space to the left of the cells placed so far.
      const int base = position == 1 ? blockWidth : previousLeft;
      width = cell->IsFixedWidth() ? cell->GetFixedWidth() : PercentOf(cell->GetWidthPercent(), base);
      left = base - width;
    }
    spans.emplace_back(left, width);
    previousLeft = left;
    previousWidth = width;
  }
  return spans;
}

// Works out the spans again up to the position at every call. A position outside the row gives 0,
// which is also the left of a first cell placed from the left.
int CDrawingFrameRow::GetCellLeft(int position, int blockWidth) const {
  return SpanAt(CellSpans(position, blockWidth), position).first;
}

int CDrawingFrameRow::GetCellWidth(int position, int blockWidth) const {
  return SpanAt(CellSpans(position, blockWidth), position).second;
}

// Percentages refer to the frame's title block width when the row belongs to a frame, which must
// be up to date by then; a row without an owner uses the width of its rectangle.
void CDrawingFrameRow::Draw(CDeviceContext* dc, const CRect& rect) const {
  const auto spans = CellSpans(m_cells.GetCount(), m_owner && m_owner->GetOwner()
                                                       ? m_owner->GetOwner()->GetTitleBlockWidth()
                                                       : rect.Width());
  for (int position = 1; position <= m_cells.GetCount(); ++position) {
    const auto [left, width] = spans[std::size_t(position - 1)];
    m_cells.Get(position)->Draw(dc, CRect{rect.left + left, rect.top, rect.left + left + width, rect.bottom});
  }
}

// ---- frame ----

std::vector<std::pair<int, int>> CDrawingFrame::RowSpans(int upTo) const {
  // The same scheme as CellSpans, turned vertical. In a block 800 high, two rows of 50 % stacked
  // from the bottom get top 400, height 400 and then top 200, height 200, so position 1 is the
  // lowest row. From the top they start at 0 and 400.
  std::vector<std::pair<int, int>> spans;
  int top = 0, previousTop = m_height, previousHeight = 0;
  for (int position = 1; position <= std::min(upTo, m_rows.GetCount()); ++position) {
    const CDrawingFrameRow* row = m_rows.Get(position);
    int height;
    if (m_rowsFromBottom) {
      // The space still free above the rows below.
      const int base = position == 1 ? m_height : previousTop;
      height = row->IsFixedHeight() ? row->GetFixedHeight() : PercentOf(row->GetHeightPercent(), base);
      top = base - height;
    } else {
      top = position == 1 ? 0 : previousTop + previousHeight;
      height = row->IsFixedHeight() ? row->GetFixedHeight() : PercentOf(row->GetHeightPercent(), m_height - top);
    }
    spans.emplace_back(top, height);
    previousTop = top;
    previousHeight = height;
  }
  return spans;
}

int CDrawingFrame::GetRowTop(int position) const { return SpanAt(RowSpans(position), position).first; }

int CDrawingFrame::GetRowHeight(int position) const { return SpanAt(RowSpans(position), position).second; }

CRect CDrawingFrame::GetPaperRect(const CDeviceContext* dc) const {
  const CPrinterCaps caps = CPrinterCaps::Of(*dc);
  // An inch has 254 tenths of a millimetre. The LL makes the product 64 bits wide, and the
  // division truncates: 4960 pixels at 600 dpi are 2099 units.
  return CRect{0, 0, int(caps.physicalWidth * 254LL / caps.dpiX), int(caps.physicalHeight * 254LL / caps.dpiY)};
}

CRect CDrawingFrame::GetFrameRect(const CDeviceContext* dc) const {
  const CPrinterCaps caps = CPrinterCaps::Of(*dc);
  const CRect paper = GetPaperRect(dc);
  // The wider of the two unprintable strips (the left one with 10 pixels to spare), on both sides.
  const int horizontalPixels = std::max(caps.offsetX + 10, caps.physicalWidth - caps.offsetX - caps.printableWidth);
  const int verticalPixels = std::max(caps.offsetY + 10, caps.physicalHeight - caps.offsetY - caps.printableHeight);
  // Both sides get the same margin, never below the minimum. At 600 dpi an offset of 100 pixels
  // gives 110 * 254 / 600 = 46.6, so the minimum of 100 applies; an offset of 300 gives 131.2,
  // which is used.
  const double hm = std::max(PixelsToTenths(horizontalPixels, caps.dpiX), double(m_minimumMargin));
  const double vm = std::max(PixelsToTenths(verticalPixels, caps.dpiY), double(m_minimumMargin));
  return CRect{int(hm), int(vm), int(paper.right - hm), int(paper.bottom - vm)};
}

// Overwrites one of the two stored sizes and leaves the one the user sets. After a move from top
// or bottom to a side, m_width still holds the border's width until it is set again, and without a
// title block both sizes become 0.
void CDrawingFrame::UpdateTitleBlockExtent(const CDeviceContext* dc) {
  const CRect frame = GetFrameRect(dc);
  switch (m_position) {
    case TitleBlockLeft:
    case TitleBlockRight: m_height = frame.bottom - frame.top; break;
    case TitleBlockTop:
    case TitleBlockBottom: m_width = frame.right - frame.left; break;
    default: m_width = m_height = 0; break;
  }
}

// The free side comes straight from the frame rectangle, so only the size set by the user matters
// here.
CRect CDrawingFrame::TitleBlockRectOf(const CRect& f) const {
  switch (m_position) {
    case TitleBlockLeft: return CRect{f.left, f.top, f.left + m_width, f.bottom};
    case TitleBlockTop: return CRect{f.left, f.top, f.right, f.top + m_height};
    case TitleBlockRight: return CRect{f.right - m_width, f.top, f.right, f.bottom};
    case TitleBlockBottom: return CRect{f.left, f.bottom - m_height, f.right, f.bottom};
    default: return CRect{};
  }
}

CRect CDrawingFrame::GetTitleBlockRect(const CDeviceContext* dc) {
  UpdateTitleBlockExtent(dc);
  return TitleBlockRectOf(GetFrameRect(dc));
}

// With a frame of 100, 100, 1999, 2869 and a block 400 high at the bottom, the result is 110, 110,
// 1989, 2459.
CRect CDrawingFrame::GetDrawingRect(const CDeviceContext* dc) {
  UpdateTitleBlockExtent(dc);
  CRect r = GetFrameRect(dc);
  switch (m_position) {
    case TitleBlockLeft: r.left += m_width; break;
    case TitleBlockTop: r.top += m_height; break;
    case TitleBlockRight: r.right -= m_width; break;
    case TitleBlockBottom: r.bottom -= m_height; break;
    default: break;
  }
  return CRect{r.left + DrawingInset, r.top + DrawingInset, r.right - DrawingInset, r.bottom - DrawingInset};
}

void CDrawingFrame::SetPrinterOrigin(CDeviceContext* dc) {
  const CPrinterCaps caps = CPrinterCaps::Of(*dc);
  // The viewport origin is in device pixels and counts from the printable area's corner, hence the
  // negative offsets. It is set outright and not added to, so border and title block can each call
  // this.
  dc->SetViewportOrg(-caps.offsetX, -caps.offsetY);
}

void CDrawingFrame::Draw(CDeviceContext* dc) {
  CKeepDrawingState keep(dc);
  // Heading and text cells are written onto white paper; an opaque background would only paint
  // boxes over the box lines of a tight cell.
  dc->SetBkMode(TRANSPARENT);
  UpdateTitleBlockExtent(dc);
  DrawBorder(dc);
  if (HasTitleBlock()) DrawTitleBlock(dc);
}

void CDrawingFrame::DrawBorder(CDeviceContext* dc) {
  // Width 0 is GDI's thinnest line, one device pixel under any mapping; the title block's pen of
  // width 1 is one logical unit wide.
  const CPen old = dc->SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 0)));
  const CRect frame = GetFrameRect(dc);
  SetPrinterOrigin(dc);
  DrawBox(dc, frame);
  dc->SelectObject(old);
}

void CDrawingFrame::DrawTitleBlock(CDeviceContext* dc) {
  if (!HasTitleBlock()) return;
  const CPen old = dc->SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 0)));
  // Has to come before RowSpans: it refreshes m_height, from which the row percentages are taken.
  // This also lets the title block be drawn without Draw.
  const CRect block = GetTitleBlockRect(dc);
  SetPrinterOrigin(dc);
  DrawBox(dc, block);
  const auto spans = RowSpans(m_rows.GetCount());
  for (int position = 1; position <= m_rows.GetCount(); ++position) {
    const auto [top, height] = spans[std::size_t(position - 1)];
    m_rows.Get(position)->Draw(dc, CRect{block.left, block.top + top, block.right, block.top + top + height});
  }
  dc->SelectObject(old);
}
