// The intergreen table fragments: the link intergreen table with and without the links'
// descriptions, its messages, and the phase intergreen and conversion tables through the grid
// renderer, each under the heading lines of the fragment.
#include <string>
#include <vector>

#include "model/link_controls.h"
#include "model/link_intergreens.h"
#include "model/phases.h"
#include "node_fragment_fixture.h"
#include "reportbuilder/intergreen_table_fragments.h"

using namespace node_fragment_test;

namespace {

using IntergreenTableFragment = NodeFragmentFixture;

// The paragraph texts of every cell of a table, row by row.
std::vector<std::vector<std::vector<std::string>>> CellTexts(const CReportTable& table) {
  // The column count is read from each row, so rows of different lengths are allowed. The
  // innermost list tells a cell with no paragraph text at all, {}, from one holding an empty
  // paragraph, {""}; the expected tables below depend on that difference.
  std::vector<std::vector<std::vector<std::string>>> rows;
  for (int r = 0; r < table.GetRows().GetCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < table.GetRows().GetAt(r)->GetCells().GetCount(); ++c)
      rows.back().push_back(Texts(Cell(table, r, c)));
  }
  return rows;
}

}  // namespace

TEST_F(IntergreenTableFragment, LinksInAscendingNumberWithTheGridsColours) {
  // The links are given as 103 then 3, so the ascending order expected in the grid cannot come
  // from the order in which they were listed.
  CKelvorNode* node = AddNode(7, NodeTypeSignalled, {103, 3});
  CKelvorLink* l3 = Net().GetLinks()->FindLink(3);
  CKelvorLink* l103 = Net().GetLinks()->FindLink(103);
  l103->SetDescription("High Street northbound");
  // Only the direction from 3 to 103 gets a value. In the grid below it is row 1, column 2, "5";
  // the opposite direction, row 2, column 1, stays unset and shows "-", while the diagonal cells
  // hold an empty paragraph.
  node->GetSignalNodeControl()->GetLinkIntergreens().SetIntergreen(l3, l103, 5, false);

  auto* fragment = Add<CKelvorIntergreenTableReportFragment>(kFragmentIntergreenTable);
  ASSERT_NE(fragment, nullptr);
  EXPECT_FALSE(fragment->m_bLandscape);
  EXPECT_FALSE(fragment->m_bShowLinkDescription);
  fragment->m_nNodeId = node->GetId();
  std::unique_ptr<CReportDocument> document = Render(*fragment);
  EXPECT_EQ(HeadingLines(*document), (std::vector<std::string>{"Intergreen Table", "Node 7"}));
  const CReportTable* grid = ContentCell(*document).GetBodies().GetFirstTable();
  ASSERT_NE(grid, nullptr);
  using Rows = std::vector<std::vector<std::vector<std::string>>>;
  EXPECT_EQ(CellTexts(*grid), (Rows{{{}, {"3"}, {"103"}}, {{"3"}, {""}, {"5"}}, {{"103"}, {"-"}, {""}}}));
  // Shadings and text colours are the provider's, and everything is centred.
  for (int r = 0; r <= 2; ++r)
    for (int c = r == 0 ? 1 : 0; c <= 2; ++c) {
      // The corner cell (0, 0) is left out because the first row starts at column 1, so eight of
      // the nine cells are compared. Grid and provider share the same row and column numbers,
      // headings included.
      const CReportTableCell& cell = Cell(*grid, r, c);
      EXPECT_EQ(cell.m_properties.GetTableCellProperties()->GetShading(), fragment->m_provider.GetCellBackColour(r, c));
      EXPECT_EQ(cell.m_properties.GetDataProperties()->GetColor(), fragment->m_provider.GetCellTextColour(r, c));
      EXPECT_EQ(cell.m_properties.GetParagraphProperties()->GetAlignment(), 2);
    }
  EXPECT_EQ(Cell(*grid, 1, 1).m_properties.GetTableCellProperties()->GetShading(), RGB(0, 0, 0)) << "the diagonal";

  // The descriptions under the numbers; an empty paragraph for a link without one.
  fragment->m_bShowLinkDescription = true;
  // The assignment destroys the first document, and the old grid pointer with it, so the table has
  // to be fetched again before any cell is read.
  document = Render(*fragment);
  grid = ContentCell(*document).GetBodies().GetFirstTable();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Texts(Cell(*grid, 0, 1)), (std::vector<std::string>{"3", ""}));
  EXPECT_EQ(Texts(Cell(*grid, 0, 2)), (std::vector<std::string>{"103", "High Street northbound"}));
  // Row headings carry the description just as column headings do; both are headings of link 103.
  EXPECT_EQ(Texts(Cell(*grid, 2, 0)), (std::vector<std::string>{"103", "High Street northbound"}));
  EXPECT_EQ(Texts(Cell(*grid, 1, 2)), std::vector<std::string>{"5"}) << "cells hold the value alone";
}

