/*
 * Checks the signal data of a node: which links run in which stages, the delays and intergreens
 * between them, the stage sequence of each flow group and the cycle time it must fill. Links are
 * put into stages first, since delays and bonus greens are accepted only at changes where the link
 * starts or ends. These values give the interstages and minimum run lengths, which decide whether
 * a sequence fits its cycle. Many setters take a flag that turns their check on; tests pass false
 * to store a state that would be refused, and then validate it.
 */
#include "model/master_link.h"
#include "signal_fixture.h"

#include <set>

// The state comes from whether the link runs in the first stage, the second, both or neither, so
// swapping the stages turns a gain into a loss.
TEST_F(SignalTest, LinkChangeStates) {
  CMasterLink* l = SigLink(1);
  CStage* in = Stage();
  CStage* out = Stage();
  CStage* both = Stage();
  in->AddLink(l, false);
  both->AddLink(l, false);
  EXPECT_EQ(CSignalNodeControl::GetLinkChangeState(out, in, l), LinkGains);
  EXPECT_EQ(CSignalNodeControl::GetLinkChangeState(in, out, l), LinkLoses);
  EXPECT_EQ(CSignalNodeControl::GetLinkChangeState(in, both, l), LinkRunsThrough);
  EXPECT_EQ(CSignalNodeControl::GetLinkChangeState(out, out, l), LinkNotRunning);
  EXPECT_TRUE(CSignalNodeControl::IsStageChange(in, out));
  EXPECT_FALSE(CSignalNodeControl::IsStageChange(in, in));
}

TEST_F(SignalTest, InterstageFromIntergreenAndEndDelay) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s1->AddLink(a, false);
  s2->AddLink(b, false);
  control->GetLinkDelays().AddDelay(s1, s2, a)->SetValue(2);
  control->GetLinkIntergreens().SetIntergreen(a, b, 5, true);
  // Link a ends 2 s after the change and b must wait 5 s more, so b starts at 2 + 5 = 7. The
  // interstage is the longest lag at the change, here 7 against a's end lag of 2.
  EXPECT_EQ(control->GetIntergreenLag(s1, s2, b), 7);
  EXPECT_EQ(control->GetStartLag(s1, s2, b), 7);
  EXPECT_EQ(control->GetEndLag(s1, s2, a), 2);
  EXPECT_EQ(control->GetInterstage(s1, s2), 7);
  // An entered link delay larger than the intergreen lag sets the start lag.
  control->GetLinkDelays().AddDelay(s1, s2, b)->SetValue(9);
  // The start lag is the larger of the two values, max(7, 9) = 9, not their sum. The stage's own
  // GetInterstage takes the previous stage as its argument.
  EXPECT_EQ(control->GetStartLag(s1, s2, b), 9);
  EXPECT_EQ(s2->GetInterstage(s1), 9);
}

// The required length is what a stage must still run after the interstage, and the minimum run
// length includes the interstage. Link 2 starts right at the change and needs 7 s of green. The
// interstage covers 5 of them, so 2 remain and the minimum is 5 + 2 = 7.
TEST_F(SignalTest, RequiredAndMinimumRunLengths) {
  CMasterLink* other = SigLink(1);
  CMasterLink* l = SigLink(2, 7, true);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s1->AddLink(other, false);
  s2->AddLink(l, false);
  control->GetLinkDelays().AddDelay(s1, s2, other)->SetValue(5);  // interstage 1 -> 2 of 5
  EXPECT_EQ(s2->GetInterstage(s1), 5);
  EXPECT_EQ(s2->GetRequiredRunLength(s1, s3), 2);
  EXPECT_EQ(s2->GetMinimumRunLength(s1, s3), 7);
  // A stage minimum counts when it is the larger, here 9 against 7. Setting 0 takes it out again
  // for the steps below.
  s2->SetMinimum(9);
  EXPECT_EQ(s2->GetMinimumRunLength(s1, s3), 9);
  s2->SetMinimum(0);
  // Running on into stage 3 with the consecutive-stage flag: the minimum green no longer counts.
  s3->AddLink(l, false);
  EXPECT_EQ(s2->GetRequiredRunLength(s1, s3), 0);
  EXPECT_EQ(s2->GetMinimumRunLength(s1, s3), 5);
  // With the flag off, the link's 7 s count again even though it runs on into stage 3.
  l->GetSignalControl()->SetIgnoreMinGreenInConsecutiveStages(false, false);
  EXPECT_EQ(s2->GetMinimumRunLength(s1, s3), 7);
}

// With one stage in the sequence the stage follows itself, so there is no interstage and its links
// run on without a break. The link with the consecutive-stage flag then drops out with its 20 s,
// leaving the larger of the stage minimum 4 and the other link's 9.
TEST_F(SignalTest, OneRunSequenceMinimums) {
  CMasterLink* counted = SigLink(1, 9, false);
  CMasterLink* ignored = SigLink(2, 20, true);
  CStage* s = Stage(4);
  s->AddLink(counted, false);
  s->AddLink(ignored, false);
  EXPECT_EQ(s->GetInterstage(s), 0);
  EXPECT_EQ(s->GetMinimumRunLength(s, s), 9);
}

