/*
 * Draws the cycle-time graph, follows the pointer over its points and applies a pressed point to
 * the network. Drawing and hit testing each build a renderer from the same runs, display options
 * and client rectangle, so a hit matches what is on screen. Between events the view keeps just a
 * key for the hovered point, and FindCycleTimeGraphPoint turns it back into a run when one is
 * needed. Applying goes in a fixed order: ask, find the run again, open a checkpoint, save the
 * network state, apply, run TRANSYT, then commit or restore.
 */
#include "graphs/cycle_time_graph_view.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <atomic>
#include <memory>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/kelvor_network.h"
#include "printing/renderer_to_dxf.h"
#include "properties/cycle_time_point_settings_dlg.h"
#include "properties/property_dialogs.h"
#include "transyt/cycle_time_opt_network.h"
#include "transyt/previous_run_timings_setter.h"
#include "viewcore/command_table.h"
#include "viewkit/qt_save_file_dialog.h"
#include "viewkit/renderer_clipboard.h"

namespace {

// The tool tip sits below and right of the pointer.
const QPoint kToolTipOffset(10, 10);

// Runs TRANSYT from the previous run's initial timings whatever the settings say, and clears
// the switch again on every way out.
class CForcePreviousRunTimings {
public:
  CForcePreviousRunTimings() { CKelvorNetwork::CPreviousRunTimingsSetter::ForcePreviousRunTimings = true; }
  // Sets false, not the former value, so two of these must not be nested.
  ~CForcePreviousRunTimings() { CKelvorNetwork::CPreviousRunTimingsSetter::ForcePreviousRunTimings = false; }
  CForcePreviousRunTimings(const CForcePreviousRunTimings&) = delete;
  CForcePreviousRunTimings& operator=(const CForcePreviousRunTimings&) = delete;
};

CUserPrompts* Prompts() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  return app ? &app->Prompts() : nullptr;
}

}  // namespace

CCycleTimeGraphView::CCycleTimeGraphView(QWidget* parent) : COSBView(parent) {
  // Without tracking, Qt sends move events only while a button is down, and hovering would not
  // work.
  setMouseTracking(true);
  setMinimumSize(150, 100);
}

CKelvorDoc* CCycleTimeGraphView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

// Looked up through the network's current flow group on each call, so the graph follows a change
// of group.
CCycleTimeOptCombinations* CCycleTimeGraphView::GetCombinations() const {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return nullptr;
  CKelvorNetwork& network = doc->GetNetwork();
  return network.GetCycleTimeOptCombinations(network.GetCurrentFlowGroupId());
}

CCycleTimeOptDisplayOptions* CCycleTimeGraphView::GetDisplayOptions() const {
  CKelvorDoc* doc = GetKelvorDoc();
  return doc ? &doc->GetDocData().GetCycleTimeOptDisplayOptions() : nullptr;
}

bool CCycleTimeGraphView::HasGraphData() const {
  const CCycleTimeOptCombinations* combinations = GetCombinations();
  return combinations && combinations->IsGenerated() && combinations->IsComplete();
}

void CCycleTimeGraphView::OnDraw(CDeviceContext& dc) {
  CCycleTimeGraphRenderer renderer(GetCombinations(), GetDisplayOptions(), ToCRect(rect()));
  const CCycleTimeGraphPoint hovered = FindCycleTimeGraphPoint(m_hovered, GetCombinations(), GetDisplayOptions());
  // A key whose run has gone finds no combination, and then no marker is drawn as hovered.
  renderer.SetHoveredPoint(hovered.combination ? &hovered : nullptr);
  renderer.Draw(&dc);
}

void CCycleTimeGraphView::OnUpdate(QWidget* sender, unsigned hint) {
  if ((hint & HintCycleTimeGraph) != 0) DropHoveredPoint();
  COSBView::OnUpdate(sender, hint);
}

void CCycleTimeGraphView::DropHoveredPoint() {
  m_hovered = {};
  m_toolTipText.clear();
  // The Qt tool tip is shared by the whole application, so it is hidden only when this view's flag
  // says it is up.
  if (m_bToolTipShown) QToolTip::hideText();
  m_bToolTipShown = false;
}

