// The cards' ways in from the model (the document writer) and back into it (ApplyTo, used by the
// loader with every check off).
#include <string>

#include "cards/card_flow_group.h"
#include "cards/card_graph_page.h"
#include "cards/card_label.h"
#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_lists.h"
#include "cards/card_network.h"
#include "cards/card_network_graphics.h"
#include "cards/card_node.h"
#include "cards/card_model_format.h"
#include "cards/card_signal_model.h"
#include "model/flow_groups.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_connectors.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/node_list.h"
#include "model/nodes.h"
#include "model/td_routes.h"

// ---- network diagram sizes and flow groups ----

namespace {

using GraphicsValues = CNetworkGraphicsValues;

// A diagram size: its member of the card's values, its getter and its setter, in the order they
// are applied (the shared link separation first).
struct CDiagramSize {
  // The member this row stands for; it is combined with a values object by .* when the row is
  // used.
  int GraphicsValues::*value;
  int (CNetworkGraphics::*get)() const;
  // ApplyTo passes false for validate, so a stored size is set without the setter's checks.
  void (CNetworkGraphics::*set)(int value, bool validate);
};
// Both directions walk this table, so one row is enough to have a size taken from the model and
// applied back. The rows hold only ints; swapping a getter or a member between two rows would
// still compile and would exchange two sizes without any error.
constexpr CDiagramSize kDiagramSizes[] = {
    {&GraphicsValues::sharedLinkSeparation, &CNetworkGraphics::GetSharedLinkSeparation,
     &CNetworkGraphics::SetSharedLinkSeparation},
    {&GraphicsValues::linkTextHeight, &CNetworkGraphics::GetLinkTextHeight, &CNetworkGraphics::SetLinkTextHeight},
    {&GraphicsValues::gridSize, &CNetworkGraphics::GetGridSize, &CNetworkGraphics::SetGridSize},
    {&GraphicsValues::linkBandwidthSize, &CNetworkGraphics::GetLinkBandwidthSize,
     &CNetworkGraphics::SetLinkBandwidthSize},
    {&GraphicsValues::linkConnectorBandwidthSize, &CNetworkGraphics::GetLinkConnectorBandwidthSize,
     &CNetworkGraphics::SetLinkConnectorBandwidthSize},
    {&GraphicsValues::mmqBandwidthThickness, &CNetworkGraphics::GetMMQBandwidthThickness,
     &CNetworkGraphics::SetMMQBandwidthThickness},
    {&GraphicsValues::queueBandwidthThickness, &CNetworkGraphics::GetQueueBandwidthThickness,
     &CNetworkGraphics::SetQueueBandwidthThickness},
};

}  // namespace

CCardNetworkGraphics::CCardNetworkGraphics(const CNetworkGraphics& g) {
  // The parentheses around g.*size.get are required, because a call binds tighter than the .*
  // operator.
  for (const CDiagramSize& size : kDiagramSizes) m_values.*size.value = (g.*size.get)();
}

void CCardNetworkGraphics::ApplyTo(CNetworkGraphics& g) const {
  for (const CDiagramSize& size : kDiagramSizes) (g.*size.set)(m_values.*size.value, false);
}

CCardFlowGroup::CCardFlowGroup(const CFlowGroup& group) : m_title(group.GetTitleText()), m_colour(group.GetColour()) {}

// Writes straight from the group, with no card object in between; the colour goes before the title
// in the argument list.
void CCardFlowGroup::Format(CCardLineWriter& writer, const CFlowGroup& group) {
  Format(writer, group.GetColour(), group.GetTitleText());
}

void CCardFlowGroup::ApplyTo(CFlowGroup& group) const {
  group.SetTitle(m_title);
  group.SetColour(m_colour);
}

CCardFlowGroupDescription::CCardFlowGroupDescription(const CFlowGroup& group)
    : CCardTaggedText("FLOGD", group.GetDescriptionText()) {}

