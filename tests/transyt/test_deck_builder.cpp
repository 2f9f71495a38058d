// The TRANSYT deck built from the model: golden decks of a small network in both forms, the cards'
// rules one by one, and the import of a built deck giving back the network's TRANSYT content.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "cards/card_link.h"
#include "cards/card_link_data.h"
#include "cards/card_lists.h"
#include "cards/card_signal.h"
#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "platform/process.h"
#include "../platform/golden_files.h"
#include "test_import_decks.h"
#include "transyt/transyt_deck_builder.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_import.h"

using namespace import_test;

namespace {

// Copies the shared preferences when made and writes the copy back when destroyed, so a test may
// change them freely and an early return from an ASSERT still restores them. Nested guards have to
// end in reverse order, as block scope gives, or an inner copy would be the one left standing.
class PreferencesGuard {
public:
  PreferencesGuard() : m_saved(Preferences()) {}
  ~PreferencesGuard() { Preferences() = m_saved; }

private:
  CPreferences m_saved;
};

std::string DeckText(const CTransytFileData& deck) {
  std::ostringstream out;
  deck.Write(out);
  return out.str();
}

// Read as binary so line ends stay as they are. A file that cannot be opened gives an empty
// string, so the check that NET.WRK is not empty also covers a missing one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A small network with one flow group (cycle 90): a single-cycled node of three stages, a
// double-cycled node of two with a flared link, a give-way link with a minor link, bus traffic, a route
// and a graph page, every object placed on the diagram.
class SmallNetwork {
public:
  // Has to stay the first member: members are built in order and destroyed in reverse, so the
  // preferences are saved before the network is made and restored after it is gone.
  PreferencesGuard guard;
  CKelvorNetwork net{true};
  int fg = 0;

