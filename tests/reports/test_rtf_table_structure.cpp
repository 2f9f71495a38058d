// The grid a report table is written on: placement of cells with spans, its refusals, and the
// expansion of tables held in cells.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reports/report_rtf_table_structure.h"

namespace {

using Spans = std::vector<std::vector<std::pair<int, int>>>;  // rows of (column span, row span)

// Names cells A, B, C, ... in the order they are made, so that a grid can be read as a picture.
class CNamedTable {
public:
  explicit CNamedTable(CReportBodiesOwner& owner) : m_table(owner.AddTable()) {}
  CReportTable& Get() { return *m_table; }
  void AddRows(const Spans& spans, std::map<const CReportTableCell*, char>& names, char& next) {
    for (const auto& row : spans) {
      CReportTableRow* r = m_table->AddRow();
      for (const auto& [columns, rows] : row) names[r->AddCell(columns, rows)] = next++;
    }
  }

private:
  CReportTable* m_table;
};

// Rows separated by "/", entries by blanks: the cell's name ('.' for none) followed by '<' for a
// horizontal first, '-' horizontal continuation, '^' vertical first, '|' vertical continuation.
std::string Picture(const CReportRTFTableStructure& s, const std::map<const CReportTableCell*, char>& names) {
  std::string out;
  for (int r = 0; r < s.GetRowCount(); ++r) {
    if (r > 0) out += '/';
    for (int c = 0; c < s.GetColumnCount(); ++c) {
      if (c > 0) out += ' ';
      const auto& e = s.GetEntry(r, c);
      const auto it = names.find(e.GetCell());
      out += it == names.end() ? '.' : it->second;
      if (e.IsHorizontalFirst()) out += '<';
      if (e.IsHorizontalContinuation()) out += '-';
      if (e.IsVerticalFirst()) out += '^';
      if (e.IsVerticalContinuation()) out += '|';
    }
  }
  return out;
}

struct Built {
  bool ok;
  int rows, columns;
  std::string picture;
};

Built BuildFrom(const Spans& spans) {
  CReportDocument document;
  CReportSection* section = document.AddSection();
  CNamedTable table(*section);
  std::map<const CReportTableCell*, char> names;
  char next = 'A';
  table.AddRows(spans, names, next);
  CReportRTFTableStructure structure;
  const bool ok = structure.Build(table.Get());
  return {ok, structure.GetRowCount(), structure.GetColumnCount(), Picture(structure, names)};
}

}  // namespace

TEST(RtfTableStructure, PlacesCellsWithTheirSpans) {
  struct Case {
    const char* name;
    Spans spans;
    int rows, columns;
    const char* picture;
  };
  const Case cases[] = {
      {"plain", {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}}, 2, 2, "A B/C D"},
      {"column span", {{{2, 1}}, {{1, 1}, {1, 1}}}, 2, 2, "A< A-/B C"},
      {"row span pushes the next row's cell right", {{{1, 2}, {1, 1}}, {{1, 1}}}, 2, 2, "A^ B/A| C"},
      {"both spans", {{{2, 2}, {1, 1}}, {{1, 1}}}, 2, 3, "A<^ A-^ B/A<| A-| C"},
      {"a short row leaves empty positions", {{{1, 1}, {1, 1}}, {{1, 1}}}, 2, 2, "A B/C ."},
      {"no rows", {}, 0, 0, ""},
      {"rows without cells", {{}, {}}, 2, 0, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built built = BuildFrom(c.spans);
    EXPECT_TRUE(built.ok);
    EXPECT_EQ(built.rows, c.rows);
    EXPECT_EQ(built.columns, c.columns);
    EXPECT_EQ(built.picture, c.picture);
  }
}

