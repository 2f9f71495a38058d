/*
 * Runs TRANSYT for the current flow group and turns whatever happens into an outcome with a code
 * and a message. RunTransytForCurrentFlowGroup goes through validation, deck building, the run
 * itself and the write-back of the timings, in that order, and stops at the first stage that
 * fails. The flow group's result object records how far it got through its run status. The other
 * functions build the deck text and word the messages.
 */
#include "transyt/transyt_run_command.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/validation_errors.h"
#include "platform/text_encoding.h"
#include "transyt/previous_run_timings_setter.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_run_network.h"

namespace {

// Either of two severities blocks a run: one for running TRANSYT, one for creating its file. A
// flow group without an error list counts as having none.
bool HasErrorsThatStopTransyt(CKelvorNetwork& network, int flowGroupId) {
  network.Validate(flowGroupId);  // nothing to do while the list is up to date
  const CNetworkValidationErrors* errors = network.GetValidationErrors().GetErrors(flowGroupId);
  return errors && (errors->CountBySeverity(SeverityCannotRunTransyt) > 0 ||
                    errors->CountBySeverity(SeverityCannotCreateTransytFile) > 0);
}

CTransytRunOutcome Outcome(int code, int detail = 0) {
  CTransytRunOutcome outcome;
  outcome.code = code;
  outcome.message = TransytRunOutcomeMessage(code, detail);
  return outcome;
}

}  // namespace

CTransytDeckText TransytDeckOfFlowGroup(CKelvorNetwork& network, int flowGroupId) {
  // The setter is a named local so that it stays alive until the deck has been built; a temporary
  // would be destroyed before the next line.
  CKelvorNetwork::CPreviousRunTimingsSetter previousRun(flowGroupId, &network);
  return TransytDeckAsItStands(network, flowGroupId);
}

// Formats the deck from the network's present state, without the previous-run setter that
// TransytDeckOfFlowGroup puts around this call.
CTransytDeckText TransytDeckAsItStands(CKelvorNetwork& network, int flowGroupId) {
  CTransytDeckText deck;
  const CTransytFileData data(&network, flowGroupId, false);
  deck.lines = data.FormatLines();
  deck.cycleTime = data.GetCycleTime();
  deck.numberOfSteps = data.GetNumberOfSteps();
  return deck;
}

std::string TransytRunOutcomeMessage(int code, int detail) {
  switch (code) {
    case CTransytRunOutcome::NetworkErrors:
      return "TRANSYT cannot be run because there are errors in the network.\nThe Error View lists all current errors.";
    case CTransytRunOutcome::NoFlowGroup:
      return "A Flow Group cannot be selected";
    case CTransytRunOutcome::NoResultSets:
      return "The TRANSYT ran successfully but does not appear to contain any results!";
    case CTransytRunOutcome::DeckNotBuilt:
      return "The TRANSYT file cannot be built due to errors in the network.";
    default:
      // Codes not listed here are the runner's own; detail matters for these alone.
      return TransytRunMessage(code, detail);
  }
}

// Extends the general refusal text with the distinct errors that block a run, in list order. With
// 11 distinct lines, the first 8 are shown, followed by "... and 3 more."
std::string TransytRunRefusalMessage(const CValidationErrors& errors) {
  constexpr int kListed = 8;
  constexpr std::size_t kLineLength = 200;
  std::string text = TransytRunOutcomeMessage(CTransytRunOutcome::NetworkErrors, 0);
  std::vector<std::string> stopping;
  for (int i = 0; i < errors.GetCount(); ++i) {
    const CValidationError* error = errors.GetError(i);
    if (error->GetSeverity() != SeverityCannotRunTransyt && error->GetSeverity() != SeverityCannotCreateTransytFile)
      continue;
    const std::string_view shown = kelvor::Utf8Prefix(error->GetText(), kLineLength);
    std::string line(shown);
    if (shown.size() < error->GetText().size()) line += "...";
    // Duplicates are compared after shortening, so long texts that differ only beyond the cut
    // appear as one line and count once in the total.
    if (std::find(stopping.begin(), stopping.end(), line) == stopping.end()) stopping.push_back(std::move(line));
  }
  if (stopping.empty()) return text;
  text += "\n\nThe errors that stop TRANSYT:";
  for (std::size_t i = 0; i < stopping.size() && i < kListed; ++i) text += "\n" + stopping[i];
  if (stopping.size() > kListed) text += "\n... and " + std::to_string(stopping.size() - kListed) + " more.";
  return text;
}

