/*
 * Admits one holder at a time to a document by means of a flag under a mutex, with a condition
 * variable for the waiting. The guard takes the flag in its constructor and gives it back in its
 * destructor, and notes the document in a per-thread list that IsHeldByThisThread searches.
 */
#include "platform/semaphore_control.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
// The documents whose semaphore a guard on this thread holds (guards live on the stack, so
// each is made and destroyed on one thread).
thread_local std::vector<const CSemaphoredDocument*> t_heldDocuments;
}  // namespace

bool CDocumentSemaphore::Acquire(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // Any negative time-out waits without limit, and 0 tests the flag without waiting.
  if (timeoutMs < 0) {
    freed_.wait(lock, [this] { return !taken_; });
  } else if (!freed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !taken_; })) {
    return false;
  }
  taken_ = true;
  return true;
}

void CDocumentSemaphore::Release() {
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
  }
  // One waiter is enough to wake, since only one can take the flag.
  freed_.notify_one();
}

bool CDocumentSemaphore::IsFree() const {
  std::lock_guard lock(mutex_);
  return !taken_;
}

CSemaphoreControl::CSemaphoreControl(CSemaphoredDocument* document, int timeoutMs)
    : document_(document) {
  if (document_ && document_->IsLockingEnabled()) {
    locked_ = granted_ = document_->GetSemaphore().Acquire(timeoutMs);
    if (locked_) t_heldDocuments.push_back(document_);
  }
}

CSemaphoreControl::~CSemaphoreControl() {
  // Goes by what the constructor obtained, as the answer of IsLockingEnabled may have changed
  // since.
  if (!locked_) return;
  const auto it = std::find(t_heldDocuments.rbegin(), t_heldDocuments.rend(), document_);
  // The base of a reverse iterator lies one past its element, hence the std::next.
  if (it != t_heldDocuments.rend()) t_heldDocuments.erase(std::next(it).base());
  document_->GetSemaphore().Release();
}

bool CSemaphoreControl::IsHeldByThisThread(const CSemaphoredDocument* document) {
  return document && std::find(t_heldDocuments.begin(), t_heldDocuments.end(), document) != t_heldDocuments.end();
}
