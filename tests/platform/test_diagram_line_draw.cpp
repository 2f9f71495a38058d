#include <gtest/gtest.h>

#include <cmath>

#include "logging_dc.h"
#include "platform/diagram_line.h"
#include "platform/pen_ext.h"
#include "platform/text_metrics.h"

namespace {

void ExpectNear(CPoint p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1.0) << p.x << "," << p.y;
  EXPECT_NEAR(p.y, y, 1.0) << p.x << "," << p.y;
}

}  // namespace

TEST(DiagramLineDrawing, ArrowLineWithoutArrowheadDrawsOnlyTheLine) {
  const CDiagramLine line(0, 0, 0, 200);
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, RGB(10, 20, 30), PS_SOLID, 3, -1, 30, 20);
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
  EXPECT_EQ(lines[0].pen.width, 3);
  EXPECT_TRUE(dc.Drawn("polygon").empty());
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentBrush(), StockBrush(WHITE_BRUSH));
}

TEST(DiagramLineDrawing, ArrowheadAtTheStartShortensTheLine) {
  const CDiagramLine line(0, 0, 0, 200);  // bearing 0: travel upwards to the start
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, RGB(10, 20, 30), PS_SOLID, 3, 0, 30, 20);
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 19}));  // arrow length - 1 short of the start
  EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
  const auto heads = dc.Drawn("polygon");
  ASSERT_EQ(heads.size(), 1u);
  ASSERT_EQ(heads[0].points.size(), 3u);
  EXPECT_EQ(heads[0].points[0], (CPoint{0, 0}));  // the tip on the start
  ExpectNear(heads[0].points[1], -11.5, 20);
  ExpectNear(heads[0].points[2], 11.5, 20);
  EXPECT_EQ(heads[0].pen.width, 0);  // the head is outlined thinly and filled in the colour
  EXPECT_EQ(heads[0].brush.color, RGB(10, 20, 30));

  // At 50 percent the tip is in the middle and the line is whole.
  CLoggingDC mid;
  line.DrawArrowLine(&mid, nullptr, 0, PS_SOLID, 1, 50, 30, 20);
  EXPECT_EQ(mid.Drawn("line")[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(mid.Drawn("polygon")[0].points[0], (CPoint{0, 100}));
}

TEST(DiagramLineDrawing, ArrowLineBoundsDrawNothing) {
  const CDiagramLine line(0, 0, 0, 200);
  CLoggingDC dc;
  CRect bounds;
  line.DrawArrowLine(&dc, &bounds, 0, PS_DASH, 3, 0, 30, 20);
  EXPECT_TRUE(dc.calls.empty());
  // The shortened line inflated by the pen width, and the arrowhead's barbs.
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.bottom, 203);
  EXPECT_EQ(bounds.left, -11);
  EXPECT_EQ(bounds.right, 11);
}

