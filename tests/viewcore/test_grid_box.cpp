// The grid box kit without a display: cell geometry, drawing order, hit tests of boxes and gaps,
// sideways scrolling and the mapping; and the stage view's rules: the renumbering target of a
// dropped stage, the outcome of a double click on a link, the stage picture's link colours and
// the area one box shows.
#include <gtest/gtest.h>

#include <vector>

#include "logging_dc.h"
#include "model/master_link.h"
#include "signal_fixture.h"
#include "viewcore/grid_box_renderer.h"
#include "viewcore/sample_stage_node.h"
#include "viewcore/stage_renderer.h"

namespace {

// A box that writes down its column when drawn.
class CRecordingBox : public CGridBoxRenderer {
public:
  CRecordingBox(const CRect& area, CPoint origin, int column, std::vector<int>* drawn)
      : CGridBoxRenderer(area, origin), m_column(column), m_drawn(drawn) {}
  void DrawContents() override { m_drawn->push_back(m_column); }

private:
  int m_column;
  std::vector<int>* m_drawn;
};

// One row of n boxes of 100 x 200 units, 10-unit margins.
class CRowRenderer : public CGridBoxViewRenderer {
public:
  CRowRenderer(int n, std::vector<int>* drawn) : CGridBoxViewRenderer(CRect{0, 0, 100, 200}), m_n(n), m_drawn(drawn) {
    topMarginPixels = bottomMarginPixels = 10;
  }
  int GetGridRowCount() override { return 1; }
  int GetBoxCount(int) override { return m_n; }
  bool IsBoxSelected(int column, int) override { return column == selected; }
  std::unique_ptr<CGridBoxRenderer> CreateBoxRenderer(int column, int row) override {
    return std::make_unique<CRecordingBox>(m_area, GetCellOrigin(column, row), column, m_drawn);
  }
  int selected = 0;

private:
  int m_n;
  std::vector<int>* m_drawn;
};

}  // namespace

TEST(GridBoxGeometry, CellsFollowEachOtherAtThePitchFromTheFirstVisibleColumn) {
  std::vector<int> drawn;
  CRowRenderer grid(5, &drawn);
  EXPECT_EQ(grid.GetCellPitch(), (CSize{100, 220}));
  EXPECT_EQ(grid.GetCellOrigin(1, 1), (CPoint{0, 0}));
  EXPECT_EQ(grid.GetCellRect(2, 1), (CRect{100, -10, 200, 210}));
  grid.firstColumn = 3;
  EXPECT_EQ(grid.GetCellOrigin(3, 1), (CPoint{0, 0}));
  EXPECT_EQ(grid.GetCellOrigin(5, 1), (CPoint{200, 0}));
  CRect bounds;
  grid.GetBounds(bounds);
  EXPECT_EQ(bounds, (CRect{-200, -10, 300, 210}));
}

TEST(GridBoxGeometry, SelectedBoxIsDrawnLastThenTheMarker) {
  std::vector<int> drawn;
  CRowRenderer grid(4, &drawn);
  grid.selected = 2;
  grid.showMarker = true;
  grid.markerColumn = 1;
  grid.markerRow = 1;
  grid.markerWidth = 20;
  grid.markerColour = RGB(255, 0, 0);
  CLoggingDC dc;
  grid.DrawInto(dc);
  EXPECT_EQ(drawn, (std::vector<int>{1, 3, 4, 2}));
  // The marker stands on the left edge of the cell after column 1, from its top to its bottom.
  const std::vector<CLoggedCall> lines = dc.Drawn("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (CPoint{100, -10}));
  EXPECT_EQ(lines[0].points[1], (CPoint{100, 210}));
  EXPECT_EQ(lines[0].pen.color, RGB(255, 0, 0));
}

TEST(GridBoxGeometry, HitTestsOfBoxesAndGaps) {
  std::vector<int> drawn;
  CRowRenderer grid(5, &drawn);
  const struct {
    CPoint point;
    CGridBoxHit box;
    CGridBoxHit gap;
  } cases[] = {
      {{10, 100}, {1, 1}, {0, 1}},     // left of the first middle: gap 0
      {{50, 100}, {1, 1}, {0, 1}},     // on the first middle: gap 0
      {{51, 100}, {1, 1}, {1, 1}},     // just past it: between boxes 1 and 2
      {{150, 100}, {2, 1}, {1, 1}},    // on the second middle, inclusive: still gap 1
      {{260, -10}, {3, 1}, {3, 1}},    // the top of the heading strip
      {{460, 209}, {5, 1}, {5, 1}},    // right of the last middle: gap n
      {{900, 100}, {-1, -1}, {5, 1}},  // beyond the last box
      {{460, -11}, {-1, -1}, {-1, -1}},  // above the cells
      {{460, 211}, {-1, -1}, {-1, -1}},  // below the cells
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grid.HitTestBox(c.point), c.box) << c.point.x << "," << c.point.y;
    EXPECT_EQ(grid.HitTestGap(c.point), c.gap) << c.point.x << "," << c.point.y;
  }
  CRowRenderer empty(0, &drawn);
  EXPECT_EQ(empty.HitTestGap({500, 100}), (CGridBoxHit{0, 1}));
  EXPECT_EQ(empty.HitTestBox({50, 100}), (CGridBoxHit{}));
}

