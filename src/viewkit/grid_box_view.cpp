/*
 * Shows rows of boxes in one of two modes set by zoomEnabled: with zoom the vertical bar counts
 * rows from 1, without it the rows are fitted to the height and the bar counts pixels, showing
 * only when they do not fit. The horizontal bar counts columns in both. Sizes, counts and drawing
 * come from a renderer made afresh for each question. After a change the order is box area, bar
 * layout, visible counts, bar ranges, since each step reads what the earlier ones set.
 */
#include "viewkit/grid_box_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "document/command_ids.h"
#include "viewkit/painter_dc.h"
#include "viewkit/widget_dc.h"

CGridBoxView::CGridBoxView(QWidget* parent)
    : COSBView(parent), m_hbar(new QScrollBar(Qt::Horizontal, this)), m_vbar(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  m_hbar->setRange(1, 1);
  m_hbar->setPageStep(1);
  m_hbar->setEnabled(false);
  m_vbar->hide();
  connect(m_hbar, &QScrollBar::valueChanged, this, [this](int value) {
    // UpdateScrollBars sets the bars itself, which emits valueChanged; without the flag that would
    // come back here and call UpdateScrollBars again from within itself.
    if (!m_settingBars) ScrollColumns(EGridBoxScroll::Thumb, value);
  });
  connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
    if (m_settingBars) return;
    if (!zoomEnabled) {
      if (value == m_scrolledPixels) return;
      m_scrolledPixels = value;
      update();
      return;
    }
    if (value == firstRow) return;
    firstRow = value;
    UpdateScrollBars();
    update();
  });

  namespace cmd = kelvor::cmd;
  AddCommand(cmd::ZoomIn, [this] { ZoomBy(0.05); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom < maxZoom); });
  AddCommand(cmd::ZoomOut, [this] { ZoomBy(-0.05); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom > minZoom); });
  // Adding the whole zoom range overshoots from anywhere above the minimum, and ZoomBy clamps the
  // result to the maximum.
  AddCommand(cmd::MaximumZoom, [this] { ZoomBy(maxZoom - minZoom); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom < maxZoom); });
  AddCommand(cmd::MinimumZoom, [this] { ZoomBy(minZoom - zoom); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom > minZoom); });
  // Registered only to be disabled: this view has no fitting of its own to run.
  AddCommand(cmd::ZoomToFit, [] {}, [](CCommandUpdate& u) { u.Enable(false); });
}

CGridBoxView::~CGridBoxView() = default;

QRect CGridBoxView::ClientRect() const {
  QRect client = rect();
  client.setBottom(client.bottom() - m_hbar->sizeHint().height());
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // window is not yet shown, and the bar's room would be missed.
  if (zoomEnabled || !m_vbar->isHidden()) client.setRight(client.right() - m_vbar->sizeHint().width());
  return client;
}

// The width is a parameter because RowsScroll must ask before it is known whether the vertical bar
// takes its share.
CGridBoxMapping CGridBoxView::MappingFor(int clientWidth) {
  const int clientHeight = height() - m_hbar->sizeHint().height();
  return ComputeGridBoxMapping(clientWidth, clientHeight, GetGridRowCountOfView(), GetTopMargin(), GetBottomMargin(),
                               boxArea, kLegibleBoxPixels, m_scrolledPixels);
}

bool CGridBoxView::RowsScroll() {
  if (zoomEnabled) return false;
  // Measured at the full width, so the answer does not depend on whether the bar shows now;
  // otherwise showing the bar could change the very result that made it show.
  return MappingFor(width()).rowsPixels > height() - m_hbar->sizeHint().height();
}

void CGridBoxView::LayOutBars() {
  const int h = m_hbar->sizeHint().height();
  const bool vertical = zoomEnabled || RowsScroll();
  const int w = vertical ? m_vbar->sizeHint().width() : 0;
  m_hbar->setGeometry(0, height() - h, width() - w, h);
  m_vbar->setVisible(vertical);
  if (vertical) m_vbar->setGeometry(width() - w, 0, w, height() - h);
}

void CGridBoxView::OnPrepareDC(CDeviceContext& dc) {
  if (zoomEnabled) {
    ApplyGridBoxMapping(dc, ComputeZoomedGridBoxMapping(logicalDpiX(), logicalDpiY(), zoom, GetTopMargin(), boxArea));
    return;
  }
  ApplyGridBoxMapping(dc, MappingFor(ClientRect().width()));
}

