/*
 * Shows the selected link connector's data for the current flow group and steps from connector to
 * connector through the network. Values are read and written for the flow group that is current at
 * the time of the call, so a change of flow group needs only a reload. The bus flag decides which
 * fields are open: cruise for ordinary connectors, bus speed and stop time for bus ones. Stepping
 * first commits what was typed, then finds the neighbour and selects it in the document.
 */
#include "properties/link_connector_properties_view.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/kelvor_network.h"
#include "properties/link_flow_pages.h"

namespace {
constexpr unsigned kCurrentFlowGroupHint = HintNetworkData | HintCurrentFlowGroupOnly;

CKelvorLinkConnector* FirstOrLastInflow(const CKelvorLink& link, bool first) {
  const CKelvorLinkConnectorList* inflows = link.GetInflowConnectors();
  // A missing list and an empty one both give null, which tells the walk to go on to the next
  // link.
  if (!inflows || inflows->GetCount() == 0) return nullptr;
  CKelvorLinkConnectorList::CLinkConnectorIter it(*inflows);
  return first ? it.First() : it.Last();
}
}  // namespace

// Orders connectors by the number of their downstream link, then by place in that link's inflow
// list. Say link 1 has inflows A and B, link 2 none and link 3 only C: forward from B passes link
// 2 and gives C, and forward from C wraps to A. Backward from A gives C, the last inflow of link
// 3. A connector without a downstream link has no neighbours.
CKelvorLinkConnector* StepLinkConnector(const CKelvorNetwork& network, CKelvorLinkConnector& from, bool forward) {
  CKelvorLink* downstream = from.GetOutLink();
  if (!downstream) return nullptr;
  if (const CKelvorLinkConnectorList* inflows = downstream->GetInflowConnectors())
    if (CKelvorLinkConnector* next = forward ? inflows->GetNextConnector(&from) : inflows->GetPreviousConnector(&from))
      return next;
  // On through the links by number, wrapping, to the first (last) connector of the next link
  // that has any; the walk ends where it began.
  const CKelvorLinks* links = network.GetLinks();
  const CKelvorLink* link = downstream;
  // As many steps as there are links lead back to the starting link: with three links, the third
  // step lands on it. A lone connector is therefore found again as its own neighbour.
  for (int n = 0; n < links->GetCount(); ++n) {
    link = forward ? links->GetNextLink(link->GetNumber()) : links->GetPreviousLink(link->GetNumber());
    if (!link) return nullptr;
    if (CKelvorLinkConnector* found = FirstOrLastInflow(*link, forward)) return found;
  }
  return nullptr;
}

CLinkConnectorPropertyPageFlow::CLinkConnectorPropertyPageFlow()
    : TKelvorObjectPage(kTemplateId, QStringLiteral("Flow Group Data")) {
  using Setter = CLinkConnectorFlowGroup* (CKelvorLinkConnector::*)(int, int, bool);
  // Builds one field from a pointer to the value and a pointer to its setter. The lambdas ask for
  // the current flow group on every call, so the defs made once in the constructor stay right when
  // it changes.
  const auto add = [this](int id, CFieldReading reading, int CLinkConnectorFlowGroup::*value, Setter set,
                          const char* label, std::function<bool(const CKelvorLinkConnector&)> enabled) {
    AddField<int>(
        id, reading,
        [this, value](const CKelvorLinkConnector& c) { return c.GetFlowGroup(CurrentFlowGroupId())->*value; },
        [this, set](CKelvorLinkConnector& c, int v) { (c.*set)(CurrentFlowGroupId(), v, true); }, label,
        kCurrentFlowGroupHint, std::move(enabled));
  };
  const auto bus = [this](const CKelvorLinkConnector& c) { return c.GetFlowGroup(CurrentFlowGroupId())->m_bus; };
  // Flow passes an empty enabled function and can be edited for bus and ordinary connectors alike;
  // the other three depend on the bus flag.
  add(IdFlow, CFieldReading::Int(10, 15000), &CLinkConnectorFlowGroup::m_flow, &CKelvorLinkConnector::SetFlow, "Edit Flow", {});
  add(IdCruise, CFieldReading::Int(1, 150), &CLinkConnectorFlowGroup::m_cruise, &CKelvorLinkConnector::SetCruiseSpeedOrTime,
      "Edit Cruise Speed/Time", [bus](const CKelvorLinkConnector& c) { return !bus(c); });
  add(IdBusSpeed, CFieldReading::Int(15, 50), &CLinkConnectorFlowGroup::m_busSpeed, &CKelvorLinkConnector::SetBusSpeed, "Edit Bus Speed", bus);
  add(IdBusStopTime, CFieldReading::Int(0, 99), &CLinkConnectorFlowGroup::m_busStopTime, &CKelvorLinkConnector::SetBusStopTime,
      "Edit Bus Stop Time", bus);
}