struct CanAddCase {
  const char* name;
  int code;
};

TEST_F(SignalTest, CanAddLinkCodes) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CMasterLink* c = SigLink(3);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s1->AddLink(a, false);
  // The same condition makes AddLink return false, whereas a cycle that is too short makes it
  // throw.
  EXPECT_EQ(s1->CanAddLink(a), CanAddLinkAlreadyRunning);
  EXPECT_FALSE(s1->AddLink(a, true));
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkYes);
  // Intergreens in either direction keep two links apart.
  control->GetLinkIntergreens().SetIntergreen(a, b, 5, true);
  EXPECT_EQ(s1->CanAddLink(b), CanAddLinkHasIntergreen);
  s2->AddLink(b, false);
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkHasIntergreen);
  // A value of -1 removes the intergreen, so the links may share a stage again.
  control->GetLinkIntergreens().SetIntergreen(a, b, -1, true);
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkYes);
  // A link delay or bonus green at a change where the link starts or ends.
  CLinkDelay* delay = control->GetLinkDelays().AddDelay(s1, s2, a);
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkYes);  // a value of 0 does not count
  delay->SetValue(3);
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkHasLinkDelay);
  delay->SetValue(0);
  // Any value other than 0 blocks the link, negative ones too.
  control->GetBonusGreens().AddDelay(s1, s2, a)->SetValue(-2);
  EXPECT_EQ(s2->CanAddLink(a), CanAddLinkHasBonusGreen);
  EXPECT_EQ(s2->CanAddLink(c), CanAddLinkYes);
}

TEST_F(SignalTest, RefusedAddLeavesEveryFlowGroupUnchanged) {
  const int fg2 = AddFlowGroup()->GetId();
  net.SetCycleTime(fg2, 30, false);
  CMasterLink* l = SigLink(1, 20);
  CStage* s1 = Stage(10);
  CStage* s2 = Stage(15);
  // The link brings a minimum green of 20 and stage 2 has a minimum of 15. Together they need 35
  // s, which fits in 60 but not in 30.
  Runs({s1, s2}, {30, 30});
  Runs({s1, s2}, {15, 15}, 0, fg2);
  // Run 1 needs 20 s with the link in it: fine in the 60 s flow group, too long for the 30 s one.
  try {
    s1->AddLink(l, true);
    FAIL();
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(),
                 "The Link cannot be added to the stage because the cycle time is not long enough in one or more Flow "
                 "Groups.");
  }
  // The refusal must come before anything is changed: the 60 s flow group could hold the link, yet
  // it too keeps its runs.
  EXPECT_FALSE(s1->IsLinkRunning(l));
  EXPECT_EQ(Lengths(), (std::vector<int>{30, 30}));
  EXPECT_EQ(Lengths(fg2), (std::vector<int>{15, 15}));
  // Where every cycle can hold it, short runs are lengthened from the following runs.
  net.SetCycleTime(fg2, 40, false);
  // The 10 s added to the cycle go to the first run.
  EXPECT_EQ(Lengths(fg2), (std::vector<int>{25, 15}));
  Runs({s1, s2}, {35, 25});
  // Run 1 has 12 s and needs 20, so it takes 8 from run 2, which drops from 28 to 20 and stays
  // above its minimum of 15.
  Runs({s1, s2}, {12, 28}, 0, fg2);
  EXPECT_TRUE(s1->AddLink(l, true));
  EXPECT_EQ(Lengths(fg2), (std::vector<int>{20, 20}));
  EXPECT_EQ(Seq(fg2).FindLinkRuns(l)->GetCount(), 1);
  // Without the check the link is added even when a cycle cannot hold it.
  EXPECT_TRUE(s2->AddLink(SigLink(2, 30), false));
}

// Once the link no longer runs in stage 1 it does not end at the changes to stages 2 and 3, so its
// link delay and bonus green there must go. Removing it from a stage where it does not run returns
// false.
TEST_F(SignalTest, RemovingLinkFromStageRemovesItsDelaysThere) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s1->AddLink(l, false);
  control->GetLinkDelays().AddDelay(s1, s2, l)->SetValue(2);
  control->GetBonusGreens().AddDelay(s1, s3, l)->SetValue(2);
  EXPECT_FALSE(s2->RemoveLink(l, true));
  EXPECT_TRUE(s1->RemoveLink(l, true));
  EXPECT_EQ(control->GetLinkDelays().GetCount(), 0);
  EXPECT_EQ(control->GetBonusGreens().GetCount(), 0);
}

