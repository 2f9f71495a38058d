/*
 * Lays out a grid of equal tiles under an optional title, paints it, and turns a point into a tile
 * or a drop position. The grid's size is not cached: row and column counts are asked of the
 * factory on each call, and tile renderers are made for one use and then dropped. Rearranging
 * copies the position map into a CTileGrid, shifts tiles there and replaces the real map only when
 * each step has succeeded. Tile rectangles, gap rectangles, drop cells and the total size share
 * one pitch, tile size plus kGap, so they must change together.
 */
#include "viewcore/tiled_view_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/pen_ext.h"

namespace {

// GetTileSize (40 and 70) and DropTargetAt (10 and 40) hold sums of these values as plain numbers,
// so a change here must be made there too: 10 is kMarginLeft less half of kGap.
constexpr int kMarginLeft = 20;
constexpr int kMarginTop = 50;  // room for the title
constexpr int kGap = 20;
constexpr int kTitleHeight = 50;
constexpr COLORREF kFrameColour = 0x0000FF;  // red

// The map while it is being rearranged, by (row, column). Each operation answers false when
// it would put two items on one position; the caller then gives up and leaves the real map
// as it was.
class CTileGrid {
public:
  explicit CTileGrid(const CTilePositionMap& map) {
    for (const auto& [key, item] : map.Items())
      m_items[{CTilePositionMap::KeyRow(key), CTilePositionMap::KeyColumn(key)}] = item;
  }

  // Needs a filled source and an empty target, so moving a tile onto its own place fails as well.
  // An earlier gap may have shifted the source; the caller must pass the place where it is now.
  bool Move(int fromRow, int fromColumn, int toRow, int toColumn) {
    auto from = m_items.find({fromRow, fromColumn});
    if (from == m_items.end() || m_items.count({toRow, toColumn})) return false;
    const int item = from->second;
    m_items.erase(from);
    m_items[{toRow, toColumn}] = item;
    return true;
  }
  // Every item of the column at the row or below moves one row down (up when closing).
  bool OpenColumnGap(int column, int row) { return Shift(true, column, row, +1); }
  // The cell just before the given row must be empty, or a tile at that row lands on another and
  // the shift fails.
  bool CloseColumnGap(int column, int row) { return Shift(true, column, row, -1); }
  // Every item of the row at the column or right of it moves one column right (left).
  bool OpenRowGap(int column, int row) { return Shift(false, row, column, +1); }
  bool CloseRowGap(int column, int row) { return Shift(false, row, column, -1); }

  // The map again; false when a position has no key (a tile pushed beyond the last column).
  bool WriteTo(CTilePositionMap& map) const {
    CTilePositionMap result;
    for (const auto& [pos, item] : m_items) {
      const int key = CTilePositionMap::MakeKey(pos.first, pos.second);
      if (key < 0) return false;
      result.SetAt(key, item);
    }
    map = std::move(result);
    return true;
  }

private:
  using CPos = std::pair<int, int>;

