#pragma once
// The preview of "Draft Print Entire Network...": the layout view's one-page draft list on the
// program's printer. Whether the preview is closed or printed from, the view's draft flag is
// cleared once it finishes, so that Print and Print Preview use the stored print pages again.
#include <memory>

class CNetworkLayoutView;
class CSheetPrinter;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

class CNetworkQuickPrintPreviewView {
public:
  // The sheets (the draft list's) must outlive the preview; the view may go first.
  CNetworkQuickPrintPreviewView(CNetworkLayoutView& view, CSheetPrinter& sheets, QPrinter& printer, QWidget* parent);
  ~CNetworkQuickPrintPreviewView();
  CNetworkQuickPrintPreviewView(const CNetworkQuickPrintPreviewView&) = delete;
  CNetworkQuickPrintPreviewView& operator=(const CNetworkQuickPrintPreviewView&) = delete;

  QPrintPreviewDialog& Dialog() { return *m_dialog; }

private:
  std::unique_ptr<QPrintPreviewDialog> m_dialog;
};