TEST_F(SignalTest, InsertDeleteMoveStages) {
  Stage();
  Stage();
  // Inserting at 5 with two stages present also creates stages 3 and 4. Ids are handed out in
  // number order, so stage 3 has 1003 and stage 5 has 1005.
  CStage* fifth = control->GetStages().InsertStage(5);
  EXPECT_EQ(control->GetStages().GetCount(), 5);
  EXPECT_EQ(fifth->GetNumber(), 5);
  EXPECT_EQ(control->GetStages().GetStage(3)->GetId(), 1003);
  EXPECT_EQ(fifth->GetId(), 1005);
  EXPECT_EQ(control->GetStages().InsertStage(0), nullptr);
  // Moving changes the numbers while the stage objects stay the same, so pointers held by a caller
  // remain good.
  EXPECT_TRUE(control->GetStages().MoveStage(5, 1));
  EXPECT_EQ(control->GetStages().GetStage(1), fifth);
  EXPECT_TRUE(fifth->MoveToNumber(2));
  EXPECT_EQ(fifth->GetNumber(), 2);
  EXPECT_FALSE(control->GetStages().MoveStage(0, 1));
  EXPECT_FALSE(control->GetStages().DeleteStage(6));
}

// Deleting a stage takes out its runs in every flow group and all delays and bonus greens that
// name it. Later stages move down one number and keep their ids.
TEST_F(SignalTest, DeletingStageCascades) {
  const int fg2 = AddFlowGroup()->GetId();
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s1->AddLink(l, false);
  s3->AddLink(l, false);
  control->GetLinkDelays().AddDelay(s1, s2, l);
  control->GetLinkDelays().AddDelay(s2, s3, l);
  control->GetBonusGreens().AddDelay(s2, s1, l);
  Runs({s1, s2, s3, s2}, {15, 15, 15, 15});
  Runs({s2, s1}, {30, 30}, 0, fg2);
  const int s3Id = s3->GetId();
  EXPECT_TRUE(control->GetStages().DeleteStage(2));
  EXPECT_EQ(s3->GetNumber(), 2);
  EXPECT_EQ(s3->GetId(), s3Id);
  // Runs 2 and 4 are gone, leaving 15 + 15 = 30 of the 60 s. The missing 30 go to the first run,
  // giving 45 and 15.
  EXPECT_EQ(Lengths(), (std::vector<int>{45, 15}));  // refitted
  EXPECT_EQ(Seq().GetStageRun(2)->GetStage(), s3);
  EXPECT_EQ(Lengths(fg2), (std::vector<int>{60}));
  EXPECT_EQ(control->GetLinkDelays().GetCount(), 0);
  EXPECT_EQ(control->GetBonusGreens().GetCount(), 0);
}

// Deleting the link must clear it from both stages, from the intergreen table and from the link
// runs. One link run is left, that of the other link in stage 3.
TEST_F(SignalTest, DeletingSignalLinkThatRunsInSeveralStages) {
  CMasterLink* l = SigLink(1, 7);
  CMasterLink* other = SigLink(2, 7);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  for (CStage* s : {s1, s2}) s->AddLink(l, false);
  s3->AddLink(other, false);
  control->GetLinkIntergreens().SetIntergreen(l, other, 4, true);
  Runs({s1, s2, s3}, {20, 20, 20});
  EXPECT_TRUE(net.DeleteLink(l));
  EXPECT_FALSE(s1->IsLinkRunning(l));
  EXPECT_FALSE(s2->IsLinkRunning(l));
  EXPECT_EQ(control->GetLinkIntergreens().GetCount(), 0);
  EXPECT_EQ(Seq().GetAllLinkRuns().size(), 1u);
  // Losing the signal control takes the link out of the signal data too.
  other->SetControlType(ControlGiveWay, false);
  EXPECT_FALSE(s3->IsLinkRunning(other));
  EXPECT_EQ(Seq().GetAllLinkRuns().size(), 0u);
}

// Positions count from 1 and may be at most one past the last run. The first run fills the 60 s
// cycle, and a run added after it gets its minimum of 20 while the first shrinks to 40.
TEST_F(SignalTest, InsertingStageRuns) {
  CStage* s1 = Stage(10);
  CStage* s2 = Stage(20);
  CStage* s3 = Stage(40);
  EXPECT_EQ(Seq().InsertStage(2, s1), nullptr);  // past the end
  ASSERT_NE(Seq().InsertStage(1, s1), nullptr);
  EXPECT_EQ(Lengths(), (std::vector<int>{60}));
  ASSERT_NE(Seq().InsertStage(2, s2), nullptr);
  EXPECT_EQ(Lengths(), (std::vector<int>{40, 20}));
  // The minimums would add up to 10 + 20 + 40 = 70 in a 60 s cycle. The insertion throws and
  // leaves the lengths as they were.
  EXPECT_TRUE(Seq().IsCycleTooShortToInsert(3, s3));
  EXPECT_THROW(Seq().InsertStage(3, s3), CStageSequence::errCycleTimeNotLongEnoughForStage);
  EXPECT_EQ(Lengths(), (std::vector<int>{40, 20}));
  // Stage 2 a second time needs 20 + 10 + 20 = 50 s, which fits.
  EXPECT_FALSE(Seq().IsCycleTooShortToInsert(1, s2));
  // The sequence is a loop, so the run before the first is the last.
  EXPECT_EQ(Seq().GetRunBefore(1), Seq().GetStageRun(2));
}

