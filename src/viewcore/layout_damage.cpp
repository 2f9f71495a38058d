/*
 * Works out which rectangles of the diagram must be drawn again after a change. Take stores a
 * fingerprint and an extent for each item; Update compares them with the present state and fills
 * boxes with the old and new places of what changed. It either follows the network's change notes
 * from the last position read or, when Take could not set that up, goes through all the items the
 * renderer reports. Update needs a Take before it, and false from it means that the boxes do not
 * tell the whole change.
 */
#include "viewcore/layout_damage.h"

#include <algorithm>

#include "model/kelvor_network.h"
#include "model/master_link.h"

namespace {

// Extents are unions of pieces, each handed over in turn.
void WidenByPiece(CRect& into, const CRect& piece) {
  // An empty piece changes nothing, and the first piece with an area replaces the empty extent.
  if (piece.IsEmpty()) return;
  if (into.IsEmpty()) into = piece;
  else into.UnionWith(piece);
}

}  // namespace

void CLayoutDamage::Take(CNetworkLayoutRenderer& renderer, CDeviceContext* measure, const CRect* view) {
  m_items.clear();
  std::vector<CLayoutItemKey> near;
  // Only items near the view are recorded on this route. One further off enters the record when a
  // note names it, and then counts as new.
  m_followsNotes = view != nullptr && renderer.ItemsNear(*view, near);
  if (m_followsNotes) {
    for (const CLayoutItemKey& key : near) {
      std::uint64_t fingerprint = 0;
      if (renderer.FingerprintItem(key, fingerprint)) m_items[key].fingerprint = fingerprint;
    }
    renderer.MeasureItems(measure, near, [&](const CLayoutItemKey& key, const CRect& extent) {
      WidenByPiece(m_items[key].extent, extent);
    });
    // The fingerprints above already reflect the notes made so far, so the next Update reads on
    // from this end.
    const CGeometryChanges& changes = renderer.m_pNetwork->GetGeometryChanges();
    m_serial = changes.Serial();
    m_seen = changes.End();
  } else {
    renderer.FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t fingerprint) {
      m_items[key].fingerprint = fingerprint;
    });
    renderer.MeasureItems(measure, std::function<bool(const CLayoutItemKey&)>(), [&](const CLayoutItemKey& key, const CRect& extent) {
      WidenByPiece(m_items[key].extent, extent);
    });
  }
  m_taken = true;
}

bool CLayoutDamage::NotedItems(CNetworkLayoutRenderer& renderer, std::vector<CLayoutItemKey>& keys) {
  CKelvorNetwork* network = renderer.m_pNetwork;
  if (network == nullptr) return false;
  const CGeometryChanges& changes = network->GetGeometryChanges();
  const CGeometryChange* notes = nullptr;
  std::size_t count = 0;
  // m_seen is a position within the notes of one serial. With another serial, or when Since cannot
  // serve that position, the changes in between are unknown and the caller has to give up the
  // record.
  if (changes.Serial() != m_serial || !changes.Since(m_seen, notes, count)) return false;
  m_seen = changes.End();
  for (std::size_t i = 0; i < count; ++i) {
    const CGeometryChange& note = notes[i];
    switch (note.kind) {
      case CGeometryChange::Link: {
        // The key is added even when the link no longer exists; Update then gets no fingerprint
        // for it and lists it as gone.
        keys.push_back({CLayoutItemKey::Link, note.id});
        CKelvorLink* link = network->GetLinks()->FindLinkById(int(note.id));
        if (link == nullptr) break;
        // A minor link is drawn with its major link; connectors run between their links' lines.
        if (!link->IsMajorLink() && link->GetMasterLink() != nullptr)
          keys.push_back({CLayoutItemKey::Link, link->GetMasterLink()->GetId()});
        for (CLinkConnectorList* list : {link->GetInflowList(), link->GetOutflowList()})
          if (list != nullptr)
            for (const auto& [pair, c] : list->Entries()) keys.push_back({CLayoutItemKey::Connector, c->GetKey()});
        break;
      }
      case CGeometryChange::Node: keys.push_back({CLayoutItemKey::Node, note.id}); break;
      case CGeometryChange::Connector: keys.push_back({CLayoutItemKey::Connector, note.id}); break;
    }
  }
  // unique drops only equal neighbours, so the keys are sorted first. Two notes for link 7 end as
  // one key.
  std::sort(keys.begin(), keys.end(),
            [](const CLayoutItemKey& a, const CLayoutItemKey& b) { return a.kind != b.kind ? a.kind < b.kind : a.id < b.id; });
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return true;
}

