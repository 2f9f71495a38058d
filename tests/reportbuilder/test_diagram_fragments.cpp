// The time-distance, TRANSYT graph and stage timings fragments: what each puts under its heading
// block, the pictures' sizes, the flow group and graph settings they draw from; and a report of
// all three read back by LibreOffice. The made-up network of the graphs view tests (a connected
// route of signalled nodes with made-up results and two graph plot pages) serves most tests; the
// golden network with the stand-in TRANSYT serves results run on demand.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report_texts.h"
#include "../app/standin_test_support.h"
#include "../graphs/transyt_graphs_test_support.h"
#include "../reports/libreoffice_test_support.h"
#include "../reports/report_test_support.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "platform/file_system.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_generation.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/transyt_graph_fragments.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"
#include "viewcore/sample_signal_node.h"

namespace fs = std::filesystem;

namespace {

// Frames land on pixels of the 96 dpi reference device (26.5 hundredths of a millimetre).
constexpr int kFrameTolerance = 55;

using Pictures = std::vector<const CReportDataEnhancedMetafile*>;

// What a body owner (section or cell) holds: its paragraphs' texts (`Texts`) and pictures.
Pictures PicturesOf(const CReportBodiesOwner& owner) {
  // Only the owner's own paragraphs are searched: a nested table is skipped, so a test must go
  // down to the inner cell first. The pointers lead into the rendered document and are valid only
  // as long as it lives, which is why the tests keep the document in a local.
  Pictures pictures;
  for (const CReportBody& body : owner.GetBodies())
    if (const CReportParagraph* p = body.AsParagraph())
      for (const CReportData& data : p->GetDatas())
        if (data.GetDataKind() == EReportDataKind::EnhancedMetafile)
          pictures.push_back(static_cast<const CReportDataEnhancedMetafile*>(&data));
  return pictures;
}

// Row and column count from 0 and nothing is checked here, so the caller must know that the cell
// exists.
const CReportTableCell& CellAt(const CReportTable& table, int row, int column) {
  return *table.GetRows().GetAt(row)->GetCells().GetAt(column);
}

// The heading block's content cell: the first cell of the outer table's last row.
const CReportTableCell& ContentCell(const CReportSection& section) {
  // The last row is used because the number of heading rows above it varies: the outer table has
  // one row with the headings off, and three or four with them on. The section must have a table;
  // a fragment without a flow group renders none.
  const CReportTable& outer = *section.GetBodies().GetFirstTable();
  return CellAt(outer, outer.GetRows().GetCount() - 1, 0);
}

// A picture's frame is what was drawn: inside the diagram's area (0.1 mm) and filling it but for
// a margin of no more than the slack at its right and bottom.
void ExpectDrawnIn(const CReportDataEnhancedMetafile& picture, int width, int height, int slack) {
  // Sizes come in units of 0.1 mm and frames in 0.01 mm, hence the factor of 10. For 1500 by 700
  // with a slack of 50, the width must lie between 14500 and 15055 and the height between 6500 and
  // 7055.
  EXPECT_LE(picture.GetFrameWidth(), width * 10 + kFrameTolerance);
  EXPECT_GE(picture.GetFrameWidth(), (width - slack) * 10);
  EXPECT_LE(picture.GetFrameHeight(), height * 10 + kFrameTolerance);
  EXPECT_GE(picture.GetFrameHeight(), (height - slack) * 10);
}

// Takes the common base because some messages carry the alignment on their paragraph and others on
// the cell. The owner must have paragraph properties.
int Alignment(const CReportPropertiesOwner& owner) { return owner.m_properties.GetParagraphProperties()->GetAlignment(); }

// The fragments' report on a program's document.
template <class Program>
struct CFragmentBed {
  Program& program;
  // Declared before the report, which is created from it; members are initialised in this order.
  CReportDefinitions definitions{&KelvorReportFragmentFactory()};
  CReportDefinition* report = definitions.CreateDefinition(1);

