/*
 * Checks the signal timings chart by its geometry and by the drawing calls it makes. A fake
 * provider supplies cycles, rows, greens and stage runs, the renderer turns them into rectangles
 * and lines, and a logging context keeps the calls so that a test can look them up by colour, text
 * or end points. Tests change the provider and the renderer's settings after construction and then
 * query or draw, so the geometry has to follow the current values. Times wrap at the cycle end,
 * and a bar that crosses it is expected in two pieces at the plot edges.
 */
#include "viewcore/signal_timings_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "platform/pen_ext.h"
#include "timings_test_support.h"

namespace {

// Fill colours by which tests find the stage boxes and minimum bars among the logged fills, so
// they must match the renderer's own.
constexpr COLORREF kRunBox = RGB(0, 0, 255);
constexpr COLORREF kMinimumBar = RGB(128, 128, 0);

CFakeDiagram Diagram(int cycle, int rows) {
  CFakeDiagram d;
  d.cycle = cycle;
  for (int i = 1; i <= rows; ++i) d.rows.push_back({std::to_string(100 + i), {}, {}});
  return d;
}

// The height grows by 100 for each row: 425 with none, 925 with five.
CRect Area(int rows) {
  CRect area;
  ComputeSignalTimingsBounds(area, rows);
  return area;
}

// The renderer drawn into a logging context, with its geometry queries at hand.
struct CDrawn {
  CFakeTimingsProvider provider;
  CSignalTimingsRenderer renderer;
  CTimingsLoggingDC dc;
  // The area keeps its five-row size whatever the diagrams hold, which is why fixed positions such
  // as 775 and 925 - 143 also serve in tests with other row counts.
  explicit CDrawn(std::vector<CFakeDiagram> diagrams, CRect area = Area(5))
      : provider(), renderer(area, &provider) {
    provider.diagrams = std::move(diagrams);
  }
  void Draw() { renderer.DrawInto(dc); }
  int X(double t, int diagram = 1) const {
    return renderer.XFromTime(diagram, t, 0, provider.GetCycleTime(diagram));
  }
  // Row 0 is the plot bottom and the row count plus one its top, so real rows keep clear of both
  // edges: with 5 rows, row 1 lies at 725 - 540 / 6 = 635.
  int Y(int row, int diagram = 1) const {
    return renderer.YFromRow(diagram, row, 0, provider.GetRowCount(diagram) + 1);
  }
};

}  // namespace

// ---- layout ----

TEST(SignalTimingsLayout, DefaultAreaChartDiagramAndPlot) {
  EXPECT_EQ(Area(5), (CRect{0, 0, 1500, 925}));
  EXPECT_EQ(Area(0), (CRect{0, 0, 1500, 425}));
  CDrawn d({Diagram(60, 5)});
  EXPECT_EQ(d.renderer.GetChartArea(), (CRect{75, 20, 1425, 725}));
  EXPECT_EQ(d.renderer.GetDiagramRect(1), (CRect{75, 20, 1425, 725}));
  // The plot is 150 in from each side and 165 below the diagram's top. That is the room for the
  // stage strip: a box of 75 and two text rows of 45.
  EXPECT_EQ(d.renderer.GetPlotRect(1), (CRect{225, 185, 1275, 725}));
  // The title box rectangle is placed to the right of the chart even while it is not shown;
  // showing it narrows the chart by the box's 200, as the second half expects.
  EXPECT_EQ(d.renderer.GetTitleBoxRect(1), (CRect{1425, 20, 1625, 725}));
  CRect bounds;
  d.renderer.GetBounds(bounds);
  EXPECT_EQ(bounds, Area(5));

  d.renderer.showTopAxis = true;
  d.renderer.showTitleBox = true;
  EXPECT_EQ(d.renderer.GetChartArea(), (CRect{75, 145, 1225, 725}));
  EXPECT_EQ(d.renderer.GetTitleBoxRect(1), (CRect{1225, 145, 1425, 725}));
  EXPECT_EQ(d.renderer.GetDiagramRect(7), CRect{});
}

