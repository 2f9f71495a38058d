#pragma once
// The items of a collection by a key of their own that is a small whole number (a node or link
// number, an id handed out one after another), in rising order of the key, without a tree:
// pages of 32 entries, one for each 32 keys that hold an item. A look-up is two array steps, a
// walk in order reads the pages one after another, and emptying the table frees a page for each
// 32 keys rather than a node for each item.
//
// Walks behave as over an ordered map: an iterator is a key, so adding or removing other items
// while walking leaves it valid, and the walk meets what was added ahead of it. Keys below 0 and
// above kLargestKey are refused.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// An iterator that is a key of its table: the table finds the key's entry, and the next key.
template <class Table, class Key, class Value>
class CKeyIterator {
public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = const Value*;
  using reference = const Value&;

  CKeyIterator() = default;
  CKeyIterator(const Table* table, Key key) : m_table(table), m_key(key) {}
  reference operator*() const { return *m_table->EntryAt(m_key); }
  pointer operator->() const { return m_table->EntryAt(m_key); }
  CKeyIterator& operator++() {
    m_key = m_table->KeyAfter(m_key);
    return *this;
  }
  CKeyIterator operator++(int) {
    CKeyIterator was = *this;
    ++*this;
    return was;
  }
  bool operator==(const CKeyIterator& other) const { return m_key == other.m_key; }
  bool operator!=(const CKeyIterator& other) const { return m_key != other.m_key; }

private:
  const Table* m_table = nullptr;
  Key m_key{};
};

// The pages under both tables below: a page of 32 slots for each 32 keys where a slot is filled,
// in key order. `Policy::Filled(slot)` tells a filled slot; `Policy::Start(slot, key)` readies a
// slot of a new page. The owner fills and empties slots and says so (Filled, Emptied), which keeps
// the count and the ends and frees a page whose last slot empties.
template <class Slot, class Policy>
class CKeyedPages {
public:
  static constexpr int kLargestKey = (1 << 30) - 1;
  static constexpr int kEnd = kLargestKey + 1;

  // The filled slot of `key`, nullptr when there is none.
  Slot* Find(int key) const {
    if (key < 0) return nullptr;
    const std::size_t page = std::size_t(key) >> kShift;
    if (page >= m_pages.size() || !m_pages[page]) return nullptr;
    Slot& slot = m_pages[page]->entries[key & kMask];
    return Policy::Filled(slot) ? &slot : nullptr;
  }
  // The slot of `key`, filled or not, its page made if need be; `key` lies within the keys.
  Slot& Make(int key) {
    const std::size_t page = std::size_t(key) >> kShift;
    if (page >= m_pages.size()) m_pages.resize(page + 1);
    std::unique_ptr<CPage>& at = m_pages[page];
    if (!at) {
      at = std::make_unique<CPage>();
      for (int i = 0; i < kPage; ++i) Policy::Start(at->entries[i], int(page << kShift) + i);
    }
    return at->entries[key & kMask];
  }
  // Called once the slot of `key` is filled (Make) or emptied.
  void Filled(int key) {
    ++m_pages[std::size_t(key) >> kShift]->count;
    ++m_count;
    if (key > m_largest) m_largest = key;
    if (m_smallest < 0 || key < m_smallest) m_smallest = key;
  }
  void Emptied(int key) {
    const std::size_t page = std::size_t(key) >> kShift;
    --m_count;
    if (--m_pages[page]->count == 0) m_pages[page].reset();
    if (m_count == 0) {
      m_largest = m_smallest = -1;
    } else {
      if (key == m_largest) m_largest = PreviousKeyFrom(key - 1);
      if (key == m_smallest) m_smallest = NextKeyFrom(key + 1);
    }
  }
  void clear() {
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_count = 0;
    m_largest = m_smallest = -1;
  }

  std::size_t size() const { return m_count; }
  int Largest() const { return m_largest; }
  int Smallest() const { return m_smallest; }
  // The slot of a key known to be filled.
  const Slot& At(int key) const { return m_pages[std::size_t(key) >> kShift]->entries[key & kMask]; }

