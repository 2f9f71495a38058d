/*
 * Fills a cycle time optimisation with invented results and marks all of it for display. The
 * candidate nodes and the range must be set before Generate makes the combinations; only then can
 * each be given a result set, and the masks to display are read from the generated combinations at
 * the end. The figures come from fixed formulas of cycle time, node number and node mask.
 */
#include "viewcore/sample_cycle_time_graph.h"

#include <algorithm>
#include <memory>

#include "model/cycle_time_opt_display_options.h"

void BuildSampleCycleTimeGraph(CCycleTimeOptCombinations& combinations, CCycleTimeOptDisplayOptions& options,
                               const CSampleCycleTimeGraphShape& shape) {
  for (int node = 1; node <= shape.candidateNodes; ++node) combinations.AddNode(node);
  combinations.SetMode(0);
  combinations.SetMinimumCycleTime(50);
  combinations.SetIncrement(std::max(1, shape.increment));
  // n cycle times have n - 1 steps between them: 30 of them at 2 s put the maximum at 50 + 29 * 2
  // = 108. An increment below 1 counts as 1, as in the line above.
  combinations.SetMaximumCycleTime(50 + (shape.cycleTimes - 1) * std::max(1, shape.increment));
  combinations.Generate(static_cast<CCycleTimeOptNetwork*>(nullptr));
  CCycleTimeOptCombinations::CCombinationIter it(combinations);
  for (CCycleTimeOptCombination* c = it.First(); c; c = it.Next()) {
    const int t = c->GetCycleTime(), mask = c->GetNodeMask();
    CTransytResultSet* set = c->GetResult().AddResultSet("Final");
    const int away = t - 80;
    int totalPI = 0, totalDelay = 0;
    for (int node = 1; node <= shape.nodes; ++node) {
      auto result = std::make_unique<CTransytNodeResult>(node);
      // Double cycling helps a node at short cycles and costs it at long ones.
      const int doubled = (mask >> (node - 1)) & 1 ? (t - 70) * 3 : 0;
      // The squared term is zero at 80 s and grows on both sides: node 1 without double cycling
      // gets 460 at 80 s and 660 at 60 s or 100 s.
      result->performanceIndex = 400 + away * away / 2 + node * 60 + doubled;
      result->uniformDelay = 150 + away * away / 4 + node * 25 + doubled / 2;
      // Rises only below 70 s: 40 from there upwards, 160 at 50 s.
      result->randomOversatDelay = 40 + std::max(0, 70 - t) * 6;
      totalPI += result->performanceIndex;
      totalDelay += result->uniformDelay + result->randomOversatDelay;
      set->AddNodeResult(std::move(result));
      auto link = std::make_unique<CTransytLinkResult>();
      link->linkNumber = node * 10;
      link->nodeNumber = node;
      // Never below 30: with mask 0, node 1 starts at 83 for 50 s and reaches the floor at 103 s.
      link->degreeOfSaturation = std::max(30, 130 - t + node * 3 - (mask & 3) * 2);
      set->AddLinkResult(std::move(link));
    }
    set->GetAllLinkTotals().performanceIndex = totalPI;
    set->GetAllLinkTotals().uniformDelay = totalDelay * 4 / 5;
    // Taking the remainder instead of a fifth keeps the two parts equal to the total despite
    // integer division: 191 splits into 152 and 39.
    set->GetAllLinkTotals().randomOversatDelay = totalDelay - totalDelay * 4 / 5;
  }
  combinations.SetComplete(true);
  combinations.SetOutOfDate(false);

  options.GetDisplayedMasks().clear();
  CCycleTimeOptCombinations::CNodeMaskIter masks(combinations);
  // Mask 0, no node double cycled, is a combination as well, so the loop ends on a negative value
  // and not on zero.
  for (int mask = masks.First(); mask >= 0; mask = masks.Next()) options.GetDisplayedMasks().insert(mask);
  options.ResetDisplayedNodes();
  for (int node = 1; node <= shape.nodes; ++node) options.AddDisplayedNode(node, false);
}