TEST(SignalTimingsLayout, StripHeightComesFromTheTextRowsThatAreShown) {
  struct Case {
    bool minimums, startTimes;
    int plotTop;
  };
  // Hiding a text row moves the plot top up by 45: 185, 140, 95. The stage box keeps its height of
  // 75 and ends at the plot top.
  const Case cases[] = {{true, true, 185}, {false, true, 140}, {true, false, 140}, {false, false, 95}};
  for (const Case& c : cases) {
    CDrawn d({Diagram(60, 2)});
    d.provider.diagrams[0].runs = {{12, 1, 60, 7}};
    d.renderer.showRunMinimums = c.minimums;
    d.renderer.showStageStartTimes = c.startTimes;
    EXPECT_EQ(d.renderer.GetPlotRect(1).top, c.plotTop);
    const CRect box = d.renderer.GetStageRunBoxRect(1, 1);
    EXPECT_EQ(box, (CRect{d.X(12) - 25, c.plotTop - 75, d.X(12) + 25, c.plotTop}));
  }
}

TEST(SignalTimingsLayout, TimesAndRowsAreTruncatedWithRowOneLowest) {
  CDrawn d({Diagram(62, 5)});
  EXPECT_EQ(d.renderer.XFromTime(1, 0, 0, 62), 225);
  EXPECT_EQ(d.renderer.XFromTime(1, 1, 0, 62), 241);  // 241.9
  EXPECT_EQ(d.renderer.XFromTime(1, 62, 0, 62), 1275);
  EXPECT_DOUBLE_EQ(d.renderer.TimeFromX(1, 750, 0, 60), 30.0);
  EXPECT_DOUBLE_EQ(d.renderer.TimeFromX(1, 225, 10, 70), 10.0);
  EXPECT_EQ(d.renderer.YFromRow(1, 1, 0, 7), 647);  // 647.9
  EXPECT_EQ(d.renderer.YFromRow(1, 0, 0, 6), 725);
  EXPECT_EQ(d.renderer.YFromRow(1, 6, 0, 6), 185);
  for (int row = 1; row < 5; ++row) EXPECT_GT(d.Y(row), d.Y(row + 1)) << row;
}

TEST(SignalTimingsLayout, ZeroCycleMapsEveryTimeToThePlotLeft) {
  CDrawn d({Diagram(0, 3)});
  const CRect plot = d.renderer.GetPlotRect(1);
  EXPECT_EQ(plot.Width(), 0);
  EXPECT_EQ(d.renderer.XFromTime(1, 30, 0, 0), plot.left);
  // An empty time range must not divide by zero, and neither must a plot without width, where
  // TimeFromX returns the start of its range.
  EXPECT_EQ(d.renderer.XFromTime(1, 30, 5, 5), plot.left);
  EXPECT_DOUBLE_EQ(d.renderer.TimeFromX(1, 500, 7, 60), 7.0);
  EXPECT_EQ(d.renderer.YFromRow(1, 1, 2, 2), plot.bottom);
}

TEST(SignalTimingsLayout, DiagramsShareTheHeightByRowsAndTheWidthByCycle) {
  CDrawn d({Diagram(60, 2), Diagram(90, 2)});
  // The chart is 705 high. Two strips of 165 leave 375, shared by rows plus one: 3 of 6 gives
  // 187.5, so the first diagram ends at 20 + 352.5, cut to 372, and the second takes the rest.
  EXPECT_EQ(d.renderer.GetDiagramRect(1), (CRect{75, 20, 1425, 372}));
  EXPECT_EQ(d.renderer.GetDiagramRect(2), (CRect{75, 372, 1425, 725}));
  const CRect p1 = d.renderer.GetPlotRect(1), p2 = d.renderer.GetPlotRect(2);
  // The longest cycle fills the full 1050; the other gets 1050 * 60 / 90 = 700, so a second has
  // the same width in both.
  EXPECT_EQ(p1.Width(), 700);
  EXPECT_EQ(p2.Width(), 1050);
  EXPECT_EQ(p1.Width() * 3, p2.Width() * 2);

  // A diagram that cannot be drawn takes the share of two rows.
  CDrawn e({Diagram(60, 8), Diagram(60, 2)});
  e.provider.diagrams[0].canDraw = false;
  // The 3 is two rows plus one, while 12 is 9 + 3 and still counts the eight rows of the undrawn
  // diagram: 375 * 3 / 12 = 93.75, giving 165 + 93 = 258.
  EXPECT_EQ(e.renderer.GetDiagramRect(1).Height(), 165 + int(375 * 3.0 / 12));
  EXPECT_EQ(e.renderer.GetDiagramRect(2).bottom, 725);
}

