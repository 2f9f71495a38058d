/*
 * Draws a network's layout on a device context or, given a bounds rectangle, measures it through
 * the same item methods. Render first fixes the state of the pass (cull box, reach, scale and
 * core), which the item methods then read, and draws layer by layer from the background up to the
 * hover copies. The fingerprint and measuring methods treat items singly, by kind and id;
 * BeginMeasuringItems has to reset the pass state before MeasureItem is used. The settings
 * functions at the end fill the members before a pass: PrepareRenderer first, then any of the
 * others, which override part of what it set.
 */
#include "viewcore/network_layout_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_info.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "platform/device_context.h"
#include "platform/diagram_line.h"
#include "printing/print_pages.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/link_storage.h"

namespace {

// Reach of a link's own shapes beyond its line: stubs with their arrowheads, end markers, the
// flare mark and the pen. Texts reach further.
constexpr int kLineShapeReach = 130;
// The most characters a link or connector text holds, bar free texts (descriptions): numbers,
// percentages and decimals.
constexpr int kLongestValueText = 24;
// The link text item that writes the link's description.
constexpr int kDescriptionItem = 46;

// A quadrilateral along the line between two percentages of its length from its start, of
// width w (nothing when w / 2 is 0 or less): filled with a solid brush and no pen, or outlined
// with a one-pixel pen and no brush. A band wholly outside the cull box, when given, is left out.
void DrawBand(CDeviceContext* dc, CRect* bounds, const CRect* cullBox, const CDiagramLine& line, int width,
              double fromPercent, double toPercent, bool filled, COLORREF colour) {
  // Integer halving: a width of 1 gives 0 and so no band, a width of 60 gives 30 to each side of
  // the line.
  const int half = width / 2;
  if (half <= 0) return;
  // A NaN or infinite percentage would reach the casts to int below, for which C++ defines no
  // result.
  if (!std::isfinite(fromPercent) || !std::isfinite(toPercent)) return;
  const double length = line.GetLineLength();
  // On a line of length 200, 0 to 25 percent runs from 0 to 50. Percentages are not capped: 150
  // percent ends at 300, beyond the line's end, as for a queue longer than the link can store.
  const double from = length * fromPercent / 100, to = length * toPercent / 100;
  // The corners go round the band in order. Swapping two of them would make the polygon cross
  // itself.
  const CDblPoint corners[4] = {line.GetLineOffsetPoint(half, from), line.GetLineOffsetPoint(-half, from),
                                line.GetLineOffsetPoint(-half, to), line.GetLineOffsetPoint(half, to)};
  CPoint points[4];
  for (int i = 0; i < 4; ++i) points[i] = {static_cast<int>(corners[i].x), static_cast<int>(corners[i].y)};
  const CRect box = CRect::Around(points, 4);
  // A measure ends here, before the cull test and before the context is touched, so it may be
  // called with a null context and takes in bands that lie off the view.
  if (bounds != nullptr) {
    bounds->UnionWith(box);
    return;
  }
  // The comparisons are strict, so a band that just touches the cull box is still drawn.
  if (cullBox != nullptr && (box.right < cullBox->left || box.left > cullBox->right || box.bottom < cullBox->top ||
                             box.top > cullBox->bottom))
    return;
  // SelectObject hands back what was selected before. Both objects are put back after the polygon,
  // so the next item does not inherit this pen or brush.
  CPen oldPen;
  CBrush oldBrush;
  if (filled) {
    oldPen = dc->SelectObject(CPen(PS_NULL, 0, 0));
    oldBrush = dc->SelectObject(CBrush(colour));
  } else {
    oldPen = dc->SelectObject(CPen(PS_SOLID, 0, colour));
    oldBrush = dc->SelectObject(CBrush(StockBrush(HOLLOW_BRUSH)));
  }
  dc->Polygon(points, 4);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// The pale box around a line, widened by h on both sides and lengthened by h beyond both ends,
// with a thick black outline.
void DrawHoverBox(CDeviceContext* dc, CRect* bounds, const CDiagramLine& line, int h) {
  // With h of 80 and a line of length 200, the corners lie at -80 and 280 along the line and 80 to
  // each side of it.
  const double length = line.GetLineLength();
  const CDblPoint a = line.GetLineOffsetPoint(h, -h), b = line.GetLineOffsetPoint(h, length + h);
  const CDblPoint c = line.GetLineOffsetPoint(-h, -h), d = line.GetLineOffsetPoint(-h, length + h);
  // The order is a, b, d, c, which goes round the box; a, b, c, d would draw two crossing edges.
  const CPoint points[4] = {{static_cast<int>(a.x), static_cast<int>(a.y)},
                            {static_cast<int>(b.x), static_cast<int>(b.y)},
                            {static_cast<int>(d.x), static_cast<int>(d.y)},
                            {static_cast<int>(c.x), static_cast<int>(c.y)}};
  if (bounds != nullptr) {
    // All four corners: two diagonal ones alone miss the others on a slanting line.
    CRect r = CRect::Around(points, 4);
    // Room for the thick outline, part of which falls outside the corners.
    r.InflateRect(5, 5);
    bounds->UnionWith(r);
    return;
  }
  const CPen oldPen = dc->SelectObject(CPen(PS_SOLID, 5, RGB(0, 0, 0)));
  const CBrush oldBrush = dc->SelectObject(CBrush(kHoverBoxColour));
  dc->Polygon(points, 4);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// Widens a box to hold another, a line's box of no width or height included (CRect's own union
// leaves such boxes out).
void Cover(CRect& into, const CRect& box) {
  into = CRect{std::min(into.left, box.left), std::min(into.top, box.top), std::max(into.right, box.right),
               std::max(into.bottom, box.bottom)};
}

CRect LineBox(const CDiagramLine& line) {
  return CRect{static_cast<int>(std::floor(std::min(line.startX, line.endX))),
               static_cast<int>(std::floor(std::min(line.startY, line.endY))),
               static_cast<int>(std::ceil(std::max(line.startX, line.endX))),
               static_cast<int>(std::ceil(std::max(line.startY, line.endY)))};
}

}  // namespace

// Each of the four may be null: the passes test them before use. PrepareRenderer sets all four
// again from the display state.
CNetworkLayoutRenderer::CNetworkLayoutRenderer(CKelvorNetwork* network, CLabels* labels, CPrintPages* printPages,
                                               CLinkTextKeyGraphics* linkTextKey)
    : m_pNetwork(network), m_pLabels(labels), m_pPrintPages(printPages), m_pLinkTextKey(linkTextKey) {}

// With bounds null the layers are drawn on dc; otherwise bounds is emptied and then grown by each
// item, and the background and grid are left out because they fill whatever is visible and have no
// extent of their own. The order of the blocks is the order of the layers, later ones lying on
// top. The pass state set at the start has to be complete before the first item, since the item
// methods decide by it whether to draw.
void CNetworkLayoutRenderer::Render(CDeviceContext* dc, CRect* bounds) {
  if (bounds != nullptr) *bounds = CRect{};
  // Thousands of stubs, arrowheads and end dots of a few pixels each, in a handful of pens.
  const CShapeBatch batch(bounds == nullptr ? dc : nullptr);
  // Only a drawing meant for the screen or paper is clipped to what shows; a recording for the
  // clipboard or DXF has no background and keeps everything.
  m_bCull = bounds == nullptr && dc != nullptr && m_bDrawBackground;
  if (m_bCull) {
    // Normalised because the clip box may come with top below bottom, depending on the mapping
    // mode, while the off-view tests compare ordered edges.
    m_cullBox = dc->GetClipBox().Normalized();
    m_cullBox.InflateRect(2, 2);
  }
  // Device pixels per layout unit, from which TextShows judges whether a text is legible. Zero in
  // a measure, which makes TextShows answer yes, so that the extent does not depend on the zoom.
  m_pixelsPerUnit = bounds == nullptr && dc != nullptr ? std::abs(dc->ScaleY()) : 0;
  // Worked out once per pass, as TextReach may walk all links for their descriptions. A recording
  // neither culls nor measures and does without it.
  if (m_bCull || bounds != nullptr) m_cullReach = TextReach();
  m_core = CRect{};
  // Left empty in a drawing pass; in a measure it lets AddsNothing skip items deep inside the
  // network.
  if (bounds != nullptr && m_pNetwork != nullptr) FindCore();

  if (m_bDrawBackground && bounds == nullptr) DrawBackground(dc);
  if (m_bDrawGrid && bounds == nullptr) DrawGrid(dc);
  // Without a network nothing further is drawn, labels and print zones included, and a measure
  // returns an empty box.
  if (m_pNetwork == nullptr) return;
  if (m_bDrawPrintZones) DrawPrintZones(dc, bounds);
  // The bands come before the connectors and links, so that the lines and their texts stay
  // readable on top of them.
  DrawBandwidths(dc, bounds);

  // Near the clip box only, where the index serves: in the order of the walks below.
  std::vector<std::int64_t> near;
  if (m_bDrawConnectors) {
    // The reach is added because the index is asked by position while texts and shapes stick out:
    // an item outside the clip box can still show inside it. When NearItems answers false, its
    // list is ignored and all connectors are walked.
    if (NearItems(CGeometryChange::Connector, m_cullReach + m_connectorThickness, near)) {
      std::sort(near.begin(), near.end());
      for (const std::int64_t key : near)
        if (CKelvorLinkConnector* c = m_pNetwork->GetLinkConnectors()->FindConnector(key))
          DrawConnector(dc, *c, 0, 0, false, bounds);
    } else {
      CKelvorLinkConnectors::CLinkConnectorIter it(*m_pNetwork->GetLinkConnectors());
      for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) DrawConnector(dc, *c, 0, 0, false, bounds);
    }
  }
  if (m_bDrawLinks) {
    // A major link is drawn with its minor links: the reach takes them in.
    if (NearItems(CGeometryChange::Link, m_cullReach + m_linkThickness + LinkGroupReach(), near)) {
      // Links found are turned into their major links, since DrawMasterLink draws a whole group.
      // If major link 10 is found together with its minor links 12 and 13, the list holds link 10
      // three times; sorting brings the three together and unique leaves one, so the group is
      // drawn once.
      std::vector<CMasterLink*> masters;
      for (const std::int64_t id : near) {
        CKelvorLink* link = m_pNetwork->GetLinks()->FindLinkById(int(id));
        // An id that finds no link, and a minor link without a major one, give null and are
        // dropped.
        CMasterLink* master = link == nullptr ? nullptr : link->IsMajorLink() ? link->AsMasterLink() : link->GetMasterLink();
        if (master != nullptr) masters.push_back(master);
      }
      std::sort(masters.begin(), masters.end(),
                [](const CMasterLink* a, const CMasterLink* b) { return a->GetNumber() < b->GetNumber(); });
      masters.erase(std::unique(masters.begin(), masters.end()), masters.end());
      for (CMasterLink* master : masters) DrawMasterLink(dc, *master, bounds);
    } else {
      CKelvorLinks::CLinkIter it(*m_pNetwork->GetLinks());
      for (CKelvorLink* link = it.First(); link; link = it.Next())
        if (link->IsMajorLink()) DrawMasterLink(dc, *link->AsMasterLink(), bounds);
    }
  }
  if (m_bDrawNodes) {
    if (NearItems(CGeometryChange::Node, std::abs(m_nodeThickness) + 2, near)) {
      std::vector<CKelvorNode*> nodes;
      for (const std::int64_t id : near)
        if (CKelvorNode* node = m_pNetwork->GetNodes()->FindNodeById(int(id))) nodes.push_back(node);
      // The index is asked by id, while overlapping nodes have to be painted by number, as in the
      // full walk; otherwise which one lies on top could change with the view.
      std::sort(nodes.begin(), nodes.end(),
                [](const CKelvorNode* a, const CKelvorNode* b) { return a->GetNumber() < b->GetNumber(); });
      for (CKelvorNode* node : nodes) DrawNode(dc, *node, bounds);
    } else {
      CKelvorNodes::CNodeIter it(*m_pNetwork->GetNodes());
      for (CKelvorNode* node = it.First(); node; node = it.Next()) DrawNode(dc, *node, bounds);
    }
  }
  if (m_bDrawLabels && m_pLabels != nullptr) {
    CLabels::CLabelIter it(*m_pLabels);
    for (CLabel* label = it.First(); label; label = it.Next()) DrawLabel(dc, *label, bounds);
  }
  if (m_bDrawLinkTextKey && m_pLinkTextKey != nullptr) {
    // The key is first measured with a null context, then drawn only if that extent touches the
    // view. When the pass does not cull, it goes straight to the second call, which draws or
    // measures.
    CRect extent;
    if (Culling(bounds))
      m_pLinkTextKey->Draw(nullptr, m_pDisplayFormat, m_linkTextHeight, true, m_bDrawConnectors, &extent);
    if (!Culling(bounds) || !IsOffView(extent))
      m_pLinkTextKey->Draw(dc, m_pDisplayFormat, m_linkTextHeight, true, m_bDrawConnectors, bounds);
  }
  if (m_bDrawHover) DrawHover(dc, bounds);
}

// Nodes count whether or not they are switched on for drawing; labels, print zones and the key
// count only when their flag is set. Links and connectors are not asked about by themselves.
bool CNetworkLayoutRenderer::DrawsAnything() const {
  const CKelvorNodes* nodes = m_pNetwork != nullptr ? m_pNetwork->GetNodes() : nullptr;
  if (nodes != nullptr && nodes->GetCount() > 0) return true;
  if (m_bDrawLabels && m_pLabels != nullptr && m_pLabels->GetCount() > 0) return true;
  if (m_bDrawPrintZones && m_pPrintPages != nullptr && m_pPrintPages->GetCount() > 0) return true;
  return m_bDrawLinkTextKey && m_pLinkTextKey != nullptr;
}

bool CNetworkLayoutRenderer::IndexServes() const {
  // An index that is out of step with the network could miss items that moved into view, so the
  // callers then walk the whole network instead.
  if (m_pIndex == nullptr || m_pNetwork == nullptr || !m_pIndex->IsCurrent(*m_pNetwork)) return false;
  // A band may reach far beyond its line: with bands every item is looked at.
  return !((m_bDrawLinks && ((m_bDrawLinkBands && m_linkBandSize > 0) || m_bDrawMMQBands || m_bDrawQueueBands)) ||
           (m_bDrawConnectors && m_bDrawConnectorBands && m_connectorBandSize > 0));
}

// A separation of 100 gives 5 * 100 + 64 = 564. The absolute value is taken because a negative
// separation would otherwise shrink the search box.
int CNetworkLayoutRenderer::LinkGroupReach() const {
  // Minor links lie beside their major link, at most four separations away, the stop line across.
  return 5 * std::abs(m_pNetwork->GetNetworkGraphics().GetSharedLinkSeparation()) + 64;
}

// True means that ids holds all candidates and the caller may draw just those. False means that
// the caller has to walk everything, and ids may then still hold what was found, so it must not be
// used.
bool CNetworkLayoutRenderer::NearItems(int kind, int reach, std::vector<std::int64_t>& ids) const {
  ids.clear();
  if (!m_bCull || !IndexServes()) return false;
  const auto k = static_cast<CGeometryChange::EKind>(kind);
  CRect box = m_cullBox;
  box.InflateRect(reach, reach);
  m_pIndex->Find(k, box, ids);
  // Looking items up and sorting them pays only when they are few: 250 found of 500 are used, 251
  // lead to the full walk. Nothing found also answers true, and the caller then draws nothing of
  // that kind.
  return ids.size() * 2 <= m_pIndex->Count(k);
}

// Reads m_cullBox, so it has a meaning only in a pass for which Render has set that box. An extent
// that just touches the box counts as in view.
bool CNetworkLayoutRenderer::IsOffView(const CRect& extent) const {
  const CRect e = extent.Normalized();
  return e.right < m_cullBox.left || e.left > m_cullBox.right || e.bottom < m_cullBox.top ||
         e.top > m_cullBox.bottom;
}

// The worst-case distance from a line to the far end of its text. For a largest text height of 100
// and no descriptions: 130 + 2 * 100 + 24 * 100 * 6 / 5 = 3210. It has to err on the large side:
// ItemShows and AddsNothing leave an item out on the strength of it, without measuring it.
int CNetworkLayoutRenderer::TextReach() const {
  // A text lies beside its line, from a point on it towards the middle or centred on it: it
  // reaches beyond the line's box by at most its width and its height twice.
  int characters = kLongestValueText;
  if (m_pDisplayFormat != nullptr && m_pNetwork != nullptr) {
    bool descriptions = false;
    for (int p = 0; p < kInfoPositionCount; ++p)
      descriptions = descriptions || m_pDisplayFormat->GetLinkInfoDisplay().GetInfoType(p) == kDescriptionItem;
    // Descriptions are free text, so the longest one in the network, cut at kLongestDescription,
    // sets the reach for all links.
    if (descriptions) {
      CKelvorLinks::CLinkIter it(*m_pNetwork->GetLinks());
      for (CKelvorLink* link = it.First(); link; link = it.Next())
        characters = std::max(characters, static_cast<int>(std::min(link->GetDescription().size(),
                                                                     CLinkInfo::kLongestDescription)));
    }
  }
  // The 0 in the list keeps negative heights from giving a negative reach. The sum is done in long
  // long, as characters times height could overflow an int.
  const long long height = std::max({m_linkTextHeight, m_connectorTextHeight, m_stopLineTextHeight, 0});
  // No character of the font is wider than its height and a fifth.
  const long long reach = kLineShapeReach + 2 * height + characters * height * 6 / 5;
  // The cap of 2^28 keeps the cast within int and leaves room for the thickness and group reach
  // that the callers add.
  return static_cast<int>(std::min(reach, 1LL << 28));
}

// Decides in three steps, the cheap ones first. The line's box widened by the full reach rejects
// what cannot show; widened by a smaller margin it accepts what lies close; the items in between
// are measured by calling draw with a null context. With height 100, pen 10 and a reach of 3210, a
// link more than 3220 from the view is rejected, one within 130 + 10 + 300 = 440 is accepted, and
// the rest are measured. So draw has to work without a context whenever it is given a rectangle.
template <class Draw>
bool CNetworkLayoutRenderer::ItemShows(CRect lineBox, int penWidth, Draw&& draw) const {
  CRect far = lineBox;
  far.InflateRect(m_cullReach + penWidth, m_cullReach + penWidth);
  if (IsOffView(far)) return false;
  // Shapes, texts no longer than their line and the stop line's few digits stay within this.
  const int height = std::max({m_linkTextHeight, m_connectorTextHeight, m_stopLineTextHeight, 0});
  CRect near = lineBox;
  near.InflateRect(kLineShapeReach + penWidth + 3 * height, kLineShapeReach + penWidth + 3 * height);
  if (!IsOffView(near)) return true;
  CRect extent;
  draw(nullptr, &extent);
  return !IsOffView(extent);
}

// Sets m_core to a box around the lines of all links and connectors that this pass measures.
// AddsNothing compares items with it. Lines of item kinds that are switched off are left out, as
// they add nothing to the bounds.
void CNetworkLayoutRenderer::FindCore() {
  // Every line measured lies within the bounds; a unit is taken off each side for the rounding
  // of the items' own extents.
  bool any = false;
  const auto add = [&](const CDiagramLine& line) {
    // The first line replaces the empty box instead of being joined to it; joining would pull the
    // origin into the core and make it too large, so that outer items could be skipped wrongly.
    if (any) Cover(m_core, LineBox(line));
    else m_core = LineBox(line);
    any = true;
  };
  if (m_bDrawLinks) {
    CKelvorLinks::CLinkIter it(*m_pNetwork->GetLinks());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) add(link->GetGraphics().GetLine());
  }
  if (m_bDrawConnectors) {
    CKelvorLinkConnectors::CLinkConnectorIter it(*m_pNetwork->GetLinkConnectors());
    for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) add(c->GetGraphics().GetLine());
  }
  m_core.InflateRect(-2, -2);
}