// With no renderer the view draws nothing, counts 1 row and 0 boxes, and finds no point in a
// caption. Derived views override this to supply one.
std::unique_ptr<CGridBoxViewRenderer> CGridBoxView::CreateViewRenderer(CDeviceContext*) { return nullptr; }

void CGridBoxView::OnDraw(CDeviceContext& dc) {
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(&dc);
  if (renderer) renderer->DrawInto(dc);
}

void CGridBoxView::PaintView(QPaintEvent* event) {
  // Boxes may lie anywhere on the diagram: no grey beyond the diagram's extent here.
  QPainter painter(this);
  // The corner between the two scroll bars, when both show.
  const QRect client = ClientRect();
  // QRect's right() is the last pixel inside. In a 400 pixel wide view with a 17 pixel bar the
  // client's right() is 382, so the corner starts at 383 and is 17 wide.
  const QRect corner(client.right() + 1, client.bottom() + 1, width() - client.right() - 1, height() - client.bottom() - 1);
  if (!m_vbar->isHidden() && corner.isValid()) painter.fillRect(corner & event->rect(), palette().color(QPalette::Window));
  const QRect area = event->rect() & client;
  painter.fillRect(area, palette().color(QPalette::Base));
  if (!IsReady() || area.isEmpty()) return;
  painter.setClipRect(area);
  CPainterDC dc(&painter);
  // The mapping has to be set before the clip is converted, as DPtoLP works with the one in force.
  OnPrepareDC(dc);
  CRect clip = ToCRect(area);
  dc.DPtoLP(clip);
  clip.Normalize();
  dc.IntersectClipRect(clip);
  CViewPaintLock lock(this, *this);
  if (lock.MayPaint()) OnDraw(dc);
}

int CGridBoxView::GetGridRowCountOfView() {
  CWidgetDC dc(this);
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(&dc);
  return renderer ? renderer->GetGridRowCount() : 1;
}

int CGridBoxView::GetMaxBoxCount() {
  CWidgetDC dc(this);
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(&dc);
  if (!renderer) return 0;
  int most = 0;
  // Grid rows count from 1.
  for (int row = 1; row <= renderer->GetGridRowCount(); ++row) most = std::max(most, renderer->GetBoxCount(row));
  return most;
}

void CGridBoxView::UpdateScrollBars() {
  const int most = GetMaxBoxCount();
  m_columns.Clamp(most);
  // Raised before the ranges are touched, because setRange may itself move the value and emit the
  // signal.
  m_settingBars = true;
  m_hbar->setRange(1, m_columns.LastFirstColumn(most));
  m_hbar->setValue(m_columns.firstColumn);
  m_hbar->setEnabled(m_columns.CanScroll(most));
  if (!zoomEnabled) {
    // The rows held at the legible size scroll by pixels.
    const int clientHeight = ClientRect().height();
    // How far the rows can move: 900 pixels of rows in a client of 600 give 300. With the bar
    // hidden it is 0, which also drops any old scroll offset.
    const int reach = m_vbar->isHidden() ? 0 : std::max(0, MappingFor(ClientRect().width()).rowsPixels - clientHeight);
    m_scrolledPixels = std::clamp(m_scrolledPixels, 0, reach);
    if (!m_vbar->isHidden()) {
      m_vbar->setRange(0, reach);
      m_vbar->setPageStep(std::max(1, clientHeight));
      m_vbar->setSingleStep(std::max(1, clientHeight / 10));
      m_vbar->setValue(m_scrolledPixels);
    }
  } else {
    const int rows = GetGridRowCountOfView();
    // The last row that may stand first: 10 rows with 4 visible give 7, so rows 7 to 10 fill the
    // view. The upper bound is held at 1 or more to keep the clamp valid when there are no rows.
    const int last = std::clamp(rows - visibleRows + 1, 1, std::max(rows, 1));
    firstRow = std::clamp(firstRow, 1, last);
    m_vbar->setRange(1, last);
    m_vbar->setValue(firstRow);
    m_vbar->setEnabled(last > 1);
  }
  m_settingBars = false;
}

