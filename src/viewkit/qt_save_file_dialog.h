#pragma once
// The desktop's save-file dialog behind CSaveFileDialog: the exporting views' default.
#include "printing/renderer_to_dxf.h"

class QWidget;

class CQtSaveFileDialog : public CSaveFileDialog {
public:
  explicit CQtSaveFileDialog(QWidget* parent) : m_parent(parent) {}
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override;

private:
  QWidget* m_parent;
};
