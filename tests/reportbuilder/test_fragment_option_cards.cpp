// The option cards of the report fragments: every kind written from a fragment and read back
// into another, references to flow groups, nodes and routes by what the user sees, the fields
// that later versions added, template clearing, and the edge cases of older and odd lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/link_info.h"
#include "model/nodes.h"
#include "model/td_routes.h"
#include "reportbuilder/fragment_option_cards.h"
#include "reportbuilder/fragment_option_cards_kinds.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/results_table_fragments.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/text_fragments.h"
#include "reportbuilder/transyt_graph_fragments.h"

namespace {

// A card line as the file holds it: the tag, then each value in five right-aligned columns.
std::string CardLine(const char* tag, std::initializer_list<int> values) {
  // The tags in the table below are five characters long, so the first value starts at column 5
  // and the next at 10, 15 and so on. CardLine("RFIGT", {3, 0, 1}) gives "RFIGT", "    3", "
  // 0", "    1" and the line feed, 21 characters.
  std::string line = tag;
  for (int value : values) {
    char field[16];
    // The width of 5 is a minimum: a value of six characters would print whole and push the later
    // fields one column to the right. Expected values therefore have to lie between -9999 and
    // 99999.
    std::snprintf(field, sizeof field, "%5d", value);
    line += field;
  }
  // The line feed counts in size(), which is why loops over the columns stop at size() - 1.
  return line + "\n";
}

// The value of the field starting at a column (from 0), as the table of the card names it.
int FieldAt(const std::string& line, int column) { return std::atoi(line.substr(std::size_t(column), 5).c_str()); }

// The network objects the fragments refer to, two of each, so that ids, positions and numbers
// all differ.
struct Objects {
  int flowGroup[2];  // ids of the flow groups at positions 1 and 2
  int node[2];       // ids of nodes 3 and 7
  int route[2];      // ids of the routes at positions 1 and 2
};

// The cast goes by the run-time class and, being to a reference, throws std::bad_cast on a
// mismatch. A wrong kind in a case thus fails its test instead of reading another class's members.
template <class F>
F& As(CReportFragment& fragment) {
  return dynamic_cast<F&>(fragment);
}
template <class F>
const F& As(const CReportFragment& fragment) {
  return dynamic_cast<const F&>(fragment);
}

// Set-up variants: variant 0 gives the values of the kind's expected line; variant 1 differs in
// every option, so a fragment primed with it shows whether reading set each option.
bool B(int variant, bool value) { return variant ? !value : value; }
// The two values have to differ, or a field that reading leaves alone would look as if it had been
// read.
int I(int variant, int value0, int value1) { return variant ? value1 : value0; }

using Options = std::vector<int>;

// Every option a card of the kind holds, read from the fragment member by member.
Options FlowGroupOptions(const CReportFragment& f) {
  // The flags become 0 or 1 in the list, so one vector comparison covers ids, numbers and flags
  // alike.
  const auto& c = dynamic_cast<const CKelvorFlowGroupReportFragmentComponent&>(f);
  return {c.m_nFlowGroupId, c.m_bShowDescription};
}
Options NodeOptions(const CReportFragment& f) {
  const auto& c = dynamic_cast<const CKelvorNodeReportFragmentComponent&>(f);
  return {c.m_nNodeId, c.m_bShowNodeNumber};
}
Options ResultSetOptions(const CReportFragment& f) {
  const auto& c = dynamic_cast<const CKelvorResultSetReportFragmentComponent&>(f);
  return {c.m_nResultSetNumber, c.m_bShowResultSetName};
}
// The parts are appended in the order given. The lists are compared item by item, so the order
// within a kind is free as long as the same function makes both sides.
Options Join(std::initializer_list<Options> parts) {
  Options all;
  for (const Options& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The position counts from 1 and the array from 0. Variant 1 takes the other group: position 2
// gives flowGroup[1] in variant 0 and, by 2 - 2, flowGroup[0] in variant 1. The fragment holds the
// id, while the card is expected to hold the position.
void SetFlowGroup(CReportFragment& f, const Objects& o, int v, int position) {
  auto& c = dynamic_cast<CKelvorFlowGroupReportFragmentComponent&>(f);
  c.m_nFlowGroupId = o.flowGroup[v ? 2 - position : position - 1];
  c.m_bShowDescription = B(v, false);
}
// The index counts from 0 here, unlike the flow group's position: 0 is node 3 and 1 is node 7, and
// variant 1 swaps them. The expected lines carry the node's number, not the id stored in the
// fragment.
void SetNode(CReportFragment& f, const Objects& o, int v, int index) {
  auto& c = dynamic_cast<CKelvorNodeReportFragmentComponent&>(f);
  c.m_nNodeId = o.node[v ? 1 - index : index];
  c.m_bShowNodeNumber = B(v, false);
}
// Set 2 of variant 1 is also what short lines are expected to default to. The test of short lines
// therefore starts from variant 0 as well, where the set is 1.
void SetResultSet(CReportFragment& f, int v, bool showName) {
  auto& c = dynamic_cast<CKelvorResultSetReportFragmentComponent&>(f);
  c.m_nResultSetNumber = I(v, 1, 2);
  c.m_bShowResultSetName = B(v, showName);
}

// One kind's test data. The two functions are plain pointers, so the lambdas given for them cannot
// capture anything. An option added to a kind has to go into set with two different values, into
// options, and into line, otherwise the round trip does not notice it.
struct KindCase {
  int kind;
  void (*set)(CReportFragment&, const Objects&, int variant);
  Options (*options)(const CReportFragment&);
  std::string line;                 // written from variant 0
  std::vector<int> clearedColumns;  // -1 in a template
};

// The expected lines are written out by hand rather than made by the card classes, so a change of
// column order or width shows up here. Tests look a case up by its kind, so the order of the
// entries does not matter.
std::vector<KindCase> KindCases() {
  using NetF = CKelvorNetworkDiagramReportFragment;
  using SeqF = CKelvorStageSequenceDiagramReportFragment;
  using HfF = CHeaderFooterReportFragment;
  using IgtF = CKelvorIntergreenTableReportFragment;
  using TimF = CKelvorStageTimingsDiagramReportFragment;
  using TdF = CKelvorTDDiagramReportFragment;
  using GraphF = CKelvorTransytGraphReportFragment;
  using NodeF = CKelvorNodeResultsReportFragment;
  using LinkF = CKelvorLinkResultsReportFragment;
  using SumF = CKelvorSummaryResultsReportFragment;
  using StaF = CKelvorStageDiagramReportFragment;

  // Shared by the flow profile, uniform queue and offset PI graphs. Their lines are the same down
  // to the tag RFTGP, so the kind has to be passed to the factory beside the line.
  auto graphSet = [](CReportFragment& f, const Objects& o, int v) {
    SetFlowGroup(f, o, v, 2);
    As<GraphF>(f).m_nGraphWidth = I(v, 120, 60);
  };
  auto graphOptions = [](const CReportFragment& f) {
    return Join({FlowGroupOptions(f), {As<GraphF>(f).m_nGraphWidth}});
  };
  // m_bHeader is left alone on purpose: it follows from the kind the fragment was made as, and the
  // first field of the expected lines, 1 for the header and 0 for the footer, relies on that.
  auto headerFooterSet = [](CReportFragment& f, const Objects&, int v) {
    auto& h = As<HfF>(f);
    h.m_bShowFileName = B(v, true);
    h.m_bShowPath = B(v, false);
    h.m_bShowDate = B(v, true);
    h.m_bShowTime = B(v, false);
    h.m_bShowPageNumber = B(v, true);
    h.m_bShowTitle = B(v, false);
  };
  auto headerFooterOptions = [](const CReportFragment& f) {
    // m_bHeader is compared too although set never changes it, so a reading that altered it would
    // be caught.
    const auto& h = As<HfF>(f);
    return Options{h.m_bHeader,    h.m_bShowFileName,   h.m_bShowPath, h.m_bShowDate,
                   h.m_bShowTime, h.m_bShowPageNumber, h.m_bShowTitle};
  };
  auto nodeSet = [](CReportFragment& f, const Objects& o, int v) { SetNode(f, o, v, 1); };

  return {
      {kFragmentNetworkDiagram,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& n = As<NetF>(f);
         SetFlowGroup(f, o, v, 2);
         SetResultSet(f, v, true);
         n.m_nScale = I(v, 150, 60);
         // -1 stands for the entire network here, and it is also what clearing for a template
         // leaves in this field at column 15.
         n.m_nDisplay = I(v, 3, -1);
         n.m_bShowLinkConnectors = B(v, true);
         n.m_bShowStopLines = B(v, false);
         // Each position its own item, so that a position read into another shows.
         CLinkInfoDisplay& texts = n.m_linkTextFormat.GetLinkInfoDisplay();
         CLinkConnectorInfoDisplay& connectors = n.m_linkTextFormat.GetLinkConnectorInfoDisplay();
         for (int p = 0; p < kInfoPositionCount; ++p) {
           // The value tells the position: 11 + p makes the card's 12, 13, 11, 15, 16, 14 the
           // positions 1, 2, 0, 4, 5, 3. Variant 1 uses 40 + p, which overlaps none of them.
           texts.SetInfo(p, I(v, 11 + p, 40 + p));
           // Connectors hold the position itself, so the card shows 1, 2, 0, 4, 5, 3. Variant 1
           // mirrors it with 5 - p, which equals p for no whole number, so each position differs
           // between the variants.
           connectors.SetInfo(p, I(v, p, 5 - p));
         }
         n.m_bShowLinkBandwidths = B(v, true);
         n.m_bShowLinkConnectorBandwidths = B(v, false);
         n.m_bShowLinkMMQ = B(v, true);
         n.m_bShowLinkArrows = B(v, false);
         n.m_bShowLinkTextKey = B(v, true);
         // 52 differs from the link text heights of both test networks, 37 and 61, so a height
         // taken from a network cannot pass for the one on the card.
         n.m_nLinkTextHeight = I(v, 52, 30);
       },
       [](const CReportFragment& f) {
         const auto& n = As<NetF>(f);
         Options texts;
         for (int p = 0; p < kInfoPositionCount; ++p) {
           // Link and connector texts are listed in turn by position, not in the card's order.
           // That is enough for comparing two fragments; the card's order is checked by the
           // expected line.
           texts.push_back(n.m_linkTextFormat.GetLinkInfoDisplay().GetInfoType(p));
           texts.push_back(n.m_linkTextFormat.GetLinkConnectorInfoDisplay().GetInfoType(p));
         }
         return Join({FlowGroupOptions(f), ResultSetOptions(f), texts,
                      {n.m_nScale, n.m_nDisplay, n.m_bShowLinkConnectors, n.m_bShowStopLines, n.m_bShowLinkBandwidths,
                       n.m_bShowLinkConnectorBandwidths, n.m_bShowLinkMMQ, n.m_bShowLinkArrows, n.m_bShowLinkTextKey,
                       n.m_nLinkTextHeight}});
       },
       // Link texts in the card's order: above centre, head, tail; below centre, head, tail.
       CardLine("RFNET", {2, 0, 3, 150, 1, 0, 12, 13, 11, 15, 16, 14, 1, 2, 0, 4, 5, 3, 1, 0, 1, 0, 1, 1, 1, 52}),
       {5, 15, 130}},
      {kFragmentStageSequenceDiagram,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& s = As<SeqF>(f);
         SetFlowGroup(f, o, v, 1);
         SetNode(f, o, v, 1);
         s.m_nTextHeight = I(v, 90, 20);
         s.m_nStageBoxWidth = I(v, 45, 25);
         s.m_bShowRunningLinks = B(v, true);
         // The three parts of each colour differ, so swapped channels or a shifted column change
         // the line. Each colour takes three fields after its flag, running links being 1, 64,
         // 128, 192.
         s.m_runningLinkColour = I(v, RGB(64, 128, 192), RGB(1, 1, 1));
         s.m_bShowNonRunningLinks = B(v, false);
         s.m_nonRunningLinkColour = I(v, RGB(1, 2, 3), RGB(9, 9, 9));
         s.m_bShowNonSignalLinks = B(v, true);
         s.m_nonSignalLinkColour = I(v, RGB(250, 251, 252), RGB(7, 7, 7));
       },
       [](const CReportFragment& f) {
         const auto& s = As<SeqF>(f);
         // A COLORREF made by RGB uses the low 24 bits, so the cast to int keeps its value.
         return Join({FlowGroupOptions(f), NodeOptions(f),
                      {s.m_nTextHeight, s.m_nStageBoxWidth, s.m_bShowRunningLinks, int(s.m_runningLinkColour),
                       s.m_bShowNonRunningLinks, int(s.m_nonRunningLinkColour), s.m_bShowNonSignalLinks,
                       int(s.m_nonSignalLinkColour)}});
       },
       CardLine("RFSSQ", {1, 0, 7, 0, 90, 45, 1, 64, 128, 192, 0, 1, 2, 3, 1, 250, 251, 252}),
       {5, 15}},
      {kFragmentHeader, headerFooterSet, headerFooterOptions, CardLine("RFHFR", {1, 1, 0, 1, 0, 1, 0}), {}},
      {kFragmentFooter, headerFooterSet, headerFooterOptions, CardLine("RFHFR", {0, 1, 0, 1, 0, 1, 0}), {}},
      {kFragmentIntergreenTable,
       [](CReportFragment& f, const Objects& o, int v) {
         SetNode(f, o, v, 0);
         As<IgtF>(f).m_bShowLinkDescription = B(v, true);
       },
       [](const CReportFragment& f) { return Join({NodeOptions(f), {As<IgtF>(f).m_bShowLinkDescription}}); },
       CardLine("RFIGT", {3, 0, 1}),
       {5}},
      {kFragmentTransytCards, [](CReportFragment& f, const Objects& o, int v) { SetFlowGroup(f, o, v, 2); },
       FlowGroupOptions, CardLine("RFTRC", {2, 0}), {5}},
      {kFragmentPrtFile,
       [](CReportFragment& f, const Objects& o, int v) {
         SetFlowGroup(f, o, v, 1);
         // Result set 1 without its name. The missing fields of a short card default to 2 and 1
         // for this kind, so neither value here can be mistaken for a default.
         SetResultSet(f, v, false);
       },
       [](const CReportFragment& f) { return Join({FlowGroupOptions(f), ResultSetOptions(f)}); },
       CardLine("RFPRT", {1, 0, 1, 0}),
       {5}},
      {kFragmentStageTimingsDiagram,
       [](CReportFragment& f, const Objects& o, int v) {
         SetFlowGroup(f, o, v, 2);
         SetNode(f, o, v, 1);
         As<TimF>(f).m_nScale = I(v, 200, 40);
         As<TimF>(f).m_nTimeScaleInterval = I(v, 10, 4);
       },
       [](const CReportFragment& f) {
         return Join({FlowGroupOptions(f), NodeOptions(f), {As<TimF>(f).m_nScale, As<TimF>(f).m_nTimeScaleInterval}});
       },
       CardLine("RFSTM", {2, 0, 7, 0, 200, 10}),
       {5, 15}},
      {kFragmentTimeDistanceDiagram,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& t = As<TdF>(f);
         SetFlowGroup(f, o, v, 2);
         t.m_nScale = I(v, 50, 70);
         t.m_nDisplayDirection = I(v, 1, 0);
         t.m_nNumberOfCycles = I(v, 5, 2);
         // The fragment keeps the route's id and the card its position: route[1] is the route at
         // position 2, which is the last field of the expected line, at column 30.
         t.m_nRoute = o.route[I(v, 1, 0)];
       },
       [](const CReportFragment& f) {
         const auto& t = As<TdF>(f);
         return Join({FlowGroupOptions(f), {t.m_nScale, t.m_nDisplayDirection, t.m_nNumberOfCycles, t.m_nRoute}});
       },
       CardLine("RFTDD", {2, 0, 50, 1, 5, 2}),
       {5, 30}},
      {kFragmentFlowProfileGraphs, graphSet, graphOptions, CardLine("RFTGP", {2, 0, 120}), {5}},
      {kFragmentNodeResults,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& n = As<NodeF>(f);
         SetFlowGroup(f, o, v, 2);
         SetResultSet(f, v, true);
         // The four flags alternate and take the fields at columns 15 to 30. The result set and
         // its name flag come after them on the card, though they are set first here.
         n.m_bShowPI = B(v, false);
         n.m_bShowUniformDelay = B(v, true);
         n.m_bShowRandomOversatDelay = B(v, false);
         n.m_bShowStageChangePoints = B(v, true);
       },
       [](const CReportFragment& f) {
         const auto& n = As<NodeF>(f);
         return Join({FlowGroupOptions(f), ResultSetOptions(f),
                      {n.m_bShowPI, n.m_bShowUniformDelay, n.m_bShowRandomOversatDelay, n.m_bShowStageChangePoints}});
       },
       CardLine("RFNRS", {2, 0, 0, 1, 0, 1, 1, 1}),
       {5}},
      {kFragmentLinkResults,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& l = As<LinkF>(f);
         SetFlowGroup(f, o, v, 2);
         SetResultSet(f, v, true);
         // The array follows the card's order, so the loop below yields the fields at columns 15
         // to 85. The result set, its name flag and the link description flag follow from column
         // 90.
         bool* flags[] = {&l.m_bShowActualFlow,   &l.m_bShowSaturationFlow,    &l.m_bShowAverageExcessQueue,
                          &l.m_bShowCostOfDelay,  &l.m_bShowCostOfStops,       &l.m_bShowMeanCruiseTime,
                          &l.m_bShowDegreeOfSaturation, &l.m_bShowMeanDelay,   &l.m_bShowMeanMaxQueue,
                          &l.m_bShowNodeNumber,   &l.m_bShowMeanStops,         &l.m_bShowRandomOversatDelay,
                          &l.m_bShowPI,           &l.m_bShowUniformDelay,      &l.m_bShowGreenTimes};
         // Off, on, on, off, ...: no two neighbours alike in pairs, so a shifted column shows.
         for (int i = 0; i < 15; ++i) *flags[i] = B(v, (i % 3) != 0);
         l.m_bShowLinkDescription = B(v, true);
       },
       [](const CReportFragment& f) {
         const auto& l = As<LinkF>(f);
         return Join({FlowGroupOptions(f), ResultSetOptions(f),
                      {l.m_bShowActualFlow, l.m_bShowSaturationFlow, l.m_bShowAverageExcessQueue, l.m_bShowCostOfDelay,
                       l.m_bShowCostOfStops, l.m_bShowMeanCruiseTime, l.m_bShowDegreeOfSaturation, l.m_bShowMeanDelay,
                       l.m_bShowMeanMaxQueue, l.m_bShowNodeNumber, l.m_bShowMeanStops, l.m_bShowRandomOversatDelay,
                       l.m_bShowPI, l.m_bShowUniformDelay, l.m_bShowGreenTimes, l.m_bShowLinkDescription}});
       },
       CardLine("RFLRS", {2, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1}),
       {5}},
      {kFragmentSummaryResults,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& s = As<SumF>(f);
         SetFlowGroup(f, o, v, 2);
         SetResultSet(f, v, true);
         bool* flags[] = {&s.m_bShowBusLinks,          &s.m_bShowNonBusLinks,   &s.m_bShowAllLinks,
                          &s.m_bShowDistanceTravelled, &s.m_bShowTimeSpent,     &s.m_bShowMeanJourneySpeed,
                          &s.m_bShowUniformDelay,      &s.m_bShowRandomOversatDelay, &s.m_bShowCostOfDelay,
                          &s.m_bShowCostOfStops,       &s.m_bShowExcessQueuePenalty, &s.m_bShowPI};
         // Indices 0, 3, 6 and 9 are off in variant 0, giving 0, 1, 1 four times over at columns
         // 15 to 70. The fields for the result set, its name and the routes start at column 75.
         for (int i = 0; i < 12; ++i) *flags[i] = B(v, (i % 3) != 0);
         s.m_bShowRoutes = B(v, true);
       },
       [](const CReportFragment& f) {
         const auto& s = As<SumF>(f);
         return Join({FlowGroupOptions(f), ResultSetOptions(f),
                      {s.m_bShowBusLinks, s.m_bShowNonBusLinks, s.m_bShowAllLinks, s.m_bShowDistanceTravelled,
                       s.m_bShowTimeSpent, s.m_bShowMeanJourneySpeed, s.m_bShowUniformDelay,
                       s.m_bShowRandomOversatDelay, s.m_bShowCostOfDelay, s.m_bShowCostOfStops,
                       s.m_bShowExcessQueuePenalty, s.m_bShowPI, s.m_bShowRoutes}});
       },
       CardLine("RFSRS", {2, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1}),
       {5}},
      {kFragmentUniformQueueGraphs, graphSet, graphOptions, CardLine("RFTGP", {2, 0, 120}), {5}},
      {kFragmentOffsetPIGraphs, graphSet, graphOptions, CardLine("RFTGP", {2, 0, 120}), {5}},
      {kFragmentPhaseIntergreenTable, nodeSet, NodeOptions, CardLine("RFPIG", {7, 0}), {5}},
      {kFragmentPhaseIntergreenConversion, nodeSet, NodeOptions, CardLine("RFPCV", {7, 0}), {5}},
      {kFragmentStagesDiagram,
       [](CReportFragment& f, const Objects& o, int v) {
         auto& s = As<StaF>(f);
         SetNode(f, o, v, 0);
         s.m_nTextHeight = I(v, 80, 10);
         s.m_nStageBoxWidth = I(v, 40, 20);
         s.m_bShowNonSignalLinks = B(v, true);
         // Listed in the card's order, one colour to three fields from column 30 on.
         COLORREF* colours[] = {&s.m_runningLinkColour,           &s.m_availableToRunColour,
                                &s.m_cannotRunDueToBonusGreenColour, &s.m_cannotRunDueToLinkDelayColour,
                                &s.m_cannotRunDueToIntergreenColour, &s.m_nonSignalLinkColour};
         // Colour i is made of 10i + 1, 10i + 2 and 10i + 3, so the 18 colour fields all differ
         // and a misplaced one can be told by its number: 32 is the green of the fourth colour.
         for (int i = 0; i < 6; ++i) *colours[i] = I(v, RGB(10 * i + 1, 10 * i + 2, 10 * i + 3), RGB(200, 200, 200));
       },
       [](const CReportFragment& f) {
         const auto& s = As<StaF>(f);
         return Join({NodeOptions(f),
                      {s.m_nTextHeight, s.m_nStageBoxWidth, s.m_bShowNonSignalLinks, int(s.m_runningLinkColour),
                       int(s.m_availableToRunColour), int(s.m_cannotRunDueToBonusGreenColour),
                       int(s.m_cannotRunDueToLinkDelayColour), int(s.m_cannotRunDueToIntergreenColour),
                       int(s.m_nonSignalLinkColour)}});
       },
       CardLine("RFSTA", {3, 0, 80, 40, 1, 1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53}),
       {5}},
  };
}

