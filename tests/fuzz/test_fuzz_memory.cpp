// Memory a hostile file can make the loader take: counts may ask for no more values than the
// line or the following cards hold. The amplified reproducer (11.7 kB, counts of 99999 on many
// cards) once took 104 MB. It is opened in a process of its own (fuzz_replay) so that the peak
// resident size that the kernel reports for that process measures the load alone. Time is not
// measured here.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs fuzz_replay on one corpus file; returns its exit status and peak resident size in kB.
bool RunReplay(const std::string& target, const std::string& file, int& status, long& maxRssKb) {
  const std::string program = KELVOR_FUZZ_REPLAY;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Quiet: the outcome line is not needed here.
    freopen("/dev/null", "w", stdout);
    execl(program.c_str(), program.c_str(), target.c_str(), file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return false;
  maxRssKb = usage.ru_maxrss;
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // shadow memory makes resident sizes meaningless
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(FuzzMemory, AmplifiedCountsStayUnderFiftyMegabytes) {
  const std::string file = std::string(KELVOR_FUZZ_CORPUS) + "/document_loader/kvr_amplified_50.kvr";
  int status = 0;
  long maxRssKb = 0;
  ASSERT_TRUE(RunReplay("document_loader", file, status, maxRssKb));
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  if (kSanitized) GTEST_SKIP() << "peak " << maxRssKb << " kB under AddressSanitizer, not judged";
  EXPECT_LT(maxRssKb, 50 * 1024) << "peak resident size " << maxRssKb << " kB";
}

}  // namespace
