#pragma once
// The print dialog and the print preview of the views that print, behind an interface: the
// desktop shows Qt's dialogs, the tests answer with a script (a PDF file, a look at the preview,
// its Print or Close).
#include <string>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

class CPrintPrompts {
public:
  virtual ~CPrintPrompts() = default;
  // Asks where and what to print, pages firstPage to lastPage offered; the choices go into the
  // printer. False when the user cancels.
  virtual bool AskPrint(QPrinter& printer, int firstPage, int lastPage, QWidget* parent) = 0;
  // Shows the preview until it is closed or printed from; its finished signal follows either.
  virtual void RunPreview(QPrintPreviewDialog& preview) = 0;
};

// The desktop's dialogs.
class CQtPrintPrompts : public CPrintPrompts {
public:
  bool AskPrint(QPrinter& printer, int firstPage, int lastPage, QWidget* parent) override;
  void RunPreview(QPrintPreviewDialog& preview) override;
};

// The printers come from the print system (CUPS); without any, Qt prints to a PDF file. That
// file is named after the document (its path with ".pdf" in place of its last extension;
// "Network.pdf" in the user's documents folder for a document never saved) unless the user has
// chosen another; a name this proposed follows the document that prints next.
void NamePdfFileWhenNoPrinter(QPrinter& printer, const std::string& documentPath);
// The PDF file name proposed for a document's print-out (see above); documentsFolder is used
// for a document without a path.
std::string PrintPdfFileName(const std::string& documentPath, const std::string& documentsFolder);
