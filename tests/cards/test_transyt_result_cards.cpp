// The stored TRANSYT result cards: their line layouts, the print text on one line, values too
// wide for their fields, and the reading of a network's results.
#include <gtest/gtest.h>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/transyt_result_cards.h"
#include "model/kelvor_network.h"

namespace {

// Columns count from 1, so column 41 with width 10 is substr(40, 10). A record that ends inside
// the field gives a shorter string, and one that ends before the field starts makes substr throw.
std::string Field(const std::string& record, int column, int width) { return record.substr(column - 1, width); }

// Leaves the second green at its default, which the layout test expects to be written as -1. The
// costs and the first green's two times differ from each other, so a value read from the wrong
// field shows up.
CTransytLinkResult SampleLink() {
  CTransytLinkResult l;
  l.linkNumber = 12;
  l.actualFlow = 600;
  l.sharedSatFlowLink = -1;
  l.averageSatFlow = 1800;
  l.degreeOfSaturation = 55;
  l.meanCruiseTime = 12;
  l.meanDelay = 21;
  l.uniformDelay = 34;
  l.randomOversatDelay = 6;
  l.meanStops = 65;
  l.meanMaxQueue = 8;
  l.averageExcessQueue = 0;
  l.costOfDelay = 123;
  l.costOfStops = 45;
  l.performanceIndex = 168;
  l.nodeNumber = 3;
  l.firstGreenStart = 10;
  l.firstGreenEnd = 35;
  return l;
}

}  // namespace

// Compares raw columns and not just a read back, because a writer and a reader that shared the
// same wrong layout would still agree with each other.
TEST(TransytResultCards, LinesHoldTheirFieldsAtFixedColumns) {
  EXPECT_EQ(RecordOf(CCardTransytResults(3)), "TRANR    3");

  // The profile is made for link -7 but the record is expected to hold 7: the sign of the link
  // number is not stored.
  CTransytLinkFlowProfile profile(-7);
  profile.firstGreenStart = 10;
  profile.firstGreenEnd = 35;
  EXPECT_EQ(RecordOf(CCardTransytLinkFlowProfile(profile)), "TRNLF    7   10   35   -1   -1")
      << "a link without a second green stores -1";

  CTransytNodeResult bare(4);
  bare.performanceIndex = 12345;
  const std::string node = FormattedRecord([&](CCardLineWriter& w) { CCardTransytNodeResult::Format(w, bare); });
  EXPECT_EQ(node.size(), 50u) << "no stage change times: the line ends after the two counts";
  EXPECT_EQ(Field(node, 41, 10), "    0    0");

  CTransytNodeResult timed(4);
  for (int t : {0, 25, 70000}) timed.AddStageChangeTime(t);
  const std::string timedRecord = FormattedRecord([&](CCardLineWriter& w) { CCardTransytNodeResult::Format(w, timed); });
  // Both counts become 3 and the times follow in five columns each: 0, 25 and 70000. The last
  // fills its field completely, so no blank parts it from 25 and the line ends in 2570000.
  EXPECT_EQ(timedRecord.substr(40), "    3    3    0   2570000");

  const std::string link = FormattedRecord([](CCardLineWriter& w) { CCardTransytLinkResult::Format(w, SampleLink()); });
  // Five tag columns, sixteen fields of ten and four green times of five give 5 + 160 + 20 = 185.
  // The node number is the sixteenth wide field, columns 156 to 165, so the green times start at
  // offset 165.
  ASSERT_EQ(link.size(), 185u);
  EXPECT_EQ(Field(link, 6, 10), "        12");
  EXPECT_EQ(Field(link, 156, 10), "         3");
  EXPECT_EQ(link.substr(165), "   10   35   -1   -1");
  const auto back = ReadCard<CCardTransytLinkResult>(link);
  CTransytLinkResult read;
  back.ApplyTo(read);
  EXPECT_EQ(read.performanceIndex, 168);
  EXPECT_EQ(read.sharedSatFlowLink, -1);
  EXPECT_EQ(read.firstGreenStart, 10);
  EXPECT_EQ(read.firstGreenEnd, 35);
  EXPECT_EQ(read.secondGreenStart, -1);
  EXPECT_EQ(read.secondGreenEnd, -1);

  CTransytTotalsResult totals;
  totals.performanceIndex = 455;
  totals.valid = true;
  totals.routeNumber = 2;
  const std::string totalsRecord = RecordOf(CCardTransytTotalsResult(totals));
  EXPECT_EQ(totalsRecord.size(), 105u);
  // Offset 85 starts the last three fields: the performance index in ten columns, then the valid
  // flag as 1 and the route number in five each, which ends the line at 85 + 20 = 105.
  EXPECT_EQ(totalsRecord.substr(85), "       455    1    2");
}

