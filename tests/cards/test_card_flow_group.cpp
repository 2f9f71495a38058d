// The flow group cards and the network diagram sizes card.
#include "cards/card_flow_group.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_network_graphics.h"

// Checks how flow group titles, colours, descriptions and timing numbers, and the network diagram
// sizes, become fixed-column lines and come back. The usual path is RecordOf for the exact text,
// WriteCard for bytes and checksum, then ReadCard on those bytes. Hand-typed lines go straight to
// ReadCard to pin how out-of-range, short and wrongly tagged input is taken.
TEST(CardFlowGroup, ColourComponentsAndTitle) {
  const struct { std::uint32_t colour; std::string title; std::string line; } cases[] = {
      {0x0000FF, "AM peak", "FLOWG  255    0    0AM peak"},       // pure red
      {0xFFFFFF, "", "FLOWG  255  255  255"},
      {0x123456, "Caf\xC3\xA9", "FLOWG   86   52   18Caf\xE9"},
      {0x000000, " spaced ", "FLOWG    0    0    0 spaced "},
  };
  for (const auto& c : cases) {
    CCardFlowGroup card(c.title, c.colour);
    // Red is the lowest byte and goes first: 0x123456 splits into 0x56, 0x34 and 0x12, so the line
    // holds 86, 52 and 18.
    EXPECT_EQ(RecordOf(card), c.line);
    const CWrittenCard written = WriteCard(card);
    const auto read = ReadCard<CCardFlowGroup>(written.bytes);
    EXPECT_EQ(read.GetColour(), c.colour);
    EXPECT_EQ(read.GetTitle(), c.title);
    EXPECT_EQ(read.GetChecksum(), written.checksum);
  }
  // Components are cut to eight bits; a line ending after column 20 has an empty title.
  const auto odd = ReadCard<CCardFlowGroup>("FLOWG  256  257   -1\n");
  // 256, 257 and -1 keep their low bytes 0, 1 and 255; packed with red lowest they give 0xFF0100.
  EXPECT_EQ(odd.GetColour(), 0xFF0100u);
  EXPECT_EQ(odd.GetTitle(), "");
}

TEST(CardFlowGroup, DescriptionAndNetworkValues) {
  CCardFlowGroupDescription description("Weekday 07:00-10:00");
  EXPECT_EQ(RecordOf(description), "FLOGDWeekday 07:00-10:00");
  EXPECT_EQ(ReadCard<CCardFlowGroupDescription>(WriteCard(description).bytes).GetDescription(),
            "Weekday 07:00-10:00");
  EXPECT_EQ(ReadCard<CCardFlowGroupDescription>("FLOGD\n").GetDescription(), "");
  EXPECT_THROW(ReadCard<CCardFlowGroupDescription>("FLOWG\n"), errExpectedCardNotFound);

  // 99999 and -9999 fill the five columns, so they are the widest values that pass unchanged.
  for (const auto& [cycle, steps] : std::vector<std::pair<int, int>>{{60, 60}, {1, 1}, {99999, -9999}}) {
    CCardNetworkFlowGroup card(cycle, steps);
    const auto read = ReadCard<CCardNetworkFlowGroup>(WriteCard(card).bytes);
    EXPECT_EQ(read.GetCycleTime(), cycle);
    EXPECT_EQ(read.GetSteps(), steps);
  }
  EXPECT_EQ(RecordOf(CCardNetworkFlowGroup(90, 45)), "NETFG   90   45");
}

TEST(CardNetworkGraphics, SizesRoundTripAndTheSpareFieldIsIgnored) {
  const CNetworkGraphicsValues values{100, 45, 100, 99999, 0, 20, -9999};
  CCardNetworkGraphics card(values);
  // The 0 after the first 100 is the spare field, which has no member in the values. The later 100
  // and 99999 touch, so fields are told apart by column, not by blanks.
  EXPECT_EQ(RecordOf(card), "KNETP  100    0   45  10099999    0   20-9999");
  const auto read = ReadCard<CCardNetworkGraphics>(WriteCard(card).bytes);
  EXPECT_EQ(read.GetValues(), values);
  const auto spare = ReadCard<CCardNetworkGraphics>("KNETP  100  777   45  100  100  100   20   20\n");
  EXPECT_EQ(spare.GetValues(), (CNetworkGraphicsValues{100, 45, 100, 100, 100, 20, 20}));
  CFileDataErrors warnings;
  RecordOf(CCardNetworkGraphics({100000, 45, 100, 100, 100, 20, 20}), &warnings);
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 1);
}
