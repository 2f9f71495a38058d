// The cycle-time optimisation over a real network: after the runs, whether they finished, were
// stopped or failed, the document saved with its TRANSYT results is byte for byte the one saved
// before.
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "transyt/cycle_time_opt_network.h"

#include "../cards/document_fixture.h"
#include "cards/card_output.h"
#include "cards/kelvor_file_writer.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/preferences.h"
#include "platform/file_system.h"
#include "transyt/transyt_run_network.h"
#include "test_cycle_time_opt_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvor;

namespace {

// The document as "Save with TRANSYT Results" writes it.
std::string Save(CKelvorDocContent& doc) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CKelvorFileWriterV1 writer(doc, output, "2, 13, 0, 0");
  CTransytStoredResultCards storedResults;
  // Only the address is handed over, so storedResults has to stay alive until Write is done; it
  // brings the TRANSYT results into the saved bytes.
  writer.SetStoredResults(&storedResults);
  // EXPECT, not ASSERT: an ASSERT macro returns without a value and cannot stand in a function
  // returning a string. A failed write is recorded and the bytes are returned all the same.
  EXPECT_TRUE(writer.Write(false, true, SaveTypeDocument));
  return bytes;
}

// Results of an earlier Run TRANSYT in the flow group, as the result readers leave them.
void GiveResults(CKelvorNetwork& net, int fg) {
  CTransytResult* result = net.GetTransytResults().GetOrAddResult(fg);
  result->PrtText() = "TRANSYT STAND-IN\nFINAL SETTINGS\n";
  int set = 0;
  for (std::vector<int> changes : {std::vector<int>{5, 40}, std::vector<int>{12, 52}}) {
    // The post-increment names the sets in turn: the first pass (changes at 5 and 40) makes the
    // initial settings, the second (12 and 52) the final ones.
    CTransytResultSet* s = result->AddResultSet(set++ == 0 ? "Initial Settings" : "Final Settings");
    CTransytNodeResult* node = s->AddNodeResult(std::make_unique<CTransytNodeResult>(1));
    for (int time : changes) node->AddStageChangeTime(time);
  }
  CTransytResultSet* final = result->GetFinalResultSet();
  final->GetAllLinkTotals().performanceIndex = 1234;
  final->GetAllLinkTotals().valid = true;
  result->SetRunCycleTime(90);
  result->SetRunSteps(45);
  result->SetHasResults(true);
  result->SetUpToDate(true);
  result->SetRunStatus(CTransytResult::ResultsPresent);
}

// One way for the optimisation to end. The test asks for throwingDeck first and then stopAfter, so
// a case sets at most one of them; with both at 0 the runs go to the end. The text in what becomes
// the last part of the test's name, so it must be unique and made of letters and digits.
struct Ending {
  const char* what;
  int stopAfter;     // Abort after this many runs; 0 never
  int throwingDeck;  // building this deck fails; 0 never
};

class CycleTimeOptOnNetwork : public ::testing::TestWithParam<Ending> {
protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so this must be an array of its own and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kelvor-cycleopt-net-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = std::string(pattern) + "/";
    // Three signalled nodes of two stages in two flow groups of cycle 90.
    document_fixture::BuildLargeNetwork(doc, 3, 2);
  }
  void TearDown() override {
    RemoveTransytInstanceFolders();
    RemoveTree(m_dir);
  }
  std::string m_dir;
  CKelvorDocContent doc;
};

