/*
 * Draws the stage timings of one signalled node into a report and lets the user edit the options
 * of that drawing. Render settles the document and flow group first, then hands the content cell
 * of the heading block to RenderTimings, which writes either a message or a recorded picture. The
 * options view keeps no copy of the settings: UpdateControls fills the controls from the fragment,
 * and the handlers work on that same fragment.
 */
#include "reportbuilder/stage_timings_fragment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/nodes.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reports/report_document.h"
#include "properties/typed_fields.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewcore/signal_timings_renderer.h"
#include "viewcore/stage_timings_data_providers.h"

void CKelvorStageTimingsDiagramReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                                      CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  // The null test has to come first because the lookup goes through doc. Past this return
  // RenderTimings can rely on a document and on a flow group id that exists.
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId)) {
    section->AddParagraph("Flow Group not specified for Stage Timings Diagram");
    return;
  }
  RenderTimings(doc, AddHeadingBlock(section, MakeHeadingLines(*this, doc)));
}

void CKelvorStageTimingsDiagramReportFragment::RenderTimings(CKelvorDoc* document, CReportTableCell* content) const {
  CReportTableCell* cell = content->AddTable()->AddRow()->AddCell(1, 1);
  CKelvorNode* node = FindChosenNode(document);
  // The order of the tests matters: a missing node ends the chain before anything is called on it.
  // A node marked as signalled but without a signal control gets the same text as an unsignalled
  // one.
  const char* message = !node                                                    ? kNodeNotValidText
                        : !node->IsSignalled() || !node->GetSignalNodeControl() ? kNodeNotSignalledText
                                                                                 : nullptr;
  if (message) {
    cell->AddParagraph(message)->m_properties.GetParagraphProperties()->SetAlignment(2);
    return;
  }
  // The renderer is given the address of this local provider, so the provider must be declared
  // first and the picture recorded before the function returns.
  CNodeStageViewRendererDataProvider provider(node, m_nFlowGroupId);
  CRect area;
  ComputeSignalTimingsBounds(area, node->GetLinksAtNode()->GetSignalLinkCount());
  CSignalTimingsRenderer renderer(area, &provider);
  renderer.timeScaleInterval = m_nTimeScaleInterval;
  renderer.showTimeCursor = false;
  renderer.showAnimationTime = false;
  renderer.showIntergreenLines = true;
  renderer.showDelayLines = true;
  // The renderer settings above must be in place before the recording. The scale plays no part in
  // the recording; it is passed only when the picture is added to the paragraph.
  AddDiagramPicture(*cell->AddParagraph(), RecordDiagramPicture("Stage Timings Metafile", renderer), m_nScale);
}

// ---- options view ----

CKelvorStageTimingsDiagramReportFragmentOptionsView::CKelvorStageTimingsDiagramReportFragmentOptionsView(
    QWidget* parent)
    : CDiagramFragmentOptionsView(kFormId, {IdName, IdShowName, IdPortrait, IdLandscape},
                                  QStringLiteral("Stage Timings Diagram Reporting Options"),
                                  {IdFlowGroup, IdShowDescription}, parent) {
  QGroupBox* box = OptionsBox();
  QFormLayout* form = Form();
  AddNodeBox(box, form, IdNode, IdShowNodeNumber, m_pNode, m_pShowNodeNumber);
  m_pInterval = new CFocusLossEdit(box);
  m_pInterval->setObjectName(QString::number(IdInterval));
  form->addRow(QStringLiteral("Time Scale Interval (s)"), m_pInterval);
  // The limits 1 and 300 belong to the field, while OnIntervalFocusLost passes
  // TimeScaleIntervalError as its own check, so a change of range has to consider both.
  DeclareNumberField(m_pInterval, kelvor::CNumberRule::Whole(1, 300));
  m_pScale = new QComboBox(box);
  m_pScale->setObjectName(QString::number(IdScale));
  FillScaleCombo(m_pScale);
  form->addRow(QStringLiteral("Scale"), m_pScale);

  // Fragment() is called when the signal arrives, not when it is connected, so an edit goes to the
  // fragment the view has at that moment.
  connect(m_pNode, &QComboBox::currentIndexChanged, this, [this] { OnNodeSelected(m_pNode, Fragment(), *this); });
  connect(m_pShowNodeNumber, &QAbstractButton::clicked, this,
          [this] { OnShowNodeNumberClicked(m_pShowNodeNumber, Fragment(), *this); });
  connect(m_pInterval, &CFocusLossEdit::focusLost, this, [this] { OnIntervalFocusLost(); });
  WatchNumberOption(m_pInterval, [this] { OnIntervalFocusLost(); });
  connect(m_pScale, &QComboBox::currentIndexChanged, this, [this] { OnScaleSelected(m_pScale, Fragment(), *this); });
}

CKelvorStageTimingsDiagramReportFragment* CKelvorStageTimingsDiagramReportFragmentOptionsView::Fragment() const {
  // The cast gives null when the view has no fragment or one of another kind, so callers test the
  // result before using its fields.
  return dynamic_cast<CKelvorStageTimingsDiagramReportFragment*>(GetViewFragment());
}

void CKelvorStageTimingsDiagramReportFragmentOptionsView::UpdateControls() {
  CDiagramFragmentOptionsView::UpdateControls();
  CKelvorStageTimingsDiagramReportFragment* fragment = Fragment();
  CKelvorDoc* doc = Doc();
  if (!fragment || !doc) return;
  FillNodeCombo(m_pNode, fragment, doc);
  CKelvorResultSetReportFragmentOptionsViewComponent::SetCheck(m_pShowNodeNumber, &fragment->m_bShowNodeNumber);
  m_pInterval->SetWholeNumber(fragment->m_nTimeScaleInterval);
  SelectScale(m_pScale, fragment);
}

void CKelvorStageTimingsDiagramReportFragmentOptionsView::OnIntervalFocusLost() {
  // Serves both the loss of focus and WatchNumberOption, so the interval is taken by one path.
  // Without a fragment the typed text is left alone.
  CKelvorStageTimingsDiagramReportFragment* fragment = Fragment();
  if (!fragment) return;
  TakeNumberOption(m_pInterval, fragment->m_nTimeScaleInterval, &TimeScaleIntervalError,
                   "Report: Edit Stage Timings Tick Interval");
}
