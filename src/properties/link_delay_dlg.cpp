/*
 * Lets the user choose a stage change, a link and a value for one delay of a node, for either kind
 * of delay. The public members hold the choice, and Refresh rebuilds the controls from them, so a
 * choice in one list narrows the other. The caller sets these members before the dialog is first
 * shown, because they are loaded once at that point. Typed text passes through ReadLinkText and
 * ReadValue when a field is left, or in accept if it is still unread.
 */
#include "properties/link_delay_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstdlib>
#include <optional>

#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {

// Without an application object the text is dropped.
void ShowMessage(const QString& text) {
  if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(text.toStdString());
}

// The item value of a stage change: the to-stage number plus 2000 times the from-stage number.
int StageChangeData(const CStage* from, const CStage* to) { return to->GetNumber() + from->GetNumber() * 2000; }

// The shortest cycle time of the network's flow groups; none without flow groups.
std::optional<int> ShortestCycleTime(const CKelvorNetwork& network) {
  // Flow groups without a network record are skipped, so the result is also empty when none of
  // them has one.
  std::optional<int> shortest;
  CFlowGroups::CFlowGroupIter it(network.GetFlowGroups());
  for (const CFlowGroup* group = it.First(); group; group = it.Next())
    if (const CNetworkFlowGroup* record = network.GetNetworkFlowGroup(group->GetId()))
      if (!shortest || record->GetCycleTime() < *shortest) shortest = record->GetCycleTime();
  return shortest;
}

}  // namespace

namespace {
const CNumberFieldDialog kLinkDelayFields(typeid(CDlgLinkDelay), "Link Delay and Bonus Green");
}  // namespace

CDlgLinkDelay::CDlgLinkDelay(const CLinkDelayKind& kind, CKelvorNode& node, QWidget* parent)
    : QDialog(parent),
      m_kind(kind),
      m_node(node),
      m_pStageChanges(new QComboBox),
      m_pLinks(new QComboBox),
      m_pValue(new QLineEdit) {
  // A provisional title: m_bNew is set by the caller after construction, so Initialise writes the
  // final one.
  setWindowTitle(QStringLiteral("Create %1").arg(kind.word));
  m_pStageChanges->setObjectName(QString::number(kind.dialogStageChangeId));
  m_pLinks->setObjectName(QString::number(kind.dialogLinkId));
  m_pValue->setObjectName(QString::number(kind.dialogValueId));
  // A link number may be typed as well as picked. Typed text must neither become a list entry nor
  // be completed to another number.
  m_pLinks->setEditable(true);
  m_pLinks->setInsertPolicy(QComboBox::NoInsert);
  m_pLinks->setCompleter(nullptr);
  m_pLinks->setMinimumContentsLength(6);
  m_pValue->setMaximumWidth(m_pValue->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  // The activated signal comes only from the user's choice, so the index changes made in Refresh
  // do not lead back into these handlers.
  connect(m_pStageChanges, &QComboBox::activated, this, [this](int index) { OnStageChangeChosen(index); });
  connect(m_pLinks, &QComboBox::activated, this, [this](int index) { OnLinkChosen(index); });
  // The field can also be left without an edit; the modified flag keeps text set by Refresh from
  // being read as input.
  connect(m_pLinks->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (m_pLinks->lineEdit()->isModified() && !IsRefusalPending(m_pLinks)) ReadLinkText();
  });
  connect(m_pValue, &QLineEdit::editingFinished, this, [this] {
    if (m_pValue->isModified() && !IsRefusalPending(m_pValue)) ReadValue();
  });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Stage Change"), m_pStageChanges);
  form->addRow(QStringLiteral("Link"), m_pLinks);
  form->addRow(QStringLiteral("Value"), m_pValue);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  QDialogButtonBox* buttons = MakeOkCancelButtons(*this);
  m_pOk = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  // The range the refusal of text that is no number names: the value rule's.
  DeclareNumberField(m_pLinks, kelvor::CNumberRule::Whole(1, 32767).EmptyMeans(0));
  const CKelvorNetwork* network = m_node.GetNetwork();
  const std::optional<int> shortest = network ? ShortestCycleTime(*network) : std::nullopt;
  // A bonus green may lie on either side of zero: a shortest cycle of 90 gives -90 to 90, and no
  // flow groups give -300 to 300. This range is fixed at construction, while ReadValue looks up
  // the shortest cycle afresh.
  DeclareNumberField(m_pValue, !m_kind.bonusGreen ? kelvor::CNumberRule::WholeFrom(0)
                                                  : kelvor::CNumberRule::Whole(-shortest.value_or(300), shortest.value_or(300)));
}

