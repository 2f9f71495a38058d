#include "platform/load_arena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>

#if KELVOR_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace kelvor {
namespace {

constexpr std::size_t kReserve = std::size_t(4) << 30;  // address space for blocks, at most
constexpr std::size_t kCommitStep = std::size_t(1) << 20;
// Spare blocks kept in memory beyond those that hold objects; more go back to the system when a
// reading scope closes.
constexpr std::size_t kWarmSpares = 512;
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
CBlock* g_spares = nullptr;  // spare blocks whose memory is kept, the next to reuse first
CBlock* g_lastSpare = nullptr;
std::size_t g_spareCount = 0;  // in g_spares
std::size_t g_blocksHeld = 0;
// Spare blocks whose memory went back to the system, in an array of the C heap (the program's
// operator new may be this very code); they are reused after the kept ones.
CBlock** g_returned = nullptr;
std::size_t g_returnedCount = 0;
std::size_t g_returnedRoom = 0;

struct CThreadArena {
  char* next = nullptr;
  char* limit = nullptr;
  CBlock* block = nullptr;
  std::int64_t handedOut = 0;
  int depth = 0;
};
// Constant-initialised: reading it in operator new needs no guard.
thread_local constinit CThreadArena t_arena;

#if KELVOR_ADDRESS_SANITIZER
// What the guard in front of an object holds: its size, and whether it is
// live, so that a second delete is reported instead of counted.
struct CObjectGuard {
  std::uint32_t size;
  std::uint32_t state;
};
static_assert(sizeof(CObjectGuard) <= kLoadArenaGuard);
constexpr std::uint32_t kLive = 0x4C495645;
constexpr std::uint32_t kReleased = 0x52454C53;

// The sanitizer watches a block as it watches the heap: everything after the
// block's count is poisoned until handed out.
void PoisonBlock(CBlock* block) {
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(CBlock), kLoadArenaBlock - sizeof(CBlock));
}

// Writes the guard at `at` and makes the n bytes after it usable.
void* HandOut(char* at, std::size_t n) {
  ASAN_UNPOISON_MEMORY_REGION(at, kLoadArenaGuard);
  *reinterpret_cast<CObjectGuard*>(at) = CObjectGuard{std::uint32_t(n), kLive};
  ASAN_POISON_MEMORY_REGION(at, kLoadArenaGuard);
  char* p = at + kLoadArenaGuard;
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  return p;
}

// Poisons a released object, wiped first so that the leak checker finds no
// pointers in it; a second release of it is reported as a use of poisoned
// memory.
void Wipe(void* p) {
  auto* guard = reinterpret_cast<CObjectGuard*>(static_cast<char*>(p) - kLoadArenaGuard);
  ASAN_UNPOISON_MEMORY_REGION(guard, kLoadArenaGuard);
  const CObjectGuard seen = *guard;
  guard->state = kReleased;
  ASAN_POISON_MEMORY_REGION(guard, kLoadArenaGuard);
  if (seen.state != kLive) {
    (void)*static_cast<volatile const char*>(p);  // poisoned: the sanitizer reports this delete
    std::abort();
  }
  std::memset(p, 0, seen.size);
  ASAN_POISON_MEMORY_REGION(p, (std::size_t(seen.size) + 15) & ~std::size_t(15));
}
#else
inline void PoisonBlock(CBlock*) {}
[[gnu::always_inline]] inline void* HandOut(char* at, std::size_t) { return at; }
inline void Wipe(void*) {}
#endif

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
#if KELVOR_ADDRESS_SANITIZER
      // Objects in the blocks hold the only pointers to some heap objects.
      __lsan_register_root_region(base, reserve);
#endif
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
    if (!g_spares) g_lastSpare = nullptr;
    --g_spareCount;
  } else if (g_returnedCount > 0) {
    // Its pages come back zeroed as they are touched.
    block = g_returned[--g_returnedCount];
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
  PoisonBlock(block);
  return block;
}

