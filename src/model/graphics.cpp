// Model-side behaviour of the diagram parts: geometry, placement and validation; no drawing.
#include <algorithm>
#include <cmath>

#include "model/kelvor_network.h"
#include "model/link_connector_graphics.h"
#include "model/link_group_layout.h"
#include "model/link_graphics.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/network_graphics.h"
#include "model/node_graphics.h"
#include "model/nodes.h"
#include "model/preferences.h"

// --- Node ---

CNodeGraphics::CNodeGraphics(CKelvorNode* node) : m_node(node), m_diameter(Preferences().DefNodeDiameter) {}

namespace {

// Tells the network that the node's circle or the link's line moved.
void NoteMoved(const CKelvorNode* node) {
  // A part without a node, or a node without a network, has nobody to tell and is passed over.
  if (CKelvorNetwork* network = node ? node->GetNetwork() : nullptr)
    network->NoteGeometryChange(CGeometryChange::Node, node->GetId());
}
void NoteMoved(const CKelvorLink* link) {
  if (CKelvorNetwork* network = link ? link->GetNetwork() : nullptr)
    network->NoteGeometryChange(CGeometryChange::Link, link->GetId());
}

}  // namespace

// Placing the centre also marks the node as positioned, which a change of diameter does not.
CDblPoint CNodeGraphics::SetCentre(double x, double y) {
  m_centre = {x, y};
  m_positionSet = true;
  NoteMoved(m_node);
  return m_centre;
}

// Sizes are in tenths of a millimetre: 50 to 1000 here is the 5 to 100mm of the message. Both
// limits are allowed.
void CNodeGraphics::ValidateDiameter(int value) {
  if (value < 50 || value > 1000) ThrowRange("Node diamter must be in the range 5 to 100mm");
}

// The check comes first, so a refused value leaves the old diameter in place. Without validate any
// value is stored.
void CNodeGraphics::SetDiameter(int value, bool validate) {
  if (validate) ValidateDiameter(value);
  m_diameter = value;
  NoteMoved(m_node);
}

// The casts drop the fraction towards zero: centre x 100.5 with diameter 50 gives 75.5 and 125.5,
// stored as 75 and 125.
void CNodeGraphics::GetBoundingRect(CRect& rect) const {
  const double h = m_diameter * 0.5;
  rect = CRect{static_cast<int>(m_centre.x - h), static_cast<int>(m_centre.y - h), static_cast<int>(m_centre.x + h),
               static_cast<int>(m_centre.y + h)}
             .Normalized();
}

// Compares squares, so no root is needed, and a point on the rim counts as a hit: with diameter
// 100, an offset of 30 and 40 gives 2500 against 2500.
bool CNodeGraphics::HitTest(int x, int y) const {
  const double dx = x - m_centre.x, dy = y - m_centre.y;
  return dx * dx + dy * dy <= static_cast<double>(m_diameter) * m_diameter * 0.25;
}

// The comparisons are strict: a circle that just touches the edge of the diagram is outside.
bool CNodeGraphics::IsInsideExtent(const CDblPoint& c, int diameter) {
  const double h = diameter * 0.5;
  return -kDiagramExtent < c.x - h && c.x + h < kDiagramExtent && -kDiagramExtent < c.y - h &&
         c.y + h < kDiagramExtent;
}

// Only tests the move and changes nothing. The circle must fit at its new place and, with links,
// both ends of each link at the node must fit after the same shift; one that does not refuses the
// whole move.
bool CNodeGraphics::CanMove(double dx, double dy, bool withLinks) const {
  if (!IsInsideExtent({m_centre.x + dx, m_centre.y + dy}, m_diameter)) return false;
  if (!withLinks || !m_node) return true;
  for (auto& [number, l] : m_node->GetLinksAtNode()->ByNumber()) {
    const CDiagramLine& line = static_cast<CKelvorLink*>(l)->GetGraphics().GetLine();
    if (!ArePointsInsideExtent({line.startX + dx, line.startY + dy}, {line.endX + dx, line.endY + dy})) return false;
  }
  return true;
}

// --- Stop line ---

