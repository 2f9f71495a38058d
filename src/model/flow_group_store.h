#pragma once
// The store that keeps one record per flow group: GetOrCreate grows it, Get never does and
// answers an absent flow group with one shared default record of the record's class.
//
// A network has a handful of flow groups and every link and connector holds a store, so the
// records sit in a vector kept in flow-group order (one allocation per record, none per entry;
// a look-up walks a few entries). Records are held by pointer: what GetOrCreate returns stays
// valid until its flow group is removed.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

template <class Record>
class CFlowGroupStore {
public:
  using Entries = std::vector<std::pair<int, std::unique_ptr<Record>>>;

  CFlowGroupStore() = default;
  CFlowGroupStore(const CFlowGroupStore&) = delete;
  CFlowGroupStore& operator=(const CFlowGroupStore&) = delete;
  virtual ~CFlowGroupStore() = default;

  Record* GetOrCreate(int flowGroupId) {
    const auto it = LowerBound(flowGroupId);
    if (it != m_records.end() && it->first == flowGroupId) return it->second.get();
    if (m_records.capacity() == 0) {
      m_records.reserve(4);  // room for a usual network's flow groups at once
      return m_records.emplace_back(flowGroupId, std::make_unique<Record>()).second.get();
    }
    return m_records.emplace(it, flowGroupId, std::make_unique<Record>())->second.get();
  }
  const Record* Get(int flowGroupId) const {
    const Record* record = Find(flowGroupId);
    return record ? record : &SharedDefault();
  }
  // A new record, or null when the flow group has one already.
  Record* Create(int flowGroupId) {
    if (Find(flowGroupId)) return nullptr;
    return GetOrCreate(flowGroupId);
  }
  Record* Find(int flowGroupId) const {
    for (const auto& [id, record] : m_records) {
      if (id == flowGroupId) return record.get();
      if (id > flowGroupId) break;
    }
    return nullptr;
  }
  bool Remove(int flowGroupId) {
    const auto it = LowerBound(flowGroupId);
    if (it == m_records.end() || it->first != flowGroupId) return false;
    m_records.erase(it);
    return true;
  }
  void RemoveAll() { m_records.clear(); }
  int GetCount() const { return static_cast<int>(m_records.size()); }
  // The records in flow-group order, as (id, record) pairs.
  const Entries& Records() const { return m_records; }

  // The one default record of the class; callers never change it.
  static const Record& SharedDefault() {
    static const Record record;
    return record;
  }

protected:
  typename Entries::iterator LowerBound(int flowGroupId) {
    return std::lower_bound(m_records.begin(), m_records.end(), flowGroupId,
                            [](const auto& entry, int id) { return entry.first < id; });
  }

  Entries m_records;
};
