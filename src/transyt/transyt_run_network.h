#pragma once
// The network as the TRANSYT result readers and the timing write-back see it: links with their
// nodes and totals flags, signalled nodes with their stage sequences in a flow group, and the
// stage timing data the final timings are written into.
#include <functional>

#include "cards/kelvor_file_writer.h"
#include "transyt/transyt_result_set_reader.h"

class CKelvorNetwork;
class CCardStream;
class CSignalNodeControl;
class CStageSequence;

class CKelvorNetworkTransytTarget : public CTransytTimingTarget {
public:
  explicit CKelvorNetworkTransytTarget(CKelvorNetwork& network) : m_network(network) {}

  bool FindLink(int linkNumber, LinkInfo& info) const override;
  bool FindSignalNode(int nodeNumber, int flowGroupId, SignalNodeTimings& timings) const override;
  int FlowGroupCycleTime(int flowGroupId) const override;
  int EndEffectiveGreenDisplacement() const override;

  int StageRunCount(int nodeNumber, int flowGroupId) const override;
  int SequenceCycleTime(int nodeNumber, int flowGroupId) const override;
  int StageRunStart(int nodeNumber, int flowGroupId, int position) const override;
  void SetOffset(int nodeNumber, int flowGroupId, int offset) override;
  void MoveStageRunStart(int nodeNumber, int flowGroupId, int position, int time) override;

private:
  // The node's stage sequence in the flow group; null when the node is missing, not signalled
  // or has no timing data for the flow group.
  CStageSequence* Sequence(int nodeNumber, int flowGroupId) const;

  CKelvorNetwork& m_network;
};

// The document loader's hook for stored results: parses a loaded result's print text again
// against the network (see ReadTransytResultCards) and leaves out what the file could not hold
// again (LeaveOutUnwritableResults), with a warning in `problems` when given.
std::function<void(CTransytResult&)> StoredTransytResultReparser(CKelvorNetwork& network,
                                                                 CFileDataErrors* problems = nullptr);

// Reads the stored result cards of a document into the network, with the print texts parsed
// again. Throws what ReadTransytResultCards throws.
void ReadStoredTransytResults(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors* problems = nullptr);

// The stored result cards as the document writer and loader take them (SaveKelvorFile,
// OpenKelvorFile): written from the network's results, read back with the print texts parsed again.
class CTransytStoredResultCards : public CStoredResultCards {
public:
  void Write(CCardOutput& output, CKelvorNetwork& network, CIntegrityTotal& integrity) override;
  void Read(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors& problems) override;
};
