#pragma once
// The program's commands, each declared once in command_table.inc: its id and name
// (kelvor::cmd::FileNew), the text of its menu item, its shortcut, its tool tip and status bar
// text, and its wording in a context menu where that differs. Menus, toolbars, context menus,
// bar buttons and the command router (document/command_router.h) take them from here; the
// handlers are wherever a command target adds them (document/command_target.h).
//
// To add a command: a row in command_table.inc with a new id, its item in the menus
// (app/main_menu.cpp) or on a toolbar (app/toolbars.cpp), and its handler.
#include <span>

namespace kelvor::cmd {
#define KELVOR_COMMAND(name, id, ...) inline constexpr int name = id;
#include "viewcore/command_table.inc"
#undef KELVOR_COMMAND

// The recent files' items 1 to 16: FileMruFirst + index (their texts are the files' names).
inline constexpr int FileMruFirst = 57616;
inline constexpr int FileMruLast = 57631;
}  // namespace kelvor::cmd

// One command of the table. Texts are UTF-8; null where the command has none.
struct CCommandInfo {
  int id = 0;
  const char* name = nullptr;
  const char* text = nullptr;    // the menu item's text, '&' marking its mnemonic; no shortcut in it
  const char* keys = nullptr;    // the shortcut, in Qt's portable form ("Ctrl+P")
  const char* tip = nullptr;     // the tool tip of its toolbar or bar button
  const char* status = nullptr;  // the status bar text while the item is under the mouse
  const char* popup = nullptr;   // its text in a context menu that words it its own way

  // The text a context menu shows: its own wording, else the menu item's text.
  const char* PopupText() const { return popup ? popup : text; }
};

// Every command, in the table's order.
std::span<const CCommandInfo> CommandTable();
// The command of an id; null for an id the table does not hold (a recent file's).
const CCommandInfo* FindCommand(int id);