// A dialog destroyed while shown hides in QDialog's destructor, which moves the focus out of its
// edits when this part of it is already gone: their finished edits must not reach it any more.
CDlgLinkDelay::~CDlgLinkDelay() {
  m_pValue->disconnect(this);
  m_pLinks->lineEdit()->disconnect(this);
}

// Works once only. After an early call, showing the dialog does not load the members again.
void CDlgLinkDelay::Initialise() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  setWindowTitle(QStringLiteral("%1 %2").arg(m_bNew ? QStringLiteral("New") : QStringLiteral("Edit"), m_kind.word));
  Refresh();
}

void CDlgLinkDelay::showEvent(QShowEvent* event) {
  Initialise();
  QDialog::showEvent(event);
}

bool CDlgLinkDelay::StartsOrEnds(const CStage* from, const CStage* to, const CMasterLink* link) const {
  const int state = CSignalNodeControl::GetLinkChangeState(from, to, link);
  return state == LinkGains || state == LinkLoses;
}

// Tests each stage against each stage with two separate iterators. Until a link is chosen every
// real stage change is listed; afterwards only those at which that link gains or loses.
void CDlgLinkDelay::FillStageChanges() {
  m_pStageChanges->clear();
  const CSignalNodeControl* control = m_node.GetSignalNodeControl();
  if (!control) return;
  CStages::CStageIter from(control->GetStages());
  for (const CStage* f = from.First(); f; f = from.Next()) {
    CStages::CStageIter to(control->GetStages());
    for (const CStage* t = to.First(); t; t = to.Next()) {
      if (!CSignalNodeControl::IsStageChange(f, t) || (m_pLink && !StartsOrEnds(f, t, m_pLink))) continue;
      m_pStageChanges->addItem(QString::asprintf("%2d -> %2d", f->GetNumber(), t->GetNumber()), StageChangeData(f, t));
    }
  }
}

// The list stays empty until two different stages are chosen, and Refresh then locks both the link
// and the value field.
void CDlgLinkDelay::FillLinks() {
  m_pLinks->clear();
  CSignalNodeControl* control = m_node.GetSignalNodeControl();
  if (!control || !m_pFromStage || !m_pToStage || m_pFromStage == m_pToStage) return;
  const CLinkDelays& store = m_kind.Store(*control);
  // The node's links come in descending number.
  CKelvorLinksAtNode::CLinkIter it(*m_node.GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    const auto* major = dynamic_cast<const CMasterLink*>(link);
    if (!major || !StartsOrEnds(m_pFromStage, m_pToStage, major)) continue;
    // Applies to new delays only; when editing, the link whose delay is already stored must stay
    // in the list.
    if (m_bNew && store.FindDelay(m_pFromStage, m_pToStage, major)) continue;
    m_pLinks->addItem(QString::asprintf("%4d", major->GetNumber()), major->GetNumber());
  }
}

