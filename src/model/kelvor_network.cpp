/*
 * Builds, resets and tears down the network, and carries out the edits that touch several
 * collections at once. The collections hang on base-class pointers that CKelvorNetwork fills with
 * its own derived types, which the typed getters rely on. Edits such as renumbering test the new
 * value first, then update the indexes and lists that keep the number along with the collection
 * itself. Cycle-time checks reduce the signalled nodes to a few facts, a minimum, a double-cycling
 * flag and the longest bonus green, and test the value against those. Deleting a node deletes its
 * links through DeleteLink, which in turn takes a major link's minor links with it.
 */
#include "model/kelvor_network.h"

#include <algorithm>
#include <cstdlib>

#include "model/kelvor_link.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"

// A constructor that throws never reaches its own destructor, so the collections already made are
// deleted here before the exception goes on.
CNetwork::CNetwork(bool createCollections) {
  if (!createCollections) return;
  try {
    m_links = new CLinks(this);
    m_nodes = new CNodes(this);
    m_linkConnectors = new CLinkConnectors(this);
  } catch (...) {
    DeleteCollections();
    throw;
  }
}

CNetwork::~CNetwork() { DeleteCollections(); }

// Each pointer is nulled after its delete, so a second call does nothing. That is relied on:
// ~CKelvorNetwork calls this first and ~CNetwork calls it again.
void CNetwork::DeleteCollections() {
  delete m_links;
  m_links = nullptr;
  delete m_nodes;
  m_nodes = nullptr;
  delete m_linkConnectors;
  m_linkConnectors = nullptr;
}

CNetworkInformation::CNetworkInformation()
    : m_author(Preferences().GetDefAuthor()),
      m_company(Preferences().GetDefCompany()),
      m_address(Preferences().GetDefAddress()) {}

CNetworkFlowGroup::CNetworkFlowGroup()
    : m_cycleTime(Preferences().DefCycleTime), m_numberOfSteps(Preferences().DefNumSteps) {}

// Never returns null: a flow group without a record of its own gets the defaults. No record is
// stored for it by this call.
const CNetworkFlowGroup* CNetworkFlowGroups::Get(int flowGroupId) const {
  if (const CNetworkFlowGroup* record = Find(flowGroupId)) return record;
  // The shared default follows the settings as they stand now (one a thread: a network may be
  // checked aside from the window's thread).
  static thread_local CNetworkFlowGroup defaults;
  // Set on every call, because the static is constructed only once a thread. A pointer kept from
  // an earlier call therefore shows the new values too, and is shared by all flow groups without a
  // record.
  defaults.m_cycleTime = Preferences().DefCycleTime;
  defaults.m_numberOfSteps = Preferences().DefNumSteps;
  return &defaults;
}

// One formula serves both ways, as time and speed are each 3.6 * length over the other. Over 200
// m, 20 s gives 720 / 20 = 36 km/h, and 36 gives 20 again. Adding 0.5 rounds to the nearest whole
// number, so a round trip can drift, and a value above 7.2 times the length becomes 0 and stays 0
// when converted back.
int ConvertCruiseValue(int value, int linkLength) {
  if (value <= 0) return 0;
  return static_cast<int>(linkLength * 3.6 / value + 0.5);
}

// The base is told not to build collections, since it would make plain CLinks, CNodes and
// CLinkConnectors, and the typed getters cast to the derived classes. On failure the collections
// are deleted here, while this class's members still exist; left to ~CNetwork, they would go after
// those members.
CKelvorNetwork::CKelvorNetwork(bool createCollections)
    : CNetwork(false),
      m_routes(this),
      m_nodeList(this),
      m_graphPlotPages(this),
      m_flowGroups(this),
      m_networkGraphics(this),
      m_validationErrors(this) {
  try {
    if (createCollections) BuildCollections();
    ResetToDefaults();
  } catch (...) {
    DeleteAllFlowGroups();
    DeleteCollections();
    throw;
  }
}

// If a later allocation throws, the earlier pointers are already set and the constructor's handler
// frees them.
void CKelvorNetwork::BuildCollections() {
  m_links = new CKelvorLinks(this);
  m_nodes = new CKelvorNodes(this);
  m_linkConnectors = new CKelvorLinkConnectors(this);
}

// The casts are unchecked and hold only because BuildCollections fills these pointers. In a
// network made without collections all three getters return null.
CKelvorLinks* CKelvorNetwork::GetLinks() const { return static_cast<CKelvorLinks*>(m_links); }
CKelvorNodes* CKelvorNetwork::GetNodes() const { return static_cast<CKelvorNodes*>(m_nodes); }
CKelvorLinkConnectors* CKelvorNetwork::GetLinkConnectors() const {
  return static_cast<CKelvorLinkConnectors*>(m_linkConnectors);
}

