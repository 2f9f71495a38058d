// Snapping of child windows in the MDI area, and the pushpin button's geometry.
#include <gtest/gtest.h>

#include <vector>

#include "viewcore/snap_geometry.h"

using namespace kelvor::snap;

namespace {

constexpr CSize kClient{1000, 700};
constexpr int kDistance = 8;

CRect Rect(int l, int t, int r, int b) { return CRect{l, t, r, b}; }

struct SnapCase {
  const char* name;
  CRect current, proposed;
  std::vector<CRect> siblings;
  CRect expected;
};

}  // namespace

TEST(SnapGeometry, Table) {
  const CRect neighbour = Rect(100, 100, 300, 300);  // another child window
  // The current rectangle is where the previous step of the drag left the window; siblings
  // count only when they meet it grown by the snap distance.
  const SnapCase cases[] = {
      // Moves keep the size.
      {"move: left edge 8 from a sibling's right edge snaps flush", Rect(250, 150, 450, 250),
       Rect(308, 160, 508, 260), {neighbour}, Rect(300, 160, 500, 260)},
      {"move: 9 away does not snap", Rect(250, 150, 450, 250), Rect(309, 160, 509, 260), {neighbour},
       Rect(309, 160, 509, 260)},
      {"move: right edge 8 from a sibling's left edge", Rect(-80, 150, 120, 250), Rect(-108, 140, 92, 240),
       {neighbour}, Rect(-100, 140, 100, 240)},
      {"move: both axes at once", Rect(250, 150, 450, 250), Rect(305, 104, 505, 204), {neighbour},
       Rect(300, 100, 500, 200)},
      {"move straight down never snaps sideways", Rect(305, 150, 505, 250), Rect(305, 170, 505, 270),
       {neighbour}, Rect(305, 170, 505, 270)},
      {"move straight down snaps vertically", Rect(305, 150, 505, 250), Rect(305, 294, 505, 394), {neighbour},
       Rect(305, 300, 505, 400)},
      {"move: the nearer edge wins", Rect(530, 400, 1010, 500), Rect(515, 400, 995, 500), {},
       Rect(520, 400, 1000, 500)},
      {"move: a tie of the two edges goes to the left", Rect(10, 400, 1002, 500), Rect(4, 400, 996, 500), {},
       Rect(0, 400, 992, 500)},
      {"move: a tie of two lines goes to the one offered first", Rect(10, 400, 210, 500), Rect(4, 400, 204, 500),
       {Rect(-200, 380, 8, 520)}, Rect(0, 400, 200, 500)},
      {"move: the nearer line wins over the first offered", Rect(10, 400, 210, 500), Rect(6, 400, 206, 500),
       {Rect(-200, 380, 8, 520)}, Rect(8, 400, 208, 500)},
      // Sizing snaps only the dragged edge.
      {"size right edge to 8 from the client's edge", Rect(600, 100, 900, 300), Rect(600, 100, 992, 300), {},
       Rect(600, 100, 1000, 300)},
      {"size right edge: the undragged left edge stays near a line", Rect(5, 100, 300, 300),
       Rect(5, 100, 320, 300), {}, Rect(5, 100, 320, 300)},
      {"size bottom edge onto a sibling's top", Rect(100, 320, 300, 504), Rect(100, 320, 300, 506),
       {Rect(0, 510, 400, 600)}, Rect(100, 320, 300, 510)},
      {"size top-left corner snaps both dragged edges", Rect(50, 50, 300, 300), Rect(3, 6, 300, 300), {},
       Rect(0, 0, 300, 300)},
      // Only siblings near the current rectangle count.
      {"far child snaps only to the client's edges", Rect(10, 500, 210, 650), Rect(4, 503, 204, 653),
       {Rect(207, 0, 400, 100), Rect(0, 0, 1, 1)}, Rect(0, 503, 200, 653)},
      {"sibling 7 away counts", Rect(307, 150, 507, 250), Rect(305, 150, 505, 250), {neighbour},
       Rect(300, 150, 500, 250)},
      {"sibling 8 away only touches the grown rectangle and does not count", Rect(308, 150, 508, 250),
       Rect(306, 150, 506, 250), {neighbour}, Rect(306, 150, 506, 250)},
      {"no movement, nothing snaps", Rect(3, 3, 203, 203), Rect(3, 3, 203, 203), {}, Rect(3, 3, 203, 203)},
  };
  for (const SnapCase& c : cases)
    EXPECT_EQ(ComputeSnap(c.current, c.proposed, kClient, c.siblings, kDistance), c.expected) << c.name;
}

TEST(SnapGeometry, MoveProposalIsRebuiltFromThePress) {
  const CRect start = Rect(300, 160, 500, 260);  // where the move began (snapped flush there)
  const CRect proposed = Rect(300, 170, 500, 270);
  // The mouse still at the press point: the proposal stands.
  EXPECT_EQ(RebuildMoveProposal(proposed, start, {50, 10}, {50, 10}), proposed);
  // Otherwise the start rectangle moves by the mouse's travel, at the proposed size, so a
  // window snapped on the way comes loose.
  EXPECT_EQ(RebuildMoveProposal(Rect(300, 170, 520, 280), start, {50, 10}, {62, 5}), Rect(312, 155, 532, 265));
  const CRect loose = RebuildMoveProposal(proposed, start, {50, 10}, {70, 10});
  EXPECT_EQ(ComputeSnap(start, loose, kClient, {Rect(100, 100, 300, 300)}, kDistance), Rect(320, 160, 520, 260));
}

TEST(SnapGeometry, PinButton) {
  // Caption buttons of 18 x 16 starting at x = 140 in a 200-wide window.
  const CRect pin = PinButtonRect(Rect(140, 4, 158, 20), {17, 16});
  EXPECT_EQ(pin, Rect(118, 4, 136, 20));
  // Buttons smaller than the bitmap: the pin grows to the bitmap, centred on the buttons' row,
  // still clear of the buttons.
  EXPECT_EQ(PinButtonRect(Rect(320, 7, 334, 21), {17, 16}), Rect(300, 6, 317, 22));
  // A 17 x 16 bitmap: centred across (one pixel spare), at the top down.
  EXPECT_EQ(PinBitmapOrigin(pin, {17, 16}), (CPoint{118, 4}));
  EXPECT_EQ(PinBitmapOrigin(Rect(0, 0, 21, 20), {17, 16}), (CPoint{2, 2}));
  EXPECT_EQ(PinBitmapOrigin(Rect(10, 10, 25, 24), {17, 16}), (CPoint{10, 10}));
  // A press toggles on the button (edges exclusive at right and bottom), never while minimised.
  EXPECT_TRUE(PinPressToggles(pin, {118, 4}, false));
  EXPECT_TRUE(PinPressToggles(pin, {135, 19}, false));
  EXPECT_FALSE(PinPressToggles(pin, {136, 10}, false));
  EXPECT_FALSE(PinPressToggles(pin, {117, 10}, false));
  EXPECT_FALSE(PinPressToggles(pin, {125, 10}, true));
}
