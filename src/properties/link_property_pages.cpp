/*
 * Builds the link pages and carries edits from their fields and buttons to the selected link. A
 * page's constructor registers fields by id with a reading, a getter, a setter and an undo label;
 * BuildControls later makes the rows that belong to those ids. Typed values go through
 * ApplyControlValue, while the buttons that step, reorder or open a dialog first commit the
 * focused field and only then look the link up. Changes made by buttons are put into an undo step
 * and announced with a hint, and UpdateControls brings the Link page back in line with the model.
 */
#include "properties/link_property_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "properties/link_dialogs.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {

using LinkSetter = void (CKelvorLink::*)(int, bool);

// A link's validating setter as a field's.
std::function<void(CKelvorLink&, int)> Validated(LinkSetter set) {
  // The member pointer is captured by value, so the returned function stays usable after this call
  // ends. Its fixed true is what sets it apart from a direct call of the setter.
  return [set](CKelvorLink& link, int value) { (link.*set)(value, true); };
}

// The number a typed link number stands for: its size, whatever its sign.
int TypedLinkNumber(int typed) { return typed == INT_MIN ? INT_MAX : std::abs(typed); }

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  // The decimal id serves as the object name, so button 1041 can be found among the children as
  // "1041".
  button->setObjectName(QString::number(id));
  // Inside a dialog Qt lets Enter press an auto-default button; switched off, Enter in an edit
  // cannot set off a step or open a dialog.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, int id, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::number(id));
  return box;
}

// A read-only text in a field's frame, for values changed only through a dialog.
QLineEdit* MakeReadOnly(QWidget* parent, int id) {
  auto* text = new QLineEdit(parent);
  text->setObjectName(QString::number(id));
  text->setReadOnly(true);
  // Without a focus policy the text takes no part in tabbing or clicking, so it is not the focused
  // field that a button commits.
  text->setFocusPolicy(Qt::NoFocus);
  return text;
}

// The saturation flow field shows these when the stop line has neither a bottleneck nor signals.
const QString kNoSaturationFlow = QString(32, QLatin1Char('-'));

}  // namespace

// ---- the base of the link pages ----

CLinkPropertyPage::CLinkPropertyPage(int templateId, const QString& caption, bool stepButtonsBelow)
    : TKelvorObjectPage(templateId, caption), m_bStepButtonsBelow(stepButtonsBelow) {
  // The one link number field of every page.
  CLinkPropertyPage* self = this;
  AddField<int>(
      IdLinkNumber, CFieldReading::Int(1, 32767), [](const CKelvorLink& link) { return link.GetNumber(); },
      [self](CKelvorLink& link, int typed) {
        // Renumbering goes through the document, by old and new number, not through a setter of
        // the link. TypedLinkNumber turns INT_MIN into INT_MAX because its absolute value does not
        // fit an int and std::abs would be undefined for it.
        if (CKelvorDoc* doc = self->GetDocument()) doc->ChangeLinkNumber(link.GetNumber(), TypedLinkNumber(typed));
      },
      "Edit Link Number");
}

CKelvorLink* CLinkPropertyPage::FindObject() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetDocData().GetSelectedLink() : nullptr;
}

// Null without a document, without a selected link or when the link has no major link, so callers
// test the result before using it.
CMasterLink* CLinkPropertyPage::FindMasterLink() const {
  CKelvorLink* link = FindObject();
  return link ? link->GetMasterLink() : nullptr;
}

void CLinkPropertyPage::SetFieldDigits(QWidget* edit, int digits) {
  // Two digits and 12 pixels are added as room: a field for 5 digits is as wide as seven zeros
  // plus 12 pixels.
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 12);
}

int CLinkPropertyPage::CurrentFlowGroupId() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetNetwork().GetCurrentFlowGroupId() : 0;
}

