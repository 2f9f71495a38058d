// Where a dragged print zone or link text key goes: moved whole it stops at the diagram's edge and
// follows the mouse from there; an edge or corner follows the mouse but never leaves the extent;
// boxes smaller than 100 units, or than the grid step when snapping, are refused; snapping.
#include <gtest/gtest.h>

#include "platform/diagram_line.h"
#include "viewcore/layout_view_logic.h"

namespace {

const CRect kBox{1000, 2000, 1600, 2400};

struct CBoxDragCase {
  const char* name;
  int part;
  CPoint mouse;
  CPoint offset;
  int grid;
  std::optional<CRect> expected;
};

class BoxDrag : public testing::TestWithParam<CBoxDragCase> {};

TEST_P(BoxDrag, GivesTheNewRectOrNone) {
  const CBoxDragCase& c = GetParam();
  CPoint offset = c.offset;
  EXPECT_EQ(DragBoxRect(kBox, c.part, c.mouse, offset, c.grid), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxDrag,
    testing::Values(
        CBoxDragCase{"inside moves by the mouse and the grab", 1, {1100, 2100}, {-50, -40}, 0,
                     CRect{1050, 2060, 1650, 2460}},
        CBoxDragCase{"left edge", 2, {900, 0}, {}, 0, CRect{900, 2000, 1600, 2400}},
        CBoxDragCase{"top edge", 3, {0, 1900}, {}, 0, CRect{1000, 1900, 1600, 2400}},
        CBoxDragCase{"right edge", 4, {1700, 0}, {}, 0, CRect{1000, 2000, 1700, 2400}},
        CBoxDragCase{"bottom edge", 5, {0, 2500}, {}, 0, CRect{1000, 2000, 1600, 2500}},
        CBoxDragCase{"top-left", 6, {900, 1900}, {}, 0, CRect{900, 1900, 1600, 2400}},
        CBoxDragCase{"top-right", 7, {1700, 1900}, {}, 0, CRect{1000, 1900, 1700, 2400}},
        CBoxDragCase{"bottom-left", 8, {900, 2500}, {}, 0, CRect{900, 2000, 1600, 2500}},
        CBoxDragCase{"bottom-right", 9, {1700, 2500}, {}, 0, CRect{1000, 2000, 1700, 2500}},
        CBoxDragCase{"exactly 100 wide", 4, {1100, 0}, {}, 0, CRect{1000, 2000, 1100, 2400}},
        CBoxDragCase{"99 wide refused", 4, {1099, 0}, {}, 0, std::nullopt},
        CBoxDragCase{"right past left refused", 4, {800, 0}, {}, 0, std::nullopt},
        CBoxDragCase{"edge past the extent clamped", 2, {-40000, 0}, {}, 0,
                     CRect{-kDiagramExtent, 2000, 1600, 2400}},
        CBoxDragCase{"no change", 2, {1000, 0}, {}, 0, std::nullopt},
        CBoxDragCase{"snapped to the grid", 9, {1740, 2460}, {}, 100, CRect{1000, 2000, 1700, 2500}},
        CBoxDragCase{"smaller than the grid refused", 4, {1150, 0}, {}, 500, std::nullopt},
        CBoxDragCase{"not a part", 0, {1100, 2100}, {}, 0, std::nullopt}),
    [](const testing::TestParamInfo<CBoxDragCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(BoxDrag, MovedWholeItStopsAtTheEdgeAndFollowsFromThere) {
  CPoint offset{-100, -100};  // grabbed 100 units inside its top-left corner
  const CRect box{-27000, 2000, -26400, 2400};
  // Past the edge: the box stays, and the grab is set again where the mouse now is.
  EXPECT_EQ(DragBoxRect(box, 1, {-27800, 2100}, offset, 0), std::nullopt);
  EXPECT_EQ(offset, (CPoint{-27000 + 27800, 2000 - 2100}));
  // Back towards the middle by 50: the box follows by 50 from where it stopped.
  EXPECT_EQ(DragBoxRect(box, 1, {-27750, 2100}, offset, 0), (CRect{-26950, 2000, -26350, 2400}));
}

TEST(BoxDrag, PartsShowTheirSizingCursors) {
  const EBoxCursor expected[] = {BoxCursorNone,     BoxCursorSizeAll,   BoxCursorSizeHor,   BoxCursorSizeVer,
                                 BoxCursorSizeHor,  BoxCursorSizeVer,   BoxCursorSizeFDiag, BoxCursorSizeBDiag,
                                 BoxCursorSizeBDiag, BoxCursorSizeFDiag};
  for (int part = 0; part <= 9; ++part) EXPECT_EQ(BoxPartCursor(part), expected[part]) << part;
}

}  // namespace
