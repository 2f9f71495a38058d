// The tile grid: position keys, row and column counts, tile and gap geometry, the drop target
// under a point, rearranging the map by a drop, and what the grid draws.
#include <gtest/gtest.h>

#include <initializer_list>
#include <cstdlib>
#include <tuple>

#include "logging_dc.h"
#include "viewcore/tiled_view_renderer.h"

namespace {

// Checks the tile grid by pixel and by map position, with no real window. MapOf turns a literal
// list into a position map, CMapFactory reads that map to decide where tiles exist, and CGrid ties
// map, factory and renderer together. The factory keeps a pointer to the map and the renderer
// works through the factory, so a map rearranged by a drop is at once reflected in the row and
// column counts. Drawing is checked by reading back the calls recorded by a logging device
// context, and rearranging by comparing whole maps, so a lost or stray tile also shows.
struct CPlaced {
  int row, column, item;
};

CTilePositionMap MapOf(std::initializer_list<CPlaced> items) {
  CTilePositionMap map;
  for (const CPlaced& p : items) map.SetAt(p.row, p.column, p.item);
  return map;
}

int Key(int row, int column) { return CTilePositionMap::MakeKey(row, column); }

// A tile wherever the map has an item; counts the tiles drawn.
class CCountingTile : public CTileRenderer {
public:
  // The counter belongs to the factory, so the count outlives the tile, but the factory must
  // outlive the tiles it made.
  CCountingTile(const CRect& area, int* draws) : CTileRenderer(area), m_draws(draws) {}
  void Draw() override { ++*m_draws; }

private:
  int* m_draws;
};

class CMapFactory : public CTileRendererFactory {
public:
  // Keeps the address of the caller's map, not a copy: the map must outlive the factory, and later
  // changes to it are seen through the same pointer.
  explicit CMapFactory(CTilePositionMap& map) { m_pPositionMap = &map; }
  std::unique_ptr<CTileRenderer> CreateRenderer(CDeviceContext* dc, const CRect& tile, int row,
                                                int column) override {
    // A null renderer is how an empty position is reported; without this test a tile would be made
    // for positions that hold no item.
    if (!m_pPositionMap->HasItemAt(row, column)) return nullptr;
    auto tileRenderer = std::make_unique<CCountingTile>(tile, &draws);
    tileRenderer->SetDC(dc);
    return tileRenderer;
  }
  int draws = 0;
};

// Tiles of 200 x 100: cells of 220 x 120, edge zones of 22 and 12.
struct CGrid {
  // Members are initialised in the order they are declared, so the map must stay declared before
  // the factory that points to it, and the factory before the renderer that uses it. Since these
  // pointers lead to members of the same object, a copied grid would still refer to the original's
  // map and factory.
  explicit CGrid(CTilePositionMap m) : map(std::move(m)), factory(map), renderer({0, 0, 1000, 1000}, 200, &factory, false, 0.5) {}
  CTilePositionMap map;
  CMapFactory factory;
  CTiledViewRenderer renderer;
};

}  // namespace

TEST(TilePositionMap, KeysCountsAndRefusedPositions) {
  // A key is row * 16834 + column, so (1, 0) gives 16834, and division and remainder give the row
  // and column back.
  EXPECT_EQ(Key(1, 0), 16834);
  EXPECT_EQ(CTilePositionMap::KeyRow(16834), 1);
  EXPECT_EQ(CTilePositionMap::KeyColumn(16834), 0);
  // The last valid column: 2 * 16834 + 16833 = 50501, one less than 50502, the key of (3, 0), so
  // neighbouring rows never share a key.
  EXPECT_EQ(Key(2, 16833), 2 * 16834 + 16833);
  // A column of 16834 would be the next row's column 0.
  EXPECT_EQ(Key(0, 16834), -1);
  EXPECT_EQ(Key(-1, 0), -1);
  EXPECT_EQ(Key(0, -1), -1);
  // Rows have an upper limit as well; beyond it the answer is -1, as for a negative row or column.
  EXPECT_EQ(Key(CTilePositionMap::kMaxRow + 1, 0), -1);

  CTilePositionMap map;
  CMapFactory factory(map);
  EXPECT_EQ(factory.GetRowCount(), 0);
  EXPECT_EQ(factory.GetColumnCount(), 0);
  // The map is replaced after the factory was made, and the counts below must follow it.
  map = MapOf({{0, 3, 1}, {2, 0, 2}, {1, 5, 3}});
  // Counts are the highest used index plus one, not the number of items: row 2 gives 3 and column
  // 5 gives 6, though the map holds three tiles and most positions are empty.
  EXPECT_EQ(factory.GetRowCount(), 3);
  EXPECT_EQ(factory.GetColumnCount(), 6);
}

