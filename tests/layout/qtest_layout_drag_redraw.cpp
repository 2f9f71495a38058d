// A drag step in the network layout view draws again only the part of its kept picture that the
// step changed. These tests hold that to the pixels: the small town (bands, stop lines, connectors,
// labels, the key, the grid) is shown in two views of one document, side by side and alike; the
// mouse drags a node (with its links, and alone with Shift), a link's head and body, a label, the
// key and a print zone (in Print Layout mode) in the first, while the second is told of each change
// as every other view is and draws its picture whole. After every step both pictures must be the
// same, pixel for pixel, at zooms from a whole-town view to close up, in the normal mode and in Auto
// Link Repositioning (where a node's move lays every link out again). Pans with the middle button
// likewise. A picture that differs is kept in build/test-artefacts/ with a map of the pixels that
// differ (red).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "document/change_hints.h"
#include "layout/network_layout_view.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "printing/print_pages.h"

using namespace layout_fixtures;

namespace {

constexpr QSize kViewSize(900, 640);
// After a pan, the pixels of lines crossing the view's edge that may fall the other way (see the
// pan test).
constexpr int kEdgeCrossingPixels = 3;

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QApplication::sendEvent(w, &event);
}

QString ArtefactFolder() {
  const QString folder = qEnvironmentVariable("KELVOR_TEST_ARTEFACTS", QDir::currentPath() + "/test-artefacts");
  QDir().mkpath(folder);
  return folder;
}

// The number of pixels that differ; with any, both pictures and a map of the differences are kept.
int Differences(const QImage& drawn, const QImage& whole, const QString& name) {
  const QImage a = drawn.convertToFormat(QImage::Format_RGB32), b = whole.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size()) return a.width() * a.height();
  QImage map(a.size(), QImage::Format_RGB32);
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool same = a.pixel(x, y) == b.pixel(x, y);
      differ += !same;
      map.setPixel(x, y, same ? (qGray(a.pixel(x, y)) > 128 ? 0xFFFFFF : 0xC0C0C0) : 0xFF0000);
    }
  if (differ > 0) {
    for (int y = 0, shown = 0; y < a.height() && shown < 5; ++y)
      for (int x = 0; x < a.width() && shown < 5; ++x)
        if (a.pixel(x, y) != b.pixel(x, y) && ++shown)
          qWarning("%s: (%d, %d) is %08x, whole %08x", qPrintable(name), x, y, a.pixel(x, y), b.pixel(x, y));
    a.save(ArtefactFolder() + "/drag_redraw_" + name + "_part.png");
    b.save(ArtefactFolder() + "/drag_redraw_" + name + "_whole.png");
    map.save(ArtefactFolder() + "/drag_redraw_" + name + "_differs.png");
  }
  return differ;
}

enum EWhat { NodeWithLinks, NodeAlone, LinkHead, LinkBody, Label, Key, PrintZone };

// The program with the small town (with results) in one document shown in two views.
struct CTwoViews : UndoApp {
  std::unique_ptr<CKelvorDoc> doc = std::make_unique<CKelvorDoc>();
  std::unique_ptr<CLayoutScene> town;
  CNetworkLayoutView* dragged = new CNetworkLayoutView;
  CNetworkLayoutView* watching = new CNetworkLayoutView;

  explicit CTwoViews(bool grid) {
    Preferences() = CPreferences();
    Preferences().ShowLinkConnectors = 1;
    Preferences().ShowStopLines = 1;
    Preferences().ShowLinkBandwidths = 1;
    Preferences().ShowLinkConnectorBandwidths = 1;
    Preferences().ShowLinkMMQ = 1;
    Preferences().ShowToolTips = 0;
    Preferences().SnapToGrid = 0;
    Preferences().DisplayGrid = grid ? 1 : 0;
    town = SmallTown(true, &doc->GetDocData().GetContent());
    doc->GetDocData().GetContent().ShowLinkTextKey = true;
    for (CNetworkLayoutView* view : {dragged, watching}) {
      doc->AddView(view);
      view->resize(kViewSize);
      view->show();
      QVERIFY(QTest::qWaitForWindowExposed(view));
    }
  }
  ~CTwoViews() {
    delete dragged;
    delete watching;
    Preferences() = CPreferences();
  }

