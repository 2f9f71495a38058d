/*
 * Keeps the ordered stage runs of a node for one flow group so that their lengths fill the cycle,
 * and derives from them when each link is green. Runs form a ring: the last is followed by the
 * first, and a run's start time is the offset plus the lengths before it. A run's minimum length
 * depends on the stages either side, so inserting, deleting or moving a run can change its
 * neighbours' minimums and calls for a refit. Link runs hold pointers to stage runs and are
 * rebuilt after such edits. CStageTimingData adds the double-cycling flag, which halves the cycle
 * the sequence works with, and CStageTimingDatas owns one such record per flow group.
 */
#include "model/stage_sequence.h"

#include <algorithm>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"

// --- Stage runs ---

CStageRun* CStageRun::GetPrevious() const { return m_owner->GetRunBefore(m_position); }

// Positions count from 1 and wrap round, so a lone run is its own next and previous run.
CStageRun* CStageRun::GetNext() const {
  return m_position >= m_owner->GetCount() ? m_owner->GetStageRun(1) : m_owner->GetStageRun(m_position + 1);
}

// With offset 50, cycle 60 and lengths 20, 25 and 15, the third run starts at 50 + 45 = 95, which
// normalises to 35.
int CStageRun::GetStartTime() const {
  int t = m_owner->GetOffset();
  for (int p = 1; p < m_position; ++p) t += m_owner->GetStageRun(p)->m_length;
  return CStageSequence::NormaliseTime(t, m_owner->GetCycleTime());
}

int CStageRun::GetMinimumLength() const {
  const std::uint64_t pass = CValidationPass::Current();
  // Within one validation pass the minimum is worked out once and kept, so the stages and their
  // order must stay unchanged until the pass ends. Outside a pass, where the number is 0, it is
  // worked out at each call.
  if (pass != 0 && m_minimumPass == pass) return m_passMinimum;
  const int minimum = m_stage->GetMinimumRunLength(GetPrevious()->m_stage, GetNext()->m_stage);
  if (pass != 0) {
    m_minimumPass = pass;
    m_passMinimum = minimum;
  }
  return minimum;
}

int CStageRun::GetRequiredLength() const {
  return m_stage->GetRequiredRunLength(GetPrevious()->m_stage, GetNext()->m_stage);
}

int CStageRun::GetInterstageLength() const { return m_stage->GetInterstage(GetPrevious()->m_stage); }

bool CStageRun::CanShortenBy(int seconds) const { return m_length - seconds >= GetMinimumLength(); }

// Growing is accepted even if the run stays under its minimum; shortening is refused when it would
// end below the minimum. The other runs are not touched, so the caller has to keep the sum equal
// to the cycle.
bool CStageRun::SetLength(int seconds) {
  if (seconds >= m_length || CanShortenBy(m_length - seconds)) {
    m_length = seconds;
    return true;
  }
  return false;
}

bool CStageRun::MoveToPosition(int position, bool checkCycleTime) {
  return m_owner->MoveStageRun(m_position, position, checkCycleTime);
}

