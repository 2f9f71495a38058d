/*
 * Models one signal cycle of traffic in equal steps: it works out how vehicles arrive, queue and
 * leave on each link, then prices the delay, stops and queues as a performance index. The
 * constructor turns the network into inflow plans, dependents and an evaluation order;
 * EvaluateLink then combines upstream departures with step capacities and produces the departures
 * that later links read. Those departures are reached through m_outRef, which points into m_state
 * except while TryNodes aims it at trial states. Call Evaluate first: TryNodes, Totals and
 * PIAgainstOffset build on the results it stores.
 */
#include "standin_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace standin {
namespace {

// The second modulo is needed because % keeps the sign of a negative t: Wrap(-5, 60) gives 55.
int Wrap(int t, int cycle) { return cycle > 0 ? ((t % cycle) + cycle) % cycle : 0; }

// Adds the interval [a, a + length) of the cycle (wrapping at its end) to the step fractions.
void AddInterval(std::vector<double>& fraction, double a, double length, double cycle, double dt) {
  if (length <= 0) return;
  a = std::fmod(a, cycle);
  if (a < 0) a += cycle;
  // Capping the length at one cycle means the interval wraps at most once and covers no step
  // twice.
  double b = a + std::min(length, cycle);
  const auto add = [&](double from, double to) {
    // Partly covered steps get their share: with dt 2, the interval 3 to 7 adds 0.5, 1 and 0.5 to
    // steps 1, 2 and 3.
    int first = static_cast<int>(from / dt);
    const int steps = static_cast<int>(fraction.size());
    for (int j = std::max(first, 0); j < steps; ++j) {
      const double s = j * dt, e = s + dt;
      if (s >= to) break;
      const double overlap = std::min(e, to) - std::max(s, from);
      if (overlap > 0) fraction[j] += overlap / dt;
    }
  };
  if (b <= cycle) {
    add(a, b);
  } else {
    add(a, cycle);
    add(0, b - cycle);
  }
}

// Robertson's recursive platoon dispersion in its cyclic steady state:
// y[k] = F x[k - lag] + (1 - F) y[k - 1], solved exactly in two passes over the cycle.
void Disperse(const std::vector<double>& x, int lag, double F, double weight, std::vector<double>& out) {
  // Adds to out rather than replacing it, so that several inflows can be summed. F must be above
  // 0, or the divisor 1 - decayN becomes zero.
  const int n = static_cast<int>(x.size());
  if (F >= 1.0) {
    for (int k = 0; k < n; ++k) out[k] += weight * x[Wrap(k - lag, n)];
    return;
  }
  // First pass from y[-1] = 0, then correct by the geometric tail so that y[-1] = y[n-1].
  std::vector<double> y(n);
  double prev = 0;
  for (int k = 0; k < n; ++k) prev = y[k] = F * x[Wrap(k - lag, n)] + (1 - F) * prev;
  // Example with x = {1, 0}, lag 0 and F = 0.5: the first pass gives 0.5 and 0.25, start is 0.25 /
  // 0.75 = 1/3, and the corrected values are 2/3 and 1/3. They sum to 1, so no traffic is lost.
  const double decayN = std::pow(1 - F, n);
  const double start = y[n - 1] / (1 - decayN);  // true y[-1]
  double decay = 1 - F;
  for (int k = 0; k < n; ++k) {
    out[k] += weight * (y[k] + decay * start);
    decay *= 1 - F;
  }
}

}  // namespace

// Run counts from 0 and may be at most the number of lengths. With offset 10, lengths 35 and 25
// and a cycle of 60, run 1 starts at 45.
int RunStart(const CNodeTiming& timing, int run, int sequenceCycle) {
  int t = timing.offset;
  for (int k = 0; k < run; ++k) t += timing.lengths[k];
  return Wrap(t, sequenceCycle);
}