TEST_F(SignalTest, MovingRunsChecksTheCycle) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s1->AddLink(a, false);
  s2->AddLink(b, false);
  s3->AddLink(a, false);
  Runs({s1, s2, s3, s2}, {15, 15, 15, 15});
  // Link a runs in stages 1 and 3 with stage 2 between them, which makes two separate greens until
  // the move brings those stages together.
  ASSERT_EQ(Seq().FindLinkRuns(a)->GetCount(), 2);
  EXPECT_TRUE(Seq().GetStageRun(3)->MoveToPosition(2, true));  // s1, s3, s2, s2: one green for a
  EXPECT_EQ(Seq().FindLinkRuns(a)->GetCount(), 1);
  EXPECT_FALSE(Seq().MoveStageRun(0, 2, true));
  // With an intergreen a -> b of 25 s every change from a to b needs 25 s: two such changes and
  // the 20 s minimum of stage 1 do not fit in 60 s.
  control->GetLinkIntergreens().SetIntergreen(a, b, 25, false);
  s1->SetMinimum(20);
  try {
    Seq().MoveStageRun(4, 2, true);
    FAIL();
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(),
                 "This stage sequence order cannot be set because the cycle time is not long enough in one or more "
                 "Flow Groups.");
  }
  // The refused move must restore the order as well as the lengths.
  EXPECT_EQ(Seq().GetStageRun(2)->GetStage(), s3);
  EXPECT_EQ(Seq().GetStageRun(4)->GetStage(), s2);
  EXPECT_EQ(Lengths(), (std::vector<int>{15, 15, 15, 15}));
}

// The new flow group takes over the double-cycling flag, the run lengths and the offset of 7.
TEST_F(SignalTest, FlowGroupCopyCopiesTimings) {
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  Runs({s1, s2}, {25, 35}, 7);
  control->GetTimingData(fg)->SetDoubleCycled(true, false);
  CFlowGroup* copy = net.GetFlowGroups().InsertFlowGroup(2, 1, false);
  CStageTimingData* data = control->GetTimingData(copy->GetId());
  EXPECT_TRUE(data->IsDoubleCycled());
  EXPECT_EQ(Lengths(copy->GetId()), Lengths());
  EXPECT_EQ(data->GetSequence().GetOffset(), Seq().GetOffset());
  // Copied runs get ids of their own, starting no lower than the source's next free id, so a run
  // id does not turn up in both sequences.
  EXPECT_GE(data->GetSequence().GetStageRun(1)->GetId(), Seq().GetNextRunId());
}

// --- Double cycling ---

TEST_F(SignalTest, DoubleCyclingChecks) {
  CStageTimingData* data = control->GetTimingData(fg);
  CStage* s1 = Stage(15);
  CStage* s2 = Stage(15);
  Runs({s1, s2}, {30, 30});
  // The odd cycle is stored unchecked, so that the double-cycling check is the one that refuses
  // it.
  net.SetCycleTime(fg, 61, false);
  EXPECT_EQ(Refusal([&] { data->SetDoubleCycled(true, true); }), "Cycle time must be even to allow double-cycling.");
  net.SetCycleTime(fg, 60, false);
  EXPECT_EQ(Refusal([&] { data->CheckDoubleCycling(true); }), "");
  // Minimums of 15 + 15 doubled give exactly 60, which is accepted. Now 15 + 16 = 31 doubled gives
  // 62, which is too much. Asking for single cycling passes either way.
  s2->SetMinimum(16);
  EXPECT_EQ(Refusal([&] { data->CheckDoubleCycling(true); }),
            "Cycle Time must be greater than twice the sum of stage minimums for this node to allow double-cycling.");
  EXPECT_EQ(Refusal([&] { data->CheckDoubleCycling(false); }), "");
  s2->SetMinimum(0);
  s1->SetMinimum(0);
  // The limit on runs depends on TranVersion: three for versions 0 and 1, five for version 2, and
  // no refusal of nine for version 3. Called with false, the check only returns the number of
  // runs.
  struct {
    int version, runs;
    const char* message;
  } counts[] = {{1, 3, ""},
                {1, 4, "The node must run three or less stages to allow double-cycling"},
                {0, 4, "The node must run three or less stages to allow double-cycling"},
                {2, 5, ""},
                {2, 6, "The node must run five or less stages to allow double-cycling"},
                {3, 9, ""}};
  for (auto& c : counts) {
    Preferences().TranVersion = c.version;
    std::vector<CStage*> stages(static_cast<std::size_t>(c.runs), s1);
    // Zero lengths are enough here because the check looks at the number of runs, not at how long
    // they are.
    Runs(stages, std::vector<int>(static_cast<std::size_t>(c.runs), 0));
    EXPECT_EQ(Refusal([&] { data->CheckStageCountForDoubleCycling(true); }), c.message) << c.version << " " << c.runs;
    EXPECT_EQ(data->CheckStageCountForDoubleCycling(false), c.runs);
  }
}

