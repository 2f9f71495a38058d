/*
 * Ties the values of the whole network to the controls of six property pages. Except on the
 * performance index page, the constructors register fields by id, each with a reading, a getter, a
 * setter and an undo label, and BuildControls makes edits with the same ids. Check boxes, radio
 * buttons and the convert button are wired by hand to handlers that change the network through
 * ApplyObjectStep, and UpdateControls copies the model back into them after the base refresh. The
 * network is looked up through FindObject whenever it is needed, since an Undo can replace it.
 */
#include "properties/network_property_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/kelvor_network.h"
#include "properties/convert_speed_times_dlg.h"
#include "properties/typed_fields.h"
#include "properties/current_flow_group_box.h"
#include "properties/page_layout.h"
#include "properties/property_dialogs.h"

namespace {

using Setter = void (CKelvorNetwork::*)(int, bool);

// A network parameter's validating setter as a field's.
std::function<void(CKelvorNetwork&, int)> Validated(Setter set) {
  // The wrapper passes true as the setter's second argument, so
  // Validated(&CKelvorNetwork::SetTimePeriod) called with 60 runs SetTimePeriod(60, true). The
  // click handlers below pass false instead, with values they fix themselves.
  return [set](CKelvorNetwork& network, int value) { (network.*set)(value, true); };
}

const CFlowGroup* CurrentFlowGroup(const CKelvorNetwork& network) {
  // Goes from the current id to the group on every call rather than keeping a pointer. The result
  // can be null, and callers have to allow for that.
  return network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
}

// A group box whose controls stand one below the other.
QGroupBox* GroupBox(QWidget* parent, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  // AddLabelledEdit and the cruise box cast this layout back to QVBoxLayout without a check, so a
  // change of layout class here has to be followed there.
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(3);
  return box;
}

// A field under its label, in a group box made by GroupBox.
void AddLabelledEdit(QGroupBox* box, const QString& label, QWidget* edit) {
  auto* text = new QLabel(label, box);
  text->setBuddy(edit);
  box->layout()->addWidget(text);
  // Adding the edit to the box's layout also makes the box its Qt parent, so a search for it from
  // the page has to be recursive, as findChild and findChildren are by default.
  box->layout()->addWidget(edit);
  // QLayout::addWidget takes no alignment, so it is set afterwards through the concrete layout
  // class. Left alignment keeps the edit at its own width instead of stretching it across the box.
  static_cast<QVBoxLayout*>(box->layout())->setAlignment(edit, Qt::AlignLeft);
}

}  // namespace

