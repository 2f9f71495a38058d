/*
 * Lists the delays in one store of a signalled node and turns New, Edit and Delete into undoable
 * changes to that store. The rows are only a picture of it: a refresh rebuilds the stage change
 * box, settles the filter, then refills the rows, in that order, as each step uses the one before.
 * What ties them together is m_selectedKey, which outlives the rows and is looked up in the store
 * when a delay is needed. A change is made first and tested afterwards, so each handler keeps what
 * it needs to put the store back.
 */
#include "properties/node_delay_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "properties/link_delay_dlg.h"
#include "properties/property_dialogs.h"

namespace {

constexpr const char* kCannotSet =
    "The value cannot be set because the cycle time is not long enough in one or more Flow Groups";
constexpr const char* kCannotDelete =
    "The value cannot be deleted because the cycle time is not long enough in one or more Flow Groups";

// Numbers are padded to two places so that sorting by text is also sorting by number: " 2 -> 10"
// comes before "10 ->  1". Lookups with findText must build their text here too; the list's own
// column is not padded and would not match.
QString StageChangeText(int from, int to) { return QString::asprintf("%2d -> %2d", from, to); }

// The order of the three ids must stay the one RowKey reads back.
QVariant KeyData(const CLinkDelayKey& key) { return QVariantList{key.fromStageId, key.toStageId, key.linkId}; }

// A null row, or one without three ids, gives the all-zero key, which this page uses for "nothing
// selected".
CLinkDelayKey RowKey(const QTreeWidgetItem* row) {
  const QVariantList ids = row ? row->data(0, CNodePropertyPageLinkDelays::KeyRole).toList() : QVariantList();
  if (ids.size() != 3) return {0, 0, 0};
  return {ids[0].toInt(), ids[1].toInt(), ids[2].toInt()};
}

void ShowMessage(const char* text) {
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text);
}

}  // namespace

// The page keeps a reference to the kind, not a copy, so the kind must outlive the page.
CNodePropertyPageLinkDelays::CNodePropertyPageLinkDelays(const CLinkDelayKind& kind)
    : CNodePropertyPage(kind.pageTemplateId, QString::fromUtf8(kind.pageCaption)), m_kind(kind) {}

CLinkDelays* CNodePropertyPageLinkDelays::Store() const {
  CSignalNodeControl* control = GetSignalNodeControl();
  return control ? &m_kind.Store(*control) : nullptr;
}

void CNodePropertyPageLinkDelays::BuildControls() {
  QVBoxLayout* page = MakePageLayout();
  auto* box = new QGroupBox(QString::fromUtf8(m_kind.pageCaption), this);
  auto* column = new QVBoxLayout(box);

  auto* filterRow = new QHBoxLayout;
  m_pFilter = new QCheckBox(QString::fromUtf8(m_kind.filterText), box);
  m_pFilter->setObjectName(QString::number(m_kind.filterId));
  // The clicked signal comes from the user only, so the setChecked call in UpdateComboState does
  // not come back here. The activated signal of the box below is chosen alike.
  connect(m_pFilter, &QCheckBox::clicked, this, [this](bool on) { OnFilterClicked(on); });
  m_pStageChanges = new QComboBox(box);
  m_pStageChanges->setObjectName(QString::number(m_kind.stageChangeComboId));
  m_pStageChanges->setMinimumContentsLength(8);
  connect(m_pStageChanges, &QComboBox::activated, this, [this](int index) { OnStageChangeChosen(index); });
  // The stage changes under the box, so the page stays narrow.
  column->addWidget(m_pFilter);
  // Indents the box by the width of the check mark, to stand roughly under the filter's text.
  filterRow->addSpacing(m_pFilter->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4);
  filterRow->addWidget(m_pStageChanges);
  filterRow->addStretch(1);
  column->addLayout(filterRow);

  m_pList = new QTreeWidget(box);
  m_pList->setObjectName(QString::number(m_kind.listId));
  m_pList->setColumnCount(4);
  m_pList->setHeaderLabels({QStringLiteral("Stage Change"), QStringLiteral("Link"), QStringLiteral("Type"),
                            QStringLiteral("Value")});
  m_pList->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  m_pList->setRootIsDecorated(false);
  m_pList->setItemsExpandable(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSortingEnabled(false);
  m_pList->header()->setStretchLastSection(false);
  m_pList->header()->setSectionsMovable(false);
  const int digit = m_pList->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  m_pList->setColumnWidth(0, digit * 14);
  m_pList->setColumnWidth(1, digit * 8);
  m_pList->setColumnWidth(2, digit * 8);
  m_pList->setColumnWidth(3, digit * 8);
  m_pList->setMinimumHeight(m_pList->fontMetrics().height() * 6);
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  column->addWidget(m_pList, 1);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](int id, const char* text, void (CNodePropertyPageLinkDelays::*handler)()) {
    auto* b = new QPushButton(QString::fromUtf8(text), box);
    b->setObjectName(QString::number(id));
    // Without this, Enter in the surrounding dialog could press one of these buttons instead of
    // the dialog's own default.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    buttons->addWidget(b);
    return b;
  };
  m_pNew = button(m_kind.newId, "New", &CNodePropertyPageLinkDelays::OnNew);
  m_pEdit = button(m_kind.editId, "Edit", &CNodePropertyPageLinkDelays::OnEdit);
  m_pDelete = button(m_kind.deleteId, "Delete", &CNodePropertyPageLinkDelays::OnDelete);
  buttons->addStretch(1);
  column->addLayout(buttons);
  for (const char* note : m_kind.notes) {
    if (!note) continue;
    auto* text = new QLabel(QString::fromUtf8(note), box);
    text->setWordWrap(true);
    column->addWidget(text);
  }
  page->addWidget(box, 1);
}

