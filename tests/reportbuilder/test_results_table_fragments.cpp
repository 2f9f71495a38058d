// The TRANSYT results tables (link results, node results, results summary) on the golden network:
// on hand-made result sets for the exact cells, and on results made on demand by the stand-in
// TRANSYT of the build tree; the whole report written as RTF and read back by LibreOffice.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fragment_test_fixture.h"
#include "../reports/libreoffice_test_support.h"
#include "../reports/report_test_support.h"
#include "model/kelvor_link.h"
#include "model/nodes.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "model/validation_errors.h"
#include "platform/number_format.h"
#include "reportbuilder/report_generation.h"
#include "reportbuilder/results_table_fragments.h"
#include "reports/report_generator.h"

namespace fs = std::filesystem;

namespace {

using Grid = std::vector<std::vector<std::string>>;

// The fragment fixture with fragments for its flow group and hand-made result sets.
struct ResultsTableFixture : FragmentFixture {
  CKelvorNetwork& Net() { return doc->GetNetwork(); }
  // A new fragment of the kind at the end of the report, for the current flow group.
  template <class Fragment>
  Fragment* AddFor(int kind) {
    // The static type may be the plain fragment base, as in the message test, so the cast asks the
    // object itself whether it carries a flow group; a kind without one comes back unchanged.
    Fragment* fragment = Add<Fragment>(kind);
    if (auto* group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(fragment)) group->m_nFlowGroupId = fg;
    return fragment;
  }
  // Stored, up-to-date results of one set, filled by the test; fragments then read set 1.
  CTransytResultSet& HandMadeSet() {
    // Clearing before adding makes the new set number 1 even when a test calls this again for the
    // same flow group, as the message test does for each kind. The two flags are what let a
    // fragment use these results instead of asking for a run. The result keeps ownership; the
    // caller fills the set through the reference.
    CTransytResult* result = Net().GetTransytResults().GetOrAddResult(fg);
    result->Clear();
    CTransytResultSet* set = result->AddResultSet("Initial Settings");
    result->SetHasResults(true);
    result->SetUpToDate(true);
    return *set;
  }
};

// A cell's paragraphs joined by '/'; a cell without a paragraph gives "".
std::string CellText(const CReportTableCell& cell) {
  // The separator depends on the text so far, so paragraphs "Uniform" and "Delay" give
  // "Uniform/Delay", while a single empty paragraph gives "" just as no paragraph does. Tests that
  // care about the difference count the cell's bodies.
  std::string text;
  for (const std::string& line : Texts(cell)) text += (text.empty() ? "" : "/") + line;
  return text;
}

// Copies the table into plain strings, so the grid stays usable after the document is gone. A
// merged cell fails the calling test through the span checks, but the grid is still returned in
// full.
Grid Cells(const CReportTable& table) {
  Grid grid;
  for (const CReportTableRow& row : table.GetRows()) {
    grid.emplace_back();
    for (const CReportTableCell& cell : row.GetCells()) {
      EXPECT_EQ(cell.GetColumnSpan(), 1);
      EXPECT_EQ(cell.GetRowSpan(), 1);
      grid.back().push_back(CellText(cell));
    }
  }
  return grid;
}

// The heading block's lines and the results table in its content cell (null when the section
// holds no heading block).
struct Rendered {
  // One entry for each row of the block above its last one.
  std::vector<std::string> headingLines;
  const CReportTable* results = nullptr;
};

// Relies on the block's layout: the first cell of each row but the last is a heading line, and the
// first cell of the last row holds the results table. The returned pointer refers into the
// document, so the document must outlive it.
Rendered Parts(const CReportDocument& document) {
  Rendered parts;
  const CReportTable* block = document.GetSections().GetAt(0)->GetBodies().GetFirstTable();
  if (!block) return parts;
  const int rows = block->GetRows().GetCount();
  // Stopping at r + 1 < rows leaves out the content row; a block of one row gives no heading
  // lines.
  for (int r = 0; r + 1 < rows; ++r) parts.headingLines.push_back(CellText(*block->GetRows().GetAt(r)->GetCells().GetAt(0)));
  parts.results = block->GetRows().GetAt(rows - 1)->GetCells().GetAt(0)->GetBodies().GetFirstTable();
  return parts;
}

// 0 stands for a row with no size of its own, which then takes the report's size.
int RowFontSize(const CReportTable& table, int row) {
  const CReportDataProperties& data = *table.GetRows().GetAt(row)->m_properties.GetDataProperties();
  return data.HasFontSize() ? data.GetFontSize() : 0;
}

using LinkResultsFragment = ResultsTableFixture;
using NodeResultsFragment = ResultsTableFixture;
using SummaryResultsFragment = ResultsTableFixture;

// Each box finds its flag in the given fragment and hands back a pointer to it, so the fragment
// must be of the kind the boxes were made for.
void SetAll(CReportFragment& fragment, std::span<const ResultsFlagBox> boxes, bool on) {
  for (const ResultsFlagBox& box : boxes) *box.flag(fragment) = on;
}

// The set takes ownership; the returned pointer is borrowed, so that tests can fill in the figures
// after adding.
CTransytLinkResult* AddLink(CTransytResultSet& set, int number) {
  auto result = std::make_unique<CTransytLinkResult>();
  result->linkNumber = number;
  return set.AddLinkResult(std::move(result));
}

}  // namespace