TEST_P(CycleTimeOptOnNetwork, TheNetworkIsSavedAsBeforeWhateverTheEnding) {
  const Ending& e = GetParam();
  CKelvorNetwork& net = doc.GetNetwork();
  const int fg = net.GetFlowGroups().GetFlowGroup(1)->GetId();
  // Timings of the user's own that no refit would give back: uneven runs, node 3 double-cycled.
  net.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetSequence(fg)->GetStageRun(1)->SetLength(30);
  net.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetSequence(fg)->GetStageRun(2)->SetLength(60);
  net.GetNodes()->FindNode(3)->GetSignalNodeControl()->GetTimingData(fg)->SetDoubleCycled(true, true);
  net.SetNumberOfSteps(fg, 45, true);
  GiveResults(net, fg);
  // The reference is taken after the last edit of timings and results and before anything of the
  // optimisation, so a difference at the end can only come from the optimisation.
  const std::string before = Save(doc);
  // Without the earlier results in the text, the comparison at the end would say nothing about
  // them.
  ASSERT_NE(before.find("TRANSYT STAND-IN"), std::string::npos);

  CCycleTimeOptCombinations* combos = net.GetCycleTimeOptCombinations(fg);
  ASSERT_TRUE(combos);
  combos->AddNode(1);
  combos->AddNode(2);
  combos->SetMinimumCycleTime(60);
  combos->SetMaximumCycleTime(72);
  CKelvorCycleTimeOptNetwork adapter(net);
  combos->Generate(&adapter);
  // Cycle times 60, 64, 68 and 72, each with no node, node 1 and node 2 double-cycled: 4 x 3 = 12.
  ASSERT_EQ(combos->GetCount(), 12);

  CLockingDocument lockDoc;
  CProgressLatch progress;
  CCycleTimeOptRunner runner(combos, &adapter, &progress, "Ring road.kvr", &lockDoc);
  runner.SetPreferences(StandInPreferences(m_dir + "temp/"));
  int decks = 0;
  std::vector<std::pair<int, bool>> seen;  // cycle time and node 1's double cycling at each deck
  runner.SetDeckBuilder(adapter.MakeDeckBuilder([&](CKelvorNetwork& network, int flowGroupId) {
    // Counted before the check, so decks are numbered from 1 and a throwingDeck of 0 never
    // matches. The failing deck leaves no entry in seen.
    if (++decks == e.throwingDeck) throw std::runtime_error("The TRANSYT file cannot be built");
    const int cycle = network.GetNetworkFlowGroup(flowGroupId)->GetCycleTime();
    const bool double1 = network.GetNodes()->FindNode(1)->GetSignalNodeControl()->GetTimingData(flowGroupId)->IsDoubleCycled();
    const bool double2 = network.GetNodes()->FindNode(2)->GetSignalNodeControl()->GetTimingData(flowGroupId)->IsDoubleCycled();
    seen.emplace_back(cycle, double1);
    return StandInDeck(cycle, network.GetNetworkFlowGroup(flowGroupId)->GetNumberOfSteps(), (double1 ? 1 : 0) | (double2 ? 2 : 0));
  }));
  // Set before Start because the worker calls it without a lock. Stop is called from within the
  // report of run n, while the worker is held in the callback, so it falls at the same run each
  // time.
  progress.onRun = [&](int n) {
    if (n == e.stopAfter) runner.Stop();
  };
  ASSERT_TRUE(runner.Start(fg));
  progress.WaitForEnd();
  // The closing message can arrive while the worker is still finishing. The latch's counters,
  // decks and seen are read without a lock, so the checks wait for the join.
  runner.Join();

  EXPECT_EQ(progress.Finished() + progress.Stopped() + progress.Failed(), 1);
  EXPECT_EQ(Save(doc), before);
  if (e.throwingDeck) {
    EXPECT_EQ(progress.Failed(), 1);
    EXPECT_EQ(progress.FailDetail(), "The TRANSYT file cannot be built");
  } else if (e.stopAfter) {
    EXPECT_EQ(progress.Stopped(), 1);
    EXPECT_EQ(decks, e.stopAfter);
  } else {
    ASSERT_EQ(progress.Finished(), 1) << progress.FailDetail();
    // Cycle time is the outer loop. The third entry of each cycle time looks like the first
    // because seen records node 1 and the third run double-cycles node 2.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{60, false}, {60, true}, {60, false}, {64, false}, {64, true},
                                                         {64, false}, {68, false}, {68, true}, {68, false}, {72, false},
                                                         {72, true}, {72, false}}));
    for (int i = 0; i < combos->GetCount(); ++i) EXPECT_TRUE(combos->GetAt(i)->GetResult().GetFinalResultSet());
  }
}

// Deck 4 is the first at 64 s, so the failure strikes after three whole runs; run 5 is the second
// at 64 s, with node 1 double-cycled.
INSTANTIATE_TEST_SUITE_P(Endings, CycleTimeOptOnNetwork,
                         ::testing::Values(Ending{"Finished", 0, 0}, Ending{"Stopped", 5, 0},
                                           Ending{"Failed", 0, 4}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.what); });

