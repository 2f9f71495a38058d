// The cycle-time optimisation graph on the recording context: the "No data" states, the value
// axes and their saved bounds, the time axis, hidden and invalid points, curves and their label
// boxes, the hovered point's marker; the hit test's order and edges; point keys held across a
// rebuild; the tool tip's text.
#include "viewcore/cycle_time_graph_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/cycle_time_opt_display_options.h"
#include "test_cycle_time_opt_network.h"
#include "timings_test_support.h"
#include "viewcore/sample_cycle_time_graph.h"

namespace {

// Plot (90, 20) - (790, 620): 700 wide and 600 high, so 50..120 s puts each second 10 units apart.
const CRect kArea{0, 0, 880, 680};
constexpr int kLeft = 90, kTop = 20, kRight = 790, kBottom = 620;
constexpr int kNetwork = -1;

// Nodes 1 and 2 tested each on its own (masks 0, 1, 2) at 50, 60 ... 120 s, every run complete.
struct CGraphData {
  CFakeCycleTimeNetwork network;
  CCycleTimeOptCombinations combinations{1};
  CCycleTimeOptDisplayOptions options;

  explicit CGraphData(int tmin = 50, int tmax = 120, int increment = 10) {
    network.AddFlowGroup(1, 60, 60);
    network.AddSignalledNode(1, 1, {30, 30}, {7, 7});
    network.AddSignalledNode(2, 1, {30, 30}, {7, 7});
    combinations.AddNode(1);
    combinations.AddNode(2);
    combinations.SetMinimumCycleTime(tmin);
    combinations.SetMaximumCycleTime(tmax);
    combinations.SetIncrement(increment);
    combinations.Generate(&network);
    combinations.SetComplete(true);
    options.ResetDisplayedNodes();
    options.GetDisplayedMasks() = {0};
  }
  CCycleTimeOptCombination& At(int mask, int t) { return *combinations.FindCombination(mask, t); }
  // A final result set: network P.I. and delay (tenths), degree of saturation of node 1's link,
  // and node 1's own P.I.
  void Set(int mask, int t, int pi, int delay = 0, int degSat = 0, int nodePI = 0) {
    CTransytResultSet* set = At(mask, t).GetResult().AddResultSet("Final");
    set->GetAllLinkTotals().performanceIndex = pi;
    set->GetAllLinkTotals().uniformDelay = delay;
    auto link = std::make_unique<CTransytLinkResult>();
    link->linkNumber = 10;
    link->nodeNumber = 1;
    link->degreeOfSaturation = degSat;
    set->AddLinkResult(std::move(link));
    auto node = std::make_unique<CTransytNodeResult>(1);
    node->performanceIndex = nodePI;
    node->uniformDelay = nodePI / 2;
    set->AddNodeResult(std::move(node));
  }
  std::unique_ptr<CTimingsLoggingDC> Draw(const CCycleTimeGraphPoint* hovered = nullptr) {
    auto dc = std::make_unique<CTimingsLoggingDC>();
    CCycleTimeGraphRenderer renderer(&combinations, &options, kArea);
    renderer.SetHoveredPoint(hovered);
    renderer.Draw(dc.get());
    return dc;
  }
  CCycleTimeGraphPoint Hit(CPoint p) {
    CCycleTimeGraphRenderer renderer(&combinations, &options, kArea);
    return renderer.HitTest(nullptr, p);
  }
};

// The tick labels of one axis, in order.
enum EAxis { kLeftLabels, kRightLabels, kTimeLabels };
std::vector<std::string> Texts(const CTimingsLoggingDC& dc, EAxis axis) {
  std::vector<std::string> out;
  for (const auto& t : dc.texts) {
    const bool on = axis == kLeftLabels    ? t.align == (TA_RIGHT | TA_BOTTOM) && t.at.x == kLeft - 20
                    : axis == kRightLabels ? t.align == (TA_LEFT | TA_BOTTOM) && t.at.x == kRight + 20
                                           : t.align == (TA_CENTER | TA_TOP) && t.font.escapement == 0;
    if (on) out.push_back(t.text);
  }
  return out;
}

// Points of the curve lines in one colour (MoveTo and LineTo ends), markers excluded.
std::vector<CPoint> CurvePoints(const CTimingsLoggingDC& dc, COLORREF colour, int width) {
  std::vector<CPoint> out;
  for (const auto& c : dc.calls)
    if ((c.op == "line") && c.pen.color == colour && c.pen.width == width)
      for (const CPoint& p : c.points)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

}  // namespace

// ---- drawing ----

TEST(CycleTimeGraphRenderer, NoDataUnlessGeneratedAndComplete) {
  struct Case {
    const char* name;
    bool generate, complete;
  };
  for (const Case& c : {Case{"never built", false, false}, Case{"runs not complete", true, false}}) {
    SCOPED_TRACE(c.name);
    CGraphData data;
    if (!c.generate) data.combinations.ClearCombinations();
    data.combinations.SetComplete(c.complete);
    const auto dc = data.Draw();
    ASSERT_EQ(dc->texts.size(), 1u);
    EXPECT_EQ(dc->texts[0].text, "No data to display");
    EXPECT_TRUE(dc->Drawn("line").empty());
    CCycleTimeGraphRenderer renderer(&data.combinations, &data.options, kArea);
    EXPECT_EQ(renderer.HitTest(nullptr, {kLeft + 1, kBottom - 1}).combination, nullptr);
  }
  // No combinations at all (no flow group) is the same.
  CTimingsLoggingDC dc;
  CCycleTimeGraphRenderer(nullptr, nullptr, kArea).Draw(&dc);
  ASSERT_EQ(dc.texts.size(), 1u);
  EXPECT_EQ(dc.texts[0].text, "No data to display");
}

TEST(CycleTimeGraphRenderer, AxesFromTheData) {
  struct Case {
    const char* name;
    std::vector<int> masks;
    bool scaleFromZero;
    std::vector<int> values;  // P.I. tenths at 50, 60, ...
    std::vector<std::string> left, right;
    int savedMin, savedMax;
  };
  const Case cases[] = {
      // Nothing selected: both axes from 0 to one step multiple.
      {"no masks", {}, true, {1234, 3456}, {"0.0", "20.0"}, {"0.0", "10.0"}, 0, 200},
      // 1200..3600 in steps of 400: 240 / 10 = 24, rounded up to a multiple of 200.
      {"1234..3456 not from zero", {0}, false, {1234, 3456},
       {"120.0", "160.0", "200.0", "240.0", "280.0", "320.0", "360.0"}, {"0.0", "10.0"}, 1200, 3600},
      {"1234..3456 from zero", {0}, true, {1234, 3456},
       {"0.0", "40.0", "80.0", "120.0", "160.0", "200.0", "240.0", "280.0", "320.0", "360.0"}, {"0.0", "10.0"}, 0,
       3600},
      // One value exactly on a multiple stays the axis' top.
      {"top on a multiple", {0}, true, {400}, {"0.0", "20.0", "40.0"}, {"0.0", "10.0"}, 0, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphData data;
    data.options.GetDisplayedMasks() = std::set<int>(c.masks.begin(), c.masks.end());
    data.options.SetScaleFromZero(c.scaleFromZero);
    data.options.SetShowDegreeOfSaturationLine(true);
    for (std::size_t i = 0; i < c.values.size(); ++i) data.Set(0, 50 + 10 * int(i), c.values[i], 0, 0);
    const auto dc = data.Draw();
    EXPECT_EQ(Texts(*dc, kLeftLabels), c.left);
    EXPECT_EQ(Texts(*dc, kRightLabels), c.right);
    EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMinimum, c.savedMin);
    EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMaximum, c.savedMax);
    // Frame and titles are always there.
    EXPECT_GE(dc->CountLines(kLeft, kTop, kRight, kTop), 1);
    EXPECT_EQ(dc->CountLines(kLeft, kBottom, kLeft, kTop), 1);
    EXPECT_NE(dc->FindText("Cycle Time (s)"), nullptr);
    EXPECT_NE(dc->FindText("Total P.I. (\xC2\xA3/Hr)"), nullptr);
    EXPECT_NE(dc->FindText("Degree Of Saturation (%)"), nullptr);
  }
}

