#include "document/multi_view_frames.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QVBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QSvgRenderer>
#include <QUrl>
#include <algorithm>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/multi_view.h"
#include "document/multi_view_app.h"
#include "viewcore/snap_geometry.h"
#include "viewcore/tile_geometry.h"

namespace {
CMultiViewMainFrame* g_mainFrame = nullptr;

CRect ToCRect(const QRect& r) { return CRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
CPoint ToCPoint(const QPoint& p) { return CPoint{p.x(), p.y()}; }

// The pushpin artwork, 17 x 16.
constexpr QSize kPinBitmapSize(17, 16);
QSvgRenderer& PinArtwork(bool pinned) {
  static QSvgRenderer unpinned(QStringLiteral(":/document/pushpin_unpinned.svg"));
  static QSvgRenderer pinnedArt(QStringLiteral(":/document/pushpin_pinned.svg"));
  return pinned ? pinnedArt : unpinned;
}

// The style of the child frames: the application's, except that a maximised child keeps its
// caption, with the pushpin and the double click that restores it, rather than handing its
// buttons to the menu bar.
class CChildFrameStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* ChildFrameStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new CChildFrameStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

// The caption as the style lays it out for a sub-window: inside a border of 4, as high as the
// style's title bar, as the sub-window paints it.
QStyleOptionTitleBar CaptionOptions(const QMdiSubWindow& frame) {
  QStyleOptionTitleBar options;
  options.initFrom(&frame);
  options.subControls = QStyle::SC_All;
  options.titleBarFlags = frame.windowFlags();
  options.titleBarState = frame.windowState();
  options.text = frame.windowTitle();
  const int border = 4;
  const int height = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, &frame);
  options.rect = QRect(border, border, frame.width() - 2 * border, height);
  return options;
}
}  // namespace

CMultiViewMainFrame::CMultiViewMainFrame(QWidget* parent)
    : QMainWindow(parent), mdiArea_(new QMdiArea(this)), commands_(new CCommandRouter(*this)) {
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea_);
  setAcceptDrops(true);
  connect(mdiArea_, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow*) { RaisePinnedChildren(); });
  if (!g_mainFrame) g_mainFrame = this;
  AddCommand(kelvor::cmd::WindowCascade, [this] { mdiArea_->cascadeSubWindows(); });
  AddCommand(kelvor::cmd::WindowTile, [this] { TileChildren(); });
}

CMultiViewMainFrame::~CMultiViewMainFrame() {
  // The MDI area outlives this part of the window; it must not call back into it.
  disconnect(mdiArea_, nullptr, this, nullptr);
  delete commands_;
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

CMultiViewMainFrame* CMultiViewMainFrame::Current() { return g_mainFrame; }

QSize CMultiViewMainFrame::TileAreaSize() const {
  // The whole area as it is without scroll bars: once tiled, nothing reaches beyond it.
  QSize size = mdiArea_->viewport()->size();
  if (const QScrollBar* bar = mdiArea_->verticalScrollBar(); bar && bar->isVisible()) size.rwidth() += bar->width();
  if (const QScrollBar* bar = mdiArea_->horizontalScrollBar(); bar && bar->isVisible())
    size.rheight() += bar->height();
  return size;
}

void CMultiViewMainFrame::TileChildren() {
  tiled_.clear();
  tiling_ = true;
  std::vector<QMdiSubWindow*> windows, minimised;
  int iconRow = 0;
  for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (!child->isVisible()) continue;
    if (child->isMinimized()) {
      minimised.push_back(child);
      iconRow = std::max(iconRow, child->height());
      continue;
    }
    if (child->isMaximized()) child->showNormal();
    windows.push_back(child);
  }
  // Minimised windows go in a row along the bottom; the others share what is above it.
  const QSize whole = TileAreaSize();
  int iconLeft = 0;
  for (QMdiSubWindow* child : minimised) {
    child->move(iconLeft, whole.height() - iconRow);
    iconLeft += child->width();
  }
  if (windows.empty()) {
    tiling_ = false;
    return;
  }
  const QSize area = whole - QSize(0, iconRow);
  std::vector<CSize> minimums;
  for (QMdiSubWindow* child : windows) {
    const QSize m = child->minimumSize().expandedTo(child->minimumSizeHint());
    minimums.push_back(CSize{m.width(), m.height()});
  }
  const kelvor::tile::CTileLayout layout = kelvor::tile::TileWindows(CSize{area.width(), area.height()}, minimums);
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i]->setGeometry(ToQRect(layout.rects[i]));
  // Bottom first, so that windows larger than their cells lie under their neighbours.
  for (int index : layout.stacking) windows[std::size_t(index)]->raise();
  for (int index : layout.stacking) tiled_.emplace_back(windows[std::size_t(index)], windows[std::size_t(index)]->geometry());
  tiling_ = false;
  RaisePinnedChildren();
}

