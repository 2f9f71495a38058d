#pragma once
// Reports a benchmark's mean processor time per iteration as a share of its budget ("x_budget"),
// so that a run on a busy machine still says how far a drawing is from its frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>

inline double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class CBudget {
public:
  CBudget(benchmark::State& state, double budgetSeconds)
      : m_state(state), m_budget(budgetSeconds), m_start(ProcessorSeconds()) {}
  ~CBudget() {
    const double iterations = double(std::max<std::int64_t>(1, m_state.iterations()));
    const double perIteration = (ProcessorSeconds() - m_start) / iterations;
    m_state.counters["x_budget"] = perIteration / m_budget;
    m_state.counters["budget_ms"] = m_budget * 1000.0;
  }

private:
  benchmark::State& m_state;
  double m_budget;
  double m_start;
};