void CDlgLinkDelay::Refresh() {
  {
    // Clearing and refilling would otherwise send out changes from half-built lists. The line edit
    // is an object of its own and needs its own blocker.
    const QSignalBlocker stages(m_pStageChanges), links(m_pLinks), linkText(m_pLinks->lineEdit());
    FillStageChanges();
    FillLinks();
    const bool pairChosen = m_pFromStage && m_pToStage;
    m_pStageChanges->setCurrentIndex(
        pairChosen && (m_pFromStage != m_pToStage) ? m_pStageChanges->findData(StageChangeData(m_pFromStage, m_pToStage))
                                                   : -1);
    m_pLinks->setCurrentIndex(m_pLink ? m_pLinks->findData(m_pLink->GetNumber()) : -1);
    // Follows the index change, which overwrites the edit text. It also shows a chosen link that
    // is not among the entries.
    m_pLinks->setEditText(m_pLink ? QString::asprintf("%4d", m_pLink->GetNumber()) : QString());
    m_pLinks->lineEdit()->setModified(false);
    m_pValue->setText(QString::number(m_nValue));
    m_pValue->setModified(false);
  }
  const bool links = m_pLinks->count() > 0;
  // For an existing delay only the value can be changed.
  m_pStageChanges->setEnabled(m_bNew);
  m_pLinks->setEnabled(m_bNew && links);
  m_pValue->setEnabled(links);
  m_pOk->setEnabled(m_pFromStage && m_pToStage && m_pLink);
}

void CDlgLinkDelay::OnStageChangeChosen(int index) {
  const int data = m_pStageChanges->itemData(index).toInt();
  const CSignalNodeControl* control = m_node.GetSignalNodeControl();
  // An entry without data reads as 0 and is ignored. The change 2 -> 3 is stored as 4003, which
  // gives 4003 / 2000 = 2 and 4003 % 2000 = 3; this needs stage numbers below 2000.
  if (data <= 0 || !control) return;
  m_pFromStage = control->GetStages().GetStage(data / 2000);
  m_pToStage = control->GetStages().GetStage(data % 2000);
  Refresh();
}

void CDlgLinkDelay::OnLinkChosen(int index) {
  const QVariant number = m_pLinks->itemData(index);
  if (!number.isValid()) return;
  m_pLink = dynamic_cast<CMasterLink*>(m_node.GetLinksAtNode()->FindLink(number.toInt()));
  Refresh();
}

bool CDlgLinkDelay::ReadLinkText() {
  const QString text = m_pLinks->currentText();
  // An emptied field reads as 0 by its declared rule. Refused text leaves the chosen link as it
  // was.
  const std::optional<int> number = TakeNumberField(m_pLinks);
  if (!number) return false;
  CKelvorLink* link = m_node.GetLinksAtNode()->FindLink(*number);
  // A minor link is no choice: its major link carries the delay.
  m_pLink = dynamic_cast<CMasterLink*>(link);
  if (!link && !text.trimmed().isEmpty()) ShowMessage(QStringLiteral("The entered link does not exist"));
  Refresh();
  // Also true when no link was found: only unreadable text counts as a failure, and accept stops
  // later at the null link.
  return true;
}

bool CDlgLinkDelay::ReadValue() {
  // Text that is no whole number is refused and the value kept; a number outside the value rule
  // is brought into it with the rule's message and shown selected, so that OK takes only a
  // value the user has seen.
  const std::optional<int> typed = TakeNumberField(m_pValue);
  if (!typed) return false;
  int value = *typed;
  if (!m_kind.bonusGreen) {
    if (value < 0) value = 0;
  } else if (const CKelvorNetwork* network = m_node.GetNetwork()) {
    // Without flow groups there is no cycle to keep within.
    const std::optional<int> shortest = ShortestCycleTime(*network);
    // With a shortest cycle of 90, -120 becomes -90 and 120 becomes 90.
    if (shortest && std::abs(value) > *shortest) value = value < 0 ? -*shortest : *shortest;
  }
  m_nValue = value;
  m_pValue->setText(QString::number(value));
  m_pValue->setModified(false);
  if (value == *typed) return true;
  RefuseField(m_pValue, m_kind.ValueRuleMessage().toStdString());
  return false;
}

void CDlgLinkDelay::accept() {
  // What was typed and not yet left counts as left.
  if (IsRefusalPending(m_pValue)) return;
  if (m_pLinks->lineEdit()->isModified() && !ReadLinkText()) return;
  if (m_pValue->isModified() && !ReadValue()) return;
  // Tested again although OK was enabled, because reading the typed link just above may have
  // cleared m_pLink.
  if (!m_pFromStage || !m_pToStage || !m_pLink) return;
  QDialog::accept();
}
