// The network diagram and the stage and stage sequence diagram fragments on the golden network:
// what they take from the program and the document, the pictures they put into the report (read
// back with the metafile parser), their messages, and the report of all four diagrams and the
// link intergreen table opened in LibreOffice.
#include <cmath>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../reports/libreoffice_test_support.h"
#include "../reports/report_test_support.h"
#include "model/flow_groups.h"
#include "model/link_controls.h"
#include "model/network_graphics.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "model/transyt_results.h"
#include "node_fragment_fixture.h"
#include "printing/metafile_parser.h"
#include "printing/print_pages.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/report_generation.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reports/report_generator.h"
#include "viewcore/network_layout_renderer.h"

namespace fs = std::filesystem;
using namespace node_fragment_test;

namespace {

// What a picture holds: its frame (0.01 mm), its texts and the colours its lines are drawn in.
class CPictureReader : public CMetaFileParser {
public:
  // Parsing has to start in this constructor's body: only then are the members below built and do
  // the virtual handlers resolve to the overrides of this class. The assignment to ok also comes
  // after its initialiser, so the result of Parse is what stays.
  explicit CPictureReader(const std::vector<std::uint8_t>& bytes) : CMetaFileParser(bytes, false) { ok = Parse(); }
  bool ok = false;
  CRect frame;
  std::string description;
  std::vector<std::string> texts;
  std::set<std::uint32_t> lineColours;

protected:
  // Notes the frame and leaves the rest of the header to the base class.
  bool OnHeader(const CEmfHeader& header) override {
    frame = header.frame;
    return CMetaFileParser::OnHeader(header);
  }
  // Texts are kept in the order of the records, which is the drawing order. The stage tests rely
  // on this when they take the last text as the heading or the caption.
  bool OnExtTextOutW(const CEmfText& text) override {
    texts.push_back(text.text);
    return true;
  }
  // Lines can come as 16-bit or 32-bit polylines or as single line segments, and all three
  // handlers note the colour through Line.
  bool OnPolyline16(const CEmfPoly&) override { return Line(); }
  bool OnPolyline(const CEmfPoly&) override { return Line(); }
  // The base class still gets the point, and its answer is the one returned.
  bool OnLineTo(CPoint point) override {
    Line();
    return CMetaFileParser::OnLineTo(point);
  }

private:
  // Takes the colour of the pen selected at the moment the line is drawn. A pen that is selected
  // but never draws one of these lines leaves no colour, and repeated colours count once.
  bool Line() {
    lineColours.insert(CurrentPen().colour);
    return true;
  }
};

// The pictures of a paragraph.
std::vector<const CReportDataEnhancedMetafile*> Pictures(const CReportParagraph& paragraph) {
  // The pointers refer to data inside the paragraph, so they are valid only as long as the
  // document lives. The kind is checked first, which is what makes the static_cast correct; data
  // of other kinds is skipped.
  std::vector<const CReportDataEnhancedMetafile*> pictures;
  for (const CReportData& data : paragraph.GetDatas())
    if (data.GetDataKind() == EReportDataKind::EnhancedMetafile)
      pictures.push_back(static_cast<const CReportDataEnhancedMetafile*>(&data));
  return pictures;
}

// The one paragraph of the content cell of a network diagram.
const CReportParagraph& DiagramParagraph(const CReportDocument& document) {
  // Expects the first body of the content cell to be a paragraph, as it is when a diagram has been
  // drawn.
  return *ContentCell(document).GetBodies().GetAt(0)->AsParagraph();
}

// The inner one-cell table of a stage fragment's content cell.
const CReportTableCell& BoxCell(const CReportDocument& document) {
  // Stage fragments nest a table in the content cell, and both their pictures and their messages
  // are placed in its single cell.
  return Cell(*ContentCell(document).GetBodies().GetFirstTable(), 0, 0);
}

// Frames compare in 0.01 mm; an edge lands on a pixel of the 96 dpi reference (26.5 hundredths).
constexpr int kPixel = 55;

// Shared by the three suites named below it, so that each can set up diagrams, print pages, stored
// results and a node with an empty stage.
struct PictureFragmentFixture : NodeFragmentFixture {
  // Each call adds another diagram to the report. The fragment takes its display settings while it
  // is being made, so a test that checks them must set them before calling this.
  CKelvorNetworkDiagramReportFragment* Diagram() {
    auto* fragment = Add<CKelvorNetworkDiagramReportFragment>(kFragmentNetworkDiagram);
    fragment->m_nFlowGroupId = fg;
    return fragment;
  }
  CPrintPages& Pages() { return doc->GetDocData().GetPrintPages(); }
  // Print pages whose zones lie around junction 1, junction 2 and the west arm of junction 1.
  void AddPages(int count) {
    // Pages are numbered from 1, and the number chooses the zone, so page 2 always starts out with
    // Zone(2).
    for (int n = 1; n <= count; ++n) Pages().AddPage(n)->GetZone().SetRect(Zone(n));
  }
  static CRect Zone(int page) {
    // Zone 3 lies wholly within zone 1, 300 to 900 inside 300 to 1700 across and 700 to 1300
    // inside 300 to 1700 down, while zone 2 overlaps neither.
    switch (page) {
      case 1: return {300, 300, 1700, 1700};
      case 2: return {1900, 300, 3300, 1700};
      default: return {300, 700, 900, 1300};
    }
  }
  // Renders the fragment and returns the frame by value, because the document and its pictures end
  // with this call. An empty rectangle means that there was not exactly one picture or that it
  // could not be parsed.
  CRect PictureFrame(CKelvorNetworkDiagramReportFragment& fragment) {
    const std::unique_ptr<CReportDocument> document = Render(fragment);
    const std::vector<const CReportDataEnhancedMetafile*> pictures = Pictures(DiagramParagraph(*document));
    if (pictures.size() != 1) return {};
    CPictureReader reader(pictures[0]->GetBytes());
    return reader.ok ? reader.frame : CRect{};
  }
  // Leaves the document with up-to-date stored results and a cleared modified flag, so that a
  // later IsModified reports only what happened after this call.
  void RunStored() {
    ASSERT_TRUE(doc->RunTransyt(false));
    ASSERT_TRUE(doc->GetCurrentTransytResult()->IsUpToDate());
    doc->SetModifiedFlag(false);
  }
  // Node 2 with a third stage, which runs nothing.
  CKelvorNode* ThreeStageNode() {
    // Stages are appended until there are three; a node that already has as many is left as it is.
    // An added stage runs no links, which the colour checks on the third picture need.
    CKelvorNode* node = NodeNumbered(2);
    CStages& stages = node->GetSignalNodeControl()->GetStages();
    while (stages.GetCount() < 3) stages.InsertStage(stages.GetCount() + 1);
    return node;
  }
};

using NetworkDiagramFragment = PictureFragmentFixture;
using StageDiagramFragment = PictureFragmentFixture;
using StageSequenceFragment = PictureFragmentFixture;

// Each edge may lie outside by up to slack, and touching the edge counts as inside.
bool Inside(const CRect& inner, const CRect& outer, int slack) {
  return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
         inner.bottom <= outer.bottom + slack;
}

}  // namespace

