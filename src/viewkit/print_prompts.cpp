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
  return QDir(file.path()).filePath(file.completeBaseName() + ".pdf").toStdString();
}

void NamePdfFileWhenNoPrinter(QPrinter& printer, const std::string& documentPath) {
  if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) return;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  printer.setOutputFileName(QString::fromStdString(PrintPdfFileName(documentPath, documents.toStdString())));
}