// Renders the same one-link result under four flag combinations, so only the choice of columns and
// the heading size change from case to case. The link number has no flag and stays when all others
// are off.
TEST_F(LinkResultsFragment, ColumnsByTheirFlags) {
  CTransytResultSet& set = HandMadeSet();
  AddLink(set, 11);
  auto* links = AddFor<CKelvorLinkResultsReportFragment>(kFragmentLinkResults);
  links->m_nResultSetNumber = 1;
  EXPECT_TRUE(links->m_bLandscape) << "a new link results table is landscape";
  EXPECT_TRUE(links->m_bShowGreenTimes);
  EXPECT_FALSE(links->m_bShowLinkDescription);

  // A slash marks a paragraph break within the heading, as CellText joins them. The four green
  // columns come last, at indexes 16 to 19.
  const std::vector<std::string> all = {
      "Link", "Description", "Node", "Actual Flow/(PCU/H)", "Sat. Flow/(PCU/H)", "Degree Of Saturation/(%)",
      "Mean Cruise Time Per PCU/(sec)", "Mean Delay Time Per PCU/(sec)", "Uniform Delay/(PCU-H/H)",
      "Rand + OverSat Delay/(PCU-H/H)", "Cost Of Delay/(£/H)", "Mean Stops Per PCU/(%)", "Cost Of Stops/(£/H)",
      "Mean Max Queue/(PCU)", "Average Excess Queue/(PCU)", "P.I./(£/H)", "Green1 Start", "Green1 End",
      "Green2 Start", "Green2 End"};
  // The headings are 7 points where every word fits its column (here a page 11908 twips across
  // without margins), smaller as far as 5 points where "Saturation" and "(PCU-H/H)" would not.
  struct Case {
    const char* what;
    bool others, greens;
    std::vector<std::string> headings;
    int headingPoints;
  };
  // Taking the first 16 of the 20 headings drops exactly the greens, Link to P.I. remaining.
  const Case cases[] = {
      {"every column but the greens", true, false, std::vector<std::string>(all.begin(), all.begin() + 16), 5},
      {"every column", true, true, all, 5},
      {"every flag off", false, false, {"Link"}, 7},
      {"the greens alone", false, true, {"Link", "Green1 Start", "Green1 End", "Green2 Start", "Green2 End"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAll(*links, LinkResultsFlagBoxes(), c.others);
    // Set after SetAll, so the case's own value for the greens holds whatever the boxes did.
    links->m_bShowGreenTimes = c.greens;
    const std::unique_ptr<CReportDocument> document = Render(*links);
    const Rendered parts = Parts(*document);
    ASSERT_NE(parts.results, nullptr);
    const Grid grid = Cells(*parts.results);
    // One heading row and one row for link 11.
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0], c.headings);
    // The data row must be as wide as the headings even though link 11 has no green times here:
    // its missing greens still take up cells.
    EXPECT_EQ(grid[1].size(), c.headings.size());
    EXPECT_EQ(RowFontSize(*parts.results, 0), c.headingPoints);
    // Only the heading row shrinks to fit; the figures stay at 10 points in each case.
    EXPECT_EQ(RowFontSize(*parts.results, 1), 10);
    EXPECT_EQ(parts.results->m_properties.GetParagraphProperties()->GetAlignment(), 2);
  }
}