  explicit CFragmentBed(Program& p) : program(p) { report->m_strTitle = "Ashby Road signals"; }
  CKelvorDoc* Doc() const { return program.Doc(); }
  int CurrentFlowGroup() const { return Doc()->GetNetwork().GetCurrentFlowGroupId(); }
  template <class Fragment>
  Fragment* Add(int kind) {
    // A position one past the count appends the fragment. The cast gives null when the kind makes
    // another type, which the tests assert on.
    auto* fragment = dynamic_cast<Fragment*>(report->m_fragments.CreateFragment(report->m_fragments.GetCount() + 1, kind));
    if (!fragment) return nullptr;
    fragment->m_strName = GetReportFragmentKindName(kind);
    // Without a flow group a fragment renders only a message, so each one starts with the current
    // group.
    fragment->m_nFlowGroupId = CurrentFlowGroup();
    return fragment;
  }
  // Renders this one fragment into the only section of a new document, whatever else the report
  // holds. The caller owns the document, and references taken from it end with it.
  std::unique_ptr<CReportDocument> Render(CReportFragment& fragment) const {
    auto document = std::make_unique<CReportDocument>();
    CKelvorReportSource source(*Doc());
    fragment.Render(&source, document->AddSection(), report);
    return document;
  }
};

// The made-up network: route 1 of links 101, 111 and 121; results of the current flow group
// that are up to date; graph page 1 full, page 2 with slot 2.
struct DiagramFixture : ::testing::Test {
  // The order of these members matters: the bed, the document, the network and the flow group id
  // are each taken from one declared above.
  CGraphsApp program;
  CFragmentBed<CGraphsApp> bed{program};
  CKelvorDoc* doc = program.Doc();
  CKelvorNetwork& net = doc->GetNetwork();
  int fg = net.GetCurrentFlowGroupId();

  void SetUp() override {
    // Stale results would make the graphs run TRANSYT while rendering; marking them current lets
    // the made-up results be drawn as they are.
    program.Result()->SetUpToDate(true);
    // Starts clean, so that a modified mark seen later comes from the test's own steps.
    doc->SetModifiedFlag(false);
  }
  CTDRoute* Route() const { return net.GetRoutes().GetRoute(1); }
  const CReportSection& Section(const std::unique_ptr<CReportDocument>& document) const {
    return *document->GetSections().GetAt(0);
  }
  // Stop lines 0, 200 and 300 m along route 1.
  void SetStopLines() {
    // Each length is the distance from the stop line before: 0, then 200, then 200 + 100 = 300.
    net.GetLinks()->FindLink(111)->SetLength(200, false);
    net.GetLinks()->FindLink(121)->SetLength(100, false);
  }
};

using TDDiagramFragment = DiagramFixture;
using TransytGraphFragment = DiagramFixture;
using StageTimingsFragment = DiagramFixture;
using DiagramFragmentsReport = DiagramFixture;

}  // namespace

// Three routes that can't be drawn must give the same message under the usual headings: none
// chosen (-1), a route whose links 101 and 121 lack the 111 between them, and an id that no route
// has (4711). A missing flow group is a different case and replaces the headings too.
TEST_F(TDDiagramFragment, NoRouteToDisplayUnderTheHeadingLines) {
  CKelvorTDDiagramReportFragment* td = bed.Add<CKelvorTDDiagramReportFragment>(kFragmentTimeDistanceDiagram);
  ASSERT_NE(td, nullptr);
  EXPECT_EQ(td->m_nRoute, -1);
  EXPECT_EQ(td->m_nNumberOfCycles, 3);
  EXPECT_EQ(td->m_nDisplayDirection, 0);
  EXPECT_EQ(td->m_nScale, FIT_TO_PAGE_WIDTH);
  CFlowGroup& group = *net.GetFlowGroups().FindFlowGroupById(fg);
  group.SetTitle("AM peak");
  group.SetDescription("");

  CTDRoute* unconnected = net.GetRoutes().CreateRoute(2);
  unconnected->AddDownstreamLink(101);
  unconnected->AddDownstreamLink(121);
  for (int route : {-1, unconnected->GetId(), 4711}) {
    SCOPED_TRACE(route);
    td->m_nRoute = route;
    const auto document = bed.Render(*td);
    const CReportTable& outer = *Section(document).GetBodies().GetFirstTable();
    // One row for the fragment's name, one for the flow group's title and the last for the
    // content.
    ASSERT_EQ(outer.GetRows().GetCount(), 3);
    EXPECT_EQ(Texts(CellAt(outer, 0, 0)), std::vector<std::string>{"Time Distance Diagram"});
    EXPECT_EQ(Texts(CellAt(outer, 1, 0)), std::vector<std::string>{"AM peak"});
    const CReportTableCell& content = CellAt(outer, 2, 0);
    EXPECT_EQ(Texts(content), std::vector<std::string>{"No route to display"});
    // Here the alignment belongs to the message's paragraph, not to the cell.
    EXPECT_EQ(Alignment(*content.GetBodies().GetAt(0)), 2);
    EXPECT_TRUE(PicturesOf(content).empty());
  }

  td->m_nFlowGroupId = NO_FLOW_GROUP;
  const auto document = bed.Render(*td);
  EXPECT_EQ(Texts(Section(document)), std::vector<std::string>{"Flow Group not specified for Time Distance Diagram"});
  // The message stands directly in the section; no heading block is built around it.
  EXPECT_EQ(Section(document).GetBodies().GetFirstTable(), nullptr);
}