TEST_F(NetworkDiagramFragment, SettingsAreTakenWhenMadeAndKeptAfterwards) {
  CPreferences& p = Preferences();
  // p is a reference to the preferences themselves, so the cases below change them for the whole
  // program. The copy is written back at the end; the checks between are EXPECTs, which do not
  // leave the test early.
  const CPreferences saved = p;
  struct Case {
    bool connectors, stopLines, bandwidths, connectorBandwidths, mmq, arrows;
    int formatId;
    int textHeight;
    bool keyShown;
  };
  // The second case reverses every flag of the first, so a flag stuck at either value fails one of
  // the two.
  const Case cases[] = {{true, false, true, false, true, false, 3, 45, true},
                        {false, true, false, true, false, true, 8, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatId);
    p.ShowLinkConnectors = c.connectors;
    p.ShowStopLines = c.stopLines;
    p.ShowLinkBandwidths = c.bandwidths;
    p.ShowLinkConnectorBandwidths = c.connectorBandwidths;
    p.ShowLinkMMQ = c.mmq;
    p.ShowLinkArrows = c.arrows;
    program.app->m_nLinkTextFormatId = c.formatId;
    Net().GetNetworkGraphics().SetLinkTextHeight(c.textHeight, false);
    doc->GetDocData().SetShowLinkTextKey(c.keyShown);
    // The fragment is made between the two sets of assignments: it must show the values above and
    // none of those below.
    CKelvorNetworkDiagramReportFragment* f = Diagram();
    // Later changes of the settings leave the fragment as it was made.
    p.ShowLinkConnectors = !c.connectors;
    p.ShowStopLines = !c.stopLines;
    p.ShowLinkArrows = !c.arrows;
    program.app->m_nLinkTextFormatId = 0;
    Net().GetNetworkGraphics().SetLinkTextHeight(60, false);
    doc->GetDocData().SetShowLinkTextKey(!c.keyShown);

    EXPECT_EQ(f->m_nDisplay, -1);
    EXPECT_EQ(f->m_nScale, FIT_TO_PAGE_WIDTH);
    EXPECT_EQ(f->m_bShowLinkConnectors, c.connectors);
    EXPECT_EQ(f->m_bShowStopLines, c.stopLines);
    EXPECT_EQ(f->m_bShowLinkBandwidths, c.bandwidths);
    EXPECT_EQ(f->m_bShowLinkConnectorBandwidths, c.connectorBandwidths);
    EXPECT_EQ(f->m_bShowLinkMMQ, c.mmq);
    EXPECT_EQ(f->m_bShowLinkArrows, c.arrows);
    EXPECT_TRUE(f->m_linkTextFormat == *program.app->m_linkTextFormats.FindFormat(c.formatId));
    // Shows that format 0 really differs from the chosen one; otherwise the check before it would
    // pass even if the fragment followed the later change.
    EXPECT_FALSE(f->m_linkTextFormat == *program.app->m_linkTextFormats.FindFormat(0));
    EXPECT_EQ(f->m_nLinkTextHeight, c.textHeight);
    EXPECT_EQ(f->m_bShowLinkTextKey, c.keyShown);

    // The renderer draws with the fragment's own choices, as on paper, without the screen's extras.
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    // An empty result is enough here, as nothing is drawn and only the renderer's settings are
    // compared.
    const CTransytResult result(fg);
    f->SetUpRenderer(r, *doc, &result);
    // The renderer holds the addresses of the network, the fragment's own text format and the
    // result, not copies, so all three must still exist when it draws.
    EXPECT_EQ(r.m_pNetwork, &Net());
    EXPECT_EQ(r.m_pDisplayFormat, &f->m_linkTextFormat);
    EXPECT_EQ(r.m_pResults, &result);
    EXPECT_EQ(r.m_flowGroup, fg);
    // The fragment's single text height is used for links, connectors and stop lines alike.
    EXPECT_EQ(r.m_linkTextHeight, c.textHeight);
    EXPECT_EQ(r.m_connectorTextHeight, c.textHeight);
    EXPECT_EQ(r.m_stopLineTextHeight, c.textHeight);
    EXPECT_EQ(r.m_bDrawConnectors, c.connectors);
    EXPECT_EQ(r.m_bDrawStopLines, c.stopLines);
    EXPECT_EQ(r.m_bDrawArrows, c.arrows);
    EXPECT_EQ(r.m_bDrawLinkBands, c.bandwidths);
    EXPECT_EQ(r.m_bDrawConnectorBands, c.connectorBandwidths);
    EXPECT_EQ(r.m_bDrawMMQBands, c.mmq);
    EXPECT_EQ(r.m_bDrawLinkTextKey, c.keyShown);
    EXPECT_TRUE(r.m_bDrawLinks && r.m_bDrawNodes && r.m_bDrawLabels);
    EXPECT_FALSE(r.m_bFillBackground || r.m_bDrawBackground || r.m_bDrawGrid || r.m_bDrawPrintZones || r.m_bDrawHover ||
                 r.m_bAnimate || r.m_bDrawQueueBands || r.m_bShowSelectionOnLinks || r.m_bShowSelectionOnNodes);
    EXPECT_EQ(r.m_resultSetNumber, f->GetResultSetNumber(doc));
  }
  p = saved;
}

