#include "reportbuilder/results_table_fragments.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "platform/device_context.h"
#include "platform/number_format.h"
#include "platform/text_metrics.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"

namespace {

// ---- cells and the table every kind shares ----

// A value held in tenths as "%.1f" of a tenth of it, whatever the process locale.
std::string Tenths(int value) { return kelvor::FormatFixed(double(value) / 10.0, 1); }

std::string Whole(int value) { return std::to_string(value); }

// A cell of the row holding each line as a paragraph of its own; no lines, no paragraph.
CReportTableCell* AddCell(CReportTableRow* row, std::initializer_list<std::string> lines) {
  CReportTableCell* cell = row->AddCell(1, 1);
  for (const std::string& line : lines) cell->AddParagraph(line);
  return cell;
}

void SetRowFontSize(CReportTableRow* row, int points) { row->m_properties.GetDataProperties()->SetFontSize(points); }

// One column of a table: its heading lines and the text of a record's cell, empty text giving
// a cell without a paragraph.
template <class Record>
struct Column {
  std::vector<std::string> heading;
  std::function<std::string(const Record&)> value;
};

// The heading row's font size: the one given (the report's 12 points for 0), made smaller, as
// far as 5 points, until the longest word of every heading fits its column (the column's share
// of the page's width less the cell's padding and borders): a reader breaks a word too long for
// its column in the middle ("(PCU-H/" over "H)"). 0 stays 0 while the report's size fits.
int FittingHeadingSize(const std::vector<std::vector<std::string>>& headings, int points, int textWidth) {
  constexpr int kReportPoints = 12, kLeastPoints = 5, kCellSides = 2 * 75 + 2 * 15 + 20;
  if (headings.empty() || textWidth <= 0) return points;
  const int room = textWidth / int(headings.size()) - kCellSides;
  const auto widestWord = [&headings](int size) {
    CFontDesc font;
    font.height = -size * 20;  // twips
    int widest = 0;
    for (const std::vector<std::string>& lines : headings)
      for (const std::string& line : lines)
        for (std::size_t from = 0; from < line.size();) {
          std::size_t to = line.find(' ', from);
          if (to == std::string::npos) to = line.size();
          widest = std::max(widest, int(kelvor::GetTextExtentOf(font, std::string_view(line).substr(from, to - from)).cx));
          from = to + 1;
        }
    return widest;
  };
  int size = points > 0 ? points : kReportPoints;
  while (size > kLeastPoints && widestWord(size) > room) --size;
  return points == 0 && size == kReportPoints ? 0 : size;
}

template <class Record>
void AddHeadingRow(CReportTable* table, const std::vector<Column<Record>>& columns, int fontSize, int textWidth) {
  CReportTableRow* row = table->AddRow();
  row->m_properties.GetTableRowProperties()->SetHeader(true);  // kept with the first results row
  std::vector<std::vector<std::string>> headings;
  for (const Column<Record>& column : columns) headings.push_back(column.heading);
  fontSize = FittingHeadingSize(headings, fontSize, textWidth);
  if (fontSize > 0) SetRowFontSize(row, fontSize);
  for (const Column<Record>& column : columns) {
    CReportTableCell* cell = row->AddCell(1, 1);
    for (const std::string& line : column.heading) line.empty() ? cell->AddParagraph() : cell->AddParagraph(line);
  }
}

template <class Record>
void AddDataRow(CReportTable* table, const std::vector<Column<Record>>& columns, const Record& record, int fontSize) {
  CReportTableRow* row = table->AddRow();
  if (fontSize > 0) SetRowFontSize(row, fontSize);
  for (const Column<Record>& column : columns) {
    const std::string text = column.value(record);
    if (text.empty())
      row->AddCell(1, 1);
    else
      AddCell(row, {text});
  }
}

// What every results table does before its rows: the "not specified" paragraph when the
// fragment's flow group is gone; else the heading block with the centred results table in its
// content cell and, when TRANSYT cannot run or gives no such result set, that message as the
// table's one cell. Then `fill` adds the rows from the set, while the results it came from live.
void RenderResultsTable(CReportFragment& fragment, const CKelvorFlowGroupReportFragmentComponent& group,
                        const CKelvorResultSetReportFragmentComponent& resultSet, CReportSourceDocument* source,
                        CReportBodiesOwner* section, const char* what,
                        const std::function<void(CKelvorDoc&, const CTransytResultSet&, CReportTable*, int)>& fill) {
  CKelvorDoc* doc = KelvorDocOfSource(source);
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(group.m_nFlowGroupId)) {
    section->AddParagraph(std::string("Flow Group not specified for ") + what);
    return;
  }
  CReportTableCell* content = AddHeadingBlock(section, MakeHeadingLines(fragment, doc));
  CReportTable* table = content->AddTable();
  table->m_properties.GetParagraphProperties()->SetAlignment(2);
  const CResultsOnDemand results(*doc, group.m_nFlowGroupId);
  const CTransytResultSet* set = results.CannotRun() ? nullptr : results.GetResultSet(resultSet.GetResultSetNumber(doc));
  if (!set) {
    AddCell(table->AddRow(), {results.CannotRun() ? kTransytCannotRunText : kNoTransytResultsText});
    return;
  }
  fill(*doc, *set, table, ReportPageWidthOf(*section).TextWidth());
}

