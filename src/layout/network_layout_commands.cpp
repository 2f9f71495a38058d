// The network layout view's commands: adding and deleting nodes, links, connectors, labels and
// print pages, the modes and display switches, the link text key on the diagram, the link text
// formats with the bar's list, and the context menus. New nodes, major links, labels and print
// pages are placed with the mouse as a state of the view: the object follows the mouse until a
// click puts it down (the click then goes on as an ordinary press) or Escape takes it away again;
// anything else the user turns to first puts it down where it stands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <memory>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_frames.h"
#include "document/multi_view_app.h"
#include "layout/network_layout_view.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "printing/print_pages.h"
#include "properties/link_dialogs.h"
#include "properties/link_text_formats_dlg.h"
#include "properties/node_dialogs.h"
#include "properties/property_dialogs.h"
#include "viewcore/layout_commands_logic.h"
#include "viewkit/widget_dc.h"

namespace {

// The mode commands tell every view of the document that the selection is to be shown again.
constexpr unsigned kModeHints = HintNodeSelection | HintConnectorSelection | HintLinkSelection | HintLabelSelection;

constexpr const char* kDeleteNodeQuestion =
    "Warning: Node and all associated links will be permanently deleted. Proceed?";
constexpr const char* kDeleteLinkQuestion =
    "Warning: This link has child shared links which will also be deleted. Proceed?";
constexpr const char* kDeletePrintPageQuestion = "Are you sure you want to Delete this Print Page?";
// The 99 here is wording only. The limit itself takes effect when InsertLabel returns null in
// OnAddLabel, so the text has to be kept in step with it; the same goes for the 100 in the next
// message and AddPage.
constexpr const char* kNoMoreLabels = "No more labels can be added: a network diagram holds at most 99 labels.";
constexpr const char* kNoMorePrintPages = "No more print pages can be added: a document holds at most 100 print pages.";
constexpr const char* kNoLinkNumber = "No more links can be added: every link number is in use.";

// The nine built-in formats the View menu's items choose, by format id.
constexpr int kFormatCommands[] = {kelvor::cmd::FormatLinkNumbers,     kelvor::cmd::FormatTrafficFlows,
                                   kelvor::cmd::FormatGreen1,          kelvor::cmd::FormatGreen2,
                                   kelvor::cmd::FormatGiveWayLinks,    kelvor::cmd::FormatCapacityResults,
                                   kelvor::cmd::FormatDelayResults,    kelvor::cmd::FormatPIResults,
                                   kelvor::cmd::FormatResultsSummary};

CUserPrompts* Prompts() { return CMultiViewApp::AppPrompts(); }

// With no prompt service the answer counts as No, so a deletion that needs confirming does not go
// ahead unasked.
bool AskDeleteQuestion(const char* text) {
  CUserPrompts* prompts = Prompts();
  return prompts != nullptr && prompts->AskYesNoDefaultNoWithIcon(text, CUserPrompts::Icon::Warning);
}

// Only shows the text, and shows nothing when there is no prompt service. A caller that has a
// checkpoint pending must cancel it itself, as RefuseAddition does.
void ShowRefusal(const std::string& text) {
  if (CUserPrompts* prompts = Prompts()) prompts->ShowMessage(text);
}

// The grid placements snap to, while Snap To Grid is on.
std::optional<CSnapGrid> PlacementGrid(const CKelvorNetwork& net) {
  // An empty result means placements do not snap; some callers use it just as that test. The grid
  // is built anew on each call, so a changed setting or grid size counts from the next mouse move
  // on.
  if (!Preferences().SnapToGrid) return std::nullopt;
  CSnapGrid grid;
  grid.InitSnapGrid(net.GetNetworkGraphics().GetGridSize());
  return grid;
}

CPoint SnapForPlacement(CPoint p, const CKelvorNetwork& net) {
  const std::optional<CSnapGrid> grid = PlacementGrid(net);
  return grid ? grid->SnapPointToGrid(p) : p;
}

// A line laid on the grid, keeping its length as the grid allows.
CDiagramLine SnapLineForPlacement(const CDiagramLine& line, const CKelvorNetwork& net) {
  const std::optional<CSnapGrid> grid = PlacementGrid(net);
  return grid ? grid->SnapLineToGrid(line) : line;
}

// The next link number on a node; 0 when none is left.
int NextLinkNumber(CKelvorNetwork& net, CKelvorNode* node) {
  std::unique_ptr<CLinkNumberGenerator> generator(net.GetLinks()->CreateLinkNumberGenerator(1, node));
  // The generator's answer is checked again: a number below 1, above kMaxLinkNumber or already
  // held by a link becomes 0, which both callers treat as no number left.
  const int number = generator ? generator->GetNextLinkNumber() : 0;
  if (number < 1 || number > kMaxLinkNumber || net.GetLinks()->FindLink(number) != nullptr) return 0;
  return number;
}

CLinkTextDisplayFormats* Formats() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  return app ? app->GetLinkTextFormats() : nullptr;
}

// Gives -1 when there is no application object or no current format. That matches no index of
// kFormatCommands, so none of the nine menu items is then checked.
int CurrentFormatId() {
  const CMultiViewApp* app = CMultiViewApp::Instance();
  const CLinkTextDisplayFormat* format = app ? app->GetLinkTextFormat() : nullptr;
  return format ? format->GetId() : -1;
}

// One runner is shared by all layout views. As a static inside a function it is created at first
// use, and while it is empty OnContextMenu shows the menu with exec.
CNetworkLayoutView::PopupRunner& PopupRunnerSlot() {
  static CNetworkLayoutView::PopupRunner runner;
  return runner;
}

}  // namespace

void CNetworkLayoutView::SetPopupRunner(PopupRunner runner) { PopupRunnerSlot() = std::move(runner); }

// ---- The command table ----

