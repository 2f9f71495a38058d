// A document opened the way people open files from a terminal: by a path relative to the working
// folder, on the command line. It is held by its absolute clean path from then on: Ctrl+S saves it
// in place, "Save changes?" answered Yes saves it in place, Print to PDF and the DXF export
// propose files beside it, the recent-file list holds the absolute path and opens it again after
// a change of folder, and a file that cannot be opened is named in the message.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "document/command_router.h"
#include "layout/network_layout_frame.h"
#include "layout/network_layout_view.h"
#include "menu_test_support.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "printing/renderer_to_dxf.h"
#include "properties/kelvor_properties_view.h"
#include "viewkit/print_prompts.h"

namespace {


const char* const kExampleNetwork = KELVOR_TEST_DATA "/../../docs/user-guide/example/small-town.kvr";

void Settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// The print dialog answered with OK as it opens: the file the program proposes is printed to.
class CAcceptingPrintPrompts : public CPrintPrompts {
public:
  bool AskPrint(QPrinter& printer, int, int, QWidget*) override {
    proposed = printer.outputFileName();
    return true;
  }
  void RunPreview(QPrintPreviewDialog&) override {}
  QString proposed;
};

// The export's save dialog answered with OK on the name it proposes.
class CAcceptingSaveDialog : public CSaveFileDialog {
public:
  std::optional<std::string> AskSaveFileName(const CSaveFileRequest& request) override {
    proposed = request.proposedName;
    return request.proposedName;
  }
  std::string proposed;
};

// Works in a folder for the length of a scope.
class CWorkingFolder {
public:
  explicit CWorkingFolder(const QString& folder) : m_before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.toStdString());
  }
  ~CWorkingFolder() { std::filesystem::current_path(m_before); }

