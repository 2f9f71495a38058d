// The texts written beside links and connectors: every link info item on a small network of the
// kinds of link that matter, the connector items, and the displays that hold six of each.
#include <clocale>
#include <map>
#include <vector>

#include "model/link_connector_info.h"
#include "model/link_delays.h"
#include "model/link_info.h"
#include "model/link_text_formats.h"
#include "model/master_link.h"
#include "model/transyt_results.h"
#include "signal_fixture.h"

namespace {

// The links of the fixture the table reads.
enum LinkCase {
  OneGreen,        // link 10: signalled, green in the last stage only, lags and a bonus green
  TwoGreens,       // link 20: signalled, greens in stages 1 and 3; has inflows and outflows
  TwoGreensNoSet,  // link 20 with no result set selected
  NoGreen,         // link 30: signalled but in no stage
  GiveWay,         // link 40: give-way at an unsignalled node
  Flared,          // link 50: signalled and flared, in no stage
  MinorOfFlared,   // link 51: minor link sharing link 50's stop line
  BusEntry,        // link 60: entry link whose traffic is buses; no TRANSYT result
};

// The fixture builds one network in which a text item can meet a value, a zero or nothing to show.
// Traffic flows from link 60 through link 20 to link 40, while links 10, 30 and 50 have no
// connectors. Signals run four stages of 15 s, so times count within a 60 s cycle. Changing a
// number in SetUp means working out the matching rows of kLinkInfoTable again.
class LinkInfoTexts : public SignalTest {
protected:
  // Plain pointers keyed by case; the map deletes nothing. TwoGreens and TwoGreensNoSet point at
  // the same link, and only Text tells them apart.
  std::map<LinkCase, CKelvorLink*> links;
  // Holds results for links 20 and 10 only. GoogleTest builds a new fixture object for each test,
  // so one test's results do not carry over to another.
  CTransytResultSet results{1, "Final Settings"};

