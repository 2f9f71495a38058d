// Recovery copies: when they are written, how their name is chosen and reserved against other
// running copies, the start-up offer and the exit. Each test has a temporary folder of its own
// and moves an injected clock.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "auto_save_test_support.h"
#include "document/auto_save_manager.h"
#include "platform/file_system.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

using TestAutoSave = CFolderAutoSave;

class FakeDocument : public CAutoSaveDocument {
public:
  bool IsModified() const override { return modified; }
  std::uint64_t GetChangeStamp() const override { return stamp; }
  bool WriteRecoveryCopy(const std::string& path) override {
    writes.push_back(path);
    if (fails) throw std::runtime_error("disk full");
    return kelvor::WriteFileAtomically(path, "copy " + std::to_string(writes.size()));
  }
  bool modified = false;
  bool fails = false;
  std::uint64_t stamp = 0;  // 0: the document keeps no change stamps
  std::vector<std::string> writes;
};

// A descriptor of another "process" holding a lock file (flock locks belong to the open file,
// so a second open in this process conflicts like another process would).
class HeldLock {
public:
  explicit HeldLock(const std::string& lockFile) {
    m_fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(m_fd, 0);
    EXPECT_EQ(flock(m_fd, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { close(m_fd); }

private:
  int m_fd = -1;
};

std::string ReadFile(const std::string& path) {
  std::string bytes;
  kelvor::ReadWholeFile(path, bytes);
  return bytes;
}

class AutoSave : public ::testing::Test {
protected:
  void SetUp() override {
    m_root = kelvor::MakeUniqueFolder(std::filesystem::temp_directory_path().string(), "kelvor-autosave-");
    ASSERT_FALSE(m_root.empty());
    m_folder = m_root + "recovery/";
    ASSERT_TRUE(kelvor::MakeFolders(m_folder));
  }
  void TearDown() override { kelvor::RemoveTree(m_root); }
  std::string Copy(int i) const { return m_folder + "KelvorAutoRecover" + std::to_string(i) + ".kvr"; }

  std::string m_root, m_folder;
  TimePoint m_now{};
};

TEST_F(AutoSave, UnmodifiedDocumentIsNeverWrittenAndTheNextTimeStillMovesOn) {
  TestAutoSave manager(m_folder, &m_now);
  FakeDocument doc;
  m_now += 11s;
  manager.Tick(&doc);  // checked, nothing to save: the next check is at 21 s
  EXPECT_TRUE(doc.writes.empty());
  EXPECT_TRUE(manager.GetChosenFileName().empty());  // no name is chosen for nothing

  doc.modified = true;
  m_now += 9s;  // 20 s
  manager.Tick(&doc);
  EXPECT_TRUE(doc.writes.empty());
  m_now += 2s;  // 22 s
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes, std::vector<std::string>{Copy(0)});

  // No document: nothing happens and the time is not moved.
  m_now += 11s;
  manager.Tick(nullptr);
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 2u);
}

// A document that tells its changes apart is copied once a change: a modified document whose copy
// holds its last change leaves the ticks nothing to do (the program's tick then sleeps), a failed
// copy is tried again, and the next change is copied again.
TEST_F(AutoSave, CopyHoldingTheLastChangeIsNotWrittenAgain) {
  TestAutoSave manager(m_folder, &m_now);
  FakeDocument doc;
  doc.modified = true;
  doc.stamp = 7;
  EXPECT_TRUE(manager.HasSomethingToSave(&doc));
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 1u);
  EXPECT_FALSE(manager.HasSomethingToSave(&doc));
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 1u);

  doc.stamp = 8;  // changed
  EXPECT_TRUE(manager.HasSomethingToSave(&doc));
  doc.fails = true;
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 2u);
  EXPECT_TRUE(manager.HasSomethingToSave(&doc));  // failed: tried again
  doc.fails = false;
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 3u);
  EXPECT_FALSE(manager.HasSomethingToSave(&doc));

  doc.modified = false;
  doc.stamp = 9;
  EXPECT_FALSE(manager.HasSomethingToSave(&doc));
  EXPECT_FALSE(manager.HasSomethingToSave(nullptr));
}

