// The row headings and field headings of the TRANSYT card grid under each TRANSYT version
// setting (0 and 1 share a table, 2 has its own), with the spellings the texts have always had.
#include <gtest/gtest.h>

#include <string>

#include "viewcore/transyt_card_names.h"

// Rows are looked up in one of two ways, by card name or by field heading. Fields are counted from
// 1 in steps of five columns, so end column 15 asks for field 3 and 80 for field 16.
TEST(TransytCardNames, RowAndFieldHeadingsUnderEverySetting) {
  const struct {
    int setting;
    int card;
    // Other values have to be multiples of 5 from 5 to 80. The division by 5 drops a remainder, so
    // a mistyped 17 would quietly test field 3.
    int endColumn;  // 0: the card's name
    const char* text;
  } cases[] = {
      // The Part's cases: card 11 by setting; card 21 under setting 2; card 33 field 40; card 1 field 55.
      {2, 11, 0, "Preceding interstage (working)"},
      {2, 11, 20, "Stage 1 preceding interstage"},
      {0, 11, 0, "Node data"},
      {1, 11, 0, "Node data"},
      {0, 11, 20, "Stage 1 minimum"},
      {1, 11, 20, "Stage 1 minimum"},
      {2, 21, 0, ""},
      {2, 21, 15, "Stage 1 change time"},
      {0, 21, 0, "Node data"},
      {0, 33, 40, "Effective length of 3rd flare"},
      {1, 33, 40, "Effective length of 3rd flare"},
      {2, 33, 40, "Effective length of 3rd flare"},
      {0, 1, 55, "Use cruise times or speeds"},
      {2, 1, 55, "Use cruise times or speeds"},
      // Every card's first field; names that only one table has.
      {0, 31, 5, "Card number"},
      {2, 42, 5, "Card number"},
      {0, 10, 0, ""},
      {0, 18, 0, ""},
      {0, 40, 0, ""},
      {2, 10, 0, "Minimum green times (working)"},
      {2, 15, 0, "Initial node timings (orginal)"},
      {2, 18, 0, "Initial node timings (storage1)"},
      {2, 40, 0, "Emissions data"},
      {2, 41, 0, "Route description"},
      {2, 42, 0, "Route definition"},
      {1, 36, 0, "Flow/speed scaling"},
      // The numbered rules: ordinals, stage numbers, groups.
      {0, 4, 10, "1st change increment"},
      {0, 4, 20, "3rd change increment"},
      {0, 4, 25, "4th change increment"},
      {2, 4, 80, "15th change increment"},
      {1, 6, 15, "Accuracy with 2nd increment"},
      {0, 6, 80, "Accuracy with 15th increment"},
      {0, 17, 75, "Stage 7 change time"},
      {0, 17, 80, "Stage 7 minimum"},
      {2, 13, 65, "Stage 10 minimum green"},
      {2, 13, 15, "Not used"},
      {2, 12, 15, "Double-cycled flag"},
      {2, 18, 65, "Stage 10 change time"},
      {2, 17, 70, "Not used"},
      {0, 2, 80, "Node number in node list"},
      {0, 7, 30, "First shared stopline : Minor link number"},
      {0, 7, 60, "Third shared stopline : Major link number"},
      {0, 21, 45, "Not used"},
      {0, 28, 70, "Node number"},
      {0, 28, 75, "Stage 1 change time"},
      {0, 28, 80, "Not used"},
      {0, 29, 10, "Use stop weight on 31's"},
      {0, 30, 55, "Not used"},
      {0, 30, 80, "Dispersionfactor"},
      {0, 31, 55, "Second green : End lag"},
      {2, 31, 80, "Dispersionfactor"},
      {0, 32, 25, "First inflow : From link number"},
      {0, 32, 80, "Fourth inflow : Cruise time or speed"},
      {0, 35, 45, "Second page : Bottom right link number"},
      {0, 35, 50, "Not used"},
      {0, 36, 55, "Link number"},
      {0, 36, 80, "Link cruise speed/time scale %"},
      {0, 37, 30, "Coefficent E for fuel equations"},
      {0, 38, 75, "Queue stacking capacity"},
      {2, 40, 60, "HDV: Proportion of articulated HGV (%)"},
      {2, 40, 65, "Not used"},
      {2, 41, 80, "Route description"},
      {2, 42, 15, "Link number"},
      // No headings where a table has no such card.
      {0, 40, 10, ""},
      {2, 99, 10, ""},
  };
  for (const auto& c : cases) {
    // The expectations below report the same source line for each row, so the trace is what tells
    // which row failed.
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << " card " << c.card << " column " << c.endColumn);
    // No field ends at column 0, which leaves 0 free to mark a row that asks for the card's name.
    if (c.endColumn == 0)
      EXPECT_EQ(TransytCardName(c.setting, c.card), c.text);
    else
      EXPECT_EQ(TransytFieldHeading(c.setting, c.card, c.endColumn / 5), c.text);
  }
}

TEST(TransytCardNames, EarlierSettingsShareOneTableAndEveryCardHasSixteenHeadings) {
  // Addresses are compared, not contents: two equal copies would fail here. The function must
  // therefore keep returning a reference to one lasting table.
  EXPECT_EQ(&TransytCardTexts(0), &TransytCardTexts(1));
  EXPECT_NE(&TransytCardTexts(0), &TransytCardTexts(2));
  // Setting 1 is left out because the address check above has shown it to be the table of setting
  // 0.
  for (int setting : {0, 2})
    for (const auto& [card, headings] : TransytCardTexts(setting).headings) {
      SCOPED_TRACE(card);
      // This has to be an ASSERT, since headings[0] on the next line would read past an empty
      // list. A failure ends the whole test, so later cards go unchecked.
      ASSERT_EQ(headings.size(), 16u);
      EXPECT_EQ(headings[0], "Card number");
      // A field without a use still carries the text "Not used". An empty heading is kept for
      // lookups that find nothing, so a table entry must not be empty.
      for (const std::string& h : headings) EXPECT_FALSE(h.empty());
    }
  // Card 31 exists, so the empty answers come from the field number alone: 0 and 17 lie just
  // outside the valid 1 to 16.
  EXPECT_EQ(TransytFieldHeading(0, 31, 0), "");
  EXPECT_EQ(TransytFieldHeading(0, 31, 17), "");
  // The teens are the exception to the last-digit rule, which would give "11st".
  EXPECT_EQ(EnglishOrdinal(11), "11th");
}