bool CLinkPropertyPage::ApplyControlValue(int controlId) {
  if (controlId == IdLinkNumber) {
    const CKelvorLink* link = FindObject();
    const CDmvEditProtocol* edit = FindEditCtrl(controlId);
    // True here means there is nothing to apply, not that something was stored; false is kept for
    // text that gives no number, and stops whatever asked for the commit.
    if (!link || !edit || !edit->IsModified()) return true;
    const std::optional<int> typed = ReadNumber(controlId);
    if (!typed) return false;
    // -7 on link 7 is the number it has: nothing to do, and no undo step.
    if (TypedLinkNumber(*typed) == link->GetNumber()) {
      // The reload replaces the typed "-7" with the stored number, as no change notice will do it.
      UpdateControls();
      return true;
    }
  }
  // A link number that really differs takes the same way as all other controls.
  return TKelvorObjectPage::ApplyControlValue(controlId);
}

void CLinkPropertyPage::Step(bool forward) {
  // The commit comes before the link is looked up: if it renumbers link 7 to 12, the step starts
  // from 12. A refused value ends the step, so the text is not left behind while another link is
  // shown.
  if (!CommitFocusedField()) return;
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = FindObject();
  if (!doc || !link) return;
  const CKelvorLinks* links = doc->GetNetwork().GetLinks();
  const CKelvorLink* next = forward ? links->GetNextLink(link->GetNumber()) : links->GetPreviousLink(link->GetNumber());
  if (!next) return;
  // The only link steps to itself: the pages are told all the same.
  if (next == link) doc->UpdateAllViewsWithHint(nullptr, HintLinkSelection);
  else doc->SelectLink(next);
}

// The ids are parameters because a page may hold two such rows, and each button needs an object
// name of its own. The buttons belong to the page at once; the returned layout has no parent until
// the caller inserts it.
QBoxLayout* CLinkPropertyPage::StepButtons(int previousId, int nextId) {
  auto* row = new QHBoxLayout;
  QPushButton* previous = MakeButton(this, previousId, QStringLiteral("<< &Prev"));
  QPushButton* next = MakeButton(this, nextId, QStringLiteral("&Next >>"));
  connect(previous, &QPushButton::clicked, this, [this] { OnPrevious(); });
  connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
  row->addWidget(previous);
  row->addWidget(next);
  row->addStretch(1);
  return row;
}

QBoxLayout* CLinkPropertyPage::Column() {
  // This call must come first: layout() is null until the column exists, and the cast relies on it
  // being a box layout.
  Form();  // makes the page's column: the form, then a stretch
  return static_cast<QBoxLayout*>(layout());
}

// The stretch is the column's last item, and count() - 1 inserts just above it: with step buttons,
// form and stretch in place the index is 2. Later calls therefore go below earlier ones, and the
// stretch keeps the rows pushed to the top.
void CLinkPropertyPage::AddBelow(QWidget* widget) { Column()->insertWidget(Column()->count() - 1, widget); }
void CLinkPropertyPage::AddBelow(QLayout* layout) { Column()->insertLayout(Column()->count() - 1, layout); }

void CLinkPropertyPage::BuildControls() {
  // Index 0 puts the row above the form, which Column() has already created.
  Column()->insertLayout(0, StepButtons(IdPrevious, IdNext));
  SetFieldDigits(AddEditRow(IdLinkNumber, QStringLiteral("Link Number")), 5);
  BuildPageControls();
  // This has to follow BuildPageControls: AddBelow adds at the bottom, so an earlier call would
  // leave these buttons above the page's own boxes.
  if (m_bStepButtonsBelow) AddBelow(StepButtons(IdPreviousBelow, IdNextBelow));
}

// ---- Link ----

