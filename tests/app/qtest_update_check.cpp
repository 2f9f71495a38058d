// The update notice check as the program runs it: the menu command, the check at start-up
// and the first-start question, with notice files in a temporary folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/main_frame.h"
#include "app/update_check.h"
#include "app_test_support.h"
#include "cards/update_notice.h"
#include "model/flow_groups.h"
#include "model/preferences.h"

namespace {

// Answers every modal dialog that opens: the handler, or Cancel when there is none.
class DialogWatcher : public QObject {
public:
  // Polls every 10 ms instead of hooking a signal: a modal dialog runs its own event loop, so the
  // timer still fires while the code that opened the dialog is blocked. Create the watcher before
  // the call that may open a dialog, or that call would wait with nobody to answer.
  explicit DialogWatcher(std::function<void(QDialog*)> handler = {}) : handler_(std::move(handler)) {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == last_) return;
      // Remembered before the handler runs, so each dialog is answered once even if it stays open
      // for several ticks. The QPointer goes null when the dialog is destroyed, so a later dialog
      // at the same address still counts as new.
      last_ = dialog;
      // Noted before any answer, so a dialog the handler merely rejects still appears in the list
      // the tests compare.
      titles << dialog->windowTitle();
      if (handler_)
        handler_(dialog);
      else
        dialog->reject();
    });
    timer_.start();
  }
  QStringList titles;

private:
  std::function<void(QDialog*)> handler_;
  QTimer timer_;
  QPointer<QDialog> last_;
};

QMenu* HelpMenu(CMainFrame& frame) {
  for (QAction* top : frame.menuBar()->actions())
    if (top->text() == QStringLiteral("&Help")) return top->menu();
  return nullptr;
}

QAction* CheckCommand(CMainFrame& frame) {
  for (QAction* a : HelpMenu(frame)->actions())
    if (a->text() == QStringLiteral("&Check For Program Updates...")) return a;
  return nullptr;
}

// Whether the Help menu shows the command when it opens.
bool Offered(CMainFrame& frame) {
  QAction* command = CheckCommand(frame);
  if (!command) return false;
  // Emitting the signal runs directly connected slots at once, without popping up a menu that
  // would need closing; only then are the item's flags read.
  emit HelpMenu(frame)->aboutToShow();
  return command->isVisible() && command->isEnabled();
}

// Right-aligns a number in a fixed column: 14 gives three spaces and "14", and 41 with width 10
// gives eight spaces and "41". Longer text is kept whole. The size is cast to int for the
// comparison because an unsigned difference would wrap round when the text is wider than the
// column.
std::string Field(int value, int width = 5) {
  std::string text = std::to_string(value);
  return std::string(width > int(text.size()) ? width - text.size() : 0, ' ') + text;
}

// A notice for every Kelvor 2 version, in Windows-1252 with the not-sign as line break.
QByteArray NoticeFile(const std::string& header, const std::string& text) {
  // The columns have no separators, so position alone tells the fields apart: the tag, the count
  // and ten fields make 12 x 5 = 60 characters.
  std::string apply = "APPLY" + Field(3);
  for (int v : {2, 0, 0, 0, 2, 99, 0, 0, -1, -1}) apply += Field(v);
  const std::string lines[] = {"UPSCM" + Field(1),
                               "APPLH" + Field(1),
                               apply,
                               "UPDID" + Field(41, 10),
                               "LATVR" + Field(2) + Field(14) + Field(0) + Field(0),
                               "MSGHD" + Field(1) + header,
                               "TEXT " + text};
  QByteArray bytes;
  // The bytes are copied unchanged. A detour through QString would read them as UTF-8 and spoil
  // single bytes such as 0xA3 and 0xAC.
  for (const auto& l : lines) bytes += QByteArray::fromStdString(l) + "\r\n";
  return bytes;
}

// Seeds the store the program will read. Call it before InitInstance, which already acts on the
// schedule.
void StoreSchedule(kelvor::CMemorySettingsStore& user, const std::string& url, int frequency,
                   std::time_t next) {
  user.Write(kUpdateNotifierSection, "UpdateNotificationURL", url);
  user.Write(kUpdateNotifierSection, "NotificationFrequency", std::to_string(frequency));
  user.Write(kUpdateNotifierSection, "NextNotificationTime", FormatNotificationTime(next));
}

// Counts this process's descriptors whose link under /proc/self/fd begins with "socket:", so it
// works on Linux only. A descriptor that has gone by the time its link is read gives an error code
// and is skipped, not thrown.
int OpenSockets() {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec && target.string().starts_with("socket:")) ++count;
  }
  return count;
}

}  // namespace

