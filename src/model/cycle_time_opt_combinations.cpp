/*
 * Builds the runs of a cycle-time optimisation from a range of cycle times and a set of candidate
 * nodes, writes a run into the network, and turns its results into summary lines and graph values.
 * A mask bit stands for a place in the ascending candidate set, so masks and set must stay in
 * step. Runs hold plain pointers to their owner and to the network, and read the flow group and
 * candidates through the owner. SaveNetworkState has to come before a run is applied, because
 * RestoreNetworkState writes back whatever was saved last.
 */
#include "model/cycle_time_opt_combinations.h"

#include "model/model_common.h"
#include "model/preferences.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Line colours of the masks, used in this order.
constexpr CCycleTimeOptColour kColourTable[] = {
    {0, 0, 0},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
    {255, 128, 64}, {0, 128, 128}, {0, 64, 128},    {128, 128, 255}, {128, 0, 0},   {0, 128, 0},   {128, 0, 128},
};
// Taken from the array, so a colour added to the table also lengthens the cycle that Generate
// steps through.
constexpr int kColourCount = static_cast<int>(sizeof kColourTable / sizeof kColourTable[0]);

}  // namespace

// ---- one run ----

CCycleTimeOptCombination::CCycleTimeOptCombination(CCycleTimeOptCombinations* owner, int cycleTime, int nodeMask,
                                                   CCycleTimeOptNetwork* network, int flowGroupId)
    : m_owner(owner), m_cycleTime(cycleTime), m_nodeMask(nodeMask), m_network(network), m_result(flowGroupId) {
  m_result.SetKeepPrintText(false);
}

// A candidate is answered from the mask, whatever the network holds at the moment. With candidates
// 3, 7 and 12 and mask 5 (bits 0 and 2), nodes 3 and 12 are double-cycled and 7 is not.
bool CCycleTimeOptCombination::IsNodeDoubleCycled(int nodeNumber) const {
  const int place = m_owner ? m_owner->FindNodeIndex(nodeNumber) : -1;
  if (place >= 0) return IsMaskBitSet(m_nodeMask, place);
  // The place is also -1 when there is no owner, so the owner is tested again before its flow
  // group is read.
  return m_network && m_owner && m_network->IsDoubleCycled(nodeNumber, m_owner->GetFlowGroupId());
}

std::string CCycleTimeOptCombination::GetDoubleCycledNodesText() const {
  std::string text;
  if (m_network)
    for (int node : m_network->GetSignalledNodeNumbers())
      if (IsNodeDoubleCycled(node)) text += (text.empty() ? "" : ", ") + std::to_string(node);
  // Without a network no node is visited, and the text is "None" as well.
  return text.empty() ? "None" : text;
}

std::string CCycleTimeOptCombination::GetDescription() const {
  return "Cycletime: " + std::to_string(m_cycleTime) + "   Double-cycled nodes: " + GetDoubleCycledNodesText();
}

