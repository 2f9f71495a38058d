/*
 * Opening the user guide is tried first with scripted prompts and a fake shell, then against the
 * files that the build produces. OpenUserGuide forms the guide's path from the preferences and the
 * program folder and hands it to the shell. If the file is missing, it asks whether the user wants
 * to look for it, and the preferences change only once the chosen file has opened. The fakes
 * record questions, dialog titles, messages and opened paths, and the tests judge these records.
 * The tests on the build's output need the guide and its example to be built first.
 */
#include "app/user_guide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "app_test_support.h"
#include "model/flow_groups.h"
#include "model/preferences.h"

TEST(UserGuide, OpensTheGuideBesideTheProgramByDefault) {
  CPreferences p;
  FakePrompts prompts;
  FakeShell shell;
  shell.existing = {"/opt/kelvor/bin/Kelvor V2 User Guide.pdf"};
  // The folder ends in a slash here and has none in the tests below; both forms must give a path
  // with a single slash.
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin/");
  EXPECT_EQ(shell.opened, shell.existing);
  EXPECT_TRUE(prompts.questions.empty());
}

TEST(UserGuide, MissingGuideOffersToLookForItAndRemembersTheChoice) {
  CPreferences p;
  // An empty name falls back to the standard file name, while the path that is set replaces the
  // program folder: the question therefore names /docs/Kelvor V2 User Guide.pdf.
  p.UserGuideFileName = "";
  p.UserGuidePath = "/docs/";
  FakePrompts prompts;
  prompts.yesNo = {true};
  prompts.fileNames = {std::string("/home/u/guides/guide.pdf")};
  FakeShell shell;
  shell.existing = {"/home/u/guides/guide.pdf"};
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0],
            "The User Guide could not be found at:\n/docs/Kelvor V2 User Guide.pdf\n\n"
            "Do you want to locate the user guide yourself ?");
  EXPECT_EQ(prompts.dialogTitles, std::vector<std::string>{"Find User Guide"});
  EXPECT_EQ(p.UserGuideFileName, "guide.pdf");
  // The chosen path is split at its last slash and the folder is kept without it.
  // UserGuideFullName puts the slash back, and ignores /x because a folder is set.
  EXPECT_EQ(p.UserGuidePath, "/home/u/guides");
  EXPECT_EQ(UserGuideFullName(p, "/x"), "/home/u/guides/guide.pdf");
}

TEST(UserGuide, ChosenFileThatCannotBeOpenedKeepsTheSettings) {
  CPreferences p;
  FakePrompts prompts;
  prompts.yesNo = {true};
  prompts.fileNames = {std::string("/nowhere/guide.pdf")};
  // No file exists for this shell, so both the default guide and the chosen one fail to open.
  FakeShell shell;
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin");
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"The User Guide could not be opened."});
  EXPECT_EQ(p.UserGuideFileName, "Kelvor V2 User Guide.pdf");
  EXPECT_EQ(p.UserGuidePath, "");
}

TEST(UserGuide, DecliningTheSearchAsksNothingMore) {
  CPreferences p;
  FakePrompts prompts;
  // No answer is scripted for the yes/no question, which counts as No.
  FakeShell shell;
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin");
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(prompts.dialogTitles.empty());
}

// The build makes the guide beside the program, where Help > User Guide looks for it: a PDF of
// more than ten pages with the program's pictures.
TEST(UserGuide, TheBuildPutsTheGuideWhereHelpLooksForIt) {
  const std::string folder = std::string(KELVOR_BINARY_DIR) + "/src/app";
  class CDiskShell : public CShellOpener {
  public:
    // Looks on the disk instead of starting a viewer, so the test needs no program for PDF files.
    // The result true tells OpenUserGuide that the guide was opened.
    bool OpenWithRegisteredProgram(const std::string& path) override {
      opened.push_back(path);
      return std::filesystem::is_regular_file(path);
    }
    std::vector<std::string> opened;
  } shell;
  CPreferences p;
  FakePrompts prompts;
  OpenUserGuide(p, prompts, shell, folder);
  // This must stop the test when it fails, because the first opened path is used below.
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_TRUE(prompts.questions.empty()) << shell.opened[0] << " is missing";

  std::ifstream file(shell.opened[0], std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  const auto count = [&](const std::regex& pattern) {
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pattern), std::sregex_iterator());
  };
  // The [^s] leaves out the page tree's nodes: "/Type /Page" before a line end counts, "/Type
  // /Pages" does not. The search runs over the raw bytes, so it finds only objects that are not
  // packed into compressed streams.
  EXPECT_GT(count(std::regex("/Type\\s*/Page[^s]")), 10);
  EXPECT_GE(count(std::regex("/Subtype\\s*/Image")), 8);
}

// The example network the guide's pictures show sits beside the built guide, as the guide says,
// the same as the one in the source.
TEST(UserGuide, TheExampleNetworkSitsBesideTheGuide) {
  // A file that cannot be opened reads as an empty text, without an error.
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  };
  const std::filesystem::path source = std::filesystem::path(KELVOR_TEST_DATA) / "../../docs/user-guide";
  const std::filesystem::path besideGuide = std::filesystem::path(KELVOR_BINARY_DIR) / "src/app/example/small-town.kvr";
  ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KELVOR_BINARY_DIR) / "src/app/Kelvor V2 User Guide.pdf"));
  ASSERT_TRUE(std::filesystem::is_regular_file(besideGuide)) << besideGuide << " is missing";
  const std::string example = read(besideGuide);
  // The size is checked before the comparison, since two unreadable files would both be empty and
  // so compare equal.
  EXPECT_GT(example.size(), 1000u);
  EXPECT_EQ(example, read(source / "example/small-town.kvr"));
  // The guide's own wording is searched for, so this sentence, the example's place in the build
  // and this test have to change together.
  EXPECT_NE(read(source / "user-guide.md").find("`example/small-town.kvr` in the folder of this guide"), std::string::npos);
}

// A guide that is there but that no program opens is not reported missing.
TEST(UserGuide, AGuideThatNoProgramOpensIsNotCalledMissing) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvor-user-guide-test";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the guide is opened.
  std::ofstream(folder / "Kelvor V2 User Guide.pdf") << "%PDF-1.4\n";
  CPreferences p;
  FakePrompts prompts;
  FakeShell shell;  // opens nothing
  // The shell's refusal alone does not tell a missing file from one without a viewer. This file
  // does exist, so no search is offered, and the message names the file and its folder.
  OpenUserGuide(p, prompts, shell, folder.string());
  EXPECT_TRUE(prompts.questions.empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "The User Guide could not be opened: a program for PDF files is needed to read it.\n\n"
                                 "The file:\n" + (folder / "Kelvor V2 User Guide.pdf").string() +
                                     "\n\nIn the folder:\n" + folder.string());
  std::filesystem::remove_all(folder);
}
