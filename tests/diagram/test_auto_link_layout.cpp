// The automatic link layout: node placement, nodes given to links without one, the relaxation
// of the new nodes, the lines between nodes and the entry stubs, each on a small network with its
// coordinates worked out by hand; the grouped pair step against a literal reading of the layout
// on random networks; the golden TRANSYT decks laid out inside the extent.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <fstream>
#include <random>
#include <sstream>

#include "cards/kelvor_doc_content.h"
#include "layout_fixtures.h"
#include "model/auto_link_layout.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/model_invariants.h"
#include "model/nodes.h"
#include "transyt/transyt_file_reader.h"

namespace {

constexpr double kExact = 1e-6;  // what a cosine of 90 degrees with the program's pi leaves over

#define EXPECT_POINT(p, ex, ey)      \
  do {                               \
    EXPECT_NEAR((p).x, (ex), kExact); \
    EXPECT_NEAR((p).y, (ey), kExact); \
  } while (false)

CDblPoint Head(const CKelvorLink* link) {
  const CDiagramLine& l = link->GetGraphics().GetLine();
  return {l.startX, l.startY};
}
CDblPoint Tail(const CKelvorLink* link) {
  const CDiagramLine& l = link->GetGraphics().GetLine();
  return {l.endX, l.endY};
}

// A network built by hand: nodes at given centres (or unplaced), major links at a node or without
// one, and the connectors that give links their upstream nodes. Separation 100.
struct CNetworkBuilder {
  CKelvorNetwork net{true};

  CNetworkBuilder() { net.GetNetworkGraphics().SetSharedLinkSeparation(100, false); }

  CKelvorNode* Node(int number, std::optional<CDblPoint> centre = std::nullopt, int diameter = 150) {
    CKelvorNode* node = net.CreateNode(number, NodeTypeNotSignalled);
    node->GetGraphics().SetDiameter(diameter, false);
    if (centre) node->GetGraphics().SetCentre(centre->x, centre->y);
    return node;
  }
  CMasterLink* Link(int number, CKelvorNode* node) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    if (node) node->GetLinksAtNode()->AddLink(link);
    return link;
  }
  void Feed(CKelvorLink* upstream, CKelvorLink* downstream) {
    EXPECT_NE(net.GetLinkConnectors()->AddConnector(upstream, downstream), nullptr);
  }
  void ExpectSound() const {
    for (const std::string& breach : CheckModelInvariants(net)) ADD_FAILURE() << breach;
  }
};

class AutoLinkLayout : public ::testing::Test, protected CNetworkBuilder {};

TEST_F(AutoLinkLayout, UnplacedNodesGoInRowsOfFourAtTwiceTheirDiameter) {
  for (int n = 1; n <= 5; ++n) Node(n * 10);
  Node(25, CDblPoint{-700, -800});  // placed already: kept, and not counted
  CKelvorNode* wide = Node(60, std::nullopt, 200);
  CAutoLinkLayout layout(&net);
  layout.Layout(true);
  const CDblPoint expected[] = {{300, 300}, {600, 300}, {900, 300}, {1200, 300}, {300, 600}};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(net.GetNodes()->FindNode(n * 10)->GetGraphics().GetCentre(), expected[n - 1]);
    EXPECT_TRUE(net.GetNodes()->FindNode(n * 10)->GetGraphics().IsPositionSet());
  }
  EXPECT_EQ(net.GetNodes()->FindNode(25)->GetGraphics().GetCentre(), (CDblPoint{-700, -800}));
  EXPECT_EQ(wide->GetGraphics().GetCentre(), (CDblPoint{800, 800}));  // the sixth: second row, second place
  EXPECT_TRUE(layout.NodesAdded().empty());
  EXPECT_EQ(layout.GetRelaxationPasses(), 0);
  ExpectSound();
}

