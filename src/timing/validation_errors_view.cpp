/*
 * Lists validation errors in a sortable table that stays usable while the errors behind it are
 * deleted and replaced. The model holds only sorted places and asks the view for the collection at
 * each access; the view keeps the sort column, the direction and the queued refill. A fill fetches
 * the collection, rebuilds the rows and then clears the changed flag, in that order.
 * CNetworkValidationErrorsView supplies the collection from the document, filters the update hints
 * and carries out the jump from an error to its cause.
 */
#include "timing/validation_errors_view.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <span>

#include "document/change_hints.h"
#include "document/command_router.h"
#include "model/kelvor_link.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/kelvor_doc.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/validation_errors.h"
#include "timing/flow_group_swatch.h"
#include "timing/list_columns.h"
#include "viewcore/go_to_error.h"
#include "viewkit/widget_ancestors.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

// By EColumn.
const auto kColumns = std::to_array<CListColumn>(
    {{"Location", Qt::AlignLeft, 170}, {"Severity", Qt::AlignLeft, 150}, {"Description", Qt::AlignLeft, 600}});
static_assert(kColumns.size() == CValidationErrorsModel::ColumnCount, "a heading for each column");

CValidationErrorsChildFrame* FrameOf(const QWidget* view) {
  return FindAncestor<CValidationErrorsChildFrame>(view);
}

}  // namespace

// ---- CValidationErrorsModel ----

CValidationErrorsModel::CValidationErrorsModel(CValidationErrorsView* view) : QAbstractTableModel(view), m_view(view) {}

// The rows start as 0, 1, 2 and so on, so errors that compare equal stay in collection order after
// the sort. m_filledFrom has to be set before SortRows, which reads the errors through it. As a
// model reset, this also drops the selection.
void CValidationErrorsModel::Fill(const CValidationErrors* errors) {
  beginResetModel();
  m_filledFrom = errors;
  m_rows.clear();
  for (int i = 0; errors != nullptr && i < errors->GetCount(); ++i) m_rows.push_back(i);
  SortRows(m_view->GetSortColumn(), m_view->IsAscending());
  endResetModel();
}

// Both tests are needed: a change of flow group can bring in another collection whose own flag is
// clear, while revalidation can change a collection that keeps its address. No collection now and
// none at the last fill counts as up to date.
bool CValidationErrorsModel::IsUpToDate() const {
  const CValidationErrors* errors = m_view->PeekValidationErrors();
  return errors == m_filledFrom && (errors == nullptr || !errors->m_changed);
}

// Null has two causes: the rows are out of date, and then a refill is queued, or there is no
// collection at all, and then nothing is queued.
const CValidationErrors* CValidationErrorsModel::ValidList() const {
  if (!IsUpToDate()) {
    m_view->RequestRefill();
    return nullptr;
  }
  return m_view->PeekValidationErrors();
}

// The pointer belongs to the collection and is good only until the next revalidation, so use it at
// once and do not store it.
const CValidationError* CValidationErrorsModel::ErrorAt(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  const CValidationErrors* errors = ValidList();
  const int place = m_rows[static_cast<std::size_t>(row)];
  if (errors == nullptr || place >= errors->GetCount()) return nullptr;
  return errors->GetError(place);
}

// Reads the collection through m_filledFrom without checking that it is current. Callers must make
// sure of that first: Fill has just set it, and sort goes through ValidList.
void CValidationErrorsModel::SortRows(int column, bool ascending) {
  const CValidationErrors* errors = static_cast<const CValidationErrors*>(m_filledFrom);
  if (errors == nullptr) return;
  auto compare = [column](const CValidationError& a, const CValidationError& b) {
    switch (column) {
      case ColumnLocation: return a.CompareObject(b);
      case ColumnSeverity: return a.CompareSeverity(b);
      default: return a.CompareText(b);
    }
  };
  // Descending tests for order > 0 instead of reversing the ascending result, so equal errors keep
  // their relative order both ways. With rows 0, 1, 2 where 0 and 2 are equal and 1 is greater,
  // ascending gives 0, 2, 1 and descending gives 1, 0, 2.
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
    const int order = compare(*errors->GetError(a), *errors->GetError(b));
    return ascending ? order < 0 : order > 0;
  });
}