TEST(RtfTableStructure, RefusesTablesThatCannotBeLaidOut) {
  struct Case {
    const char* name;
    Spans spans;
  };
  const Case cases[] = {
      {"more cells than room", {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}}},
      {"column span past the last column", {{{1, 1}}, {{2, 1}}}},
      {"row span past the last row", {{{1, 2}}}},
      {"two cells on one position", {{{1, 1}, {1, 2}}, {{2, 1}}}},
      {"a cell in a row taken by spans from above", {{{2, 2}}, {{1, 1}}}},
      {"column span of 0", {{{0, 1}, {1, 1}}}},
      {"negative row span", {{{1, -1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built built = BuildFrom(c.spans);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.rows, 0);
    EXPECT_EQ(built.columns, 0);
  }
}

namespace {

// A frame table of one column: two heading rows, then a row whose cell holds a table of 2 rows
// and 3 columns (cells a..f).
struct CFrame {
  CReportDocument document;
  std::map<const CReportTableCell*, char> names;
  CReportTable* frame = nullptr;
  CReportTable* nested = nullptr;

  CFrame() {
    frame = document.AddSection()->AddTable();
    names[frame->AddRow()->AddCell(1, 1)] = 'H';
    names[frame->AddRow()->AddCell(1, 1)] = 'I';
    CReportTableCell* holder = frame->AddRow()->AddCell(1, 1);
    nested = holder->AddTable();
    char next = 'a';
    for (int r = 0; r < 2; ++r) {
      CReportTableRow* row = nested->AddRow();
      for (int c = 0; c < 3; ++c) names[row->AddCell(1, 1)] = next++;
    }
  }
};

}  // namespace

TEST(RtfTableStructure, ExpandsATableHeldInACell) {
  CFrame f;
  CReportRTFTableStructure s;
  ASSERT_TRUE(f.frame != nullptr && s.Build(*f.frame));
  EXPECT_EQ(s.GetRowCount(), 4);
  EXPECT_EQ(s.GetColumnCount(), 3);
  EXPECT_EQ(Picture(s, f.names), "H< H- H-/I< I- I-/a b c/d e f");
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(s.GetEntry(r, c).GetTable(), r < 2 ? f.frame : f.nested) << r << ',' << c;
      EXPECT_EQ(s.GetEntry(r, c).GetRow(), r < 2 ? f.frame->GetRows().GetAt(r) : f.nested->GetRows().GetAt(r - 2));
    }
  }
}

TEST(RtfTableStructure, ExpansionSpreadsTheHoldersRowAndColumn) {
  // A 2 x 2 table whose top left cell holds a 2 x 2 table: the rest of its row is merged down,
  // the rest of its column merged across.
  CReportDocument document;
  std::map<const CReportTableCell*, char> names;
  CReportTable* table = document.AddSection()->AddTable();
  CReportTableRow* top = table->AddRow();
  CReportTableCell* holder = top->AddCell(1, 1);
  names[top->AddCell(1, 1)] = 'B';
  CReportTableRow* bottom = table->AddRow();
  names[bottom->AddCell(1, 1)] = 'C';
  names[bottom->AddCell(1, 1)] = 'D';
  holder->AddParagraph("not shown");
  CReportTable* nested = holder->AddTable();  // a table after a paragraph is still the one shown
  char next = 'w';
  for (int r = 0; r < 2; ++r) {
    CReportTableRow* row = nested->AddRow();
    for (int c = 0; c < 2; ++c) names[row->AddCell(1, 1)] = next++;
  }
  CReportRTFTableStructure s;
  ASSERT_TRUE(s.Build(*table));
  EXPECT_EQ(Picture(s, names), "w x B^/y z B|/C< C- D");

  // Tables nested two deep are expanded all the way.
  CReportTableCell* deeper = nested->GetRows().GetAt(1)->GetCells().GetAt(1);
  CReportTable* innermost = deeper->AddTable();
  names[innermost->AddRow()->AddCell(1, 1)] = 'p';
  names[innermost->GetRows().GetAt(0)->AddCell(1, 1)] = 'q';
  ASSERT_TRUE(s.Build(*table));
  // A one-row nested table still marks the other cells of its row as starting a merge.
  EXPECT_EQ(Picture(s, names), "w x< x- B^/y^ p q B|/C< C- C- D");
}

