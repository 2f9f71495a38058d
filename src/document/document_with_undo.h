#pragma once
// Undo and redo on whole-document snapshots. Before an edit, the editing code takes a checkpoint
// named after the edit ("Move Node"); the checkpoint holds the whole document as the document
// writes it. Undo and Redo reload a stored snapshot into the document.
//
// The list is newest first. `current` is the checkpoint the next Undo restores (the end when
// nothing is left to undo); the entries in front of it are the redo side, and the document holds
// the state of the entry just in front of current. The first Undo after an edit first stores the
// present state as an unlabelled checkpoint, so that Redo can come back to it.
//
// Editing code uses either AddCheckpoint just before a change that will happen, or
// BeginCheckpoint before an edit that may be refused or change nothing, then CommitCheckpoint or
// CancelCheckpoint. There is one pending slot and no nesting.
//
// No Qt here: the document supplies how snapshots are written and read, as plain bytes and the
// texts a snapshot keeps by reference (the document's long texts, which never change once made:
// a snapshot shares them rather than copying them).
//
// What each edit changed in the diagram is kept with its checkpoint: the document tells where its
// notes of changed items stand when a snapshot is taken (GetChangeMark), and at the next snapshot
// the items noted since then are the edit's (GetChangesSince). A restore is handed the items that
// differ between the state it leaves and the one it restores, so that what follows the diagram
// (the layout view's index of where items lie) follows them instead of looking at every item.
//
// Steps made ready ahead. A document that can (MakePreparation) has the entries the next Undo
// and the next Redo restore read on a thread of its own after every checkpoint and step, so that
// the step only takes the state over (RestorePreparedState). What a preparation was made from
// is the snapshot's bytes and what the document copied into it when it was asked; a new
// checkpoint throws away what was prepared, and the document refuses a prepared state that no
// longer fits (then the step reads the snapshot itself, as without preparation). A step whose
// entry is being prepared waits for it (OnAwaitingPreparation first), moving it ahead of the
// thread's other work; a step never takes a half-made state. A document that can write the
// state a step replaced aside (WritesStateAside) leaves the first Undo after an edit without
// writing the present state: the entry is added at once and the state the restore replaced
// (TakeReplacedState) is written on the thread, then read ahead for Redo; should it not be
// written, that state itself is kept for the Redo. The thread holds only what it was handed;
// what it made for an entry reaches the entry on the window's thread (at the next step or
// checkpoint). States the list lets go of are freed on the thread too. The thread stops, after
// the work under way, with the list (StopPreparing).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared_text.h"

struct CGeometryChange;  // model/geometry_changes.h

// Where a document's notes of changed items stood: the network's serial and the place in its notes.
struct CChangeMark {
  std::uint64_t serial = 0;
  std::uint64_t place = 0;
};