// A block freed of its objects is kept for reuse with its memory: tearing a large network down
// asks nothing of the system (a call per block cost a millisecond each on a busy machine), and the
// next document read (an Undo, an Open) finds its memory in place. What stays spare beyond need
// goes back when a reading scope closes (TrimSpares).
void GiveBack(CBlock* block) {
  std::lock_guard<std::mutex> hold(g_lock);
  --g_blocksHeld;
  if (KELVOR_ADDRESS_SANITIZER && g_lastSpare) {
    // Reused last, so that a stale pointer into it meets poisoned memory as
    // long as possible.
    block->nextSpare = nullptr;
    g_lastSpare->nextSpare = block;
  } else {
    block->nextSpare = g_spares;
    g_spares = block;
  }
  if (!block->nextSpare) g_lastSpare = block;
  ++g_spareCount;
}

// Gives the memory of the spare blocks beyond both the warm allowance and the number of blocks in
// use back to the system (a document about as large as the present one needs no more than that
// again), the highest blocks first, in one call for each run of neighbouring blocks. The blocks
// stay usable.
void TrimSpares() {
  std::lock_guard<std::mutex> hold(g_lock);
  const std::size_t keep = std::max(kWarmSpares, g_blocksHeld);
  if (g_spareCount <= keep) return;
  const std::size_t surplus = g_spareCount - keep;
  if (g_returnedCount + surplus > g_returnedRoom) {
    const std::size_t room = std::max<std::size_t>(2 * g_returnedRoom, g_returnedCount + surplus);
    void* grown = std::realloc(g_returned, room * sizeof(CBlock*));
    if (!grown) return;  // kept: nothing is lost but memory
    g_returned = static_cast<CBlock**>(grown);
    g_returnedRoom = room;
  }
  // The spares in address order; the surplus is taken from the top.
  CBlock** spares = g_returned + g_returnedCount;
  std::size_t n = 0;
  CBlock** all = static_cast<CBlock**>(std::malloc(g_spareCount * sizeof(CBlock*)));
  if (!all) return;
  for (CBlock* b = g_spares; b; b = b->nextSpare) all[n++] = b;
  std::sort(all, all + n, std::greater<CBlock*>());
  for (std::size_t i = 0; i < surplus; ++i) spares[i] = all[i];
  // The list keeps the rest, in the order it had.
  const CBlock* lowestReturned = all[surplus - 1];
  CBlock* kept = nullptr;
  CBlock* last = nullptr;
  for (CBlock* b = g_spares; b;) {
    CBlock* next = b->nextSpare;
    if (b < lowestReturned) {
      b->nextSpare = nullptr;
      if (last) last->nextSpare = b;
      else kept = b;
      last = b;
    }
    b = next;
  }
  std::free(all);
  g_spares = kept;
  g_lastSpare = last;
  g_spareCount -= surplus;
  // Highest first in the array, so that the lowest are reused first; runs of neighbours in one call.
  for (std::size_t i = 0; i < surplus;) {
    std::size_t j = i + 1;
    while (j < surplus && reinterpret_cast<char*>(spares[j]) + kLoadArenaBlock == reinterpret_cast<char*>(spares[j - 1]))
      ++j;
    ::madvise(spares[j - 1], (j - i) * kLoadArenaBlock, MADV_DONTNEED);
    i = j;
  }
  g_returnedCount += surplus;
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
[[gnu::noinline]] void* FromNewBlock(std::size_t n, std::size_t size) {
  if (g_unavailable.load(std::memory_order_relaxed)) return nullptr;
  CThreadArena& arena = t_arena;
  CloseBlock(arena);
  CBlock* block = TakeBlock();
  if (!block) return nullptr;
  arena.block = block;
  arena.next = reinterpret_cast<char*>(block) + sizeof(CBlock);
  arena.limit = reinterpret_cast<char*>(block) + kLoadArenaBlock;
  arena.handedOut = 1;
  char* at = arena.next;
  arena.next += size;
  return HandOut(at, n);
}

// From the block being filled when a scope is open on this thread and the request is small;
// nullptr leaves it to the heap.
[[gnu::always_inline]] inline void* FromArena(std::size_t n) {
  CThreadArena& arena = t_arena;
  if (arena.depth <= 0 || n > kLoadArenaLargest) return nullptr;
  const std::size_t size = kLoadArenaGuard + (n == 0 ? 16 : (n + 15) & ~std::size_t(15));
  if (std::size_t(arena.limit - arena.next) >= size) [[likely]] {
    char* at = arena.next;
    arena.next += size;
    ++arena.handedOut;
    return HandOut(at, n);
  }
  return FromNewBlock(n, size);
}

// True when p came from a block: it is released there.
inline bool ReleasedFromArena(void* p) {
  if (!InArena(p)) return false;
  Wipe(p);
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(kLoadArenaBlock - 1);
  CBlock* block = reinterpret_cast<CBlock*>(start);
  if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) GiveBack(block);
  return true;
}

