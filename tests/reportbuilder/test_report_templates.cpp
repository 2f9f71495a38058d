// Report templates: a report with a fragment of every kind written as a template carries no
// references to its network and reads back with every other option; template versions 0 and 1
// are read, later ones and other products refused; the report keeps the title its maker gave it;
// the file is written atomically with CR LF lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "model/kelvor_network.h"
#include "platform/file_system.h"
#include "report_file_test_support.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_document_block.h"

using namespace report_file_test;

namespace {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  kelvor::ReadWholeFile(path, bytes);
  return bytes;
}

std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

std::string WithoutCr(std::string bytes) {
  std::erase(bytes, '\r');
  return bytes;
}

// The option line with the fields at the columns (from 0) set to the value.
std::string WithFields(std::string line, const std::vector<int>& columns, int value) {
  char field[8];
  std::snprintf(field, sizeof field, "%5d", value);
  for (int column : columns) line.replace(std::size_t(column), 5, field);
  return line;
}

// The columns of each option card that refer to the network, cleared in templates.
const std::map<std::string, std::vector<int>>& ReferenceColumns() {
  static const std::map<std::string, std::vector<int>> columns = {
      {"RFNET", {5, 15, 130}}, {"RFSSQ", {5, 15}}, {"RFHFR", {}},  {"RFIGT", {5}}, {"RFTRC", {5}},
      {"RFPRT", {5}},          {"RFSTM", {5, 15}}, {"RFTDD", {5, 30}}, {"RFTGP", {5}}, {"RFNRS", {5}},
      {"RFLRS", {5}},          {"RFSRS", {5}},     {"RFPIG", {5}},  {"RFPCV", {5}}, {"RFSTA", {5}}};
  return columns;
}

// The documents made from here on keep their reports as objects.
struct ReportsInstalled {
  ReportsInstalled() { InstallReportDefinitionsInDocuments(); }
};

class ReportTemplates : public ::testing::Test, ReportsInstalled {
protected:
  QTemporaryDir folder;
  CKelvorDocContent doc;  // the rich fixture: one report, a fragment of every kind

  void SetUp() override {
    std::string bytes;
    ASSERT_TRUE(kelvor::ReadWholeFile(KELVOR_TEST_DATA "/cards/rich_2_13.kvr", bytes));
    CCardStreamMemory stream(bytes);
    CKelvorFileReader(doc, stream).Read(false);
  }
  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }
  CReportDefinitions& Reports() { return *doc.GetReportBlock().GetDefinitions(); }
  // A new report at the end, titled as the builder titles it.
  CReportDefinition* NewReport() {
    CReportDefinition* report = Reports().CreateDefinition(Reports().GetCount() + 1);
    report->m_strTitle = "<Enter Report " + std::to_string(report->m_nPosition) + " Title Here>";
    return report;
  }
  // The error reading the template file throws into a new report, or -1.
  int ReadError(const std::string& bytes) {
    const std::string path = Path("read.rep");
    std::ofstream(path, std::ios::binary) << bytes;
    CKelvorCardReportFragmentFactory cards(&doc.GetNetwork());
    CReportDefinition* report = NewReport();
    try {
      ReadReportTemplateFile(path, report, &cards);
    } catch (eFileError error) {
      return error;
    }
    return -1;
  }
};

}  // namespace

TEST_F(ReportTemplates, EveryKindReadsBackWithoutReferencesAndWithEveryOtherOption) {
  CReportDefinition* source = Reports().GetDefinition(1);
  ASSERT_EQ(source->m_fragments.GetCount(), kReportFragmentKindCount);
  CKelvorCardReportFragmentFactory cards(&doc.GetNetwork());
  std::string error;
  ASSERT_TRUE(WriteReportTemplateFile(Path("every kind.rep"), source, &cards, &error)) << error;

  // On disk: CR LF lines, the template card, then the report with every reference -1.
  const std::string bytes = ReadFile(Path("every kind.rep"));
  const std::vector<std::string> file = SplitCrLf(bytes);
  EXPECT_EQ(Bytes(file), bytes);
  const std::vector<std::string> document =
      Lines([&](CCardOutput& out) { CReportFileWriter(&out, &Reports(), &cards).WriteDefinition(source, false); });
  ASSERT_EQ(file.size(), document.size() + 1);
  EXPECT_EQ(file[0], "REPTS    1  213");
  for (std::size_t i = 0; i < document.size(); ++i) {
    const std::string& line = document[i];
    const auto columns = ReferenceColumns().find(line.substr(0, 5));
    EXPECT_EQ(file[i + 1], columns == ReferenceColumns().end() ? line : WithFields(line, columns->second, -1));
  }

  // Read into a new report: the builder's title stays; every option but the references comes
  // back (a network diagram's text height as the network's).
  CReportDefinition* target = NewReport();
  ReadReportTemplateFile(Path("every kind.rep"), target, &cards);
  EXPECT_EQ(target->m_strTitle, "<Enter Report 2 Title Here>");
  EXPECT_EQ(target->m_nPaperSize, source->m_nPaperSize);
  const std::vector<std::string> readBack =
      Lines([&](CCardOutput& out) { CReportFileWriter(&out, &Reports(), &cards).WriteDefinition(target, false); });
  ASSERT_EQ(readBack.size(), document.size());
  EXPECT_EQ(readBack[0], "REPD     2   18    1\xAC<Enter Report 2 Title Here>");
  const int textHeight = doc.GetNetwork().GetNetworkGraphics().GetLinkTextHeight();
  for (std::size_t i = 1; i < document.size(); ++i) {
    std::string expected = file[i + 1];
    if (expected.compare(0, 5, "RFNET") == 0) expected = WithFields(expected, {130}, textHeight);
    EXPECT_EQ(readBack[i], expected);
  }
}

