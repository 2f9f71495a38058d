/*
 * Checks the traffic model, the optimiser, the deck reader and the constants parser in memory,
 * without print files or a started program. A deck is built with CDeck, ReadNetwork turns it into
 * a CNetwork, and a CModel works on that network. Evaluate has to run before State gives link
 * results; Optimise then changes the timings the model holds. Expected values come from closed
 * formulas, from conservation and monotony rules, or from figures worked out by hand from the card
 * fields.
 */
#include "standin_decks.h"
#include "standin_model.h"
#include "standin_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace standin;
using standin_test::CDeck;
using standin_test::TwoNodeDeck;

namespace {

// Over a link's in or out profile this is the volume in PCU per cycle, since a profile holds PCU
// per step.
double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Tests know links by number, but State and net.links are indexed by position. A number that is
// not in the deck throws.
int LinkIndex(const CNetwork& net, int number) { return net.linkIndex.at(number); }

}  // namespace

// A one-link network with uniform arrivals against Webster's uniform delay
// d = C (1 - l)^2 / (2 (1 - l x)), l the effective green ratio, l x = q / s.
TEST(StandinModel, UniformDelayMatchesWebsterWithinOneStep) {
  struct Case { int cycle, steps, change, flow, sat; };
  const Case cases[] = {
      {60, 60, 30, 600, 1800}, {60, 60, 20, 300, 1800}, {60, 60, 40, 1000, 1900},
      {60, 30, 31, 700, 1800},  // green edges inside a step
      {90, 40, 47, 900, 2000},  // step of 2.25 s
      {120, 120, 70, 1000, 1800},
  };
  for (const Case& c : cases) {
    CDeck d;
    d.Control(c.cycle, c.steps, 0);
    // The second stage starts at c.change and both minimums are 0, so any change time inside the
    // cycle is accepted.
    d.Card(12, {{10, 1}, {15, 0}, {20, 0}, {25, c.change}, {30, 0}});
    d.SignalLink(1, 1, 1, 2, c.sat).EntryFlow(1, c.flow);
    const CNetwork net = ReadNetwork(d.Data(), CConstants());
    CModel model(net, CConstants());
    model.Evaluate();
    const CLinkResult& r = model.State(0).result;
    const double effectiveGreen = c.change + 3 - 2;  // end displacement 3, start displacement 2
    const double lambda = effectiveGreen / c.cycle;
    // First case: 31 s of effective green in 60 s gives lambda 0.517 and q / s is 1/3, so the
    // delay is 60 * 0.483^2 / (2 * 2/3), about 10.5 s.
    const double webster = c.cycle * (1 - lambda) * (1 - lambda) / (2 * (1 - double(c.flow) / c.sat));
    // uniformDelay is PCU-hours per hour; times 3600 and divided by the flow it becomes seconds
    // per PCU, the unit of the formula.
    const double modelled = r.uniformDelay * 3600 / c.flow;
    EXPECT_NEAR(modelled, webster, double(c.cycle) / c.steps) << c.cycle << "/" << c.steps << " q " << c.flow;
    // The degree has no step error even when green edges fall inside a step: 600 over 930 is 64.5
    // % in the first case.
    EXPECT_NEAR(r.degree, 100.0 * c.flow / (lambda * c.sat), 1e-6);
    EXPECT_NEAR(Sum(model.State(0).out), Sum(model.State(0).in), 1e-9);  // undersaturated: all served
  }
}

