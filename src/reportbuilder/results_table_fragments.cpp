#include "reportbuilder/results_table_fragments.h"

#include <algorithm>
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

std::vector<Column<LinkRow>> LinkColumns(const CKelvorLinkResultsReportFragment& f) {
  using C = Column<LinkRow>;
  std::vector<C> columns;
  auto add = [&columns](bool on, std::vector<std::string> heading, std::function<std::string(const LinkRow&)> value) {
    if (on) columns.push_back(C{std::move(heading), std::move(value)});
  };
  add(true, {"Link"}, [](const LinkRow& r) { return Whole(r.link.GetNumber()); });
  add(f.m_bShowLinkDescription, {"Description"}, [](const LinkRow& r) { return r.link.GetDescription(); });
  add(f.m_bShowNodeNumber, {"Node"}, [](const LinkRow& r) { return Whole(r.result.nodeNumber); });
  add(f.m_bShowActualFlow, {"Actual Flow", "(PCU/H)"}, [](const LinkRow& r) { return Whole(r.result.actualFlow); });
  add(f.m_bShowSaturationFlow, {"Sat. Flow", "(PCU/H)"}, [](const LinkRow& r) { return Whole(r.result.averageSatFlow); });
  add(f.m_bShowDegreeOfSaturation, {"Degree Of Saturation", "(%)"},
      [](const LinkRow& r) { return Whole(r.result.degreeOfSaturation); });
  add(f.m_bShowMeanCruiseTime, {"Mean Cruise Time Per PCU", "(sec)"},
      [](const LinkRow& r) { return Whole(r.result.meanCruiseTime); });
  add(f.m_bShowMeanDelay, {"Mean Delay Time Per PCU", "(sec)"}, [](const LinkRow& r) { return Whole(r.result.meanDelay); });
  add(f.m_bShowUniformDelay, {"Uniform Delay", "(PCU-H/H)"}, [](const LinkRow& r) { return Tenths(r.result.uniformDelay); });
  add(f.m_bShowRandomOversatDelay, {"Rand + OverSat Delay", "(PCU-H/H)"},
      [](const LinkRow& r) { return Tenths(r.result.randomOversatDelay); });
  add(f.m_bShowCostOfDelay, {"Cost Of Delay", "(£/H)"}, [](const LinkRow& r) { return Tenths(r.result.costOfDelay); });
  add(f.m_bShowMeanStops, {"Mean Stops Per PCU", "(%)"}, [](const LinkRow& r) { return Whole(r.result.meanStops); });
  add(f.m_bShowCostOfStops, {"Cost Of Stops", "(£/H)"}, [](const LinkRow& r) { return Tenths(r.result.costOfStops); });
  add(f.m_bShowMeanMaxQueue, {"Mean Max Queue", "(PCU)"}, [](const LinkRow& r) { return Whole(r.result.meanMaxQueue); });
  add(f.m_bShowAverageExcessQueue, {"Average Excess Queue", "(PCU)"},
      [](const LinkRow& r) { return Tenths(r.result.averageExcessQueue); });
  add(f.m_bShowPI, {"P.I.", "(£/H)"}, [](const LinkRow& r) { return Tenths(r.result.performanceIndex); });
  add(f.m_bShowGreenTimes, {"Green1 Start"}, [](const LinkRow& r) { return GreenTime(r.result.firstGreenStart); });
  add(f.m_bShowGreenTimes, {"Green1 End"}, [](const LinkRow& r) { return GreenTime(r.result.firstGreenEnd); });
  add(f.m_bShowGreenTimes, {"Green2 Start"}, [](const LinkRow& r) { return GreenTime(r.result.secondGreenStart); });
  add(f.m_bShowGreenTimes, {"Green2 End"}, [](const LinkRow& r) { return GreenTime(r.result.secondGreenEnd); });
  return columns;
}

// ---- node results ----

struct NodeRow {
  const CTransytNodeResult& result;
};

std::vector<Column<NodeRow>> NodeColumns(const CKelvorNodeResultsReportFragment& f, int stageColumns) {
  using C = Column<NodeRow>;
  std::vector<C> columns;
  auto add = [&columns](bool on, std::vector<std::string> heading, std::function<std::string(const NodeRow&)> value) {
    if (on) columns.push_back(C{std::move(heading), std::move(value)});
  };
  add(true, {"Node"}, [](const NodeRow& r) { return Whole(r.result.GetNodeNumber()); });
  add(f.m_bShowPI, {"P.I.", "(£/H)"}, [](const NodeRow& r) { return Tenths(r.result.performanceIndex); });
  add(f.m_bShowUniformDelay, {"Uniform", "Delay", "(PCU-H/H)"}, [](const NodeRow& r) { return Tenths(r.result.uniformDelay); });
  add(f.m_bShowRandomOversatDelay, {"Rand +", "OverSat", "Delay", "(PCU-H/H)"},
      [](const NodeRow& r) { return Tenths(r.result.randomOversatDelay); });
  for (int i = 1; i <= stageColumns; ++i)
    add(f.m_bShowStageChangePoints, {"Stage", Whole(i)}, [i](const NodeRow& r) {
      return i <= r.result.GetStageChangeCount() ? Whole(r.result.GetStageChangeTime(i)) : std::string(" ");
    });
  return columns;
}

