/*
 * Swaps a stored result set's timings into the network's stage sequences and puts the replaced
 * ones back on destruction. Construction decides whether to act and calls Apply for each flow
 * group concerned. Apply takes a snapshot, lets the result-set reader write into the network,
 * takes a second snapshot and keeps in m_saved the old state of the nodes that differ. The
 * destructor passes each kept node to Restore and gathers the failures into one message per flow
 * group.
 */
#include "transyt/previous_run_timings_setter.h"

#include <mutex>

#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "transyt/transyt_run_network.h"

// Read only while a setter is being constructed: changing it later does not affect setters that
// already exist.
std::atomic<bool> CKelvorNetwork::CPreviousRunTimingsSetter::ForcePreviousRunTimings{false};

namespace {

// Guards the sink and its thread id together, so that a reader never pairs a new sink with an old
// thread.
std::mutex g_sinkMutex;
CTimingsMessageSink* g_defaultSink = nullptr;
std::thread::id g_sinkThread;

// Null when any step of the path is missing: the node list, the node, its signals, its control or
// the sequence.
CStageSequence* SequenceOf(CKelvorNetwork* network, int nodeNumber, int flowGroupId) {
  CKelvorNode* node = network->GetNodes() ? network->GetNodes()->FindNode(nodeNumber) : nullptr;
  CSignalNodeControl* control = node && node->IsSignalled() ? node->GetSignalNodeControl() : nullptr;
  return control ? control->GetSequence(flowGroupId) : nullptr;
}

}  // namespace

void CKelvorNetwork::CPreviousRunTimingsSetter::SetDefaultMessageSink(CTimingsMessageSink* sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_defaultSink = sink;
  g_sinkThread = std::this_thread::get_id();
}

// A sink given at construction is returned on whatever thread the setter ends. The lock is
// released before the caller uses the pointer, so the default sink must stay alive while setters
// may still end.
CTimingsMessageSink* CKelvorNetwork::CPreviousRunTimingsSetter::MessageSink() const {
  if (m_messages) return m_messages;
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  return g_sinkThread == std::this_thread::get_id() ? g_defaultSink : nullptr;
}

// The preferences count only with an optimisation type above 0; the force flag is enough by
// itself. The network must not be null, which both constructors test first.
bool CKelvorNetwork::CPreviousRunTimingsSetter::ConditionHolds(const CKelvorNetwork* network) {
  const CPreferences& prefs = Preferences();
  const bool keep = prefs.KeepTransytInitialSettings || prefs.KeepTransytInitialSettingsForNow;
  return (keep && network->GetOptimisationType() > 0) || ForcePreviousRunTimings.load();
}

CKelvorNetwork::CPreviousRunTimingsSetter::CPreviousRunTimingsSetter(int flowGroupId, CKelvorNetwork* network,
                                                                     CTimingsMessageSink* messages)
    : m_network(network), m_messages(messages), m_acts(network && ConditionHolds(network)) {
  Apply(flowGroupId);
}

CKelvorNetwork::CPreviousRunTimingsSetter::CPreviousRunTimingsSetter(CKelvorNetwork* network,
                                                                     CTimingsMessageSink* messages)
    : m_network(network), m_messages(messages), m_acts(network && ConditionHolds(network)) {
  // Also keeps a null network from being dereferenced below, since m_acts is then false.
  if (!m_acts) return;
  CFlowGroups::CFlowGroupIter it(network->GetFlowGroups());
  for (CFlowGroup* g = it.First(); g; g = it.Next()) Apply(g->GetId());
}

// Stores ids and numbers rather than pointers, so a snapshot stays usable after the runs have been
// replaced. Run position p lands at index p - 1, and nodes without a sequence for this flow group
// are left out.
std::vector<CKelvorNetwork::CPreviousRunTimingsSetter::SavedNode>
CKelvorNetwork::CPreviousRunTimingsSetter::SaveNodes(int flowGroupId) const {
  std::vector<SavedNode> nodes;
  for (auto& [number, n] : m_network->GetNodes()->ByNumber()) {
    const CStageSequence* sequence = SequenceOf(m_network, number, flowGroupId);
    if (!sequence) continue;
    SavedNode saved;
    saved.nodeNumber = number;
    saved.offset = sequence->GetOffset();
    for (int p = 1; p <= sequence->GetCount(); ++p) {
      const CStageRun* run = sequence->GetStageRun(p);
      saved.runs.push_back({run->GetStage()->GetId(), run->GetLength()});
    }
    nodes.push_back(std::move(saved));
  }
  return nodes;
}

