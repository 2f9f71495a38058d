#include "properties/node_property_pages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "properties/current_flow_group_box.h"
#include "properties/node_dialogs.h"
#include "properties/page_layout.h"
#include "properties/property_dialogs.h"

namespace {

// A change of the current flow group's data only.
constexpr unsigned kCurrentFlowGroupHint = HintNetworkData | HintCurrentFlowGroupOnly;

// The node's timing data in the network's current flow group; null without one.
CStageTimingData* CurrentTimingDataOf(const CKelvorNode& node) {
  const CSignalNodeControl* control = node.GetSignalNodeControl();
  const CKelvorNetwork* network = node.GetNetwork();
  return control && network ? control->GetTimingData(network->GetCurrentFlowGroupId()) : nullptr;
}

// True when a link of the node runs under signal control.
bool HasSignalControlledLink(const CKelvorNode& node) {
  CKelvorLinksAtNode::CLinkIter it(*node.GetLinksAtNode());
  for (const CKelvorLink* link = it.First(); link; link = it.Next())
    if (link->HasSignalControl()) return true;
  return false;
}

// A read-only field with its text centred, for what the page shows but does not edit here.
QLineEdit* MakeShownText(QWidget* parent, int id) {
  auto* text = new QLineEdit(parent);
  text->setObjectName(QString::number(id));
  text->setReadOnly(true);
  text->setAlignment(Qt::AlignCenter);
  text->setFocusPolicy(Qt::NoFocus);
  return text;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::number(id));
  return button;
}