TEST(GridBoxGeometry, ScrollingByWholeBoxes) {
  // Five boxes in a window that holds three: the range is 1..3.
  CGridBoxColumns columns;
  columns.visibleColumns = 3;
  EXPECT_EQ(columns.LastFirstColumn(5), 3);
  EXPECT_TRUE(columns.CanScroll(5));
  EXPECT_TRUE(columns.Scroll(EGridBoxScroll::LineRight, 5));
  EXPECT_TRUE(columns.Scroll(EGridBoxScroll::PageRight, 5));
  EXPECT_FALSE(columns.Scroll(EGridBoxScroll::LineRight, 5));  // stays at 3
  EXPECT_EQ(columns.firstColumn, 3);
  EXPECT_TRUE(columns.Scroll(EGridBoxScroll::LeftEnd, 5));
  EXPECT_EQ(columns.firstColumn, 1);
  EXPECT_FALSE(columns.Scroll(EGridBoxScroll::LineLeft, 5));
  // End shows boxes 3 to 5.
  EXPECT_TRUE(columns.Scroll(EGridBoxScroll::RightEnd, 5));
  EXPECT_EQ(columns.firstColumn, 3);
  EXPECT_TRUE(columns.Scroll(EGridBoxScroll::Thumb, 5, 2));
  EXPECT_EQ(columns.firstColumn, 2);

  // A window wider than all boxes: the range is 1..1 and nothing scrolls.
  columns.visibleColumns = 8;
  columns.Clamp(5);
  EXPECT_EQ(columns.firstColumn, 1);
  EXPECT_EQ(columns.LastFirstColumn(5), 1);
  EXPECT_FALSE(columns.CanScroll(5));
  EXPECT_FALSE(columns.Scroll(EGridBoxScroll::RightEnd, 5));
  // No box wide enough to fit: one box at a time; no boxes at all: 1..1.
  columns.visibleColumns = 0;
  EXPECT_EQ(columns.LastFirstColumn(5), 5);
  EXPECT_EQ(columns.LastFirstColumn(0), 1);
}

TEST(GridBoxGeometry, OneRowFillsTheHeightAndTheExtentsNeverVanish) {
  const CRect box{-300, -200, 500, 600};
  CGridBoxMapping m = ComputeGridBoxMapping(1000, 244, 1, 22, 22, box);
  EXPECT_EQ(m.viewportExt, (CSize{200, 200}));
  EXPECT_EQ(m.windowExt, (CSize{800, 800}));
  EXPECT_EQ(m.viewportOrg, (CPoint{0, 22}));
  EXPECT_EQ(m.windowOrg, (CPoint{-300, -200}));
  // A client lower than the margins still maps a row of one pixel.
  m = ComputeGridBoxMapping(1000, 30, 1, 22, 22, box);
  EXPECT_EQ(m.viewportExt, (CSize{1, 1}));
  // A box wider than the client at that height: scaled to the client's width less its frame
  // (the box area is as wide as high, so both extents follow the width).
  m = ComputeGridBoxMapping(150, 244, 1, 22, 22, box);
  EXPECT_EQ(m.viewportExt, (CSize{148, 148}));
  EXPECT_EQ(m.windowExt, (CSize{800, 800}));
  EXPECT_EQ(m.viewportOrg, (CPoint{0, 22}));
  m = ComputeGridBoxMapping(202, 244, 1, 22, 22, box);  // just fits
  EXPECT_EQ(m.viewportExt, (CSize{200, 200}));
  m = ComputeGridBoxMapping(0, 244, 1, 22, 22, box);
  EXPECT_EQ(m.viewportExt, (CSize{1, 1}));
  m = ComputeGridBoxMapping(0, 0, 0, 22, 22, CRect{});
  EXPECT_EQ(m.viewportExt, (CSize{1, 1}));
  EXPECT_EQ(m.windowExt, (CSize{1, 1}));
  CDeviceContext dc;
  ApplyGridBoxMapping(dc, ComputeGridBoxMapping(1000, 30, 1, 22, 22, box));
  CPoint p{0, 0};
  dc.LPtoDP(&p);  // would divide by zero with an empty extent
  EXPECT_EQ(p.y, 22 + 200 / 800);
}

