/*
 * Draws the stages of one signalled node as a row of boxes and turns keys, mouse and menu commands
 * into edits of the model. The base class handles key travel and the start of a drag, and asks the
 * derived view which box is current. The stage view builds a fresh renderer for each hit test or
 * drop, from the same box area it draws with. A drag goes from press through moves to release, and
 * the release reads the drag state and the gap before it clears them. Edits made directly on the
 * stages take an undo checkpoint before the model changes and notify the views afterwards.
 */
#include "timing/stage_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stages.h"
#include "printing/renderer_to_dxf.h"
#include "properties/property_dialogs.h"
#include "properties/stage_properties_dlg.h"
#include "timing/node_view_message.h"
#include "timing/stage_sequence_view.h"
#include "viewcore/command_table.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewcore/stage_renderer.h"
#include "viewcore/stage_sequence_view_renderer.h"
#include "viewkit/qt_save_file_dialog.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_dc.h"
#include "viewkit/widget_ancestors.h"

namespace {

// Null when the view sits in no such frame; both callers test for that and then skip their update.
CStageViewChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CStageViewChildFrame>(view);
}

// Without an application object the text is dropped silently, so no caller may rely on the user
// having seen it.
void ShowMessage(const std::string& text) {
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text);
}

// The program's answer: the "Stage Properties" dialog, run through the property pages' runner.
class CDialogStagePropertiesEditor : public CStagePropertiesEditor {
public:
  bool EditStageProperties(QWidget* parent, CKelvorNetwork& network, CStage& stage) override {
    CDlgStageProperties dialog(network, stage, parent);
    // Accepted only means the user confirmed; whether anything changed is decided by the caller,
    // which compares the minimum before and after.
    return RunModal(dialog) == QDialog::Accepted;
  }
};

// Used for the copy and the DXF export only; on screen the margins come from GetTopMargin() and
// GetBottomMargin().
constexpr int kExportMarginPixels = 160;
constexpr int kMarkerWidth = 20;

}  // namespace

// ---- CStageGridBoxView ----

CKelvorDoc* CStageGridBoxView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CKelvorNode* CStageGridBoxView::GetShownNode() const { return FindNodeOfView(GetKelvorDoc(), m_nKey); }

// Guards most handlers below. True implies that GetShownNode() is not null, which is why
// GetStages() may use the node without a test of its own.
bool CStageGridBoxView::HasSignalledNode() const {
  const CKelvorNode* node = GetShownNode();
  return node != nullptr && node->GetNodeType() == NodeTypeSignalled;
}

void CStageGridBoxView::SelectAt(const QPoint& client) {
  if (SelectElementAt(client)) {
    setCursor(Qt::SizeAllCursor);
    // The drag starts at the press, before any movement. A plain click is harmless because the gap
    // is still -1 at the release, and Drop() ignores a negative gap.
    m_dragState = DragWithin;
  }
  // A press on empty space takes the red frame away at once.
  update();
}

// A place past the end is clamped: with 4 boxes, place 7 selects box 4. An empty row or a place
// below 1 leaves the selection alone.
void CStageGridBoxView::MoveCurrentBox(int place) {
  const int count = GetBoxCount();
  if (count <= 0 || place < 1) return;
  SelectBox(std::min(place, count));
  if (m_columns.Reveal(std::min(place, count), GetMaxBoxCount())) UpdateScrollBars();
  update();
}

void CStageGridBoxView::keyPressEvent(QKeyEvent* event) {
  // While a box is dragged the keys must not move the selection, because the release drops
  // whatever stage is selected then. Ctrl and Alt combinations go to the base class.
  if (!HasSignalledNode() || m_dragState != DragNone || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    CGridBoxView::keyPressEvent(event);
    return;
  }
  const int current = GetCurrentBox(), count = GetBoxCount();
  switch (event->key()) {
    case Qt::Key_Left: MoveCurrentBox(StepCurrentBox(current, count, EGridBoxStep::Back)); break;
    case Qt::Key_Right: MoveCurrentBox(StepCurrentBox(current, count, EGridBoxStep::On)); break;
    case Qt::Key_Home: MoveCurrentBox(StepCurrentBox(current, count, EGridBoxStep::First)); break;
    case Qt::Key_End: MoveCurrentBox(StepCurrentBox(current, count, EGridBoxStep::Last)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current != 0) OpenCurrentBox();
      break;
    // Returns before the accept below, so the base class alone decides what becomes of a key not
    // handled here.
    default: CGridBoxView::keyPressEvent(event); return;
  }
  event->accept();
}

