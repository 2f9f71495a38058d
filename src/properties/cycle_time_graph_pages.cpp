/*
 * Implements the two property pages of the cycle time graph: one chooses the nodes and cycle times
 * to test and starts the runs, the other chooses what the graph shows. The pages keep little state
 * of their own; their handlers look up the document's combinations and display options afresh,
 * change them, and then refresh the page, the views or both. UpdateControls copies the stored
 * settings into the controls. Typed numbers go through ApplyNumber, and the two tick lists share a
 * table model that asks callbacks for its check states.
 */
#include "properties/cycle_time_graph_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <set>
#include <tuple>

#include "document/multi_view_app.h"
#include "model/cycle_time_opt_combinations.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "properties/cycle_time_opt_dialogs.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"
#include "viewcore/cycle_time_opt_pane_logic.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

constexpr const char* kCannotBuildText = "The TRANSYT file cannot be built due to errors in the network.";
constexpr const char* kOddCycleTimesQuestion =
    "You have chosen to run odd-numbered cycle times only, which will not produce results when double-cycling "
    "nodes.  Do you wish to continue ?";

// Without an application to show prompts the message is dropped.
void ShowMessage(const std::string& text) {
  if (CUserPrompts* prompts = CMultiViewApp::AppPrompts()) prompts->ShowMessage(text);
}

// Setting the layout makes the box the parent of the widgets already in it, so callers can create
// controls on the page and group them afterwards.
QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout) {
  auto* box = new QGroupBox(title, parent);
  box->setLayout(layout);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(3);
  return box;
}

// Returns the button's own type, which lets a control be created, named and stored in one
// expression.
template <class Button>
Button* Named(Button* button, int id) {
  button->setObjectName(QString::number(id));
  return button;
}

QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---- the check lists ----

void CCycleTimeCheckListModel::Reset(std::vector<CColumn> columns, std::vector<CRow> rows) {
  // Columns and rows are replaced between the two reset calls because their numbers may both
  // change; views drop their old indexes at the reset.
  beginResetModel();
  m_columns = std::move(columns);
  m_rows = std::move(rows);
  endResetModel();
}

void CCycleTimeCheckListModel::Redraw() {
  // An empty table has no corner cells to name. With 3 rows and 2 columns the signal covers (0, 0)
  // to (2, 1), and the views ask for the check states again.
  if (!m_rows.empty() && !m_columns.empty())
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

int CCycleTimeCheckListModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below a cell, so a valid parent gets 0, here and in columnCount.
  return parent.isValid() ? 0 : int(m_rows.size());
}

int CCycleTimeCheckListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CCycleTimeCheckListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size())) return {};
  const CRow& row = m_rows[std::size_t(index.row())];
  const std::size_t column = std::size_t(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // A row may have fewer texts than there are columns; the rest stay blank.
      return column < row.texts.size() ? row.texts[column] : QString();
    case Qt::CheckStateRole:
      // An invalid value means no check box, so the tick appears in the first column alone.
      if (column != 0) return {};
      // The state is not stored in the row: the callback is asked at each call, with the row's
      // value and not its position. Without a callback the box is unticked.
      return isChecked && isChecked(row.value) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
      // A row without a valid colour keeps the view's normal background, as the node contribution
      // rows do.
      if (column == 0 && row.colour.isValid()) return row.colour;
      return {};
    case Qt::TextAlignmentRole:
      return int(m_columns[std::size_t(index.column())].alignment);
    default:
      return {};
  }
}

QVariant CCycleTimeCheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // There are titles for columns only; rows have none.
  if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size())) return {};
  if (role == Qt::DisplayRole) return m_columns[std::size_t(section)].title;
  if (role == Qt::TextAlignmentRole) return int(m_columns[std::size_t(section)].alignment);
  return {};
}

// The cells are enabled but not selectable, and the first column can be ticked.
Qt::ItemFlags CCycleTimeCheckListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

// The offered state is ignored: the callback flips whatever is stored now. No change is signalled
// from here; the pages' toggle functions call Redraw once the options are updated.
bool CCycleTimeCheckListModel::setData(const QModelIndex& index, const QVariant&, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= int(m_rows.size()))
    return false;
  if (toggle) toggle(m_rows[std::size_t(index.row())].value);
  return true;
}

namespace {

// The view does not take ownership of the model; the pages make themselves the model's parent.
QTableView* MakeCheckList(QWidget* parent, int id, CCycleTimeCheckListModel* model) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::number(id));
  view->setModel(model);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setShowGrid(true);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(false);
  view->setWordWrap(false);
  return view;
}

// Called after the model was reset, because the columns may be different ones by then.
void ApplyColumnWidths(QTableView* view, const CCycleTimeCheckListModel& model) {
  for (int c = 0; c < int(model.Columns().size()); ++c) view->setColumnWidth(c, model.Columns()[std::size_t(c)].width);
}

}  // namespace

// ---- shared ----

CKelvorNetwork* CCycleTimeGraphPropertyPage::FindNetwork() const {
  // Looked up at each use instead of being kept, so a page without a document gets null and its
  // callers do nothing.
  CKelvorDoc* doc = GetDocument();
  return doc ? &doc->GetNetwork() : nullptr;
}

