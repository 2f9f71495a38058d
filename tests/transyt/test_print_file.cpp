/*
 * Checks how TRANSYT print files, the text listings of a run, are turned into result sets with
 * link, node, route, total and fuel values, along with line markers and the stored text. Most
 * tests set the version on a CTransytResult, run the parser over the lines of a fixture or of a
 * text built in place, and compare the sets it leaves in the result. The network lookup is
 * optional; it supplies nodes the print leaves out and tells which links count in the sums. Stored
 * text takes another path, where the version is first found from the banner and the text is then
 * parsed again. Expected values and line numbers belong to the fixture files, so adding a line to
 * a fixture shifts them.
 */
#include "transyt/print_file_parser.h"

#include "platform/file_system.h"
#include "test_print_file_network.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kelvor;

namespace {

// The network of the fixtures: links 1 and 2 at node 1, links 3 and 5 at node 2; link 5 does not
// count in result totals.
CFakeTransytNetwork FixtureNetwork() {
  CFakeTransytNetwork network;
  // Each pair is the link's node and whether totals leave the link out, so {2, true} puts link 5
  // at node 2 without adding it to that node's sums.
  network.links[1] = {1, false};
  network.links[2] = {1, false};
  network.links[3] = {2, false};
  network.links[5] = {2, true};
  return network;
}

// Returns the parser's own verdict; an unreadable fixture is reported here by name. The caller
// sets the version on the result beforehand, and the network may be null.
bool ParseFile(CTransytResult& result, const CTransytNetworkLookup* network, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(TransytFixture(name), bytes)) << name;
  CTransytTextLines lines(bytes);
  return CTransytPrintFileParser(result, network).Parse(lines);
}

// Puts the nine values in one list so that a single comparison covers them. The valid flag and the
// route number are not in it and are checked on their own.
std::vector<int> Totals(const CTransytTotalsResult& t) {
  return {t.distanceTravelled, t.timeSpent, t.meanJourneySpeed, t.uniformDelay, t.randomOversatDelay,
          t.costOfDelay, t.costOfStops, t.excessQueuePenalty, t.performanceIndex};
}

std::vector<int> Fuel(const CTransytFuelResult& f) { return {f.values[0], f.values[1], f.values[2], f.values[3]}; }

// The order here is the order of the expected lists below. In them -1 stands for a value the link
// does not have, such as a shared link or a second green. The print line and the owner are left
// out.
std::vector<int> LinkValues(const CTransytLinkResult& l) {
  return {l.linkNumber, l.actualFlow, l.sharedSatFlowLink, l.averageSatFlow, l.degreeOfSaturation,
          l.meanCruiseTime, l.meanDelay, l.uniformDelay, l.randomOversatDelay, l.meanStops,
          l.meanMaxQueue, l.averageExcessQueue, l.costOfDelay, l.costOfStops, l.performanceIndex,
          l.nodeNumber, l.firstGreenStart, l.firstGreenEnd, l.secondGreenStart, l.secondGreenEnd};
}

// A line with right-aligned texts at the given columns.
std::string Columns(std::initializer_list<std::tuple<int, int, std::string>> fields) {
  std::string line;
  for (const auto& [first, last, text] : fields) {
    // Columns count from 0 and last is included. For {23, 27, "90"} the line grows to 28
    // characters and the text starts at 28 - 2 = 26, filling columns 26 and 27. Only last places
    // the text, which must not be longer than last + 1 characters.
    if (line.size() < static_cast<std::size_t>(last + 1)) line.resize(static_cast<std::size_t>(last + 1), ' ');
    line.replace(static_cast<std::size_t>(last + 1 - text.size()), text.size(), text);
  }
  return line;
}

}  // namespace

