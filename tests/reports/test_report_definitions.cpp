// Report definitions and their fragment lists: positions that always run 1..n, numbers and ids
// from 1001 that one list never issues twice, moves, refusals of positions and kinds outside
// the lists; and grid tables turned into report tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragment_test_support.h"
#include "report_test_support.h"
#include "reports/grid_view_report_fragment_renderer.h"
#include "reports/report_rtf_writer.h"

using namespace report_test;

namespace {

// The numbers come out in list order, so comparing the result with a vector checks both which
// reports are left and how they are arranged.
std::vector<int> Numbers(const CReportDefinitions& list) {
  std::vector<int> numbers;
  for (CReportDefinition* d : list) numbers.push_back(d->m_nNumber);
  return numbers;
}

// Every item's position is its place in the list.
template <class List>
::testing::AssertionResult PositionsRunOneToN(const List& list) {
  // Serves reports and fragments alike, as both carry m_nPosition and both lists iterate over
  // pointers. The first item out of place ends the check and is named in the message; an empty
  // list passes.
  int expected = 1;
  for (auto* item : list) {
    if (item->m_nPosition != expected) {
      return ::testing::AssertionFailure() << "item " << expected << " has position " << item->m_nPosition;
    }
    ++expected;
  }
  return ::testing::AssertionSuccess();
}

std::string Names(const CReportFragments& list) {
  std::string names;
  for (CReportFragment* f : list) names += f->m_strName;
  return names;
}

// What a report file holds, as the card reader would make it: reports in file order, each with
// a title and fragments of a kind and name.
struct StoredReport {
  std::string title;
  std::vector<std::pair<int, std::string>> fragments;
};

// Empties the list first, so a second call replaces the reports instead of adding to them. Count +
// 1 is the append position. ASSERT_NE needs a void function, and a failure leaves this helper
// only, not the test that called it.
void Read(CReportDefinitions& list, const std::vector<StoredReport>& stored) {
  list.DeleteAll();
  for (const StoredReport& report : stored) {
    CReportDefinition* d = list.CreateDefinition(list.GetCount() + 1);
    d->m_strTitle = report.title;
    for (const auto& [kind, name] : report.fragments) {
      CReportFragment* f = d->m_fragments.CreateFragment(d->m_fragments.GetCount() + 1, kind);
      ASSERT_NE(f, nullptr);
      f->m_strName = name;
    }
  }
}

}  // namespace

// Positions 1 to 3 take the numbers 1001, 1002 and 1003. Deleting position 1 moves 1002 and 1003
// up to positions 1 and 2, so position 3 appends again and the new report gets 1004, not the freed
// 1001.
TEST(ReportDefinitions, NumbersAreNeverIssuedTwiceAndPositionsCloseUp) {
  CTestFragmentFactory factory;
  CReportDefinitions list(&factory);
  for (int i = 1; i <= 3; ++i) ASSERT_NE(list.CreateDefinition(i), nullptr);
  ASSERT_TRUE(list.DeleteDefinition(1));
  ASSERT_NE(list.CreateDefinition(3), nullptr);
  EXPECT_EQ(Numbers(list), (std::vector<int>{1002, 1003, 1004}));
  EXPECT_TRUE(PositionsRunOneToN(list));
  EXPECT_EQ(list.FindByNumber(1001), nullptr);
  EXPECT_EQ(list.FindByNumber(1003), list.GetDefinition(2));

  // Inserting at the front moves the others on; the owner and factory go with the report.
  CReportDefinition* front = list.CreateDefinition(1);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->m_nNumber, 1005);
  EXPECT_EQ(front->m_pOwner, &list);
  EXPECT_EQ(Numbers(list), (std::vector<int>{1005, 1002, 1003, 1004}));
  EXPECT_TRUE(PositionsRunOneToN(list));
  EXPECT_EQ(front->GetTitle(), "");
  EXPECT_EQ(front->m_nPaperSize, 0);

  // Clearing keeps the counter.
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.CreateDefinition(1)->m_nNumber, 1006);
}