void CNetworkLayoutView::AddLayoutCommands() {
  // Wraps a rule so that it is asked only once a document is known to exist, which lets the rules
  // below use the document data without testing for it. The rule is copied into the handler,
  // because the handler outlives this method.
  const auto enableIf = [this](std::function<bool()> rule) {
    return [this, rule](CCommandUpdate& u) { u.Enable(Doc() != nullptr && rule()); };
  };
  // Fetches the data at each call instead of keeping a reference, so a rule reads the document the
  // view has at that moment. It may only be called when Doc() is not null, which enableIf tests
  // first.
  const auto data = [this]() -> CKelvorDocData& { return Doc()->GetDocData(); };
  // The rules leave a placement out: any command first puts the object being placed down.
  const auto connectorMode = [this] { return m_mode == 0 || m_mode == 1; };

  AddCommand(kelvor::cmd::AddSignalledNode, [this] { OnAddNode(true); }, enableIf([this] { return IsEditMode(); }));
  AddCommand(kelvor::cmd::AddNonSignalledNode, [this] { OnAddNode(false); }, enableIf([this] { return IsEditMode(); }));
  AddCommand(kelvor::cmd::DeleteNode, [this] { OnDeleteNode(); },
             enableIf([=, this] { return IsEditMode() && data().GetSelectedNode() != nullptr; }));
  // A selected link lends its node; a link that belongs to no node offers nothing to add to.
  AddCommand(kelvor::cmd::AddMajorLink, [this] { OnAddMajorLink(); },
             enableIf([=, this] { return IsEditMode() && data().GetSelectedOrLinkNode() != nullptr; }));
  // The order of the tests matters: AsMasterLink is reached only for a selected link that is
  // major. A master that already has kMaxChildLinks children disables the command.
  AddCommand(kelvor::cmd::AddMinorLink, [this] { OnAddMinorLink(); }, enableIf([=, this] {
               CKelvorLink* link = data().GetSelectedLink();
               return IsEditMode() && link != nullptr && link->IsMajorLink() &&
                      link->AsMasterLink()->GetChildLinkCount() < kMaxChildLinks;
             }));
  AddCommand(kelvor::cmd::DeleteLink, [this] { OnDeleteLink(); },
             enableIf([=, this] { return IsEditMode() && data().GetSelectedLink() != nullptr; }));
  // The id is captured by value, since each handler needs the command of its own turn of the loop.
  // Connector commands follow connectorMode, modes 0 and 1, rather than IsEditMode.
  for (int id : {kelvor::cmd::AddUpstreamLinkConnector, kelvor::cmd::AddDownstreamLinkConnector})
    AddCommand(id, [this, id] { OnAddConnector(id); },
               enableIf([=] { return connectorMode() && data().GetSelectedLink() != nullptr; }));
  // Needs no selected link, unlike the two commands above, because both ends are then asked for in
  // the dialog.
  AddCommand(kelvor::cmd::AddLinkConnector, [this] { OnAddConnector(kelvor::cmd::AddLinkConnector); }, enableIf(connectorMode));
  AddCommand(kelvor::cmd::DeleteLinkConnector, [this] { OnDeleteConnector(); },
             enableIf([=] { return connectorMode() && data().GetSelectedLinkConnector() != nullptr; }));
  AddCommand(kelvor::cmd::AddLabel, [this] { OnAddLabel(); }, enableIf([this] { return IsEditMode(); }));
  AddCommand(kelvor::cmd::DeleteLabel, [this] { OnDeleteLabel(); },
             enableIf([=, this] { return IsEditMode() && data().GetSelectedLabel() != nullptr; }));

  // The position in this array is the mode number that is handed to OnModeCommand and compared
  // with m_mode. Print layout is therefore 4, the number the print page rules below test, and the
  // order must not change.
  const int modes[] = {kelvor::cmd::NormalMode, kelvor::cmd::LinkConnectorMode, kelvor::cmd::SignalAnimationMode, kelvor::cmd::AutoLinkRepositioningMode,
                       kelvor::cmd::PrintLayoutMode};
  for (int mode = 0; mode < 5; ++mode)
    AddCommand(modes[mode], [this, mode] { OnModeCommand(mode); },
               [this, mode](CCommandUpdate& u) { u.SetCheck(m_mode == mode); });

  AddCommand(kelvor::cmd::ShowLinkConnectors, [this] { OnShowLinkConnectors(); },
             [](CCommandUpdate& u) { u.SetCheck(Preferences().ShowLinkConnectors != 0); });
  // Takes a pointer to the member, so the handler and the check mark read the preference when they
  // run and not when the table is built. The last argument says whether the setting changes what
  // is drawn.
  const auto flip = [this](int id, unsigned char CPreferences::*setting, bool redraw) {
    AddCommand(id, [this, setting, redraw] { FlipSetting(Preferences().*setting, redraw); },
               [setting](CCommandUpdate& u) { u.SetCheck(Preferences().*setting != 0); });
  };
  flip(kelvor::cmd::ShowStoplines, &CPreferences::ShowStopLines, true);
  // Tooltips are not part of the drawing, so this switch asks for no redraw.
  flip(kelvor::cmd::EnableLinkTooltips, &CPreferences::ShowToolTips, false);
  flip(kelvor::cmd::ShowLinkFlowBandwidth, &CPreferences::ShowLinkBandwidths, true);
  flip(kelvor::cmd::ShowLinkConnectorFlowBandwidth, &CPreferences::ShowLinkConnectorBandwidths, true);
  flip(kelvor::cmd::ShowLinkMeanMaxQueues, &CPreferences::ShowLinkMMQ, true);
  flip(kelvor::cmd::ShowLinkArrows, &CPreferences::ShowLinkArrows, true);
  flip(kelvor::cmd::DisplayGrid, &CPreferences::DisplayGrid, true);
  flip(kelvor::cmd::SnapToGrid, &CPreferences::SnapToGrid, true);
  AddCommand(
      kelvor::cmd::ShowLinkTextKeyInWindow,
      [this] {
        // The setting is flipped before the signal goes out, so whoever lays out the pane in
        // answer to it reads the new value.
        Preferences().ShowLinkTextKeyInWindow = Preferences().ShowLinkTextKeyInWindow ? 0 : 1;
        emit PaneRequested(kelvor::cmd::LayOutLinkTextKeyPane);
      },
      [](CCommandUpdate& u) { u.SetCheck(Preferences().ShowLinkTextKeyInWindow != 0); });
  // Unlike the switches above, this one is kept in the document data and not in the preferences,
  // so its check mark needs a document and its change is an undo step.
  AddCommand(kelvor::cmd::ShowLinkTextKeyOnDiagram, [this] { OnToggleKeyOnDiagram(); },
             [this](CCommandUpdate& u) { u.SetCheck(Doc() != nullptr && Doc()->GetDocData().GetShowLinkTextKey()); });
  AddCommand(kelvor::cmd::HideThisKey, [this] { OnToggleKeyOnDiagram(); });

  // The loop index is used as the format id both for choosing and for the check mark, so
  // kFormatCommands has to stay in the order of the ids.
  for (int formatId = 0; formatId < int(std::size(kFormatCommands)); ++formatId)
    AddCommand(kFormatCommands[formatId], [this, formatId] { OnSelectFormat(formatId); },
               [formatId](CCommandUpdate& u) { u.SetCheck(CurrentFormatId() == formatId); });
  AddCommand(kelvor::cmd::ManageLinkTextFormats, [this] { OnManageFormats(); });

  AddCommand(kelvor::cmd::CreatePrintPage, [this] { OnCreatePrintPage(); },
             enableIf([this] { return m_mode == 4; }));
  AddCommand(kelvor::cmd::DeletePrintPage, [this] { OnDeletePrintPage(); }, enableIf([this] {
               return m_mode == 4 && Doc()->GetDocData().GetCurrentPrintPage() != nullptr;
             }));
}

