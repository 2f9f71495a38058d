/*
 * Shows and edits the network diagram. A picture of the drawing is kept from paint to paint, and
 * the tool tip and rubber line go over it. A left press searches for the item under the mouse and
 * stores a grab in a target member; moves turn the grab into document changes, and the release
 * ends it. The mode decides what can be grabbed or moved. Targets are resolved against the
 * document at each use, so a deleted item is noticed. A drag step measures the items before its
 * change and invalidates them after it.
 */
#include "layout/network_layout_view.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "document/change_hints.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "model/auto_link_layout.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/link_text_key_graphics.h"
#include "model/links.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "printing/print_pages.h"
#include "viewcore/layout_view_logic.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/painter_dc.h"
#include "viewkit/widget_dc.h"

// Shown by ChangeMode before the links are laid out again; any answer but OK leaves the mode and
// the links as they were.
const char* const CNetworkLayoutView::kAutoLayoutQuestion =
    "This feature is intended to be used shortly after importing a TRANSYT file, to assist in finding initial "
    "graphical positions for the links and nodes in the network.\n"
    "All link positions will be recalculated, based upon the node positions.\n"
    "\n"
    "Do you wish to continue ?";

namespace {

// Any one of these bits makes OnUpdate ask for the pane of the present selection, except in Print
// Layout mode.
constexpr unsigned kSelectionHints = HintNodeSelection | HintConnectorSelection | HintLinkSelection | HintLabelSelection;

CPoint ClientPoint(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return {p.x(), p.y()};
}

// The two cursors of our own: a cross with a small square over a line's end, with a short
// slanted line over a line's body. Black on a white outline so that they show on any colour.
QCursor LineCursor(bool end) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Drawn twice, wide white and then narrow black, so the white stays as an outline. The square
  // runs from 11 to 19 both ways and the strokes cross at 15, 15, which is also the hot spot given
  // below.
  const auto strokes = [&](const QPen& pen) {
    p.setPen(pen);
    p.drawLine(15, 2, 15, 28);
    p.drawLine(2, 15, 28, 15);
    if (end) p.drawRect(11, 11, 8, 8);
    else p.drawLine(19, 25, 27, 17);
  };
  strokes(QPen(Qt::white, 3));
  strokes(QPen(Qt::black, 1));
  return QCursor(pixmap, 15, 15);
}

const QCursor& OwnCursor(bool end) {
  // Made at the first call and not at program start, because a QPixmap needs the running GUI
  // application. Both cursors are then reused for the rest of the run.
  static const QCursor lineEnd = LineCursor(true);
  static const QCursor lineBody = LineCursor(false);
  return end ? lineEnd : lineBody;
}

CNetworkLayoutView::ECursor FromBoxCursor(EBoxCursor c) {
  switch (c) {
    case BoxCursorSizeAll: return CNetworkLayoutView::CursorSizeAll;
    case BoxCursorSizeVer: return CNetworkLayoutView::CursorSizeVer;
    case BoxCursorSizeHor: return CNetworkLayoutView::CursorSizeHor;
    case BoxCursorSizeFDiag: return CNetworkLayoutView::CursorSizeFDiag;
    case BoxCursorSizeBDiag: return CNetworkLayoutView::CursorSizeBDiag;
    default: return CNetworkLayoutView::CursorDefault;
  }
}

// A missing link or a link without a master counts as pedestrian too. The callers use a true
// answer to refuse a connector, so doubtful links are refused.
bool IsPedestrianLink(CKelvorLink* link) {
  const CMasterLink* master = link ? link->GetMasterLink() : nullptr;
  return master == nullptr || master->IsPedestrian();
}

// The casts cut towards zero and do not round: 12.9 gives 12 and -12.9 gives -12. Drag code
// compares positions in these whole units.
CPoint Whole(double x, double y) { return {static_cast<int>(x), static_cast<int>(y)}; }

// The grid size belongs to the network while the switch is a preference, so the grid is set up
// afresh at each call and a change of either counts at once.
CPoint Snapped(CPoint p, const CKelvorNetwork& net) {
  if (!Preferences().SnapToGrid) return p;
  CSnapGrid grid;
  grid.InitSnapGrid(net.GetNetworkGraphics().GetGridSize());
  return grid.SnapPointToGrid(p);
}

// A box (print zone or key) dragged by the target's part to the point; the target's grab offset
// follows a stop at the diagram's edge. Nullopt when the box does not change.
template <class Target>
std::optional<CRect> DraggedBox(Target& target, const CRect& rect, CPoint point, const CKelvorNetwork& net) {
  CPoint offset = target.GetOffset();
  // A grid of 0 tells DragBoxRect not to snap. The boxes hand the grid over this way instead of
  // going through Snapped, since which edges move depends on the grabbed part.
  const int grid = Preferences().SnapToGrid ? net.GetNetworkGraphics().GetGridSize() : 0;
  const std::optional<CRect> moved = DragBoxRect(rect, target.GetPart(), point, offset, grid);
  // Written back even when no new box results, because DragBoxRect may have changed the offset on
  // the way.
  target.SetPartAndOffset(offset, target.GetPart());
  return moved;
}

}  // namespace

CNetworkLayoutView::CNetworkLayoutView(QWidget* parent) : CScrollPanView(parent) {
  SetZoomLimits(0.05, 10.0);
  // Without tracking, Qt sends moves only while a button is held, and neither the tool tip nor the
  // cursor could follow a free mouse.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  m_hoverTimer = new QTimer(this);
  // Single shot: each rest of the mouse asks once, and RestartHover starts the wait again at the
  // next move.
  m_hoverTimer->setSingleShot(true);
  m_hoverTimer->setInterval(kHoverDelay);
  connect(m_hoverTimer, &QTimer::timeout, this, &CNetworkLayoutView::OnHoverTimer);
  AddLayoutCommands();
  AddPrintCommands();
}

CNetworkLayoutView::~CNetworkLayoutView() {
  // Closing the view leaves Normal mode: the diagram no longer shows the animation.
  if (m_mode == LayoutModeSignalAnimation)
    if (CKelvorDoc* doc = Doc()) doc->GetDocData().m_bAnimationMode = false;
  m_mode = LayoutModeNormal;
}

// Null without a document and also for a document of another class, so callers test the result
// before use.
CKelvorDoc* CNetworkLayoutView::Doc() const { return dynamic_cast<CKelvorDoc*>(GetDocument()); }

// --- Modes ---

void CNetworkLayoutView::SetMode(int mode) { ChangeMode(mode, true); }

void CNetworkLayoutView::OnLinkConnectorMode() {
  // Returning to the same mode makes it stay: when Ctrl is released or the focus comes back, there
  // is no other mode to go back to. The Ctrl key itself records the earlier mode here instead.
  m_returnMode = LayoutModeLinkConnector;
  SetMode(LayoutModeLinkConnector);
}

