#include "properties/stage_properties_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/multi_view_app.h"
#include "document/user_prompts.h"
#include "model/kelvor_network.h"
#include "model/stages.h"
#include "viewcore/field_text.h"

CDlgStageProperties::CDlgStageProperties(CKelvorNetwork& network, CStage& stage, QWidget* parent)
    : QDialog(parent), m_network(network), m_stage(stage), m_minimum(new QLineEdit) {
  setWindowTitle(QStringLiteral("Stage Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  m_minimum->setObjectName(QStringLiteral("StageMinimum"));
  m_minimum->setText(QString::number(stage.GetMinimum()));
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
  const int minimum = kelvor::FieldTextToInt(m_minimum->text().toStdString());
  const int previous = m_stage.GetMinimum();
  if (minimum != previous) {
    m_stage.SetMinimum(minimum);
    if (!m_network.EnsureStageMinimumsAtNode(m_stage.GetNode())) {
      m_stage.SetMinimum(previous);
      if (CMultiViewApp* app = CMultiViewApp::Instance()) app->Prompts().ShowMessage(kCycleTooShortMessage);
      return;
    }
  }
  QDialog::accept();
}