#if KELVOR_ADDRESS_SANITIZER
// The allocation functions the program's own replace: the sanitizer's, found
// once. Heap requests go to the matching one, so that the sanitizer still
// checks that every object is released by the form that made it.
struct CHeapFunctions {
  void* (*newOne)(std::size_t);
  void* (*newArray)(std::size_t);
  void* (*newOneNothrow)(std::size_t, const std::nothrow_t&);
  void* (*newArrayNothrow)(std::size_t, const std::nothrow_t&);
  void (*deleteOne)(void*);
  void (*deleteArray)(void*);
  void (*deleteOneSized)(void*, std::size_t);
  void (*deleteArraySized)(void*, std::size_t);
  void (*deleteOneNothrow)(void*, const std::nothrow_t&);
  void (*deleteArrayNothrow)(void*, const std::nothrow_t&);
};

template <class F>
void Find(F& function, const char* name) {
  function = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
  if (!function) std::abort();
}

const CHeapFunctions& Heap() {
  static const CHeapFunctions heap = [] {
    CHeapFunctions h{};
    Find(h.newOne, "_Znwm");
    Find(h.newArray, "_Znam");
    Find(h.newOneNothrow, "_ZnwmRKSt9nothrow_t");
    Find(h.newArrayNothrow, "_ZnamRKSt9nothrow_t");
    Find(h.deleteOne, "_ZdlPv");
    Find(h.deleteArray, "_ZdaPv");
    Find(h.deleteOneSized, "_ZdlPvm");
    Find(h.deleteArraySized, "_ZdaPvm");
    Find(h.deleteOneNothrow, "_ZdlPvRKSt9nothrow_t");
    Find(h.deleteArrayNothrow, "_ZdaPvRKSt9nothrow_t");
    return h;
  }();
  return heap;
}

#else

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
  if (p && !ReleasedFromArena(p)) std::free(p);
}

#endif

}  // namespace

CLoadArenaScope::CLoadArenaScope() { ++t_arena.depth; }

CLoadArenaScope::~CLoadArenaScope() {
  CThreadArena& arena = t_arena;
  if (--arena.depth != 0) return;
  CloseBlock(arena);
  TrimSpares();
}

CLoadArenaStats LoadArenaStats() {
  std::lock_guard<std::mutex> hold(g_lock);
  return CLoadArenaStats{ReserveLocked(), g_blocksHeld, g_spareCount + g_returnedCount, g_returnedCount};
}

bool IsLoadArenaMemory(const void* p) { return p && InArena(p); }

}  // namespace kelvor

// The program's allocation functions: the general heap, except on a thread
// inside a reading scope. Every form routes here, so that whatever deletes an
// object finds where it came from.
#if KELVOR_ADDRESS_SANITIZER

void* operator new(std::size_t n) {
  if (void* p = kelvor::FromArena(n)) return p;
  return kelvor::Heap().newOne(n);
}
void* operator new[](std::size_t n) {
  if (void* p = kelvor::FromArena(n)) return p;
  return kelvor::Heap().newArray(n);
}
void* operator new(std::size_t n, const std::nothrow_t& tag) noexcept {
  if (void* p = kelvor::FromArena(n)) return p;
  return kelvor::Heap().newOneNothrow(n, tag);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
  if (void* p = kelvor::FromArena(n)) return p;
  return kelvor::Heap().newArrayNothrow(n, tag);
}
void operator delete(void* p) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteOne(p);
}
void operator delete[](void* p) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteArray(p);
}
void operator delete(void* p, std::size_t n) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteOneSized(p, n);
}
void operator delete[](void* p, std::size_t n) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteArraySized(p, n);
}
void operator delete(void* p, const std::nothrow_t& tag) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteOneNothrow(p, tag);
}
void operator delete[](void* p, const std::nothrow_t& tag) noexcept {
  if (!p || !kelvor::ReleasedFromArena(p)) kelvor::Heap().deleteArrayNothrow(p, tag);
}

#else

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
