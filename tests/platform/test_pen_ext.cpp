/*
 * Checks which drawing calls pens turn into, using a device context that records them. A thin pen
 * passes a line on as one call, while a wide dashed pen cuts lines and ellipses into separate
 * solid pieces. The tests compare the end points of those pieces and check that the previous pen
 * is selected again. The remaining tests cover the mapping from dash lengths to a style number and
 * the text angle that a bearing gives.
 */
#include "platform/pen_ext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "logging_dc.h"

TEST(PenExt, ThinPensAreOrdinaryAndDrawOneLine) {
  const CPenExt pen(PS_DASH, 1, RGB(1, 2, 3));
  EXPECT_FALSE(pen.IsExtended());
  EXPECT_FALSE(pen.Desc().IsExtended());
  EXPECT_EQ(pen.Desc().BaseStyle(), std::uint32_t(PS_DASH));
  CLoggingDC dc;
  pen.DrawLine(&dc, {0, 0}, {95, 0});
  const auto lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(lines[0].points[1], (CPoint{95, 0}));
  EXPECT_EQ(lines[0].pen, pen.Desc());
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));  // the previous pen is back
}

TEST(PenExt, WidePensAreGeometricWithFlatEndsAndDashTables) {
  const CPenExt solid(PS_SOLID, 2, 0);
  EXPECT_TRUE(solid.IsExtended());
  EXPECT_EQ(solid.Desc().style, std::uint32_t(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT));
  const CPenExt dashDot(PS_DASHDOT | 0x30, 4, 0);  // only the low four bits count
  EXPECT_EQ(dashDot.GetStyle(), PS_DASHDOT);
  EXPECT_EQ(dashDot.Desc().style, std::uint32_t(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT));
  // Dash and gap lengths do not grow with the pen: the same 40 and 10 units appear below with
  // widths 2 and 3.
  EXPECT_EQ(dashDot.Desc().dashes, (CDashPattern{40, 10, 10, 10}));
  const CPenExt null(PS_NULL, 3, 0);  // other styles: an ordinary pen
  EXPECT_EQ(null.Desc().style, std::uint32_t(PS_NULL));
  EXPECT_EQ(null.Desc().width, 3);
}

TEST(PenExt, DashedWideLineIsDrawnPieceByPiece) {
  const CPenExt pen(PS_DASH, 3, RGB(9, 9, 9));
  CLoggingDC dc;
  pen.DrawLine(&dc, {0, 0}, {95, 0});
  const auto lines = dc.Drawn("line");
  // A dash of 40 and a gap of 10 give 0-40 and 50-90; the next gap runs to 100 and so covers the
  // end at 95.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points[0], (CPoint{0, 0}));
  EXPECT_EQ(lines[0].points[1], (CPoint{40, 0}));
  EXPECT_EQ(lines[1].points[0], (CPoint{50, 0}));
  EXPECT_EQ(lines[1].points[1], (CPoint{90, 0}));
  for (const auto& l : lines) {
    // The pieces use a solid pen of the same width and colour, so the pattern is not applied a
    // second time within a dash.
    EXPECT_EQ(l.pen.style, std::uint32_t(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT));
    EXPECT_EQ(l.pen.width, 3);
    EXPECT_EQ(l.pen.color, RGB(9, 9, 9));
  }
  // The position ends at the line's end, as after an ordinary line, although the last dash stopped
  // at 90.
  EXPECT_EQ(dc.GetCurrentPosition(), (CPoint{95, 0}));
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));

  // The last dash is cut at the line's end; a diagonal line keeps the pattern along it.
  CLoggingDC dc2;
  // The line runs straight down, so distances along the pattern can be read directly as y values.
  CPenExt(PS_DASHDOT, 2, 0).DrawLine(&dc2, {0, 0}, {0, 75});
  const auto pieces = dc2.Drawn("line");
  ASSERT_EQ(pieces.size(), 3u);  // 0-40, 50-60, 70-110 cut to 70-75
  EXPECT_EQ(pieces[1].points[0], (CPoint{0, 50}));
  EXPECT_EQ(pieces[1].points[1], (CPoint{0, 60}));
  EXPECT_EQ(pieces[2].points[0], (CPoint{0, 70}));
  EXPECT_EQ(pieces[2].points[1], (CPoint{0, 75}));

  CLoggingDC dc3;  // a line of no length draws no dash
  pen.DrawLine(&dc3, {5, 5}, {5, 5});
  EXPECT_TRUE(dc3.Drawn("line").empty());
}

