#pragma once
// The store that keeps one record per flow group: GetOrCreate grows it, Get never does and
// answers an absent flow group with one shared default record of the record's class.
//
// A network has a handful of flow groups and every link and connector holds a store, so the
// first few records live in the store itself and the (flow group, record) entries in a short
// vector kept in flow-group order: a usual store allocates once, a look-up walks a few entries.
// Records never move: what GetOrCreate returns stays valid until its flow group is removed.
#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class Record>
class CFlowGroupStore {
public:
  // (flow group id, record) in flow-group order.
  using Entries = std::vector<std::pair<int, Record*>>;

  CFlowGroupStore() = default;
  CFlowGroupStore(const CFlowGroupStore&) = delete;
  CFlowGroupStore& operator=(const CFlowGroupStore&) = delete;
  virtual ~CFlowGroupStore() { RemoveAll(); }

  Record* GetOrCreate(int flowGroupId) {
    const auto it = LowerBound(flowGroupId);
    if (it != m_records.end() && it->first == flowGroupId) return it->second;
    const std::ptrdiff_t at = it - m_records.begin();  // the reserve below moves the entries
    if (m_records.capacity() == 0) m_records.reserve(kSlots);
    Record* record = NewRecord();
    try {
      m_records.insert(m_records.begin() + at, {flowGroupId, record});
    } catch (...) {
      FreeRecord(record);
      throw;
    }
    return record;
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
      if (id == flowGroupId) return record;
      if (id > flowGroupId) break;
    }
    return nullptr;
  }
  bool Remove(int flowGroupId) {
    const auto it = LowerBound(flowGroupId);
    if (it == m_records.end() || it->first != flowGroupId) return false;
    Record* record = it->second;
    m_records.erase(it);
    FreeRecord(record);
    return true;
  }
  void RemoveAll() {
    for (auto& entry : m_records) FreeRecord(entry.second);
    m_records.clear();
  }
  int GetCount() const { return static_cast<int>(m_records.size()); }
  const Entries& Records() const { return m_records; }

  // The one default record of the class; callers never change it.
  static const Record& SharedDefault() {
    static const Record record;
    return record;
  }

private:
  static constexpr int kSlots = 4;  // records held in the store itself

  typename Entries::iterator LowerBound(int flowGroupId) {
    return std::lower_bound(m_records.begin(), m_records.end(), flowGroupId,
                            [](const std::pair<int, Record*>& entry, int id) { return entry.first < id; });
  }
  Record* Slot(int i) { return reinterpret_cast<Record*>(m_slots[i]); }
  Record* NewRecord() {
    for (int i = 0; i < kSlots; ++i) {
      if (m_used & (1u << i)) continue;
      Record* record = ::new (static_cast<void*>(m_slots[i])) Record();
      m_used |= 1u << i;
      return record;
    }
    return new Record();
  }
  void FreeRecord(Record* record) {
    for (int i = 0; i < kSlots; ++i) {
      if ((m_used & (1u << i)) && record == Slot(i)) {
        // A slot holds a Record itself (NewRecord): no look-up of its type, which would read
        // the record's memory only to free it.
        record->Record::~Record();
        m_used &= ~(1u << i);
        return;
      }
    }
    delete record;
  }

  Entries m_records;
  unsigned m_used = 0;  // which slots hold a record
  alignas(Record) unsigned char m_slots[kSlots][sizeof(Record)];
};