// The scale must not change what is recorded. Both cases expect a frame of the same natural size,
// and only the sizing properties kept beside the picture differ.
TEST_F(TDDiagramFragment, NaturalSizeScaledByTheDiagramScale) {
  SetStopLines();
  CKelvorTDDiagramReportFragment* td = bed.Add<CKelvorTDDiagramReportFragment>(kFragmentTimeDistanceDiagram);
  td->m_nRoute = Route()->GetId();
  // With these off no heading rows remain, so the outer table has a single row.
  td->m_bShowName = td->m_bShowDescription = false;
  struct Case {
    int scale;
    bool fit;
  };
  for (const Case c : {Case{FIT_TO_PAGE_WIDTH, true}, Case{50, false}}) {
    SCOPED_TRACE(c.scale);
    td->m_nScale = c.scale;
    const auto document = bed.Render(*td);
    ASSERT_EQ(Section(document).GetBodies().GetFirstTable()->GetRows().GetCount(), 1) << "the content row alone";
    const Pictures pictures = PicturesOf(ContentCell(Section(document)));
    ASSERT_EQ(pictures.size(), 1u);
    // 1500 by 400 + 100 x 300 / 100 units of 0.1 mm (a tenth less would be 10 m closer).
    ExpectDrawnIn(*pictures[0], 1500, 700, 50);
    const CReportDataEnhancedMetafileProperties& sizing = *pictures[0]->m_properties.GetEnhancedMetafileProperties();
    // Fitting to the width and a percentage are alternatives: 50 must give no fit, but 50 in both
    // directions.
    EXPECT_EQ(sizing.HasFit() && sizing.GetFitToWidth(), c.fit);
    if (!c.fit) {
      EXPECT_EQ(std::make_pair(sizing.GetScaleX(), sizing.GetScaleY()), std::make_pair(50, 50));
    }
  }
}

