/*
 * Draws a time distance diagram of a chosen route into a report and lets the user edit its
 * options. RenderDiagram does not draw the document's route itself but a temporary copy bound to
 * the fragment's flow group, from which the bounds and the picture are made. The options view
 * works directly on the fragment: UpdateControls shows its values, and the route and direction
 * handlers add an undo checkpoint, store the new value and then broadcast the edit, in that order.
 */
#include "reportbuilder/td_diagram_fragment.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/td_routes.h"
#include "reportbuilder/diagram_picture.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "properties/typed_fields.h"
#include "reports/report_document.h"
#include "viewcore/td_graph_view_logic.h"
#include "viewcore/td_graph_view_renderer.h"
#include "document/shown_text.h"

void CKelvorTDDiagramReportFragment::Render(CReportSourceDocument* document, CReportBodiesOwner* section,
                                            CReportDefinition*) {
  CKelvorDoc* doc = KelvorDocOfSource(document);
  // A missing document and an unknown flow group end the same way, before a heading is added.
  // RenderDiagram uses its document untested and depends on this check.
  if (!doc || !doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_nFlowGroupId)) {
    section->AddParagraph("Flow Group not specified for Time Distance Diagram");
    return;
  }
  CReportTableCell* content = AddHeadingBlock(section, MakeHeadingLines(*this, doc));
  CReportParagraph* paragraph = content->AddParagraph();
  // The alignment is set here, before the outcome is known, so it applies to the picture as well
  // as to the text for a missing route.
  paragraph->m_properties.GetParagraphProperties()->SetAlignment(2);
  RenderDiagram(doc, paragraph);
}

void CKelvorTDDiagramReportFragment::RenderDiagram(CKelvorDoc* document, CReportParagraph* paragraph) const {
  CKelvorNetwork& network = document->GetNetwork();
  const CTDRoute* route = network.GetRoutes().FindRouteById(m_nRoute);
  // The id is looked up again at each rendering, so a route that was deleted or lost its
  // connection after being chosen gives the text instead of a picture.
  if (!route || !route->IsConnected()) {
    paragraph->AddText(kNoRouteText);
    return;
  }
  // The same links, their elements answering for the fragment's flow group: the document's
  // route and its current flow group stay as they are.
  CKelvorTDRoute bound(&network, m_nFlowGroupId);
  CTDRoute::CTDLinkIter links(*route);
  // Links are added in the route's own order and by number, so none of the document route's link
  // objects is handed to the copy.
  for (const CTDLink* link = links.First(); link; link = links.Next()) bound.AddDownstreamLink(link->GetLinkNumber());

  const CNetworkFlowGroup* group = network.GetNetworkFlowGroup(m_nFlowGroupId);
  // The stored option stays unchanged; only the drawn count is limited. A limited value of -1
  // becomes 0 here, while 3 stays 3.
  const int cycles = std::max(0, LimitTDNumberOfCycles(m_nNumberOfCycles));
  // Both the bounds and the drawing use the bound copy, not the document's route. The renderer
  // receives its address, so the copy has to live until the picture is recorded. Without a network
  // flow group the cycle time passed is 0.
  CTDGraphViewRenderer renderer(ComputeTDDiagramBounds(bound), &bound, m_nDisplayDirection,
                                group ? group->GetCycleTime() : 0, cycles);
  AddDiagramPicture(*paragraph, RecordDiagramPicture("Time Distance Diagram Metafile", renderer), m_nScale);
}

// ---- options view ----

CKelvorTDDiagramReportFragmentOptionsView::CKelvorTDDiagramReportFragmentOptionsView(QWidget* parent)
    : CDiagramFragmentOptionsView(kFormId, {IdName, IdShowName, IdPortrait, IdLandscape},
                                  QStringLiteral("Time Distance Diagram Reporting Options"),
                                  {IdFlowGroup, IdShowDescription}, parent) {
  QGroupBox* box = OptionsBox();
  QFormLayout* form = Form();

  m_pRoute = new QComboBox(box);
  m_pRoute->setObjectName(QString::number(IdRoute));
  // Bases the width of the box on the minimum length below instead of the longest entry, as an
  // entry with a long link list would otherwise stretch the form.
  m_pRoute->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_pRoute->setMinimumContentsLength(24);
  form->addRow(QStringLiteral("Route"), m_pRoute);
  m_pCycles = new CFocusLossEdit(box);
  m_pCycles->setObjectName(QString::number(IdCycles));
  form->addRow(QStringLiteral("Number of cycles to display"), m_pCycles);
  DeclareNumberField(m_pCycles, kelvor::CNumberRule::Whole(0, kMaxTDNumberOfCycles));

  auto* direction = new QGroupBox(QStringLiteral("Display Direction"), box);
  auto* directionLayout = new QVBoxLayout(direction);
  // Both buttons have the same parent, which makes Qt treat them as exclusive: choosing one clears
  // the other.
  m_pTopToBottom = new QRadioButton(QStringLiteral("Display route from top to bottom"), direction);
  m_pTopToBottom->setObjectName(QString::number(IdTopToBottom));
  m_pBottomToTop = new QRadioButton(QStringLiteral("Display route from bottom top"), direction);
  m_pBottomToTop->setObjectName(QString::number(IdBottomToTop));
  directionLayout->addWidget(m_pTopToBottom);
  directionLayout->addWidget(m_pBottomToTop);
  form->addRow(direction);

  m_pScale = new QComboBox(box);
  m_pScale->setObjectName(QString::number(IdScale));
  FillScaleCombo(m_pScale);
  form->addRow(QStringLiteral("Scale"), m_pScale);

  // This signal also fires when code changes the index, not just the user, which is why
  // FillRouteCombo has to silence the box.
  connect(m_pRoute, &QComboBox::currentIndexChanged, this, [this] { OnRouteSelected(); });
  connect(m_pCycles, &CFocusLossEdit::focusLost, this, [this] { OnCyclesFocusLost(); });
  WatchNumberOption(m_pCycles, [this] { OnCyclesFocusLost(); });
  // Qt sends clicked for a user's click but not for setChecked, so UpdateControls can set these
  // buttons without causing an edit. The numbers 0 and 1 are the values stored in the fragment and
  // compared there.
  connect(m_pTopToBottom, &QAbstractButton::clicked, this, [this] { OnDirection(0); });
  connect(m_pBottomToTop, &QAbstractButton::clicked, this, [this] { OnDirection(1); });
  connect(m_pScale, &QComboBox::currentIndexChanged, this, [this] { OnScaleSelected(m_pScale, Fragment(), *this); });
}

