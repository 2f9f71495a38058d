// The index of where the diagram's items lie: it finds what a look at every item finds, follows
// the network's edits through its notes (a rebuild only for another network or when the notes no
// longer reach back), and the hit tests and the redraw that use it give what they gave without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "cards/kelvor_card_loader.h"
#include "cards/kelvor_doc_content.h"
#include "cards/kelvor_file_writer.h"
#include "layout_fixtures.h"
#include "logging_dc.h"
#include "model/auto_link_layout.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "viewcore/hit_targets.h"
#include "viewcore/layout_spatial_index.h"
#include "viewcore/network_layout_renderer.h"

using namespace layout_fixtures;
using EKind = CLayoutSpatialIndex::EKind;

namespace {

bool Meets(const CRect& a, const CRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// What a look at every item finds, sorted.
std::vector<std::int64_t> Walk(CKelvorNetwork& net, EKind kind, const CRect& box) {
  std::vector<std::int64_t> found;
  if (kind == EKind::Link) {
    CKelvorLinks::CLinkIter it(*net.GetLinks());
    for (CKelvorLink* l = it.First(); l; l = it.Next()) {
      const CDiagramLine& d = l->GetGraphics().GetLine();
      if (Meets(CLayoutSpatialIndex::LineBox(d.startX, d.startY, d.endX, d.endY), box)) found.push_back(l->GetId());
    }
  } else if (kind == EKind::Node) {
    CKelvorNodes::CNodeIter it(*net.GetNodes());
    for (CKelvorNode* n = it.First(); n; n = it.Next()) {
      const CNodeGraphics& g = n->GetGraphics();
      if (Meets(CLayoutSpatialIndex::NodeBox(g.GetCentre().x, g.GetCentre().y, g.GetDiameter()), box))
        found.push_back(n->GetId());
    }
  } else {
    CKelvorLinkConnectors::CLinkConnectorIter it(*net.GetLinkConnectors());
    for (CKelvorLinkConnector* c = it.First(); c; c = it.Next()) {
      const CDiagramLine& d = c->GetGraphics().GetLine();
      if (Meets(CLayoutSpatialIndex::LineBox(d.startX, d.startY, d.endX, d.endY), box)) found.push_back(c->GetKey());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::int64_t> Found(const CLayoutSpatialIndex& index, EKind kind, const CRect& box) {
  std::vector<std::int64_t> found;
  index.Find(kind, box, found);
  std::sort(found.begin(), found.end());
  return found;
}

// Boxes of every size over the diagram, from a point to the whole of it, the same each run.
std::vector<CRect> Boxes() {
  std::mt19937 random(92);
  std::uniform_int_distribution<int> at(-20000, 20000), size(0, 6000);
  std::vector<CRect> boxes = {CRect{-30000, -30000, 30000, 30000}, CRect{0, 0, 0, 0}};
  for (int i = 0; i < 60; ++i) {
    const int x = at(random), y = at(random);
    boxes.push_back(CRect{x, y, x + size(random), y + size(random) / 2});
  }
  return boxes;
}

// Every kind in every box, the index against the walk.
void ExpectFindsWhatAWalkFinds(const CLayoutSpatialIndex& index, CKelvorNetwork& net) {
  ASSERT_TRUE(index.IsCurrent(net));
  for (const EKind kind : {EKind::Link, EKind::Node, EKind::Connector})
    for (const CRect& box : Boxes())
      ASSERT_EQ(Found(index, kind, box), Walk(net, kind, box))
          << "kind " << int(kind) << " box " << box.left << " " << box.top << " " << box.right << " " << box.bottom;
}

// A street grid 150 mm apart with a second lane on one link, as a base for edits.
struct CEditedGrid {
  std::unique_ptr<CLayoutScene> scene = StreetGridNetwork(10, 8, 1500);
  CKelvorNetwork& net = scene->net;
  CEditedGrid() {
    CMasterLink* shared = scene->Major(5);
    CChildLink* lane = net.GetLinks()->CreateMinorLink(9000);
    shared->GetChildLinks().AddChildLink(lane);
    shared->GetNode()->GetLinksAtNode()->AddLink(lane);
    shared->GetGraphics().UpdateSharedLinkLines();
  }
};

}  // namespace

TEST(LayoutSpatialIndex, FollowsEditsThroughTheNetworksNotesAndFindsWhatAWalkFinds) {
  CEditedGrid grid;
  CKelvorNetwork& net = grid.net;
  CLayoutSpatialIndex index;
  EXPECT_FALSE(index.IsCurrent(net));
  index.Refresh(net);
  EXPECT_EQ(index.Rebuilds(), 1u);
  EXPECT_EQ(index.Count(EKind::Link), std::size_t(net.GetLinks()->GetCount()));
  EXPECT_EQ(index.Count(EKind::Connector), std::size_t(net.GetLinkConnectors()->GetCount()));
  ExpectFindsWhatAWalkFinds(index, net);

  struct CEdit {
    const char* what;
    std::function<void()> apply;
    bool moves = true;  // a renumbering moves nothing: the index stands as it is
  };
  const std::vector<CEdit> edits = {
      {"a node dragged with its links",
       [&] {
         CKelvorNode* node = net.GetNodes()->FindNode(23);
         const CDblPoint c = node->GetGraphics().GetCentre();
         CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
         for (CKelvorLink* link = it.First(); link; link = it.Next())
           if (link->IsMajorLink()) {
             const CDiagramLine& l = link->GetGraphics().GetLine();
             link->GetGraphics().MoveLine(l.startX + 7000, l.startY - 3000, true);
           }
         node->GetGraphics().SetCentre(c.x + 7000, c.y - 3000);
       }},
      {"a link's head dragged, its lane following",
       [&] { grid.scene->Major(5)->GetGraphics().SetStartPoint(-9000, 11000, true); }},
      // Two moves of one link, looked at in between: the second note is like the first.
      {"a link's tail dragged", [&] { grid.scene->Major(7)->GetGraphics().SetEndPoint(3000, 3000, false); }},
      {"the same link's tail dragged again", [&] { grid.scene->Major(7)->GetGraphics().SetEndPoint(-3000, 4000, false); }},
      {"a node's diameter", [&] { net.GetNodes()->FindNode(40)->GetGraphics().SetDiameter(900, true); }},
      {"a link and a connector added",
       [&] {
         CMasterLink* link = net.GetLinks()->CreateMajorLink(9100);
         net.GetNodes()->FindNode(1)->GetLinksAtNode()->AddLink(link);
         link->GetGraphics().SetStartPoint(-20000, 20000, false);
         link->GetGraphics().SetEndPoint(-15000, 14000, false);
         net.GetLinkConnectors()->AddConnector(grid.scene->Major(1), link);
       }},
      {"a link deleted with its connectors", [&] { net.DeleteLink(grid.scene->Major(30)); }},
      {"a connector deleted",
       [&] {
         CKelvorLinkConnectors::CLinkConnectorIter it(*net.GetLinkConnectors());
         CKelvorLinkConnector* c = it.First();
         net.GetLinkConnectors()->DeleteConnector(c->GetInLink(), c->GetOutLink());
       }},
      {"a node added and a node deleted with its links",
       [&] {
         net.CreateNode(0, NodeTypeNotSignalled)->GetGraphics().SetCentre(5, 5);
         net.DeleteNode(60);
       }},
      {"a link renumbered", [&] { net.RenumberLink(12, 9200); }, false},
  };
  for (const CEdit& edit : edits) {
    SCOPED_TRACE(edit.what);
    edit.apply();
    EXPECT_EQ(index.IsCurrent(net), !edit.moves);
    index.Refresh(net);
    EXPECT_EQ(index.Rebuilds(), 1u);  // followed, not built again
    ExpectFindsWhatAWalkFinds(index, net);
  }

  // An automatic layout moves every link, and is followed too.
  CAutoLinkLayout(&net).Layout(true);
  index.Refresh(net);
  EXPECT_EQ(index.Rebuilds(), 1u);
  ExpectFindsWhatAWalkFinds(index, net);
  // More moves than notes are kept: everything is filed again.
  for (int i = 0; i < int(CGeometryChanges::kKept); ++i)
    net.GetNodes()->FindNode(1 + i % 2)->GetGraphics().SetCentre(-9000 + i % 100, -7000);
  index.Refresh(net);
  EXPECT_EQ(index.Rebuilds(), 2u);
  ExpectFindsWhatAWalkFinds(index, net);
}

TEST(LayoutSpatialIndex, AnotherNetworkAsUndoAndOpenGiveIsFiledAfresh) {
  CKelvorDocContent content;
  StreetGridNetwork(6, 5, 1500, &content);
  CLayoutSpatialIndex index;
  index.Refresh(content.GetNetwork());
  // Undo and Open read a network anew: its ids are those of the one before, its places moved.
  CKelvorNode* node = content.GetNetwork().GetNodes()->FindNode(8);
  node->GetGraphics().SetCentre(node->GetGraphics().GetCentre().x + 4000, 0);
  const std::string snapshot = WriteKelvorSnapshot(content, "2, 13, 0, 0");
  CKelvorDocContent restored;
  RestoreKelvorSnapshot(snapshot, restored);
  EXPECT_FALSE(index.IsCurrent(restored.GetNetwork()));
  index.Refresh(restored.GetNetwork());
  EXPECT_EQ(index.Rebuilds(), 2u);
  ExpectFindsWhatAWalkFinds(index, restored.GetNetwork());
}

// The hit tests at points all over the small town, with a node 0 under node 1, a link over
// another and connectors shown: with the index the same item, part and grab offset as without.
TEST(LayoutSpatialIndex, HitTestsFindWhatTheyFoundWithoutIt) {
  std::unique_ptr<CLayoutScene> town = SmallTown(false);
  CKelvorNetwork& net = town->net;
  const CDblPoint one = net.GetNodes()->FindNode(1)->GetGraphics().GetCentre();
  net.CreateNode(0, NodeTypeNotSignalled)->GetGraphics().SetCentre(one.x + 20, one.y);
  const CDiagramLine over = town->Major(11)->GetGraphics().GetLine();
  CMasterLink* above = net.GetLinks()->CreateMajorLink(3);
  net.GetNodes()->FindNode(1)->GetLinksAtNode()->AddLink(above);
  above->GetGraphics().SetStartPoint(over.startX + 5, over.startY, false);
  above->GetGraphics().SetEndPoint(over.endX + 5, over.endY, false);
  CLayoutSpatialIndex index;
  index.Refresh(net);
  int nodes = 0, links = 0, connectors = 0, nodeZero = 0;
  for (int y = 0; y < 6000; y += 17)
    for (int x = 0; x < 8000; x += 17) {
      CNodeTarget n1, n2;
      FindNodeAt(net, n1, x, y);
      FindNodeAt(net, n2, x, y, &index);
      ASSERT_EQ(n2.GetKey(), n1.GetKey()) << x << " " << y;
      ASSERT_EQ(n2.GetOffset(), n1.GetOffset());
      CLinkTarget l1, l2;
      FindLinkAt(net, l1, x, y);
      FindLinkAt(net, l2, x, y, &index);
      ASSERT_EQ(l2.GetKey(), l1.GetKey()) << x << " " << y;
      ASSERT_EQ(l2.GetPart(), l1.GetPart());
      ASSERT_EQ(l2.GetOffset(), l1.GetOffset());
      CLinkConnectorTarget c1, c2;
      FindLinkConnectorAt(net, true, c1, x, y);
      FindLinkConnectorAt(net, true, c2, x, y, &index);
      ASSERT_EQ(c2.GetKey(), c1.GetKey()) << x << " " << y;
      ASSERT_EQ(c2.GetPart(), c1.GetPart());
      nodes += n1.GetKey().has_value();
      links += l1.GetKey().has_value();
      connectors += c1.GetKey().has_value();
      nodeZero += n1.Resolve(net) != nullptr && n1.Resolve(net)->GetNumber() == 0;
    }
  // The points met every kind, node 0 among them (it lies over node 1, and its number is lower).
  EXPECT_GT(nodes, 100);
  EXPECT_GT(links, 100);
  EXPECT_GT(connectors, 100);
  EXPECT_GT(nodeZero, 10);
  // An index behind the network is not used: the walk answers.
  net.GetNodes()->FindNode(0)->GetGraphics().SetCentre(100, 100);
  CNodeTarget stale;
  FindNodeAt(net, stale, 100, 100, &index);
  EXPECT_EQ(stale.Resolve(net), net.GetNodes()->FindNode(0));
}

namespace {

// Five diagram units to a pixel, with a clip box: the drawing a view's part shows.
class CClippedDC : public CLoggingDC {
public:
  explicit CClippedDC(const CRect& clip) {
    SetMapMode(MM_ANISOTROPIC);
    SetWindowExt(5, 5);
    SetViewportExt(1, 1);
    RestoreClip(true, clip);
  }
};

std::vector<std::string> Drawn(CNetworkLayoutRenderer& renderer, const CRect& clip) {
  CClippedDC dc(clip);
  renderer.Render(&dc, nullptr);
  std::vector<std::string> calls;
  for (const CLoggedCall& c : dc.calls) {
    std::string line = c.op + " " + c.text;
    for (const CPoint& p : c.points) line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    calls.push_back(line);
  }
  return calls;
}

}  // namespace

// The redraw of parts of the street grid with the index draws the same calls in the same order
// as without it, lanes and a hovered link included.
TEST(LayoutSpatialIndex, ARedrawWithItDrawsWhatItDrewWithout) {
  CPreferences saved = Preferences();
  Preferences().ShowLinkConnectors = 1;
  Preferences().ShowStopLines = 1;
  CEditedGrid grid;
  CLayoutSpatialIndex index;
  index.Refresh(grid.net);
  CNetworkLayoutDisplayState state = grid.scene->Display(LayoutModeNormal, 8);
  state.hoverLinkNumber = 5;
  CNetworkLayoutRenderer plain(nullptr, nullptr, nullptr, nullptr);
  PrepareRenderer(plain, state, false);
  CNetworkLayoutRenderer indexed = plain;
  indexed.m_pIndex = &index;
  int drawn = 0;
  // Device boxes (five units a pixel) round the lane and elsewhere, small to nearly the whole.
  // The grid spans about -1,500 to 1,500 by -1,200 to 1,200 pixels; the lane is near its top left.
  for (const CRect& clip : {CRect{-1200, -1150, -900, -950}, CRect{-1400, -1100, -1200, -900},
                            CRect{0, 0, 400, 300}, CRect{-700, -500, 700, 500}, CRect{-1600, -1300, 1600, 1300}}) {
    const std::vector<std::string> without = Drawn(plain, clip), with = Drawn(indexed, clip);
    EXPECT_EQ(with, without) << clip.left << " " << clip.top;
    drawn += int(without.size());
  }
  EXPECT_GT(drawn, 1000);
  Preferences() = saved;
}