// The single path for ordinary mode changes. With ask set, entering Auto Link Repositioning needs
// the user's consent unless the document was just imported; without an application to ask, the
// change is refused. A refusal comes before anything is altered.
void CNetworkLayoutView::ChangeMode(int mode, bool ask) {
  if (mode == m_mode) return;
  CKelvorDoc* doc = Doc();
  if (mode == LayoutModeAutoLinkRepositioning && ask && doc != nullptr && !doc->m_bImportedFromTransyt) {
    CMultiViewApp* app = CMultiViewApp::Instance();
    if (app == nullptr || !app->Prompts().AskOkCancelDefaultCancel(kAutoLayoutQuestion)) return;
  }
  const int old = m_mode;
  // The flag is cleared for the old mode before it is set for the new one, so it is true only when
  // the view ends up in Signal Animation.
  if (old == LayoutModeSignalAnimation && doc != nullptr) doc->GetDocData().m_bAnimationMode = false;
  // This changes the shared preference, and leaving the mode does not put the earlier value back.
  if (mode == LayoutModeLinkConnector) Preferences().ShowLinkConnectors = 1;
  if (mode == LayoutModeSignalAnimation && doc != nullptr) doc->GetDocData().m_bAnimationMode = true;
  m_mode = mode;
  InvalidateDiagram();
  if (doc != nullptr) {
    if (mode == LayoutModeAutoLinkRepositioning) {
      // Every link is laid out again and nodes may be added: one undo step, and the document
      // is changed. After an import (ask false) the layout has just run and the import is the
      // start of the history.
      if (ask) {
        // The checkpoint must come before the layout, or undo would bring back the new positions
        // instead of the old ones.
        AddUndoCheckpoint(kAutoLayoutUndoLabel);
        CAutoLinkLayout(&doc->GetNetwork()).Layout(true);
      }
      doc->UpdateAllViewsWithHint(this, HintNetworkData | HintGeometry | HintDisplay);
    } else {
      doc->UpdateAllViews(this, HintDisplay);
    }
  }
  // The update above passes this view by: its own bar follows here (Link Connector mode shows
  // the connectors).
  RefreshDisplayBar();
  // Sent last, when GetMode and the document already show the new mode.
  emit ModeChanged(old, mode);
}

// Takes a mode number from outside, so values out of range are ignored. Auto Link Repositioning is
// entered here without question, layout or undo step: going through ChangeMode with ask set would
// move every link of the document just because its mode is restored.
void CNetworkLayoutView::RestoreSavedMode(int mode) {
  if (mode < LayoutModeLinkConnector || mode > LayoutModePrintLayout || mode == m_mode) return;
  if (mode != LayoutModeAutoLinkRepositioning) {
    OnModeCommand(mode);
    return;
  }
  const int old = m_mode;
  if (old == LayoutModeSignalAnimation)
    if (CKelvorDoc* doc = Doc()) doc->GetDocData().m_bAnimationMode = false;
  m_mode = mode;
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(this, HintDisplay);
  emit ModeChanged(old, mode);
}

bool CNetworkLayoutView::IsShowStoplines() const { return Preferences().ShowStopLines != 0; }

void CNetworkLayoutView::ToggleShowStoplines() {
  Preferences().ShowStopLines = IsShowStoplines() ? 0 : 1;
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(this, HintDisplay);
}

bool CNetworkLayoutView::IsShowLinkConnectors() const { return Preferences().ShowLinkConnectors != 0; }

void CNetworkLayoutView::ToggleShowLinkConnectors() {
  Preferences().ShowLinkConnectors = IsShowLinkConnectors() ? 0 : 1;
  // A hidden connector must not keep its tool tip.
  if (!IsShowLinkConnectors()) m_hoverConnector.Reset();
  InvalidateDiagram();
  if (CKelvorDoc* doc = Doc()) doc->UpdateAllViews(this, HintDisplay);
}

// --- Framework answers ---

void CNetworkLayoutView::OnInitialUpdate() {
  CScrollPanView::OnInitialUpdate();
  RefreshDisplayBar();
  CKelvorDoc* doc = Doc();
  // A document opens with the selection it was saved with: its pane shows beside it at once,
  // not the blank one.
  if (doc != nullptr && m_mode != LayoutModePrintLayout) emit PaneRequested(SelectionPane());
  if (doc == nullptr || !doc->m_bImportedFromTransyt) return;
  // A TRANSYT file brings no drawing: lay it out once and show the layout mode, unless the
  // coordinates of a second file are on their way.
  const auto* choice = dynamic_cast<const CDocumentFileChoice*>(CMultiViewApp::Instance());
  const bool importingCoordinates = choice != nullptr && choice->m_bImportingCoordinates;
  if (!doc->GetNetwork().HasGraphicalCoordinates() && !importingCoordinates) {
    // The layout runs before the mode change, which is made with ask false and therefore neither
    // asks nor lays out a second time.
    CAutoLinkLayout(&doc->GetNetwork()).Layout(true);
    ChangeMode(LayoutModeAutoLinkRepositioning, false);
  }
  // Cleared even when no layout was needed, so this happens once per import. From here on,
  // choosing Auto Link Repositioning asks the question again.
  doc->m_bImportedFromTransyt = false;
}

int CNetworkLayoutView::SelectionPane() const {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return kelvor::cmd::ShowBlankPane;
  CKelvorDocData& data = doc->GetDocData();
  // The first selected kind wins, in the order node, link, label, connector.
  if (data.GetSelectedNode()) return kelvor::cmd::ShowNodePane;
  if (data.GetSelectedLink()) return kelvor::cmd::ShowLinkPane;
  if (data.GetSelectedLabel()) return kelvor::cmd::ShowLabelPane;
  if (data.GetSelectedLinkConnector()) return kelvor::cmd::ShowConnectorPane;
  return kelvor::cmd::ShowBlankPane;
}

void CNetworkLayoutView::OnUpdate(QWidget* sender, unsigned hint) {
  CKelvorDoc* doc = Doc();
  OnCommandsUpdate(hint);
  // These two hints are compared as whole values, while the others below are tested bit by bit and
  // may come combined.
  if (hint == HintUndoRefresh || hint == HintFullRefresh) {
    // The whole document was replaced: nothing held from before refers to it any more.
    if (m_tracker) {
      m_tracker.reset();
      m_linkTarget.ClearGrab();
    }
    EndDrag();
    m_hoverLink.Reset();
    m_hoverConnector.Reset();
  }
  // Must come before the steps below that draw or search, since the change may have deleted what a
  // grab, the rubber line or the tool tip refers to.
  DropVanishedTargets();
  if (doc != nullptr) {
    CKelvorDocData& data = doc->GetDocData();
    if (m_mode == LayoutModePrintLayout) {
      if (hint & HintPrintPage) emit PaneRequested(data.GetCurrentPrintPage() ? kelvor::cmd::ShowPrintPagePane : kelvor::cmd::ShowBlankPane);
    } else if (hint & kSelectionHints) {
      emit PaneRequested(SelectionPane());
    }
  }
  // The index follows the change now, while what changed is in hand.
  if (hint & (HintNetworkData | HintGeometry)) Index();
  // An animation tick changes the picture only while the animation shows.
  if (hint == HintAnimation && m_mode != LayoutModeSignalAnimation) return;
  InvalidateDiagram();
  CScrollPanView::OnUpdate(sender, hint);
}

const CLayoutSpatialIndex* CNetworkLayoutView::Index() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return nullptr;
  // The refresh is part of every call, so no caller has to know whether the network has changed.
  // The pointer leads to a member of the view and is null only without a document.
  m_index.Refresh(doc->GetNetwork());
  return &m_index;
}

