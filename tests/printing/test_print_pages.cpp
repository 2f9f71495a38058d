// Print pages: positions, ids, defaults, the three orderings, hit testing and fit scale.
#include "printing/print_pages.h"
#include "printing/printable_document.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Returns the ids by position and checks on the way that each page knows its place and that
// looking up its id finds the same object. A failed check does not stop the walk.
std::vector<int> Positions(const CPrintPages& pages) {
  std::vector<int> ids;
  CPrintPages::CPrintPageIter iter(pages);
  for (CPrintPage* page = iter.First(); page; page = iter.Next()) {
    EXPECT_EQ(page->GetPosition(), int(ids.size()) + 1);  // positions equal places
    EXPECT_EQ(pages.FindPage(page->GetId()), page);
    ids.push_back(page->GetId());
  }
  return ids;
}

std::vector<int> FrontToBack(const CPrintPages& pages) {
  std::vector<int> ids;
  CPrintPages::CPageListIter iter(pages);
  for (CPrintPage* page = iter.First(); page; page = iter.Next()) ids.push_back(page->GetId());
  return ids;
}

// Starts at the other end and steps backwards, so the drawing order is tested in both directions.
std::vector<int> BackToFront(const CPrintPages& pages) {
  std::vector<int> ids;
  CPrintPages::CPageListIter iter(pages);
  for (CPrintPage* page = iter.Last(); page; page = iter.Prev()) ids.push_back(page->GetId());
  return ids;
}

using Ids = std::vector<int>;

}  // namespace

TEST(PrintPages, NewPageDefaults) {
  CPrintPages pages;
  CPrintPage* page = pages.AddPage(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetOwner(), &pages);
  EXPECT_EQ(page->GetId(), 1001);
  EXPECT_EQ(page->GetNumberText(), "1");
  EXPECT_EQ(page->GetOrientation(), CPrintPage::Landscape);
  EXPECT_EQ(page->GetTitleBlockPosition(), CPrintPage::TitleBlockRight);
  EXPECT_EQ(page->GetName(), "");
  EXPECT_FALSE(page->GetIndicateScale());
  EXPECT_EQ(page->GetTitleBlockWidth(), 600);
  EXPECT_EQ(page->GetTitleBlockHeight(), 200);
  const CPrintZone& zone = page->GetZone();
  EXPECT_EQ(zone.GetPage(), page);
  // Width and height are plain differences without an added one: 1398 - 603 = 795 and 1690 - 1182
  // = 508.
  EXPECT_EQ(zone.GetRect(), (CRect{603, 1182, 1398, 1690}));
  EXPECT_EQ(zone.GetRect().Width(), 795);
  EXPECT_EQ(zone.GetRect().Height(), 508);
  EXPECT_EQ(zone.GetScale(), 1.0);
  EXPECT_FALSE(zone.GetScaleToFit());
  EXPECT_TRUE(zone.GetCropToPrintZone());
  EXPECT_FALSE(zone.IsCurrent());
}

TEST(PrintPages, AddingAtAHighPositionFillsTheLowerOnes) {
  CPrintPages pages;
  ASSERT_NE(pages.AddPage(3), nullptr);
  EXPECT_EQ(Positions(pages), (Ids{1001, 1002, 1003}));
  // Inserting at 2 moves the later pages up; ids are never reused.
  CPrintPage* inserted = pages.AddPage(2);
  // Ids follow creation, not place: the page put at 2 gets 1004, after the three that the single
  // AddPage(3) made.
  EXPECT_EQ(inserted->GetId(), 1004);
  EXPECT_EQ(Positions(pages), (Ids{1001, 1004, 1002, 1003}));
  EXPECT_EQ(pages.GetPage(4)->GetNumberText(), "4");
}

TEST(PrintPages, PositionsOutsideTheRangeAreRefused) {
  CPrintPages pages;
  EXPECT_EQ(pages.AddPage(0), nullptr);
  EXPECT_EQ(pages.AddPage(101), nullptr);
  // A refused position leaves nothing behind: asking for 101 must not fill in the pages below it
  // first.
  EXPECT_EQ(pages.GetCount(), 0);
  ASSERT_NE(pages.AddPage(100), nullptr);
  EXPECT_EQ(pages.GetCount(), 100);
  // A full list takes no more pages, whatever the position.
  EXPECT_EQ(pages.AddPage(50), nullptr);
  EXPECT_EQ(pages.AddPage(1), nullptr);
  EXPECT_EQ(pages.GetCount(), 100);
  EXPECT_EQ(pages.GetPage(100)->GetId(), 1100);

  EXPECT_FALSE(pages.RemovePage(0));
  EXPECT_FALSE(pages.RemovePage(101));
  EXPECT_FALSE(pages.MovePage(1, 101));
  EXPECT_FALSE(pages.MovePage(0, 1));
  EXPECT_EQ(pages.GetCount(), 100);
}