// True when an item, even with the longest possible text, stays inside the core and so cannot
// widen the bounds. With a core from 0 to 10000 and a reach of 3220, a link from 4000 to 5000
// spans at most 780 to 8220 and is skipped, while one starting at 2000 could reach -1220 and is
// measured. An empty core skips nothing.
bool CNetworkLayoutRenderer::AddsNothing(CRect lineBox, int penWidth, CRect* bounds) const {
  if (bounds == nullptr || m_core.IsEmpty()) return false;
  lineBox.InflateRect(m_cullReach + penWidth, m_cullReach + penWidth);
  return lineBox.left >= m_core.left && lineBox.top >= m_core.top && lineBox.right <= m_core.right &&
         lineBox.bottom <= m_core.bottom;
}

// With a minimum of 3 pixels and 0.02 pixels per unit, a text 100 high would be 2 pixels and is
// left out; at 0.05 it is 5 and is shown. A minimum of 0, as set for paper and recordings, shows
// texts of any size.
bool CNetworkLayoutRenderer::TextShows(int height) const {
  return m_minTextPixels <= 0 || m_pixelsPerUnit == 0 || height * m_pixelsPerUnit >= m_minTextPixels;
}

// Gives a null format for texts too small to read on this context. A measure gets the format
// whatever the zoom, so that the same network has the same extent at each scale.
const CLinkTextDisplayFormat* CNetworkLayoutRenderer::LinkTextFormat(CRect* bounds) const {
  return bounds != nullptr || TextShows(m_linkTextHeight) ? m_pDisplayFormat : nullptr;
}