std::vector<std::string> CCycleTimeOptCombination::GetSummaryLines() const {
  std::vector<std::string> lines = {"NETWORK SETTINGS", "", "CycleTime:\t" + std::to_string(m_cycleTime) + " secs", ""};
  // Without a network both lists are empty: the headings still appear, but no node lines.
  const std::vector<int> signalled = m_network ? m_network->GetSignalledNodeNumbers() : std::vector<int>();
  const std::vector<int> nodes = m_network ? m_network->GetNodeNumbers() : std::vector<int>();
  for (int node : signalled)
    lines.push_back("Node " + std::to_string(node) + (IsNodeDoubleCycled(node) ? ":\tDouble-cycled" : ":\tSingle-cycled"));

  // Null when the run has no result set; each section below then consists of its heading alone.
  const CTransytResultSet* set = m_result.GetFinalResultSet();
  // The escaped bytes are the pound sign in UTF-8, which keeps the text independent of the source
  // file's encoding.
  lines.insert(lines.end(), {"", "P.I. RESULTS (\xC2\xA3/Hr)", ""});
  if (set) {
    // A node without a result gets no line here or in the delay section, while the saturation
    // section lists every node.
    for (int node : nodes)
      if (const CTransytNodeResult* r = set->FindNodeResult(node))
        lines.push_back("Node " + std::to_string(node) + ":\t" + FormatTenths(r->performanceIndex));
    lines.push_back("Total:\t" + FormatTenths(set->NetworkPerformanceIndex()));
  }
  lines.insert(lines.end(), {"", "TOTAL DELAY RESULTS (PCU-Hr/Hr)", ""});
  if (set) {
    for (int node : nodes)
      if (const CTransytNodeResult* r = set->FindNodeResult(node))
        lines.push_back("Node " + std::to_string(node) + ":\t" + FormatTenths(r->uniformDelay + r->randomOversatDelay));
    lines.push_back("Total:\t" + FormatTenths(set->NetworkDelay()));
  }
  lines.insert(lines.end(), {"", "MAX DEGREE OF SATURATION RESULTS (%)", ""});
  if (set) {
    // The network line is the largest of the node values listed, starting from 0: values of 82, 95
    // and 60 give 95.
    int highest = 0;
    for (int node : nodes) {
      const int value = set->NodeDegreeOfSaturation(node);
      highest = std::max(highest, value);
      lines.push_back("Node " + std::to_string(node) + ":\t" + std::to_string(value));
    }
    lines.push_back("Network:\t" + std::to_string(highest));
  }
  return lines;
}

bool CCycleTimeOptCombination::ApplyToNetwork() { return ApplyToNetwork(Preferences().TranVersion); }

bool CCycleTimeOptCombination::ApplySettingsToNetwork(int transytVersion) {
  if (!m_network || !m_owner) return false;
  const int fg = m_owner->GetFlowGroupId();
  const std::set<int>& candidates = m_owner->m_candidateNodes;
  bool ok = true;
  // Single-cycled first, so that the new cycle time is not refused for a node the run may not
  // double-cycle at all.
  for (int node : candidates)
    if (m_network->IsSignalledNode(node)) m_network->SetDoubleCycled(node, fg, false, false);
  try {
    // If the cycle time is refused, the steps are skipped too, but the candidates below are still
    // set.
    m_network->SetCycleTime(fg, m_cycleTime, true);
    // A cycle time of 90 gives 90 steps for version 2 and 60 for any other; a cycle time of 50
    // gives 50 for both.
    m_network->SetNumberOfSteps(fg, transytVersion == 2 ? m_cycleTime : std::min(m_cycleTime, 60), true);
  } catch (const std::range_error&) {
    ok = false;
  }
  int place = 0;
  for (int node : candidates) {
    // The place moves on before the signalled test, since a candidate that is not signalled still
    // owns its bit. With candidates 3, 7 and 12 and node 7 unsignalled, node 12 must still read
    // bit 2.
    const bool doubleCycled = IsMaskBitSet(m_nodeMask, place++);
    if (!m_network->IsSignalledNode(node)) continue;
    try {
      m_network->SetDoubleCycled(node, fg, doubleCycled, true);
    } catch (const std::range_error&) {
      ok = false;
      // The refused candidate and those after it stay single-cycled, as the first loop left them.
      break;
    }
  }
  return ok;
}

bool CCycleTimeOptCombination::ApplyToNetwork(int transytVersion) {
  // A refused setting does not stop the result from being copied; it only makes the return value
  // false.
  bool ok = ApplySettingsToNetwork(transytVersion);
  if (!m_network || !m_owner) return false;
  // The flow group's own result takes this run's initial timings, which a run that starts from
  // the previous run's timings uses.
  try {
    if (CTransytResult* own = m_network->GetOrCreateTransytResult(m_owner->GetFlowGroupId())) {
      own->CopyFrom(m_result);
      // Set after the copy, because the run's own result was made with print text switched off.
      own->SetKeepPrintText(true);
    }
  } catch (const std::exception&) {
    // The settings written above stay in the network; the failure shows only in the return value.
    ok = false;
  }
  return ok;
}

// ---- the runs of one flow group ----

CCycleTimeOptCombinations::CCycleTimeOptCombinations(int flowGroupId) : m_flowGroupId(flowGroupId) {}