// A network with two flow groups, signalled nodes 3 and 7 and two routes, made so that no id
// equals a position or a number; its link text height is 37.
struct FragmentOptionCards : ::testing::Test {
  // The fixture is built afresh for each test, so changes to its networks do not carry over. The
  // network is declared before the card factory that is given its address and so outlives it.
  CKelvorNetwork net{true};
  CKelvorNetwork otherNet{true};  // one flow group, no nodes, no routes; link text height 61
  Objects objects{};
  CKelvorReportFragmentFactory fragments;
  CKelvorCardReportFragmentFactory cards{&net};

  void SetUp() override {
    // The flow group inserted first ends at position 2; likewise the routes.
    CFlowGroups& groups = net.GetFlowGroups();
    groups.InsertFlowGroup(1, -1, false);
    groups.InsertFlowGroup(1, -1, false);
    // The ids are taken once both groups are in, because the second insertion at position 1 moves
    // the first group to position 2. Reading position 1 between the two would record the wrong
    // group.
    objects.flowGroup[0] = groups.GetFlowGroup(1)->GetId();
    objects.flowGroup[1] = groups.GetFlowGroup(2)->GetId();
    objects.node[0] = net.CreateNode(3, NodeTypeSignalled)->GetId();
    objects.node[1] = net.CreateNode(7, NodeTypeSignalled)->GetId();
    net.GetRoutes().CreateRoute(1);
    net.GetRoutes().CreateRoute(1);
    objects.route[0] = net.GetRoutes().GetRoute(1)->GetId();
    objects.route[1] = net.GetRoutes().GetRoute(2)->GetId();
    // The two networks get different heights, 37 and 61, so a test can tell whose height a reading
    // used.
    net.GetNetworkGraphics().SetLinkTextHeight(37, false);
    otherNet.GetFlowGroups().InsertFlowGroup(1, -1, false);
    otherNet.GetNetworkGraphics().SetLinkTextHeight(61, false);
  }

