/*
 * Keeps the state a document holds beside its network: what is selected, which graph was clicked,
 * and the settings of the TRANSYT graphs. Selected objects are remembered by number, key or id and
 * looked up on demand, with -1 for none. The setters for node, link, connector and label all go
 * through SetSelection, which keeps at most one of the four selected and moves the graphical marks
 * along. SaveSelection and RestoreSelection carry the selection across a change of the content.
 * Graph settings are stored only once changed, and the getters supply defaults for the rest.
 */
#include "document/kelvor_doc_data.h"

#include <memory>
#include <stdexcept>

#include "document/kelvor_doc.h"
#include "document/shown_text.h"
#include "model/cycle_time_opt_display_options.h"
#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/link_text_key_graphics.h"
#include "model/links.h"
#include "model/nodes.h"
#include "model/td_routes.h"
#include "model/transyt_results.h"
#include "platform/text_encoding.h"

namespace {
// Defaults of a graph setting that was never changed, by graph type.
std::pair<int, int> DefaultScale(int graphType) {
  // The pair is minimum and maximum; a type not listed gets the empty range 0 to 0.
  switch (graphType) {
    case 0: return {0, 3600};
    case 1: return {0, 36000};
    case 2: return {0, 1000};
    default: return {0, 0};
  }
}
}  // namespace

CKelvorDocData::CKelvorDocData(CKelvorDoc* owner)
    : m_pDocument(owner), m_content(this), m_cycleTimeOptDisplayOptions(std::make_unique<CCycleTimeOptDisplayOptions>()) {
  // Must come after the members are built, because Reset uses both the content and the display
  // options.
  Reset();
}

CKelvorDocData::~CKelvorDocData() {
  // Pages tell their owner when they go; the owner must not be half destroyed by then.
  ForgetCurrentPrintPage();
  GetPrintPages().RemoveAllPages();
}

void CKelvorDocData::Reset() {
  // The content: network, labels, key, print pages, graph settings, node and link selection,
  // selected result set and the link-text-key flag.
  m_content.Reset();
  // Follows the reset of the content and clears what is held outside it as well, such as label,
  // connector and route, so that no id of the old content lives on.
  ClearSelectionState();
  m_highlightStart = m_highlightEnd = -1;
  m_clickedGraphPage = -1;
  m_clickedGraphSlot = 0;
  m_nDisplayedTransytGraphType = 0;
  m_cycleTimeOptDisplayOptions->ResetDisplayedNodes();
}

CTransytResults& CKelvorDocData::GetTransytResults() const { return m_content.GetNetwork().GetTransytResults(); }

CTransytResult* CKelvorDocData::GetTransytResult(int flowGroupId) const {
  return GetTransytResults().FindResult(flowGroupId);
}

// Returns a reference, so a missing block cannot be reported as null; it throws instead.
CReportDefinitions& CKelvorDocData::GetReportDefinitions() {
  CReportDefinitions* reports = m_content.GetReportBlock().GetDefinitions();
  if (!reports)
    throw std::logic_error("This document keeps no report definitions: the report block was not installed before it was made.");
  return *reports;
}

// Forgets the numbers without touching the marks on the objects. To deselect objects that stay on
// screen, use the setters, which also remove the marks.
void CKelvorDocData::ClearSelectionState() {
  m_content.Selection = CDocumentSelection{};
  m_selectedLabel = -1;
  m_selectedConnector = -1;
  ForgetCurrentPrintPage();
  m_currentRouteId = -1;
}

CTitleBlockTexts CKelvorDocData::GetTitleBlockTexts(std::time_t when) const {
  // A title block's cells show a line or two: of a text of any length the document may hold, the
  // drawing frame (on paper and in the layout window) is given what the widest cell can show.
  const auto shown = [](const std::string& text) { return std::string(kelvor::Utf8Prefix(text, kShownTextLength)); };
  CTitleBlockTexts texts;
  // Without an owner the title keeps its initial value, and so does the flow group's title below
  // when the current group is not found.
  if (m_pDocument) texts.documentTitle = shown(m_pDocument->GetTitle());
  CKelvorNetwork& network = m_content.GetNetwork();
  if (const CFlowGroup* group = network.GetFlowGroups().FindFlowGroupById(network.GetCurrentFlowGroupId()))
    texts.flowGroupTitle = shown(group->GetTitle());
  const CNetworkInformation& info = network.GetInformation();
  texts.projectTitle = shown(info.m_title);
  texts.author = shown(info.m_author);
  texts.company = shown(info.m_company);
  texts.address = shown(info.m_address);
  texts.date = FormatTitleBlockDate(when);
  return texts;
}

void CKelvorDocData::FillDrawingFrame(CDeviceContext* dc, CPrintPage* page) {
  // The date is that of the moment of drawing. Without a page nothing is drawn.
  if (page) FillTitleBlock(dc, page, GetTitleBlockTexts(std::time(nullptr)));
}

