#pragma once
// The signal data of one signalled node: its stages, link delays and bonus greens, link
// intergreens, the stage timing data of every flow group, and the phase data of the intergreen
// conversion tool; and the questions stage sequences and link runs ask of a node.
#include "model/link_delays.h"
#include "model/link_intergreens.h"
#include "model/node_control.h"
#include "model/phases.h"
#include "model/stage_sequence.h"
#include "model/stages.h"

class CKelvorLink;
class CLinkRuns;
class CNetworkValidationErrors;
class CFlowGroups;

// How a link fares across a change from one stage to another.
enum ELinkChangeState { LinkGains = 0, LinkLoses = 1, LinkRunsThrough = 2, LinkNotRunning = 3 };

class CSignalNodeControl : public CNodeControl {
public:
  explicit CSignalNodeControl(CKelvorNode* node);
  ~CSignalNodeControl() override;

  static int GetLinkChangeState(const CStage* from, const CStage* to, const CKelvorLink* link);
  static bool IsStageChange(const CStage* from, const CStage* to) { return from != to; }
  int GetStartDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  int GetEndDelay(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  int GetEndLag(const CStage* from, const CStage* to, const CKelvorLink* link) const {
    return GetEndDelay(from, to, link);
  }
  int GetIntergreenLag(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  int GetStartLag(const CStage* from, const CStage* to, const CKelvorLink* link) const;
  int GetInterstage(const CStage* from, const CStage* to) const;

  int GetSumOfRunMinimums(int flowGroupId) const;
  bool FitStageRunsToCycleTime(int flowGroupId);
  bool EnsureMinimumLengths(int flowGroupId);
  // True when every flow group's cycle can hold the run minimums as they stand now.
  bool CanHoldRunMinimums() const;
  void RebuildAllLinkRuns();
  void RemoveLinkReferences(CKelvorLink* link);
  void RemovePhaseData(CKelvorLink* link);
  void Validate(int flowGroupId, CNetworkValidationErrors* errors);
  CFlowGroups* GetFlowGroups() const;

  // Per-flow-group timing records: one for every flow group of the network.
  void AddTimingData(int flowGroupId) { m_timingDatas.AddTimingData(flowGroupId); }
  bool RemoveTimingData(int flowGroupId) { return m_timingDatas.RemoveTimingData(flowGroupId); }
  void CopyTimingData(int targetFlowGroupId, int sourceFlowGroupId);
  bool HasTimingData(int flowGroupId) const { return m_timingDatas.GetTimingData(flowGroupId) != nullptr; }
  CStageTimingData* GetTimingData(int flowGroupId) const { return m_timingDatas.GetTimingData(flowGroupId); }
  CStageSequence* GetSequence(int flowGroupId) const;
  CLinkRuns* FindLinkRuns(int flowGroupId, const CKelvorLink* link) const;
  // True when the node's link intergreens hold a set entry (not -1) from the link.
  bool HasIntergreenFromLink(const CKelvorLink* link) const;

  CStageTimingDatas& GetTimingDatas() { return m_timingDatas; }
  CLinkDelays& GetLinkDelays() { return m_linkDelays; }
  const CLinkDelays& GetLinkDelays() const { return m_linkDelays; }
  CLinkDelays& GetBonusGreens() { return m_bonusGreens; }
  const CLinkDelays& GetBonusGreens() const { return m_bonusGreens; }
  CLinkIntergreens& GetLinkIntergreens() { return m_intergreens; }
  const CLinkIntergreens& GetLinkIntergreens() const { return m_intergreens; }
  CStages& GetStages() { return m_stages; }
  const CStages& GetStages() const { return m_stages; }
  CPhaseIntergreenConversionData& GetPhaseConversionData() { return m_phaseData; }

private:
  CStageTimingDatas m_timingDatas;
  CLinkDelays m_linkDelays;
  CLinkDelays m_bonusGreens;
  CLinkIntergreens m_intergreens;
  CStages m_stages;
  CPhaseIntergreenConversionData m_phaseData;
};
