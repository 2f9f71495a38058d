// The fields of each option card: what each value of the line is and which member of the
// fragment it copies, in the order of the line.
#include "reportbuilder/fragment_option_cards_kinds.h"

#include <algorithm>

#include "model/link_info.h"
#include "model/link_text_formats.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/results_table_fragments.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/text_fragments.h"
#include "reportbuilder/transyt_graph_fragments.h"

// One field of a card over fragment class F. Members of the component bases convert to members
// of F, so a table names them through F.
template <class F>
struct TOptionCardField {
  // Decides which of the member pointers below is used; the others stay null. The makers in
  // TFields keep the two in agreement, so fields are best built through them.
  EOptionCardField kind;
  int F::*intMember = nullptr;
  bool F::*boolMember = nullptr;
  COLORREF F::*colourMember = nullptr;
  CLinkTextDisplayFormat F::*formatMember = nullptr;
  int textPosition = 0;  // EInfoPosition of a link or connector text
  // kRequired makes ReadLine take the columns even when they are blank. Any other number is the
  // value used when the line ends before this field.
  int lateDefault = COptionCardSlot::kRequired;
  // Set for values that mean something only in their own document; they become -1 when a template
  // is written.
  bool clearedForTemplate = false;

  // The number of values the field takes on the line.
  int Width() const { return kind == EOptionCardField::Colour ? 3 : 1; }
};

