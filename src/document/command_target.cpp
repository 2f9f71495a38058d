/*
 * Answers commands from a map of ids to functions, which AddCommand fills and the update and run
 * steps look up.
 */
#include "document/command_target.h"

bool CCommandTarget::OnUpdateCommand(int id, CCommandUpdate& update) {
  auto it = commands_.find(id);
  if (it == commands_.end()) return false;
  // Without an update function the caller's state stands, and the id still counts as handled.
  if (it->second.update) it->second.update(update);
  return true;
}

void CCommandTarget::OnCommand(int id) {
  auto it = commands_.find(id);
  if (it == commands_.end() || !it->second.run) return;
  // The function may replace the map's entry while it runs: call a copy.
  const RunFunction run = it->second.run;
  run();
}

std::vector<int> CCommandTarget::GetHandledCommandIds() const {
  std::vector<int> ids;
  ids.reserve(commands_.size());
  for (const auto& entry : commands_) ids.push_back(entry.first);
  return ids;
}

void CCommandTarget::AddCommand(int id, RunFunction run, UpdateFunction update) {
  // Replaces both functions, so registering an id again without an update drops the earlier one.
  commands_[id] = Entry{std::move(run), std::move(update)};
}