  SmallNetwork() {
    fg = net.GetFlowGroups().InsertFlowGroup(1, -1, true)->GetId();
    net.SetCycleTime(fg, 90, false);
    net.SetNumberOfSteps(fg, 90, false);
    net.GetInformation().m_title = "Small network";

    CKelvorNode* n1 = Node(1, -500.5, 200);
    CKelvorNode* n2 = Node(2, 1500, 200);
    CKelvorNode* n3 = net.CreateNode(3, NodeTypeNotSignalled);
    n3->GetGraphics().SetCentre(1500, 1200);

    CMasterLink* l11 = Signal(11, n1, 1800);
    CMasterLink* l12 = Signal(12, n1, 1700);
    CMasterLink* l13 = Signal(13, n1, 1600);
    l13->SetIgnoreInTotals(true);
    CMasterLink* l21 = Signal(21, n2, 1900);
    CMasterLink* l22 = Signal(22, n2, 1900);

    CSignalNodeControl* c1 = n1->GetSignalNodeControl();
    CStage* a = AddStage(c1, 7, {l11});
    CStage* b = AddStage(c1, 5, {l12, l13});
    CStage* c = AddStage(c1, 6, {l13});
    c1->GetLinkDelays().AddDelay(c, a, l11)->SetValue(3);
    Sequence(c1, {a, b, c}, {40, 30, 20}, 5);

    CSignalNodeControl* c2 = n2->GetSignalNodeControl();
    CStage* d = AddStage(c2, 7, {l21});
    CStage* e = AddStage(c2, 7, {l22});
    // The runs of a double-cycled node fill half the cycle: 25 + 20 = 45, where node 1's 40 + 30 +
    // 20 make the whole 90.
    c2->GetTimingData(fg)->SetDoubleCycled(true, false);
    Sequence(c2, {d, e}, {25, 20}, 30);

    CMasterLink* l31 = Major(31, n3);
    l31->SetControlType(ControlGiveWay, false);
    CPriorityLinkControl* p = l31->GetPriorityLinkControl();
    p->SetFirstOpposingLink(21, false);
    p->SetCoefficientA1(90, false);
    p->SetCoefficientA2(20, false);
    p->SetMaxOpposedFlow(1200, false);
    p->SetPercentGivingWayToFirst(fg, 40, false);
    CChildLink* l32 = net.GetLinks()->CreateMinorLink(32);
    l31->GetChildLinks().AddChildLink(l32);
    n3->GetLinksAtNode()->AddLink(l32);
    CMasterLink* l33 = Major(33, n3);
    l33->SetControlType(ControlBottleneck, false);
    l33->SetSaturationFlow(1800, false);
    l22->SetControlType(ControlSignal, true);
    // Flares are indexed from 0, and index 1 is left out: card 33 has to keep the gap, giving 1700
    // 5, 0 0, 1600 3.
    l22->GetFlareControl()->SetFlareSatFlow(0, 1700, false);
    l22->GetFlareControl()->SetFlareSatFlow(2, 1600, false);
    l22->GetFlareControl()->SetFlareLength(fg, 0, 5, false);
    l22->GetFlareControl()->SetFlareLength(fg, 2, 3, false);
    CMasterLink* l40 = net.GetLinks()->CreateMajorLink(40);
    l40->SetControlType(ControlBottleneck, false);
    l40->SetSaturationFlow(2000, false);

    int place = 0;
    for (CKelvorLink* link : std::vector<CKelvorLink*>{l11, l12, l13, l21, l22, l31, l32, l33, l40}) {
      // Length and flow follow from the link's number, so a mix-up of links shows on the cards:
      // link 11 has length 210 and flow 311, link 40 has 500 and 340.
      link->SetLength(100 + 10 * link->GetNumber(), false);
      link->SetStopWeight(100, false);
      link->SetDelayWeight(100, false);
      link->SetPlatoonDispersionFactor(35, false);
      link->SetTotalFlow(fg, 300 + link->GetNumber(), false);
      link->GetGraphics().SetStartPoint(100.0 * place, 300, false);
      link->GetGraphics().SetEndPoint(100.0 * place - 50, 700.7, false);
      ++place;
    }
    l11->SetCruiseSpeedOrTime(fg, 20, false);
    CLinkFlowGroup* bus = l40->GetOrCreateFlowGroup(fg);
    // Speed and stop time share one card field as speed x 100 + stop time: 30 and 15 are written
    // 3015.
    bus->m_bus = true, bus->m_busSpeed = 30, bus->m_busStopTime = 15;
    l40->SetFlowMultiplier(fg, 120, false);
    l31->SetQueueLimit(15, false);
    l31->SetQueuePenalty(50, false);

    Connect(l11, l21, 300, 20);
    CKelvorLinkConnector* busConnector = Connect(l12, l22, 200, 0);
    CLinkConnectorFlowGroup* bc = busConnector->GetOrCreateFlowGroup(fg);
    bc->m_bus = true, bc->m_busSpeed = 25, bc->m_busStopTime = 10;
    Connect(l21, l31, 250, 25);
    Connect(l22, l33, 150, 25);

    CTDRoute* route = net.GetRoutes().CreateRoute(1);
    route->SetName("Main Street northbound");
    for (int link : {11, 21, 31}) route->AddDownstreamLink(link);
    CGraphPlotPage* page = net.GetGraphPlotPages().AddPage();
    // Slots are counted from 0 and keep their places: slots 1 and 2 stay empty, so card 35 reads
    // 11, 0, 0, 21.
    page->SetPlotLink(0, l11);
    page->SetPlotLink(3, l21);
  }

