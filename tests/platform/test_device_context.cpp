#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/text_metrics.h"

TEST(DeviceContext, AnisotropicMappingOfTenthsOfAMillimetre) {
  CMeasureDC dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(96, 96);
  dc.SetViewportOrg(-100, -50);
  CPoint p[3] = {{0, 0}, {254, 508}, {-254, 127}};
  dc.LPtoDP(p, 3);
  EXPECT_EQ(p[0], (CPoint{-100, -50}));
  EXPECT_EQ(p[1], (CPoint{-4, 142}));
  EXPECT_EQ(p[2], (CPoint{-196, -2}));
  dc.DPtoLP(p, 3);
  EXPECT_EQ(p[1], (CPoint{254, 508}));
  EXPECT_EQ(p[2], (CPoint{-254, 127}));

  // A window origin moves the logical point that lands on the viewport origin.
  dc.SetWindowOrg(1000, 2000);
  CPoint q{1000, 2000};
  dc.LPtoDP(&q);
  EXPECT_EQ(q, (CPoint{-100, -50}));
}

TEST(DeviceContext, FixedModesAndRefusedExtents) {
  CMeasureDC dc;
  // Extents are ignored outside the scalable modes, and a zero extent is refused.
  dc.SetWindowExt(10, 10);
  EXPECT_EQ(dc.GetWindowExt(), (CSize{1, 1}));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(0, 5);
  dc.SetViewportExt(5, 0);
  EXPECT_EQ(dc.GetWindowExt(), (CSize{1, 1}));
  EXPECT_EQ(dc.GetViewportExt(), (CSize{1, 1}));

  // Tenths of a millimetre with y up: 254 units are an inch (96 pixels) upwards.
  dc.SetMapMode(MM_LOMETRIC);
  CPoint p{254, 254};
  dc.LPtoDP(&p);
  EXPECT_EQ(p, (CPoint{96, -96}));

  // The isotropic mode keeps units square: the larger scale shrinks to the smaller.
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(200, 50);
  EXPECT_EQ(dc.GetViewportExt(), (CSize{50, 50}));
}

TEST(DeviceContext, ArialMetricsFromTheFixedTable) {
  CFontDesc f;
  f.height = 40;  // cell height
  const CTextMetrics m = kelvor::GetFontTextMetrics(f);
  EXPECT_EQ(m.ascent, 32);
  EXPECT_EQ(m.descent, 8);
  EXPECT_EQ(m.height, 40);
  EXPECT_EQ(m.internalLeading, 4);
  f.height = -2048;  // em height: the table's own units
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "A").cx, 1366);
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "Stage 1").cx, 7060);
  f.weight = FW_BOLD;
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "A").cx, 1479);
  f.weight = FW_NORMAL;
  // Windows-1252 characters beyond ASCII are in the table; others take the replacement width.
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "\xE2\x82\xAC").cx, 1139);  // euro sign
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "\xE4\xB8\xAD").cx, kelvor::GetTextExtentOf(f, "\xEF\xBF\xBD").cx);

  // Advances add up to the width of the whole text, without drift.
  f.height = 40;
  const std::u32string text = U"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii";
  int sum = 0;
  for (int a : kelvor::GetCharAdvances(f, text)) sum += a;
  EXPECT_EQ(sum, int(std::floor(40 * 455 * kelvor::FontEmHeight(f) / 2048 + 0.5)));
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "").cx, 0);
}

