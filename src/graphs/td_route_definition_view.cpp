/*
 * Shows a document's routes in a table beside the links of the current route, and turns the
 * buttons into edits of those routes. The base view reaches routes, current route, setting and
 * add-link dialog through virtual calls, which the derived view answers from the document and the
 * preferences. The table model stores no rows and asks the view each time. An edit command takes
 * any input first, then sets an undo checkpoint, changes the route and calls OnRoutesChanged; the
 * resulting document update comes back through OnUpdate to Refresh, which rebuilds everything
 * shown. The chosen link's position and the refreshing flag are the state the view itself carries
 * between these calls.
 */
#include "graphs/td_route_definition_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "graphs/td_document.h"
#include "model/kelvor_network.h"
#include "model/links.h"
#include "model/preferences.h"
#include "model/td_routes.h"
#include "properties/property_dialogs.h"
#include "properties/route_dialogs.h"
#include "viewcore/td_graph_view_logic.h"
#include "document/shown_text.h"

namespace {

// A column's cells and heading: centred or to the left, always in the middle of their height.
int ColumnAlignment(int column) {
  // A column number outside the table falls back to left alignment instead of indexing past the
  // end.
  const auto columns = TDRouteColumns();
  const bool centred = column >= 0 && column < int(columns.size()) && columns[std::size_t(column)].centred;
  return int((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace

// ---- CTDRouteListModel ----

int CTDRouteListModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent answers 0, as does a view without routes.
  const CTDRoutes* routes = m_view.GetRoutes();
  return parent.isValid() || routes == nullptr ? 0 : routes->GetCount();
}

int CTDRouteListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(TDRouteColumns().size());
}

// Rows count from 0 and route positions from 1, so row 0 shows the route at position 1. A position
// without a route gives an empty value, as do roles other than text and alignment.
QVariant CTDRouteListModel::data(const QModelIndex& index, int role) const {
  const CTDRoutes* routes = m_view.GetRoutes();
  const CTDRoute* route = routes != nullptr ? routes->GetRoute(index.row() + 1) : nullptr;
  if (route == nullptr) return {};
  if (role == Qt::DisplayRole) return ShownText(TDRouteColumnText(*route, index.column()));
  if (role == Qt::TextAlignmentRole) return ColumnAlignment(index.column());
  return {};
}

QVariant CTDRouteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const auto columns = TDRouteColumns();
  if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size())) return {};
  if (role == Qt::DisplayRole) return QString::fromLatin1(columns[std::size_t(section)].heading);
  if (role == Qt::TextAlignmentRole) return ColumnAlignment(section);
  return {};
}

// Nothing is stored here to reload: the empty begin/end pair makes attached views drop what they
// know and ask for row count and cells again. It also clears the table's selection, which Refresh
// then sets anew.
void CTDRouteListModel::Reset() {
  beginResetModel();
  endResetModel();
}

// ---- CTDRouteDefinitionView ----

