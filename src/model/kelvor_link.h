#pragma once
// The data of every link, major or minor: length, weights, queue limits, TRANSYT flags, its
// per-flow-group traffic records and its drawing part, and the questions about its control that
// a major link answers itself and a minor link passes to its major link.
#include <string>

#include "model/flow_group_store.h"
#include "model/link_graphics.h"
#include "model/links.h"

class CKelvorLinks;
class CKelvorLinkConnectorList;
class CLinkRuns;
class CPriorityLinkControl;

// One flow group's traffic on a link.
class CLinkFlowGroup {
public:
  virtual ~CLinkFlowGroup() = default;
  int m_totalFlow = 0;
  int m_uniformFlow = 0;
  bool m_bus = false;
  int m_cruise = 0;
  int m_busSpeed = 0;
  int m_busStopTime = 0;
  int m_flowMultiplier = 100;
  int m_cruiseMultiplier = 100;
  void CopyFrom(const CLinkFlowGroup& other) { *this = other; }
};

class CLinkFlowGroups : public CFlowGroupStore<CLinkFlowGroup> {};

enum ELinkControlType {
  ControlBottleneck = 0,
  ControlSignal = 1,
  ControlGiveWay = 2,
  ControlSignalAndGiveWay = 3,
  ControlGiveWayBottleneck = 4,
  ControlNone = 5
};

class CKelvorLink : public CLink {
public:
  CKelvorLink(CKelvorLinks* owner, int id, int number, bool createLists);
  ~CKelvorLink() override;

  virtual void Validate(int flowGroupId, CValidationErrors* errors);
  virtual bool HasSignalControl() const = 0;
  virtual bool HasPriorityControl() const = 0;
  virtual bool IsFlared() const = 0;
  virtual bool IsBottleneck() const = 0;
  virtual int GetControlType() const = 0;
  virtual CMasterLink* GetMasterLink() = 0;
  virtual CMasterLink* GetTimingLink() = 0;
  virtual bool IsMajorLink() const = 0;

  // Typed access.
  CKelvorNode* GetNode() const;
  CKelvorLinks* GetLinks() const;
  CKelvorNetwork* GetNetwork() const;
  CKelvorLinkConnectorList* GetInflowConnectors() const;
  CKelvorLinkConnectorList* GetOutflowConnectors() const;
  int GetInflowCount() const;
  int GetOutflowCount() const;
  bool HasInflows() const { return GetInflowCount() > 0; }
  CMasterLink* AsMasterLink();
  CChildLink* AsChildLink();
  int GetTransytLinkNumber() const { return m_ignoreInTotals ? -m_number : m_number; }
  // Green periods of the link in a flow group: null unless the link has signal control and its
  // node has signal data.
  CLinkRuns* GetLinkRuns(int flowGroupId);
  bool RunsAllCycle(int flowGroupId);
  // A signal-controlled link flagged to be excluded when it has no green, and without green.
  bool IsIgnoredInTransyt(int flowGroupId);
  // The same, kept for the rest of a validation pass (CKelvorLinks::IsIgnoredInPass).
  bool IsIgnoredInPass(int flowGroupId);

  // The give-way control that answers for this link's stop line (its major link's), or null.
  CPriorityLinkControl* GetPriorityControl();

  // Validating setters: with check the value is tested first and a refusal throws
  // std::range_error carrying the user's message, before anything is stored.
  void SetLength(int metres, bool check);
  void SetStopWeight(int value, bool check);
  void SetDelayWeight(int value, bool check);
  void SetPlatoonDispersionFactor(int value, bool check);
  void SetQueueLimit(int value, bool check);
  void SetQueuePenalty(int value, bool check);
  void SetExcludeIfNoGreen(bool value, bool check);
  // Each ...Error gives the message its Check... refuses with, empty when the value is allowed:
  // validation lists it.
  void CheckLength(int metres) const;
  std::string LengthError(int metres) const;
  static void CheckStopWeight(int value);
  static std::string StopWeightError(int value);
  static void CheckDelayWeight(int value);
  static std::string DelayWeightError(int value);
  static void CheckPlatoonDispersionFactor(int value);
  static std::string PlatoonDispersionFactorError(int value);
  static void CheckQueueLimit(int value);
  static std::string QueueLimitError(int value);
  static void CheckQueuePenalty(int value);
  static std::string QueuePenaltyError(int value);
  static std::string InflowCountError(int count);
  std::string GreenTimeError(int flowGroupId);