class CDocumentWithUndo {
public:
  // A state of the document made or kept aside: a snapshot read ahead of a step, or the state a
  // step replaced, kept until its snapshot is written. Its kind is the document's.
  class CPreparedState {
  public:
    virtual ~CPreparedState() = default;
    // Writes the state's snapshot as SaveState writes the document's, on the preparation thread;
    // false (or an exception) when it cannot.
    virtual bool WriteSnapshot(std::string& snapshot) {
      (void)snapshot;
      return false;
    }
    // The same, with texts kept by reference in `texts` as SaveStateKeeping keeps them.
    virtual bool WriteSnapshotKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) {
      (void)texts;
      return WriteSnapshot(snapshot);
    }
  };
  using PreparedState = std::unique_ptr<CPreparedState>;
  // Reads a snapshot (either form) into a prepared state on the preparation thread, touching
  // nothing of the document; null when it cannot (the step then restores from the snapshot).
  using Preparation = std::function<PreparedState(const std::string& snapshot, const kelvor::CSharedTexts& texts)>;

  class CUndoCheckpoint {
  public:
    using Clock = std::chrono::system_clock;
    CUndoCheckpoint(CDocumentWithUndo* owner, std::string description, Clock::time_point created, int stateTag);
    CUndoCheckpoint(const CUndoCheckpoint&) = delete;
    CUndoCheckpoint& operator=(const CUndoCheckpoint&) = delete;
    // Gives the state tag back to the owner.
    virtual ~CUndoCheckpoint();

    // The label of the edit that followed the snapshot; empty for the present state.
    const std::string& GetDescription() const { return m_description; }
    Clock::time_point GetCreated() const { return m_created; }
    int GetStateTag() const { return m_nStateTag; }
    // Empty while the snapshot is still being written aside.
    const std::string& GetSnapshot() const;
    // The texts the snapshot keeps by reference.
    const kelvor::CSharedTexts& GetSnapshotTexts() const { return m_texts; }
    // False when the document could not write the snapshot: restoring it is refused.
    bool IsWritten() const { return m_bWritten; }
    // Whether the state was read ahead for the step that restores it (tests, benchmarks).
    bool IsPrepared() const { return m_prepared != nullptr; }

  private:
    friend class CDocumentWithUndo;
    CDocumentWithUndo* m_pOwner;
    std::string m_description;
    // Shared with the preparation thread while it reads it.
    std::shared_ptr<std::string> m_snapshot;
    kelvor::CSharedTexts m_texts;
    std::uint64_t m_serial = 0;
    // The state is the document's (a present state not yet handed over), or on its way to be
    // written on the preparation thread.
    bool m_bHeldByDocument = false;
    bool m_bWritingAside = false;
    // Read ahead for its step; when m_bPreparedIsTheState, the only copy of the state (its
    // snapshot could not be written).
    PreparedState m_prepared;
    bool m_bPreparedIsTheState = false;
    // Where the change notes stood at the snapshot, and the items the edit after it changed
    // (fixed at the next snapshot; nullopt once fixed when they could not be told).
    std::optional<CChangeMark> m_mark;
    std::optional<std::vector<CGeometryChange>> m_changes;
    bool m_bChangesFixed = false;
    Clock::time_point m_created;
    int m_nStateTag;
    bool m_bWritten = false;
    bool m_bCompacted = false;
  };
  using CheckpointList = std::list<std::unique_ptr<CUndoCheckpoint>>;

  CDocumentWithUndo() = default;
  CDocumentWithUndo(const CDocumentWithUndo&) = delete;
  CDocumentWithUndo& operator=(const CDocumentWithUndo&) = delete;
  virtual ~CDocumentWithUndo();

  // A snapshot now, made the newest undo step; the redo side is dropped.
  void AddCheckpoint(const std::string& description);
  // A snapshot now, held as pending (replacing a pending one); the list does not change.
  void BeginCheckpoint(const std::string& description);
  // The pending snapshot becomes the newest undo step; nothing when none is pending.
  void CommitCheckpoint();
  // Drops the pending snapshot. The document is not touched.
  void CancelCheckpoint();
  bool HasPendingCheckpoint() const { return m_pPending != nullptr; }

  // count > 0 undoes count steps, count < 0 redoes -count steps. True when a snapshot was
  // restored. When the snapshot cannot be restored, the list and its position stay as they were.
  bool Step(int count);

  bool CanUndo() const;
  bool CanRedo() const;
  // The label of the edit the next Undo or Redo takes back or makes again; empty when none.
  std::string GetUndoDescription() const;
  std::string GetRedoDescription() const;
  // Entries from current to the end; entries in front of current.
  int CountUndoSteps() const;
  int CountRedoEntries() const;

  // For the history view: the checkpoint at current (null at the end); the redo side from the
  // newest entry towards current (null once current is reached).
  const CUndoCheckpoint* GetCurrentCheckpoint() const;
  const CUndoCheckpoint* GetFirstRedoCheckpoint() const;
  const CUndoCheckpoint* GetNextRedoCheckpoint(const CUndoCheckpoint* checkpoint) const;
  const CheckpointList& GetCheckpoints() const { return m_checkpoints; }
  // The bytes of every snapshot held and of the texts they keep (each text once, however many
  // keep it), the pending one included.
  std::size_t GetSnapshotBytes() const;

  // The preparation thread. Whether it has nothing to do; waiting until it has (tests and
  // benchmarks: a person's pause). Throws away everything prepared, for whatever a prepared
  // state depends on that changed (the document reloaded). Stops it after the work under way;
  // a document calls it before it starts going (the base calls it too).
  bool IsPreparationIdle() const;
  void WaitForPreparations();
  void DiscardPreparedStates();  // kept: for a change a prepared state cannot tell at its step (none yet)
  void StopPreparing();
  // Frees a state on the preparation thread (at once once it is stopped).
  void DisposeAside(PreparedState state);

  // What the document supplies.
  // Writes the whole document into `snapshot` (empty on entry); false or an exception when the
  // writing failed. An exception never reaches the editing code.
  virtual bool SaveState(std::string& snapshot) = 0;
  // The same, the texts the document shares kept by reference in `texts` (empty on entry) rather
  // than written into the bytes; what the list stores for undo. Read back by RestoreStateWithTexts.
  virtual bool SaveStateKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) {
    (void)texts;
    return SaveState(snapshot);
  }
  // Reloads the document from a snapshot taken with `stateTag`; false, with the document as it
  // was, when the snapshot cannot be read (the document tells the user itself).
  virtual bool RestoreState(const std::string& snapshot, int stateTag) = 0;
  // The same, told the items that differ between the present state and the restored one (null
  // when they are not known).
  virtual bool RestoreStateWithChanges(const std::string& snapshot, int stateTag,
                                       const std::vector<CGeometryChange>* changes) {
    (void)changes;
    return RestoreState(snapshot, stateTag);
  }
  // The same for a snapshot written by SaveStateKeeping, with the texts it kept.
  virtual bool RestoreStateWithTexts(const std::string& snapshot, const kelvor::CSharedTexts& texts, int stateTag,
                                     const std::vector<CGeometryChange>* changes) {
    (void)texts;
    return RestoreStateWithChanges(snapshot, stateTag, changes);
  }
  // Where the document's change notes stand now; nullopt when it keeps none.
  virtual std::optional<CChangeMark> GetChangeMark() const { return std::nullopt; }
  // The items noted since mark, appended to changes; false when they can no longer be told (the
  // network was replaced, or the notes no longer reach back so far).
  virtual bool GetChangesSince(const CChangeMark& mark, std::vector<CGeometryChange>& changes) const {
    (void)mark, (void)changes;
    return false;
  }
  // The most checkpoints kept, the present state included; negative for no limit.
  virtual int GetMaxCheckpoints() const { return -1; }
  // The most bytes all snapshots may take; 0 for no limit. Beyond it the oldest go first, but
  // never the newest labelled checkpoint or the present state.
  virtual std::size_t GetMaxSnapshotBytes() const { return 0; }
  // A number kept with each checkpoint and given back to the restore (and to ReleaseStateTag
  // when the checkpoint goes).
  virtual int GetStateTag() { return 0; }
  virtual void ReleaseStateTag(int stateTag) { (void)stateTag; }
  // An Undo or Redo refused before reaching RestoreState: its snapshot was never written, or the
  // present state could not be stored first.
  virtual void OnUndoFailed() {}
  // Snapshots may be written in a quick, loose form and compacted once they are no longer among
  // the newest this many, where the next Undo and Redo go: after every edit's checkpoint, each
  // older snapshot not yet compacted is handed to CompactSnapshot (RestoreState reads both forms).
  // 0 leaves every snapshot as written.
  virtual int GetLooseSnapshots() const { return 0; }
  virtual void CompactSnapshot(std::string& snapshot) { (void)snapshot; }
  // Memory a snapshot no longer needs (a loose snapshot compacted or let go of), kept for the
  // next snapshot's bytes: memory in use already costs a snapshot of tens of megabytes none of
  // the page faults and clearing of fresh memory. One buffer is kept, the largest.
  void KeepSpareBuffer(std::string&& buffer);

  // Steps made ready ahead (see the top of this file). Called on the window's thread.
  // A reading of snapshots for the preparation thread, with what it needs of the document copied
  // now; empty when the document reads only at the step.
  virtual Preparation MakePreparation() { return {}; }
  // Takes over a prepared state (leaving `state` empty or as it was); false, with the document as
  // it was, when it no longer fits (the step then restores from the snapshot).
  virtual bool RestorePreparedState(PreparedState& state, int stateTag, const std::vector<CGeometryChange>* changes) {
    (void)state, (void)stateTag, (void)changes;
    return false;
  }
  // Whether the present state's snapshot may be left to the thread: after every restore the
  // document then hands over the state the restore replaced (TakeReplacedState), whose
  // WriteSnapshot writes what SaveState would have written before the restore.
  virtual bool WritesStateAside() const { return false; }
  virtual PreparedState TakeReplacedState() { return nullptr; }
  // A step is about to wait for the preparation of its entry.
  virtual void OnAwaitingPreparation() {}

