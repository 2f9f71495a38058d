/*
 * Builds three property pages of a network: graph plot pages with four link slots each, the node
 * sequence for the hill climb, and the hill climb's increment and accuracy pairs. A page remembers
 * little more than the row chosen, and UpdateControls reads the rest from the network that
 * FindObject returns. Handlers check the present state first, then make their change inside
 * ApplyObjectStep or ApplyObjectTransaction, moving the remembered row along with it where needed.
 * Filling a list blocks its signals, because the selection handlers call UpdateControls themselves
 * and would otherwise enter it again.
 */
#include "properties/network_list_pages.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/node_list.h"
#include "model/nodes.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"
#include "viewcore/list_page_rules.h"

// ---- the shared widgets ----

void CNumberListModel::SetNumbers(std::vector<int> numbers) {
  // The reset makes attached views drop their old indexes. A combo box does not keep its current
  // entry through it, so the pages show the entry again afterwards.
  beginResetModel();
  m_numbers = std::move(numbers);
  endResetModel();
}

int CNumberListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is one of its rows, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_numbers.size());
}

QVariant CNumberListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int number = m_numbers[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Zero stands for the empty entry, shown as blank text while UserRole still gives 0.
      // EditRole answers like DisplayRole because an editable QComboBox reads its entries' texts
      // through EditRole.
      return number == 0 ? QString() : QString::number(number);
    case Qt::UserRole:
      return number;
    default:
      return {};
  }
}

CChoiceCombo::CChoiceCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // What is typed never joins the list.
  setInsertPolicy(QComboBox::NoInsert);
  // Typing never completes itself: "1" must not become "10" of its own accord.
  setCompleter(nullptr);
  // Sized by a few digits, never by measuring every entry of a long list.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(6);
  // A picker: typed text only names one of its entries, and nothing else is taken.
  DeclareTextField(lineEdit());
}

// Gives the row whose text equals the field's text in full, or -1. With the entries 0, 1 and 10,
// "1" gives row 1, "01" gives -1, and an empty field gives row 0, since 0 is shown as blank.
int CChoiceCombo::ExactEntry() const { return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive); }

// A row outside the list gives 0, the same as the empty entry, so callers can treat "no entry" and
// "empty entry" alike.
int CChoiceCombo::NumberAt(int index) const { return index >= 0 && index < count() ? itemData(index).toInt() : 0; }

void CChoiceCombo::focusOutEvent(QFocusEvent* event) {
  // The base class finishes its own handling first, so whoever receives focusLost reads the field
  // in its settled state.
  QComboBox::focusOutEvent(event);
  // Opening its own list takes the focus for a moment: that is no leaving.
  if (event->reason() != Qt::PopupFocusReason) emit focusLost();
}

namespace {

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  // The number as object name is the handle by which Enable and findChild find the control later.
  button->setObjectName(QString::number(id));
  return button;
}

// A list of short lines, as wide as its widest line needs, telling the chosen row.
QListWidget* MakeList(QWidget* parent, int id, const QString& widest, std::function<void(int)> chosen) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::number(id));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMaximumWidth(list->fontMetrics().horizontalAdvance(widest) + 40);
  // The parent is the connection's context, so the callback goes when the parent does. It receives
  // -1 when the list has no current row.
  QObject::connect(list, &QListWidget::currentRowChanged, parent, std::move(chosen));
  return list;
}

// Buttons one below the other beside a list, from the grid's top row.
struct CButtonDef {
  // One button of a column. The callback is copied into the connection, so the definition need
  // last only for the AddButtonColumn call.
  int id;
  const char* text;
  std::function<void()> clicked;
};
void AddButtonColumn(QGridLayout* grid, QWidget* parent, int column, int columnSpan,
                     std::initializer_list<CButtonDef> buttons) {
  int row = 0;
  for (const CButtonDef& def : buttons) {
    QPushButton* button = MakeButton(parent, def.id, QString::fromUtf8(def.text));
    QObject::connect(button, &QPushButton::clicked, parent, def.clicked);
    grid->addWidget(button, row++, column, 1, columnSpan);
  }
}

void Enable(const QWidget* page, int id, bool enabled) {
  // The search goes down through group boxes too, so the page itself can be passed. An id without
  // a control is passed over silently.
  if (auto* control = page->findChild<QWidget*>(QString::number(id))) control->setEnabled(enabled);
}

