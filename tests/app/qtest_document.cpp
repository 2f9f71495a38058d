// The document from the menus: new, open (documents and TRANSYT files told apart by their
// first lines), save in every form, export and import with the file dialog scripted, the
// failures of open and save, the change hints that reach the views, the status bar, and the
// selection across undo-style reloads.
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <map>
#include <sstream>

#include "document/kelvor_doc.h"
#include "app/main_frame.h"
#include "app_test_support.h"
#include "fake_document_files.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/validation_errors.h"

namespace {

// A view that records every hint it is sent.
class RecordingView : public QWidget, public CGenericResizeableView {
public:
  // Keeps the sender with each hint and in order of arrival, so a test can check how many notices
  // one action caused and which window was named as their source.
  void OnUpdate(QWidget* sender, unsigned hint) override { hints.emplace_back(sender, hint); }
  // An empty list also gives 0, so a 0 here cannot be told from no hint at all. Tests that care
  // about the difference check the size of hints first.
  unsigned Last() const { return hints.empty() ? 0u : hints.back().second; }
  std::vector<std::pair<QWidget*, unsigned>> hints;
};

// Severities the validator gives each TRANSYT version (empty: none), and how many times it ran.
std::map<int, std::vector<int>> g_severities;
// Counts calls of the validator that init installs. Creating a document also validates, so a test
// that measures one command sets this to zero just before running it.
int g_validations = 0;

// One running application with scripted dialogs, fake document files and a scratch folder, built
// anew inside each test. Members are destroyed in reverse order, so the application goes before
// the fakes and services that are declared ahead of it. The services are moved into the
// application, while the user settings and prompts stay reachable through t.
struct DocApp {
  TestServices t = MakeTestServices();
  FakeFileDialogView* dialogs = nullptr;
  std::shared_ptr<FakeDocumentFiles> files = std::make_shared<FakeDocumentFiles>();
  std::unique_ptr<CKelvorApp> app;
  QTemporaryDir dir;

  // The order matters: the start-up setting is written, the fake dialog is put in place and the
  // document factory is set before InitInstance runs. Tests then create or open their document
  // themselves.
  DocApp() {
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    auto d = std::make_unique<FakeFileDialogView>();
    // The raw pointer has to be taken before the unique_ptr is moved away on the next line. It
    // does not own the dialog and is used only to queue steps and to look at what was shown.
    dialogs = d.get();
    t.services.fileDialogs = std::move(d);
    app = std::make_unique<CKelvorApp>(std::move(t.services));
    // The lambda holds its own copy of the shared_ptr, so every document the factory makes works
    // on the same fake files. That is why the read and import counts, failWrite and clampWarning
    // can be reached through files whichever document is open.
    app->SetDocumentFactory([f = files] { return std::make_unique<CKelvorDoc>(f); });
    app->InitInstance({});
  }
  // Asks the application each time instead of keeping a pointer, because opening a file replaces
  // the document object. The result is null when no document is open, so tests verify it before
  // use.
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  FakePrompts& Prompts() const { return *t.prompts; }
  // The name is appended as it stands and nothing is created, so it may also name a missing file
  // or a path through folders that do not exist, as the failed save test needs.
  std::string Path(const std::string& name) const { return (dir.path() + "/").toStdString() + name; }
  // The stream is a temporary that is closed at the end of its statement, so the content is on
  // disk before the path is returned. Binary mode keeps the \r\n line ends exactly as the test
  // wrote them.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  // A file that cannot be opened gives an empty string, not an error. Two missing files would
  // therefore compare equal, which is why tests check that a saved file is not empty before they
  // compare against it.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  QString Pane(int id) const { return app->MainFrame()->PaneText(id); }
  // Queues the answer for one file dialog and must be called before the command that shows it. The
  // filters are type choices counted from 1 in the dialog's list: {2} on Save As picks "Kelvor
  // 2.1.x.x Files". With none given, the type the dialog preselected stands.
  void Choose(const std::string& path, std::vector<int> filters = {}) {
    FakeFileDialogView::Step step;
    step.fileName = path;
    step.filters = std::move(filters);
    dialogs->steps.push_back(step);
  }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the test of the same name. init and cleanup run around every test, and around every row of a
// test with data.
class TestDocument : public QObject {
  Q_OBJECT
private slots:
  // Preferences, the severities, the count and the validator are shared by the whole process, so
  // they are set back here; otherwise a version or severity set by one test would change the
  // outcome of the next.
  void init() {
    Preferences() = CPreferences();
    g_severities.clear();
    g_validations = 0;
    CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
      ++g_validations;
      // The version is read when the validator runs, not when it is installed, so the result
      // depends on the setting in force at that moment. A version with no entry gets an empty list
      // from the map and so produces no errors.
      for (int severity : g_severities[Preferences().TranVersion])
        errors.AddError("problem", severity, CategoryNetworkParameters, 0, 0);
    });
  }
  // The validator is a static setting of CKelvorDoc and would outlive the test. Qt Test calls
  // cleanup even when a check has failed and left the test early.
  void cleanup() { CKelvorDoc::SetNetworkValidator(nullptr); }