// Without a network the id is -1.
int CCycleTimeGraphPropertyPage::CurrentFlowGroupId() const {
  const CKelvorNetwork* network = FindNetwork();
  return network ? network->GetCurrentFlowGroupId() : -1;
}

// The combinations belong to the current flow group: once another one is current, the same
// handlers work on that one's settings.
CCycleTimeOptCombinations* CCycleTimeGraphPropertyPage::FindCombinations() const {
  CKelvorNetwork* network = FindNetwork();
  return network ? network->GetCycleTimeOptCombinations(network->GetCurrentFlowGroupId()) : nullptr;
}

// Unlike the combinations, these options are asked from the document without a flow group.
CCycleTimeOptDisplayOptions* CCycleTimeGraphPropertyPage::FindDisplayOptions() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? &doc->GetDocData().GetCycleTimeOptDisplayOptions() : nullptr;
}

QGroupBox* CCycleTimeGraphPropertyPage::MakeFlowGroupBox() {
  auto* grid = new QGridLayout;
  QGroupBox* box = Group(this, QStringLiteral("Current Flow Group"), grid);
  m_pSwatch = new QLabel(box);
  m_pSwatch->setObjectName(QString::number(IdSwatch));
  m_pSwatch->setFrameShape(QFrame::Box);
  m_pSwatch->setAutoFillBackground(true);
  m_pSwatch->setFixedSize(fontMetrics().height() * 3, fontMetrics().height() * 2);
  m_pName = new CElidedLabel(QString(), box);
  m_pName->setObjectName(QString::number(IdFlowGroupName));
  m_pName->setTextFormat(Qt::PlainText);
  grid->addWidget(m_pSwatch, 0, 0, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Flow Group Name"), box), 0, 1);
  grid->addWidget(m_pName, 1, 1);
  grid->setColumnStretch(1, 1);
  return box;
}

void CCycleTimeGraphPropertyPage::UpdateFlowGroupBox() {
  const CKelvorNetwork* network = FindNetwork();
  // The swatch exists only after MakeFlowGroupBox, so an update that comes before the controls are
  // built does nothing.
  if (!m_pSwatch || !network) return;
  const CFlowGroup* group = network->GetFlowGroups().FindFlowGroupById(network->GetCurrentFlowGroupId());
  QPalette palette = m_pSwatch->palette();
  // Without a flow group the swatch takes the page's own background and the name is emptied.
  palette.setColor(QPalette::Window, group ? ToQColor(group->GetColour()) : this->palette().color(QPalette::Window));
  m_pSwatch->setPalette(palette);
  m_pName->setText(group ? ShownText(group->GetTitle()) : QString());
}

void CCycleTimeGraphPropertyPage::UpdateViews(unsigned hint, QWidget* sender) const {
  if (CKelvorDoc* doc = GetDocument()) doc->UpdateAllViews(sender, hint);
}

QWidget* CCycleTimeGraphPropertyPage::Pane() const { return GetSheet() ? GetSheet()->GetParentView() : nullptr; }

CKelvorEditCtrl* CCycleTimeGraphPropertyPage::MakeNumberEdit(int id, const kelvor::CNumberRule& rule) {
  auto* edit = new CKelvorEditCtrl(this, this);
  edit->setObjectName(QString::number(id));
  DeclareNumberField(edit, rule);
  // Room for seven digits and a small margin.
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  return edit;
}

// Stores a typed number through the given setter. True means the entry is settled, which includes
// a missing or untouched field; false means it was refused and nothing further was updated. The
// present value is passed in so that typing the same number again does not count as a change.
bool CCycleTimeGraphPropertyPage::ApplyNumber(int controlId, int present, const std::function<void(int)>& set,
                                              unsigned hint) {
  const CDmvEditProtocol* edit = FindEditCtrl(controlId);
  if (!edit || !edit->IsModified()) return true;
  const std::optional<int> read = ReadNumber(controlId);
  // Text that gives no number is refused before the setter is reached.
  if (!read) return false;
  const int typed = *read;
  if (typed == present) {
    // The value is the same but perhaps written differently, such as "060" for 60, so the controls
    // are filled again from the stored settings. The setter is not called and the views are not
    // told.
    UpdateControls();
    return true;
  }
  try {
    set(typed);
  } catch (const std::exception& e) {
    // The setter refuses a value by throwing. Its text is kept for the page to report, and the
    // controls keep what was typed.
    m_pendingError = e.what();
    return false;
  }
  // The page shows the stored value again before the views are told of the change.
  UpdateControls();
  UpdateViews(hint);
  return true;
}

// ---- Input Parameters ----

CCycleTimeGraphPropertyPageInputParameters::CCycleTimeGraphPropertyPageInputParameters()
    : CCycleTimeGraphPropertyPage(kTemplateId, QStringLiteral("Input Parameters")) {}

// Creates the controls without values; UpdateControls fills them.
void CCycleTimeGraphPropertyPageInputParameters::BuildControls() {
  auto* page = new QVBoxLayout(this);
  page->setSpacing(6);
  page->addWidget(MakeFlowGroupBox());

  auto* modes = new QVBoxLayout;
  // The index in the array is the mode's number, used by OnMode and UpdateControls alike: 0 for
  // combinations, 1 for isolation.
  m_pMode[0] = Named(new QRadioButton(QStringLiteral("Test double-cycling for combinations of nodes"), this),
                     IdCombinationsMode);
  m_pMode[1] =
      Named(new QRadioButton(QStringLiteral("Test double-cycling for each node in isolation"), this), IdIsolationMode);
  for (int mode = 0; mode < 2; ++mode) {
    modes->addWidget(m_pMode[mode]);
    // The clicked signal comes only from the user. UpdateControls calls setChecked, which would
    // set off toggled, and a refresh would then write settings back.
    connect(m_pMode[mode], &QRadioButton::clicked, this, [this, mode] { OnMode(mode); });
  }
  page->addWidget(Group(this, QStringLiteral("Double-Cycling options for nodes under test"), modes));

  // The two node lists with the buttons between them.
  auto* lists = new QGridLayout;
  auto* candidatesLabel = new QLabel(QStringLiteral("Nodes to be tested for double-cycling"), this);
  auto* othersLabel = new QLabel(QStringLiteral("Nodes not to be tested for double-cycling"), this);
  candidatesLabel->setWordWrap(true);
  othersLabel->setWordWrap(true);
  m_pCandidates = Named(new QListWidget(this), IdCandidates);
  m_pOthers = Named(new QListWidget(this), IdOthers);
  for (QListWidget* list : {m_pCandidates, m_pOthers}) {
    list->setMinimumHeight(fontMetrics().height() * 7);
    list->setMinimumWidth(fontMetrics().averageCharWidth() * 10);
  }
  // The row is remembered in a member because UpdateControls empties and refills the list.
  connect(m_pCandidates, &QListWidget::currentRowChanged, this, [this](int row) {
    m_nCandidateSelection = row;
    SetButtonEnabling();
  });
  connect(m_pOthers, &QListWidget::currentRowChanged, this, [this](int row) {
    m_nOtherSelection = row;
    SetButtonEnabling();
  });
  auto* buttons = new QVBoxLayout;
  m_pAdd = Named(new QPushButton(QStringLiteral("<-- Add"), this), IdAdd);
  m_pRemove = Named(new QPushButton(QStringLiteral("Remove -->"), this), IdRemove);
  // These two need no member: they stay enabled whatever is selected.
  auto* addAll = Named(new QPushButton(QStringLiteral("<-- Add All"), this), IdAddAll);
  auto* removeAll = Named(new QPushButton(QStringLiteral("Remove All -->"), this), IdRemoveAll);
  connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(addAll, &QPushButton::clicked, this, [this] { OnAddAll(); });
  connect(removeAll, &QPushButton::clicked, this, [this] { OnRemoveAll(); });
  buttons->addStretch(1);
  for (QPushButton* b : {m_pAdd, m_pRemove, addAll, removeAll}) buttons->addWidget(b);
  buttons->addStretch(1);
  lists->addWidget(candidatesLabel, 0, 0);
  lists->addWidget(othersLabel, 0, 2);
  lists->addWidget(m_pCandidates, 1, 0);
  lists->addLayout(buttons, 1, 1);
  lists->addWidget(m_pOthers, 1, 2);
  lists->setColumnStretch(0, 1);
  lists->setColumnStretch(2, 1);
  page->addLayout(lists);

  auto* range = new QFormLayout;
  range->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  // Both ends of the range accept whole numbers from 30 to 300; the increment below has a lower
  // limit of 1 and no upper one.
  range->addRow(QStringLiteral("Minimum (s)"), MakeNumberEdit(IdMinimum, kelvor::CNumberRule::Whole(30, 300)));
  range->addRow(QStringLiteral("Maximum (s)"), MakeNumberEdit(IdMaximum, kelvor::CNumberRule::Whole(30, 300)));
  range->addRow(QStringLiteral("Increment (s)"), MakeNumberEdit(IdIncrement, kelvor::CNumberRule::WholeFrom(1)));
  page->addWidget(Group(this, QStringLiteral("Cycletime range to be tested"), range));

  m_pNote = Named(new QLabel(this), IdNote);
  page->addWidget(m_pNote);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QStringLiteral("Total number of TRANSYT run combinations to be tested :"), this));
  m_pRunCount = Named(new QLabel(this), IdRunCount);
  count->addWidget(m_pRunCount);
  count->addStretch(1);
  page->addLayout(count);
  auto* build = Named(new QPushButton(QStringLiteral("Build graph data"), this), IdBuild);
  connect(build, &QPushButton::clicked, this, [this] { OnBuildGraphData(); });
  page->addWidget(build, 0, Qt::AlignLeft);
  page->addStretch(1);
}

