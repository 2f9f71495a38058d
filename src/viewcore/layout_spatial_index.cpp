/*
 * Keeps boxes of links, nodes and connectors in a grid of squares, so that a search looks at a few
 * squares instead of the whole network. Refresh either replays the network's notes through Apply
 * or files everything again through Rebuild; both end in Set, which hands a slot of m_entries to
 * File and Unfile. The squares, m_apart and m_slots hold slot numbers, so a slot has to leave
 * those lists before it is reused. Find gathers candidates from the squares and then tests their
 * exact boxes.
 */
#include "viewcore/layout_spatial_index.h"

#include <algorithm>
#include <cmath>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"

namespace {

// Coordinates held within what a box of ints can hold with room to widen it.
int Held(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

}  // namespace

// The ends may come in either order, and rounding goes outwards so that the whole box holds the
// line: (10.2, 5) to (3.7, 9.1) gives left 3, top 5, right 11, bottom 10.
CRect CLayoutSpatialIndex::LineBox(double startX, double startY, double endX, double endY) {
  return CRect{Held(std::floor(std::min(startX, endX))), Held(std::floor(std::min(startY, endY))),
               Held(std::ceil(std::max(startX, endX))), Held(std::ceil(std::max(startY, endY)))};
}

CRect CLayoutSpatialIndex::NodeBox(double centreX, double centreY, int diameter) {
  // The circle is half the diameter from the centre; the number in it, half the diameter high,
  // is at most about as wide as the diameter on either side however many digits it has.
  const double reach = std::abs(double(diameter)) + 2;
  // With a diameter of 100 the reach is 102, so a node centred on (500, 500) is filed under 398 to
  // 602 both ways.
  return CRect{Held(std::floor(centreX - reach)), Held(std::floor(centreY - reach)), Held(std::ceil(centreX + reach)),
               Held(std::ceil(centreY + reach))};
}

// Coordinates from -32768 to 32767 are shifted to start at 0 and divided by 1,024, giving squares
// 0 to 63: 0 falls in square 32 and 1500 in 33. Anything farther out lands in a border square.
// Such items are still found, because Find clamps its own box the same way and then compares the
// unclamped boxes.
CLayoutSpatialIndex::CCellRange CLayoutSpatialIndex::CellsOf(const CRect& box) {
  const auto cell = [](int v) {
    return std::clamp((std::clamp(v, -32768, 32767) + 32768) >> kCellShift, 0, kCellsPerSide - 1);
  };
  return {cell(box.left), cell(box.top), cell(box.right), cell(box.bottom)};
}

// m_mark and m_rebuilds keep counting across a clear. New entries start with mark 0, which Find
// never uses for a search, so they can't pass for already met.
void CLayoutSpatialIndex::Clear() {
  m_entries.clear();
  m_free.clear();
  for (auto& slots : m_slots) slots.clear();
  for (auto& cell : m_cells) cell.clear();
  for (auto& apart : m_apart) apart.clear();
  m_marks.clear();
  m_serial = 0;
  m_seen = 0;
}

bool CLayoutSpatialIndex::IsCurrent(const CKelvorNetwork& network) const {
  const CGeometryChanges& changes = network.GetGeometryChanges();
  return m_serial == changes.Serial() && m_seen == changes.End();
}

void CLayoutSpatialIndex::Refresh(CKelvorNetwork& network) {
  const CGeometryChanges& changes = network.GetGeometryChanges();
  const CGeometryChange* notes = nullptr;
  std::size_t count = 0;
  // The serial is compared first, since a place in one network's notes means nothing in another's.
  if (m_serial != changes.Serial() || !changes.Since(m_seen, notes, count)) {
    Rebuild(network);
  } else {
    for (std::size_t i = 0; i < count; ++i) Apply(network, notes[i]);
  }
  // Stamped last, because Rebuild goes through Clear, which sets both back to 0.
  m_serial = changes.Serial();
  m_seen = changes.End();
}

void CLayoutSpatialIndex::Rebuild(CKelvorNetwork& network) {
  Clear();
  ++m_rebuilds;
  if (CKelvorLinks* links = network.GetLinks()) {
    CKelvorLinks::CLinkIter it(*links);
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      const CDiagramLine& l = link->GetGraphics().GetLine();
      Set(EKind::Link, link->GetId(), LineBox(l.startX, l.startY, l.endX, l.endY));
    }
  }
  if (CKelvorNodes* nodes = network.GetNodes()) {
    CKelvorNodes::CNodeIter it(*nodes);
    for (CKelvorNode* node = it.First(); node; node = it.Next()) {
      const CNodeGraphics& g = node->GetGraphics();
      Set(EKind::Node, node->GetId(), NodeBox(g.GetCentre().x, g.GetCentre().y, g.GetDiameter()));
    }
  }
  if (CKelvorLinkConnectors* connectors = network.GetLinkConnectors()) {
    CKelvorLinkConnectors::CLinkConnectorIter it(*connectors);
    for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) {
      const CDiagramLine& l = c->GetGraphics().GetLine();
      Set(EKind::Connector, c->GetKey(), LineBox(l.startX, l.startY, l.endX, l.endY));
    }
  }
}

