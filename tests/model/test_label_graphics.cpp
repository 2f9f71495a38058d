// Diagram labels: what they draw, where a click hits them and the rectangle they cover, at any
// bearing, including those whose text is turned to stay upright.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../platform/logging_dc.h"
#include "model/labels.h"
#include "platform/pen_ext.h"

namespace {

// Keeps where the last text was placed.
class CTextPlacementDC : public CDeviceContext {
public:
  CTextPlacement placement;
  int texts = 0;

protected:
  void DoTextOut(CPoint, unsigned, const CRect*, std::string_view, const CTextPlacement& p, const CRect&) override {
    placement = p;
    ++texts;
  }
};

class LabelGraphics : public ::testing::Test {
protected:
  CLabels labels;
  CLabel* label = nullptr;

  void SetUp() override {
    label = labels.InsertLabel(1);
    label->SetText("High Street");
    label->SetHeight(50);
    label->SetColour(RGB(0, 128, 0));
  }
  void Place(double bearing) { label->GetBaseLine().InitLineFromBearing(2000, 2000, bearing, 600); }
};

CDblPoint Centre(const CTextPlacement& p) {
  CDblPoint c;
  for (const CDblPoint& corner : p.corners) {
    c.x += corner.x / 4;
    c.y += corner.y / 4;
  }
  return c;
}

bool Contains(const CRect& r, double x, double y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }

// At every bearing a click on the middle of the drawn text hits the label and the same click
// mirrored to the other side of the line misses; the bounds hold the text and the line.
TEST_F(LabelGraphics, HitsAndBoundsFollowTheDrawnText) {
  for (double bearing : {0.0, 45.0, 90.0, 135.0, 200.0, 270.0, 300.0}) {
    SCOPED_TRACE(bearing);
    Place(bearing);
    CTextPlacementDC dc;
    label->Draw(&dc, false, RGB(255, 0, 0), nullptr);
    ASSERT_EQ(dc.texts, 1);
    const CDblPoint c = Centre(dc.placement);
    EXPECT_EQ(label->HitTest(&dc, int(std::lround(c.x)), int(std::lround(c.y))), 1);
    EXPECT_EQ(label->HitTest(nullptr, int(std::lround(c.x)), int(std::lround(c.y))), 1);

    // The mirror image of the text's middle in the base line.
    const CDiagramLine& line = label->GetBaseLine();
    const CLineProjection on = line.ProjectPointOntoLine(c.x, c.y);
    ASSERT_GT(on.distance, 15.0);
    const CDblPoint foot = line.GetLinePointAtPercent(on.percent);
    EXPECT_EQ(label->HitTest(&dc, int(std::lround(2 * foot.x - c.x)), int(std::lround(2 * foot.y - c.y))), 0);

    const CRect bounds = label->GetBounds(&dc);
    for (const CDblPoint& corner : dc.placement.corners) EXPECT_TRUE(Contains(bounds, corner.x, corner.y));
    EXPECT_TRUE(Contains(bounds, line.startX, line.startY));
    EXPECT_TRUE(Contains(bounds, line.endX, line.endY));

    // What the label measures as it draws lies within its bounds.
    CRect drawn;
    label->Draw(nullptr, false, RGB(255, 0, 0), &drawn);
    EXPECT_TRUE(Contains(bounds, drawn.left, drawn.top) && Contains(bounds, drawn.right, drawn.bottom));
  }
}

TEST_F(LabelGraphics, HitTestOfAHorizontalLabel) {
  // Bearing 90: the line runs from its start at (2600, 2000) to its end at (2000, 2000), the text
  // above it, centred.
  label->GetBaseLine().InitLineFromPoints(2600, 2000, 2000, 2000);
  const int w = kelvor::GetTextExtentOf(CBearingFont(90, 50, true).Desc(), "High Street").cx;
  ASSERT_LT(w, 500);
  struct HitCase {
    int x, y, hit;
  };
  const HitCase cases[] = {
      {2600, 2000, 2}, {2610, 2010, 2},   // at the start (start wins within 15)
      {2000, 2000, 3}, {1990, 1995, 3},   // at the end
      {2300, 2015, 1}, {2300, 2017, 0},   // below the line: only within 15 of it
      {2300, 1975, 1}, {2300, 1950, 1},   // above, in the text box (up to the height)
      {2300, 1949, 0},                    // above the text's height
      {2300 - w / 2 + 2, 1960, 1}, {2300 - w / 2 - 2, 1960, 0},  // just inside and outside its width
      {2700, 2000, 0},                    // beyond the start on the line's own course
  };
  for (const HitCase& c : cases) EXPECT_EQ(label->HitTest(nullptr, c.x, c.y), c.hit) << c.x << "," << c.y;

  // Turned (bearing 270, running the other way): the text still reads above the line on the screen.
  label->GetBaseLine().InitLineFromPoints(2000, 2000, 2600, 2000);
  EXPECT_EQ(label->HitTest(nullptr, 2300, 1975), 1);
  EXPECT_EQ(label->HitTest(nullptr, 2300, 2025), 0);
}

TEST_F(LabelGraphics, BoundsOfATurnedLabelLieOnItsTextSide) {
  // Bearing 270: the line from (2000, 2000) to (2600, 2000), text turned and above it.
  label->GetBaseLine().InitLineFromPoints(2000, 2000, 2600, 2000);
  const CRect bounds = label->GetBounds(nullptr);
  EXPECT_EQ(bounds.top, 2000 - 50 - 15);
  EXPECT_EQ(bounds.bottom, 2000 + 15);
  EXPECT_EQ(bounds.left, 2000 - 15);
  EXPECT_EQ(bounds.right, 2600 + 15);

  // A text longer than its line: the bounds run past both ends by half the overhang.
  label->GetBaseLine().InitLineFromPoints(2100, 2000, 2000, 2000);
  const int w = kelvor::GetTextExtentOf(CBearingFont(90, 50, true).Desc(), "High Street").cx;
  const CRect wide = label->GetBounds(nullptr);
  EXPECT_NEAR(wide.left, 2050 - w / 2.0 - 15, 1);
  EXPECT_NEAR(wide.right, 2050 + w / 2.0 + 15, 1);
}

TEST_F(LabelGraphics, DrawsItsTextAndShowsItsSelection) {
  Place(90);
  label->SetSelected(true);
  CLoggingDC shown;
  const CPenDesc pen = shown.GetCurrentPen();
  const CFontDesc font = shown.GetCurrentFont();
  label->Draw(&shown, true, RGB(255, 0, 0), nullptr);
  // The base line dotted (dash by dash, black, 5 wide), circles at both ends, then the text.
  const auto lines = shown.Drawn("line");
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[0].pen.width, 5);
  EXPECT_EQ(lines[0].pen.color, RGB(0, 0, 0));
  const auto dots = shown.Drawn("ellipse");
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0].brush.color, RGB(255, 0, 0));
  EXPECT_EQ(dots[0].points[1].x - dots[0].points[0].x, 30);
  const auto text = shown.Drawn("text");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].text, "High Street");
  EXPECT_EQ(text[0].textColor, RGB(0, 128, 0));
  EXPECT_EQ(text[0].font.height, 50);
  EXPECT_EQ(text[0].align, unsigned(TA_CENTER | TA_BASELINE));
  EXPECT_EQ(shown.calls.back().op, "text");
  EXPECT_EQ(shown.GetCurrentPen(), pen);
  EXPECT_EQ(shown.GetCurrentFont(), font);
  EXPECT_EQ(shown.GetTextColor(), COLORREF(0));

  // Printing shows no selection.
  CLoggingDC printed;
  label->Draw(&printed, false, RGB(255, 0, 0), nullptr);
  ASSERT_EQ(printed.calls.size(), 1u);
  EXPECT_EQ(printed.calls[0].op, "text");
}

}  // namespace
