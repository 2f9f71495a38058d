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
#include <QScrollArea>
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

// The caption buttons the pushpin stands left of.
constexpr QStyle::SubControl kCaptionButtons[] = {
    QStyle::SC_TitleBarMinButton,   QStyle::SC_TitleBarNormalButton,      QStyle::SC_TitleBarMaxButton,
    QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarContextHelpButton, QStyle::SC_TitleBarShadeButton,
    QStyle::SC_TitleBarUnshadeButton};

// The pushpin in a caption laid out by the style: left of the leftmost caption button; empty
// when the caption has no button.
QRect PinRect(const QStyle& style, const QStyleOptionComplex* options, const QWidget* widget) {
  QRect leftmost;
  for (QStyle::SubControl button : kCaptionButtons) {
    const QRect r = style.subControlRect(QStyle::CC_TitleBar, options, button, widget);
    if (r.isValid() && !r.isEmpty() && (leftmost.isNull() || r.left() < leftmost.left())) leftmost = r;
  }
  if (leftmost.isNull()) return QRect();
  return ToQRect(kelvor::snap::PinButtonRect(ToCRect(leftmost), CSize{kPinBitmapSize.width(), kPinBitmapSize.height()}));
}

// The style of the child frames: the application's, except that a maximised child keeps its
// caption, with the pushpin and the double click that restores it, rather than handing its
// buttons to the menu bar, and that the caption's title ends before the pushpin (the sub-window
// elides it to that room).
class CChildFrameStyle : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    QRect r = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_TitleBar || part != SC_TitleBarLabel || !qobject_cast<const CMultiViewChildFrame*>(widget))
      return r;
    const QRect pin = PinRect(*baseStyle(), option, widget);
    if (!pin.isEmpty() && r.right() >= pin.left()) r.setRight(std::max(r.left(), pin.left() - 2));
    return r;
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
  AddCommand(kelvor::cmd::WindowCascade, [this] { CascadeChildren(); });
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

std::vector<QMdiSubWindow*> CMultiViewMainFrame::ChildrenToArrange(int& iconRowHeight) {
  std::vector<QMdiSubWindow*> windows, minimised;
  iconRowHeight = 0;
  for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (!child->isVisible()) continue;
    if (child->isMinimized()) {
      minimised.push_back(child);
      iconRowHeight = std::max(iconRowHeight, child->height());
      continue;
    }
    if (child->isMaximized()) child->showNormal();
    windows.push_back(child);
  }
  // Minimised windows go in a row along the bottom; the others share what is above it.
  const QSize whole = TileAreaSize();
  int iconLeft = 0;
  for (QMdiSubWindow* child : minimised) {
    child->move(iconLeft, whole.height() - iconRowHeight);
    iconLeft += child->width();
  }
  return windows;
}

namespace {
QSize LeastSizeOf(const QMdiSubWindow* child) {
  if (const auto* frame = qobject_cast<const CMultiViewChildFrame*>(child)) return frame->LeastComfortableSize();
  return child->minimumSize().expandedTo(child->minimumSizeHint());
}
}  // namespace

void CMultiViewMainFrame::TileChildren() {
  int iconRow = 0;
  const std::vector<QMdiSubWindow*> windows = ChildrenToArrange(iconRow);
  if (windows.empty()) return;
  const QSize area = TileAreaSize() - QSize(0, iconRow);
  std::vector<CSize> leastSizes;
  for (QMdiSubWindow* child : windows) {
    const QSize least = LeastSizeOf(child);
    leastSizes.push_back(CSize{least.width(), least.height()});
  }
  const kelvor::tile::CTileLayout layout = kelvor::tile::TileWindows(CSize{area.width(), area.height()}, leastSizes);
  for (std::size_t i = 0; i < windows.size(); ++i) windows[i]->setGeometry(ToQRect(layout.rects[i]));
  RaisePinnedChildren();
}