// Moves the stage change at the start of this run to a time in the cycle by moving seconds
// between the previous run and this one; the end of this run stays where it is.
void CStageRun::MoveStartTo(int t) {
  CStageRun* p = GetPrevious();
  CStageRun* n = GetNext();
  if (p == this) {
    // A lone run fills the cycle: only the offset moves.
    m_owner->SetOffset(t);
    return;
  }
  // Below, d is the number of seconds this run gains from the previous one: positive moves the
  // start earlier, negative later. The cases differ because any of the three start times may have
  // wrapped past the end of the cycle.
  const int s = GetStartTime(), sp = p->GetStartTime(), sn = n->GetStartTime();
  const int L = m_length, Lp = p->m_length;
  int d;
  if (p == n) {
    if (t == sp)
      d = L > Lp ? Lp : -L;
    else if (sp == s && L == 0)
      d = t < s ? s - t : s - t + Lp;
    else if (sp == s)
      d = t >= s ? s - t : s - L - t;
    else if (sp < s)
      d = t < sp ? sp - L - t : s - t;
    else
      d = t >= sp ? sp + Lp - t : s - t;
  } else if (s == sp && sp == sn && L > 0) {
    // This run fills the whole cycle, so it can only shrink. With s = sn = 10, L = 60 and t = 5, d
    // is 10 - 60 - 5 = -55, which leaves a run of 5 seconds from 5 to 10.
    d = t > s ? s - t : sn - L - t;
  } else if (s == sp && sp == sn) {
    // This run is empty and can only grow out of the previous one. With s = sp = 10, Lp = 60 and t
    // = 20, d is 10 + 60 - 20 = 50, so it runs from 20 round to 10.
    d = t <= s ? s - t : sp + Lp - t;
  } else if (sp <= s && s <= sn) {
    d = s - t;
  } else if (s < sp && s <= sn) {
    // The previous run crosses the end of the cycle, and t may lie in its part before the end.
    // With sp = 50, Lp = 15, s = 5, sn = 30 and t = 55, d is 50 + 15 - 55 = 10: the start goes
    // back from 65 to 55.
    d = t > s && t > sn ? sp + Lp - t : s - t;
  } else {  // s > sn
    // Here this run crosses the end of the cycle, and t may lie in its part after it. With s = 50,
    // L = 20, sn = 10, sp = 30 and t = 5, d is 10 - 20 - 5 = -15: the start goes on from 50 to 65,
    // which is 5.
    d = t < s && t < sp ? sn - L - t : s - t;
  }
  // The offset is the start time of run 1, so it follows only when that run's start moved, and
  // only if the transfer was accepted; otherwise all the runs would shift.
  if (m_owner->TransferLength(p, this, d) && m_position == 1) m_owner->SetOffset(t);
}

// --- Stage sequence ---

CStageSequence::~CStageSequence() {
  while (!m_runs.empty()) {
    delete m_runs.back();
    m_runs.pop_back();
  }
  m_linkRuns.clear();
}

// The remainder in C++ keeps the sign of the time, so -5 in a cycle of 60 gives -5 and needs the
// cycle added to become 55. A cycle of zero or less gives 0 and avoids dividing by zero.
int CStageSequence::NormaliseTime(int time, int cycle) {
  if (cycle <= 0) return 0;
  time %= cycle;
  return time < 0 ? time + cycle : time;
}

int CStageSequence::GetCycleTime() const {
  CKelvorNetwork* network = m_node ? m_node->GetNetwork() : nullptr;
  if (!network || !m_owner) return 0;
  const int cycle = network->GetNetworkFlowGroup(m_owner->GetFlowGroupId())->GetCycleTime();
  // A double-cycled node runs its sequence twice in the network's cycle, so a cycle of 90 leaves
  // 45 seconds for the runs.
  return m_owner->IsDoubleCycled() ? cycle / 2 : cycle;
}

// Returns the cycle time used for the wrap, not the offset stored.
int CStageSequence::SetOffset(int seconds) {
  const int cycle = GetCycleTime();
  m_offset = NormaliseTime(seconds, cycle);
  return cycle;
}

void CStageSequence::Renumber() {
  for (std::size_t i = 0; i < m_runs.size(); ++i) m_runs[i]->m_position = static_cast<int>(i) + 1;
}

CStageRun* CStageSequence::GetStageRun(int position) const {
  if (position < 1 || position > GetCount()) return nullptr;
  return m_runs[static_cast<std::size_t>(position - 1)];
}

CStageRun* CStageSequence::GetRunBefore(int position) const {
  if (m_runs.empty()) return nullptr;
  return position <= 1 ? m_runs.back() : GetStageRun(position - 1);
}

CStageRun* CStageSequence::FindRunById(int id) const {
  for (CStageRun* run : m_runs)
    if (run->m_id == id) return run;
  return nullptr;
}