void CCardFlowGroupDescription::ApplyTo(CFlowGroup& group) const { group.SetDescription(GetSharedText()); }

CCardNetworkFlowGroup::CCardNetworkFlowGroup(const CNetworkFlowGroup& values)
    : m_cycleTime(values.GetCycleTime()), m_steps(values.GetNumberOfSteps()) {}

// Assigns the two members directly, so no setter runs and the values are taken exactly as the card
// holds them.
void CCardNetworkFlowGroup::ApplyTo(CNetworkFlowGroup& values) const {
  values.m_cycleTime = m_cycleTime;
  values.m_numberOfSteps = m_steps;
}

// ---- link records ----

namespace {

// The values are matched by position, not by name. Most of them are numbers, so two getters in the
// wrong order would compile and swap fields in the written record.
CLinkRecordValues RecordValuesOf(const CKelvorLink& link) {
  return CLinkRecordValues{link.GetLength(),       link.GetStopWeight(),         link.GetDelayWeight(),
                           link.GetPlatoonDispersionFactor(), link.GetQueueLimit(), link.GetQueuePenalty(),
                           link.GetIgnoreInTotals(), link.GetExcludeIfNoGreen()};
}

// Gives -1 for a link that is at no node, which keeps the record writable without a node.
int NodeNumberOf(const CKelvorLink& link) {
  const CKelvorNode* node = link.GetNode();
  return node ? node->GetNumber() : -1;
}

CMasterLinkValues MasterValuesOf(const CMasterLink& link) {
  CMasterLinkValues v;
  // Set first, because the saturation flow below depends on it. It is not simply HasSignalControl:
  // a link with signal control at an unsignalled node is written as having none.
  v.signal = SignalControlIsWritten(link);
  // The loader takes the saturation flow only for a link that uses it (a link that has lost its
  // signals keeps its value in the session, but no file holds it).
  v.saturationFlow = v.signal || link.IsBottleneck() ? link.GetSaturationFlow() : 0;
  // The child count and the master position describe the link's children. They are written for the
  // reader of the record, and CCardMasterLink::ApplyTo does not set them on the link.
  v.childCount = link.GetChildLinkCount();
  v.giveWay = link.HasPriorityControl();
  v.flared = link.IsFlared();
  v.bottleneck = link.IsBottleneck();
  v.pedestrian = link.IsPedestrian();
  v.masterPosition = link.GetChildLinks().GetMasterPosition();
  return v;
}

}  // namespace

namespace {

// LINK, VECT and KLINK: the part both link records share; the line is the link's own unless given.
void FormatLinkPart(CCardLineWriter& writer, const CKelvorLink& link, const CDiagramLine* laidOut = nullptr) {
  // A line handed in replaces only the coordinates; the link's own graphics are neither changed
  // nor read for them.
  const CDiagramLine& line = laidOut ? *laidOut : link.GetGraphics().GetLine();
  CCardLink::Format(writer, link.GetNumber(), NodeNumberOf(link));
  // The position flag comes from the link's own graphics even when laidOut is given, so a laid-out
  // line does not by itself mark the link as placed.
  CCardVector::Format(writer, link.GetGraphics().IsPositionSet(), CDblPoint{line.startX, line.startY},
                      CDblPoint{line.endX, line.endY});
  CCardKelvorLink::FormatValues(writer, RecordValuesOf(link));
}

}  // namespace

// True only when the link has signal control, is at a node, and that node is signalled. The node
// is left null when the first condition fails, so one test on the pointer covers both the missing
// control and the missing node.
bool SignalControlIsWritten(const CMasterLink& link) {
  const CKelvorNode* node = link.HasSignalControl() ? link.GetNode() : nullptr;
  return node && node->IsSignalled();
}

void FormatMajorLinkRecord(CCardLineWriter& writer, const CMasterLink& link) {
  // The shared part must be written first, since the master fields follow it in the record.
  FormatLinkPart(writer, link);
  CCardMasterLink::FormatMaster(writer, MasterValuesOf(link));
}