// ---- link results ----

struct LinkRow {
  const CKelvorLink& link;
  const CTransytLinkResult& result;
};

// A green time, "%d" when there is one, else an empty cell.
std::string GreenTime(int seconds) { return seconds >= 0 ? Whole(seconds) : std::string(); }

using L = CKelvorLinkResultsReportFragment;

template <class Fragment, bool Fragment::*Member>
bool* FlagOf(CReportFragment& fragment) {
  auto* f = dynamic_cast<Fragment*>(&fragment);
  return f ? &(f->*Member) : nullptr;
}

// A column of the link results table: its heading, its unit's line (or none) and its cell.
struct LinkColumn {
  const char* heading = nullptr;
  const char* unit = nullptr;
  std::string (*value)(const LinkRow&) = nullptr;
};

// A flag of the link results table: its check box, its place among the flags of the option card
// line and the columns it shows (the green times: four).
struct LinkFlag {
  ResultsFlagBox box;
  LinkResultsCardFlag card;
  std::array<LinkColumn, 4> columns;
};

template <bool L::*Member>
constexpr LinkFlag Flag(int boxId, const char* label, const char* word, int cardPlace,
                        std::array<LinkColumn, 4> columns) {
  return {{boxId, label, &FlagOf<L, Member>, word, "Columns"}, {Member, cardPlace}, columns};
}

