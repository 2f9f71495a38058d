// The fragment components, results on demand, and the header, footer, PRT file and TRANSYT
// cards fragments, on the golden network with the stand-in TRANSYT of the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fragment_test_fixture.h"
#include "../app/transyt_cancel_support.h"
#include "../reports/libreoffice_test_support.h"
#include "../reports/report_test_support.h"
#include "model/flow_groups.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/transyt_results.h"
#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_fragment_options_components.h"
#include "reportbuilder/report_generation.h"
#include "reportbuilder/text_fragments.h"
#include "reports/report_generator.h"
#include "reports/report_rtf_writer.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"

namespace fs = std::filesystem;

namespace {

// One widget application for the whole program, offscreen.
class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // Qt chooses its platform plugin while the QApplication is constructed, so the variable has to
    // be set before that. With "offscreen" the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these are
    // static rather than locals that end with SetUp.
    static int argc = 1;
    static char name[] = "test_reportbuilder";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
  }
  // The application is destroyed here, after the last test but still inside RUN_ALL_TESTS, and not
  // during static destruction when Qt's own globals may already be gone.
  void TearDown() override { m_app.reset(); }

private:
  std::unique_ptr<QApplication> m_app;
};
// Registered during static initialisation, because GoogleTest has to know the environment before
// RUN_ALL_TESTS starts. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A node table fragment, for the heading block of a node component.
class CNodeTableFragment : public CReportFragment, public CKelvorNodeReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  // CReportFragment needs a kind and a Render to be concrete. The tests only ask this object for
  // its heading texts, so Render adds nothing.
  int GetKind() const override { return kFragmentIntergreenTable; }
  void Render(CReportSourceDocument*, CReportBodiesOwner*, CReportDefinition*) override {}
};

using FragmentComponents = FragmentFixture;
using ResultsOnDemand = FragmentFixture;
using PrtFileFragment = FragmentFixture;
using TransytCardsFragment = FragmentFixture;

}  // namespace

// Checks the texts that the components supply to a heading, each first in its unset state and then
// with a value chosen.
TEST_F(FragmentComponents, TextsOfFlowGroupNodeAndResultSet) {
  CKelvorPrtFileReportFragment* prt = Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile);
  ASSERT_NE(prt, nullptr);
  EXPECT_EQ(prt->m_nFlowGroupId, NO_FLOW_GROUP);
  EXPECT_EQ(prt->MakeFlowGroupText(doc), "");
  prt->m_nFlowGroupId = fg;
  Group().SetTitle("Flow Group 1");
  Group().SetDescription("AM peak");
  // Title and description are joined with " : ". The separator goes too when the description is
  // empty, as the next check shows.
  EXPECT_EQ(prt->MakeFlowGroupText(doc), "Flow Group 1 : AM peak");
  Group().SetDescription("");
  EXPECT_EQ(prt->MakeFlowGroupText(doc), "Flow Group 1");

  CNodeTableFragment node(&report->m_fragments, 5000, 1);
  EXPECT_EQ(node.MakeNodeText(doc), "");
  EXPECT_EQ(node.FindChosenNode(doc), nullptr);
  // The nodes are iterated in number order, so this is the node with the lowest number. The
  // network must hold at least one node for begin() to be dereferenced.
  const CNode* first = doc->GetNetwork().GetNodes()->ByNumber().begin()->second;
  node.m_nNodeId = first->GetId();
  EXPECT_EQ(node.MakeNodeText(doc), "Node " + std::to_string(first->GetNumber()));

  // Without optimisation TRANSYT gives the initial settings only.
  EXPECT_EQ(prt->m_nResultSetNumber, 2);
  // Type 0 makes GetResultSetNumber answer 1 although the fragment still holds 2. The stored
  // choice is not overwritten, which is why 2 comes back once the type is 1 again.
  doc->GetNetwork().SetOptimisationType(0, false);
  EXPECT_EQ(prt->GetResultSetNumber(doc), 1);
  doc->GetNetwork().SetOptimisationType(1, false);
  EXPECT_EQ(prt->GetResultSetNumber(doc), 2);
  EXPECT_EQ(CKelvorResultSetReportFragmentComponent::GetResultSetName(1), "Initial Settings");
  EXPECT_EQ(CKelvorResultSetReportFragmentComponent::GetResultSetName(2), "Final Settings");
  // Numbers without a result set give an empty name rather than an error.
  EXPECT_EQ(CKelvorResultSetReportFragmentComponent::GetResultSetName(3), "");
}

