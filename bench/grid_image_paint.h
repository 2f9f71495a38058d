#pragma once
// One repaint of a grid view's viewport into an image: filled white, the grid renderer on a
// painter context scrolled down by scrollY pixels, drawing only what the image shows.
#include <QImage>
#include <QPainter>

#include "viewcore/grid_view_renderer.h"
#include "viewkit/painter_dc.h"

inline void PaintGridImage(QImage& image, CGridViewCache& cache, int scrollY) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::white);
  CPainterDC dc(&painter);
  dc.SetViewportOrg(0, -scrollY);
  CGridViewRenderer renderer(cache, CGridCurrentCell{});
  renderer.ClipToDC(dc);
  renderer.DrawInto(dc);
}
