#include "transyt/transyt_run_command.h"

#include <exception>

#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/validation_errors.h"
#include "transyt/previous_run_timings_setter.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_run_network.h"

namespace {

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
  CKelvorNetwork::CPreviousRunTimingsSetter previousRun(flowGroupId, &network);
  return TransytDeckAsItStands(network, flowGroupId);
}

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
      return TransytRunMessage(code, detail);
  }
}

CTransytRunOutcome RunTransytForCurrentFlowGroup(CKelvorNetwork& network, const CTransytRunRequest& request) {
  const int flowGroupId = network.GetCurrentFlowGroupId();
  if (flowGroupId < 0 || !network.GetFlowGroups().FindFlowGroupById(flowGroupId))
    return Outcome(CTransytRunOutcome::NoFlowGroup);
  CTransytResult* result = network.GetTransytResults().GetOrAddResult(flowGroupId);
  if (HasErrorsThatStopTransyt(network, flowGroupId)) {
    result->SetRunStatus(CTransytResult::NotRunNetworkErrors);
    return Outcome(CTransytRunOutcome::NetworkErrors);
  }

  CTransytDeckText deck;
  try {
    if (!request.buildDeck) throw std::runtime_error("");
    deck = request.buildDeck(network, flowGroupId);
  } catch (const std::exception& e) {
    CTransytRunOutcome outcome = Outcome(CTransytRunOutcome::DeckNotBuilt);
    if (*e.what()) outcome.message = e.what();
    result->SetRunStatus(CTransytResult::RunFailed);
    return outcome;
  }

  CKelvorNetworkTransytTarget networkTarget(network);
  CTransytTimingTarget* target = request.target ? request.target : &networkTarget;
  const CPreferences& preferences = request.preferences ? *request.preferences : Preferences();

  // The runner replaces the result only after a run whose files were read whole, so a failed run
  // leaves the previous results in place.
  CTransytRunner runner(target, &deck, result, request.documentName);
  runner.SetTransytVersion(preferences.TranVersion);
  const int code = runner.Run(request.interactive, preferences);
  if (code != CTransytRunner::Success) {
    result->SetRunStatus(CTransytResult::RunFailed);
    return Outcome(code, code == CTransytRunner::StartFailed ? runner.GetSystemError() : runner.GetExitStatus());
  }
  const CTransytResultSet* finalSet = result->GetFinalResultSet();
  if (!finalSet) {
    result->SetRunStatus(CTransytResult::RunFailed);
    return Outcome(CTransytRunOutcome::NoResultSets);
  }
  result->SetRunStatus(CTransytResult::ResultsPresent);

  CTransytRunOutcome outcome;
  outcome.resultSetNumber = result->GetResultSetCount();
  try {
    CTransytResultSetReader(flowGroupId, finalSet, target).Read();
  } catch (const CTransytResultSetReader::errFailedToReadResultSet& e) {
    outcome.message = e.what();
  }
  return outcome;
}