CKelvorNetwork::~CKelvorNetwork() {
  // Everything goes: no item takes itself out of another's lists or indexes (IsGoingAway), as
  // those go too. Per-flow-group records go with the links, connectors and nodes that hold them.
  m_goingAway = true;
  m_flowGroups.RemoveAllBeforeLinks();
  // The connectors go in one sweep; the node list, the routes and the graph pages are emptied
  // whole (they name links and nodes by number and id only).
  if (CKelvorLinkConnectors* connectors = GetLinkConnectors()) connectors->DeleteAllConnectors();
  m_nodeList.RemoveAllNodes();
  m_routes.DeleteAllRoutes();
  m_graphPlotPages.DeleteAllPages();
  // Called here rather than left to ~CNetwork, so that the links, nodes and connectors go while
  // the lists and flow groups of this class are still alive.
  DeleteCollections();
}

// Also gives a new network its first values, so it must work with no collections built.
void CKelvorNetwork::ResetToDefaults() {
  const CPreferences& prefs = Preferences();
  m_timePeriod = prefs.DefTimePeriod;
  m_startDisplacement = prefs.DefStartGreenDisp;
  m_endDisplacement = prefs.DefEndGreenDisp;
  m_equisat = 1;
  m_equalDoubleCycling = 1;
  m_flowScaleFactor = 100;
  m_speedTimeScaleFactor = 100;
  m_cruiseTimesOrSpeeds = prefs.DefUseSpeeds;
  m_optimisationType = 2;
  m_valueOfDelay = prefs.DefValDelay;
  m_valueOfStops = prefs.DefValStops;
  m_piOptionA = true;
  m_piOptionB = true;
  m_piOptionC = false;
  m_fuelCoefficients[0] = prefs.DefFuelCoefficientA;
  m_fuelCoefficients[1] = prefs.DefFuelCoefficientB;
  m_fuelCoefficients[2] = prefs.DefFuelCoefficientC;
  m_fuelCoefficients[3] = prefs.DefFuelCoefficientD;
  m_fuelCoefficients[4] = prefs.DefFuelCoefficientE;
  m_pcuLength = prefs.DefPCULengthx100;
  m_standardLaneSaturationFlow = prefs.DefStandardLaneSatFlow;

  m_nodeList.RemoveAllNodes();
  m_hillClimbList.RemoveAll();
  m_graphPlotPages.DeleteAllPages();
  m_flowGroups.RemoveAll();
  // -1 means no current flow group; the one it named has just been removed.
  m_currentFlowGroupId = -1;
  m_routes.DeleteAllRoutes();
  m_transytResults.RemoveAll();
  // Stores of flow groups that were never in the collection go too.
  m_networkFlowGroups.RemoveAll();
  m_cycleTimeOptCombinations.RemoveAll();
  m_validationErrors.RemoveAll();
  // Links go before nodes, so a node and its index of links still exist while its links are
  // deleted.
  if (m_links) m_links->DeleteAllLinks();
  if (m_nodes) m_nodes->RemoveAll();
}

void CKelvorNetwork::InvalidateResults(int flowGroupId) {
  m_transytResults.InvalidateResults(flowGroupId);
  if (flowGroupId < 0)
    m_cycleTimeOptCombinations.MarkAllOutOfDate();
  else
    m_cycleTimeOptCombinations.MarkOutOfDate(flowGroupId);
}

bool CKelvorNetwork::HasGraphicalCoordinates() const {
  // A network without links counts as having coordinates; otherwise one positioned link is enough.
  if (!m_links || m_links->GetCount() == 0) return true;
  for (auto& [number, l] : m_links->ByNumber())
    if (static_cast<CKelvorLink*>(l)->GetGraphics().IsPositionSet()) return true;
  return false;
}

bool CKelvorNetwork::HasBottlenecks() const {
  if (!m_links) return false;
  for (auto& [number, l] : m_links->ByNumber())
    if (static_cast<CKelvorLink*>(l)->IsBottleneck()) return true;
  return false;
}