CLinkPropertyPageLink::CLinkPropertyPageLink() : CLinkPropertyPage(kTemplateId, QStringLiteral("Link"), true) {
  AddField<int>(IdLength, CFieldReading::Int(0, 2000), &CKelvorLink::GetLength, Validated(&CKelvorLink::SetLength),
                "Edit Link Length");
  // The stop line's saturation flow, which the major link keeps.
  AddField<int>(
      IdSaturationFlow, CFieldReading::Int(500, 20000),
      [](const CKelvorLink& link) {
        // The cast is needed only because GetMasterLink is called on a non-const link; the major
        // link is just read here.
        const CMasterLink* master = const_cast<CKelvorLink&>(link).GetMasterLink();
        return master ? master->GetSaturationFlow() : 0;
      },
      [](CKelvorLink& link, int value) {
        if (CMasterLink* master = link.GetMasterLink()) master->SetSaturationFlow(value, true);
      },
      "Edit Sat Flow", HintNetworkData,
      [](const CKelvorLink& link) {
        // A minor link shows the major link's value but cannot edit it. With neither a bottleneck
        // nor signals the field is disabled on the major link too, and UpdateControls fills it
        // with dashes.
        const CMasterLink* master = const_cast<CKelvorLink&>(link).GetMasterLink();
        return link.IsMajorLink() && master && (master->IsBottleneck() || master->HasSignalControl());
      });
  AddField<std::string>(
      IdDescription, CFieldReading::Text(), [](const CKelvorLink& link) { return link.GetDescription(); },
      [](CKelvorLink& link, std::string text) { link.SetDescription(text); }, "Edit Link Description");
}

void CLinkPropertyPageLink::BuildPageControls() {
  SetFieldDigits(AddEditRow(IdLength, QStringLiteral("Link Length"), QStringLiteral("m")), 5);
  SetFieldDigits(AddEditRow(IdSaturationFlow, QStringLiteral("Bottleneck / Signal Saturation Flow"), QStringLiteral("pcu/hr")),
                5);

  m_pIgnoreDelay = MakeCheckBox(this, IdIgnoreDelay, QStringLiteral("Ignore delay and stops in result totals"));
  m_pPedestrian = MakeCheckBox(this, IdPedestrian, QStringLiteral("Display as pedestrian link"));
  m_pExcludeNoGreen =
      MakeCheckBox(this, IdExcludeNoGreen, QStringLiteral("Exclude link from TRANSYT file if it has no green time"));
  // The boxes use clicked, which Qt sends for user actions but not for setChecked. With toggled,
  // the setChecked calls in UpdateControls would come back as edits.
  connect(m_pIgnoreDelay, &QAbstractButton::clicked, this, [this](bool on) { OnIgnoreDelayClicked(on); });
  connect(m_pPedestrian, &QAbstractButton::clicked, this, [this](bool on) { OnPedestrianClicked(on); });
  connect(m_pExcludeNoGreen, &QAbstractButton::clicked, this, [this](bool on) { OnExcludeNoGreenClicked(on); });
  AddBelow(m_pIgnoreDelay);
  AddBelow(m_pPedestrian);
  AddBelow(m_pExcludeNoGreen);

  // The controlling node and the control type, each changed through its dialog.
  auto* nodeBox = new QGroupBox(QStringLiteral("Controlling Node"), this);
  auto* nodeRow = new QHBoxLayout(nodeBox);
  m_pNode = MakeReadOnly(nodeBox, IdNode);
  SetFieldDigits(m_pNode, 5);
  m_pNodeChange = MakeButton(nodeBox, IdNodeChange, QStringLiteral("Change..."));
  connect(m_pNodeChange, &QPushButton::clicked, this, [this] { OnChangeNode(); });
  nodeRow->addWidget(m_pNode);
  nodeRow->addWidget(m_pNodeChange);
  nodeRow->addStretch(1);
  AddBelow(nodeBox);
  auto* typeBox = new QGroupBox(QStringLiteral("Control Type"), this);
  auto* typeRow = new QHBoxLayout(typeBox);
  m_pControlType = MakeReadOnly(typeBox, IdControlType);
  // The field takes the width of the longest control type text plus 16 pixels, so it keeps its
  // size when the type changes. The loop needs the type values to be consecutive; a new type
  // outside these bounds would not be measured.
  int typeWidth = 0;
  for (int type = ControlBottleneck; type <= ControlGiveWayBottleneck; ++type)
    typeWidth = std::max(typeWidth, m_pControlType->fontMetrics().horizontalAdvance(ControlTypeText(type)));
  m_pControlType->setFixedWidth(typeWidth + 16);
  auto* flared = new QLabel(typeBox);
  flared->setObjectName(QString::number(IdFlared));
  m_pFlared = flared;
  m_pControlTypeChange = MakeButton(typeBox, IdControlTypeChange, QStringLiteral("Change..."));
  connect(m_pControlTypeChange, &QPushButton::clicked, this, [this] { OnChangeControlType(); });
  typeRow->addWidget(m_pControlType);
  typeRow->addWidget(flared);
  typeRow->addWidget(m_pControlTypeChange);
  typeRow->addStretch(1);
  AddBelow(typeBox);

  // The links sharing the stop line, in their display order, and the buttons that reorder them.
  auto* shared = new QGroupBox(QStringLiteral("Shared Links"), this);
  auto* sharedRow = new QHBoxLayout(shared);
  m_pSharedLinks = new QListWidget(shared);
  m_pSharedLinks->setObjectName(QString::number(IdSharedLinks));
  // Five lines of text plus 8 pixels; a group that needs more scrolls.
  m_pSharedLinks->setFixedHeight(m_pSharedLinks->fontMetrics().height() * 5 + 8);
  m_pSharedLinks->setMaximumWidth(m_pSharedLinks->fontMetrics().horizontalAdvance(QStringLiteral("00000 (Major)")) + 40);
  // The row is remembered here because a reload empties the list, and the enable rules run again
  // because Up and Down depend on the row.
  connect(m_pSharedLinks, &QListWidget::currentRowChanged, this, [this](int row) {
    m_nSharedSelection = row;
    ApplyEnableRules();
  });
  sharedRow->addWidget(m_pSharedLinks);
  auto* order = new QVBoxLayout;
  m_pUp = MakeButton(shared, IdUp, QStringLiteral("Up"));
  m_pDown = MakeButton(shared, IdDown, QStringLiteral("Down"));
  connect(m_pUp, &QPushButton::clicked, this, [this] { OnUp(); });
  connect(m_pDown, &QPushButton::clicked, this, [this] { OnDown(); });
  order->addStretch(1);
  order->addWidget(m_pUp);
  order->addWidget(new QLabel(QStringLiteral("Display Order"), shared), 0, Qt::AlignHCenter);
  order->addWidget(m_pDown);
  order->addStretch(1);
  sharedRow->addLayout(order);
  sharedRow->addStretch(1);
  AddBelow(shared);

  auto* description = new QGroupBox(QStringLiteral("Link Description For Display"), this);
  auto* descriptionRow = new QVBoxLayout(description);
  auto* edit = new CKelvorEditCtrl(this, description);
  edit->setObjectName(QString::number(IdDescription));
  SetFieldName(edit, QStringLiteral("Link Description"));  // named by its box
  descriptionRow->addWidget(edit);
  AddBelow(description);
}

