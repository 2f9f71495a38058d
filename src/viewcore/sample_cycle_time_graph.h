#pragma once
// A made-up cycle-time optimisation for tests and benchmarks of the graph: the runs generated
// for every combination of the candidate nodes over a range of cycle times, each with a final
// result set whose totals and node values follow smooth curves (the performance index lowest
// near 80 s, the degree of saturation falling as the cycle grows), all of them displayed.
class CCycleTimeOptCombinations;
class CCycleTimeOptDisplayOptions;

struct CSampleCycleTimeGraphShape {
  int cycleTimes = 30;       // first 50 s, then every increment
  int increment = 2;
  int candidateNodes = 4;    // nodes 1, 2, ...; every combination of them is run (2^n masks)
  int nodes = 4;             // nodes with results, 1 .. nodes, each drawn beside the network total
};

// Replaces the runs and the display settings; the runs are generated without a network view.
void BuildSampleCycleTimeGraph(CCycleTimeOptCombinations& combinations, CCycleTimeOptDisplayOptions& options,
                               const CSampleCycleTimeGraphShape& shape = {});