TEST_F(NetworkDiagramFragment, APrintZoneClipsTheDiagram) {
  AddPages(3);
  CKelvorNetworkDiagramReportFragment* f = Diagram();
  // The frame with the initial display choice of -1, the entire network, is the measure for all
  // cases below.
  const CRect whole = PictureFrame(*f);
  ASSERT_FALSE(whole.IsEmpty());
  struct Case {
    int display;
    CRect zone;  // empty: the whole network
  };
  // With three pages, position 7 does not exist and must give the same picture as -1.
  const Case cases[] = {{-1, {}}, {1, Zone(1)}, {2, Zone(2)}, {3, Zone(3)}, {7, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    f->m_nDisplay = c.display;
    const CRect frame = PictureFrame(*f);
    if (c.zone.IsEmpty()) {
      EXPECT_EQ(frame, whole) << "no page at the position: the entire network";
      continue;
    }
    // Zones are in network units and frames in 0.01 mm, ten to the unit: zone 3, {300, 700, 900,
    // 1300}, becomes {3000, 7000, 9000, 13000}.
    const CRect zone{c.zone.left * 10, c.zone.top * 10, c.zone.right * 10, c.zone.bottom * 10};
    EXPECT_TRUE(Inside(frame, zone, kPixel)) << frame.left << " " << frame.top << " " << frame.right << " " << frame.bottom;
    // Lying inside the zone would prove nothing if the whole network fitted into it, so the frame
    // must also be more than 500 hundredths narrower than the whole.
    EXPECT_LT(frame.Width(), whole.Width() - 500) << "narrower than the whole network";
  }

  // The second page deleted: the page that moved into position 2 is shown, then the whole.
  f->m_nDisplay = 2;
  // The choice is a position and not a particular page. Removing page 2 of three moves the third
  // into its place, and removing position 2 again leaves one page, so that no zone is found.
  ASSERT_TRUE(Pages().RemovePage(2));
  EXPECT_EQ(f->GetClipZone(*doc), Zone(3));
  EXPECT_TRUE(Inside(PictureFrame(*f), CRect{3000, 7000, 9000, 13000}, kPixel));
  ASSERT_TRUE(Pages().RemovePage(2));
  EXPECT_EQ(f->GetClipZone(*doc), std::nullopt);
  EXPECT_EQ(PictureFrame(*f), whole);
  EXPECT_EQ(f->m_nDisplay, 2) << "the choice stays";
}

TEST_F(NetworkDiagramFragment, HeadingsPictureAndScale) {
  CKelvorNetworkDiagramReportFragment* f = Diagram();
  RunStored();
  f->m_bShowResultSetName = true;
  // The type is changed after the run so that the result set heading is known: type 0 reads
  // "Initial Settings". The results are then marked up to date again, because Render must find
  // them usable for the run count to stay the same.
  Net().SetOptimisationType(0, false);
  doc->GetCurrentTransytResult()->SetUpToDate(true);
  // The counter belongs to the class and not to this document, so the tests compare with a count
  // taken beforehand and never with a fixed number.
  const int runs = CResultsOnDemand::GetRunCount();
  std::unique_ptr<CReportDocument> document = Render(*f);
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs) << "usable stored results are shown as they are";
  const CFlowGroup* group = Net().GetFlowGroups().FindFlowGroupById(fg);
  EXPECT_EQ(HeadingLines(*document),
            (std::vector<std::string>{"Network Diagram", f->MakeFlowGroupText(doc), "Initial Settings"}));
  EXPECT_FALSE(group->GetTitle().empty());
  const CReportParagraph& paragraph = DiagramParagraph(*document);
  EXPECT_EQ(paragraph.m_properties.GetParagraphProperties()->GetAlignment(), 2);
  std::vector<const CReportDataEnhancedMetafile*> pictures = Pictures(paragraph);
  ASSERT_EQ(pictures.size(), 1u);
  CPictureReader reader(pictures[0]->GetBytes());
  ASSERT_TRUE(reader.ok) << reader.Error();
  EXPECT_FALSE(reader.texts.empty()) << "link texts";
  // The initial scale, FIT_TO_PAGE_WIDTH, becomes a property of the picture, while a percentage
  // such as 50 below is set as equal scales in both directions.
  EXPECT_TRUE(pictures[0]->m_properties.GetEnhancedMetafileProperties()->GetFitToWidth());

  f->m_nScale = 50;
  // Replacing the document invalidates the pointers in pictures, so they are collected again at
  // once.
  document = Render(*f);
  pictures = Pictures(DiagramParagraph(*document));
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->m_properties.GetEnhancedMetafileProperties()->GetScaleX(), 50);
  EXPECT_EQ(pictures[0]->m_properties.GetEnhancedMetafileProperties()->GetScaleY(), 50);

  // Without a flow group the section holds one line of text only: no headings and no picture.
  f->m_nFlowGroupId = NO_FLOW_GROUP;
  document = Render(*f);
  EXPECT_EQ(Texts(*document->GetSections().GetAt(0)),
            std::vector<std::string>{"Flow Group not specified for Network Diagram"});
}

