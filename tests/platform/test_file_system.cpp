#include "platform/file_system.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvor;

namespace {

class FileSystem : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvor-fs-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
  }
  void TearDown() override { RemoveTree(m_dir); }

  static std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text)) << path;
    return text;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::string m_dir;
};

// Sets an environment variable for the length of one test.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

}  // namespace

TEST_F(FileSystem, AtomicWriteCreatesAndReplacesWithoutLeavingTemporaryFiles) {
  std::string path = m_dir + "doc.kvr";
  ASSERT_TRUE(WriteFileAtomically(path, "first\r\n"));
  EXPECT_EQ(Read(path), "first\r\n");
  chmod(path.c_str(), 0640);
  std::string bytes("second\0with nul\r\n", 17);
  ASSERT_TRUE(WriteFileAtomically(path, bytes));
  EXPECT_EQ(Read(path), bytes);
  EXPECT_EQ(Mode(path), 0640u) << "a replaced file keeps its mode";
  // Only the target is left in the folder.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(m_dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FileSystem, AtomicWriteThroughALinkReplacesTheLinkedFile) {
  ASSERT_TRUE(MakeFolders(m_dir + "real"));
  ASSERT_TRUE(WriteFileAtomically(m_dir + "real/doc.kvr", "old"));
  ASSERT_EQ(symlink((m_dir + "real/doc.kvr").c_str(), (m_dir + "link.kvr").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(m_dir + "link.kvr", "new"));
  EXPECT_EQ(Read(m_dir + "real/doc.kvr"), "new");
  struct stat st {};
  ASSERT_EQ(lstat((m_dir + "link.kvr").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

TEST_F(FileSystem, FailedAtomicWriteLeavesTheOldStateAlone) {
  // The target is a folder: the rename must fail, and nothing may be left beside it.
  ASSERT_TRUE(MakeFolders(m_dir + "target"));
  ASSERT_TRUE(WriteFileAtomically(m_dir + "target/keep.txt", "old"));
  EXPECT_FALSE(WriteFileAtomically(m_dir + "target", "new"));
  EXPECT_TRUE(IsDirectory(m_dir + "target"));
  EXPECT_EQ(Read(m_dir + "target/keep.txt"), "old");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(m_dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
  // A folder that does not exist.
  EXPECT_FALSE(WriteFileAtomically(m_dir + "missing/file.txt", "x"));
}

TEST_F(FileSystem, AtomicWriteRemovesStaleTemporaryFilesOfTheProgramsFilesInItsFolder) {
  const std::string path = m_dir + "doc.kvr";
  const auto put = [this](const std::string& name, const char* text) {
    std::ofstream file(m_dir + name);
    file << text;
  };
  put("doc.kvr", "old");  // saved by an earlier run of the program
  // Left by writers that were killed, no lock held: the target's own, and those of other files
  // of the program's kinds in the folder (a document never saved again, a report, a deck).
  const std::set<std::string> stale = {".doc.kvr.Ab12Cd", ".doc.kvr.zzzzzz", ".other.kvr.Ab12Cd",
                                       ".Report 1.RTF.Qq11Ww", ".net.dat.k1lled"};
  for (const std::string& name : stale) put(name, "left");
  // Not ours to remove: other names, temporary files of other programs' files, and one whose
  // writer is still at work (it holds the lock).
  const std::set<std::string> others = {".doc.kvr.Ab12C", ".doc.kvr.Ab12Cde", ".doc.kvr.Ab-2Cd", "doc.kvr.Ab12Cd",
                                        ".notes.txt.Ab12Cd", ".kvr.Ab12Cd", ".doc.kvr.Locked"};
  for (const std::string& name : others) put(name, "keep");
  const int held = open((m_dir + ".doc.kvr.Locked").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Read(path), "new");
  std::set<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(m_dir)) left.insert(e.path().filename().string());
  std::set<std::string> expected = others;
  expected.insert("doc.kvr");
  EXPECT_EQ(left, expected);
  close(held);
  // Once its writer is gone, the locked one is stale too.
  ASSERT_TRUE(RemoveStaleTemporaryFilesOf(path));
  EXPECT_FALSE(FileExists(m_dir + ".doc.kvr.Locked"));

  // Opening a document removes its own only.
  put(".doc.kvr.Zz9Yx8", "left");
  put(".other.kvr.Zz9Yx8", "left");
  EXPECT_TRUE(RemoveStaleTemporaryFilesOf(path));
  EXPECT_FALSE(FileExists(m_dir + ".doc.kvr.Zz9Yx8"));
  EXPECT_TRUE(FileExists(m_dir + ".other.kvr.Zz9Yx8"));
}

TEST_F(FileSystem, AtomicWriteReadsTheFolderAgainOnlyWhenItChangedOrAWriterWasAtWork) {
  const std::string path = m_dir + "doc.kvr";
  const long before = StaleFileSearchCount();
  ASSERT_TRUE(WriteFileAtomically(path, "1"));
  ASSERT_TRUE(WriteFileAtomically(path, "2"));
  ASSERT_TRUE(WriteFileAtomically(path, "3"));
  EXPECT_EQ(StaleFileSearchCount(), before + 1) << "an unchanged folder is read once";
  EXPECT_EQ(Read(path), "3");

  // Another process dies while saving the same document: its file changes the folder.
  const std::string stale = m_dir + ".doc.kvr.Zz9Yx8";
  {
    std::ofstream file(stale);
    file << "half";
  }
  const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, m_dir.c_str(), later, 0), 0);  // past any clock tick of the saves
  ASSERT_TRUE(WriteFileAtomically(path, "4"));
  EXPECT_EQ(StaleFileSearchCount(), before + 2);
  EXPECT_FALSE(FileExists(stale));

  // A writer at work keeps its file: the next save looks again, and removes it once it is gone.
  {
    std::ofstream file(stale);
    file << "writing";
  }
  const int held = open(stale.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const timespec evenLater[2] = {{0, UTIME_OMIT}, {time(nullptr) + 120, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, m_dir.c_str(), evenLater, 0), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "5"));
  EXPECT_TRUE(FileExists(stale));
  close(held);
  ASSERT_TRUE(WriteFileAtomically(path, "6"));
  EXPECT_EQ(StaleFileSearchCount(), before + 4);
  EXPECT_FALSE(FileExists(stale));

  // A replacement that fails (the target is a folder) is followed by a new search.
  const std::string folderTarget = m_dir + "sub";
  ASSERT_TRUE(MakeFolders(folderTarget));
  EXPECT_FALSE(WriteFileAtomically(folderTarget, "x"));
  EXPECT_FALSE(WriteFileAtomically(folderTarget, "x"));
  EXPECT_EQ(StaleFileSearchCount(), before + 6);
  ASSERT_TRUE(WriteFileAtomically(path, "7"));
  EXPECT_EQ(StaleFileSearchCount(), before + 7) << "the folder changed: a new folder, failed writers' files";
  EXPECT_EQ(Read(path), "7");
}

TEST_F(FileSystem, CopyReplacesReadOnlyTargetAndKeepsPermissionBits) {
  std::string from = m_dir + "transyt.exe", to = m_dir + "copy.exe";
  ASSERT_TRUE(WriteFileAtomically(from, "#!/bin/sh\nexit 0\n"));
  chmod(from.c_str(), 0755);
  ASSERT_TRUE(WriteFileAtomically(to, "stale"));
  chmod(to.c_str(), 0444);
  ASSERT_TRUE(CopyFile(from, to));
  EXPECT_EQ(Read(to), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(Mode(to), 0755u);

  // A missing source fails and leaves the target as it was.
  EXPECT_FALSE(CopyFile(m_dir + "absent", to));
  EXPECT_EQ(Read(to), "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(CopyFile(m_dir, m_dir + "x")) << "a folder is not copied";
}

TEST_F(FileSystem, WritableFilesHaveAWriteBitAlsoForTheSuperuser) {
  const std::string file = m_dir + "network.kvr";
  EXPECT_FALSE(IsWritableFile(file)) << "a missing file";
  ASSERT_TRUE(WriteFileAtomically(file, "SCHEMA"));
  chmod(file.c_str(), 0644);
  EXPECT_TRUE(IsWritableFile(file));
  chmod(file.c_str(), 0444);
  EXPECT_FALSE(IsWritableFile(file)) << "no write bit: read-only, whoever asks";
  chmod(file.c_str(), 0464);
  EXPECT_EQ(IsWritableFile(file), access(file.c_str(), W_OK) == 0);
  EXPECT_FALSE(IsWritableFile(m_dir)) << "a folder";
}

TEST_F(FileSystem, FoldersExistsRemoveAndRead) {
  EXPECT_TRUE(MakeFolders(m_dir + "a/b/c/"));
  EXPECT_TRUE(IsDirectory(m_dir + "a/b/c"));
  ASSERT_TRUE(WriteFileAtomically(m_dir + "plain", "x"));
  EXPECT_FALSE(MakeFolders(m_dir + "plain/sub/")) << "a folder under a regular file cannot be made";
  EXPECT_TRUE(FileExists(m_dir + "plain"));
  EXPECT_TRUE(IsRegularFile(m_dir + "plain"));
  EXPECT_FALSE(IsRegularFile(m_dir + "a"));
  EXPECT_TRUE(IsWritableFolder(m_dir + "a/b"));
  EXPECT_FALSE(IsWritableFolder(m_dir + "plain"));
  EXPECT_TRUE(RemoveFile(m_dir + "plain"));
  EXPECT_FALSE(FileExists(m_dir + "plain"));
  EXPECT_TRUE(RemoveFile(m_dir + "plain")) << "removing what is already gone succeeds";
  std::string text = "left";
  EXPECT_FALSE(ReadWholeFile(m_dir + "plain", text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(ReadWholeFile(m_dir + "a", text)) << "a folder is not a file to read";
  EXPECT_TRUE(RemoveTree(m_dir + "a"));
  EXPECT_FALSE(FileExists(m_dir + "a"));
  EXPECT_EQ(JoinPath("/x/", "y"), "/x/y");
  EXPECT_EQ(JoinPath("/x", "y"), "/x/y");
}

TEST_F(FileSystem, PrivateFoldersArePerUserMode0700AndRefuseForeignEntries) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", m_dir);
  std::string folder = UserPrivateFolder(PrivateFolderKind::Runtime, "transyt");
  ASSERT_EQ(folder, m_dir + "kelvor/transyt/");
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(m_dir + "kelvor"), 0700u);

  // An existing folder of this user with a wider mode is narrowed.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(UserPrivateFolder(PrivateFolderKind::Runtime, "transyt"), folder);
  EXPECT_EQ(Mode(folder), 0700u);

  // A link planted where the folder belongs is not followed.
  ASSERT_TRUE(MakeFolders(m_dir + "elsewhere"));
  ASSERT_EQ(symlink((m_dir + "elsewhere").c_str(), (m_dir + "kelvor/recovery").c_str()), 0);
  EXPECT_EQ(UserPrivateFolder(PrivateFolderKind::Runtime, "recovery"), "");

  // Cache folders live under XDG_CACHE_HOME.
  ScopedEnv cache("XDG_CACHE_HOME", m_dir + "cache");
  ASSERT_TRUE(MakeFolders(m_dir + "cache"));
  EXPECT_EQ(UserPrivateFolder(PrivateFolderKind::Cache, "recovery"), m_dir + "cache/kelvor/recovery/");

  std::string one = MakeUniqueFolder(folder, "run-"), two = MakeUniqueFolder(folder, "run-");
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one, two);
  EXPECT_EQ(Mode(one), 0700u);
  EXPECT_EQ(one.back(), '/');
  EXPECT_EQ(MakeUniqueFolder(m_dir + "absent", "run-"), "");

  EXPECT_TRUE(MakePrivateFolders(m_dir + "deep/er/priv/"));
  EXPECT_EQ(Mode(m_dir + "deep/er/priv"), 0700u);
}

// A name given relative to the working folder stays the same file after the folder changes.
TEST_F(FileSystem, AbsoluteCleanPathsAreTakenFromTheWorkingFolderOnce) {
  const std::filesystem::path before = std::filesystem::current_path();
  MakeFolders(m_dir + "docs");
  std::filesystem::current_path(m_dir);
  const std::string folder = std::filesystem::current_path().string();  // as the system spells it
  const std::string net = AbsoluteCleanPath("docs/net.kvr");
  const std::string back = AbsoluteCleanPath("./docs/../docs//net.kvr");
  const std::string parent = AbsoluteCleanPath("..");
  std::filesystem::current_path(before);
  EXPECT_EQ(net, folder + "/docs/net.kvr");
  EXPECT_EQ(back, net);
  EXPECT_EQ(parent, std::filesystem::path(folder).parent_path().string());
  EXPECT_EQ(AbsoluteCleanPath("/a/b/../c/./d.kvr"), "/a/c/d.kvr");
  EXPECT_EQ(AbsoluteCleanPath("/a/b/"), "/a/b");
  EXPECT_EQ(AbsoluteCleanPath("/"), "/");
  EXPECT_EQ(AbsoluteCleanPath(""), "");
}
