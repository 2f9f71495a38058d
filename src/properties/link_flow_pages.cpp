/*
 * Builds four pages of the link's property dialog: traffic in the current flow group, flares,
 * give-way data and signal minimum green. Each constructor registers its fields with a reading
 * rule, a getter and a setter, BuildPageControls then creates widgets named by the same ids, and
 * UpdateControls refreshes what the base class does not show by itself. Edits travel back through
 * the base class as undoable steps. The pages keep no link pointer: they ask FindObject for the
 * selected link and CurrentFlowGroupId for the flow group when they need them, so the same page
 * follows a change of either.
 */
#include "properties/link_flow_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/link_controls.h"
#include "model/signal_node_control.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {

// Used for edits that touch only the current flow group's record of the link. Edits of the flare,
// give-way and signal data send HintNetworkData alone.
constexpr unsigned kCurrentFlowGroupHint = HintNetworkData | HintCurrentFlowGroupOnly;

// The object name is the control id as text, the same id the page's constructor registers the
// field under, so the two must agree. The owner is the page, while the parent may be a group box
// inside it.
CKelvorEditCtrl* MakeEdit(CDmvDialog* owner, QWidget* parent, int id, int digits) {
  auto* edit = new CKelvorEditCtrl(owner, parent);
  edit->setObjectName(QString::number(id));
  CLinkPropertyPage::SetFieldDigits(edit, digits);
  return edit;
}

// An id of 0 leaves the label unnamed, for text that is not looked up later.
QLabel* MakeText(QWidget* parent, int id, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  if (id) label->setObjectName(QString::number(id));
  return label;
}

// A read-only figure in a field's frame.
QLabel* MakeFigure(QWidget* parent, int id) {
  // Created empty; UpdateControls finds the label again by its id and fills in the number.
  QLabel* figure = MakeText(parent, id);
  figure->setFrameShape(QFrame::StyledPanel);
  figure->setFrameShadow(QFrame::Sunken);
  figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for a sign and six digits, so the column does not change width as the figures
  // change between links.
  figure->setMinimumWidth(figure->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 8);
  return figure;
}

// Fields keep their size hint instead of stretching across the page, so the width asked for in
// digits stays visible.
QFormLayout* MakeForm() {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return form;
}

// The three accessors below give null when the link has no master link or the master link has no
// control of that kind. Callers test for null before they use the result.
CFlaredLinkControl* FlareData(CKelvorLink& link) {
  CMasterLink* master = link.GetMasterLink();
  return master ? master->GetFlareControl() : nullptr;
}
CPriorityLinkControl* GiveWayData(CKelvorLink& link) {
  CMasterLink* master = link.GetMasterLink();
  return master ? master->GetPriorityLinkControl() : nullptr;
}
CSignalLinkControl* SignalData(CKelvorLink& link) {
  CMasterLink* master = link.GetMasterLink();
  return master ? master->GetSignalControl() : nullptr;
}
// A plain function so that it can be passed as the enabling condition of a field; the flare,
// give-way and minimum green fields can then be edited for a major link only.
bool IsMajor(const CKelvorLink& link) { return link.IsMajorLink(); }

// A change of the link's minimum green data that the node's stage timings must still hold in
// every flow group; refused otherwise with the data as it was. The network refuses before it
// changes any flow group's stage runs.
void ChangeStageMinimum(CSignalLinkControl& data, const std::function<void()>& change,
                        const std::function<void()>& restore, const char* refusal) {
  // The change comes first because the check takes only the node, so it can judge the new value
  // only once that value is in the link's data. A link without a node has no stage timings to
  // satisfy and is accepted unchecked.
  change();
  CKelvorNode* node = data.GetLink()->GetNode();
  if (!node || node->GetNetwork()->EnsureStageMinimumsAtNode(node)) return;
  restore();
  // Thrown only after the old value is back, so whoever catches it finds the data unchanged and
  // can show the text as the reason for the refusal.
  throw std::range_error(refusal);
}

}  // namespace

// ---- the current flow group box ----

// ---- Flow Group Data ----

