/*
 * Lists a network's flow groups in a table and carries out the commands that add, copy, edit,
 * delete and run them. The model keeps only flow group ids and reads the cells from the document
 * when Qt asks, so an update refills the ids and repaints. The network's current flow group is the
 * shared state: a click sets it, the highlight shows it and the commands act on it. Editing
 * commands take an undo checkpoint before they change the network and tell the document's views
 * afterwards. A frame puts a bar with a run-all button above the list.
 */
#include "timing/flow_groups_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/transyt_results.h"
#include "resources/resources.h"
#include "timing/flow_group_edit_dialog.h"
#include "timing/flow_group_swatch.h"
#include "timing/list_columns.h"
#include "viewcore/command_table.h"
#include "viewcore/run_all_summary.h"
#include "document/shown_text.h"

namespace {

// The hints are bit flags and combine with a bitwise or: 33 is 1 + 32, 257 is 1 + 256, and 289 has
// all three bits.
constexpr unsigned kFlowGroupsHint = HintNetworkData | HintFlowGroups;                            // 33
constexpr unsigned kResultsHint = HintNetworkData | HintTransytResults;                           // 257
constexpr unsigned kResultsAndFlowGroupsHint = HintNetworkData | HintFlowGroups | HintTransytResults;  // 289

// By EColumn.
const auto kColumns = std::to_array<CListColumn>({
    {"", Qt::AlignLeft, 35},
    {"Num", Qt::AlignHCenter, 35},
    {"Title", Qt::AlignLeft, 150},
    {"Description", Qt::AlignLeft, 190},
    {"TRANSYT Results", Qt::AlignLeft, 220},
    {"Cycle Time", Qt::AlignHCenter, 65},
    {"Total PI", Qt::AlignHCenter, 50},
    {"Total Time", Qt::AlignHCenter, 65},
    {"Mean Speed", Qt::AlignHCenter, 77},
});
// The table is indexed by column number, so a column added to the enum without a row here must
// stop the build.
static_assert(kColumns.size() == CFlowGroupsModel::ColumnCount, "a heading for each column");

// The order here is the order of the popup menu, and the text is the label of the undo step. Both
// insert commands share one label.
const std::vector<CFlowGroupCommand> kCommands = {
    {kelvor::cmd::CopyFlowGroupWithFlows, "Copy Flow Group (Signal Timings and Flows)"},
    {kelvor::cmd::CopyFlowGroupTimingsOnly, "Copy Flow Group (Signal Timings Only)"},
    {kelvor::cmd::EditFlowGroup, "Edit Flow Group"},
    {kelvor::cmd::AddFlowGroup, "Add Flow Group"},
    {kelvor::cmd::InsertFlowGroupAfter, "Insert Flow Group"},
    {kelvor::cmd::InsertFlowGroupBefore, "Insert Flow Group"},
    {kelvor::cmd::DeleteFlowGroup, "Delete Flow Group"},
};

// Looks up a command of kCommands for its undo label. An id outside that table, such as the
// run-all command, is a programming error and throws.
const CFlowGroupCommand& Command(int id) {
  for (const CFlowGroupCommand& c : kCommands)
    if (c.id == id) return c;
  throw std::logic_error("not a flow group command");
}

// The program's runs: each flow group judged on the network as it is now (a change made in
// another flow group leaves this one's error list marked up to date).
class CDocumentRunner : public CFlowGroupTransytRunner {
public:
  // Validation is refreshed first because the answer depends on the error list, which may be stale
  // although it is marked up to date.
  bool CanRunTransyt(CKelvorDoc& doc, int flowGroupId) override {
    doc.RefreshValidation();
    return doc.CanRunTransyt(flowGroupId);
  }
  // False means only that the user cancelled. A run that fails still returns true, and the caller
  // learns of the failure from the result's run status.
  bool RunTransyt(CKelvorDoc& doc) override {
    bool cancelled = false;
    doc.RunTransyt(false, &cancelled);
    return !cancelled;
  }
};

}  // namespace

// The runner used when the view has not been given one of its own; it has no state, so a single
// instance serves all callers.
CFlowGroupTransytRunner& DocumentFlowGroupTransytRunner() {
  static CDocumentRunner runner;
  return runner;
}

