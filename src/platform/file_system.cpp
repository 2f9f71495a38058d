#include "platform/file_system.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace kelvor {

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes one folder of mode 0700, or accepts an existing one that is a real folder (not a link)
// owned by this user, whose mode is then narrowed to 0700.
bool EnsurePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    errno = EACCES;
    return false;
  }
  if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool IsAbsoluteFolder(const char* value) {
  return value && value[0] == '/' && IsDirectory(value);
}

std::string UserCacheBase() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (IsAbsoluteFolder(cache)) return cache;
  const char* home = std::getenv("HOME");
  if (!(home && home[0] == '/')) {
    struct passwd* pw = getpwuid(geteuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (home && home[0] == '/' && IsDirectory(home)) {
    std::string base = JoinPath(home, ".cache");
    if (MakeFolders(base)) return base;
  }
  return {};
}

mode_t CurrentUmask() {
  // Read rather than set: umask() would change it for every thread for a moment.
  std::string status;
  if (ReadWholeFile("/proc/self/status", status)) {
    std::string::size_type at = status.find("Umask:");
    if (at != std::string::npos) return static_cast<mode_t>(std::strtol(status.c_str() + at + 6, nullptr, 8));
  }
  return 022;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary files of an atomic replacement: ".<name>.XXXXXX" beside the target, the six
// characters from mkstemp's alphabet. Their writer holds an exclusive flock on the file from
// the moment it has made it until it has closed it; a file of this pattern that nobody holds
// locked was left by a writer that died (a kill, a power cut) and may be removed.
constexpr std::size_t kTemporarySuffixLength = 6;

std::string TemporaryPrefix(const std::string& path) { return "." + NameOf(path) + "."; }

bool IsTemporaryNameOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporarySuffixLength || entry.substr(0, prefix.size()) != prefix) return false;
  for (char c : entry.substr(prefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The kinds of file the program writes (documents, TRANSYT decks, report templates and reports,
// drawings, print text), by extension without regard to case.
bool IsProgramFileName(std::string_view name) {
  static constexpr std::string_view kExtensions[] = {".kvr", ".dat", ".rep", ".rtf", ".dxf", ".prt"};
  for (std::string_view extension : kExtensions) {
    if (name.size() <= extension.size()) continue;
    const std::string_view tail = name.substr(name.size() - extension.size());
    bool same = true;
    for (std::size_t i = 0; i < tail.size() && same; ++i)
      same = (tail[i] >= 'A' && tail[i] <= 'Z' ? char(tail[i] - 'A' + 'a') : tail[i]) == extension[i];
    if (same) return true;
  }
  return false;
}

// A temporary file of an atomic replacement of a file of the program's kinds, or of path itself:
// ".<name>.XXXXXX" where name is such a file's name.
bool IsSweptTemporaryName(std::string_view entry, std::string_view ownPrefix) {
  if (IsTemporaryNameOf(entry, ownPrefix)) return true;
  if (entry.size() < 2 + kTemporarySuffixLength + 1 || entry[0] != '.' ||
      entry[entry.size() - kTemporarySuffixLength - 1] != '.')
    return false;
  const std::string_view name = entry.substr(1, entry.size() - kTemporarySuffixLength - 2);
  return IsProgramFileName(name) && IsTemporaryNameOf(entry, "." + std::string(name) + ".");
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of earlier replacements that their writers left behind in folder:
// those of path and, when sweep is set, those of every file of the program's kinds in it; always
// regular files of this user, of the pattern, that no living writer holds locked. One pass over
// the folder's names; a file that is being written is never touched. Returns true when every
// file of the pattern is gone (false: one was left, e.g. locked by a writer at work, or the
// folder could not be read).
bool RemoveStaleTemporaryFiles(const std::string& folder, const std::string& path, bool sweep) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  const std::string prefix = TemporaryPrefix(path);
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir))
    if (sweep ? IsSweptTemporaryName(entry->d_name, prefix) : IsTemporaryNameOf(entry->d_name, prefix))
      stale.push_back(JoinPath(folder, entry->d_name));
  closedir(dir);
  bool allGone = true;
  for (const std::string& candidate : stale) {
    int fd = open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
      if (errno != ENOENT) allGone = false;
      continue;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(candidate.c_str(), &named) == 0 && SameFile(held, named)) {
      if (unlink(candidate.c_str()) != 0 && errno != ENOENT) allGone = false;
    } else {
      allGone = false;
    }
    close(fd);  // also releases the lock
  }
  return allGone;
}

// The folders this process has searched for stale temporary files and left with none, each as
// it stood after the last replacement in it. A stale file appears
// only when a writer dies, and a writer that dies is another process (a failed replacement of
// this one removes its own file): it made its file in the folder, which changes the folder's
// modification time. So a target whose folder is unchanged since its last replacement needs no
// new search, and a large folder is read once and not on every save. A search is made again
// after a replacement that failed, when the last search had to leave a file (a writer was still
// at work), and when the folder changed since. Not seen: a file made by another process in the
// same clock tick (a few milliseconds) as the end of this process's own replacement; it is
// found by the next process that saves the target.
class CCleanTargets {
public:
  bool IsClean(const std::string& path, const struct stat& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_targets.find(path);
    return found != m_targets.end() && SameState(found->second, folder);
  }
  void MarkClean(const std::string& path, const struct stat& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets[path] = folder;
  }
  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_targets.erase(path);
  }

private:
  static bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
  }
  std::mutex m_mutex;
  std::unordered_map<std::string, struct stat> m_targets;
};

