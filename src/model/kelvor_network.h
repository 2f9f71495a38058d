#pragma once
// The network root: the node, link and connector collections, the flow groups and every
// network-wide value, and the operations that act across collections. The collections' own
// headers are not included here: a user of the links includes model/links.h (and
// model/kelvor_link.h, model/master_link.h), of the nodes model/nodes.h, of the connectors
// model/link_connectors.h.
#include <cstdint>
#include <memory>
#include <string>

#include "model/cycle_time_opt_combinations.h"
#include "model/flow_group_store.h"
#include "model/flow_groups.h"
#include "model/geometry_changes.h"
#include "model/graph_plot_pages.h"
#include "model/network_graphics.h"
#include "model/node_list.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "model/validation_errors.h"

class CKelvorLink;
class CKelvorLinkConnectors;
class CKelvorLinks;
class CKelvorNode;
class CKelvorNodes;
class CLinkConnectors;
class CLinks;
class CNodes;
class CSignalNodeControl;

class CNetwork {
public:
  explicit CNetwork(bool createCollections);
  CNetwork(const CNetwork&) = delete;
  CNetwork& operator=(const CNetwork&) = delete;
  virtual ~CNetwork();
  void DeleteCollections();

  CLinks* GetLinksBase() const { return m_links; }
  CLinkConnectors* GetLinkConnectorsBase() const { return m_linkConnectors; }

  // Where the diagram changed: every link's line or node's circle set, every link, node or
  // connector added or taken away (model/geometry_changes.h).
  const CGeometryChanges& GetGeometryChanges() const { return m_geometryChanges; }
  void NoteGeometryChange(CGeometryChange::EKind kind, std::int64_t id) { m_geometryChanges.Note(kind, id); }
  // This network replaced `replaced` and differs from it in these items (CGeometryChanges::Continue).
  bool ContinueGeometryChanges(const CNetwork& replaced, const std::vector<CGeometryChange>& differences) {
    return m_geometryChanges.Continue(replaced.m_geometryChanges, differences);
  }

  // True while the whole network is being destroyed: its links, nodes and connectors then go
  // without taking themselves out of one another's lists and indexes, which go with them, so
  // that tearing down a large network visits each object once.
  bool IsGoingAway() const { return m_goingAway; }

protected:
  bool m_goingAway = false;
  CLinks* m_links = nullptr;
  CLinkConnectors* m_linkConnectors = nullptr;
  CNodes* m_nodes = nullptr;

private:
  CGeometryChanges m_geometryChanges;
};

// The project information of the network.
class CNetworkInformation {
public:
  CNetworkInformation();
  virtual ~CNetworkInformation() = default;
  std::string m_projectName, m_location, m_spare, m_title, m_notes, m_author, m_company, m_address;
};

// The range of a flow group's cycle time in seconds, as the program accepts it.
inline constexpr int kMinimumCycleTime = 30;
inline constexpr int kMaximumCycleTime = 300;

// Cycle time and number of steps of one flow group.
class CNetworkFlowGroup {
public:
  CNetworkFlowGroup();
  virtual ~CNetworkFlowGroup() = default;
  void CopyFrom(const CNetworkFlowGroup& other) {
    m_cycleTime = other.m_cycleTime;
    m_numberOfSteps = other.m_numberOfSteps;
  }
  int GetCycleTime() const { return m_cycleTime; }
  int GetNumberOfSteps() const { return m_numberOfSteps; }
  int m_cycleTime;
  int m_numberOfSteps;
};

// Its shared default record always reads the present default settings.
class CNetworkFlowGroups : public CFlowGroupStore<CNetworkFlowGroup> {
public:
  const CNetworkFlowGroup* Get(int flowGroupId) const;
};

// TRANSYT's cruise value conversion: a time in seconds over linkLength metres becomes a speed in
// km/h and back. A value of 0 or less (a record never written) converts to 0.
int ConvertCruiseValue(int value, int linkLength);

