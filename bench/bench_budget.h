#pragma once
// A benchmark's time against its budget: the loop is measured in processor time and its mean per
// iteration reported as a share of the budget ("x_budget"), with the budget itself ("budget_ms").
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>

inline double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The calling thread's processor time, for a step timed apart from the others around it.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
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
  CBudget(const CBudget&) = delete;
  CBudget& operator=(const CBudget&) = delete;

private:
  benchmark::State& m_state;
  double m_budget;
  double m_start;
};