// Collects pointers into the document along with plain values, so the result is for use at once
// and not for keeping across a document change. Without a document the fields keep their defaults.
CNetworkLayoutDisplayState CNetworkLayoutView::DisplayState() const {
  CNetworkLayoutDisplayState s;
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return s;
  CKelvorDocData& data = doc->GetDocData();
  s.network = &data.GetNetwork();
  s.labels = &data.GetLabels();
  s.printPages = &data.GetPrintPages();
  s.linkTextKey = &data.GetLinkTextKey();
  const CMultiViewApp* app = CMultiViewApp::Instance();
  s.displayFormat = app ? app->GetLinkTextFormat() : nullptr;
  s.viewMode = m_mode;
  s.animationTime = data.m_nAnimationSecond;
  s.resultSetNumber = data.GetSelectedResultSet();
  s.showLinkTextKey = data.GetContent().ShowLinkTextKey;
  s.hoverLinkNumber = GetHoverLinkNumber();
  s.hoverConnectorKey = GetHoverConnectorKey();
  return s;
}

// The kept picture is drawn without hover, so showing or hiding a tool tip does not make it stale;
// PaintView draws the tip over it.
void CNetworkLayoutView::DrawDiagram(CDeviceContext& dc, bool withHover) {
  if (Doc() == nullptr) return;
  CNetworkLayoutDisplayState state = DisplayState();
  if (!withHover) {
    state.hoverLinkNumber.reset();
    state.hoverConnectorKey.reset();
  }
  CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
  PrepareRenderer(renderer, state, false);
  renderer.m_pIndex = Index();
  renderer.Render(&dc, nullptr);
}

void CNetworkLayoutView::OnDraw(CDeviceContext& dc) { DrawDiagram(dc, true); }

// Runs the given function with a renderer and a device context mapped as the view is. When the
// lock does not allow reading the document it returns false and the function is not called, so
// results set inside it need starting values outside.
bool CNetworkLayoutView::MeasureDiagram(const std::function<void(CNetworkLayoutRenderer&, CDeviceContext&)>& measure) {
  CViewPaintLock lock(nullptr, *this);
  if (!lock.MayPaint()) return false;
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
  PrepareRendererWithoutHover(renderer, false);
  renderer.m_pIndex = Index();
  measure(renderer, dc);
  return true;
}

void CNetworkLayoutView::GetDiagramBounds(CRect& bounds) {
  // Set first, so the caller gets an empty rectangle when there is no document or the diagram
  // cannot be measured now.
  bounds = CRect{};
  if (Doc() == nullptr) return;
  MeasureDiagram([&](CNetworkLayoutRenderer& renderer, CDeviceContext& dc) { renderer.Render(&dc, &bounds); });
}

bool CNetworkLayoutView::HasDiagram() const {
  if (Doc() == nullptr) return false;
  CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
  PrepareRendererWithoutHover(renderer, false);
  return renderer.DrawsAnything();
}

bool CNetworkLayoutView::IsWheelZoomReversed() { return Preferences().IsMouseWheelZoomBackwards != 0; }

// --- Painting ---

void CNetworkLayoutView::InvalidateDiagram() {
  // Drops the picture, the measurements of a running drag and the collected damage together, since
  // the latter two only make sense against a valid picture. The next paint draws everything.
  m_bDiagramValid = false;
  m_damage.Reset();
  m_damaged.clear();
  update();
}

// Call before a drag step changes the document: it records where the items are now, so that
// InvalidateMovedItems can find out what the step moved. It does so once per drag, as EndDrag and
// InvalidateDiagram discard the record.
void CNetworkLayoutView::PrepareMoveDamage() {
  if (m_damage.IsTaken() || !m_bDiagramValid || Doc() == nullptr) return;
  // The kept picture must show the diagram at the view's present zoom and place.
  if (GetZoom() != m_diagramZoom || GetPanOffset() != m_diagramPan) return;
  MeasureDiagram([&](CNetworkLayoutRenderer& renderer, CDeviceContext& dc) {
    // The part of the diagram the picture shows.
    CRect view{0, 0, width(), height()};
    dc.DPtoLP(view);
    view.Normalize();
    m_damage.Take(renderer, &dc, &view);
  });
}

// The second half of a drag step, called after the change. It turns the differences from the
// recorded measurements into screen areas to repaint, and whenever these cannot be told it redraws
// the whole diagram.
void CNetworkLayoutView::InvalidateMovedItems() {
  if (!m_damage.IsTaken()) {
    InvalidateDiagram();
    return;
  }
  // The boxes the step changed, on the screen.
  QRegion region;
  bool told = false;
  const bool measured = MeasureDiagram([&](CNetworkLayoutRenderer& renderer, CDeviceContext& dc) {
    std::vector<CRect> boxes;
    told = m_damage.Update(renderer, &dc, boxes);
    // Measured extents hold every unit an item touches; a pixel more on each side for the pens'
    // rounding on the screen, and two units for a text's glyphs at large zooms.
    const int margin = 4 + int(std::ceil(2 * std::abs(dc.ScaleY())));
    for (CRect box : boxes) {
      dc.LPtoDP(box);
      box.Normalize();
      box.InflateRect(margin, margin);
      region += ToQRect(box);
    }
  });
  // Two different failures: measured is false when the document could not be read, told when the
  // measurements could not name the changed boxes.
  if (!measured || !told) {
    InvalidateDiagram();
    return;
  }
  // What was taken follows the diagram; the picture is drawn whole or in part.
  if (!m_bDiagramValid) {
    update();
    return;
  }
  // Items moved entirely outside the window leave nothing to paint.
  region &= rect();
  if (region.isEmpty()) return;
  // The steps of a drag before the next paint make one part.
  if (m_damaged.empty()) m_damaged.emplace_back();
  m_damaged.back() += region;
  // A change over much of the view is drawn whole, at no more cost than in pieces.
  const QRect whole = m_damaged.back().boundingRect();
  // The bounding box counts, not the area of the region, so two small spots in opposite corners
  // also lead to a whole drawing. In a view of 800 by 600 the limit is 240000 pixels: a box of 700
  // by 400 is over it, one of 400 by 400 is not.
  if (double(whole.width()) * whole.height() > 0.5 * double(width()) * double(height())) {
    m_bDiagramValid = false;
    m_damaged.clear();
    update();
    return;
  }
  update(region);
}

namespace {

// What lies beyond the diagram's extent.
const QColor kOutsideExtentGrey(200, 200, 200);

// Moves a 32-bit picture's pixels by whole pixels; what is uncovered keeps old pixels.
void ShiftPicture(QImage& image, int dx, int dy) {
  const int w = image.width(), h = image.height();
  // Each row keeps its width less the shift, at 4 bytes a pixel. If no column or no row of the old
  // picture stays in view, there is nothing to move.
  const qsizetype rowBytes = qsizetype(w - std::abs(dx)) * 4;
  if (rowBytes <= 0 || std::abs(dy) >= h) return;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto moveRow = [&](int y) {
    // With dx = 3 the pixels from 0 on go to 3 on; with dx = -3 those from 3 on go to 0 on. Source
    // and target overlap when dy is 0, hence memmove.
    std::memmove(bits + y * stride + std::max(0, dx) * 4, bits + (y - dy) * stride + std::max(0, -dx) * 4,
                 std::size_t(rowBytes));
  };
  // Rows moving down are copied from the bottom up, and rows moving up from the top down, so that
  // each row is read before it is overwritten.
  if (dy > 0)
    for (int y = h - 1; y >= dy; --y) moveRow(y);
  else
    for (int y = 0; y < h + dy; ++y) moveRow(y);
}

}  // namespace