const std::vector<CFlowGroupCommand>& FlowGroupCommands() { return kCommands; }

// ---- CFlowGroupsModel ----

CFlowGroupsModel::CFlowGroupsModel(CFlowGroupsListView* view) : QAbstractTableModel(view), m_view(view) {}

// Stores ids rather than pointers, so that a flow group deleted after the fill is simply not found
// instead of leaving a dangling pointer. The reset calls must enclose the change, since views drop
// their old indexes on them. Without a document the list is empty.
void CFlowGroupsModel::Fill() {
  beginResetModel();
  m_ids.clear();
  if (CKelvorDoc* doc = m_view->GetKelvorDoc()) {
    CFlowGroups::CFlowGroupIter it(doc->GetNetwork().GetFlowGroups());
    for (CFlowGroup* group = it.First(); group != nullptr; group = it.Next()) m_ids.push_back(group->GetId());
  }
  endResetModel();
}

// Null when there is no document, when the row is out of range (rowAt gives -1 below the last row)
// or when the id has left the network since the last Fill.
CFlowGroup* CFlowGroupsModel::FlowGroupAt(int row) const {
  CKelvorDoc* doc = m_view->GetKelvorDoc();
  if (doc == nullptr || row < 0 || row >= static_cast<int>(m_ids.size())) return nullptr;
  return doc->GetNetwork().GetFlowGroups().FindFlowGroupById(m_ids[static_cast<std::size_t>(row)]);
}


// A table has no child rows, so a valid parent has none; the same holds for columns.
int CFlowGroupsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int CFlowGroupsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Needs a document: data() gets here only after FlowGroupAt has found the flow group, which it
// cannot do without one.
QString CFlowGroupsModel::Text(const CFlowGroup& group, int column) const {
  CKelvorDoc* doc = m_view->GetKelvorDoc();
  CKelvorNetwork& network = doc->GetNetwork();
  const int id = group.GetId();
  // Null for a flow group that has no result yet; the cases below allow for that.
  const CTransytResult* result = network.GetTransytResults().FindResult(id);
  switch (column) {
    case ColumnNumber: return QString::number(group.GetPosition());
    case ColumnTitle: return ShownText(group.GetTitle());
    case ColumnDescription: return ShownText(group.GetDescription());
    case ColumnResults: {
      const ETransytResultState state = TransytResultState(result);
      const char* availability = state == ETransytResultState::None        ? "Not Available"
                                 : state == ETransytResultState::Available ? "Available"
                                                                           : "Out of date";
      static const char* const kStatus[] = {": TRANSYT has not been run", ": Couldn't run due to errors in network",
                                            ": TRANSYT failed to run", ""};
      const int status = result != nullptr ? result->GetRunStatus() : CTransytResult::NeverRun;
      // The run status is the index into kStatus. A status outside 0 to 3 adds no text, which
      // keeps the lookup inside the four entries.
      return QString::fromUtf8(availability) + QString::fromUtf8(status >= 0 && status <= 3 ? kStatus[status] : "");
    }
    case ColumnCycleTime: {
      const CNetworkFlowGroup* timing = network.GetNetworkFlowGroup(id);
      return timing != nullptr ? QString::number(timing->GetCycleTime()) + QStringLiteral("s") : QString();
    }
    case ColumnTotalPI:
    case ColumnTotalTime:
    case ColumnMeanSpeed: {
      const CTransytResultSet* set =
          HasTransytResults(result) ? result->GetResultSet(doc->GetDocData().GetSelectedResultSet()) : nullptr;
      // The cell stays blank when there are no results, when the selected result set is missing or
      // when its totals are not marked valid, so that no meaningless figure is shown.
      if (set == nullptr || !set->GetAllLinkTotals().valid) return {};
      const CTransytTotalsResult& totals = set->GetAllLinkTotals();
      const int tenths = column == ColumnTotalPI     ? totals.performanceIndex
                         : column == ColumnTotalTime ? totals.timeSpent
                                                     : totals.meanJourneySpeed;
      return QString::fromStdString(FormatTenths(tenths));
    }
    default: return {};
  }
}