// Fills a list widget with its lines and selects the remembered one, without telling the page.
void FillList(QListWidget* list, const std::vector<std::string>& lines, int selected) {
  // The pages' row handlers end in UpdateControls, which fills the list again; a signal let
  // through here would start a second fill inside the first.
  const QSignalBlocker blocker(list);
  list->setUpdatesEnabled(false);
  list->clear();
  for (const std::string& line : lines) list->addItem(QString::fromStdString(line));
  if (selected >= 0) list->setCurrentRow(selected);
  list->setUpdatesEnabled(true);
}

// Shows the entry of a choice combo (or nothing for -1) without telling the page.
void ShowEntry(CChoiceCombo* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index);
  // The text is set outright, so whatever was typed gives way to the entry's own text, or to a
  // blank field for -1.
  combo->setEditText(index >= 0 ? combo->itemText(index) : QString());
}

}  // namespace

// ---- Graph Layout Definition ----

CNetworkPropertyPageGraphs::CNetworkPropertyPageGraphs()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Graph Layout Definition")) {}

void CNetworkPropertyPageGraphs::BuildControls() {
  auto* page = new QHBoxLayout(this);

  auto* pagesBox = new QGroupBox(QStringLiteral("Pages"), this);
  auto* pagesLayout = new QGridLayout(pagesBox);
  m_pPages = MakeList(pagesBox, IdPages, QStringLiteral("00000"), [this](int row) { OnPageChosen(row); });
  pagesLayout->addWidget(m_pPages, 0, 0, 5, 1);
  AddButtonColumn(pagesLayout, pagesBox, 1, 1,
                  {{IdMoveUp, "Move Up", [this] { OnMovePage(-1); }},
                   {IdMoveDown, "Move Down", [this] { OnMovePage(1); }},
                   {IdNewPage, "New Page", [this] { OnNewPage(); }},
                   {IdDeletePage, "Delete Page", [this] { OnDeletePage(); }}});
  // The buttons take rows 0 to 3 beside a list that spans five; the stretch in row 4 takes up
  // spare height and keeps them together at the top.
  pagesLayout->setRowStretch(4, 1);
  page->addWidget(pagesBox);

  // The four slots stand where their graphs stand on the printed page.
  auto* graphsBox = new QGroupBox(QStringLiteral("Link Graphs"), this);
  auto* graphs = new QGridLayout(graphsBox);
  // One model serves all four combo boxes, so the link numbers are held once however many links
  // there are. The page owns it.
  m_pLinks = new CNumberListModel(this);
  for (int slot = 0; slot < 4; ++slot) {
    auto* combo = new CChoiceCombo(graphsBox);
    combo->setObjectName(QString::number(kSlotIds[slot]));
    combo->setModel(m_pLinks);
    // The lambda reads m_pSlots when the signal comes, not now, so it does not matter that the
    // array is filled only at the end of this pass.
    connect(combo, &QComboBox::activated, this, [this, slot](int index) { OnSlotChosen(slot, m_pSlots[slot]->NumberAt(index)); });
    connect(combo, &CChoiceCombo::focusLost, this, [this, slot] { OnSlotLeft(slot); });
    // Each slot captioned by its place, over its combo.
    static const char* const places[4] = {"Top left", "Top right", "Bottom left", "Bottom right"};
    auto* caption = new QLabel(QString::fromUtf8(places[slot]), graphsBox);
    caption->setBuddy(combo);
    // Each slot takes two grid rows, caption above combo: slot 3 has its caption at row 2, column
    // 1 and its combo at row 3, column 1.
    graphs->addWidget(caption, (slot / 2) * 2, slot % 2);
    graphs->addWidget(combo, (slot / 2) * 2 + 1, slot % 2);
    m_pSlots[slot] = combo;
  }
  graphs->setRowStretch(4, 1);
  page->addWidget(graphsBox, 1);
}

CGraphPlotPage* CNetworkPropertyPageGraphs::CurrentPage() const {
  CKelvorNetwork* network = FindObject();
  // Pages are numbered from 1 and list rows from 0, so row 2 is page 3. The result can be null,
  // and callers must test it.
  return network ? network->GetGraphPlotPages().GetPage(m_nCurrentPage + 1) : nullptr;
}

