// A document file and what happens to it outside this program: another running copy of the
// program holding it (a real second process), a copy whose program was killed, a file changed on
// disk before a save, a read-only file and one that vanished while open. Nothing is overwritten
// unseen and the user is told why before a file dialog opens.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "platform/document_on_disk.h"
#include "platform/file_system.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  kelvor::ReadWholeFile(path, bytes);
  return bytes;
}

struct CProgram {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app = StartAppWithDialogs(t, dialogs);
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  // A small network saved as path; the document stays open.
  bool SaveNew(const std::string& path) {
    if (!app->NewDocument()) return false;
    CKelvorNode* node = Doc()->GetNetwork().CreateNode(1, 1);
    node->GetGraphics().SetCentre(100, 100);
    Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    return Doc()->DoSave(path, true);
  }
  bool Open(const std::string& path) {
    app->m_nOpenFileKind = OpenDocument;
    return app->OpenDocumentFile(path) != nullptr;
  }
  void Edit() {
    Doc()->GetNetwork().SetTimePeriod(Doc()->GetNetwork().GetTimePeriod() + 60, true);
    Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
  }
};

// The program itself, started on the file as a person starts it (offscreen, a home of its own),
// until the mark says it holds the file.
struct CSecondCopy {
  QTemporaryDir home;
  QProcess process;
  bool Start(const std::string& path) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.path() + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(KELVOR_BINARY_DIR "/src/app/kelvor"));
    process.setArguments({QString::fromStdString(path)});
    process.start();
    if (!process.waitForStarted(30000)) return false;
    const long long pid = process.processId();
    return QTest::qWaitFor(
        [&] {
          const auto holder = kelvor::ReadHeldMark(path);
          return holder && holder->pid == pid;
        },
        60000);
  }
  void Kill() {
    process.kill();  // SIGKILL: no chance to tidy up
    process.waitForFinished(30000);
  }
  ~CSecondCopy() {
    if (process.state() != QProcess::NotRunning) Kill();
  }
};

}  // namespace

