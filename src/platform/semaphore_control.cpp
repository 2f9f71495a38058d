#include "platform/semaphore_control.h"

#include <chrono>

bool CDocumentSemaphore::Acquire(int timeoutMs) {
  std::unique_lock lock(mutex_);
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
  }
}

CSemaphoreControl::~CSemaphoreControl() {
  if (locked_) document_->GetSemaphore().Release();
}
