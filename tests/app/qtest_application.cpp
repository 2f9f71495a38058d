// The application's document handling through the seam the program's document fills:
// start-up with a file, New/Open/recent files/drops closing the open document, the
// naming of imported and recovered files, and Save As.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

#include "app/main_frame.h"
#include "app/qt_user_prompts.h"
#include "document/multi_view.h"
#include "app_test_support.h"
#include "model/flow_groups.h"
#include "model/preferences.h"
#include "transyt/transyt_runner.h"

namespace {

// A document that "opens" the files it is told about and saves as told.
class FakeDocument : public CMultiViewDocument {
public:
  // Static, because the application makes its documents through the factory and a test has to
  // steer them before they exist. They carry over from test to test, so init() sets the first
  // three again.
  static inline std::set<std::string> openable;
  static inline bool saveSucceeds = true;
  static inline bool saveLeavesPartialFile = false;
  // Counts the documents now existing; cleanup() uses it to find one that was never destroyed.
  static inline int alive = 0;
  FakeDocument() { ++alive; }
  ~FakeDocument() override { --alive; }
  // Only looks the path up in the set, so paths such as "/a/net.kvr" need not exist on disk.
  bool OnOpenDocument(const std::string& path) override { return openable.count(path) != 0; }
  // A save that succeeds writes no file and only clears the modified flag. One that fails can
  // first leave a partial file, as a real save broken off midway would.
  bool OnSaveDocument(const std::string& path) override {
    if (!saveSucceeds) {
      if (saveLeavesPartialFile) {
        QFile f(QString::fromStdString(path));
        if (f.open(QIODevice::WriteOnly)) f.write("partial");
      }
      return false;
    }
    SetModifiedFlag(false);
    return true;
  }
};

struct TestApp {
  TestServices t = MakeTestServices();
  std::unique_ptr<CKelvorApp> app;
  explicit TestApp(bool blankOnStartUp = false) {
    // Without this setting start-up makes a blank document. Most tests want none, so that the
    // document they look at is the one they opened.
    if (!blankOnStartUp) t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    app->SetDocumentFactory([] { return std::make_unique<FakeDocument>(); });
  }
  std::vector<std::string> Recent() const { return app->RecentFiles().Entries(); }
};

}  // namespace

// Each test builds its own TestApp, while the preferences and FakeDocument's statics are shared by
// the whole process and are reset in init(). The prompts in t answer from lists the test fills
// beforehand and record the questions and dialog titles they were given.
class TestApplication : public QObject {
  Q_OBJECT
private slots:
  // A test program that ran before with this process number left its recovery copy in the cache
  // folder the test services name by that number.
  void initTestCase() {
    const QString folder =
        QDir::temp().filePath(QStringLiteral("kelvor-test-cache-%1/").arg(QCoreApplication::applicationPid()));
    QVERIFY(QDir().mkpath(folder));
    QFile left(folder + "KelvorAutoRecover0.kvr");
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write("left by an earlier program\n");
  }
  void init() {
    Preferences() = CPreferences();
    // "/a/missing.kvr" and "/a/gone.kvr" are left out on purpose: the tests of failed opening use
    // them.
    FakeDocument::openable = {"/a/net.kvr", "/a/net.dat", "/a/netdata", "/a/other.kvr",
                              "/cache/KelvorAutoRecover.kvr"};
    FakeDocument::saveSucceeds = true;
    FakeDocument::saveLeavesPartialFile = false;
  }
  // Runs after the test function has returned and its TestApp is gone, so a document still counted
  // here has outlived its application.
  void cleanup() { QCOMPARE(FakeDocument::alive, 0); }

  void commandLineFileIsOpened() {
    TestApp a;
    QVERIFY(a.app->InitInstance({"/a/net.kvr"}));
    QVERIFY(a.t.prompts->questions.empty());  // the earlier program's copy is not offered
    QVERIFY(a.app->GetDocument());
    QCOMPARE(a.app->GetDocument()->GetPathName(), std::string("/a/net.kvr"));
    QCOMPARE(a.app->GetDocument()->GetTitle(), std::string("net.kvr"));
    QCOMPARE(a.Recent(), std::vector<std::string>{"/a/net.kvr"});
  }