TEST(TransytFields, FollowTheCRulesWithoutTheLocale) {
  // A comma-decimal locale where one is installed: reading must not change.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  // Integer cuts at the point and Rounded rounds a half up, so 20.5 gives 20 and 21. Tenths cuts
  // after the first decimal: 0.29 gives 2. A comma ends the number, so 12,5 is 12 and 120 tenths.
  // Integer stops at the e of 1e2, while the other two read it as 100. A number too large for an
  // int is held at 2147483647.
  struct Case {
    const char* text;
    int integer, tenths, rounded;
  } cases[] = {
      {"  12.4", 12, 124, 12},   {" 20.5", 20, 205, 21},   {"-2.7", -2, -27, -2},  {"  ***", 0, 0, 0},
      {"  ---", 0, 0, 0},       {"", 0, 0, 0},            {" +7x", 7, 70, 7},     {"0.29", 0, 2, 0},
      {"-0.05", 0, 0, 0},       {"99999.9", 99999, 999999, 100000},            {"1e2", 1, 1000, 100},
      {"12,5", 12, 120, 12},    {"99999999999", 2147483647, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    // The added blank moves the text to column 1. For the empty text last becomes 0, before the
    // first column, which tests a field without any width.
    std::string line = std::string(" ") + c.text;
    int last = static_cast<int>(line.size()) - 1;
    EXPECT_EQ(transyt_field::Integer(line, 1, last), c.integer) << c.text;
    EXPECT_EQ(transyt_field::Tenths(line, 1, last), c.tenths) << c.text;
    EXPECT_EQ(transyt_field::Rounded(line, 1, last), c.rounded) << c.text;
  }
  // The locale belongs to the whole process, so it is put back before other tests run.
  std::setlocale(LC_ALL, "C");
  // A field that runs past the end of the line is clipped, and one that starts past it is empty.
  EXPECT_EQ(transyt_field::Text("abc", 1, 9), "bc");
  EXPECT_EQ(transyt_field::Text("abc", 5, 9), "");
  // The x in column 0 lies outside the field. In the next line the 7 stands in column 4, which
  // still counts because the last column is included.
  EXPECT_FALSE(transyt_field::HasText("x     ", 1, 4));
  EXPECT_TRUE(transyt_field::HasText("x   7 ", 1, 4));
}

TEST(PrintFile, Transyt11FileGivesInitialAndFinalSets) {
  CFakeTransytNetwork network = FixtureNetwork();
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt11);
  ASSERT_TRUE(ParseFile(result, &network, "transyt11.prt"));

  ASSERT_EQ(result.GetResultSetCount(), 2);
  CTransytResultSet* initial = result.GetResultSet(1);
  CTransytResultSet* final = result.GetResultSet(2);
  EXPECT_EQ(initial->GetName(), "Initial Settings");
  EXPECT_EQ(final->GetName(), "Final Settings");
  // Lines count from 1 and the sets adjoin: the first ends at 35 and the second starts at 36. The
  // three lines after 58 belong to no set but are counted, which makes 61.
  EXPECT_EQ(initial->GetFirstLine(), 5);
  EXPECT_EQ(initial->GetLastLine(), 35);
  EXPECT_EQ(final->GetFirstLine(), 36);
  EXPECT_EQ(final->GetLastLine(), 58);
  EXPECT_EQ(result.GetLineCounter(), 61);

  // Link table: the 49-character line of link 7 is skipped, the second line of link 1 dropped.
  ASSERT_EQ(initial->LinkResults().size(), 4u);
  // The performance index is the sum of the two costs, 123 + 45 = 168. The two -1 at the end say
  // that there is no second green.
  EXPECT_EQ(LinkValues(*initial->FindLinkResult(1)),
            (std::vector<int>{1, 600, -1, 1800, 55, 12, 21, 34, 6, 65, 8, 0, 123, 45, 168, 1, 10, 35, -1, -1}));
  // Shares link 1's stop line: its saturation flow comes from link 1.
  EXPECT_EQ(LinkValues(*initial->FindLinkResult(2)),
            (std::vector<int>{2, 300, 1, 1800, 95, 10, 46, 21, 19, 88, 12, 5, 201, 33, 234, 1, 10, 35, 40, 50}));
  // "***" and "---" read as 0; a 112-character line takes its node from the network.
  EXPECT_EQ(LinkValues(*initial->FindLinkResult(3)),
            (std::vector<int>{3, 12, -1, 1500, 0, 0, 2, 2, 0, 20, 1, 0, 7, 1, 8, 2, -1, -1, -1, -1}));
  // A negative (ignored) link number is held by its absolute value; a blank node field takes the
  // network's node.
  const CTransytLinkResult* five = initial->FindLinkResult(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->nodeNumber, 2);
  // A green starting at 0 is a real time; a missing one would be -1.
  EXPECT_EQ(five->firstGreenStart, 0);
  EXPECT_EQ(five->firstGreenEnd, 20);
  EXPECT_EQ(initial->FindLinkResult(7), nullptr);
  // Counted from 1 over the whole file, like the first and last lines of the sets.
  EXPECT_EQ(initial->FindLinkResult(1)->printLine, 21);
  EXPECT_EQ(initial->FindLinkResult(1)->owner, &result);

  // Nodes: printed times, and sums over the links that count in totals (link 5 does not).
  const CTransytNodeResult* node1 = initial->FindNodeResult(1);
  const CTransytNodeResult* node2 = initial->FindNodeResult(2);
  ASSERT_TRUE(node1 && node2);
  EXPECT_EQ(node1->GetStageChangeTimes(), (std::vector<int>{0, 25, 41}));
  EXPECT_EQ(node2->GetStageChangeTimes(), (std::vector<int>{10, 40}));
  // Links 1 and 2 are both at node 1, so their values add up: 168 + 234 = 402. Node 2 is left with
  // the 8 of link 3.
  EXPECT_EQ(node1->performanceIndex, 168 + 234);
  EXPECT_EQ(node1->uniformDelay, 34 + 21);
  EXPECT_EQ(node1->randomOversatDelay, 6 + 19);
  EXPECT_EQ(node2->performanceIndex, 8);
  EXPECT_EQ(initial->NodeResults().size(), 2u);

  // Totals with bus lines, and fuel.
  EXPECT_EQ(Totals(initial->GetAllLinkTotals()), (std::vector<int>{1234, 56, 220, 65, 27, 359, 96, 0, 455}));
  EXPECT_EQ(Totals(initial->GetBusLinkTotals()), (std::vector<int>{12, 1, 155, 0, 0, 7, 1, 0, 8}));
  EXPECT_EQ(Totals(initial->GetNonBusLinkTotals()), (std::vector<int>{1222, 55, 221, 65, 27, 352, 95, 0, 447}));
  EXPECT_TRUE(initial->GetBusLinkTotals().valid);
  // The fourth value is the sum of the first three: 123 + 45 + 67 = 235.
  EXPECT_EQ(Fuel(initial->GetFuelConsumption()), (std::vector<int>{123, 45, 67, 235}));

  // The final set: no bus lines ("***"), times beyond 16 bits and below 0 kept as printed.
  EXPECT_EQ(final->FindNodeResult(1)->GetStageChangeTimes(), (std::vector<int>{5, 30, 70000}));
  EXPECT_EQ(final->FindNodeResult(2)->GetStageChangeTimes(), (std::vector<int>{-5, 40}));
  // The flag tells missing bus totals from totals that are really 0; the totals of all links stay
  // valid beside them.
  EXPECT_FALSE(final->GetBusLinkTotals().valid);
  EXPECT_TRUE(final->GetAllLinkTotals().valid);
  EXPECT_EQ(final->GetAllLinkTotals().performanceIndex, 364);
  EXPECT_EQ(Fuel(final->GetFuelConsumption()), (std::vector<int>{111, 40, 60, 211}));
  EXPECT_EQ(final->FindLinkResult(2)->degreeOfSaturation, 91);
  EXPECT_EQ(result.GetFinalResultSet(), final);
}

