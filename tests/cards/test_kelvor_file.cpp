// The document writer and the loader together: save -> load -> save gives the same bytes, the
// older schema drops what it cannot hold, snapshots restore, and a failed load leaves the
// document as it was.
#include <gtest/gtest.h>

#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_long_text.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_file_writer.h"
#include "document_fixture.h"
#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/flow_groups.h"
#include "model/td_routes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"

namespace {

constexpr const char* kVersion = "2, 13, 0, 0";

std::string Save(CKelvorDocContent& doc, int saveType = SaveTypeDocument, const std::vector<CViewPlacement>& views = {},
                 CFileDataErrors* warnings = nullptr) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  output.Warnings = warnings;
  CKelvorFileWriterV1 writer(doc, output, kVersion);
  writer.SetViews(views);
  EXPECT_TRUE(writer.Write(false, false, saveType));
  return bytes;
}

// Loads the bytes into `doc` and returns the problems the load recorded, as text.
std::string Load(CKelvorDocContent& doc, const std::string& bytes, bool undoMode = false,
                 std::vector<CViewPlacement>* views = nullptr) {
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(doc, stream);
  reader.Read(undoMode);
  if (views) *views = reader.GetViewPlacements();
  std::string problems;
  for (int i = 0; i < reader.GetFileDataErrors().GetCount(); ++i)
    problems += reader.GetFileDataErrors().GetAt(i)->Message + "\n";
  return problems;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  CCardStreamMemory stream(bytes);
  std::string record;
  while (stream.ReadRecord(record)) lines.push_back(record);
  return lines;
}

int CountTag(const std::string& bytes, std::string_view tag) {
  int n = 0;
  for (const std::string& line : Lines(bytes))
    if (line.compare(0, tag.size(), tag) == 0) ++n;
  return n;
}

// The rich document as it stands after one save and load: ids, the order of collections keyed
// by ids and the minor links' lines laid out from truncated coordinates are settled then.
void BuildSettledDocument(CKelvorDocContent& doc) {
  CKelvorDocContent built;
  document_fixture::BuildRichDocument(built);
  EXPECT_EQ(Load(doc, Save(built)), "");
  doc.SelectedResultSet = 2;  // kept in a file only with stored results
}

class KelvorFile : public ::testing::Test {
protected:
  CPreferences saved = Preferences();
  ~KelvorFile() override { Preferences() = saved; }
};

TEST_F(KelvorFile, RichDocumentSavesTheSameBytesAfterALoad) {
  CKelvorDocContent doc;
  BuildSettledDocument(doc);
  const std::vector<CViewPlacement> views = {
      {1, CRect{0, 0, 800, 600}, true, 1.25, CPoint{40, -20}, false, -1},
      {4, CRect{10, 20, 300, 400}, false, 1.0, CPoint{}, true, 1}};
  const std::string first = Save(doc, SaveTypeDocument, views);
  for (std::string_view tag : {"SCHEM", "KVERS", "NET  ", "KNET2", "KNETP", "TEXT ", "FLOWG", "FLOGD", "NETFG", "NODE ",
                               "POINT", "KNODE", "LINK ", "VECT ", "KLINK", "MLINK", "CLINK", "KLKDS", "LFG  ", "PRCTL",
                               "PRLFG", "FLCTL", "FLLFG", "SGCTL", "STAGE", "LDEL ", "LBNGR", "LIG  ", "PHIG ", "PHRLI",
                               "STSEQ", "LCONN", "LCFG ", "NLIST", "HILCL", "GRAPH", "GPSTO", "GPSCA", "GPAUS", "GPUEG",
                               "GPFLP", "SELEC", "KENV ", "LABEL", "LTKEY", "ROUTE", "PPAGE", "REPDS", "REPD ", "REPF ",
                               "VWPOS", "FITGR"})
    EXPECT_GT(CountTag(first, tag), 0) << tag;

  CKelvorDocContent loaded;
  std::vector<CViewPlacement> readViews;
  EXPECT_EQ(Load(loaded, first, false, &readViews), "");
  ASSERT_EQ(readViews.size(), 2u);
  EXPECT_DOUBLE_EQ(readViews[0].zoomFactor, 1.25);
  EXPECT_EQ(readViews[1].key, 1);
  EXPECT_EQ(Save(loaded, SaveTypeDocument, readViews), std::string(first).replace(first.find("SELEC    1    1   -1    2    2"), 30, "SELEC    1    1   -1    2    0").replace(first.rfind("FITGR"), 10, Lines(Save(loaded, SaveTypeDocument, readViews)).back()));

  // What the model holds after the load, beyond the bytes.
  CKelvorNetwork& net = loaded.GetNetwork();
  EXPECT_EQ(net.GetInformation().m_notes, "First line\r\nSecond line");
  EXPECT_EQ(net.GetInformation().m_location, "Caf\xC3\xA9 corner");
  EXPECT_EQ(net.GetFlowGroups().FindFlowGroupById(net.GetCurrentFlowGroupId())->GetPosition(), 2);
  EXPECT_FALSE(net.m_piOptionA);
  CMasterLink* l10 = net.GetLinks()->FindLink(10)->AsMasterLink();
  EXPECT_EQ(l10->GetChildLinkCount(), 2);
  EXPECT_EQ(l10->GetChildLinks().GetMasterPosition(), 1);
  EXPECT_EQ(l10->GetFlareControl()->GetFlowGroup(net.GetFlowGroups().GetFlowGroup(2)->GetId())->GetFlareLength(0), 6);
  EXPECT_EQ(net.GetLinks()->FindLink(40)->GetNode(), nullptr);
  EXPECT_EQ(loaded.Selection.nodeNumber, 1);
  EXPECT_TRUE(loaded.ShowLinkTextKey);
  EXPECT_EQ(loaded.GetPrintPages().GetPage(1)->GetTitleBlockWidth(), 700);
  EXPECT_EQ(loaded.GetStoredReportLines(), doc.GetStoredReportLines());
}

