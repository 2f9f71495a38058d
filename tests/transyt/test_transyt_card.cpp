/*
 * Exercises a fixed-column text format at three levels: a card of sixteen five-column fields, a
 * deck that keeps cards in order of number, and file data that reads and writes a deck with its
 * title. A field is named by its last column, so field 10 covers columns 6 to 10. Text enters
 * through ParseLine or the setters and leaves through FormatLine; the file tests carry it on
 * through streams. The version source is static, so the test that sets it must also reset it.
 */
#include "transyt/transyt_card.h"
#include "transyt/transyt_file_data.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

namespace {

// FormatLine fills a short card out to 80 columns, so expected lines need the same blanks. A
// longer string would be cut here, which is why the wide-value test does not use it.
std::string Pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

}  // namespace

TEST(TransytCard, ParseAndFormatKeepColumns) {
  CTransytCard card;
  card.ParseLine("    1   60   60          ");
  EXPECT_EQ(card.GetFieldValue(5), 1);
  EXPECT_EQ(card.GetFieldValue(10), 60);
  EXPECT_EQ(card.GetFieldValue(15), 60);
  for (int e = 20; e <= 80; e += 5) EXPECT_TRUE(card.IsFieldBlank(e)) << e;  // trailing blanks make no fields
  EXPECT_EQ(card.FormatLine(), Pad("    1   60   60"));
  EXPECT_EQ(card.FormatLine().size(), 80u);
}

TEST(TransytCard, FieldOfBlanksInsideLineIsZeroButFieldBeyondLineIsBlank) {
  CTransytCard card;
  card.ParseLine("   31   12         7");
  EXPECT_EQ(card.GetFieldText(15), "     ");
  // Blankness depends on whether the line reaches the field, not on its text: this line is 20
  // columns long, so field 15 exists as five spaces and reads 0, while field 25 reads kBlank.
  EXPECT_FALSE(card.IsFieldBlank(15));
  EXPECT_EQ(card.GetFieldValue(15), 0);
  EXPECT_EQ(card.GetFieldText(20), "    7");
  EXPECT_TRUE(card.IsFieldBlank(25));
  EXPECT_EQ(card.GetFieldIntOrZero(25), 0);
  EXPECT_EQ(card.GetFieldValue(25), CTransytCard::kBlank);
}

TEST(TransytCard, LineEndingInsideFieldAndAtoiRules) {
  CTransytCard card;
  card.ParseLine("   32  123\t \t");  // the last field ends two columns short, trailing tabs cut
  EXPECT_EQ(card.GetFieldText(10), "  123");
  card.ParseLine("   32  1");
  EXPECT_EQ(card.GetFieldText(10), "  1");
  EXPECT_EQ(card.GetFieldValue(10), 1);
  // The short text is kept as read but set right-aligned on output, so the digit moves from column
  // 8 to column 10.
  EXPECT_EQ(card.FormatLine().substr(0, 10), "   32    1");

  struct Case { const char* text; int value; };
  // Reading stops at the first character that is not part of the number, and text with no leading
  // number gives 0. Keep "-99999" last, because the check after the loop relies on it still being
  // in field 20.
  const Case cases[] = {{" 12ab", 12}, {"     ", 0}, {"  -45", -45}, {"+7", 7}, {"x12", 0}, {"-99999", CTransytCard::kBlank}};
  for (const auto& c : cases) {
    card.SetFieldText(20, c.text);
    EXPECT_EQ(card.GetFieldValue(20), c.value) << c.text;
  }
  EXPECT_TRUE(card.IsFieldBlank(20));  // "-99999" counts as blank
}

TEST(TransytCard, ZeroFillClearAndWideValues) {
  CTransytCard card;
  card.SetFieldInt(5, 31);
  card.SetFieldInt(10, 4);
  card.SetFieldInt(20, 9);
  // Only gaps before the last filled field become zero: with 5, 10 and 20 set, field 15 is filled
  // and 25 onwards stay blank.
  card.ZeroFillGaps();
  EXPECT_EQ(card.GetFieldText(15), "0");
  for (int e = 25; e <= 80; e += 5) EXPECT_TRUE(card.IsFieldBlank(e));

  card.ClearField(10);
  EXPECT_EQ(card.FormatLine().substr(0, 20), "   31         0    9");
  card.ZeroFillGaps();
  EXPECT_EQ(card.GetFieldText(10), "0");

  CTransytCard only;
  only.SetCardNumber(2);
  only.ZeroFillGaps();
  EXPECT_EQ(only.FormatLine(), Pad("    2"));
  EXPECT_EQ(only.GetCardNumber(), 2);

  CTransytCard wide;
  wide.SetCardNumber(1);
  // A value too wide for its field is written whole and pushes the rest right: 5 + 6 + 5 columns
  // puts the end of field 15 at 16, and the full line at 81.
  wide.SetFieldInt(10, 123456);
  wide.SetFieldInt(15, 5);
  EXPECT_EQ(wide.FormatLine().substr(0, 16), "    1123456    5");
  EXPECT_EQ(wide.FormatLine().size(), 81u);

  // Index and end column convert both ways: 80 / 5 - 1 = 15, and (0 + 1) * 5 = 5.
  EXPECT_EQ(CTransytCard::GetFieldIndex(80), 15);
  EXPECT_EQ(CTransytCard::GetFieldEndColumn(0), 5);
  CTransytCard empty;
  EXPECT_EQ(empty.GetCardNumber(), 0);
}