TEST(StandinModel, DispersionConservesEachProfilesVolumePerCycle) {
  // The times run from none to 140 s, more than two cycles of 60 s, so the platoon must wrap round
  // the cycle without losing volume.
  for (int cruise : {0, 1, 7, 25, 60, 140}) {
    for (int pdf : {0, 10, 35, 80}) {
      CDeck d;
      d.Control(60, 60, 0);
      d.Card(12, {{10, 1}, {15, 0}, {20, 0}, {25, 25}, {30, 0}});
      d.Card(12, {{10, 2}, {15, 10}, {20, 0}, {25, 40}, {30, 0}});
      d.SignalLink(1, 1, 1, 2).SignalLink(2, 2, 1, 2, 1800, 300, pdf);
      // Link 2 gets all its 700 PCU/h from link 1 and nothing uniform, so its arrivals must add up
      // to link 1's departures.
      d.EntryFlow(1, 700).LinkedFlow(2, 700, 1, 700, cruise);
      const CNetwork net = ReadNetwork(d.Data(), CConstants());
      CModel model(net, CConstants());
      model.Evaluate();
      const auto& up = model.State(LinkIndex(net, 1));
      const auto& down = model.State(LinkIndex(net, 2));
      EXPECT_NEAR(Sum(down.in), Sum(up.out), 1e-9) << "cruise " << cruise << " pdf " << pdf;
      // Dispersion only spreads a platoon: it never raises the peak.
      EXPECT_LE(*std::max_element(down.in.begin(), down.in.end()), *std::max_element(up.out.begin(), up.out.end()) + 1e-9);
      // The sum and the peak could both be right with some steps below zero, hence the check of
      // each step.
      for (double v : down.in) EXPECT_GE(v, 0.0);
    }
  }
}

TEST(StandinModel, MoreFlowNeverLowersDelayOrDegreeOfSaturation) {
  for (int version : {1, 2}) {
    // Starting at -1 lets the first flow pass every comparison.
    double lastDegree = -1, lastDelay = -1, lastMeanDelay = -1, lastStops = -1;
    // Capacity is 1800 * 31 / 60 = 930 PCU/h, so the last flow, 2400, is about 258 % of it. The
    // figures must keep rising across 100 % too, where a change of formula could cause a drop.
    for (int flow = 50; flow <= 2400; flow += 50) {  // through saturation (capacity about 930)
      CDeck d = TwoNodeDeck(flow, 0, version);
      const CNetwork net = ReadNetwork(d.Data(), CConstants());
      CModel model(net, CConstants());
      model.Evaluate();
      const CLinkResult& r = model.State(LinkIndex(net, 1)).result;
      const double delay = r.uniformDelay + r.randomDelay;
      EXPECT_GE(r.degree, lastDegree) << flow;
      EXPECT_GE(delay, lastDelay) << flow;
      EXPECT_GE(r.meanDelay, lastMeanDelay - 1e-9) << flow;
      EXPECT_GE(r.stopsPerHour, lastStops) << flow;
      lastDegree = r.degree, lastDelay = delay, lastMeanDelay = r.meanDelay, lastStops = r.stopsPerHour;
    }
  }
}

namespace {

// Decks for the optimiser: the two-node network in several forms, a give-way link, a loop of links
// and a double-cycled node.
std::vector<CDeck> OptimiserDecks() {
  std::vector<CDeck> decks;
  // 1400 lies above link 1's capacity of 930, so the optimiser also meets an oversaturated
  // network.
  for (int flow : {200, 600, 900, 1400}) decks.push_back(TwoNodeDeck(flow, 2));
  decks.push_back(TwoNodeDeck(700, 1));
  decks.push_back(TwoNodeDeck(700, 2, 2));
  for (int flow : {500, 800}) {
    // Link 2 feeds 4, 4 feeds 5 and 5 feeds 2 again, so no order of the links puts each one after
    // all its upstream links.
    CDeck d = TwoNodeDeck(flow, 2, 1, true);  // a loop through both nodes and a give-way link
    d.Data().GetCards().AddCard(2);         // a second, empty node list card changes nothing
    decks.push_back(std::move(d));
  }
  {
    CDeck d;
    d.Control(80, 40, 2);
    d.Card(2, {{10, -1}, {15, 2}});  // nodes 1 and 2 move together
    // The half cycle is 40 s, so starts 0, 15 and 28 give stage lengths 15, 13 and 12, each above
    // its minimum of 8 with little room to move.
    d.Card(23, {{10, 1}, {15, 0}, {20, 8}, {25, 15}, {30, 8}, {35, 28}, {40, 8}});  // double-cycled, 3 stages
    d.Card(12, {{10, 2}, {15, 10}, {20, 10}, {25, 50}, {30, 10}});
    d.SignalLink(1, 1, 1, 2).SignalLink(2, 1, 2, 3).SignalLink(6, 1, 3, 1);
    d.SignalLink(3, 2, 1, 2).SignalLink(4, 2, 2, 1);
    d.EntryFlow(1, 500).EntryFlow(2, 300).EntryFlow(6, 250).EntryFlow(4, 350);
    d.LinkedFlow(3, 600, 1, 450, 20);
    decks.push_back(std::move(d));
  }
  return decks;
}

}  // namespace