CCycleTimeOptCombinations::~CCycleTimeOptCombinations() = default;

void CCycleTimeOptCombinations::AddNode(int nodeNumber) {
  // Thirty places keep every mask a non-negative int, which leaves -1 free as the end mark of
  // CNodeMaskIter.
  if (GetNodeCount() >= kMaxCandidateNodes) return;
  m_candidateNodes.insert(nodeNumber);
}

void CCycleTimeOptCombinations::RemoveNode(int nodeNumber) { m_candidateNodes.erase(nodeNumber); }

int CCycleTimeOptCombinations::GetNodeAt(int place) const {
  if (place < 0 || place >= GetNodeCount()) return -1;
  return *std::next(m_candidateNodes.begin(), place);
}

// The place is counted from the start of the set, so the cost grows with the number of candidates.
// In the set 3, 7, 12 node 12 has place 2.
int CCycleTimeOptCombinations::FindNodeIndex(int nodeNumber) const {
  auto it = m_candidateNodes.find(nodeNumber);
  return it == m_candidateNodes.end() ? -1 : static_cast<int>(std::distance(m_candidateNodes.begin(), it));
}

std::string CCycleTimeOptCombinations::MinimumCycleTimeError(int seconds) {
  return RangeMessage(seconds, 30, 300, "Minimum cycle time must be in the range 30 to 300 seconds");
}

std::string CCycleTimeOptCombinations::MaximumCycleTimeError(int seconds) {
  return RangeMessage(seconds, 30, 300, "Maximum cycle time must be in the range 30 to 300 seconds");
}

void CCycleTimeOptCombinations::SetMinimumCycleTime(int seconds, bool validate) {
  // With validate false any number is stored, even one above the maximum; GetCycleTimeCount then
  // answers 0.
  if (validate) RefuseIf(MinimumCycleTimeError(seconds));
  m_minimumCycleTime = seconds;
}

void CCycleTimeOptCombinations::SetMaximumCycleTime(int seconds, bool validate) {
  if (validate) RefuseIf(MaximumCycleTimeError(seconds));
  m_maximumCycleTime = seconds;
}

void CCycleTimeOptCombinations::SetIncrement(int seconds) {
  // There is no unchecked way to set this: with an increment of 0 the cycle-time loop in Generate
  // would not end.
  if (seconds < 1) ThrowRange("Increment must be at least 1");
  m_increment = seconds;
}

// Has to agree with the number of masks CNodeMaskIter yields. Three candidates give 8 masks in
// mode 0, and 4 in mode 1: one per candidate plus the mask with none double-cycled. Any other mode
// gives 0.
std::int64_t CCycleTimeOptCombinations::GetCombinationsPerCycleTime() const {
  const int n = GetNodeCount();
  if (m_mode == 0) return n < 63 ? std::int64_t{1} << n : INT64_MAX;
  if (m_mode == 1) return std::int64_t{n} + 1;
  return 0;
}

std::int64_t CCycleTimeOptCombinations::GetCycleTimeCount() const {
  if (m_maximumCycleTime < m_minimumCycleTime || m_increment < 1) return 0;
  // Widened before the subtraction, so that extreme limits cannot overflow an int. A range of 50
  // to 120 in steps of 4 gives 70 / 4 + 1 = 18 cycle times, the last being 118, not 120.
  return (std::int64_t{m_maximumCycleTime} - m_minimumCycleTime) / m_increment + 1;
}

std::int64_t CCycleTimeOptCombinations::GetCombinationCount() const {
  const std::int64_t perCycle = GetCombinationsPerCycleTime(), cycles = GetCycleTimeCount();
  if (perCycle == 0 || cycles == 0) return 0;
  // Dividing tests for overflow without causing it; the zero test above keeps the divisor from
  // being 0. An overflowing product is reported as INT64_MAX, which CheckCombinationCount refuses.
  return perCycle > INT64_MAX / cycles ? INT64_MAX : perCycle * cycles;
}