TEST(PrintFile, MarkersShadeEvenLinesAndHighlightHighSaturation) {
  CFakeTransytNetwork network = FixtureNetwork();
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt11);
  ASSERT_TRUE(ParseFile(result, &network, "transyt11.prt"));
  struct Expected {
    int line;
    bool shade, highlight;
  } expected[] = {{21, false, false}, {22, true, true},  {23, false, false}, {24, true, false},
                  {26, true, true},   {50, true, false}, {51, false, true}};
  ASSERT_EQ(result.Markers().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const CMarker& m = result.Markers()[i];
    EXPECT_EQ(m.line, expected[i].line);
    EXPECT_EQ(m.shadeLine, expected[i].shade) << m.line;
    EXPECT_EQ(m.highlightColumns, expected[i].highlight) << m.line;
    // Both columns stay 0 where nothing is highlighted, so they mean something only together with
    // the flag.
    EXPECT_EQ(m.firstColumn, expected[i].highlight ? 23 : 0);
    EXPECT_EQ(m.lastColumn, expected[i].highlight ? 28 : 0);
  }
}

TEST(PrintFile, PrintTextHoldsEveryLinePaddedLinkLinesAndUtf8) {
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt11);
  ASSERT_TRUE(ParseFile(result, nullptr, "transyt11.prt"));
  const std::string& text = result.GetPrtText();
  // One line feed for each of the 61 lines counted by the parser, the last line included.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 61);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_NE(text.find("(\xC2\xA3/H)"), std::string::npos) << "the pound sign arrives as UTF-8";
  // The 112-character link line is stored padded to 124; a 132-character one as it is.
  std::string line23 = result.GetPrtLines(23, 23);
  // 124 characters and the line feed make 125. From column 106 on, 124 - 106 = 18 blanks are left
  // before the line feed.
  EXPECT_EQ(line23.size(), 125u);
  EXPECT_EQ(line23.substr(106), std::string(18, ' ') + "\n");
  EXPECT_EQ(result.GetPrtLines(22, 22).size(), 133u);
  // Both ends of the range are included, and the line feeds come with the text.
  EXPECT_EQ(result.GetPrtLines(6, 7), "0INITIAL SETTINGS   CYCLE TIME 60 SECONDS\n0  NODE TIMINGS\n");
  // Without the network, links take no node from it and add to no node's sums.
  EXPECT_EQ(result.GetResultSet(1)->FindLinkResult(3)->nodeNumber, -1);
  // The same node sums to 402 when the parser has the network.
  EXPECT_EQ(result.GetResultSet(1)->FindNodeResult(1)->performanceIndex, 0);
}

