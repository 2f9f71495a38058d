#pragma once
// The two small lists that steer TRANSYT's optimisation: the node list (order of the hill-climb
// over signalled nodes, and which nodes move together) and the hill-climb increments.
#include <vector>
#include <string>

class CKelvorNetwork;
class CValidationErrors;

class CNodeList {
public:
  struct Entry {
    int nodeNumber;
    bool groupWithNext;
  };
  explicit CNodeList(CKelvorNetwork* network) : m_network(network) {}
  virtual ~CNodeList() = default;

  int AddNode(int nodeNumber, bool groupWithNext, bool validate);
  void CheckNode(int nodeNumber, bool groupWithNext) const;
  std::string NodeError(int nodeNumber, bool groupWithNext) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int GetNodeNumber(int index) const;
  bool GetGroupWithNext(int index) const;
  void SetGroupWithNext(int index, bool value);
  void MoveNodeUp(int index);
  void MoveNodeDown(int index);
  void DeleteNode(int index);
  void RemoveAllNodes() { m_entries.clear(); }
  void RemoveNode(int nodeNumber);
  void RenumberNode(int oldNumber, int newNumber);
  bool IsNodeGroupedWithNext(int nodeNumber) const;
  void Validate(int flowGroupId, CValidationErrors* errors) const;
  // The same with the network's nodes known already: (number, signalled) of each node in rising
  // number, as a walk of the nodes gathers them, in place of a search for each entry.
  void Validate(int flowGroupId, CValidationErrors* errors, const std::vector<std::pair<int, bool>>& nodes) const;

private:
  static std::string NodeErrorFor(int nodeNumber, bool exists, bool signalled);
  std::vector<Entry> m_entries;
  CKelvorNetwork* m_network;
};

class CHillClimbList {
public:
  struct Entry {
    int increment;
    int accuracy;
  };
  virtual ~CHillClimbList() = default;

  int AddIncrement(int increment, int accuracy, bool validate);
  void CheckEntry(int increment, int accuracy) const;
  std::string EntryError(int increment, int accuracy) const;
  static void CheckCount(int count);
  static std::string CountError(int count);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int GetIncrement(int index) const;
  int GetAccuracy(int index) const;
  void MoveIncrementUp(int index);
  void MoveIncrementDown(int index);
  void DeleteIncrement(int index);
  void RemoveAll() { m_entries.clear(); }
  void Validate(int flowGroupId, CValidationErrors* errors) const;

  bool UseDefaultIncrements = true;
  bool UseHighestAccuracy = false;

private:
  std::vector<Entry> m_entries;
};