  // The factory returns a raw pointer that the caller owns. The fragment is as its constructor
  // leaves it, with no flow group, node or route chosen by the test.
  std::unique_ptr<CReportFragment> Make(int kind) {
    return std::unique_ptr<CReportFragment>(fragments.CreateFragment(kind, nullptr, 1001, 1));
  }
  // A fragment of the kind set to variant 0 of its case.
  std::unique_ptr<CReportFragment> MakeSet(const KindCase& c, int variant = 0) {
    auto fragment = Make(c.kind);
    // The references come from the ids of the main network, so writing the fragment through
    // another network's factory tests how unknown ids are handled.
    c.set(*fragment, objects, variant);
    return fragment;
  }
  std::string LineOf(CCardDerivedReportFragmentAbstractFactory& factory, int kind, CReportFragment& fragment) {
    std::unique_ptr<CCardDerivedReportFragment> card(factory.CreateCardFromFragment(kind, &fragment));
    // A null card becomes a text that equals no card line, so the comparison fails with a readable
    // message instead of a crash.
    return card ? card->GetLine() : "<no card>";
  }
  // The line applied to the fragment through the factory's network.
  void Apply(CCardDerivedReportFragmentAbstractFactory& factory, int kind, const std::string& line,
             CReportFragment& fragment) {
    std::unique_ptr<CCardDerivedReportFragment> card(factory.CreateCardFromLine(kind, line));
    // ASSERT returns from this function alone, which is why it is void. After a failure the caller
    // goes on with the fragment unchanged.
    ASSERT_NE(card, nullptr);
    card->ApplyTo(&fragment);
  }
  // A fragment of the case's kind primed with a variant (by default 1, which differs from the
  // line's in every option), then given the line.
  std::unique_ptr<CReportFragment> Read(const KindCase& c, const std::string& line,
                                        CCardDerivedReportFragmentAbstractFactory* factory = nullptr, int variant = 1) {
    // Priming matters: into a fresh fragment, a field the reader skipped could match the line by
    // chance through its constructor's value.
    auto fragment = MakeSet(c, variant);
    Apply(factory ? *factory : cards, c.kind, line, *fragment);
    return fragment;
  }
  const KindCase& Case(int kind) {
    // Built once and kept, so the returned references stay valid between calls.
    static const std::vector<KindCase> cases = KindCases();
    for (const KindCase& c : cases)
      if (c.kind == kind) return c;
    // Reached when a kind has no entry in the table. GoogleTest reports the exception as a failure
    // of the running test.
    throw std::logic_error("no case");
  }
};

