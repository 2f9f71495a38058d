#include "transyt/transyt_runner.h"

#include "model/preferences.h"
#include "platform/file_system.h"
#include "test_print_file_network.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvor;

namespace {

// Each test gets a program folder holding a fake TRANSYT (a small shell script) and TRREF.TRS,
// and a temporary-folder setting of its own.
class Runner : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvor-runner-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    m_program = m_dir + "program/";
    ASSERT_TRUE(MakeFolders(m_program));
    ASSERT_TRUE(WriteFileAtomically(m_program + "TRREF.TRS", "reference data\r\n"));
    for (int v = 0; v < 3; ++v) SetFolders(v);
    // Generous, so that a busy machine starting a shell script never looks like a time-out; the
    // time-out case sets its own short limit on a program that never ends by itself.
    m_prefs.TransytTimeoutSeconds = 60;
    m_deck.lines = {"Ashby Road \xC2\xA3 test", "    1   60   12"};
    m_deck.cycleTime = 60;
    m_deck.numberOfSteps = 12;
  }
  void TearDown() override {
    RemoveTransytInstanceFolders();
    RemoveTree(m_dir);
  }

  void SetFolders(int version) {
    std::string* dirs[] = {&m_prefs.TranV10Dir, &m_prefs.TranV11Dir, &m_prefs.TranV12Dir};
    std::string* temps[] = {&m_prefs.TranV10TempDir, &m_prefs.TranV11TempDir, &m_prefs.TranV12TempDir};
    std::string* exes[] = {&m_prefs.TranV10ExeName, &m_prefs.TranV11ExeName, &m_prefs.TranV12ExeName};
    *dirs[version] = m_program;
    *temps[version] = m_dir + "temp/";
    *exes[version] = "transyt.exe";
  }

  // The fake TRANSYT: body runs with the data file's base name in $base.
  void FakeTransyt(const std::string& body, bool baseFromArgument = false) {
    std::string script = "#!/bin/sh\n";
    script += baseFromArgument ? "base=\"$1\"\n" : "base=$(head -n 1 TRANSYT.INF | tr -d '\\r')\n";
    script += body + "\n";
    ASSERT_TRUE(WriteFileAtomically(m_program + "transyt.exe", script));
    chmod((m_program + "transyt.exe").c_str(), 0755);
  }
  // A TRANSYT that checks its inputs and leaves the given print file and the fixture work file.
  // What it found in its folder (names, the folder's mode and the input files) it copies to
  // m_dir + "seen/": the folder of a run whose results were read is gone afterwards.
  void WritingTransyt(const std::string& printFixture, bool baseFromArgument = false) {
    FakeTransyt("[ -f \"$base.DAT\" ] && [ -f TRREF.TRS ] || exit 9\n"
                "seen='" + m_dir + "seen'; rm -rf \"$seen\"; mkdir -p \"$seen\"\n"
                "ls > \"$seen/names\"; stat -c %a . > \"$seen/mode\"; pwd > \"$seen/folder\"\n"
                "cp \"$base.DAT\" \"$seen/\"; [ -f TRANSYT.INF ] && cp TRANSYT.INF \"$seen/\"\n"
                "cp '" + TransytFixture(printFixture) + "' \"$base.PRT\"\n"
                "cp '" + TransytFixture("transyt.wrk") + "' \"$base.WRK\"",
                baseFromArgument);
  }
  std::string Seen(const std::string& name) const {
    std::string text;
    ReadWholeFile(m_dir + "seen/" + name, text);
    return text;
  }

  int Run(int version, CTransytResult& result, const std::string& name = "Ashby Road.kvr") {
    CTransytRunner runner(&m_network, &m_deck, &result, name);
    runner.SetTransytVersion(version);
    int code = runner.Run(false, m_prefs);
    m_lastFolder = runner.GetTempFolder();
    m_systemError = runner.GetSystemError();
    m_exitStatus = runner.GetExitStatus();
    m_timeoutSeconds = runner.GetTimeoutSeconds();
    return code;
  }

  std::string m_dir, m_program, m_lastFolder;
  int m_systemError = 0, m_exitStatus = 0, m_timeoutSeconds = 0;
  CPreferences m_prefs;
  CTransytDeckText m_deck;
  CFakeTransytNetwork m_network;
};

