// The report cards REPDS, REPD and REPF in the document form: the current and older line forms
// read by their columns on the stored bytes, what is written back, and the contents that are no
// report part (a missing line, a fragment of no known kind) refused with error 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_file_test_support.h"
#include "platform/text_encoding.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"

using namespace report_file_test;

namespace {

// What the reports hold: per report "[title|paper|fragments]" and per fragment
// "(kind|show name|landscape|name)".
std::string Describe(const CReportDefinitions& definitions) {
  std::string text;
  for (CReportDefinition* report : definitions) {
    text += "[" + report->m_strTitle + "|" + std::to_string(report->m_nPaperSize) + "|" +
            std::to_string(report->m_fragments.GetCount()) + "]";
    for (CReportFragment* f : report->m_fragments)
      text += "(" + std::to_string(f->GetKind()) + "|" + std::to_string(f->m_bShowName) + "|" +
              std::to_string(f->m_bLandscape) + "|" + f->m_strName + ")";
  }
  return text;
}

std::vector<std::string> WrittenReportLines(CReportDefinitions& definitions, CFakeOptionCards& cards) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines([&](CCardOutput& out) { CReportFileWriter(&out, &definitions, &cards).WriteDefinitions(); }))
    if (line.compare(0, 5, "RFFAK") != 0) lines.push_back(line);  // the option cards are the fake's
  return lines;
}

struct CardCase {
  const char* what;
  std::vector<std::string> lines;
  int error;                               // -1: read
  const char* reports;                     // Describe() after reading
  std::vector<std::string> writtenBack;    // REPDS, REPD and REPF lines written from what was read
};

}  // namespace

TEST(ReportCards, LinesReadByTheirColumnsAndWrittenInTheCurrentForm) {
  const CardCase cases[] = {
      {"a document without reports", {"REPDS    0"}, -1, "", {"REPDS    0"}},
      {"a count of 0 or less reads no reports", {"REPDS   -3"}, -1, "", {"REPDS    0"}},
      {"the first report: empty title, no fragments, A4",
       {"REPDS    1", "REPD     1    0    0\xAC"}, -1, "[|0|0]", {"REPDS    1", "REPD     1    0    0\xAC"}},
      {"an older report card: the title from column 15, A4",
       {"REPDS    1", "REPD     2    0Old title"}, -1, "[Old title|0|0]", {"REPDS    1", "REPD     1    0    0\xAC" "Old title"}},
      {"a report card of 20 columns and no mark is the older form",
       {"REPDS    1", "REPD     1    0    1"}, -1, "[    1|0|0]", {"REPDS    1", "REPD     1    0    0\xAC" "    1"}},
      {"titles are Windows-1252 on disk, the mark one byte",
       {"REPDS    1", "REPD     1    0    1\xAC" "Caf\xE9 \x80 report"}, -1, "[Caf\xC3\xA9 \xE2\x82\xAC report|1|0]",
       {"REPDS    1", "REPD     1    0    1\xAC" "Caf\xE9 \x80 report"}},
      {"an older fragment card: no landscape, the name from column 20",
       {"REPDS    1", "REPD     1    1    0\xAC" "R", "REPF     1    4    1Timings", "RFIGT    1"}, -1,
       "[R|0|1](4|1|0|Timings)", {"REPDS    1", "REPD     1    1    0\xAC" "R", "REPF     1    4    1    0\xAC" "Timings"}},
      {"show name 7 reads as true and is written back as 1; positions come from the order",
       {"REPDS    1", "REPD     9    2    1\xAC" "R", "REPF     5    2    7    0\xAC" "Head", "RFHFR",
        "REPF     5    3    0    1\xAC" "Foot", "RFHFR"},
       -1, "[R|1|2](2|1|0|Head)(3|0|1|Foot)",
       {"REPDS    1", "REPD     1    2    1\xAC" "R", "REPF     1    2    1    0\xAC" "Head",
        "REPF     2    3    0    1\xAC" "Foot"}},
      {"fields read with atoi: blanks, signs and junk",
       {"REPDS 2xyz", "REPD " "     " "    0" "   +1" "\xAC" "A", "REPD " "     " " 0000" "    x" "\xAC" "B"}, -1, "[A|1|0][B|0|0]",
       {"REPDS    2", "REPD     1    0    1\xAC" "A", "REPD     2    0    0\xAC" "B"}},
      {"REPDS says 2 but one report follows", {"REPDS    2", "REPD     1    0    0\xAC" "Only"}, 0, "[Only|0|0][|0|0]", {}},
      {"a fragment of kind 18", {"REPDS    1", "REPD     1    1    0\xAC" "R", "REPF     1   18    1    0\xAC" "X", "RFXXX"},
       0, "[R|0|0]", {}},
      {"a fragment of kind -1", {"REPDS    1", "REPD     1    1    0\xAC" "R", "REPF     1   -1    1    0\xAC" "X", "RFXXX"},
       0, "[R|0|0]", {}},
      {"the option card missing", {"REPDS    1", "REPD     1    1    0\xAC" "R", "REPF     1    4    1    0\xAC" "X"}, 0,
       "[R|0|1](4|1|0|X)", {}},
      {"no count card", {}, 0, "", {}},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    CReportDefinitions definitions(&KelvorReportFragmentFactory());
    definitions.CreateDefinition(1)->m_strTitle = "was there before";
    CFakeOptionCards cards;
    EXPECT_EQ(ReadDefinitions(c.lines, definitions, cards), c.error);
    EXPECT_EQ(Describe(definitions), c.reports);
    if (c.error < 0) {
      EXPECT_EQ(WrittenReportLines(definitions, cards), c.writtenBack);
    }
  }
}