// At a right angle the barbs would be infinitely long (and near it longer than any coordinate):
// the arrowhead is left out and the line is drawn whole, in drawing and in the bounds alike.
TEST(DiagramLineDrawing, ArrowheadsAtARightAngleAreLeftOut) {
  const CDiagramLine line(0, 0, 0, 200);
  struct Case {
    double angle, length;
  };
  for (const Case c : {Case{90, 20}, Case{-90, 20}, Case{270, 20}, Case{89.9999999, 20}, Case{30, 1e12},
                       Case{30, std::nan("")}}) {
    SCOPED_TRACE(testing::Message() << c.angle << " " << c.length);
    CLoggingDC dc;
    line.DrawArrowLine(&dc, nullptr, 0, PS_SOLID, 1, 0, c.angle, c.length);
    EXPECT_TRUE(dc.Drawn("polygon").empty());
    const auto lines = dc.Drawn("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
    EXPECT_EQ(lines[0].points[1], (CPoint{0, 200}));
    CRect bounds;
    line.DrawArrowLine(&dc, &bounds, 0, PS_SOLID, 1, 0, c.angle, c.length);
    EXPECT_EQ(bounds, (CRect{-1, -1, 1, 201}));
  }
  // A wide head just short of the limit is still drawn.
  CLoggingDC dc;
  line.DrawArrowLine(&dc, nullptr, 0, PS_SOLID, 1, 50, 89, 2);
  ASSERT_EQ(dc.Drawn("polygon").size(), 1u);
  ExpectNear(dc.Drawn("polygon")[0].points[1], -114.6, 102);
}

// Reference point and alignment of texts along a horizontal line, for each placement.
TEST(DiagramLineDrawing, TextAlongLinePlacements) {
  struct Case { double sx, ex; int flags; CPoint ref; unsigned align; };
  // Start on the right (bearing 90: text not turned) or on the left (bearing 270: turned).
  const Case cases[] = {
      {200, 0, LineTextAbove, {100, 94}, TA_CENTER | TA_BOTTOM},
      {200, 0, LineTextBelow, {100, 106}, TA_CENTER | TA_TOP},
      {200, 0, LineTextAbove | LineTextOnBaseline, {100, 94}, TA_CENTER | TA_BASELINE},
      {200, 0, LineTextAbove | LineTextAtStart, {190, 94}, TA_RIGHT | TA_BOTTOM},
      {200, 0, LineTextAbove | LineTextAtEnd, {10, 94}, TA_LEFT | TA_BOTTOM},
      {200, 0, LineTextLeftOfTravel, {100, 94}, TA_CENTER | TA_BOTTOM},
      {200, 0, LineTextRightOfTravel, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextAbove, {100, 94}, TA_CENTER | TA_BOTTOM},
      {0, 200, LineTextBelow, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextLeftOfTravel, {100, 106}, TA_CENTER | TA_TOP},
      {0, 200, LineTextRightOfTravel, {100, 94}, TA_CENTER | TA_BOTTOM},
      {0, 200, LineTextAbove | LineTextAtStart, {10, 94}, TA_LEFT | TA_BOTTOM},
      {0, 200, LineTextAbove | LineTextAtEnd, {190, 94}, TA_RIGHT | TA_BOTTOM},
  };
  for (const auto& c : cases) {
    const CDiagramLine line(c.sx, 100, c.ex, 100);
    CLoggingDC dc;
    line.DrawTextAlongLine(&dc, nullptr, "Ab", 30, RGB(5, 5, 5), c.flags, 10);
    const auto texts = dc.Drawn("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], c.ref) << c.sx << " flags " << c.flags;
    EXPECT_EQ(texts[0].align, c.align) << c.sx << " flags " << c.flags;
    EXPECT_EQ(texts[0].font.escapement, 0);
    EXPECT_EQ(texts[0].font.height, 30);
    // Font and colour are put back; the text was drawn on a transparent background.
    EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  }
}

TEST(DiagramLineDrawing, TextAlongLineBoundsDrawNothingAndTurnWithTheText) {
  CFontDesc font = CBearingFont(0, 30, true).Desc();
  const int w = kelvor::GetTextExtentOf(font, "Ab").cx;
  {
    const CDiagramLine line(200, 100, 0, 100);
    CLoggingDC dc;
    dc.SetTextColor(RGB(1, 1, 1));
    CRect bounds;
    line.DrawTextAlongLine(&dc, &bounds, "Ab", 30, RGB(5, 5, 5), LineTextAbove, 0);
    EXPECT_TRUE(dc.calls.empty());
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetCurrentFont(), StockFont(SYSTEM_FONT));
    // The text's box with a unit to spare all round.
    EXPECT_EQ(bounds, (CRect{100 - w / 2 - 2, 63, 100 + w / 2 + 2, 95}));
  }
  {
    // A vertical line, start on top: with the program's pi its bearing comes out a hair below
    // 360, so the text is turned: it reads downwards from the start, right of the line.
    const CDiagramLine line(100, 0, 100, 200);
    ASSERT_GT(line.GetLineBearing(), 359.0);
    CRect bounds;
    line.DrawTextAlongLine(nullptr, &bounds, "Ab", 30, 0, LineTextAbove | LineTextAtStart, 0);
    EXPECT_EQ(bounds, (CRect{105, -1, 106 + 30 + 1, w + 1}));
  }
}

TEST(DiagramLineDrawing, EndMarkersShowTheSelection) {
  CSelectableLine line(10.7, 20.2, 100, 100);
  CLoggingDC dc;
  line.DrawLineEndMarkers(&dc, LineMarkerCircle, LineMarkerSquare, RGB(255, 0, 0), RGB(0, 0, 255), nullptr);
  auto circles = dc.Drawn("ellipse");
  auto squares = dc.Drawn("rect");
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(circles[0].points[0], (CPoint{0, 10}));
  EXPECT_EQ(circles[0].points[1], (CPoint{20, 30}));
  EXPECT_EQ(squares[0].points[0], (CPoint{90, 90}));
  EXPECT_EQ(circles[0].pen.color, RGB(255, 0, 0));
  EXPECT_EQ(circles[0].pen.width, 1);
  EXPECT_EQ(circles[0].brush.color, RGB(255, 0, 0));
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));

  line.selected = true;
  CLoggingDC sel;
  line.DrawLineEndMarkers(&sel, LineMarkerSquare, 0, RGB(255, 0, 0), RGB(0, 0, 255), nullptr);
  ASSERT_EQ(sel.Drawn("rect").size(), 1u);
  EXPECT_EQ(sel.Drawn("rect")[0].points[0], (CPoint{-4, 5}));
  EXPECT_EQ(sel.Drawn("rect")[0].brush.color, RGB(0, 0, 255));
  EXPECT_TRUE(sel.Drawn("ellipse").empty());  // shape 0: no marker

  // The plain form ignores the selection; with bounds nothing is drawn.
  CLoggingDC plain;
  CRect bounds;
  line.DrawLineEndMarkers(&plain, LineMarkerCircle, LineMarkerCircle, RGB(255, 0, 0), &bounds);
  EXPECT_TRUE(plain.calls.empty());
  EXPECT_EQ(bounds, (CRect{-1, 9, 111, 111}));  // with the outlines
  line.DrawLineEndMarkers(&plain, 3, 7, RGB(255, 0, 0), nullptr);  // unknown shapes: nothing
  EXPECT_TRUE(plain.Drawn("ellipse").empty());
}
