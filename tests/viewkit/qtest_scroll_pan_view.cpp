// The scroll-and-pan view on a small made-up network near the right edge of the diagram
// extent: the zoom commands and their enabling, wheel zoom about the cursor, panning with the
// middle button, and grey beyond the extent.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include "view_test_support.h"
#include "viewcore/sample_network_renderer.h"
#include "viewkit/scroll_pan_view.h"
#include "viewkit/widget_dc.h"

namespace {

const QRgb kGrey = qRgb(200, 200, 200);

class CNetworkTestView : public CScrollPanView {
public:
  CNetworkTestView() : m_renderer(12, {25600, 1000}) {}
  void OnDraw(CDeviceContext& dc) override { m_renderer.DrawInto(dc); }
  void GetDiagramBounds(CRect& bounds) override {
    if (m_bHasDrawing) m_renderer.GetBounds(bounds);
    else bounds = CRect{};
  }
  bool IsWheelZoomReversed() override { return m_bReversed; }
  void OnZoomChanged(double zoom) override { zoomChanges.push_back(zoom); }

  // The logical point under a client pixel and where a logical point lies on the client.
  CDblPoint LogicalAt(QPoint client) {
    CWidgetDC dc(this);
    OnPrepareDC(dc);
    const CPoint org = dc.GetViewportOrg();
    return {(client.x() - org.x) / dc.ScaleX(), (client.y() - org.y) / dc.ScaleY()};
  }
  CDblPoint ClientAt(CDblPoint logical) {
    CWidgetDC dc(this);
    OnPrepareDC(dc);
    return dc.LPtoDPExact(logical);
  }

  CSampleNetworkRenderer m_renderer;
  bool m_bHasDrawing = true;
  bool m_bReversed = true;
  std::vector<double> zoomChanges;
};

void Wheel(QWidget& w, QPoint at, int delta) {
  QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &e);
}

