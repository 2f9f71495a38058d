/*
 * Fills documents with known content through the model's own calls, for tests that need a document
 * to work on. One builder makes a small network with varied settings, the other a regular grid of
 * any size, and a third function adds labels, routes, phases and results on top of that grid. They
 * share small helpers that create a link with its basic values and set its flows. Order matters
 * throughout: flow groups come before nodes, links before the stages and connectors that point at
 * them, and the grid before its additions.
 */
#include "document_fixture.h"

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/signal_node_control.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"

namespace document_fixture {

// Creates a major link whose position and length follow from its number: link 10 starts at
// (1000.7, -500.3), ends at (1400, 300) and has length 60. The start has fractions, so rounding of
// coordinates shows in the result. A null node is allowed and leaves the link without one.
CMasterLink* MajorAt(CKelvorNetwork& net, int number, CKelvorNode* node) {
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

// Attaches a minor link to its master and puts it at the master's node. The master must therefore
// already be at its node when this is called, or the minor link is left without one.
CChildLink* MinorOf(CKelvorNetwork& net, int number, CMasterLink* master) {
  CChildLink* link = net.GetLinks()->CreateMinorLink(number);
  master->GetChildLinks().AddChildLink(link);
  if (master->GetNode()) master->GetNode()->GetLinksAtNode()->AddLink(link);
  link->SetLength(40, false);
  link->SetDescription("Minor " + std::to_string(number));
  return link;
}

// Creates the record for that flow group id if there is none, otherwise overwrites its values. The
// uniform flow is an integer quarter: a flow of 610 gives 152.
void Flows(CKelvorLink& link, int flowGroupId, int flow) {
  CLinkFlowGroup* record = link.GetOrCreateFlowGroup(flowGroupId);
  record->m_totalFlow = flow;
  record->m_uniformFlow = flow / 4;
  record->m_cruise = 12;
  record->m_busSpeed = 30;
}

// The five fuel coefficients all differ, so an exchange of two of them changes the result. The
// grid builder does not call this and keeps the network's starting values.
void Parameters(CKelvorNetwork& net) {
  net.SetTimePeriod(3600, false);
  net.SetFlowScaleFactor(110, false);
  net.SetSpeedTimeScaleFactor(95, false);
  net.SetFuelCoefficientA(1, false);
  net.SetFuelCoefficientB(2, false);
  net.SetFuelCoefficientC(3, false);
  net.SetFuelCoefficientD(4, false);
  net.SetFuelCoefficientE(5, false);
  net.SetPcuLength(575, false);
  net.SetStandardLaneSaturationFlow(1850, false);
  net.m_piOptionA = false;
}

void BuildRichDocument(CKelvorDocContent& doc) {
  CKelvorNetwork& net = doc.GetNetwork();
  Parameters(net);
  net.GetNetworkGraphics().SetGridSize(250, false);
  CNetworkInformation& info = net.GetInformation();
  info.m_projectName = "Ring road";
  // The two escaped bytes are the UTF-8 form of one accented letter. The space after them ends the
  // hex escape, which would otherwise take in a following hex digit such as the "c" of "corner".
  info.m_location = "Caf\xC3\xA9 corner";
  info.m_title = "Morning and evening";
  info.m_notes = "First line\r\nSecond line";
  info.m_author = "A. Planner";

  // The groups come first because cycle times, flows, flare lengths and stage sequences below are
  // all addressed by their ids.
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
  // The control type is set before the signal, priority and flare controls are fetched, since
  // those pointers are used at once with no null check.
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
  // Both minor links must be attached before the master takes its place among them, and the shared
  // lines are updated after that.
  l10->GetChildLinks().SetMasterPosition(1, false);
  l10->GetGraphics().UpdateSharedLinkLines();
  CMasterLink* l20 = MajorAt(net, 20, n1);
  l20->SetControlType(ControlSignal, false);
  l20->SetSaturationFlow(1800, false);
  CMasterLink* l30 = MajorAt(net, 30, n2);
  l30->SetControlType(ControlBottleneck, false);
  l30->SetSaturationFlow(2000, false);
  l30->SetExcludeIfNoGreen(true, false);
  // Link 40 has no node and gets no flows, stage or connector, which covers a link that stands
  // alone.
  CMasterLink* l40 = MajorAt(net, 40, nullptr);
  l40->SetIgnoreInTotals(true);
  l40->SetPedestrian(true);
  // The casts give the list one element type, as the range loop cannot deduce one from a mix of
  // master and child pointers. Flows differ by link and group: link 11 gets 611 in the first group
  // and 711 in the second.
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
  // The two directions carry different values, 5 and 6, so reading the pair the wrong way round
  // gives a different result.
  control->GetLinkIntergreens().SetIntergreen(l10, l20, 5, false);
  control->GetLinkIntergreens().SetIntergreen(l20, l10, 6, false);
  control->GetLinkDelays().AddDelay(s1, s2, l10)->SetValue(2);
  control->GetBonusGreens().AddDelay(s2, s1, l20)->SetValue(-1);
  CPhases& phases = control->GetPhaseConversionData().GetPhases();
  // Phase 2 is the one inserted here, yet phase 1 is fetched straight after, so this relies on the
  // collection already holding phase 1.
  phases.InsertPhase(2);
  control->GetPhaseConversionData().GetPhaseIntergreens().SetIntergreen(phases.GetPhase(1), phases.GetPhase(2), 4, false);
  control->GetPhaseConversionData().GetPhasesRunningLinks().SetLinkPhases(
      l10, PhaseSet{{phases.GetPhase(1)->GetId(), phases.GetPhase(1)}}, false);
  // Each group's sequence is dereferenced without a check, so it must exist by now for both
  // groups.
  for (CFlowGroup* group : {am, pm}) {
    CStageSequence& sequence = *control->GetSequence(group->GetId());
    sequence.InsertStageRun(1, s1, 40, false);
    sequence.InsertStageRun(2, s2, 30, false);
    sequence.SetOffset(group == am ? 5 : 17);
    // The runs add up to 40 + 30 = 70, while the cycle times are 90 and 100, so the lengths are
    // fitted before the link runs are rebuilt from the sequence.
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
  // Places 0 and 3 are filled and 1 and 2 left alone, so the page has a gap between its links.
  page->SetPlotLink(0, l10);
  page->SetPlotLink(3, l30);
  CTDRoute* route = net.GetRoutes().CreateRoute(1);
  // The name starts with a space on purpose of the content: trimming it anywhere would change the
  // text.
  route->SetName(" Main road");
  // The route takes link numbers, not pointers, in driving order; the connector made above joins
  // link 10 to link 30.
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
  // One report holding a fragment of every kind, each option line as the option cards write it.
  const std::vector<std::string> reports = {
      "REPDS    1",
      "REPD     1   18    1\xAC" "Junction report",
      "REPF     1    0    0    1\xAC" "Network Diagram",
      "RFNET    1    1    2   -1    1    1    1    2    3    0    0    0    4    0    0    0    0    5    0    1    0    1    1    1    1   45",
      "REPF     2    1    1    0\xAC" "Stage Sequence Diagram",
      "RFSSQ    2    1    1    1   80   30    1    0    0    0    1  192  192  192    0   64  128  192",
      "REPF     3    2    1    0\xAC" "Header",
      "RFHFR    1    1    0    1    1    1    1",
      "REPF     4    3    0    0\xAC" "Footer",
      "RFHFR    0    0    1    0    0    1    0",
      "REPF     5    4    1    0\xAC" "Intergreen Table",
      "RFIGT    1    1    0",
      "REPF     6    5    1    0\xAC" "TRANSYT Cards",
      "RFTRC    2    0",
      "REPF     7    6    0    0\xAC" "PRT File",
      "RFPRT    1    1    1    0",
      "REPF     8    7    1    0\xAC" "Stage Timings Diagram",
      "RFSTM    1    1    1    0   -1    5",
      "REPF     9    8    1    1\xAC" "Time Distance Diagram",
      "RFTDD    1    1  100    1    3    1",
      "REPF    10    9    0    0\xAC" "Flow Profile Graphs",
      "RFTGP    1    1   80",
      "REPF    11   10    1    0\xAC" "TRANSYT Node Results Summary",
      "RFNRS    1    0    1    1    0    1    2    1",
      "REPF    12   11    1    1\xAC" "TRANSYT Link Results Summary",
      "RFLRS    2    1    1    0    1    0    1    0    1    0    1    0    1    0    1    0    1    1    1    1",
      "REPF    13   12    0    0\xAC" "TRANSYT Results Summary",
      "RFSRS    1    1    1    1    0    1    0    1    0    1    0    1    0    1    2    0    1",
      "REPF    14   13    1    0\xAC" "Uniform Queue Graphs",
      "RFTGP    2    0  120",
      "REPF    15   14    1    0\xAC" "PI/Offset Graphs",
      "RFTGP   -1    1   60",
      "REPF    16   15    0    0\xAC" "Phase Intergreen Table",
      "RFPIG    1    1",
      "REPF    17   16    1    0\xAC" "Phase Intergreen Converter Link Map",
      "RFPCV    1    0",
      "REPF    18   17    1    0\xAC" "Stages Diagram",
      "RFSTA    1    1   80   25    1    0  255    0  192  192  192    0    0  192    0    0  128  128    0    0    0    0    0"};
  // The literals are split after \xAC because a hex escape would also swallow the "F" of a name
  // such as "Footer". The 18 in the REPD line equals the number of REPF lines, each followed by
  // its option line. Refused records throw, so that no test goes on with a document lacking its
  // reports.
  if (!doc.GetReportBlock().SetRecords(reports, net)) throw std::logic_error("The fixture's reports were refused.");
  doc.Selection = {1, -1};
  doc.SelectedResultSet = 2;
}

// Builds a chain of signalled nodes, each with three major links and a minor one. Link numbers are
// ten times the node number plus 0 to 3, so node 7 owns 70 to 73 and no two nodes clash. At least
// one flow group is needed, as group 1 becomes the current one.
void BuildLargeNetwork(CKelvorDocContent& doc, int nodes, int flowGroups) {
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
    // Fifty nodes to a row, so that 1,000 nodes stay inside the diagram (±27767 either way).
    const double x = -25000.0 + 1000.0 * ((n - 1) % 50), y = -25000.0 + 2500.0 * ((n - 1) / 50);
    // Node 51 opens the second row at (-25000, -22500), and node 1,000 ends the twentieth at
    // (24000, 22500).
    node->GetGraphics().SetCentre(x, y);
    CMasterLink* links[3];
    for (int k = 0; k < 3; ++k) {
      links[k] = MajorAt(net, n * 10 + k, node);
      // Replaces the ends MajorAt gave the link, which grow with its number: link 10000 would
      // start near x = 1,000,000, far outside the diagram. The three links start 300 apart in y
      // and meet at the node's centre.
      links[k]->GetGraphics().SetStartPoint(x - 400.0 + 0.7, y - 600.0 + 300.0 * k - 0.3, false);
      links[k]->GetGraphics().SetEndPoint(x, y, false);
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
    // Links 0 and 1 share stage 1, so intergreens are set just between each of them and link 2, in
    // both directions.
    for (int a = 0; a < 2; ++a) {
      control->GetLinkIntergreens().SetIntergreen(links[a], links[2], 5, false);
      control->GetLinkIntergreens().SetIntergreen(links[2], links[a], 5, false);
    }
    control->GetLinkDelays().AddDelay(s1, s2, links[0])->SetValue(2);
    for (int id : ids) {
      CStageSequence& sequence = *control->GetSequence(id);
      // The runs add up to 45 + 45 = 90, the cycle time set above, so no fitting is needed here.
      sequence.InsertStageRun(1, s1, 45, false);
      sequence.InsertStageRun(2, s2, 45, false);
      // The remainder keeps the offset within the 90 second cycle: node 95 gets 5.
      sequence.SetOffset(n % 90);
      sequence.RebuildLinkRuns();
    }
    // The middle link of the node before feeds all three links of this one: 11 runs into 20, 21
    // and 22. The first node has no predecessor and is skipped.
    if (previous) {
      for (int k = 0; k < 3; ++k) {
        CKelvorLinkConnector* connector = net.GetLinkConnectors()->AddConnector(previous, links[k]);
        for (int id : ids) connector->GetOrCreateFlowGroup(id)->m_flow = 100;
      }
    }
    previous = links[1];
  }
}

// Expects a document from BuildLargeNetwork: it finds nodes, links and stages by that function's
// numbering and uses them without null checks. Plot pages reach up to link 103, so at least ten
// nodes are needed.
void AddEveryCardKind(CKelvorDocContent& doc) {
  CKelvorNetwork& net = doc.GetNetwork();
  const int nodes = net.GetNodes()->GetCount();
  for (int n = 1; n <= nodes; ++n) {
    CKelvorNode* node = net.GetNodes()->FindNode(n);
    CSignalNodeControl* control = node->GetSignalNodeControl();
    CKelvorLinks& links = *net.GetLinks();
    CStage* s1 = control->GetStages().GetStage(1);
    CStage* s2 = control->GetStages().GetStage(2);
    control->GetBonusGreens().AddDelay(s2, s1, links.FindLink(n * 10 + 2)->AsMasterLink())->SetValue(-1);
    CPhaseIntergreenConversionData& phaseData = control->GetPhaseConversionData();
    CPhases& phases = phaseData.GetPhases();
    phases.InsertPhase(2);
    phaseData.GetPhaseIntergreens().SetIntergreen(phases.GetPhase(1), phases.GetPhase(2), 4, false);
    phaseData.GetPhaseIntergreens().SetIntergreen(phases.GetPhase(2), phases.GetPhase(1), 5, false);
    for (int k = 0; k < 3; ++k) {
      // Phases follow the stages: links 0 and 1 run in phase 1, link 2 in phase 2.
      CPhase* phase = phases.GetPhase(k < 2 ? 1 : 2);
      phaseData.GetPhasesRunningLinks().SetLinkPhases(links.FindLink(n * 10 + k)->AsMasterLink(),
                                                      PhaseSet{{phase->GetId(), phase}}, false);
    }
  }
  for (int position = 1; position <= 60; ++position) {
    CLabel* label = doc.GetLabels().InsertLabel(position);
    // The labels lie at y = 26000 and beyond, past the last node row of a 1,000 node grid at
    // 22500, and still inside the diagram.
    label->GetBaseLine().SetLineStart(-20000 + 500 * position, 26000);
    label->GetBaseLine().SetLineEnd(-19600 + 500 * position, 26500);
    label->SetText("Label " + std::to_string(position));
    label->SetHeight(60);
  }
  for (int position = 1; position <= 20; ++position) {
    CTDRoute* route = net.GetRoutes().CreateRoute(position);
    route->SetName("Route " + std::to_string(position));
    // Route 3 starts at link 31 and takes the middle links of up to 20 successive nodes, which the
    // connectors join. It stops early at the last node.
    for (int n = position; n <= nodes && n < position + 20; ++n) route->AddDownstreamLink(n * 10 + 1);
  }
  for (int i = 0; i < 10; ++i) {
    CGraphPlotPage* page = net.GetGraphPlotPages().AddPage();
    // Page 1 holds links 10 to 13, so its last place shows a minor link.
    for (int place = 0; place < 4; ++place) page->SetPlotLink(place, net.GetLinks()->FindLink(10 * (i + 1) + place));
  }
  for (int n = 1; n <= nodes && n <= 40; ++n) net.GetNodeList().AddNode(n, n % 2 == 0, false);
  net.GetHillClimbList().AddIncrement(10, 1, false);
  net.GetHillClimbList().AddIncrement(5, 2, false);
  net.GetHillClimbList().UseDefaultIncrements = false;
  for (int position = 1; position <= 3; ++position)
    doc.GetPrintPages().AddPage(position)->SetName("Sheet " + std::to_string(position));

  CTransytResult* result = net.GetTransytResults().GetOrAddResult(net.GetFlowGroups().GetFlowGroup(1)->GetId());
  result->PrtText() = "Stand-in print file\nFinal Settings\n";
  result->SetHasResults(true);
  result->SetUpToDate(true);
  // Matches the cycle time of the grid's flow groups; the stage change times below wrap at the
  // same 90.
  result->SetRunCycleTime(90);
  result->SetRunSteps(45);
  CTransytResultSet* set = result->AddResultSet("Final Settings");
  set->GetAllLinkTotals().performanceIndex = 1234;
  set->AddRouteTotals(1, std::make_unique<CTransytTotalsResult>());
  CKelvorLinks::CLinkIter it(*net.GetLinks());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    auto values = std::make_unique<CTransytLinkResult>();
    values->linkNumber = link->GetNumber();
    values->actualFlow = 400 + link->GetNumber() % 100;
    values->degreeOfSaturation = 60;
    values->meanDelay = 12;
    values->performanceIndex = 50;
    // A link without a node is recorded with node number -1.
    values->nodeNumber = link->GetNode() ? link->GetNode()->GetNumber() : -1;
    values->firstGreenStart = 5;
    values->firstGreenEnd = 40;
    // The move gives up the values, so nothing after this line may use them; the profile part
    // reads the link itself.
    set->AddLinkResult(std::move(values));
    // Links 100 to 102 leave remainders 0 to 2 and pass, 112 leaves 12 and is skipped, and 103 is
    // skipped as a minor link.
    if (!link->IsMajorLink() || link->GetNumber() % 100 >= 10) continue;  // a profile every tenth node
    CTransytLinkFlowProfile* profile = result->GetLinkFlowProfiles().AddProfile(link->GetNumber());
    for (int step = 0; step < 15; ++step) {
      // Over the 15 steps the inflow climbs from 0 to 42 while the outflow falls from 45 to 3, so
      // the two profiles cannot be mistaken for each other.
      profile->GetInProfile().AddValue(step * 3);
      profile->GetOutProfile().AddValue(45 - step * 3);
      profile->GetPIOffsetProfile().AddValue(step);
      profile->GetQueuedDepartures().AddValue(step * 2);
      profile->GetQueuedArrivals().AddValue(step * 2 + 1);
    }
  }
  for (int n = 1; n <= nodes; ++n) {
    auto values = std::make_unique<CTransytNodeResult>(n);
    values->performanceIndex = 100 + n;
    // The first change falls at the node's offset in the grid and the second half a cycle later,
    // wrapped: node 50 gets 50 and 5.
    values->AddStageChangeTime(n % 90);
    values->AddStageChangeTime((n + 45) % 90);
    set->AddNodeResult(std::move(values));
  }
}

}  // namespace document_fixture
