#pragma once
// Networks to draw: SmallTown, a dozen junctions of every kind of control with results of a
// stand-in TRANSYT run, for tests and pictures of the layout; Grid500, a large signalled grid
// with flows and results, for the drawing's speed, and the same street grid at any size
// (StreetGridNetwork) for how costs grow with the network.
//
// Both lay junctions out on a street grid: nodes numbered row by row from 1, a link for each
// direction of each street drawn on the left of its direction of travel, and, at every node,
// each arriving link connected to the links going straight on and turning left.
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cards/kelvor_doc_content.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_controls.h"
#include "model/link_text_formats.h"
#include "model/link_text_key_graphics.h"
#include "model/master_link.h"
#include "model/nodes.h"
#include "model/preferences.h"
#include "model/signal_node_control.h"
#include "platform/file_system.h"
#include "printing/print_pages.h"
#include "transyt/transyt_run_command.h"
#include "transyt/transyt_runner.h"
#include "viewcore/network_layout_renderer.h"

namespace layout_fixtures {

// What a scene draws, when the scene owns it.
struct CLayoutSceneParts {
  CKelvorNetwork net{true};
  CLabels labels;
  CPrintPages printPages;
  CLinkTextKeyGraphics key;
};

struct CLayoutScene {
  std::unique_ptr<CLayoutSceneParts> owned;
  CKelvorNetwork& net;
  CLabels& labels;
  CPrintPages& printPages;
  CLinkTextKeyGraphics& key;
  CLinkTextDisplayFormats formats;
  std::vector<int> flowGroups;  // ids, in order
  bool keyShown = false;

  CLayoutScene()
      : owned(std::make_unique<CLayoutSceneParts>()),
        net(owned->net),
        labels(owned->labels),
        printPages(owned->printPages),
        key(owned->key) {
    formats.CreateBuiltInFormats();
  }
  // A scene built into a document's content (an empty one), for views on a real document.
  explicit CLayoutScene(CKelvorDocContent& content)
      : net(content.GetNetwork()),
        labels(content.GetLabels()),
        printPages(content.GetPrintPages()),
        key(content.GetLinkTextKey()) {
    formats.CreateBuiltInFormats();
  }

  // The display state of a layout view showing the scene in the mode with the format.
  CNetworkLayoutDisplayState Display(int viewMode = LayoutModeNormal, int formatId = 8) {
    CNetworkLayoutDisplayState s;
    s.network = &net;
    s.labels = &labels;
    s.printPages = &printPages;
    s.linkTextKey = &key;
    s.displayFormat = formats.FindFormatOrFirst(formatId);
    s.viewMode = viewMode;
    s.resultSetNumber = 2;
    s.showLinkTextKey = keyShown;
    return s;
  }
  CMasterLink* Major(int number) { return net.GetLinks()->FindLink(number)->AsMasterLink(); }
};

// The street grid: where nodes are, and the links of each (from, to) pair of nodes.
class CStreetGrid {
public:
  CStreetGrid(CLayoutScene& scene, int columns, int rows, int spacing, CPoint origin)
      : m_scene(scene), m_columns(columns), m_rows(rows), m_spacing(spacing), m_origin(origin) {}

  int NodeAt(int column, int row) const { return row * m_columns + column + 1; }
  CDblPoint Centre(int node) const {
    const int i = node - 1;
    return {double(m_origin.x + (i % m_columns) * m_spacing), double(m_origin.y + (i / m_columns) * m_spacing)};
  }
  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }

  // Every node, each of the type its function gives.
  template <class TypeOf>
  void AddNodes(TypeOf typeOf) {
    for (int n = 1; n <= m_columns * m_rows; ++n) {
      CKelvorNode* node = m_scene.net.CreateNode(n, typeOf(n));
      const CDblPoint c = Centre(n);
      node->GetGraphics().SetCentre(c.x, c.y);
    }
  }

