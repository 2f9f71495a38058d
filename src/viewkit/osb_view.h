#pragma once
// The buffered drawing views. Qt paints every widget into its window's back buffer and
// shows it in one go, so these bases need no bitmap of their own; what they add is the
// painting order of every diagram view: the repaint area filled with the window colour,
// OnDraw under the document lock, and plain grey over whatever part of the client area
// lies beyond the diagram extent, where nothing may be drawn.
//
// COSBView draws nothing before its first initial update. COSBScrollView maps tenths of a
// millimetre onto the screen's resolution and scrolls over GetDocumentSize.
#include "viewkit/resizeable_view.h"

class QWheelEvent;

// The buffered painting of a drawing view on its surface (the widget or the viewport).
void PaintBufferedView(QWidget* surface, const QRect& updateRect, CResizeableViewPart& view);

class COSBView : public CResizeableView {
  Q_OBJECT
public:
  explicit COSBView(QWidget* parent = nullptr);
  void OnInitialUpdate() override;
  // Asks for a repaint of the whole client area; never paints at once (the change may come
  // while a document guard is held).
  void OnUpdate(QWidget* sender, unsigned hint) override;
  bool IsReady() const { return m_bReady; }

protected:
  void PaintView(QPaintEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool m_bReady = false;
};

class COSBScrollView : public CResizeableScrollView {
  Q_OBJECT
public:
  explicit COSBScrollView(QWidget* parent = nullptr);
  void OnInitialUpdate() override;
  void OnUpdate(QWidget* sender, unsigned hint) override;
  // Device pixels per inch of the screen.
  virtual CSize GetViewportExtent() const;
  // 254 logical units per inch: one unit is a tenth of a millimetre.
  virtual CSize GetWindowExtent() const;
  // The size of the scrollable drawing in logical units; nothing here.
  virtual CSize GetDocumentSize() const { return {}; }
  // Scroll sizes of a drawing of the given logical size under the view's mapping: a page is a
  // tenth of the whole, a line a tenth of a page; asks for a repaint.
  void SetScrollSizesMetric(CSize totalLogical);
  // Anisotropic mapping from the two extents, viewport origin at minus the scroll position.
  void OnPrepareDC(CDeviceContext& dc) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The wheel first moves the view by half the delta against it, then scrolls as usual.
  void wheelEvent(QWheelEvent* event) override;
};