TEST(PrintPages, RemovingRenumbersAndKeepsIds) {
  class COwner : public CPrintableDocument {
  public:
    CPrintPages& GetPrintPages() const override { return stored; }
    // A const method has to return a non-const reference, hence mutable. The list under test is
    // the separate one below, which uses this owner for the removal call.
    mutable CPrintPages stored{this};
    // Reads the id through the pointer, so the page must still exist when its owner is told.
    void PrintPageRemoving(CPrintPage* page) override { removed.push_back(page->GetId()); }
    std::vector<int> removed;
  } owner;
  // Declared after the owner and so destroyed before it; the list is given a pointer to the owner
  // and must not outlive it.
  CPrintPages pages(&owner);
  pages.AddPage(3);
  EXPECT_TRUE(pages.RemovePage(1));
  EXPECT_EQ(Positions(pages), (Ids{1002, 1003}));
  EXPECT_EQ(FrontToBack(pages), (Ids{1003, 1002}));
  EXPECT_EQ(pages.FindPage(1001), nullptr);
  EXPECT_EQ(owner.removed, (Ids{1001}));
  // The next page still takes a fresh id.
  EXPECT_EQ(pages.AddPage(3)->GetId(), 1004);
  pages.RemoveAllPages();
  EXPECT_EQ(pages.GetCount(), 0);
  // 1001 comes from the single removal above. The list then held 1002, 1003, 1004 by position, and
  // they go from the back.
  EXPECT_EQ(owner.removed, (Ids{1001, 1004, 1003, 1002}));  // the last page first
  EXPECT_EQ(FrontToBack(pages), Ids{});
}

TEST(PrintPages, MovePageRenumbersWithoutTouchingDrawingOrder) {
  CPrintPages pages;
  pages.AddPage(4);
  const Ids drawing = FrontToBack(pages);
  // The second number is the place in the finished list: 1001 leaves place 1, the others close up,
  // and it ends third.
  EXPECT_TRUE(pages.MovePage(1, 3));
  EXPECT_EQ(Positions(pages), (Ids{1002, 1003, 1001, 1004}));
  EXPECT_TRUE(pages.MovePage(4, 1));
  EXPECT_EQ(Positions(pages), (Ids{1004, 1002, 1003, 1001}));
  EXPECT_TRUE(pages.MovePage(2, 2));
  EXPECT_EQ(Positions(pages), (Ids{1004, 1002, 1003, 1001}));
  EXPECT_EQ(FrontToBack(pages), drawing);
}

TEST(PrintPages, DrawingOrderPutsTheNewestOrCurrentPageInFront) {
  CPrintPages pages;
  pages.AddPage(3);
  EXPECT_EQ(FrontToBack(pages), (Ids{1003, 1002, 1001}));
  pages.MoveToFront(pages.GetPage(2));  // page 2 made current
  pages.AddPage(4);
  EXPECT_EQ(FrontToBack(pages), (Ids{1004, 1002, 1003, 1001}));
  // Drawn back to front: page 2 before page 4, which ends on top.
  EXPECT_EQ(BackToFront(pages), (Ids{1001, 1003, 1002, 1004}));
  // A page of another list is not taken in.
  CPrintPages other;
  // Each list counts its ids from 1001, so this foreign page has an id that the first list already
  // uses. The count of 4 shows that it was not added.
  pages.MoveToFront(other.AddPage(1));
  EXPECT_EQ(FrontToBack(pages).size(), 4u);
}