void CCycleTimeGraphPropertyPageInputParameters::UpdateControls() {
  CCycleTimeOptCombinations* combos = FindCombinations();
  const CKelvorNetwork* network = FindNetwork();
  // The page may be told to update before its controls are built.
  if (!m_pCandidates) return;
  // Without combinations the whole page is greyed out and keeps its last contents.
  setEnabled(combos != nullptr);
  if (!combos || !network) return;
  // This may change the candidates, so it has to come before the two lists and the run count are
  // read from them.
  DropVanishedCycleTimeCandidates(*combos, *network);
  UpdateFlowGroupBox();
  m_pMode[0]->setChecked(combos->GetMode() == 0);
  m_pMode[1]->setChecked(combos->GetMode() == 1);

  const auto fill = [](QListWidget* list, const std::vector<CCycleTimeOptNodeItem>& items, int& selection,
                       bool selectWhenNone) {
    // Clearing the list would signal a current row of -1, and the connected handler would write
    // that into the very member passed here as the selection, losing the remembered row before it
    // is used.
    QSignalBlocker block(list);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const CCycleTimeOptNodeItem& item : items) {
      auto* row = new QListWidgetItem(Qs(item.text), list);
      // The node number travels with the item, so the handlers need not read it back from the
      // text.
      row->setData(Qt::UserRole, item.number);
    }
    // A remembered row past the end moves to the last one: row 4 with three items left becomes 2.
    // An empty list gives -1.
    selection = std::min(selection, list->count() - 1);
    // Row -1 clears the current row. The candidate list asks for that explicitly, while the other
    // list is then left as it is after filling.
    if (selection >= 0 || selectWhenNone) list->setCurrentRow(selection);
    list->setUpdatesEnabled(true);
  };
  fill(m_pCandidates, CycleTimeCandidateItems(*combos), m_nCandidateSelection, true);
  fill(m_pOthers, CycleTimeOtherNodeItems(*network, *combos, CurrentFlowGroupId()), m_nOtherSelection, false);

  m_pNote->clear();
  FindEditCtrl(IdMinimum)->SetInt(combos->GetMinimumCycleTime());
  FindEditCtrl(IdMaximum)->SetInt(combos->GetMaximumCycleTime());
  FindEditCtrl(IdIncrement)->SetInt(combos->GetIncrement());
  m_pRunCount->setText(QString::number(combos->GetCombinationCount()));
  // The lists' signals were blocked while they were filled, so the buttons have to be set here.
  SetButtonEnabling();
}

