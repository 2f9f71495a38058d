// The scroll-and-pan view on a small made-up network near the right edge of the diagram
// extent: the zoom commands and their enabling, wheel zoom about the cursor, panning with the
// middle button, and grey beyond the extent.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <QAction>
#include <QMdiArea>

#include "document/command_router.h"
#include "document/multi_view_frames.h"
#include "view_test_support.h"
#include "viewcore/sample_network_renderer.h"
#include "viewkit/scroll_pan_view.h"
#include "viewkit/widget_dc.h"
#include "viewcore/command_table.h"

namespace {

const QRgb kGrey = qRgb(200, 200, 200);

class CNetworkTestView : public CScrollPanView {
public:
  CNetworkTestView() : m_renderer(12, {25600, 1000}) {}
  void OnDraw(CDeviceContext& dc) override { m_renderer.DrawInto(dc); }
  void GetDiagramBounds(CRect& bounds) override {
    ++measured;
    if (m_bHasDrawing) m_renderer.GetBounds(bounds);
    else bounds = CRect{};
  }
  bool HasDiagram() const override { return m_bHasDrawing; }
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
  int measured = 0;  // times the drawing was measured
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

// The view maximised in a child window of a main window, so that the zoom commands reach it
// through their shared actions.
struct CViewWindow {
  CMultiViewDocument doc;
  CMultiViewMainFrame main;
  CNetworkTestView* view = new CNetworkTestView;
  CMultiViewChildFrame* frame = new CMultiViewChildFrame(&doc);

  explicit CViewWindow(QSize size = QSize(800, 500)) {
    frame->setWidget(view);
    frame->SetActiveView(view);
    main.MdiArea()->addSubWindow(frame);
    doc.AddView(view);
    main.resize(size);
    main.show();
    frame->showMaximized();
    main.MdiArea()->setActiveSubWindow(frame);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(view->HadInitialUpdate());
  }
  QAction* Action(int id) { return main.Commands().Action(id); }
  bool Enabled(int id) {
    main.Commands().Update(id);
    return Action(id)->isEnabled();
  }
  // Chooses the command as the user would: the menu brings its state up to date, then the
  // action is triggered (a disabled action runs nothing).
  void Run(int id) {
    main.Commands().Update(id);
    Action(id)->trigger();
  }
  void Fit() {
    QVERIFY(Enabled(kelvor::cmd::ZoomToFit));
    Run(kelvor::cmd::ZoomToFit);
  }
};

}  // namespace

class ScrollPanViewTest : public QObject {
  Q_OBJECT

private slots:
  void zoomCommandsThroughTheirActions() {
    CViewWindow w;
    CNetworkTestView& view = *w.view;
    QCOMPARE(view.GetZoom(), 1.0);
    QCOMPARE(w.Action(kelvor::cmd::MaximumZoom)->text(), QStringLiteral("Zoom &Max"));
    QCOMPARE(w.Action(kelvor::cmd::MaximumZoom)->toolTip(), QStringLiteral("Maximum Zoom"));
    QCOMPARE(w.Action(kelvor::cmd::ZoomIn)->statusTip(), QStringLiteral("Zoom in or increase magnification"));
    for (int id : {kelvor::cmd::ZoomToFit, kelvor::cmd::ZoomIn, kelvor::cmd::ZoomOut, kelvor::cmd::MaximumZoom, kelvor::cmd::MinimumZoom}) QVERIFY(w.Enabled(id));

    w.Run(kelvor::cmd::MaximumZoom);
    QCOMPARE(view.GetZoom(), 2.5);
    QVERIFY(!w.Enabled(kelvor::cmd::ZoomIn));
    QVERIFY(!w.Enabled(kelvor::cmd::MaximumZoom));
    QVERIFY(w.Enabled(kelvor::cmd::ZoomOut));
    w.Run(kelvor::cmd::ZoomIn);  // disabled: nothing happens
    QCOMPARE(view.GetZoom(), 2.5);

    w.Run(kelvor::cmd::ZoomOut);
    QCOMPARE(view.GetZoom(), 2.5 * 0.95);
    w.Run(kelvor::cmd::ZoomIn);
    QCOMPARE(view.GetZoom(), 2.5 * 0.95 * 1.05);
    w.Run(kelvor::cmd::ZoomIn);
    QCOMPARE(view.GetZoom(), 2.5);  // 2.62 held at the maximum
    w.Run(kelvor::cmd::MinimumZoom);
    QCOMPARE(view.GetZoom(), 0.2);
    QVERIFY(!w.Enabled(kelvor::cmd::ZoomOut));
    QVERIFY(!w.Enabled(kelvor::cmd::MinimumZoom));
    QCOMPARE(int(view.zoomChanges.size()), 5);

    // Zoom To Fit: the whole drawing in the window, centred; no zoom-changed call.
    w.Fit();
    QCOMPARE(int(view.zoomChanges.size()), 5);
    CRect bounds;
    view.GetDiagramBounds(bounds);
    const CDblPoint tl = view.ClientAt({double(bounds.left), double(bounds.top)});
    const CDblPoint br = view.ClientAt({double(bounds.right), double(bounds.bottom)});
    const int width = view.width(), height = view.height();
    QVERIFY(tl.x >= -1 && tl.y >= -1 && br.x <= width + 1 && br.y <= height + 1);
    QVERIFY(std::abs(tl.x - (width - br.x)) <= 2);
    QVERIFY(std::abs(tl.y - (height - br.y)) <= 2);

    view.m_bHasDrawing = false;
    QVERIFY(!w.Enabled(kelvor::cmd::ZoomToFit));
  }

