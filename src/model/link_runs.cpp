/*
 * Works out when a link is green from the stage runs it spans, the lags at its first and last
 * stage change, and the bonus greens. The stage runs form a ring, so the run before the first and
 * the run after the last supply the stage pairs by which delays are looked up. Lags feed the
 * duration, and duration and lags together give the start and end times. Validation computes the
 * lags once, checks them against stage minimums, and can hand the resulting green back for overlap
 * checks between links.
 */
#include "model/link_runs.h"

#include <algorithm>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace {
CSignalNodeControl* ControlOf(const CKelvorLink* link) {
  CKelvorNode* node = link->GetNode();
  return node ? node->GetSignalNodeControl() : nullptr;
}
}  // namespace

CStageRun* CLinkRun::RunBeforeFirst() const { return m_first->GetPrevious(); }
CStageRun* CLinkRun::RunAfterLast() const { return m_last->GetNext(); }
int CLinkRun::GetCycleTime() const { return m_first->GetOwner()->GetCycleTime(); }

// The ring closes on itself: when the run after the last is the first again, no stage change
// interrupts the green. This also holds for a sequence of a single run. The lag, delay and bonus
// getters then answer 0, since there is no change for them to apply to.
bool CLinkRun::RunsAllCycle() const { return RunAfterLast() == m_first; }

int CLinkRun::GetStartStageChangeTime() const { return RunsAllCycle() ? 0 : m_first->GetStartTime(); }
// The green ends at the change into the next run. For an all-cycle green that run is the first
// one, whose start would give an empty span, so the cycle time is used instead.
int CLinkRun::GetEndStageChangeTime() const { return RunsAllCycle() ? GetCycleTime() : RunAfterLast()->GetStartTime(); }

int CLinkRun::GetStartDelay() const {
  CSignalNodeControl* c = ControlOf(m_link);
  if (RunsAllCycle() || !c) return 0;
  // A start delay belongs to the change into the first stage; GetEndDelay uses the change out of
  // the last stage.
  return c->GetLinkDelays().GetDelayValue(RunBeforeFirst()->GetStage(), m_first->GetStage(), m_link);
}

int CLinkRun::GetStartBonusGreen() const {
  CSignalNodeControl* c = ControlOf(m_link);
  if (RunsAllCycle() || !c) return 0;
  return c->GetBonusGreens().GetDelayValue(RunBeforeFirst()->GetStage(), m_first->GetStage(), m_link);
}

int CLinkRun::GetEndDelay() const {
  CSignalNodeControl* c = ControlOf(m_link);
  if (RunsAllCycle() || !c) return 0;
  return c->GetLinkDelays().GetDelayValue(m_last->GetStage(), RunAfterLast()->GetStage(), m_link);
}

int CLinkRun::GetEndBonusGreen() const {
  CSignalNodeControl* c = ControlOf(m_link);
  if (RunsAllCycle() || !c) return 0;
  return c->GetBonusGreens().GetDelayValue(m_last->GetStage(), RunAfterLast()->GetStage(), m_link);
}

int CLinkRun::GetStartLag(bool withBonusGreens) const {
  CSignalNodeControl* c = ControlOf(m_link);
  if (RunsAllCycle() || !c) return 0;
  const int lag = c->GetStartLag(RunBeforeFirst()->GetStage(), m_first->GetStage(), m_link);
  // A positive start bonus makes the green begin earlier, so it is subtracted. With a lag of 5 and
  // a bonus of 2 the green starts 3 after the stage change; a bonus of 7 gives -2, before the
  // change. At the end of green the bonus is added instead.
  return withBonusGreens ? lag - GetStartBonusGreen() : lag;
}

int CLinkRun::GetEndLag(bool withBonusGreens) const {
  if (RunsAllCycle()) return 0;
  return GetEndDelay() + (withBonusGreens ? GetEndBonusGreen() : 0);
}

