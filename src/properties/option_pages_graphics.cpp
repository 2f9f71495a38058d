// The pages of the "Graphics Options" sheet: colours of the views and the diagram, which link
// kinds the stage views draw, and the diagram's line thicknesses.
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "document/user_prompts.h"
#include "properties/option_sheets.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"
#include "viewcore/field_text.h"

namespace {

using P = CPreferences;

// Each row ties a setting to its swatch, its Change button and, where a show flag is given, a Show
// check box; rows without one leave the flag null. The group text is matched letter for letter by
// MakeGroup, so a heading changed here must change in the page constructor too, or its rows appear
// in no box. Within a group, rows appear in table order.
const std::vector<CColourRow> kDisplayRows = {
    {"Stage View Colours", "Running Link", 1577, 1578, &P::DefStageLinkRunningColour},
    {"Stage View Colours", "Link Available To Run", 1579, 1580, &P::DefStageLinkAvailableToRunColour},
    {"Stage View Colours", "Link Cannot Run Due To Intergreen", 1581, 1582, &P::DefStageLinkCannotRunDueToIGColour},
    {"Stage View Colours", "Link Cannot Run Due To Link Delay", 1583, 1584,
     &P::DefStageLinkCannotRunDueToDelayColour},
    {"Stage View Colours", "Link Cannot Run Due To Bonus Green", 1589, 1591,
     &P::DefStageLinkCannotRunDueToBonusGreenColour},
    {"Stage View Colours", "Non-signalled Link", 1585, 1586, &P::DefStageLinkNonSignalledColour, 1587,
     &P::DefStageDrawNonSignalledLinks},
    {"Stage Sequence View Colours", "Running Link", 1588, 1590, &P::DefStageSequenceRunningLinkColour, 1598,
     &P::DefStageSequenceDrawRunningLinks},
    {"Stage Sequence View Colours", "Non-Running Link", 1599, 1600, &P::DefStageSequenceNonRunningLinkColour, 1601,
     &P::DefStageSequenceDrawNonRunningLinks},
    {"Stage Sequence View Colours", "Non-Signalled Link", 1602, 1603, &P::DefStageSequenceNonSignalledLinkColour, 1604,
     &P::DefStageSequenceDrawNonSignalledLinks},
    {"TRANSYT Graph Colours", "Flow Profile Graph In Flow", 1570, 1573, &P::InFlowColour},
    {"TRANSYT Graph Colours", "Flow Profile Graph Out Flow", 1571, 1574, &P::OutFlowColour},
    {"TRANSYT Graph Colours", "Flow Profile Graph In/Out Flow", 1572, 1575, &P::InOutFlowColour},
    {"TRANSYT Graph Colours", "Uniform Queue Graph", 1296, 1298, &P::QueueFlowColour},
};

// No row here has a show flag, so this page gets no Show check boxes and its entries in m_shows
// are all null.
const std::vector<CColourRow> kNetworkRows = {
    {"Network Colours", "Bottleneck Link", 1300, 1302, &P::DefBottleneckLinkColour},
    {"Network Colours", "Give-way Link", 1304, 1306, &P::DefPriorityLinkColour},
    {"Network Colours", "Signalled Link", 1308, 1310, &P::DefSignalLinkColour},
    {"Network Colours", "Signalled Give-way Link", 1312, 1313, &P::DefSignalPriorityLinkColour},
    {"Network Colours", "Give-way Bottleneck Link", 1315, 1317, &P::DefPriorityBottleneckLinkColour},
    {"Network Colours", "Pedestrian Link", 1319, 1321, &P::DefPedestrianLinkColour},
    {"Network Colours", "Stop Line", 1323, 1325, &P::DefStopLineColour},
    {"Network Colours", "Node", 1327, 1328, &P::DefNodeColour},
    {"Network Colours", "Link Connector", 1330, 1332, &P::DefLinkConnectorColour},
    {"Network Colours", "Selected Item", 1333, 1334, &P::DefItemSelectionColour},
    {"Network Colours", "Network Text (excluding Labels)", 1362, 1364, &P::DefNetworkTextColour},
    {"Signal Time Animation Mode Link Colours", "Link Running", 1370, 1367, &P::DefLinkAnimationGoColour},
    {"Signal Time Animation Mode Link Colours", "Link Stopped", 1376, 1373, &P::DefLinkAnimationStopColour},
    {"Signal Time Animation Mode Link Colours", "Non-Signalled Link", 1381, 1379, &P::DefLinkAnimationNoSignalColour},
    {"Additional Link Colours", "Link Flow Bandwidth Outline", 1336, 1335, &P::LinkBandwidthOutlineColor},
    {"Additional Link Colours", "Link Flow Bandwidth Shading", 1338, 1337, &P::LinkBandwidthShadingColor},
    {"Additional Link Colours", "Link Connector Flow Bandwidth Outline", 1340, 1339,
     &P::LinkConnectorBandwidthOutlineColor},
    {"Additional Link Colours", "Link Connector Flow Bandwidth Shading", 1344, 1342,
     &P::LinkConnectorBandwidthShadingColor},
    {"Additional Link Colours", "Link Mean Max Queue Shading", 1352, 1350, &P::LinkMMQShadingColor},
    {"Additional Link Colours", "Link Excess Mean Max Queue Shading", 1353, 1351, &P::LinkMMQExcessShadingColor},
    {"Additional Link Colours", "Link Uniform Queue Shading", 1360, 1358, &P::LinkQueueShadingColor},
};

// The setting is a member pointer, so the same row reads from the page's working copy and writes
// to the stored preferences. Values are whole numbers of tenths of a millimetre, the form in which
// Fill formats them with one decimal place.
struct CThickness {
  int id;
  const char* label;
  int CPreferences::*setting;
};
// The position in this table is also the index into m_thickness and the row number given to
// OnThicknessLeft, so all three must keep the same order.
const CThickness kThicknesses[] = {
    {1568, "Link Thickness (mm)", &P::DefLinkThickness},
    {1569, "Link Connector Thickness (mm)", &P::DefLinkConnectorThickness},
    {1576, "Node Thickness (mm)", &P::DefNodeThickness},
};

// The grid takes ownership of the new layout, so callers only fill it and never delete it.
QVBoxLayout* Column(QGridLayout* grid, int column) {
  auto* layout = new QVBoxLayout;
  grid->addLayout(layout, 0, column);
  return layout;
}

}  // namespace