// Two nodes 2000 apart, a link each way: n = 2, the centre line shifted 50 to side 0, clearance
// 230, p = 11: the links one separation apart, each 220 short of the centres.
TEST_F(AutoLinkLayout, TwoLinksBetweenFarNodesLieOneSeparationApart) {
  CKelvorNode* one = Node(1, CDblPoint{1000, 1000});
  CKelvorNode* two = Node(2, CDblPoint{3000, 1000});
  CMasterLink* east = Link(5, two);  // from 1 into 2
  CMasterLink* west = Link(6, one);  // from 2 into 1
  Feed(west, east);
  Feed(east, west);
  CAutoLinkLayout(&net).Layout(true);
  // Pairs with the first node are laid out from it: the line runs from near 2 towards 1.
  EXPECT_POINT(Head(east), 2780, 950);
  EXPECT_POINT(Tail(east), 1220, 950);
  // One separation on, on side 1, reversed (the +0.5 of the sideways shift carried).
  EXPECT_POINT(Head(west), 1220.5, 1050.5);
  EXPECT_POINT(Tail(west), 2780.5, 1050.5);
  EXPECT_TRUE(east->GetGraphics().IsPositionSet());
  EXPECT_TRUE(west->GetGraphics().IsPositionSet());
  ExpectSound();
}

TEST_F(AutoLinkLayout, ALinkBetweenCloseNodesIsTheShortestLinkLongInTheMiddle) {
  CKelvorNode* one = Node(1, CDblPoint{1000, 1000});
  CKelvorNode* two = Node(2, CDblPoint{1300, 1000});
  CMasterLink* entry = Link(3, one);
  CMasterLink* link = Link(4, two);
  Feed(entry, link);
  CAutoLinkLayout(&net).Layout(true);
  // L - 2c = -160 < 150: p = trunc(150 * 100 / 600) = 25.
  EXPECT_POINT(Head(link), 1225, 1000);
  EXPECT_POINT(Tail(link), 1075, 1000);
  EXPECT_NEAR(link->GetGraphics().GetLine().GetLineLength(), 150, kExact);
  ExpectSound();
}

// A master with two minor links takes a band of three; the next link between the same nodes goes
// one separation beyond the band.
TEST_F(AutoLinkLayout, AMasterWithMinorLinksTakesABandOfTheRoad) {
  CKelvorNode* one = Node(1, CDblPoint{0, 0});
  CKelvorNode* two = Node(2, CDblPoint{0, 3000});
  CMasterLink* entry = Link(3, one);
  CMasterLink* wide = Link(4, two);
  CMasterLink* next = Link(5, two);
  for (int n : {6, 7}) {
    CChildLink* lane = net.GetLinks()->CreateMinorLink(n);
    wide->GetChildLinks().AddChildLink(lane);
    two->GetLinksAtNode()->AddLink(lane);
    Feed(entry, lane);
  }
  wide->GetChildLinks().SetMasterPosition(1, false);  // the master between its two lanes
  Feed(entry, wide);
  Feed(entry, next);
  CAutoLinkLayout(&net).Layout(true);
  // Four links from 1 into 2: the centre line (0,3000)-(0,0) shifted 100*3/2 = 150 to side 0 (+x
  // here), S from (150, 2790) to (150, 210) with p = trunc(230 * 100 / 3000) = 7. The master, on
  // side 0 of its shared links, is shifted to side 1 by its one lane beyond it; its lanes lie one
  // separation on each side; the next master one separation beyond the first lane. Each shift
  // carries its half unit.
  EXPECT_POINT(Head(wide), 50.5, 2790.5);
  EXPECT_POINT(Tail(wide), 50.5, 210.5);
  const std::pair<int, double> across[] = {{6, -49}, {7, 151}, {5, -148.5}};
  for (const auto& [number, x] : across) {
    SCOPED_TRACE(number);
    const CKelvorLink* l = net.GetLinks()->FindLink(number);
    EXPECT_NEAR(Head(l).x, x, kExact);
    EXPECT_NEAR(Tail(l).x, x, kExact);
    EXPECT_NEAR(Head(l).y, Head(wide).y, 1.5);
  }
  ExpectSound();
}

