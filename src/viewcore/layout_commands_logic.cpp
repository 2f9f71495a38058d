/*
 * Decides, from plain values and without a window, which context menu a right click gets and where
 * the key box and a print zone go.
 */
#include "viewcore/layout_commands_logic.h"

#include "platform/diagram_line.h"

ELayoutPopup ChooseLayoutPopup(const CLayoutPopupContext& c) {
  const bool objectHit = (c.nodeSelected && c.nodeHit) || (c.linkSelected && c.linkHit) ||
                         (c.labelSelected && c.labelHit) || (c.connectorSelected && c.connectorHit) ||
                         (c.printPageCurrent && c.printZoneHit);
  if (c.mode == 4) {
    if (objectHit) return PopupPrint;
    return c.keyHit ? PopupLinkTextKey : PopupPrintNoSelection;
  }
  if (objectHit) {
    // Only the selection is tested from here on, not which target was hit. With none of these four
    // selected, a print zone hit falls through to the key test.
    if (c.nodeSelected) return PopupNode;
    if (c.linkSelected) return c.linkIsMajor ? PopupMasterLink : PopupChildLink;
    if (c.connectorSelected) return PopupConnector;
    if (c.labelSelected) return PopupLabel;
  }
  return c.keyHit ? PopupLinkTextKey : PopupNoSelection;
}

CRect KeyRectInLowerLeftQuarter(const CRect& visible) {
  // Normalizing first makes bottom the larger value: a 400 by 300 area at the origin gives a key
  // from (0, 225) to (100, 300).
  const CRect v = visible.Normalized();
  CRect key;
  key.left = v.left;
  key.right = key.left + v.Width() / 4;
  key.bottom = v.bottom;
  key.top = key.bottom - v.Height() / 4;
  return key;
}

CRect ZoneCentredAt(const CRect& zone, CPoint point) {
  const int dx = point.x - (zone.left + zone.right) / 2;
  const int dy = point.y - (zone.top + zone.bottom) / 2;
  return {zone.left + dx, zone.top + dy, zone.right + dx, zone.bottom + dy};
}

bool IsZoneInsideExtent(const CRect& zone) {
  return zone.left > -kDiagramExtent && zone.top > -kDiagramExtent && zone.right < kDiagramExtent &&
         zone.bottom < kDiagramExtent;
}
