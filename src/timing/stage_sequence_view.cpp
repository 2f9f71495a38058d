/*
 * Shows one signalled node's stage sequence as a row of boxes and edits it through commands, menu
 * items and dragging. The selection is kept as numbers and looked up again at each use, so a run
 * that has gone gives null instead of a dangling pointer. Drawing, hit testing and dragging get a
 * short-lived renderer from CreateSequenceRenderer, so they share one geometry. An edit takes an
 * undo checkpoint, changes the model and then sends the sequence hint to the document's views.
 * Edits that ask the user something look the sequence up again once the answer is there.
 */
#include "timing/stage_sequence_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/stages.h"
#include "timing/flow_group_swatch.h"
#include "timing/node_view_message.h"
#include "viewcore/node_stage_view_logic.h"
#include "viewcore/stage_sequence_view_renderer.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/widget_dc.h"
#include "viewkit/widget_ancestors.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

// Stage sequence edits change the current flow group's timings only.
constexpr unsigned kSequenceHint = HintNetworkData | HintCurrentFlowGroupOnly;  // 513
constexpr int kExportMarginPixels = 160;
constexpr const char* kAddToEndLabel = "Add Stage To End Of Stage Sequence";
constexpr const char* kInsertLabel = "Insert Stage Into Stage Sequence";

CStageSequenceViewChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CStageSequenceViewChildFrame>(view);
}

// Without a prompts object the text is dropped and the caller carries on.
void ShowMessage(const std::string& text) {
  if (CUserPrompts* prompts = CMultiViewApp::AppPrompts()) prompts->ShowMessage(text);
}

// Until the stage selection dialog is there: the node's stages in a list.
class CListStageChooser : public CStageSequenceStageChooser {
public:
  // The labels differ from one another and the list is not editable, so the row of the chosen text
  // gives the stage: "Stage 3" is at index 2 and returns 3.
  int ChooseStage(QWidget* parent, const CStages& stages) override {
    QStringList items;
    for (int n = 1; n <= stages.GetCount(); ++n) items << QStringLiteral("Stage %1").arg(n);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Select Stage"), QStringLiteral("Stage:"),
                                                 items, 0, false, &ok);
    return ok ? static_cast<int>(items.indexOf(chosen)) + 1 : 0;
  }
};

}  // namespace

bool InsertStageIntoSequence(const CViewWithUndo& view, CKelvorDoc& doc, CStageSequence& sequence, int position,
                             CStage* stage, const std::string& label) {
  if (stage == nullptr) return false;
  // Asked before the checkpoint is opened, so this refusal leaves the undo state untouched.
  if (sequence.IsCycleTooShortToInsert(position, stage)) {
    ShowMessage(kCycleTooShortToAddStageMessage);
    return false;
  }
  // From here each way out must close the checkpoint once: a cancel for a refusal or an exception,
  // a commit for success. A new early return needs its own cancel.
  view.BeginUndoCheckpoint(label);
  try {
    if (sequence.InsertStage(position, stage) == nullptr) {
      view.CancelUndoCheckpoint();
      return false;
    }
  } catch (const CStageSequence::errCycleTimeNotLongEnoughForStage&) {
    // The neighbours' run minimums grew with the new run: the model took it out again.
    view.CancelUndoCheckpoint();
    ShowMessage(kCycleTooShortToAddStageMessage);
    return false;
  } catch (const std::exception&) {
    view.CancelUndoCheckpoint();
    return false;
  }
  // The hint follows the commit, so views that refresh on it find the checkpoint closed and the
  // new run in place.
  view.CommitUndoCheckpoint();
  doc.UpdateAllViewsWithHint(nullptr, kSequenceHint);
  return true;
}

// ---- the view ----