class CKelvorNetwork : public CNetwork {
public:
  explicit CKelvorNetwork(bool createCollections);
  ~CKelvorNetwork() override;

  void ResetToDefaults();

  CKelvorLinks* GetLinks() const;
  CKelvorNodes* GetNodes() const;
  CKelvorLinkConnectors* GetLinkConnectors() const;

  CNetworkInformation& GetInformation() { return m_information; }
  const CNetworkInformation& GetInformation() const { return m_information; }
  CNodeList& GetNodeList() { return m_nodeList; }
  CHillClimbList& GetHillClimbList() { return m_hillClimbList; }
  CGraphPlotPages& GetGraphPlotPages() { return m_graphPlotPages; }
  CFlowGroups& GetFlowGroups() { return m_flowGroups; }
  const CFlowGroups& GetFlowGroups() const { return m_flowGroups; }
  CNetworkGraphics& GetNetworkGraphics() { return m_networkGraphics; }
  const CNetworkGraphics& GetNetworkGraphics() const { return m_networkGraphics; }
  CKelvorTDRoutes& GetRoutes() { return m_routes; }
  CNetworkValidationFlowGroupErrors& GetValidationErrors() { return m_validationErrors; }
  CCycleTimeOptCombinationsFlowGroups& GetCycleTimeOptCombinationsFlowGroups() { return m_cycleTimeOptCombinations; }
  CNetworkFlowGroups& GetNetworkFlowGroups() { return m_networkFlowGroups; }

  // TRANSYT results per flow group: a result is added and removed with its flow group.
  CTransytResults& GetTransytResults() { return m_transytResults; }
  const CTransytResults& GetTransytResults() const { return m_transytResults; }
  // Puts a flow group's stored TRANSYT timings in place for the length of a save, an export or a
  // deck build, and the user's back afterwards (transyt/previous_run_timings_setter.h).
  class CPreviousRunTimingsSetter;
  // Marks the TRANSYT results and the cycle-time runs of one flow group, or of all (-1), out of date.
  void InvalidateResults(int flowGroupId);

  const CNetworkFlowGroup* GetNetworkFlowGroup(int flowGroupId) const { return m_networkFlowGroups.Get(flowGroupId); }
  CNetworkFlowGroup* GetOrCreateNetworkFlowGroup(int flowGroupId) { return m_networkFlowGroups.GetOrCreate(flowGroupId); }
  CCycleTimeOptCombinations* GetCycleTimeOptCombinations(int flowGroupId) {
    return m_cycleTimeOptCombinations.Get(flowGroupId);
  }
  CFlowGroup* SetCurrentFlowGroup(CFlowGroup* group) {
    m_currentFlowGroupId = group ? group->GetId() : -1;
    return group;
  }
  int GetCurrentFlowGroupId() const { return m_currentFlowGroupId; }
  bool HasGraphicalCoordinates() const;
  bool HasBottlenecks() const;
  bool DeleteLink(CKelvorLink* link);
  void DeleteAllFlowGroups();

  // Operations across collections, as the document carries them out. Each refuses with a range
  // error carrying the user's message before anything changes.
  // Refuses (range error) a number already in use; any other number, 0 too, as files may hold.
  CKelvorNode* CreateNode(int number, int nodeType);
  // Why a node a user adds cannot take the number (out of 1 to 99999, or in use); empty when it
  // can. The Create Node dialog refuses with it.
  std::string NewNodeNumberError(int number) const;
  bool DeleteNode(int number);
  void RenumberLink(int oldNumber, int newNumber);
  void RenumberNode(int oldNumber, int newNumber);