  // A major link from a node (or, with from 0, from a point beyond the grid at the offset from
  // the node) into a node; placed on the left of its direction of travel, its ends clear of the
  // node circles.
  CMasterLink* AddLink(int number, int from, int to, CDblPoint entryOffset = {0, 0}) {
    const CDblPoint b = Centre(to);
    const CDblPoint a = from > 0 ? Centre(from) : CDblPoint{b.x + entryOffset.x, b.y + entryOffset.y};
    CMasterLink* link = m_scene.net.GetLinks()->CreateMajorLink(number);
    if (link == nullptr) throw std::logic_error("link number taken: " + std::to_string(number));
    m_scene.net.GetNodes()->FindNode(to)->GetLinksAtNode()->AddLink(link);
    double ux = b.x - a.x, uy = b.y - a.y;
    const double length = std::sqrt(ux * ux + uy * uy);
    ux /= length;
    uy /= length;
    const double nx = uy, ny = -ux;  // left of the direction of travel (y runs down)
    const double side = 45, clearTail = from > 0 ? 140 : 0, clearHead = 140;
    link->GetGraphics().SetStartPoint(b.x - ux * clearHead + nx * side, b.y - uy * clearHead + ny * side, false);
    link->GetGraphics().SetEndPoint(a.x + ux * clearTail + nx * side, a.y + uy * clearTail + ny * side, false);
    m_links[{from, to}] = link;
    if (from == 0) m_entries[to].push_back(link);
    return link;
  }

  // Links between every pair of neighbouring nodes, both ways, numbered from first on.
  int AddStreets(int first) {
    int number = first;
    for (int r = 0; r < m_rows; ++r)
      for (int c = 0; c < m_columns; ++c) {
        if (c + 1 < m_columns) {
          AddLink(number++, NodeAt(c, r), NodeAt(c + 1, r));
          AddLink(number++, NodeAt(c + 1, r), NodeAt(c, r));
        }
        if (r + 1 < m_rows) {
          AddLink(number++, NodeAt(c, r), NodeAt(c, r + 1));
          AddLink(number++, NodeAt(c, r + 1), NodeAt(c, r));
        }
      }
    return number;
  }

  CMasterLink* Link(int from, int to) const {
    auto it = m_links.find({from, to});
    return it == m_links.end() ? nullptr : it->second;
  }

  // Each link arriving at a node connected to the links leaving it straight on and, where
  // turnsLeft(node) says so, to the left; turns whose link is missing are left out.
  template <class TurnsLeft>
  int AddTurns(TurnsLeft turnsLeft) {
    int made = 0;
    for (const auto& [pair, in] : m_links) {
      const int from = pair.first, to = pair.second;
      const CDblPoint b = Centre(to);
      CDblPoint a = from > 0 ? Centre(from) : CDblPoint{};
      if (from == 0) {
        // An entry: its direction from its line.
        const CDiagramLine& l = in->GetGraphics().GetLine();
        a = {b.x + (l.endX - l.startX), b.y + (l.endY - l.startY)};
      }
      const int dx = Sign(b.x - a.x), dy = Sign(b.y - a.y);
      const std::pair<int, int> ways[2] = {{dx, dy}, {dy, -dx}};  // straight on; left (y down)
      for (auto [wx, wy] : ways) {
        if (wx == dy && wy == -dx && !turnsLeft(to)) continue;
        const int column = (to - 1) % m_columns + wx, row = (to - 1) / m_columns + wy;
        if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) continue;
        CMasterLink* out = Link(to, NodeAt(column, row));
        if (out == nullptr) continue;
        m_scene.net.GetLinkConnectors()->AddConnector(in, out);
        ++made;
      }
    }
    return made;
  }

  const std::map<std::pair<int, int>, CMasterLink*>& Links() const { return m_links; }

private:
  static int Sign(double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; }

  CLayoutScene& m_scene;
  int m_columns, m_rows, m_spacing;
  CPoint m_origin;
  std::map<std::pair<int, int>, CMasterLink*> m_links;
  std::map<int, std::vector<CMasterLink*>> m_entries;
};

// A link's traffic data for TRANSYT in a flow group.
inline void SetTraffic(CKelvorLink* link, int fg, int flow) {
  link->SetLength(150, false);
  link->SetStopWeight(100, false);
  link->SetDelayWeight(100, false);
  link->SetPlatoonDispersionFactor(35, false);
  link->SetTotalFlow(fg, flow, false);
  link->SetCruiseSpeedOrTime(fg, 15, false);
}

