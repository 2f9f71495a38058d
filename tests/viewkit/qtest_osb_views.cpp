// The resizeable and buffered view bases: painting under the document lock, nothing drawn
// before the first initial update, views that do not see each other's drawing, grey beyond
// the diagram extent, and the scroll view's wheel.
#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include "view_test_support.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/osb_view.h"

namespace {

// Has full alpha, as pixels of a Format_RGB32 image do, so it can be compared without masking.
// QRgb and COLORREF order their bytes differently, so expected pixels are written with qRgb.
const QRgb kGrey = qRgb(200, 200, 200);

// Asks for two things: that this thread is the holder, and that the semaphore itself is taken. A
// view without a document counts as not holding the lock.
bool LockHeldBy(const CResizeableViewPart& view) {
  CMultiViewDocument* doc = view.GetDocument();
  return doc && CSemaphoreControl::IsHeldByThisThread(doc) && !doc->GetSemaphore().IsFree();
}

// Fills a rectangle (logical units) in its colour and notes how it was drawn.
class CBoxView : public COSBView {
public:
  CBoxView(CRect box, COLORREF colour) : m_box(box), m_colour(colour) {}
  void OnPrepareDC(CDeviceContext& dc) override {
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(m_origin.x, m_origin.y);
  }
  void OnDraw(CDeviceContext& dc) override {
    ++draws;
    // Has to be noted during the drawing, because the lock is released again by the time Grab
    // returns. It keeps the answer of the latest draw.
    lockHeld = LockHeldBy(*this);
    dc.FillSolidRect(m_box, m_colour);
  }
  CRect m_box;
  COLORREF m_colour;
  CPoint m_origin;
  int draws = 0;
  bool lockHeld = false;
};

// A metric scroll view over a large drawing with a box at its top-left.
class CBoxScrollView : public COSBScrollView {
public:
  CSize GetDocumentSize() const override { return documentSize; }
  void OnDraw(CDeviceContext& dc) override {
    ++draws;
    lockHeld = LockHeldBy(*this);
    dc.FillSolidRect(CRect{0, 0, 254, 254}, RGB(0, 128, 0));
    dc.FillSolidRect(CRect{27000, 0, 40000, 1000}, RGB(255, 0, 0));  // partly beyond the extent
  }
  // Larger than the diagram extent of 27767 units, so the view can be scrolled past the extent's
  // edge.
  CSize documentSize{60000, 60000};
  int draws = 0;
  bool lockHeld = false;
};

// One of the five bases with its painting probed: whether the document lock was held.
template <class Base>
class TLockProbe : public Base {
public:
  template <class... Args>
  explicit TLockProbe(Args... args) : Base(args...) {}
  bool painted = false;
  bool lockHeld = false;

protected:
  // The lock is looked at before the base paints, so the probe reports true when PaintView was
  // entered with the lock already held.
  void PaintView(QPaintEvent* event) override {
    painted = true;
    lockHeld = LockHeldBy(*this);
    Base::PaintView(event);
  }
};

// QWidget::grab paints synchronously, so a test can check draws and lockHeld on the next line
// without showing the window or running an event loop.
QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

int CountColour(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
  return n;
}

}  // namespace