TEST(SignalTimingsLayout, AChartShorterThanItsStripsHasNoNegativeHeights) {
  // The first area leaves a chart height of 80 for three strips of 165, and the second is smaller
  // than the chart's margins, so plain subtraction would go negative.
  for (const CRect area : {CRect{0, 0, 1500, 300}, CRect{0, 0, 100, 100}}) {
    CDrawn d({Diagram(60, 3), Diagram(90, 0), Diagram(45, 1)}, area);
    for (int a = 1; a <= 3; ++a) {
      EXPECT_GE(d.renderer.GetDiagramRect(a).Height(), 0) << a;
      EXPECT_GE(d.renderer.GetPlotRect(a).Height(), 0) << a;
      EXPECT_GE(d.renderer.GetPlotRect(a).Width(), 0) << a;
    }
    EXPECT_EQ(d.renderer.GetDiagramRect(2).top, d.renderer.GetDiagramRect(1).bottom);
    d.Draw();
  }
}

// ---- drawing ----

TEST(SignalTimingsRenderer, TimeAxisLabelsEachIntervalAndClosesWithAnUnlabelledTick) {
  CDrawn d({Diagram(62, 0)});
  d.renderer.timeScaleInterval = 5;
  d.Draw();
  // Whole-number division cuts the position as XFromTime does: 5 s is 225 + 5250 / 62 = 309.
  auto x = [](int t) { return 225 + t * 1050 / 62; };
  const auto labels = d.dc.TextsAtY(925 - 143);
  ASSERT_EQ(labels.size(), 13u);
  for (int i = 0; i <= 12; ++i) {
    EXPECT_EQ(labels[std::size_t(i)].text, std::to_string(5 * i));
    EXPECT_EQ(labels[std::size_t(i)].at.x, x(5 * i));
    EXPECT_EQ(labels[std::size_t(i)].align, unsigned(TA_CENTER | TA_TOP));
    EXPECT_EQ(d.dc.CountLines(x(5 * i), 775, x(5 * i), 745), 1) << i;
  }
  EXPECT_EQ(d.dc.CountLines(1275, 775, 1275, 745), 1);
  EXPECT_EQ(d.dc.FindText("62"), nullptr);
  EXPECT_EQ(d.dc.CountLines(175, 775, 1325, 775), 1);

  // Interval 0 labels every second; 62 is then a labelled tick of its own.
  CDrawn e({Diagram(62, 0)});
  e.Draw();
  const auto all = e.dc.TextsAtY(925 - 143);
  ASSERT_EQ(all.size(), 63u);
  EXPECT_EQ(all.back().text, "62");
  EXPECT_EQ(e.dc.CountLines(1275, 775, 1275, 745), 1);
}

TEST(SignalTimingsRenderer, TopAxisRepeatsLabelsAndTicks) {
  CDrawn d({Diagram(60, 1)});
  d.renderer.timeScaleInterval = 30;
  d.renderer.showTopAxis = true;
  d.Draw();
  // The top axis lies at 95, which is 50 above a chart top moved to 145. Its ticks point down to
  // 125 and its labels end above it at 88.
  const auto top = d.dc.TextsAtY(88);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[1].text, "30");
  EXPECT_EQ(top[1].align, unsigned(TA_CENTER | TA_BOTTOM));
  EXPECT_EQ(d.dc.CountLines(750, 95, 750, 125), 1);
  EXPECT_EQ(d.dc.CountLines(175, 95, 1325, 95), 1);
}

TEST(SignalTimingsRenderer, ShorterCycleIsNarrowerAndFilledGreyBeyond) {
  CDrawn d({Diagram(60, 2), Diagram(90, 2)});
  d.Draw();
  const auto grey = d.dc.FillsOf(RGB(200, 200, 200));
  ASSERT_EQ(grey.size(), 1u);
  const CRect p1 = d.renderer.GetPlotRect(1);
  // Grey starts where the 60 s plot ends, at 225 + 700 = 925, and runs to 1325. That is 50 past
  // the full plot and as far as the time axis line reaches.
  EXPECT_EQ(grey[0].rect, (CRect{p1.right, p1.top, 1325, p1.bottom}));
}