CLinkPropertyPageFlows::CLinkPropertyPageFlows() : CLinkPropertyPage(kTemplateId, QStringLiteral("Flow Group Data"), true) {
  using Setter = CLinkFlowGroup* (CKelvorLink::*)(int, int, bool);
  // A value of the link's record for the current flow group, changed by the link's setter.
  // The multipliers read 0 (an empty field too) as 100.
  const auto add = [this](int id, CFieldReading reading, int CLinkFlowGroup::*value, Setter set, const char* label,
                          std::function<bool(const CKelvorLink&)> enabled, bool zeroIs100 = false) {
    // The field keeps a pointer to the record's member, not a value, and both lambdas ask for the
    // current flow group when they run. The one registration made here therefore serves whichever
    // link and flow group is shown later.
    AddField<int>(
        id, reading,
        [this, value](const CKelvorLink& link) { return link.GetFlowGroup(CurrentFlowGroupId())->*value; },
        [this, set, zeroIs100](CKelvorLink& link, int v) {
          (link.*set)(CurrentFlowGroupId(), zeroIs100 && v == 0 ? 100 : v, true);
        },
        label, kCurrentFlowGroupHint, std::move(enabled));
  };
  // Cruise and bus values belong to links that no connector feeds. This lambda captures nothing,
  // so the conditions below can hold their own copy after the constructor has returned.
  const auto entry = [](const CKelvorLink& link) { return !link.HasInflows(); };
  add(IdTotalFlow, CFieldReading::Int(10, 15000), &CLinkFlowGroup::m_totalFlow, &CKelvorLink::SetTotalFlow, "Edit Total Flow", {});
  add(IdUniformFlow, CFieldReading::Int(0, 15000), &CLinkFlowGroup::m_uniformFlow, &CKelvorLink::SetUniformFlow, "Edit Uniform Flow", {});
  // The cruise value and the two bus values exclude each other: on an entry link the bus flag of
  // the current record opens either this field or the bus speed and stop time, never both.
  add(IdCruise, CFieldReading::Int(1, 150), &CLinkFlowGroup::m_cruise, &CKelvorLink::SetCruiseSpeedOrTime, "Edit Cruise Speed/Time",
      [this, entry](const CKelvorLink& link) { return entry(link) && !link.GetFlowGroup(CurrentFlowGroupId())->m_bus; });
  const auto busEntry = [this, entry](const CKelvorLink& link) {
    return entry(link) && link.GetFlowGroup(CurrentFlowGroupId())->m_bus;
  };
  add(IdBusSpeed, CFieldReading::Int(15, 50), &CLinkFlowGroup::m_busSpeed, &CKelvorLink::SetBusSpeed, "Edit Bus Speed", busEntry);
  add(IdBusStopTime, CFieldReading::Int(0, 99), &CLinkFlowGroup::m_busStopTime, &CKelvorLink::SetBusStopTime, "Edit Bus Stop Time", busEntry);
  // An empty field is read as 0 and the setter lambda then stores 100, so clearing a multiplier of
  // 150 sets it back to 100 percent.
  add(IdFlowMultiplier, CFieldReading::Int(5, 2000).EmptyMeans(0), &CLinkFlowGroup::m_flowMultiplier, &CKelvorLink::SetFlowMultiplier, "Edit Flow Multiplier", {},
      true);
  add(IdCruiseMultiplier, CFieldReading::Int(50, 200).EmptyMeans(0), &CLinkFlowGroup::m_cruiseMultiplier, &CKelvorLink::SetCruiseMultiplier,
      "Edit Cruise Speed/Time Multiplier", {}, true);
}