// A row of a read-only text as wide as its widest text and a button beside it.
QHBoxLayout* ShownTextRow(QWidget* parent, int textId, const QString& widest, int buttonId, const QString& buttonText,
                          QLineEdit*& text, QPushButton*& button) {
  auto* row = new QHBoxLayout;
  text = MakeShownText(parent, textId);
  text->setMinimumWidth(text->fontMetrics().horizontalAdvance(widest) + 24);
  button = MakeButton(parent, buttonId, buttonText);
  row->addWidget(text, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

// ---- the page base ----

CKelvorNode* CNodePropertyPage::FindObject() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetDocData().GetSelectedOrLinkNode() : nullptr;
}

CSignalNodeControl* CNodePropertyPage::GetSignalNodeControl() const {
  const CKelvorNode* node = FindObject();
  return node ? node->GetSignalNodeControl() : nullptr;
}

void CNodePropertyPage::StepNode(bool next) {
  CKelvorDoc* doc = GetDocument();
  const CKelvorNode* node = doc ? doc->GetDocData().GetSelectedNode() : nullptr;
  // A refused value keeps the user at its node until its message has been shown.
  if (!node || m_bErrorPending) return;
  const CKelvorNodes* nodes = doc->GetNetwork().GetNodes();
  const int number = node->GetNumber();
  // Selecting broadcasts the node selection (hint 2) when it changes.
  if (const CKelvorNode* other = next ? nodes->GetNextNode(number) : nodes->GetPreviousNode(number))
    doc->SelectNode(other);
}

void CNodePropertyPage::RunDialogStep(QDialog& dialog, const std::string& undoLabel, unsigned hint) {
  BeginUndoCheckpoint(undoLabel);
  if (RunModal(dialog) == QDialog::Accepted) {
    CommitUndoCheckpoint();
    NotifyChange(hint);
  } else {
    CancelUndoCheckpoint();
  }
}

QVBoxLayout* CNodePropertyPage::MakePageLayout() {
  auto* page = new QVBoxLayout(this);
  page->setSpacing(8);
  auto* steps = new QHBoxLayout;
  QPushButton* prev = MakeButton(this, IdPrev, QStringLiteral("<< &Prev"));
  QPushButton* next = MakeButton(this, IdNext, QStringLiteral("&Next >>"));
  // The press takes the focus, so a field being edited commits before the step.
  for (QPushButton* button : {prev, next}) button->setAutoDefault(false);
  connect(prev, &QPushButton::clicked, this, [this] { OnPrev(); });
  connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
  steps->addWidget(prev);
  steps->addWidget(next);
  steps->addStretch(1);
  page->addLayout(steps);
  return page;
}

// ---- General ----

CNodePropertyPageGeneral::CNodePropertyPageGeneral() : CNodePropertyPage(kTemplateId, QStringLiteral("General")) {
  // The document renumbers the node everywhere and keeps it selected; it refuses a number in
  // use or out of range with the user's message.
  AddField<int>(
      IdNodeNumber, CFieldReading::Int(1, 99999), [](const CKelvorNode& node) { return node.GetNumber(); },
      [this](CKelvorNode& node, int number) {
        if (CKelvorDoc* doc = GetDocument()) doc->ChangeNodeNumber(node.GetNumber(), number);
      },
      "Edit Node Number");
  // Tenths of a millimetre, typed and shown in millimetres ("2.37" is 23, shown "2.3").
  AddField<int>(
      IdDiameter, CFieldReading::Scaled(1, 5, 100), [](const CKelvorNode& node) { return node.GetGraphics().GetDiameter(); },
      [](CKelvorNode& node, int diameter) { node.GetGraphics().SetDiameter(diameter, true); }, "Edit Node Diameter");
}

void CNodePropertyPageGeneral::BuildControls() {
  QVBoxLayout* page = MakePageLayout();
  QFormLayout* number = MakeForm();
  number->addRow(QStringLiteral("Node Number"), MakeDigitsEdit(this, IdNodeNumber, 5));
  page->addLayout(number);

  auto* type = new QGroupBox(QStringLiteral("Node Type"), this);
  type->setLayout(ShownTextRow(type, IdNodeType, QStringLiteral("Non-Signalled Node"), IdChangeType,
                              QStringLiteral("Change..."), m_pType, m_pChangeType));
  connect(m_pChangeType, &QPushButton::clicked, this, [this] { OnChangeType(); });
  page->addWidget(type);

  QFormLayout* diameter = MakeForm();
  diameter->addRow(QStringLiteral("Node Diameter (mm)"), MakeDigitsEdit(this, IdDiameter, 5));
  page->addLayout(diameter);
  page->addStretch(1);
}

void CNodePropertyPageGeneral::UpdateControls() {
  CNodePropertyPage::UpdateControls();
  const CKelvorNode* node = FindObject();
  if (!node || !m_pType) return;
  switch (node->GetNodeType()) {
    case NodeTypeSignalled:
      m_pType->setText(QStringLiteral("Signalled Node"));
      break;
    case NodeTypeNotSignalled:
      m_pType->setText(QStringLiteral("Non-Signalled Node"));
      break;
    default:
      m_pType->clear();
  }
  // A signalled node keeps its type while one of its links runs under signal control.
  m_pChangeType->setEnabled(!(node->IsSignalled() && HasSignalControlledLink(*node)));
}

void CNodePropertyPageGeneral::OnChangeType() {
  CKelvorNode* node = FindObject();
  if (!node) return;
  CDlgChangeNodeType dialog(*node, this);
  // The dialog sets the type itself; OK with the same type is still the step.
  RunDialogStep(dialog, "Change Node Type", HintNetworkData);
}

// ---- Node Timing ----

CNodePropertyPageTimings::CNodePropertyPageTimings()
    : CNodePropertyPage(kTemplateId, QStringLiteral("Node Timing")) {
  // Loaded like any field; committed by ApplyControlValue below.
  CFieldDef offset;
  offset.id = IdOffset;
  // Wrapped into the cycle by the sequence: any whole number is an offset.
  offset.reading = CFieldReading::Int(0, 300).Cyclic();
  offset.get = [this]() -> std::optional<FieldValue> {
    const CStageTimingData* data = CurrentTimingData();
    if (!data) return std::nullopt;
    return FieldValue(data->GetSequence().GetOffset());
  };
  offset.undoLabel = "Edit Node Offset";
  offset.hint = kCurrentFlowGroupHint;
  offset.enabled = [this] { return CurrentTimingData() != nullptr; };
  AddFieldDef(std::move(offset));
}

CStageTimingData* CNodePropertyPageTimings::CurrentTimingData() const {
  const CKelvorNode* node = FindObject();
  return node ? CurrentTimingDataOf(*node) : nullptr;
}

void CNodePropertyPageTimings::BuildControls() {
  QVBoxLayout* page = MakePageLayout();

  auto* current = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  m_pCurrent = current;
  page->addWidget(current);

  page->addLayout(ShownTextRow(this, IdCycling, QStringLiteral("Node is single-cycled"), IdChangeCycling,
                               QStringLiteral("Change..."), m_pCycling, m_pChangeCycling));
  connect(m_pChangeCycling, &QPushButton::clicked, this, [this] { OnChangeCycleType(); });

  QFormLayout* offset = MakeForm();
  offset->addRow(QStringLiteral("Node Offset (s)"), MakeDigitsEdit(this, IdOffset, 4));
  page->addLayout(offset);
  page->addStretch(1);
}

void CNodePropertyPageTimings::UpdateControls() {
  CNodePropertyPage::UpdateControls();
  const CKelvorNode* node = FindObject();
  const CKelvorNetwork* network = node ? node->GetNetwork() : nullptr;
  if (!network || !m_pCurrent) return;
  m_pCurrent->ShowFlowGroup(network->GetFlowGroups().FindFlowGroupById(network->GetCurrentFlowGroupId()));
  const CStageTimingData* data = CurrentTimingDataOf(*node);
  if (data)
    m_pCycling->setText(data->IsDoubleCycled() ? QStringLiteral("Node is double-cycled")
                                               : QStringLiteral("Node is single-cycled"));
  m_pChangeCycling->setEnabled(data != nullptr);
}

bool CNodePropertyPageTimings::ApplyControlValue(int controlId) {
  if (controlId != IdOffset) return CNodePropertyPage::ApplyControlValue(controlId);
  CStageTimingData* data = CurrentTimingData();
  const CDmvEditProtocol* edit = FindEditCtrl(controlId);
  if (!data || !edit || !edit->IsModified()) return true;
  const std::optional<int> typed = ReadNumber(controlId);
  if (!typed) return false;
  const int offset = *typed;
  if (offset == data->GetSequence().GetOffset()) {
    UpdateControls();
    return true;
  }
  // The sequence wraps the offset into its cycle and never refuses; a typed offset that wraps
  // to the stored one is still an edit of its own.
  return ApplyTransaction("Edit Node Offset", kCurrentFlowGroupHint,
                          [data, offset] { data->GetSequence().SetOffset(offset); });
}

void CNodePropertyPageTimings::OnChangeCycleType() {
  CSignalNodeControl* control = GetSignalNodeControl();
  CKelvorDoc* doc = GetDocument();
  if (!control || !doc) return;
  CDlgChangeCycleType dialog(*control, doc->GetNetwork().GetCurrentFlowGroupId(), this);
  // OK means the dialog changed the flag.
  RunDialogStep(dialog, "Change Node Cycle Type", kCurrentFlowGroupHint);
}