void CLayoutDamage::Compare(const std::vector<std::pair<CLayoutItemKey, std::uint64_t>>& now,
                            const std::vector<CLayoutItemKey>& gone, std::vector<CRect>& boxes,
                            std::vector<CLayoutItemKey>& changed) {
  for (const auto& [key, fingerprint] : now) {
    auto [it, added] = m_items.try_emplace(key);
    CItem& item = it->second;
    // A new item counts as changed whatever its fingerprint, because its fresh entry holds nothing
    // real to compare with.
    if (!added && item.fingerprint == fingerprint) continue;
    // Where it lay before is drawn again; where it lies now is measured by the caller.
    if (!added && !item.extent.IsEmpty()) boxes.push_back(item.extent);
    item.fingerprint = fingerprint;
    // Extents only ever widen, so the old one must be cleared before measuring. An item moved from
    // 0..10 to 50..60 would otherwise measure as 0..60.
    item.extent = CRect{};
    changed.push_back(key);
  }
  // Items that are gone leave their place to be drawn again.
  for (const CLayoutItemKey& key : gone) {
    const auto it = m_items.find(key);
    // An item that was never recorded, such as one added and deleted between two updates, has no
    // old place to draw again.
    if (it == m_items.end()) continue;
    if (!it->second.extent.IsEmpty()) boxes.push_back(it->second.extent);
    m_items.erase(it);
  }
}

bool CLayoutDamage::Update(CNetworkLayoutRenderer& renderer, CDeviceContext* measure, std::vector<CRect>& boxes) {
  boxes.clear();
  if (!m_taken) return false;
  std::vector<std::pair<CLayoutItemKey, std::uint64_t>> now;
  std::vector<CLayoutItemKey> gone;
  if (m_followsNotes) {
    std::vector<CLayoutItemKey> noted;
    if (!NotedItems(renderer, noted)) {
      Reset();
      return false;
    }
    for (const CLayoutItemKey& key : noted) {
      std::uint64_t fingerprint = 0;
      if (renderer.FingerprintItem(key, fingerprint)) now.emplace_back(key, fingerprint);
      else gone.push_back(key);
    }
    // The labels, print zones and key, which the notes do not follow, are looked at every time.
    for (auto& [key, item] : m_items)
      if (key.kind == CLayoutItemKey::Label || key.kind == CLayoutItemKey::PrintZone || key.kind == CLayoutItemKey::LinkTextKey)
        item.seen = false;
    renderer.FingerprintItems(
        [&](const CLayoutItemKey& key, std::uint64_t fingerprint) {
          now.emplace_back(key, fingerprint);
          // find is used because operator[] would insert the item, and Compare would then no
          // longer see it as new.
          if (const auto it = m_items.find(key); it != m_items.end()) it->second.seen = true;
        },
        false);
    for (auto& [key, item] : m_items)
      if ((key.kind == CLayoutItemKey::Label || key.kind == CLayoutItemKey::PrintZone ||
           key.kind == CLayoutItemKey::LinkTextKey) &&
          !item.seen)
        gone.push_back(key);
  } else {
    // Marks left by an earlier Update would hide items that have since gone.
    for (auto& [key, item] : m_items) item.seen = false;
    renderer.FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t fingerprint) {
      now.emplace_back(key, fingerprint);
      if (const auto it = m_items.find(key); it != m_items.end()) it->second.seen = true;
    });
    // Gone items are only listed here: Compare still needs their extents, and erasing them would
    // break this loop over the map.
    for (auto& [key, item] : m_items)
      if (!item.seen) gone.push_back(key);
  }
  std::vector<CLayoutItemKey> changed;
  Compare(now, gone, boxes, changed);
  // Nothing needs measuring, but boxes may still hold the places of items that are gone.
  if (changed.empty()) return true;
  // Compare has emptied these extents and saved the old ones in boxes, so a moved node ends with
  // two boxes, its old place and its new one.
  renderer.MeasureItems(measure, changed,
                        [&](const CLayoutItemKey& key, const CRect& extent) { WidenByPiece(m_items[key].extent, extent); });
  bool told = true;
  for (const CLayoutItemKey& key : changed) {
    const CRect& extent = m_items[key].extent;
    // A link, node or label that measures as nothing cannot be placed: draw it all. Connectors
    // measure as nothing while they are hidden.
    if (!extent.IsEmpty()) boxes.push_back(extent);
    else if (key.kind != CLayoutItemKey::Connector) told = false;
  }
  // Some boxes may already be filled when this returns false, so the result must be checked before
  // they are used.
  if (!told) Reset();
  return told;
}