// AddBelow is called in the order the parts appear on the page, top to bottom. The labels and
// lists that change with the link are kept in members, because UpdateControls rewrites them.
void CLinkPropertyPageFlows::BuildPageControls() {
  m_pFlowGroup = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  AddBelow(m_pFlowGroup);

  QFormLayout* flows = MakeForm();
  flows->addRow(QStringLiteral("Total Flow"), MakeEdit(this, this, IdTotalFlow, 5));
  flows->addRow(QStringLiteral("Uniform Flow"), MakeEdit(this, this, IdUniformFlow, 5));
  AddBelow(flows);

  // The values of a link that traffic enters the network by.
  auto* entry = new QGroupBox(QStringLiteral("For entry links only"), this);
  QFormLayout* entryForm = MakeForm();
  entry->setLayout(entryForm);
  auto* bus = new QCheckBox(QStringLiteral("Bus Link"), entry);
  bus->setObjectName(QString::number(IdBusLink));
  // Qt emits clicked for a user's action but not for setChecked, so showing another link's flag in
  // UpdateControls cannot start an edit.
  connect(bus, &QCheckBox::clicked, this, [this](bool on) { OnBusLinkClicked(on); });
  m_pBusLink = bus;
  entryForm->addRow(bus);
  // Left without text here, as is the cruise multiplier's label: whether they speak of speed or
  // time depends on a document setting that UpdateControls reads.
  m_pCruiseLabel = MakeText(entry, IdCruiseLabel);
  m_pBusSpeedLabel = MakeText(entry, IdBusSpeedLabel, QStringLiteral("Bus speed"));
  m_pBusStopTimeLabel = MakeText(entry, IdBusStopTimeLabel, QStringLiteral("Time stationary at bus stops"));
  entryForm->addRow(m_pCruiseLabel, MakeEdit(this, entry, IdCruise, 4));
  entryForm->addRow(m_pBusSpeedLabel, MakeEdit(this, entry, IdBusSpeed, 4));
  entryForm->addRow(m_pBusStopTimeLabel, MakeEdit(this, entry, IdBusStopTime, 4));
  AddBelow(entry);

  QFormLayout* multipliers = MakeForm();
  m_pCruiseMultiplierLabel = MakeText(this, IdCruiseMultiplierLabel);
  multipliers->addRow(QStringLiteral("Flow multiplier (%)"), MakeEdit(this, this, IdFlowMultiplier, 4));
  multipliers->addRow(m_pCruiseMultiplierLabel, MakeEdit(this, this, IdCruiseMultiplier, 4));
  AddBelow(multipliers);

  // The connectors into and out of the link, each list with its "Add..." button beside it. The
  // buttons run the layout window's connector commands for the selected link, enabled as those
  // are; a double click on a line selects its connector.
  const auto flowList = [this](const QString& title, QTreeWidget* list, int addId, int command) {
    auto* box = new QGroupBox(title, this);
    auto* row = new QHBoxLayout(box);
    row->addWidget(list, 1);
    auto* add = new QPushButton(QStringLiteral("Add..."), box);
    add->setObjectName(QString::number(addId));
    // Without this, Enter pressed in a field of the dialog could press the button and start a
    // connector command.
    add->setAutoDefault(false);
    // Starts disabled and is handed to the router, which ties it to the command. When there is no
    // current router the button simply stays disabled.
    add->setEnabled(false);
    if (CCommandRouter* router = CCommandRouter::Current()) router->AttachButton(add, command);
    row->addWidget(add, 0, Qt::AlignTop);
    // One handler serves both lists. It compares the list with m_pInflows when the double click
    // comes, and takes the number of the link at the other end from the line's user data.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item) {
      OnConnectorDoubleClicked(list == m_pInflows, item->data(0, Qt::UserRole).toInt());
    });
    return box;
  };
  // Both lists must exist before flowList runs, since it puts the list it is given into a box.
  // Adding the list to that box's layout also makes the box its parent in place of the page.
  m_pInflows = MakeConnectorList(IdInflows, QStringLiteral("Entry Link"), QStringLiteral("Entry Flow"));
  m_pOutflows = MakeConnectorList(IdOutflows, QStringLiteral("Exit Link"), QStringLiteral("Exit Flow"));
  AddBelow(flowList(QStringLiteral("InFlows"), m_pInflows, IdAddInflow, kelvor::cmd::AddUpstreamLinkConnector));
  AddBelow(flowList(QStringLiteral("OutFlows"), m_pOutflows, IdAddOutflow, kelvor::cmd::AddDownstreamLinkConnector));

  auto* checks = new QGroupBox(QStringLiteral("Consistency Checks"), this);
  auto* grid = new QGridLayout(checks);
  // Each figure's label and id stand together here; the ids are those that UpdateControls fills
  // from its own table, so a figure added to one table is needed in the other too.
  const struct {
    int id;
    const char* text;
  } figures[] = {{IdTotalEntryFlow, "Total Entry Flow"},
                 {IdCheckUniformFlow, "Uniform Flow"},
                 {IdCheckTotalFlow, "Total Flow"},
                 {IdApparentLoss, "Apparent Flow Loss on Link"},
                 {IdFlowEntering, "Flow Entering Downstream Links"},
                 {IdFlowLeaving, "Flow from this Link Leaving the Network"}};
  int row = 0;
  for (const auto& f : figures) {
    grid->addWidget(new QLabel(QString::fromUtf8(f.text), checks), row, 0);
    grid->addWidget(MakeFigure(checks, f.id), row, 1);
    ++row;
  }
  // The empty third column takes the spare width, which keeps the figures next to their labels.
  grid->setColumnStretch(2, 1);
  AddBelow(checks);
}