// Converts absolute stage starts into an offset plus run lengths, so that a node can be shifted by
// changing its offset alone. Each node needs at least one run.
CTimings DeckTimings(const CNetwork& net) {
  CTimings timings(net.nodes.size());
  for (std::size_t i = 0; i < net.nodes.size(); ++i) {
    const CNode& node = net.nodes[i];
    const int cs = net.SequenceCycle(node);
    const int n = static_cast<int>(node.runs.size());
    CNodeTiming& t = timings[i];
    t.offset = node.runs[0].start;
    t.lengths.resize(n);
    // A single run is its own successor, so the wrapped difference below would be 0 instead of the
    // whole cycle.
    if (n == 1) {
      t.lengths[0] = cs;
      continue;
    }
    // The wrapped gaps add up to one cycle only if the starts go round once in order. For a cycle
    // of 60, starts 0, 20, 40 sum to 60, but 0, 40, 20 sum to 120 and are refused.
    int sum = 0;
    for (int r = 0; r < n; ++r) sum += t.lengths[r] = Wrap(node.runs[(r + 1) % n].start - node.runs[r].start, cs);
    if (sum != cs)
      throw CDeckError("Node " + std::to_string(node.number) + ": the stage start times are out of sequence.");
  }
  return timings;
}

CModel::CModel(const CNetwork& network, const CConstants& constants)
    : m_net(network), m_constants(constants), m_timings(DeckTimings(network)) {
  const int links = static_cast<int>(m_net.links.size());
  const int n = m_net.steps;
  const double dt = m_net.StepLength();
  // Sized once, before m_outRef takes addresses of its elements; resizing it later would leave
  // those pointers dangling.
  m_state.resize(links);
  m_outRef.resize(links);
  m_dependents.resize(links);
  m_plans.resize(links);
  m_uniformPerStep.resize(links);
  for (int i = 0; i < links; ++i) {
    const CLink& link = m_net.links[i];
    CLinkState& st = m_state[i];
    // Before the first evaluation every link is taken to send its flow on uniformly.
    st.out.assign(n, link.totalFlow * dt / 3600.0);
    m_outRef[i] = &st.out;
    double linked = 0;
    for (const CInflow& in : link.inflows) linked += in.flow;
    // Linked inflows may fill only what the uniform flow leaves. With a total of 500, uniform 100
    // and inflows of 300 and 200, patterned is 400 and each inflow is scaled by 0.8. If the
    // inflows fall short, scale stays 1 and the remainder arrives uniformly.
    const double patterned = std::min(linked, link.totalFlow - link.uniformFlow);
    const double scale = linked > 0 ? patterned / linked : 0;
    for (const CInflow& in : link.inflows) {
      const double upFlow = m_net.links[in.upstream].totalFlow;
      if (upFlow <= 0 || in.flow <= 0) continue;
      const double T = in.cruise / dt;  // cruise time in steps
      const double beta = m_constants.dispersionBeta;
      // The share is the part of the upstream departures that heads for this link. With T = 36,
      // beta = 0.8 and alpha = 0.35, the lag is 29 steps and F is 1 / 11.08, about 0.09.
      CInflowPlan plan{in.upstream, scale * in.flow / upFlow, static_cast<int>(std::lround(beta * T)),
                       1.0 / (1.0 + link.alpha * beta * T)};
      m_plans[i].push_back(plan);
      m_dependents[in.upstream].push_back(i);
    }
    m_uniformPerStep[i] = std::max(0.0, link.totalFlow - patterned) * dt / 3600.0;
    // A give-way link's capacity depends on the departures of its opposing links, so it must be
    // evaluated after them just as if they fed it. A negative index means no opposing link.
    if (link.giveWay)
      for (int opp : link.opposing)
        if (opp >= 0 && opp != i) m_dependents[opp].push_back(i);
  }
  for (auto& d : m_dependents) {
    std::sort(d.begin(), d.end());
    d.erase(std::unique(d.begin(), d.end()), d.end());
  }
  // Evaluation order: upstream before downstream where the network allows (Kahn's order); links
  // on loops follow in link order, and the evaluation then repeats passes until the profiles settle.
  std::vector<int> indegree(links, 0);
  for (int i = 0; i < links; ++i)
    for (int d : m_dependents[i]) ++indegree[d];
  std::vector<int> ready;
  // Pushed in descending order because the list is taken from the back, which puts the lowest link
  // first.
  for (int i = links - 1; i >= 0; --i)
    if (indegree[i] == 0) ready.push_back(i);
  std::vector<bool> placed(links, false);
  while (m_order.size() < static_cast<std::size_t>(links)) {
    // Nothing ready means that the remaining links are on a loop or wait behind one. Placing the
    // lowest of them breaks the deadlock, and m_acyclic tells Evaluate to iterate.
    if (ready.empty()) {
      m_acyclic = false;
      for (int i = 0; i < links; ++i)
        if (!placed[i]) {
          ready.push_back(i);
          break;
        }
    }
    const int i = ready.back();
    ready.pop_back();
    if (placed[i]) continue;
    placed[i] = true;
    m_order.push_back(i);
    // A link forced in from a loop can still see its count reach zero later; the placed check
    // keeps it from being queued again.
    for (int d : m_dependents[i])
      if (--indegree[d] == 0 && !placed[d]) ready.push_back(d);
  }
  m_orderPos.resize(links);
  for (int p = 0; p < links; ++p) m_orderPos[m_order[p]] = p;
}

