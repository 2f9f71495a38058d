// The report generator with test fragments: the defaults and their numbering in the file, the
// title, separators, a new section only where the orientation changes, headers and footers in
// every section before the bodies, the whole file of an empty report, A3 paper words, a failing
// fragment that leaves the old file, and the sections as LibreOffice lays them out.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fragment_test_support.h"
#include "libreoffice_test_support.h"
#include "platform/file_system.h"
#include "report_test_support.h"
#include "reports/report_generator.h"
#include "reports/report_rtf_writer.h"

using namespace report_test;
namespace fs = std::filesystem;

namespace {

// The folder is made when first needed and kept after the run, so a test must reckon with files
// left by an earlier one.
fs::path ArtefactFolder() {
  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  return folder;
}

// A source document the fragments are handed.
class CTestSource : public CReportSourceDocument {};

// One section as text: "L" or "P" (or "-" when the section sets no orientation), then the
// header and footer lines, then the bodies ("" for an empty paragraph), all separated by "|".
std::string Describe(const CReportSection& section) {
  const CReportSectionProperties& layout = *section.m_properties.GetSectionProperties();
  // "-" means that the section itself sets nothing, which is not the same as portrait.
  std::string text = !layout.HasLandscape() ? "-" : layout.GetLandscape() ? "L" : "P";
  // Reads the first data item only and takes it to be text. A body that is not a paragraph gives
  // "" too, so a table looks like an empty paragraph here.
  auto paragraphText = [](const CReportBody& body) {
    const CReportParagraph* paragraph = body.AsParagraph();
    if (!paragraph || paragraph->GetDatas().IsEmpty()) return std::string();
    return static_cast<const CReportDataText*>(paragraph->GetDatas().GetAt(0))->GetText();
  };
  for (const CReportHeaderFooter& hf : section.GetHeaderFooters())
    text += std::string("|") + (hf.GetKind() == CReportHeaderFooter::kHeader ? "H:" : "F:") +
            paragraphText(*hf.GetBodies().GetAt(0));
  for (const CReportBody& body : section.GetBodies()) text += "|" + paragraphText(body);
  return text;
}

std::vector<std::string> Describe(const CReportDocument& document) {
  std::vector<std::string> sections;
  for (const CReportSection& section : document.GetSections()) sections.push_back(Describe(section));
  return sections;
}

// The order of the members matters: `list` is given the address of `factory`, and `report` refers
// to an object that `list` creates, so each must be built after the one it uses.
struct GeneratorFixture : ::testing::Test {
  CTestFragmentFactory factory;
  CReportDefinitions list{&factory};
  CReportDefinition& report = *list.CreateDefinition(1);
  CTestSource source;

  GeneratorFixture() { report.m_strTitle = "T"; }
  std::string Rtf() {
    CStringByteSink sink;
    CReportGenerator(&report, &source).Generate(sink);
    return sink.TakeBytes();
  }
};

using ReportGenerator = GeneratorFixture;

}  // namespace

TEST_F(ReportGenerator, TheWholeFileOfAnEmptyReport) {
  const std::vector<std::string> expected = EmptyReportLines();
  EXPECT_EQ(Lines(Rtf()), expected);

  const fs::path file = ArtefactFolder() / "report_generator_empty.rtf";
  ASSERT_TRUE(CReportGenerator(&report, &source).GenerateFile(file.string()));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(file.string(), bytes));
  EXPECT_EQ(Lines(bytes), expected);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n}") << "the last line has no line end";
}