TEST(CycleTimeGraphRenderer, TimeAxisTicksAndLabels) {
  struct Case {
    int tmin, tmax;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {50, 120, {"50", "60", "70", "80", "90", "100", "110", "120"}},  // 70 / 10 = 7, up to 10
      {60, 64, {"60", "61", "62", "63", "64"}},                        // 0 steps become 1
      {40, 200, {"40", "60", "80", "100", "120", "140", "160", "180", "200"}},  // 16, up to 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmin);
    CGraphData data(c.tmin, c.tmax, 2);
    const auto dc = data.Draw();
    EXPECT_EQ(Texts(*dc, kTimeLabels).size(), c.labels.size() + 1);  // and the title
    std::vector<std::string> labels = Texts(*dc, kTimeLabels);
    labels.pop_back();
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(dc->CountLines(kLeft, kBottom, kLeft, kBottom + 10), 1);
  }
}

TEST(CycleTimeGraphRenderer, FixedScalesKeepTheSavedBounds) {
  CGraphData data;
  data.options.SetScaleFromZero(false);
  data.Set(0, 50, 1234);
  data.Set(0, 60, 3456);
  data.Draw();
  EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMinimum, 1200);
  EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMaximum, 3600);
  // New results far outside: fixed scales keep the axis, automatic ones follow.
  data.At(0, 60).GetResult().GetFinalResultSet()->GetAllLinkTotals().performanceIndex = 9000;
  data.options.SetFixedScales(true);
  auto dc = data.Draw();
  EXPECT_EQ(Texts(*dc, kLeftLabels).front(), "120.0");
  EXPECT_EQ(Texts(*dc, kLeftLabels).back(), "360.0");
  EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMaximum, 3600);
  // The hit test stores the same bounds.
  data.options.GetPIGraph().m_savedAxisMaximum = 0;
  data.Hit({0, 0});
  EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMaximum, 9000);
  // 1200..9000 in steps of 800: the last tick is 8400.
  data.options.SetFixedScales(false);
  dc = data.Draw();
  EXPECT_EQ(Texts(*dc, kLeftLabels).back(), "840.0");
  EXPECT_EQ(data.options.GetPIGraph().m_savedAxisMaximum, 9000);
}