CNetworkPropertyPage::~CNetworkPropertyPage() {
  // Qt deletes the child widgets later, in the base destructors, when the derived page's members
  // are already gone. A signal sent by a child on its way out, such as one caused by losing the
  // focus, would then reach a handler of a half-destroyed page. The search is recursive, so
  // controls inside group boxes are silenced too.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

CKelvorNetwork* CNetworkPropertyPage::FindObject() const {
  // Null when the page has no document, which each handler has to test. The pointer leads into the
  // document's own network and is good for the current call: keep it across a modal dialog or an
  // Undo and it may no longer be the network in use.
  CKelvorDoc* doc = GetDocument();
  return doc ? &doc->GetNetwork() : nullptr;
}

CKelvorEditCtrl* CNetworkPropertyPage::MakeEdit(int id, int digits) { return MakeDigitsEdit(this, id, digits); }

// ---- Network Parameters ----

CNetworkPropertyPageGeneral::CNetworkPropertyPageGeneral()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Network Parameters")) {
  // This is the same m_title that the Project Information page edits as "Title:", so a change on
  // either page shows on both after a refresh, though the undo labels differ.
  AddField<std::string>(
      IdNetworkTitle, CFieldReading::Text(),
      [](const CKelvorNetwork& n) { return n.GetInformation().m_title; },
      [](CKelvorNetwork& n, std::string title) { n.GetInformation().m_title = title; }, "Edit Network Title");
  AddField<int>(IdSimulatedTime, CFieldReading::Int(1, 1200), &CKelvorNetwork::GetTimePeriod,
                Validated(&CKelvorNetwork::SetTimePeriod), "Edit Network Simulated Time");
  AddField<int>(IdStartDisplacement, CFieldReading::Int(0, 10), &CKelvorNetwork::GetStartDisplacement,
                Validated(&CKelvorNetwork::SetStartDisplacement), "Edit Network Start Effective Green Displacement");
  AddField<int>(IdEndDisplacement, CFieldReading::Int(0, 10), &CKelvorNetwork::GetEndDisplacement,
                Validated(&CKelvorNetwork::SetEndDisplacement), "Edit Network End Effective Green Displacement");
  AddField<int>(IdFlowScale, CFieldReading::Int(0, 99999), &CKelvorNetwork::GetFlowScaleFactor,
                Validated(&CKelvorNetwork::SetFlowScaleFactor), "Edit Network Flow Scale Factor");
  AddField<int>(IdSpeedTimeScale, CFieldReading::Int(0, 99999), &CKelvorNetwork::GetSpeedTimeScaleFactor,
                Validated(&CKelvorNetwork::SetSpeedTimeScaleFactor), "Edit Network Speed/Time Scale Factor");
  AddField<int>(IdValueOfDelay, CFieldReading::Int(0, 99999), &CKelvorNetwork::GetValueOfDelay,
                Validated(&CKelvorNetwork::SetValueOfDelay), "Edit Network Value Of Delay");
  AddField<int>(IdValueOfStops, CFieldReading::Int(0, 99999), &CKelvorNetwork::GetValueOfStops,
                Validated(&CKelvorNetwork::SetValueOfStops), "Edit Network Value Of Stops");
  // Centimetres, typed and shown in metres: "2.30" is 230, never 229.
  AddField<int>(IdPcuLength, CFieldReading::Scaled(2, 1, 10), &CKelvorNetwork::GetPcuLength,
                Validated(&CKelvorNetwork::SetPcuLength), "Edit Network PCU Length");
  AddField<int>(IdLaneSatFlow, CFieldReading::Int(500, 20000), &CKelvorNetwork::GetStandardLaneSaturationFlow,
                Validated(&CKelvorNetwork::SetStandardLaneSaturationFlow), "Edit Network Standard Lane Sat. Flow");
}

