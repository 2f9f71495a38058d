// Window > Tile and Window > Cascade: every window keeps its whole caption in view, none reaches
// over another's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewcore/tile_geometry.h"

using namespace kelvor::tile;

namespace {

CRect Rect(int l, int t, int r, int b) { return CRect{l, t, r, b}; }

constexpr int kCaption = 22;

bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Tiled: inside the area's width, no two windows overlapping, each at most as large as the
// area, and inside the area whenever the area holds every window at the least cell.
void ExpectTiledApart(const CTileLayout& layout, CSize area, std::size_t count, const std::string& name) {
  ASSERT_EQ(layout.rects.size(), count) << name;
  ASSERT_EQ(layout.fits.size(), count) << name;
  for (std::size_t i = 0; i < count; ++i) {
    const CRect& r = layout.rects[i];
    EXPECT_GE(r.left, 0) << name << " window " << i;
    EXPECT_GE(r.top, 0) << name << " window " << i;
    EXPECT_LE(r.right, std::max(area.cx, kLeastCell.cx)) << name << " window " << i;
    EXPECT_GE(r.Width(), std::min(kLeastCell.cx, area.cx)) << name << " window " << i;
    EXPECT_GE(r.Height(), std::min(kLeastCell.cy, area.cy)) << name << " window " << i;
    for (std::size_t j = i + 1; j < count; ++j)
      EXPECT_FALSE(Overlap(r, layout.rects[j])) << name << " windows " << i << " and " << j;
  }
}

}  // namespace

