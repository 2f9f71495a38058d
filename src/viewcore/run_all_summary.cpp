/*
 * Tallies the run statuses of flow groups and words the tallies for the user. CountRunAllStatuses
 * depends on the order of the statuses; RunAllSummary sees only the resulting counts and also
 * picks the icon.
 */
#include "viewcore/run_all_summary.h"

#include <cstdio>

namespace {

constexpr int kNotRun = 1;
constexpr int kFailed = 2;
constexpr int kSucceeded = 3;

// The format must hold a %d and then a %s, which takes the plural ending. Text beyond 159
// characters is cut off.
std::string CountLine(const char* format, int count) {
  char text[160];
  std::snprintf(text, sizeof text, format, count, count > 1 ? "s" : "");
  return text;
}

}  // namespace

CRunAllCounts CountRunAllStatuses(const std::vector<int>& runStatuses) {
  CRunAllCounts counts;
  for (int status : runStatuses) {
    // Tested first, so whatever follows a failure is omitted regardless of its status: 3, 1, 2, 3,
    // 1 gives one success, one not run, one failure and two omitted. The failed count therefore
    // never passes 1.
    if (counts.failed > 0) ++counts.omitted;
    else if (status == kNotRun) ++counts.notRun;
    else if (status == kFailed) ++counts.failed;
    else if (status == kSucceeded) ++counts.succeeded;
  }
  return counts;
}

CRunAllReport RunAllSummary(const CRunAllCounts& counts) {
  CRunAllReport report;
  auto add = [&report](const std::string& part) { report.text += "\n" + part + "\n"; };
  if (counts.succeeded > 0) add(CountLine("TRANSYT has been run successfully for %d Flow Group%s.", counts.succeeded));
  if (counts.notRun > 0)
    add(CountLine("TRANSYT has not been run due to errors in the network for %d Flow Group%s.", counts.notRun));
  if (counts.failed > 0) {
    std::string part = CountLine("TRANSYT has been failed to run for %d Flow Group%s.", counts.failed);
    if (counts.omitted > 0) {
      char omitted[120];
      std::snprintf(omitted, sizeof omitted, " and the remaining %d Flow Group%s been omitted", counts.omitted,
                    counts.omitted > 1 ? "s have" : " has");
      part += omitted;
    }
    add(part);
  }
  // An empty list or one with only unknown statuses ends here too, without a warning.
  if (report.text.empty()) report.text = "Completed running TRANSYT for all Flow Groups.";
  report.warning = counts.notRun > 0 || counts.failed > 0;
  return report;
}