void CNetworkPropertyPageGeneral::BuildControls() {
  // One column of narrow blocks, so the page fits the window's first width.
  auto* page = new QVBoxLayout(this);
  page->setSpacing(6);

  auto* titleBox = GroupBox(this, QStringLiteral("Network Title"));
  CKelvorEditCtrl* title = MakeEdit(IdNetworkTitle, 0);
  SetFieldName(title, QStringLiteral("Network Title"));  // named by its box
  titleBox->layout()->addWidget(title);
  page->addWidget(titleBox);

  QFormLayout* run = MakeForm();
  run->addRow(QStringLiteral("Simulated Time (mins)"), MakeEdit(IdSimulatedTime, 4));
  run->addRow(QStringLiteral("Start Effective Green Displacement"), MakeEdit(IdStartDisplacement, 4));
  run->addRow(QStringLiteral("End Effective Green Displacement"), MakeEdit(IdEndDisplacement, 4));
  run->addRow(QStringLiteral("Flow Scale Factor"), MakeEdit(IdFlowScale, 4));
  run->addRow(QStringLiteral("Speed/Time Scale Factor"), MakeEdit(IdSpeedTimeScale, 4));
  page->addLayout(run);

  auto* equisat = new QCheckBox(QStringLiteral("Use Equisat for Initial signal settings"), this);
  equisat->setObjectName(QString::number(IdUseEquisat));
  // Wired to clicked and not to toggled: setChecked in UpdateControls sends toggled but not
  // clicked, so a refresh that changes the tick does not come back as an edit and make an undo
  // step.
  connect(equisat, &QCheckBox::clicked, this, [this](bool checked) { OnEquisatClicked(checked); });
  m_pEquisat = equisat;
  page->addWidget(equisat, 0, Qt::AlignLeft);
  // Shown only: nothing on this page changes it.
  auto* doubleCycling = new QCheckBox(QStringLiteral("Use Equal Length Double Cycling"), this);
  doubleCycling->setObjectName(QString::number(IdEqualDoubleCycling));
  doubleCycling->setEnabled(false);
  m_pEqualDoubleCycling = doubleCycling;
  page->addWidget(doubleCycling, 0, Qt::AlignLeft);

  // The optimisation type beside the cruise values' form.
  auto* choices = new QHBoxLayout;
  page->addLayout(choices);
  QGroupBox* optimisation = GroupBox(this, QStringLiteral("Optimisation Type"));
  // The position of a row is the optimisation type stored in the network. It also indexes
  // m_pOptimisation and the undo labels in OnOptimisationClicked, so the three lists have to keep
  // one order: the third row is type 2 in all of them.
  const struct {
    int id;
    const char* text;
  } types[] = {{IdNoOptimisation, "No Optimisation"},
               {IdOffsetsOnly, "Offset Optimisation Only"},
               {IdSplitsAndOffsets, "Green Split and Offsets"}};
  for (int type = 0; type < 3; ++type) {
    // Radio buttons with the same parent exclude one another in Qt, so these three need no button
    // group as long as the optimisation box is the parent of them all.
    auto* radio = new QRadioButton(QString::fromUtf8(types[type].text), optimisation);
    radio->setObjectName(QString::number(types[type].id));
    // The type is captured by value because the loop variable is gone by the time a button is
    // clicked.
    connect(radio, &QRadioButton::clicked, this, [this, type] { OnOptimisationClicked(type); });
    optimisation->layout()->addWidget(radio);
    m_pOptimisation[type] = radio;
  }
  choices->addWidget(optimisation);
  QGroupBox* cruise = GroupBox(this, QStringLiteral("Cruise Speed/Time"));
  m_pCruiseMode = new QLabel(cruise);
  m_pCruiseMode->setObjectName(QString::number(IdCruiseMode));
  m_pConvert = new QPushButton(QStringLiteral("Convert..."), cruise);
  m_pConvert->setObjectName(QString::number(IdConvert));
  connect(m_pConvert, &QPushButton::clicked, this, [this] { OnConvert(); });
  cruise->layout()->addWidget(m_pCruiseMode);
  cruise->layout()->addWidget(m_pConvert);
  // The stretch takes up the spare height, so the label and the button stay at the top when the
  // optimisation box beside them is taller.
  static_cast<QVBoxLayout*>(cruise->layout())->addStretch(1);
  choices->addWidget(cruise);

  // The cost weights beside the queue length parameters, each label over its field.
  auto* weights = new QHBoxLayout;
  page->addLayout(weights);
  QGroupBox* cost = GroupBox(this, QStringLiteral("Generalised Cost Parameters"));
  AddLabelledEdit(cost, QStringLiteral("Value of Delay (pcuHr)"), MakeEdit(IdValueOfDelay, 5));
  AddLabelledEdit(cost, QStringLiteral("Value of Stops\n (100 PCUStops)"), MakeEdit(IdValueOfStops, 5));
  weights->addWidget(cost);
  QGroupBox* queue = GroupBox(this, QStringLiteral("Queue Length Parameters"));
  // The field's reading has two decimals and limits of 1 and 10 metres, so the stored centimetres
  // run from 100 to 1000.
  AddLabelledEdit(queue, QStringLiteral("PCU Length (m)"), MakeEdit(IdPcuLength, 5));
  AddLabelledEdit(queue, QStringLiteral("Standard Lane Sat Flow (pcu/Hr)"), MakeEdit(IdLaneSatFlow, 5));
  weights->addWidget(queue);

  auto* note = new QLabel(
      QStringLiteral("Note that cycle time is specified per Flow Group.  See the Cycle Time page of this dialog."), this);
  note->setWordWrap(true);
  page->addWidget(note);
  page->addStretch(1);
}

