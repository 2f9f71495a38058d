// The TRANSYT import conversion: deck cards to document card lines, and its records.
#include <gtest/gtest.h>

#include <sstream>

#include "cards/card_environment.h"
#include "cards/card_flow_group.h"
#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_lists.h"
#include "cards/card_network.h"
#include "cards/card_node.h"
#include "cards/card_schema.h"
#include "cards/card_selection.h"
#include "model/model_common.h"
#include "model/preferences.h"
#include "cards/card_signal.h"
#include "test_import_decks.h"
#include "transyt/transyt_file_reader.h"

using namespace import_test;

namespace {

// The `%d` takes the link number. The tests compare whole messages, so the two spaces after each
// full stop count.
constexpr const char* kStartingLag =
    "Link %d runs in every stage but has a starting lag. This is incompatible with common signal practice.  "
    "Please recode with an additional stage.";

// Runs one conversion: constructing the stream converts the deck and fills `errors`, then the loop
// copies out the document lines. The stream is gone when the constructor returns, so tests work on
// the copies. The deck is only borrowed, so a test can add cards to it and convert it again.
struct Convert {
  explicit Convert(CDeck& deck) {
    CCardStreamTransytFileData stream(&deck.Data(), &errors);
    std::string line;
    while (stream.ReadLine(line)) lines.push_back(line);
  }
  CFileDataErrors errors;
  std::vector<std::string> lines;
};

std::string Msg(const char* format, int a) { return FormatMessage(format, a); }

}  // namespace

