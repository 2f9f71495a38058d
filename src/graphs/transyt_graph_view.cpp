/*
 * Draws a document's TRANSYT graphs as a grid of tiles and turns mouse input on them into document
 * settings. A factory per graph type copies document state into a tile renderer, and the view
 * renderer reuses the same factories for hit tests, so a click is judged against what is painted.
 * The view hands its hover state, colours and highlight to the factory each time it builds a
 * renderer, so a factory is current only after CreateGraphRenderer. Mouse handlers write
 * selection, origin and highlight to the document and then update its views, which paint from the
 * new values.
 */
#include "graphs/transyt_graph_view.h"

#include <QMouseEvent>
#include <QSplitter>
#include <algorithm>

#include "document/kelvor_doc.h"
#include "graphs/transyt_graph_properties_view.h"
#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "platform/draw_text.h"
#include "viewcore/transyt_graph_view_logic.h"
#include "viewkit/pane_width.h"
#include "viewkit/widget_dc.h"

namespace {
constexpr COLORREF kEffectiveGreenColour = 0x0000FF00, kActualGreenColour = 0x0000C800;
// COLORREF keeps red in its lowest byte, so 0x000000FF is pure red and 0x00000080 a darker red.
constexpr COLORREF kAnimationMarkerColour = 0x000000FF, kHoverLineColour = 0x00000080;
}  // namespace

// A missing result and a negative step count both give 0, so callers must be ready for a total of
// zero.
int GraphTotalSteps(const CTransytResult* result) { return result ? std::max(0, result->GetRunSteps()) : 0; }

// ---- factories ----

int CTransytGraphRendererFactory::GetRowCount() const {
  // Each page holds four slots in two columns and so fills two rows: 3 pages give 6 rows.
  return m_pDocData ? 2 * m_pDocData->GetNetwork().GetGraphPlotPages().GetCount() : 0;
}

const CTransytResult* CTransytGraphRendererFactory::GetCurrentResult() const {
  if (!m_pDocData) return nullptr;
  return m_pDocData->GetTransytResult(m_pDocData->GetNetwork().GetCurrentFlowGroupId());
}

// Copies the tile's settings from the document into the renderer. The lookups come before the
// setters, so a false return leaves the renderer untouched and the caller must drop it.
bool CTransytGraphRendererFactory::ConfigureRenderer(CTransytGraphLinkRenderer& r, int row, int column) const {
  if (!m_pDocData) return false;
  CKelvorDocData& data = *m_pDocData;
  CKelvorNetwork& network = data.GetNetwork();
  // Goes from grid position to page and slot, the reverse of GraphRowOf and GraphColumnOf. The
  // document's per-graph settings are keyed by page and slot, not by row and column.
  const int page = PageOfRow(row), slot = SlotOfTile(row, column);
  const CGraphPlotPage* plotPage = network.GetGraphPlotPages().GetPage(page);
  const CKelvorLink* link = plotPage ? plotPage->GetPlotLink(slot) : nullptr;
  const CTransytResult* result = GetCurrentResult();
  if (!link || !result) return false;
  const int type = data.m_nDisplayedTransytGraphType;
  r.SetLinkNumber(link->GetNumber());
  r.SetResult(result);
  r.SetCyclesShown(data.FlowProfileSettings().profileCycles);
  r.SetHighlight(m_nHighlightStart, m_nHighlightEnd);
  // Page and slot must both match, because the same slot number occurs on every page.
  r.SetSelected(page == data.GetClickedGraph() && slot == data.GetClickedGraphSlot());
  const bool hover = page == m_nHoverPage && slot == m_nHoverSlot;
  r.SetHoverLine(hover, hover ? m_nHoverStep : 0);
  // Offset, automatic scaling and scale are kept per graph type, page and slot, so one link's
  // graph can differ between types. The effective green choice below is per type only.
  r.SetStepOffset(data.GetGraphStepOffset(type, page, slot));
  r.SetDisplacements(network.GetStartDisplacement(), network.GetEndDisplacement());
  r.SetAutoScale(data.GetGraphAutoScale(type, page, slot));
  r.SetEffectiveGreens(data.GetGraphUseEffectiveGreens(type));
  r.SetGreenColours(kEffectiveGreenColour, kActualGreenColour);
  const auto [low, high] = data.GetGraphScale(type, page, slot);
  r.SetScale(low, high);
  r.SetShowUpstreamBands(true);
  r.SetShowTitle(true);
  // The running flag and second live in the document, where the network layout's animation writes
  // them. The marker therefore follows an animation started in another window.
  r.SetAnimationMarker(data.m_bAnimationRunning, data.m_nAnimationSecond);
  r.SetAnimationMarkerColour(kAnimationMarkerColour);
  r.SetHoverLineColour(kHoverLineColour);
  // Upstream links are looked up for the flow group the result belongs to, so the bands match the
  // data being drawn.
  r.SetUpstreamLinks(FindUpstreamTravelTimes(network, link->GetNumber(), result->GetFlowGroup()));
  return true;
}

