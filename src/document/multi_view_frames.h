#pragma once
// The windows of the multi-view framework: the main window with its MDI area, and the
// child frame that holds the views of one window. A child frame carries a pushpin in its
// caption beside minimise, maximise and close: pinned child windows stay above the others. Child windows snap to each other and to
// the MDI area's edges while they are moved or sized (viewcore/snap_geometry.h).
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <vector>

#include "document/command_target.h"

class QVBoxLayout;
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
  // Window > Tile: every visible child that is not minimised gets a cell of the MDI area of its
  // own, as large as the cells allow, its whole caption in view (viewcore/tile_geometry.h);
  // maximised ones are restored first, minimised ones go in a row along the bottom.
  void TileChildren();
  // Window > Cascade: the same children one step right of and below each other, all of one size,
  // every caption whole above the window after it; the active window ends on top, pinned ones
  // above it.
  void CascadeChildren();
  void SetChildPinned(QMdiSubWindow* child, bool pinned);
  bool IsChildPinned(const QMdiSubWindow* child) const;
  // Puts the pinned children above the unpinned ones, each group in its stacking order. Runs
  // after every activation, raise and stacking change of a child.
  void RaisePinnedChildren();
  // Child windows snap to lines this near, in pixels.
  static constexpr int kSnapDistance = 8;
  // Where a child moved or sized from current to proposed goes (MDI area coordinates).
  QRect ComputeSnap(const QMdiSubWindow* child, const QRect& current, const QRect& proposed) const;
  // Sets the text of a status bar pane (EKelvorStatusPane); a window without the pane ignores it.
  virtual void SetPaneText(int paneId, const QString& text) {
    (void)paneId;
    (void)text;
  }

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QSize TileAreaSize() const;
  // The children Tile and Cascade arrange (maximised ones restored), in creation order; the
  // minimised ones are put in a row along the bottom of the area, whose height is left.
  std::vector<QMdiSubWindow*> ChildrenToArrange(int& iconRowHeight);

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
  // Sets the caption and repaints the pushpin.
  void SetCaption(const QString& text);
  // A part of the caption (a button, the text) in window coordinates, as the style draws it.
  QRect CaptionPartRect(QStyle::SubControl part) const;
  // The pushpin button in window coordinates: left of the caption's own buttons.
  QRect PinButtonRect() const;
  // The window's content. It lies in a scroll area that scrolls only while the window is smaller
  // than the content's least size (when Tile or Cascade gave it less room), so a window never
  // needs to be larger than the room it is given.
  void SetContent(QWidget* content);
  QWidget* Content() const { return content_; }
  // The least size the user can size the window to by its frame (none when empty). Tile and
  // Cascade prefer to give a window this much but may give it less.
  void SetSmallestTrackingSize(const QSize& size) { smallestTracking_ = size; }
  QSize SmallestTrackingSize() const { return smallestTracking_; }
  // The size Tile and Cascade try to give the window: the smallest tracking size, and room for
  // the content's least size with the frame around it.
  QSize LeastComfortableSize() const;
  // The height of the caption with the frame's top border: Cascade's step.
  int CaptionBottom() const;
  // The view that commands and OpenView reach first; the frame's content when not set.
  void SetActiveView(QWidget* view) { activeView_ = view; }
  QWidget* GetActiveView() const;
  // The window's rectangle in MDI area coordinates as it is when neither minimised nor
  // maximised: what the document file keeps.
  QRect NormalGeometry() const;

protected:
  // Makes the window's content a bar (none when null) above the view, which takes the rest of
  // the height, and makes the view the active one. The layout is given back for rows below.
  QVBoxLayout* SetBarAndView(QWidget* bar, QWidget* view);
  // Closing the document's last window closes the document, after the save question.
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A move or size begins at a press, snaps at each move and ends at the release; the system
  // menu's keyboard Move and Size snap at each step.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void SnapTo(const QRect& before, const QRect& proposed);
  // A sizing by the frame or the keys held at the smallest tracking size, the dragged edges
  // giving way.
  QRect KeepTrackingSize(const QRect& proposed, const QRect& start) const;

  enum class Tracking { None, Pending, Move, Size };
  Tracking tracking_ = Tracking::None;
  QPoint pressPoint_;      // global position of the press
  QRect startRect_;        // the window's rectangle at the press
  QPointer<CMultiViewDocument> document_;
  QPointer<QWidget> activeView_;
  QRect normalGeometry_;  // the last rectangle while neither minimised nor maximised
  QPointer<QWidget> content_;
  QSize smallestTracking_;
};
