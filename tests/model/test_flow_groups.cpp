/*
 * Checks how a network's flow groups are inserted, copied, moved and deleted, and how the records
 * kept for them follow. A group has a position, counted from 1 and shifting as others come and go,
 * and an id, given from 1001 upwards, which stays the same. The list operations take positions,
 * while links, connectors, controls, timing data and results are looked up by id. Tests that
 * delete a group therefore save its id first and use it for the checks afterwards.
 */
#include "model/master_link.h"
#include "model/signal_node_control.h"
#include "model_fixture.h"

namespace {
// Returns the ids in list order, checking on the way that the iterator, the lookup by position and
// the group's own position agree.
std::vector<int> Ids(const CFlowGroups& groups) {
  std::vector<int> ids;
  CFlowGroups::CFlowGroupIter it(groups);
  for (CFlowGroup* g = it.First(); g; g = it.Next()) {
    // The expected position is the number of ids gathered so far plus one, so both checks must
    // come before push_back.
    EXPECT_EQ(groups.GetFlowGroup(static_cast<int>(ids.size()) + 1), g);
    EXPECT_EQ(g->GetPosition(), static_cast<int>(ids.size()) + 1);
    ids.push_back(g->GetId());
  }
  return ids;
}
}  // namespace

TEST_F(ModelTest, InsertingFillsGapsWithPaletteColours) {
  CFlowGroups& groups = net.GetFlowGroups();
  // Position 3 in an empty list also creates positions 1 and 2; the returned group is the last
  // one.
  CFlowGroup* third = groups.InsertFlowGroup(3, -1, true);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Ids(groups), (std::vector<int>{1001, 1002, 1003}));
  // COLORREF holds red in its low byte, so these are red, green and blue.
  const COLORREF colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(groups.GetFlowGroup(p)->GetTitle(), "<Unnamed>");
    EXPECT_EQ(groups.GetFlowGroup(p)->GetColour(), colours[p - 1]);
  }
  EXPECT_EQ(groups.InsertFlowGroup(0, -1, true), nullptr);
  EXPECT_EQ(groups.InsertFlowGroup(100, -1, true), nullptr);
  // Position 1 is taken, so the others shift up. The new group still gets the next id, 1004, and
  // 1002 goes from position 2 to 3.
  CFlowGroup* first = groups.InsertFlowGroup(1, -1, true);
  EXPECT_EQ(Ids(groups), (std::vector<int>{1004, 1001, 1002, 1003}));
  EXPECT_EQ(first->GetPosition(), 1);
  EXPECT_EQ(groups.FindFlowGroupById(1002)->GetPosition(), 3);
}

TEST_F(ModelTest, SixteenthFlowGroupIsWhiteUntilAColourIsFree) {
  CFlowGroups& groups = net.GetFlowGroups();
  // Fifteen groups use up the palette, so the next one falls back to white. Deleting position 1
  // frees red, which the following insertion takes.
  for (int i = 0; i < 15; ++i) AddFlowGroup();
  EXPECT_EQ(AddFlowGroup()->GetColour(), kFlowGroupWhite);
  EXPECT_TRUE(groups.DeleteFlowGroup(1));  // the red one
  EXPECT_EQ(AddFlowGroup()->GetColour(), 0x0000FFu);
}

TEST_F(ModelTest, NinetyNineFlowGroupsRefuseAnotherWithMessage) {
  CFlowGroups& groups = net.GetFlowGroups();
  ASSERT_NE(groups.InsertFlowGroup(99, -1, true), nullptr);
  EXPECT_EQ(groups.GetCount(), 99);
  // The insertion at 99 filled the 98 places before it. These positions are valid in themselves,
  // so it is the full list that raises the exception.
  for (int position : {1, 50, 99}) {
    try {
      groups.InsertFlowGroup(position, 1, true);
      FAIL() << position;
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "There can be no more than 99 Flow Groups");
    }
  }
  EXPECT_EQ(groups.GetCount(), 99);
}

