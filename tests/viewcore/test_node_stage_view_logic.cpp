// The node selector's entries, the stage timings view's titles and interval box, and the hit
// test and drag step of a stage change.
#include "model/nodes.h"
#include "viewcore/node_stage_view_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kelvor_network.h"
#include "model/stage_sequence.h"
#include "model/signal_node_control.h"
#include "timings_test_support.h"
#include "viewcore/sample_signal_node.h"
#include "viewcore/stage_timings_data_providers.h"

namespace {

std::vector<std::string> Texts(const CNodeSelectorList& list) {
  std::vector<std::string> texts;
  for (const auto& e : list.entries) texts.push_back(e.text);
  return texts;
}

TEST(NodeSelectorList, ListsSignalledNodesAndMarksTheKey) {
  CKelvorNetwork network(true);
  CKelvorNodes* nodes = network.GetNodes();
  CKelvorNode* n3 = nodes->AddNode(3, NodeTypeSignalled);
  nodes->AddNode(5, NodeTypeNotSignalled);
  nodes->AddNode(8, NodeTypeSignalled);
  nodes->AddNode(9, NodeTypeUnset);

  const CNodeSelectorList none = BuildNodeSelectorList(nodes, -1, nullptr);
  EXPECT_EQ(Texts(none), (std::vector<std::string>{"Currently Selected Node (None)", "Locked to Node 3",
                                                   "Locked to Node 8"}));
  EXPECT_EQ(none.entries[0].data, -1);
  EXPECT_EQ(none.entries[2].data, 8);
  EXPECT_EQ(none.selected, 0);

  const struct {
    int key;
    const CKelvorNode* selectedNode;
    std::string first;
    int selected;
  } cases[] = {
      {-1, n3, "Currently Selected Node (3)", 0},
      {8, n3, "Currently Selected Node (3)", 2},
      {3, nullptr, "Currently Selected Node (None)", 1},
      {5, nullptr, "Currently Selected Node (None)", -1},   // locked to a node that is not signalled
      {42, nullptr, "Currently Selected Node (None)", -1},  // locked to a node that is gone
  };
  for (const auto& c : cases) {
    const CNodeSelectorList list = BuildNodeSelectorList(nodes, c.key, c.selectedNode);
    EXPECT_EQ(list.entries.front().text, c.first) << c.key;
    EXPECT_EQ(list.selected, c.selected) << c.key;
    EXPECT_EQ(list.entries.size(), 3u) << c.key;
  }

  // A node that stops being signalled drops out at the next refill.
  n3->SetNodeType(NodeTypeNotSignalled);
  EXPECT_EQ(Texts(BuildNodeSelectorList(nodes, 3, nullptr)),
            (std::vector<std::string>{"Currently Selected Node (None)", "Locked to Node 8"}));
  EXPECT_EQ(BuildNodeSelectorList(nullptr, -1, nullptr).entries.size(), 1u);
}

TEST(StageTimingsViewTitle, FourForms) {
  CKelvorNetwork network(true);
  CKelvorNode* node = network.GetNodes()->AddNode(12, NodeTypeSignalled);
  EXPECT_EQ(StageTimingsViewTitle(-1, node), "Stage Timings View: Currently Selected Node (12)");
  EXPECT_EQ(StageTimingsViewTitle(-1, nullptr), "Stage Timings View: Currently Selected Node (None)");
  EXPECT_EQ(StageTimingsViewTitle(12, node), "Stage Timings View: Node 12");
  EXPECT_EQ(StageTimingsViewTitle(12, nullptr), "Stage Timings View: No Node");
}

TEST(TimeScaleInterval, ParsedWithOverflowChecks) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"5", 5},   {" 12 ", 12}, {"+7", 7},          {"0", 1},           {"-3", 1},
               {"", 1},    {"abc", 1},   {"4x", 1},          {"2147483647", 2147483647},
               {"2147483648", 1},        {"99999999999999999999", 1}, {"-99999999999999999999", 1}};
  for (const auto& c : cases) EXPECT_EQ(ParseTimeScaleInterval(c.text), c.value) << c.text;
}

// A renderer on the view's area of a 3-stage sample node, as the view makes it.
struct CSampleScene {
  CKelvorNetwork network{true};
  CSampleSignalNode sample;
  CStageSequence* sequence = nullptr;
  CSampleScene() {
    CSampleSignalNodeShape def;
    def.offset = 8;
    sample = BuildSampleSignalNode(network, def);
    sequence = sample.node->GetSignalNodeControl()->GetSequence(sample.flowGroupId);
  }
};

const CRect kArea{0, 0, 1500, 1000};

TEST(StageRunHitTest, FindsEachRunByItsBoxAndGivesTheGrabOffset) {
  CSampleScene scene;
  CNodeStageViewRendererDataProvider provider(scene.sample.node, scene.sample.flowGroupId);
  CSignalTimingsRenderer renderer(kArea, &provider);
  const int cycle = provider.GetCycleTime(1);
  ASSERT_EQ(provider.GetStageRunCount(1), 3);
  for (int run = 1; run <= 3; ++run) {
    const CRect box = renderer.GetStageRunBoxRect(1, run).Normalized();
    const CPoint point{box.left + 2, (box.top + box.bottom) / 2};
    int offset = 99;
    EXPECT_EQ(FindStageRunAtPoint(renderer, provider, point, offset), run);
    EXPECT_EQ(offset, renderer.XFromTime(1, provider.GetStageRunStart(1, run), 0, cycle) - point.x);
    // Dropping the grabbed point where it was gives the run's own start back.
    EXPECT_EQ(StageDragTime(renderer, point.x, offset, cycle), provider.GetStageRunStart(1, run));
  }
  int offset = 99;
  const CRect plot = renderer.GetPlotRect(1);
  EXPECT_EQ(FindStageRunAtPoint(renderer, provider, {plot.left + 5, plot.bottom - 5}, offset), 0);
  EXPECT_EQ(offset, 0);
}