// Each flag adds or drops one heading line, and the lines keep the order name, flow group, result
// set. The second half does the same for a node component.
TEST_F(FragmentComponents, HeadingRowsPerFlag) {
  CKelvorPrtFileReportFragment* prt = Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile);
  prt->m_nFlowGroupId = fg;
  Group().SetTitle("Flow Group 1");
  Group().SetDescription("AM peak");
  // With type 0 the result set line reads "Initial Settings" even though the fragment's own number
  // stays at its default of 2.
  doc->GetNetwork().SetOptimisationType(0, false);
  struct Case {
    bool name, group, set;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, true, false, {"PRT File", "Flow Group 1 : AM peak"}},
      {false, false, false, {}},
      {true, false, true, {"PRT File", "Initial Settings"}},
      {false, true, true, {"Flow Group 1 : AM peak", "Initial Settings"}},
  };
  for (const Case& c : cases) {
    prt->m_bShowName = c.name;
    prt->m_bShowDescription = c.group;
    prt->m_bShowResultSetName = c.set;
    EXPECT_EQ(MakeHeadingLines(*prt, doc), c.lines);
    CReportDocument document;
    CReportSection* section = document.AddSection();
    CReportTableCell* content = AddHeadingBlock(section, c.lines);
    const CReportTable& table = *section->GetBodies().GetFirstTable();
    // One row for each heading line and one more for the content. Two lines give three rows with
    // the content in row 2; no lines give a single row that is the content cell itself.
    ASSERT_EQ(table.GetRows().GetCount(), int(c.lines.size()) + 1);
    EXPECT_EQ(table.GetRows().GetAt(int(c.lines.size()))->GetCells().GetAt(0), content) << "the content cell comes last";
    for (int r = 0; r < int(c.lines.size()); ++r) {
      const CReportTableCell& cell = *table.GetRows().GetAt(r)->GetCells().GetAt(0);
      EXPECT_EQ(cell.m_properties.GetParagraphProperties()->GetAlignment(), 2);
      EXPECT_EQ(Texts(cell), std::vector<std::string>{c.lines[std::size_t(r)]});
    }
  }
  CNodeTableFragment node(&report->m_fragments, 5000, 1);
  node.m_strName = "Intergreens";
  node.m_nNodeId = doc->GetNetwork().GetNodes()->ByNumber().begin()->second->GetId();
  EXPECT_EQ(MakeHeadingLines(node, doc), (std::vector<std::string>{"Intergreens", node.MakeNodeText(doc)}));
  // Without the node number the node line is left out altogether, not kept as an empty line.
  node.m_bShowNodeNumber = false;
  EXPECT_EQ(MakeHeadingLines(node, doc), std::vector<std::string>{"Intergreens"});
}