QString CLinkPropertyPageLink::ControlTypeText(int type) {
  switch (type) {
    case ControlBottleneck:
      return QStringLiteral("Bottleneck");
    case ControlSignal:
      return QStringLiteral("Signal controlled");
    case ControlGiveWay:
      return QStringLiteral("Give-way controlled");
    case ControlSignalAndGiveWay:
      return QStringLiteral("Signal and Give-way controlled");
    case ControlGiveWayBottleneck:
      return QStringLiteral("Give-way controlled Bottleneck");
    default:
      return {};
  }
}

void CLinkPropertyPageLink::UpdateControls() {
  CKelvorLink* link = FindObject();
  // Another link since the last reload: the shared links' selection follows it.
  const bool follow = link && link->GetNumber() != m_nShownLinkNumber;
  // The base loads the fields from their getters, so it has to run before the dashes are set
  // below, or the number would replace them.
  CLinkPropertyPage::UpdateControls();
  // The list pointer is null until BuildPageControls has run, so this one test also covers the
  // other control pointers used below.
  if (!link || !m_pSharedLinks) return;
  // Stored only after the comparison above. A renumbered link also counts as another link, so the
  // selection returns to its own entry.
  m_nShownLinkNumber = link->GetNumber();
  const CMasterLink* master = link->GetMasterLink();

  if (!master || !(master->IsBottleneck() || master->HasSignalControl()))
    if (CDmvEditProtocol* edit = FindEditCtrl(IdSaturationFlow)) edit->SetText(kNoSaturationFlow);
  m_pIgnoreDelay->setChecked(link->GetIgnoreInTotals());
  m_pPedestrian->setChecked(master && master->IsPedestrian());
  m_pExcludeNoGreen->setChecked(link->GetExcludeIfNoGreen());
  m_pNode->setText(link->GetNode() ? QString::number(link->GetNode()->GetNumber()) : QString());
  m_pControlType->setText(master ? ControlTypeText(master->GetControlType()) : QString());
  static_cast<QLabel*>(m_pFlared)->setText(master && master->IsFlared() ? QStringLiteral("Flared")
                                                                        : QStringLiteral("Not Flared"));
  // The list is filled before the enable rules run, as these read its row count and the selection
  // settled here.
  FillSharedLinks(*link, follow);
  ApplyEnableRules();
}

