/*
 * Checks the rules behind the report builder: how file names are proposed, which controls are
 * enabled in a given state, and how files for viewing a report are written and cleared away. The
 * name and control tests call plain functions with tables of inputs and expected results. The view
 * file tests use the real file system: they run in a temporary root, let WriteNewReportViewFile
 * make the folder under it, and have the tree removed at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "viewcore/report_builder_logic.h"

TEST(ReportBuilderNames, ProposedReportAndTemplateNames) {
  struct Case {
    const char* path;
    const char* proposed;
  };
  // Only a final .kvr is replaced; another name has .rtf added, so Net.kvr2 becomes Net.kvr2.rtf.
  // A dot in a folder name does not count.
  for (const Case& c : {Case{"/data/Net.kvr", "/data/Net.rtf"}, Case{"", ".rtf"}, Case{"abc", "abc.rtf"},
                        Case{".kvr", ".rtf"}, Case{"/data/Net.kvr2", "/data/Net.kvr2.rtf"},
                        Case{"/data/a.b/Net", "/data/a.b/Net.rtf"}})
    EXPECT_EQ(ProposedReportFileName(c.path), c.proposed) << c.path;
  // Characters such as / : and ? are dropped, not replaced, so a title made only of them leaves
  // just the extension.
  EXPECT_EQ(ProposedTemplateFileName("A/B: test?"), "AB test.rep");
  EXPECT_EQ(ProposedTemplateFileName("\\/:*?\"<>|"), ".rep");
  EXPECT_EQ(ProposedTemplateFileName("Ashby Road (AM peak)"), "Ashby Road (AM peak).rep");
  EXPECT_EQ(WithDefaultExtension("/data/report", ".rtf"), "/data/report.rtf");
  EXPECT_EQ(WithDefaultExtension("/data/report.doc", ".rtf"), "/data/report.doc");
  EXPECT_EQ(WithDefaultExtension("/da.ta/report", ".rep"), "/da.ta/report.rep");
  // A leading dot is part of the name and does not start an extension, so .hidden still gets .rep.
  EXPECT_EQ(WithDefaultExtension("/data/.hidden", ".rep"), "/data/.hidden.rep");
}

TEST(ReportBuilderControls, EnablingTable) {
  // No report: only the two create buttons, and those only with option cards.
  CReportBuilderControlStates s = ReportBuilderControlStates(false, true, 1, 3, true);
  EXPECT_TRUE(s.createReport && s.createFromTemplate);
  EXPECT_FALSE(s.deleteReport || s.title || s.paperSize || s.kinds || s.add || s.fragments || s.moveUp ||
               s.moveDown || s.remove || s.viewReport || s.saveReport || s.saveTemplate);
  s = ReportBuilderControlStates(false, false, 0, 0, false);
  EXPECT_FALSE(s.createReport || s.createFromTemplate);

  struct Case {
    bool kind;
    int selected, count;
    bool add, remove, up, down;
  };
  // The selection counts from 1, with 0 for none. Moving up needs an entry before the selected one
  // and moving down needs one after it: 1 of 3 gives down only, 3 of 3 up only. Adding follows the
  // chosen kind and needs no selection.
  for (const Case& c : {Case{true, 0, 0, true, false, false, false}, Case{false, 1, 1, false, true, false, false},
                        Case{true, 1, 3, true, true, false, true}, Case{true, 2, 3, true, true, true, true},
                        Case{true, 3, 3, true, true, true, false}}) {
    s = ReportBuilderControlStates(true, c.kind, c.selected, c.count, true);
    EXPECT_TRUE(s.deleteReport && s.title && s.paperSize && s.kinds && s.fragments && s.viewReport && s.saveReport);
    EXPECT_EQ(s.add, c.add);
    EXPECT_EQ(s.remove, c.remove);
    EXPECT_EQ(s.moveUp, c.up) << c.selected << " of " << c.count;
    EXPECT_EQ(s.moveDown, c.down) << c.selected << " of " << c.count;
    EXPECT_TRUE(s.saveTemplate && s.createReport && s.createFromTemplate);
  }
  s = ReportBuilderControlStates(true, true, 1, 2, false);
  EXPECT_FALSE(s.saveTemplate || s.createReport || s.createFromTemplate);
}

class ReportViewFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/i64-viewfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    folder = ReportViewFolder(root);
  }
  void TearDown() override { kelvor::RemoveTree(root); }
  std::string root, folder;
};

TEST_F(ReportViewFiles, EachReportGetsANewPrivateFile) {
  EXPECT_EQ(folder, root + "/Reports/");
  std::string error;
  const std::string first = WriteNewReportViewFile(folder, "{\\rtf1 one}", &error);
  const std::string second = WriteNewReportViewFile(folder, "{\\rtf1 two}", &error);
  ASSERT_FALSE(first.empty()) << error;
  ASSERT_FALSE(second.empty()) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(folder, 0), 0u);
  EXPECT_TRUE(first.ends_with(".rtf"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(first, bytes));
  EXPECT_EQ(bytes, "{\\rtf1 one}");
  ASSERT_TRUE(kelvor::ReadWholeFile(second, bytes));
  EXPECT_EQ(bytes, "{\\rtf1 two}");
}

TEST_F(ReportViewFiles, AFolderLeftOpenToOthersIsMadePrivate) {
  ASSERT_TRUE(kelvor::MakeFolders(folder));
  // chmod sets the mode exactly, while a mode given at creation is cut by the umask.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  std::string error;
  ASSERT_FALSE(WriteNewReportViewFile(folder, "x", &error).empty()) << error;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ReportViewFiles, AFolderThatCannotBeMadeSaysWhy) {
  ASSERT_TRUE(kelvor::WriteFileAtomically(root + "/Reports", "a file where the folder should be"));
  std::string error;
  EXPECT_TRUE(WriteNewReportViewFile(folder, "x", &error).empty());
  EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
}

TEST_F(ReportViewFiles, StartUpRemovesOnlyEarlierReports) {
  std::string error;
  const std::string old1 = WriteNewReportViewFile(folder, "1", &error);
  const std::string old2 = WriteNewReportViewFile(folder, "2", &error);
  // Each kept entry misses one condition: notes.txt has another name, the .bak file has the prefix
  // but another ending, and the folder matches by name but is not a file. The count is therefore
  // 2.
  ASSERT_TRUE(kelvor::WriteFileAtomically(folder + "notes.txt", "kept"));
  ASSERT_TRUE(kelvor::WriteFileAtomically(folder + "Report-mine.rtf.bak", "kept"));
  ASSERT_TRUE(kelvor::MakeFolders(folder + "Report-abcdef.rtf"));  // a folder of that name stays
  EXPECT_EQ(RemoveReportViewFiles(folder), 2);
  EXPECT_FALSE(kelvor::FileExists(old1));
  EXPECT_FALSE(kelvor::FileExists(old2));
  EXPECT_TRUE(kelvor::FileExists(folder + "notes.txt"));
  EXPECT_TRUE(kelvor::FileExists(folder + "Report-mine.rtf.bak"));
  EXPECT_TRUE(kelvor::IsDirectory(folder + "Report-abcdef.rtf"));
  EXPECT_EQ(RemoveReportViewFiles(root + "/missing/"), 0);
}
