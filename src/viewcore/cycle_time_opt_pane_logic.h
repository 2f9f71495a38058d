#pragma once
// The display-free half of the cycle-time graph's properties pane: which nodes may be tested for
// double cycling and how the two node lists read, adding every possible node within the limit,
// which nodes a combination double-cycles and how its row reads, the masks the combination list
// shows, the node contribution rows, and the odd-cycle-time question of "Build graph data".
#include <string>
#include <vector>

class CKelvorNetwork;
class CCycleTimeOptCombinations;
class CCycleTimeOptDisplayOptions;

// One row of a node list: the node number and its text.
struct CCycleTimeOptNodeItem {
  int number = 0;
  std::string text;
  bool operator==(const CCycleTimeOptNodeItem&) const = default;
};

// Candidates that are no longer nodes of the network leave the candidate set.
void DropVanishedCycleTimeCandidates(CCycleTimeOptCombinations& combinations, const CKelvorNetwork& network);

// A signalled node with timings in the flow group whose stage count allows double cycling under
// the TRANSYT version setting.
bool CanTestNodeForDoubleCycling(const CKelvorNetwork& network, int nodeNumber, int flowGroupId);
bool IsNodeDoubleCycledNow(const CKelvorNetwork& network, int nodeNumber, int flowGroupId);

// "Nodes to be tested for double-cycling": the candidates in their order, "%d".
std::vector<CCycleTimeOptNodeItem> CycleTimeCandidateItems(const CCycleTimeOptCombinations& combinations);
// "Nodes not to be tested for double-cycling": every possible node that is not a candidate, in
// number order, "%d D" when it is double-cycled now and "%d " when not.
std::vector<CCycleTimeOptNodeItem> CycleTimeOtherNodeItems(const CKelvorNetwork& network,
                                                          const CCycleTimeOptCombinations& combinations,
                                                          int flowGroupId);
// "<-- Add All": every possible node in number order until the limit of candidates; true when the
// limit stopped it before the end.
bool AddAllCycleTimeCandidates(CCycleTimeOptCombinations& combinations, const CKelvorNetwork& network,
                               int flowGroupId);

// The refusal of a candidate beyond the limit.
std::string CycleTimeCandidateLimitMessage();

// "Build graph data" asks first when every tested cycle time is odd.
bool TestsOnlyOddCycleTimes(const CCycleTimeOptCombinations& combinations);

// The signalled nodes of the network in number order: the columns of the per-node layout.
std::vector<int> SignalledNodeNumbers(const CKelvorNetwork& network);
// The signalled nodes a combination of that mask double-cycles, in number order: a candidate by
// its mask bit, any other signalled node by its flag in the flow group now.
std::vector<int> DoubleCycledNodesOfMask(const CKelvorNetwork& network, const CCycleTimeOptCombinations& combinations,
                                         int flowGroupId, int mask);
// Those numbers joined by ", ", or "None".
std::string DoubleCycledNodesText(const std::vector<int>& nodes);

// The masks the combination list shows: those of the first cycle time in generation order once
// the combinations are generated, none before.
std::vector<int> ListedCycleTimeMasks(const CCycleTimeOptCombinations& combinations);
// The displayed masks keep only those listed (before any generation none).
void KeepListedCycleTimeMasks(CCycleTimeOptDisplayOptions& options, const CCycleTimeOptCombinations& combinations);

// The node contribution rows: the network total (-1), then every node in number order.
std::vector<int> NodeContributionKeys(const CKelvorNetwork& network);
// "All nodes" or "Node %d".
std::string NodeContributionText(int key);
