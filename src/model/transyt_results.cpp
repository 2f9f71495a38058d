/*
 * Stores what TRANSYT runs produced and answers questions about it. CTransytResults owns one
 * CTransytResult per flow group, which in turn owns result sets of link, node and route figures.
 * The Add methods take ownership and return a plain pointer, good until the entry is removed or
 * cleared. Those with a key return null for a duplicate and keep the first entry. Node timings can
 * be checked against the network, and flow profiles are turned into queue profiles over one cycle.
 */
#include "model/transyt_results.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// x brought into 0 .. cycle - 1 by whole cycles; 0 when the cycle is 0 or less.
int IntoCycle(long long x, int cycle) {
  if (cycle <= 0) return 0;
  long long r = x % cycle;
  // The remainder keeps the sign of x: -10 in a cycle of 60 leaves -10, which becomes 50.
  if (r < 0) r += cycle;
  return static_cast<int>(r);
}

std::string NodeMessage(const char* before, int node, const char* after) {
  return std::string(before) + std::to_string(node) + after;
}

}  // namespace

// ---- link and node results ----

int CTransytLinkResult::GetCapacity() const {
  // Capacity is the flow scaled up to 100 percent saturation: 450 at 75 percent gives 600. Zero
  // saturation would divide by zero, so it gives 0.
  if (degreeOfSaturation == 0) return 0;
  return static_cast<int>(static_cast<long long>(actualFlow) * 100 / degreeOfSaturation);
}

// Index counts from 1. Since 0 can also be a real time, only the count tells whether a change
// exists.
int CTransytNodeResult::GetStageChangeTime(int index) const {
  if (index < 1 || index > GetStageChangeCount()) return 0;
  return m_stageChangeTimes[static_cast<std::size_t>(index - 1)];
}

// Without a network, or when the network does not find the node, there is nothing to compare with
// and the check passes.
bool CTransytNodeResult::Check(const CTransytNetworkLookup* network, int flowGroupId, std::string& message) const {
  message.clear();
  CTransytNetworkLookup::SignalNodeTimings timings;
  if (!network || !network->FindSignalNode(m_nodeNumber, flowGroupId, timings)) return true;

  const std::vector<int>& t = m_stageChangeTimes;
  // Times may drop once where the cycle wraps, as in 50, 10, 30. A second drop, as in 50, 10, 30,
  // 20, is reported.
  int descents = 0;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i] < t[i - 1]) ++descents;
  if (descents > 1) {
    message = NodeMessage("Node ", m_nodeNumber, ": TRANSYT has produced out-of-sequence stage timings in the run results");
    return false;
  }

  bool ok = true;
  const int cycle = timings.cycleTime;
  // Each interval runs to the next change, and the last one to the first. Times 50, 10, 30 in a
  // cycle of 60 give 20, 20, 20. A lone stage is set apart because its difference to itself would
  // be 0, not the whole cycle.
  for (std::size_t i = 0; i < t.size(); ++i) {
    int interval;
    if (t.size() == 1)
      interval = cycle;
    else
      interval = IntoCycle(static_cast<long long>(t[(i + 1) % t.size()]) - t[i], cycle);
    // Minimums are matched by index; an interval with no matching minimum is not tested.
    if (i < timings.stageRunMinimums.size() && interval < timings.stageRunMinimums[i]) {
      message = NodeMessage("Node ", m_nodeNumber, ": TRANSYT has produced stage timings that violate the minimums.");
      ok = false;
    }
  }
  return ok;
}

// ---- result sets ----

CTransytLinkResult* CTransytResultSet::AddLinkResult(std::unique_ptr<CTransytLinkResult> result) {
  if (!result) return nullptr;
  // try_emplace moves the pointer only if it inserts. A refused result is destroyed with the
  // parameter, so the caller must not use it again.
  auto [it, inserted] = m_links.try_emplace(result->linkNumber, std::move(result));
  if (!inserted) return nullptr;
  // FindLinkResult reads only this index, so a link added to m_links alone would not be found.
  m_linkByNumber[it->first] = it->second.get();
  return it->second.get();
}

