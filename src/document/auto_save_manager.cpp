#include "document/auto_save_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

#include "platform/file_system.h"

namespace {

bool IsOwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == geteuid(); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

CAutoSaveManager::CAutoSaveManager(Clock clock) : m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
  m_nextSaveTime = m_clock();
}

CAutoSaveManager::~CAutoSaveManager() {
  EndWriting(true, false);
  CloseLock();
}

void CAutoSaveManager::SetRecoveryWriter(Writer writer) {
  EndWriting(true, true);
  m_writer = std::move(writer);
}

void CAutoSaveManager::StartWriting(const std::string& path, std::string bytes) {
  m_writing = std::make_unique<CWriting>();
  CWriting* writing = m_writing.get();
  Writer write = m_writer ? m_writer : Writer([](const std::string& to, const std::string& what) {
    return kelvor::WriteFileAtomically(to, what);
  });
  writing->bytes = std::move(bytes);
  writing->thread = std::thread([writing, write = std::move(write), path] {
    errno = 0;
    if (!write(path, writing->bytes)) writing->error = errno != 0 ? errno : EIO;
    writing->done.store(true, std::memory_order_release);
  });
}

void CAutoSaveManager::EndWriting(bool wait, bool tell) {
  if (!m_writing) return;
  if (!wait && !m_writing->done.load(std::memory_order_acquire)) return;
  m_writing->thread.join();
  const int error = m_writing->error;
  // Kept for the next copy, unless it is far larger than this one needed (the last document was).
  std::string& bytes = m_writing->bytes;
  if (bytes.capacity() <= 2 * bytes.size() + 65536) {
    m_room = std::move(bytes);
    m_room.clear();
  } else {
    m_room = std::string();
  }
  m_writing.reset();
  if (tell) RecoveryOutcome(error == 0 ? std::string() : std::string(std::strerror(error)));
}

void CAutoSaveManager::FinishRecoveryCopy() { EndWriting(true, true); }

void CAutoSaveManager::SetClock(Clock clock) {
  if (clock) m_clock = std::move(clock);
}

std::string CAutoSaveManager::Folder() const {
  std::string folder = GetDirectory();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string CAutoSaveManager::GetSearchPattern() const { return Folder() + GetBaseName() + "*." + GetExtension(); }

void CAutoSaveManager::Tick(CAutoSaveDocument* document) {
  EndWriting(false, true);
  if (!document) return;
  const auto now = m_clock();
  if (!(now > m_nextSaveTime)) return;
  // Never two copies at once: the next tick tries again.
  if (m_writing) return;
  // The recovery folder was changed (Program Options): the copy moves there. The old one goes
  // with its lock; the next copy takes a name in the new folder.
  if (m_bNameChosen && !m_fileName.empty() && m_fileName.compare(0, m_fileName.rfind('/') + 1, Folder()) != 0) {
    DeleteRecoveryFile();
    m_fileName.clear();
    m_bNameChosen = false;
    m_copiedStamp = 0;  // the new folder holds no copy yet
  }
  const std::uint64_t stamp = document->GetChangeStamp();
  if (document->IsModified() && HasSomethingToSave(document)) {
    // A name that could not be had is looked for again at every try (the folder may be back).
    if (m_bNameChosen && m_fileName.empty()) m_bNameChosen = false;
    const std::string name = GetFileName();
    std::string reason;
    if (name.empty()) {
      reason = m_nameFailure;
    } else {
      // Never write a name whose lock this run does not hold: it could be another run's copy.
      LockFile();
      if (!IsLocked()) {
        reason = "its lock file " + LockFileName(name) + " cannot be held";
      } else {
        try {
          errno = 0;
          if (std::optional<std::string> bytes = document->TakeRecoveryCopy(std::move(m_room))) {
            // Written aside; its outcome is told at a later tick (a failure writes again).
            StartWriting(name, std::move(*bytes));
            m_copiedStamp = stamp;
            m_nextSaveTime = now + kSaveInterval;
            return;
          }
          if (!document->WriteRecoveryCopy(name))
            reason = errno != 0 ? std::strerror(errno) : "the write failed";
          else
            m_copiedStamp = stamp;
        } catch (const std::exception& e) {
          reason = *e.what() ? e.what() : "the write failed";
        } catch (...) {
          reason = "the write failed";
        }
      }
    }
    RecoveryOutcome(reason);
  }
  m_nextSaveTime = now + kSaveInterval;
}

bool CAutoSaveManager::HasSomethingToSave(const CAutoSaveDocument* document) const {
  if (m_writing) return true;
  if (!document || !document->IsModified()) return false;
  const std::uint64_t stamp = document->GetChangeStamp();
  return stamp == 0 || stamp != m_copiedStamp || !m_failure.empty();
}

void CAutoSaveManager::RecoveryOutcome(const std::string& reason) {
  if (reason.empty()) {
    if (m_failure.empty()) return;
    m_failure.clear();
    m_failureReason.clear();
    OnRecoveryCopyWritten();
    return;
  }
  const bool first = m_failure.empty();
  m_failure = RecoveryFailureMessage(Folder(), reason);
  m_failureReason = reason;
  OnRecoveryCopyFailed(m_failure, first);
}

std::string CAutoSaveManager::RecoveryFailureMessage(const std::string& folder, const std::string& reason) {
  return "Recovery copies of the document cannot be written in " + folder + ": " + reason +
         ". Save your work; a copy is tried again every " + std::to_string(kSaveInterval.count()) + " seconds.";
}

bool CAutoSaveManager::TakeLock(const std::string& recoveryFile) {
  CloseLock();
  const std::string lockName = LockFileName(recoveryFile);
  // A holder that exits removes its lock file while it holds it: a lock taken on a file that no
  // longer has the name is worth nothing, so it is taken again on the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;
    }
    struct stat held{}, named{};
    if (fstat(fd, &held) == 0 && lstat(lockName.c_str(), &named) == 0 && SameFile(held, named)) {
      if (!IsOwnRegularFile(held)) {
        close(fd);
        return false;
      }
      m_lockFd = fd;
      return true;
    }
    close(fd);
  }
  return false;
}