void CLinkPropertyPageLink::FillSharedLinks(const CKelvorLink& link, bool followSelection) {
  // Without the blocker clear() would report row -1 through currentRowChanged, and the remembered
  // selection would be lost before the list is refilled.
  const QSignalBlocker blocker(m_pSharedLinks);
  m_pSharedLinks->clear();
  CMasterLink* master = const_cast<CKelvorLink&>(link).GetMasterLink();
  int children = 0;
  if (master) {
    const CChildLinks& group = master->GetChildLinks();
    children = group.GetCount();
    // Each entry carries its link's number; the major link's entry stands at its display position.
    const auto add = [&](const QString& text, const CKelvorLink* entry) {
      auto* item = new QListWidgetItem(text, m_pSharedLinks);
      item->setData(Qt::UserRole, entry->GetNumber());
      // An item created with the list as its parent is appended at once, so count() - 1 is its own
      // row.
      if (followSelection && entry == &link) m_nSharedSelection = m_pSharedLinks->count() - 1;
    };
    const QString majorText = QStringLiteral("%1 (Major)").arg(master->GetNumber());
    // i counts the children passed so far. With major link 7, children 12 and 15 and a master
    // position of 1, the rows read 12, 7 (Major), 15.
    int i = 0;
    for (const CChildLink* child : group.List()) {
      if (i == group.GetMasterPosition()) add(majorText, master);
      add(QString::number(child->GetNumber()), child);
      ++i;
    }
    // A master position equal to the number of children puts the major link last, which the loop
    // cannot do: position 2 in the example gives 12, 15, 7 (Major). A major link without children,
    // at position 0, is added here as well.
    if (i == group.GetMasterPosition()) add(majorText, master);
  }
  // The major link's entry makes one row more than there are children, so the last valid row
  // equals the child count. If a group shrinks to one child, a remembered row 2 becomes row 1.
  if (m_nSharedSelection > children) m_nSharedSelection = children;
  if (m_nSharedSelection >= 0) m_pSharedLinks->setCurrentRow(m_nSharedSelection);
}

void CLinkPropertyPageLink::ApplyEnableRules() {
  const CKelvorLink* link = FindObject();
  if (!link || !m_pSharedLinks) return;
  const bool major = link->IsMajorLink();
  const bool signal = link->HasSignalControl();
  m_pIgnoreDelay->setEnabled(link->GetNumber() <= 9999);
  // The pedestrian flag, the node and the control type are changed from the major link only. A
  // single inflow or outflow is enough to lock the pedestrian box, whichever way it is set.
  m_pPedestrian->setEnabled(major && link->GetInflowCount() == 0 && link->GetOutflowCount() == 0);
  m_pExcludeNoGreen->setEnabled(signal);
  m_pNodeChange->setEnabled(major && !signal);
  m_pFlared->setVisible(signal);
  m_pControlTypeChange->setEnabled(major);
  // The first row cannot go up and the last cannot go down. With no selection (-1) or a single
  // entry both buttons are disabled.
  m_pUp->setEnabled(m_nSharedSelection > 0);
  m_pDown->setEnabled(m_nSharedSelection >= 0 && m_nSharedSelection < m_pSharedLinks->count() - 1);
}