CTDRouteDefinitionView::CTDRouteDefinitionView(QWidget* parent)
    : CResizeableFormView(kFormId, parent),
      m_pModel(new CTDRouteListModel(*this)),
      m_pRouteList(new QTableView),
      m_pLinks(new QListWidget),
      m_pNewRoute(new QPushButton(QStringLiteral("New Route"))),
      m_pRename(new QPushButton(QStringLiteral("Rename"))),
      m_pDeleteRoute(new QPushButton(QStringLiteral("Delete Route"))),
      m_pAddDownstream(new QPushButton(QStringLiteral("Add Downstream Link"))),
      m_pAddUpstream(new QPushButton(QStringLiteral("Add Upstream Link"))),
      m_pDeleteDownstream(new QPushButton(QStringLiteral("Delete Downstream"))),
      m_pDeleteUpstream(new QPushButton(QStringLiteral("Delete Upstream"))),
      m_pAllowDisconnected(new QCheckBox(QStringLiteral("Allow disconnected routes to be created"))) {
  m_pOwnerWindow = this;
  // QTableView does not take ownership of its model, so the view becomes the model's parent and
  // deletes it.
  m_pModel->setParent(this);
  // Each control's id becomes its object name as decimal text; Button() finds a button by turning
  // that text back into a number.
  const std::pair<QWidget*, int> ids[] = {
      {m_pRouteList, IdRoutes},          {m_pLinks, IdLinks},
      {m_pNewRoute, IdNewRoute},         {m_pRename, IdRename},
      {m_pDeleteRoute, IdDeleteRoute},   {m_pAddDownstream, IdAddDownstream},
      {m_pAddUpstream, IdAddUpstream},   {m_pDeleteDownstream, IdDeleteDownstream},
      {m_pDeleteUpstream, IdDeleteUpstream}, {m_pAllowDisconnected, IdAllowDisconnected}};
  for (auto [widget, id] : ids) widget->setObjectName(QString::number(id));

  // The routes: one row a route, the current one selected.
  m_pRouteList->setModel(m_pModel);
  m_pRouteList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pRouteList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pRouteList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pRouteList->setShowGrid(true);
  m_pRouteList->verticalHeader()->hide();
  m_pRouteList->verticalHeader()->setDefaultSectionSize(m_pRouteList->fontMetrics().height() + 4);
  m_pRouteList->horizontalHeader()->setStretchLastSection(true);
  // The list's widths, widened where the screen's font needs more for a heading.
  const QFontMetrics headingFont = m_pRouteList->horizontalHeader()->fontMetrics();
  int c = 0;
  // The wider of the two widths wins. With a listed width of 40, a heading 50 pixels wide gives
  // 66, while one 20 pixels wide needs just 36 and leaves 40.
  for (const CTDRouteColumn& column : TDRouteColumns()) {
    const int headingWidth = headingFont.horizontalAdvance(QString::fromLatin1(column.heading)) + 16;
    m_pRouteList->setColumnWidth(c++, std::max(column.width, headingWidth));
  }

  auto* layout = new QHBoxLayout(this);
  auto* routes = new QGroupBox(QStringLiteral("Routes"));
  auto* routesColumn = new QVBoxLayout(routes);
  routesColumn->addWidget(m_pRouteList, 1);
  auto* routeButtons = new QHBoxLayout;
  routeButtons->addWidget(m_pNewRoute);
  routeButtons->addWidget(m_pRename);
  routeButtons->addWidget(m_pDeleteRoute);
  routeButtons->addStretch(1);
  routesColumn->addLayout(routeButtons);
  layout->addWidget(routes, 3);

  auto* edit = new QGroupBox(QStringLiteral("Edit Route"));
  auto* editGrid = new QGridLayout(edit);
  editGrid->addWidget(new QLabel(QStringLiteral("Links in Route")), 0, 0);
  QFont fixed(QStringLiteral("Monospace"));
  // The hint makes Qt choose another typewriter font where no family of that name is installed.
  fixed.setStyleHint(QFont::TypeWriter);
  m_pLinks->setFont(fixed);
  m_pLinks->setSelectionMode(QAbstractItemView::SingleSelection);
  editGrid->addWidget(m_pLinks, 1, 0, 5, 1);
  editGrid->addWidget(m_pAddDownstream, 1, 1);
  editGrid->addWidget(m_pAddUpstream, 2, 1);
  editGrid->addWidget(m_pDeleteDownstream, 3, 1);
  editGrid->addWidget(m_pDeleteUpstream, 4, 1);
  // The links list spans rows 1 to 5 while the four buttons fill rows 1 to 4. Row 5 takes the
  // spare height, which keeps the buttons together at the top.
  editGrid->setRowStretch(5, 1);
  editGrid->addWidget(m_pAllowDisconnected, 6, 0, 1, 2);
  layout->addWidget(edit, 2);

  // This must come after setModel, which gives the table a new selection model. The flag keeps out
  // the selection changes that Refresh makes itself; otherwise they would set the current route
  // and start another update from inside the refresh.
  connect(m_pRouteList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_bRefreshing) OnRouteListSelectionChanged();
  });
  connect(m_pLinks, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_bRefreshing) OnLinkSelectionChanged();
  });
  connect(m_pNewRoute, &QPushButton::clicked, this, [this] { OnNewRoute(); });
  connect(m_pRename, &QPushButton::clicked, this, [this] { OnRename(); });
  connect(m_pDeleteRoute, &QPushButton::clicked, this, [this] { OnDeleteRoute(); });
  connect(m_pAddDownstream, &QPushButton::clicked, this, [this] { OnAddDownstreamLink(); });
  connect(m_pAddUpstream, &QPushButton::clicked, this, [this] { OnAddUpstreamLink(); });
  connect(m_pDeleteDownstream, &QPushButton::clicked, this, [this] { OnDeleteDownstream(); });
  connect(m_pDeleteUpstream, &QPushButton::clicked, this, [this] { OnDeleteUpstream(); });
  // The clicked signal comes from the user alone, not from setChecked, so Refresh can set the box
  // without writing the setting back.
  connect(m_pAllowDisconnected, &QCheckBox::clicked, this, [this](bool checked) { OnAllowDisconnected(checked); });
}