// Answers one role of one cell. A row whose flow group can no longer be found yields an empty
// value for any role until the next Fill.
QVariant CFlowGroupsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= ColumnCount) return {};
  const CFlowGroup* group = FlowGroupAt(index.row());
  if (group == nullptr) return {};
  const int column = index.column();
  // The document needs no null check here, because FlowGroupAt has just found a flow group in it.
  const bool current = group->GetId() == m_view->GetKelvorDoc()->GetNetwork().GetCurrentFlowGroupId();
  const bool highlighted = current && (column == ColumnNumber || column == ColumnTitle);
  switch (role) {
    case Qt::DisplayRole:
      // The colour column has no text; its colour is given as the cell's background instead.
      return column == ColumnColour ? QVariant() : QVariant(Text(*group, column));
    case Qt::ToolTipRole:
      // Only the two widest columns with long text repeat it as a tooltip, for when the column
      // cuts it short.
      return column == ColumnDescription || column == ColumnResults ? QVariant(Text(*group, column)) : QVariant();
    case Qt::TextAlignmentRole:
      return int(kColumns[static_cast<std::size_t>(column)].alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (column == ColumnColour) return FlowGroupQColor(group->GetColour());
      // The highlight comes from the view's palette, with the matching text colour under
      // ForegroundRole; the two must stay together to keep the text readable.
      if (highlighted) return m_view->palette().color(QPalette::Highlight);
      return {};
    case Qt::ForegroundRole:
      if (highlighted) return m_view->palette().color(QPalette::HighlightedText);
      return {};
    default:
      return {};
  }
}

QVariant CFlowGroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return ListHeaderData(kColumns, section, orientation, role);
}

// ---- CFlowGroupsListView ----

CFlowGroupsListView::CFlowGroupsListView(QWidget* parent)
    : CResizeableListView(parent), m_pModel(new CFlowGroupsModel(this)) {
  setModel(m_pModel);
  // The current flow group is marked by its highlighted number and title, never by a selection.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::StrongFocus);
  SetUpReadOnlyList(*this);
  horizontalHeader()->setSectionsClickable(false);

  // Registers a command with a test of whether it is enabled. The test fetches the document at the
  // moment it is asked, so it follows changes in the number of flow groups and in the current one.
  const auto add = [this](int id, std::function<void()> run) {
    AddCommand(id, std::move(run), [this, id](CCommandUpdate& update) { update.Enable(IsCommandEnabled(id, GetKelvorDoc())); });
  };
  add(kelvor::cmd::AddFlowGroup, [this] { OnAddFlowGroup(); });
  add(kelvor::cmd::InsertFlowGroupAfter, [this] { OnInsertFlowGroup(true); });
  add(kelvor::cmd::InsertFlowGroupBefore, [this] { OnInsertFlowGroup(false); });
  add(kelvor::cmd::CopyFlowGroupWithFlows, [this] { OnCopyFlowGroup(true); });
  add(kelvor::cmd::CopyFlowGroupTimingsOnly, [this] { OnCopyFlowGroup(false); });
  add(kelvor::cmd::EditFlowGroup, [this] { OnEditFlowGroup(); });
  add(kelvor::cmd::DeleteFlowGroup, [this] { OnDeleteFlowGroup(); });
  // Registered without an enabling test; the handler itself returns when there is no document.
  AddCommand(kelvor::cmd::RunTransytForAllFlowGroups, [this] { OnRunTransytForAllFlowGroups(); });
}

CFlowGroupsListView::~CFlowGroupsListView() = default;

// Null both when no document is attached and when it is of another type, so callers check the
// result before using it.
CKelvorDoc* CFlowGroupsListView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

// Looked up by id at each call. The pointer should not be kept across anything that can delete or
// reload flow groups.
CFlowGroup* CFlowGroupsListView::GetCurrentFlowGroup() const {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return nullptr;
  CKelvorNetwork& network = doc->GetNetwork();
  return network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
}

int CFlowGroupsListView::GetFlowGroupCount() const {
  CKelvorDoc* doc = GetKelvorDoc();
  return doc != nullptr ? doc->GetNetwork().GetFlowGroups().GetCount() : 0;
}