TEST(MdiTile, ShareOut) {
  struct Case {
    int total;
    std::vector<int> needs, shares;
  } cases[] = {
      {10, {0, 0, 0}, {4, 3, 3}},
      {100, {60, 0}, {60, 40}},
      {100, {30, 30, 30}, {34, 33, 33}},
      {100, {10, 70, 10}, {15, 70, 15}},
      {50, {30, 30}, {25, 25}},  // needs beyond the total: even shares
      {100, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShareOut(c.total, c.needs), c.shares) << c.total;
}

TEST(MdiTile, SmallWindowsFillTheAreaInEvenRows) {
  // Three windows: one across the top, two below.
  const CTileLayout three = TileWindows(CSize{1600, 800}, std::vector<CSize>(3, CSize{150, 100}));
  EXPECT_EQ(three.rects, (std::vector<CRect>{Rect(0, 0, 1600, 400), Rect(0, 400, 800, 800), Rect(800, 400, 1600, 800)}));
  // Nine: three by three.
  const CTileLayout nine = TileWindows(CSize{1500, 900}, std::vector<CSize>(9, CSize{150, 100}));
  for (int i = 0; i < 9; ++i) {
    const CRect& r = nine.rects[std::size_t(i)];
    EXPECT_EQ(r, Rect(i % 3 * 500, i / 3 * 300, i % 3 * 500 + 500, i / 3 * 300 + 300)) << i;
    EXPECT_TRUE(nine.fits[std::size_t(i)]);
  }
}

TEST(MdiTile, WideMinimumsGetTheirWidthInTheirRow) {
  // The wide window goes first and keeps its least size; its neighbour takes the rest of the row.
  const std::vector<CSize> mins{{100, 100}, {100, 100}, {100, 100}, {700, 100}};
  const CTileLayout layout = TileWindows(CSize{1000, 600}, mins);
  EXPECT_EQ(layout.rects[3], Rect(0, 0, 700, 300));
  EXPECT_EQ(layout.rects[0], Rect(700, 0, 1000, 300));
  EXPECT_EQ(layout.rects[1], Rect(0, 300, 500, 600));
  EXPECT_EQ(layout.rects[2], Rect(500, 300, 1000, 600));
  ExpectTiledApart(layout, CSize{1000, 600}, mins.size(), "wide");
}

TEST(MdiTile, WindowsTooLargeForTheirCellsAreShrunkToThem) {
  // The least sizes of the program's windows; a main window of 1024 x 768 has an MDI area of
  // about 1024 x 570.
  const std::vector<CSize> program{{330, 260}, {260, 180}, {260, 180}, {310, 180}, {708, 330}, {160, 160},
                                   {260, 180}, {160, 160}, {310, 130}, {410, 180}, {160, 110}, {310, 130},
                                   {700, 300}, {400, 150}, {300, 250}, {480, 300}};
  for (const CSize area : {CSize{1024, 570}, CSize{700, 400}, CSize{1600, 800}}) {
    for (std::size_t count : {3u, 6u, 10u, 12u, 16u}) {
      const std::vector<CSize> mins(program.begin(), program.begin() + long(count));
      const std::string name = std::to_string(area.cx) + "x" + std::to_string(area.cy) + " with " +
                               std::to_string(count);
      const CTileLayout layout = TileWindows(area, mins);
      ExpectTiledApart(layout, area, count, name);
      // The program's screens hold these counts at the least cell: nothing runs below them.
      if (area.cx >= 1024) {
        for (const CRect& r : layout.rects) EXPECT_LE(r.bottom, area.cy) << name;
      }
    }
  }
  // A window wider than the whole area takes the area's width, no more.
  const CTileLayout huge = TileWindows(CSize{600, 400}, {CSize{800, 100}, CSize{100, 100}});
  EXPECT_EQ(huge.rects[0].left, 0);
  EXPECT_LE(huge.rects[0].right, 600);
  EXPECT_FALSE(huge.fits[0]);
  EXPECT_TRUE(huge.fits[1]);
}

TEST(MdiTile, MoreWindowsThanTheAreaHoldsRunOnBelowIt) {
  const CSize area{1024, 570};
  const std::vector<CSize> mins(60, CSize{160, 110});
  const CTileLayout layout = TileWindows(area, mins);
  ExpectTiledApart(layout, area, mins.size(), "60 windows");
  int lowest = 0;
  for (const CRect& r : layout.rects) {
    EXPECT_EQ(r.Height(), kLeastCell.cy);
    lowest = std::max(lowest, int(r.bottom));
  }
  // Five to a row across the whole width, twelve rows.
  EXPECT_EQ(layout.rects[4].right, 1024);
  EXPECT_EQ(lowest, 12 * kLeastCell.cy);
}

TEST(MdiCascade, EveryCaptionShowsWholeAboveTheWindowsAfterIt) {
  const CSize least{300, 160};
  struct Case {
    CSize area;
    int count;
    int cascades;    // side by side
    bool roomy;      // every window at least `least`
    bool inside;     // every window inside the area
  } cases[] = {
      {{1024, 570}, 3, 1, true, true},    {{1024, 570}, 10, 1, true, true},  {{1024, 570}, 16, 1, true, true},
      {{1024, 570}, 30, 2, false, true},  {{1600, 800}, 16, 1, true, true},  {{1600, 800}, 40, 2, true, true},
      {{700, 400}, 12, 1, false, true},   {{400, 300}, 20, 2, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.area.cx) + "x" + std::to_string(c.area.cy) + " with " +
                             std::to_string(c.count);
    const std::vector<CRect> rects = CascadeWindows(c.area, c.count, kCaption, least);
    ASSERT_EQ(int(rects.size()), c.count) << name;
    int cascades = 0;
    for (int i = 0; i < c.count; ++i) {
      const CRect& r = rects[std::size_t(i)];
      // One size for all, never below the least tile cell.
      EXPECT_EQ(r.Width(), rects[0].Width()) << name;
      EXPECT_EQ(r.Height(), rects[0].Height()) << name;
      EXPECT_GE(r.Width(), c.roomy ? least.cx : kLeastCell.cx) << name;
      EXPECT_GE(r.Height(), c.roomy ? least.cy : kLeastCell.cy) << name;
      cascades += r.top == 0 ? 1 : 0;
      if (c.inside) {
        EXPECT_GE(r.left, 0) << name << " window " << i;
        EXPECT_LE(r.right, c.area.cx) << name << " window " << i;
        EXPECT_LE(r.bottom, c.area.cy) << name << " window " << i;
      }
      // No window after it (above it) covers any point of its caption.
      const CRect caption{r.left, r.top, r.right, r.top + kCaption};
      for (int j = i + 1; j < c.count; ++j)
        EXPECT_FALSE(Overlap(caption, rects[std::size_t(j)])) << name << " window " << i << " under " << j;
    }
    EXPECT_EQ(cascades, c.cascades) << name;
  }
  EXPECT_TRUE(CascadeWindows(CSize{800, 600}, 0, kCaption, least).empty());
}

TEST(MdiTile, NoWindowsNoRectangles) { EXPECT_TRUE(TileWindows(CSize{800, 600}, {}).rects.empty()); }