CKelvorLinkConnector* CLinkConnectorPropertyPageFlow::FindObject() const {
  CKelvorDoc* doc = GetDocument();
  return doc ? doc->GetDocData().GetSelectedLinkConnector() : nullptr;
}

int CLinkConnectorPropertyPageFlow::CurrentFlowGroupId() const {
  CKelvorDoc* doc = GetDocument();
  // The 0 is not used for a lookup: without a document FindObject is null too, and the callers
  // test that first.
  return doc ? doc->GetNetwork().GetCurrentFlowGroupId() : 0;
}

void CLinkConnectorPropertyPageFlow::BuildControls() {
  auto* steps = new QHBoxLayout;
  const auto stepButton = [this, steps](int id, const QString& text, bool forward) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    // Keeps Enter typed in a field from pressing this button when the page stands in a dialog.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, forward] { Step(forward); });
    steps->addWidget(button);
  };
  stepButton(IdPrevious, QStringLiteral("<< &Prev"), false);
  stepButton(IdNext, QStringLiteral("&Next >>"), true);
  steps->addStretch(1);
  // Has to come before the cast, which relies on the box layout made here. The buttons then go in
  // at 0 and the flow group box at 1, which moves the form down to 2.
  Form();  // the page's column: the form, then a stretch
  auto* column = static_cast<QBoxLayout*>(layout());
  column->insertLayout(0, steps);
  m_pFlowGroup = new CCurrentFlowGroupBox(this, IdColour, IdFlowGroupName);
  column->insertWidget(1, m_pFlowGroup);

  m_pLinks = new QLabel(this);
  m_pLinks->setObjectName(QString::number(IdLinks));
  Form()->addRow(QStringLiteral("Links:"), m_pLinks);
  CLinkPropertyPage::SetFieldDigits(AddEditRow(IdFlow, QStringLiteral("Flow (pcu/h)")), 5);
  auto* bus = new QCheckBox(QStringLiteral("Bus Link"), this);
  bus->setObjectName(QString::number(IdBusLink));
  // clicked is sent for the user's clicks but not for setChecked, so the reload in UpdateControls
  // makes no undo step.
  connect(bus, &QCheckBox::clicked, this, [this](bool on) { OnBusLinkClicked(on); });
  m_pBusLink = bus;
  Form()->addRow(bus);
  // The labels are made by hand and kept, because UpdateControls greys them along with their
  // fields.
  const auto labelled = [this](int labelId, int editId, const QString& text, QLabel*& label) {
    label = new QLabel(text, this);
    label->setObjectName(QString::number(labelId));
    auto* edit = new CKelvorEditCtrl(this, this);
    edit->setObjectName(QString::number(editId));
    CLinkPropertyPage::SetFieldDigits(edit, 4);
    Form()->addRow(label, edit);
  };
  // Left empty here, since UpdateControls picks speed or time by the document's setting.
  labelled(IdCruiseLabel, IdCruise, QString(), m_pCruiseLabel);
  labelled(IdBusSpeedLabel, IdBusSpeed, QStringLiteral("Bus speed"), m_pBusSpeedLabel);
  labelled(IdBusStopTimeLabel, IdBusStopTime, QStringLiteral("Time stationary at bus stops"), m_pBusStopTimeLabel);
}

