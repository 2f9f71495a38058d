#pragma once
// Fakes for the user prompts and the shell, for tests of the framework and of the program.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "document/user_prompts.h"

// Records every message and answers questions from a queue (default: No / Cancel).
class FakePrompts : public CUserPrompts {
public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return Pop(yesNo, false);
  }
  Answer AskYesNoCancel(const std::string& text) override {
    questions.push_back(text);
    return Pop(yesNoCancel, Answer::Cancel);
  }
  void ShowMessageWithIcon(const std::string& text, Icon icon) override {
    messageIcons.push_back(icon);
    ShowMessage(text);
  }
  bool AskYesNoDefaultNoWithIcon(const std::string& text, Icon icon) override {
    questionIcons.push_back(icon);
    return AskYesNoDefaultNo(text);
  }
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string&,
                                             const std::string&) override {
    dialogTitles.push_back(title);
    return Pop(fileNames, std::optional<std::string>());
  }
  std::optional<std::string> AskOpenFileNameIn(const std::string& title, const std::string& filter,
                                               const std::string& suffix, const std::string& folder,
                                               const std::string& name) override {
    openFolders.push_back(folder);
    openNames.push_back(name);
    return AskOpenFileName(title, filter, suffix);
  }
  bool AskYesNoDefaultNo(const std::string& text) override {
    ++defaultNoQuestions;
    return AskYesNo(text);
  }
  Answer AskYesNoCancelDefaultCancel(const std::string& text) override {
    ++defaultCancelQuestions;
    return AskYesNoCancel(text);
  }
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& proposed,
                                             const std::string&) override {
    dialogTitles.push_back(title);
    proposedNames.push_back(proposed);
    return Pop(fileNames, std::optional<std::string>());
  }

  std::vector<std::string> messages, questions, dialogTitles, proposedNames;
  std::vector<Icon> messageIcons, questionIcons;  // of the messages and questions that name one
  std::vector<std::string> openFolders, openNames;  // where AskOpenFileNameIn started
  int defaultNoQuestions = 0;                        // questions asked with No as the default
  int defaultCancelQuestions = 0;                    // and with Cancel as the default
  std::deque<bool> yesNo;
  std::deque<Answer> yesNoCancel;
  std::deque<std::optional<std::string>> fileNames;

private:
  template <class T, class D>
  static T Pop(std::deque<T>& q, D fallback) {
    if (q.empty()) return fallback;
    T v = q.front();
    q.pop_front();
    return v;
  }
};

// Opens only the files it is told exist; remembers what it was asked to open.
class FakeShell : public CShellOpener {
public:
  bool OpenWithRegisteredProgram(const std::string& path) override {
    opened.push_back(path);
    for (const auto& f : existing)
      if (f == path) return true;
    return false;
  }
  std::string WhyNotOpened() const override { return why; }
  std::vector<std::string> existing, opened;
  std::string why;  // the opener's reason for a file it did not open
};