  void commandLineFileThatCannotBeOpenedEndsStartUp() {
    TestApp a;
    QVERIFY(!a.app->InitInstance({"/a/missing.kvr"}));
  }

  void importedFileIsNotTheDocumentsPath() {
    TestApp a;
    QVERIFY(a.app->InitInstance({}));
    // An entry put there first shows that the import neither adds to the list nor disturbs it.
    a.app->AddToRecentFileList("/a/other.kvr");
    a.t.prompts->fileNames = {std::string("/a/net.dat")};
    a.app->OnImportTransytFile();
    CMultiViewDocument* doc = a.app->GetDocument();
    QVERIFY(doc);
    QCOMPARE(a.app->m_nOpenFileKind, 0);
    // The fourth character from the end of "/a/net.dat" is the dot, so the last four are cut. The
    // title still shows the imported file's full name.
    QCOMPARE(doc->GetPathName(), std::string("/a/net"));
    QCOMPARE(doc->GetTitle(), std::string("net.dat"));
    QCOMPARE(a.Recent(), std::vector<std::string>{"/a/other.kvr"});
    QCOMPARE(a.t.prompts->dialogTitles, std::vector<std::string>{"Open File"});

    // Without a dot in the fourth-last place the name is kept whole.
    a.t.prompts->fileNames = {std::string("/a/netdata")};
    // The fourth character from the end of "/a/netdata" is a "d", so nothing is cut.
    a.app->OnImportTransytFile();
    QCOMPARE(a.app->GetDocument()->GetPathName(), std::string("/a/netdata"));
  }

  void recoveredFileIsNamedAndMarkedModified() {
    TestApp a;
    QVERIFY(a.app->InitInstance({}));
    a.app->AddToRecentFileList("/a/net.kvr");
    // The file opened next has exactly this path. Its document must not keep the cache path as its
    // own, or a plain Save would go to the recovery copy.
    a.app->m_autoRecoverFileName = "/cache/KelvorAutoRecover.kvr";
    CMultiViewDocument* doc = a.app->OpenDocumentFile("/cache/KelvorAutoRecover.kvr");
    QVERIFY(doc);
    QCOMPARE(doc->GetTitle(), std::string("Recovered From AutoSave"));
    QCOMPARE(doc->GetPathName(), std::string("Recovered From AutoSave.kvr"));
    // Marked modified, so that closing it asks to save: the recovered work is not yet in a file of
    // the user's.
    QVERIFY(doc->IsModified());
    QCOMPARE(a.Recent(), std::vector<std::string>{"/a/net.kvr"});
  }

  void newAsksToSaveAndCancelKeepsTheDocument() {
    TestApp a(true);
    QVERIFY(a.app->InitInstance({}));
    CMultiViewDocument* first = a.app->GetDocument();
    QVERIFY(first);
    first->SetModifiedFlag(true);
    // The document is modified, so New asks first. With no answer queued the prompt gives Cancel,
    // and the same document must stay.
    a.app->OnFileNew();  // the fake answers Cancel
    QCOMPARE(a.app->GetDocument(), first);
    QCOMPARE(a.t.prompts->questions, std::vector<std::string>{"Save changes to New Kelvor 2 File 1?"});

    a.t.prompts->yesNoCancel = {CUserPrompts::Answer::No};
    a.app->OnFileNew();
    QVERIFY(a.app->GetDocument());  // a new one (it may reuse the old one's address)
    // The New that was cancelled used up no number: the first document was File 1 and this one is
    // File 2.
    QCOMPARE(a.app->GetDocument()->GetTitle(), std::string("New Kelvor 2 File 2"));
    // The old document was destroyed, not merely replaced.
    QCOMPARE(FakeDocument::alive, 1);
  }