bool CStageGridBoxView::focusNextPrevChild(bool next) {
  const int current = GetCurrentBox(), count = GetBoxCount();
  // With 3 boxes and none current, Tab goes to 1 and Shift+Tab to 3. From box 3, Tab gives 4,
  // which is out of range, so the focus leaves the view. In an empty row both directions fall out
  // of range at once.
  const int to = current == 0 ? (next ? 1 : count) : current + (next ? 1 : -1);
  if (HasSignalledNode() && m_dragState == DragNone && to >= 1 && to <= count) {
    MoveCurrentBox(to);
    return true;
  }
  return CGridBoxView::focusNextPrevChild(next);
}

void CStageGridBoxView::focusInEvent(QFocusEvent* event) {
  CGridBoxView::focusInEvent(event);
  const bool byTab = event->reason() == Qt::TabFocusReason, byBacktab = event->reason() == Qt::BacktabFocusReason;
  // A box that is already current is kept. In an empty row Shift+Tab passes place 0 and Tab passes
  // 1, and MoveCurrentBox() ignores both.
  if ((byTab || byBacktab) && HasSignalledNode() && GetCurrentBox() == 0)
    MoveCurrentBox(byTab ? 1 : GetBoxCount());
}

void CStageGridBoxView::mousePressEvent(QMouseEvent* event) {
  if (!HasSignalledNode()) return;
  const QPoint client = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    SelectAt(client);
  } else if (event->button() == Qt::RightButton) {
    SelectAt(client);
    // SelectAt() has just started a drag if a box was hit. It is undone before the menu opens, or
    // later mouse moves would go to DragTo() with no left button held.
    m_dragState = DragNone;
    m_dropGap = -1;
    unsetCursor();
    ShowElementContextMenu({client.x(), client.y()});
  }
}

void CStageGridBoxView::mouseMoveEvent(QMouseEvent* event) {
  // DragTo() uses its renderer without a null test, and there is none without a signalled node, so
  // a drag must end here if the node goes away.
  if (!HasSignalledNode()) {
    m_dragState = DragNone;
    unsetCursor();
    return;
  }
  if (m_dragState == DragNone) UpdateHoverCursor(event->position().toPoint());
  else DragTo(event);
}

void CStageGridBoxView::SetUpViewRenderer(CGridBoxViewRenderer& renderer, CDeviceContext* dc, bool showMarker) {
  renderer.SetDC(dc);
  renderer.showMarker = showMarker;
  renderer.markerColumn = m_dropGap;
  // The drop gap is kept as a column alone, so the marker's row is fixed.
  renderer.markerRow = 1;
  renderer.markerWidth = kMarkerWidth;
  renderer.markerColour = RGB(255, 0, 0);
  renderer.firstColumn = m_columns.firstColumn;
  renderer.firstRow = firstRow;
  renderer.topMarginPixels = GetTopMargin();
  renderer.bottomMarginPixels = GetBottomMargin();
}

// Needs a document; the renderer builders of the stage view call it only after HasSignalledNode()
// has succeeded.
int CStageGridBoxView::GetBoxLinkTextHeight() const {
  return 2 * GetKelvorDoc()->GetNetwork().GetNetworkGraphics().GetLinkTextHeight();
}

void CStageGridBoxView::ExportDiagramDxf(CRenderer& renderer, const std::string& suffix) {
  CQtSaveFileDialog desktopDialog(this);
  CSaveFileDialog& dialog = m_saveDialog != nullptr ? *m_saveDialog : desktopDialog;
  CRendererToDxf exporter(renderer, dialog);
  // Only a failure is reported; any other result that did not write a file passes without a
  // message.
  if (exporter.Export(GetDocument()->GetExportName(), suffix) == CRendererToDxf::EResult::Failed)
    ShowMessage(exporter.Error());
}

