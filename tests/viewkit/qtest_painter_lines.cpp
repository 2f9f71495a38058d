// Lines set straight into an image's pixels give exactly Qt's pixels: random batches of lines
// (across the image's edges, of no length, level, upright, running back over each other) under
// no clip and rectangular clips, and the painter context's own batches of lines and small shapes
// on the image kinds that take the short way against one that Qt draws.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

#include "platform/pen_ext.h"
#include "viewkit/painter_dc.h"
#include "viewkit/painter_lines.h"
#include "view_test_support.h"

namespace {

constexpr int kWidth = 61, kHeight = 47;

QPen ThinPen(QColor colour) {
  QPen pen(colour);
  pen.setWidth(1);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// A background that shows every pixel set, whatever the colour.
QImage Background(QImage::Format format, int ratio = 1) {
  QImage image(kWidth * ratio, kHeight * ratio, format);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xff));
  image.setDevicePixelRatio(ratio);
  return image;
}

int Coordinate(QRandomGenerator& random, int size) {
  switch (random.bounded(4)) {
    case 0: return random.bounded(-3, 4);               // at the near edge
    case 1: return size + random.bounded(-3, 4);        // at the far edge
    case 2: return random.bounded(-2 * size, 3 * size);  // far outside too
    default: return random.bounded(size);
  }
}

std::vector<QLine> RandomBatch(QRandomGenerator& random) {
  std::vector<QLine> lines;
  const int count = random.bounded(1, 40);
  for (int i = 0; i < count; ++i) {
    QLine line(Coordinate(random, kWidth), Coordinate(random, kHeight), Coordinate(random, kWidth),
               Coordinate(random, kHeight));
    switch (random.bounded(8)) {
      case 0: line.setP2(line.p1()); break;                                           // no length
      case 1: line.setLine(line.x1(), line.y1(), line.x2(), line.y1()); break;       // level
      case 2: line.setLine(line.x1(), line.y1(), line.x1(), line.y2()); break;       // upright
      case 3: line.setP2(line.p1() + QPoint(random.bounded(-3, 4), random.bounded(-3, 4))); break;  // short
      case 4:  // back along the last line
        if (!lines.empty()) line = QLine(lines.back().p2(), lines.back().p1());
        break;
      case 5:  // a short upright or level line running back beside the last
        if (!lines.empty())
          line = QLine(lines.back().p2() + QPoint(random.bounded(-2, 3), random.bounded(-2, 3)),
                       lines.back().p1() + QPoint(random.bounded(-2, 3), random.bounded(-2, 3)));
        break;
      default: break;
    }
    lines.push_back(line);
  }
  return lines;
}

QRect RandomClip(QRandomGenerator& random) {
  switch (random.bounded(3)) {
    case 0: return {};  // no clip
    case 1: return QRect(random.bounded(-5, kWidth), random.bounded(-5, kHeight), random.bounded(1, kWidth),
                         random.bounded(1, kHeight));
    default: return QRect(-10, -10, kWidth + 20, kHeight + 20);
  }
}

QString Describe(const std::vector<QLine>& lines, const QRect& clip) {
  QString text = QStringLiteral("clip %1,%2 %3x%4;").arg(clip.x()).arg(clip.y()).arg(clip.width()).arg(clip.height());
  for (const QLine& l : lines) text += QStringLiteral(" (%1,%2)-(%3,%4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
  return text;
}

// The first pixel where Qt's picture and ours differ, or an empty text. Differing pictures are
// kept, eight times enlarged, as painter_lines/<name>-qt.png and -set.png among the artefacts.
QString FirstDifference(const QImage& byQt, const QImage& bySetting, const QString& name = QStringLiteral("clip")) {
  const QImage a = byQt.convertToFormat(QImage::Format_RGB32), b = bySetting.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        const QString folder = ArtefactFolder() + "/painter_lines";
        QDir().mkpath(folder);
        a.scaled(a.size() * 8).save(folder + "/" + name + "-qt.png");
        b.scaled(b.size() * 8).save(folder + "/" + name + "-set.png");
        return QStringLiteral("pixel %1,%2: %3 against %4").arg(x).arg(y).arg(a.pixel(x, y), 8, 16).arg(b.pixel(x, y), 8, 16);
      }
  return {};
}

// Draws lines through the painter context inside a shape batch, the way items draw them, with
// an arrowhead of a few pixels in the pen's colour (drawn as rows) at the start of every third.
void DrawThroughContext(QImage& image, const QRect& clip, const std::vector<QLine>& lines, COLORREF colour,
                        int backgroundMode) {
  QPainter painter(&image);
  if (clip.isValid()) painter.setClipRect(clip);
  CPainterDC dc(&painter);
  dc.SetBkMode(backgroundMode);
  CPen pen(PS_SOLID, 0, colour);
  const CPen old = dc.SelectObject(pen);
  const CBrush oldBrush = dc.SelectObject(CBrush(colour));
  dc.BeginShapeBatch();
  int n = 0;
  for (const QLine& l : lines) {
    dc.MoveTo(l.x1(), l.y1());
    dc.LineTo(l.x2(), l.y2());
    if (n++ % 3 == 0) {
      const int size = 1 + n % 4;
      const CPoint head[3] = {{l.x1(), l.y1()}, {l.x1() + size, l.y1() + size / 2}, {l.x1() + size / 2, l.y1() + size}};
      dc.Polygon(head, 3);
    }
  }
  dc.EndShapeBatch();
  dc.SelectObject(oldBrush);
  dc.SelectObject(old);
}

}  // namespace

