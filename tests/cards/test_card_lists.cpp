// The node list, hill-climb list and route cards.
#include "cards/card_lists.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"

using Entries = std::vector<CCardNodeList::Entry>;
using Steps = std::vector<CCardHillClimbList::Step>;

TEST(CardNodeList, RoundTripAndShortLines) {
  CCardNodeList empty(Entries{});
  EXPECT_EQ(RecordOf(empty), "NLIST    0");
  EXPECT_TRUE(ReadCard<CCardNodeList>("NLIST    0\n").GetEntries().empty());

  CCardNodeList list(Entries{{1, true}, {99999, false}, {12, true}});
  EXPECT_EQ(RecordOf(list), "NLIST    3    1    199999    0   12    1");
  const CWrittenCard written = WriteCard(list);
  const auto read = ReadCard<CCardNodeList>(written.bytes);
  EXPECT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.GetEntries(), list.GetEntries());
  EXPECT_EQ(read.GetChecksum(), written.checksum);

  // A count of 2 on a line that ends after the first entry: a count asks for no more entries
  // than the line holds, so one is read (and the loader refuses the difference).
  const auto cut = ReadCard<CCardNodeList>("NLIST    2    4    1\n");
  EXPECT_EQ(cut.GetCount(), 2);
  EXPECT_EQ(cut.GetEntries(), (Entries{{4, true}}));
  // An entry whose flag the line leaves out still begins on the line: its flag reads false.
  EXPECT_EQ(ReadCard<CCardNodeList>("NLIST    2    4    1    7\n").GetEntries(), (Entries{{4, true}, {7, false}}));
  // A count of 99999 on a short line makes no more entries than the line holds.
  EXPECT_EQ(ReadCard<CCardNodeList>("NLIST99999    4    1\n").GetEntries().size(), 1u);
  EXPECT_TRUE(ReadCard<CCardNodeList>("NLIST   -3    4    1\n").GetEntries().empty());
  EXPECT_THROW(RecordOf(CCardNodeList(Entries{{100000, false}})), errCardFieldOverflow);
}

TEST(CardHillClimbList, RoundTrip) {
  CCardHillClimbList list(Steps{{10, 1}, {-5, 99999}}, true, false);
  EXPECT_EQ(RecordOf(list), "HILCL    1    0    2   10    1   -599999");
  const auto read = ReadCard<CCardHillClimbList>(WriteCard(list).bytes);
  EXPECT_TRUE(read.GetUseDefaultIncrements());
  EXPECT_FALSE(read.GetUseHighestAccuracy());
  EXPECT_EQ(read.GetSteps(), list.GetSteps());
  const auto none = ReadCard<CCardHillClimbList>("HILCL    0    7    0\n");
  EXPECT_TRUE(none.GetUseHighestAccuracy());
  EXPECT_TRUE(none.GetSteps().empty());
  EXPECT_THROW(ReadCard<CCardHillClimbList>("NLIST    0\n"), errExpectedCardNotFound);
}

TEST(CardRoute, LinksThenNameToTheEndOfTheLine) {
  const struct { int position; std::string name; std::vector<int> links; std::string line; } cases[] = {
      {1, "Main Street", {12, 7, 32767}, "ROUTE    1    3   12    732767Main Street"},
      {99, "No links", {}, "ROUTE   99    0No links"},                         // name from column 16
      {2, "  leading blanks", {5}, "ROUTE    2    1    5  leading blanks"},    // kept
      {3, "Caf\xC3\xA9 route", {-4}, "ROUTE    3    1   -4Caf\xE9 route"},
  };
  for (const auto& c : cases) {
    CCardRoute card(c.position, c.name, c.links);
    EXPECT_EQ(RecordOf(card), c.line);
    const CWrittenCard written = WriteCard(card);
    const auto read = ReadCard<CCardRoute>(written.bytes);
    EXPECT_EQ(read.GetPosition(), c.position);
    EXPECT_EQ(read.GetName(), c.name);
    EXPECT_EQ(read.GetLinkNumbers(), c.links);
    EXPECT_EQ(read.GetChecksum(), written.checksum);
  }
  EXPECT_EQ(ReadCard<CCardRoute>("ROUTE    1   -1Odd\n").GetName(), "Odd");
  EXPECT_THROW(RecordOf(CCardRoute(100000, "x", {})), errCardFieldOverflow);
}
