// The network layout window's print-outs and exports in the program, offscreen, on the small
// town: Print of two print pages (portrait fitted, landscape at 1:1) into a two-page PDF with
// those orientations, Print and Print Preview enabled only with pages; the draft print's
// preview of the whole network on one landscape sheet, printed from or closed, after which
// Print uses the stored pages again; the DXF export through the save dialog, read back by
// ezdxf; the copy to the clipboard as metafile, SVG and PNG. The print dialog and the save
// dialog are answered by scripts. Keeps in build/test-artefacts/: layout_print.pdf with its
// pages as layout_print-1.png and layout_print-2.png, layout_draft_print.pdf (and .png),
// layout_draft_preview.png, network_diagram.dxf and layout_clipboard.png.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

#include "../app/menu_test_support.h"
#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "document/change_hints.h"
#include "layout/network_layout_frame.h"
#include "layout/network_layout_view.h"
#include "model/preferences.h"
#include "printing/metafile_to_dxf_converter.h"
#include "printing/print_pages.h"
#include "printing/renderer_to_dxf.h"
#include "viewkit/print_prompts.h"
#include "viewkit/renderer_clipboard.h"

using namespace layout_fixtures;

namespace {

// The print dialog prints into a PDF file chosen by the test; the preview runs the test's
// look at it.
class CScriptedPrintPrompts : public CPrintPrompts {
public:
  bool AskPrint(QPrinter& printer, int firstPage, int lastPage, QWidget*) override {
    ++asked;
    offered = {firstPage, lastPage};
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    if (range) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(range->first, range->second);
    }
    return true;
  }
  void RunPreview(QPrintPreviewDialog& preview) override {
    ++previews;
    if (onPreview) onPreview(preview);
  }

  QString pdf;  // empty: the user cancels
  std::optional<std::pair<int, int>> range;  // pages chosen, else all
  int asked = 0, previews = 0;
  std::pair<int, int> offered;
  std::function<void(QPrintPreviewDialog&)> onPreview;
};

class CScriptedSaveDialog : public CSaveFileDialog {
public:
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::optional<std::string> answer;
  std::vector<CSaveFileRequest> requests;
};

// The program with the small town (and its stand-in results) in its layout window.
struct PrintApp : UndoApp {
  std::unique_ptr<CLayoutScene> town;
  CScriptedPrintPrompts printPrompts;
  CScriptedSaveDialog saveDialog;

  PrintApp() {
    Preferences() = CPreferences();
    Preferences().ShowLinkConnectors = 1;
    app->MainFrame()->resize(1400, 1000);
    app->MainFrame()->show();
    app->OnFileNew();
    CKelvorDocData& data = Doc()->GetDocData();
    CKelvorDocContent built(&data);
    town = SmallTown(true, &built);
    data.GetContent().SwapContent(built);
    data.GetContent().ShowLinkTextKey = town->keyShown;
    data.ClearSelectionState();
    Doc()->UpdateAllViews(nullptr, HintFullRefresh);
    Doc()->SetModifiedFlag(false);
    View()->SetPrintPrompts(&printPrompts);
    View()->SetSaveFileDialog(&saveDialog);
    QApplication::processEvents();
  }
  ~PrintApp() {
    Doc()->SetModifiedFlag(false);
    Preferences() = CPreferences();
  }

  CNetworkLayoutView* View() const {
    return dynamic_cast<CNetworkLayoutView*>(Doc()->OpenView(CNetworkLayoutMainFrame::kViewType, -1, false));
  }
  CPrintPages& StoredPages() const { return Doc()->GetDocData().GetPrintPages(); }
  // The command's state as a menu would show it, and running it as a menu item does.
  CCommandUpdate State(int id) const {
    CCommandUpdate update(id);
    app->MainFrame()->Commands().FindHandler(id, update);
    return update;
  }
  bool Run(int id) const {
    const bool ran = app->MainFrame()->Commands().Run(id);
    QApplication::processEvents();
    return ran;
  }

  // The town's two pages: the first portrait, fitted, with the title block at the bottom;
  // the second landscape at 1:1 over the east side, title block at the right.
  void SetUpTwoPages() const {
    CPrintPage* portrait = StoredPages().GetPage(1);
    portrait->SetOrientation(CPrintPage::Portrait);
    portrait->SetName("Town centre, fitted");
    portrait->SetTitleBlockPosition(CPrintPage::TitleBlockBottom);
    portrait->SetIndicateScale(true);
    portrait->GetZone().SetScaleToFit(true);
    CPrintPage* landscape = StoredPages().GetPage(2);
    landscape->SetOrientation(CPrintPage::Landscape);
    landscape->SetName("East side at full size");
    landscape->SetTitleBlockPosition(CPrintPage::TitleBlockRight);
    landscape->SetIndicateScale(true);
    landscape->GetZone().SetScaleToFit(false);
    landscape->GetZone().SetScale(1.0);
  }
};

