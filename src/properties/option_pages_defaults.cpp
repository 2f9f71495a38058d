// The pages of the "Default Options For New Files" sheet: network parameters, author and
// display sizes of networks made later.
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "document/user_prompts.h"
#include "model/network_graphics.h"
#include "model/node_graphics.h"
#include "properties/option_sheets.h"
#include "viewcore/field_text.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* NamedEdit(int id, int width = 80) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::number(id));
  edit->setFixedWidth(width);
  return edit;
}

// The whole-number defaults, by group of the page.
struct CWholeNumberDefault {
  int group;  // 0 Network, 1 Link, 3 fuel coefficients (2, the queue length, holds the PCU length)
  int id;
  const char* label;
  int CPreferences::*setting;
};
const CWholeNumberDefault kWholeNumbers[] = {
    {0, 1537, "Simulated Time (mins)", &CPreferences::DefTimePeriod},
    {0, 1547, "Network Cycle Time (sec)", &CPreferences::DefCycleTime},
    {0, 1548, "Number of Steps in Profile", &CPreferences::DefNumSteps},
    {0, 1545, "Value of Delay (pcuHr)", &CPreferences::DefValDelay},
    {0, 1546, "Value of Stops\n(100 PCUStops)", &CPreferences::DefValStops},
    {1, 1540, "Start Effective Green Displacement (s)", &CPreferences::DefStartGreenDisp},
    {1, 1543, "End Effective Green Displacement (s)", &CPreferences::DefEndGreenDisp},
    {1, 1589, "Link minimum green time (s)", &CPreferences::DefLinkMinimumGreen},
    {1, 1549, "Standard Lane Sat Flow (pcu/Hr)", &CPreferences::DefStandardLaneSatFlow},
    {3, 1550, "10 x coefficient A", &CPreferences::DefFuelCoefficientA},
    {3, 1551, "1,000 x coefficient B", &CPreferences::DefFuelCoefficientB},
    {3, 1552, "100,000 x coefficient C", &CPreferences::DefFuelCoefficientC},
    {3, 1553, "100 x quantity D", &CPreferences::DefFuelCoefficientD},
    {3, 1554, "100,000,000 x coefficient E", &CPreferences::DefFuelCoefficientE},
};

// The display sizes, in tenths of a millimetre, each with the model's check of that size.
struct CSizeDefault {
  int id;
  const char* label;
  int CPreferences::*setting;
  void (*check)(int);
};
const CSizeDefault kSizes[] = {
    {1556, "Shared Link Separation (mm)", &CPreferences::DefSharedLinkSeparation,
     &CNetworkGraphics::ValidateSharedLinkSeparation},
    {1557, "Node Diameter (mm)", &CPreferences::DefNodeDiameter, &CNodeGraphics::ValidateDiameter},
    {1558, "Link Text Height (mm)", &CPreferences::DefLinkTextHeight, &CNetworkGraphics::ValidateLinkTextHeight},
    {1559, "Grid Size (mm)", &CPreferences::DefGridSize, &CNetworkGraphics::ValidateGridSize},
    {1560, "Link Flow Bandwidth Size (mm) per 1000pcu/hr", &CPreferences::DefLinkBandwidthSize,
     &CNetworkGraphics::ValidateLinkBandwidthSize},
    {1561, "Link Connector Flow Bandwidth Size (mm) per 1000pcu/hr", &CPreferences::DefLinkConnectorBandwidthSize,
     &CNetworkGraphics::ValidateLinkConnectorBandwidthSize},
    {1562, "Mean Max Queue Display Thickness (mm)", &CPreferences::DefLinkMMQThickness,
     &CNetworkGraphics::ValidateMMQBandwidthThickness},
    {1564, "Uniform Queue Display Thickness (mm)", &CPreferences::DefLinkQueueThickness,
     &CNetworkGraphics::ValidateQueueBandwidthThickness},
};

QFormLayout* FormIn(QGroupBox* box) {
  auto* form = new QFormLayout(box);
  form->setLabelAlignment(Qt::AlignLeft);
  return form;
}

}  // namespace

// Default Network Parameters.