// The result has results but is not marked up to date, and is then written as if it had none: the
// set, the profile and the text added here leave no trace, while position 2, cycle time 90 and 45
// steps survive.
TEST(TransytResultCards, OutOfDateResultKeepsOnlyItsRunData) {
  CTransytResult result(1001);
  result.AddResultSet("Final Settings");
  result.GetLinkFlowProfiles().AddProfile(3);
  result.PrtText() = "old text\n";
  result.SetRunCycleTime(90);
  result.SetRunSteps(45);
  result.SetHasResults(true);
  EXPECT_EQ(RecordOf(CCardTransytResult(result, 2)), "TRNRE    0    0    2   90   45    0    0");

  // The card carries a position and no result id, so it can be applied to a result with a
  // different id, 1002. Run data alone leaves the status at NeverRun.
  const auto card = ReadCard<CCardTransytResult>("TRNRE    0    0    2   90   45    0    0\r\n");
  CTransytResult read(1002);
  card.ApplyTo(read);
  EXPECT_EQ(read.GetRunCycleTime(), 90);
  EXPECT_EQ(read.GetRunSteps(), 45);
  EXPECT_FALSE(read.HasResults() || read.IsUpToDate());
  EXPECT_EQ(read.GetRunStatus(), CTransytResult::NeverRun);
  EXPECT_EQ(read.GetPrtText(), "");
}

TEST(TransytResultCards, PrintTextStaysOnOneLineAndReadsBackUnchanged) {
  CTransytResult result(1001);
  // Mixes CR LF pairs, a lone LF and a pound sign in UTF-8 (C2 A3), so that both kinds of line end
  // must come back distinct from each other.
  result.PrtText() = "1\r\n TRANSYT \xC2\xA3 costs\r\n\n0FINAL\n";
  result.SetHasResults(true);
  result.SetUpToDate(true);
  CFileDataErrors warnings;
  CCardTransytResult card(result, 1);
  const CWrittenCard written = WriteCard(card, &warnings);
  EXPECT_EQ(warnings.GetCount(), 0);
  // Seven five-column fields follow the tag, 5 + 35 = 40, so the text starts at offset 40. The
  // final CR LF ends the record and is not part of the text; a raw line break within the text
  // would split the card.
  EXPECT_EQ(written.bytes.substr(40),
            "1@\xACr@\xACn TRANSYT \xA3 costs@\xACr@\xACn@\xACn0FINAL@\xACn\r\n")
      << "Windows-1252 bytes, CR written as @\xACr before the LF as @\xACn";

  CTransytResult read(1001);
  ReadCard<CCardTransytResult>(written.bytes).ApplyTo(read);
  EXPECT_EQ(read.GetPrtText(), result.GetPrtText());
  EXPECT_TRUE(read.HasResults() && read.IsUpToDate());
  EXPECT_EQ(read.GetRunStatus(), CTransytResult::ResultsPresent);
}

