#pragma once
// What a move of items changed in a kept picture of the network diagram: the layout view keeps the
// whole drawing as a picture, and a drag step draws again only the boxes where a moved item lay
// before and lies now (everything else in the picture is as it was). Items are told apart by their
// geometry's fingerprint, so that the caller need not know what a move drags along (lanes, stop
// lines, connectors of the links at a node, an automatic layout).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/geometry_types.h"
#include "viewcore/network_layout_renderer.h"

class CDeviceContext;

class CLayoutDamage {
public:
  // Forgets what was taken: the next change is drawn whole.
  void Reset() { m_items.clear(); m_taken = false; }
  bool IsTaken() const { return m_taken; }

  // Takes where every item lies and what it covers, as the kept picture shows them.
  void Take(CNetworkLayoutRenderer& renderer, CDeviceContext* measure);

  // After geometry changed: the boxes (logical units) to draw again, the old and new extents of
  // every item whose geometry changed, an item gone or added included; what was taken follows
  // the change. False when the change cannot be told this way (nothing taken, or an item that
  // changed measures as nothing while it should be drawn): the caller draws everything.
  bool Update(CNetworkLayoutRenderer& renderer, CDeviceContext* measure, std::vector<CRect>& boxes);

private:
  struct CKeyHash {
    std::size_t operator()(const CLayoutItemKey& k) const {
      return std::hash<std::int64_t>()(k.id * 8 + k.kind);
    }
  };
  struct CItem {
    std::uint64_t fingerprint = 0;
    CRect extent;
    bool seen = false;
  };
  std::unordered_map<CLayoutItemKey, CItem, CKeyHash> m_items;
  bool m_taken = false;
};
