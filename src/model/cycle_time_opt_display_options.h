#pragma once
// What the cycle-time graph shows: the performance line (total P.I. or total delay) and the
// highest degree of saturation, how the scales behave, point markers, which double-cycling
// combinations are drawn (by node mask), which node contributions are drawn beside the network
// total, which points are hidden, and how the Display Settings page lists the combinations. The
// document data holds one; it is not kept in the document file.
#include "model/cycle_time_opt_combinations.h"

#include <map>
#include <set>

class CCycleTimeOptDisplayOptions {
public:
  // The key of the network total among the displayed nodes.
  static constexpr int kNetworkTotal = -1;

  // One node contribution the graph draws; highlighted ones get a pen two pixels wide.
  struct CDisplayedNode {
    int key = kNetworkTotal;
    bool highlight = false;
  };

  CCycleTimeOptDisplayOptions() = default;
  CCycleTimeOptDisplayOptions(const CCycleTimeOptDisplayOptions&) = delete;
  CCycleTimeOptDisplayOptions& operator=(const CCycleTimeOptDisplayOptions&) = delete;
  virtual ~CCycleTimeOptDisplayOptions() = default;

  // A new or reset document draws the network total and nothing else of the nodes.
  void ResetDisplayedNodes();

  // The node masks whose lines are drawn.
  std::set<int>& GetDisplayedMasks() { return m_displayedMasks; }
  const std::set<int>& GetDisplayedMasks() const { return m_displayedMasks; }
  bool IsMaskDisplayed(int mask) const { return m_displayedMasks.count(mask) != 0; }

  bool GetShowPerformanceLine() const { return m_showPerformanceLine; }
  void SetShowPerformanceLine(bool show) { m_showPerformanceLine = show; }
  bool GetPerformanceLineIsTotalPI() const { return m_performanceLineIsTotalPI; }
  bool GetPerformanceLineIsTotalDelay() const { return m_performanceLineIsTotalDelay; }
  // The two choices exclude each other: one call sets both.
  void SetPerformanceLineIsTotalPI(bool totalPI) {
    m_performanceLineIsTotalPI = totalPI;
    m_performanceLineIsTotalDelay = !totalPI;
  }
  bool GetShowDegreeOfSaturationLine() const { return m_showDegreeOfSaturationLine; }
  void SetShowDegreeOfSaturationLine(bool show) { m_showDegreeOfSaturationLine = show; }
  bool GetFixedScales() const { return m_fixedScales; }
  void SetFixedScales(bool fixed) { m_fixedScales = fixed; }
  bool GetScaleFromZero() const { return m_scaleFromZero; }
  void SetScaleFromZero(bool fromZero) { m_scaleFromZero = fromZero; }
  bool GetShowPointMarkers() const { return m_showPointMarkers; }
  void SetShowPointMarkers(bool show) { m_showPointMarkers = show; }

  // Points whose highest degree of saturation is above the threshold (percent) are hidden.
  bool GetHideSaturatedPoints() const { return m_hideSaturatedPoints; }
  void SetHideSaturatedPoints(bool hide) { m_hideSaturatedPoints = hide; }
  int GetSaturationThreshold() const { return m_saturationThreshold; }
  void SetSaturationThreshold(int percent) { m_saturationThreshold = percent; }
  // The threshold typed in the pane: a degree of saturation is never negative, so a negative
  // threshold is refused with the message (range error), value kept.
  void SetSaturationThreshold(int percent, bool validate);
  static std::string SaturationThresholdError(int percent);

  // The combination list: one column per signalled node, or the double-cycled nodes in one.
  bool GetOneColumnPerNode() const { return m_oneColumnPerNode; }
  void SetOneColumnPerNode(bool perNode) { m_oneColumnPerNode = perNode; }

  CCycleTimeOptGraphPIx10& GetPIGraph() { return m_piGraph; }
  CCycleTimeOptGraphTotalDelayx10& GetTotalDelayGraph() { return m_totalDelayGraph; }
  CCycleTimeOptGraphDegSat& GetDegSatGraph() { return m_degSatGraph; }
  const CCycleTimeOptGraphPIx10& GetPIGraph() const { return m_piGraph; }
  const CCycleTimeOptGraphTotalDelayx10& GetTotalDelayGraph() const { return m_totalDelayGraph; }
  const CCycleTimeOptGraphDegSat& GetDegSatGraph() const { return m_degSatGraph; }

  // Node contributions, by key (a node number, or kNetworkTotal).
  void AddDisplayedNode(int key, bool highlight);  // nothing when the key is there
  void RemoveDisplayedNode(int key);
  void RemoveAllDisplayedNodes() { m_displayedNodes.clear(); }
  bool IsNodeDisplayed(int key) const { return m_displayedNodes.count(key) != 0; }
  CDisplayedNode* FindDisplayedNode(int key);
  const CDisplayedNode* FindDisplayedNode(int key) const;
  int GetDisplayedNodeCount() const { return static_cast<int>(m_displayedNodes.size()); }

  // The displayed nodes in ascending key (First, Next) or backwards (Last, Prev); null past
  // either end.
  class CDisplayedNodeIter {
  public:
    explicit CDisplayedNodeIter(const CCycleTimeOptDisplayOptions& options) : m_map(&options.m_displayedNodes) {}
    const CDisplayedNode* First();
    const CDisplayedNode* Next();
    const CDisplayedNode* Last();
    const CDisplayedNode* Prev();

  private:
    const std::map<int, CDisplayedNode>* m_map;
    std::map<int, CDisplayedNode>::const_iterator m_it;
    bool m_valid = false;
  };

private:
  std::set<int> m_displayedMasks;
  bool m_showPerformanceLine = true;
  bool m_performanceLineIsTotalPI = true;
  bool m_performanceLineIsTotalDelay = false;
  bool m_showDegreeOfSaturationLine = false;
  bool m_fixedScales = false;
  bool m_scaleFromZero = true;
  bool m_showPointMarkers = true;
  CCycleTimeOptGraphPIx10 m_piGraph;
  CCycleTimeOptGraphTotalDelayx10 m_totalDelayGraph;
  CCycleTimeOptGraphDegSat m_degSatGraph;
  std::map<int, CDisplayedNode> m_displayedNodes;
  bool m_hideSaturatedPoints = false;
  int m_saturationThreshold = 90;
  bool m_oneColumnPerNode = true;
};
