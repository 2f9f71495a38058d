// The stage sequence view's arithmetic without a display: where a dragged run goes, where a
// stage dropped into a gap is inserted, and what each run's box shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "logging_dc.h"
#include "model/preferences.h"
#include "signal_fixture.h"
#include "viewcore/sample_stage_node.h"
#include "viewcore/stage_sequence_view_renderer.h"

namespace {

// Stages 1 to 4 of minimum 5 running in that order, 15 s each in a 60 s cycle.
class StageSequenceReorder : public SignalTest {
protected:
  void SetUp() override {
    SignalTest::SetUp();
    for (int i = 1; i <= 4; ++i) {
      CMasterLink* link = SigLink(i);
      stages.push_back(Stage(5));
      stages.back()->AddLink(link, false);
    }
    Runs(stages, {15, 15, 15, 15});
    LayOutSampleJunction(*node, 2000, 1000);
  }
  std::vector<int> Order() {
    std::vector<int> order;
    CStageSequence::CStageRunIter it(Seq());
    for (CStageRun* r = it.First(); r; r = it.Next()) order.push_back(r->GetStage()->GetNumber());
    return order;
  }
  std::vector<CStage*> stages;
};

}  // namespace

TEST_F(StageSequenceReorder, DraggedRunLandsInTheGapOrStaysNextToItself) {
  // The gap's number is the position of the box left of it (0 before the first box).
  const struct {
    int run;
    int gap;
    int target;  // 0: nothing moves
    std::vector<int> order;
  } cases[] = {
      {2, 3, 3, {1, 3, 2, 4}}, {2, 1, 0, {1, 2, 3, 4}}, {2, 2, 0, {1, 2, 3, 4}}, {3, 0, 1, {3, 1, 2, 4}},
      {1, 4, 4, {2, 3, 4, 1}}, {4, 0, 1, {4, 1, 2, 3}}, {4, 4, 0, {1, 2, 3, 4}}, {1, 0, 0, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "run " << c.run << " gap " << c.gap);
    Runs(stages, {15, 15, 15, 15});
    CStageSequenceViewRenderer row(&Seq(), CRect{0, 0, 100, 100});
    const int target = StageRunReorderTarget(c.run, row.PositionAtGap(c.gap));
    EXPECT_EQ(target, c.target);
    if (target != 0) {
      EXPECT_TRUE(Seq().GetStageRun(c.run)->MoveToPosition(target, true));
    }
    EXPECT_EQ(Order(), c.order);
  }
}

TEST_F(StageSequenceReorder, DropPositionAndBoxesOfTheRuns) {
  CStageSequenceViewRenderer row(&Seq(), StageBoxArea(node, false));
  row.topMarginPixels = row.bottomMarginPixels = 22;
  CLoggingDC dc;
  row.SetDC(&dc);
  EXPECT_EQ(row.GetBoxCount(1), 4);
  EXPECT_EQ(row.PositionAtGap(0), 0);
  EXPECT_EQ(row.PositionAtGap(2), 2);
  EXPECT_EQ(row.PositionAtGap(9), 0);
  // A stage dropped into gap 2 goes to position 3; into gap 0 to the front.
  EXPECT_EQ(StageSequenceDropPosition(row.PositionAtGap(2)), 3);
  EXPECT_EQ(StageSequenceDropPosition(row.PositionAtGap(0)), 1);

  // Run 3's box: stage number above, the run's minimum length below, the sequence's colours.
  Seq().GetStageRun(3)->GetStage()->SetMinimum(9);
  row.selectedElement = Seq().GetStageRun(3);
  std::unique_ptr<CGridBoxRenderer> box = row.CreateBoxRenderer(3, 1);
  auto* stage = dynamic_cast<CStageRenderer*>(box.get());
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->headingText, "3");
  EXPECT_EQ(stage->captionText, std::to_string(Seq().GetStageRun(3)->GetMinimumLength()));
  EXPECT_EQ(stage->frameColour, RGB(255, 0, 0));
  EXPECT_EQ(dynamic_cast<CStageRenderer*>(row.CreateBoxRenderer(2, 1).get())->frameColour, RGB(0, 0, 0));
  const CPreferences& p = Preferences();
  EXPECT_EQ(stage->showRunningLinks, p.DefStageSequenceDrawRunningLinks != 0);
  EXPECT_EQ(stage->runningLinkColour, static_cast<COLORREF>(p.DefStageSequenceRunningLinkColour));
  for (bool shown : {stage->showAvailableLinks, stage->showDelayBlockedLinks, stage->showBonusBlockedLinks,
                     stage->showIntergreenBlockedLinks})
    EXPECT_EQ(shown, p.DefStageSequenceDrawNonRunningLinks != 0);
  EXPECT_EQ(stage->intergreenBlockedLinkColour, static_cast<COLORREF>(p.DefStageSequenceNonRunningLinkColour));
  EXPECT_EQ(stage->extendTop, row.GetTopMargin());
  EXPECT_EQ(stage->extendBottom, row.GetBottomMargin());

  // Drawn: the non-running links are off by default, so only the running link's number and the
  // node's number appear in each box.
  row.Draw();
  std::vector<std::string> texts;
  for (const CLoggedCall& c : dc.Drawn("text")) texts.push_back(c.text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "3"), 2);  // heading of box 3 and link 3
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "9"), 1);  // run 3's caption
}
