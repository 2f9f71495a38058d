/*
 * Keeps the ordered stages of a node and the list of links running in each, and works out how
 * short a run of a stage may be. A change to a running list is made first, then the network fits
 * the run lengths of the node to the new minimums; when they do not fit and the caller asked for
 * the check, the list is put back and the change refused. Minimum run lengths come from the
 * running lists, the lags and the minimum greens held by the links' signal controls. Stage numbers
 * follow list order and change with it, while ids stay with their stage.
 */
#include "model/stages.h"

#include <algorithm>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

bool LinkIdLess::operator()(const CKelvorLink* a, const CKelvorLink* b) const { return a->GetId() < b->GetId(); }

CStage::CStage(CStages* owner, int id, int number)
    : m_number(number), m_id(id), m_owner(owner), m_node(owner->GetNode()) {}

// A stage takes its link delays, bonus greens and runs with it, unless its whole network goes
// (they go with their node's signal data then).
CStage::~CStage() {
  // GetControl gives null for a node without signal control, which leaves nothing to tidy up here.
  CSignalNodeControl* control = GetControl();
  if (!control || m_node->IsNetworkGoingAway()) return;
  control->GetLinkDelays().RemoveDelaysOfStage(m_id);
  control->GetBonusGreens().RemoveDelaysOfStage(m_id);
  for (auto& [fg, data] : control->GetTimingDatas().Entries()) {
    CStageSequence& sequence = data->GetSequence();
    // Runs backwards because deleting a run moves the later ones down a position; going forwards
    // would skip the second of two adjacent runs of this stage.
    for (int p = sequence.GetCount(); p >= 1; --p)
      if (sequence.GetStageRun(p)->GetStage() == this) sequence.DeleteStageRun(p);
  }
}

CSignalNodeControl* CStage::GetControl() const { return m_node ? m_node->GetSignalNodeControl() : nullptr; }

bool CStage::IsLinkRunning(const CKelvorLink* link) const {
  return std::find(m_runningList.begin(), m_runningList.end(), link) != m_runningList.end();
}

// Keeps the list sorted by link id, which the binary searches here and in EraseRunningLink depend
// on. Returns false, changing nothing, when a link with the same id is already present.
bool CStage::InsertRunningLink(CKelvorLink* link) {
  const auto at = std::lower_bound(m_runningList.begin(), m_runningList.end(), link, LinkIdLess());
  if (at != m_runningList.end() && !LinkIdLess()(link, *at)) return false;
  // Taken as an index because the reserve below may invalidate the iterator.
  const auto place = at - m_runningList.begin();
  if (m_runningList.capacity() == 0) m_runningList.reserve(4);
  m_runningList.insert(m_runningList.begin() + place, link);
  return true;
}

void CStage::EraseRunningLink(CKelvorLink* link) {
  const auto at = std::lower_bound(m_runningList.begin(), m_runningList.end(), link, LinkIdLess());
  // The search goes by id, but only the very same link object is erased.
  if (at != m_runningList.end() && *at == link) m_runningList.erase(at);
}

// Gives the first reason that refuses the link, or CanAddLinkYes. Intergreens are tested against
// the links of this stage, then delays and bonus greens against the other stages where the link
// runs, each in both directions.
int CStage::CanAddLink(CKelvorLink* link) const {
  if (IsLinkRunning(link)) return CanAddLinkAlreadyRunning;
  CSignalNodeControl* control = GetControl();
  if (!control) return CanAddLinkYes;
  const CLinkIntergreens& intergreens = control->GetLinkIntergreens();
  for (CKelvorLink* k : m_runningList)
    if (intergreens.GetIntergreenValue(k, link) >= 0 || intergreens.GetIntergreenValue(link, k) >= 0)
      return CanAddLinkHasIntergreen;
  CStages::CStageIter it(m_owner ? *m_owner : control->GetStages());
  for (CStage* t = it.First(); t; t = it.Next()) {
    if (!t->IsLinkRunning(link)) continue;
    if (control->GetLinkDelays().GetDelayValue(t, this, link) != 0 ||
        control->GetLinkDelays().GetDelayValue(this, t, link) != 0)
      return CanAddLinkHasLinkDelay;
    if (control->GetBonusGreens().GetDelayValue(t, this, link) != 0 ||
        control->GetBonusGreens().GetDelayValue(this, t, link) != 0)
      return CanAddLinkHasBonusGreen;
  }
  return CanAddLinkYes;
}

// Returns false when CanAddLink refuses, but throws when the cycle time is too short and
// checkCycleTime is set. Without that check the link stays even if the minimums do not fit.
bool CStage::AddLink(CKelvorLink* link, bool checkCycleTime) {
  if (CanAddLink(link) != CanAddLinkYes) return false;
  // Must come before the fitting, since the minimum run lengths are read from the running list.
  InsertRunningLink(link);
  CKelvorNetwork* network = m_node->GetNetwork();
  const bool fits = network->EnsureStageMinimumsAtNode(m_node);
  if (fits || !checkCycleTime) {
    if (CSignalNodeControl* control = GetControl()) control->RebuildAllLinkRuns();
    return true;
  }
  EraseRunningLink(link);
  ThrowRange(
      "The Link cannot be added to the stage because the cycle time is not long enough in one or more Flow Groups.");
}