void FormatMinorLinkRecord(CCardLineWriter& writer, const CChildLink& link, const CDiagramLine* laidOut) {
  FormatLinkPart(writer, link, laidOut);
  // The cast is needed to call GetMasterLink on a const link; the result is used only to read the
  // master's number.
  const CMasterLink* master = const_cast<CChildLink&>(link).GetMasterLink();
  // A child link without a master is written with master number 0.
  CCardChildLink::FormatMaster(writer, master ? master->GetNumber() : 0);
}

// Copies the card's values to the link with validation off wherever the setter offers the choice,
// so a stored value is not refused on loading.
void CCardKelvorLink::ApplyTo(CKelvorLink& link) const {
  link.SetLength(m_values.length, false);
  link.SetStopWeight(m_values.stopWeight, false);
  link.SetDelayWeight(m_values.delayWeight, false);
  link.SetPlatoonDispersionFactor(m_values.platoonDispersion, false);
  link.SetQueueLimit(m_values.queueLimit, false);
  link.SetQueuePenalty(m_values.queuePenalty, false);
  link.SetIgnoreInTotals(m_values.ignoreInTotals);
  link.SetExcludeIfNoGreen(m_values.excludeIfNoGreen, false);
  // A card whose position is not set leaves both end points of the link as they are, instead of
  // moving them to the coordinates the card happens to hold.
  if (m_vector.IsPositionSet()) {
    link.GetGraphics().SetStartPoint(m_vector.GetStart().x, m_vector.GetStart().y, false);
    link.GetGraphics().SetEndPoint(m_vector.GetEnd().x, m_vector.GetEnd().y, false);
  }
}

// Each control is either added or removed, so the link ends up as the card says whatever it had
// before. A card without the give-way flag, for example, takes an existing priority control off
// the link.
void CCardMasterLink::ApplyTo(CMasterLink& link) const {
  // The common link values go first, through the base class; only the flags and values special to
  // a master link are handled below.
  CCardKelvorLink::ApplyTo(link);
  if (m_master.giveWay)
    link.AddPriorityControl();
  else
    link.RemovePriorityControl();
  if (m_master.flared)
    link.AddFlareControl();
  else
    link.RemoveFlareControl();
  // The signal flag was already narrowed by SignalControlIsWritten when the card came from the
  // model, so a link at an unsignalled node loses its signal control when such a card is applied.
  if (m_master.signal)
    link.AddSignalControl();
  else
    link.RemoveSignalControl();
  if (m_master.bottleneck)
    link.SetBottleneck();
  else
    link.ClearBottleneck();
  // Mirrors MasterValuesOf, which writes 0 for a link with neither signals nor bottleneck. Without
  // this test that 0 would be set on the link as if it were a real saturation flow. The signal
  // control and the bottleneck are settled above before the flow is set.
  if (m_master.signal || m_master.bottleneck) link.SetSaturationFlow(m_master.saturationFlow, false);
  link.SetPedestrian(m_master.pedestrian);
}

// ---- the cards that follow a link record, and connectors ----

void CCardKelvorLinkDesc::ApplyTo(CKelvorLink& link) const { link.SetDescription(GetText()); }

// Positional, in the order of the fields in CLinkFlowGroupValues. A new field has to be added
// here, in ApplyTo, in Format and in ParseRecord, or it is lost on one of the ways.
CLinkFlowGroupValues CCardLinkFlowGroup::ValuesOf(const CLinkFlowGroup& r) {
  return CLinkFlowGroupValues{r.m_totalFlow, r.m_uniformFlow,    r.m_bus,           r.m_cruise,
                              r.m_busSpeed,  r.m_busStopTime,    r.m_flowMultiplier, r.m_cruiseMultiplier};
}

