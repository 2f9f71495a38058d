/*
 * Asks for a route's name, or for one link out of a list drawn from the network. The name lives in
 * a free-text field from the constructor until GetName reads it back. The link list is filled on
 * first show: the base dialog picks one of three fills from the end link and the direction, and
 * the derived dialog runs the network's links through a test. Accepting copies the selected row's
 * number into a member, so the caller reads its choice after the dialog has closed.
 */
#include "properties/route_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "properties/property_dialogs.h"
#include "properties/typed_fields.h"

namespace {
// Never read here: its constructor enters the dialog in the list of text-field dialogs at program
// start.
const CTextFieldDialog kRouteNameTexts(typeid(CDlgTDRouteNew), "Route Name");
}  // namespace

CDlgTDRouteNew::CDlgTDRouteNew(std::string name, QWidget* parent)
    : QDialog(parent), m_pName(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Route Name"));
  m_pName->setObjectName(QString::number(IdName));
  // A name of any length: the field shows the ends of a long one, and OK gives it back whole.
  DeclareFreeTextField(m_pName);
  // Must follow the declaration, which makes the keeper that takes the whole text. Without a
  // keeper the text would go straight into the line edit and be cut at Qt's default length limit.
  SetFieldText(m_pName, std::move(name));
  m_pName->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Route Name"), m_pName);
  layout->addLayout(form);
  layout->addWidget(MakeOkCancelButtons(*this));
  m_pName->selectAll();
  m_pName->setFocus();
}

// FieldText asks the field's keeper, not the line edit, whose own text may be only a part of a
// long name.
std::string CDlgTDRouteNew::GetName() const { return FieldText(m_pName); }

CDlgTDRouteNewLink::CDlgTDRouteNewLink(int endLinkNumber, bool downstream, QWidget* parent)
    : QDialog(parent), m_nEndLinkNumber(endLinkNumber), m_bDownstream(downstream), m_pList(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Add Link to Route"));
  m_pList->setObjectName(QString::number(IdLinks));
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  // Link numbers in a fixed-pitch font line up as "%4d" means them to.
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  m_pList->setFont(fixed);
  // A double click goes through the virtual accept(), so the number is stored before the dialog
  // closes.
  connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Link No. to Add"), this));
  layout->addWidget(m_pList, 1);
  layout->addWidget(MakeOkCancelButtons(*this));
}

// Kept out of the constructor because the fills are pure virtual there and the derived part does
// not exist yet. The flag is set first, so a call made before the dialog is shown replaces the
// automatic fill.
void CDlgTDRouteNewLink::OnInitDialog() {
  m_bFilled = true;
  // An end of 0 is tested first, so the direction has no effect on an empty route. With end 12 and
  // downstream true, FillDownstreamCandidates(12) runs.
  if (m_nEndLinkNumber == 0)
    FillAllLinks();
  else if (m_bDownstream)
    FillDownstreamCandidates(m_nEndLinkNumber);
  else
    FillUpstreamCandidates(m_nEndLinkNumber);
}

// Qt sends this each time the dialog is shown; the flag keeps the list and its selection on later
// shows.
void CDlgTDRouteNewLink::showEvent(QShowEvent* event) {
  if (!m_bFilled) OnInitDialog();
  QDialog::showEvent(event);
}

void CDlgTDRouteNewLink::ClearLinks() { m_pList->clear(); }

// The item is appended to and owned by the list given as its parent. The number also goes in as
// item data, so no reader has to parse the padded text: 7 shows as three spaces and "7", while
// 12345 simply runs wider.
void CDlgTDRouteNewLink::AddLink(int linkNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", linkNumber);
  auto* item = new QListWidgetItem(QString::fromLatin1(text), m_pList);
  item->setData(Qt::UserRole, linkNumber);
}

// An empty list stays without a selection, which accept() turns into 0.
void CDlgTDRouteNewLink::SelectFirst() {
  if (m_pList->count() > 0) m_pList->setCurrentRow(0);
}

std::vector<int> CDlgTDRouteNewLink::GetOfferedLinks() const {
  std::vector<int> numbers;
  for (int row = 0; row < m_pList->count(); ++row) numbers.push_back(m_pList->item(row)->data(Qt::UserRole).toInt());
  return numbers;
}

// OK with nothing selected still closes the dialog, with number 0, so the opener has to test for 0
// as well as for the dialog's result.
void CDlgTDRouteNewLink::accept() {
  const QList<QListWidgetItem*> selected = m_pList->selectedItems();
  m_nLinkNumber = selected.isEmpty() ? 0 : selected.front()->data(Qt::UserRole).toInt();
  QDialog::accept();
}

CDlgKelvorTDRouteNewLink::CDlgKelvorTDRouteNewLink(const CKelvorNetwork& network, int endLinkNumber, bool downstream,
                                                   QWidget* parent)
    : CDlgTDRouteNewLink(endLinkNumber, downstream, parent), m_network(network) {}

// Clearing first lets a repeated fill start over instead of doubling the rows.
template <class Test>
void CDlgKelvorTDRouteNewLink::FillLinks(Test test) {
  ClearLinks();
  for (const auto& [number, link] : m_network.GetLinks()->ByNumber())
    if (test(link)) AddLink(number);
  SelectFirst();
}

void CDlgKelvorTDRouteNewLink::FillAllLinks() {
  FillLinks([](const CLink*) { return true; });
}

// The preference is tested before the end link is looked up, so it offers every link even when the
// end is unknown. Otherwise an unknown end fails the test for each link and leaves the list empty.
void CDlgKelvorTDRouteNewLink::FillUpstreamCandidates(int linkNumber) {
  if (Preferences().AllowCreationOfDisconnectedRoutes) return FillAllLinks();
  const CLink* end = m_network.GetLinks()->FindLink(linkNumber);
  const CKelvorLinkConnectors& connectors = *m_network.GetLinkConnectors();
  FillLinks([&](const CLink* link) { return end && connectors.FindConnectorBetween(link, end); });
}

void CDlgKelvorTDRouteNewLink::FillDownstreamCandidates(int linkNumber) {
  if (Preferences().AllowCreationOfDisconnectedRoutes) return FillAllLinks();
  const CLink* end = m_network.GetLinks()->FindLink(linkNumber);
  const CKelvorLinkConnectors& connectors = *m_network.GetLinkConnectors();
  // The argument order carries the direction: with end 20 and candidate 31 this asks for (20, 31),
  // where the upstream fill asks for (31, 20).
  FillLinks([&](const CLink* link) { return end && connectors.FindConnectorBetween(end, link); });
}
