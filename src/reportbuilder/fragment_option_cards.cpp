// The line of values every option card shares, and the program's card factory.
#include "reportbuilder/fragment_option_cards.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "cards/card.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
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

// One value per slot, all zero until a derived constructor fills them. The size comes from m_slots
// because valueSlots has already been moved from, which needs m_slots to be declared before
// m_values.
COptionCard::COptionCard(CKelvorNetwork* network, std::string tag, std::vector<COptionCardSlot> valueSlots)
    : CCardDerivedReportFragment(network), m_tag(std::move(tag)), m_slots(std::move(valueSlots)), m_values(m_slots.size()) {}

// Writes the tag in columns 1 to 5 and each value right-aligned in the next five. With tag RFNET
// and the values 12 and -1 the line is "RFNET   12   -1" and a line feed.
std::string COptionCard::GetLine() const {
  std::string line = m_tag;
  line.resize(kFieldWidth, ' ');
  for (int value : m_values) {
    char digits[16];
    // A value wider than its field would shift the values after it, and the padding count below
    // would go negative and turn into a huge unsigned number. So 123456 is written as 99999.
    const int written = std::clamp(value, kFieldMin, kFieldMax);
    const auto end = std::to_chars(digits, digits + sizeof digits, written).ptr;
    line.append(std::size_t(kFieldWidth - (end - digits)), ' ');
    // to_chars writes no terminating zero, so the digits are appended by their range.
    line.append(digits, end);
  }
  line += '\n';
  return line;
}

// Touches the card's values only; the fragment it was made from keeps its references.
void COptionCard::ClearDocumentReferences() {
  for (std::size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].clearedForTemplate) m_values[i] = -1;
}

void COptionCard::ReadLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Columns are counted from 1 with the tag included, so the first value is read from column 6,
  // where GetLine puts it.
  const CCardFields fields(line);
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    const COptionCardSlot& slot = m_slots[i];
    const int column = ValueColumn(i);
    const bool present = fields.HasField(column, kFieldWidth);
    // A required value is read even when its columns are blank; another takes its default when
    // they are. An RFPRT line that ends after its second value, at column 15, gets result set 2
    // from column 16 and a set name flag of 1 from column 21.
    int value = slot.lateDefault == COptionCardSlot::kRequired || present ? fields.Int(column, kFieldWidth)
                                                                          : slot.lateDefault;
    // A template holds -1 here after ClearDocumentReferences, so a negative height counts as
    // absent and the height of the network being read into is used.
    if (slot.networkTextHeight && (!present || value < 0)) value = NetworkLinkTextHeight();
    m_values[i] = value;
  }
}

// Turns the id a fragment holds into the position a card writes; -1 when there is no network or no
// such group. FlowGroupIdAt goes the other way when the card is applied.
int COptionCard::FlowGroupPosition(int flowGroupId) const {
  const CFlowGroup* group = m_pNetwork ? m_pNetwork->GetFlowGroups().FindFlowGroupById(flowGroupId) : nullptr;
  return group ? group->GetPosition() : -1;
}

int COptionCard::FlowGroupIdAt(int position) const {
  const CFlowGroup* group = m_pNetwork ? m_pNetwork->GetFlowGroups().GetFlowGroup(position) : nullptr;
  return group ? group->GetId() : -1;
}

// Ids and numbers are both plain ints but different keys: FindNodeById takes the id, FindNode the
// number. Mixing them up would still compile.
int COptionCard::NodeNumber(int nodeId) const {
  const CNode* node = m_pNetwork ? m_pNetwork->GetNodes()->FindNodeById(nodeId) : nullptr;
  return node ? node->GetNumber() : -1;
}

int COptionCard::NodeIdOfNumber(int number) const {
  // The check on the sign keeps the -1 that stands for no node from being looked up as a number.
  const CNode* node = m_pNetwork && number >= 0 ? m_pNetwork->GetNodes()->FindNode(number) : nullptr;
  return node ? node->GetId() : -1;
}

// Routes are translated like flow groups, by position, with -1 for a missing route or network.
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

