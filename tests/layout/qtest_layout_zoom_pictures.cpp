// The network diagram's pixels at every zoom, against reference pictures kept in
// tests/data/layout/: the 500-node grid from Zoom To Fit to zoom 4 (tiny texts left out, texts of
// a few pixels, lines of one pixel, thick pens) and the small town with everything it shows (bands,
// labels, the key, print zones, a hovered link) at four zooms. The drawing is made faster by what
// it keeps and skips; these pictures hold it to the pixels it drew before, with the painter
// context's kept texts and without them (texts made afresh each time, as before they were kept). A
// picture that differs is kept in build/test-artefacts/ with a map of the pixels that differ (red).
//
// KELVOR_UPDATE_GOLDEN=1 (scripts/make-golden-files.sh) writes a reference whose pixels differ
// anew, into the source tree, instead of failing: only after a change that is meant to change the
// drawing. A reference with the same pixels is left as it is.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "../diagram/layout_fixtures.h"
#include "../viewkit/view_test_support.h"
#include "model/kelvor_link.h"
#include "model/preferences.h"
#include "viewcore/network_layout_renderer.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/painter_dc.h"
#include "viewkit/painter_text_cache.h"

using namespace layout_fixtures;

namespace {

constexpr int kWidth = 960, kHeight = 540;

QString ReferencePath(const QString& name) { return QStringLiteral(KELVOR_TEST_DATA "/layout/") + name + ".png"; }

QImage NewImage() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(QColor(1, 254, 3));
  return image;
}

QImage Draw(CNetworkLayoutRenderer& renderer, const CZoomPan& zp) {
  QImage image = NewImage();
  QPainter painter(&image);
  CPainterDC dc(&painter);
  zp.PrepareDC(dc);
  renderer.Render(&dc, nullptr);
  return image;
}

// The view at the zoom (times 1,000) with the diagram point in its middle. The zooms are fixed
// numbers (92 is what Zoom To Fit gives the grid), so that the pictures do not depend on how the
// diagram's extent is measured.
CZoomPan ViewAt(int zoomTimes1000, CPoint middle) {
  CZoomPan zp;
  zp.m_minZoom = 0.01;
  zp.m_zoom = zoomTimes1000 / 1000.0;
  const double scale = ZoomViewportExtent(96, zp.m_zoom) / double(kViewUnitsPerInch);
  zp.m_pan = {kWidth / 2 - int(middle.x * scale), kHeight / 2 - int(middle.y * scale)};
  return zp;
}

// Nothing but the same pixels passes; the picture and a map of what differs go to the artefacts.
void CompareWithReference(const QImage& image, const QString& name) {
  QImage reference(ReferencePath(name));
  const bool same = !reference.isNull() && reference.convertToFormat(image.format()) == image;
  if (!same && qEnvironmentVariableIntValue("KELVOR_UPDATE_GOLDEN") == 1) {
    QDir().mkpath(QStringLiteral(KELVOR_TEST_DATA "/layout"));
    QVERIFY(image.save(ReferencePath(name)));
    qInfo("golden file written: %s", qPrintable(ReferencePath(name)));
    return;
  }
  QVERIFY2(!reference.isNull(), qPrintable("no reference picture " + ReferencePath(name)));
  reference = reference.convertToFormat(image.format());
  QCOMPARE(reference.size(), image.size());
  QImage map(image.size(), QImage::Format_RGB32);
  int differ = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const bool same = image.pixel(x, y) == reference.pixel(x, y);
      differ += !same;
      map.setPixel(x, y, same ? (qGray(image.pixel(x, y)) > 128 ? 0xFFFFFF : 0xC0C0C0) : 0xFF0000);
    }
  if (differ > 0) {
    image.save(ArtefactFolder() + "/layout_zoom_" + name + ".png");
    map.save(ArtefactFolder() + "/layout_zoom_" + name + "_differs.png");
  }
  QVERIFY2(differ == 0, qPrintable(QString("%1: %2 pixels differ from the reference").arg(name).arg(differ)));
}

}  // namespace

class LayoutZoomPicturesTest : public QObject {
  Q_OBJECT

  CPreferences m_saved = Preferences();
  std::unique_ptr<CLayoutScene> m_grid;
  std::unique_ptr<CLayoutScene> m_town;

private slots:
  void initTestCase() {
    CPreferences& p = Preferences();
    p.ShowLinkConnectors = 1;
    p.ShowStopLines = 1;
    m_grid = Grid500();
  }
  void cleanupTestCase() { Preferences() = m_saved; }

  void gridAtEveryZoom_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("keptTexts");
    for (bool kept : {true, false})
      for (int zoom : {92, 150, 200, 300, 500, 1000, 4000})
        QTest::newRow(qPrintable(QString("%1%2").arg(zoom).arg(kept ? "" : " texts afresh"))) << zoom << kept;
  }
  void gridAtEveryZoom() {
    QFETCH(int, zoom);
    QFETCH(bool, keptTexts);
    painter_text_cache::SetEnabled(keptTexts);
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(renderer, m_grid->Display(LayoutModeNormal, 8), false);
    const QImage image = Draw(renderer, ViewAt(zoom, {0, 0}));
    painter_text_cache::SetEnabled(true);
    CompareWithReference(image, QString("grid500_zoom%1").arg(zoom));
  }

  void townAtFourZooms_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("keptTexts");
    for (bool kept : {true, false})
      for (int zoom : {100, 250, 1000, 2500})
        QTest::newRow(qPrintable(QString("%1%2").arg(zoom).arg(kept ? "" : " texts afresh"))) << zoom << kept;
  }
  void townAtFourZooms() {
    QFETCH(int, zoom);
    QFETCH(bool, keptTexts);
    CPreferences& p = Preferences();
    p.ShowLinkBandwidths = 1;
    p.ShowLinkConnectorBandwidths = 1;
    p.ShowLinkMMQ = 1;
    if (!m_town) m_town = SmallTown();
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    CNetworkLayoutDisplayState state = m_town->Display(LayoutModePrintLayout, 8);
    state.viewMode = LayoutModeNormal;
    state.hoverLinkNumber = m_town->net.GetLinks()->FindLink(11)->GetNumber();
    PrepareRenderer(renderer, state, false);
    renderer.m_bDrawPrintZones = true;
    // The middle of the town's streets.
    painter_text_cache::SetEnabled(keptTexts);
    const QImage image = Draw(renderer, ViewAt(zoom, {3600, 2700}));
    painter_text_cache::SetEnabled(true);
    p.ShowLinkBandwidths = p.ShowLinkConnectorBandwidths = p.ShowLinkMMQ = 0;
    CompareWithReference(image, QString("town_zoom%1").arg(zoom));
  }
};

QTEST_MAIN(LayoutZoomPicturesTest)
#include "qtest_layout_zoom_pictures.moc"