TEST(ReportDefinitions, PositionsOutsideTheListChangeNothing) {
  CTestFragmentFactory factory;
  CReportDefinitions list(&factory);
  list.CreateDefinition(1);
  list.CreateDefinition(2);
  // With two reports the valid positions for deleting and looking up are 1 and 2, so 3 is the
  // first one past the end.
  for (int position : {-1, 0, 3}) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(list.DeleteDefinition(position));
    EXPECT_EQ(list.GetDefinition(position), nullptr);
  }
  // Creating also accepts count + 1, which appends. With two reports that is 3, so the first
  // refused position past the end is 4 here.
  for (int position : {-1, 0, 4}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(list.CreateDefinition(position), nullptr);
  }
  EXPECT_EQ(Numbers(list), (std::vector<int>{1001, 1002}));

  CReportFragments& fragments = list.GetDefinition(1)->m_fragments;
  AddFragment(*list.GetDefinition(1), 0, "A");
  for (int position : {0, 2}) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(fragments.DeleteFragment(position));
    EXPECT_EQ(fragments.GetFragment(position), nullptr);
  }
  EXPECT_EQ(fragments.CreateFragment(3, 0), nullptr);
  EXPECT_EQ(fragments.CreateFragment(0, 0), nullptr);
  EXPECT_EQ(fragments.GetCount(), 1);
}

TEST(ReportDefinitions, MoveToPosition) {
  struct Case {
    int from, to;
    bool moved;
    const char* after;
  };
  // The moved item ends at position `to`: 1 to 3 turns ABC into BCA, and 3 to 1 gives CAB. Moving
  // an item to its own place counts as moved. Unlike in creating, count + 1 is no valid target, so
  // 3 to 4 is refused.
  const Case cases[] = {
      {2, 1, true, "BAC"}, {1, 3, true, "BCA"}, {3, 1, true, "CAB"}, {1, 2, true, "BAC"}, {3, 2, true, "ACB"},
      {2, 2, true, "ABC"}, {3, 4, false, "ABC"}, {0, 1, false, "ABC"}, {1, 0, false, "ABC"}, {4, 1, false, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    CTestFragmentFactory factory;
    CReportDefinitions list(&factory);
    CReportDefinition& report = *list.CreateDefinition(1);
    for (const char* name : {"A", "B", "C"}) AddFragment(report, 0, name);
    // Fetched before the move so that the pointer can be compared afterwards. There is no fragment
    // at 0 or 4, so the pointer is used only in the cases that move.
    CReportFragment* moving = report.m_fragments.GetFragment(c.from);
    EXPECT_EQ(report.m_fragments.MoveToPosition(c.from, c.to), c.moved);
    EXPECT_EQ(Names(report.m_fragments), c.after);
    EXPECT_TRUE(PositionsRunOneToN(report.m_fragments));
    if (c.moved) {
      EXPECT_EQ(report.m_fragments.GetFragment(c.to), moving);
      EXPECT_EQ(report.m_fragments.FindByNumber(moving->m_nId), moving) << "the id map is untouched";
    }
  }
}

TEST(ReportDefinitions, FragmentsOfUnknownKindsAreNeverMade) {
  CTestFragmentFactory factory;
  CReportDefinitions list(&factory);
  CReportDefinition& report = *list.CreateDefinition(1);
  // Kinds run from 0 to 17, so 18 and -1 are the nearest values outside. Position 1 is valid in an
  // empty list, which leaves the kind as the reason for the refusal.
  EXPECT_EQ(report.m_fragments.CreateFragment(1, 18), nullptr);
  EXPECT_EQ(report.m_fragments.CreateFragment(1, -1), nullptr);
  EXPECT_EQ(report.m_fragments.GetCount(), 0);

  CReportFragment* made = report.m_fragments.CreateFragment(1, kFragmentStagesDiagram);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), kFragmentStagesDiagram);
  // The two refused kinds used up 1001 and 1002, so ids can have gaps and must not be taken for a
  // count or a position.
  EXPECT_EQ(made->m_nId, 1003) << "the refused creations spent their ids";
  EXPECT_EQ(made->m_nPosition, 1);
  EXPECT_EQ(made->m_pOwner, &report.m_fragments);
  EXPECT_EQ(made->GetName(), "");
  EXPECT_TRUE(made->m_bShowName);
  EXPECT_FALSE(made->m_bLandscape);
}