class TestPainterLines : public QObject {
  Q_OBJECT

private slots:
  void randomBatchesMatchQt_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false;
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("RGB32, opaque background") << int(QImage::Format_RGB32) << true;
    QTest::newRow("ARGB32 premultiplied, opaque background") << int(QImage::Format_ARGB32_Premultiplied) << true;
  }
  void randomBatchesMatchQt() {
    QFETCH(int, format);
    QFETCH(bool, opaque);
    QRandomGenerator random(78);
    const QColor colours[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(12, 200, 90)};
    for (int round = 0; round < 4000; ++round) {
      const std::vector<QLine> lines = RandomBatch(random);
      const QRect clip = RandomClip(random);
      const QColor colour = colours[round % 3];
      QImage byQt = Background(QImage::Format(format));
      {
        QPainter painter(&byQt);
        if (clip.isValid()) painter.setClipRect(clip);
        if (opaque) painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setPen(ThinPen(colour));
        painter.drawLines(lines.data(), int(lines.size()));
      }
      QImage bySetting = Background(QImage::Format(format));
      painter_lines::CPixelTarget target;
      target.pixels = reinterpret_cast<std::uint32_t*>(bySetting.bits());
      target.stride = int(bySetting.bytesPerLine() / 4);
      target.width = kWidth;
      target.height = kHeight;
      target.clip = clip.isValid() ? clip & bySetting.rect() : bySetting.rect();
      target.colour = colour.rgba();
      target.asPaths = opaque;
      painter_lines::DrawLines(target, lines.data(), int(lines.size()));
      const QString difference = FirstDifference(byQt, bySetting, QStringLiteral("random"));
      if (!difference.isEmpty()) QFAIL(qPrintable(difference + " after " + Describe(lines, clip)));
    }
  }

  // The painter context sets lines into RGB32 and premultiplied images, under an opaque or a
  // transparent background, at one pixel a unit and on a screen of twice the pixels, and leaves
  // every other image to Qt: the same pixels.
  void contextBatchesMatchQt_data() {
    QTest::addColumn<int>("ratio");
    QTest::newRow("one pixel a unit") << 1;
    QTest::newRow("two pixels a unit") << 2;
  }
  void contextBatchesMatchQt() {
    QFETCH(int, ratio);
    QRandomGenerator random(2026);
    for (int round = 0; round < 600; ++round) {
      const std::vector<QLine> lines = RandomBatch(random);
      const QRect clip = RandomClip(random);
      const COLORREF colour = RGB(random.bounded(256), random.bounded(256), random.bounded(256));
      const int mode = round % 2 ? OPAQUE : TRANSPARENT;
      QImage reference = Background(QImage::Format_ARGB32, ratio);  // drawn by Qt
      DrawThroughContext(reference, clip, lines, colour, mode);
      for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image = Background(format, ratio);
        DrawThroughContext(image, clip, lines, colour, mode);
        const QString difference = FirstDifference(reference, image, QStringLiteral("context"));
        if (!difference.isEmpty()) QFAIL(qPrintable(difference + " after " + Describe(lines, clip)));
      }
    }
  }

  void clipOfTwoRectangles() {
    const std::vector<QLine> lines = {QLine(0, 0, 60, 46), QLine(60, 0, 0, 46), QLine(5, 20, 55, 20),
                                      QLine(30, 46, 30, 0), QLine(30, 0, 30, 46)};
    QImage reference = Background(QImage::Format_ARGB32);
    QImage image = Background(QImage::Format_RGB32);
    for (QImage* target : {&reference, &image}) {
      QPainter painter(target);
      painter.setClipRegion(QRegion(2, 2, 20, 20) + QRegion(30, 25, 25, 15));
      CPainterDC dc(&painter);
      const CPen old = dc.SelectObject(CPen(PS_SOLID, 0, RGB(0, 0, 255)));
      dc.BeginShapeBatch();
      for (const QLine& l : lines) {
        dc.MoveTo(l.x1(), l.y1());
        dc.LineTo(l.x2(), l.y2());
      }
      dc.EndShapeBatch();
      dc.SelectObject(old);
    }
    QCOMPARE(FirstDifference(reference, image), QString());
  }
};

QTEST_MAIN(TestPainterLines)
#include "qtest_painter_lines.moc"
