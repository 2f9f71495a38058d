#pragma once
// Everything read back from a TRANSYT run, per flow group: result sets from the print file (node,
// link, totals, route and fuel records), link flow profiles from the work file, the print text
// itself with the line markers the PRT viewer shows, and the run's bookkeeping. Values printed
// with decimals are held in tenths (the printed value times 10, truncated toward zero).
//
// These records know nothing of the network classes: what the parsers and checks need of the
// network comes through CTransytNetworkLookup, which the network implements.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CTransytResult;

// What result reading and checking ask of the network model. Link numbers are absolute TRANSYT
// link numbers; node numbers are the user's node numbers.
class CTransytNetworkLookup {
public:
  struct LinkInfo {
    int nodeNumber = -1;          // node the link belongs to
    bool ignoreInTotals = false;  // "Ignore delay and stops in result totals"
  };
  struct SignalNodeTimings {
    int cycleTime = 0;                   // of the node's stage sequence, halved when double-cycled
    std::vector<int> stageRunMinimums;   // minimum length of each stage run, in sequence order
  };

  virtual ~CTransytNetworkLookup() = default;
  // False when the network has no link of that number.
  virtual bool FindLink(int linkNumber, LinkInfo& info) const = 0;
  // False when the network has no node of that number or the node is not signalled.
  virtual bool FindSignalNode(int nodeNumber, int flowGroupId, SignalNodeTimings& timings) const = 0;
  virtual int FlowGroupCycleTime(int flowGroupId) const = 0;
  virtual int EndEffectiveGreenDisplacement() const = 0;
};

// One mark on a print-text line for the PRT viewer.
struct CMarker {
  int line = 0;          // 1-based print-text line
  int firstColumn = 0;   // 0-based columns of the stored line to highlight
  int lastColumn = 0;
  bool shadeLine = false;
  bool highlightColumns = false;
};

// The results of one link: one line of the print file's link table.
class CTransytLinkResult {
public:
  int linkNumber = 0;              // absolute value of the printed number
  int actualFlow = 0;              // PCU/h
  int sharedSatFlowLink = -1;      // link whose saturation flow this link shares, -1 none
  int averageSatFlow = 0;          // PCU/h
  int degreeOfSaturation = 0;      // %
  int meanCruiseTime = 0;          // s per PCU, rounded
  int meanDelay = 0;               // s per PCU, rounded
  int uniformDelay = 0;            // PCU-h/h, tenths
  int randomOversatDelay = 0;      // PCU-h/h, tenths
  int meanStops = 0;               // % per PCU
  int meanMaxQueue = 0;            // PCU
  int averageExcessQueue = 0;      // PCU, tenths
  int costOfDelay = 0;             // per hour, tenths
  int costOfStops = 0;             // per hour, tenths
  int performanceIndex = 0;        // per hour, tenths
  int nodeNumber = -1;
  int firstGreenStart = -1, firstGreenEnd = -1;
  int secondGreenStart = -1, secondGreenEnd = -1;

  CTransytResult* owner = nullptr;  // the result whose print text holds the line; not owned
  int printLine = 0;                // 1-based print-text line the values came from

  int GetCapacity() const;          // actual flow x 100 / degree of saturation; 0 when the degree is 0
  int GetTotalDelay() const { return uniformDelay + randomOversatDelay; }
  int GetMeanTimeOnLink() const { return meanCruiseTime + meanDelay; }
};

// The node part of a result set: the node's sums over its links and its stage change times.
class CTransytNodeResult {
public:
  explicit CTransytNodeResult(int nodeNumber) : m_nodeNumber(nodeNumber) {}

  int GetNodeNumber() const { return m_nodeNumber; }
  int performanceIndex = 0;     // tenths
  int uniformDelay = 0;         // tenths
  int randomOversatDelay = 0;   // tenths

  // Stage change times in seconds as printed; the first is the node offset. Held as full ints:
  // a printed time outside 0..65535 keeps its value.
  void AddStageChangeTime(int time) { m_stageChangeTimes.push_back(time); }
  int GetStageChangeCount() const { return static_cast<int>(m_stageChangeTimes.size()); }
  int GetStageChangeTime(int index) const;  // 1-based; 0 outside the range
  const std::vector<int>& GetStageChangeTimes() const { return m_stageChangeTimes; }