void CLinkPropertyPageLink::OnIgnoreDelayClicked(bool checked) {
  const CKelvorLink* link = FindObject();
  // A box that already agrees with the link returns here, so no undo step without a change is
  // made.
  if (!link || checked == link->GetIgnoreInTotals()) return;
  ApplyObjectStep(checked ? "Ignore Delay And Stops on Link" : "Don't Ignore Delay And Stops on Link", HintNetworkData,
                  [checked](CKelvorLink& l) { l.SetIgnoreInTotals(checked); });
}

void CLinkPropertyPageLink::OnPedestrianClicked(bool checked) {
  const CMasterLink* master = FindMasterLink();
  // The flag is compared and set on the major link, so it holds for the stop line and not for one
  // of its links.
  if (!master || checked == master->IsPedestrian()) return;
  ApplyObjectStep(checked ? "Set Pedestrian Link" : "Set Not Pedestrian Link", HintNetworkData,
                  [checked](CKelvorLink& l) {
                    if (CMasterLink* m = l.GetMasterLink()) m->SetPedestrian(checked);
                  });
}

void CLinkPropertyPageLink::OnExcludeNoGreenClicked(bool checked) {
  const CKelvorLink* link = FindObject();
  if (!link || checked == link->GetExcludeIfNoGreen()) return;
  ApplyObjectTransaction(checked ? "Ignore Link In Timings and TRANSYT" : "Don't Ignore Link In Timings and TRANSYT",
                         HintNetworkData, [checked](CKelvorLink& l) { l.SetExcludeIfNoGreen(checked, true); });
}

void CLinkPropertyPageLink::OnChangeNode() {
  // A typed link number takes effect before the dialog is given the number, so the dialog opens
  // for the link as it is now called.
  if (!CommitFocusedField()) return;
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = FindObject();
  if (!doc || !link || !link->IsMajorLink()) return;
  CDlgChangeNode dialog(doc->GetNetwork(), link->GetNumber(), this);
  // The checkpoint opens before the dialog runs, so that what the dialog does to the network falls
  // inside the step. Every way out from here has to cancel or commit it, or the step would stay
  // pending.
  BeginUndoCheckpoint("Change Link's Controlling Node");
  if (RunModal(dialog) != QDialog::Accepted) {
    CancelUndoCheckpoint();
    return;
  }
  CommitUndoCheckpoint();
  NotifyChange(HintNetworkData | HintGeometry);
}

void CLinkPropertyPageLink::OnChangeControlType() {
  if (!CommitFocusedField()) return;
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = FindObject();
  if (!doc || !link || !link->IsMajorLink()) return;
  // Number, type and flare are copied before the dialog runs: the comparison afterwards needs the
  // old values, and the old pointer is not used again.
  const int number = link->GetNumber();
  const int type = link->GetControlType();
  const bool flared = link->IsFlared();
  CDlgLinkControl dialog(doc->GetNetwork(), number, this);
  BeginUndoCheckpoint("Change Link Control Type");
  const bool accepted = RunModal(dialog) == QDialog::Accepted;
  // The link is looked up again: OK with the type and flare it had is no change and no step.
  link = doc->GetNetwork().GetLinks()->FindLink(number);
  // A link that can no longer be found is handled like Cancel. Changing only the flare, with the
  // type kept, still counts as a change.
  if (!accepted || !link || (link->GetControlType() == type && link->IsFlared() == flared)) {
    CancelUndoCheckpoint();
    return;
  }
  CommitUndoCheckpoint();
  NotifyChange(HintNetworkData);
}

