// The document's reports: the rich fixture, one report with a fragment of every kind, loads and
// saves back byte for byte with the program's option cards; references follow the network; the
// reports come back with an undo and through a schema 2.9 save; a file with a fragment of no
// known kind or a missing option line fails to open with its message and leaves the open
// document as it was.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../app/undo_test_support.h"
#include "../cards/kelvor_file_test_support.h"
#include "../platform/golden_files.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/kelvor_network.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_document_block.h"

namespace {

std::string Fixture() { return kelvor_file_test::Fixture("rich_2_13.kvr"); }
using kelvor_file_test::LoadError;
using kelvor_file_test::Replace;
using kelvor_file_test::Save;

// The reports as "title/paper: kind name, kind name, ...".
std::string Describe(const CReportDefinitions& definitions) {
  std::string text;
  for (CReportDefinition* report : definitions) {
    text += report->m_strTitle + "/" + std::to_string(report->m_nPaperSize) + ":";
    for (CReportFragment* f : report->m_fragments) text += " " + std::to_string(f->GetKind()) + " " + f->m_strName + ",";
    text += "\n";
  }
  return text;
}

// The stored line that starts with `tag` in the bytes.
std::string LineOf(const std::string& bytes, const std::string& tag) {
  const std::size_t at = bytes.find("\r\n" + tag);
  if (at == std::string::npos) return "";
  return bytes.substr(at + 2, bytes.find("\r\n", at + 2) - at - 2);
}

class ReportDocumentRoundTrip : public ::testing::Test {
protected:
  void SetUp() override { InstallReportDefinitionsInDocuments(); }
};

}  // namespace

TEST_F(ReportDocumentRoundTrip, RichFixtureWithEveryKindSavesBackToTheSameBytes) {
  const std::string bytes = Fixture();
  CKelvorDocContent doc;
  CReportDefinitions* reports = doc.GetReportBlock().GetDefinitions();
  ASSERT_NE(reports, nullptr);
  kelvor_file_test::Load(doc, bytes);
  EXPECT_EQ(doc.GetReportBlock().GetDefinitions(), reports);  // the same object, new contents
  ASSERT_EQ(reports->GetCount(), 1);
  CReportDefinition* report = reports->GetDefinition(1);
  EXPECT_EQ(report->m_strTitle, "Junction report");
  EXPECT_EQ(report->m_nPaperSize, 1);
  ASSERT_EQ(report->m_fragments.GetCount(), kReportFragmentKindCount);
  for (int kind = 0; kind < kReportFragmentKindCount; ++kind) {
    CReportFragment* fragment = report->m_fragments.GetFragment(kind + 1);
    EXPECT_EQ(fragment->GetKind(), kind);
    EXPECT_EQ(fragment->m_strName, GetReportFragmentKindName(kind));
    EXPECT_EQ(fragment->m_bShowName, kind % 3 != 0) << kind;
  }
  // The document's golden file (golden_files.h: KELVOR_UPDATE_GOLDEN=1 writes it again).
  const std::string saved = Save(doc);
  EXPECT_EQ(saved, golden_files::Golden(KELVOR_TEST_DATA "/cards/rich_2_13.kvr", saved));

  // References are held as the network's objects: a renumbered node and a deleted route are
  // written as they now are.
  doc.GetNetwork().RenumberNode(1, 7);
  ASSERT_TRUE(doc.GetNetwork().GetRoutes().DeleteRoute(1));
  const std::string changed = Save(doc);
  EXPECT_EQ(LineOf(changed, "RFIGT"), "RFIGT    7    1    0");
  EXPECT_EQ(LineOf(changed, "RFPIG"), "RFPIG    7    1");
  EXPECT_EQ(LineOf(changed, "RFTDD"), "RFTDD    1    1  100    1    3   -1");
}