TEST(StandinOptimiser, FinalPerformanceIndexNeverAboveInitialAndTimingsStayValid) {
  int improved = 0;
  for (CDeck& d : OptimiserDecks()) {
    const CNetwork net = ReadNetwork(d.Data(), CConstants());
    CModel model(net, CConstants());
    const double initial = model.Evaluate();
    Optimise(model);
    const double final = model.TotalPI();
    EXPECT_LE(final, initial + 1e-9);
    // A second model starts without anything the climb left behind. If the optimiser updated its
    // state only in part, the two indices would differ.
    CModel check(net, CConstants());  // the reported state is what the final timings give
    check.SetTimings(model.Timings());
    EXPECT_NEAR(check.Evaluate(), final, 1e-6);
    // The comparison adds 1 or 0; the margin keeps mere rounding from counting as an improvement.
    improved += final < initial - 1e-6;
    for (std::size_t n = 0; n < net.nodes.size(); ++n) {
      const CNode& node = net.nodes[n];
      const CNodeTiming& t = model.Timings()[n];
      // For a double-cycled node the sequence cycle is half the network's, and offsets, starts and
      // the sum of the lengths are all bound to that half.
      const int cs = net.SequenceCycle(node);
      EXPECT_GE(t.offset, 0);
      EXPECT_LT(t.offset, cs);
      EXPECT_EQ(std::accumulate(t.lengths.begin(), t.lengths.end(), 0), cs);
      for (std::size_t r = 0; r < t.lengths.size(); ++r) {
        EXPECT_GE(t.lengths[r], node.runs[r].minimum) << "node " << node.number << " run " << r + 1;
        // Offset plus the lengths before a run can pass the end of the cycle, so the start must
        // come back wrapped into 0 to cs - 1.
        const int start = RunStart(t, static_cast<int>(r), cs);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, cs);
      }
    }
  }
  // Nine decks are tried. This guards against an optimiser that changes nothing, which would pass
  // every check in the loop.
  EXPECT_GE(improved, 4);  // the climb does find better timings on most of these networks
}

TEST(StandinOptimiser, OffsetsOnlyKeepStageLengthsAndGroupedNodesMoveTogether) {
  // Optimisation type 1 moves offsets only, whereas type 2, used in most other decks here, may
  // change stage lengths too.
  CDeck d = TwoNodeDeck(900, 1);
  // Index 1 is the second card, because TwoNodeDeck writes card 2 straight after card 1. The
  // negative number ties the node to the one listed after it.
  d.Data().GetCards().GetCardAt(1)->SetFieldInt(10, -1);  // card 2: node 1 grouped with node 2
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  ASSERT_EQ(net.groups.size(), 1u);
  CModel model(net, CConstants());
  const CTimings before = DeckTimings(net);
  Optimise(model);
  for (std::size_t n = 0; n < net.nodes.size(); ++n) EXPECT_EQ(model.Timings()[n].lengths, before[n].lengths);
  // Adding 60 before the remainder keeps a backward move positive: from offset 50 to 10 is a shift
  // of (10 - 50 + 60) % 60 = 20.
  const int shift1 = (model.Timings()[0].offset - before[0].offset + 60) % 60;
  const int shift2 = (model.Timings()[1].offset - before[1].offset + 60) % 60;
  EXPECT_EQ(shift1, shift2);
}

