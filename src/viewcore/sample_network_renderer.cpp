#include "viewcore/sample_network_renderer.h"

#include <cmath>
#include <cstdint>

#include "platform/diagram_line.h"
#include "platform/pen_ext.h"

namespace {

CRect AreaOf(const std::vector<CPoint>& nodes) {
  CRect area;
  for (const CPoint& n : nodes)
    area.UnionWith({n.x - CSampleNetworkRenderer::kNodeRadius, n.y - CSampleNetworkRenderer::kNodeRadius,
                    n.x + CSampleNetworkRenderer::kNodeRadius, n.y + CSampleNetworkRenderer::kNodeRadius});
  return area;
}

std::vector<CPoint> GridNodes(int linkCount, CPoint origin, int spacing, int& columns) {
  columns = std::max(2, int(std::ceil(std::sqrt(linkCount / 2.0))) + 1);
  const int rows = std::max(2, (linkCount / 2) / columns + 2);
  std::vector<CPoint> nodes;
  std::uint32_t seed = 12345;  // a fixed jitter, so every run draws the same picture
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      seed = seed * 1103515245u + 12345u;
      const int jx = int((seed >> 16) % 200) - 100;
      seed = seed * 1103515245u + 12345u;
      const int jy = int((seed >> 16) % 200) - 100;
      nodes.push_back({origin.x + c * spacing + jx, origin.y + r * spacing + jy});
    }
  return nodes;
}

}  // namespace

CSampleNetworkRenderer::CSampleNetworkRenderer(int linkCount, CPoint origin, int spacing) : CRenderer(CRect{}) {
  int columns = 0;
  m_nodes = GridNodes(linkCount, origin, spacing, columns);
  const int nodeCount = int(m_nodes.size());
  // Links to the right-hand and the lower neighbour of each node in turn.
  for (int i = 0, node = 0; int(m_links.size()) < linkCount && node < nodeCount; ++i) {
    const bool across = i % 2 == 0;
    const int to = across ? node + 1 : node + columns;
    if ((!across || (node + 1) % columns != 0) && to < nodeCount)
      m_links.push_back({m_nodes[node], m_nodes[to],
                         "Link " + std::to_string(m_links.size() + 1) + "  " +
                             std::to_string(400 + int(m_links.size() * 37 % 900)) + " pcu/h"});
    if (!across) ++node;
  }
  m_area = AreaOf(m_nodes);
  // Texts and arrowheads reach a little beyond the nodes: the bounds are what is drawn.
  m_area = MeasureDrawing();
}

void CSampleNetworkRenderer::Draw() {
  CDeviceContext* dc = m_pDC;
  if (!dc) return;
  for (const CSampleLink& link : m_links) {
    // Links are stored head first: the line runs from the downstream node back to the upstream one.
    const CDiagramLine line(link.to.x, link.to.y, link.from.x, link.from.y);
    if (m_bDrawLines) line.DrawArrowLine(dc, nullptr, RGB(0, 0, 160), PS_SOLID, 8, 50, 25.0, 60.0);
    if (m_bDrawTexts) line.DrawTextAlongLine(dc, nullptr, link.text, 40, RGB(0, 0, 0), LineTextLeftOfTravel, 0);
  }
  if (!m_bDrawLines) return;
  const CPen pen(PS_SOLID, 6, RGB(0, 0, 0));
  const CBrush brush(RGB(255, 255, 160));
  const CPen oldPen = dc->SelectObject(pen);
  const CBrush oldBrush = dc->SelectObject(brush);
  for (const CPoint& n : m_nodes) dc->Ellipse(n.x - kNodeRadius, n.y - kNodeRadius, n.x + kNodeRadius, n.y + kNodeRadius);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}