// Remove follows the list of nodes under test and Add the list of the others. The lists are
// connected before the buttons are created, hence the check for null.
void CCycleTimeGraphPropertyPageInputParameters::SetButtonEnabling() {
  if (!m_pRemove) return;
  m_pRemove->setEnabled(m_pCandidates->currentRow() >= 0);
  m_pAdd->setEnabled(m_pOthers->currentRow() >= 0);
}

// Finds the row by its text, since the row number may have changed when the list was refilled. A
// text that is gone leaves the selection as it is.
void CCycleTimeGraphPropertyPageInputParameters::SelectText(QListWidget* list, const QString& text, int& remembered) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return;
  remembered = list->row(found.front());
  list->setCurrentRow(remembered);
}

// Called with the id of one control. Each of the three number fields hands ApplyNumber its stored
// value and its setter; other controls, or a page without combinations, have nothing to store and
// count as settled.
bool CCycleTimeGraphPropertyPageInputParameters::ApplyControlValue(int controlId) {
  CCycleTimeOptCombinations* combos = FindCombinations();
  if (!combos) return true;
  switch (controlId) {
    case IdMinimum:
      return ApplyNumber(controlId, combos->GetMinimumCycleTime(),
                         [combos](int v) { combos->SetMinimumCycleTime(v, true); }, HintCycleTimeGraph);
    case IdMaximum:
      return ApplyNumber(controlId, combos->GetMaximumCycleTime(),
                         [combos](int v) { combos->SetMaximumCycleTime(v, true); }, HintCycleTimeGraph);
    case IdIncrement:
      return ApplyNumber(controlId, combos->GetIncrement(), [combos](int v) { combos->SetIncrement(v); },
                         HintCycleTimeGraph);
    default:
      return true;
  }
}

void CCycleTimeGraphPropertyPageInputParameters::OnAdd() {
  CCycleTimeOptCombinations* combos = FindCombinations();
  QListWidgetItem* item = m_pOthers->currentItem();
  if (!combos || !item) return;
  // Checked before the node is added, so at the limit neither the combinations nor the lists
  // change.
  if (combos->GetNodeCount() >= CCycleTimeOptCombinations::kMaxCandidateNodes) {
    ShowMessage(CycleTimeCandidateLimitMessage());
    return;
  }
  combos->AddNode(item->data(Qt::UserRole).toInt());
  // The selection among the nodes under test is noted as text. UpdateControls restores it by row
  // number, and a node inserted above would shift it: the node at row 1 would be at row 2, and its
  // neighbour would be selected.
  const QListWidgetItem* selected = m_pCandidates->currentItem();
  const QString kept = selected ? selected->text() : QString();
  // This deletes the items of both lists; the item pointers above must not be used afterwards.
  UpdateControls();
  if (!kept.isEmpty()) SelectText(m_pCandidates, kept, m_nCandidateSelection);
  UpdateViews(0);
}

void CCycleTimeGraphPropertyPageInputParameters::OnRemove() {
  CCycleTimeOptCombinations* combos = FindCombinations();
  QListWidgetItem* item = m_pCandidates->currentItem();
  if (!combos || !item) return;
  // Mirrors OnAdd: the number is read from the item before the lists are refilled, and here it is
  // the other list whose selection is kept by text.
  combos->RemoveNode(item->data(Qt::UserRole).toInt());
  const QListWidgetItem* selected = m_pOthers->currentItem();
  const QString kept = selected ? selected->text() : QString();
  UpdateControls();
  if (!kept.isEmpty()) SelectText(m_pOthers, kept, m_nOtherSelection);
  UpdateViews(0);
}