CTransytRunOutcome RunTransytForCurrentFlowGroup(CKelvorNetwork& network, const CTransytRunRequest& request) {
  const int flowGroupId = network.GetCurrentFlowGroupId();
  if (flowGroupId < 0 || !network.GetFlowGroups().FindFlowGroupById(flowGroupId))
    return Outcome(CTransytRunOutcome::NoFlowGroup);
  // Fetched before validation so that a refusal can be recorded in its status too; an invalid flow
  // group has already returned and gets no result entry.
  CTransytResult* result = network.GetTransytResults().GetOrAddResult(flowGroupId);
  if (HasErrorsThatStopTransyt(network, flowGroupId)) {
    result->SetRunStatus(CTransytResult::NotRunNetworkErrors);
    return Outcome(CTransytRunOutcome::NetworkErrors);
  }

  CTransytDeckText deck;
  try {
    // The empty text makes the handler below keep the standard DeckNotBuilt message, whereas a
    // builder's exception with a text of its own replaces it.
    if (!request.buildDeck) throw std::runtime_error("");
    deck = request.buildDeck(network, flowGroupId);
  } catch (const std::exception& e) {
    CTransytRunOutcome outcome = Outcome(CTransytRunOutcome::DeckNotBuilt);
    if (*e.what()) outcome.message = e.what();
    result->SetRunStatus(CTransytResult::RunFailed);
    return outcome;
  }

  CKelvorNetworkTransytTarget networkTarget(network);
  // The same target serves both the runner and the later write-back, so a target supplied by the
  // caller receives the timings instead of the network.
  CTransytTimingTarget* target = request.target ? request.target : &networkTarget;
  const CPreferences& preferences = request.preferences ? *request.preferences : Preferences();

  // The runner replaces the result only after a run whose files were read whole, so a failed run
  // leaves the previous results in place.
  CTransytRunner runner(target, &deck, result, request.documentName);
  runner.SetTransytVersion(preferences.TranVersion);
  runner.SetWaiter(request.waiter);
  runner.SetCancelFlag(request.cancel);
  const int code = runner.Run(request.interactive, preferences);
  if (code != CTransytRunner::Success) {
    result->SetRunStatus(CTransytResult::RunFailed);
    // The detail follows the code: the system error when the program did not start, the timeout in
    // seconds when it ran too long, otherwise the exit status.
    const int detail = code == CTransytRunner::StartFailed ? runner.GetSystemError()
                       : code == CTransytRunner::TimedOut  ? runner.GetTimeoutSeconds()
                                                           : runner.GetExitStatus();
    return Outcome(code, detail);
  }
  const CTransytResultSet* finalSet = result->GetFinalResultSet();
  if (!finalSet) {
    result->SetRunStatus(CTransytResult::RunFailed);
    return Outcome(CTransytRunOutcome::NoResultSets);
  }
  // Set before the write-back, so the results stay marked as present even if some node timings
  // cannot be applied.
  result->SetRunStatus(CTransytResult::ResultsPresent);

  CTransytRunOutcome outcome;
  outcome.resultSetNumber = result->GetResultSetCount();
  try {
    CTransytResultSetReader(flowGroupId, finalSet, target).Read();
  } catch (const CTransytResultSetReader::errFailedToReadResultSet& e) {
    // A failed write-back changes just the message: the outcome keeps its initial code and the
    // result set number.
    outcome.message = e.what();
  }
  return outcome;
}
