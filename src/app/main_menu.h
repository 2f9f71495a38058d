#pragma once
// The main window's menu bar, built from the command table (viewcore/command_table.inc): its
// menus, submenus and lists are rows of the table, and each command's row gives its place (menu,
// group and order; a separator between two groups). Each item is carried by the command's shared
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
// Every item has an access key of its own within its menu (the marks are in the command table);
// the open windows and the recent files are chosen by their digit, and those past the ninth by a
// letter that no other item of the menu uses, shown in place of a number.
#include <QList>
#include <QString>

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

// The access keys (upper case) of the actions, the separators and the listed items left out.
QString MenuAccessKeys(const QList<QAction*>& actions);
// The text of the index-th (from 0) entry of a list in a menu: "&1 text" to "&9 text", then "&A
// text" and on, with the letters the menu's other items take (`taken`) passed over; without a key
// once the letters run out. An '&' of the text shows as itself.
QString MenuListText(int index, QString text, const QString& taken);

// Fills the empty menu bar of the window whose MDI area is given.
CMainMenuPlaces BuildMainMenuBar(CCommandRouter& commands, QMenuBar* bar, QMdiArea* area);