  void SetUp() override {
    // The base set-up comes first because the stage and link helpers, and the members control and
    // fg used below, come from the base fixture.
    SignalTest::SetUp();
    CStage* s1 = Stage();
    CStage* s2 = Stage();
    CStage* s3 = Stage();
    CStage* s4 = Stage();

    // The second argument comes back as the minimum green: 7 here and 6 for link 50. Link 51 is
    // given no minimum of its own, yet its row expects 6, taken from link 50.
    CMasterLink* one = SigLink(10, 7);
    CMasterLink* two = SigLink(20);
    CMasterLink* none = SigLink(30);
    CMasterLink* flared = SigLink(50, 6);
    flared->SetControlType(ControlSignal, true);
    flared->SetSaturationFlow(1900, false);
    // Fetched after the control type is set with its flag true; keep that order. The minor link
    // made below has no flare values of its own and is expected to show these.
    CFlaredLinkControl* flares = flared->GetFlareControl();
    for (int i = 0; i < 3; ++i) {
      // Gives lengths 4, 5, 6 and, on the next line, saturation flows 1800, 1700, 1600. The values
      // differ for each flare, so an item that reads the wrong index fails its row.
      flares->SetFlareLength(fg, i, 4 + i, false);
      flares->SetFlareSatFlow(i, 1800 - 100 * i, false);
    }
    CChildLink* minor = Minor(51, flared);
    s4->AddLink(one, false);
    // Link 20 runs in stages 1 and 3 but not in 2, which splits its green in two. Links 30 and 50
    // are added to no stage: their start and end texts are empty, but their total green is "0"
    // because they are still signalled.
    s1->AddLink(two, false);
    s3->AddLink(two, false);
    Runs({s1, s2, s3, s4}, {15, 15, 15, 15});  // link 10 green [45,60), link 20 [0,15) and [30,45)
    // Link 10 starts 3 s late and ends 2 s late, plus a bonus second: green 48 to 3, 15 s.
    control->GetLinkDelays().AddDelay(s3, s4, one)->SetValue(3);
    // The green of the last stage ends at the change from stage 4 back to stage 1, hence this pair
    // of stages. The end falls at 60 + 2 + 1 = 63, which wraps to 3 in the 60 s cycle, and the
    // duration is still 63 - 48 = 15.
    control->GetLinkDelays().AddDelay(s4, s1, one)->SetValue(2);
    // At the end of a green the bonus adds to the lag, so the end lag item shows 2 + 1 = 3. At a
    // start it counts the other way: the 2 s bonus set below for link 20 appears as a start lag of
    // -2.
    control->GetBonusGreens().AddDelay(s4, s1, one)->SetValue(1);
    // Link 20's second green starts 2 s early: 28 to 45, 17 s.
    control->GetBonusGreens().AddDelay(s2, s3, two)->SetValue(2);

    CMasterLink* giveWay = Major(40, Node(2, NodeTypeNotSignalled));
    giveWay->SetControlType(ControlGiveWay, false);
    CPriorityLinkControl* priority = giveWay->GetPriorityLinkControl();
    // Only the first opposing link is set. The item for the second is expected to show "0" on this
    // link, whereas links without give-way control show an empty text there.
    priority->SetFirstOpposingLink(10, false);
    priority->SetCoefficientA1(50, false);
    priority->SetCoefficientA2(60, false);
    priority->SetMaxOpposedFlow(700, false);
    priority->SetPercentGivingWayToFirst(fg, 30, false);


    CMasterLink* bus = Major(60, Node(3, NodeTypeNotSignalled));
    CLinkFlowGroup* busTraffic = bus->GetOrCreateFlowGroup(fg);
    // With the flag set, the entry cruise item must show the bus speed, 25. The cruise value of 40
    // below is there to be ignored; if it appears, the wrong branch was taken.
    busTraffic->m_bus = true;
    busTraffic->m_busSpeed = 25;
    busTraffic->m_busStopTime = 12;
    busTraffic->m_cruise = 40;

    // Link 20: 500 in total, 100 of it uniform, 350 coming in from link 60, 480 going on to 40.
    CLinkFlowGroup* traffic = two->GetOrCreateFlowGroup(fg);
    // The two loss items are signed differences. On exit it is outflow less total, 480 - 500 =
    // -20. On entry it is total less uniform and inflow, 500 - 100 - 350 = +50. A zero difference
    // is written "+0".
    traffic->m_totalFlow = 500;
    traffic->m_uniformFlow = 100;
    // This cruise value must not appear in the entry cruise item, because link 20 is fed by link
    // 60 and so is not an entry link.
    traffic->m_cruise = 30;
    traffic->m_flowMultiplier = 120;
    traffic->m_cruiseMultiplier = 90;
    // The first link feeds the second, so 350 is outflow for link 60 and inflow for link 20. Link
    // 60 has no total flow set, which makes its exit loss 350 - 0 = +350.
    Connect(bus, two)->SetFlow(fg, 350, false);
    // Link 40 receives 480 but has no total flow of its own, so its entry loss is 0 - 480 = -480.
    Connect(two, giveWay)->SetFlow(fg, 480, false);
    // Link 10 has no connector leading into it, so it counts as an entry link and shows 33. Its
    // traffic is not buses, so its bus stop time stays empty.
    one->GetOrCreateFlowGroup(fg)->m_cruise = 33;
    two->SetDescription("Main St NB");
    two->SetLength(120, false);
    two->SetDelayWeight(150, false);
    two->SetStopWeight(90, false);
    two->SetPlatoonDispersionFactor(35, false);
    two->SetQueueLimit(40, false);
    two->SetQueuePenalty(5, false);

    auto result = std::make_unique<CTransytLinkResult>();
    // The link number is what ties a result to its link. Link 60 gets no result, so its result
    // items are empty even though a result set is selected.
    result->linkNumber = 20;
    result->actualFlow = 480;
    result->averageSatFlow = 1850;
    // Capacity is not stored but follows from flow and saturation: 480 * 100 / 70 = 685.7, shown
    // as 685 with the fraction dropped.
    result->degreeOfSaturation = 70;
    result->meanCruiseTime = 14;
    // Mean time on the link is the cruise time plus this delay, 14 + 22 = 36.
    result->meanDelay = 22;
    // Delays, costs, the excess queue and the performance index are held in tenths, so 123 reads
    // "12.3". Total delay is the sum of the two delays, 123 + 45 = 168, or "16.8".
    result->uniformDelay = 123;
    result->randomOversatDelay = 45;
    result->meanStops = 64;
    result->meanMaxQueue = 9;
    // A negative value smaller than one whole unit: -7 must read "-0.7". Dividing by ten as an
    // integer gives 0 and would lose the sign.
    result->averageExcessQueue = -7;
    result->costOfDelay = 1001;
    result->costOfStops = 305;
    result->performanceIndex = 2048;
    results.AddLinkResult(std::move(result));
    auto idle = std::make_unique<CTransytLinkResult>();  // a link that carried no traffic
    idle->linkNumber = 10;
    // With a degree of saturation of zero, capacity cannot be found by division and must read "0".
    // This also separates a result of zero, "0%", from no result at all, which is empty.
    results.AddLinkResult(std::move(idle));

    links = {{OneGreen, one},   {TwoGreens, two}, {TwoGreensNoSet, two},   {NoGreen, none},
             {GiveWay, giveWay}, {Flared, flared}, {MinorOfFlared, minor}, {BusEntry, bus}};
  }