// ---- CStageView ----

CStageView::CStageView(QWidget* parent) : CStageGridBoxView(parent) {
  // Without tracking, Qt sends moves only while a button is held, and the hover cursor would never
  // be updated.
  setMouseTracking(true);
  setMinimumSize(100, 80);
  const auto node = [this](CCommandUpdate& u) { u.Enable(HasSignalledNode()); };
  // Insert, Delete and Edit work relative to a selected stage, whereas Add needs only the node
  // because it appends at the end.
  const auto selection = [this](CCommandUpdate& u) { u.Enable(HasSignalledNode() && GetSelectedStage() != nullptr); };
  AddCommand(kelvor::cmd::AddStage, [this] { AddStage(); }, node);
  AddCommand(kelvor::cmd::InsertStageBefore, [this] { InsertStage(false); }, selection);
  AddCommand(kelvor::cmd::InsertStageAfter, [this] { InsertStage(true); }, selection);
  AddCommand(kelvor::cmd::DeleteStage, [this] { DeleteStage(); }, selection);
  AddCommand(kelvor::cmd::EditStageProperties, [this] { EditStageProperties(); }, selection);
}

CStageView::~CStageView() = default;

// The pointer belongs to the node shown at this moment; fetch it again after anything that can
// change the document or the node.
CStages* CStageView::GetStages() const {
  if (!HasSignalledNode()) return nullptr;
  return &GetShownNode()->GetSignalNodeControl()->GetStages();
}

// Resolves the stored id on each call instead of keeping a pointer. The node number is compared
// too because ids repeat between nodes: with id 2 of node 5 selected, a view now showing node 7
// must not return node 7's stage 2.
CStage* CStageView::GetSelectedStage() const {
  CStages* stages = GetStages();
  if (stages == nullptr || m_selectedStageId == 0 || GetShownNode()->GetNumber() != m_selectedNodeNumber)
    return nullptr;
  return stages->FindStageById(m_selectedStageId);
}

// The number is the stage's place in the row and can change, unlike its id. 0 means no selection,
// and the commands do nothing on it.
int CStageView::GetSelectedStageNumber() const {
  const CStage* stage = GetSelectedStage();
  return stage != nullptr ? stage->GetNumber() : 0;
}

// Null clears both halves of the selection. They must be set together, since GetSelectedStage()
// checks them as a pair.
void CStageView::SelectStage(const CStage* stage) {
  m_selectedStageId = stage != nullptr ? stage->GetId() : 0;
  m_selectedNodeNumber = stage != nullptr && stage->GetNode() != nullptr ? stage->GetNode()->GetNumber() : 0;
}

int CStageView::GetBoxCount() const {
  const CStages* stages = GetStages();
  return stages != nullptr ? stages->GetCount() : 0;
}

void CStageView::SelectBox(int place) {
  if (CStages* stages = GetStages()) SelectStage(stages->GetStage(place));
}

void CStageView::OpenCurrentBox() {
  if (GetSelectedStage() != nullptr) EditStageProperties();
}

void CStageView::UpdateBoxArea() {
  boxArea = StageBoxArea(HasSignalledNode() ? GetShownNode() : nullptr, Preferences().DefStageDrawNonSignalledLinks != 0);
}

std::unique_ptr<CStageViewRenderer> CStageView::CreateStageRenderer(CDeviceContext* dc) {
  if (!HasSignalledNode()) return nullptr;
  auto renderer = std::make_unique<CStageViewRenderer>(GetStages(), boxArea);
  // The marker needs both a gap and a running drag. Over a sequence view this view's gap is -1, so
  // only the target view shows one.
  SetUpViewRenderer(*renderer, dc, m_dropGap >= 0 && m_dragState != DragNone);
  renderer->selectedElement = GetSelectedStage();
  renderer->plainNodes = false;
  renderer->linkTextHeight = GetBoxLinkTextHeight();
  return renderer;
}

std::unique_ptr<CGridBoxViewRenderer> CStageView::CreateViewRenderer(CDeviceContext* dc) {
  return CreateStageRenderer(dc);
}