TEST_F(FragmentOptionCards, EveryKindWritesItsLineAndReadsBackEqualOptions) {
  const std::vector<KindCase> cases = KindCases();
  // Stops early when a kind is added to the reports without a case here, before the loop could
  // pass without covering it.
  ASSERT_EQ(cases.size(), std::size_t(kReportFragmentKindCount));
  for (const KindCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    auto original = MakeSet(c);
    EXPECT_EQ(LineOf(cards, c.kind, *original), c.line);
    // Read into a fragment whose every option differs beforehand.
    auto restored = Read(c, c.line);
    // Comparing whole lists shows that some option differs between the variants. That each one
    // does is up to the set functions, and the next check leans on it.
    EXPECT_NE(c.options(*MakeSet(c, 1)), c.options(*original));
    EXPECT_EQ(c.options(*restored), c.options(*original));
  }
}

// A fragment refers to objects by id and a card by position or number, and the factory's network
// translates between the two. With nothing to find in that network, both directions have to end in
// -1 rather than in a stale id or a neighbouring object.
TEST_F(FragmentOptionCards, ReferencesToObjectsNotInTheNetworkAreMinusOneBothWays) {
  CKelvorNetwork empty(true);
  CKelvorCardReportFragmentFactory emptyCards(&empty);
  for (int kind = 0; kind < kReportFragmentKindCount; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const KindCase& c = Case(kind);
    // Written in a network without the objects: every reference field -1, all else as before.
    auto fragment = MakeSet(c);
    // The ids come from the main network and are looked up in the empty one.
    const std::string written = LineOf(emptyCards, kind, *fragment);
    // The cleared fields are the references, except the network diagram's display and height.
    const std::vector<int> references = kind == kFragmentNetworkDiagram ? std::vector<int>{5} : c.clearedColumns;
    // Visits the start of each five-column field and stops before the line feed. For the 21
    // characters of the intergreen table line that is columns 5, 10 and 15.
    for (int column = 5; column < int(c.line.size()) - 1; column += 5) {
      const bool reference = std::find(references.begin(), references.end(), column) != references.end();
      EXPECT_EQ(FieldAt(written, column), reference ? -1 : FieldAt(c.line, column)) << "column " << column;
    }
    // Read in that network: no flow group, node or route.
    auto read = Read(c, c.line, &emptyCards);
    // The pointer form of the cast gives null for a kind that has no such component, and the check
    // is skipped for it. The fragment was primed with a real id, so -1 shows that reading replaced
    // it.
    if (auto* group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(read.get())) {
      EXPECT_EQ(group->m_nFlowGroupId, -1);
    }
    if (auto* node = dynamic_cast<CKelvorNodeReportFragmentComponent*>(read.get())) {
      EXPECT_EQ(node->m_nNodeId, -1);
    }
    if (auto* td = dynamic_cast<CKelvorTDDiagramReportFragment*>(read.get())) {
      EXPECT_EQ(td->m_nRoute, -1);
    }
  }
  // Positions and numbers out of range.
  auto td = Make(kFragmentTimeDistanceDiagram);
  // Flow group 3 lies one past the two that exist, and route 0 lies below the first position, 1.
  // Neither may be taken as an array index.
  Apply(cards, kFragmentTimeDistanceDiagram, CardLine("RFTDD", {3, 1, -1, 0, 3, 0}), *td);
  EXPECT_EQ(As<CKelvorTDDiagramReportFragment>(*td).m_nFlowGroupId, -1);
  EXPECT_EQ(As<CKelvorTDDiagramReportFragment>(*td).m_nRoute, -1);
  auto stages = Make(kFragmentStagesDiagram);
  // A valid node is set first, since the line below asks for node number 5 while the network has 3
  // and 7. Keeping the old node would be the wrong result.
  As<CKelvorStageDiagramReportFragment>(*stages).m_nNodeId = objects.node[0];
  Apply(cards, kFragmentStagesDiagram, CardLine("RFSTA", {5}), *stages);
  EXPECT_EQ(As<CKelvorStageDiagramReportFragment>(*stages).m_nNodeId, -1);
}

