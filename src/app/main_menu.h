#pragma once
// The main window's menu bar, declared in one place (main_menu.cpp): every menu, submenu and item
// in order, each item a command of the table (viewcore/command_table.h) carried by its shared
// action, so menus, toolbars and context menus show one command alike.
//
// What changes while the program runs:
// - the item of a window's "Show ..." command (document/document_commands.h) is in its menu only
//   while the window's view type is registered (tests register only what they need); its toolbar
//   button stays, disabled;
// - the Stage and Stage Sequence menus are there while a view that takes their commands is active;
// - the recent files' items stand at the foot of the File menu, before Exit (the main window
//   keeps them);
// - the Window menu ends with the open windows, numbered, the current one ticked; choosing one
//   brings it to the front. The list is made afresh whenever the menu opens.
class CCommandRouter;
class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;

struct CMainMenuPlaces {
  QMenu* file = nullptr;
  QMenu* help = nullptr;
  QAction* recentFiles = nullptr;  // the recent files' items go in front of it
};

// Fills the empty menu bar of the window whose MDI area is given.
CMainMenuPlaces BuildMainMenuBar(CCommandRouter& commands, QMenuBar* bar, QMdiArea* area);
