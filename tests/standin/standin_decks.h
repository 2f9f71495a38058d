#pragma once
// Hand-made decks for the stand-in's tests, written card by card with the deck classes.
#include "transyt/transyt_file_data.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace standin_test {

using Fields = std::initializer_list<std::pair<int, int>>;  // (end column, value)

class CDeck {
public:
  explicit CDeck(int version = 1) : m_deck(version) { m_deck.SetTitle("Stand-in test network"); }

  CDeck& Card(int number, Fields fields) {
    CTransytCard* card = m_deck.GetCards().AddCard(number);
    for (const auto& [end, value] : fields) card->SetFieldInt(end, value);
    card->ZeroFillGaps();
    return *this;
  }
  // Card 1: cycle, steps, time period 60 min, displacements 2 and 3, optimisation type, 1420/260.
  CDeck& Control(int cycle, int steps, int optimisation = 2) {
    return Card(1, {{10, cycle}, {15, steps}, {20, 60}, {25, 2}, {30, 3}, {35, 0}, {40, 1}, {45, 100},
                    {50, 100}, {55, 0}, {60, optimisation}, {65, 0}, {70, 0}, {75, 1420}, {80, 260}});
  }
  // A signal link at a node: green from the change into stage `from` to the change into stage `to`.
  CDeck& SignalLink(int link, int node, int from, int to, int satFlow = 1800, int length = 200, int pdf = 0) {
    return Card(31, {{10, link}, {15, node}, {20, from}, {25, 0}, {30, to}, {35, 0}, {60, length}, {65, 100},
                     {70, satFlow}, {75, 100}, {80, pdf}});
  }
  // Traffic entering the network uniformly.
  CDeck& EntryFlow(int link, int flow, int cruise = 15) {
    return Card(32, {{10, link}, {15, flow}, {20, flow}, {25, 0}, {30, 0}, {35, cruise}});
  }
  // Traffic from one upstream link, none of it uniform.
  CDeck& LinkedFlow(int link, int flow, int upstream, int connectorFlow, int cruise) {
    return Card(32, {{10, link}, {15, flow}, {20, 0}, {25, upstream}, {30, connectorFlow}, {35, cruise}});
  }

  CTransytFileData& Data() { return m_deck; }
  std::string Text() const {
    std::ostringstream out;
    m_deck.Write(out);
    return out.str();
  }

private:
  CTransytFileData m_deck;
};

// Two signalled nodes of two stages on a 60 s cycle. Links 1 and 2 enter at node 1 (stages 1 and 2),
// links 3 and 4 leave it for node 2; link 3 takes 400 of link 1's traffic, link 4 300 of link 2's.
// With `loop`, link 5 gives way to link 3 and brings 200 of link 4's traffic back into link 2.
inline CDeck TwoNodeDeck(int flow1 = 600, int optimisation = 2, int version = 1, bool loop = false) {
  CDeck d(version);
  d.Control(60, 60, optimisation);
  d.Card(2, {{10, 1}, {15, 2}});
  if (version == 2) {
    d.Card(10, {{10, 1}, {15, 0}, {20, 7}, {25, 7}}).Card(10, {{10, 2}, {15, 0}, {20, 7}, {25, 7}});
    d.Card(11, {{10, 1}, {15, 0}, {20, 5}, {25, 5}}).Card(11, {{10, 2}, {15, 0}, {20, 5}, {25, 5}});
    d.Card(12, {{10, 1}, {15, 1}, {20, 0}, {25, 30}}).Card(12, {{10, 2}, {15, 1}, {20, 20}, {25, 50}});
  } else {
    d.Card(12, {{10, 1}, {15, 0}, {20, 12}, {25, 30}, {30, 12}});
    d.Card(12, {{10, 2}, {15, 20}, {20, 12}, {25, 50}, {30, 12}});
  }
  d.SignalLink(1, 1, 1, 2).SignalLink(2, 1, 2, 1).SignalLink(3, 2, 1, 2, 1800, 300).SignalLink(4, 2, 2, 1, 1800, 300);
  d.EntryFlow(1, flow1);
  if (loop) {
    d.Card(30, {{10, 5}, {15, 3}, {20, 0}, {25, 100}, {30, 90}, {35, 0}, {60, 150}, {65, 100}, {70, 1200}, {75, 100}});
    d.LinkedFlow(5, 300, 4, 250, 12);
    d.Card(32, {{10, 2}, {15, 500}, {20, 0}, {25, 5}, {30, 200}, {35, 10}});
  } else {
    d.EntryFlow(2, 500);
  }
  d.Card(32, {{10, 3}, {15, 500}, {20, 0}, {25, 1}, {30, 400}, {35, 25}});
  d.Card(32, {{10, 4}, {15, 400}, {20, 0}, {25, 2}, {30, 300}, {35, 25}});
  d.Card(35, {{10, 3}, {15, 4}, {20, 0}, {25, 0}});
  return d;
}

}  // namespace standin_test
