/*
 * Runs four small dialogs about a signal node or its stages, each doing its real work in accept.
 * Creating a node and selecting a stage only leave a number in a member for the caller to read,
 * while changing the node type and the double-cycling write to the model on OK. None of them opens
 * an undo step, so that is left to the caller.
 */
#include "properties/node_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stages.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

// ---- Create Node ----

namespace {
const CNumberFieldDialog kCreateNodeFields(typeid(CDlgNodeCreate), "Create Node");
}  // namespace

CDlgNodeCreate::CDlgNodeCreate(int nodeNumber, QWidget* parent)
    : QDialog(parent), m_pNumber(new QLineEdit(this)), m_nNodeNumber(nodeNumber) {
  setWindowTitle(QStringLiteral("Create Node"));
  m_pNumber->setObjectName(QString::number(IdNodeNumber));
  m_pNumber->setText(QString::number(nodeNumber));
  // Whole numbers from 1 to 99999 are taken; accept relies on this rule when it reads the field.
  DeclareNumberField(m_pNumber, kelvor::CNumberRule::Whole(1, 99999));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Node Number"), m_pNumber);
  layout->addLayout(form);
  layout->addWidget(MakeOkCancelButtons(*this));
  m_pNumber->setFocus();
  m_pNumber->selectAll();
}

// Each test that fails returns with the dialog still open, and m_nNodeNumber changes only when all
// have passed. The caller's m_check, if set, has the last word: an empty string means the number
// is accepted, any other text is given as the reason for refusal.
void CDlgNodeCreate::accept() {
  if (IsRefusalPending(m_pNumber)) return;
  const std::optional<int> number = TakeNumberField(m_pNumber);
  if (!number) return;
  if (const std::string refusal = m_check ? m_check(*number) : std::string(); !refusal.empty()) {
    RefuseField(m_pNumber, refusal);
    return;
  }
  m_nNodeNumber = *number;
  QDialog::accept();
}

// ---- Change Node Type ----

CDlgChangeNodeType::CDlgChangeNodeType(CKelvorNode& node, QWidget* parent)
    : QDialog(parent),
      m_node(node),
      m_pSignalled(new QRadioButton(QStringLiteral("Signalled Node"))),
      m_pNotSignalled(new QRadioButton(QStringLiteral("Non-Signalled Node"))) {
  setWindowTitle(QStringLiteral("Change Node Type"));
  m_pSignalled->setObjectName(QString::number(IdSignalled));
  m_pNotSignalled->setObjectName(QString::number(IdNotSignalled));
  // A node whose type is not set yet has neither checked.
  m_pSignalled->setChecked(node.GetNodeType() == NodeTypeSignalled);
  m_pNotSignalled->setChecked(node.GetNodeType() == NodeTypeNotSignalled);
  auto* box = new QGroupBox(QStringLiteral("Node Type"), this);
  auto* choices = new QVBoxLayout(box);
  // The layout makes the box the parent of both buttons, and sharing a parent is what makes them
  // exclude each other.
  choices->addWidget(m_pSignalled);
  choices->addWidget(m_pNotSignalled);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(MakeOkCancelButtons(*this));
}

void CDlgChangeNodeType::accept() {
  // With neither button checked the node is left as it is, yet the dialog still ends as accepted.
  if (m_pSignalled->isChecked())
    m_node.SetNodeType(NodeTypeSignalled);
  else if (m_pNotSignalled->isChecked())
    m_node.SetNodeType(NodeTypeNotSignalled);
  QDialog::accept();
}

// ---- Set double-cycling ----

CDlgChangeCycleType::CDlgChangeCycleType(CSignalNodeControl& control, int flowGroupId, QWidget* parent)
    : QDialog(parent),
      m_control(control),
      m_nFlowGroupId(flowGroupId),
      m_pBox(new QCheckBox(QStringLiteral("Double-cycled"))),
      m_pReason(new QLabel),
      m_pButtons(MakeOkCancelButtons(*this)) {
  setWindowTitle(QStringLiteral("Set double-cycling"));
  m_pBox->setObjectName(QString::number(IdDoubleCycled));
  m_pReason->setObjectName(QString::number(IdReason));
  m_pReason->setTextFormat(Qt::PlainText);
  m_pReason->setWordWrap(true);
  m_pReason->setMinimumWidth(m_pReason->fontMetrics().averageCharWidth() * 55);

  // Without timing data for this flow group the box is shown unchecked and disabled.
  const CStageTimingData* data = control.GetTimingData(flowGroupId);
  const bool doubleCycled = data && data->IsDoubleCycled();
  m_pBox->setChecked(doubleCycled);
  // Switching on is offered only when the rules allow it; switching off always is.
  bool allowed = data != nullptr;
  if (data && !doubleCycled) {
    try {
      // Asks only whether switching on would be allowed: a refusal arrives as an exception, whose
      // text becomes the reason shown under the disabled box.
      data->CheckDoubleCycling(true);
    } catch (const std::exception& e) {
      allowed = false;
      m_pReason->setText(QString::fromStdString(e.what()));
    }
  }
  m_pBox->setEnabled(allowed);
  QPushButton* ok = m_pButtons->button(QDialogButtonBox::Ok);
  // OK wakes at the first click on the box and stays enabled, even if a second click restores the
  // old state; accept catches that case.
  ok->setEnabled(false);
  connect(m_pBox, &QCheckBox::clicked, ok, [ok] { ok->setEnabled(true); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pBox);
  layout->addWidget(m_pReason);
  layout->addWidget(m_pButtons);
}

void CDlgChangeCycleType::accept() {
  CStageTimingData* data = m_control.GetTimingData(m_nFlowGroupId);
  // Nothing to change ends as a rejection, so an accepted dialog means the setting was really
  // switched. The data is looked up again by flow group id rather than kept from the constructor.
  if (!data || m_pBox->isChecked() == data->IsDoubleCycled()) {
    reject();
    return;
  }
  // The rules were tried when the dialog opened.
  data->SetDoubleCycled(m_pBox->isChecked(), false);
  QDialog::accept();
}

// ---- Select Stage ----

CDlgStageSelect::CDlgStageSelect(const CStages& stages, QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Select Stage"));
  m_pList->setObjectName(QString::number(IdStages));
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  CStages::CStageIter it(stages);
  for (const CStage* stage = it.First(); stage; stage = it.Next()) {
    auto* item = new QListWidgetItem(QStringLiteral("Stage %1").arg(stage->GetNumber()), m_pList);
    // The stage number travels with the item, so the row's position need not match it.
    item->setData(Qt::UserRole, stage->GetNumber());
  }
  // Must be connected before setCurrentRow below, as that call is what first fills m_nStage. A row
  // without an item gives -1, meaning no stage.
  connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
    const QListWidgetItem* item = m_pList->item(row);
    m_nStage = item ? item->data(Qt::UserRole).toInt() : -1;
  });
  // A double click counts as OK; accept is virtual, so this reaches the override below.
  connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  if (m_pList->count() > 0) m_pList->setCurrentRow(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(MakeOkCancelButtons(*this));
  m_pList->setFocus();
}

void CDlgStageSelect::accept() {
  // OK with no stage chosen, as with an empty list, ends as a rejection, so the caller need not
  // test for -1 after an accepted dialog.
  if (m_nStage == -1) {
    reject();
    return;
  }
  QDialog::accept();
}