const CLinkTextDisplayFormat* CNetworkLayoutRenderer::ConnectorTextFormat(CRect* bounds) const {
  return bounds != nullptr || TextShows(m_connectorTextHeight) ? m_pDisplayFormat : nullptr;
}

void CNetworkLayoutRenderer::DrawBackground(CDeviceContext* dc) {
  // Normalised so that the width and height passed to PatBlt are not negative.
  const CRect clip = dc->GetClipBox().Normalized();
  const CBrush old = dc->SelectObject(CBrush(m_backgroundColour));
  dc->PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), PATCOPY);
  dc->SelectObject(old);
}

void CNetworkLayoutRenderer::DrawGrid(CDeviceContext* dc) {
  // Without a network the size is 0 and no grid is drawn.
  const int size = m_pNetwork ? m_pNetwork->GetNetworkGraphics().GetGridSize() : 0;
  // A stored size of 0 or less has no lines to step through.
  if (size <= 0) return;
  const CRect clip = dc->GetClipBox().Normalized();
  CSnapGrid grid;
  grid.InitSnapGrid(size);
  const CRect snapped = grid.SnapRectToGrid(clip);
  const CPen old = dc->SelectObject(CPen(PS_SOLID, 0, kGridLineColour));
  // Counted in long long: near the end of the int range, adding the step to an int would overflow
  // and the loop might not end.
  for (long long x = snapped.left; x <= snapped.right; x += size) {
    dc->MoveTo(static_cast<int>(x), clip.top);
    dc->LineTo(static_cast<int>(x), clip.bottom);
  }
  for (long long y = snapped.top; y <= snapped.bottom; y += size) {
    dc->MoveTo(clip.left, static_cast<int>(y));
    dc->LineTo(clip.right, static_cast<int>(y));
  }
  dc->SelectObject(old);
}

void CNetworkLayoutRenderer::DrawPrintZones(CDeviceContext* dc, CRect* bounds) {
  if (m_pPrintPages == nullptr) return;
  // Back to front, so that the current page's zone lies on top.
  CPrintPages::CPageListIter it(*m_pPrintPages);
  for (CPrintPage* page = it.Last(); page; page = it.Prev()) {
    // The zone is measured with a null context first, and one that lies off the view is passed
    // over without ending the walk.
    if (Culling(bounds)) {
      CRect extent;
      page->GetZone().Draw(nullptr, &extent);
      if (IsOffView(extent)) continue;
    }
    page->GetZone().Draw(dc, bounds);
  }
}

