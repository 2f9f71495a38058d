#include "transyt/transyt_runner.h"

#include "model/preferences.h"
#include "model/transyt_executable.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text_encoding.h"
#include "transyt/print_file_parser.h"
#include "transyt/work_file_parser.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kelvor::JoinPath;

const char* const kVersionFolders[] = {"v10", "v11", "v12"};

// A program instance's folder, "run-XXXXXX" in the TRANSYT temporary folder, holds a lock file
// that the instance keeps locked (flock) for as long as it runs: start-up removes the folders
// whose lock nobody holds, never one of an instance still running.
constexpr std::string_view kInstancePrefix = "run-";
constexpr std::size_t kInstanceNameLength = kInstancePrefix.size() + 6;
const char* const kInstanceLockName = "instance.lock";
// A folder without a lock file (made by an earlier version of the program) is taken for stale
// once nothing in it has changed for this long: far beyond any one TRANSYT run.
constexpr time_t kUnlockedFolderAge = 60 * 60;

struct CInstanceFolder {
  std::string path;
  int lockFd = -1;
};

std::mutex g_instanceMutex;
std::map<std::string, CInstanceFolder>& InstanceFolders() {  // configured base -> this instance's folder
  static std::map<std::string, CInstanceFolder> folders;
  return folders;
}

// Serialises the making and the removing of the instance folders in one base folder between
// program instances of this user, so that a cleaner never finds a folder between its making and
// the locking of its lock file. Not held (no lock file could be had): the cleaner leaves every
// folder without a lock file alone.
class CBaseFolderLock {
public:
  explicit CBaseFolderLock(const std::string& base) {
    const std::string name = JoinPath(base, ".run-folders-" + std::to_string(geteuid()) + ".lock");
    m_fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
      close(m_fd);
      m_fd = -1;
    }
  }
  ~CBaseFolderLock() {
    if (m_fd >= 0) close(m_fd);  // also releases the lock
  }
  CBaseFolderLock(const CBaseFolderLock&) = delete;
  CBaseFolderLock& operator=(const CBaseFolderLock&) = delete;
  bool Held() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

// A new instance folder in base with its lock file locked; the lock's descriptor in lockFd.
CInstanceFolder MakeInstanceFolder(const std::string& base) {
  CBaseFolderLock guard(base);
  CInstanceFolder made;
  made.path = kelvor::MakeUniqueFolder(base, kInstancePrefix);
  if (made.path.empty()) return made;
  const std::string lockName = made.path + kInstanceLockName;
  made.lockFd = open(lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (made.lockFd >= 0 && flock(made.lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(made.lockFd);
    made.lockFd = -1;
  }
  return made;
}

// The latest change to a folder or to anything directly in it.
time_t LatestChange(const std::string& folder, const struct stat& own) {
  time_t latest = own.st_mtime;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return latest;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (lstat(JoinPath(folder, entry->d_name).c_str(), &st) == 0 && st.st_mtime > latest) latest = st.st_mtime;
  }
  closedir(dir);
  return latest;
}

bool IsInstanceFolderName(std::string_view name) {
  if (name.size() != kInstanceNameLength || !name.starts_with(kInstancePrefix)) return false;
  for (char c : name.substr(kInstancePrefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Deck or INF lines as Windows-1252 text with CR LF line ends.
std::string DiskText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += kelvor::Utf8ToCp1252(line);
    text += "\r\n";
  }
  return text;
}

// A document name made fit to be a file name and a program argument: one '_' for every
// character outside printable ASCII and for path separators, and no leading '-'.
std::string PortableName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
    } else if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
      out += '_';
    } else {
      out += static_cast<char>(c);
    }
  }
  if (!out.empty() && out[0] == '-') out[0] = '_';
  return out;
}

const char* const kSettingsHint = "Check that your TRANSYT settings are correct (see File->Program Options...).\n";

}  // namespace

// ---- instance folders ----