// Checks what the option views put in their combo boxes and which item they select, including the
// cases where nothing is selected.
TEST_F(FragmentComponents, ListsOfTheOptionsViews) {
  QComboBox scales;
  CKelvorDiagramScaleReportFragmentOptionsViewComponent::FillScaleCombo(&scales);
  ASSERT_EQ(scales.count(), 19);
  EXPECT_EQ(scales.itemText(0), QStringLiteral("Fit To Page Width"));
  EXPECT_EQ(scales.itemData(0).toInt(), FIT_TO_PAGE_WIDTH);
  EXPECT_EQ(scales.itemText(10), QStringLiteral("100%"));
  EXPECT_EQ(scales.itemText(11), QStringLiteral("150%"));
  // The item data holds the scale as a number. Item 10 is 100% and item 18 is 500, so the list
  // ends eight items above full size.
  EXPECT_EQ(scales.itemData(18).toInt(), 500);
  CKelvorDiagramScaleReportFragmentComponent scale;
  scale.m_nScale = 75;
  CKelvorDiagramScaleReportFragmentOptionsViewComponent::SelectScale(&scales, &scale);
  EXPECT_EQ(scales.currentIndex(), -1) << "a scale no item has selects nothing";

  // Signalled nodes only, in number order; a new component selects none.
  QComboBox nodes;
  CKelvorNodeReportFragmentComponent node;
  CKelvorNodeReportFragmentOptionsViewComponent::FillNodeCombo(&nodes, &node, doc);
  std::vector<int> signalled;
  // The expected numbers are collected straight from the network with the same filter, node type
  // 0, so the check does not depend on which nodes the network happens to have.
  for (const auto& [number, n] : doc->GetNetwork().GetNodes()->ByNumber())
    if (static_cast<const CKelvorNode*>(n)->GetNodeType() == 0) signalled.push_back(number);
  ASSERT_EQ(nodes.count(), int(signalled.size()));
  for (int i = 0; i < nodes.count(); ++i) EXPECT_EQ(nodes.itemText(i).toInt(), signalled[std::size_t(i)]);
  EXPECT_EQ(nodes.currentIndex(), -1);

  // A component without a flow group takes the current one, silently.
  QComboBox groups;
  CKelvorFlowGroupReportFragmentComponent group;
  // The flag is cleared and the undo steps are counted before the combo is filled, because filling
  // it writes the current flow group into the component. That write must neither mark the document
  // as modified nor add an undo step.
  doc->SetModifiedFlag(false);
  const int steps = doc->CountUndoSteps();
  CKelvorFlowGroupReportFragmentOptionsViewComponent::FillFlowGroupCombo(&groups, &group, doc);
  EXPECT_EQ(group.m_nFlowGroupId, fg);
  EXPECT_EQ(groups.currentData().toInt(), fg);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->CountUndoSteps(), steps);
}

// Results marked stale lead to a run whose result belongs to the CResultsOnDemand object. The
// stored result, the timings and the modified flag must come through unchanged.
TEST_F(ResultsOnDemand, StaleResultsRunIntoATemporaryResult) {
  // The run comes first because the next line dereferences the document's current result.
  RunStored();
  CTransytResult& stored = *doc->GetCurrentTransytResult();
  stored.SetUpToDate(false);
  const std::string storedText = stored.GetPrtText();
  const int storedSets = stored.GetResultSetCount();
  // The data file lines are built from the network, so comparing them before and after the run
  // shows whether the run wrote new timings back.
  const std::vector<std::string> deck = CTransytFileData(&doc->GetNetwork(), fg, false).FormatLines();

  // The run count is shared by all CResultsOnDemand objects, earlier tests included, so only the
  // difference from this value means anything.
  const int runs = CResultsOnDemand::GetRunCount();
  {
    // The object lives in its own block, so the checks after it also cover whatever its
    // destruction does to the document.
    CResultsOnDemand results(*doc, fg);
    EXPECT_FALSE(results.CannotRun());
    ASSERT_NE(results.GetResult(), nullptr);
    // A different address proves that the fragment reads a separate result and not the stale one.
    EXPECT_NE(results.GetResult(), &stored);
    EXPECT_NE(results.GetResultSet(2), nullptr);
  }
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 1);
  EXPECT_FALSE(stored.IsUpToDate());
  EXPECT_EQ(stored.GetPrtText(), storedText);
  EXPECT_EQ(stored.GetResultSetCount(), storedSets);
  EXPECT_EQ(CTransytFileData(&doc->GetNetwork(), fg, false).FormatLines(), deck) << "the timings stay";
  EXPECT_FALSE(doc->IsModified());

  // Up-to-date results are used as they are.
  stored.SetUpToDate(true);
  CResultsOnDemand current(*doc, fg);
  EXPECT_EQ(current.GetResult(), &stored);
  // The count has not moved since the first run, so the up-to-date result was handed out without
  // starting TRANSYT.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 1);
}