void CStageView::OnDraw(CDeviceContext& dc) {
  // No renderer can be made without a signalled node, so the message takes the place of the base
  // class drawing.
  if (!HasSignalledNode()) {
    DrawNodeViewMessage(dc, ToCRect(ClientRect()), kNoNodeMessage);
    return;
  }
  CStageGridBoxView::OnDraw(dc);
}

void CStageView::OnInitialUpdate() {
  UpdateStageViewTitle();
  CStageGridBoxView::OnInitialUpdate();
}

void CStageView::OnUpdate(QWidget* sender, unsigned hint) {
  // The hint is a set of bits, so one notice can pass several of these tests. The node list in the
  // bar is refilled whatever the hint.
  if ((hint & (HintNetworkData | HintNodeSelection | HintDisplay)) != 0) UpdateStageViewTitle();
  UpdateStageDialogBar();
  // The selected stage and the gap belong to the row shown before, so both go before the base
  // class handles the update.
  if ((hint & HintNodeSelection) != 0) {
    SelectStage(nullptr);
    m_dropGap = -1;
  }
  CStageGridBoxView::OnUpdate(sender, hint);
}

void CStageView::UpdateStageViewTitle() {
  if (CStageViewChildFrame* frame = FrameOf(this))
    frame->SetCaption(QString::fromStdString(NodeViewTitle("Stage View", m_nKey, GetShownNode())));
}

void CStageView::UpdateStageDialogBar() {
  CStageViewChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  if (frame == nullptr || doc == nullptr) return;
  FillNodeListOfView(*frame->GetDialogBar(), *doc, m_nKey);
}

void CStageView::OnNodePicked(int data) { PickNodeOfView(*this, data); }

// ---- the mouse ----

bool CStageView::SelectElementAt(const QPoint& client) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageViewRenderer> renderer = CreateStageRenderer(&dc);
  CStage* stage = renderer ? renderer->ElementAtPoint(ToLogical(client)) : nullptr;
  SelectStage(stage);
  return stage != nullptr;
}

void CStageView::DragTo(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  // The markers of this view and of the sequence view last under the drag go; the window under
  // the cursor sets its own again.
  const bool markerShown = m_dropGap >= 0;
  m_dropGap = -1;
  if (m_dropTargetView) m_dropTargetView->SetDropGap(-1);
  m_dropTargetView = nullptr;
  const QPoint global = event->globalPosition().toPoint();
  // The view's own area is tested first. Qt keeps sending moves here while the button is held,
  // even outside the widget, which is how the cursor can be followed onto a sequence view.
  if (ClientRect().contains(client)) {
    setCursor(Qt::SizeAllCursor);
    m_dragState = DragWithin;
    CWidgetDC dc(this);
    OnPrepareDC(dc);
    std::unique_ptr<CStageViewRenderer> renderer = CreateStageRenderer(&dc);
    const CGridBoxHit gap = renderer->HitTestGap(ToLogical(client));
    // A negative column means no gap, and Drop() then does nothing.
    m_dropGap = gap.column;
  } else if (CStageSequenceView* target = SequenceViewAt(global)) {
    setCursor(Qt::SizeAllCursor);
    m_dragState = DragOverSequence;
    m_dropTargetView = target;
    target->SetDropGap(target->GapAtClientPoint(target->mapFromGlobal(global)));
  } else {
    setCursor(Qt::ForbiddenCursor);
    m_dragState = DragRefused;
  }
  // Repaints when a marker has to be removed or drawn. On leaving the view the old marker costs
  // one repaint, and further moves outside cost none.
  if (markerShown || m_dropGap >= 0) update();
}

CStageSequenceView* CStageView::GetDropTargetView() const { return m_dropTargetView.data(); }

CStageSequenceView* CStageView::SequenceViewAt(const QPoint& global) const {
  const CKelvorNode* node = GetShownNode();
  if (node == nullptr) return nullptr;
  // widgetAt() gives the innermost widget, so the parents are climbed until a sequence view turns
  // up. The first one found settles it: if it shows another node the drop is refused, and no outer
  // widget is tried.
  for (QWidget* w = QApplication::widgetAt(global); w != nullptr; w = w->parentWidget()) {
    if (auto* view = dynamic_cast<CStageSequenceView*>(w)) {
      const CKelvorNode* shown = view->HasSignalledNode() ? view->GetShownNode() : nullptr;
      return shown != nullptr && shown->GetNumber() == node->GetNumber() ? view : nullptr;
    }
  }
  return nullptr;
}

void CStageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Both drops read the drag state and the gap, so they must run before the resets below. Neither
  // changes the state, so at most one of them runs; a refused drag goes straight to the resets.
  if (m_dragState == DragWithin) Drop();
  if (m_dragState == DragOverSequence) DropIntoSequence();
  if (m_dropTargetView) m_dropTargetView->SetDropGap(-1);
  m_dropTargetView = nullptr;
  m_dragState = DragNone;
  m_dropGap = -1;
  UpdateHoverCursor(event->position().toPoint());
  update();
}

void CStageView::DropIntoSequence() {
  CStageSequenceView* target = m_dropTargetView;
  CStage* stage = GetSelectedStage();
  if (target == nullptr || stage == nullptr || target->GetDropGap() < 0) return;
  // The position is worked out while the target still has its gap; the next line clears the gap,
  // so that the marker is gone before the sequence changes.
  const int position = StageSequenceDropPosition(target->PositionAtGap(target->GetDropGap()));
  target->SetDropGap(-1);
  m_dropTargetView = nullptr;
  CStageSequence* sequence = target->GetShownSequence();
  if (sequence == nullptr) return;
  InsertStageIntoSequence(*this, *GetKelvorDoc(), *sequence, position, stage, "Insert Stage Into Stage Sequence");
}

void CStageView::Drop() {
  CStage* stage = GetSelectedStage();
  if (m_dropGap < 0 || stage == nullptr) return;
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageViewRenderer> renderer = CreateStageRenderer(&dc);
  // The gap is turned into a stage number relative to the dragged stage. A result of 0 means there
  // is nothing to move, and the return below comes before the checkpoint, so no empty undo step is
  // left.
  const int target = StageRenumberTarget(stage->GetNumber(), renderer->NumberAtGap(m_dropGap));
  m_dropGap = -1;
  if (target == 0) return;
  AddUndoCheckpoint("Renumber Stage");
  stage->MoveToNumber(target);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CStageView::UpdateHoverCursor(const QPoint& client) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageViewRenderer> renderer = CreateStageRenderer(&dc);
  if (!renderer) {
    unsetCursor();
    return;
  }
  const CPoint point = ToLogical(client);
  const CGridBoxHit hit = renderer->HitTestBox(point);
  CStage* stage = renderer->ElementAtPoint(point);
  // Links and the minimum caption are left out because a double click does something else there,
  // so they do not get the drag cursor.
  const bool onBox = stage != nullptr && stage->GetNumber() >= 1 && stage->GetNumber() <= renderer->GetBoxCount(1) &&
                     renderer->LinkAt(point) == nullptr &&
                     !IsPointInCaption(&dc, point, hit.column, hit.row, CStageViewRenderer::MinimumCaption(stage),
                                       renderer->GetBottomMargin());
  if (onBox) setCursor(Qt::SizeAllCursor);
  else unsetCursor();
}

void CStageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DoubleClickAt(event->position().toPoint());
}