TEST(GridBoxGeometry, BoxRectTabsAndBounds) {
  std::vector<int> drawn;
  CRecordingBox box(CRect{0, 0, 400, 300}, CPoint{1000, 50}, 1, &drawn);
  box.extendTop = 40;
  box.extendBottom = 60;
  EXPECT_EQ(box.GetBoxRect(), (CRect{1000, 10, 1400, 410}));
  EXPECT_EQ(box.GetDrawingOffset(), (CPoint{1000, 50}));
  box.showFrame = true;
  box.frameWidth = 0;
  CRect bounds;
  box.GetBounds(bounds);
  EXPECT_EQ(bounds, (CRect{1000 - 1 - 51, 9, 1400 + 1 + 51, 411}));

  // Tabs: the larger of text width and height, widened by a fifth; the caption at the bottom right.
  const CRect heading = GetHeadingRect(nullptr, box.GetBoxRect(), 40, "3");
  EXPECT_EQ(heading.left, 1000);
  EXPECT_EQ(heading.top, 10);
  EXPECT_EQ(heading.bottom, 50);
  const int w = heading.Width() * 5 / 6;  // about: w + trunc(w / 5)
  EXPECT_GE(w, 25);  // a one-digit heading is as wide as the text is high (33 units)
  const CRect caption = GetCaptionRect(nullptr, box.GetBoxRect(), 60, "Min: 7");
  EXPECT_EQ(caption.right, 1400);
  EXPECT_EQ(caption.bottom, 410);
  EXPECT_EQ(caption.top, 350);
  EXPECT_GT(caption.Width(), heading.Width());
}

// ---- the stage view's rules ----

class StageViewRules : public SignalTest {
protected:
  // Link 1 runs in stage 1 and link 2 may join it; link 3 has an intergreen with link 1; links 4
  // and 5 run in stage 2 with a link delay and a bonus green onto stage 1; link 6 has no signals.
  CMasterLink* links[7] = {};
  CStage* s1 = nullptr;
  CStage* s2 = nullptr;
  void SetUp() override {
    SignalTest::SetUp();
    for (int i = 1; i <= 5; ++i) links[i] = SigLink(i);
    links[6] = Major(6, node);
    s1 = Stage(5);
    s2 = Stage(5);
    s1->AddLink(links[1], false);
    s2->AddLink(links[4], false);
    s2->AddLink(links[5], false);
    control->GetLinkIntergreens().SetIntergreen(links[1], links[3], 5, false);
    control->GetLinkDelays().AddDelay(s2, s1, links[4])->SetValue(3);
    control->GetBonusGreens().AddDelay(s2, s1, links[5])->SetValue(2);
    LayOutSampleJunction(*node, 2000, 1000);
  }
};

TEST_F(StageViewRules, RenumberTargetOfADroppedStage) {
  // Stage 3 of 5: the gap number is the number of the box left of the gap.
  const struct {
    int gap;
    int target;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 4}, {5, 5}};
  for (const auto& c : cases) EXPECT_EQ(StageRenumberTarget(3, c.gap), c.target) << c.gap;
  EXPECT_EQ(StageRenumberTarget(1, 0), 0);
  EXPECT_EQ(StageRenumberTarget(5, 5), 0);
}