CTDRouteDefinitionView::~CTDRouteDefinitionView() = default;

// Looks through the seven push buttons only; the id of a list or of the check box gives null.
QPushButton* CTDRouteDefinitionView::Button(int id) const {
  for (QPushButton* b : {m_pNewRoute, m_pRename, m_pDeleteRoute, m_pAddDownstream, m_pAddUpstream,
                         m_pDeleteDownstream, m_pDeleteUpstream})
    if (b->objectName().toInt() == id) return b;
  return nullptr;
}

// The base view has no links to offer. AddLink treats the null dialog like a cancelled one.
std::unique_ptr<CDlgTDRouteNewLink> CTDRouteDefinitionView::CreateAddLinkDialog(int, bool) { return nullptr; }

// Searches by id on each call instead of keeping a pointer, so a route that has since been deleted
// is not held on to here.
CTDRoute* CTDRouteDefinitionView::GetCurrentRoute() const {
  const CTDRoutes* routes = GetRoutes();
  return routes != nullptr ? routes->FindRouteById(GetCurrentRouteId()) : nullptr;
}

void CTDRouteDefinitionView::OnInitialUpdate() {
  Refresh();
  CResizeableFormView::OnInitialUpdate();
}

// Sender and hint make no difference: each update rebuilds the whole form.
void CTDRouteDefinitionView::OnUpdate(QWidget*, unsigned) { Refresh(); }

