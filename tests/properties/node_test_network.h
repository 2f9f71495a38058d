#pragma once
// A small network for the node pane and dialog tests: two flow groups (AM peak, 60 s, current;
// PM peak, 90 s), signalled node 3 with signal-controlled links 31 and 32 running in two stages
// of minimum 5 s (offset 10 in AM, 20 in PM), node 7 not signalled with link 71, signalled node
// 12 without links or stages, and node 20 whose type is not set.
#include "../cards/document_fixture.h"
#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace node_test_network {

inline void Build(CKelvorNetwork& net) {
  CFlowGroup* am = net.GetFlowGroups().GetFlowGroup(1);
  am->SetTitle("AM peak");
  am->SetColour(RGB(220, 60, 40));
  CFlowGroup* pm = net.GetFlowGroups().InsertFlowGroup(2, -1, true);
  pm->SetTitle("PM peak");
  pm->SetColour(RGB(40, 110, 220));
  net.SetCycleTime(am->GetId(), 60, false);
  net.SetCycleTime(pm->GetId(), 90, false);
  net.SetCurrentFlowGroup(am);

  CKelvorNode* n3 = net.GetNodes()->AddNode(3, NodeTypeSignalled);
  n3->GetGraphics().SetCentre(1000, 1000);
  CMasterLink* l31 = document_fixture::MajorAt(net, 31, n3);
  CMasterLink* l32 = document_fixture::MajorAt(net, 32, n3);
  l31->SetControlType(ControlSignal, false);
  l32->SetControlType(ControlSignal, false);
  CSignalNodeControl* control = n3->GetSignalNodeControl();
  CStage* s1 = control->GetStages().InsertStage(1);
  CStage* s2 = control->GetStages().InsertStage(2);
  s1->AddLink(l31, false);
  s2->AddLink(l32, false);
  s1->SetMinimum(5);
  s2->SetMinimum(5);
  for (CFlowGroup* group : {am, pm}) {
    CStageSequence& sequence = *control->GetSequence(group->GetId());
    sequence.InsertStageRun(1, s1, 30, false);
    sequence.InsertStageRun(2, s2, 30, false);
    sequence.SetOffset(group == am ? 10 : 20);
    sequence.FitLengthsToCycleTime();
    sequence.RebuildLinkRuns();
  }

  CKelvorNode* n7 = net.GetNodes()->AddNode(7, NodeTypeNotSignalled);
  n7->GetGraphics().SetCentre(3000, 1000);
  document_fixture::MajorAt(net, 71, n7);
  net.GetNodes()->AddNode(12, NodeTypeSignalled)->GetGraphics().SetCentre(5000, 1000);
  net.GetNodes()->AddNode(20, NodeTypeUnset)->GetGraphics().SetCentre(7000, 1000);
}

}  // namespace node_test_network