TEST(SignalTimingsRenderer, GreenWrappingPastTheCycleEndIsTwoBars) {
  CDrawn d({Diagram(60, 1)});
  // A start later than the end means that the green passes the cycle end. The piece at the plot's
  // left edge is drawn first: 0 to 10 s, then 50 to 60 s.
  d.provider.diagrams[0].rows[0].greens = {{50, 10}};
  d.Draw();
  const auto bars = d.dc.FillsOf(CFakeTimingsProvider::kGreen);
  ASSERT_EQ(bars.size(), 2u);
  const int y = d.Y(1);
  EXPECT_EQ(bars[0].rect, (CRect{225, y - 15, d.X(10), y + 15}));
  EXPECT_EQ(bars[1].rect, (CRect{d.X(50), y - 15, 1275, y + 15}));
}

TEST(SignalTimingsRenderer, IntergreenPastTheCycleEndMeetsBothPlotEdgesAtOneHeight) {
  // A green ending at 55 s in a 60 s cycle and an 8 s intergreen: the receiving row starts at 3 s.
  struct Case {
    bool outgoing, incoming, perRow, anyGreen;
    int receivingStartRun;
    bool drawn;
  };
  const Case cases[] = {
      {true, false, false, false, 2, true},   // the receiving green starts in the run after
      {true, false, false, false, 1, false},  // ... or not
      {true, false, false, true, 1, true},    // any green of the receiving row
      {true, false, true, false, 1, true},    // one connector per pair of rows
      {false, true, false, false, 2, true},   // into the receiving green
      {false, false, false, false, 2, false},
  };
  for (const Case& c : cases) {
    CDrawn d({Diagram(60, 2)});
    auto& diagram = d.provider.diagrams[0];
    diagram.rows[0].greens = {{20, 55, 1, 1}};
    // The sending green belongs to run 1. A receiving green that starts in run 2 is the one that
    // follows; with run 1 the outgoing connector appears only when anyGreen or perRow lifts that
    // condition.
    diagram.rows[1].greens = {{3, 18, c.receivingStartRun, c.receivingStartRun}};
    diagram.runs = {{0, 1, 30, 5}, {30, 2, 30, 5}};
    // 55 + 8 = 63, which is 3 s in the next cycle, just where the receiving green starts.
    diagram.intergreens[{1, 2}] = 8;
    d.renderer.showIntergreenLines = true;
    d.renderer.showOutgoingIntergreens = c.outgoing;
    d.renderer.showIncomingIntergreens = c.incoming;
    d.renderer.intergreenPerRowOnly = c.perRow;
    d.renderer.intergreenToAnyGreen = c.anyGreen;
    d.Draw();
    const auto lines = d.dc.LinesOf(CFakeTimingsProvider::kIntergreenLine);
    if (!c.drawn) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 2u);
    const CPoint s{d.X(55), d.Y(1)}, e{d.X(3), d.Y(2)};
    EXPECT_EQ(lines[0].points[0], s);
    EXPECT_EQ(lines[0].points[1].x, 1275);
    EXPECT_EQ(lines[1].points[0].x, 225);
    EXPECT_EQ(lines[1].points[1], e);
    // The edge is 5 of the 8 seconds along, so between y 545 and 365 the crossing lies near 432.
    // The slopes are compared with a tolerance because the points are whole units.
    const int yc = lines[0].points[1].y;
    EXPECT_EQ(lines[1].points[0].y, yc);
    // Both pieces lie on one straight line across the joined edges.
    const double slope1 = double(yc - s.y) / (1275 - s.x), slope2 = double(e.y - yc) / (e.x - 225);
    EXPECT_NEAR(slope1, slope2, 0.05);
    const auto dots = d.dc.Drawn("ellipse");
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[0].points[0], (CPoint{s.x - 10, s.y - 10}));
    EXPECT_EQ(dots[1].points[1], (CPoint{e.x + 10, e.y + 10}));
    EXPECT_EQ(dots[0].brush.color, RGB(255, 0, 0));
    EXPECT_EQ(dots[0].pen.color, RGB(0, 255, 0));
  }
}

