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
#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// The object name is the control's number as decimal text, so the edit can be looked up by its id.
// It is made without a parent: the form it is added to hands it to the group box, which then owns
// it.
QLineEdit* NamedEdit(int id, int width = 80) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::number(id));
  edit->setFixedWidth(width);
  return edit;
}

// The whole-number defaults, by group of the page, each with the model's rule of the value it
// becomes in a new network (the number of steps is judged with the default cycle time).
using DefaultCheck = std::string (*)(int value, const CPreferences& work);
// One row drives a field through its whole life: building, checking, loading and applying. The
// setting is a pointer to member, so the same row reads the page's working copy and writes the
// stored preferences.
struct CWholeNumberDefault {
  int group;  // 0 Network, 1 Link, 3 fuel coefficients (2, the queue length, holds the PCU length)
  int id;
  const char* label;
  int CPreferences::*setting;
  DefaultCheck check;
  double low, high;  // the range the refusal of text that is no number names
};
// The order of the rows matters: the constructor adds one edit to m_edits for each row, and
// OnInitDialog pairs edit i with row i again. Within a group box the fields also appear in this
// order. The table lives as long as the program, so handlers may keep references to its rows.
const CWholeNumberDefault kWholeNumbers[] = {
    {0, 1537, "Simulated Time (mins)", &CPreferences::DefTimePeriod,
     [](int v, const CPreferences&) { return CKelvorNetwork::TimePeriodError(v); }, 1, 1200},
    {0, 1547, "Network Cycle Time (sec)", &CPreferences::DefCycleTime,
     [](int v, const CPreferences&) { return CKelvorNetwork::CycleTimeRangeError(v); }, 30, 300},
    {0, 1548, "Number of Steps in Profile", &CPreferences::DefNumSteps,
     [](int v, const CPreferences& work) { return CKelvorNetwork::NumberOfStepsForCycleError(v, work.DefCycleTime); }, 5,
     300},
    {0, 1545, "Value of Delay (pcuHr)", &CPreferences::DefValDelay,
     [](int v, const CPreferences&) { return CKelvorNetwork::ValueOfDelayError(v); }, 0, 99999},
    {0, 1546, "Value of Stops\n(100 PCUStops)", &CPreferences::DefValStops,
     [](int v, const CPreferences&) { return CKelvorNetwork::ValueOfStopsError(v); }, 0, 99999},
    {1, 1540, "Start Effective Green Displacement (s)", &CPreferences::DefStartGreenDisp,
     [](int v, const CPreferences&) { return CKelvorNetwork::StartDisplacementError(v); }, 0, 10},
    {1, 1543, "End Effective Green Displacement (s)", &CPreferences::DefEndGreenDisp,
     [](int v, const CPreferences&) { return CKelvorNetwork::EndDisplacementError(v); }, 0, 10},
    {1, 1589, "Link minimum green time (s)", &CPreferences::DefLinkMinimumGreen,
     [](int v, const CPreferences&) { return CSignalLinkControl::MinimumGreenError(v); }, 0, 300},
    {1, 1549, "Standard Lane Sat Flow (pcu/Hr)", &CPreferences::DefStandardLaneSatFlow,
     [](int v, const CPreferences&) { return CKelvorNetwork::StandardLaneSaturationFlowError(v); }, 500, 20000},
    {3, 1550, "10 x coefficient A", &CPreferences::DefFuelCoefficientA,
     [](int v, const CPreferences&) { return CKelvorNetwork::FuelCoefficientAError(v); }, -9999, 99999},
    {3, 1551, "1,000 x coefficient B", &CPreferences::DefFuelCoefficientB,
     [](int v, const CPreferences&) { return CKelvorNetwork::FuelCoefficientBError(v); }, -9999, 99999},
    {3, 1552, "100,000 x coefficient C", &CPreferences::DefFuelCoefficientC,
     [](int v, const CPreferences&) { return CKelvorNetwork::FuelCoefficientCError(v); }, -9999, 99999},
    {3, 1553, "100 x quantity D", &CPreferences::DefFuelCoefficientD,
     [](int v, const CPreferences&) { return CKelvorNetwork::FuelCoefficientDError(v); }, -9999, 99999},
    {3, 1554, "100,000,000 x coefficient E", &CPreferences::DefFuelCoefficientE,
     [](int v, const CPreferences&) { return CKelvorNetwork::FuelCoefficientEError(v); }, -9999, 99999},
};

