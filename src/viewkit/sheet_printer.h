#pragma once
// Prints print pages on a printer, one sheet per page in page order: each sheet takes its page's
// paper orientation, its frame and title block, and the part of the diagram its print zone
// shows, drawn by the renderer the caller hands in (the layout view's). The same printing paints
// the print preview and the PDF file that stands for printing to a file.
#include <QString>

#include <memory>

class CPrintableDocument;
class CPrintPages;
class CRenderer;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

class CSheetPrinter {
public:
  // Nothing is owned; all three must outlive the printer and any preview made by it.
  CSheetPrinter(CPrintableDocument& document, CPrintPages& pages, CRenderer& renderer);

  // Prints the pages (those of the range chosen in a print dialog, else all) on the printer.
  // False when there is nothing to print or the printer cannot be started.
  bool Print(QPrinter& printer);
  // Prints every page into a PDF file; false when the file cannot be written.
  bool PrintToPdf(const QString& path);
  // The print preview of the pages, painted by Print; not shown yet.
  std::unique_ptr<QPrintPreviewDialog> MakePreviewDialog(QWidget* parent = nullptr);
  // The same on the given printer (the program's), which its Print button prints on.
  std::unique_ptr<QPrintPreviewDialog> MakePreviewDialog(QPrinter& printer, QWidget* parent);

private:
  CPrintableDocument& m_document;
  CPrintPages& m_pages;
  CRenderer& m_renderer;
};
