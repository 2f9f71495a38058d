/*
 * Draws the current route's time-distance diagram, lets the mouse drag its timings, and sets
 * beside it a form for choosing the route, the number of cycles and the direction. CTDGraphView
 * does the drawing, hit testing and dragging, and asks for its route and settings through methods
 * that CKelvorTDGraphView answers from the document and the preferences. The form writes the
 * chosen route to the document data and the other two settings to the preferences, then refreshes
 * itself and updates the other views, which read the values again as they redraw. The child frame
 * joins form and diagram in a splitter.
 */
#include "graphs/td_graph_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "document/change_hints.h"
#include "document/document_commands.h"
#include "document/kelvor_doc.h"
#include "graphs/td_document.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/td_routes.h"
#include "platform/draw_text.h"
#include "properties/typed_fields.h"
#include "viewcore/td_graph_view_logic.h"
#include "viewcore/td_graph_view_renderer.h"
#include "viewkit/metric_client_mapping.h"
#include "viewkit/widget_dc.h"
#include "viewkit/elided_label.h"
#include "document/shown_text.h"

namespace {

constexpr unsigned kTimingsHint = HintNetworkData | HintCurrentFlowGroupOnly;  // 513
// Serves both as the hit tolerance and as half the side of the square in which a tool tip stays,
// so a change affects both.
constexpr int kToolTipPixels = 3;

// The drag's checkpoints and change hints go to the view.
class CViewDragHost : public CTDDragHost {
public:
  explicit CViewDragHost(CTDGraphView& view) : m_view(view) {}
  void AddUndoCheckpoint(const std::string& label) override { m_view.CViewWithUndo::AddUndoCheckpoint(label); }
  void OnTimingsEdited() override { m_view.OnTimingsEdited(); }

private:
  CTDGraphView& m_view;
};

}  // namespace

// ---- CTDGraphView ----

CTDGraphView::CTDGraphView(QWidget* parent) : COSBView(parent) {
  setMouseTracking(true);
  setMinimumSize(150, 100);
}

CTDRoute* CTDGraphView::GetCurrentRoute() const {
  const CTDRoutes* routes = GetRoutes();
  return routes != nullptr ? routes->FindRouteById(GetCurrentRouteId()) : nullptr;
}

// Drawing and the mouse handlers go through this, so a route that is not drawn cannot be hovered
// or dragged.
CTDRoute* CTDGraphView::GetDrawnRoute() const {
  CTDRoute* route = GetCurrentRoute();
  return route != nullptr && route->IsConnected() ? route : nullptr;
}

void CTDGraphView::OnPrepareDC(CDeviceContext& dc) { PrepareMetricClientMapping(dc, *this); }

CRect CTDGraphView::GetClientArea() const { return GetMetricClientArea(*this); }

CPoint CTDGraphView::ToLogical(const QPoint& device) const { return MetricPointFromDevice(*this, device); }

int CTDGraphView::GetHitTolerance() const {
  CWidgetDC dc(this);
  PrepareMetricClientMapping(dc, *this);
  CPoint corners[2] = {{0, 0}, {kToolTipPixels, kToolTipPixels}};
  dc.DPtoLP(corners, 2);
  // Each converted point includes the mapping's origin, so the difference is taken: if 3 pixels
  // span logical x 500 to 530, the tolerance is 30. Hit tests compare in logical units, hence the
  // conversion.
  return corners[1].x - corners[0].x;
}

// Built anew for each use from the current area, direction, cycle time and number of cycles, so
// painting, hit tests and drags work on the same geometry after a resize or an edit.
CTDGraphViewRenderer CTDGraphView::CreateRenderer(const CTDRoute* route) const {
  return CTDGraphViewRenderer(GetClientArea(), route, GetDisplayDirection(), GetCycleTime(), GetNumberOfCycles());
}

