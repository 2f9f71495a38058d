/*
 * Shows the user's questions and messages in modal Qt boxes and hands files to the desktop's
 * opener. The message box prompts all go through Ask, which returns the button pressed, and each
 * caller turns that into a bool or an Answer; the file prompts return an empty optional when
 * cancelled. CQtShellOpener works without blocking: OpenWatched starts a process and returns, and
 * the first of three signals (finished, failed to start, timed out) settles the outcome. The
 * process's "watched" property is the state these share, and Waiting counts by it.
 */
#include "app/qt_user_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <unistd.h>

#include "platform/process.h"

namespace {
// The program's messages are titled with its name.
QString Caption() { return QStringLiteral("Kelvor"); }

// An icon without a case of its own is shown as a warning, as ShowMessage does.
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
  // Without a default given here, Qt picks one from the buttons' roles.
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return box.exec();
}

void CQtUserPrompts::ShowMessage(const std::string& text) { Ask(QMessageBox::Warning, text, QMessageBox::Ok); }

// Escape counts as No, since Qt takes the only button with the No role as the escape button.
bool CQtUserPrompts::AskYesNo(const std::string& text) {
  return Ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Enter pressed without reading answers No, so a Yes has to be chosen.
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
// Whatever is neither Yes nor No becomes Cancel, so a box closed without a choice does not pass
// for an answer.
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
  // ".abc" and "abc" both give the suffix "abc".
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
  // Qt returns an empty name when the user cancels.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

namespace {

// The kind of a file as the user names it: its extension in capitals ("PDF"), or nothing.
std::string FileKind(const QString& file) {
  // Only the part after the last dot counts: "plan.tar.gz" gives "GZ".
  const QString suffix = QFileInfo(file).suffix();
  return suffix.isEmpty() ? std::string() : suffix.toUpper().toStdString();
}

// Worded to stand inside a sentence: "plan.pdf" gives "PDF files", and a name without an extension
// gives "files of this kind".
std::string FilesOfKind(const QString& file) {
  const std::string kind = FileKind(file);
  return kind.empty() ? std::string("files of this kind") : kind + " files";
}

// What the opener's exit status says, in the user's words (xdg-open's statuses: 1 a wrong
// command line, 2 no such file, 3 a tool it needs is missing, 4 the action failed).
std::string WhyOpenerFailed(const QString& file, int status) {
  const std::string opener = std::string("the desktop's opener (") + CQtShellOpener::kOpener + ")";
  switch (status) {
    case 2:
      return opener + " could not find the file";
    case 3:
      return "no program to show " + FilesOfKind(file) + " is set up on this desktop";
    case 4:
      return "the program this desktop chose for the file could not show it";
    default:
      // Status 1 ends here too, as "failed (status 1)", since the user can do nothing about a
      // wrong command line.
      return opener + " failed (status " + std::to_string(status) + ")";
  }
}

}  // namespace

CQtShellOpener::CQtShellOpener() : processes_(std::make_unique<QObject>()) {}

// Openers still running are ended with the program, without a word; what they started (a viewer)
// is not.
CQtShellOpener::~CQtShellOpener() {
  // Destroying a running QProcess kills it and would emit finished; with the signals cut first, no
  // failure report is called while the program closes.
  for (QProcess* process : processes_->findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) process->disconnect();
}

int CQtShellOpener::Waiting() const {
  int waiting = 0;
  // A process already answered for may still be a child here, waiting for its viewer to close; it
  // is not counted.
  for (const QProcess* process : processes_->findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
    if (process->property("watched").toBool()) ++waiting;
  return waiting;
}

// The empty report means that only a failure before the start is told, by the return value; a
// later one passes in silence.
bool CQtShellOpener::OpenWithRegisteredProgram(const std::string& path) { return OpenWatched(path, {}); }

// False means that nothing was started and whyNot_ holds the reason. True means only that a start
// was attempted: failures from then on go to the report and leave whyNot_ empty.
bool CQtShellOpener::OpenWatched(const std::string& path, FailureReport failed) {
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
  // An absolute path begins with a slash, so a file named like an option is not read as one. The
  // same string is what the timeout looks for in the process group.
  const QString absolute = QFileInfo(file).absoluteFilePath();
  auto* process = new QProcess(processes_.get());
  // The file as one argument, never through a shell.
  process->setProgram(opener);
  process->setArguments({absolute});
  // With the null device in place of pipes, output of the opener or of a viewer that inherits its
  // streams does not pile up in this program.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // The opener leads its own process group, so that what it starts can be found and ended with it.
  process->setChildProcessModifier([] { setpgid(0, 0); });
  // Set before the start, as the answer below does nothing without it.
  process->setProperty("watched", true);
  // As a child of the process, the timer goes when the process is deleted.
  auto* timer = new QTimer(process);
  timer->setSingleShot(true);
  // Told once, by whichever comes first; afterwards the process is only waited for.
  const auto answer = [process, timer, failed](const std::string& why) {
    if (!process->property("watched").toBool()) return;
    process->setProperty("watched", false);
    // The timer is stopped before the report is called, as a report that opens a message box runs
    // the event loop, where the timeout could fire.
    timer->stop();
    if (!why.empty() && failed) failed(why);
  };
  QObject::connect(process, &QProcess::finished, process, [process, absolute, answer](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit)
      answer(std::string("the desktop's opener (") + kOpener + ") stopped before it answered");
    else
      answer(code == 0 ? std::string() : WhyOpenerFailed(absolute, code));
    // Runs after a timeout's answer as well: a process left to its viewer is freed here once it
    // ends.
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
    // Other errors, such as a crash, are followed by finished, which tells them; a failed start is
    // not, so it is answered and freed here.
    if (error != QProcess::FailedToStart) return;
    answer(std::string("the desktop's opener (") + kOpener + ") could not be started");
    process->deleteLater();
  });
  // Copied, so that the message names the time this opener had even if SetAnswerTime is called
  // meanwhile, and the handlers need no pointer to this object.
  const int answerTimeMs = answerTimeMs_;
  QObject::connect(timer, &QTimer::timeout, process, [process, absolute, answer, answerTimeMs] {
    // The child made itself a group leader, so its process id is also the group's id. It is 0 once
    // the process has ended.
    const pid_t group = pid_t(process->processId());
    // A plain desktop's opener waits for the viewer it started: the file is shown.
    if (group > 0 && kelvor::ProcessGroupRunsWith(group, absolute.toStdString())) {
      answer(std::string());
      return;
    }
    // Answered before the kill: the kill makes finished report a crash, which is then ignored
    // because the process is no longer watched. The seconds are rounded up, so 1500 ms reads as 2.
    answer(std::string("the desktop's opener (") + kOpener + ") gave no answer in " +
           std::to_string((answerTimeMs + 999) / 1000) + " seconds");
    // A negative id signals the whole group. The test matters, because kill with 0 would hit this
    // program's own group.
    if (group > 0) ::kill(-group, SIGKILL);
    process->kill();
  });
  // Started before the process, so that an answer arriving during start() finds the timer running
  // and stops it.
  timer->start(answerTimeMs);
  process->start();
  return true;
}