void CNetworkPropertyPageGraphs::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  CKelvorNetwork* network = FindObject();
  // m_pPages is null until BuildControls has run, and there is nothing to fill before that.
  if (!network || !m_pPages) return;
  const int count = network->GetGraphPlotPages().GetCount();
  // The remembered row may be out of date after pages have come or gone, so it is adjusted before
  // the list, the slots and the buttons use it.
  m_nCurrentPage = kelvor::ClampListIndexChoosingFirst(m_nCurrentPage, count);
  std::vector<std::string> lines;
  for (int number = 1; number <= count; ++number) lines.push_back(std::to_string(number));
  FillList(m_pPages, lines, m_nCurrentPage);

  // One list of the four slots: the empty entry, then every link by number.
  std::vector<int> numbers;
  numbers.reserve(std::size_t(network->GetLinks()->GetCount()) + 1);
  // The binary search below needs ascending numbers: the 0 goes in first, and ByNumber is relied
  // on to give the links in rising order.
  numbers.push_back(0);
  for (const auto& entry : network->GetLinks()->ByNumber()) numbers.push_back(entry.first);
  // The model is shared, so a reset reaches all four combo boxes at once; all must be silent
  // before it and stay so until the slots are shown.
  const QSignalBlocker blockers[4] = {QSignalBlocker(m_pSlots[0]), QSignalBlocker(m_pSlots[1]),
                                      QSignalBlocker(m_pSlots[2]), QSignalBlocker(m_pSlots[3])};
  // The model is reset only when the numbers differ, which spares the combo boxes a needless reset
  // at each refresh.
  if (numbers != m_pLinks->GetNumbers()) m_pLinks->SetNumbers(std::move(numbers));
  // The local list may just have been moved away, so from here on the model's own copy is read.
  const std::vector<int>& shown = m_pLinks->GetNumbers();
  const CGraphPlotPage* current = CurrentPage();
  for (int slot = 0; slot < 4; ++slot) {
    const CKelvorLink* link = current ? current->GetPlotLink(slot) : nullptr;
    int row = -1;
    if (link) {
      // With 0, 3, 7 and 12 in the list, link 7 is found at row 2. The equality test matters
      // because lower_bound also stops at the next larger number when the link is not listed; the
      // row then stays -1 and the slot is blank.
      const auto at = std::lower_bound(shown.begin(), shown.end(), link->GetNumber());
      if (at != shown.end() && *at == link->GetNumber()) row = int(at - shown.begin());
    }
    ShowEntry(m_pSlots[slot], row);
    m_pSlots[slot]->setEnabled(m_nCurrentPage >= 0);
  }

  const kelvor::CListButtonStates states = kelvor::ListButtonStates(m_nCurrentPage, count);
  Enable(this, IdMoveUp, states.up);
  Enable(this, IdMoveDown, states.down);
  Enable(this, IdDeletePage, states.remove);
}

void CNetworkPropertyPageGraphs::OnPageChosen(int row) {
  // The row can be -1 when nothing is selected; UpdateControls adjusts it before use.
  m_nCurrentPage = row;
  UpdateControls();
}

void CNetworkPropertyPageGraphs::OnNewPage() {
  ApplyObjectStep("Create Graph Plot Page", HintNetworkData, [this](CKelvorNetwork& n) {
    n.GetGraphPlotPages().AddPage();
    // The row moves inside the step, together with the change, so that a refresh following it
    // already finds the new last page chosen.
    m_nCurrentPage = n.GetGraphPlotPages().GetCount() - 1;
  });
}

void CNetworkPropertyPageGraphs::OnDeletePage() {
  if (!CurrentPage()) return;
  ApplyObjectStep("Delete Graph Plot Page", HintNetworkData, [this](CKelvorNetwork& n) {
    n.GetGraphPlotPages().DeletePage(m_nCurrentPage + 1);
    // The page above the deleted one becomes current: deleting row 2 leaves row 1 chosen. At row 0
    // the index stays, and the page that followed takes its place.
    if (m_nCurrentPage > 0) --m_nCurrentPage;
  });
}

