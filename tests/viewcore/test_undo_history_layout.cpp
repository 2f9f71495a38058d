// The undo history view's rows, hit positions, click steps and marker bands.
#include <gtest/gtest.h>

#include <vector>

#include "viewcore/undo_history_layout.h"

namespace {

using Band = CUndoHistoryLayout::Band;

// Rows are 24 pixels high; row r spans [24r, 24r + 24).
int Hit(const CUndoHistoryLayout& layout, int row, int yInRow) {
  return layout.HitPosition(row, 24 * row + yInRow, 24 * row, 24 * row + 24);
}

struct HistoryCase {
  const char* name;
  int redoEntries, entries;
  int rows, firstUndoRow;
  std::vector<int> steps;        // StepsForRow of each row
  std::vector<int> upperHits;    // HitPosition in the upper half of each row
  std::vector<int> lowerHits;    // ... in the lower half
  std::vector<Band> currentBands;
};

const HistoryCase kCases[] = {
    // Three edits, nothing undone: [E3, E2, E1], all rows black, the band on top of the first.
    {"NothingUndone", 0, 3, 3, 0, {1, 2, 3}, {0, 0, 1}, {0, 1, 2}, {Band::Top, Band::None, Band::None}},
    // One of three undone: [present, E3, E2, E1]; E3 is the one grey row.
    {"OneUndone", 2, 4, 3, 1, {-1, 1, 2}, {0, 1, 1}, {0, 1, 2}, {Band::None, Band::Top, Band::None}},
    // Two undone: E3 and E2 grey, E1 black.
    {"TwoUndone", 3, 4, 3, 2, {-2, -1, 1}, {0, 1, 2}, {1, 1, 2}, {Band::None, Band::None, Band::Top}},
    // All undone: every row grey, the band along the bottom of the last.
    {"AllUndone", 4, 4, 3, 3, {-3, -2, -1}, {0, 1, 2}, {1, 2, 2}, {Band::None, Band::None, Band::Bottom}},
    {"Empty", 0, 0, 0, 0, {}, {}, {}, {}},
};

class UndoHistoryLayoutCases : public testing::TestWithParam<HistoryCase> {};

TEST_P(UndoHistoryLayoutCases, RowsHitsStepsAndBands) {
  const HistoryCase& c = GetParam();
  const CUndoHistoryLayout layout(c.redoEntries, c.entries);
  ASSERT_EQ(layout.GetRowCount(), c.rows);
  EXPECT_EQ(layout.GetFirstUndoRow(), c.firstUndoRow);
  for (int row = 0; row < c.rows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(layout.IsUndoRow(row), row >= c.firstUndoRow);
    EXPECT_EQ(layout.StepsForRow(row), c.steps[row]);
    EXPECT_EQ(Hit(layout, row, 0), c.upperHits[row]);
    EXPECT_EQ(Hit(layout, row, 11), c.upperHits[row]);
    EXPECT_EQ(Hit(layout, row, 12), c.lowerHits[row]);
    EXPECT_EQ(Hit(layout, row, 23), c.lowerHits[row]);
    EXPECT_EQ(layout.CurrentBand(row), c.currentBands[row]);
  }
  // Off the rows: no hit, no steps.
  EXPECT_EQ(layout.HitPosition(-1, 5, 0, 24), -1);
  EXPECT_EQ(Hit(layout, c.rows, 5), -1);
  EXPECT_EQ(layout.StepsForRow(c.rows), 0);
}

INSTANTIATE_TEST_SUITE_P(UndoHistoryLayout, UndoHistoryLayoutCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(UndoHistoryLayout, PointOutsideTheRowIsNoHit) {
  const CUndoHistoryLayout layout(0, 3);
  EXPECT_EQ(layout.HitPosition(1, 23, 24, 48), -1);
  EXPECT_EQ(layout.HitPosition(1, 48, 24, 48), -1);
}

TEST(UndoHistoryLayout, HotBandSitsWhereTheCurrentPositionWouldGo) {
  const CUndoHistoryLayout layout(2, 4);  // one grey row, two black
  EXPECT_EQ(layout.HotBand(0, 0), Band::Top);     // redoing it moves the boundary above it
  EXPECT_EQ(layout.HotBand(2, 2), Band::Bottom);  // undoing it moves the boundary below it
  EXPECT_EQ(layout.HotBand(1, 2), Band::None);
  EXPECT_EQ(layout.HotBand(1, -1), Band::None);
}

TEST(UndoHistoryLayout, RowsShowListEntriesWithoutThePresentState) {
  EXPECT_EQ(CUndoHistoryLayout(0, 3).GetEntryOfRow(0), 0);
  EXPECT_EQ(CUndoHistoryLayout(2, 4).GetEntryOfRow(0), 1);
}

}  // namespace