CTransytNodeResult* CTransytResultSet::AddNodeResult(std::unique_ptr<CTransytNodeResult> result) {
  if (!result) return nullptr;
  auto [it, inserted] = m_nodes.try_emplace(result->GetNodeNumber(), std::move(result));
  return inserted ? it->second.get() : nullptr;
}

CTransytTotalsResult* CTransytResultSet::AddRouteTotals(int routeNumber, std::unique_ptr<CTransytTotalsResult> totals) {
  if (!totals) return nullptr;
  auto [it, inserted] = m_routes.try_emplace(routeNumber, std::move(totals));
  return inserted ? it->second.get() : nullptr;
}

CTransytLinkResult* CTransytResultSet::FindLinkResult(int linkNumber) const {
  auto it = m_linkByNumber.find(linkNumber);
  return it == m_linkByNumber.end() ? nullptr : it->second;
}

CTransytNodeResult* CTransytResultSet::FindNodeResult(int nodeNumber) const {
  auto it = m_nodes.find(nodeNumber);
  return it == m_nodes.end() ? nullptr : it->second.get();
}

CTransytTotalsResult* CTransytResultSet::FindRouteTotals(int routeNumber) const {
  auto it = m_routes.find(routeNumber);
  return it == m_routes.end() ? nullptr : it->second.get();
}

// m_linkByNumber holds plain pointers into m_links, so the two must be emptied together.
void CTransytResultSet::Clear() {
  m_links.clear();
  m_linkByNumber.clear();
  m_nodes.clear();
  m_routes.clear();
}

// Stops at the first node that fails. The message stays local, so a caller who needs the text must
// call Check on the node.
bool CTransytResultSet::CheckNodeResults(const CTransytNetworkLookup* network, int flowGroupId) const {
  std::string message;
  for (const auto& [number, node] : m_nodes)
    if (!node->Check(network, flowGroupId, message)) return false;
  return true;
}

// The search starts from 0, which is also the answer when there are no links.
int CTransytResultSet::NetworkDegreeOfSaturation() const {
  int highest = 0;
  for (const auto& [number, link] : m_links) highest = std::max(highest, link->degreeOfSaturation);
  return highest;
}

int CTransytResultSet::NodeDegreeOfSaturation(int nodeNumber) const {
  int highest = 0;
  for (const auto& [number, link] : m_links)
    if (link->nodeNumber == nodeNumber) highest = std::max(highest, link->degreeOfSaturation);
  return highest;
}

// ---- flow profiles ----

int CTransytFlowProfile::GetAt(int step) const {
  // Steps past the end wrap round: with 60 values, step 65 reads value 5. Negative steps do not
  // wrap but give 0.
  if (m_values.empty() || step < 0) return 0;
  return m_values[static_cast<std::size_t>(step) % m_values.size()];
}

int CTransytFlowProfile::GetMax() const {
  int highest = 0;
  for (int v : m_values) highest = std::max(highest, v);
  return highest;
}

int CTransytFlowProfile::GetMean() const {
  if (m_values.empty()) return 0;
  long long sum = 0;
  for (int v : m_values) sum += v;
  return static_cast<int>(sum / static_cast<long long>(m_values.size()));
}

// Mean absolute deviation divided by the mean, both cut to whole numbers first. Values 10, 20, 31
// have mean 20 and deviations 10, 0, 11, so the result is 7 / 20 = 0.35. The test of the mean also
// stops an empty profile before the division by its size.
double CTransytFlowProfile::GetMME() const {
  const int mean = GetMean();
  if (mean <= 0) return 0.0;
  long long deviations = 0;
  for (int v : m_values) deviations += std::llabs(static_cast<long long>(v) - mean);
  long long meanDeviation = deviations / static_cast<long long>(m_values.size());
  return static_cast<double>(meanDeviation) / mean;
}