// Each test seeds the settings, moves t.services into the application and runs InitInstance, which
// includes the start-up check. The t.user and t.prompts handles are kept apart from the moved
// services, so the test can still read what was stored and said.
class TestUpdateCheck : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void aNoticeShowsInAnnouncementAsPlainText() {
    QTemporaryDir folder;
    const QString path = folder.filePath("updatenotifier.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The literal is split after \xAC on purpose: a hex escape takes every hex digit that follows,
    // so the "A" of "Ask" would otherwise become part of it.
    file.write(NoticeFile("Kelvor 2.14 available",
                          "Version 2.14 is out: <b>new</b> diagram & key \xA3 0.\xAC"
                          "Ask your administrator for the installer."));
    file.close();

    auto t = MakeTestServices();
    // Never checking, with the next time a day ahead, keeps the start-up check quiet, so the one
    // title expected below can come only from the menu command.
    StoreSchedule(*t.user, "file://" + path.toStdString(), kCheckNever, std::time(nullptr) + 86400);
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    QVERIFY(Offered(*app.MainFrame()));

    QString text;
    // Starts as the wrong value, so the later comparison cannot pass unless the handler really saw
    // the notice.
    Qt::TextFormat format = Qt::RichText;
    bool okHasFocus = false;
    DialogWatcher watcher([&](QDialog* dialog) {
      auto* notice = qobject_cast<CUpdateNotificationDlg*>(dialog);
      if (!notice) return dialog->reject();
      text = notice->TextLabel()->text();
      format = notice->TextLabel()->textFormat();
      // hasFocus() needs an active window, which a test run may not get; the dialog's own
      // focusWidget() names the button even then.
      okHasFocus = notice->OkButton()->hasFocus() || notice->focusWidget() == notice->OkButton();
      notice->grab().save(QDir(ArtefactFolder()).filePath("update_notice.png"));
      QTest::mouseClick(notice->OkButton(), Qt::LeftButton);
    });
    CheckCommand(*app.MainFrame())->trigger();
    QCOMPARE(watcher.titles, QStringList{"Kelvor 2.14 available"});
    QCOMPARE(format, Qt::PlainText);
    // Byte 0xA3 has become the pound sign and 0xAC a line break, while the tags and the ampersand
    // stay as literal characters.
    QCOMPARE(text, QString::fromUtf8("Version 2.14 is out: <b>new</b> diagram & key \u00A3 0.\n"
                                     "Ask your administrator for the installer."));
    QVERIFY(okHasFocus);
    QVERIFY(t.prompts->messages.empty());
  }

  void withoutANoticeOnlyTheMenuCommandSaysSo() {
    QTemporaryDir folder;
    const std::string url = folder.filePath("updatenotifier.txt").toStdString();
    {
      // The inner block ends the first application and its watcher before the second application
      // is built.
      auto t = MakeTestServices();
      StoreSchedule(*t.user, url, kCheckNever, std::time(nullptr) + 86400);
      CKelvorApp app(std::move(t.services));
      QVERIFY(app.InitInstance({}));
      DialogWatcher watcher;
      CheckCommand(*app.MainFrame())->trigger();
      QCOMPARE(t.prompts->messages, std::vector<std::string>{"There are no program updates available."});
      QVERIFY(watcher.titles.isEmpty());
    }
    // The check at every start is due and finds nothing: nothing is shown, the schedule stays.
    auto t = MakeTestServices();
    StoreSchedule(*t.user, url, kCheckAtStartup, std::time(nullptr) - 60);
    DialogWatcher watcher;
    CKelvorApp app(std::move(t.services));
    const std::time_t before = std::time(nullptr);
    QVERIFY(app.InitInstance({}));
    QVERIFY(t.prompts->messages.empty());
    QVERIFY(watcher.titles.isEmpty());
    QCOMPARE(t.user->ReadString(kUpdateNotifierSection, "NotificationFrequency"), std::string("1"));
    const auto next = ParseNotificationTime(t.user->ReadString(kUpdateNotifierSection, "NextNotificationTime"));
    // The frequency is kept, but the next time has moved from a minute ago to the moment of the
    // check. One second of slack on both sides allows for rounding and a clock tick between the
    // readings.
    QVERIFY(next && *next >= before - 1 && *next <= std::time(nullptr) + 1);
  }