void CNetworkPropertyPageGeneral::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  const CKelvorNetwork* network = FindObject();
  // A refresh can come before BuildControls has run. The equisat box stands for all the hand-made
  // controls here, because BuildControls sets their pointers in the same pass.
  if (!network || !m_pEquisat) return;
  m_pEquisat->setChecked(network->GetEquisat() != 0);
  m_pEqualDoubleCycling->setChecked(network->GetEqualDoubleCycling() != 0);
  // The value 1 means speeds and anything else is shown as times. The label names the present mode
  // and the button the opposite one: with 1 they read "Currently using cruise speeds." and
  // "Convert to cruise times...".
  const bool speeds = network->GetCruiseTimesOrSpeeds() == 1;
  m_pCruiseMode->setText(speeds ? QStringLiteral("Currently using cruise speeds.")
                                : QStringLiteral("Currently using cruise times."));
  m_pConvert->setText(speeds ? QStringLiteral("Convert to cruise times...")
                             : QStringLiteral("Convert to cruise speeds..."));
  // Another type leaves the buttons as they are.
  const int type = network->GetOptimisationType();
  if (type >= 0 && type < 3) m_pOptimisation[type]->setChecked(true);
}

void CNetworkPropertyPageGeneral::OnEquisatClicked(bool checked) {
  const CKelvorNetwork* network = FindObject();
  if (!network) return;
  if (checked == (network->GetEquisat() == 1)) {
    UpdateControls();
    return;
  }
  // The new state of the box picks both the undo label and the stored value, 1 for ticked and 0
  // for cleared. It is captured by value, so the step does not depend on the widget.
  ApplyObjectStep(checked ? "Use Equisat" : "Don't Use Equisat", HintNetworkData,
                  [checked](CKelvorNetwork& n) { n.SetEquisat(checked ? 1 : 0, false); });
}

void CNetworkPropertyPageGeneral::OnOptimisationClicked(int type) {
  static const char* const labels[] = {"Set No Optimisation", "Set Offset Optimisation Only",
                                       "Set Green Splits And Offset Optimisation"};
  const CKelvorNetwork* network = FindObject();
  // Clicking the radio button that is already chosen still sends clicked, so the stored type is
  // compared first. With type 1 stored, a click on the third button makes a step labelled by
  // labels[2], while another click on the second makes none.
  if (!network || network->GetOptimisationType() == type) return;
  ApplyObjectStep(labels[type], HintNetworkData, [type](CKelvorNetwork& n) { n.SetOptimisationType(type, false); });
}

void CNetworkPropertyPageGeneral::OnConvert() {
  // Without a network there is nothing to convert, so the warning is not even shown.
  if (!FindObject()) return;
  CDlgConvertSpeedTimes warning(this);
  if (RunModal(warning) != QDialog::Accepted) return;
  // The dialog was modal: the network is looked up again.
  const CKelvorNetwork* network = FindObject();
  if (!network) return;
  // The label has to be chosen from the mode before the conversion: a network holding speeds, mode
  // 1, gives "Convert To Cruise Times". The argument is evaluated before ApplyObjectStep is
  // entered, so the conversion cannot affect it.
  ApplyObjectStep(network->GetCruiseTimesOrSpeeds() == 1 ? "Convert To Cruise Times" : "Convert To Cruise Speeds",
                  HintNetworkData, [](CKelvorNetwork& n) { n.ConvertCruiseTimesAndSpeeds(); });
}

// ---- Cycle Time ----