  // Makes a new item for each call and reads it against the chosen link. The item is used without
  // a null check, so the type must be one that Create knows; a case absent from the map makes at()
  // throw.
  std::string Text(int type, LinkCase c) {
    const auto item = CLinkInfo::Create(type);
    return item->GetText(*links.at(c), c == TwoGreensNoSet ? nullptr : &results, fg);
  }
};

struct LinkInfoRow {
  int type;
  const char* shortTitle;
  const char* longTitle;
  // Lists only the links that show something about the type, not every case. An empty string means
  // the item does not apply, while "0" means it applies and the value is zero: total green is "0"
  // for link 30 but empty for link 40.
  std::vector<std::pair<LinkCase, const char*>> values;
};

// Every item type with its titles and its text for the links that show its behaviour.
const LinkInfoRow kLinkInfoTable[] = {
    {0, "", "", {{TwoGreens, ""}, {GiveWay, ""}}},
    {1, "Link Num", "Link: Number", {{TwoGreens, "20"}, {MinorOfFlared, "51"}}},
    {2, "Tot", "Flows: Total Flow", {{TwoGreens, "500"}, {OneGreen, "0"}}},
    {3, "Uni", "Flows: Uniform Flow", {{TwoGreens, "100"}}},
    {4, "Out", "Flows: Total Out Flow", {{TwoGreens, "480"}, {GiveWay, "0"}}},
    {5, "In", "Flows: Total In Flow", {{TwoGreens, "350"}, {GiveWay, "480"}}},
    {6, "XLoss", "Flows: Flow Loss on Exit", {{TwoGreens, "-20"}, {OneGreen, "+0"}, {BusEntry, "+350"}}},
    {7, "Loss", "Flows: Flow Loss ", {{TwoGreens, "+50"}, {OneGreen, "+0"}, {GiveWay, "-480"}}},
    {8, "Sat", "Flows: Saturation Flow", {{Flared, "1900"}, {MinorOfFlared, "1900"}, {GiveWay, "0"}}},
    {9, "SGrn", "Signal Timings: Start Time Green 1",
     {{OneGreen, "48"}, {TwoGreens, "0"}, {NoGreen, ""}, {GiveWay, ""}}},
    {10, "EGrn", "Signal Timings: End Time Green 1", {{OneGreen, "3"}, {TwoGreens, "15"}, {NoGreen, ""}}},
    {11, "SGrn", "Signal Timings: Start Time Green 2", {{TwoGreens, "28"}, {OneGreen, ""}}},
    {12, "EGrn", "Signal Timings: End Time Green 2", {{TwoGreens, "45"}, {OneGreen, ""}}},
    {13, "SStageNum1", "Signal Timings: Start Stage Num Green 1", {{OneGreen, "4"}, {TwoGreens, "1"}, {GiveWay, ""}}},
    // The green of the last stage run ends when the first stage runs again.
    {14, "EStageNum1", "Signal Timings: End Stage Num Green 1", {{OneGreen, "1"}, {TwoGreens, "2"}, {NoGreen, ""}}},
    {15, "SStageNum2", "Signal Timings: Start Stage Num Green 2", {{TwoGreens, "3"}, {OneGreen, ""}}},
    {16, "EStageNum2", "Signal Timings: End Stage Num Green 2", {{TwoGreens, "4"}, {OneGreen, ""}}},
    {17, "SLag", "Signal Timings: Start Lag Green 1", {{OneGreen, "3"}, {TwoGreens, "0"}, {GiveWay, ""}}},
    {18, "ELag", "Signal Timings: End Lag Green 1", {{OneGreen, "3"}, {TwoGreens, "0"}}},
    {19, "SLag", "Signal Timings: Start Lag Green 2", {{TwoGreens, "-2"}, {OneGreen, ""}}},
    {20, "ELag", "Signal Timings: End Lag Green 2", {{TwoGreens, "0"}, {OneGreen, ""}}},
    {21, "A1", "Give-way: Coefficient A1", {{GiveWay, "50"}, {TwoGreens, ""}}},
    {22, "A2", "Give-way: Coefficient A2", {{GiveWay, "60"}, {Flared, ""}}},
    {23, "Opp1", "Give-way: Opposing Link 1", {{GiveWay, "10"}}},
    {24, "Opp2", "Give-way: Opposing Link 2", {{GiveWay, "0"}, {BusEntry, ""}}},
    {25, "Max", "Give-way: Max Flow", {{GiveWay, "700"}}},
    {26, "%1Only", "Give-way: % Give Way to First Link Only", {{GiveWay, "30"}, {TwoGreens, ""}}},
    {27, "AveSat", "TRANSYT Results: Average Saturation Flow", {{TwoGreens, "1850"}, {BusEntry, ""}}},
    {28, "Cap", "TRANSYT Results: Capacity",
     {{TwoGreens, "685"}, {OneGreen, "0"}, {BusEntry, ""}, {TwoGreensNoSet, ""}}},
    {29, "DSat", "TRANSYT Results: Degree Of Saturation", {{TwoGreens, "70%"}, {OneGreen, "0%"}, {BusEntry, ""}}},
    {30, "Grn1", "Signal Timings: Green 1 Duration", {{OneGreen, "15"}, {TwoGreens, "15"}, {NoGreen, ""}}},
    {31, "Grn2", "Signal Timings: Green 2 Duration", {{TwoGreens, "17"}, {OneGreen, ""}}},
    {32, "TotGrn", "Signal Timings: Total Green Duration",
     {{OneGreen, "15"}, {TwoGreens, "32"}, {NoGreen, "0"}, {Flared, "0"}, {GiveWay, ""}}},
    {33, "UniD", "TRANSYT Results: Uniform Delay", {{TwoGreens, "12.3"}, {OneGreen, "0.0"}, {BusEntry, ""}}},
    {34, "R+OD", "TRANSYT Results: Random+Oversat Delay", {{TwoGreens, "4.5"}}},
    {35, "TotD", "TRANSYT Results: Total Delay", {{TwoGreens, "16.8"}, {TwoGreensNoSet, ""}}},
    {36, "CrTim", "TRANSYT Results: Mean Cruise Time per PCU", {{TwoGreens, "14"}}},
    {37, "DelPcu", "TRANSYT Results: Mean Delay per PCU", {{TwoGreens, "22"}}},
    {38, "PcuT", "TRANSYT Results: Mean Time on Link per PCU", {{TwoGreens, "36"}, {BusEntry, ""}}},
    {39, "CDel", "TRANSYT Results: Cost of Delay", {{TwoGreens, "100.1"}}},
    {40, "%Stps", "TRANSYT Results: Mean Stops per PCU", {{TwoGreens, "64%"}}},
    {41, "CStp", "TRANSYT Results: Cost of Stops", {{TwoGreens, "30.5"}}},
    {42, "MMQ", "TRANSYT Results: Mean Max Queue", {{TwoGreens, "9"}}},
    {43, "XSPcu", "TRANSYT Results: Average Excess Queue", {{TwoGreens, "-0.7"}}},
    {44, "PI", "TRANSYT Results: Performance Index", {{TwoGreens, "204.8"}}},
    {45, "ActFlw", "TRANSYT Results: Actual Flow", {{TwoGreens, "480"}, {BusEntry, ""}}},
    {46, "Desc", "Link: Description", {{TwoGreens, "Main St NB"}, {OneGreen, ""}}},
    {47, "Length", "Link: Length", {{TwoGreens, "120"}}},
    // Entry values only where traffic enters the network; buses travel at the bus speed.
    {48, "Cruise Time/Spd", "Link: Entry Cruise Time/Spd or Bus Speed",
     {{BusEntry, "25"}, {OneGreen, "33"}, {TwoGreens, ""}}},
    {49, "Bus Stop Time", "Link: Entry Bus Stop Time", {{BusEntry, "12"}, {OneGreen, ""}, {TwoGreens, ""}}},
    {50, "Delay Weight", "Link: Delay Weight", {{TwoGreens, "150"}}},
    {51, "Stop Weight", "Link: Stop Weight", {{TwoGreens, "90"}}},
    {52, "Platoon Disp.", "Link: Platoon Dispersion Factor", {{TwoGreens, "35"}}},
    {53, "Queue Cap.", "Link: Queue Stacking Capacity", {{TwoGreens, "40"}}},
    {54, "XS Queue Weight", "Link: Excess Queue Weight", {{TwoGreens, "5"}}},
    {55, "Min Grn", "Signal Timings: Minimum Green Time", {{OneGreen, "7"}, {MinorOfFlared, "6"}, {GiveWay, ""}}},
    {56, "Flow Mult", "Link: Flow Multiplier", {{TwoGreens, "120"}, {OneGreen, "100"}}},
    {57, "Spd/Time Mult", "Link: Cruise Speed/Time Multiplier", {{TwoGreens, "90"}}},
    {58, "Fl. 1 Len", "Flares: Flare 1 Length", {{Flared, "4"}, {MinorOfFlared, "4"}, {TwoGreens, ""}}},
    {59, "Fl. 2 Len", "Flares: Flare 2 Length", {{Flared, "5"}}},
    {60, "Fl. 3 Len", "Flares: Flare 3 Length", {{Flared, "6"}, {GiveWay, ""}}},
    {61, "Fl. 1 Sat", "Flares: Flare 1 Sat Flow", {{Flared, "1800"}, {MinorOfFlared, "1800"}, {TwoGreens, ""}}},
    {62, "Fl. 2 Sat", "Flares: Flare 2 Sat Flow", {{Flared, "1700"}}},
    {63, "Fl. 3 Sat", "Flares: Flare 3 Sat Flow", {{Flared, "1600"}, {BusEntry, ""}}},
};

TEST_F(LinkInfoTexts, EveryTypeOnTheLinksThatShowIt) {
  // Ties the table to the factory's count, so adding an item type without a row fails here.
  ASSERT_EQ(std::size(kLinkInfoTable), static_cast<std::size_t>(CLinkInfo::kTypeCount));
  for (const LinkInfoRow& row : kLinkInfoTable) {
    const auto item = CLinkInfo::Create(row.type);
    // An assertion that ends the test, because the lines below use the item.
    ASSERT_NE(item, nullptr) << row.type;
    EXPECT_EQ(item->GetType(), row.type);
    EXPECT_EQ(item->GetShortTitle(), row.shortTitle) << row.type;
    EXPECT_EQ(item->GetLongTitle(), row.longTitle) << row.type;
    for (const auto& [linkCase, value] : row.values)
      EXPECT_EQ(Text(row.type, linkCase), value) << "type " << row.type << ", case " << linkCase;
  }
}

TEST_F(LinkInfoTexts, ResultItemsAreEmptyWithoutAResultSet) {
  // The types that read a TRANSYT result. Types 30 to 32 are left out because they come from the
  // signal timings and have a value without any result set.
  for (int type : {27, 28, 29, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45})
    EXPECT_EQ(Text(type, TwoGreensNoSet), "") << type;
}

// A description of any length (a card file holds one of megabytes) is written beside the link as
// its beginning only, never cut inside a character.
TEST_F(LinkInfoTexts, ALongDescriptionShowsItsBeginning) {
  // Placed at the front so that it falls inside the text shown and makes the count of bytes differ
  // from the count of characters.
  std::string description = "\xC3\xA9";  // two bytes
  while (description.size() < (1u << 20)) description += "Main Street northbound ";
  links.at(TwoGreens)->SetDescription(description);
  const std::string shown = Text(46, TwoGreens);
  EXPECT_EQ(shown, description.substr(0, shown.size()));
  // The limit counts characters, not bytes. With one character of two bytes among them, the text
  // is one byte longer than the limit: a limit of 10 would give 2 + 9 = 11 bytes.
  EXPECT_EQ(shown.size(), CLinkInfo::kLongestDescription + 1);
}

TEST(LinkInfoFactory, NumbersOutsideTheTableMakeNoItem) {
  // The table runs from 0 to 63, so -1 and 64 are the nearest numbers on either side of it.
  for (int type : {-1, 64, 1000}) EXPECT_EQ(CLinkInfo::Create(type), nullptr) << type;
}

// The item values are written the same way whatever number format the user's locale has.
TEST_F(LinkInfoTexts, DecimalValuesIgnoreTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text its returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // A failed setlocale returns null and leaves the locale as it was, so skipping here needs no
  // restore. German writes a decimal comma, so a formatter that follows the locale would give
  // "12,3".
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const std::string uniformDelay = Text(33, TwoGreens);
  const std::string pi = Text(44, TwoGreens);
  // Restored before the checks, so that a failing one does not leave the German format in force
  // for later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(uniformDelay, "12.3");
  EXPECT_EQ(pi, "204.8");
}

// --- The six positions of a display ---

TEST_F(LinkInfoTexts, DisplayGivesValuesOrShortTitlesByKind) {
  CLinkInfoDisplay display;
  // A new display holds type 0, the blank item, at every position.
  for (int p = 0; p < kInfoPositionCount; ++p) EXPECT_EQ(display.GetInfoType(p), 0) << p;
  display.SetAboveCentreInfo(1);
  display.SetBelowHeadInfo(29);
  CKelvorLink* link = links.at(TwoGreens);
  EXPECT_EQ(display.GetAboveCentreText(InfoValueText, link, fg, &results), "20");
  EXPECT_EQ(display.GetBelowHeadText(InfoValueText, link, fg, &results), "70%");
  EXPECT_EQ(display.GetBelowHeadText(InfoValueText, link, fg, nullptr), "");
  // A value needs a link, so a null one gives an empty text; a title does not, as the calls below
  // show.
  EXPECT_EQ(display.GetAboveCentreText(InfoValueText, nullptr, fg, &results), "");
  // The link text key asks for titles without a link: "Link Num" where type 1 is, nothing at Blank.
  EXPECT_EQ(display.GetAboveCentreText(InfoShortTitle, nullptr, -1, nullptr), "Link Num");
  EXPECT_EQ(display.GetAboveTailText(InfoShortTitle, nullptr, -1, nullptr), "");
  EXPECT_EQ(display.GetBelowHeadText(InfoShortTitle, nullptr, -1, nullptr), "DSat");
  // A kind that is neither value nor short title gives an empty text, although this position holds
  // an item and a link is passed.
  EXPECT_EQ(display.GetAboveCentreText(2, link, fg, &results), "");
  // Positions run from 0 to 5, so 6 is the first one past the end and also gives an empty text.
  EXPECT_EQ(display.GetText(6, InfoShortTitle, link, fg, &results), "");
}

TEST(LinkInfoDisplay, CopiesAndComparesByItemTypes) {
  CLinkInfoDisplay a;
  // Six different types, so a copy that mixes up two positions is caught by the getters below.
  a.SetAboveTailInfo(5);
  a.SetAboveCentreInfo(3);
  a.SetAboveHeadInfo(2);
  a.SetBelowTailInfo(9);
  a.SetBelowCentreInfo(7);
  a.SetBelowHeadInfo(6);
  // The copy gets items of its own with the same types. Equality therefore has to compare types,
  // since the item pointers differ while the displays are equal.
  CLinkInfoDisplay b(a);
  EXPECT_TRUE(b == a);
  EXPECT_EQ(b.GetAboveTailInfoType(), 5);
  EXPECT_EQ(b.GetAboveCentreInfoType(), 3);
  EXPECT_EQ(b.GetAboveHeadInfoType(), 2);
  EXPECT_EQ(b.GetBelowTailInfoType(), 9);
  EXPECT_EQ(b.GetBelowCentreInfoType(), 7);
  EXPECT_EQ(b.GetBelowHeadInfoType(), 6);
  for (int p = 0; p < kInfoPositionCount; ++p) EXPECT_NE(b.GetItem(p), a.GetItem(p)) << "items are never shared";
  b.SetBelowHeadInfo(0);
  EXPECT_FALSE(b == a);
  CLinkInfoDisplay c;
  c = a;
  EXPECT_TRUE(c == a);
}

// A type the program does not know (a hand-edited settings file) leaves a Blank item, so the
// position still holds an item and reports a type the format dialog can show.
TEST(LinkInfoDisplay, UnknownTypeLeavesABlankPosition) {
  CLinkInfoDisplay display;
  // The position already holds type 1, so the test shows that an unknown type replaces the old
  // item instead of leaving it in place.
  display.SetAboveCentreInfo(1);
  display.SetAboveCentreInfo(99);
  ASSERT_NE(display.GetItem(InfoAboveCentre), nullptr);
  EXPECT_EQ(display.GetAboveCentreInfoType(), 0);
  EXPECT_EQ(display.GetAboveCentreText(InfoShortTitle, nullptr, -1, nullptr), "");
}

// --- Connector items ---

class ConnectorInfoTexts : public ModelTest {
protected:
  int fg = 0;
  CKelvorLinkConnector* connector = nullptr;
  void SetUp() override {
    fg = AddFlowGroup()->GetId();
    connector = Connect(Major(7), Major(8));
    CLinkConnectorFlowGroup* r = connector->GetOrCreateFlowGroup(fg);
    r->m_flow = 420;
    r->m_cruise = 35;
    // Bus values are set beside the ordinary ones from the start, so a test only has to switch
    // m_bus to change which of them is shown.
    r->m_busSpeed = 20;
    r->m_busStopTime = 15;
  }
  // Connector items take no result set. The created item is used at once, so the type must lie
  // between 0 and 5.
  std::string Text(int type) { return CLinkConnectorInfo::Create(type)->GetText(*connector, fg); }
};

TEST_F(ConnectorInfoTexts, TheSixTypesWithAndWithoutBuses) {
  struct Row {
    int type;
    const char* shortTitle;
    const char* longTitle;
    const char* withoutBuses;
    const char* withBuses;
  };
  const Row rows[] = {
      {0, "Flow", "Flow", "420", "420"},
      {1, "Cruise Time/Spd", "Cruise Time/Spd or Bus Speed", "35", "20"},
      {2, "Bus Stop Time", "Bus Stop Time", "", "15"},
      {3, "In Link Num", "In Link Number", "7", "7"},
      {4, "Out Link Num", "Out Link Number", "8", "8"},
      {5, "", "", "", ""},
  };
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(CLinkConnectorInfo::kTypeCount));
  for (const Row& row : rows) {
    const auto item = CLinkConnectorInfo::Create(row.type);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), row.type);
    EXPECT_EQ(item->GetShortTitle(), row.shortTitle) << row.type;
    EXPECT_EQ(item->GetLongTitle(), row.longTitle) << row.type;
    // Returns the group filled in SetUp, with its numbers intact, so only the flag changes between
    // the two checks. Cruise then goes from 35 to the bus speed 20, and the stop time from empty
    // to "15".
    connector->GetOrCreateFlowGroup(fg)->m_bus = false;
    EXPECT_EQ(Text(row.type), row.withoutBuses) << row.type;
    connector->GetOrCreateFlowGroup(fg)->m_bus = true;
    EXPECT_EQ(Text(row.type), row.withBuses) << row.type;
  }
  for (int type : {-1, 6}) EXPECT_EQ(CLinkConnectorInfo::Create(type), nullptr) << type;
}

