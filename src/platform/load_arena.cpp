#include "platform/load_arena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>

// The address sanitizer must see every object to find a use after free; it gets
// the heap alone.
#if defined(__SANITIZE_ADDRESS__)
#define KELVOR_LOAD_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVOR_LOAD_ARENA 0
#endif
#endif
#ifndef KELVOR_LOAD_ARENA
#define KELVOR_LOAD_ARENA 1
#endif

namespace kelvor {
namespace {

#if KELVOR_LOAD_ARENA

constexpr std::size_t kReserve = std::size_t(4) << 30;  // address space for blocks, at most
constexpr std::size_t kCommitStep = std::size_t(1) << 20;
constexpr std::size_t kPage = 4096;       // a spare block's first page, which holds its count, stays
constexpr std::size_t kWarmSpares = 512;  // spare blocks kept in memory; more go back to the system
// A block being filled holds this on its count, so that deleting its objects
// meanwhile never makes the count reach 0; closing the block replaces it with
// the number handed out.
constexpr std::int64_t kFillingBias = std::int64_t(1) << 40;

struct alignas(64) CBlock {
  std::atomic<std::int64_t> live;
  CBlock* nextSpare;
};
static_assert(kLoadArenaBlock % alignof(CBlock) == 0);

// Set once, under the lock, before any block is handed out; read by every
// delete.
std::atomic<char*> g_base{nullptr};
std::atomic<char*> g_end{nullptr};

constinit std::mutex g_lock;
// Set when no range could be reserved: scopes then leave every request to the
// heap.
std::atomic<bool> g_unavailable{false};
// Guarded by g_lock.
bool g_reserveTried = false;
char* g_committed = nullptr;  // end of the memory made usable
char* g_untouched = nullptr;  // blocks from here on were never handed out
CBlock* g_spares = nullptr;
std::size_t g_spareCount = 0;
std::size_t g_blocksHeld = 0;

struct CThreadArena {
  char* next = nullptr;
  char* limit = nullptr;
  CBlock* block = nullptr;
  std::int64_t handedOut = 0;
  int depth = 0;
};
// Constant-initialised: reading it in operator new needs no guard.
thread_local constinit CThreadArena t_arena;

bool ReserveLocked() {
  if (!g_reserveTried) {
    g_reserveTried = true;
    // One range of address space (under a limit of address space, an eighth of it
    // at most), aligned to a block so that an object finds its block's count.
    std::size_t reserve = kReserve;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      reserve = std::min<std::size_t>(reserve, std::size_t(limit.rlim_cur / 8) & ~(kCommitStep - 1));
    void* raw = reserve < kCommitStep ? MAP_FAILED
                                      : ::mmap(nullptr, reserve + kLoadArenaBlock, PROT_NONE,
                                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw != MAP_FAILED) {
      const std::uintptr_t start =
          (reinterpret_cast<std::uintptr_t>(raw) + kLoadArenaBlock - 1) & ~std::uintptr_t(kLoadArenaBlock - 1);
      char* base = reinterpret_cast<char*>(start);
      g_committed = base;
      g_untouched = base;
      g_end.store(base + reserve, std::memory_order_release);
      g_base.store(base, std::memory_order_release);
    } else {
      g_unavailable.store(true, std::memory_order_relaxed);
    }
  }
  return g_base.load(std::memory_order_relaxed) != nullptr;
}

CBlock* TakeBlock() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!ReserveLocked()) return nullptr;
  CBlock* block = g_spares;
  if (block) {
    g_spares = block->nextSpare;
    --g_spareCount;
  } else {
    char* end = g_end.load(std::memory_order_relaxed);
    if (g_untouched + kLoadArenaBlock > end) return nullptr;  // the range is used up
    if (g_untouched + kLoadArenaBlock > g_committed) {
      if (::mprotect(g_committed, kCommitStep, PROT_READ | PROT_WRITE) != 0) return nullptr;
      g_committed += kCommitStep;
    }
    block = reinterpret_cast<CBlock*>(g_untouched);
    g_untouched += kLoadArenaBlock;
  }
  ++g_blocksHeld;
  block->live.store(kFillingBias, std::memory_order_relaxed);
  block->nextSpare = nullptr;
  return block;
}