  // Tests the times against the signalled node's sequence: at most one descent, and every
  // interval at least the minimum of the stage run at its position. A node that the network
  // does not have or that is not signalled passes. On failure message holds the user text.
  bool Check(const CTransytNetworkLookup* network, int flowGroupId, std::string& message) const;

private:
  int m_nodeNumber;
  std::vector<int> m_stageChangeTimes;
};

// A summary line of the print file: all links, bus links, non-bus links or one route.
struct CTransytTotalsResult {
  int routeNumber = -1;
  int distanceTravelled = 0;   // PCU-km/h, tenths
  int timeSpent = 0;           // PCU-h/h, tenths
  int meanJourneySpeed = 0;    // km/h, tenths
  int uniformDelay = 0;        // PCU-h/h, tenths
  int randomOversatDelay = 0;  // PCU-h/h, tenths
  int costOfDelay = 0;         // per hour, tenths
  int costOfStops = 0;         // per hour, tenths
  int excessQueuePenalty = 0;  // per hour, tenths
  int performanceIndex = 0;    // per hour, tenths
  bool valid = false;          // set when the line was read
};

// Fuel consumption, litres per hour in tenths, in the column order of the print line.
struct CTransytFuelResult {
  int values[4] = {0, 0, 0, 0};
};

// One set of results of the print file, such as "Initial Settings" or "Final Settings".
class CTransytResultSet {
public:
  CTransytResultSet(int number, std::string name) : m_number(number), m_name(std::move(name)) {}

  // Each Add takes ownership; a key already present keeps its record and null is returned.
  CTransytLinkResult* AddLinkResult(std::unique_ptr<CTransytLinkResult> result);
  CTransytNodeResult* AddNodeResult(std::unique_ptr<CTransytNodeResult> result);
  CTransytTotalsResult* AddRouteTotals(int routeNumber, std::unique_ptr<CTransytTotalsResult> totals);
  CTransytLinkResult* FindLinkResult(int linkNumber) const;
  CTransytNodeResult* FindNodeResult(int nodeNumber) const;
  CTransytTotalsResult* FindRouteTotals(int routeNumber) const;
  void RemoveNodeResult(int nodeNumber) { m_nodes.erase(nodeNumber); }
  void RemoveRouteTotals(int routeNumber) { m_routes.erase(routeNumber); }

  // In ascending link, node and route number.
  const std::map<int, std::unique_ptr<CTransytLinkResult>>& LinkResults() const { return m_links; }
  const std::map<int, std::unique_ptr<CTransytNodeResult>>& NodeResults() const { return m_nodes; }
  const std::map<int, std::unique_ptr<CTransytTotalsResult>>& RouteTotals() const { return m_routes; }

  CTransytTotalsResult& GetBusLinkTotals() { return m_busTotals; }
  CTransytTotalsResult& GetNonBusLinkTotals() { return m_nonBusTotals; }
  CTransytTotalsResult& GetAllLinkTotals() { return m_allTotals; }
  CTransytFuelResult& GetFuelConsumption() { return m_fuel; }
  const CTransytTotalsResult& GetBusLinkTotals() const { return m_busTotals; }
  const CTransytTotalsResult& GetNonBusLinkTotals() const { return m_nonBusTotals; }
  const CTransytTotalsResult& GetAllLinkTotals() const { return m_allTotals; }
  const CTransytFuelResult& GetFuelConsumption() const { return m_fuel; }

  const std::string& GetName() const { return m_name; }
  int GetNumber() const { return m_number; }
  int GetFirstLine() const { return m_firstLine; }
  void SetFirstLine(int line) { m_firstLine = line; }
  int GetLastLine() const { return m_lastLine; }
  void SetLastLine(int line) { m_lastLine = line; }

  // Deletes every link, node and route result; the totals and fuel records stay.
  void Clear();

  // True when every node result of a signalled node of the network passes its check.
  bool CheckNodeResults(const CTransytNetworkLookup* network, int flowGroupId) const;

  // Values the cycle-time graph plots for a run: the network's and one node's.
  int NetworkPerformanceIndex() const { return m_allTotals.performanceIndex; }
  int NetworkDelay() const { return m_allTotals.uniformDelay + m_allTotals.randomOversatDelay; }
  int NetworkDegreeOfSaturation() const;                  // highest link degree of saturation
  int NodeDegreeOfSaturation(int nodeNumber) const;       // highest over the node's links

private:
  std::map<int, std::unique_ptr<CTransytLinkResult>> m_links;
  // The same records by number, for the diagram's lookups (several a link at every drawing).
  std::unordered_map<int, CTransytLinkResult*> m_linkByNumber;
  std::map<int, std::unique_ptr<CTransytNodeResult>> m_nodes;
  CTransytTotalsResult m_busTotals, m_nonBusTotals, m_allTotals;
  std::map<int, std::unique_ptr<CTransytTotalsResult>> m_routes;
  CTransytFuelResult m_fuel;
  int m_number;
  std::string m_name;
  int m_firstLine = 0;
  int m_lastLine = 0;
};