// Reuses the kept picture after a pan: its pixels are shifted and the uncovered strips are noted
// as damage. False means that nothing was touched and the caller must draw the whole picture.
bool CNetworkLayoutView::ScrollDiagram() {
  // Whole pixels on the screen are whole pixels of the picture only at whole ratios.
  const qreal ratio = devicePixelRatioF();
  // At a ratio of 1.5 a pan by one view pixel would be one and a half pixels of the picture, which
  // cannot be copied. The depth test matches the 4 bytes a pixel that ShiftPicture works with.
  if (ratio != std::floor(ratio) || m_diagram.depth() != 32) return false;
  const CPoint pan = GetPanOffset();
  const int dx = pan.x - m_diagramPan.x, dy = pan.y - m_diagramPan.y;
  // A pan by half the view or more is drawn whole: at a width of 800, a dx of 400 already fails.
  if (2 * std::abs(dx) >= width() || 2 * std::abs(dy) >= height()) return false;
  ShiftPicture(m_diagram, int(dx * ratio), int(dy * ratio));
  // Damage not yet painted lies in the old picture's place and has to move along with it.
  for (QRegion& part : m_damaged) part.translate(dx, dy);
  // The strips uncovered, and a frame of two pixels round the view: a whole drawing ends lines
  // that run past the view (and the grid's) a pixel short of its edge, where the moved picture
  // may hold what lay inside it.
  const QRect r = rect();
  // A pan of 10 to the right uncovers a strip 10 wide at the left edge. Strips and edges stay
  // separate parts, because each part is drawn by its bounding box and a joint box would cover
  // almost the whole view.
  for (const QRect& strip : QRegion(r) - QRegion(r.translated(dx, dy))) m_damaged.emplace_back(strip);
  for (const QRect& edge : {QRect(0, 0, r.width(), 2), QRect(0, r.height() - 2, r.width(), 2), QRect(0, 0, 2, r.height()),
                            QRect(r.width() - 2, 0, 2, r.height())})
    m_damaged.emplace_back(edge);
  m_diagramPan = pan;
  return true;
}

void CNetworkLayoutView::RenderDiagram() {
  const qreal ratio = devicePixelRatioF();
  // The picture has one pixel for each pixel of the screen: a view of 400 by 300 at ratio 2 gives
  // 800 by 600.
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  // The image measures like the screen the view is on, so the mapping is the view's.
  image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
  const QRect client = rect();
  std::vector<CRect> bands;
  const QRect area = DrawingArea(bands);
  bool drawn = true;
  {
    QPainter painter(&image);
    painter.fillRect(client, palette().color(QPalette::Base));
    if (!area.isEmpty()) {
      painter.setClipRect(area);
      CPainterDC dc(&painter);
      OnPrepareDC(dc);
      CViewPaintLock lock(this, *this);
      if (lock.MayPaint()) DrawDiagram(dc, false);
      else drawn = false;
    }
    painter.setClipping(false);
    for (const CRect& band : bands) painter.fillRect(ToQRect(band), kOutsideExtentGrey);
  }
  m_diagram = std::move(image);
  m_damaged.clear();
  m_bDiagramValid = drawn;
  // Zoom and pan are remembered with the picture; PaintView and PrepareMoveDamage compare them
  // with the view's to see whether it still fits.
  m_diagramZoom = GetZoom();
  m_diagramPan = GetPanOffset();
  ++m_renderCount;
}

// Returns the part of the window where the diagram may be drawn and fills bands with the
// rectangles outside its extent, which the callers paint grey. Without bands the whole window is
// open to drawing.
QRect CNetworkLayoutView::DrawingArea(std::vector<CRect>& bands) {
  CWidgetDC probe(this);
  OnPrepareDC(probe);
  const QRect client = rect();
  const CRect extent = DiagramExtentOnDevice(probe);
  bands = OutsideExtentBands(ToCRect(client), extent);
  return bands.empty() ? client : client & ToQRect(extent);
}

void CNetworkLayoutView::RenderDamage() {
  // Put off (the damage kept, the picture untouched) while the document cannot be read.
  CViewPaintLock lock(this, *this);
  if (!lock.MayPaint()) return;
  const std::vector<QRegion> parts = std::move(m_damaged);
  // A moved-from vector is only promised to be valid, not empty, so it is cleared explicitly.
  m_damaged.clear();
  std::vector<CRect> bands;
  const QRect drawing = DrawingArea(bands);
  for (const QRegion& part : parts) RenderDamagedPart(part, drawing, bands);
  // Both counters go up once per call, however many parts were drawn.
  ++m_renderCount;
  ++m_partRenderCount;
}

void CNetworkLayoutView::RenderDamagedPart(const QRegion& part, const QRect& drawing, const std::vector<CRect>& bands) {
  const QRect client = rect();
  const QRegion damaged = part & client;
  if (damaged.isEmpty()) return;
  const QRegion area = damaged & drawing;
  // Drawn as the whole picture is, within the damage: the same pixels there, the rest untouched.
  QPainter painter(&m_diagram);
  painter.setClipRegion(damaged);
  // The box may be larger than the damage, but the clip set before keeps the fill inside it.
  painter.fillRect(damaged.boundingRect(), palette().color(QPalette::Base));
  if (!area.isEmpty()) {
    painter.setClipRegion(area);
    CPainterDC dc(&painter);
    OnPrepareDC(dc);
    // The drawing leaves out the items outside the damage's box. The box reaches a pixel beyond
    // the damage (not beyond the view): the grid's lines run across the box and end where a
    // whole drawing's do only at the view's edges.
    const QRect box = area.boundingRect().adjusted(-1, -1, 1, 1) & client;
    // QRect's right and bottom are the last pixels inside, while CRect's lie one beyond, hence the
    // + 1: a box at 10 with a width of 5 has a right() of 14 and ends at 15.
    dc.RestoreClip(true, CRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
    DrawDiagram(dc, false);
  }
  // The clip goes back to the full damage, since the bands lie outside the area the diagram was
  // clipped to.
  painter.setClipRegion(damaged);
  for (const CRect& band : bands) painter.fillRect(ToQRect(band), kOutsideExtentGrey);
}

// Brings the kept picture up to date by the cheapest way that works, copies the exposed part to
// the screen and draws the tool tip and rubber line over it.
void CNetworkLayoutView::PaintView(QPaintEvent* event) {
  if (!IsReady()) {
    CScrollPanView::PaintView(event);
    return;
  }
  const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
  // A resize, a move to a screen with another pixel ratio or a new zoom makes the picture useless;
  // a new pan alone does not.
  const bool kept = m_bDiagramValid && m_diagram.size() == pixels && GetZoom() == m_diagramZoom;
  // ScrollDiagram is tried only when just the pan differs. If it succeeds, this condition is false
  // and the strips it noted are drawn by the next branch in the same paint.
  if (!kept || (GetPanOffset() != m_diagramPan && !ScrollDiagram())) RenderDiagram();
  else if (!m_damaged.empty()) RenderDamage();
  QPainter painter(this);
  // The source rectangle is in the picture's own pixels: at ratio 2, an exposed area at 10, 10 of
  // 100 by 50 is read from 20, 20 with 200 by 100.
  painter.drawImage(event->rect(), m_diagram,
                     QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                            QSizeF(event->rect().size()) * devicePixelRatioF()));
  const bool hover = GetHoverLinkNumber() || GetHoverConnectorKey();
  if (!hover && !m_tracker) return;
  // The tool tip and the rubber line over the kept drawing.
  CPainterDC dc(&painter);
  OnPrepareDC(dc);
  CViewPaintLock lock(this, *this);
  if (!lock.MayPaint()) return;
  if (hover) {
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(renderer, DisplayState(), false);
    SetHoverOnlySettings(renderer);
    renderer.Render(&dc, nullptr);
  }
  if (m_tracker) m_tracker->DrawTracker(dc);
}

