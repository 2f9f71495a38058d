#pragma once
// With "Re-use TRANSYT Initial Timings" (and an optimising network), saving, exporting and deck
// building use the initial timings of the flow group's previous TRANSYT run rather than the
// optimised timings written back after it, so that repeated runs reach the same optimum. A
// CKelvorNetwork::CPreviousRunTimingsSetter puts those timings in place for its lifetime and
// the user's timings back when it ends.
//
// It decides once, when made, whether it acts. It saves the timings of exactly the nodes whose
// timings the swap changed and puts those back as they were (offset and run lengths, the runs
// themselves kept where the stages are unchanged). It never shows anything itself: a timing that
// cannot be put back is reported through a CTimingsMessageSink.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "model/kelvor_network.h"

// Where the setter reports what it could not put back.
class CTimingsMessageSink {
public:
  virtual ~CTimingsMessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

class CKelvorNetwork::CPreviousRunTimingsSetter {
public:
  // For one flow group, or (second form) for every flow group in position order. messages may be
  // null: then the sink installed with SetDefaultMessageSink is used when the setter ends on the
  // thread that installed it, and nothing is shown on any other thread.
  CPreviousRunTimingsSetter(int flowGroupId, CKelvorNetwork* network, CTimingsMessageSink* messages = nullptr);
  explicit CPreviousRunTimingsSetter(CKelvorNetwork* network, CTimingsMessageSink* messages = nullptr);
  CPreviousRunTimingsSetter(const CPreviousRunTimingsSetter&) = delete;
  CPreviousRunTimingsSetter& operator=(const CPreviousRunTimingsSetter&) = delete;
  // Puts the user's timings back.
  virtual ~CPreviousRunTimingsSetter();

  // Puts result set 1 of the flow group's result in place; nothing when the setter does not act,
  // the flow group has no result or the result no first set, or the flow group is already swapped.
  void Apply(int flowGroupId);
  bool Acts() const { return m_acts; }

  // The cycle-time graph sets this around the run it starts to act regardless of the settings.
  static std::atomic<bool> ForcePreviousRunTimings;
  // The application's message sink, for setters made without one on the installing thread.
  static void SetDefaultMessageSink(CTimingsMessageSink* sink);

private:
  struct SavedRun {
    int stageId = 0;
    int length = 0;
  };
  struct SavedNode {
    int nodeNumber = 0;
    int offset = 0;
    std::vector<SavedRun> runs;
  };

  static bool ConditionHolds(const CKelvorNetwork* network);
  std::vector<SavedNode> SaveNodes(int flowGroupId) const;
  // False when the node's timings could not be put back.
  bool Restore(int flowGroupId, const SavedNode& saved);
  CTimingsMessageSink* MessageSink() const;

  CKelvorNetwork* m_network;
  CTimingsMessageSink* m_messages;
  bool m_acts;
  std::map<int, std::vector<SavedNode>> m_saved;  // flow-group id -> the nodes the swap changed
};
