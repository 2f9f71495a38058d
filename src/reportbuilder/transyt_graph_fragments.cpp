/*
 * Draws the TRANSYT graphs of one flow group into a report table and edits their width on an
 * options form. Render checks the flow group, the plot pages and the results in that order,
 * leaving a message at the first one that fails, then walks the pages and calls RenderGraph for
 * each occupied slot. RenderGraph gets a renderer matching the fragment's graph type, loads it
 * with the result and the stored display settings, and records it as a metafile. The options view
 * writes the graph width that GetTileRect later turns into the size of the picture.
 */
#include "reportbuilder/transyt_graph_fragments.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "properties/typed_fields.h"
#include "reports/report_definitions.h"
#include "reports/report_document.h"
#include "viewcore/transyt_graph_link_renderer.h"
#include "viewcore/transyt_graph_view_logic.h"

namespace {

// COLORREF holds green in its middle byte, so these are pure greens of strength 255 and 200, the
// effective one brighter.
constexpr COLORREF kEffectiveGreenColour = 0x0000FF00, kActualGreenColour = 0x0000C800;
// A graph wider than this (0.1 mm) is drawn this wide: ten metres is past any page, and the tile's
// height must stay a whole number of units.
constexpr long long kWidestTile = 100000;

// Stops at the first link found. With no pages First() returns null, the loop body is skipped and
// the answer is false, the same as for pages whose four slots are all empty.
bool AnySlotOccupied(const CGraphPlotPages& pages) {
  CGraphPlotPages::CGraphPlotPageIter it(pages);
  for (const CGraphPlotPage* page = it.First(); page; page = it.Next())
    for (int slot = 0; slot < 4; ++slot)
      if (page->GetPlotLink(slot)) return true;
  return false;
}

void CentredMessage(CReportTableCell* cell, const char* text) {
  cell->m_properties.GetParagraphProperties()->SetAlignment(2);
  cell->AddParagraph(text);
}

}  // namespace

void CKelvorTransytGraphReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                               CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId)) {
    section->AddParagraph("Flow Group not specified for TRANSYT Graphs");
    return;
  }
  CReportTableCell* content = AddHeadingBlock(section, MakeHeadingLines(*this, doc));
  const CGraphPlotPages& pages = doc->GetNetwork().GetGraphPlotPages();
  // Tested before the results object is built, so that a network without graphs does not cause a
  // TRANSYT run whose results nobody would see.
  if (!AnySlotOccupied(pages)) {
    CentredMessage(content, kNoGraphsText);
    return;
  }
  const CResultsOnDemand results(*doc, m_nFlowGroupId);
  if (results.CannotRun()) {
    CentredMessage(content, kTransytCannotRunText);
    return;
  }
  // The table is created after these checks, so a message stands alone in the content cell with no
  // empty table beside it.
  const CTransytResult* result = results.GetResult();
  if (!result || !result->HasResults() || result->GetResultSetCount() == 0) {
    CentredMessage(content, kNoTransytResultsText);
    return;
  }
  // Two rows of two cells a page, slots 0 and 1 above 2 and 3; an empty slot an empty cell.
  CReportTable* table = content->AddTable();
  CGraphPlotPages::CGraphPlotPageIter it(pages);
  // Counts plot pages from 1 and moves on for an empty page too. Together with the slot it is the
  // key to a graph's stored display settings, so skipping a page here would give later graphs the
  // settings of others.
  int position = 1;
  for (const CGraphPlotPage* page = it.First(); page; page = it.Next(), ++position) {
    for (int half = 0; half < 2; ++half) {
      CReportTableRow* row = table->AddRow();
      for (int slot = 2 * half; slot < 2 * half + 2; ++slot) {
        // Added before the link is tested, so a graph in slot 1 stays in the right-hand column
        // when slot 0 is empty.
        CReportTableCell* cell = row->AddCell(1, 1);
        if (const CKelvorLink* link = page->GetPlotLink(slot)) RenderGraph(*doc, *result, position, slot, *link, cell);
      }
    }
  }
}