TEST(SignalTimingsRenderer, RowOneIsLowestWithItsLabelOnBothSides) {
  CDrawn d({Diagram(60, 3)});
  d.Draw();
  const int labelHeight = kelvor::GetFontTextMetrics(CBearingFont(90, 37, true).Desc()).height;
  int previousY = 1 << 30;
  for (int row = 1; row <= 3; ++row) {
    const std::string heading = std::to_string(100 + row);
    std::vector<CLoggedText> found;
    for (const auto& t : d.dc.texts)
      if (t.text == heading) found.push_back(t);
    ASSERT_EQ(found.size(), 2u) << heading;
    const int y = d.Y(row);
    EXPECT_LT(y, previousY);
    previousY = y;
    // With bottom alignment, a point half the text height below the row centres the label on it.
    // Both labels sit 90 inside the chart edges.
    EXPECT_EQ(found[0].at, (CPoint{75 + 90, y + labelHeight / 2}));
    EXPECT_EQ(found[0].align, unsigned(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(found[1].at, (CPoint{1425 - 90, y + labelHeight / 2}));
    EXPECT_EQ(found[1].align, unsigned(TA_LEFT | TA_BOTTOM));
    EXPECT_EQ(found[0].font.height, 37);
    EXPECT_EQ(found[0].bkMode, OPAQUE);
    EXPECT_EQ(found[0].bkColour, RGB(255, 255, 255));
    EXPECT_EQ(d.dc.CountLines(225, y, 1275, y), 1);  // the light row line
  }
  EXPECT_NE(d.dc.FindText("Link Number"), nullptr);
  EXPECT_EQ(d.dc.FindText("Time (sec)")->at, (CPoint{750, 925 - 60}));
  EXPECT_EQ(d.dc.FindText("Link Number")->font.escapement, 900);
}

TEST(SignalTimingsRenderer, TimeCursorTicksTheLowerAxisOnlyUnlessTheTopAxisIsShown) {
  for (bool topAxis : {false, true}) {
    CDrawn d({Diagram(60, 2)});
    d.renderer.showTimeCursor = true;
    d.renderer.timeCursor = 10;
    d.renderer.showTopAxis = topAxis;
    d.Draw();
    // 10 s is at 225 + 175 = 400. The axis's own tick there runs to 745, so the end at 760 tells
    // the cursor's tick apart.
    EXPECT_EQ(d.dc.CountLines(400, 775, 400, 760), 1);
    EXPECT_EQ(d.dc.CountLines(400, 95, 400, 110), topAxis ? 1 : 0);
    const CRect cursor = d.renderer.GetTimeCursorLine(1);
    EXPECT_EQ(cursor, (CRect{400, d.renderer.GetPlotRect(1).top, 400, 725}));
    EXPECT_EQ(d.dc.CountLines(cursor.left, cursor.top, cursor.right, cursor.bottom), 1);
  }
  CDrawn off({Diagram(60, 2)});
  off.renderer.timeCursor = 10;
  off.Draw();
  EXPECT_EQ(off.dc.CountLines(400, 775, 400, 760), 0);
}

TEST(SignalTimingsRenderer, StageStripWalksFromTheEarliestRun) {
  CDrawn d({Diagram(60, 1)});
  // In sequence order: stage 1 from 40 s (past the cycle end), stage 2 from 10 s, stage 3 from 30 s.
  d.provider.diagrams[0].runs = {{40, 1, 30, 25}, {10, 2, 20, 7}, {30, 3, 10, 0}};
  // A position in the sequence, counted from 1, that names the run at 10 s; the walk goes on from
  // there and wraps to run 1 at 40 s.
  d.provider.diagrams[0].firstRun = 2;
  d.Draw();
  const auto boxes = d.dc.FillsOf(kRunBox);
  ASSERT_EQ(boxes.size(), 3u);
  const int stripTop = 185 - 75;
  int i = 0;
  for (int s : {10, 30, 40}) {
    EXPECT_EQ(boxes[std::size_t(i++)].rect, (CRect{d.X(s) - 25, stripTop, d.X(s) + 25, stripTop + 75}));
    EXPECT_EQ(d.dc.CountLines(d.X(s), 185, d.X(s), 725), 1) << s;  // dashed run start
  }
  const int textHeight = kelvor::GetFontTextMetrics(CBearingFont(90, 45, true).Desc()).height;
  const int textTop = (stripTop + stripTop + 75) / 2 - (textHeight + 1) / 2;
  // The stage number is yellow and stands at the run's start; durations are red and stand halfway
  // along the run: 40 + 30 / 2 = 55.
  for (const auto& [text, colour, at] :
       {std::tuple{"2", RGB(255, 255, 0), d.X(10)}, std::tuple{"20", RGB(255, 0, 0), d.X(20)},
        std::tuple{"10", RGB(255, 0, 0), d.X(35)}, std::tuple{"30", RGB(255, 0, 0), d.X(55)}}) {
    bool found = false;
    for (const auto& t : d.dc.TextsAtY(textTop))
      found = found || (t.text == text && t.colour == colour && t.at.x == at && t.bkMode == TRANSPARENT);
    EXPECT_TRUE(found) << text;
  }
  const auto starts = d.dc.TextsAtY(stripTop - 45);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].text, "10");
  const auto minimums = d.dc.TextsAtY(stripTop - 90);
  ASSERT_EQ(minimums.size(), 3u);
  EXPECT_EQ(minimums[2].text, "(25)");
  EXPECT_EQ(minimums[2].colour, RGB(0, 0, 0));
  for (const auto& line : d.dc.Drawn("line"))
    if (line.points[0].y == 185 && line.points[1].y == 725) {
      EXPECT_EQ(line.pen.BaseStyle(), unsigned(PS_DASH));
    }

  // Minimum bars from each run start; the one passing the cycle end is split at the plot edges.
  const auto bars = d.dc.FillsOf(kMinimumBar);
  ASSERT_EQ(bars.size(), 3u);
  // The bars follow the sequence, not time: run 1 reaches 40 + 25 = 65, so it gives 0 to 5 s and
  // then 40 to 60 s. The run with a minimum of 0 has no bar.
  EXPECT_EQ(bars[0].rect, (CRect{225, stripTop, d.X(5), stripTop + 75}));
  EXPECT_EQ(bars[1].rect, (CRect{d.X(40), stripTop, 1275, stripTop + 75}));
  EXPECT_EQ(bars[2].rect, (CRect{d.X(10), stripTop, d.X(17), stripTop + 75}));
}

