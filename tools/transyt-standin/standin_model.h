#pragma once
// The stand-in's macroscopic traffic model: cyclic flow profiles in time steps of
// cycle / steps, Robertson platoon dispersion between stop lines, a deterministic queue at each
// stop line discharged at the saturation flow in effective green, the sheared random-plus-
// oversaturation delay over the time period, stops, queues and the performance index.
#include "standin_network.h"

#include <vector>

namespace standin {

// Signal timings of every node: offset (start of run 1) and run lengths, in the node's sequence
// cycle (half the cycle for a double-cycled node). Run lengths add up to the sequence cycle.
struct CNodeTiming {
  int offset = 0;
  std::vector<int> lengths;
};
using CTimings = std::vector<CNodeTiming>;

// Start time of run `run` (0-based) in the sequence cycle.
int RunStart(const CNodeTiming& timing, int run, int sequenceCycle);

// The timings given on the deck; throws CDeckError when a node's start times are out of sequence.
CTimings DeckTimings(const CNetwork& network);

struct CLinkResult {
  double flow = 0;          // demand, PCU/h
  double satFlow = 0;       // average saturation flow over the green (give-way: over the cycle), PCU/h
  double capacity = 0;      // PCU/h
  double degree = 0;        // degree of saturation, percent
  double cruiseTime = 0;    // s per PCU
  double meanDelay = 0;     // s per PCU
  double uniformDelay = 0;  // PCU-h/h
  double randomDelay = 0;   // PCU-h/h, random plus oversaturation
  double stopsPerHour = 0;
  double meanStops = 0;     // percent of PCUs
  double meanMaxQueue = 0;  // PCU
  double excessQueue = 0;   // PCU
  double costDelay = 0, costStops = 0, penalty = 0, pi = 0;  // money units per hour
  int greens[4] = {-1, -1, -1, -1};  // actual first and second green start and end, s in the cycle
};

struct CLinkState {
  std::vector<double> in;     // arrivals per step, PCU
  std::vector<double> out;    // departures per step, PCU
  std::vector<double> queue;  // uniform queue at the end of each step, PCU
  CLinkResult result;
};

struct CTotals {
  double distance = 0;   // PCU-km/h
  double timeSpent = 0;  // PCU-h/h
  double speed = 0;      // km/h
  double uniformDelay = 0, randomDelay = 0, costDelay = 0, costStops = 0, penalty = 0, pi = 0;
  double stopsPerHour = 0;
};

class CModel {
public:
  CModel(const CNetwork& network, const CConstants& constants);
  CModel(const CModel&) = delete;  // holds pointers into its own link states
  CModel& operator=(const CModel&) = delete;

  const CNetwork& Network() const { return m_net; }
  const CTimings& Timings() const { return m_timings; }
  void SetTimings(const CTimings& timings) { m_timings = timings; }

  // Evaluates the whole network with the present timings and returns the performance index.
  double Evaluate();
  // Performance index of the links counted in the totals, from the last evaluation.
  double TotalPI() const;
  CTotals Totals(const std::vector<int>* links = nullptr) const;
  const CLinkState& State(int link) const { return m_state[link]; }

  // Change in performance index when nodes[i] takes the timing trial[i], judged on the nodes' own
  // links and the links they feed; with `commit` the trial becomes the model's state.
  double TryNodes(const std::vector<int>& nodes, const std::vector<CNodeTiming>& trial, bool commit);

  // Performance index of one link when its node's offset is moved to each step of the cycle, the
  // rest of the network as last evaluated; empty for a link without a node.
  std::vector<double> PIAgainstOffset(int link);

  // Effective green fraction of each step for a link under the given timings.
  std::vector<double> GreenFractions(int link, const CTimings& timings) const;

private:
  void EvaluateLink(int link, const CTimings& timings, CLinkState& state) const;
  void Arrivals(int link, std::vector<double>& in) const;
  void Capacity(int link, const CTimings& timings, std::vector<double>& cap) const;
  double Objective(int link, const CLinkState& state) const;

  const CNetwork& m_net;
  CConstants m_constants;
  CTimings m_timings;
  std::vector<CLinkState> m_state;
  std::vector<const std::vector<double>*> m_outRef;  // departures seen by other links
  std::vector<int> m_order;                          // links in evaluation order
  std::vector<int> m_orderPos;
  bool m_acyclic = true;
  std::vector<std::vector<int>> m_dependents;        // links whose arrivals or capacity use a link
  struct CInflowPlan {
    int upstream;
    double share;  // fraction of the upstream departures
    int lag;       // steps
    double F;      // smoothing factor
  };
  std::vector<std::vector<CInflowPlan>> m_plans;
  std::vector<double> m_uniformPerStep;  // PCU per step
};

// Hill-climb of offsets (and, with optimisation type 2, stage lengths) accepting improvements
// only. Leaves the model evaluated at the best timings found. Returns the log lines for the print file.
std::vector<std::string> Optimise(CModel& model);

}  // namespace standin