// --- Points ---

CPoint CNetworkLayoutView::ClientToDiagram(CPoint client) {
  // Uses the same mapping as the drawing, so that a point found here is the one the user sees
  // under the mouse.
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  dc.DPtoLP(&client);
  return client;
}

CPoint CNetworkLayoutView::DiagramToClient(CPoint diagram) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  dc.LPtoDP(&diagram);
  return diagram;
}

// --- Hover ---

std::optional<int> CNetworkLayoutView::GetHoverLinkNumber() const {
  CKelvorDoc* doc = Doc();
  // Looked up again at each call, so a link deleted since the hover began gives no number instead
  // of a stale one.
  CKelvorLink* link = doc ? m_hoverLink.Resolve(doc->GetNetwork()) : nullptr;
  return link ? std::optional<int>(link->GetNumber()) : std::nullopt;
}

std::optional<LinkConnectorKey> CNetworkLayoutView::GetHoverConnectorKey() const {
  CKelvorDoc* doc = Doc();
  CKelvorLinkConnector* c = doc ? m_hoverConnector.Resolve(doc->GetNetwork()) : nullptr;
  return c ? std::optional<LinkConnectorKey>(c->GetKey()) : std::nullopt;
}

void CNetworkLayoutView::CancelHover() {
  // Asked before the targets are reset, as afterwards the answer would be no. Without a visible
  // tip no repaint is needed, which matters because nearly every mouse move passes here.
  const bool shown = GetHoverLinkNumber() || GetHoverConnectorKey();
  m_hoverLink.Reset();
  m_hoverConnector.Reset();
  m_hoverTimer->stop();
  if (shown) update();
}

// Each call starts the wait from zero, so the timer fires only after the mouse has rested for
// kHoverDelay. With tool tips switched off the hover is just cancelled.
void CNetworkLayoutView::RestartHover() {
  CancelHover();
  if (Preferences().ShowToolTips != 0) m_hoverTimer->start();
}

void CNetworkLayoutView::OnHoverTimer() {
  CKelvorDoc* doc = Doc();
  // The mouse may have left the window or started a rubber line while the timer was running.
  if (doc == nullptr || m_tracker || !rect().contains(QPoint(m_lastMouse.x, m_lastMouse.y))) return;
  const CPoint point = ClientToDiagram(m_lastMouse);
  CKelvorNetwork& net = doc->GetNetwork();
  // Links are searched first and connectors only when no link is hit, so at most one of the two
  // hover targets stays set. If neither is found, there is no repaint.
  FindLinkAt(net, m_hoverLink, point.x, point.y, Index());
  if (m_hoverLink.Resolve(net) == nullptr) {
    m_hoverLink.Reset();
    FindLinkConnectorAt(net, IsShowLinkConnectors(), m_hoverConnector, point.x, point.y, Index());
    if (m_hoverConnector.Resolve(net) == nullptr) {
      m_hoverConnector.Reset();
      return;
    }
  }
  update();
}

void CNetworkLayoutView::leaveEvent(QEvent* event) {
  CancelHover();
  CScrollPanView::leaveEvent(event);
}

// --- Targets ---

bool CNetworkLayoutView::IsDragging() const {
  return m_nodeTarget.HasGrab() || m_linkTarget.HasGrab() || m_connectorTarget.HasGrab() || m_labelTarget.HasGrab() ||
         m_printZoneTarget.HasGrab() || m_keyTarget.HasGrab();
}

// Lets go of every grab and ends what belongs to the drag: the next one takes its own undo
// checkpoint and its own measurements.
void CNetworkLayoutView::EndDrag() {
  m_bDragCheckpointTaken = false;
  m_damage.Reset();
  m_nodeTarget.ClearGrab();
  m_linkTarget.ClearGrab();
  m_connectorTarget.ClearGrab();
  m_labelTarget.ClearGrab();
  m_printZoneTarget.ClearGrab();
  m_keyTarget.ClearGrab();
}

void CNetworkLayoutView::DropVanishedTargets() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) {
    EndDrag();
    m_hoverLink.Reset();
    m_hoverConnector.Reset();
    return;
  }
  CKelvorDocData& data = doc->GetDocData();
  CKelvorNetwork& net = data.GetNetwork();
  // The link text key is not tested, as it is no item of a list that could vanish. One vanished
  // target ends the whole drag.
  const bool vanished = (m_nodeTarget.HasGrab() && !m_nodeTarget.Resolve(net)) ||
                        (m_linkTarget.HasGrab() && !m_linkTarget.Resolve(net)) ||
                        (m_connectorTarget.HasGrab() && !m_connectorTarget.Resolve(net)) ||
                        (m_labelTarget.HasGrab() && !m_labelTarget.Resolve(data.GetLabels())) ||
                        (m_printZoneTarget.HasGrab() && !m_printZoneTarget.Resolve(data.GetPrintPages()));
  if (vanished) EndDrag();
  // The rubber line is tied to its first link by id; without that link no connector could come of
  // it.
  if (m_tracker && data.GetNetwork().GetLinks()->FindLinkById(m_trackerLinkId) == nullptr) {
    m_tracker.reset();
    m_linkTarget.ClearGrab();
    update();
  }
  if (m_hoverLink.GetKey() && !m_hoverLink.Resolve(net)) m_hoverLink.Reset();
  if (m_hoverConnector.GetKey() && !m_hoverConnector.Resolve(net)) m_hoverConnector.Reset();
}

// --- Mouse ---

void CNetworkLayoutView::mousePressEvent(QMouseEvent* event) {
  // Buttons other than the left one grab nothing and are left to the base class.
  if (event->button() != Qt::LeftButton) {
    CScrollPanView::mousePressEvent(event);
    return;
  }
  const CPoint client = ClientPoint(event);
  m_lastMouse = client;
  event->accept();
  if (m_tracker) {
    // A second button ends the rubber line as a release would.
    m_tracker->OnButton();
    EndConnectorDrawing();
    return;
  }
  OnLeftButtonDown(client, ClientToDiagram(client));
}

