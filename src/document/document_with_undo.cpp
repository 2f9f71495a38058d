#include "document/document_with_undo.h"

#include <algorithm>
#include <iterator>

CDocumentWithUndo::CUndoCheckpoint::CUndoCheckpoint(CDocumentWithUndo* owner, std::string description,
                                                    Clock::time_point created, int stateTag)
    : m_pOwner(owner), m_description(std::move(description)), m_created(created), m_nStateTag(stateTag) {}

CDocumentWithUndo::CUndoCheckpoint::~CUndoCheckpoint() {
  if (m_pOwner) m_pOwner->ReleaseStateTag(m_nStateTag);
}

CDocumentWithUndo::~CDocumentWithUndo() {
  m_pPending.reset();
  m_checkpoints.clear();
}

// A snapshot of the document now. A failed write keeps the checkpoint (the edit goes on and its
// label stays in the list) but marks it unwritten, so that its Undo is refused rather than
// reloading half a document.
std::unique_ptr<CDocumentWithUndo::CUndoCheckpoint> CDocumentWithUndo::TakeSnapshot(const std::string& description) {
  FixNewestChanges();
  auto checkpoint =
      std::make_unique<CUndoCheckpoint>(this, description, CUndoCheckpoint::Clock::now(), GetStateTag());
  checkpoint->m_mark = GetChangeMark();
  m_lastMark = checkpoint->m_mark;
  try {
    checkpoint->m_bWritten = SaveState(checkpoint->m_snapshot);
  } catch (...) {
    checkpoint->m_bWritten = false;
  }
  if (!checkpoint->m_bWritten) {
    checkpoint->m_snapshot.clear();
    checkpoint->m_snapshot.shrink_to_fit();
  }
  return checkpoint;
}

// Drops the redo side, then puts the checkpoint at the front as current.
void CDocumentWithUndo::Insert(std::unique_ptr<CUndoCheckpoint> checkpoint) {
  while (m_current != m_checkpoints.begin()) m_checkpoints.erase(std::prev(m_current));
  m_checkpoints.push_front(std::move(checkpoint));
  m_current = m_checkpoints.begin();
}

// Drops the oldest entries beyond the count limit, then beyond the byte budget; the budget
// never takes the front entry, nor the newest labelled one behind an unlabelled present state.
// Current is the front entry afterwards.
void CDocumentWithUndo::Trim() {
  const int maxCount = GetMaxCheckpoints();
  if (maxCount >= 0)
    while (static_cast<int>(m_checkpoints.size()) > maxCount) m_checkpoints.pop_back();
  if (const std::size_t budget = GetMaxSnapshotBytes(); budget > 0) {
    std::size_t kept = 1;
    if (!m_checkpoints.empty() && m_checkpoints.front()->GetDescription().empty()) kept = 2;
    std::size_t bytes = GetSnapshotBytes();
    while (bytes > budget && m_checkpoints.size() > kept) {
      bytes -= m_checkpoints.back()->m_snapshot.size();
      m_checkpoints.pop_back();
    }
  }
  m_current = m_checkpoints.begin();
}

void CDocumentWithUndo::RemoveFront() {
  if (m_current == m_checkpoints.begin()) ++m_current;
  m_checkpoints.pop_front();
}

// Compacts the snapshots behind the newest loose ones, once each. The first Undo after an edit
// adds the present state without compacting, so that it only writes and reads.
void CDocumentWithUndo::CompactOlder() {
  const int loose = GetLooseSnapshots();
  if (loose <= 0) return;
  int index = 0;
  for (auto& checkpoint : m_checkpoints) {
    if (index++ < loose || checkpoint->m_bCompacted || !checkpoint->m_bWritten) continue;
    CompactSnapshot(checkpoint->m_snapshot);
    checkpoint->m_bCompacted = true;
  }
}

// The newest entry's edit is over once the next snapshot is taken: what was noted since its own
// snapshot is what it changed (told again at every snapshot, so that a change made without a
// checkpoint counts too). Only while the document holds the newest state (no redo side).
void CDocumentWithUndo::FixNewestChanges() {
  if (m_checkpoints.empty() || m_current != m_checkpoints.begin()) return;
  CUndoCheckpoint& newest = *m_checkpoints.front();
  newest.m_bChangesFixed = true;
  newest.m_changes.reset();
  std::vector<CGeometryChange> changes;
  if (newest.m_mark && GetChangesSince(*newest.m_mark, changes)) {
    std::sort(changes.begin(), changes.end(), [](const CGeometryChange& a, const CGeometryChange& b) {
      return a.kind != b.kind ? a.kind < b.kind : a.id < b.id;
    });
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    newest.m_changes = std::move(changes);
  }
}

std::optional<std::vector<CGeometryChange>> CDocumentWithUndo::ChangesBetween(Position newer, Position older) const {
  std::vector<CGeometryChange> changes;
  // Anything noted since the last snapshot or restore (a change no checkpoint came before).
  if (!m_lastMark || !GetChangesSince(*m_lastMark, changes)) return std::nullopt;
  for (Position at = newer; at != older;) {
    ++at;
    if (at == m_checkpoints.end()) return std::nullopt;
    const CUndoCheckpoint& entry = **at;
    // Items are named as the network they were noted on names them: only one whose notes the
    // present network carries on (the same serial) names them alike.
    if (!entry.m_bChangesFixed || !entry.m_changes || !entry.m_mark || entry.m_mark->serial != m_lastMark->serial)
      return std::nullopt;
    changes.insert(changes.end(), entry.m_changes->begin(), entry.m_changes->end());
  }
  return changes;
}

