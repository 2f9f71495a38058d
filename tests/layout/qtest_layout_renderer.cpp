// The small town drawn by the network layout renderer through the painter context, as the layout
// view will paint it: its picture in the Results Summary format with flow and MMQ bands, and in
// Signal Animation mode with the queues. The tests look at a few pixels (each kind of link in
// its colour) and check that leaving out items off view changes no pixel of what shows.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "../diagram/layout_fixtures.h"
#include "../viewkit/view_test_support.h"
#include "model/kelvor_link.h"
#include "model/preferences.h"
#include "viewcore/network_layout_renderer.h"
#include "viewkit/painter_dc.h"

using namespace layout_fixtures;

namespace {

// Four diagram units to a pixel, from (-400, -400): the whole town with its entries and key.
constexpr int kWidth = 1960, kHeight = 1330;
constexpr int kUnitsPerPixel = 4, kMargin = -400;
// A colour nothing in the diagram is drawn in.
const QColor kUnpainted(1, 254, 3);

void PrepareMapping(CDeviceContext& dc) {
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowOrg(kMargin, kMargin);
  dc.SetWindowExt(kUnitsPerPixel, kUnitsPerPixel);
  dc.SetViewportExt(1, 1);
}

QPoint Pixel(const CDblPoint& p) {
  return {int(p.x - kMargin) / kUnitsPerPixel, int(p.y - kMargin) / kUnitsPerPixel};
}

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The picture; with a clip, only that part (device pixels) is painted and the context clipped
// to it, as a view repaints the strip a scroll uncovers.
QImage Paint(CNetworkLayoutRenderer& renderer, const QRect& clip = QRect()) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kUnpainted);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!clip.isNull()) painter.setClipRect(clip);
  {
    CPainterDC dc(&painter);
    PrepareMapping(dc);
    if (!clip.isNull()) {
      CRect logical{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
      dc.DPtoLP(logical);
      dc.IntersectClipRect(logical);
    }
    renderer.Render(&dc, nullptr);
  }
  return image;
}

// The first link of the control type that is not a crossing.
CKelvorLink* LinkOfControl(CLayoutScene& town, int control) {
  CKelvorLinks::CLinkIter it(*town.net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next())
    if (l->IsMajorLink() && l->GetControlType() == control && !l->AsMasterLink()->IsPedestrian()) return l;
  return nullptr;
}

// The link's colour where it shows: on its line 40 % along (clear of texts and stubs), the pixel
// itself or one beside it; else the colour of that pixel.
QColor SeenOnLink(const QImage& image, CKelvorLink* link, const QColor& expected) {
  const CDiagramLine& line = link->GetGraphics().GetLine();
  const QPoint at = Pixel(line.GetLinePointAtPercent(40));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.pixelColor(at + QPoint(dx, dy)) == expected) return expected;
  return image.pixelColor(at);
}

}  // namespace

class LayoutRendererTest : public QObject {
  Q_OBJECT

  CPreferences m_saved = Preferences();
  std::unique_ptr<CLayoutScene> m_town;

private slots:
  void initTestCase() {
    CPreferences& p = Preferences();
    p.ShowLinkBandwidths = 1;
    p.ShowLinkConnectorBandwidths = 1;
    p.ShowLinkMMQ = 1;
    p.ShowLinkConnectors = 1;
    m_town = SmallTown();
  }
  void cleanupTestCase() { Preferences() = m_saved; }

  void drawsTheTownInItsControlColours() {
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    CNetworkLayoutDisplayState state = m_town->Display(LayoutModeNormal, 8);
    // The mouse over the flared approach: its copy with the short titles beside it.
    state.hoverLinkNumber = m_town->net.GetLinks()->FindLink(11)->GetNumber();
    PrepareRenderer(renderer, state, false);
    const QImage image = Paint(renderer);
    QVERIFY(image.save(ArtefactFolder() + "/layout_small_town.png"));

    // Nothing left unpainted, and the background white.
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
    int unpainted = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) unpainted += image.pixelColor(x, y) == kUnpainted;
    QCOMPARE(unpainted, 0);

    const CPreferences& p = Preferences();
    struct Probe {
      int control;
      int colour;
    };
    for (const Probe& probe : {Probe{ControlGiveWay, p.DefPriorityLinkColour},
                               Probe{ControlSignal, p.DefSignalLinkColour},
                               Probe{ControlBottleneck, p.DefBottleneckLinkColour},
                               Probe{ControlSignalAndGiveWay, p.DefSignalPriorityLinkColour},
                               Probe{ControlGiveWayBottleneck, p.DefPriorityBottleneckLinkColour}}) {
      CKelvorLink* link = LinkOfControl(*m_town, probe.control);
      QVERIFY(link != nullptr);
      const QColor seen = SeenOnLink(image, link, Colour(COLORREF(probe.colour)));
      QVERIFY2(seen == Colour(COLORREF(probe.colour)),
               qPrintable(QString("link %1 (control %2) is %3")
                              .arg(link->GetNumber())
                              .arg(probe.control)
                              .arg(seen.name())));
    }
  }

  void animatesTheSignalsAndQueues() {
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    CNetworkLayoutDisplayState state = m_town->Display(LayoutModeSignalAnimation, 0);
    state.animationTime = 20;
    PrepareRenderer(renderer, state, false);
    const QImage image = Paint(renderer);
    QVERIFY(image.save(ArtefactFolder() + "/layout_small_town_animation.png"));

    const CPreferences& p = Preferences();
    const int fg = m_town->flowGroups[0];
    int green = 0, red = 0;
    CKelvorLinks::CLinkIter it(*m_town->net.GetLinks());
    for (CKelvorLink* l = it.First(); l; l = it.Next()) {
      if (!l->IsMajorLink() || l->AsMasterLink()->IsPedestrian()) continue;
      const int state = l->GetSignalStateAtTime(fg, 20);
      const int expected = state == 1   ? p.DefLinkAnimationGoColour
                           : state == 0 ? p.DefLinkAnimationStopColour
                                        : p.DefLinkAnimationNoSignalColour;
      if (state == 1) ++green;
      if (state == 0) ++red;
      const QColor seen = SeenOnLink(image, l, Colour(COLORREF(expected)));
      QVERIFY2(seen == Colour(COLORREF(expected)),
               qPrintable(QString("link %1 (state %2) is %3").arg(l->GetNumber()).arg(state).arg(seen.name())));
    }
    QVERIFY(green > 0);
    QVERIFY(red > 0);
  }

  // Items wholly off view are left out; the pixels of a strip painted alone are those of the
  // whole picture, at several strips across the town.
  void leavingOutItemsOffViewChangesNothingThatShows() {
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    CNetworkLayoutDisplayState state = m_town->Display(LayoutModeNormal, 8);
    PrepareRenderer(renderer, state, false);
    const QImage whole = Paint(renderer);
    for (const QRect& strip : {QRect(0, 0, 20, kHeight), QRect(830, 0, 30, kHeight), QRect(0, 580, kWidth, 25),
                               QRect(1300, 400, 300, 200), QRect(kWidth - 40, 0, 40, kHeight)}) {
      const QImage part = Paint(renderer, strip);
      int differ = 0;
      for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) differ += part.pixel(x, y) != whole.pixel(x, y);
      QVERIFY2(differ == 0, qPrintable(QString("%1 pixels differ in %2,%3 %4x%5")
                                           .arg(differ).arg(strip.x()).arg(strip.y()).arg(strip.width())
                                           .arg(strip.height())));
    }
  }
};

QTEST_MAIN(LayoutRendererTest)
#include "qtest_layout_renderer.moc"