// Results are added as 21, 11, 999 and expected as 11, 21, which shows that rows follow link
// numbers and not the order of adding, and that a row needs both a link in the network and a
// result.
TEST_F(LinkResultsFragment, RowsOfLinksWithResultsInNumberOrder) {
  static_cast<CKelvorLink*>(Net().GetLinks()->FindLink(21))->SetDescription("Ashby Road eastbound");
  CTransytResultSet& set = HandMadeSet();
  // Link 11: one green period; 21: two; 12 has no result; 999 is no link of the network.
  CTransytLinkResult* a = AddLink(set, 21);
  *a = CTransytLinkResult{};
  // The assignment above replaced the whole result, number included, so the number has to be given
  // again.
  a->linkNumber = 21;
  a->nodeNumber = 2;
  a->actualFlow = 410;
  a->averageSatFlow = 1900;
  a->degreeOfSaturation = 85;
  a->meanCruiseTime = 20;
  a->meanDelay = 31;
  // Delays, costs, the excess queue and the performance index are held in tenths: 125 is shown as
  // 12.5, and the cost of -5 below as -0.5. Flows, saturation, times, stops and the maximum queue
  // are whole numbers and shown unchanged.
  a->uniformDelay = 125;
  a->randomOversatDelay = 7;
  a->costOfDelay = -5;
  a->meanStops = 64;
  a->costOfStops = 33;
  a->meanMaxQueue = 9;
  a->averageExcessQueue = 0;
  a->performanceIndex = 250;
  // A green starting at 0 is a real time and must appear as "0", unlike a green that was never
  // set, which leaves its cells empty.
  a->firstGreenStart = 0;
  a->firstGreenEnd = 40;
  a->secondGreenStart = 52;
  a->secondGreenEnd = 80;
  // Only the node and the first green are filled in, so the remaining columns show what an
  // untouched result gives.
  CTransytLinkResult* b = AddLink(set, 11);
  b->nodeNumber = 1;
  b->firstGreenStart = 5;
  b->firstGreenEnd = 44;
  AddLink(set, 999);

  auto* links = AddFor<CKelvorLinkResultsReportFragment>(kFragmentLinkResults);
  links->m_nResultSetNumber = 1;
  links->m_bShowLinkDescription = true;
  const std::unique_ptr<CReportDocument> document = Render(*links);
  const CReportTable& table = *Parts(*document).results;
  const Grid grid = Cells(table);
  // The heading, link 11 and link 21; neither 12 nor 999 adds a row.
  ASSERT_EQ(grid.size(), 3u);
  // Untouched figures read "0" in the whole-number columns and "0.0" in those held in tenths.
  EXPECT_EQ(grid[1], (std::vector<std::string>{"11", "", "1", "0", "0", "0", "0", "0", "0.0", "0.0", "0.0", "0", "0.0",
                                               "0", "0.0", "0.0", "5", "44", "", ""}))
      << "no second green: two empty cells";
  EXPECT_EQ(grid[2], (std::vector<std::string>{"21", "Ashby Road eastbound", "2", "410", "1900", "85", "20", "31", "12.5",
                                               "0.7", "-0.5", "64", "3.3", "9", "0.0", "25.0", "0", "40", "52", "80"}));
  // The empty green cells hold no paragraph at all.
  const CReportTableRow& row = *table.GetRows().GetAt(1);
  // Cell 18 is Green2 Start and cell 16 is Green1 Start. The bodies are counted because the text
  // "" above would also match a cell with an empty paragraph.
  EXPECT_EQ(row.GetCells().GetAt(18)->GetBodies().GetCount(), 0);
  EXPECT_EQ(row.GetCells().GetAt(16)->GetBodies().GetCount(), 1);
}

