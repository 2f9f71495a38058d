/*
 * Builds the settings pages of the graph pane and carries their edits into the document and the
 * preferences. A common base page creates the shared controls, and the flow profile page extends
 * it with block, highlighted area and M.M.E. controls. UpdateControls copies the stored state into
 * the widgets with m_bRefreshing set, so that signals raised by the refresh are not taken for user
 * input. Clicks go through the On... commands and typed values through ApplyControlValue; changes
 * to document settings run inside ApplyStep, while the graph type, size and origin lock are
 * written directly. The sheet owns the pages and shows the one that matches the document's
 * displayed graph type, which is also the type used for scale values.
 */
#include "graphs/transyt_graph_properties_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "graphs/transyt_graph_view.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "properties/current_flow_group_box.h"
#include "properties/page_layout.h"
#include "properties/typed_fields.h"
#include "viewcore/transyt_graph_view_logic.h"

namespace {

// The control id becomes the object name as decimal text, so the radio with id 1498 is named
// "1498". With auto-exclusion off, a click on a checked radio unchecks it, and a click on another
// leaves its neighbour checked, until UpdateControls sets them all again.
QRadioButton* MakeRadio(QWidget* parent, int id, const char* text) {
  auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
  radio->setObjectName(QString::number(id));
  radio->setAutoExclusive(false);  // checked from the document, never by the button itself
  return radio;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text) {
  auto* check = new QCheckBox(QString::fromUtf8(text), parent);
  check->setObjectName(QString::number(id));
  return check;
}

QLabel* MakeLabel(QWidget* parent, int id, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::number(id));
  return label;
}

QFrame* MakeSwatch(QWidget* parent, int id) {
  auto* swatch = new QFrame(parent);
  swatch->setObjectName(QString::number(id));
  swatch->setFrameShape(QFrame::Box);
  swatch->setFixedSize(24, 14);
  // Without this the frame would not fill itself with the palette's Window colour, which is what
  // PaintSwatch changes.
  swatch->setAutoFillBackground(true);
  return swatch;
}

// The colour is a packed Windows value with red in the lowest byte, so 0x0000FF paints pure red.
// The palette is copied, changed and set back because palette() gives only read access.
void PaintSwatch(QFrame* swatch, int colour) {
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  swatch->setPalette(palette);
}

// "%g" of a number.
QString FormatG(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// ---- common page ----

CTransytGraphPropertyPageDisplay::CTransytGraphPropertyPageDisplay(int templateId, const QString& minLabel,
                                                                   const QString& maxLabel)
    : CKelvorPropertyPage(templateId, QStringLiteral("Graph Settings")), m_minLabel(minLabel), m_maxLabel(maxLabel) {}

// Null when the page has no document; callers test this before they touch document data.
CKelvorDocData* CTransytGraphPropertyPageDisplay::Data() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? &doc->GetDocData() : nullptr;
}

// The result is looked up again on each call, so it follows a change of the current flow group. A
// non-null result implies that Data() is non-null too, which ToDisplay and FromDisplay rely on.
const CTransytResult* CTransytGraphPropertyPageDisplay::CurrentResult() const {
  CKelvorDocData* data = Data();
  return data ? data->GetTransytResult(data->GetNetwork().GetCurrentFlowGroupId()) : nullptr;
}

// The conversion depends on the document's displayed graph type and on the cycle time and step
// count of the current result. Without a result the stored number is shown unchanged.
int CTransytGraphPropertyPageDisplay::ToDisplay(int stored) const {
  const CTransytResult* r = CurrentResult();
  return r ? ToDisplayScale(Data()->m_nDisplayedTransytGraphType, stored, r->GetRunCycleTime(), r->GetRunSteps())
           : stored;
}

// The counterpart of ToDisplay for typed values. It has to use the same type, cycle and steps, and
// it also passes the number through unchanged when there is no result.
int CTransytGraphPropertyPageDisplay::FromDisplay(int shown) const {
  const CTransytResult* r = CurrentResult();
  return r ? FromDisplayScale(Data()->m_nDisplayedTransytGraphType, shown, r->GetRunCycleTime(), r->GetRunSteps())
           : shown;
}

// Calls f(page, slot, linkNumber) with pages counted from 1 and slots from 0 to 3. Missing pages
// and empty slots are skipped, and without a document f is not called at all. The body lives in
// this source file, so only code here can instantiate it.
template <class F>
void CTransytGraphPropertyPageDisplay::ForEachPlot(F&& f) const {
  CKelvorDocData* data = Data();
  if (!data) return;
  const CGraphPlotPages& pages = data->GetNetwork().GetGraphPlotPages();
  for (int page = 1; page <= pages.GetCount(); ++page) {
    const CGraphPlotPage* plotPage = pages.GetPage(page);
    for (int slot = 0; plotPage && slot < 4; ++slot)
      if (const CKelvorLink* link = plotPage->GetPlotLink(slot)) f(page, slot, link->GetNumber());
  }
}

