/*
 * Turns the numbered cards of a traffic deck into a network of nodes and links joined by index,
 * and reads the model constants from "Name = value" text. The network is built in a fixed order,
 * because later steps look up what earlier ones stored: control data, nodes, link numbers, link
 * details, shared stop lines, then the lists that refer to finished links and nodes. Links are
 * first gathered as raw card pointers, so a link can name another one that comes later in the
 * deck. Unusable input ends in an exception with a readable message, while several optional cards
 * that name unknown links are skipped.
 */
#include "standin_network.h"

#include "transyt/transyt_file_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace standin {
namespace {

// The first %d takes a and every later one takes b, because a is overwritten by b after each use.
// Nothing else in the text is interpreted.
std::string Format(const char* text, int a, int b = 0) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      out += std::to_string(a);
      a = b;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Carriage returns count as blanks because getline leaves them on lines that end in CR LF. Text of
// blanks only gives an empty string.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole text has to be a number: "3.5" passes, while "3.5x" and an empty text fail. from_chars
// ignores the locale and skips no leading blanks, so callers trim first.
bool ParseDouble(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Percentage field where 0 means "the standard 100 %".
double PercentOrStandard(int value) { return value == 0 ? 100.0 : value; }

// Cards of one number in deck order.
std::vector<const CTransytCard*> CardsOf(const CTransytCards& cards, int number) {
  // The pointers refer to cards held by the deck, so they are usable only while the deck lives. No
  // matching card gives an empty vector.
  std::vector<const CTransytCard*> out;
  CTransytCards::CCardIter it(cards);
  for (CTransytCard* card = it.FindFirst(number); card; card = it.NextOfType(number)) out.push_back(card);
  return out;
}

// Number of filled fields from end column `first` to the end of the card.
int FilledFrom(const CTransytCard& card, int first, int stride) {
  // The result is the position of the last filled field, so gaps are counted: with first 20 and
  // stride 5, fields filled at 20 and 30 but not at 25 give 3. Stages thus keep their positions.
  int count = 0;
  for (int e = first, i = 1; e <= 80; e += stride, ++i)
    if (!card.IsFieldBlank(e)) count = i;
  return count;
}

// The cards found for one link, collected before any of them is interpreted. A null pointer means
// the link has no such card, and the multipliers are percentages that stay at 100 unless card 36
// changes them.
struct CRawLink {
  int number = 0;
  const CTransytCard* card31 = nullptr;
  const CTransytCard* card30 = nullptr;
  const CTransytCard* card32 = nullptr;
  const CTransytCard* card33 = nullptr;
  double flowMultiplier = 100, cruiseMultiplier = 100;
};

}  // namespace

// Begins with the defaults of CConstants and overwrites only the names that appear, so a name
// given twice takes its last value.
CConstants ParseConstants(const std::string& text) {
  CConstants c;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The comment is cut off before the search for '=', so an equals sign inside a comment cannot
    // make a setting.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    const auto bad = [&] {
      throw std::runtime_error("TRREF.TRS line " + std::to_string(lineNumber) + ": unreadable value of " + name);
    };
    double number = 0;
    // The list replaces the defaults as a whole. Items are separated by blanks, must be at least 1
    // and lose their fraction: "15 4.5 1" gives 15, 4, 1. An empty list is an error.
    if (name == "DefaultIncrements") {
      std::istringstream list(value);
      std::string item;
      c.defaultIncrements.clear();
      while (list >> item) {
        if (!ParseDouble(item, number) || number < 1) bad();
        c.defaultIncrements.push_back(static_cast<int>(number));
      }
      if (c.defaultIncrements.empty()) bad();
      continue;
    }
    // The names that map to a double share one check through this pointer; zero is accepted and a
    // negative value is not.
    double* target = nullptr;
    if (name == "DispersionAlpha") target = &c.dispersionAlpha;
    else if (name == "DispersionBeta") target = &c.dispersionBeta;
    else if (name == "ProfileTolerance") target = &c.profileTolerance;
    else if (name == "StopsPerRandomQueue") target = &c.stopsPerRandomQueue;
    if (target) {
      if (!ParseDouble(value, number) || number < 0) bad();
      *target = number;
    } else if (name == "MaxNetworkPasses") {
      if (!ParseDouble(value, number) || number < 1) bad();
      c.maxNetworkPasses = static_cast<int>(number);
    }
  }
  return c;
}