// A note gives just the kind and id; the geometry is read from the model as it stands now.
// Repeated or outdated notes therefore do no harm: for an item added and then deleted, both notes
// find nothing in the model, and Remove ignores an id it doesn't know.
void CLayoutSpatialIndex::Apply(CKelvorNetwork& network, const CGeometryChange& change) {
  switch (change.kind) {
    case EKind::Link: {
      CKelvorLink* link = network.GetLinks() ? network.GetLinks()->FindLinkById(int(change.id)) : nullptr;
      if (link == nullptr) {
        Remove(EKind::Link, change.id);
        return;
      }
      const CDiagramLine& l = link->GetGraphics().GetLine();
      Set(EKind::Link, change.id, LineBox(l.startX, l.startY, l.endX, l.endY));
      // A connector runs between its links' lines.
      for (CLinkConnectorList* list : {link->GetInflowList(), link->GetOutflowList()}) {
        if (list == nullptr) continue;
        for (const auto& [pair, base] : list->Entries()) {
          auto* c = static_cast<CKelvorLinkConnector*>(base);
          const CDiagramLine& cl = c->GetGraphics().GetLine();
          Set(EKind::Connector, c->GetKey(), LineBox(cl.startX, cl.startY, cl.endX, cl.endY));
        }
      }
      return;
    }
    case EKind::Node: {
      CKelvorNode* node = network.GetNodes() ? network.GetNodes()->FindNodeById(int(change.id)) : nullptr;
      if (node == nullptr) {
        Remove(EKind::Node, change.id);
        return;
      }
      const CNodeGraphics& g = node->GetGraphics();
      Set(EKind::Node, change.id, NodeBox(g.GetCentre().x, g.GetCentre().y, g.GetDiameter()));
      return;
    }
    case EKind::Connector: {
      CKelvorLinkConnector* c =
          network.GetLinkConnectors() ? network.GetLinkConnectors()->FindConnector(change.id) : nullptr;
      if (c == nullptr) {
        Remove(EKind::Connector, change.id);
        return;
      }
      const CDiagramLine& l = c->GetGraphics().GetLine();
      Set(EKind::Connector, change.id, LineBox(l.startX, l.startY, l.endX, l.endY));
      return;
    }
  }
}