namespace {

constexpr int kRequired = COptionCardSlot::kRequired;

// The field makers of one fragment class.
template <class F>
struct TFields {
  using Field = TOptionCardField<F>;
  // The number is copied as it stands, without translation through the network. Passing true for
  // cleared still makes it -1 in a template, as the network diagram's m_nDisplay needs.
  static Field Int(int F::*member, int lateDefault = kRequired, bool cleared = false) {
    return {.kind = EOptionCardField::Int, .intMember = member, .lateDefault = lateDefault, .clearedForTemplate = cleared};
  }
  static Field Bool(bool F::*member, int lateDefault = kRequired) {
    return {.kind = EOptionCardField::Bool, .boolMember = member, .lateDefault = lateDefault};
  }
  // The member holds an id while the card holds a position, so the kind matters: declared as Int,
  // the raw id would be written. The same goes for Node and Route below, and all three are cleared
  // for templates.
  static Field FlowGroup(int F::*member) {
    return {.kind = EOptionCardField::FlowGroup, .intMember = member, .clearedForTemplate = true};
  }
  static Field Node(int F::*member) {
    return {.kind = EOptionCardField::Node, .intMember = member, .clearedForTemplate = true};
  }
  static Field Route(int F::*member) {
    return {.kind = EOptionCardField::Route, .intMember = member, .clearedForTemplate = true};
  }
  // The one kind that takes three values on the line, red, green and blue in that order. All three
  // are required.
  static Field Colour(COLORREF F::*member) { return {.kind = EOptionCardField::Colour, .colourMember = member}; }
  // Several fields may name the same format member; the position says which of its texts the field
  // carries. ConnectorText differs only in reading the connector half of that format.
  static Field LinkText(CLinkTextDisplayFormat F::*member, int position) {
    return {.kind = EOptionCardField::LinkText, .formatMember = member, .textPosition = position};
  }
  static Field ConnectorText(CLinkTextDisplayFormat F::*member, int position) {
    return {.kind = EOptionCardField::ConnectorText, .formatMember = member, .textPosition = position};
  }
  static Field LinkTextHeight(int F::*member) {
    // The default is the network's height (COptionCardSlot::networkTextHeight); 0 only marks the
    // field as one that later lines added.
    return {.kind = EOptionCardField::LinkTextHeight, .intMember = member, .lateDefault = 0, .clearedForTemplate = true};
  }
  // Written to the line but skipped by ApplyTo, so reading a card cannot turn a header into a
  // footer.
  static Field HeaderFlag(bool F::*member) { return {.kind = EOptionCardField::HeaderFlag, .boolMember = member}; }
};

using Flow = CKelvorFlowGroupReportFragmentComponent;
using NodeC = CKelvorNodeReportFragmentComponent;
using Results = CKelvorResultSetReportFragmentComponent;
using Scale = CKelvorDiagramScaleReportFragmentComponent;

// The six text positions in the order the network diagram card keeps them: above the centre,
// head and tail, then below.
constexpr int kCardTextPositions[6] = {InfoAboveCentre, InfoAboveHead, InfoAboveTail,
                                       InfoBelowCentre, InfoBelowHead, InfoBelowTail};

// "RFNET".
const std::vector<TOptionCardField<CKelvorNetworkDiagramReportFragment>>& NetworkDiagramFields() {
  using F = CKelvorNetworkDiagramReportFragment;
  using M = TFields<F>;
  // Built on the first call and kept for the whole run. The card constructors receive the list as
  // a span, which owns nothing, so a list local to the call would leave them with dangling fields.
  static const std::vector<M::Field> fields = [] {
    // The order here is the file format. These six values take columns 6 to 35, the link texts 36
    // to 65, the connector texts 66 to 95 and the late fields 96 to 135, 26 values in all.
    // Inserting a field in the middle would make existing lines read wrongly; a new one belongs at
    // the end, with a default.
    std::vector<M::Field> f = {M::FlowGroup(&Flow::m_nFlowGroupId),
                               M::Bool(&Flow::m_bShowDescription),
                               M::Int(&F::m_nDisplay, kRequired, true),
                               M::Int(&Scale::m_nScale),
                               M::Bool(&F::m_bShowLinkConnectors),
                               M::Bool(&F::m_bShowStopLines)};
    // All six link texts come before the first connector text, hence two loops and not one that
    // pushes both. Both kinds name the same format member of the fragment.
    for (int position : kCardTextPositions) f.push_back(M::LinkText(&F::m_linkTextFormat, position));
    for (int position : kCardTextPositions) f.push_back(M::ConnectorText(&F::m_linkTextFormat, position));
    // A line that ends at column 95 has none of these. It then gets the flags off, result set 2
    // and the link text height of the network.
    f.insert(f.end(), {M::Bool(&F::m_bShowLinkBandwidths, 0), M::Bool(&F::m_bShowLinkConnectorBandwidths, 0),
                       M::Bool(&F::m_bShowLinkMMQ, 0), M::Bool(&F::m_bShowLinkArrows, 0),
                       M::Int(&Results::m_nResultSetNumber, 2), M::Bool(&Results::m_bShowResultSetName, 0),
                       M::Bool(&F::m_bShowLinkTextKey, 0), M::LinkTextHeight(&F::m_nLinkTextHeight)});
    return f;
  }();
  return fields;
}

// "RFSSQ".
const std::vector<TOptionCardField<CKelvorStageSequenceDiagramReportFragment>>& StageSequenceFields() {
  using F = CKelvorStageSequenceDiagramReportFragment;
  using M = TFields<F>;
  // Twelve fields but 18 values, as each of the three colours takes three. The running link
  // colour, for example, starts at the eighth value and fills columns 41, 46 and 51, which puts
  // the next flag at column 56. No field has a default, so a complete line reaches column 95.
  static const std::vector<M::Field> fields = {
      M::FlowGroup(&Flow::m_nFlowGroupId),   M::Bool(&Flow::m_bShowDescription),
      M::Node(&NodeC::m_nNodeId),            M::Bool(&NodeC::m_bShowNodeNumber),
      M::Int(&F::m_nTextHeight),             M::Int(&F::m_nStageBoxWidth),
      M::Bool(&F::m_bShowRunningLinks),      M::Colour(&F::m_runningLinkColour),
      M::Bool(&F::m_bShowNonRunningLinks),   M::Colour(&F::m_nonRunningLinkColour),
      M::Bool(&F::m_bShowNonSignalLinks),    M::Colour(&F::m_nonSignalLinkColour)};
  return fields;
}

// "RFHFR".
const std::vector<TOptionCardField<CHeaderFooterReportFragment>>& HeaderFooterFields() {
  using F = CHeaderFooterReportFragment;
  using M = TFields<F>;
  // The header flag comes first to hold its place at column 6; the six flags after it are the ones
  // ApplyTo copies.
  static const std::vector<M::Field> fields = {M::HeaderFlag(&F::m_bHeader),    M::Bool(&F::m_bShowFileName),
                                               M::Bool(&F::m_bShowPath),        M::Bool(&F::m_bShowDate),
                                               M::Bool(&F::m_bShowTime),        M::Bool(&F::m_bShowPageNumber),
                                               M::Bool(&F::m_bShowTitle)};
  return fields;
}

// "RFIGT".
const std::vector<TOptionCardField<CKelvorIntergreenTableReportFragment>>& IntergreenTableFields() {
  using F = CKelvorIntergreenTableReportFragment;
  using M = TFields<F>;
  // The link description flag stands at column 16 and may be missing: a line that ends with the
  // node flag at column 15 reads as flag off.
  static const std::vector<M::Field> fields = {M::Node(&NodeC::m_nNodeId), M::Bool(&NodeC::m_bShowNodeNumber),
                                               M::Bool(&F::m_bShowLinkDescription, 0)};
  return fields;
}

// The node alone ("RFPIG", "RFPCV").
template <class F>
const std::vector<TOptionCardField<F>>& NodeFields() {
  using M = TFields<F>;
  // Each fragment class gets a list of its own, since the member pointers are converted to that
  // class. F has to derive from the node component for the conversion to compile.
  static const std::vector<typename M::Field> fields = {M::Node(&NodeC::m_nNodeId),
                                                        M::Bool(&NodeC::m_bShowNodeNumber)};
  return fields;
}

// The flow group alone ("RFTRC").
template <class F>
const std::vector<TOptionCardField<F>>& FlowGroupFields() {
  using M = TFields<F>;
  // The same scheme for a class deriving from the flow group component: position at column 6,
  // description flag at column 11.
  static const std::vector<typename M::Field> fields = {M::FlowGroup(&Flow::m_nFlowGroupId),
                                                        M::Bool(&Flow::m_bShowDescription)};
  return fields;
}

// "RFPRT": "Display Entire PRT File" is the result set component's flag.
const std::vector<TOptionCardField<CKelvorPrtFileReportFragment>>& PrtFileFields() {
  using M = TFields<CKelvorPrtFileReportFragment>;
  // The set name flag defaults to 1 here, unlike the 0 of the network diagram and the results
  // tables. A line holding only the flow group's two values therefore reads as result set 2 with
  // the flag on.
  static const std::vector<M::Field> fields = {M::FlowGroup(&Flow::m_nFlowGroupId), M::Bool(&Flow::m_bShowDescription),
                                               M::Int(&Results::m_nResultSetNumber, 2),
                                               M::Bool(&Results::m_bShowResultSetName, 1)};
  return fields;
}

// "RFSTM".
const std::vector<TOptionCardField<CKelvorStageTimingsDiagramReportFragment>>& StageTimingsFields() {
  using F = CKelvorStageTimingsDiagramReportFragment;
  using M = TFields<F>;
  // Two references precede the numbers, so the scale is at column 26 and the interval at column
  // 31. A scale of -1, fit to page width, is an ordinary value here and is kept in templates,
  // since the field is not a cleared one.
  static const std::vector<M::Field> fields = {M::FlowGroup(&Flow::m_nFlowGroupId), M::Bool(&Flow::m_bShowDescription),
                                               M::Node(&NodeC::m_nNodeId),          M::Bool(&NodeC::m_bShowNodeNumber),
                                               M::Int(&Scale::m_nScale),            M::Int(&F::m_nTimeScaleInterval)};
  return fields;
}

// "RFTDD".
const std::vector<TOptionCardField<CKelvorTDDiagramReportFragment>>& TDDiagramFields() {
  using F = CKelvorTDDiagramReportFragment;
  using M = TFields<F>;
  // The route is the last value, at column 31, and goes through the network as a position, while
  // direction and cycle count are copied unchanged.
  static const std::vector<M::Field> fields = {M::FlowGroup(&Flow::m_nFlowGroupId), M::Bool(&Flow::m_bShowDescription),
                                               M::Int(&Scale::m_nScale),            M::Int(&F::m_nDisplayDirection),
                                               M::Int(&F::m_nNumberOfCycles),       M::Route(&F::m_nRoute)};
  return fields;
}

// "RFTGP".
const std::vector<TOptionCardField<CKelvorTransytGraphReportFragment>>& TransytGraphFields() {
  using F = CKelvorTransytGraphReportFragment;
  using M = TFields<F>;
  // The three graph kinds share this list and the tag, so nothing on the line tells them apart;
  // the kind has to come from the caller of the factory.
  static const std::vector<M::Field> fields = {M::FlowGroup(&Flow::m_nFlowGroupId), M::Bool(&Flow::m_bShowDescription),
                                               M::Int(&F::m_nGraphWidth)};
  return fields;
}

// The line of a results table: its flow group and description, its flags by their places
// (results_table_fragments.h), the result set's fields, then the flags that came after them.
template <class F>
std::vector<TOptionCardField<F>> ResultsTableFields(const std::vector<ResultsCardFlag<F>>& flags, int latePlaces) {
  using M = TFields<F>;
  // With three flags below latePlaces, the line has the flow group at columns 6 and 11, those
  // flags at 16, 21 and 26, the result set at 31, its name flag at 36 and the late flags from 41
  // on.
  std::vector<TOptionCardField<F>> line = {M::FlowGroup(&Flow::m_nFlowGroupId), M::Bool(&Flow::m_bShowDescription)};
  // The place only decides on which side of the result set a flag goes; within a side the flags
  // keep the order of the list passed in.
  for (const ResultsCardFlag<F>& flag : flags)
    if (flag.place < latePlaces) line.push_back(M::Bool(flag.member));
  // From here on a value may be missing from the line, so each field carries a default.
  line.push_back(M::Int(&Results::m_nResultSetNumber, 2));
  line.push_back(M::Bool(&Results::m_bShowResultSetName, 0));
  // Late flags read as off when the line ends before them. Moving a flag across the limit would
  // shift the columns of the result set and of what follows it, and lines already stored would be
  // misread.
  for (const ResultsCardFlag<F>& flag : flags)
    if (flag.place >= latePlaces) line.push_back(M::Bool(flag.member, 0));
  return line;
}

// "RFNRS".
const std::vector<TOptionCardField<CKelvorNodeResultsReportFragment>>& NodeResultsFields() {
  // The flag list is turned into fields once, on the first call, so the columns stay the same for
  // the rest of the run.
  static const auto fields = ResultsTableFields(NodeResultsCardFlags(), kNodeResultsLateCardFlags);
  return fields;
}

// "RFLRS".
const std::vector<TOptionCardField<CKelvorLinkResultsReportFragment>>& LinkResultsFields() {
  // The limit belongs to this table's flag list; the column of the result set follows from how
  // many link flags lie below it.
  static const auto fields = ResultsTableFields(LinkResultsCardFlags(), kLinkResultsLateCardFlags);
  return fields;
}

// "RFSRS".
const std::vector<TOptionCardField<CKelvorSummaryResultsReportFragment>>& SummaryResultsFields() {
  static const auto fields = ResultsTableFields(SummaryResultsCardFlags(), kSummaryResultsLateCardFlags);
  return fields;
}

// "RFSTA".
const std::vector<TOptionCardField<CKelvorStageDiagramReportFragment>>& StageDiagramFields() {
  using F = CKelvorStageDiagramReportFragment;
  using M = TFields<F>;
  // Five single values, then six colours of three each: 23 values. The colours begin at column 31
  // and take 15 columns apiece, so the second starts at 46, and a complete line ends at column
  // 120.
  static const std::vector<M::Field> fields = {M::Node(&NodeC::m_nNodeId),
                                               M::Bool(&NodeC::m_bShowNodeNumber),
                                               M::Int(&F::m_nTextHeight),
                                               M::Int(&F::m_nStageBoxWidth),
                                               M::Bool(&F::m_bShowNonSignalLinks),
                                               M::Colour(&F::m_runningLinkColour),
                                               M::Colour(&F::m_availableToRunColour),
                                               M::Colour(&F::m_cannotRunDueToBonusGreenColour),
                                               M::Colour(&F::m_cannotRunDueToLinkDelayColour),
                                               M::Colour(&F::m_cannotRunDueToIntergreenColour),
                                               M::Colour(&F::m_nonSignalLinkColour)};
  return fields;
}

}  // namespace