TEST_F(AutoSave, CopiesAreAtLeastTheIntervalApartIntoOneFile) {
  TestAutoSave manager(m_folder, &m_now);
  FakeDocument doc;
  doc.modified = true;
  std::vector<int> savedAt;
  for (int second = 0; second <= 40; ++second) {
    m_now = TimePoint{} + std::chrono::seconds(second);
    const size_t before = doc.writes.size();
    manager.Tick(&doc);
    if (doc.writes.size() != before) savedAt.push_back(second);
  }
  // The first tick after the start saves; then strictly later than the next save time, so
  // whole seconds give 11 s steps.
  EXPECT_EQ(savedAt, (std::vector<int>{1, 12, 23, 34}));
  EXPECT_EQ(doc.writes, std::vector<std::string>(4, Copy(0)));
  EXPECT_EQ(ReadFile(Copy(0)), "copy 4");
  EXPECT_TRUE(doc.modified);

  // A failing save is tried again after the interval (what it tells: below).
  doc.fails = true;
  m_now += 11s;
  EXPECT_NO_THROW(manager.Tick(&doc));
  EXPECT_EQ(doc.writes.size(), 5u);
  doc.fails = false;
  m_now += 5s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 5u);
  m_now += 6s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.size(), 6u);
  EXPECT_EQ(ReadFile(Copy(0)), "copy 6");
}

// What the user is told: every failure with its reason (the first of a spell marked first), and
// the copy written again; a folder that could not be made is tried again at every interval.
TEST_F(AutoSave, FailuresAreToldWithTheirReasonUntilACopyIsWrittenAgain) {
  struct Told : TestAutoSave {
    using TestAutoSave::TestAutoSave;
    void OnRecoveryCopyFailed(const std::string& message, bool first) override {
      events.push_back((first ? "first: " : "again: ") + message);
    }
    void OnRecoveryCopyWritten() override { events.push_back("written"); }
    std::vector<std::string> events;
  };
  const std::string blocker = m_root + "blocked";
  ASSERT_TRUE(kelvor::WriteFileAtomically(blocker, ""));
  Told manager(blocker + "/recovery", &m_now);
  FakeDocument doc;
  doc.modified = true;
  const auto tick = [&] {
    m_now += 11s;
    manager.Tick(&doc);
  };
  tick();
  tick();
  ASSERT_EQ(manager.events.size(), 2u);
  EXPECT_EQ(manager.events[0],
            "first: " + CAutoSaveManager::RecoveryFailureMessage(blocker + "/recovery/",
                                                                 "the folder cannot be made (Not a directory)"));
  EXPECT_EQ(manager.events[1].rfind("again: ", 0), 0u);
  EXPECT_TRUE(manager.IsRecoveryFailing());
  EXPECT_TRUE(doc.writes.empty());

  // The folder can be made now: the name is chosen at the next try and the copy written.
  ASSERT_TRUE(kelvor::RemoveFile(blocker));
  tick();
  EXPECT_EQ(manager.events.back(), "written");
  EXPECT_FALSE(manager.IsRecoveryFailing());
  EXPECT_EQ(doc.writes, std::vector<std::string>{blocker + "/recovery/KelvorAutoRecover0.kvr"});

  // A write that throws tells its text; a copy written after it ends the spell again.
  doc.fails = true;
  tick();
  EXPECT_EQ(manager.events.back(),
            "first: " + CAutoSaveManager::RecoveryFailureMessage(blocker + "/recovery/", "disk full"));
  doc.fails = false;
  tick();
  EXPECT_EQ(manager.events.back(), "written");
  EXPECT_EQ(manager.events.size(), 5u);
  // Nothing to tell while copies are written.
  tick();
  EXPECT_EQ(manager.events.size(), 5u);
}

// A document that hands its copy's bytes over: they are taken on the tick and written aside, one
// copy at a time, the outcome told afterwards; the exit waits for a copy under way.
class HandingDocument : public FakeDocument {
public:
  std::optional<std::string> TakeRecoveryCopy(std::string room) override {
    rooms.push_back(room.capacity());
    ++taken;
    if (fails) throw std::runtime_error("out of memory");
    return "taken " + std::to_string(taken);
  }
  int taken = 0;
  std::vector<std::size_t> rooms;  // the capacity of the memory each take was handed
};

// A writer held until the test lets it go.
struct CHeldWriter {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int error = 0;
  int writes = 0;
  CAutoSaveManager::Writer Writer() {
    return [this](const std::string& path, const std::string& bytes) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return open; });
      ++writes;
      if (error != 0) {
        errno = error;
        return false;
      }
      return kelvor::WriteFileAtomically(path, bytes);
    };
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