TEST(TileGeometry, TilesGapsTotalsAndFitToArea) {
  CGrid g(MapOf({{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}));
  EXPECT_EQ(g.renderer.GetTileSize(), (CSize{200, 100}));
  // Tile (0, 0) starts at (20, 50) and each cell adds 220 across and 120 down, so (1, 1) starts at
  // (20 + 220, 50 + 120) = (240, 170).
  EXPECT_EQ(g.renderer.GetTileRect(1, 1), (CRect{240, 170, 440, 270}));
  // The gap rectangle is the tile widened by 10 on each side, half of the 20 between tiles, so the
  // gap rectangles of neighbouring cells meet without overlapping.
  EXPECT_EQ(g.renderer.GetGapRect(1, 1), (CRect{230, 160, 450, 280}));
  // Two cells each way plus the left margin of 20 and the top margin of 50. The last cell's own 20
  // of spacing serves as the right and bottom margin.
  EXPECT_EQ(g.renderer.GetTotalSize(), (CSize{2 * 220 + 20, 2 * 120 + 50}));
  CRect bounds;
  g.renderer.GetBounds(bounds);
  EXPECT_EQ(bounds, (CRect{0, 0, 460, 290}));

  // When fitting to the area, one tile takes all of it but the margins, whatever the map holds:
  // 600 - 20 - 20 = 560 wide and 400 - 50 - 20 = 330 high. The width of 200 and the ratio of 0.5
  // have no effect.
  CTiledViewRenderer fit({0, 0, 600, 400}, 200, &g.factory, true, 0.5);
  EXPECT_EQ(fit.GetTileSize(), (CSize{560, 330}));
  // An area smaller than the margins gives empty tiles, never negative ones.
  CTiledViewRenderer tiny({0, 0, 10, 10}, 200, &g.factory, true, 0.5);
  EXPECT_EQ(tiny.GetTileSize(), (CSize{0, 0}));
  int row = 0, column = 0, mode = 0;
  tiny.DropTargetAt({15, 45}, row, column, mode);  // no division by zero
}

TEST(TileGeometry, FindTileAtSkipsEmptyPositionsAndGaps) {
  CGrid g(MapOf({{0, 0, 1}, {1, 1, 2}}));
  // Values that are neither a hit nor a miss, so the checks below prove that both outputs are
  // really written.
  int row = 7, column = 7;
  EXPECT_TRUE(g.renderer.FindTileAt({300, 200}, row, column));
  EXPECT_EQ(std::tie(row, column), std::make_tuple(1, 1));
  EXPECT_TRUE(g.renderer.TileRendererAt({300, 200}));
  // (0, 1) has no item; (230, 100) lies in the gap between two tiles.
  for (CPoint p : {CPoint{300, 100}, CPoint{230, 100}, CPoint{20, 49}}) {
    EXPECT_FALSE(g.renderer.FindTileAt(p, row, column)) << p.x << "," << p.y;
    // A miss must reset both outputs to -1; otherwise the position of the previous hit would
    // remain and could be taken for the tile under the point.
    EXPECT_EQ(std::tie(row, column), std::make_tuple(-1, -1));
    EXPECT_FALSE(g.renderer.TileRendererAt(p));
  }
  // The left and top edges belong to the tile: (20, 50) is its first pixel, while (20, 49) above
  // missed by one.
  EXPECT_TRUE(g.renderer.FindTileAt({20, 50}, row, column));
}

TEST(TileDropTarget, EdgeCornerAndMiddleZones) {
  // Cell (0, 0) spans (10, 40) to (230, 160); (1, 0) is empty.
  CGrid g(MapOf({{0, 0, 1}, {0, 1, 2}}));
  // Each case is a point and the cell and mode expected for it. In a corner, where two edge zones
  // overlap, the smaller pixel distance decides: (13, 47) is 3 from the left and 7 from the top,
  // so it means left. A tie goes to the top or bottom edge. In the middle, an empty cell takes the
  // tile itself, while a full one falls back to its nearest edge: its centre (120, 100) is 60 from
  // top and bottom but 110 from either side.
  struct CCase {
    CPoint p;
    int row, column, mode;
    const char* what;
  } cases[] = {
      {{15, 100}, 0, 0, kDropLeft, "left edge"},
      {{225, 100}, 0, 0, kDropRight, "right edge"},
      {{120, 45}, 0, 0, kDropBefore, "top edge"},
      {{120, 155}, 0, 0, kDropAfter, "bottom edge"},
      {{13, 47}, 0, 0, kDropLeft, "top-left corner, nearer the left"},
      {{17, 43}, 0, 0, kDropBefore, "top-left corner, nearer the top"},
      {{15, 45}, 0, 0, kDropBefore, "top-left corner, tie"},
      {{13, 153}, 0, 0, kDropLeft, "bottom-left corner, nearer the left"},
      {{17, 157}, 0, 0, kDropAfter, "bottom-left corner, nearer the bottom"},
      {{15, 155}, 0, 0, kDropAfter, "bottom-left corner, tie"},
      {{227, 47}, 0, 0, kDropRight, "top-right corner, nearer the right"},
      {{223, 43}, 0, 0, kDropBefore, "top-right corner, nearer the top"},
      {{225, 45}, 0, 0, kDropBefore, "top-right corner, tie"},
      {{227, 153}, 0, 0, kDropRight, "bottom-right corner, nearer the right"},
      {{223, 157}, 0, 0, kDropAfter, "bottom-right corner, nearer the bottom"},
      {{225, 155}, 0, 0, kDropAfter, "bottom-right corner, tie"},
      {{235, 100}, 0, 1, kDropLeft, "left edge of the next cell"},
      {{120, 220}, 1, 0, kDropOnto, "middle of an empty cell"},
      {{560, 100}, 0, 2, kDropOnto, "middle of an empty cell beyond the last column"},
      {{40, 100}, 0, 0, kDropLeft, "middle of a full cell, nearest the left"},
      {{200, 100}, 0, 0, kDropRight, "middle of a full cell, nearest the right"},
      {{120, 60}, 0, 0, kDropBefore, "middle of a full cell, nearest the top"},
      {{120, 140}, 0, 0, kDropAfter, "middle of a full cell, nearest the bottom"},
      {{120, 100}, 0, 0, kDropAfter, "centre of a full cell: top and bottom tie, bottom is tested last"},
      {{120, 40}, 0, 0, kDropBefore, "on the top edge of the cell"},
  };
  for (const CCase& c : cases) {
    int row = -1, column = -1, mode = -1;
    g.renderer.DropTargetAt(c.p, row, column, mode);
    EXPECT_EQ(std::make_tuple(row, column, mode), std::make_tuple(c.row, c.column, c.mode)) << c.what;
  }
}

TEST(TileRearrange, DropsOfEveryModeOnTheSameAndAnotherLine) {
  // Column 0 holds 1..4 in rows 0..3 for column moves, row 0 holds 1..4 in columns 0..3 for row
  // moves; 9 is the tile from another line.
  const CTilePositionMap column = MapOf({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}});
  // The extra tile 9 stands outside the line, so moving it in must push the later tiles along,
  // whereas a move within the line only reorders the same four positions.
  const CTilePositionMap columnAndOther = MapOf({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {0, 1, 9}});
  const CTilePositionMap row = MapOf({{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}});
  const CTilePositionMap rowAndOther = MapOf({{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 0, 9}});
  struct CCase {
    const char* what;
    CTilePositionMap before;
    // Source and target are keys in the map as it was before the move. Taking the source out can
    // shift the target: moving row 0 before row 2 turns 1, 2, 3, 4 into 2, 1, 3, 4, so the moved
    // tile ends in row 1, not row 2.
    int source, target, mode;
    // An empty map can stand for a refusal because an accepted move keeps its tiles and so never
    // leaves the map empty.
    CTilePositionMap after;  // empty: refused, the map unchanged
  } cases[] = {
      {"before, same column, from above", column, Key(0, 0), Key(2, 0), kDropBefore,
       MapOf({{0, 0, 2}, {1, 0, 1}, {2, 0, 3}, {3, 0, 4}})},
      {"before, same column, from below", column, Key(3, 0), Key(1, 0), kDropBefore,
       MapOf({{0, 0, 1}, {1, 0, 4}, {2, 0, 2}, {3, 0, 3}})},
      {"before, the tile directly above", column, Key(1, 0), Key(2, 0), kDropBefore, {}},
      {"before, itself", column, Key(1, 0), Key(1, 0), kDropBefore, {}},
      {"before, another column", columnAndOther, Key(0, 1), Key(1, 0), kDropBefore,
       MapOf({{0, 0, 1}, {1, 0, 9}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}})},
      {"left, same row, from the left", row, Key(0, 0), Key(0, 2), kDropLeft,
       MapOf({{0, 0, 2}, {0, 1, 1}, {0, 2, 3}, {0, 3, 4}})},
      {"left, (0, 2) before (0, 0) leaves no hole", row, Key(0, 2), Key(0, 0), kDropLeft,
       MapOf({{0, 0, 3}, {0, 1, 1}, {0, 2, 2}, {0, 3, 4}})},
      {"left of the right-hand neighbour", row, Key(0, 0), Key(0, 1), kDropLeft, {}},
      {"left, itself", row, Key(0, 2), Key(0, 2), kDropLeft, {}},
      {"left, another row", rowAndOther, Key(1, 0), Key(0, 1), kDropLeft,
       MapOf({{0, 0, 1}, {0, 1, 9}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}})},
      {"after, same column, from above", column, Key(0, 0), Key(2, 0), kDropAfter,
       MapOf({{0, 0, 2}, {1, 0, 3}, {2, 0, 1}, {3, 0, 4}})},
      {"after, same column, from below", column, Key(3, 0), Key(0, 0), kDropAfter,
       MapOf({{0, 0, 1}, {1, 0, 4}, {2, 0, 2}, {3, 0, 3}})},
      {"after the tile directly above", column, Key(1, 0), Key(0, 0), kDropAfter, {}},
      {"after, itself", column, Key(2, 0), Key(2, 0), kDropAfter, {}},
      {"after, (3, 0) after (0, 1) lands at (1, 1), (3, 0) stays empty",
       MapOf({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {0, 1, 5}, {1, 1, 6}, {2, 1, 7}}), Key(3, 0), Key(0, 1),
       kDropAfter, MapOf({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 5}, {1, 1, 4}, {2, 1, 6}, {3, 1, 7}})},
      {"right, same row, from the left", row, Key(0, 0), Key(0, 2), kDropRight,
       MapOf({{0, 0, 2}, {0, 1, 3}, {0, 2, 1}, {0, 3, 4}})},
      {"right, same row, from the right", row, Key(0, 3), Key(0, 0), kDropRight,
       MapOf({{0, 0, 1}, {0, 1, 4}, {0, 2, 2}, {0, 3, 3}})},
      {"right of the left-hand neighbour", row, Key(0, 1), Key(0, 0), kDropRight, {}},
      {"right, itself", row, Key(0, 1), Key(0, 1), kDropRight, {}},
      {"right, another row", rowAndOther, Key(1, 0), Key(0, 3), kDropRight,
       MapOf({{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 9}})},
      {"onto an empty cell beyond the last column", row, Key(0, 1), Key(0, 4), kDropOnto,
       MapOf({{0, 0, 1}, {0, 2, 3}, {0, 3, 4}, {0, 4, 2}})},
      {"onto another row", row, Key(0, 1), Key(2, 1), kDropOnto, MapOf({{0, 0, 1}, {0, 2, 3}, {0, 3, 4}, {2, 1, 2}})},
      {"onto itself", row, Key(0, 1), Key(0, 1), kDropOnto, {}},
      {"onto a full position: nothing is overwritten", row, Key(0, 1), Key(0, 2), kDropOnto, {}},
      {"a source without an item", row, Key(1, 1), Key(0, 1), kDropLeft, {}},
      {"an unknown mode", row, Key(0, 0), Key(0, 2), 5, {}},
      {"a target column of 16834 has no key", row, Key(0, 0), Key(0, 16834), kDropOnto, {}},
      {"right of the last column of a row", MapOf({{0, 16833, 1}, {1, 0, 2}}), Key(1, 0), Key(0, 16833), kDropRight,
       {}},
      {"a gap that pushes a tile beyond the last column",
       MapOf({{0, 16832, 1}, {0, 16833, 2}, {1, 0, 9}}), Key(1, 0), Key(0, 16832), kDropLeft, {}},
  };
  for (const CCase& c : cases) {
    // Work on a copy, so that the untouched original is there to compare with when the drop is
    // refused.
    CTilePositionMap map = c.before;
    const bool changed = RearrangeTiles(map, c.source, c.target, c.mode);
    EXPECT_EQ(changed, !c.after.IsEmpty()) << c.what;
    // A refused drop must leave no partial change, even where the refusal comes from a tile
    // further along: inserting at column 16832 would push the tile in 16833 to 16834, which has no
    // key.
    EXPECT_EQ(map, c.after.IsEmpty() ? c.before : c.after) << c.what;
  }
}

