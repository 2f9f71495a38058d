// What the diagram's items draw: the calls a link, stop line, node and connector make, in order,
// and that measuring them (given bounds) covers what they draw.
#include <cmath>
#include <string>
#include <vector>

#include "../platform/logging_dc.h"
#include "model/link_text_formats.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model_fixture.h"
#include "platform/pen_ext.h"

namespace {

constexpr COLORREF kColour = RGB(0, 0, 128);
constexpr COLORREF kSelection = RGB(255, 0, 0);
constexpr int kTextHeight = 45;

// The drawing calls without the moves, as one string ("line polygon ellipse").
std::string Ops(const CLoggingDC& dc, bool withTexts = false) {
  std::string out;
  for (const CLoggedCall& c : dc.calls) {
    if (c.op == "move" || (!withTexts && c.op == "text")) continue;
    out += (out.empty() ? "" : " ") + c.op;
  }
  return out;
}

std::vector<std::string> Texts(const CLoggingDC& dc) {
  std::vector<std::string> out;
  for (const CLoggedCall& c : dc.Drawn("text")) out.push_back(c.text);
  return out;
}

std::string Show(const CRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

::testing::AssertionResult Covers(const CRect& bounds, const CRect& drawn) {
  if (bounds.left <= drawn.left && bounds.top <= drawn.top && bounds.right >= drawn.right &&
      bounds.bottom >= drawn.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "bounds " << Show(bounds) << " do not cover the drawing " << Show(drawn);
}

bool Near(CPoint p, int x, int y) { return std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1; }

// Puts a state into the context that no item drawing uses, and tells whether it is still there.
struct CForeignState {
  CPenDesc pen;
  CBrushDesc brush;
  CFontDesc font;
  void Put(CDeviceContext& dc) {
    dc.SelectObject(CPen(PS_DASHDOT, 1, RGB(1, 2, 3)));
    dc.SelectObject(CBrush(RGB(4, 5, 6)));
    dc.SelectObject(CBearingFont(33, 17, false));
    dc.SetTextColor(RGB(7, 8, 9));
    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.SetBkMode(OPAQUE);
    pen = dc.GetCurrentPen();
    brush = dc.GetCurrentBrush();
    font = dc.GetCurrentFont();
  }
  bool Kept(const CDeviceContext& dc) const {
    return dc.GetCurrentPen() == pen && dc.GetCurrentBrush() == brush && dc.GetCurrentFont() == font &&
           dc.GetTextColor() == RGB(7, 8, 9) && dc.GetTextAlign() == (TA_RIGHT | TA_BASELINE) &&
           dc.GetBkMode() == OPAQUE;
  }
};

// Link 11 at node 1: head at (1000, 1000), tail at (500, 1000), so traffic runs east (bearing 90);
// and a format with an item at each of the six text places.
class ItemDrawing : public ModelTest {
public:
  CKelvorNode* n1 = nullptr;
  CMasterLink* link11 = nullptr;
  CLinkTextDisplayFormat format;

  void SetUp() override {
    n1 = Node(1);
    n1->GetGraphics().SetCentre(1100, 1000);
    link11 = Major(11, n1);
    link11->GetGraphics().SetStartPoint(1000, 1000, false);
    link11->GetGraphics().SetEndPoint(500, 1000, false);
    CLinkInfoDisplay& d = format.GetLinkInfoDisplay();
    d.SetAboveTailInfo(1);     // Link Num
    d.SetAboveCentreInfo(47);  // Length
    d.SetAboveHeadInfo(46);    // Desc
    d.SetBelowTailInfo(50);    // Delay Weight
    d.SetBelowCentreInfo(51);  // Stop Weight
    d.SetBelowHeadInfo(8);     // Sat
    format.GetLinkConnectorInfoDisplay().SetAboveCentreInfo(3);  // In Link Num
  }

  // Link 21 at node 2 takes traffic from link 11's head southwards: head (1000, 1600), tail
  // (1000, 1100), bearing 180.
  CMasterLink* AddDownstreamLink() {
    CMasterLink* link21 = Major(21, Node(2));
    link21->GetGraphics().SetStartPoint(1000, 1600, false);
    link21->GetGraphics().SetEndPoint(1000, 1100, false);
    Connect(link11, link21);
    return link21;
  }
};

enum ELinkSetup { SetupPlain, SetupOutflow, SetupInflow, SetupPedestrian, SetupFlared, SetupChild };

struct LinkCase {
  const char* what;
  ELinkSetup setup;
  bool drawArrows, selected, noSelection, titles, stagePicture;
  int penStyle, penWidth;
  const char* ops;  // the calls without moves and texts
};

const LinkCase kLinkCases[] = {
    {"master with arrows", SetupPlain, true, false, false, false, false, PS_SOLID, 3,
     "line polygon ellipse ellipse"},
    {"arrows off", SetupPlain, false, false, false, false, false, PS_SOLID, 3, "line ellipse ellipse"},
    {"one outflow connector: arrow on the stub, none on the line", SetupOutflow, true, false, false, false, false,
     PS_SOLID, 3, "line polygon line ellipse ellipse"},
    {"inflow stub from the tail", SetupInflow, true, false, false, false, false, PS_SOLID, 3,
     "line line polygon ellipse ellipse"},
    {"stage picture: no outflow stubs, no start dot, a bar", SetupOutflow, true, false, false, false, true, PS_SOLID,
     3, "line line polygon ellipse"},
    {"pedestrian: stubs at both ends, no flare, no arrowhead", SetupPedestrian, true, false, false, false, false,
     PS_SOLID, 3, "line polygon line polygon line ellipse ellipse"},
    {"flared: open box, then the line", SetupFlared, true, false, false, false, false, PS_SOLID, 3,
     "polyline line polygon ellipse ellipse"},
    {"child dashed, dash by dash", SetupChild, true, false, false, false, false, PS_DASH, 3,
     "line line line line line line line line line line polygon ellipse ellipse"},
    {"selected", SetupPlain, true, true, false, false, false, PS_SOLID, 3, "line polygon ellipse ellipse"},
    {"selected, no selection shown", SetupPlain, true, true, true, false, false, PS_SOLID, 3,
     "line polygon ellipse ellipse"},
    {"hover titles", SetupPlain, true, false, false, true, false, PS_SOLID, 3, "line polygon ellipse ellipse"},
};

// One network per case, built as the case asks; the link to draw.
class CLinkCaseScene : public ItemDrawing {
public:
  CKelvorLink* Prepare(const LinkCase& c) {
    SetUp();
    switch (c.setup) {
      case SetupPlain: break;
      case SetupOutflow: AddDownstreamLink(); break;
      case SetupInflow: return AddDownstreamLink();
      case SetupPedestrian:
        link11->SetPedestrian(true);
        link11->AddFlareControl();
        AddDownstreamLink();  // a crossing ignores its connectors
        break;
      case SetupFlared: link11->AddFlareControl(); break;
      case SetupChild: {
        CChildLink* child = Minor(12, link11);
        link11->GetGraphics().UpdateSharedLinkLines();
        return child;
      }
    }
    return link11;
  }
  void Draw(CKelvorLink* link, const LinkCase& c, CDeviceContext* dc, CRect* bounds) {
    link->GetGraphics().Draw(dc, &format, c.titles, 0, kTextHeight, c.penStyle, c.penWidth, kColour, kSelection, 0,
                             0, c.noSelection, c.stagePicture, c.drawArrows, nullptr, bounds);
  }
  void TestBody() override {}
};

TEST_F(ItemDrawing, LinkCasesCallsInOrderAndBoundsCoverThem) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    CLinkCaseScene scene;
    CKelvorLink* link = scene.Prepare(c);
    link->GetGraphics().SetSelected(c.selected);

    CLoggingDC dc;
    CForeignState state;
    state.Put(dc);
    scene.Draw(link, c, &dc, nullptr);
    EXPECT_EQ(Ops(dc), c.ops);
    EXPECT_TRUE(state.Kept(dc)) << "the drawing left its own pen, brush, font or text settings selected";
    for (const CLoggedCall& call : dc.calls) {
      if (call.op == "text") continue;
      const bool dot = call.op == "ellipse";
      const COLORREF expected = dot && c.selected && !c.noSelection ? kSelection : kColour;
      EXPECT_EQ(call.pen.color, expected) << call.op;
    }

    // Every part measured covers what it draws.
    CMeasureDC measure;
    scene.Draw(link, c, &measure, nullptr);
    CRect bounds;
    scene.Draw(link, c, nullptr, &bounds);
    ASSERT_TRUE(measure.HasBounds());
    EXPECT_TRUE(Covers(bounds, measure.GetBounds()));

    // The texts: each place's value (or short title) in the order of the places, blanks left out.
    std::vector<std::string> expected;
    for (int p : {InfoAboveTail, InfoAboveCentre, InfoAboveHead, InfoBelowTail, InfoBelowCentre, InfoBelowHead}) {
      std::string t = scene.format.GetLinkInfoDisplay().GetText(p, c.titles ? InfoShortTitle : InfoValueText, link,
                                                                0, nullptr);
      if (!t.empty()) expected.push_back(t);
    }
    EXPECT_EQ(Texts(dc), expected);
  }
}

TEST_F(ItemDrawing, ArrowheadsPointTheWayTrafficGoes) {
  CLoggingDC plain;
  link11->GetGraphics().Draw(&plain, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false,
                             false, true, nullptr, nullptr);
  // The line's own arrowhead: its tip 30 % of the way from the head towards the tail.
  ASSERT_EQ(plain.Drawn("polygon").size(), 1u);
  EXPECT_TRUE(Near(plain.Drawn("polygon")[0].points[0], 850, 1000));

  CMasterLink* link21 = AddDownstreamLink();
  CLoggingDC out;
  link11->GetGraphics().Draw(&out, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false,
                             false, true, nullptr, nullptr);
  // The outflow stub leaves the head southwards along link 21: from (1000, 1000) to its tip 70 below.
  const auto lines = out.Drawn("line");
  ASSERT_EQ(out.Drawn("polygon").size(), 1u);
  EXPECT_TRUE(Near(out.Drawn("polygon")[0].points[0], 1000, 1070));
  EXPECT_TRUE(Near(lines[0].points[1], 1000, 1000));
  EXPECT_EQ(lines[0].pen.style & PS_STYLE_MASK, unsigned(PS_SOLID));

  // Link 21's inflow stub runs from its tail back west along link 11, 70 long, without arrowhead.
  CLoggingDC in;
  link21->GetGraphics().Draw(&in, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false,
                             false, true, nullptr, nullptr);
  const auto stub = in.Drawn("line")[0];
  EXPECT_TRUE(Near(stub.points[0], 1000, 1100));
  EXPECT_TRUE(Near(stub.points[1], 930, 1100));

  // A crossing: arrows 70 beyond the head (east) and beyond the tail (west), pointing away.
  link11->SetPedestrian(true);
  CLoggingDC ped;
  link11->GetGraphics().Draw(&ped, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false,
                             false, true, nullptr, nullptr);
  const auto heads = ped.Drawn("polygon");
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_TRUE(Near(heads[0].points[0], 1070, 1000));
  EXPECT_TRUE(Near(heads[1].points[0], 430, 1000));
}

TEST_F(ItemDrawing, FlareBoxDotsBarsAndOffset) {
  link11->AddFlareControl();
  CLoggingDC dc;
  // Moved by (10, 20): every part moves with it.
  link11->GetGraphics().Draw(&dc, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 10, 20, false,
                             false, false, nullptr, nullptr);
  const auto box = dc.Drawn("polyline");
  ASSERT_EQ(box.size(), 1u);
  // 16 across and 100 long from the head, open at the head: (8, 0), (8, 100), (-8, 100), (-8, 0).
  const std::vector<CPoint> expected = {{1010, 1012}, {910, 1012}, {910, 1028}, {1010, 1028}};
  EXPECT_EQ(box[0].points, expected);
  EXPECT_EQ(box[0].pen.width, 3);
  const auto dots = dc.Drawn("ellipse");
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0].points[0], (CPoint{1000, 1010}));  // half-size 10 round the moved head
  EXPECT_EQ(dots[0].points[1], (CPoint{1020, 1030}));

  link11->GetGraphics().SetSelected(true);
  CLoggingDC selected, plain;
  link11->GetGraphics().Draw(&selected, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0,
                             false, false, false, nullptr, nullptr);
  link11->GetGraphics().Draw(&plain, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, true,
                             false, false, nullptr, nullptr);
  EXPECT_EQ(selected.Drawn("ellipse")[0].points[1].x - selected.Drawn("ellipse")[0].points[0].x, 30);
  EXPECT_EQ(selected.Drawn("ellipse")[0].brush.color, kSelection);
  EXPECT_EQ(plain.Drawn("ellipse")[0].points[1].x - plain.Drawn("ellipse")[0].points[0].x, 20);
  EXPECT_EQ(plain.Drawn("ellipse")[0].brush.color, kColour);

  // A stage picture of a crossing: bars 80 across both ends, no dots.
  link11->RemoveFlareControl();
  link11->SetPedestrian(true);
  CLoggingDC stage;
  link11->GetGraphics().Draw(&stage, nullptr, false, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false,
                             true, true, nullptr, nullptr);
  EXPECT_EQ(Ops(stage), "line line line");
  const auto bars = stage.Drawn("line");
  EXPECT_EQ(bars[0].points[0], (CPoint{1000, 960}));
  EXPECT_EQ(bars[0].points[1], (CPoint{1000, 1040}));
  EXPECT_EQ(bars[1].points[0], (CPoint{500, 960}));
}