TEST_F(NetworkDiagramFragment, StaleResultsRunAtEachGenerationOrSayTransytCannotRun) {
  RunStored();
  CTransytResult& stored = *doc->GetCurrentTransytResult();
  // Only the flag is changed; the stored figures remain and are what the diagram falls back on
  // further down.
  stored.SetUpToDate(false);
  Diagram();
  CKelvorReportSource source(*doc);
  const int runs = CResultsOnDemand::GetRunCount();
  // The count must rise by one at each generation, runs + 1 and then runs + 2, although both use
  // the same source: the results of the first report are not kept for the second.
  for (int generation = 1; generation <= 2; ++generation) {
    const std::unique_ptr<CReportDocument> built = CReportGenerator(report, &source).BuildReport();
    EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + generation);
  }
  EXPECT_FALSE(stored.IsUpToDate()) << "the stored results stay as they were";
  EXPECT_FALSE(doc->IsModified());

  // Errors that stop TRANSYT: the line saying so, and the diagram with the stored results.
  CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
    errors.AddError("Stage too short", SeverityCannotRunTransyt, CategoryNode, 0, 1);
  });
  doc->RefreshValidation();
  // Fragment positions count from 1, and the diagram added above is the one at position 1, which
  // makes the cast correct.
  CKelvorNetworkDiagramReportFragment& f = *static_cast<CKelvorNetworkDiagramReportFragment*>(report->m_fragments.GetFragment(1));
  const std::unique_ptr<CReportDocument> refused = Render(f);
  // Still the count after the two generations, so no run was started while the error stood.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 2);
  const std::vector<std::string> headings = HeadingLines(*refused);
  ASSERT_FALSE(headings.empty());
  // The refusal is added as the last heading line, and the usual headings and the picture remain.
  EXPECT_EQ(headings.back(), "Errors in the network prevented TRANSYT from running");
  EXPECT_EQ(Pictures(DiagramParagraph(*refused)).size(), 1u);
}

