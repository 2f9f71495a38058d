#pragma once
// A short sequence kept inside its owner: the first N elements lie in the object itself, so that an
// item of the network with a few entries (a link's connectors, a store's flow groups) allocates no
// block of its own and a walk that reads the item finds them beside it. Beyond N the elements move,
// all together, to a vector, and come back into the object when the vector is emptied.
//
// The elements are contiguous either way and iterators are pointers; as with a vector, an insert
// or erase invalidates them. Elements must be default-constructible and assignable.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <class T, std::size_t N>
class CInlineVector {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  CInlineVector() = default;
  CInlineVector(const CInlineVector&) = delete;
  CInlineVector& operator=(const CInlineVector&) = delete;

  std::size_t size() const { return m_more.empty() ? m_count : m_more.size(); }
  bool empty() const { return size() == 0; }
  T* data() { return m_more.empty() ? m_inline : m_more.data(); }
  const T* data() const { return m_more.empty() ? m_inline : m_more.data(); }
  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  // Inserts value before `at`; returns where it now lies.
  iterator insert(const_iterator at, T value) {
    const std::size_t i = std::size_t(at - begin());
    if (m_more.empty() && m_count < N) {
      std::move_backward(m_inline + i, m_inline + m_count, m_inline + m_count + 1);
      m_inline[i] = std::move(value);
      ++m_count;
      return m_inline + i;
    }
    if (m_more.empty()) {
      // Either succeeds whole or leaves the elements where they were.
      std::vector<T> moved;
      moved.reserve(2 * N);
      moved.assign(std::make_move_iterator(m_inline), std::make_move_iterator(m_inline + m_count));
      moved.insert(moved.begin() + std::ptrdiff_t(i), std::move(value));
      m_more = std::move(moved);
      ClearInline();
      return m_more.data() + i;
    }
    return &*m_more.insert(m_more.begin() + std::ptrdiff_t(i), std::move(value));
  }
  template <class... Args>
  iterator emplace(const_iterator at, Args&&... args) {
    return insert(at, T(std::forward<Args>(args)...));
  }
  // Removes the element at `at`; returns where the one after it now lies.
  iterator erase(const_iterator at) {
    const std::size_t i = std::size_t(at - begin());
    if (!m_more.empty()) {
      m_more.erase(m_more.begin() + std::ptrdiff_t(i));
      return data() + i;  // back in the object once the vector is empty (then i is 0)
    }
    std::move(m_inline + i + 1, m_inline + m_count, m_inline + i);
    m_inline[--m_count] = T();
    return m_inline + i;
  }
  void clear() {
    m_more.clear();
    ClearInline();
  }

private:
  void ClearInline() {
    for (std::size_t i = 0; i < m_count; ++i) m_inline[i] = T();
    m_count = 0;
  }

  T m_inline[N] = {};
  std::vector<T> m_more;  // every element, while there are (or were, since it was last empty) more than N
  std::size_t m_count = 0;  // of m_inline, while m_more is empty
};