CStageSequenceView::CStageSequenceView(QWidget* parent) : CStageGridBoxView(parent) {
  // Without tracking, Qt sends move events only while a button is held, and the cursor could not
  // follow the boxes under an idle mouse.
  setMouseTracking(true);
  setMinimumSize(100, 80);
  const auto node = [this](CCommandUpdate& u) { u.Enable(HasSignalledNode()); };
  const auto selection = [this](CCommandUpdate& u) { u.Enable(HasSignalledNode() && GetSelectedRun() != nullptr); };
  AddCommand(kelvor::cmd::AddStageToSequenceEnd, [this] { AddStageToEnd(); }, node);
  AddCommand(kelvor::cmd::InsertSequenceStageBefore, [this] { InsertStage(false); }, selection);
  AddCommand(kelvor::cmd::InsertSequenceStageAfter, [this] { InsertStage(true); }, selection);
  AddCommand(kelvor::cmd::RemoveSequenceStage, [this] { RemoveStage(); }, selection);
  AddCommand(kelvor::cmd::ClearStageSequence, [this] { ClearSequence(); }, [this](CCommandUpdate& u) { u.Enable(CanClearSequence()); });
}

CStageSequenceView::~CStageSequenceView() = default;

CStageSequence* CStageSequenceView::GetShownSequence() const {
  // This test guards the chain below, which uses the node and its signal control without null
  // checks.
  if (!HasSignalledNode()) return nullptr;
  return GetShownNode()->GetSignalNodeControl()->GetSequence(GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId());
}

// All three numbers must match. With run 4 selected in flow group 1, a switch to flow group 2
// gives null here, although that group's sequence may have a run 4 of its own.
CStageRun* CStageSequenceView::GetSelectedRun() const {
  CStageSequence* sequence = GetShownSequence();
  if (sequence == nullptr || m_selectedRunId == 0 || GetShownNode()->GetNumber() != m_selectedNodeNumber ||
      GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId() != m_selectedFlowGroupId)
    return nullptr;
  return sequence->FindRunById(m_selectedRunId);
}

int CStageSequenceView::GetSelectedPosition() const {
  // Looked up instead of stored, so the answer follows the run when others are inserted or removed
  // before it. Positions start at 1, which leaves 0 for no selection.
  const CStageRun* run = GetSelectedRun();
  return run != nullptr ? run->GetPosition() : 0;
}

// Goes up from the run to its sequence and timings to note where the id is valid. A null run sets
// all three numbers to 0, which clears the selection. No repaint is requested here.
void CStageSequenceView::SelectRun(const CStageRun* run) {
  const CStageSequence* sequence = run != nullptr ? run->GetOwner() : nullptr;
  const CStageTimingData* timings = sequence != nullptr ? sequence->GetOwner() : nullptr;
  m_selectedRunId = run != nullptr ? run->GetId() : 0;
  m_selectedNodeNumber = sequence != nullptr && sequence->GetNode() != nullptr ? sequence->GetNode()->GetNumber() : 0;
  m_selectedFlowGroupId = timings != nullptr ? timings->GetFlowGroupId() : 0;
}

int CStageSequenceView::GetBoxCount() const {
  const CStageSequence* sequence = GetShownSequence();
  return sequence != nullptr ? sequence->GetCount() : 0;
}

void CStageSequenceView::SelectBox(int place) {
  if (CStageSequence* sequence = GetShownSequence()) SelectRun(sequence->GetStageRun(place));
}

bool CStageSequenceView::CanClearSequence() const {
  const CStageSequence* sequence = GetShownSequence();
  return sequence != nullptr && sequence->GetCount() > 0;
}

void CStageSequenceView::SetDropGap(int gap) {
  // A stage dragged within one gap reports the same value again and again; returning early saves
  // those repaints.
  if (gap == m_dropGap) return;
  m_dropGap = gap;
  update();
}

// A point outside the client area and a view without a signalled node both give -1. The renderer
// works in logical coordinates, so the device context is prepared first and the point converted.
int CStageSequenceView::GapAtClientPoint(const QPoint& client) {
  if (!ClientRect().contains(client)) return -1;
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateSequenceRenderer(&dc);
  return renderer ? renderer->HitTestGap(ToLogical(client)).column : -1;
}