// Creates the widgets and connects them but loads no values; UpdateControls does that. The
// installed QVBoxLayout is the one that the flow profile page later fetches through layout() to
// append its own groups.
void CTransytGraphPropertyPageDisplay::BuildControls() {
  auto* page = new QVBoxLayout(this);
  m_pFlowGroup = new CCurrentFlowGroupBox(this, IdSwatch, IdFlowGroupName);
  page->addWidget(m_pFlowGroup);

  auto* typeBox = new QGroupBox(QStringLiteral("Graph Type"), this);
  auto* types = new QHBoxLayout(typeBox);
  const int typeIds[3] = {IdFlowProfiles, IdUniformQueue, IdPI};
  const char* typeTexts[3] = {"Flow Profiles", "Uniform Queue", "PI"};
  // The loop index doubles as the graph type passed to OnGraphType, so the order of both arrays
  // must match the 0, 1 and 2 returned by the pages' GetPageGraphType.
  for (int t = 0; t < 3; ++t) {
    m_pTypes[t] = MakeRadio(typeBox, typeIds[t], typeTexts[t]);
    types->addWidget(m_pTypes[t]);
    connect(m_pTypes[t], &QRadioButton::clicked, this, [this, t] { OnGraphType(t); });
  }
  page->addWidget(typeBox);

  auto* sizeBox = new QGroupBox(QStringLiteral("Graph display size"), this);
  auto* sizeLayout = new QHBoxLayout(sizeBox);
  m_pSize = new QSlider(Qt::Horizontal, sizeBox);
  m_pSize->setObjectName(QString::number(IdSize));
  m_pSize->setRange(kMinSize, kMaxSize);
  sizeLayout->addWidget(m_pSize);
  // Unlike the buttons' clicked signal, valueChanged also fires when code moves the slider, so
  // OnSize depends on the m_bRefreshing test to tell a refresh from a drag.
  connect(m_pSize, &QSlider::valueChanged, this, [this](int value) { OnSize(value); });
  page->addWidget(sizeBox);

  auto* originBox = new QGroupBox(QStringLiteral("Time Origin"), this);
  auto* origin = new QGridLayout(originBox);
  // The long text wraps beside its box, so that the narrow pane needs no sideways scrolling.
  m_pIndependent = MakeCheck(originBox, IdIndependentOrigins, "");
  // The check box itself has no text, so the separate label is made its buddy and its text is
  // repeated as the accessible name for screen readers.
  auto* independentText =
      new QLabel(QStringLiteral("Allow different graph types to have independent time origins"), originBox);
  independentText->setWordWrap(true);
  independentText->setBuddy(m_pIndependent);
  m_pIndependent->setAccessibleName(independentText->text());
  auto* independentRow = new QHBoxLayout;
  independentRow->addWidget(m_pIndependent);
  independentRow->addWidget(independentText, 1);
  origin->addLayout(independentRow, 0, 0, 1, 2);
  connect(m_pIndependent, &QCheckBox::clicked, this, [this](bool on) { OnIndependentOrigins(on); });
  m_pStartOfRed = new QPushButton(QStringLiteral("Start of Effective Red"), originBox);
  m_pStartOfRed->setObjectName(QString::number(IdStartOfRed));
  m_pArbitraryZero = new QPushButton(QStringLiteral("Arbitrary Zero"), originBox);
  m_pArbitraryZero->setObjectName(QString::number(IdArbitraryZero));
  origin->addWidget(m_pStartOfRed, 1, 0);
  origin->addWidget(m_pArbitraryZero, 1, 1);
  connect(m_pStartOfRed, &QPushButton::clicked, this, [this] { OnStartOfRed(); });
  connect(m_pArbitraryZero, &QPushButton::clicked, this, [this] { OnArbitraryZero(); });
  page->addWidget(originBox);

  auto* greenBox = new QGroupBox(QStringLiteral("Green Periods"), this);
  auto* greens = new QHBoxLayout(greenBox);
  m_pEffective = MakeRadio(greenBox, IdEffectiveGreen, "Effective Green");
  m_pActual = MakeRadio(greenBox, IdActualGreen, "Actual Green");
  greens->addWidget(m_pEffective);
  greens->addWidget(m_pActual);
  connect(m_pEffective, &QRadioButton::clicked, this, [this] { OnEffectiveGreens(true); });
  connect(m_pActual, &QRadioButton::clicked, this, [this] { OnEffectiveGreens(false); });
  page->addWidget(greenBox);

  auto* scaleBox = new QGroupBox(QStringLiteral("Scale"), this);
  auto* scale = new QGridLayout(scaleBox);
  m_pAll = MakeRadio(scaleBox, IdAllGraphs, "All graphs");
  m_pSelected = MakeRadio(scaleBox, IdSelectedGraph, "Selected graph");
  scale->addWidget(m_pAll, 0, 0);
  scale->addWidget(m_pSelected, 0, 1);
  connect(m_pAll, &QRadioButton::clicked, this, [this] { OnAllGraphs(true); });
  connect(m_pSelected, &QRadioButton::clicked, this, [this] { OnAllGraphs(false); });
  m_pAutoScale = MakeCheck(scaleBox, IdAutoScale, "Auto-scale");
  scale->addWidget(m_pAutoScale, 1, 0, 1, 2);
  connect(m_pAutoScale, &QCheckBox::clicked, this, [this](bool on) { OnAutoScale(on); });
  m_pMinLabel = MakeLabel(scaleBox, IdScaleMinLabel, m_minLabel);
  m_pMaxLabel = MakeLabel(scaleBox, IdScaleMaxLabel, m_maxLabel);
  m_pMin = MakeDigitsEdit(this, IdScaleMin, 6);
  m_pMax = MakeDigitsEdit(this, IdScaleMax, 6);
  m_pMinLabel->setBuddy(m_pMin);
  m_pMaxLabel->setBuddy(m_pMax);
  // Both limits accept whole numbers from -99999 to 99999 in shown units; ApplyScale converts them
  // to stored units afterwards.
  for (CKelvorEditCtrl* edit : {m_pMin, m_pMax}) DeclareNumberField(edit, kelvor::CNumberRule::Whole(-99999, 99999));
  scale->addWidget(m_pMinLabel, 2, 0);
  scale->addWidget(m_pMin, 2, 1);
  scale->addWidget(m_pMaxLabel, 3, 0);
  scale->addWidget(m_pMax, 3, 1);
  page->addWidget(scaleBox);
}