void CLinkConnectorPropertyPageFlow::UpdateControls() {
  // The base class fills the edit fields and sets their enabled state; the rest of this method
  // handles the controls that have no def.
  CKelvorPropertyPage::UpdateControls();
  CKelvorDoc* doc = GetDocument();
  const CKelvorLinkConnector* connector = FindObject();
  if (!doc || !connector || !m_pLinks) return;
  m_pFlowGroup->ShowCurrent(doc->GetNetwork());
  const CKelvorLink* in = connector->GetInLink();
  const CKelvorLink* out = connector->GetOutLink();
  // A missing end shows as 0, so a connector into link 12 with no link before it reads 0 -> 12.
  m_pLinks->setText(QStringLiteral("%1 -> %2").arg(in ? in->GetNumber() : 0).arg(out ? out->GetNumber() : 0));
  const bool bus = connector->GetFlowGroup(CurrentFlowGroupId())->m_bus;
  m_pBusLink->setChecked(bus);
  m_pCruiseLabel->setText(doc->UsesCruiseTimes() ? QStringLiteral("Cruise Time (s)") : QStringLiteral("Cruise Speed (km/h)"));
  m_pCruiseLabel->setEnabled(!bus);
  m_pBusSpeedLabel->setEnabled(bus);
  m_pBusStopTimeLabel->setEnabled(bus);
}

void CLinkConnectorPropertyPageFlow::OnBusLinkClicked(bool checked) {
  const CKelvorLinkConnector* connector = FindObject();
  if (!connector) return;
  // Read once, so that the comparison and the change concern the same flow group.
  const int fg = CurrentFlowGroupId();
  // When the model already has the clicked state, the page is only reloaded and no undo step is
  // made.
  if (checked == connector->GetFlowGroup(fg)->m_bus) {
    UpdateControls();
    return;
  }
  ApplyObjectStep(checked ? "Bus Link" : "Not Bus Link", kCurrentFlowGroupHint,
                  [fg, checked](CKelvorLinkConnector& c) { c.GetOrCreateFlowGroup(fg)->m_bus = checked; });
}

void CLinkConnectorPropertyPageFlow::Step(bool forward) {
  if (!OnKillActive()) return;  // a value typed in a field is committed first
  // Document and connector are looked up after the commit, whose notice goes out to the views, so
  // no pointer is held across it.
  CKelvorDoc* doc = GetDocument();
  CKelvorLinkConnector* connector = FindObject();
  if (!doc || !connector) return;
  CKelvorLinkConnector* next = StepLinkConnector(doc->GetNetwork(), *connector, forward);
  // Null here means that the connector has no downstream link or that the walk found none; the
  // selection then stays.
  if (!next) return;
  // The only connector steps to itself: the panes are told all the same.
  if (next == connector) doc->UpdateAllViewsWithHint(nullptr, HintConnectorSelection);
  else doc->SelectLinkConnector(next);
}

CLinkConnectorPropertySheet::CLinkConnectorPropertySheet(CKelvorPropertiesView* pane) : CKelvorPropertySheet(pane) {
  AddPage(&m_flow);
}

CLinkConnectorPropertiesView::CLinkConnectorPropertiesView(QWidget* parent) : CKelvorPropertiesView(parent) {
  setWindowTitle(QStringLiteral("Link Connector Properties"));
  SetSheet(new CLinkConnectorPropertySheet(this));
}

CLinkConnectorPropertySheet* CLinkConnectorPropertiesView::GetConnectorSheet() const {
  // The cast rests on the constructor having given SetSheet a CLinkConnectorPropertySheet; a sheet
  // of another type there would break it.
  return static_cast<CLinkConnectorPropertySheet*>(GetSheet());
}

void CLinkConnectorPropertiesView::RefreshSheet() {
  CKelvorDoc* doc = GetSheet()->GetDocument();
  // Without a selected connector the pages are not reloaded and keep their last values.
  if (doc && doc->GetDocData().GetSelectedLinkConnector()) GetSheet()->RefreshPages();
}