  // Moves the items of one column (or row) from the given place on by the step.
  bool Shift(bool inColumn, int line, int from, int step) {
    // All moving tiles are taken out before any is put back. Shifted one at a time, the tile from
    // row 1 would hit the one still at row 2. A collision after that can only be with a tile that
    // did not move, and the grid is then left half changed, fit only to be thrown away.
    std::vector<std::pair<CPos, int>> moved;
    for (auto it = m_items.begin(); it != m_items.end();) {
      const int lineOf = inColumn ? it->first.second : it->first.first;
      const int along = inColumn ? it->first.first : it->first.second;
      if (lineOf == line && along >= from) {
        CPos to = it->first;
        (inColumn ? to.first : to.second) += step;
        moved.emplace_back(to, it->second);
        it = m_items.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& [to, item] : moved) {
      if (to.first < 0 || to.second < 0 || !m_items.emplace(to, item).second) return false;
    }
    return true;
  }

  // Pairs rather than keys, because a tile may stand outside the key range for a while: opening a
  // gap can push one from column 16833 to 16834, and closing a gap can bring it back before
  // WriteTo checks.
  std::map<CPos, int> m_items;
};

// Source (rs, cs), target (rt, ct). Within one column or row the order is fixed: open a gap at the
// target, move the tile in, then close the hole it left. Opening first may shift the source
// itself, which the index corrections below allow for.
bool Rearrange(CTileGrid& g, int rs, int cs, int rt, int ct, int mode) {
  switch (mode) {
    case kDropBefore:
      // From another column the gap does not touch the source, so its place needs no correction.
      // The cell it leaves stays empty.
      if (cs != ct) return g.OpenColumnGap(ct, rt) && g.Move(rs, cs, rt, ct);
      if (rs == rt || rs + 1 == rt) return false;
      if (!g.OpenColumnGap(ct, rt)) return false;
      // The source lies above the gap and has not shifted. With A, B, C in rows 0 to 2, dropping A
      // before C gives A, B, gap, C, then hole, B, A, C, and closing from row 1 leaves B, A, C.
      if (rs < rt) return g.Move(rs, cs, rt, ct) && g.CloseColumnGap(ct, rs + 1);
      // The gap opened above the source and pushed it down to rs + 1, so the hole is there and the
      // tiles after it start at rs + 2.
      return g.Move(rs + 1, cs, rt, ct) && g.CloseColumnGap(ct, rs + 2);
    case kDropLeft:
      if (rs != rt) return g.OpenRowGap(ct, rt) && g.Move(rs, cs, rt, ct);
      if (cs == ct || cs + 1 == ct) return false;
      if (!g.OpenRowGap(ct, rt)) return false;
      if (cs >= ct) return g.Move(rs, cs + 1, rt, ct) && g.CloseRowGap(cs + 2, rt);
      return g.Move(rs, cs, rt, ct) && g.CloseRowGap(cs + 1, rt);
    case kDropAfter: {
      const int l = rt + 1;
      if (cs != ct) return g.OpenColumnGap(ct, l) && g.Move(rs, cs, l, ct);
      if (rs == rt || rs == l) return false;
      if (!g.OpenColumnGap(ct, l)) return false;
      const bool moved = rt < rs ? g.Move(rs + 1, cs, l, ct) : g.Move(rs, cs, l, ct);
      // One call serves both directions. A source above the target leaves its hole at rs; one
      // below leaves it at rs + 1, and starting the shift at that empty row changes nothing.
      return moved && g.CloseColumnGap(ct, rs + 1);
    }
    case kDropRight: {
      const int l = ct + 1;
      if (rs != rt) return g.OpenRowGap(l, rt) && g.Move(rs, cs, rt, l);
      if (cs == ct || cs == l) return false;
      if (!g.OpenRowGap(l, rt)) return false;
      const bool moved = ct < cs ? g.Move(rs, cs + 1, rt, l) : g.Move(rs, cs, rt, l);
      return moved && g.CloseRowGap(cs + 1, rs);
    }
    case kDropOnto:
      return !(rs == rt && cs == ct) && g.Move(rs, cs, rt, ct);
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int CTilePositionMap::MakeKey(int row, int column) {
  // Without the column limit, column 16834 of row 0 would get the same key as column 0 of row 1. A
  // valid pair comes back unchanged: (2, 3) gives 33671, which divides into row 2 and column 3.
  if (row < 0 || row > kMaxRow || column < 0 || column >= kColumnsPerRow) return -1;
  return row * kColumnsPerRow + column;
}

bool CTilePositionMap::Lookup(int key, int& item) const {
  auto it = m_items.find(key);
  if (it == m_items.end()) return false;
  item = it->second;
  return true;
}

bool CTilePositionMap::HasItemAt(int row, int column) const {
  const int key = MakeKey(row, column);
  return key >= 0 && m_items.count(key) != 0;
}

int CTileRendererFactory::GetRowCount() const {
  if (!m_pPositionMap || m_pPositionMap->IsEmpty()) return 0;
  // Keys are ordered, so the last one has the largest row.
  return CTilePositionMap::KeyRow(m_pPositionMap->Items().rbegin()->first) + 1;
}

int CTileRendererFactory::GetColumnCount() const {
  if (!m_pPositionMap) return 0;
  int columns = 0;
  // Keys are ordered by row first, so the widest row can be anywhere and every entry has to be
  // looked at.
  for (const auto& entry : m_pPositionMap->Items())
    columns = std::max(columns, CTilePositionMap::KeyColumn(entry.first) + 1);
  return columns;
}

bool RearrangeTiles(CTilePositionMap& map, int sourceKey, int targetKey, int mode) {
  // A key of -1 must stop here, since dividing it would give row 0 and column -1.
  if (sourceKey < 0 || targetKey < 0) return false;
  CTileGrid grid(map);
  const int rs = CTilePositionMap::KeyRow(sourceKey), cs = CTilePositionMap::KeyColumn(sourceKey);
  const int rt = CTilePositionMap::KeyRow(targetKey), ct = CTilePositionMap::KeyColumn(targetKey);
  if (!Rearrange(grid, rs, cs, rt, ct, mode)) return false;
  CTilePositionMap result;
  // Items are compared as well as positions, so a move that only exchanges tiles with equal item
  // numbers counts as no change.
  if (!grid.WriteTo(result) || result == map) return false;
  map = std::move(result);
  return true;
}

// ---------------------------------------------------------------------------------------------

CTiledViewRenderer::CTiledViewRenderer(const CRect& area, int tileWidth, CTileRendererFactory* factory,
                                       bool fitToArea, double aspect)
    : CRenderer(area), m_nTileWidth(tileWidth), m_pFactory(factory), m_bFitToArea(fitToArea), m_dAspect(aspect) {}

CSize CTiledViewRenderer::GetTileSize() const {
  // Never below zero, so that a cell (tile and gap) is never empty: an area smaller than the
  // margins would otherwise divide by zero when a point is placed.
  if (m_bFitToArea) return {std::max(0, m_area.Width() - 40), std::max(0, m_area.Height() - 70)};
  // The height is cut to a whole unit: a width of 150 with an aspect of 0.75 gives 112.
  const int w = std::max(0, m_nTileWidth);
  return {w, std::max(0, int(w * m_dAspect))};
}

// With tiles of 100 by 80, row 1 and column 2 give left 2 * 120 + 20 = 260 and top 1 * 100 + 50 =
// 150.
CRect CTiledViewRenderer::GetTileRect(int row, int column) const {
  const CSize s = GetTileSize();
  const int left = column * (s.cx + kGap) + kMarginLeft;
  const int top = row * (s.cy + kGap) + kMarginTop;
  return {left, top, left + s.cx, top + s.cy};
}

// Neighbouring gap rectangles meet without overlap, so they cover the grid as cells. The tile at
// (260, 150) of size 100 by 80 has the cell (250, 140) to (370, 240).
CRect CTiledViewRenderer::GetGapRect(int row, int column) const {
  const CSize s = GetTileSize();
  const int left = column * (s.cx + kGap) + kMarginLeft - kGap / 2;
  const int top = row * (s.cy + kGap) + kMarginTop - kGap / 2;
  return {left, top, left + s.cx + kGap, top + s.cy + kGap};
}

// The gap counted after the last column and row serves as the right and bottom margin. An empty
// grid still has the size of the left and top margins.
CSize CTiledViewRenderer::GetTotalSize() const {
  const CSize s = GetTileSize();
  return {ColumnCount() * (s.cx + kGap) + kMarginLeft, RowCount() * (s.cy + kGap) + kMarginTop};
}

void CTiledViewRenderer::GetBounds(CRect& bounds) {
  const CSize total = GetTotalSize();
  bounds = {0, 0, total.cx, total.cy};
}

std::unique_ptr<CTileRenderer> CTiledViewRenderer::MakeTile(int row, int column) const {
  if (!m_pFactory) return nullptr;
  return m_pFactory->CreateRenderer(m_pDC, GetTileRect(row, column), row, column);
}

bool CTiledViewRenderer::FindTileAt(CPoint p, int& row, int& column) const {
  const int rows = RowCount(), columns = ColumnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The rectangle is tested first so that a renderer is made only where the point lies; it
      // serves here just to show that the factory has a tile there.
      if (GetTileRect(r, c).Contains(p) && MakeTile(r, c)) {
        row = r;
        column = c;
        return true;
      }
    }
  }
  row = column = -1;
  return false;
}

std::unique_ptr<CTileRenderer> CTiledViewRenderer::TileRendererAt(CPoint p) const {
  int row = -1, column = -1;
  return FindTileAt(p, row, column) ? MakeTile(row, column) : nullptr;
}

void CTiledViewRenderer::DropTargetAt(CPoint p, int& row, int& column, int& mode) const {
  const CSize s = GetTileSize();
  // Division rounds toward zero, so a point less than one cell left of or above the grid still
  // gives column or row 0, with a negative distance that counts as near that edge. There is no
  // upper limit: a point past the last tile names a cell outside the present grid.
  column = (p.x - 10) / (s.cx + kGap);
  row = (p.y - 40) / (s.cy + kGap);
  const CRect g = GetGapRect(row, column);
  const int dL = p.x - g.left, dR = g.right - p.x, dT = p.y - g.top, dB = g.bottom - p.y;
  // The edge zones are a tenth of the cell: 12 and 10 units for a cell of 120 by 100.
  const int zx = (10 * (s.cx + kGap)) / 100, zy = (10 * (s.cy + kGap)) / 100;
  const bool nearLeft = dL < zx, nearRight = dR < zx, nearTop = dT < zy, nearBottom = dB < zy;

  // In a corner the nearer edge wins, and a tie goes to the top or bottom one.
  if (nearLeft && nearTop) mode = dL < dT ? kDropLeft : kDropBefore;
  else if (nearLeft && nearBottom) mode = dL >= dB ? kDropAfter : kDropLeft;
  else if (nearLeft) mode = kDropLeft;
  else if (nearRight && nearTop) mode = dR >= dT ? kDropBefore : kDropRight;
  else if (nearRight && nearBottom) mode = dR < dB ? kDropRight : kDropAfter;
  else if (nearRight) mode = kDropRight;
  else if (nearTop) mode = kDropBefore;
  else if (nearBottom) mode = kDropAfter;
  else if (!m_pFactory || !m_pFactory->GetPositionMap() || !m_pFactory->GetPositionMap()->HasItemAt(row, column))
    mode = kDropOnto;
  else {
    // The nearest edge of a full cell; on a tie the last of left, right, top, bottom.
    const int nearest = std::min({dL, dR, dT, dB});
    if (dL == nearest) mode = kDropLeft;
    if (dR == nearest) mode = kDropRight;
    if (dT == nearest) mode = kDropBefore;
    if (dB == nearest) mode = kDropAfter;
  }
}

bool CTiledViewRenderer::Rearrange(int sourceKey, int targetKey, int mode) {
  CTilePositionMap* map = m_pFactory ? m_pFactory->GetPositionMap() : nullptr;
  return map && RearrangeTiles(*map, sourceKey, targetKey, mode);
}

void CTiledViewRenderer::Draw() {
  if (!m_pDC) return;
  CDeviceContext& dc = *m_pDC;

  if (!m_title.empty()) {
    const CFont oldFont = dc.SelectObject(CBearingFont(90, kTitleHeight, true));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc.TextOut(kMarginLeft, kMarginTop, m_title);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
  }

  const int rows = RowCount(), columns = ColumnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const CRect tileRect = GetTileRect(r, c);
      // Rectangles that only touch do not overlap, as right and bottom are exclusive.
      const bool visible = !m_bUseClip || (tileRect.left < m_clip.right && m_clip.left < tileRect.right &&
                                           tileRect.top < m_clip.bottom && m_clip.top < tileRect.bottom);
      std::unique_ptr<CTileRenderer> tile = MakeTile(r, c);
      if (!tile || !visible || !tile->CanDraw()) continue;
      tile->Draw();
      // Drawn after the tile so that its picture does not cover the frame; the null brush keeps
      // the picture visible. Until SetSelectedTile is called, the tile at (0, 0) is the selected
      // one.
      if (r == m_nSelectedRow && c == m_nSelectedColumn) {
        const CPen oldPen = dc.SelectObject(CPen(PS_INSIDEFRAME, 2, kFrameColour));
        const CBrush oldBrush = dc.SelectObject(CBrush(StockBrush(NULL_BRUSH)));
        dc.Rectangle(tileRect);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
      }
    }
  }

