#pragma once
// What the cycle-time optimisation window's tests share: a row of signalled nodes that the
// stand-in TRANSYT runs, and a way to make a node refuse double cycling.
#include "../cards/document_fixture.h"
#include "document/kelvor_doc.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/stage_sequence.h"

// Gives node n of the fixture two more stages (links n*10 and n*10+2 again), four in all: too
// many for double cycling under TRANSYT 11.
inline void AddTwoStages(CKelvorNetwork& net, int n, int fg) {
  CSignalNodeControl* control = net.GetNodes()->FindNode(n)->GetSignalNodeControl();
  CStage* s3 = control->GetStages().InsertStage(3);
  CStage* s4 = control->GetStages().InsertStage(4);
  s3->AddLink(net.GetLinks()->FindLink(n * 10), false);
  s4->AddLink(net.GetLinks()->FindLink(n * 10 + 2), false);
  CStageSequence& sequence = *control->GetSequence(fg);
  sequence.InsertStageRun(3, s3, 20, false);
  sequence.InsertStageRun(4, s4, 20, false);
  sequence.FitLengthsToCycleTime();
  sequence.RebuildLinkRuns();
}

// Replaces the document's network by `nodes` signalled nodes in a row (document_fixture's large
// network of one flow group) whose connectors carry the cruise value TRANSYT needs.
inline void BuildRunnableRow(CKelvorDoc& doc, int nodes) {
  CKelvorDocContent& content = doc.GetDocData().GetContent();
  content.Reset();
  document_fixture::BuildLargeNetwork(content, nodes, 1);
  CKelvorNetwork& net = doc.GetNetwork();
  const int fg = net.GetCurrentFlowGroupId();
  for (const auto& [key, connector] : net.GetLinkConnectors()->Entries())
    static_cast<CKelvorLinkConnector*>(connector)->SetCruiseSpeedOrTime(fg, 20, false);
}
