/*
 * Checks the rules of links, of the connectors between them and of their signal, give-way and
 * flare controls. Bad values are tried in two ways: a setter called with true as its last argument
 * must refuse them with a message, which Refusal returns, while the same setter called with false
 * stores them, so that validation can be seen to report them. The LinkValidation tests start from
 * two valid links and spoil chosen values. They then compare the entries by text and order, and
 * often by severity, page or item too, so rewording a message or reordering checks breaks them.
 */
#include <algorithm>
#include <functional>

#include "model/master_link.h"
#include "model/nodes.h"
#include "model_fixture.h"

namespace {
// One setter with values on both sides of its limits. Each accepted value must leave Refusal
// empty, and each refused one must give exactly the message, so a case pins the limits and the
// wording together.
struct RangeCase {
  const char* name;
  std::function<void(CKelvorLink*, int)> set;
  std::vector<int> accepted;
  std::vector<int> refused;
  const char* message;
};

// Copies the entry texts in list order, which lets a test compare a whole list at once: a missing,
// extra or misplaced entry all fail. The walk ends at the null that First or Next returns, so an
// empty list gives an empty vector.
std::vector<std::string> Texts(const CValidationErrors& list) {
  std::vector<std::string> v;
  CValidationErrors::CErrorIter it(list);
  for (CValidationError* e = it.First(); e; e = it.Next()) v.push_back(e->GetText());
  return v;
}
}  // namespace

// The values sit right at the limits, for example 200 accepted and 201 refused for the queue
// limit. The multipliers also accept 0, which lies outside the range named in their message: flow
// multiplier 0 passes, 4 is refused and 5 passes.
TEST_F(ModelTest, LinkSetterRanges) {
  const RangeCase cases[] = {
      {"stop weight", [](CKelvorLink* l, int v) { l->SetStopWeight(v, true); }, {-9999, 99999}, {-10000, 100000},
       "Stop weight must be in the range -9999 to 99999"},
      {"delay weight", [](CKelvorLink* l, int v) { l->SetDelayWeight(v, true); }, {-9999, 99999}, {-10000, 100000},
       "Delay weight must be in the range -9999 to 99999"},
      {"dispersion", [](CKelvorLink* l, int v) { l->SetPlatoonDispersionFactor(v, true); }, {-9999, 99999},
       {-10000, 100000}, "Platoon dispersion factor must be in the range -9999 to 99999"},
      {"queue limit", [](CKelvorLink* l, int v) { l->SetQueueLimit(v, true); }, {0, 200}, {-1, 201},
       "Queue limit must be in the range 0 to 200"},
      {"queue penalty", [](CKelvorLink* l, int v) { l->SetQueuePenalty(v, true); }, {0, 99999}, {-1, 100000},
       "Queue penalty must be in the range 0 to 99999"},
      {"length", [](CKelvorLink* l, int v) { l->SetLength(v, true); }, {0, 1, 2000}, {-1, 2001},
       "Link length must be in the range 1 to 2000.  Perimeter links may have zero length, provided the cruise time "
       "is non-zero"},
      {"cruise", [](CKelvorLink* l, int v) { l->SetCruiseSpeedOrTime(1, v, true); }, {1, 150}, {0, 151},
       "Cruise speed or time must be in the range 1 to 150"},
      {"bus speed", [](CKelvorLink* l, int v) { l->SetBusSpeed(1, v, true); }, {15, 50}, {14, 51},
       "Average free-running speed of buses must be in the range 15 to 50 km/h"},
      {"bus stop", [](CKelvorLink* l, int v) { l->SetBusStopTime(1, v, true); }, {0, 99}, {-1, 100},
       "Average time stationary at bus stops must be in the range 0 to 99"},
      {"flow multiplier", [](CKelvorLink* l, int v) { l->SetFlowMultiplier(1, v, true); }, {0, 5, 2000}, {4, 2001},
       "Flow multiplier must be in the range 5 to 2000"},
      {"cruise multiplier", [](CKelvorLink* l, int v) { l->SetCruiseMultiplier(1, v, true); }, {0, 50, 200},
       {49, 201}, "Cruise speed/time multiplier must be in the range 50 to 200"},
  };
  // One link takes all the cases in turn. It has no inflows, which is why the length case may
  // accept 0.
  CMasterLink* l = Major(1);
  for (const RangeCase& c : cases) {
    for (int v : c.accepted) EXPECT_EQ(Refusal([&] { c.set(l, v); }), "") << c.name << " " << v;
    for (int v : c.refused) EXPECT_EQ(Refusal([&] { c.set(l, v); }), c.message) << c.name << " " << v;
  }
  // A refused value leaves the field and creates no record.
  CMasterLink* fresh = Major(2);
  // Flow group 5 has not been touched before, so a record found afterwards could only come from
  // the refused call.
  EXPECT_NE(Refusal([&] { fresh->SetFlowMultiplier(5, 4, true); }), "");
  EXPECT_EQ(fresh->GetFlowGroups().Find(5), nullptr);
  // With false the range of 0 to 200 is not applied and 500 is stored as it is. The validation
  // tests rely on this to plant bad values.
  fresh->SetQueueLimit(500, false);
  EXPECT_EQ(fresh->GetQueueLimit(), 500);
}