// Gives the base class one slot per value, so a colour yields three equal slots and slot i always
// describes value i. It runs before the base class is constructed and so has to work from its
// argument alone.
template <class F>
std::vector<COptionCardSlot> TOptionCard<F>::SlotsOf(std::span<const TOptionCardField<F>> fields) {
  std::vector<COptionCardSlot> valueSlots;
  for (const TOptionCardField<F>& field : fields)
    for (int i = 0; i < field.Width(); ++i)
      valueSlots.push_back({.lateDefault = field.lateDefault,
                       .clearedForTemplate = field.clearedForTemplate,
                       .networkTextHeight = field.kind == EOptionCardField::LinkTextHeight});
  return valueSlots;
}

// Takes a snapshot of the fragment: references are translated through the network now, and later
// changes to the fragment do not reach the card.
template <class F>
TOptionCard<F>::TOptionCard(CKelvorNetwork* network, const char* tag, std::span<const TOptionCardField<F>> fields,
                            const F& fragment)
    : COptionCard(network, tag, SlotsOf(fields)), m_fields(fields) {
  // The index of the field's first value, which is not the index of the field once a colour has
  // been passed.
  std::size_t v = 0;
  for (const TOptionCardField<F>& field : fields) {
    switch (field.kind) {
      case EOptionCardField::Int:
      // Stored in full; the limit to what five columns hold is applied only when GetLine writes
      // the value.
      case EOptionCardField::LinkTextHeight: m_values[v] = fragment.*field.intMember; break;
      case EOptionCardField::Bool:
      case EOptionCardField::HeaderFlag: m_values[v] = fragment.*field.boolMember ? 1 : 0; break;
      // An id the network does not know becomes -1, the same as no reference at all.
      case EOptionCardField::FlowGroup: m_values[v] = FlowGroupPosition(fragment.*field.intMember); break;
      case EOptionCardField::Node: m_values[v] = NodeNumber(fragment.*field.intMember); break;
      case EOptionCardField::Route: m_values[v] = RoutePosition(fragment.*field.intMember); break;
      case EOptionCardField::Colour: {
        const COLORREF colour = fragment.*field.colourMember;
        // A colour of red 255, green 128 and blue 0 becomes the three values 255, 128 and 0.
        m_values[v] = GetRValue(colour);
        m_values[v + 1] = GetGValue(colour);
        m_values[v + 2] = GetBValue(colour);
        break;
      }
      case EOptionCardField::LinkText:
        // The parentheses are needed: a member call binds tighter than the pointer-to-member
        // operator.
        m_values[v] = (fragment.*field.formatMember).GetLinkInfoDisplay().GetInfoType(field.textPosition);
        break;
      case EOptionCardField::ConnectorText:
        m_values[v] = (fragment.*field.formatMember).GetLinkConnectorInfoDisplay().GetInfoType(field.textPosition);
        break;
    }
    // Has to advance by the same Width that SlotsOf used, or every value after a colour would land
    // in the wrong slot.
    v += std::size_t(field.Width());
  }
}