// ---- results summary ----

struct SummaryRow {
  std::string label;
  const CTransytTotalsResult& totals;
};

std::vector<Column<SummaryRow>> SummaryColumns(const CKelvorSummaryResultsReportFragment& f) {
  using C = Column<SummaryRow>;
  using T = CTransytTotalsResult;
  std::vector<C> columns;
  // The row labels' column, under a heading cell of one empty paragraph.
  columns.push_back(C{{""}, [](const SummaryRow& r) { return r.label; }});
  auto add = [&columns](bool on, std::vector<std::string> heading, int T::*value) {
    if (on) columns.push_back(C{std::move(heading), [value](const SummaryRow& r) { return Tenths(r.totals.*value); }});
  };
  add(f.m_bShowDistanceTravelled, {"Total Distance Travelled", "(PCU-KM/H)"}, &T::distanceTravelled);
  add(f.m_bShowTimeSpent, {"Total Time Spent", "(PCU-H/H)"}, &T::timeSpent);
  add(f.m_bShowMeanJourneySpeed, {"Mean Journey Speed", "(KM/H)"}, &T::meanJourneySpeed);
  add(f.m_bShowUniformDelay, {"Total Uniform Delay", "(PCU-H/H)"}, &T::uniformDelay);
  add(f.m_bShowRandomOversatDelay, {"Total Random + OverSat Delay", "(PCU-H/H)"}, &T::randomOversatDelay);
  add(f.m_bShowCostOfDelay, {"Total Cost Of Delay", "(£/H)"}, &T::costOfDelay);
  add(f.m_bShowCostOfStops, {"Total Cost Of Stops", "(£/H)"}, &T::costOfStops);
  add(f.m_bShowExcessQueuePenalty, {"Penalty For Excess Queues", "(£/H)"}, &T::excessQueuePenalty);
  add(f.m_bShowPI, {"Total P.I.", "(£/H)"}, &T::performanceIndex);
  return columns;
}

// The label of a route's totals: the route at that position in the network, or an empty name
// when the route was deleted after the run.
std::string RouteLabel(CKelvorNetwork& network, int routeNumber) {
  const CTDRoute* route = network.GetRoutes().GetRoute(routeNumber);
  return "Route " + Whole(routeNumber) + ": " + (route ? route->GetName() : std::string());
}

constexpr int kHeadingFontSize = 7;
constexpr int kDataFontSize = 10;

// ---- the flags' check boxes ----

template <class Fragment, bool Fragment::*Member>
bool* FlagOf(CReportFragment& fragment) {
  auto* f = dynamic_cast<Fragment*>(&fragment);
  return f ? &(f->*Member) : nullptr;
}

using L = CKelvorLinkResultsReportFragment;
using N = CKelvorNodeResultsReportFragment;
using S = CKelvorSummaryResultsReportFragment;

constexpr ResultsFlagBox kLinkBoxes[] = {
    {1614, "Show Link Description", &FlagOf<L, &L::m_bShowLinkDescription>, "Link Description"},
    {1447, "Show Node Number", &FlagOf<L, &L::m_bShowNodeNumber>, "Node Number"},
    {1448, "Show Actual Flow", &FlagOf<L, &L::m_bShowActualFlow>, "Actual Flow"},
    {1449, "Show Saturation Flow", &FlagOf<L, &L::m_bShowSaturationFlow>, "Saturation Flow"},
    {1450, "Show Degree Of Saturation", &FlagOf<L, &L::m_bShowDegreeOfSaturation>, "Degree Of Saturation"},
    {1451, "Show Mean Cruise Time Per PCU", &FlagOf<L, &L::m_bShowMeanCruiseTime>, "Mean Cruise Time"},
    {1452, "Show Mean Delay Time Per PCU", &FlagOf<L, &L::m_bShowMeanDelay>, "Mean Delay Time"},
    {1445, "Show Uniform Delay", &FlagOf<L, &L::m_bShowUniformDelay>, "Uniform Delay"},
    {1446, "Show Random + Oversaturated Delay", &FlagOf<L, &L::m_bShowRandomOversatDelay>, "Rand + OverSat Delay"},
    {1459, "Show Cost Of Delay", &FlagOf<L, &L::m_bShowCostOfDelay>, "Cost Of Delay"},
    {1461, "Show Mean Stops Per PCU", &FlagOf<L, &L::m_bShowMeanStops>, "Mean Stops Per PCU"},
    {1469, "Show Cost Of Stops", &FlagOf<L, &L::m_bShowCostOfStops>, "Cost Of Stops"},
    {1463, "Show Mean Max Queue", &FlagOf<L, &L::m_bShowMeanMaxQueue>, "Mean Max Queue"},
    {1465, "Show Average Excess Queue", &FlagOf<L, &L::m_bShowAverageExcessQueue>, "Average Excess Queue"},
    {1444, "Show P.I.", &FlagOf<L, &L::m_bShowPI>, "P.I."},
    {1467, "Show Green Times", &FlagOf<L, &L::m_bShowGreenTimes>, "Green Times"},
};

