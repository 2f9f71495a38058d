/*
 * Checks how stage timings become coloured seconds in a diagram row, first from hand-written
 * greens and then from signal nodes. CRuleProvider hands a table of greens to the colour rule it
 * inherits, and Row() writes the answer for each second as one character, to be compared with a
 * string built by Pattern(). The node tests set up links, stages and runs through the fixture or
 * the sample node, then query a CNodeStageViewRendererDataProvider by diagram, row and green, each
 * counted from 1. Two of them also draw through DrawNodeDiagram() into a logging context and check
 * the recorded fills, lines and texts.
 */
#include "model/master_link.h"
#include "model/nodes.h"
#include "viewcore/stage_timings_data_providers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kelvor_network.h"
#include "signal_fixture.h"
#include "timings_test_support.h"
#include "viewcore/sample_signal_node.h"

namespace {

// The three colours must differ from each other and from 0, because Row() tells the kinds of
// second apart by them and takes 0 as "no green". The node tests compare the node provider's own
// colours with the same constants, so they can't be changed for the table test alone.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBonus = RGB(0, 180, 0);
constexpr COLORREF kLost = RGB(200, 200, 200);

// One green of a row in stage-timing terms: N is the green without bonus greens, G with them.
struct CRuleGreen {
  // ns and nl are the start and length without bonus greens, gs and gl the same with them. Nothing
  // here derives one pair from the other, so a table row has to state both. A positive start bonus
  // moves the start earlier: ns 10, nl 10 and a bonus of 3 give gs 7 and gl 13. A negative one
  // moves it later, and gl stays at 0 when nothing is left.
  int ns, nl, gs, gl;
  int startBonus = 0, endBonus = 0;
  // Makes the whole cycle green whatever the other fields hold: the "all cycle" case has start and
  // length 0 and still expects 30 green seconds.
  bool allCycle = false;
};

// A stage-timing provider of one row whose greens come from the table; everything the colour
// rule does not read answers 0.
class CRuleProvider : public CStageTimingsRendererDataProvider {
public:
  // Serves as the diagram's cycle, as the longest cycle and as the number of characters Row()
  // produces.
  int cycle = 30;
  std::vector<CRuleGreen> greens;

  // Greens are numbered from 1 while the vector starts at 0. There is no range check, so k must
  // lie between 1 and GetGreenCount().
  const CRuleGreen& G(int k) const { return greens[std::size_t(k - 1)]; }
  int GetGreenStartWithBonus(int, int, int k) const override { return G(k).gs; }
  bool GreenRunsAllCycle(int, int, int k) const override { return G(k).allCycle; }
  int GetStartBonusGreen(int, int, int k) const override { return G(k).startBonus; }
  int GetEndBonusGreen(int, int, int k) const override { return G(k).endBonus; }
  int GetGreenDuration(int, int, int k) const override { return G(k).nl; }
  int GetGreenDurationWithBonus(int, int, int k) const override { return G(k).gl; }
  int GetStageRunBandEnd(int, int) const override { return 0; }
  COLORREF GetGreenColour(int, int, int) const override { return kGreen; }
  COLORREF GetBonusGreenColour(int, int, int) const override { return kBonus; }
  COLORREF GetLostGreenColour(int, int, int) const override { return kLost; }
  int GetDiagramCount() const override { return 1; }
  int GetRowCount(int) const override { return 1; }
  std::string GetRowHeading(int, int) const override { return "1"; }
  int GetGreenCount(int, int) const override { return int(greens.size()); }
  int GetGreenStart(int, int, int k) const override { return G(k).ns; }
  // The end is not wrapped into the cycle: a green from 25 lasting 10 ends at 35 in a 30 s cycle.
  int GetGreenEnd(int, int, int k) const override { return G(k).ns + G(k).nl; }
  int GetGreenStartRun(int, int, int) const override { return 0; }
  int GetGreenEndRun(int, int, int) const override { return 0; }
  // The same value as GetNoIntergreenValue(), so no pair of rows has an intergreen.
  int GetIntergreen(int, int, int) const override { return -1; }
  int GetNoIntergreenValue() const override { return -1; }
  CIntPair GetStartDelaySpan(int, int, int) const override { return {0, 0}; }
  int GetStartChangeTime(int, int, int) const override { return 0; }
  CIntPair GetEndDelaySpan(int, int, int) const override { return {0, 0}; }
  int GetEndChangeTime(int, int, int) const override { return 0; }
  int GetStageRunCount(int) const override { return 0; }
  int GetFirstStageRun(int) const override { return 0; }
  int GetStageRunStart(int, int) const override { return 0; }
  int GetStageRunStageNumber(int, int) const override { return 0; }
  int GetStageRunLength(int, int) const override { return 0; }
  int GetStageRunMinimum(int, int) const override { return 0; }
  int GetLongestCycleTime() const override { return cycle; }
  int GetCycleTime(int) const override { return cycle; }
  std::string GetRowAxisTitle() const override { return {}; }
  std::string GetTimeAxisTitle() const override { return {}; }
  bool HasRows(int) const override { return true; }
  bool CanDrawDiagram(int, std::string&, std::vector<std::string>&) const override { return true; }
  COLORREF GetDelayLineColour(int, int, int) const override { return 0; }
  std::string GetDiagramTitle(int) const override { return {}; }
  bool MayRunAt(int, int, int) const override { return true; }
  COLORREF GetIntergreenLineColour(int, int, int, int, int) const override { return 0; }

