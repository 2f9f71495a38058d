#pragma once
// Pooled allocation of the model's small objects. A document holds tens of thousands of links,
// connectors, stage runs, intergreens, delays, phases and timing records, and every Open and
// every Undo builds them all anew right after the previous network was torn down: the general
// heap then sorts its freed chunks on nearly every request. A class that names
// KELVOR_POOLED_OBJECT in its body takes its objects from free lists kept per size (16-byte
// steps up to 1,024 bytes, larger sizes from the heap): a request is a pointer taken off a list.
//
// The lists belong to the thread that frees (a block freed on another thread than the one that
// made it simply joins that thread's list); a thread that ends hands its lists to a shared
// depot, from which the next thread short of blocks takes them. Memory taken for the pools is
// kept for the program's life and reused for later documents; it is never returned to the heap.
// Under AddressSanitizer every object comes from the heap, so use after free is still caught.
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace kelvor {

void* PooledAllocate(std::size_t bytes);
void PooledFree(void* block, std::size_t bytes) noexcept;

}  // namespace kelvor

// In a class body: its objects (and those of classes derived from it) come from the pools. A
// class whose objects are deleted through a base pointer needs a virtual destructor there, as
// it always did: the sized delete then gets the size of the object made.
#define KELVOR_POOLED_OBJECT                                                                         \
  static void* operator new(std::size_t bytes) { return ::kelvor::PooledAllocate(bytes); }         \
  static void operator delete(void* block, std::size_t bytes) noexcept { ::kelvor::PooledFree(block, bytes); }

// The same pools for the nodes of the model's ordered indexes (a node per entry): a map or set
// with this allocator iterates and answers exactly as the standard one does.
template <class T>
struct CPooledAllocator {
  using value_type = T;
  CPooledAllocator() noexcept = default;
  template <class U>
  CPooledAllocator(const CPooledAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(::kelvor::PooledAllocate(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { ::kelvor::PooledFree(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const CPooledAllocator<U>&) const noexcept {
    return true;
  }
};

template <class Key, class Value, class Less = std::less<Key>>
using CPooledMap = std::map<Key, Value, Less, CPooledAllocator<std::pair<const Key, Value>>>;
template <class Key, class Less = std::less<Key>>
using CPooledSet = std::set<Key, Less, CPooledAllocator<Key>>;
