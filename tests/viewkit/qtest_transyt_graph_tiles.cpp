// The TRANSYT graph tiles drawn through the QPainter context from a real result: the stand-in
// TRANSYT runs on a small network (link 21 fed by links 11 and 12), its work file is read, and a
// tile of each kind is drawn for link 21 into an image at twice screen size, with checks of the
// pixels a traffic engineer reads: the arrival and overlap colours of a step, the hatch of a
// highlighted step, the green bands.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "model/graph_plot_pages.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "model/transyt_results.h"
#include "printing/metafile_to_dxf_converter.h"
#include "runnable_network.h"
#include "transyt/transyt_run_command.h"
#include "transyt/transyt_runner.h"
#include "view_test_support.h"
#include "viewcore/transyt_graph_link_renderer.h"
#include "viewkit/painter_dc.h"

namespace {

const CRect kTile{0, 0, 1120, 840};
constexpr int kLink = 21;
constexpr int kHighlightedStep = 20;  // the data step made to arrive 900 and leave 600
constexpr COLORREF kIn = RGB(183, 0, 0), kOut = RGB(0, 128, 0), kInOut = RGB(0, 225, 0);
constexpr COLORREF kQueue = RGB(200, 200, 255);
constexpr COLORREF kEffectiveGreen = RGB(0, 255, 0), kActualGreen = RGB(0, 200, 0);

QColor ToQ(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The renderer as the graphs view configures it for the tile.
void Configure(CTransytGraphLinkRenderer& r, const CTransytResult& result, bool effectiveGreens) {
  r.SetLinkNumber(kLink);
  r.SetResult(&result);
  r.SetCyclesShown(1);
  r.SetDisplacements(2, 3);
  r.SetAutoScale(true);
  r.SetEffectiveGreens(effectiveGreens);
  r.SetGreenColours(kEffectiveGreen, kActualGreen);
  r.SetShowUpstreamBands(true);
  // 200 m at 20 km/h: 36 s from each feeding link.
  r.AddUpstreamLink(11, 36);
  r.AddUpstreamLink(12, 36);
  r.SetShowTitle(true);
  r.SetAnimationMarkerColour(RGB(255, 0, 0));
  r.SetHoverLineColour(RGB(128, 0, 0));
}

// Draws the tile on a white image at twice screen size (0.1 mm units, 192 pixels an inch).
QImage DrawTile(CTransytGraphLinkRenderer& r) {
  QImage image(848, 636, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CPainterDC dc(&painter);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(254, 254);
  dc.SetViewportExt(192, 192);
  r.SetDC(&dc);
  r.Draw();
  r.SetDC(nullptr);
  return image;
}

// Logical 0.1 mm to the image's pixels, as DrawTile maps them.
QPoint Pixel(int x, int y) { return QPoint(int(x * 192.0 / 254.0), int(y * 192.0 / 254.0)); }

int CountColour(const QImage& img, QRect area, const QColor& colour) {
  int n = 0;
  area = area.intersected(img.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += QColor(img.pixel(x, y)) == colour ? 1 : 0;
  return n;
}

// Replaces the value of one step of a profile.
void SetStep(CTransytFlowProfile& profile, int step, int value) {
  std::vector<int> values = profile.Values();
  values.at(std::size_t(step)) = value;
  profile.Clear();
  for (int v : values) profile.AddValue(v);
}

}  // namespace

class TransytGraphTilesTest : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_temp;
  CPreferences m_savedPreferences;
  std::unique_ptr<CKelvorNetwork> m_net;
  const CTransytResult* m_result = nullptr;

private slots:
  void initTestCase() {
    QVERIFY(m_temp.isValid());
    m_savedPreferences = Preferences();
    CPreferences& prefs = Preferences();
    const std::string standIn = std::string(KELVOR_BINARY_DIR) + "/transyt/";
    prefs.TranV11Dir = prefs.TranV12Dir = standIn;
    prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
    prefs.TranV11TempDir = prefs.TranV12TempDir = m_temp.path().toStdString() + "/";
    prefs.TranVersion = 1;

    m_net = std::make_unique<CKelvorNetwork>(true);
    CFlowGroup* group = m_net->GetFlowGroups().InsertFlowGroup(1, -1, true);
    const int fg = group->GetId();
    m_net->SetCurrentFlowGroup(group);
    runnable_network::Build(*m_net, fg);
    // Link 12 feeds link 21 as well.
    CKelvorLinkConnector* c = m_net->GetLinkConnectors()->AddConnector(m_net->GetLinks()->FindLink(12),
                                                                       m_net->GetLinks()->FindLink(21));
    c->SetFlow(fg, 150, false);
    c->SetCruiseSpeedOrTime(fg, 20, false);
    // Link 21 on a graph page, so that TRANSYT works out its PI against offset.
    m_net->GetGraphPlotPages().AddPage()->SetPlotLink(0, m_net->GetLinks()->FindLink(kLink));

    CTransytRunRequest request;
    request.documentName = "Graph tiles.kvr";
    request.interactive = false;
    const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(*m_net, request);
    QVERIFY2(outcome.Succeeded(), outcome.message.c_str());
    m_result = m_net->GetTransytResults().FindResult(fg);
    QVERIFY(m_result != nullptr);
    QCOMPARE(m_result->GetRunCycleTime(), 60);
    QCOMPARE(m_result->GetRunSteps(), 60);
    for (int link : {11, 12, kLink}) QVERIFY(m_result->GetLinkFlowProfiles().FindLinkProfile(link) != nullptr);

    // One step of link 21 with known values: 900 arriving, 600 leaving.
    CTransytLinkFlowProfile& p = *m_result->GetLinkFlowProfiles().FindLinkProfile(kLink);
    QCOMPARE(p.GetInProfile().GetCount(), 60);
    SetStep(p.GetInProfile(), kHighlightedStep, 900);
    SetStep(p.GetOutProfile(), kHighlightedStep, 600);
  }

  void cleanupTestCase() {
    RemoveTransytInstanceFolders();
    Preferences() = m_savedPreferences;
  }

  void flowProfile() {
    CTransytGraphLinkFlowProfileRenderer r(kTile);
    Configure(r, *m_result, false);
    r.SetColours(kIn, kOut, kInOut);
    r.SetBlockOutlineColour(0);
    r.SetHatchColour(0);
    r.SetBlockHeight(100);
    r.SetShowMME(true);
    r.SetSelected(true);
    r.SetHighlight(kHighlightedStep, kHighlightedStep + 2);
    r.SetHoverLine(true, 40);
    QVERIFY(r.HasFlowProfile());
    const QImage img = DrawTile(r);
    QVERIFY(img.save(ArtefactFolder() + "/transyt_graph_flow_profile.png"));

    // The 900/600 step and the plain step after the highlight.
    const auto column = [&](int step, int high, int low) {
      const QPoint a = Pixel(r.StepToX(step), r.ValueToYClamped(high));
      const QPoint b = Pixel(r.StepToX(step + 1), r.ValueToYClamped(low));
      return QRect(QPoint(a.x() + 2, a.y() + 2), QPoint(b.x() - 2, b.y() - 2));
    };
    // Highlighted: the in colour between the black hatch lines above the overlap colour.
    const QRect arrivals = column(kHighlightedStep, 900, 600);
    const QRect overlap = column(kHighlightedStep, 600, 0);
    QVERIFY2(arrivals.height() > 20 && arrivals.width() >= 5, qPrintable(QString::number(arrivals.width())));
    const int inPixels = CountColour(img, arrivals, ToQ(kIn));
    const int hatchPixels = CountColour(img, arrivals, Qt::black);
    QVERIFY2(inPixels > arrivals.width() * arrivals.height() / 3 && hatchPixels > 10,
             qPrintable(QString("%1 in, %2 hatch of %3").arg(inPixels).arg(hatchPixels).arg(arrivals.width() * arrivals.height())));
    QVERIFY(CountColour(img, overlap, ToQ(kInOut)) > overlap.width() * overlap.height() / 3);
    QCOMPARE(CountColour(img, arrivals, ToQ(kInOut)), 0);

    // The same values without the highlight: solid colours, only block lines in black.
    r.SetSelected(false);
    const QImage plain = DrawTile(r);
    QVERIFY(CountColour(plain, arrivals, ToQ(kIn)) > CountColour(img, arrivals, ToQ(kIn)));

    // The own band below the plot and the two upstream bands above it show green somewhere.
    const CRect plot = r.GetPlotRect();
    const auto bandGreen = [&](int y) {
      const QPoint a = Pixel(plot.left, y), b = Pixel(plot.right, y);
      return CountColour(img, QRect(a.x(), a.y() - 3, b.x() - a.x(), 7), ToQ(kActualGreen));
    };
    QVERIFY(bandGreen(plot.bottom + 15) > 50);
    QVERIFY(bandGreen(plot.top - 60) > 50);
    QVERIFY(bandGreen(plot.top - 100) > 50);
  }

  // A report picture: the same tile recorded as a metafile, which converts to DXF with its texts.
  void flowProfileAsMetafile() {
    CTransytGraphLinkFlowProfileRenderer r(kTile);
    Configure(r, *m_result, false);
    r.SetColours(kIn, kOut, kInOut);
    r.SetBlockHeight(100);
    const std::vector<std::uint8_t> emf = r.RecordMetafile("TransytGraph");
    QVERIFY(!emf.empty());
    const CDxfConversion dxf = CMetaFileToDxfConverter::Convert(emf);
    QVERIFY2(dxf.ok, dxf.error.c_str());
    for (const char* text : {"Link 21", "Link 11", "Link 12", "1600"})
      QVERIFY2(dxf.dxf.find(text) != std::string::npos, text);
    QFile file(ArtefactFolder() + "/transyt_graph_flow_profile.dxf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(dxf.dxf.data(), qint64(dxf.dxf.size()));
  }

  void uniformQueue() {
    CTransytGraphLinkUniformQueueRenderer r(kTile);
    Configure(r, *m_result, true);
    r.SetQueueColour(kQueue);
    r.SetStepOffset(m_result->GetLinkFlowProfiles().FindLinkProfile(kLink)->OffsetStep(60, 3));
    const QImage img = DrawTile(r);
    QVERIFY(img.save(ArtefactFolder() + "/transyt_graph_uniform_queue.png"));
    const CRect plot = r.GetPlotRect();
    const QRect plotPixels(Pixel(plot.left, plot.top), Pixel(plot.right, plot.bottom));
    QVERIFY(CountColour(img, plotPixels, ToQ(kQueue)) > 500);
    const QPoint a = Pixel(plot.left, plot.bottom + 15), b = Pixel(plot.right, plot.bottom + 15);
    QVERIFY(CountColour(img, QRect(a.x(), a.y() - 3, b.x() - a.x(), 7), ToQ(kEffectiveGreen)) > 50);
  }

  void piAgainstOffset() {
    CTransytGraphLinkOffsetPIRenderer r(kTile);
    Configure(r, *m_result, true);
    r.SetAnimationMarker(true, 45);
    QVERIFY(m_result->GetLinkFlowProfiles().FindLinkProfile(kLink)->GetPIOffsetProfile().GetCount() > 0);
    const QImage img = DrawTile(r);
    QVERIFY(img.save(ArtefactFolder() + "/transyt_graph_pi_offset.png"));
    const CRect plot = r.GetPlotRect();
    const QRect plotPixels(Pixel(plot.left, plot.top), Pixel(plot.right, plot.bottom));
    QVERIFY(CountColour(img, plotPixels, QColor(0, 0, 200)) > 200);
    // Nothing of the curve outside the plot.
    QCOMPARE(CountColour(img, QRect(0, 0, img.width(), plotPixels.top() - 1), QColor(0, 0, 200)), 0);
    QVERIFY(CountColour(img, plotPixels, QColor(255, 0, 0)) > 50);  // the animation marker
  }
};

QTEST_MAIN(TransytGraphTilesTest)
#include "qtest_transyt_graph_tiles.moc"