  CKelvorNetwork& Net() const { return doc->GetNetwork(); }
  QPoint At(CDblPoint p) const {
    const CPoint c = dragged->DiagramToClient({int(std::lround(p.x)), int(std::lround(p.y))});
    return {c.x, c.y};
  }
  // Both views at the zoom with the diagram point in their middle.
  void ShowAt(double zoom, CDblPoint middle) {
    for (CNetworkLayoutView* view : {dragged, watching}) {
      view->SetZoomAndPan(zoom, {0, 0});
      const CPoint p = view->DiagramToClient({int(std::lround(middle.x)), int(std::lround(middle.y))});
      view->SetZoomAndPan(zoom, {kViewSize.width() / 2 - p.x, kViewSize.height() / 2 - p.y});
      view->repaint();
    }
  }
  // A node with four streets at it, a street link into it, the first label, the key.
  CKelvorNode* Junction() const {
    CKelvorNodes::CNodeIter it(*Net().GetNodes());
    for (CKelvorNode* node = it.First(); node; node = it.Next())
      if (node->GetLinksAtNode()->GetCount() >= 4) return node;
    return nullptr;
  }
  CKelvorLink* StreetInto(CKelvorNode* node) const {
    CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
    for (CKelvorLink* link = it.First(); link; link = it.Next())
      if (link->IsMajorLink() && !link->AsMasterLink()->IsPedestrian()) return link;
    return nullptr;
  }
  // The second view at the first's zoom and place, its picture drawn whole.
  QImage WholeDrawingLikeTheDragged() {
    double zoom = 0;
    CPoint pan;
    dragged->GetZoomAndPan(zoom, pan);
    watching->SetZoomAndPan(zoom, pan);
    watching->OnUpdate(nullptr, HintDisplay);
    return watching->grab().toImage();
  }
  CLabel* FirstLabel() const { return CLabels::CLabelIter(doc->GetDocData().GetLabels()).First(); }
};

}  // namespace

