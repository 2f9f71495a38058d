/*
 * Finds which diagram object lies at a point and records its key, the part hit and the grab offset
 * in a target. Each finder resets its target and walks the candidates in order; the first hit ends
 * the walk, except for labels, where the last hit stays. Nodes, links and connectors have two
 * routes, the spatial index's candidates or the whole network, and both feed the same hit lambda,
 * so the outcome is written in one place. Resolve later looks the stored key up again, and
 * CLinkConnectorTracker runs FindLinkAt afresh at each mouse move.
 */
#include "viewcore/hit_targets.h"

#include <algorithm>
#include <vector>

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "platform/device_context.h"
#include "platform/diagram_line.h"
#include "printing/print_pages.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/network_layout_renderer.h"

namespace {

// A line is hit within 15 units of it (the distance cut to a whole number).
constexpr int kLineHitReach = 16;

// The items of the kind the index finds within reach of the point, in the order of the tests'
// walks (links and nodes by number, connectors by key); false when there is no index up to date
// with the network, and every item must be walked.
template <class T, class Resolve, class Less>
bool NearPoint(const CLayoutSpatialIndex* index, const CKelvorNetwork& network, CGeometryChange::EKind kind, int x,
               int y, int reach, Resolve resolve, Less less, std::vector<T*>& items) {
  // False sends the caller to the full walk. True with an empty list is a real answer: nothing
  // lies near.
  if (index == nullptr || !index->IsCurrent(network)) return false;
  std::vector<std::int64_t> ids;
  index->Find(kind, CRect{x - reach, y - reach, x + reach, y + reach}, ids);
  for (const std::int64_t id : ids)
    if (T* item = resolve(id)) items.push_back(item);
  // The order of the ids from Find is not relied on. The first hit wins, so this sort decides
  // which of two overlapping items is chosen.
  std::sort(items.begin(), items.end(), less);
  return true;
}

// A line end as a grab's reference point: each coordinate rounded.
CPoint Rounded(double x, double y) { return {static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)}; }

// The offset from the click to the reference point of a line's part: its start for the body and
// the start, its end for the end.
CPoint LineOffset(const CDiagramLine& line, int part, int x, int y) {
  // A line starting at (100.4, 50.6) and clicked on its body at (103, 52) has the reference (100,
  // 51) and the offset (-3, -1). Adding the offset to the mouse point gives the reference point
  // back.
  const CPoint reference = part == PartTail ? Rounded(line.endX, line.endY) : Rounded(line.startX, line.startY);
  return {reference.x - x, reference.y - y};
}

}  // namespace

CKelvorNode* CNodeTarget::Resolve(const CKelvorNetwork& network) const {
  // With no key there is no lookup and the result is null, so callers must check it before use.
  return m_key ? network.GetNodes()->FindNodeById(*m_key) : nullptr;
}

CKelvorLink* CLinkTarget::Resolve(const CKelvorNetwork& network) const {
  return m_key ? network.GetLinks()->FindLinkById(*m_key) : nullptr;
}

CKelvorLinkConnector* CLinkConnectorTarget::Resolve(const CKelvorNetwork& network) const {
  return m_key ? network.GetLinkConnectors()->FindConnector(*m_key) : nullptr;
}

CLabel* CLabelTarget::Resolve(const CLabels& labels) const { return m_key ? labels.FindLabelById(*m_key) : nullptr; }

CPrintZone* CPrintZoneTarget::Resolve(const CPrintPages& pages) const {
  // The zone is part of its page, so a page that is not found has to give null before GetZone is
  // called.
  CPrintPage* page = m_key ? pages.FindPage(*m_key) : nullptr;
  return page ? &page->GetZone() : nullptr;
}

