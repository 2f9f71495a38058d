// Printed sheets: three print pages of a made-up network (portrait with the title block at the
// bottom, landscape with it at the right, landscape without one) printed to a PDF file that
// poppler's tools read back, and the print preview of the same pages.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "printing/print_page.h"
#include "printing/print_pages.h"
#include "viewkit/painter_dc.h"
#include "printing/printable_document.h"
#include "viewcore/sample_network_renderer.h"
#include "viewkit/sheet_printer.h"
#include "view_test_support.h"

namespace {

class CTestPrintableDocument : public CPrintableDocument {
public:
  CPrintPages& GetPrintPages() const override { return m_pages; }
  void FillDrawingFrame(CDeviceContext* dc, CPrintPage* page) override {
    CTitleBlockTexts texts;
    texts.documentTitle = "Riverside.kvr";
    texts.flowGroupTitle = "AM Peak";
    texts.projectTitle = "Riverside junction improvements";
    texts.author = "J. Smith";
    texts.company = "Dravemoor Traffic";
    texts.address = "1 High Street, Kelvor";
    texts.date = FormatTitleBlockDate(0);
    FillTitleBlock(dc, page, texts);
  }

private:
  mutable CPrintPages m_pages{this};
};

// Runs a poppler tool on the file and returns what it printed; empty when it is missing.
QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class PrintPagesTest : public QObject {
  Q_OBJECT

  CTestPrintableDocument m_document;
  CSampleNetworkRenderer m_renderer{12, CPoint{1000, 1000}};

private slots:
  void initTestCase() {
    CRect diagram;
    m_renderer.GetBounds(diagram);
    CPrintPages& pages = m_document.GetPrintPages();

    CPrintPage* portrait = pages.AddPage(1);
    portrait->SetOrientation(CPrintPage::Portrait);
    portrait->SetTitleBlockPosition(CPrintPage::TitleBlockBottom);
    portrait->SetName("Whole network at half size");
    portrait->SetIndicateScale(true);
    portrait->GetZone().SetRect(diagram);
    portrait->GetZone().SetScale(0.5);

    CPrintPage* landscape = pages.AddPage(2);
    landscape->SetOrientation(CPrintPage::Landscape);
    landscape->SetTitleBlockPosition(CPrintPage::TitleBlockRight);
    landscape->SetName("North-west junctions fitted to the sheet");
    landscape->SetIndicateScale(true);
    landscape->GetZone().SetRect(diagram.left, diagram.top, diagram.left + diagram.Width() / 2,
                                 diagram.top + diagram.Height() / 2);
    landscape->GetZone().SetScaleToFit(true);

    CPrintPage* bare = pages.AddPage(3);
    bare->SetOrientation(CPrintPage::Landscape);
    bare->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
    bare->SetName("Not shown without a title block");
    bare->GetZone().SetRect(diagram);
    bare->GetZone().SetScaleToFit(true);
    bare->GetZone().SetCropToPrintZone(false);
  }

  void printsOneSheetPerPageToPdf() {
    const QString pdf = ArtefactFolder() + "/print_pages.pdf";
    QFile::remove(pdf);
    CSheetPrinter printer(m_document, m_document.GetPrintPages(), m_renderer);
    QVERIFY(printer.PrintToPdf(pdf));
    QVERIFY(QFile::exists(pdf));

    const QString info = Poppler("pdfinfo", {"-f", "1", "-l", "3", pdf});
    if (info.isEmpty()) QSKIP("pdfinfo (Debian package poppler-utils) is not installed");
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\b")), qPrintable(info));
    // Portrait, landscape, landscape.
    const QRegularExpression size("Page\\s+(\\d) size:\\s+([\\d.]+) x ([\\d.]+) pts");
    QList<bool> landscapes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
      const auto match = it.next();
      landscapes << (match.captured(2).toDouble() > match.captured(3).toDouble());
    }
    QCOMPARE(landscapes, (QList<bool>{false, true, true}));

    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected : {"FileName", "Drawing Title", "Riverside.kvr", "Whole network at half size",
                                 "1:2", "Dravemoor Traffic", "AM Peak"})
      QVERIFY2(text.contains(expected), expected);
    // The title wraps in its narrow side cell, so its words are looked for one by one.
    for (const char* word : {"North-west", "junctions", "fitted"}) QVERIFY2(text.contains(word), word);
    QVERIFY(!text.contains("Not shown without a title block"));
    // The diagram itself: the first link's text, which runs across the sheet.
    QVERIFY2(text.contains("Link 1"), qPrintable(text));
    // Every page has its own text: the third carries only the diagram.
    const QStringList sheets = text.split('\f');
    QVERIFY(sheets.size() >= 3);
    QVERIFY(sheets[0].contains("1:2"));
    QVERIFY(sheets[1].contains("Scale"));
    QVERIFY(!sheets[2].contains("FileName"));