// A report's own run cancelled from its progress window: the fragment has no results, and the
// document is as it was, its stored results included.
TEST_F(ResultsOnDemand, ACancelledRunChangesNothing) {
  RunStored();
  CTransytResult& stored = *doc->GetCurrentTransytResult();
  stored.SetUpToDate(false);
  const std::string storedText = stored.GetPrtText();
  const int storedSets = stored.GetResultSetCount(), storedStatus = stored.GetRunStatus();
  // The folder is switched only after RunStored, so the stored results come from the ordinary run
  // and just the run below meets this one.
  Preferences().TranV11Dir = HangingTransytFolder(temp);
  doc->SetModifiedFlag(false);
  const int steps = doc->CountUndoSteps();
  std::string before, after;
  // The saved state is taken after the result was marked stale and the flag cleared, so the later
  // comparison sees only what the cancelled run did.
  ASSERT_TRUE(doc->SaveState(before));
  {
    // The canceller has to exist before the results object: the run happens in that object's
    // constructor, as the cancellation is checked before any result is asked for.
    CancellingPerson person;
    CResultsOnDemand results(*doc, fg);
    EXPECT_TRUE(person.CancelledAtOnce());
    EXPECT_EQ(results.GetResultSet(1), nullptr);
  }
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->CountUndoSteps(), steps);
  ASSERT_TRUE(doc->SaveState(after));
  // Compared inside EXPECT_TRUE so that a failure does not print two whole saved documents.
  EXPECT_TRUE(after == before);
  // The same address and the same contents are both needed: an equal copy put in place of the
  // stored result would leave this reference dangling.
  EXPECT_EQ(doc->GetCurrentTransytResult(), &stored);
  EXPECT_EQ(stored.GetPrtText(), storedText);
  EXPECT_EQ(stored.GetResultSetCount(), storedSets);
  EXPECT_EQ(stored.GetRunStatus(), storedStatus);
}

// Fragments do not share a run, even for the same flow group, and a network error that forbids
// running stops TRANSYT from being started.
TEST_F(ResultsOnDemand, TwoFragmentsRunTwiceAndErrorsStopTheRun) {
  for (int i = 0; i < 2; ++i) Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile)->m_nFlowGroupId = fg;
  const int runs = CResultsOnDemand::GetRunCount();
  CKelvorReportSource source(*doc);
  const std::unique_ptr<CReportDocument> built = CReportGenerator(report, &source).BuildReport();
  // Two PRT fragments of one flow group give two runs, one each.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 2);
  const CTransytResult* stored = doc->GetCurrentTransytResult();
  // Either no result object or one without results will do; what matters is that the report's runs
  // left nothing in the document.
  EXPECT_TRUE(!stored || !stored->HasResults()) << "nothing is stored";

  CKelvorDoc::SetNetworkValidator([](CKelvorNetwork&, int, CNetworkValidationErrors& errors) {
    errors.AddError("Stage too short", SeverityCannotRunTransyt, CategoryNode, 0, 1);
  });
  // The validator is only installed above. The errors are worked out again here, before the
  // fragment asks whether TRANSYT can run.
  doc->RefreshValidation();
  const std::unique_ptr<CReportDocument> refused = Render(*report->m_fragments.GetFragment(1));
  // The heading is still written, and the message takes the place of the PRT text. The flow group
  // line is built by the rule of MakeFlowGroupText, with " : " only when there is a description.
  EXPECT_EQ(Texts(*refused->GetSections().GetAt(0)),
            (std::vector<std::string>{"PRT File", Group().GetTitle() + (Group().GetDescription().empty() ? "" : " : " + Group().GetDescription()),
                                      "Errors in the network prevented TRANSYT from running"}));
  // Still two more than at the start: the refused fragment never reached TRANSYT.
  EXPECT_EQ(CResultsOnDemand::GetRunCount(), runs + 2);
}