  // The builder takes the version from the shared preferences, so it has to be set before the deck
  // is constructed: 1 for TRANSYT 11, 2 for TRANSYT 12. It stays set until guard restores it. With
  // layout the deck takes its other form, which differs for instance in the start times of a
  // double-cycled node.
  CTransytFileData Deck(int version, bool layout) {
    Preferences().TranVersion = version;
    return CTransytFileData(&net, fg, layout);
  }

private:
  CKelvorNode* Node(int number, double x, double y) {
    CKelvorNode* node = net.CreateNode(number, NodeTypeSignalled);
    node->GetGraphics().SetCentre(x, y);
    return node;
  }
  CMasterLink* Major(int number, CKelvorNode* node) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    node->GetLinksAtNode()->AddLink(link);
    return link;
  }
  CMasterLink* Signal(int number, CKelvorNode* node, int satFlow) {
    CMasterLink* link = Major(number, node);
    link->SetControlType(ControlSignal, false);
    link->SetSaturationFlow(satFlow, false);
    return link;
  }
  // Appends the stage, so stages are numbered 1, 2, 3 in the order of the calls. A link may be
  // given to several stages: 13 runs in stages 2 and 3 of node 1.
  static CStage* AddStage(CSignalNodeControl* control, int minimum, std::vector<CKelvorLink*> links) {
    CStage* stage = control->GetStages().InsertStage(control->GetStages().GetCount() + 1);
    stage->SetMinimum(minimum);
    for (CKelvorLink* link : links) stage->AddLink(link, false);
    return stage;
  }
  // Replaces whatever runs the sequence holds. Positions start at 1, the lengths given here add up
  // to the cycle (half of it when double-cycled), and offset is the start of the first run. The
  // link runs are rebuilt last, once the stage runs and the offset are in place.
  void Sequence(CSignalNodeControl* control, std::vector<CStage*> stages, std::vector<int> lengths, int offset) {
    CStageSequence& s = *control->GetSequence(fg);
    while (s.GetCount() > 0) s.DeleteStageRun(1);
    for (std::size_t i = 0; i < stages.size(); ++i) s.InsertStageRun(int(i) + 1, stages[i], lengths[i], false);
    s.SetOffset(offset);
    s.RebuildLinkRuns();
  }
  CKelvorLinkConnector* Connect(CKelvorLink* in, CKelvorLink* out, int flow, int cruise) {
    CKelvorLinkConnector* c = net.GetLinkConnectors()->AddConnector(in, out);
    c->SetFlow(fg, flow, false);
    c->SetCruiseSpeedOrTime(fg, cruise, false);
    return c;
  }
};

// Compares with the golden deck (golden_files.h: KELVOR_UPDATE_GOLDEN=1 writes it instead).
void ExpectGolden(const std::string& text, const std::string& name) {
  const std::string path = std::string(KELVOR_TEST_DATA) + "/transyt/golden/" + name;
  EXPECT_EQ(text, golden_files::Golden(path, text)) << "golden deck " << name;
}

// FindFirst sets the iterator on the first card of the number and NextOfType moves on to the next,
// so the lines come in deck order; a number that is not in the deck gives an empty list.
std::vector<std::string> CardLines(const CTransytFileData& deck, int number) {
  std::vector<std::string> lines;
  CTransytCards::CCardIter it(deck.GetCards());
  for (const CTransytCard* c = it.FindFirst(number); c; c = it.NextOfType(number)) lines.push_back(c->FormatLine());
  return lines;
}

// Reads the five-column fields by the column they end in, starting at 10 because columns 1 to 5
// hold the card number. A lastEnd of 35 thus gives six values: 10, 15, 20, 25, 30 and 35.
std::vector<int> Values(const CTransytCard* card, int lastEnd) {
  std::vector<int> v;
  for (int end = 10; end <= lastEnd; end += 5) v.push_back(card->GetFieldValue(end));
  return v;
}

}  // namespace

TEST(TransytDeckBuilder, GoldenDecksOfASmallNetwork) {
  SmallNetwork n;
  ExpectGolden(DeckText(n.Deck(1, false)), "small_network_t11.dat");
  ExpectGolden(DeckText(n.Deck(2, false)), "small_network_t12.dat");
  ExpectGolden(DeckText(n.Deck(1, true)), "small_network_t11_layout.dat");
}

