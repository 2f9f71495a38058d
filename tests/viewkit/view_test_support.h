#pragma once
// Shared pieces of the view kit's widget tests: the artefact folder, a document whose lock
// can be switched on, and a thread that holds the document's semaphore.
#include <QDir>
#include <QString>
#include <atomic>
#include <latch>
#include <thread>

#include "document/multi_view.h"

inline QString ArtefactFolder() {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder;
}

class CLockingTestDocument : public CMultiViewDocument {
public:
  bool IsLockingEnabled() const override { return locking; }
  std::atomic<bool> locking{false};
};

// Takes the semaphore itself on another thread (as the cycle-time worker does) and holds it
// until released.
class CSemaphoreHolder {
public:
  explicit CSemaphoreHolder(CSemaphoredDocument& doc)
      : thread_([this, &doc] {
          doc.GetSemaphore().Acquire(CDocumentSemaphore::kInfinite);
          held_.count_down();
          release_.wait();
          doc.GetSemaphore().Release();
        }) {
    held_.wait();
  }
  ~CSemaphoreHolder() {
    release_.count_down();
    thread_.join();
  }

private:
  std::latch held_{1};
  std::latch release_{1};
  std::thread thread_;
};