// Renders a header or footer for each combination of flags and compares its paragraphs, written
// out as text with markers for tabs, dates and page numbers.
TEST(HeaderFooterFragment, Lines) {
  struct Case {
    const char* what;
    bool header, title, fileName, path, date, time, page;
    const char* pathName;
    std::vector<std::string> lines;  // text, with <tab>, <date:instruction>, <page>
  };
  // The first line holds the title and the date, the second the file name and the page number,
  // with a tab before the right-hand part. A line with nothing switched on is left out, so the
  // footer has one line. Time counts only together with the date. An unsaved document still gives
  // its file name line, but empty.
  const Case cases[] = {
      {"a new header", true, true, false, false, false, false, false, "", {"Ashby"}},
      {"a footer with the page number", false, false, false, false, false, false, true, "", {"<tab>Page <page>"}},
      {"everything", true, true, true, false, true, true, true, "C:\\Projects\\Town.kvr",
       {"Ashby<tab><date:\\@ \"dd/MM/yyyy HH:mm:ss\">", "Town.kvr<tab>Page <page>"}},
      {"a Linux path", true, false, true, false, false, false, false, "/home/a/Town.kvr", {"Town.kvr"}},
      {"the whole path", true, false, true, true, false, false, false, "C:\\Projects\\Town.kvr", {"C:\\Projects\\Town.kvr"}},
      {"time without date", true, false, false, false, false, true, false, "", {}},
      {"date and page alone", true, false, false, false, true, false, true, "",
       {"<tab><date:\\@ \"dd/MM/yyyy\">", "<tab>Page <page>"}},
      {"an unsaved document", true, false, true, false, false, false, false, "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Uses the application's own factory, so the header and footer kinds give the real fragment
    // class, which the dynamic_cast below confirms.
    CReportDefinitions definitions(&KelvorReportFragmentFactory());
    CReportDefinition* report = definitions.CreateDefinition(1);
    report->m_strTitle = "Ashby";
    auto* f = dynamic_cast<CHeaderFooterReportFragment*>(
        report->m_fragments.CreateFragment(1, c.header ? kFragmentHeader : kFragmentFooter));
    ASSERT_NE(f, nullptr);
    f->m_bShowTitle = c.title;
    f->m_bShowFileName = c.fileName;
    f->m_bShowPath = c.path;
    f->m_bShowDate = c.date;
    f->m_bShowTime = c.time;
    f->m_bShowPageNumber = c.page;
    CKelvorDoc doc;
    doc.SetPathName(c.pathName, false);
    CKelvorReportSource source(doc);
    CReportDocument document;
    CReportSection* section = document.AddSection();
    f->Render(&source, section, report);
    // The block is there even when it has no lines, as in the case with time but no date.
    ASSERT_EQ(section->GetHeaderFooters().GetCount(), 1);
    const CReportHeaderFooter& block = *section->GetHeaderFooters().GetAt(0);
    EXPECT_EQ(block.GetKind(), c.header ? CReportHeaderFooter::kHeader : CReportHeaderFooter::kFooter);
    EXPECT_EQ(block.m_properties.GetDataProperties()->GetFontSize(), 10);
    std::vector<std::string> lines;
    for (const CReportBody& body : block.GetBodies()) {
      const CReportParagraph& p = *body.AsParagraph();
      const CReportParagraphTabs& tabs = p.m_properties.GetParagraphProperties()->GetTabs();
      EXPECT_EQ(tabs.GetCount(), 1);
      // EXPECT_EQ does not stop the test, so the count is checked again before the tab is read.
      if (tabs.GetCount() == 1) {
        EXPECT_EQ(tabs.GetAt(0).GetKind(), 1);
        // 6 inches at 1440 twips to the inch: 6 x 1440 = 8640.
        EXPECT_EQ(tabs.GetAt(0).GetPosition(), 8640);
      }
      std::string line;
      for (const CReportData& data : p.GetDatas()) {
        switch (data.GetDataKind()) {
          case EReportDataKind::Text: line += static_cast<const CReportDataText&>(data).GetText(); break;
          case EReportDataKind::SpecialChar:
            line += static_cast<const CReportDataSpecialChar&>(data).GetKind() == kReportTab ? "<tab>" : "<page>";
            break;
          case EReportDataKind::Field: {
            const auto& field = static_cast<const CReportDataField&>(data);
            EXPECT_EQ(field.GetKind(), kReportFieldDate);
            line += "<date:" + field.GetInstruction() + ">";
            break;
          }
          // No expected line contains "?", so data of another kind makes the comparison fail
          // instead of going unnoticed.
          default: line += "?";
        }
      }
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// Takes the PRT fragment through its three outputs: the lines of the chosen result set, the entire
// file, and a message when no flow group is chosen.
TEST_F(PrtFileFragment, TheChosenSetOrTheWholeFileInSmallCourier) {
  RunStored();
  const CTransytResult& stored = *doc->GetCurrentTransytResult();
  CKelvorPrtFileReportFragment* prt = Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile);
  prt->m_nFlowGroupId = fg;
  prt->m_bShowDescription = false;
  // Type 1 lets the fragment's default number 2 stand, so the final settings are rendered and set
  // 2 is the one to compare with.
  doc->GetNetwork().SetOptimisationType(1, false);
  // SetOptimisationType would make the stored results stale; they stay as they were run.
  doc->GetCurrentTransytResult()->SetUpToDate(true);

  const CTransytResultSet* final = stored.GetResultSet(2);
  ASSERT_NE(final, nullptr);
  std::unique_ptr<CReportDocument> document = Render(*prt);
  const CReportSection& section = *document->GetSections().GetAt(0);
  std::vector<std::string> texts = Texts(section);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "PRT File");
  std::vector<std::string> expected = {"PRT File"};
  {
    const std::string lines = stored.GetPrtLines(final->GetFirstLine(), final->GetLastLine());
    std::size_t start = 0;
    // Splits at each newline and keeps empty lines, as the fragment must: "a\n\nb" gives "a", ""
    // and "b". The last piece has no newline after it and ends the loop.
    for (;;) {
      const std::size_t end = lines.find('\n', start);
      expected.push_back(lines.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  EXPECT_EQ(texts, expected);
  // Body 0 is the heading and body 1 the first line of the file, so the small font is checked on
  // the text and not on the heading.
  const CReportDataProperties& font = *section.GetBodies().GetAt(1)->m_properties.GetDataProperties();
  EXPECT_EQ(font.GetFontFace(), "Courier New");
  EXPECT_EQ(font.GetFontSize(), 5);
  EXPECT_EQ(font.GetFontFamily(), 0x30);
  EXPECT_EQ(section.GetBodies().GetAt(0)->m_properties.GetParagraphProperties()->GetAlignment(), 0);

  prt->m_bShowResultSetName = true;  // "Display Entire PRT File"
  document = Render(*prt);
  texts = Texts(*document->GetSections().GetAt(0));
  // The entire file must give more lines than the chosen set alone.
  EXPECT_GT(texts.size(), expected.size());

  // No flow group: the text alone.
  prt->m_nFlowGroupId = NO_FLOW_GROUP;
  document = Render(*prt);
  EXPECT_EQ(Texts(*document->GetSections().GetAt(0)), std::vector<std::string>{"Flow Group not specified for PRT File"});
}

// The cards fragment must print exactly the lines that CTransytFileData writes for the same flow
// group, for both TRANSYT versions.
TEST_F(TransytCardsFragment, TheLinesOfTheDataFile) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    Preferences().TranVersion = version;
    // On the second pass this removes the cards fragment of the first, so the report does not
    // collect one for each version.
    report->m_fragments.DeleteFragment(1);
    CKelvorTransytCardsReportFragment* cards = Add<CKelvorTransytCardsReportFragment>(kFragmentTransytCards);
    cards->m_nFlowGroupId = fg;
    cards->m_bShowName = false;
    cards->m_bShowDescription = false;
    // Built after the version is set, because the lines depend on it: only version 2 begins with
    // "TRANSYT 12.0".
    const std::vector<std::string> file = CTransytFileData(&doc->GetNetwork(), fg, false).FormatLines();
    const std::unique_ptr<CReportDocument> document = Render(*cards);
    const CReportSection& section = *document->GetSections().GetAt(0);
    EXPECT_EQ(Texts(section), file);
    EXPECT_EQ(Texts(section).front() == "TRANSYT 12.0", version == 2);
    EXPECT_EQ(section.GetBodies().GetAt(1)->m_properties.GetDataProperties()->GetFontSize(), 8);
  }
  // The preference outlives this test's loop, so it is put back to 1 for whatever runs next.
  Preferences().TranVersion = 1;
}

// Writes one report with all four text fragments, checks the RTF, and then reads the PDF made from
// it to see that the texts, the date and the font arrived.
TEST_F(FragmentComponents, TheTextFragmentsReportOpensInLibreOffice) {
  // Version 2 puts "TRANSYT 12.0" on the cards, which is the text looked for in the PDF below.
  Preferences().TranVersion = 2;
  doc->SetPathName("/home/engineer/Ashby Road.kvr", false);
  auto* header = Add<CHeaderFooterReportFragment>(kFragmentHeader);
  header->m_bShowFileName = header->m_bShowDate = header->m_bShowTime = header->m_bShowPageNumber = true;
  auto* footer = Add<CHeaderFooterReportFragment>(kFragmentFooter);
  footer->m_bShowTitle = false;
  footer->m_bShowPageNumber = true;
  Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile)->m_nFlowGroupId = fg;
  Add<CKelvorTransytCardsReportFragment>(kFragmentTransytCards)->m_nFlowGroupId = fg;
  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const fs::path rtf = folder / "report_text_fragments.rtf";
  ASSERT_TRUE(GenerateReportFile(*report, *doc, rtf.string()));
  std::string bytes;
  ASSERT_TRUE(kelvor::ReadWholeFile(rtf.string(), bytes));
  EXPECT_TRUE(report_test::CheckRtf(bytes));
  // Put back before the LibreOffice part, since GTEST_SKIP returns from the test at once. The RTF
  // checks above have run by then, with or without LibreOffice.
  Preferences().TranVersion = 1;

  const std::string soffice = report_test::FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path pdf = folder / "report_text_fragments.pdf";
  // A PDF left by an earlier run would satisfy the exists check below even if this conversion
  // wrote nothing.
  fs::remove(pdf);
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, {rtf.string()}));
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path scratch = folder / "text-fragments-tool-output.txt";
  const std::string text = report_test::RunForOutput({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, scratch);
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("TRANSYT 12.0"), std::string::npos);
  EXPECT_NE(text.find("Ashby Road.kvr"), std::string::npos);
  bool date = false;
  // Slides a ten-character window over the text: in "05/11/2030" the slashes stand at 2 and 5 and
  // the last digit at 9. The bound i + 10 keeps text[i + 9] inside the string. The casts matter
  // because the UTF-8 text can hold bytes that are negative as char, which isdigit does not
  // accept.
  for (std::size_t i = 0; i + 10 <= text.size() && !date; ++i)
    date = std::isdigit((unsigned char)text[i]) && std::isdigit((unsigned char)text[i + 1]) && text[i + 2] == '/' &&
           std::isdigit((unsigned char)text[i + 3]) && text[i + 5] == '/' && std::isdigit((unsigned char)text[i + 9]);
  EXPECT_TRUE(date) << "a dd/mm/yyyy date";
  const std::string fonts = report_test::RunForOutput({"pdffonts", pdf.string()}, scratch);
  // LibreOffice commonly puts Liberation Mono in place of Courier New, as the two have the same
  // character widths, so this name shows that the fixed-width font was asked for.
  EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
  fs::remove(scratch);
}