// Does nothing until BuildControls has made the slider, or while there is no document. The type
// radios show this page's own type, and the greens are read for that type as well.
void CTransytGraphPropertyPageDisplay::UpdateControls() {
  CKelvorDocData* data = Data();
  if (!data || !m_pSize) return;
  m_bRefreshing = true;
  m_pFlowGroup->ShowCurrent(data->GetNetwork());
  for (int t = 0; t < 3; ++t) m_pTypes[t]->setChecked(t == GetPageGraphType());
  // The slider clamps a preference outside 560 to 2800, and the signal this may raise is ignored
  // because m_bRefreshing is set. The stored preference therefore stays as it was.
  m_pSize->setValue(Preferences().TransytGraphSize);
  // The check box shows the opposite of the preference: a locked axis means that the origins are
  // not independent.
  m_pIndependent->setChecked(!Preferences().LockXAxis);
  const bool effective = data->GetGraphUseEffectiveGreens(GetPageGraphType());
  m_pEffective->setChecked(effective);
  m_pActual->setChecked(!effective);
  UpdateScaleControls();
  m_bRefreshing = false;
}

// Expects a document, which UpdateControls has already checked. In both modes the limits are left
// blank and disabled while auto-scaling is on, and can be edited once it is off.
void CTransytGraphPropertyPageDisplay::UpdateScaleControls() {
  CKelvorDocData& data = *Data();
  const int type = data.m_nDisplayedTransytGraphType;
  m_pAll->setChecked(m_bAllGraphs);
  m_pSelected->setChecked(!m_bAllGraphs);
  bool autoScale = false, enabled = false, editsEnabled = false;
  QString minText, maxText;
  if (m_bAllGraphs) {
    // Auto-scale shows as checked only if each plotted graph has it on; a single manual graph
    // clears it and opens the limits. With no plots the flag stays true, so the box is checked and
    // the limits are disabled.
    bool allAuto = true;
    std::vector<int> minima, maxima;
    ForEachPlot([&](int page, int slot, int) {
      allAuto = allAuto && data.GetGraphAutoScale(type, page, slot);
      const auto range = data.GetGraphScale(type, page, slot);
      minima.push_back(range.first);
      maxima.push_back(range.second);
    });
    autoScale = allAuto;
    enabled = true;
    editsEnabled = !allAuto;
    if (!allAuto) {
      // A limit is shown only when CommonValue finds one for the plotted graphs; otherwise the
      // field stays blank. The minimum and maximum are decided separately, so one can be blank
      // while the other shows a number.
      if (auto v = CommonValue(minima)) minText = QString::number(ToDisplay(*v));
      if (auto v = CommonValue(maxima)) maxText = QString::number(ToDisplay(*v));
    }
  } else {
    // The clicked page counts from 1, and 0 or less means no graph is selected; the scale controls
    // are then cleared and disabled.
    const int page = data.GetClickedGraph(), slot = data.GetClickedGraphSlot();
    const CGraphPlotPage* plotPage = page > 0 ? data.GetNetwork().GetGraphPlotPages().GetPage(page) : nullptr;
    if (plotPage) {
      enabled = true;
      // A selected but empty slot keeps the controls enabled, with auto-scale off and both limits
      // derived from a stored 0. OnAutoScale and ApplyScale store nothing for such a slot.
      const bool occupied = plotPage->GetPlotLink(slot) != nullptr;
      autoScale = occupied && data.GetGraphAutoScale(type, page, slot);
      editsEnabled = !autoScale;
      if (!autoScale) {
        const auto range = occupied ? data.GetGraphScale(type, page, slot) : std::pair<int, int>{0, 0};
        minText = QString::number(ToDisplay(range.first));
        maxText = QString::number(ToDisplay(range.second));
      }
    }
  }
  m_pAutoScale->setChecked(autoScale);
  m_pAutoScale->setEnabled(enabled);
  m_pMin->SetText(minText);
  m_pMax->SetText(maxText);
  for (QWidget* w : {static_cast<QWidget*>(m_pMinLabel), static_cast<QWidget*>(m_pMaxLabel),
                     static_cast<QWidget*>(m_pMin), static_cast<QWidget*>(m_pMax)})
    w->setEnabled(editsEnabled);
}