TEST_F(AutoSave, CopiesHandedOverAreWrittenAsideOneAtATimeAndTheirOutcomeToldLater) {
  struct Told : TestAutoSave {
    using TestAutoSave::TestAutoSave;
    void OnRecoveryCopyFailed(const std::string& message, bool) override { events.push_back(message); }
    void OnRecoveryCopyWritten() override { events.push_back("written"); }
    std::vector<std::string> events;
  } manager(m_folder, &m_now);
  CHeldWriter writer;
  manager.SetRecoveryWriter(writer.Writer());
  HandingDocument doc;
  doc.modified = true;
  m_now += 11s;
  manager.Tick(&doc);
  // Taken at once; the file waits for the writer, the tick did not.
  EXPECT_EQ(doc.taken, 1);
  EXPECT_TRUE(doc.writes.empty());
  EXPECT_TRUE(manager.IsRecoveryCopyUnderWay());
  EXPECT_FALSE(kelvor::FileExists(Copy(0)));
  // Due again while the first is under way: nothing is taken, the next tick tries again.
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.taken, 1);
  writer.Open();
  manager.FinishRecoveryCopy();
  EXPECT_FALSE(manager.IsRecoveryCopyUnderWay());
  EXPECT_EQ(ReadFile(Copy(0)), "taken 1");
  m_now += 1s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.taken, 2);
  manager.FinishRecoveryCopy();
  EXPECT_EQ(ReadFile(Copy(0)), "taken 2");
  EXPECT_TRUE(manager.events.empty());

  // A write that fails aside is told with its reason once it has ended, and so is the next copy
  // written; bytes that cannot be taken are told at once.
  writer.error = ENOSPC;
  m_now += 11s;
  manager.Tick(&doc);
  manager.FinishRecoveryCopy();
  ASSERT_EQ(manager.events.size(), 1u);
  EXPECT_EQ(manager.events[0], CAutoSaveManager::RecoveryFailureMessage(m_folder, std::strerror(ENOSPC)));
  EXPECT_EQ(ReadFile(Copy(0)), "taken 2");
  EXPECT_TRUE(manager.IsRecoveryFailing());
  writer.error = 0;
  m_now += 11s;
  manager.Tick(&doc);
  // Told by the first tick after the copy is written.
  while (manager.IsRecoveryCopyUnderWay()) manager.Tick(nullptr);
  EXPECT_EQ(manager.events.back(), "written");
  doc.fails = true;
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_FALSE(manager.IsRecoveryCopyUnderWay());
  EXPECT_EQ(manager.events.back(), CAutoSaveManager::RecoveryFailureMessage(m_folder, "out of memory"));
  EXPECT_EQ(writer.writes, 4);
}

// The memory of a copy written is handed to the document for the next copy, so that a large
// document's copy is not written into fresh memory each time; memory far larger than the last
// copy needed is let go.
TEST_F(AutoSave, TheLastCopysMemoryIsHandedToTheNext) {
  struct SizedDocument : FakeDocument {
    std::optional<std::string> TakeRecoveryCopy(std::string room) override {
      rooms.push_back(room.capacity());
      room.assign(size, 'c');
      return room;
    }
    std::size_t size = 0;
    std::vector<std::size_t> rooms;
  } doc;
  TestAutoSave manager(m_folder, &m_now);
  doc.modified = true;
  const auto copy = [&](std::size_t size) {
    doc.size = size;
    ++doc.stamp;
    m_now += 11s;
    manager.Tick(&doc);
    manager.FinishRecoveryCopy();
    EXPECT_EQ(ReadFile(Copy(0)).size(), size);
  };
  copy(1 << 20);
  copy((1 << 20) - 100);
  copy(1000);  // the document shrank: its copy still had the room, which then goes
  copy(1000);
  ASSERT_EQ(doc.rooms.size(), 4u);
  EXPECT_LT(doc.rooms[0], 1000u);
  EXPECT_GE(doc.rooms[1], std::size_t(1) << 20);
  EXPECT_GE(doc.rooms[2], std::size_t(1) << 20);
  EXPECT_LT(doc.rooms[3], std::size_t(1) << 20);
}

TEST_F(AutoSave, TheExitWaitsForACopyUnderWayBeforeItDeletesTheFile) {
  TestAutoSave manager(m_folder, &m_now);
  CHeldWriter writer;
  manager.SetRecoveryWriter(writer.Writer());
  HandingDocument doc;
  doc.modified = true;
  m_now += 11s;
  manager.Tick(&doc);
  ASSERT_TRUE(manager.IsRecoveryCopyUnderWay());
  std::thread exiting([&] { manager.DeleteRecoveryFile(); });
  writer.Open();
  exiting.join();
  EXPECT_EQ(writer.writes, 1);
  EXPECT_FALSE(kelvor::FileExists(Copy(0)));
  EXPECT_FALSE(kelvor::FileExists(CAutoSaveManager::LockFileName(Copy(0))));
  EXPECT_FALSE(manager.IsRecoveryCopyUnderWay());
}

