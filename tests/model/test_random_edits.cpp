// Thousands of random valid edits on one network, with the model's invariants checked after each.
// Built and run under AddressSanitizer and UndefinedBehaviorSanitizer by the test script too.
#include <memory>
#include <random>

#include "model/master_link.h"
#include "model/model_invariants.h"
#include "random_network_editor.h"
#include "signal_fixture.h"

namespace {

using random_network::CRandomEditor;

class RandomEdits : public ::testing::TestWithParam<unsigned> {
protected:
  // The test body changes TranVersion in the shared preferences object.
  PreferencesGuard prefs;
};

TEST_P(RandomEdits, InvariantsHoldAfterEveryEdit) {
  // The seeds below give remainders 1, 2, 0, 2, 2 and 1, so versions 0, 1 and 2 are all exercised.
  Preferences().TranVersion = static_cast<int>(GetParam() % 3);
  CKelvorNetwork net(true);
  CRandomEditor editor(net, GetParam());
  net.SetCurrentFlowGroup(net.GetFlowGroups().InsertFlowGroup(1, -1, true));
  int maxRuns = 0, maxRunning = 0, maxLinks = 0, maxConnectors = 0;
  for (int step = 0; step < 4000; ++step) {
    editor.Step();
    const std::vector<std::string> problems = CheckModelInvariants(net);
    // Stops at the first broken step, and the seed and step in the message locate it. front() is
    // evaluated only when the assertion fails, so it is not called on an empty list.
    ASSERT_TRUE(problems.empty()) << "seed " << GetParam() << ", step " << step << ": " << problems.front();
    int runs = 0, running = 0;
    for (auto& [number, n] : net.GetNodes()->ByNumber())
      if (CSignalNodeControl* c = static_cast<CKelvorNode*>(n)->GetSignalNodeControl()) {
        for (auto& [fg, data] : c->GetTimingDatas().Entries()) runs += data->GetSequence().GetCount();
        for (int s = 1; s <= c->GetStages().GetCount(); ++s)
          running += static_cast<int>(c->GetStages().GetStage(s)->GetRunningLinks().size());
      }
    // Peaks are kept because the network need not still be this large at the last step.
    maxRuns = std::max(maxRuns, runs);
    maxRunning = std::max(maxRunning, running);
    maxLinks = std::max(maxLinks, net.GetLinks()->GetCount());
    maxConnectors = std::max(maxConnectors, net.GetLinkConnectors()->GetCount());
  }
  // The edits must have built networks worth checking.
  EXPECT_GT(maxLinks, 20);
  EXPECT_GT(maxConnectors, 5);
  EXPECT_GT(maxRuns, 20);
  EXPECT_GT(maxRunning, 10);
}

// The checker itself must notice a broken model.
TEST_F(SignalTest, InvariantCheckerReportsBreaches) {
  EXPECT_TRUE(CheckModelInvariants(net).empty());
  CMasterLink* m = Major(1, node);
  CChildLink* c = Minor(2, m);
  CMasterLink* other = Major(3, node);
  CKelvorLinkConnector* k = Connect(m, other);
  CStage* s = Stage();
  Runs({s, s}, {30, 30});
  EXPECT_TRUE(CheckModelInvariants(net).empty());
  // Three separate breaches are made: a connector taken from its inflow list, run lengths of 40 +
  // 30 = 70 in a 60 s cycle, and a minor link taken from its major link. The checker reports them
  // in its own order, not in the order they were made.
  other->GetInflowList()->RemoveConnector(k);
  Seq().GetStageRun(1)->SetLength(40);
  m->GetChildLinks().RemoveChildLink(c);
  const std::vector<std::string> problems = CheckModelInvariants(net);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "minor link 2 stands in 0 major link lists");
  EXPECT_EQ(problems[1], "connector missing from link 3's inflows");
  EXPECT_EQ(problems[2], "runs at node 1 add up to 70 in a cycle of 60");
  // The connector goes back into the list before the test ends, while the other two breaches stay.
  other->GetInflowList()->AddConnector(k);
}

// The seed alone drives the editor, so a failing case can be run again by itself.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 2u, 3u, 17u, 2024u, 99991u));

}  // namespace