std::string CCycleTimeOptCombinations::CheckCombinationCount() const {
  // AddNode stops at the limit, but the set is a public member and can be filled directly.
  if (GetNodeCount() > kMaxCandidateNodes)
    return FormatMessage("The maximum number of nodes that can be tested for double cycling is %d", kMaxCandidateNodes);
  // With 18 cycle times in mode 0, 10 candidates need 1024 * 18 = 18432 runs and pass, while 11
  // need 36864 and are refused.
  const std::int64_t count = GetCombinationCount();
  if (count > kMaxCombinationCount)
    return FormatMessage("These settings need %d TRANSYT runs, more than the %d that one optimisation can make. "
                         "Test fewer nodes for double cycling, test each node on its own, or test fewer cycle times.",
                         count, kMaxCombinationCount);
  return {};
}

void CCycleTimeOptCombinations::Generate(CCycleTimeOptNetwork* network) {
  const std::string refusal = CheckCombinationCount();
  if (!refusal.empty()) ThrowRange(refusal);
  ClearCombinations();
  std::vector<int> masks;
  // The masks do not depend on the cycle time, so they are listed once and reused for each one.
  CNodeMaskIter maskIter(*this);
  for (int mask = maskIter.First(); mask >= 0; mask = maskIter.Next()) masks.push_back(mask);
  m_combinations.reserve(static_cast<std::size_t>(GetCombinationCount()));
  // Counted in 64 bits, so that the step past a maximum near INT_MAX cannot overflow and restart
  // the loop.
  for (std::int64_t c = m_minimumCycleTime; c <= m_maximumCycleTime; c += m_increment)
    for (int mask : masks)
      m_combinations.push_back(
          std::make_unique<CCycleTimeOptCombination>(this, static_cast<int>(c), mask, network, m_flowGroupId));
  // The colour belongs to the mask, so runs that differ only in cycle time share it. After 14
  // masks the table starts again: the fifteenth is black like the first.
  for (std::size_t k = 0; k < masks.size(); ++k) m_colours[masks[k]] = kColourTable[k % kColourCount];
  // Also set when the range or mode yields no runs, so it does not promise that GetCount is above
  // 0.
  m_generated = true;
}

void CCycleTimeOptCombinations::Generate(std::shared_ptr<CCycleTimeOptNetwork> network) {
  Generate(network.get());
  // Replaced only after the earlier runs are gone, since they may still point to the network held
  // until now. If Generate throws, the earlier runs and their network both stay.
  m_generatedNetwork = std::move(network);
}

// Ends the life of every run, so pointers from GetAt and FindCombination must not be used
// afterwards. The settings, the saved network state and the complete and out-of-date flags are
// left as they are.
void CCycleTimeOptCombinations::ClearCombinations() {
  m_combinations.clear();
  m_colours.clear();
  m_generated = false;
}

// The run stays owned by this object. The null outside the list is what ends a CCombinationIter
// walk.
CCycleTimeOptCombination* CCycleTimeOptCombinations::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_combinations[static_cast<std::size_t>(index)].get();
}

CCycleTimeOptCombination* CCycleTimeOptCombinations::FindCombination(int nodeMask, int cycleTime) const {
  for (const auto& c : m_combinations)
    if (c->GetNodeMask() == nodeMask && c->GetCycleTime() == cycleTime) return c.get();
  return nullptr;
}

// A mask that was not generated gets the default colour, white, which is not in the table.
CCycleTimeOptColour CCycleTimeOptCombinations::GetColour(int nodeMask) const {
  auto it = m_colours.find(nodeMask);
  return it == m_colours.end() ? CCycleTimeOptColour{} : it->second;
}

// Both modes begin with mask 0, no candidate double-cycled. Any other mode ends at once, so
// Generate makes no runs.
int CCycleTimeOptCombinations::CNodeMaskIter::First() {
  const int mode = m_owner->GetMode();
  return m_mask = (mode == 0 || mode == 1) ? 0 : -1;
}

