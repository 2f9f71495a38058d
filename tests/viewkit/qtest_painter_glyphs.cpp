// Glyph runs set straight into an image's pixels give exactly Qt's pixels: random runs (faces
// TrueType and CFF, sizes of two to forty pixels, level, upright, upside down and at any angle,
// at any place to the 64th of a pixel, partly outside the image) over backgrounds of every kind
// under no clip and rectangular clips, at one and two pixels a unit, blending eight pixels at a
// time and four; a glyph at every fraction of a pixel; and the runs left to Qt draw nothing here.
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRawFont>
#include <QScopeGuard>
#include <QTest>

#include <vector>

#include "viewkit/painter_glyphs.h"
#include "view_test_support.h"

namespace {

constexpr int kWidth = 90, kHeight = 70;

QRawFont RawFont(const QString& family, double pixelSize, bool bold, bool italic) {
  QFont font(family);
  font.setPixelSize(64);
  font.setBold(bold);
  font.setItalic(italic);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  QRawFont raw = QRawFont::fromFont(font);
  raw.setPixelSize(pixelSize);
  return raw;
}

struct CCase {
  QRawFont font;
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> glyphs;
  std::vector<QPointF> positions;
  QTransform world;   // the painter's transform
  QPointF position;   // where the run is drawn from
  QRgb colour = 0;
  QRect clip;         // in the painter's units; none if invalid
  int ratio = 1;
};

QImage Background(QRandomGenerator& random, QImage::Format format, int ratio) {
  QImage image(kWidth * ratio, kHeight * ratio, format);
  const int kind = random.bounded(4);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = 0xffffffffu;  // white, the usual
      if (kind == 1) pixel = qRgb(x * 3, y * 4, (x * y) & 0xff);
      if (kind == 2) pixel = random.generate() | 0xff000000u;
      if (kind == 3 && format == QImage::Format_ARGB32_Premultiplied) {
        const int alpha = random.bounded(256);  // see-through, premultiplied
        pixel = qPremultiply(qRgba(random.bounded(256), random.bounded(256), random.bounded(256), alpha));
      }
      reinterpret_cast<QRgb*>(image.scanLine(y))[x] = pixel;
    }
  image.setDevicePixelRatio(ratio);
  return image;
}

// What Qt draws: the painter moved to the run and turned, as the painter context does.
void DrawByQt(QImage& image, const CCase& c) {
  QPainter painter(&image);
  if (c.clip.isValid()) painter.setClipRect(c.clip);
  painter.setPen(QColor::fromRgb(c.colour));
  painter.setWorldTransform(c.world);
  QGlyphRun run;
  run.setRawFont(c.font);
  run.setGlyphIndexes(QList<quint32>(c.glyphs.begin(), c.glyphs.end()));
  run.setPositions(QList<QPointF>(c.positions.begin(), c.positions.end()));
  painter.drawGlyphRun(c.position, run);
}

bool DrawBySetting(QImage& image, const CCase& c) {
  painter_glyphs::CTextTarget target;
  target.pixels = reinterpret_cast<std::uint32_t*>(image.bits());
  target.stride = int(image.bytesPerLine() / 4);
  target.format = int(image.format());
  target.clip = image.rect();
  if (c.clip.isValid()) target.clip &= QRect(c.clip.topLeft() * c.ratio, c.clip.size() * c.ratio);
  target.colour = c.colour;
  painter_glyphs::CRun run;
  run.font = &c.font;
  run.pixelSize = c.font.pixelSize();
  run.fontSerial = c.serial;
  run.glyphs = c.glyphs.data();
  run.positions = c.positions.data();
  run.count = int(c.glyphs.size());
  QTransform matrix = c.world;
  if (c.ratio != 1) matrix *= QTransform::fromScale(c.ratio, c.ratio);
  return painter_glyphs::DrawRun(target, run, matrix, c.position);
}