// Millimetres become tenths, with the width held to at least 1 mm and at most kWidestTile. A width
// of 80 gives 800 by 600; 0 counts as 1 and gives 10 by 7, the 7.5 being cut; 20000 would give
// 200000 and is held to 100000 by 75000. The product is taken in long long so that a huge stored
// width cannot overflow int before the limit applies.
CRect CKelvorTransytGraphReportFragment::GetTileRect() const {
  const long long width = std::min<long long>(std::max(1, m_nGraphWidth) * 10LL, kWidestTile);
  return {0, 0, int(width), int(width * 0.75)};
}

// Sets what is peculiar to one graph type; RenderGraph adds the settings common to all. Colours
// come from the preferences, while block height and the MME switch come from the document. Type 2
// falls to the default branch and needs nothing beyond the tile.
std::unique_ptr<CTransytGraphLinkRenderer> CKelvorTransytGraphReportFragment::MakeRenderer(CKelvorDoc& document) const {
  const CRect tile = GetTileRect();
  const CPreferences& settings = Preferences();
  switch (GetGraphType()) {
    case 0: {
      auto flow = std::make_unique<CTransytGraphLinkFlowProfileRenderer>(tile);
      const CGraphFlowProfileSettings& profiles = document.GetDocData().FlowProfileSettings();
      flow->SetColours(COLORREF(settings.InFlowColour), COLORREF(settings.OutFlowColour),
                       COLORREF(settings.InOutFlowColour));
      flow->SetBlockOutlineColour(0);
      flow->SetHatchColour(0);
      flow->SetBlockHeight(int(profiles.blockHeight));
      flow->SetShowMME(profiles.showMME);
      return flow;
    }
    case 1: {
      auto queue = std::make_unique<CTransytGraphLinkUniformQueueRenderer>(tile);
      queue->SetQueueColour(COLORREF(settings.QueueFlowColour));
      return queue;
    }
    default: return std::make_unique<CTransytGraphLinkOffsetPIRenderer>(tile);
  }
}

void CKelvorTransytGraphReportFragment::RenderGraph(CKelvorDoc& document, const CTransytResult& result, int page,
                                                    int slot, const CKelvorLink& link, CReportTableCell* cell) const {
  std::unique_ptr<CTransytGraphLinkRenderer> renderer = MakeRenderer(document);
  CKelvorDocData& data = document.GetDocData();
  const CKelvorNetwork& network = document.GetNetwork();
  // The stored display settings of the fragment's own graph type: those of another type are in
  // other units (a flow-profile scale on a queue graph would draw a wrong axis).
  const int type = GetGraphType();
  renderer->SetLinkNumber(link.GetNumber());
  renderer->SetResult(&result);
  // The number of cycles is taken from the flow-profile settings whatever the graph type, unlike
  // the step offset, automatic scale and scale below, which are looked up by type, page and slot.
  renderer->SetCyclesShown(data.FlowProfileSettings().profileCycles);
  // Selection, hover line and animation marker belong to work on screen, so they are switched off
  // for the printed picture.
  renderer->SetSelected(false);
  renderer->SetHoverLine(false, 0);
  renderer->SetAnimationMarker(false, 0);
  renderer->SetStepOffset(data.GetGraphStepOffset(type, page, slot));
  renderer->SetAutoScale(data.GetGraphAutoScale(type, page, slot));
  const auto [low, high] = data.GetGraphScale(type, page, slot);
  renderer->SetScale(low, high);
  // Kept per graph type, so every graph of this fragment shares one choice.
  renderer->SetEffectiveGreens(data.GetGraphUseEffectiveGreens(type));
  renderer->SetDisplacements(network.GetStartDisplacement(), network.GetEndDisplacement());
  renderer->SetGreenColours(kEffectiveGreenColour, kActualGreenColour);
  renderer->SetShowUpstreamBands(true);
  renderer->SetShowTitle(true);
  renderer->SetUpstreamLinks(FindUpstreamTravelTimes(network, link.GetNumber(), m_nFlowGroupId));
  // At its natural size: the graph width is the sizing.
  cell->AddParagraph()->AddEnhancedMetafile(RecordDiagramPicture("TRANSYT Graph Metafile", *renderer));
}