void CNetworkPropertyPageGraphs::OnMovePage(int step) {
  CKelvorNetwork* network = FindObject();
  if (!network) return;
  const kelvor::CListButtonStates states = kelvor::ListButtonStates(m_nCurrentPage, network->GetGraphPlotPages().GetCount());
  // The state is asked again here rather than taken from the buttons, so a move past either end is
  // dropped whoever calls.
  if (step < 0 ? !states.up : !states.down) return;
  ApplyObjectStep(step < 0 ? "Move Graph Plot Page Up" : "Move Graph Plot Page Down", HintNetworkData,
                  [this, step](CKelvorNetwork& n) {
                    if (step < 0)
                      n.GetGraphPlotPages().MovePageUp(m_nCurrentPage + 1);
                    else
                      n.GetGraphPlotPages().MovePageDown(m_nCurrentPage + 1);
                    // The row follows the moved page, and only after the model has used the old
                    // one: moving row 2 up calls MovePageUp(3) and leaves row 1 chosen.
                    m_nCurrentPage += step;
                  });
}

// Puts a link in a slot of the current page, with 0 meaning an empty slot. Both picking an entry
// and leaving the field end here, and the comparison with the present link keeps the second call
// from adding another step.
void CNetworkPropertyPageGraphs::OnSlotChosen(int slot, int link) {
  static const char* const labels[4] = {
      "Set Graph Plot Page Top Left Link", "Set Graph Plot Page Top Right Link",
      "Set Graph Plot Page Bottom Left Link", "Set Graph Plot Page Bottom Right Link"};
  const CGraphPlotPage* page = CurrentPage();
  if (!page || slot < 0 || slot > 3) return;
  const CKelvorLink* present = page->GetPlotLink(slot);
  // Both empty counts as the same: choosing a link and then leaving the field is one step.
  if ((present ? present->GetNumber() : 0) == link) return;
  const int index = m_nCurrentPage;
  // The step takes the row and the link's number, not pointers, and finds the page and the link
  // again in the network it is given.
  ApplyObjectStep(labels[slot], HintNetworkData, [index, slot, link](CKelvorNetwork& n) {
    if (CGraphPlotPage* shown = n.GetGraphPlotPages().GetPage(index + 1))
      shown->SetPlotLink(slot, link ? n.GetLinks()->FindLink(link) : nullptr);
  });
}

// Typed text takes effect only when the field is left. With 0, 3 and 7 listed, "7" gives row 2 and
// link 7; "8" gives -1, so the field is blanked and the slot is set to 0. The entry is shown
// first, with signals blocked, so the change is made once.
void CNetworkPropertyPageGraphs::OnSlotLeft(int slot) {
  CChoiceCombo* combo = m_pSlots[slot];
  const int entry = combo->ExactEntry();
  // Text that names no entry empties the slot.
  ShowEntry(combo, entry);
  OnSlotChosen(slot, combo->NumberAt(entry));
}

// ---- Node List ----

CNetworkPropertyPageNodeList::CNetworkPropertyPageNodeList()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Node List")) {}

void CNetworkPropertyPageNodeList::BuildControls() {
  auto* page = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Node sequence for hill-climb optimisation process"), this);
  auto* grid = new QGridLayout(box);
  m_pList = MakeList(box, IdList, QStringLiteral("  -000000"), [this](int row) { OnEntryChosen(row); });
  grid->addWidget(m_pList, 0, 0, 7, 1);
  AddButtonColumn(grid, box, 1, 2,
                  {{IdMoveUp, "Move Up", [this] { OnMove(-1); }},
                   {IdMoveDown, "Move Down", [this] { OnMove(1); }},
                   {IdRemove, "Remove Node", [this] { OnRemove(); }},
                   {IdGroup, "Group with next", [this] { OnGroup(); }}});
  // Row 4 holds no control: it is the gap between the four list buttons in rows 0 to 3 and the add
  // button in row 5.
  grid->setRowMinimumHeight(4, fontMetrics().height());

  // The node to add, beside the button that puts it at the end of the list.
  QPushButton* add = MakeButton(box, IdAdd, QStringLiteral("<-- Add"));
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  m_pNodes = new CChoiceCombo(box);
  m_pNodes->setObjectName(QString::number(IdNodes));
  m_pNodeNumbers = new CNumberListModel(this);
  m_pNodes->setModel(m_pNodeNumbers);
  connect(m_pNodes, &QComboBox::activated, this, [this](int index) { OnNodeChosen(index); });
  // ShowEntry silences the combo box but not its line edit. textEdited is sent for typing only, so
  // text set by the program does not reach OnNodeTyped.
  connect(m_pNodes->lineEdit(), &QLineEdit::textEdited, this, [this] { OnNodeTyped(); });
  connect(m_pNodes, &CChoiceCombo::focusLost, this, [this] { OnNodeComboLeft(); });
  grid->addWidget(add, 5, 1);
  grid->addWidget(m_pNodes, 5, 2);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(3, 1);
  page->addWidget(box);
}

