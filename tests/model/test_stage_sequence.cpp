#include <random>

#include "model/master_link.h"
#include "signal_fixture.h"

// --- Fitting to the cycle time ---

struct FitCase {
  std::vector<int> lengths;
  std::vector<int> minimums;
  bool result;
  std::vector<int> fitted;
};

class Fitting : public SignalTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(Fitting, TakesExcessInPositionOrder) {
  const FitCase& c = GetParam();
  std::vector<CStage*> stages;
  for (int m : c.minimums) stages.push_back(Stage(m));
  Runs(stages, c.lengths);
  EXPECT_EQ(Seq().FitLengthsToCycleTime(), c.result);
  EXPECT_EQ(Lengths(), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fitting,
                         ::testing::Values(FitCase{{20, 30}, {0, 0}, true, {30, 30}},
                                           FitCase{{30, 25, 20}, {10, 20, 5}, true, {15, 25, 20}},
                                           FitCase{{12, 25, 40}, {10, 20, 5}, true, {10, 20, 30}},
                                           FitCase{{5, 25, 40}, {10, 20, 5}, true, {10, 20, 30}},
                                           FitCase{{30, 30}, {40, 30}, false, {30, 30}},
                                           FitCase{{30, 30}, {0, 0}, true, {30, 30}}),
                         CaseIndexName());

TEST_F(SignalTest, EnsuringMinimumsTakesFromFollowingRuns) {
  CStage* a = Stage(10);
  CStage* b = Stage(20);
  CStage* c = Stage(5);
  Runs({a, b, c}, {5, 10, 45});
  EXPECT_TRUE(Seq().EnsureMinimumLengths());
  EXPECT_EQ(Lengths(), (std::vector<int>{10, 20, 30}));
  c->SetMinimum(40);  // 10 + 20 + 40 > 60
  EXPECT_FALSE(Seq().EnsureMinimumLengths());
  EXPECT_EQ(Lengths(), (std::vector<int>{10, 20, 30}));
  EXPECT_FALSE(Seq().FitLengthsToCycleTime());
}

TEST_F(SignalTest, OffsetAndCycleOfDoubleCycledNode) {
  CStage* a = Stage();
  Runs({a}, {60});
  struct {
    int set, stored;
  } offsets[] = {{-5, 55}, {125, 5}, {60, 0}, {59, 59}};
  for (auto& o : offsets) {
    EXPECT_EQ(Seq().SetOffset(o.set), 60);
    EXPECT_EQ(Seq().GetOffset(), o.stored) << o.set;
  }
  net.SetCycleTime(fg, 90, false);
  control->GetTimingData(fg)->SetDoubleCycled(true, true);
  EXPECT_EQ(Seq().GetCycleTime(), 45);
  EXPECT_EQ(Lengths(), (std::vector<int>{45}));
  net.SetCycleTime(fg, 0, false);
  Seq().SetOffset(17);
  EXPECT_EQ(Seq().GetOffset(), 0);
}

// --- Moving a stage change: every row of the case table ---

struct MoveCase {
  const char* row;
  std::vector<int> lengths;
  int offset;
  int run;
  int t;
  std::vector<int> after;
  int offsetAfter;
};

class MoveStartTo : public SignalTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveStartTo, ShiftsTimeBetweenPreviousRunAndThisOne) {
  const MoveCase& c = GetParam();
  std::vector<CStage*> stages;
  for (std::size_t i = 0; i < c.lengths.size(); ++i) stages.push_back(Stage());
  Runs(stages, c.lengths, c.offset);
  Seq().GetStageRun(c.run)->MoveStartTo(c.t);
  EXPECT_EQ(Lengths(), c.after) << c.row;
  EXPECT_EQ(Seq().GetOffset(), c.offsetAfter) << c.row;
  EXPECT_EQ(Seq().GetSumOfLengths(), 60) << c.row;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveStartTo,
    ::testing::Values(
        // One run: only the offset moves, the run keeps the whole cycle.
        MoveCase{"one run", {60}, 0, 1, 10, {60}, 10},
        // Two runs.
        MoveCase{"t = sp, L = Lp", {30, 30}, 0, 2, 0, {60, 0}, 0},
        MoveCase{"t = sp, L > Lp", {20, 40}, 0, 2, 0, {0, 60}, 0},
        MoveCase{"sp = s, L = 0, t >= s", {60, 0}, 0, 2, 10, {10, 50}, 0},
        MoveCase{"sp = s, L = 0, t < s", {60, 0}, 20, 2, 10, {50, 10}, 20},
        MoveCase{"sp = s, L > 0, t >= s", {0, 60}, 0, 2, 10, {10, 50}, 0},
        MoveCase{"sp = s, L > 0, t < s", {0, 60}, 20, 2, 10, {50, 10}, 20},
        MoveCase{"sp < s, t < sp", {20, 40}, 10, 2, 5, {55, 5}, 10},
        MoveCase{"sp < s, t >= sp", {20, 40}, 10, 2, 40, {30, 30}, 10},
        MoveCase{"sp > s, t >= sp", {20, 40}, 10, 1, 35, {55, 5}, 35},
        MoveCase{"sp > s, t < sp", {20, 40}, 10, 1, 5, {25, 35}, 5},
        // Three or more runs.
        MoveCase{"all equal, L > 0, t > s", {0, 60, 0}, 0, 2, 10, {10, 50, 0}, 0},
        MoveCase{"all equal, L > 0, t <= s", {0, 60, 0}, 20, 2, 10, {50, 10, 0}, 20},
        MoveCase{"all equal, L = 0, t <= s", {60, 0, 0}, 20, 2, 10, {50, 10, 0}, 20},
        MoveCase{"all equal, L = 0, t > s", {60, 0, 0}, 20, 2, 30, {10, 50, 0}, 20},
        MoveCase{"sp <= s <= sn", {20, 20, 20}, 0, 2, 25, {25, 15, 20}, 0},
        MoveCase{"s < sp, s <= sn, across the cycle end", {20, 20, 20}, 0, 1, 55, {25, 20, 15}, 55},
        MoveCase{"s < sp, s <= sn, inside", {20, 20, 20}, 0, 1, 5, {15, 20, 25}, 5},
        MoveCase{"s > sn, across the cycle end", {20, 20, 20}, 10, 3, 5, {20, 35, 5}, 10},
        MoveCase{"s > sn, inside", {20, 20, 20}, 10, 3, 55, {20, 25, 15}, 10}),
    CaseIndexName());

