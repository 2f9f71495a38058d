// The network layout renderer on the small town, drawn into a context that writes every call
// down: the order of its layers, what each mode and the printer leave out, the hover copy, the
// bands and their faults, the animation's colours and the bounds pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "layout_fixtures.h"
#include "logging_dc.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "viewcore/link_storage.h"
#include "viewcore/network_layout_renderer.h"

using namespace layout_fixtures;

namespace {

// Also writes down pattern fills (the background).
class CLayerDC : public CLoggingDC {
public:
  // Five diagram units to a pixel: the whole town lies on the 1920 x 1080 device.
  CLayerDC() {
    // The mapping mode goes first, because in the default text mode GDI ignores both extents. Five
    // logical units then make one pixel, so 1920 x 1080 pixels cover 9600 x 5400 units.
    SetMapMode(MM_ANISOTROPIC);
    SetWindowExt(5, 5);
    SetViewportExt(1, 1);
  }

protected:
  // Stores the filled rectangle as two points, top left and bottom right, which the background
  // test reads back as points[0] and points[1]. The raster operation and the clip argument are
  // dropped.
  void DoPatBlt(const CRect& r, std::uint32_t, const CRect&) override {
    Log("patblt", {{r.left, r.top}, {r.right, r.bottom}});
  }
};

// Colours no two layers share, so that each call tells its layer.
constexpr COLORREF kConnectorColour = RGB(1, 2, 3);
constexpr COLORREF kSignalColour = RGB(4, 5, 6);
constexpr COLORREF kNodeColour = RGB(7, 8, 9);
constexpr COLORREF kLinkBandColour = RGB(10, 11, 12);
constexpr COLORREF kSelectionColour = RGB(13, 14, 15);
// Unlike the colours above, SetUp does not install this one: it has to equal the text colour the
// town's own labels carry, or LayerOf finds no Labels layer.
constexpr COLORREF kLabelColour = RGB(0, 0, 160);

// Each test gets a new fixture object, so the preferences are copied before SetUp changes them and
// put back in TearDown. The town is not rebuilt: whatever a test changes in its network, labels or
// formats it must undo itself, or later tests see it.
class LayoutRenderer : public ::testing::Test {
protected:
  // Initialised as a member, hence before SetUp runs; a copy taken any later would hold the test
  // colours instead of the original ones.
  CPreferences saved = Preferences();
  static std::unique_ptr<CLayoutScene>& Town() {
    // The stand-in run takes a moment: one town for every test, put back after each.
    static std::unique_ptr<CLayoutScene> town = SmallTown();
    return town;
  }
  CLayoutScene& town = *Town();

  // Installs the distinct colours and turns on the bands, the grid and the connectors, so that a
  // test that finds one of them absent knows its own settings caused it.
  void SetUp() override {
    CPreferences& p = Preferences();
    p.DefLinkConnectorColour = int(kConnectorColour);
    p.DefSignalLinkColour = int(kSignalColour);
    p.DefNodeColour = int(kNodeColour);
    p.LinkBandwidthShadingColor = int(kLinkBandColour);
    p.DefItemSelectionColour = int(kSelectionColour);
    p.ShowLinkBandwidths = 1;
    p.ShowLinkConnectorBandwidths = 1;
    p.ShowLinkMMQ = 1;
    p.DisplayGrid = 1;
    p.ShowLinkConnectors = 1;
  }
  void TearDown() override { Preferences() = saved; }

  // The four null pointers are filled in by PrepareRenderer from the display state. Preferences
  // are read at this moment, so a test must change them before calling this; the flags of the
  // returned renderer can still be altered before drawing.
  CNetworkLayoutRenderer Prepared(int mode, bool printing = false) {
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(r, town.Display(mode), printing);
    return r;
  }
  // Null bounds select the drawing pass. The context is new for each call, so the clip box is the
  // whole device and the list holds this one drawing alone.
  static std::vector<CLoggedCall> Draw(CNetworkLayoutRenderer& r) {
    CLayerDC dc;
    r.Render(&dc, nullptr);
    return dc.calls;
  }
  // A logged call carries the pen, brush and text colour selected at the time, whether or not it
  // used them. So the brush counts for polygons alone, the text colour for texts alone, and a null
  // pen or hollow brush does not count.
  static bool Uses(const std::vector<CLoggedCall>& calls, COLORREF colour) {
    return std::any_of(calls.begin(), calls.end(), [&](const CLoggedCall& c) {
      return (c.pen.color == colour && c.pen.BaseStyle() != PS_NULL) ||
             (c.op == "polygon" && c.brush.color == colour && !c.brush.IsHollow()) ||
             (c.op == "text" && c.textColor == colour);
    });
  }
  // Counts calls rather than merely finding one: a band is one filled polygon, so the result is
  // the number of bands in that colour.
  static int CountFills(const std::vector<CLoggedCall>& calls, COLORREF colour) {
    return int(std::count_if(calls.begin(), calls.end(), [&](const CLoggedCall& c) {
      return c.op == "polygon" && c.brush.color == colour && !c.brush.IsHollow();
    }));
  }
};

// The layer a call belongs to, told by its colours; -1 when it tells none.
enum ELayer { Background, Grid, Zones, Bands, Connectors, Links, Nodes, Labels, Key, Hover, kLayers };

// The order of the tests matters. The hover box is recognised before the key, and the key by
// position before any other colour, since a line or text inside the key's rectangle may share its
// colour with another layer.
int LayerOf(const CLoggedCall& c, const CRect& keyRect) {
  if (c.op == "patblt") return Background;
  if (c.op == "polygon" && c.brush.color == kHoverBoxColour) return Hover;
  // A call without points must not count as inside the key, which the loop alone would conclude,
  // as it finds no point outside.
  bool inKey = !c.points.empty();
  for (const CPoint& p : c.points)
    inKey = inKey && p.x >= keyRect.left && p.x <= keyRect.right && p.y >= keyRect.top && p.y <= keyRect.bottom;
  if (inKey) return Key;
  // Either sign is enough: the inverting raster mode, under which the pen's colour says little
  // about what shows, or the outline colour itself.
  if (c.rop2 == R2_NOTXORPEN || c.pen.color == CPrintZone::OutlineColour) return Zones;
  if (c.op == "line" && c.pen.color == kGridLineColour) return Grid;
  if (c.op == "polygon" && c.brush.color == kLinkBandColour) return Bands;
  if (c.op == "text" && c.textColor == kLabelColour) return Labels;
  // Texts are excluded because they too are logged with the selected pen, which draws nothing of
  // them.
  if (c.op != "text" && c.pen.color == kConnectorColour) return Connectors;
  // Links drawn in a colour other than kSignalColour fall through to -1 and are passed over, so
  // the Links layer is judged by the signal-coloured ones.
  if ((c.op == "line" || c.op == "polyline") && c.pen.color == kSignalColour) return Links;
  if ((c.op == "ellipse" || c.op == "arc") && c.pen.color == kNodeColour) return Nodes;
  return -1;
}

}  // namespace