// The link results table's flags in the order of their columns and check boxes; "Link" comes
// first always. A new column is a row here (and its flag in the fragment), its card place the
// next free one.
constexpr LinkFlag kLinkFlags[] = {
    Flag<&L::m_bShowLinkDescription>(1614, "Show Link Description", "Link Description", 15,
                                     {{{"Description", nullptr, [](const LinkRow& r) { return r.link.GetDescription(); }}}}),
    Flag<&L::m_bShowNodeNumber>(1447, "Show Node Number", "Node Number", 9,
                                {{{"Node", nullptr, [](const LinkRow& r) { return Whole(r.result.nodeNumber); }}}}),
    Flag<&L::m_bShowActualFlow>(1448, "Show Actual Flow", "Actual Flow", 0,
                                {{{"Actual Flow", "(PCU/H)", [](const LinkRow& r) { return Whole(r.result.actualFlow); }}}}),
    Flag<&L::m_bShowSaturationFlow>(
        1449, "Show Saturation Flow", "Saturation Flow", 1,
        {{{"Sat. Flow", "(PCU/H)", [](const LinkRow& r) { return Whole(r.result.averageSatFlow); }}}}),
    Flag<&L::m_bShowDegreeOfSaturation>(
        1450, "Show Degree Of Saturation", "Degree Of Saturation", 6,
        {{{"Degree Of Saturation", "(%)", [](const LinkRow& r) { return Whole(r.result.degreeOfSaturation); }}}}),
    Flag<&L::m_bShowMeanCruiseTime>(
        1451, "Show Mean Cruise Time Per PCU", "Mean Cruise Time", 5,
        {{{"Mean Cruise Time Per PCU", "(sec)", [](const LinkRow& r) { return Whole(r.result.meanCruiseTime); }}}}),
    Flag<&L::m_bShowMeanDelay>(
        1452, "Show Mean Delay Time Per PCU", "Mean Delay Time", 7,
        {{{"Mean Delay Time Per PCU", "(sec)", [](const LinkRow& r) { return Whole(r.result.meanDelay); }}}}),
    Flag<&L::m_bShowUniformDelay>(
        1445, "Show Uniform Delay", "Uniform Delay", 13,
        {{{"Uniform Delay", "(PCU-H/H)", [](const LinkRow& r) { return Tenths(r.result.uniformDelay); }}}}),
    Flag<&L::m_bShowRandomOversatDelay>(
        1446, "Show Random + Oversaturated Delay", "Rand + OverSat Delay", 11,
        {{{"Rand + OverSat Delay", "(PCU-H/H)", [](const LinkRow& r) { return Tenths(r.result.randomOversatDelay); }}}}),
    Flag<&L::m_bShowCostOfDelay>(
        1459, "Show Cost Of Delay", "Cost Of Delay", 3,
        {{{"Cost Of Delay", "(£/H)", [](const LinkRow& r) { return Tenths(r.result.costOfDelay); }}}}),
    Flag<&L::m_bShowMeanStops>(
        1461, "Show Mean Stops Per PCU", "Mean Stops Per PCU", 10,
        {{{"Mean Stops Per PCU", "(%)", [](const LinkRow& r) { return Whole(r.result.meanStops); }}}}),
    Flag<&L::m_bShowCostOfStops>(
        1469, "Show Cost Of Stops", "Cost Of Stops", 4,
        {{{"Cost Of Stops", "(£/H)", [](const LinkRow& r) { return Tenths(r.result.costOfStops); }}}}),
    Flag<&L::m_bShowMeanMaxQueue>(
        1463, "Show Mean Max Queue", "Mean Max Queue", 8,
        {{{"Mean Max Queue", "(PCU)", [](const LinkRow& r) { return Whole(r.result.meanMaxQueue); }}}}),
    Flag<&L::m_bShowAverageExcessQueue>(
        1465, "Show Average Excess Queue", "Average Excess Queue", 2,
        {{{"Average Excess Queue", "(PCU)", [](const LinkRow& r) { return Tenths(r.result.averageExcessQueue); }}}}),
    Flag<&L::m_bShowPI>(1444, "Show P.I.", "P.I.", 12,
                        {{{"P.I.", "(£/H)", [](const LinkRow& r) { return Tenths(r.result.performanceIndex); }}}}),
    Flag<&L::m_bShowGreenTimes>(
        1467, "Show Green Times", "Green Times", 14,
        {{{"Green1 Start", nullptr, [](const LinkRow& r) { return GreenTime(r.result.firstGreenStart); }},
          {"Green1 End", nullptr, [](const LinkRow& r) { return GreenTime(r.result.firstGreenEnd); }},
          {"Green2 Start", nullptr, [](const LinkRow& r) { return GreenTime(r.result.secondGreenStart); }},
          {"Green2 End", nullptr, [](const LinkRow& r) { return GreenTime(r.result.secondGreenEnd); }}}}),
};

