#include "platform/draw_text.h"

#include <gtest/gtest.h>

#include <string>

#include "logging_dc.h"
#include "platform/pen_ext.h"
#include "platform/text_encoding.h"

namespace {

struct TextDC : CLoggingDC {
  TextDC() { SelectObject(CBearingFont(90, 40, true)); }
  int LineHeight() const { return GetTextMetrics().height; }
  int Width(const std::string& s) const { return GetTextExtent(s).cx; }
};

}  // namespace

TEST(DrawTextHelper, PlacesOneLineAcrossAndDownTheRectangle) {
  struct Case {
    unsigned format;
    unsigned align;
    int x;
    bool middle, bottom;
  };
  const Case cases[] = {
      {DT_LEFT | DT_TOP, TA_LEFT, 100, false, false},
      {DT_CENTER | DT_VCENTER, TA_CENTER, 300, true, false},
      {DT_RIGHT | DT_BOTTOM, TA_RIGHT, 500, false, true},
  };
  for (const Case& c : cases) {
    TextDC dc;
    dc.SetTextAlign(TA_BASELINE);
    CRect rect{100, 50, 500, 250};
    const int height = DrawTextInRect(dc, "Stage 1", rect, c.format | DT_SINGLELINE);
    EXPECT_EQ(height, dc.LineHeight());
    const auto texts = dc.Drawn("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Stage 1");
    EXPECT_EQ(texts[0].align, c.align | TA_TOP);
    const int y = c.middle ? 50 + (200 - height) / 2 : c.bottom ? 250 - height : 50;
    EXPECT_EQ(texts[0].points[0], (CPoint{c.x, y}));
    EXPECT_EQ(dc.GetTextAlign(), unsigned(TA_BASELINE));
  }
}

TEST(DrawTextHelper, EndEllipsisKeepsWhatFits) {
  TextDC dc;
  const int width = dc.Width("Link Number") + 5;
  for (const std::string text : {"Link Number and more words", "Caf\u00e9 Cr\u00e8me Br\u00fbl\u00e9e aux fruits"}) {
    const auto lines = LayOutTextLines(dc.GetCurrentFont(), text, width, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    ASSERT_GE(line.size(), 3u);
    EXPECT_EQ(line.substr(line.size() - 3), "...");
    EXPECT_LE(dc.Width(line), width);
    const std::string kept = line.substr(0, line.size() - 3);
    EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
    // Whole characters only, and not one more would fit.
    EXPECT_EQ(kelvor::Utf8ToUtf32(kept).find(U'\uFFFD'), std::u32string::npos);
    std::size_t next = kept.size() + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    EXPECT_GT(dc.Width(text.substr(0, next) + "..."), width);
  }
  EXPECT_EQ(LayOutTextLines(dc.GetCurrentFont(), "Fits", width, DT_SINGLELINE | DT_END_ELLIPSIS)[0], "Fits");
  EXPECT_EQ(LayOutTextLines(dc.GetCurrentFont(), "Anything", 5, DT_SINGLELINE | DT_END_ELLIPSIS)[0], "...");
}

TEST(DrawTextHelper, WordWrapBreaksAtSpacesAndCentresTheBlock) {
  TextDC dc;
  CRect rect{0, 0, 200, 400};
  const std::string title = "Node 12 morning peak with bonus greens";
  const int height = DrawTextInRect(dc, title, rect, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  const auto texts = dc.Drawn("text");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(height, int(texts.size()) * dc.LineHeight());
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_LE(dc.Width(texts[i].text), 200) << texts[i].text;
    EXPECT_EQ(texts[i].points[0], (CPoint{100, (400 - height) / 2 + int(i) * dc.LineHeight()}));
    // Greedy: the next line's first word would not have fitted on this one.
    if (i + 1 < texts.size()) {
      const std::string& following = texts[i + 1].text;
      EXPECT_GT(dc.Width(texts[i].text + " " + following.substr(0, following.find(' '))), 200);
    }
    joined += (i ? " " : "") + texts[i].text;
  }
  EXPECT_EQ(joined, title);

  // Line breaks start new lines; a word wider than the box stands alone; single-line mode
  // turns breaks into spaces.
  const CFontDesc& font = dc.GetCurrentFont();
  EXPECT_EQ(LayOutTextLines(font, "One\r\nTwo", 1000, 0), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(LayOutTextLines(font, "a Supercalifragilistic b", 100, DT_WORDBREAK),
            (std::vector<std::string>{"a", "Supercalifragilistic", "b"}));
  EXPECT_EQ(LayOutTextLines(font, "One\nTwo", 1000, DT_SINGLELINE), (std::vector<std::string>{"One Two"}));
}

TEST(DrawTextHelper, CalcRectMeasuresWithoutDrawing) {
  TextDC dc;
  CRect rect{10, 20, 210, 20};
  const int height = DrawTextInRect(dc, "Node 12 morning peak with bonus greens", rect, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_TRUE(dc.Drawn("text").empty());
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.bottom, 20 + height);
  EXPECT_LE(rect.right, 210);
  EXPECT_GT(height, dc.LineHeight());
}