TEST(TransytDeckBuilder, NodeTimingCardsOfBothForms) {
  SmallNetwork n;
  CTransytFileData t11 = n.Deck(1, false);
  // In the TRANSYT 11 form the card number tells the node's stages: 10 plus their number, or 20
  // plus it when double-cycled, so node 1 is found under 13 and node 2 under 22.
  CTransytCards::CCardIter it(t11.GetCards());
  // Node 1: three runs starting 5, 45, 75; node 2 double-cycled: 30 and 10, written 30 and 55.
  const CTransytCard* c13 = it.FindFirst(13);
  ASSERT_NE(c13, nullptr);
  EXPECT_EQ(c13->GetFieldValue(10), 1);
  EXPECT_EQ(c13->GetFieldValue(15), 5);
  EXPECT_EQ(c13->GetFieldValue(25), 45);
  EXPECT_EQ(c13->GetFieldValue(35), 75);
  const CTransytCard* c22 = it.FindFirst(22);
  ASSERT_NE(c22, nullptr);
  EXPECT_EQ(c22->GetFieldValue(15), 30);
  EXPECT_EQ(c22->GetFieldValue(25), 55);
  CTransytFileData layout = n.Deck(1, true);
  CTransytCards::CCardIter lit(layout.GetCards());
  // The layout deck keeps the start within the half cycle: 30 + 25 = 55, and 55 - 45 = 10.
  EXPECT_EQ(lit.FindFirst(22)->GetFieldValue(25), 10);

  CTransytFileData t12 = n.Deck(2, false);
  CTransytCards::CCardIter it12(t12.GetCards());
  // The TRANSYT 12 form has a card 10 and a card 12 for each signalled node, whatever its number
  // of stages; node 3 has no signals and adds none. The starts come from the third value on.
  EXPECT_EQ(t12.GetCards().CountOfType(10), 2);
  EXPECT_EQ(t12.GetCards().CountOfType(13), 0);
  const CTransytCard* c12 = it12.FindFirst(12);
  EXPECT_EQ(Values(c12, 30), (std::vector<int>{1, 1, 5, 45, 75}));
  const CTransytCard* c12b = it12.NextOfType(12);
  EXPECT_EQ(Values(c12b, 25), (std::vector<int>{2, 2, 30, 55}));
  EXPECT_EQ(it12.FindFirst(11)->GetFieldValue(15), 0);
}