CPreferencesPageNetworkDefaults::CPreferencesPageNetworkDefaults(QWidget* parent)
    : CPreferencesPage(QStringLiteral("Default Network Parameters"), parent) {
  QGroupBox* groups[4] = {new QGroupBox(QStringLiteral("Network")), new QGroupBox(QStringLiteral("Link")),
                          new QGroupBox(QStringLiteral("Queue Length Parameters")),
                          new QGroupBox(QStringLiteral("Coefficients for TRANSYT fuel consumption estimates"))};
  QFormLayout* forms[4] = {FormIn(groups[0]), FormIn(groups[1]), FormIn(groups[2]), FormIn(groups[3])};
  for (const auto& row : kWholeNumbers) {
    QLineEdit* edit = NamedEdit(row.id);
    forms[row.group]->addRow(QString::fromUtf8(row.label), edit);
    m_edits.push_back(edit);
    // Any text is taken: what is not a whole number reads as 0; the edit keeps what was typed.
    OnFocusLeft(edit, [this, edit, setting = row.setting] {
      m_work.*setting = kelvor::FieldTextToInt(edit->text().toStdString());
    });
  }
  m_speeds = new QRadioButton(QStringLiteral("Use Cruise Speeds"));
  m_speeds->setObjectName(QString::number(IdUseSpeeds));
  m_times = new QRadioButton(QStringLiteral("Use Cruise Times"));
  m_times->setObjectName(QString::number(IdUseTimes));
  forms[1]->insertRow(0, m_speeds);
  forms[1]->insertRow(1, m_times);
  connect(m_speeds, &QRadioButton::clicked, this, [this] { m_work.DefUseSpeeds = 1; });
  connect(m_times, &QRadioButton::clicked, this, [this] { m_work.DefUseSpeeds = 0; });
  m_pcu = NamedEdit(IdPCULength);
  forms[2]->addRow(QStringLiteral("PCU Length (m)"), m_pcu);
  // Read on the typed digits, so 5.75 m is 575 and not 574.
  OnFocusLeft(m_pcu, [this] { m_work.DefPCULengthx100 = kelvor::FieldTextToScaledInt(m_pcu->text().toStdString(), 2); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(groups[0], 0, 0);
  grid->addWidget(groups[1], 0, 1);
  grid->addWidget(groups[2], 1, 0);
  grid->addWidget(groups[3], 1, 1);
  grid->setRowStretch(2, 1);
}

void CPreferencesPageNetworkDefaults::OnInitDialog() {
  for (std::size_t i = 0; i < m_edits.size(); ++i)
    m_edits[i]->setText(QString::number(m_work.*kWholeNumbers[i].setting));
  m_speeds->setChecked(m_work.DefUseSpeeds == 1);
  m_times->setChecked(m_work.DefUseSpeeds != 1);
  m_pcu->setText(Text(kelvor::FormatScaledInt(m_work.DefPCULengthx100, 2)));
}

void CPreferencesPageNetworkDefaults::OnApply() {
  CPreferences& p = Preferences();
  for (const auto& row : kWholeNumbers) p.*row.setting = m_work.*row.setting;
  p.DefUseSpeeds = m_work.DefUseSpeeds;
  p.DefPCULengthx100 = m_work.DefPCULengthx100;
}

// Default Author Information.

CPreferencesPageAuthorDefaults::CPreferencesPageAuthorDefaults(QWidget* parent)
    : CPreferencesPage(QStringLiteral("Default Author Information"), parent) {
  m_author = NamedEdit(IdAuthor, 360);
  m_company = NamedEdit(IdCompany, 360);
  m_address = new QPlainTextEdit;
  m_address->setObjectName(QString::number(IdAddress));
  m_address->setFixedSize(360, 100);
  m_address->setTabChangesFocus(true);
  auto* box = new QGroupBox(QStringLiteral("Author Information"));
  QFormLayout* form = FormIn(box);
  form->addRow(QStringLiteral("Author:"), m_author);
  form->addRow(QStringLiteral("Company:"), m_company);
  form->addRow(QStringLiteral("Address:"), m_address);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch(1);
  OnFocusLeft(m_author, [this] { m_work.DefAuthor = m_author->text().toStdString(); });
  OnFocusLeft(m_company, [this] { m_work.DefCompany = m_company->text().toStdString(); });
  OnFocusLeft(m_address, [this] { m_work.DefAddress = m_address->toPlainText().toStdString(); });
}

void CPreferencesPageAuthorDefaults::OnInitDialog() {
  m_author->setText(Text(m_work.GetDefAuthor()));
  m_company->setText(Text(m_work.GetDefCompany()));
  m_address->setPlainText(Text(m_work.GetDefAddress()));
}

void CPreferencesPageAuthorDefaults::OnApply() {
  CPreferences& p = Preferences();
  p.DefAuthor = m_work.DefAuthor;
  p.DefCompany = m_work.DefCompany;
  p.DefAddress = m_work.DefAddress;
}

// Default Display Sizes.

CPreferencesPageGraphicalDefaults::CPreferencesPageGraphicalDefaults(QWidget* parent)
    : CPreferencesPage(QStringLiteral("Default Display Sizes"), parent) {
  auto* box = new QGroupBox;
  QFormLayout* form = FormIn(box);
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    QLineEdit* edit = NamedEdit(kSizes[i].id);
    form->addRow(QString::fromUtf8(kSizes[i].label), edit);
    m_edits.push_back(edit);
    OnFocusLeft(edit, [this, i] { OnEditLeft(i); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch(1);
}

void CPreferencesPageGraphicalDefaults::OnInitDialog() { Fill(); }

void CPreferencesPageGraphicalDefaults::Fill() {
  for (std::size_t i = 0; i < m_edits.size(); ++i)
    m_edits[i]->setText(Text(kelvor::FormatScaledInt(m_work.*kSizes[i].setting, 1)));
}

// Only a changed edit is read: millimetres on the typed digits, cut to tenths, offered to the
// model's check. A refusal keeps the previous value; either way every edit is shown again.
void CPreferencesPageGraphicalDefaults::OnEditLeft(std::size_t row) {
  QLineEdit* edit = m_edits[row];
  if (m_busy || !edit->isModified()) return;
  m_busy = true;
  const int value = kelvor::FieldTextToScaledInt(edit->text().toStdString(), 1);
  std::string refusal;
  try {
    kSizes[row].check(value);
    m_work.*kSizes[row].setting = value;
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  Fill();
  if (!refusal.empty())
    if (CUserPrompts* prompts = Prompts()) prompts->ShowMessage(refusal);
  m_busy = false;
}

void CPreferencesPageGraphicalDefaults::OnApply() {
  CPreferences& p = Preferences();
  for (const auto& row : kSizes) p.*row.setting = m_work.*row.setting;
}