// Tries the kinds of item in a fixed order and stops at the first hit, which it selects and keeps
// grabbed for the moves that follow. If nothing is hit, the drag pans the view. CursorAt follows a
// similar order, so change both together.
void CNetworkLayoutView::OnLeftButtonDown(CPoint client, CPoint point) {
  CancelHover();
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) {
    BeginPan(client);
    return;
  }
  CKelvorDocData& data = doc->GetDocData();
  CKelvorNetwork& net = data.GetNetwork();
  const bool keyShown = data.GetContent().ShowLinkTextKey;
  const int x = point.x, y = point.y;
  if (m_mode == LayoutModePrintLayout) {
    // In Print Layout mode only print zones and the key can be grabbed, and a zone wins over the
    // key where they overlap.
    FindPrintZoneAt(data.GetPrintPages(), m_mode, m_printZoneTarget, x, y);
    if (CPrintZone* zone = m_printZoneTarget.Resolve(data.GetPrintPages())) {
      doc->SelectPrintPage(zone->GetPage());
      return;
    }
    FindLinkTextKeyAt(data.GetLinkTextKey(), keyShown, m_keyTarget, x, y);
    if (!m_keyTarget.IsHit()) BeginPan(client);
    return;
  }
  // The key lies over everything; in mode 3 nodes come before links.
  FindLinkTextKeyAt(data.GetLinkTextKey(), keyShown, m_keyTarget, x, y);
  if (m_keyTarget.IsHit()) return;
  if (m_mode == LayoutModeAutoLinkRepositioning) {
    FindNodeAt(net, m_nodeTarget, x, y, Index());
    if (CKelvorNode* node = m_nodeTarget.Resolve(net)) {
      doc->SelectNode(node);
      return;
    }
  }
  FindLinkAt(net, m_linkTarget, x, y, Index());
  if (CKelvorLink* link = m_linkTarget.Resolve(net)) {
    const int part = m_linkTarget.GetPart();
    // Only the ends of a link start a connector; in this mode a press on its body just selects it,
    // as mouseMoveEvent moves links in Normal mode only.
    if (m_mode == LayoutModeLinkConnector && (part == PartHead || part == PartTail) && !IsPedestrianLink(link)) {
      StartConnectorDrawing(link->GetId(), part, point);
      return;
    }
    doc->SelectLink(link);
    return;
  }
  FindLinkConnectorAt(net, IsShowLinkConnectors(), m_connectorTarget, x, y, Index());
  if (CKelvorLinkConnector* connector = m_connectorTarget.Resolve(net)) {
    doc->SelectLinkConnector(connector);
    return;
  }
  FindNodeAt(net, m_nodeTarget, x, y, Index());
  if (CKelvorNode* node = m_nodeTarget.Resolve(net)) {
    doc->SelectNode(node);
    return;
  }
  {
    // Labels are the only kind whose search needs a device context. The inner block releases it
    // before the selection sets off updates.
    CWidgetDC dc(this);
    OnPrepareDC(dc);
    FindLabelAt(data.GetLabels(), &dc, m_labelTarget, x, y);
  }
  if (CLabel* label = m_labelTarget.Resolve(data.GetLabels())) {
    doc->SelectLabel(label);
    return;
  }
  BeginPan(client);
}

// The caller has just found the link under the mouse, so neither document nor link is tested for
// null here.
void CNetworkLayoutView::StartConnectorDrawing(int linkId, int part, CPoint point) {
  CKelvorLink* link = Doc()->GetNetwork().GetLinks()->FindLinkById(linkId);
  const CDiagramLine& line = link->GetGraphics().GetLine();
  // From the head the drag looks for another link's tail, from the tail for a head.
  const bool head = part == PartHead;
  const CPoint anchor = head ? Whole(line.startX, line.startY) : Whole(line.endX, line.endY);
  m_tracker.emplace(head ? PartTail : PartHead, anchor, 0, 1);
  m_trackerLinkId = linkId;
  m_trackerPart = part;
  // The first tracking step is made at once, so the cursor is right before the mouse moves again.
  ShowCursor(m_tracker->OnTrackMove(Doc()->GetNetwork(), point, Index()) == TrackerCursorConnector ? CursorLineEnd
                                                                                         : CursorCross);
  update();
}

// The common end of the rubber line for release, second press, Escape and lost focus. Each caller
// tells the tracker first how it ended, and only a result of true goes on to add a connector.
void CNetworkLayoutView::EndConnectorDrawing() {
  if (!m_tracker) return;
  // The tracker is copied and reset before the network is changed, so updates set off by the new
  // connector no longer find a rubber line.
  const CLinkConnectorTracker tracker = *m_tracker;
  m_tracker.reset();
  m_linkTarget.ClearGrab();
  update();
  CKelvorDoc* doc = Doc();
  if (doc == nullptr || tracker.GetResult() != true) return;
  CKelvorNetwork& net = doc->GetNetwork();
  CKelvorLink* first = net.GetLinks()->FindLinkById(m_trackerLinkId);
  if (first == nullptr) return;
  CLinkTarget hit;
  // The search is repeated at the tracker's last point, because the other link's number and part
  // are needed now.
  FindLinkAt(net, hit, tracker.GetPoint().x, tracker.GetPoint().y, Index());
  CKelvorLink* second = hit.Resolve(net);
  const int part = hit.GetPart();
  // The two ends must differ in kind, head to tail or tail to head, and belong to two different
  // links, neither of them pedestrian.
  if (second == nullptr || second == first || (part != PartHead && part != PartTail) || part == m_trackerPart ||
      IsPedestrianLink(second))
    return;
  // The grabbed link is the upstream one when the other's tail was reached.
  if (part == PartTail) AddConnectorStep("Add Link Connector", first, second);
  else AddConnectorStep("Add Link Connector", second, first);
}

void CNetworkLayoutView::TakeDragCheckpoint(const char* label) {
  // One checkpoint per drag, however many steps it has, so a single undo takes back the whole
  // move. The Drag methods call this only after their checks have passed, so a plain click leaves
  // no undo step.
  if (m_bDragCheckpointTaken) return;
  AddUndoCheckpoint(label);
  m_bDragCheckpointTaken = true;
}

bool CNetworkLayoutView::DragNode(CPoint point, bool withLinks) {
  CKelvorNetwork& net = Doc()->GetNetwork();
  CKelvorNode* node = m_nodeTarget.Resolve(net);
  if (node == nullptr) return false;
  // The grab offset is added before snapping, so it is the centre of the node that lands on the
  // grid and not the mouse.
  const CPoint p = Snapped({point.x + m_nodeTarget.GetOffset().x, point.y + m_nodeTarget.GetOffset().y}, net);
  CNodeGraphics& graphics = node->GetGraphics();
  const CDblPoint centre = graphics.GetCentre();
  const CPoint whole = Whole(centre.x, centre.y);
  // Most small mouse moves end here when snapping is on, as the snapped point stays the same.
  if (p == whole) return false;
  // Moves that would take the node or its links out of the diagram are refused silently.
  if (!graphics.CanMove(p.x - whole.x, p.y - whole.y, withLinks)) return false;
  TakeDragCheckpoint("Move Node");
  if (withLinks) {
    // Each master link keeps its head where it was from the centre; its lanes follow it.
    CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link; link = it.Next()) {
      if (!link->IsMajorLink()) continue;
      const CDiagramLine& line = link->GetGraphics().GetLine();
      // Taken before the line moves. With the centre at 100 and the head at 80 the difference is
      // 20; moving the centre to 150 puts the head at 150 - 20 = 130.
      const CPoint fromCentre = Whole(centre.x - line.startX, centre.y - line.startY);
      link->GetGraphics().MoveLine(p.x - fromCentre.x, p.y - fromCentre.y, true);
    }
  }
  graphics.SetCentre(p.x, p.y);
  // In this mode the links follow from the node positions, so they are laid out again at every
  // step of the drag.
  if (m_mode == LayoutModeAutoLinkRepositioning) CAutoLinkLayout(&net).Layout(true);
  return true;
}

