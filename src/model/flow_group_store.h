#pragma once
// The store that keeps one record per flow group: GetOrCreate grows it, Get never does and
// answers an absent flow group with one shared default record of the record's class.
//
// A network has a handful of flow groups and every link and connector holds a store, so the
// first few records and their (flow group, record) entries, kept in flow-group order, live in the
// store itself: a usual store allocates nothing, and a look-up reads the item's own memory only.
// With more flow groups than that, the entries move to a vector.
// Records never move: what GetOrCreate returns stays valid until its flow group is removed.
#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <utility>

#include "model/inline_vector.h"

template <class Record>
class CFlowGroupStore {
public:
  // (flow group id, record) in flow-group order.
  using Entry = std::pair<int, Record*>;
  using Entries = std::span<const Entry>;

  CFlowGroupStore() = default;
  CFlowGroupStore(const CFlowGroupStore&) = delete;
  CFlowGroupStore& operator=(const CFlowGroupStore&) = delete;
  virtual ~CFlowGroupStore() { RemoveAll(); }

  Record* GetOrCreate(int flowGroupId) {
    Entry* const it = LowerBound(flowGroupId);
    if (it != m_entries.end() && it->first == flowGroupId) return it->second;
    Record* record = NewRecord();
    try {
      m_entries.insert(it, {flowGroupId, record});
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
    for (const auto& [id, record] : Records()) {
      if (id == flowGroupId) return record;
      if (id > flowGroupId) break;
    }
    return nullptr;
  }
  bool Remove(int flowGroupId) {
    Entry* const it = LowerBound(flowGroupId);
    if (it == m_entries.end() || it->first != flowGroupId) return false;
    Record* record = it->second;
    m_entries.erase(it);
    FreeRecord(record);
    return true;
  }
  void RemoveAll() {
    for (const Entry& entry : m_entries) FreeRecord(entry.second);
    m_entries.clear();
  }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  Entries Records() const { return Entries(m_entries.data(), m_entries.size()); }

  // The one default record of the class; callers never change it.
  static const Record& SharedDefault() {
    static const Record record;
    return record;
  }

private:
  static constexpr int kSlots = 4;  // records held in the store itself

  Entry* LowerBound(int flowGroupId) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), flowGroupId,
                            [](const Entry& entry, int id) { return entry.first < id; });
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

  CInlineVector<Entry, kSlots> m_entries;
  unsigned m_used = 0;  // which slots hold a record
  alignas(Record) unsigned char m_slots[kSlots][sizeof(Record)];
};