QString Artefact(const QString& name) { return ArtefactFolder() + "/" + name; }

// Runs a tool and returns what it printed; empty when it is missing or fails.
QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether each page of the PDF is landscape (wider than high), in page order: from poppler's
// pdfinfo when it is installed, else from the page objects' MediaBox entries, which Qt writes
// one per page in page order.
QList<bool> PageLandscapes(const QString& pdf) {
  QList<bool> landscapes;
  const QString info = RunTool("pdfinfo", {"-f", "1", "-l", "100", pdf});
  if (!info.isEmpty()) {
    const QRegularExpression size("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts");
    for (auto it = size.globalMatch(info); it.hasNext();) {
      const auto match = it.next();
      landscapes << (match.captured(1).toDouble() > match.captured(2).toDouble());
    }
    return landscapes;
  }
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return landscapes;
  const QString text = QString::fromLatin1(file.readAll());
  const QRegularExpression box("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]");
  for (auto it = box.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    landscapes << (m.captured(3).toDouble() - m.captured(1).toDouble() >
                   m.captured(4).toDouble() - m.captured(2).toDouble());
  }
  return landscapes;
}

// Shows the preview and waits until it has painted the pages; null when it never does.
QPrintPreviewWidget* ShowPreview(QPrintPreviewDialog& dialog, int pages) {
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  if (preview == nullptr) return nullptr;
  dialog.resize(1000, 760);
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return nullptr;
  return QTest::qWaitFor([&] { return preview->pageCount() == pages; }, 30000) ? preview : nullptr;
}

}  // namespace

class TestLayoutPrint : public QObject {
  Q_OBJECT

private slots:
  void printsOneSheetPerPageWithItsOrientation() {
    PrintApp a;
    a.SetUpTwoPages();
    QVERIFY(a.State(CNetworkLayoutView::kPrint).IsEnabled());
    QVERIFY(a.State(CNetworkLayoutView::kPrintPreview).IsEnabled());

    // Cancelled in the print dialog: nothing printed.
    QVERIFY(a.Run(CNetworkLayoutView::kPrint));
    QCOMPARE(a.printPrompts.asked, 1);
    QCOMPARE(a.printPrompts.offered, std::make_pair(1, 2));

    const QString pdf = Artefact("layout_print.pdf");
    QFile::remove(pdf);
    a.printPrompts.pdf = pdf;
    QVERIFY(a.Run(CNetworkLayoutView::kPrint));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(PageLandscapes(pdf), (QList<bool>{false, true}));

    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    if (!text.isEmpty()) {
      const QStringList sheets = text.split('\f');
      QVERIFY(sheets.size() >= 2);
      QVERIFY2(sheets[0].contains("Town centre, fitted"), qPrintable(sheets[0]));
      QVERIFY2(sheets[1].contains("1:1"), qPrintable(sheets[1]));
      // The diagram on both: link texts of the town.
      QVERIFY2(sheets[0].contains(QRegularExpression("\\d")), qPrintable(sheets[0]));
    }
    RunTool("pdftoppm", {"-png", "-r", "50", pdf, Artefact("layout_print")});

    // The second page alone, chosen in the dialog.
    const QString second = Artefact("layout_print_page_2.pdf");
    a.printPrompts.pdf = second;
    a.printPrompts.range = std::make_pair(2, 2);
    QVERIFY(a.Run(CNetworkLayoutView::kPrint));
    QCOMPARE(PageLandscapes(second), (QList<bool>{true}));
    a.printPrompts.range.reset();
    // A file that cannot be written is said so.
    a.printPrompts.pdf = Artefact("no such folder/layout_print.pdf");
    QVERIFY(a.Run(CNetworkLayoutView::kPrint));
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{CNetworkLayoutView::kPrintFailedMessage});

