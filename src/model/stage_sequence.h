#pragma once
// The signal plan of one signalled node in one flow group: the stages in running order, each
// run's length, and the offset at which the first run starts. Run lengths are kept fitted to the
// cycle time of the sequence (the flow group's, halved for a double-cycled node).
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/link_runs.h"

class CKelvorNode;
class CKelvorLink;
class CStage;
class CStageSequence;
class CStageTimingData;
class CNetworkValidationErrors;

// Minimum run lengths by the stages before, of and after a run, kept while the sequences of one
// node are fitted and its stages, links, intergreens and delays stay as they are (a loaded node's
// flow groups mostly run the same order). Holds a few orders; others are worked out each time.
class CStageRunMinimums {
public:
  int Get(CStage* previous, CStage* stage, CStage* next);

private:
  struct Entry {
    const CStage* previous;
    const CStage* stage;
    const CStage* next;
    int minimum;
  };
  // A node's sequences share a few stage changes; the first 32 are remembered.
  static constexpr std::size_t kRemembered = 32;
  Entry m_entries[kRemembered];
  std::size_t m_count = 0;
};

class CStageRun {
public:
  CStageRun(CStageSequence* owner, int id, int position, CStage* stage, int length)
      : m_id(id), m_position(position), m_stage(stage), m_length(length), m_owner(owner) {}

  int GetId() const { return m_id; }
  int GetPosition() const { return m_position; }
  CStage* GetStage() const { return m_stage; }
  int GetLength() const { return m_length; }
  CStageSequence* GetOwner() const { return m_owner; }

  CStageRun* GetPrevious() const;
  CStageRun* GetNext() const;
  int GetStartTime() const;
  // Within a validation (CValidationPass) each run's minimum is worked out once.
  int GetMinimumLength() const;
  int GetRequiredLength() const;
  int GetInterstageLength() const;
  bool SetLength(int seconds);
  // Stores a length as it is, for restoring saved timings exactly.
  void SetLengthUnchecked(int seconds) { m_length = seconds; }
  bool CanShortenBy(int seconds) const;
  void MoveStartTo(int time);
  bool MoveToPosition(int position, bool checkCycleTime);

private:
  friend class CStageSequence;
  int m_id;
  int m_position;
  CStage* m_stage;
  int m_length;
  CStageSequence* m_owner;
  // The minimum kept in the validation pass numbered m_minimumPass.
  mutable std::uint64_t m_minimumPass = 0;
  mutable int m_passMinimum = 0;
};

class CStageSequence {
public:
  class errCycleTimeNotLongEnoughForStage : public std::range_error {
  public:
    errCycleTimeNotLongEnoughForStage() : std::range_error("") {}
  };
  class errStageLengthLessThanStageMinimum : public std::range_error {
  public:
    errStageLengthLessThanStageMinimum() : std::range_error("") {}
  };

  CStageSequence(CKelvorNode* node, CStageTimingData* owner) : m_node(node), m_owner(owner) {}
  CStageSequence(const CStageSequence&) = delete;
  CStageSequence& operator=(const CStageSequence&) = delete;
  ~CStageSequence();

  int GetCycleTime() const;
  int SetOffset(int seconds);
  int GetOffset() const { return m_offset; }
  CStageRun* GetStageRun(int position) const;
  int GetCount() const { return static_cast<int>(m_runs.size()); }
  CStageRun* GetRunBefore(int position) const;
  CStageRun* FindRunById(int id) const;
  CStageRun* InsertStageRun(int position, CStage* stage, int length, bool checkCycleTime);
  CStageRun* InsertStage(int position, CStage* stage);
  bool IsCycleTooShortToInsert(int position, CStage* stage) const;
  bool DeleteStageRun(int position);
  bool MoveStageRun(int from, int to, bool checkCycleTime);
  bool FitLengthsToCycleTime();
  // Makes the run lengths add up to the cycle time whatever the minimums: negative lengths become
  // 0, a shortfall goes to the first run, an excess is taken from the runs in order. For a
  // sequence read from a file whose minimums the cycle cannot hold (the loader records that), so
  // that the runs still add up to the cycle. Returns true when a length changed.
  bool ForceLengthsToCycleTime();
  bool EnsureMinimumLengths();
  // Lengths read from a file: FitLengthsToCycleTime, then EnsureMinimumLengths (its result is
  // returned: false when the minimums do not fit the cycle), then ForceLengthsToCycleTime when
  // the lengths still do not add up to the cycle; each run's minimum worked out once. A deleted
  // run's sequence is left so too (DeleteStageRun), so that it reads back as it stands.
  bool FitReadLengths(CStageRunMinimums& minimums);
  int GetSumOfRunMinimums() const;
  int GetSumOfLengths() const;
  bool TransferLength(CStageRun* giver, CStageRun* taker, int seconds);
  bool TakeFromFollowingRuns(CStageRun* run, int seconds);
  void RebuildLinkRuns();
  CLinkRuns* FindLinkRuns(const CKelvorLink* link) const;
  // The link runs of every signalled major link of the node, in link-id order; valid until the
  // next rebuild.
  const std::vector<CLinkRuns>& GetAllLinkRuns() const { return m_linkRuns; }
  CStageRun* GetFirstRunInCycle() const;
  void Assign(const CStageSequence& other);
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const;
  CKelvorNode* GetNode() const { return m_node; }
  CStageTimingData* GetOwner() const { return m_owner; }
  int GetNextRunId() const { return m_nextRunId; }
  // Brings a time into [0, cycle) by adding or subtracting the cycle; 0 for a cycle of 0.
  static int NormaliseTime(int time, int cycle);