// At an em height of the table's own units each character's width is its advance, so a text's
// width is the sum of its characters' widths, wherever characters beyond ASCII stand in it.
TEST(DeviceContext, WidthOfTextsMixingAsciiAndOtherCharacters) {
  const std::vector<std::vector<std::string>> texts = {
      {"L", "i", "n", "k", " ", "1", "2"},
      {"\xE2\x82\xAC", "1", "2"},                  // first
      {"A", "\xC3\xA9", "t", "a", "g", "e"},        // within
      {"4", "0", " ", "k", "m", "/", "h", "\xC2\xB0"},  // last
      {"\xE4\xB8\xAD", "x", "\xE2\x82\xAC", "\xE2\x82\xAC", "y"},
  };
  for (int face = 0; face < 3; ++face) {
    CFontDesc f;
    f.height = -2048;
    if (face == 1) f.weight = FW_BOLD;
    if (face == 2) {
      f.faceName.clear();
      f.pitchAndFamily = FF_MODERN | FIXED_PITCH;
    }
    for (const auto& chars : texts) {
      std::string text;
      int sum = 0;
      for (const std::string& c : chars) {
        text += c;
        sum += kelvor::GetTextExtentOf(f, c).cx;
      }
      EXPECT_EQ(kelvor::GetTextExtentOf(f, text).cx, sum) << face << " " << text;
      CMeasureDC dc;
      dc.SelectObject(CFont(f));
      EXPECT_EQ(dc.GetTextExtent(text).cx, sum) << face << " " << text;
    }
  }
}

TEST(DeviceContext, FixedPitchFaceFromItsOwnTable) {
  // Fixed pitch without a face name is the grids' face; a named face, or no name without fixed
  // pitch, stays Arial.
  CFontDesc f;
  f.height = -2048;
  f.pitchAndFamily = FF_MODERN | FIXED_PITCH;
  f.faceName.clear();
  ASSERT_TRUE(kelvor::IsFixedPitchFace(f));
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "i").cx, 1233);
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "    5   20").cx, 10 * 1233);
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "\xE2\x82\xAC").cx, 1233);
  f.weight = FW_BOLD;
  EXPECT_EQ(kelvor::GetTextExtentOf(f, "W").cx, 1233);
  f.height = 15;
  const CTextMetrics m = kelvor::GetFontTextMetrics(f);
  EXPECT_EQ(m.height, 15);
  EXPECT_EQ(m.aveCharWidth, 8);
  EXPECT_EQ(kelvor::GetCharAdvances(f, U"1234567890"), (std::vector<int>{8, 8, 7, 8, 8, 8, 7, 8, 8, 8}));

  CFontDesc named = f;
  named.faceName = "Arial";
  EXPECT_FALSE(kelvor::IsFixedPitchFace(named));
  CFontDesc proportional = f;
  proportional.pitchAndFamily = FF_MODERN;
  EXPECT_FALSE(kelvor::IsFixedPitchFace(proportional));
  EXPECT_NE(kelvor::GetTextExtentOf(proportional, "iiii").cx, kelvor::GetTextExtentOf(proportional, "WWWW").cx);
}

// Where a text's cell lies for each alignment, horizontally and turned a quarter turn.
TEST(DeviceContext, TextPlacementFollowsAlignmentAndEscapement) {
  CMeasureDC dc;
  CFontDesc f;
  f.height = 40;
  dc.SelectObject(CFont(f));
  const int w = dc.GetTextExtent("Stage 1").cx;
  ASSERT_EQ(w, 123);
  struct Case { unsigned align; double left, top; };
  const Case cases[] = {{TA_LEFT | TA_TOP, 100, 200},      {TA_RIGHT | TA_TOP, 100.0 - w, 200},
                        {TA_CENTER | TA_TOP, 100 - w / 2.0, 200}, {TA_LEFT | TA_BOTTOM, 100, 160},
                        {TA_LEFT | TA_BASELINE, 100, 168}};
  for (const auto& c : cases) {
    dc.SetTextAlign(c.align);
    const CTextPlacement p = dc.PlaceText(100, 200, "Stage 1");
    EXPECT_NEAR(p.corners[0].x, c.left, 1e-9) << c.align;
    EXPECT_NEAR(p.corners[0].y, c.top, 1e-9) << c.align;
    EXPECT_NEAR(p.corners[2].x, c.left + w, 1e-9) << c.align;
    EXPECT_NEAR(p.corners[2].y, c.top + 40, 1e-9) << c.align;
  }
  // Escapement 900 on a y-down mapping: the text reads upwards, its ascent on the left.
  f.escapement = 900;
  dc.SelectObject(CFont(f));
  dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  const CTextPlacement p = dc.PlaceText(300, 380, "Stage 1");
  EXPECT_NEAR(p.direction.x, 0, 1e-12);
  EXPECT_NEAR(p.direction.y, -1, 1e-12);
  EXPECT_NEAR(p.corners[0].x, 300 - 32, 1e-9);  // top-left as read: ascent to the left
  EXPECT_NEAR(p.corners[1].y, 380 - w, 1e-9);   // end of the text, above the start
  // On a y-up mapping the same escapement still reads upwards on the device.
  dc.SetMapMode(MM_LOMETRIC);
  EXPECT_NEAR(dc.PlaceText(0, 0, "x").direction.y, 1, 1e-12);
}