CCleanTargets& CleanTargets() {
  static CCleanTargets targets;
  return targets;
}

std::atomic<long> g_staleFileSearches{0};

// Makes and locks a new temporary file for path; the name is stored in name. A cleaner of
// another process may have removed the file between its making and its locking: then the name
// no longer leads to it and another is made.
int MakeLockedTemporaryFile(const std::string& folder, const std::string& path, std::vector<char>& name) {
  const std::string pattern = JoinPath(folder, TemporaryPrefix(path) + "XXXXXX");
  for (int attempt = 0; attempt < 100; ++attempt) {
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held, named;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && lstat(name.data(), &named) == 0 && SameFile(held, named))
      return fd;
    const int savedErrno = errno;
    close(fd);
    errno = savedErrno;
  }
  errno = EAGAIN;
  return -1;
}

// The common road of every atomic replacement: stale temporary files of earlier replacements
// of the same target are removed; a new, locked temporary file beside the target is filled by
// fill, given mode, flushed to disk and renamed over the target. Any failure (an exception of
// fill included) removes the temporary file and leaves the target as it was.
template <class Fill>
bool ReplaceAtomically(const std::string& path, mode_t mode, Fill fill) {
  std::string folder = FolderOf(path);
  // The folder is searched for stale temporary files of the target and of every other file of
  // the program's kinds in it, unless this process left it without any and it has not changed
  // since (CCleanTargets).
  struct stat folderBefore;
  bool clean = stat(folder.c_str(), &folderBefore) == 0 && CleanTargets().IsClean(folder, folderBefore);
  if (!clean) {
    ++g_staleFileSearches;
    clean = RemoveStaleTemporaryFiles(folder, path, true);
  }
  CleanTargets().Forget(folder);  // until this replacement has ended well
  std::vector<char> name;
  int fd = MakeLockedTemporaryFile(folder, path, name);
  if (fd < 0) return false;
  bool ok = false;
  try {
    ok = fill(fd) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  } catch (...) {
    close(fd);
    unlink(name.data());
    throw;
  }
  int savedErrno = errno;
  if (ok && rename(name.data(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  // Closed after the rename: the lock marks the file as in use until it has its final name (its
  // data reached the disk with fsync).
  close(fd);
  if (!ok) {
    unlink(name.data());
    errno = savedErrno;
    return false;
  }
  // Make the rename itself durable.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    struct stat folderAfter;
    if (fsync(dirFd) == 0 && clean && fstat(dirFd, &folderAfter) == 0) CleanTargets().MarkClean(folder, folderAfter);
    close(dirFd);
  }
  return true;
}

}  // namespace

long StaleFileSearchCount() { return g_staleFileSearches.load(); }

bool RemoveStaleTemporaryFilesOf(const std::string& path) {
  return RemoveStaleTemporaryFiles(FolderOf(path), path, false);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string AbsoluteCleanPath(const std::string& path) {
  if (path.empty()) return path;
  std::filesystem::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error) full = here / full;
  }
  std::string clean = full.lexically_normal().string();
  // "/a/b/" names the folder /a/b; the root stays "/".
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string UserPrivateFolder(PrivateFolderKind kind, std::string_view leaf) {
  std::string base;
  if (kind == PrivateFolderKind::Runtime) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsAbsoluteFolder(runtime)) base = runtime;
  }
  if (base.empty()) base = UserCacheBase();
  if (base.empty()) {
    // No home folder at all: a folder of this user's own in /tmp, refused when someone else
    // made it first.
    base = "/tmp/kelvor-" + std::to_string(geteuid());
    if (!EnsurePrivateFolder(base)) return {};
  }
  std::string kelvor = JoinPath(base, "kelvor");
  if (!EnsurePrivateFolder(kelvor)) return {};
  if (leaf.empty()) return WithSlash(kelvor);
  std::string folder = JoinPath(kelvor, leaf);
  if (!EnsurePrivateFolder(folder)) return {};
  return WithSlash(folder);
}