// Selection.

void CKelvorDocData::SetSelectionMarks(bool selected) {
  // The objects are found through the numbers stored at this moment, so a change of selection has
  // to remove the marks before it overwrites the numbers.
  if (CKelvorNode* node = GetSelectedNode()) node->GetGraphics().SetSelected(selected);
  if (CKelvorLink* link = GetSelectedLink()) link->GetGraphics().SetSelected(selected);
  if (CKelvorLinkConnector* connector = GetSelectedLinkConnector()) connector->GetGraphics().SetSelected(selected);
  if (CLabel* label = GetSelectedLabel()) label->SetSelected(selected);
}

void CKelvorDocData::ClearSelectionMarks() { SetSelectionMarks(false); }
void CKelvorDocData::MarkSelectedObjects() { SetSelectionMarks(true); }

// Going from node 5 to link 8, the mark comes off node 5 while its number is still stored, then
// the numbers change, then link 8 is marked. In any other order node 5 would stay marked.
void CKelvorDocData::SetSelection(int node, int link, LinkConnectorKey connector, int label) {
  ClearSelectionMarks();
  m_content.Selection.nodeNumber = node;
  m_content.Selection.linkNumber = link;
  m_selectedConnector = connector;
  m_selectedLabel = label;
  MarkSelectedObjects();
}

// An unchanged number returns early, which matters for -1: with a link selected the node number is
// already -1, so passing -1 leaves the link selected. With a node selected, -1 clears the whole
// selection.
void CKelvorDocData::SetSelectedNodeNumber(int number) {
  if (number != GetSelectedNodeNumber()) SetSelection(number, -1, -1, -1);
}

void CKelvorDocData::SetSelectedLinkNumber(int number) {
  if (number != GetSelectedLinkNumber()) SetSelection(-1, number, -1, -1);
}

void CKelvorDocData::SetSelectedConnectorId(LinkConnectorKey key) {
  if (key != m_selectedConnector) SetSelection(-1, -1, key, -1);
}

void CKelvorDocData::SetSelectedLabelId(int id) {
  if (id != m_selectedLabel) SetSelection(-1, -1, -1, id);
}

void CKelvorDocData::SelectNodeObject(const CNode* node) { SetSelectedNodeNumber(node ? node->GetNumber() : -1); }
void CKelvorDocData::SelectLinkObject(const CLink* link) { SetSelectedLinkNumber(link ? link->GetNumber() : -1); }
void CKelvorDocData::SelectLinkConnectorObject(const CLinkConnector* connector) {
  SetSelectedConnectorId(connector ? connector->GetKey() : -1);
}
void CKelvorDocData::SelectLabelObject(const CLabel* label) { SetSelectedLabelId(label ? label->GetId() : -1); }

CKelvorNode* CKelvorDocData::GetSelectedNode() const {
  const int number = GetSelectedNodeNumber();
  return number == -1 ? nullptr : GetNetwork().GetNodes()->FindNode(number);
}

CKelvorLink* CKelvorDocData::GetSelectedLink() const {
  const int number = GetSelectedLinkNumber();
  return number == -1 ? nullptr : GetNetwork().GetLinks()->FindLink(number);
}

CKelvorLinkConnector* CKelvorDocData::GetSelectedLinkConnector() const {
  return m_selectedConnector == -1 ? nullptr : GetNetwork().GetLinkConnectors()->FindConnector(m_selectedConnector);
}

CLabel* CKelvorDocData::GetSelectedLabel() const {
  return m_selectedLabel == -1 ? nullptr : GetLabels().FindLabelById(m_selectedLabel);
}

// The node itself goes first, then the node of the selected link. The result can be null, so
// callers must test it.
CKelvorNode* CKelvorDocData::GetSelectedOrLinkNode() const {
  if (CKelvorNode* node = GetSelectedNode()) return node;
  if (CKelvorLink* link = GetSelectedLink()) return link->GetNode();
  return nullptr;
}

void CKelvorDocData::SaveSelection() {
  // Starts from the defaults, so a field not filled below cannot keep a value from an earlier
  // save.
  m_saved = SavedSelection();
  m_saved.node = GetSelectedNodeNumber();
  m_saved.link = GetSelectedLinkNumber();
  m_saved.label = m_selectedLabel;
  // The connector is saved as the numbers of its two links, and page and route as positions, so no
  // pointer or internal id has to survive until RestoreSelection.
  if (CKelvorLinkConnector* connector = GetSelectedLinkConnector()) {
    if (CKelvorLink* in = connector->GetInLink()) m_saved.connectorIn = in->GetNumber();
    if (CKelvorLink* out = connector->GetOutLink()) m_saved.connectorOut = out->GetNumber();
  }
  if (CPrintPage* page = GetCurrentPrintPage()) m_saved.printPage = page->GetPosition();
  if (CTDRoute* route = GetCurrentTDRoute()) m_saved.route = route->GetPosition();
}

