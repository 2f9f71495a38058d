#include "model/pooled_object.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KELVOR_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVOR_POOLS_OFF 1
#endif
#endif

namespace kelvor {

#if defined(KELVOR_POOLS_OFF)

void* PooledAllocate(std::size_t bytes) { return ::operator new(bytes); }
void PooledFree(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct CFreeBlock {
  CFreeBlock* next;
};

std::size_t ClassOf(std::size_t bytes) { return (bytes + kStep - 1) / kStep - 1; }

// Blocks of ended threads, and every slab ever taken (kept reachable: they are never freed).
struct CDepot {
  std::mutex mutex;
  std::atomic<bool> holds[kClasses] = {};  // whether heads[c] has blocks, asked without the lock
  CFreeBlock* heads[kClasses] = {};
  std::vector<void*> slabs;
};

CDepot& Depot() {
  static CDepot* depot = new CDepot;  // never destroyed: threads may end after static destruction began
  return *depot;
}

// A thread's lists. Plain data, so that reaching them is one instruction; the object that hands
// them to the depot when the thread ends is made on the thread's first refill.
struct CThreadPools {
  CFreeBlock* heads[kClasses];
  char* slabNext;
  char* slabEnd;
  bool handsOver;
};

thread_local CThreadPools t_pools;

struct CThreadEnd {
  ~CThreadEnd() {
    // The rest of the current slab is left unused; the free lists go to the depot.
    CDepot& depot = Depot();
    std::lock_guard<std::mutex> lock(depot.mutex);
    for (std::size_t c = 0; c < kClasses; ++c) {
      CFreeBlock* head = t_pools.heads[c];
      if (!head) continue;
      CFreeBlock* tail = head;
      while (tail->next) tail = tail->next;
      tail->next = depot.heads[c];
      depot.heads[c] = head;
      t_pools.heads[c] = nullptr;
      depot.holds[c].store(true, std::memory_order_relaxed);
    }
  }
};

[[gnu::noinline]] void* Refill(std::size_t c) {
  CThreadPools& pools = t_pools;
  if (!pools.handsOver) {
    static thread_local CThreadEnd end;
    (void)&end;
    pools.handsOver = true;
  }
  if (CDepot& depot = Depot(); depot.holds[c].load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> lock(depot.mutex);
    if (CFreeBlock* taken = depot.heads[c]) {
      depot.heads[c] = nullptr;
      depot.holds[c].store(false, std::memory_order_relaxed);
      pools.heads[c] = taken->next;
      return taken;
    }
  }
  const std::size_t size = (c + 1) * kStep;
  if (std::size_t(pools.slabEnd - pools.slabNext) < size) {
    char* slab = static_cast<char*>(::operator new(kSlabBytes));
    {
      CDepot& depot = Depot();
      std::lock_guard<std::mutex> lock(depot.mutex);
      depot.slabs.push_back(slab);
    }
    pools.slabNext = slab;
    pools.slabEnd = slab + kSlabBytes;
  }
  void* block = pools.slabNext;
  pools.slabNext += size;
  return block;
}

}  // namespace

void* PooledAllocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
  const std::size_t c = ClassOf(bytes);
  CFreeBlock*& head = t_pools.heads[c];
  if (CFreeBlock* block = head) {
    head = block->next;
    return block;
  }
  return Refill(c);
}

void PooledFree(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0 || bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  CFreeBlock*& head = t_pools.heads[ClassOf(bytes)];
  CFreeBlock* freed = static_cast<CFreeBlock*>(block);
  freed->next = head;
  head = freed;
}

#endif

}  // namespace kelvor