// A context keeps its selected font's measures from text to text: each font selected after
// another, differing in one thing, measures and places its text as in a context of its own.
TEST(DeviceContext, TextMeasuresFollowEachNewFont) {
  CFontDesc arial;
  arial.height = 40;
  CFontDesc emHeight = arial;
  emHeight.height = -40;
  CFontDesc bold = arial;
  bold.weight = FW_BOLD;
  CFontDesc semiBold = arial;
  semiBold.weight = 600;
  CFontDesc fixedPitch = arial;
  fixedPitch.faceName.clear();
  fixedPitch.pitchAndFamily = FIXED_PITCH | FF_MODERN;
  CFontDesc turned = arial;
  turned.escapement = 450;
  CFontDesc turnedBack = arial;
  turnedBack.escapement = -1350;
  CFontDesc small = turned;
  small.height = 9;
  const CFontDesc fonts[] = {arial, emHeight, bold, semiBold, fixedPitch, turned, turnedBack, small, arial, turned};

  CMeasureDC dc;
  dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
  const std::string_view text = "Link 12: 1800 pcu/h";
  int index = 0;
  const auto expectSame = [&](CDeviceContext& fresh) {
    fresh.SetTextAlign(TA_CENTER | TA_BOTTOM);
    EXPECT_EQ(dc.GetTextExtent(text), fresh.GetTextExtent(text)) << index;
    const CTextMetrics a = dc.GetTextMetrics(), b = fresh.GetTextMetrics();
    EXPECT_EQ(std::tie(a.height, a.ascent, a.descent, a.internalLeading, a.aveCharWidth, a.weight),
              std::tie(b.height, b.ascent, b.descent, b.internalLeading, b.aveCharWidth, b.weight))
        << index;
    const CTextPlacement p = dc.PlaceText(500, 300, text), q = fresh.PlaceText(500, 300, text);
    EXPECT_EQ(p.width, q.width) << index;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.corners[i].x, q.corners[i].x) << index << " corner " << i;
      EXPECT_EQ(p.corners[i].y, q.corners[i].y) << index << " corner " << i;
    }
  };
  for (const CFontDesc& f : fonts) {
    dc.SelectObject(CFont(f));
    CMeasureDC fresh;
    fresh.SelectObject(CFont(f));
    expectSame(fresh);
    ++index;
  }
  // A stock font selected after a text.
  dc.SelectStockObject(ANSI_FIXED_FONT);
  CMeasureDC fresh;
  fresh.SelectStockObject(ANSI_FIXED_FONT);
  expectSame(fresh);
  // The measures differ where the fonts do, so the comparisons above could fail.
  dc.SelectObject(CFont(arial));
  const int arialWidth = dc.GetTextExtent(text).cx;
  dc.SelectObject(CFont(bold));
  EXPECT_NE(dc.GetTextExtent(text).cx, arialWidth);
  dc.SelectObject(CFont(small));
  EXPECT_LT(dc.GetTextMetrics().height, 12);
}

