// The stand-in traffic model: one evaluation and one full optimisation of networks of 200, 400 and
// 800 links. The networks are corridors of ten two-stage nodes (40 links each), so the cost should
// grow about linearly with the number of links; the complexity fit at the end reports it.
#include "standin_model.h"
#include "standin_network.h"
#include "transyt/transyt_file_data.h"

#include <benchmark/benchmark.h>

namespace {

void Card(CTransytFileData& deck, int number, std::initializer_list<std::pair<int, int>> fields) {
  CTransytCard* card = deck.GetCards().AddCard(number);
  for (const auto& [end, value] : fields) card->SetFieldInt(end, value);
  card->ZeroFillGaps();
}

// Corridors of ten nodes; at each node an eastbound and a westbound link on the corridor (stage 1)
// and a north and a south entry (stage 2). Corridor links take the through traffic of the link
// before them and part of the side entries there.
CTransytFileData CorridorDeck(int links) {
  CTransytFileData deck(1);
  deck.SetTitle("Benchmark corridors");
  Card(deck, 1, {{10, 90}, {15, 60}, {20, 60}, {25, 2}, {30, 3}, {35, 0}, {40, 1}, {45, 100}, {50, 100},
                 {55, 0}, {60, 2}, {65, 0}, {70, 0}, {75, 1420}, {80, 260}});
  Card(deck, 2, {});
  const int corridors = links / 40;
  for (int c = 0; c < corridors; ++c)
    for (int k = 0; k < 10; ++k) {
      const int node = c * 100 + k + 1;
      const int base = node * 10;  // links base+1 east, +2 west, +3 north, +4 south
      const int change = 40 + (k % 3) * 5;
      Card(deck, 12, {{10, node}, {15, (k * 17) % 90}, {20, 15}, {25, ((k * 17) % 90 + change) % 90}, {30, 15}});
      for (int l = 1; l <= 4; ++l)
        Card(deck, 31, {{10, base + l}, {15, node}, {20, l <= 2 ? 1 : 2}, {25, 0}, {30, l <= 2 ? 2 : 1}, {35, 0},
                        {60, 250}, {65, 100}, {70, 1800}, {75, 100}, {80, 0}});
      const int east = 600 + 10 * k, west = 550 + 10 * (9 - k), side = 300;
      if (k == 0)
        Card(deck, 32, {{10, base + 1}, {15, east}, {20, east}, {25, 0}, {30, 0}, {35, 15}});
      else
        Card(deck, 32, {{10, base + 1}, {15, east}, {20, 50}, {25, base - 10 + 1}, {30, east - 160}, {35, 20},
                        {40, base - 10 + 3}, {45, 60}, {50, 20}, {55, base - 10 + 4}, {60, 50}, {65, 20}});
      if (k == 9)
        Card(deck, 32, {{10, base + 2}, {15, west}, {20, west}, {25, 0}, {30, 0}, {35, 15}});
      else
        Card(deck, 32, {{10, base + 2}, {15, west}, {20, 50}, {25, base + 10 + 2}, {30, west - 150}, {35, 20},
                        {40, base + 10 + 3}, {45, 50}, {50, 20}, {55, base + 10 + 4}, {60, 50}, {65, 20}});
      Card(deck, 32, {{10, base + 3}, {15, side}, {20, side}, {25, 0}, {30, 0}, {35, 15}});
      Card(deck, 32, {{10, base + 4}, {15, side}, {20, side}, {25, 0}, {30, 0}, {35, 15}});
    }
  return deck;
}

void BM_Evaluate(benchmark::State& state) {
  const CTransytFileData deck = CorridorDeck(static_cast<int>(state.range(0)));
  const standin::CNetwork net = standin::ReadNetwork(deck, standin::CConstants());
  standin::CModel model(net, standin::CConstants());
  for (auto _ : state) benchmark::DoNotOptimize(model.Evaluate());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Evaluate)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_Optimise(benchmark::State& state) {
  const CTransytFileData deck = CorridorDeck(static_cast<int>(state.range(0)));
  const standin::CNetwork net = standin::ReadNetwork(deck, standin::CConstants());
  double pi = 0;
  for (auto _ : state) {
    standin::CModel model(net, standin::CConstants());
    standin::Optimise(model);
    pi = model.TotalPI();
  }
  state.counters["final_PI"] = pi;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Optimise)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
