/*
 * Turns the network, the candidate set and the generated runs into the rows, texts and answers a
 * properties pane shows, holding nothing between calls. Questions about one node's stages go
 * through TimingData, and the list of other nodes built on them also feeds the add-all step.
 * Adding all and dropping vanished candidates change the combinations, and
 * KeepListedCycleTimeMasks changes the display options; the rest only read. Results are copies of
 * the state at the call, so they need asking for again after a change.
 */
#include "viewcore/cycle_time_opt_pane_logic.h"

#include <exception>
#include <set>

#include "model/cycle_time_opt_combinations.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/kelvor_network.h"
#include "model/model_common.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"

namespace {

// Folds an unknown node, an unsignalled one and one without a control into a single null, so
// callers have one pointer to test.
const CStageTimingData* TimingData(const CKelvorNetwork& network, int nodeNumber, int flowGroupId) {
  const CKelvorNode* node = network.GetNodes()->FindNode(nodeNumber);
  if (!node || !node->IsSignalled()) return nullptr;
  const CSignalNodeControl* control = node->GetSignalNodeControl();
  return control ? control->GetTimingData(flowGroupId) : nullptr;
}

}  // namespace

void DropVanishedCycleTimeCandidates(CCycleTimeOptCombinations& combinations, const CKelvorNetwork& network) {
  std::vector<int> gone;
  // The numbers are gathered first so that RemoveNode is not called while m_candidateNodes is
  // being iterated.
  for (int number : combinations.m_candidateNodes)
    if (!network.GetNodes()->FindNode(number)) gone.push_back(number);
  for (int number : gone) combinations.RemoveNode(number);
}

bool CanTestNodeForDoubleCycling(const CKelvorNetwork& network, int nodeNumber, int flowGroupId) {
  const CStageTimingData* timing = TimingData(network, nodeNumber, flowGroupId);
  if (!timing) return false;
  // The check refuses by throwing, so here an exception is an ordinary no and must not reach the
  // list building.
  try {
    timing->CheckStageCountForDoubleCycling(true);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool IsNodeDoubleCycledNow(const CKelvorNetwork& network, int nodeNumber, int flowGroupId) {
  const CStageTimingData* timing = TimingData(network, nodeNumber, flowGroupId);
  return timing && timing->IsDoubleCycled();
}

std::vector<CCycleTimeOptNodeItem> CycleTimeCandidateItems(const CCycleTimeOptCombinations& combinations) {
  std::vector<CCycleTimeOptNodeItem> items;
  for (int number : combinations.m_candidateNodes) items.push_back({number, std::to_string(number)});
  return items;
}

std::vector<CCycleTimeOptNodeItem> CycleTimeOtherNodeItems(const CKelvorNetwork& network,
                                                          const CCycleTimeOptCombinations& combinations,
                                                          int flowGroupId) {
  std::vector<CCycleTimeOptNodeItem> items;
  for (const auto& [number, node] : network.GetNodes()->ByNumber()) {
    if (combinations.ContainsNode(number) || !CanTestNodeForDoubleCycling(network, number, flowGroupId)) continue;
    items.push_back({number, std::to_string(number) + (IsNodeDoubleCycledNow(network, number, flowGroupId) ? " D" : " ")});
  }
  return items;
}

bool AddAllCycleTimeCandidates(CCycleTimeOptCombinations& combinations, const CKelvorNetwork& network,
                               int flowGroupId) {
  // The list is complete before the first AddNode, so adding candidates does not disturb the loop.
  for (const CCycleTimeOptNodeItem& item : CycleTimeOtherNodeItems(network, combinations, flowGroupId)) {
    // Tested before each add, so true means at least one node was left out. With one place free,
    // two items give true after the first is added, while a single item fills the place and gives
    // false.
    if (combinations.GetNodeCount() >= CCycleTimeOptCombinations::kMaxCandidateNodes) return true;
    combinations.AddNode(item.number);
  }
  return false;
}

std::string CycleTimeCandidateLimitMessage() {
  return FormatMessage("The maximum number of nodes that can be tested for double cycling is %d",
                       CCycleTimeOptCombinations::kMaxCandidateNodes);
}

bool TestsOnlyOddCycleTimes(const CCycleTimeOptCombinations& combinations) {
  // An even step keeps an odd start odd: 61 by 10 gives 71, 81 and so on, while 61 by 5 reaches
  // 66.
  return combinations.GetMinimumCycleTime() % 2 == 1 && combinations.GetIncrement() % 2 == 0;
}

std::vector<int> SignalledNodeNumbers(const CKelvorNetwork& network) {
  std::vector<int> numbers;
  for (const auto& [number, node] : network.GetNodes()->ByNumber())
    if (static_cast<const CKelvorNode*>(node)->IsSignalled()) numbers.push_back(number);
  return numbers;
}

std::vector<int> DoubleCycledNodesOfMask(const CKelvorNetwork& network, const CCycleTimeOptCombinations& combinations,
                                         int flowGroupId, int mask) {
  std::vector<int> nodes;
  for (int number : SignalledNodeNumbers(network)) {
    const int place = combinations.FindNodeIndex(number);
    // The mask speaks only for candidates, each by its place; place 0 is a valid one, and a
    // negative place means no candidate.
    if (place >= 0 ? IsMaskBitSet(mask, place) : IsNodeDoubleCycledNow(network, number, flowGroupId))
      nodes.push_back(number);
  }
  return nodes;
}

std::string DoubleCycledNodesText(const std::vector<int>& nodes) {
  if (nodes.empty()) return "None";
  std::string text;
  for (int number : nodes) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

std::vector<int> ListedCycleTimeMasks(const CCycleTimeOptCombinations& combinations) {
  std::vector<int> masks;
  if (!combinations.IsGenerated() || combinations.GetCount() == 0) return masks;
  // The masks the runs were made with, not those the settings would give now: candidates
  // added or removed since the build change nothing until the next one.
  const int firstCycleTime = combinations.GetAt(0)->GetCycleTime();
  // Relies on the runs of one cycle time standing together at the front. Runs (60, mask 0), (60,
  // mask 1), (70, mask 0) list masks 0 and 1.
  for (int i = 0; i < combinations.GetCount() && combinations.GetAt(i)->GetCycleTime() == firstCycleTime; ++i)
    masks.push_back(combinations.GetAt(i)->GetNodeMask());
  return masks;
}

void KeepListedCycleTimeMasks(CCycleTimeOptDisplayOptions& options, const CCycleTimeOptCombinations& combinations) {
  std::set<int> kept;
  for (int mask : ListedCycleTimeMasks(combinations))
    if (options.IsMaskDisplayed(mask)) kept.insert(mask);
  // Replaces the whole set through the returned reference: unlisted masks go, and listed ones that
  // were hidden stay hidden.
  options.GetDisplayedMasks() = std::move(kept);
}

std::vector<int> NodeContributionKeys(const CKelvorNetwork& network) {
  std::vector<int> keys{CCycleTimeOptDisplayOptions::kNetworkTotal};
  for (const auto& [number, node] : network.GetNodes()->ByNumber()) keys.push_back(number);
  return keys;
}

std::string NodeContributionText(int key) {
  return key == CCycleTimeOptDisplayOptions::kNetworkTotal ? "All nodes" : "Node " + std::to_string(key);
}
