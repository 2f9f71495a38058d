/*
 * Turns a node's link runs and stage runs into the numbers and colours of a timings diagram. The
 * base class colours a row second by second: IsGreenAt and GetColourAt both go through ColourAt,
 * which works on a cached copy of the row's greens. The node class fills that copy through its
 * overrides, which look up link, runs and green again on each call. Rows, greens and stage runs
 * count from 1, and a lookup that finds nothing mostly answers 0.
 */
#include "viewcore/stage_timings_data_providers.h"

#include <string>

#include "model/kelvor_link.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// ---- the colour rule ----

namespace {

// Whether the interval [start, start + length) on the cycle holds the second.
bool Covers(int start, int length, int second, int cycle) {
  // The distance from start to second is taken round the cycle, so an interval may run past the
  // cycle's end. With cycle 60, start 50 and length 20, second 5 is 15 after the start and
  // covered; second 10 is 20 after it and is not.
  return length > 0 && (length == cycle || cycle == 1 || ReduceIntoCycle(second - start, cycle) < length);
}

}  // namespace

// Fills the cache on the first question about a row and answers from it afterwards. Later changes
// to the timings are not seen, so a provider must not outlive an edit. The getters called here
// must not ask for colours themselves, as the row is not stored yet.
const CStageTimingsRendererDataProvider::CRowTimes& CStageTimingsRendererDataProvider::RowTimes(int diagram,
                                                                                              int row) const {
  const auto key = std::make_pair(diagram, row);
  auto it = m_rowTimes.find(key);
  if (it != m_rowTimes.end()) return it->second;
  CRowTimes times;
  times.cycle = GetCycleTime(diagram);
  const int greens = GetGreenCount(diagram, row);
  for (int k = 1; k <= greens; ++k)
    times.greens.push_back({GetGreenStart(diagram, row, k), GetGreenDuration(diagram, row, k),
                            GetGreenStartWithBonus(diagram, row, k), GetGreenDurationWithBonus(diagram, row, k),
                            GetStartBonusGreen(diagram, row, k), GetEndBonusGreen(diagram, row, k),
                            GreenRunsAllCycle(diagram, row, k)});
  // The reference stays valid while other rows are added, because std::map does not move its
  // entries.
  return m_rowTimes.emplace(key, std::move(times)).first->second;
}

// Tries the greens in order, and the first that covers the second, or lost it to a negative bonus,
// decides the colour. Leaves colour untouched when it returns false.
bool CStageTimingsRendererDataProvider::ColourAt(int diagram, int row, int t, COLORREF& colour) const {
  const CRowTimes& times = RowTimes(diagram, row);
  const int c = times.cycle;
  for (int k = 1; k <= int(times.greens.size()); ++k) {
    const CGreenTimes& g = times.greens[std::size_t(k - 1)];
    // Decided before any arithmetic, so the start and duration of such a green play no part.
    if (g.allCycle) {
      colour = GetGreenColour(diagram, row, k);
      return true;
    }
    // N: the green without bonus greens; G: with them.
    const int ns = g.ns, nl = g.nl, gs = g.gs, gl = g.gl;
    const bool inN = Covers(ns, nl, t, c), inG = Covers(gs, gl, t, c);
    if (inN || inG) {
      // In both greens the second is kept, in G alone it was added by a bonus, and in N alone it
      // was taken away.
      colour = inN && inG ? GetGreenColour(diagram, row, k)
               : inG      ? GetBonusGreenColour(diagram, row, k)
                          : GetLostGreenColour(diagram, row, k);
      return true;
    }
    if (nl > 0 && gl > 0) {
      if (nl == c || gl == c) continue;
      // u and v are N's start and end measured from G's start. The greens overlap if N starts
      // inside G, ends inside G, or wraps round past G's start. With cycle 60, G from 10 for 20
      // and N from 5 for 10, u is 55 and v is 5, so N ends inside G. Overlapping greens have no
      // lost gap between them, so the next green is tried.
      const int u = ReduceIntoCycle(ns - gs, c), v = ReduceIntoCycle(ns - gs + nl, c);
      const bool overlap = u < gl || (0 < v && v <= gl) || (0 < v && v < u);
      if (overlap) continue;
    }
    // A provider without a stage sequence gives cycle 0, and no span can be measured round that.
    if (c <= 0) continue;
    // Seconds between the two greens that a negative bonus green took away: after a negative
    // end bonus from G's end to N's start, after a negative start bonus from N's end to G's
    // start; the end bonus first. Such a span is never longer than the bonus green itself: when
    // both are negative and G is left with no length, the end-bonus span would reach round
    // nearly the whole cycle, so it is passed over for the start-bonus one.
    auto inLostSpan = [&](int from, int to, int bonus) {
      // Measured round the cycle like Covers, with the end second left out. The test against the
      // bonus rejects a span that goes the long way round.
      const int length = ReduceIntoCycle(to - from, c);
      return length <= -bonus && ReduceIntoCycle(t - from, c) < length;
    };
    // With cycle 60, G from 10 for 6, N from 20 for 5 and end bonus -9, the gap from 16 to 20 is
    // 4, which fits, so seconds 16 to 19 are lost. With N the same, G from 30 for 0, end bonus -4
    // and start bonus -10, the end gap is 50 and does not fit; the start gap from 25 to 30 is used
    // instead.
    const bool endSpanFits = g.endBonus < 0 && ReduceIntoCycle(ns - (gs + gl), c) <= -g.endBonus;
    const bool lost = endSpanFits ? inLostSpan(gs + gl, ns, g.endBonus)
                                  : g.startBonus < 0 && inLostSpan(ns + nl, gs, g.startBonus);
    if (lost) {
      colour = GetLostGreenColour(diagram, row, k);
      return true;
    }
  }
  return false;
}