// Position may be one past the last run, which appends. This does not rebuild the link runs, so
// callers do that once their edits are finished.
CStageRun* CStageSequence::InsertStageRun(int position, CStage* stage, int length, bool checkCycleTime) {
  if (position < 1 || position > GetCount() + 1 || !stage) return nullptr;
  if (m_runs.capacity() == 0) m_runs.reserve(8);  // a usual sequence's runs in one allocation
  auto* run = new CStageRun(this, m_nextRunId++, position, stage, length);
  m_runs.insert(m_runs.begin() + (position - 1), run);
  Renumber();
  // The check needs the run in place, because the insertion also changes the minimums of its two
  // neighbours. On failure the run is taken out again before the throw.
  if (checkCycleTime && !EnsureMinimumLengths()) {
    DeleteStageRun(position);
    throw errCycleTimeNotLongEnoughForStage();
  }
  return run;
}

// Gives the minimum the stage would have between its future neighbours: inserted at the end, it is
// followed by run 1. In an empty sequence the stage is its own neighbour on both sides.
int CStageSequence::MinimumForInsert(int position, CStage* stage) const {
  CStageRun* before = GetRunBefore(position);
  CStageRun* at = position <= GetCount() ? GetStageRun(position) : GetStageRun(1);
  CStage* previous = before ? before->GetStage() : stage;
  CStage* next = at ? at->GetStage() : stage;
  return stage->GetMinimumRunLength(previous, next);
}

// The new run starts at its minimum length, which takes the sum over a cycle that was full, so the
// fit then takes those seconds off the runs in order.
CStageRun* CStageSequence::InsertStage(int position, CStage* stage) {
  if (position < 1 || position > GetCount() + 1 || !stage) return nullptr;
  CStageRun* run = InsertStageRun(position, stage, MinimumForInsert(position, stage), true);
  if (run) {
    FitLengthsToCycleTime();
    RebuildLinkRuns();
  }
  return run;
}

bool CStageSequence::IsCycleTooShortToInsert(int position, CStage* stage) const {
  return GetCycleTime() < GetSumOfRunMinimums() + MinimumForInsert(position, stage);
}

bool CStageSequence::DeleteStageRun(int position) {
  if (position < 1 || position > GetCount()) return false;
  CStageRun* run = m_runs[static_cast<std::size_t>(position - 1)];
  m_runs.erase(m_runs.begin() + (position - 1));
  // Link runs point at stage runs: drop them before the run goes.
  m_linkRuns.clear();
  delete run;
  Renumber();
  // The runs either side of the gap now change from one to the other, which may need a longer
  // interstage than the run after it has (or more than the cycle holds): the lengths left are
  // fitted as the loader fits lengths read from a file, so a save reads back as they stand.
  CStageRunMinimums minimums;
  FitReadLengths(minimums);
  RebuildLinkRuns();
  return true;
}

bool CStageSequence::MoveStageRun(int from, int to, bool checkCycleTime) {
  if (from < 1 || from > GetCount() || to < 1 || to > GetCount()) return false;
  auto move = [this](int a, int b) {
    CStageRun* run = m_runs[static_cast<std::size_t>(a - 1)];
    m_runs.erase(m_runs.begin() + (a - 1));
    // The target counts positions in the finished order: moving 1 to 3 turns A B C D into B C A D,
    // and moving 3 to 1 turns it back, which is what the undo below relies on.
    m_runs.insert(m_runs.begin() + (b - 1), run);
    Renumber();
  };
  move(from, to);
  // Asked after the move, since the minimums depend on the new neighbours.
  const bool fits = m_node->GetNetwork()->EnsureStageMinimumsAtNode(m_node);
  if (fits || !checkCycleTime) {
    RebuildLinkRuns();
    return true;
  }
  move(to, from);
  ThrowRange(
      "This stage sequence order cannot be set because the cycle time is not long enough in one or more Flow Groups.");
}

int CStageSequence::GetSumOfRunMinimums() const {
  int sum = 0;
  for (const CStageRun* run : m_runs) sum += run->GetMinimumLength();
  return sum;
}

int CStageSequence::GetSumOfLengths() const {
  int sum = 0;
  for (const CStageRun* run : m_runs) sum += run->m_length;
  return sum;
}