// --- Bands ---

void CNetworkLayoutRenderer::DrawBandwidths(CDeviceContext* dc, CRect* bounds) {
  // All fills are laid down before the outlines, so that where bands overlap no fill covers the
  // outline of a neighbouring band. Within each round the queues lie above the flows.
  DrawFlowBands(dc, bounds, true);
  DrawQueueBands(dc, bounds, true);
  DrawFlowBands(dc, bounds, false);
  DrawQueueBands(dc, bounds, false);
}

void CNetworkLayoutRenderer::DrawFlowBands(CDeviceContext* dc, CRect* bounds, bool filled) {
  const CRect* cull = Culling(bounds) ? &m_cullBox : nullptr;
  if (m_bDrawLinks && m_linkBandSize > 0 && m_bDrawLinkBands) {
    // Each link is looked at, with no help from the index: a band's width grows with its flow, so
    // its line may be far outside the view while the band shows. DrawBand culls by the band's real
    // corners.
    CKelvorLinks::CLinkIter it(*m_pNetwork->GetLinks());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) DrawLinkFlowBand(dc, bounds, cull, *link, filled);
  }
  if (m_bDrawConnectors && m_connectorBandSize > 0 && m_bDrawConnectorBands) {
    CKelvorLinkConnectors::CLinkConnectorIter it(*m_pNetwork->GetLinkConnectors());
    for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) DrawConnectorFlowBand(dc, bounds, cull, *c, filled);
  }
}

void CNetworkLayoutRenderer::DrawLinkFlowBand(CDeviceContext* dc, CRect* bounds, const CRect* cull, CKelvorLink& link,
                                              bool filled) {
  // Tested here as well as in DrawFlowBands because MeasureItem calls this method directly.
  if (!m_bDrawLinks || m_linkBandSize <= 0 || !m_bDrawLinkBands) return;
  // Held in long long so that flow times band size cannot overflow an int.
  const long long flow = link.GetFlowGroup(m_flowGroup)->m_totalFlow;
  // The band size is the width for a flow of 1000: flow 1200 with size 50 gives a width of 60. A
  // flow of 30 gives 1, which DrawBand halves to 0 and leaves out.
  DrawBand(dc, bounds, cull, link.GetGraphics().GetLine(), static_cast<int>(flow * m_linkBandSize / 1000), 0, 100,
           filled, filled ? m_linkBandFillColour : m_linkBandOutlineColour);
}

void CNetworkLayoutRenderer::DrawConnectorFlowBand(CDeviceContext* dc, CRect* bounds, const CRect* cull,
                                                   CKelvorLinkConnector& c, bool filled) {
  if (!m_bDrawConnectors || m_connectorBandSize <= 0 || !m_bDrawConnectorBands) return;
  // As for links, but with the connector's own flow and band size. The product is again formed in
  // long long before the division by 1000.
  const long long flow = c.GetFlowGroup(m_flowGroup)->m_flow;
  DrawBand(dc, bounds, cull, c.GetGraphics().GetLine(), static_cast<int>(flow * m_connectorBandSize / 1000), 0, 100,
           filled, filled ? m_connectorBandFillColour : m_connectorBandOutlineColour);
}

void CNetworkLayoutRenderer::DrawQueueBands(CDeviceContext* dc, CRect* bounds, bool filled) {
  if (!m_bDrawLinks) return;
  const CRect* cull = Culling(bounds) ? &m_cullBox : nullptr;
  // One iterator serves both loops; First takes it back to the start for the second.
  CKelvorLinks::CLinkIter it(*m_pNetwork->GetLinks());
  // Mean max queues, then the animated queues; each from a major link's stop line.
  if (m_bDrawMMQBands)
    for (CKelvorLink* link = it.First(); link; link = it.Next())
      if (link->IsMajorLink()) DrawLinkMMQBands(dc, bounds, cull, *link->AsMasterLink(), filled);
  if (m_bDrawQueueBands)
    for (CKelvorLink* link = it.First(); link; link = it.Next())
      if (link->IsMajorLink()) DrawLinkQueueBand(dc, bounds, cull, *link->AsMasterLink(), filled);
}

void CNetworkLayoutRenderer::DrawLinkMMQBands(CDeviceContext* dc, CRect* bounds, const CRect* cull,
                                              CMasterLink& master, bool filled) {
  if (!m_bDrawLinks || !m_bDrawMMQBands) return;
  const std::optional<double> m = MMQPercent(master);
  // No band when there is no result for the link or the link stores nothing.
  if (!m) return;
  const COLORREF first = filled ? m_mmqFillColour : m_mmqOutlineColour;
  const COLORREF excess = filled ? m_mmqExcessFillColour : m_mmqOutlineColour;
  const CDiagramLine& line = master.GetGraphics().GetLine();
  const std::optional<double> q = QueueLimitPercent(master);
  // A queue beyond the limit is shown in two parts, but only where a penalty is set for it. With
  // storage 20, a mean max queue of 15 and a limit of 10, the band runs from 0 to 50 percent in
  // the normal fill and from 50 to 75 in the excess fill. The outline colour is the same for both
  // parts.
  if (master.GetQueuePenalty() > 0 && q && *m > *q) {
    DrawBand(dc, bounds, cull, line, m_mmqBandThickness, 0, *q, filled, first);
    DrawBand(dc, bounds, cull, line, m_mmqBandThickness, *q, *m, filled, excess);
  } else {
    DrawBand(dc, bounds, cull, line, m_mmqBandThickness, 0, *m, filled, first);
  }
}

void CNetworkLayoutRenderer::DrawLinkQueueBand(CDeviceContext* dc, CRect* bounds, const CRect* cull,
                                               CMasterLink& master, bool filled) {
  if (!m_bDrawLinks || !m_bDrawQueueBands) return;
  // The pair gives both ends of the band, so the queue need not begin at the line's start:
  // departures mark the near end and arrivals the far end.
  const auto percents = QueuePercents(master);
  if (!percents) return;
  DrawBand(dc, bounds, cull, master.GetGraphics().GetLine(), m_queueBandThickness, percents->first, percents->second,
           filled, filled ? m_queueFillColour : m_queueOutlineColour);
}

// Null when no results are set or they are empty. Both MMQPercent and DrawLink go through here, so
// bands and link texts show the same result set.
const CTransytResultSet* CNetworkLayoutRenderer::SelectedResultSet() const {
  if (m_pResults == nullptr || !m_pResults->HasResults()) return nullptr;
  return m_pResults->GetResultSet(m_resultSetNumber);
}

// None in three cases: no result set, no result for this link number, or a link without storage.
// The caller draws no band in any of them.
std::optional<double> CNetworkLayoutRenderer::MMQPercent(CMasterLink& link) const {
  const CTransytResultSet* set = SelectedResultSet();
  const CTransytLinkResult* result = set ? set->FindLinkResult(link.GetNumber()) : nullptr;
  if (result == nullptr) return std::nullopt;
  return StoragePercent(link, result->meanMaxQueue);
}

std::optional<double> CNetworkLayoutRenderer::QueueLimitPercent(CMasterLink& link) const {
  return StoragePercent(link, link.GetQueueLimit());
}

