#include "platform/process.h"

#include "platform/file_system.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace kelvor;
using namespace std::chrono_literals;

namespace {

class Process : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvor-proc-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
  }
  void TearDown() override { RemoveTree(m_dir); }
  std::string m_dir;
};

std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// True once the process is gone or only a zombie waiting for its parent. Waits for the event
// (the kernel finishing the kill), with a generous bound; this is not a timing assertion.
bool ProcessEnds(pid_t pid) {
  auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    std::string stat;
    if (!ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", stat)) return true;
    std::string::size_type close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X'))
      return true;
    usleep(1000);
  }
  return false;
}

}  // namespace

TEST_F(Process, ArgumentsReachTheChildUnchangedInItsOwnWorkingFolder) {
  std::string before = CurrentFolder();
  CChildProcess child;
  // The argument holds blanks, a semicolon and a quote: no shell may split or run it.
  const std::string awkward = "a b;echo 'x' $(id) > hacked";
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "printf '%s' \"$1\" > out.txt; pwd > where.txt", "sh", awkward}, m_dir));
  ASSERT_EQ(child.Wait(60s), CChildProcess::WaitResult::Exited);
  EXPECT_TRUE(child.ExitedNormally());
  EXPECT_EQ(child.ExitCode(), 0);
  std::string out, where;
  ASSERT_TRUE(ReadWholeFile(m_dir + "out.txt", out));
  EXPECT_EQ(out, awkward);
  ASSERT_TRUE(ReadWholeFile(m_dir + "where.txt", where));
  EXPECT_EQ(where, m_dir.substr(0, m_dir.size() - 1) + "\n");
  EXPECT_FALSE(FileExists(m_dir + "hacked"));
  EXPECT_EQ(CurrentFolder(), before) << "the program's own current folder never changes";
}

TEST_F(Process, ExitStatusAndSignalsAreReported) {
  CChildProcess child;
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exit 3"}, ""));
  ASSERT_EQ(child.Wait(60s), CChildProcess::WaitResult::Exited);
  EXPECT_TRUE(child.ExitedNormally());
  EXPECT_EQ(child.ExitCode(), 3);

  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "kill -TERM $$"}, ""));
  ASSERT_EQ(child.Wait(60s), CChildProcess::WaitResult::Exited);
  EXPECT_FALSE(child.ExitedNormally());
  EXPECT_EQ(child.TermSignal(), SIGTERM);
}

TEST_F(Process, StartFailuresCarryTheSystemError) {
  CChildProcess child;
  EXPECT_FALSE(child.Start(m_dir + "no-such-program", {}, ""));
  EXPECT_EQ(child.StartError(), ENOENT);
  EXPECT_FALSE(child.IsRunning());

  EXPECT_FALSE(child.Start("/bin/sh", {"-c", "exit 0"}, m_dir + "no-such-folder"));
  EXPECT_EQ(child.StartError(), ENOENT);

  ASSERT_TRUE(WriteFileAtomically(m_dir + "not-executable", "#!/bin/sh\n"));
  EXPECT_FALSE(child.Start(m_dir + "not-executable", {}, ""));
  EXPECT_EQ(child.StartError(), EACCES);
  EXPECT_EQ(child.Wait(1s), CChildProcess::WaitResult::Failed) << "nothing runs to wait for";
}

TEST_F(Process, TimeOutKillsTheChildAndWhatItStarted) {
  CChildProcess child;
  // The shell starts a sleeper of its own and records its id; the kill must reach both.
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "sleep 60 & echo $! > sleeper.pid; wait"}, m_dir));
  // Wait for the shell to record the sleeper before the time-out cuts it short.
  std::string pidText;
  for (int i = 0; i < 20000 && !(ReadWholeFile(m_dir + "sleeper.pid", pidText) && !pidText.empty()); ++i) usleep(1000);
  ASSERT_FALSE(pidText.empty());
  EXPECT_EQ(child.Wait(100ms), CChildProcess::WaitResult::TimedOut);
  EXPECT_FALSE(child.IsRunning());
  EXPECT_TRUE(ProcessEnds(std::stoi(pidText)));
}

TEST_F(Process, DestroyingARunningChildKillsAndReapsIt) {
  pid_t pid = -1;
  {
    CChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo $$ > self.pid; exec sleep 60"}, m_dir));
    std::string pidText;
    for (int i = 0; i < 20000 && !(ReadWholeFile(m_dir + "self.pid", pidText) && !pidText.empty()); ++i) usleep(1000);
    ASSERT_FALSE(pidText.empty());
    pid = std::stoi(pidText);
  }
  errno = 0;
  EXPECT_EQ(kill(pid, 0), -1) << "the child was reaped, not left a zombie";
  EXPECT_EQ(errno, ESRCH);
}