void CNetworkPropertyPageNodeList::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  CKelvorNetwork* network = FindObject();
  if (!network || !m_pList) return;
  const CNodeList& list = network->GetNodeList();
  m_nCurrentEntry = kelvor::ClampListIndex(m_nCurrentEntry, list.GetCount());
  FillList(m_pList, kelvor::NodeListLines(list), m_nCurrentEntry);

  std::vector<int> numbers = kelvor::SignalledNodeNumbersAsText(*network->GetNodes());
  // The size is taken here because the numbers may be moved into the model a few lines below.
  m_nCurrentChoice = kelvor::ClampListIndex(m_nCurrentChoice, int(numbers.size()));
  {
    const QSignalBlocker blocker(m_pNodes);
    if (numbers != m_pNodeNumbers->GetNumbers()) m_pNodeNumbers->SetNumbers(std::move(numbers));
  }
  ShowEntry(m_pNodes, m_nCurrentChoice);
  UpdateButtons();
}

// Separate from UpdateControls so that typing can refresh the buttons alone. The full update would
// show the entry again, and a half-typed number that matches no node yet would be wiped from the
// field.
void CNetworkPropertyPageNodeList::UpdateButtons() {
  CKelvorNetwork* network = FindObject();
  if (!network || !m_pList) return;
  const kelvor::CNodeListButtonStates states =
      kelvor::NodeListButtonStates(network->GetNodeList(), m_nCurrentEntry, m_nCurrentChoice);
  Enable(this, IdMoveUp, states.list.up);
  Enable(this, IdMoveDown, states.list.down);
  Enable(this, IdRemove, states.list.remove);
  Enable(this, IdGroup, states.group);
  Enable(this, IdAdd, states.add);
  // The caption is replaced only while an entry is chosen; otherwise the button keeps its last
  // one.
  if (m_nCurrentEntry >= 0)
    findChild<QPushButton*>(QString::number(IdGroup))->setText(QString::fromStdString(states.groupText));
}

void CNetworkPropertyPageNodeList::OnEntryChosen(int row) {
  m_nCurrentEntry = row;
  UpdateControls();
}

void CNetworkPropertyPageNodeList::OnNodeChosen(int index) {
  m_nCurrentChoice = index;
  UpdateControls();
}

void CNetworkPropertyPageNodeList::OnNodeTyped() {
  // "<-- Add" as soon as the text is a node's exactly.
  m_nCurrentChoice = m_pNodes->ExactEntry();
  UpdateButtons();
}

void CNetworkPropertyPageNodeList::OnNodeComboLeft() {
  // On leaving, the text is settled for good: a match becomes the choice, and anything else gives
  // -1, for which the update blanks the field.
  m_nCurrentChoice = m_pNodes->ExactEntry();
  UpdateControls();
}

void CNetworkPropertyPageNodeList::OnAdd() {
  // The row is checked against the combo's present entries and turned into a node number before
  // the change, so the transaction does not depend on the combo box.
  if (m_nCurrentChoice < 0 || m_nCurrentChoice >= m_pNodes->count()) return;
  const int number = m_pNodes->NumberAt(m_nCurrentChoice);
  // The model refuses a number that is no longer a signalled node's.
  ApplyObjectTransaction("Add Node To Node List", HintNetworkData,
                         [number](CKelvorNetwork& n) { n.GetNodeList().AddNode(number, false, true); });
}

