#include "viewcore/layout_damage.h"

#include <unordered_set>

namespace {

// Extents are unions of pieces, each handed over in turn.
void WidenByPiece(CRect& into, const CRect& piece) {
  if (piece.IsEmpty()) return;
  if (into.IsEmpty()) into = piece;
  else into.UnionWith(piece);
}

}  // namespace

void CLayoutDamage::Take(CNetworkLayoutRenderer& renderer, CDeviceContext* measure) {
  m_items.clear();
  renderer.FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t fingerprint) {
    m_items[key].fingerprint = fingerprint;
  });
  renderer.MeasureItems(measure, {}, [&](const CLayoutItemKey& key, const CRect& extent) {
    WidenByPiece(m_items[key].extent, extent);
  });
  m_taken = true;
}

bool CLayoutDamage::Update(CNetworkLayoutRenderer& renderer, CDeviceContext* measure, std::vector<CRect>& boxes) {
  boxes.clear();
  if (!m_taken) return false;
  for (auto& [key, item] : m_items) item.seen = false;
  std::unordered_set<CLayoutItemKey, CKeyHash> changed;
  renderer.FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t fingerprint) {
    auto [it, added] = m_items.try_emplace(key);
    CItem& item = it->second;
    item.seen = true;
    if (!added && item.fingerprint == fingerprint) return;
    // Where it lay before is drawn again; where it lies now is measured below.
    if (!added && !item.extent.IsEmpty()) boxes.push_back(item.extent);
    item.fingerprint = fingerprint;
    item.extent = CRect{};
    changed.insert(key);
  });
  // Items that are gone leave their place to be drawn again.
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    if (!it->second.extent.IsEmpty()) boxes.push_back(it->second.extent);
    it = m_items.erase(it);
  }
  if (changed.empty()) return true;
  renderer.MeasureItems(
      measure, [&](const CLayoutItemKey& key) { return changed.count(key) > 0; },
      [&](const CLayoutItemKey& key, const CRect& extent) { WidenByPiece(m_items[key].extent, extent); });
  bool told = true;
  for (const CLayoutItemKey& key : changed) {
    const CRect& extent = m_items[key].extent;
    // A link, node or label that measures as nothing cannot be placed: draw it all. Connectors
    // measure as nothing while they are hidden.
    if (!extent.IsEmpty()) boxes.push_back(extent);
    else if (key.kind != CLayoutItemKey::Connector) told = false;
  }
  if (!told) Reset();
  return told;
}