// A double-cycled node goes through its sequence twice per cycle, so the runs must add up to half
// of it: 45 of 90 s. Switching back stretches them to the full 90.
TEST_F(SignalTest, SettingDoubleCyclingRefits) {
  CStageTimingData* data = control->GetTimingData(fg);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  net.SetCycleTime(fg, 90, false);
  Runs({s1, s2}, {40, 50});
  data->SetDoubleCycled(false, true);  // unchanged value: nothing happens
  EXPECT_EQ(Lengths(), (std::vector<int>{40, 50}));
  data->SetDoubleCycled(true, true);
  EXPECT_EQ(Seq().GetSumOfLengths(), 45);
  data->SetDoubleCycled(false, true);
  EXPECT_EQ(Seq().GetSumOfLengths(), 90);
}

// --- Link delays ---

TEST_F(SignalTest, LinkDelayEntries) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  CStage* s3 = Stage();
  s1->AddLink(l, false);
  s3->AddLink(l, false);
  CLinkDelays& delays = control->GetLinkDelays();
  EXPECT_EQ(delays.GetKindName(), "Link Delay");
  EXPECT_EQ(control->GetBonusGreens().GetKindName(), "Bonus Green");
  // Link l runs in stages 1 and 3, so it ends at the change 1 to 2 and starts at the change 2 to
  // 3. Only such changes can hold an entry, and there can be one for each pair of stages and link.
  CLinkDelay* d = delays.AddDelay(s1, s2, l);
  d->SetValue(4);
  EXPECT_TRUE(d->IsLinkEnding());
  EXPECT_THROW(delays.AddDelay(s1, s2, l), CLinkDelays::errLinkDelayAlreadyExists);
  EXPECT_EQ(delays.GetDelayValue(s1, s2, l), 4);
  EXPECT_THROW(delays.AddDelay(s1, s3, l), CLinkDelays::errLinkDoesNotStartOrEndInInterstage);  // runs through
  EXPECT_THROW(delays.AddDelay(s2, s2, l), CLinkDelays::errLinkDoesNotStartOrEndInInterstage);  // in neither
  EXPECT_THROW(delays.AddDelay(s1, s1, l), CLinkDelays::errLinkDoesNotStartOrEndInInterstage);  // the same stage
  // A missing entry reads as 0, the same as an entry whose value is 0.
  EXPECT_EQ(delays.GetDelayValue(s2, s3, l), 0);
  EXPECT_FALSE(delays.AddDelay(s2, s3, l)->IsLinkEnding());
  // Entries are visited by from-stage id, then to-stage id, then link id.
  std::vector<std::tuple<int, int, int>> keys;
  CLinkDelays::CLinkDelayIter it(delays);
  for (CLinkDelay* e = it.First(); e; e = it.Next())
    keys.emplace_back(e->GetKey().fromStageId, e->GetKey().toStageId, e->GetKey().linkId);
  EXPECT_EQ(keys, (std::vector<std::tuple<int, int, int>>{{1001, 1002, l->GetId()}, {1002, 1003, l->GetId()}}));
  EXPECT_TRUE(delays.RemoveDelay(CLinkDelays::MakeKey(s2, s3, l)));
  // Removing an entry that is already gone returns false and does not throw.
  EXPECT_FALSE(delays.RemoveDelay(CLinkDelays::MakeKey(s2, s3, l)));
}

// --- Intergreens ---

TEST_F(SignalTest, LinkIntergreens) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CLinkIntergreens& ig = control->GetLinkIntergreens();
  ig.SetIntergreen(a, b, 5, true);
  EXPECT_EQ(Refusal([&] { ig.SetIntergreen(a, b, 31, true); }), "Link intergreen must be in the range 0 to 30");
  EXPECT_EQ(ig.GetIntergreenValue(a, b), 5);
  EXPECT_EQ(ig.GetIntergreenValue(b, a), -1);
  ig.SetIntergreen(a, b, -1, true);
  EXPECT_EQ(ig.GetIntergreenValue(a, b), -1);
  // With the check off, 31 is stored, so that Validate has something to report.
  ig.SetIntergreen(a, b, 31, false);
  CNetworkValidationErrors errors(&net);
  ig.Validate(fg, &errors);
  ASSERT_EQ(errors.GetCount(), 1);
  EXPECT_EQ(errors.GetError(0)->GetSeverity(), 1);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 12);
  a->SetExcludeIfNoGreen(true, true);  // no green: the entry is not tested
  // The list is emptied so that the count covers the second validation alone.
  errors.Clear();
  ig.Validate(fg, &errors);
  EXPECT_EQ(errors.GetCount(), 0);
  // Link b is the one the intergreen leads to, so entries must go when either end is removed.
  ig.RemoveIntergreensOfLink(b);
  EXPECT_EQ(ig.GetCount(), 0);
}

