#pragma once
// The menu items of the document's commands (document/document_commands.h): the View menu's
// "Show ..." items of the windows, and the Network menu (before the Window menu) with the network
// parameters pages, Run TRANSYT, Select Result Set and the Traffic Flow Groups submenu (the
// flow group commands of the flow groups window). The item of a view whose type is not
// registered is left out of the menu (its toolbar button stays, disabled); it appears once the
// type is registered.
class CCommandRouter;
class QMdiArea;
class QMenu;
class QMenuBar;

// view: the View menu; before: the menu the Network menu goes in front of (null: at the end).
void AddDocumentCommandMenus(CCommandRouter& commands, QMenuBar* menuBar, QMenu* view, QMenu* before);

// The end of the Window menu: "Report Builder..." and the list of the open windows, numbered, the
// current one ticked; choosing one brings it to the front. The list is made afresh whenever the
// menu opens.
void AddWindowMenuItems(CCommandRouter& commands, QMenu* window, QMdiArea* area);