// Clearing works on the card and not on the fragment, so the change is looked for in the card's
// line. The fields that are not references have to come through untouched.
TEST_F(FragmentOptionCards, TemplatesClearTheReferencesOfEachKind) {
  for (int kind = 0; kind < kReportFragmentKindCount; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const KindCase& c = Case(kind);
    auto fragment = MakeSet(c);
    std::unique_ptr<CCardDerivedReportFragment> card(cards.CreateCardFromFragment(kind, fragment.get()));
    ASSERT_NE(card, nullptr);
    card->ClearDocumentReferences();
    const std::string line = card->GetLine();
    // -1 fits its five columns, so clearing must not change the length. The check also comes
    // before the loop because FieldAt would throw for a column beyond the end of the line.
    ASSERT_EQ(line.size(), c.line.size());
    for (int column = 5; column < int(c.line.size()) - 1; column += 5) {
      // For the network diagram this takes in the height at column 130: a height of -1 is later
      // read as that of the reading network, which suits a template used with another document.
      const bool cleared = std::find(c.clearedColumns.begin(), c.clearedColumns.end(), column) != c.clearedColumns.end();
      EXPECT_EQ(FieldAt(line, column), cleared ? -1 : FieldAt(c.line, column)) << "column " << column;
    }
  }
}