template <class R>
std::unique_ptr<R> CTransytGraphRendererFactory::MakeConfigured(CDeviceContext* dc, const CRect& tile, int row,
                                                                int column) const {
  // The renderer is owned here until it is fully configured. If the tile has no link or result it
  // is destroyed on the early return, and the caller sees null.
  auto r = std::make_unique<R>(tile);
  if (!ConfigureRenderer(*r, row, column)) return nullptr;
  // Replaces the cycle count ConfigureRenderer took from the profile settings, so it has to come
  // after that call. GraphTotalSteps counts the steps of one cycle; showing more here would put
  // drags out of step with the drawing.
  r->SetCyclesShown(1);
  r->SetDC(dc);
  return r;
}

std::unique_ptr<CTileRenderer> CTransytGraphFlowProfileRendererFactory::CreateRenderer(CDeviceContext* dc,
                                                                                      const CRect& tile, int row,
                                                                                      int column) {
  auto r = MakeConfigured<CTransytGraphLinkFlowProfileRenderer>(dc, tile, row, column);
  // An empty slot is a normal case, so null has to be caught before the setters below.
  if (!r) return nullptr;
  // These values are members that the view fills in CreateGraphRenderer just before it uses the
  // factory. A factory used without that step would draw with its defaults, such as a block height
  // of 0.
  r->SetColours(m_inColour, m_outColour, m_inOutColour);
  r->SetBlockOutlineColour(m_blockOutlineColour);
  r->SetHatchColour(m_hatchColour);
  r->SetBlockHeight(m_nBlockHeight);
  r->SetShowMME(m_bShowMME);
  return r;
}

std::unique_ptr<CTileRenderer> CTransytGraphUniformQueueRendererFactory::CreateRenderer(CDeviceContext* dc,
                                                                                       const CRect& tile, int row,
                                                                                       int column) {
  auto r = MakeConfigured<CTransytGraphLinkUniformQueueRenderer>(dc, tile, row, column);
  // Unlike the flow profile colours, this one is read from the preferences for each tile, so the
  // view has nothing to pass on.
  if (r) r->SetQueueColour(static_cast<COLORREF>(Preferences().QueueFlowColour));
  return r;
}

std::unique_ptr<CTileRenderer> CTransytGraphOffsetPIRendererFactory::CreateRenderer(CDeviceContext* dc,
                                                                                   const CRect& tile, int row,
                                                                                   int column) {
  return MakeConfigured<CTransytGraphLinkOffsetPIRenderer>(dc, tile, row, column);
}

// ---- view renderer ----

CTransytGraphViewRenderer::CTransytGraphViewRenderer(const CRect& bounds, CTransytGraphRendererFactory* factory,
                                                     const CGraphPlotPages* pages, int tileWidth)
    : CTiledViewRenderer(bounds, tileWidth, factory, false, kHeightRatio), m_pGraphFactory(factory), m_pPages(pages) {}

// Builds the renderer of one graph through the factory, with the tile rectangle and context used
// for painting. SetDC must have been called first, since the context is handed on from here.
std::unique_ptr<CTransytGraphLinkRenderer> CTransytGraphViewRenderer::GraphRenderer(int page, int slot) const {
  // A page has slots 0 to 3. Other values are refused before they reach the page's lookup.
  if (!m_pGraphFactory || !m_pPages || slot < 0 || slot > 3) return nullptr;
  const CGraphPlotPage* plotPage = m_pPages->GetPage(page);
  if (!plotPage || !plotPage->GetPlotLink(slot)) return nullptr;
  const int row = GraphRowOf(page, slot), column = GraphColumnOf(slot);
  std::unique_ptr<CTileRenderer> tile = m_pGraphFactory->CreateRenderer(m_pDC, GetTileRect(row, column), row, column);
  // The factory returns the general tile type, so the cast finds out whether this is a graph.
  // Ownership moves only after the cast succeeds; on failure the tile pointer still owns the
  // object and deletes it.
  auto* graph = dynamic_cast<CTransytGraphLinkRenderer*>(tile.get());
  if (!graph) return nullptr;
  tile.release();
  return std::unique_ptr<CTransytGraphLinkRenderer>(graph);
}

