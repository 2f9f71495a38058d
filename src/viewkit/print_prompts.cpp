/*
 * Runs Qt's print dialogs modally and works out the output file name for a printer that writes
 * PDF.
 */
#include "viewkit/print_prompts.h"

#include <QAbstractPrintDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

bool CQtPrintPrompts::AskPrint(QPrinter& printer, int firstPage, int lastPage, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(firstPage, lastPage);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  return dialog.exec() == QDialog::Accepted;
}

void CQtPrintPrompts::RunPreview(QPrintPreviewDialog& preview) { preview.exec(); }

std::string PrintPdfFileName(const std::string& documentPath, const std::string& documentsFolder) {
  if (documentPath.empty()) return QDir(QString::fromStdString(documentsFolder)).filePath("Network.pdf").toStdString();
  const QFileInfo file(QString::fromStdString(documentPath));
  // Just the last extension is dropped: "/a/plan.v2.net" gives "/a/plan.v2.pdf".
  return QDir(file.path()).filePath(file.completeBaseName() + ".pdf").toStdString();
}

void NamePdfFileWhenNoPrinter(QPrinter& printer, const std::string& documentPath) {
  // The name last proposed follows the document; one the user chose stays.
  static QString proposed;
  if (printer.outputFormat() != QPrinter::PdfFormat) return;
  // An empty name or the last proposal may be replaced; a different name counts as the user's. The
  // proposal is static, so it is shared between printers: one still holding "/a/x.pdf" from the
  // last call gets "/a/y.pdf" when document "/a/y.net" prints next.
  if (!printer.outputFileName().isEmpty() && printer.outputFileName() != proposed) return;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  proposed = QString::fromStdString(PrintPdfFileName(documentPath, documents.toStdString()));
  printer.setOutputFileName(proposed);
}