// Checks both the order of the document's lines and the values carried into them. Lines with a
// fixed place are compared by index; the others are looked up wherever they stand. Expected lines
// are built with the document's own card classes, so the test pins the values passed to them
// rather than their column layout.
TEST(TransytImport, DocumentOrderAndNetworkRecord) {
  CDeck d;
  // The values differ where possible so that a mixed-up field shows. Fields 10 and 15 (90 and 45)
  // come back in the network flow group line, 20 to 30 as the time period and the two
  // displacements, 75 and 80 as the values of delay and stops.
  d.Card(1, {{10, 90}, {15, 45}, {20, 60}, {25, 2}, {30, 3}, {35, 1}, {40, 1}, {45, 100}, {50, 110}, {55, 0},
             {60, 2}, {65, 0}, {70, 0}, {75, 1420}, {80, 260}});
  // After the node number and its first field come pairs of change time and minimum: stage 1 at 0
  // with minimum 7, stage 2 at 40 with minimum 8. In a cycle of 90 the stages therefore last 40
  // and 90 - 40 = 50.
  d.Card(12, {{10, 7}, {15, 0}, {20, 7}, {25, 40}, {30, 8}});
  // The link belongs to node 7 and its green runs from the start of stage 1 to the start of stage
  // 2, so only stage 1 lists it below. Fields 60, 65, 75 and 80 go to the values shared by major
  // and minor links, while the 1800 of field 70 goes to the master link's own values.
  d.Card(31, {{10, 3}, {15, 7}, {20, 1}, {25, 0}, {30, 2}, {60, 100}, {65, 100}, {70, 1800}, {75, 100}, {80, 35}});
  d.Card(29, {{10, 1}, {15, 0}, {20, 0}});
  d.Card(37, {{10, 1}, {15, 2}, {20, 3}, {25, 4}, {30, 5}});
  d.Data().SetTitle("Ring Road");
  Convert c(d);
  EXPECT_EQ(c.errors.GetCount(), 0);

  ASSERT_GE(c.lines.size(), 4u);
  EXPECT_EQ(c.lines[0], LinesOf(CCardSchema("2.13"))[0]);
  EXPECT_EQ(c.lines[1], LinesOf(CCardVersion(ProgramVersionText()))[0]);
  // The version line above is built from the same function, so it would match whatever the text
  // was. This line pins the text itself.
  EXPECT_EQ(ProgramVersionText(), "2, 13, 0, 0");

  CNetworkParameterValues v;
  v.flowGroupCount = 1;
  v.timePeriod = 60, v.startDisplacement = 2, v.endDisplacement = 3, v.equisat = 1, v.equalDoubleCycling = 1;
  v.flowScaleFactor = 100, v.speedTimeScaleFactor = 110, v.cruiseAsSpeeds = 0, v.optimisationType = 2;
  v.valueOfDelay = 1420, v.valueOfStops = 260;
  v.piOptionA = false, v.piOptionB = true, v.piOptionC = false;
  for (int k = 0; k < 5; ++k) v.fuelCoefficients[k] = k + 1;
  // The deck has no field for these two, so the conversion takes them from the preferences.
  // Comparing with the preferences instead of fixed numbers keeps the test valid if a default
  // changes.
  v.pcuLength = Preferences().DefPCULengthx100;
  v.standardLaneSaturationFlow = Preferences().DefStandardLaneSatFlow;
  const std::vector<std::string> network = LinesOf(CCardKelvorNetwork(1, 0, 1, v));
  EXPECT_EQ(c.lines[2], network[0]);
  EXPECT_EQ(c.lines[3], network[1]);
  EXPECT_EQ(c.lines[4].substr(0, 5), "KNETP");
  EXPECT_EQ(c.lines[8], "TEXT Ring Road");
  EXPECT_TRUE(Contains(c.lines, CCardNetworkFlowGroup(90, 45)));
  EXPECT_TRUE(Contains(c.lines, CCardFlowGroup("Flow Group 1", 0xFF0000)));
  EXPECT_TRUE(Contains(c.lines, CCardSelection(1, -1, -1, 0)));
  EXPECT_TRUE(Contains(c.lines, CCardEnvironment(0, 0, 0, 0, false, false)));
  EXPECT_EQ(c.lines[c.lines.size() - 2], "REPDS    0");
  EXPECT_EQ(c.lines.back().substr(0, 5), "FITGR");

  // The node record stands before its link, stages and sequence; the link runs in stage 1 only.
  CNodeRecordCounts counts;
  counts.stageCount = 2;
  counts.signalled = true;
  counts.diameter = Preferences().DefNodeDiameter;
  EXPECT_TRUE(Contains(c.lines, CCardKelvorNode(7, 1, {3}, counts, CCardPoint(false, 0, 0))));
  EXPECT_TRUE(Contains(c.lines, CCardStage(1, 7, 7, 1, {3})));
  EXPECT_TRUE(Contains(c.lines, CCardStage(2, 7, 8, 0, {})));
  EXPECT_TRUE(Contains(c.lines, CCardStageSequence(7, false, 0, {{1, 40}, {2, 50}})));
  CLinkRecordValues link{100, 100, 100, 35, 0, 0, false, false};
  CMasterLinkValues master{1800, 0, false, false, true, false, false, 0};
  // Without a layout card the line is marked as not placed by the `false`, and it gets the fixed
  // end points 500,500 and 600,600.
  EXPECT_TRUE(Contains(c.lines, CCardMasterLink(3, 7, CCardVector(false, {500, 500}, {600, 600}), link, master)));
  EXPECT_TRUE(Contains(c.lines, CCardLinkSignalControl(0, true)));
}

