/*
 * Draws one signalled node's stage timings and lets the mouse change them. A left press stores the
 * run under the pointer, moves with the button held turn the pointer's position into a new start
 * time and apply it to the sequence, and the release closes the drag. Painting, hit testing and
 * dragging each build a short-lived provider and renderer over the same client area, so they agree
 * on where things lie. Changes reach other views as document hints, and OnUpdate turns incoming
 * hints into a repaint, a new title or a refilled bar.
 */
#include "timing/node_stage_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "printing/renderer_to_dxf.h"
#include "timing/node_view_message.h"
#include "properties/typed_fields.h"
#include "viewcore/command_table.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewcore/signal_timings_renderer.h"
#include "viewcore/stage_timings_data_providers.h"
#include "viewkit/metric_client_mapping.h"
#include "viewkit/qt_save_file_dialog.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_ancestors.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

CNodeStageChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CNodeStageChildFrame>(view);
}

// The two differ by HintStageTimings, which marks the steps of a running drag and is left out of
// the closing update.
constexpr unsigned kDragHint = HintNetworkData | HintCurrentFlowGroupOnly | HintStageTimings;  // 1537
constexpr unsigned kDragEndHint = HintNetworkData | HintCurrentFlowGroupOnly;                  // 513

}  // namespace

// ---- CNodeStageView ----

CNodeStageView::CNodeStageView(QWidget* parent) : COSBView(parent) {
  // Without tracking, Qt sends move events only while a button is down, and the time cursor could
  // not follow a hovering pointer.
  setMouseTracking(true);
  setMinimumSize(100, 80);
}

CNodeStageView::~CNodeStageView() = default;

CKelvorDoc* CNodeStageView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CKelvorNode* CNodeStageView::GetTimingsNode() const { return FindNodeOfView(GetKelvorDoc(), m_nKey); }

bool CNodeStageView::HasTimingsNode() const {
  const CKelvorNode* node = GetTimingsNode();
  return node != nullptr && node->IsSignalled();
}