void CLinkPropertyPageLink::MoveSharedLink(int step) {
  if (!CommitFocusedField()) return;
  // The row is read after the commit, so it fits the list as the commit leaves it. A list not yet
  // built or without a current row gives -1 and ends the move.
  const int row = m_pSharedLinks ? m_pSharedLinks->currentRow() : -1;
  if (row < 0 || row + step < 0 || row + step >= m_pSharedLinks->count()) return;
  CKelvorDoc* doc = GetDocument();
  CMasterLink* master = FindMasterLink();
  if (!doc || !master) return;
  // The number comes from the item's data and not its text, since the major link's text also holds
  // "(Major)".
  const int number = m_pSharedLinks->item(row)->data(Qt::UserRole).toInt();
  CKelvorLink* entry = doc->GetNetwork().GetLinks()->FindLink(number);
  CChildLink* child = entry && !entry->IsMajorLink() ? entry->AsChildLink() : nullptr;
  // The entry must be the major link itself or a child in this very group. An entry that no longer
  // exists is null, differs from master and has no child, so it stops here too.
  if (entry != master && (!child || master->GetChildLinks().IndexOf(child) < 0)) return;
  // Placed after all the checks, so a refused move leaves no undo step, and before the move, so
  // undo returns to the old order.
  AddUndoCheckpoint("Change Order of Shared Links");
  CChildLinks& group = master->GetChildLinks();
  // A null child means the major link's entry is moving. In the order 12, 7 (Major), 15, Down on
  // row 1 calls MoveMasterDown and the selection becomes row 2.
  if (child) step < 0 ? group.MoveChildUp(child) : group.MoveChildDown(child);
  else step < 0 ? group.MoveMasterUp() : group.MoveMasterDown();
  // The moved entry stays selected.
  m_nSharedSelection = row + step;
  // The new row has to be stored before this notice, because the reload selects whatever
  // m_nSharedSelection holds.
  NotifyChange(HintNetworkData | HintGeometry);
}

// ---- Weights ----

CLinkPropertyPageWeights::CLinkPropertyPageWeights() : CLinkPropertyPage(kTemplateId, QStringLiteral("Weights")) {
  // The bounds of the three fields are the lowest and highest whole numbers of five characters,
  // -9999 and 99999, which suits the 5-digit edits made in BuildPageControls.
  AddField<int>(IdDelayWeight, CFieldReading::Int(-9999, 99999), &CKelvorLink::GetDelayWeight,
                Validated(&CKelvorLink::SetDelayWeight), "Edit Link Delay Weight");
  AddField<int>(IdStopWeight, CFieldReading::Int(-9999, 99999), &CKelvorLink::GetStopWeight, Validated(&CKelvorLink::SetStopWeight),
                "Edit Link Stop Weight");
  AddField<int>(IdDispersionFactor, CFieldReading::Int(-9999, 99999), &CKelvorLink::GetPlatoonDispersionFactor,
                Validated(&CKelvorLink::SetPlatoonDispersionFactor), "Edit Link Dispersion Factor");
}

// The ids join these rows to the fields registered in the constructor; a new value needs an entry
// in both places.
void CLinkPropertyPageWeights::BuildPageControls() {
  SetFieldDigits(AddEditRow(IdDelayWeight, QStringLiteral("Delay Weight (%)")), 5);
  SetFieldDigits(AddEditRow(IdStopWeight, QStringLiteral("Stop Weight (%)")), 5);
  SetFieldDigits(AddEditRow(IdDispersionFactor, QStringLiteral("Platoon Dispersion Factor")), 5);
}

// ---- Queue Limits ----

CLinkPropertyPageQueueLimits::CLinkPropertyPageQueueLimits()
    : CLinkPropertyPage(kTemplateId, QStringLiteral("Queue Limits")) {
  // Unlike the weights, neither queue field accepts a negative number; zero is allowed in both.
  AddField<int>(IdQueueLimit, CFieldReading::Int(0, 200), &CKelvorLink::GetQueueLimit, Validated(&CKelvorLink::SetQueueLimit),
                "Edit Queue Stacking Capacity");
  AddField<int>(IdQueuePenalty, CFieldReading::Int(0, 99999), &CKelvorLink::GetQueuePenalty,
                Validated(&CKelvorLink::SetQueuePenalty), "Edit Excess Queue Weight");
}

// This page does not ask for step buttons below, so these two rows are the last thing on it.
void CLinkPropertyPageQueueLimits::BuildPageControls() {
  SetFieldDigits(AddEditRow(IdQueueLimit, QStringLiteral("Queue Stacking Capacity")), 5);
  SetFieldDigits(AddEditRow(IdQueuePenalty, QStringLiteral("Excess Queue Weight")), 5);
}