  void recentFileThatCannotBeOpenedLeavesTheList() {
    TestApp a;
    QVERIFY(a.app->InitInstance({}));
    a.app->AddToRecentFileList("/a/gone.kvr");
    a.app->AddToRecentFileList("/a/net.kvr");
    // The newest entry comes first, so "/a/net.kvr" is 0 and "/a/gone.kvr" is 1. The failed open
    // removes its entry and leaves the other at 0.
    a.app->OnRecentFile(1);
    QVERIFY(!a.app->GetDocument());
    QCOMPARE(a.Recent(), std::vector<std::string>{"/a/net.kvr"});
    a.app->OnRecentFile(0);
    QVERIFY(a.app->GetDocument());
    QCOMPARE(a.app->m_nOpenFileKind, 1);
  }

  void droppedFileReplacesTheDocumentUnlessSavingIsRefused() {
    TestApp a(true);
    QVERIFY(a.app->InitInstance({}));
    a.app->GetDocument()->SetModifiedFlag(true);
    // No answer is queued, so the question about saving is cancelled and the drop is refused. The
    // blank document, which has no path yet, stays.
    a.app->OpenDroppedFile("/a/net.kvr");
    QCOMPARE(a.app->GetDocument()->GetPathName(), std::string());
    a.t.prompts->yesNoCancel = {CUserPrompts::Answer::No};
    a.app->OpenDroppedFile("/a/net.kvr");
    QCOMPARE(a.app->GetDocument()->GetPathName(), std::string("/a/net.kvr"));
  }

  void saveAsProposesTheTitleUpToItsFirstSpecialCharacter() {
    TestApp a;
    QVERIFY(a.app->InitInstance({}));
    CMultiViewDocument* doc = a.app->NewDocument();
    doc->SetTitle("net #2");
    // An empty path makes DoSave ask for a name. Of "net #2" the proposal keeps "net", without the
    // blank before the "#", and adds the extension. The cancelled dialog makes DoSave return
    // false.
    QVERIFY(!doc->DoSave(std::string()));  // the fake cancels the dialog
    QCOMPARE(a.t.prompts->proposedNames, std::vector<std::string>{"net.kvr"});
    QCOMPARE(a.t.prompts->dialogTitles, std::vector<std::string>{"Save As"});
  }

  // The framework's rule on its own: the name is taken only when the prompt allowed it (the
  // document manager's dialog decides that from the chosen type).
  void saveAsNamesTheDocumentOnlyForDocumentKinds() {
    // Goes past CKelvorApp's own prompt to the framework's, so that m_bRenameOnSave stays as the
    // test sets it.
    struct PlainPromptApp : CKelvorApp {
      using CKelvorApp::CKelvorApp;
      std::optional<std::string> DoPromptFileName(const std::string& title, bool open, CMultiViewDocument* doc,
                                                  const std::string& proposed) override {
        return CMultiViewApp::DoPromptFileName(title, open, doc, proposed);
      }
    };
    QTemporaryDir dir;
    const std::string target = dir.filePath("saved.kvr").toStdString();
    TestApp a;
    // The services of the first application were moved into it, so a second one needs a fresh set.
    // The old application goes before the objects in t are replaced.
    a.app.reset();
    a.t = MakeTestServices();
    a.t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    a.app = std::make_unique<PlainPromptApp>(std::move(a.t.services));
    a.app->SetDocumentFactory([] { return std::make_unique<FakeDocument>(); });
    QVERIFY(a.app->InitInstance({}));
    CMultiViewDocument* doc = a.app->NewDocument();
    a.app->m_bRenameOnSave = false;
    a.t.prompts->fileNames = {target};
    // The save itself succeeds, but the document stays untitled: its path is still empty and its
    // title unchanged.
    QVERIFY(doc->DoSave(std::string()));
    QCOMPARE(doc->GetPathName(), std::string());
    QCOMPARE(doc->GetTitle(), std::string("New Kelvor 2 File 1"));
    a.app->m_bRenameOnSave = true;
    // The name queued before was used up by the first save.
    a.t.prompts->fileNames = {target};
    QVERIFY(doc->DoSave(std::string()));
    QCOMPARE(doc->GetPathName(), target);
    QCOMPARE(doc->GetTitle(), std::string("saved.kvr"));
  }