std::vector<Column<LinkRow>> LinkColumns(CKelvorLinkResultsReportFragment& f) {
  using C = Column<LinkRow>;
  std::vector<C> columns = {C{{"Link"}, [](const LinkRow& r) { return Whole(r.link.GetNumber()); }}};
  for (const LinkFlag& flag : kLinkFlags) {
    if (!*flag.box.flag(f)) continue;
    for (const LinkColumn& column : flag.columns) {
      if (!column.value) break;
      std::vector<std::string> heading = {column.heading};
      if (column.unit) heading.emplace_back(column.unit);
      columns.push_back(C{std::move(heading), column.value});
    }
  }
  return columns;
}

// The check boxes of a table's flags, in the table's order.
template <class Flag, std::size_t Count>
constexpr std::array<ResultsFlagBox, Count> BoxesOf(const Flag (&flags)[Count]) {
  std::array<ResultsFlagBox, Count> boxes{};
  for (std::size_t i = 0; i < Count; ++i) boxes[i] = flags[i].box;
  return boxes;
}

// Each flag has a place of its own on the card, the places running on from 0 without a gap, and
// the late places are the last ones.
template <class Flag, std::size_t Count>
constexpr bool CardPlacesAreDistinct(const Flag (&flags)[Count], int latePlaces) {
  for (std::size_t place = 0; place < Count; ++place) {
    int holders = 0;
    for (const Flag& flag : flags) holders += flag.card.place == int(place) ? 1 : 0;
    if (holders != 1) return false;
  }
  return latePlaces >= 0 && latePlaces <= int(Count);
}

// A table's card flags in the order of their places.
template <class Flag, std::size_t Count>
auto CardFlagsOf(const Flag (&flags)[Count]) {
  std::vector<decltype(Flag::card)> cardFlags;
  for (const Flag& flag : flags) cardFlags.push_back(flag.card);
  std::ranges::sort(cardFlags, {}, &decltype(Flag::card)::place);
  return cardFlags;
}

constexpr auto kLinkBoxes = BoxesOf(kLinkFlags);
static_assert(CardPlacesAreDistinct(kLinkFlags, kLinkResultsLateCardFlags),
              "two link results flags share a place on the card, or a place is left out");

// ---- node results ----

struct NodeRow {
  const CTransytNodeResult& result;
};

using N = CKelvorNodeResultsReportFragment;

// A flag of the node results table: its check box, its place among the flags of the option card
// line and its column's heading lines and cell; a flag without a cell shows a column per stage
// change, its heading followed by the stage's number.
struct NodeFlag {
  ResultsFlagBox box;
  NodeResultsCardFlag card;
  std::array<const char*, 4> heading;
  std::string (*value)(const NodeRow&);
};

template <bool N::*Member>
constexpr NodeFlag NodeColumnFlag(int boxId, const char* label, const char* word, int cardPlace,
                                  std::array<const char*, 4> heading, std::string (*value)(const NodeRow&)) {
  return {{boxId, label, &FlagOf<N, Member>, word, "Columns"}, {Member, cardPlace}, heading, value};
}

// The node results table's flags in the order of their columns and check boxes; "Node" comes
// first always.
constexpr NodeFlag kNodeFlags[] = {
    NodeColumnFlag<&N::m_bShowPI>(1432, "Show P.I.", "P.I.", 0, {"P.I.", "(£/H)"},
                                  [](const NodeRow& r) { return Tenths(r.result.performanceIndex); }),
    NodeColumnFlag<&N::m_bShowUniformDelay>(1437, "Show Uniform Delay", "Uniform Delay", 1,
                                            {"Uniform", "Delay", "(PCU-H/H)"},
                                            [](const NodeRow& r) { return Tenths(r.result.uniformDelay); }),
    NodeColumnFlag<&N::m_bShowRandomOversatDelay>(1438, "Show Random + Oversaturated Delay", "Rand + OverSat Delay", 2,
                                                  {"Rand +", "OverSat", "Delay", "(PCU-H/H)"},
                                                  [](const NodeRow& r) { return Tenths(r.result.randomOversatDelay); }),
    NodeColumnFlag<&N::m_bShowStageChangePoints>(1439, "Show Stage Change Points", "Stage Change Points", 3, {"Stage"},
                                                 nullptr),
};

