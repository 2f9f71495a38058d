#include "document/document_with_undo.h"

#include "model/geometry_changes.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

CDocumentWithUndo::CUndoCheckpoint::CUndoCheckpoint(CDocumentWithUndo* owner, std::string description,
                                                    Clock::time_point created, int stateTag)
    : m_pOwner(owner), m_description(std::move(description)), m_created(created), m_nStateTag(stateTag) {}

CDocumentWithUndo::CUndoCheckpoint::~CUndoCheckpoint() {
  if (m_pOwner) {
    m_pOwner->DisposeAside(std::move(m_prepared));
    m_pOwner->ReleaseStateTag(m_nStateTag);
    // Under the lock: the preparation thread may hold the snapshot too, and whichever lets go
    // last keeps its memory for the next snapshot.
    std::lock_guard<std::mutex> hold(m_pOwner->m_jobLock);
    m_pOwner->LetGoOfSnapshotLocked(m_snapshot);
  }
}

const std::string& CDocumentWithUndo::CUndoCheckpoint::GetSnapshot() const {
  static const std::string none;
  return m_snapshot ? *m_snapshot : none;
}

CDocumentWithUndo::~CDocumentWithUndo() {
  StopPreparing();
  m_pPending.reset();
  m_checkpoints.clear();
  std::lock_guard<std::mutex> hold(m_jobLock);
  m_spareBuffer = std::string();
}

// A snapshot of the document now. A failed write keeps the checkpoint (the edit goes on and its
// label stays in the list) but marks it unwritten, so that its Undo is refused rather than
// reloading half a document.
std::unique_ptr<CDocumentWithUndo::CUndoCheckpoint> CDocumentWithUndo::TakeSnapshot(const std::string& description,
                                                                                   bool write) {
  FixNewestChanges();
  auto checkpoint =
      std::make_unique<CUndoCheckpoint>(this, description, CUndoCheckpoint::Clock::now(), GetStateTag());
  checkpoint->m_serial = ++m_nextSerial;
  checkpoint->m_mark = GetChangeMark();
  m_lastMark = checkpoint->m_mark;
  if (!write) {
    // The present state, written once a restore has handed it over.
    checkpoint->m_bHeldByDocument = true;
    return checkpoint;
  }
  checkpoint->m_snapshot = std::make_shared<std::string>();
  {
    std::lock_guard<std::mutex> hold(m_jobLock);
    checkpoint->m_snapshot->swap(m_spareBuffer);
  }
  try {
    checkpoint->m_bWritten = SaveStateKeeping(*checkpoint->m_snapshot, checkpoint->m_texts);
  } catch (...) {
    checkpoint->m_bWritten = false;
  }
  if (!checkpoint->m_bWritten) {
    checkpoint->m_snapshot.reset();
    checkpoint->m_texts.clear();
  } else if (std::string& bytes = *checkpoint->m_snapshot; bytes.capacity() > 2 * bytes.size() + (std::size_t(1) << 20)) {
    // Spare memory of a far larger document than this one is not carried along.
    bytes.shrink_to_fit();
  }
  return checkpoint;
}

void CDocumentWithUndo::KeepSpareBuffer(std::string&& buffer) {
  std::lock_guard<std::mutex> hold(m_jobLock);
  KeepSpareBufferLocked(buffer);
}

void CDocumentWithUndo::KeepSpareBufferLocked(std::string& buffer) {
  if (buffer.capacity() <= m_spareBuffer.capacity()) return;
  m_spareBuffer.swap(buffer);
  m_spareBuffer.clear();
}

void CDocumentWithUndo::LetGoOfSnapshotLocked(std::shared_ptr<std::string>& snapshot) {
  if (snapshot && snapshot.use_count() == 1) KeepSpareBufferLocked(*snapshot);
  snapshot.reset();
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
    while (GetSnapshotBytes() > budget && m_checkpoints.size() > kept) m_checkpoints.pop_back();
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
    if (index++ < loose || checkpoint->m_bCompacted || !checkpoint->m_bWritten || !checkpoint->m_snapshot) continue;
    {
      // A snapshot the preparation thread still reads is compacted at a later edit.
      std::lock_guard<std::mutex> hold(m_jobLock);
      if (checkpoint->m_snapshot.use_count() > 1) continue;
    }
    CompactSnapshot(*checkpoint->m_snapshot);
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
  Absorb();
  CancelPreparations();
  Insert(TakeSnapshot(description));
  CompactOlder();
  Trim();
  SchedulePreparations();
}

