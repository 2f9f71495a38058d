// The program's report builder: its kinds and options views, the document's reports, and the
// template commands, which read and write templates through the document's option cards.
#include <exception>

#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "model/flow_groups.h"
#include "reportbuilder/fragment_option_cards.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/report_builder_view.h"
#include "reportbuilder/report_file_io.h"
#include "reportbuilder/results_options_views.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/text_fragments.h"
#include "reportbuilder/transyt_graph_fragments.h"
#include "viewcore/report_builder_logic.h"

namespace {

// Stands for the other eFileError values and for standard exceptions during reading; a later
// version has its own text.
const char* const kInvalidTemplateMessage =
    "The file is not a valid report template file. Please consult Technical Support\n";
const char* const kLaterTemplateMessage =
    "The report template file was created on a later software version which is not compatible with this version.\n";

// Returns a maker and creates no view yet: a new View is built at each call of the maker, without
// a parent, so its constructor must work with no arguments.
template <class View>
ReportFragmentKind::OptionsViewMaker Make() {
  return [] { return new View; };
}

}  // namespace

// Does nothing without a current report, a card factory or prompts, and nothing when the dialog is
// cancelled.
void CReportBuilderView::OnSaveAsTemplate() {
  CReportDefinition* report = m_data.GetCurrentReport();
  CCardDerivedReportFragmentAbstractFactory* cards = GetCardReportFragmentFactory();
  CUserPrompts* prompts = CMultiViewApp::AppPrompts();
  if (!report || !cards || !prompts) return;
  const auto chosen = prompts->AskSaveFileName("Report Save Template As", ProposedTemplateFileName(report->GetTitle()),
                                               "Report Templates (*.rep)");
  if (!chosen) return;
  // Completed before writing, so that the failure message names the path that was tried.
  const std::string path = WithDefaultExtension(*chosen, ".rep");
  std::string error;
  if (!WriteReportTemplateFile(path, report, cards, &error))
    prompts->ShowMessage("The report template could not be saved to " + path + ": " + error);
}

// Adds a report at the end of the list and fills it from the chosen file. The file is read
// straight into the new definition, so a failure midway has to take that definition out again.
void CReportBuilderView::OnCreateFromTemplate() {
  CCardDerivedReportFragmentAbstractFactory* cards = GetCardReportFragmentFactory();
  CUserPrompts* prompts = CMultiViewApp::AppPrompts();
  if (!cards || !prompts || !m_data.m_pDefinitions) return;
  const auto path = prompts->AskOpenFileName("Create Report From Template", "Report Templates (*.rep)", ".rep");
  if (!path) return;
  // Opened after the file is chosen, so that cancelling the dialog leaves no checkpoint behind,
  // and before the list changes, so that it comes ahead of the new report.
  BeginUndoCheckpoint("Report: Create From Template");
  // Positions count from 1: with 2 reports in the list n is 3, the placeholder title says Report
  // 3, and a failure deletes definition 3.
  const int n = m_data.m_pDefinitions->GetCount() + 1;
  CReportDefinition* report = m_data.m_pDefinitions->CreateDefinition(n);
  // Set before the file is read, so that a title set by the reading replaces it.
  report->m_strTitle = "<Enter Report " + std::to_string(n) + " Title Here>";
  const char* failure = nullptr;
  try {
    ReadReportTemplateFile(*path, report, cards);
  } catch (eFileError error) {
    failure = error == eFileErrorLaterVersion ? kLaterTemplateMessage : kInvalidTemplateMessage;
  } catch (const std::exception&) {
    failure = kInvalidTemplateMessage;
  }
  if (failure) {
    // A template that cannot be read leaves no trace in the reports or the undo list.
    m_data.m_pDefinitions->DeleteDefinition(n);
    CancelUndoCheckpoint();
    prompts->ShowMessage(failure);
    return;
  }
  CommitUndoCheckpoint();
  // Made current before UpdateViews, so that the views are refreshed with the new report already
  // chosen.
  m_data.m_nCurrentReportPosition = n;
  UpdateViews();
  MarkModified();
}

CKelvorReportBuilderView::CKelvorReportBuilderView(QWidget* parent) : CReportBuilderView(parent) {}

CKelvorReportBuilderView::~CKelvorReportBuilderView() = default;

void CKelvorReportBuilderView::TakeDocumentReports() {
  // Open and undo fill the same list again, so the pointer stays good; taken afresh anyway.
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument()))
    GetBuilderData().m_pDefinitions = &doc->GetDocData().GetReportDefinitions();
}