TEST(PenExt, DashedEllipseIsDrawnAsArcs) {
  CLoggingDC dc;
  CPenExt(PS_DOT, 2, 0).DrawEllipse(&dc, CRect{0, 0, 100, 100});
  const auto arcs = dc.Drawn("arc");
  // Radius 50: each dot and gap is 0.2 rad, so 16 dots go round the circle.
  ASSERT_EQ(arcs.size(), 16u);
  // Points 2 and 3 hold the start and end of an arc. The sixteenth dot runs from 6.0 to 6.2 rad,
  // just short of the full circle at 6.283.
  EXPECT_EQ(arcs[0].points[2], (CPoint{100, 50}));  // starts at angle 0, on the right
  // y grows downwards, so subtracting the sine goes counter-clockwise. The fractions are cut off:
  // 99.003 and 40.07 become (99, 40).
  EXPECT_EQ(arcs[0].points[3], (CPoint{int(50 + 50 * std::cos(0.2)), int(50 - 50 * std::sin(0.2))}));
  EXPECT_TRUE(dc.Drawn("ellipse").empty());

  // Solid pens, thin pens and flat rectangles draw one ellipse.
  for (const auto& [pen, rect] : {std::pair{CPenExt(PS_SOLID, 3, 0), CRect{0, 0, 100, 100}},
                                  std::pair{CPenExt(PS_DASH, 1, 0), CRect{0, 0, 100, 100}},
                                  std::pair{CPenExt(PS_DASH, 3, 0), CRect{0, 0, 100, 2}}}) {
    CLoggingDC one;
    pen.DrawEllipse(&one, rect);
    EXPECT_EQ(one.Drawn("ellipse").size(), 1u);
    EXPECT_TRUE(one.Drawn("arc").empty());
  }
}

TEST(PenExt, StyleFromDashPattern) {
  struct Case { std::vector<std::uint32_t> pattern; int style; };
  // Results 0 to 4 are PS_SOLID to PS_DASHDOTDOT, and 7 is PS_USERSTYLE. The match is exact, so a
  // gap of 11 instead of 10, or an odd count, ends as 7. The empty pattern passes length 0.
  const Case cases[] = {{{}, 0},
                        {{40, 10}, 1},
                        {{10, 10}, 2},
                        {{40, 10, 10, 10}, 3},
                        {{40, 10, 10, 10, 10, 10}, 4},
                        {{40, 10, 10}, 7},
                        {{40, 11}, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(CPenExt::StyleFromDashPattern(int(c.pattern.size()), c.pattern.data()), c.style);
}

TEST(BearingFont, EscapementKeepsTextsUpright) {
  struct Case { double bearing; bool upright; int escapement; };
  // Escapement is in tenths of a degree, counter-clockwise from horizontal: (90 - bearing) * 10.
  // Upright text whose bearing lies outside the right half is turned by 1800: 200 gives -1100 +
  // 1800 = 700, and -10 gives 1000 + 1800 = 2800. Bearing 0 itself stays at 900.
  const Case cases[] = {{0, true, 900},     {90, true, 0},     {179.9, true, -899}, {200, true, 700},
                        {200, false, -1100}, {-10, true, 2800}, {359, true, -890}};
  for (const auto& c : cases) EXPECT_EQ(CBearingFont::Escapement(c.bearing, c.upright), c.escapement) << c.bearing;
  const CBearingFont font(0, 30, true);
  EXPECT_EQ(font.Desc().escapement, 900);
  EXPECT_EQ(font.Desc().height, 30);
  EXPECT_EQ(font.Desc().faceName, "Arial");
  EXPECT_EQ(font.Desc().weight, FW_NORMAL);
  EXPECT_EQ(font.Desc().outPrecision, 7);
  EXPECT_EQ(font.Desc().quality, 2);
}