// Turns the end of green, the second one if set, into a profile step. With a cycle of 120, 60
// steps, an end at 50 and displacement 2, it is 52 * 60 / 120 = 26.
int CTransytLinkFlowProfile::OffsetStep(int cycleTime, int endGreenDisplacement) const {
  int greenEnd = secondGreenEnd >= 0 ? secondGreenEnd : firstGreenEnd;
  if (greenEnd < 0 || cycleTime <= 0) return 0;
  int s = IntoCycle(static_cast<long long>(greenEnd) + endGreenDisplacement, cycleTime);
  return static_cast<int>(static_cast<long long>(s) * m_in.GetCount() / cycleTime);
}

// Sums arrivals and departures step by step from the end of green, where the queue starts to
// build. With four steps, start 2, arrivals 5, 5, 5, 5 and departures 12, 8, 0, 0, the sums from
// step 2 on are 0/5, 0/10, 12/15 and 20/20, the last reset to 0/0.
void CTransytLinkFlowProfile::MakeUniformQueueProfiles(int cycleTime, int endGreenDisplacement) {
  m_queuedDepartures.Clear();
  m_queuedArrivals.Clear();
  const int n = m_in.GetCount();
  if (n == 0) return;
  const int start = OffsetStep(cycleTime, endGreenDisplacement);
  // Running sums in 64 bits, each kept within the int range (a damaged work file may hold any
  // value of the range in every step).
  const auto clamped = [](long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  };
  std::vector<int> departures, arrivals;
  departures.reserve(static_cast<std::size_t>(n));
  arrivals.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int c = IntoCycle(static_cast<long long>(start) + i, n);
    int d = clamped(static_cast<long long>(m_out.GetAt(c)) + (i > 0 ? departures.back() : 0));
    int a = clamped(static_cast<long long>(m_in.GetAt(c)) + (i > 0 ? arrivals.back() : 0));
    // Both sums restart from 0, since the next step adds to the values stored here.
    if (d >= a) d = a = 0;  // the queue has cleared
    departures.push_back(d);
    arrivals.push_back(a);
  }
  // Turns the sums back into step order: with start 2 of 4, step 0 reads entry 2. The example
  // above ends as departures 12, 0, 0, 0 and arrivals 15, 0, 5, 10.
  for (int j = 0; j < n; ++j) {
    std::size_t k = static_cast<std::size_t>(IntoCycle(static_cast<long long>(j) - start, n));
    m_queuedDepartures.AddValue(departures[k]);
    m_queuedArrivals.AddValue(arrivals[k]);
  }
}

CTransytLinkFlowProfile* CTransytLinkFlowProfiles::AddProfile(int linkNumber) {
  auto profile = std::make_unique<CTransytLinkFlowProfile>(linkNumber);
  // Keyed by the number the profile reports, not by the argument.
  auto [it, inserted] = m_profiles.try_emplace(profile->GetLinkNumber(), std::move(profile));
  return inserted ? it->second.get() : nullptr;
}

// The sign is dropped, so -12 and 12 find the same profile.
CTransytLinkFlowProfile* CTransytLinkFlowProfiles::FindLinkProfile(int linkNumber) const {
  auto it = m_profiles.find(linkNumber < 0 ? -linkNumber : linkNumber);
  return it == m_profiles.end() ? nullptr : it->second.get();
}

// ---- results ----

CTransytResultSet* CTransytResult::GetResultSet(int number) const {
  if (number < 1 || number > GetResultSetCount()) return nullptr;
  return m_sets[static_cast<std::size_t>(number - 1)].get();
}

CTransytResultSet* CTransytResult::GetFinalResultSet() const {
  return m_sets.empty() ? nullptr : m_sets.back().get();
}

CTransytResultSet* CTransytResult::AddResultSet(const std::string& name) {
  m_sets.push_back(std::make_unique<CTransytResultSet>(GetResultSetCount() + 1, name));
  return m_sets.back().get();
}

// Later sets move up to fill the gap and answer to a number one lower in GetResultSet.
void CTransytResult::RemoveResultSet(int number) {
  if (number < 1 || number > GetResultSetCount()) return;
  m_sets.erase(m_sets.begin() + (number - 1));
}

