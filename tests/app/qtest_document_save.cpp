// The program's own save of a document file: the cards go straight into the temporary file, and
// the file holds exactly the bytes of the document's cards written to memory; a file that
// cannot be written, before the cards start or in their middle, leaves an earlier file of that
// name as it was and no temporary file, and the user is told the system's reason.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/kelvor_document_files.h"
#include "cards/file_data_errors.h"
#include "document/document_files.h"
#include "model/preferences.h"
#include "platform/file_system.h"
#include "undo_test_support.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  kelvor::ReadWholeFile(path, bytes);
  return bytes;
}

// The names in `folder`, hidden ones (temporary files) included.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files of this process may grow to `bytes` at most while it lives: a larger write fails with
// "File too large" (the signal that would end the process is ignored meanwhile).
class CFileSizeLimit {
public:
  explicit CFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_before);
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_handler);
  }

private:
  rlimit m_before{};
  void (*m_handler)(int) = nullptr;
};

// The rich fixture opened in the program.
CKelvorDoc* OpenRichDocument(UndoApp& a) {
  if (!a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr"))) return nullptr;
  return a.Doc();
}

}  // namespace

class TestDocumentSave : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void savedFileHoldsTheDocumentsCards() {
    QTemporaryDir folder;
    UndoApp a;
    CKelvorDoc* doc = OpenRichDocument(a);
    QVERIFY(doc);
    CFileDataErrors warnings;
    const std::string expected = MakeDocumentFiles()->WriteDocument(*doc, SaveCurrentSchema, false, warnings);
    QVERIFY(expected.size() > 1000);
    const std::string path = folder.filePath("saved.kvr").toStdString();
    QVERIFY(doc->OnSaveDocument(path));
    QCOMPARE(Read(path), expected);
    QCOMPARE(Names(folder.path()), QStringList{"saved.kvr"});

    // The recovery copy of the auto-save is the same cards.
    const std::string copy = folder.filePath("recovery.kvr").toStdString();
    QVERIFY(doc->WriteRecoveryCopy(copy));
    QCOMPARE(Read(copy), expected);
  }

  void fileThatCannotBeWrittenLeavesTheEarlierOne() {
    QTemporaryDir folder;
    UndoApp a;
    CKelvorDoc* doc = OpenRichDocument(a);
    QVERIFY(doc);
    const std::string path = folder.filePath("net.kvr").toStdString();
    const std::string earlier = "an earlier file\r\n";
    QVERIFY(kelvor::WriteFileAtomically(path, earlier));

    // The folder does not exist: nothing is made.
    const std::string nowhere = folder.filePath("no/such/folder/net.kvr").toStdString();
    QVERIFY(!doc->OnSaveDocument(nowhere));
    QCOMPARE(a.Prompts().messages.back(), "The file could not be saved:\n" + nowhere + "\n\n" +
                                              std::strerror(ENOENT) +
                                              "\n\nAny earlier file of that name is unchanged.");

    // The disk refuses the cards part way through: the earlier file stays, the partly written
    // temporary file goes, and the message gives the system's reason.
    {
      CFileSizeLimit limit(1000);
      QVERIFY(!doc->OnSaveDocument(path));
    }
    QCOMPARE(a.Prompts().messages.back(), "The file could not be saved:\n" + path + "\n\n" + std::strerror(EFBIG) +
                                              "\n\nAny earlier file of that name is unchanged.");
    QCOMPARE(Read(path), earlier);
    QCOMPARE(Names(folder.path()), QStringList{"net.kvr"});

    // And once the disk takes them, the save goes through.
    QVERIFY(doc->OnSaveDocument(path));
    QVERIFY(Read(path).size() > 1000);
    QCOMPARE(Names(folder.path()), QStringList{"net.kvr"});
  }

  // A save killed midway leaves its temporary file beside the document (a real one: made and
  // written by a child process that is killed while it holds it). Opening the document removes
  // it; one that a save still writes (held locked) stays until its writer is done.
  void killedSavesFileGoesWhenTheDocumentIsNextOpened() {
    QTemporaryDir folder;
    const std::string path = folder.filePath("net.kvr").toStdString();
    QVERIFY(kelvor::CopyFile(KELVOR_TEST_DATA "/cards/rich_2_13.kvr", path));
    const pid_t saver = fork();
    if (saver == 0) {
      kelvor::WriteFileAtomicallyFrom(path, [](int fd) {
        kelvor::WriteToDescriptor(fd, "SCHEM half a document");
        raise(SIGKILL);
        return true;
      });
      _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(saver, &status, 0), saver);
    QVERIFY(WIFSIGNALED(status));
    const QStringList left = Names(folder.path());
    QCOMPARE(left.size(), 2);
    QVERIFY(left.front().startsWith(QStringLiteral(".net.kvr.")));

    // Another save at work beside it holds its file locked.
    const std::string working = folder.filePath(".net.kvr.Wr1t1n").toStdString();
    const int held = open(working.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX), 0);

    UndoApp a;
    QVERIFY(a.app->OpenDocumentFile(path));
    // The open document's held mark stays too.
    QStringList names = Names(folder.path());
    names.sort(Qt::CaseSensitive);
    QCOMPARE(names, (QStringList{".net.kvr.Wr1t1n", ".net.kvr.held", "net.kvr"}));
    close(held);
  }
};

QTEST_MAIN(TestDocumentSave)
#include "qtest_document_save.moc"