TEST_F(KelvorFile, OlderSchemaDropsExactlyWhatItCannotHold) {
  CKelvorDocContent doc;
  BuildSettledDocument(doc);
  const std::string current = Save(doc);
  const std::string older = Save(doc, SaveTypeOlderDocument);
  EXPECT_EQ(Lines(older).front(), "SCHEM2.9");
  for (std::string_view tag : {"LBNGR", "PHIG ", "PHRLI", "FLLFG"}) EXPECT_EQ(CountTag(older, tag), 0) << tag;
  // Everything else is the same card for card, apart from the schema, the zeroed KNODE counts
  // and the integrity value.
  std::vector<std::string> a, b;
  for (const std::string& line : Lines(current))
    if (line.rfind("LBNGR", 0) && line.rfind("PHIG ", 0) && line.rfind("PHRLI", 0) && line.rfind("FLLFG", 0) &&
        line.rfind("SCHEM", 0) && line.rfind("KNODE", 0) && line.rfind("FITGR", 0))
      a.push_back(line);
  for (const std::string& line : Lines(older))
    if (line.rfind("SCHEM", 0) && line.rfind("KNODE", 0) && line.rfind("FITGR", 0)) b.push_back(line);
  EXPECT_EQ(a, b);
  for (const std::string& line : Lines(older))
    if (line.rfind("KNODE", 0) == 0) {
      EXPECT_EQ(line.substr(30), "    0    0    0    0");
    }

  // Read back: only the first flow group's flare lengths survive, for every flow group.
  CKelvorDocContent loaded;
  EXPECT_EQ(Load(loaded, older), "");
  CKelvorNetwork& net = loaded.GetNetwork();
  CFlaredLinkControl* flare = net.GetLinks()->FindLink(10)->AsMasterLink()->GetFlareControl();
  EXPECT_EQ(flare->GetFlowGroup(net.GetFlowGroups().GetFlowGroup(2)->GetId())->GetFlareLength(0), 4);
  EXPECT_EQ(net.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetBonusGreens().GetCount(), 0);
}

TEST_F(KelvorFile, SnapshotRestoresTheDocumentAndKeepsTheSelection) {
  CKelvorDocContent doc;
  BuildSettledDocument(doc);
  const std::string snapshot = WriteKelvorSnapshot(doc, kVersion);
  EXPECT_EQ(CountTag(snapshot, "VWPOS"), 0);
  EXPECT_EQ(Lines(snapshot).back().substr(0, 5), "FITGR");

  CKelvorDocContent target;
  target.Selection = {-1, 30};
  RestoreKelvorSnapshot(snapshot, target);
  EXPECT_EQ(target.Selection.linkNumber, 30);
  EXPECT_EQ(target.Selection.nodeNumber, -1);
  target.Selection = doc.Selection;
  target.SelectedResultSet = doc.SelectedResultSet;
  EXPECT_EQ(WriteKelvorSnapshot(target, kVersion), snapshot);
}