// The drawing must follow the flow group stored in the fragment, not the current one, and
// rendering must leave the current group, the route's offsets and the modified mark as they were.
// The two groups get different offsets so that their pictures can be told apart.
TEST_F(TDDiagramFragment, TheFragmentsFlowGroupGivesTheGreens) {
  // A second flow group whose nodes run 17 s later.
  CFlowGroup* evening = net.GetFlowGroups().InsertFlowGroup(2, 1, true);
  const int pm = evening->GetId();
  CTDRoute::CTDLinkIter links(*Route());
  // Each signalled node has a stage sequence per flow group; only the evening's is moved, so the
  // morning picture is unaffected.
  for (CTDLink* link = links.First(); link; link = links.Next()) {
    CKelvorNode* node = net.GetNodes()->FindNode(link->GetNumberOfNode());
    ASSERT_NE(node, nullptr);
    CStageSequence* sequence = node->GetSignalNodeControl()->GetSequence(pm);
    sequence->SetOffset(sequence->GetOffset() + 17);
  }
  // Read before the first render, to show later that drawing the evening has not left its offsets
  // in the route.
  const int amOffset = Route()->GetLink(0)->GetOffset();
  // Preparing the evening group changes the network, so the mark is cleared again before
  // rendering.
  doc->SetModifiedFlag(false);

  CKelvorTDDiagramReportFragment* td = bed.Add<CKelvorTDDiagramReportFragment>(kFragmentTimeDistanceDiagram);
  td->m_nRoute = Route()->GetId();
  // Returns a copy of the bytes because the document dies with the call. Anything but exactly one
  // picture gives an empty vector, which the assertion on the morning picture catches.
  auto pictureOf = [&](int group) {
    td->m_nFlowGroupId = group;
    const auto document = bed.Render(*td);
    const Pictures pictures = PicturesOf(ContentCell(Section(document)));
    return pictures.size() == 1 ? pictures[0]->GetBytes() : std::vector<std::uint8_t>{};
  };
  const std::vector<std::uint8_t> am = pictureOf(fg), evening17 = pictureOf(pm);
  ASSERT_FALSE(am.empty());
  EXPECT_NE(am, evening17);
  EXPECT_EQ(net.GetCurrentFlowGroupId(), fg) << "the current flow group stays";
  EXPECT_EQ(Route()->GetLink(0)->GetOffset(), amOffset) << "the document's route answers for it";
  EXPECT_FALSE(doc->IsModified());

  // The view's drawing with the evening current is the evening picture.
  auto viewDrawing = [&] {
    const CNetworkFlowGroup* group = net.GetNetworkFlowGroup(net.GetCurrentFlowGroupId());
    // Direction 0 and 3 cycles are the values a new fragment has; with others the bytes could not
    // match the fragment's picture. The cycle time is that of the current flow group, as the view
    // would use.
    CTDGraphViewRenderer renderer(ComputeTDDiagramBounds(*Route()), Route(), 0, group->GetCycleTime(), 3);
    return RecordDiagramPicture("Time Distance Diagram Metafile", renderer);
  };
  EXPECT_EQ(viewDrawing(), am);
  net.SetCurrentFlowGroup(evening);
  EXPECT_EQ(viewDrawing(), evening17);
  EXPECT_EQ(pictureOf(fg), am) << "whatever flow group is current";
}

// A page is a grid of two by two slots, so two pages make four rows. Cells of empty slots are
// still there, but hold no picture.
TEST_F(TransytGraphFragment, TwoRowsOfTwoCellsAPageAndAPictureInEachOccupiedSlot) {
  CGraphPlotPages& pages = net.GetGraphPlotPages();
  // The made-up network comes with pages of its own, which would add rows.
  pages.DeleteAllPages();
  for (const auto& [top, bottom] : {std::pair{101, 111}, std::pair{121, 102}}) {
    CGraphPlotPage* page = pages.AddPage();
    page->SetPlotLink(0, net.GetLinks()->FindLink(top));
    // Slot 3 is the second row and second column of its page: 3 / 2 = 1 and 3 % 2 = 1.
    page->SetPlotLink(3, net.GetLinks()->FindLink(bottom));
  }
  // The three kinds share one class and must lay out their pages alike. They pile up in the same
  // report, but each is rendered alone.
  for (int kind : {kFragmentFlowProfileGraphs, kFragmentUniformQueueGraphs, kFragmentOffsetPIGraphs}) {
    SCOPED_TRACE(kind);
    auto* graphs = bed.Add<CKelvorTransytGraphReportFragment>(kind);
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(graphs->m_nGraphWidth, 80);
    graphs->m_bShowName = graphs->m_bShowDescription = false;
    const auto document = bed.Render(*graphs);
    const CReportTable& outer = *Section(document).GetBodies().GetFirstTable();
    ASSERT_EQ(outer.GetRows().GetCount(), 1) << "the content row alone";
    const CReportTable* inner = CellAt(outer, 0, 0).GetBodies().GetFirstTable();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetRows().GetCount(), 4);
    for (int row = 0; row < 4; ++row) {
      ASSERT_EQ(inner->GetRows().GetAt(row)->GetCells().GetCount(), 2);
      for (int column = 0; column < 2; ++column) {
        // For rows 0 to 3 the occupied column is 0, 1, 0, 1.
        const bool occupied = column == row % 2;  // slot 0 top left, slot 3 bottom right
        const Pictures pictures = PicturesOf(CellAt(*inner, row, column));
        ASSERT_EQ(pictures.size(), occupied ? 1u : 0u) << row << "," << column;
        if (!occupied) continue;
        // A graph of 80 mm draws in a tile of 800 by 600 units; its frame is what it drew.
        ExpectDrawnIn(*pictures[0], 800, 600, 250);
        // The width in millimetres already sets the size of the tile, so no percentage is stored
        // with the picture.
        EXPECT_FALSE(pictures[0]->m_properties.GetEnhancedMetafileProperties()->HasScale());
      }
    }
  }
}