// Rebuilds the table, the links list and the button states from the current route, with the
// refreshing flag set throughout so that the selection handlers stay quiet. Without a current
// route the links list stays empty and no row is selected.
void CTDRouteDefinitionView::Refresh() {
  m_bRefreshing = true;
  const CTDRoutes* routes = GetRoutes();
  const CTDRoute* current = GetCurrentRoute();

  m_pModel->Reset();
  m_pRouteList->clearSelection();
  if (current != nullptr) {
    // Positions start at 1, so the route at position 3 is selected in row 2.
    m_pRouteList->selectRow(current->GetPosition() - 1);
    m_pRouteList->scrollTo(m_pModel->index(current->GetPosition() - 1, 0));
  }

  m_pLinks->clear();
  if (current != nullptr) {
    CTDRoute::CTDLinkIter it(*current);
    for (const CTDLink* link = it.First(); link != nullptr; link = it.Next()) {
      auto* item = new QListWidgetItem(QString::fromStdString(TDLinkItemText(link->GetLinkNumber())), m_pLinks);
      item->setData(Qt::UserRole, link->GetLinkNumber());
    }
    // The stored position is left alone when it lies outside the list. With position 4 and three
    // links, no row is highlighted, yet the 4 remains and is passed on to the command state below.
    if (m_nLinkPosition >= 0 && m_nLinkPosition < m_pLinks->count()) m_pLinks->setCurrentRow(m_nLinkPosition);
  }

  // An empty route has no end links to fetch; both pointers then stay null and both candidate
  // answers below are false.
  const bool hasLinks = current != nullptr && current->GetCount() > 0;
  const CTDLink* first = hasLinks ? current->GetLinkConst(0) : nullptr;
  const CTDLink* last = hasLinks ? current->GetLinkConst(unsigned(current->GetCount() - 1)) : nullptr;
  // Links can be added only at the ends, so the first link is asked for upstream candidates and
  // the last for downstream ones. For a route of links 5, 8 and 12 that means 5 and 12.
  const CTDRouteCommandState state =
      routes == nullptr ? CTDRouteCommandState{}
                        : GetTDRouteCommandState(*routes, current, m_nLinkPosition,
                                                 first != nullptr && HasUpstreamCandidates(first->GetLinkNumber()),
                                                 last != nullptr && HasDownstreamCandidates(last->GetLinkNumber()));
  m_pNewRoute->setEnabled(state.newRoute);
  m_pRename->setEnabled(state.rename);
  m_pDeleteRoute->setEnabled(state.deleteRoute);
  m_pAddDownstream->setEnabled(state.addDownstream);
  m_pAddUpstream->setEnabled(state.addUpstream);
  m_pDeleteDownstream->setEnabled(state.deleteDownstream);
  m_pDeleteUpstream->setEnabled(state.deleteUpstream);
  m_pAllowDisconnected->setChecked(GetAllowDisconnectedRoutes());
  m_bRefreshing = false;
}

// An empty selection passes null on, leaving no current route. Where there is a document, its
// update brings this view back to Refresh through OnUpdate; without one, Refresh is called
// directly.
void CTDRouteDefinitionView::OnRouteListSelectionChanged() {
  const QModelIndexList rows = m_pRouteList->selectionModel()->selectedRows();
  const CTDRoutes* routes = GetRoutes();
  const CTDRoute* route = rows.isEmpty() || routes == nullptr ? nullptr : routes->GetRoute(rows.front().row() + 1);
  SetCurrentRoute(route);
  // A choice of route changes no data: every view, this one too, is told without a mark.
  if (CMultiViewDocument* doc = GetDocument())
    doc->UpdateAllViews(nullptr, 0);
  else
    Refresh();
}

void CTDRouteDefinitionView::OnLinkSelectionChanged() {
  const QList<QListWidgetItem*> selected = m_pLinks->selectedItems();
  // The row must be stored before Refresh, which clears the list and selects again from this
  // position. Other views are not told, as the chosen link belongs to this view alone.
  m_nLinkPosition = selected.isEmpty() ? -1 : m_pLinks->row(selected.front());
  Refresh();
}

// The text is moved into the dialog, so a caller must pass a string it can lose. OnRename passes
// its own copy, and cancelling leaves the route's name as it was.
bool CTDRouteDefinitionView::AskRouteName(std::string& name) {
  CDlgTDRouteNew dialog(std::move(name), this);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  name = dialog.GetName();
  return true;
}

void CTDRouteDefinitionView::OnNewRoute() {
  CTDRoutes* routes = GetRoutes();
  // The collection takes no route beyond the 99th: the command is off then.
  if (routes == nullptr || routes->GetCount() >= kMaxRoutes) return;
  std::string name = kNewRouteName;
  if (!AskRouteName(name)) return;
  // Set after the dialog, so that cancelling leaves no undo step, and before the first change, so
  // that the step covers it.
  AddUndoCheckpoint("Add New Route");
  // The new route goes to the end: with three routes it gets position 4.
  CTDRoute* route = routes->CreateRoute(routes->GetCount() + 1);
  if (route == nullptr) return;
  route->SetName(std::move(name));
  SetCurrentRoute(route);
  OnRoutesChanged();
}

