// Files handed to the desktop (Help > User Guide, the report builder's View Report) with the real
// opener and stand-in openers named xdg-open first on PATH: the window goes on while the opener
// runs, a failure or no answer is told with the file's full path and folder, a success says
// nothing.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include "app/main_frame.h"
#include "app/qt_user_prompts.h"
#include "app_test_support.h"
#include "menu_test_support.h"
#include "reportbuilder/report_builder_view.h"

namespace {

using menu_test::Choose;

// The stand-in openers, as shell scripts; %1 is their folder.
const char* const kFails = "#!/bin/sh\nexit 3\n";
// With exec the sleep takes the shell's place, so the process started is the one that hangs and it
// has no child. Its 600 seconds outlast every wait in the test.
const char* const kNeverAnswers = "#!/bin/sh\nexec sleep 600\n";
const char* const kSucceeds = "#!/bin/sh\nexit 0\n";
// A plain desktop's xdg-open runs the viewer for the file and waits until it is closed.
const char* const kWaitsOnViewer = "#!/bin/sh\n'%1/viewer' \"$1\"\n";
// The shell writes its own process id before it sleeps, so the file tells the test both that the
// viewer has started and which process to end.
const char* const kViewer = "#!/bin/sh\necho $$ > '%1/viewer.pid'\nsleep 600\n";

// False if the file can't be opened, written or made executable. It is closed before use because
// Linux refuses to execute a file still open for writing.
bool WriteScript(const QString& path, const QString& text) {
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly) || script.write(text.toUtf8()) < 0) return false;
  script.close();
  return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The program on a fresh account with the real desktop opener and the guide beside it.
struct OpenerApp {
  TestServices t = MakeTestServices();
  // Borrowed: ownership moves into the services and with them to the app, so don't use it once app
  // is reset.
  CQtShellOpener* opener = nullptr;
  std::unique_ptr<CKelvorApp> app;

  // The opener, the folder, the setting and the file dialogs must all be in place before the
  // services are moved into the app and InitInstance runs.
  OpenerApp(const QString& programFolder, int answerTimeMs) {
    auto shell = std::make_unique<CQtShellOpener>();
    opener = shell.get();
    opener->SetAnswerTime(answerTimeMs);
    t.services.shell = std::move(shell);
    t.services.executableFolder = programFolder.toStdString();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    t.services.fileDialogs = std::make_unique<FakeFileDialogView>();
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->InitInstance({});
    app->MainFrame()->resize(1100, 760);
    app->MainFrame()->show();
  }
  ~OpenerApp() {
    app->ExitInstance(0);
    app.reset();
  }
  // The prompts are reached through t, not through the moved services. The reference is mutable so
  // that a test can clear the list between two hand-overs.
  std::vector<std::string>& Messages() const { return t.prompts->messages; }
};

}  // namespace

class TestDesktopOpener : public QObject {
  Q_OBJECT
  QByteArray path_;

private slots:
  void initTestCase() { path_ = qgetenv("PATH"); }
  // Runs after every row, also one that a failed check ended early, so no row inherits another's
  // PATH.
  void cleanup() { qputenv("PATH", path_); }