void FindNodeAt(const CKelvorNetwork& network, CNodeTarget& target, int x, int y, const CLayoutSpatialIndex* index) {
  target.Reset();
  const auto hit = [&](CKelvorNode* node) {
    const CNodeGraphics& graphics = node->GetGraphics();
    if (!graphics.HitTest(x, y)) return false;
    const CDblPoint centre = graphics.GetCentre();
    target.SetHitObject(node->GetId());
    // The centre is cut to whole units, not rounded as line ends are: centre (20.7, 30.2) clicked
    // at (18, 33) gives (2, -3).
    target.SetGrab({static_cast<int>(centre.x) - x, static_cast<int>(centre.y) - y});
    return true;
  };
  std::vector<CKelvorNode*> near;
  // The reach is 0, so the index is asked about the point alone. The area it keeps for a node must
  // therefore cover all that the node's own HitTest accepts, or this route would miss nodes that
  // the full walk finds.
  if (NearPoint(
          index, network, CGeometryChange::Node, x, y, 0,
          [&](std::int64_t id) { return network.GetNodes()->FindNodeById(int(id)); },
          [](const CKelvorNode* a, const CKelvorNode* b) { return a->GetNumber() < b->GetNumber(); }, near)) {
    for (CKelvorNode* node : near)
      if (hit(node)) return;
    // The index was current, so a miss here is final and the full walk is skipped.
    return;
  }
  CKelvorNodes::CNodeIter it(*network.GetNodes());
  for (CKelvorNode* node = it.First(); node; node = it.Next())
    if (hit(node)) return;
}

namespace {

// The first line of the items, in their order, that the point hits: its part and offset.
template <class T, class Target, class KeyOf>
bool FirstLineHit(T* item, const CDiagramLine& line, Target& target, int x, int y, KeyOf keyOf) {
  // One item is tested per call. The walk belongs to the callers, which stop at the first true; a
  // miss leaves the target as their Reset left it.
  const int part = line.HitTestLine(x, y);  // on the line 1, start (head) 2, end (tail) 3
  if (part == LineHitMiss) return false;
  target.SetHitObject(keyOf(item));
  target.SetPartAndOffset(LineOffset(line, part, x, y), part);
  return true;
}

}  // namespace

void FindLinkAt(const CKelvorNetwork& network, CLinkTarget& target, int x, int y, const CLayoutSpatialIndex* index) {
  target.Reset();
  const auto hit = [&](CKelvorLink* link) {
    return FirstLineHit(link, link->GetGraphics().GetLine(), target, x, y, [](CKelvorLink* l) { return l->GetId(); });
  };
  std::vector<CKelvorLink*> near;
  if (NearPoint(
          index, network, CGeometryChange::Link, x, y, kLineHitReach,
          [&](std::int64_t id) { return network.GetLinks()->FindLinkById(int(id)); },
          [](const CKelvorLink* a, const CKelvorLink* b) { return a->GetNumber() < b->GetNumber(); }, near)) {
    for (CKelvorLink* link : near)
      if (hit(link)) return;
    return;
  }
  CKelvorLinks::CLinkIter it(*network.GetLinks());
  for (CKelvorLink* link = it.First(); link; link = it.Next())
    if (hit(link)) return;
}

void FindLinkConnectorAt(const CKelvorNetwork& network, bool connectorsShown, CLinkConnectorTarget& target, int x,
                         int y, const CLayoutSpatialIndex* index) {
  target.Reset();
  // The target is already reset here, so hiding the connectors also drops an earlier hit.
  if (!connectorsShown) return;
  const auto hit = [&](CKelvorLinkConnector* c) {
    return FirstLineHit(c, c->GetGraphics().GetLine(), target, x, y, [](CKelvorLinkConnector* k) { return k->GetKey(); });
  };
  std::vector<CKelvorLinkConnector*> near;
  // The 64-bit id from the index is handed on as the connector's key without the cast to int that
  // nodes and links use.
  if (NearPoint(
          index, network, CGeometryChange::Connector, x, y, kLineHitReach,
          [&](std::int64_t key) { return network.GetLinkConnectors()->FindConnector(key); },
          [](CKelvorLinkConnector* a, CKelvorLinkConnector* b) { return a->GetKey() < b->GetKey(); }, near)) {
    for (CKelvorLinkConnector* c : near)
      if (hit(c)) return;
    return;
  }
  CKelvorLinkConnectors::CLinkConnectorIter it(*network.GetLinkConnectors());
  for (CKelvorLinkConnector* c = it.First(); c; c = it.Next())
    if (hit(c)) return;
}

