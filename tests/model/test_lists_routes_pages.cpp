/*
 * Covers the ordered collections of a network: the node list, the hill-climb increments, the
 * time-distance routes and the graph plot pages. Entries can be checked as they are added or let
 * in unchecked, and Validate later reports what breaks the rules, with the index of the entry.
 * Node entries, routes and plots refer to parts of the network and must follow when these are
 * renumbered or deleted. Node and increment entries are counted from 0, routes and pages from 1.
 */
#include <functional>

#include "model/master_link.h"
#include "signal_fixture.h"

namespace {
std::vector<int> NodeNumbers(const CNodeList& list) {
  std::vector<int> v;
  for (int i = 0; i < list.GetCount(); ++i) v.push_back(list.GetNodeNumber(i));
  return v;
}
}  // namespace

// --- Node list and hill-climb list ---

TEST_F(ModelTest, NodeListChecksAndEditing) {
  Node(1);
  Node(2, NodeTypeNotSignalled);
  CNodeList& list = net.GetNodeList();
  // The last argument turns the checks on. A refused entry is not added, so the list is still
  // empty afterwards.
  EXPECT_EQ(Refusal([&] { list.AddNode(7, false, true); }), "Node List: There is no node of number 7");
  EXPECT_EQ(Refusal([&] { list.AddNode(2, false, true); }), "Node List: Node 2 is not a signalled node");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.AddNode(1, true, true), 0);
  // Unchecked, so node 2 gets in although it is not signalled; Validate finds it below. A node may
  // also stand in the list twice.
  list.AddNode(2, false, false);
  list.AddNode(1, false, false);
  list.MoveNodeUp(0);  // the first entry cannot move up
  list.MoveNodeDown(2);
  EXPECT_EQ(NodeNumbers(list), (std::vector<int>{1, 2, 1}));
  list.MoveNodeDown(0);
  EXPECT_EQ(NodeNumbers(list), (std::vector<int>{2, 1, 1}));
  // The group flag travels with its entry: it was set on the first entry, which now stands at
  // index 1.
  EXPECT_TRUE(list.GetGroupWithNext(1));
  EXPECT_THROW(list.GetNodeNumber(3), std::out_of_range);
  EXPECT_THROW(list.SetGroupWithNext(-1, true), std::out_of_range);
  // The entry of a node that is not signalled is reported with its index.
  CNetworkValidationErrors errors(&net);
  list.Validate(0, &errors);
  ASSERT_EQ(errors.GetCount(), 1);
  EXPECT_EQ(errors.GetError(0)->GetText(), "Node List: Node 2 is not a signalled node");
  EXPECT_EQ(errors.GetError(0)->GetItem(), 0);
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 4);
  // Renumbering and deleting a node that stands twice reach both entries.
  net.RenumberNode(1, 5);
  EXPECT_EQ(NodeNumbers(list), (std::vector<int>{2, 5, 5}));
  // One deletion in the network removes both entries, while DeleteNode on the list takes an index
  // and removes a single one.
  net.DeleteNode(5);
  EXPECT_EQ(NodeNumbers(list), (std::vector<int>{2}));
  list.DeleteNode(0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ModelTest, NewSignalledNodeJoinsNodeList) {
  net.CreateNode(3, NodeTypeSignalled);
  net.CreateNode(4, NodeTypeNotSignalled);
  // Creating a signalled node through the network adds it to the list, not grouped with the next.
  // Node 4 is not signalled and stays out.
  EXPECT_EQ(NodeNumbers(net.GetNodeList()), (std::vector<int>{3}));
  EXPECT_FALSE(net.GetNodeList().GetGroupWithNext(0));
}