TEST_F(AutoSave, NameSkipsHeldLocksExistingCopiesAndIsReservedByItsLock) {
  {
    // Another process holds 0's lock (its copy may not be written yet).
    HeldLock other(CAutoSaveManager::LockFileName(Copy(0)));
    TestAutoSave manager(m_folder, &m_now);
    EXPECT_EQ(manager.GetFileName(), Copy(1));
    EXPECT_TRUE(manager.IsLocked());
    // The name stands for the run.
    EXPECT_EQ(manager.GetFileName(), Copy(1));

    // A copy starting together takes the next free name: 1 is reserved by its lock.
    TestAutoSave second(m_folder, &m_now);
    EXPECT_EQ(second.GetFileName(), Copy(2));
  }
  // A copy left by a crashed run is skipped though nobody holds its lock.
  ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(0), "old"));
  TestAutoSave third(m_folder, &m_now);
  EXPECT_EQ(third.GetFileName(), Copy(1));
  EXPECT_EQ(ReadFile(Copy(0)), "old");
}

TEST_F(AutoSave, AllNamesTakenOrNoFolderMeansNoCopy) {
  for (int i = 0; i < CAutoSaveManager::kMaxRecoveryFiles; ++i) {
    const int fd = open(Copy(i).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  TestAutoSave full(m_folder, &m_now);
  FakeDocument doc;
  doc.modified = true;
  m_now += 11s;
  full.Tick(&doc);
  EXPECT_TRUE(doc.writes.empty());
  EXPECT_TRUE(full.GetFileName().empty());

  // A plain file where the folder should be.
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_root + "file", ""));
  TestAutoSave blocked(m_root + "file/recovery", &m_now);
  blocked.Tick(&doc);
  EXPECT_TRUE(doc.writes.empty());
  EXPECT_TRUE(blocked.GetFileName().empty());
}

TEST_F(AutoSave, MissingFolderTreeIsMadePrivate) {
  const std::string folder = m_root + "a/b/c";  // without the trailing slash
  TestAutoSave manager(folder, &m_now);
  EXPECT_EQ(manager.GetSearchPattern(), folder + "/KelvorAutoRecover*.kvr");
  EXPECT_EQ(manager.GetFileName(), folder + "/KelvorAutoRecover0.kvr");
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AutoSave, NoAdoptsTheFileAndExitDeletesIt) {
  ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(0), "crashed run"));
  TestAutoSave manager(m_folder, &m_now);
  std::vector<std::string> asked;
  std::string fileToOpen = "/home/user/net.kvr";
  EXPECT_FALSE(manager.OfferRecovery(fileToOpen, [&](const std::string& q) {
    asked.push_back(q);
    return false;
  }));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(fileToOpen, "/home/user/net.kvr");
  EXPECT_EQ(manager.GetFileName(), Copy(0));
  manager.StartupComplete();
  EXPECT_TRUE(manager.IsLocked());

  // Held now: another start is not offered it.
  TestAutoSave other(m_folder, &m_now);
  std::string otherFile;
  EXPECT_FALSE(other.OfferRecovery(otherFile, [](const std::string&) {
    ADD_FAILURE() << "a held copy was offered";
    return true;
  }));
  EXPECT_TRUE(other.GetChosenFileName().empty());

  // The first recovery save replaces the old content; the exit deletes file and lock.
  FakeDocument doc;
  doc.modified = true;
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(ReadFile(Copy(0)), "copy 1");
  manager.DeleteRecoveryFile();
  EXPECT_FALSE(kelvor::FileExists(Copy(0)));
  EXPECT_FALSE(kelvor::FileExists(CAutoSaveManager::LockFileName(Copy(0))));
  EXPECT_FALSE(manager.IsLocked());
}