void FindLabelAt(const CLabels& labels, CDeviceContext* dc, CLabelTarget& target, int x, int y) {
  target.Reset();
  // Every label is asked: a later one lies over an earlier one.
  CLabels::CLabelIter it(labels);
  for (CLabel* label = it.First(); label; label = it.Next()) {
    const int part = label->HitTest(dc, x, y);
    // A miss must leave the target alone, since it may already hold an earlier label that was hit.
    if (part == 0) continue;
    target.SetHitObject(label->GetId());
    // The offset is taken from the base line even when the text was hit: part 3 refers to the
    // line's end, the other parts to its start. A later hit overwrites key, part and offset
    // together.
    target.SetPartAndOffset(LineOffset(label->GetBaseLine(), part, x, y), part);
  }
}

void FindPrintZoneAt(const CPrintPages& pages, int viewMode, CPrintZoneTarget& target, int x, int y) {
  target.Reset();
  if (viewMode != LayoutModePrintLayout) return;
  CPrintPages::CPageListIter it(pages);
  for (CPrintPage* page = it.First(); page; page = it.Next()) {
    const CPrintZone& zone = page->GetZone();
    const int part = zone.HitTest(x, y);
    // Any value outside this range counts as a miss, and the walk goes on to the next page's zone.
    if (part < CPrintZone::HitInside || part > CPrintZone::HitBottomRight) continue;
    target.SetHitObject(page->GetId());
    // The reference is the top left corner whichever edge or corner was grabbed: a zone at (200,
    // 100) clicked at (260, 130) gives (-60, -30).
    target.SetPartAndOffset({zone.GetRect().left - x, zone.GetRect().top - y}, part);
    return;
  }
}

void FindLinkTextKeyAt(const CLinkTextKeyGraphics& key, bool keyShown, CLinkTextKeyTarget& target, int x, int y) {
  target.Reset();
  if (!keyShown) return;
  const int part = key.HitTest(x, y);
  if (part < 1 || part > 9) return;
  // There is a single key box, so the stored key is just true. After a Reset there is no value,
  // which IsHit reads as false.
  target.SetHitObject(true);
  target.SetPartAndOffset({key.GetRect().left - x, key.GetRect().top - y}, part);
}

int CLinkConnectorTracker::OnTrackMove(const CKelvorNetwork& network, CPoint point, const CLayoutSpatialIndex* index) {
  // Stored before the hit test, so that the rubber line follows the mouse even where no link is
  // found.
  m_point = point;
  CLinkTarget hit;
  FindLinkAt(network, hit, point.x, point.y, index);
  CKelvorLink* link = hit.Resolve(network);
  const CMasterLink* master = link ? link->GetMasterLink() : nullptr;
  // A miss leaves part 0 and a null master, which gives the cross. In a drag that wants a tail
  // (3), a link's body (1) or head (2) gives the cross too.
  const bool connectable = hit.GetPart() == m_wantedPart && master != nullptr && !master->IsPedestrian();
  return connectable ? TrackerCursorConnector : TrackerCursorCross;
}

void CLinkConnectorTracker::DrawTracker(CDeviceContext& dc) const {
  // The previous pen is kept and selected again at the end, so the caller's context does not stay
  // on the tracker's pen. Until the first move both ends of the line are the anchor.
  const CPen old = dc.SelectObject(CPen(PS_SOLID, m_width, m_colour));
  dc.MoveTo(m_anchor);
  dc.LineTo(m_point);
  dc.SelectObject(old);
}