// Connecting a to b gives b an inflow, so b no longer counts as a perimeter link and loses the
// right to zero length. Link a has only an outflow and keeps it.
TEST_F(ModelTest, LengthZeroOnlyForEntryLinks) {
  CMasterLink* a = Major(1);
  CMasterLink* b = Major(2);
  Connect(a, b);
  EXPECT_EQ(Refusal([&] { a->SetLength(0, true); }), "");
  EXPECT_NE(Refusal([&] { b->SetLength(0, true); }), "");
}

// Each setter compares with the other flow as it stands, so the order of calls matters: the total
// has to be raised before a uniform flow fits below it.
TEST_F(ModelTest, TotalAndUniformFlowCompareAfterRange) {
  CMasterLink* l = Major(1);
  // The total flow is still 0 here, and 0 is not less than 0, so even a uniform flow of 0 is
  // refused.
  EXPECT_EQ(Refusal([&] { l->SetUniformFlow(1, 0, true); }), "Uniform Flow must be less than the Total Flow");
  EXPECT_EQ(Refusal([&] { l->SetTotalFlow(1, 10, true); }), "");
  EXPECT_EQ(Refusal([&] { l->SetTotalFlow(1, 500, true); }), "");
  // The comparison is strict: 500 against a total of 500 is refused, 499 passes. In the same way a
  // total of 499 is then refused against the uniform flow of 499.
  EXPECT_EQ(Refusal([&] { l->SetUniformFlow(1, 500, true); }), "Uniform Flow must be less than the Total Flow");
  EXPECT_EQ(Refusal([&] { l->SetUniformFlow(1, 499, true); }), "");
  EXPECT_EQ(Refusal([&] { l->SetTotalFlow(1, 499, true); }), "Total Flow must be greater than the Uniform Flow");
  // The value 9 breaks both rules, being under 10 and under the uniform flow of 499. The range
  // message shows that the range is tested first; 15001 below does the same for the uniform flow.
  EXPECT_EQ(Refusal([&] { l->SetTotalFlow(1, 9, true); }), "Total flow must be in the range 10 to 15000");
  EXPECT_EQ(Refusal([&] { l->SetUniformFlow(1, 15001, true); }), "Uniform flow must be in the range 0 to 15000");
}

// The conversion swaps a cruise speed in km/h and a time in seconds over the link's length. The
// numbers are chosen to give the same value back: 250 * 3.6 / 30 = 30.
TEST_F(ModelTest, CruiseConversionAndBusLink) {
  CMasterLink* l = Major(1);
  l->SetLength(250, true);
  l->SetCruiseSpeedOrTime(1, 30, true);
  l->ConvertCruiseTimeSpeed(1);
  EXPECT_EQ(l->GetFlowGroup(1)->m_cruise, 30);
  l->ConvertCruiseTimeSpeed(2);  // never written: 0 stays 0
  EXPECT_EQ(l->GetFlowGroup(2)->m_cruise, 0);
  CMasterLink* u1 = Major(2);
  CMasterLink* u2 = Major(3);
  // Without inflows the link's own flow group decides, so setting its m_bus is enough to turn the
  // answer.
  EXPECT_FALSE(l->IsBusLink(1));
  l->GetOrCreateFlowGroup(1)->m_bus = true;
  EXPECT_TRUE(l->IsBusLink(1));
  // The link's own m_bus stays true, but the answer turns false because neither inflow is marked
  // as bus.
  Connect(u1, l)->GetOrCreateFlowGroup(1)->m_bus = false;
  CKelvorLinkConnector* c2 = Connect(u2, l);
  EXPECT_FALSE(l->IsBusLink(1));  // inflows decide once there are any
  // One bus inflow of the two is enough, though the other is explicitly not a bus movement.
  c2->GetOrCreateFlowGroup(1)->m_bus = true;
  EXPECT_TRUE(l->IsBusLink(1));
  // A flow is stored once, on the connector, and read from both ends: as inflow of the downstream
  // link and as outflow of the upstream one. The other connector has no flow set and adds nothing
  // to the 200.
  c2->SetFlow(1, 200, true);
  EXPECT_EQ(l->GetTotalInflow(1), 200);
  EXPECT_EQ(u2->GetTotalOutflow(1), 200);
}