TEST_F(ReportTemplates, VersionsProductsAndUnreadableFiles) {
  const std::string report = "REPD     1    1    0\xAC" "From the file\r\nREPF     1    2    1    0\xAC" "Head\r\n"
                             "RFHFR    1    1    1    1    1    1    1\r\n";
  const struct {
    const char* what;
    std::string bytes;
    int error;
  } cases[] = {
      {"version 1", "REPTS    1  213\r\n" + report, -1},
      {"version 0", "REPTS    0  213\r\n" + report, -1},
      {"LF line ends", WithoutCr("REPTS    1  213\r\n" + report), -1},
      {"version 2", "REPTS    2  213\r\n" + report, 1},
      {"version 2 of another product", "REPTS    2  214\r\n" + report, 0},
      {"another product", "REPTS    1  214\r\n" + report, 0},
      {"a document's report part", "REPDS    1\r\n" + report, 0},
      {"an empty file", "", 0},
      {"the report card missing", "REPTS    1  213\r\n", 0},
      {"a fragment of kind 18", "REPTS    1  213\r\nREPD     1    1    0\xAC\r\nREPF     1   18    1    0\xAC\r\nRFXXX\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadError(c.bytes), c.error);
    if (c.error < 0) {
      CReportDefinition* read = Reports().GetDefinition(Reports().GetCount());
      EXPECT_EQ(read->m_strTitle, "<Enter Report " + std::to_string(read->m_nPosition) + " Title Here>");
      EXPECT_EQ(read->m_fragments.GetCount(), 1);
      EXPECT_EQ(read->m_fragments.GetFragment(1)->m_strName, "Head");
    }
  }

  CKelvorCardReportFragmentFactory cards(&doc.GetNetwork());
  EXPECT_THROW(ReadReportTemplateFile(Path("missing.rep"), NewReport(), &cards), eFileError);
  try {
    ReadReportTemplateFile(folder.path().toStdString(), NewReport(), &cards);  // a folder
    ADD_FAILURE() << "a folder was read as a template";
  } catch (eFileError error) {
    EXPECT_EQ(error, eFileErrorInvalid);
  }
}

TEST_F(ReportTemplates, WritingReplacesTheFileWholeOrNotAtAll) {
  CKelvorCardReportFragmentFactory cards(&doc.GetNetwork());
  const std::string path = Path("kept.rep");
  std::ofstream(path, std::ios::binary) << "old contents";
  std::string error;
  EXPECT_FALSE(WriteReportTemplateFile(Path("no such folder/kept.rep"), Reports().GetDefinition(1), &cards, &error));
  EXPECT_FALSE(error.empty());

  // A fragment without an option card: nothing is written over the old file.
  struct CNoCards : CCardDerivedReportFragmentAbstractFactory {
    CCardDerivedReportFragment* CreateCardFromFragment(int, CReportFragment*) override { return nullptr; }
    CCardDerivedReportFragment* CreateCardFromLine(int, const std::string&) override { return nullptr; }
  } none;
  error.clear();
  EXPECT_FALSE(WriteReportTemplateFile(path, Reports().GetDefinition(1), &none, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadFile(path), "old contents");

  ASSERT_TRUE(WriteReportTemplateFile(path, Reports().GetDefinition(1), &cards, &error)) << error;
  EXPECT_EQ(ReadFile(path).compare(0, 17, "REPTS    1  213\r\n"), 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.rep"});
}