  void newDocumentHasOneFlowGroupAndIsUnmodified() {
    DocApp a;
    a.app->OnFileNew();
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    QCOMPARE(doc->GetNetwork().GetFlowGroups().GetCount(), 1);
    const CFlowGroup* g = doc->GetNetwork().GetFlowGroups().GetFlowGroup(1);
    QCOMPARE(g->GetTitle(), std::string("Flow Group 1"));
    QCOMPARE(doc->GetNetwork().GetCurrentFlowGroupId(), g->GetId());
    QVERIFY(!doc->IsModified());
    // -1 stands for no selected node and 0 for no selected result set. Result sets are counted
    // from 1, so 0 never names a real one.
    QCOMPARE(doc->GetDocData().GetSelectedNodeNumber(), -1);
    QCOMPARE(doc->GetDocData().GetSelectedResultSet(), 0);
    QCOMPARE(a.Pane(CMainFrame::kPaneFlowGroup), QStringLiteral("Flow Group 1"));
    QCOMPARE(a.Pane(CMainFrame::kPaneCycleTime), QStringLiteral("60s"));
    QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QStringLiteral("No TRANSYT results"));
    QCOMPARE(a.Pane(CMainFrame::kPaneErrorStatus), QStringLiteral("Network OK"));
    QCOMPARE(a.Pane(CMainFrame::kPaneTotalPI), QString());
  }

  void openDocumentFromTheMenu() {
    DocApp a;
    const std::string path = a.Write("net.kvr", "SCHEMA 2.13\r\nFLOWGROUP Morning\r\nNODE 5\r\nLINK 7 5\r\n");
    a.Choose(path);
    a.app->OnOpen();
    const auto& seen = a.dialogs->Last();
    QVERIFY(seen.open);
    QCOMPARE(seen.title, std::string("Open File"));
    QCOMPARE(seen.types, (std::vector<std::string>{"Kelvor 2 Files (*.kvr)", "TRANSYT Files (*.dat)",
                                                    "Kelvor 1 Files (*.dat)"}));
    // The preselected type is counted from 1 like the filters, so 1 is the Kelvor 2 entry of the
    // list above.
    QCOMPARE(seen.preselected, 1);
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    QCOMPARE(a.files->reads, 1);
    QVERIFY(doc->GetNetwork().GetNodes()->FindNode(5));
    QCOMPARE(doc->GetPathName(), path);
    QCOMPARE(doc->GetTitle(), std::string("net.kvr"));
    QVERIFY(!doc->IsModified());
    QVERIFY(!doc->m_bImportedFromTransyt);
    QCOMPARE(a.app->RecentFiles().Entries(), std::vector<std::string>{path});
    QCOMPARE(a.Pane(CMainFrame::kPaneFlowGroup), QStringLiteral("Morning"));
  }

  // The rows set the chosen file type against the content to show that the content decides. A deck
  // opened under filter 1, the Kelvor 2 type, is still imported, and a file starting with "schema
  // 2.13" under filter 2, the TRANSYT type, is still read as a document.
  void openTellsDocumentsFromTransytFilesByTheirFirstLines_data() {
    QTest::addColumn<bool>("importCommand");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("imported");
    QTest::newRow("Open, TRANSYT 12 header") << false << 1 << "TRANSYT 12.0\r\nTitle\r\n    1   60\r\nNODE 3\r\nLINK 31 3\r\n" << true;
    QTest::newRow("Open, title then card 1") << false << 1 << "Title\r\n    1   60\r\nNODE 3\r\nLINK 31 3\r\n" << true;
    QTest::newRow("Open, document") << false << 1 << "SCHEMA 2.13\r\nNODE 3\r\nLINK 31 3\r\n" << false;
    QTest::newRow("Import, lower-case schema") << true << 2 << "schema 2.13\r\nNODE 3\r\nLINK 31 3\r\n" << false;
    QTest::newRow("Import, TRANSYT deck") << true << 2 << "Title\r\n    1   60\r\nNODE 3\r\nLINK 31 3\r\n" << true;
    QTest::newRow("Import as Kelvor 1") << true << 3 << "Title\r\n    1   60\r\nNODE 3\r\nLINK 31 3\r\n" << true;
  }
  void openTellsDocumentsFromTransytFilesByTheirFirstLines() {
    QFETCH(bool, importCommand);
    QFETCH(int, filter);
    QFETCH(QString, content);
    QFETCH(bool, imported);
    DocApp a;
    const std::string path = a.Write("net.dat", content.toStdString());
    a.Choose(path, {filter});
    if (importCommand)
      a.app->OnImportTransytFile();
    else
      a.app->OnOpen();
    // The two commands show the same dialog and differ in the type they start on: TRANSYT files
    // for Import, Kelvor 2 files for Open.
    QCOMPARE(a.dialogs->Last().preselected, importCommand ? 2 : 1);
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    QVERIFY(doc->GetNetwork().GetNodes()->FindNode(3));
    // The link has no drawing: a data file's network is laid out by the layout window.
    QCOMPARE(CameFromTransytFile(doc), imported);
    // The two counts together show that just one route was taken: a deck gives 1 import and 0
    // reads, a document 0 imports and 1 read. A document tried first as a deck, or the reverse,
    // would fail here.
    QCOMPARE(a.files->imports, imported ? 1 : 0);
    QCOMPARE(a.files->reads, imported ? 0 : 1);
    // An imported file never becomes the document's file, nor a recent file.
    QCOMPARE(doc->GetPathName(), imported ? a.Path("net") : path);
    // An entry is expected only for a document opened under the first type. The lower-case schema
    // row is read as a document but under filter 2, so its list stays empty although nothing was
    // imported.
    QCOMPARE(a.app->RecentFiles().Entries().empty(), imported || filter != 1);
  }

  // In most rows the second line makes the fake reader fail in a certain way, and the text after
  // its first word comes back in the message. The last two rows carry no file content: an empty
  // string means that no file is made, and "<folder>" that a folder is made at the path.
  void failedOpenShowsWhyAndKeepsTheOpenDocument_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("corrupt") << "SCHEMA 2.13\r\nCORRUPT Cannot find NODE card\r\n"
                             << "The file is not a valid Kelvor file. Please consult Technical Support\n"
                                "Cannot find NODE card";
    QTest::newRow("later schema") << "SCHEMA 9.0\r\nLATER Schema 9.0 is later than 2.13\r\n"
                                  << "The file was created on a later version of Kelvor which is not compatible "
                                     "with this version.\nSchema 9.0 is later than 2.13";
    QTest::newRow("invalid data") << "SCHEMA 2.13\r\nINVALID Bad number\r\n"
                                  << "The file contains invalid data.\n\nBad number\n\nPlease consult Technical Support";
    QTest::newRow("refused") << "SCHEMA 2.13\r\nREFUSE Too many flow groups\r\n" << "Too many flow groups";
    QTest::newRow("missing file") << QString() << "This file could not be opened\nThere is no such file.";
    QTest::newRow("a folder") << QStringLiteral("<folder>") << "This file could not be opened\nIt is a folder, not a file.";
  }
  void failedOpenShowsWhyAndKeepsTheOpenDocument() {
    QFETCH(QString, content);
    QFETCH(QString, message);
    DocApp a;
    a.app->OnFileNew();
    CKelvorDoc* before = a.Doc();
    before->GetNetwork().GetNodes()->AddNode(9, NodeTypeSignalled);
    // The hint marks the document as modified, so the open command has unsaved work to ask about.
    // Node 9 and the modified flag then show afterwards that the document was left alone and not
    // rebuilt.
    before->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    const std::string title = before->GetTitle();
    // This first value serves the missing file and the folder rows. For the other rows it is
    // replaced below by the path of the file that is written.
    std::string path = content.isEmpty() ? a.Path("missing.kvr") : a.Path("plans.kvr");
    if (content == QStringLiteral("<folder>"))
      QVERIFY(QDir().mkpath(QString::fromStdString(path)));
    else if (!content.isEmpty())
      path = a.Write("bad.kvr", content.toStdString());
    a.Prompts().yesNoCancel.push_back(CUserPrompts::Answer::No);  // do not save the open one
    a.Choose(path);
    a.app->OnOpen();
    // Compares the object itself, so closing the old document and making an equal one would not
    // pass.
    QCOMPARE(a.Doc(), before);
    QVERIFY(before->GetNetwork().GetNodes()->FindNode(9));
    QVERIFY(before->IsModified());
    QCOMPARE(before->GetTitle(), title);
    QVERIFY(!a.Prompts().messages.empty());
    // Every message about the file ends with its name.
    QCOMPARE(QString::fromStdString(a.Prompts().messages.back()),
             message + QStringLiteral("\n\n") + QString::fromStdString(path));
    QCOMPARE(a.Pane(CMainFrame::kPaneFlowGroup), QStringLiteral("Flow Group 1"));
  }

  void openTellsTheUserWhatTheLoadDroppedOrChanged() {
    DocApp a;
    const std::string path =
        a.Write("net.kvr", "SCHEMA 2.13\r\nFLOWGROUP F\r\nPROBLEM Lag dropped on link 7\r\nPROBLEM Connector 3 to 4 dropped\r\n");
    a.Choose(path);
    a.app->OnOpen();
    QVERIFY(a.Doc());
    // Both problems must arrive in a single message. A box for each one would make this 2.
    QCOMPARE(a.Prompts().messages.size(), std::size_t(1));
    const std::string& text = a.Prompts().messages.front();
    // The list, then the file's name.
    QCOMPARE(text, "The file was opened, but some of its data could not be loaded as it was:\n\n"
                   "- Lag dropped on link 7\n- Connector 3 to 4 dropped\n\n" +
                       path);
  }

  // Walks one document through several saves in a row, each starting from the name and state the
  // one before left. The names show how an extension is added: "plan" becomes plan.kvr, "old."
  // becomes old.kvr without a second dot, and "plan.txt" is kept.
  void saveInTheCurrentAndTheOlderSchema() {
    DocApp a;
    a.app->OnFileNew();
    a.Choose(a.Path("plan"));
    a.app->OnFileSaveAs();
    const auto& first = a.dialogs->Last();
    QCOMPARE(first.title, std::string("Save As"));
    QCOMPARE(first.types, (std::vector<std::string>{"Kelvor 2.2.x.x Files (*.kvr)", "Kelvor 2.1.x.x Files (*.kvr)",
                                                     "Kelvor 1 Files (*.dat)", "TRANSYT 10/11 Files (*.dat)",
                                                     "TRANSYT 12 Files (*.dat)"}));
    QCOMPARE(first.preselected, 1);
    QCOMPARE(first.proposed, std::string("New.kvr"));
    QVERIFY(first.embedEnabled && !first.embedChecked);
    QVERIFY(a.Read(a.Path("plan.kvr")).starts_with("SCHEMA 2.13\r\nEMBED 0\r\n"));
    QCOMPARE(a.Doc()->GetTitle(), std::string("plan.kvr"));
    QVERIFY(!a.Doc()->IsModified());

    // Marks the document as modified again, so that the check after the second save proves that
    // saving in the older schema clears the flag too.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    a.Choose(a.Path("old."), {2});
    a.app->OnFileSaveAs();
    QCOMPARE(a.dialogs->Last().proposed, std::string(a.Path("plan.kvr")));
    QVERIFY(a.Read(a.Path("old.kvr")).starts_with("SCHEMA 2.9\r\n"));
    QVERIFY(a.Prompts().messages.back().starts_with("Kelvor 2.1 does not support Bonus Greens"));
    QCOMPARE(a.Doc()->GetTitle(), std::string("old.kvr"));
    QCOMPARE(a.Doc()->GetPathName(), a.Path("old.kvr"));
    QVERIFY(!a.Doc()->IsModified());
    // The older schema was a choice for that one save: the application's save type is already back
    // to the current schema when the command returns.
    QCOMPARE(a.app->m_nSaveType, int(SaveCurrentSchema));

    // Values the writer had to change are listed after the save.
    a.files->clampWarning = "Link 7 length clamped to 9999";
    a.app->OnFileSave();
    QCOMPARE(a.Prompts().messages.back(),
             std::string("The file was saved, but some values did not fit the file and were written changed:\n\n"
                         "- Link 7 length clamped to 9999\n\n" +
                         a.Path("old.kvr")));
    // The fake would go on reporting the warning for every later write, so it is cleared before
    // the next save.
    a.files->clampWarning.clear();

    // A typed extension stays.
    a.Choose(a.Path("plan.txt"));
    a.app->OnFileSaveAs();
    QVERIFY(a.Read(a.Path("plan.txt")).starts_with("SCHEMA 2.13"));
  }

  // The scripted user switches the type three times and then cancels. Each pair below is checked,
  // then enabled. Type 2 clears and disables the box, going back to type 1 enables it but does not
  // tick it again, and type 4 disables it and turns the proposed New.kvr into New.dat.
  void embedBoxFollowsTheFileType() {
    DocApp a;
    a.app->OnFileNew();
    FakeFileDialogView::Step step;
    step.ok = false;
    step.filters = {2, 1, 4};
    step.clickEmbed = std::nullopt;
    a.dialogs->steps.push_back(step);
    // Set before the command so that the last check means something: the cancelled dialog has to
    // put it back to false.
    a.app->m_bEmbedResults = true;
    a.Doc()->OnFileSaveWithResults();
    const auto& seen = a.dialogs->Last();
    QVERIFY(seen.embedChecked && seen.embedEnabled);
    QCOMPARE(seen.embedAfterTypeChange,
             (std::vector<std::pair<bool, bool>>{{false, false}, {false, true}, {false, false}}));
    QCOMPARE(seen.nameAfterTypeChange, (std::vector<std::string>{"New.kvr", "New.kvr", "New.dat"}));
    // Cancelled: the save choice is back to the current schema without results.
    QCOMPARE(a.app->m_nSaveType, int(SaveCurrentSchema));
    QVERIFY(!a.app->m_bEmbedResults);
  }

  void saveWithResultsThenPlainSaveWritesNoResults() {
    DocApp a;
    a.app->OnFileNew();
    a.Choose(a.Path("net"));
    a.app->OnFileSaveWithResults();
    QVERIFY(a.dialogs->Last().embedChecked);
    // Without a run, the user is told that there is nothing to embed.
    QCOMPARE(a.Prompts().messages.back(),
             std::string("TRANSYT results currently do not exist.\n\nPlease run TRANSYT first if you wish to embed "
                         "the results in the Kelvor file."));
    QVERIFY(a.Read(a.Path("net.kvr")).starts_with("SCHEMA 2.13\r\nEMBED 1\r\n"));
    // The count is taken before the plain save and must not change. The document already has a
    // path, so no dialog is needed, and the file written to that path has EMBED 0 where the save
    // before it wrote EMBED 1.
    const int dialogs = a.dialogs->Count();
    a.app->OnFileSave();
    QCOMPARE(a.dialogs->Count(), dialogs);
    QVERIFY(a.Read(a.Path("net.kvr")).starts_with("SCHEMA 2.13\r\nEMBED 0\r\n"));
  }

  // Of three flow groups the first and the third get results that are up to date, so the warning
  // may name only "2: Evening". It is raised by the click on the embed box, before the dialog
  // closes, and so appears although the dialog is then cancelled.
  void resultsWarningNamesTheFlowGroupsWithoutResults() {
    DocApp a;
    a.app->OnFileNew();
    CKelvorDoc* doc = a.Doc();
    CFlowGroups& groups = doc->GetNetwork().GetFlowGroups();
    groups.InsertFlowGroup(2, -1, true)->SetTitle("Evening");
    groups.InsertFlowGroup(3, -1, true)->SetTitle("Night");
    for (int position : {1, 3}) {
      // Results are stored by the flow group's id, while the loop counts positions, so the
      // position is turned into an id first.
      CTransytResult* r = doc->GetDocData().GetTransytResult(groups.GetFlowGroup(position)->GetId());
      r->SetHasResults(true);
      r->SetUpToDate(true);
    }
    FakeFileDialogView::Step step;
    step.ok = false;
    step.clickEmbed = true;
    a.dialogs->steps.push_back(step);
    doc->OnFileSaveAs();
    QCOMPARE(a.Prompts().messages.back(),
             std::string("The TRANSYT results in the following Flow Groups are not yet available or are out of date, "
                         "and will not be embedded:\n\n2: Evening\n\nPlease run TRANSYT first if you wish to embed "
                         "the results in the Kelvor file."));
  }

  // The setting counts 0, 1 and 2 for TRANSYT 10, 11 and 12. The first two share one file type, so
  // three settings lead to two kinds of deck.
  void exportTransytFileForEachVersion_data() {
    QTest::addColumn<int>("tranVersion");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("version12");
    QTest::newRow("TRANSYT 12") << 2 << "TRANSYT 12 Files (*.dat)" << true;
    QTest::newRow("TRANSYT 11") << 1 << "TRANSYT 10/11 Files (*.dat)" << false;
    QTest::newRow("TRANSYT 10") << 0 << "TRANSYT 10/11 Files (*.dat)" << false;
  }
  void exportTransytFileForEachVersion() {
    QFETCH(int, tranVersion);
    QFETCH(QString, type);
    QFETCH(bool, version12);
    DocApp a;
    Preferences().TranVersion = tranVersion;
    a.app->OnFileNew();
    CKelvorDoc* doc = a.Doc();
    const std::string title = doc->GetTitle();
    a.Choose(a.Path("deck"));
    a.app->OnExportTransytFile();
    const auto& seen = a.dialogs->Last();
    // The preselected type counts from 1 and the vector from 0, hence the subtraction.
    QCOMPARE(QString::fromStdString(seen.types[std::size_t(seen.preselected - 1)]), type);
    QCOMPARE(seen.proposed, std::string("New.dat"));
    QVERIFY(!seen.embedEnabled && !seen.embedChecked);
    const std::string deck = a.Read(a.Path("deck.dat"));
    QCOMPARE(deck.starts_with("TRANSYT 12.0\r\n"), version12);
    QVERIFY(!Contains(deck, "LAYOUT"));
    // The writer runs under version 2 or 1 only. With the setting at 0 it still sees 1, so the
    // setting is changed during the export, and the check below that it is back has a real case to
    // catch.
    QCOMPARE(a.files->lastTransytVersion, version12 ? 2 : 1);
    // The document keeps its own name, and the setting is back.
    QCOMPARE(doc->GetTitle(), title);
    QCOMPARE(doc->GetPathName(), std::string());
    QVERIFY(!doc->IsModified());
    QCOMPARE(Preferences().TranVersion, tranVersion);
    QCOMPARE(a.app->m_nSaveType, int(SaveCurrentSchema));
  }

  // A Kelvor 1 file is a deck with layout cards and without the TRANSYT 12 header. Saving one
  // counts as an export: the document stays modified and gets no path, unlike a save in either
  // .kvr schema.
  void version1FileCarriesTheLayoutCards() {
    DocApp a;
    a.app->OnFileNew();
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    a.Choose(a.Path("old"), {3});
    a.app->OnFileSaveAs();
    const std::string deck = a.Read(a.Path("old.dat"));
    QVERIFY(Contains(deck, "LAYOUT"));
    QVERIFY(!deck.starts_with("TRANSYT"));
    QVERIFY(a.Doc()->IsModified());
    QCOMPARE(a.Doc()->GetPathName(), std::string());
  }

  void transytTypesAreOfferedOnlyWhenTheFlowGroupCanBeWritten() {
    DocApp a;
    g_severities[1] = {SeverityCannotCreateTransytFile};  // fails only under TRANSYT 11's limits
    g_severities[2] = {SeverityWarning};
    a.app->OnFileNew();
    QCOMPARE(a.Pane(CMainFrame::kPaneErrorStatus), QStringLiteral("Warnings Exist"));
    FakeFileDialogView::Step cancel;
    cancel.ok = false;
    a.dialogs->steps.push_back(cancel);
    // Creating the document has already validated the network, so the count starts again here to
    // cover the Save As command alone.
    g_validations = 0;
    a.app->OnFileSaveAs();
    // Two of the five types are gone, since the Kelvor 1 type falls under the limits of version 1
    // just as the TRANSYT 10/11 type does. The warning under version 2 does not remove the TRANSYT
    // 12 type.
    QCOMPARE(a.dialogs->Last().types, (std::vector<std::string>{"Kelvor 2.2.x.x Files (*.kvr)",
                                                                 "Kelvor 2.1.x.x Files (*.kvr)",
                                                                 "TRANSYT 12 Files (*.dat)"}));
    // The list under the version in force stands; the other version is validated once, for the
    // three types together (a large network's validation is felt).
    QCOMPARE(g_validations, 1);
    // The status bar still judges the network under the configured version.
    QCOMPARE(a.Pane(CMainFrame::kPaneErrorStatus), QStringLiteral("Warnings Exist"));
    QCOMPARE(Preferences().TranVersion, 2);

    g_severities[2] = {SeverityCannotCreateTransytFile};
    // A changed severity has no effect until the network is validated again, and this hint brings
    // that about. The status bar check below confirms it before the export is tried.
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QCOMPARE(a.Pane(CMainFrame::kPaneErrorStatus), QStringLiteral("Errors Exist"));
    const int dialogs = a.dialogs->Count();
    a.app->OnExportTransytFile();  // not valid for export: no dialog
    QCOMPARE(a.dialogs->Count(), dialogs);
  }

  // Tries two kinds of failure on a document that already has a file: the writer refusing the
  // data, then a path that cannot be written. After both, the path must still be net.kvr and the
  // modified flag must still be set, so that the unsaved change is not taken for saved.
  void failedSaveKeepsTheOldFileAndTheName() {
    DocApp a;
    a.app->OnFileNew();
    a.Choose(a.Path("net"));
    a.app->OnFileSaveAs();
    const std::string saved = a.Read(a.Path("net.kvr"));
    QVERIFY(!saved.empty());
    a.Doc()->GetNetwork().GetNodes()->AddNode(4, NodeTypeSignalled);
    a.Doc()->UpdateAllViewsWithHint(nullptr, HintNetworkData);

    // The writer refuses: Save leaves the file, Save As makes no new one; the user is told.
    a.files->failWrite = true;
    a.app->OnFileSave();
    QVERIFY(Contains(a.Prompts().messages.back(), "Value too wide for its field"));
    QCOMPARE(a.Read(a.Path("net.kvr")), saved);
    a.Choose(a.Path("other"));
    a.app->OnFileSaveAs();
    QVERIFY(!QFile::exists(QString::fromStdString(a.Path("other.kvr"))));
    QCOMPARE(a.Doc()->GetPathName(), a.Path("net.kvr"));
    QVERIFY(a.Doc()->IsModified());

    // The file cannot be written: a folder that does not exist.
    a.files->failWrite = false;
    // The earlier failures have already left messages, so the new one is counted from here.
    const std::size_t messages = a.Prompts().messages.size();
    a.Choose(a.Path("no/such/folder/net"));
    a.app->OnFileSaveAs();
    QCOMPARE(a.Prompts().messages.size(), messages + 1);
    QVERIFY(a.Prompts().messages.back().starts_with("The file could not be saved:\n"));
    QCOMPARE(a.Doc()->GetPathName(), a.Path("net.kvr"));
    QVERIFY(a.Doc()->IsModified());
  }

  // A selection sends one hint that joins the bits of what became selected with the bits of what
  // was dropped. In the cases below 2 belongs to the node, 4 to the connector, 8 to the link and
  // 16 to the label.
  void selectionHintsReachTheViews() {
    DocApp a;
    a.app->OnFileNew();
    CKelvorDoc* doc = a.Doc();
    CKelvorNetwork& net = doc->GetNetwork();
    CKelvorNode* n1 = net.GetNodes()->AddNode(1, NodeTypeSignalled);
    CKelvorNode* n2 = net.GetNodes()->AddNode(2, NodeTypeSignalled);
    CMasterLink* l10 = net.GetLinks()->CreateMajorLink(10);
    n1->GetLinksAtNode()->AddLink(l10);
    CMasterLink* l20 = net.GetLinks()->CreateMajorLink(20);
    n2->GetLinksAtNode()->AddLink(l20);
    CKelvorLinkConnector* connector = net.GetLinkConnectors()->AddConnector(l10, l20);
    CLabel* label = doc->GetDocData().GetLabels().InsertLabel(1);
    RecordingView view, other;
    doc->AddView(&view);
    doc->AddView(&other);

    struct Case {
      std::function<void()> select;
      unsigned hint;
    };
    // The order is part of the test, as each hint depends on the selection the case before left.
    // After link 20, choosing the label gives 16 | 8 | 2 because the link and its node go; the
    // connector then gives 4 | 16 because only the label goes.
    const Case cases[] = {
        {[&] { doc->SelectNode(n1); }, 2},
        {[&] { doc->SelectLink(l10); }, 8},       // the node shown stays node 1
        {[&] { doc->SelectLink(l20); }, 8 | 2},  // a link of another node
        {[&] { doc->SelectLabel(label); }, 16 | 8 | 2},
        {[&] { doc->SelectLinkConnector(connector); }, 4 | 16},
        {[&] { doc->SelectNode(n2); }, 2 | 4},
        {[&] { doc->SelectNode(nullptr); }, 2},
    };
    for (const Case& c : cases) {
      view.hints.clear();
      c.select();
      // Exactly one notice per selection: dropping the old object and choosing the new one must
      // not reach the views separately.
      QCOMPARE(view.hints.size(), std::size_t(1));
      QCOMPARE(view.Last(), c.hint);
    }
    QVERIFY(!n2->GetGraphics().IsSelected());

    doc->SelectNode(n2);
    QVERIFY(n2->GetGraphics().IsSelected());
    QVERIFY(!label->IsSelected() && !connector->GetGraphics().IsSelected());
    // Selecting the selected node again sends nothing and leaves the modified flag.
    doc->SetModifiedFlag(false);
    view.hints.clear();
    doc->SelectNode(n2);
    QVERIFY(view.hints.empty());
    QVERIFY(!doc->IsModified());

    // The sender is not told of its own change.
    view.hints.clear();
    other.hints.clear();
    doc->UpdateAllViewsWithHint(&view, HintGeometry);
    QVERIFY(view.hints.empty());
    QCOMPARE(other.Last(), unsigned(HintGeometry));
    QCOMPARE(other.hints.back().first, static_cast<QWidget*>(&view));
    QVERIFY(doc->IsModified());
    // The views are local and declared after the application, so they are destroyed before it.
    // Without these calls the document would be left with pointers to views that no longer exist.
    doc->RemoveView(&view);
    doc->RemoveView(&other);
  }

  void changesMarkTheRightResultsOutOfDate() {
    DocApp a;
    a.app->OnFileNew();
    CKelvorDoc* doc = a.Doc();
    CFlowGroups& groups = doc->GetNetwork().GetFlowGroups();
    groups.InsertFlowGroup(2, -1, true)->SetTitle("Evening");
    CTransytResult* current = doc->GetCurrentTransytResult();
    CTransytResult* other = doc->GetDocData().GetTransytResult(groups.GetFlowGroup(2)->GetId());
    QVERIFY(current && other && current != other);
    // The totals are whole numbers in tenths, which the status bar shows with one decimal: 1234
    // becomes 123.4 and 250 becomes 25.0. The value -5 must become -0.5, a case where the sign is
    // lost if the whole part, 0, is printed by itself.
    CTransytResultSet* set = current->AddResultSet("Final Settings");
    set->GetAllLinkTotals().performanceIndex = 1234;
    set->GetAllLinkTotals().timeSpent = -5;
    set->GetAllLinkTotals().meanJourneySpeed = 250;
    set->GetAllLinkTotals().valid = true;
    doc->GetDocData().SetSelectedResultSet(1);
    // The hints below put results out of date, so both are marked fresh again before a check that
    // expects them to stay valid.
    auto fresh = [&] {
      for (CTransytResult* r : {current, other}) r->SetHasResults(true), r->SetUpToDate(true);
    };

    fresh();
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
    QVERIFY(current->IsUpToDate() && other->IsUpToDate());
    QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QStringLiteral("TRANSYT results available"));
    QCOMPARE(a.Pane(CMainFrame::kPaneTotalPI), QStringLiteral("Total PI=123.4"));
    QCOMPARE(a.Pane(CMainFrame::kPaneTotalTimeSpent), QStringLiteral("Total Time=-0.5"));
    QCOMPARE(a.Pane(CMainFrame::kPaneMeanJourneySpeed), QStringLiteral("Mean Speed=25.0"));

    // The flag limits the change to the current flow group, so the other group's results stay
    // valid. Network data alone, at the end of this test, puts both out of date, and together with
    // HintTransytResults or HintFlowGroups it leaves both as they are.
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintCurrentFlowGroupOnly);
    QVERIFY(!current->IsUpToDate() && other->IsUpToDate());
    QCOMPARE(a.Pane(CMainFrame::kPaneTransytStatus), QStringLiteral("TRANSYT results out of date"));

    fresh();
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintFlowGroups);
    QVERIFY(current->IsUpToDate() && other->IsUpToDate());
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
    QVERIFY(!current->IsUpToDate() && !other->IsUpToDate());

    // Closing the document empties the status bar.
    a.app->CloseAllDocuments();
    QCOMPARE(a.Pane(CMainFrame::kPaneTotalPI), QString());
    QCOMPARE(a.Pane(CMainFrame::kPaneFlowGroup), QString());
  }

  // Restoring a snapshot replaces the nodes, links and connectors, so pointers to them must be
  // fetched again, while the network object itself stays and net can be used throughout. The
  // selection is found again by number: a link by its own, a connector by its two links.
  void selectionSurvivesUndoStyleReloads() {
    DocApp a;
    const std::string path = a.Write(
        "net.kvr", "SCHEMA 2.13\r\nFLOWGROUP F\r\nNODE 1\r\nNODE 2\r\nLINK 10 1\r\nLINK 20 2\r\nCONN 10 20\r\nLABEL Hi\r\n");
    a.Choose(path);
    a.app->OnOpen();
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    CKelvorNetwork& net = doc->GetNetwork();
    RecordingView view;
    doc->AddView(&view);

    doc->SelectLinkConnector(net.GetLinkConnectors()->FindConnectorBetween(net.GetLinks()->FindLink(10),
                                                                             net.GetLinks()->FindLink(20)));
    std::string snapshot;
    QVERIFY(doc->SaveState(snapshot));
    view.hints.clear();
    QVERIFY(doc->RestoreState(snapshot, 0));
    QCOMPARE(view.Last(), unsigned(HintUndoRefresh));
    const CKelvorLinkConnector* after = doc->GetDocData().GetSelectedLinkConnector();
    QVERIFY(after);  // the reloaded object, found again by its links
    QCOMPARE(after->GetInLink()->GetNumber(), 10);
    QCOMPARE(after->GetOutLink()->GetNumber(), 20);
    QVERIFY(const_cast<CKelvorLinkConnector*>(after)->GetGraphics().IsSelected());

    doc->SelectLink(net.GetLinks()->FindLink(20));
    QVERIFY(doc->SaveState(snapshot));
    QVERIFY(doc->RestoreState(snapshot, 0));
    QCOMPARE(doc->GetDocData().GetSelectedLinkNumber(), 20);
    QVERIFY(doc->GetDocData().GetSelectedLink()->GetGraphics().IsSelected());
    QCOMPARE(doc->GetDocData().GetSelectedOrLinkNode()->GetNumber(), 2);

    // A snapshot that cannot be read says so.
    QVERIFY(!doc->RestoreState("CORRUPT broken\n", 0));
    QCOMPARE(a.Prompts().messages.back(), std::string("Cannot Undo\n"));
    doc->RemoveView(&view);
  }

  // The program's own file formats: a rich document opens, saves in both schemas, saves back
  // to the same bytes, reloads from an undo snapshot, and a damaged copy is refused.
  void documentFilesOfTheProgram() {
    DocApp a;
    // Documents made from here on are built without the fake files and so use the program's own
    // reader and writer. It has to come before the first open; the counts and switches in files
    // have no part in this test.
    a.app->SetDocumentFactory([] { return std::make_unique<CKelvorDoc>(); });
    const std::string fixture = DocApp::Read(KELVOR_TEST_DATA "/cards/rich_2_13.kvr");
    QVERIFY(!fixture.empty());
    const std::string path = a.Write("rich.kvr", fixture);
    a.Choose(path);
    a.app->OnOpen();
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    QCOMPARE(doc->GetNetwork().GetFlowGroups().GetCount(), 2);
    QCOMPARE(a.Pane(CMainFrame::kPaneFlowGroup).isEmpty(), false);

    a.Choose(a.Path("first"));
    a.app->OnFileSaveAs();
    const std::string first = DocApp::Read(a.Path("first.kvr"));
    QVERIFY(first.starts_with("SCHEM2.13\r\n"));
    a.Choose(a.Path("first.kvr"));
    a.app->OnOpen();
    // Opening made a new document object, so the old pointer must not be used again and doc is
    // fetched anew.
    QVERIFY(a.Doc() && a.Doc() != doc);
    doc = a.Doc();
    a.Choose(a.Path("second"));
    a.app->OnFileSaveAs();
    // The comparison is between two files written by the program, not with the fixture: what is
    // written after reading first.kvr must match first.kvr byte for byte.
    QCOMPARE(DocApp::Read(a.Path("second.kvr")), first);

    a.Choose(a.Path("older"), {2});
    a.app->OnFileSaveAs();
    QVERIFY(DocApp::Read(a.Path("older.kvr")).starts_with("SCHEM2.9\r\n"));

    // Undo-style reload through the real snapshot: the selected link is selected again.
    const int linkNumber = doc->GetNetwork().GetLinks()->ByNumber().begin()->first;
    doc->SelectLink(doc->GetNetwork().GetLinks()->FindLink(linkNumber));
    std::string snapshot;
    QVERIFY(doc->SaveState(snapshot));
    // Drops the selection after the snapshot was taken, so that finding the link selected again
    // proves that it came from the snapshot and had not simply been left in place.
    doc->SelectNode(nullptr);
    QVERIFY(doc->RestoreState(snapshot, 0));
    QCOMPARE(doc->GetDocData().GetSelectedLinkNumber(), linkNumber);
    QVERIFY(doc->GetDocData().GetSelectedLink()->GetGraphics().IsSelected());
    // A damaged snapshot leaves the document as it was.
    QVERIFY(!doc->RestoreState(snapshot.substr(0, snapshot.size() / 2), 0));
    QCOMPARE(doc->GetDocData().GetSelectedLinkNumber(), linkNumber);
    QCOMPARE(doc->GetNetwork().GetFlowGroups().GetCount(), 2);

    // Export for TRANSYT 12 and for TRANSYT 10/11, and import the TRANSYT 12 deck again.
    a.Choose(a.Path("deck12"));
    a.app->OnExportTransytFile();
    QVERIFY(DocApp::Read(a.Path("deck12.dat")).starts_with("TRANSYT 12.0\r\n"));
    Preferences().TranVersion = 1;
    a.Choose(a.Path("deck11"));
    a.app->OnExportTransytFile();
    // Put back before the import, so that the TRANSYT 12 deck is read with version 12 configured.
    Preferences().TranVersion = 2;
    const std::string deck11 = DocApp::Read(a.Path("deck11.dat"));
    // The check for content is needed because a deck that was never written reads as an empty
    // string, which does not start with "TRANSYT" either.
    QVERIFY(!deck11.empty() && !deck11.starts_with("TRANSYT"));
    QCOMPARE(a.Doc(), doc);
    a.Choose(a.Path("deck12.dat"), {2});
    a.Prompts().yesNoCancel.push_back(CUserPrompts::Answer::No);
    a.app->OnImportTransytFile();
    QVERIFY(a.Doc() != doc);
    doc = a.Doc();
    QVERIFY(CameFromTransytFile(doc));
    QVERIFY(doc->GetNetwork().GetNodes()->GetCount() > 0);
    // The document had two flow groups and the deck brings back one, so a trip through a TRANSYT
    // file does not keep them all.
    QCOMPARE(doc->GetNetwork().GetFlowGroups().GetCount(), 1);

    // A truncated copy is refused with the loader's message; the open document stays.
    a.Choose(a.Write("cut.kvr", fixture.substr(0, fixture.size() / 3)));
    a.Prompts().yesNoCancel.push_back(CUserPrompts::Answer::No);
    a.app->OnOpen();
    QCOMPARE(a.Doc(), doc);
    QVERIFY(a.Prompts().messages.back().starts_with(
        "The file is not a valid Kelvor file. Please consult Technical Support\n"));
    // So is an empty file: it reaches the card reader as a document.
    a.Choose(a.Write("empty.kvr", ""));
    a.app->OnOpen();
    QCOMPARE(a.Doc(), doc);
    QVERIFY(a.Prompts().messages.back().starts_with(
        "The file is not a valid Kelvor file. Please consult Technical Support\n"));
  }
};

// Supplies main with a QApplication, which the windows need, and runs the slots of the class. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestDocument)
#include "qtest_document.moc"
