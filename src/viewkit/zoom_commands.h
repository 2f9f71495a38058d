#pragma once
// The View > Zoom submenu of the diagram views: the five zoom commands' shared actions with
// their menu texts, tool tips and status-bar prompts. The scroll-and-pan view handles them.
class CCommandRouter;
class QAction;
class QMenu;

// The action of a zoom command, made with its texts on first use.
QAction* ZoomAction(CCommandRouter& router, int id);
// Adds the Zoom submenu with the five commands to the menu and returns it.
QMenu* AddZoomMenu(CCommandRouter& router, QMenu* viewMenu);