// Takes each of the three kinds through the same states in turn: chosen set missing, run prevented
// by errors, flow group gone. The first two keep the heading block and put the message in the
// results table; the last has no table at all.
TEST_F(LinkResultsFragment, MessagesInPlaceOfTheTable) {
  struct Kind {
    int kind;
    const char* missing;
  };
  const Kind kinds[] = {{kFragmentLinkResults, "Flow Group not specified for Link Results"},
                        {kFragmentNodeResults, "Flow Group not specified for Node Results"},
                        {kFragmentSummaryResults, "Flow Group not specified for TRANSYT Results Summary"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kind);
    auto* fragment = AddFor<CReportFragment>(k.kind);
    ASSERT_NE(fragment, nullptr);
    // Casting to references makes a kind that lacks either component throw and fail the test,
    // where a pointer would have to be checked.
    auto& group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent&>(*fragment);
    auto& set = dynamic_cast<CKelvorResultSetReportFragmentComponent&>(*fragment);
    group.m_nFlowGroupId = fg;
    group.m_bShowDescription = false;
    // HandMadeSet stores a single set, so number 2 is the one that cannot be found.
    set.m_nResultSetNumber = 2;
    set.m_bShowResultSetName = true;
    Net().SetOptimisationType(1, false);

    // Stored results without the chosen set: the message is the table's one cell.
    HandMadeSet();
    std::unique_ptr<CReportDocument> document = Render(*fragment);
    Rendered parts = Parts(*document);
    // With the description switched off, the kind's name and the result set's name are the only
    // heading lines.
    EXPECT_EQ(parts.headingLines, (std::vector<std::string>{GetReportFragmentKindName(k.kind), "Final Settings"}));
    ASSERT_NE(parts.results, nullptr);
    EXPECT_EQ(Cells(*parts.results), Grid{{"No TRANSYT results are available"}});

    // Stale results and errors that stop TRANSYT.
    Net().GetTransytResults().FindResult(fg)->SetUpToDate(false);
    // The validator is static, shared by all documents, so it has to be taken away again below.
    // Its error has the severity that keeps TRANSYT from running.
    CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
      errors.AddError("Stage too short", SeverityCannotRunTransyt, CategoryNode, 0, 1);
    });
    // Validates again so that the document holds the new validator's error before the fragment is
    // rendered.
    doc->RefreshValidation();
    // Taken before rendering: an unchanged count afterwards shows that the stale results did not
    // start a run.
    const int runs = CResultsOnDemand::GetRunCount();
    // Assigning the new document destroys the old one, and with it the table that parts pointed
    // to, so parts is renewed in the same statement.
    parts = Parts(*(document = Render(*fragment)));
    ASSERT_NE(parts.results, nullptr);
    EXPECT_EQ(Cells(*parts.results), Grid{{"Errors in the network prevented TRANSYT from running"}});
    EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs);
    // Without this and the validation after it, the error would carry over to the next kind and to
    // later tests.
    CKelvorDoc::SetNetworkValidator(nullptr);
    doc->RefreshValidation();

    // A flow group that is gone: the paragraph alone.
    group.m_nFlowGroupId = NO_FLOW_GROUP;
    // Read from the section directly, since Parts finds nothing where there is no heading block.
    document = Render(*fragment);
    EXPECT_EQ(Texts(*document->GetSections().GetAt(0)), std::vector<std::string>{k.missing});
    EXPECT_EQ(document->GetSections().GetAt(0)->GetBodies().CountTables(), 0);
  }
}