TEST(HillClimbList, EntriesCountAndFlags) {
  CHillClimbList list;
  for (int ok : {-9999, 99999}) EXPECT_EQ(Refusal([&] { list.CheckEntry(ok, 1); }), "");
  for (int bad : {0, -10000, 100000})
    EXPECT_EQ(Refusal([&] { list.CheckEntry(bad, 1); }),
              "Hill-climb increment must be non-zero and in the range -9999 to 99999");
  EXPECT_EQ(Refusal([&] { list.CheckEntry(5, 0); }), "Hill-climb accuracy must be in the range 1 to 2000");
  // With this flag the accuracy of an entry is not looked at, so 0 and 5000 both pass. The
  // increment itself is still checked.
  list.UseHighestAccuracy = true;
  EXPECT_EQ(Refusal([&] { list.CheckEntry(5, 0); }), "");
  EXPECT_EQ(Refusal([&] { list.CheckEntry(5, 5000); }), "");
  EXPECT_NE(Refusal([&] { list.CheckEntry(0, 5); }), "");
  list.UseHighestAccuracy = false;
  for (int i = 0; i < 15; ++i) list.AddIncrement(10 + i, 5, true);
  EXPECT_EQ(Refusal([&] { list.AddIncrement(5, 5, true); }), "There can be no more than 15 increments");
  EXPECT_EQ(list.GetCount(), 15);
  // Unchecked adds pass both the limit of 15 and the accuracy rule, giving 20 entries of which the
  // last five have accuracy 0.
  for (int i = 0; i < 5; ++i) list.AddIncrement(1, 0, false);
  CValidationErrors errors;
  list.Validate(0, &errors);  // default increments: nothing is checked
  EXPECT_EQ(errors.GetCount(), 0);
  list.UseDefaultIncrements = false;
  list.Validate(0, &errors);
  // The five bad accuracies, at indexes 15 to 19, come first with severity 1. The error for the
  // length of the list follows with severity 2, and its item is the count, 20, not the index of an
  // entry.
  EXPECT_EQ(errors.CountBySeverity(1), 5);
  ASSERT_EQ(errors.CountBySeverity(2), 1);
  EXPECT_EQ(errors.GetError(5)->GetText(), "There can be no more than 15 increments");
  EXPECT_EQ(errors.GetError(5)->GetItem(), 20);
  EXPECT_EQ(errors.GetError(0)->GetItem(), 15);
  // The last entry cannot move down, so this changes nothing. The next call swaps 10 and 11 at the
  // top.
  list.MoveIncrementDown(19);
  list.MoveIncrementUp(1);
  EXPECT_EQ(list.GetIncrement(0), 11);
  EXPECT_THROW(list.GetAccuracy(20), std::out_of_range);
}

TEST_F(ModelTest, ResetEmptiesListsButKeepsHillClimbFlags) {
  Node(1);
  net.GetNodeList().AddNode(1, false, true);
  net.GetHillClimbList().AddIncrement(5, 5, true);
  net.GetHillClimbList().UseDefaultIncrements = false;
  net.ResetToDefaults();
  EXPECT_EQ(net.GetNodeList().GetCount(), 0);
  EXPECT_EQ(net.GetHillClimbList().GetCount(), 0);
  // A reset clears the entries, but the choice not to use the default increments stays as it was
  // set.
  EXPECT_FALSE(net.GetHillClimbList().UseDefaultIncrements);
}

// --- Time-distance routes ---

TEST_F(ModelTest, RoutesPositionsNamesAndIds) {
  CKelvorTDRoutes& routes = net.GetRoutes();
  for (int p = 1; p <= 3; ++p) routes.CreateRoute(p);
  // Inserting at 1 pushes the others down, giving the ids 1004, 1001, 1002, 1003. Name and id come
  // from the order of creation, not from the position.
  CTDRoute* fourth = routes.CreateRoute(1);
  EXPECT_EQ(fourth->GetName(), "Route 4");
  EXPECT_EQ(fourth->GetId(), 1004);
  EXPECT_EQ(routes.GetRoute(2)->GetName(), "Route 1");
  EXPECT_EQ(routes.GetRoute(4)->GetPosition(), 4);
  EXPECT_TRUE(routes.DeleteRoute(2));
  EXPECT_EQ(routes.GetRoute(2)->GetId(), 1002);
  EXPECT_EQ(routes.GetRoute(3)->GetPosition(), 3);
  EXPECT_FALSE(routes.DeleteRoute(4));
  // Deleting 1001 does not free its id. The order is now 1005, 1004, 1002, 1003, so 1002 is found
  // at position 3.
  EXPECT_EQ(routes.CreateRoute(1)->GetId(), 1005);
  EXPECT_EQ(routes.FindRouteById(1002), routes.GetRoute(3));
  EXPECT_EQ(routes.FindRouteById(1001), nullptr);
}

TEST_F(ModelTest, RoutesRefusedOutsideTheirPlaces) {
  CKelvorTDRoutes& routes = net.GetRoutes();
  EXPECT_EQ(routes.CreateRoute(0), nullptr);
  // A route can go anywhere from position 1 to one past the last. With no routes yet, only 1 is
  // possible.
  EXPECT_EQ(routes.CreateRoute(2), nullptr);  // past the end
  for (int p = 1; p <= 99; ++p) ASSERT_NE(routes.CreateRoute(p), nullptr);
  EXPECT_EQ(routes.CreateRoute(100), nullptr);
  EXPECT_EQ(routes.CreateRoute(50), nullptr);  // a 100th route
  EXPECT_EQ(routes.GetCount(), 99);
  for (int p = 1; p <= 99; ++p) EXPECT_EQ(routes.GetRoute(p)->GetPosition(), p);
  auto* spare = new CKelvorTDRoute(&net);
  EXPECT_FALSE(routes.InsertRoute(spare, 1));  // the caller keeps a refused route
  delete spare;
}