// Gives the part of each step, from 0 to 1, in which link i has effective green. Links without
// signals get 1 throughout.
std::vector<double> CModel::GreenFractions(int i, const CTimings& timings) const {
  const CLink& link = m_net.links[i];
  const int n = m_net.steps;
  std::vector<double> g(n, 0.0);
  if (link.control != EControl::Signal) {
    std::fill(g.begin(), g.end(), 1.0);
    return g;
  }
  const CNode& node = m_net.nodes[link.node];
  const CNodeTiming& t = timings[link.node];
  const int cs = m_net.SequenceCycle(node);
  const double dt = m_net.StepLength();
  for (const CGreenPeriod& p : link.greens) {
    // The displacements turn stage times into effective green: with no lags and displacements of 2
    // and 3, a green from 10 to 40 counts from 12 to 43.
    const int start = RunStart(t, p.startStage - 1, cs) + p.startLag + m_net.startDisplacement;
    const int end = RunStart(t, p.endStage - 1, cs) + p.endLag + m_net.endDisplacement;
    int length = Wrap(end - start, cs);
    // A wrapped length of 0 is ambiguous: within one stage it means green all round, between
    // different stages it means no green.
    if (length == 0 && p.startStage == p.endStage) length = cs;
    const int repeats = node.doubleCycled ? 2 : 1;  // a double-cycled node runs its sequence twice
    for (int repeat = 0; repeat < repeats && cs > 0; ++repeat)
      AddInterval(g, start + repeat * cs, length, m_net.cycle, dt);
  }
  // Overlapping green periods add up in the same step, so the sum is capped at full green.
  for (double& f : g) f = std::min(f, 1.0);
  return g;
}

// Overwrites in with the arrivals per step. Reading through m_outRef lets a trial in TryNodes see
// the trial departures of links evaluated before this one.
void CModel::Arrivals(int i, std::vector<double>& in) const {
  in.assign(m_net.steps, m_uniformPerStep[i]);
  for (const CInflowPlan& plan : m_plans[i]) Disperse(*m_outRef[plan.upstream], plan.lag, plan.F, plan.share, in);
}

