#include "document/multi_view_frames.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/multi_view.h"
#include "document/multi_view_app.h"

namespace {
CMultiViewMainFrame* g_mainFrame = nullptr;
}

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
  AddCommand(kelvor::cmd::WindowTile, [this] { mdiArea_->tileSubWindows(); });
}

CMultiViewMainFrame::~CMultiViewMainFrame() {
  // The MDI area outlives this part of the window; it must not call back into it.
  disconnect(mdiArea_, nullptr, this, nullptr);
  delete commands_;
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

CMultiViewMainFrame* CMultiViewMainFrame::Current() { return g_mainFrame; }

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
  // Raising a child can activate it, which calls back here: work on a copy, once.
  if (raising_) return;
  raising_ = true;
  std::erase_if(pinned_, [](const auto& p) { return !p; });
  const auto pinned = pinned_;
  for (const auto& p : pinned)
    if (p) p->raise();
  raising_ = false;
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
  // Child windows of this program are not maximised from a caption button.
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
}

bool CMultiViewChildFrame::IsPinned() const {
  const CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  return main && main->IsChildPinned(this);
}

void CMultiViewChildFrame::SetPinned(bool pinned) {
  if (CMultiViewMainFrame* main = CMultiViewMainFrame::Current()) main->SetChildPinned(this, pinned);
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
