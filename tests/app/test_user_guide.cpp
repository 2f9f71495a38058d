#include "app/user_guide.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "model/preferences.h"

TEST(UserGuide, OpensTheGuideBesideTheProgramByDefault) {
  CPreferences p;
  FakePrompts prompts;
  FakeShell shell;
  shell.existing = {"/opt/kelvor/bin/Kelvor V2 User Guide.pdf"};
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin/");
  EXPECT_EQ(shell.opened, shell.existing);
  EXPECT_TRUE(prompts.questions.empty());
}

TEST(UserGuide, MissingGuideOffersToLookForItAndRemembersTheChoice) {
  CPreferences p;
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
  EXPECT_EQ(p.UserGuidePath, "/home/u/guides");
  EXPECT_EQ(UserGuideFullName(p, "/x"), "/home/u/guides/guide.pdf");
}

TEST(UserGuide, ChosenFileThatCannotBeOpenedKeepsTheSettings) {
  CPreferences p;
  FakePrompts prompts;
  prompts.yesNo = {true};
  prompts.fileNames = {std::string("/nowhere/guide.pdf")};
  FakeShell shell;
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin");
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"The User Guide could not be opened."});
  EXPECT_EQ(p.UserGuideFileName, "Kelvor V2 User Guide.pdf");
  EXPECT_EQ(p.UserGuidePath, "");
}

TEST(UserGuide, DecliningTheSearchAsksNothingMore) {
  CPreferences p;
  FakePrompts prompts;
  FakeShell shell;
  OpenUserGuide(p, prompts, shell, "/opt/kelvor/bin");
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(prompts.dialogTitles.empty());
}