TEST_F(TransytGraphFragment, NoGraphsAndTheTileOfAWidth) {
  auto* graphs = bed.Add<CKelvorTransytGraphReportFragment>(kFragmentFlowProfileGraphs);
  struct Case {
    int width;
    CRect tile;
  };
  // A tile is ten units per millimetre wide and three quarters of that high, rounded down: 80
  // gives 800 by 600, and 1 gives 10 by 7 (7.5 cut off). Zero and negative widths count as 1. The
  // largest int stops at 100000 by 75000, where a plain multiplication by 10 would overflow.
  const Case cases[] = {{80, {0, 0, 800, 600}}, {1, {0, 0, 10, 7}}, {0, {0, 0, 10, 7}}, {-4, {0, 0, 10, 7}},
                        {2147483647, {0, 0, 100000, 75000}}};
  for (const Case& c : cases) {
    graphs->m_nGraphWidth = c.width;
    EXPECT_EQ(graphs->GetTileRect(), c.tile) << c.width;
  }

  // Pages whose slots are all empty hold no graphs.
  net.GetGraphPlotPages().DeleteAllPages();
  // The page itself exists, so this checks that empty slots are noticed, not just a missing page.
  net.GetGraphPlotPages().AddPage();
  const auto document = bed.Render(*graphs);
  const CReportTableCell& content = ContentCell(Section(document));
  EXPECT_EQ(Texts(content), std::vector<std::string>{"There are no graphs"});
  // Unlike the time-distance message, this one is aligned through the content cell.
  EXPECT_EQ(Alignment(content), 2);
  EXPECT_EQ(content.GetBodies().GetFirstTable(), nullptr);

  graphs->m_nFlowGroupId = NO_FLOW_GROUP;
  EXPECT_EQ(Texts(Section(bed.Render(*graphs))),
            std::vector<std::string>{"Flow Group not specified for TRANSYT Graphs"});
}

// Settings are kept per graph type, page and slot. Each kind is drawn once as a reference;
// changing the other two types must leave the bytes alone, and changing its own must not.
TEST_F(TransytGraphFragment, EachKindReadsTheSettingsOfItsOwnGraphType) {
  CKelvorDocData& data = doc->GetDocData();
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    // Ties the type numbers 0, 1 and 2 of the stored settings to the fragment kinds.
    const int kind = std::array{kFragmentFlowProfileGraphs, kFragmentUniformQueueGraphs, kFragmentOffsetPIGraphs}[type];
    auto* graphs = bed.Add<CKelvorTransytGraphReportFragment>(kind);
    // Draws page 1 slot 0, the very slot whose settings are changed below.
    auto picture = [&] {
      const auto document = bed.Render(*graphs);
      const CReportTable& inner = *ContentCell(Section(document)).GetBodies().GetFirstTable();
      const Pictures pictures = PicturesOf(CellAt(inner, 0, 0));
      return pictures.size() == 1 ? pictures[0]->GetBytes() : std::vector<std::uint8_t>{};
    };
    data.m_nDisplayedTransytGraphType = type;
    const std::vector<std::uint8_t> own = picture();
    // An empty result would equal another empty one, and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(own.empty());
    // The other types' settings of page 1 slot 0, and the type the graphs view shows, change nothing.
    for (int other = 0; other < 3; ++other) {
      if (other == type) continue;
      data.SetGraphStepOffset(other, 1, 0, 9);
      data.SetGraphAutoScale(other, 1, 0, false);
      data.SetGraphScale(other, 1, 0, {0, 123});
      data.SetGraphUseEffectiveGreens(other, !data.GetGraphUseEffectiveGreens(other));
      // Also moves the graphs view to another type, since the fragment must not depend on what
      // that view displays.
      data.m_nDisplayedTransytGraphType = other;
      EXPECT_EQ(picture(), own) << "shown type " << other;
    }
    // Its own do.
    data.SetGraphStepOffset(type, 1, 0, 9);
    EXPECT_NE(picture(), own);
    // Back to the defaults, so that the next type doesn't start with this one's changes.
    data.GraphSettings() = {};
  }
}

