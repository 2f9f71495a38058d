#include "model/stages.h"

#include <algorithm>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/signal_node_control.h"

bool LinkIdLess::operator()(const CKelvorLink* a, const CKelvorLink* b) const { return a->GetId() < b->GetId(); }

CStage::CStage(CStages* owner, int id, int number)
    : m_number(number), m_id(id), m_owner(owner), m_node(owner->GetNode()) {}

// A stage takes its link delays, bonus greens and runs with it.
CStage::~CStage() {
  CSignalNodeControl* control = GetControl();
  if (!control) return;
  control->GetLinkDelays().RemoveDelaysOfStage(m_id);
  control->GetBonusGreens().RemoveDelaysOfStage(m_id);
  for (auto& [fg, data] : control->GetTimingDatas().Entries()) {
    CStageSequence& sequence = data->GetSequence();
    for (int p = sequence.GetCount(); p >= 1; --p)
      if (sequence.GetStageRun(p)->GetStage() == this) sequence.DeleteStageRun(p);
  }
}

CSignalNodeControl* CStage::GetControl() const { return m_node ? m_node->GetSignalNodeControl() : nullptr; }

bool CStage::IsLinkRunning(const CKelvorLink* link) const {
  return m_runningLinks.count(const_cast<CKelvorLink*>(link)) != 0;
}

int CStage::CanAddLink(CKelvorLink* link) const {
  if (IsLinkRunning(link)) return CanAddLinkAlreadyRunning;
  CSignalNodeControl* control = GetControl();
  if (!control) return CanAddLinkYes;
  const CLinkIntergreens& intergreens = control->GetLinkIntergreens();
  for (CKelvorLink* k : m_runningLinks)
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

bool CStage::AddLink(CKelvorLink* link, bool checkCycleTime) {
  if (CanAddLink(link) != CanAddLinkYes) return false;
  m_runningLinks.insert(link);
  CKelvorNetwork* network = m_node->GetNetwork();
  const bool fits = network->EnsureStageMinimumsAtNode(m_node);
  if (fits || !checkCycleTime) {
    if (CSignalNodeControl* control = GetControl()) control->RebuildAllLinkRuns();
    return true;
  }
  m_runningLinks.erase(link);
  ThrowRange("The Link cannot be added to the stage because the cycle time is not long enough in one or more Flow Groups.");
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
  const bool unchecked = !control || (control->GetLinkIntergreens().GetCount() == 0 &&
                                      control->GetLinkDelays().GetCount() == 0 &&
                                      control->GetBonusGreens().GetCount() == 0 && noRuns(control->GetTimingDatas()));
  if (!unchecked) return AddLink(link, false);
  // What AddLink would find: nothing refuses the link, every stage timing fits, no runs to build.
  return m_runningLinks.insert(link).second;
}

bool CStage::RemoveLink(CKelvorLink* link, bool checkCycleTime) {
  if (!IsLinkRunning(link)) return false;
  m_runningLinks.erase(link);
  CKelvorNetwork* network = m_node->GetNetwork();
  const bool fits = network->EnsureStageMinimumsAtNode(m_node);
  if (fits || !checkCycleTime) {
    if (CSignalNodeControl* control = GetControl()) {
      control->GetLinkDelays().RemoveDelaysOfLinkAtStage(link, this);
      control->GetBonusGreens().RemoveDelaysOfLinkAtStage(link, this);
      control->RebuildAllLinkRuns();
    }
    return true;
  }
  m_runningLinks.insert(link);
  ThrowRange(
      "The Link cannot be removed from the stage because the cycle time is not long enough in one or more Flow "
      "Groups.");
}

int CStage::GetInterstage(CStage* previous) {
  CSignalNodeControl* control = GetControl();
  return control ? control->GetInterstage(previous, this) : 0;
}

int CStage::GetRequiredRunLength(CStage* previous, CStage* next) {
  CSignalNodeControl* control = GetControl();
  return control ? RequiredRunLength(*control, previous, next, control->GetInterstage(previous, this)) : 0;
}

int CStage::RequiredRunLength(CSignalNodeControl& control, CStage* previous, CStage* next, int a) {
  int result = 0;
  for (CKelvorLink* link : m_runningLinks) {
    const int in = CSignalNodeControl::GetLinkChangeState(previous, this, link);
    const int out = CSignalNodeControl::GetLinkChangeState(this, next, link);
    CMasterLink* master = link->GetMasterLink();
    CSignalLinkControl* signal = master ? master->GetSignalControl() : nullptr;
    const int m = signal ? signal->GetMinimumGreen() : 0;
    const bool c = signal && signal->GetIgnoreMinGreenInConsecutiveStages();
    const bool counts = !((in == LinkRunsThrough && c) || (out == LinkRunsThrough && c));
    const int g = (counts ? m : 0) + (in == LinkGains ? control.GetStartLag(previous, this, link) : 0) -
                  (out == LinkLoses ? control.GetEndLag(this, next, link) : 0) - a;
    result = std::max(result, g);
  }
  return result;
}

int CStage::GetMinimumRunLength(CStage* previous, CStage* next) {
  CSignalNodeControl* control = GetControl();
  if (!control) return std::max(m_minimum, 0);
  const int interstage = control->GetInterstage(previous, this);
  return std::max(m_minimum, interstage + RequiredRunLength(*control, previous, next, interstage));
}

bool CStage::MoveToNumber(int newNumber) { return m_owner->MoveStage(m_number, newNumber); }

void CStage::Validate(int, CNetworkValidationErrors* errors) const {
  if (m_minimum < 1) return;
  for (CKelvorLink* link : m_runningLinks) {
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
  while (!m_stages.empty()) DeleteStage(GetCount());
}

void CStages::Renumber() {
  for (std::size_t i = 0; i < m_stages.size(); ++i) m_stages[i]->m_number = static_cast<int>(i) + 1;
}

CStage* CStages::InsertStage(int number) {
  if (number < 1) return nullptr;
  while (GetCount() + 1 < number) InsertStage(GetCount() + 1);
  auto* stage = new CStage(this, m_nextId++, number);
  m_stages.insert(m_stages.begin() + (number - 1), stage);
  m_byId[stage->m_id] = stage;
  Renumber();
  return stage;
}

bool CStages::DeleteStage(int number) {
  if (number < 1 || number > GetCount()) return false;
  CStage* stage = m_stages[static_cast<std::size_t>(number - 1)];
  m_byId.erase(stage->m_id);
  m_stages.erase(m_stages.begin() + (number - 1));
  delete stage;
  Renumber();
  return true;
}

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

CStage* CStages::FindStageById(int id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

void CStages::Validate(int flowGroupId, CNetworkValidationErrors* errors) const {
  for (const CStage* stage : m_stages) stage->Validate(flowGroupId, errors);
}