bool CStageTimingsRendererDataProvider::IsGreenAt(int diagram, int row, int second) const {
  COLORREF colour = 0;
  return ColourAt(diagram, row, second, colour);
}

// 0 stands for no green here, but it is also the value of black; IsGreenAt tells the two apart.
COLORREF CStageTimingsRendererDataProvider::GetColourAt(int diagram, int row, int second) const {
  COLORREF colour = 0;
  return ColourAt(diagram, row, second, colour) ? colour : 0;
}

// ---- one node in one flow group ----

CNodeStageViewRendererDataProvider::CNodeStageViewRendererDataProvider(CKelvorNode* node, int flowGroupId)
    : m_node(node), m_flowGroupId(flowGroupId) {
  m_control = m_node != nullptr ? m_node->GetSignalNodeControl() : nullptr;
  if (m_control == nullptr) return;
  // Points into the control's own timing data. Without data for this flow group the sequence stays
  // null, yet the rows are still filled, so a diagram can have rows while its cycle time is 0.
  if (CStageTimingData* data = m_control->GetTimingData(flowGroupId)) m_sequence = &data->GetSequence();
  // The node keeps its links highest number first, so the highest-numbered link is row 1, the
  // lowest row of the diagram. A child link has a row of its own when its master is signalled.
  if (CKelvorLinksAtNode* links = m_node->GetLinksAtNode()) {
    CKelvorLinksAtNode::CLinkIter it(*links);
    for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next())
      if (link->HasSignalControl()) m_rows.push_back(link);
  }
}

CKelvorLink* CNodeStageViewRendererDataProvider::GetRowLink(int row) const {
  return row >= 1 && row <= int(m_rows.size()) ? m_rows[std::size_t(row - 1)] : nullptr;
}

// Finds the row's link, then its runs in this flow group, then the green, and gives null as soon
// as one step fails.
CLinkRun* CNodeStageViewRendererDataProvider::Green(int row, int green) const {
  CKelvorLink* link = GetRowLink(row);
  CLinkRuns* runs = link != nullptr ? link->GetLinkRuns(m_flowGroupId) : nullptr;
  return runs != nullptr ? runs->GetLinkRun(green) : nullptr;
}

// The common path of the per-green getters. Its 0 for a missing green looks like a real time of 0,
// so callers should keep to 1 to GetGreenCount.
template <class Get>
int CNodeStageViewRendererDataProvider::OfGreen(int row, int green, Get get) const {
  const CLinkRun* run = Green(row, green);
  return run != nullptr ? get(*run) : 0;
}

CStageRun* CNodeStageViewRendererDataProvider::Run(int run) const {
  return m_sequence != nullptr ? m_sequence->GetStageRun(run) : nullptr;
}

int CNodeStageViewRendererDataProvider::GetRowCount(int) const { return int(m_rows.size()); }

std::string CNodeStageViewRendererDataProvider::GetRowHeading(int, int row) const {
  CKelvorLink* link = GetRowLink(row);
  return link != nullptr ? std::to_string(link->GetNumber()) : std::string();
}

int CNodeStageViewRendererDataProvider::GetGreenCount(int, int row) const {
  CKelvorLink* link = GetRowLink(row);
  CLinkRuns* runs = link != nullptr ? link->GetLinkRuns(m_flowGroupId) : nullptr;
  return runs != nullptr ? runs->GetCount() : 0;
}