// The reverse of ValuesOf: assigns the members directly, so nothing is checked or converted.
// Whether cruise is a time or a speed is not decided here.
void CCardLinkFlowGroup::ApplyTo(CLinkFlowGroup& r) const {
  r.m_totalFlow = m_values.totalFlow;
  r.m_uniformFlow = m_values.uniformFlow;
  r.m_bus = m_values.bus;
  r.m_cruise = m_values.cruise;
  r.m_busSpeed = m_values.busSpeed;
  r.m_busStopTime = m_values.busStopTime;
  r.m_flowMultiplier = m_values.flowMultiplier;
  r.m_cruiseMultiplier = m_values.cruiseMultiplier;
}

CCardLinkPriorityControl::CCardLinkPriorityControl(const CPriorityLinkControl& c)
    : m_values{c.GetFirstOpposingLink(), c.GetSecondOpposingLink(), 0,
               c.GetCoefficientA1(),     c.GetCoefficientA2(),      c.GetMaxOpposedFlow()} {}

// Each opposing link is set before the coefficient that goes with it. The percentage giving way to
// the first link is not applied here, even when an older file's card holds one.
void CCardLinkPriorityControl::ApplyTo(CPriorityLinkControl& c) const {
  c.SetFirstOpposingLink(m_values.firstOpposingLink, false);
  c.SetCoefficientA1(m_values.coefficientA1, false);
  c.SetSecondOpposingLink(m_values.secondOpposingLink, false);
  c.SetCoefficientA2(m_values.coefficientA2, false);
  c.SetMaxOpposedFlow(m_values.maximumOpposedFlow, false);
}

CCardPriorityLinkFlowGroup::CCardPriorityLinkFlowGroup(const CPriorityLinkFlowGroup& r)
    : m_percent(r.m_percentGivingWayToFirst) {}

void CCardPriorityLinkFlowGroup::ApplyTo(CPriorityLinkFlowGroup& r) const { r.m_percentGivingWayToFirst = m_percent; }

CCardLinkSignalControl::CCardLinkSignalControl(const CSignalLinkControl& c)
    : m_minimumGreen(c.GetMinimumGreen()), m_ignoreInConsecutiveStages(c.GetIgnoreMinGreenInConsecutiveStages()) {}

// Both values are set with validation off, so a minimum green is taken over as stored.
void CCardLinkSignalControl::ApplyTo(CSignalLinkControl& c) const {
  c.SetMinimumGreen(m_minimumGreen, false);
  c.SetIgnoreMinGreenInConsecutiveStages(m_ignoreInConsecutiveStages, false);
}

// The model counts flares from 0 and the card's columns from 1, so GetFlareSatFlow(0) fills the
// field of flare 1. The saturation flows belong to the link, the lengths to one flow group, hence
// the two sources.
CCardLinkFlaredControl::CCardLinkFlaredControl(const CFlaredLinkControl& c, const CFlaredLinkFlowGroup& first)
    : m_saturationFlows{c.GetFlareSatFlow(0), c.GetFlareSatFlow(1), c.GetFlareSatFlow(2)},
      m_lengths{first.GetFlareLength(0), first.GetFlareLength(1), first.GetFlareLength(2)} {}

void CCardLinkFlaredControl::ApplyTo(CFlaredLinkControl& c) const {
  for (int flare = 0; flare < 3; ++flare) c.SetFlareSatFlow(flare, m_saturationFlows[std::size_t(flare)], false);
}

CCardFlaredLinkFlowGroup::CCardFlaredLinkFlowGroup(const CFlaredLinkFlowGroup& r)
    : m_lengths{r.GetFlareLength(0), r.GetFlareLength(1), r.GetFlareLength(2)} {}

// Flare 0 to 2 takes the length at the same index. Unlike the saturation flow setter above, this
// one is called without a validate argument.
void CCardFlaredLinkFlowGroup::ApplyTo(CFlaredLinkFlowGroup& r) const {
  for (int flare = 0; flare < 3; ++flare) r.SetFlareLength(flare, m_lengths[std::size_t(flare)]);
}