class TestFileOnDisk : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  // A second running program holds the file: the open says who and where and is not done
  // without a Yes; once that program is killed its mark is taken over without a question, and
  // the mark goes when the document is closed.
  void aDocumentHeldByAnotherRunningCopy() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("shared.kvr").toStdString();
    CProgram p;
    QVERIFY(p.SaveNew(path));
    p.app->CloseAllDocuments();
    QVERIFY(!kelvor::FileExists(kelvor::HeldMarkPath(path)));

    CSecondCopy other;
    QVERIFY(other.Start(path));
    const kelvor::CDocumentHolder self = kelvor::ThisProcessHolder();
    p.t.prompts->yesNo.push_back(false);
    QVERIFY(!p.Open(path));
    QCOMPARE(p.t.prompts->questions.size(), std::size_t(1));
    const std::string& question = p.t.prompts->questions.back();
    QVERIFY2(question.find("The document " + path + " is open in another copy of Kelvor (" + self.user + " on " +
                           self.host) == 0,
             question.c_str());
    QVERIFY2(question.find("Open it anyway?") != std::string::npos, question.c_str());
    QVERIFY(p.app->GetDocument() == nullptr);

    // Yes opens it all the same; this program holds it then.
    p.t.prompts->yesNo.push_back(true);
    QVERIFY(p.Open(path));
    QCOMPARE(kelvor::JudgeHolder(kelvor::ReadHeldMark(path)), kelvor::EHolderState::ThisProcess);
    p.app->CloseAllDocuments();
    QVERIFY(!kelvor::FileExists(kelvor::HeldMarkPath(path)));

    // The other program is killed, as a crash would end it, and its mark is left beside the
    // file (this program took it over above, so it is written again as that program wrote it).
    QVERIFY(other.process.state() == QProcess::Running);
    const long long otherPid = other.process.processId();
    other.Kill();
    const std::size_t asked = p.t.prompts->questions.size();
    {
      const std::string mark = kelvor::HeldMarkPath(path);
      QVERIFY(kelvor::PlaceHeldMark(path));
      std::string text = Read(mark);
      const std::string pid = "pid=" + std::to_string(self.pid);
      text.replace(text.find(pid), pid.size(), "pid=" + std::to_string(otherPid));
      QVERIFY(kelvor::WriteFileAtomically(mark, text));
      QCOMPARE(kelvor::JudgeHolder(kelvor::ReadHeldMark(path)), kelvor::EHolderState::Gone);
    }
    QVERIFY(p.Open(path));
    QCOMPARE(p.t.prompts->questions.size(), asked);
    QCOMPARE(kelvor::JudgeHolder(kelvor::ReadHeldMark(path)), kelvor::EHolderState::ThisProcess);

    // Saves and the folder's sweep of temporary files leave the mark where it is.
    p.Edit();
    p.Doc()->OnFileSave();
    QVERIFY(kelvor::WriteFileAtomically(folder.filePath("other.kvr").toStdString(), "x"));
    QVERIFY(kelvor::RemoveStaleTemporaryFilesOf(path));
    QCOMPARE(kelvor::JudgeHolder(kelvor::ReadHeldMark(path)), kelvor::EHolderState::ThisProcess);
    p.app.reset();
    QVERIFY(!kelvor::FileExists(kelvor::HeldMarkPath(path)));
  }

  // The file changed on disk after the open (another copy saved, a backup was restored): Save
  // asks, naming the file, with Cancel the default; Cancel writes nothing, No goes to Save As,
  // Yes replaces it. An
  // unchanged file is saved without a question, also after this program's own saves.
  void aSaveAfterTheFileChangedOnDiskAsks() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    CProgram p;
    QVERIFY(p.SaveNew(path));
    p.Edit();
    p.Doc()->OnFileSave();
    p.Edit();
    p.Doc()->OnFileSave();
    QVERIFY(p.t.prompts->questions.empty());
    QVERIFY(!p.Doc()->IsModified());

    const std::string theirs = "SCHEM 2.13 written by another copy\r\n";
    QVERIFY(kelvor::WriteFileAtomically(path, theirs));
    p.Edit();
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::Cancel);
    p.Doc()->OnFileSave();
    QCOMPARE(p.t.prompts->questions.size(), std::size_t(1));
    const std::string& question = p.t.prompts->questions.back();
    QVERIFY2(question.find("The file " + path + " has been changed on disk since this document was opened or last "
                           "saved (it was changed ") == 0,
             question.c_str());
    QVERIFY2(question.find("Save As") != std::string::npos, question.c_str());
    // Enter takes nothing: Cancel is the default.
    QCOMPARE(p.t.prompts->defaultCancelQuestions, 1);
    QCOMPARE(Read(path), theirs);
    QVERIFY(p.Doc()->IsModified());

    // No: Save As, proposing the document's name; the other file stays.
    const std::string elsewhere = folder.filePath("mine.kvr").toStdString();
    p.dialogs->steps.push_back({true, {}, elsewhere, {}});
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::No);
    p.Doc()->OnFileSave();
    QCOMPARE(p.dialogs->Count(), 1);
    QCOMPARE(Read(path), theirs);
    QVERIFY(kelvor::IsRegularFile(elsewhere));
    QCOMPARE(p.Doc()->GetPathName(), elsewhere);

    // Yes replaces it.
    QVERIFY(kelvor::WriteFileAtomically(elsewhere, theirs));
    p.Edit();
    p.t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::Yes);
    p.Doc()->OnFileSave();
    QCOMPARE(p.t.prompts->questions.size(), std::size_t(3));
    QVERIFY(Read(elsewhere) != theirs);
    QVERIFY(!p.Doc()->IsModified());
    // From then on the file is the one this program saved.
    p.Edit();
    p.Doc()->OnFileSave();
    QCOMPARE(p.t.prompts->questions.size(), std::size_t(3));
  }

  // A TRANSYT data file is imported, not opened as the document's own file: it is neither asked
  // about nor marked, however many copies import it at once (tests import one deck in parallel).
  void anImportedFileIsNeitherAskedAboutNorMarked() {
    QTemporaryDir folder;
    const std::string deck = folder.filePath("net.dat").toStdString();
    QVERIFY(kelvor::CopyFile(KELVOR_TEST_DATA "/transyt/golden/small_network_t11.dat", deck));
    const std::string theirs = "Kelvor 2 document held by\nuser=someone\nhost=elsewhere\nboot=x\npid=42\nstart=7\n"
                               "since=1797500000\n";
    QVERIFY(kelvor::WriteFileAtomically(kelvor::HeldMarkPath(deck), theirs));
    CProgram p;
    p.app->m_nOpenFileKind = OpenTransytFile;
    QVERIFY(p.app->OpenDocumentFile(deck) != nullptr);
    for (const std::string& question : p.t.prompts->questions)
      QVERIFY2(question.find("another copy") == std::string::npos, question.c_str());
    QCOMPARE(Read(kelvor::HeldMarkPath(deck)), theirs);
    QVERIFY(kelvor::RemoveFile(kelvor::HeldMarkPath(deck)));
    p.app->m_nOpenFileKind = OpenTransytFile;
    QVERIFY(p.app->OpenDocumentFile(deck) != nullptr);
    QVERIFY(!kelvor::IsRegularFile(kelvor::HeldMarkPath(deck)));
  }

  // A read-only file and one that vanished while open: Save says why, then the Save As dialog
  // asks for a name. A document that never had a file (a new one) asks without a word.
  void readOnlyAndVanishedFilesSayWhy() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    CProgram p;
    QVERIFY(p.SaveNew(path));
    QVERIFY(chmod(path.c_str(), 0444) == 0);
    p.Edit();
    p.Doc()->OnFileSave();  // the dialog is cancelled (no step)
    QCOMPARE(p.t.prompts->messages, std::vector<std::string>{CMultiViewDocument::ReadOnlyMessage(path)});
    QVERIFY2(p.t.prompts->messages.back().find("read-only") != std::string::npos, p.t.prompts->messages.back().c_str());
    QCOMPARE(p.dialogs->Count(), 1);
    QVERIFY(p.Doc()->IsModified());

    QVERIFY(chmod(path.c_str(), 0644) == 0);
    const std::string moved = folder.filePath("moved.kvr").toStdString();
    QVERIFY(std::rename(path.c_str(), moved.c_str()) == 0);
    p.Doc()->OnFileSave();
    QCOMPARE(p.t.prompts->messages.size(), std::size_t(2));
    QCOMPARE(p.t.prompts->messages.back(), CMultiViewDocument::VanishedMessage(path));
    QVERIFY2(p.t.prompts->messages.back().find("renamed, moved or deleted") != std::string::npos,
             p.t.prompts->messages.back().c_str());
    QCOMPARE(p.dialogs->Count(), 2);
    QVERIFY(!kelvor::FileExists(path));

    p.app->CloseAllDocuments();
    QVERIFY(p.app->NewDocument());
    p.Doc()->OnFileSave();
    QCOMPARE(p.t.prompts->messages.size(), std::size_t(2));
    QCOMPARE(p.dialogs->Count(), 3);
  }
};

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TestFileOnDisk test;
  return QTest::qExec(&test, argc, argv);
}

#include "qtest_file_on_disk.moc"
