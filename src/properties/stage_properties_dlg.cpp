/*
 * Edits the minimum of one stage and closes with OK only if both the stage and the network take
 * the value. The constructor shows the current minimum in a declared number field; accept() reads
 * it, writes it to the stage and then lets the network fit the node. Each refusal is queued for
 * display and leaves the dialog open.
 */
#include "properties/stage_properties_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <exception>

#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/stages.h"
#include "properties/typed_fields.h"

namespace {
const CNumberFieldDialog kStagePropertiesFields(typeid(CDlgStageProperties), "Stage Properties");
}  // namespace

CDlgStageProperties::CDlgStageProperties(CKelvorNetwork& network, CStage& stage, QWidget* parent)
    : QDialog(parent), m_network(network), m_stage(stage), m_minimum(new QLineEdit) {
  setWindowTitle(QStringLiteral("Stage Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_minimum->setObjectName(QStringLiteral("StageMinimum"));
  m_minimum->setText(QString::number(stage.GetMinimum()));
  DeclareNumberField(m_minimum, kelvor::CNumberRule::Whole(0, 300));
  form->addRow(QStringLiteral("Stage Minimum (s)"), m_minimum);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  m_minimum->setFocus();
  m_minimum->selectAll();
}

void CDlgStageProperties::accept() {
  // A refusal still waiting to be shown stops OK here, so the same field is not read and refused
  // twice.
  if (IsRefusalPending(m_minimum)) return;
  const std::optional<int> typed = TakeNumberField(m_minimum);
  if (!typed) return;
  const int minimum = *typed;
  const int previous = m_stage.GetMinimum();
  // An unchanged minimum closes the dialog without touching the model or fitting the node again.
  if (minimum != previous) {
    try {
      m_stage.SetMinimum(minimum, true);
    } catch (const std::exception& e) {
      RefuseField(m_minimum, e.what());
      return;
    }
    // Only the node is passed, so the stage must already hold the new minimum. Going from 10 to
    // 40, the stage holds 40 during this call and gets 10 back if it fails.
    if (!m_network.EnsureStageMinimumsAtNode(m_stage.GetNode())) {
      m_stage.SetMinimum(previous);
      RefuseField(m_minimum, kCycleTooShortMessage);
      return;
    }
  }
  QDialog::accept();
}