std::string TransytInstanceFolder(const CPreferences& preferences, int version) {
  CTransytVersionSettings s;
  if (!GetTransytVersionSettings(preferences, version, s)) return {};
  std::string base = *s.tempFolder;
  if (base.empty())
    base = kelvor::UserPrivateFolder(kelvor::PrivateFolderKind::Runtime, "transyt");
  else
    kelvor::MakeFolders(base);  // failures show in the test below
  if (base.empty() || !kelvor::IsDirectory(base)) return {};

  std::string instance;
  {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    CInstanceFolder& known = InstanceFolders()[base];
    if (known.path.empty() || !kelvor::IsDirectory(known.path)) {
      if (known.lockFd >= 0) close(known.lockFd);
      known = MakeInstanceFolder(base);
    }
    instance = known.path;
  }
  if (instance.empty()) return {};
  std::string folder = JoinPath(instance, kVersionFolders[version]) + "/";
  if (!kelvor::MakePrivateFolders(folder)) return {};
  return folder;
}

void RemoveTransytInstanceFolders() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  for (auto& [base, folder] : InstanceFolders()) {
    if (!folder.path.empty()) kelvor::RemoveTree(folder.path);
    if (folder.lockFd >= 0) close(folder.lockFd);
  }
  InstanceFolders().clear();
}

