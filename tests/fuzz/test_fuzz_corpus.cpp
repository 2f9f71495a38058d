// The regression corpus of every fuzz target, replayed: each input (a reproducer of a finding or
// a seed) must give a clean outcome — a clear refusal or a result that passes its checks (see
// fuzz_targets.h). Run in every test run; the sanitizer build runs it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "platform/file_system.h"

namespace {

std::vector<std::string> CorpusFiles(const std::string& target) {
  std::vector<std::string> files;
  const std::filesystem::path folder = std::filesystem::path(KELVOR_FUZZ_CORPUS) / target;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzCorpus : public ::testing::TestWithParam<kelvor_fuzz::CTargetEntry> {};

TEST_P(FuzzCorpus, EveryInputGivesACleanOutcome) {
  const kelvor_fuzz::CTargetEntry& target = GetParam();
  const std::vector<std::string> files = CorpusFiles(target.name);
  ASSERT_FALSE(files.empty()) << "no corpus for " << target.name;
  for (const std::string& file : files) {
    std::string bytes;
    ASSERT_TRUE(kelvor::ReadWholeFile(file, bytes)) << file;
    const kelvor_fuzz::COutcome outcome = target.run(bytes);
    EXPECT_TRUE(outcome.IsClean()) << file << ": " << outcome.Describe();
  }
}

std::string TargetName(const ::testing::TestParamInfo<kelvor_fuzz::CTargetEntry>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(kelvor_fuzz::Targets()), TargetName);

}  // namespace