template <class F>
TOptionCard<F>::TOptionCard(CKelvorNetwork* network, const char* tag, std::span<const TOptionCardField<F>> fields,
                            std::string_view line)
    : COptionCard(network, tag, SlotsOf(fields)), m_fields(fields) {
  // The slots have to exist first, as ReadLine walks them and fills one value for each. The tag on
  // the line is not compared with the card's own; choosing the right card class is up to the
  // caller.
  ReadLine(line);
}

template <class F>
void TOptionCard<F>::ApplyTo(CReportFragment* target) const {
  F* fragment = dynamic_cast<F*>(target);
  // A null target or one of another class is left untouched, without any report to the caller.
  if (!fragment) return;
  // The card holds only the item types of a link text format: the fragment's format becomes a
  // nameless copy outside the program's list.
  for (const TOptionCardField<F>& field : m_fields)
    if (field.kind == EOptionCardField::LinkText) fragment->*field.formatMember = CLinkTextDisplayFormat();
  // The reset above is a pass of its own because the six link texts and the connector texts share
  // one format member: reset inside the loop below, each field would wipe out the texts set before
  // it.
  std::size_t v = 0;
  for (const TOptionCardField<F>& field : m_fields) {
    const int value = m_values[v];
    switch (field.kind) {
      case EOptionCardField::Int:
      case EOptionCardField::LinkTextHeight: fragment->*field.intMember = value; break;
      // Any number other than 0 counts as on, though GetLine writes only 0 or 1.
      case EOptionCardField::Bool: fragment->*field.boolMember = value != 0; break;
      case EOptionCardField::HeaderFlag: break;  // the kind made the fragment a header or a footer
      // The position is looked up in the network the card was made for, so its flow groups have to
      // be loaded before the card is applied. The same holds for nodes and routes below.
      case EOptionCardField::FlowGroup: fragment->*field.intMember = FlowGroupIdAt(value); break;
      // A cleared -1 comes back as the id -1, so a card from a template leaves the fragment
      // without a node.
      case EOptionCardField::Node: fragment->*field.intMember = NodeIdOfNumber(value); break;
      case EOptionCardField::Route: fragment->*field.intMember = RouteIdAt(value); break;
      case EOptionCardField::Colour:
        // Takes the two values after the field's first as well. 255, 128 and 0 give 0x000080FF,
        // with red in the lowest byte.
        fragment->*field.colourMember = RGB(value, m_values[v + 1], m_values[v + 2]);
        break;
      case EOptionCardField::LinkText:
        (fragment->*field.formatMember).GetLinkInfoDisplay().SetInfo(field.textPosition, value);
        // The text kind is stored as a bare number; its place in the format comes from the field,
        // not from the line.
        break;
      case EOptionCardField::ConnectorText:
        (fragment->*field.formatMember).GetLinkConnectorInfoDisplay().SetInfo(field.textPosition, value);
        break;
    }
    // The same step as in the constructor that reads the fragment, so both directions pair each
    // field with the same values.
    v += std::size_t(field.Width());
  }
}

