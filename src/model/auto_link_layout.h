#pragma once

#include <vector>

#include "platform/diagram_line.h"
#include "platform/geometry_types.h"

class CKelvorNetwork;
class CKelvorNode;
class CKelvorLink;
class CMasterLink;

// Lays out a network's diagram after an import without coordinates, and again whenever the layout view
// is in Auto Link Repositioning mode: places nodes that have no position, gives a node to links that
// have none and draws every link as a straight line between the nodes it joins, parallel links side by
// side, and the links entering the network at a node fanned out on the side away from its neighbours.
// Made for one call of Layout and then discarded; the nodes it creates stay in the network.
//
// The steps, in order: (1) with clearLinkPositions every link counts as not placed; (2) nodes without a
// position go in rows of four; (3) a master link without a node that feeds another link joins the node
// where that link's other feeders stop, else the node of a link it gives way to, else a new node; (4)
// the new nodes move to the mean of their neighbours; (5) the links between each pair of nodes are
// drawn; (6) the entry links of each node are drawn as stubs.
class CAutoLinkLayout {
public:
  // The relaxation of the new nodes stops after this many passes whatever the nodes still do.
  static constexpr int kMaxRelaxationPasses = 100;
  // A pass that moves no new node further than this (right or down) ends the relaxation.
  static constexpr int kRelaxationStep = 5;
  // The shortest line drawn between two nodes, and the length of an entry stub.
  static constexpr int kShortestLink = 150;
  static constexpr int kEntryStubLength = 250;

  explicit CAutoLinkLayout(CKelvorNetwork* network) : m_network(network) {}
  CAutoLinkLayout(const CAutoLinkLayout&) = delete;
  CAutoLinkLayout& operator=(const CAutoLinkLayout&) = delete;
  virtual ~CAutoLinkLayout() = default;

  void Layout(bool clearLinkPositions);
  // How far a link stops short of the node's centre: its diameter + 80.
  static int GetClearance(const CKelvorNode& node);

  // The nodes this layout created for links that had none, in the order of creation.
  const std::vector<CKelvorNode*>& NodesAdded() const { return m_nodesAdded; }
  // The passes the relaxation of the new nodes took (0 when none were created).
  int GetRelaxationPasses() const { return m_relaxationPasses; }

  // The geometry of the steps, each on nodes and counts that the caller has found.
  //
  // The running pairwise mean of the neighbours' centres: the first's, truncated, then halfway from
  // there towards each further one; (0, 0) without neighbours. Not truncated.
  static CDblPoint NeighbourMean(const std::vector<CKelvorNode*>& neighbours);
  // The line on which the first master link from `node` into `other` is placed (a master link the
  // other way takes it reversed), with `linkCount` links between the two in all: it runs from near
  // `other` to near `node`, the band of all the links centred on the line between the centres.
  static CDiagramLine LineBetween(const CKelvorNode& node, const CKelvorNode& other, int linkCount, int separation);
  // The stub on which the first entry link of `node` is placed, pointing away from its neighbours,
  // with `entryCount` entry links in all.
  static CDiagramLine EntryStub(const CKelvorNode& node, const std::vector<CKelvorNode*>& neighbours, int entryCount,
                                int separation);
  // Places the master link with its minor links on the line, shifted to side `forward` (0 or 1) by
  // its minor links' share, and returns the line for the next master link: one separation beyond
  // the group, on that side.
  static CDiagramLine PlaceLinkOnLine(CMasterLink& master, const CDiagramLine& line, int forward, int separation);

  // The node that a master link without a node, feeding `downstream`, is to join by (3) above, or
  // null when a new node is needed.
  static CKelvorNode* NodeForLinkWithoutNode(const CKelvorNetwork& network, CMasterLink& link,
                                            const CKelvorLink& downstream);

private:
  struct CLinkEnds;
  void PlaceUnplacedNodes();
  void GiveNodesToLinks();
  // `around`: each added node's neighbours, in node-number order.
  void RelaxAddedNodes(const std::vector<std::vector<CKelvorNode*>>& around);
  void PlaceLinksBetweenNodes(const std::vector<CLinkEnds>& ends, const std::vector<CKelvorNode*>& nodes);
  void PlaceEntryLinks(const std::vector<CLinkEnds>& ends, const std::vector<std::vector<int>>& neighbours,
                       const std::vector<CKelvorNode*>& nodes);

  CKelvorNetwork* m_network;
  std::vector<CKelvorNode*> m_nodesAdded;
  int m_relaxationPasses = 0;
};
