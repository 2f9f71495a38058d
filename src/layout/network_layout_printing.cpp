// The network layout view's print-outs and exports: Print and Print Preview of the pages in use
// (one sheet per page through CSheetPrinter), the draft print of the whole network, the DXF
// export and the copy to the clipboard. Each draws the diagram through a picture that prepares
// a fresh layout renderer from the document at every drawing.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <functional>

#include "document/command_target.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "document/multi_view_app.h"
#include "layout/network_layout_view.h"
#include "layout/network_quick_print_preview.h"
#include "printing/print_pages.h"
#include "printing/renderer_to_dxf.h"
#include "platform/renderer.h"
#include "viewcore/zoom_pan.h"
#include "viewkit/print_prompts.h"
#include "viewkit/qt_save_file_dialog.h"
#include "viewkit/renderer_clipboard.h"
#include "viewkit/sheet_printer.h"
#include "viewkit/widget_dc.h"

namespace {

// The network diagram as a renderer of its own, for whatever draws renderers (sheets, the
// clipboard, the DXF export): every drawing prepares its layout renderer afresh. A picture at
// its true size maps the diagram's tenths of a millimetre onto the device's pixels per inch, as
// the view shows it at zoom 1; else the diagram's units are the device's (sheets map their
// own, and DXF keeps the diagram's coordinates).
class CLayoutPicture : public CRenderer {
public:
  using Prepare = std::function<void(CNetworkLayoutRenderer&)>;
  explicit CLayoutPicture(Prepare prepare, bool trueSize = false)
      : CRenderer(CRect{}), m_prepare(std::move(prepare)), m_bTrueSize(trueSize) {}

  void Draw() override {
    CDeviceContext& dc = *GetDC();
    // The mapping is saved so that the caller gets its device context back as it was. The restore
    // below follows the order of the setup: mode first, then extents, then origins.
    const int mode = dc.GetMapMode();
    const CSize windowExt = dc.GetWindowExt(), viewportExt = dc.GetViewportExt();
    const CPoint windowOrg = dc.GetWindowOrg(), viewportOrg = dc.GetViewportOrg();
    if (m_bTrueSize) {
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(kViewUnitsPerInch, kViewUnitsPerInch);
      // On a device with 96 pixels per inch, kViewUnitsPerInch diagram units cover 96 pixels. The
      // lower limit of 1 keeps a device that reports 0 from getting a zero extent.
      dc.SetViewportExt(std::max(1, dc.GetDeviceCaps(LOGPIXELSX)), std::max(1, dc.GetDeviceCaps(LOGPIXELSY)));
      dc.SetWindowOrg(0, 0);
      dc.SetViewportOrg(0, 0);
    }
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    m_prepare(renderer);
    renderer.Render(&dc, nullptr);
    if (m_bTrueSize) {
      dc.SetMapMode(mode);
      dc.SetWindowExt(windowExt);
      dc.SetViewportExt(viewportExt);
      dc.SetWindowOrg(windowOrg);
      dc.SetViewportOrg(viewportOrg);
    }
  }
  void GetBounds(CRect& bounds) override { bounds = MeasureDrawing(); }

private:
  // Called during Draw, so whatever the function captured must still exist then. The view's
  // lambdas capture the view itself.
  Prepare m_prepare;
  bool m_bTrueSize;
};

// Without application prompts the text is dropped silently.
void ShowMessage(const std::string& text) {
  if (CUserPrompts* prompts = CMultiViewApp::AppPrompts()) prompts->ShowMessage(text);
}

}  // namespace

void CNetworkLayoutView::AddPrintCommands() {
  // Asked again at each command update, so both commands follow the page list in use, which
  // SetDraftPrinting can switch. The draft print has no such test because it makes its own page.
  const auto enabledWithPages = [this](CCommandUpdate& update) { update.Enable(PrintPagesInUse().GetCount() > 0); };
  AddCommand(kelvor::cmd::FilePrint, [this] { PrintPages(); }, enabledWithPages);
  AddCommand(kelvor::cmd::FilePrintPreview, [this] { PrintPreview(); }, enabledWithPages);
  AddCommand(kelvor::cmd::DraftPrintEntireNetwork, [this] { DraftPrintEntireNetwork(); });
  AddCommand(kelvor::cmd::FileDiagramDxfExport, [this] { ExportDxf(); }, [this](CCommandUpdate& update) {
    update.Enable(CanExportDxf());
    update.SetText(DxfExportText());
  });
  AddCommand(kelvor::cmd::FileCopyDiagram, [this] { CopyDiagram(); }, [this](CCommandUpdate& update) {
    update.Enable(CanCopyDiagram());
    update.SetText(CopyDiagramText());
  });
}