  // A failed Save As removes what it left behind, but never a file that was there.
  void failedSaveAsKeepsAnExistingFile() {
    QTemporaryDir dir;
    const QString existing = dir.filePath("old.kvr"), fresh = dir.filePath("new.kvr");
    {
      QFile f(existing);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("SCHEM the user's work");
    }
    FakeDocument::saveSucceeds = false;
    FakeDocument::saveLeavesPartialFile = true;
    TestApp a;
    QVERIFY(a.app->InitInstance({}));
    CMultiViewDocument* doc = a.app->NewDocument();
    // The names are used in order: the first save goes to the file that exists, the second to the
    // new one.
    a.t.prompts->fileNames = {existing.toStdString(), fresh.toStdString()};
    // Off for the existing file, because the fake opens its file for writing, which would empty
    // it.
    FakeDocument::saveLeavesPartialFile = false;
    QVERIFY(!doc->DoSave(std::string()));
    QVERIFY(QFile::exists(existing));
    FakeDocument::saveLeavesPartialFile = true;
    // This time the fake leaves "partial" in new.kvr before it fails, and DoSave must remove that
    // file.
    QVERIFY(!doc->DoSave(std::string()));
    QVERIFY(!QFile::exists(fresh));
  }

  void closingTheLastWindowClosesTheDocument() {
    // The least a view can be: a widget with a type number. One registered view type is enough for
    // a new document to open one window.
    CViewTemplate layout = CViewTemplate::ForView(1, [](CMultiViewDocument&) {
      struct View : QWidget, CGenericResizeableView {
        int GetViewType() const override { return 1; }
      };
      return new View;
    });
    // Registers the address of a local object. The layout is declared before the application, so
    // it outlives it, and the registration is cleared at the end of the test, before the layout
    // goes.
    CMultiViewDocument::RegisterViewType(1, &layout);
    TestApp a(true);
    QVERIFY(a.app->InitInstance({}));
    CMultiViewDocument* doc = a.app->GetDocument();
    QVERIFY(doc);
    QCOMPARE(doc->GetViews().size(), size_t(1));  // the first window of a new document
    QCOMPARE(a.app->MainFrame()->windowTitle(), QStringLiteral("Kelvor 2.13 - New Kelvor 2 File 1"));
    GetMDIChildOfView(doc->GetViews().front())->close();
    // The document may go only once the event loop turns, so this waits, for up to a minute,
    // instead of checking at once.
    QTRY_VERIFY_WITH_TIMEOUT(!a.app->GetDocument(), 60000);
    QCOMPARE(a.app->MainFrame()->windowTitle(), QStringLiteral("Kelvor 2.13"));
    // The application, with its windows, goes before the view types are cleared.
    a.app.reset();
    CMultiViewDocument::ClearViewTypes();
  }

