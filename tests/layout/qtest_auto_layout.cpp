// A TRANSYT deck without layout cards, imported and laid out by the automatic link layout as the
// layout view does when it first shows it, then drawn by the network layout renderer. The picture
// is kept to be looked at; the test checks that every node and every link at a node shows where
// the layout put it, clear of the others.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../viewkit/view_test_support.h"
#include "cards/kelvor_doc_content.h"
#include "model/auto_link_layout.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_text_formats.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "transyt/transyt_file_reader.h"
#include "viewcore/network_layout_renderer.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kUnitsPerPixel = 2;
constexpr int kMargin = 60;  // pixels round the drawing



// Some pixel within `reach` of the point is not background.
bool PaintedNear(const QImage& image, QPoint at, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (image.rect().contains(p) && image.pixelColor(p) != QColor(Qt::white)) return true;
    }
  return false;
}

}  // namespace

class AutoLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void importedDeckIsLaidOutAndDrawn() {
    std::ifstream in(std::string(KELVOR_TEST_DATA) + "/transyt/golden/small_network_t11.dat", std::ios::binary);
    QVERIFY(in.good());
    CKelvorDocContent doc;
    CTransytFileReader reader(doc, in, false, nullptr);
    reader.Load();
    CKelvorNetwork& net = doc.GetNetwork();
    QVERIFY(!net.HasGraphicalCoordinates());
    CAutoLinkLayout(&net).Layout(true);

    CLinkTextDisplayFormats formats;
    formats.CreateBuiltInFormats();
    CNetworkLayoutDisplayState state;
    state.network = &net;
    state.labels = &doc.GetLabels();
    state.printPages = &doc.GetPrintPages();
    state.linkTextKey = &doc.GetLinkTextKey();
    state.displayFormat = formats.FindFormat(0);  // "Link Numbers"
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(renderer, state, false);

    // The drawing's own bounds, with a margin, at two units to a pixel.
    CMeasureDC measure;
    CRect bounds;
    renderer.Render(&measure, &bounds);
    QVERIFY(bounds.Width() > 0 && bounds.Height() > 0);
    const int width = bounds.Width() / kUnitsPerPixel + 2 * kMargin;
    const int height = bounds.Height() / kUnitsPerPixel + 2 * kMargin;
    const int left = bounds.left - kMargin * kUnitsPerPixel, top = bounds.top - kMargin * kUnitsPerPixel;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      CPainterDC dc(&painter);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowOrg(left, top);
      dc.SetWindowExt(kUnitsPerPixel, kUnitsPerPixel);
      dc.SetViewportExt(1, 1);
      renderer.Render(&dc, nullptr);
    }
    QVERIFY(image.save(ArtefactFolder() + "/auto_layout_golden.png"));

    const auto pixel = [&](const CDblPoint& p) {
      return QPoint(int(p.x - left) / kUnitsPerPixel, int(p.y - top) / kUnitsPerPixel);
    };
    // Each node's circle shows round its centre, and each link at a node lies on a painted line
    // 40 % along, clear of every other node's circle.
    CKelvorNodes::CNodeIter nodes(*net.GetNodes());
    for (CKelvorNode* node = nodes.First(); node; node = nodes.Next()) {
      const CDblPoint c = node->GetGraphics().GetCentre();
      const int r = node->GetGraphics().GetDiameter() / 2 / kUnitsPerPixel;
      QVERIFY2(PaintedNear(image, pixel({c.x + r * kUnitsPerPixel, c.y}), 2),
               qPrintable(QString("node %1").arg(node->GetNumber())));
    }
    int drawn = 0;
    CKelvorLinks::CLinkIter links(*net.GetLinks());
    for (CKelvorLink* link = links.First(); link; link = links.Next()) {
      if (!link->GetNode()) continue;
      const CDblPoint at = link->GetGraphics().GetLine().GetLinePointAtPercent(40);
      QVERIFY2(PaintedNear(image, pixel(at), 1), qPrintable(QString("link %1").arg(link->GetNumber())));
      for (CKelvorNode* node = nodes.First(); node; node = nodes.Next()) {
        const CDblPoint c = node->GetGraphics().GetCentre();
        QVERIFY2(std::hypot(at.x - c.x, at.y - c.y) > node->GetGraphics().GetDiameter() / 2,
                 qPrintable(QString("link %1 in node %2").arg(link->GetNumber()).arg(node->GetNumber())));
      }
      ++drawn;
    }
    QVERIFY(drawn >= 5);

  }
};

QTEST_MAIN(AutoLayoutTest)
#include "qtest_auto_layout.moc"