// The order of the calls is harmless because setting -1 over -1 does nothing. With link 8 saved,
// the label call at most clears, the link call selects 8 and sets the node to -1, and the node
// call then finds -1 already there.
void CKelvorDocData::RestoreSelection() {
  SetSelectedLabelId(m_saved.label);
  SetSelectedLinkNumber(m_saved.link);
  SetSelectedNodeNumber(m_saved.node);
  // Both ends are needed to find the connector again; if either link is gone, none is selected.
  if (m_saved.connectorIn != -1 && m_saved.connectorOut != -1) {
    CKelvorLink* in = GetNetwork().GetLinks()->FindLink(m_saved.connectorIn);
    CKelvorLink* out = GetNetwork().GetLinks()->FindLink(m_saved.connectorOut);
    if (in && out) SelectLinkConnectorObject(GetNetwork().GetLinkConnectors()->FindConnectorBetween(in, out));
  }
  if (m_saved.printPage != -1) SetCurrentPrintPage(GetPrintPages().GetPage(m_saved.printPage));
  // Unlike the print page, which is left as it is when none was saved, the route is cleared in
  // that case.
  SetCurrentTDRoute(m_saved.route == -1 ? nullptr : GetNetwork().GetRoutes().GetRoute(m_saved.route));
}

CTDRoute* CKelvorDocData::GetCurrentTDRoute() const {
  return m_currentRouteId == -1 ? nullptr : m_content.GetNetwork().GetRoutes().FindRouteById(m_currentRouteId);
}

void CKelvorDocData::SetCurrentTDRoute(const CTDRoute* route) { m_currentRouteId = route ? route->GetId() : -1; }

// TRANSYT graphs.

void CKelvorDocData::SetClickedGraph(int page) {
  if (page == m_clickedGraphPage) return;
  m_clickedGraphPage = page;
  // The highlighted range belongs to the graph clicked before, so it is dropped when the page
  // changes; a second click on the same page returns above and keeps it.
  m_highlightStart = m_highlightEnd = -1;
}

void CKelvorDocData::SetClickedGraphSlot(int slot) {
  if (slot == m_clickedGraphSlot) return;
  m_clickedGraphSlot = slot;
  m_highlightStart = m_highlightEnd = -1;
}

int CKelvorDocData::GetGraphStepOffset(int graphType, int page, int slot) const {
  const auto& map = m_content.GetGraphSettings().stepOffsets;
  // Looked up with find, as reading through the index operator would add an entry for a graph
  // nobody has changed.
  auto it = map.find(GetGraphSettingKey(graphType, page, slot));
  return it == map.end() ? 0 : it->second;
}

void CKelvorDocData::SetGraphStepOffset(int graphType, int page, int slot, int steps) {
  GraphSettings().stepOffsets[GetGraphSettingKey(graphType, page, slot)] = steps;
}

std::pair<int, int> CKelvorDocData::GetGraphScale(int graphType, int page, int slot) const {
  const auto& map = m_content.GetGraphSettings().scales;
  auto it = map.find(GetGraphSettingKey(graphType, page, slot));
  // A stored range is used as it is; the defaults by type apply only until SetGraphScale is called
  // for this graph.
  return it == map.end() ? DefaultScale(graphType) : std::make_pair(it->second.minimum, it->second.maximum);
}

void CKelvorDocData::SetGraphScale(int graphType, int page, int slot, std::pair<int, int> range) {
  GraphSettings().scales[GetGraphSettingKey(graphType, page, slot)] = CGraphScaleRange{range.first, range.second};
}

bool CKelvorDocData::GetGraphAutoScale(int graphType, int page, int slot) const {
  const auto& map = m_content.GetGraphSettings().autoScale;
  auto it = map.find(GetGraphSettingKey(graphType, page, slot));
  // Automatic scaling is on until it is switched off for this type, page and slot.
  return it == map.end() ? true : it->second;
}

void CKelvorDocData::SetGraphAutoScale(int graphType, int page, int slot, bool autoScale) {
  GraphSettings().autoScale[GetGraphSettingKey(graphType, page, slot)] = autoScale;
}

bool CKelvorDocData::GetGraphUseEffectiveGreens(int graphType) const {
  const auto& map = m_content.GetGraphSettings().useEffectiveGreens;
  auto it = map.find(graphType);
  // This setting is kept by graph type alone, so it covers every page and slot. Unchanged, it is
  // off for type 0 and on for all other types.
  return it == map.end() ? graphType != 0 : it->second;
}

void CKelvorDocData::SetGraphUseEffectiveGreens(int graphType, bool effective) {
  GraphSettings().useEffectiveGreens[graphType] = effective;
}