TEST_F(FragmentOptionCards, ShortLinesGiveTheLateFieldsTheirDefaults) {
  // The column where a kind's later fields begin follows from the number of fields before it: the
  // link results have 17, so 5 + 17 * 5 = 90.
  struct Late {
    int kind;
    int firstLateColumn;
    std::vector<int> defaults;  // of the late fields, in column order
  };
  // A missing result set reads as 2 and the missing flags as 0, except the name flag of the PRT
  // file, which reads as 1.
  const Late cases[] = {
      // The network diagram's text height: the network's (37 here).
      {kFragmentNetworkDiagram, 95, {0, 0, 0, 0, 2, 0, 0, 37}},
      {kFragmentIntergreenTable, 15, {0}},
      {kFragmentPrtFile, 15, {2, 1}},
      {kFragmentNodeResults, 35, {2, 0}},
      {kFragmentLinkResults, 90, {2, 0, 0}},
      {kFragmentSummaryResults, 75, {2, 0, 0}},
  };
  for (const Late& late : cases) {
    SCOPED_TRACE("kind " + std::to_string(late.kind));
    const KindCase& c = Case(late.kind);
    // Cut before the late fields, and inside the first of them: both lack it. Read into fragments
    // of both variants, so that every default differs from what one of them held.
    for (int cut : {late.firstLateColumn, late.firstLateColumn + 4})
    for (int variant : {0, 1}) {
      // The second cut leaves four characters of the first late field, and as each of these fields
      // holds a single digit, they are blanks. Such a remnant has to count as absent: for the PRT
      // file it gives result set 2, not 0.
      auto read = Read(c, c.line.substr(0, std::size_t(cut)), nullptr, variant);
      // Writing the fragment again shows what was read as fields, so the defaults can be compared
      // by column for any kind without naming members.
      const std::string back = LineOf(cards, late.kind, *read);
      // The fields before the cut must survive unchanged, including the references, which go from
      // position to id and back in the same network.
      EXPECT_EQ(back.substr(0, std::size_t(late.firstLateColumn)), c.line.substr(0, std::size_t(late.firstLateColumn)));
      for (std::size_t i = 0; i < late.defaults.size(); ++i)
        EXPECT_EQ(FieldAt(back, late.firstLateColumn + 5 * int(i)), late.defaults[i]) << "field " << i;
    }
  }
  // Original fields missing from a line read 0; the line ending, CR LF or LF, does not count.
  auto header = Make(kFragmentHeader);
  // Two fields are given, the header mark and the file name flag. The carriage return and line
  // feed must not be taken for the start of a third field.
  Apply(cards, kFragmentHeader, "RFHFR    1    1\r\n", *header);
  const auto& h = As<CHeaderFooterReportFragment>(*header);
  EXPECT_TRUE(h.m_bShowFileName);
  EXPECT_FALSE(h.m_bShowPath || h.m_bShowDate || h.m_bShowTime || h.m_bShowPageNumber || h.m_bShowTitle);
}

