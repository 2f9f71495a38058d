#include "viewcore/command_table.h"

namespace {

constexpr CCommandInfo kCommands[] = {
#define KELVOR_COMMAND(command, number, ...) {.id = number, .name = #command, __VA_ARGS__},
#include "viewcore/command_table.inc"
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

}  // namespace

std::span<const CCommandInfo> CommandTable() { return kCommands; }

const CCommandInfo* FindCommand(int id) {
  for (const CCommandInfo& command : kCommands)
    if (command.id == id) return &command;
  return nullptr;
}