  // The first key from `key` on that holds a filled slot, kEnd when none does.
  int NextKeyFrom(int key) const {
    if (key > m_largest) return kEnd;
    if (key < m_smallest) key = m_smallest;
    for (std::size_t page = std::size_t(key) >> kShift; page < m_pages.size(); ++page) {
      const CPage* p = m_pages[page].get();
      if (!p) continue;
      const int first = int(page << kShift);
      for (int i = key > first ? key - first : 0; i < kPage; ++i)
        if (Policy::Filled(p->entries[i])) return first + i;
    }
    return kEnd;
  }
  // The last key from `key` down that holds a filled slot, -1 when none does.
  int PreviousKeyFrom(int key) const {
    if (key > m_largest) key = m_largest;
    if (key < 0) return -1;
    for (std::size_t page = std::size_t(key) >> kShift;; --page) {
      if (const CPage* p = m_pages[page].get()) {
        const int first = int(page << kShift);
        for (int i = key - first < kMask ? key - first : kMask; i >= 0; --i)
          if (Policy::Filled(p->entries[i])) return first + i;
      }
      if (page == 0) return -1;
    }
  }

private:
  static constexpr int kShift = 5;
  static constexpr int kPage = 1 << kShift;
  static constexpr int kMask = kPage - 1;
  struct CPage {
    mutable std::array<Slot, kPage> entries{};
    int count = 0;
  };

  std::vector<std::unique_ptr<CPage>> m_pages;
  std::size_t m_count = 0;
  int m_largest = -1;
  int m_smallest = -1;
};

template <class T>
class CKeyedTable {
public:
  using key_type = int;
  using mapped_type = T*;
  using value_type = std::pair<int, T*>;

private:
  struct CPolicy {
    static bool Filled(const value_type& slot) { return slot.second != nullptr; }
    static void Start(value_type& slot, int key) { slot.first = key; }
  };
  using Pages = CKeyedPages<value_type, CPolicy>;

public:
  static constexpr int kLargestKey = Pages::kLargestKey;

  using const_iterator = CKeyIterator<CKeyedTable, int, value_type>;
  using iterator = const_iterator;

  CKeyedTable() = default;
  CKeyedTable(const CKeyedTable&) = delete;
  CKeyedTable& operator=(const CKeyedTable&) = delete;

  T* Find(int key) const {
    const value_type* slot = m_pages.Find(key);
    return slot ? slot->second : nullptr;
  }

  // False, changing nothing, when the key holds an item already or lies outside the keys.
  bool Insert(int key, T* item) {
    if (key < 0 || key > kLargestKey || !item) return false;
    value_type& slot = m_pages.Make(key);
    if (slot.second) return false;
    slot.second = item;
    m_pages.Filled(key);
    return true;
  }

  // False when the key holds no item.
  bool Erase(int key) {
    value_type* slot = m_pages.Find(key);
    if (!slot) return false;
    slot->second = nullptr;
    m_pages.Emptied(key);
    return true;
  }

  void clear() { m_pages.clear(); }

  std::size_t size() const { return m_pages.size(); }
  bool empty() const { return m_pages.size() == 0; }
  std::size_t count(int key) const { return Find(key) ? 1 : 0; }
  const_iterator begin() const { return const_iterator(this, m_pages.NextKeyFrom(0)); }
  const_iterator end() const { return const_iterator(this, Pages::kEnd); }
  const_iterator find(int key) const { return Find(key) ? const_iterator(this, key) : end(); }

  // The largest key that holds an item, -1 when the table is empty.
  int LargestKey() const { return m_pages.Largest(); }
  // The item of the nearest key above `key` that holds one (After) or below it (Before); nullptr
  // when there is none.
  T* After(int key) const { return At(m_pages.NextKeyFrom(key < 0 ? 0 : key + 1)); }
  T* Before(int key) const { return At(m_pages.PreviousKeyFrom(key - 1)); }
  // The same around the ends, as a Next or Prev button steps through the items: after the last
  // comes the first, before the first the last; nullptr when `key` holds no item.
  T* AfterAround(int key) const {
    if (!Find(key)) return nullptr;
    T* after = After(key);
    return after ? after : At(m_pages.Smallest());
  }
  T* BeforeAround(int key) const {
    if (!Find(key)) return nullptr;
    T* before = Before(key);
    return before ? before : At(m_pages.Largest());
  }

private:
  friend const_iterator;
  const value_type* EntryAt(int key) const { return &m_pages.At(key); }
  int KeyAfter(int key) const { return m_pages.NextKeyFrom(key + 1); }
  T* At(int key) const { return key < 0 || key == Pages::kEnd ? nullptr : Find(key); }

  Pages m_pages;
};

// The same for items keyed by a pair of whole numbers (IdPairKey: the first in the high half), in
// the order of the key: the slot of each first number holds the items of that first number in a
// small vector sorted by the key, inside the page (no allocation of its own beyond the vector's
// room). An iterator is a key, as above.
template <class T>
class CPairKeyedTable {
public:
  using key_type = std::int64_t;
  using mapped_type = T*;
  using value_type = std::pair<std::int64_t, T*>;