// The renderer knows which run lies left of a gap, so one is made although nothing is drawn.
// Without a signalled node the answer is 0, the same as for gap 0.
int CStageSequenceView::PositionAtGap(int gap) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateSequenceRenderer(&dc);
  return renderer ? renderer->PositionAtGap(gap) : 0;
}

// CreateSequenceRenderer takes boxArea as it stands, so this has to run again after a change of
// the node, its drawing or the preference, before the next drawing or hit test.
void CStageSequenceView::UpdateBoxArea() {
  boxArea = StageBoxArea(HasSignalledNode() ? GetShownNode() : nullptr,
                         Preferences().DefStageSequenceDrawNonSignalledLinks != 0);
}

std::unique_ptr<CStageSequenceViewRenderer> CStageSequenceView::CreateSequenceRenderer(CDeviceContext* dc) {
  if (!HasSignalledNode()) return nullptr;
  auto renderer = std::make_unique<CStageSequenceViewRenderer>(GetShownSequence(), boxArea);
  // The marker also shows the gap a stage view drags a stage over.
  SetUpViewRenderer(*renderer, dc, m_dropGap >= 0);
  renderer->selectedElement = GetSelectedRun();
  renderer->plainNodes = false;
  renderer->linkTextHeight = GetBoxLinkTextHeight();
  return renderer;
}

std::unique_ptr<CGridBoxViewRenderer> CStageSequenceView::CreateViewRenderer(CDeviceContext* dc) {
  return CreateSequenceRenderer(dc);
}

void CStageSequenceView::OnDraw(CDeviceContext& dc) {
  // CreateViewRenderer returns null in this state, so the message takes the place of the base
  // class's drawing.
  if (!HasSignalledNode()) {
    DrawNodeViewMessage(dc, ToCRect(ClientRect()), CStageView::kNoNodeMessage);
    return;
  }
  CStageGridBoxView::OnDraw(dc);
}

void CStageSequenceView::OnInitialUpdate() {
  UpdateSequenceViewTitle();
  CStageGridBoxView::OnInitialUpdate();
}

// Title, selection and bar are brought up to date before the base class handles the hint. The bar
// is refreshed whatever the hint, which stays cheap because FillNodeList leaves an unchanged list
// alone. A pick in the combo box arrives as HintDisplay and does not clear the selection, but
// GetSelectedRun then gives null for a different node.
void CStageSequenceView::OnUpdate(QWidget* sender, unsigned hint) {
  if ((hint & (HintNetworkData | HintNodeSelection | HintDisplay)) != 0) UpdateSequenceViewTitle();
  if ((hint & HintNodeSelection) != 0) SelectRun(nullptr);
  UpdateSequenceDialogBar();
  CStageGridBoxView::OnUpdate(sender, hint);
}

void CStageSequenceView::UpdateSequenceViewTitle() {
  if (CStageSequenceViewChildFrame* frame = FrameOf(this))
    frame->SetCaption(QString::fromStdString(NodeViewTitle("Stage Sequence View", m_nKey, GetShownNode())));
}

void CStageSequenceView::UpdateSequenceDialogBar() {
  CStageSequenceViewChildFrame* frame = FrameOf(this);
  CKelvorDoc* doc = GetKelvorDoc();
  // Null while the view is not inside its frame or has no document; there is no bar to fill then.
  if (frame == nullptr || doc == nullptr) return;
  CStageSequenceDialogBar* bar = frame->GetDialogBar();
  const CKelvorNetwork& network = doc->GetNetwork();
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  // Both fields must be set before RefreshFlowGroupDisplay, which reads them. An unknown flow
  // group shows an empty name and colour 0.
  bar->flowGroupName = group != nullptr ? group->GetTitle() : std::string();
  bar->flowGroupColour = group != nullptr ? group->GetColour() : 0;
  bar->RefreshFlowGroupDisplay();
  FillNodeListOfView(*bar, *doc, m_nKey);
}

void CStageSequenceView::OnNodePicked(int data) { PickNodeOfView(*this, data); }