// Returns false and changes nothing when there are no runs or the minimums exceed the cycle. With
// cycle 60, lengths 30, 25, 15 and minimums 25, 10, 10, the excess is 10: the first run gives 5,
// the second gives 5, and the result is 25, 20, 15.
bool CStageSequence::FitLengthsToCycleTime() {
  if (m_runs.empty()) return false;
  const int cycle = GetCycleTime();
  if (GetSumOfRunMinimums() > cycle) return false;
  const int d = cycle - GetSumOfLengths();
  if (d == 0) return true;
  if (d > 0) {
    m_runs.front()->SetLength(m_runs.front()->m_length + d);
    return true;
  }
  int excess = -d;
  for (CStageRun* run : m_runs) {
    const int minimum = run->GetMinimumLength();
    const int spare = run->m_length - minimum;
    if (spare >= excess) {
      run->m_length -= excess;
      return true;
    }
    run->m_length = minimum;
    // For a run under its minimum the spare is negative, so raising it makes the excess larger,
    // and the runs after it give up more.
    excess -= spare;
  }
  return true;
}

// Ignores the minimums: it guarantees only that no length is negative and that they sum to the
// cycle. Lengths 50 and 30 in a cycle of 60 become 30 and 30. Returns whether a length changed;
// the sums are 64-bit so that very large lengths cannot overflow them.
bool CStageSequence::ForceLengthsToCycleTime() {
  if (m_runs.empty()) return false;
  bool changed = false;
  long long sum = 0;
  for (CStageRun* run : m_runs) {
    if (run->m_length < 0) {
      run->m_length = 0;
      changed = true;
    }
    sum += run->m_length;
  }
  const long long cycle = std::max(GetCycleTime(), 0);
  if (sum < cycle) {
    m_runs.front()->m_length += int(cycle - sum);
    return true;
  }
  long long excess = sum - cycle;
  for (CStageRun* run : m_runs) {
    if (excess <= 0) break;
    const long long taken = std::min<long long>(excess, run->m_length);
    run->m_length -= int(taken);
    excess -= taken;
    changed = true;
  }
  return changed;
}

// Seconds only move between runs, so the sum of the lengths stays as it was; bringing it to the
// cycle is the work of FitLengthsToCycleTime. On false nothing has been changed.
bool CStageSequence::EnsureMinimumLengths() {
  if (GetSumOfRunMinimums() > GetCycleTime()) return false;
  for (CStageRun* run : m_runs) {
    const int minimum = run->GetMinimumLength();
    if (run->m_length < minimum) TakeFromFollowingRuns(run, minimum - run->m_length);
  }
  return true;
}

// Remembers minimums by the three stages involved, so runs with the same neighbours share one
// calculation. Once the table is full, further ones are worked out each time. The object must not
// outlive a change to the stages' data, as nothing clears it.
int CStageRunMinimums::Get(CStage* previous, CStage* stage, CStage* next) {
  for (std::size_t i = 0; i < m_count; ++i) {
    const Entry& entry = m_entries[i];
    if (entry.previous == previous && entry.stage == stage && entry.next == next) return entry.minimum;
  }
  const int minimum = stage->GetMinimumRunLength(previous, next);
  if (m_count < kRemembered) m_entries[m_count++] = {previous, stage, next, minimum};
  return minimum;
}