void CCycleTimeGraphPropertyPageInputParameters::OnAddAll() {
  CCycleTimeOptCombinations* combos = FindCombinations();
  const CKelvorNetwork* network = FindNetwork();
  if (!combos || !network) return;
  // A true result brings up the message about the limit. The lists are refreshed either way, since
  // some nodes may have been added.
  if (AddAllCycleTimeCandidates(*combos, *network, CurrentFlowGroupId()))
    ShowMessage(CycleTimeCandidateLimitMessage());
  // Forgets the remembered row, so the refilled list starts without a selection.
  m_nCandidateSelection = -1;
  UpdateControls();
  UpdateViews(0);
}

void CCycleTimeGraphPropertyPageInputParameters::OnRemoveAll() {
  CCycleTimeOptCombinations* combos = FindCombinations();
  if (!combos) return;
  // Loops over a copy, because RemoveNode changes the set and removing the element in hand would
  // invalidate the iterator.
  for (int number : std::set<int>(combos->m_candidateNodes)) combos->RemoveNode(number);
  m_nCandidateSelection = -1;
  UpdateControls();
  UpdateViews(0);
}

void CCycleTimeGraphPropertyPageInputParameters::OnMode(int mode) {
  CCycleTimeOptCombinations* combos = FindCombinations();
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  // Two objects are changed together, the mode in the combinations and the column layout in the
  // options, so both must be there before either is touched.
  if (!combos || !options) return;
  combos->SetMode(mode);
  // Every combination of the nodes reads best a column per node; each node alone, in one.
  options->SetOneColumnPerNode(mode == 0);
  UpdateViews(0);
}

// Runs the optimisation and prepares its results for display. The checks go from the network,
// through the number of runs, to the question about odd cycle times; a failure or a cancelled
// dialog returns before the displayed combinations are changed.
void CCycleTimeGraphPropertyPageInputParameters::OnBuildGraphData() {
  CKelvorDoc* doc = GetDocument();
  CCycleTimeOptCombinations* combos = FindCombinations();
  if (!doc || !combos) return;
  const int fg = CurrentFlowGroupId();
  if (!doc->CanRunTransyt(fg)) {
    ShowMessage(kCannotBuildText);
    return;
  }
  // Settings the optimisation cannot make are refused before any question or run, with the true
  // count of runs.
  if (const std::string refusal = combos->CheckCombinationCount(); !refusal.empty()) {
    ShowMessage(refusal);
    return;
  }
  if (TestsOnlyOddCycleTimes(*combos)) {
    CUserPrompts* prompts = CMultiViewApp::AppPrompts();
    // Without prompts the question cannot be asked, which counts as a no.
    if (!prompts || !prompts->AskOkCancelDefaultCancel(kOddCycleTimesQuestion)) return;
  }

  // The combinations are tied to the flow group under test before the runner gets them.
  combos->SetFlowGroupId(fg);
  {
    // The block ends the runner dialog's life before the dialog of invalid results can open.
    CDlgCycleTimeOptRunner dialog(doc, this);
    dialog.SetCombinations(combos);
    dialog.SetNetwork(std::make_shared<CKelvorCycleTimeOptNetwork>(doc->GetNetwork()));
    dialog.SetFlowGroup(fg);
    // After a cancelled run the set of displayed combinations stays as it was and the views are
    // not told.
    if (RunModal(dialog) != QDialog::Accepted) return;
  }
  // Nothing can replace the network while the dialog is up; looked up again all the same.
  combos = FindCombinations();
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  if (!combos || !options) return;
  // Invalid runs are reported but do not stop the rest: the valid results are still shown.
  if (HasInvalidCycleTimeRuns(*combos)) {
    CDlgCycleTimeInvalidTransytResults invalid(this);
    invalid.SetCombinations(combos);
    RunModal(invalid);
  }
  const std::vector<int> masks = ListedCycleTimeMasks(*combos);
  // A new build replaces the earlier choice: each combination now listed starts out displayed.
  options->GetDisplayedMasks() = std::set<int>(masks.begin(), masks.end());
  // The callback is optional. It runs once the displayed set is in place and before the views are
  // updated.
  if (onBuilt) onBuilt();
  UpdateViews(0);
}

// ---- Display Settings ----

CCycleTimeGraphPropertyPageDisplayData::CCycleTimeGraphPropertyPageDisplayData()
    : CCycleTimeGraphPropertyPage(kTemplateId, QStringLiteral("Display Settings")) {}

// Gives a button its id and its effect. The options are looked up at the click and not when the
// button is made, the setter is copied into the handler, and the views are then told with the
// button's hint.
QAbstractButton* CCycleTimeGraphPropertyPageDisplayData::AddOption(
    QAbstractButton* button, int id, unsigned hint, const std::function<void(CCycleTimeOptDisplayOptions&, bool)>& set) {
  button->setObjectName(QString::number(id));
  connect(button, &QAbstractButton::clicked, this, [this, hint, set](bool checked) {
    CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
    if (!options) return;
    set(*options, checked);
    UpdateViews(hint);
  });
  return button;
}

