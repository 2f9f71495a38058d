/*
 * Implements three dialogs: one sets a link's control type and flare, one moves a link to another
 * node, and one picks the two links of a new connector. In each, OK starts disabled and is
 * released once the input can be accepted. The first two keep only the link's number, look the
 * link up when they need it and change the network in accept. The third changes nothing itself: it
 * keeps two link numbers, with 0 for an end not yet chosen, and asks the network's connectors
 * whether the pair may be joined.
 */
#include "properties/link_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {

// Hands out the OK button already disabled; each dialog enables it by its own rule.
QPushButton* OkOf(QDialogButtonBox* buttons) {
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setEnabled(false);
  return ok;
}

// A link drawn as a pedestrian crossing: a minor link is one when its major link is.
bool IsPedestrianLink(CKelvorLink& link) {
  // A link without a major link counts as no crossing.
  const CMasterLink* master = link.GetMasterLink();
  return master && master->IsPedestrian();
}

}  // namespace

// ---- Link Control ----

CDlgLinkControl::CDlgLinkControl(CKelvorNetwork& network, int linkNumber, QWidget* parent)
    : QDialog(parent), m_network(network), m_nLinkNumber(linkNumber) {
  setWindowTitle(QStringLiteral("Link Control"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Control Type"), this);
  auto* radios = new QVBoxLayout(box);
  // In the order the dialog lists them.
  const struct {
    int id;
    int type;
    const char* text;
  } choices[] = {
      {IdBottleneck, ControlBottleneck, "Bottleneck Link (No Signal or Give-way Control)"},
      {IdGiveWay, ControlGiveWay, "Give-way Controlled Link (No Signal Control)"},
      {IdSignal, ControlSignal, "Signal Controlled Link (No Give-way Control)"},
      {IdSignalAndGiveWay, ControlSignalAndGiveWay, "Signal and Give-way Controlled"},
      {IdGiveWayBottleneck, ControlGiveWayBottleneck, "Give-way Controlled Bottleneck Link (No Signal Control)"},
  };
  for (const auto& choice : choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(choice.text), box);
    radio->setObjectName(QString::number(choice.id));
    radios->addWidget(radio);
    // GetCheckedType and ApplyEnablingRule work from these pairs, so a new control type needs only
    // a row in the table above, plus a place in the enabling rule if it uses signals.
    m_types.emplace_back(radio, choice.type);
    // The clicked signal is not sent by setChecked, so presetting the link's type below leaves OK
    // disabled until the user acts.
    connect(radio, &QRadioButton::clicked, this, [this] {
      ApplyEnablingRule();
      m_pOk->setEnabled(true);
    });
  }
  layout->addWidget(box);
  auto* flared = new QCheckBox(QStringLiteral("Link is Flared"), this);
  flared->setObjectName(QString::number(IdFlared));
  connect(flared, &QCheckBox::clicked, this, [this] { m_pOk->setEnabled(true); });
  m_pFlared = flared;
  layout->addWidget(flared);
  QDialogButtonBox* buttons = MakeOkCancelButtons(*this);
  m_pOk = OkOf(buttons);
  layout->addWidget(buttons);

  // The link's present control type and flare.
  if (const CMasterLink* link = FindLink()) {
    for (auto& [radio, type] : m_types)
      if (type == link->GetControlType()) radio->setChecked(true);
    m_pFlared->setChecked(link->IsFlared());
  }
  // Must follow the presetting: with no type checked yet, the rule would clear and disable the
  // flare box.
  ApplyEnablingRule();
}

// Gives null for a minor link as well as for a number that is not in the network. Looking it up
// each time avoids holding a pointer to a link that may have gone.
CMasterLink* CDlgLinkControl::FindLink() const {
  CKelvorLink* link = m_network.GetLinks()->FindLink(m_nLinkNumber);
  return link && link->IsMajorLink() ? link->AsMasterLink() : nullptr;
}

// Gives -1 while no button is checked, which accept turns away.
int CDlgLinkControl::GetCheckedType() const {
  for (const auto& [radio, type] : m_types)
    if (radio->isChecked()) return type;
  return -1;
}

void CDlgLinkControl::ApplyEnablingRule() {
  const int type = GetCheckedType();
  const bool signal = type == ControlSignal || type == ControlSignalAndGiveWay;
  m_pFlared->setEnabled(signal);
  // A flare goes only with signal control. Passing through another type clears the mark, and going
  // back to a signal type does not restore it.
  if (!signal) m_pFlared->setChecked(false);
  const CMasterLink* link = FindLink();
  const bool signalledNode = link && link->GetNode() && link->GetNode()->IsSignalled();
  // Signal types can be picked only at a signalled node. Disabling a button does not uncheck it,
  // so a type the link already has stays visible.
  for (auto& [radio, t] : m_types)
    if (t == ControlSignal || t == ControlSignalAndGiveWay) radio->setEnabled(signalledNode);
}

void CDlgLinkControl::accept() {
  const int type = GetCheckedType();
  CMasterLink* link = FindLink();
  // The dialog stays open when no type is checked or the link can no longer be found.
  if (type < 0 || !link) return;
  link->SetControlType(type, m_pFlared->isChecked());
  QDialog::accept();
}

// ---- Change Node ----

CDlgChangeNode::CDlgChangeNode(CKelvorNetwork& network, int linkNumber, QWidget* parent)
    : QDialog(parent), m_network(network), m_nLinkNumber(linkNumber) {
  setWindowTitle(QStringLiteral("Change Node"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select the new node for this link"), this));
  m_pNodes = new QComboBox(this);
  m_pNodes->setObjectName(QString::number(IdNodes));
  layout->addWidget(m_pNodes);
  QDialogButtonBox* buttons = MakeOkCancelButtons(*this);
  m_pOk = OkOf(buttons);
  layout->addWidget(buttons);

  // Every node but the link's own, in number order.
  const CKelvorLink* link = m_network.GetLinks()->FindLink(m_nLinkNumber);
  // A link at no node leaves this null, and then every node is offered.
  const CKelvorNode* present = link ? link->GetNode() : nullptr;
  for (const auto& [number, node] : m_network.GetNodes()->ByNumber())
    if (node != present) m_pNodes->addItem(QString::number(number), number);
  // A combo box selects its first entry by itself when filled; this undoes that, so the user has
  // to choose a node before OK is enabled.
  m_pNodes->setCurrentIndex(-1);
  connect(m_pNodes, &QComboBox::currentIndexChanged, this, [this](int index) { m_pOk->setEnabled(index >= 0); });
}

void CDlgChangeNode::accept() {
  const int index = m_pNodes->currentIndex();
  if (index < 0 || !MoveLinkToNode(m_network, m_nLinkNumber, m_pNodes->itemData(index).toInt())) return;
  QDialog::accept();
}

// Returns false, with nothing changed, for an unknown link or node and for a minor link. A link
// already at the node counts as success and is left alone.
bool MoveLinkToNode(CKelvorNetwork& network, int linkNumber, int nodeNumber) {
  CKelvorLink* link = network.GetLinks()->FindLink(linkNumber);
  CKelvorNode* node = network.GetNodes()->FindNode(nodeNumber);
  if (!link || !link->IsMajorLink() || !node) return false;
  if (link->GetNode() == node) return true;
  // The link leaves its present node before it joins the new one; a link without a node is simply
  // added.
  if (CKelvorNode* present = link->GetNode()) present->GetLinksAtNode()->RemoveLinkAndChildren(link);
  node->GetLinksAtNode()->AddLink(link);
  return true;
}

// ---- Add Link Connector ----

CDlgLinkConnectorAdd::CDlgLinkConnectorAdd(const CKelvorNetwork& network, int upstream, int downstream,
                                           bool chooseUpstream, bool chooseDownstream, QWidget* parent)
    : QDialog(parent),
      m_network(network),
      m_nUpstream(chooseUpstream ? 0 : upstream),
      m_nDownstream(chooseDownstream ? 0 : downstream) {
  setWindowTitle(QStringLiteral("Add Link Connector"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Each list is told the other end's number and whether that end is fixed. With upstream link 12
  // fixed, the downstream list receives 12 as the other end and offers only links that 12 may lead
  // to.
  m_pUpstream = MakeList(network, IdUpstream, upstream, downstream, chooseUpstream, !chooseDownstream, true);
  m_pDownstream = MakeList(network, IdDownstream, downstream, upstream, chooseDownstream, !chooseUpstream, false);
  form->addRow(QStringLiteral("Upstream Link"), m_pUpstream);
  form->addRow(QStringLiteral("Downstream Link"), m_pDownstream);
  layout->addLayout(form);
  m_pReason = new QLabel(this);
  m_pReason->setTextFormat(Qt::PlainText);
  m_pReason->setWordWrap(true);
  layout->addWidget(m_pReason);
  QDialogButtonBox* buttons = MakeOkCancelButtons(*this);
  m_pOk = OkOf(buttons);
  layout->addWidget(buttons);
  // Needs m_pOk, so it comes last. If both ends were given, it can enable OK at once.
  ApplyCommonRule();
}

QComboBox* CDlgLinkConnectorAdd::MakeList(const CKelvorNetwork& network, int id, int given, int other, bool choose,
                                          bool otherGiven, bool upstream) {
  auto* list = new QComboBox(this);
  list->setObjectName(QString::number(id));
  list->setEditable(true);
  // A picker: the typed text only names one of its entries.
  DeclareTextField(list->lineEdit());
  list->setInsertPolicy(QComboBox::NoInsert);
  // The typed text must name an entry exactly: no completion fills it in.
  list->setCompleter(nullptr);
  list->setMinimumContentsLength(8);
  // A fixed end is shown as a single disabled entry and gets no handlers, since its number was
  // stored by the constructor.
  if (!choose) {
    list->addItem(QString::number(given), given);
    list->setCurrentIndex(0);
    list->setEnabled(false);
    return list;
  }
  // When both ends are free there is nothing to check a candidate against, so the pair is tested
  // only in ApplyCommonRule.
  const CKelvorLink* otherLink = otherGiven ? network.GetLinks()->FindLink(other) : nullptr;
  const CKelvorLinkConnectors* connectors = network.GetLinkConnectors();
  for (const auto& [number, l] : network.GetLinks()->ByNumber()) {
    auto* link = static_cast<CKelvorLink*>(l);
    if (number == other || IsPedestrianLink(*link)) continue;
    // NewConnectorError takes the upstream link first, so the candidate's place depends on which
    // list is being filled. An empty text means that the pair is allowed.
    if (otherLink && !(upstream ? connectors->NewConnectorError(link, otherLink)
                                : connectors->NewConnectorError(otherLink, link)).empty())
      continue;
    list->addItem(QString::number(number), number);
  }
  // Emptied before the handlers are connected: they end in ApplyCommonRule, which uses m_pOk, and
  // that button is created only after both lists.
  list->setCurrentIndex(-1);
  list->setEditText(QString());
  connect(list, &QComboBox::activated, this, [this, list](int index) { OnChosen(list, index); });
  connect(list, &QComboBox::editTextChanged, this, [this, list](const QString& text) { OnTyped(list, text); });
  return list;
}

void CDlgLinkConnectorAdd::OnChosen(QComboBox* list, int index) {
  if (index < 0) return;
  NumberOf(list) = list->itemData(index).toInt();
  ApplyCommonRule();
}

void CDlgLinkConnectorAdd::OnTyped(QComboBox* list, const QString& text) {
  // Runs at each change of the text. With entries 1 and 12, typing 12 first selects link 1 and
  // then link 12, while 1x matches nothing and sets the number to 0.
  const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    NumberOf(list) = 0;
  } else {
    if (index != list->currentIndex()) {
      // Without the blocker the index change would rewrite the text and call this handler again
      // from within itself.
      const QSignalBlocker blocker(list);
      list->setCurrentIndex(index);
    }
    NumberOf(list) = list->itemData(index).toInt();
  }
  ApplyCommonRule();
}

// OK needs two links that may be joined: a connector from or to no link is never offered, and a
// pair the network refuses says why.
void CDlgLinkConnectorAdd::ApplyCommonRule() {
  std::string reason;
  if (m_nUpstream != 0 && m_nDownstream != 0)
    reason = m_network.GetLinkConnectors()->NewConnectorError(m_network.GetLinks()->FindLink(m_nUpstream),
                                                               m_network.GetLinks()->FindLink(m_nDownstream));
  if (m_pReason) m_pReason->setText(QString::fromStdString(reason));
  // While one end is still 0, OK stays disabled and no reason is shown, because the pair is not
  // tested until both ends are chosen.
  m_pOk->setEnabled(m_nUpstream != 0 && m_nDownstream != 0 && m_nUpstream != m_nDownstream && reason.empty());
}