TEST_F(StageTimingsFragment, SixLinksGiveTheDefaultAreaScaledByTheFragment) {
  const CSampleSignalNode six = BuildSampleSignalNode(net, {.nodeNumber = 40, .firstLinkNumber = 401, .linkCount = 6});
  // The height of the diagram depends on the number of signalled links, so the sample is checked
  // first.
  ASSERT_EQ(six.node->GetLinksAtNode()->GetSignalLinkCount(), 6);
  auto* timings = bed.Add<CKelvorStageTimingsDiagramReportFragment>(kFragmentStageTimingsDiagram);
  ASSERT_NE(timings, nullptr);
  EXPECT_EQ(timings->m_nTimeScaleInterval, 5);
  timings->m_nNodeId = six.node->GetId();
  timings->m_nScale = 50;
  auto document = bed.Render(*timings);
  const CReportTable& outer = *Section(document).GetBodies().GetFirstTable();
  // Name, flow group, node number and content: one heading row more than the time-distance
  // diagram.
  ASSERT_EQ(outer.GetRows().GetCount(), 4);
  EXPECT_EQ(Texts(CellAt(outer, 2, 0)), std::vector<std::string>{"Node 40"});
  // The picture is not directly in the content cell but in an inner table of one row and one cell.
  const CReportTable* inner = CellAt(outer, 3, 0).GetBodies().GetFirstTable();
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->GetRows().GetCount(), 1);
  ASSERT_EQ(inner->GetRows().GetAt(0)->GetCells().GetCount(), 1);
  const Pictures pictures = PicturesOf(CellAt(*inner, 0, 0));
  ASSERT_EQ(pictures.size(), 1u);
  // 1500 by 100 x 6 + 425 units of 0.1 mm (a link less would be 100 less).
  ExpectDrawnIn(*pictures[0], 1500, 1025, 90);
  const CReportDataEnhancedMetafileProperties& sizing = *pictures[0]->m_properties.GetEnhancedMetafileProperties();
  // The percentage goes into the sizing properties alone; the recorded frame above keeps its full
  // size at a scale of 50.
  EXPECT_EQ(std::make_pair(sizing.GetScaleX(), sizing.GetScaleY()), std::make_pair(50, 50));
  EXPECT_FALSE(sizing.HasFit());

  // An interval of 0 (a fragment read from a file) labels every second, as 1 does.
  auto bytes = [&] {
    const auto d = bed.Render(*timings);
    const Pictures p = PicturesOf(CellAt(*ContentCell(Section(d)).GetBodies().GetFirstTable(), 0, 0));
    return p.size() == 1 ? p[0]->GetBytes() : std::vector<std::uint8_t>{};
  };
  const std::vector<std::uint8_t> five = bytes();
  timings->m_nTimeScaleInterval = 1;
  const std::vector<std::uint8_t> one = bytes();
  // Shows that the interval reaches the drawing at all; otherwise the equality of 0 and 1 below
  // would say nothing.
  EXPECT_NE(one, five);
  timings->m_nTimeScaleInterval = 0;
  EXPECT_EQ(bytes(), one);
}