// The header's right tab stop follows the section's page: 6 inches across a portrait A4 page
// with the report's 1-inch margins, as much further as a landscape or A3 page is wider.
TEST(HeaderFooterFragment, RightTabStandsAtTheMarginOfTheSectionsPage) {
  struct Case {
    int paper;
    bool landscape;
    // The tab moves by the difference in page width from portrait A4, 11908 twips. Landscape A4
    // and portrait A3 are both 16833 wide: 8640 + 4925 = 13565. Landscape A3 gives 8640 + 11909 =
    // 20549.
    int twips;
  } cases[] = {
      {CReportDocumentProperties::kA4, false, 8640},
      {CReportDocumentProperties::kA4, true, 8640 + (16833 - 11908)},
      {CReportDocumentProperties::kA3, false, 8640 + (16833 - 11908)},
      {CReportDocumentProperties::kA3, true, 8640 + (23817 - 11908)},
  };
  for (const Case& c : cases) {
    CReportDocument document;
    document.m_properties.GetDocumentProperties()->SetPaperSize(c.paper);
    ApplyReportDefaults(document);
    CReportSection* section = document.AddSection();
    // The orientation is set on the section and the paper size on the document, so RightTabInches
    // has to combine the two to find the page width.
    section->m_properties.GetSectionProperties()->SetLandscape(c.landscape);
    EXPECT_EQ(ReportInchesToTwips(RightTabInches(*section)), c.twips) << c.paper << " " << c.landscape;
  }
}

