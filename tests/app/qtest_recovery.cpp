// Recovery after a crash, with real processes: a helper (this program started with
// --recovery-helper, on a home folder of its own) starts the program, edits its blank document
// and lets the idle timer write the recovery copy; it is then killed with SIGKILL, or left
// running while another start looks at the folder. The starts under test run in this process
// on memory settings that point the recovery folder at the helper's cache folder.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/main_frame.h"
#include "app/status_panes.h"
#include "app_test_support.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_network.h"
#include "model/preferences.h"
#include "platform/file_system.h"

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kEditedTimePeriod = 777;
const std::string kHead =
    "An AutoRecovered file has been found.  This has most likely occurred because  your last session crashed or "
    "closed improperly.\n\n";
const std::string kTail =
    "Would you like to open the AutoRecovered file so that you can resave it ?\n\nNo discards the AutoRecovered file: "
    "this session's own recovery copies take its place.";

// The helper: the program as the desktop starts it (settings and cache under HOME), with
// prompts that never wait for an answer. Prints "READY <copy>" once its copy is written.
int RunHelper(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Dravemoor"));
  QApplication::setApplicationName(QStringLiteral("Kelvor 2"));
  CKelvorAppBase::Services services = CKelvorAppBase::DesktopServices();
  services.prompts = std::make_unique<FakePrompts>();
  services.fileDialogs.reset();
  CKelvorApp app(std::move(services));
  if (!app.InitInstance({})) return 2;
  auto* doc = dynamic_cast<CKelvorDoc*>(app.GetDocument());
  if (!doc) return 3;
  doc->GetNetwork().SetTimePeriod(kEditedTimePeriod, true);
  doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  QDeadlineTimer deadline(kTimeoutMs);
  while (!deadline.hasExpired()) {
    QTest::qWait(50);
    const std::string copy = app.GetChosenFileName();
    if (!copy.empty() && kelvor::IsRegularFile(copy)) {
      std::printf("READY %s\n", copy.c_str());
      std::fflush(stdout);
      return QApplication::exec();  // until it is killed
    }
  }
  return 4;
}

// A helper process on a temporary home; killed at the latest when this goes.
class Helper {
public:
  Helper() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", m_home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  ~Helper() { Kill(); }

  // Starts the helper and waits for its copy; the copy's name, or empty.
  std::string Start() {
    m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--recovery-helper")});
    QByteArray out;
    QDeadlineTimer deadline(kTimeoutMs);
    while (!out.contains('\n') && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
      m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
      out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("READY ") || !out.contains('\n')) {
      qWarning("helper said: %s (exit %d)", out.constData(), m_process.exitCode());
      return {};
    }
    return out.mid(6, out.indexOf('\n') - 6).toStdString();
  }
  void Kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();  // SIGKILL
    m_process.waitForFinished(kTimeoutMs);
  }
  bool Killed() const { return m_process.exitStatus() == QProcess::CrashExit; }
  // Where the program keeps recovery copies by default: the private cache folder.
  std::string CacheFolder() const { return m_home.filePath("cache/Dravemoor/Kelvor 2/").toStdString(); }

private:
  QTemporaryDir m_home;
  QProcess m_process;
};

// An application in this process whose recovery folder is the given one.
struct Start {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  explicit Start(const std::string& recoveryFolder) {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    t.user->Write("AutoSave", "AutoSaveDirectory", recoveryFolder);
    app = std::make_unique<CKelvorApp>(std::move(t.services));
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
};

// Every recovery file in the folder: copies, lock files and the temporary files of saves.
std::vector<std::string> CopiesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const QString& n : QDir(QString::fromStdString(folder))
                              .entryList({"*KelvorAutoRecover*"}, QDir::Files | QDir::Hidden | QDir::System))
    names.push_back(n.toStdString());
  return names;
}

}  // namespace

