/*
 * Runs ValidateTransytExecutable against real files in a temporary folder and checks which warning
 * comes back, if any. One CPreferences is changed step by step, so each check depends on the
 * settings left by those before it.
 */
#include "model/transyt_executable.h"

#include "model/preferences.h"
#include "platform/file_system.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class TransytExecutable : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/kelvor-exe-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
  }
  void TearDown() override { kelvor::RemoveTree(m_dir); }
  std::string m_dir;
};

}  // namespace

TEST_F(TransytExecutable, MissingFileWrongNameAndEveryLetterCase) {
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_dir + "TrAnSyT.ExE", "x"));
  // This file exists, so the warning it brings below can only be about its name.
  ASSERT_TRUE(kelvor::WriteFileAtomically(m_dir + "model12", "x"));
  CPreferences p;
  p.TranVersion = 2;
  p.TranV12Dir = m_dir;
  p.TranV12ExeName = "TrAnSyT.ExE";
  EXPECT_TRUE(ValidateTransytExecutable(p).empty());

  p.TranV12ExeName = "model12";
  auto warning = ValidateTransytExecutable(p);
  ASSERT_EQ(warning.size(), 1u);
  EXPECT_EQ(warning[0].text, "The TRANSYT Executable filename is not transyt.exe");
  EXPECT_EQ(warning[0].severity, 0);
  EXPECT_EQ(warning[0].category, 5);
  EXPECT_EQ(warning[0].pageCode, 23);

  p.TranV12ExeName = "missing.exe";
  auto missing = ValidateTransytExecutable(p);
  // This name isn't transyt.exe either, yet only the location warning is expected.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].text, "The TRANSYT Executable file location is not valid");
  EXPECT_EQ(missing[0].severity, 1);

  // The folder alone is not a program; a version outside 0..2 has no program.
  p.TranV12ExeName = "";
  EXPECT_EQ(ValidateTransytExecutable(p).size(), 1u);
  p.TranV12ExeName = "TrAnSyT.ExE";
  // The name is valid again, leaving the version as the only cause of the error.
  p.TranVersion = 7;
  EXPECT_EQ(ValidateTransytExecutable(p).at(0).severity, 1);

  // Each version reads its own settings; a folder without its trailing '/' still joins.
  p.TranVersion = 0;
  // Drops the final '/' that SetUp added; the path expected at the end has it back.
  p.TranV10Dir = m_dir.substr(0, m_dir.size() - 1);
  p.TranV10ExeName = "transyt.exe";
  EXPECT_EQ(ValidateTransytExecutable(p).size(), 1u) << "transyt.exe is not TrAnSyT.ExE on Linux";
  p.TranV10ExeName = "TrAnSyT.ExE";
  EXPECT_TRUE(ValidateTransytExecutable(p).empty());
  EXPECT_EQ(TransytExecutablePath(p, 0), m_dir + "TrAnSyT.ExE");
}
