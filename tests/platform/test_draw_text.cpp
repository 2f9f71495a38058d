/*
 * Checks how text is broken into lines, shortened and placed in a rectangle by DrawTextInRect,
 * LayOutTextLines and the context's DrawText. The tests draw into a logging context and compare
 * the logged texts with widths and heights measured on that same context, so expected positions
 * follow the font instead of fixed numbers. Measuring with DT_CALCRECT changes the rectangle and
 * logs no text. The last two tests use the title block's cell format, where wrapping, centring and
 * the word ellipsis act together.
 */
#include "platform/draw_text.h"

#include <gtest/gtest.h>

#include <string>

#include "logging_dc.h"
#include "platform/pen_ext.h"
#include "platform/text_encoding.h"

namespace {

// The font is selected on construction so that measuring and drawing in a test use the same one;
// the expected values below are worked out from LineHeight and Width.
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
    // A value that none of the cases draws with, so the check at the end of the loop can tell a
    // restored alignment from one left behind.
    dc.SetTextAlign(TA_BASELINE);
    CRect rect{100, 50, 500, 250};
    const int height = DrawTextInRect(dc, "Stage 1", rect, c.format | DT_SINGLELINE);
    EXPECT_EQ(height, dc.LineHeight());
    const auto texts = dc.Drawn("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Stage 1");
    EXPECT_EQ(texts[0].align, c.align | TA_TOP);
    // With a line height of 40, the middle case gives 50 + (200 - 40) / 2 = 130 and the bottom
    // case 250 - 40 = 210.
    const int y = c.middle ? 50 + (200 - height) / 2 : c.bottom ? 250 - height : 50;
    EXPECT_EQ(texts[0].points[0], (CPoint{c.x, y}));
    EXPECT_EQ(dc.GetTextAlign(), unsigned(TA_BASELINE));
  }
}

TEST(DrawTextHelper, EndEllipsisKeepsWhatFits) {
  TextDC dc;
  const int width = dc.Width("Link Number") + 5;
  // The second text has two-byte characters, so a cut made at an arbitrary byte could split one of
  // them.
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
    // Steps over one whole UTF-8 character: bytes of the form 10xxxxxx continue the character
    // before them. If "Caf" is kept, next starts at 4, which is the second byte of the accented
    // letter, and moves on to 5.
    std::size_t next = kept.size() + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    EXPECT_GT(dc.Width(text.substr(0, next) + "..."), width);
  }
  EXPECT_EQ(LayOutTextLines(dc.GetCurrentFont(), "Fits", width, DT_SINGLELINE | DT_END_ELLIPSIS)[0], "Fits");
  // When no character fits beside the dots, the dots are returned alone, not an empty line.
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
    // The block is centred as a whole and its lines follow at one line height. Three lines of 40
    // would start at 140, 180 and 220.
    EXPECT_EQ(texts[i].points[0], (CPoint{100, (400 - height) / 2 + int(i) * dc.LineHeight()}));
    // Greedy: the next line's first word would not have fitted on this one.
    if (i + 1 < texts.size()) {
      const std::string& following = texts[i + 1].text;
      // The space lost at the break is put back for this measurement, as it would have taken up
      // room on the line.
      EXPECT_GT(dc.Width(texts[i].text + " " + following.substr(0, following.find(' '))), 200);
    }
    joined += (i ? " " : "") + texts[i].text;
  }
  EXPECT_EQ(joined, title);

  // Line breaks start new lines; a word wider than the box stands alone; single-line mode
  // turns breaks into spaces.
  const CFontDesc& font = dc.GetCurrentFont();
  // "\r\n" counts as one break; taken as two it would leave an empty line between the words.
  EXPECT_EQ(LayOutTextLines(font, "One\r\nTwo", 1000, 0), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(LayOutTextLines(font, "a Supercalifragilistic b", 100, DT_WORDBREAK),
            (std::vector<std::string>{"a", "Supercalifragilistic", "b"}));
  EXPECT_EQ(LayOutTextLines(font, "One\nTwo", 1000, DT_SINGLELINE), (std::vector<std::string>{"One Two"}));
}

