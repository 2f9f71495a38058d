// The line of values every option card shares, and the program's card factory.
#include "reportbuilder/fragment_option_cards.h"

#include <algorithm>
#include <charconv>

#include "cards/card.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "reportbuilder/fragment_option_cards_kinds.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/results_table_fragments.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/text_fragments.h"
#include "reportbuilder/transyt_graph_fragments.h"

namespace {

constexpr int kFieldWidth = 5;
// What five right-aligned columns hold.
constexpr int kFieldMin = -9999;
constexpr int kFieldMax = 99999;

// The first column (from 1) of the i-th value.
int ValueColumn(std::size_t index) { return 6 + kFieldWidth * int(index); }

}  // namespace

COptionCard::COptionCard(CKelvorNetwork* network, std::string tag, std::vector<COptionCardSlot> valueSlots)
    : CCardDerivedReportFragment(network), m_tag(std::move(tag)), m_slots(std::move(valueSlots)), m_values(m_slots.size()) {}

std::string COptionCard::GetLine() const {
  std::string line = m_tag;
  line.resize(kFieldWidth, ' ');
  for (int value : m_values) {
    char digits[16];
    const int written = std::clamp(value, kFieldMin, kFieldMax);
    const auto end = std::to_chars(digits, digits + sizeof digits, written).ptr;
    line.append(std::size_t(kFieldWidth - (end - digits)), ' ');
    line.append(digits, end);
  }
  line += '\n';
  return line;
}

void COptionCard::ClearDocumentReferences() {
  for (std::size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].clearedForTemplate) m_values[i] = -1;
}

void COptionCard::ReadLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const CCardFields fields(line);
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    const COptionCardSlot& slot = m_slots[i];
    const int column = ValueColumn(i);
    const bool present = fields.HasField(column, kFieldWidth);
    int value = slot.lateDefault == COptionCardSlot::kRequired || present ? fields.Int(column, kFieldWidth)
                                                                          : slot.lateDefault;
    if (slot.networkTextHeight && (!present || value < 0)) value = NetworkLinkTextHeight();
    m_values[i] = value;
  }
}

int COptionCard::FlowGroupPosition(int flowGroupId) const {
  const CFlowGroup* group = m_pNetwork ? m_pNetwork->GetFlowGroups().FindFlowGroupById(flowGroupId) : nullptr;
  return group ? group->GetPosition() : -1;
}

int COptionCard::FlowGroupIdAt(int position) const {
  const CFlowGroup* group = m_pNetwork ? m_pNetwork->GetFlowGroups().GetFlowGroup(position) : nullptr;
  return group ? group->GetId() : -1;
}

int COptionCard::NodeNumber(int nodeId) const {
  const CNode* node = m_pNetwork ? m_pNetwork->GetNodes()->FindNodeById(nodeId) : nullptr;
  return node ? node->GetNumber() : -1;
}

int COptionCard::NodeIdOfNumber(int number) const {
  const CNode* node = m_pNetwork && number >= 0 ? m_pNetwork->GetNodes()->FindNode(number) : nullptr;
  return node ? node->GetId() : -1;
}

int COptionCard::RoutePosition(int routeId) const {
  const CTDRoute* route = m_pNetwork ? m_pNetwork->GetRoutes().FindRouteById(routeId) : nullptr;
  return route ? route->GetPosition() : -1;
}

int COptionCard::RouteIdAt(int position) const {
  const CTDRoute* route = m_pNetwork ? m_pNetwork->GetRoutes().GetRoute(position) : nullptr;
  return route ? route->GetId() : -1;
}

int COptionCard::NetworkLinkTextHeight() const {
  return m_pNetwork ? m_pNetwork->GetNetworkGraphics().GetLinkTextHeight() : Preferences().DefLinkTextHeight;
}

namespace {

// The card of a fragment when the fragment is of the card's class; null otherwise (the program
// always asks with the fragment's own kind).
template <class Card, class Fragment>
CCardDerivedReportFragment* CardOf(CKelvorNetwork* network, CReportFragment* fragment) {
  const auto* typed = dynamic_cast<const Fragment*>(fragment);
  return typed ? new Card(network, *typed) : nullptr;
}

}  // namespace

