#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelvor {

namespace {

// Reports errno to the parent through the error pipe and ends the child without running any
// of the parent's exit handlers.
[[noreturn]] void ChildFail(int errorPipe) {
  int e = errno;
  ssize_t ignored = write(errorPipe, &e, sizeof e);
  (void)ignored;
  _exit(127);
}

int WaitPidNoIntr(pid_t pid, int* status, int options) {
  for (;;) {
    pid_t r = waitpid(pid, status, options);
    if (r >= 0 || errno != EINTR) return static_cast<int>(r);
  }
}

// How soon a cancel is seen while waiting for a child.
constexpr std::chrono::milliseconds kCancelSlice{20};

}  // namespace

CChildProcess::~CChildProcess() { Kill(); }

bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingFolder) {
  Kill();
  m_startError = 0;
  m_exitedNormally = false;
  m_exitCode = -1;
  m_termSignal = 0;

  // Everything the child needs is prepared before fork: between fork and exec only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argStore;
  argStore.reserve(args.size() + 1);
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();

  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    m_startError = errno;
    return false;
  }

  pid_t pid = fork();
  if (pid < 0) {
    m_startError = errno;
    close(errorPipe[0]);
    close(errorPipe[1]);
    return false;
  }
  if (pid == 0) {
    setpgid(0, 0);
    if (folder && chdir(folder) != 0) ChildFail(errorPipe[1]);
    int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0) ChildFail(errorPipe[1]);
    if (dup2(devNull, 0) < 0 || dup2(devNull, 1) < 0 || dup2(devNull, 2) < 0) ChildFail(errorPipe[1]);
    // Descriptors that other threads opened without close-on-exec must not reach the child.
    unsigned pipeFd = static_cast<unsigned>(errorPipe[1]);
    if (pipeFd > 3) close_range(3, pipeFd - 1, 0);
    close_range(pipeFd + 1, ~0U, 0);
    execv(program.c_str(), argv.data());
    ChildFail(errorPipe[1]);
  }

  setpgid(pid, pid);  // also from this side, so that a kill right after Start reaches the group
  close(errorPipe[1]);
  int childErrno = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &childErrno, sizeof childErrno);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got == static_cast<ssize_t>(sizeof childErrno)) {
    int status = 0;
    WaitPidNoIntr(pid, &status, 0);
    m_startError = childErrno != 0 ? childErrno : ENOEXEC;
    return false;
  }
  m_pid = pid;
  return true;
}

void CChildProcess::Reaped(int status) {
  m_pid = -1;
  if (WIFEXITED(status)) {
    m_exitedNormally = true;
    m_exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    m_exitedNormally = false;
    m_termSignal = WTERMSIG(status);
  }
}

CChildProcess::WaitResult CChildProcess::Wait(std::chrono::milliseconds timeout, const std::atomic<bool>* cancel) {
  if (m_pid <= 0) return WaitResult::Failed;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  int status = 0;

  int pidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
  for (;;) {
    pid_t r = static_cast<pid_t>(WaitPidNoIntr(m_pid, &status, WNOHANG));
    if (r == m_pid) {
      if (pidFd >= 0) close(pidFd);
      Reaped(status);
      return WaitResult::Exited;
    }
    if (r < 0) {  // the child is not ours to wait for any more
      if (pidFd >= 0) close(pidFd);
      m_pid = -1;
      return WaitResult::Failed;
    }
    if (cancel && cancel->load()) {
      if (pidFd >= 0) close(pidFd);
      Kill();
      return WaitResult::Cancelled;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    // A cancel flag is looked at again after a short slice; without one the wait is for the end.
    if (cancel) left = std::min(left, kCancelSlice);
    if (pidFd >= 0) {
      // The descriptor becomes readable when the child ends.
      pollfd p{pidFd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    } else {
      // Kernels without process descriptors: look again shortly.
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
  }
  if (pidFd >= 0) close(pidFd);
  Kill();
  return WaitResult::TimedOut;
}

void CChildProcess::Kill() {
  if (m_pid <= 0) return;
  kill(-m_pid, SIGKILL);
  kill(m_pid, SIGKILL);
  int status = 0;
  if (WaitPidNoIntr(m_pid, &status, 0) == m_pid) Reaped(status);
  m_pid = -1;
}

namespace {

// A small file of /proc read whole; empty when it cannot be read.
std::string ReadProcFile(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > (1u << 20)) break;
    text.append(buffer, std::size_t(n));
  }
  close(fd);
  return text;
}

// The process group from /proc/<pid>/stat: the fifth field, counted after the name in
// parentheses (which may hold blanks and parentheses itself).
pid_t GroupOf(const std::string& stat) {
  const std::string::size_type close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  const char* p = stat.c_str() + close + 1;
  char* end = nullptr;
  for (int field = 0; field < 2; ++field) {  // state, parent
    while (*p == ' ') ++p;
    while (*p != ' ' && *p != '\0') ++p;
  }
  const long group = std::strtol(p, &end, 10);
  return end == p ? -1 : pid_t(group);
}

}  // namespace

bool ProcessGroupRunsWith(pid_t group, const std::string& argument) {
  if (group <= 0 || argument.empty()) return false;
  const std::string leader = ReadProcFile("/proc/" + std::to_string(group) + "/cmdline");
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(proc)) {
    const char* name = entry->d_name;
    if (*name < '0' || *name > '9') continue;
    const std::string folder = std::string("/proc/") + name;
    if (GroupOf(ReadProcFile(folder + "/stat")) != group) continue;
    const std::string line = ReadProcFile(folder + "/cmdline");
    if (line.empty() || line == leader) continue;
    for (std::string::size_type at = 0; at < line.size();) {
      const std::string::size_type end = std::min(line.find('\0', at), line.size());
      if (line.compare(at, end - at, argument) == 0) found = true;
      at = end + 1;
    }
    if (found) break;
  }
  closedir(proc);
  return found;
}

}  // namespace kelvor