void CDocumentWithUndo::BeginCheckpoint(const std::string& description) {
  m_pPending.reset();
  m_pPending = TakeSnapshot(description);
}

void CDocumentWithUndo::CommitCheckpoint() {
  if (!m_pPending) return;
  Absorb();
  CancelPreparations();
  Insert(std::move(m_pPending));
  CompactOlder();
  Trim();
  SchedulePreparations();
}

void CDocumentWithUndo::CancelCheckpoint() { m_pPending.reset(); }

bool CDocumentWithUndo::Step(int count) {
  if (count == 0) return false;
  Absorb();
  const Position first = m_checkpoints.begin();
  Position chosen = m_checkpoints.end();
  Position newCurrent = m_current;
  bool presentAdded = false;

  if (count > 0) {
    if (!CanUndo()) return false;
    if (m_current == first) {
      // Nothing undone since the last edit: keep the present state first, for Redo (written
      // now, or once the restore has replaced it).
      auto present = TakeSnapshot(std::string(), !WritesStateAside());
      if (!present->IsWritten() && !present->m_bHeldByDocument) {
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
  // The entry whose state the document holds now.
  const Position held = std::prev(before);
  if (chosen != m_checkpoints.end()) {
    CUndoCheckpoint& checkpoint = **chosen;
    // Its state still being written or read ahead: waited for, never taken half-made.
    if (!checkpoint.m_prepared) {
      WaitForEntry(checkpoint.m_serial);
      Absorb();
    }
    if (checkpoint.IsWritten() || checkpoint.m_bPreparedIsTheState) {
      // The items that differ: between the entry whose state the document holds (the one in
      // front of current) and the one restored, the newer first.
      const std::optional<std::vector<CGeometryChange>> changes =
          count > 0 ? ChangesBetween(held, chosen) : ChangesBetween(chosen, held);
      // The position moves first: the restore's broadcast shows the views the list as it will be.
      m_current = newCurrent;
      PreparedState prepared = std::move(checkpoint.m_prepared);
      const bool onlyCopy = checkpoint.m_bPreparedIsTheState;
      if (prepared) restored = RestorePreparedState(prepared, checkpoint.GetStateTag(), changes ? &*changes : nullptr);
      if (!restored && checkpoint.IsWritten())
        restored = RestoreStateWithTexts(checkpoint.GetSnapshot(), checkpoint.GetSnapshotTexts(),
                                         checkpoint.GetStateTag(), changes ? &*changes : nullptr);
      if (restored && onlyCopy) {
        // The document holds the entry's only copy now: written once a later step replaces it.
        checkpoint.m_bPreparedIsTheState = false;
        checkpoint.m_bHeldByDocument = true;
        DisposeAside(std::move(prepared));
      } else if (onlyCopy) {
        checkpoint.m_prepared = std::move(prepared);
      } else {
        DisposeAside(std::move(prepared));
      }
      if (restored) m_lastMark = GetChangeMark();
    } else {
      OnUndoFailed();
    }
  }
  if (restored) {
    // The state the restore replaced goes to its entry when the entry has no other copy of it.
    CUndoCheckpoint& left = **held;
    if (left.m_bHeldByDocument) {
      left.m_bHeldByDocument = false;
      if (PreparedState replaced = TakeReplacedState()) {
        CJob job;
        job.kind = CJob::WriteState;
        job.serial = left.m_serial;
        job.state = std::move(replaced);
        job.preparation = MakePreparation();
        left.m_bWritingAside = true;
        left.m_bWritten = true;
        Queue(std::move(job));
      }
    }
    SchedulePreparations();
    return true;
  }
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
  // A text several snapshots keep is held once.
  std::unordered_set<const void*> texts;
  std::size_t bytes = 0;
  const auto count = [&](const CUndoCheckpoint& checkpoint) {
    bytes += checkpoint.GetSnapshot().size();
    for (const kelvor::CSharedText& text : checkpoint.GetSnapshotTexts())
      if (texts.insert(text.Identity()).second) bytes += text.size();
  };
  if (m_pPending) count(*m_pPending);
  for (const auto& checkpoint : m_checkpoints) count(*checkpoint);
  return bytes;
}

// The preparation thread.

void CDocumentWithUndo::Queue(CJob job) {
  std::unique_lock<std::mutex> hold(m_jobLock);
  if (m_bStopping) {
    // Closing: what was to be freed goes now, and nothing more is made.
    hold.unlock();
    return;
  }
  job.generation = m_generation;
  m_jobs.push_back(std::move(job));
  if (!m_preparer.joinable()) m_preparer = std::thread([this] { RunPreparations(); });
  m_jobQueued.notify_one();
}

void CDocumentWithUndo::RunPreparations() {
  std::unique_lock<std::mutex> hold(m_jobLock);
  for (;;) {
    m_jobQueued.wait(hold, [this] { return m_bStopping || !m_jobs.empty(); });
    if (m_bStopping) return;
    CJob job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_runningSerial = job.serial;
    m_bJobRunning = true;
    hold.unlock();
    CJobResult result = RunJob(job);
    hold.lock();
    // Given up under the lock: the window's thread tells from the count whether it is still read.
    LetGoOfSnapshotLocked(job.snapshot);
    PreparedState stale;
    if (job.kind != CJob::Dispose) {
      // A reading cancelled while it ran is freed here, not on the window's thread.
      if (result.prepared && result.generation != m_generation) stale = std::move(result.prepared);
      m_results.push_back(std::move(result));
    }
    m_runningSerial = 0;
    m_bJobRunning = false;
    m_jobDone.notify_all();
    if (stale || job.state) {
      hold.unlock();
      stale.reset();
      job.state.reset();
      hold.lock();
    }
  }
}

CDocumentWithUndo::CJobResult CDocumentWithUndo::RunJob(CJob& job) {
  CJobResult result;
  result.kind = job.kind;
  result.serial = job.serial;
  result.generation = job.generation;
  const auto read = [&job](const std::string& snapshot, const kelvor::CSharedTexts& texts) -> PreparedState {
    if (!job.preparation) return nullptr;
    try {
      return job.preparation(snapshot, texts);
    } catch (...) {
      return nullptr;
    }
  };
  switch (job.kind) {
    case CJob::Prepare:
      if (job.snapshot) result.prepared = read(*job.snapshot, job.texts);
      break;
    case CJob::WriteState: {
      auto bytes = std::make_shared<std::string>();
      try {
        result.written = job.state && job.state->WriteSnapshotKeeping(*bytes, result.texts) && !bytes->empty();
      } catch (...) {
        result.written = false;
      }
      if (result.written) {
        // Written: the state itself is no longer needed.
        job.state.reset();
        result.snapshot = std::move(bytes);
        result.prepared = read(*result.snapshot, result.texts);
      } else {
        result.texts.clear();
        result.kept = std::move(job.state);
      }
      break;
    }
    case CJob::Dispose: job.state.reset(); break;
  }
  return result;
}

CDocumentWithUndo::CUndoCheckpoint* CDocumentWithUndo::FindEntry(std::uint64_t serial) {
  for (auto& checkpoint : m_checkpoints)
    if (checkpoint->m_serial == serial) return checkpoint.get();
  return nullptr;
}

void CDocumentWithUndo::Absorb() {
  std::vector<CJobResult> results;
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> hold(m_jobLock);
    results.swap(m_results);
    generation = m_generation;
  }
  for (CJobResult& result : results) {
    CUndoCheckpoint* entry = FindEntry(result.serial);
    if (entry && result.kind == CJob::WriteState && entry->m_bWritingAside) {
      entry->m_bWritingAside = false;
      entry->m_bWritten = result.written;
      entry->m_snapshot = std::move(result.snapshot);
      entry->m_texts = std::move(result.texts);
      if (!result.written && result.kept) {
        entry->m_prepared = std::move(result.kept);
        entry->m_bPreparedIsTheState = true;
      }
    }
    if (entry && result.prepared && !entry->m_prepared && result.generation == generation)
      entry->m_prepared = std::move(result.prepared);
    DisposeAside(std::move(result.prepared));
    DisposeAside(std::move(result.kept));
  }
}

bool CDocumentWithUndo::IsQueuedLocked(std::uint64_t serial) const {
  if (m_bJobRunning && m_runningSerial == serial) return true;
  for (const CJob& job : m_jobs)
    if (job.kind != CJob::Dispose && job.serial == serial) return true;
  return false;
}

void CDocumentWithUndo::WaitForEntry(std::uint64_t serial) {
  std::unique_lock<std::mutex> hold(m_jobLock);
  if (m_bStopping || !IsQueuedLocked(serial)) return;
  // Its work goes ahead of the rest.
  std::stable_partition(m_jobs.begin(), m_jobs.end(),
                        [serial](const CJob& job) { return job.kind != CJob::Dispose && job.serial == serial; });
  hold.unlock();
  OnAwaitingPreparation();
  hold.lock();
  m_jobDone.wait(hold, [&] { return m_bStopping || !IsQueuedLocked(serial); });
}

void CDocumentWithUndo::SchedulePreparations() {
  if (m_checkpoints.empty()) return;
  CUndoCheckpoint* undoTarget = m_current != m_checkpoints.end() ? m_current->get() : nullptr;
  CUndoCheckpoint* redoTarget = nullptr;
  if (m_current != m_checkpoints.begin() && std::prev(m_current) != m_checkpoints.begin())
    redoTarget = std::prev(m_current, 2)->get();
  // What was read for entries no step reaches next goes.
  for (auto& checkpoint : m_checkpoints)
    if (checkpoint.get() != undoTarget && checkpoint.get() != redoTarget && checkpoint->m_prepared &&
        !checkpoint->m_bPreparedIsTheState)
      DisposeAside(std::move(checkpoint->m_prepared));
  Preparation preparation;
  bool asked = false;
  for (CUndoCheckpoint* target : {undoTarget, redoTarget}) {
    if (!target || target->m_prepared || !target->m_bWritten || !target->m_snapshot || target->m_bWritingAside)
      continue;
    {
      std::lock_guard<std::mutex> hold(m_jobLock);
      if (IsQueuedLocked(target->m_serial)) continue;
    }
    if (!asked) {
      preparation = MakePreparation();
      asked = true;
    }
    if (!preparation) return;
    CJob job;
    job.kind = CJob::Prepare;
    job.serial = target->m_serial;
    job.snapshot = target->m_snapshot;
    job.texts = target->m_texts;
    job.preparation = preparation;
    Queue(std::move(job));
  }
}

void CDocumentWithUndo::CancelPreparations() {
  std::vector<CJob> cancelled;
  {
    std::lock_guard<std::mutex> hold(m_jobLock);
    ++m_generation;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
      if (it->kind == CJob::Prepare) {
        cancelled.push_back(std::move(*it));
        it = m_jobs.erase(it);
      } else {
        // A state is still written; it is no longer read ahead.
        if (it->kind == CJob::WriteState) it->preparation = nullptr;
        ++it;
      }
    }
    // The snapshots they held are given up under the lock (see CompactOlder).
    for (CJob& job : cancelled) LetGoOfSnapshotLocked(job.snapshot);
  }
}

void CDocumentWithUndo::DiscardPreparedStates() {
  CancelPreparations();
  for (auto& checkpoint : m_checkpoints)
    if (!checkpoint->m_bPreparedIsTheState) DisposeAside(std::move(checkpoint->m_prepared));
}

void CDocumentWithUndo::DisposeAside(PreparedState state) {
  if (!state) return;
  CJob job;
  job.kind = CJob::Dispose;
  job.state = std::move(state);
  Queue(std::move(job));
}

bool CDocumentWithUndo::IsPreparationIdle() const {
  std::lock_guard<std::mutex> hold(m_jobLock);
  return m_jobs.empty() && !m_bJobRunning;
}

void CDocumentWithUndo::WaitForPreparations() {
  {
    std::unique_lock<std::mutex> hold(m_jobLock);
    m_jobDone.wait(hold, [this] { return m_bStopping || (m_jobs.empty() && !m_bJobRunning); });
  }
  Absorb();
}

void CDocumentWithUndo::StopPreparing() {
  std::deque<CJob> dropped;
  {
    std::lock_guard<std::mutex> hold(m_jobLock);
    if (m_bStopping) return;
    m_bStopping = true;
    dropped.swap(m_jobs);
    m_jobQueued.notify_all();
    m_jobDone.notify_all();
  }
  if (m_preparer.joinable()) m_preparer.join();
  dropped.clear();
  std::vector<CJobResult> results;
  {
    std::lock_guard<std::mutex> hold(m_jobLock);
    results.swap(m_results);
  }
}