// Sets the view up in order: the document's reports, the options view of each fragment kind, the
// card factory, and the base class last, so that its first update finds them in place. A new kind
// needs its registration here as well as its entry in the fragment factory's table.
void CKelvorReportBuilderView::OnInitialUpdate() {
  TakeDocumentReports();
  const auto name = [](int kind) { return std::string(GetReportFragmentKindName(kind)); };
  RegisterFragmentKind(kFragmentNetworkDiagram, name(kFragmentNetworkDiagram),
                       Make<CKelvorNetworkDiagramReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentStageSequenceDiagram, name(kFragmentStageSequenceDiagram),
                       Make<CKelvorStageSequenceDiagramReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentStagesDiagram, name(kFragmentStagesDiagram),
                       Make<CKelvorStageDiagramReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentStageTimingsDiagram, name(kFragmentStageTimingsDiagram),
                       Make<CKelvorStageTimingsDiagramReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentIntergreenTable, name(kFragmentIntergreenTable),
                       Make<CKelvorIntergreenTableReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentPhaseIntergreenTable, name(kFragmentPhaseIntergreenTable),
                       Make<CKelvorPhaseIntergreenTableReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentPhaseIntergreenConversion, name(kFragmentPhaseIntergreenConversion),
                       Make<CKelvorPhaseIntergreenConversionReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentTimeDistanceDiagram, name(kFragmentTimeDistanceDiagram),
                       Make<CKelvorTDDiagramReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentTransytCards, name(kFragmentTransytCards),
                       Make<CKelvorTransytCardsReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentPrtFile, name(kFragmentPrtFile), Make<CKelvorPrtFileReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentNodeResults, name(kFragmentNodeResults),
                       Make<CKelvorNodeResultsReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentLinkResults, name(kFragmentLinkResults),
                       Make<CKelvorLinkResultsReportFragmentOptionsView>());
  RegisterFragmentKind(kFragmentSummaryResults, name(kFragmentSummaryResults),
                       Make<CKelvorSummaryResultsReportFragmentOptionsView>());
  // One view class serves the three graph kinds, and another the header and footer; each kind
  // still gets its own registration and name.
  for (int kind : {kFragmentFlowProfileGraphs, kFragmentUniformQueueGraphs, kFragmentOffsetPIGraphs})
    RegisterFragmentKind(kind, name(kind), Make<CKelvorTransytGraphReportFragmentOptionsView>());
  for (int kind : {kFragmentHeader, kFragmentFooter})
    RegisterFragmentKind(kind, name(kind), Make<CHeaderFooterReportFragmentOptionsView>());
  // Called for its effect, which is to have m_pCards made before the base class's update; the
  // result is not needed.
  GetCardReportFragmentFactory();
  CReportBuilderView::OnInitialUpdate();
}

// Hint 64 is dropped before anything is refreshed, the base class's update included. For other
// hints the list pointer is renewed first, ahead of the base class's work.
void CKelvorReportBuilderView::OnUpdate(QWidget* sender, unsigned hint) {
  if (hint == 64) return;
  TakeDocumentReports();
  CReportBuilderView::OnUpdate(sender, hint);
}

// Header and footer are allowed once each. The test is on the kind itself, so a header already
// there does not keep a footer out.
bool CKelvorReportBuilderView::CanAddFragmentKind(int kind) const {
  if (kind == kFragmentHeader || kind == kFragmentFooter)
    return !GetBuilderData().HasFragmentOfKind(kind);
  return true;
}

// Hands out the card factory, made on first need and made again when the document's network is
// another object. The new one destroys the old, so ask for it each time and do not keep the
// pointer. Without a document the last factory is returned, or null if none was made.
CCardDerivedReportFragmentAbstractFactory* CKelvorReportBuilderView::GetCardReportFragmentFactory() {
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!doc) return m_pCards.get();
  // Undo and open may put another network in place: the cards translate through the present one.
  CKelvorNetwork* network = &doc->GetNetwork();
  if (!m_pCards || network != m_pCardsNetwork) {
    m_pCards = std::make_unique<CKelvorCardReportFragmentFactory>(network);
    m_pCardsNetwork = network;
  }
  return m_pCards.get();
}

// The caller owns the source, which holds a reference to the document and so must not outlive it.
// Fragments get the document back through KelvorDocOfSource.
std::unique_ptr<CReportSourceDocument> CKelvorReportBuilderView::MakeReportSource() {
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (!doc) return nullptr;
  return std::make_unique<CKelvorReportSource>(*doc);
}