// Positional as well: the bus flag is first and the flow last, as in
// CLinkConnectorFlowGroupValues.
CLinkConnectorFlowGroupValues CCardLinkConnectorFlowGroup::ValuesOf(const CLinkConnectorFlowGroup& r) {
  return CLinkConnectorFlowGroupValues{r.m_bus, r.m_cruise, r.m_busSpeed, r.m_busStopTime, r.m_flow};
}

// Direct assignment, the reverse of ValuesOf; the two must cover the same five members.
void CCardLinkConnectorFlowGroup::ApplyTo(CLinkConnectorFlowGroup& r) const {
  r.m_bus = m_values.bus;
  r.m_cruise = m_values.cruise;
  r.m_busSpeed = m_values.busSpeed;
  r.m_busStopTime = m_values.busStopTime;
  r.m_flow = m_values.flow;
}

// ---- lists, routes, graph pages ----

namespace {

// Collects the list in its own order. An empty list gives an empty vector, and so a card with a
// count of 0.
std::vector<CCardNodeList::Entry> EntriesOf(const CNodeList& list) {
  std::vector<CCardNodeList::Entry> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.push_back({list.GetNodeNumber(i), list.GetGroupWithNext(i)});
  return entries;
}

// Pairs increment i with accuracy i, so each step of the card keeps both numbers together.
std::vector<CCardHillClimbList::Step> StepsOf(const CHillClimbList& list) {
  std::vector<CCardHillClimbList::Step> steps;
  for (int i = 0; i < list.GetCount(); ++i) steps.push_back({list.GetIncrement(i), list.GetAccuracy(i)});
  return steps;
}

// Reads the number from the link at each place of the route, so every place below GetCount must
// hold a link. The order of the route is kept.
std::vector<int> LinkNumbersOf(const CTDRoute& route) {
  std::vector<int> numbers;
  for (int i = 0; i < route.GetCount(); ++i) numbers.push_back(route.GetLinkConst(unsigned(i))->GetLinkNumber());
  return numbers;
}

}  // namespace

// Delegates to the constructor that takes entries, which sets the count from their number; the two
// therefore agree for a card made from the model.
CCardNodeList::CCardNodeList(const CNodeList& list) : CCardNodeList(EntriesOf(list)) {}

CCardHillClimbList::CCardHillClimbList(const CHillClimbList& list)
    : CCardHillClimbList(StepsOf(list), list.UseDefaultIncrements, list.UseHighestAccuracy) {}

CCardRoute::CCardRoute(const CTDRoute& route)
    : CCardRoute(route.GetPosition(), route.GetNameText(), LinkNumbersOf(route)) {}

// The numbers are collected once and the count is taken from that vector, so the count on the line
// matches the links after it. The name goes on as the route's shared text, which lets
// WriteLongText keep it by reference.
void CCardRoute::Format(CCardLineWriter& writer, const CTDRoute& route) {
  const std::vector<int> numbers = LinkNumbersOf(route);
  Format(writer, route.GetPosition(), int(numbers.size()), numbers, route.GetNameText());
}

CCardGraphPage::CCardGraphPage(const CGraphPlotPage& page) {
  // All four places are filled; one with no link plotted is stored as 0, so the position of the
  // others on the page is not lost.
  for (int place = 0; place < 4; ++place) {
    const CKelvorLink* link = page.GetPlotLink(place);
    m_links[std::size_t(place)] = link ? link->GetNumber() : 0;
  }
}

// ---- labels and the link text key ----

namespace {

// The colour is turned into an int for the card, and ApplyTo casts it back to COLORREF.
CLabelValues LabelValuesOf(const CLabel& label) {
  const CSelectableLine& line = label.GetBaseLine();
  return CLabelValues{CDblPoint{line.startX, line.startY}, CDblPoint{line.endX, line.endY}, label.GetHeight(),
                      int(label.GetColour()), label.GetText()};
}

}  // namespace

CCardLabel::CCardLabel(const CLabel& label) : m_values(LabelValuesOf(label)) {}

