#pragma once
// What a move of items changed in a kept picture of the network diagram: the layout view keeps the
// whole drawing as a picture, and a drag step draws again only the boxes where a moved item lay
// before and lies now (everything else in the picture is as it was). Items are told apart by their
// geometry's fingerprint, so that the caller need not know what a move drags along (lanes, stop
// lines, connectors of the links at a node, an automatic layout).
//
// Where the renderer's index serves (see CNetworkLayoutRenderer::m_pIndex), only the items that
// can show in the picture are taken, and a change looks only at the items the network noted as
// moved, come or gone since (model/geometry_changes.h), with the labels, print zones and key: the
// cost of a drag step follows what it moves and what the view shows, not the size of the network.
// Otherwise every item is taken and looked at.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/geometry_types.h"
#include "viewcore/network_layout_renderer.h"

class CDeviceContext;

class CLayoutDamage {
public:
  // Forgets what was taken: the next change is drawn whole.
  void Reset() {
    m_items.clear();
    m_taken = false;
    m_followsNotes = false;
  }
  bool IsTaken() const { return m_taken; }

  // Takes where the items lie and what they cover, as the kept picture shows them; `view`, when
  // given, is the part of the diagram (logical units) the picture shows.
  void Take(CNetworkLayoutRenderer& renderer, CDeviceContext* measure, const CRect* view = nullptr);

  // After geometry changed: the boxes (logical units) to draw again, the old and new extents of
  // every item whose geometry changed, an item gone or added included; what was taken follows
  // the change. False when the change cannot be told this way (nothing taken, or an item that
  // changed measures as nothing while it should be drawn, or the network's notes no longer reach
  // back): the caller draws everything.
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
  // The items to look at after a change, from the network's notes; false when they cannot be told.
  bool NotedItems(CNetworkLayoutRenderer& renderer, std::vector<CLayoutItemKey>& keys);
  // Compares the items' fingerprints with those taken; the old extents of what changed or went go
  // into boxes, what changed or came into `changed`.
  void Compare(const std::vector<std::pair<CLayoutItemKey, std::uint64_t>>& now, const std::vector<CLayoutItemKey>& gone,
               std::vector<CRect>& boxes, std::vector<CLayoutItemKey>& changed);
  std::unordered_map<CLayoutItemKey, CItem, CKeyHash> m_items;
  bool m_taken = false;
  bool m_followsNotes = false;
  std::uint64_t m_serial = 0;  // the network's, and the place in its notes taken up to
  std::uint64_t m_seen = 0;
};