// The two ends of the animated queue, as percentages of the link's storage. With a cycle of 120
// seconds in 60 steps, one step lasts 2 seconds, so a profile value of 1800 PCU an hour is 1 PCU;
// on a link that stores 20 PCU this is 5 percent.
std::optional<std::pair<double, double>> CNetworkLayoutRenderer::QueuePercents(CMasterLink& link) const {
  if (m_pResults == nullptr || !m_pResults->HasResults()) return std::nullopt;
  const CTransytLinkFlowProfile* profile = m_pResults->GetLinkFlowProfiles().FindLinkProfile(link.GetNumber());
  const long long cycle = m_pResults->GetRunCycleTime(), steps = m_pResults->GetRunSteps();
  // Cycle and steps are both divisors below, so a run without them has to be turned away here.
  if (profile == nullptr || cycle <= 0 || steps <= 0) return std::nullopt;
  // The profiles count PCU an hour; over a step of the cycle (cycle / steps seconds) one of them
  // is this share of the storage.
  const std::optional<double> scale =
      StoragePercent(link, static_cast<double>(cycle) / (static_cast<double>(steps) * 3600.0));
  if (!scale) return std::nullopt;
  // Time 30 in a cycle of 120 with 60 steps is step 15. The time is widened before the
  // multiplication so that the product cannot overflow an int.
  const long long step = static_cast<long long>(m_animationTime) * steps / cycle;
  // A typed time outside the cycle reads the profile round its length, backwards too.
  const auto valueAt = [step](const CTransytFlowProfile& p) -> double {
    const long long count = p.GetCount();
    // An empty profile counts as 0, which also keeps the remainder below from dividing by zero.
    if (count == 0) return 0;
    // The remainder of a negative number is negative or zero in C++, so the count is added and the
    // remainder taken again: step -3 of 60 gives 57, and step 63 gives 3.
    return p.GetAt(static_cast<int>(((step % count) + count) % count));
  };
  return std::make_pair(valueAt(profile->GetQueuedDepartures()) * *scale,
                        valueAt(profile->GetQueuedArrivals()) * *scale);
}

// --- Items ---

void CNetworkLayoutRenderer::DrawConnector(CDeviceContext* dc, CKelvorLinkConnector& connector, double dx, double dy,
                                           bool hovered, CRect* bounds) {
  CLinkConnectorGraphics& graphics = connector.GetGraphics();
  const int style = connector.GetFlowGroup(m_flowGroup)->m_bus ? PS_DASHDOTDOT : PS_SOLID;
  // A selected connector shows as such only where links show their selection (not on paper).
  const COLORREF selection = m_bShowSelectionOnLinks ? m_selectionColour : m_connectorColour;
  // One lambda both draws and measures, so the extent tested for culling comes from the same
  // settings as the drawing itself. The text format is chosen anew for each use, as a measure
  // keeps texts that a drawing may drop.
  const auto draw = [&](CDeviceContext* target, CRect* into) {
    graphics.Draw(target, ConnectorTextFormat(into), hovered, m_flowGroup, m_connectorTextHeight, m_connectorColour,
                  selection, m_connectorThickness, style, dx, dy, m_bDrawArrows, into);
  };
  if (Culling(bounds) || bounds != nullptr) {
    // The tests have to use the line where it will be drawn: a hover copy lies dx, dy away from
    // the connector and may show while the connector itself does not.
    CDiagramLine line = graphics.GetLine();
    line.MoveLineStartTo(line.startX + dx, line.startY + dy);
    if (Culling(bounds) && !ItemShows(LineBox(line), m_connectorThickness, draw)) return;
    if (AddsNothing(LineBox(line), m_connectorThickness, bounds)) return;
  }
  draw(dc, bounds);
}

// In the animation the signal state alone decides. Otherwise the controls of the timing link do,
// so that a minor link takes the colour of its major link.
COLORREF CNetworkLayoutRenderer::LinkColour(CKelvorLink& link) const {
  if (m_bAnimate) {
    switch (link.GetSignalStateAtTime(m_flowGroup, m_animationTime)) {
      case 0: return m_animationStopColour;
      case 1: return m_animationGoColour;
      case 2: return m_animationNoSignalColour;
      default: return RGB(0, 0, 0);
    }
  }
  const CMasterLink* master = link.GetTimingLink();
  if (master == nullptr) return m_bottleneckLinkColour;
  const bool signal = master->HasSignalControl(), giveWay = master->HasPriorityControl();
  // The order of the tests matters, since a link can have several of these properties. Pedestrian
  // goes before any control, and signals with priority before signals alone; a signalled
  // bottleneck is coloured as signalled, while a give-way bottleneck has a colour of its own.
  if (master->IsPedestrian()) return m_pedestrianLinkColour;
  if (signal && giveWay) return m_signalPriorityLinkColour;
  if (signal) return m_signalLinkColour;
  if (giveWay && master->IsBottleneck()) return m_priorityBottleneckLinkColour;
  if (giveWay) return m_priorityLinkColour;
  return m_bottleneckLinkColour;
}

void CNetworkLayoutRenderer::DrawLink(CDeviceContext* dc, CKelvorLink& link, double dx, double dy, bool hovered,
                                      CRect* bounds) {
  // Style and colour do not change the extent: a measure leaves them alone.
  const int style = bounds != nullptr          ? PS_SOLID
                    : link.IsBusLink(m_flowGroup) ? PS_DASHDOTDOT
                    : link.IsMajorLink()          ? PS_SOLID
                                                  : PS_DASH;
  // Working out the colour can mean asking for the signal state, which a measure has no use for.
  const COLORREF colour = bounds != nullptr ? 0 : LinkColour(link);
  // There is no cull test in this method: DrawMasterLink tests the group as a whole, and a hover
  // copy is drawn without a test.
  link.GetGraphics().Draw(dc, LinkTextFormat(bounds), hovered, m_flowGroup, m_linkTextHeight, style, m_linkThickness,
                          colour, m_selectionColour, dx, dy, !m_bShowSelectionOnLinks, false, m_bDrawArrows,
                          SelectedResultSet(), bounds);
}

void CNetworkLayoutRenderer::DrawMasterLink(CDeviceContext* dc, CMasterLink& link, CRect* bounds) {
  // The major link, its minor links and the stop line are one item: measured, culled and drawn
  // together. Nothing may follow the stop line in this lambda without care, as it returns early
  // for pedestrian links and when stop lines are off.
  const auto draw = [&](CDeviceContext* target, CRect* into) {
    DrawLink(target, link, 0, 0, false, into);
    CChildLinks::CChildLinkIter children(link.GetChildLinks());
    for (CChildLink* child = children.First(); child; child = children.Next())
      DrawLink(target, *child, 0, 0, false, into);
    if (!m_bDrawStopLines || link.IsPedestrian()) return;
    std::string text;
    // With neither control nor bottleneck, the stop line keeps an empty text and the null pen.
    int kind = PS_NULL;
    // Signals go first: a link with both signals and priority shows its saturation flow on a solid
    // line, while one with priority alone shows its maximum opposed flow on a dotted line.
    if (link.HasSignalControl() || link.IsBottleneck()) {
      text = std::to_string(link.GetSaturationFlow());
      kind = PS_SOLID;
    } else if (link.HasPriorityControl()) {
      text = std::to_string(link.GetPriorityLinkControl()->GetMaxOpposedFlow());
      kind = PS_DOT;
    }
    // Only a drawing drops a text that is too small; a measure keeps it, so the measured extent is
    // at no zoom smaller than what is drawn.
    if (into == nullptr && !TextShows(m_stopLineTextHeight)) text.clear();
    link.GetStopLineGraphics().Draw(target, text, m_stopLineTextHeight, kind, m_stopLineThickness, m_stopLineColour,
                                    into);
  };
  if (Culling(bounds) || bounds != nullptr) {
    // The box takes in the minor links as well. Tested by the major link's line alone, a group
    // would vanish while one of its lanes still showed.
    CRect box = LineBox(link.GetGraphics().GetLine());
    CChildLinks::CChildLinkIter children(link.GetChildLinks());
    for (CChildLink* child = children.First(); child; child = children.Next())
      Cover(box, LineBox(child->GetGraphics().GetLine()));
    if (Culling(bounds) && !ItemShows(box, m_linkThickness, draw)) return;
    if (AddsNothing(box, m_linkThickness, bounds)) return;
  }
  draw(dc, bounds);
}