// Builds a tick list with its two buttons underneath and returns the layout, so the caller can
// still add widgets above the list. The view itself comes back through the last parameter.
QVBoxLayout* CCycleTimeGraphPropertyPageDisplayData::MakeCheckListBlock(CCycleTimeCheckListModel* model, int id, int rows,
                                                                      int allId, int noneId,
                                                                      const std::function<void(bool)>& selectAll,
                                                                      QTableView*& list) {
  list = MakeCheckList(this, id, model);
  list->setMinimumHeight(fontMetrics().height() * rows);
  auto* buttons = new QHBoxLayout;
  // Both buttons share one handler that differs only in the flag: true selects, false deselects.
  for (const auto& [buttonId, text, all] :
       {std::tuple{allId, "Select All", true}, std::tuple{noneId, "Deselect All", false}}) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), this), buttonId);
    // The flag is copied under its own name because a structured binding cannot be captured
    // directly in C++17.
    connect(button, &QPushButton::clicked, this, [selectAll, all = all] { selectAll(all); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* block = new QVBoxLayout;
  block->addWidget(list, 1);
  block->addLayout(buttons);
  return block;
}

// Creates the controls and ties them to the options; their states come from UpdateControls. The
// casts below are valid because AddOption returns the very button it was given.
void CCycleTimeGraphPropertyPageDisplayData::BuildControls() {
  using Options = CCycleTimeOptDisplayOptions;
  auto* page = new QVBoxLayout(this);
  page->setSpacing(6);
  page->addWidget(MakeFlowGroupBox());

  // Show lines for: the performance line (shown or not, P.I. or delay) and the degree of saturation.
  m_pShowPerformance = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Show"), this), IdShowPerformance,
                                                         0, [](Options& o, bool on) { o.SetShowPerformanceLine(on); }));
  // The setters of the two radio buttons ignore the checked flag: a click on one means it is
  // chosen, so each writes its own fixed value.
  m_pTotalPI = static_cast<QRadioButton*>(AddOption(new QRadioButton(QStringLiteral("Total P.I."), this), IdTotalPI,
                                                    HintCycleTimeGraph,
                                                    [](Options& o, bool) { o.SetPerformanceLineIsTotalPI(true); }));
  m_pTotalDelay = static_cast<QRadioButton*>(AddOption(new QRadioButton(QStringLiteral("Total Delay"), this),
                                                       IdTotalDelay, HintCycleTimeGraph,
                                                       [](Options& o, bool) { o.SetPerformanceLineIsTotalPI(false); }));
  auto* performance = new QVBoxLayout;
  performance->addWidget(m_pShowPerformance);
  performance->addWidget(m_pTotalPI);
  performance->addWidget(m_pTotalDelay);
  m_pDegSat = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Max Deg. Sat."), this), IdDegSat,
                                                HintCycleTimeGraph,
                                                [](Options& o, bool on) { o.SetShowDegreeOfSaturationLine(on); }));
  auto* lines = new QVBoxLayout;
  // Radio buttons exclude each other among those with the same parent. Grouping moves this pair
  // into a box of its own, so it does not interfere with the pair of column layouts further down.
  lines->addWidget(Group(this, QStringLiteral("Performance Line"), performance));
  lines->addWidget(m_pDegSat);
  auto* showLines = Group(this, QStringLiteral("Show lines for"), lines);

  // The box shows the opposite of the stored flag: ticked stores fixed scales as false, and
  // UpdateControls inverts it again.
  m_pAutoScales = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Auto-recalc scales"), this),
                                                    IdAutoScales, HintCycleTimeGraph,
                                                    [](Options& o, bool on) { o.SetFixedScales(!on); }));
  m_pScaleFromZero = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Scale from zero"), this),
                                                       IdScaleFromZero, HintCycleTimeGraph,
                                                       [](Options& o, bool on) { o.SetScaleFromZero(on); }));
  m_pPointMarkers = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Show point markers"), this),
                                                      IdPointMarkers, HintCycleTimeGraph,
                                                      [](Options& o, bool on) { o.SetShowPointMarkers(on); }));
  auto* display = new QVBoxLayout;
  display->addWidget(m_pAutoScales);
  display->addWidget(m_pScaleFromZero);
  display->addWidget(m_pPointMarkers);
  display->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(showLines);
  top->addWidget(Group(this, QStringLiteral("Graph display"), display));
  page->addLayout(top);

  // The combinations.
  m_pColumnPerNode = Named(new QRadioButton(QStringLiteral("Show a column for each node"), this), IdColumnPerNode);
  m_pOneColumn = Named(new QRadioButton(QStringLiteral("Show nodes in a single column"), this), IdOneColumn);
  connect(m_pColumnPerNode, &QRadioButton::clicked, this, [this] { OnLayout(true); });
  connect(m_pOneColumn, &QRadioButton::clicked, this, [this] { OnLayout(false); });
  // The page is the model's parent and so deletes it; the view only refers to it.
  m_pCombinationModel = new CCycleTimeCheckListModel(this);
  // The model asks the options directly, so a changed set needs no copying into the rows, only a
  // redraw.
  m_pCombinationModel->isChecked = [this](int mask) {
    const CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
    return options && options->IsMaskDisplayed(mask);
  };
  m_pCombinationModel->toggle = [this](int mask) { ToggleMask(mask); };
  QVBoxLayout* combinations = MakeCheckListBlock(m_pCombinationModel, IdCombinations, 8, IdCombinationsAll,
                                                 IdCombinationsNone, [this](bool all) { SelectAllMasks(all); }, m_pCombinations);
  // Inserted at positions 0 and 1, the two choices stand above the list and its buttons.
  combinations->insertWidget(0, m_pColumnPerNode);
  combinations->insertWidget(1, m_pOneColumn);
  page->addWidget(Group(this, QStringLiteral("Double-Cycled Node Combinations"), combinations), 1);

  // The node contributions.
  m_pContributionModel = new CCycleTimeCheckListModel(this);
  // Here the row's value is a contribution key, not a mask; otherwise this list works like the one
  // above.
  m_pContributionModel->isChecked = [this](int key) {
    const CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
    return options && options->IsNodeDisplayed(key);
  };
  m_pContributionModel->toggle = [this](int key) { ToggleContribution(key); };
  QVBoxLayout* contributions = MakeCheckListBlock(m_pContributionModel, IdContributions, 6, IdContributionsAll,
                                                  IdContributionsNone, [this](bool all) { SelectAllContributions(all); },
                                                  m_pContributions);
  page->addWidget(Group(this, QStringLiteral("Show node contributions"), contributions), 1);

  // Hidden points.
  auto* belowMinimum = Named(new QCheckBox(QStringLiteral("Cycle time less than minimum for network"), this),
                             IdBelowMinimum);
  // Shown as a fixed criterion: ticked, greyed out and without a handler.
  belowMinimum->setChecked(true);
  belowMinimum->setEnabled(false);
  m_pHideSaturated = static_cast<QCheckBox*>(AddOption(new QCheckBox(QStringLiteral("Max Deg.Sat. greater than"), this),
                                                       IdHideSaturated, HintCycleTimeGraph,
                                                       [this](Options& o, bool on) {
                                                         o.SetHideSaturatedPoints(on);
                                                         // The field is created further down, which works
                                                         // because it is looked up only when the box is
                                                         // clicked.
                                                         FindControl(IdThreshold)->setEnabled(on);
                                                       }));
  auto* saturated = new QHBoxLayout;
  saturated->addWidget(m_pHideSaturated);
  CKelvorEditCtrl* threshold = MakeNumberEdit(IdThreshold, kelvor::CNumberRule::WholeFrom(0));
  // The field has no label of its own beside the check box, so it is given the box's text as its
  // name.
  SetFieldName(threshold, QStringLiteral("Max Deg.Sat. greater than"));
  saturated->addWidget(threshold);
  saturated->addStretch(1);
  auto* hide = new QVBoxLayout;
  hide->addWidget(belowMinimum);
  hide->addLayout(saturated);
  page->addWidget(Group(this, QStringLiteral("Hide points that satisfy the following criteria"), hide));
}