CStageSequence* CNodeStageView::GetSequence() const {
  // The signalled test comes first because the node's signal control is dereferenced below without
  // a test of its own.
  if (!HasTimingsNode()) return nullptr;
  CKelvorNode* node = GetTimingsNode();
  return node->GetSignalNodeControl()->GetSequence(GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
}

void CNodeStageView::OnPrepareDC(CDeviceContext& dc) { PrepareMetricClientMapping(dc, *this); }

CRect CNodeStageView::GetClientArea() const { return GetMetricClientArea(*this); }

// Pointer positions must pass through this before they are compared with anything the renderer
// laid out, since it works in logical units, not pixels.
CPoint CNodeStageView::ToLogical(const QPoint& device) const { return MetricPointFromDevice(*this, device); }

void CNodeStageView::ConfigureForDrawing(CSignalTimingsRenderer& renderer) const {
  renderer.timeScaleInterval = Preferences().TimeScaleInterval;
  renderer.showTimeCursor = true;
  renderer.timeCursor = m_timeCursorSecond;
  // Without a document the renderer keeps its own animation settings.
  if (CKelvorDoc* doc = GetKelvorDoc()) {
    renderer.showAnimationTime = doc->GetDocData().m_bAnimationMode;
    renderer.animationTime = doc->GetDocData().m_nAnimationSecond;
  }
  renderer.animationColour = RGB(255, 0, 0);
  renderer.showIntergreenLines = true;
  renderer.showDelayLines = true;
}

void CNodeStageView::OnDraw(CDeviceContext& dc) {
  // Past this test both node and document exist, so the lines below use them unchecked.
  if (!HasTimingsNode()) {
    DrawNodeViewMessage(dc, ToCRect(rect()), kNoNodeMessage);
    return;
  }
  CNodeStageViewRendererDataProvider provider(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
  CSignalTimingsRenderer renderer(GetClientArea(), &provider);
  ConfigureForDrawing(renderer);
  renderer.DrawInto(dc);
}

void CNodeStageView::OnInitialUpdate() {
  UpdateTimingsViewTitle();
  COSBView::OnInitialUpdate();
}

void CNodeStageView::OnUpdate(QWidget* sender, unsigned hint) {
  (void)sender;
  // A hint with the animation bit but none of the other three renews title and picture and leaves
  // the bar alone, which spares the bar a refill at animation steps. A hint of 0 does the reverse:
  // no bit matches here, but the bar is refilled below.
  if (hint != HintGeometry && (hint & (HintNetworkData | HintNodeSelection | HintDisplay | HintAnimation)) != 0) {
    UpdateTimingsViewTitle();
    update();
  }
  if ((hint & (HintNetworkData | HintNodeSelection | HintDisplay)) != 0 || hint == 0) UpdateTimingsDialogBar();
}

void CNodeStageView::UpdateTimingsViewTitle() {
  CNodeStageChildFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  frame->SetCaption(QString::fromStdString(StageTimingsViewTitle(m_nKey, GetTimingsNode())));
  // The node selector follows every title change.
  if (CKelvorDoc* doc = GetKelvorDoc()) FillNodeListOfView(*frame->GetDialogBar(), *doc, m_nKey);
}

void CNodeStageView::UpdateTimingsDialogBar() {
  CNodeStageChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  CNodeStageDialogBar* bar = frame->GetDialogBar();
  CKelvorNetwork& network = doc->GetNetwork();
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  // Without a current flow group the bar shows an empty name and colour 0, which is black. The
  // fields are only stored here; Show() puts them into the widgets and so has to come last.
  bar->flowGroupName = group != nullptr ? group->GetTitle() : std::string();
  bar->flowGroupColour = group != nullptr ? group->GetColour() : 0;
  bar->timeScaleIntervalSetting = Preferences().TimeScaleInterval;
  bar->SetNodesFrom(*doc, m_nKey);
  bar->Show();
}

void CNodeStageView::OnNodePicked(int data) { PickNodeOfView(*this, data); }

void CNodeStageView::OnTimeScaleIntervalEdited(QLineEdit* edit) {
  // editingFinished comes on Return and again when the box loses focus. Text that was not typed,
  // or whose refusal is still pending, is passed over so that it is not handled twice.
  if (!edit->isModified() || IsRefusalPending(edit)) return;
  // Text that is no whole number, or an interval outside its range, is refused with its message.
  const std::optional<int> typed = TakeNumberField(edit);
  if (!typed) return;
  if (const std::string refusal = TimeScaleIntervalError(*typed); !refusal.empty()) {
    RefuseField(edit, refusal);
    return;
  }
  // Marks the text as dealt with, so a second editingFinished for it stops at the first test.
  edit->setModified(false);
  const int interval = *typed;
  if (interval != Preferences().TimeScaleInterval) {
    // The setting is stored before the views are told, because they read it from Preferences()
    // when they redraw. The update is sent without a sender and carries HintDisplay, on which
    // OnUpdate also refills the bar; hence the early return.
    Preferences().TimeScaleInterval = interval;
    if (CMultiViewDocument* doc = GetDocument()) {
      doc->UpdateAllViews(nullptr, HintDisplay);
      return;
    }
  }
  // The box shows the value in force (a 0 typed over a 1 becomes 1 again).
  UpdateTimingsDialogBar();
}

// ---- the mouse ----

void CNodeStageView::Grab(const QPoint& device) {
  // Cleared first, so that a press without a node leaves no old grab behind. A hit stores the
  // run's position and, through the reference argument, the offset that DragTo hands to
  // StageDragTime on each move.
  m_grabbedRun = 0;
  m_grabOffset = 0;
  if (!HasTimingsNode()) return;
  CNodeStageViewRendererDataProvider provider(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
  CSignalTimingsRenderer renderer(GetClientArea(), &provider);
  m_grabbedRun = FindStageRunAtPoint(renderer, provider, ToLogical(device), m_grabOffset);
}

void CNodeStageView::EndGrab() {
  // The flag is copied and the drag state cleared before the document is told, so updates set off
  // by that call already find the drag over.
  const bool edited = m_editingTimings;
  m_editingTimings = false;
  m_grabbedRun = 0;
  m_grabOffset = 0;
  // Only a drag that changed the timings tells the document; a plain click leaves it unmodified.
  if (edited)
    if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViewsWithHint(this, kDragEndHint);
}

void CNodeStageView::DragTo(const QPoint& device, bool shift) {
  CStageSequence* sequence = GetSequence();
  CStageRun* run = sequence != nullptr ? sequence->GetStageRun(m_grabbedRun) : nullptr;
  if (run == nullptr) {
    // The node or its run is gone (an undo replaced the network): the drag ends here.
    m_grabbedRun = 0;
    return;
  }
  CNodeStageViewRendererDataProvider provider(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
  CSignalTimingsRenderer renderer(GetClientArea(), &provider);
  const int target = StageDragTime(renderer, ToLogical(device).x, m_grabOffset, sequence->GetCycleTime());
  // A move that yields the start time the run already has ends here, before a checkpoint is
  // opened.
  if (target == run->GetStartTime()) return;
  const bool first = !m_editingTimings;
  // The checkpoint must open before the sequence is touched. It is committed with the first step
  // that changes something, and m_editingTimings then keeps later steps from opening another. For
  // example, if the first step is refused, the second works and the third works, the first
  // checkpoint is cancelled, the second committed, and the third step adds none, so one undo takes
  // back the whole drag.
  if (first) BeginUndoCheckpoint(kEditLabel);
  const bool changed = ApplyStageDragStep(*sequence, m_grabbedRun, target, shift);
  if (first) {
    if (changed) {
      CommitUndoCheckpoint();
      m_editingTimings = true;
    } else {
      CancelUndoCheckpoint();
    }
  }
  if (changed) GetKelvorDoc()->UpdateAllViewsWithHint(this, kDragHint);
}

void CNodeStageView::mousePressEvent(QMouseEvent* event) {
  if (!HasTimingsNode()) return;
  if (event->button() == Qt::LeftButton) {
    Grab(event->position().toPoint());
    return;
  }
  if (event->button() == Qt::RightButton) {
    // A right press during a left drag first closes that drag, closing update included, before the
    // menu takes over the mouse.
    EndGrab();
    Grab(event->position().toPoint());
    // No drag goes on after the menu.
    EndGrab();
    // Takes the time cursor out of the picture, since the pointer moves on to the menu.
    m_timeCursorSecond = -1;
    update();
    QMenu menu(this);
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileDiagramDxfExport, this, [this] { ExportDxf(); })
        ->setEnabled(CanExportDxf());
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileCopyDiagram, this, [this] { CopyDiagram(); });
    ShowTimingsContextMenu(menu, event->globalPosition().toPoint());
  }
}

void CNodeStageView::ShowTimingsContextMenu(QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); }

void CNodeStageView::mouseMoveEvent(QMouseEvent* event) {
  if (!HasTimingsNode()) {
    m_grabbedRun = 0;
    unsetCursor();
    return;
  }
  const QPoint device = event->position().toPoint();
  // The button is tested as well as the grab: if the release never reached this view, a move
  // without the left button only hovers and changes no timings.
  if (m_grabbedRun != 0 && (event->buttons() & Qt::LeftButton)) {
    DragTo(device, event->modifiers() & Qt::ShiftModifier);
    m_timeCursorSecond = -1;
  } else {
    CNodeStageViewRendererDataProvider provider(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
    CSignalTimingsRenderer renderer(GetClientArea(), &provider);
    const CPoint point = ToLogical(device);
    m_timeCursorSecond = TimeCursorSecondAt(renderer, point, provider.GetCycleTime(1));
    int offset = 0;
    // Uses the same hit test as Grab, so the sizing cursor appears just where a left press would
    // take hold. The offset is needed for the call only.
    if (FindStageRunAtPoint(renderer, provider, point, offset) != 0) setCursor(Qt::SizeHorCursor);
    else unsetCursor();
  }
  update();
}

void CNodeStageView::mouseReleaseEvent(QMouseEvent* event) {
  // No test for a node here: a drag must also end when its node has gone in the meantime.
  if (event->button() == Qt::LeftButton) EndGrab();
}

void CNodeStageView::leaveEvent(QEvent* event) {
  // Leaving the view during a drag keeps the grab, and a repaint is asked for only if a time
  // cursor was showing.
  if (m_grabbedRun == 0 && m_timeCursorSecond != -1) {
    m_timeCursorSecond = -1;
    update();
  }
  COSBView::leaveEvent(event);
}

// ---- clipboard and DXF ----

namespace {
// The diagram on its default area, as clipboard copies and DXF exports draw it.
struct CExportDrawing {
  // The order of these members matters: area is computed from provider, and renderer is built from
  // both. The renderer also gets the address of provider, so a copy of this struct would still
  // point into the original.
  CNodeStageViewRendererDataProvider provider;
  CRect area;
  CSignalTimingsRenderer renderer;
  CExportDrawing(CKelvorNode* node, int flowGroupId)
      : provider(node, flowGroupId), area(Bounds(provider)), renderer(area, &provider) {
    // Time cursor and animation time are not set here as they are for the screen, because they
    // belong to the moment and not to the diagram.
    renderer.timeScaleInterval = Preferences().TimeScaleInterval;
    renderer.showIntergreenLines = true;
    renderer.showDelayLines = true;
  }
  static CRect Bounds(const CNodeStageViewRendererDataProvider& p) {
    CRect r;
    // The area follows from the row count alone, so the size of the window has no effect on a copy
    // or export.
    ComputeSignalTimingsBounds(r, p.GetRowCount(1));
    return r;
  }
};
}  // namespace

void CNodeStageView::CopyDiagram() {
  // CanCopyDiagram() answers true even without a signalled node, so the command has to do nothing
  // here by itself.
  if (!HasTimingsNode()) return;
  CExportDrawing drawing(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
  CopyRendererToClipboard(drawing.renderer);
}

void CNodeStageView::ExportDxf() {
  if (!HasTimingsNode()) return;
  CExportDrawing drawing(GetTimingsNode(), GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
  CQtSaveFileDialog desktopDialog(this);
  CSaveFileDialog& dialog = m_saveDialog != nullptr ? *m_saveDialog : desktopDialog;
  CRendererToDxf exporter(drawing.renderer, dialog);
  // Only a failed export is reported; any other result ends without a message.
  if (exporter.Export(GetDocument()->GetExportName(), kDxfName) == CRendererToDxf::EResult::Failed)
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(exporter.Error());
}

// ---- CNodeStageDialogBar ----

CNodeStageDialogBar::CNodeStageDialogBar(QWidget* parent)
    : QWidget(parent), CSelectableNodeDialogBarComponent(kComboId), m_swatch(new QLabel), m_name(new CElidedLabel),
      m_interval(new QLineEdit), m_combo(new QComboBox) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  m_swatch->setFixedSize(16, 16);
  m_swatch->setAutoFillBackground(true);
  m_swatch->setFrameShape(QFrame::Box);
  m_name->setToolTip(QStringLiteral("Flow Group Name"));
  m_name->setMinimumWidth(80);
  layout->addWidget(m_swatch);
  layout->addWidget(m_name, 1);
  auto* intervalLabel = new QLabel(QStringLiteral("Time Scale Interval"));
  intervalLabel->setBuddy(m_interval);
  // Declares the field's rule of whole numbers from 1 to 300; the view reads the text back through
  // TakeNumberField.
  DeclareNumberField(m_interval, kelvor::CNumberRule::Whole(1, 300));
  layout->addWidget(intervalLabel);
  m_interval->setMaximumWidth(m_interval->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  layout->addWidget(m_interval);
  layout->addSpacing(8);
  layout->addWidget(new QLabel(QStringLiteral("Show:")));
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(m_combo);
}

void CNodeStageDialogBar::Show() {
  m_name->setText(ShownText(flowGroupName));
  QPalette palette = m_swatch->palette();
  // A COLORREF holds red in its lowest byte, so it is taken apart before it goes to QColor:
  // 0x0000FF gives (255, 0, 0), red.
  palette.setColor(QPalette::Window,
                   QColor(GetRValue(flowGroupColour), GetGValue(flowGroupColour), GetBValue(flowGroupColour)));
  m_swatch->setPalette(palette);
  // setText also clears the modified mark, so a value put in here is not taken for typed text when
  // the box loses focus.
  m_interval->setText(QString::number(timeScaleIntervalSetting));
  FillNodeList();
}

// ---- CNodeStageChildFrame ----

CNodeStageChildFrame::CNodeStageChildFrame(CMultiViewDocument* document, CNodeStageView* view)
    : CMultiViewChildFrame(document), m_view(view), m_bar(new CNodeStageDialogBar) {
  SetBarAndView(m_bar, view);
  m_bar->AttachCombo(m_bar->ComboBox(), view, [view](int data) { view->OnNodePicked(data); });
  // The view is the context object, so Qt drops the connection when the view is destroyed and the
  // lambda cannot reach it afterwards.
  connect(m_bar->IntervalEdit(), &QLineEdit::editingFinished, view,
          [this] { m_view->OnTimeScaleIntervalEdited(m_bar->IntervalEdit()); });
  // Stands until UpdateTimingsViewTitle() puts in the title of the node shown.
  SetCaption(QStringLiteral("Stage Timings View: Node -"));
  SetSmallestTrackingSize(QSize(300, 250));
  resize(600, 400);
}
