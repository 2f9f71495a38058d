#include "app/qt_user_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The program's messages are titled with its name.
QString Caption() { return QStringLiteral("Kelvor"); }

QMessageBox::Icon BoxIcon(CUserPrompts::Icon icon) {
  switch (icon) {
    case CUserPrompts::Icon::Information:
      return QMessageBox::Information;
    case CUserPrompts::Icon::Question:
      return QMessageBox::Question;
    case CUserPrompts::Icon::NoIcon:
      return QMessageBox::NoIcon;
    default:
      return QMessageBox::Warning;
  }
}
}  // namespace

// Messages quote files and their problems: shown as plain text, never as rich text.
int CQtUserPrompts::Ask(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, Caption(), QString::fromStdString(text), buttons, parent_);
  box.setTextFormat(Qt::PlainText);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return box.exec();
}

void CQtUserPrompts::ShowMessage(const std::string& text) { Ask(QMessageBox::Warning, text, QMessageBox::Ok); }

bool CQtUserPrompts::AskYesNo(const std::string& text) {
  return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool CQtUserPrompts::AskYesNoDefaultNo(const std::string& text) {
  return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CQtUserPrompts::ShowMessageWithIcon(const std::string& text, Icon icon) {
  Ask(BoxIcon(icon), text, QMessageBox::Ok);
}

bool CQtUserPrompts::AskYesNoDefaultNoWithIcon(const std::string& text, Icon icon) {
  return Ask(BoxIcon(icon), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool CQtUserPrompts::AskOkCancelDefaultCancel(const std::string& text) {
  return Ask(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

namespace {
CUserPrompts::Answer AnswerOf(int button) {
  return button == QMessageBox::Yes  ? CUserPrompts::Answer::Yes
         : button == QMessageBox::No ? CUserPrompts::Answer::No
                                     : CUserPrompts::Answer::Cancel;
}
}  // namespace

CUserPrompts::Answer CQtUserPrompts::AskYesNoCancel(const std::string& text) {
  return AnswerOf(Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}

CUserPrompts::Answer CQtUserPrompts::AskYesNoCancelDefaultCancel(const std::string& text) {
  return AnswerOf(
      Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel));
}

std::optional<std::string> CQtUserPrompts::AskOpenFileName(const std::string& title,
                                                           const std::string& filter,
                                                           const std::string& defaultSuffix) {
  return AskOpenFileNameIn(title, filter, defaultSuffix, std::string(), std::string());
}

std::optional<std::string> CQtUserPrompts::AskOpenFileNameIn(const std::string& title, const std::string& filter,
                                                             const std::string& defaultSuffix,
                                                             const std::string& folder, const std::string& name) {
  QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(folder),
                     QString::fromStdString(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QString suffix = QString::fromStdString(defaultSuffix);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!name.empty()) dialog.selectFile(QString::fromStdString(name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> CQtUserPrompts::AskSaveFileName(const std::string& title,
                                                           const std::string& proposedName,
                                                           const std::string& filter) {
  const QString name = QFileDialog::getSaveFileName(parent_, QString::fromStdString(title),
                                                    QString::fromStdString(proposedName),
                                                    QString::fromStdString(filter));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

bool CQtShellOpener::OpenWithRegisteredProgram(const std::string& path) {
  const QString file = QString::fromStdString(path);
  whyNot_.clear();
  if (!QFileInfo(file).isFile()) {
    whyNot_ = "The file does not exist.";
    return false;
  }
  const QString opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
  if (opener.isEmpty()) {
    whyNot_ = std::string("No program that opens files for the desktop is installed: ") + kOpener +
              " (of the package xdg-utils) was not found.";
    return false;
  }
  // The file as one argument, never through a shell.
  if (!QProcess::startDetached(opener, {QFileInfo(file).absoluteFilePath()})) {
    whyNot_ = std::string("The desktop's opener (") + kOpener + ") could not be started.";
    return false;
  }
  return true;
}