// Mode 0 counts upwards and mode 1 moves a single bit to the left. For three candidates the end is
// 8: mode 0 gives 0, 1, 2 up to 7, and mode 1 gives 0, 1, 2, 4. Once ended, it keeps returning -1
// until First is called.
int CCycleTimeOptCombinations::CNodeMaskIter::Next() {
  if (m_mask < 0) return -1;
  const int n = std::min(m_owner->GetNodeCount(), kMaxCandidateNodes);
  const int end = 1 << n;  // n <= 30: fits
  if (m_owner->GetMode() == 0)
    m_mask = m_mask + 1 < end ? m_mask + 1 : -1;
  else if (m_mask == 0)
    m_mask = n > 0 ? 1 : -1;
  else
    m_mask = (m_mask << 1) < end ? m_mask << 1 : -1;
  return m_mask;
}

// The network must not be null. A second call replaces the first saved state, so saving after a
// run has been applied would lose the original settings.
void CCycleTimeOptCombinations::SaveNetworkState(int flowGroupId, CCycleTimeOptNetwork* network) {
  m_savedCycleTime = network->GetCycleTime(flowGroupId);
  m_savedNumberOfSteps = network->GetNumberOfSteps(flowGroupId);
  m_savedDoubleCycled.clear();
  // Only candidates need their flag saved, since applying a run changes the flag of no other node.
  // The stage lengths below are saved for every signalled node, because the cycle time belongs to
  // the whole flow group.
  for (int node : m_candidateNodes)
    if (network->IsSignalledNode(node)) m_savedDoubleCycled[node] = network->IsDoubleCycled(node, flowGroupId);
  m_savedStageLengths.clear();
  for (int node : network->GetSignalledNodeNumbers())
    m_savedStageLengths[node] = network->GetStageRunLengths(node, flowGroupId);
}

void CCycleTimeOptCombinations::RestoreNetworkState(int flowGroupId, CCycleTimeOptNetwork* network) {
  // Put back without checks, since a refusal halfway would leave the network partly restored.
  network->SetCycleTime(flowGroupId, m_savedCycleTime, false);
  network->SetNumberOfSteps(flowGroupId, m_savedNumberOfSteps, false);
  // Goes by the saved nodes, not the present candidates, so a change of candidates in between does
  // no harm. A node that is no longer signalled is skipped.
  for (const auto& [node, flag] : m_savedDoubleCycled)
    if (network->IsSignalledNode(node)) network->SetDoubleCycled(node, flowGroupId, flag, false);
  // Last, so that no refit of the steps above changes the lengths put back.
  for (const auto& [node, lengths] : m_savedStageLengths)
    if (network->IsSignalledNode(node)) network->SetStageRunLengths(node, flowGroupId, lengths);
}

