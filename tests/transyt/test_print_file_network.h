#pragma once
// A small stand-in for the network in result-reading tests: links with their nodes and totals
// flags, signalled nodes with their cycle times and stage-run minimums.
#include "model/transyt_results.h"

#include <map>
#include <string>

class CFakeTransytNetwork : public CTransytNetworkLookup {
public:
  std::map<int, LinkInfo> links;
  std::map<int, SignalNodeTimings> signalNodes;
  int cycleTime = 60;
  int displacement = 3;

  bool FindLink(int linkNumber, LinkInfo& info) const override {
    auto it = links.find(linkNumber);
    if (it == links.end()) return false;
    info = it->second;
    return true;
  }
  bool FindSignalNode(int nodeNumber, int, SignalNodeTimings& timings) const override {
    auto it = signalNodes.find(nodeNumber);
    if (it == signalNodes.end()) return false;
    timings = it->second;
    return true;
  }
  int FlowGroupCycleTime(int) const override { return cycleTime; }
  int EndEffectiveGreenDisplacement() const override { return displacement; }
};

inline std::string TransytFixture(const std::string& name) { return std::string(KELVOR_TEST_DATA) + "/transyt/" + name; }
