#include "platform/logger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

const char* const kLevelNames[] = {"Always      ", "Error       ", "Warning     ", "Information ",
                                   "Verbose     ", "DebugError  ", "DebugInfo   ", "DebugVerbose"};

// 17 blanks and three dots: deep nesting no longer pushes the text off the page.
const char kDeepIndent[] = "                 ...";

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%d/%m/%Y %H:%M:%S", &local);
  return std::string(buffer, n);
}

unsigned CallingThreadId() { return static_cast<unsigned>(::syscall(SYS_gettid)); }

bool WriteAll(int fd, const std::string& bytes) {
  // One write call per line: O_APPEND places it whole at the end of the file.
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(bytes.size());
}

}  // namespace

std::string CLogger::LevelName(int level) {
  if (level >= 0 && level < static_cast<int>(std::size(kLevelNames))) return kLevelNames[level];
  std::string name = "Level " + std::to_string(level);
  if (name.size() < 12) name.resize(12, ' ');
  return name;
}

std::string CLogger::FormatLine(const std::string& time, unsigned thread, int level, int indent,
                                const std::string& text) {
  const std::string indentation = indent >= kMaxIndent ? std::string(kDeepIndent)
                                                        : std::string(indent > 0 ? indent : 0, ' ');
  char threadField[16];
  std::snprintf(threadField, sizeof threadField, "%11u", thread);
  return time + "\t" + threadField + "\t[" + LevelName(level) + "]\t" + indentation + text + "\n";
}

bool CLogger::AppendToFile(const std::string& line) const {
  const int fd = ::open(m_fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Readers may keep the file open; a second writer at the same moment is refused and
  // the caller tries again.
  bool written = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    written = WriteAll(fd, line);
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return written;
}

bool CLogger::Write(int level, const std::string& text) {
  const bool toFile = m_enabled && !m_fileName.empty();
  if (!(toFile || m_sink) || level > m_threshold) return false;
  const std::string line = FormatLine(LocalTimeText(), CallingThreadId(), level, m_indent.load(), text);

  // Each output is retried on its own, so a sink never receives a line twice because the
  // file was busy.
  bool sinkPending = m_sink != nullptr;
  bool filePending = toFile;
  for (int attempt = 0; attempt < kAttempts && (sinkPending || filePending); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    if (sinkPending)
      sinkPending = !(std::fwrite(line.data(), 1, line.size(), m_sink) == line.size() &&
                      std::fflush(m_sink) == 0);
    if (filePending) filePending = !AppendToFile(line);
  }
  return !sinkPending && !filePending;
}

bool CLogger::Enter(int level, const std::string& text) {
  ++m_indent;
  return Write(level, text);
}

bool CLogger::Exit(int level, const std::string& text) {
  const bool written = Write(level, text);
  int current = m_indent.load();
  while (current > 0 && !m_indent.compare_exchange_weak(current, current - 1)) {
  }
  return written;
}