QTreeWidget* CLinkPropertyPageFlows::MakeConnectorList(int id, const QString& linkHeading, const QString& flowHeading) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(QString::number(id));
  list->setColumnCount(3);
  list->setHeaderLabels({linkHeading, flowHeading, QString()});
  list->setRootIsDecorated(false);
  // The list only shows lines. Without focus or selection no line looks chosen, while double
  // clicks still arrive.
  list->setFocusPolicy(Qt::NoFocus);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->header()->setStretchLastSection(true);
  // Room for about five text lines, headings included: a font height of 16 gives 16 * 5 + 12 = 92
  // pixels. Longer lists scroll instead of pushing the page down.
  list->setFixedHeight(list->fontMetrics().height() * 5 + 12);
  return list;
}

void CLinkPropertyPageFlows::UpdateControls() {
  // The base class runs first because the code below blanks some of the fields it has just filled;
  // in the opposite order the numbers would come back.
  CLinkPropertyPage::UpdateControls();
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = FindObject();
  // m_pFlowGroup is null until BuildPageControls has run, so it also stands for the other widgets
  // made there.
  if (!doc || !link || !m_pFlowGroup) return;
  const CKelvorNetwork& network = doc->GetNetwork();
  const int fg = network.GetCurrentFlowGroupId();
  const CLinkFlowGroup& record = *link->GetFlowGroup(fg);
  m_pFlowGroup->ShowCurrent(network);
  m_pBusLink->setChecked(record.m_bus);

  // The record holds one cruise number either way; the document's setting decides only whether it
  // is named a time or a speed.
  const bool times = doc->UsesCruiseTimes();
  m_pCruiseLabel->setText(times ? QStringLiteral("Cruise time") : QStringLiteral("Cruise speed"));
  m_pCruiseMultiplierLabel->setText(times ? QStringLiteral("Cruise time multiplier (%)")
                                          : QStringLiteral("Cruise speed multiplier (%)"));
  // A link that traffic reaches through connectors has no entry values; multipliers of 100
  // (or 0, read as 100) are left empty.
  if (link->HasInflows())
    for (int id : {IdCruise, IdBusSpeed, IdBusStopTime})
      if (CDmvEditProtocol* edit = FindEditCtrl(id)) edit->SetText(QString());
  // The base class shows the stored number, so the neutral value has to be blanked here. A record
  // with 120 and 100 shows 120 for the flow and an empty cruise multiplier.
  const std::pair<int, int> multipliers[] = {{IdFlowMultiplier, record.m_flowMultiplier},
                                             {IdCruiseMultiplier, record.m_cruiseMultiplier}};
  for (const auto& [id, value] : multipliers)
    if (value == 100 || value == 0)
      if (CDmvEditProtocol* edit = FindEditCtrl(id)) edit->SetText(QString());

  // The connectors and their flows in this flow group.
  const QString cruiseHeading = times ? QStringLiteral("Cruise Time") : QStringLiteral("Cruise Speed");
  // The lines are rebuilt from the connectors at each refresh. Clearing a tree widget keeps its
  // header, so only the third heading needs new text.
  m_pInflows->clear();
  m_pOutflows->clear();
  m_pInflows->headerItem()->setText(2, cruiseHeading);
  m_pOutflows->headerItem()->setText(2, cruiseHeading);
  int entering = 0, leaving = 0;
  CKelvorLinkConnectors::CLinkConnectorIter it(*network.GetLinkConnectors());
  for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) {
    // The ends are named from the connector's side: a connector whose out link is this link brings
    // traffic in, and one whose in link is this link takes traffic away.
    const bool in = c->GetOutLink() == link, out = c->GetInLink() == link;
    if (!in && !out) continue;
    const CLinkConnectorFlowGroup& values = *c->GetFlowGroup(fg);
    const CKelvorLink* other = in ? c->GetInLink() : c->GetOutLink();
    // The list owns the line; it keeps the other link's number for a double click.
    auto* line = new QTreeWidgetItem(in ? m_pInflows : m_pOutflows,
                                     {QString::number(other->GetNumber()), QString::number(values.m_flow),
                                      QString::number(values.m_cruise)});
    line->setData(0, Qt::UserRole, other->GetNumber());
    (in ? entering : leaving) += values.m_flow;
  }
  // With 600 entering through connectors, a uniform flow of 50, a total flow of 620 and 500 going
  // on downstream, the apparent loss is 600 + 50 - 620 = 30 and the flow leaving the network is
  // 620 - 500 = 120. Either result may be negative when the entered flows disagree; it is shown as
  // it is.
  const std::pair<int, int> figures[] = {{IdTotalEntryFlow, entering},
                                         {IdCheckUniformFlow, record.m_uniformFlow},
                                         {IdCheckTotalFlow, record.m_totalFlow},
                                         {IdApparentLoss, entering + record.m_uniformFlow - record.m_totalFlow},
                                         {IdFlowEntering, leaving},
                                         {IdFlowLeaving, record.m_totalFlow - leaving}};
  for (const auto& [id, value] : figures)
    if (auto* figure = qobject_cast<QLabel*>(FindControl(id))) figure->setText(QString::number(value));
  ApplyEnableRules(*link);
}