    // Without pages neither Print nor Print Preview is offered.
    a.StoredPages().RemoveAllPages();
    QVERIFY(!a.State(CNetworkLayoutView::kPrint).IsEnabled());
    QVERIFY(!a.State(CNetworkLayoutView::kPrintPreview).IsEnabled());
    QVERIFY(!a.Run(CNetworkLayoutView::kPrint));
    QCOMPARE(a.printPrompts.asked, 4);
  }

  // The File menu carries Print (also Ctrl+P), Print Preview and the draft print while the
  // layout window is active; Print and Print Preview only while there are print pages.
  void printCommandsFromTheFileMenuAndCtrlP() {
    PrintApp a;
    a.SetUpTwoPages();
    QMainWindow& main = *a.app->MainFrame();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    a.printPrompts.onPreview = [](QPrintPreviewDialog& dialog) { dialog.reject(); };
    QVERIFY(menu_test::Choose(main, {"File", "Print Preview"}));
    QCOMPARE(a.printPrompts.previews, 1);
    QVERIFY(menu_test::Choose(main, {"File", "Print..."}));
    QCOMPARE(a.printPrompts.asked, 1);
    QCOMPARE(a.printPrompts.offered, (std::pair<int, int>{1, 2}));
    a.View()->setFocus();
    QTest::keyClick(a.View(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(a.printPrompts.asked, 2);
    QAction* print = menu_test::ShowItem(main, {"File", "Print..."});
    QVERIFY(print);
    QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
    menu_test::CloseMenus();
    a.printPrompts.onPreview = [&a](QPrintPreviewDialog& dialog) {
      QVERIFY(a.View()->IsDraftPrinting());
      dialog.reject();
    };
    QVERIFY(menu_test::Choose(main, {"File", "Draft Print Entire Network..."}));
    QCOMPARE(a.printPrompts.previews, 2);
    QVERIFY(!a.View()->IsDraftPrinting());

    // Without print pages only the draft is offered.
    a.StoredPages().RemoveAllPages();
    a.Doc()->UpdateAllViews(nullptr, HintPrintPage);
    QVERIFY(!menu_test::IsOffered(main, {"File", "Print..."}));
    QVERIFY(!menu_test::IsOffered(main, {"File", "Print Preview"}));
    QVERIFY(menu_test::IsOffered(main, {"File", "Draft Print Entire Network..."}));
    QTest::keyClick(a.View(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(a.printPrompts.asked, 2);
  }

  void previewShowsTheStoredPages() {
    PrintApp a;
    a.SetUpTwoPages();
    int pages = 0;
    a.printPrompts.onPreview = [&](QPrintPreviewDialog& dialog) {
      if (QPrintPreviewWidget* preview = ShowPreview(dialog, 2)) pages = preview->pageCount();
      dialog.reject();
    };
    QVERIFY(a.Run(CNetworkLayoutView::kPrintPreview));
    QCOMPARE(a.printPrompts.previews, 1);
    QCOMPARE(pages, 2);
  }

  // The draft print: one landscape sheet of the whole network in the preview, printed from it;
  // afterwards Print prints the stored pages again. Closing the preview ends the draft too.
  void draftPrintPreviewsTheWholeNetworkOnOneLandscapeSheet() {
    PrintApp a;
    a.SetUpTwoPages();
    CNetworkLayoutView* view = a.View();
    const QString draftPdf = Artefact("layout_draft_print.pdf");
    QFile::remove(draftPdf);
    bool drafting = false;
    int pagesInUse = 0, previewPages = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    a.printPrompts.onPreview = [&](QPrintPreviewDialog& dialog) {
      drafting = view->IsDraftPrinting();
      pagesInUse = view->PrintPagesInUse().GetCount();
      QPrintPreviewWidget* preview = ShowPreview(dialog, 1);
      QVERIFY(preview);
      previewPages = preview->pageCount();
      orientation = preview->orientation();
      QCoreApplication::processEvents();
      dialog.grab().save(Artefact("layout_draft_preview.png"));
      // The preview's Print: the sheet on the printer, then the dialog is done.
      dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog.printer()->setOutputFileName(draftPdf);
      preview->print();
      QVERIFY(view->IsDraftPrinting());  // still the draft list while it prints
      dialog.accept();
    };
    QVERIFY(a.State(CNetworkLayoutView::kDraftPrintEntireNetwork).IsEnabled());
    QVERIFY(a.Run(CNetworkLayoutView::kDraftPrintEntireNetwork));
    QCOMPARE(a.printPrompts.previews, 1);
    QVERIFY(drafting);
    QCOMPARE(pagesInUse, 1);
    QCOMPARE(previewPages, 1);
    QCOMPARE(orientation, QPageLayout::Landscape);
    QVERIFY(!view->IsDraftPrinting());
    QCOMPARE(PageLandscapes(draftPdf), (QList<bool>{true}));
    RunTool("pdftoppm", {"-png", "-r", "50", "-singlefile", draftPdf, Artefact("layout_draft_print")});

    // The draft page: the whole diagram, fitted and cropped, without a title block.
    CPrintPages& draft = a.Doc()->GetDocData().GetDraftPrintPages();
    QCOMPARE(draft.GetCount(), 1);
    const CPrintPage* page = draft.GetPage(1);
    QCOMPARE(page->GetOrientation(), int(CPrintPage::Landscape));
    QCOMPARE(page->GetTitleBlockPosition(), int(CPrintPage::TitleBlockNone));
    QVERIFY(page->GetZone().GetScaleToFit());
    QVERIFY(page->GetZone().GetCropToPrintZone());
    const CRect zone = page->GetZone().GetRect();
    CRect nodes = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    CKelvorNodes::CNodeIter it(*a.Doc()->GetNetwork().GetNodes());
    for (CKelvorNode* node = it.First(); node; node = it.Next()) {
      const CDblPoint c = node->GetGraphics().GetCentre();
      nodes = {std::min(nodes.left, int(c.x)), std::min(nodes.top, int(c.y)), std::max(nodes.right, int(c.x)),
               std::max(nodes.bottom, int(c.y))};
    }
    QVERIFY(zone.left < nodes.left && zone.top < nodes.top && zone.right > nodes.right && zone.bottom > nodes.bottom);

    // Print afterwards: the two stored pages.
    const QString after = Artefact("layout_print_after_draft.pdf");
    QFile::remove(after);
    a.printPrompts.pdf = after;
    QVERIFY(a.Run(CNetworkLayoutView::kPrint));
    QCOMPARE(a.printPrompts.offered, std::make_pair(1, 2));
    QCOMPARE(PageLandscapes(after), (QList<bool>{false, true}));

    // Closed without printing: the draft ends, the stored pages are as they were and the
    // draft list stays until the next draft print.
    a.printPrompts.onPreview = [&](QPrintPreviewDialog& dialog) {
      drafting = view->IsDraftPrinting();
      dialog.reject();
    };
    QVERIFY(a.Run(CNetworkLayoutView::kDraftPrintEntireNetwork));
    QVERIFY(drafting);
    QVERIFY(!view->IsDraftPrinting());
    QCOMPARE(a.StoredPages().GetCount(), 2);
    QCOMPARE(draft.GetCount(), 1);
    QCOMPARE(view->PrintPagesInUse().GetCount(), 2);
  }

  // The file proposed for the DXF export: the document's path less a three-letter extension.
  void dxfDefaultName_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("kvr") << "/home/e/Small Town.kvr" << "/home/e/Small Town_NetworkDiagram.dxf";
    QTest::newRow("no extension") << "/home/e/Town" << "/home/e/Town_NetworkDiagram.dxf";
    QTest::newRow("long extension") << "/home/e/Town.kvr2" << "/home/e/Town.kvr2_NetworkDiagram.dxf";
    QTest::newRow("short extension") << "/home/e/Town.k" << "/home/e/Town.k_NetworkDiagram.dxf";
    QTest::newRow("three characters") << ".kv" << ".kv_NetworkDiagram.dxf";
    QTest::newRow("never saved") << "" << "_NetworkDiagram.dxf";
  }
  void dxfDefaultName() {
    QFETCH(QString, document);
    QFETCH(QString, proposed);
    QCOMPARE(QString::fromStdString(DxfExportFileName(document.toStdString(), CNetworkLayoutView::kDxfNameSuffix)),
             proposed);
  }

  void dxfExportAndClipboardCopy() {
    PrintApp a;
    a.Doc()->SetPathName(Artefact("Small Town.kvr").toStdString(), false);
    const CCommandUpdate dxf = a.State(CNetworkLayoutView::kDxfExport);
    QVERIFY(dxf.IsEnabled());
    QCOMPARE(dxf.GetText(), QStringLiteral("Network Diagram DXF Export"));
    const CCommandUpdate copy = a.State(CNetworkLayoutView::kCopyDiagramToClipboard);
    QVERIFY(copy.IsEnabled());
    QCOMPARE(copy.GetText(), QStringLiteral("Copy Network Diagram To Clipboard"));

    // Cancelled: nothing written.
    QVERIFY(a.Run(CNetworkLayoutView::kDxfExport));
    QCOMPARE(int(a.saveDialog.requests.size()), 1);
    const CSaveFileRequest& request = a.saveDialog.requests[0];
    QCOMPARE(QString::fromStdString(request.title), QStringLiteral("DXF Export As"));
    QCOMPARE(QString::fromStdString(request.proposedName), Artefact("Small Town_NetworkDiagram.dxf"));
    QCOMPARE(QString::fromStdString(request.filter), QStringLiteral("DXF Files (*.dxf)"));

    const QString path = Artefact("network_diagram.dxf");
    QFile::remove(path);
    a.saveDialog.answer = path.toStdString();
    QVERIFY(a.Run(CNetworkLayoutView::kDxfExport));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains("\r\nENTITIES\r\n"));
    QVERIFY(written.contains("\r\nLWPOLYLINE\r\n"));
    QVERIFY(written.contains("\r\nTEXT\r\n"));
    QVERIFY(a.Prompts().messages.empty());

    const QString script = QString(KELVOR_TEST_DATA) + "/../printing/test_dxf_ezdxf.py";
    QProcess ezdxf;
    ezdxf.start("/usr/bin/python3", {script, "--check", path, "--layers", "Graphics,Text"});
    QVERIFY(ezdxf.waitForFinished(120000));
    const QByteArray said = ezdxf.readAllStandardOutput() + ezdxf.readAllStandardError();
    if (ezdxf.exitCode() != 77) QVERIFY2(ezdxf.exitCode() == 0, said.constData());

    // The copy: metafile, SVG and PNG of the same drawing.
    QGuiApplication::clipboard()->clear();
    QVERIFY(a.Run(CNetworkLayoutView::kCopyDiagramToClipboard));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char* type : {kEmfMimeType, kSvgMimeType, kPngMimeType})
      QVERIFY2(data->hasFormat(type) && !data->data(type).isEmpty(), type);
    QVERIFY(data->data(kEmfMimeType).contains(QByteArray("C\0l\0i\0p\0b\0o\0a\0r\0d\0M\0e\0t\0a\0f\0i\0l\0e", 33)));
    QVERIFY(data->data(kSvgMimeType).contains("<svg"));
    QImage png;
    QVERIFY(png.loadFromData(data->data(kPngMimeType), "PNG"));
    // The town, some 600 by 450 mm, at its true size on 96 pixels per inch.
    QVERIFY2(png.width() > 2000 && png.width() < 3000 && png.height() > 1500 && png.height() < 2500,
             qPrintable(QString("%1 x %2").arg(png.width()).arg(png.height())));
    QVERIFY(png.save(Artefact("layout_clipboard.png")));

    // Another window active: the diagram's print and export commands are not the layout's.
    CNetworkLayoutView* layout = a.View();
    QVERIFY(a.Run(kelvor::cmd::ShowNetworkParametersView));
    for (int id : {CNetworkLayoutView::kPrint, CNetworkLayoutView::kDraftPrintEntireNetwork,
                   CNetworkLayoutView::kDxfExport, CNetworkLayoutView::kCopyDiagramToClipboard}) {
      const CCommandUpdate update = a.State(id);
      QVERIFY2(!update.IsEnabled() || update.GetText() != copy.GetText(), qPrintable(QString::number(id)));
      CCommandUpdate probe(id);
      QVERIFY(!layout->OnUpdateCommand(id, probe));
    }
  }

  // Without a printer of the print system, the PDF file is named after the document.
  void pdfFileWithoutPrinter() {
    QCOMPARE(PrintPdfFileName("/home/e/Small Town.kvr", "/home/e/Documents"), std::string("/home/e/Small Town.pdf"));
    QCOMPARE(PrintPdfFileName("", "/home/e/Documents"), std::string("/home/e/Documents/Network.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    NamePdfFileWhenNoPrinter(printer, "/home/e/Town.kvr");
    QCOMPARE(printer.outputFileName(), QStringLiteral("/home/e/Town.pdf"));
    NamePdfFileWhenNoPrinter(printer, "/home/e/Other.kvr");
    QCOMPARE(printer.outputFileName(), QStringLiteral("/home/e/Other.pdf"));
    printer.setOutputFileName("/tmp/chosen.pdf");
    NamePdfFileWhenNoPrinter(printer, "/home/e/Town.kvr");
    QCOMPARE(printer.outputFileName(), QStringLiteral("/tmp/chosen.pdf"));
  }
};

QTEST_MAIN(TestLayoutPrint)
#include "qtest_layout_print.moc"