  // Per-flow-group records and their validating setters.
  CLinkFlowGroup* GetOrCreateFlowGroup(int flowGroupId) { return m_flowGroups.GetOrCreate(flowGroupId); }
  const CLinkFlowGroup* GetFlowGroup(int flowGroupId) const { return m_flowGroups.Get(flowGroupId); }
  CLinkFlowGroup* CreateFlowGroup(int flowGroupId) { return m_flowGroups.Create(flowGroupId); }
  CLinkFlowGroup* SetTotalFlow(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetUniformFlow(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetCruiseSpeedOrTime(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetBusSpeed(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetBusStopTime(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetFlowMultiplier(int flowGroupId, int value, bool check);
  CLinkFlowGroup* SetCruiseMultiplier(int flowGroupId, int value, bool check);
  void CheckTotalFlow(int flowGroupId, int value) const;
  std::string TotalFlowError(int flowGroupId, int value) const;
  void CheckUniformFlow(int flowGroupId, int value) const;
  static void CheckUniformFlowRange(int value);
  static std::string UniformFlowRangeError(int value);
  static void CheckFlowMultiplier(int value);
  static std::string FlowMultiplierError(int value);
  static void CheckCruiseMultiplier(int value);
  static std::string CruiseMultiplierError(int value);
  bool IsBusLink(int flowGroupId) const;
  void ConvertCruiseTimeSpeed(int flowGroupId);

  // Flows and topology.
  int GetTotalInflow(int flowGroupId) const;
  int GetTotalOutflow(int flowGroupId) const;
  CKelvorNode* GetUpstreamNode() const;
  CKelvorNode* GetDownstreamNode() const { return GetNode(); }
  // 1 green, 0 red, 2 no signal, at a moment of the cycle.
  int GetSignalStateAtTime(int flowGroupId, int time);

  // Plain values.
  int GetLength() const { return m_length; }
  int GetStopWeight() const { return m_stopWeight; }
  int GetDelayWeight() const { return m_delayWeight; }
  int GetPlatoonDispersionFactor() const { return m_platoonDispersionFactor; }
  int GetQueueLimit() const { return m_queueLimit; }
  int GetQueuePenalty() const { return m_queuePenalty; }
  bool GetIgnoreInTotals() const { return m_ignoreInTotals; }
  void SetIgnoreInTotals(bool value) { m_ignoreInTotals = value; }
  std::string GetDescription() const { return m_description; }
  void SetDescription(const std::string& text) { m_description = text; }
  bool GetExcludeIfNoGreen() const { return m_excludeIfNoGreen; }

  CLinkFlowGroups& GetFlowGroups() { return m_flowGroups; }
  const CLinkFlowGroups& GetFlowGroups() const { return m_flowGroups; }
  CLinkGraphics& GetGraphics() { return m_graphics; }
  const CLinkGraphics& GetGraphics() const { return m_graphics; }

protected:
  CLinkFlowGroups m_flowGroups;
  int m_length = 0;
  int m_stopWeight = 0;
  int m_delayWeight = 0;
  int m_platoonDispersionFactor = 0;
  int m_queueLimit = 0;
  int m_queuePenalty = 0;
  bool m_ignoreInTotals = false;
  std::string m_description;
  bool m_excludeIfNoGreen = false;
  CLinkGraphics m_graphics;
};