// A deck gives the times at which stages change, while the document gives how long each one runs.
// The last stage's length wraps round the end of the cycle to the first change time.
TEST(TransytImport, StageSequenceFromChangeTimesOffsetsAndDoubleCycling) {
  {
    CDeck d;
    // Changes at 0, 20 and 45 in a cycle of 60 give lengths of 20, 25 and 60 - 45 + 0 = 15.
    d.Control(60).Card(13, {{10, 7}, {15, 0}, {20, 0}, {25, 20}, {30, 0}, {35, 45}});
    EXPECT_TRUE(Contains(Convert(d).lines, CCardStageSequence(7, false, 0, {{1, 20}, {2, 25}, {3, 15}})));
    // Card 28 replaces the node's first change time, here 0 by 10, and leaves the others alone.
    // Stage 1 shrinks to 20 - 10 = 10 and the last stage grows to 60 - 45 + 10 = 25, so the
    // lengths still add up to 60.
    d.Card(28, {{10, 7}, {15, 10}});
    EXPECT_TRUE(Contains(Convert(d).lines, CCardStageSequence(7, false, 10, {{1, 10}, {2, 25}, {3, 25}})));
  }
  {
    CDeck d;
    // Card 22 is a double cycled node with two stages, so the lengths fill half the cycle: 20 - 0
    // = 20 and 50 - 20 = 30. The `true` in the sequence marks the double cycling.
    d.Control(100).Card(22, {{10, 7}, {15, 0}, {20, 0}, {25, 20}});
    EXPECT_TRUE(Contains(Convert(d).lines, CCardStageSequence(7, true, 0, {{1, 20}, {2, 30}})));
  }
  {
    // One stage: a run of length 0, which the loader's fitting gives the whole cycle.
    CDeck d;
    d.Control(60).Card(11, {{10, 4}, {15, 12}, {20, 7}});
    EXPECT_TRUE(Contains(Convert(d).lines, CCardStageSequence(4, false, 12, {{1, 0}})));
  }
  {
    // TRANSYT 12: minimums are cards 10 + 11, the stage count the widest of the three cards.
    CDeck d(2);
    d.Control(60);
    // Stage 1 gets the minimum 7 + 5 = 12 and stage 3 gets 5 + 3 = 8. The 2 in field 15 of card 12
    // goes with double cycling, so changes at 0, 10 and 20 share 60 / 2 = 30 and each stage lasts
    // 10.
    d.Card(10, {{10, 5}, {15, 0}, {20, 7}, {25, 6}, {30, 5}});
    d.Card(11, {{10, 5}, {15, 0}, {20, 5}, {25, 4}, {30, 3}});
    d.Card(12, {{10, 5}, {15, 2}, {20, 0}, {25, 10}, {30, 20}});
    Convert c(d);
    EXPECT_EQ(c.errors.GetCount(), 0);
    EXPECT_TRUE(Contains(c.lines, CCardStage(1, 5, 12, 0, {})));
    EXPECT_TRUE(Contains(c.lines, CCardStage(3, 5, 8, 0, {})));
    EXPECT_TRUE(Contains(c.lines, CCardStageSequence(5, true, 0, {{1, 10}, {2, 10}, {3, 10}})));
  }
}

TEST(TransytImport, GreenPeriodsGiveRunningLinksAndLinkDelays) {
  CDeck d;
  // Stages change at 0, 20, 40 and 60. The minimums in between are left out and read as 0, which
  // is why the stage lines below carry 0.
  d.Control(80).Card(14, {{10, 9}, {15, 0}, {25, 20}, {35, 40}, {45, 60}});
  // Link 21: stage 1 (lag 4) to stage 3 (end lag 2). Link 22: two periods, 1-2 and 3-4 with lag 2.
  d.Card(31, {{10, 21}, {15, 9}, {20, 1}, {25, 4}, {30, 3}, {35, 2}});
  // A second green period starts at field 40 with the same four values as the first. Each period
  // ends before its end stage, so the link runs in stages 1 and 3 but not in 2 or 4.
  d.Card(31, {{10, 22}, {15, 9}, {20, 1}, {25, 0}, {30, 2}, {35, 0}, {40, 3}, {45, 2}, {50, 4}, {55, 0}});
  // Link 23 runs through every stage but starts late in stage 2: a warning, not running in 2.
  d.Card(31, {{10, 23}, {15, 9}, {20, 2}, {25, 3}, {30, 2}, {35, 0}});
  Convert c(d);
  EXPECT_TRUE(Contains(c.lines, CCardStage(1, 9, 0, 3, {21, 22, 23})));
  EXPECT_TRUE(Contains(c.lines, CCardStage(2, 9, 0, 1, {21})));
  EXPECT_TRUE(Contains(c.lines, CCardStage(3, 9, 0, 2, {22, 23})));
  EXPECT_TRUE(Contains(c.lines, CCardStage(4, 9, 0, 1, {23})));
  // A delay belongs to a change between two stages. A starting lag is filed at the change into the
  // starting stage, which for stage 1 is the change from stage 4; an end lag is filed at the
  // change into the end stage, here from 2 to 3.
  EXPECT_TRUE(Contains(c.lines, CCardLinkDelay(9, 4, 1, 21, 4)));
  EXPECT_TRUE(Contains(c.lines, CCardLinkDelay(9, 2, 3, 21, 2)));
  EXPECT_TRUE(Contains(c.lines, CCardLinkDelay(9, 2, 3, 22, 2)));
  // Link 23's lag gives no delay line: the link is left out of stage 2 and reported instead. The 1
  // in its record marks a warning, where errors have 0.
  EXPECT_EQ(CountTag(c.lines, "LDEL"), 3);
  EXPECT_EQ(Records(c.errors), (std::vector<Record>{{Msg(kStartingLag, 23), 1, 31, 23}}));
}

