#pragma once
// The windows of the multi-view framework: the main window with its MDI area, and the
// child frame that holds the views of one window. A child frame carries a pushpin in its
// caption beside minimise, maximise and close: pinned child windows stay above the others. Child windows snap to each other and to
// the MDI area's edges while they are moved or sized (viewcore/snap_geometry.h).
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <utility>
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
  // Window > Tile: every visible child that is not minimised gets a place inside the MDI area
  // with its caption reachable (viewcore/tile_geometry.h); maximised ones are restored first.
  void TileChildren();
  void SetChildPinned(QMdiSubWindow* child, bool pinned);
  bool IsChildPinned(const QMdiSubWindow* child) const;
  // Puts back the stacking of the last Tile while its windows keep their places (a window
  // activated or raised goes back under the neighbours it reaches over), then the pinned
  // children above the unpinned ones, each group in its stacking order. Runs after every
  // activation, raise and stacking change of a child.
  void RaisePinnedChildren();
  // A child was moved or sized: the arrangement of the last Tile no longer holds, and a tiled
  // child that the user moves or sizes comes to the top.
  void ChildGeometryChanged(QMdiSubWindow* child);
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

  QMdiArea* mdiArea_;
  CCommandRouter* commands_;
  void KeepTiledStacking();

  std::vector<QPointer<QMdiSubWindow>> pinned_;
  // The windows of the last Tile from the bottom of its stacking order up, with their places.
  std::vector<std::pair<QPointer<QMdiSubWindow>, QRect>> tiled_;
  bool tiling_ = false;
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
  // The view that commands and OpenView reach first; the frame's widget when not set.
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

  enum class Tracking { None, Pending, Move, Size };
  Tracking tracking_ = Tracking::None;
  QPoint pressPoint_;      // global position of the press
  QRect startRect_;        // the window's rectangle at the press
  QPointer<CMultiViewDocument> document_;
  QPointer<QWidget> activeView_;
  QRect normalGeometry_;  // the last rectangle while neither minimised nor maximised
};