TEST(SignalTimingsRenderer, EmptySequenceOrZeroCycleStillFinishes) {
  struct Case {
    int cycle;
    int runs;
    int firstRun;
  };
  // Positions 0 and 5 lie outside two runs and -1 goes with an empty sequence, so no strip is
  // drawn for them. Only the zero cycle with position 1 still expects its two boxes.
  for (const Case& c : {Case{60, 0, -1}, Case{60, 2, 0}, Case{60, 2, 5}, Case{0, 2, 1}, Case{0, 0, -1}}) {
    CDrawn d({Diagram(c.cycle, 2)});
    auto& diagram = d.provider.diagrams[0];
    for (int i = 0; i < c.runs; ++i) diagram.runs.push_back({i * 20, i + 1, 20, 5});
    diagram.firstRun = c.firstRun;
    diagram.rows[0].greens = {{10, 20, 1, 1, {0, 2}, 10, {0, 3}, 20}};
    diagram.intergreens[{1, 2}] = 5;
    // These options are on so that the wrapping, delay and animation drawing also meets a cycle of
    // 0, where a remainder or a walk through time could fail or never end.
    d.renderer.showIntergreenLines = d.renderer.showDelayLines = d.renderer.showAnimationTime = true;
    d.renderer.showTimeCursor = true;
    d.renderer.showNotAllowed = d.renderer.showBands = d.renderer.showTitleBox = true;
    d.renderer.animationTime = 17;
    d.Draw();
    const bool strip = c.runs > 0 && c.firstRun >= 1 && c.firstRun <= c.runs;
    EXPECT_EQ(d.dc.FillsOf(kRunBox).size(), strip ? std::size_t(c.runs) : 0u);
    if (c.cycle == 0) {
      EXPECT_TRUE(d.dc.FillsOf(CFakeTimingsProvider::kGreen).empty());
      EXPECT_TRUE(d.dc.TextsAtY(925 - 143).empty());
    }
    EXPECT_FALSE(d.dc.Drawn("rect").empty());  // the frames
  }
}