void CMultiViewMainFrame::CascadeChildren() {
  int iconRow = 0;
  std::vector<QMdiSubWindow*> windows = ChildrenToArrange(iconRow);
  if (windows.empty()) return;
  // The active window, then the pinned ones, come last: they lie on top.
  QMdiSubWindow* active = mdiArea_->activeSubWindow();
  std::stable_partition(windows.begin(), windows.end(), [this, active](QMdiSubWindow* w) {
    return w != active && !IsChildPinned(w);
  });
  std::stable_partition(windows.begin(), windows.end(), [this](QMdiSubWindow* w) { return !IsChildPinned(w); });
  int step = 0;
  QSize least(0, 0);
  for (QMdiSubWindow* child : windows) {
    const auto* frame = qobject_cast<const CMultiViewChildFrame*>(child);
    step = std::max(step, frame ? frame->CaptionBottom() : child->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
    least = least.expandedTo(LeastSizeOf(child));
  }
  const QSize area = TileAreaSize() - QSize(0, iconRow);
  const std::vector<CRect> rects = kelvor::tile::CascadeWindows(
      CSize{area.width(), area.height()}, int(windows.size()), step + 1, CSize{least.width(), least.height()});
  for (std::size_t i = 0; i < windows.size(); ++i) {
    windows[i]->setGeometry(ToQRect(rects[i]));
    windows[i]->raise();
  }
  if (active) mdiArea_->setActiveSubWindow(active);
  RaisePinnedChildren();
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

void CMultiViewChildFrame::SetContent(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The keys go to the content, as they did before the scroll area was there.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(content);
  content_ = content;
  setWidget(scroll);
}

QSize CMultiViewChildFrame::LeastComfortableSize() const {
  QSize least = smallestTracking_.isValid() ? smallestTracking_ : QSize(0, 0);
  if (content_) {
    // The frame around the content: the caption above, the border on the other three sides.
    const int border = 4;
    const QSize content = content_->minimumSizeHint().expandedTo(content_->minimumSize());
    if (content.isValid()) least = least.expandedTo(content + QSize(2 * border, CaptionBottom() + border));
  }
  return least;
}

int CMultiViewChildFrame::CaptionBottom() const { return CaptionPartRect(QStyle::SC_TitleBarLabel).bottom() + 1; }

QRect CMultiViewChildFrame::KeepTrackingSize(const QRect& proposed, const QRect& start) const {
  QRect kept = proposed;
  if (!smallestTracking_.isValid()) return kept;
  if (kept.width() < smallestTracking_.width()) {
    if (kept.left() != start.left()) kept.setLeft(kept.right() + 1 - smallestTracking_.width());
    else kept.setWidth(smallestTracking_.width());
  }
  if (kept.height() < smallestTracking_.height()) {
    if (kept.top() != start.top()) kept.setTop(kept.bottom() + 1 - smallestTracking_.height());
    else kept.setHeight(smallestTracking_.height());
  }
  return kept;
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
  const QStyleOptionTitleBar options = CaptionOptions(*this);
  return PinRect(*style(), &options, this);
}

bool CMultiViewChildFrame::event(QEvent* event) {
  const bool handled = QMdiSubWindow::event(event);
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !isMinimized() && !isMaximized())
    normalGeometry_ = geometry();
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
  // The sub-window presses the caption button it last saw the pointer over. A window made under
  // a pointer that has not moved since (a document opened again) has seen none, and the press
  // would fall through: it is shown where the pointer is first.
  if (event->buttons() == event->button()) {
    QMouseEvent hover(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                      event->modifiers());
    QMdiSubWindow::mouseMoveEvent(&hover);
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
  else
    proposed = KeepTrackingSize(proposed, startRect_);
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
  QRect proposed = geometry();
  if (proposed.size() != before.size()) proposed = KeepTrackingSize(proposed, before);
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
  // A frame given its content by QMdiSubWindow::setWidget has no scroll area round it.
  QWidget* content = content_ ? content_.data() : widget();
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
  SetContent(content);
  SetActiveView(view);
  return layout;
}