bool CFlowGroupsListView::CanAddFlowGroup() const { return IsCommandEnabled(kelvor::cmd::AddFlowGroup, GetKelvorDoc()); }

// Commands that create a flow group need room below kMaxFlowGroups, and inserting or copying needs
// a current one as well. Deleting needs at least two, so that one remains: with a single flow
// group it is disabled. Without a document, or for an id not handled here, the answer is false.
bool CFlowGroupsListView::IsCommandEnabled(int id, CKelvorDoc* doc) {
  if (doc == nullptr) return false;
  CKelvorNetwork& network = doc->GetNetwork();
  const int count = network.GetFlowGroups().GetCount();
  const bool current = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId()) != nullptr;
  switch (id) {
    case kelvor::cmd::AddFlowGroup: return count < kMaxFlowGroups;
    case kelvor::cmd::InsertFlowGroupAfter:
    case kelvor::cmd::InsertFlowGroupBefore:
    case kelvor::cmd::CopyFlowGroupWithFlows:
    case kelvor::cmd::CopyFlowGroupTimingsOnly: return count < kMaxFlowGroups && current;
    case kelvor::cmd::EditFlowGroup: return current;
    case kelvor::cmd::DeleteFlowGroup: return count >= 2 && current;
    default: return false;
  }
}

void CFlowGroupsListView::OnInitialUpdate() {
  CResizeableListView::OnInitialUpdate();  // fills through OnUpdate
}

// Sender and hint are ignored: any update rebuilds the list, whatever changed. The explicit
// repaint also covers the highlight of the current flow group.
void CFlowGroupsListView::OnUpdate(QWidget* /*sender*/, unsigned /*hint*/) {
  m_pModel->Fill();
  FitListColumns(*this, kColumns);
  viewport()->update();
}

// Makes the row's flow group current as an undoable step. A click on empty space or on the flow
// group that is already current returns early, so it leaves no undo step behind.
void CFlowGroupsListView::SelectFlowGroupAtRow(int row) {
  CKelvorDoc* doc = GetKelvorDoc();
  CFlowGroup* group = m_pModel->FlowGroupAt(row);
  if (doc == nullptr || group == nullptr || group == GetCurrentFlowGroup()) return;
  AddUndoCheckpoint(kSelectLabel);
  doc->GetNetwork().SetCurrentFlowGroup(group);
  // The list repaints its own highlight here and then names itself as the sender of the update to
  // the views.
  viewport()->update();
  doc->UpdateAllViewsWithHint(this, kFlowGroupsHint);
}

void CFlowGroupsListView::OpenFlowGroupsView() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->OpenView(kViewType, -1, true);
}

// The common path of add, insert and copy. Positions count from 1; copyFrom is the position of the
// flow group to copy, and the callers that copy nothing pass 0. The limit is tested before the
// checkpoint, so a full network gets no undo step.
void CFlowGroupsListView::InsertFlowGroup(const char* label, int position, int copyFrom, bool copyFlows) {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr || !CanAddFlowGroup()) return;
  CKelvorNetwork& network = doc->GetNetwork();
  // Must come before the insertion, so that undo returns to the network without the new flow
  // group.
  AddUndoCheckpoint(label);
  OpenFlowGroupsView();
  CFlowGroup* group = nullptr;
  try {
    group = network.GetFlowGroups().InsertFlowGroup(position, copyFrom, copyFlows);
  } catch (const std::range_error& e) {
    if (CUserPrompts* prompts = CMultiViewApp::AppPrompts()) prompts->ShowMessage(e.what());
  }
  // After a range error group is still null, and the current flow group stays as it was.
  if (group != nullptr) network.SetCurrentFlowGroup(group);
  doc->UpdateAllViewsWithHint(nullptr, kFlowGroupsHint);
}

void CFlowGroupsListView::OnAddFlowGroup() {
  // One past the last position appends: with 3 flow groups the new one goes to position 4.
  InsertFlowGroup(Command(kelvor::cmd::AddFlowGroup).undoLabel, GetFlowGroupCount() + 1, 0, true);
}