// ---- Nodes ----

void CNetworkLayoutView::OnAddNode(bool signalled) {
  // Adds the node in two stages: the dialog gives it a number and the network creates it, then the
  // placement lets it follow the mouse. The checkpoint begun here stays pending after the method
  // returns, and EndPlacement commits or cancels it.
  CKelvorDoc* doc = Doc();
  CKelvorNetwork& net = doc->GetNetwork();
  TakeFocusBeforeAddition();
  BeginUndoCheckpoint("Add Node");
  m_bDragCheckpointTaken = true;
  // The dialog first offers one more than the highest number in use: with nodes 1, 2 and 7 it
  // opens with 8, and the gap is not filled.
  int number = net.GetNodes()->GetMaxNodeNumber() + 1;
  CKelvorNode* node = nullptr;
  // The loop ends only with a node made or the dialog cancelled. When CreateNode throws, its
  // message is shown and the dialog opens again with the number just typed, so the user can
  // correct it.
  while (node == nullptr) {
    CDlgNodeCreate dialog(number, this);
    dialog.SetNumberCheck([&net](int typed) { return net.NewNodeNumberError(typed); });
    if (RunModal(dialog) != QDialog::Accepted) {
      // Nothing has been added yet at this point, so dropping the flag and the pending checkpoint
      // is all the cleaning up there is.
      m_bDragCheckpointTaken = false;
      CancelUndoCheckpoint();
      return;
    }
    number = dialog.GetNodeNumber();
    try {
      // A signalled node joins the node list too.
      node = net.CreateNode(number, signalled ? NodeTypeSignalled : NodeTypeNotSignalled);
    } catch (const std::range_error& e) {
      ShowRefusal(e.what());
    }
  }
  doc->SelectNode(node);
  ActivateAndCentreCursor();
  // The node is put on the grid before the placement starts, because StartPlacement moves it only
  // when the mouse is over the view. The casts drop any fraction of the centre.
  const CDblPoint centre = node->GetGraphics().GetCentre();
  const CPoint snapped = SnapForPlacement({int(centre.x), int(centre.y)}, net);
  node->GetGraphics().SetCentre(snapped.x, snapped.y);
  StartPlacement(PlaceNode, number);
}