void CValidationErrorsModel::sort(int column, Qt::SortOrder order) {
  // A changed collection is filled again instead (which sorts as the view says).
  if (ValidList() == nullptr) return;
  // Qt requires this signal before the rows move and layoutChanged after the persistent indexes
  // are put right; the selection is held in such indexes.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<int> before = m_rows;
  SortRows(column, order == Qt::AscendingOrder);
  // The selection stays on its error.
  std::vector<int> rowOfPlace(before.size());
  // Inverts m_rows, which is a permutation of 0 to size - 1, so each place is a valid subscript.
  // If the rows go from 0, 1, 2 to 2, 0, 1, an index on old row 2 named place 2, and rowOfPlace[2]
  // sends it to row 0.
  for (std::size_t row = 0; row < m_rows.size(); ++row) rowOfPlace[static_cast<std::size_t>(m_rows[row])] = int(row);
  for (const QModelIndex& old : persistentIndexList()) {
    const int place = before[static_cast<std::size_t>(old.row())];
    changePersistentIndex(old, index(rowOfPlace[static_cast<std::size_t>(place)], old.column()));
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CValidationErrorsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CValidationErrorsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CValidationErrorsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // While the collection is out of date this is null, so the cells stay blank until the queued
  // refill has run. The alignment above is answered without touching the errors.
  const CValidationError* error = ErrorAt(index.row());
  if (error == nullptr) return {};
  switch (index.column()) {
    case ColumnLocation: return ShownText(error->GetObjectText());
    case ColumnSeverity: return QString::fromStdString(error->GetSeverityText());
    case ColumnDescription: return ShownText(error->GetText());
    default: return {};
  }
}

QVariant CValidationErrorsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return ListHeaderData(kColumns, section, orientation, role);
}

// ---- CValidationErrorsView ----

CValidationErrorsView::CValidationErrorsView(QWidget* parent)
    : CResizeableListView(parent), m_pModel(new CValidationErrorsModel(this)) {
  // The model comes first: the header has no sections to resize until one is set.
  setModel(m_pModel);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  SetUpReadOnlyList(*this);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 0; column < CValidationErrorsModel::ColumnCount; ++column)
    header->resizeSection(column, kColumns[static_cast<std::size_t>(column)].width);
  // Clicks go through the view, because Fill reads the sort column and direction back from it;
  // sorting the model directly would be undone by the next refill.
  connect(header, &QHeaderView::sectionClicked, this, &CValidationErrorsView::OnColumnClick);
  AddCommand(
      kelvor::cmd::ShowCause, [this] { OnShowCause(); }, [this](CCommandUpdate& update) { update.Enable(CanShowCause()); });
}

CValidationErrorsView::~CValidationErrorsView() = default;

void CValidationErrorsView::OnInitialUpdate() {
  CResizeableListView::OnInitialUpdate();  // runs OnUpdate
  // Fills whatever hint the base class passed: CNetworkValidationErrorsView ignores updates that
  // carry neither of its two hint bits.
  RefillList();
}

void CValidationErrorsView::OnUpdate(QWidget* /*sender*/, unsigned /*hint*/) {
  RefillList();
  viewport()->update();
}