CDiagramLine CStopLineGraphics::GetStopLine() const {
  // The stop line spans the whole link group, so the outermost line on each side is needed. Minor
  // links up to the master position p lie on one side of the major link, the first being farthest
  // out; the rest lie on the other, the last being farthest out. Side 0 is the left. With three
  // minor links, p = 1 and k = 0, the last is leftmost and the first rightmost. Where a side has
  // no minor link, the major link's own line is the outer one.
  const CChildLinks& children = m_link->GetChildLinks();
  const int c = children.GetCount(), p = children.GetMasterPosition();
  const int k = m_link->GetGraphics().GetSharedLinksSide();
  const CDiagramLine& own = m_link->GetGraphics().GetLine();
  CDiagramLine left = own, right = own;
  if (c > 0) {
    const CDiagramLine& first = children.GetChild(0)->GetGraphics().GetLine();
    const CDiagramLine& last = children.GetChild(c - 1)->GetGraphics().GetLine();
    if (k == 0) {
      left = p < c ? last : own;
      right = p == 0 ? own : first;
    } else {
      left = p == 0 ? own : first;
      right = p < c ? last : own;
    }
  }
  // For a link on its own, left and right are the same line, and the opposite first offsets are
  // what keep the two ends apart.
  const CDblPoint a = left.GetLineOffsetPoint(35, -80);
  const CDblPoint b = right.GetLineOffsetPoint(-35, -80);
  return CDiagramLine(a.x, a.y, b.x, b.y);
}

// Works on a copy, so the stop line passed in is unchanged.
CDiagramLine CStopLineGraphics::LeftTickOf(const CDiagramLine& stop) {
  CDiagramLine tick = stop;
  tick.SetLineLength(10);
  tick.RotateLine(90);
  return tick;
}

CDiagramLine CStopLineGraphics::RightTickOf(const CDiagramLine& stop) {
  // Built from the reversed stop line so that it starts at the other end. Reversing already turns
  // the direction by 180 degrees, and 180 + 270 = 450 is the same as 90, so both ticks point the
  // same way.
  CDiagramLine tick(stop.endX, stop.endY, stop.startX, stop.startY);
  tick.SetLineLength(10);
  tick.RotateLine(270);
  return tick;
}

// --- Link ---

void CLinkGraphics::SetStartPoint(double x, double y, bool updateShared) {
  m_line.SetLineStart(x, y);
  // Set before the group is laid out, because UpdateSharedLinkLines reads it to decide whether the
  // major link counts as placed too.
  m_positionSet = true;
  NoteMoved(m_link);
  // Must follow the change to m_line, from which the rest of the group is worked out. A caller
  // that passes false leaves the other lines of the group where they were.
  if (updateShared) UpdateSharedLinkLines();
}

void CLinkGraphics::SetEndPoint(double x, double y, bool updateShared) {
  m_line.SetLineEnd(x, y);
  m_positionSet = true;
  NoteMoved(m_link);
  if (updateShared) UpdateSharedLinkLines();
}

void CLinkGraphics::MoveLine(double x, double y, bool updateShared) {
  m_line.MoveLineStartTo(x, y);
  m_positionSet = true;
  NoteMoved(m_link);
  if (updateShared) UpdateSharedLinkLines();
}

void CLinkGraphics::SetLength(double length, bool updateShared) {
  m_line.SetLineLength(length);
  m_positionSet = true;
  NoteMoved(m_link);
  if (updateShared) UpdateSharedLinkLines();
}

// Takes the four coordinates only, and neither marks the link as placed nor updates its group.
// UpdateSharedLinkLines relies on this: it sets the other lines through here without starting
// another round of updates.
void CLinkGraphics::SetLineGeometry(const CDiagramLine& line) {
  m_line.startX = line.startX;
  m_line.startY = line.startY;
  m_line.endX = line.endX;
  m_line.endY = line.endY;
  NoteMoved(m_link);
}

void CLinkGraphics::GetBoundingRect(CRect& rect) const {
  rect = CRect{static_cast<int>(m_line.startX), static_cast<int>(m_line.startY), static_cast<int>(m_line.endX),
               static_cast<int>(m_line.endY)}
             .Normalized();
  // An upright or level line would give a rectangle with no area, so it is widened by one unit
  // each way: a line at x = 40 gets 39 to 41.
  if (rect.Width() == 0) {
    rect.left -= 1;
    rect.right += 1;
  }
  if (rect.Height() == 0) {
    rect.top -= 1;
    rect.bottom += 1;
  }
}