// Two stages at a signalled node: links arriving along the x axis, then along the y axis (the
// node's other links run in neither), in every flow group, with the node's offset.
inline void AddTwoStages(CStreetGrid& grid, CKelvorNode* node, const std::vector<int>& flowGroups, int cycle,
                         int offset) {
  CSignalNodeControl* control = node->GetSignalNodeControl();
  CStage* stages[2] = {control->GetStages().InsertStage(1), control->GetStages().InsertStage(2)};
  CKelvorLinksAtNode::CLinkIter it(*node->GetLinksAtNode());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    if (!link->IsMajorLink() || !link->HasSignalControl()) continue;
    const CDiagramLine& l = link->GetGraphics().GetLine();
    const bool alongX = std::abs(l.endX - l.startX) >= std::abs(l.endY - l.startY);
    stages[alongX ? 0 : 1]->AddLink(link, false);
  }
  (void)grid;
  for (int fg : flowGroups) {
    CStageSequence& sequence = *control->GetSequence(fg);
    while (sequence.GetCount() > 0) sequence.DeleteStageRun(1);
    sequence.InsertStageRun(1, stages[0], cycle / 2, false);
    sequence.InsertStageRun(2, stages[1], cycle - cycle / 2, false);
    sequence.SetOffset(offset % cycle);
    sequence.RebuildLinkRuns();
  }
}

// Every connector and link its flows: arriving traffic split between straight on (two thirds)
// and left (one third); entries and links without inflows carry their own flow.
inline void SetFlows(CKelvorNetwork& net, int fg, int entryFlow, bool forTransyt) {
  // Links in number order have their inflows set before they feed others only on entries, so
  // give every link a base flow first and the connectors shares of it.
  CKelvorLinks::CLinkIter it(*net.GetLinks());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    const int flow = entryFlow / 2 + (link->GetNumber() * 37) % (entryFlow / 2);
    if (forTransyt) SetTraffic(link, fg, flow);
    else link->SetTotalFlow(fg, flow, false);
  }
  CKelvorLinkConnectors::CLinkConnectorIter ci(*net.GetLinkConnectors());
  for (CKelvorLinkConnector* c = ci.First(); c; c = ci.Next()) {
    CKelvorLink* in = c->GetInLink();
    const int outs = in->GetOutflowCount();
    const int total = in->GetFlowGroup(fg)->m_totalFlow;
    c->SetFlow(fg, outs <= 1 ? total : total / 3, false);
    c->SetCruiseSpeedOrTime(fg, 20, false);
  }
  // A link with inflows carries what they bring it.
  for (CKelvorLink* link = it.First(); link; link = it.Next())
    if (link->HasInflows()) link->SetTotalFlow(fg, link->GetTotalInflow(fg), false);
}

// Runs the stand-in TRANSYT on the current flow group as Run TRANSYT does, with the global
// settings pointed at the built stand-in and a private folder for its files. Throws with the
// run's message when it does not succeed.
inline void RunStandIn(CKelvorNetwork& net) {
  char pattern[] = "/tmp/kelvor-layout-fixture-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no folder for the TRANSYT run");
  const std::string folder = std::string(pattern) + "/";
  CPreferences& prefs = Preferences();
  const CPreferences saved = prefs;
  const std::string standIn = std::string(KELVOR_BINARY_DIR) + "/transyt/";
  prefs.TranV11Dir = prefs.TranV12Dir = standIn;
  prefs.TranV11ExeName = prefs.TranV12ExeName = "transyt.exe";
  prefs.TranV11TempDir = prefs.TranV12TempDir = folder;
  prefs.TranVersion = 1;
  CTransytRunRequest request;
  request.documentName = "Small Town.kvr";
  request.interactive = false;
  const CTransytRunOutcome outcome = RunTransytForCurrentFlowGroup(net, request);
  prefs = saved;
  RemoveTransytInstanceFolders();
  kelvor::RemoveTree(folder);
  if (outcome.code != CTransytRunner::Success) {
    std::string errors;
    CValidationErrors::CErrorIter e(*net.GetValidationErrors().GetErrors(net.GetCurrentFlowGroupId()));
    for (CValidationError* error = e.First(); error; error = e.Next()) errors += "\n" + error->GetText();
    throw std::runtime_error("stand-in TRANSYT run failed: " + outcome.message + errors);
  }
}