// The display sizes, in tenths of a millimetre, each with the model's check of that size.
struct CSizeDefault {
  // The check here returns nothing and refuses by throwing, unlike the message-returning checks of
  // the whole numbers; OnEditLeft turns the one form into the other.
  int id;
  const char* label;
  int CPreferences::*setting;
  void (*check)(int);
  // A different unit from the setting, which holds tenths: the node diameter's 5 to 100 here is 50
  // to 1000 as stored.
  double low, high;  // millimetres, as the check's
};
// The position of a row is also the index of its edit in m_edits, on which Fill and OnEditLeft
// rely.
const CSizeDefault kSizes[] = {
    {1556, "Shared Link Separation (mm)", &CPreferences::DefSharedLinkSeparation,
     &CNetworkGraphics::ValidateSharedLinkSeparation, 2, 50},
    {1557, "Node Diameter (mm)", &CPreferences::DefNodeDiameter, &CNodeGraphics::ValidateDiameter, 5, 100},
    {1558, "Link Text Height (mm)", &CPreferences::DefLinkTextHeight, &CNetworkGraphics::ValidateLinkTextHeight, 1,
     20},
    {1559, "Grid Size (mm)", &CPreferences::DefGridSize, &CNetworkGraphics::ValidateGridSize, 1, 100},
    {1560, "Link Flow Bandwidth Size (mm) per 1000pcu/hr", &CPreferences::DefLinkBandwidthSize,
     &CNetworkGraphics::ValidateLinkBandwidthSize, 1, 100},
    {1561, "Link Connector Flow Bandwidth Size (mm) per 1000pcu/hr", &CPreferences::DefLinkConnectorBandwidthSize,
     &CNetworkGraphics::ValidateLinkConnectorBandwidthSize, 1, 100},
    {1562, "Mean Max Queue Display Thickness (mm)", &CPreferences::DefLinkMMQThickness,
     &CNetworkGraphics::ValidateMMQBandwidthThickness, 1, 100},
    {1564, "Uniform Queue Display Thickness (mm)", &CPreferences::DefLinkQueueThickness,
     &CNetworkGraphics::ValidateQueueBandwidthThickness, 1, 100},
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
  // A row's group number indexes this array and the forms below, so the order of the boxes must
  // match the numbers in kWholeNumbers. Box 2 gets no row from the table, only the PCU length
  // further down.
  QGroupBox* groups[4] = {new QGroupBox(QStringLiteral("Network")), new QGroupBox(QStringLiteral("Link")),
                          new QGroupBox(QStringLiteral("Queue Length Parameters")),
                          new QGroupBox(QStringLiteral("Coefficients for TRANSYT fuel consumption estimates"))};
  QFormLayout* forms[4] = {FormIn(groups[0]), FormIn(groups[1]), FormIn(groups[2]), FormIn(groups[3])};
  for (const auto& row : kWholeNumbers) {
    QLineEdit* edit = NamedEdit(row.id);
    forms[row.group]->addRow(QString::fromUtf8(row.label), edit);
    DeclareNumberField(edit, kelvor::CNumberRule::Whole(row.low, row.high));
    m_edits.push_back(edit);
    // A typed value is taken when the model would take it in a new network; otherwise it is
    // refused with its message and the working copy keeps what it had.
    OnFocusLeft(edit, [this, edit, &row] {
      // The row is captured by reference, which is sound because it names an element of the static
      // table and not a copy local to the loop. The check reads m_work when the field is left, so
      // the number of steps is judged with the cycle time then in the working copy, even one not
      // yet applied.
      TakeTypedSetting(edit, m_work.*row.setting, [this, &row](int v) { return row.check(v, m_work); });
    });
  }
  m_speeds = new QRadioButton(QStringLiteral("Use Cruise Speeds"));
  m_speeds->setObjectName(QString::number(IdUseSpeeds));
  m_times = new QRadioButton(QStringLiteral("Use Cruise Times"));
  m_times->setObjectName(QString::number(IdUseTimes));
  // The loop has already filled this form, so the two buttons are inserted at rows 0 and 1 to
  // stand above the link fields.
  forms[1]->insertRow(0, m_speeds);
  forms[1]->insertRow(1, m_times);
  // The clicked signal comes from the user's action and not from setChecked, so loading the page
  // in OnInitDialog does not write to the working copy. The buttons share a parent box, which
  // makes them exclude each other.
  connect(m_speeds, &QRadioButton::clicked, this, [this] { m_work.DefUseSpeeds = 1; });
  connect(m_times, &QRadioButton::clicked, this, [this] { m_work.DefUseSpeeds = 0; });
  m_pcu = NamedEdit(IdPCULength);
  forms[2]->addRow(QStringLiteral("PCU Length (m)"), m_pcu);
  // Read on the typed digits, so 5.75 m is 575 and not 574.
  DeclareNumberField(m_pcu, kelvor::CNumberRule::Scaled(2, 1, 10));
  OnFocusLeft(m_pcu, [this] { TakeTypedSetting(m_pcu, m_work.DefPCULengthx100, &CKelvorNetwork::PcuLengthError); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(groups[0], 0, 0);
  grid->addWidget(groups[1], 0, 1);
  grid->addWidget(groups[2], 1, 0);
  grid->addWidget(groups[3], 1, 1);
  // The empty third row takes the spare height, so the boxes are not stretched when the sheet is
  // taller than they need.
  grid->setRowStretch(2, 1);
}

// Fills the controls from the working copy, not from the stored preferences. The index is valid
// for both sequences because the constructor made one edit for each table row.
void CPreferencesPageNetworkDefaults::OnInitDialog() {
  for (std::size_t i = 0; i < m_edits.size(); ++i)
    m_edits[i]->setText(QString::number(m_work.*kWholeNumbers[i].setting));
  m_speeds->setChecked(m_work.DefUseSpeeds == 1);
  // Any value other than 1 shows as cruise times, so one button is checked whatever was stored;
  // the value itself stays until a button is clicked.
  m_times->setChecked(m_work.DefUseSpeeds != 1);
  // The setting holds hundredths of a metre: 575 is shown as 5.75.
  m_pcu->setText(Text(kelvor::FormatScaledInt(m_work.DefPCULengthx100, 2)));
}

// Copies from the working copy and does not read the edits, so a text that was refused cannot get
// through. It goes setting by setting because Preferences() also holds those of the other pages,
// which a copy of the whole of m_work would overwrite.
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
  DeclareFreeTextField(m_author);
  DeclareFreeTextField(m_company);
  m_address = new CFreeTextPlainEdit;
  m_address->setObjectName(QString::number(IdAddress));
  m_address->setFixedSize(360, 100);
  // Tab moves on to the next control and is not typed into the address; leaving the field is also
  // what stores its text.
  m_address->setTabChangesFocus(true);
  // Unlike the two fields above, the address is declared with the rule for text of several lines.
  DeclareFreeTextField(m_address, kelvor::CTextRule::Lines());
  auto* box = new QGroupBox(QStringLiteral("Author Information"));
  QFormLayout* form = FormIn(box);
  form->addRow(QStringLiteral("Author:"), m_author);
  form->addRow(QStringLiteral("Company:"), m_company);
  form->addRow(QStringLiteral("Address:"), m_address);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch(1);
  // These texts have no model check: whatever the field holds when it is left goes into the
  // working copy, an empty text included.
  OnFocusLeft(m_author, [this] { m_work.DefAuthor = FieldText(m_author); });
  OnFocusLeft(m_company, [this] { m_work.DefCompany = FieldText(m_company); });
  OnFocusLeft(m_address, [this] { m_work.DefAddress = FieldText(m_address); });
}

void CPreferencesPageAuthorDefaults::OnInitDialog() {
  SetFieldText(m_author, m_work.GetDefAuthor());
  SetFieldText(m_company, m_work.GetDefCompany());
  SetFieldText(m_address, m_work.GetDefAddress());
}

// Writes this page's three texts only; the stored network and display defaults are left to the
// pages that edit them.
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
    DeclareNumberField(edit, kelvor::CNumberRule::Scaled(1, kSizes[i].low, kSizes[i].high));
    m_edits.push_back(edit);
    // The index is captured by value, since i changes and ends with the loop while the handler
    // lives on.
    OnFocusLeft(edit, [this, i] { OnEditLeft(i); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch(1);
}

void CPreferencesPageGraphicalDefaults::OnInitDialog() { Fill(); }

// Rewrites all the edits from the working copy, both on loading and after an accepted value. That
// puts a typed value into its stored form: 2.37 is kept as 23 tenths and then shown as 2.3.
void CPreferencesPageGraphicalDefaults::Fill() {
  for (std::size_t i = 0; i < m_edits.size(); ++i)
    m_edits[i]->setText(Text(kelvor::FormatScaledInt(m_work.*kSizes[i].setting, 1)));
}

// Only a changed edit is read: millimetres on the typed digits, cut to tenths, offered to the
// model's check. A refusal keeps the previous value and the typed text, selected; an accepted
// value is shown as stored.
void CPreferencesPageGraphicalDefaults::OnEditLeft(std::size_t row) {
  // Adapts the throwing check to the form TakeTypedSetting works with: the message of the
  // exception is the refusal, an empty string means accepted. Only exceptions derived from
  // std::exception are turned into a message.
  const auto check = [row](int value) {
    try {
      kSizes[row].check(value);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // Fill runs only when a value was taken; after a refusal it would replace the typed text that
  // the user is to correct.
  if (TakeTypedSetting(m_edits[row], m_work.*kSizes[row].setting, check) == ETypedSetting::Taken) Fill();
}

// Both sides hold tenths of a millimetre, so the values are copied without conversion; they passed
// their checks when they entered the working copy from an edit.
void CPreferencesPageGraphicalDefaults::OnApply() {
  CPreferences& p = Preferences();
  for (const auto& row : kSizes) p.*row.setting = m_work.*row.setting;
}
