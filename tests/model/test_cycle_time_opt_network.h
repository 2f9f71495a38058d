/*
 * Stands in for the real model by keeping flow groups, nodes and results in plain maps that tests
 * fill and read directly. A change of cycle time or double-cycling goes through the optional
 * checks first, is then stored, and ends in Fit, which rescales the affected stage runs.
 * SetStageRunLengths skips that refit, so exact lengths have to be written after the cycle time
 * and the double-cycling flag. The same object also answers the result readers' lookups.
 */
#pragma once
// A small network for the cycle-time optimisation's tests: flow groups with cycle time and steps,
// signalled nodes whose stage runs are refitted to the cycle (half of it when double-cycled) with
// the model's refusals, and the links the result readers look up.
#include "model/cycle_time_opt_combinations.h"

#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

class CFakeCycleTimeNetwork : public CCycleTimeOptNetwork, public CTransytNetworkLookup {
public:
  // After a Fit the lengths add up to the node's own cycle, which is half the flow group's when
  // doubleCycled is set. Lengths passed in by a test are stored unfitted.
  struct Timing {
    bool doubleCycled = false;
    std::vector<int> lengths;
    std::vector<int> minimums;
  };
  struct Node {
    bool signalled = true;
    std::map<int, Timing> timings;  // by flow group
  };

  std::map<int, std::pair<int, int>> flowGroups;  // id -> cycle time, steps
  std::vector<int> nodeOrder;
  std::map<int, Node> nodes;
  std::map<int, LinkInfo> links;
  std::map<int, std::unique_ptr<CTransytResult>> results;
  // Run minimums the result checks see, where they differ from the model's (by node).
  std::map<int, std::vector<int>> checkMinimums;

  void AddFlowGroup(int id, int cycleTime, int steps) { flowGroups[id] = {cycleTime, steps}; }
  void AddSignalledNode(int number, int flowGroupId, std::vector<int> lengths, std::vector<int> minimums) {
    // A node may be added again for a further flow group; it then gains a timing but no second
    // place in the order.
    if (!nodes.count(number)) nodeOrder.push_back(number);
    Timing& t = nodes[number].timings[flowGroupId];
    t.lengths = std::move(lengths);
    t.minimums = std::move(minimums);
  }
  // Call this once per number, as a repeat would list the node twice.
  void AddPlainNode(int number) {
    nodeOrder.push_back(number);
    nodes[number].signalled = false;
  }

  // Everything the optimisation may change, as text.
  std::string Dump() const {
    // Flow groups come in id order and nodes in nodeOrder, so equal states give equal text and a
    // string comparison is enough.
    std::ostringstream out;
    for (const auto& [id, ct] : flowGroups) out << "FG " << id << " cycle " << ct.first << " steps " << ct.second << "\n";
    for (int number : nodeOrder)
      for (const auto& [fg, t] : nodes.at(number).timings) {
        out << "node " << number << " fg " << fg << (t.doubleCycled ? " double" : " single") << " runs";
        for (int l : t.lengths) out << " " << l;
        out << "\n";
      }
    return out.str();
  }

