#pragma once
// The multi-view framework: one document shown in many MDI child windows of different
// kinds. Each kind is a view type (a number) bound to a template that makes the child
// frame and its view; a view is identified by its type and a key (a node number, or -1
// for a view that follows the selection). Opening a view first brings forward an open
// view of the same type and key.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/command_target.h"
#include "platform/document_on_disk.h"
#include "platform/geometry_types.h"
#include "platform/semaphore_control.h"

class QMdiArea;
class QMdiSubWindow;
class CMultiViewDocument;
class CMultiViewChildFrame;

// Second base of every view widget of the program; views answer commands as command targets.
class CGenericResizeableView : public CCommandTarget {
public:
  ~CGenericResizeableView() override = default;
  // The view-type number of the view's class; 0 in the kit.
  virtual int GetViewType() const { return 0; }
  // Brings the view's window forward and moves the mouse pointer into the view when
  // it is outside.
  void ActivateAndCentreCursor();
  CMultiViewDocument* GetDocument() const { return m_pDocument; }
  // A change of the document reaches the view here, as hint bits; sender is the view that
  // made the change, or null.
  virtual void OnUpdate(QWidget* sender, unsigned hint) {
    (void)sender;
    (void)hint;
  }
  // The stay-on-top (pinned) state of the view's child window; false and no effect for
  // a view outside a child frame of the framework.
  static bool IsFrameKeptOnTop(const QWidget* view);
  static void SetFrameKeptOnTop(const QWidget* view, bool keepOnTop);
  // The zoom factor and pan offset of a view that zooms and pans, saved with its window and
  // set again when the document is opened; false and no effect for other views.
  virtual bool GetZoomAndPan(double& zoom, CPoint& pan) const {
    (void)zoom, (void)pan;
    return false;
  }
  virtual void SetZoomAndPan(double zoom, CPoint pan) { (void)zoom, (void)pan; }
  // The document was opened from a file and its windows set up as it keeps them: a view that
  // zooms and pans shows its whole drawing when the kept zoom and pan would leave part of it out
  // of the window. Nothing for other views.
  virtual void ShowWholeDrawingIfCut() {}
  // The mode a view works in (the network layout window's Normal, Print Layout, ...), saved with
  // its window and set again when the document is opened; 0 and no effect for views without modes.
  virtual int GetSavedMode() const { return 0; }
  virtual void RestoreSavedMode(int mode) { (void)mode; }

  int m_nKey = -1;  // which object the view shows; -1 follows the selection

private:
  friend class CMultiViewDocument;
  CMultiViewDocument* m_pDocument = nullptr;
};

// Makes the child frame (with its views) of one view type for a document.
class CViewTemplate {
public:
  using FrameFactory = std::function<CMultiViewChildFrame*(CMultiViewDocument&)>;
  using ViewFactory = std::function<QWidget*(CMultiViewDocument&)>;
  CViewTemplate(int viewType, FrameFactory makeFrame);
  // A template whose frame holds just the view.
  static CViewTemplate ForView(int viewType, ViewFactory makeView);
  virtual ~CViewTemplate() = default;
  int ViewType() const { return viewType_; }
  // The new frame, inside the main frame's MDI area; its views are added to the document.
  virtual CMultiViewChildFrame* CreateNewFrame(CMultiViewDocument& doc);

private:
  int viewType_;
  FrameFactory makeFrame_;
};

// The document answers commands too: it comes right after the active view in the command chain.
class CMultiViewDocument : public QObject, public CSemaphoredDocument, public CCommandTarget {
  Q_OBJECT
public:
  explicit CMultiViewDocument(QObject* parent = nullptr);
  ~CMultiViewDocument() override;

  // The process-wide view-type registry; the first registration of a number stays.
  static void RegisterViewType(int viewType, CViewTemplate* viewTemplate);
  static CViewTemplate* GetViewTemplate(int viewType);
  static void ClearViewTypes();

