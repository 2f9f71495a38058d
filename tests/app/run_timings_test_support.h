#pragma once
// What a TRANSYT run writes back into the network, for tests that run TRANSYT through the program.
#include <vector>

#include "document/kelvor_doc.h"
#include "model/kelvor_network.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"

// The offsets of the signalled nodes in the current flow group, in node order: what a run's
// timings write back.
inline std::vector<int> Offsets(CKelvorDoc* doc) {
  CKelvorNetwork& net = doc->GetNetwork();
  std::vector<int> offsets;
  for (const auto& [number, node] : net.GetNodes()->ByNumber())
    if (CSignalNodeControl* control = static_cast<CKelvorNode*>(node)->GetSignalNodeControl())
      offsets.push_back(control->GetSequence(net.GetCurrentFlowGroupId())->GetOffset());
  return offsets;
}