class LayoutDragRedrawTest : public QObject {
  Q_OBJECT

private slots:
  void dragStepsDrawTheSamePixelsAsAWholeDrawing_data() {
    QTest::addColumn<int>("what");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("mode");
    const struct {
      const char* name;
      EWhat what;
    } items[] = {{"node", NodeWithLinks}, {"node alone", NodeAlone}, {"link head", LinkHead},
                 {"link body", LinkBody}, {"label", Label},          {"key", Key}};
    for (const auto& item : items)
      for (const double zoom : {0.12, 0.33, 1.0, 3.0})
        QTest::newRow(qPrintable(QString("%1 at %2").arg(item.name).arg(zoom)))
            << int(item.what) << zoom << false << int(LayoutModeNormal);
    for (const double zoom : {0.33, 3.0})
      QTest::newRow(qPrintable(QString("node at %1 on the grid").arg(zoom)))
          << int(NodeWithLinks) << zoom << true << int(LayoutModeNormal);
    QTest::newRow("node at 0.33 in auto layout")
        << int(NodeWithLinks) << 0.33 << false << int(LayoutModeAutoLinkRepositioning);
    for (const double zoom : {0.12, 0.33})
      QTest::newRow(qPrintable(QString("print zone at %1").arg(zoom)))
          << int(PrintZone) << zoom << false << int(LayoutModePrintLayout);
  }
  void dragStepsDrawTheSamePixelsAsAWholeDrawing() {
    QFETCH(int, what);
    QFETCH(double, zoom);
    QFETCH(bool, grid);
    QFETCH(int, mode);
    CTwoViews bed(grid);
    if (mode != LayoutModeNormal) {
      // Both views in the mode as a document reopened in it shows them (no question, no layout).
      for (CNetworkLayoutView* view : {bed.dragged, bed.watching}) {
        view->RestoreSavedMode(mode);
        QCOMPARE(view->GetMode(), mode);
      }
    }
    CKelvorNode* node = bed.Junction();
    QVERIFY(node != nullptr);
    CKelvorLink* link = bed.StreetInto(node);
    QVERIFY(link != nullptr);
    CDblPoint grab = node->GetGraphics().GetCentre();
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    switch (EWhat(what)) {
      case NodeWithLinks: break;
      case NodeAlone: modifiers = Qt::ShiftModifier; break;
      case LinkHead: {
        const CDiagramLine& line = link->GetGraphics().GetLine();
        grab = {line.startX, line.startY};
        break;
      }
      case LinkBody: grab = link->GetGraphics().GetLine().GetLinePointAtPercent(50); break;
      case Label: grab = bed.FirstLabel()->GetBaseLine().GetLinePointAtPercent(50); break;
      case PrintZone: {
        // The second page's zone, by its middle.
        CPrintPages::CPageListIter it(bed.doc->GetDocData().GetPrintPages());
        CPrintPage* page = it.First();
        page = it.Next();
        QVERIFY(page != nullptr);
        const CRect r = page->GetZone().GetRect().Normalized();
        grab = {r.left + r.Width() / 2.0, r.top + r.Height() / 2.0};
        break;
      }
      case Key: {
        const CRect r = bed.doc->GetDocData().GetLinkTextKey().GetRect().Normalized();
        grab = {r.left + r.Width() / 2.0, r.top + r.Height() / 2.0};
        break;
      }
    }
    bed.ShowAt(zoom, grab);
    const QPoint from = bed.At(grab);
    const int partsBefore = bed.dragged->GetDiagramPartRenderCount();
    SendMouse(bed.dragged, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    QVERIFY(bed.dragged->IsDragging());
    // Steps of a hand's drag, one way then back past the start, each drawn before the next.
    const QPoint steps[] = {{3, 0}, {9, 4}, {20, 12}, {31, 15}, {12, 6}, {-8, -10}, {-15, -3}};
    int step = 0;
    for (const QPoint& offset : steps) {
      SendMouse(bed.dragged, QEvent::MouseMove, from + offset, Qt::NoButton, Qt::LeftButton, modifiers);
      const QImage part = bed.dragged->grab().toImage();
      const QImage whole = bed.watching->grab().toImage();
      const QString name = QString(QTest::currentDataTag()).replace(' ', '_') + QString("_step%1").arg(++step);
      const int differ = Differences(part, whole, name);
      QVERIFY2(differ == 0, qPrintable(QString("step %1: %2 pixels differ").arg(step).arg(differ)));
    }
    SendMouse(bed.dragged, QEvent::MouseButtonRelease, from + steps[6], Qt::LeftButton, Qt::NoButton, modifiers);
    QCOMPARE(bed.doc->CountUndoSteps(), 1);
    // The steps were drawn in part at the zooms where a step changes a small part of the view.
    if (zoom <= 0.33) QVERIFY(bed.dragged->GetDiagramPartRenderCount() - partsBefore >= 4);
  }

  // A pan with the middle button moves the kept picture and draws only the strips it uncovers:
  // after every step the picture is the one a whole drawing at the new place gives, beyond the
  // diagram's extent (grey) too. One allowance: Qt cuts a line that runs past the view's edge at
  // the edge, and steps along it from there, so a line that crosses the edge at another place
  // after the pan can fall a pixel the other way where it runs within a hair of a pixel's middle
  // (a pixel or two in a whole view, where they do at all).
  void panStepsDrawTheSamePixelsAsAWholeDrawing_data() {
    QTest::addColumn<double>("zoom");
    for (const double zoom : {0.12, 0.33, 1.0, 3.0}) QTest::newRow(qPrintable(QString::number(zoom))) << zoom;
  }
  void panStepsDrawTheSamePixelsAsAWholeDrawing() {
    QFETCH(double, zoom);
    CTwoViews bed(true);
    CKelvorNode* node = bed.Junction();
    QVERIFY(node != nullptr);
    bed.ShowAt(zoom, node->GetGraphics().GetCentre());
    const QPoint from(450, 320);
    const int partsBefore = bed.dragged->GetDiagramPartRenderCount();
    SendMouse(bed.dragged, QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    const QPoint steps[] = {{5, 0}, {40, 25}, {-60, 90}, {-300, -200}, {200, 150}, {-8, -3}};
    int step = 0;
    for (const QPoint& offset : steps) {
      SendMouse(bed.dragged, QEvent::MouseMove, from + offset, Qt::NoButton, Qt::MiddleButton);
      const QImage part = bed.dragged->grab().toImage();
      const QImage whole = bed.WholeDrawingLikeTheDragged();
      const QString name = "pan_" + QString(QTest::currentDataTag()) + QString("_step%1").arg(++step);
      const int differ = Differences(part, whole, name);
      QVERIFY2(differ <= kEdgeCrossingPixels, qPrintable(QString("step %1: %2 pixels differ").arg(step).arg(differ)));
    }
    SendMouse(bed.dragged, QEvent::MouseButtonRelease, from + steps[5], Qt::MiddleButton, Qt::NoButton);
    QVERIFY(bed.dragged->GetDiagramPartRenderCount() - partsBefore >= 4);
    QCOMPARE(bed.doc->CountUndoSteps(), 0);
  }

  // Zoomed right out, the view shows the diagram's extent with grey beyond it: a pan moves both.
  void panBeyondTheExtent() {
    CTwoViews bed(false);
    double minZoom = bed.dragged->GetMinZoom();
    bed.ShowAt(minZoom, {0, 0});
    const QPoint from(450, 320);
    SendMouse(bed.dragged, QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    for (const QPoint& offset : {QPoint(30, 10), QPoint(-40, -60), QPoint(100, 20)}) {
      SendMouse(bed.dragged, QEvent::MouseMove, from + offset, Qt::NoButton, Qt::MiddleButton);
      const QImage part = bed.dragged->grab().toImage();
      const QImage whole = bed.WholeDrawingLikeTheDragged();
      QVERIFY(Differences(part, whole, "pan_beyond_extent") <= kEdgeCrossingPixels);
    }
    SendMouse(bed.dragged, QEvent::MouseButtonRelease, from, Qt::MiddleButton, Qt::NoButton);
    // The grey beyond the extent shows in the picture.
    const QImage picture = bed.dragged->grab().toImage();
    bool grey = false;
    for (int x = 0; x < picture.width() && !grey; x += 7) grey = picture.pixel(x, 2) == qRgb(200, 200, 200);
    QVERIFY(grey);
  }
};

QTEST_MAIN(LayoutDragRedrawTest)
#include "qtest_layout_drag_redraw.moc"