TEST_F(SignalTest, MoveStartToRefusedByMinimumChangesNothing) {
  CStage* a = Stage();
  CStage* b = Stage(5);
  Runs({a, b}, {30, 30});
  Seq().GetStageRun(2)->MoveStartTo(0);
  EXPECT_EQ(Lengths(), (std::vector<int>{30, 30}));
}

TEST_F(SignalTest, TransferLengthRestoresOnRefusal) {
  CStage* a = Stage(10);
  CStage* b = Stage();
  Runs({a, b}, {20, 40});
  CStageRun* r1 = Seq().GetStageRun(1);
  CStageRun* r2 = Seq().GetStageRun(2);
  EXPECT_FALSE(Seq().TransferLength(r1, r2, 15));  // r1 would fall below its minimum
  EXPECT_EQ(Lengths(), (std::vector<int>{20, 40}));
  EXPECT_TRUE(Seq().TransferLength(r1, r2, -5));
  EXPECT_EQ(Lengths(), (std::vector<int>{25, 35}));
  EXPECT_TRUE(Seq().TransferLength(r2, r2, 5));  // the same run: the second write decides
  EXPECT_EQ(Lengths(), (std::vector<int>{25, 30}));
}

// --- Link runs from the sequence ---

TEST_F(SignalTest, LinkRunsFoundFromTheFirstStart) {
  CMasterLink* a = SigLink(1);
  CMasterLink* all = SigLink(2);
  CMasterLink* none = SigLink(3);
  CStage* sa = Stage();
  CStage* sb = Stage();
  sa->AddLink(a, false);
  sa->AddLink(all, false);
  sb->AddLink(all, false);
  Runs({sa, sb, sa}, {20, 20, 20});
  CLinkRuns* ra = Seq().FindLinkRuns(a);
  ASSERT_EQ(ra->GetCount(), 1);
  EXPECT_EQ(ra->GetLinkRun(1)->GetFirstRun()->GetPosition(), 3);
  EXPECT_EQ(ra->GetLinkRun(1)->GetLastRun()->GetPosition(), 1);
  EXPECT_EQ(ra->GetLinkRun(1)->GetStartTime(false), 40);
  EXPECT_EQ(ra->GetLinkRun(1)->GetEndTime(false), 20);
  EXPECT_EQ(ra->GetLinkRun(1)->GetDuration(false), 40);
  CLinkRun* full = Seq().FindLinkRuns(all)->GetLinkRun(1);
  EXPECT_TRUE(full->RunsAllCycle());
  EXPECT_EQ(full->GetStartTime(true), 0);
  EXPECT_EQ(full->GetEndTime(true), 60);
  EXPECT_EQ(full->GetDuration(true), 60);
  EXPECT_EQ(Seq().FindLinkRuns(none)->GetCount(), 0);
  EXPECT_EQ(Seq().FindLinkRuns(none)->GetLinkRun(0), nullptr);
  EXPECT_TRUE(all->RunsAllCycle(fg));
  EXPECT_FALSE(a->RunsAllCycle(fg));
}