// The upstream node is found through the inflows. Link 5 is connected first but stands at no node,
// so the search has to pass over it and take node 1 from link 9. Link 9 has no inflows and gets
// null.
TEST_F(ModelTest, UpstreamAndDownstreamNodes) {
  CKelvorNode* n1 = Node(1);
  CKelvorNode* n2 = Node(2);
  CMasterLink* free = Major(5);
  CMasterLink* up = Major(9, n1);
  CMasterLink* down = Major(10, n2);
  Connect(free, down);
  Connect(up, down);
  EXPECT_EQ(down->GetUpstreamNode(), n1);
  EXPECT_EQ(down->GetDownstreamNode(), n2);
  EXPECT_EQ(up->GetUpstreamNode(), nullptr);
  EXPECT_EQ(Major(11)->GetTransytLinkNumber(), 11);
  // Leaving a link out of the totals is expressed by the sign of its TRANSYT number: link 10
  // becomes -10, while its own number is unchanged.
  down->SetIgnoreInTotals(true);
  EXPECT_EQ(down->GetTransytLinkNumber(), -10);
}

// The first three fields are what goes in: the type and flare asked for, and whether the node is
// signalled. The rest is what the link must report afterwards, which may differ from what was
// asked.
struct ControlTypeCase {
  int type;
  bool flared;
  bool signalledNode;
  int expected;
  bool signal, giveWay, flare, bottleneck;
};

// A flare is kept only together with signal control: types 0, 2 and 4 asked for with or without it
// report none. Signal control in turn needs a signalled node. At any other node type 1 comes back
// as 5 with none of the four controls, and type 3 falls back to give-way alone, 2.
TEST_F(ModelTest, SetControlTypeTable) {
  const ControlTypeCase cases[] = {
      {0, true, true, 0, false, false, false, true},   {1, true, true, 1, true, false, true, false},
      {1, false, true, 1, true, false, false, false},  {2, true, true, 2, false, true, false, false},
      {3, true, true, 3, true, true, true, false},     {4, false, true, 4, false, true, false, true},
      {1, false, false, 5, false, false, false, false}, {3, false, false, 2, false, true, false, false},
  };
  for (const ControlTypeCase& c : cases) {
    // Numbers are taken one past the highest in use, so a case meets neither the node and links of
    // the cases before it nor the minor link made at the end of each round.
    CKelvorNode* n = net.GetNodes()->AddNode(net.GetNodes()->GetMaxNodeNumber() + 1,
                                             c.signalledNode ? NodeTypeSignalled : NodeTypeNotSignalled);
    CMasterLink* l = Major(net.GetLinks()->GetMaxLinkNumber() + 1, n);
    EXPECT_EQ(l->GetControlType(), ControlNone);
    EXPECT_TRUE(l->SetControlType(c.type, c.flared));
    EXPECT_EQ(l->GetControlType(), c.expected) << c.type;
    EXPECT_EQ(l->HasSignalControl(), c.signal) << c.type;
    EXPECT_EQ(l->HasPriorityControl(), c.giveWay) << c.type;
    EXPECT_EQ(l->IsFlared(), c.flare) << c.type;
    EXPECT_EQ(l->IsBottleneck(), c.bottleneck) << c.type;
    // A minor link has no control type set here; it answers with that of its major link.
    CChildLink* child = Minor(net.GetLinks()->GetMaxLinkNumber() + 1, l);
    EXPECT_EQ(child->GetControlType(), c.expected);
  }
}

// The link goes through several types in a row, because what matters is which control objects
// survive a change and which are dropped.
TEST_F(ModelTest, ControlTypeTransitionsKeepOrDropControls) {
  CKelvorNode* n = Node(1);
  CMasterLink* l = Major(1, n);
  l->SetControlType(ControlSignalAndGiveWay, true);
  // The value 50 marks this give-way control. Reading it back after the change shows that the
  // control was kept and not made anew with defaults.
  l->GetPriorityLinkControl()->SetCoefficientA1(50, true);
  l->SetControlType(ControlGiveWay, true);  // signal and flare go, give-way keeps its data
  EXPECT_EQ(l->GetControlType(), ControlGiveWay);
  EXPECT_FALSE(l->IsFlared());
  EXPECT_EQ(l->GetPriorityLinkControl()->GetCoefficientA1(), 50);
  // A bottleneck set on its own does not outlast a change to signal control, which clears it.
  l->SetBottleneck();
  l->SetControlType(ControlSignal, false);
  EXPECT_FALSE(l->IsBottleneck());
  l->SetBottleneck();  // as a card may set it
  EXPECT_EQ(l->GetControlType(), ControlSignal);
  // 9 is no control type, so the call must leave the link as it was.
  l->SetControlType(9, true);
  EXPECT_EQ(l->GetControlType(), ControlSignal);
}

// Capacity is length over 5.75, scaled by the flow relative to 1850. At 1850 the factor is 1, so a
// length of 100 gives 100 / 5.75, about 17.4.
TEST_F(ModelTest, StorageCapacity) {
  CMasterLink* l = Major(1);
  l->SetSaturationFlow(1850, true);
  l->SetLength(100, true);
  EXPECT_NEAR(l->GetStorageCapacity(), 100 / 5.75, 1e-9);
  // Zero length does not give zero capacity: the link is counted as 200 long.
  l->SetLength(0, true);
  EXPECT_NEAR(l->GetStorageCapacity(), 200 / 5.75, 1e-9);
  l->SetControlType(ControlGiveWay, false);
  // For a give-way link the maximum opposed flow takes the place of the saturation flow. The
  // length still counts as 200, and 925 / 1850 halves it: 200 / 5.75 * 0.5 = 100 / 5.75.
  l->GetPriorityLinkControl()->SetMaxOpposedFlow(925, true);
  EXPECT_NEAR(l->GetStorageCapacity(), 100 / 5.75, 1e-9);
  EXPECT_EQ(Refusal([&] { l->SetSaturationFlow(499, true); }), "Saturation flow must be in the range 500 to 20000");
}