void CTDRouteDefinitionView::OnRename() {
  CTDRoute* route = GetCurrentRoute();
  if (route == nullptr) return;
  std::string name = route->GetName();
  if (!AskRouteName(name)) return;
  AddUndoCheckpoint("Rename Route");
  // The name is handed over, not copied: it may run to megabytes.
  GetCurrentRoute()->SetName(std::move(name));
  OnRoutesChanged();
}

void CTDRouteDefinitionView::OnDeleteRoute() {
  CTDRoute* route = GetCurrentRoute();
  if (route == nullptr) return;
  // Read before the deletion, after which the route pointer must not be used.
  const int position = route->GetPosition();
  AddUndoCheckpoint("Delete Route");
  CTDRoutes* routes = GetRoutes();
  routes->DeleteRoute(position);
  // The route now standing at the freed position becomes current, so deleting the second of four
  // selects the former third. A null answer leaves no route current.
  SetCurrentRoute(routes->GetRoute(position));
  OnRoutesChanged();
}

// Shared by both add commands. The link at the chosen end is what the dialog starts from: for
// links 5, 8 and 12, downstream passes 12 and upstream 5, while an empty route passes 0.
void CTDRouteDefinitionView::AddLink(bool downstream) {
  CTDRoute* route = GetCurrentRoute();
  if (route == nullptr) return;
  const int count = route->GetCount();
  const int end = count == 0 ? 0 : route->GetLinkConst(downstream ? unsigned(count - 1) : 0u)->GetLinkNumber();
  std::unique_ptr<CDlgTDRouteNewLink> dialog = CreateAddLinkDialog(end, downstream);
  // No dialog, a cancelled one and link number 0 all end here, before the checkpoint, so none of
  // them leaves an undo step.
  if (dialog == nullptr || RunModal(*dialog) != QDialog::Accepted || dialog->GetLinkNumber() == 0) return;
  AddUndoCheckpoint(downstream ? "Add Downstream Link to Route" : "Add Upstream Link to Route");
  route = GetCurrentRoute();
  if (downstream)
    route->AddDownstreamLink(dialog->GetLinkNumber());
  else
    route->AddUpstreamLink(dialog->GetLinkNumber());
  OnRoutesChanged();
}

void CTDRouteDefinitionView::OnAddDownstreamLink() { AddLink(true); }
void CTDRouteDefinitionView::OnAddUpstreamLink() { AddLink(false); }

// The position outlives refreshes and changes of route, so it is checked against the current
// route's own count. Position 4 on a route of three links returns with no undo step and no change.
void CTDRouteDefinitionView::OnDeleteDownstream() {
  CTDRoute* route = GetCurrentRoute();
  if (route == nullptr || m_nLinkPosition < 0 || m_nLinkPosition >= route->GetCount()) return;
  AddUndoCheckpoint("Delete Downstream Links from Route");
  GetCurrentRoute()->DeleteLinksDownstreamFrom(m_nLinkPosition);
  OnRoutesChanged();
}

// Follows the same checks and order as OnDeleteDownstream, cutting on the other side of the chosen
// link.
void CTDRouteDefinitionView::OnDeleteUpstream() {
  CTDRoute* route = GetCurrentRoute();
  if (route == nullptr || m_nLinkPosition < 0 || m_nLinkPosition >= route->GetCount()) return;
  AddUndoCheckpoint("Delete Upstream Links from Route");
  GetCurrentRoute()->DeleteLinksUpstreamTo(m_nLinkPosition);
  OnRoutesChanged();
}

// The setting feeds the candidate answers, so Refresh is needed to bring the two add buttons up to
// date. No route changes, hence no checkpoint and no call to OnRoutesChanged.
void CTDRouteDefinitionView::OnAllowDisconnected(bool allow) {
  SetAllowDisconnectedRoutes(allow);
  Refresh();
}

// ---- CKelvorTDRouteDefinitionView ----