// Builds the swatches, Show boxes and reset button but places none of them: the derived
// constructor does that through MakeGroup and its own layout. Row i of the table, m_swatches[i]
// and m_shows[i] belong together throughout the class.
CPreferencesColourPage::CPreferencesColourPage(const QString& caption, const std::vector<CColourRow>& rows,
                                               int resetId, QWidget* parent)
    : CPreferencesPage(caption, parent), m_rows(rows) {
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_swatches.push_back(new CColourSwatch(m_rows[i].swatchId));
    QCheckBox* show = nullptr;
    if (m_rows[i].show) {
      show = new QCheckBox(QStringLiteral("Show"));
      show->setObjectName(QString::number(m_rows[i].showId));
      // The clicked signal comes only from the user's action, not from setChecked, so Fill can set
      // the boxes without writing back into the working copy. The row is captured by index, which
      // stays valid after the loop ends.
      connect(show, &QCheckBox::clicked, this, [this, i](bool on) { m_work.*m_rows[i].show = on; });
    }
    // A null is stored for a row without a Show box, so that later rows keep the same index in
    // m_shows as in the table.
    m_shows.push_back(show);
  }
  m_reset = new QPushButton(QStringLiteral("Use Kelvor Standard Colours"));
  m_reset->setObjectName(QString::number(resetId));
  connect(m_reset, &QPushButton::clicked, this, [this] { OnUseStandardColours(); });
}

// Collects the rows of one heading into a titled box, reusing the swatches and Show boxes made by
// the constructor. Call it once per heading: a second call would move those same widgets into the
// new box.
QWidget* CPreferencesColourPage::MakeGroup(const char* group) {
  auto* box = new QGroupBox(QString::fromUtf8(group));
  auto* grid = new QGridLayout(box);
  grid->setColumnStretch(0, 1);
  int line = 0;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    // The texts are compared rather than the pointers, because equal string literals need not
    // share an address.
    if (std::strcmp(m_rows[i].group, group) != 0) continue;
    auto* change = new QPushButton(QStringLiteral("Change..."));
    change->setObjectName(QString::number(m_rows[i].buttonId));
    connect(change, &QPushButton::clicked, this, [this, i] { OnChangeColour(i); });
    grid->addWidget(new QLabel(QString::fromUtf8(m_rows[i].label)), line, 0);
    grid->addWidget(m_swatches[i], line, 1);
    grid->addWidget(change, line, 2);
    if (m_shows[i]) grid->addWidget(m_shows[i], line, 3);
    ++line;
  }
  return box;
}

// Initialise has already copied the stored preferences into m_work by now. Fill is overridden by
// the display page, so this one call shows its thicknesses too.
void CPreferencesColourPage::OnInitDialog() { Fill(); }

void CPreferencesColourPage::Fill() {
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_swatches[i]->SetColour(COLORREF(m_work.*m_rows[i].colour));
    if (m_shows[i]) m_shows[i]->setChecked(m_work.*m_rows[i].show);
  }
}

// Only the working copy changes, so Cancel on the sheet discards the new colour. Closing the
// chooser without a choice gives no value and leaves everything as it was.
void CPreferencesColourPage::OnChangeColour(std::size_t row) {
  const auto chosen = GetColourChooser().ChooseColour(this, COLORREF(m_work.*m_rows[row].colour));
  if (!chosen) return;
  m_work.*m_rows[row].colour = int(*chosen);
  Fill();
}

