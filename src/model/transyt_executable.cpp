/*
 * Finds the configured TRANSYT program and reports what is wrong with it. A version number selects
 * three settings, two of them are joined into a path, and the path is tried by opening the file.
 * Only a file that opens goes on to the check of its name.
 */
#include "model/transyt_executable.h"

#include "model/preferences.h"
#include "platform/file_system.h"

#include <cstdio>

namespace {

// Folds ASCII letters only, so the result does not depend on the locale. The final test refuses a
// mere prefix.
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
  // On some systems fopen succeeds on a folder, so the kind of file is tested first.
  if (!kelvor::IsRegularFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// The pointers refer to strings inside p, so settings must not be used after p is gone.
bool GetTransytVersionSettings(const CPreferences& p, int version, CTransytVersionSettings& settings) {
  switch (version) {
    case 0: settings = {&p.TranV10Dir, &p.TranV10ExeName, &p.TranV10TempDir}; return true;
    case 1: settings = {&p.TranV11Dir, &p.TranV11ExeName, &p.TranV11TempDir}; return true;
    case 2: settings = {&p.TranV12Dir, &p.TranV12ExeName, &p.TranV12TempDir}; return true;
    default: settings = {}; return false;
  }
}

std::string TransytExecutablePath(const CPreferences& preferences, int version) {
  CTransytVersionSettings s;
  if (!GetTransytVersionSettings(preferences, version, s)) return {};
  if (s.programFolder->empty() && s.exeName->empty()) return {};
  // Without a folder the bare name is returned, which fopen resolves against the current
  // directory.
  if (s.programFolder->empty()) return *s.exeName;
  return kelvor::JoinPath(*s.programFolder, *s.exeName);
}

std::vector<CTransytExecutableProblem> ValidateTransytExecutable(const CPreferences& preferences) {
  std::vector<CTransytExecutableProblem> problems;
  const std::string path = TransytExecutablePath(preferences, preferences.TranVersion);
  if (path.empty() || !CanOpenForReading(path)) {
    problems.push_back({"The TRANSYT Executable file location is not valid", 1, 5, 23});
    return problems;
  }
  CTransytVersionSettings s;
  // The result can be ignored: a non-empty path already proves the version is known, so exeName is
  // not null.
  GetTransytVersionSettings(preferences, preferences.TranVersion, s);
  if (!EqualsNoCase(*s.exeName, "TRANSYT.EXE"))
    problems.push_back({"The TRANSYT Executable filename is not transyt.exe", 0, 5, 23});
  return problems;
}
