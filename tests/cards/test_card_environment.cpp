// The environment, selection and view position cards.
#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_environment.h"
#include "cards/card_errors.h"
#include "cards/card_selection.h"
#include "cards/card_view_position.h"
#include "printing/print_pages.h"

using Pairs = std::vector<std::pair<int, int>>;

// The record is the tag and seven five-column fields, columns 1 to 40, then from column 41 a width
// and height pair for each page. The fourth field is the reserved value, written as -1 without
// being passed in.
TEST(CardEnvironment, WritesCountsFlagsAndTitleBlockSizes) {
  CPrintPages pages;
  pages.AddPage(2);
  pages.GetPage(2)->SetTitleBlockWidth(450);
  pages.GetPage(2)->SetTitleBlockHeight(99999);
  CCardEnvironment card(3, 12, 0, pages, true, false);
  // After AddPage(2) the page count is 2. Page 1 gives 600 and 200, the sizes nobody set here, and
  // page 2 gives 450 and 99999. The last height fills its five columns, so no blank parts it from
  // the width.
  EXPECT_EQ(RecordOf(card), "KENV     3   12    0   -1    2    1    0  600  200  45099999");

  const CWrittenCard written = WriteCard(card);
  const auto read = ReadCard<CCardEnvironment>(written.bytes);
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  EXPECT_EQ(read.GetViewCount(), 3);
  EXPECT_EQ(read.GetLabelCount(), 12);
  EXPECT_EQ(read.GetRouteCount(), 0);
  EXPECT_EQ(read.GetReserved(), -1);
  EXPECT_EQ(read.GetPrintPageCount(), 2);
  EXPECT_TRUE(read.GetShowLinkTextKey());
  EXPECT_FALSE(read.GetStoredResults());
  EXPECT_EQ(read.GetTitleBlockSizes(), (Pairs{{600, 200}, {450, 99999}}));

  // The pairs go to the pages by position.
  CPrintPages loaded;
  // The second pair goes to page 2, so that page is made before the sizes are applied.
  loaded.AddPage(2);
  read.ApplyTitleBlockSizes(loaded);
  EXPECT_EQ(loaded.GetPage(2)->GetTitleBlockWidth(), 450);
  EXPECT_EQ(loaded.GetPage(2)->GetTitleBlockHeight(), 99999);
}

TEST(CardEnvironment, ShortLinesOfOlderFiles) {
  // A field the line does not reach takes a default: -1 for the reserved value, 0 pages, both
  // flags off. A lone first width gives no pair, but a width after a full pair is kept with height
  // 0. The page count comes from its own field, so it stays 4 however few pairs follow.
  const struct { std::string line; int reserved, pages; bool key, results; Pairs pairs; } cases[] = {
      {"KENV     1    2    3", -1, 0, false, false, {}},                                   // 20 columns
      {"KENV     1    2    3   -1", -1, 0, false, false, {}},
      {"KENV     1    2    3    7    4", 7, 4, false, false, {}},
      {"KENV     1    2    3   -1    4    1    1", -1, 4, true, true, {}},
      {"KENV     1    2    3   -1    4    1    1  600", -1, 4, true, true, {}},              // 45: no pairs
      {"KENV     1    2    3   -1    4    1    1  600  200", -1, 4, true, true, {{600, 200}}},  // 50: one
      {"KENV     1    2    3   -1    4    1    1  600  200  700", -1, 4, true, true,
       {{600, 200}, {700, 0}}},                                                            // 55: two
  };
  for (const auto& c : cases) {
    const auto read = ReadCard<CCardEnvironment>(c.line + "\r\n");
    EXPECT_EQ(read.GetViewCount(), 1) << c.line;
    EXPECT_EQ(read.GetRouteCount(), 3) << c.line;
    EXPECT_EQ(read.GetReserved(), c.reserved) << c.line;
    EXPECT_EQ(read.GetPrintPageCount(), c.pages) << c.line;
    EXPECT_EQ(read.GetShowLinkTextKey(), c.key) << c.line;
    EXPECT_EQ(read.GetStoredResults(), c.results) << c.line;
    EXPECT_EQ(read.GetTitleBlockSizes(), c.pairs) << c.line;
  }
}

TEST(CardEnvironment, OverflowRules) {
  CFileDataErrors warnings;
  CPrintPages pages;
  pages.AddPage(1)->SetTitleBlockWidth(250000);
  // A title block size too wide for its field is clamped, 250000 to 99999, with one warning, and
  // the height after it keeps its columns.
  EXPECT_EQ(RecordOf(CCardEnvironment(0, 0, 0, pages, false, false), &warnings),
            "KENV     0    0    0   -1    1    0    099999  200");
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 1);
  // A label count of six digits is refused with an exception, not clamped like the sizes.
  EXPECT_THROW(RecordOf(CCardEnvironment(0, 123456, 0, 0, false, false)), errCardFieldOverflow);
}