// Only the document's displayed type is changed here. The broadcast then lets the views refresh,
// and UpdatePageSet swaps in the page of the new type.
void CTransytGraphPropertyPageDisplay::OnGraphType(int type) {
  CKelvorDoc* doc = GetDocument();
  if (!doc || m_bRefreshing) return;
  doc->GetDocData().m_nDisplayedTransytGraphType = type;
  // A display choice: no undo step, the document not marked changed.
  doc->UpdateAllViews(nullptr, HintDisplay);
}

// The size is kept in the preferences, not in the document, so no undo step is made.
// UpdateControls sets the slider to the value it already has, which raises no further signal.
void CTransytGraphPropertyPageDisplay::OnSize(int width) {
  CKelvorDoc* doc = GetDocument();
  if (!doc || m_bRefreshing) return;
  Preferences().TransytGraphSize = width;
  UpdateControls();
  doc->UpdateAllViews(nullptr, 0);
}

// Writes document data without an undo step or broadcast of its own, so the commands here call it
// from inside ApplyStep. Unlocked, it changes only this page's graph type and leaves the other
// types' origins alone.
void CTransytGraphPropertyPageDisplay::SetSlotOrigin(int page, int slot, int offset) {
  CKelvorDocData* data = Data();
  if (!data) return;
  if (Preferences().LockXAxis) {
    for (int t = kGraphFlowProfile; t <= kGraphOffsetPI; ++t) data->SetGraphStepOffset(t, page, slot, offset);
  } else {
    data->SetGraphStepOffset(GetPageGraphType(), page, slot, offset);
  }
}

// Allowing independent origins changes no offsets, so it ends after the preference is written.
// Only locking them again has to bring the stored offsets into line.
void CTransytGraphPropertyPageDisplay::OnIndependentOrigins(bool independent) {
  if (!Data() || m_bRefreshing) return;
  // The preference must be written before the step below, because SetSlotOrigin reads it to decide
  // whether to write all the types.
  Preferences().LockXAxis = independent ? 0 : 1;
  if (independent) return;
  // Locked again: every graph takes the origin of this page's type for all three.
  ApplyStep("Set Graph Origin", HintDisplay, [this] {
    // If a slot holds offsets 12, 0 and 30 for the three types and this is the flow profile page,
    // all three become 12.
    ForEachPlot([this](int page, int slot, int) {
      SetSlotOrigin(page, slot, Data()->GetGraphStepOffset(GetPageGraphType(), page, slot));
    });
  });
}