// ---- hovering ----

CCycleTimeGraphPoint CCycleTimeGraphView::HitTest(const QPoint& client) {
  CCycleTimeGraphRenderer renderer(GetCombinations(), GetDisplayOptions(), ToCRect(rect()));
  return renderer.HitTest(nullptr, {client.x(), client.y()});
}

QString CCycleTimeGraphView::ToolTipText() {
  const CCycleTimeGraphPoint point = FindCycleTimeGraphPoint(m_hovered, GetCombinations(), GetDisplayOptions());
  std::string text;
  if (point.combination)
    if (CKelvorDoc* doc = GetKelvorDoc())
      text = CycleTimeGraphToolTipText(point.combination, point.nodeKey, CKelvorCycleTimeOptNetwork(doc->GetNetwork()).GetNodeNumbers());
  m_toolTipText = QString::fromStdString(text);
  return m_toolTipText;
}

void CCycleTimeGraphView::ShowToolTipAt(const QPoint& global) {
  const QString text = ToolTipText();
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(global + kToolTipOffset, text, this);
}

void CCycleTimeGraphView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  const CCycleTimeGraphPointKey hit = CycleTimeGraphPointKey(HitTest(client), GetDisplayOptions());
  if (!(hit == m_hovered)) {
    // Stored before the tip is shown, because ShowToolTipAt takes its text from m_hovered. Moving
    // from nothing to point A raises the flag, from A to B keeps it and changes the text, and from
    // A to nothing hides the tip.
    m_hovered = hit;
    if (m_bToolTipShown && !hit.IsSet()) {
      QToolTip::hideText();
      m_bToolTipShown = false;
    } else if (!m_bToolTipShown && hit.IsSet()) {
      m_bToolTipShown = true;
    }
    if (m_bToolTipShown) ShowToolTipAt(event->globalPosition().toPoint());
    update();
  } else if (m_bToolTipShown) {
    // The tip follows the pointer over the marker.
    ShowToolTipAt(event->globalPosition().toPoint());
  }
  COSBView::mouseMoveEvent(event);
}

void CCycleTimeGraphView::leaveEvent(QEvent* event) {
  if (m_bToolTipShown) QToolTip::hideText();
  m_bToolTipShown = false;
  COSBView::leaveEvent(event);
}