void CAutoSaveManager::LockFile() {
  if (m_fileName.empty() || IsLocked()) return;
  TakeLock(m_fileName);
}

void CAutoSaveManager::CloseLock() {
  if (m_lockFd < 0) return;
  close(m_lockFd);
  m_lockFd = -1;
}

std::string CAutoSaveManager::GetFileName() {
  if (m_bNameChosen) return m_fileName;
  m_bNameChosen = true;
  m_nameFailure.clear();
  const std::string folder = Folder();
  if (folder.empty()) {
    m_nameFailure = "no recovery folder is set";
    return m_fileName;
  }
  // A missing folder is made with its parents; one that exists (perhaps shared) is left as it is.
  if (!kelvor::IsDirectory(folder) && !kelvor::MakePrivateFolders(folder)) {
    // The reason is that of the first folder that cannot be made (a parent that is a file, a
    // read-only parent, a full disk), not that of a folder below it, whose parent is missing.
    const std::string leaf = folder.substr(0, folder.size() - 1);
    std::string missing = leaf;
    for (std::string::size_type slash = missing.rfind('/'); slash != std::string::npos && slash > 0 &&
                                                            !kelvor::IsDirectory(missing.substr(0, slash));
         slash = missing.rfind('/'))
      missing.resize(slash);
    const int error = kelvor::FileExists(missing) ? ENOTDIR : mkdir(missing.c_str(), 0700) != 0 ? errno : 0;
    if (error != 0 && !kelvor::IsDirectory(folder)) {
      m_nameFailure = std::string("the folder cannot be made (") + std::strerror(error) +
                      (error == ENOTDIR ? std::string() : ": " + missing.substr(0, missing.rfind('/'))) + ")";
      return m_fileName;
    }
    if (!kelvor::MakePrivateFolders(folder)) {
      m_nameFailure = std::string("the folder cannot be made (") + std::strerror(errno) + ")";
      return m_fileName;
    }
  }
  m_nameFailure = "every recovery file name is taken or cannot be locked";
  for (int i = 0; i < kMaxRecoveryFiles; ++i) {
    const std::string candidate = folder + GetBaseName() + std::to_string(i) + "." + GetExtension();
    if (kelvor::FileExists(candidate)) continue;
    errno = 0;
    if (!TakeLock(candidate)) {
      // A lock another copy holds: the next name. A folder that refuses new files (read-only, no
      // permission, a full disk) refuses them all: its reason is the one to give.
      if (errno != 0 && errno != EWOULDBLOCK) {
        m_nameFailure = std::string("no file can be made in the folder (") + std::strerror(errno) + ")";
        break;
      }
      continue;
    }
    if (kelvor::FileExists(candidate)) {  // written by a run that keeps no lock
      CloseLock();
      continue;
    }
    m_fileName = candidate;
    m_nameFailure.clear();
    break;
  }
  return m_fileName;
}