// Fills the page from the options. The setChecked calls raise no clicked signal, so nothing is
// written back by them.
void CCycleTimeGraphPropertyPageDisplayData::UpdateControls() {
  const CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  if (!m_pCombinations) return;
  setEnabled(options != nullptr);
  if (!options) return;
  UpdateFlowGroupBox();
  m_pShowPerformance->setChecked(options->GetShowPerformanceLine());
  m_pTotalPI->setChecked(options->GetPerformanceLineIsTotalPI());
  m_pTotalDelay->setChecked(options->GetPerformanceLineIsTotalDelay());
  // The choice between P.I. and delay can be made only while the performance line is shown.
  m_pTotalPI->setEnabled(options->GetShowPerformanceLine());
  m_pTotalDelay->setEnabled(options->GetShowPerformanceLine());
  m_pDegSat->setChecked(options->GetShowDegreeOfSaturationLine());
  m_pAutoScales->setChecked(!options->GetFixedScales());
  m_pScaleFromZero->setChecked(options->GetScaleFromZero());
  m_pPointMarkers->setChecked(options->GetShowPointMarkers());
  m_pColumnPerNode->setChecked(options->GetOneColumnPerNode());
  m_pOneColumn->setChecked(!options->GetOneColumnPerNode());
  RebuildCombinationList();
  RebuildContributionList();
  m_pHideSaturated->setChecked(options->GetHideSaturatedPoints());
  // The threshold can be edited only while points are hidden by it; its stored value is shown in
  // both cases.
  FindControl(IdThreshold)->setEnabled(options->GetHideSaturatedPoints());
  FindEditCtrl(IdThreshold)->SetInt(options->GetSaturationThreshold());
}