bool CKelvorNetwork::DeleteLink(CKelvorLink* link) {
  // The number must lead back to this very object, so a link that is not in this network's
  // collection, or whose number now belongs to another link, is refused.
  if (!link || GetLinks()->FindLink(link->GetNumber()) != link) return false;
  // A minor link is first taken out of its major link's list, which would otherwise keep a pointer
  // to a deleted link.
  if (CChildLink* child = link->IsMajorLink() ? nullptr : link->AsChildLink()) {
    if (CMasterLink* master = child->GetMasterLink()) master->GetChildLinks().RemoveChildLink(child);
  } else if (CMasterLink* master = link->AsMasterLink()) {
    // Always takes index 0, as the list shrinks with each removal. The child is detached before it
    // is deleted, and its number is read in between, while the object still exists.
    while (master->GetChildLinkCount() > 0) {
      CChildLink* child = master->GetChildLinks().GetChild(0);
      master->GetChildLinks().RemoveChildLink(child);
      GetLinks()->DeleteLink(child->GetNumber());
    }
  }
  return GetLinks()->DeleteLink(link->GetNumber());
}

void CKelvorNetwork::DeleteAllFlowGroups() {
  while (m_flowGroups.GetCount() > 0) m_flowGroups.DeleteFlowGroup(1);
}

std::string CKelvorNetwork::NewNodeNumberError(int number) const {
  if (number < 1 || number > kMaxNodeNumber) return FormatMessage("Node number must be in the range 1 to %d", kMaxNodeNumber);
  if (GetNodes()->FindNode(number)) return "A node of that number already exists.";
  return {};
}

// A duplicate number is refused before the node list is touched. Only signalled nodes are entered
// in that list.
CKelvorNode* CKelvorNetwork::CreateNode(int number, int nodeType) {
  CKelvorNode* node = GetNodes()->AddNode(number, nodeType);
  if (!node) ThrowRange("A node of that number already exists.");
  if (nodeType == NodeTypeSignalled) m_nodeList.AddNode(number, false, false);
  return node;
}

bool CKelvorNetwork::DeleteNode(int number) {
  CKelvorNode* node = GetNodes()->FindNode(number);
  if (!node) return false;
  // Starts again from the first link each time, because deleting a major link can remove several
  // entries and would invalidate an iterator. A link that DeleteLink refuses is dropped from the
  // index, so the loop still moves on.
  while (CKelvorLinksAtNode* index = node->GetLinksAtNode()) {
    if (index->GetCount() == 0) break;
    auto* link = static_cast<CKelvorLink*>(index->ByNumber().begin()->second);
    if (!DeleteLink(link)) index->RemoveLink(link);
  }
  return GetNodes()->DeleteNode(number);
}

// All refusals come before the first change. An unknown old number is ignored, but only after the
// new number has passed; giving a link its own number is refused as already in use.
void CKelvorNetwork::RenumberLink(int oldNumber, int newNumber) {
  CKelvorLink* link = GetLinks()->FindLink(oldNumber);
  if (newNumber < 1 || newNumber > kMaxLinkNumber)
    ThrowRange(FormatMessage("Link number must be in the range 1 to %d", kMaxLinkNumber));
  // Such a link has a negative TRANSYT number (GetTransytLinkNumber): 9999 becomes -9999, already
  // five characters.
  if (newNumber > 9999 && link && link->GetIgnoreInTotals())
    ThrowRange("Links that are set to ignore delay and stops in calculations can only have link numbers up to 9999");
  if (GetLinks()->FindLink(newNumber)) ThrowRange("A link of this number already exists");
  if (!link) return;
  if (CKelvorNode* node = link->GetNode()) node->GetLinksAtNode()->RenumberLink(oldNumber, newNumber);
  GetLinks()->RenumberLink(oldNumber, newNumber);
  m_routes.RenumberLink(oldNumber, newNumber);
}

// Use is tested before range, so a number that is both taken and out of range gets the first
// message. An unknown old number returns before any list changes.
void CKelvorNetwork::RenumberNode(int oldNumber, int newNumber) {
  if (GetNodes()->FindNode(newNumber)) ThrowRange("A node of this number already exists.");
  if (newNumber < 1 || newNumber > kMaxNodeNumber)
    ThrowRange(FormatMessage("Node number must be in the range 1 to %d", kMaxNodeNumber));
  if (newNumber > 9999 && m_nodeList.IsNodeGroupedWithNext(oldNumber))
    ThrowRange("Nodes that are in the Node List and grouped with other nodes can only have node numbers up to 9999");
  if (!GetNodes()->FindNode(oldNumber)) return;
  m_nodeList.RenumberNode(oldNumber, newNumber);
  // Every other place that keeps node numbers follows the node.
  m_cycleTimeOptCombinations.RenumberNode(oldNumber, newNumber);
  GetNodes()->RenumberNode(oldNumber, newNumber);
}