// One deck without nodes covers the ways links are joined: a shared stop line, a give-way control,
// a flare, and flows fed from upstream links. Negative link numbers are used on purpose, because
// the sign is a flag and the document must hold the plain number.
TEST(TransytImport, LinksFlowsConnectorsAndControls) {
  CDeck d;
  d.Control(60);
  // Give-way link 4 with a minor link 5 sharing its stop line, flared link 6, bottleneck 8.
  d.Card(7, {{10, -4}, {15, 5}});
  // Field 15 names the controlling link, written as 6 without its sign. Fields 30, 35 and 70 give
  // the 90, 20 and 1200 of the priority control line, and field 25 gives the 40 of the flow group
  // line that goes with it.
  d.Card(30, {{10, -4}, {15, -6}, {20, 0}, {25, 40}, {30, 90}, {35, 20}, {60, 150}, {65, 100}, {70, 1200},
              {75, 100}, {80, 35}});
  // This repeats link 4 with another flow. The master link expected below keeps 150 from the first
  // card, so the first card wins and the 120 is dropped.
  d.Card(30, {{10, 4}, {60, 120}});
  d.Card(30, {{10, 5}, {60, 80}, {65, 50}});
  d.Card(31, {{10, 8}, {15, 0}, {60, 300}, {70, 1900}});
  d.Card(31, {{10, 6}, {15, 0}, {60, 200}, {70, 1700}});
  // From field 15 on, the values come in pairs. The first of each pair goes to the flared control
  // line (1800, 0, 1600) and the second to its flow group line (5, 0, 3).
  d.Card(33, {{10, 6}, {15, 1800}, {20, 5}, {25, 0}, {30, 0}, {35, 1600}, {40, 3}});
  // A value such as 3015 holds two numbers, the hundreds and the remainder, and is split into 30
  // and 15 with the flag set to true. A small value such as the 40 on the next card stays whole
  // and leaves the flag false.
  d.Card(32, {{10, 6}, {15, 500}, {20, 100}, {25, 0}, {30, 0}, {35, 3015}});
  // After the total of 300 come groups of three: upstream link, flow, and a cruise value that may
  // be a split pair. Link 4 sends 200 with 40, and link 6 sends 100 with 2512, which becomes 25
  // and 12. Each group becomes a connector into link 8.
  d.Card(32, {{10, 8}, {15, 300}, {20, 0}, {25, 4}, {30, 200}, {35, 40}, {40, 6}, {45, 100}, {50, 2512}});
  d.Card(36, {{10, 8}, {15, 120}, {20, 90}});
  // The card holds groups of three, each led by a link number. Link 8 takes 11 and 12 from the
  // second group, as its master link line shows; the first group names link 3, which this deck
  // does not define.
  d.Card(38, {{10, 3}, {15, 5}, {20, 7}, {25, 8}, {30, 11}, {35, 12}});
  Convert c(d);
  // Link -4 and 4 are two cards 30 of one link: the second one is never written twice.
  EXPECT_TRUE(HasRecord(c.errors, {Msg("Link %d is defined more than once.", 4), 0, 30, 4}));

  EXPECT_TRUE(Contains(c.lines, CCardLinkFlowGroup(CLinkFlowGroupValues{500, 100, true, 0, 30, 15, 0, 0})));
  EXPECT_TRUE(Contains(c.lines, CCardLinkFlowGroup(CLinkFlowGroupValues{300, 0, false, 0, 0, 0, 120, 90})));
  EXPECT_TRUE(Contains(c.lines, CCardLinkConnector(4, 8)));
  EXPECT_TRUE(Contains(c.lines, CCardLinkConnectorFlowGroup({false, 40, 0, 0, 200})));
  EXPECT_TRUE(Contains(c.lines, CCardLinkConnector(6, 8)));
  EXPECT_TRUE(Contains(c.lines, CCardLinkConnectorFlowGroup({true, 0, 25, 12, 100})));
  EXPECT_TRUE(Contains(c.lines, CCardLinkFlaredControl({1800, 0, 1600}, {0, 0, 0})));
  EXPECT_TRUE(Contains(c.lines, CCardFlaredLinkFlowGroup({5, 0, 3})));
  EXPECT_TRUE(Contains(c.lines, CCardLinkPriorityControl(CPriorityControlValues{6, 0, 0, 90, 20, 1200})));
  EXPECT_TRUE(Contains(c.lines, CCardPriorityLinkFlowGroup(40)));

  const CCardVector noLine(false, {500, 500}, {600, 600});
  // Major -4: ignored in totals, one minor link (5), queue limit from card 38's second triple: none.
  EXPECT_TRUE(Contains(c.lines, CCardMasterLink(4, -1, noLine, {150, 100, 100, 35, 0, 0, true, false},
                                                {0, 1, true, false, false, false, false, 0})));
  // A minor link is written as a child that names its major link, 4. It keeps its own 80 and 50
  // from its card 30.
  EXPECT_TRUE(Contains(c.lines, CCardChildLink(5, -1, noLine, {80, 50, 0, 0, 0, 0, false, false}, 4)));
  EXPECT_TRUE(Contains(c.lines, CCardMasterLink(8, -1, noLine, {300, 0, 0, 0, 11, 12, false, false},
                                                {1900, 0, false, false, false, true, false, 0})));
  EXPECT_TRUE(Contains(c.lines, CCardMasterLink(6, -1, noLine, {200, 0, 0, 0, 0, 0, false, false},
                                                {1700, 0, false, true, false, true, false, 0})));
  // The last number counts links 4, 5, 6 and 8, so the repeated card for link 4 adds nothing. The
  // 2 agrees with the two connectors.
  EXPECT_TRUE(Contains(c.lines, CCardNetwork(0, 2, 4)));
}