// About a dozen junctions in a 4 x 3 grid, 150 mm apart: signals (one approach also giving way,
// one flared, one with a second lane on its stop line, a pedestrian crossing), priority
// junctions with give-way, bottleneck, give-way-bottleneck and uncontrolled links, bus entries,
// turning connectors, two flow groups (the first current, with the run's results), three
// labels, the link text key box and two print pages. Built into the content given, else into
// the scene's own parts.
inline std::unique_ptr<CLayoutScene> SmallTown(bool withResults = true, CKelvorDocContent* into = nullptr) {
  auto scene = into ? std::make_unique<CLayoutScene>(*into) : std::make_unique<CLayoutScene>();
  CKelvorNetwork& net = scene->net;
  for (int i = 0; i < 2; ++i) {
    CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(net.GetFlowGroups().GetCount() + 1, -1, true);
    scene->flowGroups.push_back(group->GetId());
    net.SetCycleTime(group->GetId(), 60 + 30 * i, false);
    net.SetNumberOfSteps(group->GetId(), 60, false);
  }
  net.SetCurrentFlowGroup(net.GetFlowGroups().GetFlowGroup(1));
  const int fg = scene->flowGroups[0];

  CStreetGrid grid(*scene, 4, 3, 1500, {900, 900});
  // Signals along the middle row and at 1, 2 and 10; priority junctions elsewhere.
  const auto signalled = [](int n) { return n == 1 || n == 2 || n == 5 || n == 6 || n == 7 || n == 10; };
  grid.AddNodes([&](int n) { return signalled(n) ? NodeTypeSignalled : NodeTypeNotSignalled; });
  int number = grid.AddStreets(11);
  // Entries: from the west into 5, from the north into 2 and 3 (buses), from the south into 10.
  CMasterLink* westEntry = grid.AddLink(number++, 0, 5, {-1200, 0});
  CMasterLink* busEntry = grid.AddLink(number++, 0, 2, {0, -900});
  grid.AddLink(number++, 0, 3, {0, -900});
  grid.AddLink(number++, 0, 10, {0, 900});

  // Controls: at signals every approach signalled; at priority junctions the x-axis road is the
  // main road (bottlenecks) and the y-axis arms give way to it.
  for (const auto& [pair, link] : grid.Links()) {
    const CDiagramLine& l = link->GetGraphics().GetLine();
    const bool alongX = std::abs(l.endX - l.startX) >= std::abs(l.endY - l.startY);
    if (signalled(pair.second)) link->SetControlType(ControlSignal, false);
    else link->SetControlType(alongX ? ControlBottleneck : ControlGiveWay, false);
    link->SetSaturationFlow(1800, false);
  }
  // The special approaches.
  grid.Link(7, 6)->SetControlType(ControlSignal, true);           // flared
  grid.Link(2, 6)->SetControlType(ControlSignalAndGiveWay, false);  // a filter that gives way too
  grid.Link(8, 12)->SetControlType(ControlGiveWayBottleneck, false);
  grid.Link(11, 12)->ClearBottleneck();                              // no control at all
  grid.Link(3, 4)->SetControlType(ControlGiveWay, false);          // gives way along the main road

  // Give-way data: each give-way link opposed by the main-road link arriving from its right.
  CKelvorLinks::CLinkIter all(*net.GetLinks());
  for (CKelvorLink* l = all.First(); l; l = all.Next()) {
    CMasterLink* link = l->AsMasterLink();
    if (link == nullptr || !link->HasPriorityControl()) continue;
    CKelvorNode* node = link->GetNode();
    int opposing = 0;
    CKelvorLinksAtNode::CLinkIter at(*node->GetLinksAtNode());
    for (CKelvorLink* other = at.First(); other; other = at.Next())
      if (other != link && other->IsMajorLink() && !other->AsMasterLink()->HasPriorityControl())
        opposing = other->GetNumber();
    CPriorityLinkControl* giveWay = link->GetPriorityLinkControl();
    if (opposing != 0) giveWay->SetFirstOpposingLink(opposing, false);
    giveWay->SetCoefficientA1(50, false);
    giveWay->SetMaxOpposedFlow(700, false);
  }

  // A second lane on the stop line of the link from 5 into 6, and a crossing over the south arm
  // of 6.
  CMasterLink* shared = grid.Link(5, 6);
  CChildLink* lane = net.GetLinks()->CreateMinorLink(number++);
  shared->GetChildLinks().AddChildLink(lane);
  shared->GetNode()->GetLinksAtNode()->AddLink(lane);
  shared->GetGraphics().UpdateSharedLinkLines();
  const CDblPoint six = grid.Centre(6);
  CMasterLink* crossing = net.GetLinks()->CreateMajorLink(number++);
  net.GetNodes()->FindNode(6)->GetLinksAtNode()->AddLink(crossing);
  crossing->SetControlType(ControlSignal, false);
  crossing->SetSaturationFlow(1800, false);
  crossing->SetPedestrian(true);
  crossing->GetGraphics().SetStartPoint(six.x + 180, six.y + 300, false);
  crossing->GetGraphics().SetEndPoint(six.x - 180, six.y + 300, false);

  grid.AddTurns([](int) { return true; });
  // The second lane turns right into the road south.
  net.GetLinkConnectors()->AddConnector(lane, grid.Link(6, 10));
  for (int id : scene->flowGroups) SetFlows(net, id, 600, true);
  // Buses come in from the north into 2 and go on south.
  busEntry->GetOrCreateFlowGroup(fg)->m_bus = true;
  busEntry->SetBusSpeed(fg, 30, false);
  if (CKelvorLinkConnector* c = net.GetLinkConnectors()->FindConnectorBetween(busEntry, grid.Link(2, 6))) {
    c->GetOrCreateFlowGroup(fg)->m_bus = true;
    c->SetBusSpeed(fg, 30, false);
  }
  (void)westEntry;
  // A queue limit with a penalty on one approach and one without: the MMQ split shows on one.
  grid.Link(6, 5)->SetQueueLimit(2, false);
  grid.Link(6, 5)->SetQueuePenalty(10, false);
  grid.Link(1, 5)->SetQueueLimit(2, false);

  int offset = 0;
  for (int n = 1; n <= 12; ++n) {
    CKelvorNode* node = net.GetNodes()->FindNode(n);
    if (!node->IsSignalled()) continue;
    AddTwoStages(grid, node, scene->flowGroups, 60, offset);
    offset += 12;
  }
  // The crossing runs with the y-axis stage of 6; the second lane with its stop line's.
  net.GetNodes()->FindNode(6)->GetSignalNodeControl()->GetStages().GetStage(2)->AddLink(crossing, false);
  for (int id : scene->flowGroups) {
    CKelvorNode* node = net.GetNodes()->FindNode(6);
    node->GetSignalNodeControl()->GetSequence(id)->RebuildLinkRuns();
    net.SetCycleTime(id, 60, false);
  }

  // Labels at three bearings, the key box to the right of the grid and two print pages.
  const auto addLabel = [&](const char* text, double x, double y, double bearing) {
    CLabel* label = scene->labels.InsertLabel(scene->labels.GetCount() + 1);
    label->SetText(text);
    label->SetHeight(70);
    label->SetColour(RGB(0, 0, 160));
    label->GetBaseLine().InitLineFromBearing(x, y, bearing, 700);
  };
  addLabel("High Street", 1500, 2250, 90);
  addLabel("Mill Lane", 2900, 4250, 90);
  addLabel("Station Road", 5900, 1300, 45);
  scene->key.SetRect({5900, 2700, 7300, 3600});
  scene->keyShown = true;
  scene->printPages.AddPage(1)->GetZone().SetRect(700, 700, 3700, 2600);
  scene->printPages.AddPage(2)->GetZone().SetRect(3300, 2000, 5900, 4200);

  if (withResults) RunStandIn(net);
  return scene;
}