// Finds the step at which the link's last green ends, since effective red begins there. Returns 0
// when there are no results, no profile for the link, no positive cycle time or no green end.
int CTransytGraphPropertyPageDisplay::GetStartOfRedStep(int linkNumber) const {
  const CTransytResult* result = CurrentResult();
  if (!HasTransytResults(result)) return 0;
  const CTransytLinkFlowProfile* profile = result->GetLinkFlowProfiles().FindLinkProfile(linkNumber);
  const int cycle = result->GetRunCycleTime(), steps = result->GetRunSteps();
  if (!profile || cycle <= 0) return 0;
  // A negative end marks a green that is not there. The second green is preferred, so a link with
  // two greens starts its graph after the later one in the profile.
  const int end = profile->secondGreenEnd >= 0 ? profile->secondGreenEnd : profile->firstGreenEnd;
  if (end < 0) return 0;
  // The network's end displacement is added to the green end, and the sum is wrapped because it
  // can run past the end of the cycle. The wide type keeps the addition from overflowing.
  const int redStart = WrapGraphStep(static_cast<long long>(end) + Data()->GetNetwork().GetEndDisplacement(), cycle);
  // Converts cycle time to steps, rounding down: a red start of 53 in a cycle of 90 with 60 steps
  // gives 53 * 60 / 90 = 35. Multiplying before dividing keeps the precision.
  return static_cast<int>(static_cast<long long>(redStart) * steps / cycle);
}

// Each graph gets the red start of its own link, so the offsets can differ from slot to slot. A
// link for which no red start is found gets 0, the same as with Arbitrary Zero.
void CTransytGraphPropertyPageDisplay::OnStartOfRed() {
  if (!Data()) return;
  ApplyStep("Set Graph Origin Start Of Red", HintDisplay, [this] {
    ForEachPlot([this](int page, int slot, int link) { SetSlotOrigin(page, slot, GetStartOfRedStep(link)); });
  });
}

// Goes through SetSlotOrigin like the red start command, so the lock decides whether one graph
// type or all of them go back to step 0.
void CTransytGraphPropertyPageDisplay::OnArbitraryZero() {
  if (!Data()) return;
  ApplyStep("Set Graph Origin Arbitrary Zero", HintDisplay, [this] {
    ForEachPlot([this](int page, int slot, int) { SetSlotOrigin(page, slot, 0); });
  });
}

// The choice is stored per graph type, so changing it on this page leaves the greens of the other
// two types alone.
void CTransytGraphPropertyPageDisplay::OnEffectiveGreens(bool effective) {
  if (!Data() || m_bRefreshing) return;
  ApplyStep(effective ? "Set Graph Effective Greens" : "Set Graph Actual Greens", HintDisplay,
            [this, effective] { Data()->SetGraphUseEffectiveGreens(GetPageGraphType(), effective); });
}

// This mode belongs to the page and not to the document, so it makes no undo step. The refresh
// reloads the limits for the new scope and sets both radios.
void CTransytGraphPropertyPageDisplay::OnAllGraphs(bool all) {
  if (m_bRefreshing) return;
  m_bAllGraphs = all;
  UpdateControls();
}

void CTransytGraphPropertyPageDisplay::OnAutoScale(bool autoScale) {
  CKelvorDocData* data = Data();
  if (!data || m_bRefreshing) return;
  const int type = data->m_nDisplayedTransytGraphType;
  const int page = data->GetClickedGraph(), slot = data->GetClickedGraphSlot();
  const CGraphPlotPages& pages = data->GetNetwork().GetGraphPlotPages();
  const CGraphPlotPage* selected = page > 0 ? pages.GetPage(page) : nullptr;
  // The click has already flipped the check box, so when the selected slot has no link the refresh
  // puts it back and no empty undo step is made.
  if (!m_bAllGraphs && !(selected && selected->GetPlotLink(slot))) {
    UpdateControls();
    return;
  }
  ApplyStep(autoScale ? "Auto Scale Graphs" : "Don't Auto Scale Graphs", HintDisplay, [&] {
    if (!m_bAllGraphs) {
      data->SetGraphAutoScale(type, page, slot, autoScale);
      return;
    }
    // These loops set the empty slots as well, which ForEachPlot would skip.
    for (int p = 1; p <= pages.GetCount(); ++p)
      for (int s = 0; s < 4; ++s) data->SetGraphAutoScale(type, p, s, autoScale);
  });
}