CCardDerivedReportFragment* CKelvorCardReportFragmentFactory::CreateCardFromFragment(int kind,
                                                                                     CReportFragment* fragment) {
  CKelvorNetwork* const n = m_pNetwork;
  switch (kind) {
    case kFragmentNetworkDiagram:
      return CardOf<CKelvorCardNetworkDiagramReportFragment, CKelvorNetworkDiagramReportFragment>(n, fragment);
    case kFragmentStageSequenceDiagram:
      return CardOf<CKelvorCardStageSequenceDiagramReportFragment, CKelvorStageSequenceDiagramReportFragment>(n,
                                                                                                             fragment);
    case kFragmentHeader:
    case kFragmentFooter:
      return CardOf<CCardHeaderFooterReportFragment, CHeaderFooterReportFragment>(n, fragment);
    case kFragmentIntergreenTable:
      return CardOf<CKelvorCardIntergreenTableReportFragment, CKelvorIntergreenTableReportFragment>(n, fragment);
    case kFragmentTransytCards:
      return CardOf<CKelvorCardTransytCardsReportFragment, CKelvorTransytCardsReportFragment>(n, fragment);
    case kFragmentPrtFile:
      return CardOf<CKelvorCardPrtFileReportFragment, CKelvorPrtFileReportFragment>(n, fragment);
    case kFragmentStageTimingsDiagram:
      return CardOf<CKelvorCardStageTimingsDiagramReportFragment, CKelvorStageTimingsDiagramReportFragment>(n,
                                                                                                           fragment);
    case kFragmentTimeDistanceDiagram:
      return CardOf<CKelvorCardTDDiagramReportFragment, CKelvorTDDiagramReportFragment>(n, fragment);
    case kFragmentFlowProfileGraphs:
    case kFragmentUniformQueueGraphs:
    case kFragmentOffsetPIGraphs:
      return CardOf<CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment>(n, fragment);
    case kFragmentNodeResults:
      return CardOf<CKelvorCardNodeResultsReportFragment, CKelvorNodeResultsReportFragment>(n, fragment);
    case kFragmentLinkResults:
      return CardOf<CKelvorCardLinkResultsReportFragment, CKelvorLinkResultsReportFragment>(n, fragment);
    case kFragmentSummaryResults:
      return CardOf<CKelvorCardSummaryResultsReportFragment, CKelvorSummaryResultsReportFragment>(n, fragment);
    case kFragmentPhaseIntergreenTable:
      return CardOf<CKelvorCardPhaseIntergreenTableReportFragment, CKelvorPhaseIntergreenTableReportFragment>(
          n, fragment);
    case kFragmentPhaseIntergreenConversion:
      return CardOf<CKelvorCardPhaseIntergreenConversionReportFragment,
                    CKelvorPhaseIntergreenConversionReportFragment>(n, fragment);
    case kFragmentStagesDiagram:
      return CardOf<CKelvorCardStageDiagramReportFragment, CKelvorStageDiagramReportFragment>(n, fragment);
    default:
      return nullptr;
  }
}

CCardDerivedReportFragment* CKelvorCardReportFragmentFactory::CreateCardFromLine(int kind, const std::string& line) {
  CKelvorNetwork* const n = m_pNetwork;
  switch (kind) {
    case kFragmentNetworkDiagram: return new CKelvorCardNetworkDiagramReportFragment(n, line);
    case kFragmentStageSequenceDiagram: return new CKelvorCardStageSequenceDiagramReportFragment(n, line);
    case kFragmentHeader:
    case kFragmentFooter: return new CCardHeaderFooterReportFragment(n, line);
    case kFragmentIntergreenTable: return new CKelvorCardIntergreenTableReportFragment(n, line);
    case kFragmentTransytCards: return new CKelvorCardTransytCardsReportFragment(n, line);
    case kFragmentPrtFile: return new CKelvorCardPrtFileReportFragment(n, line);
    case kFragmentStageTimingsDiagram: return new CKelvorCardStageTimingsDiagramReportFragment(n, line);
    case kFragmentTimeDistanceDiagram: return new CKelvorCardTDDiagramReportFragment(n, line);
    case kFragmentFlowProfileGraphs:
    case kFragmentUniformQueueGraphs:
    case kFragmentOffsetPIGraphs: return new CKelvorCardTransytGraphReportFragment(n, line);
    case kFragmentNodeResults: return new CKelvorCardNodeResultsReportFragment(n, line);
    case kFragmentLinkResults: return new CKelvorCardLinkResultsReportFragment(n, line);
    case kFragmentSummaryResults: return new CKelvorCardSummaryResultsReportFragment(n, line);
    case kFragmentPhaseIntergreenTable: return new CKelvorCardPhaseIntergreenTableReportFragment(n, line);
    case kFragmentPhaseIntergreenConversion: return new CKelvorCardPhaseIntergreenConversionReportFragment(n, line);
    case kFragmentStagesDiagram: return new CKelvorCardStageDiagramReportFragment(n, line);
    default: return nullptr;
  }
}
