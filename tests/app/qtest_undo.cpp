// Undo and Redo on a real document (the rich fixture) through the Edit menu: the items' texts
// and enabling follow the list, Undo then Redo gives back the very same document, and with
// RunTransytAfterUndo the stand-in TRANSYT runs again only for snapshots taken with results.
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "../cards/document_fixture.h"
#include "app/kelvor_document_files.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_file_writer.h"
#include "document/document_files.h"
#include "model/kelvor_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/flow_groups.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "platform/file_system.h"
#include "printing/print_pages.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"
#include "transyt/transyt_card.h"
#include "viewcore/link_intergreen_grid_data_provider.h"
#include "viewcore/transyt_card_grid_data_provider.h"
#include "../transyt/runnable_network.h"
#include "undo_test_support.h"
#include "viewkit/undo_history_view.h"

namespace {

bool HasResults(CKelvorDoc* doc) {
  const CTransytResult* result = doc->GetCurrentTransytResult();
  return result && result->HasResults();
}

// The program's own file formats, told to fail their snapshots.
class FailingFiles : public CDocumentFiles {
public:
  void ReadDocument(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    real->ReadDocument(doc, bytes, problems);
  }
  void ImportTransytFile(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) override {
    real->ImportTransytFile(doc, bytes, problems);
  }
  std::string WriteDocument(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings) override {
    return real->WriteDocument(doc, schema, embedResults, warnings);
  }
  std::string WriteTransytFile(CKelvorDoc& doc, int flowGroupId, bool layoutCards) override {
    return real->WriteTransytFile(doc, flowGroupId, layoutCards);
  }
  std::string WriteSnapshot(CKelvorDoc& doc) override {
    if (failWrite) throw std::runtime_error("Value too wide for its field");
    return real->WriteSnapshot(doc);
  }
  void ReadSnapshot(CKelvorDoc& doc, std::string_view snapshot) override {
    if (failRead) throw std::runtime_error("Corrupt card");
    real->ReadSnapshot(doc, snapshot);
  }
  std::unique_ptr<CDocumentFiles> real = MakeDocumentFiles();
  bool failRead = false, failWrite = false;
};

// The document as Save writes it, and what validation reports for the current flow group (the
// list that every edit's broadcast keeps up to date).
std::string Saved(CKelvorDoc& doc, bool withReport = true) {
  CFileDataErrors warnings;
  std::string bytes = MakeDocumentFiles()->WriteDocument(doc, SaveTypeDocument, false, warnings);
  if (!withReport) return bytes;
  const CNetworkValidationErrors* errors = doc.GetValidationErrors(doc.GetNetwork().GetCurrentFlowGroupId());
  for (int i = 0; i < errors->GetCount(); ++i)
    bytes += "\n" + std::to_string(errors->GetError(i)->GetSeverity()) + " " +
             std::to_string(errors->GetError(i)->GetPageCode()) + " " + errors->GetError(i)->GetText();
  return bytes;
}

// Where two saves part, for the failure message.
QByteArray Difference(const std::string& now, const std::string& before) {
  std::size_t at = 0;
  while (at < now.size() && at < before.size() && now[at] == before[at]) ++at;
  const std::size_t from = at > 80 ? at - 80 : 0;
  return QByteArray::fromStdString("at byte " + std::to_string(at) + ", now:\n" + now.substr(from, 240) +
                                   "\nbefore:\n" + before.substr(from, 240));
}

// The document's snapshot now, for comparing whole documents.
std::string Snapshot(CKelvorDoc* doc) {
  std::string snapshot;
  doc->SaveState(snapshot);
  return snapshot;
}

// The program's file formats with nothing read or written aside: every step reads its snapshot
// and writes the present state itself, as a document without preparations does.
class FilesWithoutPreparation : public FailingFiles {};

// Everything a step gives the user: the saved document, the items' ids in order, the selection,
// the flow group, the menu's texts, the modified flag and the current flow group's validation list
// as the step's broadcast left it (read without validating again).
std::string StepOutcome(CKelvorDoc& doc) {
  std::string text = Saved(doc, false);
  CKelvorNetwork& net = doc.GetNetwork();
  CKelvorLinks::CLinkIter links(*net.GetLinks());
  for (CKelvorLink* link = links.First(); link; link = links.Next())
    text += " L" + std::to_string(link->GetNumber()) + ":" + std::to_string(link->GetId());
  CKelvorNodes::CNodeIter nodes(*net.GetNodes());
  for (CKelvorNode* node = nodes.First(); node; node = nodes.Next())
    text += " N" + std::to_string(node->GetNumber()) + ":" + std::to_string(node->GetId());
  CKelvorDocData& data = doc.GetDocData();
  text += "\nselected " + std::to_string(data.GetSelectedNodeNumber()) + "/" +
          std::to_string(data.GetSelectedLinkNumber()) + " flow group " + std::to_string(net.GetCurrentFlowGroupId()) +
          "\n" + doc.GetUndoCommandText() + " | " + doc.GetRedoCommandText() + " | modified " +
          std::to_string(doc.IsModified());
  const CNetworkValidationErrors* errors = net.GetValidationErrors().GetErrors(net.GetCurrentFlowGroupId());
  for (int i = 0; i < errors->GetCount(); ++i)
    text += "\n" + std::to_string(errors->GetError(i)->GetSeverity()) + " " + errors->GetError(i)->GetText();
  return text;
}

}  // namespace