// Returns whether the minimums fit the cycle. Even when they do not, the lengths of a non-empty
// sequence end up summing to the cycle.
bool CStageSequence::FitReadLengths(CStageRunMinimums& minimums) {
  const std::size_t count = m_runs.size();
  // Each run's minimum; on the stack for any usual sequence.
  int shortList[32];
  std::vector<int> longList;
  int* minimum = shortList;
  if (count > sizeof shortList / sizeof shortList[0]) {
    longList.resize(count);
    minimum = longList.data();
  }
  int sumOfMinimums = 0;
  for (std::size_t i = 0; i < count; ++i) {
    CStageRun* run = m_runs[i];
    minimum[i] = minimums.Get(run->GetPrevious()->m_stage, run->m_stage, run->GetNext()->m_stage);
    sumOfMinimums += minimum[i];
  }
  const int cycle = GetCycleTime();
  // As FitLengthsToCycleTime: a shortfall goes to the first run, an excess comes off the runs in
  // order down to their minimums.
  if (count > 0 && sumOfMinimums <= cycle) {
    const int d = cycle - GetSumOfLengths();
    if (d > 0) {
      m_runs.front()->m_length += d;
    } else if (d < 0) {
      int excess = -d;
      for (std::size_t i = 0; i < count; ++i) {
        const int spare = m_runs[i]->m_length - minimum[i];
        if (spare >= excess) {
          m_runs[i]->m_length -= excess;
          break;
        }
        m_runs[i]->m_length = minimum[i];
        excess -= spare;
      }
    }
  }
  // As EnsureMinimumLengths: a run under its minimum takes the seconds the following runs can
  // spare above theirs.
  const bool fits = sumOfMinimums <= cycle;
  if (fits) {
    // Topping up the first run can leave a later one short. With cycle 60, lengths 5 and 10 and
    // minimums 7 and 20, the first grows to 50, then the second takes 10 from it, giving 40 and
    // 20.
    for (std::size_t i = 0; i < count; ++i) {
      int need = minimum[i] - m_runs[i]->m_length;
      for (std::size_t f = (i + 1) % count; f != i && need > 0; f = (f + 1) % count) {
        const int spare = m_runs[f]->m_length - minimum[f];
        if (spare <= 0) continue;
        const int amount = std::min(need, spare);
        m_runs[f]->m_length -= amount;
        m_runs[i]->m_length += amount;
        need -= amount;
      }
    }
  }
  // Reached with a wrong sum chiefly when the minimums do not fit, as the steps above were then
  // skipped. For a sequence left empty by a deletion it does nothing.
  if (GetSumOfLengths() != cycle) ForceLengthsToCycleTime();
  return fits;
}

// Moves the seconds completely or not at all; a negative number moves them the other way. The old
// lengths are put back directly because SetLength could refuse to shorten the taker again.
bool CStageSequence::TransferLength(CStageRun* giver, CStageRun* taker, int seconds) {
  const int lg = giver->m_length, lt = taker->m_length;
  const bool ok = taker->SetLength(lt + seconds) && giver->SetLength(lg - seconds);
  if (!ok) {
    taker->m_length = lt;
    giver->m_length = lg;
  }
  return ok;
}

// Walks once round the ring from the next run and stops on coming back, so a lone run finds no
// giver. Returns whether the whole need was met; what was taken stays taken even if not.
bool CStageSequence::TakeFromFollowingRuns(CStageRun* run, int need) {
  for (CStageRun* f = run->GetNext(); f != run && need > 0; f = f->GetNext()) {
    const int spare = f->m_length - f->GetMinimumLength();
    if (spare <= 0) continue;
    const int amount = std::min(need, spare);
    if (!TransferLength(f, run, amount)) break;
    need -= amount;
  }
  return need <= 0;
}

