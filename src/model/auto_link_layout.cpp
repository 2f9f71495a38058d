#include "model/auto_link_layout.h"

#include "model/kelvor_network.h"
#include "model/nodes.h"

int CAutoLinkLayout::GetClearance(const CKelvorNode& node) { return node.GetGraphics().GetDiameter() + 80; }

// So far only the nodes are placed; the links keep their lines.
void CAutoLinkLayout::Layout(bool clearLinkPositions) {
  (void)clearLinkPositions;
  PlaceUnplacedNodes();
}

// Unplaced nodes form rows of four, each spaced by twice its own diameter.
void CAutoLinkLayout::PlaceUnplacedNodes() {
  int k = 0;
  for (const auto& [number, base] : m_network->GetNodes()->ByNumber()) {
    auto* node = static_cast<CKelvorNode*>(base);
    CNodeGraphics& graphics = node->GetGraphics();
    if (graphics.IsPositionSet()) continue;
    const int d2 = 2 * graphics.GetDiameter();
    graphics.SetCentre(d2 * (k % 4 + 1), d2 * (1 + k / 4));
    ++k;
  }
}
