#pragma once
// The open windows saved with the document: one placement per open view of the framework (its
// type and key, its window's normal rectangle in MDI area coordinates, the window's pinned state,
// the zoom and pan of a view that zooms and pans, the mode of a view that has modes), and the
// reopening of those windows when the document is opened. Undo snapshots hold none.
#include <vector>

#include "cards/card_view_position.h"

class CMultiViewDocument;

// The document's open views in its view order.
std::vector<CViewPlacement> CollectViewPlacements(const CMultiViewDocument& doc);

// Opens each saved view (its type and key, not following the selection) and puts its window
// back: rectangle (not for the network layout window, type 1, which places itself), zoom and
// pan, mode, pinned state. A view type this program does not have is left out without a word.
void RestoreViewPlacements(CMultiViewDocument& doc, const std::vector<CViewPlacement>& views);
