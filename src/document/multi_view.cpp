#include "document/multi_view.h"

#include "document/command_router.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <ctime>

#include "document/multi_view_app.h"
#include "document/multi_view_frames.h"
#include "platform/file_system.h"

namespace {
std::map<int, CViewTemplate*>& Registry() {
  static std::map<int, CViewTemplate*> registry;
  return registry;
}

CGenericResizeableView* ViewPart(QWidget* view) { return dynamic_cast<CGenericResizeableView*>(view); }

// Every widget of the frame that is a view of the framework, the frame's content first.
std::vector<QWidget*> ViewsIn(QMdiSubWindow* frame) {
  std::vector<QWidget*> views;
  if (QWidget* content = frame->widget()) {
    if (ViewPart(content)) views.push_back(content);
    for (QWidget* w : content->findChildren<QWidget*>())
      if (ViewPart(w)) views.push_back(w);
  }
  return views;
}
}  // namespace

void CGenericResizeableView::ActivateAndCentreCursor() {
  auto* self = dynamic_cast<QWidget*>(this);
  if (!self) return;
  if (m_pDocument) m_pDocument->OpenView(GetViewType(), m_nKey, true);
  const QRect r = self->rect();
  if (!r.contains(self->mapFromGlobal(QCursor::pos())))
    QCursor::setPos(self->mapToGlobal(QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2)));
}

bool CGenericResizeableView::IsFrameKeptOnTop(const QWidget* view) { return IsViewFramePinned(view); }

void CGenericResizeableView::SetFrameKeptOnTop(const QWidget* view, bool keepOnTop) {
  SetViewFramePinned(view, keepOnTop);
}

CViewTemplate::CViewTemplate(int viewType, FrameFactory makeFrame)
    : viewType_(viewType), makeFrame_(std::move(makeFrame)) {}

CViewTemplate CViewTemplate::ForView(int viewType, ViewFactory makeView) {
  return CViewTemplate(viewType, [makeView](CMultiViewDocument& doc) {
    auto* frame = new CMultiViewChildFrame(&doc);
    frame->SetContent(makeView(doc));
    return frame;
  });
}

CMultiViewChildFrame* CViewTemplate::CreateNewFrame(CMultiViewDocument& doc) {
  CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  if (!main || !makeFrame_) return nullptr;
  CMultiViewChildFrame* frame = makeFrame_(doc);
  if (!frame) return nullptr;
  main->MdiArea()->addSubWindow(frame);
  for (QWidget* view : ViewsIn(frame)) doc.AddView(view);
  return frame;
}

CMultiViewDocument::CMultiViewDocument(QObject* parent) : QObject(parent) {}

CMultiViewDocument::~CMultiViewDocument() {
  if (!path_.empty() && path_[0] == '/') kelvor::RemoveHeldMark(path_);
  for (const auto& v : views_)
    if (auto* part = v ? ViewPart(v) : nullptr) part->m_pDocument = nullptr;
}

void CMultiViewDocument::RegisterViewType(int viewType, CViewTemplate* viewTemplate) {
  Registry().emplace(viewType, viewTemplate);
}

CViewTemplate* CMultiViewDocument::GetViewTemplate(int viewType) {
  auto it = Registry().find(viewType);
  return it == Registry().end() ? nullptr : it->second;
}

void CMultiViewDocument::ClearViewTypes() { Registry().clear(); }

void CMultiViewDocument::AddView(QWidget* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.emplace_back(view);
  if (auto* part = ViewPart(view)) part->m_pDocument = this;
  connect(view, &QObject::destroyed, this, [this](QObject* gone) {
    std::erase_if(views_, [gone](const QPointer<QWidget>& v) { return !v || v == gone; });
  });
}

void CMultiViewDocument::RemoveView(QWidget* view) {
  std::erase_if(views_, [view](const QPointer<QWidget>& v) { return !v || v == view; });
  if (auto* part = view ? ViewPart(view) : nullptr) part->m_pDocument = nullptr;
}

std::vector<QWidget*> CMultiViewDocument::GetViews() const {
  std::vector<QWidget*> views;
  for (const auto& v : views_)
    if (v) views.push_back(v);
  return views;
}

void CMultiViewDocument::UpdateAllViews(QWidget* sender, unsigned hint) {
  for (QWidget* v : GetViews())
    if (v != sender)
      if (CGenericResizeableView* part = ViewPart(v)) part->OnUpdate(sender, hint);
  UpdateStatusBar();
  // What the commands may do follows the document.
  CCommandRouter::StatesMayHaveChanged();
}

void CMultiViewDocument::SetModifiedFlag(bool modified) {
  const bool changed = modified_ != modified;
  modified_ = modified;
  if (changed) CCommandRouter::StatesMayHaveChanged();
  if (modified) {
    static std::uint64_t stamps = 0;
    changeStamp_ = ++stamps;
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->OnDocumentChanged(this);
  }
}

