#pragma once
// The dialogs of the update notice check: "Announcement", which shows a notice as plain
// text, and the first-start question whether to check automatically.
#include <QDialog>

#include "cards/update_notice.h"

class CUserPrompts;
class QLabel;
class QPushButton;

// "Announcement": the notice's caption and text; the text is outside input and is never
// read as rich text.
class CUpdateNotificationDlg : public QDialog {
  Q_OBJECT
public:
  CUpdateNotificationDlg(const QString& header, const QString& text, QWidget* parent = nullptr);
  QLabel* TextLabel() const { return text_; }
  QPushButton* OkButton() const { return ok_; }

private:
  QLabel* text_;
  QPushButton* ok_;
};

// "Automatically Check For Program Updates ?" with Yes and No.
class CUpdateQuestionDlg : public QDialog {
  Q_OBJECT
public:
  explicit CUpdateQuestionDlg(QWidget* parent = nullptr);
  QPushButton* NoButton() const { return no_; }

private:
  QPushButton* yes_;
  QPushButton* no_;
};

// The check's prompts on the desktop: the two dialogs above, messages through the
// application's prompts.
class CQtUpdateNotificationPrompts : public CUpdateNotificationPrompts {
public:
  CQtUpdateNotificationPrompts(CUserPrompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}
  void ShowNotice(const std::string& header, const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  bool AskAutomaticCheck() override;

private:
  CUserPrompts& prompts_;
  QWidget* parent_;
};
