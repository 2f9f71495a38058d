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
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtEndian>
#include <QTest>
#include <functional>
#include <optional>

#include "../app/menu_test_support.h"
#include "../app/undo_test_support.h"
#include "../diagram/layout_fixtures.h"
#include "document/change_hints.h"
#include "layout/network_layout_frame.h"
#include "layout/network_layout_view.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "printing/metafile_to_dxf_converter.h"
#include "printing/print_pages.h"
#include "printing/renderer_to_dxf.h"
#include "viewkit/print_prompts.h"
#include "viewkit/renderer_clipboard.h"
#include "document/kelvor_doc_data.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reports/report_document.h"
#include "viewkit/painter_dc.h"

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


// A small network whose lowest items are the circle of node 3 and the turned saturation-flow
// text of the stop line beside it: link 11 runs down from node 1 into node 3, link 12 up out of
// it into node 2, with a connector between them and a turned label low on the right.
struct ExtentApp : PrintApp {
  static constexpr COLORREF kSelection = RGB(0, 255, 255);  // used by nothing else
  static constexpr int kLowNode = 3;

  ExtentApp() {
    Preferences().DefItemSelectionColour = static_cast<int>(kSelection);
    Preferences().ShowStopLines = 1;
    CKelvorDocData& data = Doc()->GetDocData();
    CKelvorDocContent built(&data);
    CLayoutScene scene(built);
    CKelvorNetwork& net = scene.net;
    net.GetFlowGroups().InsertFlowGroup(1, -1, true);
    net.SetCurrentFlowGroup(net.GetFlowGroups().GetFlowGroup(1));
    const CDblPoint centres[3] = {{1000, 1000}, {2600, 1000}, {1800, 2400}};
    for (int n = 1; n <= 3; ++n)
      net.CreateNode(n, n == kLowNode ? NodeTypeNotSignalled : NodeTypeSignalled)
          ->GetGraphics().SetCentre(centres[n - 1].x, centres[n - 1].y);
    const auto link = [&](int number, int from, int to) {
      CMasterLink* l = net.GetLinks()->CreateMajorLink(number);
      net.GetNodes()->FindNode(to)->GetLinksAtNode()->AddLink(l);
      const CDblPoint a = centres[from - 1], b = centres[to - 1];
      const double length = std::hypot(b.x - a.x, b.y - a.y), ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
      l->GetGraphics().SetStartPoint(b.x - ux * 160, b.y - uy * 160, false);
      l->GetGraphics().SetEndPoint(a.x + ux * 160, a.y + uy * 160, false);
      l->SetControlType(to == kLowNode ? ControlBottleneck : ControlSignal, false);
      l->SetSaturationFlow(1800, false);
      return l;
    };
    CMasterLink* in = link(11, 1, kLowNode);
    CMasterLink* out = link(12, kLowNode, 2);
    connector = net.GetLinkConnectors()->AddConnector(in, out)->GetKey();
    CLabel* label = scene.labels.InsertLabel(1);
    label->SetText("Low Road");
    label->SetHeight(60);
    label->GetBaseLine().InitLineFromBearing(2300, 2250, 60, 500);
    data.GetContent().SwapContent(built);
    data.ClearSelectionState();
    Doc()->UpdateAllViews(nullptr, HintFullRefresh);
    Doc()->SetModifiedFlag(false);
    QApplication::processEvents();
  }

  // The node's lowest point in the diagram's tenths of a millimetre.
  CPoint LowestPoint() const {
    const CNodeGraphics& g = Doc()->GetNetwork().GetNodes()->FindNode(kLowNode)->GetGraphics();
    CRect r;
    g.GetBoundingRect(r);
    return {(r.left + r.right) / 2, std::max(r.top, r.bottom) - 1};
  }
  // What the layout window shows, as its print-outs and copies take it.
  CNetworkLayoutDisplayState State() const {
    CKelvorDocData& data = Doc()->GetDocData();
    CNetworkLayoutDisplayState state;
    state.network = &Doc()->GetNetwork();
    state.labels = &data.GetLabels();
    state.printPages = &data.GetPrintPages();
    state.linkTextKey = &data.GetLinkTextKey();
    state.displayFormat = app->GetLinkTextFormat();
    return state;
  }
  void SelectConnector() const {
    Doc()->GetDocData().SetSelectedConnectorId(connector);
    Doc()->UpdateAllViews(nullptr, HintConnectorSelection);
    QApplication::processEvents();
  }
  LinkConnectorKey connector = 0;
};