TEST_F(LayoutRenderer, DrawsItsLayersInOrderEachWhole) {
  // Print layout on the screen is the mode in which the print zones are drawn along with the grid,
  // so all the layers can appear in one drawing.
  CNetworkLayoutRenderer r = Prepared(LayoutModePrintLayout);
  r.m_hoverLinkNumber = 11;
  const std::vector<CLoggedCall> calls = Draw(r);
  // Index of the first and last call of each layer; -1 stands for a layer not met yet.
  std::vector<int> first(kLayers, -1), last(kLayers, -1);
  // Up to the hover box, after which the hovered link is drawn again.
  for (int i = 0; i < int(calls.size()) && first[Hover] < 0; ++i) {
    const int layer = LayerOf(calls[std::size_t(i)], town.key.GetRect());
    if (layer < 0) continue;
    if (first[std::size_t(layer)] < 0) first[std::size_t(layer)] = i;
    last[std::size_t(layer)] = i;
  }
  // Checked before the order, because a missing Background would pass the comparison below: its
  // last index of -1 lies before everything.
  for (int layer = 0; layer < kLayers; ++layer) ASSERT_GE(first[std::size_t(layer)], 0) << "layer " << layer;
  // Each layer is over before the next begins (the hover box starts the hovered link's copy).
  for (int layer = Background; layer < Hover; ++layer)
    EXPECT_LT(last[std::size_t(layer)], first[std::size_t(layer) + 1]) << "layer " << layer;
}

TEST_F(LayoutRenderer, BackgroundIsGreyOnlyInAutoLinkRepositioning) {
  // Relies on the mode constants being consecutive from LayoutModeNormal to LayoutModePrintLayout.
  for (int mode = LayoutModeNormal; mode <= LayoutModePrintLayout; ++mode) {
    SCOPED_TRACE(mode);
    CNetworkLayoutRenderer r = Prepared(mode);
    const std::vector<CLoggedCall> calls = Draw(r);
    ASSERT_FALSE(calls.empty());
    // The fill has to be the very first call, since it would cover whatever was drawn before it.
    EXPECT_EQ(calls[0].op, "patblt");
    // Over the whole device, which is the clip box here.
    EXPECT_EQ(calls[0].points[0], (CPoint{0, 0}));
    // The points are logical: 1920 x 1080 pixels at five units each give 9600 x 5400.
    EXPECT_EQ(calls[0].points[1], (CPoint{1920 * 5, 1080 * 5}));
    // The grey has three equal bytes of 200, so the byte order of COLORREF makes no difference
    // here.
    EXPECT_EQ(calls[0].brush.color, mode == LayoutModeAutoLinkRepositioning ? 0xC8C8C8u : 0xFFFFFFu);
  }
}

TEST_F(LayoutRenderer, PrintingAndPrintLayoutLeaveOutSelectionGridAndZones) {
  CKelvorLink* link = town.net.GetLinks()->FindLink(11);
  CKelvorNode* node = town.net.GetNodes()->FindNode(6);
  CLabel* label = town.labels.GetLabel(1);
  CKelvorLinkConnector* connector = town.net.GetLinkConnectors()->FindConnectorBetween(
      town.net.GetLinks()->FindLink(11), town.net.GetLinks()->FindLink(15));
  ASSERT_NE(connector, nullptr);
  // One item of each kind is selected, so that the selection colour turns up if any one of the
  // four is still drawn as selected.
  link->GetGraphics().SetSelected(true);
  node->GetGraphics().SetSelected(true);
  label->SetSelected(true);
  connector->GetGraphics().SetSelected(true);
  struct Case {
    int mode;
    bool printing;
    bool selection, grid, zones;
  };
  // Print layout on the screen already hides the selection but keeps the grid and adds the zones;
  // with printing set, all three go, whatever the mode.
  for (const Case& c : {Case{LayoutModeNormal, false, true, true, false},
                        Case{LayoutModePrintLayout, false, false, true, true},
                        Case{LayoutModeNormal, true, false, false, false},
                        Case{LayoutModePrintLayout, true, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.printing ? " printing" : ""));
    CNetworkLayoutRenderer r = Prepared(c.mode, c.printing);
    const std::vector<CLoggedCall> calls = Draw(r);
    EXPECT_EQ(Uses(calls, kSelectionColour), c.selection);
    EXPECT_EQ(Uses(calls, kGridLineColour), c.grid);
    EXPECT_EQ(Uses(calls, CPrintZone::OutlineColour), c.zones);
  }
  // The three are deselected first, because their colour would otherwise hide whether the
  // connector shows its own selection.
  link->GetGraphics().SetSelected(false);
  node->GetGraphics().SetSelected(false);
  label->SetSelected(false);
  // The connector alone: its selection shows only where the links' does.
  for (const Case& c : {Case{LayoutModeNormal, false, true, true, false},
                        Case{LayoutModeNormal, true, false, false, false}}) {
    // Only the selection column is compared in this loop; the grid and zone values merely fill the
    // struct.
    SCOPED_TRACE(testing::Message() << "connector" << (c.printing ? " printing" : ""));
    CNetworkLayoutRenderer r = Prepared(c.mode, c.printing);
    EXPECT_EQ(Uses(Draw(r), kSelectionColour), c.selection);
  }
  // The town is shared, so a connector left selected would put the selection colour into later
  // drawings.
  connector->GetGraphics().SetSelected(false);
}