CKelvorTDDiagramReportFragment* CKelvorTDDiagramReportFragmentOptionsView::Fragment() const {
  // Null for a missing fragment or one of another kind; the methods below return early in that
  // case.
  return dynamic_cast<CKelvorTDDiagramReportFragment*>(GetViewFragment());
}

void CKelvorTDDiagramReportFragmentOptionsView::UpdateControls() {
  CDiagramFragmentOptionsView::UpdateControls();
  CKelvorTDDiagramReportFragment* fragment = Fragment();
  if (!fragment || !Doc()) return;
  FillRouteCombo();
  m_pCycles->SetWholeNumber(fragment->m_nNumberOfCycles);
  m_pTopToBottom->setChecked(fragment->m_nDisplayDirection == 0);
  m_pBottomToTop->setChecked(fragment->m_nDisplayDirection == 1);
  SelectScale(m_pScale, fragment);
}

void CKelvorTDDiagramReportFragmentOptionsView::FillRouteCombo() {
  CKelvorTDDiagramReportFragment* fragment = Fragment();
  CKelvorDoc* doc = Doc();
  if (!fragment || !doc) return;
  // Clearing, filling and selecting can each change the current index. Unblocked, they would run
  // OnRouteSelected, which adds an undo checkpoint and, while the list is empty, overwrites the
  // fragment's route with -1. The block lasts to the end of the method, so it covers the final
  // selection too.
  const QSignalBlocker quiet(m_pRoute);
  m_pRoute->clear();
  CTDRoutes::CTDRouteIter routes(doc->GetNetwork().GetRoutes());
  for (const CTDRoute* route = routes.First(); route; route = routes.Next()) {
    // Leaves out the routes that RenderDiagram would refuse to draw.
    if (!route->IsConnected()) continue;
    // The route id travels as item data, so the choice depends neither on the position in the list
    // nor on unique names.
    m_pRoute->addItem(ShownText(route->GetName() + ": " + route->GetLinkListText()), route->GetId());
  }
  // If the stored route is not listed, findData gives -1 and the box shows no selection, while the
  // fragment keeps its id.
  m_pRoute->setCurrentIndex(m_pRoute->findData(fragment->m_nRoute));
}

void CKelvorTDDiagramReportFragmentOptionsView::OnRouteSelected() {
  CKelvorTDDiagramReportFragment* fragment = Fragment();
  if (!fragment) return;
  AddUndoCheckpoint("Report: Edit Time Distance Route");
  // Without a selection the item data is empty and would convert to 0, which could pass for a
  // route id, so -1 is stored explicitly.
  fragment->m_nRoute = m_pRoute->currentIndex() < 0 ? -1 : m_pRoute->currentData().toInt();
  BroadcastReportOptionEdit(*this);
}

void CKelvorTDDiagramReportFragmentOptionsView::OnCyclesFocusLost() {
  CKelvorTDDiagramReportFragment* fragment = Fragment();
  if (!fragment) return;
  // 0 is a diagram of lines and labels only; more cycles than the view draws are refused.
  TakeNumberOption(m_pCycles, fragment->m_nNumberOfCycles, &TDNumberOfCyclesError,
                   "Report: Edit Time Distance Number Of Cycles");
}

void CKelvorTDDiagramReportFragmentOptionsView::OnDirection(int direction) {
  CKelvorTDDiagramReportFragment* fragment = Fragment();
  if (!fragment) return;
  // The checkpoint comes before the assignment so that it is taken while the fragment still has
  // the old direction; the broadcast follows once the new one is stored.
  AddUndoCheckpoint(direction == 0 ? "Report: Set Time Distance Display Top To Bottom"
                                   : "Report: Set Time Distance Display Bottom To Top");
  fragment->m_nDisplayDirection = direction;
  BroadcastReportOptionEdit(*this);
}