TEST(TileRearrange, DropBeyondTheLastColumnGrowsTheColumnCount) {
  CGrid g(MapOf({{0, 0, 1}, {0, 1, 2}, {1, 0, 3}}));
  EXPECT_EQ(g.factory.GetColumnCount(), 2);
  int row = -1, column = -1, mode = -1;
  // (560 - 10) / 220 gives column 2, one past the last used column, so a drop can name a position
  // the map does not have yet.
  g.renderer.DropTargetAt({560, 100}, row, column, mode);
  ASSERT_EQ(std::make_tuple(row, column, mode), std::make_tuple(0, 2, int(kDropOnto)));
  EXPECT_TRUE(g.renderer.Rearrange(Key(1, 0), Key(row, column), mode));
  EXPECT_EQ(g.factory.GetColumnCount(), 3);
  // The moved tile was the only one in row 1, so the row count shrinks by the same drop that adds
  // a column.
  EXPECT_EQ(g.factory.GetRowCount(), 1);
  EXPECT_EQ(g.map, MapOf({{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}));
}

TEST(TiledViewRenderer, DrawsTitleVisibleTilesSelectedFrameAndDropMarker) {
  CGrid g(MapOf({{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {1, 1, 4}}));
  CLoggingDC dc;
  g.renderer.SetDC(&dc);
  g.renderer.SetTitle("Graphs");
  g.renderer.SetSelectedTile(1, 1);
  g.renderer.ShowDropMarker(0, 1, kDropLeft);
  g.renderer.Draw();
  EXPECT_EQ(g.factory.draws, 4);
  const auto texts = dc.Drawn("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Graphs");
  // The title is anchored by its bottom at the first tile's top-left corner, so its height of 50
  // fills the top margin and stays clear of the tiles.
  EXPECT_EQ(texts[0].points[0], (CPoint{20, 50}));
  EXPECT_EQ(texts[0].font.height, 50);
  EXPECT_EQ(texts[0].align & TA_BOTTOM, unsigned(TA_BOTTOM));
  const auto rects = dc.Drawn("rect");
  ASSERT_EQ(rects.size(), 1u);  // the selected tile's frame
  // The frame follows the tile rectangle, not the wider gap rectangle, which would start at (230,
  // 160).
  EXPECT_EQ(rects[0].points[0], (CPoint{240, 170}));
  // A COLORREF holds red in its lowest byte, so this is pure red.
  EXPECT_EQ(rects[0].pen.color, COLORREF(0x0000FF));
  EXPECT_EQ(rects[0].pen.width, 2);
  // An inside-frame pen keeps the whole width of 2 within the rectangle, so the frame does not
  // spill into the gap.
  EXPECT_EQ(rects[0].pen.BaseStyle(), unsigned(PS_INSIDEFRAME));
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);  // the left edge of gap (0, 1)
  EXPECT_EQ(lines[0].points[0], (CPoint{230, 40}));
  EXPECT_EQ(lines[0].points[1], (CPoint{230, 160}));
  EXPECT_EQ(lines[0].pen.width, 3);

  // Mode 4 frames the whole gap; tiles outside the clip are skipped.
  CLoggingDC dc2;
  g.renderer.SetDC(&dc2);
  // Cell (1, 2) has no item and lies beyond the last column, yet the marker must still show where
  // the tile would land.
  g.renderer.ShowDropMarker(1, 2, kDropOnto);
  g.renderer.SetClip({0, 0, 100, 100});
  // The counter runs on across drawings, so it has to be cleared before the second one is counted.
  g.factory.draws = 0;
  g.renderer.Draw();
  // Tile (0, 0) spans (20, 50) to (220, 150) and meets the clip; the others start at x 240 or y
  // 170, outside it.
  EXPECT_EQ(g.factory.draws, 1);
  const auto rects2 = dc2.Drawn("rect");
  ASSERT_EQ(rects2.size(), 1u);  // the selected tile lies outside the clip: no frame
  // The gap of (1, 2) starts at 10 + 2 * 220 = 450 and 40 + 120 = 160. It is drawn although it
  // lies outside the clip, which here holds back tiles and the selection frame but not the drop
  // marker.
  EXPECT_EQ(rects2[0].points[0], (CPoint{450, 160}));
  EXPECT_EQ(rects2[0].points[1], (CPoint{670, 280}));
}