TEST(CycleTimeGraphRenderer, CurvesSkipHiddenInvalidAndMissingPoints) {
  CGraphData data;
  data.options.SetHideSaturatedPoints(true);
  data.options.SetSaturationThreshold(90);
  data.Set(0, 50, 100, 0, 89);
  data.Set(0, 60, 100, 0, 90);  // at the threshold: hidden
  data.Set(0, 70, 100, 0, 10);
  data.At(0, 70).SetInvalid(true);
  data.Set(0, 80, 100, 0, 10);
  // 90 s has no result set; 100 s is drawn.
  data.Set(0, 100, 150, 0, 10);
  const auto dc = data.Draw();
  // Axis 0..200: y = 620 - v * 3.
  const std::vector<CPoint> expected = {{90, 320}, {390, 320}, {590, 170}};
  std::vector<CPoint> drawn;
  for (const auto& c : dc->calls)
    if ((c.op == "move" || c.op == "line") && c.pen.color == RGB(0, 0, 0) && c.pen.width == 0 && c.hasClip) {
      const CPoint p = c.points.back();
      if (std::find(drawn.begin(), drawn.end(), p) == drawn.end() &&
          std::find(expected.begin(), expected.end(), p) != expected.end())
        drawn.push_back(p);
    }
  EXPECT_EQ(drawn, expected);
  // Nothing drawn at 60 s (x 190) or 70 s (x 290).
  for (const auto& c : dc->Drawn("line"))
    for (const CPoint& p : c.points) EXPECT_TRUE(p.x < 187 || p.x > 293 || p.y > 600) << p.x << "," << p.y;
  // The hit test agrees: the hidden point is not found.
  EXPECT_EQ(data.Hit({190, 320}).combination, nullptr);
  EXPECT_EQ(data.Hit({90, 320}).combination, &data.At(0, 50));
}

