#pragma once
// The mapping of the views whose diagram fills their client area in tenths of a millimetre: y
// downward, origin at the client's top-left corner, the screen's own resolution. Also what the
// client area and a pointer position are in those units, outside painting.
#include "platform/device_context.h"

class QPoint;
class QWidget;

void PrepareMetricClientMapping(CDeviceContext& dc, const QWidget& widget);
// The client area in logical units.
CRect GetMetricClientArea(const QWidget& widget);
// A device point of the client area in logical units.
CPoint MetricPointFromDevice(const QWidget& widget, const QPoint& device);
