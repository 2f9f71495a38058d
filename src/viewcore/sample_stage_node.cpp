/*
 * Centres a node and lays its major links out as straight arms spread evenly round it. The links
 * are collected before any is placed, because the angle between arms depends on how many there
 * are.
 */
#include "viewcore/sample_stage_node.h"

#include <cmath>
#include <vector>

#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "platform/diagram_line.h"

void LayOutSampleJunction(CKelvorNode& node, double centreX, double centreY, double armLength) {
  node.GetGraphics().SetCentre(centreX, centreY);
  std::vector<CMasterLink*> majors;
  CKelvorLinksAtNode::CLinkIter it(*node.GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link != nullptr; link = it.Next())
    if (link->IsMajorLink()) majors.insert(majors.begin(), link->AsMasterLink());  // ascending numbers
  const double inner = node.GetGraphics().GetDiameter() / 2.0 + 60;
  // Without major links the loop is skipped, so the division by their number never meets zero.
  for (std::size_t i = 0; i < majors.size(); ++i) {
    const double angle = DegToRad(360.0 * double(i) / double(majors.size()));
    // Each arm keeps to its left half so that opposite arms do not overlap.
    const double side = 40;
    // (ux, uy) points outwards along the arm: (0, -1) for the first, (1, 0) at 90 degrees. (-uy,
    // ux) is at right angles to it, so the first arm starts at centreX + 40, centreY - inner.
    const double ux = std::sin(angle), uy = -std::cos(angle);
    const double sx = centreX + ux * inner - uy * side, sy = centreY + uy * inner + ux * side;
    majors[i]->GetGraphics().SetStartPoint(sx, sy, false);
    majors[i]->GetGraphics().SetEndPoint(sx + ux * armLength, sy + uy * armLength, false);
    majors[i]->GetGraphics().UpdateSharedLinkLines();
  }
}