TEST(DrawTextHelper, CalcRectMeasuresWithoutDrawing) {
  TextDC dc;
  // The rectangle starts with no height. Measuring moves its bottom to top + height and must not
  // push the right side beyond 210.
  CRect rect{10, 20, 210, 20};
  const int height = DrawTextInRect(dc, "Node 12 morning peak with bonus greens", rect, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_TRUE(dc.Drawn("text").empty());
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.bottom, 20 + height);
  EXPECT_LE(rect.right, 210);
  EXPECT_GT(height, dc.LineHeight());
}

// The title block's cells: centred, wrapped at words, no prefix, word ellipsis.
constexpr unsigned kCellFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_WORD_ELLIPSIS;

TEST(DrawText, WrapsCentredLinesThroughTheContext) {
  TextDC dc;
  const std::string text = "Riverside junction & approach improvements";
  // A height of 0 does not limit the measurement, even with the word ellipsis in the format: all
  // the wrapped lines are counted.
  CRect measured{0, 0, 300, 0};
  const int height = dc.DrawText(text, measured, kCellFormat | DT_CALCRECT);
  EXPECT_TRUE(dc.Drawn("text").empty());
  EXPECT_GT(height, dc.LineHeight());
  EXPECT_LE(measured.right, 300);

  // Drawing into the measured width, which may be less than 300, must give the same line breaks,
  // so the width has to hold the widest line.
  CRect box{0, 0, measured.right, height};
  EXPECT_EQ(dc.DrawText(text, box, kCellFormat), height);
  const auto lines = dc.Drawn("text");
  ASSERT_EQ(int(lines.size()) * dc.LineHeight(), height);
  std::string joined;
  for (const auto& line : lines) {
    // Each line centred in the measured width; "&" is written as it stands.
    EXPECT_EQ(line.points[0].x, measured.right / 2);
    EXPECT_EQ(line.align, unsigned(TA_CENTER | TA_TOP));
    EXPECT_LE(dc.Width(line.text), measured.right);
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, text);
}

TEST(DrawText, WordEllipsisShortensLongWordsAndCutsLinesBelowTheBox) {
  TextDC dc;
  const CFontDesc& font = dc.GetCurrentFont();
  // A word wider than the box ends in "..." and still fits.
  const auto lines = LayOutTextLines(font, "Supercalifragilistic road", 150, kCellFormat);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "...");
  EXPECT_LE(dc.Width(lines[0]), 150);
  EXPECT_EQ(lines[1], "road");

  // Four lines' worth in a box two lines high: two lines are drawn, the second ending in "...".
  const std::string text = "Link one Link one Link one Link one";
  // Two units to spare let "Link one" fit on a line but leave no room for another word, which
  // makes four lines.
  CRect measured{0, 0, dc.Width("Link one") + 2, 0};
  const int full = dc.DrawText(text, measured, kCellFormat | DT_CALCRECT);
  ASSERT_EQ(full, 4 * dc.LineHeight());
  // Two and a half lines high: the half line has no room for a whole third line, so the drawn
  // height is two lines.
  CRect box{0, 0, measured.right, 2 * dc.LineHeight() + dc.LineHeight() / 2};
  EXPECT_EQ(dc.DrawText(text, box, kCellFormat), 2 * dc.LineHeight());
  const auto drawn = dc.Drawn("text");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Link one");
  EXPECT_EQ(drawn[1].text.substr(drawn[1].text.size() - 3), "...");
  // A search backwards from position 0 can match only at the beginning, so this tests that the
  // shortened line still starts with "Link".
  EXPECT_EQ(drawn[1].text.rfind("Link", 0), 0u);
  EXPECT_LE(dc.Width(drawn[1].text), box.Width());

  // A box lower than one line still shows the first line, cut short.
  TextDC low;
  // DrawText may write to its rectangle, so it gets a variable of its own here and not a
  // temporary.
  CRect tiny{0, 0, measured.right, 1};
  low.DrawText(text, tiny, kCellFormat);
  ASSERT_EQ(low.Drawn("text").size(), 1u);
  EXPECT_EQ(low.Drawn("text")[0].text.substr(low.Drawn("text")[0].text.size() - 3), "...");
  // Without the word ellipsis every line is drawn, as before.
  TextDC plain;
  CRect same = box;
  plain.DrawText(text, same, DT_CENTER | DT_WORDBREAK);
  EXPECT_EQ(plain.Drawn("text").size(), 4u);
}