  void handOversSayWhatFailed_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("answerTimeMs");
    QTest::addColumn<QString>("guideWhy");   // empty: nothing is said
    QTest::addColumn<QString>("reportWhy");
    QTest::newRow("fails with status 3") << QString::fromUtf8(kFails) << CQtShellOpener::kAnswerTimeMs
                                         << QStringLiteral("no program to show PDF files is set up on this desktop.")
                                         << QStringLiteral("no program to show RTF files is set up on this desktop.");
    // The 2000 ms given here is what the expected text reports as "2 seconds".
    QTest::newRow("never answers") << QString::fromUtf8(kNeverAnswers) << 2000 << QStringLiteral("the desktop's opener (xdg-open) gave no answer in 2 seconds.")
                                   << QStringLiteral("the desktop's opener (xdg-open) gave no answer in 2 seconds.");
    QTest::newRow("succeeds") << QString::fromUtf8(kSucceeds) << CQtShellOpener::kAnswerTimeMs << QString() << QString();
    // This opener doesn't exit by itself either, but it has started a child process, and here
    // silence is expected instead of the no-answer message.
    QTest::newRow("waits on the viewer it started") << QString::fromUtf8(kWaitsOnViewer) << CQtShellOpener::kAnswerTimeMs << QString() << QString();
  }

  void handOversSayWhatFailed() {
    QFETCH(QString, script);
    QFETCH(int, answerTimeMs);
    QFETCH(QString, guideWhy);
    QFETCH(QString, reportWhy);
    QTemporaryDir bin, program;
    // arg() returns a filled-in copy, so script stays the template and can still be compared with
    // the constants below. Texts without %1 come back unchanged.
    QVERIFY(WriteScript(bin.filePath(QStringLiteral("xdg-open")), script.arg(bin.path())));
    QVERIFY(WriteScript(bin.filePath(QStringLiteral("viewer")), QString::fromUtf8(kViewer).arg(bin.path())));
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin:/usr/bin");
    const QString guide = program.filePath(QStringLiteral("Kelvor V2 User Guide.pdf"));
    QFile(guide).open(QIODevice::WriteOnly);
    OpenerApp a(program.path(), answerTimeMs);
    // Kills the stand-in viewers a row leaves running.
    const auto endViewer = [&] {
      QFile pid(bin.filePath(QStringLiteral("viewer.pid")));
      if (!pid.open(QIODevice::ReadOnly)) return;
      const pid_t viewer = pid_t(pid.readAll().trimmed().toInt());
      // A negative number signals the whole process group, so the viewer's sleep and the opener
      // waiting on it end too. This relies on the opener running in a group other than the test's
      // own.
      if (viewer > 0) ::kill(-getpgid(viewer), SIGKILL);
      pid.close();
      // Without this the second hand-over would find the first one's file and not wait for its own
      // viewer.
      pid.remove();
    };

    // Help > User Guide: the menu returns while the opener runs.
    QVERIFY(Choose(*a.app->MainFrame(), {QStringLiteral("Help"), QStringLiteral("User Guide...")}));
    // Only this opener is sure to be still running here; the quick ones may already have finished.
    if (script == kNeverAnswers) {
      QCOMPARE(a.opener->Waiting(), 1);
      QVERIFY(a.Messages().empty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(a.opener->Waiting() == 0, 30000);
    if (guideWhy.isEmpty()) {
      QVERIFY2(a.Messages().empty(), a.Messages().empty() ? "" : a.Messages().front().c_str());
    } else {
      QCOMPARE(a.Messages().size(), std::size_t(1));
      QCOMPARE(a.Messages().back(), "The User Guide could not be opened: " + guideWhy.toStdString() +
                                        "\n\nThe file:\n" + guide.toStdString() + "\n\nIn the folder:\n" +
                                        program.path().toStdString());
    }
    // The wait can be over before the viewer has written its id, and endViewer does nothing
    // without that file.
    if (script == kWaitsOnViewer) QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin.filePath(QStringLiteral("viewer.pid"))), 30000);
    endViewer();
    // The report's check expects exactly one message, so the guide's must go first.
    a.Messages().clear();

    // View Report of a new report in the report builder.
    QVERIFY(Choose(*a.app->MainFrame(), {QStringLiteral("File"), QStringLiteral("New")}));
    QTRY_VERIFY_WITH_TIMEOUT(a.app->GetDocument() != nullptr, 30000);
    QVERIFY(Choose(*a.app->MainFrame(), {QStringLiteral("Reports"), QStringLiteral("Report Builder...")}));
    auto* doc = dynamic_cast<CKelvorDoc*>(a.app->GetDocument());
    QVERIFY(doc);
    QWidget* builder = nullptr;
    // The assignment is repeated on each try, so builder holds the view once the wait succeeds.
    QTRY_VERIFY_WITH_TIMEOUT((builder = doc->FindView(CKelvorReportBuilderView::kViewType, -1)) != nullptr, 30000);
    QVERIFY(QTest::qWaitForWindowExposed(builder));
    // Buttons carry their control id in decimal as object name.
    const auto button = [&](int id) { return builder->findChild<QPushButton*>(QString::number(id)); };
    QTest::mouseClick(button(CReportBuilderView::IdCreateReport), Qt::LeftButton);
    QTRY_VERIFY(button(CReportBuilderView::IdViewReport)->isEnabled());
    QTest::mouseClick(button(CReportBuilderView::IdViewReport), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(a.opener->Waiting() == 0, 30000);
    const QString reports = QString::fromStdString(ReportBuilderViewFolder());
    const QStringList written = QDir(reports).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    // Exactly one report must be there, which makes front() the one just created.
    QCOMPARE(written.size(), 1);
    const std::string report = QDir(reports).filePath(written.front()).toStdString();
    if (reportWhy.isEmpty()) {
      QVERIFY2(a.Messages().empty(), a.Messages().empty() ? "" : a.Messages().front().c_str());
    } else {
      QCOMPARE(a.Messages().size(), std::size_t(1));
      // chopped(1) drops the folder's last character, the closing slash: "/a/b/" is shown as
      // "/a/b".
      QCOMPARE(a.Messages().back(), "The report could not be opened: " + reportWhy.toStdString() +
                                        "\n\nThe report has been written to:\n" + report + "\n\nIn the folder:\n" +
                                        reports.chopped(1).toStdString() +
                                        "\n\nOpen it with an RTF compatible viewer, such as LibreOffice Writer.");
    }
    if (script == kWaitsOnViewer) QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin.filePath(QStringLiteral("viewer.pid"))), 30000);
    endViewer();
    // A report left behind would make the next row count two.
    QFile::remove(QString::fromStdString(report));
  }
};

QTEST_MAIN(TestDesktopOpener)
#include "qtest_desktop_opener.moc"