void CFlowGroupsListView::OnInsertFlowGroup(bool after) {
  const CFlowGroup* current = GetCurrentFlowGroup();
  if (current == nullptr) return;
  const int id = after ? kelvor::cmd::InsertFlowGroupAfter : kelvor::cmd::InsertFlowGroupBefore;
  // With the current flow group at position 2, inserting after asks for position 3 and inserting
  // before asks for position 2.
  InsertFlowGroup(Command(id).undoLabel, current->GetPosition() + (after ? 1 : 0), 0, true);
}

void CFlowGroupsListView::OnCopyFlowGroup(bool withFlows) {
  const CFlowGroup* current = GetCurrentFlowGroup();
  if (current == nullptr) return;
  const int id = withFlows ? kelvor::cmd::CopyFlowGroupWithFlows : kelvor::cmd::CopyFlowGroupTimingsOnly;
  // The copy goes to the end of the list, not next to its source, which is named by its position.
  InsertFlowGroup(Command(id).undoLabel, GetFlowGroupCount() + 1, current->GetPosition(), withFlows);
}

// The dialog works on a copy of the values, so nothing changes in the network until
// ApplyFlowGroupEdit. Cancelling returns before that call.
void CFlowGroupsListView::OnEditFlowGroup() {
  OpenFlowGroupsView();
  CKelvorDoc* doc = GetKelvorDoc();
  CFlowGroup* group = GetCurrentFlowGroup();
  if (doc == nullptr || group == nullptr) return;
  const CFlowGroupEditValues before{GetFlowGroupCount(), group->GetPosition(), group->GetTitle(),
                                    group->GetDescription(), group->GetColour()};
  // A dialog set on the view takes precedence over the program's own; this is how a test supplies
  // its answer.
  CFlowGroupEditDialog& dialog = m_pEditDialog != nullptr ? *m_pEditDialog : ProgramFlowGroupEditDialog();
  const std::optional<CFlowGroupEditValues> chosen = dialog.EditFlowGroup(this, before);
  if (!chosen) return;
  // The dialog may have let an undo or a reload happen: the flow group is looked up again.
  group = GetCurrentFlowGroup();
  if (group != nullptr) ApplyFlowGroupEdit(*doc, group->GetPosition(), *chosen);
}

// Asks first, with No as the default. Without a prompts object nobody can confirm, so nothing is
// deleted.
void CFlowGroupsListView::OnDeleteFlowGroup() {
  OpenFlowGroupsView();
  CUserPrompts* prompts = CMultiViewApp::AppPrompts();
  if (prompts == nullptr || !prompts->AskYesNoDefaultNoWithIcon(kDeleteQuestion, CUserPrompts::Icon::Warning)) return;
  // Document, current flow group and count are read after the question is answered, so the checks
  // hold for the state that is about to change.
  CKelvorDoc* doc = GetKelvorDoc();
  const CFlowGroup* current = GetCurrentFlowGroup();
  if (doc == nullptr || current == nullptr || GetFlowGroupCount() < 2) return;
  CFlowGroups& groups = doc->GetNetwork().GetFlowGroups();
  // Taken only after the confirmation, so that answering No leaves no undo step.
  AddUndoCheckpoint(Command(kelvor::cmd::DeleteFlowGroup).undoLabel);
  // Read before the deletion, after which current must no longer be used.
  const int position = current->GetPosition();
  groups.DeleteFlowGroup(position);
  // The flow group before the deleted one becomes current: deleting position 3 selects 2. Deleting
  // position 1 selects the new first one, which exists because there were at least two.
  doc->GetNetwork().SetCurrentFlowGroup(groups.GetFlowGroup(position > 1 ? position - 1 : 1));
  doc->UpdateAllViewsWithHint(nullptr, kFlowGroupsHint);
}