  void anHttpLocationIsNeverContacted() {
    // A listener on this machine: the check must not even try to connect to it.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one; getsockname below reads back
    // which, for the URL.
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QCOMPARE(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/updatenotifer/updatenotifier.txt";

    auto t = MakeTestServices();
    // Due at this start as well.
    StoreSchedule(*t.user, url, kCheckAtStartup, std::time(nullptr) - 60);
    CKelvorApp app(std::move(t.services));
    // Taken after the listener is open and the application built, so both are in the figure and
    // only sockets left over from the checks would change it.
    const int sockets = OpenSockets();
    QVERIFY(app.InitInstance({}));
    CheckCommand(*app.MainFrame())->trigger();
    const std::string unable =
        "An attempt was made to check for program updates, but it was unable to connect to the Dravemoor server.";
    // One message comes from the start-up check and one from the menu command: unlike a missing
    // notice, this failure is reported at start-up too.
    QCOMPARE(t.prompts->messages, (std::vector<std::string>{unable, unable}));
    QCOMPARE(OpenSockets(), sockets);
    // The system queues a finished connection even when nobody accepts it, so a connection made
    // and closed earlier would still turn up here. The listener is non-blocking, so an empty queue
    // gives -1 with EAGAIN instead of hanging the test.
    QCOMPARE(::accept(listener, nullptr, nullptr), -1);
    QVERIFY(errno == EAGAIN || errno == EWOULDBLOCK);
    ::close(listener);
  }

  void theFirstStartAsksAndStoresTheAnswerAtOnce() {
    QTemporaryDir folder;
    auto t = MakeTestServices();
    // Only the location is stored. With no frequency or next time the program takes this for a
    // first start and asks.
    t.user->Write(kUpdateNotifierSection, "UpdateNotificationURL", folder.filePath("n.txt").toStdString());
    QStringList texts;
    DialogWatcher watcher([&](QDialog* dialog) {
      auto* question = qobject_cast<CUpdateQuestionDlg*>(dialog);
      if (!question) return dialog->reject();
      for (QLabel* label : question->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
      question->grab().save(QDir(ArtefactFolder()).filePath("update_question.png"));
      QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    });
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    QCOMPARE(watcher.titles, QStringList{"Automatically Check For Program Updates ?"});
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts[1].startsWith("Click Yes if you would like to automatically check for updates."));
    // Stored before the program exits.
    QCOMPARE(t.user->ReadString(kUpdateNotifierSection, "NotificationFrequency"), std::string("0"));
    // Only the length is checked, as the value itself may depend on the clock.
    QCOMPARE(t.user->ReadString(kUpdateNotifierSection, "NextNotificationTime").size(), size_t(12));
    QVERIFY(t.prompts->messages.empty());
  }

  void aScheduleThatCannotBeStoredIsReportedAndTheCheckGoesOn() {
    QTemporaryDir folder;
    auto t = MakeTestServices();
    StoreSchedule(*t.user, folder.filePath("n.txt").toStdString(), kCheckAtStartup, std::time(nullptr) - 60);
    // Set after StoreSchedule, whose own writes would otherwise fail as well. The 28 comes back as
    // "Error 28" in the message.
    t.user->failWrite = {kelvor::SettingsStatus::Failed, 28};
    DialogWatcher watcher;
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    // Once before the check and once after it; the check itself ran (and found no notice).
    const std::string failed = "An error occurred while attempting to write to the Windows Registry. Code 3\nError 28";
    QCOMPARE(t.prompts->messages, (std::vector<std::string>{failed, failed}));
    QVERIFY(watcher.titles.isEmpty());
  }

  void withoutALocationNothingIsOfferedOrAsked() {
    auto t = MakeTestServices();
    DialogWatcher watcher;
    CKelvorApp app(std::move(t.services));
    QVERIFY(app.InitInstance({}));
    // The command must exist in the menu, so that the next check fails for being hidden or
    // disabled and not for being absent.
    QVERIFY(CheckCommand(*app.MainFrame()));
    QVERIFY(!Offered(*app.MainFrame()));
    QVERIFY(watcher.titles.isEmpty());
    app.ExitInstance(0);
    // The test seeded nothing, so these values come from the program's own run.
    QCOMPARE(t.user->ReadString(kUpdateNotifierSection, "NextNotificationTime"), std::string("010100000000"));
    QCOMPARE(t.user->ReadString(kUpdateNotifierSection, "NotificationFrequency"), std::string("0"));
  }
};

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TestUpdateCheck test;
  // qExec returns non-zero when a test fails, which makes the exit code usable by a test runner.
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_update_check.moc"
