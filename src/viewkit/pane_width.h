#pragma once

class QScrollArea;

// The width a scrolling settings pane needs to show its page without a sideways scroll bar (its
// frame and room for the upright scroll bar included); 0 for a pane without a page. Frames that
// split off such a pane give it at least this width at first.
int PaneWidthForPage(const QScrollArea* pane);