void CValidationErrorsView::RefillList() {
  // A refill queued earlier finds the flag cleared and has nothing left to do.
  m_bRefillPending = false;
  CValidationErrors* errors = GetValidationErrors();
  m_pModel->Fill(errors);
  // Cleared only once the rows match the collection. Left set, IsUpToDate would stay false, the
  // cells would stay blank and each read would ask for another refill.
  if (errors != nullptr) errors->m_changed = false;
  // The description takes the rest of the width.
  FitListColumns(*this, std::span<const CListColumn>(kColumns).first(CValidationErrorsModel::ColumnDescription));
  horizontalHeader()->setSortIndicator(m_nSortColumn, m_bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  viewport()->update();
}

void CValidationErrorsView::RequestRefill() {
  // Painting an out-of-date list asks once for each cell read; the flag turns all those requests
  // into one timer.
  if (m_bRefillPending) return;
  m_bRefillPending = true;
  // With the view as context object, Qt drops the call if the view is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (m_bRefillPending) RefillList();
  });
}

void CValidationErrorsView::OnColumnClick(int column) {
  if (column == m_nSortColumn) {
    m_bAscending = !m_bAscending;
  } else {
    m_nSortColumn = column;
    m_bAscending = true;
  }
  Sort();
}

void CValidationErrorsView::Sort() {
  // The rows are sorted only while they still name the collection's errors; else the list is
  // filled again, sorted the new way.
  if (m_pModel->IsUpToDate()) m_pModel->sort(m_nSortColumn, m_bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  else RefillList();
  horizontalHeader()->setSortIndicator(m_nSortColumn, m_bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

const CValidationError* CValidationErrorsView::GetSelectedError() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : m_pModel->ErrorAt(rows.front().row());
}

bool CValidationErrorsView::CanShowCause() const {
  const CValidationError* error = GetSelectedError();
  return error != nullptr && CanGoToError(*error);
}

void CValidationErrorsView::OnShowCause() {
  if (const CValidationError* error = GetSelectedError()) GoToError(*error);
}

void CValidationErrorsView::BuildPopupMenu(QMenu& menu, CPoint /*logical*/) {
  QAction* showCause = CCommandRouter::AddPopupItem(menu, kelvor::cmd::ShowCause, this, [this] { OnShowCause(); });
  showCause->setData(kelvor::cmd::ShowCause);
  showCause->setEnabled(CanShowCause());
}

void CValidationErrorsView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index.isValid()) {
    // OnShowCause works from the selection, so the row under the pointer has to be selected first.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    OnShowCause();
    event->accept();
    return;
  }
  CResizeableListView::mouseDoubleClickEvent(event);
}

void CValidationErrorsView::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->pos();
  // The menu key gives no useful pointer position, so the menu opens at the middle of the selected
  // row, or at the top left corner without a selection.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QModelIndexList rows = selectionModel()->selectedRows();
    at = rows.isEmpty() ? QPoint(0, 0) : visualRect(rows.front()).center();
  }
  ShowPopupMenu(CPoint{at.x(), at.y()});
  event->accept();
}

// ---- CValidationErrorsDialogBar ----

CValidationErrorsDialogBar::CValidationErrorsDialogBar(QWidget* parent)
    : QWidget(parent), m_pSwatch(MakeFlowGroupSwatch()), m_pName(new CElidedLabel(QStringLiteral("Flow Group Name"))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(m_pSwatch);
  layout->addWidget(m_pName, 1);
  // Keeps Qt from reading a title that contains something like <b> as rich text.
  m_pName->setTextFormat(Qt::PlainText);
}

void CValidationErrorsDialogBar::UpdateControls(const std::string& flowGroupText, COLORREF colour) {
  m_pName->setText(ShownText(flowGroupText));
  ShowFlowGroupSwatch(m_pSwatch, colour);
}

// ---- CNetworkValidationErrorsView ----

CValidationErrors* CNetworkValidationErrorsView::GetValidationErrors() {
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  return doc != nullptr ? doc->GetValidationErrors(doc->GetNetwork().GetCurrentFlowGroupId()) : nullptr;
}

// Null when the current flow group has no list yet. If the rows were filled from another
// collection, IsUpToDate then fails and a refill is queued, whose GetValidationErrors call fetches
// the list.
const CValidationErrors* CNetworkValidationErrorsView::PeekValidationErrors() const {
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (doc == nullptr) return nullptr;
  CNetworkValidationFlowGroupErrors& lists = doc->GetNetwork().GetValidationErrors();
  const int id = doc->GetNetwork().GetCurrentFlowGroupId();
  return lists.Has(id) ? lists.GetErrors(id) : nullptr;
}