// The major link is not in the child list; its place is kept as the number of children shown
// before it. A move therefore changes either that number, when a child passes the major link, or
// the list, when it passes another child.
TEST_F(ModelTest, DisplayOrderMoves) {
  CMasterLink* m = Major(10);
  CChildLink* a = Minor(11, m);
  CChildLink* b = Minor(12, m);
  CChildLinks& group = m->GetChildLinks();
  group.SetMasterPosition(1, false);  // A, major, B
  group.MoveChildDown(a);             // major, A, B
  EXPECT_EQ(group.GetMasterPosition(), 0);
  group.SetMasterPosition(1, false);
  // B passes the major link, so only the position changes, from 1 to 2. The list still reads A, B,
  // as the next check on index 1 shows.
  group.MoveChildUp(b);  // A, B, major
  EXPECT_EQ(group.GetMasterPosition(), 2);
  EXPECT_EQ(group.GetChild(1), b);
  group.MoveChildUp(b);  // B moves before A in the list
  EXPECT_EQ(group.GetChild(0), b);
  group.MoveChildUp(b);  // already first: stays
  EXPECT_EQ(group.GetChild(0), b);
  group.MoveMasterUp();
  EXPECT_EQ(group.GetMasterPosition(), 1);
  // The first call goes from 1 to 2, after both children. The second has nowhere left to go and
  // must not count past them.
  group.MoveMasterDown();
  group.MoveMasterDown();
  EXPECT_EQ(group.GetMasterPosition(), 2);
  // With A gone only one child is left before the major link, so its position has to drop from 2
  // to 1 to stay within the list.
  group.RemoveChildLink(a);
  EXPECT_EQ(group.GetMasterPosition(), 1);
  EXPECT_EQ(a->GetLength(), 0);
  m->SetLength(150, true);
  CChildLink* c = Minor(13, m);
  EXPECT_EQ(c->GetLength(), 150);  // attaching copies the major link's length once
}

// Links 7 and 8 are major and 9 is a minor link of 8. That separates a number that does not exist,
// 44, from one that exists but may not be named because it is minor, 9.
TEST_F(ModelTest, LinkControlSetters) {
  CMasterLink* l = Major(1);
  Major(7);
  CMasterLink* m = Major(8);
  Minor(9, m);
  l->SetControlType(ControlGiveWay, false);
  CPriorityLinkControl* p = l->GetPriorityLinkControl();
  // Zero is accepted although no link has that number: it stands for no opposing link.
  EXPECT_EQ(Refusal([&] { p->SetFirstOpposingLink(0, true); }), "");
  EXPECT_EQ(Refusal([&] { p->SetFirstOpposingLink(7, true); }), "");
  EXPECT_EQ(Refusal([&] { p->SetFirstOpposingLink(1, true); }), "First opposing link cannot be the same as the current link");
  EXPECT_EQ(Refusal([&] { p->SetFirstOpposingLink(9, true); }),
            "First opposing link number is not an existing major link number");
  EXPECT_EQ(Refusal([&] { p->SetSecondOpposingLink(44, true); }),
            "Second opposing link number is not an existing major link number");
  EXPECT_EQ(Refusal([&] { p->SetSecondOpposingLink(1, true); }),
            "Second opposing link cannot be the same as the current link");
  EXPECT_EQ(Refusal([&] { p->SetCoefficientA2(201, true); }), "Coefficient A2 must be in the range 0 to 200");
  EXPECT_EQ(Refusal([&] { p->SetMaxOpposedFlow(20001, true); }),
            "Maximum opposed flow must be in the range 500 to 20000");
  EXPECT_EQ(Refusal([&] { p->SetPercentGivingWayToFirst(1, 101, true); }),
            "Percentage of traffic giving way to first link must be in the range 0 to 100");
  // The refused percentage above must not leave an empty record for flow group 1 behind.
  EXPECT_EQ(p->GetFlowGroups().GetCount(), 0);
  // The first argument picks the opposing link, 1 or 2, and 3 is turned down by returning false.
  // The accepted call sets the link number and its coefficient together, so A2 reads 10.
  EXPECT_FALSE(p->SetOpposingLink(3, 8, 10));
  EXPECT_TRUE(p->SetOpposingLink(2, 8, 10));
  EXPECT_EQ(p->GetCoefficientA2(), 10);

  l->SetControlType(ControlSignal, true);  // at no node: no signal control, but flared
  CFlaredLinkControl* f = l->GetFlareControl();
  ASSERT_NE(f, nullptr);
  // Zero means no flare and lies apart from the real range, so 0 passes while 149 does not.
  for (int ok : {0, 150, 20000}) EXPECT_EQ(Refusal([&] { f->SetFlareSatFlow(0, ok, true); }), "");
  for (int bad : {149, -1, 20001})
    EXPECT_EQ(Refusal([&] { f->SetFlareSatFlow(0, bad, true); }),
              "Flare saturation flow must be in the range 150 to 20000, or zero to indicate no flare");
  for (int bad : {31, -1})
    EXPECT_EQ(Refusal([&] { f->SetFlareLength(1, 0, bad, true); }),
              "Effective length of flare must be in the range 1 to 30, or zero to indicate no flare");
  // Reading a flow group that was never written gives zeros and adds no record, as the count on
  // the next line confirms.
  EXPECT_EQ(f->GetFlowGroup(1)->GetFlareLength(0), 0);
  EXPECT_EQ(f->GetFlowGroups().GetCount(), 0);
}