// Here the messages stand in the inner table's cell, where the picture would be. An id that
// matches no node and a node without signals are told apart.
TEST_F(StageTimingsFragment, NodeNotValidOrNotSignalled) {
  auto* timings = bed.Add<CKelvorStageTimingsDiagramReportFragment>(kFragmentStageTimingsDiagram);
  timings->m_bShowName = timings->m_bShowDescription = timings->m_bShowNodeNumber = false;
  const CKelvorNode* plain = net.GetNodes()->AddNode(77, NodeTypeNotSignalled);
  struct Case {
    int node;
    const char* text;
  };
  for (const Case& c : {Case{-1, "Node is not valid"}, Case{plain->GetId(), "Node is not signalled"}}) {
    timings->m_nNodeId = c.node;
    const auto document = bed.Render(*timings);
    const CReportTable* inner = ContentCell(Section(document)).GetBodies().GetFirstTable();
    ASSERT_NE(inner, nullptr);
    const CReportTableCell& cell = CellAt(*inner, 0, 0);
    EXPECT_EQ(Texts(cell), std::vector<std::string>{c.text});
    EXPECT_EQ(Alignment(*cell.GetBodies().GetAt(0)), 2);
    EXPECT_TRUE(PicturesOf(cell).empty());
  }
  timings->m_nFlowGroupId = NO_FLOW_GROUP;
  EXPECT_EQ(Texts(Section(bed.Render(*timings))),
            std::vector<std::string>{"Flow Group not specified for Stage Timings Diagram"});
}

// ---- results run on demand, on the golden network ----

namespace {

// Members are destroyed in reverse order, so the bed goes before the program it refers to, and the
// temporary folder goes last, after everything that may use it.
struct GoldenGraphFixture : ::testing::Test {
  QTemporaryDir temp;
  UndoApp program;
  std::unique_ptr<CFragmentBed<UndoApp>> bed;
  CKelvorDoc* doc = nullptr;

  void SetUp() override {
    UseStandInTransyt(temp);
    CTransytFileData::SetVersionSource([] { return Preferences().TranVersion; });
    doc = ImportRunnableGoldenDeck(*program.app);
    // A fatal failure here keeps the test body from running, so the tests can use doc without
    // checking it.
    ASSERT_NE(doc, nullptr);
    bed = std::make_unique<CFragmentBed<UndoApp>>(program);
    // One graph page with the first two links in slots 0 and 3.
    CKelvorNetwork& net = doc->GetNetwork();
    CGraphPlotPage* page = net.GetGraphPlotPages().AddPage();
    // Needs at least two links in the network: the iterator gives the first, and is moved on
    // before the second is read.
    auto link = net.GetLinks()->ByNumber().begin();
    page->SetPlotLink(0, static_cast<CKelvorLink*>(link->second));
    page->SetPlotLink(3, static_cast<CKelvorLink*>((++link)->second));
    // Leaves results that are up to date, from which the test's first render starts.
    ASSERT_TRUE(doc->RunTransyt(false));
    doc->SetModifiedFlag(false);
  }
  void TearDown() override {
    // The validator is set on the class, not on a document, so it would stay in force for later
    // tests.
    CKelvorDoc::SetNetworkValidator(nullptr);
    RemoveTransytInstanceFolders();
  }
};

using TransytGraphResults = GoldenGraphFixture;

}  // namespace

