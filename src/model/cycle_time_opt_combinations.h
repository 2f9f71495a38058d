#pragma once
// The cycle-time optimisation of one flow group: its settings (cycle-time range, the candidate
// nodes tested for double cycling and how they are combined), the runs generated from them (one
// CCycleTimeOptCombination per cycle time and double-cycling mask, each with its own TRANSYT
// result), and the network state saved before the runs and put back after them.
//
// Candidate nodes, saved flags and saved stage lengths are kept by node number, so renumbering a
// node renumbers them too (RenumberNode).
#include "model/transyt_results.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCycleTimeOptCombinations;

// What the optimisation reads and changes in the network for one flow group. The network model
// answers it through an adapter; the setters with check on throw std::range_error carrying the
// user's message and change nothing.
class CCycleTimeOptNetwork {
public:
  virtual ~CCycleTimeOptNetwork() = default;

  virtual int GetCycleTime(int flowGroupId) const = 0;
  virtual int GetNumberOfSteps(int flowGroupId) const = 0;
  virtual void SetCycleTime(int flowGroupId, int seconds, bool check) = 0;
  virtual void SetNumberOfSteps(int flowGroupId, int steps, bool check) = 0;

  // Node numbers in the network's node order: all nodes, and the signalled ones.
  virtual std::vector<int> GetNodeNumbers() const = 0;
  virtual std::vector<int> GetSignalledNodeNumbers() const = 0;
  // False for a number that is not a signalled node.
  virtual bool IsSignalledNode(int nodeNumber) const = 0;

  virtual bool IsDoubleCycled(int nodeNumber, int flowGroupId) const = 0;
  // Refits the node's stage sequence to its new cycle (half the flow group's when double-cycled).
  virtual void SetDoubleCycled(int nodeNumber, int flowGroupId, bool doubleCycled, bool check) = 0;
  // Stage run lengths of the node's sequence in the flow group, in sequence order.
  virtual std::vector<int> GetStageRunLengths(int nodeNumber, int flowGroupId) const = 0;
  // Sets run j to lengths[j] (as far as both reach) and rebuilds the sequence's link runs.
  virtual void SetStageRunLengths(int nodeNumber, int flowGroupId, const std::vector<int>& lengths) = 0;

  // The flow group's own TRANSYT result, made when absent; null when the network keeps none.
  virtual CTransytResult* GetOrCreateTransytResult(int flowGroupId) = 0;
  // What the result readers and the node checks ask of the network.
  virtual const CTransytNetworkLookup* GetResultLookup() const = 0;
};

// True when bit `bit` of the mask is set.
inline bool IsMaskBitSet(int mask, int bit) { return bit >= 0 && bit < 31 && (mask >> bit) & 1; }

// One TRANSYT run of the optimisation: a cycle time and which candidate nodes are double-cycled.
class CCycleTimeOptCombination {
public:
  CCycleTimeOptCombination(CCycleTimeOptCombinations* owner, int cycleTime, int nodeMask,
                           CCycleTimeOptNetwork* network, int flowGroupId);
  CCycleTimeOptCombination(const CCycleTimeOptCombination&) = delete;
  CCycleTimeOptCombination& operator=(const CCycleTimeOptCombination&) = delete;
  virtual ~CCycleTimeOptCombination() = default;

  CCycleTimeOptCombinations* GetOwner() const { return m_owner; }
  int GetCycleTime() const { return m_cycleTime; }
  int GetNodeMask() const { return m_nodeMask; }
  CTransytResult& GetResult() { return m_result; }
  const CTransytResult& GetResult() const { return m_result; }
  bool IsInvalid() const { return m_invalid; }
  void SetInvalid(bool invalid) { m_invalid = invalid; }

  // "Cycletime: 60   Double-cycled nodes: 3, 7"
  std::string GetDescription() const;
  // The double-cycled signalled nodes in node order, joined by ", "; "None" when there are none.
  // A candidate follows its mask bit, any other signalled node its present flag.
  std::string GetDoubleCycledNodesText() const;
  // The lines of the point details list: network settings, then P.I., delay and degree of
  // saturation per node and for the network.
  std::vector<std::string> GetSummaryLines() const;

  // Writes the combination's settings into the network for the owner's flow group: cycle time,
  // steps (the cycle time, at most 60 unless transytVersion is 2) and the candidates' double
  // cycling. The flow group's own TRANSYT result is not touched: the optimisation's runs keep
  // the document's results. False when the model refused a value; the network then holds what
  // it accepted.
  bool ApplySettingsToNetwork(int transytVersion);
  // The settings, and this run's result into the flow group's own result, whose first set then
  // holds the run's initial timings for a run that starts from them (applying a graph point).
  bool ApplyToNetwork(int transytVersion);
  // The same with the TRANSYT version setting.
  bool ApplyToNetwork();

  // Moves this combination's mask and node bits when the candidate places change (renumbering).
  void SetNodeMask(int mask) { m_nodeMask = mask; }

private:
  bool IsNodeDoubleCycled(int nodeNumber) const;