// With no results stored, rendering alone must bring about exactly one run and then show its
// figures.
TEST_F(LinkResultsFragment, StandInRunOnDemand) {
  ASSERT_EQ(Net().GetTransytResults().FindResult(fg) && Net().GetTransytResults().FindResult(fg)->HasResults(), false);
  auto* links = AddFor<CKelvorLinkResultsReportFragment>(kFragmentLinkResults);
  const int runs = CResultsOnDemand::GetRunCount();
  // The rendered document is a temporary that lives until the end of this statement; that is long
  // enough, because Cells copies the texts.
  const Grid grid = Cells(*Parts(*Render(*links)).results);
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 1);
  // Every link of the golden network has a result, in number order.
  std::vector<std::string> numbers;
  for (const auto& [number, link] : Net().GetLinks()->ByNumber()) numbers.push_back(std::to_string(number));
  ASSERT_EQ(grid.size(), numbers.size() + 1);
  for (std::size_t r = 1; r < grid.size(); ++r) {
    EXPECT_EQ(grid[r].front(), numbers[r - 1]);
    // All 20 columns less Description, whose flag is off in a new fragment.
    EXPECT_EQ(grid[r].size(), 19u);
  }
}

// Checks the node table with two nodes whose numbers of stage changes differ, then adds an
// unsignalled node to the same set to show that it widens the table without getting a row.
TEST_F(NodeResultsFragment, StageColumnsAndSignalledNodesOnly) {
  CTransytResultSet& set = HandMadeSet();
  struct Node {
    int number;
    std::vector<int> changes;
    int pi, uniform, random;
  };
  // Builds the result completely before the set takes it over.
  auto add = [&set](const Node& n) {
    auto result = std::make_unique<CTransytNodeResult>(n.number);
    for (int t : n.changes) result->AddStageChangeTime(t);
    result->performanceIndex = n.pi;
    result->uniformDelay = n.uniform;
    result->randomOversatDelay = n.random;
    set.AddNodeResult(std::move(result));
  };
  // Node 2 goes in first but must come out second. Its five changes fix the number of stage
  // columns, so node 1 with three gets two cells holding a space, not the paragraph-less cells of
  // a missing second green. The other figures are in tenths: 1234 is shown as 123.4.
  add({2, {10, 30, 55, 70, 81}, 1234, 56, -5});
  add({1, {0, 40, 62}, 7, 125, 0});
  auto* nodes = AddFor<CKelvorNodeResultsReportFragment>(kFragmentNodeResults);
  nodes->m_nResultSetNumber = 1;
  EXPECT_FALSE(nodes->m_bLandscape);

  // No size of their own (the report's 12 points) unless a heading word would not fit its
  // column: with every column, "(PCU-H/H)" takes 11 points.
  struct Case {
    const char* what;
    bool pi, uniform, random, stages;
    Grid grid;
    int headingPoints;
  };
  const Grid allColumns = {
      {"Node", "P.I./(£/H)", "Uniform/Delay/(PCU-H/H)", "Rand +/OverSat/Delay/(PCU-H/H)", "Stage/1", "Stage/2",
       "Stage/3", "Stage/4", "Stage/5"},
      {"1", "0.7", "12.5", "0.0", "0", "40", "62", " ", " "},
      {"2", "123.4", "5.6", "-0.5", "10", "30", "55", "70", "81"},
  };
  const Case cases[] = {
      {"every column", true, true, true, true, allColumns, 11},
      {"every flag off", false, false, false, false, {{"Node"}, {"1"}, {"2"}}, 0},
      {"stages alone", false, false, false, true,
       {{"Node", "Stage/1", "Stage/2", "Stage/3", "Stage/4", "Stage/5"},
        {"1", "0", "40", "62", " ", " "},
        {"2", "10", "30", "55", "70", "81"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodes->m_bShowPI = c.pi;
    nodes->m_bShowUniformDelay = c.uniform;
    nodes->m_bShowRandomOversatDelay = c.random;
    nodes->m_bShowStageChangePoints = c.stages;
    const std::unique_ptr<CReportDocument> document = Render(*nodes);
    const CReportTable& table = *Parts(*document).results;
    EXPECT_EQ(Cells(table), c.grid);
    EXPECT_EQ(RowFontSize(table, 0), c.headingPoints);
    for (int r = 1; r < table.GetRows().GetCount(); ++r) EXPECT_EQ(RowFontSize(table, r), 0) << "the report's own size";
  }

  // A non-signalled node with a result is left out, though its changes count stage columns.
  ASSERT_NE(Net().CreateNode(90, NodeTypeNotSignalled), nullptr);
  // Seven changes, more than node 2's five, so the effect on the column count can be seen.
  add({90, {1, 2, 3, 4, 5, 6, 7}, 1, 1, 1});
  nodes->m_bShowStageChangePoints = true;
  const Grid grid = Cells(*Parts(*Render(*nodes)).results);
  ASSERT_EQ(grid.size(), 3u);
  // The node number and seven stages; the other columns are still off from the last case of the
  // loop.
  EXPECT_EQ(grid[0].size(), 1u + 7u);
  EXPECT_EQ(grid[1].front(), "1");
  EXPECT_EQ(grid[2].front(), "2");
  // Node 1 has three changes, so its stage cells 4 to 7 are blank.
  EXPECT_EQ(grid[1].back(), " ");
}

TEST_F(SummaryResultsFragment, RowsByTheirFlagsAndRouteLabels) {
  CKelvorTDRoutes& routes = Net().GetRoutes();
  routes.CreateRoute(1)->SetName("Ashby Road east");
  routes.CreateRoute(2)->SetName("Ashby Road west");
  CTransytResultSet& set = HandMadeSet();
  // Each field gets its own offset, in column order, so a figure landing in the wrong column shows
  // up. With base 100 the distance is 101, shown as 10.1, and the index 109, shown as 10.9.
  auto fill = [](CTransytTotalsResult& t, int base, bool valid) {
    t.distanceTravelled = base + 1;
    t.timeSpent = base + 2;
    t.meanJourneySpeed = base + 3;
    t.uniformDelay = base + 4;
    t.randomOversatDelay = base + 5;
    t.costOfDelay = base + 6;
    t.costOfStops = base + 7;
    t.excessQueuePenalty = base + 8;
    t.performanceIndex = base + 9;
    t.valid = valid;
  };
  fill(set.GetBusLinkTotals(), 100, false);  // rows show whatever the valid flags say
  fill(set.GetNonBusLinkTotals(), 200, true);
  fill(set.GetAllLinkTotals(), -20, true);
  // Added out of order, so rows in route order cannot come from the order of adding. Route 3 has
  // totals but no route to take a name from, hence its label "Route 3: " with nothing after it.
  for (int route : {2, 1, 3}) {  // route 3 was deleted after the run
    auto totals = std::make_unique<CTransytTotalsResult>();
    fill(*totals, route * 1000, true);
    totals->routeNumber = route;
    set.AddRouteTotals(route, std::move(totals));
  }
  auto* summary = AddFor<CKelvorSummaryResultsReportFragment>(kFragmentSummaryResults);
  summary->m_nResultSetNumber = 1;
  EXPECT_FALSE(summary->m_bLandscape);

  const std::vector<std::string> headings = {
      "",
      "Total Distance Travelled/(PCU-KM/H)",
      "Total Time Spent/(PCU-H/H)",
      "Mean Journey Speed/(KM/H)",
      "Total Uniform Delay/(PCU-H/H)",
      "Total Random + OverSat Delay/(PCU-H/H)",
      "Total Cost Of Delay/(£/H)",
      "Total Cost Of Stops/(£/H)",
      "Penalty For Excess Queues/(£/H)",
      "Total P.I./(£/H)"};
  // The expected row for a base given to fill: the label, then base + 1 to base + 9 in tenths.
  auto values = [](const std::string& label, int base) {
    std::vector<std::string> row = {label};
    for (int i = 1; i <= 9; ++i) row.push_back(kelvor::FormatFixed((base + i) / 10.0, 1));
    return row;
  };
  struct Case {
    const char* what;
    bool bus, nonBus, all, routes, columns;
    Grid grid;
  };
  // The last case switches off all the value columns, which leaves the label column with its empty
  // heading.
  const Case cases[] = {
      {"everything", true, true, true, true, true,
       {headings, values("Bus Links", 100), values("Non-Bus Links", 200), values("All Links", -20),
        values("Route 1: Ashby Road east", 1000), values("Route 2: Ashby Road west", 2000), values("Route 3: ", 3000)}},
      {"all links and routes", false, false, true, true, true,
       {headings, values("All Links", -20), values("Route 1: Ashby Road east", 1000),
        values("Route 2: Ashby Road west", 2000), values("Route 3: ", 3000)}},
      {"no routes, no columns", true, false, false, false, false, {{""}, {"Bus Links"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row flags are set after this call, so each case's choice of rows stands whatever the
    // boxes cover.
    SetAll(*summary, SummaryResultsFlagBoxes(), c.columns);
    summary->m_bShowBusLinks = c.bus;
    summary->m_bShowNonBusLinks = c.nonBus;
    summary->m_bShowAllLinks = c.all;
    summary->m_bShowRoutes = c.routes;
    const std::unique_ptr<CReportDocument> document = Render(*summary);
    const CReportTable& table = *Parts(*document).results;
    EXPECT_EQ(Cells(table), c.grid);
    // Counted because CellText gives "" for an empty paragraph and for none alike.
    EXPECT_EQ(table.GetRows().GetAt(0)->GetCells().GetAt(0)->GetBodies().GetCount(), 1) << "one empty paragraph";
    EXPECT_EQ(RowFontSize(table, 0), 7);
    EXPECT_EQ(RowFontSize(table, 1), 10);
  }
  // Checks the helper against a literal, (-20 + 1) / 10 = -1.9, so the expected rows do not rest
  // on the formatting function alone.
  EXPECT_EQ(values("All Links", -20)[1], "-1.9");
}

TEST_F(SummaryResultsFragment, RouteRowsAfterATransyt12Run) {
  // Set before rendering, since the run takes place while the fragment is rendered.
  Preferences().TranVersion = 2;
  CKelvorTDRoutes& routes = Net().GetRoutes();
  CTDRoute* east = routes.CreateRoute(1);
  east->SetName("Ashby Road east");
  // The routes must have their links before the run for it to give totals for them.
  ASSERT_TRUE(east->AddDownstreamLink(11) && east->AddDownstreamLink(21));
  CTDRoute* west = routes.CreateRoute(2);
  west->SetName("Ashby Road west");
  ASSERT_TRUE(west->AddDownstreamLink(12) && west->AddDownstreamLink(22));
  auto* summary = AddFor<CKelvorSummaryResultsReportFragment>(kFragmentSummaryResults);
  // Leaves the heading, All Links and the two routes: four rows.
  summary->m_bShowBusLinks = summary->m_bShowNonBusLinks = false;
  const Grid grid = Cells(*Parts(*Render(*summary)).results);
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(grid[1].front(), "All Links");
  EXPECT_EQ(grid[2].front(), "Route 1: Ashby Road east");
  EXPECT_EQ(grid[3].front(), "Route 2: Ashby Road west");
  // The label and nine value columns.
  EXPECT_EQ(grid[1].size(), 10u);
}

// Link results with green times, node results and the summary from a stand-in TRANSYT 12 run,
// written as the builder writes a report, and read back by LibreOffice: the texts with their
// pound signs, and the link results on a landscape page, the others on portrait pages.
TEST_F(LinkResultsFragment, TheResultsReportOpensInLibreOffice) {
  Preferences().TranVersion = 2;
  CTDRoute* east = Net().GetRoutes().CreateRoute(1);
  east->SetName("Ashby Road east");
  east->AddDownstreamLink(11);
  east->AddDownstreamLink(21);
  // The landscape fragment comes first and the two portrait ones follow, so the report changes
  // orientation once and needs two sections for its three fragments.
  auto* links = AddFor<CKelvorLinkResultsReportFragment>(kFragmentLinkResults);
  ASSERT_TRUE(links->m_bShowGreenTimes);
  AddFor<CKelvorNodeResultsReportFragment>(kFragmentNodeResults);
  AddFor<CKelvorSummaryResultsReportFragment>(kFragmentSummaryResults);

  CKelvorReportSource source(*doc);
  // Built in memory first to check the sections; GenerateReportFile below writes the report from
  // its definition.
  const std::unique_ptr<CReportDocument> built = CReportGenerator(report, &source).BuildReport();
  ASSERT_EQ(built->GetSections().GetCount(), 2);
  EXPECT_TRUE(built->GetSections().GetAt(0)->m_properties.GetSectionProperties()->GetLandscape());
  EXPECT_FALSE(built->GetSections().GetAt(1)->m_properties.GetSectionProperties()->GetLandscape());

  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const fs::path rtf = folder / "report_results_tables.rtf";
  ASSERT_TRUE(GenerateReportFile(*report, *doc, rtf.string()));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(rtf.string(), bytes));
  EXPECT_TRUE(report_test::CheckRtf(bytes));
  EXPECT_NE(bytes.find("(\xa3/H)"), std::string::npos) << "the pound sign in Windows-1252";

  const std::string soffice = report_test::FindProgram("soffice");
  // The checks on the RTF are already done by now; only those on the PDF are skipped.
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path pdf = folder / "report_results_tables.pdf";
  // A PDF left by an earlier run would otherwise satisfy the check that the conversion made one.
  fs::remove(pdf);
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, {rtf.string()}));
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path scratch = folder / "results-tables-tool-output.txt";
  const std::string text = report_test::RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  // Headings wrap in their narrow columns between words, never inside one: each word and unit
  // stands whole in the text.
  for (const char* word : {"Saturation", "(PCU-H/H)", "(PCU-KM/H)", "OverSat", "Travelled", "Queues"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text.substr(0, 1200);
  // The longer texts are looked for with the white space left out.
  auto squeezed = [](std::string s) {
    // The parameter is unsigned because isspace is undefined for negative values, which the bytes
    // of a UTF-8 pound sign would be where char is signed.
    std::erase_if(s, [](unsigned char c) { return std::isspace(c); });
    return s;
  };
  // A heading such as "Degree Of Saturation" may be broken over several lines, so text and phrase
  // are both reduced to "DegreeOfSaturation" before comparing.
  const std::string words = squeezed(text);
  for (const char* expected : {"Degree Of Saturation", "Rand + OverSat Delay", "(£/H)", "Green2 End", "Stage",
                               "All Links", "Route 1: Ashby Road east"})
    EXPECT_NE(words.find(squeezed(expected)), std::string::npos) << expected << "\n" << text.substr(0, 600);
  // In UTF-8 the pound sign is the bytes C2 A3; read as Windows-1252 they would show as "Â£", so a
  // stray "Â" means the encoding was mistaken.
  EXPECT_EQ(text.find("Â"), std::string::npos);
  const auto sizes = report_test::PageSizes(
      report_test::RunForOutput({"pdfinfo", "-f", "1", "-l", "50", pdf.string()}, scratch));
  ASSERT_GE(sizes.size(), 2u);
  // Sizes are width, then height. Comparing the first and last pages leaves the number of pages in
  // between free to vary.
  EXPECT_GT(sizes.front().first, sizes.front().second) << "the link results page is landscape";
  EXPECT_LT(sizes.back().first, sizes.back().second) << "the node results and summary are portrait";
  fs::remove(scratch);
}
