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
  Answer AskYesNoCancelDefaultCancel(const std::string& text) override;
  void ShowMessageWithIcon(const std::string& text, Icon icon) override;
  bool AskYesNoDefaultNoWithIcon(const std::string& text, Icon icon) override;
  bool AskOkCancelDefaultCancel(const std::string& text) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& filter,
                                             const std::string& defaultSuffix) override;
  std::optional<std::string> AskOpenFileNameIn(const std::string& title, const std::string& filter,
                                               const std::string& defaultSuffix, const std::string& folder,
                                               const std::string& name) override;
  std::optional<std::string> AskSaveFileName(const std::string& title,
                                             const std::string& proposedName,
                                             const std::string& filter) override;

private:
  int Ask(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

  QPointer<QWidget> parent_;
};

// Hands a file to the desktop's opener, xdg-open (of the package xdg-utils), which starts the
// program the desktop has for the file's type. Without xdg-open nothing is started (rather than
// a web browser, as Qt's own fallback would) and WhyNotOpened says so.
class CQtShellOpener : public CShellOpener {
public:
  static constexpr const char* kOpener = "xdg-open";
  bool OpenWithRegisteredProgram(const std::string& path) override;
  std::string WhyNotOpened() const override { return whyNot_; }

private:
  std::string whyNot_;
};