class OSBViewsTest : public QObject {
  Q_OBJECT

private slots:
  void nothingIsDrawnBeforeTheInitialUpdate() {
    CBoxView view({10, 10, 60, 60}, RGB(255, 0, 0));
    view.resize(120, 80);
    QImage img = Grab(view);
    // Grabbing has already asked for a paint, so zero draws means the view held back, not that no
    // paint came.
    QCOMPARE(view.draws, 0);
    QVERIFY(!view.IsReady());
    QCOMPARE(CountColour(img, qRgb(255, 0, 0)), 0);
    view.OnInitialUpdate();
    img = Grab(view);
    QCOMPARE(view.draws, 1);
    QCOMPARE(img.pixel(30, 30) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    // A later initial update changes nothing about the set-up.
    view.OnInitialUpdate();
    QVERIFY(view.IsReady());
  }

  void twoViewsDoNotSeeEachOthersDrawing() {
    CBoxView left({0, 0, 50, 80}, RGB(255, 0, 0));
    CBoxView right({70, 0, 120, 80}, RGB(0, 0, 255));
    for (CBoxView* v : {&left, &right}) {
      v->resize(120, 80);
      v->OnInitialUpdate();
    }
    const QImage a = Grab(left);
    const QImage b = Grab(right);
    // The left view is painted again after the right one, to catch blue left behind in anything
    // the two might share.
    const QImage again = Grab(left);
    QCOMPARE(CountColour(a, qRgb(0, 0, 255)), 0);
    QCOMPARE(CountColour(b, qRgb(255, 0, 0)), 0);
    QCOMPARE(CountColour(again, qRgb(0, 0, 255)), 0);
    // Each fills its area with the window colour first.
    const QRgb window = left.palette().color(QPalette::Base).rgb();
    QCOMPARE(a.pixel(100, 40), window);
    QCOMPARE(b.pixel(20, 40), window);
  }

  void onDrawRunsUnderTheLockOnlyWhileLockingIsOn() {
    CLockingTestDocument doc;
    CBoxView view({0, 0, 10, 10}, RGB(0, 0, 0));
    view.resize(50, 50);
    view.OnInitialUpdate();
    doc.AddView(&view);
    Grab(view);
    QVERIFY(!view.lockHeld);
    doc.locking = true;
    Grab(view);
    QVERIFY(view.lockHeld);
    QVERIFY(doc.GetSemaphore().IsFree());
    // With locking off a painting never waits, even while another thread has the semaphore.
    doc.locking = false;
    {
      // If the painting asked for the semaphore here, it would have to wait for the holder; the
      // draw count shows that it went through.
      CSemaphoreHolder worker(doc);
      const int before = view.draws;
      Grab(view);
      QCOMPARE(view.draws, before + 1);
      QVERIFY(!view.lockHeld);
    }
    // The view is declared after the document and so is destroyed first; it leaves the document's
    // list before that happens.
    doc.RemoveView(&view);
  }

  void aPaintInsideAGuardIsCaughtNotDeadlocked() {
    CLockingTestDocument doc;
    doc.locking = true;
    CBoxView view({0, 0, 10, 10}, RGB(0, 0, 0));
    view.resize(50, 50);
    view.OnInitialUpdate();
    doc.AddView(&view);
    {
      CSemaphoreControl guard(&doc, CDocumentSemaphore::kInfinite);
      QVERIFY(guard.Locked());
      // Has to be announced before the paint. Qt Test also fails the test if the message never
      // comes, so this line checks that the fault is reported.
      QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("painted while its thread held the document lock"));
      Grab(view);
      QCOMPARE(view.draws, 0);
      // A change broadcast inside the guard only asks for a paint.
      doc.UpdateAllViews(nullptr, 1);
      // The event loop does not run inside the guard, so a paint that was merely requested has not
      // happened yet.
      QCOMPARE(view.draws, 0);
    }
    // The guard's destructor ran at the closing brace, so the same view can now take the lock and
    // paint.
    Grab(view);
    QCOMPARE(view.draws, 1);
    doc.RemoveView(&view);
  }

  void everyResizeableBasePaintsUnderTheLock() {
    CLockingTestDocument doc;
    doc.locking = true;
    TLockProbe<CResizeableView> plain;
    TLockProbe<CResizeableScrollView> scroll;
    TLockProbe<CResizeableFormView> form(101);
    TLockProbe<CResizeableListView> list;
    TLockProbe<CResizeableRichEditView> text;
    QStandardItemModel model(3, 2);
    model.setItem(0, 0, new QStandardItem("Flow group 1"));
    list.setModel(&model);
    text.setPlainText("TRANSYT print file");
    QCOMPARE(form.GetFormId(), 101);
    QVERIFY(text.isReadOnly());
    // The probes are five unrelated template instances, so the table carries pointers to their
    // flags to let one loop test them.
    struct Probe {
      QWidget* widget;
      bool* painted;
      bool* lockHeld;
    };
    const Probe probes[] = {{&plain, &plain.painted, &plain.lockHeld},
                            {&scroll, &scroll.painted, &scroll.lockHeld},
                            {&form, &form.painted, &form.lockHeld},
                            {&list, &list.painted, &list.lockHeld},
                            {&text, &text.painted, &text.lockHeld}};
    for (const Probe& p : probes) {
      p.widget->resize(160, 100);
      doc.AddView(p.widget);
      p.widget->grab();
      // TLockProbe has no Q_OBJECT of its own, so className() names the view base underneath,
      // which tells the failing one apart.
      QVERIFY2(*p.painted, p.widget->metaObject()->className());
      QVERIFY2(*p.lockHeld, p.widget->metaObject()->className());
      QVERIFY(doc.GetSemaphore().IsFree());
      doc.RemoveView(p.widget);
    }
  }

