#include "model/signal_node_control.h"

#include "model/kelvor_network.h"

CSignalNodeControl::CSignalNodeControl(CKelvorNode* node) : CNodeControl(node) {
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

void CSignalNodeControl::AddTimingData(int flowGroupId) { m_timingFlowGroups.insert(flowGroupId); }
bool CSignalNodeControl::RemoveTimingData(int flowGroupId) { return m_timingFlowGroups.erase(flowGroupId) != 0; }
void CSignalNodeControl::CopyTimingData(int, int) {}
CLinkRuns* CSignalNodeControl::FindLinkRuns(int, CKelvorLink*) const { return nullptr; }
void CSignalNodeControl::RemoveLinkReferences(CKelvorLink*) {}
void CSignalNodeControl::RemovePhaseData(CKelvorLink*) {}
void CSignalNodeControl::Validate(int, CNetworkValidationErrors*) {}
bool CSignalNodeControl::HasIntergreenFromLink(const CKelvorLink*) const { return false; }
