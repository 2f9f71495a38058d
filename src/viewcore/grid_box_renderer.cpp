/*
 * Draws single boxes with a frame and tabs, arranges them in a scrolled grid, finds the box or gap
 * under a point, and works out the mapping from logical units to pixels. The grid places each cell
 * from the area, the margins and the first shown column and row, then has a box renderer made for
 * that cell and hands it the context. Margins are held in pixels and converted through the
 * context's extents, so the mapping must be applied before cells are drawn or hit-tested.
 * Scrolling changes only firstColumn, which is clamped after each move.
 */
#include "viewcore/grid_box_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing_state.h"
#include "platform/pen_ext.h"
#include "platform/text_metrics.h"

namespace {

// The fraction is cut off: a tab 20 high gets a font height of 16.
int TabFontHeight(int tabHeight) { return static_cast<int>(tabHeight * 0.83); }

// The tab's width before widening: the larger of the text's width and height.
int TabTextWidth(const CBearingFont& font, const std::string& text, CSize* extent) {
  const CSize size = kelvor::GetTextExtentOf(font.Desc(), text);
  if (extent != nullptr) *extent = size;
  // Taking the larger side keeps the tab of a very short text at least as wide as its line is
  // high.
  return std::max(size.cx, size.cy);
}

// The comparisons are strict, so rectangles that merely share an edge do not intersect.
bool Intersects(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---- one box ----

CRect GetHeadingRect(CDeviceContext*, const CRect& boxRect, int headingHeight, const std::string& headingText) {
  const CBearingFont font(90, TabFontHeight(headingHeight), true);
  const int w = TabTextWidth(font, headingText, nullptr);
  CRect tab{boxRect.left, boxRect.top, boxRect.left + w, boxRect.top + headingHeight};
  // The extra fifth goes to the right only, keeping the left edge on the box corner: a text width
  // of 50 gives a tab 60 wide.
  tab.right += static_cast<int>(w * 0.2);
  return tab;
}

CRect GetCaptionRect(CDeviceContext*, const CRect& boxRect, int captionHeight, const std::string& captionText) {
  const CBearingFont font(90, TabFontHeight(captionHeight), true);
  const int w = TabTextWidth(font, captionText, nullptr);
  CRect tab{boxRect.right - w, boxRect.bottom - captionHeight, boxRect.right, boxRect.bottom};
  tab.left -= static_cast<int>(w * 0.2);
  return tab;
}

// The move keeps the area's size; the extensions then enlarge it. Area (10, 10, 110, 60) at origin
// (200, 0) with extendTop 5 gives (200, -5, 300, 50), so a heading tab starts in the extension.
CRect CGridBoxRenderer::GetBoxRect() const {
  CRect box = m_area;
  box.OffsetRect(boxOrigin.x - m_area.left, boxOrigin.y - m_area.top);
  box.top -= extendTop;
  box.bottom += extendBottom;
  return box;
}

void CGridBoxRenderer::Draw() {
  DrawContents();
  if (!showFrame && !showHeading && !showCaption) return;
  CDeviceContext* dc = GetDC();
  const CKeepDrawingState keep(dc);
  dc->SelectObject(CPen(PS_SOLID, frameWidth, frameColour));
  // Rectangle fills with the current brush, so a hollow one is needed to leave the contents
  // visible beneath the frame and tabs.
  dc->SelectStockObject(HOLLOW_BRUSH);
  const CRect box = GetBoxRect();
  if (showFrame) dc->Rectangle(box);
  if (showHeading) {
    const CRect tab = GetHeadingRect(dc, box, headingHeight, headingText);
    const CBearingFont font(90, TabFontHeight(headingHeight), true);
    CSize extent;
    TabTextWidth(font, headingText, &extent);
    // The heading is centred by its measured text height, whereas the caption below is centred by
    // its nominal font height.
    DrawTab(tab, headingText, TabFontHeight(headingHeight), (tab.top + tab.bottom) / 2 - extent.cy / 2);
  }
  if (showCaption) {
    const CRect tab = GetCaptionRect(dc, box, captionHeight, captionText);
    const int fontHeight = TabFontHeight(captionHeight);
    DrawTab(tab, captionText, fontHeight, (tab.top + tab.bottom) / 2 - fontHeight / 2);
  }
}

// Relies on the pen and hollow brush that Draw has selected. An empty text still gets its tab
// outline.
void CGridBoxRenderer::DrawTab(const CRect& tab, const std::string& text, int fontHeight, int textTop) {
  CDeviceContext* dc = GetDC();
  dc->Rectangle(tab);
  if (text.empty()) return;
  dc->SelectObject(CBearingFont(90, fontHeight, true));
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(frameColour);
  dc->TextOut((tab.left + tab.right) / 2, textTop, text);
}

void CGridBoxRenderer::GetBounds(CRect& bounds) {
  bounds = GetBoxRect();
  if (showFrame) {
    // A pen of width 0 still draws a line one pixel wide, hence the minimum of 1.
    const int w = std::max(frameWidth, 1);
    bounds.InflateRect(w, w);
  }
  // Extensions of 4 and 6 add 6 units on each side; the height is already covered by GetBoxRect.
  bounds.InflateRect((extendTop + extendBottom) / 2 + 1, 0);
}

// ---- the grid ----

int CGridBoxViewRenderer::PixelsToLogical(int pixels) const {
  const CDeviceContext* dc = GetDC();
  if (dc == nullptr || dc->GetMapMode() == MM_TEXT) return pixels;
  const CSize window = dc->GetWindowExt(), viewport = dc->GetViewportExt();
  if (viewport.cy == 0) return pixels;
  // The product is formed in 64 bits to avoid overflow, and the absolute value keeps margins
  // positive when an axis is flipped. With a window extent of 500 over a viewport extent of 250,
  // 10 pixels become 20 units.
  return static_cast<int>(std::llabs(static_cast<long long>(pixels) * window.cy / viewport.cy));
}

CSize CGridBoxViewRenderer::GetCellPitch() const {
  return {m_area.Width(), m_area.Height() + GetTopMargin() + GetBottomMargin()};
}

// Columns before firstColumn get positions left of the area, and no gaps are counted for them.
CPoint CGridBoxViewRenderer::GetCellOrigin(int column, int row) {
  const CSize pitch = GetCellPitch();
  int x = m_area.left + (column - firstColumn) * pitch.cx;
  int y = m_area.top + (row - firstRow) * pitch.cy;
  // The sum starts after firstColumn, so the first shown box stays at the area's left edge
  // whatever gap it asks for. With firstColumn 2, column 4 lies two pitches along plus the gaps of
  // columns 3 and 4.
  for (int i = firstColumn + 1; i <= column; ++i) x += GetBoxGap(i, row).cx;
  for (int j = firstRow + 1; j <= row; ++j) y += GetBoxGap(column, j).cy;
  return {x, y};
}

// The origin lies below the top margin, so the cell starts that much higher. Box gaps belong to no
// cell, and HitTestBox finds nothing there.
CRect CGridBoxViewRenderer::GetCellRect(int column, int row) {
  const CPoint origin = GetCellOrigin(column, row);
  const CSize pitch = GetCellPitch();
  const int top = origin.y - GetTopMargin();
  return {origin.x, top, origin.x + pitch.cx, top + pitch.cy};
}

void CGridBoxViewRenderer::DrawBox(int column, int row, CRect* bounds) {
  std::unique_ptr<CGridBoxRenderer> box = CreateBoxRenderer(column, row);
  // A null renderer means that nothing is drawn or measured for this cell.
  if (!box) return;
  if (bounds != nullptr) {
    CRect r;
    box->GetBounds(r);
    bounds->UnionWith(r);
    return;
  }
  box->SetDC(GetDC());
  box->Draw();
}

void CGridBoxViewRenderer::DrawMarker(CRect* bounds) {
  if (!showMarker) return;
  // The numbering matches the gaps of HitTestGap: 0 is the left edge of the first box. After the
  // last box the cell is still computed, though no box stands there.
  const CRect cell = GetCellRect(markerColumn + 1, markerRow);
  if (bounds != nullptr) {
    CRect r{cell.left, cell.top, cell.left, cell.bottom};
    r.InflateRect(markerWidth, markerWidth);
    bounds->UnionWith(r);
    return;
  }
  CDeviceContext* dc = GetDC();
  const CKeepDrawingState keep(dc);
  dc->SelectObject(CPenExt(PS_SOLID, markerWidth, markerColour));
  dc->MoveTo(cell.left, cell.top);
  dc->LineTo(cell.left, cell.bottom);
}

void CGridBoxViewRenderer::Draw() {
  CDeviceContext* dc = GetDC();
  const bool clipped = dc->HasClip();
  const CRect clip = clipped ? dc->GetClipBox().Normalized() : CRect{};
  const int rows = GetGridRowCount();
  for (int pass = 0; pass < 2; ++pass) {
    const bool selected = pass == 1;
    for (int row = 1; row <= rows; ++row) {
      const int count = GetBoxCount(row);
      for (int column = 1; column <= count; ++column) {
        // Each box is drawn in exactly one pass as long as IsBoxSelected gives the same answer in
        // both.
        if (IsBoxSelected(column, row) != selected) continue;
        if (clipped) {
          CRect cell = GetCellRect(column, row);
          cell.InflateRect(cell.Width() / 4 + 1, 1);  // tabs and frames reach a little beyond the cell
          if (!Intersects(cell, clip)) continue;
        }
        DrawBox(column, row, nullptr);
      }
    }
  }
  // The marker and overlay come after both passes so that no box covers them, and they are not
  // tested against the clip.
  DrawMarker(nullptr);
  DrawOverlay();
}

// Without boxes the result stays empty. The marker and the overlay are not included.
void CGridBoxViewRenderer::GetBounds(CRect& bounds) {
  bounds = CRect{};
  const int rows = GetGridRowCount();
  for (int row = 1; row <= rows; ++row) {
    const int count = GetBoxCount(row);
    for (int column = 1; column <= count; ++column) bounds.UnionWith(GetCellRect(column, row));
  }
}

CGridBoxHit CGridBoxViewRenderer::HitTestBox(CPoint point) {
  const int rows = GetGridRowCount();
  for (int row = 1; row <= rows; ++row) {
    const int count = GetBoxCount(row);
    for (int column = 1; column <= count; ++column)
      if (GetCellRect(column, row).Contains(point)) return {column, row};
  }
  return {};
}

CGridBoxHit CGridBoxViewRenderer::HitTestGap(CPoint point) {
  const int rows = GetGridRowCount();
  for (int row = 1; row <= rows; ++row) {
    const int n = GetBoxCount(row);
    const auto middle = [&](int column) {
      const CRect cell = GetCellRect(column, row);
      return (cell.left + cell.right) / 2;
    };
    const auto withinHeight = [&](int column) {
      const CRect cell = GetCellRect(column, row);
      return point.y >= cell.top && point.y <= cell.bottom;
    };
    for (int gap = 0; gap <= n; ++gap) {
      bool found = false;
      // A point exactly on a middle fits two gaps and the lower one wins: with middles at 50, 150
      // and 250, x = 150 gives gap 1 and x = 151 gives gap 2. An empty row offers gap 0 at any x.
      if (gap == 0) found = n == 0 || point.x <= middle(1);
      else if (gap == n) found = point.x >= middle(n);
      else found = point.x >= middle(gap) && point.x <= middle(gap + 1);
      // The height is taken from the box left of the gap, or from cell 1 for gap 0, which can be
      // computed even in an empty row.
      if (found && withinHeight(std::max(gap, 1))) return {gap, row};
    }
  }
  return {};
}

// ---- scrolling and mapping ----

int CGridBoxColumns::LastFirstColumn(int maxBoxes) const {
  // Ten boxes with 4 visible give 7. The lower limit is applied last, so an empty row still gives
  // 1 and Clamp has a valid range.
  int last = maxBoxes - visibleColumns + 1;
  last = std::min(last, maxBoxes);
  return std::max(last, 1);
}

void CGridBoxColumns::Clamp(int maxBoxes) { firstColumn = std::clamp(firstColumn, 1, LastFirstColumn(maxBoxes)); }

bool CGridBoxColumns::Reveal(int column, int maxBoxes) {
  const int before = firstColumn;
  if (column < firstColumn) firstColumn = column;
  // With 4 visible columns from 1, revealing column 6 sets firstColumn to 3, which shows 3 to 6.
  if (column > firstColumn + visibleColumns - 1) firstColumn = column - std::max(1, visibleColumns) + 1;
  Clamp(maxBoxes);
  return firstColumn != before;
}

int StepCurrentBox(int current, int count, EGridBoxStep step) {
  if (count <= 0) return 0;
  switch (step) {
    case EGridBoxStep::First: return 1;
    case EGridBoxStep::Last: return count;
    // Steps stop at the ends instead of wrapping round.
    case EGridBoxStep::On: return current <= 0 ? 1 : std::min(current + 1, count);
    case EGridBoxStep::Back: return current <= 0 ? count : std::max(current - 1, 1);
  }
  return current;
}

// Page actions move by one box, just as line actions do. Each case may overshoot, since Clamp
// corrects it before the comparison; a step left from column 1 therefore returns false.
bool CGridBoxColumns::Scroll(EGridBoxScroll action, int maxBoxes, int thumb) {
  const int before = firstColumn;
  switch (action) {
    case EGridBoxScroll::LineLeft:
    case EGridBoxScroll::PageLeft:
      --firstColumn;
      break;
    case EGridBoxScroll::LineRight:
    case EGridBoxScroll::PageRight:
      ++firstColumn;
      break;
    case EGridBoxScroll::Thumb:
      firstColumn = thumb;
      break;
    case EGridBoxScroll::LeftEnd:
      firstColumn = 1;
      break;
    case EGridBoxScroll::RightEnd:
      firstColumn = maxBoxes;
      break;
  }
  Clamp(maxBoxes);
  return firstColumn != before;
}

CGridBoxMapping ComputeGridBoxMapping(int clientWidth, int clientHeight, int rows, int topMarginPixels,
                                      int bottomMarginPixels, const CRect& boxArea, int legiblePixels,
                                      int scrolledPixels) {
  CGridBoxMapping mapping;
  rows = std::max(rows, 1);
  // For a client 300 high, 2 rows and margins of 10 and 10, h is 150 - 20 = 130.
  int h = std::max(1, clientHeight / rows - topMarginPixels - bottomMarginPixels);
  const int boxHeight = std::max(1, boxArea.Height());
  // A box wider than the client at that height is scaled down to the client's width, less a
  // pixel each side for its frame, so that the whole box and its caption stay in view.
  const long long room = std::max(1, clientWidth - 2);
  // The width test multiplies crosswise in 64 bits to avoid rounding and overflow. A 200 by 100
  // box at h = 130 would be 260 pixels wide; in a client 200 wide, room is 198 and h drops to 99.
  const long long boxWidth = std::max(1, boxArea.Width());
  if (static_cast<long long>(h) * boxWidth > room * boxHeight)
    h = static_cast<int>(std::max(1LL, room * boxHeight / boxWidth));
  // Never below the legible size on either side: the rows scroll instead.
  if (legiblePixels > 0) {
    // (A box far higher than wide is not made taller than four legible sizes for its width.)
    const long long forWidth = std::min<long long>(
        (static_cast<long long>(legiblePixels) * boxHeight + boxWidth - 1) / boxWidth, 4LL * legiblePixels);
    // forWidth is rounded up so the width does not fall short: for a box 30 wide and 40 high and a
    // legible size of 10 it is 14, giving 10.5 pixels, where 13 would give 9.75.
    h = static_cast<int>(std::max<long long>(h, std::max<long long>(legiblePixels, forWidth)));
  }
  // Both axes use the same pair of extents, which keeps the aspect.
  mapping.viewportExt = {h, h};
  mapping.windowExt = {boxHeight, boxHeight};
  // Moving the origin down by the top margin leaves room for the first row's heading strip; a
  // negative scroll counts as none.
  mapping.viewportOrg = {0, topMarginPixels - std::max(scrolledPixels, 0)};
  mapping.windowOrg = {boxArea.left, boxArea.top};
  mapping.rowsPixels = rows * (h + topMarginPixels + bottomMarginPixels);
  return mapping;
}

CGridBoxMapping ComputeZoomedGridBoxMapping(int pixelsPerInchX, int pixelsPerInchY, double zoom, int topMarginPixels,
                                            const CRect& boxArea) {
  CGridBoxMapping mapping;
  mapping.windowExt = {254, 254};
  // Taking off a half before the cut makes 96 pixels per inch at zoom 1 give 95. The minimum of 1
  // keeps a tiny zoom from producing a zero extent.
  mapping.viewportExt = {std::max(1, static_cast<int>(pixelsPerInchX * zoom - 0.5)),
                         std::max(1, static_cast<int>(pixelsPerInchY * zoom - 0.5))};
  mapping.viewportOrg = {0, topMarginPixels};
  mapping.windowOrg = {boxArea.left, boxArea.top};
  return mapping;
}

void ApplyGridBoxMapping(CDeviceContext& dc, const CGridBoxMapping& mapping) {
  // The mode has to come first, because GDI ignores extents set in the fixed mapping modes.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(mapping.windowExt);
  dc.SetViewportExt(mapping.viewportExt);
  dc.SetWindowOrg(mapping.windowOrg);
  dc.SetViewportOrg(mapping.viewportOrg);
}