CNetworkPropertyPageFlowGroup::CNetworkPropertyPageFlowGroup()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Cycle Time")) {
  // The current flow group is looked up at every reading and at the commit.
  const auto hasFlowGroup = [](const CKelvorNetwork& n) { return CurrentFlowGroup(n) != nullptr; };
  // The getter dereferences the flow group without a test of its own. The hasFlowGroup condition
  // passed last covers the case of no current group, so a field added here needs it as well.
  AddField<int>(
      IdCycleTime, CFieldReading::Int(30, 300),
      [](const CKelvorNetwork& n) { return n.GetNetworkFlowGroup(n.GetCurrentFlowGroupId())->GetCycleTime(); },
      [](CKelvorNetwork& n, int value) { n.SetCycleTime(n.GetCurrentFlowGroupId(), value, true); },
      "Edit Network Cycle Time", HintNetworkData, hasFlowGroup);
  // As with the cycle time, the setter takes the id that is current when the value is committed,
  // so the number goes to the group chosen at that moment and not to the one chosen when the page
  // was built.
  AddField<int>(
      IdNumberOfSteps, CFieldReading::Int(5, 300),
      [](const CKelvorNetwork& n) { return n.GetNetworkFlowGroup(n.GetCurrentFlowGroupId())->GetNumberOfSteps(); },
      [](CKelvorNetwork& n, int value) { n.SetNumberOfSteps(n.GetCurrentFlowGroupId(), value, true); },
      "Edit Network Number Of Steps", HintNetworkData, hasFlowGroup);
}

void CNetworkPropertyPageFlowGroup::BuildControls() {
  auto* page = new QVBoxLayout(this);
  auto* current = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  m_pCurrent = current;
  page->addWidget(current);

  QFormLayout* form = MakeForm();
  form->addRow(QStringLiteral("Network Cycle Time (sec)"), MakeEdit(IdCycleTime, 4));
  form->addRow(QStringLiteral("Number of Steps in Profile"), MakeEdit(IdNumberOfSteps, 4));
  page->addLayout(form);
  page->addStretch(1);
}

void CNetworkPropertyPageFlowGroup::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  const CKelvorNetwork* network = FindObject();
  // m_pCurrent is set in BuildControls and so also tells whether the page has its controls yet.
  if (!network || !m_pCurrent) return;
  // The result of the lookup is passed on even when it is null, so the box is told of a missing
  // current group as well.
  m_pCurrent->ShowFlowGroup(CurrentFlowGroup(*network));
}

// ---- Fuel Consumption ----

namespace {

// One table serves the constructor, which registers the fields, and BuildControls, which makes the
// edits, so a new row gets both under one id. The labels give the scale of the whole number kept
// in the model: under "10 x coefficient A", 25 stands for a coefficient of 2.5.
const struct FuelField {
  int id;
  const char* label;
  int (CKelvorNetwork::*get)() const;
  Setter set;
  const char* undoLabel;
} kFuelFields[] = {
    {CNetworkPropertyPageFuel::IdCoefficientA, "10 x coefficient A", &CKelvorNetwork::GetFuelCoefficientA,
     &CKelvorNetwork::SetFuelCoefficientA, "Edit Network Fuel Coefficient A"},
    {CNetworkPropertyPageFuel::IdCoefficientB, "1,000 x coefficient B", &CKelvorNetwork::GetFuelCoefficientB,
     &CKelvorNetwork::SetFuelCoefficientB, "Edit Network Fuel Coefficient B"},
    {CNetworkPropertyPageFuel::IdCoefficientC, "100,000 x coefficient C", &CKelvorNetwork::GetFuelCoefficientC,
     &CKelvorNetwork::SetFuelCoefficientC, "Edit Network Fuel Coefficient C"},
    {CNetworkPropertyPageFuel::IdQuantityD, "100 x quantity D", &CKelvorNetwork::GetFuelCoefficientD,
     &CKelvorNetwork::SetFuelCoefficientD, "Edit Network Fuel Coefficient D"},
    {CNetworkPropertyPageFuel::IdCoefficientE, "100,000,000 x coefficient E", &CKelvorNetwork::GetFuelCoefficientE,
     &CKelvorNetwork::SetFuelCoefficientE, "Edit Network Fuel Coefficient E"},
};

}  // namespace

CNetworkPropertyPageFuel::CNetworkPropertyPageFuel()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Fuel Consumption")) {
  // Negative coefficients are accepted. Both limits, -9999 and 99999, are five characters long, in
  // keeping with the 5 passed to MakeEdit for these fields.
  for (const FuelField& f : kFuelFields)
    AddField<int>(f.id, CFieldReading::Int(-9999, 99999), f.get, Validated(f.set), f.undoLabel);
}

