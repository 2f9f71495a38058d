// The cards of the deck that come from the signal data of the nodes: the node timing cards of
// both deck forms and the green periods of the link data cards.
#include <algorithm>
#include <vector>

#include "model/kelvor_network.h"
#include "model/link_runs.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "transyt/transyt_card.h"
#include "transyt/transyt_deck_builder.h"
#include "transyt/transyt_file_data.h"

namespace {

// The most runs a node card has room for: TRANSYT 10/11 single-cycled cards 11 to 17, double-cycled
// cards 21 to 23; TRANSYT 12 fields 20 to 65. A sequence longer than that carries validation errors;
// its further runs are left off rather than written past the card.
constexpr int kMaxRunsSingle = 7;
constexpr int kMaxRunsDouble = 3;
constexpr int kMaxRunsTransyt12 = 10;

struct NodeTiming {
  CKelvorNode* node = nullptr;
  CStageSequence* sequence = nullptr;
  bool doubled = false;
  int runs = 0;
};

std::vector<NodeTiming> SignalledNodes(CKelvorNetwork* network, int flowGroupId) {
  std::vector<NodeTiming> nodes;
  CKelvorNodes::CNodeIter it(*network->GetNodes());
  for (CKelvorNode* node = it.First(); node; node = it.Next()) {
    CSignalNodeControl* control = node->IsSignalled() ? node->GetSignalNodeControl() : nullptr;
    CStageTimingData* timing = control ? control->GetTimingData(flowGroupId) : nullptr;
    if (!timing) continue;
    CStageSequence* sequence = control->GetSequence(flowGroupId);
    if (!sequence || sequence->GetCount() < 1) continue;
    nodes.push_back({node, sequence, timing->IsDoubleCycled(), sequence->GetCount()});
  }
  return nodes;
}

// Start times of a double-cycled node's runs rise from run 1 on: an earlier time is moved one
// (half) cycle on, except in a layout export, which keeps the times as they are.
int ChangeTime(const NodeTiming& n, int position, bool layout) {
  const int t = n.sequence->GetStageRun(position)->GetStartTime();
  const int t1 = n.sequence->GetStageRun(1)->GetStartTime();
  return n.doubled && !layout && t < t1 ? t + n.sequence->GetCycleTime() : t;
}

}  // namespace

void CTransytDeckBuilder::AddNodeCardsTransyt11() {
  const std::vector<NodeTiming> nodes = SignalledNodes(m_network, m_flowGroupId);
  for (bool doubled : {false, true})
    for (const NodeTiming& n : nodes) {
      if (n.doubled != doubled) continue;
      const int runs = std::min(n.runs, doubled ? kMaxRunsDouble : kMaxRunsSingle);
      CTransytCard* card = m_append.Add((doubled ? 20 : 10) + runs);
      card->SetFieldInt(10, n.node->GetNumber());
      for (int i = 1; i <= runs; ++i) {
        card->SetFieldInt(15 + 10 * (i - 1), ChangeTime(n, i, m_layout));
        card->SetFieldInt(20 + 10 * (i - 1), n.sequence->GetStageRun(i)->GetMinimumLength());
      }
    }
}

void CTransytDeckBuilder::AddNodeCardsTransyt12() {
  // Each node's runs are read once, for its three cards: the nodes of a large network do not stay
  // in the cache from one card number's walk to the next.
  struct CNodeCards {
    int number = 0;
    bool doubled = false;
    int runs = 0;
    int length[kMaxRunsTransyt12] = {};      // card 10: the run's length as TRANSYT takes it
    int interstage[kMaxRunsTransyt12] = {};  // card 11
    int change[kMaxRunsTransyt12] = {};      // card 12: when the run starts
  };
  const std::vector<NodeTiming> nodes = SignalledNodes(m_network, m_flowGroupId);
  std::vector<CNodeCards> cards(nodes.size());
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    const NodeTiming& n = nodes[k];
    CNodeCards& c = cards[k];
    c.number = n.node->GetNumber();
    c.doubled = n.doubled;
    c.runs = std::min(n.runs, kMaxRunsTransyt12);
    for (int i = 1; i <= c.runs; ++i) {
      CStageRun* run = n.sequence->GetStageRun(i);
      const int b = run->GetInterstageLength(), length = run->GetRequiredLength();
      const int d = run->GetStage() ? run->GetStage()->GetMinimum() : 0;
      c.length[i - 1] = b + length < d ? d - b : length;
      c.interstage[i - 1] = b;
      c.change[i - 1] = ChangeTime(n, i, m_layout);
    }
  }
  for (const CNodeCards& c : cards) {
    CTransytCard* card = m_append.Add(10);
    card->SetFieldInt(10, c.number);
    for (int i = 0; i < c.runs; ++i) card->SetFieldInt(20 + 5 * i, c.length[i]);
  }
  for (const CNodeCards& c : cards) {
    CTransytCard* card = m_append.Add(11);
    card->SetFieldInt(10, c.number);
    for (int i = 0; i < c.runs; ++i) card->SetFieldInt(20 + 5 * i, c.interstage[i]);
  }
  for (const CNodeCards& c : cards) {
    CTransytCard* card = m_append.Add(12);
    card->SetFieldInt(10, c.number);
    card->SetFieldInt(15, c.doubled ? 2 : 1);
    for (int i = 0; i < c.runs; ++i) card->SetFieldInt(20 + 5 * i, c.change[i]);
  }
}

void CTransytDeckBuilder::AddGreenPeriods(CMasterLink* link, CTransytCard* card) {
  CLinkRuns* runs = link->GetLinkRuns(m_flowGroupId);
  if (!runs) return;
  for (int k = 1; k <= std::min(runs->GetCount(), 2); ++k) {
    CLinkRun* run = runs->GetLinkRun(k);
    const int base = k == 1 ? 20 : 40;
    card->SetFieldInt(base, run->GetFirstRun()->GetPosition());
    card->SetFieldInt(base + 5, run->GetStartLag(true));
    card->SetFieldInt(base + 10, run->GetLastRun()->GetNext()->GetPosition());
    card->SetFieldInt(base + 15, run->GetEndLag(true));
  }
}