// An undo snapshot keeps the document's long plain texts by reference: the snapshot's lines
// hold their places, the list holds the very texts, and a read with the list gives them back
// shared. Shorter texts, and long ones whose stored form differs (a line break, letters beyond
// ASCII), are written whole; a text that starts with the escape byte reads back as it was.
TEST_F(KelvorFile, SnapshotKeepsLongTextsByReferenceAndGivesThemBack) {
  CKelvorDocContent doc;
  BuildSettledDocument(doc);
  CFlowGroup* am = doc.GetNetwork().GetFlowGroups().GetFlowGroup(1);
  CFlowGroup* pm = doc.GetNetwork().GetFlowGroups().GetFlowGroup(2);
  CTDRoute* route = doc.GetNetwork().GetRoutes().GetRoute(1);
  ASSERT_TRUE(am && pm && route);
  am->SetTitle(std::string(kLongTextKeptFrom, 'T'));
  am->SetDescription("\x1B" "7" + std::string(kLongTextKeptFrom, 'D'));  // looks like a place, and is kept
  pm->SetTitle("\x1B" "0");                                              // looks like a place, too short
  pm->SetDescription("two\nlines " + std::string(kLongTextKeptFrom, 'L'));
  route->SetName(std::string(kLongTextKeptFrom - 1, 'R') + "\xC3\xA9");  // é: stored as another byte
  const std::string whole = WriteKelvorSnapshot(doc, kVersion);

  kelvor::CSharedTexts texts;
  std::string kept;
  {
    CLongTextsKept keep(texts);
    AppendKelvorSnapshot(doc, kVersion, kept);
  }
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0].SharesWith(am->GetTitleText()));
  EXPECT_TRUE(texts[1].SharesWith(am->GetDescriptionText()));
  EXPECT_EQ(kept.find(std::string(kLongTextKeptFrom, 'T')), std::string::npos);
  EXPECT_LT(kept.size() + 2 * kLongTextKeptFrom, whole.size() + 40);

  CKelvorDocContent target;
  {
    CLongTextsGiven given(texts);
    RestoreKelvorSnapshot(kept, target);
  }
  CFlowGroup* am2 = target.GetNetwork().GetFlowGroups().GetFlowGroup(1);
  CFlowGroup* pm2 = target.GetNetwork().GetFlowGroups().GetFlowGroup(2);
  EXPECT_TRUE(am2->GetTitleText().SharesWith(am->GetTitleText()));
  EXPECT_TRUE(am2->GetDescriptionText().SharesWith(am->GetDescriptionText()));
  EXPECT_EQ(pm2->GetTitle(), "\x1B" "0");
  EXPECT_EQ(pm2->GetDescription(), "two lines " + std::string(kLongTextKeptFrom, 'L'));
  EXPECT_EQ(target.GetNetwork().GetRoutes().GetRoute(1)->GetName(), route->GetName());
  // The whole document as a snapshot written without the list writes it.
  target.Selection = doc.Selection;
  target.SelectedResultSet = doc.SelectedResultSet;
  EXPECT_EQ(WriteKelvorSnapshot(target, kVersion), whole);

  // A place the list does not hold is refused, and the document is left as it was.
  const std::string before = WriteKelvorSnapshot(target, kVersion);
  const kelvor::CSharedTexts shorter(texts.begin(), texts.begin() + 1);
  {
    CLongTextsGiven given(shorter);
    EXPECT_ANY_THROW(RestoreKelvorSnapshot(kept, target));
  }
  EXPECT_EQ(WriteKelvorSnapshot(target, kVersion), before);
}

TEST_F(KelvorFile, FailedLoadLeavesTheDocumentAsItWas) {
  CKelvorDocContent doc;
  document_fixture::BuildRichDocument(doc);
  const std::string before = Save(doc);
  std::string damaged = before;
  damaged.replace(damaged.find("STAGE"), 5, "STAGX");
  CCardStreamMemory stream(damaged);
  CKelvorFileReader reader(doc, stream);
  EXPECT_THROW(reader.Read(false), errExpectedCardNotFound);
  EXPECT_EQ(Save(doc), before);
  EXPECT_THROW(RestoreKelvorSnapshot("SCHEM2.13\r\n", doc), errCorruptCardData);
  EXPECT_EQ(Save(doc), before);
}