TEST(PrintZone, HitTestCornersEdgesAndInside) {
  CPrintPages pages;
  CPrintZone& zone = pages.AddPage(1)->GetZone();
  zone.SetRect(100, 200, 500, 600);
  // A point is near a line when it is less than 10 units away, on either side. Near two lines
  // means a corner, which goes before an edge, and an edge goes before the inside: (105, 400) lies
  // within the zone but hits its left edge. (90, 200) is level with the top line, yet 10 units
  // beyond its end, so it hits nothing.
  const struct { int x, y, expected; } cases[] = {
      {91, 191, CPrintZone::HitTopLeft},      // 9 units off both edges
      {90, 200, CPrintZone::HitNone},         // 10 units away is not near
      {100, 600, CPrintZone::HitBottomLeft},  // on the left line at the bottom: a corner
      {509, 209, CPrintZone::HitTopRight},
      {495, 605, CPrintZone::HitBottomRight},
      {105, 400, CPrintZone::HitLeft},
      {498, 400, CPrintZone::HitRight},
      {300, 195, CPrintZone::HitTop},
      {300, 609, CPrintZone::HitBottom},
      {300, 400, CPrintZone::HitInside},
      {300, 700, CPrintZone::HitNone},
      {95, 400, CPrintZone::HitLeft},         // just outside, still near the left edge
  };
  for (const auto& c : cases) EXPECT_EQ(zone.HitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(PrintZone, FitScaleTakesTheSmallerRatio) {
  CPrintZone zone;
  zone.SetRect(0, 0, 800, 500);
  // The ratios are 1600 / 800 = 2 and 2000 / 500 = 4. In the next line the extents are 400 and
  // 2000, which give 0.5 and 4.
  EXPECT_DOUBLE_EQ(zone.GetFitScale(0, 0, 1600, 2000), 2.0);
  EXPECT_DOUBLE_EQ(zone.GetFitScale(100, 100, 500, 2100), 0.5);
  EXPECT_DOUBLE_EQ(zone.GetEffectiveScale(0, 0, 1600, 2000), 1.0);  // not fitted: its own scale
  zone.SetScaleToFit(true);
  EXPECT_DOUBLE_EQ(zone.GetEffectiveScale(0, 0, 1600, 2000), 2.0);
  // A zone without extent never divides by zero.
  zone.SetRect(10, 10, 10, 510);
  // With no width, only the height counts: 1000 / 500 = 2. With neither, the scale falls back to
  // 1.
  EXPECT_DOUBLE_EQ(zone.GetFitScale(0, 0, 1600, 1000), 2.0);
  zone.SetRect(10, 10, 10, 10);
  EXPECT_DOUBLE_EQ(zone.GetFitScale(0, 0, 1600, 1000), 1.0);
}

TEST(PrintPage, TitleBlockSizesAreValidatedOnlyWhenAsked) {
  CPrintPages pages;
  CPrintPage* page = pages.AddPage(1);
  const struct {
    int size;
    bool accepted;
  } cases[] = {{1, true}, {5000, true}, {750, true}, {0, false}, {-3, false}, {5001, false}};
  for (const auto& c : cases) {
    // Puts both sizes back to known values, so that a refused size can be seen to have changed
    // nothing.
    page->SetTitleBlockWidth(600);
    page->SetTitleBlockHeight(200);
    if (c.accepted) {
      page->SetTitleBlockWidth(c.size, true);
      page->SetTitleBlockHeight(c.size, true);
      EXPECT_EQ(page->GetTitleBlockWidth(), c.size);
      EXPECT_EQ(page->GetTitleBlockHeight(), c.size);
      continue;
    }
    try {
      page->SetTitleBlockWidth(c.size, true);
      // Reached only if no exception came. It records the failure and goes on, so the remaining
      // sizes are still tried.
      ADD_FAILURE() << c.size << " accepted as a width";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "Title block width must be a whole number from 1 to 5000");
    }
    try {
      page->SetTitleBlockHeight(c.size, true);
      ADD_FAILURE() << c.size << " accepted as a height";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "Title block height must be a whole number from 1 to 5000");
    }
    // Refused: nothing changed. A file's value is taken as it stands.
    EXPECT_EQ(page->GetTitleBlockWidth(), 600);
    EXPECT_EQ(page->GetTitleBlockHeight(), 200);
    // Without the second argument even 0 or -3 is stored as given.
    page->SetTitleBlockWidth(c.size);
    EXPECT_EQ(page->GetTitleBlockWidth(), c.size);
  }
}

TEST(PrintZone, ScalesAUserGivesAreBroughtIntoRange) {
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(7.0), 5.0);
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(0.05), 0.1);
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(0.0), 0.1);
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(1.5), 1.5);
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(5.0), 5.0);
  // NaN compares false with every limit, so a plain min and max test could let it through; here it
  // has to end at the lower limit.
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(std::numeric_limits<double>::quiet_NaN()), 0.1);
  EXPECT_DOUBLE_EQ(CPrintZone::ClampScale(std::numeric_limits<double>::infinity()), 5.0);
}
