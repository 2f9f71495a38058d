#pragma once
// The document lock. While the cycle-time optimisation runs, its worker thread reads
// the network to build TRANSYT decks and the user-interface thread paints the views;
// the document's semaphore (count 1) keeps the two apart. Locking is only in force
// while the document says so (IsLockingEnabled); otherwise a guard is granted at once
// and nothing ever waits.
#include <condition_variable>
#include <mutex>

// A semaphore with a count of one that any thread may release (unlike a mutex it is
// not owned by the thread that took it) and that can be waited for with a time-out.
class CDocumentSemaphore {
public:
  static constexpr int kInfinite = -1;

  // Takes the semaphore, waiting at most timeoutMs milliseconds (kInfinite: no limit).
  bool Acquire(int timeoutMs);
  void Release();
  // True when nobody holds it (for tests and diagnostics).
  bool IsFree() const;

private:
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  bool taken_ = false;
};

// The part of a document that carries the lock. The application's document derives
// from it and answers IsLockingEnabled with its locking flag.
class CSemaphoredDocument {
public:
  virtual ~CSemaphoredDocument() = default;
  virtual bool IsLockingEnabled() const { return false; }
  CDocumentSemaphore& GetSemaphore() { return semaphore_; }

private:
  CDocumentSemaphore semaphore_;
};

// Scoped guard on the document's lock, made on the stack. Whether to lock is decided
// once, in the constructor; read Granted() before touching the document.
class CSemaphoreControl {
public:
  CSemaphoreControl(CSemaphoredDocument* document, int timeoutMs);
  virtual ~CSemaphoreControl();
  CSemaphoreControl(const CSemaphoreControl&) = delete;
  CSemaphoreControl& operator=(const CSemaphoreControl&) = delete;

  // The holder may go on: the semaphore was obtained, or locking was not in force.
  bool Granted() const { return granted_; }
  // This guard holds the semaphore.
  bool Locked() const { return locked_; }
  // True when a guard made on the calling thread holds the document's semaphore. Taking a
  // second guard there would wait for ever (the semaphore is not recursive); painting uses
  // this to catch a repaint forced while the lock is held.
  static bool IsHeldByThisThread(const CSemaphoredDocument* document);

private:
  CSemaphoredDocument* document_;
  bool locked_ = false;
  bool granted_ = true;
};