TEST_F(ModelTest, SignalControlTakesDefaultMinimumGreen) {
  // The default has to be in place before SetControlType makes the signal control, which starts
  // out with it.
  Preferences().DefLinkMinimumGreen = 5;
  CKelvorNode* n = Node(1);
  CMasterLink* l = Major(1, n);
  l->SetControlType(ControlSignal, false);
  EXPECT_EQ(l->GetSignalControl()->GetMinimumGreen(), 5);
  EXPECT_TRUE(l->GetSignalControl()->GetIgnoreMinGreenInConsecutiveStages());
  EXPECT_EQ(Refusal([&] { l->GetSignalControl()->SetMinimumGreen(301, true); }),
            "Link minimum green time must be in the range 0 to 300");
}

// A fully valid pair of signalled links in one flow group, for validation tests.
class LinkValidation : public ModelTest {
protected:
  // Both links stand at this node. It starts out not signalled, so a test that needs signal
  // control must change its type first, or the signal part of a control type is not kept.
  CKelvorNode* node = nullptr;
  CMasterLink* a = nullptr;
  CMasterLink* b = nullptr;
  // Identifies the flow group that holds the flows and cruise values below and that Validate
  // checks. Values set for another group would go unseen.
  int fg = 0;
  void SetUp() override {
    fg = AddFlowGroup()->GetId();
    node = Node(1, NodeTypeNotSignalled);
    a = Major(1, node);
    b = Major(2, node);
    for (CMasterLink* l : {a, b}) {
      // A bottleneck needs neither green time nor opposing links, so the two links can be valid
      // without further set-up. There are two because a network with fewer is itself reported.
      l->SetControlType(ControlBottleneck, false);
      l->SetSaturationFlow(1800, true);
      l->SetLength(100, true);
      l->SetTotalFlow(fg, 500, true);
      l->SetCruiseSpeedOrTime(fg, 30, true);
    }
  }
  // Validates all links of the network into a fresh list, so entries do not pile up between calls.
  // Tests that need severities or pages, or only one link's entries, build their own list instead.
  std::vector<std::string> Validate() {
    CNetworkValidationErrors errors(&net);
    net.GetLinks()->Validate(fg, &errors);
    return Texts(errors);
  }
};

// The baseline for the tests below: any entry they see comes from what they changed.
TEST_F(LinkValidation, CleanNetworkHasNoEntries) { EXPECT_TRUE(Validate().empty()); }

// The values are planted in a different order from the expected entries, so the list shows the
// order of the checks themselves. The uniform flow of 16000 gives two entries, one for having no
// inflows and one for its range, but none for exceeding the total flow.
TEST_F(LinkValidation, EveryCheckInOrderWithSeverityAndPage) {
  a->SetDelayWeight(-10000, false);
  a->SetPlatoonDispersionFactor(100000, false);
  a->SetFlowMultiplier(fg, 3, false);
  a->SetLength(2001, false);
  a->SetQueueLimit(201, false);
  a->SetQueuePenalty(-1, false);
  a->SetCruiseMultiplier(fg, 10, false);
  a->SetStopWeight(100000, false);
  a->SetTotalFlow(fg, 5, false);
  a->SetUniformFlow(fg, 16000, false);
  a->SetSaturationFlow(0, false);
  CNetworkValidationErrors errors(&net);
  // Validating the link itself leaves out link b and the check on the number of links.
  a->Validate(fg, &errors);
  struct {
    const char* text;
    int severity, page;
  } expected[] = {
      {"Saturation flow must be in the range 500 to 20000", 1, 16},
      {"Uniform flow should only be specified for links with inflows", 0, 14},
      {"Delay weight must be in the range -9999 to 99999", 1, 15},
      {"Platoon dispersion factor must be in the range -9999 to 99999", 1, 15},
      {"Flow multiplier must be in the range 5 to 2000", 1, 14},
      {"Link length must be in the range 1 to 2000.  Perimeter links may have zero length, provided the cruise time "
       "is non-zero",
       1, 16},
      {"Queue limit must be in the range 0 to 200", 1, 17},
      {"Queue penalty must be in the range 0 to 99999", 1, 17},
      {"Cruise speed/time multiplier must be in the range 50 to 200", 1, 14},
      {"Stop weight must be in the range -9999 to 99999", 1, 15},
      {"Total flow must be in the range 10 to 15000", 1, 14},
      {"Uniform flow must be in the range 0 to 15000", 1, 14},
  };
  // Must stop the test on a mismatch, since the loop below uses the same index for both lists.
  ASSERT_EQ(errors.GetCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < errors.GetCount(); ++i) {
    EXPECT_EQ(errors.GetError(i)->GetText(), expected[i].text) << i;
    EXPECT_EQ(errors.GetError(i)->GetSeverity(), expected[i].severity) << i;
    EXPECT_EQ(errors.GetError(i)->GetPageCode(), expected[i].page) << i;
    EXPECT_EQ(errors.GetError(i)->GetCategory(), CategoryLink);
    EXPECT_EQ(errors.GetError(i)->GetItem(), 1);
  }
}