TEST_F(SignalTest, LinkRunTimesWithLags) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s2->AddLink(l, false);
  Runs({s1, s2, s3}, {10, 30, 20});
  control->GetLinkDelays().AddDelay(s1, s2, l)->SetValue(3);
  control->GetLinkDelays().AddDelay(s2, s3, l)->SetValue(2);
  CLinkRun* run = Seq().FindLinkRuns(l)->GetLinkRun(1);
  EXPECT_EQ(run->GetStartLag(false), 3);
  EXPECT_EQ(run->GetEndLag(false), 2);
  EXPECT_EQ(run->GetDuration(false), 29);
  EXPECT_EQ(run->GetStartTime(false), 13);
  EXPECT_EQ(run->GetEndTime(false), 42);
  Seq().SetOffset(30);  // the end wraps past the cycle end
  EXPECT_EQ(run->GetStartTime(false), 43);
  EXPECT_EQ(run->GetEndTime(false), 12);
  // A bonus green moves the green without touching the lags TRANSYT's interstage uses.
  control->GetBonusGreens().AddDelay(s2, s3, l)->SetValue(-5);
  EXPECT_EQ(run->GetEndLag(true), -3);
  EXPECT_EQ(run->GetEndLag(false), 2);
  CNetworkValidationErrors errors(&net);
  run->Validate(fg, &errors);
  ASSERT_GE(errors.GetCount(), 1);
  EXPECT_EQ(errors.GetError(0)->GetText(),
            "A negative End Bonus Green results in link 1 ending before the stage change point, and therefore cannot "
            "be run in TRANSYT.");
  EXPECT_EQ(errors.GetError(0)->GetSeverity(), 2);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 8);
}

