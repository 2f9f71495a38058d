// The golden files' maker mode: without KELVOR_UPDATE_GOLDEN a test only reads its golden file;
// with it, a file that differs from what the program made (or is missing) is written, and one
// that is the same is left untouched, so that making every golden file again on an unchanged
// tree changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "golden_files.h"

namespace {

namespace fs = std::filesystem;

class GoldenFiles : public ::testing::Test {
protected:
  fs::path folder = fs::temp_directory_path() / ("kelvor-golden-" + std::to_string(::getpid()));
  fs::path file = folder / "deck.dat";
  void SetUp() override {
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << "old\r\n";
  }
  void TearDown() override {
    unsetenv("KELVOR_UPDATE_GOLDEN");
    fs::remove_all(folder);
  }
};

TEST_F(GoldenFiles, AreOnlyReadUnlessBeingMade) {
  for (const char* setting : {"", "0", "yes"}) {
    setenv("KELVOR_UPDATE_GOLDEN", setting, 1);
    EXPECT_EQ(golden_files::Golden(file.string(), "new\r\n"), "old\r\n") << setting;
    EXPECT_EQ(golden_files::ReadBytes(file.string()), "old\r\n") << setting;
  }
  EXPECT_EQ(golden_files::Golden((folder / "none.dat").string(), "new"), "");
  EXPECT_FALSE(fs::exists(folder / "none.dat"));
}

TEST_F(GoldenFiles, BeingMadeWriteOnlyWhatDiffers) {
  setenv("KELVOR_UPDATE_GOLDEN", "1", 1);
  const auto written = fs::last_write_time(file);
  testing::internal::CaptureStdout();
  EXPECT_EQ(golden_files::Golden(file.string(), "old\r\n"), "old\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(fs::last_write_time(file), written);

  testing::internal::CaptureStdout();
  EXPECT_EQ(golden_files::Golden(file.string(), "new\r\n"), "new\r\n");
  EXPECT_EQ(golden_files::ReadBytes(file.string()), "new\r\n");
  EXPECT_EQ(golden_files::Golden((folder / "made.dat").string(), "made"), "made");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "golden file written: " + file.string() +
                                                        "\ngolden file written: " + (folder / "made.dat").string() +
                                                        "\n");
}

}  // namespace
