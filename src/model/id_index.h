#pragma once
// An index of a small collection's items by a key of theirs (an id, a number), kept as a vector
// sorted by the key: a collection that holds a handful of items (a node's links, stages or
// phases) needs no tree node per item. Keys that come in the index's order (ids are handed out
// rising, a file lists a node's links highest number first) are added at the end.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class T, class Less = std::less<int>>
class CSortedIndex {
public:
  using Entry = std::pair<int, T*>;
  using value_type = Entry;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // False, changing nothing, when the key is already there.
  bool Insert(int id, T* item) {
    if (m_entries.empty() || Less()(m_entries.back().first, id)) {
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
  // The item of the first key in the index's order; the index must not be empty.
  T* First() const { return m_entries.front().second; }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

private:
  const_iterator LowerBound(int id) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                            [](const Entry& entry, int key) { return Less()(entry.first, key); });
  }
  std::vector<Entry> m_entries;
};

// Items by id, in rising id.
template <class T>
using CIdIndex = CSortedIndex<T>;
