/*
 * Gives a context a scale of 254 logical units to the inch of the widget's screen, and applies it
 * to a temporary context to convert client pixels outside painting.
 */
#include "viewkit/metric_client_mapping.h"

#include <QPoint>
#include <QWidget>

#include "viewkit/resizeable_view.h"
#include "viewkit/widget_dc.h"

void PrepareMetricClientMapping(CDeviceContext& dc, const QWidget& widget) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(CSize{widget.logicalDpiX(), widget.logicalDpiY()});
  // At 96 pixels per inch, 96 device pixels become 254 units.
  dc.SetWindowExt(CSize{254, 254});
  dc.SetViewportOrg(0, 0);
}

CRect GetMetricClientArea(const QWidget& widget) {
  CWidgetDC dc(&widget);
  PrepareMetricClientMapping(dc, widget);
  CRect area = ToCRect(widget.rect());
  dc.DPtoLP(area);
  area.Normalize();
  return area;
}

CPoint MetricPointFromDevice(const QWidget& widget, const QPoint& device) {
  CWidgetDC dc(&widget);
  PrepareMetricClientMapping(dc, widget);
  CPoint point{device.x(), device.y()};
  dc.DPtoLP(&point);
  return point;
}