TEST(ReportDefinitions, ListsWithoutAFactoryOfTheirOwnAskTheInstalledOne) {
  CReportDefinitions list;
  // The report is made before a factory is installed, yet creating a fragment works afterwards:
  // the installed factory is looked up when a fragment is created, not when the list is built.
  CReportDefinition& report = *list.CreateDefinition(1);
  InstallReportFragmentFactory(nullptr);
  EXPECT_EQ(report.m_fragments.CreateFragment(1, 0), nullptr) << "no factory installed";
  CTestFragmentFactory installed;
  InstallReportFragmentFactory(&installed);
  EXPECT_NE(report.m_fragments.CreateFragment(1, 0), nullptr);
  EXPECT_EQ(installed.calls, 1);
  // `installed` is a local that dies at the end of the test, so it is uninstalled here; otherwise
  // a later test could be led to a destroyed object.
  InstallReportFragmentFactory(nullptr);
}

TEST(ReportDefinitions, ReadingTwiceGivesTheSameReportsWithNewNumbers) {
  CTestFragmentFactory factory;
  CReportDefinitions list(&factory);
  const std::vector<StoredReport> stored = {
      {"Morning peak", {{kFragmentHeader, "Header"}, {kFragmentIntergreenTable, "Intergreens"}}},
      {"Evening peak", {{kFragmentPrtFile, "PRT"}}},
  };
  Read(list, stored);
  Read(list, stored);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Numbers(list), (std::vector<int>{1003, 1004}));
  for (int p = 1; p <= 2; ++p) {
    CReportDefinition& report = *list.GetDefinition(p);
    EXPECT_EQ(report.GetTitle(), stored[p - 1].title);
    ASSERT_EQ(report.m_fragments.GetCount(), int(stored[p - 1].fragments.size()));
    // Fragment ids start again at 1001 in a newly made report, while the report numbers run on. So
    // id - 1001 is the fragment's index in the stored vector, and the count asserted above keeps
    // it in range.
    int id = 1001;
    for (CReportFragment* f : report.m_fragments) {
      EXPECT_EQ(f->m_nId, id) << "each report has its own fragment list";
      EXPECT_EQ(f->GetKind(), stored[p - 1].fragments[std::size_t(id - 1001)].first);
      EXPECT_EQ(f->GetName(), stored[p - 1].fragments[std::size_t(id - 1001)].second);
      ++id;
    }
  }
}

TEST(ReportDefinitions, KindNamesAsTheBuilderListsThem) {
  // The index is the kind number, so the order is part of what is tested. The loop below reads one
  // entry per kind, so a new kind needs its name at its own index here.
  const char* expected[] = {"Network Diagram", "Stage Sequence Diagram", "Header", "Footer", "Intergreen Table",
                            "TRANSYT Cards", "PRT File", "Stage Timings Diagram", "Time Distance Diagram",
                            "Flow Profile Graphs", "TRANSYT Node Results Summary", "TRANSYT Link Results Summary",
                            "TRANSYT Results Summary", "Uniform Queue Graphs", "PI/Offset Graphs",
                            "Phase Intergreen Table", "Phase Intergreen Converter Link Map", "Stages Diagram"};
  for (int kind = 0; kind < kReportFragmentKindCount; ++kind) {
    EXPECT_STREQ(GetReportFragmentKindName(kind), expected[kind]);
    EXPECT_EQ(IsHeaderFooterFragmentKind(kind), kind == 2 || kind == 3) << kind;
  }
  EXPECT_EQ(GetReportFragmentKindName(-1), nullptr);
  EXPECT_EQ(GetReportFragmentKindName(18), nullptr);
}

// ---- grid tables ----