// Answers false for the print and export commands while another subwindow is the current one,
// before the base class is asked. If the main frame, its MDI area or this view's own window cannot
// be found, the test is skipped and the base class decides.
bool CNetworkLayoutView::OnUpdateCommand(int id, CCommandUpdate& update) {
  switch (id) {
    case kelvor::cmd::FilePrint:
    case kelvor::cmd::FilePrintPreview:
    case kelvor::cmd::DraftPrintEntireNetwork:
    case kelvor::cmd::FileDiagramDxfExport:
    case kelvor::cmd::FileCopyDiagram: {
      const CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
      const QMdiSubWindow* window = GetMDIChildOfView(this);
      if (main != nullptr && main->MdiArea() != nullptr && window != nullptr &&
          main->MdiArea()->currentSubWindow() != window)
        return false;
      break;
    }
    default: break;
  }
  return CScrollPanView::OnUpdateCommand(id, update);
}

void CNetworkLayoutView::SetDraftPrinting(bool draft) {
  m_bDraftPrinting = draft;
  InvalidateDiagram();
}

// Gives a reference into the document, or to one shared empty list when there is no document, so
// callers can count pages without a null check.
CPrintPages& CNetworkLayoutView::PrintPagesInUse() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) {
    // A view without a document prints nothing.
    static CPrintPages none;
    return none;
  }
  CKelvorDocData& data = doc->GetDocData();
  return m_bDraftPrinting ? data.GetDraftPrintPages() : data.GetPrintPages();
}

// Clears the hover fields in a copy of the display state, so prints and measurements do not depend
// on where the mouse rests.
void CNetworkLayoutView::PrepareRendererWithoutHover(CNetworkLayoutRenderer& renderer, bool printing) const {
  CNetworkLayoutDisplayState state = DisplayState();
  state.hoverLinkNumber.reset();
  state.hoverConnectorKey.reset();
  PrepareRenderer(renderer, state, printing);
}

void CNetworkLayoutView::PrepareExportRenderer(CNetworkLayoutRenderer& renderer) const {
  PrepareRenderer(renderer, DisplayState(), false);
}

// Prefers the application's printer. Failing that, the view makes one at first need and keeps it,
// so choices made in one print dialog are still there for the next.
QPrinter& CNetworkLayoutView::Printer() {
  if (CMultiViewApp* app = CMultiViewApp::Instance())
    if (QPrinter* printer = app->GetPrinter()) return *printer;
  if (!m_pOwnPrinter) m_pOwnPrinter = std::make_shared<QPrinter>(QPrinter::HighResolution);
  return *m_pOwnPrinter;
}

// Prompts set on the view take precedence; otherwise one desktop object, made at the first call,
// serves every view.
CPrintPrompts& CNetworkLayoutView::PrintPrompts() const {
  static CQtPrintPrompts desktop;
  return m_pPrintPrompts != nullptr ? *m_pPrintPrompts : desktop;
}

// False stands for no pages, a cancelled dialog and a failed print alike; only the failed print
// shows a message.
bool CNetworkLayoutView::PrintPages() {
  CKelvorDoc* doc = Doc();
  CPrintPages& pages = PrintPagesInUse();
  if (doc == nullptr || pages.GetCount() == 0) return false;
  QPrinter& printer = Printer();
  NamePdfFileWhenNoPrinter(printer, doc->GetPathName());
  // Every page is offered afresh; the dialog narrows the range.
  printer.setPrintRange(QPrinter::AllPages);
  // The printer outlives this call, so a range picked in an earlier dialog would otherwise still
  // be set.
  printer.setFromTo(0, 0);
  if (!PrintPrompts().AskPrint(printer, 1, pages.GetCount(), this)) return false;
  CLayoutPicture picture([this](CNetworkLayoutRenderer& r) { PrepareRendererWithoutHover(r, true); });
  CSheetPrinter sheets(doc->GetDocData(), pages, picture);
  if (sheets.Print(printer)) return true;
  ShowMessage(kPrintFailedMessage);
  return false;
}

