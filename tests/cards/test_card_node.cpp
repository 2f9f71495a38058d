// The node record (NODE, POINT, KNODE) and the signal cards of a node.
#include "cards/card_node.h"

#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_signal.h"
#include "model/preferences.h"

namespace {

// The members are set in the order of their fields on the KNODE line: the three signal counts, the
// signalled flag, the diameter, then the phase counts and the bonus greens.
CNodeRecordCounts SignalledCounts() {
  CNodeRecordCounts c;
  c.stageCount = 3;
  c.linkDelayCount = 2;
  c.linkIntergreenCount = 6;
  c.signalled = true;
  c.diameter = 150;
  c.phaseCount = 4;
  c.phaseIntergreenCount = 5;
  c.phasesRunningLinkCount = 2;
  c.bonusGreenCount = 1;
  return c;
}

std::vector<std::string> Records(const CCard& card) {
  std::vector<std::string> records;
  card.GetRecords(records);
  return records;
}

}  // namespace

TEST(CardNodeRecord, ThreeLinesAndOneChecksumOnBothSides) {
  // The coordinates lose their fractions toward zero: -27767.9 becomes -27767, which is the edge
  // of the diagram, and 1234.5 becomes 1234.
  CCardKelvorNode record(12, 3, {30, 21, 7}, SignalledCounts(), CCardPoint(true, -27767.9, 1234.5));
  EXPECT_EQ(Records(record), (std::vector<std::string>{
                                 "NODE    12    3   30   21    7",
                                 "POINT    1 LONG    -27767      1234",
                                 "KNODE    3    2    6    1  150    4    5    2    1"}));
  const CWrittenCard written = WriteCard(record);
  const auto read = ReadCard<CCardKelvorNode>(written.bytes);
  EXPECT_EQ(read.GetNumber(), 12);
  EXPECT_EQ(read.GetLinkCount(), 3);
  EXPECT_EQ(read.GetLinkNumbers(), (std::vector<int>{30, 21, 7}));
  // The counts are compared as a whole, so every field of the KNODE line is covered here.
  EXPECT_EQ(read.GetCounts(), SignalledCounts());
  EXPECT_TRUE(read.GetPoint().IsPositionSet());
  EXPECT_EQ(read.GetPoint().GetX(), -27767);
  EXPECT_EQ(read.GetPoint().GetY(), 1234);
  // The written record and the read one give the same checksum, POINT line included.
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  EXPECT_EQ(record.GetChecksum(), written.checksum);
  // The point keeps the checksum of its own line apart from the record's total.
  EXPECT_EQ(read.GetPoint().GetChecksum(), CCard::LineChecksum("POINT    1 LONG    -27767      1234"));
}

TEST(CardNodeRecord, NonSignalled) {
  CNodeRecordCounts plain;
  plain.diameter = 99;
  // The position is marked as not set although coordinates are given. Both facts have to survive,
  // so the coordinates are written and read even when the flag is 0.
  CCardKelvorNode node(1, 0, {}, plain, CCardPoint(false, 5, 6));
  // A node without signals still gets a KNODE line, because that line also carries the diameter.
  // The flag in the fourth field is 0.
  EXPECT_EQ(Records(node)[2], "KNODE    0    0    0    0   99    0    0    0    0");
  const auto read = ReadCard<CCardKelvorNode>(WriteCard(node).bytes);
  EXPECT_FALSE(read.GetCounts().signalled);
  EXPECT_EQ(read.GetCounts().diameter, 99);
  EXPECT_FALSE(read.GetPoint().IsPositionSet());  // coordinates carried, position unset
  EXPECT_EQ(read.GetPoint().GetX(), 5);
}