void CMultiViewMainFrame::ChildGeometryChanged(QMdiSubWindow* child) {
  if (tiling_) return;
  const auto entry = std::find_if(tiled_.begin(), tiled_.end(), [child](const auto& t) { return t.first == child; });
  if (entry == tiled_.end() || child->geometry() == entry->second) return;
  tiled_.clear();
  child->raise();
}

void CMultiViewMainFrame::KeepTiledStacking() {
  for (const auto& [child, rect] : tiled_)
    if (!child || !child->isVisible() || child->isMinimized() || child->isMaximized() || child->geometry() != rect) {
      tiled_.clear();
      return;
    }
  // From the first tiled window that lies lower than the one before it in the tile's order, the
  // tiled windows are raised again in that order: an activated window goes back under the
  // neighbours it reaches over, and a window opened since stays above the rest.
  const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  qsizetype previous = -1;
  for (std::size_t i = 0; i < tiled_.size(); ++i) {
    const qsizetype position = stack.indexOf(tiled_[i].first.data());
    if (position < previous) {
      for (std::size_t j = i; j < tiled_.size(); ++j) tiled_[j].first->raise();
      return;
    }
    previous = position;
  }
}

void CMultiViewMainFrame::SetChildPinned(QMdiSubWindow* child, bool pinned) {
  std::erase_if(pinned_, [child](const auto& p) { return !p || p == child; });
  if (pinned && child) pinned_.emplace_back(child);
  RaisePinnedChildren();
}

bool CMultiViewMainFrame::IsChildPinned(const QMdiSubWindow* child) const {
  return child && std::any_of(pinned_.begin(), pinned_.end(),
                              [child](const auto& p) { return p == child; });
}

void CMultiViewMainFrame::RaisePinnedChildren() {
  // Raising a child changes the stacking order, which calls back here: once.
  if (raising_) return;
  raising_ = true;
  if (!tiling_) KeepTiledStacking();
  std::erase_if(pinned_, [](const auto& p) { return !p; });
  // Bottom to top: the pinned ones end above the others, each group in its order.
  if (!pinned_.empty())
    for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::StackingOrder))
      if (IsChildPinned(child)) child->raise();
  raising_ = false;
}

QRect CMultiViewMainFrame::ComputeSnap(const QMdiSubWindow* child, const QRect& current, const QRect& proposed) const {
  std::vector<CRect> siblings;
  const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (*it != child && (*it)->isVisible()) siblings.push_back(ToCRect((*it)->geometry()));
  const QSize client = mdiArea_->viewport()->size();
  return ToQRect(kelvor::snap::ComputeSnap(ToCRect(current), ToCRect(proposed), CSize{client.width(), client.height()},
                                           siblings, kSnapDistance));
}

void CMultiViewMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Opens the first dropped file; the others are ignored.
void CMultiViewMainFrame::dropEvent(QDropEvent* event) {
  activateWindow();
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    if (CMultiViewApp* app = CMultiViewApp::Instance())
      app->OpenDroppedFile(url.toLocalFile().toStdString());
    return;
  }
}