// The edge cases of older and odd lines, each read or written as the program meets it.
TEST_F(FragmentOptionCards, EdgeCases) {
  CKelvorCardReportFragmentFactory otherCards(&otherNet);
  // The fixture is passed in as an argument because a lambda turned into a plain function pointer
  // cannot capture it.
  struct EdgeCase {
    const char* what;
    void (*run)(FragmentOptionCards& t, CKelvorCardReportFragmentFactory& otherCards);
  };
  const EdgeCase cases[] = {
      {"a network diagram of the second flow group, entire network, fit to page, read where only one exists",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory& other) {
         auto fragment = t.Make(kFragmentNetworkDiagram);
         auto& n = As<CKelvorNetworkDiagramReportFragment>(*fragment);
         n.m_nFlowGroupId = t.objects.flowGroup[1];
         n.m_nDisplay = -1;
         n.m_nScale = FIT_TO_PAGE_WIDTH;
         // Written through the main network, where the second group exists, so the line holds
         // position 2. The other network has one group, and reading there gives -1.
         const std::string line = t.LineOf(t.cards, kFragmentNetworkDiagram, *fragment);
         auto read = t.Make(kFragmentNetworkDiagram);
         auto& r = As<CKelvorNetworkDiagramReportFragment>(*read);
         // Display and scale start from other values, so the -1 expected in both must come from
         // the line. A scale of -1 is fit to page width, not a missing value.
         r.m_nDisplay = 2;
         r.m_nScale = 100;
         t.Apply(other, kFragmentNetworkDiagram, line, *read);
         EXPECT_EQ(FieldAt(line, 5), 2);
         EXPECT_EQ(r.m_nFlowGroupId, -1);
         EXPECT_EQ(r.m_nDisplay, -1);
         EXPECT_EQ(r.m_nScale, -1);
       }},
      {"a network diagram line of 95 characters, before the last eight fields",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory& other) {
         // 95 characters are the tag and 18 fields, 5 + 18 * 5. The full line has 26 fields.
         const std::string line = t.Case(kFragmentNetworkDiagram).line.substr(0, 95);
         ASSERT_EQ(line.size(), 95u);
         auto read = t.Make(kFragmentNetworkDiagram);
         auto& r = As<CKelvorNetworkDiagramReportFragment>(*read);
         // The flags start on, the result set at 1 and the height at the main network's 37, so
         // each expected value differs from what the fragment held before.
         r.m_bShowLinkBandwidths = r.m_bShowLinkConnectorBandwidths = r.m_bShowLinkMMQ = r.m_bShowLinkArrows = true;
         r.m_bShowLinkTextKey = r.m_bShowResultSetName = true;
         r.m_nResultSetNumber = 1;
         r.m_nLinkTextHeight = 37;
         t.Apply(other, kFragmentNetworkDiagram, line, *read);
         EXPECT_FALSE(r.m_bShowLinkBandwidths || r.m_bShowLinkConnectorBandwidths || r.m_bShowLinkMMQ ||
                      r.m_bShowLinkArrows || r.m_bShowLinkTextKey || r.m_bShowResultSetName);
         EXPECT_EQ(r.m_nResultSetNumber, 2);
         EXPECT_EQ(r.m_nLinkTextHeight, 61);  // the reading network's
       }},
      {"a negative link text height reads as the network's",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory& other) {
         std::string line = t.Case(kFragmentNetworkDiagram).line;
         // Column 130 is the last field. Replacing it with five characters keeps the length, so
         // the field is present but negative, unlike one that is missing.
         line.replace(130, 5, "   -1");
         auto read = t.Read(t.Case(kFragmentNetworkDiagram), line, &other);
         EXPECT_EQ(As<CKelvorNetworkDiagramReportFragment>(*read).m_nLinkTextHeight, 61);
       }},
      {"an intergreen table card of two fields reads without link descriptions",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         auto read = t.Make(kFragmentIntergreenTable);
         As<CKelvorIntergreenTableReportFragment>(*read).m_bShowLinkDescription = true;
         // The line ends after its second field without a line feed, and the flag set above has to
         // be switched off by the missing third field.
         t.Apply(t.cards, kFragmentIntergreenTable, "RFIGT    7    1", *read);
         EXPECT_FALSE(As<CKelvorIntergreenTableReportFragment>(*read).m_bShowLinkDescription);
         EXPECT_EQ(As<CKelvorIntergreenTableReportFragment>(*read).m_nNodeId, t.objects.node[1]);
       }},
      {"a fragment saved before its flow group was chosen reads back with -1",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         auto fragment = t.Make(kFragmentTransytCards);
         ASSERT_EQ(As<CKelvorTransytCardsReportFragment>(*fragment).m_nFlowGroupId, NO_FLOW_GROUP);
         const std::string line = t.LineOf(t.cards, kFragmentTransytCards, *fragment);
         // The second field is 1 because a new fragment shows the flow group's description until
         // told otherwise.
         EXPECT_EQ(line, CardLine("RFTRC", {-1, 1}));
         auto read = t.Read(t.Case(kFragmentTransytCards), line);
         EXPECT_EQ(As<CKelvorTransytCardsReportFragment>(*read).m_nFlowGroupId, -1);
       }},
      {"a PRT file card of two fields: result set 2 and the entire file; of three: the written set",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         // Read into a fragment of result set 1 and 2 in turn, showing one set only.
         for (int set : {1, 2}) {
           // Starting from set 1 as well as set 2 shows that the 2 comes from the missing field
           // and is not simply what the fragment held.
           auto read = t.Make(kFragmentPrtFile);
           auto& prt = As<CKelvorPrtFileReportFragment>(*read);
           prt.m_nResultSetNumber = set;
           prt.m_bShowResultSetName = false;
           t.Apply(t.cards, kFragmentPrtFile, "RFPRT    1    1", prt);
           EXPECT_EQ(prt.m_nResultSetNumber, 2);
           EXPECT_TRUE(prt.DisplaysEntirePrtFile());
           // Switched off again, because the three-field line also lacks the name flag and has to
           // turn it on by itself.
           prt.m_bShowResultSetName = false;
           t.Apply(t.cards, kFragmentPrtFile, "RFPRT    1    1    1", prt);
           EXPECT_EQ(prt.m_nResultSetNumber, 1);
           EXPECT_TRUE(prt.DisplaysEntirePrtFile());
         }
       }},
      {"a template of a stage timings fragment has no flow group or node and keeps scale and interval",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         auto fragment = t.MakeSet(t.Case(kFragmentStageTimingsDiagram));
         std::unique_ptr<CCardDerivedReportFragment> card(
             t.cards.CreateCardFromFragment(kFragmentStageTimingsDiagram, fragment.get()));
         // The flow group at column 5 and the node at column 15 become -1. The flags beside them
         // describe what to show, not which object, and stay.
         card->ClearDocumentReferences();
         EXPECT_EQ(card->GetLine(), CardLine("RFSTM", {-1, 0, -1, 0, 200, 10}));
       }},
      {"a header card's first field is 1 and a footer's 0; a footer read from a 1 stays a footer",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         auto header = t.Make(kFragmentHeader);
         auto footer = t.Make(kFragmentFooter);
         EXPECT_EQ(FieldAt(t.LineOf(t.cards, kFragmentHeader, *header), 5), 1);
         EXPECT_EQ(FieldAt(t.LineOf(t.cards, kFragmentFooter, *footer), 5), 0);
         // Reading ignores the first field, so a footer given a header's line takes the options
         // but keeps its own class of place in the page.
         t.Apply(t.cards, kFragmentFooter, CardLine("RFHFR", {1, 1, 1, 1, 1, 1, 1}), *footer);
         EXPECT_FALSE(As<CHeaderFooterReportFragment>(*footer).m_bHeader);
         EXPECT_EQ(footer->GetKind(), kFragmentFooter);
       }},
      {"red 64, green 128, blue 192 are the three fields 64, 128, 192",
       [](FragmentOptionCards& t, CKelvorCardReportFragmentFactory&) {
         auto fragment = t.Make(kFragmentStagesDiagram);
         As<CKelvorStageDiagramReportFragment>(*fragment).m_runningLinkColour = RGB(64, 128, 192);
         const std::string line = t.LineOf(t.cards, kFragmentStagesDiagram, *fragment);
         // The running colour is the first of the six and follows five fields, hence column 5 + 5
         // * 5 = 30.
         EXPECT_EQ(line.substr(30, 15), "   64  128  192");
         auto read = t.Make(kFragmentStagesDiagram);
         t.Apply(t.cards, kFragmentStagesDiagram, line, *read);
         // A COLORREF keeps red in its lowest byte: 64 is 0x40, 128 is 0x80 and 192 is 0xC0, which
         // gives 0x00C08040. Reading the three fields in reverse order would give 0x004080C0.
         EXPECT_EQ(As<CKelvorStageDiagramReportFragment>(*read).m_runningLinkColour, COLORREF(0x00C08040));
       }},
  };
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE(edge.what);
    edge.run(*this, otherCards);
  }
}

