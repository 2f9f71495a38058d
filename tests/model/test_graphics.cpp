/*
 * Checks the geometry behind the diagram: network sizes, node circles, link lines, shared links
 * side by side, stop lines, connectors, labels and the link text key. Most tests place nodes or
 * links through their graphics objects and then read the lines and rectangles derived from them.
 * Sizes are in tenths of a millimetre, and y grows downwards. A link's start point is its head and
 * its end point its tail, which decides the sides and directions expected here.
 */
#include <cmath>

#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model_fixture.h"

// One network size with its setter and getter as member pointers, so a single loop can test them
// all. Limits are in tenths of a millimetre: 20 and 500 go with "2 to 50mm".
struct SizeCase {
  void (CNetworkGraphics::*set)(int, bool);
  int (CNetworkGraphics::*get)() const;
  int low, high;
  const char* message;
};

TEST_F(ModelTest, NetworkSizesRangesAndMessages) {
  const SizeCase cases[] = {
      {&CNetworkGraphics::SetSharedLinkSeparation, &CNetworkGraphics::GetSharedLinkSeparation, 20, 500,
       "Shared link separation must be in the range 2 to 50mm"},
      {&CNetworkGraphics::SetLinkTextHeight, &CNetworkGraphics::GetLinkTextHeight, 10, 200,
       "Link text height must be in the range 1 to 20mm"},
      {&CNetworkGraphics::SetGridSize, &CNetworkGraphics::GetGridSize, 10, 1000,
       "Grid size must be in the range 1 to 100mm"},
      {&CNetworkGraphics::SetLinkBandwidthSize, &CNetworkGraphics::GetLinkBandwidthSize, 10, 1000,
       "Link bandwidth size must be in the range 1 to 100mm"},
      {&CNetworkGraphics::SetLinkConnectorBandwidthSize, &CNetworkGraphics::GetLinkConnectorBandwidthSize, 10, 1000,
       "Link connector bandwidth size must be in the range 1 to 100mm"},
      {&CNetworkGraphics::SetMMQBandwidthThickness, &CNetworkGraphics::GetMMQBandwidthThickness, 10, 1000,
       "MMQ bandwidth thickness must be in the range 1 to 100mm"},
      {&CNetworkGraphics::SetQueueBandwidthThickness, &CNetworkGraphics::GetQueueBandwidthThickness, 10, 1000,
       "Queue bandwidth thickness must be in the range 1 to 100mm"},
  };
  CNetworkGraphics& g = net.GetNetworkGraphics();
  for (const SizeCase& c : cases) {
    (g.*c.set)(c.low, true);
    EXPECT_EQ((g.*c.get)(), c.low);
    (g.*c.set)(c.high, true);
    // Values just outside the range must throw and leave the size alone. The high limit was stored
    // last, so the getter has to return that.
    for (int bad : {c.low - 1, c.high + 1}) {
      try {
        (g.*c.set)(bad, true);
        ADD_FAILURE() << c.message;
      } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ((g.*c.get)(), c.high);
    }
    (g.*c.set)(c.high + 1, false);  // the loader's road stores anything
    EXPECT_EQ((g.*c.get)(), c.high + 1);
  }
}

TEST_F(ModelTest, NetworkSizesStartFromSettings) {
  // Set before the second network is built, because a network takes the preference when it is
  // constructed. A later reset keeps the size in use, 300, and does not return to 250.
  Preferences().DefGridSize = 250;
  CKelvorNetwork other(true);
  EXPECT_EQ(other.GetNetworkGraphics().GetGridSize(), 250);
  other.ResetToDefaults();
  other.GetNetworkGraphics().SetGridSize(300, true);
  other.ResetToDefaults();
  EXPECT_EQ(other.GetNetworkGraphics().GetGridSize(), 300);
}

TEST_F(ModelTest, NodeGraphicsGeometry) {
  CKelvorNode* n = Node(1);
  CNodeGraphics& g = n->GetGraphics();
  EXPECT_FALSE(g.IsPositionSet());
  EXPECT_EQ(g.GetDiameter(), 150);
  g.SetCentre(1000, 2000);
  EXPECT_TRUE(g.IsPositionSet());
  // The radius is 150 / 2 = 75, so x = 1075 lies on the circle and 1076 outside it.
  EXPECT_TRUE(g.HitTest(1075, 2000));  // on the circle counts
  EXPECT_FALSE(g.HitTest(1076, 2000));
  CRect r;
  g.GetBoundingRect(r);
  EXPECT_EQ(r, (CRect{925, 1925, 1075, 2075}));
  for (int ok : {50, 1000}) EXPECT_NO_THROW(g.SetDiameter(ok, true));
  for (int bad : {49, 1001}) {
    try {
      g.SetDiameter(bad, true);
      ADD_FAILURE();
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), "Node diamter must be in the range 5 to 100mm");
    }
  }
  EXPECT_EQ(g.GetDiameter(), 1000);
}