  // Comes last, on top of the tiles. Once ShowDropMarker has been called, the marker is part of
  // each later Draw of this renderer.
  if (m_bShowDropMarker) {
    // Three device pixels wide at any scale.
    CPoint width[2] = {{0, 0}, {3, 0}};
    // Only the distance between the two converted points counts, which cancels the mapping's
    // origin; the absolute value covers an axis that runs the other way.
    dc.DPtoLP(width, 2);
    const CPen oldPen = dc.SelectObject(CPen(PS_INSIDEFRAME, std::abs(width[1].x - width[0].x), kFrameColour));
    const CBrush oldBrush = dc.SelectObject(CBrush(StockBrush(NULL_BRUSH)));
    const CRect g = GetGapRect(m_nDropRow, m_nDropColumn);
    auto line = [&dc](int x0, int y0, int x1, int y1) {
      dc.MoveTo(x0, y0);
      dc.LineTo(x1, y1);
    };
    // The lines run along the cell's edge, midway between two tiles, where the dropped tile would
    // go in.
    switch (m_nDropMode) {
      case kDropBefore: line(g.left, g.top, g.right, g.top); break;
      case kDropLeft: line(g.left, g.top, g.left, g.bottom); break;
      case kDropAfter: line(g.left, g.bottom, g.right, g.bottom); break;
      case kDropRight: line(g.right, g.top, g.right, g.bottom); break;
      default: dc.Rectangle(g); break;
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
}