namespace {

// A line dragged by its body (the start goes to p, the end with it), its start or its end; false
// when the move would leave the diagram or does nothing.
bool DragLine(const CDiagramLine& line, int part, CPoint p, CDblPoint& start, CDblPoint& end) {
  const CPoint head = Whole(line.startX, line.startY), tail = Whole(line.endX, line.endY);
  // A point on the grabbed end is no move at all, and one on the opposite end would shrink the
  // line to nothing. For a drag by the body it merely skips that step.
  if (p == head || p == tail) return false;
  start = {line.startX, line.startY};
  end = {line.endX, line.endY};
  switch (part) {
    case PartBody:
      start = {double(p.x), double(p.y)};
      // The end moves by the same distance as the start: with the head at 10, the tail at 60 and p
      // at 25, the end goes to 60 + 15 = 75.
      end = {line.endX + (p.x - head.x), line.endY + (p.y - head.y)};
      break;
    case PartHead: start = {double(p.x), double(p.y)}; break;
    case PartTail: end = {double(p.x), double(p.y)}; break;
    default: return false;
  }
  return ArePointsInsideExtent(start, end);
}

}  // namespace

bool CNetworkLayoutView::DragLink(CPoint point) {
  CKelvorNetwork& net = Doc()->GetNetwork();
  CKelvorLink* link = m_linkTarget.Resolve(net);
  if (link == nullptr) return false;
  const CPoint p = Snapped({point.x + m_linkTarget.GetOffset().x, point.y + m_linkTarget.GetOffset().y}, net);
  CDblPoint start, end;
  const int part = m_linkTarget.GetPart();
  // DragLine only computes and checks the new ends; the move itself is made below through the
  // link's graphics.
  if (!DragLine(link->GetGraphics().GetLine(), part, p, start, end)) return false;
  TakeDragCheckpoint("Move Link");
  CLinkGraphics& graphics = link->GetGraphics();
  if (part == PartBody) graphics.MoveLine(p.x, p.y, true);
  else if (part == PartHead) graphics.SetStartPoint(p.x, p.y, true);
  else graphics.SetEndPoint(p.x, p.y, true);
  return true;
}

bool CNetworkLayoutView::DragLabel(CPoint point) {
  CKelvorDocData& data = Doc()->GetDocData();
  CLabel* label = m_labelTarget.Resolve(data.GetLabels());
  if (label == nullptr) return false;
  const CPoint p =
      Snapped({point.x + m_labelTarget.GetOffset().x, point.y + m_labelTarget.GetOffset().y}, data.GetNetwork());
  CDblPoint start, end;
  const int part = m_labelTarget.GetPart();
  CDiagramLine& line = label->GetBaseLine();
  if (!DragLine(line, part, p, start, end)) return false;
  TakeDragCheckpoint("Move Label");
  if (part == PartBody) line.MoveLineStartTo(p.x, p.y);
  else if (part == PartHead) line.SetLineStart(p.x, p.y);
  else line.SetLineEnd(p.x, p.y);
  return true;
}

bool CNetworkLayoutView::DragPrintZone(CPoint point) {
  CKelvorDocData& data = Doc()->GetDocData();
  CPrintZone* zone = m_printZoneTarget.Resolve(data.GetPrintPages());
  if (zone == nullptr) return false;
  // The point goes in unsnapped and without the offset added, as DraggedBox deals with both.
  const std::optional<CRect> rect = DraggedBox(m_printZoneTarget, zone->GetRect(), point, data.GetNetwork());
  if (!rect) return false;
  TakeDragCheckpoint("Move Print Zone");
  zone->SetRect(*rect);
  return true;
}

bool CNetworkLayoutView::DragLinkTextKey(CPoint point) {
  CKelvorDocData& data = Doc()->GetDocData();
  CLinkTextKeyGraphics& key = data.GetLinkTextKey();
  const std::optional<CRect> rect = DraggedBox(m_keyTarget, key.GetRect(), point, data.GetNetwork());
  if (!rect) return false;
  TakeDragCheckpoint("Move Link Text Key");
  key.SetRect(*rect);
  return true;
}

void CNetworkLayoutView::mouseMoveEvent(QMouseEvent* event) {
  const CPoint client = ClientPoint(event);
  m_lastMouse = client;
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) {
    CScrollPanView::mouseMoveEvent(event);
    return;
  }
  const CPoint point = ClientToDiagram(client);
  CKelvorNetwork& net = doc->GetNetwork();
  // While a rubber line is out, a move only tracks it: no drag, tool tip or pan takes place.
  if (m_tracker) {
    const int cursor = m_tracker->OnTrackMove(net, point, Index());
    ShowCursor(cursor == TrackerCursorConnector ? CursorLineEnd : CursorCross);
    update();
    event->accept();
    return;
  }
  DropVanishedTargets();
  // Must precede the Drag calls below, since it records the positions they are about to change.
  if (IsDragging()) PrepareMoveDamage();
  bool changed = false;
  const bool modeMovesNodes = m_mode == LayoutModeNormal || m_mode == LayoutModeAutoLinkRepositioning;
  // With Shift held only the node moves and its links stay where they are. The test is made at
  // each step, so the key can change during a drag.
  if (modeMovesNodes && m_nodeTarget.HasGrab()) changed |= DragNode(point, !(event->modifiers() & Qt::ShiftModifier));
  if (m_mode == LayoutModeNormal && m_linkTarget.HasGrab()) changed |= DragLink(point);
  if (m_mode == LayoutModeNormal && m_labelTarget.HasGrab()) changed |= DragLabel(point);
  if (m_mode == LayoutModePrintLayout && m_printZoneTarget.HasGrab()) changed |= DragPrintZone(point);
  if (m_keyTarget.HasGrab()) changed |= DragLinkTextKey(point);
  if (changed) {
    // This view repaints only what moved, and the document then tells the other views, with this
    // one named as the sender.
    InvalidateMovedItems();
    doc->UpdateAllViewsWithHint(this, HintGeometry);
  }

  // The tool tip goes when the mouse leaves its item, and waits for the mouse to rest again.
  if (m_hoverLink.GetKey()) {
    CLinkTarget under;
    FindLinkAt(net, under, point.x, point.y, Index());
    // Compared by key, so moving along the same link keeps its tip, while leaving it for another
    // item or empty ground hides it and starts a new wait.
    if (under.GetKey() != m_hoverLink.GetKey()) RestartHover();
  } else if (m_hoverConnector.GetKey()) {
    CLinkConnectorTarget under;
    FindLinkConnectorAt(net, IsShowLinkConnectors(), under, point.x, point.y, Index());
    if (under.GetKey() != m_hoverConnector.GetKey()) RestartHover();
  } else if (!m_nodeTarget.HasGrab() && !m_linkTarget.HasGrab() && !m_connectorTarget.HasGrab() &&
             !m_labelTarget.HasGrab()) {
    RestartHover();
  }
  // During a drag or pan the cursor stays as it was at the press, even when the mouse passes over
  // other items.
  if (!IsDragging() && !IsPanning()) ShowCursor(CursorAt(point));
  CScrollPanView::mouseMoveEvent(event);
}