void CModel::Capacity(int i, const CTimings& timings, std::vector<double>& cap) const {
  const CLink& link = m_net.links[i];
  const int n = m_net.steps;
  const double dt = m_net.StepLength();
  const std::vector<double> green = GreenFractions(i, timings);
  cap.assign(n, 0.0);
  for (int j = 0; j < n; ++j) {
    double rate = link.satFlow;  // PCU/h
    if (link.giveWay) {
      // Opposing departures per step are turned back into hourly flows. With maxOpposedFlow 700,
      // opposed flows of 200 and 300 and percentFirstOnly 0.25, the rate is 0.25 x 500 + 0.75 x
      // 200 = 275; percentFirstOnly is thus used as a fraction.
      double opposed[2] = {0, 0};
      for (int k = 0; k < 2; ++k)
        if (link.opposing[k] >= 0) opposed[k] = (*m_outRef[link.opposing[k]])[j] * 3600.0 / dt * link.coefficient[k];
      const double firstOnly = std::max(0.0, link.maxOpposedFlow - opposed[0]);
      const double both = std::max(0.0, link.maxOpposedFlow - opposed[0] - opposed[1]);
      rate = link.percentFirstOnly * firstOnly + (1 - link.percentFirstOnly) * both;
    }
    cap[j] = rate * dt / 3600.0 * green[j];
  }
  // Flares: their storage discharges at their own saturation flow from the start of each green.
  if (!link.flares.empty()) {
    double rate = 0, storage = 0;
    for (const auto& [sat, length] : link.flares) rate += sat, storage += length;
    int first = 0;  // begin the walk at a step without green so that every green start is seen
    for (int j = 0; j < n; ++j)
      if (green[j] <= 0) {
        first = j;
        break;
      }
    double left = 0;
    bool wasGreen = false;
    for (int s = 0; s < n; ++s) {
      const int j = (first + s) % n;
      const bool isGreen = green[j] > 0;
      // Each green start refills the storage. At a flare rate of 1800 and one-second steps, a
      // storage of 4 adds 0.5 per fully green step and lasts 8 steps.
      if (isGreen && !wasGreen) left = storage;
      const double extra = std::min(left, rate * dt / 3600.0 * green[j]);
      cap[j] += extra;
      left -= extra;
      wasGreen = isGreen;
    }
  }
}

// Writes only to st, so callers can evaluate trial timings in scratch states. The links it depends
// on should already be current in m_outRef.
void CModel::EvaluateLink(int i, const CTimings& timings, CLinkState& st) const {
  const CLink& link = m_net.links[i];
  const int n = m_net.steps;
  const double cycle = m_net.cycle;
  const double dt = m_net.StepLength();
  Arrivals(i, st.in);
  CLinkResult& r = st.result;
  r = CLinkResult();
  r.flow = link.totalFlow;
  r.cruiseTime = link.cruiseTime;
  st.queue.assign(n, 0.0);
  if (link.control == EControl::None) {  // no stop line: traffic passes unhindered
    st.out = st.in;
    return;
  }
  std::vector<double> cap;
  Capacity(i, timings, cap);
  const double capPerCycle = std::accumulate(cap.begin(), cap.end(), 0.0);
  const double arrPerCycle = std::accumulate(st.in.begin(), st.in.end(), 0.0);
  // The cyclic queue carries at most the capacity; what is above it is oversaturation delay.
  const double k = arrPerCycle > capPerCycle ? (arrPerCycle > 0 ? capPerCycle / arrPerCycle : 0) : 1.0;
  st.out.assign(n, 0.0);
  // The first pass finds the queue left at the end of the cycle and the second starts from it,
  // which makes the queue cyclic. The sums are reset each pass, so only the second counts.
  double q = 0, area = 0, stops = 0, maxQueue = 0;
  for (int pass = 0; pass < 2; ++pass) {
    area = stops = maxQueue = 0;
    for (int j = 0; j < n; ++j) {
      const double a = st.in[j] * k, s = cap[j];
      double next = q + a - s, stepArea, stopping;
      if (next >= 0) {
        stepArea = (q + next) / 2 * dt;
        stopping = q > 0 ? a : std::max(0.0, a - s);  // arrivals that join a queue stop
      } else {
        // Example with q = 2, a = 1, s = 4 and dt = 1: the queue clears after tau = 2/3 of the
        // step, the area is 2/3, two thirds of the arrivals stop, and all 3 vehicles leave.
        const double tau = s > a ? q / (s - a) : 1.0;  // part of the step until the queue clears
        stepArea = q * tau / 2 * dt;
        stopping = a * tau;
        next = 0;
      }
      st.out[j] = q + a - next;
      st.queue[j] = next;
      area += stepArea;
      stops += stopping;
      maxQueue = std::max(maxQueue, next);
      q = next;
    }
  }
  const double flow = link.totalFlow;
  const double c = capPerCycle * 3600.0 / cycle;
  r.capacity = c;
  double greenTime = 0;
  const std::vector<double> green = GreenFractions(i, timings);
  for (double g : green) greenTime += g * dt;
  r.satFlow = link.giveWay ? c : (greenTime > 0 ? link.lineSatFlow : 0);
  r.degree = c > 0 ? flow / c * 100 : (flow > 0 ? 99999.0 : 0.0);
  // Queue area over the cycle is the mean queue, which equals delay in vehicle-hours per hour: an
  // area of 120 in a 60 s cycle gives 2.
  r.uniformDelay = area / cycle;
  const double T = m_net.timePeriodHours;
  // Covers random and oversaturation delay, and stays finite when flow reaches capacity: flow and
  // c both 400 with T = 1 give 10. T must not be zero.
  r.randomDelay = flow > 0 ? T / 4 * ((flow - c) + std::sqrt((flow - c) * (flow - c) + 4 * flow / T)) : 0;
  const double delay = r.uniformDelay + r.randomDelay;
  r.meanDelay = flow > 0 ? delay * 3600 / flow : 0;
  r.stopsPerHour = (stops + r.randomDelay * m_constants.stopsPerRandomQueue) * 3600.0 / cycle;
  r.meanStops = flow > 0 ? r.stopsPerHour / flow * 100 : 0;
  r.meanMaxQueue = maxQueue + r.randomDelay;
  if (link.queuePenalty > 0 && link.queueLimit > 0) r.excessQueue = std::max(0.0, r.meanMaxQueue - link.queueLimit);
  r.costDelay = delay * m_net.valueOfDelay / 100.0 * link.delayWeight / 100.0;
  r.costStops = r.stopsPerHour / 100.0 * m_net.valueOfStops / 100.0 * link.stopWeight / 100.0;
  r.penalty = r.excessQueue * link.queuePenalty / 100.0;
  r.pi = r.costDelay + r.costStops + r.penalty;
  if (link.control == EControl::Signal) {
    const CNode& node = m_net.nodes[link.node];
    const CNodeTiming& t = timings[link.node];
    const int cs = m_net.SequenceCycle(node);
    // Reported greens leave out the displacements, unlike GreenFractions, and wrap at the network
    // cycle so that the second green of a double-cycled node keeps its own times.
    std::vector<std::pair<int, int>> periods;
    for (const CGreenPeriod& p : link.greens)
      periods.emplace_back(Wrap(RunStart(t, p.startStage - 1, cs) + p.startLag, m_net.cycle),
                           Wrap(RunStart(t, p.endStage - 1, cs) + p.endLag, m_net.cycle));
    if (node.doubleCycled && periods.size() == 1)
      periods.emplace_back(Wrap(periods[0].first + cs, m_net.cycle), Wrap(periods[0].second + cs, m_net.cycle));
    for (std::size_t p = 0; p < periods.size() && p < 2; ++p) {
      r.greens[2 * p] = periods[p].first;
      r.greens[2 * p + 1] = periods[p].second;
    }
  }
}

