// Window > Tile: rows of windows that keep every caption inside the area and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewcore/tile_geometry.h"

using namespace kelvor::tile;

namespace {

CRect Rect(int l, int t, int r, int b) { return CRect{l, t, r, b}; }

constexpr int kCaption = 22;

// Whether some point of the window's caption lies in the area and under no window stacked above
// it: there the user can take hold of it.
bool CaptionReachable(const CTileLayout& layout, int window, CSize area) {
  const CRect& r = layout.rects[std::size_t(window)];
  const int y = r.top + kCaption / 2;
  if (y < 0 || y >= area.cy) return false;
  auto above = std::find(layout.stacking.begin(), layout.stacking.end(), window);
  for (int x = std::max(r.left, 0); x < std::min(r.right, area.cx); ++x) {
    bool covered = false;
    for (auto it = above + 1; it != layout.stacking.end() && !covered; ++it)
      covered = layout.rects[std::size_t(*it)].Contains(CPoint{x, y});
    if (!covered) return true;
  }
  return false;
}

void ExpectReachable(const CTileLayout& layout, CSize area, const std::vector<CSize>& mins, const std::string& name) {
  ASSERT_EQ(layout.rects.size(), mins.size()) << name;
  ASSERT_EQ(layout.stacking.size(), mins.size()) << name;
  for (std::size_t i = 0; i < mins.size(); ++i) {
    const CRect& r = layout.rects[i];
    EXPECT_GE(r.left, 0) << name << " window " << i;
    EXPECT_GE(r.top, 0) << name << " window " << i;
    EXPECT_LE(r.top + kCaption, area.cy) << name << " window " << i;
    // A window no larger than the area lies wholly inside it, at least at its minimum size.
    if (mins[i].cx <= area.cx) {
      EXPECT_LE(r.right, area.cx) << name << " window " << i;
    }
    if (mins[i].cy <= area.cy) {
      EXPECT_LE(r.bottom, area.cy) << name << " window " << i;
    }
    EXPECT_GE(r.Width(), mins[i].cx) << name << " window " << i;
    EXPECT_GE(r.Height(), mins[i].cy) << name << " window " << i;
    EXPECT_TRUE(CaptionReachable(layout, int(i), area)) << name << " window " << i;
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
  // The wide window goes first and keeps its minimum; its neighbour takes the rest of the row.
  const std::vector<CSize> mins{{100, 100}, {100, 100}, {100, 100}, {700, 100}};
  const CTileLayout layout = TileWindows(CSize{1000, 600}, mins);
  EXPECT_EQ(layout.rects[3], Rect(0, 0, 700, 300));
  EXPECT_EQ(layout.rects[0], Rect(700, 0, 1000, 300));
  EXPECT_EQ(layout.rects[1], Rect(0, 300, 500, 600));
  EXPECT_EQ(layout.rects[2], Rect(500, 300, 1000, 600));
  ExpectReachable(layout, CSize{1000, 600}, mins, "wide");
}

TEST(MdiTile, WindowsTooLargeForTheirCellsKeepTheirCaptionsReachable) {
  // The windows of a small screen: a main window of 1024 x 768, its MDI area about 1024 x 570.
  const std::vector<CSize> program{{330, 260}, {260, 180}, {260, 180}, {310, 180}, {708, 330}, {160, 160},
                                   {260, 180}, {160, 160}, {310, 130}, {410, 180}, {160, 110}, {310, 130}};
  for (const CSize area : {CSize{1024, 570}, CSize{700, 400}, CSize{1600, 800}}) {
    for (std::size_t count : {3u, 9u, 12u}) {
      const std::vector<CSize> mins(program.begin(), program.begin() + long(count));
      const std::string name = std::to_string(area.cx) + "x" + std::to_string(area.cy) + " with " +
                               std::to_string(count);
      ExpectReachable(TileWindows(area, mins), area, mins, name);
    }
  }
  // A window wider than the whole area starts at its left edge.
  const CTileLayout huge = TileWindows(CSize{600, 400}, {CSize{800, 100}, CSize{100, 100}});
  EXPECT_EQ(huge.rects[0].left, 0);
  EXPECT_FALSE(huge.fits[0]);
  EXPECT_EQ(huge.stacking.front(), 0);
}

TEST(MdiTile, NoWindowsNoRectangles) { EXPECT_TRUE(TileWindows(CSize{800, 600}, {}).rects.empty()); }
