#pragma once
// An index of a collection's items by id, kept as a vector sorted by id: a collection that holds
// a handful of items (a node's links, stages or phases) needs no tree node per item, and ids are
// handed out in rising order, so an item is added at the end.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class CIdIndex {
public:
  using Entry = std::pair<int, T*>;

  // False, changing nothing, when the id is already there.
  bool Insert(int id, T* item) {
    if (m_entries.empty() || m_entries.back().first < id) {
      m_entries.emplace_back(id, item);
      return true;
    }
    const auto at = LowerBound(id);
    if (at != m_entries.end() && at->first == id) return false;
    m_entries.insert(at, Entry(id, item));
    return true;
  }
  T* Find(int id) const {
    const auto at = LowerBound(id);
    return at != m_entries.end() && at->first == id ? at->second : nullptr;
  }
  bool Erase(int id) {
    const auto at = LowerBound(id);
    if (at == m_entries.end() || at->first != id) return false;
    m_entries.erase(at);
    return true;
  }
  bool Empty() const { return m_entries.empty(); }
  std::size_t Size() const { return m_entries.size(); }
  // The item of the lowest id; the index must not be empty.
  T* First() const { return m_entries.front().second; }
  typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
  typename std::vector<Entry>::const_iterator LowerBound(int id) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                            [](const Entry& entry, int key) { return entry.first < key; });
  }
  std::vector<Entry> m_entries;
};