TEST_F(StageDiagramFragment, OnePictureAStageInNumberOrder) {
  CKelvorNode* node = ThreeStageNode();
  auto* f = Add<CKelvorStageDiagramReportFragment>(kFragmentStagesDiagram);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_nTextHeight, 2 * Net().GetNetworkGraphics().GetLinkTextHeight());
  EXPECT_EQ(f->m_nStageBoxWidth, 30);
  EXPECT_EQ(f->m_runningLinkColour, COLORREF(Preferences().DefStageLinkRunningColour));
  f->m_nNodeId = node->GetId();
  std::unique_ptr<CReportDocument> document = Render(*f);
  EXPECT_EQ(HeadingLines(*document), (std::vector<std::string>{"Stages Diagram", "Node 2"}));
  const CReportTableCell& cell = BoxCell(*document);
  // All the boxes are pictures in a single paragraph rather than a paragraph or cell each.
  ASSERT_EQ(cell.GetBodies().GetCount(), 1) << "one paragraph";
  const std::vector<const CReportDataEnhancedMetafile*> pictures = Pictures(*cell.GetBodies().GetAt(0)->AsParagraph());
  ASSERT_EQ(pictures.size(), 3u);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    // The box width of 30 set above gives 1701, which agrees with 30 mm in twentieths of a point:
    // 30 / 25.4 * 1440 = 1700.8.
    EXPECT_EQ(pictures[i]->m_properties.GetEnhancedMetafileProperties()->GetWidth(), 1701);
    CPictureReader reader(pictures[i]->GetBytes());
    ASSERT_TRUE(reader.ok) << reader.Error();
    ASSERT_FALSE(reader.texts.empty());
    // The index starts at 0 and stage numbers at 1. These boxes have no caption, so the heading is
    // the last text; in a stage sequence it is the last but one.
    EXPECT_EQ(reader.texts.back(), std::to_string(i + 1)) << "the heading tab, drawn last";
  }
  // The first stage runs links, in the running colour; the empty third one runs none.
  EXPECT_TRUE(CPictureReader(pictures[0]->GetBytes()).lineColours.count(f->m_runningLinkColour));
  EXPECT_FALSE(CPictureReader(pictures[2]->GetBytes()).lineColours.count(f->m_runningLinkColour));
  // The links are still drawn in the empty stage, but in the colour for links that could run, so
  // the missing running colour is not due to an empty picture.
  EXPECT_TRUE(CPictureReader(pictures[2]->GetBytes()).lineColours.count(f->m_availableToRunColour));

  // The box area: the node and all its links, inflated by 100.
  const CRect area = ComputeStageBoxArea(node);
  CRect links;
  // The expected area starts from the node's own rectangle and grows link by link. Each link's
  // rectangle is normalised first, so that one with exchanged edges still extends the union
  // correctly.
  node->GetGraphics().GetBoundingRect(links);
  CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    CRect r;
    link->GetGraphics().GetBoundingRect(r);
    links.UnionWith(r.Normalized());
  }
  EXPECT_EQ(area.left, links.left - 100);
  EXPECT_EQ(area.top, links.top - 100);
}