TEST(CycleTimeOptOnNetworkDecks, TheModelsOwnDecksRunWithTheStandIn) {
  char pattern[] = "/tmp/kelvor-cycleopt-deck-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = std::string(pattern) + "/";
  CKelvorDocContent doc;
  document_fixture::BuildLargeNetwork(doc, 3, 1);
  CKelvorNetwork& net = doc.GetNetwork();
  const int fg = net.GetFlowGroups().GetFlowGroup(1)->GetId();
  GiveResults(net, fg);
  const std::string before = Save(doc);
  CCycleTimeOptCombinations* combos = net.GetCycleTimeOptCombinations(fg);
  combos->AddNode(2);
  combos->SetMinimumCycleTime(60);
  combos->SetMaximumCycleTime(64);
  CKelvorCycleTimeOptNetwork adapter(net);
  combos->Generate(&adapter);

  CLockingDocument lockDoc;
  CProgressLatch progress;
  {
    CCycleTimeOptRunner runner(combos, &adapter, &progress, "Row of nodes", &lockDoc);
    // Decks are made for the TRANSYT version setting, here its default, TRANSYT 12.
    CPreferences prefs = StandInPreferences(dir + "temp/");
    // StandInPreferences fills the V11 settings alone; version 2 has its own folder, program and
    // temporary folder, so they are copied over.
    prefs.TranVersion = 2;
    prefs.TranV12Dir = prefs.TranV11Dir;
    prefs.TranV12ExeName = prefs.TranV11ExeName;
    prefs.TranV12TempDir = prefs.TranV11TempDir;
    runner.SetPreferences(prefs);
    runner.SetDeckBuilder(adapter.MakeDeckBuilder());
    ASSERT_TRUE(runner.Start(fg));
    progress.WaitForEnd();
  }
  ASSERT_EQ(progress.Finished(), 1) << progress.FailDetail();
  // Two cycle times (60 and 64), each without and with node 2 double-cycled.
  EXPECT_EQ(progress.Runs(), 4);
  for (int i = 0; i < combos->GetCount(); ++i) {
    const CCycleTimeOptCombination* c = combos->GetAt(i);
    ASSERT_TRUE(c->GetResult().GetFinalResultSet()) << c->GetDescription();
    EXPECT_EQ(c->GetResult().GetRunCycleTime(), c->GetCycleTime());
    EXPECT_TRUE(c->GetResult().GetFinalResultSet()->FindNodeResult(2)) << c->GetDescription();
  }
  EXPECT_EQ(Save(doc), before);
  RemoveTransytInstanceFolders();
  RemoveTree(dir);
}

// The optimisation's decks are made from the timings as they stand, also where "Re-use TRANSYT
// Initial Timings" has Run TRANSYT start from the previous run's: those belong to the cycle time
// the flow group was run at.
TEST(CycleTimeOptOnNetworkDecks, DecksTakeTheTimingsAsTheyStand) {
  CKelvorDocContent doc;
  document_fixture::BuildLargeNetwork(doc, 3, 1);
  CKelvorNetwork& net = doc.GetNetwork();
  const int fg = net.GetFlowGroups().GetFlowGroup(1)->GetId();
  GiveResults(net, fg);
  Preferences().KeepTransytInitialSettings = 1;
  net.SetOptimisationType(2, false);
  const std::vector<std::string> standing = TransytDeckAsItStands(net, fg).lines;
  // Shows that the setting has an effect here; without a difference the last comparison would hold
  // for either way of making the deck.
  EXPECT_NE(TransytDeckOfFlowGroup(net, fg).lines, standing) << "Run TRANSYT starts from the initial timings";
  CKelvorCycleTimeOptNetwork adapter(net);
  EXPECT_EQ(adapter.MakeDeckBuilder()(fg).lines, standing);
  // The preferences are shared by the whole test program and no guard puts them back here. The
  // checks above are EXPECTs, so this line is reached even when one fails.
  Preferences().KeepTransytInitialSettings = 0;
}

}  // namespace