TEST(RtfTableStructure, ANestedTableThatFailsTakesItsRowAndColumnAway) {
  CReportDocument document;
  std::map<const CReportTableCell*, char> names;
  CReportTable* table = document.AddSection()->AddTable();
  CReportTableRow* top = table->AddRow();
  names[top->AddCell(1, 1)] = 'A';
  names[top->AddCell(1, 1)] = 'B';
  CReportTableRow* bottom = table->AddRow();
  names[bottom->AddCell(1, 1)] = 'C';
  CReportTableCell* holder = bottom->AddCell(1, 1);
  holder->AddTable()->AddRow()->AddCell(1, 2);  // runs past its table's last row
  CReportRTFTableStructure s;
  ASSERT_TRUE(s.Build(*table));
  EXPECT_EQ(Picture(s, names), "A");

  // A one-cell table whose only cell holds a failing table leaves nothing to write.
  CReportTable* lone = document.GetSections().GetAt(0)->AddTable();
  lone->AddRow()->AddCell(1, 1)->AddTable()->AddRow()->AddCell(1, 2);
  ASSERT_TRUE(s.Build(*lone));
  EXPECT_EQ(s.GetRowCount(), 0);
  EXPECT_EQ(s.GetColumnCount(), 0);
}

TEST(RtfTableStructure, RefusesTablesWhoseExpansionWouldNeverEnd) {
  struct Case {
    const char* name;
    Spans spans;
    std::vector<std::pair<int, int>> holders;  // (row object, cell) of cells holding a table
  };
  const Case cases[] = {
      {"two in one grid row", {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}}, {{0, 0}, {0, 1}}},
      {"two in one grid column", {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}}, {{0, 1}, {1, 1}}},
      {"a holder spanning columns", {{{2, 1}}, {{1, 1}, {1, 1}}}, {{0, 0}}},
      {"a holder spanning rows", {{{1, 2}, {1, 1}}, {{1, 1}}}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReportDocument document;
    CReportTable* table = document.AddSection()->AddTable();
    for (const auto& row : c.spans) {
      CReportTableRow* r = table->AddRow();
      for (const auto& [columns, rows] : row) r->AddCell(columns, rows);
    }
    for (const auto& [row, cell] : c.holders) {
      CReportTable* nested = table->GetRows().GetAt(row)->GetCells().GetAt(cell)->AddTable();
      nested->AddRow()->AddCell(1, 1);
      nested->GetRows().GetAt(0)->AddCell(1, 1);
    }
    CReportRTFTableStructure s;
    EXPECT_FALSE(s.Build(*table));
    EXPECT_EQ(s.GetRowCount(), 0);
    EXPECT_EQ(s.GetColumnCount(), 0);
  }

  // Two holders in other rows and other columns are both expanded.
  CReportDocument document;
  std::map<const CReportTableCell*, char> names;
  CReportTable* table = document.AddSection()->AddTable();
  CReportTableRow* top = table->AddRow();
  CReportTableCell* first = top->AddCell(1, 1);
  names[top->AddCell(1, 1)] = 'B';
  CReportTableRow* bottom = table->AddRow();
  names[bottom->AddCell(1, 1)] = 'C';
  CReportTableCell* second = bottom->AddCell(1, 1);
  CReportTableRow* inner = first->AddTable()->AddRow();
  names[inner->AddCell(1, 1)] = 'p';
  names[inner->AddCell(1, 1)] = 'q';
  CReportTable* other = second->AddTable();
  names[other->AddRow()->AddCell(1, 1)] = 'x';
  names[other->AddRow()->AddCell(1, 1)] = 'y';
  CReportRTFTableStructure s;
  ASSERT_TRUE(s.Build(*table));
  EXPECT_EQ(Picture(s, names), "p q B<^/C<^ C-^ x/C<| C-| y");
}
