// What the PRT viewer shows of a result: the whole print text or the selected set's lines, the
// reader's marks moved onto the lines shown (the first line shown included), the proposed file
// name and the bytes of a saved file.
#include <gtest/gtest.h>

#include "model/transyt_results.h"
#include "viewcore/prt_view_text.h"

namespace {

// Six stored lines; set 1 is lines 2 to 4. Marks: line 2 shaded, line 3 columns 2 to 5 red,
// line 6 shaded (outside the set), line 4 neither.
void FillResult(CTransytResult& result) {
  result.PrtText() = "head\nset first\nset 12345\nset last\nafter\nend\n";
  CTransytResultSet* set = result.AddResultSet("Final Settings");
  set->SetFirstLine(2);
  set->SetLastLine(4);
  result.AddMarker({2, 0, 0, true, false});
  result.AddMarker({3, 2, 5, false, true});
  result.AddMarker({4, 0, 0, false, false});
  result.AddMarker({6, 0, 0, true, false});
  result.SetHasResults(true);
}

std::vector<int> MarkedLines(const CPrtViewText& shown) {
  std::vector<int> lines;
  for (const CPrtTextMark& m : shown.marks) lines.push_back(m.line);
  return lines;
}

}  // namespace

TEST(PrtViewText, WholeFileOrTheSelectedSetWithTheirMarks) {
  CTransytResult result(1);
  EXPECT_EQ(BuildPrtViewText(&result, 1, false).text, "No TRANSYT results are available.");
  EXPECT_EQ(BuildPrtViewText(nullptr, 1, true).text, "No TRANSYT results are available.");
  FillResult(result);

  const CPrtViewText whole = BuildPrtViewText(&result, 1, true);
  EXPECT_EQ(whole.text, result.GetPrtText());
  EXPECT_EQ(MarkedLines(whole), (std::vector<int>{1, 2, 5}));

  // The set's first line carries a mark too.
  const CPrtViewText set = BuildPrtViewText(&result, 1, false);
  EXPECT_EQ(set.text, "set first\nset 12345\nset last\n");
  EXPECT_EQ(MarkedLines(set), (std::vector<int>{0, 1}));
  EXPECT_TRUE(set.marks[0].shadeLine);
  EXPECT_FALSE(set.marks[0].highlightColumns);
  EXPECT_TRUE(set.marks[1].highlightColumns);
  EXPECT_EQ(set.marks[1].firstColumn, 2);
  EXPECT_EQ(set.marks[1].lastColumn, 5);

  // A set number beyond the sets: nothing shown, nothing marked.
  const CPrtViewText none = BuildPrtViewText(&result, 2, false);
  EXPECT_EQ(none.text, "");
  EXPECT_TRUE(none.marks.empty());
}

TEST(PrtViewText, ProposedNameAndSavedBytes) {
  const struct {
    const char* path;
    const char* title;
    const char* proposed;
  } cases[] = {
      {"/home/eng/junction.kvr", "junction.kvr", "/home/eng/junction.prt"},
      {"/home/eng/network", "network", "/home/eng/network.prt"},
      {"", "Untitled", "Untitled.prt"},  // never saved: not the hidden ".prt"
      {"a.b", "a.b", "a.b.prt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedPrtFileName(c.path, c.title), c.proposed) << c.path;

  EXPECT_EQ(PrtFileBytes("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(PrtFileBytes("x\r\ny\n"), "x\r\ny\r\n");
  EXPECT_EQ(PrtFileBytes("\xC3\xA9\n"), "\xE9\r\n");  // Windows-1252 on disk
  EXPECT_EQ(PrtFileBytes(""), "");
}
