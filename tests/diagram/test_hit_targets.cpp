// What a click on the diagram hits: the order and tie-breaks of the hit tests, the parts and
// grab offsets, targets that outlive their objects, and the connector tracker.
#include <gtest/gtest.h>

#include "layout_fixtures.h"
#include "logging_dc.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "viewcore/hit_targets.h"

using namespace layout_fixtures;

namespace {

// Each test starts with its own empty network, fills it through Node and Link, and lets one of the
// Find functions write a target. The target is then resolved against the network, label list or
// page list it came from. Resolving looks the object up again, which is why a target may outlive
// what it points at and then gives null.
class HitTargets : public ::testing::Test {
protected:
  CKelvorNetwork net{true};

  CKelvorNode* Node(int number, double x, double y) {
    CKelvorNode* node = net.CreateNode(number, NodeTypeSignalled);
    node->GetGraphics().SetCentre(x, y);
    return node;
  }
  // The head is the link's start point and the tail its end point; the part checks below depend on
  // this order. The node must exist, since the link is added to it before it gets its line.
  CMasterLink* Link(int number, CKelvorNode* node, CDblPoint head, CDblPoint tail) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
    node->GetLinksAtNode()->AddLink(link);
    link->GetGraphics().SetStartPoint(head.x, head.y, false);
    link->GetGraphics().SetEndPoint(tail.x, tail.y, false);
    return link;
  }
};

}  // namespace

// Both nodes cover the click. Node 90 is created first, so the win of node 80 comes from its
// number and not from the order of creation. The offset is centre minus click: 1010 - 1005 = 5 and
// 2000 - 1990 = 10.
TEST_F(HitTargets, OverlappingNodesGrabTheLowerNumberWithTheCentresOffset) {
  Node(90, 1000.7, 2000.2);
  CKelvorNode* lower = Node(80, 1010, 2000);
  CNodeTarget target;
  FindNodeAt(net, target, 1005, 1990);
  EXPECT_EQ(target.Resolve(net), lower);
  EXPECT_TRUE(target.HasGrab());
  EXPECT_EQ(target.GetOffset(), (CPoint{5, 10}));
  target.ClearGrab();
  EXPECT_FALSE(target.HasGrab());
  EXPECT_EQ(target.Resolve(net), lower);  // the object stays until the next hit test
  FindNodeAt(net, target, 5000, 5000);
  EXPECT_FALSE(target.GetKey());
  EXPECT_EQ(target.Resolve(net), nullptr);
}

