#include "model/kelvor_link.h"

#include "model/kelvor_network.h"
#include "model/link_runs.h"
#include "model/signal_node_control.h"

CKelvorLink::CKelvorLink(CKelvorLinks* owner, int id, int number, bool createLists)
    : CLink(owner, id, number, false), m_graphics(this) {
  if (createLists) {
    m_inflows = new CKelvorLinkConnectorList();
    m_outflows = new CKelvorLinkConnectorList();
  }
}

CKelvorLink::~CKelvorLink() {
  if (CKelvorNetwork* network = GetNetwork()) {
    network->GetGraphPlotPages().RemoveLinkFromPages(m_id);
    network->GetRoutes().RemoveLinkFromRoutes(m_number);
  }
}

CKelvorLinks* CKelvorLink::GetLinks() const { return static_cast<CKelvorLinks*>(m_owner); }
CKelvorNetwork* CKelvorLink::GetNetwork() const { return m_owner ? GetLinks()->GetNetwork() : nullptr; }
CKelvorNode* CKelvorLink::GetNode() const { return static_cast<CKelvorNode*>(m_controllingNode); }
CKelvorLinkConnectorList* CKelvorLink::GetInflowConnectors() const {
  return static_cast<CKelvorLinkConnectorList*>(m_inflows);
}
CKelvorLinkConnectorList* CKelvorLink::GetOutflowConnectors() const {
  return static_cast<CKelvorLinkConnectorList*>(m_outflows);
}
int CKelvorLink::GetInflowCount() const { return m_inflows ? m_inflows->GetCount() : 0; }
int CKelvorLink::GetOutflowCount() const { return m_outflows ? m_outflows->GetCount() : 0; }
CMasterLink* CKelvorLink::AsMasterLink() { return dynamic_cast<CMasterLink*>(this); }
CChildLink* CKelvorLink::AsChildLink() { return dynamic_cast<CChildLink*>(this); }

CPriorityLinkControl* CKelvorLink::GetPriorityControl() {
  CMasterLink* master = GetMasterLink();
  return master ? master->GetPriorityLinkControl() : nullptr;
}

void CKelvorLink::Validate(int, CValidationErrors*) {}

CLinkRuns* CKelvorLink::GetLinkRuns(int flowGroupId) {
  if (!HasSignalControl()) return nullptr;
  CKelvorNode* node = GetNode();
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  CMasterLink* timing = GetTimingLink();
  if (!control || !timing) return nullptr;
  return control->FindLinkRuns(flowGroupId, timing);
}

bool CKelvorLink::RunsAllCycle(int flowGroupId) {
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  return runs && runs->GetCount() == 1 && runs->GetLinkRun(1)->RunsAllCycle();
}

bool CKelvorLink::IsIgnoredInTransyt(int flowGroupId) {
  if (!HasSignalControl() || !m_excludeIfNoGreen) return false;
  CLinkRuns* runs = GetLinkRuns(flowGroupId);
  return !runs || runs->GetCount() == 0;
}