constexpr auto kNodeBoxes = BoxesOf(kNodeFlags);
static_assert(CardPlacesAreDistinct(kNodeFlags, kNodeResultsLateCardFlags),
              "two node results flags share a place on the card, or a place is left out");

std::vector<Column<NodeRow>> NodeColumns(CKelvorNodeResultsReportFragment& f, int stageColumns) {
  using C = Column<NodeRow>;
  std::vector<C> columns = {C{{"Node"}, [](const NodeRow& r) { return Whole(r.result.GetNodeNumber()); }}};
  for (const NodeFlag& flag : kNodeFlags) {
    if (!*flag.box.flag(f)) continue;
    std::vector<std::string> heading;
    for (const char* line : flag.heading)
      if (line) heading.emplace_back(line);
    if (flag.value) {
      columns.push_back(C{std::move(heading), flag.value});
      continue;
    }
    for (int i = 1; i <= stageColumns; ++i) {
      std::vector<std::string> stageHeading = heading;
      stageHeading.push_back(Whole(i));
      columns.push_back(C{std::move(stageHeading), [i](const NodeRow& r) {
                            return i <= r.result.GetStageChangeCount() ? Whole(r.result.GetStageChangeTime(i))
                                                                       : std::string(" ");
                          }});
    }
  }
  return columns;
}

// ---- results summary ----

struct SummaryRow {
  std::string label;
  const CTransytTotalsResult& totals;
};

using S = CKelvorSummaryResultsReportFragment;
using Totals = CTransytTotalsResult;

// A flag of the results summary: its check box and its place among the flags of the option card
// line, and either a column (its heading, its unit's line and the total it shows) or a row (its
// label and its totals; a row flag without totals shows a row per route totals record).
struct SummaryFlag {
  ResultsFlagBox box;
  SummaryResultsCardFlag card;
  const char* heading = nullptr;
  const char* unit = nullptr;
  int Totals::*value = nullptr;
  const char* rowLabel = nullptr;
  const Totals& (*rowTotals)(const CTransytResultSet&) = nullptr;
};

template <bool S::*Member>
constexpr SummaryFlag SummaryColumnFlag(int boxId, const char* label, const char* word, int cardPlace,
                                        const char* heading, const char* unit, int Totals::*value) {
  return {{boxId, label, &FlagOf<S, Member>, word, "Columns"}, {Member, cardPlace}, heading, unit, value};
}

template <bool S::*Member>
constexpr SummaryFlag SummaryRowFlag(int boxId, const char* label, const char* word, int cardPlace,
                                     const char* rowLabel, const Totals& (*rowTotals)(const CTransytResultSet&)) {
  SummaryFlag flag{{boxId, label, &FlagOf<S, Member>, word, "Rows"}, {Member, cardPlace}};
  flag.rowLabel = rowLabel;
  flag.rowTotals = rowTotals;
  return flag;
}

