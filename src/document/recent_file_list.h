#pragma once
// The most-recently-used file list of the File menu, newest first, kept in the
// per-user settings under "Recent File List" (File1, File2, ...).
#include <string>
#include <vector>

namespace kelvor {
class CSettingsStore;
}

class CRecentFileList {
public:
  explicit CRecentFileList(int size = 4) : size_(size) {}

  // Puts the file first by its absolute clean path (a relative one is taken from the working
  // folder now); an entry of the same file moves up instead of repeating.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Entries() const { return entries_; }
  int Size() const { return size_; }

  void Load(kelvor::CSettingsStore& store);
  void Save(kelvor::CSettingsStore& store) const;

private:
  int size_;
  std::vector<std::string> entries_;
};