  void scrollViewIsGreyBeyondTheExtent() {
    CBoxScrollView view;
    view.resize(300, 200);
    view.OnInitialUpdate();
    // 27767 units at 96 pixels per inch are 10494 pixels; scroll so the edge falls at x = 100.
    const int edge = int(27767 * 96 / 254.0 + 0.5);
    view.ScrollToPosition({edge - 100, 0});
    const QImage img = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(view.draws > 0);
    QCOMPARE(img.pixel(120, 50), kGrey);
    QCOMPARE(img.pixel(img.width() - 1, 5), kGrey);
    // The red box starts at 27000 units, left of the visible part, and is 1000 units high, about
    // 378 pixels, so (90, 5) lies inside it. The count below starts at x = 101, one pixel past the
    // edge, to leave room for rounding.
    QCOMPARE(img.pixel(90, 5) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);  // the drawing stops at the edge
    QCOMPARE(CountColour(img.copy(101, 0, img.width() - 101, img.height()), qRgb(255, 0, 0)), 0);
    QVERIFY(img.save(ArtefactFolder() + "/osb_scroll_view.png"));
  }

  void scrollSizesFollowTheMetricMapping() {
    CBoxScrollView view;
    view.documentSize = {2540, 1270};
    view.resize(300, 200);
    view.OnInitialUpdate();
    const CScrollSizes expected = ScrollSizesMetric({2540, 1270}, view.GetViewportExtent(), {254, 254});
    QCOMPARE(view.GetTotalDeviceSize().cx, expected.totalDevice.cx);
    QCOMPARE(view.verticalScrollBar()->pageStep(), expected.page.cy);
    // The line size can be cut to 0 for a small document, and the scroll bar is expected to step
    // by at least 1.
    QCOMPARE(view.verticalScrollBar()->singleStep(), std::max(1, expected.line.cy));
  }

  void oneWheelNotchFirstMovesSixtyPixels() {
    CBoxScrollView view;
    view.resize(300, 200);
    view.OnInitialUpdate();
    for (int delta : {120, -120}) {
      view.ScrollToPosition({0, 1000});
      // Created after the jump to 1000, so that jump is not recorded as the first move.
      QSignalSpy moves(view.verticalScrollBar(), &QScrollBar::valueChanged);
      const QPointF at(50, 50);
      QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view.viewport(), &wheel);
      QVERIFY(!moves.isEmpty());
      // One notch of 120 must first arrive at 1000 - 60 = 940, and one of -120 at 1060.
      QCOMPARE(moves.first().first().toInt(), 1000 - delta / 2);
      // Then the usual wheel scrolling goes on in the same direction.
      const int last = moves.last().first().toInt();
      QVERIFY2(delta > 0 ? last <= 940 : last >= 1060, qPrintable(QString::number(last)));
    }
  }

  void viewIsGreyBeyondTheExtentAndDrawsNothingThere() {
    // The extent's right edge (27767) at x = 300; the box reaches 80 units past it.
    CBoxView view({27767 - 280, 20, 27767 + 80, 120}, RGB(0, 120, 200));
    // With one unit per pixel this puts unit 27767 at x = 300, so the box runs from x = 20 to 380.
    // Column 299 is the last one drawn, and (350, 60) would be blue if the drawing were not cut
    // off.
    view.m_origin = {300 - 27767, 0};
    view.resize(400, 150);
    view.OnInitialUpdate();
    const QImage img = Grab(view);
    QCOMPARE(img.pixel(100, 60) & 0xFFFFFF, qRgb(0, 120, 200) & 0xFFFFFF);
    QCOMPARE(img.pixel(299, 60) & 0xFFFFFF, qRgb(0, 120, 200) & 0xFFFFFF);
    QCOMPARE(img.pixel(300, 60), kGrey);
    QCOMPARE(img.pixel(350, 60), kGrey);
    QCOMPARE(img.pixel(399, 0), kGrey);
    // The whole strip right of the edge is counted, so a single stray pixel of box or window
    // colour fails the test.
    QCOMPARE(CountColour(img.copy(300, 0, 100, 150), kGrey), 100 * 150);
    QVERIFY(img.save(ArtefactFolder() + "/osb_view.png"));
  }
};

QTEST_MAIN(OSBViewsTest)
#include "qtest_osb_views.moc"