// A recovery save killed while it writes leaves its temporary file (".KelvorAutoRecover0.kvr.
// XXXXXX") behind; once the next run has declined the copy and exited, or finds only that file,
// the folder holds nothing of it. The saving process is really killed midway.
TEST_F(AutoSave, SaveKilledMidwayLeavesNothingOnceTheCopyIsDeclinedAndTheRunExits) {
  struct CCase {
    const char* what;
    bool earlierCopy;  // a complete copy lay there before the killed save
  };
  for (const CCase& c : {CCase{"a later save", true}, CCase{"the first save", false}}) {
    SCOPED_TRACE(c.what);
    if (c.earlierCopy) {
      ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(0), "crashed run"));
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      kelvor::WriteFileAtomicallyFrom(Copy(0), [&](int fd) {
        kelvor::WriteToDescriptor(fd, "half a co");
        (void)!write(ready[1], "w", 1);
        for (;;) pause();
        return true;
      });
      _exit(0);
    }
    char written = 0;
    ASSERT_EQ(read(ready[0], &written, 1), 1);
    kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status));
    close(ready[0]);
    close(ready[1]);
    // The killed program's lock file stays too (made as the program makes it: an atomic write
    // into the folder would take the killed save's file away at once).
    const int lock = open(CAutoSaveManager::LockFileName(Copy(0)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    close(lock);
    const auto entries = [this] {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(m_folder)) names.push_back(entry.path().filename());
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> left = entries();
    ASSERT_EQ(left.size(), c.earlierCopy ? 3u : 2u);
    EXPECT_EQ(left.front().rfind(".KelvorAutoRecover0.kvr.", 0), 0u) << left.front();
    EXPECT_EQ(ReadFile(m_folder + left.front()), "half a co");

    TestAutoSave next(m_folder, &m_now);
    std::string fileToOpen;
    int asked = 0;
    EXPECT_FALSE(next.OfferRecovery(fileToOpen, [&](const std::string&) {
      ++asked;
      return false;
    }));
    EXPECT_EQ(asked, c.earlierCopy ? 1 : 0);
    next.StartupComplete();
    next.DeleteRecoveryFile();
    EXPECT_EQ(entries(), std::vector<std::string>{});
  }
}

TEST_F(AutoSave, YesOpensTheFirstCopyThatIsFreeOwnAndRegular) {
  // By name: 0 is a link, 1 is held by a running copy, 2 is the one; 3 comes later.
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_root + "elsewhere.kvr", "not a copy"));
  ASSERT_EQ(symlink((m_root + "elsewhere.kvr").c_str(), Copy(0).c_str()), 0);
  ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(1), "running"));
  HeldLock running(CAutoSaveManager::LockFileName(Copy(1)));
  ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(2), "crashed"));
  ASSERT_TRUE(kelvor::WriteFileAtomically(Copy(3), "crashed too"));
  ASSERT_TRUE(kelvor::MakeFolders(m_folder + "KelvorAutoRecoverDir.kvr"));
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_folder + "KelvorAutoRecover4.kvr.lock", ""));
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_folder + "Other0.kvr", ""));

  TestAutoSave manager(m_folder, &m_now);
  std::string fileToOpen;
  std::string question;
  EXPECT_TRUE(manager.OfferRecovery(fileToOpen, [&](const std::string& q) {
    question = q;
    return true;
  }));
  EXPECT_EQ(fileToOpen, Copy(2));
  EXPECT_EQ(manager.GetFileName(), Copy(2));
  EXPECT_NE(question.find("The AutoRecovered file was last saved on "), std::string::npos);
  EXPECT_EQ(ReadFile(Copy(0)), "not a copy");

  // Nothing to offer: no question.
  kelvor::RemoveTree(m_folder);
  TestAutoSave empty(m_folder, &m_now);
  std::string none;
  EXPECT_FALSE(empty.OfferRecovery(none, [](const std::string&) {
    ADD_FAILURE() << "asked without a copy";
    return true;
  }));
  EXPECT_TRUE(none.empty());
}