TEST_F(IntergreenTableFragment, MessagesInPlaceOfTheTable) {
  // One row of the case table: the fragment kind and node to render, the complete list of heading
  // lines, and the single paragraph expected where the table would be.
  struct Case {
    const char* what;
    int kind;
    int node;  // 0: a new fragment's; -1: a deleted node
    std::vector<std::string> headings;
    std::string message;
  };
  // Node 8 is signalled but has neither links nor phases, so one node serves the three cases in
  // which a valid node has nothing to tabulate.
  CKelvorNode* empty = AddNode(8, NodeTypeSignalled, {});
  CKelvorNode* gone = AddNode(9, NodeTypeSignalled, {109});
  // The id is copied before the deletion, so nothing has to read from gone once the node has been
  // deleted.
  const int goneId = gone->GetId();
  Net().DeleteNode(9);
  const Case cases[] = {
      {"a new fragment", kFragmentIntergreenTable, 0, {"Intergreen Table", ""},
       "No signalled node selected to display."},
      {"a node that was deleted", kFragmentIntergreenTable, -1, {"Intergreen Table", ""},
       "No signalled node selected to display."},
      {"a node without signalled links", kFragmentIntergreenTable, empty->GetId(), {"Intergreen Table", "Node 8"},
       "There are currently no links at this node."},
      {"phases of a new fragment", kFragmentPhaseIntergreenTable, 0, {"Phase Intergreen Table", ""},
       "No signalled node selected to display."},
      {"phases of a node without any", kFragmentPhaseIntergreenTable, empty->GetId(),
       {"Phase Intergreen Table", "Node 8"}, "There are currently no phases at this node."},
      {"a link map without signalled links", kFragmentPhaseIntergreenConversion, empty->GetId(),
       {"Phase Intergreen Converter Link Map", "Node 8"}, "There are currently no signalled links at this node."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fragment is handled through the class common to the three kinds, since the cases only
    // need its node id.
    auto* fragment = Add<CKelvorNodeTableReportFragment>(c.kind);
    ASSERT_NE(fragment, nullptr);
    // With 0 the id stays as the new fragment set it. Both that and the deleted node's id lead to
    // the same result: the node heading line is still there but empty.
    if (c.node != 0) fragment->m_nNodeId = c.node == -1 ? goneId : c.node;
    const std::unique_ptr<CReportDocument> document = Render(*fragment);
    EXPECT_EQ(HeadingLines(*document), c.headings);
    const CReportTableCell& content = ContentCell(*document);
    EXPECT_EQ(Texts(content), std::vector<std::string>{c.message});
    // A message replaces the grid completely: one centred paragraph, and no table beside it.
    EXPECT_EQ(content.GetBodies().GetFirstTable(), nullptr);
    EXPECT_EQ(content.GetBodies().GetAt(0)->m_properties.GetParagraphProperties()->GetAlignment(), 2);
  }
  // Heading lines switched off leave the content cell alone.
  auto* bare = Add<CKelvorIntergreenTableReportFragment>(kFragmentIntergreenTable);
  // This fragment has no node either, so its one remaining row is the content cell with the
  // message.
  bare->m_bShowName = bare->m_bShowNodeNumber = false;
  EXPECT_EQ(OuterTable(*Render(*bare)).GetRows().GetCount(), 1);
}

TEST_F(IntergreenTableFragment, PhaseTablesThroughTheGridRenderer) {
  CKelvorNode* node = AddNode(7, NodeTypeSignalled, {3, 103});
  CPhaseIntergreenConversionData& phases = node->GetSignalNodeControl()->GetPhaseConversionData();
  // Three phases make a grid of 4 by 4, one heading row and one heading column more than the
  // phases. Phase number 3 is headed "C" and number 1 "A".
  for (int n = 1; n <= 3; ++n) phases.GetPhases().InsertPhase(n);
  phases.GetPhaseIntergreens().SetIntergreen(phases.GetPhases().GetPhase(1), phases.GetPhases().GetPhase(2), 6, false);
  // The set is keyed by phase id and holds phase 1 alone. It is assigned to link 103 only, so link
  // 3 shows what the map prints for a link without phases.
  PhaseSet a;
  a[phases.GetPhases().GetPhase(1)->GetId()] = phases.GetPhases().GetPhase(1);
  phases.GetPhasesRunningLinks().SetLinkPhases(Net().GetLinks()->FindLink(103), a, false);

  auto* table = Add<CKelvorPhaseIntergreenTableReportFragment>(kFragmentPhaseIntergreenTable);
  table->m_nNodeId = node->GetId();
  table->m_bShowNodeNumber = false;
  std::unique_ptr<CReportDocument> document = Render(*table);
  EXPECT_EQ(HeadingLines(*document), std::vector<std::string>{"Phase Intergreen Table"});
  // The provider belongs to the fragment and is filled in by rendering, so this can only be asked
  // after Render.
  EXPECT_TRUE(table->m_provider.m_bInitialised);
  const CReportTable* grid = ContentCell(*document).GetBodies().GetFirstTable();
  ASSERT_NE(grid, nullptr);
  int rows = 0, columns = 0;
  grid->GetSize(rows, columns);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(Texts(Cell(*grid, 0, 3)), std::vector<std::string>{"C"});
  // Row 1, column 2 is the value of 6 set from phase 1 to phase 2.
  EXPECT_EQ(Texts(Cell(*grid, 1, 2)), std::vector<std::string>{"6"});

  auto* map = Add<CKelvorPhaseIntergreenConversionReportFragment>(kFragmentPhaseIntergreenConversion);
  map->m_nNodeId = node->GetId();
  document = Render(*map);
  grid = ContentCell(*document).GetBodies().GetFirstTable();
  ASSERT_NE(grid, nullptr);
  using Rows = std::vector<std::vector<std::vector<std::string>>>;
  // The map has one row a link, in ascending number, and one column of phase letters. Link 3,
  // without phases, keeps its row with an empty paragraph.
  EXPECT_EQ(CellTexts(*grid), (Rows{{{}, {"Phases"}}, {{"3"}, {""}}, {{"103"}, {"A"}}}));
}
