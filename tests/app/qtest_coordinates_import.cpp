// Importing a TRANSYT data file without a diagram, and taking the diagram from a document of the
// same network: the question after the import, the file dialog (asked again after a file that
// cannot be read; the main window not redrawn meanwhile), the counts warning when numbers do not
// match, and the second file never becoming the document. Then Save after the import asks for a
// name ("net.dat" proposes "net.kvr") instead of writing an extension-less file, as it does for a
// read-only document.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "model/preferences.h"
#include "platform/file_system.h"

namespace {

const char* const kQuestion =
    "The file you have loaded does not contain any graphical coordinates for the nodes and links.\n\nIf you have an "
    "existing Kelvor file for this network, it can be used to obtain the graphical coordinates of the nodes and "
    "links.\n\nDo you want to use an existing Kelvor file to obtain the graphical coordinate information ?";
const char* const kTitle = "Select file containing network coordinates";

// The scripted file dialog, which also notes whether the main window was being redrawn.
class WatchingDialogView : public FakeFileDialogView {
public:
  bool DoModal(CKelvorFileDialog& d) override {
    CMultiViewMainFrame* main = CMultiViewMainFrame::Current();
    updatesEnabled.push_back(main && main->updatesEnabled());
    return FakeFileDialogView::DoModal(d);
  }
  std::vector<bool> updatesEnabled;
};

struct ImportApp {
  TestServices t = MakeTestServices();
  WatchingDialogView* dialogs = nullptr;
  std::unique_ptr<CKelvorApp> app;
  QTemporaryDir dir;
  std::string deck;  // the golden deck, copied beside the test's files

  ImportApp() {
    app = StartAppWithDialogs(t, dialogs);
    deck = Path("small_network_t11.dat");
    kelvor::CopyFile(KELVOR_TEST_DATA "/transyt/golden/small_network_t11.dat", deck);
  }
  CKelvorDoc* Doc() const { return dynamic_cast<CKelvorDoc*>(app->GetDocument()); }
  FakePrompts& Prompts() const { return *t.prompts; }
  std::string Path(const std::string& name) const { return (dir.path() + "/").toStdString() + name; }
  CKelvorDoc* Import(const std::string& path) {
    app->m_nOpenFileKind = OpenTransytFile;
    app->m_bAddToRecentFiles = false;
    return dynamic_cast<CKelvorDoc*>(app->OpenDocumentFile(path));
  }
  CKelvorDoc* Open(const std::string& path) {
    app->m_nOpenFileKind = OpenDocument;
    app->m_bAddToRecentFiles = true;
    return dynamic_cast<CKelvorDoc*>(app->OpenDocumentFile(path));
  }
  void Choose(const std::string& path) {
    FakeFileDialogView::Step step;
    step.fileName = path;
    dialogs->steps.push_back(step);
  }
  void ChooseProposedName() { dialogs->steps.push_back(FakeFileDialogView::Step()); }
  bool Run(int id) const { return app->MainFrame()->Commands().Run(id); }