TEST(DeviceContext, MeasureOnlyContextCollectsBoundsOfEverything) {
  CMeasureDC dc;
  EXPECT_FALSE(dc.HasBounds());
  dc.SelectObject(CPen(PS_SOLID, 0, 0));
  dc.MoveTo(10, 20);
  EXPECT_FALSE(dc.HasBounds());  // moving draws nothing
  dc.LineTo(110, 20);            // a horizontal line still has an extent
  EXPECT_TRUE(dc.HasBounds());
  EXPECT_EQ(dc.GetBounds(), (CRect{10, 20, 110, 20}));
  dc.SelectObject(CPen(PS_SOLID, 10, 0));  // a wide pen reaches half its width beyond the points
  dc.Rectangle(200, 200, 300, 250);
  EXPECT_EQ(dc.GetBounds(), (CRect{10, 20, 305, 255}));
  CFontDesc f;
  f.height = 40;
  dc.SelectObject(CFont(f));
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(-50, -60, "Stage 1");
  EXPECT_EQ(dc.GetBounds(), (CRect{-50, -60, 305, 255}));
  dc.ResetBounds();
  EXPECT_FALSE(dc.HasBounds());
  // FillSolidRect fills through the background colour and puts it back.
  dc.SetBkColor(RGB(1, 2, 3));
  dc.FillSolidRect(CRect{0, 0, 5, 5}, RGB(200, 0, 0));
  EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBounds(), (CRect{0, 0, 5, 5}));
}

TEST(DeviceContext, SelectingReturnsThePreviousObjectAndStockObjects) {
  CMeasureDC dc;
  EXPECT_EQ(dc.GetCurrentPen().stock, BLACK_PEN);
  EXPECT_EQ(dc.GetCurrentBrush().stock, WHITE_BRUSH);
  const CPen old = dc.SelectObject(CPen(PS_DASH, 1, RGB(255, 0, 0)));
  EXPECT_EQ(old.Desc().stock, BLACK_PEN);
  EXPECT_EQ(dc.GetCurrentPen().BaseStyle(), std::uint32_t(PS_DASH));
  dc.SelectObject(old);
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
  dc.SelectStockObject(NULL_BRUSH);
  EXPECT_TRUE(dc.GetCurrentBrush().IsHollow());
  dc.SelectStockObject(15);  // the palette: not a pen, brush or font
  EXPECT_TRUE(dc.GetCurrentBrush().IsHollow());
  // A pen that could not be made is not selected.
  CPen bad;
  EXPECT_FALSE(bad.CreatePen(int(PS_USERSTYLE | PS_GEOMETRIC), 3, 0, 0, nullptr));
  dc.SelectObject(bad);
  EXPECT_EQ(dc.GetCurrentPen(), StockPen(BLACK_PEN));
}

TEST(DeviceContext, ClippingIntersectsInDeviceUnits) {
  CMeasureDC dc;
  EXPECT_FALSE(dc.HasClip());
  EXPECT_EQ(dc.GetClipBox(), (CRect{0, 0, 1920, 1080}));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(2, 2);
  dc.SetViewportExt(1, 1);
  dc.IntersectClipRect(0, 0, 100, 100);
  dc.IntersectClipRect(50, -20, 300, 60);
  EXPECT_EQ(dc.GetDeviceClip(), (CRect{25, 0, 50, 30}));
  EXPECT_EQ(dc.GetClipBox(), (CRect{50, 0, 100, 60}));
  dc.IntersectClipRect(500, 500, 600, 600);  // disjoint: nothing is left
  EXPECT_TRUE(dc.GetDeviceClip().IsEmpty());
  dc.SelectClipRgn(nullptr);
  EXPECT_FALSE(dc.HasClip());
}

TEST(DeviceContext, RestoreClipPutsBackTheDeviceRectangleExactly) {
  CMeasureDC dc;
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(3, 3);
  dc.SetViewportExt(1, 1);
  dc.IntersectClipRect(10, 10, 200, 200);
  const bool had = dc.HasClip();
  const CRect saved = dc.GetDeviceClip();
  dc.IntersectClipRect(100, 100, 400, 400);
  dc.RestoreClip(had, saved);
  EXPECT_TRUE(dc.HasClip());
  EXPECT_EQ(dc.GetDeviceClip(), saved);  // a trip through logical units would round it
  dc.RestoreClip(false, CRect{});
  EXPECT_FALSE(dc.HasClip());
}

