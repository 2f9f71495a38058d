#pragma once
// A screen-sized picture of the benchmarks that draw through Qt: an image at 96 pixels per inch
// (3,780 per metre), and one paint of it: filled white, a painter context on it mapped to tenths
// of a millimetre as the views map their client area.
#include <QImage>
#include <QPainter>

#include "viewkit/painter_dc.h"

inline QImage MakeScreenImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}

class CScreenImagePaint {
public:
  explicit CScreenImagePaint(QImage& image) : m_painter(&image), m_dc(&m_painter) {
    m_painter.fillRect(image.rect(), Qt::white);
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(254, 254);
    m_dc.SetViewportExt(m_dc.GetDeviceCaps(LOGPIXELSX), m_dc.GetDeviceCaps(LOGPIXELSY));
  }
  CPainterDC& DC() { return m_dc; }

private:
  QPainter m_painter;
  CPainterDC m_dc;
};
