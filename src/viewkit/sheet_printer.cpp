#include "viewkit/sheet_printer.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

#include "platform/renderer.h"
#include "printing/print_pages.h"
#include "printing/print_sheet.h"
#include "printing/printable_document.h"
#include "viewkit/painter_dc.h"

namespace {

QPageLayout::Orientation OrientationOf(const CPrintPage& page) {
  return page.GetOrientation() == CPrintPage::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// A sheet of the other orientation shown on a preview page: the painter is scaled so that the
// whole sheet fits the page, and the context reports the sheet's own paper and margins.
class CTurnedSheetDC : public CPainterDC {
public:
  CTurnedSheetDC(QPainter* painter, const QRect& paper, const QRect& printable)
      : CPainterDC(painter), m_paper(paper), m_printable(printable) {}

  int GetDeviceCaps(int index) const override {
    switch (index) {
      case PHYSICALWIDTH: return m_paper.width();
      case PHYSICALHEIGHT: return m_paper.height();
      case PHYSICALOFFSETX: return m_printable.left() - m_paper.left();
      case PHYSICALOFFSETY: return m_printable.top() - m_paper.top();
      case HORZRES: return m_printable.width();
      case VERTRES: return m_printable.height();
      default: return CPainterDC::GetDeviceCaps(index);
    }
  }

private:
  QRect m_paper, m_printable;
};

}  // namespace

CSheetPrinter::CSheetPrinter(CPrintableDocument& document, CPrintPages& pages, CRenderer& renderer)
    : m_document(document), m_pages(pages), m_renderer(renderer) {}

bool CSheetPrinter::Print(QPrinter& printer) {
  int first = 1, last = m_pages.GetCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(first, printer.fromPage());
    last = std::min(last, std::max(printer.fromPage(), printer.toPage()));
  }
  if (first > last) return false;

  // The orientation is set before each sheet begins: before the painter starts the first one
  // and before each new page after it.
  printer.setPageOrientation(OrientationOf(*m_pages.GetPage(first)));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The print preview lays every page out on the paper the printer has at the end, so there the
  // paper keeps the first sheet's orientation and a sheet of the other one is shown turned to fit.
  const bool preview = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
  for (int position = first; position <= last; ++position) {
    CPrintPage* page = m_pages.GetPage(position);
    if (position > first) {
      if (!preview) printer.setPageOrientation(OrientationOf(*page));
      if (!printer.newPage()) return false;
    }
    if (preview && OrientationOf(*page) != printer.pageLayout().orientation()) {
      const int dpi = printer.resolution();
      const QPageLayout layout = printer.pageLayout();
      QPageLayout turned = layout;
      turned.setOrientation(OrientationOf(*page));
      const QRect paper = layout.fullRectPixels(dpi), printable = layout.paintRectPixels(dpi);
      const QRect sheet = turned.fullRectPixels(dpi), sheetPrintable = turned.paintRectPixels(dpi);
      const double scale = std::min(double(paper.width()) / sheet.width(), double(paper.height()) / sheet.height());
      painter.save();
      painter.translate(paper.left() - printable.left() + (paper.width() - scale * sheet.width()) / 2,
                        paper.top() - printable.top() + (paper.height() - scale * sheet.height()) / 2);
      painter.scale(scale, scale);
      painter.setPen(QPen(Qt::gray, 0));
      painter.drawRect(QRect(0, 0, sheet.width() - 1, sheet.height() - 1));
      painter.translate(sheetPrintable.left() - sheet.left(), sheetPrintable.top() - sheet.top());
      {
        CTurnedSheetDC dc(&painter, sheet, sheetPrintable);
        PrintSheet(dc, m_document, *page, m_renderer);
      }
      painter.restore();
      continue;
    }
    // A fresh context for every sheet: paper size and margins follow the orientation.
    CPainterDC dc(&painter);
    PrintSheet(dc, m_document, *page, m_renderer);
  }
  return painter.end();
}

bool CSheetPrinter::PrintToPdf(const QString& path) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  return Print(printer);
}

namespace {

std::unique_ptr<QPrintPreviewDialog> PaintedBy(CSheetPrinter& sheets, std::unique_ptr<QPrintPreviewDialog> dialog) {
  QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                   [&sheets](QPrinter* printer) { sheets.Print(*printer); });
  return dialog;
}

}  // namespace

std::unique_ptr<QPrintPreviewDialog> CSheetPrinter::MakePreviewDialog(QWidget* parent) {
  return PaintedBy(*this, std::make_unique<QPrintPreviewDialog>(parent));
}

std::unique_ptr<QPrintPreviewDialog> CSheetPrinter::MakePreviewDialog(QPrinter& printer, QWidget* parent) {
  return PaintedBy(*this, std::make_unique<QPrintPreviewDialog>(&printer, parent));
}
