/*
 * Builds a group box with a colour swatch beside a name and fills both from a flow group. The
 * pages either pass a flow group themselves or let the box look up the network's current one; both
 * ways end in ShowFlowGroup, which accepts null.
 */
#include "properties/current_flow_group_box.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>

#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "properties/property_dialogs.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

CCurrentFlowGroupBox::CCurrentFlowGroupBox(QWidget* parent, int swatchId, int nameId)
    : QGroupBox(QStringLiteral("Current Flow Group"), parent), m_pSwatch(new QLabel(this)), m_pName(new CElidedLabel(QString(), this)) {
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  m_pSwatch->setObjectName(QString::number(swatchId));
  m_pSwatch->setFrameShape(QFrame::Box);
  m_pSwatch->setAutoFillBackground(true);
  m_pSwatch->setFixedSize(fontMetrics().height() * 3, fontMetrics().height() * 2);
  m_pName->setObjectName(QString::number(nameId));
  m_pName->setTextFormat(Qt::PlainText);
  // The swatch spans both rows, beside the caption and the name under it.
  grid->addWidget(m_pSwatch, 0, 0, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Flow Group Name"), this), 0, 1);
  grid->addWidget(m_pName, 1, 1);
  grid->setColumnStretch(1, 1);
}

void CCurrentFlowGroupBox::ShowFlowGroup(const CFlowGroup* group) {
  QPalette palette = m_pSwatch->palette();
  palette.setColor(QPalette::Window, group ? ToQColor(group->GetColour()) : this->palette().color(QPalette::Window));
  m_pSwatch->setPalette(palette);
  m_pName->setText(group ? ShownText(group->GetTitle()) : QString());
}

// An id that finds no flow group gives null, which empties the box.
void CCurrentFlowGroupBox::ShowCurrent(const CKelvorNetwork& network) {
  ShowFlowGroup(network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId()));
}

// The cast holds because the constructor installs a QVBoxLayout; replacing that layout by another
// kind, such as a grid, would break it.
void CCurrentFlowGroupBox::AddRow(QLayout* row) { static_cast<QBoxLayout*>(layout())->addLayout(row); }