// ---- options view ----

CKelvorTransytGraphReportFragmentOptionsView::CKelvorTransytGraphReportFragmentOptionsView(QWidget* parent)
    : CDiagramFragmentOptionsView(kFormId, {IdName, IdShowName, IdPortrait, IdLandscape},
                                  QStringLiteral("TRANSYT Graph Reporting Options"), {IdFlowGroup, IdShowDescription},
                                  parent) {
  QGroupBox* box = OptionsBox();
  QFormLayout* form = Form();
  m_pWidth = new CFocusLossEdit(box);
  m_pWidth->setObjectName(QString::number(IdWidth));
  form->addRow(QStringLiteral("Graph Width (mm)"), m_pWidth);
  // Whole millimetres from 1 up to the widest picture a report takes; OnWidthFocusLost checks the
  // value through ReportPictureWidthError as well.
  DeclareNumberField(m_pWidth, kelvor::CNumberRule::Whole(1, kWidestReportPictureMm));
  auto* appearance =
      new QLabel(QStringLiteral("The layout and appearance of the graphs will be as in the TRANSYT Graphs View."), box);
  appearance->setWordWrap(true);
  form->addRow(appearance);
  m_pNoGraphsNote = new QLabel(QStringLiteral("NOTE: There are currently no graphs defined"), box);
  m_pNoGraphsNote->setObjectName(QString::number(IdNoGraphsNote));
  m_pNoGraphsNote->setVisible(false);
  form->addRow(m_pNoGraphsNote);
  connect(m_pWidth, &CFocusLossEdit::focusLost, this, [this] { OnWidthFocusLost(); });
  // Shares its handler with the focusLost connection, so the width is stored by the same code
  // whichever of the two calls it.
  WatchNumberOption(m_pWidth, [this] { OnWidthFocusLost(); });
}

bool CKelvorTransytGraphReportFragmentOptionsView::ShowsKind(int kind) const {
  return kind == kFragmentFlowProfileGraphs || kind == kFragmentUniformQueueGraphs || kind == kFragmentOffsetPIGraphs;
}

CKelvorTransytGraphReportFragment* CKelvorTransytGraphReportFragmentOptionsView::GetGraphFragment() const {
  return dynamic_cast<CKelvorTransytGraphReportFragment*>(GetViewFragment());
}

void CKelvorTransytGraphReportFragmentOptionsView::UpdateControls() {
  CDiagramFragmentOptionsView::UpdateControls();
  CKelvorTransytGraphReportFragment* fragment = GetGraphFragment();
  CKelvorDoc* doc = Doc();
  if (!fragment || !doc) return;
  m_pWidth->SetWholeNumber(fragment->m_nGraphWidth);
  // Set on each update, because graphs may have been added or removed since the form was last
  // filled.
  m_pNoGraphsNote->setVisible(doc->GetNetwork().GetGraphPlotPages().GetTotalPlots() <= 0);
}

void CKelvorTransytGraphReportFragmentOptionsView::OnWidthFocusLost() {
  CKelvorTransytGraphReportFragment* fragment = GetGraphFragment();
  if (!fragment) return;
  // The member function passes the field, the stored width, the check that words the error and the
  // label of the edit together, leaving the taking of the value to the shared helper.
  TakeNumberOption(
      m_pWidth, fragment->m_nGraphWidth, [](int mm) { return ReportPictureWidthError("Graph width", mm); },
      "Report: Edit TRANSYT Graph Width");
}
