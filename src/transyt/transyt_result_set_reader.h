#pragma once
// Writing a result set's stage change times back into the signal data: for every signalled node
// the offset and the start of every stage run of its sequence in the flow group. Also the list
// the Select Result Set dialog shows.
#include "model/transyt_results.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// What the write-back reads and changes of the network's signal data. Node numbers are the
// user's; run positions are 1-based places in the node's stage sequence for the flow group.
class CTransytTimingTarget : public CTransytNetworkLookup {
public:
  virtual int StageRunCount(int nodeNumber, int flowGroupId) const = 0;
  // The cycle time of the node's sequence, halved for a double-cycled node.
  virtual int SequenceCycleTime(int nodeNumber, int flowGroupId) const = 0;
  virtual int StageRunStart(int nodeNumber, int flowGroupId, int position) const = 0;
  virtual void SetOffset(int nodeNumber, int flowGroupId, int offset) = 0;
  // Moves the run's start to time; the sequence adjusts the neighbouring runs.
  virtual void MoveStageRunStart(int nodeNumber, int flowGroupId, int position, int time) = 0;
};

class CTransytResultSetReader {
public:
  // The whole text shown to the user.
  class errFailedToReadResultSet : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
  };

  CTransytResultSetReader(int flowGroupId, const CTransytResultSet* resultSet, CTransytTimingTarget* network)
      : m_network(network), m_resultSet(resultSet), m_flowGroup(flowGroupId) {}
  virtual ~CTransytResultSetReader() = default;

  // Writes the node timings of the set (nothing for a null set). Nodes that fail their check or
  // do not settle are reported together in one errFailedToReadResultSet at the end; the nodes
  // set by then stay set.
  void Read();

private:
  // False when 200 passes still move runs.
  bool SetNodeTimings(const CTransytNodeResult& node);

  CTransytTimingTarget* m_network;
  const CTransytResultSet* m_resultSet;
  int m_flowGroup;
};

// The Select Result Set list: per set "%2d\t%s" (number, name) with the set number as its data,
// in set order.
std::vector<std::pair<std::string, int>> TransytResultSetChoices(const CTransytResult& result);