  int GetCycleTime(int fg) const override { return flowGroups.at(fg).first; }
  int GetNumberOfSteps(int fg) const override { return flowGroups.at(fg).second; }
  void SetCycleTime(int fg, int seconds, bool check) override {
    // The checks run over all nodes before anything is written, so a refusal leaves the network as
    // it was. With minimums of 10 and 10 a double-cycled node refuses 39, because 39 / 2 = 19 is
    // below 20.
    if (check) {
      if (seconds < 1 || seconds > 32767) throw std::range_error("Cycle time must be in the range 1 to 32767");
      for (auto& [number, node] : nodes)
        for (auto& [id, t] : node.timings)
          if (id == fg && Sum(t.minimums) > (t.doubleCycled ? seconds / 2 : seconds))
            throw std::range_error("The cycle time is not long enough");
    }
    flowGroups[fg].first = seconds;
    for (auto& [number, node] : nodes)
      if (node.timings.count(fg)) Fit(node.timings[fg], seconds);
  }
  void SetNumberOfSteps(int fg, int steps, bool check) override {
    // The limit is the present cycle time, so a longer cycle has to be set before the steps that
    // need it: 90 steps are refused while the cycle is 60.
    if (check && (steps < 1 || steps > flowGroups.at(fg).first))
      throw std::range_error("The number of steps must be between 1 and the cycle time");
    flowGroups[fg].second = steps;
  }
  std::vector<int> GetNodeNumbers() const override { return nodeOrder; }
  std::vector<int> GetSignalledNodeNumbers() const override {
    std::vector<int> out;
    for (int n : nodeOrder)
      if (nodes.at(n).signalled) out.push_back(n);
    return out;
  }
  bool IsSignalledNode(int number) const override {
    auto it = nodes.find(number);
    return it != nodes.end() && it->second.signalled;
  }
  // A plain or unknown node gives false, but a signalled node without a timing in this flow group
  // makes at() throw.
  bool IsDoubleCycled(int number, int fg) const override {
    return IsSignalledNode(number) && nodes.at(number).timings.at(fg).doubleCycled;
  }
  void SetDoubleCycled(int number, int fg, bool doubleCycled, bool check) override {
    Timing& t = nodes.at(number).timings.at(fg);
    // Asking for the state already held returns before the checks and the refit, so the run
    // lengths stay as they are.
    if (t.doubleCycled == doubleCycled) return;
    const int cycle = GetCycleTime(fg);
    if (check && doubleCycled && cycle % 2 != 0) throw std::range_error("Cycle time must be even to allow double-cycling.");
    if (check && doubleCycled && cycle / 2 < Sum(t.minimums))
      throw std::range_error(
          "Cycle Time must be greater than twice the sum of stage minimums for this node to allow double-cycling.");
    t.doubleCycled = doubleCycled;
    Fit(t, cycle);
  }
  std::vector<int> GetStageRunLengths(int number, int fg) const override { return nodes.at(number).timings.at(fg).lengths; }
  void SetStageRunLengths(int number, int fg, const std::vector<int>& lengths) override {
    std::vector<int>& own = nodes.at(number).timings.at(fg).lengths;
    // Copies up to the shorter list, so the number of runs cannot change here.
    for (std::size_t j = 0; j < own.size() && j < lengths.size(); ++j) own[j] = lengths[j];
  }
  CTransytResult* GetOrCreateTransytResult(int fg) override {
    // The map owns the result; later calls return the same object until the slot is given another.
    auto& slot = results[fg];
    if (!slot) slot = std::make_unique<CTransytResult>(fg);
    return slot.get();
  }
  const CTransytNetworkLookup* GetResultLookup() const override { return this; }

  bool FindLink(int linkNumber, LinkInfo& info) const override {
    // The sign is ignored, so -3 finds link 3. When nothing is found, info is left untouched.
    auto it = links.find(linkNumber < 0 ? -linkNumber : linkNumber);
    if (it == links.end()) return false;
    info = it->second;
    return true;
  }
  bool FindSignalNode(int number, int fg, SignalNodeTimings& timings) const override {
    if (!IsSignalledNode(number) || !nodes.at(number).timings.count(fg)) return false;
    const Timing& t = nodes.at(number).timings.at(fg);
    // Readers get the node's own cycle, for example 30 for a double-cycled node in a flow group of
    // 60.
    timings.cycleTime = t.doubleCycled ? GetCycleTime(fg) / 2 : GetCycleTime(fg);
    auto own = checkMinimums.find(number);
    timings.stageRunMinimums = own != checkMinimums.end() ? own->second : t.minimums;
    return true;
  }
  int FlowGroupCycleTime(int fg) const override { return GetCycleTime(fg); }
  int EndEffectiveGreenDisplacement() const override { return 3; }

private:
  static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
  // Scales the runs to the node's cycle, the rounding going to the last run.
  void Fit(Timing& t, int flowGroupCycle) {
    const int cycle = t.doubleCycled ? flowGroupCycle / 2 : flowGroupCycle;
    const int total = Sum(t.lengths);
    // Without runs, back() would be invalid, and a total of zero would be a division by zero.
    if (t.lengths.empty() || total <= 0) return;
    int used = 0;
    // total was taken before the loop, so overwriting the lengths does not disturb the ratio.
    // Fitting 25 and 35 to a cycle of 50 gives 25 * 50 / 60 = 20, and the last run gets 50 - 20 =
    // 30, which keeps the sum exact.
    for (std::size_t j = 0; j + 1 < t.lengths.size(); ++j) used += t.lengths[j] = t.lengths[j] * cycle / total;
    t.lengths.back() = cycle - used;
  }
};
