#pragma once
// The network model as the cycle-time optimisation sees it: one flow group's cycle time and steps,
// the signalled nodes' double cycling and stage run lengths, the flow group's own TRANSYT result,
// and the network adapter the result readers use.
#include "model/cycle_time_opt_combinations.h"
#include "transyt/cycle_time_opt_runner.h"
#include "transyt/transyt_run_command.h"
#include "transyt/transyt_run_network.h"

class CKelvorNetwork;
class CSignalNodeControl;

class CKelvorCycleTimeOptNetwork : public CCycleTimeOptNetwork {
public:
  explicit CKelvorCycleTimeOptNetwork(CKelvorNetwork& network) : m_network(network), m_target(network) {}

  int GetCycleTime(int flowGroupId) const override;
  int GetNumberOfSteps(int flowGroupId) const override;
  void SetCycleTime(int flowGroupId, int seconds, bool check) override;
  void SetNumberOfSteps(int flowGroupId, int steps, bool check) override;
  std::vector<int> GetNodeNumbers() const override;
  std::vector<int> GetSignalledNodeNumbers() const override;
  bool IsSignalledNode(int nodeNumber) const override;
  bool IsDoubleCycled(int nodeNumber, int flowGroupId) const override;
  void SetDoubleCycled(int nodeNumber, int flowGroupId, bool doubleCycled, bool check) override;
  std::vector<int> GetStageRunLengths(int nodeNumber, int flowGroupId) const override;
  void SetStageRunLengths(int nodeNumber, int flowGroupId, const std::vector<int>& lengths) override;
  CTransytResult* GetOrCreateTransytResult(int flowGroupId) override;
  const CTransytNetworkLookup* GetResultLookup() const override { return &m_target; }

  // The optimisation's deck builder over this network, from a builder of the network's decks (by
  // default the model's deck from the timings as they stand).
  CCycleTimeOptDeckBuilder MakeDeckBuilder(TransytDeckBuilder build = TransytDeckAsItStands);

private:
  CSignalNodeControl* Control(int nodeNumber) const;

  CKelvorNetwork& m_network;
  CKelvorNetworkTransytTarget m_target;
};
