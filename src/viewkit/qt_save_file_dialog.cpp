/*
 * Carries a save request over to a modal Qt file dialog and returns the chosen path, or nothing
 * when the user cancels.
 */
#include "viewkit/qt_save_file_dialog.h"

#include <QFileDialog>

std::optional<std::string> CQtSaveFileDialog::AskSaveFileName(const CSaveFileRequest& request) {
  QFileDialog dialog(m_parent, QString::fromStdString(request.title), QString(), QString::fromStdString(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt adds this suffix to a name typed without one: "plan" with "dxf" comes back as "plan.dxf".
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  dialog.selectFile(QString::fromStdString(request.proposedName));
  // Qt asks before replacing an existing file unless told not to.
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}