TEST_F(SignalTest, StartLagLongerThanGreenGivesNoGreenTime) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s2->AddLink(l, false);
  Runs({s1, s2}, {50, 10});
  control->GetLinkDelays().AddDelay(s1, s2, l)->SetValue(15);
  CLinkRun* run = Seq().FindLinkRuns(l)->GetLinkRun(1);
  EXPECT_EQ(run->GetDuration(true), 0);
  EXPECT_EQ(run->GetEndTime(true), run->GetStartTime(true));
  CNetworkValidationErrors errors(&net);
  run->Validate(fg, &errors);
  bool found = false;
  for (int i = 0; i < errors.GetCount(); ++i)
    found |= errors.GetError(i)->GetText() == "Link 1 has no green time from stage 2 to 1.";
  EXPECT_TRUE(found);
}

// Link a runs in stage 2, b in stage 3, wrap in stage 1 and whole in every stage.
class WrapAndWholeCycleTest : public SignalTest {
protected:
  CMasterLink *a = nullptr, *b = nullptr, *wrap = nullptr, *whole = nullptr;
  CStage *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;

  void SetUp() override {
    SignalTest::SetUp();
    a = SigLink(1);
    b = SigLink(2);
    wrap = SigLink(3);
    whole = SigLink(4);
    s1 = Stage();
    s2 = Stage();
    s3 = Stage();
    s1->AddLink(wrap, false);
    s2->AddLink(a, false);
    s3->AddLink(b, false);
    for (CStage* s : {s1, s2, s3}) s->AddLink(whole, false);
  }
  CLinkRun* FirstRun(CMasterLink* l) { return Seq().FindLinkRuns(l)->GetLinkRun(1); }
};

TEST_F(WrapAndWholeCycleTest, OverlapsIncludingWrapAndWholeCycle) {
  Runs({s1, s2, s3, s1}, {10, 20, 20, 10});  // a [10,30), b [30,50), wrap [50,10)
  EXPECT_FALSE(FirstRun(a)->Overlaps(FirstRun(b)));
  EXPECT_FALSE(FirstRun(b)->Overlaps(FirstRun(a)));
  EXPECT_FALSE(FirstRun(wrap)->Overlaps(FirstRun(a)));
  // A green filling the cycle overlaps every green, in both orders.
  for (CMasterLink* l : {a, b, wrap}) {
    EXPECT_TRUE(FirstRun(whole)->Overlaps(FirstRun(l)));
    EXPECT_TRUE(FirstRun(l)->Overlaps(FirstRun(whole)));
  }
  control->GetBonusGreens().AddDelay(s1, s2, wrap)->SetValue(5);  // wrap now ends at 15
  EXPECT_TRUE(FirstRun(wrap)->Overlaps(FirstRun(a)));
  EXPECT_TRUE(FirstRun(a)->Overlaps(FirstRun(wrap)));
  control->GetBonusGreens().AddDelay(s2, s3, a)->SetValue(5);  // a [10,35) against b [30,50)
  EXPECT_TRUE(FirstRun(a)->Overlaps(FirstRun(b)));
}

// The green worked out at once (for checking every pair of links) is the one its parts give, with
// lags, bonus greens both ways, a start lag that eats the green, a wrap and a whole cycle.
TEST_F(WrapAndWholeCycleTest, GreenWorkedOutAtOnceAgreesWithItsParts) {
  control->GetLinkIntergreens().SetIntergreen(wrap, a, 4, false);
  control->GetLinkIntergreens().SetIntergreen(a, b, 3, false);
  const auto expectAgreement = [&](const char* what) {
    for (CMasterLink* l : {a, b, wrap, whole}) {
      const CLinkRuns* runs = Seq().FindLinkRuns(l);
      ASSERT_TRUE(runs) << what;
      for (int i = 1; i <= runs->GetCount(); ++i) {
        const CLinkRun* run = runs->GetLinkRun(i);
        const CLinkRun::CGreen green = run->GetGreen();
        EXPECT_EQ(green.duration, run->GetDuration(true)) << what << " link " << l->GetNumber();
        EXPECT_EQ(green.start, run->GetStartTime(true)) << what << " link " << l->GetNumber();
        EXPECT_EQ(green.end, run->GetEndTime(true)) << what << " link " << l->GetNumber();
      }
    }
  };
  Runs({s1, s2, s3, s1}, {10, 20, 20, 10}, 7);
  expectAgreement("plain");
  control->GetBonusGreens().AddDelay(s1, s2, wrap)->SetValue(5);
  control->GetBonusGreens().AddDelay(s2, s3, a)->SetValue(-3);
  control->GetLinkDelays().AddDelay(s2, s3, b)->SetValue(2);
  expectAgreement("bonus greens and a delay");
  control->GetLinkDelays().AddDelay(s1, s2, a)->SetValue(25);
  expectAgreement("a start lag longer than the green");
  Runs({s1, s2, s3}, {0, 30, 30}, 59);
  expectAgreement("a zero-length run and an offset");
}