TEST_F(ItemDrawing, TextsBesideTheLink) {
  CLoggingDC dc;
  link11->GetGraphics().Draw(&dc, &format, true, 0, kTextHeight, PS_SOLID, 3, kColour, kSelection, 0, 0, false, false,
                             true, nullptr, nullptr);
  const auto texts = dc.Drawn("text");
  ASSERT_EQ(texts.size(), 6u);
  // Above the line at the tail, 15 from its end, running towards the middle; below at the head.
  EXPECT_EQ(texts[0].text, "Link Num");
  EXPECT_EQ(texts[0].align, unsigned(TA_LEFT | TA_BOTTOM));
  EXPECT_EQ(texts[0].points[0], (CPoint{515, 994}));
  EXPECT_EQ(texts[5].text, "Sat");
  EXPECT_EQ(texts[5].align, unsigned(TA_RIGHT | TA_TOP));
  EXPECT_EQ(texts[5].points[0], (CPoint{985, 1006}));
  for (const CLoggedCall& t : texts) {
    EXPECT_EQ(t.font.height, kTextHeight);
    EXPECT_EQ(t.textColor, COLORREF(Preferences().DefNetworkTextColour));
  }
}

TEST_F(ItemDrawing, LoneStopLine) {
  CLoggingDC dc;
  CForeignState state;
  state.Put(dc);
  link11->GetStopLineGraphics().Draw(&dc, "1800", kTextHeight, PS_SOLID, 2, kColour, nullptr);
  EXPECT_TRUE(state.Kept(dc));
  EXPECT_EQ(Ops(dc, true), "line line line text");
  const auto lines = dc.Drawn("line");
  // 70 across the link, centred on it, 80 beyond the head; ticks of 10 back towards the tail.
  EXPECT_EQ(lines[0].points[0], (CPoint{1080, 965}));
  EXPECT_EQ(lines[0].points[1], (CPoint{1080, 1035}));
  EXPECT_EQ(lines[1].points[0], (CPoint{1080, 965}));
  EXPECT_EQ(lines[1].points[1], (CPoint{1070, 965}));
  EXPECT_EQ(lines[2].points[0], (CPoint{1080, 1035}));
  EXPECT_EQ(lines[2].points[1], (CPoint{1070, 1035}));
  // The saturation flow downstream of the stop line, from its left end.
  const auto text = dc.Drawn("text")[0];
  EXPECT_EQ(text.text, "1800");
  EXPECT_GT(text.points[0].x, 1080);

  CMeasureDC measure;
  link11->GetStopLineGraphics().Draw(&measure, "1800", kTextHeight, PS_SOLID, 2, kColour, nullptr);
  CRect bounds;
  link11->GetStopLineGraphics().Draw(nullptr, "1800", kTextHeight, PS_SOLID, 2, kColour, &bounds);
  EXPECT_TRUE(Covers(bounds, measure.GetBounds()));
}