  // Cycle time of a flow group and the fit of every signalled node's timings to it.
  int GetMinimumCycleTime(int flowGroupId) const;
  void ValidateCycleTime(int flowGroupId, int cycleTime) const;
  // The message ValidateCycleTime refuses with, empty when allowed; so for every Validate... below.
  std::string CycleTimeError(int flowGroupId, int cycleTime) const;
  // What the cycle-time rules ask of the signalled nodes, gathered node by node, so that a walk of
  // the nodes made for other checks (validation) gathers it on the way.
  struct CCycleTimeFacts {
    int minimumCycleTime = 0;  // as GetMinimumCycleTime
    bool doubleCycled = false;
    int longestBonusGreen = 0;  // either way
    void Add(const CSignalNodeControl& control, int flowGroupId);
  };
  // CycleTimeError from the facts of every node.
  static std::string CycleTimeErrorFor(int cycleTime, const CCycleTimeFacts& facts);
  // The rule of any cycle time, whatever the network holds (30 to 300 s).
  static std::string CycleTimeRangeError(int cycleTime);
  int SetCycleTime(int flowGroupId, int cycleTime, bool validate);
  // Fills the flow group's error list in its fixed order; returns at once while the list is up to date.
  void Validate(int flowGroupId);
  // The same checks into an empty list of the caller's (the network's lists are not touched).
  void ValidateInto(int flowGroupId, CNetworkValidationErrors& errors);

  // Lengthens short stage runs of the node in every flow group; false, with nothing changed in
  // any flow group, when some flow group's cycle cannot hold the run minimums.
  bool EnsureStageMinimumsAtNode(CKelvorNode* node);

  // Validating setters of the network parameters: with validate the value is tested first and a
  // refusal throws std::range_error carrying the user's message; nothing is stored then.
  CNetworkFlowGroup* SetNumberOfSteps(int flowGroupId, int steps, bool validate);
  void ValidateNumberOfSteps(int flowGroupId, int steps) const;
  std::string NumberOfStepsError(int flowGroupId, int steps) const;
  // The same rule for a cycle time given (under the TRANSYT version of the settings).
  static std::string NumberOfStepsForCycleError(int steps, int cycleTime);
  void SetTimePeriod(int value, bool validate);
  void SetStartDisplacement(int value, bool validate);
  void SetEndDisplacement(int value, bool validate);
  void SetEquisat(int value, bool validate);
  void SetEqualDoubleCycling(int value, bool validate);
  void SetFlowScaleFactor(int value, bool validate);
  void SetSpeedTimeScaleFactor(int value, bool validate);
  void SetCruiseTimesOrSpeeds(int value, bool validate);
  // Turns every cruise value of every connector and link in every flow group from times into
  // speeds or back (ConvertCruiseValue) and flips the cruise setting to match.
  void ConvertCruiseTimesAndSpeeds();
  void SetOptimisationType(int value, bool validate);
  void SetValueOfDelay(int value, bool validate);
  void SetValueOfStops(int value, bool validate);
  void SetFuelCoefficientA(int value, bool validate);
  void SetFuelCoefficientB(int value, bool validate);
  void SetFuelCoefficientC(int value, bool validate);
  void SetFuelCoefficientD(int value, bool validate);
  void SetFuelCoefficientE(int value, bool validate);
  void SetPcuLength(int value, bool validate);
  void SetStandardLaneSaturationFlow(int value, bool validate);
  static void ValidateTimePeriod(int value);
  static std::string TimePeriodError(int value);
  static void ValidateStartDisplacement(int value);
  static std::string StartDisplacementError(int value);
  static void ValidateEndDisplacement(int value);
  static std::string EndDisplacementError(int value);
  static void ValidateEquisat(int value);
  static std::string EquisatError(int value);
  static void ValidateEqualDoubleCycling(int value);
  static std::string EqualDoubleCyclingError(int value);
  static void ValidateFlowScaleFactor(int value);
  static std::string FlowScaleFactorError(int value);
  static void ValidateSpeedTimeScaleFactor(int value);
  static std::string SpeedTimeScaleFactorError(int value);
  static void ValidateCruiseTimesOrSpeeds(int value);
  static std::string CruiseTimesOrSpeedsError(int value);
  static void ValidateOptimisationType(int value);
  static std::string OptimisationTypeError(int value);
  static void ValidateValueOfDelay(int value);
  static std::string ValueOfDelayError(int value);
  static void ValidateValueOfStops(int value);
  static std::string ValueOfStopsError(int value);
  static void ValidateFuelCoefficientA(int value);
  static std::string FuelCoefficientAError(int value);
  static void ValidateFuelCoefficientB(int value);
  static std::string FuelCoefficientBError(int value);
  static void ValidateFuelCoefficientC(int value);
  static std::string FuelCoefficientCError(int value);
  static void ValidateFuelCoefficientD(int value);
  static std::string FuelCoefficientDError(int value);
  static void ValidateFuelCoefficientE(int value);
  static std::string FuelCoefficientEError(int value);
  static void ValidatePcuLength(int value);
  static void ValidateStandardLaneSaturationFlow(int value);
  static std::string PcuLengthError(int value);
  static std::string StandardLaneSaturationFlowError(int value);
  void ValidateNodeCount(int count) const;
  std::string NodeCountError(int count) const;
  // The same with whether any link models a bottleneck known (HasBottlenecks).
  static std::string NodeCountErrorFor(int count, bool bottlenecks);
  static void ValidateSignalledNodes(int signalledCount);
  static std::string SignalledNodesError(int signalledCount);