bool CStage::AddReadLink(CKelvorLink* link) {
  CSignalNodeControl* control = GetControl();
  // A signalled node has a timing record per flow group from the start; while their sequences
  // hold no runs there is nothing for AddLink to fit or rebuild.
  const auto noRuns = [](const CStageTimingDatas& datas) {
    for (const auto& [flowGroupId, data] : datas.Entries())
      if (data->GetSequence().GetCount() > 0) return false;
    return true;
  };
  const bool unchecked =
      !control || (control->GetLinkIntergreens().GetCount() == 0 && control->GetLinkDelays().GetCount() == 0 &&
                   control->GetBonusGreens().GetCount() == 0 && noRuns(control->GetTimingDatas()));
  if (!unchecked) return AddLink(link, false);
  // What AddLink would find: nothing refuses the link, every stage timing fits, no runs to build.
  return InsertRunningLink(link);
}

// Removing a link can lengthen minimums as well: a link that ran through from a neighbouring stage
// now stops and starts again, which brings in lags and minimum greens that did not count before.
bool CStage::RemoveLink(CKelvorLink* link, bool checkCycleTime) {
  if (!IsLinkRunning(link)) return false;
  EraseRunningLink(link);
  CKelvorNetwork* network = m_node->GetNetwork();
  const bool fits = network->EnsureStageMinimumsAtNode(m_node);
  if (fits || !checkCycleTime) {
    if (CSignalNodeControl* control = GetControl()) {
      // Delays and bonus greens go only once the removal stands, so a refused removal has just the
      // running list to restore.
      control->GetLinkDelays().RemoveDelaysOfLinkAtStage(link, this);
      control->GetBonusGreens().RemoveDelaysOfLinkAtStage(link, this);
      control->RebuildAllLinkRuns();
    }
    return true;
  }
  InsertRunningLink(link);
  ThrowRange(
      "The Link cannot be removed from the stage because the cycle time is not long enough in one or more Flow "
      "Groups.");
}

int CStage::GetInterstage(CStage* previous) {
  CSignalNodeControl* control = GetControl();
  return control ? control->GetInterstage(previous, this) : 0;
}

// The length needed after the interstage, which is not included; GetMinimumRunLength adds it.
int CStage::GetRequiredRunLength(CStage* previous, CStage* next) {
  CSignalNodeControl* control = GetControl();
  return control ? RequiredRunLength(*control, previous, next, control->GetInterstage(previous, this), nullptr) : 0;
}

// Takes the largest need of any running link, never below 0. Here a is the interstage from the
// previous stage. When entries is given it must hold one element per running link, in list order;
// when null, changes and start lags are looked up here.
int CStage::RequiredRunLength(CSignalNodeControl& control, CStage* previous, CStage* next, int a,
                              const CLinkEntry* entries) {
  int result = 0;
  for (std::size_t i = 0; i < m_runningList.size(); ++i) {
    CKelvorLink* link = m_runningList[i];
    const int in = entries ? entries[i].change : CSignalNodeControl::GetLinkChangeState(previous, this, link);
    const int out = CSignalNodeControl::GetLinkChangeState(this, next, link);
    CMasterLink* master = link->GetMasterLink();
    CSignalLinkControl* signal = master ? master->GetSignalControl() : nullptr;
    const int m = signal ? signal->GetMinimumGreen() : 0;
    const bool c = signal && signal->GetIgnoreMinGreenInConsecutiveStages();
    // A link set to ignore its minimum green in consecutive stages drops it when it runs through
    // at either end of this run.
    const bool counts = !((in == LinkRunsThrough && c) || (out == LinkRunsThrough && c));
    const int startLag = in != LinkGains ? 0
                         : entries       ? entries[i].startLag
                                         : control.GetStartLag(previous, this, link);
    // With minimum green 7, start lag 5, end lag 2 and interstage 5, a link that gains and then
    // loses right of way needs 7 + 5 - 2 - 5 = 5 seconds beyond the interstage.
    const int g = (counts ? m : 0) + startLag - (out == LinkLoses ? control.GetEndLag(this, next, link) : 0) - a;
    result = std::max(result, g);
  }
  return result;
}

std::string CStage::MinimumError(int seconds) {
  return RangeMessage(seconds, 0, 300, "Stage minimum must be in the range 0 to 300");
}

void CStage::SetMinimum(int seconds, bool validate) {
  if (validate) RefuseIf(MinimumError(seconds));
  m_minimum = seconds;
}

