#pragma once
// Cycle-time optimisation settings of each flow group, as far as the network must hold them now:
// the candidate nodes and the saved stage lengths are kept by node number, so renumbering a node
// must renumber them too (RenumberNode). The runs themselves come with the optimisation.
#include <map>
#include <memory>
#include <set>
#include <vector>

class CCycleTimeOptCombinations {
public:
  explicit CCycleTimeOptCombinations(int flowGroupId) : m_flowGroupId(flowGroupId) {}
  virtual ~CCycleTimeOptCombinations() = default;

  int GetFlowGroupId() const { return m_flowGroupId; }
  void MarkOutOfDate() { m_outOfDate = true; }
  bool IsOutOfDate() const { return m_outOfDate; }

  // Every place that holds a node number follows the node.
  void RenumberNode(int oldNumber, int newNumber) {
    if (m_candidateNodes.erase(oldNumber)) m_candidateNodes.insert(newNumber);
    auto it = m_savedStageLengths.find(oldNumber);
    if (it != m_savedStageLengths.end()) {
      auto lengths = std::move(it->second);
      m_savedStageLengths.erase(it);
      m_savedStageLengths[newNumber] = std::move(lengths);
    }
  }

  std::set<int> m_candidateNodes;                          // node numbers tested for double-cycling
  std::map<int, std::vector<int>> m_savedStageLengths;     // node number -> run lengths

private:
  int m_flowGroupId;
  bool m_outOfDate = false;
};

class CCycleTimeOptCombinationsFlowGroups {
public:
  CCycleTimeOptCombinations* Add(int flowGroupId) {
    auto& slot = m_map[flowGroupId];
    if (!slot) slot = std::make_unique<CCycleTimeOptCombinations>(flowGroupId);
    return slot.get();
  }
  CCycleTimeOptCombinations* Get(int flowGroupId) const {
    auto it = m_map.find(flowGroupId);
    return it == m_map.end() ? nullptr : it->second.get();
  }
  bool Remove(int flowGroupId) { return m_map.erase(flowGroupId) != 0; }
  void RemoveAll() { m_map.clear(); }
  void MarkOutOfDate(int flowGroupId) {
    if (auto* c = Get(flowGroupId)) c->MarkOutOfDate();
  }
  void MarkAllOutOfDate() {
    for (auto& [id, c] : m_map) c->MarkOutOfDate();
  }
  void RenumberNode(int oldNumber, int newNumber) {
    for (auto& [id, c] : m_map) c->RenumberNode(oldNumber, newNumber);
  }
  int GetCount() const { return static_cast<int>(m_map.size()); }

private:
  std::map<int, std::unique_ptr<CCycleTimeOptCombinations>> m_map;
};