  class CStageRunIter {
  public:
    explicit CStageRunIter(const CStageSequence& s) : m_runs(&s.m_runs) {}
    CStageRun* First() { return At(m_index = 0); }
    CStageRun* Next() { return At(++m_index); }
    CStageRun* Last() { return At(m_index = static_cast<long>(m_runs->size()) - 1); }
    CStageRun* Prev() { return At(--m_index); }

  private:
    CStageRun* At(long i) const {
      return i >= 0 && i < static_cast<long>(m_runs->size()) ? (*m_runs)[static_cast<std::size_t>(i)] : nullptr;
    }
    const std::vector<CStageRun*>* m_runs;
    long m_index = 0;
  };

private:
  void Renumber();
  int MinimumForInsert(int position, CStage* stage) const;
  std::vector<CStageRun*> m_runs;  // owned, position order (a sequence has a few runs: found by id by walking it)
  std::vector<CLinkRuns> m_linkRuns;  // by value, sorted by link id
  CKelvorNode* m_node;
  int m_nextRunId = 1001;
  int m_offset = 0;
  CStageTimingData* m_owner;
};

class CStageTimingData {
public:
  CStageTimingData(CKelvorNode* node, int flowGroupId) : m_sequence(node, this), m_node(node), m_flowGroupId(flowGroupId) {}
  CStageTimingData(const CStageTimingData&) = delete;
  CStageTimingData& operator=(const CStageTimingData&) = delete;

  CStageSequence& GetSequence() { return m_sequence; }
  const CStageSequence& GetSequence() const { return m_sequence; }
  bool IsDoubleCycled() const { return m_doubleCycled; }
  int GetFlowGroupId() const { return m_flowGroupId; }
  CKelvorNode* GetNode() const { return m_node; }

  void CheckDoubleCycling(bool doubleCycled) const;
  int CheckStageCountForDoubleCycling(bool doubleCycled) const;
  // The messages the two checks refuse with, empty when allowed (validation lists them).
  std::string DoubleCyclingError(bool doubleCycled) const;
  std::string StageCountForDoubleCyclingError(bool doubleCycled) const;
  void SetDoubleCycled(bool doubleCycled, bool check);
  int GetSumOfRunMinimums() const { return m_sequence.GetSumOfRunMinimums(); }
  void Assign(const CStageTimingData& other);
  void Validate(int flowGroupId, CNetworkValidationErrors* errors) const { m_sequence.Validate(flowGroupId, errors); }

private:
  CStageSequence m_sequence;
  bool m_doubleCycled = false;
  CKelvorNode* m_node;
  int m_flowGroupId;
};

class CStageTimingDatas {
public:
  using Map = std::map<int, std::unique_ptr<CStageTimingData>>;
  explicit CStageTimingDatas(CKelvorNode* node) : m_node(node) {}
  ~CStageTimingDatas();

  CStageTimingData* AddTimingData(int flowGroupId);
  // Null for a flow group without a record.
  CStageTimingData* GetTimingData(int flowGroupId) const;
  bool RemoveTimingData(int flowGroupId);
  int GetCount() const { return static_cast<int>(m_map.size()); }
  const Map& Entries() const { return m_map; }

private:
  CKelvorNode* m_node;
  Map m_map;
};