double CModel::Objective(int i, const CLinkState& st) const {
  return m_net.links[i].excluded() ? 0.0 : st.result.pi;
}

double CModel::Evaluate() {
  // Without loops every link follows those it depends on, so one pass is exact. With loops, passes
  // repeat until no step's departures change by more than the tolerance, or the limit is reached.
  const int passes = m_acyclic ? 1 : m_constants.maxNetworkPasses;
  if (!m_acyclic)  // start every evaluation of a looped network alike, so equal timings give equal results
    for (std::size_t i = 0; i < m_state.size(); ++i)
      m_state[i].out.assign(m_net.steps, m_net.links[i].totalFlow * m_net.StepLength() / 3600.0);
  std::vector<double> previous;
  for (int pass = 0; pass < passes; ++pass) {
    double change = 0;
    for (int i : m_order) {
      if (!m_acyclic) previous = m_state[i].out;
      EvaluateLink(i, m_timings, m_state[i]);
      if (!m_acyclic)
        for (std::size_t j = 0; j < previous.size(); ++j) change = std::max(change, std::abs(previous[j] - m_state[i].out[j]));
    }
    if (change <= m_constants.profileTolerance) break;
  }
  return TotalPI();
}

double CModel::TotalPI() const {
  double pi = 0;
  for (std::size_t i = 0; i < m_state.size(); ++i) pi += Objective(static_cast<int>(i), m_state[i]);
  return pi;
}