// The summary's flags: its rows in their order, then its columns in theirs, after the row
// labels' column. The routes' rows stand after the result set's fields on the card.
constexpr SummaryFlag kSummaryFlags[] = {
    SummaryRowFlag<&S::m_bShowBusLinks>(
        1496, "Show Summary For Bus Links", "Summary For Bus Links", 0, "Bus Links",
        [](const CTransytResultSet& set) -> const Totals& { return set.GetBusLinkTotals(); }),
    SummaryRowFlag<&S::m_bShowNonBusLinks>(
        1497, "Show Summary For Non-Bus Links", "Summary For Non-Bus Links", 1, "Non-Bus Links",
        [](const CTransytResultSet& set) -> const Totals& { return set.GetNonBusLinkTotals(); }),
    SummaryRowFlag<&S::m_bShowAllLinks>(
        1499, "Show Summary For All Links", "Summary For All Links", 2, "All Links",
        [](const CTransytResultSet& set) -> const Totals& { return set.GetAllLinkTotals(); }),
    SummaryRowFlag<&S::m_bShowRoutes>(kSummaryRoutesBoxId, "Show Summary For Routes (TRANSYT 12)", "Summary For Routes",
                                      12, "Route", nullptr),
    SummaryColumnFlag<&S::m_bShowDistanceTravelled>(1487, "Show Total Distance Travelled", "Total Distance Travelled",
                                                    3, "Total Distance Travelled", "(PCU-KM/H)",
                                                    &Totals::distanceTravelled),
    SummaryColumnFlag<&S::m_bShowTimeSpent>(1488, "Show Total Time Spent", "Total Time Spent", 4, "Total Time Spent",
                                            "(PCU-H/H)", &Totals::timeSpent),
    SummaryColumnFlag<&S::m_bShowMeanJourneySpeed>(1489, "Show Mean Journey Speed", "Mean Journey Speed", 5,
                                                   "Mean Journey Speed", "(KM/H)", &Totals::meanJourneySpeed),
    SummaryColumnFlag<&S::m_bShowUniformDelay>(1490, "Show Total Uniform Delay", "Total Uniform Delay", 6,
                                               "Total Uniform Delay", "(PCU-H/H)", &Totals::uniformDelay),
    SummaryColumnFlag<&S::m_bShowRandomOversatDelay>(
        1491, "Show Total Random + Oversaturated Delay", "Total Random + Oversaturated Delay", 7,
        "Total Random + OverSat Delay", "(PCU-H/H)", &Totals::randomOversatDelay),
    SummaryColumnFlag<&S::m_bShowCostOfDelay>(1492, "Show Total Cost Of Delay", "Total Cost Of Delay", 8,
                                              "Total Cost Of Delay", "(£/H)", &Totals::costOfDelay),
    SummaryColumnFlag<&S::m_bShowCostOfStops>(1493, "Show Total Cost Of Stops", "Total Cost Of Stops", 9,
                                              "Total Cost Of Stops", "(£/H)", &Totals::costOfStops),
    SummaryColumnFlag<&S::m_bShowExcessQueuePenalty>(1494, "Show Penalty For Excess Queues",
                                                     "Penalty For Excess Queues", 10, "Penalty For Excess Queues",
                                                     "(£/H)", &Totals::excessQueuePenalty),
    SummaryColumnFlag<&S::m_bShowPI>(1495, "Show Total P.I.", "Total P.I.", 11, "Total P.I.", "(£/H)",
                                     &Totals::performanceIndex),
};

constexpr auto kSummaryBoxes = BoxesOf(kSummaryFlags);
static_assert(CardPlacesAreDistinct(kSummaryFlags, kSummaryResultsLateCardFlags),
              "two summary flags share a place on the card, or a place is left out");

std::vector<Column<SummaryRow>> SummaryColumns(CKelvorSummaryResultsReportFragment& f) {
  using C = Column<SummaryRow>;
  std::vector<C> columns;
  // The row labels' column, under a heading cell of one empty paragraph.
  columns.push_back(C{{""}, [](const SummaryRow& r) { return r.label; }});
  for (const SummaryFlag& flag : kSummaryFlags) {
    if (!flag.value || !*flag.box.flag(f)) continue;
    columns.push_back(
        C{{flag.heading, flag.unit}, [value = flag.value](const SummaryRow& r) { return Tenths(r.totals.*value); }});
  }
  return columns;
}

// The label of a route's totals: the route at that position in the network, or an empty name
// when the route was deleted after the run.
std::string RouteLabel(CKelvorNetwork& network, const char* word, int routeNumber) {
  const CTDRoute* route = network.GetRoutes().GetRoute(routeNumber);
  return word + (" " + Whole(routeNumber)) + ": " + (route ? route->GetName() : std::string());
}

constexpr int kHeadingFontSize = 7;
constexpr int kDataFontSize = 10;

}  // namespace