CKelvorDoc* CKelvorTDRouteDefinitionView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CTDRoutes* CKelvorTDRouteDefinitionView::GetRoutes() { return GetDocumentTDRoutes(GetKelvorDoc()); }
const CTDRoutes* CKelvorTDRouteDefinitionView::GetRoutes() const { return GetDocumentTDRoutes(GetKelvorDoc()); }

int CKelvorTDRouteDefinitionView::GetCurrentRouteId() const { return GetDocumentCurrentTDRouteId(GetKelvorDoc()); }

// Only records the choice, and does nothing without a document. Telling the views is left to the
// caller, which does so after this call.
void CKelvorTDRouteDefinitionView::SetCurrentRoute(const CTDRoute* route) {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->GetDocData().SetCurrentTDRoute(route);
}

namespace {
// Whether some link connector of the network leaves (or, for the other end, enters) the link.
bool HasConnectorAt(CKelvorDoc* doc, int linkNumber, bool leaving) {
  if (doc == nullptr) return false;
  for (const auto& entry : doc->GetNetwork().GetLinkConnectors()->Entries()) {
    const CLinkConnector* connector = entry.second;
    // A connector's in-link is the one it leaves and its out-link the one it enters. A connector
    // from link 5 to link 8 therefore matches 5 when leaving is true and 8 when it is false. A
    // missing end is skipped.
    const CLink* end = leaving ? connector->GetInLinkBase() : connector->GetOutLinkBase();
    if (end != nullptr && end->GetNumber() == linkNumber) return true;
  }
  return false;
}
}  // namespace

// A candidate before the link needs a connector that enters it. When disconnected routes are
// allowed the answer is true at once and the connectors are not searched.
bool CKelvorTDRouteDefinitionView::HasUpstreamCandidates(int linkNumber) const {
  return GetAllowDisconnectedRoutes() || HasConnectorAt(GetKelvorDoc(), linkNumber, false);
}

// The mirror case: a candidate after the link needs a connector that leaves it.
bool CKelvorTDRouteDefinitionView::HasDownstreamCandidates(int linkNumber) const {
  return GetAllowDisconnectedRoutes() || HasConnectorAt(GetKelvorDoc(), linkNumber, true);
}

std::unique_ptr<CDlgTDRouteNewLink> CKelvorTDRouteDefinitionView::CreateAddLinkDialog(int endLinkNumber,
                                                                                      bool downstream) {
  CKelvorDoc* doc = GetKelvorDoc();
  // Without a document there is no network to choose from; the null result makes AddLink stop
  // quietly.
  if (doc == nullptr) return nullptr;
  return std::make_unique<CDlgKelvorTDRouteNewLink>(doc->GetNetwork(), endLinkNumber, downstream, this);
}

// The edit commands do not call Refresh themselves, so this view shows their result only through
// the update sent here. Unlike a mere choice of route, which goes out with hint 0, an edit is
// announced as changed network data.
void CKelvorTDRouteDefinitionView::OnRoutesChanged() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
}

bool CKelvorTDRouteDefinitionView::GetAllowDisconnectedRoutes() const {
  // The preference is a number: any value but 0 counts as allowed, and the setter below stores 1
  // or 0.
  return Preferences().AllowCreationOfDisconnectedRoutes != 0;
}

void CKelvorTDRouteDefinitionView::SetAllowDisconnectedRoutes(bool allow) {
  Preferences().AllowCreationOfDisconnectedRoutes = allow ? 1 : 0;
}

// ---- CKelvorTDRouteDefinitionViewChildFrame ----

CKelvorTDRouteDefinitionViewChildFrame::CKelvorTDRouteDefinitionViewChildFrame(CMultiViewDocument* document,
                                                                               CKelvorTDRouteDefinitionView* view)
    : CMultiViewChildFrame(document), m_pView(view) {
  // The first argument is the bar beside the view; this window has none, as the form fills it
  // alone.
  SetBarAndView(nullptr, view);
  SetCaption(QStringLiteral("Route Definition View"));
  resize(690, 340);
}
