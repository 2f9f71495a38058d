// The document's commands that concern the whole network: opening views, the page commands of the
// properties panes, Run TRANSYT, Select Result Set, and the services of renumbering and of the
// coordinates import.
#include <QPointer>
#include <atomic>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "cards/file_data_errors.h"
#include "cards/kelvor_doc_content.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/document_commands.h"
#include "document/document_files.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "document/transyt_result_select_dlg.h"
#include "document/transyt_run_progress.h"
#include "document/wait_cursor.h"
#include "model/validation_errors.h"
#include "platform/file_system.h"
#include "transyt/transyt_result_set_reader.h"
#include "transyt/transyt_run_command.h"
#include "transyt/transyt_run_network.h"

namespace {

namespace cmd = kelvor::cmd;

// The fourth column marks views opened for a node: OnViewCommand passes them the number of the
// selected node. A last column other than 0 is a page command that it runs once the view is open,
// so the rows sharing ViewTypeNetworkParameters open the same pane and differ only in the page
// shown.
const std::vector<CDocumentViewCommand> kViewCommands = {
    {cmd::ShowNetworkLayoutView, "Show Network Layout View", ViewTypeNetworkLayout, false, 0},
    {cmd::ShowStageTimingsView, "Show Stage Timings View", ViewTypeStageTimings, true, 0},
    {cmd::ShowStageSequenceView, "Show Stage Sequence View", ViewTypeStageSequence, true, 0},
    {cmd::ShowStageView, "Show Stage View", ViewTypeStage, true, 0},
    {cmd::ShowLinkIntergreensView, "Show Link Intergreens View", ViewTypeLinkIntergreens, true, 0},
    {cmd::ShowPhaseIntergreenConverter, "Show Phase Intergreen Converter Tool", ViewTypePhaseIntergreenConversion,
     true, 0},
    {cmd::ShowTransytCardView, "Show TRANSYT Card View", ViewTypeTransytCards, false, 0},
    {cmd::ShowFlowGroupsView, "Show Traffic Flow Groups View", ViewTypeFlowGroups, false, 0},
    {cmd::ShowCycleTimeOptView, "Show Cycletime Optimisation View", ViewTypeCycleTimeOpt, false, 0},
    {cmd::ShowTimeDistanceView, "Show Time-Distance Diagram View", ViewTypeTimeDistance, false, 0},
    {cmd::ShowRouteDefinitionView, "Show Route Definition View", ViewTypeRouteDefinition, false, 0},
    {cmd::ShowTransytGraphsView, "Show TRANSYT Graphs View", ViewTypeTransytGraphs, false, 0},
    {cmd::ShowErrorView, "Show Error View", ViewTypeErrors, false, 0},
    {cmd::ShowPrtViewer, "Show PRT Viewer", ViewTypePrtViewer, false, 0},
    {cmd::ShowReportBuilder, "Report Builder...", ViewTypeReportBuilder, false, 0},
    {cmd::ShowUndoHistoryView, "Show Undo History View", ViewTypeUndoHistory, false, 0},
    {cmd::ShowPrintPageProperties, "Show Print Page Properties", ViewTypePrintPageProperties, false, 0},
    {cmd::ShowNetworkParametersView, "Show Network Parameters View", ViewTypeNetworkParameters, false,
     cmd::PageNetworkParameters},
    {cmd::ShowNetworkCycleTime, "Show Network Cycle Time", ViewTypeNetworkParameters, false,
     cmd::PageNetworkCycleTime},
    {cmd::ShowFuelConsumption, "Show Fuel Consumption Parameters", ViewTypeNetworkParameters, false,
     cmd::PageNetworkFuel},
    {cmd::ShowGraphLayoutDefinition, "Show Graph Layout Definition", ViewTypeNetworkParameters, false,
     cmd::PageNetworkGraphs},
    {cmd::ShowHillClimbControl, "Show Hill-climb Control", ViewTypeNetworkParameters, false,
     cmd::PageNetworkHillClimb},
    {cmd::ShowNodeList, "Show Node List", ViewTypeNetworkParameters, false, cmd::PageNetworkNodeList},
    {cmd::ShowPerformanceIndexOptions, "Show Performance Index Options", ViewTypeNetworkParameters, false,
     cmd::PageNetworkPerformanceIndex},
    {cmd::ShowNetworkGraphicsSettings, "Show Network Graphics Settings", ViewTypeNetworkParameters, false,
     cmd::PageNetworkGraphics},
    {cmd::ShowNetworkInformation, "Show Network Information", ViewTypeNetworkParameters, false,
     cmd::PageNetworkInformation},
};

// Each row ties a page command to the type of pane that holds the page and to the page itself. The
// page ids in the last column of kViewCommands are looked up here; an id without a row would open
// its view but turn no page, and without a message.
const std::vector<CDocumentPageCommand> kPageCommands = {
    {cmd::PageLink, ViewTypeLinkProperties, EPropertiesPage::First},
    {cmd::PageLinkWeights, ViewTypeLinkProperties, EPropertiesPage::LinkWeights},
    {cmd::PageLinkQueueLimits, ViewTypeLinkProperties, EPropertiesPage::LinkQueueLimits},
    {cmd::PageLinkFlows, ViewTypeLinkProperties, EPropertiesPage::LinkFlows},
    {cmd::PageLinkFlares, ViewTypeLinkProperties, EPropertiesPage::LinkFlares},
    {cmd::PageLinkGiveWay, ViewTypeLinkProperties, EPropertiesPage::LinkGiveWay},
    {cmd::PageLinkTimings, ViewTypeLinkProperties, EPropertiesPage::LinkTimings},
    {cmd::PageNodeGeneral, ViewTypeNodeProperties, EPropertiesPage::First},
    {cmd::PageNodeTiming, ViewTypeNodeProperties, EPropertiesPage::NodeTiming},
    {cmd::PageNodeLinkDelays, ViewTypeNodeProperties, EPropertiesPage::NodeLinkDelays},
    {cmd::PageNodeBonusGreens, ViewTypeNodeProperties, EPropertiesPage::NodeBonusGreens},
    {cmd::PageNetworkParameters, ViewTypeNetworkParameters, EPropertiesPage::First},
    {cmd::PageNetworkCycleTime, ViewTypeNetworkParameters, EPropertiesPage::NetworkCycleTime},
    {cmd::PageNetworkNodeList, ViewTypeNetworkParameters, EPropertiesPage::NetworkNodeList},
    {cmd::PageNetworkHillClimb, ViewTypeNetworkParameters, EPropertiesPage::NetworkHillClimb},
    {cmd::PageNetworkPerformanceIndex, ViewTypeNetworkParameters, EPropertiesPage::NetworkPerformanceIndex},
    {cmd::PageNetworkFuel, ViewTypeNetworkParameters, EPropertiesPage::NetworkFuel},
    {cmd::PageNetworkGraphs, ViewTypeNetworkParameters, EPropertiesPage::NetworkGraphs},
    {cmd::PageNetworkGraphics, ViewTypeNetworkParameters, EPropertiesPage::NetworkGraphics},
    {cmd::PageNetworkInformation, ViewTypeNetworkParameters, EPropertiesPage::NetworkInformation},
};

// The runner is a static inside the function, so it is made on first use and can be set whatever
// the order in which other files' statics are built. All documents share it. While it is empty,
// OnSelectResultSet runs the dialog itself.
CKelvorDoc::ResultSetDialogRunner& DialogRunner() {
  static CKelvorDoc::ResultSetDialogRunner runner;
  return runner;
}

// Switches the main window's redrawing off for a while.
class CMainWindowUpdatesOff {
public:
  // The earlier state is remembered instead of assuming that redrawing was on. Without a main
  // window the guard does nothing.
  CMainWindowUpdatesOff() : window_(CMultiViewMainFrame::Current()) {
    if (window_) {
      wasEnabled_ = window_->updatesEnabled();
      window_->setUpdatesEnabled(false);
    }
  }
  ~CMainWindowUpdatesOff() {
    if (!window_) return;
    // Going back to the remembered state keeps redrawing off if it was already off when the guard
    // was made, so guards can be nested.
    window_->setUpdatesEnabled(wasEnabled_);
    window_->update();
  }
  // A copy would put the state back a second time, perhaps while the other guard still needs
  // redrawing off.
  CMainWindowUpdatesOff(const CMainWindowUpdatesOff&) = delete;
  CMainWindowUpdatesOff& operator=(const CMainWindowUpdatesOff&) = delete;

private:
  // QPointer turns null when the window is destroyed, so a guard that outlives the window skips
  // the restore in its destructor.
  QPointer<QWidget> window_;
  bool wasEnabled_ = true;
};

constexpr const char* kCoordinatesFileTitle = "Select file containing network coordinates";

// The fixed text and four numbers of at most 11 characters each come to about 250 characters, well
// inside the buffer; a longer wording must still fit, as snprintf would cut it off. With 3 of 5
// nodes and 7 of 9 links the text says "3 out of 5 nodes and 7 out of 9 links".
std::string CoordinatesCountWarning(int nodesFound, int nodes, int linksFound, int links) {
  char text[400];
  std::snprintf(text, sizeof text,
                "Graphical coordinates were not found for all the nodes and links.\n\nCoordinates were found for %d "
                "out of %d nodes and %d out of %d links.\n\nThis may indicate that the networks in the two files do "
                "not match.",
                nodesFound, nodes, linksFound, links);
  return text;
}

}  // namespace