TEST(StandinModel, DoubleCycledNodeRepeatsEachHalfCycle) {
  CDeck d;
  d.Control(90, 90, 2);
  d.Card(22, {{10, 7}, {15, 5}, {20, 10}, {25, 70}, {30, 10}});  // change at 70 written as 25 + 45
  d.SignalLink(1, 7, 1, 2).SignalLink(2, 7, 2, 1);
  d.EntryFlow(1, 500).EntryFlow(2, 350);
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  ASSERT_EQ(net.SequenceCycle(net.nodes[0]), 45);
  EXPECT_EQ(net.nodes[0].runs[1].start, 25);
  CModel model(net, CConstants());
  for (int pass = 0; pass < 2; ++pass) {  // deck timings, then optimised timings
    model.Evaluate();
    for (int link = 0; link < 2; ++link) {
      const auto g = model.GreenFractions(link, model.Timings());
      const auto& out = model.State(link).out;
      // 90 steps on a 90 s cycle are 1 s each, so step j + 45 lies exactly half a cycle after step
      // j.
      for (int j = 0; j < 45; ++j) {
        EXPECT_DOUBLE_EQ(g[j], g[j + 45]) << j;
        EXPECT_NEAR(out[j], out[j + 45], 1e-9) << j;
      }
      const CLinkResult& r = model.State(link).result;
      // Entries 0 and 1 are the first green's start and end, 2 and 3 the second's. The remainder
      // handles a wrap: from 80 to 35 is still 45.
      EXPECT_EQ((r.greens[2] - r.greens[0] + 90) % 90, 45);
      EXPECT_EQ((r.greens[3] - r.greens[1] + 90) % 90, 45);
    }
    Optimise(model);
  }
}

TEST(StandinNetwork, ReadsTheTransyt12NodeCards) {
  CDeck d = TwoNodeDeck(600, 2, 2);
  d.Card(10, {{10, 9}, {15, 0}, {20, 6}, {25, 8}, {30, 4}});
  d.Card(11, {{10, 9}, {15, 0}, {20, 3}, {25, 5}, {30, 2}});
  // The field at column 15 holds 2 here and 1 for the deck's other nodes, which is what makes this
  // node double-cycled.
  d.Card(12, {{10, 9}, {15, 2}, {20, 5}, {25, 15}, {30, 40}});  // double-cycled, 40 is 10 + 30
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  EXPECT_EQ(net.version, 2);
  const CNode& node = net.nodes[net.nodeIndex.at(9)];
  EXPECT_TRUE(node.doubleCycled);
  ASSERT_EQ(node.runs.size(), 3u);
  // In this format a minimum is the sum of the fields on cards 10 and 11: 6 + 3 = 9, 8 + 5 = 13
  // and 4 + 2 = 6. Node 1 gets 7 + 5 = 12.
  EXPECT_EQ(node.runs[0].minimum, 9);
  EXPECT_EQ(node.runs[1].minimum, 13);
  EXPECT_EQ(node.runs[2].minimum, 6);
  EXPECT_EQ(node.runs[2].start, 10);
  EXPECT_EQ(net.nodes[net.nodeIndex.at(1)].runs[0].minimum, 12);
}