TEST_F(SignalTest, SignalStateAtTime) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s2->AddLink(l, false);
  Runs({s1, s2}, {40, 20}, 10);  // green from 50 to 10
  struct {
    int t, state;
  } cases[] = {{55, 1}, {5, 1}, {30, 0}, {65, 1}, {10, 0}, {50, 1}, {-5, 1}};
  for (auto& c : cases) EXPECT_EQ(l->GetSignalStateAtTime(fg, c.t), c.state) << c.t;
  CMasterLink* unsignalled = Major(2, node);
  EXPECT_EQ(unsignalled->GetSignalStateAtTime(fg, 0), 2);
}

TEST_F(SignalTest, FirstRunInCycle) {
  CStage* a = Stage();
  CStage* b = Stage();
  CStage* c = Stage();
  Runs({a, b, c}, {20, 20, 20}, 30);
  EXPECT_EQ(Seq().GetFirstRunInCycle()->GetPosition(), 3);  // starts at 30, 50, 10
  Runs({a, b, c}, {0, 20, 40}, 10);  // runs 1 and 2 start together; the empty run 1 comes first
  EXPECT_EQ(Seq().GetFirstRunInCycle()->GetPosition(), 1);
  Runs({a, b, c}, {60, 0, 0}, 10);  // every run starts at 10: after the run that fills the cycle
  EXPECT_EQ(Seq().GetFirstRunInCycle()->GetPosition(), 2);
}

// The loader fits read lengths in one pass over the runs' minimums (FitReadLengths); it must
// leave every sequence as FitLengthsToCycleTime, EnsureMinimumLengths and, when the runs still
// do not add up, ForceLengthsToCycleTime do one after another, and say the same about whether the
// minimums fit. Random stage orders, minimums, intergreens, lengths (negative too) and cycles.
TEST_F(SignalTest, FittingReadLengthsInOnePassAgreesWithTheThreeSteps) {
  CMasterLink* links[3] = {SigLink(11, 4, false), SigLink(12, 0), SigLink(13, 7)};
  CStage* stages[4] = {Stage(3), Stage(0), Stage(12), Stage(1)};
  stages[0]->AddLink(links[0], false);
  stages[1]->AddLink(links[1], false);
  stages[2]->AddLink(links[2], false);
  stages[3]->AddLink(links[0], false);
  control->GetLinkIntergreens().SetIntergreen(links[0], links[1], 5, false);
  control->GetLinkIntergreens().SetIntergreen(links[1], links[2], 6, false);
  control->GetLinkIntergreens().SetIntergreen(links[2], links[0], 4, false);
  std::mt19937 random(65);
  std::uniform_int_distribution<int> count(0, 7), stage(0, 3), length(-20, 70), cycle(30, 120);
  CStageRunMinimums minimums;
  for (int trial = 0; trial < 400; ++trial) {
    net.SetCycleTime(fg, cycle(random), false);
    std::vector<CStage*> order;
    std::vector<int> lengths;
    for (int i = count(random); i > 0; --i) {
      order.push_back(stages[stage(random)]);
      lengths.push_back(length(random));
    }
    Runs(order, lengths);
    Seq().FitLengthsToCycleTime();
    const bool fits = Seq().EnsureMinimumLengths();
    if (Seq().GetSumOfLengths() != Seq().GetCycleTime()) Seq().ForceLengthsToCycleTime();
    const std::vector<int> expected = Lengths();
    Runs(order, lengths);
    EXPECT_EQ(Seq().FitReadLengths(minimums), fits) << "trial " << trial;
    EXPECT_EQ(Lengths(), expected) << "trial " << trial;
  }
}