// The card classes: their tag and fields.
#define KELVOR_OPTION_CARD_CONSTRUCTORS(Card, Fragment, Tag, Fields)                             \
  Card::Card(CKelvorNetwork* network, const Fragment& fragment)                                  \
      : TOptionCard<Fragment>(network, Tag, Fields, fragment) {}                                 \
  Card::Card(CKelvorNetwork* network, std::string_view line) : TOptionCard<Fragment>(network, Tag, Fields, line) {}

// Each use defines both constructors of a card class from one tag and one list, so writing and
// reading cannot disagree about the columns. The tags are five letters long and fill the columns
// before the first value. A new card needs its use here, its field list above and its row in the
// factory's table.
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardNetworkDiagramReportFragment, CKelvorNetworkDiagramReportFragment,
                                "RFNET", NetworkDiagramFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardStageSequenceDiagramReportFragment,
                                CKelvorStageSequenceDiagramReportFragment, "RFSSQ", StageSequenceFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CCardHeaderFooterReportFragment, CHeaderFooterReportFragment, "RFHFR",
                                HeaderFooterFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardIntergreenTableReportFragment, CKelvorIntergreenTableReportFragment,
                                "RFIGT", IntergreenTableFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardTransytCardsReportFragment, CKelvorTransytCardsReportFragment, "RFTRC",
                                FlowGroupFields<CKelvorTransytCardsReportFragment>())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardPrtFileReportFragment, CKelvorPrtFileReportFragment, "RFPRT",
                                PrtFileFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardStageTimingsDiagramReportFragment,
                                CKelvorStageTimingsDiagramReportFragment, "RFSTM", StageTimingsFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardTDDiagramReportFragment, CKelvorTDDiagramReportFragment, "RFTDD",
                                TDDiagramFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardTransytGraphReportFragment, CKelvorTransytGraphReportFragment, "RFTGP",
                                TransytGraphFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardNodeResultsReportFragment, CKelvorNodeResultsReportFragment, "RFNRS",
                                NodeResultsFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardLinkResultsReportFragment, CKelvorLinkResultsReportFragment, "RFLRS",
                                LinkResultsFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardSummaryResultsReportFragment, CKelvorSummaryResultsReportFragment,
                                "RFSRS", SummaryResultsFields())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardPhaseIntergreenTableReportFragment,
                                CKelvorPhaseIntergreenTableReportFragment, "RFPIG",
                                NodeFields<CKelvorPhaseIntergreenTableReportFragment>())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardPhaseIntergreenConversionReportFragment,
                                CKelvorPhaseIntergreenConversionReportFragment, "RFPCV",
                                NodeFields<CKelvorPhaseIntergreenConversionReportFragment>())
KELVOR_OPTION_CARD_CONSTRUCTORS(CKelvorCardStageDiagramReportFragment, CKelvorStageDiagramReportFragment, "RFSTA",
                                StageDiagramFields())

#undef KELVOR_OPTION_CARD_CONSTRUCTORS
