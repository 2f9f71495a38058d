// The link records and the cards that follow them, and the link connector cards.
#include "cards/card_link.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_link_data.h"

namespace {

// Checks links as records of several lines, where position, common values and major or minor
// details each have their own line, and then the single-line cards for flows, connectors and
// control. Records collects a card's lines without writing them, so layout can be compared line by
// line. WriteCard and ReadCard then take the whole record through bytes, with one checksum for the
// record. Shorter lines pin the defaults for absent fields, which differ between cards, and the
// last test separates clamped values from refused ones.
std::vector<std::string> Records(const CCard& card) {
  std::vector<std::string> records;
  card.GetRecords(records);
  return records;
}

// Members are listed in the order of the KLINK columns, so the two flags at the end are the last
// two fields of that line. 99999 fills its field.
const CLinkRecordValues kLinkValues{250, 100, 100, 35, 99999, 0, true, true};
// Follows the MLINK columns. The flags alternate, so two neighbouring ones swapped in the writer
// would change the expected line.
const CMasterLinkValues kMasterValues{1900, 2, true, false, true, false, true, 1};

}  // namespace

TEST(CardLinkRecord, MajorLinkRecordLinesAndChecksum) {
  CCardMasterLink link(30, 12, CCardVector(true, {12345.7, -8.9}, {-27767, 27767}), kLinkValues, kMasterValues);
  // One card gives four lines in a fixed order, and the last tag tells a major link from a minor
  // one. The start point loses its fractions toward zero: 12345.7 becomes 12345 and -8.9 becomes
  // -8.
  EXPECT_EQ(Records(link), (std::vector<std::string>{
                               "LINK    30   12",
                               "VECT     1 LONG     12345        -8    -27767     27767",
                               "KLINK  250  100  100   3599999    0    1    1",
                               "MLINK 1900    2    1    0    1    0    1    1"}));
  const CWrittenCard written = WriteCard(link);
  const auto read = ReadCard<CCardMasterLink>(written.bytes);
  EXPECT_EQ(read.GetNumber(), 30);
  EXPECT_EQ(read.GetNodeNumber(), 12);
  EXPECT_TRUE(read.GetVector().IsPositionSet());
  EXPECT_EQ(read.GetVector().GetStart(), (CDblPoint{12345, -8}));
  EXPECT_EQ(read.GetVector().GetEnd(), (CDblPoint{-27767, 27767}));
  EXPECT_EQ(read.GetValues(), kLinkValues);
  EXPECT_EQ(read.GetMasterValues(), kMasterValues);
  // The checksum belongs to the whole record, so a line left out of the sum on one side would show
  // here.
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  EXPECT_EQ(link.GetChecksum(), written.checksum);
}

TEST(CardLinkRecord, MinorLinkRecordAndLinkWithoutNode) {
  CCardChildLink child(31, -1, CCardVector(false, {1, 2}, {3, 4}), CLinkRecordValues{}, 30);
  const auto records = Records(child);
  // Stops the test if the count is wrong, because records[3] below would otherwise reach past the
  // end of the vector.
  ASSERT_EQ(records.size(), 4u);
  // A link without a node stores -1 as its node number, and the reader returns it unchanged.
  EXPECT_EQ(records[0], "LINK    31   -1");
  EXPECT_EQ(records[3], "CLINK   30");
  const CWrittenCard written = WriteCard(child);
  const auto read = ReadCard<CCardChildLink>(written.bytes);
  EXPECT_EQ(read.GetNodeNumber(), -1);
  EXPECT_EQ(read.GetMasterNumber(), 30);
  // The vector line is present even for a link with no position; its flag says whether the
  // position is set.
  EXPECT_FALSE(read.GetVector().IsPositionSet());
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  // A minor record where a major one is expected fails at its last line.
  EXPECT_THROW(ReadCard<CCardMasterLink>(written.bytes), errExpectedCardNotFound);
}

TEST(CardLinkRecord, OlderAndShorterLines) {
  const auto read = ReadCard<CCardMasterLink>(
      "LINK    30   12\n"
      "VECT     1  100 -200  300  400\n"
      "KLINK  250  100  100   35    0    0    1\n"          // 40 columns: exclude flag false
      "MLINK 1900    0    1    1    1    1\n");             // 35 columns: not pedestrian, position 0
  // Without LONG the coordinates are read from five columns each, so 100 and -200 come from
  // columns 11-15 and 16-20.
  EXPECT_EQ(read.GetVector().GetStart(), (CDblPoint{100, -200}));
  EXPECT_EQ(read.GetVector().GetEnd(), (CDblPoint{300, 400}));
  EXPECT_TRUE(read.GetValues().ignoreInTotals);
  // The KLINK line holds seven numbers after the tag and ends at column 40. The seventh sets
  // ignoreInTotals, and the absent eighth reads as false.
  EXPECT_FALSE(read.GetValues().excludeIfNoGreen);
  EXPECT_TRUE(read.GetMasterValues().bottleneck);
  EXPECT_FALSE(read.GetMasterValues().pedestrian);
  EXPECT_EQ(read.GetMasterValues().masterPosition, 0);
}