void CStageView::DoubleClickAt(const QPoint& client) {
  if (!HasSignalledNode()) return;
  // A double click ends no drag: the press before it started one.
  m_dragState = DragNone;
  m_dropGap = -1;
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageViewRenderer> renderer = CreateStageRenderer(&dc);
  const CPoint point = ToLogical(client);
  const CGridBoxHit hit = renderer->HitTestBox(point);
  CStage* stage = renderer->ElementAtPoint(point);
  if (hit.column < 0 || stage == nullptr) return;
  // Links are tested before the caption, so where the two overlap the link wins. The decision and
  // the edit both take the master link, not the link found under the cursor.
  if (CKelvorLink* link = renderer->LinkAt(point)) {
    // The outcome carries the undo label for run and stop and the message for a refusal. The
    // checkpoint is opened only in RunLinkEdit(), so a refusal decided here never touches the undo
    // history.
    const CStageLinkDoubleClick outcome = DecideStageLinkDoubleClick(*stage, link->GetMasterLink());
    switch (outcome.action) {
      case CStageLinkDoubleClick::RunLink:
      case CStageLinkDoubleClick::StopLink:
        RunLinkEdit(*stage, link->GetMasterLink(), outcome.action == CStageLinkDoubleClick::RunLink, outcome.undoLabel);
        break;
      case CStageLinkDoubleClick::Refuse:
        ShowMessage(outcome.message);
        break;
      case CStageLinkDoubleClick::Nothing:
        break;
    }
    return;
  }
  if (IsPointInCaption(&dc, point, hit.column, hit.row, CStageViewRenderer::MinimumCaption(stage),
                       renderer->GetBottomMargin())) {
    // EditStageProperties() works on the selected stage, so the stage under the cursor must be
    // selected first.
    SelectStage(stage);
    EditStageProperties();
  }
}

// The checkpoint is opened before the edit and settled after it, because only the model can tell
// whether anything changed. Each return closes it, by cancel or by commit. False covers both an
// edit without effect and a refused one.
bool CStageView::RunLinkEdit(CStage& stage, CKelvorLink* masterLink, bool run, const std::string& label) {
  BeginUndoCheckpoint(label);
  try {
    const bool changed = run ? stage.AddLink(masterLink, true) : stage.RemoveLink(masterLink, true);
    if (!changed) {
      CancelUndoCheckpoint();
      return false;
    }
  } catch (const std::range_error& refusal) {
    // The model refuses before it fits any timings: nothing has changed.
    CancelUndoCheckpoint();
    ShowMessage(refusal.what());
    return false;
  }
  CommitUndoCheckpoint();
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  return true;
}

// ---- commands ----

void CStageView::OpenSelf() {
  if (CMultiViewDocument* doc = GetDocument()) doc->OpenView(kViewType, m_nKey, true);
}