  // Brings forward the view of the type and key, or makes one. Null when there is no
  // main frame, the type is not registered or its frame has no view.
  QWidget* OpenView(int viewType, int key, bool followSelection);
  QWidget* FindView(int viewType, int key) const;

  // The document's views in the order they were added. Views leave on destruction.
  void AddView(QWidget* view);
  void RemoveView(QWidget* view);
  std::vector<QWidget*> GetViews() const;
  // Passes a hint to every view but the sender, without any bookkeeping, then refreshes the
  // status bar: the panes are told of every change the views are told of.
  void UpdateAllViews(QWidget* sender, unsigned hint);
  // The status bar panes the program's document keeps.
  virtual void UpdateStatusBar() {}
  // The MDI child windows that hold the document's views.
  std::vector<QMdiSubWindow*> GetFrames() const;

  const std::string& GetPathName() const { return path_; }
  // Sets the path and the title (the file name); adds the file to the recent files. A path that
  // names a file on disk is marked held by this program (kelvor::PlaceHeldMark) until the path
  // changes or the document goes; not with hold false (a file imported, which is never saved
  // under its own name).
  void SetPathName(const std::string& path, bool addToRecentFiles = true, bool hold = true);
  // What the file at the path was when the document read it or last wrote it; Save compares it
  // with the file on disk before writing over it.
  void SetDiskStamp(const kelvor::CFileStamp& stamp) { diskStamp_ = stamp; }
  const std::string& GetTitle() const { return title_; }
  // What exported files are named after: the document's path, or its title while it has none.
  const std::string& GetExportName() const { return path_.empty() ? title_ : path_; }
  void SetTitle(const std::string& title);
  bool IsModified() const { return modified_; }
  // A change sets it (the application hears of every change: OnDocumentChanged); a save clears it.
  void SetModifiedFlag(bool modified = true);
  // New at every change (unique in the process): what the recovery copy holds is told by it.
  std::uint64_t GetChangeStamp() const { return changeStamp_; }

  // What the program's document fills in.
  virtual bool OnNewDocument() { return true; }
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // Asks to save a modified document; false when the user cancels or the save fails.
  virtual bool SaveModified();
  // Closes every window of the document.
  virtual void CloseAllFrames();
  virtual std::string GetDefaultExtension() const { return ".kvr"; }

  // Save (path given) or Save As (empty path); see the source for the naming rules.
  bool DoSave(const std::string& path, bool replace = true);
  // Save under the document's path: a document without a file of its own asks for a name; a
  // read-only or vanished file says why first, then asks; a file changed on disk since it was read
  // or last saved asks whether to replace it (Yes), save under another name (No) or not at all.
  bool DoFileSave();
  // The questions and messages of DoFileSave.
  static std::string ChangedOnDiskQuestion(const std::string& path, std::time_t changed);
  static std::string ReadOnlyMessage(const std::string& path);
  static std::string VanishedMessage(const std::string& path);

signals:
  void TitleChanged();

private:
  std::vector<QPointer<QWidget>> views_;
  std::string path_, title_;
  kelvor::CFileStamp diskStamp_;
  bool modified_ = false;
  std::uint64_t changeStamp_ = 0;
};

// MDI child frame of a view; null when the view is not inside one.
QMdiSubWindow* GetMDIChildOfView(const QWidget* view);
bool IsViewFramePinned(const QWidget* view);
void SetViewFramePinned(const QWidget* view, bool pinned);
// Activates the view's child window (restoring it when minimised) and, unless it is
// maximised or no MDI area is given, moves it inside the MDI area's visible part.
void ActivateViewFrame(const QWidget* view, QMdiArea* mdiArea);
// The normal position of a child frame in MDI client coordinates (right and bottom
// exclusive), as stored with the document.
void SetViewFramePlacement(QMdiSubWindow* frame, int left, int top, int right, int bottom);
// Where a child window C ends up when it is moved and, if larger, cut into the client M.
QRect FitChildIntoClient(const QRect& child, const QRect& client);