namespace {

// A grid of rows x columns whose cells say where they are, with a colour per place.
class CTestGrid : public CGridDataProvider {
public:
  // The counts leave out the headings: the renderer adds a heading row and a heading column, so a
  // 2 x 3 grid becomes a table of 3 rows with 4 cells each.
  CTestGrid(int rows, int columns) : m_rows(rows), m_columns(columns) {}
  // An empty m_message means that there is data. A message set by a test stands for a grid with
  // nothing to show, whatever the counts say.
  bool HasGridData(std::string& message) const override {
    message = m_message;
    return m_message.empty();
  }
  int GetRowCount() const override { return m_rows; }
  int GetColumnCount() const override { return m_columns; }
  std::string GetRowHeading(int row) const override { return "Row " + std::to_string(row); }
  std::string GetColumnHeading(int column) const override { return "Col " + std::to_string(column); }
  std::string GetCellText(int row, int column) const override { return std::to_string(row) + "," + std::to_string(column); }
  // Row and column go into different channels, so swapped indices give another colour: cell 2,3
  // has RGB(200, 20, 30), while 3,2 would have RGB(200, 30, 20). The fixed 200 here and the fixed
  // 1 in the text colour keep both apart from black and white.
  COLORREF GetCellBackColour(int row, int column) const override { return RGB(200, 10 * row, 10 * column); }
  COLORREF GetCellTextColour(int row, int column) const override { return RGB(10 * row, 10 * column, 1); }
  int GetRowHeadingAlignment() const override { return m_alignment; }

  std::string m_message;
  int m_alignment = 1;

private:
  int m_rows, m_columns;
};

// Indices count from 0 in the finished table, where row 0 and column 0 hold the headings. They
// must exist, as the results are dereferenced unchecked.
const CReportTableCell& Cell(const CReportTable& table, int row, int column) {
  return *table.GetRows().GetAt(row)->GetCells().GetAt(column);
}

// Needs a cell whose first body is a paragraph, so it is not for the empty corner. The cast takes
// the first data item to be text; a paragraph without data gives an empty string.
std::string CellText(const CReportTableCell& cell) {
  const CReportParagraph* paragraph = cell.GetBodies().GetAt(0)->AsParagraph();
  const CReportData* data = paragraph->GetDatas().GetAt(0);
  return data ? static_cast<const CReportDataText*>(data)->GetText() : std::string();
}

}  // namespace

TEST(GridReportTable, WithoutGridDataOneCentredParagraphHoldsTheMessage) {
  CReportDocument document;
  CReportSection* section = document.AddSection();
  CTestGrid grid(2, 3);
  // The grid still reports 2 rows and 3 columns, so the test shows that the message decides and
  // not the counts.
  grid.m_message = "No signalled node selected";
  CGridViewReportFragmentRenderer(&grid).Render(section);
  ASSERT_EQ(section->GetBodies().GetCount(), 1);
  const CReportParagraph* paragraph = section->GetBodies().GetAt(0)->AsParagraph();
  ASSERT_NE(paragraph, nullptr) << "no table";
  EXPECT_EQ(static_cast<const CReportDataText*>(paragraph->GetDatas().GetAt(0))->GetText(), grid.m_message);
  EXPECT_TRUE(paragraph->m_properties.GetParagraphProperties()->HasAlignment());
  EXPECT_EQ(paragraph->m_properties.GetParagraphProperties()->GetAlignment(), 2);
}