TEST_F(StageViewRules, DoubleClickOutcomesAndTheirMessages) {
  const struct {
    int link;
    int code;
    CStageLinkDoubleClick::EAction action;
    const char* label;
    const char* message;
  } cases[] = {
      {2, CanAddLinkYes, CStageLinkDoubleClick::RunLink, "Run Link In Stage", ""},
      {1, CanAddLinkAlreadyRunning, CStageLinkDoubleClick::StopLink, "Stop Link Running In Stage", ""},
      {4, CanAddLinkHasLinkDelay, CStageLinkDoubleClick::Refuse, "",
       "This link cannot be added to the stage as it would be incompatible with one or more Link Delays already "
       "defined."},
      {5, CanAddLinkHasBonusGreen, CStageLinkDoubleClick::Refuse, "",
       "This link cannot be added to the stage as it would be incompatible with one or more Bonus Greens already "
       "defined."},
      {3, CanAddLinkHasIntergreen, CStageLinkDoubleClick::Refuse, "",
       "This link cannot be added to the stage as it has an intergreen with a link already running in this stage."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(s1->CanAddLink(links[c.link]), c.code);
    const CStageLinkDoubleClick outcome = DecideStageLinkDoubleClick(*s1, links[c.link]);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.undoLabel, c.label);
    EXPECT_EQ(outcome.message, c.message);
  }
  EXPECT_EQ(StageLinkRefusalMessage(9), "This link cannot be added to the stage");
  EXPECT_EQ(DecideStageLinkDoubleClick(*s1, nullptr).action, CStageLinkDoubleClick::Nothing);
}

TEST_F(StageViewRules, LinksAreColouredByTheirStateAndHitNearTheirLines) {
  CStageViewRenderer row(&control->GetStages(), StageBoxArea(node, false));
  row.linkTextHeight = 40;
  row.topMarginPixels = row.bottomMarginPixels = 22;
  CLoggingDC dc;
  row.SetDC(&dc);
  std::unique_ptr<CGridBoxRenderer> box = row.CreateBoxRenderer(1, 1);
  auto* stage = dynamic_cast<CStageRenderer*>(box.get());
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->LinkState(links[1]), CanAddLinkAlreadyRunning);
  EXPECT_EQ(stage->LinkState(links[6]), -1);
  EXPECT_EQ(stage->headingText, "1");
  EXPECT_EQ(stage->captionText, "Min: 5");
  EXPECT_EQ(stage->frameColour, RGB(0, 0, 0));
  row.selectedElement = s1;
  EXPECT_EQ(dynamic_cast<CStageRenderer*>(row.CreateBoxRenderer(1, 1).get())->frameColour, RGB(255, 0, 0));

  stage->DrawContents();
  // Every signalled link is drawn in its state's colour; link 6 without signals is left out.
  const COLORREF running = static_cast<COLORREF>(Preferences().DefStageLinkRunningColour);
  const COLORREF available = static_cast<COLORREF>(Preferences().DefStageLinkAvailableToRunColour);
  std::vector<std::string> numbers;
  for (const CLoggedCall& c : dc.Drawn("text")) numbers.push_back(c.text);
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "5", "4", "3", "2", "1"}));  // node, then descending links
  bool runningSeen = false, availableSeen = false;
  for (const CLoggedCall& c : dc.calls) {
    runningSeen = runningSeen || c.pen.color == running;
    availableSeen = availableSeen || c.pen.color == available;
  }
  EXPECT_TRUE(runningSeen);
  EXPECT_TRUE(availableSeen);

  // A point on link 2's line, moved into the box, finds link 2; a point far off finds nothing.
  const CPoint d = stage->GetDrawingOffset();
  const CDblPoint middle = links[2]->GetGraphics().GetLine().GetLinePointAtPercent(50);
  const CPoint onLink2{static_cast<int>(middle.x) + d.x, static_cast<int>(middle.y) + d.y};
  EXPECT_EQ(stage->LinkUnderPoint(onLink2), links[2]);
  EXPECT_EQ(row.LinkAt(onLink2), links[2]);
  EXPECT_EQ(stage->LinkUnderPoint({onLink2.x + 16, onLink2.y + 16}), nullptr);
  EXPECT_EQ(row.ElementAtPoint(onLink2), s1);
  EXPECT_EQ(row.NumberAtGap(0), 0);
  EXPECT_EQ(row.NumberAtGap(2), 2);
}

TEST_F(StageViewRules, BoxAreaCountsNonSignalledLinksOnlyWhenTheyAreDrawn) {
  // Link 6 (no signals) is drawn far from the node.
  links[6]->GetGraphics().SetStartPoint(6000, 1000, false);
  links[6]->GetGraphics().SetEndPoint(6500, 1000, false);
  CRect circle;
  node->GetGraphics().GetBoundingRect(circle);
  const CRect withSignals = StageBoxArea(node, false);
  const CRect all = StageBoxArea(node, true);
  EXPECT_LT(withSignals.right, 6000);
  EXPECT_EQ(all.right, 6500 + 100);
  EXPECT_LE(withSignals.left, circle.left - 100);
  EXPECT_EQ(StageBoxArea(nullptr, true), (CRect{-100, -100, 100, 100}));
}