namespace {
// The cycle time a node's timings need at least: the sum of its stage minimums, twice over when
// the node is double-cycled.
int NodeMinimumCycleTime(const CStageTimingData& data) {
  // Stage minimums summing to 25 s need a 50 s cycle at a double-cycled node.
  const int sum = data.GetSumOfRunMinimums();
  return data.IsDoubleCycled() ? sum * 2 : sum;
}
}  // namespace

// Takes the most demanding node, not a total: needs of 40 s and 50 s give 50. Nodes without signal
// control or timing data for this flow group are passed over, and with none left the result is 0.
int CKelvorNetwork::GetMinimumCycleTime(int flowGroupId) const {
  int result = 0;
  for (auto& [number, n] : GetNodes()->ByNumber()) {
    CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl();
    if (CStageTimingData* data = control ? control->GetTimingData(flowGroupId) : nullptr)
      result = std::max(result, NodeMinimumCycleTime(*data));
  }
  return result;
}

void CKelvorNetwork::CCycleTimeFacts::Add(const CSignalNodeControl& control, int flowGroupId) {
  if (CStageTimingData* data = control.GetTimingData(flowGroupId)) {
    minimumCycleTime = std::max(minimumCycleTime, NodeMinimumCycleTime(*data));
    if (data->IsDoubleCycled()) doubleCycled = true;
  }
  // Bonus greens count by size whatever their sign, so -12 and 8 give 12. They are read even when
  // the node has no timing data for the flow group.
  for (auto& [key, bonus] : control.GetBonusGreens().Entries())
    longestBonusGreen = std::max(longestBonusGreen, std::abs(bonus->GetValue()));
}

// The message spells out the limits, so it must change together with the two constants.
std::string CKelvorNetwork::CycleTimeRangeError(int cycleTime) {
  if (cycleTime < kMinimumCycleTime || cycleTime > kMaximumCycleTime)
    return "Cycle time must be in the range 30 to 300 seconds.";
  return {};
}

std::string CKelvorNetwork::CycleTimeError(int flowGroupId, int cycleTime) const {
  // Tested first so that an impossible value is refused without walking the nodes.
  if (std::string range = CycleTimeRangeError(cycleTime); !range.empty()) return range;
  CCycleTimeFacts facts;
  for (auto& [number, n] : GetNodes()->ByNumber())
    if (const CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl())
      facts.Add(*control, flowGroupId);
  return CycleTimeErrorFor(cycleTime, facts);
}

// The first broken rule gives the message. With a 50 s minimum and a double-cycled node, 49 is
// refused as too short, 51 as odd, and 52 goes on to the bonus green test. The range is tested
// again for callers that gathered the facts themselves.
std::string CKelvorNetwork::CycleTimeErrorFor(int cycleTime, const CCycleTimeFacts& facts) {
  if (std::string range = CycleTimeRangeError(cycleTime); !range.empty()) return range;
  if (cycleTime < facts.minimumCycleTime) return "Cycle Time must be greater than the sum of stage minimums for each node.";
  if (facts.doubleCycled && cycleTime % 2 != 0) return "Cycle time must be even because there are double-cycled nodes";
  if (facts.longestBonusGreen > cycleTime) return "Cycle time must be longer than all Bonus Green values";
  return {};
}
void CKelvorNetwork::ValidateCycleTime(int flowGroupId, int cycleTime) const {
  RefuseIf(CycleTimeError(flowGroupId, cycleTime));
}

int CKelvorNetwork::SetCycleTime(int flowGroupId, int cycleTime, bool validate) {
  if (validate) ValidateCycleTime(flowGroupId, cycleTime);
  // Stored before the fit, as FitStageRunsToCycleTime is handed only the flow group id and not the
  // new value.
  GetOrCreateNetworkFlowGroup(flowGroupId)->m_cycleTime = cycleTime;
  for (auto& [number, n] : GetNodes()->ByNumber())
    if (CSignalNodeControl* control = static_cast<CKelvorNode*>(n)->GetSignalNodeControl())
      control->FitStageRunsToCycleTime(flowGroupId);
  return 1;
}

// A null node, or one without signal control, has nothing to lengthen and counts as success.
bool CKelvorNetwork::EnsureStageMinimumsAtNode(CKelvorNode* node) {
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  if (!control) return true;
  // Refuse before touching any flow group, so that a refused edit leaves every flow group as it was.
  if (!control->CanHoldRunMinimums()) return false;
  CFlowGroups::CFlowGroupIter it(m_flowGroups);
  for (CFlowGroup* g = it.First(); g; g = it.Next())
    if (!control->EnsureMinimumLengths(g->GetId())) return false;
  return true;
}
