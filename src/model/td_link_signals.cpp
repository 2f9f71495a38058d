// The signal questions of a route element, answered from the stage sequence of its link's node
// for the element's flow group (the network's current one unless it was made for another).
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/td_routes.h"

int CKelvorTDLink::FlowGroupId() const {
  return m_flowGroupId == kCurrentFlowGroup ? m_network->GetCurrentFlowGroupId() : m_flowGroupId;
}

CStageSequence* CKelvorTDLink::GetSequence() const {
  if (!HasSignalControl() || !m_link->GetNode()) return nullptr;
  CSignalNodeControl* control = m_link->GetNode()->GetSignalNodeControl();
  return control ? control->GetSequence(FlowGroupId()) : nullptr;
}

CLinkRun* CKelvorTDLink::GetGreen(int n) const {
  if (!m_link) return nullptr;
  CLinkRuns* runs = m_link->GetLinkRuns(FlowGroupId());
  return runs ? runs->GetLinkRun(n) : nullptr;
}

int CKelvorTDLink::GetGreenCount() const {
  if (!m_link) return 0;
  CLinkRuns* runs = m_link->GetLinkRuns(FlowGroupId());
  return runs ? runs->GetCount() : 0;
}

int CKelvorTDLink::GetGreenStart(int n) const {
  CLinkRun* run = GetGreen(n);
  return run ? run->GetStartTime(true) : 0;
}

int CKelvorTDLink::GetGreenEnd(int n) const {
  CLinkRun* run = GetGreen(n);
  return run ? run->GetEndTime(true) : 0;
}

int CKelvorTDLink::GetGreenDuration(int n) const {
  CLinkRun* run = GetGreen(n);
  return run ? run->GetDuration(true) : 0;
}

int CKelvorTDLink::GetStageChangeCount() const {
  CStageSequence* s = GetSequence();
  return s ? s->GetCount() : 0;
}

int CKelvorTDLink::GetStageChangeTime(int n) const {
  CStageSequence* s = GetSequence();
  CStageRun* run = s ? s->GetStageRun(n) : nullptr;
  return run ? run->GetStartTime() : 0;
}

// A drag may carry the time past either end of the cycle: the run moves to that time of the cycle.
void CKelvorTDLink::SetStageChangeTime(int n, int time) {
  CStageSequence* s = GetSequence();
  if (CStageRun* run = s ? s->GetStageRun(n) : nullptr)
    run->MoveStartTo(CStageSequence::NormaliseTime(time, s->GetCycleTime()));
}

int CKelvorTDLink::GetOffset() const {
  CStageSequence* s = GetSequence();
  return s ? s->GetOffset() : 0;
}

void CKelvorTDLink::SetOffset(int offset) {
  if (CStageSequence* s = GetSequence()) s->SetOffset(offset);
}

int CKelvorTDLink::GetCycleTime() const {
  CStageSequence* s = GetSequence();
  return s ? s->GetCycleTime() : 0;
}

int CKelvorTDLink::GetStageNumber(int n) const {
  CStageSequence* s = GetSequence();
  CStageRun* run = s ? s->GetStageRun(n) : nullptr;
  return run ? run->GetStage()->GetNumber() : 0;
}