TEST_F(ModelTest, CopyingFlowGroupCopiesTheFormerSourcePosition) {
  CKelvorNode* n = Node(1);
  CMasterLink* a = Major(1, n);
  CMasterLink* b = Major(2, n);
  a->SetControlType(ControlGiveWay, true);
  b->SetControlType(ControlSignal, true);
  CKelvorLinkConnector* c = Connect(a, b);
  CFlowGroup* g1 = AddFlowGroup();
  CFlowGroup* g2 = AddFlowGroup();
  g2->SetTitle("Evening");
  g2->SetDescription("PM peak");
  a->SetTotalFlow(g2->GetId(), 700, true);
  c->SetFlow(g2->GetId(), 300, true);
  a->GetPriorityLinkControl()->SetPercentGivingWayToFirst(g2->GetId(), 40, true);
  b->GetFlareControl()->SetFlareLength(g2->GetId(), 1, 12, true);
  net.GetOrCreateNetworkFlowGroup(g2->GetId())->m_cycleTime = 96;

  // Source position 2 refers to the list before the insertion. The copy at 1 pushes g2 from 2 to
  // 3, so looking up position 2 afterwards would copy g1 instead.
  CFlowGroup* copy = net.GetFlowGroups().InsertFlowGroup(1, 2, true);
  EXPECT_EQ(copy->GetTitle(), "Copy of Evening");
  EXPECT_EQ(copy->GetDescription(), "PM peak");
  EXPECT_EQ(g1->GetPosition(), 2);
  const int id = copy->GetId();
  EXPECT_EQ(a->GetFlowGroup(id)->m_totalFlow, 700);
  EXPECT_EQ(c->GetFlowGroup(id)->m_flow, 300);
  EXPECT_EQ(a->GetPriorityLinkControl()->GetFlowGroup(id)->m_percentGivingWayToFirst, 40);
  EXPECT_EQ(b->GetFlareControl()->GetFlowGroup(id)->GetFlareLength(1), 12);
  EXPECT_EQ(net.GetNetworkFlowGroup(id)->GetCycleTime(), 96);

  // The list is now copy, g1, g2, so source 3 is g2 again. With false as the last argument the
  // cycle time is carried over, but link and connector flows read as defaults.
  CFlowGroup* timingsOnly = net.GetFlowGroups().InsertFlowGroup(4, 3, false);
  EXPECT_EQ(net.GetNetworkFlowGroup(timingsOnly->GetId())->GetCycleTime(), 96);
  EXPECT_EQ(a->GetFlowGroup(timingsOnly->GetId())->m_totalFlow, 0);
  EXPECT_EQ(a->GetFlowGroup(timingsOnly->GetId())->m_flowMultiplier, 100);
  EXPECT_EQ(c->GetFlowGroup(timingsOnly->GetId())->m_flow, 0);
}

TEST_F(ModelTest, DeletingFlowGroupRemovesItsRecordsEverywhere) {
  CKelvorNode* n = Node(1);
  CMasterLink* a = Major(1, n);
  CMasterLink* b = Major(2, n);
  a->SetControlType(ControlGiveWay, true);
  b->SetControlType(ControlSignal, true);
  CKelvorLinkConnector* c = Connect(a, b);
  CFlowGroup* g1 = AddFlowGroup();
  CFlowGroup* g2 = AddFlowGroup();
  CFlowGroup* g3 = AddFlowGroup();
  // All three groups get records, so the checks can tell removing one group's records from
  // clearing a whole store.
  for (CFlowGroup* g : {g1, g2, g3}) {
    a->SetTotalFlow(g->GetId(), 100, true);
    c->SetFlow(g->GetId(), 100, true);
    a->GetPriorityLinkControl()->SetPercentGivingWayToFirst(g->GetId(), 10, true);
    b->GetFlareControl()->SetFlareLength(g->GetId(), 0, 5, true);
    net.GetOrCreateNetworkFlowGroup(g->GetId());
    net.GetValidationErrors().GetErrors(g->GetId());
  }
  const int gone = g2->GetId(), kept = g3->GetId();
  ASSERT_TRUE(n->GetSignalNodeControl()->HasTimingData(gone));
  EXPECT_FALSE(net.GetFlowGroups().DeleteFlowGroup(0));
  EXPECT_FALSE(net.GetFlowGroups().DeleteFlowGroup(4));
  EXPECT_TRUE(net.GetFlowGroups().DeleteFlowGroup(2));
  EXPECT_EQ(g3->GetPosition(), 2);
  // Find gives null for a missing record, whereas GetFlowGroup on a link hands back defaults and
  // could not show that the record is gone.
  EXPECT_EQ(a->GetFlowGroups().Find(gone), nullptr);
  EXPECT_EQ(c->GetFlowGroups().Find(gone), nullptr);
  EXPECT_EQ(a->GetPriorityLinkControl()->GetFlowGroups().Find(gone), nullptr);
  EXPECT_EQ(b->GetFlareControl()->GetFlowGroups().Find(gone), nullptr);
  EXPECT_EQ(net.GetNetworkFlowGroups().Find(gone), nullptr);
  EXPECT_EQ(net.GetCycleTimeOptCombinations(gone), nullptr);
  EXPECT_FALSE(net.GetValidationErrors().Has(gone));
  EXPECT_FALSE(n->GetSignalNodeControl()->HasTimingData(gone));
  EXPECT_NE(a->GetFlowGroups().Find(kept), nullptr);
  EXPECT_NE(net.GetCycleTimeOptCombinations(kept), nullptr);
  EXPECT_TRUE(n->GetSignalNodeControl()->HasTimingData(kept));
}