TEST_F(ItemDrawing, NodeCircleAndNumber) {
  struct NodeCase {
    int type;
    bool plain;
    int diameter;
  };
  int number = 7;
  for (const NodeCase& c : {NodeCase{NodeTypeSignalled, true, 150}, NodeCase{NodeTypeNotSignalled, false, 150},
                            NodeCase{NodeTypeSignalled, true, 60}}) {
    CKelvorNode* node = Node(number, c.type);
    number *= 13;  // 7, 91, 1183: the last wider than its small circle
    CNodeGraphics& g = node->GetGraphics();
    g.SetCentre(2000, 3000);
    g.SetDiameter(c.diameter, true);
    CLoggingDC dc;
    CForeignState state;
    state.Put(dc);
    g.Draw(&dc, kColour, 2, c.plain ? PS_SOLID : PS_DASH, 5, 7, c.plain, nullptr);
    EXPECT_TRUE(state.Kept(dc));
    const auto text = dc.Drawn("text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].text, std::to_string(node->GetNumber()));
    EXPECT_EQ(text[0].font.height, c.diameter / 2);
    EXPECT_EQ(text[0].align, unsigned(TA_CENTER | TA_TOP));
    EXPECT_EQ(text[0].points[0].x, 2005);
    // The number's cell is centred on the node's centre.
    const CTextMetrics tm = kelvor::GetFontTextMetrics(text[0].font);
    EXPECT_NEAR(text[0].points[0].y + tm.height / 2.0, 3007, 2.0);
    if (c.plain) {
      ASSERT_EQ(dc.Drawn("ellipse").size(), 1u);
      EXPECT_EQ(dc.Drawn("ellipse")[0].points[0], (CPoint{2005 - c.diameter / 2, 3007 - c.diameter / 2}));
      EXPECT_TRUE(dc.Drawn("ellipse")[0].brush.IsHollow());
    } else {
      EXPECT_TRUE(dc.Drawn("ellipse").empty());
      EXPECT_GT(dc.Drawn("arc").size(), 4u);  // dash by dash
    }
    CMeasureDC measure;
    g.Draw(&measure, kColour, 2, c.plain ? PS_SOLID : PS_DASH, 5, 7, c.plain, nullptr);
    CRect bounds;
    g.Draw(nullptr, kColour, 2, c.plain ? PS_SOLID : PS_DASH, 5, 7, c.plain, &bounds);
    EXPECT_TRUE(Covers(bounds, measure.GetBounds())) << c.diameter;
  }
}

TEST_F(ItemDrawing, ConnectorColours) {
  CMasterLink* link21 = AddDownstreamLink();
  CKelvorLinkConnector* connector = net.GetLinkConnectors()->FindConnectorBetween(link11, link21);
  ASSERT_NE(connector, nullptr);
  CLinkConnectorGraphics& g = connector->GetGraphics();
  for (bool selected : {false, true}) {
    g.SetSelected(selected);
    CLoggingDC dc;
    CForeignState state;
    state.Put(dc);
    g.Draw(&dc, &format, false, 0, kTextHeight, kColour, kSelection, 2, PS_DASHDOTDOT, 0, 0, true, nullptr);
    EXPECT_TRUE(state.Kept(dc));
    // The whole connector in the selection colour when selected; its text in the network text colour.
    for (const CLoggedCall& call : dc.calls) {
      if (call.op == "text") {
        EXPECT_EQ(call.textColor, COLORREF(Preferences().DefNetworkTextColour));
      } else if (call.op != "move") {
        EXPECT_EQ(call.pen.color, selected ? kSelection : kColour) << call.op;
      }
    }
    ASSERT_EQ(dc.Drawn("polygon").size(), 1u);
    // The arrowhead in the middle, from link 21's tail (1000, 1100) to link 11's head (1000, 1000).
    EXPECT_TRUE(Near(dc.Drawn("polygon")[0].points[0], 1000, 1050));
    EXPECT_EQ(Texts(dc), std::vector<std::string>{"11"});
    EXPECT_GT(dc.Drawn("line").size(), 1u);  // dash-dot-dot, piece by piece

    CMeasureDC measure;
    g.Draw(&measure, &format, false, 0, kTextHeight, kColour, kSelection, 2, PS_DASHDOTDOT, 0, 0, true, nullptr);
    CRect bounds;
    g.Draw(nullptr, &format, false, 0, kTextHeight, kColour, kSelection, 2, PS_DASHDOTDOT, 0, 0, true, &bounds);
    EXPECT_TRUE(Covers(bounds, measure.GetBounds()));
  }
  CLoggingDC plain;
  g.Draw(&plain, &format, true, 0, kTextHeight, kColour, kSelection, 2, PS_SOLID, 0, 0, false, nullptr);
  EXPECT_EQ(Ops(plain, true), "line text");
  EXPECT_EQ(Texts(plain), std::vector<std::string>{"In Link Num"});
}

}  // namespace