const std::vector<CDocumentViewCommand>& DocumentViewCommands() { return kViewCommands; }

// Returns a pointer into the constant table, so callers may keep it and must not delete it; an id
// without a row gives null.
const CDocumentViewCommand* FindDocumentViewCommand(int id) {
  for (const CDocumentViewCommand& c : kViewCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const std::vector<CDocumentPageCommand>& DocumentPageCommands() { return kPageCommands; }

// Searches like FindDocumentViewCommand, with null for an id that has no row.
const CDocumentPageCommand* FindDocumentPageCommand(int id) {
  for (const CDocumentPageCommand& c : kPageCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// Registers a handler for each row of both tables, so a new view or page command needs only a row
// there. The handlers capture this document and the id, and find the row again when they run.
void CKelvorDoc::AddDocumentCommands() {
  for (const CDocumentViewCommand& c : kViewCommands) {
    // Copied out of the row because the update handler below runs long after this loop has ended.
    const int type = c.viewType;
    AddCommand(
        c.id, [this, id = c.id] { OnViewCommand(id); },
        [type](CCommandUpdate& update) { update.Enable(GetViewTemplate(type) != nullptr); });
  }
  for (const CDocumentPageCommand& c : kPageCommands) AddCommand(c.id, [this, id = c.id] { OnPageCommand(id); });
  AddCommand(cmd::RunTransyt, [this] { OnRunTransyt(); });
  // The update handler asks the same question that OnSelectResultSet asks again before it opens
  // the dialog.
  AddCommand(
      cmd::SelectResultSet, [this] { OnSelectResultSet(); },
      [this](CCommandUpdate& update) { update.Enable(CanSelectResultSet()); });
  // These ids get an empty handler: choosing them is accepted and changes nothing in the document.
  for (int id : {cmd::NoEffectFirst, cmd::UseLags, cmd::NoEffectLast}) AddCommand(id, [] {});
}

// Views.

void CKelvorDoc::OnViewCommand(int id) {
  const CDocumentViewCommand* c = FindDocumentViewCommand(id);
  // The template is tested here too, because the method can be called without the command's update
  // handler having run first.
  if (!c || !GetViewTemplate(c->viewType)) return;
  // The key -1 stands for a view that belongs to no node.
  int key = -1;
  // A selected link counts through its node: with a link of node 12 selected, the view opens with
  // key 12. With neither a node nor a link selected the key stays -1 and the view is still opened.
  if (c->nodeKey)
    if (const CKelvorNode* node = m_data.GetSelectedOrLinkNode()) key = node->GetNumber();
  OpenView(c->viewType, key, true);
  // This has to follow OpenView, since OnPageCommand only turns the page of a pane that it finds
  // and opens none itself.
  if (c->pageCommand) OnPageCommand(c->pageCommand);
}

void CKelvorDoc::OnPageCommand(int id) {
  const CDocumentPageCommand* c = FindDocumentPageCommand(id);
  if (!c) return;
  // The pane is looked up under key -1, the key OnViewCommand uses for views without a node. The
  // cast gives null both for a pane that is not open and for a view without pages, and the command
  // then does nothing.
  if (auto* pane = dynamic_cast<CPropertiesPagePane*>(FindView(c->viewType, -1))) pane->ShowPropertiesPage(c->page);
}

// TRANSYT.

bool CKelvorDoc::RunTransyt(bool interactive, bool* cancelled) {
  // Cleared before anything else, so the caller reads true only after a run that the user stopped.
  if (cancelled) *cancelled = false;
  ValidateFlowGroup(GetNetwork().GetCurrentFlowGroupId());
  CTransytRunRequest request;
  request.documentName = GetTitle();
  request.interactive = interactive;
  // Every run waits for TRANSYT behind the progress window, which can cancel it: also those of
  // Run TRANSYT For All Flow Groups and of a cycle time applied from its graph.
  std::atomic<bool> cancel{false};
  // The request holds only the address of the flag, and the waiter is built on the same flag. It
  // is declared outside the block below so that it lives through the whole run.
  request.cancel = &cancel;
  request.waiter = CTransytRunProgressWindow::Waiter(cancel);
  CTransytRunOutcome outcome;
  {
    // The inner block ends the wait cursor before any of the messages below is shown.
    CScopedWaitCursor wait;
    outcome = RunTransytForCurrentFlowGroup(GetNetwork(), request);
  }
  // Tested before the general failure branch, which would otherwise show a message for a run the
  // user stopped on purpose.
  if (outcome.code == CTransytRunner::Cancelled) {
    // The user stopped it: the previous results stay, without a word. A caller that asks is
    // told, and puts everything back as it was; otherwise the run counts as failed (the runs of
    // every flow group stop there).
    if (cancelled)
      *cancelled = true;
    else if (CTransytResult* result = GetCurrentTransytResult())
      result->SetRunStatus(CTransytResult::RunFailed);
    return false;
  }
  if (!outcome.Succeeded()) {
    // Every failure, whatever its code, leaves the previous results and says why.
    if (interactive) {
      // Only an interactive run marks the result as failed here; the caller of any other run
      // learns of the failure from the return value alone.
      if (CTransytResult* result = GetCurrentTransytResult()) result->SetRunStatus(CTransytResult::RunFailed);
      // The run's own message comes first; the text made from the code is used only when that
      // message is empty.
      ShowMessage(outcome.message.empty() ? TransytRunOutcomeMessage(outcome.code, 0) : outcome.message);
    }
    return false;
  }
  // Reached only after success, so a failed or cancelled run leaves the earlier choice of result
  // set in place.
  m_data.SetSelectedResultSet(outcome.resultSetNumber);
  // Some nodes could not take TRANSYT's timings; the run still counts.
  if (interactive && !outcome.message.empty()) ShowMessage(outcome.message);
  return true;
}

void CKelvorDoc::OnRunTransyt() {
  // Judged on the network and settings as they are now (the program options may have changed
  // the TRANSYT folder since the list was made). A refused run changes nothing: no undo step,
  // no mark of a change; the message names the errors that stop it.
  RefreshValidation();
  const int flowGroupId = GetNetwork().GetCurrentFlowGroupId();
  // Refusal is decided before the checkpoint is begun, so this path has nothing to take back.
  if (!CanRunTransyt(flowGroupId)) {
    ShowMessage(TransytRunRefusalMessage(*GetValidationErrors(flowGroupId)));
    UpdateStatusBar();
    return;
  }
  // A run the user cancels changes nothing: no undo step, no mark of a change, the results and
  // their state as they were.
  const CTransytResult* before = GetCurrentTransytResult();
  // Read before the run so that a cancelled one can put it back. NeverRun stands in when the flow
  // group has no result yet.
  const int statusBefore = before ? before->GetRunStatus() : CTransytResult::NeverRun;
  // Begun before the run so that everything the run changes falls into one undo step, which is
  // then either cancelled or committed as a whole.
  BeginCheckpoint("Run TRANSYT");
  bool cancelled = false;
  // The return value is not needed: passing the flag is what tells a cancelled run from a failed
  // one, and it keeps RunTransyt from marking the cancelled run as failed.
  RunTransyt(true, &cancelled);
  if (cancelled) {
    CancelCheckpoint();
    // The result is fetched again instead of using the pointer from before the run, so nothing
    // here depends on that object surviving the run and the cancelled checkpoint.
    if (CTransytResult* result = GetCurrentTransytResult()) result->SetRunStatus(statusBefore);
    UpdateAllViews(nullptr, HintDisplay);
    return;
  }
  // A run that failed without being cancelled comes here as well, so its failed status is part of
  // the committed step.
  CommitCheckpoint();
  UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
}

bool CKelvorDoc::CanSelectResultSet() {
  const CTransytResult* result = GetCurrentTransytResult();
  return result && result->GetResultSetCount() > 0;
}

// Replaces the runner for every document; an empty runner brings back the dialog's own exec.
void CKelvorDoc::SetResultSetDialogRunner(ResultSetDialogRunner runner) { DialogRunner() = std::move(runner); }

// Records the choice and then has the reader pass the set's contents to the network through the
// target. The number is stored even when no such set is found; the network is then left alone.
// Callers make the checkpoint, as this method makes none.
void CKelvorDoc::SelectResultSet(int number, bool interactive) {
  m_data.SetSelectedResultSet(number);
  const CTransytResult* result = GetCurrentTransytResult();
  if (!result) return;
  const CTransytResultSet* set = nullptr;
  // The loop runs to the end, so if two sets had the same number the later one would be taken.
  for (const auto& s : result->ResultSets())
    if (s->GetNumber() == number) set = s.get();
  if (!set) return;
  CKelvorNetworkTransytTarget target(GetNetwork());
  try {
    CTransytResultSetReader(GetNetwork().GetCurrentFlowGroupId(), set, &target).Read();
  } catch (const CTransytResultSetReader::errFailedToReadResultSet& e) {
    // The nodes set so far stay set; the checkpoint before the choice takes them back.
    if (interactive) ShowMessage(e.what());
  }
}

void CKelvorDoc::OnSelectResultSet() {
  const CTransytResult* result = GetCurrentTransytResult();
  if (!result || result->GetResultSetCount() == 0) return;
  CTransytResultSelectDlg dialog(*result, CMultiViewMainFrame::Current());
  // Set before OnInitDialog, so that the dialog is initialised with the present choice already in
  // place.
  dialog.m_nSelected = m_data.GetSelectedResultSet();
  dialog.OnInitDialog();
  // An installed runner takes the place of exec: it is handed the prepared dialog, and its return
  // value counts as the user's answer.
  const bool ok = DialogRunner() ? DialogRunner()(dialog) : dialog.exec() == QDialog::Accepted;
  // The number 0 means that no set was chosen, and is treated like a cancelled dialog.
  if (!ok || dialog.m_nSelected == 0) return;
  // Added only once a choice is certain, so a cancelled dialog leaves no undo step, and before the
  // network is touched, so undo brings back the earlier timings.
  AddCheckpoint("Select TRANSYT Result Set");
  SelectResultSet(dialog.m_nSelected, true);
  UpdateAllViewsWithHint(nullptr, HintDisplay);
}

// Renumbering.

void CKelvorDoc::ChangeLinkNumber(int oldNumber, int newNumber) {
  // Asked before the renumbering, because the selection is kept as a number. With nothing selected
  // that number is -1, so an old number of -1 must not pass for the selected link.
  const bool selected = oldNumber != -1 && m_data.GetSelectedLinkNumber() == oldNumber;
  GetNetwork().RenumberLink(oldNumber, newNumber);  // checks first; refuses with the user's message
  // If link 12 is selected and becomes 40, the selection still says 12, which no longer names this
  // link; selecting the link found under 40 brings it up to date.
  if (selected) SelectLink(GetNetwork().GetLinks()->FindLink(newNumber));
}

void CKelvorDoc::ChangeNodeNumber(int oldNumber, int newNumber) {
  // Taken before the number changes, for the same reason as in ChangeLinkNumber.
  const bool selected = oldNumber != -1 && m_data.GetSelectedNodeNumber() == oldNumber;
  GetNetwork().RenumberNode(oldNumber, newNumber);
  if (selected) SelectNode(GetNetwork().GetNodes()->FindNode(newNumber));
}

// A setting of 0 means cruise times; any other value counts as not using them.
bool CKelvorDoc::UsesCruiseTimes() { return GetNetwork().GetCruiseTimesOrSpeeds() == 0; }

// The coordinates import.

bool CKelvorDoc::ReadCoordinatesFile(const std::string& path, CKelvorDocContent& content) {
  std::string bytes;
  if (!ReadFileToOpen(path, bytes)) return false;
  const CDocumentFileChoice* choice = FileChoice();
  // The kind picked in the file dialog is only a starting point, as the bytes themselves are
  // passed along to settle it. Without a choice object the start is OpenDocument.
  const int kind = DetectOpenFileKind(choice ? choice->m_nOpenFileKind : OpenDocument, bytes);
  CFileDataErrors problems;
  try {
    m_files->ReadDetachedContent(content, bytes, kind != OpenDocument, problems);
  } catch (const std::exception& e) {
    // The failure is shown here, so the caller need only ask for another file. Whatever a failed
    // read left in the content is dropped with it, since the caller makes a new one for each
    // attempt.
    ShowOpenFailure(e, path);
    return false;
  }
  return true;
}

// Copies positions between objects with equal numbers and then counts how many of this network's
// objects have one. The warning is written only when something is lacking, so the caller must pass
// it in empty.
void CKelvorDoc::TakeGraphicalCoordinates(CKelvorNetwork& from, std::string& warning) {
  // Leaves before anything is copied, so a file without coordinates cannot disturb the positions
  // already here.
  if (!from.HasGraphicalCoordinates()) {
    warning = "No graphical coordinate information was found.";
    return;
  }
  CKelvorNetwork& to = GetNetwork();
  // Every node and link of the same number takes its place, also one the file keeps without its
  // position flag (a shared stop line's child link, a link without a node): its line is there.
  for (const auto& [number, node] : from.GetNodes()->ByNumber()) {
    const CNodeGraphics& there = static_cast<CKelvorNode*>(node)->GetGraphics();
    CKelvorNode* here = to.GetNodes()->FindNode(number);
    // Nodes that only the file has are skipped, and nodes that only this network has keep their
    // place.
    if (!here) continue;
    here->GetGraphics().SetCentre(there.GetCentre().x, there.GetCentre().y);
  }
  for (const auto& [number, link] : from.GetLinks()->ByNumber()) {
    const CLinkGraphics& there = static_cast<CKelvorLink*>(link)->GetGraphics();
    CKelvorLink* here = static_cast<CKelvorLink*>(to.GetLinks()->FindLink(number));
    if (!here) continue;
    const CSelectableLine& line = there.GetLine();
    here->GetGraphics().SetStartPoint(line.startX, line.startY, true);
    here->GetGraphics().SetEndPoint(line.endX, line.endY, true);
  }
  // The counts cover this network after the copy, not the file. With 4 of 5 nodes placed and all
  // links placed, the nodes alone are enough to cause the warning.
  int nodes = 0, nodesFound = 0, links = 0, linksFound = 0;
  for (const auto& [number, node] : to.GetNodes()->ByNumber()) {
    ++nodes;
    if (static_cast<CKelvorNode*>(node)->GetGraphics().IsPositionSet()) ++nodesFound;
  }
  for (const auto& [number, link] : to.GetLinks()->ByNumber()) {
    ++links;
    if (static_cast<CKelvorLink*>(link)->GetGraphics().IsPositionSet()) ++linksFound;
  }
  if (nodesFound < nodes || linksFound < links) warning = CoordinatesCountWarning(nodesFound, nodes, linksFound, links);
  // The views are refreshed even when there is a warning, because the positions that did match
  // have been taken over.
  UpdateAllViewsWithHint(nullptr, HintNetworkData | HintGeometry);
}

void CKelvorDoc::ImportGraphicalCoordinates() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  if (!app) return;
  CDocumentFileChoice* choice = FileChoice();
  // The file choice and the recent-files switch are shared with the ordinary open command, so both
  // are remembered here and put back at the end.
  const int savedKind = choice ? choice->m_nOpenFileKind : OpenDocument;
  const bool savedRecent = app->m_bAddToRecentFiles;
  std::string warning;
  {
    // Lives only in this block, so the main window draws again before the warning is shown.
    CMainWindowUpdatesOff updatesOff;
    // A file that cannot be read leads back to the prompt; the loop ends when the user cancels or
    // a file has been read.
    for (;;) {
      // Set again on every round, since the previous prompt may have left another kind behind.
      if (choice) choice->m_nOpenFileKind = OpenDocument;
      const std::optional<std::string> path = app->DoPromptFileName(kCoordinatesFileTitle, true, nullptr, {});
      // Cancelling leaves the warning empty, so the import ends without a message.
      if (!path) break;
      // The second file never becomes a document: it is read into content of its own.
      CKelvorDocContent second;
      if (!ReadCoordinatesFile(*path, second)) continue;
      TakeGraphicalCoordinates(second.GetNetwork(), warning);
      break;
    }
  }
  if (!warning.empty()) ShowMessage(warning);
  if (choice) choice->m_nOpenFileKind = savedKind;
  app->m_bAddToRecentFiles = savedRecent;
}
