// An interrupted save: a child process saves a document over and over and is killed (SIGKILL) at
// random moments. After every kill the document file is complete — the old or the new document,
// never a mixture or a cut — and the next save leaves no temporary file beside it. Nothing here
// depends on how fast the machine is: the kills land wherever they land, and each check holds
// wherever that is.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/kelvor_network.h"
#include "platform/file_system.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

std::string ReadFile(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(kelvor::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// Names in the folder other than the document's own.
std::vector<std::string> OtherEntries(const std::string& folder, const std::string& name) {
  std::vector<std::string> others;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename() != name) others.push_back(e.path().filename().string());
  return others;
}

TEST(SaveInterrupted, KilledSavesLeaveACompleteFileAndTheNextSaveClearsTheirTemporaryFiles) {
  char pattern[] = "/tmp/kelvor-save-kill-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string name = "network.kvr";
  const std::string path = folder + "/" + name;

  // Two versions of the document, large enough that a save takes a while.
  CKelvorDocContent first, second;
  // (25 nodes keep every link inside the diagram's extent.)
  document_fixture::BuildLargeNetwork(first, 25, 3);
  document_fixture::BuildLargeNetwork(second, 25, 3);
  second.GetNetwork().GetInformation().m_projectName = "The second version";
  SaveKelvorFile(path, second, kVersion);
  const std::string secondBytes = ReadFile(path);
  SaveKelvorFile(path, first, kVersion);
  const std::string firstBytes = ReadFile(path);
  ASSERT_NE(firstBytes, secondBytes);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> delayMicroseconds(0, 20000);
  constexpr int kKills = 60;
  int killedWhileSaving = 0;  // kills that left a temporary file: for the message only
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves the two versions in turn until it is killed.
      try {
        for (long i = 0;; ++i) SaveKelvorFile(path, i % 2 ? first : second, kVersion);
      } catch (...) {
      }
      _exit(3);
    }
    const long micros = delayMicroseconds(random);
    const timespec delay{micros / 1000000, (micros % 1000000) * 1000};
    nanosleep(&delay, nullptr);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

    const std::string now = ReadFile(path);
    ASSERT_TRUE(now == firstBytes || now == secondBytes)
        << "kill " << kill << ": the document file holds " << now.size() << " bytes of neither version";
    if (!OtherEntries(folder, name).empty()) ++killedWhileSaving;
  }

  std::printf("%d of %d kills left a temporary file behind\n", killedWhileSaving, kKills);

  // The file opens as a document, and the next save removes what the killed saves left.
  CKelvorDocContent opened;
  CFileDataErrors problems;
  OpenKelvorFile(path, opened, &problems);
  EXPECT_EQ(problems.GetCount(), 0);
  SaveKelvorFile(path, opened, kVersion);
  EXPECT_EQ(OtherEntries(folder, name), std::vector<std::string>{})
      << killedWhileSaving << " of " << kKills << " kills had left temporary files";
  kelvor::RemoveTree(folder);
}

}  // namespace