// Neighbours on both sides cancel out: the stub stands at right angles to the last neighbour's line.
TEST_F(AutoLinkLayout, EntryStubsPointAwayFromTheNeighboursOrAcrossTheLastLine) {
  CKelvorNode* west = Node(1, CDblPoint{4000, 5000});
  CKelvorNode* middle = Node(2, CDblPoint{5000, 5000});
  CKelvorNode* east = Node(3, CDblPoint{6000, 5000});
  CMasterLink* fromWest = Link(10, middle);
  CMasterLink* westEntry = Link(11, west);
  CMasterLink* entry = Link(12, middle);
  CMasterLink* toEast = Link(13, east);
  Feed(westEntry, fromWest);
  Feed(entry, toEast);
  CAutoLinkLayout(&net).Layout(true);
  // The line from 3 into 2 has bearing 90; the stub's bearing 180 runs up the screen: its head
  // 230 above the centre, its tail 480.
  // (The sideways shift by 0 of a single entry carries its half unit.)
  EXPECT_POINT(Head(entry), 5000.5, 4770.5);
  EXPECT_POINT(Tail(entry), 5000.5, 4520.5);
  // Node 1's only neighbour lies east: its entry leaves to the west.
  EXPECT_POINT(Head(westEntry), 4000 - 230 + 0.5, 5000.5);
  EXPECT_POINT(Tail(westEntry), 4000 - 480 + 0.5, 5000.5);

  // Two entries at a node without neighbours: bearing 90, the stub shifted 50 to side 0 and the
  // second entry one separation on.
  CKelvorNode* lone = Node(4, CDblPoint{10000, 10000});
  CMasterLink* a = Link(20, lone);
  CMasterLink* b = Link(21, lone);
  CAutoLinkLayout(&net).Layout(true);
  EXPECT_POINT(Head(a), 10000 - 230 + 0.5, 10000 - 50 + 0.5);
  EXPECT_POINT(Tail(a), 10000 - 480 + 0.5, 10000 - 50 + 0.5);
  EXPECT_POINT(Head(b), 10000 - 230 + 1, 10000 + 50 + 1);
  EXPECT_POINT(Tail(b), 10000 - 480 + 1, 10000 + 50 + 1);
  ExpectSound();
}