void CTDGraphView::OnDraw(CDeviceContext& dc) {
  if (const CTDRoute* route = GetDrawnRoute()) {
    CTDGraphViewRenderer renderer = CreateRenderer(route);
    renderer.DrawInto(dc);
    return;
  }
  // The message in the screen's variable font, one line centred in the client area.
  dc.SetMapMode(MM_TEXT);
  // The message is placed by the widget's pixel rectangle, so the metric mapping and its origins
  // must not stay in force.
  dc.SetViewportOrg(0, 0);
  dc.SetWindowOrg(0, 0);
  const CFont oldFont = dc.SelectObject(CFont(StockFont(ANSI_VAR_FONT)));
  CRect client = ToCRect(rect());
  dc.DrawText(kNoRouteMessage, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

void CTDGraphView::OnUpdate(QWidget*, unsigned) { update(); }

void CTDGraphView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Only a drawn route can be dragged: an unconnected one shows just the message.
  CTDRoute* route = GetDrawnRoute();
  if (route == nullptr) return;
  m_bCaptured = true;
  m_drag.Press(CreateRenderer(route), *route, ToLogical(event->position().toPoint()), GetHitTolerance());
}

void CTDGraphView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint device = event->position().toPoint();
  CTDRoute* route = GetDrawnRoute();
  if (route == nullptr) {
    unsetCursor();
    return;
  }
  // With the button down but no drag under way, the kind is None and the pointer is tracked as if
  // hovering.
  if (!(event->buttons() & Qt::LeftButton) || m_drag.GetKind() == CTDGraphDrag::EKind::None) {
    TrackHover(device);
    return;
  }
  const bool stageChange = m_drag.GetKind() == CTDGraphDrag::EKind::StageChange;
  ShowToolTip(*route, stageChange ? m_drag.GetStageChangeDrag() : m_drag.GetOffsetDrag(), stageChange, device);
  // Needed just for this call: through it the drag asks for undo checkpoints and reports edited
  // timings, and the view passes those to its document.
  CViewDragHost host(*this);
  m_drag.Move(CreateRenderer(route), *route, ToLogical(device), host);
}

void CTDGraphView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_drag.Release();
  m_bCaptured = false;
}

void CTDGraphView::TrackHover(const QPoint& device) {
  // mouseMoveEvent calls this only with a drawn route, which the code below relies on when it
  // dereferences the pointer.
  CTDRoute* route = GetDrawnRoute();
  const CTDGraphViewRenderer renderer = CreateRenderer(route);
  const CPoint point = ToLogical(device);
  const int tolerance = GetHitTolerance();
  // Stage changes are tested before stages, so a point within reach of both counts as a stage
  // change, with the up arrow and its own tip.
  if (const CTDDiagramHit hit = HitTestTDStageChanges(renderer, *route, point, tolerance); hit.IsHit()) {
    setCursor(Qt::UpArrowCursor);
    ShowToolTip(*route, hit, true, device);
  } else if (const CTDDiagramHit period = HitTestTDStages(renderer, *route, point, tolerance); period.IsHit()) {
    setCursor(Qt::SizeHorCursor);
    ShowToolTip(*route, period, false, device);
  } else {
    unsetCursor();
    m_lastToolTip.clear();
    QToolTip::hideText();
  }
}

void CTDGraphView::ShowToolTip(const CTDRoute& route, const CTDDiagramHit& hit, bool stageChange,
                               const QPoint& device) {
  // The position may come from a drag begun earlier, so it is checked against the route's present
  // links: with 4 links, 0 to 3 pass.
  if (hit.position < 0 || hit.position >= route.GetCount()) return;
  const CTDLink& link = *route.GetLinkConst(unsigned(hit.position));
  m_lastToolTip = QString::fromStdString(stageChange ? TDStageChangeTooltip(link, hit.run)
                                                     : TDStageTooltip(link, hit.run));
  // Qt hides the tip once the pointer leaves this square, given in widget coordinates. At (50, 40)
  // it starts at (47, 37) and is 6 pixels wide and high.
  const QRect square(device - QPoint(kToolTipPixels, kToolTipPixels), QSize(2 * kToolTipPixels, 2 * kToolTipPixels));
  QToolTip::showText(mapToGlobal(device), m_lastToolTip, this, square);
}

// ---- CKelvorTDGraphView ----

CKelvorDoc* CKelvorTDGraphView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

CTDRoutes* CKelvorTDGraphView::GetRoutes() { return GetDocumentTDRoutes(GetKelvorDoc()); }
const CTDRoutes* CKelvorTDGraphView::GetRoutes() const { return GetDocumentTDRoutes(GetKelvorDoc()); }

int CKelvorTDGraphView::GetDisplayDirection() const { return Preferences().DisplayDirection; }

int CKelvorTDGraphView::GetNumberOfCycles() const { return LimitTDNumberOfCycles(Preferences().NumberOfCycles); }

int CKelvorTDGraphView::GetCurrentRouteId() const { return GetDocumentCurrentTDRouteId(GetKelvorDoc()); }

int CKelvorTDGraphView::GetCycleTime() const {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return 0;
  const CKelvorNetwork& network = doc->GetNetwork();
  const CNetworkFlowGroup* group = network.GetNetworkFlowGroup(network.GetCurrentFlowGroupId());
  return group != nullptr ? group->GetCycleTime() : 0;
}

void CKelvorTDGraphView::OnTimingsEdited() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViewsWithHint(nullptr, kTimingsHint);
}