// Sets both ends of the base line first, then the text, height and colour. Every value is applied
// unconditionally, so nothing of the label's earlier line, text or look is left.
void CCardLabel::ApplyTo(CLabel& label) const {
  label.GetBaseLine().SetLineStart(m_values.start.x, m_values.start.y);
  label.GetBaseLine().SetLineEnd(m_values.end.x, m_values.end.y);
  label.SetText(m_values.text);
  label.SetHeight(m_values.height);
  label.SetColour(COLORREF(m_values.colour));
}

CCardLinkTextKeyGraphics::CCardLinkTextKeyGraphics(const CLinkTextKeyGraphics& key) : m_rect(key.GetRect()) {}

void CCardLinkTextKeyGraphics::ApplyTo(CLinkTextKeyGraphics& key) const { key.SetRect(m_rect); }

// ---- the network parameters record ----

namespace {

using ParameterValues = CNetworkParameterValues;

// A parameter of the record that the network keeps behind a getter and a setter: a member of the
// record's values, or else one of its fuel coefficients.
struct CNetworkParameter {
  // Null marks a row for a fuel coefficient; In then uses the index below instead.
  int ParameterValues::*value;
  // Index into fuelCoefficients, looked at only when value is null. Rows with a member carry an
  // unused 0 here.
  int fuelCoefficient;
  int (CKelvorNetwork::*get)() const;
  void (CKelvorNetwork::*set)(int value, bool validate);
  // Returns a reference, so the same row serves to store a value and to read it. The row {nullptr,
  // 2, ...} gives v.fuelCoefficients[2], while the timePeriod row gives v.timePeriod.
  int& In(ParameterValues& v) const { return value ? v.*value : v.fuelCoefficients[fuelCoefficient]; }
};

// The parameters in the order the loader applies them (without checks: a document holds what it
// was saved with).
constexpr CNetworkParameter kNetworkParameters[] = {
    {&ParameterValues::timePeriod, 0, &CKelvorNetwork::GetTimePeriod, &CKelvorNetwork::SetTimePeriod},
    {&ParameterValues::startDisplacement, 0, &CKelvorNetwork::GetStartDisplacement,
     &CKelvorNetwork::SetStartDisplacement},
    {&ParameterValues::endDisplacement, 0, &CKelvorNetwork::GetEndDisplacement, &CKelvorNetwork::SetEndDisplacement},
    {&ParameterValues::equisat, 0, &CKelvorNetwork::GetEquisat, &CKelvorNetwork::SetEquisat},
    {&ParameterValues::equalDoubleCycling, 0, &CKelvorNetwork::GetEqualDoubleCycling,
     &CKelvorNetwork::SetEqualDoubleCycling},
    {&ParameterValues::flowScaleFactor, 0, &CKelvorNetwork::GetFlowScaleFactor, &CKelvorNetwork::SetFlowScaleFactor},
    {&ParameterValues::speedTimeScaleFactor, 0, &CKelvorNetwork::GetSpeedTimeScaleFactor,
     &CKelvorNetwork::SetSpeedTimeScaleFactor},
    {&ParameterValues::cruiseAsSpeeds, 0, &CKelvorNetwork::GetCruiseTimesOrSpeeds,
     &CKelvorNetwork::SetCruiseTimesOrSpeeds},
    {&ParameterValues::optimisationType, 0, &CKelvorNetwork::GetOptimisationType, &CKelvorNetwork::SetOptimisationType},
    {&ParameterValues::valueOfDelay, 0, &CKelvorNetwork::GetValueOfDelay, &CKelvorNetwork::SetValueOfDelay},
    {&ParameterValues::valueOfStops, 0, &CKelvorNetwork::GetValueOfStops, &CKelvorNetwork::SetValueOfStops},
    {nullptr, 0, &CKelvorNetwork::GetFuelCoefficientA, &CKelvorNetwork::SetFuelCoefficientA},
    {nullptr, 1, &CKelvorNetwork::GetFuelCoefficientB, &CKelvorNetwork::SetFuelCoefficientB},
    {nullptr, 2, &CKelvorNetwork::GetFuelCoefficientC, &CKelvorNetwork::SetFuelCoefficientC},
    {nullptr, 3, &CKelvorNetwork::GetFuelCoefficientD, &CKelvorNetwork::SetFuelCoefficientD},
    {nullptr, 4, &CKelvorNetwork::GetFuelCoefficientE, &CKelvorNetwork::SetFuelCoefficientE},
    {&ParameterValues::pcuLength, 0, &CKelvorNetwork::GetPcuLength, &CKelvorNetwork::SetPcuLength},
    {&ParameterValues::standardLaneSaturationFlow, 0, &CKelvorNetwork::GetStandardLaneSaturationFlow,
     &CKelvorNetwork::SetStandardLaneSaturationFlow},
};

// Gathers the record from three kinds of source: the counts of the network's collections, the
// table of getters, and members read directly. A parameter added to the table needs no change
// here.
CNetworkParameterValues ParameterValuesOf(const CKelvorNetwork& n) {
  CNetworkParameterValues v;
  v.flowGroupCount = n.GetFlowGroups().GetCount();
  for (const CNetworkParameter& parameter : kNetworkParameters) parameter.In(v) = (n.*parameter.get)();
  // These three options are plain members of the network, so they have no row in the table and are
  // copied by hand here and in ApplyTo.
  v.piOptionA = n.m_piOptionA;
  v.piOptionB = n.m_piOptionB;
  v.piOptionC = n.m_piOptionC;
  // The casts in this and the next statement only give access to accessors that a const network
  // does not offer; the count and the title are read, not changed.
  v.graphPageCount = const_cast<CKelvorNetwork&>(n).GetGraphPlotPages().GetCount();
  v.projectTitle = const_cast<CKelvorNetwork&>(n).GetInformation().m_title;
  return v;
}

}  // namespace

