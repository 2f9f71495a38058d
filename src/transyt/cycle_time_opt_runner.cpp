#include "transyt/cycle_time_opt_runner.h"

#include "transyt/transyt_file_data.h"
#include "transyt/transyt_run_command.h"

#include <exception>
#include <stdexcept>

CTransytDeckText MakeTransytDeckText(const CTransytFileData& data) {
  CTransytDeckText deck;
  deck.lines = data.FormatLines();
  deck.cycleTime = data.GetCycleTime();
  deck.numberOfSteps = data.GetNumberOfSteps();
  return deck;
}

CCycleTimeOptRunner::CNetworkLock::CNetworkLock(CSemaphoredDocument* document) : m_document(document) {
  if (m_document) m_document->GetSemaphore().Acquire(CDocumentSemaphore::kInfinite);
}

CCycleTimeOptRunner::CNetworkLock::~CNetworkLock() {
  if (m_document) m_document->GetSemaphore().Release();
}

CCycleTimeOptRunner::CCycleTimeOptRunner(CCycleTimeOptCombinations* combinations, CCycleTimeOptNetwork* network,
                                         CCycleTimeOptProgress* dialog, const std::string& documentTitle,
                                         CSemaphoredDocument* document)
    : m_combinations(combinations),
      m_network(network),
      m_dialog(dialog),
      m_documentTitle(documentTitle),
      m_document(document),
      m_preferences(Preferences()) {}

CCycleTimeOptRunner::~CCycleTimeOptRunner() {
  Stop();
  Join();
}

bool CCycleTimeOptRunner::Start(int flowGroupId) {
  if (m_thread.joinable()) return false;
  if (m_document && !m_document->IsLockingEnabled()) return false;
  m_thread = std::thread([this, flowGroupId] { Run(flowGroupId); });
  return true;
}

void CCycleTimeOptRunner::Join() {
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CCycleTimeOptRunner::Run(int flowGroupId) {
  m_failureCode = 0;
  m_failureDetail.clear();
  bool failed = false, saved = false;
  try {
    {
      CNetworkLock lock(m_document);
      m_combinations->SaveNetworkState(flowGroupId, m_network);
      saved = true;
    }
    CCycleTimeOptCombinations::CCombinationIter it(*m_combinations);
    for (CCycleTimeOptCombination* c = it.First(); c && !m_stop; c = it.Next()) {
      if (!RunOne(flowGroupId, c)) {
        failed = true;
        break;
      }
      if (m_dialog) m_dialog->CombinationRun();
    }
  } catch (const std::exception& e) {
    failed = true;
    m_failureCode = -1;
    m_failureDetail = e.what();
  } catch (...) {
    failed = true;
    m_failureCode = -1;
    m_failureDetail = "unknown error";
  }

  // Whatever happened above, the network gets its state back.
  {
    CNetworkLock lock(m_document);
    try {
      if (saved) m_combinations->RestoreNetworkState(flowGroupId, m_network);
    } catch (const std::exception& e) {
      failed = true;
      m_failureCode = -1;
      m_failureDetail = std::string("The network state could not be restored: ") + e.what();
    }
    // The graph may be drawing them: they go under the lock too.
    if (failed || m_stop) m_combinations->ClearCombinations();
  }

  if (!m_dialog) return;
  if (failed)
    m_dialog->TransytRunFailed(m_failureCode, m_failureDetail);
  else if (m_stop)
    m_dialog->OptimisationStopped();
  else
    m_dialog->OptimisationFinished();
}

bool CCycleTimeOptRunner::RunOne(int flowGroupId, CCycleTimeOptCombination* combination) {
  CTransytResult& result = combination->GetResult();
  result.Clear();
  CTransytDeckText deck;
  bool haveDeck = false;
  {
    CNetworkLock lock(m_document);
    // Only the settings: the flow group's own results are the document's, never a run's.
    if (combination->ApplySettingsToNetwork(m_preferences.TranVersion)) {
      if (!m_deckBuilder) throw std::logic_error("No TRANSYT deck builder is set");
      deck = m_deckBuilder(flowGroupId);
      haveDeck = true;
    }
  }
  // A combination the model refuses (an odd cycle time with a double-cycled node) is not run.
  if (!haveDeck) return true;

  // TRANSYT runs outside the lock: nothing but this combination's result changes meanwhile.
  CTransytRunner runner(m_network->GetResultLookup(), &deck, &result, m_documentTitle);
  runner.SetTransytVersion(m_preferences.TranVersion);
  int code = runner.Run(false, m_preferences);
  // A run that leaves no result set has nothing to plot: it failed too, as it does for Run TRANSYT.
  if (code == CTransytRunner::Success && !result.GetFinalResultSet()) code = CTransytRunOutcome::NoResultSets;
  if (code != CTransytRunner::Success) {
    m_failureCode = code;
    m_failureDetail = TransytRunOutcomeMessage(code, code == CTransytRunner::StartFailed ? runner.GetSystemError()
                                                                                        : runner.GetExitStatus());
    result.GetLinkFlowProfiles().RemoveAll();
    return false;
  }

  {
    CNetworkLock lock(m_document);
    combination->SetInvalid(!result.GetFinalResultSet()->CheckNodeResults(m_network->GetResultLookup(), flowGroupId));
  }
  // Only the result sets are kept for the graph.
  result.GetLinkFlowProfiles().RemoveAll();
  return true;
}