TEST(DeviceContext, UpdateCurrentPositionMovesAlongTheText) {
  CMeasureDC dc;
  CFontDesc f;
  f.height = 40;
  dc.SelectObject(CFont(f));
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveTo(10, 10);
  dc.TextOut(999, 999, "Stage 1");  // the position given is ignored
  EXPECT_EQ(dc.GetCurrentPosition(), (CPoint{133, 10}));
  EXPECT_EQ(dc.GetBounds().left, 10);
}

namespace {

// A back end that shows only a device rectangle and notes the texts it is handed.
class CViewDC : public CDeviceContext {
public:
  CRect view{0, 0, 640, 480};
  std::vector<CRect> handed;  // device bounds of each text handed to the back end
  bool Shows(const CRect& box) const {
    return !(box.right < view.left || box.left > view.right || box.bottom < view.top || box.top > view.bottom);
  }

protected:
  void DoTextOut(CPoint, unsigned, const CRect*, std::string_view, const CTextPlacement&,
                 const CRect& deviceBounds) override {
    handed.push_back(deviceBounds);
  }
  bool ShownDeviceBox(CRect& box) const override {
    box = view;
    return true;
  }
};

// Mapping 0 is MM_TEXT; 1 scales each axis its own way and flips y about the view's middle; 2 is
// tenths of a millimetre with y up from the view's bottom.
void SetViewMapping(CDeviceContext& dc, int mapping) {
  if (mapping == 1) {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(250, -400);
    dc.SetViewportOrg(320, 240);
  } else if (mapping == 2) {
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(0, 480);
  }
}

}  // namespace

// A context that keeps no extent leaves texts that cannot reach its view before placing them, and
// never one the back end would show: texts at every alignment and angle, of every length, in
// and around the view, under mappings that flip and scale.
TEST(DeviceContext, TextsOffTheViewAreLeftOnlyWhenNothingOfThemShows) {
  const unsigned aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_TOP};
  const char* const texts[] = {"W", "Link 12  840 pcu/h", "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "\xc3\x85sa \xe2\x82\xac"};
  int shown = 0, leftEarly = 0;
  for (const int mapping : {0, 1, 2}) {
    CViewDC keeping, leaving;
    leaving.SetKeepsBounds(false);
    for (CViewDC* dc : {&keeping, &leaving}) SetViewMapping(*dc, mapping);
    for (int x = -3000; x <= 3600; x += 130)
      for (int y = -2600; y <= 3000; y += 170)
        for (int k = 0; k < 4; ++k) {
          CFontDesc font;
          font.height = mapping == 2 ? -60 : -12 - 7 * k;
          font.escapement = (x * 7 + y * 3 + k * 900) % 3600;
          for (CViewDC* dc : {&keeping, &leaving}) {
            dc->SelectObject(CFont(font));
            dc->SetTextAlign(aligns[(x / 130 + k) & 3]);
            dc->handed.clear();
            dc->TextOut(x, y, texts[(y / 170 + k) & 3]);
          }
          ASSERT_EQ(keeping.handed.size(), 1u);
          if (!keeping.Shows(keeping.handed[0].Normalized())) {
            leftEarly += leaving.handed.empty();
            continue;
          }
          ++shown;
          ASSERT_EQ(leaving.handed.size(), 1u) << x << ", " << y << " mapping " << mapping;
          EXPECT_EQ(leaving.handed[0], keeping.handed[0]);
        }
    EXPECT_TRUE(keeping.HasBounds());
    EXPECT_FALSE(leaving.HasBounds());
  }
  EXPECT_GT(shown, 500);
  EXPECT_GT(leftEarly, 5000);
}

