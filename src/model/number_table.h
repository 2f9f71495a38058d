#pragma once
// A table of pointers by number (0 to 32767) beside an ordered map: a look-up is three array
// steps, never a tree walk. Built of blocks of 32 entries, made when a number of theirs is first
// set: no block of a kilobyte or more, which would make the allocator sort every small block freed
// so far (as tearing down the previous network leaves them) before handing it out.
#include <array>
#include <memory>

template <class T>
class CNumberTable {
public:
  static constexpr int kLimit = 32768;  // numbers 0 to kLimit - 1

  T* Find(int number) const {
    if (number < 0 || number >= kLimit) return nullptr;
    const Middle* middle = m_top[number >> 10].get();
    if (!middle) return nullptr;
    const Leaf* leaf = (*middle)[(number >> 5) & 31].get();
    return leaf ? (*leaf)[number & 31] : nullptr;
  }

  // Numbers outside the table are left out; null clears an entry.
  void Set(int number, T* value) {
    if (number < 0 || number >= kLimit) return;
    std::unique_ptr<Middle>& middle = m_top[number >> 10];
    if (!middle) {
      if (!value) return;
      middle = std::make_unique<Middle>();
    }
    std::unique_ptr<Leaf>& leaf = (*middle)[(number >> 5) & 31];
    if (!leaf) {
      if (!value) return;
      leaf = std::make_unique<Leaf>();
    }
    (*leaf)[number & 31] = value;
  }

  void Clear() {
    for (std::unique_ptr<Middle>& middle : m_top) middle.reset();
  }

private:
  using Leaf = std::array<T*, 32>;
  using Middle = std::array<std::unique_ptr<Leaf>, 32>;
  std::array<std::unique_ptr<Middle>, 32> m_top;
};
