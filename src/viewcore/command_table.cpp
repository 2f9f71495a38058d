#include "viewcore/command_table.h"

#include <iterator>

namespace {

constexpr CCommandInfo kCommands[] = {
#define KELVOR_COMMAND(command, number, ...) {.id = number, .name = #command, __VA_ARGS__},
#define KELVOR_MENU(...)
#include "viewcore/command_table.inc"
#undef KELVOR_MENU
#undef KELVOR_COMMAND
};

constexpr CMenuInfo kMenus[] = {
#define KELVOR_COMMAND(...)
#define KELVOR_MENU(menuName, ...) {.menu = Menu##menuName, .name = #menuName, __VA_ARGS__},
#include "viewcore/command_table.inc"
#undef KELVOR_MENU
#undef KELVOR_COMMAND
};

// Two commands of one id would be one action with two meanings; the recent files' range is
// theirs alone.
constexpr bool IdsDiffer() {
  for (const CCommandInfo& a : kCommands) {
    if (a.id >= kelvor::cmd::FileMruFirst && a.id <= kelvor::cmd::FileMruLast) return false;
    for (const CCommandInfo& b : kCommands)
      if (&a != &b && a.id == b.id) return false;
  }
  return true;
}
static_assert(IdsDiffer(), "two commands share an id");

// Items stand in the menu bar and in the menus of the table, not in a list.
constexpr bool HoldsItems(EMenu menu) {
  if (menu == MenuBar) return true;
  for (const CMenuInfo& m : kMenus)
    if (m.menu == menu) return m.list == NotAList;
  return false;
}

// Every place in the menu bar's menus is taken once, in a menu that holds items.
constexpr bool PlacesDiffer() {
  CMenuPlace places[std::size(kCommands) * 3 + std::size(kMenus)] = {};
  int count = 0;
  for (const CCommandInfo& command : kCommands)
    for (const CMenuPlace& place : {command.in, command.alsoIn[0], command.alsoIn[1]})
      if (place.menu != MenuNone && place.menu != MenuOfItsWindow) places[count++] = place;
  for (const CMenuInfo& menu : kMenus) places[count++] = menu.in;
  for (int i = 0; i < count; ++i) {
    if (!HoldsItems(places[i].menu)) return false;
    for (int j = i + 1; j < count; ++j)
      if (places[i].menu == places[j].menu && places[i].group == places[j].group && places[i].order == places[j].order)
        return false;
  }
  return true;
}
static_assert(PlacesDiffer(), "two items share a place in a menu");

}  // namespace

std::span<const CCommandInfo> CommandTable() { return kCommands; }

const CCommandInfo* FindCommand(int id) {
  for (const CCommandInfo& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

std::span<const CMenuInfo> MenuTable() { return kMenus; }