CCardKelvorNetwork::CCardKelvorNetwork(const CKelvorNetwork& n)
    : CCardNetwork(n.GetNodes()->GetCount(), n.GetLinkConnectors()->GetCount(), n.GetLinks()->GetCount()),
      m_values(ParameterValuesOf(n)) {}

// ---- the node record ----

void FormatNodeRecord(CCardLineWriter& writer, const CKelvorNode& node, const std::vector<CKelvorLink*>& links,
                      bool olderSchema) {
  // The head takes its link count from the node, but the numbers come from links, so the caller
  // must pass as many links as the node holds.
  CCardNode::FormatHead(writer, node.GetNumber(), node.GetLinksAtNodeBase()->GetCount());
  for (const CKelvorLink* link : links) writer.Int(link->GetNumber(), 5);
  const CDblPoint centre = node.GetGraphics().GetCentre();
  // The centre is written whether or not the position is set; the flag before it tells the two
  // cases apart.
  CCardPoint::Format(writer, node.GetGraphics().IsPositionSet(), centre.x, centre.y);
  // The schema choice affects only the signal counts; the head, link numbers and centre are the
  // same for both.
  CCardKelvorNode::FormatCounts(writer, SignalCountsOf(const_cast<CKelvorNode&>(node), olderSchema));
}

// Sets the parameters, the three options and the title. The flow group and graph page counts in
// the values are not applied here, as they describe collections and not settings.
void CCardKelvorNetwork::ApplyTo(CKelvorNetwork& n) const {
  // In needs values it can refer to as non-const, and this method is const, so it works on a copy.
  CNetworkParameterValues v = m_values;
  // The setters run in table order, so moving a row changes the order in which a loaded network is
  // set up.
  for (const CNetworkParameter& parameter : kNetworkParameters) (n.*parameter.set)(parameter.In(v), false);
  n.m_piOptionA = v.piOptionA;
  n.m_piOptionB = v.piOptionB;
  n.m_piOptionC = v.piOptionC;
  n.GetInformation().m_title = v.projectTitle;
}