private:
  using Position = CheckpointList::iterator;

  // Work for the preparation thread: a snapshot read ahead for an entry, a state written (and
  // read ahead) for an entry, or a state freed.
  struct CJob {
    enum EKind { Prepare, WriteState, Dispose } kind = Dispose;
    std::uint64_t serial = 0;
    std::uint64_t generation = 0;
    std::shared_ptr<std::string> snapshot;
    kelvor::CSharedTexts texts;
    Preparation preparation;
    PreparedState state;
  };
  struct CJobResult {
    CJob::EKind kind = CJob::Prepare;
    std::uint64_t serial = 0;
    std::uint64_t generation = 0;
    bool written = false;
    std::shared_ptr<std::string> snapshot;
    kelvor::CSharedTexts texts;
    PreparedState prepared;
    // WriteState: the state itself when it could not be written.
    PreparedState kept;
  };
  void Queue(CJob job);
  void RunPreparations();
  static CJobResult RunJob(CJob& job);
  // Hands what the thread made to the entries it was made for.
  void Absorb();
  // Waits until nothing for that entry is queued or under way, moving it ahead.
  void WaitForEntry(std::uint64_t serial);
  bool IsQueuedLocked(std::uint64_t serial) const;
  // Reads ahead the entries the next Undo and Redo restore; frees what was read for others.
  void SchedulePreparations();
  // Cancels the readings queued or under way (not the writing of states).
  void CancelPreparations();
  CUndoCheckpoint* FindEntry(std::uint64_t serial);
  // With m_jobLock held: a snapshot's bytes let go of; the last holder's memory is kept spare.
  void KeepSpareBufferLocked(std::string& buffer);
  void LetGoOfSnapshotLocked(std::shared_ptr<std::string>& snapshot);

  std::unique_ptr<CUndoCheckpoint> TakeSnapshot(const std::string& description, bool write = true);
  void Insert(std::unique_ptr<CUndoCheckpoint> checkpoint);
  void Trim();
  void RemoveFront();
  void CompactOlder();
  // Fixes the items the newest edit changed, before the next snapshot is taken.
  void FixNewestChanges();
  // The items that differ between the states of two entries, the newer first in the list: the
  // changes of every entry after `newer` up to `older` and what was noted since the last mark;
  // nullopt when any of them is unknown.
  std::optional<std::vector<CGeometryChange>> ChangesBetween(Position newer, Position older) const;

  CheckpointList m_checkpoints;
  Position m_current = m_checkpoints.end();
  std::unique_ptr<CUndoCheckpoint> m_pPending;
  // Where the notes stood at the last snapshot or restore.
  std::optional<CChangeMark> m_lastMark;

  std::uint64_t m_nextSerial = 0;
  mutable std::mutex m_jobLock;
  std::condition_variable m_jobQueued;
  std::condition_variable m_jobDone;
  // Guarded by m_jobLock.
  std::deque<CJob> m_jobs;
  std::vector<CJobResult> m_results;
  std::uint64_t m_runningSerial = 0;
  bool m_bJobRunning = false;
  bool m_bStopping = false;
  std::uint64_t m_generation = 0;
  std::thread m_preparer;
  // KeepSpareBuffer's memory, handed to the next snapshot written on the window's thread.
  // Guarded by m_jobLock.
  std::string m_spareBuffer;
};