std::string MakeUniqueFolder(const std::string& parent, std::string_view prefix) {
  std::string pattern = JoinPath(parent, std::string(prefix) + "XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return {};
  return WithSlash(name.data());
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  std::string::size_type from = 0;
  while (from <= folder.size()) {
    std::string::size_type slash = folder.find('/', from);
    if (slash == std::string::npos) slash = folder.size();
    path = folder.substr(0, slash);
    if (!path.empty()) mkdir(path.c_str(), 0777);  // failures are judged by the test below
    from = slash + 1;
  }
  return IsDirectory(folder);
}

bool MakePrivateFolders(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string parent = FolderOf(path);
  if (!MakeFolders(parent)) return false;
  return EnsurePrivateFolder(path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsWritableFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A file without any write bit is read-only, also for the superuser, who may write it anyway.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return access(path.c_str(), W_OK) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritableFolder(const std::string& folder) {
  return IsDirectory(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool RemoveTree(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return !ec && !FileExists(folder);
}

bool CopyFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    errno = EINVAL;
    return false;
  }
  bool ok = ReplaceAtomically(to, st.st_mode & 07777, [in](int out) {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) return false;
    }
  });
  int savedErrno = errno;
  close(in);
  errno = savedErrno;
  return ok;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return false;
  }
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int savedErrno = errno;
      close(fd);
      out.clear();
      errno = savedErrno;
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

namespace {

// Replaces the file that linkOrPath names with what fill writes into the temporary file.
template <class Fill>
bool ReplaceFileAtomically(const std::string& linkOrPath, Fill fill) {
  // Writing through a symbolic link replaces the file it names, and the link stays.
  std::string path = linkOrPath;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(path.c_str(), nullptr)) {
      path = resolved;
      std::free(resolved);
    }
  }
  mode_t mode;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    mode = st.st_mode & 07777;
  else
    mode = 0666 & ~CurrentUmask();
  return ReplaceAtomically(path, mode, fill);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return ReplaceFileAtomically(path, [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool WriteFileAtomicallyFrom(const std::string& path, const std::function<bool(int fd)>& fill) {
  return ReplaceFileAtomically(path, fill);
}

bool WriteToDescriptor(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

}  // namespace kelvor
