/*
 * Chains links into a route, each either plain or leading to a signalled node of its own, and
 * connects each to the one before. The flow group is made and set current first, since the cycle
 * time, the nodes and the connectors all refer to it. BuildSampleSignalNode supplies the signalled
 * nodes, and only the first of the three links it makes for each joins the route.
 */
#include "viewcore/sample_td_route.h"

#include "model/kelvor_network.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"
#include "model/td_routes.h"
#include "viewcore/sample_signal_node.h"

CTDRoute* BuildSampleTDRoute(CKelvorNetwork& network, const CSampleTDRouteShape& shape) {
  CFlowGroups& groups = network.GetFlowGroups();
  CFlowGroup* group = groups.GetCount() > 0 ? groups.GetFlowGroup(1) : groups.InsertFlowGroup(1, -1, true);
  network.SetCurrentFlowGroup(group);
  network.SetCycleTime(group->GetId(), shape.cycleTime, false);

  CTDRoutes& routes = network.GetRoutes();
  CTDRoute* route = routes.CreateRoute(routes.GetCount() + 1);
  CKelvorLink* previous = nullptr;
  int signalled = 0;
  for (int i = 0; i < shape.linkCount; ++i) {
    // The step of 10 leaves room for the three consecutive numbers a signalled node takes: 100 to
    // 102, then 110 to 112.
    const int linkNumber = shape.firstLinkNumber + 10 * i;
    // The first link is never plain. With unsignalledEvery at 3, the links at i = 3, 6, 9 are.
    const bool plain = shape.unsignalledEvery > 0 && i > 0 && i % shape.unsignalledEvery == 0;
    CKelvorLink* link;
    if (plain) {
      link = network.GetLinks()->CreateMajorLink(linkNumber);
    } else {
      CSampleSignalNodeShape node;
      node.nodeNumber = shape.firstNodeNumber + i;
      node.firstLinkNumber = linkNumber;
      node.linkCount = 3;
      node.stageCount = 2 + i % 2;
      node.cycleTime = shape.cycleTime;
      // Spreads the offsets but keeps them within the cycle: at 60 s, i = 4 gives 68 % 60 = 8. The
      // cycle time must not be zero here.
      node.offset = (17 * i) % shape.cycleTime;
      CSampleSignalNode made = BuildSampleSignalNode(network, node);
      // Counts signalled nodes, not links, so plain links do not shift the pattern; the first
      // signalled node is double cycled whenever the option is on.
      if (shape.doubleCycledEvery > 0 && signalled % shape.doubleCycledEvery == 0)
        made.node->GetSignalNodeControl()->GetTimingData(made.flowGroupId)->SetDoubleCycled(true, false);
      ++signalled;
      link = network.GetLinks()->FindLink(linkNumber);
    }
    link->SetLength(120 + 40 * (i % 4), false);
    // The first link has nothing upstream to connect to. The values run 8, 11, 14, 17, 20 and
    // repeat.
    if (previous != nullptr)
      network.GetLinkConnectors()->AddConnector(previous, link)->SetCruiseSpeedOrTime(group->GetId(), 8 + 3 * (i % 5),
                                                                                       false);
    route->AddDownstreamLink(linkNumber);
    previous = link;
  }
  return route;
}