bool CCycleTimeGraphView::event(QEvent* event) {
  // The desktop's own tool tip request: the hovered point's text, looked up now.
  if (event->type() == QEvent::ToolTip) {
    ShowToolTipAt(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
  }
  return COSBView::event(event);
}

// ---- applying a point ----

bool CCycleTimeGraphView::ApplyPoint(const QPoint& client) {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return false;
  const CCycleTimeGraphPointKey key = CycleTimeGraphPointKey(HitTest(client), GetDisplayOptions());
  if (!key.IsSet()) return false;
  {
    // The inner block destroys the dialog, and with it the run pointer it was given, before the
    // runs are looked up again.
    CDlgCycleTimePointSettings dialog(this);
    dialog.SetCombination(FindCycleTimeGraphPoint(key, GetCombinations(), GetDisplayOptions()).combination);
    if (RunModal(dialog) != QDialog::Accepted) return false;
  }
  // Found again: nothing may hold on to the run across the dialog.
  CCycleTimeOptCombinations* combinations = GetCombinations();
  CCycleTimeOptCombination* combination = FindCycleTimeGraphPoint(key, combinations, GetDisplayOptions()).combination;
  if (!combination) return false;

  CKelvorNetwork& network = doc->GetNetwork();
  // Save, swap and restore below all use this one id, so they address the same flow group
  // throughout.
  const int flowGroupId = combinations->GetFlowGroupId();
  CKelvorCycleTimeOptNetwork view(network);
  // Opened before the first change to the network; each return below closes it, with a cancel on
  // refusal or a stopped run and a commit on success.
  doc->BeginCheckpoint(kApplyLabel);
  combinations->SaveNetworkState(flowGroupId, &view);
  // The flow group's own results are put aside: a refused apply puts them back as they were.
  CTransytResult aside(flowGroupId);
  // After this swap the network's result object holds the fresh contents and aside the old ones; a
  // second swap reverses it. The object is found by id each time, so no pointer is carried across
  // the apply or the run.
  if (CTransytResult* own = network.GetTransytResults().FindResult(flowGroupId)) own->SwapContents(aside);
  const bool applied = combination->ApplyToNetwork();
  if (!applied) {
    doc->CancelCheckpoint();
    combinations->RestoreNetworkState(flowGroupId, &view);
    if (CTransytResult* own = network.GetTransytResults().FindResult(flowGroupId)) own->SwapContents(aside);
    if (CUserPrompts* prompts = Prompts()) prompts->ShowMessageWithIcon(kRefusedMessage, CUserPrompts::Icon::NoIcon);
    update();
    // True even though the apply was refused: the press hit a point and was answered with Yes.
    return true;
  }
  bool cancelled = false;
  {
    // From the run's initial timings, which the apply put into the flow group's result set 1.
    CForcePreviousRunTimings force;
    // The block ends the forcing as soon as the run returns, before its outcome is handled. The
    // run reports a stop by the user through cancelled.
    doc->RunTransyt(false, &cancelled);
  }
  if (cancelled) {
    // The user stopped the run: the cycle time is not applied, and nothing has changed.
    doc->CancelCheckpoint();
    combinations->RestoreNetworkState(flowGroupId, &view);
    if (CTransytResult* own = network.GetTransytResults().FindResult(flowGroupId)) own->SwapContents(aside);
    doc->UpdateAllViews(nullptr, HintDisplay);
    update();
    return true;
  }
  doc->CommitCheckpoint();
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
  if (CUserPrompts* prompts = Prompts()) prompts->ShowMessageWithIcon(kAppliedMessage, CUserPrompts::Icon::Information);
  return true;
}

void CCycleTimeGraphView::mousePressEvent(QMouseEvent* event) {
  const QPoint client = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    ApplyPoint(client);
  } else if (event->button() == Qt::RightButton) {
    // A right press on a point offers to apply it first.
    ApplyPoint(client);
    // Opens whatever ApplyPoint returned, so also after a No or a press beside the points.
    ShowContextMenu(event->globalPosition().toPoint());
  }
  COSBView::mousePressEvent(event);
}

void CCycleTimeGraphView::ShowContextMenu(const QPoint& global) {
  QMenu menu(this);
  CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileCopyDiagram, this, [this] { CopyDiagram(); })
      ->setEnabled(CanCopyDiagram());
  CCommandRouter::AddPopupItem(menu, kelvor::cmd::FileDiagramDxfExport, this, [this] { ExportDxf(); })
      ->setEnabled(CanExportDxf());
  // exec returns after the menu closes, so the menu can live on the stack.
  menu.exec(global);
}

// ---- DXF and clipboard ----

void CCycleTimeGraphView::CopyDiagram() {
  // Checked here too, since the command can be called without asking CanCopyDiagram first.
  if (!HasGraphData()) return;
  CCycleTimeGraphRenderer renderer(GetCombinations(), GetDisplayOptions(), kExportArea);
  CopyRendererToClipboard(renderer);
}

void CCycleTimeGraphView::ExportDxf() {
  if (!HasGraphData()) return;
  CCycleTimeGraphRenderer renderer(GetCombinations(), GetDisplayOptions(), kExportArea);
  CQtSaveFileDialog desktopDialog(this);
  // A dialog set by SetSaveFileDialog takes precedence and must still be alive at this point, as
  // the view does not own it.
  CSaveFileDialog& dialog = m_saveDialog != nullptr ? *m_saveDialog : desktopDialog;
  CRendererToDxf exporter(renderer, dialog);
  // A document never saved proposes the suffix alone.
  if (exporter.Export(GetDocument()->GetExportName(), kDxfName) == CRendererToDxf::EResult::Failed)
    if (CUserPrompts* prompts = Prompts()) prompts->ShowMessage(exporter.Error());
}
