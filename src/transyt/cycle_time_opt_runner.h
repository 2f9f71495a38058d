#pragma once
// The cycle-time optimisation's worker: for each generated combination it writes the combination's
// settings into the network and builds its TRANSYT deck while holding the document's lock, runs
// TRANSYT outside the lock into the combination's own result, checks the run's final timings, and
// at the end puts the saved network state back under the lock. The flow group's own TRANSYT
// results are never touched: after a build, finished, aborted or failed, the document is as it was. It reports to the progress dialog only through CCycleTimeOptProgress,
// whose calls come on the worker thread (the dialog forwards them to the user-interface thread).
#include "model/cycle_time_opt_combinations.h"
#include "model/preferences.h"
#include "platform/semaphore_control.h"
#include "transyt/transyt_runner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CTransytFileData;

// The message box the dialog shows after a failed run.
inline constexpr const char* kCycleTimeOptFailedText =
    "TRANSYT failed on one or more of the runs.\n"
    "To help find the cause, try performing a single TRANSYT run of your model (from the TRANSYT->Run TRANSYT "
    "menu option) and examine the results.";

// The progress dialog's side. Exactly one of the last three ends every optimisation.
class CCycleTimeOptProgress {
public:
  virtual ~CCycleTimeOptProgress() = default;
  // One combination is done: run, refused by the model (no run), or marked invalid.
  virtual void CombinationRun() = 0;
  // Every combination ran; the combinations keep their results.
  virtual void OptimisationFinished() = 0;
  // Stopped after Abort; the combinations are deleted.
  virtual void OptimisationStopped() = 0;
  // A TRANSYT run failed and the optimisation stopped; the combinations are deleted. code is the
  // runner's (CTransytRunner::Code), CTransytRunOutcome::NoResultSets for a run without results,
  // or -1 when something else went wrong (the deck could not be built); detail says what happened.
  virtual void TransytRunFailed(int code, const std::string& detail) = 0;
};

// The deck of one flow group built from the network's timings as they stand (never the previous
// run's: the flow group's results belong to another cycle time), called with the document's lock
// held. It throws a std::exception whose text says why when no deck can be built: a failed run.
using CCycleTimeOptDeckBuilder = std::function<CTransytDeckText(int flowGroupId)>;

// The text of a deck as the runner writes it.
CTransytDeckText MakeTransytDeckText(const CTransytFileData& data);

class CCycleTimeOptRunner {
public:
  // document may be null (no lock); title names TRANSYT's files. The TRANSYT settings are copied
  // from the global settings here, on the calling thread.
  CCycleTimeOptRunner(CCycleTimeOptCombinations* combinations, CCycleTimeOptNetwork* network,
                      CCycleTimeOptProgress* dialog, const std::string& documentTitle, CSemaphoredDocument* document);
  CCycleTimeOptRunner(const CCycleTimeOptRunner&) = delete;
  CCycleTimeOptRunner& operator=(const CCycleTimeOptRunner&) = delete;
  // Stops and waits for a worker still running.
  virtual ~CCycleTimeOptRunner();

  void SetDeckBuilder(CCycleTimeOptDeckBuilder builder) { m_deckBuilder = std::move(builder); }
  void SetPreferences(const CPreferences& preferences) { m_preferences = preferences; }

  // Starts the worker thread on Run(flowGroupId). Refused (false) while a worker runs, and when the
  // document's view locking is off: views must lock from the first run on.
  bool Start(int flowGroupId);
  // Waits for the worker to end.
  void Join();
  // Abort: the run in progress completes, no further run starts.
  void Stop() { m_stop = true; }

  // The worker's body: saves the network state, runs every combination, restores the state and
  // sends exactly one closing message.
  void Run(int flowGroupId);
  // One combination; false when its TRANSYT run failed (failure code and detail set).
  bool RunOne(int flowGroupId, CCycleTimeOptCombination* combination);

  // The last failure code (0 none, -1 not a TRANSYT code).
  int GetFailureCode() const { return m_failureCode; }

private:
  // The document's semaphore, taken whenever a document is given (whatever its locking flag says:
  // the worker never touches the network without it).
  class CNetworkLock {
  public:
    explicit CNetworkLock(CSemaphoredDocument* document);
    ~CNetworkLock();
    CNetworkLock(const CNetworkLock&) = delete;
    CNetworkLock& operator=(const CNetworkLock&) = delete;

  private:
    CSemaphoredDocument* m_document;
  };

  CCycleTimeOptCombinations* m_combinations;
  CCycleTimeOptNetwork* m_network;
  CCycleTimeOptProgress* m_dialog;
  std::atomic<bool> m_stop{false};
  std::string m_documentTitle;
  CSemaphoredDocument* m_document;
  CPreferences m_preferences;
  CCycleTimeOptDeckBuilder m_deckBuilder;
  std::atomic<int> m_failureCode{0};
  std::string m_failureDetail;  // the worker's own; handed over in the closing message
  std::thread m_thread;
};