void CNetworkLayoutRenderer::DrawNode(CDeviceContext* dc, CKelvorNode& node, CRect* bounds) {
  CNodeGraphics& graphics = node.GetGraphics();
  // A node has no long texts, so it is measured outright instead of going through ItemShows.
  // Colour and style are passed as plain values here because nothing is painted.
  if (Culling(bounds)) {
    CRect extent;
    graphics.Draw(nullptr, 0, m_nodeThickness, PS_SOLID, 0, 0, m_bPlainNodeCircle, &extent);
    if (IsOffView(extent)) return;
  }
  const COLORREF colour = m_bShowSelectionOnNodes && graphics.IsSelected() ? m_selectionColour : m_nodeColour;
  // A node whose type is not yet set is drawn as a node without signals.
  const int style = node.IsSignalled() ? PS_SOLID : PS_DASH;
  graphics.Draw(dc, colour, m_nodeThickness, style, 0, 0, m_bPlainNodeCircle, bounds);
}

void CNetworkLayoutRenderer::DrawLabel(CDeviceContext* dc, CLabel& label, CRect* bounds) {
  // Render sets m_cullBox for a drawing with a background, which is the case tested here. A
  // recording has no such box and keeps every label.
  if (bounds == nullptr && m_bDrawBackground && IsOffView(label.GetBounds(dc))) return;
  label.Draw(dc, m_bShowSelectionOnLabels, m_selectionColour, bounds);
}

// Draws an enlarged copy's box beside the hovered link or connector and the item itself once more
// on top of it. It runs last, so that the copy covers whatever lies beneath.
void CNetworkLayoutRenderer::DrawHover(CDeviceContext* dc, CRect* bounds) {
  const int s = m_hoverSpacing;
  const auto drawShifted = [&](const CDiagramLine& line, auto&& drawItem) {
    CDiagramLine shifted = line;
    // With a spacing of 10 the line is shifted by 2 * 10 + 140 = 160, and the box below gets 10 +
    // 70 = 80, half of that, on each side.
    shifted.ShiftLineSideways(0, 2 * s + 140);
    // The shift is read back as x and y, so that the item lands exactly inside the box drawn
    // around the shifted line.
    const double dx = shifted.startX - line.startX, dy = shifted.startY - line.startY;
    DrawHoverBox(dc, bounds, shifted, s + 70);
    drawItem(dx, dy);
  };
  if (m_hoverLinkNumber) {
    // The hover is remembered by number, not by pointer, so a link that has gone is simply not
    // found and nothing is drawn.
    if (CKelvorLink* link = m_pNetwork->GetLinks()->FindLink(*m_hoverLinkNumber))
      drawShifted(link->GetGraphics().GetLine(),
                  [&](double dx, double dy) { DrawLink(dc, *link, dx, dy, true, bounds); });
  }
  if (m_hoverConnectorKey) {
    if (CKelvorLinkConnector* c = m_pNetwork->GetLinkConnectors()->FindConnector(*m_hoverConnectorKey))
      drawShifted(c->GetGraphics().GetLine(),
                  [&](double dx, double dy) { DrawConnector(dc, *c, dx, dy, true, bounds); });
  }
}

// --- Items one by one ---

namespace {

// FNV-1a over the bytes of the values.
class CGeometryFingerprint {
public:
  // Hashes the raw bytes of the value, so T must have no padding: padding bytes may differ between
  // equal values and would report a change where there is none. Lines and rectangles have
  // overloads that add their fields one at a time. The order of the calls counts, as each byte is
  // mixed into the hash so far.
  template <class T>
  CGeometryFingerprint& Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) m_hash = (m_hash ^ bytes[i]) * 0x100000001B3ULL;
    return *this;
  }
  CGeometryFingerprint& Add(const CDiagramLine& line) { return Add(line.startX).Add(line.startY).Add(line.endX).Add(line.endY); }
  CGeometryFingerprint& Add(const CRect& r) { return Add(r.left).Add(r.top).Add(r.right).Add(r.bottom); }
  std::uint64_t Value() const { return m_hash; }

private:
  std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

}  // namespace

namespace {

// Covers positions only: a change of colour, selection or text leaves the fingerprint as it was.
// Moving a minor link changes its own fingerprint and that of its major link, whose drawing holds
// it.
CGeometryFingerprint LinkFingerprint(CKelvorLink& link) {
  CGeometryFingerprint f;
  f.Add(link.GetGraphics().GetLine());
  // A major link draws its lanes and its stop line with it.
  if (link.IsMajorLink()) {
    CChildLinks::CChildLinkIter children(link.AsMasterLink()->GetChildLinks());
    for (CChildLink* child = children.First(); child; child = children.Next()) f.Add(child->GetGraphics().GetLine());
  }
  return f;
}

// Centre and diameter fix the node's circle; type, colour and selection do not enter.
CGeometryFingerprint NodeFingerprint(const CKelvorNode& node) {
  const CNodeGraphics& g = node.GetGraphics();
  return CGeometryFingerprint().Add(g.GetCentre()).Add(g.GetDiameter());
}

// The text is added character by character, since hashing the string object itself would take in
// its internal pointer instead of the letters.
CGeometryFingerprint LabelFingerprint(CLabel& label) {
  const std::string text = label.GetText();
  CGeometryFingerprint f;
  f.Add(label.GetBaseLine()).Add(label.GetHeight());
  for (const char c : text) f.Add(c);
  return f;
}

// The page's address serves as its key. It holds only while the page exists, and a later page may
// get the same address, so keys must not be kept beyond the list they came from.
std::int64_t PageKey(const CPrintPage* page) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(page)); }

}  // namespace

// Calls the sink once for each item, whether or not its kind is switched on for drawing. With
// networkItems false the links, connectors and nodes are passed over, which FingerprintItem and
// ItemsNear use to reach the few other items cheaply.
void CNetworkLayoutRenderer::FingerprintItems(const std::function<void(const CLayoutItemKey&, std::uint64_t)>& sink,
                                              bool networkItems) {
  if (m_pNetwork != nullptr && networkItems) {
    CKelvorLinks::CLinkIter links(*m_pNetwork->GetLinks());
    for (CKelvorLink* link = links.First(); link; link = links.Next())
      sink({CLayoutItemKey::Link, link->GetId()}, LinkFingerprint(*link).Value());
    CKelvorLinkConnectors::CLinkConnectorIter connectors(*m_pNetwork->GetLinkConnectors());
    for (CKelvorLinkConnector* c = connectors.First(); c; c = connectors.Next())
      sink({CLayoutItemKey::Connector, c->GetKey()}, CGeometryFingerprint().Add(c->GetGraphics().GetLine()).Value());
    CKelvorNodes::CNodeIter nodes(*m_pNetwork->GetNodes());
    for (CKelvorNode* node = nodes.First(); node; node = nodes.Next())
      sink({CLayoutItemKey::Node, node->GetId()}, NodeFingerprint(*node).Value());
  }
  if (m_pLabels != nullptr) {
    CLabels::CLabelIter it(*m_pLabels);
    for (CLabel* label = it.First(); label; label = it.Next())
      sink({CLayoutItemKey::Label, label->GetId()}, LabelFingerprint(*label).Value());
  }
  if (m_pPrintPages != nullptr) {
    // The order counts too: the current page's zone lies on top.
    CPrintPages::CPageListIter it(*m_pPrintPages);
    // Counted from the back: of three pages the last gets 0 and the first 2. Reordering the pages
    // changes their numbers and so their fingerprints, even though no zone has moved.
    int order = 0;
    for (CPrintPage* page = it.Last(); page; page = it.Prev())
      sink({CLayoutItemKey::PrintZone, PageKey(page)},
           CGeometryFingerprint().Add(page->GetZone().GetRect()).Add(order++).Value());
  }
  if (m_pLinkTextKey != nullptr)
    sink({CLayoutItemKey::LinkTextKey, 0}, CGeometryFingerprint().Add(m_pLinkTextKey->GetRect()).Value());
}

