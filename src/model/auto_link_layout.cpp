#include "model/auto_link_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"

namespace {

CDblPoint Truncated(const CDblPoint& p) { return {std::trunc(p.x), std::trunc(p.y)}; }

// A line between two points that never has length 0: the end moved one unit right when they meet.
CDiagramLine LineOfLength(const CDblPoint& start, const CDblPoint& end) {
  CDiagramLine line(start.x, start.y, end.x, end.y);
  if (start == end) line.endX += 1;
  return line;
}

}  // namespace

// A link's node and upstream node as indexes into the nodes in number order (-1: none).
struct CAutoLinkLayout::CLinkEnds {
  CKelvorLink* link;
  int node;
  int upstream;
};

int CAutoLinkLayout::GetClearance(const CKelvorNode& node) { return node.GetGraphics().GetDiameter() + 80; }

void CAutoLinkLayout::Layout(bool clearLinkPositions) {
  CKelvorLinks::CLinkIter links(*m_network->GetLinks());
  if (clearLinkPositions)
    for (CKelvorLink* link = links.First(); link; link = links.Next()) link->GetGraphics().SetPositionSet(false);
  PlaceUnplacedNodes();
  GiveNodesToLinks();

  // From here on no link changes its node: each link's two nodes and each node's neighbours are
  // found once, where a literal reading would scan every link for every node (and every pair).
  std::vector<CKelvorNode*> nodes;
  std::unordered_map<const CKelvorNode*, int> indexOf;
  nodes.reserve(static_cast<std::size_t>(m_network->GetNodes()->GetCount()));
  CKelvorNodes::CNodeIter nodeIt(*m_network->GetNodes());
  for (CKelvorNode* node = nodeIt.First(); node; node = nodeIt.Next()) {
    indexOf.emplace(node, static_cast<int>(nodes.size()));
    nodes.push_back(node);
  }
  const auto index = [&](const CKelvorNode* node) {
    auto it = node ? indexOf.find(node) : indexOf.end();
    return it == indexOf.end() ? -1 : it->second;
  };
  std::vector<CLinkEnds> ends;
  ends.reserve(static_cast<std::size_t>(m_network->GetLinks()->GetCount()));
  std::vector<std::vector<int>> neighbours(nodes.size());
  for (CKelvorLink* link = links.First(); link; link = links.Next()) {
    const CLinkEnds e{link, index(link->GetDownstreamNode()), index(link->GetUpstreamNode())};
    ends.push_back(e);
    if (e.node >= 0 && e.upstream >= 0) {
      neighbours[static_cast<std::size_t>(e.node)].push_back(e.upstream);
      neighbours[static_cast<std::size_t>(e.upstream)].push_back(e.node);
    }
  }
  // Each neighbour once, in node-number order.
  for (std::vector<int>& list : neighbours) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }

  std::vector<std::vector<CKelvorNode*>> aroundAdded;
  for (CKelvorNode* added : m_nodesAdded) {
    std::vector<CKelvorNode*>& around = aroundAdded.emplace_back();
    for (const int n : neighbours[static_cast<std::size_t>(index(added))])
      around.push_back(nodes[static_cast<std::size_t>(n)]);
  }
  RelaxAddedNodes(aroundAdded);
  PlaceLinksBetweenNodes(ends, nodes);
  PlaceEntryLinks(ends, neighbours, nodes);
}

// Unplaced nodes form rows of four, each spaced by twice its own diameter.
void CAutoLinkLayout::PlaceUnplacedNodes() {
  int k = 0;
  for (const auto& [number, base] : m_network->GetNodes()->ByNumber()) {
    auto* node = static_cast<CKelvorNode*>(base);
    CNodeGraphics& graphics = node->GetGraphics();
    if (graphics.IsPositionSet()) continue;
    const int d2 = 2 * graphics.GetDiameter();
    graphics.SetCentre(d2 * (k % 4 + 1), d2 * (1 + k / 4));
    ++k;
  }
}

CKelvorNode* CAutoLinkLayout::NodeForLinkWithoutNode(const CKelvorNetwork& network, CMasterLink& link,
                                                     const CKelvorLink& downstream) {
  if (CKelvorNode* node = downstream.GetUpstreamNode()) return node;
  if (const CPriorityLinkControl* giveWay = link.GetPriorityLinkControl()) {
    for (const int opposing : {giveWay->GetFirstOpposingLink(), giveWay->GetSecondOpposingLink()}) {
      const CKelvorLink* other = network.GetLinks()->FindLink(opposing);
      if (other && other->GetNode()) return other->GetNode();
    }
  }
  return nullptr;
}