// Deleting a stage, or its run from a sequence, changes the stage changes of the runs around it:
// the run that now follows another stage may need a longer interstage than it has, or the
// minimums may no longer fit the cycle. The sequence left behind obeys what the loader makes of
// read lengths (FitReadLengths), so that what the person sees is what a save reads back. Links
// 11, 12, 13 run in stages a, b, c; 12 and 13 start 2 s after the link before them, 13 after 11 at 9 s.
class DeletingARun : public SignalTest {
protected:
  CStage* a = nullptr;
  CStage* b = nullptr;
  CStage* c = nullptr;
  CMasterLink* links[3] = {};
  void SetUp() override {
    SignalTest::SetUp();
    links[0] = SigLink(11);
    links[1] = SigLink(12);
    links[2] = SigLink(13);
    a = Stage();
    b = Stage();
    c = Stage();
    a->AddLink(links[0], false);
    b->AddLink(links[1], false);
    c->AddLink(links[2], false);
    CLinkIntergreens& intergreens = control->GetLinkIntergreens();
    intergreens.SetIntergreen(links[0], links[1], 2, false);
    intergreens.SetIntergreen(links[1], links[2], 2, false);
    intergreens.SetIntergreen(links[2], links[0], 2, false);
    intergreens.SetIntergreen(links[0], links[2], 9, false);
  }
  // The lengths the loader makes of these runs: they must be the ones the deletion left.
  std::vector<int> AsRead() {
    std::vector<CStage*> stages;
    CStageSequence::CStageRunIter it(Seq());
    for (CStageRun* r = it.First(); r; r = it.Next()) stages.push_back(r->GetStage());
    const std::vector<int> left = Lengths();
    CStageRunMinimums minimums;
    Runs(stages, left, Seq().GetOffset());
    Seq().FitReadLengths(minimums);
    const std::vector<int> read = Lengths();
    Runs(stages, left, Seq().GetOffset());
    return read;
  }
};

TEST_F(DeletingARun, LeavesTheLengthsTheLoaderReadsBack) {
  struct {
    const char* what;
    int aMinimum;
    std::vector<int> before;
    std::vector<int> after;
  } cases[] = {
      // c now follows a: its minimum rises from 2 to 9 and it takes the 4 s it lacks from a.
      {"the run after it needs a longer interstage", 0, {40, 15, 5}, {51, 9}},
      // a's minimum 55 and c's 9 no longer fit the 60 s cycle: the runs still add up to it.
      {"the minimums no longer fit the cycle", 55, {55, 3, 2}, {58, 2}},
  };
  for (const auto& c0 : cases) {
    for (const bool wholeStage : {false, true}) {
      SCOPED_TRACE(std::string(c0.what) + (wholeStage ? ", Delete Stage" : ", run deleted from the sequence"));
      a->SetMinimum(c0.aMinimum);
      Runs({a, b, c}, c0.before);
      if (wholeStage) {
        ASSERT_TRUE(control->GetStages().DeleteStage(2));
      } else {
        ASSERT_TRUE(Seq().DeleteStageRun(2));
      }
      EXPECT_EQ(Lengths(), c0.after);
      EXPECT_EQ(AsRead(), Lengths());
      if (wholeStage) {
        // Stage b is gone: put a stage in its place for the next case.
        b = control->GetStages().InsertStage(2);
        b->AddLink(links[1], false);
      }
    }
  }
}
