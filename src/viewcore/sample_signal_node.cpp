/*
 * Builds one signalled node in a network, complete with stages, links, intergreens, delays, bonus
 * greens and a stage sequence. Each step rests on earlier ones: the flow group comes before the
 * node, the stages before the links that run in them, and the links must be in their stages before
 * intergreens and stage changes can be judged. A link's stages follow from its index and the stage
 * count alone.
 */
#include "viewcore/sample_signal_node.h"

#include <vector>

#include "model/kelvor_network.h"
#include "model/link_controls.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace {

// The stage in which the link of that index (from 0) first runs, from 1.
int FirstStageOf(int index, int stageCount) { return index % stageCount + 1; }

// True for indices 1, 4, 7 and so on; the caller ignores it when there are only two stages.
bool RunsInTwoStages(int index) { return index % 3 == 1; }

}  // namespace

CSampleSignalNode BuildSampleSignalNode(CKelvorNetwork& network, const CSampleSignalNodeShape& def) {
  CSampleSignalNode result;
  CFlowGroups& groups = network.GetFlowGroups();
  CFlowGroup* group = groups.GetCount() > 0 ? groups.GetFlowGroup(1) : groups.InsertFlowGroup(1, -1, true);
  result.flowGroupId = group->GetId();
  network.SetCycleTime(result.flowGroupId, def.cycleTime, false);
  CKelvorNode* node = network.GetNodes()->AddNode(def.nodeNumber, NodeTypeSignalled);
  result.node = node;
  CSignalNodeControl* control = node->GetSignalNodeControl();

  // Index s - 1 holds stage s. Stage numbers count from 1 throughout, so each lookup below
  // converts.
  std::vector<CStage*> stages;
  for (int s = 1; s <= def.stageCount; ++s) {
    CStage* stage = control->GetStages().InsertStage(s);
    stage->SetMinimum(7);
    stages.push_back(stage);
  }
  std::vector<CMasterLink*> links;
  for (int i = 0; i < def.linkCount; ++i) {
    CMasterLink* link = network.GetLinks()->CreateMajorLink(def.firstLinkNumber + i);
    node->GetLinksAtNode()->AddLink(link);
    link->SetControlType(ControlSignal, false);
    const int first = FirstStageOf(i, def.stageCount);
    stages[std::size_t(first - 1)]->AddLink(link, false);
    // first counts from 1, so first % stageCount is already the index of the following stage,
    // wrapping at the end: with four stages, link index 7 starts in stage 4 and also runs in stage
    // 1. With two stages a second one would leave the link running all the time.
    if (RunsInTwoStages(i) && def.stageCount > 2)
      stages[std::size_t(first % def.stageCount)]->AddLink(link, false);
    links.push_back(link);
  }
  // Intergreens of 4 to 6 s between every two links that share no stage.
  for (CMasterLink* from : links)
    for (CMasterLink* to : links) {
      if (from == to) continue;
      bool together = false;
      for (CStage* stage : stages) together = together || (stage->IsLinkRunning(from) && stage->IsLinkRunning(to));
      // Numbers 11 and 12 add up to 23, and 4 + 23 % 3 gives 6 s. The sum ignores direction, so
      // both orders of a pair get the same value.
      if (!together)
        control->GetLinkIntergreens().SetIntergreen(from, to, 4 + (from->GetNumber() + to->GetNumber()) % 3, false);
    }

  // Each value goes on the change at which its link starts (or, for an end bonus, stops).
  auto before = [&](int stage) { return stages[std::size_t((stage + def.stageCount - 2) % def.stageCount)]; };
  // Like before, takes a stage number from 1 and wraps: with three stages, after(3) is index 0,
  // stage 1, and before(1) is index (1 + 3 - 2) % 3 = 2, stage 3.
  auto after = [&](int stage) { return stages[std::size_t(stage % def.stageCount)]; };
  // Adds a value only where the link gains or loses green between two different stages; for any
  // other change the list stays untouched.
  auto addAt = [&](CLinkDelays& list, CStage* from, CStage* to, CKelvorLink* link, int value) {
    const int state = CSignalNodeControl::GetLinkChangeState(from, to, link);
    if (from != to && (state == LinkGains || state == LinkLoses)) list.AddDelay(from, to, link)->SetValue(value);
  };
  if (def.linkCount >= 1 && def.stageCount >= 2)
    addAt(control->GetBonusGreens(), before(1), stages[0], links[0], 3);
  if (def.linkCount >= 2 && def.stageCount >= 2) {
    const int first = FirstStageOf(1, def.stageCount);
    addAt(control->GetLinkDelays(), before(first), stages[std::size_t(first - 1)], links[1], 2);
  }
  // With three or more stages this link starts in stage 3 and has no second stage, so its first
  // stage is also its last and the change after it is where the link stops.
  if (def.linkCount >= 3 && def.stageCount >= 3) {
    const int last = FirstStageOf(2, def.stageCount);
    addAt(control->GetBonusGreens(), stages[std::size_t(last - 1)], after(last), links[2], -2);
  }

  CStageSequence& sequence = *control->GetSequence(result.flowGroupId);
  for (int s = 1; s <= def.stageCount; ++s) sequence.InsertStage(s, stages[std::size_t(s - 1)]);
  sequence.SetOffset(def.offset);
  // Comes last, when the stages and the offset are all in the sequence.
  sequence.RebuildLinkRuns();
  return result;
}