void CNetworkPropertyPageNodeList::OnMove(int step) {
  CKelvorNetwork* network = FindObject();
  if (!network) return;
  const kelvor::CListButtonStates states = kelvor::ListButtonStates(m_nCurrentEntry, network->GetNodeList().GetCount());
  if (step < 0 ? !states.up : !states.down) return;
  ApplyObjectStep(step < 0 ? "Move Node Up Node List" : "Move Node Down Node List", HintNetworkData,
                  [this, step](CKelvorNetwork& n) {
                    // Entries of the node list are addressed from 0, so the row goes in as it is,
                    // without the + 1 that graph pages need.
                    if (step < 0)
                      n.GetNodeList().MoveNodeUp(m_nCurrentEntry);
                    else
                      n.GetNodeList().MoveNodeDown(m_nCurrentEntry);
                    m_nCurrentEntry += step;
                  });
}

void CNetworkPropertyPageNodeList::OnRemove() {
  CKelvorNetwork* network = FindObject();
  if (!network || !kelvor::ListButtonStates(m_nCurrentEntry, network->GetNodeList().GetCount()).remove) return;
  // The remembered line is brought back inside the list at the refresh.
  ApplyObjectStep("Remove Node From Node List", HintNetworkData,
                  [this](CKelvorNetwork& n) { n.GetNodeList().DeleteNode(m_nCurrentEntry); });
}

void CNetworkPropertyPageNodeList::OnGroup() {
  CKelvorNetwork* network = FindObject();
  // Only the group state is wanted, so -1 is passed for the node choice, as there is none to
  // judge.
  if (!network || !kelvor::NodeListButtonStates(network->GetNodeList(), m_nCurrentEntry, -1).group) return;
  // Read once before the step, so that its label and the value it sets agree: a grouped entry is
  // ungrouped, and the other way round.
  const bool grouped = network->GetNodeList().GetGroupWithNext(m_nCurrentEntry);
  ApplyObjectStep(grouped ? "Don't Group Node With Next On Node List" : "Group Node With Next On Node List",
                  HintNetworkData,
                  [this, grouped](CKelvorNetwork& n) { n.GetNodeList().SetGroupWithNext(m_nCurrentEntry, !grouped); });
}

// ---- Hill-climb control ----

CNetworkPropertyPageHillClimb::CNetworkPropertyPageHillClimb()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Hill-climb control")) {}

void CNetworkPropertyPageHillClimb::BuildControls() {
  auto* page = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Hill-climb parameters"), this);
  auto* grid = new QGridLayout(box);
  auto* defaults = new QCheckBox(QStringLiteral("Use default increments"), box);
  defaults->setObjectName(QString::number(IdUseDefaults));
  // clicked is sent for the user's action but not for setChecked, so UpdateControls can set both
  // boxes without starting a step.
  connect(defaults, &QCheckBox::clicked, this, [this](bool checked) { OnUseDefaults(checked); });
  auto* highest = new QCheckBox(QStringLiteral("Use highest accuracy"), box);
  highest->setObjectName(QString::number(IdHighestAccuracy));
  connect(highest, &QCheckBox::clicked, this, [this](bool checked) { OnHighestAccuracy(checked); });
  grid->addWidget(defaults, 0, 0, 1, 4);
  grid->addWidget(highest, 1, 0, 1, 4);

  m_pList = new QTreeWidget(box);
  m_pList->setObjectName(QString::number(IdList));
  m_pList->setColumnCount(2);
  m_pList->setHeaderLabels({QStringLiteral("Increment"), QStringLiteral("Accuracy")});
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setAllColumnsShowFocus(true);
  // Two equal columns that always fit: no sideways scrolling of two numbers.
  m_pList->header()->setSectionResizeMode(QHeaderView::Stretch);
  m_pList->header()->setSectionsMovable(false);
  m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_pList->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Increment  Accuracy")) + 60);
  // The signal carries items, not rows: the item is turned into its row, or into -1 when no item
  // is current.
  connect(m_pList, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { OnEntryChosen(item ? m_pList->indexOfTopLevelItem(item) : -1); });
  grid->addWidget(m_pList, 2, 0, 4, 2);
  // The list starts under the two boxes: its buttons go in a grid of their own beside it.
  auto* buttons = new QGridLayout;
  AddButtonColumn(buttons, box, 0, 1,
                  {{IdUp, "Up", [this] { OnMove(-1); }},
                   {IdDown, "Down", [this] { OnMove(1); }},
                   {IdRemove, "Remove entry", [this] { OnRemove(); }}});
  buttons->setRowStretch(3, 1);
  grid->addLayout(buttons, 2, 2, 4, 2);
  grid->setRowStretch(5, 1);

  // A new pair: "<-- Add" under the list, its two values beside it; Enter in either adds.
  QPushButton* add = MakeButton(box, IdAdd, QStringLiteral("<-- Add"));
  add->setAutoDefault(true);
  add->setDefault(true);
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  const int digits = fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 12;
  auto* fields = new QGridLayout;
  // Pairs the ids of each caption and field with the member that is to hold the field, so one loop
  // builds both columns. The order matters: column 0 gets the increment's range below, column 1
  // the accuracy's.
  const struct {
    int labelId, editId;
    const char* text;
    QLineEdit** edit;
  } entries[] = {{IdIncrementLabel, IdIncrement, "Increment", &m_pIncrement},
                 {IdAccuracyLabel, IdAccuracy, "Accuracy", &m_pAccuracy}};
  for (int column = 0; column < 2; ++column) {
    auto* label = new QLabel(QString::fromUtf8(entries[column].text), box);
    label->setObjectName(QString::number(entries[column].labelId));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::number(entries[column].editId));
    edit->setFixedWidth(digits);
    label->setBuddy(edit);
    DeclareNumberField(edit, column == 0 ? kelvor::CNumberRule::Whole(-9999, 99999) : kelvor::CNumberRule::Whole(1, 2000));
    connect(edit, &QLineEdit::returnPressed, this, [this] { OnAdd(); });
    fields->addWidget(label, 0, column);
    fields->addWidget(edit, 1, column);
    *entries[column].edit = edit;
  }
  // The captions and fields span rows 6 and 7, and the button sits at the bottom of row 7, which
  // puts it level with the fields rather than with their captions.
  grid->addWidget(add, 7, 0, Qt::AlignBottom);
  grid->addLayout(fields, 6, 1, 2, 3, Qt::AlignLeft);
  grid->setColumnStretch(4, 1);
  page->addWidget(box);
  page->addStretch(1);
}

