// The data file form of decks the program writes: how they read back, whatever their title.
#include <gtest/gtest.h>

#include <sstream>

#include "transyt/transyt_file_data.h"

namespace {

// Writes the deck to memory and builds a second deck from exactly those characters. A caller that
// also needs to look at the written file passes `text`, which is filled before the reading starts.
CTransytFileData RoundTrip(const CTransytFileData& deck, std::string* text = nullptr) {
  std::ostringstream out;
  deck.Write(out);
  if (text) *text = out.str();
  std::istringstream in(out.str());
  return CTransytFileData(in);
}

}  // namespace

TEST(TransytDeckFile, TitleNeverChangesHowTheFileIsRecognised) {
  // Two of these titles begin like a file header and one like a schema card, so a title written
  // unguarded as the first line could decide how the file is read.
  for (const std::string title : {"TRANSYT 12 test network", "SCHEM 2.13", "TRANSYT 11 network", "Plain"}) {
    for (int version : {1, 2}) {
      SCOPED_TRACE(title + " version " + std::to_string(version));
      CTransytFileData deck(version);
      deck.SetTitle(title);
      deck.GetCards().AddCard(1)->SetFieldInt(10, 60);
      std::string text;
      CTransytFileData back = RoundTrip(deck, &text);
      EXPECT_EQ(back.IsVersion12(), version == 2);
      EXPECT_EQ(back.GetTitle(), title);
      EXPECT_EQ(back.GetCycleTime(), 60);
      // The first line is the TRANSYT 12 header or a title that is neither a header nor a schema card.
      const std::string first = text.substr(0, text.find('\r'));
      if (version == 2)
        EXPECT_EQ(first, "TRANSYT 12.0");
      else
        EXPECT_TRUE(first.rfind("TRANSYT 12", 0) != 0 && first.rfind("SCHEM", 0) != 0) << first;
    }
  }
}

TEST(TransytDeckFile, LineBreaksInTheTitleDoNotSplitTheFile) {
  CTransytFileData deck(1);
  // The carriage return and the line feed each become one space, hence the two spaces expected
  // below. The card count shows that "South" was not read as a card line.
  deck.SetTitle("North\r\nSouth");
  deck.GetCards().AddCard(1)->SetFieldInt(10, 90);
  CTransytFileData back = RoundTrip(deck);
  EXPECT_EQ(back.GetTitle(), "North  South");
  EXPECT_EQ(back.GetCards().GetCount(), 1);
  EXPECT_EQ(back.GetCycleTime(), 90);
}

TEST(TransytDeckFile, RenumberedCardsAreFiledUnderTheirNewNumber) {
  CTransytCards cards;
  cards.AddCard(31)->SetFieldInt(10, 1);
  CTransytCard* moved = cards.AddCard(9);
  moved->SetFieldInt(10, 2);
  cards.AddCard(31)->SetFieldInt(10, 3);
  cards.AddCard(1);
  // This changes only the card's own number; the filing by type follows in RefileRenumbered, which
  // returns how many cards it moved. The moved card goes behind those already under 31, so the
  // keys read 1, 3, 2.
  moved->SetCardNumber(31);
  EXPECT_EQ(cards.RefileRenumbered(), 1);
  EXPECT_EQ(cards.CountOfType(31), 3);
  EXPECT_EQ(cards.CountOfType(9), 0);
  CTransytCards::CCardIter it(cards);
  std::vector<int> keys;
  for (CTransytCard* c = it.FindFirst(31); c; c = it.NextOfType(31)) keys.push_back(c->GetFieldIntOrZero(10));
  EXPECT_EQ(keys, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(cards.RefileRenumbered(), 0);
}
