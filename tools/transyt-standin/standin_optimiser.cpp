#include "standin_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace standin {
namespace {

constexpr double kImprovement = 1e-9;  // smallest change of the performance index taken as a gain

int Wrap(int t, int cycle) { return cycle > 0 ? ((t % cycle) + cycle) % cycle : 0; }

std::string Fixed(double value, int precision) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  return std::string(buffer, r.ptr);
}

// Moves in one direction while each move lowers the performance index. `make` turns the present
// timings into the trial timings, or answers false when the move is not allowed.
template <class Make>
int Climb(CModel& model, const std::vector<int>& nodes, int maxMoves, Make make) {
  int accepted = 0;
  for (int move = 0; move < maxMoves; ++move) {
    std::vector<CNodeTiming> trial;
    for (int n : nodes) trial.push_back(model.Timings()[n]);
    if (!make(trial)) break;
    if (model.TryNodes(nodes, trial, false) >= -kImprovement) break;
    model.TryNodes(nodes, trial, true);
    ++accepted;
  }
  return accepted;
}

}  // namespace

std::vector<std::string> Optimise(CModel& model) {
  const CNetwork& net = model.Network();
  std::vector<std::string> log;
  double best = model.Evaluate();
  log.push_back(" HILL-CLIMB START        PERFORMANCE INDEX " + Fixed(best, 2));
  if (net.optimisationType == 0) {
    log.push_back(" NO OPTIMISATION REQUESTED: THE SETTINGS BELOW ARE THOSE OF THE DATA FILE");
    return log;
  }
  for (int inc : net.increments) {
    const CTimings before = model.Timings();
    int moves = 0;
    for (const std::vector<int>& group : net.groups) {
      int widest = 1;
      for (int n : group) widest = std::max(widest, net.SequenceCycle(net.nodes[n]));
      const int maxMoves = widest / inc + 1;
      for (int dir : {+1, -1}) {
        moves += Climb(model, group, maxMoves, [&](std::vector<CNodeTiming>& t) {
          for (std::size_t k = 0; k < group.size(); ++k)
            t[k].offset = Wrap(t[k].offset + dir * inc, net.SequenceCycle(net.nodes[group[k]]));
          return true;
        });
      }
      if (net.optimisationType < 2) continue;
      // Stage changes: moving the change into run r gives seconds between runs r - 1 and r, so the
      // stage order stays and no run goes below its minimum.
      for (int n : group) {
        const CNode& node = net.nodes[n];
        const int runs = static_cast<int>(node.runs.size());
        if (runs < 2) continue;
        const int cs = net.SequenceCycle(node);
        for (int r = 0; r < runs; ++r) {
          const int p = (r + runs - 1) % runs;
          for (int dir : {+1, -1}) {
            moves += Climb(model, {n}, cs / inc + 1, [&](std::vector<CNodeTiming>& t) {
              std::vector<int>& len = t[0].lengths;
              const int shortened = dir > 0 ? r : p, lengthened = dir > 0 ? p : r;
              // A run the sequence holds keeps at least one second, so that its stage change
              // stays distinct from the next one when the timings are read back.
              if (len[shortened] - inc < std::max(node.runs[shortened].minimum, 1)) return false;
              len[shortened] -= inc;
              len[lengthened] += inc;
              if (r == 0) t[0].offset = Wrap(t[0].offset + dir * inc, cs);
              return true;
            });
          }
        }
      }
    }
    // The moves were judged on the links near each node; the whole network decides.
    const double pi = model.Evaluate();
    if (pi < best - kImprovement) {
      best = pi;
    } else if (moves > 0) {
      model.SetTimings(before);
      model.Evaluate();
    }
    log.push_back(" HILL-CLIMB INCREMENT " + std::to_string(inc) + " S  MOVES " + std::to_string(moves) +
                  "  PERFORMANCE INDEX " + Fixed(best, 2));
  }
  return log;
}

}  // namespace standin