// The line holds a number and not a pointer, so both links and the connector are looked up afresh.
// If the other link or the connector is gone, the double click does nothing.
void CLinkPropertyPageFlows::OnConnectorDoubleClicked(bool inflow, int otherLinkNumber) {
  CKelvorDoc* doc = GetDocument();
  CKelvorLink* link = FindObject();
  if (!doc || !link) return;
  CKelvorNetwork& network = doc->GetNetwork();
  const CKelvorLink* other = network.GetLinks()->FindLink(otherLinkNumber);
  if (!other) return;
  const CKelvorLinkConnector* connector = inflow ? network.GetLinkConnectors()->FindConnectorBetween(other, link)
                                                 : network.GetLinkConnectors()->FindConnectorBetween(link, other);
  // Selecting the connector brings its properties up in place of the link's.
  if (connector) doc->SelectLinkConnector(connector);
}

// Covers the check box and the labels only. The edit fields have the matching conditions from the
// constructor, so a change to the rule has to be made in both places.
void CLinkPropertyPageFlows::ApplyEnableRules(const CKelvorLink& link) {
  const bool entry = !link.HasInflows();
  const bool bus = link.GetFlowGroup(CurrentFlowGroupId())->m_bus;
  m_pBusLink->setEnabled(entry);
  m_pCruiseLabel->setEnabled(entry && !bus);
  m_pBusSpeedLabel->setEnabled(entry && bus);
  m_pBusStopTimeLabel->setEnabled(entry && bus);
}

// Catches a multiplier entry that means the value already stored, before the base class can make a
// step of it. With 100 stored, a cleared field reads as 0, counts as 100 and equals the record, so
// nothing is changed. With 120 typed the base class takes over, as it does for the other controls.
bool CLinkPropertyPageFlows::ApplyControlValue(int controlId) {
  if (controlId == IdFlowMultiplier || controlId == IdCruiseMultiplier) {
    const CKelvorLink* link = FindObject();
    const CDmvEditProtocol* edit = FindEditCtrl(controlId);
    // An untouched field counts as applied. This matters because a multiplier of 100 is shown
    // empty, and that emptiness is not an entry.
    if (!link || !edit || !edit->IsModified()) return true;
    const CLinkFlowGroup& record = *link->GetFlowGroup(CurrentFlowGroupId());
    const int present = controlId == IdFlowMultiplier ? record.m_flowMultiplier : record.m_cruiseMultiplier;
    // 0 and an empty field stand for 100; text that is no number is refused.
    const std::optional<int> read = ReadNumber(controlId);
    if (!read) return false;
    const int typed = *read == 0 ? 100 : *read;
    if (typed == present) {
      // Puts the stored value's usual display back in place of what was typed, so a typed 100
      // becomes an empty field again.
      UpdateControls();
      return true;
    }
  }
  return CLinkPropertyPage::ApplyControlValue(controlId);
}

void CLinkPropertyPageFlows::OnBusLinkClicked(bool checked) {
  const CKelvorLink* link = FindObject();
  if (!link) return;
  const int fg = CurrentFlowGroupId();
  // The box already agrees with the record, so no undo step is made and the page is only shown
  // again.
  if (checked == link->GetFlowGroup(fg)->m_bus) {
    UpdateControls();
    return;
  }
  // The step must write to a record of the link's own, hence GetOrCreateFlowGroup. A link without
  // one reads the shared default record, and setting the flag there would alter other links as
  // well. The flow group is captured by value, so the step keeps the one that was current at the
  // click.
  ApplyObjectStep(checked ? "Bus Link" : "Not Bus Link", kCurrentFlowGroupHint,
                  [fg, checked](CKelvorLink& l) { l.GetOrCreateFlowGroup(fg)->m_bus = checked; });
}

// ---- Flares ----