void CNetworkValidationErrorsView::OnInitialUpdate() {
  CValidationErrorsView::OnInitialUpdate();
  UpdateFlowGroupBar();
}

void CNetworkValidationErrorsView::OnUpdate(QWidget* sender, unsigned hint) {
  if ((hint & (HintNetworkData | HintFlowGroups)) == 0) return;
  // A hint of 1 renews list and bar, 1 + 1024 = 1025 the bar alone. Skipping the list is possible
  // because each access checks the changed flag itself.
  if ((hint & HintStageTimings) == 0) CValidationErrorsView::OnUpdate(sender, hint);
  UpdateFlowGroupBar();
}

void CNetworkValidationErrorsView::UpdateFlowGroupBar() {
  CValidationErrorsChildFrame* frame = FrameOf(this);
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (frame == nullptr || doc == nullptr) return;
  CKelvorNetwork& network = doc->GetNetwork();
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  // Without a current group the name is empty and the colour 0, which is black as a COLORREF.
  frame->GetDialogBar()->UpdateControls(group != nullptr ? group->GetTitle() : std::string(),
                                        group != nullptr ? group->GetColour() : 0);
}

void CNetworkValidationErrorsView::GoToError(const CValidationError& error) {
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (doc == nullptr) return;
  // Worked out before anything happens: every step below may revalidate and delete the error.
  const CGoToErrorAction action = GoToErrorAction(error.GetCategory(), error.GetPageCode(), error.GetItem(),
                                                  doc->GetNetwork());
  // The network is fetched and the item looked up by number at each call, so no pointer is carried
  // over the opening of a view. An item that is not found leaves the selection as it was.
  auto select = [doc, &action] {
    CKelvorNetwork& network = doc->GetNetwork();
    const int number = static_cast<int>(action.selectItem);
    switch (action.select) {
      case CGoToErrorAction::ESelect::Node:
        if (const CKelvorNode* node = network.GetNodes()->FindNode(number)) doc->SelectNode(node);
        break;
      case CGoToErrorAction::ESelect::Link:
        if (const CKelvorLink* link = network.GetLinks()->FindLink(number)) doc->SelectLink(link);
        break;
      case CGoToErrorAction::ESelect::LinkConnector:
        if (const CKelvorLinkConnector* c = network.GetLinkConnectors()->FindConnector(action.selectItem))
          doc->SelectLinkConnector(c);
        break;
      case CGoToErrorAction::ESelect::None:
        break;
    }
  };
  // The selection is made exactly once, either before or after the view opens, as the action asks.
  if (!action.selectAfterOpening) select();
  if (action.openViewType != 0) doc->OpenView(action.openViewType, action.viewKey, action.viewKey == -1);
  if (action.selectAfterOpening) select();
  if (action.pageCommand != 0) doc->OnPageCommand(action.pageCommand);
  if (action.frameCommand != 0) {
    // Posted: the program options open once the double click is over.
    const int command = action.frameCommand;
    QTimer::singleShot(0, this, [command] {
      if (CCommandRouter* router = CCommandRouter::Current()) router->Run(command);
    });
  }
}

// ---- CValidationErrorsChildFrame ----

CValidationErrorsChildFrame::CValidationErrorsChildFrame(CMultiViewDocument* document, CValidationErrorsView* view)
    : CMultiViewChildFrame(document), m_pView(view), m_pBar(new CValidationErrorsDialogBar) {
  // m_pBar is already set when the view is put into the frame, so GetDialogBar is ready for a view
  // that looks up its frame.
  SetBarAndView(m_pBar, view);
  SetCaption(QStringLiteral("Error View"));
  SetSmallestTrackingSize(QSize(150, 100));
  resize(650, 200);
}
