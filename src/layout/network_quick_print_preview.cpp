#include "layout/network_quick_print_preview.h"

#include <QPointer>
#include <QPrintPreviewDialog>

#include "layout/network_layout_view.h"
#include "viewkit/sheet_printer.h"

CNetworkQuickPrintPreviewView::CNetworkQuickPrintPreviewView(CNetworkLayoutView& view, CSheetPrinter& sheets,
                                                             QPrinter& printer, QWidget* parent)
    : m_dialog(sheets.MakePreviewDialog(printer, parent)) {
  m_dialog->setWindowTitle(QStringLiteral("Draft Print Entire Network"));
  // Printing from the preview paints the sheet on the printer before the dialog finishes, so
  // the draft list is still the one in use then.
  QObject::connect(m_dialog.get(), &QDialog::finished, m_dialog.get(), [layout = QPointer<CNetworkLayoutView>(&view)] {
    if (layout) layout->SetDraftPrinting(false);
  });
}

CNetworkQuickPrintPreviewView::~CNetworkQuickPrintPreviewView() = default;