TEST(TransytImport, LayoutCardsPlaceNodesAndLinks) {
  CDeck d;
  d.Control(60);
  d.Card(100, {{10, 3}, {15, 1200}, {20, 800}, {25, 150}});
  d.Card(31, {{10, 2}, {15, 0}, {60, 100}});
  // The link's own card gives node 0, so its place at node 3 comes from this list alone. The
  // master link line below must therefore name node 3.
  d.Card(103, {{10, 3}, {15, 2}});
  // Fields 15 and 20 are the head of the link. The bearing in field 25 is in tenths of a degree,
  // so 900 means 90 degrees, and field 30 is the length.
  d.Card(101, {{10, 2}, {15, 1000}, {20, 800}, {25, 900}, {30, 400}});
  Convert c(d);
  EXPECT_EQ(c.errors.GetCount(), 0);
  CNodeRecordCounts counts;
  counts.diameter = Preferences().DefNodeDiameter;
  EXPECT_TRUE(Contains(c.lines, CCardKelvorNode(3, 1, {2}, counts, CCardPoint(true, 1200, 800))));
  // Bearing 90 degrees, length 400: the tail lies 400 to the left of the head.
  EXPECT_TRUE(Contains(c.lines, CCardMasterLink(2, 3, CCardVector(true, {1000, 800}, {600, 800}),
                                                {100, 0, 0, 0, 0, 0, false, false},
                                                {0, 0, false, false, false, true, false, 0})));
}