// A flow group already in m_saved must not be swapped again: the second snapshot would hold the
// swapped timings and overwrite the user's.
void CKelvorNetwork::CPreviousRunTimingsSetter::Apply(int flowGroupId) {
  if (!m_acts || !m_network || !m_network->GetNodes() || m_saved.count(flowGroupId)) return;
  const CTransytResult* result = m_network->GetTransytResults().FindResult(flowGroupId);
  const CTransytResultSet* first = result ? result->GetResultSet(1) : nullptr;
  if (!first) return;

  std::vector<SavedNode> before = SaveNodes(flowGroupId);
  CKelvorNetworkTransytTarget target(*m_network);
  try {
    CTransytResultSetReader(flowGroupId, first, &target).Read();
  } catch (const CTransytResultSetReader::errFailedToReadResultSet&) {
    // Nodes that could not take the first set keep the user's timings; the rest are swapped.
  }
  // Keep only the nodes the swap changed: the rest are put back by leaving them alone.
  std::vector<SavedNode> after = SaveNodes(flowGroupId);
  std::vector<SavedNode> changed;
  // A node counts as unchanged only if its offset, run count and every run's stage and length
  // agree. Lengths 20 and 40 that became 25 and 35 differ at the first run, so the old 20 and 40
  // are kept. A node absent from the second snapshot counts as changed.
  for (SavedNode& node : before) {
    bool same = false;
    for (const SavedNode& now : after) {
      if (now.nodeNumber != node.nodeNumber) continue;
      same = now.offset == node.offset && now.runs.size() == node.runs.size();
      for (std::size_t i = 0; same && i < now.runs.size(); ++i)
        same = now.runs[i].stageId == node.runs[i].stageId && now.runs[i].length == node.runs[i].length;
    }
    if (!same) changed.push_back(std::move(node));
  }
  // Stored even when the list is empty, which marks the flow group as done.
  m_saved[flowGroupId] = std::move(changed);
}

bool CKelvorNetwork::CPreviousRunTimingsSetter::Restore(int flowGroupId, const SavedNode& saved) {
  CStageSequence* sequence = SequenceOf(m_network, saved.nodeNumber, flowGroupId);
  if (!sequence) return false;
  CKelvorNode* node = m_network->GetNodes()->FindNode(saved.nodeNumber);
  const CStages& stages = node->GetSignalNodeControl()->GetStages();

  // The same stages in the same order: the runs keep their identity and take their lengths back.
  bool inPlace = sequence->GetCount() == static_cast<int>(saved.runs.size());
  // All stages are compared before any length is written, so a different order leaves the existing
  // runs untouched up to the rebuild.
  for (int p = 1; inPlace && p <= sequence->GetCount(); ++p)
    inPlace = sequence->GetStageRun(p)->GetStage()->GetId() == saved.runs[std::size_t(p - 1)].stageId;
  // Stops at the first refused length. Earlier runs may have changed by then, which the rebuild
  // below makes good by replacing the whole sequence.
  for (int p = 1; inPlace && p <= sequence->GetCount(); ++p)
    inPlace = sequence->GetStageRun(p)->SetLength(saved.runs[std::size_t(p - 1)].length);
  if (!inPlace) {
    // Lengths below today's minimums, or runs that changed meanwhile: the saved sequence is
    // rebuilt whole, as long as all its stages still exist.
    CStageTimingData rebuilt(node, flowGroupId);
    // Built in a temporary, so a stage that no longer exists ends the attempt before the network's
    // sequence is replaced.
    for (std::size_t i = 0; i < saved.runs.size(); ++i) {
      CStage* stage = stages.FindStageById(saved.runs[i].stageId);
      if (!stage) return false;
      rebuilt.GetSequence().InsertStageRun(int(i) + 1, stage, saved.runs[i].length, false);
    }
    sequence->Assign(rebuilt.GetSequence());
  }
  // Set last, so the saved offset stands whichever way the runs were put back.
  sequence->SetOffset(saved.offset);
  return true;
}

CKelvorNetwork::CPreviousRunTimingsSetter::~CPreviousRunTimingsSetter() {
  // Whatever the settings say now: what was swapped is always put back.
  for (const auto& [flowGroupId, nodes] : m_saved) {
    std::string failures;
    for (const SavedNode& node : nodes) {
      bool restored = false;
      // An exception counts as a failure of this node alone, and the remaining nodes still get
      // their turn.
      try {
        restored = Restore(flowGroupId, node);
      } catch (const std::exception&) {
      }
      if (!restored)
        failures += "Node " + std::to_string(node.nodeNumber) + ": Kelvor could not put back the node timings.\n";
    }
    if (failures.empty()) continue;
    if (CTimingsMessageSink* sink = MessageSink()) {
      // Nothing thrown while showing the message may leave the destructor, as that would end the
      // program.
      try {
        sink->ShowMessage("An error occurred restoring the node timings after using the previous TRANSYT run's "
                          "timings:\n\n" + failures);
      } catch (...) {
      }
    }
  }
}