int CTransytGraphViewRenderer::DisplayStepAt(int page, int slot, CPoint p) const {
  auto r = GraphRenderer(page, slot);
  // A missing graph also gives 0, which cannot be told from a real step 0. Callers that care must
  // check the page and link first.
  return r ? r->DisplayStepAt(p) : 0;
}

int CTransytGraphViewRenderer::DataStepAt(int page, int slot, CPoint p) const {
  auto r = GraphRenderer(page, slot);
  return r ? r->DataStepAt(p) : 0;
}

bool CTransytGraphViewRenderer::IsOnTimeAxis(int page, int slot, CPoint p) const {
  auto r = GraphRenderer(page, slot);
  // Graphs without a flow profile have no axis to drag, so they answer false wherever the point
  // lies.
  return r && r->HasFlowProfile() && r->IsOnTimeAxis(p);
}

// ---- view ----

CTransytGraphView::CTransytGraphView(QWidget* parent) : CTiledView(parent) { viewport()->setMouseTracking(true); }

CTransytGraphView::~CTransytGraphView() {
  // Closing the view in the middle of an origin drag would leave the undo checkpoint open, as no
  // release event would come to end it. A step of 0 or more marks such a drag.
  if (m_nOriginPressDisplayStep >= 0) CancelUndoCheckpoint();
}

CKelvorDoc* CTransytGraphView::GetKelvorDoc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

void CTransytGraphView::OnInitialUpdate() {
  if (CKelvorDoc* doc = GetKelvorDoc()) {
    CKelvorDocData* data = &doc->GetDocData();
    // The factories are made before the base class's update, so that a renderer requested during
    // it finds them. They keep a plain pointer to the document's data, which must outlive them.
    m_pFlowFactory = std::make_unique<CTransytGraphFlowProfileRendererFactory>(data);
    m_pQueueFactory = std::make_unique<CTransytGraphUniformQueueRendererFactory>(data);
    m_pPIFactory = std::make_unique<CTransytGraphOffsetPIRendererFactory>(data);
  }
  CTiledView::OnInitialUpdate();
}

const CTransytResult* CTransytGraphView::GetCurrentResult() const {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return nullptr;
  return doc->GetDocData().GetTransytResult(doc->GetNetwork().GetCurrentFlowGroupId());
}

bool CTransytGraphView::HasResultsToShow() const {
  return HasTransytResults(GetCurrentResult());
}

// Picks the factory for the document's displayed graph type. It gives null without a document, for
// an unknown type and before OnInitialUpdate; CreateGraphRenderer then returns null too.
CTransytGraphRendererFactory* CTransytGraphView::CurrentFactory() const {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return nullptr;
  switch (doc->GetDocData().m_nDisplayedTransytGraphType) {
    case kGraphFlowProfile: return m_pFlowFactory.get();
    case kGraphUniformQueue: return m_pQueueFactory.get();
    case kGraphOffsetPI: return m_pPIFactory.get();
    default: return nullptr;
  }
}

std::unique_ptr<CTiledViewRenderer> CTransytGraphView::CreateRenderer(CDeviceContext& dc, int flags) {
  (void)flags;
  CRect bounds = ToCRect(viewport()->rect());
  // Converts the rectangle in place as two points, left-top and right-bottom, so CRect must keep
  // its four members in that order. The context must already have the view's mapping.
  dc.DPtoLP(reinterpret_cast<CPoint*>(&bounds), 2);
  return CreateGraphRenderer(dc, bounds);
}