// Stores one limit and returns true when there is nothing to store, such as an unmodified field.
// False means that the text could not be read or the value was refused, and nothing has been
// changed by then.
bool CTransytGraphPropertyPageDisplay::ApplyScale(bool minimum) {
  CKelvorDocData* data = Data();
  CKelvorEditCtrl* edit = minimum ? m_pMin : m_pMax;
  if (!data || !edit->IsModified()) return true;
  const std::optional<int> shown = ReadNumber(minimum ? IdScaleMin : IdScaleMax);
  if (!shown) return false;
  // The check runs on the number as typed, before conversion, so that the limits and the message
  // refer to the units the user sees.
  if (const std::string refusal = GraphScaleValueError(*shown); !refusal.empty()) {
    m_pendingError = refusal;
    return false;
  }
  const int type = data->m_nDisplayedTransytGraphType;
  const int stored = FromDisplay(*shown);
  // Reads the slot's current pair and replaces only one end, so graphs with different maxima keep
  // them when a common minimum is set.
  auto store = [&](int page, int slot) {
    auto range = data->GetGraphScale(type, page, slot);
    (minimum ? range.first : range.second) = stored;
    data->SetGraphScale(type, page, slot, range);
  };
  const int page = data->GetClickedGraph(), slot = data->GetClickedGraphSlot();
  const CGraphPlotPage* selected = page > 0 ? data->GetNetwork().GetGraphPlotPages().GetPage(page) : nullptr;
  // With no occupied slot selected there is no graph to receive the value. It is accepted without
  // an undo step, so the user is not held in the field.
  if (!m_bAllGraphs && !(selected && selected->GetPlotLink(slot))) return true;
  ApplyStep(minimum ? "Set Graph Scale Minimum" : "Set Graph Scale Maximum", HintDisplay, [&] {
    if (m_bAllGraphs)
      ForEachPlot([&](int p, int s, int) { store(p, s); });
    else
      store(page, slot);
  });
  return true;
}

// Only the two scale limits need work here; other ids are accepted as they are. The flow profile
// page handles its own fields first and passes the rest on to this method.
bool CTransytGraphPropertyPageDisplay::ApplyControlValue(int controlId) {
  if (controlId == IdScaleMin || controlId == IdScaleMax) return ApplyScale(controlId == IdScaleMin);
  return true;
}

// ---- flow profile page ----

CTransytGraphFlowProfilePropertyPageDisplay::CTransytGraphFlowProfilePropertyPageDisplay()
    : CTransytGraphPropertyPageDisplay(kTemplateId, QStringLiteral("Minimum scale value (pcu/Hr)"),
                                       QStringLiteral("Maximum scale value (pcu/Hr)")) {}

// The base must run first, because it installs the layout that the next lines extend. The cast
// holds as long as the base keeps using a QVBoxLayout.
void CTransytGraphFlowProfilePropertyPageDisplay::BuildControls() {
  CTransytGraphPropertyPageDisplay::BuildControls();
  auto* page = static_cast<QVBoxLayout*>(layout());

  auto* blockBox = new QGroupBox(QStringLiteral("Blocks"), this);
  auto* blocks = new QGridLayout(blockBox);
  m_pBlockHeight = MakeDigitsEdit(this, IdBlockHeight, 8);
  m_pBlocksPerPcu = MakeDigitsEdit(this, IdBlocksPerPcu, 8);
  m_pBlockWidth = MakeDigitsEdit(this, IdBlockWidth, 8);
  // The width is derived from the current result as seconds per step, so it is shown but cannot be
  // typed.
  m_pBlockWidth->setReadOnly(true);
  DeclareNumberField(m_pBlockHeight, kelvor::CNumberRule::Decimal(2, 1, 99999));
  DeclareNumberField(m_pBlocksPerPcu, kelvor::CNumberRule::Decimal(2, 0.01, 9999));
  DeclareTextField(m_pBlockWidth);
  const auto row = [&](int r, const char* text, QWidget* edit) {
    auto* label = new QLabel(QString::fromUtf8(text), blockBox);
    label->setBuddy(edit);
    blocks->addWidget(label, r, 0);
    blocks->addWidget(edit, r, 1);
  };
  row(0, "Block height (pcu/Hr)", m_pBlockHeight);
  row(1, "Number of blocks equal to 1 pcu", m_pBlocksPerPcu);
  row(2, "Block width (secs)", m_pBlockWidth);
  page->addWidget(blockBox);

  auto* countBox = new QGroupBox(QStringLiteral("Highlighted Area"), this);
  auto* counts = new QGridLayout(countBox);
  const int swatchIds[3] = {IdInSwatch, IdOutSwatch, IdInOutSwatch};
  const int pcuIds[3] = {IdInPcus, IdOutPcus, IdInOutPcus};
  const char* names[3] = {"In", "Out", "In/Out"};
  // The order In, Out, In/Out is shared with the colours and the PCU values set in UpdateControls,
  // so all of these lists must change together.
  for (int i = 0; i < 3; ++i) {
    m_pSwatches[i] = MakeSwatch(countBox, swatchIds[i]);
    m_pPcus[i] = MakeLabel(countBox, pcuIds[i], QString());
    counts->addWidget(m_pSwatches[i], i, 0);
    counts->addWidget(new QLabel(QString::fromUtf8(names[i]), countBox), i, 1);
    counts->addWidget(m_pPcus[i], i, 2);
  }
  counts->setColumnStretch(2, 1);
  page->addWidget(countBox);

  m_pShowMME = MakeCheck(this, IdShowMME, "Show M.M.E. Value");
  connect(m_pShowMME, &QCheckBox::clicked, this, [this] { OnShowMME(); });
  page->addWidget(m_pShowMME);
  page->addStretch(1);
}