// On an entry link the bus speed is checked, and 14 is one below its limit; a stop time of 0 is
// allowed and adds nothing.
TEST_F(LinkValidation, EntryLinkBusChecksAndInflowChecks) {
  a->GetOrCreateFlowGroup(fg)->m_bus = true;
  a->SetBusSpeed(fg, 14, false);
  a->SetBusStopTime(fg, 0, false);
  EXPECT_EQ(Validate(), (std::vector<std::string>{
                            "Average free-running speed of buses must be in the range 15 to 50 km/h"}));
  // Puts the speed back in range before the second half, which looks at link b.
  a->SetBusSpeed(fg, 20, false);
  // Five inflows, one of three kinds a bus movement.
  for (int i = 0; i < 5; ++i) {
    CMasterLink* up = Major(10 + i);
    up->SetLength(100, true);
    up->SetTotalFlow(fg, 500, true);
    up->SetCruiseSpeedOrTime(fg, 30, true);
    CKelvorLinkConnector* c = Connect(up, b);
    c->SetFlow(fg, 100, true);
    c->SetCruiseSpeedOrTime(fg, 20, true);
    // Only the first of the five connectors carries buses, which makes the mixture; its speed of
    // 30 is valid, so it adds no entry of its own. Five inflows are one more than allowed.
    if (i == 0) c->GetOrCreateFlowGroup(fg)->m_bus = true, c->SetBusSpeed(fg, 30, true);
  }
  CNetworkValidationErrors errors(&net);
  b->Validate(fg, &errors);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{"A link has a mixture of bus and non-bus upstream link connectors",
                                                     "There can be no more than 4 inflows to a link"}));
  EXPECT_EQ(errors.GetError(1)->GetSeverity(), 2);
}

