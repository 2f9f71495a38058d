/*
 * Works out the lags a signalled node needs at each stage change and passes per-flow-group work on
 * to the right stage sequence. The lag methods build on each other: GetLinkChangeState sorts a
 * link by how it fares in the change, GetIntergreenLag adds end delays of losing links to their
 * intergreens, GetStartLag sets that against the link's own delay, and GetInterstage takes the
 * largest lag found. Link runs are kept in each sequence and not refreshed on reading, so a change
 * to the links a stage runs has to be followed by a rebuild.
 */
#include "model/signal_node_control.h"

#include <algorithm>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"

CSignalNodeControl::CSignalNodeControl(CKelvorNode* node)
    : CNodeControl(node),
      m_timingDatas(node),
      m_linkDelays(this, kLinkDelayKindName),
      m_bonusGreens(this, kBonusGreenKindName),
      m_intergreens(this),
      m_stages(node),
      m_phaseData(this) {
  // A node that has no network gets no timing records here, and GetSequence then returns null for
  // every flow group until AddTimingData is called.
  if (CFlowGroups* groups = GetFlowGroups()) {
    CFlowGroups::CFlowGroupIter it(*groups);
    for (CFlowGroup* g = it.First(); g; g = it.Next()) AddTimingData(g->GetId());
  }
}

CSignalNodeControl::~CSignalNodeControl() = default;

CFlowGroups* CSignalNodeControl::GetFlowGroups() const {
  CKelvorNetwork* network = m_node->GetNetwork();
  return network ? &network->GetFlowGroups() : nullptr;
}

// A null stage counts as one that does not run the link, so a change from null to a stage running
// it is LinkGains.
int CSignalNodeControl::GetLinkChangeState(const CStage* from, const CStage* to, const CKelvorLink* link) {
  const bool inFrom = from && from->IsLinkRunning(link);
  const bool inTo = to && to->IsLinkRunning(link);
  if (inFrom && inTo) return LinkRunsThrough;
  if (inTo) return LinkGains;
  if (inFrom) return LinkLoses;
  return LinkNotRunning;
}

int CSignalNodeControl::GetStartDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  return m_linkDelays.GetDelayValue(from, to, link);
}

int CSignalNodeControl::GetEndDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  return m_linkDelays.GetDelayValue(from, to, link);
}

// Only links losing right of way in this change hold the given link back. With intergreens of 5
// and 6 from two losing links whose end delays are 3 and 0, the lag is max(5 + 3, 6 + 0) = 8.
int CSignalNodeControl::GetIntergreenLag(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  int lag = 0;
  if (!from) return 0;
  for (CKelvorLink* k : from->GetRunningLinks()) {
    if (GetLinkChangeState(from, to, k) != LinkLoses) continue;
    const int ig = m_intergreens.GetIntergreenValue(k, link);
    // A negative value means there is no intergreen between the pair, so the end delay of k must
    // not count either.
    if (ig >= 0) lag = std::max(lag, ig + GetEndDelay(from, to, k));
  }
  return lag;
}

// A delay can lengthen the wait but cannot cut into the intergreens: a lag of 8 stays 8 with a
// delay of 5 and becomes 10 with a delay of 10.
int CSignalNodeControl::GetStartLag(const CStage* from, const CStage* to, const CKelvorLink* link) const {
  const int lag = GetIntergreenLag(from, to, link);
  const CLinkDelay* delay = m_linkDelays.FindDelay(from, to, link);
  return delay ? std::max(lag, delay->GetValue()) : lag;
}

// The change lasts until the slowest losing or gaining link is done; links running through do not
// count. An end lag of 3 with start lags of 8 and 5 gives 8.
int CSignalNodeControl::GetInterstage(const CStage* from, const CStage* to) const {
  int result = 0;
  if (from)
    for (CKelvorLink* l : from->GetRunningLinks())
      if (GetLinkChangeState(from, to, l) == LinkLoses) result = std::max(result, GetEndLag(from, to, l));
  if (to)
    for (CKelvorLink* l : to->GetRunningLinks())
      if (GetLinkChangeState(from, to, l) == LinkGains) result = std::max(result, GetStartLag(from, to, l));
  return result;
}

CStageSequence* CSignalNodeControl::GetSequence(int flowGroupId) const {
  CStageTimingData* data = m_timingDatas.GetTimingData(flowGroupId);
  return data ? &data->GetSequence() : nullptr;
}