TEST(TransytResultCards, ValuesTooWideForTheirFieldDoNotShiftTheFieldsAfterThem) {
  CTransytFlowProfile values;
  // 123456 and -20000 need six characters each, so they are stored as 99999 and -9999, the nearest
  // values that fit five columns. That keeps 7 in its own columns, and each change adds one
  // warning.
  for (int v : {5, 123456, -20000, 7}) values.AddValue(v);
  CFileDataErrors warnings;
  const std::string profile = RecordOf(CCardTransytFlowProfile(values), &warnings);
  EXPECT_EQ(profile, "TRNFP    4    599999-9999    7");
  EXPECT_EQ(warnings.GetCount(), 2);
  EXPECT_EQ(ReadCard<CCardTransytFlowProfile>(profile).GetValues(), (std::vector<int>{5, 99999, -9999, 7}));

  CTransytResultSet set(1, "Final Settings");
  set.SetFirstLine(123456);
  set.SetLastLine(200000);
  const auto setCard = ReadCard<CCardTransytResultSet>(RecordOf(CCardTransytResultSet(set), &warnings));
  EXPECT_EQ(setCard.GetName(), "Final Settings");
  EXPECT_EQ(setCard.GetSetNumber(), 1);

  CTransytLinkResult link = SampleLink();
  // Ten columns leave nine digits after a minus sign, so this becomes -999999999, and the
  // five-column green time becomes 99999. The 45 and 35 read back below show that other fields
  // kept their values.
  link.costOfDelay = -2147483647;
  link.firstGreenStart = 123456;
  CTransytLinkResult read;
  ReadCard<CCardTransytLinkResult>(FormattedRecord([&](CCardLineWriter& w) { CCardTransytLinkResult::Format(w, link); }, &warnings)).ApplyTo(read);
  EXPECT_EQ(read.costOfDelay, -999999999);
  EXPECT_EQ(read.costOfStops, 45);
  EXPECT_EQ(read.firstGreenStart, 99999);
  EXPECT_EQ(read.firstGreenEnd, 35);

  // Counts and keys are refused rather than changed.
  CTransytNodeResult node(123456);
  // The number identifies the node, so cutting 123456 to 99999 would silently turn the record into
  // another node's.
  EXPECT_THROW(FormattedRecord([&](CCardLineWriter& w) { CCardTransytNodeResult::Format(w, node); }), errCardFieldOverflow);
}

TEST(TransytResultCards, WrongTagNamesTheExpectedCard) {
  const char* tags[] = {"TRANR", "TRNRE", "TRNLF", "TRNFP", "TRNRS", "TRNTO", "TRNLR", "TRNNR"};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    // The stream is made anew for each tag, so the constructor under test meets the FITGR card
    // first.
    CCardStreamMemory stream("FITGR    0\r\n");
    try {
      const std::string t = tag;
      // Constructing a card reads it, so the exception leaves from one of these branches. FAIL is
      // reached if a constructor accepts the wrong card or if a tag in the list has no branch.
      if (t == "TRANR") CCardTransytResults card(stream);
      if (t == "TRNRE") CCardTransytResult card(stream);
      if (t == "TRNLF") CCardTransytLinkFlowProfile card(stream);
      if (t == "TRNFP") CCardTransytFlowProfile card(stream);
      if (t == "TRNRS") CCardTransytResultSet card(stream);
      if (t == "TRNTO") CCardTransytTotalsResult card(stream);
      if (t == "TRNLR") CCardTransytLinkResult card(stream);
      if (t == "TRNNR") CCardTransytNodeResult card(stream);
      FAIL();
    } catch (const errExpectedCardNotFound& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot find ") + tag + " card");
    }
  }
}

