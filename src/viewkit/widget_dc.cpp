/*
 * Answers resolution and size queries from values copied at construction, so a later resize goes
 * unseen.
 */
#include "viewkit/widget_dc.h"

#include <QWidget>

CWidgetDC::CWidgetDC(const QWidget* widget) {
  // Null keeps 96 dpi and a zero size.
  if (!widget) return;
  m_dpiX = widget->logicalDpiX();
  m_dpiY = widget->logicalDpiY();
  m_width = widget->width();
  m_height = widget->height();
}

int CWidgetDC::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    default: return CDeviceContext::GetDeviceCaps(index);
  }
}
