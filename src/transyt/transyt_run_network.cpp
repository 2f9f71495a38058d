/*
 * Answers the timing target's questions by looking them up in the live network on every call, so
 * nothing is cached and a write shows in the next read. Signal node queries and writes go through
 * one lookup, from node to signal control to the flow group's sequence, and a miss there becomes
 * false, 0 or no action. The remaining functions connect stored result cards to the same adapter,
 * so that loaded print texts are parsed against the network.
 */
#include "transyt/transyt_run_network.h"

#include <memory>

#include "cards/transyt_result_cards.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "transyt/print_file_parser.h"

bool CKelvorNetworkTransytTarget::FindLink(int linkNumber, LinkInfo& info) const {
  CKelvorLinks* links = m_network.GetLinks();
  // The sign is dropped for the search, so -12 and 12 both find link 12.
  CKelvorLink* link = links ? links->FindLink(linkNumber < 0 ? -linkNumber : linkNumber) : nullptr;
  if (!link) return false;
  CKelvorNode* node = link->GetNode();
  // A link without a node still counts as found, with -1 as its node number.
  info.nodeNumber = node ? node->GetNumber() : -1;
  info.ignoreInTotals = link->GetIgnoreInTotals();
  return true;
}

// Const, yet it returns a sequence that can be changed: m_network is a reference, so constness
// stops at the adapter. The two write methods rely on this.
CStageSequence* CKelvorNetworkTransytTarget::Sequence(int nodeNumber, int flowGroupId) const {
  CKelvorNodes* nodes = m_network.GetNodes();
  CKelvorNode* node = nodes ? nodes->FindNode(nodeNumber) : nullptr;
  CSignalNodeControl* control = node && node->IsSignalled() ? node->GetSignalNodeControl() : nullptr;
  return control ? control->GetSequence(flowGroupId) : nullptr;
}

bool CKelvorNetworkTransytTarget::FindSignalNode(int nodeNumber, int flowGroupId, SignalNodeTimings& timings) const {
  const CStageSequence* sequence = Sequence(nodeNumber, flowGroupId);
  // On a miss, timings keeps whatever the caller had in it.
  if (!sequence) return false;
  timings.cycleTime = sequence->GetCycleTime();
  timings.stageRunMinimums.clear();
  // Stage runs count from 1 but the vector from 0: the minimum of run 3 lands at index 2.
  for (int p = 1; p <= sequence->GetCount(); ++p)
    timings.stageRunMinimums.push_back(sequence->GetStageRun(p)->GetMinimumLength());
  return true;
}

int CKelvorNetworkTransytTarget::FlowGroupCycleTime(int flowGroupId) const {
  // The flow group must exist, as there is no fallback value here.
  return m_network.GetNetworkFlowGroup(flowGroupId)->GetCycleTime();
}

int CKelvorNetworkTransytTarget::EndEffectiveGreenDisplacement() const { return m_network.GetEndDisplacement(); }

int CKelvorNetworkTransytTarget::StageRunCount(int nodeNumber, int flowGroupId) const {
  const CStageSequence* sequence = Sequence(nodeNumber, flowGroupId);
  return sequence ? sequence->GetCount() : 0;
}

int CKelvorNetworkTransytTarget::SequenceCycleTime(int nodeNumber, int flowGroupId) const {
  const CStageSequence* sequence = Sequence(nodeNumber, flowGroupId);
  return sequence ? sequence->GetCycleTime() : 0;
}

int CKelvorNetworkTransytTarget::StageRunStart(int nodeNumber, int flowGroupId, int position) const {
  const CStageSequence* sequence = Sequence(nodeNumber, flowGroupId);
  const CStageRun* run = sequence ? sequence->GetStageRun(position) : nullptr;
  // A 0 can also be a real start time, so it does not prove that the run is missing.
  return run ? run->GetStartTime() : 0;
}

void CKelvorNetworkTransytTarget::SetOffset(int nodeNumber, int flowGroupId, int offset) {
  if (CStageSequence* sequence = Sequence(nodeNumber, flowGroupId)) sequence->SetOffset(offset);
}

void CKelvorNetworkTransytTarget::MoveStageRunStart(int nodeNumber, int flowGroupId, int position, int time) {
  CStageSequence* sequence = Sequence(nodeNumber, flowGroupId);
  if (CStageRun* run = sequence ? sequence->GetStageRun(position) : nullptr) run->MoveStartTo(time);
}

std::function<void(CTransytResult&)> StoredTransytResultReparser(CKelvorNetwork& network, CFileDataErrors* problems) {
  // Shared ownership keeps the adapter alive in every copy of the returned function. The network
  // and problems are not owned and must outlive it.
  auto target = std::make_shared<CKelvorNetworkTransytTarget>(network);
  return [target, &network, problems](CTransytResult& result) {
    kelvor::ReparseStoredPrt(result, target.get());
    // Runs after the parse, so that it judges the freshly parsed contents.
    LeaveOutUnwritableResults(result, network, problems);
  };
}

void ReadStoredTransytResults(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors* problems) {
  ReadTransytResultCards(stream, network, StoredTransytResultReparser(network, problems));
}

void CTransytStoredResultCards::Write(CCardOutput& output, CKelvorNetwork& network, CIntegrityTotal& integrity) {
  WriteTransytResultCards(network, output, integrity);
}

void CTransytStoredResultCards::Read(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors& problems) {
  ReadStoredTransytResults(stream, network, &problems);
}