TEST_F(SignalTest, IntergreenKeysHoldLargeIds) {
  while (net.GetLinks()->PeekNextId() < 65535) net.GetLinks()->NextId();
  CMasterLink* a = SigLink(1);  // id 65535
  CMasterLink* b = SigLink(2);  // id 65536: its low 16 bits are 0
  CMasterLink* c = SigLink(3);
  CLinkIntergreens& ig = control->GetLinkIntergreens();
  ig.SetIntergreen(a, b, 3, true);
  ig.SetIntergreen(a, c, 4, true);
  ig.SetIntergreen(b, a, 5, true);
  EXPECT_EQ(ig.GetCount(), 3);
  EXPECT_EQ(ig.GetIntergreenValue(a, b), 3);
  EXPECT_EQ(ig.GetIntergreenValue(a, c), 4);
  EXPECT_EQ(ig.GetIntergreenValue(b, a), 5);
  EXPECT_EQ(ig.FindIntergreen(a->GetId(), c->GetId())->GetToLink(), c);
  // The key holds the from id in its upper 32 bits and the to id in its lower 32 bits, so ids
  // above 65535 do not run into each other.
  EXPECT_EQ(CLinkIntergreens::MakeKey(1001, 1002), (static_cast<std::int64_t>(1001) << 32) + 1002);
}

// --- Phases ---

TEST(Phases, NamesReadBack) {
  struct {
    int number;
    const char* name;
  } names[] = {{0, ""}, {1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}};
  for (auto& n : names) {
    EXPECT_EQ(FormatPhaseName(n.number), n.name);
    if (n.number > 0) {
      EXPECT_EQ(ParsePhaseName(n.name), n.number);
    }
  }
  // Blanks around the name and lower case are accepted.
  EXPECT_EQ(ParsePhaseName(" ab "), 28);
  for (const char* bad : {"A1", "", "ABC", "  ", "a-"}) EXPECT_EQ(ParsePhaseName(bad), 0) << bad;
}

TEST_F(SignalTest, PhaseCollectionsAndCascades) {
  CPhaseIntergreenConversionData& data = control->GetPhaseConversionData();
  CPhases& phases = data.GetPhases();
  EXPECT_EQ(phases.InsertPhase(2001), nullptr);
  EXPECT_EQ(phases.InsertPhase(0), nullptr);
  EXPECT_EQ(Refusal([&] { phases.InsertPhase(703); }), "There can be no more than 702 phases (A to ZZ)");
  EXPECT_EQ(phases.GetCount(), 0);
  phases.InsertPhase(1);
  phases.InsertPhase(2);
  // Inserting at 4 with two phases present also creates phase 3, so the count becomes 4.
  CPhase* d = phases.InsertPhase(4);
  EXPECT_EQ(phases.GetCount(), 4);
  EXPECT_EQ(d->GetName(), "D");
  CPhase* a = phases.GetPhase(1);
  CPhase* b = phases.GetPhase(2);
  CMasterLink* l = SigLink(1);
  data.GetPhasesRunningLinks().SetLinkPhases(l, PhaseSet{{a->GetId(), a}, {b->GetId(), b}}, false);
  data.GetPhaseIntergreens().SetIntergreen(a, b, 5, true);
  data.GetPhaseIntergreens().SetIntergreen(b, d, 6, true);
  EXPECT_EQ(Refusal([&] { data.GetPhaseIntergreens().SetIntergreen(a, d, 31, true); }),
            "Phase intergreen must be in the range 0 to 30");
  // Both intergreens name phase B, a to b and b to d, so both go, and the link keeps phase A
  // alone. Phase D moves down to 3, and its name changes with it because the name follows from the
  // number.
  EXPECT_TRUE(phases.DeletePhase(2));
  EXPECT_EQ(d->GetNumber(), 3);
  EXPECT_EQ(d->GetName(), "C");
  EXPECT_EQ(data.GetPhaseIntergreens().GetCount(), 1 - 1);
  EXPECT_EQ(data.GetPhasesRunningLinks().GetLinkPhases(l).size(), 1u);
  EXPECT_TRUE(data.GetPhasesRunningLinks().GetLinkPhases(Major(9)).empty());
  net.DeleteLink(l);
  EXPECT_EQ(data.GetPhasesRunningLinks().GetCount(), 0);
}

TEST_F(SignalTest, PhaseLimitAtZZ) {
  CPhases& phases = control->GetPhaseConversionData().GetPhases();
  ASSERT_NE(phases.InsertPhase(702), nullptr);
  EXPECT_EQ(phases.GetCount(), 702);
  EXPECT_EQ(phases.GetPhase(702)->GetName(), "ZZ");
  // Inserting in front would push ZZ up to 703. The limit therefore applies to the resulting
  // count, not just to the number asked for.
  EXPECT_EQ(Refusal([&] { phases.InsertPhase(1); }), "There can be no more than 702 phases (A to ZZ)");
  EXPECT_EQ(phases.GetCount(), 702);
}

// --- The network's cycle time ---

