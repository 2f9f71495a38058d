#include "model/transyt_executable.h"

#include "model/preferences.h"
#include "platform/file_system.h"

#include <cstdio>

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The file can be opened for reading (and is a file, not a folder).
bool CanOpenForReading(const std::string& path) {
  if (!kelvor::IsRegularFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

const std::string* ExeName(const CPreferences& p, int version) {
  switch (version) {
    case 0: return &p.TranV10ExeName;
    case 1: return &p.TranV11ExeName;
    case 2: return &p.TranV12ExeName;
    default: return nullptr;
  }
}

const std::string* ProgramFolder(const CPreferences& p, int version) {
  switch (version) {
    case 0: return &p.TranV10Dir;
    case 1: return &p.TranV11Dir;
    case 2: return &p.TranV12Dir;
    default: return nullptr;
  }
}

}  // namespace

std::string TransytExecutablePath(const CPreferences& preferences, int version) {
  const std::string* folder = ProgramFolder(preferences, version);
  const std::string* name = ExeName(preferences, version);
  if (!folder || !name || (folder->empty() && name->empty())) return {};
  if (folder->empty()) return *name;
  return kelvor::JoinPath(*folder, *name);
}

std::vector<CTransytExecutableProblem> ValidateTransytExecutable(const CPreferences& preferences) {
  std::vector<CTransytExecutableProblem> problems;
  const std::string path = TransytExecutablePath(preferences, preferences.TranVersion);
  if (path.empty() || !CanOpenForReading(path)) {
    problems.push_back({"The TRANSYT Executable file location is not valid", 1, 5, 23});
    return problems;
  }
  if (!EqualsNoCase(*ExeName(preferences, preferences.TranVersion), "TRANSYT.EXE"))
    problems.push_back({"The TRANSYT Executable filename is not transyt.exe", 0, 5, 23});
  return problems;
}