TEST(TransytCard, TextFieldsCountEncodedColumns) {
  CTransytCard card;
  card.SetCardNumber(41);
  card.SetFieldText(15, "Caf\xC3\xA9 ");  // five characters, six UTF-8 bytes
  card.SetFieldText(20, "St");
  const std::string line = card.FormatLine();
  // Twenty columns take 21 bytes here because the accented letter has two. Padding by bytes would
  // leave "St" one column short.
  EXPECT_EQ(line.substr(0, 21), "   41     Caf\xC3\xA9    St");
  CTransytCard back;
  back.ParseLine(line);
  EXPECT_EQ(back.GetFieldText(15), "Caf\xC3\xA9 ");
  EXPECT_EQ(back.GetFieldText(20), "   St");
}

// A card keeps its fields' texts side by side, or each apart once they are too long for that: every
// field reads back what was written last, whatever the order and the lengths, and a copy too.
TEST(TransytCard, FieldsReadBackWhateverTheOrderAndLengthOfTheirTexts) {
  struct Step { int end; std::string text; };
  // The early steps lengthen, shorten and empty fields while the texts are still short; the last
  // two shorten and empty fields after the long ones are in.
  const std::vector<Step> steps = {
      {80, "7"}, {5, "31"}, {40, "12345"}, {10, ""}, {40, "1"}, {5, "-99999"}, {75, "abc"},
      // Sixteen long texts, more than the card holds side by side.
      {5, "1111111"}, {10, "2222222"}, {15, "3333333"}, {20, "4444444"}, {25, "5555555"}, {30, "6666666"},
      {35, "7777777"}, {40, "8888888"}, {45, "9999999"}, {50, "1010101"}, {55, "1212121"}, {60, "1313131"},
      {65, "1414141"}, {70, "1515151"}, {75, "1616161"}, {80, "1717171"}, {40, "8"}, {10, ""}};
  CTransytCard card;
  std::map<int, std::string> expected;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    card.SetFieldText(steps[i].end, steps[i].text);
    // Looking up a field not yet written adds an empty string to the map, so untouched fields are
    // expected to read back as empty text.
    expected[steps[i].end] = steps[i].text;
    for (int e = 5; e <= 80; e += 5) EXPECT_EQ(card.GetFieldText(e), expected[e]) << "step " << i << " field " << e;
  }
  const CTransytCard copy(card);
  EXPECT_EQ(copy.FormatLine(), card.FormatLine());
  EXPECT_EQ(copy.GetFieldText(80), "1717171");
  EXPECT_TRUE(card.IsFieldBlank(10));
  card.ZeroFillGaps();
  EXPECT_EQ(card.GetFieldText(10), "0");
  // Reading a line starts the card afresh.
  card.ParseLine("   32    5");
  EXPECT_EQ(card.FormatLine(), Pad("   32    5"));
  EXPECT_TRUE(card.IsFieldBlank(80));
}

TEST(TransytCards, DeckOrderCountsAndIteration) {
  CTransytCards deck;
  // Cards are added as 31, 1, 31, 2 and must stand as 1, 2, 31, 31, with equal numbers in the
  // order they were added. The returned pointers must stay valid through later insertions.
  CTransytCard* a = deck.AddCard(31);
  deck.AddCard(1);
  CTransytCard* b = deck.AddCard(31);
  deck.AddFromLine("    2   10");
  ASSERT_EQ(deck.GetCount(), 4);
  EXPECT_EQ(deck.GetCardAt(0)->GetCardNumber(), 1);
  EXPECT_EQ(deck.GetCardAt(1)->GetCardNumber(), 2);
  EXPECT_EQ(deck.GetCardAt(2), a);
  EXPECT_EQ(deck.GetCardAt(3), b);
  EXPECT_EQ(deck.GetCardAt(-1), nullptr);
  EXPECT_EQ(deck.GetCardAt(4), nullptr);
  EXPECT_EQ(deck.CountOfType(31), 2);
  EXPECT_EQ(deck.CountOfType(5), 0);

  CTransytCards::CCardIter it(deck);
  EXPECT_EQ(it.FindFirst(31), a);
  EXPECT_EQ(it.NextOfType(31), b);
  EXPECT_EQ(it.NextOfType(31), nullptr);
  // FindLast sets the position anew, so the null result just before does not matter. PrevOfType
  // then steps back from b to a.
  EXPECT_EQ(it.FindLast(31), b);
  EXPECT_EQ(it.PrevOfType(31), a);
  EXPECT_EQ(it.PrevOfType(31), nullptr);  // card 2 comes before
  EXPECT_EQ(it.FindFirst(7), nullptr);
  EXPECT_EQ(it.FindLast(7), nullptr);
  int count = 0;
  for (CTransytCard* c = it.First(); c; c = it.Next()) ++count;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(it.First()->GetCardNumber(), 1);
  // Depends on the First() call in the line above, which leaves the iterator at the start of the
  // deck.
  EXPECT_EQ(it.PrevOfType(1), nullptr);  // already on the first card

  a->SetCardNumber(40);  // a later change of field 1 does not move the card
  EXPECT_EQ(deck.GetCardAt(2), a);
  // Card a now says 40 but is still counted under 31, the number it was added with.
  EXPECT_EQ(deck.CountOfType(31), 2);
}