void CNetworkLayoutView::PrintPreview() {
  CKelvorDoc* doc = Doc();
  CPrintPages& pages = PrintPagesInUse();
  if (doc == nullptr || pages.GetCount() == 0) return;
  QPrinter& printer = Printer();
  NamePdfFileWhenNoPrinter(printer, doc->GetPathName());
  CLayoutPicture picture([this](CNetworkLayoutRenderer& r) { PrepareRendererWithoutHover(r, true); });
  CSheetPrinter sheets(doc->GetDocData(), pages, picture);
  // The dialog is declared last and so destroyed first, before the sheet printer and the picture
  // it was made from.
  const std::unique_ptr<QPrintPreviewDialog> preview = sheets.MakePreviewDialog(printer, this);
  PrintPrompts().RunPreview(*preview);
}

// Builds a one-page draft from scratch, sizes its zone to the measured diagram and previews it.
// Draft printing is turned on first, so PrintPagesInUse already hands out the draft pages.
void CNetworkLayoutView::DraftPrintEntireNetwork() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return;
  SetDraftPrinting(true);
  CPrintPages& draft = doc->GetDocData().GetDraftPrintPages();
  draft.RemoveAllPages();
  CPrintPage* page = draft.AddPage(1);
  page->SetTitleBlockPosition(CPrintPage::TitleBlockNone);
  page->SetOrientation(CPrintPage::Landscape);
  page->GetZone().SetScaleToFit(true);
  page->GetZone().SetCropToPrintZone(true);
  // The zone is the whole diagram as the view measures it, without print zones, selection
  // marks or background.
  CRect bounds;
  {
    // The measuring context and renderer end with this block, before the printer is touched.
    // Passing bounds to Render collects the extent of the drawing. The measure settings come after
    // the general preparation so that they have the last word.
    CWidgetDC dc(this);
    OnPrepareDC(dc);
    CNetworkLayoutRenderer renderer(nullptr, nullptr, nullptr, nullptr);
    PrepareRendererWithoutHover(renderer, false);
    SetDraftPrintMeasureSettings(renderer);
    renderer.Render(&dc, &bounds);
  }
  page->GetZone().SetRect(bounds.Normalized());

  QPrinter& printer = Printer();
  NamePdfFileWhenNoPrinter(printer, doc->GetPathName());
  CLayoutPicture picture([this](CNetworkLayoutRenderer& r) { PrepareRendererWithoutHover(r, true); });
  CSheetPrinter sheets(doc->GetDocData(), draft, picture);
  CNetworkQuickPrintPreviewView preview(*this, sheets, printer, this);
  PrintPrompts().RunPreview(preview.Dialog());
}

// --- Copy and DXF export ---

QString CNetworkLayoutView::CopyDiagramText() const { return QStringLiteral("Copy Network Diagram To Clipboard"); }

bool CNetworkLayoutView::CanCopyDiagram() const { return Doc() != nullptr; }

void CNetworkLayoutView::CopyDiagram() {
  if (Doc() == nullptr) return;
  // The clipboard picture is drawn at true size, hence the last argument; the DXF picture leaves
  // it off and keeps diagram units.
  CLayoutPicture picture(
      [this](CNetworkLayoutRenderer& r) {
        PrepareExportRenderer(r);
        SetClipboardCopySettings(r);
      },
      true);
  CopyRendererToClipboard(picture);
}

QString CNetworkLayoutView::DxfExportText() const { return QStringLiteral("Network Diagram DXF Export"); }

bool CNetworkLayoutView::CanExportDxf() const { return Doc() != nullptr; }

void CNetworkLayoutView::ExportDxf() {
  CKelvorDoc* doc = Doc();
  if (doc == nullptr) return;
  CLayoutPicture picture([this](CNetworkLayoutRenderer& r) {
    PrepareExportRenderer(r);
    SetDxfExportSettings(r);
  });
  CQtSaveFileDialog desktop(this);
  CRendererToDxf exporter(picture, m_pSaveDialog != nullptr ? *m_pSaveDialog : desktop);
  // Only a failure is reported; any other result ends quietly.
  if (exporter.Export(doc->GetExportName(), kDxfNameSuffix) == CRendererToDxf::EResult::Failed)
    ShowMessage(exporter.Error());
}