// The animation's colours and queues and the grey of Auto Link Repositioning belong to the
// screen: paper and copies show the network as it is.
TEST_F(LayoutRenderer, AnimationAndTheAutoLayoutGreyNeverOnPaperOrCopies) {
  for (int mode : {LayoutModeSignalAnimation, LayoutModeAutoLinkRepositioning}) {
    SCOPED_TRACE(mode);
    // The copy starts as a screen renderer and loses its animation through
    // SetClipboardCopySettings, while the paper one is prepared for printing from the start.
    CNetworkLayoutRenderer screen = Prepared(mode), paper = Prepared(mode, true), copy = Prepared(mode);
    SetClipboardCopySettings(copy);
    EXPECT_EQ(screen.m_bAnimate, mode == LayoutModeSignalAnimation);
    EXPECT_EQ(screen.m_backgroundColour, mode == LayoutModeAutoLinkRepositioning ? 0xC8C8C8u : 0xFFFFFFu);
    for (const CNetworkLayoutRenderer* r : {&paper, &copy}) {
      // Drawing needs a non-const renderer, hence the cast below; the objects themselves are not
      // const, so casting is allowed.
      EXPECT_FALSE(r->m_bAnimate || r->m_bDrawQueueBands);
      EXPECT_FALSE(Uses(Draw(*const_cast<CNetworkLayoutRenderer*>(r)), kAutoLayoutBackgroundColour));
    }
    // Asked of the paper alone: the clipboard settings switch the background off altogether, so
    // its colour does not show there.
    EXPECT_EQ(paper.m_backgroundColour, 0xFFFFFFu);
  }
}

TEST_F(LayoutRenderer, GridLinesStepFromTheSnappedClipBoxAcrossIt) {
  CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
  CLayerDC dc;
  // None of the four edges is a multiple of 100 in every direction, so lines starting at the clip
  // box itself would differ from lines starting at the snapped box.
  dc.IntersectClipRect(1030, 2070, 1480, 2300);  // logical; the grid is 100
  // With the other items off, the remaining lines in the grid colour can be sorted simply into
  // vertical and horizontal.
  r.m_bDrawLinks = r.m_bDrawNodes = r.m_bDrawConnectors = r.m_bDrawLabels = false;
  r.Render(&dc, nullptr);
  const CRect clip = dc.GetClipBox();
  std::vector<int> xs, ys;
  for (const CLoggedCall& c : dc.Drawn("line")) {
    if (c.pen.color != kGridLineColour) continue;
    // Equal x at both ends means a vertical line. Its position comes from the snapped box, but its
    // ends are those of the clip box, unsnapped.
    if (c.points[0].x == c.points[1].x) {
      xs.push_back(c.points[0].x);
      EXPECT_EQ(c.points[0].y, clip.top);
      EXPECT_EQ(c.points[1].y, clip.bottom);
    } else {
      ys.push_back(c.points[0].y);
      EXPECT_EQ(c.points[0].x, clip.left);
      EXPECT_EQ(c.points[1].x, clip.right);
    }
  }
  CSnapGrid grid;
  // Must be the town's own grid size, since the expected edges are worked out apart from the
  // renderer.
  grid.InitSnapGrid(100);
  const CRect snapped = grid.SnapRectToGrid(clip);
  ASSERT_FALSE(xs.empty());
  ASSERT_FALSE(ys.empty());
  // Front and back also fix the direction: the lines are drawn from left to right and from top to
  // bottom.
  EXPECT_EQ(xs.front(), snapped.left);
  EXPECT_EQ(xs.back(), snapped.right);
  EXPECT_EQ(ys.front(), snapped.top);
  EXPECT_EQ(ys.back(), snapped.bottom);
  // Both edges carry a line, hence the one added: a snapped width of 500 gives 6 lines, not 5.
  EXPECT_EQ(int(xs.size()), (snapped.right - snapped.left) / 100 + 1);
}

TEST_F(LayoutRenderer, AGridOrBandSizeOfZeroOrLessDrawsNoGridOrBand) {
  CNetworkGraphics& sizes = town.net.GetNetworkGraphics();
  const int grid = sizes.GetGridSize(), band = sizes.GetLinkBandwidthSize();
  // Stepping by 0 or by -100 from the left edge would never arrive at the right one, so such sizes
  // have to mean no grid at all.
  for (int size : {0, -100}) {
    SCOPED_TRACE(size);
    sizes.SetGridSize(size, false);  // as a loaded file may hold it
    sizes.SetLinkBandwidthSize(size, false);
    CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
    const std::vector<CLoggedCall> calls = Draw(r);
    EXPECT_FALSE(Uses(calls, kGridLineColour));
    EXPECT_EQ(CountFills(calls, kLinkBandColour), 0);
  }
  // Restored before the last check, which shows that the bands were missing because of the size
  // and not because the town has none.
  sizes.SetGridSize(grid, false);
  sizes.SetLinkBandwidthSize(band, false);
  CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
  EXPECT_GT(CountFills(Draw(r), kLinkBandColour), 0);
}