std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A result as an earlier successful run left it.
void EarlierRun(CTransytResult& result) {
  result.AddResultSet("Final Settings");
  result.PrtText() = "earlier run\n";
  result.SetRunCycleTime(90);
  result.SetHasResults(true);
  result.SetUpToDate(true);
}

void ExpectEarlierRunKept(const CTransytResult& result) {
  EXPECT_EQ(result.GetResultSetCount(), 1);
  EXPECT_EQ(result.GetPrtText(), "earlier run\n");
  EXPECT_EQ(result.GetRunCycleTime(), 90);
  EXPECT_TRUE(result.HasResults());
}

}  // namespace

TEST_F(Runner, Transyt12RunReadsItsFilesWithoutChangingTheCurrentFolder) {
  WritingTransyt("transyt12.prt");
  const std::string before = CurrentFolder();
  CTransytResult result(1001);
  ASSERT_EQ(Run(2, result, "My Junction.kvr"), CTransytRunner::Success);
  EXPECT_EQ(CurrentFolder(), before);

  EXPECT_EQ(result.GetResultSetCount(), 2);
  EXPECT_EQ(result.GetTransytVersion(), CTransytResult::Transyt12);
  EXPECT_TRUE(result.HasResults());
  EXPECT_TRUE(result.IsUpToDate());
  EXPECT_EQ(result.GetRunCycleTime(), 60);
  EXPECT_EQ(result.GetRunSteps(), 12);
  EXPECT_EQ(result.GetLinkFlowProfiles().GetCount(), 3);
  EXPECT_EQ(result.GetResultSet(1)->FindRouteTotals(1)->performanceIndex, 100);

  // The folder is this instance's own, private, inside the configured temporary folder.
  ASSERT_EQ(m_lastFolder.rfind(m_dir + "temp/run-", 0), 0u) << m_lastFolder;
  EXPECT_EQ(Seen("folder"), m_lastFolder.substr(0, m_lastFolder.size() - 1) + "\n");
  EXPECT_EQ(Seen("mode"), "700\n");
  EXPECT_EQ(Seen("TRANSYT.INF"), "My Junction\r\n");
  EXPECT_EQ(Seen("My Junction.DAT"), "Ashby Road \xA3 test\r\n    1   60   12\r\n") << "Windows-1252 with CR LF";
}

TEST_F(Runner, Transyt10IsStartedFromItsProgramFolderWithTheBaseName) {
  // TRANSYT 10 has the base name on its command line and runs in the temporary folder.
  WritingTransyt("transyt11.prt", true);
  CTransytResult result(1001);
  ASSERT_EQ(Run(0, result, "Junction test.kvr"), CTransytRunner::Success);
  EXPECT_EQ(result.GetTransytVersion(), CTransytResult::Transyt10);
  EXPECT_EQ(result.GetResultSetCount(), 2);
  EXPECT_EQ(Seen("Junction.DAT").size(), 36u);
  EXPECT_EQ(Seen("TRANSYT.INF"), "");
}