  CCycleTimeOptCombinations* m_owner;
  int m_cycleTime;
  int m_nodeMask;
  CCycleTimeOptNetwork* m_network;
  CTransytResult m_result;
  bool m_invalid = false;
};

struct CCycleTimeOptColour {
  int red = 255, green = 255, blue = 255;
  bool operator==(const CCycleTimeOptColour&) const = default;
};

class CCycleTimeOptCombinations {
public:
  static constexpr int kMaxCandidateNodes = 30;
  // The most runs one optimisation may hold. Every run is a whole TRANSYT run, so more would not
  // finish in a working day, and 30 candidates tested in every combination would be 2^30 runs
  // per cycle time.
  static constexpr std::int64_t kMaxCombinationCount = 20000;

  explicit CCycleTimeOptCombinations(int flowGroupId);
  CCycleTimeOptCombinations(const CCycleTimeOptCombinations&) = delete;
  CCycleTimeOptCombinations& operator=(const CCycleTimeOptCombinations&) = delete;
  virtual ~CCycleTimeOptCombinations();

  int GetFlowGroupId() const { return m_flowGroupId; }
  void SetFlowGroupId(int flowGroupId) { m_flowGroupId = flowGroupId; }

  // Candidate nodes, in ascending number; a node's place is its bit in the masks.
  void AddNode(int nodeNumber);  // nothing when present or when kMaxCandidateNodes are listed
  void RemoveNode(int nodeNumber);
  bool ContainsNode(int nodeNumber) const { return m_candidateNodes.count(nodeNumber) != 0; }
  int GetNodeCount() const { return static_cast<int>(m_candidateNodes.size()); }
  int GetNodeAt(int place) const;          // -1 outside the list
  int FindNodeIndex(int nodeNumber) const;  // -1 when not a candidate

  // 0: every combination of the candidates; 1: each candidate on its own.
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  int GetMinimumCycleTime() const { return m_minimumCycleTime; }
  void SetMinimumCycleTime(int seconds) { m_minimumCycleTime = seconds; }
  int GetMaximumCycleTime() const { return m_maximumCycleTime; }
  void SetMaximumCycleTime(int seconds) { m_maximumCycleTime = seconds; }
  // The ends of the range typed in the pane: cycle times a flow group may have (30 to 300 s);
  // outside them a range error with the message, value kept.
  void SetMinimumCycleTime(int seconds, bool validate);
  void SetMaximumCycleTime(int seconds, bool validate);
  static std::string MinimumCycleTimeError(int seconds);
  static std::string MaximumCycleTimeError(int seconds);
  int GetIncrement() const { return m_increment; }
  // Below 1: range error "Increment must be at least 1", value kept.
  void SetIncrement(int seconds);

  // Counted in 64 bits: 30 candidates in mode 0 are 2^30 masks per cycle time.
  std::int64_t GetCombinationsPerCycleTime() const;
  std::int64_t GetCycleTimeCount() const;  // 0 when the maximum is below the minimum
  std::int64_t GetCombinationCount() const;
  // The refusal Generate would give, empty when these settings can be generated.
  std::string CheckCombinationCount() const;

  // Replaces the runs with one per cycle time and mask, in cycle-time order, and gives every mask
  // its colour. Refuses with a range error carrying CheckCombinationCount's message before
  // anything is touched.
  void Generate(CCycleTimeOptNetwork* network);
  // The same, and the runs keep that view of the network for as long as they last: their texts
  // and summaries read it after the runner that generated them is gone.
  void Generate(std::shared_ptr<CCycleTimeOptNetwork> network);
  void ClearCombinations();
  int GetCount() const { return static_cast<int>(m_combinations.size()); }
  CCycleTimeOptCombination* GetAt(int index) const;
  // The first run in generation order with both values, or null.
  CCycleTimeOptCombination* FindCombination(int nodeMask, int cycleTime) const;
  CCycleTimeOptColour GetColour(int nodeMask) const;

  // The flow group's cycle time, steps, candidates' double cycling and every signalled node's stage
  // run lengths, saved before the runs and put back (without checks) after them.
  void SaveNetworkState(int flowGroupId, CCycleTimeOptNetwork* network);
  void RestoreNetworkState(int flowGroupId, CCycleTimeOptNetwork* network);
  int GetSavedCycleTime() const { return m_savedCycleTime; }

  bool IsGenerated() const { return m_generated; }
  bool IsComplete() const { return m_complete; }
  void SetComplete(bool complete) { m_complete = complete; }
  bool IsOutOfDate() const { return m_outOfDate; }
  void SetOutOfDate(bool outOfDate) { m_outOfDate = outOfDate; }
  void MarkOutOfDate() { m_outOfDate = true; }

  // Every place that holds a node number follows the node; generated masks and their colours
  // follow the node's place among the candidates.
  void RenumberNode(int oldNumber, int newNumber);

  // Runs in generation order; null at the end.
  class CCombinationIter {
  public:
    explicit CCombinationIter(const CCycleTimeOptCombinations& c) : m_owner(&c) {}
    CCycleTimeOptCombination* First() { return m_owner->GetAt(m_index = 0); }
    CCycleTimeOptCombination* Next() { return m_owner->GetAt(++m_index); }

