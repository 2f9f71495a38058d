// The QPainter device context: the sample drawing rendered offscreen into an image, with checks
// of a few pixels (dashed lines, turned text, shapes), and the same drawing through SVG, PDF and
// the clipboard data.
#include <cmath>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSvgGenerator>
#include <QTest>

#include "platform/renderer.h"
#include "platform/pen_ext.h"
#include "platform/sample_drawing.h"
#include "viewkit/painter_dc.h"
#include "viewkit/painter_text_cache.h"
#include "viewkit/renderer_clipboard.h"

namespace {

QString ArtefactFolder() {
  QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS");
  if (folder.isEmpty()) folder = QDir::tempPath() + "/kelvor-test-artefacts";
  QDir().mkpath(folder);
  return folder;
}

QImage RenderSample() {
  QImage image(sample::kWidth, sample::kHeight, QImage::Format_ARGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  CPainterDC dc(&painter);
  DrawSampleDrawing(dc);
  return image;
}

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 110; }
bool White(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) > 245; }

int DarkPixels(const QImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
  return n;
}

class CSampleRenderer : public CRenderer {
public:
  CSampleRenderer() : CRenderer(CRect{0, 0, sample::kWidth, sample::kHeight}) {}
  void Draw() override { DrawSampleDrawing(*m_pDC); }
  void GetBounds(CRect& b) override { b = m_area; }
};

// A drawing three times as wide as the clipboard's picture may be: blue across, a black block in
// its bottom right corner.
class CWideRenderer : public CRenderer {
public:
  static constexpr int kWidth = 3 * kMaxClipboardImagePixels, kHeight = kWidth / 2;
  CWideRenderer() : CRenderer(CRect{0, 0, kWidth, kHeight}) {}
  void Draw() override {
    m_pDC->FillSolidRect(CRect{0, 0, kWidth, kHeight}, RGB(0, 0, 255));
    m_pDC->FillSolidRect(CRect{kWidth - 600, kHeight - 600, kWidth, kHeight}, RGB(0, 0, 0));
  }
  void GetBounds(CRect& b) override { b = m_area; }
};

}  // namespace

class PainterDCTest : public QObject {
  Q_OBJECT

private slots:
  void sampleDrawingAsPng() {
    const QImage img = RenderSample();
    QVERIFY(img.save(ArtefactFolder() + "/sample_drawing.png"));

    // Thin dashed pen (18 on, 6 off from x = 20) on the second style line.
    const int dashY = sample::kStyleLinesY + 12;
    QVERIFY(Dark(img, 25, dashY));
    QVERIFY(White(img, 40, dashY));
    QVERIFY(Dark(img, 46, dashY));
    // Wide dashed pen: dashes 20-60 and 70-110, three pixels thick, flat ends.
    const int y = sample::kDashedY;
    for (int x : {22, 40, 58, 72, 100}) QVERIFY2(Dark(img, x, y), qPrintable(QString::number(x)));
    for (int x : {62, 65, 68, 112}) QVERIFY2(White(img, x, y), qPrintable(QString::number(x)));
    QVERIFY(Dark(img, 40, y - 1));
    QVERIFY(Dark(img, 40, y + 1));
    QVERIFY(White(img, 40, y - 3));
    QVERIFY(White(img, 40, y + 3));

    // The upward text: ink left of its baseline (x < 300) from y = 380 upwards, none to the
    // right where an unturned text would be.
    const int bx = sample::kUpwardText.x, by = sample::kUpwardText.y;
    QVERIFY(DarkPixels(img, bx - 32, by - 125, bx - 1, by - 1) > 300);
    QCOMPARE(DarkPixels(img, bx + 1, by - 45, bx + 80, by - 1), 0);
    QCOMPARE(DarkPixels(img, bx - 40, by - 146, bx - 1, by - 133), 0);  // it ends where the metrics say
    // The horizontal text lies right of and below its top-left corner.
    const CPoint t = sample::kHorizontalText;
    QVERIFY(DarkPixels(img, t.x, t.y, t.x + 120, t.y + 40) > 200);
    QCOMPARE(DarkPixels(img, t.x - 30, t.y, t.x - 2, t.y + 40), 0);

    // Shapes: grey filled rectangle with black outline that leaves out the right edge column,
    // red disc, hollow blue ring, green triangle.
    QCOMPARE(QColor(img.pixel(360, 60)), QColor(128, 128, 128));
    QVERIFY(Dark(img, sample::kRectangle.left, 60));
    QVERIFY(Dark(img, sample::kRectangle.right - 1, 60));
    QVERIFY(White(img, sample::kRectangle.right, 60));
    QCOMPARE(QColor(img.pixel(490, 60)), QColor(255, 0, 0));
    QVERIFY(White(img, 490, 210));
    QCOMPARE(QColor(img.pixel(sample::kOpenCircle.left, 210)).blue(), 255);
    QCOMPARE(QColor(img.pixel(100, 280)), QColor(0, 160, 0));
  }