TEST(StandinNetwork, SharedStopLinesGiveWayBusAndScaling) {
  CDeck d = TwoNodeDeck(600, 0);
  // The saturation flow is 0 because card 7 puts link 8 on link 1's stop line, and its share is
  // worked out from there.
  d.SignalLink(8, 1, 1, 2, 0).EntryFlow(8, 300, 3015);  // a bus link: 30 km/h and 15 s at stops
  d.Card(7, {{10, 1}, {15, 8}});
  d.Card(36, {{10, 2}, {15, 150}, {20, 50}});
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  const CLink& master = net.links[LinkIndex(net, 1)];
  const CLink& child = net.links[LinkIndex(net, 8)];
  EXPECT_DOUBLE_EQ(master.satFlow, 1200);  // 1800 shared 600 : 300
  EXPECT_DOUBLE_EQ(child.satFlow, 600);
  // sharedMaster is a position in net.links, not a link number.
  EXPECT_EQ(child.sharedMaster, LinkIndex(net, 1));
  EXPECT_EQ(child.nodeNumber, 1);
  EXPECT_TRUE(child.bus);
  // 200 m at 30 km/h takes 24 s, and 15 s at stops make 39 s.
  EXPECT_NEAR(child.cruiseTime, 200 * 3.6 / 30 + 15, 1e-9);
  const CLink& scaled = net.links[LinkIndex(net, 2)];
  // Card 36 gives percentages: 150 % of 500 PCU/h is 750, and 50 % of the default 15 s is 7.5.
  EXPECT_DOUBLE_EQ(scaled.totalFlow, 750);
  EXPECT_DOUBLE_EQ(scaled.cruiseTime, 7.5);
}