TEST(CardNodeRecord, OlderKnodeLinesAndPoints) {
  // Each line is longer than the one before. A count that the line doesn't reach reads as 0, but a
  // missing diameter takes the default from the preferences, since 0 would be no usable size.
  const struct { std::string knode; int diameter, phases, phaseIgs, phrli, bonus; } cases[] = {
      {"KNODE    3    2    6    1", Preferences().DefNodeDiameter, 0, 0, 0, 0},  // 25 columns
      {"KNODE    3    2    6    1  120", 120, 0, 0, 0, 0},
      {"KNODE    3    2    6    1  120    4    5", 120, 4, 5, 0, 0},
      {"KNODE    3    2    6    1  120    4    5    2    1", 120, 4, 5, 2, 1},
  };
  for (const auto& c : cases) {
    const auto read = ReadCard<CCardKelvorNode>("NODE     5    0\nPOINT    1   12   34\n" + c.knode + "\n");
    // The KNODE text is added to the message so that a failure tells which case it came from.
    EXPECT_EQ(read.GetCounts().diameter, c.diameter) << c.knode;
    EXPECT_EQ(read.GetCounts().phaseCount, c.phases) << c.knode;
    EXPECT_EQ(read.GetCounts().phaseIntergreenCount, c.phaseIgs) << c.knode;
    EXPECT_EQ(read.GetCounts().phasesRunningLinkCount, c.phrli) << c.knode;
    EXPECT_EQ(read.GetCounts().bonusGreenCount, c.bonus) << c.knode;
    EXPECT_TRUE(read.GetCounts().signalled);
    // A POINT line without the marker: x from 11-15, y from 16-20.
    EXPECT_TRUE(read.GetPoint().IsPositionSet());
    EXPECT_EQ(read.GetPoint().GetX(), 12);
    EXPECT_EQ(read.GetPoint().GetY(), 34);
  }
  // A NODE list shorter than its count gives the numbers the line holds (the count stays).
  const auto cut = ReadCard<CCardKelvorNode>("NODE     5    3   40\nPOINT    0\nKNODE\n");
  EXPECT_EQ(cut.GetLinkCount(), 3);
  EXPECT_EQ(cut.GetLinkNumbers(), (std::vector<int>{40}));
}

TEST(CardNodeRecord, EachLineChecksItsTag) {
  // Returns the message of the missing-card exception, or a fixed text when the record is read, so
  // the four cases below can be compared as plain strings.
  auto message = [](const std::string& bytes) {
    try {
      ReadCard<CCardKelvorNode>(bytes);
    } catch (const errExpectedCardNotFound& error) {
      return std::string(error.what());
    }
    return std::string("(no error)");
  };
  // Tags are compared with their case, so a lower-case node is not accepted.
  EXPECT_EQ(message("node     5    0\n"), "Cannot find NODE card");
  // The three lines must come in order: a KNODE line where POINT is due is reported as a missing
  // POINT card.
  EXPECT_EQ(message("NODE     5    0\nKNODE\n"), "Cannot find POINT card");
  // Reaching the end of the file gives the same error as finding another tag.
  EXPECT_EQ(message("NODE     5    0\nPOINT    0\n"), "Cannot find KNODE card");
  // Only the tag is required. A KNODE line without any fields is still a complete record.
  EXPECT_EQ(message("NODE     5    0\nPOINT    0\nKNODE\n"), "(no error)");
}

TEST(CardSignal, StageCard) {
  // The stage number comes before the node number on this card, while the delay and intergreen
  // cards begin with the node. The fields are stage 2, node 12, minimum 7, a count of 3 and then
  // the link numbers.
  CCardStage stage(2, 12, 7, 3, {30, 21, 7});
  EXPECT_EQ(RecordOf(stage), "STAGE    2   12    7    3   30   21    7");
  const auto read = ReadCard<CCardStage>(WriteCard(stage).bytes);
  EXPECT_EQ(read.GetStageNumber(), 2);
  EXPECT_EQ(read.GetNodeNumber(), 12);
  EXPECT_EQ(read.GetMinimum(), 7);
  EXPECT_EQ(read.GetCount(), 3);
  EXPECT_EQ(read.GetLinkNumbers(), (std::vector<int>{30, 21, 7}));
  // Count 3 with two link numbers: a count asks for no more values than the line holds.
  EXPECT_EQ(ReadCard<CCardStage>("STAGE    1   12    7    3   30   21\n").GetLinkNumbers(),
            (std::vector<int>{30, 21}));
  // A count of 99999 makes no more numbers than the line's fields either.
  EXPECT_EQ(ReadCard<CCardStage>("STAGE    1   12    799999   30   2\n").GetLinkNumbers(), (std::vector<int>{30, 2}));
}