TEST_F(StageDiagramFragment, MessagesInPlaceOfTheBoxes) {
  // Signalled and with a link, but without stages or a stage sequence, so it gives the "no stages"
  // and "no runs" messages without further changes.
  CKelvorNode* bare = AddNode(8, NodeTypeSignalled, {108});
  struct Case {
    const char* what;
    int kind;
    // An empty function means that the fragment gets no node at all; one that does nothing means
    // that the node is set and left unchanged.
    std::function<void(CKelvorNode*)> change;
    std::string message;
  };
  const Case cases[] = {
      {"no node", kFragmentStagesDiagram, nullptr, "Node is not valid"},
      {"no stages", kFragmentStagesDiagram, [](CKelvorNode*) {}, "There are no stages defined at this node"},
      {"no runs", kFragmentStageSequenceDiagram, [](CKelvorNode*) {}, "Stage sequence is empty"},
      {"not signalled", kFragmentStagesDiagram, [](CKelvorNode* n) { n->SetNodeType(NodeTypeNotSignalled); },
       "Node is not signalled"},
      {"not signalled, sequence", kFragmentStageSequenceDiagram, [](CKelvorNode*) {}, "Node is not signalled"},
  };
  // The order of the cases matters because they share one node: the fourth makes it not signalled,
  // and the fifth relies on that without changing anything itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReportFragment* f = report->m_fragments.CreateFragment(1, c.kind);
    auto* node = dynamic_cast<CKelvorNodeReportFragmentComponent*>(f);
    // Only the sequence diagram has a flow group; for the stages diagram the cast gives null and
    // the step is skipped. Without the group the sequence diagram would show its flow group line
    // instead of the box with the message.
    if (auto* group = dynamic_cast<CKelvorFlowGroupReportFragmentComponent*>(f)) group->m_nFlowGroupId = fg;
    if (c.change) {
      c.change(bare);
      node->m_nNodeId = bare->GetId();
    }
    const std::unique_ptr<CReportDocument> document = Render(*f);
    // The stages diagram has a name and a node line, and the sequence diagram has a flow group
    // line as well.
    EXPECT_EQ(HeadingLines(*document).size(), c.kind == kFragmentStagesDiagram ? 2u : 3u) << "headings stay";
    const CReportTableCell& cell = BoxCell(*document);
    EXPECT_EQ(Texts(cell), std::vector<std::string>{c.message});
    EXPECT_EQ(cell.GetBodies().GetAt(0)->m_properties.GetParagraphProperties()->GetAlignment(), 2);
  }
}

