#pragma once
// The windows of the multi-view framework: the main window with its MDI area, and the
// child frame that holds the views of one window. Pinned child windows stay above the
// others.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include "document/command_target.h"

class QMdiArea;
class CCommandRouter;
class CMultiViewDocument;

class CMultiViewMainFrame : public QMainWindow, public CCommandTarget {
  Q_OBJECT
public:
  explicit CMultiViewMainFrame(QWidget* parent = nullptr);
  ~CMultiViewMainFrame() override;

  // The program's main window, while one exists.
  static CMultiViewMainFrame* Current();

  QMdiArea* MdiArea() const { return mdiArea_; }
  // The command actions of the menus and toolbars, and the chain their commands take.
  CCommandRouter& Commands() const { return *commands_; }
  void SetChildPinned(QMdiSubWindow* child, bool pinned);
  bool IsChildPinned(const QMdiSubWindow* child) const;
  // Puts the pinned children back above the unpinned ones.
  void RaisePinnedChildren();
  // Sets the text of a status bar pane (EKelvorStatusPane); a window without the pane ignores it.
  virtual void SetPaneText(int paneId, const QString& text) {
    (void)paneId;
    (void)text;
  }

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QMdiArea* mdiArea_;
  CCommandRouter* commands_;
  std::vector<QPointer<QMdiSubWindow>> pinned_;
  bool raising_ = false;
};

class CMultiViewChildFrame : public QMdiSubWindow, public CCommandTarget {
  Q_OBJECT
public:
  explicit CMultiViewChildFrame(CMultiViewDocument* document, QWidget* parent = nullptr);

  CMultiViewDocument* GetDocument() const { return document_; }
  bool IsPinned() const;
  void SetPinned(bool pinned);
  void SetCaption(const QString& text) { setWindowTitle(text); }
  // The view that commands and OpenView reach first; the frame's widget when not set.
  void SetActiveView(QWidget* view) { activeView_ = view; }
  QWidget* GetActiveView() const;

protected:
  // Closing the document's last window closes the document, after the save question.
  void closeEvent(QCloseEvent* event) override;

private:
  QPointer<CMultiViewDocument> document_;
  QPointer<QWidget> activeView_;
};