class TestUndo : public QObject {
  Q_OBJECT
private slots:
  void init() { Preferences() = CPreferences(); }
  void cleanup() { RemoveTransytInstanceFolders(); }

  void editMenuFollowsTheUndoList() {
    UndoApp a;
    QVERIFY(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr")));
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    // Document commands reach the document through its active window.
    QVERIFY(doc->OpenView(CKelvorUndoHistoryView::kViewType, -1, false));
    QAction* undo = a.EditItem(kelvor::cmd::EditUndo);
    QAction* redo = a.EditItem(kelvor::cmd::EditRedo);
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QStringLiteral("Can't &Undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Can't &Redo"));
    QVERIFY(!redo->isEnabled());

    const int original = a.CycleTime();
    const std::string before = Snapshot(doc);
    a.SetCycleTime("Edit Cycle Time", original + 10);
    a.SetCycleTime("Set Cycle Time Again", original + 20);
    const std::string present = Snapshot(doc);
    QVERIFY(present != before);
    a.EditItem(kelvor::cmd::EditUndo);
    QCOMPARE(undo->text(), QStringLiteral("&Undo Set Cycle Time Again"));
    QVERIFY(undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Can't &Redo"));
    QVERIFY(!redo->isEnabled());

    undo->trigger();
    QCOMPARE(a.CycleTime(), original + 10);
    QCOMPARE(doc->GetCheckpoints().size(), std::size_t(3));  // the present state joined the list
    a.EditItem(kelvor::cmd::EditUndo);
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edit Cycle Time"));
    QCOMPARE(redo->text(), QStringLiteral("&Redo Set Cycle Time Again"));
    QVERIFY(redo->isEnabled());

    // Redo gives back exactly the document before the Undo, card for card.
    redo->trigger();
    QCOMPARE(a.CycleTime(), original + 20);
    QVERIFY(Snapshot(doc) == present);

    undo->trigger();
    undo->trigger();
    QCOMPARE(a.CycleTime(), original);
    QVERIFY(Snapshot(doc) == before);
    a.EditItem(kelvor::cmd::EditUndo);
    QCOMPARE(undo->text(), QStringLiteral("Can't &Undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Edit Cycle Time"));
    QVERIFY(doc->IsModified());

    // A new edit drops the redo side.
    a.SetCycleTime("Edit Cycle Time", original + 30);
    a.EditItem(kelvor::cmd::EditUndo);
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edit Cycle Time"));
    QCOMPARE(redo->text(), QStringLiteral("Can't &Redo"));
    QVERIFY(!redo->isEnabled());
    QVERIFY(a.Prompts().messages.empty());
  }

  // The network an Undo or Redo replaced is freed when the program next idles (after the views'
  // repaints) or written for Redo by the first Undo after an edit, never two are kept, and a document closed before then frees it with itself; the
  // replaced print pages' going leaves the restored document's current page alone.
  void replacedNetworkIsFreedWhenTheProgramIdles() {
    UndoApp a;
    QVERIFY(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr")));
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    CKelvorDocData& data = doc->GetDocData();
    const auto isPresentPage = [&data](CPrintPage* page) {
      CPrintPages::CPageListIter it(data.GetPrintPages());
      for (CPrintPage* p = it.First(); p; p = it.Next())
        if (p == page) return true;
      return false;
    };
    CPrintPages::CPageListIter pages(data.GetPrintPages());
    QVERIFY(data.SetCurrentPrintPage(pages.First()));
    const int original = a.CycleTime();
    a.SetCycleTime("Edit Cycle Time", original + 10);
    a.SetCycleTime("Set Cycle Time Again", original + 20);
    QVERIFY(!doc->HoldsReplacedContent());

    doc->OnEditUndo();
    // The first Undo after an edit hands the network it replaced over, to be written for Redo.
    QVERIFY(!doc->HoldsReplacedContent());
    QVERIFY(isPresentPage(data.GetCurrentPrintPage()));
    // A second step at once frees the first one's before it replaces the network again.
    doc->OnEditUndo();
    QVERIFY(doc->HoldsReplacedContent());
    QCOMPARE(a.CycleTime(), original);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!doc->HoldsReplacedContent());
    QVERIFY(isPresentPage(data.GetCurrentPrintPage()));
    QCOMPARE(a.CycleTime(), original);

    // Closed before the program idles: the replaced network goes with the document.
    doc->OnEditRedo();
    QVERIFY(doc->HoldsReplacedContent());
    QCOMPARE(a.CycleTime(), original + 10);
    QVERIFY(a.Prompts().messages.empty());
  }

  // A large network through more edits than the list holds: every state Undo and Redo come back
  // to, from loose and from compacted snapshots, saves byte for byte as it did and validates to
  // the same report.
  void largeNetworkSavesTheSameAfterUndoAndRedo() {
    CKelvorDoc doc{std::shared_ptr<CDocumentFiles>(MakeDocumentFiles())};
    {
      // Built, saved and opened again, as a user has it (the build leaves minor links' lines as
      // they were made).
      CKelvorDoc built{std::shared_ptr<CDocumentFiles>(MakeDocumentFiles())};
      document_fixture::BuildLargeNetwork(built.GetDocData().GetContent(), 40, 2);
      document_fixture::AddEveryCardKind(built.GetDocData().GetContent());
      CFileDataErrors problems;
      MakeDocumentFiles()->ReadDocument(doc, Saved(built, false), problems);
      QCOMPARE(problems.GetCount(), 0);
    }
    CKelvorNetwork& net = doc.GetNetwork();
    constexpr int kEdits = 120;
    std::map<int, std::string> saved{{0, Saved(doc)}};
    for (int edit = 1; edit <= kEdits; ++edit) {
      doc.AddCheckpoint("Edit");
      CKelvorNode* node = net.GetNodes()->FindNode(1 + edit % 40);
      const CDblPoint centre = node->GetGraphics().GetCentre();
      node->GetGraphics().SetCentre(centre.x + 10, centre.y - 5);
      // Some edits change timings, so that the report changes too: a bonus green that makes two
      // links with an intergreen run together, and a longer cycle.
      if (edit % 9 == 0) {
        CSignalNodeControl* control = node->GetSignalNodeControl();
        control->GetBonusGreens()
            .AddDelay(control->GetStages().GetStage(1), control->GetStages().GetStage(2),
                      net.GetLinks()->FindLink(node->GetNumber() * 10)->AsMasterLink())
            ->SetValue(edit % 2 == 0 ? 8 : -4);
        control->RebuildAllLinkRuns();
      }
      if (edit % 25 == 0) net.SetCycleTime(net.GetCurrentFlowGroupId(), 90 + edit / 25 * 2, false);
      doc.UpdateAllViewsWithHint(nullptr, HintNetworkData);
      if (edit % 10 == 0 || edit >= kEdits - 3) saved[edit] = Saved(doc);
    }
    QVERIFY(saved[kEdits] != saved[30]);
    QVERIFY(saved[kEdits].find("running at the same") != std::string::npos);
    // The oldest state still held: the list keeps 100 entries, the present state among them.
    const int oldest = kEdits - (CKelvorDoc::kMaxUndoCheckpoints - 1);
    int state = kEdits;
    while (state > oldest) {
      QVERIFY(doc.CanUndo());
      doc.OnEditUndo();
      --state;
      if (saved.count(state)) QVERIFY2(Saved(doc) == saved[state], Difference(Saved(doc), saved[state]).constData());
    }
    QVERIFY(!doc.CanUndo());
    while (state < kEdits) {
      QVERIFY(doc.CanRedo());
      doc.OnEditRedo();
      ++state;
      if (saved.count(state)) QVERIFY2(Saved(doc) == saved[state], Difference(Saved(doc), saved[state]).constData());
    }
  }

  // Texts of megabytes through edits, Undo and Redo: each checkpoint keeps the document's long
  // texts by reference (its own bytes stay small), every step gives back the very texts kept (read
  // ahead on the list's thread or read at the step, from loose and from compacted snapshots), and
  // the document saves byte for byte as it did after each.
  void longTextsAreSharedWithTheSnapshots() {
    std::string bytes;
    QVERIFY(kelvor::ReadWholeFile(KELVOR_TEST_DATA "/cards/rich_2_13.kvr", bytes));
    constexpr std::size_t kLong = std::size_t(1) << 20;
    constexpr int kRenames = CKelvorDoc::kLooseUndoSnapshots + 3;
    for (bool ahead : {true, false}) {
      CKelvorDoc doc{ahead ? std::shared_ptr<CDocumentFiles>(MakeDocumentFiles())
                           : std::make_shared<FilesWithoutPreparation>()};
      CFileDataErrors problems;
      MakeDocumentFiles()->ReadDocument(doc, bytes, problems);
      const auto route = [&doc]() {
        CTDRoutes& routes = doc.GetNetwork().GetRoutes();
        return routes.GetCount() > 0 ? routes.GetRoute(1) : routes.CreateRoute(1);
      };
      const auto group = [&doc]() { return doc.GetNetwork().GetFlowGroups().GetFlowGroup(1); };
      group()->SetTitle(std::string(kLong, 'T'));
      group()->SetDescription(std::string(kLong, 'D'));
      route()->SetName(std::string(kLong, 'a'));
      doc.UpdateAllViewsWithHint(nullptr, HintNetworkData);
      const kelvor::CSharedText title = group()->GetTitleText();
      std::vector<kelvor::CSharedText> names{route()->GetNameText()};
      std::vector<std::string> saved{Saved(doc)};
      for (int i = 1; i <= kRenames; ++i) {
        doc.AddCheckpoint("Rename Route");
        const auto& checkpoint = *doc.GetCheckpoints().front();
        QVERIFY(checkpoint.GetSnapshot().size() < kLong / 4);
        QCOMPARE(checkpoint.GetSnapshotTexts().size(), std::size_t(3));
        route()->SetName(std::string(kLong, char('a' + i)));
        names.push_back(route()->GetNameText());
        doc.UpdateAllViewsWithHint(nullptr, HintNetworkData);
        saved.push_back(Saved(doc));
      }
      // Three texts of a megabyte kept for the title and description, and one for each name.
      QVERIFY(doc.GetSnapshotBytes() < (3 + kRenames) * kLong);
      const auto sameAs = [&](int state) {
        if (ahead) doc.WaitForPreparations();
        QVERIFY2(Saved(doc) == saved[std::size_t(state)], Difference(Saved(doc), saved[std::size_t(state)]).constData());
        QVERIFY(route()->GetNameText().SharesWith(names[std::size_t(state)]));
        QVERIFY(group()->GetTitleText().SharesWith(title));
      };
      for (int state = kRenames - 1; state >= 0; --state) {
        if (ahead) doc.WaitForPreparations();
        doc.OnEditUndo();
        sameAs(state);
      }
      for (int state = 1; state <= kRenames; ++state) {
        if (ahead) doc.WaitForPreparations();
        doc.OnEditRedo();
        sameAs(state);
      }
    }
  }

  // Steps made ready on the undo list's thread give exactly the document a step that reads its
  // snapshot gives: the same edits and steps on the rich fixture, once with every step's entry read
  // ahead (and its flow group validated there) and once without, agree after every step, in a
  // burst of Undo, Redo, Undo after Redo and a new edit after Undo. A setting changed between the
  // reading and the step (the TRANSYT version, which validation follows) has the step read again.
  void preparedStepsGiveTheSameDocument() {
    std::string bytes;
    QVERIFY(kelvor::ReadWholeFile(KELVOR_TEST_DATA "/cards/rich_2_13.kvr", bytes));
    CKelvorDoc ahead{std::shared_ptr<CDocumentFiles>(MakeDocumentFiles())};
    CKelvorDoc plain{std::make_shared<FilesWithoutPreparation>()};
    for (CKelvorDoc* doc : {&ahead, &plain}) {
      CFileDataErrors problems;
      MakeDocumentFiles()->ReadDocument(*doc, bytes, problems);
      doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
      doc->GetDocData().SetSelectedNodeNumber(doc->GetNetwork().GetNodes()->GetCount() > 1 ? 2 : 1);
    }
    const auto edit = [](CKelvorDoc& doc, int n) {
      doc.AddCheckpoint("Move Node");
      CKelvorNodes::CNodeIter nodes(*doc.GetNetwork().GetNodes());
      CKelvorNode* node = nodes.First();
      for (int i = 0; i < n % 3; ++i)
        if (CKelvorNode* next = nodes.Next()) node = next;
      const CDblPoint centre = node->GetGraphics().GetCentre();
      node->GetGraphics().SetCentre(centre.x + 10 * n, centre.y - 5);
      if (n % 2 == 0)
        doc.GetNetwork().SetCycleTime(doc.GetNetwork().GetCurrentFlowGroupId(), 60 + 2 * n, false);
      doc.UpdateAllViewsWithHint(nullptr, HintNetworkData);
    };
    // e: an edit; u: Undo; r: Redo; v: the TRANSYT version changed after the reading.
    const std::string script = "e e e e u u u r r u e u r u u u r r r v u v r";
    int edits = 0;
    for (char step : script) {
      if (step == ' ') continue;
      ahead.WaitForPreparations();
      if (step == 'e') {
        ++edits;
        edit(ahead, edits);
        edit(plain, edits);
      } else if (step == 'v') {
        Preferences().TranVersion = Preferences().TranVersion == 2 ? 0 : 2;
        continue;
      } else {
        // The entry the step restores was read ahead: the current one for Undo, the one in front
        // of the entry the document holds for Redo.
        const CDocumentWithUndo::CUndoCheckpoint* target = ahead.GetCurrentCheckpoint();
        if (step == 'r') {
          std::vector<const CDocumentWithUndo::CUndoCheckpoint*> redo;
          for (auto* c = ahead.GetFirstRedoCheckpoint(); c; c = ahead.GetNextRedoCheckpoint(c)) redo.push_back(c);
          QVERIFY(redo.size() >= 2);
          target = redo[redo.size() - 2];
        }
        QVERIFY(target && target->IsPrepared());
        QVERIFY(step == 'u' ? ahead.Step(1) : ahead.Step(-1));
        QVERIFY(step == 'u' ? plain.Step(1) : plain.Step(-1));
      }
      const std::string a = StepOutcome(ahead), p = StepOutcome(plain);
      QVERIFY2(a == p, (std::string("after ") + step + ": ").c_str() + Difference(a, p));
    }
  }

  // A snapshot that cannot be read leaves the document, the list and the menu as they were; a
  // writer that fails never stops the edit, and that step's Undo is refused.
  void failedSnapshotsKeepTheDocumentAndTheList() {
    UndoApp a;
    auto files = std::make_shared<FailingFiles>();
    a.app->SetDocumentFactory([files] { return std::make_unique<CKelvorDoc>(files); });
    QVERIFY(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr")));
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    const int original = a.CycleTime();
    a.SetCycleTime("Edit Cycle Time", original + 10);
    a.SetCycleTime("Set Cycle Time Again", original + 20);

    files->failRead = true;
    doc->OnEditUndo();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"Cannot Undo\n"});
    QCOMPARE(a.CycleTime(), original + 20);
    QCOMPARE(doc->GetCheckpoints().size(), std::size_t(2));  // the present state left again
    QCOMPARE(doc->GetUndoCommandText(), std::string("Undo Set Cycle Time Again"));
    QCOMPARE(doc->GetRedoCommandText(), std::string("Can't Redo"));
    files->failRead = false;
    doc->OnEditUndo();
    QCOMPARE(a.CycleTime(), original + 10);

    // A damaged redo step: the position stays, so Redo still offers the same step.
    files->failRead = true;
    doc->OnEditRedo();
    QCOMPARE(a.CycleTime(), original + 10);
    QCOMPARE(doc->GetRedoCommandText(), std::string("Redo Set Cycle Time Again"));
    files->failRead = false;
    doc->OnEditRedo();
    QCOMPARE(a.CycleTime(), original + 20);

    // The writer throws: the edit goes on, and its Undo says it cannot be done.
    files->failWrite = true;
    a.SetCycleTime("Edit Cycle Time", original + 30);
    files->failWrite = false;
    QCOMPARE(a.CycleTime(), original + 30);
    QCOMPARE(doc->GetUndoCommandText(), std::string("Undo Edit Cycle Time"));
    a.Prompts().messages.clear();
    doc->OnEditUndo();
    QCOMPARE(a.Prompts().messages, std::vector<std::string>{"Cannot Undo\n"});
    QCOMPARE(a.CycleTime(), original + 30);
    QCOMPARE(doc->GetUndoCommandText(), std::string("Undo Edit Cycle Time"));
  }