// Builds columns and rows afresh, since the nodes, the listed combinations and the layout may all
// have changed. Without combinations or a network the list keeps its header and has no rows.
void CCycleTimeGraphPropertyPageDisplayData::RebuildCombinationList() {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  const CCycleTimeOptCombinations* combos = FindCombinations();
  const CKelvorNetwork* network = FindNetwork();
  // Without options the layout with a column per node is used.
  const bool perNode = !options || options->GetOneColumnPerNode();
  const std::vector<int> signalled = network ? SignalledNodeNumbers(*network) : std::vector<int>();
  std::vector<CCycleTimeCheckListModel::CColumn> columns{{QStringLiteral("Line Colour"), 70}};
  if (perNode) {
    // Nodes 3, 7 and 12 give three columns after the colour, four in all.
    for (int node : signalled) columns.push_back({QString::number(node), 30, Qt::AlignCenter});
  } else {
    columns.push_back({QStringLiteral("Double-Cycled Nodes"), 300});
  }
  std::vector<CCycleTimeCheckListModel::CRow> rows;
  if (combos && network) {
    for (int mask : ListedCycleTimeMasks(*combos)) {
      CCycleTimeCheckListModel::CRow row;
      // The mask identifies the row to the callbacks, so its position in the list does not matter.
      row.value = mask;
      const CCycleTimeOptColour colour = combos->GetColour(mask);
      row.colour = QColor(colour.red, colour.green, colour.blue);
      const std::vector<int> cycled = DoubleCycledNodesOfMask(*network, *combos, CurrentFlowGroupId(), mask);
      // The colour column gets an empty text, which keeps the index of a text equal to that of its
      // column.
      row.texts.emplace_back();
      if (perNode) {
        // Walks the nodes in the order of the columns: with columns 3, 7 and 12 and only 7
        // double-cycled, the row's texts are empty, empty, "D" and empty.
        for (int node : signalled)
          row.texts.push_back(std::find(cycled.begin(), cycled.end(), node) != cycled.end() ? QStringLiteral("D")
                                                                                            : QString());
      } else {
        // In a single column the double-cycled nodes are joined into one text.
        row.texts.push_back(Qs(DoubleCycledNodesText(cycled)));
      }
      rows.push_back(std::move(row));
    }
  }
  // The displayed set keeps only the combinations listed: none before the first build.
  if (options && combos) KeepListedCycleTimeMasks(*options, *combos);
  m_pCombinationModel->Reset(std::move(columns), std::move(rows));
  ApplyColumnWidths(m_pCombinations, *m_pCombinationModel);
}

// One column carries both the tick and the description. The rows have an invalid colour, so the
// model gives them no background.
void CCycleTimeGraphPropertyPageDisplayData::RebuildContributionList() {
  const CKelvorNetwork* network = FindNetwork();
  std::vector<CCycleTimeCheckListModel::CRow> rows;
  if (network)
    for (int key : NodeContributionKeys(*network)) rows.push_back({key, {Qs(NodeContributionText(key))}, QColor()});
  m_pContributionModel->Reset({{QStringLiteral("Line Description"), 250}}, std::move(rows));
  ApplyColumnWidths(m_pContributions, *m_pContributionModel);
}

bool CCycleTimeGraphPropertyPageDisplayData::ApplyControlValue(int controlId) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  // The threshold is the one typed number on this page; the other controls take effect at the
  // click.
  if (!options || controlId != IdThreshold) return true;
  return ApplyNumber(controlId, options->GetSaturationThreshold(),
                     [options](int v) { options->SetSaturationThreshold(v, true); }, HintCycleTimeGraph);
}

void CCycleTimeGraphPropertyPageDisplayData::OnLayout(bool columnPerNode) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  if (!options) return;
  options->SetOneColumnPerNode(columnPerNode);
  // The layout concerns the list on this page, so the page is rebuilt with the new columns and the
  // views are not told.
  UpdateControls();
}

void CCycleTimeGraphPropertyPageDisplayData::ToggleMask(int mask) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  if (!options) return;
  std::set<int>& masks = options->GetDisplayedMasks();
  // The erase returns how many were removed, so 0 means the mask was not displayed and is to be
  // added. From {1, 4}, toggling 4 gives {1} and toggling 2 gives {1, 2, 4}.
  if (!masks.erase(mask)) masks.insert(mask);
  UpdateViews(0, Pane());
  // Only ticks have changed, so a redraw is enough; a reset would build the rows again for
  // nothing.
  m_pCombinationModel->Redraw();
}

// The options keep displayed nodes behind their own functions, so the present state is asked first
// and then reversed.
void CCycleTimeGraphPropertyPageDisplayData::ToggleContribution(int key) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  if (!options) return;
  if (options->IsNodeDisplayed(key))
    options->RemoveDisplayedNode(key);
  else
    options->AddDisplayedNode(key, false);
  UpdateViews(0, Pane());
  m_pContributionModel->Redraw();
}

// Goes through the listed combinations one by one. Selecting a mask that is already in the set
// changes nothing, and neither does removing one that is not there.
void CCycleTimeGraphPropertyPageDisplayData::SelectAllMasks(bool select) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  const CCycleTimeOptCombinations* combos = FindCombinations();
  if (!options || !combos) return;
  for (int mask : ListedCycleTimeMasks(*combos)) {
    if (select)
      options->GetDisplayedMasks().insert(mask);
    else
      options->GetDisplayedMasks().erase(mask);
  }
  // The views are told once, after the whole loop, and not for each mask.
  UpdateViews(0, Pane());
  m_pCombinationModel->Redraw();
}

// Takes its keys from the same function as RebuildContributionList, so the buttons act on the rows
// the list was built from.
void CCycleTimeGraphPropertyPageDisplayData::SelectAllContributions(bool select) {
  CCycleTimeOptDisplayOptions* options = FindDisplayOptions();
  const CKelvorNetwork* network = FindNetwork();
  if (!options || !network) return;
  for (int key : NodeContributionKeys(*network)) {
    if (select)
      options->AddDisplayedNode(key, false);
    else
      options->RemoveDisplayedNode(key);
  }
  UpdateViews(0, Pane());
  m_pContributionModel->Redraw();
}
