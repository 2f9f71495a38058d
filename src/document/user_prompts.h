#pragma once
// Questions and messages to the user, and the hand-over of files to other programs,
// behind small interfaces so that the code behind them is testable without a display.
#include <functional>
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

  // The same hand-over, also told the desktop's answer. False at once as above; otherwise the
  // opener runs while the window goes on, and when it fails or gives no answer in time `failed`
  // is called later, on the window's thread, with what went wrong in words for the user ("no
  // program to show PDF files is set up on this desktop"). A success calls nothing. Openers that
  // know the outcome at once answer through the result alone.
  using FailureReport = std::function<void(const std::string& why)>;
  virtual bool OpenWatched(const std::string& path, FailureReport failed) {
    (void)failed;
    return OpenWithRegisteredProgram(path);
  }
};

// What the user reads when a file handed to the desktop is not shown: what the file is, why, the
// file's full path and its folder, so that it can be opened by hand.
inline std::string FileNotShownMessage(const std::string& what, const std::string& path, const std::string& why) {
  const std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  std::string text = what + " could not be opened";
  if (!why.empty()) text += ": " + why + (why.back() == '.' ? "" : ".");
  return text + "\n\nThe file:\n" + path + "\n\nIn the folder:\n" + folder;
}
