#pragma once
// The window of the grid box kit: rows of equal boxes that fill the client height, scrolled
// sideways by whole boxes with a scroll bar under them (disabled, never hidden, when everything
// fits) and with End, Home and the arrow keys. The geometry and drawing are the view renderer's
// (viewcore/grid_box_renderer.h), made afresh for every paint, hit test and export through
// CreateViewRenderer; the view keeps only its scroll position, counts and box area.
//
// Below a legible size (kLegibleBoxPixels on each side) the boxes keep that size: the row then
// reaches below the client and a vertical scroll bar shows it, rather than the boxes shrinking
// to slivers with their captions over each other.
//
// Zoom (and with it scrolling by whole rows) is off in every view of the program: the zoom
// commands are handled and never enabled.
#include <memory>

#include "viewcore/grid_box_renderer.h"
#include "viewkit/osb_view.h"

class QScrollBar;

class CGridBoxView : public COSBView {
  Q_OBJECT
public:
  // The least width and height of a box on the screen, in pixels.
  static constexpr int kLegibleBoxPixels = 80;

  explicit CGridBoxView(QWidget* parent = nullptr);
  ~CGridBoxView() override;

  // Maps one box's area onto the client so that the rows fill its height (or, with zoom, at
  // the zoom's scale), the first box's area at the top margin.
  void OnPrepareDC(CDeviceContext& dc) override;
  // The view renderer drawn into the context; nothing when there is none.
  void OnDraw(CDeviceContext& dc) override;
  void OnInitialUpdate() override;
  // Any change: the box area again, the scroll bars, a repaint.
  void OnUpdate(QWidget* sender, unsigned hint) override;

  // One box's area in logical units (the views compute it from the document).
  virtual void UpdateBoxArea() {}
  // Strips above and below each box, in pixels.
  virtual int GetTopMargin() const { return 0; }
  virtual int GetBottomMargin() const { return 0; }
  // A new renderer for the context with the view's scroll position; null when there is nothing
  // to show.
  virtual std::unique_ptr<CGridBoxViewRenderer> CreateViewRenderer(CDeviceContext* dc);
  virtual bool IsWheelZoomReversed() const { return true; }

  // Clamps the first column into the scroll range and sets the bars.
  void UpdateScrollBars();
  int GetMaxBoxCount();
  int GetGridRowCountOfView();
  void ZoomBy(double step);
  bool IsPointInCaption(CDeviceContext* dc, CPoint point, int column, int row, const std::string& captionText,
                        int captionHeight);
  // One sideways scroll action, as the bar and the keys give it.
  void ScrollColumns(EGridBoxScroll action, int thumb = 0);

  // The client area (the widget less the scroll bar), in pixels, and a client point in logical
  // units of the view's mapping.
  QRect ClientRect() const;
  CPoint ToLogical(const QPoint& client);

  // How far the rows are scrolled up, in pixels, while boxes are held at the legible size.
  int GetScrolledPixels() const { return m_scrolledPixels; }
  QScrollBar* VerticalBar() const { return m_vbar; }
  int GetFirstColumn() const { return m_columns.firstColumn; }
  int GetVisibleColumns() const { return m_columns.visibleColumns; }
  const CRect& GetBoxArea() const { return boxArea; }
  QScrollBar* HorizontalBar() const { return m_hbar; }

protected:
  void PaintView(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // The whole columns that fit, from the client size in logical units.
  void UpdateVisibleCounts();

  CGridBoxColumns m_columns;
  int firstRow = 1;
  int visibleRows = 1;
  CRect boxArea;
  bool zoomEnabled = false;
  double zoom = 0.5;
  double maxZoom = 2.5;
  double minZoom = 0.2;

private:
  void LayOutBars();
  // The mapping without zoom for a client of the given width.
  CGridBoxMapping MappingFor(int clientWidth);
  // Whether the rows at the legible size reach below the client (the bar then scrolls them).
  bool RowsScroll();
  QScrollBar* m_hbar;
  QScrollBar* m_vbar;
  bool m_settingBars = false;
  int m_scrolledPixels = 0;
};