// ---- the mouse ----

bool CStageSequenceView::SelectElementAt(const QPoint& client) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateSequenceRenderer(&dc);
  CStageRun* run = renderer ? renderer->ElementAtPoint(ToLogical(client)) : nullptr;
  // A click beside the boxes passes null and so clears the selection, which also decides which
  // context menu BuildPopupMenu offers.
  SelectRun(run);
  return run != nullptr;
}

void CStageSequenceView::DragTo(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  if (m_dragState != DragWithin) return;
  // The gap is worked out again for each move. Outside the view it becomes -1, which shows the
  // forbidden cursor and makes a release there drop nothing.
  m_dropGap = GapAtClientPoint(client);
  setCursor(m_dropGap < 0 ? Qt::ForbiddenCursor : Qt::SizeAllCursor);
  update();
}

void CStageSequenceView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_dragState == DragWithin) {
    // Reset before Drop, so that a move event arriving while Drop shows a message finds no drag to
    // continue.
    m_dragState = DragNone;
    if (m_dropGap >= 0) Drop();
  }
  // Also clears a gap left over when Drop did not run or returned early, so the repaint below
  // shows no marker.
  m_dropGap = -1;
  UpdateHoverCursor(event->position().toPoint());
  update();
}

void CStageSequenceView::Drop() {
  CStageRun* run = GetSelectedRun();
  if (m_dropGap < 0 || run == nullptr) return;
  // PositionAtGap gives the run left of the gap, and the target is worked out from that and the
  // run's present position. A target of 0 means no move, and returning before the checkpoint keeps
  // such a drop out of the undo list.
  const int target = StageRunReorderTarget(run->GetPosition(), PositionAtGap(m_dropGap));
  // Cleared before the model changes, so that repaints caused by the message or the hint no longer
  // draw the marker.
  m_dropGap = -1;
  if (target == 0) return;
  BeginUndoCheckpoint("Reorder Stage Sequence");
  try {
    // A false result is dropped silently, while a range_error carries the text that the user sees.
    // Both cancel the checkpoint, and neither sends a hint.
    if (!run->MoveToPosition(target, true)) {
      CancelUndoCheckpoint();
      return;
    }
  } catch (const std::range_error& refusal) {
    // The model puts the order back before it refuses.
    CancelUndoCheckpoint();
    ShowMessage(refusal.what());
    return;
  }
  CommitUndoCheckpoint();
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, kSequenceHint);
}

void CStageSequenceView::UpdateHoverCursor(const QPoint& client) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateSequenceRenderer(&dc);
  const CStageRun* run = renderer ? renderer->ElementAtPoint(ToLogical(client)) : nullptr;
  // A run can only come from an existing renderer, so the renderer needs no null check of its own
  // here.
  if (run != nullptr && run->GetPosition() >= 1 && run->GetPosition() <= renderer->GetBoxCount(1))
    setCursor(Qt::SizeAllCursor);
  else
    unsetCursor();
}

// ---- commands ----

void CStageSequenceView::OpenSelf() {
  if (CMultiViewDocument* doc = GetDocument()) doc->OpenView(kViewType, m_nKey, true);
}

void CStageSequenceView::InsertChosenStage(int position, const std::string& label) {
  static CListStageChooser listChooser;
  // A chooser set through SetStageChooser goes first. The shared list chooser holds no state, so
  // one object serves all the views.
  CStageSequenceStageChooser& chooser = m_chooser != nullptr ? *m_chooser : listChooser;
  if (!HasSignalledNode()) return;
  const int number = chooser.ChooseStage(this, GetShownNode()->GetSignalNodeControl()->GetStages());
  // The dialog may have let other windows change the document: look everything up again.
  CStageSequence* sequence = GetShownSequence();
  if (number == 0 || sequence == nullptr) return;
  // The stage too is fetched after the dialog, by number. InsertStageIntoSequence refuses a null
  // stage, so none is checked for here.
  CStage* stage = GetShownNode()->GetSignalNodeControl()->GetStages().GetStage(number);
  InsertStageIntoSequence(*this, *GetKelvorDoc(), *sequence, position, stage, label);
}

