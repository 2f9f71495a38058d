/*
 * Keeps settings in one flat map from full path to text; sections are not stored but exist only as
 * prefixes of the paths. SettingsPath builds the map's keys and IsUnder decides which of them
 * belong to a section, so the two must agree on the '/' separator. The simulated failures are
 * tested before the map is touched.
 */
#include "platform/settings_store.h"

#include <set>

namespace kelvor {

std::string SettingsPath(const std::string& section, const std::string& key) {
  if (section.empty()) return key;
  if (key.empty()) return section;
  return section + "/" + key;
}

std::string CSettingsStore::ReadString(const std::string& section, const std::string& key,
                                       const std::string& fallback) {
  std::string value;
  if (Read(section, key, value).ok()) return value;
  return fallback;
}

namespace {
// The character after the prefix must be '/', so "Link" does not take in
// "LinkDisplayFormats/1001". The size test comes first to keep that index in range, and a path
// equal to the section is not under it.
bool IsUnder(const std::string& path, const std::string& section) {
  if (section.empty()) return true;
  return path.size() > section.size() && path.compare(0, section.size(), section) == 0 &&
         path[section.size()] == '/';
}
}  // namespace

SettingsResult CMemorySettingsStore::OpenForRead(const std::string& section) {
  if (!failOpenForRead.ok()) return failOpenForRead;
  for (const auto& [path, value] : values_)
    if (IsUnder(path, section)) return {};
  return {SettingsStatus::Missing, 0};
}

SettingsResult CMemorySettingsStore::OpenForWrite(const std::string&) { return failOpenForWrite; }

SettingsResult CMemorySettingsStore::Read(const std::string& section, const std::string& key,
                                          std::string& value) {
  if (!failOpenForRead.ok()) return failOpenForRead;
  auto it = values_.find(SettingsPath(section, key));
  // On this and the failure path the caller's value is left as it was.
  if (it == values_.end()) return {SettingsStatus::Missing, 0};
  value = it->second;
  return {};
}

SettingsResult CMemorySettingsStore::Write(const std::string& section, const std::string& key,
                                           const std::string& value) {
  if (!failOpenForWrite.ok()) return failOpenForWrite;
  if (!failWrite.ok()) return failWrite;
  values_[SettingsPath(section, key)] = value;
  return {};
}

// Takes the piece of each path between the section and the next '/': for "LinkDisplayFormats"
// start is 19, and "LinkDisplayFormats/1001/x" gives "1001". Values directly in the section have
// no further '/' and are passed over; the set drops duplicates and sorts the names.
std::vector<std::string> CMemorySettingsStore::ChildSections(const std::string& section) {
  std::set<std::string> names;
  const size_t start = section.empty() ? 0 : section.size() + 1;
  for (const auto& [path, value] : values_) {
    if (!IsUnder(path, section)) continue;
    const size_t slash = path.find('/', start);
    if (slash != std::string::npos) names.insert(path.substr(start, slash - start));
  }
  return {names.begin(), names.end()};
}

void CMemorySettingsStore::RemoveSection(const std::string& section) {
  // erase returns the following iterator, so the loop must not advance again after it. An empty
  // section name clears the whole store.
  for (auto it = values_.begin(); it != values_.end();)
    it = IsUnder(it->first, section) ? values_.erase(it) : std::next(it);
}

SettingsResult CMemorySettingsStore::Flush() { return failFlush; }

bool CMemorySettingsStore::Has(const std::string& section, const std::string& key) const {
  return values_.count(SettingsPath(section, key)) != 0;
}

}  // namespace kelvor