constexpr ResultsFlagBox kNodeBoxes[] = {
    {1432, "Show P.I.", &FlagOf<N, &N::m_bShowPI>, "P.I."},
    {1437, "Show Uniform Delay", &FlagOf<N, &N::m_bShowUniformDelay>, "Uniform Delay"},
    {1438, "Show Random + Oversaturated Delay", &FlagOf<N, &N::m_bShowRandomOversatDelay>, "Rand + OverSat Delay"},
    {1439, "Show Stage Change Points", &FlagOf<N, &N::m_bShowStageChangePoints>, "Stage Change Points"},
};

constexpr ResultsFlagBox kSummaryBoxes[] = {
    {1496, "Show Summary For Bus Links", &FlagOf<S, &S::m_bShowBusLinks>, "Summary For Bus Links"},
    {1497, "Show Summary For Non-Bus Links", &FlagOf<S, &S::m_bShowNonBusLinks>, "Summary For Non-Bus Links"},
    {1499, "Show Summary For All Links", &FlagOf<S, &S::m_bShowAllLinks>, "Summary For All Links"},
    {kSummaryRoutesBoxId, "Show Summary For Routes (TRANSYT 12)", &FlagOf<S, &S::m_bShowRoutes>, "Summary For Routes"},
    {1487, "Show Total Distance Travelled", &FlagOf<S, &S::m_bShowDistanceTravelled>, "Total Distance Travelled"},
    {1488, "Show Total Time Spent", &FlagOf<S, &S::m_bShowTimeSpent>, "Total Time Spent"},
    {1489, "Show Mean Journey Speed", &FlagOf<S, &S::m_bShowMeanJourneySpeed>, "Mean Journey Speed"},
    {1490, "Show Total Uniform Delay", &FlagOf<S, &S::m_bShowUniformDelay>, "Total Uniform Delay"},
    {1491, "Show Total Random + Oversaturated Delay", &FlagOf<S, &S::m_bShowRandomOversatDelay>,
     "Total Random + Oversaturated Delay"},
    {1492, "Show Total Cost Of Delay", &FlagOf<S, &S::m_bShowCostOfDelay>, "Total Cost Of Delay"},
    {1493, "Show Total Cost Of Stops", &FlagOf<S, &S::m_bShowCostOfStops>, "Total Cost Of Stops"},
    {1494, "Show Penalty For Excess Queues", &FlagOf<S, &S::m_bShowExcessQueuePenalty>, "Penalty For Excess Queues"},
    {1495, "Show Total P.I.", &FlagOf<S, &S::m_bShowPI>, "Total P.I."},
};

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
                       if (m_bShowBusLinks) row("Bus Links", set.GetBusLinkTotals());
                       if (m_bShowNonBusLinks) row("Non-Bus Links", set.GetNonBusLinkTotals());
                       if (m_bShowAllLinks) row("All Links", set.GetAllLinkTotals());
                       if (m_bShowRoutes)
                         for (const auto& [number, totals] : set.RouteTotals()) row(RouteLabel(doc.GetNetwork(), number), *totals);
                     });
}

std::span<const ResultsFlagBox> LinkResultsFlagBoxes() { return kLinkBoxes; }
std::span<const ResultsFlagBox> NodeResultsFlagBoxes() { return kNodeBoxes; }
std::span<const ResultsFlagBox> SummaryResultsFlagBoxes() { return kSummaryBoxes; }

std::string ResultsFlagUndoLabel(const ResultsFlagBox& box, bool shown) {
  return std::string(shown ? "Report: Show " : "Report: Don't Show ") + box.word;
}
