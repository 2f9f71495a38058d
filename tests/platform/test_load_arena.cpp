// The reading scope's memory: handed out in order, given back when its objects
// are gone, whichever thread deletes them and whenever.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/load_arena.h"

using kelvor::CLoadArenaScope;
using kelvor::IsLoadArenaMemory;
using kelvor::LoadArenaStats;

namespace {

bool Available() {
  // Opening a scope and asking once reserves the range where the process allows
  // it.
  {
    CLoadArenaScope scope;
    delete new int(1);
  }
  return LoadArenaStats().available;
}

struct CItem {
  int number = 0;
  std::string name;
  std::vector<int> values;
};

}  // namespace

TEST(LoadArena, ObjectsMadeInsideAScopeLieInOrderAndOthersComeFromTheHeap) {
  if (!Available()) GTEST_SKIP() << "no reading memory in this build or process";
  auto outside = std::make_unique<int>(7);
  EXPECT_FALSE(IsLoadArenaMemory(outside.get()));
  std::vector<std::unique_ptr<CItem>> items;
  items.reserve(100);  // the list itself from the heap, so that only the items
                       // lie in the scope's block
  {
    CLoadArenaScope scope;
    for (int i = 0; i < 100; ++i) items.push_back(std::make_unique<CItem>());
    // A request larger than the largest served size goes to the heap.
    auto large = std::make_unique<char[]>(kelvor::kLoadArenaLargest + 1);
    EXPECT_FALSE(IsLoadArenaMemory(large.get()));
  }
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_TRUE(IsLoadArenaMemory(items[i].get())) << i;
  // One after another, each rounded to 16 bytes (behind its guard, where the
  // address sanitizer watches).
  for (std::size_t i = 1; i < 10; ++i) {
    const auto gap = reinterpret_cast<char*>(items[i].get()) - reinterpret_cast<char*>(items[i - 1].get());
    EXPECT_EQ(gap, std::ptrdiff_t(kelvor::kLoadArenaGuard + (sizeof(CItem) + 15) / 16 * 16)) << i;
  }
  auto after = std::make_unique<int>(8);
  EXPECT_FALSE(IsLoadArenaMemory(after.get()));
}

TEST(LoadArena, BlocksGoBackWhenTheirLastObjectIsDeletedWhereverAndWheneverThatHappens) {
  if (!Available()) GTEST_SKIP() << "no reading memory in this build or process";
  const std::size_t heldBefore = LoadArenaStats().blocksHeld;
  struct CCase {
    const char* what;
    bool deleteInsideScope;
    bool deleteOnAnotherThread;
  };
  for (const CCase& c : {CCase{"after the scope", false, false}, CCase{"inside the scope", true, false},
                         CCase{"on another thread", false, true}}) {
    SCOPED_TRACE(c.what);
    auto map = std::make_unique<std::map<int, std::string>>();
    std::unique_ptr<std::map<int, std::string>> survivor;
    {
      CLoadArenaScope scope;
      // Many blocks' worth of small objects, as a large document makes.
      for (int i = 0; i < 20000; ++i) (*map)[i] = std::string(40, char('a' + i % 26));
      EXPECT_GT(LoadArenaStats().blocksHeld, heldBefore + 10);
      survivor = std::make_unique<std::map<int, std::string>>();
      (*survivor)[1] = std::string(40, 'z');
      if (c.deleteInsideScope) map.reset();
    }
    if (c.deleteOnAnotherThread) {
      std::thread([&map] { map.reset(); }).join();
    } else {
      map.reset();
    }
    // The survivor keeps only the last block (the one it shares with the map's
    // last entries).
    EXPECT_LE(LoadArenaStats().blocksHeld, heldBefore + 1);
    EXPECT_EQ((*survivor)[1], std::string(40, 'z'));
    survivor.reset();
    EXPECT_EQ(LoadArenaStats().blocksHeld, heldBefore);
  }
  // A freed block serves the next scope.
  const std::size_t spares = LoadArenaStats().blocksSpare;
  EXPECT_GT(spares, 10u);
  std::unique_ptr<int> again;
  {
    CLoadArenaScope scope;
    again = std::make_unique<int>(3);
  }
  EXPECT_TRUE(IsLoadArenaMemory(again.get()));
  EXPECT_EQ(LoadArenaStats().blocksSpare, spares - 1);
  again.reset();
  EXPECT_EQ(LoadArenaStats().blocksHeld, heldBefore);
}

