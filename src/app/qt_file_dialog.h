#pragma once
// The desktop file dialog of the document manager: a Qt file dialog with the type list and,
// in a save dialog, the "Embed TRANSYT results (for use in Kelvor Reader)" check box. A save
// dialog asks its own question before a file is replaced, which says when the file is read-only
// (ReplaceQuestion); No goes back to the dialog.
#include <QPointer>
#include <string>

#include "app/kelvor_doc_manager.h"

class QWidget;

class CQtFileDialogView : public CFileDialogView {
public:
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  bool DoModal(CKelvorFileDialog& dialog) override;
  static std::string ReplaceQuestion(const std::string& path);

private:
  QPointer<QWidget> parent_;
};
