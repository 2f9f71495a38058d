#pragma once
// Documents built in memory for the writer and loader tests and the benchmark: a small one that
// holds every kind of card, and a large signalled network.
#include <string>

#include "cards/kelvor_doc_content.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_key_graphics.h"
#include "model/signal_node_control.h"
#include "printing/print_pages.h"

namespace document_fixture {

inline CMasterLink* MajorAt(CKelvorNetwork& net, int number, CKelvorNode* node) {
  CMasterLink* link = net.GetLinks()->CreateMajorLink(number);
  if (node) node->GetLinksAtNode()->AddLink(link);
  link->GetGraphics().SetStartPoint(100.0 * number + 0.7, -50.0 * number - 0.3, false);
  link->GetGraphics().SetEndPoint(100.0 * number + 400.0, 300.0, false);
  link->SetLength(50 + number, false);
  link->SetStopWeight(100, false);
  link->SetDelayWeight(100, false);
  link->SetPlatoonDispersionFactor(35, false);
  link->SetQueueLimit(20, false);
  link->SetQueuePenalty(5, false);
  link->SetDescription("Link " + std::to_string(number));
  return link;
}

inline CChildLink* MinorOf(CKelvorNetwork& net, int number, CMasterLink* master) {
  CChildLink* link = net.GetLinks()->CreateMinorLink(number);
  master->GetChildLinks().AddChildLink(link);
  if (master->GetNode()) master->GetNode()->GetLinksAtNode()->AddLink(link);
  link->SetLength(40, false);
  link->SetDescription("Minor " + std::to_string(number));
  return link;
}

inline void Flows(CKelvorLink& link, int flowGroupId, int flow) {
  CLinkFlowGroup* record = link.GetOrCreateFlowGroup(flowGroupId);
  record->m_totalFlow = flow;
  record->m_uniformFlow = flow / 4;
  record->m_cruise = 12;
  record->m_busSpeed = 30;
}

inline void Parameters(CKelvorNetwork& net) {
  const int values[CKelvorNetwork::kStoredParameterCount] = {3600, 2, 3, 1, 1, 110, 95, 0, 2, 1420,
                                                               260,  1, 2, 3, 4, 5, 575, 1850};
  net.StoreParameters(values);
  net.m_piOptionA = false;
}

// A small document with every kind of card the writer produces (stored results aside).
inline void BuildRichDocument(CKelvorDocContent& doc) {
  CKelvorNetwork& net = doc.GetNetwork();
  Parameters(net);
  net.GetNetworkGraphics().SetGridSize(250, false);
  CNetworkInformation& info = net.GetInformation();
  info.m_projectName = "Ring road";
  info.m_location = "Caf\xC3\xA9 corner";
  info.m_title = "Morning and evening";
  info.m_notes = "First line\r\nSecond line";
  info.m_author = "A. Planner";

  CFlowGroup* am = net.GetFlowGroups().InsertFlowGroup(1, -1, true);
  CFlowGroup* pm = net.GetFlowGroups().InsertFlowGroup(2, -1, true);
  am->SetTitle("AM peak");
  am->SetDescription("Weekday 08:00");
  am->SetColour(0x0000FF);
  pm->SetTitle("PM peak");
  net.SetCycleTime(am->GetId(), 90, false);
  net.SetCycleTime(pm->GetId(), 100, false);
  net.SetCurrentFlowGroup(pm);

  CKelvorNode* n1 = net.GetNodes()->AddNode(1, NodeTypeSignalled);
  n1->GetGraphics().SetCentre(1234.6, -987.2);
  n1->GetGraphics().SetDiameter(180, false);
  CKelvorNode* n2 = net.GetNodes()->AddNode(2, NodeTypeNotSignalled);
  n2->GetGraphics().SetCentre(5000, 5000);

  CMasterLink* l10 = MajorAt(net, 10, n1);
  l10->SetControlType(ControlSignalAndGiveWay, true);
  l10->SetSaturationFlow(1900, false);
  l10->GetSignalControl()->SetMinimumGreen(9, false);
  l10->GetSignalControl()->SetIgnoreMinGreenInConsecutiveStages(false, false);
  l10->GetPriorityLinkControl()->SetOpposingLink(1, 20, 40);
  l10->GetPriorityLinkControl()->SetMaxOpposedFlow(1200, false);
  l10->GetPriorityLinkControl()->SetPercentGivingWayToFirst(pm->GetId(), 35, false);
  l10->GetFlareControl()->SetFlareSatFlow(0, 1700, false);
  l10->GetFlareControl()->SetFlareLength(am->GetId(), 0, 4, false);
  l10->GetFlareControl()->SetFlareLength(pm->GetId(), 0, 6, false);
  CChildLink* l11 = MinorOf(net, 11, l10);
  MinorOf(net, 12, l10);
  l10->GetChildLinks().SetMasterPosition(1, false);
  l10->GetGraphics().UpdateSharedLinkLines();
  CMasterLink* l20 = MajorAt(net, 20, n1);
  l20->SetControlType(ControlSignal, false);
  l20->SetSaturationFlow(1800, false);
  CMasterLink* l30 = MajorAt(net, 30, n2);
  l30->SetControlType(ControlBottleneck, false);
  l30->SetSaturationFlow(2000, false);
  l30->SetExcludeIfNoGreen(true, false);
  CMasterLink* l40 = MajorAt(net, 40, nullptr);
  l40->SetIgnoreInTotals(true);
  l40->SetPedestrian(true);
  for (CKelvorLink* link : {(CKelvorLink*)l10, (CKelvorLink*)l11, (CKelvorLink*)l20, (CKelvorLink*)l30}) {
    Flows(*link, am->GetId(), 600 + link->GetNumber());
    Flows(*link, pm->GetId(), 700 + link->GetNumber());
  }

  CSignalNodeControl* control = n1->GetSignalNodeControl();
  CStage* s1 = control->GetStages().InsertStage(1);
  CStage* s2 = control->GetStages().InsertStage(2);
  s1->AddLink(l10, false);
  s2->AddLink(l20, false);
  s1->SetMinimum(7);
  control->GetLinkIntergreens().SetIntergreen(l10, l20, 5, false);
  control->GetLinkIntergreens().SetIntergreen(l20, l10, 6, false);
  control->GetLinkDelays().AddDelay(s1, s2, l10)->SetValue(2);
  control->GetBonusGreens().AddDelay(s2, s1, l20)->SetValue(-1);
  CPhases& phases = control->GetPhaseConversionData().GetPhases();
  phases.InsertPhase(2);
  control->GetPhaseConversionData().GetPhaseIntergreens().SetIntergreen(phases.GetPhase(1), phases.GetPhase(2), 4, false);
  control->GetPhaseConversionData().GetPhasesRunningLinks().SetLinkPhases(
      l10, PhaseSet{{phases.GetPhase(1)->GetId(), phases.GetPhase(1)}}, false);
  for (CFlowGroup* group : {am, pm}) {
    CStageSequence& sequence = *control->GetSequence(group->GetId());
    sequence.InsertStageRun(1, s1, 40, false);
    sequence.InsertStageRun(2, s2, 30, false);
    sequence.SetOffset(group == am ? 5 : 17);
    sequence.FitLengthsToCycleTime();
    sequence.RebuildLinkRuns();
  }

  CKelvorLinkConnector* c1 = net.GetLinkConnectors()->AddConnector(l10, l30);
  c1->GetOrCreateFlowGroup(am->GetId())->m_flow = 300;
  net.GetLinkConnectors()->AddConnector(l20, l30)->GetOrCreateFlowGroup(pm->GetId())->m_bus = true;

  net.GetNodeList().AddNode(1, true, false);
  net.GetHillClimbList().AddIncrement(10, 1, false);
  net.GetHillClimbList().AddIncrement(5, 2, false);
  net.GetHillClimbList().UseDefaultIncrements = false;
  CGraphPlotPage* page = net.GetGraphPlotPages().AddPage();
  page->SetPlotLink(0, l10);
  page->SetPlotLink(3, l30);
  CTDRoute* route = net.GetRoutes().CreateRoute(1);
  route->SetName(" Main road");
  route->AddDownstreamLink(10);
  route->AddDownstreamLink(30);

  CGraphDisplaySettings& graphs = doc.GetGraphSettings();
  graphs.stepOffsets[13] = 4;
  graphs.scales[15] = {0, 5000};
  graphs.autoScale[13] = false;
  graphs.useEffectiveGreens[0] = true;
  graphs.flowProfiles = {3, 250.5, true};

  CLabel* label = doc.GetLabels().InsertLabel(1);
  label->GetBaseLine().SetLineStart(10, 20);
  label->GetBaseLine().SetLineEnd(510, 20);
  label->SetText("North arm");
  label->SetHeight(60);
  label->SetColour(0x00FF00);
  doc.GetLabels().InsertLabel(2)->SetText("South");
  doc.GetLinkTextKey().SetRect(CRect{100, 200, 900, 600});
  doc.ShowLinkTextKey = true;
  CPrintPage* printPage = doc.GetPrintPages().AddPage(1);
  printPage->SetName("Site plan");
  printPage->SetTitleBlockWidth(700);
  doc.GetPrintPages().AddPage(2)->SetOrientation(0);
  doc.GetReportDefinitions().records = {"REPDS    1", "REPD     1    1    0\xAC" "Junction report",
                                        "REPF     1    4    1    0\xAC" "Timings", "RFTIM    1    2    3"};
  doc.Selection = {1, -1};
  doc.SelectedResultSet = 2;
}

// A large network: `nodes` signalled nodes in a row, each with three major links (one with a
// minor link), two stages, intergreens, a lag and a stage sequence in every flow group, and
// connectors from each node's links into the next node's.
inline void BuildLargeNetwork(CKelvorDocContent& doc, int nodes, int flowGroups) {
  CKelvorNetwork& net = doc.GetNetwork();
  std::vector<int> ids;
  for (int g = 1; g <= flowGroups; ++g) {
    CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(g, -1, true);
    group->SetTitle("Flow group " + std::to_string(g));
    net.SetCycleTime(group->GetId(), 90, false);
    ids.push_back(group->GetId());
  }
  net.SetCurrentFlowGroup(net.GetFlowGroups().GetFlowGroup(1));
  CMasterLink* previous = nullptr;
  for (int n = 1; n <= nodes; ++n) {
    CKelvorNode* node = net.GetNodes()->AddNode(n, NodeTypeSignalled);
    node->GetGraphics().SetCentre(300.0 * n, 200.0);
    CMasterLink* links[3];
    for (int k = 0; k < 3; ++k) {
      links[k] = MajorAt(net, n * 10 + k, node);
      links[k]->SetControlType(ControlSignal, false);
      links[k]->SetSaturationFlow(1800 + k, false);
      for (int id : ids) Flows(*links[k], id, 400 + 10 * k);
    }
    CChildLink* minor = MinorOf(net, n * 10 + 3, links[0]);
    for (int id : ids) Flows(*minor, id, 100);
    CSignalNodeControl* control = node->GetSignalNodeControl();
    CStage* s1 = control->GetStages().InsertStage(1);
    CStage* s2 = control->GetStages().InsertStage(2);
    s1->AddLink(links[0], false);
    s1->AddLink(links[1], false);
    s2->AddLink(links[2], false);
    for (int a = 0; a < 2; ++a) {
      control->GetLinkIntergreens().SetIntergreen(links[a], links[2], 5, false);
      control->GetLinkIntergreens().SetIntergreen(links[2], links[a], 5, false);
    }
    control->GetLinkDelays().AddDelay(s1, s2, links[0])->SetValue(2);
    for (int id : ids) {
      CStageSequence& sequence = *control->GetSequence(id);
      sequence.InsertStageRun(1, s1, 45, false);
      sequence.InsertStageRun(2, s2, 45, false);
      sequence.SetOffset(n % 90);
      sequence.RebuildLinkRuns();
    }
    if (previous) {
      for (int k = 0; k < 3; ++k) {
        CKelvorLinkConnector* connector = net.GetLinkConnectors()->AddConnector(previous, links[k]);
        for (int id : ids) connector->GetOrCreateFlowGroup(id)->m_flow = 100;
      }
    }
    previous = links[1];
  }
}

}  // namespace document_fixture