void CNetworkPropertyPageHillClimb::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  CKelvorNetwork* network = FindObject();
  if (!network || !m_pList) return;
  const CHillClimbList& list = network->GetHillClimbList();
  findChild<QAbstractButton*>(QString::number(IdUseDefaults))->setChecked(list.UseDefaultIncrements);
  findChild<QAbstractButton*>(QString::number(IdHighestAccuracy))->setChecked(list.UseHighestAccuracy);

  // The pairs stay in the model while the default increments hide them.
  const std::vector<kelvor::CHillClimbRow> rows = kelvor::HillClimbRows(list);
  // While the default increments are in use the remembered row is not adjusted, so it is still
  // there when the pairs return. That is why the selection below tests the range for itself.
  if (!list.UseDefaultIncrements) m_nCurrentEntry = kelvor::ClampListIndex(m_nCurrentEntry, int(rows.size()));
  {
    // Clearing and selecting change the current item; unblocked, OnEntryChosen would call this
    // method again in the middle of the fill.
    const QSignalBlocker blocker(m_pList);
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    QList<QTreeWidgetItem*> items;
    for (const kelvor::CHillClimbRow& row : rows)
      items.append(new QTreeWidgetItem({QString::fromStdString(row.increment), QString::fromStdString(row.accuracy)}));
    m_pList->addTopLevelItems(items);
    if (m_nCurrentEntry >= 0 && m_nCurrentEntry < int(rows.size()))
      m_pList->setCurrentItem(m_pList->topLevelItem(m_nCurrentEntry));
    m_pList->setUpdatesEnabled(true);
  }
  // The field shows the value that OnAdd uses in this mode, where it does not read the field.
  if (list.UseHighestAccuracy) m_pAccuracy->setText(QStringLiteral("1"));

  const kelvor::CHillClimbStates states = kelvor::HillClimbStates(list, m_nCurrentEntry);
  Enable(this, IdHighestAccuracy, states.highestAccuracy);
  for (int id : {int(IdList), int(IdIncrement), int(IdIncrementLabel), int(IdAdd)}) Enable(this, id, states.entries);
  Enable(this, IdAccuracy, states.accuracy);
  Enable(this, IdAccuracyLabel, states.accuracy);
  Enable(this, IdUp, states.list.up);
  Enable(this, IdDown, states.list.down);
  Enable(this, IdRemove, states.list.remove);
}