// Cycle time divided by steps: a cycle of 90 seconds in 60 steps gives 1.5. Returns 0 without a
// result or steps, which also avoids a division by zero.
double CTransytGraphFlowProfilePropertyPageDisplay::SecondsPerStep() const {
  const CTransytResult* r = CurrentResult();
  return r && r->GetRunSteps() > 0 ? double(r->GetRunCycleTime()) / r->GetRunSteps() : 0.0;
}

// The base refresh clears m_bRefreshing when it ends, so the flag is set again for the controls
// added by this page.
void CTransytGraphFlowProfilePropertyPageDisplay::UpdateControls() {
  CTransytGraphPropertyPageDisplay::UpdateControls();
  CKelvorDocData* data = Data();
  if (!data || !m_pBlockHeight) return;
  m_bRefreshing = true;
  const double height = data->FlowProfileSettings().blockHeight;
  const double perStep = SecondsPerStep();
  m_pBlockHeight->SetText(FormatG(height));
  // Only the block height is stored. The number of blocks per pcu is worked out from it and the
  // step length, so it can change with the current result while the height stays the same.
  m_pBlocksPerPcu->SetText(FormatG(BlocksPerPcu(height, perStep)));
  m_pBlockWidth->SetText(FormatG(perStep));
  const CPreferences& prefs = Preferences();
  PaintSwatch(m_pSwatches[0], prefs.InFlowColour);
  PaintSwatch(m_pSwatches[1], prefs.OutFlowColour);
  PaintSwatch(m_pSwatches[2], prefs.InOutFlowColour);
  // The message is written first and replaced only if a count can be made, so the early outs below
  // need no text of their own.
  for (QLabel* label : m_pPcus) label->setText(QString::fromUtf8(kNothingHighlighted));
  const CTransytResult* result = CurrentResult();
  const int page = data->GetClickedGraph(), slot = data->GetClickedGraphSlot();
  const CGraphPlotPage* plotPage = page > 0 ? data->GetNetwork().GetGraphPlotPages().GetPage(page) : nullptr;
  const CKelvorLink* link = plotPage ? plotPage->GetPlotLink(slot) : nullptr;
  const CTransytLinkFlowProfile* profile =
      result && link ? result->GetLinkFlowProfiles().FindLinkProfile(link->GetNumber()) : nullptr;
  const auto [start, end] = data->GetHighlightedArea();
  // A negative start or end means that no area is highlighted. The selected slot must also hold a
  // link that has a profile in the current result.
  if (profile && start >= 0 && end >= 0) {
    const CHighlightedPcus pcus = SumHighlightedPcus(*profile, start, end, GraphTotalSteps(result), perStep);
    const double values[3] = {pcus.in, pcus.out, pcus.inOut};
    for (int i = 0; i < 3; ++i) m_pPcus[i]->setText(QStringLiteral("PCUs: %1").arg(values[i], 0, 'f', 1));
  }
  m_pShowMME->setChecked(data->FlowProfileSettings().showMME);
  m_bRefreshing = false;
}

// The single place where the block height is written, so both ways of typing it pass through
// LimitBlockHeight and make one undo step under the given label.
void CTransytGraphFlowProfilePropertyPageDisplay::SetBlockHeight(const std::string& label, double height) {
  ApplyStep(label, HintDisplay, [this, height] { Data()->FlowProfileSettings().blockHeight = LimitBlockHeight(height); });
}