// The card stores the texts alone, not which named format they came from, so a format that is read
// back cannot keep the name or id of the one it replaces.
TEST_F(FragmentOptionCards, LinkTextFormatReadBackIsANamelessCopyInTheCardsOrder) {
  // Only the link text above the centre: the card's first text field.
  auto read = Make(kFragmentNetworkDiagram);
  auto& r = As<CKelvorNetworkDiagramReportFragment>(*read);
  // Named beforehand, so that the empty name expected below has to be the work of the reading.
  r.m_linkTextFormat.SetName("Flows and queues");
  std::string line = Case(kFragmentNetworkDiagram).line;
  Apply(cards, kFragmentNetworkDiagram, line, *read);
  EXPECT_EQ(r.m_linkTextFormat.GetName(), "");
  EXPECT_EQ(r.m_linkTextFormat.GetId(), CLinkTextDisplayFormat::kNoId);
  const CLinkInfoDisplay& texts = r.m_linkTextFormat.GetLinkInfoDisplay();
  // The columns run above centre, head, tail, then below in the same order. In numbers the fields
  // from 35 to 60 are 12, 13, 11, 15, 16, 14.
  EXPECT_EQ(texts.GetAboveCentreInfoType(), FieldAt(line, 35));
  EXPECT_EQ(texts.GetAboveHeadInfoType(), FieldAt(line, 40));
  EXPECT_EQ(texts.GetAboveTailInfoType(), FieldAt(line, 45));
  EXPECT_EQ(texts.GetBelowCentreInfoType(), FieldAt(line, 50));
  EXPECT_EQ(texts.GetBelowHeadInfoType(), FieldAt(line, 55));
  EXPECT_EQ(texts.GetBelowTailInfoType(), FieldAt(line, 60));
  // The connector texts follow the link texts in the same order, so the first and last of their
  // six fields, at columns 65 and 90, fix where the block begins and ends.
  EXPECT_EQ(r.m_linkTextFormat.GetLinkConnectorInfoDisplay().GetAboveCentreInfoType(), FieldAt(line, 65));
  EXPECT_EQ(r.m_linkTextFormat.GetLinkConnectorInfoDisplay().GetBelowTailInfoType(), FieldAt(line, 90));
}

// The written value is held to what five characters can show, 99999 at the top and -9999 at the
// bottom. Written whole, 123456 would take six columns and shift the direction, cycles and route
// after it, so the loss of the value is accepted to keep the rest readable.
TEST_F(FragmentOptionCards, ValuesTooWideForFiveColumnsKeepTheLaterFieldsInPlace) {
  auto fragment = Make(kFragmentTimeDistanceDiagram);
  auto& t = As<CKelvorTDDiagramReportFragment>(*fragment);
  t.m_nScale = 123456;
  t.m_nNumberOfCycles = -123456;
  // The other fields are those of a fresh fragment: no flow group, description shown, direction 0
  // and no route.
  EXPECT_EQ(LineOf(cards, kFragmentTimeDistanceDiagram, *fragment), CardLine("RFTDD", {-1, 1, 99999, 0, -9999, -1}));
}

TEST_F(FragmentOptionCards, KindsOutsideTheTableAndFragmentsOfAnotherClassGiveNoCard) {
  // These are the values just below and just above the valid kinds, and one far outside. Both ways
  // of making a card must return null for them, even with a sound fragment or line.
  for (int kind : {-1, kReportFragmentKindCount, 99}) {
    auto fragment = Make(kFragmentHeader);
    EXPECT_EQ(cards.CreateCardFromFragment(kind, fragment.get()), nullptr);
    EXPECT_EQ(cards.CreateCardFromLine(kind, CardLine("RFHFR", {1, 1, 1, 1, 1, 1, 1})), nullptr);
  }
  auto header = Make(kFragmentHeader);
  // The class is checked against the kind asked for, so a valid fragment of another class is
  // refused, and so is a null one.
  EXPECT_EQ(cards.CreateCardFromFragment(kFragmentStagesDiagram, header.get()), nullptr);
  EXPECT_EQ(cards.CreateCardFromFragment(kFragmentStagesDiagram, nullptr), nullptr);
  // A card applied to a fragment of another class leaves it as it was.
  std::unique_ptr<CCardDerivedReportFragment> card(cards.CreateCardFromLine(kFragmentHeader, "RFHFR    0    1"));
  // Set to variant 0, whose line is known, so comparing that line afterwards shows that no option
  // was touched.
  auto stages = MakeSet(Case(kFragmentStagesDiagram));
  card->ApplyTo(stages.get());
  EXPECT_EQ(LineOf(cards, kFragmentStagesDiagram, *stages), Case(kFragmentStagesDiagram).line);
}

}  // namespace
