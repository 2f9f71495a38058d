/*
 * Checks how a zoom factor and a pan offset become a device mapping, and how commands, the wheel
 * and fitting change the two. The class tests set m_zoom or m_pan on a CZoomPan, act on it, then
 * compare the members or measure the mapping through a CMeasureDC. OnDevice and UnderPixel measure
 * in opposite directions: a test takes the logical point under a pixel, zooms, and sees where that
 * point lands afterwards. Grey bands, scroll sizes and wheel steps are free functions and are
 * checked from tables of plain numbers.
 */
#include "viewcore/zoom_pan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/device_context.h"

namespace {

constexpr int kDpi = 96;
const CRect kClient{0, 0, 800, 600};

// Where a logical point lands on the device under the view's mapping, unrounded.
CDblPoint OnDevice(const CZoomPan& zp, CDblPoint logical) {
  CMeasureDC dc;
  zp.PrepareDC(dc);
  return dc.LPtoDPExact(logical);
}

// The logical point under a client pixel, unrounded.
CDblPoint UnderPixel(const CZoomPan& zp, CPoint client) {
  // Inverts the mapping by hand: subtract the viewport origin, then divide by the scale. With zoom
  // 1 and pan (30, -40), pixel (125, 55) gives 95 / (95/254) = 254 units on both axes. The window
  // origin does not enter, so this holds while PrepareDC leaves it at zero.
  CMeasureDC dc;
  zp.PrepareDC(dc);
  const CPoint org = dc.GetViewportOrg();
  return {(client.x - org.x) / dc.ScaleX(), (client.y - org.y) / dc.ScaleY()};
}

}  // namespace

TEST(ZoomPan, ViewportExtentSubtractsHalfBeforeCutting) {
  struct Case { int dpi; double zoom; int extent; };
  // At 96 dpi and zoom 0.2 the product is 19.2; less a half it is 18.7, cut to 18. At zoom 0.005
  // the result is -0.02, which cuts toward zero to 0.
  const Case cases[] = {{96, 1.0, 95}, {96, 2.5, 239}, {96, 0.2, 18}, {120, 1.0, 119}, {96, 0.005, 0}};
  for (const auto& c : cases) EXPECT_EQ(ZoomViewportExtent(c.dpi, c.zoom), c.extent) << c.dpi << " " << c.zoom;

  CZoomPan zp;
  zp.m_pan = {30, -40};
  CMeasureDC dc;
  zp.PrepareDC(dc);
  EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(dc.GetWindowExt(), (CSize{254, 254}));
  EXPECT_EQ(dc.GetViewportExt(), (CSize{95, 95}));
  EXPECT_EQ(dc.GetViewportOrg(), (CPoint{30, -40}));
}