void CNetworkLayoutView::OnDeleteNode() {
  CKelvorDoc* doc = Doc();
  CKelvorNode* node = doc->GetDocData().GetSelectedNode();
  if (node == nullptr || !AskDeleteQuestion(kDeleteNodeQuestion)) return;
  // The number is read while the node still exists. The selection is cleared before the deletion
  // so that the document does not go on pointing at a node that is gone.
  const int number = node->GetNumber();
  // Taken after the question and before the first change, so a No leaves no undo step and a Yes
  // can be undone as a whole.
  AddUndoCheckpoint("Delete Node");
  doc->SelectNode(nullptr);
  // Every link of the node goes with it.
  doc->GetNetwork().DeleteNode(number);
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

// ---- Links ----

void CNetworkLayoutView::OnAddMajorLink() {
  CKelvorDoc* doc = Doc();
  CKelvorNetwork& net = doc->GetNetwork();
  // The node may be the selected one or the one a selected link belongs to, so a further link can
  // be added without selecting the node again.
  CKelvorNode* node = doc->GetDocData().GetSelectedOrLinkNode();
  if (node == nullptr) return;
  TakeFocusBeforeAddition();
  BeginUndoCheckpoint("Add Major Link");
  m_bDragCheckpointTaken = true;
  const int number = NextLinkNumber(net, node);
  // No link is created for number 0, so running out of numbers and a failed creation end in the
  // same refusal below. That refusal must go through RefuseAddition, because the checkpoint has
  // already been begun.
  CMasterLink* link = number > 0 ? net.GetLinks()->CreateMajorLink(number) : nullptr;
  if (link == nullptr) {
    RefuseAddition(kNoLinkNumber);
    return;
  }
  node->GetLinksAtNode()->AddLink(link);
  // The control type follows from the node: a signalled node gives a signal link, any other node a
  // bottleneck link.
  link->SetControlType(node->GetNodeType() == NodeTypeSignalled ? ControlSignal : ControlBottleneck, false);
  doc->SelectLink(link);
  ActivateAndCentreCursor();
  CLinkGraphics& graphics = link->GetGraphics();
  // The length is set before the snapping, so the line laid on the grid is the one 400 long. Done
  // the other way round, the new length could take the end off the grid again.
  graphics.SetLength(400.0, true);
  if (PlacementGrid(net)) {
    const CDiagramLine line = SnapLineForPlacement(graphics.GetLine(), net);
    graphics.SetStartPoint(line.startX, line.startY, false);
    graphics.SetEndPoint(line.endX, line.endY, true);
  }
  StartPlacement(PlaceMajorLink, number);
}

void CNetworkLayoutView::OnAddMinorLink() {
  CKelvorDoc* doc = Doc();
  CKelvorNetwork& net = doc->GetNetwork();
  CKelvorLink* selected = doc->GetDocData().GetSelectedLink();
  // Null both when nothing is selected and when the selected link is itself a minor one, since
  // only a major link can take children.
  CMasterLink* master = selected != nullptr && selected->IsMajorLink() ? selected->AsMasterLink() : nullptr;
  if (master == nullptr) return;
  CKelvorNode* node = master->GetNode();
  // The number is looked for before the checkpoint is taken, so this refusal has nothing to cancel
  // and can call ShowRefusal directly, unlike the one in OnAddMajorLink.
  const int number = NextLinkNumber(net, node);
  if (number == 0) {
    ShowRefusal(kNoLinkNumber);
    return;
  }
  AddUndoCheckpoint("Add Minor Link");
  CChildLink* child = net.GetLinks()->CreateMinorLink(number);
  if (node != nullptr) node->GetLinksAtNode()->AddLink(child);
  // The child has to be in the master's list before the shared lines are laid out, or they would
  // be laid out without it. No mouse placement follows: the child gets its place from the master's
  // line.
  master->GetChildLinks().AddChildLink(child);
  master->GetGraphics().UpdateSharedLinkLines();
  doc->SelectLink(child);
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(this, HintNetworkData);
}

void CNetworkLayoutView::OnDeleteLink() {
  CKelvorDoc* doc = Doc();
  CKelvorLink* link = doc->GetDocData().GetSelectedLink();
  if (link == nullptr) return;
  // Only a major link with children brings up the question; a minor link or a major one without
  // children is deleted at once. The test on IsMajorLink comes first because AsMasterLink depends
  // on it.
  if (link->IsMajorLink() && link->AsMasterLink()->GetChildLinkCount() > 0 && !AskDeleteQuestion(kDeleteLinkQuestion))
    return;
  AddUndoCheckpoint("Delete Link");
  // The master is fetched while the minor link still exists, as it is needed after the deletion.
  // It stays null for a major link, which has no shared lines left to lay out.
  CMasterLink* master = link->IsMajorLink() ? nullptr : link->GetMasterLink();
  doc->SelectLink(nullptr);
  doc->GetNetwork().DeleteLink(link);
  // The lines the minor link shared are laid out again without it.
  if (master != nullptr) master->GetGraphics().UpdateSharedLinkLines();
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

// ---- Connectors ----

void CNetworkLayoutView::OnAddConnector(int command) {
  CKelvorDoc* doc = Doc();
  CKelvorNetwork& net = doc->GetNetwork();
  const CKelvorLink* selected = doc->GetDocData().GetSelectedLink();
  const int number = selected != nullptr ? selected->GetNumber() : 0;
  // A command named for one end takes the selected link as the other end. With link 12 selected,
  // AddDownstreamLinkConnector passes 12 as upstream and 0 as downstream, with the flags false and
  // true; AddLinkConnector passes 0 for both and both flags true, even when a link is selected.
  const bool upstreamGiven = command == kelvor::cmd::AddDownstreamLinkConnector;
  const bool downstreamGiven = command == kelvor::cmd::AddUpstreamLinkConnector;
  CDlgLinkConnectorAdd dialog(net, upstreamGiven ? number : 0, downstreamGiven ? number : 0, !upstreamGiven,
                              !downstreamGiven, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  // The links are looked up again from the numbers in the dialog. A number that no link has ends
  // the command quietly, before any checkpoint is begun.
  CKelvorLink* upstream = net.GetLinks()->FindLink(dialog.GetUpstream());
  CKelvorLink* downstream = net.GetLinks()->FindLink(dialog.GetDownstream());
  if (upstream == nullptr || downstream == nullptr) return;
  const char* label = command == kelvor::cmd::AddUpstreamLinkConnector     ? "Add Upstream Link Connector"
                      : command == kelvor::cmd::AddDownstreamLinkConnector ? "Add Downstream Link Connector"
                                                             : "Add Link Connector";
  AddConnectorStep(label, upstream, downstream);
}

void CNetworkLayoutView::AddConnectorStep(const char* label, CKelvorLink* upstream, CKelvorLink* downstream) {
  // Runs in two stages: a pair already known to be impossible is refused before a checkpoint
  // exists, and a failure of AddConnector itself cancels the checkpoint. An undo step is therefore
  // left only when a connector was really made.
  CKelvorDoc* doc = Doc();
  // A pair the network cannot join says why, rather than nothing happening.
  if (const std::string refusal = doc->GetNetwork().GetLinkConnectors()->NewConnectorError(upstream, downstream);
      !refusal.empty()) {
    ShowRefusal(refusal);
    return;
  }
  // Begun and committed separately, not taken with AddUndoCheckpoint, because AddConnector can
  // still throw or return null and the step must then vanish.
  BeginUndoCheckpoint(label);
  CKelvorLinkConnector* made = nullptr;
  try {
    made = doc->GetNetwork().GetLinkConnectors()->AddConnector(upstream, downstream);
  } catch (const std::range_error& e) {
    CancelUndoCheckpoint();
    ShowRefusal(e.what());
    return;
  }
  // A connector the network refuses leaves no step.
  if (made == nullptr) {
    CancelUndoCheckpoint();
    return;
  }
  CommitUndoCheckpoint();
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(this, HintNetworkData);
  // Selected last, after the views have been told of the changed network, so that the selection
  // refers to a connector they can already find.
  doc->SelectLinkConnector(made);
}

void CNetworkLayoutView::OnDeleteConnector() {
  CKelvorDoc* doc = Doc();
  CKelvorLinkConnector* connector = doc->GetDocData().GetSelectedLinkConnector();
  if (connector == nullptr) return;
  // DeleteConnector finds its connector by the pair of links, so both ends are read before the
  // selection is dropped and the connector goes.
  CLink* upstream = connector->GetInLinkBase();
  CLink* downstream = connector->GetOutLinkBase();
  AddUndoCheckpoint("Delete Link Connector");
  doc->SelectLinkConnector(nullptr);
  doc->GetNetwork().GetLinkConnectors()->DeleteConnector(upstream, downstream);
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

// ---- Labels ----

void CNetworkLayoutView::OnAddLabel() {
  CKelvorDoc* doc = Doc();
  CLabels& labels = doc->GetDocData().GetLabels();
  TakeFocusBeforeAddition();
  BeginUndoCheckpoint("Add Label");
  m_bDragCheckpointTaken = true;
  // The position one past the count appends the label: with three labels the new one goes in at
  // position 4. Null means that no more labels fit, and as the checkpoint is already begun the
  // refusal has to cancel it.
  CLabel* label = labels.InsertLabel(labels.GetCount() + 1);
  if (label == nullptr) {
    RefuseAddition(kNoMoreLabels);
    return;
  }
  label->SetText("(blank)");
  label->SetColour(0);
  label->SetHeight(50);
  CSelectableLine& line = label->GetBaseLine();
  line.SetLineLength(300.0);
  if (PlacementGrid(doc->GetNetwork())) {
    const CDiagramLine snapped = SnapLineForPlacement(line, doc->GetNetwork());
    line.SetLineStart(snapped.startX, snapped.startY);
    line.SetLineEnd(snapped.endX, snapped.endY);
  }
  doc->SelectLabel(label);
  ActivateAndCentreCursor();
  // The placement keeps the label's id and not its position, and EndPlacement turns the id back
  // into a position if the label has to be removed.
  StartPlacement(PlaceLabel, label->GetId());
}

void CNetworkLayoutView::OnDeleteLabel() {
  CKelvorDoc* doc = Doc();
  CLabel* label = doc->GetDocData().GetSelectedLabel();
  if (label == nullptr) return;
  // DeleteLabel works by position, not by id, so the position is read before the label is
  // deselected and deleted.
  const int position = label->GetPosition();
  AddUndoCheckpoint("Delete Label");
  doc->SelectLabel(nullptr);
  doc->GetDocData().GetLabels().DeleteLabel(position);
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

// ---- Print pages ----

void CNetworkLayoutView::OnCreatePrintPage() {
  CKelvorDoc* doc = Doc();
  CPrintPages& pages = PrintPagesInUse();
  TakeFocusBeforeAddition();
  BeginUndoCheckpoint("Add Print Page");
  m_bDragCheckpointTaken = true;
  CPrintPage* page = pages.AddPage(pages.GetCount() + 1);
  if (page == nullptr) {
    RefuseAddition(kNoMorePrintPages);
    return;
  }
  doc->SelectPrintPage(page);
  // The new zone is snapped here so that it lies on the grid even if the mouse is outside the view
  // and no move follows at once.
  if (const std::optional<CSnapGrid> grid = PlacementGrid(doc->GetNetwork()))
    page->GetZone().SetRect(grid->SnapRectOutwardToGrid(page->GetZone().GetRect()));
  ActivateAndCentreCursor();
  StartPlacement(PlacePrintPage, page->GetId());
}

void CNetworkLayoutView::OnDeletePrintPage() {
  CKelvorDoc* doc = Doc();
  CPrintPage* page = doc->GetDocData().GetCurrentPrintPage();
  if (page == nullptr || !AskDeleteQuestion(kDeletePrintPageQuestion)) return;
  CPrintPages& pages = PrintPagesInUse();
  // The current page must be the very object found under its id in the list in use. If it is not,
  // nothing is removed and no undo step is made, since its position would refer to another list.
  if (pages.FindPage(page->GetId()) != page) return;
  AddUndoCheckpoint("Delete Print Zone");
  pages.RemovePage(page->GetPosition());
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintPrintPage);
}

void CNetworkLayoutView::TakeFocusBeforeAddition() {
  // A value typed into another window (a grid cell, a field) is taken or refused as its own edit
  // when that window loses the focus. That happens here, before the addition's checkpoint is
  // taken, and not while the new object is already in the network: a checkpoint begun meanwhile
  // would replace the addition's, and the addition would have no undo step.
  ActivateAndCentreCursor();
}

void CNetworkLayoutView::RefuseAddition(const char* message) {
  // The pending checkpoint is dropped before the message is shown, so none is open while the
  // message box has the focus. Call this only after BeginUndoCheckpoint and before anything has
  // been added, because it removes no object.
  m_bDragCheckpointTaken = false;
  CancelUndoCheckpoint();
  ShowRefusal(message);
}

// ---- Placements ----

void CNetworkLayoutView::StartPlacement(EPlacement kind, int id) {
  // The placement remembers a kind and an id, not a pointer. MovePlacement and EndPlacement look
  // the object up each time, so an object that has gone meanwhile is simply not found.
  m_placement = kind;
  m_placementId = id;
  // Whatever else the user turns to meanwhile (a press outside the view, a shortcut, a menu, any
  // command) first puts the object down where it stands, as its own step: nothing is dropped.
  qApp->installEventFilter(this);
  if (CCommandRouter* router = CCommandRouter::Current())
    m_placementCommandWatch = connect(router, &CCommandRouter::CommandStarting, this, [this] { EndPlacement(false); });
  CancelHover();
  // The object starts under the mouse when the mouse is over the view.
  const QPoint mouse = mapFromGlobal(QCursor::pos());
  // With the mouse elsewhere the object stays where it was created until the mouse moves over the
  // view.
  if (rect().contains(mouse)) MovePlacement(ClientToDiagram({mouse.x(), mouse.y()}));
  InvalidateDiagram();
}

void CNetworkLayoutView::MovePlacement(CPoint point) {
  // Puts the object at the point if its new position is allowed. A refused move leaves it at the
  // last allowed place, and the next mouse move is judged afresh from there, so the object can
  // stop at the edge and pick up the mouse again later.
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return;
  CKelvorDocData& data = doc->GetDocData();
  CKelvorNetwork& net = data.GetNetwork();
  const CPoint p = SnapForPlacement(point, net);
  bool moved = false;
  switch (m_placement) {
    case PlaceNode:
      if (CKelvorNode* node = net.GetNodes()->FindNode(m_placementId)) {
        CNodeGraphics& graphics = node->GetGraphics();
        const CDblPoint c = graphics.GetCentre();
        // CanMove is asked about the distance and not the target: from a centre of (100, 200) to
        // the point (130, 190) it gets 30 and -10. A distance of nothing, common while snapping,
        // is skipped and causes no redraw.
        const int dx = p.x - int(c.x), dy = p.y - int(c.y);
        if ((dx != 0 || dy != 0) && graphics.CanMove(dx, dy, false)) {
          graphics.SetCentre(p.x, p.y);
          moved = true;
        }
      }
      break;
    case PlaceMajorLink:
      if (CKelvorLink* link = net.GetLinks()->FindLink(m_placementId)) {
        const CDiagramLine& line = link->GetGraphics().GetLine();
        const CDblPoint head{double(p.x), double(p.y)};
        // The far end keeps its offset from the start. For a line from (100, 100) to (500, 100)
        // and the point (150, 120), it is tested at (550, 120); both ends must lie inside the
        // extent before the line is moved.
        const CDblPoint tail{line.endX + (p.x - line.startX), line.endY + (p.y - line.startY)};
        if (ArePointsInsideExtent(head, tail)) {
          link->GetGraphics().MoveLine(p.x, p.y, true);
          moved = true;
        }
      }
      break;
    case PlaceLabel:
      if (CLabel* label = data.GetLabels().FindLabelById(m_placementId)) {
        CSelectableLine& line = label->GetBaseLine();
        const CDblPoint start{double(p.x), double(p.y)};
        // As for a link, the end is shifted by as much as the start, and the label moves only if
        // both ends stay inside the extent.
        const CDblPoint end{line.endX + (p.x - line.startX), line.endY + (p.y - line.startY)};
        if (ArePointsInsideExtent(start, end)) {
          line.MoveLineStartTo(p.x, p.y);
          moved = true;
        }
      }
      break;
    case PlacePrintPage:
      if (CPrintPage* page = PrintPagesInUse().FindPage(m_placementId)) {
        // The zone is centred on the unsnapped point, and the rectangle itself is snapped
        // afterwards. What has to lie on the grid is the zone, not its centre. The extent is
        // tested last, on the rectangle that would really be set.
        CRect zone = ZoneCentredAt(page->GetZone().GetRect(), point);
        if (const std::optional<CSnapGrid> grid = PlacementGrid(net)) zone = grid->SnapRectToGrid(zone);
        if (IsZoneInsideExtent(zone)) {
          page->GetZone().SetRect(zone);
          moved = true;
        }
      }
      break;
    case PlaceNone: break;
  }
  if (moved) InvalidateDiagram();
}

void CNetworkLayoutView::StopPlacementWatch() {
  // This may also run when no placement is under way: Qt ignores the removal of a filter that is
  // not installed and the disconnection of an empty connection.
  qApp->removeEventFilter(this);
  disconnect(m_placementCommandWatch);
}

void CNetworkLayoutView::EndPlacement(bool cancelled) {
  // The state is copied and cleared before anything else happens. The calls below can send events
  // or updates that lead back here, and a second call then finds PlaceNone and returns without
  // committing or deleting again.
  const EPlacement kind = m_placement;
  const int id = m_placementId;
  m_placement = PlaceNone;
  m_placementId = 0;
  StopPlacementWatch();
  CKelvorDoc* doc = Doc();
  if (kind == PlaceNone || doc == nullptr) return;
  CKelvorDocData& data = doc->GetDocData();
  CKelvorNetwork& net = data.GetNetwork();
  InvalidateDiagram();
  if (cancelled) {
    // The checkpoint is cancelled, not committed, so an addition taken back leaves no undo step.
    // The object was already in the network and has to be deleted by hand below, with the
    // selection cleared before nodes, links and labels go.
    m_bDragCheckpointTaken = false;
    CancelUndoCheckpoint();
    // The addition is taken away again.
    switch (kind) {
      case PlaceNode:
        doc->SelectNode(nullptr);
        net.DeleteNode(id);
        break;
      case PlaceMajorLink:
        doc->SelectLink(nullptr);
        net.DeleteLink(net.GetLinks()->FindLink(id));
        break;
      case PlaceLabel:
        doc->SelectLabel(nullptr);
        // The placement holds the id, while DeleteLabel wants the position, so the label is looked
        // up first; if it is no longer there, nothing is deleted.
        if (CLabel* label = data.GetLabels().FindLabelById(id)) data.GetLabels().DeleteLabel(label->GetPosition());
        break;
      case PlacePrintPage:
        if (CPrintPage* page = PrintPagesInUse().FindPage(id)) PrintPagesInUse().RemovePage(page->GetPosition());
        // The plain update is enough here: a page added and taken away again leaves the document
        // as it was, so it must not count as modified.
        doc->UpdateAllViews(nullptr, HintPrintPage);
        break;
      case PlaceNone: break;
    }
    return;
  }
  // The checkpoint was begun before the object was created, so creating it and moving it to its
  // place become a single undo step.
  CommitUndoCheckpoint();
  switch (kind) {
    case PlaceNode:
      doc->SelectNode(net.GetNodes()->FindNode(id));
      doc->UpdateAllViewsWithHint(this, HintNetworkData);
      return;
    case PlaceMajorLink: doc->SelectLink(net.GetLinks()->FindLink(id)); break;
    case PlaceLabel: doc->SelectLabel(data.GetLabels().FindLabelById(id)); break;
    case PlacePrintPage:
      // A print page is no traffic data: the TRANSYT results stay up to date, as when one is deleted.
      doc->UpdateAllViewsWithHint(nullptr, HintPrintPage);
      return;
    default: break;
  }
  // Reached by links and labels only. The node and print page cases send their own update and
  // return, so they are not announced twice.
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

void CNetworkLayoutView::OnCommandsUpdate(unsigned hint) {
  // An undo or an open in the middle of a placement replaced what was being placed: the
  // placement ends and its pending checkpoint goes.
  if ((hint == HintUndoRefresh || hint == HintFullRefresh) && m_placement != PlaceNone) {
    // The state is cleared here by hand and not through EndPlacement. Its cancelling branch
    // deletes by id, and after an undo or an open that id could belong to an object of the
    // restored network.
    m_placement = PlaceNone;
    m_placementId = 0;
    StopPlacementWatch();
    m_bDragCheckpointTaken = false;
    CancelUndoCheckpoint();
  }
  // Refreshing clears and refills the format list, which an animation tick has no need of, since
  // it changes neither the formats nor the switches.
  if (hint != HintAnimation) RefreshDisplayBar();
}

bool CNetworkLayoutView::event(QEvent* e) {
  // While an object is being placed, the view takes the mouse and the keys for itself. Returning
  // true keeps an event from the base class, and a break passes it on to the ordinary handling at
  // the end.
  switch (e->type()) {
    case QEvent::MouseMove:
      if (m_placement != PlaceNone) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        m_lastMouse = {p.x(), p.y()};
        MovePlacement(ClientToDiagram(m_lastMouse));
        return true;
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(e);
      if (m_placement != PlaceNone) {
        // Other buttons are swallowed during a placement: a right click neither puts the object
        // down nor opens a menu.
        if (mouse->button() != Qt::LeftButton) return true;
        // The object goes down where clicked; the click then goes on as an ordinary press.
        const QPoint p = mouse->position().toPoint();
        // The object is first moved to the spot of the press, as that may differ from the last
        // move reported.
        MovePlacement(ClientToDiagram({p.x(), p.y()}));
        // The checkpoint flag stays set: a drag that follows the click adds no second step.
        EndPlacement(false);
        break;
      }
      // The menu opens on the press itself. The ContextMenu event that Qt sends as well is
      // swallowed below, or a second menu could follow.
      if (mouse->button() == Qt::RightButton) {
        const QPoint p = mouse->position().toPoint();
        OnContextMenu({p.x(), p.y()});
        return true;
      }
      break;
    }
    case QEvent::ShortcutOverride:
      if (m_placement != PlaceNone) {
        // A shortcut or a menu's key (Ctrl+P, Alt+E) first puts the object down, then does its
        // work; Escape and plain keys stay here.
        if (IsShortcutKey(*static_cast<QKeyEvent*>(e))) {
          EndPlacement(false);
          break;
        }
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress and not
        // run a shortcut. That is how Escape reaches the next case even if some action uses it as
        // its shortcut.
        e->accept();
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (m_placement != PlaceNone) {
        // Escape takes the object away again; other keys do nothing meanwhile.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) EndPlacement(true);
        return true;
      }
      break;
    case QEvent::ContextMenu: return true;
    default: break;
  }
  return CScrollPanView::event(e);
}

bool CNetworkLayoutView::IsShortcutKey(const QKeyEvent& key) {
  // Modifier keys alone do not count, or pressing Ctrl on the way to Ctrl+P would already end the
  // placement. Escape never counts, with or without modifiers, as it is the key that cancels. So
  // Ctrl+P and F5 give true, while A and Shift+A give false.
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Escape: return false;
    default: break;
  }
  return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 ||
         (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35);
}

bool CNetworkLayoutView::eventFilter(QObject* watched, QEvent* e) {
  // Watching the whole program only while an object is being placed.
  if (m_placement == PlaceNone || !watched->isWidgetType()) return CScrollPanView::eventFilter(watched, e);
  auto* widget = static_cast<QWidget*>(watched);
  // Events for the view and its child widgets are left to event(), which knows where the object
  // has to go. Everything else counts as the user turning elsewhere.
  const bool here = widget == this || isAncestorOf(widget);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
      // A press or a key elsewhere (a pane, a toolbar, the menu bar, another window): the object
      // goes down where it stands before the press or key does its work there.
      if (!here) EndPlacement(false);
      break;
    case QEvent::ShortcutOverride:
      // A shortcut here too: before the shortcuts' commands are asked whether they may run.
      if (!here || IsShortcutKey(*static_cast<QKeyEvent*>(e))) EndPlacement(false);
      break;
    case QEvent::Show:
      // A menu can also open without a press or key seen here, so its appearance ends the
      // placement too. Other widgets that show themselves, such as tooltips, do not.
      if (qobject_cast<QMenu*>(widget) != nullptr) EndPlacement(false);
      break;
    default: break;
  }
  // The filter swallows nothing of its own accord: after the object is put down, the press or key
  // goes on to the widget it was meant for.
  return CScrollPanView::eventFilter(watched, e);
}

// ---- Modes and display switches ----

void CNetworkLayoutView::OnModeCommand(int mode) {
  // Link connector mode is entered through its own method, and this one returns before its own
  // SetMode and update.
  if (mode == LayoutModeLinkConnector) {
    OnLinkConnectorMode();
    return;
  }
  SetMode(mode);
  // Print layout mode is announced with the print page hint; the other modes handled here ask the
  // views to show the selections again.
  if (CKelvorDoc* doc = Doc())
    doc->UpdateAllViews(nullptr, mode == LayoutModePrintLayout ? HintPrintPage : kModeHints);
}

void CNetworkLayoutView::OnShowLinkConnectors() {
  // Connectors cannot be drawn while they are hidden.
  if (IsShowLinkConnectors() && m_mode == LayoutModeLinkConnector) SetMode(LayoutModeNormal);
  ToggleShowLinkConnectors();
  RefreshDisplayBar();
}

void CNetworkLayoutView::FlipSetting(unsigned char& setting, bool redraw) {
  // The reference is to the stored preference itself, so the change counts at once for everything
  // that reads it. Any nonzero value becomes 0, and 0 becomes 1.
  setting = setting ? 0 : 1;
  if (!redraw) return;
  InvalidateDiagram();
  // The preferences are shared, so the document's other views have to be redrawn as well as this
  // one.
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(this, HintDisplay);
  RefreshDisplayBar();
}

// ---- The link text key on the diagram ----

void CNetworkLayoutView::OnToggleKeyOnDiagram() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return;
  CKelvorDocData& data = doc->GetDocData();
  const bool show = !data.GetShowLinkTextKey();
  // Taken before the flag and, at a first showing, the rectangle are changed, so one undo step
  // covers both.
  AddUndoCheckpoint(show ? "Show Link Text Key On Network Diagram" : "Don't Show Link Text Key On Network Diagram");
  data.SetShowLinkTextKey(show);
  CLinkTextKeyGraphics& key = data.GetLinkTextKey();
  if (key.GetRect().IsEmpty()) {
    // First shown: the lower-left quarter of what the view shows now.
    const CPoint a = ClientToDiagram({0, 0});
    const CPoint b = ClientToDiagram({width(), height()});
    key.SetRect(KeyRectInLowerLeftQuarter(CRect{a.x, a.y, b.x, b.y}));
  }
  InvalidateDiagram();
  doc->UpdateAllViewsWithHint(nullptr, HintGeometry);
}

// ---- Link text formats ----

void CNetworkLayoutView::OnSelectFormat(int formatId) {
  CMultiViewApp* app = CMultiViewApp::Instance();
  CLinkTextDisplayFormats* formats = Formats();
  // A menu item stays even if its format has been deleted from the list; choosing it then does
  // nothing.
  if (app == nullptr || formats == nullptr || formats->FindFormat(formatId) == nullptr) return;
  // Choosing the current format again stops here, which saves a redraw of every view and a refill
  // of the bar's list.
  if (CurrentFormatId() == formatId) return;
  app->SetLinkTextFormatId(formatId);
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(nullptr, HintDisplay);
  RefreshDisplayBar();
}

void CNetworkLayoutView::OnManageFormats() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  CLinkTextDisplayFormats* formats = Formats();
  if (app == nullptr || formats == nullptr) return;
  // The id is kept and not the format's pointer, because the dialog works on the list itself and
  // the format may be gone when it closes.
  const int current = CurrentFormatId();
  CDlgManageLinkTextDisplayFormats dialog(*formats, current, this);
  RunModal(dialog);
  // The current format may have been deleted: the first of the list takes its place.
  if (formats->FindFormat(current) == nullptr) {
    // With an empty list First returns null and the id is left as it was; CurrentFormatId then
    // decides what counts as current.
    CLinkTextDisplayFormats::CFormatIter it(*formats);
    if (CLinkTextDisplayFormat* first = it.First()) app->SetLinkTextFormatId(first->GetId());
  }
  // The views are refreshed however the dialog was closed: it edits the shared list directly, so
  // its result says nothing about whether a format changed.
  RefreshDisplayBar();
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(nullptr, HintNetworkData);
}

void CNetworkLayoutView::AttachDisplayBar(QComboBox* formats, QCheckBox* stoplines, QCheckBox* connectors) {
  m_formatList = formats;
  m_stoplinesBox = stoplines;
  m_connectorsBox = connectors;
  // Each of the three controls may be null; those that are missing are skipped here and in
  // RefreshDisplayBar, which also fills the list for the first time.
  if (formats != nullptr) {
    formats->setEnabled(true);
    connect(formats, &QComboBox::currentIndexChanged, this, &CNetworkLayoutView::OnFormatListChosen);
  }
  RefreshDisplayBar();
}

void CNetworkLayoutView::RefreshDisplayBar() {
  if (m_stoplinesBox) m_stoplinesBox->setChecked(IsShowStoplines());
  if (m_connectorsBox) m_connectorsBox->setChecked(IsShowLinkConnectors());
  CLinkTextDisplayFormats* formats = Formats();
  if (!m_formatList || formats == nullptr) return;
  // Clearing and filling the list emits currentIndexChanged. Adding the first item to an empty
  // combo box makes it current, and without this flag OnFormatListChosen would take that for the
  // user's choice and switch to the first format.
  m_bFillingFormats = true;
  m_formatList->clear();
  const int current = CurrentFormatId();
  CLinkTextDisplayFormats::CFormatIter it(*formats);
  for (CLinkTextDisplayFormat* format = it.First(); format; format = it.Next()) {
    // The format id travels as the item's data, so the order of the list need not match the ids.
    m_formatList->addItem(QString::fromStdString(format->GetName()), format->GetId());
    if (format->GetId() == current) m_formatList->setCurrentIndex(m_formatList->count() - 1);
  }
  m_bFillingFormats = false;
}

void CNetworkLayoutView::OnFormatListChosen(int index) {
  // Ignores the list's own refilling and the index -1 that a combo box reports when nothing is
  // chosen.
  if (m_bFillingFormats || !m_formatList || index < 0) return;
  const int id = m_formatList->itemData(index).toInt();
  CMultiViewApp* app = CMultiViewApp::Instance();
  CLinkTextDisplayFormats* formats = Formats();
  // The bar is not refreshed after a choice made here, since the list already shows it; refilling
  // would also clear the list from inside its own signal.
  if (app == nullptr || formats == nullptr || formats->FindFormat(id) == nullptr || id == CurrentFormatId()) return;
  app->SetLinkTextFormatId(id);
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(nullptr, HintDisplay);
}

// ---- Context menus ----

namespace {

// The popups' items by command: 0 a separator, -1 the Mode submenu. Their texts are the
// commands' own (the menus show the same shared actions).
constexpr int kModeSubmenu = -1;

const std::vector<int>& PopupItems(int popup) {
  namespace cmd = kelvor::cmd;
  // The rows are reached by the popup number that ChooseLayoutPopup returns, with no range check.
  // A new popup needs its row at exactly that number, and the order of the existing rows must
  // stay.
  static const std::vector<int> popups[] = {
      {cmd::AddSignalledNode, cmd::AddNonSignalledNode, cmd::AddLabel, 0, kModeSubmenu, 0, cmd::FileCopyDiagram,
       cmd::FileDiagramDxfExport, 0, cmd::DisplayGrid, cmd::SnapToGrid},
      {cmd::AddMajorLink, cmd::DeleteNode, 0, cmd::ShowStageTimingsView, cmd::ShowStageView, cmd::ShowStageSequenceView,
       cmd::ShowLinkIntergreensView, cmd::ShowPhaseIntergreenConverter},
      {cmd::AddMinorLink, cmd::DeleteLink},
      {cmd::DeleteLink},
      {cmd::DeleteLinkConnector},
      {cmd::DeleteLabel},
      {cmd::CreatePrintPage, cmd::DeletePrintPage, 0, kModeSubmenu},
      {cmd::CreatePrintPage, 0, kModeSubmenu},
      {cmd::HideThisKey},
  };
  return popups[popup];
}

// The order in which the Mode submenu lists the modes; the actions themselves are the shared ones.
constexpr int kModeItems[] = {kelvor::cmd::NormalMode, kelvor::cmd::LinkConnectorMode, kelvor::cmd::SignalAnimationMode,
                              kelvor::cmd::AutoLinkRepositioningMode, kelvor::cmd::PrintLayoutMode};

}  // namespace

void CNetworkLayoutView::OnContextMenu(CPoint client) {
  CKelvorDoc* doc = Doc();
  CCommandRouter* router = CCommandRouter::Current();
  if (doc == nullptr) return;
  // The press selects what lies under the mouse, as the left button would, and is let go at once.
  m_nodeTarget.Reset();
  // All the targets are cleared first, because the press below need not reach each of them. A hit
  // left over from an earlier press would otherwise choose the wrong popup.
  m_linkTarget.Reset();
  m_labelTarget.Reset();
  m_connectorTarget.Reset();
  m_printZoneTarget.Reset();
  m_keyTarget.Reset();
  const CPoint point = ClientToDiagram(client);
  OnLeftButtonDown(client, point);
  CLayoutPopupContext context;
  CKelvorDocData& data = doc->GetDocData();
  context.mode = m_mode;
  context.nodeSelected = data.GetSelectedNode() != nullptr;
  context.nodeHit = m_nodeTarget.GetKey().has_value();
  CKelvorLink* link = data.GetSelectedLink();
  context.linkSelected = link != nullptr;
  // Without a link this is true as well, so it means something only together with linkSelected.
  context.linkIsMajor = link == nullptr || link->IsMajorLink();
  context.linkHit = m_linkTarget.GetPart() != 0;
  context.labelSelected = data.GetSelectedLabel() != nullptr;
  context.labelHit = m_labelTarget.GetPart() != 0;
  context.connectorSelected = data.GetSelectedLinkConnector() != nullptr;
  context.connectorHit = m_connectorTarget.GetPart() != 0;
  context.printPageCurrent = data.GetCurrentPrintPage() != nullptr;
  context.printZoneHit = m_printZoneTarget.GetPart() != 0;
  // The key is looked for with a target of its own, separately from the press, so the answer
  // depends only on the point and on whether the key is shown.
  CLinkTextKeyTarget key;
  FindLinkTextKeyAt(data.GetLinkTextKey(), data.GetShowLinkTextKey(), key, point.x, point.y);
  context.keyHit = key.IsHit();
  // The simulated press may have started drawing a connector, a drag or a pan. All of them are
  // ended before the menu opens, since no matching release will come to finish them.
  if (m_tracker) {
    m_tracker->OnEscape();
    EndConnectorDrawing();
  }
  EndDrag();
  EndPan();
  // Left only now, so that even without a router the press has selected its object and no drag is
  // left running.
  if (router == nullptr) return;

  const int popup = ChooseLayoutPopup(context);
  QMenu menu(window());
  const bool printPopup = popup == PopupPrint || popup == PopupPrintNoSelection;
  menu.setObjectName(QStringLiteral("LayoutPopup%1").arg(popup));
  QList<QAction*> actions;
  QAction* autoModeItem = nullptr;
  for (const int id : PopupItems(popup)) {
    if (id == 0) {
      menu.addSeparator();
    } else if (id == kModeSubmenu) {
      QMenu* modes = menu.addMenu(QStringLiteral("Mode"));
      for (const int mode : kModeItems) {
        // The shared action is put on the list even where the print popups show an item of their
        // own in its place, because its refreshed state is copied to that item below.
        actions.append(router->Action(mode));
        if (mode == kelvor::cmd::AutoLinkRepositioningMode && printPopup) {
          // The print popups word this mode their own way: an item of the menu's own that runs
          // the shared command.
          autoModeItem = CCommandRouter::AddPopupItem(*modes, mode);
          connect(autoModeItem, &QAction::triggered, router, [router, mode] { router->Run(mode); });
        } else {
          modes->addAction(router->Action(mode));
        }
      }
    } else {
      menu.addAction(router->Action(id));
      actions.append(router->Action(id));
    }
  }
  // The actions are brought up to date once the menu is filled and before it is shown. The copying
  // below has to come after this, or the separate item would show an old state.
  router->UpdateActions(actions);
  if (autoModeItem) {
    const QAction* autoMode = router->FindAction(kelvor::cmd::AutoLinkRepositioningMode);
    autoModeItem->setEnabled(autoMode->isEnabled());
    autoModeItem->setCheckable(autoMode->isCheckable());
    autoModeItem->setChecked(autoMode->isChecked());
  }
  const QPoint global = mapToGlobal(QPoint(client.x, client.y));
  // A runner, when set, takes the place of exec: it gets the filled menu, the position and the
  // popup number, and returns the chosen action or null.
  QAction* chosen = PopupRunnerSlot() ? PopupRunnerSlot()(menu, global, popup) : menu.exec(global);
  // A chosen shared action has run its command through the router already; one the runner only
  // names is run here.
  if (chosen != nullptr && PopupRunnerSlot()) chosen->trigger();
}