  // The row second by second: '.' not green, 'G' green, 'B' bonus green, 'L' lost green.
  std::string Row() const {
    std::string out;
    for (int t = 0; t < cycle; ++t) {
      const COLORREF c = GetColourAt(1, 1, t);
      // Bonus and lost seconds have a colour too, so IsGreenAt() has to answer true for them as
      // well as for plain green. The second is added to the message because the check runs once
      // for each.
      EXPECT_EQ(IsGreenAt(1, 1, t), c != 0) << t;
      out += c == kGreen ? 'G' : c == kBonus ? 'B' : c == kLost ? 'L' : '.';
    }
    return out;
  }
};

// The node's diagram as the stage timings view draws it, on the default area for its rows.
void DrawNodeDiagram(CNodeStageViewRendererDataProvider& provider, CTimingsLoggingDC& dc,
                     CRect* drawnExtent = nullptr) {
  // The area is sized from the provider's row count, so a node without rows still gets an area to
  // draw its frame on. The renderer is given the provider's address, which therefore has to stay
  // valid until the drawing and measuring are done.
  CRect area;
  ComputeSignalTimingsBounds(area, provider.GetRowCount(1));
  CSignalTimingsRenderer renderer(area, &provider);
  renderer.showIntergreenLines = renderer.showDelayLines = true;
  renderer.DrawInto(dc);
  if (drawnExtent != nullptr) *drawnExtent = renderer.MeasureDrawing();
}

// Expands run lengths into a row: {{7, '.'}, {3, 'B'}} gives seven dots and then BBB. The counts
// of a case must add up to its cycle, or the comparison with Row() fails on length alone.
std::string Pattern(std::initializer_list<std::pair<int, char>> runs) {
  std::string out;
  for (const auto& [count, c] : runs) out.append(std::size_t(count), c);
  return out;
}

}  // namespace