// The whole run including its interstage, or the stage's own minimum if larger. Without signal
// control only the stage's own minimum counts, with negatives taken as 0.
int CStage::GetMinimumRunLength(CStage* previous, CStage* next) {
  CSignalNodeControl* control = GetControl();
  if (!control) return std::max(m_minimum, 0);
  // How each running link changes coming from the previous stage, and its start lag when it gains
  // right of way: the interstage and the links' required lengths both need them, worked out once.
  CLinkEntry shortList[16];
  std::vector<CLinkEntry> longList;
  CLinkEntry* entries = shortList;
  // Up to 16 links fit in the array on the stack; a longer list uses the vector, sized before its
  // data pointer is taken.
  if (m_runningList.size() > sizeof shortList / sizeof shortList[0]) {
    longList.resize(m_runningList.size());
    entries = longList.data();
  }
  // As CSignalNodeControl::GetInterstage: the latest end of the links that lose right of way and
  // the latest start of those that gain it.
  int interstage = 0;
  if (previous)
    for (CKelvorLink* l : previous->m_runningList)
      if (CSignalNodeControl::GetLinkChangeState(previous, this, l) == LinkLoses)
        interstage = std::max(interstage, control->GetEndLag(previous, this, l));
  for (std::size_t i = 0; i < m_runningList.size(); ++i) {
    CKelvorLink* l = m_runningList[i];
    entries[i].change = CSignalNodeControl::GetLinkChangeState(previous, this, l);
    entries[i].startLag = entries[i].change == LinkGains ? control->GetStartLag(previous, this, l) : 0;
    interstage = std::max(interstage, entries[i].startLag);
  }
  // The interstage must be complete before this call, as each link's need is measured from its
  // end. With interstage 5 and a need of 5 the result is 10, or 12 if the stage minimum is 12.
  return std::max(m_minimum, interstage + RequiredRunLength(*control, previous, next, interstage, entries));
}

bool CStage::MoveToNumber(int newNumber) { return m_owner->MoveStage(m_number, newNumber); }

// Warns at most once per stage, at the first link with a minimum green.
void CStage::Validate(int, CNetworkValidationErrors* errors) const {
  if (m_minimum < 1) return;
  for (CKelvorLink* link : m_runningList) {
    CMasterLink* master = link->GetMasterLink();
    CSignalLinkControl* signal = master ? master->GetSignalControl() : nullptr;
    if (signal && signal->GetMinimumGreen() > 0) {
      AddValidationError(errors, "A stage with a minimum also has links with minimum green time set", SeverityWarning,
                         CategoryNode, 11, m_node->GetNumber());
      return;
    }
  }
}

CStages::~CStages() {
  if (m_node && m_node->IsNetworkGoingAway()) {
    // Nothing asks for a stage by number or id meanwhile: each goes as it stands.
    for (CStage* stage : m_stages) delete stage;
    m_stages.clear();
    return;
  }
  while (!m_stages.empty()) DeleteStage(GetCount());
}

void CStages::Renumber() {
  for (std::size_t i = 0; i < m_stages.size(); ++i) m_stages[i]->m_number = static_cast<int>(i) + 1;
}

// Fills any gap first: with 2 stages, inserting number 5 also creates stages 3 and 4. Inserting at
// a taken number moves that stage and the later ones up.
CStage* CStages::InsertStage(int number) {
  if (number < 1) return nullptr;
  while (GetCount() + 1 < number) InsertStage(GetCount() + 1);
  auto* stage = new CStage(this, m_nextId++, number);
  m_stages.insert(m_stages.begin() + (number - 1), stage);
  m_byId.Insert(stage->m_id, stage);
  Renumber();
  return stage;
}

bool CStages::DeleteStage(int number) {
  if (number < 1 || number > GetCount()) return false;
  CStage* stage = m_stages[static_cast<std::size_t>(number - 1)];
  // The stage leaves the id index and the list before it is destroyed, so neither still leads to
  // it while its destructor removes delays and runs.
  m_byId.Erase(stage->m_id);
  m_stages.erase(m_stages.begin() + (number - 1));
  delete stage;
  Renumber();
  return true;
}

// The target is the number the stage ends up with: moving 2 to 4 in A B C D gives A C D B. The id
// index needs no change.
bool CStages::MoveStage(int from, int to) {
  if (from < 1 || from > GetCount() || to < 1 || to > GetCount()) return false;
  CStage* stage = m_stages[static_cast<std::size_t>(from - 1)];
  m_stages.erase(m_stages.begin() + (from - 1));
  m_stages.insert(m_stages.begin() + (to - 1), stage);
  Renumber();
  return true;
}

CStage* CStages::GetStage(int number) const {
  if (number < 1 || number > GetCount()) return nullptr;
  return m_stages[static_cast<std::size_t>(number - 1)];
}

CStage* CStages::FindStageById(int id) const { return m_byId.Find(id); }

void CStages::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  for (const CStage* stage : m_stages) stage->Validate(flowGroupId, errors);
}