class TestRecovery : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void copyOfAKilledRunIsOfferedAndOpenedAsRecovered() {
    Helper helper;
    const std::string copy = helper.Start();
    QVERIFY(!copy.empty());
    QCOMPARE(copy, helper.CacheFolder() + "KelvorAutoRecover0.kvr");
    // Private: the cache folder is the user's alone.
    QCOMPARE(int(QFileInfo(QString::fromStdString(helper.CacheFolder())).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)),
             0);
    helper.Kill();
    QVERIFY(helper.Killed());
    QVERIFY(kelvor::IsRegularFile(copy));

    QTemporaryDir saveFolder;
    const std::string saved = saveFolder.filePath("mine.kvr").toStdString();
    Start s(helper.CacheFolder());
    s.t.prompts->yesNo = {true};
    s.t.prompts->fileNames = {saved};
    s.t.user->Write("Recent File List", "File1", "/a/net.kvr");
    QVERIFY(s.app->InitInstance({}));

    const std::string when = CAutoSaveManager::FormatLongDateTime(
        std::time_t(QFileInfo(QString::fromStdString(copy)).lastModified().toSecsSinceEpoch()));
    QVERIFY(!when.empty());
    QCOMPARE(s.t.prompts->questions,
             std::vector<std::string>{kHead + "The AutoRecovered file was last saved on " + when + "\n\n" + kTail});
    CKelvorDoc* doc = s.Doc();
    QVERIFY(doc);
    QCOMPARE(doc->GetNetwork().GetTimePeriod(), kEditedTimePeriod);
    QCOMPARE(doc->GetTitle(), std::string("Recovered From AutoSave"));
    QCOMPARE(doc->GetPathName(), std::string("Recovered From AutoSave.kvr"));
    QVERIFY(doc->IsModified());
    QCOMPARE(s.app->RecentFiles().Entries(), std::vector<std::string>{"/a/net.kvr"});

    // Save asks for a name of the user's own.
    s.app->OnFileSave();
    QCOMPARE(s.t.prompts->dialogTitles, std::vector<std::string>{"Save As"});
    QCOMPARE(doc->GetPathName(), saved);
    QVERIFY(!doc->IsModified());
    QVERIFY(kelvor::IsRegularFile(saved));

    // The adopted copy is this run's: a normal exit removes it and its lock.
    QCOMPARE(s.app->GetChosenFileName(), copy);
    s.app->ExitInstance(0);
    QCOMPARE(CopiesIn(helper.CacheFolder()), std::vector<std::string>{});
  }

  void copyHeldByARunningProgramIsNotOffered() {
    Helper helper;
    const std::string held = helper.Start();
    QVERIFY(!held.empty());
    const std::string folder = helper.CacheFolder();
    {
      Start s(folder);
      s.t.prompts->yesNo = {true};
      QVERIFY(s.app->InitInstance({}));
      QCOMPARE(s.t.prompts->questions, std::vector<std::string>{});
      QVERIFY(!s.app->GetDocument());

      // This start's own copy, written by the idle timer once the document is modified; the
      // recovery save leaves the document modified, named as it was.
      QVERIFY(s.app->NewDocument());
      CKelvorDoc* doc = s.Doc();
      const std::string title = doc->GetTitle();
      doc->GetNetwork().SetTimePeriod(kEditedTimePeriod, true);
      doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
      const std::string own = folder + "KelvorAutoRecover1.kvr";
      QTRY_VERIFY_WITH_TIMEOUT(kelvor::IsRegularFile(own), kTimeoutMs);
      QCOMPARE(s.app->GetChosenFileName(), own);
      QVERIFY(doc->IsModified());
      QCOMPARE(doc->GetTitle(), title);
      QVERIFY(doc->GetPathName().empty());
      s.app->ExitInstance(0);
      QVERIFY(!kelvor::FileExists(own));
      QVERIFY(kelvor::IsRegularFile(held));
    }

    // Once the helper is killed its copy is offered; No adopts it, and the exit removes it.
    helper.Kill();
    Start s(folder);
    QVERIFY(s.app->InitInstance({}));
    QCOMPARE(s.t.prompts->questions.size(), size_t(1));
    QVERIFY(!s.app->GetDocument());
    QCOMPARE(s.app->GetChosenFileName(), held);
    s.app->ExitInstance(0);
    QCOMPARE(CopiesIn(folder), std::vector<std::string>{});
  }

  // A recovery save killed midway leaves its temporary file beside the copy (as the helper's
  // death would have if it had come during a save): after No and a normal exit the cache folder
  // holds no recovery file of any kind.
  void saveKilledMidwayLeavesNothingAfterNoAndExit() {
    Helper helper;
    const std::string copy = helper.Start();
    QVERIFY(!copy.empty());
    helper.Kill();
    const std::string folder = helper.CacheFolder();
    QVERIFY(kelvor::WriteFileAtomically(folder + ".KelvorAutoRecover0.kvr.k1lled", "half a co"));
    QCOMPARE(CopiesIn(folder), (std::vector<std::string>{".KelvorAutoRecover0.kvr.k1lled", "KelvorAutoRecover0.kvr",
                                                         "KelvorAutoRecover0.kvr.lock"}));

    Start s(folder);
    s.t.prompts->yesNo = {false};
    QVERIFY(s.app->InitInstance({}));
    QCOMPARE(s.t.prompts->questions.size(), size_t(1));
    QVERIFY(!s.app->GetDocument());
    s.app->ExitInstance(0);
    QCOMPARE(CopiesIn(folder), std::vector<std::string>{});
  }

  // A copy that cannot be read as a document: the program goes on without one, the copy is kept
  // aside under a name that says so (and that no later start offers), and the user is told where.
  void damagedCopyIsKeptAsideAndTheProgramGoesOn() {
    QTemporaryDir home;
    const std::string folder = home.filePath("recovery/").toStdString();
    QVERIFY(kelvor::MakeFolders(folder));
    const std::string damaged = "SCHEM   2.13\r\nNOT A CARD OF ANY KIND\r\n";
    QVERIFY(kelvor::WriteFileAtomically(folder + "KelvorAutoRecover0.kvr", damaged));
    {
      Start s(folder);
      s.t.prompts->yesNo = {true};
      QVERIFY(s.app->InitInstance({}));
      QCOMPARE(s.t.prompts->questions.size(), size_t(1));
      QVERIFY(!s.app->GetDocument());
      QVERIFY(s.app->MainFrame() != nullptr);
      const QStringList kept = QDir(QString::fromStdString(folder)).entryList({"Damaged KelvorAutoRecover0 *.kvr"});
      QCOMPARE(kept.size(), 1);
      const std::string keptPath = folder + kept.front().toStdString();
      std::string bytes;
      QVERIFY(kelvor::ReadWholeFile(keptPath, bytes));
      QCOMPARE(bytes, damaged);
      QVERIFY(!kelvor::FileExists(folder + "KelvorAutoRecover0.kvr"));
      QVERIFY(!s.t.prompts->messages.empty());
      QVERIFY2(s.t.prompts->messages.back().find("kept as:\n" + keptPath) != std::string::npos,
               s.t.prompts->messages.back().c_str());
      s.app->ExitInstance(0);
    }
    // The next start has nothing to offer; the damaged copy stays for the user.
    Start next(folder);
    next.t.prompts->yesNo = {true};
    QVERIFY(next.app->InitInstance({}));
    QCOMPARE(next.t.prompts->questions, std::vector<std::string>{});
    QCOMPARE(QDir(QString::fromStdString(folder)).entryList({"Damaged KelvorAutoRecover0 *.kvr"}).size(), 1);
    next.app->ExitInstance(0);
  }

  // A recovery folder that cannot be made (a plain file stands in its way): the status bar says
  // so with the reason, a message says it once, and every interval tries again until a copy is
  // written, which clears the notice.
  void recoveryCopiesThatCannotBeWrittenAreAnnounced() {
    QTemporaryDir home;
    const std::string blocker = home.filePath("blocked").toStdString();
    QVERIFY(kelvor::WriteFileAtomically(blocker, "a file, not a folder"));
    Start s(blocker + "/recovery/");
    QVERIFY(s.app->InitInstance({}));
    auto now = std::chrono::steady_clock::now();
    s.app->SetClock([&now] { return now; });
    QVERIFY(s.app->NewDocument());
    CKelvorDoc* doc = s.Doc();
    doc->GetNetwork().SetTimePeriod(kEditedTimePeriod, true);
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    CKelvorStatusBar* bar = s.app->MainFrame()->KelvorStatusBar();
    const std::size_t before = s.t.prompts->messages.size();

    now += std::chrono::seconds(11);
    s.app->OnIdle();
    QVERIFY(s.app->IsRecoveryFailing());
    QCOMPARE(s.t.prompts->messages.size(), before + 1);
    const std::string& message = s.t.prompts->messages.back();
    QVERIFY2(message.find("Recovery copies of the document cannot be written in " + blocker + "/recovery/") == 0,
             message.c_str());
    QVERIFY2(message.find("Not a directory") != std::string::npos, message.c_str());
    QCOMPARE(bar->PaneText(CKelvorStatusBar::kMessagePane),
             QStringLiteral("Recovery copies cannot be written: the folder cannot be made (Not a directory)"));

    // Tried again, said again in the bar only.
    now += std::chrono::seconds(11);
    s.app->OnIdle();
    QCOMPARE(s.t.prompts->messages.size(), before + 1);
    QVERIFY(bar->PaneText(CKelvorStatusBar::kMessagePane).startsWith(QStringLiteral("Recovery copies cannot be written")));

    // The way is clear again: the next try writes the copy and the notice goes.
    QVERIFY(kelvor::RemoveFile(blocker));
    now += std::chrono::seconds(11);
    s.app->OnIdle();
    // Written aside: its outcome is told once the writing has ended.
    s.app->FinishRecoveryCopy();
    QVERIFY(!s.app->IsRecoveryFailing());
    QVERIFY(kelvor::IsRegularFile(blocker + "/recovery/KelvorAutoRecover0.kvr"));
    QCOMPARE(bar->PaneText(CKelvorStatusBar::kMessagePane), QStringLiteral("Ready"));
    QCOMPARE(s.t.prompts->messages.size(), before + 1);
    s.app->ExitInstance(0);
  }
};

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--recovery-helper") == 0) return RunHelper(argc, argv);
  QApplication qapp(argc, argv);
  TestRecovery test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_recovery.moc"