// A master link without a node that feeds another link has its stop line where that link starts.
void CAutoLinkLayout::GiveNodesToLinks() {
  CKelvorLinkConnectors::CLinkConnectorIter it(*m_network->GetLinkConnectors());
  for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) {
    CKelvorLink* in = c->GetInLink();
    if (!in->IsMajorLink() || in->GetNode()) continue;
    CMasterLink* master = in->AsMasterLink();
    CKelvorNode* node = NodeForLinkWithoutNode(*m_network, *master, *c->GetOutLink());
    if (!node) {
      CKelvorNodes* nodes = m_network->GetNodes();
      // No number is left above the highest: the link stays without a node, as it came.
      node = nodes->AddNode(nodes->GetMaxNodeNumber() + 1, NodeTypeNotSignalled);
      if (!node) continue;
      m_nodesAdded.push_back(node);
    }
    node->GetLinksAtNode()->AddLink(master);
  }
}

CDblPoint CAutoLinkLayout::NeighbourMean(const std::vector<CKelvorNode*>& neighbours) {
  if (neighbours.empty()) return {0, 0};
  CDblPoint mean = Truncated(neighbours.front()->GetGraphics().GetCentre());
  for (std::size_t i = 1; i < neighbours.size(); ++i) {
    const CDblPoint c = neighbours[i]->GetGraphics().GetCentre();
    mean = {(c.x + mean.x) / 2, (c.y + mean.y) / 2};
  }
  return mean;
}

// Each new node moves to the mean of its neighbours, in passes, until a pass moves none of them
// more than a few units right or down (moves left or up are not counted), or the passes run out:
// without the limit a long chain of new nodes creeps towards its end for a very long time.
void CAutoLinkLayout::RelaxAddedNodes(const std::vector<std::vector<CKelvorNode*>>& around) {
  m_relaxationPasses = 0;
  if (m_nodesAdded.empty()) return;
  bool moved = true;
  while (moved && m_relaxationPasses < kMaxRelaxationPasses) {
    ++m_relaxationPasses;
    moved = false;
    for (std::size_t i = 0; i < m_nodesAdded.size(); ++i) {
      CNodeGraphics& graphics = m_nodesAdded[i]->GetGraphics();
      const CDblPoint old = Truncated(graphics.GetCentre());
      const CDblPoint now = Truncated(NeighbourMean(around[i]));
      graphics.SetCentre(now.x, now.y);
      if (now.x - old.x > kRelaxationStep || now.y - old.y > kRelaxationStep) moved = true;
    }
  }
}

CDiagramLine CAutoLinkLayout::LineBetween(const CKelvorNode& node, const CKelvorNode& other, int linkCount,
                                          int separation) {
  CDiagramLine centres =
      LineOfLength(Truncated(other.GetGraphics().GetCentre()), Truncated(node.GetGraphics().GetCentre()));
  centres.ShiftLineSideways(0, separation * (linkCount - 1) / 2);
  // A long line stops the clearance short of each centre; a short one is the shortest link long,
  // centred between the nodes.
  const int clearance = GetClearance(node);
  const double length = centres.GetLineLength();
  const int percent = static_cast<int>(length - 2 * clearance < kShortestLink
                                           ? (length - kShortestLink) * 100 / (2 * length)
                                           : clearance * 100 / length);
  return LineOfLength(Truncated(centres.GetLinePointAtPercent(100 - percent)),
                      Truncated(centres.GetLinePointAtPercent(percent)));
}

CDiagramLine CAutoLinkLayout::PlaceLinkOnLine(CMasterLink& master, const CDiagramLine& line, int forward,
                                              int separation) {
  const CChildLinks& children = master.GetChildLinks();
  CLinkGraphics& graphics = master.GetGraphics();
  const int k = children.GetCount(), q = children.GetMasterPosition(), side = graphics.GetSharedLinksSide();
  CDiagramLine own = line;
  if (k > 0) own.ShiftLineSideways(forward, separation * (side == forward ? q : k - q));
  graphics.SetStartPoint(own.startX, own.startY, false);
  graphics.SetEndPoint(own.endX, own.endY, false);
  const CDiagramLine last = graphics.UpdateSharedLinkLines();
  // The group's outermost line on the forward side.
  CDiagramLine next = side == forward ? last
                      : q == 0        ? CDiagramLine(graphics.GetLine())
                                      : CDiagramLine(children.GetChild(0)->GetGraphics().GetLine());
  next.ShiftLineSideways(forward, separation);
  return next;
}