TEST(CycleTimeGraphRenderer, CurveColoursWidthsAndLabelBoxesInsideThePlot) {
  CGraphData data;
  data.options.GetDisplayedMasks() = {0, 1};
  data.options.AddDisplayedNode(1, true);
  for (int t = 50; t <= 120; t += 10) {
    data.Set(0, t, 100, 0, 0, 20);
    data.Set(1, t, 199, 0, 0, 0);  // near the top: node 1's P.I. is 0, on the bottom edge
  }
  const auto dc = data.Draw();
  EXPECT_FALSE(CurvePoints(*dc, RGB(0, 0, 0), 0).empty());    // mask 0, network: black, thin
  EXPECT_FALSE(CurvePoints(*dc, RGB(0, 0, 0), 2).empty());    // mask 0, node 1: highlighted
  EXPECT_FALSE(CurvePoints(*dc, RGB(255, 0, 0), 2).empty());  // mask 1 in red
  // Label boxes: one per curve, each within the plot.
  std::vector<std::string> labels;
  for (const auto& t : dc->texts)
    if (t.align == (TA_LEFT | TA_BOTTOM) && t.font.escapement == 0) {
      labels.push_back(t.text);
      EXPECT_GE(t.at.x, kLeft);
      EXPECT_LE(t.at.y, kBottom);
    }
  EXPECT_EQ(labels, (std::vector<std::string>{"All nodes", "Node 1", "All nodes", "Node 1"}));
  int boxes = 0;
  for (const auto& r : dc->Drawn("rect"))
    if (r.brush.color == RGB(250, 250, 230)) {
      ++boxes;
      EXPECT_GE(r.points[0].x, kLeft);
      EXPECT_GE(r.points[0].y, kTop);
      EXPECT_LE(r.points[1].x, kRight);
      EXPECT_LE(r.points[1].y, kBottom);
    }
  EXPECT_EQ(boxes, 4);
  // Markers: outlines of squares of 6 around each point, in the curve's colour.
  const std::vector<CPoint> square = {{87, 317}, {93, 317}, {93, 323}, {87, 323}, {87, 317}};
  int markers = 0, redMarkers = 0;
  for (const auto& c : dc->Drawn("polyline")) {
    markers += c.points == square;
    redMarkers += c.pen.color == RGB(255, 0, 0);
  }
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(redMarkers, 16);  // 8 cycle times x 2 entries
  data.options.SetShowPointMarkers(false);
  EXPECT_TRUE(data.Draw()->Drawn("polyline").empty());
}

TEST(CycleTimeGraphRenderer, TheHoveredMarkerIsFilledLast) {
  CGraphData data;
  data.options.SetShowDegreeOfSaturationLine(true);
  for (int t = 50; t <= 120; t += 10) data.Set(0, t, 100, 0, 50);
  const CCycleTimeGraphPoint hovered{&data.At(0, 60), &data.options.GetDegSatGraph(), kNetwork, {}};
  const auto dc = data.Draw(&hovered);
  ASSERT_FALSE(dc->fills.empty());
  // Degree of saturation axis 0..50: y = 620 - 50 * 12 = 20.
  EXPECT_EQ(dc->fills.back().rect, (CRect{185, 15, 195, 25}));
  EXPECT_EQ(dc->calls.back().op, "text");  // the fill is the last thing drawn
  // No hovered point, no fill.
  EXPECT_TRUE(data.Draw()->fills.empty());
  // "The TRANSYT results are out of date" when the runs are.
  data.combinations.SetOutOfDate(true);
  const auto stale = data.Draw();
  const CLoggedText* note = stale->FindText("The TRANSYT results are out of date");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->at, (CPoint{440, 20}));
  EXPECT_EQ(note->font.height, 20);
}

// ---- hit test ----

TEST(CycleTimeGraphHitTest, ReverseOrderHiddenLinesAndEdges) {
  CGraphData data;
  data.options.GetDisplayedMasks() = {0, 1};
  data.options.AddDisplayedNode(1, false);
  // P.I. 100 of 200 and degree of saturation 50 of 100 both lie at y 320.
  for (int t = 50; t <= 120; t += 10) {
    data.Set(0, t, 100, 0, 50, 100);
    data.Set(1, t, 100, 0, 50, 100);
  }
  data.options.SetShowDegreeOfSaturationLine(true);
  data.options.GetDegSatGraph().m_savedAxisMaximum = 0;
  // 50 gives an axis 0..50 (top of the plot); scale it to 0..100 by a fixed scale.
  data.options.SetFixedScales(true);
  data.options.GetDegSatGraph().m_savedAxisMaximum = 100;

  // The degree-of-saturation graph is drawn last, so found first; mask 1 before mask 0; node 1
  // before the network total.
  CCycleTimeGraphPoint hit = data.Hit({190, 320});
  EXPECT_EQ(hit.graph, &data.options.GetDegSatGraph());
  EXPECT_EQ(hit.combination, &data.At(1, 60));
  EXPECT_EQ(hit.nodeKey, 1);
  EXPECT_EQ(hit.marker, (CRect{187, 317, 193, 323}));

  // Without the degree of saturation: the P.I. graph.
  data.options.SetShowDegreeOfSaturationLine(false);
  EXPECT_EQ(data.Hit({190, 320}).graph, &data.options.GetPIGraph());
  // A hidden performance line finds nothing where its point would be.
  data.options.SetShowPerformanceLine(false);
  EXPECT_EQ(data.Hit({190, 320}).combination, nullptr);
  data.options.SetShowPerformanceLine(true);

  // The square is (187, 317) - (193, 323) with its right and bottom edges excluded.
  struct Case {
    CPoint at;
    bool hit;
  };
  for (const Case& c : {Case{{187, 317}, true}, Case{{192, 322}, true}, Case{{193, 320}, false},
                        Case{{190, 323}, false}, Case{{186, 320}, false}, Case{{190, 316}, false}}) {
    SCOPED_TRACE(c.at.x * 1000 + c.at.y);
    EXPECT_EQ(data.Hit(c.at).combination != nullptr, c.hit);
  }
}

