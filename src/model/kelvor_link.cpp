/*
 * Gives a link its view of the network around it, its validated values, and its signal state at a
 * given time. Each limit is written once as an Error method that returns a message, empty when the
 * value is fine; the matching Check method passes that message to RefuseIf, the setters call the
 * Check when asked to, and Validate gathers the same messages from the stored values. Values that
 * vary by flow group lie in records that are read through GetFlowGroup and made on the first write
 * by GetOrCreateFlowGroup. Green time is looked up in the signal control of the link's node, and
 * that one lookup decides whether the link is ignored, lacks green or is running.
 */
#include "model/kelvor_link.h"

#include <typeinfo>

#include "model/kelvor_network.h"
#include "model/link_runs.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

CKelvorLink::CKelvorLink(CKelvorLinks* owner, int id, int number, bool createLists)
    : CLink(owner, id, number, createLists), m_graphics(this) {}

CKelvorLink::~CKelvorLink() {
  // When the whole network is being taken down there is no point in tidying its pages and routes,
  // so the clean-up is only for a link removed from a network that lives on.
  if (IsNetworkGoingAway()) return;
  if (CKelvorNetwork* network = GetNetwork()) {
    // Graph pages are searched by the link's id but routes by its number, so both must still hold
    // their current values here.
    network->GetGraphPlotPages().RemoveLinkFromPages(m_id);
    network->GetRoutes().RemoveLinkFromRoutes(m_number);
  }
}

// The base class holds owner, node and connector lists by their base types. These static casts
// check nothing and rely on the objects being of the Kelvor classes, as the constructor's owner
// parameter is.
CKelvorLinks* CKelvorLink::GetLinks() const { return static_cast<CKelvorLinks*>(m_owner); }
CKelvorNetwork* CKelvorLink::GetNetwork() const { return m_owner ? GetLinks()->GetNetwork() : nullptr; }
CKelvorNode* CKelvorLink::GetNode() const { return static_cast<CKelvorNode*>(m_controllingNode); }
CKelvorLinkConnectorList* CKelvorLink::GetInflowConnectors() const {
  return static_cast<CKelvorLinkConnectorList*>(m_inflows);
}
CKelvorLinkConnectorList* CKelvorLink::GetOutflowConnectors() const {
  return static_cast<CKelvorLinkConnectorList*>(m_outflows);
}
// A missing list counts as no connectors, so callers need not test for one.
int CKelvorLink::GetInflowCount() const { return m_inflows ? m_inflows->GetCount() : 0; }
int CKelvorLink::GetOutflowCount() const { return m_outflows ? m_outflows->GetCount() : 0; }
// Both link classes are final in fact (nothing derives from them), so comparing the dynamic type
// answers as a cast would, also while a link is made or taken down, at a fraction of the cost:
// these are asked on nearly every step of reading a node.
CMasterLink* CKelvorLink::AsMasterLink() {
  // The comparison is exact: an object of a class derived from CMasterLink would give null here,
  // so adding such a class means changing this test. The same holds for AsChildLink.
  return typeid(*this) == typeid(CMasterLink) ? static_cast<CMasterLink*>(this) : nullptr;
}
CChildLink* CKelvorLink::AsChildLink() {
  return typeid(*this) == typeid(CChildLink) ? static_cast<CChildLink*>(this) : nullptr;
}

// The control is read from the master link, so the links under one master share it; without a
// master the result is null.
CPriorityLinkControl* CKelvorLink::GetPriorityControl() {
  CMasterLink* master = GetMasterLink();
  return master ? master->GetPriorityLinkControl() : nullptr;
}


// The runs are found under the timing link rather than this one, so links with the same timing
// link and node read the same runs. Null means that the link has no signal control, that its node,
// the node's control or the timing link is missing, or that the control found nothing; callers
// must allow for it.
CLinkRuns* CKelvorLink::GetLinkRuns(int flowGroupId) {
  if (!HasSignalControl()) return nullptr;
  CKelvorNode* node = GetNode();
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  CMasterLink* timing = GetTimingLink();
  if (!control || !timing) return nullptr;
  return control->FindLinkRuns(flowGroupId, timing);
}

bool CKelvorLink::RunsAllCycle(int flowGroupId) {
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  // The sole run is number 1, not 0.
  return runs && runs->GetCount() == 1 && runs->GetLinkRun(1)->RunsAllCycle();
}