// Pixels that are not white.
int InkCount(const QImage& image, const QRect& area) {
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return ink;
}

// Pixels near the selection colour (antialiased edges included).
int SelectionPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() < 120 && c.green() > 150 && c.blue() > 150 && std::abs(c.green() - c.blue()) < 40;
    }
  return n;
}

// What a metafile holds: its header's bounds, each drawing record's bounds, and the colours of
// its pens and brushes.
struct CEmfSummary {
  QRect header;
  QList<QRect> records;
  QList<COLORREF> colours;
};

CEmfSummary SummariseEmf(const QByteArray& emf) {
  CEmfSummary s;
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(emf.constData() + at); };
  const auto rect = [&](qsizetype at) {
    return QRect(QPoint(qint32(u32(at)), qint32(u32(at + 4))), QPoint(qint32(u32(at + 8)), qint32(u32(at + 12))));
  };
  s.header = rect(8);
  for (qsizetype at = 0; at + 8 <= emf.size();) {
    const quint32 type = u32(at), size = u32(at + 4);
    if (size < 8 || at + size > emf.size()) break;
    switch (type) {
      case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 76: case 83: case 84:
      case 85: case 86: case 87: case 88: case 89: case 90: case 91: case 92:
        s.records << rect(at + 8);
        break;
      case 38: s.colours << u32(at + 24); break;  // CREATEPEN
      case 39: s.colours << u32(at + 16); break;  // CREATEBRUSHINDIRECT
      case 95: s.colours << u32(at + 40); break;  // EXTCREATEPEN
      default: break;
    }
    at += size;
  }
  return s;
}

