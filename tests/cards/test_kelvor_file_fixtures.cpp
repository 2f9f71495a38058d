// The loader on stored files: the rich fixture saves back to the same bytes, hand-written files
// of older schemas load with their defaults, every fatal problem gives its message, and damaged
// or truncated files end in an error, never in a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kelvor_file_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "printing/print_pages.h"

using namespace kelvor_file_test;

namespace {

// Runs the card loader over stored fixture files and checks what comes back. A test takes the
// bytes of a fixture, sometimes alters one card by text replacement, and loads them into a fresh
// document. Load returns the tolerable problems as text, while LoadError turns a load that fails
// into its message, empty when the file opened. The program's preferences are shared by all tests,
// so the class copies them before each test and puts them back afterwards.
class KelvorFileFixtures : public ::testing::Test {
protected:
  // Initialised when gtest constructs a new fixture object for each test, so the copy is taken
  // before the test body runs.
  CPreferences saved = Preferences();
  // Restoring in the destructor also covers a test that an ASSERT ends early.
  ~KelvorFileFixtures() override { Preferences() = saved; }
};

// Comparing whole files catches a field the loader drops as well as one the writer formats
// differently, without naming the fields. A new card kind is covered here only once the rich
// fixture contains it.
TEST_F(KelvorFileFixtures, RichFixtureSavesBackToTheSameBytes) {
  const std::string bytes = Fixture("rich_2_13.kvr");
  CKelvorDocContent doc;
  EXPECT_EQ(Load(doc, bytes), "");
  EXPECT_EQ(Save(doc), bytes);
}

TEST_F(KelvorFileFixtures, Schema21LoadsWithTheOlderDefaults) {
  CKelvorDocContent doc;
  EXPECT_EQ(Load(doc, Fixture("schema_2_1.kvr")), "");
  CKelvorNetwork& net = doc.GetNetwork();
  EXPECT_EQ(net.GetInformation().m_title, "Old town centre");
  EXPECT_EQ(net.GetInformation().m_author, "");
  // Values the old schema lacks are compared with the current preferences, not with literals, so
  // the test holds whatever the defaults are.
  EXPECT_EQ(net.GetPcuLength(), Preferences().DefPCULengthx100);
  EXPECT_EQ(net.GetStandardLaneSaturationFlow(), Preferences().DefStandardLaneSatFlow);
  CKelvorNode* n1 = net.GetNodes()->FindNode(1);
  EXPECT_EQ(n1->GetGraphics().GetDiameter(), Preferences().DefNodeDiameter);
  EXPECT_EQ(n1->GetGraphics().GetCentre(), (CDblPoint{120, 340}));
  EXPECT_FALSE(net.GetNodes()->FindNode(2)->GetGraphics().IsPositionSet());
  CMasterLink* l10 = net.GetLinks()->FindLink(10)->AsMasterLink();
  EXPECT_EQ(l10->GetGraphics().GetLine().endX, 500);
  EXPECT_FALSE(l10->GetExcludeIfNoGreen());
  EXPECT_FALSE(l10->IsPedestrian());
  // Positions count from 1, but a link's data is keyed by flow group id, so each position is
  // turned into an id first. Both flow groups must hold 40.
  for (int position : {1, 2})
    EXPECT_EQ(l10->GetPriorityLinkControl()
                  ->GetFlowGroup(net.GetFlowGroups().GetFlowGroup(position)->GetId())
                  ->m_percentGivingWayToFirst,
              40);
  EXPECT_TRUE(net.GetLinks()->FindLink(20)->IsBottleneck());
  EXPECT_EQ(net.GetLinkConnectors()->GetCount(), 1);
  EXPECT_EQ(doc.Selection.nodeNumber, 2);  // the node replaces the link
  // The network keeps its current flow group as an id; the check goes back to the position, which
  // is what can be known from the file.
  EXPECT_EQ(net.GetFlowGroups().FindFlowGroupById(net.GetCurrentFlowGroupId())->GetPosition(), 2);
  EXPECT_EQ(doc.GetPrintPages().GetCount(), 0);
  EXPECT_EQ(doc.GetGraphSettings().flowProfiles.profileCycles, 1);
  // A document without reports still has one stored line, the REPDS card with a count of 0, rather
  // than an empty list.
  EXPECT_EQ(doc.GetStoredReportLines(), std::vector<std::string>{"REPDS    0"});

  // Saved in the current schema it reads back the same.
  const std::string current = Save(doc);
  // The 2.1 bytes cannot serve as the reference, because saving writes the current schema. The
  // first save is the reference instead, and a second document must reproduce it.
  CKelvorDocContent again;
  EXPECT_EQ(Load(again, current), "");
  EXPECT_EQ(Save(again), current);
}

TEST_F(KelvorFileFixtures, Schema25LoadsGraphSettingsPrintPagesAndFlareLengthsForEveryFlowGroup) {
  CKelvorDocContent doc;
  EXPECT_EQ(Load(doc, Fixture("schema_2_5.kvr")), "");
  CKelvorNetwork& net = doc.GetNetwork();
  EXPECT_EQ(net.GetInformation().m_title, "Market square");
  EXPECT_TRUE(net.m_piOptionC);
  CMasterLink* l30 = net.GetLinks()->FindLink(30)->AsMasterLink();
  // Both flow groups must have the same length, 3, for the first flare; checking only one would
  // miss a value given to the first group alone.
  for (int position : {1, 2})
    EXPECT_EQ(l30->GetFlareControl()->GetFlowGroup(net.GetFlowGroups().GetFlowGroup(position)->GetId())->GetFlareLength(0), 3);
  // Link 30 has the flag off and link 31 has it on, which shows that it is read for each link and
  // not set to one default for both.
  EXPECT_FALSE(l30->GetSignalControl()->GetIgnoreMinGreenInConsecutiveStages());
  EXPECT_TRUE(net.GetLinks()->FindLink(31)->AsMasterLink()->GetSignalControl()->GetIgnoreMinGreenInConsecutiveStages());
  CSignalNodeControl* control = net.GetNodes()->FindNode(5)->GetSignalNodeControl();
  EXPECT_EQ(control->GetStages().GetCount(), 2);
  EXPECT_EQ(control->GetStages().GetStage(1)->GetMinimum(), 7);
  // The pair is ordered: this is the intergreen from link 30 to link 31, and the opposite
  // direction is a separate value.
  EXPECT_EQ(control->GetLinkIntergreens().GetIntergreenValue(l30, net.GetLinks()->FindLink(31)), 5);
  EXPECT_EQ(control->GetSequence(net.GetFlowGroups().GetFlowGroup(1)->GetId())->GetOffset(), 10);
  EXPECT_EQ(net.GetGraphPlotPages().GetCount(), 1);
  EXPECT_EQ(doc.GetGraphSettings().stepOffsets.at(12), 3);
  EXPECT_EQ(doc.GetGraphSettings().flowProfiles.profileCycles, 2);
  EXPECT_DOUBLE_EQ(doc.GetGraphSettings().flowProfiles.blockHeight, 150.0);
  EXPECT_FALSE(doc.GetGraphSettings().flowProfiles.showMME);
  // ASSERT, since the lines below use page 1 and must not run without it.
  ASSERT_EQ(doc.GetPrintPages().GetCount(), 1);
  EXPECT_DOUBLE_EQ(doc.GetPrintPages().GetPage(1)->GetZone().GetScale(), 0.5);
  EXPECT_EQ(doc.GetPrintPages().GetPage(1)->GetName(), "Site plan");
  EXPECT_EQ(doc.GetLinkTextKey().GetRect(), CRect{});
  EXPECT_EQ(net.GetNodeList().GetCount(), 1);
}

TEST_F(KelvorFileFixtures, Schema29LoadsTextsDescriptionsAndGiveWayPercentages) {
  CKelvorDocContent doc;
  EXPECT_EQ(Load(doc, Fixture("schema_2_9.kvr")), "");
  CKelvorNetwork& net = doc.GetNetwork();
  // The notes come back as one text with a carriage return and line feed between the lines.
  EXPECT_EQ(net.GetInformation().m_notes, "Line one\r\nline two");
  EXPECT_EQ(net.GetInformation().m_title, "Harbour junction");
  EXPECT_EQ(net.GetNetworkGraphics().GetSharedLinkSeparation(), 120);
  EXPECT_EQ(net.GetPcuLength(), 600);
  EXPECT_EQ(net.GetEqualDoubleCycling(), 1);
  EXPECT_EQ(net.GetNodes()->FindNode(7)->GetGraphics().GetDiameter(), 200);
  CMasterLink* l71 = net.GetLinks()->FindLink(71)->AsMasterLink();
  EXPECT_EQ(l71->GetDescription(), "West arm");
  // The second flow group's id is the key for both the give-way percentage and the flare length
  // below, so values read into the wrong group show up here.
  const int second = net.GetFlowGroups().GetFlowGroup(2)->GetId();
  EXPECT_EQ(l71->GetPriorityLinkControl()->GetFlowGroup(second)->m_percentGivingWayToFirst, 35);
  EXPECT_EQ(l71->GetFlareControl()->GetFlowGroup(second)->GetFlareLength(1), 2);
  EXPECT_EQ(doc.Selection.linkNumber, 71);
  ASSERT_EQ(doc.GetLabels().GetCount(), 1);
  EXPECT_EQ(doc.GetLabels().GetLabel(1)->GetText(), "Harbour label");
  EXPECT_EQ(doc.GetLinkTextKey().GetRect(), (CRect{100, 200, 900, 600}));
  EXPECT_TRUE(doc.ShowLinkTextKey);
}

// One edit of the rich fixture and the complete message it must cause. Cards have fixed columns,
// so a replacement normally has the same length as the original; a shorter one would shift every
// later field of that card.
struct FatalCase {
  const char* from;
  const char* to;
  const char* message;
};

// Each case alters one place in an otherwise good file, so the message can only come from that
// place.
TEST_F(KelvorFileFixtures, EveryFatalProblemEndsTheLoadWithItsMessage) {
  const std::string rich = Fixture("rich_2_13.kvr");
  // Count limits are tested at the first refused value: 100 flow groups against a limit of 99, 100
  // labels against 99 and 101 print pages against 100. Lowering the link total on the NET card
  // from 6 to 3 leaves more links in the file than announced. The stage sequence message names
  // node 1, the node expected, although the card was changed to say 7.
  const FatalCase cases[] = {
      {"SCHEM2.13", "SCHEM2.14", "The file was created on version 2, 13, 0, 0 of Kelvor"},
      {"KNET2    2", "KNETX    2", "Cannot find KNET or KNET2 card"},
      {"KNET2    2", "KNET2    0", "No Flow Groups are defined"},
      {"KNET2    2", "KNET2  100", "The file holds 100 Flow Groups; there can be no more than 99"},
      {"STAGE    2    1", "STAGE    3    1", "Stage card has incorrect stage number"},
      {"STAGE    2    1", "STAGE    2    9", "Stage card has incorrect node number"},
      {"LDEL     1", "LDEL     9", "Link delay card has incorrect node number"},
      {"LBNGR    1", "LBNGR    9", "Link bonus green card has incorrect node number"},
      {"LIG      1   20", "LIG      9   20", "Link Intergreen card has incorrect node number"},
      {"LIG      1   20", "LIG      1   99", "Link intergreen refers to link 99 which doesn't exist"},
      {"LIG      1   20", "LIG      1   11", "Link intergreen refers to link 11 which is not a major link"},
      {"PHIG     1    1", "PHIG     9    1", "Phase Intergreen card has incorrect node number"},
      {"PHIG     1    1    2", "PHIG     1    1    7", "Phase intergreen refers to phase 7 which doesn't exist"},
      {"PHRLI   10", "PHRLI   99", "Phase Conversion refers to link 99 which doesn't exist"},
      {"PHRLI   10", "PHRLI   11", "Phase Conversion refers to link 11 which is not a major link"},
      {"PHRLI   10    1    1", "PHRLI   10    1    5", "Phase Conversion refers to phase 5 which doesn't exist"},
      {"STSEQ    1    2    0    5", "STSEQ    7    2    0    5", "Stage sequence specifies incorrect node 1"},
      {"STSEQ    1    2    0    5    1", "STSEQ    1    2    0    5    4", "Stage sequence specifies stage 4 that does not exist"},
      {"NET      2    2    6", "NET      2    2    3", "More links have been found than were specified for the network"},
      {"LINK    20    1", "LINK    20    2", "Major link card has incorrect node number"},
      {"LINK    30    2", "LINK    20    2", "Link 20 is defined more than once"},
      {"CLINK   10", "CLINK   20", "Minor link 11 has specifies an incorrect master link of 20"},
      {"LINK    11    1", "LINK    11    2", "Minor link card has incorrect node number"},
      {"NLIST    1", "NLIST   -1", "Number of nodes in node list card does not equal the number specified"},
      {"HILCL    0    0    2", "HILCL    0    0   -2", "Number of increments in hill climb list card does not equal the number specified"},
      {"ROUTE    1    2   10   30", "ROUTE    1    2   10   99", "Route 1 contains unknown link99"},
      {"ROUTE    1", "ROUTE    5", "Route 5 cannot be placed: there is no such route position"},
      {"KENV     0    2", "KENV     0  100", "The file holds 100 labels; a document can have no more than 99"},
      {"KENV     0    2    1   -1    2", "KENV     0    2    1   -1  101", "The file holds 101 print pages; a document can have no more than 100"},
      {"REPDS    1", "REPDS    2", "The report definitions of the file are damaged: a report card is missing."},
      {"REPF     1", "XEPF     1", "The report definitions of the file are damaged: a fragment card is missing."},
      {"NODE     1", "NODX     1", "Cannot find NODE card"},
      {"TEXT Caf", "TEXTCaf", "Cannot find TEXT  card"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the replacement text printed with it
  // tells which case failed.
  for (const FatalCase& c : cases) EXPECT_EQ(LoadError(Replace(rich, c.from, c.to)), c.message) << c.to;
  // Everything before the first RFSTA card stays intact, so the file ends inside the report
  // definitions. Were the card not found, the whole file would load and the empty message would
  // fail the check.
  EXPECT_EQ(LoadError(rich.substr(0, rich.find("RFSTA"))), "The report definitions of the file end before their fragment option card.");
  CKelvorDocContent doc;
  // Loaded directly because LoadError gives only a message, and here the type of the exception is
  // what matters.
  EXPECT_THROW(Load(doc, Replace(rich, "SCHEM2.13", "SCHEM3.0")), errIncompatibleSchema);
  // Position 0 means that the message starts with these words; the rest of it is left open.
  EXPECT_EQ(LoadError(Replace(rich, "SCHEM2.13", "SCHEM2.9")).find("Cannot find"), 0u);  // older: no LBNGR expected
}

// These loads finish, and the problems come back as text with a line end after each. The
// comparison is with the whole text, so an extra problem fails a case as much as a missing one.
TEST_F(KelvorFileFixtures, TolerableProblemsAreRecordedAndReturned) {
  const std::string rich = Fixture("rich_2_13.kvr");
  // Example: in "LDEL     1    1    2   10" the numbers are node 1, from stage 1, to stage 2, link
  // 10. A link of 99 is unknown, a second stage of 5 does not exist, and a second stage of 1
  // leaves the interstage 1 to 1, where no lag can lie. An empty problems text means the edit must
  // be accepted.
  struct {
    const char* from;
    const char* to;
    const char* problems;
  } cases[] = {
      {"LDEL     1    1    2   10", "LDEL     1    1    2   99", "Lag refers to link 99 which doesn't exist\n"},
      {"LDEL     1    1    2   10", "LDEL     1    1    2   11", "Lag refers to link 11 which is not a major link\n"},
      {"LDEL     1    1    2", "LDEL     1    1    5", "Lag on link 10 refers to stage 5 which does not exist\n"},
      {"LDEL     1    1    2   10", "LDEL     1    1    1   10", "Lag on link 10 does not start or end in the interstage 1 to 1\n"},
      {"LBNGR    1    2    1   20", "LBNGR    1    2    1   99", "Bonus Green refers to link 99 which doesn't exist\n"},
      {"LCONN   10   30", "LCONN   10   99", "Inflows specified for unknown link 99\n"},
      {"LCONN   10   30", "LCONN   98   30", "Inflows specified for link 30 from unknown link 98\n"},
      {"LCONN   10   30", "LCONN   40   30", "Pedestrian inflows specified for link 30 from link 40\n"},
      {"LCONN   10   30", "LCONN   20   30", "Multiple inflows specified for link 30 from link 20\n"},
      {"NLIST    1    1", "NLIST    1    3", "Node list error: Node List: There is no node of number 3\n"},
      // A node no longer signalled keeps its place in the list, as the network held it.
      {"NLIST    1    1", "NLIST    1    2", ""},
      {"GRAPH   10", "GRAPH   99", "Graph pages contains unknown link 99\n"},
      {"NODE     2", "NODE     1", "Node 1 has been defined more than once\n"},
  };
  for (const auto& c : cases) {
    CKelvorDocContent doc;
    std::string problems;
    // An exception becomes a text that no case expects, so a problem that has turned fatal is
    // reported with its message and the other cases still run.
    try {
      problems = Load(doc, Replace(rich, c.from, c.to));
    } catch (const std::exception& e) {
      problems = std::string("failed: ") + e.what();
    }
    // The changed integrity value is not reported (the card is not read back).
    EXPECT_EQ(problems, c.problems) << c.to;
  }
}

// The checks are loose on purpose, as many damaged files still open: what counts is that each load
// returns.
TEST_F(KelvorFileFixtures, DamagedAndTruncatedFilesNeverCrash) {
  for (const char* name : {"rich_2_13.kvr", "schema_2_1.kvr", "schema_2_5.kvr", "schema_2_9.kvr"}) {
    const std::string bytes = Fixture(name);
    int failed = 0;
    // Cutting at every seventh byte puts the ends at varying columns, within fields as well as
    // between cards. An empty message counts as a file that opened.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) failed += LoadError(bytes.substr(0, cut)).empty() ? 0 : 1;
    // Guards against a loader, or a helper, that reports no failure whatever the input.
    EXPECT_GT(failed, 0) << name;
    // Single bytes changed into digits, blanks, minus signs and line ends.
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
      // Every third byte is tried with four characters, and each try loads the whole file, so the
      // time grows with the square of the fixture's size.
      for (char c : {'9', ' ', '-', '\n'}) {
        // A new copy each time keeps the damage to one byte.
        std::string damaged = bytes;
        damaged[at] = c;
        // The message is ignored, since either outcome is acceptable.
        LoadError(damaged);
      }
    }
  }
}

}  // namespace

namespace {

// When the doubling is not left to the sequence, the loader writes it out: two runs on the card
// become four, stages 1, 2, 1, 2, and the timing itself is not marked as double cycled.
TEST_F(KelvorFileFixtures, DoublingDeferredByTheNetworkSettingListsTheRunsTwice) {
  std::string bytes = Replace(Fixture("rich_2_13.kvr"), "KNET2    2 3600    2    3    1    1", "KNET2    2 3600    2    3    1    0");
  // Both edits are needed: the network card's last number shown goes from 1 to 0, and the third
  // number of the stage sequence card from 0 to 1.
  bytes = Replace(bytes, "STSEQ    1    2    0    5", "STSEQ    1    2    1    5");
  CKelvorDocContent doc;
  const std::string problems = Load(doc, bytes);
  // Only problems that mention a node are ruled out; others may be listed, and the text is printed
  // if the check fails.
  EXPECT_EQ(problems.find("Node"), std::string::npos) << problems;
  CKelvorNetwork& net = doc.GetNetwork();
  EXPECT_EQ(net.GetEqualDoubleCycling(), 1);
  CStageTimingData* timing =
      net.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetTimingData(net.GetFlowGroups().GetFlowGroup(1)->GetId());
  EXPECT_FALSE(timing->IsDoubleCycled());
  // ASSERT, because runs 3 and 4 are fetched next. Runs count from 1, so they are the repeats of
  // runs 1 and 2.
  ASSERT_EQ(timing->GetSequence().GetCount(), 4);
  EXPECT_EQ(timing->GetSequence().GetStageRun(3)->GetStage()->GetNumber(), 1);
  EXPECT_EQ(timing->GetSequence().GetStageRun(4)->GetStage()->GetNumber(), 2);
}

}  // namespace
