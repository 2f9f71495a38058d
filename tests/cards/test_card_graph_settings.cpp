// The graph settings cards: the four map cards and the flow-profile settings.
#include "cards/card_graph_settings.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"

// Pins the lookup key for a graph's settings, then the cards that store settings under such keys
// and the single card for flow profiles. Map cards write a count followed by key and value pairs;
// reading rebuilds the map, and ApplyTo puts it in place of the document's own. The flow-profile
// card has fixed fields instead, and its ApplyTo corrects a bad cycle count while copying. Values
// too wide for their columns are clamped with a warning, but keys are refused.
TEST(CardGraphSettings, SettingsKey) {
  EXPECT_EQ(GraphSettingsKey(1, 2, 3), 34);  // uniform queue, bottom right of page 2
  EXPECT_EQ(GraphSettingsKey(0, 1, 0), 12);
}

TEST(CardGraphSettings, MapCardsRoundTripInKeyOrder) {
  CCardGraphStepOffsets offsets({{34, -7}, {12, 99999}, {15, 0}});
  // The map sorts its entries, so 34, 12, 15 in the initializer are written as 12, 15, 34 after
  // the count 3. The value 99999 fills its field and touches the key 12 before it.
  EXPECT_EQ(RecordOf(offsets), "GPSTO    3   1299999   15    0   34   -7");
  const CWrittenCard written = WriteCard(offsets);
  const auto read = ReadCard<CCardGraphStepOffsets>(written.bytes);
  EXPECT_EQ(read.GetMap(), offsets.GetMap());
  EXPECT_EQ(read.GetChecksum(), written.checksum);

  CCardGraphScales scales({{15, {0, 5000}}, {16, {-999999999, 2147483647}}});
  // Keys take five columns but scale limits take ten, so one entry is 25 wide and the first ends
  // at column 35. The second entry's -999999999 and 2147483647 each fill ten columns exactly.
  EXPECT_EQ(RecordOf(scales).substr(0, 35), "GPSCA    2   15         0      5000");
  EXPECT_EQ(ReadCard<CCardGraphScales>(WriteCard(scales).bytes).GetMap(), scales.GetMap());

  CCardGraphAutoScale autoScale({{12, false}, {13, true}});
  EXPECT_EQ(RecordOf(autoScale), "GPAUS    2   12    0   13    1");
  EXPECT_EQ(ReadCard<CCardGraphAutoScale>(WriteCard(autoScale).bytes).GetMap(), autoScale.GetMap());

  CCardGraphUseEffectiveGreens greens({{0, true}, {2, false}});
  EXPECT_EQ(ReadCard<CCardGraphUseEffectiveGreens>(WriteCard(greens).bytes).GetMap(), greens.GetMap());
  // Each map card checks its own tag.
  EXPECT_THROW(ReadCard<CCardGraphAutoScale>(RecordOf(greens) + "\n"), errExpectedCardNotFound);
}

TEST(CardGraphSettings, EmptyMapsAndReading) {
  CCardGraphStepOffsets empty;
  EXPECT_EQ(RecordOf(empty), "GPSTO    0");
  // Applying an empty card replaces what the document held.
  std::map<int, int> held{{12, 3}};
  ReadCard<CCardGraphStepOffsets>("GPSTO    0\n").ApplyTo(held);
  EXPECT_TRUE(held.empty());
  // A count below 1 gives an empty map whatever follows.
  EXPECT_TRUE(ReadCard<CCardGraphStepOffsets>("GPSTO   -1   12    3\n").GetMap().empty());
  // The first of two entries with the same key wins; flags read true when not 0.
  const auto twice = ReadCard<CCardGraphAutoScale>("GPAUS    3   12    0   12    1   13    7\n");
  // Key 12 appears with 0 and then 1, so it stays false, and the 7 for key 13 reads as true.
  EXPECT_EQ(twice.GetMap(), (std::map<int, bool>{{12, false}, {13, true}}));
}

