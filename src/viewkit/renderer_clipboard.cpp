#include "viewkit/renderer_clipboard.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/renderer.h"
#include "viewkit/painter_dc.h"

namespace {

// Draws the renderer through a painter whose origin is the top-left corner of the drawing.
void PaintRenderer(CRenderer& renderer, QPainter& painter, const CRect& extent) {
  painter.translate(-extent.left, -extent.top);
  CPainterDC dc(&painter);
  renderer.DrawInto(dc);
}

}  // namespace

void FillRendererMimeData(CRenderer& renderer, QMimeData& data) {
  const std::vector<std::uint8_t> emf = renderer.RecordMetafile("ClipboardMetafile");
  data.setData(kEmfMimeType, QByteArray(reinterpret_cast<const char*>(emf.data()), qsizetype(emf.size())));

  CMeasureDC measure;
  renderer.DrawInto(measure);
  CRect extent = measure.HasBounds() ? measure.GetDeviceBounds() : CRect{0, 0, 0, 0};
  const QSize size(extent.Width() + 1, extent.Height() + 1);

  QByteArray svg;
  {
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    QPainter painter(&generator);
    PaintRenderer(renderer, painter, extent);
  }
  data.setData(kSvgMimeType, svg);

  // The picture at most kMaxClipboardImagePixels on its longer side, at a lower resolution when
  // the drawing is larger (the metafile and SVG keep every detail): a drawing tens of thousands of
  // pixels across would take seconds and gigabytes to fill, or not be made at all.
  const int longer = std::max(size.width(), size.height());
  const double scale = longer > kMaxClipboardImagePixels ? double(kMaxClipboardImagePixels) / longer : 1.0;
  const QSize imageSize(std::max(1, int(std::lround(size.width() * scale))),
                        std::max(1, int(std::lround(size.height() * scale))));
  QImage image(imageSize, QImage::Format_ARGB32);
  image.setDotsPerMeterX(int(3780 * scale + 0.5));
  image.setDotsPerMeterY(int(3780 * scale + 0.5));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintRenderer(renderer, painter, extent);
  }
  QByteArray png;
  QBuffer pngBuffer(&png);
  pngBuffer.open(QIODevice::WriteOnly);
  // Quick compression (zlib level 1): a picture this size is mostly one colour.
  image.save(&pngBuffer, "PNG", 80);
  data.setData(kPngMimeType, png);
  data.setImageData(image);
}

void CopyRendererToClipboard(CRenderer& renderer) {
  auto* data = new QMimeData;
  FillRendererMimeData(renderer, *data);
  QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns the data
}