void CNodePropertyPageLinkDelays::UpdateControls() {
  CNodePropertyPage::UpdateControls();
  // A refresh may come before BuildControls has made the widgets.
  if (!m_pList) return;
  FillStageChanges();
  UpdateComboState();
  FillList();
  UpdateButtons();
}

// Every change from one stage to another, sorted by its text.
void CNodePropertyPageLinkDelays::FillStageChanges() {
  const QSignalBlocker blocker(m_pStageChanges);
  m_pStageChanges->clear();
  const CSignalNodeControl* control = GetSignalNodeControl();
  if (!control) return;
  std::vector<std::pair<QString, int>> entries;
  CStages::CStageIter from(control->GetStages());
  for (const CStage* f = from.First(); f; f = from.Next()) {
    CStages::CStageIter to(control->GetStages());
    // Each entry packs its stage change into one int, from * 2000 + to: 3 -> 12 is stored as 6012,
    // and 6012 / 2000 = 3, 6012 % 2000 = 12 give it back. This holds while stage numbers stay
    // below 2000; UpdateComboState and OnStageChangeChosen unpack with the same factor.
    for (const CStage* t = to.First(); t; t = to.Next())
      if (CSignalNodeControl::IsStageChange(f, t))
        entries.emplace_back(StageChangeText(f->GetNumber(), t->GetNumber()), t->GetNumber() + f->GetNumber() * 2000);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [text, data] : entries) m_pStageChanges->addItem(text, data);
  // When this node has no such stage change, findText gives -1 and the box shows no choice; the
  // filter numbers themselves are kept.
  m_pStageChanges->setCurrentIndex(m_pStageChanges->findText(StageChangeText(m_nFilterFrom, m_nFilterTo)));
}

void CNodePropertyPageLinkDelays::UpdateComboState() {
  if (!GetSignalNodeControl()) return;
  {
    const QSignalBlocker blocker(m_pStageChanges);
    if (m_bFilterOn) {
      m_pStageChanges->setEnabled(true);
      if (m_nFilterFrom <= 0 || m_nFilterTo <= 0) {
        // Nothing chosen yet: the first stage change; none at a node without one.
        const int data = m_pStageChanges->count() > 0 ? m_pStageChanges->itemData(0).toInt() : 0;
        // With an empty box, data is 0 and both filter numbers become 0, so the choice still
        // counts as not made and is tried again at the next refresh.
        m_pStageChanges->setCurrentIndex(m_pStageChanges->count() > 0 ? 0 : -1);
        m_nFilterFrom = data / 2000;
        m_nFilterTo = data % 2000;
      } else {
        m_pStageChanges->setCurrentIndex(m_pStageChanges->findText(StageChangeText(m_nFilterFrom, m_nFilterTo)));
      }
    } else {
      m_pStageChanges->setEnabled(false);
    }
  }
  m_pFilter->setChecked(m_bFilterOn);
  UpdateButtons();
}

