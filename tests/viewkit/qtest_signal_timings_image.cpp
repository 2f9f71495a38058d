// The signal timings diagram of a made-up 3-stage, 5-link node (a bonus green, a negative end
// bonus, a start delay, intergreens), drawn as the stage timings view draws it: through the
// QPainter context in 0.1 mm units into build/test-artefacts/signal_timings.png, with checks of
// the colours where the bars and boxes must be; and exported through the DXF command into
// signal_timings.dxf, which ezdxf must read and audit clean.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>

#include "model/kelvor_network.h"
#include "printing/renderer_to_dxf.h"
#include "view_test_support.h"
#include "viewcore/sample_signal_node.h"
#include "viewcore/stage_timings_data_providers.h"
#include "viewkit/painter_dc.h"

namespace {

constexpr int kDpi = 200;

// The sample node with its offset chosen so that one green passes the end of the cycle.
struct CTimingsScene {
  CKelvorNetwork network{true};
  CSampleSignalNode sample;
  CTimingsScene() {
    CSampleSignalNodeShape def;
    def.offset = 8;
    sample = BuildSampleSignalNode(network, def);
  }
};

// The renderer set up as the stage timings view sets it up.
void Configure(CSignalTimingsRenderer& renderer) {
  renderer.timeScaleInterval = 5;
  renderer.showIntergreenLines = true;
  renderer.showDelayLines = true;
}

QPoint Pixel(int x, int y) {
  return {int(std::lround(x * double(kDpi) / 254.0)), int(std::lround(y * double(kDpi) / 254.0))};
}

QColor ColourAt(const QImage& image, int x, int y) { return image.pixelColor(Pixel(x, y)); }

bool Near(const QColor& c, int r, int g, int b) {
  return std::abs(c.red() - r) <= 8 && std::abs(c.green() - g) <= 8 && std::abs(c.blue() - b) <= 8;
}

QString Describe(const QColor& c) { return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

class CScriptedSaveDialog : public CSaveFileDialog {
public:
  explicit CScriptedSaveDialog(std::string path) : m_path(std::move(path)) {}
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override {
    proposed = request.proposedName;
    return m_path;
  }
  std::string proposed;

private:
  std::string m_path;
};

}  // namespace

class SignalTimingsImageTest : public QObject {
  Q_OBJECT

private slots:
  void drawsTheNodeThroughThePainterContext() {
    CTimingsScene scene;
    CNodeStageViewRendererDataProvider provider(scene.sample.node, scene.sample.flowGroupId);
    QCOMPARE(provider.GetRowCount(1), 5);
    CRect area;
    ComputeSignalTimingsBounds(area, provider.GetRowCount(1));
    CSignalTimingsRenderer renderer(area, &provider);
    Configure(renderer);

    const QSize size(Pixel(area.right, area.bottom).x(), Pixel(area.right, area.bottom).y());
    QImage image(size, QImage::Format_ARGB32);
    image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      CPainterDC dc(&painter);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(254, 254);
      dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
      QCOMPARE(dc.GetDeviceCaps(LOGPIXELSX), kDpi);
      renderer.DrawInto(dc);
    }
    QVERIFY(image.save(ArtefactFolder() + "/signal_timings.png"));

    // Every second of every row has the bar colour the provider gives it, checked at the middle
    // of the second above and below the connector dots on the row's centre line. Where the row
    // is not green a thin intergreen line may cross one of the two points, never both.
    const int cycle = provider.GetCycleTime(1);
    int bonusSeconds = 0, lostSeconds = 0;
    for (int row = 1; row <= provider.GetRowCount(1); ++row) {
      const int y = renderer.YFromRow(1, row, 0, provider.GetRowCount(1) + 1);
      for (int t = 0; t < cycle; ++t) {
        const int x = renderer.XFromTime(1, t + 0.5, 0, cycle);
        const QColor below = ColourAt(image, x, y + 12), above = ColourAt(image, x, y - 12);
        const COLORREF want = provider.GetColourAt(1, row, t);
        const QString where =
            QString("row %1, second %2: %3 %4").arg(row).arg(t).arg(Describe(above), Describe(below));
        auto green = [](const QColor& c) { return Near(c, 0, 255, 0) || Near(c, 0, 180, 0); };
        if (want != 0) {
          QVERIFY2(Near(below, GetRValue(want), GetGValue(want), GetBValue(want)), qPrintable(where));
          QVERIFY2(Near(above, GetRValue(want), GetGValue(want), GetBValue(want)), qPrintable(where));
        } else {
          QVERIFY2(!green(below) || !green(above), qPrintable(where));
        }
        bonusSeconds += want == RGB(0, 180, 0) ? 1 : 0;
        lostSeconds += want == RGB(200, 200, 200) ? 1 : 0;
      }
    }
    QCOMPARE(bonusSeconds, 3);
    QCOMPARE(lostSeconds, 2);

    // Blue run boxes, each followed by its olive minimum bar in the stage strip.
    for (int run = 1; run <= provider.GetStageRunCount(1); ++run) {
      const CRect box = renderer.GetStageRunBoxRect(1, run);
      const QColor blue = ColourAt(image, box.left + 6, box.top + 6);
      QVERIFY2(Near(blue, 0, 0, 255), qPrintable(Describe(blue)));
      const QColor olive = ColourAt(image, box.right + 10, box.top + 6);
      QVERIFY2(Near(olive, 128, 128, 0), qPrintable(Describe(olive)));
    }
    // Outside the plot and its labels the picture stays white.
    QVERIFY(Near(ColourAt(image, area.right - 5, area.top + 5), 255, 255, 255));
  }

  void exportsTheDiagramAsDxf() {
    CTimingsScene scene;
    CNodeStageViewRendererDataProvider provider(scene.sample.node, scene.sample.flowGroupId);
    CRect area;
    ComputeSignalTimingsBounds(area, provider.GetRowCount(1));
    CSignalTimingsRenderer renderer(area, &provider);
    Configure(renderer);
    const QString path = ArtefactFolder() + "/signal_timings.dxf";
    QFile::remove(path);
    CScriptedSaveDialog dialog(path.toStdString());
    CRendererToDxf exporter(renderer, dialog);
    QCOMPARE(int(exporter.Export("Junction.kvr", "StageTimings")), int(CRendererToDxf::EResult::Written));
    QCOMPARE(QString::fromStdString(dialog.proposed), QString("Junction_StageTimings.dxf"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dxf = file.readAll();
    QVERIFY(dxf.contains("\r\nLink Number\r\n"));
    QVERIFY(dxf.contains("\r\nTime (sec)\r\n"));

    const QString script = QString(KELVOR_TEST_DATA) + "/../printing/test_dxf_ezdxf.py";
    QProcess ezdxf;
    ezdxf.start("/usr/bin/python3", {script, "--check", path});
    QVERIFY(ezdxf.waitForFinished(120000));
    const QByteArray said = ezdxf.readAllStandardOutput() + ezdxf.readAllStandardError();
    if (ezdxf.exitCode() == 77) QSKIP("ezdxf is not installed");
    QVERIFY2(ezdxf.exitCode() == 0, said.constData());
  }
};

QTEST_MAIN(SignalTimingsImageTest)
#include "qtest_signal_timings_image.moc"