// Pointers obtained earlier from FindLinkRuns are no longer valid after this call.
void CStageSequence::RebuildLinkRuns() {
  m_linkRuns.clear();
  if (m_runs.empty() || !m_node) return;
  if (m_linkRuns.capacity() == 0) m_linkRuns.reserve(std::size_t(m_node->GetLinksAtNode()->GetCount()));
  // Whether the link runs in each run's stage, asked once per run: a link gains right of way at
  // a run whose stage runs it after one that does not, and loses it after a run that runs it
  // before one that does not.
  const std::size_t n = m_runs.size();
  char shortList[32];
  std::vector<char> longList;
  char* running = shortList;
  if (n > sizeof shortList) {
    longList.resize(n);
    running = longList.data();
  }
  const auto previous = [n](std::size_t i) { return i == 0 ? n - 1 : i - 1; };
  const auto next = [n](std::size_t i) { return i + 1 == n ? 0 : i + 1; };
  const auto gains = [&](std::size_t i) { return running[i] && !running[previous(i)]; };
  // The node's links in id order: the link runs come out in the order they are kept in.
  for (const auto& [id, nodeLink] : m_node->GetLinksAtNode()->ById()) {
    auto* link = static_cast<CKelvorLink*>(nodeLink);
    if (!link->IsMajorLink() || !link->HasSignalControl()) continue;
    CLinkRuns& runs = m_linkRuns.emplace_back(link, id);
    for (std::size_t i = 0; i < n; ++i) running[i] = m_runs[i]->GetStage()->IsLinkRunning(link) ? 1 : 0;
    // The walk starts at a gain so that a green crossing the end of the cycle is found in one
    // piece. If the link runs in runs 1, 3 and 4 of four, the gain is at run 3 and the link run
    // goes from run 3 to run 1.
    std::size_t start = n;
    for (std::size_t i = 0; i < n && start == n; ++i)
      if (gains(i)) start = i;
    if (start == n) {
      // Never gained: it runs all through the cycle or not at all.
      if (running[n - 1] && running[previous(n - 1)]) runs.Add(m_runs.front(), m_runs.back());
      continue;
    }
    std::size_t pending = n;
    std::size_t i = start;
    do {
      if (gains(i)) pending = i;
      if (running[i] && !running[next(i)] && pending != n) {
        runs.Add(m_runs[pending], m_runs[i]);
        pending = n;
      }
      i = next(i);
    } while (i != start);
  }
}

CLinkRuns* CStageSequence::FindLinkRuns(const CKelvorLink* link) const {
  if (!link) return nullptr;
  const int id = link->GetId();
  // The binary search relies on the id order in which RebuildLinkRuns adds the entries. Comparing
  // the link itself afterwards keeps a different link with the same id from matching.
  const auto it = std::lower_bound(m_linkRuns.begin(), m_linkRuns.end(), id,
                                   [](const CLinkRuns& runs, int key) { return runs.GetLinkId() < key; });
  return it == m_linkRuns.end() || it->GetLink() != link ? nullptr : const_cast<CLinkRuns*>(&*it);
}

CStageRun* CStageSequence::GetFirstRunInCycle() const {
  if (m_runs.empty()) return nullptr;
  CStageRun* b = m_runs.front();
  for (CStageRun* run : m_runs)
    if (run->GetStartTime() < b->GetStartTime()) b = run;
  const int start = b->GetStartTime();
  // Empty runs can share the earliest start time, and the first of that group in running order is
  // wanted. With offset 0, cycle 60 and lengths 20, 40 and 0, runs 1 and 3 both start at 0, and
  // stepping back from run 1 ends at run 2, so run 3 is returned.
  for (CStageRun* y = b->GetPrevious(); y != b; y = y->GetPrevious())
    if (y->GetStartTime() != start) return y->GetNext();
  // Every run starts at the same time: the run after the first one of non-zero length, walking
  // backwards; when every run is empty, the earliest run itself.
  CStageRun* y = b->GetPrevious();
  for (int i = 0; i < GetCount(); ++i, y = y->GetPrevious())
    if (y->m_length != 0) return y->GetNext();
  return b;
}

// The other sequence must not be this one, as the runs here are deleted first. The copies point at
// the same stages and get new ids, counted on from the other's next id. Lengths and offset are
// taken as they stand, not fitted to this flow group's cycle.
void CStageSequence::Assign(const CStageSequence& other) {
  while (!m_runs.empty()) {
    CStageRun* run = m_runs.back();
    m_runs.pop_back();
    m_linkRuns.clear();
    delete run;
  }
  m_nextRunId = other.m_nextRunId;
  m_offset = other.m_offset;
  for (const CStageRun* run : other.m_runs) InsertStageRun(run->m_position, run->m_stage, run->m_length, false);
  RebuildLinkRuns();
}