// ---- keys and tool tips ----

TEST(CycleTimeGraphPointKey, HeldAcrossARebuildAndDroppedWhenGone) {
  CGraphData data;
  data.Set(1, 70, 100);
  const CCycleTimeGraphPoint point{&data.At(1, 70), &data.options.GetTotalDelayGraph(), 2, {}};
  const CCycleTimeGraphPointKey key = CycleTimeGraphPointKey(point, &data.options);
  EXPECT_EQ(key, (CCycleTimeGraphPointKey{1, 70, ECycleTimeGraph::TotalDelay, 2}));
  EXPECT_FALSE(CycleTimeGraphPointKey({}, &data.options).IsSet());

  // Built again: the key finds the new combination.
  data.combinations.Generate(&data.network);
  CCycleTimeGraphPoint found = FindCycleTimeGraphPoint(key, &data.combinations, &data.options);
  EXPECT_EQ(found.combination, data.combinations.FindCombination(1, 70));
  EXPECT_EQ(found.graph, &data.options.GetTotalDelayGraph());
  EXPECT_EQ(found.nodeKey, 2);
  // Cleared (an undo, a stopped build): nothing.
  data.combinations.ClearCombinations();
  EXPECT_EQ(FindCycleTimeGraphPoint(key, &data.combinations, &data.options).combination, nullptr);
  EXPECT_EQ(FindCycleTimeGraphPoint(key, nullptr, &data.options).combination, nullptr);
}

TEST(CycleTimeGraphToolTip, TotalsAndThisNode) {
  CGraphData data;
  const std::vector<int> nodes = {1, 2};
  // No final result set: no text.
  EXPECT_EQ(CycleTimeGraphToolTipText(&data.At(1, 60), kNetwork, nodes), "");
  EXPECT_EQ(CycleTimeGraphToolTipText(nullptr, kNetwork, nodes), "");

  data.Set(1, 60, 1234, 567, 88, 321);
  data.At(1, 60).GetResult().GetFinalResultSet()->GetAllLinkTotals().randomOversatDelay = 3;
  const std::string totals =
      "Cycletime: 60\nDouble-cycled nodes: 1\n\nTOTALS\nP.I.(\xC2\xA3/Hr): 123.4\nDelay(PCU-Hr/Hr): 57.0\n"
      "Max Deg Sat(%): 88";
  EXPECT_EQ(CycleTimeGraphToolTipText(&data.At(1, 60), kNetwork, nodes), totals);
  EXPECT_EQ(CycleTimeGraphToolTipText(&data.At(1, 60), 1, nodes),
            totals + "\n\nTHIS NODE (1)\nP.I.(\xC2\xA3/Hr): 32.1\nDelay(PCU-Hr/Hr): 16.0\nMax Deg Sat(%): 88");
  // A node without a node result has no second part; links of nodes outside the network count
  // for nothing.
  EXPECT_EQ(CycleTimeGraphToolTipText(&data.At(1, 60), 2, nodes), totals);
  EXPECT_EQ(CycleTimeGraphToolTipText(&data.At(1, 60), kNetwork, {2}),
            "Cycletime: 60\nDouble-cycled nodes: 1\n\nTOTALS\nP.I.(\xC2\xA3/Hr): 123.4\nDelay(PCU-Hr/Hr): 57.0\n"
            "Max Deg Sat(%): 0");
}

TEST(CycleTimeGraphRenderer, SampleGraphDrawsEveryCurve) {
  CCycleTimeOptCombinations combinations(1);
  CCycleTimeOptDisplayOptions options;
  BuildSampleCycleTimeGraph(combinations, options, {});
  CTimingsLoggingDC dc;
  CCycleTimeGraphRenderer renderer(&combinations, &options, kArea);
  renderer.Draw(&dc);
  // 16 masks x 5 node entries, each with its label box.
  int boxes = 0;
  for (const auto& r : dc.Drawn("rect")) boxes += r.brush.color == RGB(250, 250, 230);
  EXPECT_EQ(boxes, 80);
  EXPECT_EQ(options.GetPIGraph().m_savedAxisMinimum, 0);
  EXPECT_GT(options.GetPIGraph().m_savedAxisMaximum, 0);
}
