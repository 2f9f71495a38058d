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
#include <vector>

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
    if (it != End() && it->first == flowGroupId) return it->second;
    const std::size_t at = std::size_t(it - Begin());
    Record* record = NewRecord();
    try {
      Insert(at, {flowGroupId, record});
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
    if (it == End() || it->first != flowGroupId) return false;
    Record* record = it->second;
    Erase(std::size_t(it - Begin()));
    FreeRecord(record);
    return true;
  }
  void RemoveAll() {
    for (const Entry& entry : Records()) FreeRecord(entry.second);
    m_more.clear();
    m_inlineCount = 0;
  }
  int GetCount() const { return static_cast<int>(Size()); }
  Entries Records() const { return Entries(m_more.empty() ? m_inline : m_more.data(), Size()); }

  // The one default record of the class; callers never change it.
  static const Record& SharedDefault() {
    static const Record record;
    return record;
  }

private:
  static constexpr int kSlots = 4;  // records held in the store itself

  // The entries lie in m_inline while there are no more than kSlots of them, else all in m_more.
  std::size_t Size() const { return m_more.empty() ? std::size_t(m_inlineCount) : m_more.size(); }
  Entry* Begin() { return m_more.empty() ? m_inline : m_more.data(); }
  Entry* End() { return Begin() + Size(); }
  Entry* LowerBound(int flowGroupId) {
    return std::lower_bound(Begin(), End(), flowGroupId, [](const Entry& entry, int id) { return entry.first < id; });
  }
  void Insert(std::size_t at, Entry entry) {
    if (m_more.empty() && m_inlineCount < kSlots) {
      std::move_backward(m_inline + at, m_inline + m_inlineCount, m_inline + m_inlineCount + 1);
      m_inline[at] = entry;
      ++m_inlineCount;
      return;
    }
    if (m_more.empty()) {
      m_more.reserve(2 * kSlots);
      m_more.assign(m_inline, m_inline + m_inlineCount);
      m_inlineCount = 0;
    }
    m_more.insert(m_more.begin() + std::ptrdiff_t(at), entry);
  }
  void Erase(std::size_t at) {
    if (!m_more.empty()) {
      m_more.erase(m_more.begin() + std::ptrdiff_t(at));
      return;
    }
    std::move(m_inline + at + 1, m_inline + m_inlineCount, m_inline + at);
    --m_inlineCount;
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

  Entry m_inline[kSlots] = {};
  std::vector<Entry> m_more;
  unsigned m_used = 0;  // which slots hold a record
  unsigned m_inlineCount = 0;
  alignas(Record) unsigned char m_slots[kSlots][sizeof(Record)];
};