TEST(PrintFile, Transyt12FileReadsRoutesAndSkipsTheDashedBusLine) {
  CFakeTransytNetwork network = FixtureNetwork();
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt12);
  ASSERT_TRUE(ParseFile(result, &network, "transyt12.prt"));
  ASSERT_EQ(result.GetResultSetCount(), 2);
  CTransytResultSet* initial = result.GetResultSet(1);
  CTransytResultSet* final = result.GetResultSet(2);
  EXPECT_EQ(initial->GetFirstLine(), 5);
  EXPECT_EQ(initial->GetLastLine(), 39);
  EXPECT_EQ(final->GetFirstLine(), 40);

  EXPECT_EQ(initial->NodeResults().size(), 2u);
  EXPECT_EQ(initial->LinkResults().size(), 3u);
  EXPECT_EQ(initial->FindLinkResult(2)->averageSatFlow, 1800);
  EXPECT_EQ(initial->FindLinkResult(3)->nodeNumber, 2);
  EXPECT_EQ(Totals(initial->GetBusLinkTotals()), (std::vector<int>{12, 1, 155, 0, 0, 7, 1, 0, 8}));
  ASSERT_EQ(initial->RouteTotals().size(), 2u);
  const CTransytTotalsResult* route1 = initial->FindRouteTotals(1);
  const CTransytTotalsResult* route2 = initial->FindRouteTotals(2);
  ASSERT_TRUE(route1 && route2);
  EXPECT_EQ(route1->routeNumber, 1);
  // As with the links, the index is the sum of the costs: 80 + 20 = 100.
  EXPECT_EQ(Totals(*route1), (std::vector<int>{400, 15, 267, 8, 4, 80, 20, 0, 100}));
  EXPECT_EQ(route2->performanceIndex, 130) << "the repeated route 2 line is dropped";
  EXPECT_EQ(Fuel(initial->GetFuelConsumption()), (std::vector<int>{123, 45, 67, 235}));

  EXPECT_FALSE(final->GetBusLinkTotals().valid);
  EXPECT_TRUE(final->RouteTotals().empty());
  EXPECT_EQ(final->FindNodeResult(1)->GetStageChangeTimes(), (std::vector<int>{5, 30, 50}));
  EXPECT_EQ(Fuel(final->GetFuelConsumption()), (std::vector<int>{111, 40, 60, 211}));
}