TEST(ZoomPan, CommandsClampAndFollowTheirEnabling) {
  struct Case {
    const char* what;
    double zoom;
    int command;
    double expected;
    // A limit switches off both commands that lead toward it: ZoomIn and MaximumZoom at 2.5,
    // ZoomOut and MinimumZoom at 0.2.
    bool inEnabled, maxEnabled, outEnabled, minEnabled;  // after the command
  };
  const Case cases[] = {
      {"in at 2.45 stops at the maximum", 2.45, kelvor::cmd::ZoomIn, 2.5, false, false, true, true},
      {"in at 1", 1.0, kelvor::cmd::ZoomIn, 1.05, true, true, true, true},
      {"out at 1", 1.0, kelvor::cmd::ZoomOut, 0.95, true, true, true, true},
      {"out at 0.21 stops at the minimum", 0.21, kelvor::cmd::ZoomOut, 0.2, true, true, false, false},
      {"max", 1.3, kelvor::cmd::MaximumZoom, 2.5, false, false, true, true},
      {"min jumps to the minimum", 1.7, kelvor::cmd::MinimumZoom, 0.2, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CZoomPan zp;
    zp.m_zoom = c.zoom;
    ASSERT_TRUE(zp.ApplyCommand(c.command, kClient, {}, kDpi, kDpi));
    // One step is 0.05, so 0.21 would go to 0.16 and is held at 0.2. The comparison allows for
    // rounding in the last places of the double.
    EXPECT_DOUBLE_EQ(zp.m_zoom, c.expected);
    EXPECT_EQ(zp.IsCommandEnabled(kelvor::cmd::ZoomIn, {}), c.inEnabled);
    EXPECT_EQ(zp.IsCommandEnabled(kelvor::cmd::MaximumZoom, {}), c.maxEnabled);
    EXPECT_EQ(zp.IsCommandEnabled(kelvor::cmd::ZoomOut, {}), c.outEnabled);
    EXPECT_EQ(zp.IsCommandEnabled(kelvor::cmd::MinimumZoom, {}), c.minEnabled);
  }
  // A disabled command changes nothing.
  CZoomPan atMax;
  atMax.m_zoom = 2.5;
  atMax.m_pan = {7, 9};
  EXPECT_FALSE(atMax.ApplyCommand(kelvor::cmd::ZoomIn, kClient, {}, kDpi, kDpi));
  EXPECT_EQ(atMax.m_pan, (CPoint{7, 9}));
  EXPECT_FALSE(atMax.ApplyCommand(12345, kClient, {}, kDpi, kDpi));
}

TEST(ZoomPan, CommandsKeepTheClientCentreStill) {
  CZoomPan zp;
  zp.m_pan = {-3000, 1200};
  const CPoint centre = ZoomCentre(kClient);
  EXPECT_EQ(centre, (CPoint{400, 300}));
  EXPECT_EQ(ZoomCentre(CRect{0, 0, 801, 601}), (CPoint{400, 300}));
  // One object runs through the whole list, so a command must be enabled when its turn comes.
  // ZoomOut follows MaximumZoom because ZoomIn would be refused at 2.5 and fail the assertion.
  for (int id : {kelvor::cmd::ZoomIn, kelvor::cmd::ZoomIn, kelvor::cmd::MaximumZoom, kelvor::cmd::ZoomOut, kelvor::cmd::MinimumZoom}) {
    const CDblPoint logical = UnderPixel(zp, centre);
    ASSERT_TRUE(zp.ApplyCommand(id, kClient, {}, kDpi, kDpi)) << id;
    const CDblPoint d = OnDevice(zp, logical);
    EXPECT_NEAR(d.x, centre.x, 1.0) << id;
    EXPECT_NEAR(d.y, centre.y, 1.0) << id;
  }
}

TEST(ZoomPan, WheelPointStaysUnderTheCursorFarFromTheOrigin) {
  // Diagram points tens of thousands of units away from the logical origin: the pan offset
  // follows the mapping's own scale, so they do not drift. Each notch keeps the point that
  // was under the cursor to within a pixel.
  const CPoint cursors[] = {{0, 0}, {799, 599}, {123, 456}};
  const CPoint pans[] = {{0, 0}, {-9000, 7000}, {8000, -8000}};
  // Reversed, twenty steps in take the zoom from 1.0 to 2.0 and ten out bring it to 1.5. Not
  // reversed, it reaches 0.2 after sixteen steps, stays clamped for four and climbs back to 0.7,
  // so notches held at the limit are covered too.
  for (bool reversed : {true, false})
    for (const CPoint pan : pans)
      for (const CPoint cursor : cursors) {
        CZoomPan zp;
        zp.m_pan = pan;
        for (int notch = 0; notch < 30; ++notch) {
          // The point is read again before every notch, so the one-pixel tolerance applies to a
          // single step and earlier rounding does not add up.
          const CDblPoint logical = UnderPixel(zp, cursor);
          zp.ZoomAboutPoint(cursor, zp.WheelZoomFactor(notch < 20 ? -120 : 120, reversed), kDpi, kDpi);
          const CDblPoint d = OnDevice(zp, logical);
          ASSERT_NEAR(d.x, cursor.x, 1.0) << pan.x << "," << pan.y << " zoom " << zp.m_zoom;
          ASSERT_NEAR(d.y, cursor.y, 1.0) << pan.x << "," << pan.y << " zoom " << zp.m_zoom;
        }
      }
}

TEST(ZoomPan, WheelDirectionForBothSettings) {
  struct Case { bool reversed; int delta; double expected; };
  const Case cases[] = {
      {true, 120, 0.95},    // reversed (the default): away from the user zooms out
      {true, -120, 1.05},   // and towards the user zooms in
      {true, 0, 1.05},
      {false, 120, 1.05},
      {false, -120, 0.95},
      {false, 0, 0.95},
      {true, 480, 0.95},    // one step whatever the delta's size
  };
  // The sign of the delta decides, and zero goes with the negative side: reversed, 0 gives 1.05
  // just as -120 does.
  for (const auto& c : cases) {
    CZoomPan zp;
    zp.ZoomAboutPoint({10, 10}, zp.WheelZoomFactor(c.delta, c.reversed), kDpi, kDpi);
    EXPECT_NEAR(zp.m_zoom, c.expected, 1e-12) << c.reversed << " " << c.delta;
  }
  // The step is additive: at 2.0 one notch in gives 2.05, not 2.1.
  CZoomPan zp;
  zp.m_zoom = 2.0;
  zp.ZoomAboutPoint({0, 0}, zp.WheelZoomFactor(-120, true), kDpi, kDpi);
  EXPECT_NEAR(zp.m_zoom, 2.05, 1e-12);
  // The limits still hold.
  zp.m_zoom = 0.22;
  // 0.22 less one step would be 0.17, so the zoom stops at 0.2.
  zp.ZoomAboutPoint({0, 0}, zp.WheelZoomFactor(120, true), kDpi, kDpi);
  EXPECT_DOUBLE_EQ(zp.m_zoom, 0.2);
}

TEST(ZoomPan, ZoomToFitByTheNarrowerSideAndCentred) {
  struct Case {
    const char* what;
    CRect bounds;
    double zoom;
  };
  const Case cases[] = {
      // 10000 units wide, 500 high: the width decides.
      {"very wide, near the origin", {0, 0, 10000, 500}, 800.0 * 254 / (10000.0 * 96)},
      {"very wide, far from the origin", {15000, 20000, 25000, 20500}, 800.0 * 254 / (10000.0 * 96)},
      {"very tall", {-500, -27000, 500, 27000}, 0.2},  // clamped to the minimum
      {"tiny", {100, 100, 110, 104}, 2.5},             // clamped to the maximum
      {"square", {0, 0, 2000, 2000}, 600.0 * 254 / (2000.0 * 96)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CZoomPan zp;
    ASSERT_TRUE(zp.IsCommandEnabled(kelvor::cmd::ZoomToFit, c.bounds));
    ASSERT_TRUE(zp.ApplyCommand(kelvor::cmd::ZoomToFit, kClient, c.bounds, kDpi, kDpi));
    // The zoom is the plain ratio, but the drawn scale uses the cut extent. In the very wide cases
    // 20.32 becomes 19, so 10000 units cover 748 pixels with 26 spare on either side. The pan has
    // to use 19 as well: at x = 20000, using 20.32 would shift the picture by about 104 pixels.
    EXPECT_NEAR(zp.m_zoom, c.zoom, 1e-12);
    const CDblPoint tl = OnDevice(zp, {double(c.bounds.left), double(c.bounds.top)});
    const CDblPoint br = OnDevice(zp, {double(c.bounds.right), double(c.bounds.bottom)});
    // Centred: equal margins on both sides, to within a pixel.
    EXPECT_NEAR(tl.x - kClient.left, kClient.right - br.x, 2.0);
    // A shift of one pixel shrinks one margin and widens the other, so the difference between them
    // moves by two; hence the tolerance of 2.0.
    EXPECT_NEAR(tl.y - kClient.top, kClient.bottom - br.y, 2.0);
    // At the minimum the picture may exceed the client: the very tall bounds cover 54000 * 18 /
    // 254, about 3827 pixels, against 600.
    if (zp.m_zoom > zp.m_minZoom) {  // whenever the limits allow, it fits
      EXPECT_GE(tl.x, -1.0);
      EXPECT_LE(br.x, kClient.right + 1.0);
      EXPECT_GE(tl.y, -1.0);
      EXPECT_LE(br.y, kClient.bottom + 1.0);
    }
  }
}

TEST(ZoomPan, ZoomToFitNeedsBoundsWithWidthAndHeight) {
  const CRect refused[] = {{}, {0, 0, 1000, 0}, {0, 0, 0, 1000}, {100, 100, 50, 200}, {100, 200, 300, 150}};
  for (const CRect& b : refused) {
    CZoomPan zp;
    zp.m_zoom = 1.3;
    zp.m_pan = {5, 6};
    EXPECT_FALSE(zp.IsCommandEnabled(kelvor::cmd::ZoomToFit, b));
    EXPECT_FALSE(zp.ApplyCommand(kelvor::cmd::ZoomToFit, kClient, b, kDpi, kDpi));
    EXPECT_FALSE(zp.ZoomToFit(b, kClient, kDpi, kDpi));
    // The comparison is exact because a refused call must leave the members untouched, not work
    // them out again to nearly the same value.
    EXPECT_EQ(zp.m_zoom, 1.3);
    EXPECT_EQ(zp.m_pan, (CPoint{5, 6}));
  }
  // A window with no client area gets the minimum, not a zero zoom.
  CZoomPan zp;
  EXPECT_TRUE(zp.ZoomToFit({0, 0, 100, 100}, CRect{}, kDpi, kDpi));
  EXPECT_DOUBLE_EQ(zp.m_zoom, 0.2);
}

TEST(ZoomPan, CommandTexts) {
  ASSERT_EQ(std::size(kZoomCommands), 5u);
  const CCommandInfo* max = FindCommand(kelvor::cmd::MaximumZoom);
  ASSERT_NE(max, nullptr);
  EXPECT_STREQ(max->text, "Zoom &Max");
  EXPECT_STREQ(max->tip, "Maximum Zoom");
  EXPECT_STREQ(FindCommand(kelvor::cmd::ZoomToFit)->status, "Zoom to fit the diagram in the window");
  EXPECT_STREQ(FindCommand(kelvor::cmd::MinimumZoom)->tip, "Minimum Zoom");
  EXPECT_EQ(FindCommand(40006), nullptr);
}

TEST(ZoomPan, GreyBandsBeyondTheExtent) {
  const CRect client{0, 0, 800, 600};
  struct Case {
    const char* what;
    CRect extent;
    std::vector<CRect> bands;
  };
  // The order is part of the result: top, bottom, left, right, without the empty ones. Top and
  // bottom bands run the full client width and side bands the full height, so they overlap in the
  // corners.
  const Case cases[] = {
      {"inside", {-10, -10, 900, 700}, {}},
      {"exactly the client", {0, 0, 800, 600}, {}},
      {"top and left", {100, 50, 2000, 2000}, {{0, 0, 800, 50}, {0, 0, 100, 600}}},
      {"bottom and right", {-5, -5, 700, 500}, {{0, 500, 800, 600}, {700, 0, 800, 600}}},
      {"all four", {10, 20, 790, 580},
       {{0, 0, 800, 20}, {0, 580, 800, 600}, {0, 0, 10, 600}, {790, 0, 800, 600}}},
      {"extent wholly to the right", {1000, 0, 2000, 600}, {{0, 0, 800, 600}}},
      {"extent wholly below", {0, 900, 800, 2000}, {{0, 0, 800, 600}}},
      {"inverted extent is normalised", {700, 500, -5, -5}, {{0, 500, 800, 600}, {700, 0, 800, 600}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutsideExtentBands(client, c.extent), c.bands);
  }
  EXPECT_TRUE(OutsideExtentBands(CRect{}, {10, 10, 20, 20}).empty());
}

TEST(ZoomPan, ExtentOnTheDeviceFollowsTheMapping) {
  CZoomPan zp;
  zp.m_pan = {100, 50};
  CMeasureDC dc;
  zp.PrepareDC(dc);
  const CRect e = DiagramExtentOnDevice(dc);
  // 27767 units at 95/254 pixels per unit: 10385.2 pixels.
  EXPECT_EQ(e, (CRect{100 - 10385, 50 - 10385, 100 + 10385, 50 + 10385}));
  EXPECT_EQ(DiagramExtentRect(), (CRect{-27767, -27767, 27767, 27767}));
}

TEST(ZoomPan, MetricScrollSizes) {
  struct Case { CSize total, viewport, device, page, line; };
  // The device size is total * viewport / window, a page is a tenth of that and a line a tenth of
  // the page, both cut: 1270 * 96 / 254 = 480, then 48, then 4.
  const Case cases[] = {
      {{2540, 1270}, {96, 96}, {960, 480}, {96, 48}, {9, 4}},
      {{0, 0}, {96, 96}, {0, 0}, {0, 0}, {0, 0}},
      {{2540, 2540}, {120, 96}, {1200, 960}, {120, 96}, {12, 9}},
      {{95, 9}, {96, 96}, {36, 3}, {3, 0}, {0, 0}},  // 35.9 and 3.4 rounded to the nearest pixel
  };
  for (const auto& c : cases) {
    const CScrollSizes s = ScrollSizesMetric(c.total, c.viewport, {254, 254});
    EXPECT_EQ(s.totalLogical, c.total);
    EXPECT_EQ(s.totalDevice, c.device) << c.total.cx;
    EXPECT_EQ(s.page, c.page) << c.total.cx;
    EXPECT_EQ(s.line, c.line) << c.total.cx;
  }
}

TEST(ZoomPan, WheelPreScrollMovesHalfTheDeltaAgainstIt) {
  struct Case { int position, delta, max, expected; };
  // The result is position - delta / 2, held between 0 and max: 990 + 60 = 1050 becomes 1000. A
  // max below zero counts as zero, so -5 gives 0.
  const Case cases[] = {
      {200, 120, 1000, 140},   // away from the user: up 60
      {200, -120, 1000, 260},  // towards the user: down 60
      {200, 121, 1000, 140},   // halves cut toward zero
      {200, -121, 1000, 260},
      {30, 120, 1000, 0},      // kept within the range
      {990, -120, 1000, 1000},
      {0, -120, 0, 0},
      {0, -120, -5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WheelPreScrollPosition(c.position, c.delta, c.max), c.expected) << c.position << " " << c.delta;
}
