#pragma once
// The base of the views that show a grid of tiles on a scrollable page (the tile grid itself is
// CTiledViewRenderer, made afresh for every paint and mouse event by the derived view). Where
// the derived view allows it, the selected tile can be dragged onto a gap between others or
// onto an empty position: the drag takes one undo checkpoint, kept only when the tiles moved,
// and scrolls the view while the pointer is held beyond the client area. A right click asks
// the derived view for its context menu.
#include <QTimer>
#include <memory>
#include <string>

#include "document/view_with_undo.h"
#include "viewcore/tiled_view_renderer.h"
#include "viewkit/osb_view.h"
#include "viewkit/popup_menu_builder_view.h"

class CTiledView : public COSBScrollView, public CViewWithUndo, public CPopupMenuBuilderView {
  Q_OBJECT
public:
  explicit CTiledView(QWidget* parent = nullptr);
  ~CTiledView() override;

  void OnDraw(CDeviceContext& dc) override;
  CSize GetDocumentSize() const override;

  // Whether tiles may be dragged to new places; not here.
  virtual bool CanRearrange() { return false; }
  // The grid of tiles drawn on the context, or null (nothing to show). Flags are 0 for now.
  virtual std::unique_ptr<CTiledViewRenderer> CreateRenderer(CDeviceContext& dc, int flags) {
    (void)dc;
    (void)flags;
    return nullptr;
  }
  // Called after a drag has moved tiles.
  virtual void OnTilesRearranged() {}
  // The label of a drag's undo step.
  virtual std::string GetDragUndoLabel() { return {}; }

  bool IsDragging() const { return m_bDragging; }
  bool IsAutoScrolling() const { return m_scrollTimer.isActive(); }
  int GetDropTargetColumn() const { return m_nDropTargetColumn; }
  int GetDropMode() const { return m_nDropMode; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // A renderer on a client context prepared like the view's, with the point in its units.
  struct CHit;
  bool MakeHit(QPoint client, CHit& hit);
  void OnScrollTimer();
  // Ends the drag: rearranges on a drop (commit), or keeps nothing (cancel).
  void EndDrag(bool drop);

  int m_nDraggedKey = -1;
  bool m_bDragging = false;
  int m_nDropMode = kDropOnto;
  int m_nDropTargetRow = -1, m_nDropTargetColumn = -1;
  QTimer m_scrollTimer;
  // Where the pointer was last seen during the drag (client pixels; the mouse is grabbed, so
  // moves beyond the client area still arrive here).
  QPoint m_lastPointer;
  bool m_bHadMouseTracking = false;
};