TEST(SignalTimingsRenderer, DelayLinesRunFromTheStageChangeOnTheRow) {
  CDrawn d({Diagram(60, 1)});
  // The second number of each pair is the delay added to the stage change that follows it: 20 + 3
  // = 23, and 58 + 5 = 63, which is 3 s.
  d.provider.diagrams[0].rows[0].greens = {{23, 1, 1, 1, {0, 3}, 20, {0, 5}, 58}};
  d.renderer.showDelayLines = true;
  d.Draw();
  const auto lines = d.dc.LinesOf(CFakeTimingsProvider::kDelayLine);
  const int y = d.Y(1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points[0], (CPoint{d.X(20), y}));
  EXPECT_EQ(lines[0].points[1], (CPoint{d.X(23), y}));
  // The end delay passes the cycle end: 58 s to 3 s, in two pieces along the row.
  EXPECT_EQ(lines[1].points[0], (CPoint{d.X(58), y}));
  EXPECT_EQ(lines[1].points[1], (CPoint{1275, y}));
  EXPECT_EQ(lines[2].points[0], (CPoint{225, y}));
  EXPECT_EQ(lines[2].points[1], (CPoint{d.X(3), y}));
  // Each of the two delays has a dot at both ends; the cuts at the plot edges have none, although
  // three pieces are drawn.
  EXPECT_EQ(d.dc.Drawn("ellipse").size(), 4u);
}

TEST(SignalTimingsRenderer, BandsNotAllowedExtraLinesAndAnimation) {
  CDrawn d({Diagram(60, 2)});
  auto& diagram = d.provider.diagrams[0];
  // The first band passes the cycle end and gives two pieces; the second starts and ends at 20 and
  // gives none.
  diagram.bands = {{50, 10}, {20, 20}};
  // Neighbouring barred seconds join into one line, and a second covers its whole length, so 5, 6
  // and 7 run from 5 to 8.
  diagram.rows[0].barred = {5, 6, 7};
  diagram.extras.push_back({{10, 1}, {50, 2}, false});
  d.renderer.showBands = d.renderer.showNotAllowed = d.renderer.showExtraLines = true;
  d.renderer.notAllowedColour = RGB(7, 7, 7);
  d.renderer.showAnimationTime = true;
  d.renderer.animationColour = RGB(9, 9, 9);
  // A time beyond the cycle is wrapped: 65 - 60 = 5 s.
  d.renderer.animationTime = 65;
  d.Draw();
  const auto bands = d.dc.FillsOf(CFakeTimingsProvider::kBand);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].rect, (CRect{225, 185, d.X(10), 725}));
  EXPECT_EQ(bands[1].rect, (CRect{d.X(50), 185, 1275, 725}));

  const auto dotted = d.dc.LinesOf(RGB(7, 7, 7));
  ASSERT_EQ(dotted.size(), 1u);
  EXPECT_EQ(dotted[0].points[0], (CPoint{d.X(5), d.Y(1)}));
  EXPECT_EQ(dotted[0].points[1], (CPoint{d.X(8), d.Y(1)}));
  EXPECT_EQ(dotted[0].pen.BaseStyle(), unsigned(PS_DOT));

  // A backward extra line runs from its end point forward in time, dashed and wide.
  const auto extra = d.dc.LinesOf(CFakeTimingsProvider::kExtraLine);
  ASSERT_GT(extra.size(), 2u);
  EXPECT_EQ(extra.front().points[0], (CPoint{d.X(50), d.Y(2)}));
  bool reentersAtLeft = false;
  for (const auto& piece : extra) reentersAtLeft = reentersAtLeft || piece.points[0].x == 225;
  EXPECT_TRUE(reentersAtLeft);
  EXPECT_EQ(extra.front().pen.width, 4);

  EXPECT_EQ(d.dc.CountLines(d.X(5), 185, d.X(5), 725), 1);
  EXPECT_EQ(d.dc.LinesOf(RGB(9, 9, 9)).size(), 1u);
}