// Swapping a font in selects it as selecting does, leaves the one it replaced in its place, and
// a second swap puts that back: for fonts differing from the selected one in each field.
TEST(DeviceContext, SwappingAFontSelectsItAndPutsThePreviousOneBack) {
  CFontDesc base;
  base.height = -12;
  std::vector<CFontDesc> others;
  for (int field = 0; field < 15; ++field) {
    CFontDesc d = base;
    switch (field) {
      case 0: d.height = -13; break;
      case 1: d.width = 5; break;
      case 2: d.escapement = 450; break;
      case 3: d.orientation = 900; break;
      case 4: d.weight = FW_BOLD; break;
      case 5: d.italic = true; break;
      case 6: d.underline = true; break;
      case 7: d.strikeOut = true; break;
      case 8: d.charSet = 2; break;
      case 9: d.outPrecision = 7; break;
      case 10: d.clipPrecision = 1; break;
      case 11: d.quality = 2; break;
      case 12: d.pitchAndFamily = 4; break;
      case 13: d.faceName = "Courier New with a name longer than a short string holds"; break;
      default: d.stock = ANSI_VAR_FONT; break;
    }
    others.push_back(d);
  }
  for (const CFontDesc& other : others) {
    CMeasureDC dc;
    dc.SelectObject(CFont(base));
    const CSize before = dc.GetTextExtent("Link 7");
    CFont font(other);
    dc.SwapFont(font);
    EXPECT_EQ(dc.GetCurrentFont(), other);
    EXPECT_EQ(font.Desc(), base);
    CMeasureDC selected;
    selected.SelectObject(CFont(other));
    EXPECT_EQ(dc.GetTextExtent("Link 7"), selected.GetTextExtent("Link 7"));
    dc.SwapFont(font);
    EXPECT_EQ(dc.GetCurrentFont(), base);
    EXPECT_EQ(font.Desc(), other);
    EXPECT_EQ(dc.GetTextExtent("Link 7"), before);
  }
}

// Asked before a text's font is selected, a context that keeps no extent tells texts that cannot
// reach its view, and never one that can: every width of font, alignment and angle, texts of
// plain and other characters, under mappings that flip and scale. No text is so told where the
// extent is kept.
TEST(DeviceContext, TextsFarOffTheViewAreToldBeforeTheirFontIsSelected) {
  const unsigned aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_TOP};
  const char* const texts[] = {"W", "Link 12  840 pcu/h", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                               "\xc3\x85sa \xe2\x82\xac \xef\xb7\xbd \xff\xfe"};
  int toldOff = 0, shown = 0;
  for (const int mapping : {0, 1, 2}) {
    CViewDC dc;
    dc.SetKeepsBounds(false);
    CViewDC keeping;
    SetViewMapping(dc, mapping);
    SetViewMapping(keeping, mapping);
    for (int x = -3000; x <= 3600; x += 110)
      for (int y = -2600; y <= 3000; y += 150)
        for (int k = 0; k < 4; ++k) {
          CFontDesc font;
          font.height = k == 3 ? 0 : (mapping == 2 ? -60 : -12 - 9 * k) * (k == 2 ? -1 : 1);
          font.weight = k == 1 ? FW_BOLD : FW_NORMAL;
          font.escapement = (x * 7 + y * 3 + k * 900) % 3600;
          const char* text = texts[(y / 150 + k) & 3];
          keeping.SelectObject(CFont(font));
          keeping.SetTextAlign(aligns[(x / 110 + k) & 3]);
          keeping.handed.clear();
          keeping.TextOut(x, y, text);
          ASSERT_EQ(keeping.handed.size(), 1u);
          const bool shows = keeping.Shows(keeping.handed[0].Normalized());
          const bool off = dc.IsTextOffDevice({x, y}, font, text);
          EXPECT_FALSE(shows && off) << x << ", " << y << " mapping " << mapping << " text " << text;
          EXPECT_FALSE(keeping.IsTextOffDevice({x, y}, font, text));
          toldOff += off;
          shown += shows;
        }
  }
  EXPECT_GT(shown, 500);
  EXPECT_GT(toldOff, 5000);
}
