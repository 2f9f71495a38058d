#pragma once
// The display-free half of the network layout view's commands: which of the nine context menus
// a right click offers, where the link text key first goes on the diagram, and where a print
// zone being placed goes for a mouse point.
#include "platform/geometry_types.h"

// The context menus of the layout view, in the order of their menu resource.
enum ELayoutPopup {
  PopupNoSelection = 0,  // POP_NOSEL
  PopupNode = 1,         // POP_NODESEL
  PopupMasterLink = 2,   // POP_MASTERLINKSEL
  PopupChildLink = 3,    // POP_CHILDLINKSEL
  PopupConnector = 4,    // POP_LINKCONNSEL
  PopupLabel = 5,        // POP_LABELSEL
  PopupPrint = 6,        // POP_PRINT
  PopupPrintNoSelection = 7,  // POP_PRINT_NOSEL
  PopupLinkTextKey = 8,  // POP_LINKTEXTKEY
};

// What the right click found, after the click has selected the object under the mouse: for each
// kind of object whether the document has one selected (or a current print page) and whether the
// click's hit target was filled; and whether the link text key lies under the mouse.
struct CLayoutPopupContext {
  int mode = 0;  // the view's mode, 0..4
  bool nodeSelected = false, nodeHit = false;
  bool linkSelected = false, linkHit = false, linkIsMajor = true;
  bool labelSelected = false, labelHit = false;
  bool connectorSelected = false, connectorHit = false;
  bool printPageCurrent = false, printZoneHit = false;
  bool keyHit = false;
};

// An object counts as hit when it is selected and its target was filled. In Print Layout mode:
// the print popup for a hit, else the key's, else the print popup without a selection. In other
// modes a hit offers the popup of the selection (node before link before connector before label),
// else the key's, else the popup without a selection.
ELayoutPopup ChooseLayoutPopup(const CLayoutPopupContext& context);

// The key's rectangle when it is first shown: the lower-left quarter of the visible area, given
// as the client rectangle in diagram units (either way up).
CRect KeyRectInLowerLeftQuarter(const CRect& visible);

// A print zone moved so that its centre lies at the point (integer halves).
CRect ZoneCentredAt(const CRect& zone, CPoint point);
// Whether a zone lies strictly inside the diagram extent.
bool IsZoneInsideExtent(const CRect& zone);
