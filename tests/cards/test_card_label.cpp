// The label and link text key cards: long and older coordinate forms.
#include "cards/card_label.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"

// Checks labels and the link text key in two coordinate layouts. A line with LONG after the tag
// has ten-column coordinates, and an older one goes straight into five-column coordinates; the
// reader accepts both, while the lines written here use LONG. Round trips show what writing loses,
// namely coordinate fractions, and hand-typed lines show how short and older input is filled in.
TEST(CardLabel, LongFormRoundTrip) {
  CLabelValues label;
  label.start = CDblPoint{-27767.9, 120.4};
  label.end = CDblPoint{27767.0, -0.5};
  label.height = 45;
  label.colour = 0xFF8000;
  label.text = "North junction \xE2\x82\xAC";
  CCardLabel card(label);
  const std::string line = RecordOf(card);
  // Fractions are cut toward zero: -27767.9 gives -27767 and -0.5 gives 0. The colour 0xFF8000 is
  // written in decimal as 16744448, ending at column 65, where the text begins.
  EXPECT_EQ(line.substr(0, 65), "LABEL LONG    -27767       120     27767         0   45  16744448");
  EXPECT_EQ(line.size(), 115u);  // the text is padded to 50 columns
  // The euro sign takes three bytes in UTF-8 but one column here, 0x80, followed by padding.
  EXPECT_EQ(line.substr(65, 17), "North junction \x80 ");

  const CWrittenCard written = WriteCard(card);
  const auto read = ReadCard<CCardLabel>(written.bytes);
  const CLabelValues& v = read.GetValues();
  EXPECT_EQ(v.start, (CDblPoint{-27767.0, 120.0}));  // truncated toward zero
  EXPECT_EQ(v.end, (CDblPoint{27767.0, 0.0}));
  EXPECT_EQ(v.height, 45);
  EXPECT_EQ(v.colour, 0xFF8000);
  EXPECT_EQ(v.text, label.text);
  EXPECT_EQ(read.GetChecksum(), written.checksum);
}

TEST(CardLabel, OlderFormAndTextLimits) {
  const auto old = ReadCard<CCardLabel>("LABEL  100 -200  300  400   30  16777215Old text   \n");
  const CLabelValues& v = old.GetValues();
  EXPECT_EQ(v.start, (CDblPoint{100, -200}));
  EXPECT_EQ(v.end, (CDblPoint{300, 400}));
  EXPECT_EQ(v.height, 30);
  EXPECT_EQ(v.colour, 16777215);
  // The blanks after the text are removed on reading, so the padding does not become part of the
  // label.
  EXPECT_EQ(v.text, "Old text");
  // Only the first 50 text columns are read.
  const std::string sixty(60, 'x');
  CLabelValues longText;
  longText.text = sixty;
  const std::string line = RecordOf(CCardLabel(longText));
  // The 50 columns are a minimum when writing: 65 plus 60 gives 125.
  EXPECT_EQ(line.size(), 125u);  // longer text is written whole
  EXPECT_EQ(ReadCard<CCardLabel>(line + "\n").GetValues().text, std::string(50, 'x'));
  // A line that ends inside the coordinates reads the rest as 0 and the text as empty.
  const auto cut = ReadCard<CCardLabel>("LABEL LONG       100\n");
  EXPECT_EQ(cut.GetValues().start.x, 100.0);
  EXPECT_EQ(cut.GetValues().height, 0);
  EXPECT_EQ(cut.GetValues().text, "");
}

TEST(CardLinkTextKey, BothFormsRead) {
  CCardLinkTextKeyGraphics key(CRect{-500, 100, 2147483647, 27767});
  // 2147483647 fills its ten columns and touches the 100 before it.
  EXPECT_EQ(RecordOf(key), "LTKEY LONG      -500       1002147483647     27767");
  const CWrittenCard written = WriteCard(key);
  EXPECT_EQ(ReadCard<CCardLinkTextKeyGraphics>(written.bytes).GetRect(), (CRect{-500, 100, 2147483647, 27767}));
  EXPECT_EQ(ReadCard<CCardLinkTextKeyGraphics>("LTKEY  600 1200 1800 1500\n").GetRect(),
            (CRect{600, 1200, 1800, 1500}));
  EXPECT_THROW(ReadCard<CCardLinkTextKeyGraphics>("LABEL LONG\n"), errExpectedCardNotFound);
  CFileDataErrors warnings;
  // -2147483648 needs eleven characters, one too many, hence the warning. It is spelled as a
  // subtraction because 2147483648 does not fit an int.
  RecordOf(CCardLinkTextKeyGraphics(CRect{-2147483647 - 1, 0, 0, 0}), &warnings);
  EXPECT_EQ(warnings.GetCount(), 1);
}