TEST_F(ConnectorInfoTexts, DisplayIsBlankAsTypeFiveAndZeroMeansFlow) {
  CLinkConnectorInfoDisplay display;
  // Blank is type 5 here, not 0 as in the link display. Since 0 means Flow, a position left at
  // zero would show flows instead of nothing.
  for (int p = 0; p < kInfoPositionCount; ++p) EXPECT_EQ(display.GetInfoType(p), 5) << p;
  display.SetAboveCentreInfo(0);
  EXPECT_EQ(display.GetAboveCentreText(InfoValueText, connector, fg), "420");
  EXPECT_EQ(display.GetAboveCentreText(InfoShortTitle, nullptr, -1), "Flow");
  EXPECT_EQ(display.GetAboveCentreText(InfoValueText, nullptr, fg), "");
  EXPECT_EQ(display.GetAboveTailText(InfoValueText, connector, fg), "");
  display.SetBelowCentreInfo(6);  // unknown: Blank
  EXPECT_EQ(display.GetBelowCentreInfoType(), 5);
  CLinkConnectorInfoDisplay copy(display);
  EXPECT_TRUE(copy == display);
  // Changing the copy from type 0 to 3 must leave the original at 0, which is why the two then
  // differ.
  copy.SetAboveCentreInfo(3);
  EXPECT_FALSE(copy == display);
}

}  // namespace