  // The user guide's example through edits as its grids make them (every link intergreen typed
  // as 0, which refits the node's stage lengths in every flow group, and one field of each kind
  // of TRANSYT card), as opened and after a TRANSYT run has written its optimised timings into
  // the stage sequences: each Undo gives back the document as it was before, byte for byte, and
  // each Redo the document after it.
  void exampleEditsUndoAndRedoByteForByte_data() {
    QTest::addColumn<bool>("afterRun");
    QTest::addColumn<bool>("keepInitial");
    QTest::newRow("as opened") << false << false;
    QTest::newRow("after a TRANSYT run") << true << false;
    QTest::newRow("after a run, its initial timings kept") << true << true;
  }
  void exampleEditsUndoAndRedoByteForByte() {
    QFETCH(bool, afterRun);
    QFETCH(bool, keepInitial);
    UndoApp a;
    QTemporaryDir temp;
    QVERIFY(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/../../docs/user-guide/example/small-town.kvr")));
    CKelvorDoc* doc = a.Doc();
    QVERIFY(doc);
    // Undo and Redo put a network in the document's place: each edit looks it up anew.
    // What Undo and Redo give back: the document as Save writes it; after a run, as its undo
    // snapshot holds it, without the selected result set. Undo and Redo clear TRANSYT's results
    // (RunTransytAfterUndo runs it again) and so the set chosen among them, and Save's previous
    // run's initial timings ("Re-use TRANSYT Initial Timings") with them; the network's own
    // timings come back whole.
    const auto State = [&] {
      if (!afterRun) return Saved(*doc);
      std::string s = Snapshot(doc);
      for (const char* tag : {"SELEC", "FITGR"})
        if (const std::size_t at = s.find(tag); at != std::string::npos) s.erase(at, s.find('\n', at) - at);
      return s;
    };
    if (afterRun) {
      UseStandInTransyt(temp.path().toStdString());
      Preferences().TranVersion = 1;
      Preferences().KeepTransytInitialSettings = keepInitial;
      doc->AddCheckpoint("Run TRANSYT");
      doc->RefreshValidation();  // as Run TRANSYT judges the network
      QVERIFY2(doc->RunTransytQuietly(), "the stand-in TRANSYT runs on the example");
      doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
      QVERIFY(HasResults(doc));
    }
    int edits = 0;
    // One edit as a grid makes it: checkpoint, the cell's text, the broadcast; checked at once.
    const auto check = [&](CGridDataProvider& grid, int row, int column, const std::string& text,
                           const std::string& what) {
      const std::string before = State();
      doc->BeginCheckpoint(grid.GetUndoDescription(row, column));
      bool changed = false;
      try {
        changed = grid.SetCellText(CPoint(column, row), text);
      } catch (const std::exception&) {
      }
      if (!changed) {
        doc->CancelCheckpoint();
        return false;
      }
      doc->CommitCheckpoint();
      doc->UpdateAllViewsWithHint(nullptr, HintNetworkData);
      const std::string after = State();
      if (after == before) return false;
      ++edits;
      doc->OnEditUndo();
      const std::string undone = State();
      if (undone != before) {
        QTest::qFail(qPrintable("Undo of " + QString::fromStdString(what) + " " + Difference(undone, before)),
                     __FILE__, __LINE__);
        return true;
      }
      doc->OnEditRedo();
      const std::string redone = State();
      if (redone != after)
        QTest::qFail(qPrintable("Redo of " + QString::fromStdString(what) + " " + Difference(redone, after)),
                     __FILE__, __LINE__);
      return true;
    };

    CLinkIntergreenGridDataProvider intergreens;
    intergreens.SetMessageBox([](const std::string&) {});
    std::vector<int> signalled;
    {
      CKelvorNodes::CNodeIter nodes(*doc->GetNetwork().GetNodes());
      for (CKelvorNode* node = nodes.First(); node; node = nodes.Next())
        if (node->IsSignalled()) signalled.push_back(node->GetNumber());
    }
    const auto onNode = [&](int number) {
      intergreens.SetNetwork(&doc->GetNetwork());
      intergreens.SetNode(doc->GetNetwork().GetNodes()->FindNode(number));
    };
    for (int number : signalled) {
      onNode(number);
      const int rows = intergreens.GetRowCount(), columns = intergreens.GetColumnCount();
      for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
          onNode(number);
          if (!intergreens.IsCellReadOnly(row, column) && intergreens.GetCellText(row, column) != "0")
            check(intergreens, row, column, "0",
                  "intergreen " + intergreens.GetRowHeading(row) + " to " + intergreens.GetColumnHeading(column));
        }
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(edits > 0);

    // A field of each card kind, one up from what it holds, on a deck built as the card view builds it.
    std::set<int> cardsEdited;
    for (int row = 1;; ++row) {
      CKelvorNetwork& net = doc->GetNetwork();
      CTransytFileData deck(&net, net.GetCurrentFlowGroupId(), false);
      CTransytCardGridDataProvider cards;
      cards.SetDeck(&deck);
      cards.SetNetwork(&net);
      cards.SetFlowGroupId(net.GetCurrentFlowGroupId());
      if (row > cards.GetRowCount()) break;
      const CTransytCard* card = cards.GetCard(row);
      if (cardsEdited.count(card->GetCardNumber())) continue;
      for (int column = 1; column <= cards.GetColumnCount(); ++column) {
        if (cards.IsCellReadOnly(row, column)) continue;
        const std::string text = cards.GetCellText(row, column);
        int value = 0;
        if (text.empty() || std::sscanf(text.c_str(), "%d", &value) != 1) continue;
        if (check(cards, row, column, std::to_string(value + 1),
                  "card " + std::to_string(card->GetCardNumber()) + " field " + cards.GetColumnHeading(column))) {
          cardsEdited.insert(card->GetCardNumber());
          break;
        }
      }
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY2(cardsEdited.size() >= 3, qPrintable(QString::number(cardsEdited.size())));
  }

  void transytRunsAgainOnlyForSnapshotsWithResults() {
    UndoApp a;  // (its start-up reads the settings)
    QTemporaryDir temp;
    UseStandInTransyt(temp.path().toStdString());
    CPreferences& prefs = Preferences();
    prefs.RunTransytAfterUndo = 1;
    // The rich fixture covers every card but does not pass validation: a small network that does.
    QVERIFY(a.app->NewDocument());
    CKelvorDoc* doc = a.Doc();
    runnable_network::Build(doc->GetNetwork(), doc->GetNetwork().GetCurrentFlowGroupId());
    QVERIFY(!HasResults(doc));
    const int original = a.CycleTime();

    a.SetCycleTime("Edit Cycle Time", original + 10);  // taken without results
    doc->AddCheckpoint("Run TRANSYT");                  // taken without results
    QVERIFY2(doc->RunTransytQuietly(), "the stand-in TRANSYT runs on the fixture");
    doc->UpdateAllViewsWithHint(nullptr, HintNetworkData | HintTransytResults);
    QVERIFY(HasResults(doc));
    const int resultSet = doc->GetDocData().GetSelectedResultSet();
    QVERIFY(resultSet > 0);
    a.SetCycleTime("Set Cycle Time Again", original + 20);  // taken with results

    // Undo of the last edit restores a snapshot taken with results: TRANSYT runs again.
    doc->Step(1);
    QCOMPARE(a.CycleTime(), original + 10);
    QVERIFY(HasResults(doc));
    QVERIFY(doc->GetCurrentTransytResult()->IsUpToDate());
    QCOMPARE(doc->GetDocData().GetSelectedResultSet(), resultSet);
    QCOMPARE(a.app->MainFrame()->PaneText(CMainFrame::kPaneTransytStatus), QString(kTransytResultsAvailable));

    // Undo of the run restores the snapshot taken before it: no results.
    doc->Step(1);
    QCOMPARE(a.CycleTime(), original + 10);
    QVERIFY(!HasResults(doc));

    // Redo returns to the state after the run (taken with results, so TRANSYT runs).
    doc->Step(-1);
    QVERIFY(HasResults(doc));

    // With the setting off, a snapshot taken with results comes back without them.
    prefs.RunTransytAfterUndo = 0;
    doc->Step(1);
    doc->Step(-1);
    QVERIFY(!HasResults(doc));
    QVERIFY(a.Prompts().messages.empty());
  }
};

QTEST_MAIN(TestUndo)
#include "qtest_undo.moc"