void CStageView::AddStage() {
  CStages* stages = GetStages();
  if (stages == nullptr) return;
  OpenSelf();
  AddUndoCheckpoint("Add Stage");
  // Numbers start at 1, so with 3 stages the new one becomes number 4, and in an empty row number
  // 1.
  stages->InsertStage(stages->GetCount() + 1);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CStageView::InsertStage(bool after) {
  CStages* stages = GetStages();
  const int number = GetSelectedStageNumber();
  if (stages == nullptr || number == 0) return;
  OpenSelf();
  AddUndoCheckpoint("Add Stage");
  // With stage 2 selected, "before" inserts at 2 and "after" at 3. The selection is held by id, so
  // it stays on the same stage even when that stage's number moves up.
  stages->InsertStage(after ? number + 1 : number);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CStageView::DeleteStage() {
  CStages* stages = GetStages();
  const int number = GetSelectedStageNumber();
  if (stages == nullptr || number == 0) return;
  OpenSelf();
  CMultiViewApp* app = CMultiViewApp::Instance();
  // Without an application object nobody can be asked, and that counts as a no.
  if (app == nullptr || !app->Prompts().AskYesNoDefaultNoWithIcon(kDeleteQuestion, CUserPrompts::Icon::Warning)) return;
  // The question may have let other windows change the document: look the stage up again.
  stages = GetStages();
  // The number is read again, not just checked: if an earlier stage has gone meanwhile, the
  // selected stage 3 is now 2, and the old number would delete its neighbour.
  const int stillThere = GetSelectedStageNumber();
  if (stages == nullptr || stillThere == 0) return;
  AddUndoCheckpoint("Delete Stage");
  stages->DeleteStage(stillThere);
  // Cleared before the notice goes out, so that no view update runs with the id of a deleted
  // stage.
  SelectStage(nullptr);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CStageView::EditStageProperties() {
  CStage* stage = GetSelectedStage();
  if (stage == nullptr) return;
  static CDialogStagePropertiesEditor desktopEditor;
  CStagePropertiesEditor& editor = m_stageEditor != nullptr ? *m_stageEditor : desktopEditor;
  const int before = stage->GetMinimum();
  // Opened before the dialog, since the network may change while it is up; cancelling is then the
  // one way back for every outcome that is not kept.
  BeginUndoCheckpoint("Edit Stage Properties");
  const bool ok = editor.EditStageProperties(this, GetKelvorDoc()->GetNetwork(), *stage);
  // OK with the minimum as it was changes nothing: no undo step, no change notice.
  if (ok && stage->GetMinimum() != before) {
    CommitUndoCheckpoint();
    GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  } else {
    CancelUndoCheckpoint();
  }
}

// ---- menus ----

void CStageView::ShowStageContextMenu(CPoint client) { ShowPopupMenu(client); }

void CStageView::BuildPopupMenu(QMenu& menu, CPoint) {
  // The right press has already updated the selection, so a box under the cursor brings the stage
  // commands and empty space only Add.
  if (GetSelectedStage() != nullptr) {
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::InsertStageBefore, this, [this] { InsertStage(false); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::InsertStageAfter, this, [this] { InsertStage(true); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::DeleteStage, this, [this] { DeleteStage(); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::EditStageProperties, this, [this] { EditStageProperties(); });
  } else {
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::AddStage, this, [this] { AddStage(); });
  }
  menu.addSeparator();
  CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileCopyDiagram, this, [this] { CopyDiagram(); });
  // Enabled or disabled once, while the menu is being built.
  CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileDiagramDxfExport, this, [this] { ExportDxf(); })->setEnabled(CanExportDxf());
}

// ---- clipboard and DXF ----

std::unique_ptr<CStageViewRenderer> CStageView::CreateExportRenderer(bool plainNodes) {
  if (!HasSignalledNode()) return nullptr;
  // Measured anew instead of taken from boxArea, so the result does not depend on the view having
  // been laid out. The same preference as in UpdateBoxArea() keeps both pictures alike.
  CRect area = StageBoxArea(GetShownNode(), Preferences().DefStageDrawNonSignalledLinks != 0);
  auto renderer = std::make_unique<CStageViewRenderer>(GetStages(), area);
  // SetUpViewRenderer() is not called here, because it would bring in the view's scroll position,
  // drop marker and smaller margins.
  renderer->topMarginPixels = kExportMarginPixels;
  renderer->bottomMarginPixels = kExportMarginPixels;
  renderer->plainNodes = plainNodes;
  renderer->linkTextHeight = GetBoxLinkTextHeight();
  return renderer;
}

void CStageView::CopyDiagram() {
  std::unique_ptr<CStageViewRenderer> renderer = CreateExportRenderer(false);
  // Without a signalled node the clipboard is left as it was.
  if (renderer) CopyRendererToClipboard(*renderer);
}

void CStageView::ExportDxf() {
  std::unique_ptr<CStageViewRenderer> renderer = CreateExportRenderer(true);
  // A renderer exists only for a signalled node, so the node can be used directly. Node 12 gives
  // the suffix "StageView_Node12".
  if (renderer) ExportDiagramDxf(*renderer, kDxfName + std::to_string(GetShownNode()->GetNumber()));
}

// ---- the bar and the frame ----

CStageDialogBar::CStageDialogBar(QWidget* parent)
    : QWidget(parent), CSelectableNodeDialogBarComponent(kComboId), m_combo(new QComboBox) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addStretch(1);
  layout->addWidget(new QLabel(QStringLiteral("Show:")));
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The combo was created without a parent; adding it to the layout makes the bar its Qt parent,
  // which then deletes it.
  layout->addWidget(m_combo);
}

CStageViewChildFrame::CStageViewChildFrame(CMultiViewDocument* document, CStageView* view)
    : CMultiViewChildFrame(document), m_view(view), m_bar(new CStageDialogBar) {
  SetBarAndView(m_bar, view);
  // A pick goes straight to the view, which holds the key; the bar only shows the list.
  m_bar->AttachCombo(m_bar->ComboBox(), view, [view](int data) { view->OnNodePicked(data); });
  // Stands until the view's first update puts the node's own title here.
  SetCaption(QStringLiteral("Stage View: Node -"));
  SetSmallestTrackingSize(QSize(150, 150));
  resize(600, 200);
}