void CGridBoxView::UpdateVisibleCounts() {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  // The client is converted to logical units because the renderer's cell pitch is divided into it.
  CRect client = ToCRect(ClientRect());
  dc.DPtoLP(client);
  client.Normalize();
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(&dc);
  if (!renderer) {
    m_columns.visibleColumns = 1;
    visibleRows = 1;
    return;
  }
  const CSize pitch = renderer->GetCellPitch();
  m_columns.visibleColumns = pitch.cx > 0 ? client.Width() / pitch.cx : 1;
  // Without zoom all rows count as visible, as they are fitted or scrolled by pixels rather than
  // by rows.
  visibleRows = zoomEnabled && pitch.cy > 0 ? client.Height() / pitch.cy : renderer->GetGridRowCount();
}

void CGridBoxView::resizeEvent(QResizeEvent* event) {
  COSBView::resizeEvent(event);
  if (width() <= 0 || height() <= 0) return;
  UpdateBoxArea();
  LayOutBars();
  UpdateVisibleCounts();
  UpdateScrollBars();
}

void CGridBoxView::OnUpdate(QWidget*, unsigned) {
  UpdateBoxArea();
  LayOutBars();
  UpdateVisibleCounts();
  UpdateScrollBars();
  update();
}

void CGridBoxView::OnInitialUpdate() {
  COSBView::OnInitialUpdate();
  LayOutBars();
  m_hbar->show();
  UpdateScrollBars();
  update();
}

void CGridBoxView::ScrollColumns(EGridBoxScroll action, int thumb) {
  const bool changed = m_columns.Scroll(action, GetMaxBoxCount(), thumb);
  // Runs even when nothing changed, so that the thumb returns to the column actually shown.
  UpdateScrollBars();
  if (changed) update();
}

void CGridBoxView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_End:
      ScrollColumns(EGridBoxScroll::RightEnd);
      break;
    case Qt::Key_Home:
      ScrollColumns(EGridBoxScroll::LeftEnd);
      break;
    case Qt::Key_Left:
      ScrollColumns(EGridBoxScroll::LineLeft);
      break;
    case Qt::Key_Right:
      ScrollColumns(EGridBoxScroll::LineRight);
      break;
    default:
      break;
  }
  // The base class gets every key too, including those that scrolled the columns.
  COSBView::keyPressEvent(event);
}

void CGridBoxView::ZoomBy(double step) {
  if (!zoomEnabled) return;
  // The clamp lets callers pass steps that overshoot. The visible counts follow the new zoom and
  // must be renewed before the bars, whose ranges depend on them.
  zoom = std::clamp(zoom + step, minZoom, maxZoom);
  UpdateVisibleCounts();
  UpdateScrollBars();
  update();
}

void CGridBoxView::wheelEvent(QWheelEvent* event) {
  if (zoomEnabled && event->angleDelta().y() != 0) {
    const bool away = event->angleDelta().y() > 0;
    // Turning away zooms in unless reversed: away and not reversed differ, giving +0.05; away and
    // reversed are equal, giving -0.05, as are toward and not reversed.
    ZoomBy(away == IsWheelZoomReversed() ? -0.05 : 0.05);
  } else if (!zoomEnabled && !m_vbar->isHidden() && event->angleDelta().y() != 0) {
    // The rows held at the legible size scroll with the wheel.
    QApplication::sendEvent(m_vbar, event);
    // The bar has had the event, so the base class must not act on it a second time.
    return;
  }
  COSBView::wheelEvent(event);
}

bool CGridBoxView::IsPointInCaption(CDeviceContext* dc, CPoint point, int column, int row,
                                    const std::string& captionText, int captionHeight) {
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(dc);
  if (!renderer) return false;
  // The point has to be in the same logical coordinates as the cell rectangle, which is what
  // ToLogical makes of a client position.
  return GetCaptionRect(dc, renderer->GetCellRect(column, row), captionHeight, captionText).Contains(point);
}

CPoint CGridBoxView::ToLogical(const QPoint& client) {
  CWidgetDC dc(this);
  // Uses the same mapping as painting, so the result holds only for the present zoom, size and
  // scroll offset.
  OnPrepareDC(dc);
  CPoint point{client.x(), client.y()};
  dc.DPtoLP(&point);
  return point;
}
