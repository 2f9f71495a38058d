/*
 * Puts the update check's notices and its yes-or-no question on screen. The prompts class builds
 * each dialog on the stack, runs it modally and returns when the user has closed it, so the check
 * waits for the answer. Plain messages bypass these dialogs and go to the application's prompts
 * object, which is held by reference and must outlive this one.
 */
#include "app/update_check.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "document/user_prompts.h"

CUpdateNotificationDlg::CUpdateNotificationDlg(const QString& header, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Announcement"));
  // The caption comes from the notice; a notice without one still has a title.
  setWindowTitle(header.isEmpty() ? QStringLiteral("Announcement") : header);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("NoticeText"));
  // A label left at its default format guesses whether its text is rich text. With this set, a
  // notice containing "<b>" shows those characters as they are.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setText(text);
  // A long notice scrolls instead of growing the dialog past the screen.
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(text_);
  // The label follows the width of the scroll area, so long lines wrap there and the notice
  // scrolls by height.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumSize(420, 120);
  scroll->setMaximumHeight(480);
  layout->addWidget(scroll);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  ok_->setDefault(true);
  ok_->setFocus();
}

CUpdateQuestionDlg::CUpdateQuestionDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AutomaticUpdateCheck"));
  setWindowTitle(QStringLiteral("Automatically Check For Program Updates ?"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  body->addWidget(icon);
  auto* texts = new QVBoxLayout;
  for (const char* text :
       {"This program can automatically check over the internet to see if any program updates are available.  "
        "You can choose how often you wish to check, e.g weekly, monthly.",
        "Click Yes if you would like to automatically check for updates.  You will be able to set the frequency "
        "of checks using File->Options.",
        "Click No if you would not like to automatically check for updates.  You can change your mind later "
        "using File->Options."}) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  texts->addStretch(1);
  body->addLayout(texts, 1);
  layout->addLayout(body);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
  yes_ = buttons->button(QDialogButtonBox::Yes);
  no_ = buttons->button(QDialogButtonBox::No);
  // Yes ends the dialog as accepted and No as rejected. Escape and the window's close button also
  // reject, so leaving without an answer counts as No.
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(460);
}

// Both strings are read as UTF-8. The call returns only after the notice is closed.
void CQtUpdateNotificationPrompts::ShowNotice(const std::string& header, const std::string& text) {
  CUpdateNotificationDlg dialog(QString::fromStdString(header), QString::fromStdString(text), parent_);
  dialog.exec();
}

void CQtUpdateNotificationPrompts::ShowMessage(const std::string& text) { prompts_.ShowMessage(text); }

// True only for Yes; a dismissed question does not turn the automatic check on.
bool CQtUpdateNotificationPrompts::AskAutomaticCheck() {
  CUpdateQuestionDlg dialog(parent_);
  return dialog.exec() == QDialog::Accepted;
}