  // The desktop's opener, xdg-open, takes the file as one argument; without it nothing is
  // started and the reason names the opener and its package.
  void desktopOpenerSaysWhatIsMissing() {
    QTemporaryDir bin;
    // The blanks in the name show whether the path arrives as one argument or is split.
    const QString file = bin.filePath(QStringLiteral("first day report.rtf"));
    QFile(file).open(QIODevice::WriteOnly);
    const QByteArray path = qgetenv("PATH");
    CQtShellOpener opener;
    // PATH is now only the temporary folder, which has no xdg-open yet, even if the machine has
    // one installed.
    qputenv("PATH", QFile::encodeName(bin.path()));
    QVERIFY(!opener.OpenWithRegisteredProgram(file.toStdString()));
    QCOMPARE(opener.WhyNotOpened(), std::string("No program that opens files for the desktop is installed: xdg-open "
                                                "(of the package xdg-utils) was not found."));
    // xdg-open is still missing here, yet the reason given is the missing file: that is the more
    // useful thing to tell the user.
    QVERIFY(!opener.OpenWithRegisteredProgram(bin.filePath(QStringLiteral("gone.rtf")).toStdString()));
    QCOMPARE(opener.WhyNotOpened(), std::string("The file does not exist."));
    // A stand-in xdg-open that writes down what it was given.
    const QString given = bin.filePath(QStringLiteral("given.txt"));
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes the number of arguments and the first of them. The text goes to a ".part" file that
    // is then renamed, so that given.txt, once it exists, is complete and the wait below cannot
    // read half of it.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(given).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin.path()) + ":/bin:/usr/bin");
    QVERIFY(opener.OpenWithRegisteredProgram(file.toStdString()));
    qputenv("PATH", path);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(given), 20000);
    QFile written(given);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // "1|" followed by the path: one argument, with its blanks kept.
    QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("1|") + file);
    // A success clears the reason left by the failure before it.
    QVERIFY(opener.WhyNotOpened().empty());
  }

  void linkTextFormatsComeFromTheSettingsAndGoBackAtExit() {
    TestApp a;
    QCOMPARE(a.app->m_linkTextFormats.GetCount(), 10);  // the built-ins, from construction
    QCOMPARE(a.app->GetLinkTextFormat()->GetId(), 0);
    // Written before InitInstance, which reads the formats from the settings.
    a.t.user->Write("LinkDisplayFormats/1007", "Name", "Mine");
    a.t.user->Write("LinkDisplayFormats/1007", "LinkAboveCentre", "2");
    a.t.user->Write("LinkDisplayFormats/1007", "Selected", "1");
    QVERIFY(a.app->InitInstance({}));
    // The format gets the id 1001 and not the 1007 of its settings key, so ids must not be taken
    // from the keys.
    QCOMPARE(a.app->GetLinkTextFormat()->GetId(), 1001);
    QCOMPARE(a.app->GetLinkTextFormat()->GetName(), std::string("Mine"));
    // The format dialog may delete the format the diagram shows: the first one is shown then.
    QVERIFY(a.app->m_linkTextFormats.DeleteFormat(1001));
    QCOMPARE(a.app->GetLinkTextFormat()->GetId(), 0);
    // Exit writes the formats as they now are: format 0 is marked selected, and the key of the
    // deleted format is gone.
    a.app->ExitInstance(0);
    QCOMPARE(a.t.user->ReadString("LinkDisplayFormats/0", "Selected"), std::string("1"));
    QVERIFY(!a.t.user->Has("LinkDisplayFormats/1007", "Name"));
  }

  void transytFoldersOfEarlierRunsGoAtStartUpAndThisRunsAtExit() {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("transyt/"));
    // A folder of a run that has ended (its lock file free) and one of a copy still running
    // (its lock held, here by this test).
    for (const char* name : {"run-ended1", "run-alive1"}) {
      // The lock file is closed at the end of each pass, so at first neither folder is locked.
      QVERIFY(QDir().mkpath(base + name));
      QFile lock(base + name + "/instance.lock");
      QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    // A flock lock belongs to the open file, not to the process. The application opening the same
    // lock file is therefore refused, although it runs in this very process, and takes the folder
    // for one in use.
    const int held = open((base + "run-alive1/instance.lock").toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);

    TestApp a;
    // Written before InitInstance, so that start-up looks for old folders under this test's base
    // and not in a real one.
    for (const char* setting : {"TranV10TempDir", "TranV11TempDir", "TranV12TempDir"})
      a.t.user->Write("Transyt", setting, base.toStdString());
    QVERIFY(a.app->InitInstance({}));
    QVERIFY(!QFileInfo::exists(base + "run-ended1"));
    QVERIFY(QFileInfo::exists(base + "run-alive1"));

    // This run's own folder, made by its first TRANSYT run, goes at exit.
    const QString mine = QString::fromStdString(TransytInstanceFolder(Preferences(), 1));
    QVERIFY(mine.startsWith(base + "run-"));
    a.app->ExitInstance(0);
    QVERIFY(!QFileInfo::exists(mine));
    QVERIFY(!QFileInfo::exists(mine.left(mine.size() - 4)));
    // Exit removes this run's folder only; the one whose lock is held stays.
    QVERIFY(QFileInfo::exists(base + "run-alive1"));
    // Closing the descriptor gives the lock up, so it comes after the last check that needs the
    // folder to look in use.
    close(held);
  }
};

// Makes the application object that the windows need and runs the private slots. The .moc file is
// included because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestApplication)
#include "qtest_application.moc"