CMultiViewChildFrame::CMultiViewChildFrame(CMultiViewDocument* document, QWidget* parent)
    : QMdiSubWindow(parent), document_(document) {
  // The caption carries minimise, maximise (restore) and close, with the pushpin left of them; a
  // double click on the caption maximises and restores.
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setStyle(ChildFrameStyle());
  // A child may be sized as large as all screens together.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setMaximumSize(screen->virtualSize());
}

void CMultiViewChildFrame::SetCaption(const QString& text) {
  setWindowTitle(text);
  update(PinButtonRect());
}

QRect CMultiViewChildFrame::CaptionPartRect(QStyle::SubControl part) const {
  const QStyleOptionTitleBar options = CaptionOptions(*this);
  return style()->subControlRect(QStyle::CC_TitleBar, &options, part, this);
}

QRect CMultiViewChildFrame::PinButtonRect() const {
  static constexpr QStyle::SubControl kButtons[] = {
      QStyle::SC_TitleBarMinButton,   QStyle::SC_TitleBarNormalButton,      QStyle::SC_TitleBarMaxButton,
      QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarContextHelpButton, QStyle::SC_TitleBarShadeButton,
      QStyle::SC_TitleBarUnshadeButton};
  QRect leftmost;
  for (QStyle::SubControl button : kButtons) {
    const QRect r = CaptionPartRect(button);
    if (r.isValid() && !r.isEmpty() && (leftmost.isNull() || r.left() < leftmost.left())) leftmost = r;
  }
  if (leftmost.isNull()) return QRect();
  return ToQRect(kelvor::snap::PinButtonRect(ToCRect(leftmost), CSize{kPinBitmapSize.width(), kPinBitmapSize.height()}));
}

bool CMultiViewChildFrame::event(QEvent* event) {
  const bool handled = QMdiSubWindow::event(event);
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !isMinimized() && !isMaximized())
    normalGeometry_ = geometry();
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
    if (CMultiViewMainFrame* main = CMultiViewMainFrame::Current()) main->ChildGeometryChanged(this);
  if (event->type() == QEvent::ZOrderChange)
    if (CMultiViewMainFrame* main = CMultiViewMainFrame::Current()) main->RaisePinnedChildren();
  return handled;
}

void CMultiViewChildFrame::paintEvent(QPaintEvent* event) {
  QMdiSubWindow::paintEvent(event);
  const QRect button = PinButtonRect();
  if (button.isEmpty()) return;
  const CPoint at = kelvor::snap::PinBitmapOrigin(ToCRect(button), CSize{kPinBitmapSize.width(), kPinBitmapSize.height()});
  QPainter painter(this);
  PinArtwork(IsPinned()).render(&painter, QRectF(QPointF(at.x, at.y), QSizeF(kPinBitmapSize)));
}

void CMultiViewChildFrame::mousePressEvent(QMouseEvent* event) {
  const QRect button = PinButtonRect();
  if (event->button() == Qt::LeftButton &&
      kelvor::snap::PinPressToggles(ToCRect(button), ToCPoint(event->position().toPoint()), isMinimized())) {
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
    SetPinned(!IsPinned());
    update(button);
    event->accept();
    return;
  }
  QMdiSubWindow::mousePressEvent(event);
  tracking_ = Tracking::None;
  if (event->button() == Qt::LeftButton && !isMinimized() && !isMaximized()) {
    tracking_ = Tracking::Pending;
    pressPoint_ = event->globalPosition().toPoint();
    startRect_ = geometry();
  }
}

void CMultiViewChildFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the pushpin is two clicks of the pin (its second press has toggled it
  // already); elsewhere on the caption the window is maximised or restored.
  if (event->button() == Qt::LeftButton &&
      kelvor::snap::PinPressToggles(ToCRect(PinButtonRect()), ToCPoint(event->position().toPoint()), isMinimized())) {
    event->accept();
    return;
  }
  // A maximised child keeps its caption; a double click there restores it.
  if (event->button() == Qt::LeftButton && isMaximized()) {
    const QStyleOptionTitleBar options = CaptionOptions(*this);
    if (style()->hitTestComplexControl(QStyle::CC_TitleBar, &options, event->position().toPoint(), this) ==
        QStyle::SC_TitleBarLabel) {
      showNormal();
      event->accept();
      return;
    }
  }
  QMdiSubWindow::mouseDoubleClickEvent(event);
}

void CMultiViewChildFrame::mouseMoveEvent(QMouseEvent* event) {
  const QRect before = geometry();
  QMdiSubWindow::mouseMoveEvent(event);
  if (tracking_ == Tracking::None || !(event->buttons() & Qt::LeftButton)) return;
  QRect proposed = geometry();
  if (proposed == before) return;
  // The first change tells a move (same size) from a sizing.
  if (tracking_ == Tracking::Pending) tracking_ = proposed.size() == before.size() ? Tracking::Move : Tracking::Size;
  if (tracking_ == Tracking::Move)
    proposed = ToQRect(kelvor::snap::RebuildMoveProposal(ToCRect(proposed), ToCRect(startRect_), ToCPoint(pressPoint_),
                                                         ToCPoint(event->globalPosition().toPoint())));
  SnapTo(before, proposed);
}

void CMultiViewChildFrame::mouseReleaseEvent(QMouseEvent* event) {
  QMdiSubWindow::mouseReleaseEvent(event);
  tracking_ = Tracking::None;
}

void CMultiViewChildFrame::keyPressEvent(QKeyEvent* event) {
  const QRect before = geometry();
  QMdiSubWindow::keyPressEvent(event);
  // The keys move a position of their own (as the mouse does), so the window proposed is the
  // unsnapped one and a snapped window comes loose again.
  const QRect proposed = geometry();
  if (proposed != before) SnapTo(before, proposed);
}

void CMultiViewChildFrame::SnapTo(const QRect& before, const QRect& proposed) {
  CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  if (!main || !mdiArea()) return;
  const QRect snapped = main->ComputeSnap(this, before, proposed);
  if (snapped != geometry()) setGeometry(snapped);
}

bool CMultiViewChildFrame::IsPinned() const {
  const CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  return main && main->IsChildPinned(this);
}

void CMultiViewChildFrame::SetPinned(bool pinned) {
  if (CMultiViewMainFrame* main = CMultiViewMainFrame::Current()) main->SetChildPinned(this, pinned);
}

QRect CMultiViewChildFrame::NormalGeometry() const {
  return (isMinimized() || isMaximized()) && normalGeometry_.isValid() ? normalGeometry_ : geometry();
}

QWidget* CMultiViewChildFrame::GetActiveView() const {
  if (activeView_) return activeView_;
  QWidget* content = widget();
  return dynamic_cast<CGenericResizeableView*>(content) ? content : nullptr;
}

void CMultiViewChildFrame::closeEvent(QCloseEvent* event) {
  CMultiViewDocument* doc = document_;
  if (doc) {
    const auto frames = doc->GetFrames();
    const bool last = std::all_of(frames.begin(), frames.end(),
                                  [this](QMdiSubWindow* f) { return f == this; });
    if (last) {
      if (!doc->SaveModified()) {
        event->ignore();
        return;
      }
      QMdiSubWindow::closeEvent(event);
      if (CMultiViewApp* app = CMultiViewApp::Instance()) app->CloseDocumentLater(doc);
      return;
    }
  }
  QMdiSubWindow::closeEvent(event);
}

QVBoxLayout* CMultiViewChildFrame::SetBarAndView(QWidget* bar, QWidget* view) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (bar != nullptr) layout->addWidget(bar);
  layout->addWidget(view, 1);
  setWidget(content);
  SetActiveView(view);
  return layout;
}