// ---- CKelvorTDGraphFormView ----

CKelvorTDGraphFormView::CKelvorTDGraphFormView(QWidget* parent)
    : CResizeableFormView(kFormId, parent),
      m_pSwatch(new QFrame),
      m_pName(new CElidedLabel(QStringLiteral("Flow Group Name"))),
      m_pRoutes(new QListWidget),
      m_pEditRoutes(new QPushButton(QStringLiteral("Edit Routes..."))),
      m_pCycles(new CKelvorEditCtrl(this)),
      m_pTopToBottom(new QRadioButton(QStringLiteral("Display route from top to bottom"))),
      m_pBottomToTop(new QRadioButton(QStringLiteral("Display route from bottom top"))) {
  m_pOwnerWindow = this;
  // Each object name is the control's id in decimal; ApplyControlValue is given the same ids.
  m_pSwatch->setObjectName(QString::number(IdSwatch));
  m_pName->setObjectName(QString::number(IdFlowGroupName));
  m_pRoutes->setObjectName(QString::number(IdRoutes));
  m_pEditRoutes->setObjectName(QString::number(IdEditRoutes));
  m_pCycles->setObjectName(QString::number(IdCycles));
  m_pTopToBottom->setObjectName(QString::number(IdTopToBottom));
  m_pBottomToTop->setObjectName(QString::number(IdBottomToTop));

  auto* layout = new QVBoxLayout(this);
  auto* flowGroup = new QGroupBox(QStringLiteral("Current Flow Group"));
  auto* flowGroupRow = new QHBoxLayout(flowGroup);
  m_pSwatch->setFixedSize(16, 16);
  m_pSwatch->setFrameShape(QFrame::Box);
  // Refresh colours the swatch through its palette, which Qt paints as a background only with this
  // switched on.
  m_pSwatch->setAutoFillBackground(true);
  flowGroupRow->addWidget(m_pSwatch);
  flowGroupRow->addWidget(m_pName, 1);
  layout->addWidget(flowGroup);

  auto* routes = new QGroupBox(QStringLiteral("Route for display (connected routes only)"));
  auto* routesColumn = new QVBoxLayout(routes);
  m_pRoutes->setSelectionMode(QAbstractItemView::SingleSelection);
  routesColumn->addWidget(m_pRoutes, 1);
  routesColumn->addWidget(m_pEditRoutes, 0, Qt::AlignLeft);
  layout->addWidget(routes, 1);

  auto* cyclesRow = new QHBoxLayout;
  auto* cyclesLabel = new QLabel(QStringLiteral("Number of cycles to display"));
  cyclesLabel->setBuddy(m_pCycles);
  DeclareNumberField(m_pCycles, kelvor::CNumberRule::Whole(0, kMaxTDNumberOfCycles));
  cyclesRow->addWidget(cyclesLabel);
  m_pCycles->setMaximumWidth(m_pCycles->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
  cyclesRow->addWidget(m_pCycles);
  layout->addLayout(cyclesRow);
  layout->addWidget(m_pTopToBottom);
  layout->addWidget(m_pBottomToTop);

  connect(m_pRoutes, &QListWidget::itemSelectionChanged, this, [this] {
    // Refresh clears and reselects the list, which emits this signal too. Without the flag, the
    // clearing would be taken for a user's choice, drop the current route and start another
    // Refresh inside the first.
    if (!m_bRefreshing) OnRouteSelected();
  });
  connect(m_pEditRoutes, &QPushButton::clicked, this, [this] { OnEditRoutes(); });
  // clicked is sent for the user's action and not for setChecked, so Refresh can set the buttons
  // without calling OnDirection.
  connect(m_pTopToBottom, &QRadioButton::clicked, this, [this] { OnDirection(0); });
  connect(m_pBottomToTop, &QRadioButton::clicked, this, [this] { OnDirection(1); });
}

CKelvorDoc* CKelvorTDGraphFormView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

void CKelvorTDGraphFormView::OnInitialUpdate() {
  Refresh();
  CResizeableFormView::OnInitialUpdate();
}

void CKelvorTDGraphFormView::OnUpdate(QWidget*, unsigned) { Refresh(); }

void CKelvorTDGraphFormView::Refresh() {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return;
  m_bRefreshing = true;
  CKelvorNetwork& network = doc->GetNetwork();
  const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId());
  m_pName->setText(group != nullptr ? ShownText(group->GetTitle()) : QString());
  const COLORREF colour = group != nullptr ? group->GetColour() : RGB(255, 255, 255);
  QPalette palette = m_pSwatch->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  m_pSwatch->setPalette(palette);

  // Connected routes only; with no current route the first of them becomes current quietly.
  CKelvorDocData& data = doc->GetDocData();
  m_pRoutes->clear();
  // Remembers that this pass picked the route itself, so that the other views are told only then;
  // later passes find a current route.
  bool chosen = false;
  CTDRoutes::CTDRouteIter it(network.GetRoutes());
  for (CTDRoute* route = it.First(); route != nullptr; route = it.Next()) {
    if (!route->IsConnected()) continue;
    // Negative means no current route. With routes 3 (not connected), 5 and 8, route 5 becomes
    // current and is selected below, and 8 is just listed. A current route that has lost its
    // connection is not replaced, and then no row is selected.
    if (data.GetCurrentTDRouteId() < 0) {
      data.SetCurrentTDRoute(route);
      chosen = true;
    }
    auto* item = new QListWidgetItem(ShownText(TDRouteListText(*route)), m_pRoutes);
    item->setData(Qt::UserRole, route->GetId());
    if (route->GetId() == data.GetCurrentTDRouteId()) item->setSelected(true);
  }

  m_pCycles->SetInt(Preferences().NumberOfCycles);
  m_pTopToBottom->setChecked(Preferences().DisplayDirection == 0);
  m_pBottomToTop->setChecked(Preferences().DisplayDirection == 1);
  m_bRefreshing = false;
  // The route window shows the current route too: it hears of the choice once this update is
  // over (a plain update, which marks nothing modified).
  if (chosen) QTimer::singleShot(0, this, [this] { TellOtherViews(); });
}