// Goes through three states in order: current results are used without a run, stale ones cause
// exactly one run, and errors in the network prevent the run and give a message instead.
TEST_F(TransytGraphResults, StaleResultsRunTransytOnceAndErrorsStopIt) {
  CTransytResult& stored = *doc->GetCurrentTransytResult();
  auto* graphs = bed->Add<CKelvorTransytGraphReportFragment>(kFragmentOffsetPIGraphs);
  // Counts the pictures in the cells of slots 0 and 3. Without an inner table, as when a message
  // is shown, the count is 0.
  const auto pictures = [&](const CReportDocument& document) {
    const CReportTable* inner = ContentCell(*document.GetSections().GetAt(0)).GetBodies().GetFirstTable();
    return inner ? PicturesOf(CellAt(*inner, 0, 0)).size() + PicturesOf(CellAt(*inner, 1, 1)).size() : 0u;
  };
  // The counter belongs to the class and may already have counted other runs, so only differences
  // from this value are compared.
  const int runs = CResultsOnDemand::GetRunCount();
  EXPECT_EQ(pictures(*bed->Render(*graphs)), 2u);
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs) << "up-to-date results are used as they are";

  stored.SetUpToDate(false);
  EXPECT_EQ(pictures(*bed->Render(*graphs)), 2u);
  // One run serves both graphs of the page.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 1);
  // The results of the run serve the report alone: the document's own stay stale, and it is not
  // marked as modified.
  EXPECT_FALSE(stored.IsUpToDate());
  EXPECT_FALSE(doc->IsModified());

  CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
    // This severity is what stops TRANSYT from running.
    errors.AddError("Stage too short", SeverityCannotRunTransyt, CategoryNode, 0, 1);
  });
  // Validates again, so that the error from the new validator is known before the render.
  doc->RefreshValidation();
  // The stored results are still stale from the step above, so this render would need a run.
  const auto refused = bed->Render(*graphs);
  const CReportTableCell& content = ContentCell(*refused->GetSections().GetAt(0));
  EXPECT_EQ(Texts(content), std::vector<std::string>{"Errors in the network prevented TRANSYT from running"});
  EXPECT_EQ(Alignment(content), 2);
  // The prevented run is not counted, so the total stays at the single run made before.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 1);
}

// ---- the three in one report, read by LibreOffice ----

TEST_F(DiagramFragmentsReport, OpensInLibreOfficeWithItsPictures) {
  // Gives the route its lengths before the diagram is drawn.
  SetStopLines();
  auto* td = bed.Add<CKelvorTDDiagramReportFragment>(kFragmentTimeDistanceDiagram);
  td->m_nRoute = Route()->GetId();
  bed.Add<CKelvorTransytGraphReportFragment>(kFragmentFlowProfileGraphs);
  auto* timings = bed.Add<CKelvorStageTimingsDiagramReportFragment>(kFragmentStageTimingsDiagram);
  timings->m_nNodeId = net.GetNodes()->FindNode(1)->GetId();
  timings->m_nScale = 50;

  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const fs::path rtf = folder / "report_diagrams.rtf";
  // Unlike the other tests, this goes through the whole report, with its three fragments in one
  // file.
  ASSERT_TRUE(GenerateReportFile(*bed.report, *doc, rtf.string()));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(rtf.string(), bytes));
  EXPECT_TRUE(report_test::CheckRtf(bytes));
  std::size_t count = 0;
  // Each picture in the RTF is introduced by one emfblip control word, so counting them counts the
  // pictures.
  for (std::size_t at = bytes.find("\\emfblip"); at != std::string::npos; at = bytes.find("\\emfblip", at + 1)) ++count;
  // The five graphs are the four slots of the full first page and the single one of page 2.
  EXPECT_EQ(count, 1u + 5u + 1u) << "the diagram, five graphs, the timings";

  const std::string soffice = report_test::FindProgram("soffice");
  // The checks of the RTF itself have already run by now; only the reading by LibreOffice is
  // skipped.
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path pdf = folder / "report_diagrams.pdf";
  // A PDF left by an earlier run would otherwise pass for the result of this conversion.
  fs::remove(pdf);
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, {rtf.string()}));
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path scratch = folder / "diagrams-tool-output.txt";
  // The final "-" makes pdftotext write to its standard output, which is collected through the
  // scratch file.
  const std::string text = report_test::RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  for (const char* heading : {"Time Distance Diagram", "Flow Profile Graphs", "Stage Timings Diagram", "Node 1"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  // Pictures of the pages for the reviewer to look at.
  report_test::RunForOutput({"pdftoppm", "-png", "-r", "60", pdf.string(), (folder / "report_diagrams").string()},
                            scratch);
  // Only the scratch file goes; the RTF, the PDF and the page pictures stay in the folder.
  fs::remove(scratch);
}