TEST_F(LinkValidation, IgnoredLinkReportsOnlyWhatBlocksIt) {
  // A signal-controlled link without green, flagged to be left out of TRANSYT.
  node->SetNodeType(NodeTypeSignalled);
  a->SetControlType(ControlSignal, false);
  a->SetSaturationFlow(0, false);  // not tested for an ignored link
  a->SetExcludeIfNoGreen(true, true);
  ASSERT_TRUE(a->IsIgnoredInTransyt(fg));
  CNetworkValidationErrors errors(&net);
  a->Validate(fg, &errors);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{"Link 1 will be ignored in the TRANSYT file."}));
  EXPECT_EQ(errors.GetError(0)->GetSeverity(), 0);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 16);

  // Link 2 names link 1 as both its opposing links, so it is reported twice.
  b->SetControlType(ControlGiveWay, false);
  b->GetPriorityLinkControl()->SetFirstOpposingLink(1, true);
  b->GetPriorityLinkControl()->SetSecondOpposingLink(1, false);
  CChildLink* minor = Minor(3, a);
  minor->SetLength(100, true);
  minor->SetTotalFlow(fg, 500, true);
  minor->SetCruiseSpeedOrTime(fg, 30, true);
  // The list is used again; without this the entry from the first validation would still be in it.
  errors.Clear();
  a->Validate(fg, &errors);
  // These entries take the place of the plain notice that the link will be ignored, and their
  // severity is 2 where the notice had 0.
  EXPECT_EQ(Texts(errors),
            (std::vector<std::string>{
                "Link 1 is flagged to be ignored, but it still has minor shared links that are not.",
                "Link 1 is flagged to be ignored, but it is an opposing link for give-way link 2.",
                "Link 1 is flagged to be ignored, but it is an opposing link for give-way link 2."}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(errors.GetError(i)->GetSeverity(), 2);
}

// A connector of an ignored link is left out of the connectors' checks as each validation finds the
// link: what one validation learnt of a link is not carried into the next.
TEST_F(LinkValidation, ConnectorOfAnIgnoredLinkIsLeftOutAsEachValidationFindsIt) {
  node->SetNodeType(NodeTypeSignalled);
  a->SetControlType(ControlSignal, false);
  CKelvorLinkConnector* c = Connect(a, b);
  // A valid cruise value leaves the flow as the connector's only entry.
  c->SetCruiseSpeedOrTime(fg, 20, true);
  c->SetFlow(fg, 5, false);  // below the range
  // Validates the whole network each time and keeps only the connector entries, so what the links
  // themselves report, such as link a having no green, does not disturb the comparison.
  auto connectorEntries = [&] {
    CNetworkValidationErrors errors(&net);
    net.ValidateInto(fg, errors);
    std::vector<std::pair<std::string, ValidationItem>> v;
    for (int i = 0; i < errors.GetCount(); ++i)
      if (errors.GetError(i)->GetCategory() == CategoryLinkInflow)
        v.emplace_back(errors.GetError(i)->GetText(), errors.GetError(i)->GetItem());
    return v;
  };
  const std::vector<std::pair<std::string, ValidationItem>> flowEntry{
      {"Flow must be in the range 10 to 15000", c->GetKey()}};
  EXPECT_EQ(connectorEntries(), flowEntry);
  a->SetExcludeIfNoGreen(true, true);
  ASSERT_TRUE(a->IsIgnoredInTransyt(fg));
  EXPECT_TRUE(connectorEntries().empty());
  // The flow of 5 was never corrected, so its entry has to return once the link counts again.
  a->SetExcludeIfNoGreen(false, true);
  EXPECT_EQ(connectorEntries(), flowEntry);
}

// Ignored links named as opposing links by several give-way links: the entries come as the rule
// reads, for each ignored link in number order the give-way links that name it in number order
// (minor links answering with their major link's control), one entry for each of the two opposing
// links that names it, and none for a give-way link that is ignored itself. The rule's literal
// reading (every link walked for each ignored link) is kept here to compare with.
TEST_F(LinkValidation, IgnoredOpposingLinksAreReportedAsTheRuleReads) {
  node->SetNodeType(NodeTypeSignalled);
  // The exclude flag alone does not make a link ignored; it takes effect because these links are
  // signal-controlled and have no green time.
  const auto ignored = [&](CMasterLink* link, int control) {
    link->SetControlType(control, false);
    link->SetExcludeIfNoGreen(true, true);
  };
  ignored(a, ControlSignal);                  // link 1
  CMasterLink* four = Major(4, node);
  ignored(four, ControlSignal);               // link 4
  CMasterLink* three = Major(3, node);
  ignored(three, ControlSignalAndGiveWay);    // ignored itself: names 1, says nothing
  three->GetPriorityLinkControl()->SetFirstOpposingLink(1, false);
  b->SetControlType(ControlGiveWay, false);   // link 2 names 4
  b->GetPriorityLinkControl()->SetFirstOpposingLink(4, false);
  CMasterLink* five = Major(5, node);
  five->SetControlType(ControlGiveWay, false);  // link 5 names 1 and 4, its minor link 6 with it
  five->GetPriorityLinkControl()->SetFirstOpposingLink(1, false);
  five->GetPriorityLinkControl()->SetSecondOpposingLink(4, false);
  Minor(6, five);
  CMasterLink* seven = Major(7, node);
  seven->SetControlType(ControlGiveWay, false);  // link 7 names 4 twice
  seven->GetPriorityLinkControl()->SetFirstOpposingLink(4, false);
  seven->GetPriorityLinkControl()->SetSecondOpposingLink(4, false);

  std::vector<std::string> literal;
  // Nested walks over the same links, each with its own iterator so that the inner one does not
  // move the outer.
  CKelvorLinks::CLinkIter it(*net.GetLinks());
  for (CKelvorLink* x = it.First(); x; x = it.Next()) {
    if (!x->IsIgnoredInTransyt(fg)) continue;
    CKelvorLinks::CLinkIter others(*net.GetLinks());
    for (CKelvorLink* l = others.First(); l; l = others.Next()) {
      // Links without give-way control are passed over before their priority control is read.
      // Minor link 6 gets through because it answers with link 5's control.
      if (!l->HasPriorityControl()) continue;
      for (int opposing : {l->GetPriorityControl()->GetFirstOpposingLink(), l->GetPriorityControl()->GetSecondOpposingLink()})
        if (opposing == x->GetNumber() && !l->IsIgnoredInTransyt(fg))
          literal.push_back("Link " + std::to_string(x->GetNumber()) +
                            " is flagged to be ignored, but it is an opposing link for give-way link " +
                            std::to_string(l->GetNumber()) + ".");
    }
  }
  // Pins the size so that two empty lists cannot pass as equal. Link 3 also names link 1, but
  // being ignored it adds nothing.
  ASSERT_EQ(literal.size(), 7u);  // 1 by 5, 6; 4 by 2, 5, 6, 7 twice
  const std::vector<std::string> all = Validate();
  std::vector<std::string> reported;
  for (const std::string& text : all)
    if (text.find("opposing link for give-way") != std::string::npos) reported.push_back(text);
  EXPECT_EQ(reported, literal);
  // Link 3, ignored and opposed by nothing, only says it is left out.
  EXPECT_EQ(std::count(all.begin(), all.end(), "Link 3 will be ignored in the TRANSYT file."), 1);
}

// Two links exist, but the ignored one does not count, which leaves one. The entry comes after
// those of the single links and, concerning none of them, has page 0 and item 0.
TEST_F(LinkValidation, TooFewLinksNotIgnored) {
  node->SetNodeType(NodeTypeSignalled);
  b->SetControlType(ControlSignal, false);
  b->SetExcludeIfNoGreen(true, true);
  CNetworkValidationErrors errors(&net);
  net.GetLinks()->Validate(fg, &errors);
  ASSERT_EQ(errors.CountBySeverity(1), 1);
  CValidationError* last = errors.GetError(errors.GetCount() - 1);
  EXPECT_EQ(last->GetText(), "There must be at least two links in the network");
  EXPECT_EQ(last->GetPageCode(), 0);
  EXPECT_EQ(last->GetItem(), 0);
}

// One link with all three controls, each with one bad value, shows the order in which they are
// checked: flare, give-way, then signal. The missing green time comes last.
TEST_F(LinkValidation, ControlsValidatedFlareGiveWaySignal) {
  node->SetNodeType(NodeTypeSignalled);
  a->SetControlType(ControlSignalAndGiveWay, true);
  a->GetFlareControl()->SetFlareLength(fg, 0, 12, true);
  a->GetFlareControl()->SetFlareSatFlow(0, 100, false);  // flare 1: saturation-flow entry only
  a->GetPriorityLinkControl()->SetMaxOpposedFlow(600, true);
  // The checked setter needs link 2 to exist, so the number is set first and the link deleted
  // afterwards.
  a->GetPriorityLinkControl()->SetFirstOpposingLink(2, true);
  a->GetSignalControl()->SetMinimumGreen(400, false);
  net.GetLinks()->DeleteLink(2);  // the opposing number stays and is reported
  CNetworkValidationErrors errors(&net);
  a->Validate(fg, &errors);
  std::vector<std::pair<std::string, int>> got;
  for (int i = 0; i < errors.GetCount(); ++i) got.emplace_back(errors.GetError(i)->GetText(), errors.GetError(i)->GetPageCode());
  const std::vector<std::pair<std::string, int>> expected = {
      {"Flare saturation flow must be in the range 150 to 20000, or zero to indicate no flare", 20},
      {"First opposing link number is not an existing major link number", 18},
      {"Link minimum green time must be in the range 0 to 300", 19},
      {"The link does not have any green time", 21},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(ModelTest, ConnectorSettersAndValidation) {
  CMasterLink* a = Major(1);
  CMasterLink* b = Major(2);
  CKelvorLinkConnector* c = Connect(a, b);
  EXPECT_EQ(Refusal([&] { c->SetFlow(1, 9, true); }), "Flow must be in the range 10 to 15000");
  EXPECT_EQ(Refusal([&] { c->SetFlow(1, 15001, true); }), "Flow must be in the range 10 to 15000");
  EXPECT_EQ(c->GetFlowGroups().GetCount(), 0);
  c->SetFlow(1, 15001, false);
  EXPECT_EQ(c->GetFlowGroup(1)->m_flow, 15001);
  CNetworkValidationErrors errors(&net);
  // Flow group 2 was never written, so cruise and flow both read 0 and are out of range; the 15001
  // stored for group 1 plays no part.
  c->Validate(2, &errors);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{"Cruise speed or time must be in the range 1 to 150",
                                                     "Flow must be in the range 10 to 15000"}));
  EXPECT_EQ(errors.GetError(0)->GetCategory(), CategoryLinkInflow);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 22);
  EXPECT_EQ(errors.GetError(0)->GetItem(), c->GetKey());
  errors.Clear();
  // For a bus movement the bus speed is checked in place of the cruise value, so that entry
  // replaces the one above.
  c->GetOrCreateFlowGroup(3)->m_bus = true;
  c->Validate(3, &errors);
  EXPECT_EQ(Texts(errors), (std::vector<std::string>{
                               "Average free-running speed of buses must be in the range 15 to 50 km/h",
                               "Flow must be in the range 10 to 15000"}));
  b->SetLength(100, true);
  // Uses the downstream link's length of 100 and rounds to the nearest whole number: 360 / 11 =
  // 32.7 gives 33, and back again 360 / 33 = 10.9 gives 11.
  c->SetCruiseSpeedOrTime(1, 11, true);
  c->ConvertCruiseTimeSpeed(1);
  EXPECT_EQ(c->GetFlowGroup(1)->m_cruise, 33);
  c->ConvertCruiseTimeSpeed(1);
  EXPECT_EQ(c->GetFlowGroup(1)->m_cruise, 11);
  // A cruise value of 0 stays 0, so an unwritten group does not lead to a division by zero.
  c->ConvertCruiseTimeSpeed(4);
  EXPECT_EQ(c->GetFlowGroup(4)->m_cruise, 0);
}
