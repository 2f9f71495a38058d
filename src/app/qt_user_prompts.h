#pragma once
// The user prompts and shell hand-over on the desktop (message boxes, file dialogs).
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "document/user_prompts.h"

class CQtUserPrompts : public CUserPrompts {
public:
  // Dialogs are parented to the main window once it exists.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool AskYesNoDefaultNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  void ShowMessageWithIcon(const std::string& text, Icon icon) override;
  bool AskYesNoDefaultNoWithIcon(const std::string& text, Icon icon) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& filter,
                                             const std::string& defaultSuffix) override;
  std::optional<std::string> AskOpenFileNameIn(const std::string& title, const std::string& filter,
                                               const std::string& defaultSuffix, const std::string& folder,
                                               const std::string& name) override;
  std::optional<std::string> AskSaveFileName(const std::string& title,
                                             const std::string& proposedName,
                                             const std::string& filter) override;
  bool AskOkCancelDefaultCancel(const std::string& text) override;

private:
  int Ask(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

  QPointer<QWidget> parent_;
};

class CQtShellOpener : public CShellOpener {
public:
  bool OpenWithRegisteredProgram(const std::string& path) override;
};