TEST_F(ReportGenerator, DefaultsNumberArialAndTheColoursFirst) {
  AddFragment(report, kFragmentPrtFile, "Body")->text = "Body";
  // BuildReport stops at the document, so its font and colour tables can be examined without
  // parsing RTF.
  const std::unique_ptr<CReportDocument> document = CReportGenerator(&report, &source).BuildReport();
  ASSERT_EQ(document->GetFonts().GetCount(), 1);
  // Fonts and colours are numbered from 1, which matches \f1 and \cf1 in the file; the tabs
  // further down count from 0.
  EXPECT_EQ(document->GetFonts().GetAt(1)->face, "Arial");
  EXPECT_EQ(document->GetFonts().GetAt(1)->pitchAndFamily, 0x22);
  ASSERT_EQ(document->GetColors().GetCount(), 2);
  EXPECT_EQ(*document->GetColors().GetAt(1), 0x000000u);
  EXPECT_EQ(*document->GetColors().GetAt(2), 0xFFFFFFu);
  const CReportProperties& p = document->m_properties;
  EXPECT_EQ(p.GetDocumentProperties()->GetLeftMargin(), 1440);
  EXPECT_EQ(p.GetDocumentProperties()->GetBottomMargin(), 1440);
  // The size is in points here but in half-points in RTF, so 12 becomes \fs24 and the title's 14
  // becomes \fs28.
  EXPECT_EQ(p.GetDataProperties()->GetFontSize(), 12);
  EXPECT_EQ(p.GetTableProperties()->GetAlignment(), 2);
  EXPECT_EQ(p.GetTableCellProperties()->GetVerticalAlignment(), 2);
  EXPECT_EQ(p.GetTableCellProperties()->GetLeftBorder(), 15);
  ASSERT_EQ(p.GetParagraphProperties()->GetTabs().GetCount(), 6);
  // Six tabs stand 1440 twips apart, so the last one, at index 5, is at 6 x 1440 = 8640.
  EXPECT_EQ(p.GetParagraphProperties()->GetTabs().GetAt(5).GetPosition(), 8640);

  // The title 14 pt and centred; the separators with no words of their own; the fragment
  // handed the source document and its report.
  const std::string rtf = Rtf();
  EXPECT_TRUE(CheckRtf(rtf));
  EXPECT_NE(rtf.find("\\pard\\qc\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\f1\\b0\\i0\\strike0\\ul0\\fs28\\cf1 T\\par"),
            std::string::npos);
  EXPECT_NE(rtf.find("\\fs24\\cf1 Body\\par\r\n\\pard\\ql\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\par\r\n}"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(TestFragment(report, 1)->renderedFrom, &source);
  EXPECT_EQ(TestFragment(report, 1)->renderedFor, &report);
}

TEST_F(ReportGenerator, SectionsFollowTheOrientation) {
  struct Case {
    const char* orientations;  // one letter per body fragment
    std::vector<std::string> sections;
  };
  // A trailing "|" is the empty paragraph after the last text. In PLLP the title opens the first
  // section, which takes the orientation of fragment 1; fragments 2 and 3 share a landscape
  // section, and 4 starts a third. The title is not repeated. With no body fragment the
  // orientation stays unset, hence "-".
  const Case cases[] = {
      {"", {"-|H:Head|F:Foot|T|"}},
      {"PLLP", {"P|H:Head|F:Foot|T||1|", "L|H:Head|F:Foot|2||3|", "P|H:Head|F:Foot|4|"}},
      {"L", {"L|H:Head|F:Foot|T||1|"}},
      {"LLP", {"L|H:Head|F:Foot|T||1||2|", "P|H:Head|F:Foot|3|"}},
      {"PP", {"P|H:Head|F:Foot|T||1||2|"}},
      {"PLPL", {"P|H:Head|F:Foot|T||1|", "L|H:Head|F:Foot|2|", "P|H:Head|F:Foot|3|", "L|H:Head|F:Foot|4|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientations);
    CTestFragmentFactory factory;
    CReportDefinitions list(&factory);
    CReportDefinition& r = *list.CreateDefinition(1);
    r.m_strTitle = "T";
    // The footer comes before the header in the list, both between the bodies: they are
    // rendered in list order at the head of every section, never among the bodies.
    int n = 0;
    // Bodies are named "1", "2" and so on. The header goes in after the first body and the footer
    // after the last, so PLLP is stored as 1, Head, 2, 3, 4, Foot.
    for (const char* o = c.orientations; *o; ++o) {
      AddFragment(r, kFragmentIntergreenTable, std::to_string(++n), *o == 'L');
      if (n == 1) AddFragment(r, kFragmentHeader, "Head", true);
    }
    if (n == 0) AddFragment(r, kFragmentHeader, "Head");
    AddFragment(r, kFragmentFooter, "Foot");
    // A landscape header or footer turns no page.
    const std::unique_ptr<CReportDocument> document = CReportGenerator(&r, &source).BuildReport();
    EXPECT_EQ(Describe(*document), c.sections);
    CStringByteSink sink;
    CReportGenerator(&r, &source).Generate(sink);
    EXPECT_TRUE(CheckRtf(sink.GetBytes()));
  }
}

TEST_F(ReportGenerator, A3PaperWordsInEveryPortraitSection) {
  report.m_nPaperSize = 1;
  for (bool landscape : {false, true, false}) AddFragment(report, 0, "x", landscape);
  const std::string rtf = Rtf();
  const std::vector<std::string> lines = Lines(rtf);
  ASSERT_GT(lines.size(), 8u);
  // Indices 0 to 7 hold the opening line, three lines of font table and four of colour table, so
  // the page setup is at 8. An rfind from 0 that returns 0 means that the line begins with the
  // text.
  EXPECT_EQ(lines[8].rfind("\\paperw16833\\paperh23817\\margl", 0), 0u) << "the head of the file, after the tables";
  EXPECT_NE(rtf.find("\\sectd\\paperw16833\\paperh23817\\pard"), std::string::npos);
  // Landscape swaps the two measures. \sect closes the section before it, so the first section,
  // checked above, has none in front.
  EXPECT_NE(rtf.find("\\sect\\sectd\\lndscpsxn\\paperw23817\\paperh16833"), std::string::npos);
  EXPECT_NE(rtf.find("\\sect\\sectd\\paperw16833\\paperh23817"), std::string::npos);
}

TEST_F(ReportGenerator, AFailingFragmentPassesItsExceptionAndLeavesTheOldFile) {
  AddFragment(report, 0, "fine");
  // The second fragment throws, so the first one has already been rendered when the exception
  // comes.
  AddFragment(report, 0, "broken")->throws = true;
  const fs::path file = ArtefactFolder() / "report_generator_failing.rtf";
  ASSERT_TRUE(kelvor::WriteFileAtomically(file.string(), "the old report"));
  // The old text survives only if GenerateFile leaves the target alone until rendering has
  // succeeded.
  EXPECT_THROW(CReportGenerator(&report, &source).GenerateFile(file.string()), std::runtime_error);
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(file.string(), bytes));
  EXPECT_EQ(bytes, "the old report");
  fs::remove(file);
  // Nothing of the definition changed.
  EXPECT_EQ(report.m_fragments.GetCount(), 2);
  EXPECT_EQ(report.GetTitle(), "T");
}

TEST_F(ReportGenerator, LibreOfficeLaysTheSectionsOutOnA3Pages) {
  report.m_strTitle = "Sections on A3";
  report.m_nPaperSize = 1;
  AddFragment(report, kFragmentHeader, "Header")->text = "Junction 12 timings";
  const char* orientation[] = {"portrait", "landscape", "landscape", "portrait"};
  // Fragments 2 and 3 are landscape and share a section, so the four short texts should take three
  // pages: portrait, landscape, portrait.
  for (int i = 0; i < 4; ++i) {
    CTestFragment* f = AddFragment(report, kFragmentPrtFile, "", i == 1 || i == 2);
    f->text = "Fragment " + std::to_string(i + 1) + " on a " + orientation[i] + " page";
  }
  const fs::path folder = ArtefactFolder();
  const fs::path rtf = folder / "report_generator_sections.rtf";
  ASSERT_TRUE(CReportGenerator(&report, &source).GenerateFile(rtf.string()));

  const std::string soffice = FindProgram("soffice");
  // The RTF file has been written by now, so it can be inspected even where LibreOffice is missing
  // and the test ends here.
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  ASSERT_FALSE(FindProgram("pdfinfo").empty()) << "pdfinfo is not installed (poppler-utils)";
  const fs::path pdf = folder / "report_generator_sections.pdf";
  // A PDF from an earlier run would let the existence check below pass without a conversion.
  fs::remove(pdf);
  ASSERT_TRUE(ConvertToPdf(soffice, folder, {rtf.string()}));
  ASSERT_TRUE(fs::exists(pdf) && fs::file_size(pdf) > 0) << "LibreOffice wrote no " << pdf;
  const fs::path scratch = folder / "generator-tool-output.txt";
  // Given a page range, pdfinfo prints a size line per page, which PageSizes reads. The upper
  // bound 9 lets surplus pages show up in the count.
  const std::string info = RunForOutput({"pdfinfo", "-f", "1", "-l", "9", pdf.string()}, scratch);
  const auto sizes = PageSizes(info);
  ASSERT_EQ(sizes.size(), 3u) << info;
  for (int i = 0; i < 3; ++i) {
    const bool landscape = i == 1;
    // A point is 20 twips: 16833 / 20 = 841.65 and 23817 / 20 = 1190.85, both within the tolerance
    // of 1.0 around the sizes expected here.
    EXPECT_NEAR(sizes[i].first, landscape ? 1190.6 : 841.9, 1.0) << "page " << i + 1;
    EXPECT_NEAR(sizes[i].second, landscape ? 841.9 : 1190.6, 1.0) << "page " << i + 1;
  }
  // The final "-" sends the text to standard output, which RunForOutput directs into the scratch
  // file, replacing what pdfinfo wrote there.
  const std::string text = RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  EXPECT_NE(text.find("Sections on A3"), std::string::npos) << text;
  EXPECT_NE(text.find("Fragment 3 on a landscape page"), std::string::npos) << text;
  fs::remove(scratch);
}
