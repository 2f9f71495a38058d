#pragma once

#include <vector>

class CKelvorNetwork;
class CKelvorNode;

// Lays out a network's diagram after an import without coordinates, and again whenever the layout view
// is in Auto Link Repositioning mode: places nodes that have no position, gives a node to links that
// have none and draws every link as a straight line between the nodes it joins. Made for one call of
// Layout and then discarded; the nodes it creates stay in the network.
class CAutoLinkLayout {
public:
  explicit CAutoLinkLayout(CKelvorNetwork* network) : m_network(network) {}
  CAutoLinkLayout(const CAutoLinkLayout&) = delete;
  CAutoLinkLayout& operator=(const CAutoLinkLayout&) = delete;
  virtual ~CAutoLinkLayout() = default;

  void Layout(bool clearLinkPositions);
  static int GetClearance(const CKelvorNode& node);

  const std::vector<CKelvorNode*>& NodesAdded() const { return m_nodesAdded; }

private:
  void PlaceUnplacedNodes();

  CKelvorNetwork* m_network;
  std::vector<CKelvorNode*> m_nodesAdded;
};
