#pragma once
// The program's commands, each declared once in command_table.inc: its id and name
// (kelvor::cmd::FileNew), the text of its menu item, its shortcut, its tool tip and status bar
// text, its wording in a context menu where that differs, and its place in the menus. The menu
// bar is built from the table (app/main_menu.cpp): its menus, submenus and lists are rows of
// their own (KELVOR_MENU), and each command's row says in which menu it stands, in which group
// (the groups of a menu are parted by separators) and where in the group. Toolbars, context
// menus, bar buttons and the command router (document/command_router.h) take the rest from here;
// the handlers are wherever a command target adds them (document/command_target.h).
//
// To add a command: a row in command_table.inc with a new id, its place in the menus (.in) or,
// for one that only its window's context menu or bar shows, .in = {MenuOfItsWindow}; its
// button on a toolbar (app/toolbars.cpp) where it has one; and its handler. The
// CommandTableIsConsistent test fails for a command with menu text that no menu shows.
#include <span>

namespace kelvor::cmd {
#define KELVOR_COMMAND(name, id, ...) inline constexpr int name = id;
#define KELVOR_MENU(...)
#include "viewcore/command_table.inc"
#undef KELVOR_MENU
#undef KELVOR_COMMAND

// The recent files' items 1 to 16: FileMruFirst + index (their texts are the files' names).
inline constexpr int FileMruFirst = 57616;
inline constexpr int FileMruLast = 57631;
}  // namespace kelvor::cmd

// The menus a command or a submenu stands in: the menu bar itself, each menu and submenu of the
// table (MenuFile, MenuZoom, ...), and its window's own context menu or bar.
enum EMenu : unsigned char {
  MenuNone,
  MenuBar,
#define KELVOR_COMMAND(...)
#define KELVOR_MENU(name, ...) Menu##name,
#include "viewcore/command_table.inc"
#undef KELVOR_MENU
#undef KELVOR_COMMAND
  // Shown by its window alone, in a context menu or on a button of the window's bar.
  MenuOfItsWindow,
};

// A place in a menu: the group (groups stand in their numbers' order, a separator between two)
// and the order within the group.
struct CMenuPlace {
  EMenu menu = MenuNone;
  int group = 0;
  int order = 0;
};

// One command of the table. Texts are UTF-8; null where the command has none.
struct CCommandInfo {
  int id = 0;
  const char* name = nullptr;
  const char* text = nullptr;    // the menu item's text, '&' marking its mnemonic; no shortcut in it
  const char* keys = nullptr;    // the shortcut, in Qt's portable form ("Ctrl+P")
  const char* tip = nullptr;     // the tool tip of its toolbar or bar button
  const char* status = nullptr;  // the status bar text while the item is under the mouse
  const char* popup = nullptr;   // its text in a context menu that words it its own way
  CMenuPlace in = {};            // its place in the menus, if any
  CMenuPlace alsoIn[2] = {};     // more places, for a command that stands in several menus

  // The text a context menu shows: its own wording, else the menu item's text.
  const char* PopupText() const { return popup ? popup : text; }
};

// What a menu row of the table stands for besides a menu: a list the program keeps.
enum EMenuList : unsigned char {
  NotAList,
  // The recent files (the main window lists them in front of what follows the list).
  RecentFilesList,
  // The open windows, numbered, the active one ticked; the separator in front of the list is
  // shown while it lists any.
  OpenWindowsList,
};

// A menu, a submenu or a list of the menu bar.
struct CMenuInfo {
  EMenu menu = MenuNone;
  const char* name = nullptr;
  const char* title = nullptr;  // its text, '&' marking its mnemonic; none for a list
  CMenuPlace in = {};           // where it stands: in the menu bar, or in a menu
  int offeredWith = 0;          // shown only while a target takes this command; 0 always
  EMenuList list = NotAList;
};

// Every command, in the table's order.
std::span<const CCommandInfo> CommandTable();
// The command of an id; null for an id the table does not hold (a recent file's).
const CCommandInfo* FindCommand(int id);
// Every menu, submenu and list of the menu bar, in the table's order.
std::span<const CMenuInfo> MenuTable();
