#pragma once
// The Run TRANSYT command without its user interface: checks the current flow group's error
// list, builds the flow group's deck, runs TRANSYT on it, reads the print and work files into
// the flow group's result and writes the final result set's timings back into the nodes. The
// caller makes the undo checkpoint, shows the message and broadcasts the change.
#include <functional>
#include <string>

#include "transyt/transyt_runner.h"

class CKelvorNetwork;
class CPreferences;
class CTransytTimingTarget;
class CValidationErrors;

// Builds the TRANSYT deck of a flow group of the network. Throws a std::exception whose text is
// the user's message when the deck cannot be built.
using TransytDeckBuilder = std::function<CTransytDeckText(CKelvorNetwork& network, int flowGroupId)>;

// The deck the Run TRANSYT command builds: the flow group's deck from the model (without layout
// cards, in the form of the TRANSYT version setting), built with the previous run's initial
// timings in place when the settings ask for them.
CTransytDeckText TransytDeckOfFlowGroup(CKelvorNetwork& network, int flowGroupId);
// The same deck from the network's timings as they stand, whatever the settings say.
CTransytDeckText TransytDeckAsItStands(CKelvorNetwork& network, int flowGroupId);

struct CTransytRunOutcome {
  // Codes beyond the runner's (CTransytRunner::Code).
  enum Code {
    NetworkErrors = 11,  // the error list holds errors that stop TRANSYT; nothing was run
    NoFlowGroup = 12,    // the network has no current flow group
    DeckNotBuilt = 13,   // the deck builder refused; message holds its text
    NoResultSets = 14,   // TRANSYT ran but its print file holds no result set
  };

  int code = CTransytRunner::Success;
  // What the user is shown; empty when there is nothing to say. After a successful run it holds
  // the write-back's report when some nodes could not take TRANSYT's timings.
  std::string message;
  // The set whose timings were written back (the final one), which becomes the selected result
  // set; 0 when none was.
  int resultSetNumber = 0;

  bool Succeeded() const { return code == CTransytRunner::Success; }
};

struct CTransytRunRequest {
  TransytDeckBuilder buildDeck = TransytDeckOfFlowGroup;
  std::string documentName;   // the document's title; names TRANSYT's files
  bool interactive = true;    // interactive runs have the long time-out
  // The settings to run with (TRANSYT version, folders, time-out); the global ones when null.
  const CPreferences* preferences = nullptr;
  // Where the timings go and where the result readers look up links and nodes; the network
  // itself (CKelvorNetworkTransytTarget) when null.
  CTransytTimingTarget* target = nullptr;
  // Where the wait for TRANSYT runs, and the flag that cancels it (CTransytRunner::SetWaiter,
  // SetCancelFlag): the calling thread waits, uncancelled, when they are not given.
  CTransytRunner::Waiter waiter;
  const std::atomic<bool>* cancel = nullptr;
};

// Runs TRANSYT for the network's current flow group. Failures are outcome codes, never
// exceptions; a failed or cancelled run keeps the flow group's previous results (its run status
// becomes 2).
CTransytRunOutcome RunTransytForCurrentFlowGroup(CKelvorNetwork& network, const CTransytRunRequest& request);

// The message of an outcome code: the runner's texts for its codes and the command's own for
// the rest. Empty for success.
std::string TransytRunOutcomeMessage(int code, int detail);

// The message of a run refused for errors in the network: the NetworkErrors text, then the
// errors of the list that stop TRANSYT, one a line (the first few, each cut to a line's length).
std::string TransytRunRefusalMessage(const CValidationErrors& errors);
