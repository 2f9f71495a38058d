#pragma once
// The signal data of one signalled node.
#include <set>

#include "model/nodes.h"

class CKelvorLink;
class CLinkRuns;
class CNetworkValidationErrors;
class CFlowGroups;

class CSignalNodeControl : public CNodeControl {
public:
  explicit CSignalNodeControl(CKelvorNode* node);
  ~CSignalNodeControl() override;

  // Per-flow-group timing records: one for every flow group of the network.
  void AddTimingData(int flowGroupId);
  bool RemoveTimingData(int flowGroupId);
  void CopyTimingData(int targetFlowGroupId, int sourceFlowGroupId);
  bool HasTimingData(int flowGroupId) const { return m_timingFlowGroups.count(flowGroupId) != 0; }

  CLinkRuns* FindLinkRuns(int flowGroupId, CKelvorLink* link) const;
  void RemoveLinkReferences(CKelvorLink* link);
  void RemovePhaseData(CKelvorLink* link);
  void Validate(int flowGroupId, CNetworkValidationErrors* errors);
  // True when the node's link intergreens hold a set entry (not -1) from the link.
  bool HasIntergreenFromLink(const CKelvorLink* link) const;
  CFlowGroups* GetFlowGroups() const;

private:
  std::set<int> m_timingFlowGroups;
};
