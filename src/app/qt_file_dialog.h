#pragma once
// The desktop file dialog of the document manager: a Qt file dialog with the type list and,
// in a save dialog, the "Embed TRANSYT results (for use in Kelvor Reader)" check box.
#include <QPointer>

#include "app/kelvor_doc_manager.h"

class QWidget;

class CQtFileDialogView : public CFileDialogView {
public:
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  bool DoModal(CKelvorFileDialog& dialog) override;

private:
  QPointer<QWidget> parent_;
};