TEST(TransytImport, ListsGraphPagesAndRoutes) {
  CDeck d(2);
  d.Control(60);
  // The minus sign on a node is a flag, kept beside the plain number as `{4, true}`.
  d.Card(2, {{10, 3}, {15, -4}, {20, 5}});
  // Increments and accuracies are paired by position: 10 with 1, 5 with 1, and 2 with 0 because
  // card 6 has no third value.
  d.Card(4, {{10, 10}, {15, 5}, {20, 2}});
  d.Card(6, {{10, 1}, {15, 1}});
  // Each graph page takes four links. The second four are all zero and give no page, so a single
  // GRAPH line is expected, with the sign of -4 dropped.
  d.Card(35, {{10, 3}, {15, -4}, {20, 0}, {25, 0}, {30, 0}, {35, 0}, {40, 0}, {45, 0}});
  for (int link : {3, 4, 5}) d.Card(31, {{10, link}, {15, 0}});
  // The cards stand as 7 then 3, but the document numbers the routes in order of their deck
  // numbers, so "Route 3" becomes route 1. The named route from cards 41 and 42 comes after them
  // as route 3, although its deck number is 2.
  d.Card(102, {{10, 7}, {15, 3}, {20, -4}});
  d.Card(102, {{10, 3}, {15, 5}});
  CTransytCard* name = d.Data().GetCards().AddCard(41);
  name->SetFieldInt(10, 2);
  // A name is cut into fields of five characters, so the blank after "Main" must survive the
  // joining while the blanks that fill up the last field are removed.
  name->SetFieldText(15, "Main ");
  name->SetFieldText(20, "Stree");
  name->SetFieldText(25, "t    ");
  d.Card(42, {{10, 2}, {15, 5}, {20, 4}});
  Convert c(d);
  EXPECT_EQ(c.errors.GetCount(), 0);
  EXPECT_TRUE(Contains(c.lines, CCardNodeList({{3, false}, {4, true}, {5, false}})));
  EXPECT_TRUE(Contains(c.lines, CCardHillClimbList({{10, 1}, {5, 1}, {2, 0}}, false, false)));
  EXPECT_EQ(CountTag(c.lines, "GRAPH"), 1);
  EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), "GRAPH    3    4    0    0"), c.lines.end());
  EXPECT_TRUE(Contains(c.lines, CCardRoute(1, "Route 3", {5})));
  EXPECT_TRUE(Contains(c.lines, CCardRoute(2, "Route 7", {3, 4})));
  EXPECT_TRUE(Contains(c.lines, CCardRoute(3, "Main Street", {5, 4})));
  EXPECT_TRUE(Contains(c.lines, CCardEnvironment(0, 0, 3, 0, false, false)));
}

// The first flag is true when the deck has no card 4 and the second when it has no card 6, which
// keeps an absent card apart from an empty list.
TEST(TransytImport, HillClimbFlagsFollowTheCardsPresent) {
  CDeck onlyIncrements;
  onlyIncrements.Control(60).Card(4, {{10, 10}});
  EXPECT_TRUE(Contains(Convert(onlyIncrements).lines, CCardHillClimbList({{10, 0}}, false, true)));
  CDeck neither;
  neither.Control(60);
  EXPECT_TRUE(Contains(Convert(neither).lines, CCardHillClimbList({}, true, true)));
  // An accuracy without an increment is shown for correction, not a failed import.
  CDeck tooMany;
  tooMany.Control(60).Card(4, {{10, 10}}).Card(6, {{10, 1}, {15, 2}});
  Convert c(tooMany);
  EXPECT_TRUE(Contains(c.lines, CCardHillClimbList({{10, 1}}, false, false)));
  EXPECT_TRUE(HasRecord(c.errors, {"There are more hill climb accuracies than increments.", 0, 6, 0}));
}