TEST_F(ModelTest, RouteDistancesEditingAndConnection) {
  CMasterLink* l3 = Major(3);
  CMasterLink* l5 = Major(5);
  CMasterLink* l8 = Major(8);
  l3->SetLength(120, true);
  l5->SetLength(200, true);
  l8->SetLength(80, true);
  CTDRoute* r = net.GetRoutes().CreateRoute(1);
  r->AddDownstreamLink(5);
  // Upstream links go in front and downstream links behind, so the order becomes 3, 5, 8.
  r->AddUpstreamLink(3);
  r->AddDownstreamLink(8);
  EXPECT_EQ(r->GetLinkListText(), "3 - 5 - 8");
  EXPECT_EQ(r->GetDistanceToLink(0), 0);
  // The distance to a link includes that link's own length but not the first one's: 200 for link
  // 5, then 200 + 80 = 280 for link 8. The 120 of link 3 does not enter the total or the shortest
  // spacing.
  EXPECT_EQ(r->GetDistanceToLink(1), 200);
  EXPECT_EQ(r->GetDistanceToLink(2), 280);
  EXPECT_EQ(r->GetTotalDistance(), 280);
  EXPECT_EQ(r->GetShortestLinkSpacing(), 80);
  EXPECT_THROW(r->GetLink(3), std::out_of_range);
  // A route may be built from links that are not joined. It counts as connected only once 3 to 5
  // and 5 to 8 both have connectors.
  EXPECT_FALSE(r->IsConnected());
  Connect(l3, l5);
  Connect(l5, l8);
  EXPECT_TRUE(r->IsConnected());
  net.RenumberLink(5, 15);
  EXPECT_EQ(r->GetLinkListText(), "3 - 15 - 8");
  EXPECT_TRUE(r->IsConnected());
  net.DeleteLink(l5);
  EXPECT_EQ(r->GetLinkListText(), "3 - 8");
  r->AddDownstreamLink(3);
  // The link at the given index goes too: 3 - 8 - 3 cut downstream from 1 leaves the first 3. The
  // upstream cut below likewise removes indexes 0 and 1 and leaves the last 3.
  r->DeleteLinksDownstreamFrom(1);
  EXPECT_EQ(r->GetLinkListText(), "3");
  r->AddDownstreamLink(8);
  r->AddDownstreamLink(3);
  r->DeleteLinksUpstreamTo(1);
  EXPECT_EQ(r->GetLinkListText(), "3");
  // An index past the end is accepted and empties the route, after which the totals are 0 and the
  // text is empty.
  r->DeleteLinksUpstreamTo(5);
  EXPECT_EQ(r->GetCount(), 0);
  EXPECT_EQ(r->GetTotalDistance(), 0);
  EXPECT_EQ(r->GetLinkListText(), "");
}

TEST_F(SignalTest, RouteElementsAnswerFromTheSignalData) {
  CMasterLink* l = SigLink(1);
  CMasterLink* plain = Major(2);
  CStage* s1 = Stage();
  CStage* s2 = Stage();
  s2->AddLink(l, false);
  // Stages of 40 and 20 with offset 10: stage 1 starts at 10 and stage 2 at 50, running through
  // the end of the cycle to 70, which is 10. The link is green in stage 2, so its green ends at a
  // lower time than it starts, and the duration of 20 must allow for that.
  Runs({s1, s2}, {40, 20}, 10);
  net.SetCurrentFlowGroup(net.GetFlowGroups().GetFlowGroup(1));
  CTDRoute* r = net.GetRoutes().CreateRoute(1);
  r->AddDownstreamLink(1);
  r->AddDownstreamLink(2);
  CTDLink* e = r->GetLink(0);
  EXPECT_TRUE(e->HasSignalControl());
  EXPECT_EQ(e->GetGreenCount(), 1);
  EXPECT_EQ(e->GetGreenStart(1), 50);
  EXPECT_EQ(e->GetGreenEnd(1), 10);
  EXPECT_EQ(e->GetGreenDuration(1), 20);
  EXPECT_EQ(e->GetStageChangeCount(), 2);
  EXPECT_EQ(e->GetStageChangeTime(2), 50);
  EXPECT_EQ(e->GetStageNumber(2), 2);
  EXPECT_EQ(e->GetCycleTime(), 60);
  EXPECT_EQ(e->GetNumberOfNode(), 1);
  // Moving the change from 50 to 45 takes 5 from stage 1 and gives it to stage 2. The cycle stays
  // at 60.
  e->SetStageChangeTime(2, 45);
  EXPECT_EQ(Lengths(), (std::vector<int>{35, 25}));
  // A dragged time beyond either end of the cycle is that time of the cycle.
  e->SetStageChangeTime(2, 47 - 60);
  EXPECT_EQ(Lengths(), (std::vector<int>{37, 23}));
  e->SetStageChangeTime(2, 45 + 120);
  EXPECT_EQ(Lengths(), (std::vector<int>{35, 25}));
  e->SetOffset(70);
  // Offsets are brought into the cycle as well: 70 - 60 = 10.
  EXPECT_EQ(e->GetOffset(), 10);
  // An unsignalled element answers 0 and ignores the setters, but may still be edited.
  CTDLink* p = r->GetLink(1);
  EXPECT_EQ(p->GetStageChangeCount(), 0);
  EXPECT_EQ(p->GetOffset(), 0);
  p->SetOffset(5);
  EXPECT_TRUE(p->CanEditOffset());
  EXPECT_TRUE(p->CanEditStageChanges());
  // Cruise time to the next stop line through the connector.
  plain->SetLength(50, true);
  CKelvorLinkConnector* c = Connect(l, plain);
  c->SetCruiseSpeedOrTime(fg, 7, true);
  EXPECT_EQ(e->GetCruiseTimeTo(p), 7);
  // From here the connector's value is read as a speed. The time then comes from the length of the
  // link being reached: 50 * 3.6 / 36 = 5.
  net.SetCruiseTimesOrSpeeds(1, true);
  c->SetCruiseSpeedOrTime(fg, 36, true);
  EXPECT_EQ(e->GetCruiseTimeTo(p), 5);
  c->GetOrCreateFlowGroup(fg)->m_bus = true;
  EXPECT_EQ(e->GetCruiseTimeTo(p), 0);  // bus speed 0
}

