/*
 * Checks a scoped guard that takes a document's semaphore in its constructor and gives it back in
 * its destructor. Whether it locks depends on a switch in the document, read at construction. A
 * helper thread keeps a guard alive so that the test thread can meet a lock held elsewhere.
 * Latches, joins and atomic flags fix the order of events, so the tests need no sleeps.
 */
#include "platform/semaphore_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

namespace {

// The switch is atomic because guards built on several threads may consult it. It starts off, so a
// test that wants real locking must turn it on before making a guard.
class TestDocument : public CSemaphoredDocument {
public:
  bool IsLockingEnabled() const override { return locking; }
  std::atomic<bool> locking{false};
};

// Holds a guard on another thread until told to let go.
class Holder {
public:
  // The thread is the last member, so the latches and granted exist before it starts using them.
  explicit Holder(TestDocument& doc)
      : thread_([this, &doc] {
          CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
          granted = guard.Granted();
          held_.count_down();
          release_.wait();
        }) {
    // Returns once the other thread has its guard and has stored granted, so a test can rely on
    // both right after construction.
    held_.wait();
  }
  ~Holder() { Release(); }
  void Release() {
    // A test may call Release itself and the destructor calls it again. The joinable check makes
    // the second call do nothing; counting the latch down below zero would be undefined.
    if (thread_.joinable()) {
      release_.count_down();
      // The guard is destroyed before the thread ends, so the semaphore has been given back when
      // this returns.
      thread_.join();
    }
  }
  bool granted = false;

private:
  std::latch held_{1};
  std::latch release_{1};
  std::thread thread_;
};

}  // namespace

TEST(SemaphoreControl, LockingOffGrantsAtOnceWithoutTouchingTheSemaphore) {
  TestDocument doc;
  // Locking is off, so this helper is granted without holding anything.
  Holder other(doc);
  CSemaphoreControl guard(&doc, 1);
  EXPECT_TRUE(guard.Granted());
  EXPECT_FALSE(guard.Locked());
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
}

TEST(SemaphoreControl, NullDocumentIsAlwaysGranted) {
  CSemaphoreControl guard(nullptr, 1);
  EXPECT_TRUE(guard.Granted());
  EXPECT_FALSE(guard.Locked());
}

TEST(SemaphoreControl, TimedGuardFailsWhileAnotherThreadHoldsTheLockAndReleasesNothing) {
  TestDocument doc;
  doc.locking = true;
  Holder other(doc);
  ASSERT_TRUE(other.granted);
  {
    CSemaphoreControl guard(&doc, 1);
    EXPECT_FALSE(guard.Granted());
    EXPECT_FALSE(guard.Locked());
  }
  // The failed guard must not have released the other thread's hold.
  EXPECT_FALSE(doc.GetSemaphore().IsFree());
  other.Release();
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
  CSemaphoreControl after(&doc, 1);
  EXPECT_TRUE(after.Locked());
}

TEST(SemaphoreControl, WaitingGuardIsGrantedOnlyAfterTheHolderLetsGo) {
  TestDocument doc;
  doc.locking = true;
  std::atomic<bool> released{false};
  std::atomic<bool> sawRelease{false};
  std::thread waiter;
  {
    CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
    ASSERT_TRUE(guard.Locked());
    // The flag is set before the first guard ends. If the waiter were let in too early it could
    // read released as false, and the check after the join would fail.
    waiter = std::thread([&] {
      CSemaphoreControl mine(&doc, CDocumentSemaphore::kInfinite);
      sawRelease = mine.Granted() && released.load();
    });
    released = true;
  }
  // The waiter is joined outside the block, since joining while the first guard still exists would
  // wait forever.
  waiter.join();
  EXPECT_TRUE(sawRelease);
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
}

TEST(SemaphoreControl, DecisionIsMadeOnceInTheConstructor) {
  TestDocument doc;
  {
    CSemaphoreControl unlocked(&doc, 1);
    doc.locking = true;  // switched on while the guard exists
    EXPECT_FALSE(unlocked.Locked());
  }
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
  {
    CSemaphoreControl locked(&doc, 1);
    ASSERT_TRUE(locked.Locked());
    doc.locking = false;  // switched off: the guard still releases what it took
  }
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
}

TEST(SemaphoreControl, ReleasedWhenAnExceptionLeavesTheBlock) {
  TestDocument doc;
  doc.locking = true;
  try {
    CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
    ASSERT_TRUE(guard.Locked());
    // Unwinding destroys the guard before the handler runs, so the semaphore is already free after
    // the catch.
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
}

TEST(SemaphoreControl, WorkersTakingTurnsNeverOverlap) {
  TestDocument doc;
  doc.locking = true;
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
      // fetch_add returns the earlier count, so anything but 0 means another worker is inside. The
      // count drops again before the guard ends at the close of the loop body.
      if (inside.fetch_add(1) != 0) overlap = true;
      inside.fetch_sub(1);
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_FALSE(overlap);
  EXPECT_TRUE(doc.GetSemaphore().IsFree());
}

TEST(SemaphoreControl, KnowsWhetherThisThreadHoldsTheLock) {
  TestDocument doc, other;
  doc.locking = true;
  EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(&doc));
  EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(nullptr));
  {
    CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
    EXPECT_TRUE(CSemaphoreControl::IsHeldByThisThread(&doc));
    EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(&other));
    // Another thread does not hold it, and neither does a guard granted without locking.
    bool seenElsewhere = true;
    // The thread is joined within the same statement, so a plain bool is enough.
    std::thread([&] { seenElsewhere = CSemaphoreControl::IsHeldByThisThread(&doc); }).join();
    EXPECT_FALSE(seenElsewhere);
    CSemaphoreControl unlocked(&other, 1);
    EXPECT_TRUE(unlocked.Granted());
    EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(&other));
  }
  EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(&doc));
  // A guard held by another thread is not this thread's.
  Holder holder(doc);
  // Locking is still on and the helper's constructor has waited for its guard, so the lock is
  // really held during this check.
  EXPECT_FALSE(CSemaphoreControl::IsHeldByThisThread(&doc));
}