TEST_F(ModelTest, MovingFlowGroups) {
  for (int i = 0; i < 3; ++i) AddFlowGroup();
  // Group 1001 goes to the end and the others close up. Both the old and the new position must lie
  // in 1 to 3, or nothing moves.
  EXPECT_TRUE(net.GetFlowGroups().MoveFlowGroup(1, 3));
  EXPECT_EQ(Ids(net.GetFlowGroups()), (std::vector<int>{1002, 1003, 1001}));
  EXPECT_TRUE(net.GetFlowGroups().FindFlowGroupById(1003)->SetPosition(1));
  EXPECT_EQ(Ids(net.GetFlowGroups()), (std::vector<int>{1003, 1002, 1001}));
  EXPECT_FALSE(net.GetFlowGroups().MoveFlowGroup(0, 2));
  EXPECT_FALSE(net.GetFlowGroups().MoveFlowGroup(2, 4));
}

TEST_F(ModelTest, StoreGetNeverCreates) {
  CMasterLink* l = Major(1);
  // Reading an unknown id yields default values and leaves the store empty, so callers need no
  // null check but must not take the result as proof of a record.
  const CLinkFlowGroup* r = l->GetFlowGroup(1234);
  EXPECT_EQ(r->m_flowMultiplier, 100);
  EXPECT_EQ(r->m_cruiseMultiplier, 100);
  EXPECT_EQ(r->m_totalFlow, 0);
  EXPECT_EQ(l->GetFlowGroups().GetCount(), 0);
  EXPECT_NE(l->GetOrCreateFlowGroup(1234), nullptr);
  EXPECT_EQ(l->GetFlowGroups().GetCount(), 1);
  EXPECT_EQ(l->CreateFlowGroup(1234), nullptr);
  EXPECT_TRUE(l->GetFlowGroups().Remove(1234));
  EXPECT_FALSE(l->GetFlowGroups().Remove(1234));
}

TEST_F(ModelTest, NewSignalledNodeHasTimingDataForEveryFlowGroup) {
  // One group exists before the node and one comes after it, so both ways of getting timing data
  // are covered.
  CFlowGroup* g1 = AddFlowGroup();
  CKelvorNode* n = Node(1);
  CFlowGroup* g2 = AddFlowGroup();
  EXPECT_TRUE(n->GetSignalNodeControl()->HasTimingData(g1->GetId()));
  EXPECT_TRUE(n->GetSignalNodeControl()->HasTimingData(g2->GetId()));
}

TEST_F(ModelTest, ResetDeletesFlowGroupsAndCurrent) {
  net.SetCurrentFlowGroup(AddFlowGroup());
  EXPECT_EQ(net.GetCurrentFlowGroupId(), 1001);
  net.ResetToDefaults();
  EXPECT_EQ(net.GetFlowGroups().GetCount(), 0);
  EXPECT_EQ(net.GetCurrentFlowGroupId(), -1);
}

TEST_F(ModelTest, TransytResultsComeAndGoWithFlowGroups) {
  CFlowGroup* g1 = AddFlowGroup();
  CFlowGroup* g2 = AddFlowGroup();
  CTransytResults& results = net.GetTransytResults();
  ASSERT_EQ(results.GetCount(), 2);
  results.FindResult(g1->GetId())->SetUpToDate(true);
  results.FindResult(g2->GetId())->SetUpToDate(true);
  net.GetCycleTimeOptCombinationsFlowGroups().Add(g2->GetId());
  // An id invalidates that group's results and leaves g1 alone; the later call with -1 reaches g1
  // too.
  net.InvalidateResults(g2->GetId());
  EXPECT_TRUE(results.FindResult(g1->GetId())->IsUpToDate());
  EXPECT_FALSE(results.FindResult(g2->GetId())->IsUpToDate());
  EXPECT_TRUE(net.GetCycleTimeOptCombinations(g2->GetId())->IsOutOfDate());
  net.InvalidateResults(-1);
  EXPECT_FALSE(results.FindResult(g1->GetId())->IsUpToDate());
  const int deleted = g1->GetId();
  net.GetFlowGroups().DeleteFlowGroup(1);
  EXPECT_EQ(results.FindResult(deleted), nullptr);
  net.ResetToDefaults();
  EXPECT_EQ(results.GetCount(), 0);
}