void MiddleDrag(QWidget& w, QPoint from, QPoint to) {
  QTest::mousePress(&w, Qt::MiddleButton, {}, from);
  QTest::mouseMove(&w, (from + to) / 2);
  QTest::mouseMove(&w, to);
  QTest::mouseRelease(&w, Qt::MiddleButton, {}, to);
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class ScrollPanViewTest : public QObject {
  Q_OBJECT

private slots:
  void zoomCommandsAndTheirEnabling() {
    CNetworkTestView view;
    view.resize(640, 400);
    view.OnInitialUpdate();
    QCOMPARE(view.GetZoom(), 1.0);
    QVERIFY(view.IsZoomCommandEnabled(kCmdZoomIn));
    QVERIFY(view.IsZoomCommandEnabled(kCmdZoomOut));

    view.OnZoomCommand(kCmdZoomMax);
    QCOMPARE(view.GetZoom(), 2.5);
    QVERIFY(!view.IsZoomCommandEnabled(kCmdZoomIn));
    QVERIFY(!view.IsZoomCommandEnabled(kCmdZoomMax));
    QVERIFY(view.IsZoomCommandEnabled(kCmdZoomOut));
    view.OnZoomCommand(kCmdZoomIn);  // disabled: nothing happens
    QCOMPARE(view.GetZoom(), 2.5);

    view.OnZoomCommand(kCmdZoomOut);
    QCOMPARE(view.GetZoom(), 2.5 * 0.95);
    view.OnZoomCommand(kCmdZoomMin);
    QCOMPARE(view.GetZoom(), 0.2);
    QVERIFY(!view.IsZoomCommandEnabled(kCmdZoomOut));
    QVERIFY(!view.IsZoomCommandEnabled(kCmdZoomMin));
    QCOMPARE(int(view.zoomChanges.size()), 3);

    // Zoom To Fit: the whole drawing in the window, centred; no zoom-changed call.
    view.OnZoomCommand(kCmdZoomToFit);
    QCOMPARE(int(view.zoomChanges.size()), 3);
    CRect bounds;
    view.GetDiagramBounds(bounds);
    const CDblPoint tl = view.ClientAt({double(bounds.left), double(bounds.top)});
    const CDblPoint br = view.ClientAt({double(bounds.right), double(bounds.bottom)});
    QVERIFY(tl.x >= -1 && tl.y >= -1 && br.x <= 641 && br.y <= 401);
    QVERIFY(std::abs(tl.x - (640 - br.x)) <= 2);
    QVERIFY(std::abs(tl.y - (400 - br.y)) <= 2);

    view.m_bHasDrawing = false;
    QVERIFY(!view.IsZoomCommandEnabled(kCmdZoomToFit));
  }

  void wheelZoomKeepsThePointUnderTheCursor() {
    CNetworkTestView view;
    view.resize(640, 400);
    view.OnInitialUpdate();
    view.OnZoomCommand(kCmdZoomToFit);
    const double fitted = view.GetZoom();
    const QPoint cursor(500, 120);
    for (int notch = 0; notch < 6; ++notch) {
      const CDblPoint logical = view.LogicalAt(cursor);
      Wheel(view, cursor, -120);  // towards the user: in, with the reversed (default) setting
      const CDblPoint now = view.ClientAt(logical);
      QVERIFY2(std::abs(now.x - cursor.x()) <= 1.0 && std::abs(now.y - cursor.y()) <= 1.0,
               qPrintable(QString("%1,%2").arg(now.x).arg(now.y)));
    }
    QVERIFY(std::abs(view.GetZoom() - (fitted + 6 * 0.05)) < 1e-9);
    QCOMPARE(int(view.zoomChanges.size()), 6);

    view.m_bReversed = false;
    Wheel(view, cursor, -120);
    QVERIFY(std::abs(view.GetZoom() - (fitted + 5 * 0.05)) < 1e-9);

    // A wheel message outside the client area changes nothing.
    const CPoint pan = view.GetPanOffset();
    const double zoom = view.GetZoom();
    Wheel(view, QPoint(700, 120), -120);
    QCOMPARE(view.GetZoom(), zoom);
    QCOMPARE(view.GetPanOffset(), pan);
  }

  void middleDragPans() {
    CNetworkTestView view;
    view.resize(640, 400);
    view.OnInitialUpdate();
    view.OnZoomCommand(kCmdZoomToFit);
    const CPoint before = view.GetPanOffset();
    const CDblPoint node{double(view.m_renderer.GetNodes()[0].x), double(view.m_renderer.GetNodes()[0].y)};
    const CDblPoint nodeBefore = view.ClientAt(node);
    MiddleDrag(view, QPoint(300, 200), QPoint(180, 230));
    QVERIFY(!view.IsPanning());
    QCOMPARE(view.GetPanOffset(), (CPoint{before.x - 120, before.y + 30}));
    const CDblPoint nodeAfter = view.ClientAt(node);
    QVERIFY(std::abs(nodeAfter.x - (nodeBefore.x - 120)) < 1e-6);
    // Moving without a button held does not pan.
    QTest::mouseMove(&view, QPoint(10, 10));
    QCOMPARE(view.GetPanOffset(), (CPoint{before.x - 120, before.y + 30}));
  }

  void greyBeyondTheExtentAndPicture() {
    CNetworkTestView view;
    view.resize(800, 450);
    view.OnInitialUpdate();
    view.OnZoomCommand(kCmdZoomToFit);
    // Pan left so the diagram's right edge comes into the window.
    MiddleDrag(view, QPoint(600, 200), QPoint(400, 200));
    const CDblPoint edge = view.ClientAt({27767.0, 0.0});
    const int edgeX = int(std::lround(edge.x));
    QVERIFY2(edgeX > 500 && edgeX < 780, qPrintable(QString::number(edgeX)));
    const QImage img = Grab(view);
    for (int x = edgeX + 1; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) != kGrey) QFAIL(qPrintable(QString("not grey at %1,%2").arg(x).arg(y)));
    // The drawing is there on the near side.
    const CPoint n = view.m_renderer.GetNodes().back();
    const CDblPoint at = view.ClientAt({double(n.x), double(n.y)});
    QCOMPARE(img.pixel(int(at.x), int(at.y)) & 0xFFFFFF, qRgb(255, 255, 160) & 0xFFFFFF);
    QVERIFY(img.save(ArtefactFolder() + "/scroll_pan_view.png"));
  }
};

QTEST_MAIN(ScrollPanViewTest)
#include "qtest_scroll_pan_view.moc"