  // Tenths of a millimetre on a 96 pixel-per-inch image: thin pens stay one pixel, wide ones scale.
  void mappingAndPenWidths() {
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      QPainter painter(&img);
      CPainterDC dc(&painter);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(254, 254);
      dc.SetViewportExt(96, 96);
      dc.SelectObject(CPen(PS_SOLID, 0, 0));
      dc.MoveTo(0, 254);  // device y = 96
      dc.LineTo(508, 254);
      CPenExt wide(PS_SOLID, 26, 0);  // 2.6 mm: about ten pixels
      wide.DrawLine(&dc, {0, 381}, {508, 381});  // device y = 144
      dc.SelectStockObject(NULL_PEN);
      dc.SelectObject(CBrush(RGB(0, 0, 0)));
      dc.Rectangle(0, 0, 127, 127);  // device 0..48, filled without pen: 0..46
      dc.IntersectClipRect(381, 0, 508, 127);  // device x 144..192, y 0..48
      dc.FillSolidRect(CRect{0, 0, 508, 508}, RGB(0, 0, 0));
      dc.SelectClipRgn(nullptr);
      dc.FillSolidRect(CRect{0, 500, 10, 508}, RGB(0, 0, 0));  // no clip any more: device 189..191
    }
    QVERIFY(Dark(img, 100, 96));
    QVERIFY(White(img, 100, 95));
    QVERIFY(White(img, 100, 97));
    int thickness = 0;
    for (int y = 130; y < 160; ++y) thickness += Dark(img, 100, y) ? 1 : 0;
    QVERIFY2(thickness >= 9 && thickness <= 11, qPrintable(QString::number(thickness)));
    QVERIFY(Dark(img, 46, 46));
    QVERIFY(White(img, 47, 20));
    QVERIFY(White(img, 20, 47));
    QVERIFY(Dark(img, 144, 0));
    QVERIFY(Dark(img, 191, 47));
    QVERIFY(White(img, 143, 20));
    QVERIFY(White(img, 150, 48));
    QVERIFY(Dark(img, 2, 190));
  }

  // A line and its arrowhead take two pens by turns: each line is drawn with its own pen, and a
  // pen taken again after the mapping changed is as wide as the new mapping makes it.
  void pensTakenByTurnsFollowTheMapping() {
    for (const bool batched : {false, true}) {
      QImage img(200, 200, QImage::Format_ARGB32);
      img.fill(Qt::white);
      {
        QPainter painter(&img);
        CPainterDC dc(&painter);
        CShapeBatch batch(batched ? &dc : nullptr);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(96, 96);
        const CPenExt wide(PS_SOLID, 26, RGB(255, 0, 0));  // 2.6 mm: about ten pixels
        const CPen thin(PS_SOLID, 0, RGB(0, 0, 255));
        const auto line = [&](const CPen& pen, int y) {
          dc.SelectObject(pen);
          dc.MoveTo(0, y);
          dc.LineTo(254, y);
        };
        line(wide, 64);   // device y 24
        line(thin, 127);  // 48
        line(wide, 190);  // 72
        dc.SetViewportExt(192, 192);
        line(thin, 127);  // 96
        line(wide, 190);  // 144, twice as wide
      }
      const auto red = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += img.pixel(50, y) == qRgb(255, 0, 0) ? 1 : 0;
        return n;
      };
      QVERIFY2(red(12, 36) >= 9 && red(12, 36) <= 11, qPrintable(QString::number(red(12, 36))));
      QVERIFY2(red(60, 84) >= 9 && red(60, 84) <= 11, qPrintable(QString::number(red(60, 84))));
      QVERIFY2(red(120, 168) >= 19 && red(120, 168) <= 21, qPrintable(QString::number(red(120, 168))));
      for (const int y : {48, 96}) {
        QCOMPARE(img.pixel(50, y), qRgb(0, 0, 255));
        QCOMPARE(img.pixel(50, y - 1), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(50, y + 1), qRgb(255, 255, 255));
      }
    }
  }

  // In a shape batch lines wait to be drawn together, and small filled shapes are drawn as rows
  // of pixels: the lines cover exactly the pixels they cover one by one, in the order drawn
  // (a wider shape drawn in between lies over the lines before it and under those after it),
  // and a small arrowhead or dot stays within its box and keeps its pixels in its colour.
  void shapeBatchDrawsAsWithout() {
    const auto draw = [](bool batched) {
      QImage img(120, 80, QImage::Format_ARGB32);
      img.fill(Qt::white);
      QPainter painter(&img);
      CPainterDC dc(&painter);
      CShapeBatch batch(batched ? &dc : nullptr);
      const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
      const auto line = [&](COLORREF c, int x1, int y1, int x2, int y2) {
        dc.SelectObject(CPen(PS_SOLID, 0, c));
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
      };
      line(red, 5, 5, 100, 40);
      line(blue, 5, 40, 100, 5);
      line(red, 10, 60, 110, 61);
      dc.SelectObject(CPen(PS_SOLID, 0, blue));
      dc.SelectObject(CBrush(blue));
      dc.Rectangle(40, 50, 70, 70);  // over the red line at row 60
      line(red, 50, 45, 50, 75);      // over the rectangle
      line(RGB(0, 128, 0), 0, 0, 119, 79);
      dc.SelectObject(CPen(PS_SOLID, 0, blue));
      const CPoint head[3] = {{90, 70}, {93, 68}, {93, 71}};
      dc.Polygon(head, 3);
      dc.Ellipse(100, 70, 102, 72);
      return img;
    };
    const QImage alone = draw(false), batched = draw(true);
    for (int y = 0; y < 66; ++y)
      for (int x = 0; x < 120; ++x)
        QVERIFY2(alone.pixel(x, y) == batched.pixel(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
    QCOMPARE(batched.pixel(45, 60), qRgb(0, 0, 255));
    QCOMPARE(batched.pixel(50, 60), qRgb(255, 0, 0));
    for (int y = 66; y < 80; ++y)
      for (int x = 85; x < 110; ++x) {
        const bool inHead = x >= 90 && x <= 93 && y >= 68 && y <= 71;
        const bool inDot = x >= 100 && x <= 101 && y >= 70 && y <= 71;
        const bool inShape = inHead || inDot;
        const bool onGreen = batched.pixel(x, y) == qRgb(0, 128, 0);
        if (!inShape && !onGreen) QCOMPARE(batched.pixel(x, y), qRgb(255, 255, 255));
        if (alone.pixel(x, y) == qRgb(0, 0, 255))
          QVERIFY2(batched.pixel(x, y) == qRgb(0, 0, 255), qPrintable(QString("%1,%2").arg(x).arg(y)));
      }
  }

  // Drawn on an image without a clip, shapes wholly beyond the image are left out: whatever
  // reaches into it (by a pixel of a wide pen, the tail of a turned text, the corner of an arrowhead)
  // still draws exactly as Qt draws it all (a painter with a view transform, even one that moves
  // nothing, has everything drawn by Qt).
  void shapesAtAnUnclippedImagesEdgesDrawAsByQt_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("ratio");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << 1;
    QTest::newRow("RGB32, two pixels a unit") << int(QImage::Format_RGB32) << 2;
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 1;
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << 1;
  }
  void shapesAtAnUnclippedImagesEdgesDrawAsByQt() {
    QFETCH(int, format);
    QFETCH(int, ratio);
    constexpr int kW = 90, kH = 70;
    const auto draw = [&](bool byQt) {
      QImage img(kW * ratio, kH * ratio, QImage::Format(format));
      img.setDevicePixelRatio(ratio);
      img.fill(Qt::white);
      QPainter painter(&img);
      if (byQt) {
        painter.setViewport(0, 0, kW, kH);
        painter.setWindow(0, 0, kW, kH);
      }
      CPainterDC dc(&painter);
      dc.SetBkMode(TRANSPARENT);
      dc.BeginShapeBatch();
      // Along each edge, from wholly beyond it to just inside.
      int n = 0;
      for (int beyond = -12; beyond <= 3; ++beyond)
        for (int edge = 0; edge < 4; ++edge, ++n) {
          const int along = 8 + (n * 7) % 70;
          const bool vertical = edge < 2;
          const int across = edge % 2 == 0 ? -beyond : (vertical ? kW : kH) - 1 + beyond;
          const int x = vertical ? across : along % kW, y = vertical ? along % kH : across;
          const COLORREF colour = RGB(40 * edge, 200 - 12 * (beyond + 12), 90);
          const int width = n % 3 == 0 ? 5 : 0;
          dc.SelectObject(CPen(PS_SOLID, width, colour));
          dc.SelectObject(CBrush(RGB(200, 40 * edge, 30)));
          switch (n % 5) {
            case 0:
              dc.Ellipse(x - 4, y - 4, x + 4, y + 4);
              break;
            case 1: {
              const CPoint head[4] = {{x, y}, {x + 6, y + 2}, {x + 2, y + 7}, {x - 3, y + 3}};
              dc.Polygon(head, 4);
              break;
            }
            case 2:
              dc.MoveTo(x - 5, y);
              dc.LineTo(x + 5, y + 1);
              break;
            case 3:
              dc.Rectangle(x - 3, y - 3, x + 3, y + 3);
              break;
            default: {
              CFontDesc f;
              f.height = -11;
              f.escapement = 450 * (n % 8);
              dc.SelectObject(CFont(f));
              dc.SetTextColor(colour);
              dc.TextOut(x, y, "Link 7");
            }
          }
        }
      dc.EndShapeBatch();
      return img;
    };
    const QImage edges = draw(false), byQt = draw(true);
    for (int y = 0; y < kH * ratio; ++y)
      for (int x = 0; x < kW * ratio; ++x)
        if (edges.pixel(x, y) != byQt.pixel(x, y)) {
          edges.save(ArtefactFolder() + "/painter_dc_unclipped_edges.png");
          byQt.save(ArtefactFolder() + "/painter_dc_unclipped_by_qt.png");
          QFAIL(qPrintable(QString("pixel %1,%2 differs").arg(x).arg(y)));
        }
  }

  // In opaque mode the gaps of a hatched brush and of a dotted pen take the background colour;
  // in transparent mode what lay below shows through. A text's cell is filled once, by the text.
  void opaqueBackgroundFillsHatchAndDotGaps() {
    const QColor below(0, 0, 255), background(255, 0, 0);
    for (int mode : {OPAQUE, TRANSPARENT}) {
      QImage img(120, 60, QImage::Format_ARGB32);
      img.fill(below);
      {
        QPainter painter(&img);
        CPainterDC dc(&painter);
        dc.SetBkMode(mode);
        dc.SetBkColor(RGB(255, 0, 0));
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
        dc.SelectObject(hatch);
        dc.SelectStockObject(NULL_PEN);
        const CPoint box[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
        dc.Polygon(box, 4);
        dc.PatBlt(80, 0, 40, 40);
        dc.SelectObject(CPen(PS_DOT, 0, RGB(0, 0, 0)));
        dc.MoveTo(0, 50);
        dc.LineTo(120, 50);
      }
      const QColor gap = mode == OPAQUE ? background : below;
      // Along a row of the hatched box both the hatch lines and the gaps between them show.
      int black = 0, gaps = 0, others = 0;
      for (int x = 2; x < 38; ++x) {
        const QColor c(img.pixel(x, 20));
        if (c == QColor(0, 0, 0)) ++black;
        else if (c == gap) ++gaps;
        else ++others;
      }
      QVERIFY2(black >= 4 && gaps >= 20 && others == 0,
               qPrintable(QString("mode %1: %2 black, %3 gaps, %4 others").arg(mode).arg(black).arg(gaps).arg(others)));
      QCOMPARE(QColor(img.pixel(100, 20)) == QColor(0, 0, 0) ? QColor(img.pixel(101, 20)) : QColor(img.pixel(100, 20)),
               gap);
      // The dotted line: dots and gaps.
      int dots = 0, dotGaps = 0;
      for (int x = 10; x < 110; ++x) {
        const QColor c(img.pixel(x, 50));
        if (c == QColor(0, 0, 0)) ++dots;
        else if (c == gap) ++dotGaps;
      }
      QVERIFY2(dots >= 40 && dotGaps >= 40, qPrintable(QString("mode %1: %2 dots, %3 gaps").arg(mode).arg(dots).arg(dotGaps)));
    }
  }

  // A text taken from those kept draws the same pixels as the text made afresh, whatever its place
  // (fractions of a pixel, near and across the clip's edges), size, angle, lines, colour and what
  // lies below; on a painter that is moved, or that draws two pixels to the unit, as well.
  void keptTextsDrawAsMadeAfresh_data() {
    QTest::addColumn<int>("painterSetup");
    QTest::newRow("device pixels") << 0;
    QTest::newRow("clipped") << 1;
    QTest::newRow("moved by a fraction") << 2;
    QTest::newRow("two pixels to the unit") << 3;
  }
  void keptTextsDrawAsMadeAfresh() {
    QFETCH(int, painterSetup);
    const auto draw = [&](bool kept) {
      painter_text_cache::SetEnabled(kept);
      QImage img(420, 320, QImage::Format_ARGB32_Premultiplied);
      if (painterSetup == 3) img = QImage(840, 640, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::white);
      if (painterSetup == 3) img.setDevicePixelRatio(2);
      QPainter painter(&img);
      // Coloured bands below some of the texts.
      for (int y = 0; y < 320; y += 40) painter.fillRect(QRect(0, y, 420, 13), QColor(40 + y / 2, 200, 90));
      if (painterSetup == 1) painter.setClipRect(QRect(37, 23, 301, 251));
      if (painterSetup == 2) painter.translate(0.37, 0.61);
      {
        CPainterDC dc(&painter);
        // 3 device pixels to 10 units: the texts' places fall on every fraction of a pixel.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(300, 300);
        dc.SetBkMode(TRANSPARENT);
        const int heights[] = {-11, -27, -40, -63, -100, -190};
        const int escapements[] = {0, 0, 900, -450, 1800, 2700, 3150, 0};
        const COLORREF colours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 90, 255), RGB(255, 255, 255)};
        int n = 0;
        for (int row = 0; row < 14; ++row)
          for (int col = 0; col < 6; ++col, ++n) {
            CFontDesc f;
            f.height = heights[(row + col) % 6];
            f.escapement = escapements[n % 8];
            f.weight = n % 5 == 0 ? FW_BOLD : FW_NORMAL;
            f.italic = n % 7 == 3;
            f.underline = n % 11 == 4;
            dc.SelectObject(CFont(f));
            dc.SetTextColor(colours[n % 4]);
            dc.SetTextAlign(n % 3 == 0 ? TA_BASELINE : n % 3 == 1 ? TA_TOP | TA_CENTER : TA_BOTTOM | TA_RIGHT);
            dc.TextOut(col * 233 + row * 7 + 3, row * 77 + col * 5 + 31, n % 2 ? "Link 12: 1800" : "Wgx 3/4");
          }
      }
      painter_text_cache::SetEnabled(true);
      return img;
    };
    const QImage afresh = draw(false), kept = draw(true);
    int differing = 0, inked = 0;
    for (int y = 0; y < afresh.height(); ++y)
      for (int x = 0; x < afresh.width(); ++x) {
        differing += afresh.pixel(x, y) != kept.pixel(x, y);
        inked += qRed(afresh.pixel(x, y)) < 100 || qBlue(afresh.pixel(x, y)) > 200;
      }
    if (differing > 0) kept.save(ArtefactFolder() + QString("/painter_dc_kept_texts_%1.png").arg(painterSetup));
    QCOMPARE(differing, 0);
    QVERIFY(inked > 5000);  // the texts were drawn
    afresh.save(ArtefactFolder() + QString("/painter_dc_texts_%1.png").arg(painterSetup));
  }

  // A text is found again by every part of what it was kept by, and by no fewer: each text and font
  // below differs from the first in one thing only, and each finds a run of its own, the same one
  // each time it is asked for, even after the others were asked for in between.
  void keptRunsToldApartByEveryPartOfTheirKey() {
    CFontDesc base;
    base.height = -20;
    struct CCase {
      const char* name;
      CFontDesc font;
      double pixelSize, advanceScale;
      const char* text;
    };
    std::vector<CCase> cases = {{"base", base, 20, 1, "A12"}};
    const auto with = [&](const char* name, auto change) {
      CCase c{name, base, 20, 1, "A12"};
      change(c);
      cases.push_back(c);
    };
    with("pixel size", [](CCase& c) { c.pixelSize = 21; });
    with("advance scale", [](CCase& c) { c.advanceScale = 1.5; });
    with("text", [](CCase& c) { c.text = "A13"; });
    with("longer text", [](CCase& c) { c.text = "A12 and a text longer than a few words"; });
    with("angle", [](CCase& c) { c.font.escapement = 900; });
    with("bold", [](CCase& c) { c.font.weight = FW_BOLD; });
    with("italic", [](CCase& c) { c.font.italic = 1; });
    with("underlined", [](CCase& c) { c.font.underline = 1; });
    with("struck out", [](CCase& c) { c.font.strikeOut = 1; });
    with("face", [](CCase& c) { c.font.faceName = "Courier New"; });
    with("em height", [](CCase& c) { c.font.height = 20; });
    std::vector<const painter_text_cache::CKeptRun*> first;
    for (int round = 0; round < 3; ++round)
      for (std::size_t i = 0; i < cases.size(); ++i) {
        const CCase& c = cases[i];
        // The first text just before: what differs from it in one thing must not be taken for it.
        const auto* before = painter_text_cache::FindGlyphRun(base, 20, 1, "A12");
        QVERIFY(before != nullptr && (first.empty() || before == first[0]));
        const auto* run = painter_text_cache::FindGlyphRun(c.font, c.pixelSize, c.advanceScale, c.text);
        QVERIFY2(run != nullptr, c.name);
        if (round == 0) {
          for (const auto* other : first) QVERIFY2(run != other, c.name);
          first.push_back(run);
        } else {
          QVERIFY2(run == first[i], c.name);
        }
        // What was found is what the text in that font makes.
        const QGlyphRun made = painter_text_cache::MakeGlyphRun(
            painter_text_cache::MakeRawFont(c.font, c.pixelSize), c.font, c.advanceScale, c.text);
        QCOMPARE(run->run.glyphIndexes(), made.glyphIndexes());
        QCOMPARE(run->run.positions(), made.positions());
        QCOMPARE(run->run.underline(), bool(c.font.underline));
        QCOMPARE(run->run.rawFont().pixelSize(), c.pixelSize);
      }
    // Forgotten runs are not found again: each is made anew.
    painter_text_cache::Clear();
    for (const CCase& c : cases) {
      const auto* run = painter_text_cache::FindGlyphRun(c.font, c.pixelSize, c.advanceScale, c.text);
      QVERIFY2(run != nullptr, c.name);
      QCOMPARE(run->run.glyphIndexes().size(), qsizetype(std::string_view(c.text).size()));
    }
  }

  void svgAndPdf() {
    const QString folder = ArtefactFolder();
    {
      QSvgGenerator generator;
      generator.setFileName(folder + "/sample_drawing.svg");
      generator.setSize(QSize(sample::kWidth, sample::kHeight));
      generator.setResolution(96);
      QPainter painter(&generator);
      CPainterDC dc(&painter);
      DrawSampleDrawing(dc);
    }
    QFile svg(folder + "/sample_drawing.svg");
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    QVERIFY(svgText.contains("<svg"));
    QVERIFY(svgText.contains("<path"));
    {
      QPdfWriter writer(folder + "/sample_drawing.pdf");
      writer.setResolution(300);
      QPainter painter(&writer);
      CPainterDC dc(&painter);
      QCOMPARE(dc.GetDeviceCaps(LOGPIXELSX), 300);
      DrawSampleDrawing(dc);
    }
    QFile pdf(folder + "/sample_drawing.pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(4) == "%PDF");

    // Through the printer, whose device is the page at the printer's resolution.
    const QString printed = folder + "/sample_drawing_printer.pdf";
    {
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      QPainter painter(&printer);
      CPainterDC dc(&painter);
      QCOMPARE(dc.GetDeviceCaps(LOGPIXELSX), printer.resolution());
      QVERIFY(dc.GetDeviceCaps(HORZRES) > 1000);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(254, 254);
      dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
      DrawSampleDrawing(dc);
    }
    // The texts stay texts (glyphs with their characters) for PDF readers.
    QProcess pdftotext;
    pdftotext.start("pdftotext", {printed, "-"});
    if (!pdftotext.waitForFinished(30000)) QSKIP("pdftotext (Debian package poppler-utils) is not installed");
    const QByteArray text = pdftotext.readAllStandardOutput();
    QVERIFY2(text.contains("Stage 1"), text.constData());
    QVERIFY2(text.contains("HHHHH"), text.constData());
  }

  void clipboardData() {
    CSampleRenderer renderer;
    CMeasureDC screen;
    renderer.SetDC(&screen);
    QMimeData data;
    FillRendererMimeData(renderer, data);
    QCOMPARE(renderer.GetDC(), static_cast<CDeviceContext*>(&screen));
    const QByteArray emf = data.data(kEmfMimeType);
    QVERIFY(emf.size() > 108);
    QCOMPARE(int(emf[0]), 1);
    QCOMPARE(emf.mid(40, 4), QByteArray(" EMF"));
    QVERIFY(data.data(kSvgMimeType).contains("<svg"));
    QImage png;
    QVERIFY(png.loadFromData(data.data(kPngMimeType), "PNG"));
    QVERIFY(png.width() > 500 && png.width() <= sample::kWidth);
    QVERIFY(data.hasImage());
  }

  // A drawing too large for a picture of its own size (seconds and hundreds of megabytes to fill,
  // from a copied stage sequence of a far-reaching node): the picture is the whole drawing at a
  // lower resolution, as long on paper; the vector forms keep the full size.
  void clipboardPictureOfAHugeDrawing() {
    CWideRenderer renderer;
    CMeasureDC screen;
    renderer.SetDC(&screen);
    QMimeData data;
    FillRendererMimeData(renderer, data);
    QImage png;
    QVERIFY(png.loadFromData(data.data(kPngMimeType), "PNG"));
    QCOMPARE(png.width(), kMaxClipboardImagePixels);
    QVERIFY2(std::abs(png.height() - kMaxClipboardImagePixels / 2) <= 1, qPrintable(QString::number(png.height())));
    QCOMPARE(png.pixelColor(10, 10), QColor(0, 0, 255));
    QCOMPARE(png.pixelColor(png.width() - 5, png.height() - 5), QColor(0, 0, 0));
    QCOMPARE(png.pixelColor(png.width() - 5, png.height() - 400), QColor(0, 0, 255));
    const double metresWide = png.width() / double(png.dotsPerMeterX());
    QVERIFY2(std::abs(metresWide - CWideRenderer::kWidth / 3780.0) < 0.01, qPrintable(QString::number(metresWide)));
    QVERIFY(data.data(kSvgMimeType).contains(QByteArray::number(CWideRenderer::kWidth + 1)));
  }
};

QTEST_MAIN(PainterDCTest)
#include "qtest_painter_dc.moc"