TEST_F(Runner, FailuresGiveTheirCodesAndKeepThePreviousResults) {
  struct Case {
    const char* what;
    std::string script;
    int code;
  } cases[] = {
      {"exits with failure", "exit 3", CTransytRunner::TransytFailed},
      {"writes nothing", "exit 0", CTransytRunner::OutputMissing},
      {"writes no work file", "cp '" + TransytFixture("transyt12.prt") + "' \"$base.PRT\"", CTransytRunner::OutputMissing},
      {"writes part of the print file",
       "head -n 50 '" + TransytFixture("transyt12.prt") + "' > \"$base.PRT\"; cp '" + TransytFixture("transyt.wrk") +
           "' \"$base.WRK\"",
       CTransytRunner::OutputIncomplete},
      {"writes part of the work file",
       "cp '" + TransytFixture("transyt12.prt") + "' \"$base.PRT\"; head -n 12 '" + TransytFixture("transyt.wrk") +
           "' > \"$base.WRK\"",
       CTransytRunner::OutputIncomplete},
      {"is killed", "kill -KILL $$", CTransytRunner::TransytFailed},
      {"runs past the time-out", "exec sleep 600", CTransytRunner::TimedOut},
  };
  for (const Case& c : cases) {
    FakeTransyt(c.script);
    m_prefs.TransytTimeoutSeconds = c.code == CTransytRunner::TimedOut ? 1 : 60;
    CTransytResult result(1001);
    EarlierRun(result);
    EXPECT_EQ(Run(2, result), c.code) << c.what;
    if (c.code == CTransytRunner::TimedOut) {
      EXPECT_EQ(m_timeoutSeconds, 1);
    }
    ExpectEarlierRunKept(result);
  }
  FakeTransyt("exit 3");
  CTransytResult result(1001);
  Run(2, result);
  EXPECT_EQ(m_exitStatus, 3);
  FakeTransyt("kill -KILL $$");
  Run(2, result);
  EXPECT_EQ(m_exitStatus, 128 + 9);
}

TEST_F(Runner, OutputOfAnEarlierRunIsNeverRead) {
  // A run whose work file is cut short leaves its files in the folder for inspection; a TRANSYT
  // that then writes nothing must not pick them up.
  FakeTransyt("cp '" + TransytFixture("transyt12.prt") + "' \"$base.PRT\"; head -n 12 '" +
              TransytFixture("transyt.wrk") + "' > \"$base.WRK\"");
  CTransytResult result(1001);
  ASSERT_EQ(Run(2, result), CTransytRunner::OutputIncomplete);
  ASSERT_TRUE(FileExists(m_lastFolder + "Ashby Road.PRT"));
  FakeTransyt("exit 0");
  EXPECT_EQ(Run(2, result), CTransytRunner::OutputMissing);
}