TEST(StandinNetwork, UnusableDecksAreRefusedWithAReason) {
  struct Case { const char* name; void (*edit)(CDeck&); const char* expected; };
  const Case cases[] = {
      {"no card 1", [](CDeck& d) { d = CDeck(); d.Card(2, {}); }, "no control card"},
      {"cycle 0", [](CDeck& d) { d.Data().GetCards().GetCardAt(0)->SetFieldInt(10, 0); }, "cycle time 0"},
      {"no steps", [](CDeck& d) { d.Data().GetCards().GetCardAt(0)->SetFieldInt(15, 0); }, "number of steps 0"},
      {"unknown node", [](CDeck& d) { d.SignalLink(9, 44, 1, 2); }, "node 44, which has no timing card"},
      {"stage out of range", [](CDeck& d) { d.SignalLink(9, 1, 1, 3); }, "does not run"},
      {"no green", [](CDeck& d) { d.Card(31, {{10, 9}, {15, 1}, {20, 0}, {60, 100}, {70, 1800}}); }, "no green period"},
      {"minimums too long", [](CDeck& d) { d.Card(12, {{10, 5}, {15, 0}, {20, 40}, {25, 30}, {30, 40}}); }, "minimums add up"},
      {"unknown upstream", [](CDeck& d) { d.LinkedFlow(9, 100, 77, 100, 10); }, "link 77"},
      {"link twice", [](CDeck& d) { d.SignalLink(1, 1, 1, 2); }, "Link 1 appears twice"},
  };
  for (const Case& c : cases) {
    // Every case edits a fresh deck, so one fault cannot hide or cause another's message.
    CDeck d = TwoNodeDeck();
    c.edit(d);
    try {
      const CNetwork net = ReadNetwork(d.Data(), CConstants());
      // FAIL leaves the test at once, so an accepted deck also stops the cases after it.
      FAIL() << c.name << ": accepted";
    } catch (const CDeckError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // Start times out of sequence show when the timings are taken.
  CDeck d;
  d.Control(60, 60);
  // Starts 0, 40 and 20 give wrapped lengths of 40 s each, 120 s in all, which is two cycles
  // instead of one. ReadNetwork accepts this; DeckTimings throws.
  d.Card(13, {{10, 1}, {15, 0}, {20, 0}, {25, 40}, {30, 0}, {35, 20}, {40, 0}});
  d.SignalLink(1, 1, 1, 2).EntryFlow(1, 100);
  const CNetwork net = ReadNetwork(d.Data(), CConstants());
  EXPECT_THROW(DeckTimings(net), CDeckError);
}

TEST(StandinConstants, ParsesTheConstantsFile) {
  // Covers a whole comment line, a trailing comment, a leading blank and a list. An unknown name
  // is passed over even though its value is no number.
  const CConstants c = ParseConstants("# comment\nDispersionAlpha = 0.5  # own\n DefaultIncrements = 8 4 1\nUnknown = x\n");
  EXPECT_DOUBLE_EQ(c.dispersionAlpha, 0.5);
  // Not named in the text, so it keeps its default.
  EXPECT_DOUBLE_EQ(c.dispersionBeta, 0.8);
  EXPECT_EQ(c.defaultIncrements, (std::vector<int>{8, 4, 1}));
  // A known name is stricter: a value that is no number, or an increment of 0, throws.
  EXPECT_THROW(ParseConstants("DispersionBeta = fast\n"), std::runtime_error);
  EXPECT_THROW(ParseConstants("DefaultIncrements = 5 0\n"), std::runtime_error);
}

TEST(StandinModel, GiveWayCapacityFallsWithOpposingFlowAndFlaresAddCapacity) {
  // Link 5 gives way to link 1 (A1 80 %, maximum opposed flow 1400) and runs all cycle. Link 1 is
  // signalled (platoons) or a bottleneck that passes its arrivals on uniformly.
  for (bool signalled : {true, false}) {
    double lastCapacity = 1e9, lastDelay = -1;
    for (int opposing : {0, 200, 400, 600, 800}) {
      CDeck d;
      d.Control(60, 60, 0);
      d.Card(12, {{10, 1}, {15, 0}, {20, 0}, {25, 30}, {30, 0}});
      if (signalled)
        d.SignalLink(1, 1, 1, 2);
      else
        d.Card(31, {{10, 1}, {15, 0}, {60, 100}, {65, 100}, {70, 3000}, {75, 100}});
      d.EntryFlow(1, opposing);
      d.Card(30, {{10, 5}, {15, 1}, {20, 0}, {25, 0}, {30, 80}, {35, 0}, {60, 100}, {65, 100}, {70, 1400}, {75, 100}});
      d.EntryFlow(5, 300);
      const CNetwork net = ReadNetwork(d.Data(), CConstants());
      CModel model(net, CConstants());
      model.Evaluate();
      const CLinkResult& r = model.State(LinkIndex(net, 5)).result;
      // Link 1's departures per cycle times 60 cycles give its hourly flow; at 800 the result is
      // 1400 - 640 = 760. A queue leaving at 1800 PCU/h would give 1400 - 1440, below zero, which
      // is where the signalled case departs from this line.
      const double linear = 1400 - 0.8 * Sum(model.State(LinkIndex(net, 1)).out) * 60;
      // The opposed capacity never goes below zero within a step, so platoons cost less than their mean.
      if (signalled)
        EXPECT_GE(r.capacity, linear - 1e-6) << opposing;
      else
        EXPECT_NEAR(r.capacity, linear, 1e-6) << opposing;
      EXPECT_LE(r.capacity, lastCapacity);
      EXPECT_GE(r.uniformDelay + r.randomDelay, lastDelay);
      lastCapacity = r.capacity, lastDelay = r.uniformDelay + r.randomDelay;
    }
  }
  // A flare of 4 PCU at 1800 PCU/h adds its storage to every green.
  double capacity[2];
  for (int flared = 0; flared < 2; ++flared) {
    CDeck d;
    d.Control(60, 60, 0);
    d.Card(12, {{10, 1}, {15, 0}, {20, 0}, {25, 30}, {30, 0}});
    d.SignalLink(1, 1, 1, 2).EntryFlow(1, 800);
    if (flared) d.Card(33, {{10, 1}, {15, 1800}, {20, 4}});
    const CNetwork net = ReadNetwork(d.Data(), CConstants());
    CModel model(net, CConstants());
    model.Evaluate();
    capacity[flared] = model.State(0).result.capacity;
  }
  // 4 PCU more in each of 60 greens an hour is 240 PCU/h.
  EXPECT_NEAR(capacity[1] - capacity[0], 4 * 60, 1e-6);
}