TEST(AutoSaveQuestion, UnknownModificationTimeLeavesItsLineOut) {
  const std::string head =
      "An AutoRecovered file has been found.  This has most likely occurred because  your last session crashed or "
      "closed improperly.\n\n";
  const std::string tail =
      "Would you like to open the AutoRecovered file so that you can resave it ?\n\nNo discards the AutoRecovered "
      "file: this session's own recovery copies take its place.";
  EXPECT_EQ(CAutoSaveManager::RecoveryQuestion(std::nullopt), head + tail);
  // A time the calendar cannot hold counts as unknown.
  EXPECT_EQ(CAutoSaveManager::RecoveryQuestion(std::numeric_limits<std::time_t>::max()), head + tail);

  const char* oldZone = std::getenv("TZ");
  const std::string saved = oldZone ? oldZone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(CAutoSaveManager::RecoveryQuestion(std::time_t{1797285451}),
            head + "The AutoRecovered file was last saved on Monday, December 14, 2026, 21:57:31\n\n" + tail);
  EXPECT_EQ(CAutoSaveManager::FormatLongDateTime(0), "Thursday, January 1, 1970, 00:00:00");
  if (oldZone)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace

namespace {

// The recovery folder as the program options set it: changed while the program runs.
class CMovableAutoSave : public CAutoSaveManager {
public:
  CMovableAutoSave(std::string folder, const std::chrono::steady_clock::time_point* now)
      : CAutoSaveManager([now] { return *now; }), folder(std::move(folder)) {}
  std::string GetDirectory() const override { return folder; }
  std::string GetBaseName() const override { return "KelvorAutoRecover"; }
  std::string GetExtension() const override { return "kvr"; }
  void OnRecoveryCopyFailed(const std::string& message, bool) override { failures.push_back(message); }
  std::string folder;
  std::vector<std::string> failures;
};

}  // namespace

// A recovery folder changed in the program options is used from the next copy on: the copy of
// the old folder goes with its lock file, the new folder is made.
TEST_F(AutoSave, ANewRecoveryFolderIsUsedFromTheNextCopyOn) {
  CMovableAutoSave manager(m_folder, &m_now);
  FakeDocument doc;
  doc.modified = true;
  m_now += 11s;
  manager.Tick(&doc);
  ASSERT_EQ(doc.writes, std::vector<std::string>{Copy(0)});
  ASSERT_TRUE(kelvor::FileExists(Copy(0)));

  const std::string moved = m_root + "elsewhere/recovery/";
  manager.folder = moved;
  m_now += 11s;
  manager.Tick(&doc);
  EXPECT_EQ(doc.writes.back(), moved + "KelvorAutoRecover0.kvr");
  EXPECT_TRUE(kelvor::FileExists(moved + "KelvorAutoRecover0.kvr"));
  EXPECT_FALSE(kelvor::FileExists(Copy(0)));
  EXPECT_FALSE(kelvor::FileExists(CAutoSaveManager::LockFileName(Copy(0))));
  EXPECT_TRUE(manager.failures.empty());
  manager.DeleteRecoveryFile();
  EXPECT_FALSE(kelvor::FileExists(moved + "KelvorAutoRecover0.kvr"));
}

// A recovery folder that a user may not write: under a read-only parent, and read-only itself.
// The message gives the real reason (not that of a folder below a missing one). Run as a user
// without the superuser's rights, who could write there anyway.
TEST_F(AutoSave, AReadOnlyRecoveryFolderGivesItsRealReason) {
  constexpr uid_t kNobody = 65534;
  const std::string readOnly = m_root + "read-only";
  ASSERT_TRUE(kelvor::MakeFolders(readOnly + "/folder/"));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chmod(m_root.c_str(), 0755), 0);
    ASSERT_EQ(chown(readOnly.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown((readOnly + "/folder").c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chmod((readOnly + "/folder").c_str(), 0555), 0);
  ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
  const auto check = [&] {
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) std::_Exit(2);
    FakeDocument doc;
    doc.modified = true;
    TimePoint now{};
    // Two levels below the read-only folder: the lower one's parent is missing, not the reason.
    CMovableAutoSave under(readOnly + "/kelvor/recovery/", &now);
    now += 11s;
    under.Tick(&doc);
    const std::string wanted =
        CAutoSaveManager::RecoveryFailureMessage(readOnly + "/kelvor/recovery/",
                                                 "the folder cannot be made (Permission denied: " + readOnly + ")");
    if (under.failures.size() != 1 || under.failures[0] != wanted) {
      std::fprintf(stderr, "%s\n", under.failures.empty() ? "no failure" : under.failures[0].c_str());
      std::_Exit(3);
    }
    CMovableAutoSave in(readOnly + "/folder/", &now);
    now += 11s;
    in.Tick(&doc);
    const std::string wantedIn = CAutoSaveManager::RecoveryFailureMessage(
        readOnly + "/folder/", "no file can be made in the folder (Permission denied)");
    if (in.failures.size() != 1 || in.failures[0] != wantedIn) {
      std::fprintf(stderr, "%s\n", in.failures.empty() ? "no failure" : in.failures[0].c_str());
      std::_Exit(4);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
  chmod(readOnly.c_str(), 0755);
  chmod((readOnly + "/folder").c_str(), 0755);
}