private:
  std::filesystem::path m_before;
};

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RelativePathsTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_temp;
  QString m_folder;  // where the terminal was: it holds docs/net.kvr
  QString m_net;     // the absolute path of docs/net.kvr

  // The program started from the terminal's folder with the relative path on its command line.
  struct Started {
    TestServices t = MakeTestServices();
    FakeFileDialogView* dialogs = nullptr;
    std::unique_ptr<CKelvorApp> app;
    CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  };
  std::unique_ptr<Started> Start(const QStringList& arguments) {
    auto s = std::make_unique<Started>();
    s->t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    auto dialogs = std::make_unique<FakeFileDialogView>();
    s->dialogs = dialogs.get();
    s->t.services.fileDialogs = std::move(dialogs);
    s->app = std::make_unique<CKelvorApp>(std::move(s->t.services));
    s->app->SetDocumentFactory([] { return std::make_unique<CKelvorDoc>(); });
    s->app->InitInstance(arguments);
    s->app->MainFrame()->resize(1400, 900);
    s->app->MainFrame()->show();
    Settle();
    return s;
  }

  static CNetworkLayoutMainFrame* LayoutFrame(const Started& s) {
    for (QWidget* w = s.Doc()->FindView(CNetworkLayoutMainFrame::kViewType, -1); w; w = w->parentWidget())
      if (auto* frame = dynamic_cast<CNetworkLayoutMainFrame*>(w)) return frame;
    return nullptr;
  }

  // Node Diameter of the first node typed in the node pane and left with Tab, as a person edits.
  static void EditNodeDiameter(const Started& s, const QString& millimetres) {
    CKelvorNode* node = static_cast<CKelvorNode*>(s.Doc()->GetNetwork().GetNodes()->ByNumber().begin()->second);
    s.Doc()->SelectNode(node);
    Settle();
    QWidget* pane = LayoutFrame(s)->GetShownPane();
    auto* diameter = pane->findChild<QLineEdit*>(QStringLiteral("1593"));
    QVERIFY(diameter);
    diameter->setFocus();
    QTest::keyClick(diameter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(diameter, millimetres);
    QTest::keyClick(diameter, Qt::Key_Tab);
    Settle();
    QVERIFY(s.Doc()->IsModified());
  }

private slots:
  void initTestCase() {
    m_folder = QFileInfo(m_temp.path()).canonicalFilePath();
    QVERIFY(QDir(m_folder).mkpath(QStringLiteral("docs")));
    QVERIFY(QDir(m_folder).mkpath(QStringLiteral("elsewhere")));
    m_net = m_folder + QStringLiteral("/docs/net.kvr");
    QVERIFY(QFile::copy(QString::fromLatin1(kExampleNetwork), m_net));
    QFile(m_net).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }

  // kelvor docs/net.kvr from the terminal's folder: the document is held by its absolute path,
  // Ctrl+S writes there without asking, and the recent-file list holds the absolute path.
  void commandLineRelativePathSavesInPlace() {
    CWorkingFolder here(m_folder);
    auto s = Start({QStringLiteral("docs/../docs/./net.kvr")});
    QVERIFY(s->Doc());
    QCOMPARE(QString::fromStdString(s->Doc()->GetPathName()), m_net);
    QCOMPARE(s->app->RecentFiles().Entries(), std::vector<std::string>{m_net.toStdString()});
    const QByteArray before = Read(m_net);
    EditNodeDiameter(*s, QStringLiteral("7.5"));
    QTest::keyClick(s->app->MainFrame(), Qt::Key_S, Qt::ControlModifier);
    Settle();
    QCOMPARE(s->dialogs->Count(), 0);  // no Save As
    QVERIFY(!s->Doc()->IsModified());
    QVERIFY(Read(m_net) != before);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());  // nothing beside the folder's
    s->Doc()->SetModifiedFlag(false);
  }

  // Print to PDF and the DXF export propose files beside the document, and write them there.
  void printAndExportBesideTheDocument() {
    CWorkingFolder here(m_folder);
    auto s = Start({QStringLiteral("docs/net.kvr")});
    QVERIFY(s->Doc());
    CNetworkLayoutView* view = LayoutFrame(*s)->GetView();
    CAcceptingPrintPrompts print;
    CAcceptingSaveDialog save;
    view->SetPrintPrompts(&print);
    view->SetSaveFileDialog(&save);
    // A desktop without printers prints to a PDF file.
    s->app->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    s->app->GetPrinter()->setOutputFileName(QString());
    view->setFocus();
    QVERIFY(menu_test::Choose(*s->app->MainFrame(), {QStringLiteral("File"), QStringLiteral("Print...")}));
    Settle();
    QCOMPARE(print.proposed, m_folder + QStringLiteral("/docs/net.pdf"));
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/docs/net.pdf")));
    // The diagram clicked, as the person turns to it to export it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    Settle();
    QVERIFY(menu_test::Choose(*s->app->MainFrame(), {QStringLiteral("File"), QStringLiteral("Network Diagram DXF Export")}));
    Settle();
    QCOMPARE(QString::fromStdString(save.proposed), m_folder + QStringLiteral("/docs/net_NetworkDiagram.dxf"));
    QVERIFY(QFile::exists(m_folder + QStringLiteral("/docs/net_NetworkDiagram.dxf")));
    view->SetPrintPrompts(nullptr);
    view->SetSaveFileDialog(nullptr);
  }

  // After a change of folder the recent list still opens the file; "Save changes?" answered Yes
  // before it saves the changed document in place, without asking for a name.
  void recentListAfterAChangeOfFolder() {
    std::unique_ptr<Started> s;
    {
      CWorkingFolder here(m_folder);
      s = Start({QStringLiteral("docs/net.kvr")});
    }
    CWorkingFolder elsewhere(m_folder + QStringLiteral("/elsewhere"));
    EditNodeDiameter(*s, QStringLiteral("6.5"));
    const QByteArray before = Read(m_net);
    s->t.prompts->yesNoCancel.push_back(CUserPrompts::Answer::Yes);
    const QString entry = QStringLiteral("1 ") + m_net;
    QVERIFY(menu_test::Choose(*s->app->MainFrame(), {QStringLiteral("File"), entry}));
    Settle();
    QCOMPARE(s->t.prompts->questions, std::vector<std::string>{"Save changes to net.kvr?"});
    QCOMPARE(s->dialogs->Count(), 0);
    QVERIFY(Read(m_net) != before);
    QVERIFY(s->t.prompts->messages.empty());
    QCOMPARE(QString::fromStdString(s->Doc()->GetPathName()), m_net);
    QVERIFY(QDir(m_folder + QStringLiteral("/elsewhere")).entryList(QDir::Files).isEmpty());
  }

  // A relative entry a recent list kept from before, opened from another folder: the message
  // names the file it looked for, and the entry leaves the list.
  void aFileThatCannotBeOpenedIsNamed() {
    CWorkingFolder elsewhere(m_folder + QStringLiteral("/elsewhere"));
    TestServices t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    t.user->Write("Recent File List", "File1", "docs/net.kvr");
    FakePrompts* prompts = t.prompts;
    CKelvorApp app(std::move(t.services));
    app.InitInstance({});
    app.MainFrame()->show();
    Settle();
    QVERIFY(menu_test::Choose(*app.MainFrame(), {QStringLiteral("File"), QStringLiteral("1 docs/net.kvr")}));
    Settle();
    QCOMPARE(prompts->messages,
             std::vector<std::string>{"This file could not be opened\nThere is no such file.\n\n" + m_folder.toStdString() + "/elsewhere/docs/net.kvr"});
    QVERIFY(app.RecentFiles().Entries().empty());
  }

  // Messages about a damaged file name it: an empty file has no SCHEM card.
  void aDamagedFileIsNamed() {
    const QString empty = m_folder + QStringLiteral("/docs/empty.kvr");
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    CWorkingFolder here(m_folder + QStringLiteral("/docs"));
    TestServices t = MakeTestServices();
    t.user->Write("MainWindow", "BlankFileOnStartUp", "0");
    FakePrompts* prompts = t.prompts;
    CKelvorApp app(std::move(t.services));
    app.InitInstance({QStringLiteral("empty.kvr")});
    QCOMPARE(prompts->messages.size(), std::size_t(1));
    const std::string& message = prompts->messages.front();
    QVERIFY2(message.find("SCHEM") != std::string::npos, message.c_str());
    const std::string name = empty.toStdString();
    QVERIFY2(message.size() > name.size() && message.substr(message.size() - name.size()) == name, message.c_str());
  }
};

}  // namespace

QTEST_MAIN(RelativePathsTest)
#include "qtest_relative_paths.moc"
