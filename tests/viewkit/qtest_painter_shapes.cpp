// Ellipses and polygons set straight into an image's pixels, from what Qt drew at the same place
// before, give exactly Qt's pixels: random ellipse boxes (one to sixty pixels, odd and even, near
// the image's and the clip's edges) and polygons (arrowheads, convex and crossing ones, flat and
// thin ones, of three to twelve points), outlines of one pixel and wider, with and without a fill,
// under either background mode, at one and two pixels a unit, through the painter context as a
// diagram draws its node circles and arrowheads; drawn three times over, so that the second and
// third drawings are set from what was kept.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <vector>

#include "platform/device_context.h"
#include "view_test_support.h"
#include "viewkit/painter_dc.h"
#include "viewkit/painter_shapes.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

struct CShape {
  bool polygon = false;
  CRect box;                   // an ellipse's
  std::vector<CPoint> points;  // a polygon's
  int penStyle = PS_SOLID;
  int penWidth = 0;
  COLORREF pen = 0, brush = 0;
  bool filled = false;
};

struct CScene {
  std::vector<CShape> shapes;
  int ratio = 1;
  QRect clip;                // none if invalid
  bool transparent = false;  // background mode (Qt draws some ellipses otherwise under each)
  QImage::Format format = QImage::Format_ARGB32_Premultiplied;
};

CScene RandomScene(QRandomGenerator& random) {
  CScene scene;
  scene.ratio = random.bounded(4) == 0 ? 2 : 1;
  scene.transparent = random.bounded(2) == 0;
  scene.format = random.bounded(2) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
  if (random.bounded(3) == 0)
    scene.clip = QRect(random.bounded(40), random.bounded(30), 60 + random.bounded(60), 50 + random.bounded(40));
  const int count = 1 + random.bounded(12);
  for (int i = 0; i < count; ++i) {
    CShape e;
    const int w = 1 + random.bounded(random.bounded(4) == 0 ? 60 : 16);
    const int h = random.bounded(3) == 0 ? w : 1 + random.bounded(random.bounded(4) == 0 ? 60 : 16);
    const int x = random.bounded(-10, kWidth), y = random.bounded(-10, kHeight);
    e.box = {x, y, x + w, y + h};
    e.polygon = random.bounded(2) == 0;
    if (e.polygon) {
      const int form = random.bounded(4);
      if (form == 3 && !scene.shapes.empty() && scene.shapes.back().polygon) {
        // The polygon before with its last point moved: another drawing at the same place.
        e = scene.shapes.back();
        e.points.back().x += 1 + random.bounded(6);
      } else if (form == 0 || form == 3) {
        // An arrowhead: a tip and two barbs, pointing any way.
        const int tx = x + random.bounded(w), ty = y + random.bounded(h);
        e.points = {{tx, ty}, {x, y + h}, {x + w, y + random.bounded(h)}};
      } else {
        // Points anywhere in the box: crossing outlines, odd and even.
        const int n = form == 1 ? 3 + random.bounded(4) : 3 + random.bounded(10);
        for (int k = 0; k < n; ++k) e.points.push_back({x + random.bounded(w), y + random.bounded(h)});
      }
    }
    const int kind = random.bounded(6);
    e.penStyle = kind == 5 ? PS_NULL : kind == 4 ? PS_DOT : PS_SOLID;
    e.penWidth = random.bounded(3) == 0 ? 1 + random.bounded(4) : 0;
    e.pen = RGB(random.bounded(256), random.bounded(256), random.bounded(256));
    e.filled = random.bounded(2) == 0;
    e.brush = random.bounded(3) == 0 ? e.pen : RGB(random.bounded(256), random.bounded(256), random.bounded(256));
    scene.shapes.push_back(e);
  }
  return scene;
}

// The scene drawn through the painter context, times over on one image: a view drawn again.
QImage Draw(const CScene& scene, int times) {
  QImage image(kWidth * scene.ratio, kHeight * scene.ratio, scene.format);
  image.setDevicePixelRatio(scene.ratio);
  for (int t = 0; t < times; ++t) {
    image.fill(QColor(250, 245, 235));
    QPainter painter(&image);
    if (scene.clip.isValid()) painter.setClipRect(scene.clip);
    CPainterDC dc(&painter);
    dc.SetBkMode(scene.transparent ? TRANSPARENT : OPAQUE);
    for (const CShape& e : scene.shapes) {
      CPen pen(e.penStyle, e.penWidth, e.pen);
      CBrush brush(e.brush);
      dc.SelectObject(pen);
      if (e.filled)
        dc.SelectObject(brush);
      else
        dc.SelectStockObject(NULL_BRUSH);
      if (e.polygon)
        dc.Polygon(e.points.data(), int(e.points.size()));
      else
        dc.Ellipse(e.box.left, e.box.top, e.box.right, e.box.bottom);
    }
  }
  return image;
}

// The whole image as the target, as the painter context gives it without a clip.
painter_shapes::CShapeTarget WholeImage(QImage& image) {
  painter_shapes::CShapeTarget target;
  target.image = &image;
  target.pixels = reinterpret_cast<std::uint32_t*>(image.bits());
  target.clip = image.rect();
  return target;
}

}  // namespace

class PainterShapesTest : public QObject {
  Q_OBJECT

private slots:
  void init() { painter_shapes::Clear(); }