CLinkPropertyPageFlares::CLinkPropertyPageFlares() : CLinkPropertyPage(kTemplateId, QStringLiteral("Flares")) {
  const int lengthIds[] = {IdLength1, IdLength2, IdLength3};
  const int satFlowIds[] = {IdSatFlow1, IdSatFlow2, IdSatFlow3};
  // The loop variable is captured by value because the lambdas run long after the loop has ended.
  // Flares are counted from 0 in the data and from 1 in the texts.
  for (int flare = 0; flare < 3; ++flare) {
    const std::string n = std::to_string(flare + 1);
    AddDataField<CFlaredLinkControl, int>(
        lengthIds[flare], CFieldReading::Int(0, 30), FlareData,
        [this, flare](const CFlaredLinkControl& d) { return d.GetFlowGroup(CurrentFlowGroupId())->GetFlareLength(flare); },
        [this, flare](CFlaredLinkControl& d, int v) { d.SetFlareLength(CurrentFlowGroupId(), flare, v, true); },
        "Edit Flare " + n + " Length", HintNetworkData, IsMajor);
    // The saturation flow belongs to the flare itself and is the same in all flow groups, so
    // neither lambda asks for the current one. The length above is held per flow group.
    AddDataField<CFlaredLinkControl, int>(
        satFlowIds[flare], CFieldReading::Int(0, 20000), FlareData,
        [flare](const CFlaredLinkControl& d) { return d.GetFlareSatFlow(flare); },
        [flare](CFlaredLinkControl& d, int v) { d.SetFlareSatFlow(flare, v, true); }, "Edit Flare " + n + " Sat Flow",
        HintNetworkData, IsMajor);
  }
}