TEST(GridReportTable, CellsHeadingsAndColours) {
  CReportDocument document;
  ApplyDefaults(document);
  CReportSection* section = document.AddSection();
  CTestGrid grid(2, 3);
  CGridViewReportFragmentRenderer(&grid).Render(section);
  ASSERT_EQ(section->GetBodies().CountTables(), 1);
  const CReportTable& table = *section->GetBodies().GetFirstTable();
  ASSERT_EQ(table.GetRows().GetCount(), 3);
  for (const CReportTableRow& row : table.GetRows()) EXPECT_EQ(row.GetCells().GetCount(), 4);

  const CReportTableCell& corner = Cell(table, 0, 0);
  EXPECT_EQ(corner.GetBodies().GetCount(), 0) << "the corner is empty";
  EXPECT_FALSE(corner.m_properties.GetTableCellProperties()->HasShading());
  for (int r = 0; r <= 2; ++r) {
    for (int c = 0; c <= 3; ++c) {
      if (r == 0 && c == 0) continue;
      SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
      const CReportTableCell& cell = Cell(table, r, c);
      const std::string expected = r == 0   ? "Col " + std::to_string(c)
                                   : c == 0 ? "Row " + std::to_string(r)
                                            : std::to_string(r) + "," + std::to_string(c);
      ASSERT_EQ(cell.GetBodies().GetCount(), 1);
      EXPECT_EQ(CellText(cell), expected);
      EXPECT_EQ(cell.GetColumnSpan(), 1);
      EXPECT_EQ(cell.GetRowSpan(), 1);
      // Colours on the cell, the alignment on the cell's paragraph properties, nothing on the
      // paragraph itself.
      EXPECT_EQ(cell.m_properties.GetTableCellProperties()->GetShading(), grid.GetCellBackColour(r, c));
      // Heading cells are coloured through the same calls, with row 0 or column 0: the heading of
      // column 1 gets GetCellTextColour(0, 1).
      EXPECT_EQ(cell.m_properties.GetDataProperties()->GetColor(), grid.GetCellTextColour(r, c));
      EXPECT_TRUE(cell.m_properties.GetDataProperties()->HasColor());
      // This holds for the row headings too, because the grid's default alignment 1 translates to
      // 2.
      EXPECT_EQ(cell.m_properties.GetParagraphProperties()->GetAlignment(), 2);
      const CReportParagraph& paragraph = *cell.GetBodies().GetAt(0)->AsParagraph();
      EXPECT_FALSE(paragraph.m_properties.GetParagraphProperties()->HasAlignment());
      EXPECT_FALSE(paragraph.m_properties.GetDataProperties()->HasColor());
    }
  }
  // The colours reach the file: the writer finds them in the colour table.
  const std::string rtf = WriteReportRtf(document);
  EXPECT_TRUE(CheckRtf(rtf));
  const int shading = document.GetColors().IndexOf(grid.GetCellBackColour(2, 3));
  // Black and white from the defaults hold the numbers 1 and 2, so a colour brought in by the grid
  // must come after them.
  ASSERT_GT(shading, 2);
  EXPECT_NE(rtf.find("\\clcbpat" + std::to_string(shading)), std::string::npos);
}

TEST(GridReportTable, RowHeadingAlignment) {
  // Each pair is the grid's code and the report's code. 0 stays 0, while 1 and 2 change places;
  // the values outside 0 to 2 fall back to 2, which is centred.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 2}, {-1, 2}};
  for (const auto& [grid, report] : cases) {
    SCOPED_TRACE(grid);
    EXPECT_EQ(ReportAlignmentOfRowHeading(grid), report);
    CReportDocument document;
    CTestGrid provider(1, 1);
    provider.m_alignment = grid;
    CReportSection* section = document.AddSection();
    CGridViewReportFragmentRenderer(&provider).Render(section);
    const CReportTable& table = *section->GetBodies().GetFirstTable();
    EXPECT_EQ(Cell(table, 1, 0).m_properties.GetParagraphProperties()->GetAlignment(), report);
    // The grid's setting reaches the heading column only; the data cell stays centred.
    EXPECT_EQ(Cell(table, 1, 1).m_properties.GetParagraphProperties()->GetAlignment(), 2);
  }
}

TEST(GridReportTable, EmptyRowsOrColumns) {
  CReportDocument document;
  // Without rows the heading row is still made: the corner and three column headings give 4 cells.
  CTestGrid noRows(0, 3);
  CGridViewReportFragmentRenderer(&noRows).Render(document.AddSection());
  const CReportTable& headingsOnly = *document.GetSections().GetAt(0)->GetBodies().GetFirstTable();
  ASSERT_EQ(headingsOnly.GetRows().GetCount(), 1);
  EXPECT_EQ(headingsOnly.GetRows().GetAt(0)->GetCells().GetCount(), 4);

  // Without columns the heading column remains: the corner in row 0, then "Row 1" and "Row 2", one
  // cell per row.
  CTestGrid noColumns(2, 0);
  CGridViewReportFragmentRenderer(&noColumns).Render(document.AddSection());
  const CReportTable& rowHeadings = *document.GetSections().GetAt(1)->GetBodies().GetFirstTable();
  ASSERT_EQ(rowHeadings.GetRows().GetCount(), 3);
  for (const CReportTableRow& row : rowHeadings.GetRows()) EXPECT_EQ(row.GetCells().GetCount(), 1);
  EXPECT_EQ(CellText(Cell(rowHeadings, 2, 0)), "Row 2");
}
