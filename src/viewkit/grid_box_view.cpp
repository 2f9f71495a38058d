#include "viewkit/grid_box_view.h"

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
    if (!m_settingBars) ScrollColumns(EGridBoxScroll::Thumb, value);
  });
  connect(m_vbar, &QScrollBar::valueChanged, this, [this](int value) {
    if (m_settingBars || value == firstRow) return;
    firstRow = value;
    UpdateScrollBars();
    update();
  });

  namespace cmd = kelvor::cmd;
  AddCommand(cmd::ZoomIn, [this] { ZoomBy(0.05); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom < maxZoom); });
  AddCommand(cmd::ZoomOut, [this] { ZoomBy(-0.05); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom > minZoom); });
  AddCommand(cmd::MaximumZoom, [this] { ZoomBy(maxZoom - minZoom); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom < maxZoom); });
  AddCommand(cmd::MinimumZoom, [this] { ZoomBy(minZoom - zoom); },
             [this](CCommandUpdate& u) { u.Enable(zoomEnabled && zoom > minZoom); });
  AddCommand(cmd::ZoomToFit, [] {}, [](CCommandUpdate& u) { u.Enable(false); });
}

CGridBoxView::~CGridBoxView() = default;

QRect CGridBoxView::ClientRect() const {
  QRect client = rect();
  client.setBottom(client.bottom() - m_hbar->sizeHint().height());
  if (zoomEnabled) client.setRight(client.right() - m_vbar->sizeHint().width());
  return client;
}

void CGridBoxView::LayOutBars() {
  const int h = m_hbar->sizeHint().height();
  const int w = zoomEnabled ? m_vbar->sizeHint().width() : 0;
  m_hbar->setGeometry(0, height() - h, width() - w, h);
  m_vbar->setVisible(zoomEnabled);
  if (zoomEnabled) m_vbar->setGeometry(width() - w, 0, w, height() - h);
}

void CGridBoxView::OnPrepareDC(CDeviceContext& dc) {
  if (zoomEnabled) {
    ApplyGridBoxMapping(dc, ComputeZoomedGridBoxMapping(logicalDpiX(), logicalDpiY(), zoom, GetTopMargin(), boxArea));
    return;
  }
  const QRect client = ClientRect();
  ApplyGridBoxMapping(dc, ComputeGridBoxMapping(client.width(), client.height(), GetGridRowCountOfView(),
                                                GetTopMargin(), GetBottomMargin(), boxArea));
}

std::unique_ptr<CGridBoxViewRenderer> CGridBoxView::CreateViewRenderer(CDeviceContext*) { return nullptr; }

void CGridBoxView::OnDraw(CDeviceContext& dc) {
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(&dc);
  if (renderer) renderer->DrawInto(dc);
}

void CGridBoxView::PaintView(QPaintEvent* event) {
  // Boxes may lie anywhere on the diagram: no grey beyond the diagram's extent here.
  QPainter painter(this);
  const QRect area = event->rect() & ClientRect();
  painter.fillRect(area, palette().color(QPalette::Base));
  if (!IsReady() || area.isEmpty()) return;
  painter.setClipRect(area);
  CPainterDC dc(&painter);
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
  for (int row = 1; row <= renderer->GetGridRowCount(); ++row) most = std::max(most, renderer->GetBoxCount(row));
  return most;
}

void CGridBoxView::UpdateScrollBars() {
  const int most = GetMaxBoxCount();
  m_columns.Clamp(most);
  m_settingBars = true;
  m_hbar->setRange(1, m_columns.LastFirstColumn(most));
  m_hbar->setValue(m_columns.firstColumn);
  m_hbar->setEnabled(m_columns.CanScroll(most));
  if (zoomEnabled) {
    const int rows = GetGridRowCountOfView();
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
  visibleRows = zoomEnabled && pitch.cy > 0 ? client.Height() / pitch.cy : renderer->GetGridRowCount();
}

void CGridBoxView::resizeEvent(QResizeEvent* event) {
  COSBView::resizeEvent(event);
  LayOutBars();
  if (width() <= 0 || height() <= 0) return;
  UpdateBoxArea();
  UpdateVisibleCounts();
  UpdateScrollBars();
}

void CGridBoxView::OnUpdate(QWidget*, unsigned) {
  UpdateBoxArea();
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
  COSBView::keyPressEvent(event);
}

void CGridBoxView::ZoomBy(double step) {
  if (!zoomEnabled) return;
  zoom = std::clamp(zoom + step, minZoom, maxZoom);
  UpdateVisibleCounts();
  UpdateScrollBars();
  update();
}

void CGridBoxView::wheelEvent(QWheelEvent* event) {
  if (zoomEnabled && event->angleDelta().y() != 0) {
    const bool away = event->angleDelta().y() > 0;
    ZoomBy(away == IsWheelZoomReversed() ? -0.05 : 0.05);
  }
  COSBView::wheelEvent(event);
}

bool CGridBoxView::IsPointInCaption(CDeviceContext* dc, CPoint point, int column, int row,
                                    const std::string& captionText, int captionHeight) {
  std::unique_ptr<CGridBoxViewRenderer> renderer = CreateViewRenderer(dc);
  if (!renderer) return false;
  return GetCaptionRect(dc, renderer->GetCellRect(column, row), captionHeight, captionText).Contains(point);
}

CPoint CGridBoxView::ToLogical(const QPoint& client) {
  CWidgetDC dc(this);
  OnPrepareDC(dc);
  CPoint point{client.x(), client.y()};
  dc.DPtoLP(&point);
  return point;
}