// The flag passed to the run chooses the times: false leaves bonus greens out, true counts them
// in. ColourAt compares the two sets.
int CNodeStageViewRendererDataProvider::GetGreenStart(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetStartTime(false); });
}

int CNodeStageViewRendererDataProvider::GetGreenEnd(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetEndTime(false); });
}

int CNodeStageViewRendererDataProvider::GetGreenStartRun(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetFirstRun()->GetPosition(); });
}

int CNodeStageViewRendererDataProvider::GetGreenEndRun(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetLastRun()->GetPosition(); });
}

// Values are looked up between master links, so a child link's row answers with its master's
// intergreen. Every failed lookup gives -1 rather than 0, which would read as an intergreen of no
// length.
int CNodeStageViewRendererDataProvider::GetIntergreen(int, int fromRow, int toRow) const {
  CKelvorLink* from = GetRowLink(fromRow);
  CKelvorLink* to = GetRowLink(toRow);
  if (m_control == nullptr || from == nullptr || to == nullptr) return GetNoIntergreenValue();
  CMasterLink* fromMaster = from->GetMasterLink();
  CMasterLink* toMaster = to->GetMasterLink();
  if (fromMaster == nullptr || toMaster == nullptr) return GetNoIntergreenValue();
  return m_control->GetLinkIntergreens().GetIntergreenValue(fromMaster, toMaster);
}

// The first number is a fixed 0 and the second is the run's delay, so the span is relative and not
// a time in the cycle.
CSignalTimingsRendererDataProvider::CIntPair CNodeStageViewRendererDataProvider::GetStartDelaySpan(int, int row,
                                                                                                   int green) const {
  return {0, OfGreen(row, green, [](const CLinkRun& run) { return run.GetStartDelay(); })};
}

int CNodeStageViewRendererDataProvider::GetStartChangeTime(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetStartStageChangeTime(); });
}

CSignalTimingsRendererDataProvider::CIntPair CNodeStageViewRendererDataProvider::GetEndDelaySpan(int, int row,
                                                                                                 int green) const {
  return {0, OfGreen(row, green, [](const CLinkRun& run) { return run.GetEndDelay(); })};
}

int CNodeStageViewRendererDataProvider::GetEndChangeTime(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetEndStageChangeTime(); });
}

int CNodeStageViewRendererDataProvider::GetStageRunCount(int) const {
  return m_sequence != nullptr ? m_sequence->GetCount() : 0;
}

// Gives a run position to pass back to the stage run getters, or 0 when there is no sequence or no
// first run.
int CNodeStageViewRendererDataProvider::GetFirstStageRun(int) const {
  const CStageRun* first = m_sequence != nullptr ? m_sequence->GetFirstRunInCycle() : nullptr;
  return first != nullptr ? first->GetPosition() : 0;
}

int CNodeStageViewRendererDataProvider::GetStageRunStart(int, int run) const {
  const CStageRun* r = Run(run);
  return r != nullptr ? r->GetStartTime() : 0;
}

int CNodeStageViewRendererDataProvider::GetStageRunStageNumber(int, int run) const {
  const CStageRun* r = Run(run);
  return r != nullptr && r->GetStage() != nullptr ? r->GetStage()->GetNumber() : 0;
}

int CNodeStageViewRendererDataProvider::GetStageRunLength(int, int run) const {
  const CStageRun* r = Run(run);
  return r != nullptr ? r->GetLength() : 0;
}

int CNodeStageViewRendererDataProvider::GetStageRunMinimum(int, int run) const {
  const CStageRun* r = Run(run);
  return r != nullptr ? r->GetMinimumLength() : 0;
}

// The colour rule takes its modulus from here, and GetLongestCycleTime repeats it, as there is
// just one diagram.
int CNodeStageViewRendererDataProvider::GetCycleTime(int) const {
  return m_sequence != nullptr ? m_sequence->GetCycleTime() : 0;
}

int CNodeStageViewRendererDataProvider::GetGreenStartWithBonus(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetStartTime(true); });
}

bool CNodeStageViewRendererDataProvider::GreenRunsAllCycle(int, int row, int green) const {
  const CLinkRun* run = Green(row, green);
  return run != nullptr && run->RunsAllCycle();
}

int CNodeStageViewRendererDataProvider::GetStartBonusGreen(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetStartBonusGreen(); });
}

int CNodeStageViewRendererDataProvider::GetEndBonusGreen(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetEndBonusGreen(); });
}

int CNodeStageViewRendererDataProvider::GetGreenDuration(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetDuration(false); });
}

int CNodeStageViewRendererDataProvider::GetGreenDurationWithBonus(int, int row, int green) const {
  return OfGreen(row, green, [](const CLinkRun& run) { return run.GetDuration(true); });
}