// Puts back the colours of this page's rows only; Show flags, thicknesses and the other page's
// colours stay. Without a prompts object, or on any answer but yes, nothing happens. The result is
// still just the working copy until the sheet is accepted.
void CPreferencesColourPage::OnUseStandardColours() {
  CUserPrompts* prompts = Prompts();
  if (!prompts || !prompts->AskYesNoDefaultNo(kResetQuestion)) return;
  // The standard colours are the defaults of the settings themselves.
  const CPreferences standard;
  for (const CColourRow& row : m_rows) m_work.*row.colour = standard.*row.colour;
  Fill();
}

// Copies back just the settings this page edits. Each page holds its own full copy taken when it
// was first shown, so storing the whole of m_work would overwrite what another page has just
// applied.
void CPreferencesColourPage::OnApply() {
  CPreferences& p = Preferences();
  for (const CColourRow& row : m_rows) {
    p.*row.colour = m_work.*row.colour;
    if (row.show) p.*row.show = m_work.*row.show;
  }
}

// Current Display Settings 1.

CPreferencesPageCurrentDisplaySettings::CPreferencesPageCurrentDisplaySettings(QWidget* parent)
    : CPreferencesColourPage(QStringLiteral("Current Display Settings 1"), kDisplayRows, IdReset, parent) {
  auto* thickness = new QGroupBox(QStringLiteral("Line Thicknesses"));
  auto* form = new QFormLayout(thickness);
  for (std::size_t i = 0; i < std::size(kThicknesses); ++i) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(kThicknesses[i].id));
    edit->setFixedWidth(70);
    form->addRow(QString::fromUtf8(kThicknesses[i].label), edit);
    // The rule given here governs what can be typed; LineThicknessError is a second check, made on
    // the value when the field is left.
    DeclareNumberField(edit, kelvor::CNumberRule::Scaled(1, 0, 100));
    m_thickness.push_back(edit);
    OnFocusLeft(edit, [this, i] { OnThicknessLeft(i); });
  }
  // The layout is installed on the page itself, so the page becomes the parent of every box placed
  // in it, and of the reset button made by the base class.
  auto* grid = new QGridLayout(this);
  QVBoxLayout* left = Column(grid, 0);
  left->addWidget(MakeGroup("Stage View Colours"));
  left->addWidget(MakeGroup("Stage Sequence View Colours"));
  left->addStretch(1);
  QVBoxLayout* right = Column(grid, 1);
  right->addWidget(MakeGroup("TRANSYT Graph Colours"));
  right->addWidget(thickness);
  right->addStretch(1);
  right->addWidget(m_reset, 0, Qt::AlignRight);
}

// Setting the text also clears the line edit's modified flag, so a field that has merely been
// filled counts as untouched when the focus leaves it.
void CPreferencesPageCurrentDisplaySettings::Fill() {
  CPreferencesColourPage::Fill();
  for (std::size_t i = 0; i < m_thickness.size(); ++i)
    m_thickness[i]->setText(QString::fromStdString(kelvor::FormatScaledInt(m_work.*kThicknesses[i].setting, 1)));
}

// Millimetres on the typed digits, cut to tenths, within the rule of line thicknesses; a
// refused entry stays, selected, and the working copy keeps its value.
void CPreferencesPageCurrentDisplaySettings::OnThicknessLeft(std::size_t row) {
  // The working copy is written inside the call. Fill then rewrites the field in its standard
  // one-decimal form; for an untouched or refused entry it is skipped, since it would wipe out
  // what the user typed.
  if (TakeTypedSetting(m_thickness[row], m_work.*kThicknesses[row].setting, &CPreferences::LineThicknessError) ==
      ETypedSetting::Taken)
    Fill();
}

// The base class stores the colours and Show flags, and the thicknesses follow from the same
// working copy.
void CPreferencesPageCurrentDisplaySettings::OnApply() {
  CPreferencesColourPage::OnApply();
  CPreferences& p = Preferences();
  for (const auto& row : kThicknesses) p.*row.setting = m_work.*row.setting;
}

// Current Display Settings 2.

CPreferencesPageCurrentNetworkColours::CPreferencesPageCurrentNetworkColours(QWidget* parent)
    : CPreferencesColourPage(QStringLiteral("Current Display Settings 2"), kNetworkRows, IdReset, parent) {
  // This page adds nothing to filling or applying: the base class does both from kNetworkRows, and
  // only the arrangement of the boxes is decided here.
  auto* grid = new QGridLayout(this);
  QVBoxLayout* left = Column(grid, 0);
  left->addWidget(MakeGroup("Network Colours"));
  left->addStretch(1);
  QVBoxLayout* right = Column(grid, 1);
  right->addWidget(MakeGroup("Signal Time Animation Mode Link Colours"));
  right->addWidget(MakeGroup("Additional Link Colours"));
  right->addStretch(1);
  right->addWidget(m_reset, 0, Qt::AlignRight);
}