// The heading of the final set stands where the bus line or the fuel block of the initial set
// could follow. It has to end the initial set and still open the next one; swallowed as a totals
// line, it would leave a single set.
TEST(PrintFile, Transyt12TotalsRunningIntoTheNextHeadingKeepTheSetsApart) {
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt12);
  ASSERT_TRUE(ParseFile(result, nullptr, "transyt12_adjacent.prt"));
  ASSERT_EQ(result.GetResultSetCount(), 2);
  CTransytResultSet* initial = result.GetResultSet(1);
  CTransytResultSet* final = result.GetResultSet(2);
  EXPECT_EQ(initial->GetAllLinkTotals().distanceTravelled, 1234);
  EXPECT_FALSE(initial->GetBusLinkTotals().valid) << "the heading is not a bus summary line";
  // The initial set has no fuel block before the heading, so its values stay 0 and must not pick
  // up those of the final set.
  EXPECT_EQ(Fuel(initial->GetFuelConsumption()), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(initial->GetLastLine(), 23);
  EXPECT_EQ(initial->FindNodeResult(1)->GetStageChangeTimes(), (std::vector<int>{0, 30}));
  EXPECT_EQ(final->FindNodeResult(1)->GetStageChangeTimes(), (std::vector<int>{7, 37}));
  EXPECT_EQ(final->GetAllLinkTotals().distanceTravelled, 1111);
  EXPECT_EQ(Fuel(final->GetFuelConsumption()), (std::vector<int>{111, 40, 60, 211}));
}

// The banner may be spaced out and need not be on the first line. Version 10 is recognised by the
// wording with a comma and the word version, giving 0; a plain TRANSYT 10 gives 3 instead.
TEST(PrintFile, VersionBannersAreFoundInStoredText) {
  struct Case {
    const char* text;
    int version;
  } cases[] = {{"1\n   T R A N S Y T 12\n", 2},
               {"x\n  TRANSYT 11 \n", 1},
               {"  TRANSYT, version 10.3\n", 0},
               {"  TRANSYT 10\n", 3}};
  for (const Case& c : cases) {
    CTransytTextLines lines = CTransytTextLines::FromUtf8(c.text);
    EXPECT_EQ(ReadTransytVersionBanner(lines), c.version) << c.text;
    std::string first;
    // The search reads lines away, so it must go back to the top; otherwise a parse of the same
    // lines would miss those before the banner and count from the wrong line.
    ASSERT_TRUE(lines.Read(first)) << "the lines are rewound";
  }
}

TEST(PrintFile, StoredTextParsedAgainGivesTheSameSetsWithoutChangingTheText) {
  CFakeTransytNetwork network = FixtureNetwork();
  CTransytResult original(1001);
  original.SetTransytVersion(CTransytResult::Transyt11);
  ASSERT_TRUE(ParseFile(original, &network, "transyt11.prt"));

  // As after loading a document: the text alone, version unknown.
  CTransytResult loaded(1001);
  loaded.PrtText() = original.GetPrtText();
  // Parsing again replaces the sets instead of adding to them: without that, the count below would
  // be 3.
  loaded.AddResultSet("Stale set from the cards");
  ASSERT_TRUE(ReparseStoredPrt(loaded, &network));
  EXPECT_EQ(loaded.GetTransytVersion(), CTransytResult::Transyt11);
  EXPECT_EQ(loaded.GetPrtText(), original.GetPrtText());
  EXPECT_TRUE(loaded.GetKeepPrintText());
  ASSERT_EQ(loaded.GetResultSetCount(), 2);
  EXPECT_EQ(loaded.GetResultSet(1)->GetName(), "Initial Settings");
  EXPECT_EQ(LinkValues(*loaded.GetResultSet(1)->FindLinkResult(2)),
            LinkValues(*original.GetResultSet(1)->FindLinkResult(2)));
  EXPECT_EQ(loaded.Markers().size(), original.Markers().size());
  EXPECT_EQ(loaded.GetResultSet(2)->GetLastLine(), original.GetResultSet(2)->GetLastLine());

  // Text of TRANSYT 10 reads back as version 0 with its sets.
  std::string text = original.GetPrtText();
  // The 10 is the length of the replaced text. The banner line gets longer, but the number of
  // lines stays the same.
  text.replace(text.find("TRANSYT 11"), 10, "TRANSYT, version 10");
  CTransytResult ten(1002);
  ten.PrtText() = text;
  ASSERT_TRUE(ReparseStoredPrt(ten, &network));
  EXPECT_EQ(ten.GetTransytVersion(), CTransytResult::Transyt10);
  EXPECT_EQ(ten.GetResultSetCount(), 2);

  // Text without a banner gives no sets.
  CTransytResult none(1003);
  none.PrtText() = "no banner here\n0INITIAL SETTINGS\n";
  // A missing banner is not a failure: the call returns true. The settings heading in the text is
  // not enough to start a set while the version is unknown.
  EXPECT_TRUE(ReparseStoredPrt(none, &network));
  EXPECT_EQ(none.GetTransytVersion(), CTransytResult::UnknownVersion);
  EXPECT_EQ(none.GetResultSetCount(), 0);
}