TEST(LoadArena, FreedBlocksKeepTheirMemoryUntilAReadFindsMoreSpareThanItNeeds) {
  if (!Available()) GTEST_SKIP() << "no reading memory in this build or process";
  // A document of 700 blocks (45 MB): the largest objects served, seven to a block.
  const auto read = [](std::vector<std::unique_ptr<char[]>>& into, std::size_t blocks) {
    CLoadArenaScope scope;
    for (std::size_t i = 0; i < blocks * 7; ++i) {
      into.push_back(std::make_unique<char[]>(kelvor::kLoadArenaLargest));
      into.back()[0] = char(i);
    }
  };
  std::vector<std::unique_ptr<char[]>> large;
  large.reserve(700 * 7);
  read(large, 700);
  const auto before = LoadArenaStats();
  // Torn down, as an Undo or Open replaces a network: every block spare, no memory given back.
  large.clear();
  const auto tornDown = LoadArenaStats();
  EXPECT_GE(tornDown.blocksSpare, before.blocksSpare + 690);
  EXPECT_EQ(tornDown.blocksReturned, before.blocksReturned);
  // A small document read next: the spares beyond 512 go back, the rest stay.
  std::unique_ptr<int> small;
  {
    CLoadArenaScope scope;
    small = std::make_unique<int>(1);
  }
  const auto trimmed = LoadArenaStats();
  EXPECT_EQ(trimmed.blocksSpare - trimmed.blocksReturned, std::max<std::size_t>(512, trimmed.blocksHeld));
  EXPECT_GT(trimmed.blocksReturned, tornDown.blocksReturned);
  // The large one read again takes the spare blocks, those kept first, before any new range.
  read(large, 700);
  const auto again = LoadArenaStats();
  const std::size_t kept = trimmed.blocksSpare - trimmed.blocksReturned;
  const std::size_t reused = std::min<std::size_t>(700, trimmed.blocksSpare);
  ASSERT_LT(kept, reused);
  EXPECT_EQ(again.blocksSpare, trimmed.blocksSpare - reused);
  EXPECT_EQ(again.blocksReturned, trimmed.blocksReturned - (reused - kept));
  EXPECT_EQ(again.blocksHeld, before.blocksHeld + 1);  // the small one's block besides
  for (std::size_t i = 0; i < large.size(); i += 97) EXPECT_EQ(large[i][0], char(i)) << i;
  large.clear();
  small.reset();
}

TEST(LoadArena, ScopesNestAndEachThreadFillsItsOwnBlocks) {
  if (!Available()) GTEST_SKIP() << "no reading memory in this build or process";
  const std::size_t heldBefore = LoadArenaStats().blocksHeld;
  std::unique_ptr<int> outer, inner, afterInner, otherThread, outside;
  {
    CLoadArenaScope scope;
    outer = std::make_unique<int>(1);
    {
      CLoadArenaScope nested;
      inner = std::make_unique<int>(2);
    }
    // Still inside the outer scope, in the same block.
    afterInner = std::make_unique<int>(3);
    std::thread([&otherThread, &outside] {
      outside = std::make_unique<int>(4);
      CLoadArenaScope own;
      otherThread = std::make_unique<int>(5);
    }).join();
  }
  EXPECT_TRUE(IsLoadArenaMemory(outer.get()));
  EXPECT_TRUE(IsLoadArenaMemory(inner.get()));
  EXPECT_TRUE(IsLoadArenaMemory(afterInner.get()));
  EXPECT_EQ(reinterpret_cast<char*>(afterInner.get()) - reinterpret_cast<char*>(inner.get()),
            std::ptrdiff_t(kelvor::kLoadArenaGuard + 16));
  EXPECT_FALSE(IsLoadArenaMemory(outside.get()));
  EXPECT_TRUE(IsLoadArenaMemory(otherThread.get()));
  const auto blockOf = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) / kelvor::kLoadArenaBlock; };
  EXPECT_NE(blockOf(otherThread.get()), blockOf(outer.get()));
  outer.reset();
  inner.reset();
  afterInner.reset();
  otherThread.reset();
  EXPECT_EQ(LoadArenaStats().blocksHeld, heldBefore);
}