// With a null list the excluded links are left out; a given list is summed as it stands, excluded
// links too.
CTotals CModel::Totals(const std::vector<int>* links) const {
  CTotals t;
  const auto add = [&](int i) {
    const CLink& link = m_net.links[i];
    const CLinkResult& r = m_state[i].result;
    t.distance += r.flow * link.length / 1000.0;
    t.timeSpent += r.flow * r.cruiseTime / 3600.0 + r.uniformDelay + r.randomDelay;
    t.uniformDelay += r.uniformDelay;
    t.randomDelay += r.randomDelay;
    t.costDelay += r.costDelay;
    t.costStops += r.costStops;
    t.penalty += r.penalty;
    t.pi += r.pi;
    t.stopsPerHour += r.stopsPerHour;
  };
  if (links) {
    for (int i : *links) add(i);
  } else {
    for (std::size_t i = 0; i < m_state.size(); ++i)
      if (!m_net.links[i].excluded()) add(static_cast<int>(i));
  }
  t.speed = t.timeSpent > 0 ? t.distance / t.timeSpent : 0;
  return t;
}

// Returns the change in the index, negative for an improvement. Only direct dependents are
// re-evaluated, so effects further downstream show up after the next Evaluate, also following a
// commit.
double CModel::TryNodes(const std::vector<int>& nodes, const std::vector<CNodeTiming>& trial, bool commit) {
  // The links of the nodes, then every link they feed or oppose, in evaluation order.
  std::vector<int> affected;
  for (int n : nodes)
    for (int l : m_net.nodes[n].links) affected.push_back(l);
  // The count is fixed here because the loop appends to the same vector; otherwise it would go on
  // to dependents of dependents.
  const std::size_t own = affected.size();
  for (std::size_t a = 0; a < own; ++a)
    for (int d : m_dependents[affected[a]]) affected.push_back(d);
  std::sort(affected.begin(), affected.end(), [&](int a, int b) { return m_orderPos[a] < m_orderPos[b]; });
  affected.erase(std::unique(affected.begin(), affected.end()), affected.end());

  // The trial timings go in place for the evaluation and come out again unless committed.
  std::vector<CNodeTiming> kept;
  kept.reserve(nodes.size());
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    kept.push_back(std::move(m_timings[nodes[k]]));
    m_timings[nodes[k]] = trial[k];
  }
  // Full size from the start, since m_outRef points into these elements during the loop.
  std::vector<CLinkState> states(affected.size());
  double delta = 0;
  for (std::size_t a = 0; a < affected.size(); ++a) {
    const int i = affected[a];
    EvaluateLink(i, m_timings, states[a]);
    m_outRef[i] = &states[a].out;
    delta += Objective(i, states[a]) - Objective(i, m_state[i]);
  }
  // Must come before states goes out of scope, or m_outRef would point at destroyed profiles.
  for (int i : affected) m_outRef[i] = &m_state[i].out;
  if (commit) {
    for (std::size_t a = 0; a < affected.size(); ++a) m_state[affected[a]] = std::move(states[a]);
  } else {
    // Restoring in reverse order brings back the original timing even if a node is listed twice.
    for (std::size_t k = nodes.size(); k-- > 0;) m_timings[nodes[k]] = std::move(kept[k]);
  }
  return delta;
}

// Gives one value per step of offset for the link alone: its node is shifted while the other
// links' departures stay as stored. Links without signals get a flat line.
std::vector<double> CModel::PIAgainstOffset(int i) {
  const CLink& link = m_net.links[i];
  std::vector<double> values(m_net.steps, m_state[i].result.pi);
  if (link.control != EControl::Signal) return values;
  const CNode& node = m_net.nodes[link.node];
  const int cs = m_net.SequenceCycle(node);
  CTimings trial = m_timings;
  CLinkState st;
  for (int j = 0; j < m_net.steps; ++j) {
    // Offsets wrap at the sequence cycle, so a node whose sequence is shorter than the network
    // cycle repeats its values. Only the trial copy changes, never m_timings.
    trial[link.node].offset = Wrap(static_cast<int>(std::lround(j * m_net.StepLength())), cs);
    EvaluateLink(i, trial, st);
    values[j] = st.result.pi;
  }
  return values;
}

}  // namespace standin
