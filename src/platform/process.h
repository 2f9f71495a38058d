#pragma once
// Starting an outside program as a child process: an argument vector (never a shell command
// string), its own working folder (the current folder of this program is never changed), and a
// bounded wait that kills and reaps the child when the time is up.
#include <atomic>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelvor {

class CChildProcess {
public:
  enum class WaitResult { Exited, TimedOut, Cancelled, Failed };

  CChildProcess() = default;
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;
  // A child still running when its owner goes away is killed and reaped.
  ~CChildProcess();

  // Starts program (a path; no search of PATH) with argv[0] = program followed by args, in
  // workingFolder (empty: the current folder). Standard input and output go to /dev/null, and the
  // child leads its own process group so that a kill reaches whatever it started.
  // False when the program cannot be started; StartError() then holds the errno value.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workingFolder);

  // Waits up to timeout for the child to end. On time-out the child's process group is killed
  // and the child reaped before TimedOut is returned. With a cancel flag, the flag is looked at
  // every few milliseconds: once it is set the child is killed and reaped the same way and
  // Cancelled is returned.
  WaitResult Wait(std::chrono::milliseconds timeout, const std::atomic<bool>* cancel = nullptr);

  // Kills the child's process group and reaps the child; nothing when no child runs.
  void Kill();

  bool IsRunning() const { return m_pid > 0; }
  int StartError() const { return m_startError; }
  // After Exited: true when the child called exit (ExitCode valid), false when a signal ended it.
  bool ExitedNormally() const { return m_exitedNormally; }
  int ExitCode() const { return m_exitCode; }
  int TermSignal() const { return m_termSignal; }

private:
  void Reaped(int status);

  pid_t m_pid = -1;
  int m_startError = 0;
  bool m_exitedNormally = false;
  int m_exitCode = -1;
  int m_termSignal = 0;
};

// Whether a process of the process group `group` was started with `argument` among its
// arguments and is not a copy of the group's leader (a shell's subshells share its command
// line): a program that the leader started for that file, such as the viewer a desktop's opener
// runs and waits for. Reads /proc; false where it cannot be read.
bool ProcessGroupRunsWith(pid_t group, const std::string& argument);

}  // namespace kelvor