void CStageSequenceView::AddStageToEnd() {
  if (!HasSignalledNode()) return;
  OpenSelf();
  // The chooser would have nothing to offer without stages, so the user is told where to create
  // them instead.
  if (GetShownNode()->GetSignalNodeControl()->GetStages().GetCount() == 0) {
    ShowMessage(kNoStagesMessage);
    return;
  }
  CStageSequence* sequence = GetShownSequence();
  if (sequence == nullptr) return;
  // One past the last run: 4 for a sequence of three runs, 1 for an empty one.
  InsertChosenStage(sequence->GetCount() + 1, kAddToEndLabel);
}

void CStageSequenceView::InsertStage(bool after) {
  // Read first, so that without a selection neither a view nor a dialog is opened.
  const int position = GetSelectedPosition();
  if (position == 0) return;
  OpenSelf();
  // With the run at position 2 selected, inserting before it uses position 2 and inserting after
  // it uses position 3.
  InsertChosenStage(after ? position + 1 : position, kInsertLabel);
}

void CStageSequenceView::RemoveStage() {
  if (GetSelectedRun() == nullptr) return;
  OpenSelf();
  CUserPrompts* prompts = CMultiViewApp::AppPrompts();
  // Without a prompts object nobody can confirm, so nothing is removed.
  if (prompts == nullptr || !prompts->AskYesNoDefaultNo(kRemoveQuestion)) return;
  // The question may have let the document change, so sequence and position are taken only now and
  // tested again.
  CStageSequence* sequence = GetShownSequence();
  const int position = GetSelectedPosition();
  if (sequence == nullptr || position == 0) return;
  // The checkpoint has to come before the deletion, so that undo returns to the sequence that
  // still has the run.
  AddUndoCheckpoint("Delete Stage From Stage Sequence");
  sequence->DeleteStageRun(position);
  SelectRun(nullptr);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, kSequenceHint);
}

void CStageSequenceView::ClearSequence() {
  if (!CanClearSequence()) return;
  CUserPrompts* prompts = CMultiViewApp::AppPrompts();
  if (prompts == nullptr || !prompts->AskOkCancelDefaultCancel(kClearQuestion)) return;
  CStageSequence* sequence = GetShownSequence();
  if (sequence == nullptr || sequence->GetCount() == 0) return;
  // One checkpoint covers the whole loop, so a single undo brings the runs back. The loop deletes
  // at position 1 each time, because the next run moves up into it: three runs take three rounds.
  AddUndoCheckpoint("Clear Stage Sequence");
  // At most as many deletions as there were runs, and none after one fails: never a loop
  // without end.
  for (int runs = sequence->GetCount(); runs > 0 && sequence->GetCount() > 0; --runs)
    if (!sequence->DeleteStageRun(1)) break;
  // This and the hint also follow a loop that stopped early, since some runs may already be gone
  // by then.
  SelectRun(nullptr);
  GetKelvorDoc()->UpdateAllViewsWithHint(nullptr, kSequenceHint);
}

// ---- menus ----

void CStageSequenceView::ShowSequenceContextMenu(CPoint client) { ShowPopupMenu(client); }

// The selection decides the menu, not the point: inserting and removing need a selected run, and
// adding to the end is offered without one. The edit handlers test their conditions again when
// chosen, so an item that has become out of date does nothing.
void CStageSequenceView::BuildPopupMenu(QMenu& menu, CPoint) {
  if (GetSelectedRun() != nullptr) {
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::InsertSequenceStageBefore, this, [this] { InsertStage(false); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::InsertSequenceStageAfter, this, [this] { InsertStage(true); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::RemoveSequenceStage, this, [this] { RemoveStage(); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::ClearStageSequence, this, [this] { ClearSequence(); })
        ->setEnabled(CanClearSequence());
    menu.addSeparator();
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileDiagramDxfExport, this, [this] { ExportDxf(); })
        ->setEnabled(CanExportDxf());
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileCopyDiagram, this, [this] { CopyDiagram(); });
  } else {
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::AddStageToSequenceEnd, this, [this] { AddStageToEnd(); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::ClearStageSequence, this, [this] { ClearSequence(); })
        ->setEnabled(CanClearSequence());
    menu.addSeparator();
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileCopyDiagram, this, [this] { CopyDiagram(); });
    CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileDiagramDxfExport, this, [this] { ExportDxf(); })
        ->setEnabled(CanExportDxf());
  }
}