// One profile of a link: one value per profile step of the cycle.
class CTransytFlowProfile {
public:
  void AddValue(int value) { m_values.push_back(value); }
  int GetCount() const { return static_cast<int>(m_values.size()); }
  // The value at step modulo the number of values (0 for an empty profile or a negative step).
  int GetAt(int step) const;
  int GetMax() const;    // largest value, at least 0
  int GetMean() const;   // integer mean, truncated; 0 when empty
  // Mean absolute deviation from the integer mean, as a fraction of that mean; 0.0 when the
  // mean is 0 or less.
  double GetMME() const;
  void Clear() { m_values.clear(); }
  const std::vector<int>& Values() const { return m_values; }

private:
  std::vector<int> m_values;
};

// The flow profiles and green times of one link, from the work file.
class CTransytLinkFlowProfile {
public:
  explicit CTransytLinkFlowProfile(int linkNumber) : m_linkNumber(linkNumber < 0 ? -linkNumber : linkNumber) {}

  int GetLinkNumber() const { return m_linkNumber; }
  CTransytFlowProfile& GetInProfile() { return m_in; }
  CTransytFlowProfile& GetOutProfile() { return m_out; }
  CTransytFlowProfile& GetPIOffsetProfile() { return m_piOffset; }
  CTransytFlowProfile& GetQueuedDepartures() { return m_queuedDepartures; }
  CTransytFlowProfile& GetQueuedArrivals() { return m_queuedArrivals; }
  const CTransytFlowProfile& GetInProfile() const { return m_in; }
  const CTransytFlowProfile& GetOutProfile() const { return m_out; }
  const CTransytFlowProfile& GetPIOffsetProfile() const { return m_piOffset; }
  const CTransytFlowProfile& GetQueuedDepartures() const { return m_queuedDepartures; }
  const CTransytFlowProfile& GetQueuedArrivals() const { return m_queuedArrivals; }

  int firstGreenStart = -1, firstGreenEnd = -1;
  int secondGreenStart = -1, secondGreenEnd = -1;

  // The step at which the red period begins: the last known green end plus the displacement,
  // within the cycle, scaled to the in profile's steps. 0 when no green end is known or the
  // cycle time is 0.
  int OffsetStep(int cycleTime, int endGreenDisplacement) const;
  // Derives the cumulative queued departures and arrivals from the in and out profiles,
  // accumulating from the start of red until the queue clears.
  void MakeUniformQueueProfiles(int cycleTime, int endGreenDisplacement);

private:
  int m_linkNumber;
  CTransytFlowProfile m_in, m_out, m_piOffset, m_queuedDepartures, m_queuedArrivals;
};

// The link flow profiles of a result, by absolute link number.
class CTransytLinkFlowProfiles {
public:
  // Null when the link already has a record.
  CTransytLinkFlowProfile* AddProfile(int linkNumber);
  CTransytLinkFlowProfile* FindLinkProfile(int linkNumber) const;
  void RemoveAll() { m_profiles.clear(); }
  int GetCount() const { return static_cast<int>(m_profiles.size()); }
  const std::map<int, std::unique_ptr<CTransytLinkFlowProfile>>& Profiles() const { return m_profiles; }

private:
  std::map<int, std::unique_ptr<CTransytLinkFlowProfile>> m_profiles;
};

// The results of one flow group's TRANSYT run.
class CTransytResult {
public:
  enum RunStatus { NeverRun = 0, NotRunNetworkErrors = 1, RunFailed = 2, ResultsPresent = 3 };
  enum Version { Transyt10 = 0, Transyt11 = 1, Transyt12 = 2, UnknownVersion = 3 };

  explicit CTransytResult(int flowGroupId) : m_flowGroup(flowGroupId) {}
  CTransytResult(const CTransytResult&) = delete;
  CTransytResult& operator=(const CTransytResult&) = delete;

  int GetFlowGroup() const { return m_flowGroup; }