TEST(StageTimingsColourRule, SecondsAreColouredByTheFirstMatchingGreen) {
  struct Case {
    const char* name;
    int cycle;
    std::vector<CRuleGreen> greens;
    std::string expected;
  };
  // In "both negative" the normal green covers seconds 10 to 19 and the green with bonuses 12 to
  // 16, so 10 and 11 are lost at the start and 17 to 19 at the end. In "first green decides" the
  // second green covers 5 to 14, yet 10 to 12 stay lost because the first green already claims
  // them; only 5 to 9 come from the second. In "wrapping green" a start at 25 with length 10 fills
  // 25 to 29 and 0 to 4.
  const Case cases[] = {
      {"plain green", 30, {{10, 10, 10, 10}}, Pattern({{10, '.'}, {10, 'G'}, {10, '.'}})},
      {"positive start bonus", 30, {{10, 10, 7, 13, 3}}, Pattern({{7, '.'}, {3, 'B'}, {10, 'G'}, {10, '.'}})},
      {"negative start bonus", 30, {{10, 10, 13, 7, -3}}, Pattern({{10, '.'}, {3, 'L'}, {7, 'G'}, {10, '.'}})},
      {"positive end bonus", 30, {{10, 10, 10, 12, 0, 2}}, Pattern({{10, '.'}, {10, 'G'}, {2, 'B'}, {8, '.'}})},
      {"negative end bonus", 30, {{10, 10, 10, 6, 0, -4}}, Pattern({{10, '.'}, {6, 'G'}, {4, 'L'}, {10, '.'}})},
      {"both negative", 30, {{10, 10, 12, 5, -2, -3}},
       Pattern({{10, '.'}, {2, 'L'}, {5, 'G'}, {3, 'L'}, {10, '.'}})},
      // A negative start bonus longer than the green: lost past the normal end up to the bonus start.
      {"start bonus beyond the green", 30, {{10, 4, 16, 0, -6}}, Pattern({{10, '.'}, {6, 'L'}, {14, '.'}})},
      // Both negative and nothing left: only the normal green is lost, not the rest of the cycle.
      {"both negative, nothing left", 30, {{10, 4, 13, 0, -3, -3}}, Pattern({{10, '.'}, {4, 'L'}, {16, '.'}})},
      // Where both lost spans would fit, the end bonus decides.
      {"end bonus first", 30, {{10, 4, 5, 2, -25, -5}},
       Pattern({{5, '.'}, {2, 'B'}, {3, 'L'}, {4, 'L'}, {16, '.'}})},
      {"all cycle", 30, {{0, 0, 0, 0, 0, 0, true}}, Pattern({{30, 'G'}})},
      {"wrapping green", 30, {{25, 10, 25, 10}}, Pattern({{5, 'G'}, {20, '.'}, {5, 'G'}})},
      {"wrapping with a start bonus", 30, {{28, 6, 26, 8, 2}},
       Pattern({{4, 'G'}, {22, '.'}, {2, 'B'}, {2, 'G'}})},
      {"green of the whole cycle", 30, {{12, 30, 12, 30}}, Pattern({{30, 'G'}})},
      {"first green decides", 30, {{10, 10, 13, 7, -3}, {5, 10, 5, 10}},
       Pattern({{5, '.'}, {5, 'G'}, {3, 'L'}, {7, 'G'}, {10, '.'}})},
      {"no length", 30, {{10, 0, 10, 0}}, Pattern({{30, '.'}})},
      {"one-second cycle", 1, {{0, 1, 0, 1}}, "G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRuleProvider p;
    p.cycle = c.cycle;
    p.greens = c.greens;
    EXPECT_EQ(p.Row(), c.expected);
  }
}

// CRuleProvider overrides none of the band and extra-line methods, so this checks the defaults a
// provider inherits. With no stage runs the band count is 0, and the colour of band 1 is still
// answered.
TEST(StageTimingsColourRule, BandsFollowTheStageRunsAndThereAreNoExtraLines) {
  CRuleProvider p;
  EXPECT_EQ(p.GetBandCount(1), p.GetStageRunCount(1));
  EXPECT_EQ(p.GetBandColour(1, 1), RGB(230, 230, 230));
  EXPECT_EQ(p.GetExtraLineCount(1), 0);
  EXPECT_TRUE(p.IsExtraLineForward(1, 1));
}

// ---- one node in one flow group ----

class NodeStageViewProvider : public SignalTest {};

// Four of the seven links get a row: 14, 13, 12 and 11 as rows 1 to 4. Links 15 and 16 have no
// signals, and 17 drops out with its master 16.
TEST_F(NodeStageViewProvider, RowsRunFromTheHighestLinkAndChildLinksShareTheirMastersTimings) {
  CMasterLink* a = SigLink(11);
  CMasterLink* b = SigLink(12);
  CMasterLink* c = SigLink(14);
  CChildLink* child = Minor(13, a);
  Major(15, node);  // not signal controlled
  CMasterLink* quiet = Major(16, node);
  Minor(17, quiet);  // the child of a link without signals
  CStage* s1 = Stage(5);
  CStage* s2 = Stage(5);
  s1->AddLink(a, false);
  s1->AddLink(c, false);
  s2->AddLink(b, false);
  // The two directions get different values, so a provider that swapped the "from" and "to" rows
  // would be caught: 5 from link 11 to 12, and 6 back.
  control->GetLinkIntergreens().SetIntergreen(a, b, 5, false);
  control->GetLinkIntergreens().SetIntergreen(b, a, 6, false);
  control->GetLinkDelays().AddDelay(s1, s2, b)->SetValue(2);
  // Stage 1 starts at 40 and runs 25 s over the cycle end to 5; stage 2 runs from 5 for 35 s to
  // 40. The lengths add up to the 60 s cycle.
  Runs({s1, s2}, {25, 35}, 40);

  CNodeStageViewRendererDataProvider p(node, fg);
  ASSERT_EQ(p.GetRowCount(1), 4);
  EXPECT_EQ(p.GetRowCount(1), node->GetLinksAtNode()->GetSignalLinkCount());
  const std::vector<std::string> headings = {"14", "13", "12", "11"};
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(p.GetRowHeading(1, row), headings[std::size_t(row - 1)]);
  EXPECT_EQ(p.GetRowLink(2), child);
  EXPECT_EQ(p.GetRowLink(5), nullptr);

  // The child link's row carries its master's green and intergreens.
  const CLinkRun* green = a->GetLinkRuns(fg)->GetLinkRun(1);
  // Row 2 is child link 13 and row 4 its master 11, so both must give the same answers.
  for (int row : {2, 4}) {
    ASSERT_EQ(p.GetGreenCount(1, row), 1);
    EXPECT_EQ(p.GetGreenStart(1, row, 1), green->GetStartTime(false));
    EXPECT_EQ(p.GetGreenEnd(1, row, 1), green->GetEndTime(false));
    EXPECT_EQ(p.GetGreenStartRun(1, row, 1), 1);
    EXPECT_EQ(p.GetGreenEndRun(1, row, 1), 1);
    EXPECT_TRUE(p.IsGreenAt(1, row, green->GetStartTime(false)));
    EXPECT_EQ(p.GetColourAt(1, row, green->GetStartTime(false)), kGreen);
  }
  EXPECT_EQ(p.GetIntergreen(1, 2, 3), 5);
  EXPECT_EQ(p.GetIntergreen(1, 3, 2), 6);
  EXPECT_EQ(p.GetIntergreen(1, 4, 3), 5);
  // No intergreen was set from link 14 to link 12, so the provider returns its "none" value.
  EXPECT_EQ(p.GetIntergreen(1, 1, 3), p.GetNoIntergreenValue());

  // Link 12's green starts after its 2 s delay at the change into stage 2 (5 s).
  const CLinkRun* bGreen = b->GetLinkRuns(fg)->GetLinkRun(1);
  EXPECT_EQ(p.GetStartChangeTime(1, 3, 1), 5);
  EXPECT_EQ(p.GetStartDelaySpan(1, 3, 1), std::make_pair(0, 2));
  EXPECT_EQ(p.GetEndChangeTime(1, 3, 1), 40);
  EXPECT_EQ(p.GetGreenStart(1, 3, 1), bGreen->GetStartTime(false));
  EXPECT_EQ(p.GetGreenDuration(1, 3, 1), bGreen->GetDuration(false));

  // Runs: stage 1 from 40 s, stage 2 from 5 s, which starts earliest.
  EXPECT_EQ(p.GetStageRunCount(1), 2);
  // Run 2 is first because its start, 5, is earlier in the cycle than run 1's 40, although run 1
  // comes first in the sequence.
  EXPECT_EQ(p.GetFirstStageRun(1), 2);
  EXPECT_EQ(p.GetStageRunStart(1, 2), 5);
  EXPECT_EQ(p.GetStageRunStageNumber(1, 2), 2);
  EXPECT_EQ(p.GetStageRunLength(1, 2), 35);
  EXPECT_EQ(p.GetStageRunMinimum(1, 2), Seq().GetStageRun(2)->GetMinimumLength());
  EXPECT_EQ(p.GetStageRunBandEnd(1, 2), 5);
  EXPECT_EQ(p.GetCycleTime(1), 60);
  EXPECT_EQ(p.GetLongestCycleTime(), 60);
  EXPECT_EQ(p.GetRowAxisTitle(), "Link Number");
  EXPECT_EQ(p.GetTimeAxisTitle(), "Time (sec)");
}

TEST_F(NodeStageViewProvider, BonusGreensShowAddedAndLostSeconds) {
  CMasterLink* a = SigLink(1);
  CMasterLink* b = SigLink(2);
  CStage* s1 = Stage(5);
  CStage* s2 = Stage(5);
  s1->AddLink(a, false);
  s2->AddLink(b, false);
  CLinkDelay* bonus = control->GetBonusGreens().AddDelay(s1, s2, b);
  Runs({s1, s2}, {30, 30});

  bonus->SetValue(3);
  CNodeStageViewRendererDataProvider p(node, fg);
  ASSERT_EQ(p.GetRowLink(1), b);  // row 1: link 2
  EXPECT_EQ(p.GetStartBonusGreen(1, 1, 1), 3);
  // The start without bonus, so the same second serves as reference for both bonus values below.
  // With +3 the bonus seconds are start - 3 to start - 1; with -3 the lost seconds are start to
  // start + 2.
  const int start = p.GetGreenStart(1, 1, 1);
  EXPECT_EQ(p.GetGreenStartWithBonus(1, 1, 1), start - 3);
  EXPECT_EQ(p.GetColourAt(1, 1, start - 3), kBonus);
  EXPECT_EQ(p.GetColourAt(1, 1, start - 1), kBonus);
  EXPECT_EQ(p.GetColourAt(1, 1, start), kGreen);
  EXPECT_FALSE(p.IsGreenAt(1, 1, start - 4));

  // A provider is made afresh for each drawing, so it sees the edited bonus green.
  bonus->SetValue(-3);
  CNodeStageViewRendererDataProvider q(node, fg);
  EXPECT_EQ(q.GetColourAt(1, 1, start), kLost);
  EXPECT_EQ(q.GetColourAt(1, 1, start + 2), kLost);
  EXPECT_EQ(q.GetColourAt(1, 1, start + 3), kGreen);
}

TEST_F(NodeStageViewProvider, EmptySequenceAndNodesWithoutSignalsDrawNothingButFrames) {
  // The links are in no stage and no runs are set, so the node has two rows but no greens.
  SigLink(1);
  SigLink(2);
  CKelvorNode* plain = Node(2, NodeTypeNotSignalled);
  struct Case {
    CKelvorNode* node;
    int flowGroup;
    int rows;
  };
  for (const Case& c : {Case{node, fg, 2}, Case{node, 9999, 2}, Case{plain, fg, 0}, Case{nullptr, fg, 0}}) {
    CNodeStageViewRendererDataProvider p(c.node, c.flowGroup);
    EXPECT_EQ(p.GetRowCount(1), c.rows);
    EXPECT_EQ(p.GetStageRunCount(1), 0);
    EXPECT_EQ(p.GetFirstStageRun(1), 0);
    // The cycle time needs both a node and a flow group that exists: the signalled node with flow
    // group 9999 keeps its two rows but answers 0.
    EXPECT_EQ(p.GetCycleTime(1), c.flowGroup == fg && c.node == node ? 60 : 0);
    for (int row = 1; row <= c.rows; ++row) EXPECT_EQ(p.GetGreenCount(1, row), 0);
    // A new context for each case, so that one case's recorded calls can't satisfy the checks of
    // the next.
    CTimingsLoggingDC dc;
    DrawNodeDiagram(p, dc);
    EXPECT_TRUE(dc.FillsOf(RGB(0, 0, 255)).empty());
    EXPECT_FALSE(dc.Drawn("rect").empty());
  }
}

TEST_F(NodeStageViewProvider, SampleNodeDrawsGreenBonusAndLostBarsUnderItsStages) {
  CKelvorNetwork network(true);
  CSampleSignalNodeShape def;
  const CSampleSignalNode sample = BuildSampleSignalNode(network, def);
  CNodeStageViewRendererDataProvider p(sample.node, sample.flowGroupId);
  ASSERT_EQ(p.GetRowCount(1), 5);
  EXPECT_EQ(p.GetRowHeading(1, 1), "15");
  CTimingsLoggingDC dc;
  CRect drawn;
  DrawNodeDiagram(p, dc, &drawn);
  // Everything, the row axis title at the left edge included, lies on the default area.
  CRect area;
  // The row count asserted above, so this is the same area DrawNodeDiagram() computed for itself.
  ComputeSignalTimingsBounds(area, 5);
  EXPECT_GE(drawn.left, area.left);
  EXPECT_GE(drawn.top, area.top);
  EXPECT_LE(drawn.right, area.right);
  EXPECT_LE(drawn.bottom, area.bottom);
  EXPECT_EQ(dc.FillsOf(RGB(0, 0, 255)).size(), 3u);
  // The sample has to contain both a positive and a negative bonus green, or one of the three bar
  // colours would be missing.
  EXPECT_FALSE(dc.FillsOf(kGreen).empty());
  EXPECT_FALSE(dc.FillsOf(kBonus).empty());
  EXPECT_FALSE(dc.FillsOf(kLost).empty());
  EXPECT_FALSE(dc.LinesOf(kGreen).empty());  // intergreen connectors
  EXPECT_NE(dc.FindText("Link Number"), nullptr);
}