void CKelvorTDGraphFormView::TellOtherViews() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViews(this, 0);
}

void CKelvorTDGraphFormView::OnRouteSelected() {
  CKelvorDoc* doc = GetKelvorDoc();
  if (doc == nullptr) return;
  const QList<QListWidgetItem*> selected = m_pRoutes->selectedItems();
  const CTDRoute* route = selected.isEmpty()
                              ? nullptr
                              : doc->GetNetwork().GetRoutes().FindRouteById(selected.front()->data(Qt::UserRole).toInt());
  // With nothing selected, or an id no longer found, the route is null; Refresh then makes the
  // first connected route current, if there is one.
  doc->GetDocData().SetCurrentTDRoute(route);
  Refresh();
  TellOtherViews();
}

void CKelvorTDGraphFormView::OnDirection(int direction) {
  Preferences().DisplayDirection = direction;
  Refresh();
  TellOtherViews();
}

bool CKelvorTDGraphFormView::ApplyControlValue(int controlId) {
  if (controlId != IdCycles || !m_pCycles->IsModified()) return true;
  std::string refusal;
  const std::optional<int> typed = ReadNumberField(m_pCycles, &refusal);
  // Two checks share one message: the field must read as a number, then the number must be an
  // acceptable count of cycles. The dereference further down relies on ReadNumberField giving a
  // reason whenever it returns no value.
  if (typed) refusal = TDNumberOfCyclesError(*typed);
  if (!refusal.empty()) {
    // Shown, with the text selected, once the focus change is over.
    RefuseField(m_pCycles, refusal);
    return false;
  }
  Preferences().NumberOfCycles = *typed;
  Refresh();
  TellOtherViews();
  return true;
}

void CKelvorTDGraphFormView::OnEditRoutes() {
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->OpenView(ViewTypeRouteDefinition, -1, true);
}

// ---- CKelvorTDGraphChildFrame ----

CKelvorTDGraphChildFrame::CKelvorTDGraphChildFrame(CMultiViewDocument* document, CKelvorTDGraphView* view,
                                                   CKelvorTDGraphFormView* form)
    : CMultiViewChildFrame(document),
      m_pView(view),
      m_pForm(form != nullptr ? form : new CKelvorTDGraphFormView),
      m_pSplitter(new QSplitter(Qt::Horizontal)) {
  // The order matters: the form becomes index 0 and the diagram index 1, which the stretch factor
  // and sizes below refer to. The splitter also becomes the parent of both, so they are destroyed
  // with it.
  m_pSplitter->addWidget(m_pForm);
  m_pSplitter->addWidget(m_pView);
  m_pSplitter->setStretchFactor(1, 1);
  // 265 and 435 add up to 700, the frame's initial and smallest width.
  m_pSplitter->setSizes({265, 435});
  SetBarAndView(nullptr, m_pSplitter);
  SetActiveView(m_pView);
  SetCaption(QStringLiteral("Time-Distance Diagram View"));
  SetSmallestTrackingSize(QSize(700, 300));
  resize(700, 450);
}