TEST_F(HitTargets, LinksGiveTheirPartWithTheOffsetFromTheRoundedEnd) {
  CKelvorNode* node = Node(1, 0, 0);
  CMasterLink* link = Link(7, node, {1000.6, 1000.4}, {1600.2, 1000.4});
  struct Case {
    int x, y;
    int part;
    CPoint offset;
  };
  // The ends are rounded before the click is subtracted: the head (1000.6, 1000.4) becomes (1001,
  // 1000), the tail (1600.2, 1000.4) becomes (1600, 1000). A hit on the body is measured from the
  // head as well, giving (-299, -10) in the first case. A miss leaves no part and a zero offset.
  for (const Case& c : {Case{1300, 1010, PartBody, {1001 - 1300, 1000 - 1010}},
                        Case{1005, 1000, PartHead, {1001 - 1005, 1000 - 1000}},
                        Case{1590, 995, PartTail, {1600 - 1590, 1000 - 995}}, Case{1300, 1100, PartNone, {}}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    CLinkTarget target;
    FindLinkAt(net, target, c.x, c.y);
    EXPECT_EQ(target.GetPart(), c.part);
    EXPECT_EQ(target.GetOffset(), c.offset);
    EXPECT_EQ(target.Resolve(net), c.part == PartNone ? nullptr : link);
  }
}

// The two links lie exactly on each other and the higher number is created first, so only the
// number can decide between them. The click is 10 from each end, and the head takes precedence
// over the tail.
TEST_F(HitTargets, AShortLinkGivesItsHeadAndTheLowerNumberWins) {
  CKelvorNode* node = Node(1, 0, 0);
  Link(9, node, {1000, 1000}, {1020, 1000});
  CMasterLink* lower = Link(4, node, {1000, 1000}, {1020, 1000});
  CLinkTarget target;
  FindLinkAt(net, target, 1010, 1000);  // within 15 of both ends
  EXPECT_EQ(target.GetPart(), PartHead);
  EXPECT_EQ(target.Resolve(net), lower);
}

TEST_F(HitTargets, ConnectorsAreHitOnlyWhileShown) {
  CKelvorNode* a = Node(1, 0, 0);
  CKelvorNode* b = Node(2, 3000, 0);
  CMasterLink* in = Link(1, a, {1000, 1000}, {200, 1000});
  CMasterLink* out = Link(2, b, {2000, 1000}, {1400, 1000});
  CKelvorLinkConnector* c = net.GetLinkConnectors()->AddConnector(in, out);
  const CDiagramLine line = c->GetGraphics().GetLine();
  // The click point comes from the connector's own line, so the test holds wherever that line is
  // drawn. Cutting it to whole units moves it by less than one unit each way.
  const CDblPoint middle = line.GetLinePointAtPercent(50);
  CLinkConnectorTarget target;
  FindLinkConnectorAt(net, false, target, int(middle.x), int(middle.y));
  EXPECT_EQ(target.Resolve(net), nullptr);
  FindLinkConnectorAt(net, true, target, int(middle.x), int(middle.y));
  EXPECT_EQ(target.Resolve(net), c);
  EXPECT_EQ(target.GetPart(), PartBody);
  EXPECT_EQ(*target.GetKey(), c->GetKey());
  // A deleted connector leaves a key that finds nothing, even with a new connector between
  // other links in its place.
  net.GetLinkConnectors()->DeleteConnector(in, out);
  EXPECT_EQ(target.Resolve(net), nullptr);
  // The new connector joins the same two links in the opposite direction, so direction counts when
  // a target is resolved.
  net.GetLinkConnectors()->AddConnector(out, in);
  EXPECT_EQ(target.Resolve(net), nullptr);
}

// The three labels share text and base line, so only their order separates them. The last one wins
// here, the reverse of nodes and links, where the lowest number does.
TEST_F(HitTargets, TheLaterOfOverlappingLabelsIsGrabbed) {
  CLabels labels;
  for (int i = 1; i <= 3; ++i) {
    CLabel* label = labels.InsertLabel(i);
    label->SetText("Ring Road");
    label->GetBaseLine().InitLineFromBearing(1000, 1000, 90, 500);
  }
  CLabelTarget target;
  CMeasureDC dc;
  FindLabelAt(labels, &dc, target, 1002, 1001);  // the base line's start
  EXPECT_EQ(target.Resolve(labels), labels.GetLabel(3));
  EXPECT_EQ(target.GetPart(), 2);
  const CDiagramLine& base = labels.GetLabel(3)->GetBaseLine();
  // Adding 0.5 and cutting to an integer rounds correctly only because these coordinates are
  // positive. A start of exactly (1000, 1000) would give (-2, -1).
  EXPECT_EQ(target.GetOffset(), (CPoint{int(base.startX + 0.5) - 1002, int(base.startY + 0.5) - 1001}));
  // Deleting the label leaves a target that resolves to nothing.
  labels.DeleteLabel(3);
  EXPECT_EQ(target.Resolve(labels), nullptr);
}

TEST_F(HitTargets, TheFrontZoneIsGrabbedAndOnlyInPrintLayout) {
  CPrintPages pages;
  CPrintPage* first = pages.AddPage(1);
  CPrintPage* second = pages.AddPage(2);
  // The zones overlap in the square from 500 to 1000, so a click at (700, 700) lies in both and
  // the page order decides. The offset is the zone's top-left corner minus the click.
  first->GetZone().SetRect(0, 0, 1000, 1000);
  second->GetZone().SetRect(500, 500, 1500, 1500);
  pages.MoveToFront(first);
  CPrintZoneTarget target;
  FindPrintZoneAt(pages, LayoutModeNormal, target, 700, 700);
  EXPECT_EQ(target.Resolve(pages), nullptr);
  FindPrintZoneAt(pages, LayoutModePrintLayout, target, 700, 700);
  EXPECT_EQ(target.Resolve(pages), &first->GetZone());
  EXPECT_EQ(target.GetPart(), CPrintZone::HitInside);
  EXPECT_EQ(target.GetOffset(), (CPoint{-700, -700}));
  pages.MoveToFront(second);
  FindPrintZoneAt(pages, LayoutModePrintLayout, target, 1000, 1000);  // first's corner, inside second
  EXPECT_EQ(target.Resolve(pages), &second->GetZone());
  // This point lies outside the front zone, so the search has to go on to the page behind it.
  FindPrintZoneAt(pages, LayoutModePrintLayout, target, 200, 0);  // only first's top edge
  EXPECT_EQ(target.Resolve(pages), &first->GetZone());
  EXPECT_EQ(target.GetPart(), CPrintZone::HitTop);
  pages.RemovePage(1);
  EXPECT_EQ(target.Resolve(pages), nullptr);
}

TEST_F(HitTargets, TheKeyIsHitOnlyWhileShown) {
  CLinkTextKeyGraphics key;
  key.SetRect({100, 200, 900, 700});
  CLinkTextKeyTarget target;
  FindLinkTextKeyAt(key, false, target, 400, 400);
  EXPECT_FALSE(target.IsHit());
  FindLinkTextKeyAt(key, true, target, 400, 400);
  EXPECT_TRUE(target.IsHit());
  EXPECT_EQ(target.GetPart(), 1);
  // The offset runs from the click to the top-left corner: 100 - 400 = -300 and 200 - 400 = -200.
  EXPECT_EQ(target.GetOffset(), (CPoint{-300, -200}));
  FindLinkTextKeyAt(key, true, target, 900, 700);
  EXPECT_EQ(target.GetPart(), 9);  // bottom-right corner
}

TEST_F(HitTargets, TargetsOfDeletedObjectsOrAReplacedNetworkResolveToNothing) {
  CKelvorNode* node = Node(3, 500, 500);
  CMasterLink* link = Link(8, node, {1000, 1000}, {1600, 1000});
  CNodeTarget nodeTarget;
  CLinkTarget linkTarget;
  FindNodeAt(net, nodeTarget, 500, 500);
  FindLinkAt(net, linkTarget, 1300, 1000);
  // Without this check the null after the deletion would prove nothing, as a target that never hit
  // also resolves to null.
  ASSERT_EQ(linkTarget.Resolve(net), link);
  net.DeleteLink(link);
  EXPECT_EQ(linkTarget.Resolve(net), nullptr);
  net.DeleteNode(3);
  EXPECT_EQ(nodeTarget.Resolve(net), nullptr);
  // Undo and Open replace the whole network: a new network knows nothing of the old ids.
  CKelvorNetwork other{true};
  FindNodeAt(net, nodeTarget, 500, 500);
  EXPECT_EQ(nodeTarget.Resolve(other), nullptr);
}

TEST_F(HitTargets, TheConnectorTrackerAsksForItsCursorOverTheWantedEndOnly) {
  CKelvorNode* node = Node(1, 0, 0);
  Link(1, node, {1000, 1000}, {1600, 1000});
  CMasterLink* crossing = Link(2, node, {1000, 3000}, {1600, 3000});
  crossing->SetPedestrian(true);
  // The tracker is given the link end it should accept and the point where the drag starts.
  CLinkConnectorTracker tracker(PartTail, {0, 0});
  EXPECT_TRUE(tracker.IsTracking());
  EXPECT_EQ(tracker.OnTrackMove(net, {1600, 1000}), TrackerCursorConnector);  // a tail, as wanted
  EXPECT_EQ(tracker.OnTrackMove(net, {1000, 1000}), TrackerCursorCross);      // the head
  EXPECT_EQ(tracker.OnTrackMove(net, {1300, 1000}), TrackerCursorCross);      // the body
  EXPECT_EQ(tracker.OnTrackMove(net, {1600, 3000}), TrackerCursorCross);      // a crossing's tail
  EXPECT_EQ(tracker.OnTrackMove(net, {5000, 5000}), TrackerCursorCross);      // nothing
  EXPECT_EQ(tracker.GetPoint(), (CPoint{5000, 5000}));

  CLoggingDC dc;
  tracker.DrawTracker(dc);
  ASSERT_EQ(dc.Drawn("line").size(), 1u);
  // The line runs from the starting point to the last point tracked, even though nothing was hit
  // there.
  EXPECT_EQ(dc.Drawn("line")[0].points, (std::vector<CPoint>{{0, 0}, {5000, 5000}}));

  tracker.OnButton();
  EXPECT_FALSE(tracker.IsTracking());
  // The last move was over empty space, yet the result is true: it tells that the button ended the
  // drag, not that a suitable link end lay under it.
  EXPECT_EQ(tracker.GetResult(), std::optional<bool>(true));
  tracker.OnEscape();  // too late: the drag has ended
  EXPECT_EQ(tracker.GetResult(), std::optional<bool>(true));

  // Escape and losing the grab must both end in an explicit false, which an empty result would not
  // equal.
  for (const bool escape : {true, false}) {
    CLinkConnectorTracker cancelled(PartHead, {10, 10});
    if (escape) cancelled.OnEscape();
    else cancelled.OnGrabLost();
    EXPECT_EQ(cancelled.GetResult(), std::optional<bool>(false));
  }
}