void CLinkPropertyPageFlares::BuildPageControls() {
  m_pFlowGroup = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  AddBelow(m_pFlowGroup);
  auto* grid = new QGridLayout;
  const int lengthIds[] = {IdLength1, IdLength2, IdLength3};
  const int satFlowIds[] = {IdSatFlow1, IdSatFlow2, IdSatFlow3};
  // Row 0 and column 0 hold the headings, so flare 0 stands in column 1 and flare 2 in column 3.
  // Column 4 stays empty and takes the spare width.
  grid->addWidget(new QLabel(QStringLiteral("Effective Flare Length"), this), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Sat. Flow"), this), 2, 0);
  for (int flare = 0; flare < 3; ++flare) {
    grid->addWidget(new QLabel(QStringLiteral("Flare %1").arg(flare + 1), this), 0, flare + 1, Qt::AlignHCenter);
    CKelvorEditCtrl* length = MakeEdit(this, this, lengthIds[flare], 5);
    CKelvorEditCtrl* satFlow = MakeEdit(this, this, satFlowIds[flare], 5);
    // Named in messages by their row and column.
    SetFieldName(length, QStringLiteral("Flare %1 Effective Flare Length").arg(flare + 1));
    // The grid gives a field no label of its own, so without a name a message could not tell the
    // six fields apart.
    SetFieldName(satFlow, QStringLiteral("Flare %1 Sat. Flow").arg(flare + 1));
    grid->addWidget(length, 1, flare + 1);
    grid->addWidget(satFlow, 2, flare + 1);
  }
  grid->setColumnStretch(4, 1);
  AddBelow(grid);
}

void CLinkPropertyPageFlares::UpdateControls() {
  CLinkPropertyPage::UpdateControls();
  CKelvorDoc* doc = GetDocument();
  // The base class fills the lengths and saturation flows; only the flow group box needs the
  // network and is refreshed here.
  if (doc && FindObject() && m_pFlowGroup) m_pFlowGroup->ShowCurrent(doc->GetNetwork());
}

// ---- Give-way ----

CLinkPropertyPagePriority::CLinkPropertyPagePriority() : CLinkPropertyPage(kTemplateId, QStringLiteral("Give-way"), true) {
  using Check = void (CPriorityLinkControl::*)(int, bool);
  // For values held once per link. The getter and setter arrive as member pointers and are copied
  // into the field's lambdas, so they outlive this constructor.
  const auto add = [this](int id, CFieldReading reading, int (CPriorityLinkControl::*get)() const, Check set,
                          const char* label) {
    AddDataField<CPriorityLinkControl, int>(
        id, reading, GiveWayData, [get](const CPriorityLinkControl& d) { return (d.*get)(); },
        [set](CPriorityLinkControl& d, int v) { (d.*set)(v, true); }, label, HintNetworkData, IsMajor);
  };
  AddDataField<CPriorityLinkControl, int>(
      IdMaxOpposedFlow, CFieldReading::Int(500, 20000), GiveWayData, &CPriorityLinkControl::GetMaxOpposedFlow,
      [](CPriorityLinkControl& d, int v) { d.SetMaxOpposedFlow(v, true); }, "Edit Give-way Link Max Opposed Flow",
      HintNetworkData, IsMajor);
  // An opposing link is stored as its number, and 0 means there is none. An emptied combo reads as
  // 0 and so removes the opposing link.
  add(IdFirstOpposing, CFieldReading::Combo(0, 32767).EmptyMeans(0), &CPriorityLinkControl::GetFirstOpposingLink,
      &CPriorityLinkControl::SetFirstOpposingLink, "Edit Give-way Link First Opposing Link");
  add(IdCoefficientA1, CFieldReading::Int(0, 200), &CPriorityLinkControl::GetCoefficientA1,
      &CPriorityLinkControl::SetCoefficientA1, "Edit Give-way Link Coefficient A1");
  add(IdSecondOpposing, CFieldReading::Combo(0, 32767).EmptyMeans(0), &CPriorityLinkControl::GetSecondOpposingLink,
      &CPriorityLinkControl::SetSecondOpposingLink, "Edit Give-way Link Second Opposing Link");
  add(IdCoefficientA2, CFieldReading::Int(0, 200), &CPriorityLinkControl::GetCoefficientA2,
      &CPriorityLinkControl::SetCoefficientA2, "Edit Give-way Link Coefficient A2");
  // The one value on this page held per flow group, so it asks for the current flow group both
  // when it is read and when it is set.
  AddDataField<CPriorityLinkControl, int>(
      IdPercentFirst, CFieldReading::Int(0, 100), GiveWayData,
      [this](const CPriorityLinkControl& d) { return d.GetFlowGroup(CurrentFlowGroupId())->m_percentGivingWayToFirst; },
      [this](CPriorityLinkControl& d, int v) { d.SetPercentGivingWayToFirst(CurrentFlowGroupId(), v, true); },
      "Edit Give-way Link Opposed Flow Proportion", HintNetworkData, IsMajor);
}

void CLinkPropertyPagePriority::BuildPageControls() {
  // Must exist before the combos below, which both take it as their model. UpdateControls also
  // tests it to see whether the controls have been built.
  m_pOpposingLinks = new QStandardItemModel(this);
  QFormLayout* form = MakeForm();
  form->addRow(QStringLiteral("Opposed Maximum Flow"), MakeEdit(this, this, IdMaxOpposedFlow, 5));
  for (const auto& [comboId, coefficientId, link, coefficient] :
       {std::tuple{int(IdFirstOpposing), int(IdCoefficientA1), "First Opposing Link", "Coefficient (A1) (%)"},
        std::tuple{int(IdSecondOpposing), int(IdCoefficientA2), "Second Opposing Link", "Coefficient (A2) (%)"}}) {
    auto* combo = new CDmvPropertyComboCtrl(this, this);
    combo->setObjectName(QString::number(comboId));
    combo->setModel(m_pOpposingLinks);
    combo->setMinimumContentsLength(6);
    form->addRow(QString::fromUtf8(link), combo);
    form->addRow(QString::fromUtf8(coefficient), MakeEdit(this, this, coefficientId, 4));
  }
  AddBelow(form);
  m_pFlowGroup = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  QFormLayout* share = MakeForm();
  // The edit sits inside the flow group box to show that it changes with the flow group, but its
  // owner is still the page, which reads and applies it.
  share->addRow(QStringLiteral("Proportion of Flow Opposed by First Link Only (%)"),
                MakeEdit(this, m_pFlowGroup, IdPercentFirst, 4));
  m_pFlowGroup->AddRow(share);
  AddBelow(m_pFlowGroup);
}

// The list is filled before the base class shows the values, because emptying the model makes both
// combos lose their current entry and text. The opposing links' numbers are then written over the
// new list.
void CLinkPropertyPagePriority::UpdateControls() {
  CKelvorDoc* doc = GetDocument();
  const CKelvorLink* link = FindObject();
  if (doc && link && m_pOpposingLinks) {
    // One rebuild of the list both combos show: every major link but this one.
    m_pOpposingLinks->clear();
    for (const auto& [number, l] : doc->GetNetwork().GetLinks()->ByNumber()) {
      // The link itself is left out because it cannot be offered as opposing its own traffic, and
      // minor links are left out because the list holds major links only.
      if (l == link || !static_cast<CKelvorLink*>(l)->IsMajorLink()) continue;
      auto* item = new QStandardItem(QString::number(number));
      item->setData(number, Qt::UserRole);
      m_pOpposingLinks->appendRow(item);
    }
  }
  CLinkPropertyPage::UpdateControls();
  if (!doc || !link || !m_pFlowGroup) return;
  m_pFlowGroup->ShowCurrent(doc->GetNetwork());
  // No opposing link shows as an empty field.
  if (const CPriorityLinkControl* data = GiveWayData(*const_cast<CKelvorLink*>(link)))
    for (const auto& [id, number] : {std::pair{int(IdFirstOpposing), data->GetFirstOpposingLink()},
                                     std::pair{int(IdSecondOpposing), data->GetSecondOpposingLink()}})
      if (number == 0)
        if (auto* combo = qobject_cast<CDmvPropertyComboCtrl*>(FindControl(id))) combo->SetText(QString());
}

// ---- Timings ----

CLinkPropertyPageSignal::CLinkPropertyPageSignal() : CLinkPropertyPage(kTemplateId, QStringLiteral("Timings")) {
  AddDataField<CSignalLinkControl, int>(
      IdMinimumGreen, CFieldReading::Int(0, 300), SignalData, &CSignalLinkControl::GetMinimumGreen,
      [](CSignalLinkControl& d, int v) {
        // Read before the change, since the setter overwrites it and the restoring lambda needs
        // it. Both lambdas capture by reference, which holds because ChangeStageMinimum calls them
        // before it returns.
        const int old = d.GetMinimumGreen();
        ChangeStageMinimum(
            d, [&] { d.SetMinimumGreen(v, true); }, [&] { d.SetMinimumGreen(old, false); },
            "The value cannot be set because the cycle time is not long enough in one or more Flow Groups");
      },
      "Edit Link Minimum Green", HintNetworkData, IsMajor);
}

void CLinkPropertyPageSignal::BuildPageControls() {
  SetFieldDigits(AddEditRow(IdMinimumGreen, QStringLiteral("Link street minimum green time"), QStringLiteral("s")), 4);
  auto* ignore =
      new QCheckBox(QStringLiteral("Ignore when link runs in two or more consecutive stages"), this);
  ignore->setObjectName(QString::number(IdIgnoreConsecutive));
  // Reacts to the user's click only; the setChecked call in UpdateControls does not come through
  // here.
  connect(ignore, &QCheckBox::clicked, this, [this](bool on) { OnIgnoreConsecutiveClicked(on); });
  m_pIgnoreConsecutive = ignore;
  AddBelow(ignore);
}

void CLinkPropertyPageSignal::UpdateControls() {
  CLinkPropertyPage::UpdateControls();
  CKelvorLink* link = FindObject();
  const CSignalLinkControl* data = link ? SignalData(*link) : nullptr;
  // A link without signal data leaves the check box as it was, since there is no flag to show.
  if (!data || !m_pIgnoreConsecutive) return;
  m_pIgnoreConsecutive->setChecked(data->GetIgnoreMinGreenInConsecutiveStages());
  // With a minimum green of 0 there is nothing to ignore, so the box can be changed only while a
  // major link has a minimum above 0.
  m_pIgnoreConsecutive->setEnabled(link->IsMajorLink() && data->GetMinimumGreen() > 0);
}

void CLinkPropertyPageSignal::OnIgnoreConsecutiveClicked(bool checked) {
  CKelvorLink* link = FindObject();
  const CSignalLinkControl* data = link ? SignalData(*link) : nullptr;
  // Stops when the flag already has the wanted state, so a click that changes nothing leaves no
  // undo step.
  if (!GetDocument() || !data || checked == data->GetIgnoreMinGreenInConsecutiveStages()) return;
  ApplyObjectTransaction(
      checked ? "Ignore Link Minimum Green For Consecutive Stages" : "Don't Ignore Link Minimum Green For Consecutive Stages",
      HintNetworkData, [checked](CKelvorLink& l) {
        // The signal data is taken again from the link handed to the step, not from the pointer
        // read above, so the step depends on nothing but the captured state of the box.
        CSignalLinkControl* d = SignalData(l);
        if (!d) return;
        const bool old = d->GetIgnoreMinGreenInConsecutiveStages();
        // Clearing the flag can make the minimum count in stages where it did not before, and the
        // cycle may be too short for that. The same check as for the minimum green itself decides,
        // and on refusal the old flag returns before the exception leaves.
        ChangeStageMinimum(
            *d, [&] { d->SetIgnoreMinGreenInConsecutiveStages(checked, true); },
            [&] { d->SetIgnoreMinGreenInConsecutiveStages(old, false); },
            "This cannot be performed because the cycle time is not long enough in one or more Flow Groups");
      });
}
