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
// No Qt here: the document supplies how snapshots are written and read, as plain bytes.
//
// What each edit changed in the diagram is kept with its checkpoint: the document tells where its
// notes of changed items stand when a snapshot is taken (GetChangeMark), and at the next snapshot
// the items noted since then are the edit's (GetChangesSince). A restore is handed the items that
// differ between the state it leaves and the one it restores, so that what follows the diagram
// (the layout view's index of where items lie) follows them instead of looking at every item.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/geometry_changes.h"

// Where a document's notes of changed items stood: the network's serial and the place in its notes.
struct CChangeMark {
  std::uint64_t serial = 0;
  std::uint64_t place = 0;
};

class CDocumentWithUndo {
public:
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
    const std::string& GetSnapshot() const { return m_snapshot; }
    // False when the document could not write the snapshot: restoring it is refused.
    bool IsWritten() const { return m_bWritten; }

  private:
    friend class CDocumentWithUndo;
    CDocumentWithUndo* m_pOwner;
    std::string m_description;
    std::string m_snapshot;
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
  // The bytes of every snapshot held, the pending one included.
  std::size_t GetSnapshotBytes() const;

  // What the document supplies.
  // Writes the whole document into `snapshot` (empty on entry); false or an exception when the
  // writing failed. An exception never reaches the editing code.
  virtual bool SaveState(std::string& snapshot) = 0;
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

private:
  using Position = CheckpointList::iterator;

  std::unique_ptr<CUndoCheckpoint> TakeSnapshot(const std::string& description);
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
};