  void keptShapesDrawAsQtDraws() {
    const auto restore = qScopeGuard([] { painter_shapes::SetEnabled(true); });
    QRandomGenerator random(20261216);
    int scenes = 0, differing = 0;
    std::size_t set = 0, shapes = 0;
    for (int n = 0; n < 600; ++n) {
      const CScene scene = RandomScene(random);
      painter_shapes::SetEnabled(false);
      const QImage qts = Draw(scene, 1);
      painter_shapes::SetEnabled(true);
      painter_shapes::Clear();
      const QImage kept = Draw(scene, 3);
      ++scenes;
      set += painter_shapes::KeptCount();
      shapes += scene.shapes.size();
      if (kept == qts) continue;
      if (differing++ < 3) {
        qts.save(ArtefactFolder() + QString("/painter_shapes_%1_qt.png").arg(n));
        kept.save(ArtefactFolder() + QString("/painter_shapes_%1_kept.png").arg(n));
        for (int y = 0; y < qts.height(); ++y)
          for (int x = 0; x < qts.width(); ++x)
            if (qts.pixel(x, y) != kept.pixel(x, y)) {
              qWarning("scene %d: first differing pixel (%d, %d): Qt %08x, kept %08x", n, x, y, qts.pixel(x, y),
                       kept.pixel(x, y));
              y = qts.height();
              break;
            }
      }
    }
    QCOMPARE(differing, 0);
    QCOMPARE(scenes, 600);
    // Many were set from what was kept (the rest lie near the image's or the clip's edges, are
    // dotted or are no more than a few pixels, which the context draws as rows).
    QVERIFY2(set * 4 > shapes, qPrintable(QString("%1 of %2").arg(set).arg(shapes)));
  }

  // Met once, a shape is Qt's; met again at the same place, its pixels are set from what was kept.
  void secondDrawingSetsWhatTheFirstLeftToQt() {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter_shapes::CShapeTarget target = WholeImage(image);
    const QRectF box(30, 32, 30, 20);
    const QPen pen(QColor(20, 40, 200));
    QVERIFY(!painter_shapes::DrawEllipse(target, box, pen, Qt::NoBrush));
    QVERIFY(painter_shapes::DrawEllipse(target, box, pen, Qt::NoBrush));
    // An arrowhead the same way; a polygon of more points than are kept is Qt's every time.
    const QPoint arrow[3] = {{70, 40}, {62, 36}, {62, 45}};
    const QBrush fill(QColor(20, 40, 200));
    QVERIFY(!painter_shapes::DrawPolygon(target, arrow, 3, Qt::OddEvenFill, pen, fill));
    QVERIFY(painter_shapes::DrawPolygon(target, arrow, 3, Qt::OddEvenFill, pen, fill));
    QCOMPARE(painter_shapes::KeptCount(), std::size_t(2));
    // The same points one pixel on, or with the other fill rule, are another drawing.
    const QPoint moved[3] = {{71, 40}, {63, 36}, {63, 45}};
    QVERIFY(!painter_shapes::DrawPolygon(target, moved, 3, Qt::OddEvenFill, pen, fill));
    QVERIFY(!painter_shapes::DrawPolygon(target, arrow, 3, Qt::WindingFill, pen, fill));
    std::vector<QPoint> many;
    for (int i = 0; i <= painter_shapes::kMostPolygonPoints; ++i) many.push_back({20 + i, 60 + i % 3});
    for (int i = 0; i < 3; ++i)
      QVERIFY(!painter_shapes::DrawPolygon(target, many.data(), int(many.size()), Qt::OddEvenFill, pen, fill));
    // Not well inside the clip: Qt's.
    target.clip = QRect(0, 0, 65, 100);
    QVERIFY(!painter_shapes::DrawEllipse(target, box, pen, Qt::NoBrush));
    QVERIFY(!painter_shapes::DrawEllipse(target, box, pen, Qt::NoBrush));
    QVERIFY(!painter_shapes::DrawPolygon(target, arrow, 3, Qt::OddEvenFill, pen, fill));
  }

  // What is kept stays bounded: a shape larger than a node circle of a close zoom is Qt's every
  // time, and when the kept shapes' pixels reach their limit they are all forgotten, so that
  // panning a close view over a large network for hours keeps no more than a few screens' worth.
  void keptPixelsStayBounded() {
    QImage image(1200, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter_shapes::CShapeTarget target = WholeImage(image);
    const QPen pen(QColor(20, 40, 200));
    const QBrush fill(QColor(200, 40, 20));
    const QRectF large(100, 100, 400, 300);
    for (int i = 0; i < 3; ++i) QVERIFY(!painter_shapes::DrawEllipse(target, large, pen, fill));
    QCOMPARE(painter_shapes::KeptCount(), std::size_t(0));
    // Circles of 180 pixels, each drawn twice at a place of its own, until the limit is passed.
    std::size_t most = 0;
    bool forgotten = false;
    for (int n = 0; n < 400 && !forgotten; ++n) {
      const QRectF circle(100 + (n % 40) * 0.25, 100 + (n / 40) * 0.25, 180, 180);
      QVERIFY(!painter_shapes::DrawEllipse(target, circle, pen, fill));
      QVERIFY(painter_shapes::DrawEllipse(target, circle, pen, fill));
      forgotten = painter_shapes::KeptPixels() < most;
      most = std::max(most, painter_shapes::KeptPixels());
    }
    QVERIFY(forgotten);
    QVERIFY(most <= painter_shapes::kMostKeptPixels + std::size_t(painter_shapes::kLargestArea));
    QVERIFY(most >= painter_shapes::kMostKeptPixels);
  }
};

QTEST_MAIN(PainterShapesTest)
#include "qtest_painter_shapes.moc"