void CNetworkLayoutView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_lastMouse = ClientPoint(event);
    if (m_tracker) {
      m_tracker->OnButton();
      EndConnectorDrawing();
    }
    EndDrag();
    // Looked up after the grabs are gone and possibly a connector was added, so the cursor fits
    // what now lies under the mouse.
    if (Doc() != nullptr) ShowCursor(CursorAt(ClientToDiagram(m_lastMouse)));
  }
  CScrollPanView::mouseReleaseEvent(event);
}

void CNetworkLayoutView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is no second press: nothing is grabbed by it.
  event->accept();
}

// --- Keys and activation ---

void CNetworkLayoutView::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only while a rubber line is out; otherwise the base class gets it.
  if (event->key() == Qt::Key_Escape && m_tracker) {
    m_tracker->OnEscape();
    EndConnectorDrawing();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Control) {
    // Ctrl held switches to Link Connector mode, except from Auto Link Repositioning.
    if (m_mode != LayoutModeAutoLinkRepositioning) {
      // A held key repeats its press. By then the mode is already Link Connector, and without this
      // test it would overwrite the mode to return to.
      if (m_mode != LayoutModeLinkConnector) m_returnMode = m_mode;
      SetMode(LayoutModeLinkConnector);
    }
    event->accept();
    return;
  }
  CScrollPanView::keyPressEvent(event);
}

void CNetworkLayoutView::keyReleaseEvent(QKeyEvent* event) {
  // Some platforms send a release between repeated presses; those are skipped, or the mode would
  // flicker while Ctrl is held.
  if (event->key() == Qt::Key_Control && !event->isAutoRepeat()) {
    if (m_mode == LayoutModeLinkConnector) SetMode(m_returnMode);
    event->accept();
    return;
  }
  CScrollPanView::keyReleaseEvent(event);
}

void CNetworkLayoutView::focusInEvent(QFocusEvent* event) {
  // Ctrl was let go while another window had the keys (the save dialog of Ctrl+S): the mode
  // it held goes back now.
  if (m_mode == LayoutModeLinkConnector && m_returnMode != LayoutModeLinkConnector && !m_tracker &&
      !(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
    SetMode(m_returnMode);
  CScrollPanView::focusInEvent(event);
  emit ViewActivated();
}

void CNetworkLayoutView::focusOutEvent(QFocusEvent* event) {
  // Losing the keyboard to another window loses the rubber line's grab.
  if (m_tracker) {
    m_tracker->OnGrabLost();
    EndConnectorDrawing();
  }
  CScrollPanView::focusOutEvent(event);
}

// --- Cursor ---

CNetworkLayoutView::ECursor CNetworkLayoutView::CursorAt(CPoint point) {
  // Searches with local targets only, so asking for a cursor never disturbs a grab or the hover.
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return CursorDefault;
  CKelvorDocData& data = doc->GetDocData();
  CKelvorNetwork& net = data.GetNetwork();
  const int x = point.x, y = point.y;
  const bool keyShown = data.GetContent().ShowLinkTextKey;
  CLinkTextKeyTarget key;
  FindLinkTextKeyAt(data.GetLinkTextKey(), keyShown, key, x, y);
  if (m_mode == LayoutModePrintLayout) {
    CPrintZoneTarget zone;
    FindPrintZoneAt(data.GetPrintPages(), m_mode, zone, x, y);
    if (zone.GetKey()) return FromBoxCursor(BoxPartCursor(zone.GetPart()));
    return key.IsHit() ? FromBoxCursor(BoxPartCursor(key.GetPart())) : CursorDefault;
  }
  // Outside Print Layout mode the key comes before everything else, as it does for a press.
  if (key.IsHit()) return FromBoxCursor(BoxPartCursor(key.GetPart()));
  CLinkTarget link;
  CNodeTarget node;
  switch (m_mode) {
    case LayoutModeNormal: {
      FindLinkAt(net, link, x, y, Index());
      if (link.GetKey()) return link.GetPart() == PartBody ? CursorLineBody : CursorLineEnd;
      CLinkConnectorTarget connector;
      FindLinkConnectorAt(net, IsShowLinkConnectors(), connector, x, y, Index());
      if (connector.GetKey()) return CursorArrow;
      FindNodeAt(net, node, x, y, Index());
      if (node.GetKey()) return CursorSizeAll;
      CLabelTarget label;
      // The label search comes last, so a device context is made only when nothing else was hit.
      CWidgetDC dc(this);
      OnPrepareDC(dc);
      FindLabelAt(data.GetLabels(), &dc, label, x, y);
      if (label.GetKey()) return label.GetPart() == PartBody ? CursorLineBody : CursorLineEnd;
      return CursorDefault;
    }
    case LayoutModeLinkConnector: {
      FindLinkAt(net, link, x, y, Index());
      const bool end = link.GetPart() == PartHead || link.GetPart() == PartTail;
      // The cross is the normal cursor of this mode; it changes only over a link end where a
      // connector may start.
      return end && !IsPedestrianLink(link.Resolve(net)) ? CursorLineEnd : CursorCross;
    }
    case LayoutModeSignalAnimation: return CursorArrow;
    case LayoutModeAutoLinkRepositioning:
      FindNodeAt(net, node, x, y, Index());
      return node.GetKey() ? CursorSizeAll : CursorDefault;
    default: return CursorDefault;
  }
}

void CNetworkLayoutView::ShowCursor(ECursor cursor) {
  // Called at nearly every mouse move, so an unchanged cursor is not set again. This relies on
  // m_cursor matching what the widget shows, so cursors should be changed through here.
  if (cursor == m_cursor) return;
  m_cursor = cursor;
  switch (cursor) {
    case CursorDefault: unsetCursor(); break;
    case CursorArrow: setCursor(Qt::ArrowCursor); break;
    case CursorCross: setCursor(Qt::CrossCursor); break;
    case CursorSizeAll: setCursor(Qt::SizeAllCursor); break;
    case CursorSizeVer: setCursor(Qt::SizeVerCursor); break;
    case CursorSizeHor: setCursor(Qt::SizeHorCursor); break;
    case CursorSizeFDiag: setCursor(Qt::SizeFDiagCursor); break;
    case CursorSizeBDiag: setCursor(Qt::SizeBDiagCursor); break;
    case CursorLineEnd: setCursor(OwnCursor(true)); break;
    case CursorLineBody: setCursor(OwnCursor(false)); break;
  }
}