// The first pixel where Qt's picture and ours differ, or an empty text. Differing pictures are
// kept, eight times enlarged, as painter_glyphs/<name>-qt.png and -set.png among the artefacts.
QString FirstDifference(const QImage& byQt, const QImage& bySetting, const QString& name) {
  for (int y = 0; y < byQt.height(); ++y)
    for (int x = 0; x < byQt.width(); ++x) {
      const QRgb a = reinterpret_cast<const QRgb*>(byQt.constScanLine(y))[x];
      const QRgb b = reinterpret_cast<const QRgb*>(bySetting.constScanLine(y))[x];
      if (a != b) {
        const QString folder = ArtefactFolder() + "/painter_glyphs";
        QDir().mkpath(folder);
        byQt.scaled(byQt.size() * 8).save(folder + "/" + name + "-qt.png");
        bySetting.scaled(bySetting.size() * 8).save(folder + "/" + name + "-set.png");
        return QStringLiteral("pixel %1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16);
      }
    }
  return {};
}

const QString kTexts[] = {QStringLiteral("1234 veh/h"), QStringLiteral("Wgx 3/4 MMM"), QStringLiteral("il|.,:;'"),
                          QStringLiteral("DoS 97.5% é°±"), QStringLiteral("A"), QStringLiteral("  gap  ")};

// Glyphs placed by their own advances times a small random stretch, as fixed metrics place them.
void SetText(QRandomGenerator& random, CCase& c, const QString& text) {
  const QList<quint32> glyphs = c.font.glyphIndexesForString(text);
  const QList<QPointF> advances = c.font.advancesForGlyphIndexes(glyphs);
  const double stretch = 0.9 + random.bounded(0.2);
  double x = 0;
  c.glyphs.assign(glyphs.begin(), glyphs.end());
  c.positions.clear();
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    c.positions.push_back(QPointF(x, 0));
    x += advances[i].x() * stretch;
  }
}

// A black text in Liberation Sans of the size, font number one.
CCase BlackText(double pixelSize, const QString& text) {
  QRandomGenerator random(5);
  CCase c;
  c.font = RawFont(QStringLiteral("Liberation Sans"), pixelSize, false, false);
  c.serial = 1;
  SetText(random, c, text);
  c.colour = qRgb(0, 0, 0);
  return c;
}

QImage White() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

class PainterGlyphsTest : public QObject {
  Q_OBJECT

private slots:
  void init() { painter_glyphs::Clear(); }

