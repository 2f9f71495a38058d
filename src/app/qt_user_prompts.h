#pragma once
// The user prompts and shell hand-over on the desktop (message boxes, file dialogs).
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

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
//
// The opener's answer is awaited without holding the window: its exit status comes back through
// the event loop. A status other than 0 is a failure in the opener's words (3: nothing on this
// desktop shows files of the type). An opener that has not answered after AnswerTime is a failure
// too, unless it is waiting on a program it started for the file (a plain desktop's xdg-open
// waits for the viewer it runs): that one is left to run and nothing is said. An opener that gave
// no answer is ended with what it started.
class CQtShellOpener : public CShellOpener {
public:
  static constexpr const char* kOpener = "xdg-open";
  static constexpr int kAnswerTimeMs = 10000;

  CQtShellOpener();
  ~CQtShellOpener() override;
  bool OpenWithRegisteredProgram(const std::string& path) override;
  bool OpenWatched(const std::string& path, FailureReport failed) override;
  std::string WhyNotOpened() const override { return whyNot_; }

  // How long the opener may take to answer (tests shorten it).
  void SetAnswerTime(int milliseconds) { answerTimeMs_ = milliseconds; }
  // Openers started and not yet answered or let go.
  int Waiting() const;

private:
  std::string whyNot_;
  int answerTimeMs_ = kAnswerTimeMs;
  // Parent of the openers' processes while they run.
  std::unique_ptr<QObject> processes_;
};