int RemoveStaleTransytFolders(const std::string& base) {
  if (base.empty() || !kelvor::IsDirectory(base)) return 0;
  CBaseFolderLock guard(base);
  std::vector<std::string> names;
  if (DIR* dir = opendir(base.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (IsInstanceFolderName(entry->d_name)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  const time_t now = time(nullptr);
  int removed = 0;
  for (const std::string& name : names) {
    const std::string folder = JoinPath(base, name) + "/";
    struct stat st {};
    // Only this user's own folders, never what a link points at.
    if (lstat(folder.substr(0, folder.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    const int fd = open((folder + kInstanceLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    bool stale;
    if (fd >= 0)
      stale = flock(fd, LOCK_EX | LOCK_NB) == 0;  // nobody holds it: its instance has ended
    else
      stale = errno == ENOENT && guard.Held() && now - LatestChange(folder, st) > kUnlockedFolderAge;
    if (stale && kelvor::RemoveTree(folder)) ++removed;
    if (fd >= 0) close(fd);
  }
  return removed;
}

void RemoveStaleTransytFolders(const CPreferences& preferences) {
  std::set<std::string> bases;
  for (int version = 0; version < 3; ++version) {
    CTransytVersionSettings s;
    if (!GetTransytVersionSettings(preferences, version, s)) continue;
    bases.insert(s.tempFolder->empty() ? kelvor::UserPrivateFolder(kelvor::PrivateFolderKind::Runtime, "transyt")
                                       : *s.tempFolder);
  }
  for (const std::string& base : bases) RemoveStaleTransytFolders(base);
}

// ---- reading the output ----

TransytOutputStatus ReadTransytOutputFiles(CTransytResult& result, const CTransytNetworkLookup* network,
                                           const std::string& printPath, const std::string& workPath, int version,
                                           int cycleTime, int endGreenDisplacement) {
  std::string printBytes, workBytes;
  if (!kelvor::ReadWholeFile(printPath, printBytes) || !kelvor::ReadWholeFile(workPath, workBytes))
    return TransytOutputStatus::Missing;
  kelvor::CTransytTextLines printLines(printBytes), workLines(workBytes);
  {
    CTransytResult scratch(result.GetFlowGroup());
    scratch.SetTransytVersion(version);
    bool whole = kelvor::CTransytPrintFileParser(scratch, network).Parse(printLines);
    whole = kelvor::ParseTransytWorkFile(scratch, workLines, cycleTime, endGreenDisplacement) && whole;
    if (!whole) return TransytOutputStatus::Incomplete;
  }
  printLines.Rewind();
  workLines.Rewind();
  result.SetTransytVersion(version);
  kelvor::CTransytPrintFileParser(result, network).Parse(printLines);
  kelvor::ParseTransytWorkFile(result, workLines, cycleTime, endGreenDisplacement);
  result.SetHasResults(true);
  result.SetUpToDate(true);
  return TransytOutputStatus::Read;
}

// ---- the runner ----

CTransytRunner::CTransytRunner(const CTransytNetworkLookup* network, const CTransytDeckText* deck,
                               CTransytResult* result, const std::string& documentName)
    : m_network(network), m_deck(deck), m_result(result), m_documentName(documentName) {
  if (m_documentName.size() > 3 && m_documentName[m_documentName.size() - 4] == '.')
    m_documentName.resize(m_documentName.size() - 4);
}

std::string CTransytRunner::BaseName(int version, const std::string& documentName, const std::string& tempFolder) {
  std::string name = PortableName(documentName);
  std::string base;
  std::size_t limit;  // longest folder + base + ".DAT"
  if (version == 0) {
    for (char c : name.substr(0, 8))
      if (c != '.' && c != ' ') base += c;
    limit = 122;
  } else {
    for (char c : name)
      if (c != '.') base += c;
    while (!base.empty() && base.back() == ' ') base.pop_back();
    limit = version == 2 ? 253 : 122;
  }
  const std::size_t used = tempFolder.size() + 4;
  if (used + base.size() > limit) base.resize(used + 1 > limit + 1 ? 0 : limit + 1 - used);
  if (base.empty()) base = "Network";  // a name of dots alone would leave a hidden ".DAT"
  return base;
}

int CTransytRunner::Run(bool interactive) { return Run(interactive, Preferences()); }

int CTransytRunner::Run(bool interactive, const CPreferences& preferences) {
  m_systemError = 0;
  m_exitStatus = 0;
  if (m_version < 0 || m_version > 2) return Success;  // no such TRANSYT: nothing runs
  return RunSteps(interactive, preferences);
}

int CTransytRunner::RunSteps(bool interactive, const CPreferences& preferences) {
  CTransytVersionSettings s;
  if (!GetTransytVersionSettings(preferences, m_version, s)) return Success;
  const std::string& program = *s.programFolder;
  const std::string& exe = *s.exeName;

  // This instance's own folder: another running copy of the program never sees these files.
  m_tempFolder = TransytInstanceFolder(preferences, m_version);
  if (m_tempFolder.empty() || !kelvor::IsWritableFolder(m_tempFolder)) return TempFolderUnusable;
  const std::string& folder = m_tempFolder;

  if (!kelvor::CopyFile(JoinPath(program, "TRREF.TRS"), folder + "TRREF.TRS")) return TrrefNotCopied;
  if (m_version != 0)
    for (const char* support : {"ERIS.dll", "ERIS_Network.dll", "salflibc.dll"})
      kelvor::CopyFile(JoinPath(program, support), folder + support);  // optional
  if (exe.empty() || !kelvor::CopyFile(JoinPath(program, exe), folder + exe)) return ExecutableNotCopied;

  const std::string base = BaseName(m_version, m_documentName, folder);
  if (m_version != 0 && !kelvor::WriteFileAtomically(folder + "TRANSYT.INF", DiskText({base}))) return InfNotWritten;

  static const CTransytDeckText noDeck;
  const CTransytDeckText& deck = m_deck ? *m_deck : noDeck;
  if (!kelvor::WriteFileAtomically(folder + base + ".DAT", DiskText(deck.lines))) return DataFileNotWritten;
  // No output of an earlier run may be read as this run's.
  const std::string printPath = folder + base + ".PRT", workPath = folder + base + ".WRK";
  kelvor::RemoveFile(printPath);
  kelvor::RemoveFile(workPath);

  // TRANSYT 10 is started from its program folder with the base name as its argument; TRANSYT 11
  // and 12 are started from the copy in the folder and find the base name in TRANSYT.INF.
  kelvor::CChildProcess transyt;
  bool started = m_version == 0 ? transyt.Start(JoinPath(program, exe), {base}, folder)
                                : transyt.Start(folder + exe, {}, folder);
  if (!started) {
    m_systemError = transyt.StartError();
    return StartFailed;
  }
  const int seconds = interactive ? 120 : preferences.TransytTimeoutSeconds;
  m_timeoutSeconds = seconds;
  auto waited = kelvor::CChildProcess::WaitResult::Failed;
  const auto wait = [&] { waited = transyt.Wait(std::chrono::seconds(seconds), m_cancel); };
  if (m_waiter) m_waiter(wait);
  else wait();
  switch (waited) {
    case kelvor::CChildProcess::WaitResult::TimedOut: return TimedOut;
    case kelvor::CChildProcess::WaitResult::Cancelled: return Cancelled;
    case kelvor::CChildProcess::WaitResult::Failed: m_exitStatus = -1; return TransytFailed;
    case kelvor::CChildProcess::WaitResult::Exited: break;
  }
  if (!transyt.ExitedNormally() || transyt.ExitCode() != 0) {
    m_exitStatus = transyt.ExitedNormally() ? transyt.ExitCode() : 128 + transyt.TermSignal();
    return TransytFailed;
  }

  if (!m_result) return Success;
  const int cycleTime = m_network ? m_network->FlowGroupCycleTime(m_result->GetFlowGroup()) : deck.cycleTime;
  const int displacement = m_network ? m_network->EndEffectiveGreenDisplacement() : preferences.DefEndGreenDisp;
  switch (ReadTransytOutputFiles(*m_result, m_network, printPath, workPath, m_version, cycleTime, displacement)) {
    case TransytOutputStatus::Missing: return OutputMissing;
    case TransytOutputStatus::Incomplete: return OutputIncomplete;
    case TransytOutputStatus::Read: break;
  }
  // Its results are read: the run's files, a copy of TRANSYT among them, are of no more use.
  kelvor::RemoveTree(folder);
  m_result->SetRunCycleTime(deck.cycleTime);
  m_result->SetRunSteps(deck.numberOfSteps);
  return Success;
}

// ---- messages ----

std::string TransytRunMessage(int code, int detail) {
  const std::string hint = kSettingsHint;
  switch (code) {
    case 1:
      return "An Error was encountered creating the TRANSYT temporary files folder.\n" + hint +
             "This error may be caused by one or more of the following:\n"
             "1. The temporary files folder does not exist and can't be created.\n"
             "2. The temporary files folder exists but you don't have permission to access it.\n";
    case 2:
      return "An Error was encountered Writing the temporary TRANSYT file.\n" + hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. You don't have permission to write into the temporary files folder.\n"
             "2. A read-only copy of the .dat file already exists in the temporary files folder.\n";
    case 3:
      return "An Error was encountered while copying the file TRREF.TRS from the TRANSYT program directory to the "
             "temporary files folder.\n" + hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. The TRREF.TRS file can't be found in the TRANSYT program directory.\n"
             "2. You don't have permission to write into the temporary files folder.\n"
             "3. A read-only copy of TRREF.TRS already exists in the temporary files folder.\n";
    case 4:
      return "An Error was encountered while copying the TRANSYT executable file from the TRANSYT program directory "
             "to the temporary files folder.\n" + hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. The TRANSYT executable file can't be found in the TRANSYT program directory.\n"
             "2. You don't have permission to write into the temporary files folder.\n"
             "3. A read-only copy of the TRANSYT executable file already exists in the temporary files folder.\n";
    case 5:
      return "An Error was encountered while trying to start TRANSYT (code " + std::to_string(detail) + ").\n" + hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. The TRANSYT executable file location is not specified correctly.\n"
             "2. TRREF.TRS is not set for the correct drive.\n";
    case 6:
      return "TRANSYT started OK but did not complete the run.\n" +
             (detail > 0 ? "It was stopped when its time-out of " + std::to_string(detail) + " seconds had passed.\n"
                         : std::string()) +
             hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. The TRANSYT executable file location is not specified correctly.\n"
             "2. TRANSYT could not write the .PRT file in the temporary directory because it is read-only.\n";
    case 7:
      return "An Error was encountered while creating the TRANSYT.INF file in the temporary files folder.\n" + hint +
             "\nThis error may be caused by one or more of the following:\n"
             "1. You don't have permission to write into the temporary files folder.\n"
             "2. A read-only copy of the TRANSYT.INF file already exists in the temporary files folder.\n";
    case 8:
      return "TRANSYT ended with a failure (exit status " + std::to_string(detail) +
             ") and its results were not read.\n" + hint +
             "\nThe results of the previous run have been kept.\n";
    case 9:
      return "TRANSYT finished but its .PRT or .WRK file could not be found or read in the temporary files folder.\n" +
             hint + "\nThe results of the previous run have been kept.\n";
    case 10:
      return "TRANSYT finished but its .PRT or .WRK file is incomplete.\n" + hint +
             "\nThe results of the previous run have been kept.\n";
    case CTransytRunner::Cancelled:
      return "The TRANSYT run was cancelled.\nThe results of the previous run have been kept.\n";
    default:
      return {};
  }
}