  using const_iterator = CKeyIterator<CPairKeyedTable, std::int64_t, value_type>;
  using iterator = const_iterator;

  CPairKeyedTable() = default;
  CPairKeyedTable(const CPairKeyedTable&) = delete;
  CPairKeyedTable& operator=(const CPairKeyedTable&) = delete;

  T* Find(std::int64_t key) const {
    const value_type* entry = EntryAt(key);
    return entry ? entry->second : nullptr;
  }
  // False, changing nothing, when the key holds an item already or its first number lies outside
  // the keys of CKeyedTable.
  bool Insert(std::int64_t key, T* item) {
    const int first = First(key);
    if (first < 0 || first > Rows::kLargestKey || !item) return false;
    Row& row = m_rows.Make(first);
    const auto at = LowerBound(row, key);
    if (at != row.end() && at->first == key) return false;
    const bool wasEmpty = row.empty();
    row.insert(at, value_type(key, item));
    if (wasEmpty) m_rows.Filled(first);
    ++m_count;
    return true;
  }
  bool Erase(std::int64_t key) {
    Row* row = m_rows.Find(First(key));
    if (!row) return false;
    const auto at = LowerBound(*row, key);
    if (at == row->end() || at->first != key) return false;
    row->erase(at);
    --m_count;
    if (row->empty()) {
      Row().swap(*row);  // its room goes with it
      m_rows.Emptied(First(key));
    }
    return true;
  }
  void clear() {
    m_rows.clear();
    m_count = 0;
  }

  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  const_iterator begin() const {
    const int first = m_rows.NextKeyFrom(0);
    return const_iterator(this, first == Rows::kEnd ? kEnd : m_rows.At(first).front().first);
  }
  const_iterator end() const { return const_iterator(this, kEnd); }

private:
  static constexpr std::int64_t kEnd = INT64_MAX;
  using Row = std::vector<value_type>;  // by key
  struct CPolicy {
    static bool Filled(const Row& row) { return !row.empty(); }
    static void Start(Row&, int) {}
  };
  using Rows = CKeyedPages<Row, CPolicy>;
  friend const_iterator;
  static int First(std::int64_t key) { return int(key >> 32); }
  // The first entry of a row (const or not) at or above `key`.
  template <class R>
  static auto LowerBound(R& entries, std::int64_t key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const value_type& entry, std::int64_t k) { return entry.first < k; });
  }
  const value_type* EntryAt(std::int64_t key) const {
    if (key == kEnd) return nullptr;
    const Row* row = m_rows.Find(First(key));
    if (!row) return nullptr;
    const auto at = LowerBound(*row, key);
    return at != row->end() && at->first == key ? &*at : nullptr;
  }
  // The first key above `key` that holds an item, kEnd when none does.
  std::int64_t KeyAfter(std::int64_t key) const {
    if (key == kEnd) return kEnd;
    if (const Row* row = m_rows.Find(First(key))) {
      const auto at = std::upper_bound(row->begin(), row->end(), key,
                                       [](std::int64_t k, const value_type& entry) { return k < entry.first; });
      if (at != row->end()) return at->first;
    }
    const int next = m_rows.NextKeyFrom(First(key) + 1);
    return next == Rows::kEnd ? kEnd : m_rows.At(next).front().first;
  }

  Rows m_rows;  // by the first number
  std::size_t m_count = 0;
};

// Calls `visit` with each entry of a table (or map of pointers) in order, asking for the items a
// few entries on from memory meanwhile: the items of a large network are not in the cache when a
// walk comes to them. The table is walked once: the entries read ahead wait in a short line, and
// `visit` is handed a copy of each. `visit` may delete the entry's item, but not change the table.
template <class Table, class Visit>
void WalkAhead(const Table& table, Visit visit) {
  constexpr std::size_t kDistance = 4;
  using Entry = std::pair<std::remove_const_t<typename Table::value_type::first_type>,
                          typename Table::value_type::second_type>;
  Entry waiting[kDistance];
  std::size_t count = 0, first = 0;  // entries waiting, and where the earliest of them lies
  for (const auto& entry : table) {
    __builtin_prefetch(entry.second);
    if (count < kDistance) {
      waiting[count++] = Entry(entry.first, entry.second);
      continue;
    }
    const Entry due = waiting[first];
    waiting[first] = Entry(entry.first, entry.second);
    first = (first + 1) % kDistance;
    visit(due);
  }
  for (std::size_t k = 0; k < count; ++k) visit(waiting[(first + k) % kDistance]);
}