TEST_F(SignalTest, CycleTimeRulesInOrder) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage(20);
  CStage* s2 = Stage(25);
  s1->AddLink(l, false);
  Runs({s1, s2}, {30, 30});
  struct {
    int cycle;
    const char* message;
  } cases[] = {{29, "Cycle time must be in the range 30 to 300 seconds."},
               {301, "Cycle time must be in the range 30 to 300 seconds."},
               {44, "Cycle Time must be greater than the sum of stage minimums for each node."},
               {45, ""},
               {300, ""}};
  for (auto& c : cases) EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, c.cycle); }), c.message) << c.cycle;
  EXPECT_EQ(net.GetMinimumCycleTime(fg), 45);
  // The minimums are cleared because double cycling would count them twice, as 90, and that rule
  // would then refuse 61 and 38 before the later rules were reached.
  s1->SetMinimum(0);
  s2->SetMinimum(0);
  EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, 61); }), "");
  control->GetTimingData(fg)->SetDoubleCycled(true, false);
  EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, 61); }),
            "Cycle time must be even because there are double-cycled nodes");
  EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, 62); }), "");
  control->GetBonusGreens().AddDelay(s2, s1, l)->SetValue(-40);
  // The size of the bonus green counts, not its sign, and a cycle equal to it passes. The value 38
  // is even so that the double-cycling rule lets it through.
  EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, 38); }), "Cycle time must be longer than all Bonus Green values");
  EXPECT_EQ(Refusal([&] { net.ValidateCycleTime(fg, 40); }), "");
}

// A validation gathers what the cycle time's rules ask of the nodes in its own walk of them: its
// entry is the setter's refusal, whichever rule refuses.
TEST_F(SignalTest, ValidationListsTheCycleTimeRefusal) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage(20);
  CStage* s2 = Stage(25);
  s1->AddLink(l, false);
  Runs({s1, s2}, {30, 30});
  // Collects each outcome, so the last check can show that every rule refused at least once.
  // Without it, the comparisons would also hold if both sides stayed empty.
  std::set<std::string> seen;
  auto check = [&](int cycle) {
    // Stored unchecked, since a refused cycle time could otherwise not be validated.
    net.SetCycleTime(fg, cycle, false);
    CNetworkValidationErrors list(&net);
    net.ValidateInto(fg, list);
    std::string listed;
    // Takes the first entry on page 1 of the network parameters that is not about the number of
    // steps, since those entries share the page. The text stays empty when the cycle time passes.
    for (int i = 0; i < list.GetCount() && listed.empty(); ++i) {
      const CValidationError* e = list.GetError(i);
      if (e->GetCategory() == CategoryNetworkParameters && e->GetPageCode() == 1 &&
          e->GetText().rfind("Number of steps", 0) != 0)
        listed = e->GetText();
    }
    EXPECT_EQ(listed, net.CycleTimeError(fg, cycle)) << cycle;
    seen.insert(listed);
  };
  for (int cycle : {29, 44, 45}) check(cycle);
  s1->SetMinimum(0);
  s2->SetMinimum(0);
  control->GetTimingData(fg)->SetDoubleCycled(true, false);
  check(61);
  check(62);
  control->GetBonusGreens().AddDelay(s2, s1, l)->SetValue(-40);
  check(38);
  check(40);
  EXPECT_EQ(seen, (std::set<std::string>{"", "Cycle time must be in the range 30 to 300 seconds.",
                                         "Cycle Time must be greater than the sum of stage minimums for each node.",
                                         "Cycle time must be even because there are double-cycled nodes",
                                         "Cycle time must be longer than all Bonus Green values"}));
}

// A validation keeps each stage run's minimum for its own length only: one after an edit of the
// stage minimums works them out again, for the cycle-time check and the bonus-green checks alike.
TEST_F(SignalTest, EachValidationWorksTheStageMinimumsOutAfresh) {
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage(20);
  CStage* s2 = Stage(25);
  s1->AddLink(l, false);
  Runs({s1, s2}, {30, 30});
  control->GetBonusGreens().AddDelay(s1, s2, l)->SetValue(10);
  const std::string cycleTooShort = "Cycle Time must be greater than the sum of stage minimums for each node.";
  const std::string endsLate = "An End Bonus Green results in link 1 ending after the stage minimum.";
  const auto listed = [&](const std::string& text) {
    CNetworkValidationErrors* list = net.GetValidationErrors().GetErrors(fg);
    // Marks the stored list as out of date so that Validate works it out again after the test's
    // direct edits.
    list->m_upToDate = false;
    net.Validate(fg);
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetError(i)->GetText() == text) return true;
    return false;
  };
  EXPECT_FALSE(listed(cycleTooShort));
  EXPECT_FALSE(listed(endsLate));  // 10 s past the change, within stage 2's minimum of 25
  // The green of link 1 still ends 10 s into stage 2, which is now past that stage's minimum of 5.
  s2->SetMinimum(5);
  EXPECT_TRUE(listed(endsLate));
  EXPECT_FALSE(listed(cycleTooShort));
  s1->SetMinimum(56);  // 56 + 5 > 60
  EXPECT_TRUE(listed(cycleTooShort));
  // Going back to 20 and 25 must clear both errors, which a minimum left over from an earlier
  // validation would prevent.
  s1->SetMinimum(20);
  s2->SetMinimum(25);
  EXPECT_FALSE(listed(cycleTooShort));
  EXPECT_FALSE(listed(endsLate));
  // Outside a validation nothing is kept either.
  EXPECT_EQ(net.GetMinimumCycleTime(fg), 45);
  s2->SetMinimum(30);
  EXPECT_EQ(net.GetMinimumCycleTime(fg), 50);
}

