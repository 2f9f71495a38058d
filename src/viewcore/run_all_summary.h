#pragma once
// "Run TRANSYT For All Flow Groups" without its window: how the flow groups' run states after
// the run are counted, and the report the user reads.
#include <string>
#include <vector>

struct CRunAllCounts {
  int succeeded = 0;  // run status 3
  int notRun = 0;     // run status 1: errors in the network stopped TRANSYT
  int failed = 0;     // run status 2: TRANSYT failed; the run stopped there
  int omitted = 0;    // after a failure, never run
};

// Counts the run statuses of the flow groups in position order: once a failure is counted,
// every later flow group counts as omitted; other statuses count as nothing.
CRunAllCounts CountRunAllStatuses(const std::vector<int>& runStatuses);

struct CRunAllReport {
  std::string text;
  bool warning = false;  // shown with the warning icon, else the information icon
};

// The report of the counts: one paragraph for each of successes, flow groups not run and
// failures (with the omitted ones), or "Completed running TRANSYT for all Flow Groups." when
// nothing was counted. The warning icon when any flow group was not run or failed.
CRunAllReport RunAllSummary(const CRunAllCounts& counts);