TEST(SignalTimingsRenderer, FramesMessagesTitleBoxAndHighlight) {
  CDrawn d({Diagram(60, 2), Diagram(60, 2)});
  d.provider.diagrams[1].canDraw = false;
  d.provider.diagrams[1].message = "No stages";
  d.provider.diagrams[1].lines = {"Add a stage"};
  d.provider.diagrams[0].title = "Node 12 morning peak";
  d.renderer.showTitleBox = d.renderer.showTitleBoxCycle = true;
  d.renderer.highlightDiagram = true;
  d.renderer.highlightedDiagram = 2;
  d.Draw();
  const CRect d1 = d.renderer.GetDiagramRect(1), d2 = d.renderer.GetDiagramRect(2);
  const CRect p1 = d.renderer.GetPlotRect(1);
  std::vector<CRect> rects;
  for (const auto& r : d.dc.Drawn("rect"))
    rects.push_back(CRect{r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y});
  auto has = [&](const CRect& r) { return std::find(rects.begin(), rects.end(), r) != rects.end(); };
  // The title box moves the chart's right edge to 1225, so the plot ends at 1075 and the frame 50
  // beyond it.
  EXPECT_TRUE(has(CRect{175, 20, 1125, 850}));                               // outer frame
  // A drawn diagram is framed from its plot top, which leaves the stage strip outside; the one
  // replaced by a message is framed over its full height.
  EXPECT_TRUE(has(CRect{d1.left, p1.top, d1.right, d1.bottom}));             // first diagram from its plot
  EXPECT_TRUE(has(CRect{d1.right, p1.top, d1.right + 200, d1.bottom}));      // its title box
  EXPECT_TRUE(has(d2));                                                     // second diagram from its top
  for (const auto& r : d.dc.Drawn("rect")) EXPECT_EQ(r.brush.style, unsigned(BS_NULL));
  const auto highlight = d.dc.Drawn("rect").back();
  EXPECT_EQ(highlight.pen.width, 5);
  EXPECT_EQ(highlight.pen.color, RGB(255, 0, 0));

  // The message stands in for the second diagram; it has no stage strip or rows.
  ASSERT_NE(d.dc.FindText("No stages"), nullptr);
  EXPECT_EQ(d.dc.FindText("No stages")->at.x, (d2.left + d2.right) / 2);
  EXPECT_NE(d.dc.FindText("Add a stage"), nullptr);

  // The title wraps inside its box; the cycle sits below the box's middle.
  const CRect box = d.renderer.GetTitleBoxRect(1);
  int titleLines = 0;
  for (const auto& t : d.dc.texts)
    if (t.at.x == (box.left + box.right) / 2 && t.font.height == 40 && t.text != "60") ++titleLines;
  EXPECT_GE(titleLines, 2);
  // Points into the logged texts, so nothing more may be drawn while it is in use. The text alone
  // is not enough to find the cycle, as the time axis can carry a 60 too, hence the check of the
  // font height.
  const CLoggedText* cycle = nullptr;
  for (const auto& t : d.dc.texts)
    if (t.text == "60" && t.font.height == 40) cycle = &t;
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->at.x, (box.left + box.right) / 2);
  EXPECT_GE(cycle->at.y, (box.top + box.bottom) / 2);
  EXPECT_LT(cycle->at.y, (box.top + box.bottom) / 2 + 50);
}

TEST(SignalTimingsRenderer, LeavesTheContextAsItFoundIt) {
  CDrawn d({Diagram(60, 2)});
  d.provider.diagrams[0].runs = {{0, 1, 60, 5}};
  d.provider.diagrams[0].rows[0].greens = {{5, 40}};
  // Row labels are drawn on an opaque background, so the transparent mode set below shows whether
  // the state is put back. The unusual pen, brush and text colours do the same for theirs.
  d.dc.SelectObject(CPen(PS_SOLID, 3, RGB(1, 2, 3)));
  d.dc.SelectObject(CBrush(RGB(4, 5, 6)));
  d.dc.SetTextColor(RGB(7, 8, 9));
  d.dc.SetBkMode(TRANSPARENT);
  d.dc.SetTextAlign(TA_BASELINE);
  const CPenDesc pen = d.dc.GetCurrentPen();
  const CFontDesc font = d.dc.GetCurrentFont();
  d.Draw();
  EXPECT_EQ(d.dc.GetCurrentPen(), pen);
  EXPECT_EQ(d.dc.GetCurrentBrush().color, RGB(4, 5, 6));
  EXPECT_EQ(d.dc.GetCurrentFont(), font);
  EXPECT_EQ(d.dc.GetTextColor(), RGB(7, 8, 9));
  EXPECT_EQ(d.dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(d.dc.GetTextAlign(), unsigned(TA_BASELINE));
}