void CNodePropertyPageLinkDelays::FillList() {
  // Clearing the list would otherwise report an empty selection, and OnSelectionChanged would wipe
  // m_selectedKey before the new rows could be compared with it.
  const QSignalBlocker blocker(m_pList);
  m_pList->clear();
  const CLinkDelays* store = Store();
  QTreeWidgetItem* selected = nullptr;
  if (store) {
    CLinkDelays::CLinkDelayIter it(*store);
    for (const CLinkDelay* delay = it.First(); delay; delay = it.Next()) {
      const int from = delay->GetFromStage()->GetNumber(), to = delay->GetToStage()->GetNumber();
      if (m_bFilterOn && (from != m_nFilterFrom || to != m_nFilterTo)) continue;
      auto* row = new QTreeWidgetItem(m_pList, {QStringLiteral("%1 -> %2").arg(from).arg(to),
                                                QString::number(delay->GetLink()->GetNumber()),
                                                delay->IsLinkEnding() ? QStringLiteral("End") : QStringLiteral("Start"),
                                                QString::asprintf("%4d", delay->GetValue())});
      row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
      row->setData(0, KeyRole, KeyData(delay->GetKey()));
      if (delay->GetKey() == m_selectedKey) selected = row;
    }
  }
  // A selected delay that is gone from the store, or hidden by the filter, is forgotten here, so
  // Edit and Delete cannot act on a row the user does not see.
  if (selected)
    m_pList->setCurrentItem(selected);
  else
    m_selectedKey = {0, 0, 0};
  UpdateButtons();
}

// Asks the store rather than the list, so the buttons follow what can really be edited. New stays
// enabled even at a node without signal control, where OnNew simply returns.
void CNodePropertyPageLinkDelays::UpdateButtons() {
  const CLinkDelays* store = Store();
  const bool found = store && store->FindDelayByKey(m_selectedKey);
  m_pEdit->setEnabled(found);
  m_pDelete->setEnabled(found);
  m_pNew->setEnabled(true);
}

void CNodePropertyPageLinkDelays::OnFilterClicked(bool on) {
  m_bFilterOn = on;
  // Must run before FillList: switching the filter on for the first time picks the stage change
  // that the rows are then filtered by.
  UpdateComboState();
  FillList();
}

void CNodePropertyPageLinkDelays::OnStageChangeChosen(int index) {
  const int data = m_pStageChanges->itemData(index).toInt();
  m_nFilterFrom = data / 2000;
  m_nFilterTo = data % 2000;
  UpdateControls();
}

void CNodePropertyPageLinkDelays::OnSelectionChanged() {
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  m_selectedKey = rows.isEmpty() ? CLinkDelayKey{0, 0, 0} : RowKey(rows.front());
  UpdateButtons();
}

// The dialog starts from the stage change last chosen in the box, even while the filter is off.
// The undo step is opened only after OK, so leaving the dialog needs no cancelling.
void CNodePropertyPageLinkDelays::OnNew() {
  CKelvorNode* node = FindObject();
  CSignalNodeControl* control = node ? node->GetSignalNodeControl() : nullptr;
  if (!control) return;
  CDlgLinkDelay dialog(m_kind, *node, this);
  dialog.m_pFromStage = m_nFilterFrom > 0 ? control->GetStages().GetStage(m_nFilterFrom) : nullptr;
  dialog.m_pToStage = m_nFilterTo > 0 ? control->GetStages().GetStage(m_nFilterTo) : nullptr;
  dialog.m_bNew = true;
  dialog.Initialise();
  if (RunModal(dialog) != QDialog::Accepted) return;
  BeginUndoCheckpoint("Create Link Delay");
  CLinkDelays& store = m_kind.Store(*control);
  CLinkDelay* delay = nullptr;
  try {
    delay = store.AddDelay(dialog.m_pFromStage, dialog.m_pToStage, dialog.m_pLink);
  } catch (const std::range_error&) {
    // One already there, or a link that neither gains nor loses right of way at the change.
    CancelUndoCheckpoint();
    return;
  }
  delay->SetValue(dialog.m_nValue);
  // Copied now, because taking the delay back removes it by key and the selection needs the key
  // afterwards.
  const CLinkDelayKey key = delay->GetKey();
  if (!CyclesHold(*node, [&] { store.RemoveDelay(key); }, kCannotSet)) return;
  // Set before the notification, so that a refresh it causes selects the new row.
  m_selectedKey = key;
  CommitUndoCheckpoint();
  NotifyChange(HintNetworkData);
}