QString Describe(const QRect& r) {
  return QString("(%1, %2)-(%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

}  // namespace

class TestLayoutPrint : public QObject {
  Q_OBJECT

private slots:
  void printsOneSheetPerPageWithItsOrientation() {
    PrintApp a;
    a.SetUpTwoPages();
    QVERIFY(a.State(kelvor::cmd::FilePrint).IsEnabled());
    QVERIFY(a.State(kelvor::cmd::FilePrintPreview).IsEnabled());

    // Cancelled in the print dialog: nothing printed.
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
    QCOMPARE(a.printPrompts.asked, 1);
    QCOMPARE(a.printPrompts.offered, std::make_pair(1, 2));

    const QString pdf = Artefact("layout_print.pdf");
    QFile::remove(pdf);
    a.printPrompts.pdf = pdf;
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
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
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
    QCOMPARE(PageLandscapes(second), (QList<bool>{true}));
    a.printPrompts.range.reset();
    // A file that cannot be written is said so.
    a.printPrompts.pdf = Artefact("no such folder/layout_print.pdf");
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{CNetworkLayoutView::kPrintFailedMessage});

    // Without pages neither Print nor Print Preview is offered.
    a.StoredPages().RemoveAllPages();
    QVERIFY(!a.State(kelvor::cmd::FilePrint).IsEnabled());
    QVERIFY(!a.State(kelvor::cmd::FilePrintPreview).IsEnabled());
    QVERIFY(!a.Run(kelvor::cmd::FilePrint));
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
    QVERIFY(a.Run(kelvor::cmd::FilePrintPreview));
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
    QVERIFY(a.State(kelvor::cmd::DraftPrintEntireNetwork).IsEnabled());
    QVERIFY(a.Run(kelvor::cmd::DraftPrintEntireNetwork));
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
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
    QCOMPARE(a.printPrompts.offered, std::make_pair(1, 2));
    QCOMPARE(PageLandscapes(after), (QList<bool>{false, true}));

    // Closed without printing: the draft ends, the stored pages are as they were and the
    // draft list stays until the next draft print.
    a.printPrompts.onPreview = [&](QPrintPreviewDialog& dialog) {
      drafting = view->IsDraftPrinting();
      dialog.reject();
    };
    QVERIFY(a.Run(kelvor::cmd::DraftPrintEntireNetwork));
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
    // A document never saved proposes its title.
    QVERIFY(a.Doc()->GetPathName().empty());
    QVERIFY(a.Run(kelvor::cmd::FileDiagramDxfExport));
    QCOMPARE(int(a.saveDialog.requests.size()), 1);
    QCOMPARE(QString::fromStdString(a.saveDialog.requests[0].proposedName),
             QString::fromStdString(a.Doc()->GetTitle()) + QStringLiteral("_NetworkDiagram.dxf"));
    QVERIFY(!a.Doc()->GetTitle().empty());
    a.saveDialog.requests.clear();
    a.Doc()->SetPathName(Artefact("Small Town.kvr").toStdString(), false);
    const CCommandUpdate dxf = a.State(kelvor::cmd::FileDiagramDxfExport);
    QVERIFY(dxf.IsEnabled());
    QCOMPARE(dxf.GetText(), QStringLiteral("Network Diagram DXF Export"));
    const CCommandUpdate copy = a.State(kelvor::cmd::FileCopyDiagram);
    QVERIFY(copy.IsEnabled());
    QCOMPARE(copy.GetText(), QStringLiteral("Copy Network Diagram To Clipboard"));

    // Cancelled: nothing written.
    QVERIFY(a.Run(kelvor::cmd::FileDiagramDxfExport));
    QCOMPARE(int(a.saveDialog.requests.size()), 1);
    const CSaveFileRequest& request = a.saveDialog.requests[0];
    QCOMPARE(QString::fromStdString(request.title), QStringLiteral("DXF Export As"));
    QCOMPARE(QString::fromStdString(request.proposedName), Artefact("Small Town_NetworkDiagram.dxf"));
    QCOMPARE(QString::fromStdString(request.filter), QStringLiteral("DXF Files (*.dxf)"));

    const QString path = Artefact("network_diagram.dxf");
    QFile::remove(path);
    a.saveDialog.answer = path.toStdString();
    QVERIFY(a.Run(kelvor::cmd::FileDiagramDxfExport));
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
    QVERIFY(a.Run(kelvor::cmd::FileCopyDiagram));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    for (const char* type : {kEmfMimeType, kSvgMimeType, kPngMimeType})
      QVERIFY2(data->hasFormat(type) && !data->data(type).isEmpty(), type);
    QVERIFY(data->data(kEmfMimeType).contains(QByteArray("C\0l\0i\0p\0b\0o\0a\0r\0d\0M\0e\0t\0a\0f\0i\0l\0e", 33)));
    QVERIFY(data->data(kSvgMimeType).contains("<svg"));
    QImage png;
    QVERIFY(png.loadFromData(data->data(kPngMimeType), "PNG"));
    // The town, some 600 by 450 mm, at its true size: at most 2,048 pixels across, at the
    // resolution that keeps that size on paper.
    const double wideMm = 1000.0 * png.width() / png.dotsPerMeterX(), highMm = 1000.0 * png.height() / png.dotsPerMeterY();
    QVERIFY2(png.width() == kMaxClipboardImagePixels && wideMm > 530 && wideMm < 800 && highMm > 400 && highMm < 660,
             qPrintable(QString("%1 x %2, %3 x %4 mm").arg(png.width()).arg(png.height()).arg(wideMm).arg(highMm)));
    QVERIFY(png.save(Artefact("layout_clipboard.png")));

    // Another window active: the diagram's print and export commands are not the layout's.
    CNetworkLayoutView* layout = a.View();
    QVERIFY(a.Run(kelvor::cmd::ShowNetworkParametersView));
    for (int id : {kelvor::cmd::FilePrint, kelvor::cmd::DraftPrintEntireNetwork,
                   kelvor::cmd::FileDiagramDxfExport, kelvor::cmd::FileCopyDiagram}) {
      const CCommandUpdate update = a.State(id);
      QVERIFY2(!update.IsEnabled() || update.GetText() != copy.GetText(), qPrintable(QString::number(id)));
      CCommandUpdate probe(id);
      QVERIFY(!layout->OnUpdateCommand(id, probe));
    }
  }


  // The copy holds everything it draws: the same drawing made into a larger picture shows no ink
  // beyond the copy's extent, the PNG shows all of it (the low node's circle to its lowest
  // point), the SVG has the PNG's size, and the metafile's bounds hold every record.
  void clipboardHoldsTheWholeDrawing() {
    ExtentApp a;
    QGuiApplication::clipboard()->clear();
    QVERIFY(a.Run(kelvor::cmd::FileCopyDiagram));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QImage png;
    QVERIFY(png.loadFromData(data->data(kPngMimeType), "PNG"));
    png = png.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(png.save(Artefact("extent_clipboard.png")));
    const CEmfSummary emf = SummariseEmf(data->data(kEmfMimeType));
    QVERIFY(!emf.records.isEmpty());
    for (const QRect& r : emf.records)
      QVERIFY2(emf.header.contains(r), qPrintable(Describe(r) + " outside " + Describe(emf.header)));
    // The metafile's bounds are the copy's extent on the same 96 dpi device.
    QCOMPARE(emf.header.size(), png.size());

    // The same drawing with 40 pixels round it.
    constexpr int kMargin = 40;
    QImage wide(png.width() + 2 * kMargin, png.height() + 2 * kMargin, QImage::Format_ARGB32);
    wide.setDotsPerMeterX(3780);
    wide.setDotsPerMeterY(3780);
    wide.fill(Qt::white);
    {
      QPainter painter(&wide);
      painter.translate(kMargin - emf.header.left(), kMargin - emf.header.top());
      CPainterDC dc(&painter);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(254, 254);
      dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
      CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
      PrepareRenderer(renderer, a.State(), false);
      SetClipboardCopySettings(renderer);
      renderer.Render(&dc, nullptr);
    }
    QVERIFY(wide.save(Artefact("extent_clipboard_wide.png")));
    const QRect inside(kMargin, kMargin, png.width(), png.height());
    QCOMPARE(InkCount(wide, wide.rect()), InkCount(wide, inside));
    QCOMPARE(InkCount(png, png.rect()), InkCount(wide, inside));
    // The circle's lowest point, on the 96 dpi device.
    const CPoint low = a.LowestPoint();
    const QPoint pixel(int(std::lround(low.x * 96.0 / 254)) - emf.header.left(),
                       int(std::floor(low.y * 96.0 / 254)) - emf.header.top());
    QVERIFY2(png.rect().contains(pixel), qPrintable(QString("%1, %2").arg(pixel.x()).arg(pixel.y())));
    QVERIFY(InkCount(png, QRect(pixel - QPoint(1, 1), QSize(3, 3))) > 0);

    QSvgRenderer svg(data->data(kSvgMimeType));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox().size(), png.size());
  }

  // The draft print's page holds the whole network as it prints, and the DXF export every item
  // (the low node's circle whole).
  void draftPrintAndDxfHoldTheWholeDrawing() {
    ExtentApp a;
    QVERIFY(a.Run(kelvor::cmd::DraftPrintEntireNetwork));
    QCOMPARE(a.printPrompts.previews, 1);
    const CRect zone = a.Doc()->GetDocData().GetDraftPrintPages().GetPage(1)->GetZone().GetRect().Normalized();
    CMeasureDC measure;
    measure.SetMapMode(MM_ANISOTROPIC);
    measure.SetWindowExt(254, 254);
    measure.SetViewportExt(600, 600);  // a printer's resolution
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(renderer, a.State(), true);
    renderer.m_bDrawBackground = false;  // the background fills the sheet, not the drawing
    renderer.Render(&measure, nullptr);
    const CRect drawn = measure.GetBounds();
    QVERIFY2(drawn.left >= zone.left && drawn.top >= zone.top && drawn.right <= zone.right && drawn.bottom <= zone.bottom,
             qPrintable(QString("drawn (%1, %2)-(%3, %4), zone (%5, %6)-(%7, %8)")
                            .arg(drawn.left).arg(drawn.top).arg(drawn.right).arg(drawn.bottom)
                            .arg(zone.left).arg(zone.top).arg(zone.right).arg(zone.bottom)));
    QVERIFY(zone.bottom >= a.LowestPoint().y);
    a.View()->SetDraftPrinting(false);

    const QString path = Artefact("extent_network.dxf");
    QFile::remove(path);
    a.saveDialog.answer = path.toStdString();
    QVERIFY(a.Run(kelvor::cmd::FileDiagramDxfExport));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    // Every node a whole circle (the low one dashed), and the stop line's turned text.
    QStringList trimmed;
    for (const QString& line : lines) trimmed << line.trimmed();
    const QString dxf = trimmed.join('\n');
    QCOMPARE(dxf.count(QRegularExpression("\\n0\\nCIRCLE\\n")), 3);
    QVERIFY(dxf.contains(QRegularExpression("\\nCIRCLE\\n(?:(?!\\n0\\n).)*\\n6\\n", QRegularExpression::DotMatchesEverythingOption)));
    QVERIFY(dxf.contains(QRegularExpression("\\nTEXT\\n(?:(?!\\n0\\n).)*\\n1\\n1800(?:(?!\\n0\\n).)*\\n50\\n-?[1-9]",
                                            QRegularExpression::DotMatchesEverythingOption)));
  }

  // Selection is a state of the screen: a printed sheet and a report's diagram draw a selected
  // connector in the connectors' colour.
  void selectionIsNeverOnPaperOrInReports() {
    ExtentApp a;
    a.SelectConnector();
    QVERIFY(a.Doc()->GetNetwork().GetLinkConnectors()->FindConnector(a.connector)->GetGraphics().IsSelected());
    // On screen it shows.
    QImage screen(800, 800, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      CPainterDC dc(&painter);
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(254, 254);
      dc.SetViewportExt(96, 96);
      dc.SetWindowOrg(500, 500);
      CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
      PrepareRenderer(renderer, a.State(), false);
      renderer.Render(&dc, nullptr);
    }
    QVERIFY(screen.save(Artefact("extent_selected_screen.png")));
    QVERIFY(SelectionPixels(screen) > 0);

    a.StoredPages().AddPage(1)->GetZone().SetRect(500, 500, 3200, 2900);
    a.StoredPages().GetPage(1)->GetZone().SetScaleToFit(true);
    a.printPrompts.pdf = Artefact("extent_selected_print.pdf");
    QFile::remove(a.printPrompts.pdf);
    QVERIFY(a.Run(kelvor::cmd::FilePrint));
    QVERIFY(QFileInfo::exists(a.printPrompts.pdf));
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
      QSKIP("poppler's pdftoppm is not installed; scripts/setup.sh installs it");
    RunTool("pdftoppm", {"-png", "-r", "150", "-singlefile", a.printPrompts.pdf, Artefact("extent_selected_print")});
    const QImage sheet(Artefact("extent_selected_print.png"));
    QVERIFY(!sheet.isNull());
    QCOMPARE(SelectionPixels(sheet), 0);

    CKelvorNetworkDiagramReportFragment fragment(nullptr, 1001, 1);
    fragment.m_nFlowGroupId = a.Doc()->GetNetwork().GetCurrentFlowGroupId();
    fragment.PrepareFromDocument(nullptr);
    CReportDocument report;
    CReportParagraph* paragraph = report.AddSection()->AddParagraph();
    fragment.RenderDiagram(*a.Doc(), paragraph);
    const auto& picture = static_cast<const CReportDataEnhancedMetafile&>(*paragraph->GetDatas().GetAt(0));
    const std::vector<std::uint8_t>& bytes = picture.GetBytes();
    const CEmfSummary emf = SummariseEmf(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    QVERIFY(!emf.colours.isEmpty());
    QVERIFY(emf.colours.contains(COLORREF(Preferences().DefLinkConnectorColour)));
    QVERIFY(!emf.colours.contains(ExtentApp::kSelection));
    for (const QRect& r : emf.records)
      QVERIFY2(emf.header.contains(r), qPrintable(Describe(r) + " outside " + Describe(emf.header)));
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