  private:
    const CCycleTimeOptCombinations* m_owner;
    int m_index = 0;
  };
  // The masks of one cycle time in generation order; -1 at the end.
  class CNodeMaskIter {
  public:
    explicit CNodeMaskIter(const CCycleTimeOptCombinations& c) : m_owner(&c) {}
    int First();
    int Next();

  private:
    const CCycleTimeOptCombinations* m_owner;
    int m_mask = -1;
  };

  std::set<int> m_candidateNodes;                          // node numbers tested for double-cycling
  std::map<int, std::vector<int>> m_savedStageLengths;     // node number -> run lengths

private:
  int m_mode = 1;
  std::vector<std::unique_ptr<CCycleTimeOptCombination>> m_combinations;
  std::map<int, CCycleTimeOptColour> m_colours;
  int m_minimumCycleTime = 50;
  int m_maximumCycleTime = 120;
  int m_increment = 4;
  int m_savedCycleTime = 0;
  int m_savedNumberOfSteps = 0;
  std::map<int, bool> m_savedDoubleCycled;  // candidate node number -> flag before the runs
  int m_flowGroupId;
  bool m_generated = false;
  bool m_complete = false;
  bool m_outOfDate = false;
  std::shared_ptr<CCycleTimeOptNetwork> m_generatedNetwork;
};

class CCycleTimeOptCombinationsFlowGroups {
public:
  // A new record with default settings; when the id is present it is deleted and null returned.
  CCycleTimeOptCombinations* AddFlowGroup(int flowGroupId);
  bool RemoveFlowGroup(int flowGroupId) { return m_map.erase(flowGroupId) != 0; }
  CCycleTimeOptCombinations* GetCombinations(int flowGroupId) const;

  // The network's own calls: Add keeps a record that is present.
  CCycleTimeOptCombinations* Add(int flowGroupId);
  CCycleTimeOptCombinations* Get(int flowGroupId) const { return GetCombinations(flowGroupId); }
  bool Remove(int flowGroupId) { return RemoveFlowGroup(flowGroupId); }
  void RemoveAll() { m_map.clear(); }
  void MarkOutOfDate(int flowGroupId);
  void MarkAllOutOfDate();
  void RenumberNode(int oldNumber, int newNumber);
  int GetCount() const { return static_cast<int>(m_map.size()); }

private:
  std::map<int, std::unique_ptr<CCycleTimeOptCombinations>> m_map;
};

// One quantity the cycle-time graph plots against cycle time, taken from a run's last result set
// (0 when the run has none). A plotted value is the integer divided by GetScale; the value axis
// steps in multiples of GetAxisStepMultiple.
class CCycleTimeOptGraph {
public:
  virtual ~CCycleTimeOptGraph() = default;
  virtual bool HasResults(const CCycleTimeOptCombination& combination) const;
  virtual int GetNetworkValue(const CCycleTimeOptCombination& combination) const = 0;
  virtual int GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const = 0;
  virtual double GetScale() const = 0;
  virtual int GetAxisStepMultiple() const = 0;
  virtual std::string GetAxisTitle() const = 0;

  // The value axis of the last drawing (in the graph's integer units), written by the graph's
  // renderer on every drawing and hit test; fixed scales keep them.
  int m_savedAxisMaximum = 0;
  int m_savedAxisMinimum = 0;

protected:
  static const CTransytResultSet* LastSet(const CCycleTimeOptCombination& combination) {
    return combination.GetResult().GetFinalResultSet();
  }
};

// Total performance index, in tenths.
class CCycleTimeOptGraphPIx10 : public CCycleTimeOptGraph {
public:
  int GetNetworkValue(const CCycleTimeOptCombination& combination) const override;
  int GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const override;
  double GetScale() const override { return 10.0; }
  int GetAxisStepMultiple() const override { return 200; }
  std::string GetAxisTitle() const override { return "Total P.I. (\xC2\xA3/Hr)"; }
};

// Uniform plus random and oversaturation delay, in tenths.
class CCycleTimeOptGraphTotalDelayx10 : public CCycleTimeOptGraph {
public:
  int GetNetworkValue(const CCycleTimeOptCombination& combination) const override;
  int GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const override;
  double GetScale() const override { return 10.0; }
  int GetAxisStepMultiple() const override { return 200; }
  std::string GetAxisTitle() const override { return "Total Delay (PCU-Hr/Hr)"; }
};

// Highest degree of saturation of the links, in percent.
class CCycleTimeOptGraphDegSat : public CCycleTimeOptGraph {
public:
  int GetNetworkValue(const CCycleTimeOptCombination& combination) const override;
  int GetNodeValue(const CCycleTimeOptCombination& combination, int nodeNumber) const override;
  double GetScale() const override { return 1.0; }
  int GetAxisStepMultiple() const override { return 10; }
  std::string GetAxisTitle() const override { return "Degree Of Saturation (%)"; }
};
