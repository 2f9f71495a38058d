/*
 * Keeps file paths with the newest first, moves a path added again to the front, cuts the list to
 * a set size, and carries it to and from numbered keys of one settings section.
 */
#include "document/recent_file_list.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/settings_store.h"

namespace {
const char kSection[] = "Recent File List";
std::string Key(int i) { return "File" + std::to_string(i + 1); }
}  // namespace

void CRecentFileList::Add(const std::string& name) {
  // Held by the absolute path, so the entry opens the same file from any working folder.
  const std::string path = kelvor::AbsoluteCleanPath(name);
  if (path.empty()) return;
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
  entries_.insert(entries_.begin(), path);
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(size_);
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) entries_.erase(entries_.begin() + index);
}

void CRecentFileList::Load(kelvor::CSettingsStore& store) {
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    const std::string path = store.ReadString(kSection, Key(i));
    // An empty value is skipped, and the later entries close up.
    if (!path.empty()) entries_.push_back(path);
  }
}

void CRecentFileList::Save(kelvor::CSettingsStore& store) const {
  // Old keys go first: after four entries shrink to three, a leftover File4 would come back at the
  // next Load.
  store.RemoveSection(kSection);
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) store.Write(kSection, Key(i), entries_[i]);
}