// Only a signal-controlled link flagged m_excludeIfNoGreen can be ignored. Runs that cannot be
// found count as no green, just like an empty set.
bool CKelvorLink::IsIgnoredInTransyt(int flowGroupId) {
  if (!HasSignalControl() || !m_excludeIfNoGreen) return false;
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  return !runs || runs->GetCount() == 0;
}

bool CKelvorLink::IsIgnoredInPass(int flowGroupId) {
  // A link in a collection is answered for by the collection; one without an owner works it out
  // directly.
  return m_owner ? GetLinks()->IsIgnoredInPass(GetId(), this, flowGroupId) : IsIgnoredInTransyt(flowGroupId);
}

// --- Validating setters ---

std::string CKelvorLink::LengthError(int metres) const {
  // Zero is accepted only without inflows: 0 passes on a perimeter link and is refused on a link
  // that is fed by another, while 2001 is refused on both.
  const bool zeroAllowed = !HasInflows();
  if ((metres < 1 || metres > 2000) && !(metres == 0 && zeroAllowed))
    return 
        "Link length must be in the range 1 to 2000.  Perimeter links may have zero length, provided the cruise time "
        "is non-zero";
  return {};
}
void CKelvorLink::CheckLength(int metres) const { RefuseIf(LengthError(metres)); }
std::string CKelvorLink::StopWeightError(int value) {
  // The range is lopsided because the sign takes up one of the five characters: -9999 and 99999
  // are both five long.
  return RangeMessage(value, -9999, 99999, "Stop weight must be in the range -9999 to 99999");
}
void CKelvorLink::CheckStopWeight(int value) { RefuseIf(StopWeightError(value)); }
std::string CKelvorLink::DelayWeightError(int value) {
  return RangeMessage(value, -9999, 99999, "Delay weight must be in the range -9999 to 99999");
}
void CKelvorLink::CheckDelayWeight(int value) { RefuseIf(DelayWeightError(value)); }
// The factor travels in a five-character field, like the weights beside it.
std::string CKelvorLink::PlatoonDispersionFactorError(int value) {
  return RangeMessage(value, -9999, 99999, "Platoon dispersion factor must be in the range -9999 to 99999");
}
void CKelvorLink::CheckPlatoonDispersionFactor(int value) { RefuseIf(PlatoonDispersionFactorError(value)); }
std::string CKelvorLink::QueueLimitError(int value) {
  return RangeMessage(value, 0, 200, "Queue limit must be in the range 0 to 200");
}
void CKelvorLink::CheckQueueLimit(int value) { RefuseIf(QueueLimitError(value)); }
std::string CKelvorLink::QueuePenaltyError(int value) {
  return RangeMessage(value, 0, 99999, "Queue penalty must be in the range 0 to 99999");
}
void CKelvorLink::CheckQueuePenalty(int value) { RefuseIf(QueuePenaltyError(value)); }
std::string CKelvorLink::InflowCountError(int count) {
  if (count > 4) return "There can be no more than 4 inflows to a link";
  return {};
}
std::string CKelvorLink::GreenTimeError(int flowGroupId) {
  // A link without signal control needs no green time and passes. Unlike IsIgnoredInTransyt, this
  // takes no account of m_excludeIfNoGreen; Validate has already returned for ignored links before
  // it asks.
  if (!HasSignalControl()) return {};
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  if (!runs || runs->GetCount() == 0) return "The link does not have any green time";
  return {};
}

void CKelvorLink::SetLength(int metres, bool check) {
  // With check false any value is stored, and it is then left to Validate to report one that is
  // out of range. The setters below work the same way.
  if (check) CheckLength(metres);
  m_length = metres;
}
void CKelvorLink::SetStopWeight(int value, bool check) {
  if (check) CheckStopWeight(value);
  m_stopWeight = value;
}
void CKelvorLink::SetDelayWeight(int value, bool check) {
  if (check) CheckDelayWeight(value);
  m_delayWeight = value;
}
void CKelvorLink::SetPlatoonDispersionFactor(int value, bool check) {
  if (check) CheckPlatoonDispersionFactor(value);
  m_platoonDispersionFactor = value;
}
void CKelvorLink::SetQueueLimit(int value, bool check) {
  if (check) CheckQueueLimit(value);
  m_queueLimit = value;
}
void CKelvorLink::SetQueuePenalty(int value, bool check) {
  if (check) CheckQueuePenalty(value);
  m_queuePenalty = value;
}
// Either value of the flag is valid, so the check argument has no use and is left unnamed.
void CKelvorLink::SetExcludeIfNoGreen(bool value, bool) { m_excludeIfNoGreen = value; }