TEST_F(LayoutRenderer, HoveredLinkIsDrawnAgainBesideItInAPaleBoxWithShortTitles) {
  CKelvorLink* link = town.net.GetLinks()->FindLink(11);
  const CDiagramLine line = link->GetGraphics().GetLine();
  CNetworkLayoutRenderer plain = Prepared(LayoutModeNormal);
  CNetworkLayoutRenderer hovered = Prepared(LayoutModeNormal);
  hovered.m_hoverLinkNumber = 11;
  // Both renderers have the same settings but for the hover, so the calls of the plain drawing are
  // a prefix of the hovered one and the rest can be cut off by count.
  const std::vector<CLoggedCall> before = Draw(plain), after = Draw(hovered);
  // Everything as before, then the box and the copy.
  ASSERT_GT(after.size(), before.size());
  const std::vector<CLoggedCall> extra(after.begin() + std::ptrdiff_t(before.size()), after.end());
  ASSERT_EQ(extra[0].op, "polygon");
  EXPECT_EQ(extra[0].brush.color, kHoverBoxColour);
  EXPECT_EQ(extra[0].pen.color, RGB(0, 0, 0));
  // In logical units; at this context's scale it is one pixel.
  EXPECT_EQ(extra[0].pen.width, 5);

  // The copy lies 160 units to the left of the link's direction of travel.
  CDiagramLine shifted = line;
  shifted.ShiftLineSideways(0, 160);
  // How far the start has moved. The same offset is used below to find the copy's own line among
  // the extra calls.
  const double dx = shifted.startX - line.startX, dy = shifted.startY - line.startY;
  EXPECT_NEAR(std::hypot(dx, dy), 160, 1);  // each end rounded
  const CDblPoint left = line.GetLineOffsetPoint(100, 0);
  // A dot product tells the side: the two vectors are 100 and 160 long, so it is about 16000 when
  // both point to the left of the link and about -16000 when the copy lies on the right.
  EXPECT_GT((left.x - line.startX) * dx + (left.y - line.startY) * dy, 0);
  bool copyDrawn = false;
  // The start may be one unit off, because shifted ends are rounded while the expected point is
  // cut to whole units.
  for (const CLoggedCall& c : extra)
    if (c.op == "line" && c.pen.color == kSignalColour &&
        std::abs(c.points[0].x - int(line.startX + dx)) <= 1 && std::abs(c.points[0].y - int(line.startY + dy)) <= 1)
      copyDrawn = true;
  EXPECT_TRUE(copyDrawn);
  // The box holds the copy: widened by 80 and lengthened by 80 beyond both ends.
  const CDblPoint corner = shifted.GetLineOffsetPoint(80, -80);
  // The first corner lies 80 to the left of the shifted line and 80 before its start, hence the
  // minus sign on the distance along the line.
  EXPECT_EQ(extra[0].points[0], (CPoint{int(corner.x), int(corner.y)}));

  // Its texts are the short titles of the Results Summary format.
  std::vector<std::string> texts;
  for (const CLoggedCall& c : extra)
    if (c.op == "text") texts.push_back(c.text);
  for (const char* title : {"ActFlw", "DSat", "DelPcu", "TotGrn", "MMQ", "TotD"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;

  // A hover on a link that is gone (an undo during the hover) draws nothing more.
  CNetworkLayoutRenderer gone = Prepared(LayoutModeNormal);
  // The lookup finds no such link; an equal number of calls shows that not even an empty box is
  // drawn.
  gone.m_hoverLinkNumber = 99999;
  EXPECT_EQ(Draw(gone).size(), before.size());
}

TEST_F(LayoutRenderer, HoveredConnectorIsDrawnAgainInItsBox) {
  CKelvorLinkConnectors::CLinkConnectorIter it(*town.net.GetLinkConnectors());
  CKelvorLinkConnector* c = it.First();
  CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
  // The same renderer draws twice, first without the hover, so that calls[plain] is the first call
  // the hover adds.
  const size_t plain = Draw(r).size();
  r.m_hoverConnectorKey = c->GetKey();
  const std::vector<CLoggedCall> calls = Draw(r);
  ASSERT_GT(calls.size(), plain);
  EXPECT_EQ(calls[plain].brush.color, kHoverBoxColour);
  const CDiagramLine line = c->GetGraphics().GetLine();
  // Counted from the box onwards, because the ordinary drawing before it has a line for each
  // connector in the same colour.
  const int connectorLines = int(std::count_if(calls.begin() + std::ptrdiff_t(plain), calls.end(), [&](auto& call) {
    return call.op == "line" && call.pen.color == kConnectorColour;
  }));
  EXPECT_EQ(connectorLines, 1);
  (void)line;
}

TEST_F(LayoutRenderer, NoLinkBandsWithLinkBandwidthsOff) {
  Preferences().ShowLinkBandwidths = 0;
  CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
  // The band size is still positive, so the missing bands are due to the preference and not to a
  // size of zero.
  EXPECT_GT(r.m_linkBandSize, 0);
  EXPECT_EQ(CountFills(Draw(r), kLinkBandColour), 0);
  Preferences().ShowLinkBandwidths = 1;
  CNetworkLayoutRenderer on = Prepared(LayoutModeNormal);
  // A band for each link with flow.
  int withFlow = 0;
  // The expected number comes from the flows: a band counts from a thickness of 2 units. With a
  // band size of 20 per 1000 of flow, a flow of 100 gives exactly 2 and counts, while 99 stays
  // below and does not.
  CKelvorLinks::CLinkIter it(*town.net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next())
    if (l->GetFlowGroup(town.flowGroups[0])->m_totalFlow * on.m_linkBandSize / 1000 >= 2) ++withFlow;
  // Keeps the equality below from holding trivially in a town without flow.
  EXPECT_GT(withFlow, 30);
  EXPECT_EQ(CountFills(Draw(on), kLinkBandColour), withFlow);
}

// A link whose mean max queue reaches beyond its queue limit: the excess shows in its own colour
// only when the limit carries a penalty.
TEST_F(LayoutRenderer, MMQBandSplitsAtTheQueueLimitOnlyWithAQueuePenalty) {
  // Any major link with a queue limit of 2 and a penalty will do; the loop does not stop at the
  // first, so the last one found is used.
  CMasterLink* subject = nullptr;
  CKelvorLinks::CLinkIter it(*town.net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next())
    if (l->IsMajorLink() && l->GetQueueLimit() == 2 && l->GetQueuePenalty() > 0) subject = l->AsMasterLink();
  ASSERT_NE(subject, nullptr);
  CTransytResult* result = town.net.GetTransytResults().FindResult(town.flowGroups[0]);
  // The queue is altered in result set 2, which must be the set that town.Display selects, as the
  // drawing is expected to follow the change.
  CTransytLinkResult* linkResult = result->GetResultSet(2)->FindLinkResult(subject->GetNumber());
  ASSERT_NE(linkResult, nullptr);
  const int savedQueue = linkResult->meanMaxQueue, savedPenalty = subject->GetQueuePenalty();
  const COLORREF fill = COLORREF(Preferences().LinkMMQShadingColor);
  const COLORREF excess = COLORREF(Preferences().LinkMMQExcessShadingColor);

  struct Case {
    int queue, penalty;
    int fills, excesses;
  };
  // The limit is 2 throughout. A queue of 8 with a penalty splits into a normal and an excess
  // band; without a penalty it stays one band. Queues of 1 and 2 give no excess, so reaching the
  // limit exactly is not yet beyond it.
  for (const Case& c : {Case{8, 10, 1, 1}, Case{8, 0, 1, 0}, Case{1, 10, 1, 0}, Case{2, 10, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "queue " << c.queue << " penalty " << c.penalty);
    linkResult->meanMaxQueue = c.queue;
    subject->SetQueuePenalty(c.penalty, false);
    CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
    r.m_bDrawLinks = true;
    CLayerDC dc;
    r.Render(&dc, nullptr);
    // The subject's bands: those starting at its stop line or at its queue limit.
    const CDiagramLine& line = subject->GetGraphics().GetLine();
    const double capacity = subject->GetStorageCapacity();
    const double limit = line.GetLineLength() * (2 * 100.0 / capacity) / 100;
    int fills = 0, excesses = 0;
    for (const CLoggedCall& call : dc.Drawn("polygon")) {
      // A band's first point is its corner half the band's thickness to the side of the line, at
      // the distance where the band begins.
      const CDblPoint startCorner = line.GetLineOffsetPoint(r.m_mmqBandThickness / 2, 0);
      const CDblPoint limitCorner = line.GetLineOffsetPoint(r.m_mmqBandThickness / 2, limit);
      const CPoint first = call.points[0];
      // Compared exactly, so the corner has to be cut to whole units just as the renderer does it.
      // The position is needed because other links' bands have the same colour.
      const bool atStart = first == CPoint{int(startCorner.x), int(startCorner.y)};
      const bool atLimit = first == CPoint{int(limitCorner.x), int(limitCorner.y)};
      if (call.brush.color == fill && atStart) ++fills;
      if (call.brush.color == excess && atLimit) ++excesses;
    }
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(excesses, c.excesses);
  }
  // The results and the link belong to the shared town, so both values go back for the tests that
  // follow.
  linkResult->meanMaxQueue = savedQueue;
  subject->SetQueuePenalty(savedPenalty, false);
}

TEST_F(LayoutRenderer, AnimationColoursFollowTheSignalsAndQueueBandsShowOnlyThen) {
  const int fg = town.flowGroups[0];
  CKelvorLink* signalLink = nullptr;
  CKelvorLink* giveWay = nullptr;
  CKelvorLinks::CLinkIter it(*town.net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next()) {
    // IsMajorLink stands before AsMasterLink so that the conversion is tried on major links alone.
    if (l->IsMajorLink() && l->GetControlType() == ControlSignal && !l->AsMasterLink()->IsPedestrian() && !signalLink)
      signalLink = l;
    if (l->IsMajorLink() && l->GetControlType() == ControlGiveWay && !giveWay) giveWay = l;
  }
  ASSERT_NE(signalLink, nullptr);
  ASSERT_NE(giveWay, nullptr);
  const CPreferences& p = Preferences();
  // Finds a link's own line by its exact end points and returns its pen colour, whatever that is.
  const auto colourOf = [&](CKelvorLink* link, const std::vector<CLoggedCall>& calls) {
    const CDiagramLine& line = link->GetGraphics().GetLine();
    for (const CLoggedCall& c : calls)
      if (c.op == "line" && c.points[0] == CPoint{int(line.startX), int(line.startY)} &&
          c.points[1] == CPoint{int(line.endX), int(line.endY)})
        return c.pen.color;
    // Above the largest RGB value of 0xFFFFFF, so a link that was not drawn matches no expected
    // colour.
    return COLORREF(0x1000000);
  };
  bool sawGreen = false, sawRed = false;
  for (int t = 0; t < 60; t += 5) {
    SCOPED_TRACE(t);
    // A new state for each time: the time has to be set before PrepareRenderer, which carries it
    // over into the renderer.
    CNetworkLayoutDisplayState state = town.Display(LayoutModeSignalAnimation);
    state.animationTime = t;
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(r, state, false);
    const std::vector<CLoggedCall> calls = Draw(r);
    // The expectation comes from the link's own signal state, where 1 means green, so no fixed
    // signal times are written into the test.
    const bool green = signalLink->GetSignalStateAtTime(fg, t) == 1;
    (green ? sawGreen : sawRed) = true;
    EXPECT_EQ(colourOf(signalLink, calls),
              COLORREF(green ? p.DefLinkAnimationGoColour : p.DefLinkAnimationStopColour));
    EXPECT_EQ(colourOf(giveWay, calls), COLORREF(p.DefLinkAnimationNoSignalColour));
  }
  // Without both states among the twelve times, one of the two colours would have gone untested.
  EXPECT_TRUE(sawGreen);
  EXPECT_TRUE(sawRed);

  // Queue bands: drawn in Signal Animation mode only.
  const COLORREF queue = COLORREF(p.LinkQueueShadingColor);
  int queuesAnimated = 0;
  // Summed over twenty times, since at any single moment the queues may all be empty.
  for (int t = 0; t < 60; t += 3) {
    CNetworkLayoutDisplayState state = town.Display(LayoutModeSignalAnimation);
    state.animationTime = t;
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(r, state, false);
    queuesAnimated += CountFills(Draw(r), queue);
  }
  EXPECT_GT(queuesAnimated, 0);
  for (int mode : {LayoutModeNormal, LayoutModeLinkConnector, LayoutModeAutoLinkRepositioning,
                   LayoutModePrintLayout}) {
    CNetworkLayoutRenderer r = Prepared(mode);
    EXPECT_EQ(CountFills(Draw(r), queue), 0) << mode;
  }
}

TEST_F(LayoutRenderer, QueueStepReadsTheProfileRoundItsLengthForTimesOutsideTheCycle) {
  CTransytResult* result = town.net.GetTransytResults().FindResult(town.flowGroups[0]);
  CTransytLinkFlowProfile* profile = nullptr;
  CMasterLink* link = nullptr;
  // Takes the first major link that queues at some time; with a profile of zeros the comparisons
  // below would hold without proving anything.
  for (const auto& [number, p] : result->GetLinkFlowProfiles().Profiles()) {
    CKelvorLink* l = town.net.GetLinks()->FindLink(number);
    if (l && l->IsMajorLink() && p->GetQueuedArrivals().GetMax() > 0) {
      profile = p.get();
      link = l->AsMasterLink();
      break;
    }
  }
  ASSERT_NE(profile, nullptr);
  const int cycle = result->GetRunCycleTime();
  ASSERT_GT(cycle, 0);
  CNetworkLayoutRenderer r = Prepared(LayoutModeSignalAnimation);
  // Sets only the time and asks again, so one prepared renderer serves for all the steps.
  const auto at = [&](int t) {
    r.m_animationTime = t;
    return r.QueuePercents(*link);
  };
  int nonZero = 0;
  for (int t = 0; t < cycle; ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(at(t));
    // With a cycle of 60 and t at 10, the times 70, -50 and 310 all have to read the same step.
    // The negative one matters because the remainder of a negative number is negative in C++ and
    // would make an index below zero.
    EXPECT_EQ(*at(t), *at(t + cycle));
    EXPECT_EQ(*at(t), *at(t - cycle));
    EXPECT_EQ(*at(t), *at(t + 5 * cycle));
    if (at(t)->second > 0) ++nonZero;
  }
  EXPECT_GT(nonZero, 0);
  // The percentage from the profile's own value at the step.
  const int steps = result->GetRunSteps();
  // With a cycle of 60 and 30 steps, t is 20 and the step 20 * 30 / 60 = 10. A value of 720 there
  // gives 720 * 60 / (30 * 3600) = 0.4, which in a storage of 10 is 4 percent.
  const int t = cycle / 3;
  const double v = profile->GetQueuedArrivals().GetAt(t * steps / cycle);
  EXPECT_DOUBLE_EQ(at(t)->second, v * cycle / (steps * 3600.0) * 100 / link->GetStorageCapacity());
}

TEST_F(LayoutRenderer, NoQueueBandsWithoutStorageOrRunCycleAndNeverAnInfiniteCorner) {
  CTransytResult* result = town.net.GetTransytResults().FindResult(town.flowGroups[0]);
  CMasterLink* link = nullptr;
  for (const auto& [number, p] : result->GetLinkFlowProfiles().Profiles()) {
    CKelvorLink* l = town.net.GetLinks()->FindLink(number);
    // A signal link with a result in set 2 is needed so that both percentages exist to begin with.
    if (l && l->IsMajorLink() && l->HasSignalControl() && result->GetResultSet(2)->FindLinkResult(number)) {
      link = l->AsMasterLink();
      break;
    }
  }
  ASSERT_NE(link, nullptr);
  const int saturation = link->GetSaturationFlow(), cycle = result->GetRunCycleTime();
  CNetworkLayoutRenderer r = Prepared(LayoutModeSignalAnimation);
  // Establishes that the values are there before anything is removed, so that their absence later
  // has one cause.
  ASSERT_TRUE(r.MMQPercent(*link));
  ASSERT_TRUE(r.QueuePercents(*link));
  EXPECT_DOUBLE_EQ(*StoragePercent(*link, link->GetStorageCapacity() / 4), 25);

  // Covers both passes. A division by zero would put a corner far outside, so the limit of 100000
  // only has to be well beyond the 9600 units of the device.
  const auto allFinite = [&] {
    CLayerDC dc;
    r.Render(&dc, nullptr);
    for (const CLoggedCall& c : dc.calls)
      for (const CPoint& p : c.points)
        if (std::abs(p.x) > 100000 || std::abs(p.y) > 100000) return false;
    CRect bounds;
    r.Render(nullptr, &bounds);
    return std::abs(bounds.left) < 100000 && std::abs(bounds.right) < 100000;
  };
  // The storage capacity falls to zero with the saturation flow. All the percentages divide by it,
  // so each has to come back empty instead of infinite.
  link->SetSaturationFlow(0, false);  // no storage
  EXPECT_FALSE(r.MMQPercent(*link));
  EXPECT_FALSE(r.QueueLimitPercent(*link));
  EXPECT_FALSE(r.QueuePercents(*link));
  EXPECT_FALSE(StoragePercent(*link, 1));
  EXPECT_TRUE(allFinite());
  // Put back before the next case, so that the empty result there is due to the cycle time alone.
  link->SetSaturationFlow(saturation, false);

  // The cycle time divides in finding the step and the number of steps divides in the queue's
  // length, so each is set to zero in turn.
  result->SetRunCycleTime(0);
  EXPECT_FALSE(r.QueuePercents(*link));
  EXPECT_TRUE(allFinite());
  result->SetRunCycleTime(cycle);
  const int steps = result->GetRunSteps();
  result->SetRunSteps(0);
  EXPECT_FALSE(r.QueuePercents(*link));
  EXPECT_TRUE(allFinite());
  result->SetRunSteps(steps);
}

// The bounds pass against what a real drawing covers (the background and grid fill whatever
// shows, so they are left out of both): everything drawn lies within the bounds, and the bounds
// reach no more than slack beyond it on any side.
static void ExpectBoundsHoldTheDrawing(CNetworkLayoutRenderer& r, int slack) {
  // Measured while the background and grid are still on, so this also shows that they add nothing
  // to the bounds. Both flags stay cleared in the caller's renderer afterwards.
  CRect bounds;
  r.Render(nullptr, &bounds);
  ASSERT_FALSE(bounds.IsEmpty());
  r.m_bDrawBackground = false;
  r.m_bDrawGrid = false;
  CMeasureDC measure;
  r.Render(&measure, nullptr);
  ASSERT_TRUE(measure.HasBounds());
  // A real drawing into a measuring context, independent of the bounds pass it is compared with.
  const CRect drawn = measure.GetBounds();  // inclusive
  EXPECT_LE(bounds.left, drawn.left);
  EXPECT_LE(bounds.top, drawn.top);
  EXPECT_GE(bounds.right + 1, drawn.right);
  EXPECT_GE(bounds.bottom + 1, drawn.bottom);
  // Guards against bounds that are merely huge: with a slack of 31 and a left bound of 100, the
  // drawing has to begin somewhere from 100 to 131.
  EXPECT_LE(drawn.left - bounds.left, slack);
  EXPECT_LE(drawn.top - bounds.top, slack);
  EXPECT_LE(bounds.right - drawn.right, slack);
  EXPECT_LE(bounds.bottom - drawn.bottom, slack);
}

TEST_F(LayoutRenderer, BoundsPassDrawsNothingAndHoldsEverythingDrawn) {
  for (int mode : {LayoutModeNormal, LayoutModeSignalAnimation, LayoutModePrintLayout}) {
    SCOPED_TRACE(mode);
    CNetworkLayoutRenderer r = Prepared(mode);
    // Both kinds of hover are set, because their boxes lie beside the items and can reach beyond
    // everything else.
    r.m_hoverLinkNumber = 11;
    r.m_hoverConnectorKey = town.net.GetLinkConnectors()->Entries().begin()->second->GetKey();
    CLayerDC logging;
    CRect bounds;
    // Given both a context and a rectangle, the bounds pass is chosen and the context receives no
    // drawing call.
    r.Render(&logging, &bounds);
    EXPECT_TRUE(logging.calls.empty());
    EXPECT_FALSE(bounds.IsEmpty());
    // The key box is measured with its margin of 30.
    ExpectBoundsHoldTheDrawing(r, 31);
  }
}

// Items that lie with all they can reach inside the lines measured are not measured at all; the
// bounds are the same, also when a link well inside writes a text far beyond the grid.
TEST(LayoutRendererBounds, LargeNetworkBoundsAreThoseOfItsDrawing) {
  std::unique_ptr<CLayoutScene> grid = Grid500();
  // The plain case has to come first: the long one changes the format and a description in the
  // same scene, and they are not put back between the two.
  for (const bool longText : {false, true}) {
    SCOPED_TRACE(longText ? "a long description" : "values");
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(r, grid->Display(LayoutModeNormal, 8), false);
    if (longText) {
      CLinkTextDisplayFormat* format = grid->formats.FindFormat(8);
      format->GetLinkInfoDisplay().SetInfo(InfoAboveTail, 46);
      // Must describe the same layout as the scene: 25 by 20 nodes, 1500 apart, from -18000 to
      // 18000 across and from -14250 to 14250 down.
      CStreetGrid streets(*grid, 25, 20, 1500, {-18000, -14250});
      CKelvorLinks::CLinkIter it(*grid->net.GetLinks());
      // The link from column 20 to 21 in row 5, running east.
      const CDblPoint from = streets.Centre(streets.NodeAt(20, 5)), to = streets.Centre(streets.NodeAt(21, 5));
      int described = 0;
      for (CKelvorLink* l = it.First(); l; l = it.Next()) {
        // A link's line starts at its stop line, so the eastbound link ends just east of the
        // western node. The opposite link has its end near the eastern node and is passed over.
        const CDiagramLine& line = l->GetGraphics().GetLine();
        if (line.endX > from.x && line.endX < from.x + 300 && line.startX < to.x &&
            std::abs(line.startY - from.y) < 100) {
          l->SetDescription(std::string(300, 'W'));  // about 11,000 units
          ++described;
        }
      }
      // Makes sure that the position picked out one link and no neighbour.
      ASSERT_EQ(described, 1);
    }
    ExpectBoundsHoldTheDrawing(r, 3);
    CRect bounds;
    r.Render(nullptr, &bounds);
    // The outermost column lies at 18000, so a right bound beyond 20000 can only come from the
    // long text, which starts near 13000 and runs about 11000 further.
    if (longText) {
      EXPECT_GT(bounds.right, 20000);
    } else {
      EXPECT_LT(bounds.right, 20000);
    }
  }
}

TEST_F(LayoutRenderer, LabelsOffViewAreSkippedWhileDrawingButMeasured) {
  CNetworkLayoutRenderer r = Prepared(LayoutModeNormal);
  CLayerDC dc;
  dc.IntersectClipRect(0, 0, 3000, 2600);  // holds only "High Street"
  r.Render(&dc, nullptr);
  std::vector<std::string> labels;
  for (const CLoggedCall& c : dc.Drawn("text"))
    if (c.textColor == kLabelColour) labels.push_back(c.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"High Street"}));
  CRect bounds;
  // The context still has its narrow clip box, yet label 3 outside it must be included: the clip
  // box limits drawing, not measuring.
  r.Render(&dc, &bounds);
  // The label's rectangle less its margin of 15.
  CRect station = town.labels.GetLabel(3)->GetBounds(nullptr);
  station.InflateRect(-15, -15);
  EXPECT_LE(bounds.left, station.left);
  EXPECT_LE(bounds.top, station.top);
  EXPECT_GE(bounds.right, station.right);
  EXPECT_GE(bounds.bottom, station.bottom);
}

TEST_F(LayoutRenderer, ExportAndDraftVariantsClearWhatTheyDoNotShow) {
  CNetworkLayoutRenderer dxf = Prepared(LayoutModePrintLayout);
  dxf.m_hoverLinkNumber = 11;
  // Copied after the hover is set and before any variant is applied, so all three start from the
  // same state.
  CNetworkLayoutRenderer clipboard = dxf, draft = dxf;
  SetDxfExportSettings(dxf);
  SetClipboardCopySettings(clipboard);
  SetDraftPrintMeasureSettings(draft);
  for (CNetworkLayoutRenderer* r : {&dxf, &clipboard}) {
    EXPECT_FALSE(r->m_hoverLinkNumber);
    EXPECT_FALSE(r->m_bFillBackground || r->m_bDrawHover || r->m_bDrawPrintZones || r->m_bShowSelectionOnLinks ||
                 r->m_bShowSelectionOnNodes || r->m_bShowSelectionOnLabels || r->m_bDrawGrid ||
                 r->m_bDrawBackground);
    // Everything else stays.
    EXPECT_TRUE(r->m_bDrawLinks && r->m_bDrawNodes && r->m_bDrawLabels && r->m_bDrawLinkBands);
  }
  EXPECT_TRUE(dxf.m_bPlainNodeCircle);
  EXPECT_FALSE(clipboard.m_bPlainNodeCircle);
  EXPECT_FALSE(draft.m_bDrawPrintZones || draft.m_bShowSelectionOnLinks || draft.m_bShowSelectionOnNodes ||
               draft.m_bShowSelectionOnLabels || draft.m_bDrawBackground);
  // The draft variant clears less than the other two: the hover and the grid stay.
  EXPECT_TRUE(draft.m_hoverLinkNumber && draft.m_bDrawHover && draft.m_bDrawGrid);

  // Nodes as whole circles in the DXF drawing; dash by dash (arcs) on the clipboard.
  const auto count = [](CNetworkLayoutRenderer& r, const char* op) {
    CLayerDC dc;
    r.Render(&dc, nullptr);
    return dc.Drawn(op).size();
  };
  // The town has 12 nodes, each at least one ellipse.
  EXPECT_GE(count(dxf, "ellipse"), 12u);
  EXPECT_EQ(count(dxf, "patblt"), 0u);
  // A comparison and not a fixed count, as arcs may come from other items too.
  EXPECT_GT(count(clipboard, "arc"), count(dxf, "arc"));
}

TEST_F(LayoutRenderer, SettingsComeFromTheProgramTheNetworkAndTheView) {
  CPreferences& p = Preferences();
  p.ShowLinkConnectors = 0;
  p.ShowStopLines = 0;
  p.DefLinkThickness = 7;
  town.net.GetNetworkGraphics().SetLinkTextHeight(60, false);
  CNetworkLayoutDisplayState state = town.Display(LayoutModeSignalAnimation);
  state.animationTime = 17;
  state.resultSetNumber = 1;
  CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
  PrepareRenderer(r, state, false);
  EXPECT_EQ(r.m_pNetwork, &town.net);
  EXPECT_EQ(r.m_pLinkTextKey, &town.key);
  EXPECT_FALSE(r.m_bDrawConnectors);
  EXPECT_FALSE(r.m_bDrawStopLines);
  EXPECT_EQ(r.m_linkThickness, 7);
  EXPECT_EQ(r.m_linkTextHeight, 60);
  // The connectors' and stop lines' texts have no height of their own here; they follow the 60 set
  // for the links.
  EXPECT_EQ(r.m_connectorTextHeight, 60);
  EXPECT_EQ(r.m_stopLineTextHeight, 60);
  EXPECT_EQ(r.m_stopLineThickness, 2);
  EXPECT_TRUE(r.m_bAnimate && r.m_bDrawQueueBands);
  EXPECT_EQ(r.m_animationTime, 17);
  EXPECT_EQ(r.m_resultSetNumber, 1);
  EXPECT_EQ(r.m_flowGroup, town.flowGroups[0]);
  EXPECT_EQ(r.m_pResults, town.net.GetTransytResults().FindResult(town.flowGroups[0]));
  EXPECT_EQ(r.m_hoverSpacing, 10);
  EXPECT_EQ(r.m_mmqOutlineColour, 0u);
  // TearDown restores the preferences but not the network, so the height is put back by hand.
  town.net.GetNetworkGraphics().SetLinkTextHeight(45, false);

  // A fresh renderer has everything cleared.
  CNetworkLayoutRenderer fresh(&town.net, &town.labels, &town.printPages, &town.key);
  EXPECT_FALSE(fresh.m_bDrawLinks || fresh.m_bDrawNodes || fresh.m_bDrawHover || fresh.m_bDrawBackground);
  EXPECT_FALSE(fresh.m_hoverLinkNumber);
  CLayerDC dc;
  fresh.Render(&dc, nullptr);
  EXPECT_TRUE(dc.calls.empty());
}

TEST(LayoutFixtures, SmallTownHasWhatTheTestsNeed) {
  // A scene of its own, so that changes made to the shared town cannot affect the counts.
  std::unique_ptr<CLayoutScene> scene = SmallTown(false);
  CLayoutScene& town = *scene;
  int signalled = 0, giveWayNodes = 0;
  CKelvorNodes::CNodeIter nodes(*town.net.GetNodes());
  // The conditional yields one of the two counters itself, not a copy, so the addition lands in
  // it.
  for (CKelvorNode* n = nodes.First(); n; n = nodes.Next()) (n->IsSignalled() ? signalled : giveWayNodes) += 1;
  EXPECT_EQ(signalled + giveWayNodes, 12);
  std::map<int, int> controls;
  int minor = 0, pedestrian = 0, flared = 0;
  CKelvorLinks::CLinkIter it(*town.net.GetLinks());
  for (CKelvorLink* l = it.First(); l; l = it.Next()) {
    // Minor links are counted and left here, before the conversion to a master link that the
    // checks below need.
    if (!l->IsMajorLink()) {
      ++minor;
      continue;
    }
    ++controls[l->GetControlType()];
    if (l->AsMasterLink()->IsPedestrian()) ++pedestrian;
    if (l->IsFlared()) ++flared;
  }
  // Relies on consecutive control types. A type that never occurred reads as 0 from the map and is
  // reported by its number.
  for (int type = ControlBottleneck; type <= ControlNone; ++type) EXPECT_GT(controls[type], 0) << type;
  EXPECT_GE(minor, 1);
  EXPECT_GE(pedestrian, 1);
  EXPECT_GE(flared, 1);
  EXPECT_EQ(int(town.flowGroups.size()), 2);
  EXPECT_GT(town.net.GetLinkConnectors()->GetCount(), 40);
}

TEST(LayoutFixtures, Grid500IsAsLargeAsItsName) {
  std::unique_ptr<CLayoutScene> grid = Grid500();
  EXPECT_EQ(grid->net.GetNodes()->GetCount(), 500);
  // Four links for each of the 500 nodes.
  EXPECT_EQ(grid->net.GetLinks()->GetCount(), 2000);
  EXPECT_GT(grid->net.GetLinkConnectors()->GetCount(), 2700);
  EXPECT_LT(grid->net.GetLinkConnectors()->GetCount(), 3300);
  CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
  PrepareRenderer(r, grid->Display(), false);
  CRect bounds;
  r.Render(nullptr, &bounds);
  // The tests of large bounds need the whole grid to lie inside the diagram's extent on all four
  // sides.
  EXPECT_GT(bounds.left, -kDiagramExtent);
  EXPECT_LT(bounds.right, kDiagramExtent);
  EXPECT_GT(bounds.top, -kDiagramExtent);
  EXPECT_LT(bounds.bottom, kDiagramExtent);
}

// A text far longer than its link runs on beyond the link's end: the link is drawn when only
// that text shows, and left out when nothing of it does.
TEST_F(LayoutRenderer, ItemsOffViewAreLeftOutButNotALongTextReachingIntoView) {
  CLinkTextDisplayFormat* blank = town.formats.FindFormat(9);
  blank->GetLinkInfoDisplay().SetInfo(InfoAboveTail, 46);  // the link's description
  CKelvorLink* link = town.net.GetLinks()->FindLink(11);   // 1 to 2, east along the top street
  const std::string description(100, 'W');
  link->SetDescription(description);
  const CDiagramLine line = link->GetGraphics().GetLine();
  // The stop line is the link's eastern end, so the box at 4300 below is at least 2000 units past
  // the link and only its text can get there.
  ASSERT_LT(line.startX, 2300);

  // Otherwise grid lines would cross the empty corner and it would hold more than the background.
  Preferences().DisplayGrid = 0;
  const auto drawnIn = [&](const CRect& clip) {
    CNetworkLayoutRenderer r(nullptr, nullptr, nullptr, nullptr);
    PrepareRenderer(r, town.Display(LayoutModeNormal, 9), false);
    CLayerDC dc;
    dc.IntersectClipRect(clip);
    r.Render(&dc, nullptr);
    return dc.calls;
  };
  // The text runs east past node 3 (x 3900); only its far end is in this box.
  const int y = int(line.startY);
  const std::vector<CLoggedCall> end = drawnIn(CRect{4300, y - 120, 4400, y});
  EXPECT_TRUE(std::any_of(end.begin(), end.end(), [&](auto& c) { return c.text == description; }));
  // Nothing drawn in an empty corner beyond the town but the background.
  const std::vector<CLoggedCall> corner = drawnIn(CRect{8500, 5000, 9000, 5300});
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_EQ(corner[0].op, "patblt");
  link->SetDescription("");
  blank->GetLinkInfoDisplay().SetInfo(InfoAboveTail, 0);
}