// A double-cycled node runs its stages twice, so its 20 s minimum asks for 40 s of cycle. An
// unknown flow group gives 0.
TEST_F(SignalTest, MinimumCycleTimeCountsDoubleCycledNodesTwice) {
  CStage* s1 = Stage(20);
  Runs({s1}, {60});
  EXPECT_EQ(net.GetMinimumCycleTime(fg), 20);
  control->GetTimingData(fg)->SetDoubleCycled(true, false);
  EXPECT_EQ(net.GetMinimumCycleTime(fg), 40);
  EXPECT_EQ(net.GetMinimumCycleTime(9999), 0);
}

TEST_F(SignalTest, SettingCycleTimeRefitsEveryNode) {
  CStage* s1 = Stage(10);
  CStage* s2 = Stage(10);
  Runs({s1, s2}, {30, 30});
  EXPECT_EQ(net.SetCycleTime(fg, 80, true), 1);
  // The 20 s gained go to the first run, from 30 to 50.
  EXPECT_EQ(Lengths(), (std::vector<int>{50, 30}));
  // Two minimums of 10 cannot fit in 19 s. The refusal leaves the stored cycle time at 80.
  EXPECT_THROW(net.SetCycleTime(fg, 19, true), std::range_error);
  EXPECT_EQ(net.GetNetworkFlowGroup(fg)->GetCycleTime(), 80);
  net.SetCycleTime(fg, 15, false);  // stored; the node's fit fails and keeps its runs
  EXPECT_EQ(Lengths(), (std::vector<int>{50, 30}));
}

// --- Validation of the signal data ---

TEST_F(SignalTest, SequenceValidation) {
  CNetworkValidationErrors errors(&net);
  // Validates again from an empty list on every call, so each comparison sees the entries of the
  // current state only.
  auto texts = [&] {
    errors.Clear();
    control->Validate(fg, &errors);
    std::vector<std::string> v;
    for (int i = 0; i < errors.GetCount(); ++i) v.push_back(errors.GetError(i)->GetText());
    return v;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"The stage sequence must contain at least one stage with a running link."}));
  CMasterLink* l = SigLink(1);
  CStage* s1 = Stage();
  s1->AddLink(l, false);
  // Eight runs are one more than version 1 allows, and the two runs of length 0 give one further
  // error between them.
  Runs(std::vector<CStage*>(8, s1), {10, 10, 10, 10, 10, 10, 0, 0});
  Preferences().TranVersion = 1;
  EXPECT_EQ(texts(), (std::vector<std::string>{"A single-cycled node cannot run more than 7 stages",
                                               "The stage sequence contains a zero length stage."}));
  EXPECT_EQ(errors.GetError(0)->GetSeverity(), 2);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 10);
  Preferences().TranVersion = 2;
  // With version 2 and EQUISAT at 0, the run count is no longer an error and the zero lengths are
  // reported with another text and severity.
  net.SetEquisat(0, true);
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "The initial timings for TRANSYT contain a zero length stage which is not permitted unless "
                         "EQUISAT is enabled."}));
  EXPECT_EQ(errors.GetError(0)->GetSeverity(), 1);
}

TEST_F(SignalTest, BonusGreensLettingIntergreenLinksRunTogether) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s1->AddLink(a, false);
  s2->AddLink(b, false);
  // An intergreen of 0 is still an entry, unlike -1, so the two links must not be green together.
  control->GetLinkIntergreens().SetIntergreen(a, b, 0, true);
  Runs({s1, s2}, {30, 30});
  // The bonus green lets a run 3 s past the change at 30, where b starts.
  control->GetBonusGreens().AddDelay(s1, s2, a)->SetValue(3);
  // a [0,33) and b [30,60): b ends exactly where a starts, and they overlap in either order.
  CLinkRun* ra = Seq().FindLinkRuns(a)->GetLinkRun(1);
  CLinkRun* rb = Seq().FindLinkRuns(b)->GetLinkRun(1);
  EXPECT_TRUE(ra->Overlaps(rb));
  EXPECT_TRUE(rb->Overlaps(ra));
  CNetworkValidationErrors errors(&net);
  control->Validate(fg, &errors);
  // Other checks may add entries of their own, so the text is searched for in the whole list.
  bool found = false;
  for (int i = 0; i < errors.GetCount(); ++i)
    found |= errors.GetError(i)->GetText() ==
             "Bonus Greens result in links 1 and 2 running at the same, even though they have an intergreen together";
  EXPECT_TRUE(found);
}

TEST_F(SignalTest, StageMinimumWithLinkMinimumGreenWarning) {
  CMasterLink* l = SigLink(1, 5);
  CStage* s1 = Stage(8);
  s1->AddLink(l, false);
  Runs({s1}, {60});
  CNetworkValidationErrors errors(&net);
  // Only the stages are validated here, not the whole control, so the count of 1 covers the stage
  // checks alone.
  control->GetStages().Validate(fg, &errors);
  ASSERT_EQ(errors.GetCount(), 1);
  EXPECT_EQ(errors.GetError(0)->GetText(), "A stage with a minimum also has links with minimum green time set");
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 11);
}
