#pragma once
// The store that keeps one record per flow group: GetOrCreate grows it, Get never does and
// answers an absent flow group with one shared default record of the record's class.
#include <map>
#include <memory>

template <class Record>
class CFlowGroupStore {
public:
  CFlowGroupStore() = default;
  CFlowGroupStore(const CFlowGroupStore&) = delete;
  CFlowGroupStore& operator=(const CFlowGroupStore&) = delete;
  virtual ~CFlowGroupStore() = default;

  Record* GetOrCreate(int flowGroupId) {
    auto& slot = m_records[flowGroupId];
    if (!slot) slot = std::make_unique<Record>();
    return slot.get();
  }
  const Record* Get(int flowGroupId) const {
    auto it = m_records.find(flowGroupId);
    return it != m_records.end() ? it->second.get() : &SharedDefault();
  }
  // A new record, or null when the flow group has one already.
  Record* Create(int flowGroupId) {
    if (m_records.count(flowGroupId)) return nullptr;
    return GetOrCreate(flowGroupId);
  }
  Record* Find(int flowGroupId) const {
    auto it = m_records.find(flowGroupId);
    return it != m_records.end() ? it->second.get() : nullptr;
  }
  bool Remove(int flowGroupId) { return m_records.erase(flowGroupId) != 0; }
  void RemoveAll() { m_records.clear(); }
  int GetCount() const { return static_cast<int>(m_records.size()); }
  const std::map<int, std::unique_ptr<Record>>& Records() const { return m_records; }

  // The one default record of the class; callers never change it.
  static const Record& SharedDefault() {
    static const Record record;
    return record;
  }

protected:
  std::map<int, std::unique_ptr<Record>> m_records;
};