  // A document of the golden deck's network with a diagram: every node and link placed, and then
  // two node numbers changed (1 becomes 101, 2 becomes 102) unless told otherwise.
  std::string WriteRenumberedDocument(bool renumber = true) {
    CKelvorDoc* doc = Import(deck);
    if (!doc) return {};
    CKelvorNetwork& net = doc->GetNetwork();
    int i = 0;
    for (const auto& [number, node] : net.GetNodes()->ByNumber())
      static_cast<CKelvorNode*>(node)->GetGraphics().SetCentre(1000 + 500 * i++, 2000);
    i = 0;
    for (const auto& [number, link] : net.GetLinks()->ByNumber()) {
      CLinkGraphics& graphics = static_cast<CKelvorLink*>(link)->GetGraphics();
      graphics.SetStartPoint(3000 + 300 * i, 4000, false);
      graphics.SetEndPoint(3000 + 300 * i++, 5000, false);
    }
    if (renumber) {
      doc->ChangeNodeNumber(1, 101);
      doc->ChangeNodeNumber(2, 102);
    }
    const std::string path = Path("placed.kvr");
    if (!doc->OnSaveDocument(path)) return {};
    app->CloseAllDocuments();
    Prompts().questions.clear();
    Prompts().messages.clear();
    return path;
  }
};

int PlacedNodes(CKelvorNetwork& net) {
  int placed = 0;
  for (const auto& [number, node] : net.GetNodes()->ByNumber())
    if (static_cast<CKelvorNode*>(node)->GetGraphics().IsPositionSet()) ++placed;
  return placed;
}

// Every node's centre, in node-number order.
std::vector<std::pair<double, double>> NodeCentres(CKelvorNetwork& net) {
  std::vector<std::pair<double, double>> centres;
  for (const auto& [number, node] : net.GetNodes()->ByNumber()) {
    const auto centre = static_cast<CKelvorNode*>(node)->GetGraphics().GetCentre();
    centres.emplace_back(centre.x, centre.y);
  }
  return centres;
}

int PlacedLinks(CKelvorNetwork& net) {
  int placed = 0;
  for (const auto& [number, link] : net.GetLinks()->ByNumber())
    if (static_cast<CKelvorLink*>(link)->GetGraphics().IsPositionSet()) ++placed;
  return placed;
}

std::string CountsWarning(int nodesFound, int nodes, int linksFound, int links) {
  std::ostringstream s;
  s << "Graphical coordinates were not found for all the nodes and links.\n\nCoordinates were found for " << nodesFound
    << " out of " << nodes << " nodes and " << linksFound << " out of " << links
    << " links.\n\nThis may indicate that the networks in the two files do not match.";
  return s.str();
}

std::string FileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

}  // namespace