TEST(StageRunHitTest, BoxDrawnLastWinsAndAnEmptySequenceFindsNothing) {
  CFakeTimingsProvider provider;
  CFakeDiagram diagram;
  diagram.runs = {{20, 1, 0, 0}, {20, 2, 30, 5}, {50, 3, 30, 5}};
  provider.diagrams.push_back(diagram);
  CSignalTimingsRenderer renderer(kArea, &provider);
  const CRect box = renderer.GetStageRunBoxRect(1, 1).Normalized();
  int offset = 0;
  // Runs 1 and 2 start together: run 2 is drawn after run 1, so its box is found.
  EXPECT_EQ(FindStageRunAtPoint(renderer, provider, {(box.left + box.right) / 2, box.top + 1}, offset), 2);

  provider.diagrams[0].runs.clear();
  CSignalTimingsRenderer empty(kArea, &provider);
  offset = 7;
  EXPECT_EQ(FindStageRunAtPoint(empty, provider, {(box.left + box.right) / 2, box.top + 1}, offset), 0);
  EXPECT_EQ(offset, 0);
}

TEST(StageDrag, TimeIsRoundedAndHeldWithinTheCycle) {
  CSampleScene scene;
  CNodeStageViewRendererDataProvider provider(scene.sample.node, scene.sample.flowGroupId);
  CSignalTimingsRenderer renderer(kArea, &provider);
  const int cycle = provider.GetCycleTime(1);
  const CRect plot = renderer.GetPlotRect(1);
  EXPECT_EQ(StageDragTime(renderer, plot.right + 500, 0, cycle), cycle);
  EXPECT_EQ(StageDragTime(renderer, plot.left - 500, 0, cycle), 0);
  EXPECT_EQ(StageDragTime(renderer, renderer.XFromTime(1, 17, 0, cycle), 0, cycle), 17);
  EXPECT_EQ(StageDragTime(renderer, renderer.XFromTime(1, 17.6, 0, cycle), 0, cycle), 18);

  // The time cursor shows over the rows but not over the stage strip or below the diagram.
  const CRect line = renderer.GetTimeCursorLine(1).Normalized();
  const int x = renderer.XFromTime(1, 30, 0, cycle);
  EXPECT_EQ(TimeCursorSecondAt(renderer, {x, (line.top + line.bottom) / 2}, cycle), 30);
  EXPECT_EQ(TimeCursorSecondAt(renderer, {x, line.top}, cycle), 30);
  const CRect strip = renderer.GetStageRunBoxRect(1, 1).Normalized();
  EXPECT_EQ(TimeCursorSecondAt(renderer, {x, (strip.top + strip.bottom) / 2}, cycle), -1);
  EXPECT_EQ(TimeCursorSecondAt(renderer, {x, line.bottom + 10}, cycle), -1);
  EXPECT_EQ(TimeCursorSecondAt(renderer, {plot.right + 500, (line.top + line.bottom) / 2}, cycle), -1);
}

std::vector<int> Starts(const CStageSequence& sequence) {
  std::vector<int> starts;
  for (int p = 1; p <= sequence.GetCount(); ++p) starts.push_back(sequence.GetStageRun(p)->GetStartTime());
  return starts;
}

TEST(StageDrag, StepMovesOneChangeOrWithShiftTheWholeSequence) {
  CSampleScene scene;
  CStageSequence& sequence = *scene.sequence;
  const std::vector<int> before = Starts(sequence);
  const int start1 = before[0];

  // The change into run 1 (the offset) moves 7 s later and back; run 3 before it grows.
  EXPECT_TRUE(ApplyStageDragStep(sequence, 1, start1 + 7, false));
  EXPECT_EQ(sequence.GetStageRun(1)->GetStartTime(), start1 + 7);
  EXPECT_EQ(Starts(sequence)[1], before[1]);
  EXPECT_TRUE(ApplyStageDragStep(sequence, 1, start1, false));
  EXPECT_EQ(Starts(sequence), before);
  // Run 2 (13 s, minimum 7) cannot lose 7 s: the sequence refuses and nothing changes.
  const int start2 = before[1];
  EXPECT_FALSE(ApplyStageDragStep(sequence, 2, start2 + 7, false));
  EXPECT_EQ(Starts(sequence), before);
  EXPECT_FALSE(ApplyStageDragStep(sequence, 2, start2, false));  // no move, no change
  EXPECT_FALSE(ApplyStageDragStep(sequence, 9, 3, false));       // no such run

  // Shift: every change moves by the same amount and the offset wraps within the cycle.
  const int cycle = sequence.GetCycleTime();
  const int start3 = before[2];
  const int step = cycle - start3 + 4;  // past the end of the cycle
  EXPECT_TRUE(ApplyStageDragStep(sequence, 3, start3 + step, true));
  const std::vector<int> shifted = Starts(sequence);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(shifted[i], CStageSequence::NormaliseTime(before[i] + step, cycle)) << i;
  EXPECT_GE(sequence.GetOffset(), 0);
  EXPECT_LT(sequence.GetOffset(), cycle);
}

}  // namespace