void CStageSequence::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  const int node = m_node->GetNumber();
  auto add = [&](std::string&& text, int severity, int page) {
    AddValidationError(errors, std::move(text), severity, CategoryNode, page, node);
  };
  const bool anyRunning = std::any_of(m_runs.begin(), m_runs.end(),
                                      [](const CStageRun* r) { return !r->GetStage()->GetRunningLinks().empty(); });
  if (!anyRunning) {
    add("The stage sequence must contain at least one stage with a running link.", SeverityCannotCreateTransytFile, 10);
  } else if (!m_owner->IsDoubleCycled()) {
    const int version = Preferences().TranVersion;
    if ((version == 0 || version == 1) && GetCount() > 7)
      add("A single-cycled node cannot run more than 7 stages", SeverityCannotCreateTransytFile, 10);
    else if (version == 2 && GetCount() > 10)
      add("A single-cycled node cannot run more than 10 stages", SeverityCannotCreateTransytFile, 10);
  }
  // The timings checked are those in the network, which TRANSYT is given unless the previous
  // run's initial timings are put in place around the check.
  const bool zeroLength = std::any_of(m_runs.begin(), m_runs.end(), [](const CStageRun* r) { return r->m_length == 0; });
  CKelvorNetwork* network = m_node->GetNetwork();
  if (zeroLength && network && network->GetEquisat() == 0)
    add("The initial timings for TRANSYT contain a zero length stage which is not permitted unless EQUISAT is enabled.",
        SeverityCannotRunTransyt, 9);
  else if (zeroLength)
    add("The stage sequence contains a zero length stage.", SeverityWarning, 9);
  CStageRunMinimums minimums;
  // Links with an intergreen between them whose greens overlap are checked below. Each green is
  // worked out once: by the link runs' own checks, which have its lags in hand, or, for a link
  // those leave out, when a pair with an intergreen first needs it.
  const CLinkIntergreens& intergreens = m_node->GetSignalNodeControl()->GetLinkIntergreens();
  // Without intergreens no pair of links can conflict, so the greens need not be collected.
  if (intergreens.GetCount() == 0) {
    for (const CLinkRuns& runs : m_linkRuns) runs.Validate(flowGroupId, errors, minimums);
    return;
  }
  // The greens of link a are greens[first[a]] up to greens[first[a + 1]].
  std::vector<std::size_t> first(m_linkRuns.size() + 1, 0);
  // Running totals give each link its slice of the greens: link run counts of 1, 2 and 1 make
  // first 0, 1, 3, 4, so the second link owns greens 1 and 2.
  for (std::size_t a = 0; a < m_linkRuns.size(); ++a) first[a + 1] = first[a] + std::size_t(m_linkRuns[a].GetCount());
  std::vector<CLinkRun::CGreen> greens(first.back());
  std::vector<bool> known(m_linkRuns.size(), false);
  for (std::size_t a = 0; a < m_linkRuns.size(); ++a)
    known[a] = m_linkRuns[a].Validate(flowGroupId, errors, minimums, greens.data() + first[a]);
  const int cycle = GetCycleTime();
  // Must be called for a link before its greens are read, since entries not filled by Validate
  // still hold their initial values.
  const auto workOut = [&](std::size_t a) {
    if (known[a]) return;
    known[a] = true;
    for (int i = 1; i <= m_linkRuns[a].GetCount(); ++i)
      greens[first[a] + std::size_t(i - 1)] = m_linkRuns[a].GetLinkRun(i)->GetGreen();
  };
  for (std::size_t a = 0; a < m_linkRuns.size(); ++a) {
    for (std::size_t b = a + 1; b < m_linkRuns.size(); ++b) {
      CKelvorLink* la = m_linkRuns[a].GetLink();
      CKelvorLink* lb = m_linkRuns[b].GetLink();
      // An intergreen in either direction is enough to make the pair conflict; -1 stands for none.
      if (intergreens.GetIntergreenValue(la, lb) == -1 && intergreens.GetIntergreenValue(lb, la) == -1) continue;
      workOut(a);
      workOut(b);
      bool overlap = false;
      for (std::size_t i = first[a]; i < first[a + 1] && !overlap; ++i)
        for (std::size_t j = first[b]; j < first[b + 1] && !overlap; ++j)
          overlap = CLinkRun::GreensOverlap(greens[i], greens[j], cycle);
      if (overlap)
        add(FormatMessage("Bonus Greens result in links %d and %d running at the same, even though they have an "
                          "intergreen together",
                          la->GetNumber(), lb->GetNumber()),
            SeverityWarning, 9);
    }
  }
}