class TestCoordinatesImport : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }

  void anImportWithoutADiagramAsksAndNoLeavesItSo() {
    ImportApp a;
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    QCOMPARE(a.Prompts().questions, std::vector<std::string>{kQuestion});
    QCOMPARE(a.dialogs->Count(), 0);
    // No coordinates taken: the layout window lays the network out itself and shows it in Auto
    // Link Repositioning mode.
    QCOMPARE(PlacedNodes(doc->GetNetwork()), doc->GetNetwork().GetNodes()->GetCount());
    QVERIFY(CameFromTransytFile(doc));
    QVERIFY(!a.app->m_bImportingCoordinates);
  }

  void aDocumentWithTwoOtherNodeNumbersGivesTheCounts() {
    ImportApp a;
    const std::string placed = a.WriteRenumberedDocument();
    QVERIFY(!placed.empty());
    const std::vector<std::string> recent = a.app->RecentFiles().Entries();

    a.Prompts().yesNo.push_back(true);
    a.Choose(a.Path("no-such-file.kvr"));  // cannot be opened: asked again
    a.Choose(placed);
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    QCOMPARE(a.Prompts().questions, std::vector<std::string>{kQuestion});
    QCOMPARE(a.dialogs->Count(), 2);
    QCOMPARE(a.dialogs->Last().title, std::string(kTitle));
    QVERIFY(a.dialogs->Last().open);
    QCOMPARE(a.dialogs->Last().preselected, 1);  // Kelvor 2 files
    QCOMPARE(a.dialogs->updatesEnabled, (std::vector<bool>{false, false}));
    QVERIFY(a.app->MainFrame()->updatesEnabled());

    CKelvorNetwork& net = doc->GetNetwork();
    const int nodes = net.GetNodes()->GetCount(), links = net.GetLinks()->GetCount();
    QVERIFY(nodes >= 2 && links > 0);
    QCOMPARE(PlacedNodes(net), nodes - 2);
    QCOMPARE(PlacedLinks(net), links);
    QVERIFY(!net.GetNodes()->FindNode(1)->GetGraphics().IsPositionSet());
    QVERIFY(!net.GetNodes()->FindNode(2)->GetGraphics().IsPositionSet());
    const CSelectableLine& line = static_cast<CKelvorLink*>(net.GetLinks()->FindLink(11))->GetGraphics().GetLine();
    QCOMPARE(line.startY, 4000.0);
    QCOMPARE(a.Prompts().messages,
             (std::vector<std::string>{"This file could not be opened\nThere is no such file.\n\n" + a.Path("no-such-file.kvr"),
                                       CountsWarning(nodes - 2, nodes, links, links)}));

    // The second file never became the document, nor a recent file; the open kind is back.
    QCOMPARE(a.Doc(), doc);
    QCOMPARE(FileName(doc->GetPathName()), std::string("small_network_t11"));
    QVERIFY(doc->GetNetwork().GetNodes()->FindNode(101) == nullptr);
    QCOMPARE(a.app->RecentFiles().Entries(), recent);
    QCOMPARE(a.app->m_nOpenFileKind, int(OpenTransytFile));
    QVERIFY(!a.app->m_bImportingCoordinates);
  }

  void aDocumentOfTheSameNetworkPlacesEverything() {
    ImportApp a;
    const std::string placed = a.WriteRenumberedDocument(false);
    QVERIFY(!placed.empty());
    a.Prompts().yesNo.push_back(true);
    a.Choose(placed);
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    CKelvorNetwork& net = doc->GetNetwork();
    QVERIFY(a.Prompts().messages.empty());
    QCOMPARE(PlacedNodes(net), net.GetNodes()->GetCount());
    QCOMPARE(PlacedLinks(net), net.GetLinks()->GetCount());
    QVERIFY(net.HasGraphicalCoordinates());
    QCOMPARE(net.GetNodes()->FindNode(1)->GetGraphics().GetCentre().x, 1000.0);
    QCOMPARE(net.GetNodes()->FindNode(2)->GetGraphics().GetCentre().x, 1500.0);
    QCOMPARE(net.GetNodes()->FindNode(2)->GetGraphics().GetCentre().y, 2000.0);
    const CSelectableLine& line = static_cast<CKelvorLink*>(net.GetLinks()->FindLink(11))->GetGraphics().GetLine();
    QCOMPARE(line.endY, 5000.0);
  }

  // The other deck form of the same network laid out automatically and saved: the file keeps the
  // shared stop line's child link and the links without a node without their position flag, and
  // they are taken all the same. No "may not match".
  void theOtherDeckFormsDocumentPlacesEveryLink() {
    ImportApp a;
    const std::string t12 = a.Path("small_network_t12.dat");
    QVERIFY(kelvor::CopyFile(KELVOR_TEST_DATA "/transyt/golden/small_network_t12.dat", t12));
    a.Prompts().yesNo.push_back(false);
    CKelvorDoc* laidOut = a.Import(t12);
    QVERIFY(laidOut);
    std::map<int, std::pair<double, double>> starts;
    for (const auto& [number, link] : laidOut->GetNetwork().GetLinks()->ByNumber()) {
      const CSelectableLine& line = static_cast<CKelvorLink*>(link)->GetGraphics().GetLine();
      starts[number] = {line.startX, line.startY};
    }
    const std::string placed = a.Path("laid-out.kvr");
    QVERIFY(laidOut->OnSaveDocument(placed));
    a.app->CloseAllDocuments();
    a.Prompts().messages.clear();

    a.Prompts().yesNo.push_back(true);
    a.Choose(placed);
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{});
    CKelvorNetwork& net = doc->GetNetwork();
    QCOMPARE(PlacedNodes(net), net.GetNodes()->GetCount());
    QCOMPARE(PlacedLinks(net), net.GetLinks()->GetCount());
    // The child link 32 and the links 33 and 40 without a node stand where the file has them.
    for (int number : {32, 33, 40}) {
      const CSelectableLine& line = static_cast<CKelvorLink*>(net.GetLinks()->FindLink(number))->GetGraphics().GetLine();
      QCOMPARE(std::make_pair(line.startX, line.startY), starts.at(number));
    }
  }

  void aSecondFileWithoutADiagramIsNotAskedAbout() {
    ImportApp a;
    a.Prompts().yesNo.push_back(true);
    a.Choose(a.deck);  // the deck itself, as a TRANSYT file: read without a question of its own
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    QCOMPARE(a.Prompts().questions, std::vector<std::string>{kQuestion});
    QCOMPARE(a.dialogs->Count(), 1);
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"No graphical coordinate information was found."});
    // Nothing came from the second file: the layout window lays the network out itself.
    QCOMPARE(PlacedNodes(doc->GetNetwork()), doc->GetNetwork().GetNodes()->GetCount());
  }

  void cancellingTheDialogLeavesThePositionsUnset() {
    ImportApp a;
    a.Prompts().yesNo.push_back(true);
    CKelvorDoc* doc = a.Import(a.deck);  // no dialog step: cancelled
    QVERIFY(doc);
    QCOMPARE(a.dialogs->Count(), 1);
    QVERIFY(a.Prompts().messages.empty());
    // Nothing was taken from a file: the network is laid out exactly as after answering "No".
    ImportApp b;
    CKelvorDoc* plain = b.Import(b.deck);
    QVERIFY(plain);
    QCOMPARE(NodeCentres(doc->GetNetwork()), NodeCentres(plain->GetNetwork()));
    QVERIFY(CameFromTransytFile(doc));
  }

  void saveAfterAnImportAsksForADocumentName() {
    ImportApp a;
    CKelvorDoc* doc = a.Import(a.deck);
    QVERIFY(doc);
    QCOMPARE(doc->GetPathName(), a.Path("small_network_t11"));
    // Cancelled: nothing is written.
    QVERIFY(a.Run(kelvor::cmd::FileSave));
    QCOMPARE(a.dialogs->Count(), 1);
    QVERIFY(!a.dialogs->Last().open);
    QCOMPARE(FileName(a.dialogs->Last().proposed), std::string("small_network_t11.kvr"));
    QCOMPARE(a.dialogs->Last().types.at(std::size_t(a.dialogs->Last().preselected - 1)),
             std::string("Kelvor 2.2.x.x Files (*.kvr)"));
    QVERIFY(!kelvor::FileExists(a.Path("small_network_t11")));
    QVERIFY(!kelvor::FileExists(a.Path("small_network_t11.kvr")));
    // Taken: the document is written under the proposed name and takes it.
    a.ChooseProposedName();
    QVERIFY(a.Run(kelvor::cmd::FileSave));
    QCOMPARE(a.dialogs->Count(), 2);
    QVERIFY(kelvor::IsRegularFile(a.Path("small_network_t11.kvr")));
    QVERIFY(!kelvor::FileExists(a.Path("small_network_t11")));
    QCOMPARE(doc->GetPathName(), a.Path("small_network_t11.kvr"));
    // Now a plain Save writes without asking.
    doc->SetModifiedFlag(true);
    QVERIFY(a.Run(kelvor::cmd::FileSave));
    QCOMPARE(a.dialogs->Count(), 2);
    QVERIFY(!doc->IsModified());
  }

  void aReadOnlyDocumentMakesSaveAsk() {
    ImportApp a;
    QVERIFY(a.Import(a.deck));
    const std::string path = a.Path("network.kvr");
    QVERIFY(a.Doc()->OnSaveDocument(path));
    a.app->CloseAllDocuments();
    QVERIFY(chmod(path.c_str(), 0444) == 0);  // no write bit: read-only, also for root
    std::string before;
    QVERIFY(kelvor::ReadWholeFile(path, before));

    CKelvorDoc* doc = a.Open(path);
    QVERIFY(doc);
    doc->SetModifiedFlag(true);
    QVERIFY(a.Run(kelvor::cmd::FileSave));  // the dialog is cancelled
    QCOMPARE(a.dialogs->Count(), 1);
    QCOMPARE(a.dialogs->Last().proposed, path);
    std::string after;
    QVERIFY(kelvor::ReadWholeFile(path, after));
    QCOMPARE(after, before);
    QVERIFY(doc->IsModified());

    // A document whose file has gone asks too.
    QVERIFY(chmod(path.c_str(), 0644) == 0);
    QVERIFY(kelvor::RemoveFile(path));
    QVERIFY(a.Run(kelvor::cmd::FileSave));
    QCOMPARE(a.dialogs->Count(), 2);
    QVERIFY(!kelvor::FileExists(path));
  }
};

QTEST_MAIN(TestCoordinatesImport)
#include "qtest_coordinates_import.moc"
