#pragma once
// A measure-only device context on a widget's client area: the widget's resolution and
// size, for mapping points between the client area and a view's logical units outside
// painting (hit tests, context menus, Zoom To Fit). It draws nothing.
#include "platform/device_context.h"

class QWidget;

class CWidgetDC : public CDeviceContext {
public:
  explicit CWidgetDC(const QWidget* widget);
  int GetDeviceCaps(int index) const override;

private:
  int m_dpiX = 96, m_dpiY = 96, m_width = 0, m_height = 0;
};