// The profiles and the run's cycle time and steps are left as they are.
void CTransytResult::Clear() {
  m_sets.clear();
  m_markers.clear();
  m_printText.clear();
  m_hasResults = false;
  m_upToDate = false;
}

// Of each set only the name and node results are copied; link results and route totals are not.
// Markers are emptied rather than copied.
void CTransytResult::CopyFrom(const CTransytResult& other) {
  // Copying onto itself would clear the sets before they were read.
  if (&other == this) return;
  m_printText = other.m_printText;
  m_runCycleTime = other.m_runCycleTime;
  m_runSteps = other.m_runSteps;
  m_hasResults = other.m_hasResults;
  m_upToDate = other.m_upToDate;
  m_keepPrintText = other.m_keepPrintText;
  m_lineCounter = other.m_lineCounter;
  m_sets.clear();
  m_markers.clear();
  for (const auto& set : other.m_sets) {
    CTransytResultSet* copy = AddResultSet(set->GetName());
    for (const auto& [number, node] : set->NodeResults())
      copy->AddNodeResult(std::make_unique<CTransytNodeResult>(*node));
  }
}

// Exchanges contents without copying, so a pointer to a result set stays good but now belongs to
// the other object. A new data member has to be added here as well.
void CTransytResult::SwapContents(CTransytResult& other) {
  using std::swap;
  swap(m_sets, other.m_sets);
  swap(m_profiles, other.m_profiles);
  swap(m_printText, other.m_printText);
  swap(m_runCycleTime, other.m_runCycleTime);
  swap(m_runSteps, other.m_runSteps);
  swap(m_hasResults, other.m_hasResults);
  swap(m_upToDate, other.m_upToDate);
  swap(m_keepPrintText, other.m_keepPrintText);
  swap(m_lineCounter, other.m_lineCounter);
  swap(m_runStatus, other.m_runStatus);
  swap(m_version, other.m_version);
  swap(m_markers, other.m_markers);
}

std::string CTransytResult::GetPrtLines(int first, int last) const {
  std::string block;
  int line = 1;
  std::string::size_type at = 0;
  while (at < m_printText.size() && line <= last) {
    std::string::size_type end = m_printText.find('\n', at);
    std::string::size_type next = end == std::string::npos ? m_printText.size() : end + 1;
    if (line >= first) {
      block.append(m_printText, at, next - at);
      if (end == std::string::npos) block += '\n';
    }
    at = next;
    ++line;
  }
  return block;
}

// ---- the collection ----

CTransytResult* CTransytResults::AddResult(int flowGroupId) {
  // The null entry only claims the key, so no result is built when the flow group already has one.
  auto [it, inserted] = m_results.try_emplace(flowGroupId, nullptr);
  if (!inserted) return nullptr;
  it->second = std::make_unique<CTransytResult>(flowGroupId);
  return it->second.get();
}

void CTransytResults::RemoveResult(int flowGroupId) { m_results.erase(flowGroupId); }

CTransytResult* CTransytResults::GetOrAddResult(int flowGroupId) {
  if (CTransytResult* result = FindResult(flowGroupId)) return result;
  return AddResult(flowGroupId);
}

CTransytResult* CTransytResults::FindResult(int flowGroupId) const {
  auto it = m_results.find(flowGroupId);
  return it == m_results.end() ? nullptr : it->second.get();
}

// A negative id marks the results of every flow group. The figures stay readable, but their state
// becomes OutOfDate.
void CTransytResults::InvalidateResults(int flowGroupId) {
  if (flowGroupId < 0) {
    for (auto& [id, result] : m_results) result->SetUpToDate(false);
  } else if (CTransytResult* result = FindResult(flowGroupId)) {
    result->SetUpToDate(false);
  }
}

ETransytResultState TransytResultState(const CTransytResult* result) {
  // Tested before the up-to-date flag, which means nothing without results.
  if (result == nullptr || !result->HasResults()) return ETransytResultState::None;
  return result->IsUpToDate() ? ETransytResultState::Available : ETransytResultState::OutOfDate;
}