TEST_F(ModelTest, NodeMovesStayInsideExtent) {
  CKelvorNode* n = Node(1);
  CNodeGraphics& g = n->GetGraphics();
  g.SetDiameter(100, false);
  g.SetCentre(0, 0);
  // With a radius of 50, a move of 27716 puts the circle's edge at 27766; one unit more gives
  // 27767, which is refused.
  EXPECT_TRUE(g.CanMove(27716, 0, false));
  EXPECT_FALSE(g.CanMove(27717, 0, false));  // the circle would touch the extent
  CMasterLink* l = Major(1, n);
  l->GetGraphics().SetStartPoint(0, 0, false);
  l->GetGraphics().SetEndPoint(0, 27000, false);
  // The link limits the node's move: its tail at 27000 would reach 27700 here and 27800 below,
  // although the circle alone would have room.
  EXPECT_TRUE(g.CanMove(0, 700, false));
  EXPECT_FALSE(g.CanMove(0, 800, true));
}

TEST_F(ModelTest, LinkGraphicsDefaultsAndBoundingRect) {
  CMasterLink* l = Major(1);
  CLinkGraphics& g = l->GetGraphics();
  EXPECT_FALSE(g.IsPositionSet());
  EXPECT_EQ(g.GetLine().startX, 500);
  EXPECT_EQ(g.GetLine().endY, 600);
  g.SetStartPoint(100, 100, false);
  g.SetEndPoint(100, 500, false);
  CRect r;
  g.GetBoundingRect(r);
  // A vertical line has no width of its own; the rectangle is 2 wide, so it is not empty.
  EXPECT_EQ(r.Width(), 2);
  EXPECT_EQ(r.Height(), 400);
}

// A vertical major link heading up the screen (start above end): its left is the screen's left.
static void PlaceVertical(CKelvorLink* l) {
  l->GetGraphics().SetStartPoint(1000, 1000, false);
  l->GetGraphics().SetEndPoint(1000, 2000, false);
}

TEST_F(ModelTest, SharedLinksLaidOutByDisplayOrder) {
  CKelvorNode* n = Node(1);
  CMasterLink* m = Major(10, n);
  CChildLink* c1 = Minor(11, m);
  CChildLink* c2 = Minor(12, m);
  CChildLink* c3 = Minor(13, m);
  PlaceVertical(m);
  // Master position 1 puts one child before the master and the other two after it: c1, master, c2,
  // c3.
  m->GetChildLinks().SetMasterPosition(1, false);
  CDiagramLine last = m->GetGraphics().UpdateSharedLinkLines();
  const double mx = m->GetGraphics().GetLine().startX;
  const double s = net.GetNetworkGraphics().GetSharedLinkSeparation();
  // Child 1 one separation to the right of travel, children 2 and 3 one and two to the left.
  const double x1 = c1->GetGraphics().GetLine().startX, x2 = c2->GetGraphics().GetLine().startX,
               x3 = c3->GetGraphics().GetLine().startX;
  EXPECT_NEAR(std::fabs(x1 - mx), s, 1.0);
  EXPECT_NEAR(std::fabs(x2 - mx), s, 1.0);
  EXPECT_NEAR(std::fabs(x3 - mx), 2 * s, 1.0);
  // The sign of a product of two offsets from the master tells whether they lie on the same side.
  // With a separation of 300, c1 and c2 give about -90000, while c2 and c3 give 300 * 600 =
  // 180000.
  EXPECT_GT((x1 - mx) * (x2 - mx), -1e9);
  EXPECT_LT((x1 - mx) * (x2 - mx), 0);  // opposite sides
  EXPECT_GT((x2 - mx) * (x3 - mx), 0);  // same side
  EXPECT_EQ(last, CDiagramLine(c3->GetGraphics().GetLine()));

  // Dragging a child moves the master and the other children, keeping their spacing.
  c2->GetGraphics().MoveLine(c2->GetGraphics().GetLine().startX + 500, 1000, true);
  // The drag gave y as 1000, level with the heads, so the group shifts sideways only, by 500 from
  // the values saved before.
  EXPECT_NEAR(m->GetGraphics().GetLine().startX, mx + 500, 1.0);
  EXPECT_NEAR(c3->GetGraphics().GetLine().startX, x3 + 500, 1.0);
  EXPECT_NEAR(c1->GetGraphics().GetLine().startX, x1 + 500, 1.0);
}

TEST_F(ModelTest, SharedLinkSeparationRelaysGroups) {
  CMasterLink* m = Major(10);
  CChildLink* c = Minor(11, m);
  PlaceVertical(m);
  // Setting the separation lays out existing groups again by itself, with no call to
  // UpdateSharedLinkLines.
  net.GetNetworkGraphics().SetSharedLinkSeparation(300, false);
  EXPECT_NEAR(std::fabs(c->GetGraphics().GetLine().startX - 1000), 300, 1.0);
}