TEST(TransytFileData, ReadsBothFileFormsWithCrLfOrLf) {
  std::istringstream v12("TRANSYT 12.0\r\nMy network\r\n    1   60   60\r\n\r\n   31    5    0    1\r\n");
  CTransytFileData deck12(v12);
  EXPECT_TRUE(deck12.IsVersion12());
  EXPECT_EQ(deck12.GetHeader(), "TRANSYT 12.0");
  EXPECT_EQ(deck12.GetTitle(), "My network");
  ASSERT_EQ(deck12.GetCards().GetCount(), 3);
  EXPECT_EQ(deck12.GetCards().GetCardAt(0)->GetCardNumber(), 0);  // the blank line sorts first
  EXPECT_EQ(deck12.GetCycleTime(), 60);
  EXPECT_EQ(deck12.GetNumberOfSteps(), 60);
  // zero-fill happened on reading
  EXPECT_EQ(deck12.GetCards().GetCardAt(2)->GetFieldText(15), "    0");

  // The header is recognised only in capitals. In lower case it is taken as the title, the version
  // becomes 1, and the real title line falls through to the cards, where its text reads as number
  // 0.
  std::istringstream lower("transyt 12.0\nTitle\n    1   90   45\n");
  CTransytFileData deck11(lower);
  EXPECT_EQ(deck11.GetVersion(), 1);
  EXPECT_EQ(deck11.GetTitle(), "transyt 12.0");
  EXPECT_EQ(deck11.GetHeader(), "");
  EXPECT_EQ(deck11.GetCards().GetCount(), 2);  // "Title" becomes a card 0

  std::istringstream titleOnly("Only a title\n");
  CTransytFileData empty(titleOnly);
  EXPECT_EQ(empty.GetCards().GetCount(), 0);
  EXPECT_EQ(empty.GetCycleTime(), 0);
  EXPECT_EQ(empty.GetNumberOfSteps(), 0);

  std::istringstream nothing("");
  CTransytFileData none(nothing);
  EXPECT_EQ(none.GetTitle(), "");
  EXPECT_EQ(none.GetVersion(), 1);
}

TEST(TransytFileData, WriteAndReadBack) {
  for (int version : {1, 2}) {
    CTransytFileData deck(version);
    deck.SetTitle("Ring road \xE2\x82\xAC");  // euro sign: one byte on disk
    CTransytCard* c1 = deck.GetCards().AddCard(1);
    c1->SetFieldInt(10, 90);
    c1->SetFieldInt(15, 45);
    deck.GetCards().AddCard(2);
    std::ostringstream out;
    deck.Write(out);
    const std::string text = out.str();
    const std::string expectedStart = version == 2 ? "TRANSYT 12.0\r\nRing road \x80\r\n" : "Ring road \x80\r\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // Each card goes to disk at its full 80 columns before the CR LF, trailing blanks included.
    EXPECT_NE(text.find(Pad("    1   90   45") + "\r\n"), std::string::npos);
    const auto lines = deck.FormatLines();
    // Version 2 gives header, title and two cards, four lines; version 1 has no header and gives
    // three, so the title's index shifts as well.
    ASSERT_EQ(lines.size(), version == 2 ? 4u : 3u);
    EXPECT_EQ(lines[version == 2 ? 1 : 0], deck.GetTitle());
    std::istringstream in(text);
    CTransytFileData back(in);
    EXPECT_EQ(back.GetVersion(), version);
    EXPECT_EQ(back.GetTitle(), deck.GetTitle());
    // The cycle time comes from field 10 of card 1, hence 90 and not the 45 in field 15.
    EXPECT_EQ(back.GetCycleTime(), 90);
    EXPECT_EQ(back.GetCards().CountOfType(2), 1);
  }
}

TEST(TransytFileData, VersionOfNewDeckComesFromTheSetting) {
  EXPECT_EQ(CTransytFileData().GetVersion(), 2);
  CTransytFileData::SetVersionSource([] { return 0; });
  EXPECT_EQ(CTransytFileData().GetVersion(), 0);
  EXPECT_FALSE(CTransytFileData().IsVersion12());
  // Without this reset, decks made by later tests in the same process would still get version 0
  // instead of the default 2.
  CTransytFileData::SetVersionSource(nullptr);
}
