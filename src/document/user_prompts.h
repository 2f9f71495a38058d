#pragma once
// Questions and messages to the user, and the hand-over of files to other programs,
// behind small interfaces so that the code behind them is testable without a display.
#include <optional>
#include <string>

class CUserPrompts {
public:
  enum class Answer { Yes, No, Cancel };
  virtual ~CUserPrompts() = default;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A Yes/No question with the question icon; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The same with No as the default button, for questions whose Yes cannot be taken back lightly.
  virtual bool AskYesNoDefaultNo(const std::string& text) { return AskYesNo(text); }
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
  // The same with Cancel as the default button, for questions whose Yes loses someone's work.
  virtual Answer AskYesNoCancelDefaultCancel(const std::string& text) { return AskYesNoCancel(text); }
  // Messages and questions that name their icon (ShowMessage's is the warning icon; NoIcon shows
  // none).
  enum class Icon { Information, Warning, Question, NoIcon };
  virtual void ShowMessageWithIcon(const std::string& text, Icon icon) {
    (void)icon;
    ShowMessage(text);
  }
  // A Yes/No question with the icon given and No as the default button.
  virtual bool AskYesNoDefaultNoWithIcon(const std::string& text, Icon icon) {
    (void)icon;
    return AskYesNoDefaultNo(text);
  }
  // An OK/Cancel question with Cancel as the default button; true for OK.
  virtual bool AskOkCancelDefaultCancel(const std::string& text) { return AskYesNoDefaultNo(text); }
  // File dialogs; nullopt when cancelled. filter: "Name (*.ext);;Other (*)".
  virtual std::optional<std::string> AskOpenFileName(const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& defaultSuffix) = 0;
  // The same, opening in a folder with a file name filled in (either may be empty).
  virtual std::optional<std::string> AskOpenFileNameIn(const std::string& title, const std::string& filter,
                                                       const std::string& defaultSuffix, const std::string& folder,
                                                       const std::string& name) {
    (void)folder;
    (void)name;
    return AskOpenFileName(title, filter, defaultSuffix);
  }
  virtual std::optional<std::string> AskSaveFileName(const std::string& title,
                                                     const std::string& proposedName,
                                                     const std::string& filter) = 0;
};

class CShellOpener {
public:
  virtual ~CShellOpener() = default;
  // Opens the file with the program the desktop registers for it; false when the file
  // is missing or no program could be started.
  virtual bool OpenWithRegisteredProgram(const std::string& path) = 0;
  // Why the last OpenWithRegisteredProgram failed, in words for the user (the missing file, the
  // missing opener); empty when the opener cannot tell.
  virtual std::string WhyNotOpened() const { return {}; }
};