// Each pair of nodes takes its links once. A literal reading treats every ordered pair (N, M) with
// M from the second node on, each time overwriting what an earlier treatment of the same pair set;
// what stands in the end is the last treatment: (first node, other) for pairs with the first node,
// (higher, lower) for other pairs, (N, N) for links from a node back into itself except the first
// node's, which are never treated.
void CAutoLinkLayout::PlaceLinksBetweenNodes(const std::vector<CLinkEnds>& ends,
                                             const std::vector<CKelvorNode*>& nodes) {
  struct CBetween {
    int low, high;
    const CLinkEnds* ends;
  };
  std::vector<CBetween> between;
  for (const CLinkEnds& e : ends)
    if (e.node >= 0 && e.upstream >= 0) between.push_back({std::min(e.node, e.upstream), std::max(e.node, e.upstream), &e});
  // Pairs together, each pair's links kept in number order.
  std::stable_sort(between.begin(), between.end(),
                   [](const CBetween& a, const CBetween& b) { return a.low != b.low ? a.low < b.low : a.high < b.high; });
  const int separation = m_network->GetNetworkGraphics().GetSharedLinkSeparation();
  for (auto first = between.begin(); first != between.end();) {
    auto last = first;
    while (last != between.end() && last->low == first->low && last->high == first->high) ++last;
    const int low = first->low, high = first->high;
    const int count = static_cast<int>(last - first);
    const auto group = first;
    first = last;
    if (low == 0 && high == 0) continue;
    const int n = low == 0 ? low : high, m = low == 0 ? high : low;
    CDiagramLine line = LineBetween(*nodes[static_cast<std::size_t>(n)], *nodes[static_cast<std::size_t>(m)], count,
                                    separation);
    const auto placeFrom = [&](int upstream, int node, int forward) {
      for (auto it = group; it != last; ++it)
        if (it->ends->upstream == upstream && it->ends->node == node && it->ends->link->IsMajorLink())
          line = PlaceLinkOnLine(*it->ends->link->AsMasterLink(), line, forward, separation);
    };
    placeFrom(n, m, 1);
    line = CDiagramLine(line.endX, line.endY, line.startX, line.startY);
    placeFrom(m, n, 0);
  }
}

CDiagramLine CAutoLinkLayout::EntryStub(const CKelvorNode& node, const std::vector<CKelvorNode*>& neighbours,
                                        int entryCount, int separation) {
  const CDblPoint centre = node.GetGraphics().GetCentre();
  // The sum of the directions towards the neighbours, each 1000 long.
  CDblPoint sum;
  double lastBearing = 0;
  for (const CKelvorNode* neighbour : neighbours) {
    const CDblPoint at = neighbour->GetGraphics().GetCentre();
    CDiagramLine towards(at.x, at.y, centre.x, centre.y);
    towards.SetLineLength(1000);
    const CDblPoint v = towards.GetLinePercentVector(100);
    sum = {sum.x + v.x, sum.y + v.y};
    lastBearing = towards.GetLineBearing();
  }
  // Away from the neighbours; without a clear direction, across the last neighbour's line.
  double bearing = std::fabs(sum.x) > 10 || std::fabs(sum.y) > 10 ? std::atan2(sum.y, sum.x) * (180 / kLinePi) + 90
                                                                   : lastBearing + 90;
  while (bearing < 0) bearing += 360;
  while (bearing >= 360) bearing -= 360;
  // From the clearance to the clearance + the stub's length from the centre, the head nearer.
  CDiagramLine stub;
  stub.InitLineFromBearing(centre.x, centre.y, bearing, GetClearance(node) + kEntryStubLength);
  const CDblPoint end{stub.endX, stub.endY};
  stub.SetLineLength(kEntryStubLength);
  stub.MoveLineEndTo(end.x, end.y);
  stub.ShiftLineSideways(0, separation * (entryCount - 1) / 2);
  return stub;
}

// The links that enter the network at a node (no link feeds them from another node) fan out on
// stubs on the side away from its neighbours.
void CAutoLinkLayout::PlaceEntryLinks(const std::vector<CLinkEnds>& ends,
                                      const std::vector<std::vector<int>>& neighbours,
                                      const std::vector<CKelvorNode*>& nodes) {
  std::vector<int> entryCount(nodes.size(), 0);
  std::vector<std::vector<CMasterLink*>> entries(nodes.size());
  for (const CLinkEnds& e : ends) {
    if (e.node < 0 || e.upstream >= 0) continue;
    ++entryCount[static_cast<std::size_t>(e.node)];
    if (e.link->IsMajorLink()) entries[static_cast<std::size_t>(e.node)].push_back(e.link->AsMasterLink());
  }
  const int separation = m_network->GetNetworkGraphics().GetSharedLinkSeparation();
  std::vector<CKelvorNode*> around;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (entries[i].empty()) continue;
    around.clear();
    for (const int n : neighbours[i]) around.push_back(nodes[static_cast<std::size_t>(n)]);
    CDiagramLine stub = EntryStub(*nodes[i], around, entryCount[i], separation);
    for (CMasterLink* master : entries[i]) stub = PlaceLinkOnLine(*master, stub, 1, separation);
  }
}