// Results as a run would leave them in the flow group: two sets, the second with every link.
inline void AddStreetGridResults(CKelvorNetwork& net, int fg) {
  CTransytResult* result = net.GetTransytResults().GetOrAddResult(fg);
  result->AddResultSet("Initial Settings");
  CTransytResultSet* set = result->AddResultSet("Final Settings");
  CKelvorLinks::CLinkIter it(*net.GetLinks());
  for (CKelvorLink* link = it.First(); link; link = it.Next()) {
    auto r = std::make_unique<CTransytLinkResult>();
    const int n = link->GetNumber();
    r->linkNumber = n;
    r->actualFlow = link->GetFlowGroup(fg)->m_totalFlow;
    r->degreeOfSaturation = 40 + n % 60;
    r->meanDelay = 5 + n % 40;
    r->meanMaxQueue = 2 + n % 12;
    r->uniformDelay = 10 + n % 90;
    r->randomOversatDelay = n % 30;
    r->nodeNumber = link->GetNode()->GetNumber();
    set->AddLinkResult(std::move(r));
  }
  result->SetRunCycleTime(60);
  result->SetRunSteps(60);
  result->SetHasResults(true);
  result->SetUpToDate(true);
}

// A signalled street grid of columns x rows nodes `spacing` units apart, centred on the
// diagram's origin, with 4 links a node (streets both ways and entries round the edge, each from
// four fifths of the spacing beyond its node), connectors straight on everywhere and to the left
// at every other node, flows in one flow group, two stages a node and a result set for every link,
// so that the Results Summary format writes six texts beside each link. Built into the content
// given, else into the scene's own parts.
inline std::unique_ptr<CLayoutScene> StreetGridNetwork(int columns, int rows, int spacing,
                                                       CKelvorDocContent* into = nullptr) {
  auto scene = into ? std::make_unique<CLayoutScene>(*into) : std::make_unique<CLayoutScene>();
  CKelvorNetwork& net = scene->net;
  CFlowGroup* group = net.GetFlowGroups().InsertFlowGroup(1, -1, true);
  const int fg = group->GetId();
  scene->flowGroups.push_back(fg);
  net.SetCurrentFlowGroup(group);
  net.SetCycleTime(fg, 60, false);
  net.SetNumberOfSteps(fg, 60, false);

  CStreetGrid grid(*scene, columns, rows, spacing, {-(columns - 1) * spacing / 2, -(rows - 1) * spacing / 2});
  grid.AddNodes([](int) { return NodeTypeSignalled; });
  int number = grid.AddStreets(1);
  // Entries into the edge nodes from outside, the corners from both sides.
  const double entry = spacing * 4.0 / 5.0;
  for (int c = 0; c < columns; ++c) {
    grid.AddLink(number++, 0, grid.NodeAt(c, 0), {0, -entry});
    grid.AddLink(number++, 0, grid.NodeAt(c, rows - 1), {0, entry});
  }
  for (int r = 0; r < rows; ++r) {
    grid.AddLink(number++, 0, grid.NodeAt(0, r), {-entry, 0});
    grid.AddLink(number++, 0, grid.NodeAt(columns - 1, r), {entry, 0});
  }
  for (const auto& [pair, link] : grid.Links()) {
    link->SetControlType(ControlSignal, false);
    link->SetSaturationFlow(1800, false);
  }
  grid.AddTurns([](int node) { return node % 2 == 1; });
  SetFlows(net, fg, 600, false);
  for (int n = 1; n <= columns * rows; ++n)
    AddTwoStages(grid, net.GetNodes()->FindNode(n), scene->flowGroups, 60, n * 7);

  AddStreetGridResults(net, fg);
  return scene;
}

// 500 signalled nodes in a 25 x 20 grid 150 mm apart (about 3.6 by 2.9 m of diagram), 2,000
// links, about 3,000 connectors: the street grid above.
inline std::unique_ptr<CLayoutScene> Grid500(CKelvorDocContent* into = nullptr) {
  return StreetGridNetwork(25, 20, 1500, into);
}

}  // namespace layout_fixtures