TEST(PrintFile, AFileCutShortKeepsOnlyWholeSetsAndSaysSo) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(TransytFixture("transyt11.prt"), bytes));
  // Cut inside the final set's link table.
  std::string cut = bytes.substr(0, bytes.find("     2     300      1L    91"));
  CTransytTextLines lines(cut);
  CTransytResult result(1001);
  result.SetTransytVersion(CTransytResult::Transyt11);
  // False reports the early end, yet the set completed before it stays in the result. The one
  // whose link table was cut is dropped, not kept half filled.
  EXPECT_FALSE(CTransytPrintFileParser(result, nullptr).Parse(lines));
  ASSERT_EQ(result.GetResultSetCount(), 1);
  EXPECT_EQ(result.GetResultSet(1)->GetName(), "Initial Settings");
}

TEST(PrintFile, LinkLineLengthsDecideWhatIsRead) {
  // Builds a TRANSYT 11 text around one link line.
  auto parse = [](const std::string& linkLine, const CTransytNetworkLookup* network) {
    std::string text = " TRANSYT 11\n0INITIAL SETTINGS\n\n\n\n\n0 LINK    \n\n\n\n\n\n" + linkLine +
                       "\n0  TOTAL\n (PCU-KM/H)\n all\n ***\n LITRES PER HOUR\n fuel\n";
    auto result = std::make_unique<CTransytResult>(1);
    result->SetTransytVersion(CTransytResult::Transyt11);
    CTransytTextLines lines(text);
    EXPECT_TRUE(CTransytPrintFileParser(*result, network).Parse(lines));
    return result;
  };
  CFakeTransytNetwork network;
  network.links[4] = {9, false};
  std::string base = Columns({{1, 5, "4"}, {8, 13, "100"}, {15, 20, "1800"}, {23, 27, "90"}});
  // The fields end at column 27, so base has 28 characters and is filled up to 49. At that length
  // the link line is skipped; one more blank makes it 50 and it is read.
  std::string line49 = base + std::string(49 - base.size(), ' ');
  EXPECT_TRUE(parse(line49, &network)->GetResultSet(1)->LinkResults().empty());
  auto r50 = parse(line49 + " ", &network);
  ASSERT_NE(r50->GetResultSet(1)->FindLinkResult(4), nullptr);
  EXPECT_EQ(r50->GetResultSet(1)->FindLinkResult(4)->nodeNumber, 9) << "node from the network";
  EXPECT_FALSE(r50->Markers()[0].highlightColumns) << "90 % is not highlighted";

  // The node field ends at column 112, so the line is 113 characters long, the shortest that holds
  // the whole field. The saturation of 91 is the first whole number above the limit of 90 and is
  // highlighted.
  std::string withNode = Columns({{1, 5, "4"}, {23, 27, "91"}, {107, 112, "77"}});
  auto r113 = parse(withNode, &network);
  EXPECT_EQ(r113->GetResultSet(1)->FindLinkResult(4)->nodeNumber, 77);
  EXPECT_TRUE(r113->Markers()[0].highlightColumns);
  // The node field cut off at 112 characters is not read.
  auto r112 = parse(withNode.substr(0, 112), &network);
  EXPECT_EQ(r112->GetResultSet(1)->FindLinkResult(4)->nodeNumber, 9);
  // Shared saturation-flow link absent from the set: 0 stays.
  auto shared = parse(Columns({{1, 5, "4"}, {15, 20, "8"}, {21, 21, "L"}, {49, 53, "1.0"}}), &network);
  EXPECT_EQ(shared->GetResultSet(1)->FindLinkResult(4)->sharedSatFlowLink, 8);
  EXPECT_EQ(shared->GetResultSet(1)->FindLinkResult(4)->averageSatFlow, 0);
}