void CNetworkPropertyPageFuel::BuildControls() {
  auto* page = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Coefficients for TRANSYT fuel consumption estimates"), this);
  QFormLayout* form = MakeForm();
  box->setLayout(form);
  for (const FuelField& f : kFuelFields) form->addRow(QString::fromUtf8(f.label), MakeEdit(f.id, 5));
  page->addWidget(box);
  page->addStretch(1);
}

// ---- Performance Index Options ----

namespace {

// Each row names a bool member of the network and two undo labels, one for ticking and one for
// clearing. The order matters beyond the layout, because BuildControls takes the text of the third
// row by its index.
const struct PIOption {
  int id;
  const char* text;
  bool CKelvorNetwork::*flag;
  const char* checkedLabel;
  const char* clearedLabel;
} kPIOptions[] = {
    {CNetworkPropertyPagePISettings::IdStopWeightings, "Use link stop weightings", &CKelvorNetwork::m_piOptionA,
     "Use Link Stop Weightings", "Don't Use Link Stop Weightings"},
    {CNetworkPropertyPagePISettings::IdDelayWeightings, "Use link delay weightings", &CKelvorNetwork::m_piOptionB,
     "Use Link Delay Weightings", "Don't Use Link Delay Weightings"},
    {CNetworkPropertyPagePISettings::IdStopWeightMultipliers,
     "Specify stop weights as pre-TRANSYT 8 style multiplier values instead of percentages.",
     &CKelvorNetwork::m_piOptionC, "Specify Stop Weights In Pre-TRANSYT 8 Style Multiplier Value",
     "Don't Specify Stop Weights In Pre-TRANSYT 8 Style Multiplier Value"},
};

}  // namespace

CNetworkPropertyPagePISettings::CNetworkPropertyPagePISettings()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Performance Index Options")) {}

void CNetworkPropertyPagePISettings::BuildControls() {
  auto* page = new QVBoxLayout(this);
  for (const PIOption& option : kPIOptions) {
    auto* box = new QCheckBox(QString::fromUtf8(option.text), this);
    box->setObjectName(QString::number(option.id));
    const int id = option.id;
    // The handler receives the id and finds the row again in the table. The id is copied into the
    // lambda, which outlives this pass of the loop.
    connect(box, &QCheckBox::clicked, this, [this, id](bool checked) { OnOptionClicked(id, checked); });
    page->addWidget(box, 0, Qt::AlignLeft);
  }
  // The long text of the last box wraps rather than widening the window.
  auto* last = Box(IdStopWeightMultipliers);
  // A QCheckBox does not wrap its text by itself, so the line break is put in by hand.
  last->setText(QStringLiteral("Specify stop weights as pre-TRANSYT 8 style multiplier\nvalues instead of percentages."));
  // The accessible name keeps the text in one piece, without the line break. Index 2 has to remain
  // the row of IdStopWeightMultipliers.
  last->setAccessibleName(QString::fromUtf8(kPIOptions[2].text));
  page->addStretch(1);
}

QAbstractButton* CNetworkPropertyPagePISettings::Box(int id) const {
  // Finds the box by its object name, the id written as decimal digits in BuildControls. Before
  // the controls are built the result is null, which UpdateControls uses as its test.
  return findChild<QAbstractButton*>(QString::number(id));
}

void CNetworkPropertyPagePISettings::UpdateControls() {
  CNetworkPropertyPage::UpdateControls();
  const CKelvorNetwork* network = FindObject();
  if (!network || !Box(IdStopWeightings)) return;
  for (const PIOption& option : kPIOptions) Box(option.id)->setChecked(network->*option.flag);
  // The multiplier style can be chosen only while link stop weightings are in use. Its flag is
  // shown all the same: with m_piOptionA false and m_piOptionC true the box is ticked but
  // disabled.
  Box(IdStopWeightMultipliers)->setEnabled(network->m_piOptionA);
}