void CNetworkPropertyPageHillClimb::OnEntryChosen(int row) {
  m_nCurrentEntry = row;
  UpdateControls();
}

// The box has already changed when clicked arrives, so checked is the new state: it chooses the
// step's label and is stored as it is.
void CNetworkPropertyPageHillClimb::OnUseDefaults(bool checked) {
  ApplyObjectStep(checked ? "Use Default Hill Climb Increments" : "Don't Use Default Hill Climb Increments",
                  HintNetworkData, [checked](CKelvorNetwork& n) { n.GetHillClimbList().UseDefaultIncrements = checked; });
}

void CNetworkPropertyPageHillClimb::OnHighestAccuracy(bool checked) {
  ApplyObjectStep(checked ? "Use Hill Climb Highest Accuracy" : "Don't Use Hill Climb Highest Accuracy",
                  HintNetworkData, [checked](CKelvorNetwork& n) { n.GetHillClimbList().UseHighestAccuracy = checked; });
}

void CNetworkPropertyPageHillClimb::OnAdd() {
  CKelvorNetwork* network = FindObject();
  if (!network || network->GetHillClimbList().UseDefaultIncrements) return;
  if (IsRefusalPending(m_pIncrement)) return;
  // Text that is not a whole number is refused with the field's name and range; the model
  // refuses what it does not take with its own message.
  const std::optional<int> increment = TakeNumberField(m_pIncrement);
  // The increment is settled before the accuracy is looked at, so at most one of the two fields is
  // refused at a time.
  if (!increment) return;
  // With the highest accuracy in use the pair gets accuracy 1 and the field is not read; otherwise
  // the 1 is overwritten by the field's value, or by nothing when that is refused.
  std::optional<int> accuracy = 1;
  if (!network->GetHillClimbList().UseHighestAccuracy) accuracy = TakeNumberField(m_pAccuracy);
  if (!accuracy) return;
  ApplyObjectTransaction("Add Hill Climb Increment", HintNetworkData, [&](CKelvorNetwork& n) {
    n.GetHillClimbList().AddIncrement(*increment, *accuracy, true);
    // Taken: ready for the next pair. Refused: the fields keep what was typed.
    m_pIncrement->clear();
    // Clearing comes after AddIncrement, so it is reached only if that call returns normally. In
    // highest accuracy mode the next UpdateControls puts the 1 back.
    m_pAccuracy->clear();
    m_pIncrement->setFocus(Qt::OtherFocusReason);
  });
}

void CNetworkPropertyPageHillClimb::OnMove(int step) {
  CKelvorNetwork* network = FindObject();
  if (!network) return;
  const kelvor::CHillClimbStates states = kelvor::HillClimbStates(network->GetHillClimbList(), m_nCurrentEntry);
  // The list states also depend on the two check boxes' settings held in the list, so they are
  // taken from HillClimbStates rather than from the row and count alone.
  if (step < 0 ? !states.list.up : !states.list.down) return;
  ApplyObjectStep(step < 0 ? "Move Hill Climb Increment Up" : "Move Hill Climb Increment Down", HintNetworkData,
                  [this, step](CKelvorNetwork& n) {
                    if (step < 0)
                      n.GetHillClimbList().MoveIncrementUp(m_nCurrentEntry);
                    else
                      n.GetHillClimbList().MoveIncrementDown(m_nCurrentEntry);
                    // The selection stays with the moved pair: moving row 0 down leaves row 1
                    // chosen.
                    m_nCurrentEntry += step;
                  });
}

void CNetworkPropertyPageHillClimb::OnRemove() {
  CKelvorNetwork* network = FindObject();
  if (!network || !kelvor::HillClimbStates(network->GetHillClimbList(), m_nCurrentEntry).list.remove) return;
  // The remembered row is left alone. After the last of three pairs is removed it is still 2, and
  // UpdateControls fits it to the two that remain.
  ApplyObjectStep("Remove Hill Climb Increment", HintNetworkData,
                  [this](CKelvorNetwork& n) { n.GetHillClimbList().DeleteIncrement(m_nCurrentEntry); });
}