TEST(CardLinkData, FlowGroupAndConnectorCardsRoundTrip) {
  const CLinkFlowGroupValues lfg{1800, 600, true, 30, 25, 10, 100, 99999};
  CCardLinkFlowGroup lfgCard(lfg);
  // 100 and 99999 touch in the last two fields, so the line can be split by column but not by
  // blanks.
  EXPECT_EQ(RecordOf(lfgCard), "LFG   1800  600    1   30   25   10  10099999");
  EXPECT_EQ(ReadCard<CCardLinkFlowGroup>(WriteCard(lfgCard).bytes).GetValues(), lfg);

  const CLinkConnectorFlowGroupValues lcfg{true, -9999, 40, 5, 450};
  CCardLinkConnectorFlowGroup lcfgCard(lcfg);
  // -9999 takes all five columns and touches the flag before it.
  EXPECT_EQ(RecordOf(lcfgCard), "LCFG     1-9999   40    5  450");
  EXPECT_EQ(ReadCard<CCardLinkConnectorFlowGroup>(WriteCard(lcfgCard).bytes).GetValues(), lcfg);

  CCardLinkConnector connector(30, 32767);
  const auto readConnector = ReadCard<CCardLinkConnector>(WriteCard(connector).bytes);
  EXPECT_EQ(readConnector.GetUpstreamLink(), 30);
  EXPECT_EQ(readConnector.GetDownstreamLink(), 32767);

  CCardKelvorLinkDesc description("Northbound approach");
  EXPECT_EQ(ReadCard<CCardKelvorLinkDesc>(WriteCard(description).bytes).GetDescription(), "Northbound approach");
}

TEST(CardLinkData, ControlCards) {
  const CPriorityControlValues giveWay{0, 0, 0, 22, 35, 1200};
  CCardLinkPriorityControl prctl(giveWay);
  EXPECT_EQ(RecordOf(prctl), "PRCTL    0    0    0   22   35 1200");  // no opposing links: zeros
  EXPECT_EQ(ReadCard<CCardLinkPriorityControl>(WriteCard(prctl).bytes).GetValues(), giveWay);
  EXPECT_EQ(ReadCard<CCardPriorityLinkFlowGroup>(WriteCard(*std::make_unique<CCardPriorityLinkFlowGroup>(75)).bytes)
                .GetPercentGivingWayToFirst(),
            75);

  CCardLinkSignalControl signal(7, false);
  EXPECT_EQ(RecordOf(signal), "SGCTL    7    0");
  EXPECT_FALSE(ReadCard<CCardLinkSignalControl>(WriteCard(signal).bytes).GetIgnoreInConsecutiveStages());
  // An absent flag reads as true here, unlike the absent flags in the link record, which read as
  // false. A common default for short lines would change this result.
  EXPECT_TRUE(ReadCard<CCardLinkSignalControl>("SGCTL    7\n").GetIgnoreInConsecutiveStages());  // 10 columns

  CCardLinkFlaredControl flare({1800, 1700, 0}, {4, 6, 0});
  // The three saturation flows come first and then the three lengths, not flow and length in
  // pairs.
  EXPECT_EQ(RecordOf(flare), "FLCTL 1800 1700    0    4    6    0");
  const auto readFlare = ReadCard<CCardLinkFlaredControl>(WriteCard(flare).bytes);
  EXPECT_EQ(readFlare.GetSaturationFlows(), flare.GetSaturationFlows());
  EXPECT_EQ(readFlare.GetLengths(), flare.GetLengths());
  const auto shortFlare = ReadCard<CCardLinkFlaredControl>("FLCTL 1800 1700 1600    9\n");  // 25 columns
  // The line ends after the fourth number, so 9 is the first length and the other two are 0.
  EXPECT_EQ(shortFlare.GetLengths(), (CCardLinkFlaredControl::Flares{9, 0, 0}));
  EXPECT_EQ(ReadCard<CCardLinkFlaredControl>("FLCTL 1800 1700 1600\n").GetLengths(),
            (CCardLinkFlaredControl::Flares{0, 0, 0}));

  CCardFlaredLinkFlowGroup lengths({3, 99999, -1});
  // The first length is right-aligned after the tag and 99999 follows without a blank. The -1 is
  // stored as it stands.
  EXPECT_EQ(RecordOf(lengths), "FLLFG    399999   -1");
  EXPECT_EQ(ReadCard<CCardFlaredLinkFlowGroup>(WriteCard(lengths).bytes).GetLengths(), lengths.GetLengths());
}

TEST(CardLinkData, OverflowRules) {
  CFileDataErrors warnings;
  CLinkFlowGroupValues huge;
  huge.totalFlow = 250000;
  // Takes columns 6-10, the first field after the tag, where 250000 has been cut to the largest
  // number that fits.
  EXPECT_EQ(RecordOf(CCardLinkFlowGroup(huge), &warnings).substr(5, 5), "99999");
  EXPECT_EQ(warnings.GetCount(), 1);
  // A link number cut to 99999 would point at another link, so this card throws where the flow
  // above gave a warning.
  EXPECT_THROW(RecordOf(CCardLinkConnector(100000, 1)), errCardFieldOverflow);
  CMasterLinkValues master;
  master.childCount = 100000;
  // The child count is refused in the same way, and the exception comes while the lines are being
  // formed, before anything goes to a stream.
  EXPECT_THROW(Records(CCardMasterLink(1, 1, CCardVector(false, {}, {}), {}, master)), errCardFieldOverflow);
}