std::unique_ptr<CTransytGraphViewRenderer> CTransytGraphView::CreateGraphRenderer(CDeviceContext& dc,
                                                                                   const CRect& bounds) {
  CTransytGraphRendererFactory* factory = CurrentFactory();
  CKelvorDoc* doc = GetKelvorDoc();
  if (!factory || !doc) return nullptr;
  CKelvorDocData& data = doc->GetDocData();
  auto renderer = std::make_unique<CTransytGraphViewRenderer>(bounds, factory, &doc->GetNetwork().GetGraphPlotPages(),
                                                              Preferences().TransytGraphSize);
  // Only the flow profile factory has these members. They are refreshed on each call, so changed
  // preferences show at the next paint without remaking the factory.
  if (factory == m_pFlowFactory.get()) {
    const CPreferences& p = Preferences();
    m_pFlowFactory->m_inColour = static_cast<COLORREF>(p.InFlowColour);
    m_pFlowFactory->m_outColour = static_cast<COLORREF>(p.OutFlowColour);
    m_pFlowFactory->m_inOutColour = static_cast<COLORREF>(p.InOutFlowColour);
    m_pFlowFactory->m_blockOutlineColour = 0;
    m_pFlowFactory->m_hatchColour = 0;
    m_pFlowFactory->m_nBlockHeight = static_cast<int>(data.FlowProfileSettings().blockHeight);
    m_pFlowFactory->m_bShowMME = data.FlowProfileSettings().showMME;
  }
  // Hover is state of this view, not of the document, so it has to be handed over before any tile
  // is made.
  factory->m_nHoverPage = m_nHoverPage;
  factory->m_nHoverSlot = m_nHoverSlot;
  factory->m_nHoverStep = m_nHoverStep;
  const auto [start, end] = data.GetHighlightedArea();
  factory->m_nHighlightStart = start;
  factory->m_nHighlightEnd = end;
  const CTransytResult* result = GetCurrentResult();
  // The note appears when the selected set's number is below the count: with 5 sets, selecting 3
  // shows it and selecting 5 does not.
  if (result && data.GetSelectedResultSet() < result->GetResultSetCount()) renderer->SetTitle(kFinalSetNote);
  const int page = data.GetClickedGraph(), slot = data.GetClickedGraphSlot();
  // Selected pages are numbered above 0. Otherwise row and column are both -1, which marks no
  // tile.
  renderer->SetSelectedTile(page > 0 ? GraphRowOf(page, slot) : -1, page > 0 ? GraphColumnOf(slot) : -1);
  // The renderer keeps this pointer, so it must not be used after the context is gone.
  renderer->SetDC(&dc);
  return renderer;
}