bool CTransytGraphFlowProfilePropertyPageDisplay::ApplyControlValue(int controlId) {
  if (!Data()) return true;
  const bool height = controlId == IdBlockHeight && m_pBlockHeight->IsModified();
  const bool perPcu = controlId == IdBlocksPerPcu && m_pBlocksPerPcu->IsModified();
  // At most one flag can be set, since each is tied to a different control id. An unmodified field
  // goes to the base, which accepts it, so merely leaving a field makes no undo step.
  if (!height && !perPcu) return CTransytGraphPropertyPageDisplay::ApplyControlValue(controlId);
  const std::optional<double> typed = ReadDecimal(controlId);
  if (!typed) return false;
  const std::string refusal = height ? BlockHeightError(*typed) : BlocksPerPcuError(*typed, SecondsPerStep());
  if (!refusal.empty()) {
    m_pendingError = refusal;
    return false;
  }
  if (height)
    SetBlockHeight("Set Graph Block Height", *typed);
  else
    SetBlockHeight("Set Graph Blocks per PCU", BlockHeightFromBlocksPerPcu(*typed, SecondsPerStep()));
  return true;
}

// Flips the stored setting instead of reading the check box, so the undo label and the new value
// both come from the document's state before the click.
void CTransytGraphFlowProfilePropertyPageDisplay::OnShowMME() {
  CKelvorDocData* data = Data();
  if (!data || m_bRefreshing) return;
  const bool shown = data->FlowProfileSettings().showMME;
  ApplyStep(shown ? "Don't Show M.M.E Value" : "Show M.M.E Value", HintDisplay,
            [this, shown] { Data()->FlowProfileSettings().showMME = !shown; });
}

CTransytGraphQueuePropertyPageDisplay::CTransytGraphQueuePropertyPageDisplay()
    : CTransytGraphPropertyPageDisplay(kTemplateId, QStringLiteral("Minimum scale value (pcu)"),
                                       QStringLiteral("Maximum scale value (pcu)")) {}

CTransytGraphPIPropertyPageDisplay::CTransytGraphPIPropertyPageDisplay()
    : CTransytGraphPropertyPageDisplay(kTemplateId, QStringLiteral("Minimum scale value (£/Hr)"),
                                       QStringLiteral("Maximum scale value (£/Hr)")) {}

// ---- sheet and pane ----

CTransytGraphPropertySheet::CTransytGraphPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  // The order fixes the page indexes: the layout page gets index 0, which OnInitialUpdate relies
  // on. The pages are members of the sheet and live as long as it does.
  AddPage(&m_layout);
  AddPage(&m_flow);
  AddPage(&m_queue);
  AddPage(&m_pi);
}

// A type other than queue or PI falls back to the flow profile page, so a page is returned for any
// value.
CTransytGraphPropertyPageDisplay& CTransytGraphPropertySheet::GetTypePage(int type) {
  if (type == kGraphUniformQueue) return m_queue;
  if (type == kGraphOffsetPI) return m_pi;
  return m_flow;
}

// Shows the layout page and exactly one settings page. Without a document the type is taken as 0,
// which selects the flow profile page.
void CTransytGraphPropertySheet::UpdatePageSet() {
  CKelvorDoc* doc = GetDocument();
  const int type = doc ? doc->GetDocData().m_nDisplayedTransytGraphType : 0;
  // Whether a graph settings page is in front, before the pages change.
  CDmvPropertyPage* active = GetActivePage();
  // This must be read before the ShowPage calls, since hiding the page in front could change which
  // one is active. If the layout page is in front, the user stays there when the graph type
  // changes.
  const bool settingsActive = active && active != &m_layout;
  ShowPage(&m_layout, true);
  CTransytGraphPropertyPageDisplay* shown = &GetTypePage(type);
  for (CTransytGraphPropertyPageDisplay* page : {static_cast<CTransytGraphPropertyPageDisplay*>(&m_flow),
                                                 static_cast<CTransytGraphPropertyPageDisplay*>(&m_queue),
                                                 static_cast<CTransytGraphPropertyPageDisplay*>(&m_pi)})
    ShowPage(page, page == shown);
  // The index is looked up only now, after the right page has been shown and the others hidden.
  if (settingsActive && GetActivePage() != shown) SetActivePage(GetPageIndex(shown));
}

CTransytGraphPropertiesView::CTransytGraphPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Graph Settings"));
  SetSheet(new CTransytGraphPropertySheet(this));
}

// The cast holds because the constructor installs a CTransytGraphPropertySheet as the pane's
// sheet.
CTransytGraphPropertySheet* CTransytGraphPropertiesView::GetGraphSheet() const {
  return static_cast<CTransytGraphPropertySheet*>(GetSheet());
}

void CTransytGraphPropertiesView::RefreshSheet() { GetSheet()->RefreshPages(); }

void CTransytGraphPropertiesView::OnInitialUpdate() {
  CKelvorPropertiesView::OnInitialUpdate();
  // Index 0 is the layout page, so the pane opens on the choice of plotted links and not on the
  // settings.
  GetSheet()->SetActivePage(0);
}