// Adds the lengths of the runs from first to last, both included, then shortens by the start lag
// and extends by the end lag. Runs of 20 and 15 with lags 5 and 2 give 35 - 5 + 2 = 32.
int CLinkRun::DurationWithLags(int startLag, int endLag, int cycle) const {
  int sum = 0;
  for (CStageRun* x = m_first;; x = x->GetNext()) {
    sum += x->GetLength();
    // Tested after adding, so a green of one run still counts that run's length.
    if (x == m_last) break;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return std::clamp(sum - startLag + endLag, 0, std::max(cycle, 0));
}

int CLinkRun::GetDuration(bool withBonusGreens) const {
  return DurationWithLags(GetStartLag(withBonusGreens), GetEndLag(withBonusGreens), GetCycleTime());
}

int CLinkRun::GetStartTime(bool withBonusGreens) const {
  const int cycle = GetCycleTime();
  // Lags can stretch a green to the full cycle even when it does not span every run; it is then
  // also given as 0 to cycle.
  if (RunsAllCycle() || GetDuration(withBonusGreens) >= cycle) return 0;
  return CStageSequence::NormaliseTime(GetStartStageChangeTime() + GetStartLag(withBonusGreens), cycle);
}

int CLinkRun::GetEndTime(bool withBonusGreens) const {
  const int cycle = GetCycleTime();
  const int duration = GetDuration(withBonusGreens);
  // An empty green ends where it starts, so its two times cannot be read as a green that wraps
  // round the cycle.
  if (duration == 0) return GetStartTime(withBonusGreens);
  if (RunsAllCycle() || duration >= cycle) return cycle;
  return CStageSequence::NormaliseTime(GetEndStageChangeTime() + GetEndLag(withBonusGreens), cycle);
}

CLinkRun::CGreen CLinkRun::GetGreen() const {
  return GreenWithLags(GetStartLag(true), GetEndLag(true), GetCycleTime());
}

// Must keep to the same cases as GetStartTime and GetEndTime: empty, full, or wrapped into the
// cycle. Taking the lags as arguments spares their lookup for each of the three values.
CLinkRun::CGreen CLinkRun::GreenWithLags(int startLag, int endLag, int cycle) const {
  CGreen green;
  green.duration = DurationWithLags(startLag, endLag, cycle);
  const bool full = RunsAllCycle() || green.duration >= cycle;
  green.start = full ? 0 : CStageSequence::NormaliseTime(GetStartStageChangeTime() + startLag, cycle);
  if (green.duration == 0)
    green.end = green.start;
  else
    green.end = full ? cycle : CStageSequence::NormaliseTime(GetEndStageChangeTime() + endLag, cycle);
  return green;
}

bool CLinkRun::GreensOverlap(const CGreen& a, const CGreen& b, int cycle) {
  if (a.duration == 0 || b.duration == 0) return false;
  // Has to come before the full-cycle test, which a positive duration would pass when the cycle is
  // 0.
  if (cycle == 0) return false;
  // A green that fills the whole cycle overlaps every other green, whichever is asked.
  if (a.duration >= cycle || b.duration >= cycle) return true;
  // Times are shifted so that a starts at 0. In a cycle of 100, a from 80 to 10 and b from 5 to 30
  // give e1 = 30, s2 = 25 and e2 = 50; b does not wrap past a's start, and 25 < 30 means overlap.
  // With a from 10 to 40 and b from 90 to 20, s2 = 80 and e2 = 10: b runs across a's start, so
  // they overlap.
  const int e1 = CStageSequence::NormaliseTime(a.end - a.start, cycle);
  const int s2 = CStageSequence::NormaliseTime(b.start - a.start, cycle);
  int e2 = CStageSequence::NormaliseTime(b.end - a.start, cycle);
  // A green that ends exactly where this one starts does not wrap past it.
  if (e2 == 0) e2 = cycle;
  if (s2 < e2) return s2 < e1;
  return e2 > 0;
}

bool CLinkRun::Overlaps(const CLinkRun* other) const {
  return GreensOverlap(GetGreen(), other->GetGreen(), GetCycleTime());
}

void CLinkRun::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  CStageRunMinimums minimums;
  Validate(flowGroupId, errors, minimums);
}