TEST_F(Runner, ARunsFolderGoesOnceItsResultsAreReadAndTheInstanceFolderAtExit) {
  // A failed run keeps its files, TRANSYT's copy among them, for inspection.
  FakeTransyt("exit 3");
  CTransytResult result(1001);
  ASSERT_EQ(Run(2, result), CTransytRunner::TransytFailed);
  const std::string failed = m_lastFolder;
  EXPECT_TRUE(FileExists(failed + "transyt.exe"));
  EXPECT_TRUE(FileExists(failed + "Ashby Road.DAT"));

  // The next run's results are read: its folder is gone, the instance folder and its lock stay.
  WritingTransyt("transyt12.prt");
  ASSERT_EQ(Run(2, result), CTransytRunner::Success);
  EXPECT_NE(Seen("names").find("transyt.exe"), std::string::npos);
  EXPECT_FALSE(FileExists(m_lastFolder));
  const std::string instance = m_lastFolder.substr(0, m_lastFolder.size() - 4);  // less "v12/"
  ASSERT_EQ(instance.rfind(m_dir + "temp/run-", 0), 0u) << instance;
  EXPECT_TRUE(IsDirectory(instance));
  const int fd = open((instance + "instance.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "held while the program runs";
  close(fd);

  // At exit the instance folder goes too.
  RemoveTransytInstanceFolders();
  EXPECT_FALSE(FileExists(instance));
}

namespace {
// Another copy of the program, as a forked process: it makes its TRANSYT folder, says where, and
// either ends at once or runs until told to end (a byte on `hold`, or the pipe's end).
struct CProgramCopy {
  pid_t pid = -1;
  int hold[2] = {-1, -1};
  std::string folder;

  CProgramCopy(const CPreferences& prefs, bool keepsRunning, int version = 1) {
    int report[2];
    if (pipe(report) != 0 || pipe(hold) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(report[0]);
      close(hold[1]);
      const std::string made = TransytInstanceFolder(prefs, version);
      if (write(report[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) _exit(1);
      close(report[1]);
      char byte;
      if (keepsRunning) (void)!read(hold[0], &byte, 1);
      _exit(0);
    }
    close(report[1]);
    close(hold[0]);
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) folder.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    if (!keepsRunning) End();
  }
  void End() {
    if (hold[1] >= 0) close(hold[1]);
    hold[1] = -1;
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    pid = -1;
  }
  ~CProgramCopy() { End(); }
  // The instance folder, without the version's folder.
  std::string Instance() const { return folder.substr(0, folder.size() - 4); }
};

void AgeTree(const std::string& folder, time_t seconds) {
  const time_t then = time(nullptr) - seconds;
  struct timeval times[2] = {{then, 0}, {then, 0}};
  utimes(folder.c_str(), times);
  std::string inside = JoinPath(folder, "file");
  utimes(inside.c_str(), times);
}
}  // namespace

TEST_F(Runner, StartUpRemovesTheFoldersOfEndedCopiesOnly) {
  const std::string base = m_dir + "temp/";
  ASSERT_TRUE(MakeFolders(base));
  CProgramCopy ended(m_prefs, false);
  CProgramCopy running(m_prefs, true);
  ASSERT_FALSE(ended.folder.empty());
  ASSERT_FALSE(running.folder.empty());
  ASSERT_TRUE(IsDirectory(ended.Instance()) && IsDirectory(running.Instance()));
  const std::string mine = TransytInstanceFolder(m_prefs, 1);
  ASSERT_FALSE(mine.empty());

  // Folders of an earlier version of the program have no lock file: an old one goes, one in use
  // within the hour stays.
  for (const char* name : {"run-old001", "run-new001"}) {
    ASSERT_TRUE(MakeFolders(base + name));
    ASSERT_TRUE(WriteFileAtomically(base + name + "/file", "x"));
  }
  AgeTree(base + "run-old001", 2 * 60 * 60);
  // Nothing else is touched: other names, a plain file of the pattern, a link to a folder.
  ASSERT_TRUE(MakeFolders(base + "keep-me"));
  ASSERT_TRUE(WriteFileAtomically(base + "run-file01", "x"));
  ASSERT_TRUE(MakeFolders(m_dir + "elsewhere"));
  AgeTree(m_dir + "elsewhere", 2 * 60 * 60);
  ASSERT_EQ(symlink((m_dir + "elsewhere").c_str(), (base + "run-link01").c_str()), 0);

  EXPECT_EQ(RemoveStaleTransytFolders(base), 2);
  EXPECT_FALSE(FileExists(ended.Instance()));
  EXPECT_FALSE(FileExists(base + "run-old001"));
  EXPECT_TRUE(IsDirectory(running.folder)) << "a copy still running keeps its folder";
  EXPECT_TRUE(IsDirectory(mine));
  EXPECT_TRUE(IsDirectory(base + "run-new001"));
  EXPECT_TRUE(IsDirectory(base + "keep-me"));
  EXPECT_TRUE(IsRegularFile(base + "run-file01"));
  EXPECT_TRUE(IsDirectory(m_dir + "elsewhere"));

  // Once that copy has ended, its folder goes at the next start.
  running.End();
  EXPECT_EQ(RemoveStaleTransytFolders(base), 1);
  EXPECT_FALSE(FileExists(running.Instance()));
  EXPECT_TRUE(IsDirectory(mine));

  // The settings' form looks in every version's temporary folder.
  m_prefs.TranV10TempDir = m_dir + "temp10/";
  CProgramCopy another(m_prefs, false, 0);
  ASSERT_EQ(another.folder.rfind(m_prefs.TranV10TempDir, 0), 0u) << another.folder;
  ASSERT_TRUE(IsDirectory(another.Instance()));
  RemoveStaleTransytFolders(m_prefs);
  EXPECT_FALSE(FileExists(another.Instance()));
}

TEST_F(Runner, PreparationFailuresStopBeforeTransytStarts) {
  CTransytResult result(1001);
  FakeTransyt("touch started; exit 0");

  // A temporary folder below a plain file cannot be made.
  ASSERT_TRUE(WriteFileAtomically(m_dir + "plain", "x"));
  m_prefs.TranV12TempDir = m_dir + "plain/temp/";
  EXPECT_EQ(Run(2, result), CTransytRunner::TempFolderUnusable);
  m_prefs.TranV12TempDir = m_dir + "temp/";

  // No TRREF.TRS in the program folder.
  RemoveFile(m_program + "TRREF.TRS");
  EXPECT_EQ(Run(2, result), CTransytRunner::TrrefNotCopied);
  EXPECT_FALSE(FileExists(m_lastFolder + "started"));
  ASSERT_TRUE(WriteFileAtomically(m_program + "TRREF.TRS", "reference data\r\n"));

  // A read-only TRREF.TRS left by an earlier run is replaced.
  chmod((m_lastFolder + "TRREF.TRS").c_str(), 0444);

  // TRANSYT.INF and the data file cannot be written where folders stand in their place.
  ASSERT_TRUE(MakeFolders(m_lastFolder + "TRANSYT.INF"));
  EXPECT_EQ(Run(2, result), CTransytRunner::InfNotWritten);
  RemoveTree(m_lastFolder + "TRANSYT.INF");
  ASSERT_TRUE(MakeFolders(m_lastFolder + "Ashby Road.DAT"));
  EXPECT_EQ(Run(2, result), CTransytRunner::DataFileNotWritten);
  RemoveTree(m_lastFolder + "Ashby Road.DAT");
  EXPECT_FALSE(FileExists(m_lastFolder + "started"));

  // A program that cannot be started: not executable.
  chmod((m_program + "transyt.exe").c_str(), 0644);
  EXPECT_EQ(Run(2, result), CTransytRunner::StartFailed);
  EXPECT_EQ(m_systemError, EACCES);

  // A missing program cannot be copied (TRANSYT 11 and 12) or found (TRANSYT 10).
  RemoveFile(m_program + "transyt.exe");
  EXPECT_EQ(Run(2, result), CTransytRunner::ExecutableNotCopied);
  EXPECT_EQ(Run(1, result), CTransytRunner::ExecutableNotCopied);
  EXPECT_EQ(Run(0, result), CTransytRunner::ExecutableNotCopied);
  m_prefs.TranV12ExeName = "";
  EXPECT_EQ(Run(2, result), CTransytRunner::ExecutableNotCopied);

  // No such TRANSYT version: nothing runs.
  EXPECT_EQ(Run(5, result), CTransytRunner::Success);
  EXPECT_EQ(result.GetResultSetCount(), 0);
}

TEST_F(Runner, WithoutAConfiguredFolderRunsUseTheUsersPrivateRuntimeFolder) {
  std::string runtime = m_dir + "runtime";
  ASSERT_TRUE(MakeFolders(runtime));
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  m_prefs.TranV12TempDir.clear();
  WritingTransyt("transyt12.prt");
  CTransytResult result(1001);
  EXPECT_EQ(Run(2, result), CTransytRunner::Success);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(m_lastFolder.rfind(runtime + "/kelvor/transyt/run-", 0), 0u) << m_lastFolder;
}

TEST(RunnerNames, BaseNamesPerVersion) {
  struct Case {
    int version;
    std::string document, folder, base;
  } cases[] = {
      {0, "Junction test", "/t/", "Junction"},
      {1, "Junction test", "/t/", "Junction test"},
      {2, "Junction test", "/t/", "Junction test"},
      {0, "a.b", "/t/", "ab"},
      {2, "a.b", "/t/", "ab"},
      {2, "plan.v2 ", "/t/", "planv2"},
      {1, std::string(30, 'x'), std::string(100, 'f'), std::string(19, 'x')},
      {2, std::string(200, 'x'), std::string(100, 'f'), std::string(150, 'x')},
      {2, "../../etc/passwd", "/t/", "__etc_passwd"},
      {0, "-rf", "/t/", "_rf"},
      {2, "Caf\xC3\xA9 \xE2\x82\xAC", "/t/", "Caf_ _"},
      {2, "...", "/t/", "Network"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTransytRunner::BaseName(c.version, c.document, c.folder), c.base) << c.version << " " << c.document;

  // The runner drops a three-letter extension, and only that.
  EXPECT_EQ(CTransytRunner(nullptr, nullptr, nullptr, "Junction test.kvr").GetDocumentName(), "Junction test");
  EXPECT_EQ(CTransytRunner(nullptr, nullptr, nullptr, "a.b").GetDocumentName(), "a.b");
  EXPECT_EQ(CTransytRunner(nullptr, nullptr, nullptr, "x.y.kvr").GetDocumentName(), "x.y");
}

TEST(RunnerNames, MessagesForEveryFailureCode) {
  EXPECT_EQ(TransytRunMessage(0, 0), "");
  for (int code = 1; code <= 10; ++code) EXPECT_FALSE(TransytRunMessage(code, 0).empty()) << code;
  EXPECT_NE(TransytRunMessage(5, 13).find("trying to start TRANSYT (code 13).\n"), std::string::npos);
  EXPECT_EQ(TransytRunMessage(6, 0),
            "TRANSYT started OK but did not complete the run.\nCheck that your TRANSYT settings are correct (see "
            "File->Program Options...).\n\nThis error may be caused by one or more of the following:\n1. The TRANSYT "
            "executable file location is not specified correctly.\n2. TRANSYT could not write the .PRT file in the "
            "temporary directory because it is read-only.\n");
  EXPECT_NE(TransytRunMessage(8, 3).find("(exit status 3)"), std::string::npos);
  // With the time-out known, its message names it.
  EXPECT_NE(TransytRunMessage(6, 120).find("TRANSYT started OK but did not complete the run.\nIt was stopped when its "
                                           "time-out of 120 seconds had passed.\n"),
            std::string::npos);
  EXPECT_NE(TransytRunMessage(CTransytRunner::Cancelled, 0).find("previous run have been kept"), std::string::npos);
}

// A run waited for on another thread (as behind the progress window) is ended at once by its
// cancel flag, set from a third; the waiter gets the whole wait, and the previous results stay.
TEST_F(Runner, ACancelledRunStopsTransytAndKeepsThePreviousResults) {
  FakeTransyt("exec sleep 600");
  m_prefs.TransytTimeoutSeconds = 600;
  CTransytResult result(1001);
  EarlierRun(result);
  std::atomic<bool> cancel{false};
  int waits = 0;
  CTransytRunner runner(&m_network, &m_deck, &result, "Ashby Road.kvr");
  runner.SetTransytVersion(2);
  runner.SetCancelFlag(&cancel);
  runner.SetWaiter([&](const std::function<void()>& wait) {
    ++waits;
    std::thread waiting(wait);
    std::thread user([&] { cancel = true; });
    user.join();
    waiting.join();
  });
  EXPECT_EQ(runner.Run(false, m_prefs), CTransytRunner::Cancelled);
  EXPECT_EQ(waits, 1);
  ExpectEarlierRunKept(result);
}

TEST_F(Runner, TwoProgramInstancesGetFoldersOfTheirOwn) {
  // Another running copy of the program, with the same settings, is a forked process here.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string folder = TransytInstanceFolder(m_prefs, 2);
    ssize_t written = write(pipeFds[1], folder.data(), folder.size());
    _exit(written == static_cast<ssize_t>(folder.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  std::string other;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) other.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(other.empty());

  std::string mine = TransytInstanceFolder(m_prefs, 2);
  EXPECT_NE(mine, other);
  EXPECT_EQ(mine, TransytInstanceFolder(m_prefs, 2)) << "one instance keeps its folder across runs";
  EXPECT_NE(mine, TransytInstanceFolder(m_prefs, 1)) << "versions do not share a folder";
  RemoveTransytInstanceFolders();
  EXPECT_FALSE(FileExists(mine));
}