  // The toolbars ask for the commands' state four times a second while the program is idle: the
  // answer for Zoom To Fit never measures the drawing (which costs as much as drawing it); the
  // command itself does.
  void askingWhetherZoomToFitIsOfferedMeasuresNothing() {
    CViewWindow w;
    CNetworkTestView& view = *w.view;
    const int before = view.measured;
    for (int i = 0; i < 10; ++i) QVERIFY(w.Enabled(kelvor::cmd::ZoomToFit));
    QCOMPARE(view.measured, before);
    w.Run(kelvor::cmd::ZoomToFit);
    QCOMPARE(view.measured, before + 1);
  }

  void commandsAreDisabledWithoutTheView() {
    CViewWindow w;
    delete w.frame;
    for (int id : {kelvor::cmd::ZoomToFit, kelvor::cmd::ZoomIn, kelvor::cmd::ZoomOut, kelvor::cmd::MaximumZoom, kelvor::cmd::MinimumZoom}) QVERIFY(!w.Enabled(id));
  }

  void wheelZoomKeepsThePointUnderTheCursor() {
    CViewWindow w;
    CNetworkTestView& view = *w.view;
    w.Fit();
    const double fitted = view.GetZoom();
    const QPoint cursor(view.width() - 140, 120);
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
    Wheel(view, QPoint(view.width() + 20, 120), -120);
    QCOMPARE(view.GetZoom(), zoom);
    QCOMPARE(view.GetPanOffset(), pan);
  }

  void middleDragPans() {
    CViewWindow w;
    CNetworkTestView& view = *w.view;
    w.Fit();
    const CPoint before = view.GetPanOffset();
    const CPoint first = view.m_renderer.GetNodes().front();
    const CDblPoint nodeBefore = view.ClientAt({double(first.x), double(first.y)});
    MiddleDrag(view, QPoint(300, 200), QPoint(180, 230));
    QVERIFY(!view.IsPanning());
    QCOMPARE(view.GetPanOffset(), (CPoint{before.x - 120, before.y + 30}));
    const CDblPoint nodeAfter = view.ClientAt({double(first.x), double(first.y)});
    QVERIFY(std::abs(nodeAfter.x - (nodeBefore.x - 120)) < 1e-6);
    // Moving without a button held does not pan.
    QTest::mouseMove(&view, QPoint(10, 10));
    QCOMPARE(view.GetPanOffset(), (CPoint{before.x - 120, before.y + 30}));
  }

  void greyBeyondTheExtentAndPicture() {
    CViewWindow w;
    CNetworkTestView& view = *w.view;
    w.Fit();
    // Pan left so the diagram's right edge comes into the window.
    MiddleDrag(view, QPoint(600, 200), QPoint(400, 200));
    const int edgeX = int(std::lround(view.ClientAt({27767.0, 0.0}).x));
    QVERIFY2(edgeX > view.width() / 2 && edgeX < view.width() - 20, qPrintable(QString::number(edgeX)));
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
