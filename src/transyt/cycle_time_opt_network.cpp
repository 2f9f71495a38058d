/*
 * Carries the cycle-time optimisation's reads and writes through to the network model, addressed
 * by node number and flow-group id. Cycle time and steps go straight to the network, while a
 * node's signal data is reached through Control, which gives null when the node has none. On that
 * null the getters answer false or an empty list and the setters do nothing. No lock is taken
 * here, so a caller that shares the network with other threads must hold the document's lock
 * itself.
 */
#include "transyt/cycle_time_opt_network.h"

#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"

int CKelvorCycleTimeOptNetwork::GetCycleTime(int flowGroupId) const {
  return m_network.GetNetworkFlowGroup(flowGroupId)->GetCycleTime();
}

int CKelvorCycleTimeOptNetwork::GetNumberOfSteps(int flowGroupId) const {
  return m_network.GetNetworkFlowGroup(flowGroupId)->GetNumberOfSteps();
}

void CKelvorCycleTimeOptNetwork::SetCycleTime(int flowGroupId, int seconds, bool check) {
  m_network.SetCycleTime(flowGroupId, seconds, check);
}

void CKelvorCycleTimeOptNetwork::SetNumberOfSteps(int flowGroupId, int steps, bool check) {
  m_network.SetNumberOfSteps(flowGroupId, steps, check);
}

std::vector<int> CKelvorCycleTimeOptNetwork::GetNodeNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, node] : m_network.GetNodes()->ByNumber()) numbers.push_back(number);
  return numbers;
}

// The filter is Control itself, so a signalled node whose control is missing is left out too.
std::vector<int> CKelvorCycleTimeOptNetwork::GetSignalledNodeNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, node] : m_network.GetNodes()->ByNumber())
    if (Control(number)) numbers.push_back(number);
  return numbers;
}

CSignalNodeControl* CKelvorCycleTimeOptNetwork::Control(int nodeNumber) const {
  CKelvorNode* node = m_network.GetNodes()->FindNode(nodeNumber);
  return node && node->IsSignalled() ? node->GetSignalNodeControl() : nullptr;
}

bool CKelvorCycleTimeOptNetwork::IsSignalledNode(int nodeNumber) const { return Control(nodeNumber) != nullptr; }

// False also covers an unknown or unsignalled node and a flow group without timing data, so it
// does not prove that the node is single cycled.
bool CKelvorCycleTimeOptNetwork::IsDoubleCycled(int nodeNumber, int flowGroupId) const {
  CSignalNodeControl* control = Control(nodeNumber);
  CStageTimingData* timing = control ? control->GetTimingData(flowGroupId) : nullptr;
  return timing && timing->IsDoubleCycled();
}

void CKelvorCycleTimeOptNetwork::SetDoubleCycled(int nodeNumber, int flowGroupId, bool doubleCycled, bool check) {
  CSignalNodeControl* control = Control(nodeNumber);
  if (CStageTimingData* timing = control ? control->GetTimingData(flowGroupId) : nullptr)
    timing->SetDoubleCycled(doubleCycled, check);
}

std::vector<int> CKelvorCycleTimeOptNetwork::GetStageRunLengths(int nodeNumber, int flowGroupId) const {
  std::vector<int> lengths;
  CSignalNodeControl* control = Control(nodeNumber);
  if (CStageSequence* sequence = control ? control->GetSequence(flowGroupId) : nullptr) {
    CStageSequence::CStageRunIter it(*sequence);
    for (CStageRun* run = it.First(); run; run = it.Next()) lengths.push_back(run->GetLength());
  }
  return lengths;
}

// Entry j goes to the run at position j + 1, as positions start at 1: {20, 35} gives run 1 length
// 20 and run 2 length 35. Entries without a run are skipped, and runs beyond the list keep their
// length. The link runs are rebuilt once, after the loop, so that they see the complete set of
// lengths.
void CKelvorCycleTimeOptNetwork::SetStageRunLengths(int nodeNumber, int flowGroupId, const std::vector<int>& lengths) {
  CSignalNodeControl* control = Control(nodeNumber);
  CStageSequence* sequence = control ? control->GetSequence(flowGroupId) : nullptr;
  if (!sequence) return;
  for (std::size_t j = 0; j < lengths.size(); ++j)
    if (CStageRun* run = sequence->GetStageRun(static_cast<int>(j) + 1)) run->SetLengthUnchecked(lengths[j]);
  sequence->RebuildLinkRuns();
}

CTransytResult* CKelvorCycleTimeOptNetwork::GetOrCreateTransytResult(int flowGroupId) {
  return m_network.GetTransytResults().GetOrAddResult(flowGroupId);
}

// The returned function keeps this adapter's address, so the adapter must outlive it. It reads the
// network when called, so each deck shows the settings in force at that moment.
CCycleTimeOptDeckBuilder CKelvorCycleTimeOptNetwork::MakeDeckBuilder(TransytDeckBuilder build) {
  return [this, build = std::move(build)](int flowGroupId) { return build(m_network, flowGroupId); };
}