void CTransytGraphView::OnDraw(CDeviceContext& dc) {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return;
  const char* message = kNoResultsMessage;
  // Missing results are reported before missing graphs, so a network with neither shows the
  // results message.
  if (HasResultsToShow()) {
    if (doc->GetNetwork().GetGraphPlotPages().GetTotalPlots() > 0) {
      CTiledView::OnDraw(dc);
      return;
    }
    message = kNoGraphsMessage;
  }
  // One line in the variable font, centred in the client area. Drawn in pixels: in the graphs'
  // tenths of a millimetre the screen font would be a millimetre high.
  dc.SetMapMode(MM_TEXT);
  // A scrolled origin left on the context would move the message away from the centre of the
  // client area.
  dc.SetViewportOrg(0, 0);
  dc.SetWindowOrg(0, 0);
  const CFont oldFont = dc.SelectObject(CFont(StockFont(ANSI_VAR_FONT)));
  CRect client = ToCRect(viewport()->rect());
  dc.DrawText(message, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
}

CSize CTransytGraphView::GetDocumentSize() const {
  CKelvorDoc* doc = GetKelvorDoc();
  // The conditions match those under which OnDraw shows a message instead of tiles. The empty size
  // keeps the view from scrolling over tiles that are not drawn.
  if (!doc || !HasResultsToShow() || doc->GetNetwork().GetGraphPlotPages().GetTotalPlots() == 0) return {};
  return CTiledView::GetDocumentSize();
}

CPoint CTransytGraphView::ToLogical(QPoint client) {
  CWidgetDC dc(viewport());
  // The same preparation as for painting, so the point comes out in the units in which the tiles
  // are laid out.
  OnPrepareDC(dc);
  CPoint p{client.x(), client.y()};
  dc.DPtoLP(&p);
  return p;
}

void CTransytGraphView::FindGraphAt(CPoint p, int& page, int& slot) {
  // Both outputs are set before any early return, so a miss always reads as page -1, slot 0.
  page = -1;
  slot = 0;
  if (!HasResultsToShow()) return;
  CWidgetDC dc(viewport());
  OnPrepareDC(dc);
  // Declared after the context it points to, so it is destroyed first.
  auto renderer = CreateRenderer(dc, 0);
  int row = -1, column = -1;
  if (!renderer || !renderer->FindTileAt(p, row, column)) return;
  page = PageOfRow(row);
  slot = SlotOfTile(row, column);
}

namespace {
// A graph renderer of the view's present settings for one query.
template <class F>
auto QueryGraph(CTransytGraphView& view, F&& query) {
  // Context and renderer live only for this one query, which therefore sees the document as it is
  // now, including a selection or offset changed earlier in the same mouse event.
  CWidgetDC dc(view.viewport());
  view.OnPrepareDC(dc);
  CRect bounds = ToCRect(view.viewport()->rect());
  dc.DPtoLP(reinterpret_cast<CPoint*>(&bounds), 2);
  auto renderer = view.CreateGraphRenderer(dc, bounds);
  // The pointer is null when there is no factory or document, and dies on return. A query must
  // test it and hand back a plain value, never the renderer or something inside it.
  return query(renderer.get());
}
}  // namespace

int CTransytGraphView::DisplayStepAt(int page, int slot, CPoint p) {
  return QueryGraph(*this, [&](CTransytGraphViewRenderer* r) { return r ? r->DisplayStepAt(page, slot, p) : 0; });
}

int CTransytGraphView::DataStepAt(int page, int slot, CPoint p) {
  return QueryGraph(*this, [&](CTransytGraphViewRenderer* r) { return r ? r->DataStepAt(page, slot, p) : 0; });
}

bool CTransytGraphView::IsOnTimeAxis(int page, int slot, CPoint p) {
  return QueryGraph(*this, [&](CTransytGraphViewRenderer* r) { return r && r->IsOnTimeAxis(page, slot, p); });
}

void CTransytGraphView::Redraw() {
  // Passing no sender means this view is updated along with the document's others.
  if (CKelvorDoc* doc = GetKelvorDoc()) doc->UpdateAllViews(nullptr, 0);
}

void CTransytGraphView::mousePressEvent(QMouseEvent* event) {
  CKelvorDoc* doc = GetKelvorDoc();
  if (event->button() == Qt::LeftButton && doc) {
    const CPoint p = ToLogical(event->position().toPoint());
    int page = -1, slot = 0;
    FindGraphAt(p, page, slot);
    const CGraphPlotPage* plotPage = page > 0 ? doc->GetNetwork().GetGraphPlotPages().GetPage(page) : nullptr;
    // A press on an empty slot changes neither the selection nor the highlight.
    if (plotPage && plotPage->GetPlotLink(slot)) {
      CKelvorDocData& data = doc->GetDocData();
      data.SetClickedGraph(page);
      data.SetClickedGraphSlot(slot);
      const int type = data.m_nDisplayedTransytGraphType;
      if (IsOnTimeAxis(page, slot, p)) {
        // One undo step for the whole drag, kept only when the origin moved.
        BeginUndoCheckpoint(kOriginUndoLabel);
        m_bOriginMoved = false;
        // The step doubles as the mark of a drag in progress, where -1 means none. Together with
        // the offset at the press it is the fixed base from which each move works out the new
        // origin.
        m_nOriginPressDisplayStep = DisplayStepAt(page, slot, p);
        m_nOriginPressOffset = data.GetGraphStepOffset(type, page, slot);
      } else {
        // The press is recorded for every graph type, but mouseMoveEvent extends a highlight only
        // on flow profiles.
        m_nHighlightPressDataStep = DataStepAt(page, slot, p);
        m_nHighlightPressDisplayStep = DisplayStepAt(page, slot, p);
        // Clears the old range at once, so a click without a drag removes the highlight.
        if (type == kGraphFlowProfile) data.SetHighlightedArea(-1, -1);
      }
      Redraw();
    }
  }
  CTiledView::mousePressEvent(event);
}

void CTransytGraphView::mouseMoveEvent(QMouseEvent* event) {
  CKelvorDoc* doc = GetKelvorDoc();
  if (!doc) return CTiledView::mouseMoveEvent(event);
  CKelvorDocData& data = doc->GetDocData();
  const CPoint p = ToLogical(event->position().toPoint());
  int page = -1, slot = 0;
  FindGraphAt(p, page, slot);
  const int step = page > 0 ? DisplayStepAt(page, slot, p) : 0;
  bool redraw = false;
  // Movement inside one step changes nothing visible, so it causes no redraw.
  if (page != m_nHoverPage || slot != m_nHoverSlot || step != m_nHoverStep) {
    m_nHoverPage = page;
    m_nHoverSlot = slot;
    m_nHoverStep = step;
    redraw = true;
  }
  const int selPage = data.GetClickedGraph(), selSlot = data.GetClickedGraphSlot();
  const int type = data.m_nDisplayedTransytGraphType;
  const int total = GraphTotalSteps(GetCurrentResult());
  if (m_nOriginPressDisplayStep >= 0) {
    // Steps are taken from the selected graph, not the one under the pointer, so the drag goes on
    // when the pointer leaves the tile. Working from the offset at the press keeps moves from
    // adding up errors.
    const int offset = DraggedGraphOffset(m_nOriginPressOffset, m_nOriginPressDisplayStep,
                                          DisplayStepAt(selPage, selSlot, p), total);
    if (offset != data.GetGraphStepOffset(type, selPage, selSlot)) {
      if (Preferences().LockXAxis) {
        // With the axis locked, the offset goes to this slot's graph in every type. The loop needs
        // the type constants to be consecutive from kGraphFlowProfile to kGraphOffsetPI.
        for (int t = kGraphFlowProfile; t <= kGraphOffsetPI; ++t) data.SetGraphStepOffset(t, selPage, selSlot, offset);
      } else {
        data.SetGraphStepOffset(type, selPage, selSlot, offset);
      }
      // Tells the release to commit the checkpoint rather than cancel it.
      m_bOriginMoved = true;
      doc->UpdateAllViewsWithHint(nullptr, HintDisplay);
      redraw = true;
    }
  } else if (m_nHighlightPressDataStep >= 0 && type == kGraphFlowProfile) {
    const auto range = GraphHighlightRange(m_nHighlightPressDataStep, m_nHighlightPressDisplayStep,
                                           DataStepAt(selPage, selSlot, p), DisplayStepAt(selPage, selSlot, p), total);
    // Views are told only when the range really changes, not for each pixel of movement.
    if (range != data.GetHighlightedArea()) {
      data.SetHighlightedArea(range.first, range.second);
      doc->UpdateAllViewsWithHint(nullptr, HintDisplay);
      redraw = true;
    }
  }
  // While the left button is held the shape from before the press stays, even when an origin drag
  // leaves the axis.
  if (!(event->buttons() & Qt::LeftButton)) TrackCursor(p);
  if (redraw) Redraw();
  CTiledView::mouseMoveEvent(event);
}

void CTransytGraphView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (m_nOriginPressDisplayStep >= 0) {
      if (m_bOriginMoved)
        CommitUndoCheckpoint();
      else
        CancelUndoCheckpoint();
    }
    // Resets the marks only after the checkpoint is settled, since the test above reads one of
    // them. Once they are -1, the destructor will not cancel a checkpoint that has already ended.
    m_nHighlightPressDataStep = m_nHighlightPressDisplayStep = m_nOriginPressDisplayStep = -1;
  }
  CTiledView::mouseReleaseEvent(event);
}