bool CAutoSaveManager::OfferRecovery(std::string& fileToOpen, const std::function<bool(const std::string&)>& ask) {
  if (m_bNameChosen) return false;
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::string prefix = GetBaseName(), suffix = "." + GetExtension();
  const auto isCopyName = [&](const std::string& name) {
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // Copies, and the copies that lock files ("<copy>.lock") and temporary files of saves
  // (".<copy>.XXXXXX") name.
  std::vector<std::string> names;
  std::set<std::string> named;
  const std::string lockSuffix = LockFileName("");
  constexpr std::size_t kTemporaryAffixes = 1 + 7;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (isCopyName(name)) names.push_back(name);
      if (name.size() > lockSuffix.size() &&
          name.compare(name.size() - lockSuffix.size(), lockSuffix.size(), lockSuffix) == 0 &&
          isCopyName(name.substr(0, name.size() - lockSuffix.size())))
        named.insert(name.substr(0, name.size() - lockSuffix.size()));
      if (name.size() > kTemporaryAffixes && name[0] == '.' && isCopyName(name.substr(1, name.size() - kTemporaryAffixes)))
        named.insert(name.substr(1, name.size() - kTemporaryAffixes));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  // A run killed before its first copy was complete left only these: nobody will adopt them.
  // Files a running copy still holds (the lock, a save being written) stay.
  for (const std::string& name : named) {
    if (std::binary_search(names.begin(), names.end(), name)) continue;
    const std::string copy = folder + name;
    kelvor::RemoveStaleTemporaryFilesOf(copy);
    if (TakeLock(copy)) unlink(LockFileName(copy).c_str());
    CloseLock();
  }

  std::string found;
  std::optional<std::time_t> lastSaved;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !IsOwnRegularFile(st)) continue;
    if (!TakeLock(path)) continue;  // a running copy holds it
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      CloseLock();
      continue;
    }
    struct stat opened{};
    const bool known = fstat(fd, &opened) == 0;
    close(fd);
    if (known && !IsOwnRegularFile(opened)) {
      CloseLock();
      continue;
    }
    found = path;
    if (known) lastSaved = opened.st_mtime;
    break;
  }
  if (found.empty()) return false;

  const bool open = ask && ask(RecoveryQuestion(lastSaved));
  // Either way the file is this run's: after No its content is replaced by the first recovery
  // save and it goes at a normal exit.
  m_fileName = found;
  m_bNameChosen = true;
  // What a save of the crashed run that was killed midway left beside it goes now.
  kelvor::RemoveStaleTemporaryFilesOf(found);
  if (open) fileToOpen = found;
  return open;
}

void CAutoSaveManager::DeleteRecoveryFile() {
  // A copy still being written would put the file back after it was deleted.
  EndWriting(true, false);
  if (!m_fileName.empty()) {
    LockFile();
    // Only while this run holds the name: otherwise the file may be another run's by now.
    if (IsLocked()) {
      kelvor::RemoveFile(m_fileName);
      kelvor::RemoveStaleTemporaryFilesOf(m_fileName);
      unlink(LockFileName(m_fileName).c_str());
    }
  }
  CloseLock();
}

std::string CAutoSaveManager::RecoveryQuestion(std::optional<std::time_t> lastSaved) {
  std::string text =
      "An AutoRecovered file has been found.  This has most likely occurred because  your last session crashed or "
      "closed improperly.\n\n";
  const std::string when = lastSaved ? FormatLongDateTime(*lastSaved) : std::string();
  if (!when.empty()) text += "The AutoRecovered file was last saved on " + when + "\n\n";
  text += "Would you like to open the AutoRecovered file so that you can resave it ?";
  text += "\n\nNo discards the AutoRecovered file: this session's own recovery copies take its place.";
  return text;
}

std::string CAutoSaveManager::KeepDamagedCopy(const std::string& copy) {
  const std::string::size_type slash = copy.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : copy.substr(0, slash + 1);
  std::string stem = copy.substr(folder.size());
  const std::string extension = "." + GetExtension();
  if (stem.size() > extension.size() && stem.compare(stem.size() - extension.size(), extension.size(), extension) == 0)
    stem.resize(stem.size() - extension.size());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[32] = "";
  if (localtime_r(&now, &local)) std::strftime(when, sizeof when, " %Y-%m-%d %H.%M.%S", &local);
  // "Damaged " in front keeps the name out of the recovery files' pattern.
  const std::string base = folder + "Damaged " + stem + when;
  for (int i = 1; i < 100; ++i) {
    const std::string target = base + (i == 1 ? std::string() : " (" + std::to_string(i) + ")") + extension;
    // link + unlink: never over a file of that name.
    if (link(copy.c_str(), target.c_str()) == 0) {
      unlink(copy.c_str());
      return target;
    }
    if (errno != EEXIST) {
      // A file system without hard links: a plain rename to the name, which is free.
      if (!kelvor::FileExists(target) && rename(copy.c_str(), target.c_str()) == 0) return target;
      break;
    }
  }
  return {};
}

std::string CAutoSaveManager::FormatLongDateTime(std::time_t time) {
  static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  std::tm local{};
  if (!localtime_r(&time, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
    return {};
  char text[96];
  std::snprintf(text, sizeof text, "%s, %s %d, %lld, %02d:%02d:%02d", kDays[local.tm_wday], kMonths[local.tm_mon],
                local.tm_mday, static_cast<long long>(local.tm_year) + 1900, local.tm_hour, local.tm_min,
                local.tm_sec);
  return text;
}