void CCycleTimeOptCombinations::RenumberNode(int oldNumber, int newNumber) {
  if (oldNumber == newNumber) return;
  if (m_candidateNodes.count(oldNumber)) {
    // A new number can move the node to another place, and so every mask bit after it.
    const std::vector<int> before(m_candidateNodes.begin(), m_candidateNodes.end());
    m_candidateNodes.erase(oldNumber);
    m_candidateNodes.insert(newNumber);
    // Maps each old place to the new one. Renumbering 3 to 9 in the set 3, 7, 12 gives 7, 9, 12,
    // so places 0, 1, 2 become 1, 0, 2, and mask 5 (nodes 3 and 12) becomes 6.
    std::vector<int> newPlace(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
      newPlace[i] = FindNodeIndex(before[i] == oldNumber ? newNumber : before[i]);
    auto remap = [&](int mask) {
      // Built up from 0, so that a bit already moved is not read again as an old one.
      int moved = 0;
      for (std::size_t i = 0; i < before.size(); ++i)
        if (IsMaskBitSet(mask, static_cast<int>(i))) moved |= 1 << newPlace[i];
      return moved;
    };
    for (auto& c : m_combinations) c->SetNodeMask(remap(c->GetNodeMask()));
    // A fresh map is needed because keys can trade places: if masks 1 and 2 swap, writing in place
    // would overwrite a colour not yet moved.
    std::map<int, CCycleTimeOptColour> colours;
    for (const auto& [mask, colour] : m_colours) colours[remap(mask)] = colour;
    m_colours = std::move(colours);
  }
  // Moves the entry to its new key without copying the value; a number with no entry is left
  // alone. It is generic because the two maps hold different value types.
  auto renumberKey = [&](auto& map) {
    auto node = map.extract(oldNumber);
    if (!node.empty()) {
      node.key() = newNumber;
      map.insert(std::move(node));
    }
  };
  // Done for nodes that are not candidates too, since stage lengths are saved for every signalled
  // node.
  renumberKey(m_savedStageLengths);
  renumberKey(m_savedDoubleCycled);
}

// ---- the store of every flow group ----

CCycleTimeOptCombinations* CCycleTimeOptCombinationsFlowGroups::AddFlowGroup(int flowGroupId) {
  if (m_map.erase(flowGroupId)) return nullptr;
  return (m_map[flowGroupId] = std::make_unique<CCycleTimeOptCombinations>(flowGroupId)).get();
}

CCycleTimeOptCombinations* CCycleTimeOptCombinationsFlowGroups::Add(int flowGroupId) {
  // Indexing adds an empty slot for an unknown id, which the next line fills; a record already
  // present is returned unchanged.
  auto& slot = m_map[flowGroupId];
  if (!slot) slot = std::make_unique<CCycleTimeOptCombinations>(flowGroupId);
  return slot.get();
}

CCycleTimeOptCombinations* CCycleTimeOptCombinationsFlowGroups::GetCombinations(int flowGroupId) const {
  // Uses find because indexing would add an empty record for an unknown id.
  auto it = m_map.find(flowGroupId);
  return it == m_map.end() ? nullptr : it->second.get();
}

void CCycleTimeOptCombinationsFlowGroups::MarkOutOfDate(int flowGroupId) {
  if (CCycleTimeOptCombinations* c = GetCombinations(flowGroupId)) c->MarkOutOfDate();
}

void CCycleTimeOptCombinationsFlowGroups::MarkAllOutOfDate() {
  for (auto& [id, c] : m_map) c->MarkOutOfDate();
}

void CCycleTimeOptCombinationsFlowGroups::RenumberNode(int oldNumber, int newNumber) {
  // Node numbers are shared by all flow groups, so each record has to follow the change.
  for (auto& [id, c] : m_map) c->RenumberNode(oldNumber, newNumber);
}

// ---- the plotted quantities ----

bool CCycleTimeOptGraph::HasResults(const CCycleTimeOptCombination& combination) const {
  // The value readers below return 0 for a run without results, which looks like a real 0; this is
  // how to tell them apart.
  return LastSet(combination) != nullptr;
}

int CCycleTimeOptGraphPIx10::GetNetworkValue(const CCycleTimeOptCombination& combination) const {
  const CTransytResultSet* set = LastSet(combination);
  return set ? set->NetworkPerformanceIndex() : 0;
}

int CCycleTimeOptGraphPIx10::GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const {
  const CTransytResultSet* set = LastSet(combination);
  // Two things can be absent, the result set and the node within it, and both end in 0.
  const CTransytNodeResult* node = set ? set->FindNodeResult(nodeNumber) : nullptr;
  return node ? node->performanceIndex : 0;
}

int CCycleTimeOptGraphTotalDelayx10::GetNetworkValue(const CCycleTimeOptCombination& combination) const {
  const CTransytResultSet* set = LastSet(combination);
  return set ? set->NetworkDelay() : 0;
}

int CCycleTimeOptGraphTotalDelayx10::GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const {
  const CTransytResultSet* set = LastSet(combination);
  const CTransytNodeResult* node = set ? set->FindNodeResult(nodeNumber) : nullptr;
  // The same sum as the delay section of GetSummaryLines, so the graph and the list agree.
  return node ? node->uniformDelay + node->randomOversatDelay : 0;
}

int CCycleTimeOptGraphDegSat::GetNetworkValue(const CCycleTimeOptCombination& combination) const {
  const CTransytResultSet* set = LastSet(combination);
  return set ? set->NetworkDegreeOfSaturation() : 0;
}

int CCycleTimeOptGraphDegSat::GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const {
  const CTransytResultSet* set = LastSet(combination);
  return set ? set->NodeDegreeOfSaturation(nodeNumber) : 0;
}