void CTransytGraphView::TrackCursor(CPoint logical) {
  int page = -1, slot = 0;
  FindGraphAt(logical, page, slot);
  // The page test comes first, so the axis is not looked up when the pointer is over no graph.
  if (page > 0 && IsOnTimeAxis(page, slot, logical))
    viewport()->setCursor(Qt::SizeHorCursor);
  else
    viewport()->unsetCursor();
}

// ---- frame ----

CTransytGraphChildFrame::CTransytGraphChildFrame(CMultiViewDocument* document, CTransytGraphView* view,
                                                 CTransytGraphPropertiesView* pane, bool paneActive)
    : CMultiViewChildFrame(document),
      m_pView(view),
      m_pPane(pane != nullptr ? pane : new CTransytGraphPropertiesView),
      m_pSplitter(new QSplitter(Qt::Horizontal)) {
  // The order of adding fixes the indexes: pane 0, view 1. The stretch factor below names index 1,
  // so extra window width goes to the graphs. The splitter becomes the parent of both widgets and
  // deletes them.
  m_pSplitter->addWidget(m_pPane);
  m_pSplitter->addWidget(m_pView);
  m_pSplitter->setStretchFactor(1, 1);
  // The settings pane at least as wide as its pages, whose texts are wider than the 290 pixels
  // the window was first laid out for.
  const int paneWidth = std::max(290, PaneWidthForPage(m_pPane));
  m_pSplitter->setSizes({paneWidth, 410});
  SetBarAndView(nullptr, m_pSplitter);
  // The cast gives both branches of the choice a common pointer type.
  SetActiveView(paneActive ? static_cast<QWidget*>(m_pPane) : m_pView);
  SetCaption(QStringLiteral("TRANSYT Graphs View"));
  // The window grows with the pane: a pane needing 340 pixels gives a width of 750, while one
  // needing 250 is held at 290 and gives 700.
  resize(paneWidth + 410, 450);
}