// --- Stage timing data ---

std::string CStageTimingData::DoubleCyclingError(bool doubleCycled) const {
  if (!doubleCycled) return {};
  CKelvorNetwork* network = m_node->GetNetwork();
  const int cycle = network ? network->GetNetworkFlowGroup(m_flowGroupId)->GetCycleTime() : 0;
  // The sequence works with whole seconds and halves the cycle by integer division, so an odd
  // cycle would lose a second.
  if (cycle % 2 != 0) return "Cycle time must be even to allow double-cycling.";
  // A cycle of 90 leaves 45 seconds for each pass, so run minimums adding up to 50 are refused.
  if (cycle / 2 < GetSumOfRunMinimums())
    return "Cycle Time must be greater than twice the sum of stage minimums for this node to allow double-cycling.";
  return StageCountForDoubleCyclingError(true);
}
void CStageTimingData::CheckDoubleCycling(bool doubleCycled) const { RefuseIf(DoubleCyclingError(doubleCycled)); }

// An empty text means the count is allowed. The limits agree with those for single cycling in
// Validate, as each stage runs twice: five stages make 10 against 10, while four would make 8
// against 7.
std::string CStageTimingData::StageCountForDoubleCyclingError(bool doubleCycled) const {
  const int n = m_sequence.GetCount();
  const int version = Preferences().TranVersion;
  if (doubleCycled && (version == 0 || version == 1) && n > 3)
    return "The node must run three or less stages to allow double-cycling";
  if (doubleCycled && version == 2 && n > 5) return "The node must run five or less stages to allow double-cycling";
  return {};
}
int CStageTimingData::CheckStageCountForDoubleCycling(bool doubleCycled) const {
  RefuseIf(StageCountForDoubleCyclingError(doubleCycled));
  return m_sequence.GetCount();
}

void CStageTimingData::SetDoubleCycled(bool doubleCycled, bool check) {
  if (doubleCycled == m_doubleCycled) return;
  if (check) CheckDoubleCycling(doubleCycled);
  // Set only after the check, which may refuse the change, and before the fit, because
  // GetCycleTime reads this flag. Switching it on with a cycle of 90 makes the fit take 45 seconds
  // off the runs; switching it off gives 45 to the first run.
  m_doubleCycled = doubleCycled;
  m_sequence.FitLengthsToCycleTime();
  m_sequence.RebuildLinkRuns();
}

// Copies the flag and the sequence but keeps its own flow group id, so the cycle time still comes
// from the target's flow group.
void CStageTimingData::Assign(const CStageTimingData& other) {
  m_doubleCycled = other.m_doubleCycled;
  m_sequence.Assign(other.m_sequence);
}

CStageTimingDatas::~CStageTimingDatas() {
  while (!m_map.empty()) RemoveTimingData(m_map.begin()->first);
}

// Returns null when the flow group already has a record and leaves that one as it is. The map owns
// the new record; the pointer returned stays valid when others are added, until this one is
// removed.
CStageTimingData* CStageTimingDatas::AddTimingData(int flowGroupId) {
  if (m_map.count(flowGroupId)) return nullptr;
  auto data = std::make_unique<CStageTimingData>(m_node, flowGroupId);
  CStageTimingData* result = data.get();
  m_map.emplace(flowGroupId, std::move(data));
  return result;
}

CStageTimingData* CStageTimingDatas::GetTimingData(int flowGroupId) const {
  auto it = m_map.find(flowGroupId);
  return it == m_map.end() ? nullptr : it->second.get();
}

bool CStageTimingDatas::RemoveTimingData(int flowGroupId) { return m_map.erase(flowGroupId) != 0; }