TEST_F(StageSequenceFragment, OneBoxARunHeadedAndCaptioned) {
  CKelvorNode* node = ThreeStageNode();
  CStages& stages = node->GetSignalNodeControl()->GetStages();
  // The existing runs are removed from the front until none is left, so the three inserted below
  // are the whole sequence.
  CStageSequence& sequence = *node->GetSignalNodeControl()->GetSequence(fg);
  while (sequence.GetCount() > 0) sequence.DeleteStageRun(1);
  // Stage 1 runs twice and stage 3 not at all. Both the stages and the runs number three, so only
  // the headings 1, 2, 1 show that the boxes follow the runs.
  sequence.InsertStageRun(1, stages.GetStage(1), 40, false);
  sequence.InsertStageRun(2, stages.GetStage(2), 30, false);
  sequence.InsertStageRun(3, stages.GetStage(1), 20, false);
  // The link runs are rebuilt once the sequence is complete, before anything is rendered from it.
  sequence.RebuildLinkRuns();

  auto* f = Add<CKelvorStageSequenceDiagramReportFragment>(kFragmentStageSequenceDiagram);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_bShowRunningLinks, Preferences().DefStageSequenceDrawRunningLinks != 0);
  f->m_nNodeId = node->GetId();
  f->m_nFlowGroupId = fg;
  // A colour set here, so that the lines of links that do not run can be recognised in the
  // pictures.
  f->m_nonRunningLinkColour = RGB(0, 0, 200);
  f->m_bShowNonRunningLinks = true;
  std::unique_ptr<CReportDocument> document = Render(*f);
  EXPECT_EQ(HeadingLines(*document),
            (std::vector<std::string>{"Stage Sequence Diagram", f->MakeFlowGroupText(doc), "Node 2"}));
  std::vector<const CReportDataEnhancedMetafile*> pictures =
      Pictures(*BoxCell(*document).GetBodies().GetAt(0)->AsParagraph());
  ASSERT_EQ(pictures.size(), 3u);
  const int headings[] = {1, 2, 1};
  for (int position = 1; position <= 3; ++position) {
    SCOPED_TRACE(position);
    const CReportDataEnhancedMetafile& picture = *pictures[std::size_t(position - 1)];
    EXPECT_EQ(picture.m_properties.GetEnhancedMetafileProperties()->GetWidth(), 1701);
    CPictureReader reader(picture.GetBytes());
    ASSERT_TRUE(reader.ok) << reader.Error();
    // The last two texts are read below; with fewer than two the unsigned index would wrap round,
    // so the test has to stop here.
    ASSERT_GE(reader.texts.size(), 2u);
    const std::string minimum = std::to_string(sequence.GetStageRun(position)->GetMinimumLength());
    // The heading is drawn before the caption, which puts it last but one.
    EXPECT_EQ(reader.texts[reader.texts.size() - 2], std::to_string(headings[position - 1])) << "heading";
    EXPECT_EQ(reader.texts.back(), minimum) << "caption: the run's minimum length";
    EXPECT_TRUE(reader.lineColours.count(f->m_nonRunningLinkColour)) << "links that do not run";
  }

  // Without "Show Non-running Links" no signalled link that does not run in the box is drawn.
  f->m_bShowNonRunningLinks = false;
  document = Render(*f);
  pictures = Pictures(*BoxCell(*document).GetBodies().GetAt(0)->AsParagraph());
  ASSERT_EQ(pictures.size(), 3u);
  for (const CReportDataEnhancedMetafile* picture : pictures) {
    const CPictureReader reader(picture->GetBytes());
    EXPECT_FALSE(reader.lineColours.count(f->m_nonRunningLinkColour));
    // The running colour is required only if the fragment draws running links, since that choice
    // was taken from the preferences and may be off.
    EXPECT_TRUE(reader.lineColours.count(f->m_runningLinkColour) || !f->m_bShowRunningLinks);
  }
  // The renderer is set up directly for the second run, because the options checked here cannot
  // all be read back from a picture.
  CStageRenderer box(stages.GetStage(2), ComputeStageBoxArea(node), CPoint{0, 0});
  f->SetUpRunBox(box, *doc, sequence.GetStageRun(2));
  EXPECT_FALSE(box.showAvailableLinks || box.showDelayBlockedLinks || box.showBonusBlockedLinks ||
               box.showIntergreenBlockedLinks);
  EXPECT_EQ(box.linkTextHeight, 2 * Net().GetNetworkGraphics().GetLinkTextHeight());
  EXPECT_TRUE(box.showFrame && box.showHeading && box.showCaption);
  EXPECT_EQ(box.headingHeight, 160);
  EXPECT_EQ(box.extendTop, 160);
  EXPECT_EQ(box.extendBottom, 160);

  // No flow group: the one paragraph.
  f->m_nFlowGroupId = NO_FLOW_GROUP;
  document = Render(*f);
  EXPECT_EQ(Texts(*document->GetSections().GetAt(0)),
            std::vector<std::string>{"Flow Group not specified for Stage Sequence Diagram"});
}