void GiveBack(CBlock* block) {
  std::lock_guard<std::mutex> hold(g_lock);
  --g_blocksHeld;
  // Beyond the warm spares the memory goes back to the system; the block stays
  // usable.
  if (g_spareCount >= kWarmSpares)
    ::madvise(reinterpret_cast<char*>(block) + kPage, kLoadArenaBlock - kPage, MADV_DONTNEED);
  block->nextSpare = g_spares;
  g_spares = block;
  ++g_spareCount;
}

// Replaces the filling bias by the number of objects handed out from the block.
void CloseBlock(CThreadArena& arena) {
  if (!arena.block) return;
  const std::int64_t change = arena.handedOut - kFillingBias;
  if (arena.block->live.fetch_add(change, std::memory_order_acq_rel) + change == 0) GiveBack(arena.block);
  arena = CThreadArena{nullptr, nullptr, nullptr, 0, arena.depth};
}

inline bool InArena(const void* p) {
  const char* c = static_cast<const char*>(p);
  return c >= g_base.load(std::memory_order_acquire) && c < g_end.load(std::memory_order_acquire);
}

// The first request that does not fit the block being filled: the next block serves it.
[[gnu::noinline]] void* FromNewBlock(std::size_t size) {
  if (g_unavailable.load(std::memory_order_relaxed)) return nullptr;
  CThreadArena& arena = t_arena;
  CloseBlock(arena);
  CBlock* block = TakeBlock();
  if (!block) return nullptr;
  arena.block = block;
  arena.next = reinterpret_cast<char*>(block) + sizeof(CBlock);
  arena.limit = reinterpret_cast<char*>(block) + kLoadArenaBlock;
  arena.handedOut = 1;
  void* p = arena.next;
  arena.next += size;
  return p;
}

// From the block being filled when a scope is open on this thread and the request is small;
// nullptr leaves it to the heap.
[[gnu::always_inline]] inline void* FromArena(std::size_t n) {
  CThreadArena& arena = t_arena;
  if (arena.depth <= 0 || n > kLoadArenaLargest) return nullptr;
  const std::size_t size = n == 0 ? 16 : (n + 15) & ~std::size_t(15);
  if (std::size_t(arena.limit - arena.next) >= size) [[likely]] {
    void* p = arena.next;
    arena.next += size;
    ++arena.handedOut;
    return p;
  }
  return FromNewBlock(size);
}

[[gnu::noinline]] void* FromHeap(std::size_t n) {
  for (;;) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

inline void* Allocate(std::size_t n) {
  if (void* p = FromArena(n)) return p;
  return std::malloc(n == 0 ? 1 : n);
}

inline void Release(void* p) {
  if (!p) return;
  if (InArena(p)) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kLoadArenaBlock - 1);
    CBlock* block = reinterpret_cast<CBlock*>(start);
    if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) GiveBack(block);
    return;
  }
  std::free(p);
}

#endif  // KELVOR_LOAD_ARENA

}  // namespace

#if KELVOR_LOAD_ARENA

CLoadArenaScope::CLoadArenaScope() { ++t_arena.depth; }

CLoadArenaScope::~CLoadArenaScope() {
  CThreadArena& arena = t_arena;
  if (--arena.depth == 0) CloseBlock(arena);
}

CLoadArenaStats LoadArenaStats() {
  std::lock_guard<std::mutex> hold(g_lock);
  return CLoadArenaStats{ReserveLocked(), g_blocksHeld, g_spareCount};
}

bool IsLoadArenaMemory(const void* p) { return p && InArena(p); }

#else

CLoadArenaScope::CLoadArenaScope() = default;
CLoadArenaScope::~CLoadArenaScope() = default;
CLoadArenaStats LoadArenaStats() { return {}; }
bool IsLoadArenaMemory(const void*) { return false; }

#endif

}  // namespace kelvor

#if KELVOR_LOAD_ARENA

// The program's allocation functions: the general heap, except on a thread
// inside a reading scope. Every form routes here, so that whatever deletes an
// object finds where it came from.
void* operator new(std::size_t n) {
  if (void* p = kelvor::FromArena(n)) return p;
  return kelvor::FromHeap(n);
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return kelvor::Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return kelvor::Allocate(n); }
void operator delete(void* p) noexcept { kelvor::Release(p); }
void operator delete[](void* p) noexcept { kelvor::Release(p); }
void operator delete(void* p, std::size_t) noexcept { kelvor::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { kelvor::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kelvor::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kelvor::Release(p); }

#endif