TEST_F(KelvorFile, TheIntegrityValueIsNotCheckedOnlyItsCardMissing) {
  CKelvorDocContent doc;
  document_fixture::BuildRichDocument(doc);
  std::string bytes = Save(doc);
  CKelvorDocContent loaded;
  EXPECT_EQ(Load(loaded, bytes), "");

  // The integrity card is written for other programs; a file changed or written elsewhere (whose
  // value does not match ours) opens without a warning.
  std::string changed = bytes;
  changed.replace(changed.find("Ring road"), 9, "Ring ROAD");
  EXPECT_EQ(Load(loaded, changed), "");
  EXPECT_EQ(loaded.GetNetwork().GetInformation().m_projectName, "Ring ROAD");
  std::string otherValue = bytes;
  otherValue.replace(otherValue.rfind("FITGR") + 5, 5, "   17");
  EXPECT_EQ(Load(loaded, otherValue), "");

  // A file without it may have been cut short: that is still said.
  const std::string truncated = bytes.substr(0, bytes.rfind("FITGR"));
  EXPECT_NE(Load(loaded, truncated).find("no integrity card"), std::string::npos);
}

TEST_F(KelvorFile, SaveIsAtomicAndReportsFailure) {
  CKelvorDocContent doc;
  BuildSettledDocument(doc);
  const std::string folder = ::testing::TempDir();
  const std::string path = folder + "/kelvor_save_test.kvr";
  SaveKelvorFile(path, doc, kVersion);
  CKelvorDocContent opened;
  CFileDataErrors problems;
  OpenKelvorFile(path, opened, &problems);
  EXPECT_EQ(problems.GetCount(), 0);
  opened.SelectedResultSet = doc.SelectedResultSet;
  EXPECT_EQ(Save(opened), Save(doc));

  // A value the format refuses ends the save before the file is touched.
  doc.GetNetwork().GetNodeList().AddNode(123456, false, false);
  EXPECT_THROW(SaveKelvorFile(path, doc, kVersion), errCardFieldOverflow);
  CKelvorDocContent again;
  OpenKelvorFile(path, again);
  again.SelectedResultSet = opened.SelectedResultSet;
  EXPECT_EQ(Save(again), Save(opened));
  EXPECT_THROW(SaveKelvorFile(folder + "/no/such/folder/x.kvr", opened, kVersion), std::runtime_error);
  EXPECT_THROW(OpenKelvorFile(folder + "/no/such/file.kvr", again), std::runtime_error);
}

}  // namespace

namespace {

// Stands in for the stored TRANSYT result cards: one TRANR card with a count.
class CFakeStoredResults : public CStoredResultCards {
public:
  int written = 0;
  int read = -1;
  void Write(CCardOutput& output, CKelvorNetwork&, CIntegrityTotal& integrity) override {
    output.WriteRecord("TRANR    3");
    integrity.Add(CCard::LineChecksum("TRANR    3"));
    ++written;
  }
  void Read(CCardStream& stream, CKelvorNetwork&, CFileDataErrors&) override {
    std::string record;
    stream.ReadRecord(record);
    if (record.rfind("TRANR", 0) != 0) throw errExpectedCardNotFound("Cannot find TRANR card");
    read = CCardFields(record).Int(6, 5);
  }
};

TEST_F(KelvorFile, StoredResultsGoThroughTheirHookBeforeTheIntegrityCard) {
  CKelvorDocContent doc;
  document_fixture::BuildRichDocument(doc);
  CFakeStoredResults results;
  std::string bytes;
  CCardOutputMemory output(bytes);
  CKelvorFileWriterV1 writer(doc, output, kVersion);
  writer.SetViews({{4, CRect{10, 20, 300, 400}, false, 1.0, CPoint{}, false, 1}});
  writer.SetStoredResults(&results);
  writer.Write(false, true, SaveTypeDocument);
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3].substr(0, 5), "VWPOS");
  EXPECT_EQ(lines[lines.size() - 2], "TRANR    3");

  CKelvorDocContent loaded;
  CCardStreamMemory stream(bytes);
  CKelvorFileReader reader(loaded, stream);
  reader.SetStoredResults(&results);
  reader.Read(false);
  EXPECT_EQ(results.read, 3);
  EXPECT_EQ(reader.GetFileDataErrors().GetCount(), 0);  // the results count in the integrity value
  EXPECT_EQ(loaded.SelectedResultSet, 2);

  // Without a reader for them the results are left unread, and the load says so.
  CKelvorDocContent plain;
  EXPECT_EQ(Load(plain, bytes), "The TRANSYT results stored in the file were not read.\n");
  // An undo snapshot never holds them, whatever the caller asks.
  std::string snapshot;
  CCardOutputMemory snapshotOutput(snapshot);
  CKelvorFileWriterV1 undoWriter(doc, snapshotOutput, kVersion);
  undoWriter.SetStoredResults(&results);
  undoWriter.Write(true, true, SaveTypeDocument);
  EXPECT_EQ(CountTag(snapshot, "TRANR"), 0);
  EXPECT_EQ(results.written, 1);
}

}  // namespace
