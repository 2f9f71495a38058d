#pragma once
// A signalled node for the link delay and bonus green tests: node 5 with three stages of minimum
// 5 s, stage 1 running major link 14, stage 2 link 12 (with its minor link 13), stage 3 link 16;
// so at every change one link loses right of way and one gains it. Flow groups AM peak (60 s,
// current) and PM peak (90 s) when the network has the document's first flow group.
#include "../cards/document_fixture.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace delay_test_network {

inline CKelvorNode* Build(CKelvorNetwork& net) {
  std::vector<CFlowGroup*> groups;
  if (CFlowGroup* am = net.GetFlowGroups().GetFlowGroup(1)) {
    am->SetTitle("AM peak");
    CFlowGroup* pm = net.GetFlowGroups().InsertFlowGroup(2, -1, true);
    pm->SetTitle("PM peak");
    net.SetCycleTime(am->GetId(), 60, false);
    net.SetCycleTime(pm->GetId(), 90, false);
    net.SetCurrentFlowGroup(am);
    groups = {am, pm};
  }
  CKelvorNode* node = net.GetNodes()->AddNode(5, NodeTypeSignalled);
  node->GetGraphics().SetCentre(1000, 1000);
  CMasterLink* links[3];
  int numbers[3] = {14, 12, 16};
  for (int i = 0; i < 3; ++i) {
    links[i] = document_fixture::MajorAt(net, numbers[i], node);
    links[i]->SetControlType(ControlSignal, false);
  }
  document_fixture::MinorOf(net, 13, links[1]);
  CSignalNodeControl* control = node->GetSignalNodeControl();
  for (int i = 0; i < 3; ++i) {
    CStage* stage = control->GetStages().InsertStage(i + 1);
    stage->AddLink(links[i], false);
    stage->SetMinimum(5);
  }
  for (CFlowGroup* group : groups) {
    CStageSequence& sequence = *control->GetSequence(group->GetId());
    for (int i = 0; i < 3; ++i) sequence.InsertStageRun(i + 1, control->GetStages().GetStage(i + 1), 20, false);
    sequence.FitLengthsToCycleTime();
    sequence.RebuildLinkRuns();
  }
  return node;
}

inline CStage* Stage(CKelvorNode* node, int number) { return node->GetSignalNodeControl()->GetStages().GetStage(number); }
inline CKelvorLink* Link(CKelvorNetwork& net, int number) { return net.GetLinks()->FindLink(number); }

}  // namespace delay_test_network