void CNetworkPropertyPagePISettings::OnOptionClicked(int id, bool checked) {
  for (const PIOption& option : kPIOptions) {
    if (option.id != id) continue;
    // Every click is a step of its own, as the box now stands.
    bool CKelvorNetwork::*flag = option.flag;
    // The step writes one flag and leaves the others alone, so clearing the stop weightings keeps
    // the multiplier choice for when they are used again. The lambda holds a pointer to member,
    // not an address inside one network, and so works on whichever network it is given.
    ApplyObjectStep(checked ? option.checkedLabel : option.clearedLabel, HintNetworkData,
                    [flag, checked](CKelvorNetwork& n) { n.*flag = checked; });
  }
}

// ---- Graphics Settings ----

namespace {

using GraphicsSetter = void (CNetworkGraphics::*)(int, bool);
// The accessors belong to CNetworkGraphics and not to the network, so Validated does not fit them
// and the constructor wraps them itself.
const struct GraphicsField {
  int id;
  const char* label;
  int (CNetworkGraphics::*get)() const;
  GraphicsSetter set;
  const char* undoLabel;
  // The limits are in millimetres while the model keeps tenths: a separation of 2 to 50 is stored
  // as 20 to 500.
  double low, high;  // millimetres, as the model's check of the size
} kGraphicsFields[] = {
    {CNetworkPropertyPageGraphics::IdSharedLinkSeparation, "Shared Link Separation (mm)",
     &CNetworkGraphics::GetSharedLinkSeparation, &CNetworkGraphics::SetSharedLinkSeparation,
     "Edit Shared Link Separation", 2, 50},
    {CNetworkPropertyPageGraphics::IdLinkTextHeight, "Link Text Height (mm)", &CNetworkGraphics::GetLinkTextHeight,
     &CNetworkGraphics::SetLinkTextHeight, "Edit Link Text Height", 1, 20},
    {CNetworkPropertyPageGraphics::IdGridSize, "Grid Size (mm)", &CNetworkGraphics::GetGridSize,
     &CNetworkGraphics::SetGridSize, "Edit Grid Size", 1, 100},
    {CNetworkPropertyPageGraphics::IdLinkBandwidth, "Link Flow Bandwidth Size (mm) per 1000pcu/hr",
     &CNetworkGraphics::GetLinkBandwidthSize, &CNetworkGraphics::SetLinkBandwidthSize, "Edit Link Flow Bandwidth Size", 1, 100},
    {CNetworkPropertyPageGraphics::IdConnectorBandwidth, "Link Connector Flow Bandwidth Size (mm) per 1000pcu/hr",
     &CNetworkGraphics::GetLinkConnectorBandwidthSize, &CNetworkGraphics::SetLinkConnectorBandwidthSize,
     "Edit Link Connector Flow Bandwidth Size", 1, 100},
    {CNetworkPropertyPageGraphics::IdMeanMaxQueueThickness, "Mean Max Queue Display Thickness (mm)",
     &CNetworkGraphics::GetMMQBandwidthThickness, &CNetworkGraphics::SetMMQBandwidthThickness,
     "Edit Mean Max Queue Display Size", 1, 100},
    {CNetworkPropertyPageGraphics::IdUniformQueueThickness, "Uniform Queue Display Thickness (mm)",
     &CNetworkGraphics::GetQueueBandwidthThickness, &CNetworkGraphics::SetQueueBandwidthThickness,
     "Edit Uniform Queue Display Size", 1, 100},
};

}  // namespace

CNetworkPropertyPageGraphics::CNetworkPropertyPageGraphics()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Graphics Settings")) {
  // Tenths of a millimetre, typed and shown in millimetres: "2.05" is 20, never rounded up.
  for (const GraphicsField& f : kGraphicsFields) {
    const auto get = f.get;
    const auto set = f.set;
    // Both lambdas reach the graphics settings through the network they are given, so no field
    // holds on to a settings object that an Undo might replace.
    AddField<int>(
        f.id, CFieldReading::Scaled(1, f.low, f.high), [get](const CKelvorNetwork& n) { return (n.GetNetworkGraphics().*get)(); },
        [set](CKelvorNetwork& n, int value) { (n.GetNetworkGraphics().*set)(value, true); }, f.undoLabel);
  }
}