int CSignalNodeControl::GetSumOfRunMinimums(int flowGroupId) const {
  CStageSequence* s = GetSequence(flowGroupId);
  return s ? s->GetSumOfRunMinimums() : 0;
}

bool CSignalNodeControl::FitStageRunsToCycleTime(int flowGroupId) {
  CStageSequence* s = GetSequence(flowGroupId);
  if (!s || !s->FitLengthsToCycleTime()) return false;
  s->RebuildLinkRuns();
  return true;
}

// A flow group without a sequence counts as satisfied here, whereas FitStageRunsToCycleTime
// returns false for it.
bool CSignalNodeControl::EnsureMinimumLengths(int flowGroupId) {
  CStageSequence* s = GetSequence(flowGroupId);
  return !s || s->EnsureMinimumLengths();
}

bool CSignalNodeControl::CanHoldRunMinimums() const {
  CFlowGroups* groups = GetFlowGroups();
  if (!groups) return true;
  CFlowGroups::CFlowGroupIter it(*groups);
  for (CFlowGroup* g = it.First(); g; g = it.Next()) {
    const CStageSequence* s = GetSequence(g->GetId());
    if (s && s->GetSumOfRunMinimums() > s->GetCycleTime()) return false;
  }
  return true;
}

void CSignalNodeControl::RebuildAllLinkRuns() {
  for (auto& [fg, data] : m_timingDatas.Entries()) data->GetSequence().RebuildLinkRuns();
}

// Needs the link still alive, since its id is read. The link runs are rebuilt last because the
// rebuild asks each stage which links it runs.
void CSignalNodeControl::RemoveLinkReferences(CKelvorLink* link) {
  m_linkDelays.RemoveDelaysOfLink(link->GetId());
  m_bonusGreens.RemoveDelaysOfLink(link->GetId());
  m_intergreens.RemoveIntergreensOfLink(link);
  m_phaseData.GetPhasesRunningLinks().RemoveLink(link);
  CStages::CStageIter it(m_stages);
  for (CStage* stage = it.First(); stage; stage = it.Next()) stage->RemoveLink(link, false);
  if (CFlowGroups* groups = GetFlowGroups()) {
    CFlowGroups::CFlowGroupIter git(*groups);
    for (CFlowGroup* g = git.First(); g; g = git.Next())
      if (CStageSequence* s = GetSequence(g->GetId())) s->RebuildLinkRuns();
  }
}

void CSignalNodeControl::RemovePhaseData(CKelvorLink* link) { m_phaseData.GetPhasesRunningLinks().RemoveLink(link); }

void CSignalNodeControl::CopyTimingData(int targetFlowGroupId, int sourceFlowGroupId) {
  CStageTimingData* target = m_timingDatas.GetTimingData(targetFlowGroupId);
  CStageTimingData* source = m_timingDatas.GetTimingData(sourceFlowGroupId);
  // CStageSequence::Assign deletes its own runs before it reads the other's, so copying a record
  // onto itself would lose them.
  if (target && source && target != source) target->Assign(*source);
}

CLinkRuns* CSignalNodeControl::FindLinkRuns(int flowGroupId, const CKelvorLink* link) const {
  CStageSequence* s = GetSequence(flowGroupId);
  return s ? s->FindLinkRuns(link) : nullptr;
}

bool CSignalNodeControl::HasIntergreenFromLink(const CKelvorLink* link) const {
  for (auto& [key, ig] : m_intergreens.Entries())
    if (ig->GetFromLink() == link && ig->GetValue() != -1) return true;
  return false;
}

void CSignalNodeControl::Validate(int flowGroupId, CNetworkValidationErrors* errors) {
  CStageTimingData* data = m_timingDatas.GetTimingData(flowGroupId);
  if (data) {
    // The stored flag is tested again because the cycle time, the stages or the TRANSYT version
    // may have changed since it was set.
    if (std::string message = data->DoubleCyclingError(data->IsDoubleCycled()); !message.empty())
      AddValidationError(errors, std::move(message), SeverityCannotRunTransyt, CategoryNode, 7, m_node->GetNumber());
  }
  m_intergreens.Validate(flowGroupId, errors);
  if (data) data->Validate(flowGroupId, errors);
  m_stages.Validate(flowGroupId, errors);
}