TEST(CardSelection, RoundTripAndOlderLines) {
  const struct { int fg, node, link, set; } cases[] = {{1, -1, -1, 0}, {99, 99999, 32767, 2}, {3, 12, 7, -1}};
  for (const auto& c : cases) {
    CCardSelection card(c.fg, c.node, c.link, c.set);
    const CWrittenCard written = WriteCard(card);
    const auto read = ReadCard<CCardSelection>(written.bytes);
    // The flag in the first field decides this, not the numbers: the first case has -1 for both
    // node and link and still counts as a selection.
    EXPECT_TRUE(read.HasSelection());
    EXPECT_EQ(read.GetFlowGroupPosition(), c.fg);
    EXPECT_EQ(read.GetNodeNumber(), c.node);
    EXPECT_EQ(read.GetLinkNumber(), c.link);
    EXPECT_EQ(read.GetResultSet(), c.set);
    EXPECT_EQ(read.GetChecksum(), written.checksum);
  }
  // The flow group is the first argument but the fourth field: after the flag 1 come node 3, link
  // 12, flow group 2 and result set 1.
  EXPECT_EQ(RecordOf(CCardSelection(2, 3, 12, 1)), "SELEC    1    3   12    2    1");
  // This line ends at column 25, before the result set, which then reads as 0. Its flag is 0, so
  // there is no selection although node 3 and link 12 are filled in.
  const auto old = ReadCard<CCardSelection>("SELEC    0    3   12    2\r\n");
  EXPECT_FALSE(old.HasSelection());
  EXPECT_EQ(old.GetResultSet(), 0);
  EXPECT_THROW(RecordOf(CCardSelection(1, 100000, 1, 0)), errCardFieldOverflow);
}

TEST(CardViewPosition, ZoomIsWrittenAsIntegerAndFraction) {
  CViewPlacement view;
  view.viewType = 1;
  view.frameRect = CRect{10, 20, 810, 620};
  view.zoomAndPan = true;
  view.zoomFactor = 1.25;
  view.panOffset = CPoint{-350, 1200};
  view.stayOnTop = true;
  view.key = 12;
  view.mode = 4;
  CCardViewPosition card(view);
  // Zoom 1.25 takes two fields, the whole part 1 in columns 36-40 and the fraction 25000, in
  // hundred-thousandths, in columns 41-45. They touch, so the line shows 125000.
  EXPECT_EQ(RecordOf(card), "VWPOS    1   10   20  810  620    1    125000 -350 1200    1   12    4");
  const CWrittenCard written = WriteCard(card);
  const auto read = ReadCard<CCardViewPosition>(written.bytes);
  const CViewPlacement& p = read.GetPlacement();
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  EXPECT_EQ(p.viewType, 1);
  EXPECT_EQ(p.frameRect, view.frameRect);
  EXPECT_TRUE(p.zoomAndPan);
  EXPECT_DOUBLE_EQ(p.zoomFactor, 1.25);
  EXPECT_EQ(p.panOffset, view.panOffset);
  EXPECT_TRUE(p.stayOnTop);
  EXPECT_EQ(p.key, 12);
  EXPECT_EQ(p.mode, 4);
}

TEST(CardViewPosition, ViewsThatDoNotZoomAndRectangleLimits) {
  CViewPlacement view;
  view.viewType = 18;
  view.frameRect = CRect{-5, 2001, 2500, 3000};
  view.zoomFactor = 3.0;          // ignored: the view does not zoom and pan
  view.panOffset = CPoint{4, 4};
  // Rectangle sides out of range fall back to defaults instead of moving to the nearest limit:
  // left and top to 0, right and bottom to 300. Without zoomAndPan the zoom is written as 1 and
  // the pan as 0, 0.
  EXPECT_EQ(RecordOf(CCardViewPosition(view)), "VWPOS   18    0    0  300  300    0    1    0    0    0    0   -1    0");
  // Reading allows right and bottom up to 3000.
  const auto read = ReadCard<CCardViewPosition>("VWPOS    2 2001   -1 2500 3001    0    1    0    0    0    0   -1\n");
  // Left 2001 and top -1 become 0 and bottom 3001 becomes 300, each on its own, while right 2500
  // stays.
  EXPECT_EQ(read.GetPlacement().frameRect, (CRect{0, 0, 2500, 300}));
  // A 55-column line of an older file: not on top, following the selection.
  const auto old = ReadCard<CCardViewPosition>("VWPOS    2    0    0  300  300    0    1    0    0    0\n");
  EXPECT_FALSE(old.GetPlacement().stayOnTop);
  EXPECT_EQ(old.GetPlacement().key, -1);
  // A 65-column line of a file written before views kept their modes: mode 0, Normal.
  const auto unmoded = ReadCard<CCardViewPosition>("VWPOS    1    0    0  300  300    0    1    0    0    0    1    7\n");
  EXPECT_TRUE(unmoded.GetPlacement().stayOnTop);
  EXPECT_EQ(unmoded.GetPlacement().key, 7);
  EXPECT_EQ(unmoded.GetPlacement().mode, 0);
}

TEST(CardViewPosition, OverflowRules) {
  CViewPlacement view;
  view.zoomAndPan = true;
  view.zoomFactor = 250000.5;
  view.panOffset = CPoint{-123456, 7};
  CFileDataErrors warnings;
  const std::string line = RecordOf(CCardViewPosition(view), &warnings);
  // The whole part 250000 is clamped to 99999, while the fraction .5 is still written as 50000.
  EXPECT_EQ(line.substr(35, 10), "9999950000");
  // The minus sign takes a column, so -9999 is the lowest value that fits and -123456 is clamped
  // to it.
  EXPECT_EQ(line.substr(45, 10), "-9999    7");
  EXPECT_EQ(warnings.GetCount(), 2);
  view.key = 123456;
  // A key that does not fit is refused, unlike the zoom and pan, which are clamped with a warning
  // each.
  EXPECT_THROW(RecordOf(CCardViewPosition(view)), errCardFieldOverflow);
}