    // Pictures of the sheets for a look.
    Poppler("pdftoppm", {"-png", "-r", "60", pdf, ArtefactFolder() + "/print_pages"});
  }

  void previewHoldsEverySheet() {
    CSheetPrinter printer(m_document, m_document.GetPrintPages(), m_renderer);
    auto dialog = printer.MakePreviewDialog();
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    QVERIFY(preview);
    dialog->resize(1000, 800);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_COMPARE(preview->pageCount(), 3);
    preview->setViewMode(QPrintPreviewWidget::AllPagesView);
    QCoreApplication::processEvents();
    dialog->grab().save(ArtefactFolder() + "/print_preview.png");
    dialog->close();
  }

  void painterContextTakesPaperAndRasterOperation() {
    // The paper and its margins from the page layout: A4 at 300 pixels per inch, 10 and 15 mm margins.
    const QString pdf = ArtefactFolder() + "/print_pages_caps.pdf";
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 15, 10, 15),
                                     QPageLayout::Millimeter));
    {
      QPainter painter(&writer);
      CPainterDC dc(&painter);
      // Within the pixel or two that Qt's rounding through points may take.
      auto near = [](int value, int expected) { return qAbs(value - expected) <= 2; };
      QVERIFY(near(dc.GetDeviceCaps(PHYSICALWIDTH), 2480));
      QVERIFY(near(dc.GetDeviceCaps(PHYSICALHEIGHT), 3508));
      QVERIFY(near(dc.GetDeviceCaps(PHYSICALOFFSETX), 118));
      QVERIFY(near(dc.GetDeviceCaps(PHYSICALOFFSETY), 177));
      QVERIFY(near(dc.GetDeviceCaps(HORZRES), 2480 - 2 * 118));
    }
    // On pixels the zone's shading inverts its colour and exclusive-ors it in: a light tint on
    // white, and what lies below stays visible.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.fillRect(100, 50, 100, 50, Qt::black);
      CPainterDC dc(&painter);
      CPrintPages pages;
      pages.AddPage(1)->GetZone().SetRect(0, 0, 201, 101);
      const CPrintZone& zone = pages.GetPage(1)->GetZone();
      dc.SetROP2(R2_NOTXORPEN);
      QCOMPARE(dc.GetROP2(), int(R2_NOTXORPEN));
      dc.SetROP2(R2_COPYPEN);
      zone.Draw(&dc);
      QCOMPARE(dc.GetROP2(), int(R2_COPYPEN));
    }
    QCOMPARE(image.pixel(60, 80) & 0xFFFFFF, 0xF5F5F5u);
    QCOMPARE(image.pixel(180, 80) & 0xFFFFFF, 0x0A0A0Au);
  }

  void printsNothingForNoPages() {
    CTestPrintableDocument empty;
    CSheetPrinter printer(empty, empty.GetPrintPages(), m_renderer);
    const QString pdf = ArtefactFolder() + "/print_pages_empty.pdf";
    QFile::remove(pdf);
    QVERIFY(!printer.PrintToPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
  }
};

QTEST_MAIN(PrintPagesTest)
#include "qtest_print_pages.moc"