// The group's lines are the major link's line shifted sideways, the minor links at `position` 1
// to n on the side and at the distance their place around the master position gives them;
// towardsMaster shifts the other way (the major link's line from a minor link's).
namespace {
// With p = 1, k = 0 and separation 30, position 1 goes 30 to side 1, position 2 goes 30 to side 0
// and position 3 goes 60 to side 0. Going towards the master keeps the distance and swaps the
// side, which undoes the shift. Without a network the separation is 0 and the lines coincide.
CDiagramLine ShiftedInGroup(const CMasterLink& master, const CDiagramLine& from, int position, bool towardsMaster) {
  const CKelvorNetwork* network = master.GetNetwork();
  const double s = network ? network->GetNetworkGraphics().GetSharedLinkSeparation() : 0;
  const int p = master.GetChildLinks().GetMasterPosition(), k = master.GetGraphics().GetSharedLinksSide();
  CDiagramLine line = from;
  const bool before = position <= p;
  int side = before ? 1 - k : k;
  if (towardsMaster) side = 1 - side;
  line.ShiftLineSideways(side, s * (before ? p - position + 1 : position - p));
  return line;
}
}  // namespace

// The major link's line is passed in, so a caller can work out a minor link's line for a place the
// group has not been moved to. Positions count from 1.
CDiagramLine SharedLinkLineOf(const CMasterLink& master, const CDiagramLine& masterLine, int position) {
  return ShiftedInGroup(master, masterLine, position, false);
}

// Lays out the group from the link that changed. A minor link first gives the major link its line
// by the reverse shift; then the minor links are set from the major link's line. Returns the last
// minor link's line, or the major link's when there are none; a link without a master gets its own
// line back.
CDiagramLine CLinkGraphics::UpdateSharedLinkLines() {
  CMasterLink* master = m_link->GetMasterLink();
  if (!master) return m_line;
  const CChildLinks& children = master->GetChildLinks();
  CLinkGraphics& mg = master->GetGraphics();
  if (!m_link->IsMajorLink()) {
    const int i = children.IndexOf(static_cast<CChildLink*>(m_link)) + 1;
    // Positions start at 1, so 0 stands for a link that is not among the children, and the major
    // link's line is then left alone.
    if (i > 0) {
      mg.SetLineGeometry(ShiftedInGroup(*master, m_line, i, true));
      // A major link laid out from a minor link placed on the diagram is placed too: its line is
      // the one its group is drawn from, and the one a file keeps.
      if (m_positionSet) mg.m_positionSet = true;
    }
  }
  for (int i = 1; i <= children.GetCount(); ++i) {
    CChildLink* child = children.GetChild(i - 1);
    // This link's line is what the others were derived from; shifting it there and back could
    // alter it by rounding.
    if (child == m_link) continue;
    child->GetGraphics().SetLineGeometry(ShiftedInGroup(*master, mg.m_line, i, false));
  }
  return children.GetCount() > 0 ? CDiagramLine(children.GetChild(children.GetCount() - 1)->GetGraphics().GetLine())
                                 : CDiagramLine(mg.m_line);
}

// --- Link connector ---

const CSelectableLine& CLinkConnectorGraphics::GetLine() {
  // Worked out afresh on each call, from the end of the out link to the start of the in link, so
  // it follows the links without being told of their moves. The reference returned is to m_line,
  // which the next call overwrites.
  const CDiagramLine& out = m_connector->GetOutLink()->GetGraphics().GetLine();
  const CDiagramLine& in = m_connector->GetInLink()->GetGraphics().GetLine();
  m_line.startX = out.endX;
  m_line.startY = out.endY;
  m_line.endX = in.startX;
  m_line.endY = in.startY;
  // Where the two links meet exactly, the line is given one unit of length so that it has a
  // direction: both ends at (200, 100) become (200, 100) and (201, 100).
  if (m_line.GetLineLength() <= 0.0) m_line.endX += 1.0;
  return m_line;
}

// --- Network sizes ---

CNetworkGraphics::CNetworkGraphics(CKelvorNetwork* network)
    : m_network(network),
      m_sharedLinkSeparation(Preferences().DefSharedLinkSeparation),
      m_linkTextHeight(Preferences().DefLinkTextHeight),
      m_gridSize(Preferences().DefGridSize),
      m_linkBandwidthSize(Preferences().DefLinkBandwidthSize),
      m_linkConnectorBandwidthSize(Preferences().DefLinkConnectorBandwidthSize),
      m_mmqBandwidthThickness(Preferences().DefLinkMMQThickness),
      m_queueBandwidthThickness(Preferences().DefLinkQueueThickness) {}

namespace {
// Both limits are allowed values. As with diameters, the numbers are ten times the millimetres in
// the messages.
void CheckSize(int value, int low, int high, const char* message) {
  if (value < low || value > high) ThrowRange(message);
}
}  // namespace