// The flow group is not used here; CLinkRuns::Validate has already applied it to decide whether
// the link is checked at all.
void CLinkRun::Validate(int, CNetworkValidationErrors* errors, CStageRunMinimums& minimums, CGreen* green) const {
  if (RunsAllCycle()) {
    // No lag or minimum applies without a stage change, but the caller still needs the green.
    if (green) *green = GetGreen();
    return;
  }
  const int node = m_link->GetNode() ? m_link->GetNode()->GetNumber() : 0;
  const int number = m_link->GetNumber();
  auto add = [&](std::string&& text, int severity, int page) {
    AddValidationError(errors, std::move(text), severity, CategoryNode, page, node);
  };
  // A network's validation has worked each run's minimum out already (for the cycle time).
  const auto minimumOf = [&](CStageRun* run) {
    if (CValidationPass::Current() != 0) return run->GetMinimumLength();
    // Outside a network validation the minimum is looked up by the run's stage and both its
    // neighbours, through the object the caller shares between link runs.
    return minimums.Get(run->GetPrevious()->GetStage(), run->GetStage(), run->GetNext()->GetStage());
  };
  CStageRun* after = RunAfterLast();
  const int endLag = GetEndLag(true);
  // A stage run's minimum is never negative, so a lag of zero never passes it.
  if (endLag < 0)
    add(FormatMessage("A negative End Bonus Green results in link %d ending before the stage change point, and "
                      "therefore cannot be run in TRANSYT.",
                      number),
        SeverityCannotCreateTransytFile, 8);
  else if (endLag > 0 && endLag > minimumOf(after))
    add(FormatMessage("An End Bonus Green results in link %d ending after the stage minimum.", number), SeverityWarning,
        8);
  // The signs run opposite to the bonus: a large positive bonus makes this lag negative, and a
  // negative bonus makes it larger.
  const int startLag = GetStartLag(true);
  if (startLag < 0)
    add(FormatMessage("A Start Bonus Green results in link %d starting before the stage change point, and therefore "
                      "cannot be run in TRANSYT.",
                      number),
        SeverityCannotCreateTransytFile, 8);
  else if (startLag > 0 && startLag > minimumOf(m_first))
    add(FormatMessage("A negative Start Bonus Green results in link %d starting after the stage minimum, and "
                      "therefore cannot be run in TRANSYT.",
                      number),
        SeverityCannotRunTransyt, 8);
  const int cycle = GetCycleTime();
  const int duration = DurationWithLags(startLag, endLag, cycle);
  if (green) *green = GreenWithLags(startLag, endLag, cycle);
  const int fromStage = m_first->GetStage()->GetNumber(), toStage = after->GetStage()->GetNumber();
  if (duration == 0)
    add(FormatMessage("Link %d has no green time from stage %d to %d.", number, fromStage, toStage), SeverityWarning, 9);
  CMasterLink* master = m_link->GetMasterLink();
  // A link without a master link or without signal control has no minimum green to meet. An empty
  // green can raise both this warning and the one above.
  if (master && master->GetSignalControl() && duration < master->GetSignalControl()->GetMinimumGreen())
    add(FormatMessage("Link %d runs for less than its miniumum green from stage %d to %d.", number, fromStage, toStage),
        SeverityWarning, 9);
}

void CLinkRuns::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  CStageRunMinimums minimums;
  Validate(flowGroupId, errors, minimums);
}

bool CLinkRuns::Validate(int flowGroupId, CNetworkValidationErrors* errors, CStageRunMinimums& minimums,
                         CLinkRun::CGreen* greens) const {
  // Returns before touching `greens`, so the caller must not read them after false.
  if (m_link->IsIgnoredInTransyt(flowGroupId)) return false;
  if (GetCount() >= 3)
    AddValidationError(errors, "A link cannot have more than two green periods.", SeverityCannotCreateTransytFile,
                       CategoryNode, 10, m_link->GetNode() ? m_link->GetNode()->GetNumber() : 0);
  // Runs count from 1 but `greens` from 0, and the array needs room for GetCount() entries: runs
  // beyond the second are reported above yet still checked and written.
  for (int i = 1; i <= GetCount(); ++i)
    GetLinkRun(i)->Validate(flowGroupId, errors, minimums, greens ? greens + (i - 1) : nullptr);
  return true;
}