TEST(CardGraphSettings, OverflowRules) {
  CFileDataErrors warnings;
  CCardGraphStepOffsets offsets(std::map<int, int>{{12, 100000}});
  EXPECT_EQ(RecordOf(offsets, &warnings), "GPSTO    1   1299999");
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 1);
  CCardGraphStepOffsets badKey(std::map<int, int>{{100000, 1}});
  // A value can be cut to 99999 and still belong to its graph, but a key cut the same way would
  // name a different entry, so writing throws.
  EXPECT_THROW(RecordOf(badKey), errCardFieldOverflow);
}

TEST(CardGraphFlowProfiles, LayoutAndRoundTrip) {
  CCardGraphFlowProfiles defaults;
  EXPECT_EQ(RecordOf(defaults), "GPFLP    1   100.000000000000000       0");
  const auto read = ReadCard<CCardGraphFlowProfiles>(WriteCard(defaults).bytes);
  EXPECT_EQ(read.GetSettings().profileCycles, 1);
  EXPECT_DOUBLE_EQ(read.GetSettings().blockHeight, 100.0);
  EXPECT_FALSE(read.GetSettings().showMME);

  // These heights are exact in binary and need few decimals, so the 15 written decimals bring back
  // the same number.
  const CGraphFlowProfileSettings values[] = {{10, 0.125, true}, {3, -2.5, false}, {1, 99999.5, true}};
  for (const auto& v : values) {
    CCardGraphFlowProfiles card(v);
    const std::string line = RecordOf(card);
    // Tag, cycles, height and flag always end at column 40, whatever the sign or size of the
    // height.
    EXPECT_EQ(line.size(), 40u) << line;
    const auto back = ReadCard<CCardGraphFlowProfiles>(WriteCard(card).bytes);
    EXPECT_EQ(back.GetSettings().profileCycles, v.profileCycles);
    EXPECT_DOUBLE_EQ(back.GetSettings().blockHeight, v.blockHeight);
    EXPECT_EQ(back.GetSettings().showMME, v.showMME);
  }
  // The same line cut after column 35 reads the flag as 0.
  EXPECT_FALSE(ReadCard<CCardGraphFlowProfiles>("GPFLP    1   100.000000000000000      \n").GetSettings().showMME);
}

TEST(CardGraphFlowProfiles, ApplyKeepsProfileCyclesInRange) {
  // Cycles from 1 to 10 are kept. Others become 1, not the nearest limit, so 11 gives 1 and not
  // 10.
  for (const auto& [stored, applied] : std::vector<std::pair<int, int>>{{0, 1}, {11, 1}, {1, 1}, {10, 10}, {-3, 1}}) {
    CGraphFlowProfileSettings target;
    // Pads the number on the left to five columns, for example three blanks before 11. A number
    // longer than five characters would make the unsigned subtraction wrap round.
    ReadCard<CCardGraphFlowProfiles>("GPFLP" + std::string(5 - std::to_string(stored).size(), ' ') +
                                     std::to_string(stored) + "   100.000000000000000       1\n")
        .ApplyTo(target);
    EXPECT_EQ(target.profileCycles, applied) << stored;
    // Replacing the cycle count does not stop the other settings from being applied.
    EXPECT_TRUE(target.showMME);
  }
}

TEST(CardGraphFlowProfiles, BlockHeightTooWideIsClamped) {
  CFileDataErrors warnings;
  const std::string line = RecordOf(CCardGraphFlowProfiles({1, 123456.75, true}), &warnings);
  // The height field has 22 columns: 15 decimals and the point leave six for the sign and whole
  // part. That is why 123456.75 becomes 99999 and -1e9 becomes -99999, the latter with no blank
  // after the cycles.
  EXPECT_EQ(line, "GPFLP    1 99999.000000000000000       1");
  EXPECT_EQ(RecordOf(CCardGraphFlowProfiles({1, -1e9, false}), &warnings),
            "GPFLP    1-99999.000000000000000       0");
  EXPECT_EQ(warnings.GetCount(), 2);
  // Both writes add to the same list, so index 1 is the second warning. Its text gives the
  // original value as well as the saved one.
  EXPECT_EQ(warnings.GetAt(1)->Message,
            "The value -1000000000.000000000000000 does not fit in columns 11-32 of the GPFLP card and was saved "
            "as -99999.000000000000000.");
}