// How the card class of a kind is made: from a fragment when it is of the card's fragment class
// (null otherwise; the program always asks with the fragment's own kind), or from a line.
struct CardMakers {
  // Plain function pointers, which lambdas without captures convert to, so the whole table can be
  // a constant.
  CCardDerivedReportFragment* (*fromFragment)(CKelvorNetwork*, CReportFragment*);
  CCardDerivedReportFragment* (*fromLine)(CKelvorNetwork*, const std::string&);
};

// Needs a card class with two constructors, one taking the network and the fragment, one the
// network and the line.
template <class Card, class Fragment>
constexpr CardMakers MakersOf() {
  return {[](CKelvorNetwork* network, CReportFragment* fragment) -> CCardDerivedReportFragment* {
            // A null fragment or one of another class gives a null card instead of a wrong cast.
            const auto* typed = dynamic_cast<const Fragment*>(fragment);
            return typed ? new Card(network, *typed) : nullptr;
          },
          [](CKelvorNetwork* network, const std::string& line) -> CCardDerivedReportFragment* {
            return new Card(network, line);
          }};
}

// By kind number.
constexpr CardMakers kCardMakers[] = {
    MakersOf<CKelvorCardNetworkDiagramReportFragment, CKelvorNetworkDiagramReportFragment>(),
    MakersOf<CKelvorCardStageSequenceDiagramReportFragment, CKelvorStageSequenceDiagramReportFragment>(),
    MakersOf<CCardHeaderFooterReportFragment, CHeaderFooterReportFragment>(),  // header
    MakersOf<CCardHeaderFooterReportFragment, CHeaderFooterReportFragment>(),  // footer
    MakersOf<CKelvorCardIntergreenTableReportFragment, CKelvorIntergreenTableReportFragment>(),
    MakersOf<CKelvorCardTransytCardsReportFragment, CKelvorTransytCardsReportFragment>(),
    MakersOf<CKelvorCardPrtFileReportFragment, CKelvorPrtFileReportFragment>(),
    MakersOf<CKelvorCardStageTimingsDiagramReportFragment, CKelvorStageTimingsDiagramReportFragment>(),
    MakersOf<CKelvorCardTDDiagramReportFragment, CKelvorTDDiagramReportFragment>(),
    MakersOf<CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment>(),  // flow profiles
    MakersOf<CKelvorCardNodeResultsReportFragment, CKelvorNodeResultsReportFragment>(),
    MakersOf<CKelvorCardLinkResultsReportFragment, CKelvorLinkResultsReportFragment>(),
    MakersOf<CKelvorCardSummaryResultsReportFragment, CKelvorSummaryResultsReportFragment>(),
    MakersOf<CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment>(),  // uniform queues
    MakersOf<CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment>(),  // PI/offset
    MakersOf<CKelvorCardPhaseIntergreenTableReportFragment, CKelvorPhaseIntergreenTableReportFragment>(),
    MakersOf<CKelvorCardPhaseIntergreenConversionReportFragment, CKelvorPhaseIntergreenConversionReportFragment>(),
    MakersOf<CKelvorCardStageDiagramReportFragment, CKelvorStageDiagramReportFragment>(),
};
// Checks the number of rows, not their order: the row index is the kind number, so a new kind's
// row has to stand at exactly that index.
static_assert(std::size(kCardMakers) == kReportFragmentKindCount, "a kind without its option card");

const CardMakers* MakersOfKind(int kind) {
  // A kind outside the table gives null, which both factory methods pass on as a null card.
  return kind >= 0 && kind < kReportFragmentKindCount ? &kCardMakers[kind] : nullptr;
}

}  // namespace

CCardDerivedReportFragment* CKelvorCardReportFragmentFactory::CreateCardFromFragment(int kind,
                                                                                     CReportFragment* fragment) {
  const CardMakers* makers = MakersOfKind(kind);
  return makers ? makers->fromFragment(m_pNetwork, fragment) : nullptr;
}

CCardDerivedReportFragment* CKelvorCardReportFragmentFactory::CreateCardFromLine(int kind, const std::string& line) {
  const CardMakers* makers = MakersOfKind(kind);
  return makers ? makers->fromLine(m_pNetwork, line) : nullptr;
}
