#include "transyt/work_file_parser.h"

#include "platform/file_system.h"
#include "test_print_file_network.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kelvor;

namespace {

std::string FixtureBytes() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(TransytFixture("transyt.wrk"), bytes));
  return bytes;
}

std::vector<int> Greens(const CTransytLinkFlowProfile& p) {
  return {p.firstGreenStart, p.firstGreenEnd, p.secondGreenStart, p.secondGreenEnd};
}

}  // namespace

TEST(WorkFile, GreenTimesProfilesAndPIOffsetOfEachLink) {
  CTransytResult result(1001);
  result.GetLinkFlowProfiles().AddProfile(42);  // a profile of an earlier run goes
  CTransytTextLines lines(FixtureBytes());
  ASSERT_TRUE(ParseTransytWorkFile(result, lines, 60, 3));

  const CTransytLinkFlowProfiles& profiles = result.GetLinkFlowProfiles();
  EXPECT_EQ(profiles.GetCount(), 3);
  EXPECT_EQ(profiles.FindLinkProfile(42), nullptr);
  const CTransytLinkFlowProfile* one = profiles.FindLinkProfile(1);
  const CTransytLinkFlowProfile* two = profiles.FindLinkProfile(2);
  const CTransytLinkFlowProfile* three = profiles.FindLinkProfile(3);
  ASSERT_TRUE(one && two && three);

  // A 50-character line gives both greens (the second record of link 1 is skipped), 42 the
  // first only, 41 none.
  EXPECT_EQ(Greens(*one), (std::vector<int>{10, 35, 40, 50}));
  EXPECT_EQ(Greens(*two), (std::vector<int>{10, 35, -1, -1}));
  EXPECT_EQ(Greens(*three), (std::vector<int>{-1, -1, -1, -1}));

  EXPECT_EQ(one->GetInProfile().Values(), std::vector<int>(12, 2));
  EXPECT_EQ(one->GetOutProfile().Values(), (std::vector<int>{0, 0, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(two->GetInProfile().Values(), (std::vector<int>{5, 5, 10, 10, 20, 20, 10, 10, 5, 5, 0, 0}));
  EXPECT_EQ(two->GetOutProfile().Values(), (std::vector<int>{0, 0, 0, 0, 30, 30, 20, 10, 10, 0, 0, 0}));
  EXPECT_EQ(three->GetInProfile().GetCount(), 0) << "no profile block for link 3";

  // Decimals in tenths, truncated toward zero; "***" reads 0.
  EXPECT_EQ(one->GetPIOffsetProfile().Values(),
            (std::vector<int>{1234, 0, 70, 2, 10000, 25, 35, 45, 55, 65, 999999, 0}));
  EXPECT_EQ(two->GetPIOffsetProfile().GetCount(), 0);

  // Queue profiles accumulate from the end of green (step 10 for link 1: green end 50 + 3 s of
  // 60 s over 12 steps; step 7 for link 2) until the queue clears.
  EXPECT_EQ(one->OffsetStep(60, 3), 10);
  EXPECT_EQ(two->OffsetStep(60, 3), 7);
  EXPECT_EQ(one->GetQueuedDepartures().Values(), (std::vector<int>{0, 0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(one->GetQueuedArrivals().Values(), (std::vector<int>{6, 8, 10, 12, 14, 0, 0, 2, 4, 6, 2, 4}));
  EXPECT_EQ(two->GetQueuedDepartures().Values(), (std::vector<int>{0, 0, 0, 0, 30, 60, 80, 0, 0, 0, 0, 0}));
  EXPECT_EQ(two->GetQueuedArrivals().Values(), (std::vector<int>{10, 15, 25, 35, 55, 75, 85, 0, 0, 5, 5, 5}));
}

TEST(WorkFile, AFileCutShortIsReportedAndReadsZeros) {
  std::string bytes = FixtureBytes();
  std::string cut = bytes.substr(0, bytes.find("        2       2\r\n"));  // inside link 1's in profile
  CTransytResult result(1001);
  CTransytTextLines lines(cut);
  EXPECT_FALSE(ParseTransytWorkFile(result, lines, 60, 3));
  const CTransytLinkFlowProfile* one = result.GetLinkFlowProfiles().FindLinkProfile(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetInProfile().Values(), (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}));

  // A heading as the last line is cut off too.
  CTransytTextLines headingOnly(" LINK 1 GREEN TIMES\n");
  EXPECT_FALSE(ParseTransytWorkFile(result, headingOnly, 60, 3));
  CTransytTextLines empty("");
  EXPECT_TRUE(ParseTransytWorkFile(result, empty, 60, 3));
  EXPECT_EQ(result.GetLinkFlowProfiles().GetCount(), 0);
}

TEST(WorkFile, ProfileValuesStandTenToALine) {
  struct Case {
    int count, linesRead;
  } cases[] = {{25, 3}, {30, 3}, {0, 0}, {1, 1}};
  std::string text;
  for (int i = 0; i < 5; ++i) text += "       1       2       3       4       5       6       7       8       9      10\n";
  for (const Case& c : cases) {
    CTransytTextLines lines(text);
    CTransytFlowProfile profile;
    EXPECT_TRUE(ReadTransytProfileValues(lines, profile, c.count, 8, false, 1));
    EXPECT_EQ(profile.GetCount(), c.count);
    int left = 0;
    std::string line;
    while (lines.Read(line)) ++left;
    EXPECT_EQ(5 - left, c.linesRead) << c.count;
    if (c.count == 25) {
      EXPECT_EQ(profile.GetAt(24), 5);
    }
  }
}

TEST(FlowProfile, StatisticsAndCyclicAccess) {
  CTransytFlowProfile empty;
  EXPECT_EQ(empty.GetMax(), 0);
  EXPECT_EQ(empty.GetMean(), 0);
  EXPECT_EQ(empty.GetMME(), 0.0);
  EXPECT_EQ(empty.GetAt(3), 0);

  CTransytFlowProfile constant;
  for (int i = 0; i < 4; ++i) constant.AddValue(7);
  EXPECT_EQ(constant.GetMME(), 0.0);

  CTransytFlowProfile p;
  p.AddValue(0);
  p.AddValue(10);
  EXPECT_EQ(p.GetMean(), 5);
  EXPECT_DOUBLE_EQ(p.GetMME(), 1.0);
  EXPECT_EQ(p.GetAt(2), 0) << "a step equal to the count is the first value";
  EXPECT_EQ(p.GetAt(3), 10);

  CTransytFlowProfile negative;
  negative.AddValue(-3);
  negative.AddValue(-1);
  EXPECT_EQ(negative.GetMax(), 0);
  EXPECT_EQ(negative.GetMME(), 0.0);
}

TEST(FlowProfile, OffsetStepFollowsTheLastKnownGreenEnd) {
  CTransytLinkFlowProfile link(-4);
  EXPECT_EQ(link.GetLinkNumber(), 4);
  for (int i = 0; i < 60; ++i) link.GetInProfile().AddValue(1);
  EXPECT_EQ(link.OffsetStep(60, 3), 0) << "no green end known";
  link.firstGreenEnd = 20;
  EXPECT_EQ(link.OffsetStep(60, 3), 23);
  EXPECT_EQ(link.OffsetStep(0, 3), 0);
  link.firstGreenEnd = 58;
  EXPECT_EQ(link.OffsetStep(60, 3), 1) << "wrapped into the cycle";
  link.secondGreenEnd = 40;
  EXPECT_EQ(link.OffsetStep(60, -50), 50);
}

TEST(FlowProfile, QueueAccumulatesFromRedUntilItClears) {
  // In 2 per step; out 0 in red and 4 in green. Green 0..5 of a 12 s cycle in 12 steps.
  CTransytLinkFlowProfile link(1);
  for (int i = 0; i < 12; ++i) {
    link.GetInProfile().AddValue(2);
    link.GetOutProfile().AddValue(i < 6 ? 4 : 0);
  }
  link.firstGreenStart = 0;
  link.firstGreenEnd = 6;
  link.MakeUniformQueueProfiles(12, 0);
  // Red from step 6: arrivals pile up to 12, then green discharges 4 a step against 2 arriving
  // and the departures catch up with the arrivals at step 5 (24 each), where both restart.
  EXPECT_EQ(link.GetQueuedArrivals().Values(), (std::vector<int>{14, 16, 18, 20, 22, 0, 2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(link.GetQueuedDepartures().Values(), (std::vector<int>{4, 8, 12, 16, 20, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WorkFile, ACountBeyondTheMostStepsIsDamageAndReadsNothing) {
  // 999999 values announced on a short file: no more than a cycle's steps are ever made.
  CTransytTextLines lines(" LINK 1 GREEN TIMES\n      1\n IN PROFILE AND LINK NO.\n     1 999999\n       5\n");
  CTransytResult result(1001);
  EXPECT_FALSE(ParseTransytWorkFile(result, lines, 60, 3));
  const CTransytLinkFlowProfile* one = result.GetLinkFlowProfiles().FindLinkProfile(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetInProfile().GetCount(), 0);
}