// False when the item no longer exists; the fingerprint passed in is then left as it was. The sums
// are the same as in FingerprintItems, and have to stay so, or an unchanged item would seem to
// have changed.
bool CNetworkLayoutRenderer::FingerprintItem(const CLayoutItemKey& key, std::uint64_t& fingerprint) {
  switch (key.kind) {
    case CLayoutItemKey::Link: {
      CKelvorLink* link = m_pNetwork ? m_pNetwork->GetLinks()->FindLinkById(int(key.id)) : nullptr;
      if (link == nullptr) return false;
      fingerprint = LinkFingerprint(*link).Value();
      return true;
    }
    case CLayoutItemKey::Connector: {
      CKelvorLinkConnector* c = m_pNetwork ? m_pNetwork->GetLinkConnectors()->FindConnector(key.id) : nullptr;
      if (c == nullptr) return false;
      fingerprint = CGeometryFingerprint().Add(c->GetGraphics().GetLine()).Value();
      return true;
    }
    case CLayoutItemKey::Node: {
      CKelvorNode* node = m_pNetwork ? m_pNetwork->GetNodes()->FindNodeById(int(key.id)) : nullptr;
      if (node == nullptr) return false;
      fingerprint = NodeFingerprint(*node).Value();
      return true;
    }
    default: {
      // Labels, print zones and the key are few: found by the walk.
      bool found = false;
      FingerprintItems(
          [&](const CLayoutItemKey& k, std::uint64_t f) {
            if (k == key) found = true, fingerprint = f;
          },
          false);
      return found;
    }
  }
}

// Has to come before MeasureItem when a Render has gone before: a bounds pass leaves a filled core
// behind, and items inside it would be skipped and come out with too small an extent.
void CNetworkLayoutRenderer::BeginMeasuringItems() {
  // Measured as a bounds pass measures, with nothing skipped as lying inside the others.
  m_bCull = false;
  m_pixelsPerUnit = 0;
  m_cullReach = TextReach();
  m_core = CRect{};
}

// The answer tells whether the item exists, not whether it shows: an item of a kind that is
// switched off gives true and an empty extent. False is for a key whose item has gone.
bool CNetworkLayoutRenderer::MeasureItem(CDeviceContext* dc, const CLayoutItemKey& key, CRect& extent) {
  extent = CRect{};
  switch (key.kind) {
    case CLayoutItemKey::Link: {
      CKelvorLink* link = m_pNetwork ? m_pNetwork->GetLinks()->FindLinkById(int(key.id)) : nullptr;
      if (link == nullptr) return false;
      for (const bool filled : {true, false}) DrawLinkFlowBand(nullptr, &extent, nullptr, *link, filled);
      // A minor link contributes just its flow band. Its line and texts are measured with its
      // major link, which draws them.
      if (!link->IsMajorLink()) return true;
      CMasterLink& master = *link->AsMasterLink();
      for (const bool filled : {true, false}) {
        DrawLinkMMQBands(nullptr, &extent, nullptr, master, filled);
        DrawLinkQueueBand(nullptr, &extent, nullptr, master, filled);
      }
      // Joined to the bands measured above: the calls widen the same extent.
      if (m_bDrawLinks) DrawMasterLink(dc, master, &extent);
      return true;
    }
    case CLayoutItemKey::Connector: {
      CKelvorLinkConnector* c = m_pNetwork ? m_pNetwork->GetLinkConnectors()->FindConnector(key.id) : nullptr;
      if (c == nullptr) return false;
      for (const bool filled : {true, false}) DrawConnectorFlowBand(nullptr, &extent, nullptr, *c, filled);
      if (m_bDrawConnectors) DrawConnector(dc, *c, 0, 0, false, &extent);
      return true;
    }
    case CLayoutItemKey::Node: {
      CKelvorNode* node = m_pNetwork ? m_pNetwork->GetNodes()->FindNodeById(int(key.id)) : nullptr;
      if (node == nullptr) return false;
      if (m_bDrawNodes) DrawNode(dc, *node, &extent);
      return true;
    }
    case CLayoutItemKey::Label: {
      CLabel* label = m_pLabels ? m_pLabels->FindLabelById(int(key.id)) : nullptr;
      if (label == nullptr) return false;
      if (m_bDrawLabels) DrawLabel(dc, *label, &extent);
      return true;
    }
    case CLayoutItemKey::PrintZone: {
      if (m_pPrintPages == nullptr) return false;
      CPrintPages::CPageListIter it(*m_pPrintPages);
      // The key is compared with the addresses of the pages in the list and is not itself turned
      // back into a pointer, so a key of a deleted page does no harm.
      for (CPrintPage* page = it.Last(); page; page = it.Prev()) {
        if (PageKey(page) != key.id) continue;
        if (m_bDrawPrintZones) page->GetZone().Draw(nullptr, &extent);
        return true;
      }
      return false;
    }
    case CLayoutItemKey::LinkTextKey:
      if (m_pLinkTextKey == nullptr) return false;
      if (m_bDrawLinkTextKey)
        m_pLinkTextKey->Draw(dc, m_pDisplayFormat, m_linkTextHeight, true, m_bDrawConnectors, &extent);
      return true;
    default: return false;
  }
}

// Gathers the keys first and measures afterwards, so that the walk is over before any item is
// drawn into its extent. An empty wanted takes every item; the fingerprints are not used.
void CNetworkLayoutRenderer::MeasureItems(CDeviceContext* dc, const std::function<bool(const CLayoutItemKey&)>& wanted,
                                          const std::function<void(const CLayoutItemKey&, const CRect&)>& sink) {
  std::vector<CLayoutItemKey> keys;
  FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t) {
    if (!wanted || wanted(key)) keys.push_back(key);
  });
  MeasureItems(dc, keys, sink);
}

void CNetworkLayoutRenderer::MeasureItems(CDeviceContext* dc, const std::vector<CLayoutItemKey>& keys,
                                          const std::function<void(const CLayoutItemKey&, const CRect&)>& sink) {
  BeginMeasuringItems();
  for (const CLayoutItemKey& key : keys) {
    CRect extent;
    // Items that have gone are passed over silently, so the sink may be called fewer times than
    // there are keys.
    if (MeasureItem(dc, key, extent)) sink(key, extent);
  }
}

// False leaves keys empty and means that the index cannot answer, not that nothing is near: the
// caller then has to take all items into account. The answer errs on the large side, as it goes by
// the worst-case reach and not by measured extents.
bool CNetworkLayoutRenderer::ItemsNear(const CRect& box, std::vector<CLayoutItemKey>& keys) {
  keys.clear();
  if (!IndexServes()) return false;
  const int reach = TextReach();
  const auto find = [&](CGeometryChange::EKind kind, std::int64_t itemKind, int itemReach) {
    std::vector<std::int64_t> ids;
    CRect near = box.Normalized();
    near.InflateRect(itemReach, itemReach);
    m_pIndex->Find(kind, near, ids);
    for (const std::int64_t id : ids) keys.push_back({itemKind, id});
  };
  // Each link is an item (a major link's takes in its lanes); a minor link found brings its major
  // link, whose drawing holds it.
  find(CGeometryChange::Link, CLayoutItemKey::Link, reach + m_linkThickness + LinkGroupReach());
  // The count is fixed before the loop because the loop appends to the same vector; the added
  // major links need no look themselves. Items are read by index, as push_back may move the
  // storage.
  const std::size_t links = keys.size();
  for (std::size_t i = 0; i < links; ++i)
    if (CKelvorLink* link = m_pNetwork->GetLinks()->FindLinkById(int(keys[i].id)))
      if (!link->IsMajorLink() && link->GetMasterLink() != nullptr)
        keys.push_back({CLayoutItemKey::Link, link->GetMasterLink()->GetId()});
  find(CGeometryChange::Connector, CLayoutItemKey::Connector, reach + m_connectorThickness);
  find(CGeometryChange::Node, CLayoutItemKey::Node, std::abs(m_nodeThickness) + 2);
  // Sorted so that equal keys stand side by side for unique: a major link may have been found by
  // its own line and added again for each of its minor links.
  std::sort(keys.begin(), keys.end(),
            [](const CLayoutItemKey& a, const CLayoutItemKey& b) { return a.kind != b.kind ? a.kind < b.kind : a.id < b.id; });
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  // Labels, print zones and the key are not looked up by position, so all of them are added, near
  // the box or not. Their kinds are not yet in the list, so no duplicates arise after unique.
  FingerprintItems([&](const CLayoutItemKey& key, std::uint64_t) { keys.push_back(key); }, false);
  return true;
}

