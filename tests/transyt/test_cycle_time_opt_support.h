#pragma once
// What the cycle-time optimisation tests share: the progress dialog's side as a latch the test
// waits on, a document whose view locking is on, the stand-in's settings, and its deck.
#include "../standin/standin_decks.h"
#include "platform/semaphore_control.h"
#include "model/preferences.h"
#include "transyt/cycle_time_opt_runner.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

// The dialog's side: counts the messages and lets the test wait for the closing one.
class CProgressLatch : public CCycleTimeOptProgress {
public:
  std::function<void(int)> onRun;  // on the worker thread, with the number of runs reported so far

  void CombinationRun() override {
    int n;
    {
      std::lock_guard lock(m_mutex);
      n = ++m_runs;
    }
    if (onRun) onRun(n);
  }
  void OptimisationFinished() override { Close(m_finished); }
  void OptimisationStopped() override { Close(m_stopped); }
  void TransytRunFailed(int code, const std::string& detail) override {
    {
      std::lock_guard lock(m_mutex);
      m_failCode = code;
      m_failDetail = detail;
    }
    Close(m_failed);
  }

  void WaitForEnd() {
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished + m_stopped + m_failed > 0; });
  }
  int Runs() const { return m_runs; }
  int Finished() const { return m_finished; }
  int Stopped() const { return m_stopped; }
  int Failed() const { return m_failed; }
  int FailCode() const { return m_failCode; }
  const std::string& FailDetail() const { return m_failDetail; }

private:
  void Close(int& counter) {
    {
      std::lock_guard lock(m_mutex);
      ++counter;
    }
    m_ended.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_ended;
  int m_runs = 0, m_finished = 0, m_stopped = 0, m_failed = 0, m_failCode = 0;
  std::string m_failDetail;
};

class CLockingDocument : public CSemaphoredDocument {
public:
  bool locking = true;
  bool IsLockingEnabled() const override { return locking; }
};

inline CPreferences StandInPreferences(const std::string& tempFolder) {
  CPreferences prefs;
  prefs.TranVersion = 1;
  prefs.TranV11Dir = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  prefs.TranV11ExeName = "transyt.exe";
  prefs.TranV11TempDir = tempFolder;
  prefs.TransytTimeoutSeconds = 60;
  return prefs;
}

// The stand-in's two-node deck (nodes 1 and 2, links 1 to 4) at a cycle time and steps, node 1
// double-cycled with mask bit 0 and node 2 with bit 1, stage changes in proportion to the cycle,
// without optimisation (so the printed timings are the deck's).
inline CTransytDeckText StandInDeck(int cycle, int steps, int mask) {
  standin_test::CDeck d(1);
  d.Control(cycle, steps, 0);
  d.Card(2, {{10, 1}, {15, 2}});
  // A double-cycled node's two stages (card 22) run in half the cycle.
  const int c1 = mask & 1 ? cycle / 2 : cycle, c2 = mask & 2 ? cycle / 2 : cycle;
  d.Card(mask & 1 ? 22 : 12, {{10, 1}, {15, 0}, {20, 7}, {25, c1 / 2}, {30, 7}});
  d.Card(mask & 2 ? 22 : 12, {{10, 2}, {15, c2 / 3}, {20, 7}, {25, c2 * 5 / 6}, {30, 7}});
  d.SignalLink(1, 1, 1, 2).SignalLink(2, 1, 2, 1).SignalLink(3, 2, 1, 2, 1800, 300).SignalLink(4, 2, 2, 1, 1800, 300);
  d.EntryFlow(1, 600).EntryFlow(2, 500);
  d.Card(32, {{10, 3}, {15, 500}, {20, 0}, {25, 1}, {30, 400}, {35, 25}});
  d.Card(32, {{10, 4}, {15, 400}, {20, 0}, {25, 2}, {30, 300}, {35, 25}});
  return MakeTransytDeckText(d.Data());
}