void CNetworkPropertyPageGraphics::BuildControls() {
  auto* page = new QVBoxLayout(this);
  QFormLayout* form = MakeForm();
  for (const GraphicsField& f : kGraphicsFields) form->addRow(QString::fromUtf8(f.label), MakeEdit(f.id, 4));
  page->addLayout(form);
  page->addStretch(1);
}

// ---- Project Information ----

namespace {

// The flag multiLine decides two things that have to agree: the text rule of the field and the
// class of its edit. The order of the rows counts too, since BuildControls splits them between two
// boxes by position.
const struct InformationField {
  int id;
  const char* label;
  std::string CNetworkInformation::*text;
  const char* undoLabel;
  bool multiLine;
} kInformationFields[] = {
    {CNetworkPropertyPageInformation::IdProjectName, "Project Name:", &CNetworkInformation::m_projectName,
     "Edit Project Name", false},
    {CNetworkPropertyPageInformation::IdLocation, "Location:", &CNetworkInformation::m_location,
     "Edit Project Location", false},
    {CNetworkPropertyPageInformation::IdTitle, "Title:", &CNetworkInformation::m_title, "Edit Project SCN", false},
    {CNetworkPropertyPageInformation::IdNotes, "Notes:", &CNetworkInformation::m_notes, "Edit Project Notes", true},
    {CNetworkPropertyPageInformation::IdAuthor, "Author:", &CNetworkInformation::m_author, "Edit Author", false},
    {CNetworkPropertyPageInformation::IdCompany, "Company:", &CNetworkInformation::m_company, "Edit Company", false},
    {CNetworkPropertyPageInformation::IdAddress, "Address:", &CNetworkInformation::m_address, "Edit Address", true},
};

}  // namespace

CNetworkPropertyPageInformation::CNetworkPropertyPageInformation()
    : CNetworkPropertyPage(kTemplateId, QStringLiteral("Project Information")) {
  for (const InformationField& f : kInformationFields) {
    const auto text = f.text;
    // A multi-line field reads its text by the Lines rule and the others by AnyLength. The member
    // pointer is copied into both lambdas, so one pair of lambdas serves every row.
    AddField<std::string>(
        f.id, CFieldReading::Text(f.multiLine ? kelvor::CTextRule::Lines() : kelvor::CTextRule::AnyLength()),
        [text](const CKelvorNetwork& n) { return n.GetInformation().*text; },
        [text](CKelvorNetwork& n, std::string value) { n.GetInformation().*text = std::move(value); }, f.undoLabel);
  }
}

void CNetworkPropertyPageInformation::BuildControls() {
  auto* page = new QVBoxLayout(this);
  // The first four texts describe the project, the last three its author.
  QFormLayout* forms[2] = {};
  const char* titles[2] = {"Project Information", "Author Information"};
  for (int group = 0; group < 2; ++group) {
    auto* box = new QGroupBox(QString::fromUtf8(titles[group]), this);
    forms[group] = new QFormLayout(box);
    // Top alignment keeps a label level with the first line of a tall notes or address field
    // instead of halfway down it.
    forms[group]->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->addWidget(box);
  }
  int n = 0;
  for (const InformationField& f : kInformationFields) {
    QWidget* field = nullptr;
    if (f.multiLine) {
      auto* edit = new CDmvMultiLineEditCtrl(this, this);
      edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // Room for four lines of the edit's own font and 12 pixels more: a line spacing of 15 gives
      // 15 * 4 + 12 = 72. The height is fixed, so longer text is reached with the scroll bar.
      edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
      field = edit;
    } else {
      field = new CKelvorEditCtrl(this, this);
    }
    field->setObjectName(QString::number(f.id));
    // The counter is compared before it is raised, so rows 0 to 3, Project Name to Notes, go into
    // the first box and rows 4 to 6 into the second. A row added to the project group needs the 4
    // raised with it, or Notes would move to the author's box.
    forms[n++ < 4 ? 0 : 1]->addRow(QString::fromUtf8(f.label), field);
  }
  page->addStretch(1);
}