// The nodes and links hold no pointers to the cards, only copied values and indices into the
// network's own vectors. Those indices stay correct because neither vector is reordered once
// filled.
CNetwork ReadNetwork(const CTransytFileData& deck, const CConstants& constants) {
  const CTransytCards& cards = deck.GetCards();
  CNetwork net;
  net.title = deck.GetTitle();
  net.version = deck.IsVersion12() ? 2 : 1;

  // Control card.
  const auto control = CardsOf(cards, 1);
  if (control.empty()) throw CDeckError("The data file has no control card (card 1).");
  const CTransytCard& c1 = *control.front();
  net.cycle = c1.GetFieldIntOrZero(10);
  net.steps = c1.GetFieldIntOrZero(15);
  if (net.cycle < 1 || net.cycle > 9999)
    throw CDeckError(Format("Card 1: the cycle time %d is not usable (1 to 9999 seconds).", net.cycle));
  if (net.steps < 1 || net.steps > 9999)
    throw CDeckError(Format("Card 1: the number of steps %d is not usable (1 to 9999).", net.steps));
  // The field is in minutes and anything not positive stands for 60, so 30 gives 0.5 hours and 0
  // gives 1 hour.
  const int period = c1.GetFieldIntOrZero(20);
  net.timePeriodHours = (period > 0 ? period : 60) / 60.0;
  net.startDisplacement = c1.GetFieldIntOrZero(25);
  net.endDisplacement = c1.GetFieldIntOrZero(30);
  const double flowScale = PercentOrStandard(c1.GetFieldIntOrZero(45));
  const double cruiseScale = PercentOrStandard(c1.GetFieldIntOrZero(50));
  // Changes the meaning of the cruise fields on card 32 from seconds to km/h; cruiseSeconds below
  // applies it.
  const bool speeds = c1.GetFieldIntOrZero(55) == 1;
  net.optimisationType = std::clamp(c1.GetFieldIntOrZero(60), 0, 2);
  net.valueOfDelay = c1.GetFieldIntOrZero(75);
  net.valueOfStops = c1.GetFieldIntOrZero(80);

  if (auto pi = CardsOf(cards, 29); !pi.empty()) {
    net.useLinkStopWeights = pi.front()->GetFieldIntOrZero(10) == 1;
    net.useLinkDelayWeights = pi.front()->GetFieldIntOrZero(15) == 1;
  }
  if (auto fuel = CardsOf(cards, 37); !fuel.empty())
    for (int i = 0; i < 5; ++i) net.fuel[i] = fuel.front()->GetFieldIntOrZero(10 + 5 * i);

  // Signalled nodes.
  const auto addNode = [&](int number, bool doubleCycled, std::vector<CStageRun> runs) {
    // nodeIndex can hold one index per number, so a second timing card for a node is refused
    // instead of replacing the first.
    if (net.nodeIndex.count(number))
      throw CDeckError(Format("Node %d has more than one timing card.", number));
    if (runs.empty()) throw CDeckError(Format("Node %d has no stages on its timing card.", number));
    CNode node;
    node.number = number;
    node.doubleCycled = doubleCycled;
    node.runs = std::move(runs);
    // Needs doubleCycled to be set already. The halving is in whole seconds, so a cycle of 95
    // gives 47.
    const int cs = net.SequenceCycle(node);
    int sumMinimums = 0;
    for (auto& run : node.runs) {
      // Brings any start into 0 to cs - 1, negatives included: with cs 60, -5 becomes 55 and 65
      // becomes 5. A double-cycled node with a cycle of 1 has cs 0, which must not reach the
      // modulo.
      run.start = cs > 0 ? ((run.start % cs) + cs) % cs : 0;
      if (run.minimum < 0) run.minimum = 0;
      sumMinimums += run.minimum;
    }
    // Run lengths add up to the sequence cycle, so larger minimums could never be met. A sum equal
    // to the cycle is accepted and leaves no freedom in the lengths.
    if (sumMinimums > cs)
      throw CDeckError(Format("Node %d: the stage minimums add up to more than its cycle of %d seconds.", number, cs));
    // The index is the size before the push, so this line has to come first.
    net.nodeIndex[number] = static_cast<int>(net.nodes.size());
    net.nodes.push_back(std::move(node));
  };
  if (deck.IsVersion12()) {
    // emplace keeps the first card for a node and ignores later ones with the same number.
    std::map<int, const CTransytCard*> minGreens, interstages;
    for (const CTransytCard* c : CardsOf(cards, 10)) minGreens.emplace(c->GetFieldIntOrZero(10), c);
    for (const CTransytCard* c : CardsOf(cards, 11)) interstages.emplace(c->GetFieldIntOrZero(10), c);
    for (const CTransytCard* c : CardsOf(cards, 12)) {
      const int number = c->GetFieldIntOrZero(10);
      const int n = FilledFrom(*c, 20, 5);
      std::vector<CStageRun> runs(n);
      const CTransytCard* g = minGreens.count(number) ? minGreens[number] : nullptr;
      const CTransytCard* b = interstages.count(number) ? interstages[number] : nullptr;
      for (int i = 0; i < n; ++i) {
        const int e = 20 + 5 * i;
        runs[i].start = c->GetFieldIntOrZero(e);
        // A run lasts from one stage change to the next, so its minimum includes the interstage: 7
        // s of minimum green and 5 s of interstage give 12. A missing card counts as 0, and column
        // e means the same stage on all three cards.
        runs[i].minimum = (g ? g->GetFieldIntOrZero(e) : 0) + (b ? b->GetFieldIntOrZero(e) : 0);
      }
      addNode(number, c->GetFieldIntOrZero(15) == 2, std::move(runs));
    }
  } else {
    // The card number itself gives the stage count: 11 to 17 are nodes with 1 to 7 stages, 21 to
    // 23 double-cycled nodes with 1 to 3. Card 14 therefore has 4 stages.
    for (int number = 11; number <= 23; ++number) {
      if (number > 17 && number < 21) continue;
      const int n = number < 20 ? number - 10 : number - 20;
      for (const CTransytCard* c : CardsOf(cards, number)) {
        std::vector<CStageRun> runs(n);
        for (int i = 0; i < n; ++i) {
          // Start and minimum alternate in fields of five columns, so stage 1 uses end columns 15
          // and 20, and stage 7 uses 75 and 80.
          runs[i].start = c->GetFieldIntOrZero(15 + 10 * i);
          runs[i].minimum = c->GetFieldIntOrZero(20 + 10 * i);
        }
        addNode(c->GetFieldIntOrZero(10), number > 20, std::move(runs));
      }
    }
  }

  // Links: every link number on cards 30, 31 and 32.
  std::map<int, CRawLink> raw;
  // Files a card under the absolute link number, in the member that slot selects. One link may
  // have several kinds of card, but only one of each kind.
  const auto rawLink = [&](const CTransytCard* c, const CTransytCard* CRawLink::*slot) {
    const int number = c->GetFieldIntOrZero(10);
    if (number == 0) throw CDeckError(Format("Card %d without a link number.", c->GetCardNumber()));
    CRawLink& r = raw[std::abs(number)];
    if (r.*slot) throw CDeckError(Format("Link %d appears twice on card %d.", std::abs(number), c->GetCardNumber()));
    // The first card seen decides the sign, which marks a link left out of the totals. Card 31 is
    // read first, so its sign wins over those on cards 30 and 32.
    if (r.number == 0) r.number = number;
    r.*slot = c;
  };
  for (const CTransytCard* c : CardsOf(cards, 31)) rawLink(c, &CRawLink::card31);
  for (const CTransytCard* c : CardsOf(cards, 30)) rawLink(c, &CRawLink::card30);
  for (const CTransytCard* c : CardsOf(cards, 32)) rawLink(c, &CRawLink::card32);
  // Card 33 only adds to a link, so it cannot create one, and a later card 33 for the same link
  // replaces the earlier one.
  for (const CTransytCard* c : CardsOf(cards, 33)) {
    auto it = raw.find(std::abs(c->GetFieldIntOrZero(10)));
    if (it == raw.end()) throw CDeckError(Format("Card 33 names link %d, which has no link data.", std::abs(c->GetFieldIntOrZero(10))));
    it->second.card33 = c;
  }
  // Each card holds up to five groups of link, flow percentage and cruise percentage, with the
  // link at end columns 10, 25, 40, 55 and 70.
  for (const CTransytCard* c : CardsOf(cards, 36))
    for (int e = 10; e + 10 <= 80; e += 15) {
      const int number = std::abs(c->GetFieldIntOrZero(e));
      if (number == 0) continue;
      auto it = raw.find(number);
      if (it == raw.end()) continue;
      it->second.flowMultiplier = PercentOrStandard(c->GetFieldIntOrZero(e + 5));
      it->second.cruiseMultiplier = PercentOrStandard(c->GetFieldIntOrZero(e + 10));
    }
  // Every link gets its index before any details are read, so findLink works for links with higher
  // numbers. The map makes the order ascending by absolute number, and as the vector does not grow
  // afterwards, references into it stay valid.
  for (const auto& [number, r] : raw) {
    net.linkIndex[number] = static_cast<int>(net.links.size());
    CLink link;
    link.number = r.number;
    net.links.push_back(link);
  }
  // Takes signed numbers, since the sign plays no part in identity. The message is expected to
  // have one %d for the number.
  const auto findLink = [&](int number, const char* what) {
    auto it = net.linkIndex.find(std::abs(number));
    if (it == net.linkIndex.end()) throw CDeckError(Format(what, std::abs(number)));
    return it->second;
  };

  for (const auto& [number, r] : raw) {
    CLink& link = net.links[net.linkIndex[number]];
    const double alphaDefault = constants.dispersionAlpha;
    // Runs once for each of cards 30 and 31. When a link has both, card 31 comes second and its
    // length, weights and dispersion factor remain. A factor of 35 on the card becomes 0.35.
    const auto common = [&](const CTransytCard* c) {
      link.length = c->GetFieldIntOrZero(60);
      link.stopWeight = net.useLinkStopWeights ? c->GetFieldIntOrZero(65) : 100;
      link.delayWeight = net.useLinkDelayWeights ? c->GetFieldIntOrZero(75) : 100;
      const int pdf = c->GetFieldIntOrZero(80);
      link.alpha = pdf > 0 ? pdf / 100.0 : alphaDefault;
    };
    // Covers links that appear only on card 32 and so never reach the common fields.
    link.alpha = alphaDefault;
    if (r.card30) {
      const CTransytCard* c = r.card30;
      common(c);
      link.giveWay = true;
      link.control = EControl::GiveWay;
      for (int k = 0; k < 2; ++k) {
        const int opp = c->GetFieldIntOrZero(15 + 5 * k);
        link.opposing[k] = opp == 0 ? -1 : findLink(opp, "A give-way link names opposing link %d, which has no link data.");
        link.coefficient[k] = c->GetFieldIntOrZero(30 + 5 * k) / 100.0;
      }
      link.percentFirstOnly = std::clamp(c->GetFieldIntOrZero(25), 0, 100) / 100.0;
      link.maxOpposedFlow = std::max(0, c->GetFieldIntOrZero(70));
      // A provisional value for a pure give-way link; a card 31 for the same link replaces it
      // below.
      link.satFlow = link.maxOpposedFlow;
    }
    if (r.card31) {
      const CTransytCard* c = r.card31;
      common(c);
      link.satFlow = std::max(0, c->GetFieldIntOrZero(70));
      const int nodeNumber = c->GetFieldIntOrZero(15);
      if (nodeNumber != 0) {
        auto it = net.nodeIndex.find(nodeNumber);
        if (it == net.nodeIndex.end())
          throw CDeckError(Format("Link %d is controlled by node %d, which has no timing card.", number, nodeNumber));
        // giveWay is left as it is, so a link with both cards is signalled and still gives way to
        // its opposing flows.
        link.control = EControl::Signal;
        link.node = it->second;
        link.nodeNumber = nodeNumber;
        const int runs = static_cast<int>(net.nodes[link.node].runs.size());
        for (int p = 0; p < 2; ++p) {
          // The second period lies 20 columns after the first: end columns 20 to 35, then 40 to
          // 55. The order is start stage, start lag, end stage, end lag.
          CGreenPeriod g{c->GetFieldIntOrZero(20 + 20 * p), c->GetFieldIntOrZero(25 + 20 * p),
                         c->GetFieldIntOrZero(30 + 20 * p), c->GetFieldIntOrZero(35 + 20 * p)};
          if (g.startStage == 0) continue;
          // Stages are 1-based positions in the node's runs, so this check keeps later lookups
          // inside the runs vector.
          if (g.startStage < 1 || g.startStage > runs || g.endStage < 1 || g.endStage > runs)
            throw CDeckError(Format("Link %d: a green period names a stage that node %d does not run.", number, nodeNumber));
          link.greens.push_back(g);
        }
        if (link.greens.empty()) throw CDeckError(Format("Link %d has no green period at node %d.", number, nodeNumber));
      } else {
        // Without a node, a link that also has card 30 stays a give-way link; otherwise it may
        // discharge during the whole cycle.
        link.control = link.giveWay ? EControl::GiveWay : EControl::AllCycle;
      }
    }
    if (r.card33) {
      // Saturation flow and storage come in pairs at end columns 15 and 20, 25 and 30, 35 and 40.
      // A pair counts only when both values are positive.
      for (int k = 1; k <= 3; ++k) {
        const int sat = r.card33->GetFieldIntOrZero(5 + 10 * k), len = r.card33->GetFieldIntOrZero(10 + 10 * k);
        if (sat > 0 && len > 0) link.flares.emplace_back(sat, len);
      }
    }
    // Flows and inflows.
    const double flowFactor = flowScale / 100.0 * r.flowMultiplier / 100.0;
    const double cruiseFactor = cruiseScale / 100.0 * r.cruiseMultiplier / 100.0;
    // Gives the travel time in seconds for one cruise field. The factor lengthens a time given in
    // seconds but raises a speed, which shortens the result. The bus form is tested first, so it
    // applies in either mode.
    const auto cruiseSeconds = [&](int value, bool& bus) {
      bus = false;
      if (value > 150) {  // bus journey: 100 x speed (km/h) + stop time (s)
        bus = true;
        // The integer division and the remainder split the code: 3020 is 30 km/h plus 20 s at
        // stops, so 300 m with a factor of 1 takes 36 + 20 = 56 s. The factor does not touch the
        // stop time.
        const double speed = value / 100 * cruiseFactor;
        return (speed > 0 ? link.length * 3.6 / speed : 0.0) + value % 100;
      }
      // Returned before the speed branch, which would otherwise divide by zero.
      if (value <= 0) return 0.0;
      if (speeds) return link.length * 3.6 / (value * cruiseFactor);
      return value * cruiseFactor;
    };
    if (const CTransytCard* c = r.card32) {
      link.totalFlow = std::max(0, c->GetFieldIntOrZero(15)) * flowFactor;
      // The uniform part cannot exceed the link's total flow, so a larger value on the card is cut
      // to the total.
      link.uniformFlow = std::clamp(c->GetFieldIntOrZero(20) * flowFactor, 0.0, link.totalFlow);
      double weighted = 0, weights = 0, plain = 0;
      int count = 0, buses = 0;
      // Four groups of upstream link, flow and cruise, starting at end columns 25, 40, 55 and 70.
      for (int k = 0; k < 4; ++k) {
        const int up = c->GetFieldIntOrZero(25 + 15 * k);
        const int flow = c->GetFieldIntOrZero(30 + 15 * k);
        const int cruise = c->GetFieldIntOrZero(35 + 15 * k);
        if (up == 0 && flow == 0 && cruise == 0) continue;
        CInflow in;
        bool bus = false;
        in.upstream = up == 0 ? -1 : findLink(up, "An inflow comes from link %d, which has no link data.");
        in.flow = std::max(0, flow) * flowFactor;
        in.cruise = cruiseSeconds(cruise, bus);
        buses += bus;
        ++count;
        weighted += in.flow * in.cruise;
        weights += in.flow;
        plain += in.cruise;
        // Traffic entering from outside the network has no upstream link. It counts in the mean
        // cruise time but is not kept as an inflow.
        if (in.upstream >= 0) link.inflows.push_back(in);
      }
      // Mean weighted by flow: 300 PCU/h at 20 s and 100 at 40 s give 25 s. When no group has a
      // flow, the plain mean is used, and with no groups at all the time is 0.
      link.cruiseTime = weights > 0 ? weighted / weights : (count ? plain / count : 0);
      // One group that is not in bus form is enough to make the link an ordinary one.
      link.bus = count > 0 && buses == count;
    }
  }

  // Shared stop lines: children take the master's greens and control and a share of its saturation flow.
  for (const CTransytCard* c : CardsOf(cards, 7)) {
    const int master = findLink(c->GetFieldIntOrZero(10), "Card 7 names link %d, which has no link data.");
    std::vector<int> members{master};
    for (int e = 15; e <= 80; e += 5) {
      const int child = c->GetFieldIntOrZero(e);
      if (child != 0) members.push_back(findLink(child, "Card 7 names link %d, which has no link data."));
    }
    // This has to be a copy. The master is itself a member, so its saturation flow is cut to its
    // share in the loop below, and a reference would give the children a share of that share.
    const CLink m = net.links[master];
    double flows = 0;
    for (int i : members) flows += net.links[i].totalFlow;
    for (int i : members) {
      CLink& l = net.links[i];
      if (i != master) {
        l.control = m.control;
        l.node = m.node;
        l.nodeNumber = m.nodeNumber;
        l.greens = m.greens;
        l.sharedMaster = master;
        if (m.giveWay) {
          l.giveWay = true;
          for (int k = 0; k < 2; ++k) l.opposing[k] = m.opposing[k], l.coefficient[k] = m.coefficient[k];
          l.percentFirstOnly = m.percentFirstOnly;
          l.maxOpposedFlow = m.maxOpposedFlow;
        }
      }
      // Members divide the stop line by total flow: with flows of 600 and 200 and a saturation
      // flow of 1800, they get 1350 and 450. When no member has flow, the shares are equal.
      const double share = flows > 0 ? l.totalFlow / flows : 1.0 / members.size();
      l.satFlow = m.satFlow * share;
      l.lineSatFlow = m.satFlow;
      if (l.giveWay) l.maxOpposedFlow = m.maxOpposedFlow * share;
    }
  }

  // Links on no shared stop line still have 0 here, and for them the whole line is the link
  // itself.
  for (auto& link : net.links)
    if (link.lineSatFlow == 0) link.lineSatFlow = link.satFlow;
  // Done after card 7 because children of a shared stop line receive their node there; earlier
  // they would be missing from the node's list.
  for (auto& link : net.links)
    if (link.node >= 0) net.nodes[link.node].links.push_back(static_cast<int>(&link - net.links.data()));

  for (const CTransytCard* c : CardsOf(cards, 38)) {
    auto it = net.linkIndex.find(std::abs(c->GetFieldIntOrZero(10)));
    if (it == net.linkIndex.end()) continue;
    net.links[it->second].queueLimit = std::max(0, c->GetFieldIntOrZero(15));
    net.links[it->second].queuePenalty = std::max(0, c->GetFieldIntOrZero(20));
  }
  // A link asked for more than once is kept at its first place only, and unknown links are passed
  // over.
  for (const CTransytCard* c : CardsOf(cards, 35))
    for (int e = 10; e <= 25; e += 5) {
      auto it = net.linkIndex.find(std::abs(c->GetFieldIntOrZero(e)));
      if (c->GetFieldIntOrZero(e) != 0 && it != net.linkIndex.end() &&
          std::find(net.graphLinks.begin(), net.graphLinks.end(), it->second) == net.graphLinks.end())
        net.graphLinks.push_back(it->second);
    }

  // Routes (TRANSYT 12 decks).
  if (deck.IsVersion12()) {
    // Names from card 41 and links from card 42 meet under the route number, whichever is present.
    // Several cards 42 for one route extend its link list in deck order.
    std::map<int, CRoute> routes;
    for (const CTransytCard* c : CardsOf(cards, 41)) {
      CRoute& route = routes[c->GetFieldIntOrZero(10)];
      route.number = c->GetFieldIntOrZero(10);
      std::string name;
      for (int e = 15; e <= 80; e += 5) name += c->GetFieldText(e);
      route.name = Trim(name);
    }
    for (const CTransytCard* c : CardsOf(cards, 42)) {
      CRoute& route = routes[c->GetFieldIntOrZero(10)];
      route.number = c->GetFieldIntOrZero(10);
      for (int e = 15; e <= 80; e += 5) {
        auto it = net.linkIndex.find(std::abs(c->GetFieldIntOrZero(e)));
        if (c->GetFieldIntOrZero(e) != 0 && it != net.linkIndex.end()) route.links.push_back(it->second);
      }
    }
    // Routes come out in ascending number, and one without any known link is dropped.
    for (auto& [number, route] : routes)
      if (!route.links.empty()) net.routes.push_back(route);
  }

  // Hill-climb groups: the node list in its order (a negative entry moves with the next), then the
  // signalled nodes it leaves out, each on its own.
  std::set<int> listed;
  // Nodes collected until a positive entry closes the group: the entries -1, 2, 3 give the groups
  // {1, 2} and {3}. The group carries on from one card 2 to the next.
  std::vector<int> group;
  for (const CTransytCard* c : CardsOf(cards, 2))
    for (int e = 10; e <= 80; e += 5) {
      const int entry = c->GetFieldIntOrZero(e);
      if (entry == 0) continue;
      auto it = net.nodeIndex.find(std::abs(entry));
      if (it != net.nodeIndex.end() && std::find(group.begin(), group.end(), it->second) == group.end()) {
        group.push_back(it->second);
        listed.insert(it->second);
      }
      // A positive entry closes the group even when its own node is unknown, so the nodes waiting
      // before it still form a group.
      if (entry > 0 && !group.empty()) {
        net.groups.push_back(group);
        group.clear();
      }
    }
  // Keeps nodes from a list that ends on a negative entry, which no positive entry has closed.
  if (!group.empty()) net.groups.push_back(group);
  for (int i = 0; i < static_cast<int>(net.nodes.size()); ++i)
    if (!listed.count(i)) net.groups.push_back({i});

  for (const CTransytCard* c : CardsOf(cards, 4))
    for (int e = 10; e <= 80; e += 5)
      if (c->GetFieldIntOrZero(e) > 0) net.increments.push_back(c->GetFieldIntOrZero(e));
  // Applies only when the deck gives no positive increment; otherwise the deck's own list stands
  // alone, in deck order.
  if (net.increments.empty()) net.increments = constants.defaultIncrements;
  return net;
}

}  // namespace standin