TEST(CardSignal, DelaysAndBonusGreensDifferOnlyInTagAndMarker) {
  // After the tag come the node, the two stages, the link and the value. The last field is a fixed
  // marker: 1 for a delay and 0 for a bonus green.
  CCardLinkDelay lag(12, 1, 2, 30, 4);
  CCardLinkBonusGreen bonus(12, 2, 3, 32767, -9999);
  EXPECT_EQ(RecordOf(lag), "LDEL    12    1    2   30    4    1");
  // The fields 3, 32767 and -9999 run together without a blank, so the line can only be split by
  // its columns.
  EXPECT_EQ(RecordOf(bonus), "LBNGR   12    2    332767-9999    0");
  const auto readLag = ReadCard<CCardLinkDelay>("LDEL    12    1    2   30    4    7\n");  // marker ignored
  EXPECT_EQ(readLag.GetValue(), 4);
  EXPECT_EQ(readLag.GetLinkNumber(), 30);
  const auto readBonus = ReadCard<CCardLinkBonusGreen>(WriteCard(bonus).bytes);
  EXPECT_EQ(readBonus.GetNodeNumber(), 12);
  EXPECT_EQ(readBonus.GetFromStage(), 2);
  EXPECT_EQ(readBonus.GetToStage(), 3);
  EXPECT_EQ(readBonus.GetLinkNumber(), 32767);
  EXPECT_EQ(readBonus.GetValue(), -9999);
  // The two cards have the same layout, so the tag alone keeps a delay from being read as a bonus
  // green.
  EXPECT_THROW(ReadCard<CCardLinkBonusGreen>(RecordOf(lag) + "\n"), errExpectedCardNotFound);
}

TEST(CardSignal, IntergreensAndPhases) {
  CCardLinkIntergreen lig(12, 30, 21, -1);
  CCardPhaseIntergreen phig(12, 1, 4, 99999);
  EXPECT_EQ(RecordOf(lig), "LIG     12   30   21   -1");
  // 4 and 99999 stand side by side here: the value fills its five columns.
  EXPECT_EQ(RecordOf(phig), "PHIG    12    1    499999");
  const auto readLig = ReadCard<CCardLinkIntergreen>(WriteCard(lig).bytes);
  EXPECT_EQ(readLig.GetFrom(), 30);
  EXPECT_EQ(readLig.GetTo(), 21);
  EXPECT_EQ(readLig.GetValue(), -1);
  EXPECT_EQ(ReadCard<CCardPhaseIntergreen>(WriteCard(phig).bytes).GetValue(), 99999);

  // This card begins with the link and names no node. The count of 2 is taken from the length of
  // the list.
  CCardPhasesRunningLink phrli(30, {1, 3});
  EXPECT_EQ(RecordOf(phrli), "PHRLI   30    2    1    3");
  EXPECT_EQ(ReadCard<CCardPhasesRunningLink>(WriteCard(phrli).bytes).GetPhaseNumbers(), (std::vector<int>{1, 3}));
  // The 9 is on the line but the count is 0, so it is not read. The count sets the upper limit and
  // the length of the line can only lower it.
  EXPECT_TRUE(ReadCard<CCardPhasesRunningLink>("PHRLI   30    0    9\n").GetPhaseNumbers().empty());
}

TEST(CardSignal, StageSequence) {
  CCardStageSequence sequence(12, false, 5, {{1, 20}, {2, 40}});
  // The fields are node 12, 2 runs, the double cycling flag 0 and offset 5. Each run then takes
  // two fields, the stage number and its time: stage 1 for 20, stage 2 for 40.
  EXPECT_EQ(RecordOf(sequence), "STSEQ   12    2    0    5    1   20    2   40");
  const CWrittenCard written = WriteCard(sequence);
  const auto read = ReadCard<CCardStageSequence>(written.bytes);
  EXPECT_EQ(read.GetNodeNumber(), 12);
  EXPECT_FALSE(read.GetDoubleCycled());
  EXPECT_EQ(read.GetOffset(), 5);
  EXPECT_EQ(read.GetRuns(), sequence.GetRuns());
  EXPECT_EQ(read.GetChecksum(), written.checksum);
  // This line covers what the first sequence leaves out: the flag set to 1 and a negative offset.
  const auto doubled = ReadCard<CCardStageSequence>("STSEQ    3    2    1   -4    1   30\n");
  EXPECT_TRUE(doubled.GetDoubleCycled());
  EXPECT_EQ(doubled.GetOffset(), -4);
  // Two runs announced, one on the line: one is read, and the count stays for the loader to refuse.
  EXPECT_EQ(doubled.GetRuns(), (std::vector<CCardStageSequence::Run>{{1, 30}}));
  EXPECT_EQ(doubled.GetCount(), 2);
  // Times are clamped, numbers refused.
  CFileDataErrors warnings;
  // The 100000 is the time of the run, so it is cut to fit with one warning. In the next
  // expectation the same 100000 stands as the stage number and is refused, because a changed
  // number would name another stage.
  RecordOf(CCardStageSequence(3, false, 0, {{1, 100000}}), &warnings);
  EXPECT_EQ(warnings.GetCount(), 1);
  EXPECT_THROW(RecordOf(CCardStageSequence(3, false, 0, {{100000, 1}})), errCardFieldOverflow);
}