// --- Flow-group records ---

std::string CKelvorLink::TotalFlowError(int flowGroupId, int value) const {
  if (value < 10 || value > 15000) return "Total flow must be in the range 10 to 15000";
  // The total must be strictly greater: with a uniform flow of 500, a total of 500 is refused and
  // 501 accepted.
  if (value <= GetFlowGroup(flowGroupId)->m_uniformFlow) return "Total Flow must be greater than the Uniform Flow";
  return {};
}
void CKelvorLink::CheckTotalFlow(int flowGroupId, int value) const { RefuseIf(TotalFlowError(flowGroupId, value)); }
std::string CKelvorLink::UniformFlowRangeError(int value) {
  return RangeMessage(value, 0, 15000, "Uniform flow must be in the range 0 to 15000");
}
void CKelvorLink::CheckUniformFlowRange(int value) { RefuseIf(UniformFlowRangeError(value)); }
void CKelvorLink::CheckUniformFlow(int flowGroupId, int value) const {
  CheckUniformFlowRange(value);
  // Each of the two flows is checked against the stored value of the other, so the order of
  // checked calls matters. To go from total 400 and uniform 300 to 800 and 600, set the total
  // first, as a uniform flow of 600 is refused while the total is 400. To go back down, set the
  // uniform flow first.
  if (value >= GetFlowGroup(flowGroupId)->m_totalFlow) ThrowRange("Uniform Flow must be less than the Total Flow");
}
std::string CKelvorLink::FlowMultiplierError(int value) {
  // Zero passes although it lies outside the range in the message; 1 to 4 and negative values do
  // not. The cruise multiplier below treats zero alike.
  if (value != 0 && (value < 5 || value > 2000)) return "Flow multiplier must be in the range 5 to 2000";
  return {};
}
void CKelvorLink::CheckFlowMultiplier(int value) { RefuseIf(FlowMultiplierError(value)); }
std::string CKelvorLink::CruiseMultiplierError(int value) {
  if (value != 0 && (value < 50 || value > 200)) return "Cruise speed/time multiplier must be in the range 50 to 200";
  return {};
}
void CKelvorLink::CheckCruiseMultiplier(int value) { RefuseIf(CruiseMultiplierError(value)); }

