/*
 * Decides which report builder controls are usable, forms the file names it proposes, and looks
 * after the report files handed to a viewer. ReportViewFolder names the folder,
 * WriteNewReportViewFile creates one new file there per call, and RemoveReportViewFiles later
 * deletes the regular files whose names have the same form. Writing and removal share the prefix
 * and suffix constants and otherwise only the folder on disk.
 */
#include "viewcore/report_builder_logic.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_system.h"

CReportBuilderControlStates ReportBuilderControlStates(bool hasReport, bool kindSelected, int selectedFragment,
                                                       int fragmentCount, bool hasCards) {
  CReportBuilderControlStates s;
  s.createReport = hasCards;
  s.createFromTemplate = hasCards;
  // Without a report only the two create controls can be on; the selection arguments are not
  // looked at.
  if (!hasReport) return s;
  s.deleteReport = s.title = s.paperSize = s.kinds = s.fragments = true;
  s.viewReport = s.saveReport = true;
  s.add = kindSelected;
  // Positions count from 1, so 0 and a position beyond fragmentCount both switch off removing and
  // moving. Of three fragments, the first can only move down and the third only up.
  const bool selected = selectedFragment >= 1 && selectedFragment <= fragmentCount;
  s.remove = selected;
  s.moveUp = selected && selectedFragment > 1;
  s.moveDown = selected && selectedFragment < fragmentCount;
  s.saveTemplate = hasCards;
  return s;
}

std::string ProposedReportFileName(const std::string& documentPath) {
  std::string name = documentPath;
  if (name.size() > 3 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  return name + ".rtf";
}

std::string ProposedTemplateFileName(const std::string& title) {
  std::string name;
  // strchr also finds the terminating zero of its list, so a NUL in the title is dropped as well.
  for (char c : title)
    if (!std::strchr("\\/:*?\"<>|", c)) name += c;
  return name + ".rep";
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // In a path with a slash, a dot counts only after the first character of the last component:
  // "/a.b/net" and "/a/.net" get the extension added, "/a/net.x" stays as it is.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) return path;
  return path + std::string(extension);
}

std::string ReportViewFolder(const std::string& cacheFolder) {
  return kelvor::JoinPath(cacheFolder, "Reports/");
}

namespace {
constexpr std::string_view kViewFilePrefix = "Report-";
constexpr std::string_view kViewFileSuffix = ".rtf";

std::string ErrnoText(int error) { return std::strerror(error); }

// write may accept only part of the bytes, so the loop drops what was taken and goes on with the
// rest. A call interrupted by a signal is repeated. On false, errno still holds the reason for the
// caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}
}  // namespace

std::string WriteNewReportViewFile(const std::string& folder, std::string_view bytes, std::string* error) {
  if (folder.empty() || !kelvor::MakePrivateFolders(folder)) {
    if (error) *error = "The folder " + folder + " cannot be made: " + ErrnoText(errno);
    return {};
  }
  std::string pattern = kelvor::JoinPath(folder, std::string(kViewFilePrefix) + "XXXXXX" + std::string(kViewFileSuffix));
  // mkstemps replaces the X characters in place, so it needs a writable, zero-terminated buffer;
  // the final path is read back from it.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemps creates the file exclusively (O_EXCL) with mode 0600.
  const int fd = ::mkstemps(name.data(), int(kViewFileSuffix.size()));
  if (fd < 0) {
    if (error) *error = "A file cannot be made in " + folder + ": " + ErrnoText(errno);
    return {};
  }
  const std::string path(name.data());
  const bool written = WriteAll(fd, bytes);
  // Saved at once because close may change errno. close is checked too, since some write errors
  // are reported only there, and either failure removes the partial file.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int why = written ? errno : writeError;
    ::unlink(path.c_str());
    if (error) *error = "The file " + path + " cannot be written: " + ErrnoText(why);
    return {};
  }
  return path;
}

int RemoveReportViewFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that does not exist yet simply means nothing to remove.
  if (!dir) return 0;
  // The names are collected first so that the folder does not change while readdir walks it.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    // The 6 stands for the X characters of the pattern in WriteNewReportViewFile; the two must
    // change together.
    if (name.size() == kViewFilePrefix.size() + 6 + kViewFileSuffix.size() && name.starts_with(kViewFilePrefix) &&
        name.ends_with(kViewFileSuffix))
      names.emplace_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = kelvor::JoinPath(folder, name);
    struct stat st {};
    // lstat does not follow links, so a symbolic link or folder with a matching name stays. A file
    // that cannot be deleted is left out of the count.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}
