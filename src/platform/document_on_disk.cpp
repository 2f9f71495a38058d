/*
 * Fingerprints a document file through stat, and keeps a text mark beside the document naming the
 * process that holds it. PlaceHeldMark writes what ThisProcessHolder gathers as key=value lines,
 * and ReadHeldMark parses them back. JudgeHolder compares that holder with a freshly gathered one
 * before it looks for the process itself, and RemoveHeldMark goes through both before deleting.
 * Start ticks and boot id back up the process number, which alone is reused.
 */
#include "platform/document_on_disk.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"

namespace kelvor {

namespace {

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string HostName() {
  char name[256] = "";
  // The last byte is kept out of the call and stays zero, so a name that fills the buffer is still
  // terminated.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string UserName() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  return std::to_string(geteuid());
}

// The start of a process in clock ticks after boot (field 22 of /proc/<pid>/stat); 0 when it
// cannot be read (no such process).
unsigned long long StartTicksOf(long long pid) {
  const std::string stat = FirstLineOf("/proc/" + std::to_string(pid) + "/stat");
  // The command name in brackets may hold blanks: the fields are counted after its ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // The first field after the bracket is number 3: in "71 (a b) S 1" the S is field 3 and the last
  // 1 is field 4.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) {
      unsigned long long ticks = 0;
      std::from_chars(field.data(), field.data() + field.size(), ticks);
      return ticks;
    }
  return 0;
}

// PlaceHeldMark writes this and ReadHeldMark demands it: if it changed, marks already on disk
// would be judged Gone.
constexpr const char* kMarkHeading = "Kelvor 2 document held by";

}  // namespace

CFileStamp StampOfFile(const std::string& path) {
  CFileStamp stamp;
  struct stat st{};
  // The other fields keep their zeros here, so two stamps of a missing file compare equal.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return stamp;
}

std::string HeldMarkPath(const std::string& document) {
  // For "plans/net.kvr" the folder is "plans/" and the result "plans/.net.kvr.held"; without a
  // slash the folder is empty and the mark's path is relative too.
  const std::size_t slash = document.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : document.substr(0, slash + 1);
  return folder + "." + document.substr(folder.size()) + ".held";
}

CDocumentHolder ThisProcessHolder() {
  CDocumentHolder holder;
  holder.user = UserName();
  holder.host = HostName();
  holder.bootId = FirstLineOf("/proc/sys/kernel/random/boot_id");
  holder.pid = getpid();
  holder.startTicks = StartTicksOf(holder.pid);
  holder.since = std::time(nullptr);
  return holder;
}

std::optional<CDocumentHolder> ReadHeldMark(const std::string& document) {
  const std::string mark = HeldMarkPath(document);
  std::string bytes;
  if (!ReadWholeFile(mark, bytes)) {
    // Only a missing mark means that nobody holds the document; one that is there but fails to
    // read gives an empty holder instead.
    if (errno == ENOENT || !FileExists(mark)) return std::nullopt;
    return CDocumentHolder{};
  }
  CDocumentHolder holder;
  std::istringstream lines(bytes);
  std::string line;
  if (!std::getline(lines, line) || line.rfind(kMarkHeading, 0) != 0) return CDocumentHolder{};
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    // Text that is no number leaves the field at zero, and JudgeHolder takes a zero pid as Gone.
    const auto number = [&value](auto& out) { std::from_chars(value.data(), value.data() + value.size(), out); };
    if (key == "user") holder.user = value;
    else if (key == "host") holder.host = value;
    else if (key == "boot") holder.bootId = value;
    else if (key == "pid") number(holder.pid);
    else if (key == "start") number(holder.startTicks);
    else if (key == "since") {
      long long since = 0;
      number(since);
      holder.since = std::time_t(since);
    }
  }
  return holder;
}

EHolderState JudgeHolder(const std::optional<CDocumentHolder>& holder) {
  if (!holder) return EHolderState::None;
  // This has to come before the kill below, where a pid of zero or less would address process
  // groups instead of one process.
  if (holder->host.empty() || holder->pid <= 0) return EHolderState::Gone;
  const CDocumentHolder self = ThisProcessHolder();
  if (holder->host != self.host) return EHolderState::OtherMachine;
  // The same name but a machine started since (or another machine of the same name, which
  // shares no processes with this one either way): its program is not running here.
  if (!holder->bootId.empty() && !self.bootId.empty() && holder->bootId != self.bootId) return EHolderState::Gone;
  if (holder->pid == self.pid && holder->startTicks == self.startTicks) return EHolderState::ThisProcess;
  // Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as EPERM
  // for another user's process, means that it exists, so the start time decides.
  if (kill(pid_t(holder->pid), 0) != 0 && errno == ESRCH) return EHolderState::Gone;
  // A process number comes round again: it is the holder only when it started when the holder did.
  if (StartTicksOf(holder->pid) != holder->startTicks) return EHolderState::Gone;
  return EHolderState::Running;
}

bool PlaceHeldMark(const std::string& document) {
  const CDocumentHolder self = ThisProcessHolder();
  std::string text = std::string(kMarkHeading) + "\n";
  text += "user=" + self.user + "\nhost=" + self.host + "\nboot=" + self.bootId + "\n";
  text += "pid=" + std::to_string(self.pid) + "\nstart=" + std::to_string(self.startTicks) + "\n";
  text += "since=" + std::to_string(static_cast<long long>(self.since)) + "\n";
  return WriteFileAtomically(HeldMarkPath(document), text);
}

void RemoveHeldMark(const std::string& document) {
  // A mark that is absent, or that another process has since put in its place, is left alone.
  if (JudgeHolder(ReadHeldMark(document)) == EHolderState::ThisProcess) RemoveFile(HeldMarkPath(document));
}

std::string DescribeHolder(const CDocumentHolder& holder) {
  std::string text = holder.user.empty() ? std::string("an unknown user") : holder.user;
  text += holder.host.empty() ? std::string(" on an unknown machine") : " on " + holder.host;
  return text;
}

}  // namespace kelvor
