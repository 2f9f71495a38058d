/*
 * Checks the geometry of CDiagramLine and the rounding of CSnapGrid by comparing returned numbers,
 * without drawing anything. Lines are built from a start and an end point, or from a bearing and a
 * length, and then asked for their bearing, points, hits and projections. Bearings and percentages
 * both run from the end towards the start, which the expected values depend on.
 */
#include "platform/diagram_line.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DiagramLine, BearingsOfTheFourCompassDirections) {
  struct Case { double sx, sy, ex, ey, bearing; };
  // Bearings turn clockwise from straight up, with y growing downwards: a start at (100, 0) seen
  // from an end at (0, 0) gives 90.
  const Case cases[] = {
      {0, 0, 0, 100, 0}, {100, 0, 0, 0, 90}, {0, 100, 0, 0, 180}, {0, 0, 100, 0, 270}};
  for (const auto& c : cases) {
    CDiagramLine l(c.sx, c.sy, c.ex, c.ey);
    const double b = l.GetLineBearing();
    EXPECT_GE(b, 0.0);
    EXPECT_LT(b, 360.0);
    // The program's own value of pi leaves a few 1e-9 degrees; compare on the circle.
    EXPECT_NEAR(std::remainder(b - c.bearing, 360.0), 0.0, 1e-6) << b;
  }
}

TEST(DiagramLine, FromBearingAndLengthRoundTrip) {
  CDiagramLine l;
  l.InitLineFromBearing(0, 0, 90, 100);
  // Bearing 90 puts the start to the right of the end, so the end lies at x = -100.
  EXPECT_NEAR(l.endX, -100, 1e-6);
  EXPECT_NEAR(l.endY, 0, 1e-6);
  l.SetLineLength(250);
  EXPECT_NEAR(l.GetLineLength(), 250, 1e-6);
  EXPECT_NEAR(l.GetLineBearing(), 90, 1e-6);
}

TEST(DiagramLine, PercentPointsRunFromEndToStart) {
  CDiagramLine l(0, 0, 0, 100);
  EXPECT_NEAR(l.GetLinePointAtPercent(100).y, 0, 1e-6);
  EXPECT_NEAR(l.GetLinePointAtPercent(0).y, 100, 1e-6);
  EXPECT_NEAR(l.GetLinePointAtPercent(50).y, 50, 1e-6);
}

TEST(DiagramLine, HitTestTable) {
  const CDiagramLine l(0, 0, 0, 1000);
  struct Case { int x, y, expected; };
  const Case cases[] = {
      {15, 0, LineHitStart},       // exactly the tolerance from the start
      {0, 985, LineHitEnd},
      {15, 500, LineHitOnLine},
      {-16, 500, LineHitMiss},
      {0, 1020, LineHitMiss},      // beyond the end, on the infinite line
      {500, 500, LineHitMiss},
  };
  for (const auto& c : cases) EXPECT_EQ(l.HitTestLine(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Start wins when a point is within reach of both ends of a short line.
  EXPECT_EQ(CDiagramLine(0, 0, 0, 20).HitTestLine(0, 10), LineHitStart);
}

TEST(DiagramLine, ZeroLengthLineNeverDividesByZero) {
  const CDiagramLine l(50, 50, 50, 50);
  EXPECT_EQ(l.HitTestLine(50, 100), LineHitMiss);
  const CLineProjection p = l.ProjectPointOntoLine(10, 10);
  EXPECT_TRUE(std::isfinite(p.percent));
  EXPECT_TRUE(std::isfinite(p.distance));
}

TEST(SnapGrid, ValuesRectanglesAndLines) {
  struct Case { int value, step, expected; };
  // Halves round away from zero, so 150 gives 200 and -150 gives -200. A step of zero or less
  // leaves the value alone.
  const Case cases[] = {{149, 100, 100}, {150, 100, 200}, {-150, 100, -200}, {-149, 100, -100},
                        {0, 100, 0},     {37, 0, 37},     {37, -5, 37}};
  for (const auto& c : cases) EXPECT_EQ(CSnapGrid::SnapValueToGrid(c.value, c.step), c.expected);

  CSnapGrid g;
  g.InitSnapGrid(100);
  EXPECT_EQ(g.SnapRectOutwardToGrid({120, 130, 260, 240}), (CRect{100, 100, 300, 300}));
  // The line snaps outward like its rectangle: on each axis the larger coordinate goes up and the
  // smaller down, whichever end holds it.
  const CDiagramLine snapped = g.SnapLineToGrid(CDiagramLine(260, 130, 120, 240));
  EXPECT_EQ(snapped, CDiagramLine(300, 100, 100, 300));
}

TEST(DiagramLine, ExtentIsExclusive) {
  EXPECT_TRUE(ArePointsInsideExtent({0, 0}, {27766, -27766}));
  EXPECT_FALSE(ArePointsInsideExtent({27767, 0}, {0, 0}));
}