std::vector<QMdiSubWindow*> CMultiViewDocument::GetFrames() const {
  std::vector<QMdiSubWindow*> frames;
  for (QWidget* v : GetViews())
    if (QMdiSubWindow* f = GetMDIChildOfView(v); f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  return frames;
}

QWidget* CMultiViewDocument::FindView(int viewType, int key) const {
  for (QWidget* v : GetViews()) {
    const CGenericResizeableView* part = ViewPart(v);
    if (part && part->GetViewType() == viewType && part->m_nKey == key) return v;
  }
  return nullptr;
}

QWidget* CMultiViewDocument::OpenView(int viewType, int key, bool followSelection) {
  CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
  if (!main) return nullptr;
  QMdiArea* area = main->MdiArea();
  if (QWidget* view = FindView(viewType, key)) {
    ActivateViewFrame(view, area);
    return view;
  }
  if (followSelection) {
    if (QWidget* view = FindView(viewType, -1)) {
      ActivateViewFrame(view, area);
      return view;
    }
  }
  CViewTemplate* viewTemplate = GetViewTemplate(viewType);
  if (!viewTemplate) return nullptr;
  CMultiViewChildFrame* frame = viewTemplate->CreateNewFrame(*this);
  if (!frame) return nullptr;
  QWidget* view = frame->GetActiveView();
  CGenericResizeableView* part = view ? ViewPart(view) : nullptr;
  if (part) part->m_nKey = followSelection ? -1 : key;
  frame->show();
  // Every new window comes forward inside the area, also one whose first pane is a splitter
  // (the time-distance, graphs and report windows), which the area may have put partly below it.
  ActivateViewFrame(part ? view : frame->Content(), area);
  return view;
}

void CMultiViewDocument::SetPathName(const std::string& path, bool addToRecentFiles, bool hold) {
  if (path != path_) {
    if (!path_.empty() && path_[0] == '/') kelvor::RemoveHeldMark(path_);
    // A folder that refuses the mark (read-only) leaves the document unmarked.
    if (hold && !path.empty() && path[0] == '/' && kelvor::IsRegularFile(path)) kelvor::PlaceHeldMark(path);
  }
  path_ = path;
  const size_t slash = path.rfind('/');
  SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
  if (addToRecentFiles)
    if (CMultiViewApp* app = CMultiViewApp::Instance()) app->AddToRecentFileList(path);
}

void CMultiViewDocument::SetTitle(const std::string& title) {
  title_ = title;
  emit TitleChanged();
}

bool CMultiViewDocument::OnOpenDocument(const std::string&) { return false; }
bool CMultiViewDocument::OnSaveDocument(const std::string&) { return false; }

bool CMultiViewDocument::SaveModified() {
  if (!IsModified()) return true;
  CMultiViewApp* app = CMultiViewApp::Instance();
  if (!app) return true;
  std::string name = path_.empty() ? title_ : path_.substr(path_.rfind('/') + 1);
  switch (app->Prompts().AskYesNoCancel("Save changes to " + name + "?")) {
    case CUserPrompts::Answer::Cancel:
      return false;
    case CUserPrompts::Answer::No:
      return true;
    case CUserPrompts::Answer::Yes:
      break;
  }
  return DoFileSave();
}

void CMultiViewDocument::CloseAllFrames() {
  for (QMdiSubWindow* frame : GetFrames()) {
    // The document is closing as a whole: the frames go without asking again.
    if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
    frame->hide();
    frame->deleteLater();
  }
  for (QWidget* v : GetViews()) RemoveView(v);
}

// A path that is not an existing file this program may write (none yet, an imported file's name
// without its extension, a read-only or vanished file, a bare name such as a recovered copy's,
// which would otherwise land in the working folder) asks for a name, proposing the path's; a file
// the document was read from or saved to says first why it cannot be written.
bool CMultiViewDocument::DoFileSave() {
  CMultiViewApp* app = CMultiViewApp::Instance();
  if (path_.empty() || path_[0] != '/') return DoSave(std::string(), true);
  const kelvor::CFileStamp onDisk = kelvor::StampOfFile(path_);
  if (!onDisk.exists) {
    if (diskStamp_.exists && app) app->Prompts().ShowMessage(VanishedMessage(path_));
    return DoSave(std::string(), true);
  }
  if (!kelvor::IsWritableFile(path_)) {
    if (app) app->Prompts().ShowMessage(ReadOnlyMessage(path_));
    return DoSave(std::string(), true);
  }
  if (diskStamp_.exists && onDisk != diskStamp_ && app) {
    // Enter must not replace what another copy or program wrote: Cancel is the default.
    switch (app->Prompts().AskYesNoCancelDefaultCancel(ChangedOnDiskQuestion(path_, onDisk.Modified()))) {
      case CUserPrompts::Answer::Cancel:
        return false;
      case CUserPrompts::Answer::No:
        return DoSave(std::string(), true);
      case CUserPrompts::Answer::Yes:
        break;
    }
  }
  return DoSave(path_, true);
}

namespace {
// A time as "2026-12-16 15:30:00", local time.
std::string LocalTimeText(std::time_t time) {
  std::tm local{};
  char text[32] = "";
  if (localtime_r(&time, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
}  // namespace

std::string CMultiViewDocument::ChangedOnDiskQuestion(const std::string& path, std::time_t changed) {
  return "The file " + path + " has been changed on disk since this document was opened or last saved (it was " +
         "changed " + LocalTimeText(changed) + "), by another copy of Kelvor or another program.\n\n" +
         "Saving now replaces that version of the file with this document.\n\n" +
         "Yes replaces the file, No saves this document under another name (Save As), Cancel saves nothing.";
}

std::string CMultiViewDocument::ReadOnlyMessage(const std::string& path) {
  return "The file " + path + " is read-only, so the document cannot be saved under its own name.\n\n" +
         "Choose another name to save it.";
}

std::string CMultiViewDocument::VanishedMessage(const std::string& path) {
  return "The file " + path + " can no longer be found: it has been renamed, moved or deleted since it was " +
         "opened or last saved.\n\nChoose where to save the document.";
}

bool CMultiViewDocument::DoSave(const std::string& path, bool replace) {
  CMultiViewApp* app = CMultiViewApp::Instance();
  std::string name = path;
  if (name.empty()) {
    name = path_;
    if (replace && name.empty()) {
      name = title_.substr(0, title_.find_first_of(" #%;/\\"));
      name += GetDefaultExtension();
    } else if (!name.empty() && name.substr(name.rfind('/') + 1).find('.') == std::string::npos) {
      // A path without an extension (an imported file's) is proposed as a document.
      name += GetDefaultExtension();
    }
    if (!app) return false;
    auto chosen = app->DoPromptFileName("Save As", false, this, name);
    if (!chosen) return false;
    name = *chosen;
  }
  name = kelvor::AbsoluteCleanPath(name);
  // A failed Save As removes what it may have left behind, but never a file that was
  // there before: the atomic save leaves that untouched.
  const bool existed = QFile::exists(QString::fromStdString(name));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool saved = OnSaveDocument(name);
  QApplication::restoreOverrideCursor();
  if (!saved) {
    if (path.empty() && !existed) QFile::remove(QString::fromStdString(name));
    return false;
  }
  if (replace && (!app || app->m_bRenameOnSave)) SetPathName(name);
  // The file the document now stands for, as this save left it.
  if (name == path_) diskStamp_ = kelvor::StampOfFile(name);
  return true;
}

QMdiSubWindow* GetMDIChildOfView(const QWidget* view) {
  for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* child = qobject_cast<QMdiSubWindow*>(w)) return child;
  // A frame's own content: QMdiSubWindow reparents it directly under the frame.
  return nullptr;
}

bool IsViewFramePinned(const QWidget* view) {
  auto* frame = qobject_cast<CMultiViewChildFrame*>(GetMDIChildOfView(view));
  return frame && frame->IsPinned();
}

void SetViewFramePinned(const QWidget* view, bool pinned) {
  if (auto* frame = qobject_cast<CMultiViewChildFrame*>(GetMDIChildOfView(view))) frame->SetPinned(pinned);
}

QRect FitChildIntoClient(const QRect& child, const QRect& client) {
  // Edges as left/top inclusive, right/bottom exclusive.
  int l = child.x(), t = child.y(), r = child.x() + child.width(), b = child.y() + child.height();
  const int ml = client.x(), mt = client.y(), mr = client.x() + client.width(),
            mb = client.y() + client.height();
  if (t < mt) b += mt - t, t = mt;
  if (b > mb) t -= b - mb, b = mb;
  if (l < ml) r += ml - l, l = ml;
  if (r > mr) l -= r - mr, r = mr;
  t = std::max(t, mt), b = std::min(b, mb), l = std::max(l, ml), r = std::min(r, mr);
  return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

void ActivateViewFrame(const QWidget* view, QMdiArea* mdiArea) {
  QMdiSubWindow* child = GetMDIChildOfView(view);
  if (!child) return;
  if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
  if (child->isMinimized()) child->showNormal();
  if (child->isMaximized() || !mdiArea) return;
  child->setGeometry(FitChildIntoClient(child->geometry(), mdiArea->viewport()->rect()));
  child->raise();
  if (CMultiViewMainFrame* main = CMultiViewMainFrame::Current()) main->RaisePinnedChildren();
}

void SetViewFramePlacement(QMdiSubWindow* frame, int left, int top, int right, int bottom) {
  if (!frame) return;
  frame->showNormal();
  QRect placed(left, top, right - left, bottom - top);
  // A file saved on a larger screen may place a window past this area's edge: it is moved back
  // inside, and shrunk only where it cannot fit, so that its caption and buttons can be reached.
  if (QMdiArea* area = frame->mdiArea()) {
    const QRect client = area->viewport()->rect();
    if (!client.isEmpty()) placed = FitChildIntoClient(placed, client);
  }
  frame->setGeometry(placed);
}