TEST_F(ModelTest, StopLineOfLoneMajorLink) {
  CMasterLink* m = Major(1);
  PlaceVertical(m);
  // Traffic runs up from y = 2000 to the head at (1000, 1000), so the stop line crosses x = 1000
  // at y = 1000 - 80 = 920.
  CDiagramLine stop = m->GetStopLineGraphics().GetStopLine();
  EXPECT_NEAR(stop.GetLineLength(), 70, 1.0);
  EXPECT_NEAR((stop.startX + stop.endX) / 2, 1000, 1.0);
  EXPECT_NEAR(stop.startY, 920, 1.0);  // 80 units beyond the head
  EXPECT_NEAR(m->GetStopLineGraphics().GetLeftTick().GetLineLength(), 10, 1e-6);
  EXPECT_NEAR(m->GetStopLineGraphics().GetRightTick().GetLineLength(), 10, 1e-6);
  // Both ticks point back towards the links' tails.
  EXPECT_GT(m->GetStopLineGraphics().GetLeftTick().endY, stop.startY);
  EXPECT_GT(m->GetStopLineGraphics().GetRightTick().endY, stop.endY);
}

TEST_F(ModelTest, ConnectorLineFollowsLinks) {
  CMasterLink* up = Major(1);
  CMasterLink* down = Major(2);
  up->GetGraphics().SetStartPoint(100, 100, false);
  up->GetGraphics().SetEndPoint(100, 500, false);
  down->GetGraphics().SetStartPoint(400, 100, false);
  down->GetGraphics().SetEndPoint(100, 100, false);
  CKelvorLinkConnector* c = Connect(up, down);
  const CSelectableLine& line = c->GetGraphics().GetLine();
  // The down link's tail and the up link's head are both at (100, 100). Without the shift of one
  // unit the line would have no length and so no direction.
  EXPECT_EQ(line.startX, 100);  // the down link's tail
  EXPECT_EQ(line.endX, 101);    // the up link's head, nudged to keep a direction
  down->GetGraphics().SetEndPoint(200, 50, false);
  EXPECT_EQ(c->GetGraphics().GetLine().startX, 200);
}

TEST(Labels, TextHeightAndPositions) {
  CLabels labels;
  EXPECT_EQ(labels.InsertLabel(100), nullptr);
  EXPECT_EQ(labels.InsertLabel(0), nullptr);
  CLabel* third = labels.InsertLabel(3);
  ASSERT_EQ(labels.GetCount(), 3);
  EXPECT_EQ(labels.GetLabel(1)->GetId(), 1001);
  EXPECT_EQ(labels.GetLabel(2)->GetId(), 1002);
  EXPECT_EQ(third->GetId(), 1003);
  CLabel* first = labels.InsertLabel(1);
  EXPECT_EQ(first->GetPosition(), 1);
  EXPECT_EQ(third->GetPosition(), 4);
  // Label third goes from position 4 to 3 and three labels remain, so deleting position 4 below is
  // refused.
  EXPECT_TRUE(labels.DeleteLabel(2));
  EXPECT_EQ(third->GetPosition(), 3);
  EXPECT_EQ(labels.FindLabelById(1003), third);
  EXPECT_FALSE(labels.DeleteLabel(4));

  struct {
    const char* in;
    std::string out;
  } texts[] = {{"  Main Street  ", "Main Street"}, {"   ", "(blank)"}, {"", "(blank)"},
               {"123456789012345678901234567890123456789012345678901234567890", std::string(
                                                                                 "12345678901234567890123456789"
                                                                                 "012345678901234567890")}};
  // SetText trims the outer spaces, puts "(blank)" where nothing is left, and cuts the 60
  // characters to 50.
  for (auto& t : texts) {
    first->SetText(t.in);
    EXPECT_EQ(first->GetText(), t.out);
  }
  // Heights outside 10 to 1000 are pulled to the nearer limit; unlike the network sizes, they do
  // not throw.
  first->SetHeight(5);
  EXPECT_EQ(first->GetHeight(), 10);
  first->SetHeight(1001);
  EXPECT_EQ(first->GetHeight(), 1000);
}

TEST(LinkTextKey, NormalisedRectAndHitZones) {
  CLinkTextKeyGraphics key;
  key.SetRect(CRect{200, 300, 100, 100});
  EXPECT_EQ(key.GetRect(), (CRect{100, 100, 200, 300}));
  struct {
    // Zones 6 to 9 are the corners (top left, top right, bottom left, bottom right), 2 to 5 the
    // left, top, right and bottom edges, 1 the inside and 0 the outside. A point 5 units in from
    // an edge still counts as that edge.
    int x, y, zone;
  } cases[] = {{100, 100, 6}, {200, 100, 7}, {100, 300, 8}, {200, 300, 9}, {105, 200, 2}, {195, 200, 4},
               {150, 105, 3}, {150, 295, 5}, {150, 200, 1}, {50, 200, 0}, {150, 400, 0}};
  for (auto& c : cases) EXPECT_EQ(key.HitTest(c.x, c.y), c.zone) << c.x << "," << c.y;
}
