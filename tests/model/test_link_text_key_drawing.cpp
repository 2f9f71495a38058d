// The link text key box on the diagram: outline, heading, rule and the two labelled samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/logging_dc.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/preferences.h"

namespace {

constexpr int kHeight = 45;

class LinkTextKeyDrawing : public ::testing::Test {
protected:
  CLinkTextDisplayFormats formats;
  CLinkTextKeyGraphics key;
  const CLinkTextDisplayFormat* results = nullptr;

  void SetUp() override {
    formats.CreateBuiltInFormats();
    results = formats.FindFormat(8);  // "Results Summary": six link items, no connector item
    ASSERT_NE(results, nullptr);
  }

  // The y of each horizontal line drawn, and the texts.
  static std::vector<int> LineRows(const CLoggingDC& dc) {
    std::vector<int> rows;
    for (const CLoggedCall& c : dc.Drawn("line"))
      if (c.points[0].y == c.points[1].y) rows.push_back(c.points[0].y);
    return rows;
  }
};

TEST_F(LinkTextKeyDrawing, EmptyBoxDrawsAndMeasuresNothing) {
  CLoggingDC dc;
  key.Draw(&dc, results, kHeight, true, true, nullptr);
  EXPECT_TRUE(dc.calls.empty());
  CRect bounds{10, 20, 30, 40};
  key.Draw(nullptr, results, kHeight, true, true, &bounds);
  EXPECT_EQ(bounds, (CRect{10, 20, 30, 40}));
  // Nor can it be hit, not even at its corner.
  for (CPoint p : {CPoint{0, 0}, CPoint{5, 5}, CPoint{-5, 0}}) EXPECT_EQ(key.HitTest(p.x, p.y), 0);
}

TEST_F(LinkTextKeyDrawing, BoxWithBothSamples) {
  key.SetRect({1000, 2000, 1600, 2300});
  CLoggingDC dc;
  const CPenDesc pen = dc.GetCurrentPen();
  const CBrushDesc brush = dc.GetCurrentBrush();
  const unsigned align = dc.GetTextAlign();
  key.Draw(&dc, results, kHeight, true, true, nullptr);

  // The outline with a thin black pen and no fill, then "KEY" centred at the top and the rule.
  ASSERT_FALSE(dc.calls.empty());
  EXPECT_EQ(dc.calls[0].op, "rect");
  EXPECT_EQ(dc.calls[0].pen.width, 0);
  EXPECT_EQ(dc.calls[0].pen.color, RGB(0, 0, 0));
  EXPECT_TRUE(dc.calls[0].brush.IsHollow());
  const auto texts = dc.Drawn("text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "KEY");
  EXPECT_EQ(texts[0].points[0], (CPoint{1300, 2000}));
  EXPECT_EQ(texts[0].align, unsigned(TA_CENTER | TA_TOP));

  // Rows a third and two thirds of the way down below the rule: F = 2045, E = 255.
  EXPECT_EQ(LineRows(dc), (std::vector<int>{2045, 2130, 2215}));
  const auto heads = dc.Drawn("polygon");
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].points[0], (CPoint{1570, 2130}));  // the link's arrow at its right end
  EXPECT_EQ(heads[0].brush.color, COLORREF(Preferences().DefSignalLinkColour));
  EXPECT_EQ(heads[1].points[0], (CPoint{1300, 2215}));  // the connector's in its middle
  EXPECT_EQ(heads[1].brush.color, COLORREF(Preferences().DefLinkConnectorColour));

  // The six link short titles; the format writes nothing beside connectors.
  std::vector<std::string> titles;
  for (std::size_t i = 1; i < texts.size(); ++i) titles.push_back(texts[i].text);
  std::vector<std::string> expected;
  for (int p : {InfoAboveTail, InfoAboveCentre, InfoAboveHead, InfoBelowTail, InfoBelowCentre, InfoBelowHead})
    expected.push_back(results->GetLinkInfoDisplay().GetText(p, InfoShortTitle, nullptr, -1, nullptr));
  EXPECT_EQ(titles, expected);

  // Nothing of the key's own pen, brush or alignment is left behind.
  EXPECT_EQ(dc.GetCurrentPen(), pen);
  EXPECT_EQ(dc.GetCurrentBrush(), brush);
  EXPECT_EQ(dc.GetTextAlign(), align);

  CRect bounds;
  key.Draw(nullptr, results, kHeight, true, true, &bounds);
  EXPECT_EQ(bounds, (CRect{970, 1970, 1630, 2330}));
}

TEST_F(LinkTextKeyDrawing, NarrowBoxShowsOnlyOutlineHeadingAndRule) {
  for (int width : {60, 61}) {
    key.SetRect({1000, 2000, 1000 + width, 2300});
    CLoggingDC dc;
    key.Draw(&dc, results, kHeight, true, true, nullptr);
    if (width == 60) {
      EXPECT_EQ(dc.Drawn("rect").size(), 1u);
      EXPECT_EQ(dc.Drawn("text").size(), 1u);
      EXPECT_EQ(LineRows(dc), std::vector<int>{2045});
      EXPECT_TRUE(dc.Drawn("polygon").empty());
    } else {
      EXPECT_EQ(dc.Drawn("polygon").size(), 2u);
    }
  }
}

TEST_F(LinkTextKeyDrawing, WithoutConnectorsOneRowAtHalfHeight) {
  key.SetRect({1000, 2000, 1600, 2300});
  CLoggingDC dc;
  key.Draw(&dc, results, kHeight, true, false, nullptr);
  EXPECT_EQ(LineRows(dc), (std::vector<int>{2045, 2172}));
  ASSERT_EQ(dc.Drawn("polygon").size(), 1u);
  EXPECT_EQ(dc.Drawn("polygon")[0].brush.color, COLORREF(Preferences().DefSignalLinkColour));

  // Without a format the samples stand unlabelled.
  CLoggingDC bare;
  key.Draw(&bare, nullptr, kHeight, true, true, nullptr);
  EXPECT_EQ(bare.Drawn("text").size(), 1u);
  EXPECT_EQ(bare.Drawn("polygon").size(), 2u);
}

}  // namespace
