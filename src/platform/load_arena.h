#pragma once
// Memory handed out in order while a document is read.
//
// Reading a document builds tens of thousands of small objects (links,
// connectors, stages, their lists and index entries) one after another, and an
// Undo or Open tears the previous document's down just before. The general heap
// then hands the new objects out of the freed ones' remains, scattered, at a
// cost per object. While a CLoadArenaScope is open on a thread, the program's
// `operator new` on that thread serves requests of up to kLoadArenaLargest
// bytes from blocks of kLoadArenaBlock bytes instead, one after another: a
// document read in one go lies in memory in the order it was read.
//
// Nothing else changes for the objects: they are deleted as usual, on any
// thread, at any time. Each block counts the objects it holds and goes back for
// reuse when the last of them is deleted and no scope still fills it, so an
// object that outlives the document (an error message kept by the caller, a
// value moved elsewhere) keeps only its own block. A deleted object's room is
// not reused before its whole block is free: a document edited for a long time
// after reading keeps the room of what was deleted until it is closed or
// replaced.
//
// A freed block keeps its memory for the next document read, so that tearing a
// large network down asks nothing of the system and an Undo of it faults no
// memory in again. When a reading scope closes, the spare blocks beyond 512
// (32 MB) and beyond the number in use go back to the system, a call for each
// run of neighbouring blocks.
//
// The blocks lie in one range of address space reserved on first use. Where it
// cannot be reserved, scopes do nothing and every request goes to the general
// heap.
//
// In builds with the address sanitizer the blocks are watched as the heap is:
// a block's free room, a released object's bytes and a guard in front of every
// object are poisoned, so a use after free or an overrun of an object read from
// a document is reported; heap requests keep the sanitizer's own allocator.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KELVOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVOR_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KELVOR_ADDRESS_SANITIZER
#define KELVOR_ADDRESS_SANITIZER 0
#endif

namespace kelvor {

inline constexpr std::size_t kLoadArenaBlock = 64 * 1024;
inline constexpr std::size_t kLoadArenaLargest = 8 * 1024;
// The guard in front of each object from a block: with the address sanitizer
// only.
inline constexpr std::size_t kLoadArenaGuard = KELVOR_ADDRESS_SANITIZER ? 16 : 0;

// Opens a reading scope on this thread for its lifetime; scopes nest. When the
// outermost one closes, the block it was filling is closed too (it goes back
// once its objects are deleted).
class CLoadArenaScope {
public:
  CLoadArenaScope();
  ~CLoadArenaScope();
  CLoadArenaScope(const CLoadArenaScope&) = delete;
  CLoadArenaScope& operator=(const CLoadArenaScope&) = delete;
};

struct CLoadArenaStats {
  bool available = false;          // scopes serve requests from blocks in this process
  std::size_t blocksHeld = 0;      // blocks that hold objects or are being filled
  std::size_t blocksSpare = 0;     // blocks ready for reuse
  std::size_t blocksReturned = 0;  // of those, the ones whose memory went back to the system
};
CLoadArenaStats LoadArenaStats();

// True when p was handed out from a block (for tests and checks).
bool IsLoadArenaMemory(const void* p);

}  // namespace kelvor