// Makes the flow groups current one after another and runs TRANSYT for those that can run, as a
// single undo step. Network errors in one flow group are recorded and the loop goes on; a
// cancelled or failed run ends it. The flow group that was current at the start is made current
// again on either way out.
void CFlowGroupsListView::OnRunTransytForAllFlowGroups() {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return;
  CFlowGroupTransytRunner& runner = m_pRunner != nullptr ? *m_pRunner : DocumentFlowGroupTransytRunner();
  CKelvorNetwork& network = doc->GetNetwork();
  CFlowGroups& groups = network.GetFlowGroups();
  CTransytResults& results = network.GetTransytResults();

  // Override cursors stack, so each exit after this line has to restore it exactly once.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int remembered = network.GetCurrentFlowGroupId();
  // The step is kept only when a run changed the network: a run the user cancels changes
  // nothing, and the runs stop there.
  doc->BeginCheckpoint(kRunAllLabel);
  bool cancelled = false, succeeded = false;
  // The ids are collected before the first run, so the loop does not depend on an iterator or on
  // pointers staying valid while runs work on the document.
  std::vector<int> ids;
  CFlowGroups::CFlowGroupIter it(groups);
  for (CFlowGroup* group = it.First(); group != nullptr; group = it.Next()) ids.push_back(group->GetId());
  for (int id : ids) {
    CFlowGroup* group = groups.FindFlowGroupById(id);
    if (group == nullptr) continue;
    // RunTransyt is not told which flow group to run, so the right one has to be current before
    // the call.
    network.SetCurrentFlowGroup(group);
    if (runner.CanRunTransyt(*doc, id)) {
      const CTransytResult* before = results.FindResult(id);
      // Kept as a value, because the run may change the result that before points to. If the user
      // cancels, this status is put back.
      const int statusBefore = before != nullptr ? before->GetRunStatus() : CTransytResult::NeverRun;
      if (!runner.RunTransyt(*doc)) {
        if (CTransytResult* result = results.FindResult(id)) result->SetRunStatus(statusBefore);
        cancelled = true;
        break;
      }
      const CTransytResult* result = results.FindResult(id);
      // Stays true once one run has produced results; a later cancel then keeps the undo step.
      succeeded = succeeded || (result != nullptr && result->GetRunStatus() == CTransytResult::ResultsPresent);
    } else {
      // Adds a result where there is none, so that the list can show that network errors prevented
      // the run.
      results.GetOrAddResult(id)->SetRunStatus(CTransytResult::NotRunNetworkErrors);
    }
    const CTransytResult* result = results.FindResult(id);
    // A failed run ends the loop, and the flow groups after it keep the status they had. Not being
    // able to run because of network errors does not end it.
    if (result != nullptr && result->GetRunStatus() == CTransytResult::RunFailed) break;
  }
  // Nothing was gained, so the undo step is dropped and no summary is shown. If the first of three
  // flow groups gave results and the second was cancelled, this branch is skipped: the step is
  // committed and the third is left as it was.
  if (cancelled && !succeeded) {
    doc->CancelCheckpoint();
    CFlowGroup* back = groups.FindFlowGroupById(remembered);
    // Falls back to the first flow group if the remembered one no longer exists.
    network.SetCurrentFlowGroup(back != nullptr ? back : groups.GetFlowGroup(1));
    doc->UpdateAllViews(nullptr, HintDisplay);
    QApplication::restoreOverrideCursor();
    return;
  }
  doc->CommitCheckpoint();
  std::vector<int> statuses;
  // Covers the whole list of ids, so flow groups the loop did not reach are counted with the
  // status they already had.
  for (int id : ids) {
    const CTransytResult* result = results.FindResult(id);
    statuses.push_back(result != nullptr ? result->GetRunStatus() : CTransytResult::NeverRun);
  }
  const CRunAllCounts counts = CountRunAllStatuses(statuses);
  // Sent while the last flow group handled is still current; the second update, after the
  // remembered one is restored, also carries the flow group hint.
  if (counts.succeeded > 0) doc->UpdateAllViewsWithHint(nullptr, kResultsHint);
  CFlowGroup* back = groups.FindFlowGroupById(remembered);
  network.SetCurrentFlowGroup(back != nullptr ? back : groups.GetFlowGroup(1));
  doc->UpdateAllViewsWithHint(nullptr, kResultsAndFlowGroupsHint);
  QApplication::restoreOverrideCursor();
  // The person who cancelled knows; what ran before stays, as its undo step says.
  if (cancelled) return;

  const CRunAllReport report = RunAllSummary(counts);
  if (CUserPrompts* prompts = CMultiViewApp::AppPrompts())
    prompts->ShowMessageWithIcon(report.text,
                                 report.warning ? CUserPrompts::Icon::Warning : CUserPrompts::Icon::Information);
}