// ---- clipboard and DXF ----

std::unique_ptr<CStageSequenceViewRenderer> CStageSequenceView::CreateExportRenderer(bool plainNodes) {
  if (!HasSignalledNode()) return nullptr;
  // The area is worked out afresh instead of taken from boxArea, so a copy or export does not
  // depend on UpdateBoxArea having run.
  const CRect area = StageBoxArea(GetShownNode(), Preferences().DefStageSequenceDrawNonSignalledLinks != 0);
  auto renderer = std::make_unique<CStageSequenceViewRenderer>(GetShownSequence(), area);
  renderer->topMarginPixels = kExportMarginPixels;
  renderer->bottomMarginPixels = kExportMarginPixels;
  renderer->plainNodes = plainNodes;
  renderer->linkTextHeight = GetBoxLinkTextHeight();
  return renderer;
}

void CStageSequenceView::CopyDiagram() {
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateExportRenderer(false);
  if (renderer) CopyRendererToClipboard(*renderer);
}

void CStageSequenceView::ExportDxf() {
  std::unique_ptr<CStageSequenceViewRenderer> renderer = CreateExportRenderer(true);
  // A renderer exists only with a signalled node, so the node can be used here. Node 12 gives the
  // name "StageSequence_Node12".
  if (renderer) ExportDiagramDxf(*renderer, kDxfName + std::to_string(GetShownNode()->GetNumber()));
}

// ---- the bar and the frame ----

CStageSequenceDialogBar::CStageSequenceDialogBar(QWidget* parent)
    : QWidget(parent), CSelectableNodeDialogBarComponent(kComboId), m_swatch(MakeFlowGroupSwatch()),
      m_name(new CElidedLabel), m_combo(new QComboBox) {
  // The child widgets are made without a parent; adding them to this layout makes the bar their
  // owner, and it deletes them.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  m_name->setToolTip(QStringLiteral("Flow Group Name"));
  m_name->setMinimumWidth(80);
  // The name is the user's own text. Left to detect the format itself, the label could take a name
  // such as "<b>A</b>" for markup.
  m_name->setTextFormat(Qt::PlainText);
  layout->addWidget(m_swatch);
  // The stretch of 1 gives the name the spare width, while the swatch and the selector keep their
  // own sizes.
  layout->addWidget(m_name, 1);
  layout->addWidget(new QLabel(QStringLiteral("Show:")));
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(m_combo);
}

void CStageSequenceDialogBar::RefreshFlowGroupDisplay() {
  m_name->setText(ShownText(flowGroupName));
  ShowFlowGroupSwatch(m_swatch, flowGroupColour);
  m_swatch->update();
}

CStageSequenceViewChildFrame::CStageSequenceViewChildFrame(CMultiViewDocument* document, CStageSequenceView* view)
    : CMultiViewChildFrame(document), m_view(view), m_bar(new CStageSequenceDialogBar) {
  // This puts the view inside the frame, which FrameOf relies on to find the caption and the bar.
  SetBarAndView(m_bar, view);
  m_bar->AttachCombo(m_bar->ComboBox(), view, [view](int data) { view->OnNodePicked(data); });
  // Stands until UpdateSequenceViewTitle, first called from OnInitialUpdate, puts the title for
  // the view's key and node in its place.
  SetCaption(QStringLiteral("Stage Sequence View: Node -"));
  SetSmallestTrackingSize(QSize(150, 150));
  resize(600, 200);
}