TEST(AutoLinkLayoutNodes, ALinkWithoutANodeJoinsTheNodeWhereItsDownstreamLinkStarts) {
  struct Case {
    const char* name;
    bool otherFeeder;         // the downstream link also fed from node 7
    int firstOpposing, secondOpposing;  // a give-way control's opposing links (0: no control)
    int joins;                // node number (0: a new one)
  };
  for (const Case& c : {Case{"feeder at 7", true, 0, 0, 7}, Case{"feeder before give-way", true, 31, 0, 7},
                        Case{"first opposing", false, 31, 32, 5}, Case{"second opposing", false, 999, 32, 8},
                        Case{"opposing without node", false, 33, 999, 0}, Case{"nothing helps", false, 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    CNetworkBuilder b;
    CKelvorNetwork& net = b.net;
    CKelvorNode* seven = b.Node(7, CDblPoint{1000, 2000});
    CKelvorNode* nine = b.Node(9, CDblPoint{3000, 1000});
    b.Node(5, CDblPoint{-1000, 0});
    b.Node(8, CDblPoint{0, -1000});
    b.Link(31, net.GetNodes()->FindNode(5));
    b.Link(32, net.GetNodes()->FindNode(8));
    b.Link(33, nullptr);
    CMasterLink* feeder = b.Link(40, seven);
    CMasterLink* downstream = b.Link(41, nine);
    CMasterLink* link = b.Link(42, nullptr);
    if (c.firstOpposing != 0) {
      link->SetControlType(ControlGiveWay, false);
      link->GetPriorityLinkControl()->SetFirstOpposingLink(c.firstOpposing, false);
      link->GetPriorityLinkControl()->SetSecondOpposingLink(c.secondOpposing, false);
    }
    b.Feed(feeder, link);  // link 42's own upstream: node 7
    b.Feed(link, downstream);
    if (c.otherFeeder) b.Feed(feeder, downstream);
    CAutoLinkLayout layout(&net);
    layout.Layout(true);
    ASSERT_NE(link->GetNode(), nullptr);
    if (c.joins != 0) {
      EXPECT_EQ(link->GetNode()->GetNumber(), c.joins);
      EXPECT_TRUE(layout.NodesAdded().empty());
      continue;
    }
    // A new node numbered above the highest, not signalled, at the running mean of its
    // neighbours 7 and 9: ((3000, 1000) + (1000, 2000)) / 2; placed in the first pass, still in
    // the second.
    ASSERT_EQ(layout.NodesAdded().size(), 1u);
    CKelvorNode* added = layout.NodesAdded()[0];
    EXPECT_EQ(added, link->GetNode());
    EXPECT_EQ(added->GetNumber(), 10);
    EXPECT_EQ(added->GetNodeType(), NodeTypeNotSignalled);
    EXPECT_TRUE(added->GetGraphics().IsPositionSet());
    EXPECT_EQ(added->GetGraphics().GetCentre(), (CDblPoint{2000, 1500}));
    EXPECT_EQ(layout.GetRelaxationPasses(), 2);
    // The links to and from it are drawn between it and its neighbours.
    EXPECT_LT(std::hypot(Head(link).x - 2000, Head(link).y - 1500), 240);
    EXPECT_LT(std::hypot(Tail(downstream).x - 2000, Tail(downstream).y - 1500), 240);
    b.ExpectSound();
  }
}

// A chain of links without nodes ending at node 1: link k feeds link k+1, the last feeds a link
// at node 1. Each gets a new node, each new node neighbours the next, the last node 1.
std::vector<CMasterLink*> Chain(CKelvorNetwork& net, int length) {
  std::vector<CMasterLink*> chain;
  for (int i = 0; i < length; ++i) {
    chain.push_back(net.GetLinks()->CreateMajorLink(100 + i));
    if (i > 0) net.GetLinkConnectors()->AddConnector(chain[i - 1], chain[i]);
  }
  CMasterLink* end = net.GetLinks()->CreateMajorLink(99);
  net.GetNodes()->FindNode(1)->GetLinksAtNode()->AddLink(end);
  net.GetLinkConnectors()->AddConnector(chain.back(), end);
  return chain;
}

// Only moves right or down count: after a first pass that moves the last new node far up and left,
// the relaxation stops, although the first new node would still follow it.
TEST(AutoLinkLayoutNodes, TheRelaxationStopsWhenNoNewNodeMovesRightOrDown) {
  for (const int sign : {-1, 1}) {
    SCOPED_TRACE(sign);
    CNetworkBuilder b;
    CKelvorNetwork& net = b.net;
    b.Node(1, CDblPoint{8000.0 * sign, 6000.0 * sign});
    Chain(net, 2);
    CAutoLinkLayout layout(&net);
    layout.Layout(true);
    ASSERT_EQ(layout.NodesAdded().size(), 2u);
    const CDblPoint first = layout.NodesAdded()[0]->GetGraphics().GetCentre();
    const CDblPoint second = layout.NodesAdded()[1]->GetGraphics().GetCentre();
    if (sign < 0) {
      EXPECT_EQ(layout.GetRelaxationPasses(), 1);
      EXPECT_EQ(first, (CDblPoint{0, 0}));  // its neighbour was still at the origin
      EXPECT_EQ(second, (CDblPoint{-4000, -3000}));
    } else {
      // Towards +x and +y the passes go on until both nodes have closed up on node 1.
      EXPECT_GT(layout.GetRelaxationPasses(), 5);
      EXPECT_LT(layout.GetRelaxationPasses(), CAutoLinkLayout::kMaxRelaxationPasses);
      EXPECT_NEAR(second.x, 8000, 20);
      EXPECT_NEAR(first.x, 8000, 20);
    }
    b.ExpectSound();
  }
}

// A long chain creeps towards its end one node a pass: the relaxation gives up after 100 passes,
// every node placed.
TEST_F(AutoLinkLayout, TheRelaxationStopsAfterAHundredPasses) {
  Node(1, CDblPoint{20000, 20000});
  const std::vector<CMasterLink*> chain = Chain(net, 40);
  CAutoLinkLayout layout(&net);
  layout.Layout(true);
  EXPECT_EQ(layout.GetRelaxationPasses(), CAutoLinkLayout::kMaxRelaxationPasses);
  ASSERT_EQ(layout.NodesAdded().size(), 40u);
  for (CMasterLink* link : chain) {
    ASSERT_NE(link->GetNode(), nullptr);
    EXPECT_TRUE(link->GetNode()->GetGraphics().IsPositionSet());
    EXPECT_TRUE(link->GetGraphics().IsPositionSet());
  }
  // Still on its way: the head of the chain has not reached node 1.
  EXPECT_LT(layout.NodesAdded()[0]->GetGraphics().GetCentre().x, 19000);
  ExpectSound();
}

// With every node number taken above the highest node, a link that would need a new node keeps
// having none; nothing else changes.
TEST_F(AutoLinkLayout, NoNewNodeAboveTheHighestNumberLeavesTheLinkWithoutANode) {
  CKelvorNode* last = Node(kMaxNodeNumber, CDblPoint{500, 500});
  CMasterLink* downstream = Link(1, last);
  CMasterLink* link = Link(2, nullptr);
  Feed(link, downstream);
  CAutoLinkLayout layout(&net);
  layout.Layout(true);
  EXPECT_EQ(link->GetNode(), nullptr);
  EXPECT_TRUE(layout.NodesAdded().empty());
  EXPECT_EQ(net.GetNodes()->GetCount(), 1);
  EXPECT_FALSE(link->GetGraphics().IsPositionSet());
  EXPECT_TRUE(downstream->GetGraphics().IsPositionSet());  // an entry of its node
  ExpectSound();
}

// ---- The literal reading, against which the grouped pair step is checked ----

std::vector<CKelvorNode*> NodesInOrder(const CKelvorNetwork& net) {
  std::vector<CKelvorNode*> nodes;
  CKelvorNodes::CNodeIter it(*net.GetNodes());
  for (CKelvorNode* n = it.First(); n; n = it.Next()) nodes.push_back(n);
  return nodes;
}

std::vector<CKelvorLink*> LinksInOrder(const CKelvorNetwork& net) {
  std::vector<CKelvorLink*> links;
  CKelvorLinks::CLinkIter it(*net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next()) links.push_back(l);
  return links;
}

// Every link scanned for a node's neighbours, each once, in node-number order.
std::vector<CKelvorNode*> LiteralNeighbours(const CKelvorNetwork& net, const CKelvorNode* node) {
  std::map<int, CKelvorNode*> found;
  for (CKelvorLink* l : LinksInOrder(net)) {
    CKelvorNode* up = l->GetUpstreamNode();
    CKelvorNode* at = l->GetNode();
    if (up == node && at) found[at->GetNumber()] = at;
    if (at == node && up) found[up->GetNumber()] = up;
  }
  std::vector<CKelvorNode*> list;
  for (auto& [number, n] : found) list.push_back(n);
  return list;
}

// The layout as its steps read, every node pair and every link scanned in turn.
void LiteralLayout(CKelvorNetwork& net) {
  const int separation = net.GetNetworkGraphics().GetSharedLinkSeparation();
  for (CKelvorLink* l : LinksInOrder(net)) l->GetGraphics().SetPositionSet(false);
  int k = 0;
  for (CKelvorNode* n : NodesInOrder(net)) {
    if (n->GetGraphics().IsPositionSet()) continue;
    const int d = n->GetGraphics().GetDiameter();
    n->GetGraphics().SetCentre(2 * d * (k % 4 + 1), 2 * d * (1 + k / 4));
    ++k;
  }
  std::vector<CKelvorNode*> added;
  CKelvorLinkConnectors::CLinkConnectorIter connectors(*net.GetLinkConnectors());
  for (CKelvorLinkConnector* c = connectors.First(); c; c = connectors.Next()) {
    CKelvorLink* u = c->GetInLink();
    if (!u->IsMajorLink() || u->GetNode()) continue;
    CKelvorNode* node = CAutoLinkLayout::NodeForLinkWithoutNode(net, *u->AsMasterLink(), *c->GetOutLink());
    if (!node) {
      node = net.GetNodes()->AddNode(net.GetNodes()->GetMaxNodeNumber() + 1, NodeTypeNotSignalled);
      if (!node) continue;
      added.push_back(node);
    }
    node->GetLinksAtNode()->AddLink(u);
  }
  for (int pass = 0; pass < CAutoLinkLayout::kMaxRelaxationPasses && !added.empty(); ++pass) {
    bool moved = false;
    for (CKelvorNode* a : added) {
      const CDblPoint old = a->GetGraphics().GetCentre();
      const CDblPoint mean = CAutoLinkLayout::NeighbourMean(LiteralNeighbours(net, a));
      a->GetGraphics().SetCentre(std::trunc(mean.x), std::trunc(mean.y));
      moved = moved || std::trunc(mean.x) - std::trunc(old.x) > 5 || std::trunc(mean.y) - std::trunc(old.y) > 5;
    }
    if (!moved) break;
  }
  const std::vector<CKelvorNode*> nodes = NodesInOrder(net);
  for (CKelvorNode* n : nodes)
    for (std::size_t j = 1; j < nodes.size(); ++j) {
      CKelvorNode* m = nodes[j];
      int count = 0;
      for (CKelvorLink* l : LinksInOrder(net)) {
        const CKelvorNode *up = l->GetUpstreamNode(), *at = l->GetNode();
        if ((up == n && at == m) || (up == m && at == n)) ++count;
      }
      CDiagramLine line = CAutoLinkLayout::LineBetween(*n, *m, count, separation);
      for (CKelvorLink* l : LinksInOrder(net))
        if (l->IsMajorLink() && l->GetUpstreamNode() == n && l->GetNode() == m)
          line = CAutoLinkLayout::PlaceLinkOnLine(*l->AsMasterLink(), line, 1, separation);
      line = CDiagramLine(line.endX, line.endY, line.startX, line.startY);
      for (CKelvorLink* l : LinksInOrder(net))
        if (l->IsMajorLink() && l->GetUpstreamNode() == m && l->GetNode() == n)
          line = CAutoLinkLayout::PlaceLinkOnLine(*l->AsMasterLink(), line, 0, separation);
    }
  for (CKelvorNode* n : nodes) {
    int entries = 0;
    for (CKelvorLink* l : LinksInOrder(net)) entries += l->GetNode() == n && !l->GetUpstreamNode();
    CDiagramLine stub = CAutoLinkLayout::EntryStub(*n, LiteralNeighbours(net, n), entries, separation);
    for (CKelvorLink* l : LinksInOrder(net))
      if (l->IsMajorLink() && l->GetNode() == n && !l->GetUpstreamNode())
        stub = CAutoLinkLayout::PlaceLinkOnLine(*l->AsMasterLink(), stub, 1, separation);
  }
}

// A random network of a few nodes, some unplaced, and links of every kind: majors and minors, at a
// node or without one, some giving way, joined by random connectors (U-turns and links from a node
// back into it included). The same seed builds the same network.
void RandomNetwork(CKelvorNetwork& net, unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  net.GetNetworkGraphics().SetSharedLinkSeparation(pick(40, 160), false);
  const int nodeCount = pick(2, 8);
  std::vector<CKelvorNode*> nodes;
  while (static_cast<int>(nodes.size()) < nodeCount) {
    CKelvorNode* node = net.GetNodes()->AddNode(pick(1, 30), NodeTypeNotSignalled);
    if (!node) continue;
    node->GetGraphics().SetDiameter(pick(80, 300), false);
    if (pick(1, 5) > 1) node->GetGraphics().SetCentre(pick(-8000, 8000), pick(-8000, 8000));
    nodes.push_back(node);
  }
  if (pick(1, 4) == 1) nodes[1]->GetGraphics().SetCentre(nodes[0]->GetGraphics().GetCentre().x,
                                                        nodes[0]->GetGraphics().GetCentre().y);  // one on another
  std::vector<CKelvorLink*> links;
  std::vector<CMasterLink*> majors;
  const int linkCount = pick(4, 30);
  for (int number = 1; static_cast<int>(links.size()) < linkCount; number += pick(1, 3)) {
    if (!majors.empty() && pick(1, 5) == 1) {
      CMasterLink* master = majors[static_cast<std::size_t>(pick(0, static_cast<int>(majors.size()) - 1))];
      if (master->GetChildLinkCount() >= kMaxChildLinks) continue;
      CChildLink* child = net.GetLinks()->CreateMinorLink(number);
      master->GetChildLinks().AddChildLink(child);
      if (master->GetNode()) master->GetNode()->GetLinksAtNode()->AddLink(child);
      master->GetChildLinks().SetMasterPosition(pick(0, master->GetChildLinkCount()), false);
      links.push_back(child);
      continue;
    }
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    if (pick(1, 6) > 1) nodes[static_cast<std::size_t>(pick(0, nodeCount - 1))]->GetLinksAtNode()->AddLink(link);
    if (pick(1, 4) == 1) {
      link->SetControlType(ControlGiveWay, false);
      link->GetPriorityLinkControl()->SetFirstOpposingLink(pick(0, 40), false);
      link->GetPriorityLinkControl()->SetSecondOpposingLink(pick(0, 40), false);
    }
    link->GetGraphics().SetStartPoint(pick(-100, 100), pick(-100, 100), false);
    links.push_back(link);
    majors.push_back(link);
  }
  const int connectorCount = pick(linkCount, 2 * linkCount);
  for (int i = 0; i < connectorCount; ++i) {
    CKelvorLink* in = links[static_cast<std::size_t>(pick(0, linkCount - 1))];
    CKelvorLink* out = links[static_cast<std::size_t>(pick(0, linkCount - 1))];
    if (in != out && !net.GetLinkConnectors()->FindConnectorBetween(in, out))
      net.GetLinkConnectors()->AddConnector(in, out);
  }
}

TEST(AutoLinkLayoutRandom, TheGroupedPairsGiveTheLinesOfTheLiteralLayout) {
  int added = 0, placed = 0;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    CKelvorNetwork grouped{true}, literal{true};
    RandomNetwork(grouped, seed);
    RandomNetwork(literal, seed);
    CAutoLinkLayout layout(&grouped);
    layout.Layout(true);
    LiteralLayout(literal);
    added += static_cast<int>(layout.NodesAdded().size());
    for (const std::string& breach : CheckModelInvariants(grouped)) ADD_FAILURE() << breach;

    const std::vector<CKelvorNode*> gn = NodesInOrder(grouped), ln = NodesInOrder(literal);
    ASSERT_EQ(gn.size(), ln.size());
    for (std::size_t i = 0; i < gn.size(); ++i) {
      EXPECT_EQ(gn[i]->GetNumber(), ln[i]->GetNumber());
      EXPECT_EQ(gn[i]->GetGraphics().GetCentre(), ln[i]->GetGraphics().GetCentre()) << "node " << gn[i]->GetNumber();
      EXPECT_TRUE(gn[i]->GetGraphics().IsPositionSet());
    }
    const std::vector<CKelvorLink*> gl = LinksInOrder(grouped), ll = LinksInOrder(literal);
    ASSERT_EQ(gl.size(), ll.size());
    for (std::size_t i = 0; i < gl.size(); ++i) {
      const CDiagramLine& g = gl[i]->GetGraphics().GetLine();
      const CDiagramLine& l = ll[i]->GetGraphics().GetLine();
      EXPECT_EQ(g, l) << "link " << gl[i]->GetNumber();  // exactly, not nearly
      EXPECT_EQ(gl[i]->GetGraphics().IsPositionSet(), ll[i]->GetGraphics().IsPositionSet());
      EXPECT_EQ(gl[i]->GetNode() ? gl[i]->GetNode()->GetNumber() : 0,
                ll[i]->GetNode() ? ll[i]->GetNode()->GetNumber() : 0);
      placed += gl[i]->GetGraphics().IsPositionSet();
    }
  }
  // The networks exercised every step.
  EXPECT_GT(added, 10);
  EXPECT_GT(placed, 300);
}

// ---- Whole networks ----

std::string GoldenDeck(const std::string& name) {
  std::ifstream in(std::string(KELVOR_TEST_DATA) + "/transyt/golden/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Inside(const CDblPoint& p) {
  return p.x > -kDiagramExtent && p.x < kDiagramExtent && p.y > -kDiagramExtent && p.y < kDiagramExtent;
}

// Every node placed, every link at a node drawn, all inside the extent; a link's head nearer its
// node than its tail.
void ExpectLaidOut(const CKelvorNetwork& net) {
  for (const std::string& breach : CheckModelInvariants(net)) ADD_FAILURE() << breach;
  for (CKelvorNode* n : NodesInOrder(net)) {
    EXPECT_TRUE(n->GetGraphics().IsPositionSet()) << "node " << n->GetNumber();
    EXPECT_TRUE(Inside(n->GetGraphics().GetCentre())) << "node " << n->GetNumber();
  }
  for (CKelvorLink* l : LinksInOrder(net)) {
    CKelvorNode* node = l->GetNode();
    if (!node || !l->IsMajorLink() || l->GetUpstreamNode() == node) continue;
    SCOPED_TRACE(testing::Message() << "link " << l->GetNumber());
    EXPECT_TRUE(l->GetGraphics().IsPositionSet());
    EXPECT_TRUE(Inside(Head(l)) && Inside(Tail(l)));
    const CDblPoint c = node->GetGraphics().GetCentre();
    EXPECT_LT(std::hypot(Head(l).x - c.x, Head(l).y - c.y), std::hypot(Tail(l).x - c.x, Tail(l).y - c.y));
  }
}

TEST(AutoLinkLayoutDecks, GoldenDecksWithoutLayoutCardsAreLaidOutInsideTheExtent) {
  for (const char* name : {"small_network_t11.dat", "small_network_t12.dat"}) {
    SCOPED_TRACE(name);
    std::istringstream file(GoldenDeck(name));
    CKelvorDocContent doc;
    CTransytFileReader reader(doc, file, false, nullptr);
    reader.Load();
    CKelvorNetwork& net = doc.GetNetwork();
    ASSERT_GT(net.GetLinks()->GetCount(), 0);
    EXPECT_FALSE(net.HasGraphicalCoordinates());
    for (CKelvorNode* n : NodesInOrder(net)) EXPECT_FALSE(n->GetGraphics().IsPositionSet());
    CAutoLinkLayout(&net).Layout(true);
    EXPECT_TRUE(net.HasGraphicalCoordinates());
    ExpectLaidOut(net);
  }
}

TEST(AutoLinkLayoutDecks, ADeckWithLayoutCardsKeepsItsNodes) {
  std::istringstream file(GoldenDeck("small_network_t11_layout.dat"));
  CKelvorDocContent doc;
  CTransytFileReader reader(doc, file, false, nullptr);
  reader.Load();
  CKelvorNetwork& net = doc.GetNetwork();
  std::vector<CDblPoint> before;
  for (CKelvorNode* n : NodesInOrder(net)) before.push_back(n->GetGraphics().GetCentre());
  CAutoLinkLayout(&net).Layout(true);
  std::vector<CDblPoint> after;
  for (CKelvorNode* n : NodesInOrder(net)) after.push_back(n->GetGraphics().GetCentre());
  EXPECT_EQ(after, before);
  ExpectLaidOut(net);
}

TEST(AutoLinkLayoutDecks, TheLargeGridIsLaidOutAgainAsItStands) {
  auto grid = layout_fixtures::Grid500();
  CKelvorNetwork& net = grid->net;
  std::vector<CDblPoint> before;
  for (CKelvorNode* n : NodesInOrder(net)) before.push_back(n->GetGraphics().GetCentre());
  CAutoLinkLayout layout(&net);
  layout.Layout(true);
  EXPECT_TRUE(layout.NodesAdded().empty());
  std::vector<CDblPoint> after;
  for (CKelvorNode* n : NodesInOrder(net)) after.push_back(n->GetGraphics().GetCentre());
  EXPECT_EQ(after, before);
  ExpectLaidOut(net);
  // A second layout draws the same lines.
  std::vector<CDiagramLine> lines;
  for (CKelvorLink* l : LinksInOrder(net)) lines.push_back(l->GetGraphics().GetLine());
  CAutoLinkLayout(&net).Layout(true);
  for (std::size_t i = 0; CKelvorLink* l : LinksInOrder(net)) EXPECT_EQ(CDiagramLine(l->GetGraphics().GetLine()), lines[i++]);
}

}  // namespace