TEST(TransytDeckBuilder, LinkCards) {
  SmallNetwork n;
  CTransytFileData deck = n.Deck(1, false);
  CTransytCards::CCardIter it(deck.GetCards());
  // Shared stop line of 31 and its minor link 32.
  EXPECT_EQ(Values(it.FindFirst(7), 15), (std::vector<int>{31, 32}));
  // Give-way: the master's card carries the opposing link and coefficients, the minor's does not.
  const CTransytCard* gw = it.FindFirst(30);
  EXPECT_EQ(Values(gw, 35), (std::vector<int>{31, 21, 0, 40, 90, 20}));
  EXPECT_EQ(gw->GetFieldValue(70), 1200);
  const CTransytCard* gwMinor = it.NextOfType(30);
  EXPECT_EQ(Values(gwMinor, 35), (std::vector<int>{32, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gwMinor->GetFieldValue(70), 1200);
  // Link 13 is ignored in totals: negative everywhere.
  bool found = false;
  for (const CTransytCard* c = it.FindFirst(31); c; c = it.NextOfType(31)) found = found || c->GetFieldValue(10) == -13;
  EXPECT_TRUE(found);
  // Bus entry traffic on link 40 and a bus connector from 12 into 22.
  for (const CTransytCard* c = it.FindFirst(32); c; c = it.NextOfType(32)) {
    if (c->GetFieldValue(10) == 40) {
      // The flow of 340 is 300 + 40. The upstream link and its flow, the fourth and fifth values,
      // are 0 because no connector feeds link 40.
      EXPECT_EQ(Values(c, 35), (std::vector<int>{40, 340, 0, 0, 0, 3015}));
    }
    if (c->GetFieldValue(10) == 22) {
      EXPECT_EQ(Values(c, 35), (std::vector<int>{22, 322, 0, 12, 200, 2510}));
    }
  }
  // Flares 1 and 3 set.
  EXPECT_EQ(Values(it.FindFirst(33), 40), (std::vector<int>{22, 1700, 5, 0, 0, 1600, 3}));
  EXPECT_EQ(Values(it.FindFirst(36), 20), (std::vector<int>{40, 120, 100}));
  EXPECT_EQ(Values(it.FindFirst(38), 20), (std::vector<int>{31, 15, 50}));
  EXPECT_EQ(Values(it.FindFirst(35), 25), (std::vector<int>{11, 0, 0, 21}));
  EXPECT_EQ(deck.GetCards().CountOfType(29), 0);
  EXPECT_EQ(deck.GetCards().CountOfType(37), 0);
  EXPECT_EQ(deck.GetCards().CountOfType(41), 0);
}

TEST(TransytDeckBuilder, RouteCardsOfTransyt12) {
  SmallNetwork n;
  CTransytFileData deck = n.Deck(2, false);
  CTransytCards::CCardIter it(deck.GetCards());
  const CTransytCard* c41 = it.FindFirst(41);
  ASSERT_NE(c41, nullptr);
  // Five fields of five columns make 25 characters, so the name's 22 are followed by three blanks.
  EXPECT_EQ(c41->GetFieldText(15) + c41->GetFieldText(20) + c41->GetFieldText(25) + c41->GetFieldText(30) +
                c41->GetFieldText(35),
            "Main Street northbound   ");
  EXPECT_EQ(Values(it.FindFirst(42), 25), (std::vector<int>{1, 11, 21, 31}));
  // 80 characters would fill 16 pieces of five, but the name is cut at 14, which is what a card of
  // 80 columns has room for after the card and route numbers.
  EXPECT_EQ(RouteNamePieces(std::string(80, 'x')).size(), 14u);
  EXPECT_EQ(RouteNamePieces("Twelve chars").back(), "rs   ");
}

TEST(TransytDeckBuilder, ListsAndParameterCards) {
  PreferencesGuard guard;
  Preferences().TranVersion = 1;
  CKelvorNetwork net(true);
  const int fg = net.GetFlowGroups().InsertFlowGroup(1, -1, true)->GetId();
  {
    CTransytFileData empty(&net, fg, true);
    EXPECT_EQ(empty.GetCards().GetCount(), 2);
    EXPECT_EQ(CardLines(empty, 2), (std::vector<std::string>{"    2" + std::string(75, ' ')}));
  }
  // A card 2 takes 15 nodes, in the fields ending at 10 to 80, so the sixteenth starts a second
  // card. The true given for node 3 makes it come out as -3.
  for (int node = 1; node <= 16; ++node) net.GetNodeList().AddNode(node, node == 3, false);
  net.GetHillClimbList().AddIncrement(10, 1, false);
  net.GetHillClimbList().UseDefaultIncrements = false;
  net.GetHillClimbList().UseHighestAccuracy = true;
  net.m_piOptionA = false;
  net.SetFuelCoefficientC(7, false);
  CTransytFileData deck(&net, fg, false);
  CTransytCards::CCardIter it(deck.GetCards());
  EXPECT_EQ(deck.GetCards().CountOfType(2), 2);
  EXPECT_EQ(it.FindFirst(2)->GetFieldValue(20), -3);
  EXPECT_EQ(Values(it.NextOfType(2), 15), (std::vector<int>{16, CTransytCard::kBlank}));
  EXPECT_EQ(deck.GetCards().CountOfType(4), 1);
  EXPECT_EQ(deck.GetCards().CountOfType(6), 0);
  EXPECT_EQ(Values(it.FindFirst(29), 20), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Values(it.FindFirst(37), 30), (std::vector<int>{0, 0, 7, 0, 0}));
}

TEST(TransytDeckBuilder, ImportOfABuiltDeckGivesBackTheNetwork) {
  SmallNetwork n;
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    CTransytFileData built = n.Deck(version, version == 1);
    std::istringstream file(DeckText(built));
    CTransytFileData read(file);
    CFileDataErrors errors;
    CCardStreamTransytFileData stream(&read, &errors);
    EXPECT_EQ(errors.GetCount(), 0) << (errors.GetCount() ? errors.GetAt(0)->Message : "");
    const std::vector<std::string>& lines = stream.GetLines();
    // The lengths agree with the starts 5, 45 and 75 on the cards: 45 - 5 = 40, 75 - 45 = 30, and
    // 90 + 5 - 75 = 20 across the end of the cycle.
    EXPECT_TRUE(Contains(lines, CCardStageSequence(1, false, 5, {{1, 40}, {2, 30}, {3, 20}})));
    EXPECT_TRUE(Contains(lines, CCardStageSequence(2, true, 30, {{1, 25}, {2, 20}})));
    // Stage 2 of node 1 runs 12 and 13; its minimum is the run minimum the deck carries.
    const auto stage = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("STAGE    2    1", 0) == 0; });
    ASSERT_NE(stage, lines.end());
    // Skips four fields of five columns: the tag, the stage, the node and the minimum. What is
    // left is the number of links, 2, and the links.
    EXPECT_EQ(stage->substr(20), "    2   12   13");
    EXPECT_TRUE(Contains(lines, CCardLinkDelay(1, 3, 1, 11, 3)));
    EXPECT_TRUE(Contains(lines, CCardLinkConnectorFlowGroup({true, 0, 25, 10, 200})));
    EXPECT_TRUE(Contains(lines, CCardLinkFlowGroup(CLinkFlowGroupValues{340, 0, true, 0, 30, 15, 120, 100})));
    EXPECT_TRUE(Contains(lines, CCardLinkPriorityControl(CPriorityControlValues{21, 0, 0, 90, 20, 1200})));
    EXPECT_TRUE(Contains(lines, CCardFlaredLinkFlowGroup({5, 0, 3})));
    EXPECT_EQ(CountTag(lines, "LINK "), 9);
    EXPECT_EQ(CountTag(lines, "CLINK"), 1);
    EXPECT_EQ(CountTag(lines, "LCONN"), 4);
    if (version == 2) {
      EXPECT_TRUE(Contains(lines, CCardRoute(1, "Main Street northbound", {11, 21, 31})));
    }
  }
}