// Builds one item for each entry of kCommands; the position of the click plays no part, since the
// commands act on the current flow group.
void CFlowGroupsListView::BuildPopupMenu(QMenu& menu, CPoint /*logical*/) {
  for (const CFlowGroupCommand& c : kCommands) {
    const int id = c.id;
    QAction* action = CCommandRouter::AddPopupItem(menu, id);
    connect(action, &QAction::triggered, this, [this, id] {
      // Tested again when the item is chosen, because the state may have changed since the menu
      // was built.
      CCommandUpdate update(id);
      if (OnUpdateCommand(id, update) && update.IsEnabled()) OnCommand(id);
    });
    CCommandUpdate update(id);
    // An item whose command has no handler is disabled as well.
    action->setEnabled(OnUpdateCommand(id, update) && update.IsEnabled());
  }
}

void CFlowGroupsListView::mousePressEvent(QMouseEvent* event) {
  // Below the last row rowAt gives -1, for which no flow group is found, so the current one stays.
  if (event->button() == Qt::LeftButton) SelectFlowGroupAtRow(rowAt(event->position().toPoint().y()));
  CResizeableListView::mousePressEvent(event);
}

void CFlowGroupsListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = rowAt(event->position().toPoint().y());
  // Only a left double click on a row opens the edit dialog; anything else goes to the base class.
  if (event->button() == Qt::LeftButton && row >= 0) {
    event->accept();
    SelectFlowGroupAtRow(row);  // its press has made it current already
    OnEditFlowGroup();
    return;
  }
  CResizeableListView::mouseDoubleClickEvent(event);
}

// A right click first makes the row under the pointer current, so that the menu's commands act on
// the row the user sees. From the keyboard the current flow group stays, and the menu opens over
// its title cell.
void CFlowGroupsListView::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->pos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const CFlowGroup* current = GetCurrentFlowGroup();
    // Positions count from 1 and rows from 0: the flow group at position 3 is in row 2.
    at = current != nullptr ? visualRect(m_pModel->index(current->GetPosition() - 1, CFlowGroupsModel::ColumnTitle)).center()
                            : QPoint(0, 0);
  } else {
    SelectFlowGroupAtRow(rowAt(at.y()));
  }
  ShowPopupMenu(CPoint{at.x(), at.y()});
  event->accept();
}

// ---- CFlowGroupsDialogBar ----

CFlowGroupsDialogBar::CFlowGroupsDialogBar(QWidget* parent) : QWidget(parent), m_pRunAll(new QToolButton) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  m_pRunAll->setIcon(KelvorIcon("toolbar", "run_transyt"));
  m_pRunAll->setIconSize(QSize(24, 24));
  // Tooltip and label come from the command table, which keeps the bar's wording the same as the
  // command's.
  const CCommandInfo* runAll = FindCommand(kelvor::cmd::RunTransytForAllFlowGroups);
  m_pRunAll->setToolTip(QString::fromUtf8(runAll->tip));
  m_pRunAll->setAutoRaise(false);
  layout->addWidget(m_pRunAll);
  layout->addWidget(new QLabel(QString::fromUtf8(runAll->text)));
  layout->addStretch(1);
  // The fixed vertical policy holds the bar at its natural height, so extra height in the frame is
  // not given to it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// ---- CFlowGroupsChildFrame ----

CFlowGroupsChildFrame::CFlowGroupsChildFrame(CMultiViewDocument* document, CFlowGroupsListView* view)
    : CMultiViewChildFrame(document), m_pView(view), m_pBar(new CFlowGroupsDialogBar) {
  SetBarAndView(m_pBar, view);
  // The button is tied to this frame's own view, so it runs the flow groups of that view's
  // document.
  CCommandRouter::ConnectButton(m_pBar->RunAllButton(), kelvor::cmd::RunTransytForAllFlowGroups,
                                [view] { view->OnRunTransytForAllFlowGroups(); });
  SetCaption(QStringLiteral("Traffic Flow Groups"));
  SetSmallestTrackingSize(QSize(300, 100));
  resize(900, 250);
}