  // Network parameters.
  int GetTimePeriod() const { return m_timePeriod; }
  int GetStartDisplacement() const { return m_startDisplacement; }
  int GetEndDisplacement() const { return m_endDisplacement; }
  int GetEquisat() const { return m_equisat; }
  int GetEqualDoubleCycling() const { return m_equalDoubleCycling; }
  int GetFlowScaleFactor() const { return m_flowScaleFactor; }
  int GetSpeedTimeScaleFactor() const { return m_speedTimeScaleFactor; }
  int GetCruiseTimesOrSpeeds() const { return m_cruiseTimesOrSpeeds; }
  int GetOptimisationType() const { return m_optimisationType; }
  int GetValueOfDelay() const { return m_valueOfDelay; }
  int GetValueOfStops() const { return m_valueOfStops; }
  int GetFuelCoefficientA() const { return m_fuelCoefficients[0]; }
  int GetFuelCoefficientB() const { return m_fuelCoefficients[1]; }
  int GetFuelCoefficientC() const { return m_fuelCoefficients[2]; }
  int GetFuelCoefficientD() const { return m_fuelCoefficients[3]; }
  int GetFuelCoefficientE() const { return m_fuelCoefficients[4]; }
  int GetPcuLength() const { return m_pcuLength; }
  int GetStandardLaneSaturationFlow() const { return m_standardLaneSaturationFlow; }
  // The P.I. option flags have no validating setter; the document card and the card grid write them.
  bool m_piOptionA = true;
  bool m_piOptionB = true;
  bool m_piOptionC = false;

private:
  void BuildCollections();

  CNetworkInformation m_information;
  int m_currentFlowGroupId = -1;
  CNetworkFlowGroups m_networkFlowGroups;
  CKelvorTDRoutes m_routes;

  int m_timePeriod = 0;
  int m_startDisplacement = 0;
  int m_endDisplacement = 0;
  int m_equisat = 1;
  int m_equalDoubleCycling = 1;
  int m_flowScaleFactor = 100;
  int m_speedTimeScaleFactor = 100;
  int m_cruiseTimesOrSpeeds = 0;
  int m_optimisationType = 2;
  int m_valueOfDelay = 0;
  int m_valueOfStops = 0;
  int m_fuelCoefficients[5] = {0, 0, 0, 0, 0};
  int m_pcuLength = 0;
  int m_standardLaneSaturationFlow = 0;

  CNodeList m_nodeList;
  CHillClimbList m_hillClimbList;
  CGraphPlotPages m_graphPlotPages;
  CFlowGroups m_flowGroups;
  CTransytResults m_transytResults;
  CCycleTimeOptCombinationsFlowGroups m_cycleTimeOptCombinations;
  CNetworkGraphics m_networkGraphics;
  CNetworkValidationFlowGroupErrors m_validationErrors;
};