// Each case is read from text, so the card columns count: the number fills columns 1 to 5 and
// field N ends at column N. The expected records give message, severity, card number and key, in
// the order they are made, with the warnings about short lines after the conversion's errors.
TEST(TransytImport, DeckProblemsAreRecordedWithCardNumberAndKey) {
  struct Case {
    const char* name;
    int version;
    std::string text;  // the deck's card lines after the title
    std::vector<Record> records;
  };
  const std::vector<Case> cases = {
      {"blank line", 1, "    1   60   60\n\n", {{"Invalid card number 0", 0, 0, 0}}},
      {"card 10 in a TRANSYT 11 deck", 1, "    1   60\n   10    5\n", {{"Invalid card number 10", 0, 10, 0}}},
      {"card 10 in a TRANSYT 12 deck", 2, "    1   60\n   10    5\n",
       {{"Card 10 (5): the line ends before field 15, read as 0.", 1, 10, 5}}},
      {"no control card", 1, "    2    3\n", {{"Control Card (Type 1) does not exist.", 0, -1, 0}}},
      {"node twice", 1, "    1   60\n   12    5    0    0   30    0\n   14    5    0    0   20\n",
       {{"Node 5 is defined more than once.", 0, 14, 5},
        {"Card 14 (5): the line ends before field 30, read as 0.", 1, 14, 5}}},
      {"link twice", 1, "    1   60\n   31    8    0\n   31    8    0\n",
       {{"Link 8 is defined more than once.", 0, 31, 8}}},
      {"missing minor link", 1, "    1   60\n    7    4   12\n   31    4    0\n",
       {{"Major link 4 has minor link 12 which doesn't exist", 0, 7, 0}}},
      {"node that does not exist", 1, "    1   60\n   31    8    6\n",
       {{"Link 8 specifies a node number that does not exist.", 0, 31, 8}}},
      {"stage that does not exist", 1, "    1   60\n   13    6    0    0   20    0   40    0\n   31    8    6    1    0    9\n",
       {{"Link 8 specifies stage number 9 that does not exist.", 0, 31, 8}}},
      {"major and minor", 1, "    1   60\n    7    4    5\n    7    5    6\n   31    4    0\n   31    5    0\n   31    6    0\n",
       {{"Link 5 is specified as both a major and a minor link", 0, 7, 0},
        {"Link 6 cannot be placed in the network and has not been imported.", 0, 31, 6}}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The header line makes the reader take the deck as TRANSYT 12. That alone decides whether the
    // same card 10 line is an invalid card or a valid one that ends too early.
    std::istringstream in((tc.version == 2 ? "TRANSYT 12.0\nTitle\n" : "Title\n") + tc.text);
    CTransytFileData deck(in);
    CFileDataErrors errors;
    CCardStreamTransytFileData stream(&deck, &errors);
    std::vector<Record> got = Records(errors);
    // The minor test records each time it runs: compare the distinct records.
    got.erase(std::unique(got.begin(), got.end()), got.end());
    // Only neighbouring repeats were removed, so the order of the records is still part of the
    // comparison.
    EXPECT_EQ(got, tc.records);
  }
}

// For each of these decks the conversion drops the offending item, records why, and still writes a
// usable document. The tests therefore look at both the lines and the records.
TEST(TransytImport, ProblemsThatWouldEndTheLoadBecomeRecords) {
  {
    // Two layout cards of one node would give two node records.
    CDeck d;
    d.Control(60).Card(100, {{10, 3}, {15, 10}, {20, 20}}).Card(100, {{10, 3}, {15, 30}, {20, 40}});
    Convert c(d);
    EXPECT_EQ(CountTag(c.lines, "NODE "), 1);
    EXPECT_TRUE(Contains(c.lines, CCardNetwork(1, 0, 0)));
    EXPECT_EQ(Records(c.errors), (std::vector<Record>{{"Node 3 is defined more than once.", 0, 100, 3}}));
  }
  {
    // A route naming a link that was not built: recorded, and the route keeps its other links.
    CDeck d(2);
    d.Control(60).Card(31, {{10, 4}, {15, 0}});
    CTransytCard* name = d.Data().GetCards().AddCard(41);
    name->SetFieldInt(10, 1);
    name->SetFieldText(15, "North");
    // Link 9 has no card. The route is expected with link 4 alone, and the record is keyed by the
    // route's number, 1, rather than by the missing link.
    d.Card(42, {{10, 1}, {15, 4}, {20, 9}});
    Convert c(d);
    EXPECT_TRUE(Contains(c.lines, CCardRoute(1, "North", {4})));
    EXPECT_EQ(Records(c.errors), (std::vector<Record>{{"Route 1 contains unknown link9", 0, 42, 1}}));
  }
  {
    // A minor link listed under two major links is written once.
    CDeck d;
    d.Control(60).Card(7, {{10, 1}, {15, 3}}).Card(7, {{10, 2}, {15, 3}});
    for (int link : {1, 2, 3}) d.Card(31, {{10, link}, {15, 0}});
    Convert c(d);
    EXPECT_EQ(CountTag(c.lines, "CLINK"), 1);
    // The record is filed under card 7, where the second listing stands, and not under the link's
    // own card 31, which occurs once.
    EXPECT_TRUE(HasRecord(c.errors, {"Link 3 is defined more than once.", 0, 7, 3}));
  }
  {
    // A link number the network cannot hold.
    CDeck d;
    d.Control(60).Card(31, {{10, 40000}, {15, 0}});
    Convert c(d);
    EXPECT_EQ(CountTag(c.lines, "LINK "), 0);
    EXPECT_EQ(Records(c.errors), (std::vector<Record>{{"Invalid link number 40000", 0, 31, 40000}}));
  }
}

// A link is written only when the conversion reaches it through its node, its major link or the
// links without a node. These decks break or bend one such path at a time.
TEST(TransytImport, LinksThatCannotBePlacedAreReported) {
  {
    // A bottleneck listed on the card 103 of a node that has neither timing nor layout cards.
    CDeck d;
    // The record names card 103 and node 9, since the bad reference stands there; the link's own
    // card gives no node.
    d.Control(60).Card(31, {{10, 6}, {15, 0}}).Card(103, {{10, 9}, {15, 6}});
    Convert c(d);
    EXPECT_EQ(CountTag(c.lines, "LINK "), 0);
    EXPECT_EQ(Records(c.errors),
              (std::vector<Record>{{"Link 6 specifies a node number that does not exist.", 0, 103, 9}}));
  }
  {
    // Minor links of a major link that has no card of its own.
    CDeck d;
    // Link 3 can only be written as a child of link 1, and link 1 is never written. The record
    // points to link 3's own card 31.
    d.Control(60).Card(7, {{10, 1}, {15, 3}}).Card(31, {{10, 3}, {15, 0}});
    Convert c(d);
    EXPECT_EQ(Records(c.errors),
              (std::vector<Record>{
                  {"Link 3 cannot be placed in the network and has not been imported.", 0, 31, 3}}));
  }
  {
    // A give-way link with only a card 30, listed at node 9: written among the links without a node.
    CDeck d;
    // This uses the same listing at the same undefined node as the bottleneck above, but a
    // give-way link is accepted. Its LINK line still names node 9.
    d.Control(60).Card(30, {{10, 6}, {60, 50}}).Card(103, {{10, 9}, {15, 6}});
    Convert c(d);
    EXPECT_EQ(c.errors.GetCount(), 0);
    EXPECT_EQ(LinesOf(CCardLink(6, 9))[0], *std::find_if(c.lines.begin(), c.lines.end(), [](const std::string& l) {
      return l.rfind("LINK ", 0) == 0;
    }));
  }
}

// The stream keeps working on the caller's deck and error list, so a deck can be edited and
// converted again without building a new stream. Each Convert starts from an empty list and
// rebuilds the lines.
TEST(TransytImport, ConvertAgainEmptiesTheRecordsAndFollowsEdits) {
  CDeck d;
  d.Control(60).Card(9, {{10, 8}, {15, 0}});
  CFileDataErrors errors;
  CCardStreamTransytFileData stream(&d.Data(), &errors);
  EXPECT_EQ(Records(errors), (std::vector<Record>{{"Invalid card number 9", 0, 9, 0}}));
  // This stands for a record added by someone other than the conversion. After the next Convert
  // the count is 1 and not 2 or 3, so foreign records are cleared as well as the conversion's own.
  errors.AddError("a problem of the load", 0);
  stream.Convert();
  EXPECT_EQ(errors.GetCount(), 1);
  // Index 1 is the former card 9, as the control card was added first. Its fields already suit a
  // card 31: link 8 at node 0.
  d.Data().GetCards().GetCardAt(1)->SetCardNumber(31);
  stream.Convert();
  // Filed under 9 until the deck is filed again: not an invalid card any more, not a link yet.
  EXPECT_EQ(errors.GetCount(), 0);
  EXPECT_TRUE(Contains(stream.GetLines(), CCardNetwork(0, 0, 0)));
  EXPECT_EQ(d.Data().GetCards().RefileRenumbered(), 1);
  stream.Convert();
  EXPECT_EQ(errors.GetCount(), 0);
  // Now that the card is filed under 31, the conversion finds it and the link count goes from 0 to
  // 1.
  EXPECT_TRUE(Contains(stream.GetLines(), CCardNetwork(0, 0, 1)));
}