bool CNodePropertyPageLinkDelays::CyclesHold(CKelvorNode& node, const std::function<void()>& takeBack,
                                             const char* message) {
  // The network refuses before it fits any flow group's runs, so a refusal leaves them as they were.
  CKelvorNetwork* network = node.GetNetwork();
  // A node outside any network has no cycle to test against and passes. On a refusal the store is
  // put back while the undo step is still open, and the message comes last, when nothing is left
  // half done. A caller that gets false must just return: its undo step is already closed.
  if (!network || network->EnsureStageMinimumsAtNode(&node)) return true;
  takeBack();
  CancelUndoCheckpoint();
  ShowMessage(message);
  return false;
}

CLinkDelay* CNodePropertyPageLinkDelays::SelectedDelay() const {
  CLinkDelays* store = Store();
  return store ? store->FindDelayByKey(m_selectedKey) : nullptr;
}

void CNodePropertyPageLinkDelays::OnEdit() {
  CKelvorNode* node = FindObject();
  CLinkDelay* delay = SelectedDelay();
  if (!node || !delay) return;
  CDlgLinkDelay dialog(m_kind, *node, this);
  dialog.m_pFromStage = delay->GetFromStage();
  dialog.m_pToStage = delay->GetToStage();
  // Gives null when the link is not a CMasterLink.
  dialog.m_pLink = dynamic_cast<CMasterLink*>(delay->GetLink());
  dialog.m_nValue = delay->GetValue();
  dialog.m_bNew = false;
  dialog.Initialise();
  // Opened before the dialog runs, unlike in OnNew, so every way out from here must cancel or
  // commit it.
  BeginUndoCheckpoint("Edit Link Delay");
  const int old = delay->GetValue();
  // Only the value is taken: the stage change and the link stay. The same value is no edit.
  if (RunModal(dialog) != QDialog::Accepted || dialog.m_nValue == old) {
    CancelUndoCheckpoint();
    return;
  }
  delay->SetValue(dialog.m_nValue);
  if (!CyclesHold(*node, [&] { delay->SetValue(old); }, kCannotSet)) return;
  CommitUndoCheckpoint();
  NotifyChange(HintNetworkData);
}

void CNodePropertyPageLinkDelays::OnDelete() {
  CKelvorNode* node = FindObject();
  CLinkDelays* store = Store();
  // A delay found here also proves that the store exists, so store needs no test of its own.
  const CLinkDelay* delay = SelectedDelay();
  if (!node || !delay) return;
  BeginUndoCheckpoint("Delete Link Delay");
  // Read before the removal, since the delay is not to be used after it; these four values are all
  // that is needed to build it again.
  CStage* from = delay->GetFromStage();
  CStage* to = delay->GetToStage();
  CKelvorLink* link = delay->GetLink();
  const int value = delay->GetValue();
  store->RemoveDelay(m_selectedKey);
  if (!node->GetNetwork()->EnsureStageMinimumsAtNode(node)) {
    try {
      // The undo step is cancelled only once the delay is back. If AddDelay throws, the cancel is
      // skipped and the step is still open for the commit below.
      store->AddDelay(from, to, link)->SetValue(value);
      CancelUndoCheckpoint();
      ShowMessage(kCannotDelete);
      return;
    } catch (const std::range_error&) {
      // A delay read from a file for a link that neither gains nor loses right of way at its
      // change times nothing, and the store takes no such delay back: its deletion stands.
    }
  }
  // The row after the deleted one is selected next, or the one before when the last went.
  const int rows = m_pList->topLevelItemCount();
  // No current row gives -1, which is raised to 0.
  const int row = std::max(0, m_pList->indexOfTopLevelItem(m_pList->currentItem()));
  // These positions count the deleted row, so they must be worked out before the notification can
  // refill the list. Of 5 rows, deleting row 2 picks row 3 and deleting row 4 picks row 3;
  // deleting the only row gives -1 and so the empty key.
  const int next = row == rows - 1 ? row - 1 : row + 1;
  m_selectedKey = next >= 0 && next < rows ? RowKey(m_pList->topLevelItem(next)) : CLinkDelayKey{0, 0, 0};
  CommitUndoCheckpoint();
  NotifyChange(HintNetworkData);
}