TEST(ReportCards, OptionLinesGoToTheirFragmentsAndComeFromTheCardFactory) {
  CReportDefinitions definitions(&KelvorReportFragmentFactory());
  CFakeOptionCards cards;
  const std::vector<std::string> lines = {"REPDS    1", "REPD     1    2    0\xAC" "R", "REPF     1   17    1    0\xAC" "S",
                                          "RFSTA    5    1", "REPF     2    4    1    0\xAC" "I", "RFIGT    8"};
  ASSERT_EQ(ReadDefinitions(lines, definitions, cards), -1);
  // The tag is not compared: each option line goes to the card of its REPF card's kind.
  EXPECT_EQ(cards.applied, (std::vector<std::string>{"RFSTA    5    1", "RFIGT    8"}));
  const std::vector<std::string> written =
      Lines([&](CCardOutput& out) { CReportFileWriter(&out, &definitions, &cards).WriteDefinitions(); });
  EXPECT_EQ(written, (std::vector<std::string>{"REPDS    1", "REPD     1    2    0\xAC" "R",
                                               "REPF     1   17    1    0\xAC" "S", "RFFAK   17    7",
                                               "REPF     2    4    1    0\xAC" "I", "RFFAK    4    7"}));
  // The count card for the TRANSYT import, and the exact first report card of a document.
  EXPECT_EQ(FormatReportCountCard(0), "REPDS    0\n");
  CReportDefinitions fresh(&KelvorReportFragmentFactory());
  const std::string first = CReportDefinitionCard(*fresh.CreateDefinition(1)).Format();
  EXPECT_EQ(kelvor::Utf8ToCp1252(first), std::string("REPD     1    0    0\xAC\n"));
  EXPECT_EQ(first.size() - 1, 22u);  // 21 bytes on disk, the mark two in UTF-8
}

TEST(ReportCards, AFragmentWithoutAnOptionCardIsNotWrittenHalf) {
  // A card factory that knows no kind: the report cannot be written, and nothing of it is.
  struct CNoCards : CCardDerivedReportFragmentAbstractFactory {
    CCardDerivedReportFragment* CreateCardFromFragment(int, CReportFragment*) override { return nullptr; }
    CCardDerivedReportFragment* CreateCardFromLine(int, const std::string&) override { return nullptr; }
  } none;
  CReportDefinitions definitions(&KelvorReportFragmentFactory());
  definitions.CreateDefinition(1)->m_fragments.CreateFragment(1, kFragmentHeader);
  std::vector<std::string> written;
  EXPECT_THROW(written = Lines([&](CCardOutput& out) {
                 CReportFileWriter writer(&out, &definitions, &none);
                 writer.WriteDefinition(definitions.GetDefinition(1), false);
               }),
               eFileError);
  EXPECT_TRUE(written.empty());
}
