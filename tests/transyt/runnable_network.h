#pragma once
// A small network TRANSYT (and its stand-in) runs on: in the given flow group, cycle 60, two
// signalled nodes of two stages each (node 1: links 11 and 12, offset 0; node 2: links 21 and
// 22, offset 10), and link 11 feeding link 21.
#include <vector>

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

namespace runnable_network {

inline void BuildSignalledNode(CKelvorNetwork& net, int fg, int number, const std::vector<int>& links, int offset) {
  CKelvorNode* node = net.CreateNode(number, NodeTypeSignalled);
  CSignalNodeControl* control = node->GetSignalNodeControl();
  CStageSequence& sequence = *control->GetSequence(fg);
  while (sequence.GetCount() > 0) sequence.DeleteStageRun(1);
  int place = 0;
  for (int linkNumber : links) {
    CMasterLink* link = net.GetLinks()->CreateMajorLink(linkNumber);
    node->GetLinksAtNode()->AddLink(link);
    link->SetControlType(ControlSignal, false);
    link->SetSaturationFlow(1800, false);
    link->SetLength(200, false);
    link->SetStopWeight(100, false);
    link->SetDelayWeight(100, false);
    link->SetPlatoonDispersionFactor(35, false);
    link->SetTotalFlow(fg, 300 + 100 * place, false);
    link->SetCruiseSpeedOrTime(fg, 15, false);
    CStage* stage = control->GetStages().InsertStage(place + 1);
    stage->AddLink(link, false);
    sequence.InsertStageRun(place + 1, stage, 30, false);
    ++place;
  }
  sequence.SetOffset(offset);
  sequence.RebuildLinkRuns();
}

inline void Build(CKelvorNetwork& net, int fg) {
  net.SetCycleTime(fg, 60, false);
  net.SetNumberOfSteps(fg, 60, false);
  BuildSignalledNode(net, fg, 1, {11, 12}, 0);
  BuildSignalledNode(net, fg, 2, {21, 22}, 10);
  CKelvorLinkConnector* c =
      net.GetLinkConnectors()->AddConnector(net.GetLinks()->FindLink(11), net.GetLinks()->FindLink(21));
  c->SetFlow(fg, 400, false);
  c->SetCruiseSpeedOrTime(fg, 20, false);
}

}  // namespace runnable_network