// Read back by LibreOffice: on a portrait and a landscape page alike, the date and "Page n" of
// the header end near the right margin, not in the middle of the landscape page.
TEST_F(FragmentComponents, HeaderDateAndPageNumberStandAtTheRightOfLandscapePages) {
  auto* header = Add<CHeaderFooterReportFragment>(kFragmentHeader);
  header->m_bShowDate = header->m_bShowPageNumber = true;
  Add<CKelvorPrtFileReportFragment>(kFragmentPrtFile)->m_nFlowGroupId = fg;
  auto* cards = Add<CKelvorTransytCardsReportFragment>(kFragmentTransytCards);
  cards->m_nFlowGroupId = fg;
  // Only the cards are landscape, so a single report has pages of both orientations under the same
  // header.
  cards->m_bLandscape = true;
  const fs::path folder = fs::path(KELVOR_BINARY_DIR) / "test-artefacts" / "reports";
  fs::create_directories(folder);
  const fs::path rtf = folder / "report_landscape_header.rtf";
  ASSERT_TRUE(GenerateReportFile(*report, *doc, rtf.string()));
  const std::string soffice = report_test::FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup.sh installs it";
  const fs::path pdf = folder / "report_landscape_header.pdf";
  fs::remove(pdf);
  ASSERT_TRUE(report_test::ConvertToPdf(soffice, folder, {rtf.string()}));
  const fs::path scratch = folder / "landscape-header-tool-output.txt";
  // With -bbox, pdftotext writes the size of each page and the box of each word in points, 72 to
  // the inch.
  const std::string boxes = report_test::RunForOutput({"pdftotext", "-bbox", pdf.string(), "-"}, scratch);
  fs::remove(scratch);
  // Each page's width and the right end of its "Page" word.
  const std::regex pageTag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  // The [^>]* keeps the match within one word tag, so the xMax captured is that of the word "Page"
  // itself.
  const std::regex pageWord(R"re(xMax="([0-9.]+)"[^>]*>Page</word>)re");
  int portrait = 0, landscape = 0;
  for (auto page = std::sregex_iterator(boxes.begin(), boxes.end(), pageTag); page != std::sregex_iterator(); ++page) {
    const double width = std::stod((*page)[1]), height = std::stod((*page)[2]);
    const std::size_t from = std::size_t(page->position() + page->length());
    const std::size_t to = boxes.find("</page>", from);
    // Cut at the closing tag so that a page without the word cannot borrow the one on the next
    // page. It is a named string because the smatch below points into it.
    const std::string text = boxes.substr(from, to - from);
    std::smatch word;
    ASSERT_TRUE(std::regex_search(text, word, pageWord)) << "no page number on a page " << width << " wide";
    // "Page" (its number after it) ends between an inch and two inches from the page's right
    // edge: the margin is an inch.
    const double right = std::stod(word[1]);
    // Portrait A4 is about 595 points wide, so "Page" must end between 451 and 523; landscape,
    // about 842 wide, between 698 and 770. A tab left at the portrait position would stand at 72 +
    // 432 = 504 points, well short of the landscape range.
    EXPECT_GT(right, width - 144) << "page " << width << " x " << height;
    EXPECT_LT(right, width - 72) << "page " << width << " x " << height;
    (width > height ? landscape : portrait) += 1;
  }
  // Both counts are needed: without them the test would pass if the PDF had no pages, or pages of
  // one orientation only.
  EXPECT_GE(portrait, 1);
  EXPECT_GE(landscape, 1);
}