CLinkFlowGroup* CKelvorLink::SetTotalFlow(int flowGroupId, int value, bool check) {
  // The check comes before GetOrCreateFlowGroup, so a refused value does not leave a new record
  // behind. The record is returned so that the caller can go on using it.
  if (check) CheckTotalFlow(flowGroupId, value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_totalFlow = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetUniformFlow(int flowGroupId, int value, bool check) {
  if (check) CheckUniformFlow(flowGroupId, value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_uniformFlow = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetCruiseSpeedOrTime(int flowGroupId, int value, bool check) {
  // The limits are those of the connector class, so a cruise value on a link and one on a
  // connector obey the same rule.
  if (check) CKelvorLinkConnector::CheckCruiseSpeedOrTime(value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_cruise = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetBusSpeed(int flowGroupId, int value, bool check) {
  if (check) CKelvorLinkConnector::CheckBusSpeed(value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_busSpeed = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetBusStopTime(int flowGroupId, int value, bool check) {
  if (check) CKelvorLinkConnector::CheckBusStopTime(value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_busStopTime = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetFlowMultiplier(int flowGroupId, int value, bool check) {
  if (check) CheckFlowMultiplier(value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_flowMultiplier = value;
  return r;
}
CLinkFlowGroup* CKelvorLink::SetCruiseMultiplier(int flowGroupId, int value, bool check) {
  if (check) CheckCruiseMultiplier(value);
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  r->m_cruiseMultiplier = value;
  return r;
}

// With inflows the link's own bus flag is not consulted, and one bus connector among several is
// enough to make it a bus link.
bool CKelvorLink::IsBusLink(int flowGroupId) const {
  if (!HasInflows()) return GetFlowGroup(flowGroupId)->m_bus;
  for (auto& [pair, c] : m_inflows->Entries())
    if (static_cast<CKelvorLinkConnector*>(c)->GetFlowGroup(flowGroupId)->m_bus) return true;
  return false;
}

void CKelvorLink::ConvertCruiseTimeSpeed(int flowGroupId) {
  CLinkFlowGroup* r = GetOrCreateFlowGroup(flowGroupId);
  // The result overwrites the value it came from and depends on the length at the time of the
  // call, so a new length must be set before or after with that in mind.
  r->m_cruise = ConvertCruiseValue(r->m_cruise, m_length);
}

// Adds up the flows of the connectors, which is separate from the total flow stored in the link's
// own record; the two may differ.
int CKelvorLink::GetTotalInflow(int flowGroupId) const {
  int total = 0;
  if (m_inflows)
    for (auto& [pair, c] : m_inflows->Entries())
      total += static_cast<CKelvorLinkConnector*>(c)->GetFlowGroup(flowGroupId)->m_flow;
  return total;
}

int CKelvorLink::GetTotalOutflow(int flowGroupId) const {
  int total = 0;
  if (m_outflows)
    for (auto& [pair, c] : m_outflows->Entries())
      total += static_cast<CKelvorLinkConnector*>(c)->GetFlowGroup(flowGroupId)->m_flow;
  return total;
}

// Takes the first inflow, in the list's order, whose feeding link has a node; feeding links
// without one are passed over.
CKelvorNode* CKelvorLink::GetUpstreamNode() const {
  if (!m_inflows) return nullptr;
  for (auto& [pair, c] : m_inflows->Entries())
    if (CKelvorNode* node = static_cast<CKelvorLinkConnector*>(c)->GetInLink()->GetNode()) return node;
  return nullptr;
}

// --- Validation ---

void CKelvorLink::Validate(int flowGroupId, CValidationErrors* errors) {
  auto add = [&](std::string&& text, int severity, int pageCode) {
    AddValidationError(errors, std::move(text), severity, CategoryLink, pageCode, m_number);
  };
  // Adapts the Error methods, whose empty message means that there is nothing to report.
  auto check = [&](std::string&& message, int severity, int pageCode) {
    if (!message.empty()) add(std::move(message), severity, pageCode);
  };

  // For an ignored link only its conflicts with links that are still in use are reported; its own
  // values are not examined.
  if (IsIgnoredInPass(flowGroupId)) {
    bool reported = false;
    if (CMasterLink* master = IsMajorLink() ? AsMasterLink() : nullptr) {
      for (CChildLink* child : master->GetChildLinks().List()) {
        if (!child->IsIgnoredInPass(flowGroupId)) {
          add(FormatMessage("Link %d is flagged to be ignored, but it still has minor shared links that are not.",
                            m_number),
              SeverityCannotCreateTransytFile, 16);
          reported = true;
          // One active minor link is enough for this error, whereas the loop below reports each
          // give-way link by number.
          break;
        }
      }
    }
    // The give-way links that name this one as an opposing link, found once per validation.
    const CValidationPass pass;
    for (CKelvorLink* other : GetLinks()->GiveWayLinksOpposedBy(m_number)) {
      if (other->IsIgnoredInPass(flowGroupId)) continue;
      add(FormatMessage("Link %d is flagged to be ignored, but it is an opposing link for give-way link %d.", m_number,
                        other->GetNumber()),
          SeverityCannotCreateTransytFile, 16);
      reported = true;
    }
    // The plain warning is given only when no error above has already said that the link is
    // ignored.
    if (!reported) add(FormatMessage("Link %d will be ignored in the TRANSYT file.", m_number), SeverityWarning, 16);
    return;
  }

  const CLinkFlowGroup* record = GetFlowGroup(flowGroupId);
  if (HasInflows()) {
    int bus = 0;
    for (auto& [pair, c] : m_inflows->Entries())
      if (static_cast<CKelvorLinkConnector*>(c)->GetFlowGroup(flowGroupId)->m_bus) ++bus;
    // Only a true mixture warns: with three inflows, one or two bus connectors do, none or all
    // three do not.
    if (bus > 0 && bus < GetInflowCount())
      add("A link has a mixture of bus and non-bus upstream link connectors", SeverityWarning, 14);
  } else {
    // Without inflows the link's own record carries the bus and cruise values, so they are checked
    // here. A bus record is judged by bus speed and stop time, any other by cruise value alone.
    if (record->m_bus) {
      check(CKelvorLinkConnector::BusSpeedError(record->m_busSpeed), SeverityCannotRunTransyt, 14);
      check(CKelvorLinkConnector::BusStopTimeError(record->m_busStopTime), SeverityCannotRunTransyt, 14);
    } else {
      check(CKelvorLinkConnector::CruiseSpeedOrTimeError(record->m_cruise), SeverityCannotRunTransyt, 14);
    }
    if (record->m_uniformFlow != 0)
      add("Uniform flow should only be specified for links with inflows", SeverityWarning, 14);
  }

  check(DelayWeightError(m_delayWeight), SeverityCannotRunTransyt, 15);
  check(PlatoonDispersionFactorError(m_platoonDispersionFactor), SeverityCannotRunTransyt, 15);
  check(FlowMultiplierError(record->m_flowMultiplier), SeverityCannotRunTransyt, 14);
  check(LengthError(m_length), SeverityCannotRunTransyt, 16);
  check(QueueLimitError(m_queueLimit), SeverityCannotRunTransyt, 17);
  check(QueuePenaltyError(m_queuePenalty), SeverityCannotRunTransyt, 17);
  check(CruiseMultiplierError(record->m_cruiseMultiplier), SeverityCannotRunTransyt, 14);
  check(StopWeightError(m_stopWeight), SeverityCannotRunTransyt, 15);
  check(TotalFlowError(flowGroupId, record->m_totalFlow), SeverityCannotRunTransyt, 14);
  // Only the range is tested here, since TotalFlowError has just compared the two flows;
  // CheckUniformFlow would raise the same conflict again.
  check(UniformFlowRangeError(record->m_uniformFlow), SeverityCannotRunTransyt, 14);
  check(InflowCountError(GetInflowCount()), SeverityCannotCreateTransytFile, 14);
  check(GreenTimeError(flowGroupId), SeverityCannotCreateTransytFile, 21);

  if (HasSignalControl() && HasPriorityControl()) {
    // One run without a positive end bonus is enough to set this. If there are no runs it stays
    // false, and GreenTimeError has already reported the lack of green.
    bool endBonusNotPositive = false;
    if (CLinkRuns* runs = GetLinkRuns(flowGroupId)) {
      CLinkRuns::CLinkRunIter it(*runs);
      for (CLinkRun* run = it.First(); run; run = it.Next())
        if (run->GetEndBonusGreen() <= 0) endBonusNotPositive = true;
    }
    CKelvorNode* node = GetNode();
    CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
    // This goes past the add helper because the warning is filed under the node and its number,
    // not the link's. The node cannot be null here, as control is only set when there is one.
    if (endBonusNotPositive && control && control->HasIntergreenFromLink(this))
      AddValidationError(
          errors,
          FormatMessage("Signal and Give-way link %d might require an end bonus green to model extra effective green.",
                        m_number),
          SeverityWarning, CategoryNode, 9, node->GetNumber());
  }
}

// Returns 2 when the link has no signal control or its node has none, 1 when the time falls within
// a run, and 0 otherwise, including when no runs are found.
int CKelvorLink::GetSignalStateAtTime(int flowGroupId, int time) {
  CKelvorNode* node = GetNode();
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  if (!HasSignalControl() || !control) return 2;
  CStageSequence* sequence = control->GetSequence(flowGroupId);
  const int cycle = sequence ? sequence->GetCycleTime() : 0;
  const int t = CStageSequence::NormaliseTime(time, cycle);
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  if (!runs) return 0;
  CLinkRuns::CLinkRunIter it(*runs);
  for (CLinkRun* run = it.First(); run; run = it.Next()) {
    const int s = run->GetStartTime(true), e = run->GetEndTime(true), d = run->GetDuration(true);
    // The end is exclusive, and a run whose end is not after its start wraps round the cycle: from
    // 100 to 20, times 110 and 5 are inside and 20 is outside. Equal start and end match every
    // time, so the test on the duration is what keeps an empty run from counting as a full cycle.
    if (d > 0 && ((s < e && s <= t && t < e) || (s >= e && (t >= s || t < e)))) return 1;
  }
  return 0;
}