void CDocumentWithUndo::AddCheckpoint(const std::string& description) {
  Insert(TakeSnapshot(description));
  CompactOlder();
  Trim();
}

void CDocumentWithUndo::BeginCheckpoint(const std::string& description) {
  m_pPending.reset();
  m_pPending = TakeSnapshot(description);
}

void CDocumentWithUndo::CommitCheckpoint() {
  if (!m_pPending) return;
  Insert(std::move(m_pPending));
  CompactOlder();
  Trim();
}

void CDocumentWithUndo::CancelCheckpoint() { m_pPending.reset(); }

bool CDocumentWithUndo::Step(int count) {
  if (count == 0) return false;
  const Position first = m_checkpoints.begin();
  Position chosen = m_checkpoints.end();
  Position newCurrent = m_current;
  bool presentAdded = false;

  if (count > 0) {
    if (!CanUndo()) return false;
    if (m_current == first) {
      // Nothing undone since the last edit: keep the present state first, for Redo.
      auto present = TakeSnapshot(std::string());
      if (!present->IsWritten()) {
        // Undoing now would lose the present state for good.
        OnUndoFailed();
        return false;
      }
      Insert(std::move(present));
      Trim();
      presentAdded = true;
      m_current = std::next(m_checkpoints.begin());
    }
    Position at = m_current;
    for (int i = 1; i < count && at != m_checkpoints.end(); ++i) ++at;
    if (at != m_checkpoints.end()) {
      chosen = at;
      newCurrent = std::next(at);
    }
  } else {
    if (!CanRedo()) return false;
    Position at = m_current;
    for (int i = 1; i < -count && at != first; ++i) --at;
    if (at != first && std::prev(at) != first) {
      chosen = std::prev(at, 2);
      newCurrent = std::next(chosen);
    }
  }

  bool restored = false;
  const Position before = m_current;
  if (chosen != m_checkpoints.end()) {
    const CUndoCheckpoint& checkpoint = **chosen;
    if (checkpoint.IsWritten()) {
      // The items that differ: between the entry whose state the document holds (the one in
      // front of current) and the one restored, the newer first.
      const Position held = std::prev(before);
      const std::optional<std::vector<CGeometryChange>> changes =
          count > 0 ? ChangesBetween(held, chosen) : ChangesBetween(chosen, held);
      // The position moves first: the restore's broadcast shows the views the list as it will be.
      m_current = newCurrent;
      restored = RestoreStateWithChanges(checkpoint.GetSnapshot(), checkpoint.GetStateTag(),
                                         changes ? &*changes : nullptr);
      if (restored) m_lastMark = GetChangeMark();
    } else {
      OnUndoFailed();
    }
  }
  if (restored) return true;
  // Nothing restored: the list goes back to what it was, so that the menu's labels stay true.
  m_current = before;
  if (presentAdded) RemoveFront();
  return false;
}

bool CDocumentWithUndo::CanUndo() const { return !m_checkpoints.empty() && m_current != m_checkpoints.end(); }

bool CDocumentWithUndo::CanRedo() const {
  if (m_checkpoints.size() <= 1) return false;
  auto current = CheckpointList::const_iterator(m_current);
  if (current == m_checkpoints.cbegin()) return false;
  return std::prev(current) != m_checkpoints.cbegin();
}

std::string CDocumentWithUndo::GetUndoDescription() const {
  return CanUndo() ? (*m_current)->GetDescription() : std::string();
}

std::string CDocumentWithUndo::GetRedoDescription() const {
  return CanRedo() ? (*std::prev(m_current))->GetDescription() : std::string();
}

int CDocumentWithUndo::CountUndoSteps() const {
  return static_cast<int>(std::distance(CheckpointList::const_iterator(m_current), m_checkpoints.cend()));
}

int CDocumentWithUndo::CountRedoEntries() const { return static_cast<int>(m_checkpoints.size()) - CountUndoSteps(); }

const CDocumentWithUndo::CUndoCheckpoint* CDocumentWithUndo::GetCurrentCheckpoint() const {
  return m_current == m_checkpoints.end() ? nullptr : m_current->get();
}

const CDocumentWithUndo::CUndoCheckpoint* CDocumentWithUndo::GetFirstRedoCheckpoint() const {
  return m_current == m_checkpoints.begin() ? nullptr : m_checkpoints.front().get();
}

const CDocumentWithUndo::CUndoCheckpoint* CDocumentWithUndo::GetNextRedoCheckpoint(
    const CUndoCheckpoint* checkpoint) const {
  for (auto it = m_checkpoints.cbegin(); it != CheckpointList::const_iterator(m_current); ++it) {
    if (it->get() != checkpoint) continue;
    ++it;
    return it == CheckpointList::const_iterator(m_current) ? nullptr : it->get();
  }
  return nullptr;
}

std::size_t CDocumentWithUndo::GetSnapshotBytes() const {
  std::size_t bytes = m_pPending ? m_pPending->m_snapshot.size() : 0;
  for (const auto& checkpoint : m_checkpoints) bytes += checkpoint->m_snapshot.size();
  return bytes;
}