CKelvorLinkResultsReportFragment::CKelvorLinkResultsReportFragment(CReportFragments* owner, int id, int position)
    : CReportFragment(owner, id, position) {
  m_bLandscape = true;
}

void CKelvorLinkResultsReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                              CReportDefinition*) {
  RenderResultsTable(*this, *this, *this, document, section, "Link Results",
                     [this](CKelvorDoc& doc, const CTransytResultSet& set, CReportTable* table, int textWidth) {
                       const std::vector<Column<LinkRow>> columns = LinkColumns(*this);
                       AddHeadingRow(table, columns, kHeadingFontSize, textWidth);
                       for (const auto& [number, link] : doc.GetNetwork().GetLinks()->ByNumber())
                         if (const CTransytLinkResult* result = set.FindLinkResult(number))
                           AddDataRow(table, columns, LinkRow{*static_cast<const CKelvorLink*>(link), *result},
                                      kDataFontSize);
                     });
}

void CKelvorNodeResultsReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                              CReportDefinition*) {
  RenderResultsTable(*this, *this, *this, document, section, "Node Results",
                     [this](CKelvorDoc& doc, const CTransytResultSet& set, CReportTable* table, int textWidth) {
                       int stageColumns = 0;
                       for (const auto& [number, result] : set.NodeResults())
                         stageColumns = std::max(stageColumns, result->GetStageChangeCount());
                       const std::vector<Column<NodeRow>> columns = NodeColumns(*this, stageColumns);
                       AddHeadingRow(table, columns, 0, textWidth);
                       for (const auto& [number, node] : doc.GetNetwork().GetNodes()->ByNumber()) {
                         if (static_cast<const CKelvorNode*>(node)->GetNodeType() != NodeTypeSignalled) continue;
                         if (const CTransytNodeResult* result = set.FindNodeResult(number))
                           AddDataRow(table, columns, NodeRow{*result}, 0);
                       }
                     });
}

void CKelvorSummaryResultsReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                                 CReportDefinition*) {
  RenderResultsTable(*this, *this, *this, document, section, "TRANSYT Results Summary",
                     [this](CKelvorDoc& doc, const CTransytResultSet& set, CReportTable* table, int textWidth) {
                       const std::vector<Column<SummaryRow>> columns = SummaryColumns(*this);
                       AddHeadingRow(table, columns, kHeadingFontSize, textWidth);
                       auto row = [&](std::string label, const CTransytTotalsResult& totals) {
                         AddDataRow(table, columns, SummaryRow{std::move(label), totals}, kDataFontSize);
                       };
                       for (const SummaryFlag& flag : kSummaryFlags) {
                         if (!flag.rowLabel || !*flag.box.flag(*this)) continue;
                         if (flag.rowTotals)
                           row(flag.rowLabel, flag.rowTotals(set));
                         else
                           for (const auto& [number, totals] : set.RouteTotals())
                             row(RouteLabel(doc.GetNetwork(), flag.rowLabel, number), *totals);
                       }
                     });
}

std::span<const ResultsFlagBox> LinkResultsFlagBoxes() { return kLinkBoxes; }
std::span<const ResultsFlagBox> NodeResultsFlagBoxes() { return kNodeBoxes; }
std::span<const ResultsFlagBox> SummaryResultsFlagBoxes() { return kSummaryBoxes; }

std::vector<LinkResultsCardFlag> LinkResultsCardFlags() { return CardFlagsOf(kLinkFlags); }
std::vector<NodeResultsCardFlag> NodeResultsCardFlags() { return CardFlagsOf(kNodeFlags); }
std::vector<SummaryResultsCardFlag> SummaryResultsCardFlags() { return CardFlagsOf(kSummaryFlags); }

std::string ResultsFlagUndoLabel(const ResultsFlagBox& box, bool shown) {
  return std::string(shown ? "Report: Show " : "Report: Don't Show ") + box.word;
}