  // 1-based; null outside 1..count.
  CTransytResultSet* GetResultSet(int number) const;
  // The last set, the outcome of the run; null when there is none.
  CTransytResultSet* GetFinalResultSet() const;
  int GetResultSetCount() const { return static_cast<int>(m_sets.size()); }
  // Appends an empty set numbered count + 1.
  CTransytResultSet* AddResultSet(const std::string& name);
  // Deletes the set at that place; later sets move up (their numbers are not changed).
  void RemoveResultSet(int number);
  const std::vector<std::unique_ptr<CTransytResultSet>>& ResultSets() const { return m_sets; }

  // Deletes sets and markers, empties the print text, clears has results and up to date.
  // Flow profiles, version and run status stay.
  void Clear();
  // Takes over another result's print text and run data and, per set, only its node results.
  void CopyFrom(const CTransytResult& other);
  // Exchanges everything but the flow group with another result: a whole result put aside and
  // put back unchanged.
  void SwapContents(CTransytResult& other);

  CTransytLinkFlowProfiles& GetLinkFlowProfiles() { return m_profiles; }
  const CTransytLinkFlowProfiles& GetLinkFlowProfiles() const { return m_profiles; }

  const std::string& GetPrtText() const { return m_printText; }
  std::string& PrtText() { return m_printText; }
  // The stored lines first..last (1-based), each ending with "\n", as stored.
  std::string GetPrtLines(int first, int last) const;

  void AddMarker(const CMarker& marker) { m_markers.push_back(marker); }
  const std::vector<CMarker>& Markers() const { return m_markers; }
  void ClearMarkers() { m_markers.clear(); }
  void RemoveAllResultSets() { m_sets.clear(); }

  int GetRunCycleTime() const { return m_runCycleTime; }
  void SetRunCycleTime(int seconds) { m_runCycleTime = seconds; }
  int GetRunSteps() const { return m_runSteps; }
  void SetRunSteps(int steps) { m_runSteps = steps; }
  bool HasResults() const { return m_hasResults; }
  void SetHasResults(bool value) { m_hasResults = value; }
  bool IsUpToDate() const { return m_upToDate; }
  void SetUpToDate(bool value) { m_upToDate = value; }
  bool GetKeepPrintText() const { return m_keepPrintText; }
  void SetKeepPrintText(bool value) { m_keepPrintText = value; }
  int GetLineCounter() const { return m_lineCounter; }
  void SetLineCounter(int value) { m_lineCounter = value; }
  int GetRunStatus() const { return m_runStatus; }
  void SetRunStatus(int status) { m_runStatus = status; }
  int GetTransytVersion() const { return m_version; }
  void SetTransytVersion(int version) { m_version = version; }

private:
  int m_flowGroup;
  std::vector<std::unique_ptr<CTransytResultSet>> m_sets;
  CTransytLinkFlowProfiles m_profiles;
  std::string m_printText;
  int m_runCycleTime = 0;
  int m_runSteps = 0;
  bool m_hasResults = false;
  bool m_upToDate = false;
  bool m_keepPrintText = true;
  int m_lineCounter = 0;
  int m_runStatus = NeverRun;
  int m_version = UnknownVersion;
  std::vector<CMarker> m_markers;
};

// What a flow group's results are to the user. The status bar, the PRT viewer, the TRANSYT graphs
// and the flow groups window all judge a result by this one rule.
enum class ETransytResultState { None, Available, OutOfDate };
ETransytResultState TransytResultState(const CTransytResult* result);
inline bool HasTransytResults(const CTransytResult* result) {
  return TransytResultState(result) != ETransytResultState::None;
}

// The results of every flow group, by flow-group id in ascending order. An absent flow group
// has no record (null), not a shared default. The network owns one; its flow groups add and
// remove the records.
class CTransytResults {
public:
  CTransytResults() = default;
  CTransytResults(const CTransytResults&) = delete;
  CTransytResults& operator=(const CTransytResults&) = delete;

  // Null when the flow group already has a result.
  CTransytResult* AddResult(int flowGroupId);
  void RemoveResult(int flowGroupId);
  CTransytResult* FindResult(int flowGroupId) const;
  // The flow group's result, made when it has none.
  CTransytResult* GetOrAddResult(int flowGroupId);
  // Marks that flow group's result, or every result when the id is negative, out of date.
  void InvalidateResults(int flowGroupId);
  void RemoveAll() { m_results.clear(); }
  int GetCount() const { return static_cast<int>(m_results.size()); }
  const std::map<int, std::unique_ptr<CTransytResult>>& Results() const { return m_results; }

private:
  std::map<int, std::unique_ptr<CTransytResult>> m_results;
};