// The stand-in TRANSYT program accepts the decks the builder writes and computes results from them.
TEST(TransytDeckBuilder, StandInProgramRunsTheGoldenDecks) {
  const std::string program = std::string(KELVOR_BINARY_DIR) + "/transyt/transyt.exe";
  for (const char* golden : {"small_network_t11.dat", "small_network_t12.dat"}) {
    SCOPED_TRACE(golden);
    char pattern[] = "/tmp/kelvor-deck-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = std::string(pattern) + "/";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the program starts and reads it.
    std::ofstream(folder + "NET.DAT", std::ios::binary)
        << ReadFile(std::string(KELVOR_TEST_DATA) + "/transyt/golden/" + golden);
    kelvor::CChildProcess child;
    ASSERT_TRUE(child.Start(program, {"NET"}, folder));
    ASSERT_EQ(child.Wait(std::chrono::seconds(60)), kelvor::CChildProcess::WaitResult::Exited);
    EXPECT_TRUE(child.ExitedNormally());
    EXPECT_EQ(child.ExitCode(), 0) << ReadFile(folder + "NET.PRT").substr(0, 2000);
    EXPECT_FALSE(ReadFile(folder + "NET.WRK").empty());
    for (const char* name : {"NET.DAT", "NET.PRT", "NET.WRK"}) std::remove((folder + name).c_str());
    rmdir(pattern);
  }
}

// A signal link excluded when it has no green, and without green, gets no card and is left out
// of the cards of other links.
TEST(TransytDeckBuilder, IgnoredLinksAreLeftOut) {
  SmallNetwork n;
  CMasterLink* l14 = n.net.GetLinks()->CreateMajorLink(14);
  // Link 14 is at node 1 but in none of its stages, so it has no green, which together with the
  // exclusion setting makes it ignored.
  n.net.GetNodes()->FindNode(1)->GetLinksAtNode()->AddLink(l14);
  l14->SetControlType(ControlSignal, false);
  l14->SetExcludeIfNoGreen(true, false);
  // The connector into 21 and the plot slot refer to link 14 from elsewhere; both references have
  // to vanish from the cards.
  n.net.GetLinkConnectors()->AddConnector(l14, n.net.GetLinks()->FindLink(21))->SetFlow(n.fg, 99, false);
  n.net.GetGraphPlotPages().GetPage(1)->SetPlotLink(1, l14);
  ASSERT_TRUE(l14->IsIgnoredInTransyt(n.fg));
  CTransytFileData deck = n.Deck(1, true);
  CTransytCards::CCardIter it(deck.GetCards());
  for (const CTransytCard* c = it.First(); c; c = it.Next()) {
    if (c->GetCardNumber() == 103) continue;  // the node's non-signal links: ignored links stay there
    // Fields are compared whatever they mean, and the sign is dropped because link numbers can be
    // negative. Another value of 14 put into this network, a time or a flow, would fail here too
    // unless it stood on a card left out of the check.
    for (int end = 10; end <= 80; end += 5)
      if (c->GetCardNumber() != 1 && c->GetCardNumber() != 36) {
        EXPECT_NE(std::abs(c->GetFieldValue(end)), 14) << c->FormatLine();
      }
  }
  // The slot of the ignored link is written as 0 and the others keep their places.
  EXPECT_EQ(Values(it.FindFirst(35), 25), (std::vector<int>{11, 0, 0, 21}));
}