void CNetworkGraphics::ValidateSharedLinkSeparation(int v) {
  CheckSize(v, 20, 500, "Shared link separation must be in the range 2 to 50mm");
}
void CNetworkGraphics::ValidateLinkTextHeight(int v) {
  CheckSize(v, 10, 200, "Link text height must be in the range 1 to 20mm");
}
void CNetworkGraphics::ValidateGridSize(int v) { CheckSize(v, 10, 1000, "Grid size must be in the range 1 to 100mm"); }
void CNetworkGraphics::ValidateLinkBandwidthSize(int v) {
  CheckSize(v, 10, 1000, "Link bandwidth size must be in the range 1 to 100mm");
}
void CNetworkGraphics::ValidateLinkConnectorBandwidthSize(int v) {
  CheckSize(v, 10, 1000, "Link connector bandwidth size must be in the range 1 to 100mm");
}
void CNetworkGraphics::ValidateMMQBandwidthThickness(int v) {
  CheckSize(v, 10, 1000, "MMQ bandwidth thickness must be in the range 1 to 100mm");
}
void CNetworkGraphics::ValidateQueueBandwidthThickness(int v) {
  CheckSize(v, 10, 1000, "Queue bandwidth thickness must be in the range 1 to 100mm");
}

void CNetworkGraphics::SetSharedLinkSeparation(int value, bool validate) {
  if (validate) ValidateSharedLinkSeparation(value);
  // Stored before the groups are laid out, as ShiftedInGroup reads the separation back through the
  // network.
  m_sharedLinkSeparation = value;
  if (!m_network || !m_network->GetLinks()) return;
  for (auto& [number, l] : m_network->GetLinks()->ByNumber()) {
    auto* link = static_cast<CKelvorLink*>(l);
    // One call per major link lays out its whole group around a line that stays put; calling it
    // for minor links as well would repeat the work.
    if (link->IsMajorLink()) link->GetGraphics().UpdateSharedLinkLines();
  }
}
// Unlike the separation, the sizes from here on are only stored; no link line is laid out again.
void CNetworkGraphics::SetLinkTextHeight(int value, bool validate) {
  if (validate) ValidateLinkTextHeight(value);
  m_linkTextHeight = value;
}
void CNetworkGraphics::SetGridSize(int value, bool validate) {
  if (validate) ValidateGridSize(value);
  m_gridSize = value;
}
void CNetworkGraphics::SetLinkBandwidthSize(int value, bool validate) {
  if (validate) ValidateLinkBandwidthSize(value);
  m_linkBandwidthSize = value;
}
void CNetworkGraphics::SetLinkConnectorBandwidthSize(int value, bool validate) {
  if (validate) ValidateLinkConnectorBandwidthSize(value);
  m_linkConnectorBandwidthSize = value;
}
void CNetworkGraphics::SetMMQBandwidthThickness(int value, bool validate) {
  if (validate) ValidateMMQBandwidthThickness(value);
  m_mmqBandwidthThickness = value;
}
void CNetworkGraphics::SetQueueBandwidthThickness(int value, bool validate) {
  if (validate) ValidateQueueBandwidthThickness(value);
  m_queueBandwidthThickness = value;
}

// --- Link text key ---

int CLinkTextKeyGraphics::HitTest(int x, int y) const {
  // Answers 1 for the inside, 2 to 5 for the left, top, right and bottom edges, 6 and 7 for the
  // top left and right corners, 8 and 9 for the bottom ones, and 0 for a miss.
  if (m_rect.IsEmpty()) return 0;  // no box on the diagram
  const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
  // Strictly within 10 units on either side: for an edge at 100, 91 to 109 are near and 90 and 110
  // are not.
  auto near = [](int v, int edge) { return edge - 10 < v && v < edge + 10; };
  // Corners come before edges and edges before the inside, because the zones overlap. With left
  // and top at 100, the point (105, 104) also passes the left edge test and lies inside the box,
  // but has to answer 6.
  if (near(x, L) && near(y, T)) return 6;
  if (near(x, L) && near(y, B)) return 8;
  if (near(x, R) && near(y, T)) return 7;
  if (near(x, R) && near(y, B)) return 9;
  if (near(x, L) && T < y && y < B) return 2;
  if (near(x, R) && T < y && y < B) return 4;
  if (near(y, T) && L < x && x < R) return 3;
  if (near(y, B) && L < x && x < R) return 5;
  if (L < x && x < R && T < y && y < B) return 1;
  return 0;
}