// --- Graph plot pages ---

TEST_F(ModelTest, GraphPlotPagesFollowLinksAndKeepNumbers) {
  CGraphPlotPages& pages = net.GetGraphPlotPages();
  CMasterLink* l = Major(4);
  for (int i = 0; i < 4; ++i) pages.AddPage()->SetPlotLink(0, l);
  // A page has places 0 to 3. Setting place 4 is ignored, so the total stays at 4.
  pages.GetPage(1)->SetPlotLink(4, l);  // no such place
  EXPECT_EQ(pages.GetTotalPlots(), 4);
  net.RenumberLink(4, 40);
  EXPECT_EQ(pages.GetPage(2)->GetPlotLink(0), l);
  pages.MovePageUp(3);
  EXPECT_EQ(pages.GetPage(2)->GetNumber(), 2);  // numbers follow positions after a move
  // The first page cannot move up, nor the last one down; both calls leave the order alone.
  pages.MovePageUp(1);
  pages.MovePageDown(4);
  EXPECT_TRUE(pages.DeletePage(2));
  EXPECT_FALSE(pages.DeletePage(4));
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(pages.GetPage(p)->GetNumber(), p);
  // Deleting the link empties its places but keeps the pages, so the user's page count does not
  // change.
  net.DeleteLink(l);
  EXPECT_EQ(pages.GetCount(), 3);
  EXPECT_TRUE(pages.GetPage(1)->IsEmpty());
  EXPECT_EQ(pages.GetTotalPlots(), 0);
}

TEST_F(ModelTest, MovedPagesKeepTheirLinks) {
  CGraphPlotPages& pages = net.GetGraphPlotPages();
  std::vector<CKelvorLink*> links;
  for (int i = 1; i <= 4; ++i) {
    links.push_back(Major(i));
    pages.AddPage()->SetPlotLink(1, links.back());
  }
  pages.MovePageUp(3);
  std::vector<int> order;
  CGraphPlotPages::CGraphPlotPageIter it(pages);
  for (CGraphPlotPage* p = it.First(); p; p = it.Next()) order.push_back(p->GetPlotLink(1)->GetNumber());
  // The contents move with the page: page 3 changes places with page 2, and the links read 1, 3,
  // 2, 4.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(ModelTest, GraphLimitIn300Plots) {
  CGraphPlotPages& pages = net.GetGraphPlotPages();
  CMasterLink* l = Major(1);
  // 75 pages of four plots make exactly 300, which is allowed, and the same link may fill them
  // all. One more plot on a 76th page makes 301 and gives a single error.
  for (int i = 0; i < 75; ++i)
    for (int place = 0; place < 4; ++place) {
      if (place == 0) pages.AddPage();
      pages.GetPage(pages.GetCount())->SetPlotLink(place, l);
    }
  CValidationErrors errors;
  pages.Validate(0, &errors);
  EXPECT_EQ(errors.GetCount(), 0);
  pages.AddPage()->SetPlotLink(2, l);
  pages.Validate(0, &errors);
  ASSERT_EQ(errors.GetCount(), 1);
  EXPECT_EQ(errors.GetError(0)->GetText(), "There can be no more than 300 graphs");
  EXPECT_EQ(errors.GetError(0)->GetPageCode(), 6);
}