TEST_F(NetworkDiagramFragment, TheDiagramsReportOpensInLibreOffice) {
  AddPages(2);
  CKelvorNode* node = ThreeStageNode();
  // The run comes after the third stage has been added, so that the stored results belong to the
  // network as it is reported.
  RunStored();
  Diagram();
  auto* stages = Add<CKelvorStageDiagramReportFragment>(kFragmentStagesDiagram);
  stages->m_nNodeId = node->GetId();
  auto* sequence = Add<CKelvorStageSequenceDiagramReportFragment>(kFragmentStageSequenceDiagram);
  sequence->m_nNodeId = node->GetId();
  sequence->m_nFlowGroupId = fg;
  auto* intergreens = Add<CKelvorIntergreenTableReportFragment>(kFragmentIntergreenTable);
  intergreens->m_nNodeId = node->GetId();
  intergreens->m_bShowLinkDescription = true;
  // The report goes to the build folder and stays there together with the PDF; only the text
  // tool's scratch file is removed at the end.
  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const fs::path rtf = folder / "report_network_stages.rtf";
  ASSERT_TRUE(GenerateReportFile(*report, *doc, rtf.string()));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(rtf.string(), bytes));
  EXPECT_TRUE(report_test::CheckRtf(bytes));
  // This RTF control word introduces an enhanced metafile, so finding it shows that pictures were
  // written into the file.
  EXPECT_NE(bytes.find("\\emfblip"), std::string::npos);

  // The RTF has been checked by this point, so a machine without LibreOffice skips only the
  // conversion.
  const std::string soffice = report_test::FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path pdf = folder / "report_network_stages.pdf";
  // A PDF left by an earlier run would let the exists check pass even if the conversion wrote
  // nothing. Removing a file that is not there is no error.
  fs::remove(pdf);
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, {rtf.string()}));
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path scratch = folder / "network-stages-tool-output.txt";
  // The final "-" makes pdftotext write to standard output, from which the text is taken. A
  // heading from a stage fragment and one from the table fragment are then looked for.
  const std::string text = report_test::RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  EXPECT_NE(text.find("Stages Diagram"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("Intergreen Table"), std::string::npos);
  fs::remove(scratch);
}