  void randomRunsMatchQt_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<bool>("eight");
    QTest::newRow("opaque") << int(QImage::Format_RGB32) << 1 << true;
    QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 1 << true;
    QTest::newRow("premultiplied, two pixels a unit") << int(QImage::Format_ARGB32_Premultiplied) << 2 << true;
    QTest::newRow("opaque, four pixels at a time") << int(QImage::Format_RGB32) << 1 << false;
  }
  void randomRunsMatchQt() {
    QFETCH(int, format);
    QFETCH(int, ratio);
    QFETCH(bool, eight);
    // Where the processor cannot blend eight pixels at a time, both rows blend four.
    painter_glyphs::SetEightAtATime(eight);
    const auto restore = qScopeGuard([] { painter_glyphs::SetEightAtATime(true); });
    QRandomGenerator random(7919u + unsigned(format) * 31u + unsigned(ratio) + (eight ? 0u : 101u));
    const QString faces[] = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                             QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), QStringLiteral("C059")};
    std::vector<QRawFont> fonts;
    for (const QString& face : faces)
      for (const double size : {2.0, 3.5, 6.0, 9.25, 13.4, 21.0, 40.0 / ratio})
        fonts.push_back(RawFont(face, size, fonts.size() % 3 == 1, fonts.size() % 5 == 2));
    int setHere = 0, trueType = 0;
    for (int i = 0; i < 600; ++i) {
      CCase c;
      const std::size_t which = std::size_t(random.bounded(int(fonts.size())));
      c.font = fonts[which];
      c.serial = which + 1;
      trueType += c.font.familyName() != QStringLiteral("C059");
      SetText(random, c, kTexts[random.bounded(int(std::size(kTexts)))]);
      // Places to the 64th of a pixel and beyond, within the image and across its edges.
      const QPointF origin(random.bounded(-40 * 64, (kWidth + 10) * 64) / 64.0 + random.bounded(1.0 / 64),
                           random.bounded(-10 * 64, (kHeight + 30) * 64) / 64.0);
      const double angles[] = {0, 90, -90, 180, 270, random.bounded(360.0), random.bounded(60.0) - 30.0};
      const double angle = angles[random.bounded(int(std::size(angles)))];
      if (angle == 0 && ratio == 1 && random.bounded(2) == 0) {
        c.position = origin;  // a level text drawn at its place on an unmoved painter
      } else {
        c.world.translate(origin.x(), origin.y());
        c.world.rotate(angle);
      }
      // Any colour, or one whose channels are each none or full (blended by a shorter way).
      static const QRgb kPureColours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 255),
                                          qRgb(255, 0, 255)};
      c.colour = random.bounded(3) == 0 ? kPureColours[random.bounded(int(std::size(kPureColours)))]
                                        : random.generate() | 0xff000000u;
      if (random.bounded(3) == 0)
        c.clip = QRect(random.bounded(-5, kWidth), random.bounded(-5, kHeight), random.bounded(1, kWidth),
                       random.bounded(1, kHeight));
      c.ratio = ratio;
      const QImage background = Background(random, QImage::Format(format), ratio);
      QImage byQt = background.copy(), bySetting = background.copy();
      DrawByQt(byQt, c);
      if (DrawBySetting(bySetting, c)) {
        ++setHere;
        const QString difference = FirstDifference(byQt, bySetting, QStringLiteral("case-%1-%2").arg(format).arg(i));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("case %1 (size %2, angle %3): %4")
                                                      .arg(i)
                                                      .arg(c.font.pixelSize())
                                                      .arg(angle)
                                                      .arg(difference)));
      } else {
        QVERIFY2(bySetting == background, "a run left to Qt changed pixels");
      }
    }
    // Every TrueType run is set here. FreeType may darken a CFF face's stems, and Qt then blends
    // its glyphs with gamma correction: such a face is found out by its first glyph and left to Qt.
    QVERIFY2(setHere >= trueType, qPrintable(QStringLiteral("%1 of %2").arg(setHere).arg(trueType)));
  }

  // One glyph at every 64th of a pixel across and down, at two angles, from outside the image's
  // top left corner to within it: every sub-pixel variant, and both roundings of the row.
  void everyFractionOfAPixel() {
    const QRawFont font = RawFont(QStringLiteral("Liberation Sans"), 11.0, false, false);
    for (const double angle : {0.0, 33.0}) {
      for (int fx = 0; fx < 64; ++fx)
        for (int fy = 0; fy < 64; fy += 7) {
          CCase c;
          c.font = font;
          c.serial = 1;
          c.glyphs = {font.glyphIndexesForString(QStringLiteral("W")).value(0)};
          c.positions = {QPointF(0, 0)};
          c.world.translate(-3 + fx / 64.0, 5 + fy / 64.0 + (fx % 2 ? 30 : 0));
          c.world.rotate(angle);
          c.colour = qRgb(20, 40, 160);
          QImage background(kWidth, kHeight, QImage::Format_RGB32);
          background.fill(Qt::white);
          QImage byQt = background.copy(), bySetting = background.copy();
          DrawByQt(byQt, c);
          QVERIFY(DrawBySetting(bySetting, c));
          const QString difference =
              FirstDifference(byQt, bySetting, QStringLiteral("fraction-%1-%2-%3").arg(angle).arg(fx).arg(fy));
          QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1/64, %2/64 at %3 degrees: %4")
                                                         .arg(fx)
                                                         .arg(fy)
                                                         .arg(angle)
                                                         .arg(difference)));
        }
    }
    QCOMPARE(painter_glyphs::SubPixelVariant(0), 0);
    QCOMPARE(painter_glyphs::SubPixelVariant(64 * 5 + 14), 0);
    QCOMPARE(painter_glyphs::SubPixelVariant(64 * 5 + 15), 1);
    QCOMPARE(painter_glyphs::SubPixelVariant(64 * 5 + 63), 4);
    QCOMPARE(painter_glyphs::SubPixelVariant(-1), 4);
  }

  // Glyphs Qt fills as outlines, a projecting matrix and switching off leave the picture alone.
  void runsLeftToQtDrawNothing() {
    QImage image = White();
    const QImage before = image.copy();
    CCase c = BlackText(60.0, QStringLiteral("Big"));
    c.position = QPointF(5, 60);
    QVERIFY(!DrawBySetting(image, c));
    c = BlackText(30.0, QStringLiteral("Turned"));
    c.serial = 2;
    c.position = QPointF(5, 60);
    c.world = QTransform(1, 0, 0.001, 0, 1, 0.001, 0, 0, 1);  // projecting
    QVERIFY(!DrawBySetting(image, c));
    c.world = QTransform::fromScale(2, 2);  // 30 pixels at twice the size: outlines
    QVERIFY(!DrawBySetting(image, c));
    c.world = QTransform();
    painter_glyphs::SetEnabled(false);
    QVERIFY(!DrawBySetting(image, c));
    painter_glyphs::SetEnabled(true);
    QCOMPARE(image, before);
    QVERIFY(DrawBySetting(image, c));
    QVERIFY(image != before);
  }

  // A font and turn are taken in the drawing that meets them first: zooming meets new ones at
  // every drawing.
  void takenAtTheFirstDrawing() {
    QImage image = White();
    const QImage before = image.copy();
    CCase c = BlackText(12.5, QStringLiteral("1800"));
    c.world.translate(20.3, 40.7);
    c.world.rotate(31);
    QVERIFY(DrawBySetting(image, c));
    QImage byQt = before.copy();
    DrawByQt(byQt, c);
    QVERIFY2(FirstDifference(byQt, image, QStringLiteral("first-drawing")).isEmpty(), "taken at once, drawn otherwise");
  }
};

QTEST_MAIN(PainterGlyphsTest)
#include "qtest_painter_glyphs.moc"
