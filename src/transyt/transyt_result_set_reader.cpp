/*
 * Carries the stage change times of a TRANSYT result set into the network's signal data and builds
 * the rows of the result set list. Read walks the node results, skips or checks each node, and
 * leaves the offset and stage runs to SetNodeTimings. Failures are collected as text and thrown
 * once the walk is over.
 */
#include "transyt/transyt_result_set_reader.h"

#include <algorithm>

namespace {

// Wraps a time into 0 to cycle - 1, also when negative: with a cycle of 90, 95 gives 5 and -5
// gives 85.
int IntoCycle(long long time, int cycle) {
  if (cycle <= 0) return 0;
  long long r = time % cycle;
  return static_cast<int>(r < 0 ? r + cycle : r);
}

constexpr int kMaxPasses = 200;

}  // namespace

bool CTransytResultSetReader::SetNodeTimings(const CTransytNodeResult& node) {
  const int number = node.GetNodeNumber();
  const int cycle = m_network->SequenceCycleTime(number, m_flowGroup);
  m_network->SetOffset(number, m_flowGroup, node.GetStageChangeTime(1));
  // Moving one run's start moves its neighbours, so passes repeat until nothing changes. A run
  // without a printed time is left alone.
  const int positions = std::min(m_network->StageRunCount(number, m_flowGroup), node.GetStageChangeCount());
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool changed = false;
    for (int i = 1; i <= positions; ++i) {
      const int time = IntoCycle(node.GetStageChangeTime(i), cycle);
      if (time != m_network->StageRunStart(number, m_flowGroup, i)) {
        m_network->MoveStageRunStart(number, m_flowGroup, i, time);
        changed = true;
      }
    }
    // A pass without a move proves that every compared run sits at its printed time, so success
    // takes one such pass within the limit.
    if (!changed) return true;
  }
  return false;
}

void CTransytResultSetReader::Read() {
  if (!m_resultSet || !m_network) return;
  std::string messages;
  CTransytNetworkLookup::SignalNodeTimings timings;
  for (const auto& [number, node] : m_resultSet->NodeResults()) {
    // Results for nodes that are not signalled in this flow group are passed over without a
    // message.
    if (!m_network->FindSignalNode(number, m_flowGroup, timings)) continue;
    std::string message;
    if (!node->Check(m_network, m_flowGroup, message)) {
      messages += message + "\n";
      continue;
    }
    if (!SetNodeTimings(*node))
      messages += "Node " + std::to_string(number) + ": Kelvor could not set the node timings produced by TRANSYT.\n";
  }
  if (!messages.empty())
    throw errFailedToReadResultSet("An error occurred updating the node timings from the TRANSYT run results:\n\n" +
                                   messages);
}

std::vector<std::pair<std::string, int>> TransytResultSetChoices(const CTransytResult& result) {
  std::vector<std::pair<std::string, int>> choices;
  for (const auto& set : result.ResultSets()) {
    std::string number = std::to_string(set->GetNumber());
    // Pads to two characters, so 7 becomes " 7"; the size test keeps the unsigned subtraction from
    // wrapping.
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    choices.emplace_back(number + "\t" + set->GetName(), set->GetNumber());
  }
  return choices;
}
