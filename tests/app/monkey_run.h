#pragma once
// One run of the monkey in this process: the program started on memory settings with its real
// dialogs, message boxes and file chooser, driven step by step (monkey_steps.h) through the menus,
// shortcuts, bars, the mouse in the views and the keyboard; every dialog, message box and menu
// that shows answered as a person would, by its own widgets, from a timer in the event loop it
// runs. After each step the run checks the model's invariants; every few steps that the document
// saves and opens again to the same network with no problem listed, and that Undo back to the last
// open gives that network back (then Redo forward again). A watchdog thread fails the run when the
// event loop does not turn for the stall limit.
//
// The run prints "@step N ..." before each step and "@did N ..." after it, so that a process that
// dies is known by its last step; a failed check prints "@fail N <check>: <what>" and ends the
// process with exit code 3 (4 for a stall). The end prints "@summary" lines.
#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

struct CRunOptions {
  std::uint64_t seed = 1;
  int steps = 1000;             // the steps firstStep..firstStep+steps-1, unless replay is given
  int firstStep = 0;
  std::vector<int> replay;      // only these steps of the seed's run
  double minutes = 0;           // > 0: run until then (steps is then an upper bound)
  double stallLimitSeconds = 1; // the event loop must turn within this
  int roundTripEvery = 10;      // the save-and-open check every this many steps
  int undoEvery = 25;           // the Undo-to-open check every this many steps
  bool verbose = false;         // the supervisor shows every step and what it did
  std::string scratch;          // the run's folder (files saved, the current folder); made
  // A fault planted after this step, to show that the run sees it: "crash" aborts the process,
  // "stall" holds the event loop for three times the stall limit.
  std::string plant;
  int plantStep = -1;
};

// Runs in this process (a QApplication must exist); returns the process's exit code.
int RunMonkey(const CRunOptions& options);

}  // namespace monkey