// --- Settings ---

void PrepareRenderer(CNetworkLayoutRenderer& r, const CNetworkLayoutDisplayState& state, bool printing) {
  const CPreferences& p = Preferences();
  const auto colour = [](int value) { return static_cast<COLORREF>(value); };
  CKelvorNetwork* network = state.network;
  // Without a network the text heights, band sizes and band thicknesses below become 0, which
  // switches the bands off.
  const CNetworkGraphics* sizes = network ? &network->GetNetworkGraphics() : nullptr;
  const bool printLayout = state.viewMode == LayoutModePrintLayout;

  r.m_pNetwork = network;
  r.m_pLabels = state.labels;
  r.m_pPrintPages = state.printPages;
  r.m_pLinkTextKey = state.linkTextKey;
  r.m_hoverLinkNumber = state.hoverLinkNumber;
  r.m_hoverConnectorKey = state.hoverConnectorKey;
  r.m_bFillBackground = true;
  // The grey of Auto Link Repositioning, like the animation's colours and queues, is a state of
  // the screen: paper shows the network as it is.
  r.m_backgroundColour =
      state.viewMode == LayoutModeAutoLinkRepositioning && !printing ? kAutoLayoutBackgroundColour : 0xFFFFFF;
  r.m_bDrawConnectors = p.ShowLinkConnectors != 0;
  r.m_bDrawLinks = true;
  r.m_bDrawNodes = true;
  r.m_bDrawLabels = true;
  r.m_bDrawBackground = true;
  r.m_pDisplayFormat = state.displayFormat;
  // Set before the results are looked up further down, which are those of this flow group.
  r.m_flowGroup = network ? network->GetCurrentFlowGroupId() : 0;
  // Must come before the stop line and link text heights, which are copied from it.
  r.m_connectorTextHeight = sizes ? sizes->GetLinkTextHeight() : 0;
  r.m_connectorColour = colour(p.DefLinkConnectorColour);
  r.m_connectorThickness = p.DefLinkConnectorThickness;
  r.m_linkThickness = p.DefLinkThickness;
  r.m_bDrawStopLines = p.ShowStopLines != 0;
  r.m_stopLineTextHeight = r.m_connectorTextHeight;
  r.m_stopLineThickness = 2;
  r.m_stopLineColour = colour(p.DefStopLineColour);
  r.m_signalPriorityLinkColour = colour(p.DefSignalPriorityLinkColour);
  r.m_priorityLinkColour = colour(p.DefPriorityLinkColour);
  r.m_signalLinkColour = colour(p.DefSignalLinkColour);
  r.m_bottleneckLinkColour = colour(p.DefBottleneckLinkColour);
  r.m_priorityBottleneckLinkColour = colour(p.DefPriorityBottleneckLinkColour);
  r.m_pedestrianLinkColour = colour(p.DefPedestrianLinkColour);
  r.m_animationGoColour = colour(p.DefLinkAnimationGoColour);
  r.m_animationStopColour = colour(p.DefLinkAnimationStopColour);
  r.m_animationNoSignalColour = colour(p.DefLinkAnimationNoSignalColour);
  // Decided before the queue bands, which follow it: animated queues show only while the signals
  // are animated on the screen.
  r.m_bAnimate = state.viewMode == LayoutModeSignalAnimation && !printing;
  r.m_animationTime = state.animationTime;
  r.m_linkTextHeight = r.m_connectorTextHeight;
  // Selection shows neither in print layout nor on paper. Nodes and labels copy this flag, so it
  // has to be set before theirs.
  r.m_bShowSelectionOnLinks = !printLayout && !printing;
  r.m_bShowSelectionOnNodes = r.m_bShowSelectionOnLinks;
  r.m_nodeColour = colour(p.DefNodeColour);
  r.m_bShowSelectionOnLabels = r.m_bShowSelectionOnLinks;
  r.m_bDrawHover = true;
  r.m_hoverSpacing = 10;
  r.m_bDrawPrintZones = printLayout && !printing;
  r.m_bDrawLinkBands = p.ShowLinkBandwidths != 0;
  r.m_bDrawConnectorBands = p.ShowLinkConnectorBandwidths != 0;
  r.m_linkBandSize = sizes ? sizes->GetLinkBandwidthSize() : 0;
  r.m_connectorBandSize = sizes ? sizes->GetLinkConnectorBandwidthSize() : 0;
  r.m_linkBandFillColour = colour(p.LinkBandwidthShadingColor);
  r.m_linkBandOutlineColour = colour(p.LinkBandwidthOutlineColor);
  r.m_connectorBandFillColour = colour(p.LinkConnectorBandwidthShadingColor);
  r.m_connectorBandOutlineColour = colour(p.LinkConnectorBandwidthOutlineColor);
  r.m_bDrawMMQBands = p.ShowLinkMMQ != 0;
  r.m_mmqFillColour = colour(p.LinkMMQShadingColor);
  r.m_mmqExcessFillColour = colour(p.LinkMMQExcessShadingColor);
  r.m_mmqOutlineColour = 0;
  r.m_mmqBandThickness = sizes ? sizes->GetMMQBandwidthThickness() : 0;
  r.m_bDrawQueueBands = r.m_bAnimate;
  r.m_queueFillColour = colour(p.LinkQueueShadingColor);
  r.m_queueOutlineColour = 0;
  r.m_queueBandThickness = sizes ? sizes->GetQueueBandwidthThickness() : 0;
  // A pointer to results held by the network: after the network has been replaced, the renderer
  // has to be prepared again before it draws.
  r.m_pResults = network ? network->GetTransytResults().FindResult(r.m_flowGroup) : nullptr;
  r.m_bDrawGrid = p.DisplayGrid != 0 && !printing;
  r.m_bDrawArrows = p.ShowLinkArrows != 0;
  r.m_resultSetNumber = state.resultSetNumber;
  r.m_bDrawLinkTextKey = state.showLinkTextKey;
  r.m_selectionColour = colour(p.DefItemSelectionColour);
  r.m_nodeThickness = p.DefNodeThickness;
  r.m_bPlainNodeCircle = false;
  // On the screen, texts under 3 pixels high are left out; 0 on paper lets texts of any size
  // through.
  r.m_minTextPixels = printing ? 0 : 3;
}

// Has to follow PrepareRenderer, which would set these members back. Flow and mean max queue bands
// stay as the preferences have them; what belongs to the screen alone is switched off.
void SetClipboardCopySettings(CNetworkLayoutRenderer& r) {
  r.m_hoverLinkNumber.reset();
  r.m_hoverConnectorKey.reset();
  r.m_bFillBackground = false;
  r.m_bDrawHover = false;
  r.m_bDrawPrintZones = false;
  r.m_bShowSelectionOnLinks = r.m_bShowSelectionOnNodes = r.m_bShowSelectionOnLabels = false;
  r.m_bDrawGrid = false;
  // Also turns culling off in Render, so that the recording holds the whole network and not just
  // the part in view.
  r.m_bDrawBackground = false;
  r.m_bAnimate = r.m_bDrawQueueBands = false;
  r.m_bPlainNodeCircle = false;
  r.m_minTextPixels = 0;
}

void SetDxfExportSettings(CNetworkLayoutRenderer& r) {
  SetClipboardCopySettings(r);
  // After the clipboard settings, which clear this flag.
  r.m_bPlainNodeCircle = true;
}

// Follows PrepareRenderer too. Hover, grid and animation keep the values set there, unlike in the
// clipboard settings.
void SetDraftPrintMeasureSettings(CNetworkLayoutRenderer& r) {
  r.m_bDrawPrintZones = false;
  r.m_bShowSelectionOnLinks = r.m_bShowSelectionOnNodes = r.m_bShowSelectionOnLabels = false;
  r.m_bDrawBackground = false;
}