TEST_F(ReportDocumentRoundTrip, ReportsSurviveASnapshotAndASchema29Save) {
  CKelvorDocContent doc;
  kelvor_file_test::Load(doc, Fixture());
  CReportDefinitions& reports = *doc.GetReportBlock().GetDefinitions();
  const std::string before = Describe(reports);

  const std::string snapshot = WriteKelvorSnapshot(doc, "2, 13, 0, 0");
  reports.DeleteAll();
  reports.CreateDefinition(1)->m_strTitle = "Another";
  RestoreKelvorSnapshot(snapshot, doc);
  EXPECT_EQ(&reports, doc.GetReportBlock().GetDefinitions());
  EXPECT_EQ(Describe(reports), before);
  // The restored list issues numbers that none of its reports has.
  const int number = reports.GetDefinition(1)->m_nNumber;
  EXPECT_NE(reports.CreateDefinition(2)->m_nNumber, number);
  reports.DeleteDefinition(2);

  const std::string older = Save(doc, SaveTypeOlderDocument);
  ASSERT_EQ(older.compare(0, 9, "SCHEM2.9\r"), 0);
  CKelvorDocContent reread;
  kelvor_file_test::Load(reread, older);
  EXPECT_EQ(Describe(*reread.GetReportBlock().GetDefinitions()), before);
  // The report lines are the same in both schemas (the integrity value after them is not).
  const auto reportLines = [](const std::string& bytes) {
    return bytes.substr(bytes.find("REPDS"), bytes.find("FITGR") - bytes.find("REPDS"));
  };
  EXPECT_EQ(reportLines(older), reportLines(Save(doc)));
}

TEST_F(ReportDocumentRoundTrip, ReportsComeBackWithAnUndo) {
  UndoApp a;
  ASSERT_TRUE(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr")));
  CKelvorDoc* doc = a.Doc();
  ASSERT_TRUE(doc);
  CReportDefinitions& reports = doc->GetDocData().GetReportDefinitions();
  const std::string before = Describe(reports);
  ASSERT_EQ(reports.GetCount(), 1);

  doc->AddCheckpoint("Report: Delete Fragment");
  reports.GetDefinition(1)->m_fragments.DeleteFragment(5);
  reports.GetDefinition(1)->m_strTitle = "Renamed";
  doc->AddCheckpoint("Report: Delete Report");
  reports.DeleteAll();
  doc->OnEditUndo();
  EXPECT_EQ(&doc->GetDocData().GetReportDefinitions(), &reports);
  ASSERT_EQ(reports.GetCount(), 1);
  EXPECT_EQ(reports.GetDefinition(1)->m_strTitle, "Renamed");
  EXPECT_EQ(reports.GetDefinition(1)->m_fragments.GetCount(), kReportFragmentKindCount - 1);
  doc->OnEditUndo();
  EXPECT_EQ(Describe(reports), before);
}

TEST_F(ReportDocumentRoundTrip, UnreadableReportsFailTheOpenAndLeaveTheDocument) {
  const std::string rich = Fixture();
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a fragment of kind 18", Replace(rich, "REPF    18   17", "REPF    18   18"),
       "The report definitions of the file are damaged: a fragment is of no known kind."},
      {"a fragment of kind -1", Replace(rich, "REPF     1    0", "REPF     1   -1"),
       "The report definitions of the file are damaged: a fragment is of no known kind."},
      {"the first option line missing",
       Replace(rich, LineOf(rich, "RFNET") + "\r\n", ""),
       "The report definitions of the file are damaged: a fragment card is missing."},
      {"the file ending before the last option line", rich.substr(0, rich.find("RFSTA")),
       "The report definitions of the file end before their fragment option card."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CKelvorDocContent doc;
    kelvor_file_test::Load(doc, rich);
    doc.GetReportBlock().GetDefinitions()->GetDefinition(1)->m_strTitle = "Edited since";
    const std::string before = Save(doc);
    EXPECT_EQ(LoadError(doc, c.bytes), c.message);
    EXPECT_EQ(Save(doc), before);
  }

  // The program: the open fails with the message, the open document stays.
  QTemporaryDir folder;
  const std::string path = folder.filePath("kind18.kvr").toStdString();
  {
    std::ofstream file(path, std::ios::binary);
    file << cases[0].bytes;
  }
  UndoApp a;
  ASSERT_TRUE(a.app->OpenDocumentFile(PrivateCopyOf(KELVOR_TEST_DATA "/cards/rich_2_13.kvr")));
  CKelvorDoc* doc = a.Doc();
  CReportDefinitions& reports = doc->GetDocData().GetReportDefinitions();
  const std::string before = Describe(reports);
  a.Prompts().messages.clear();
  EXPECT_FALSE(a.app->OpenDocumentFile(path));
  EXPECT_EQ(a.Doc(), doc);
  EXPECT_EQ(Describe(reports), before);
  ASSERT_FALSE(a.Prompts().messages.empty());
  EXPECT_NE(a.Prompts().messages.back().find(cases[0].message), std::string::npos) << a.Prompts().messages.back();
}