void CLayoutSpatialIndex::Set(EKind kind, std::int64_t id, const CRect& box) {
  auto& slots = m_slots[kind];
  const auto found = slots.find(id);
  if (found != slots.end()) {
    CEntry& entry = m_entries[found->second];
    if (entry.box == box) return;
    const CCellRange before = CellsOf(entry.box), after = CellsOf(box);
    // A small move within the same squares needs no refiling, as the lists hold slots and not
    // boxes. With squares of 1,024 units this spares many drag steps the list work.
    if (!entry.apart && before.left == after.left && before.top == after.top && before.right == after.right &&
        before.bottom == after.bottom) {
      entry.box = box;  // the same squares
      return;
    }
    // Unfile works out the squares from the stored box, so it must run before the new box is
    // written; otherwise the slot would stay behind in its old squares.
    Unfile(found->second);
    entry.box = box;
    File(found->second);
    return;
  }
  std::uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = std::uint32_t(m_entries.size());
    m_entries.emplace_back();
    // m_marks grows in step with m_entries, since Find indexes both by slot.
    m_marks.push_back(0);
  }
  CEntry& entry = m_entries[slot];
  entry = CEntry{box, id, kind, false, true};
  slots.emplace(id, slot);
  File(slot);
}

void CLayoutSpatialIndex::Remove(EKind kind, std::int64_t id) {
  auto& slots = m_slots[kind];
  const auto found = slots.find(id);
  if (found == slots.end()) return;
  const std::uint32_t slot = found->second;
  slots.erase(found);
  Unfile(slot);
  m_entries[slot].used = false;
  m_free.push_back(slot);
}

void CLayoutSpatialIndex::File(std::uint32_t slot) {
  CEntry& entry = m_entries[slot];
  const CCellRange r = CellsOf(entry.box);
  // A box over 8 by 8 squares (64) is still filed in the grid, one over 9 by 8 (72) is kept apart.
  // The flag is stored because Unfile relies on it to know which lists hold the slot.
  entry.apart = (r.right - r.left + 1) * (r.bottom - r.top + 1) > kMostCells;
  if (entry.apart) {
    m_apart[entry.kind].push_back(slot);
    return;
  }
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) Cell(entry.kind, x, y).push_back(slot);
}

void CLayoutSpatialIndex::Unfile(std::uint32_t slot) {
  const CEntry& entry = m_entries[slot];
  // Fills the gap with the last slot instead of shifting the rest, so the lists keep no order.
  const auto take = [slot](std::vector<std::uint32_t>& list) {
    const auto at = std::find(list.begin(), list.end(), slot);
    if (at == list.end()) return;
    *at = list.back();
    list.pop_back();
  };
  if (entry.apart) {
    take(m_apart[entry.kind]);
    return;
  }
  const CCellRange r = CellsOf(entry.box);
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) take(Cell(entry.kind, x, y));
}

// Though const, a search writes m_mark and m_marks, so two searches on one index must not overlap.
void CLayoutSpatialIndex::Find(EKind kind, const CRect& box, std::vector<std::int64_t>& found) const {
  if (m_slots[kind].empty()) return;
  if (++m_mark == 0) {
    // The marks went round: none may be taken for this search's.
    std::fill(m_marks.begin(), m_marks.end(), 0);
    m_mark = 1;
  }
  // Squares are coarse, so an item sharing one with the search box may still lie well clear of it;
  // this exact test decides. Boxes that merely touch count as meeting.
  const auto meets = [&](const CRect& b) {
    return b.left <= box.right && box.left <= b.right && b.top <= box.bottom && box.top <= b.bottom;
  };
  const auto look = [&](std::uint32_t slot) {
    // An item spanning several squares turns up in each of them; after the first meeting its mark
    // equals this search's number and it is skipped.
    if (m_marks[slot] == m_mark) return;
    m_marks[slot] = m_mark;
    const CEntry& entry = m_entries[slot];
    if (meets(entry.box)) found.push_back(entry.id);
  };
  const CCellRange r = CellsOf(box);
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      for (const std::uint32_t slot : Cell(kind, x, y)) look(slot);
  for (const std::uint32_t slot : m_apart[kind]) look(slot);
}