TEST(TransytResultCards, NetworkResultsWrittenInPositionOrderAndReadBack) {
  CKelvorNetwork network(true);
  CFlowGroups& groups = network.GetFlowGroups();
  const int first = groups.InsertFlowGroup(1, -1, true)->GetId();
  const int second = groups.InsertFlowGroup(2, -1, true)->GetId();
  // Ids and positions now disagree: position 1 is the group with id second, position 2 the one
  // with id first. The cards name groups by position, so mixing up the two would be noticed below.
  groups.MoveFlowGroup(2, 1);  // the second flow group now stands first

  // Inserting a flow group has already made its result record, so the lookup can be used at once.
  CTransytResult* result = network.GetTransytResults().FindResult(first);
  result->PrtText() = "print\n";
  result->SetHasResults(true);
  result->SetUpToDate(true);
  CTransytLinkFlowProfile* profile = result->GetLinkFlowProfiles().AddProfile(5);
  profile->GetInProfile().AddValue(3);
  profile->GetPIOffsetProfile().AddValue(9);
  CTransytResultSet* set = result->AddResultSet("Final Settings");
  set->GetAllLinkTotals().performanceIndex = 77;
  set->AddRouteTotals(2, std::make_unique<CTransytTotalsResult>());
  set->AddLinkResult(std::make_unique<CTransytLinkResult>(SampleLink()));
  set->AddNodeResult(std::make_unique<CTransytNodeResult>(3));
  network.GetTransytResults().FindResult(second)->SetRunCycleTime(75);

  std::string bytes;
  CCardOutputMemory output(bytes);
  CIntegrityTotal total;
  WriteTransytResultCards(network, output, total);
  EXPECT_EQ(bytes.substr(0, 32), "TRANR    2\r\nTRNRE    0    0    1") << "position order";

  // One record is emptied and the other removed, so the reading has to fill an existing result and
  // also make a missing one.
  network.GetTransytResults().FindResult(first)->Clear();
  network.GetTransytResults().RemoveResult(second);
  CCardStreamMemory stream(bytes);
  int reparsed = 0;
  // The callback runs once per result read. By then the first group must show its one set, and the
  // other group none.
  ReadTransytResultCards(stream, network, [&](CTransytResult& r) {
    ++reparsed;
    EXPECT_EQ(r.GetResultSetCount(), r.GetFlowGroup() == first ? 1 : 0) << "called after the result's sets";
  });
  EXPECT_EQ(reparsed, 2);
  const CTransytResult* read = network.GetTransytResults().FindResult(first);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetPrtText(), "print\n");
  const CTransytLinkFlowProfile* readProfile = read->GetLinkFlowProfiles().FindLinkProfile(5);
  ASSERT_NE(readProfile, nullptr);
  EXPECT_EQ(readProfile->GetInProfile().Values(), std::vector<int>{3});
  EXPECT_EQ(readProfile->GetPIOffsetProfile().Values(), std::vector<int>{9});
  ASSERT_EQ(read->GetResultSetCount(), 1);
  EXPECT_EQ(read->GetResultSet(1)->GetAllLinkTotals().performanceIndex, 77);
  EXPECT_NE(read->GetResultSet(1)->FindRouteTotals(2), nullptr);
  EXPECT_EQ(read->GetResultSet(1)->FindLinkResult(12)->performanceIndex, 168);
  EXPECT_EQ(network.GetTransytResults().FindResult(second)->GetRunCycleTime(), 75);

  // A flow group that no longer exists, or one named twice, is a corrupt document.
  for (const char* text : {"TRANR    1\r\nTRNRE    0    0    3   60   60    0    0\r\n",
                           "TRANR    2\r\nTRNRE    0    0    1   60   60    0    0\r\nTRNRE    0    0    1   60   60    0    0\r\n"}) {
    // The first text names position 3 where there are two groups; the second names position 1
    // twice. A null callback is accepted.
    CCardStreamMemory corrupt(text);
    EXPECT_THROW(ReadTransytResultCards(corrupt, network, nullptr), errCorruptCardData);
  }
  // Whatever was read, every flow group keeps a result record.
  CCardStreamMemory empty("TRANR    0\r\n");
  // A count of zero brings no TRNRE card at all, yet a lookup by either group id must still find a
  // record.
  ReadTransytResultCards(empty, network, nullptr);
  EXPECT_NE(network.GetTransytResults().FindResult(first), nullptr);
  EXPECT_NE(network.GetTransytResults().FindResult(second), nullptr);
}
