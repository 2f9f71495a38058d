#pragma once
// Everything a document holds, apart from the document's window machinery, so that the card
// reader and writer, the undo snapshots and the views reach the data directly: the network,
// diagram labels, the link text key box, the print pages, the TRANSYT results, the TRANSYT
// graph display settings, the selection (held by number, so that it survives renumbering,
// undo and reload), the selected result set, the current time-distance route and the state
// of the signal animation.
//
// What the document file holds lives in the card files' document content, which a load
// replaces as a whole: hold no reference to the network or its objects across a load.
//
// The model's classes are only named here; a user of one includes its header.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "cards/kelvor_doc_content.h"
#include "printing/printable_document.h"

class CCycleTimeOptDisplayOptions;
class CKelvorDoc;
class CKelvorLink;
class CKelvorLinkConnector;
class CKelvorNetwork;
class CKelvorNode;
class CLabel;
class CLabels;
class CLink;
class CLinkConnector;
class CLinkTextKeyGraphics;
class CNode;
class CReportDefinitions;
class CTDRoute;
class CTransytResult;
class CTransytResults;
// As model/link_connectors.h has it (a second declaration of another type would not compile).
using LinkConnectorKey = std::int64_t;

class CKelvorDocData : public CPrintableDocument {
public:
  explicit CKelvorDocData(CKelvorDoc* owner);
  CKelvorDocData(const CKelvorDocData&) = delete;
  CKelvorDocData& operator=(const CKelvorDocData&) = delete;
  ~CKelvorDocData() override;

  // Back to an empty network with nothing selected; the animation values stay.
  void Reset();

  CKelvorDoc* GetDocument() const { return m_pDocument; }
  CKelvorDocContent& GetContent() { return m_content; }
  CKelvorNetwork& GetNetwork() { return m_content.GetNetwork(); }
  const CKelvorNetwork& GetNetwork() const { return m_content.GetNetwork(); }
  CLabels& GetLabels() const { return m_content.GetLabels(); }
  CLinkTextKeyGraphics& GetLinkTextKey() { return m_content.GetLinkTextKey(); }
  CPrintPages& GetPrintPages() const override { return m_content.GetPrintPages(); }
  // The TRANSYT results of every flow group; a flow group's result comes and goes with it.
  CTransytResults& GetTransytResults() const;
  CTransytResult* GetTransytResult(int flowGroupId) const;

  // The current print page (GetCurrentPrintPage, SetCurrentPrintPage) is the printable
  // document's. Height of the print-zone labels on the diagram:
  int GetPrintZoneFontHeight() const override { return 50; }
  // The title block of a page with the document's texts: its title, the current flow group,
  // the page title, the project information, today's date and the scale.
  void FillDrawingFrame(CDeviceContext* dc, CPrintPage* page) override;
  CTitleBlockTexts GetTitleBlockTexts(std::time_t when) const;

  // The selection: at most one of node, link, connector and label; -1 for none.
  int GetSelectedNodeNumber() const { return m_content.Selection.nodeNumber; }
  int GetSelectedLinkNumber() const { return m_content.Selection.linkNumber; }
  LinkConnectorKey GetSelectedConnectorId() const { return m_selectedConnector; }
  int GetSelectedLabelId() const { return m_selectedLabel; }
  void SetSelectedNodeNumber(int number);
  void SetSelectedLinkNumber(int number);
  void SetSelectedConnectorId(LinkConnectorKey key);
  void SetSelectedLabelId(int id);
  void SelectNodeObject(const CNode* node);
  void SelectLinkObject(const CLink* link);
  void SelectLinkConnectorObject(const CLinkConnector* connector);
  void SelectLabelObject(const CLabel* label);
  // The selected objects, looked up by number or id; null for none or an unknown one.
  CKelvorNode* GetSelectedNode() const;
  CKelvorLink* GetSelectedLink() const;
  CKelvorLinkConnector* GetSelectedLinkConnector() const;
  CLabel* GetSelectedLabel() const;
  // The selected node, else the node of the selected link, else null: what node views show.
  CKelvorNode* GetSelectedOrLinkNode() const;
  // The drawing flags of the objects the selection names.
  void ClearSelectionMarks();
  void MarkSelectedObjects();
  // Forgets the selection, the current print page and route without touching the content
  // (after the content was replaced by a reload).
  void ClearSelectionState();
  // Keeps the selection by numbers across a reload of the whole document (undo and redo).
  void SaveSelection();
  void RestoreSelection();

  int GetSelectedResultSet() const { return m_content.SelectedResultSet; }
  void SetSelectedResultSet(int number) { m_content.SelectedResultSet = number; }
  bool GetShowLinkTextKey() const { return m_content.ShowLinkTextKey; }
  void SetShowLinkTextKey(bool show) { m_content.ShowLinkTextKey = show; }
  int GetCurrentTDRouteId() const { return m_currentRouteId; }
  CTDRoute* GetCurrentTDRoute() const;
  void SetCurrentTDRoute(const CTDRoute* route);

  // The TRANSYT graph last clicked; a new page or slot clears the highlighted area.
  int GetClickedGraph() const { return m_clickedGraphPage; }
  int GetClickedGraphSlot() const { return m_clickedGraphSlot; }
  void SetClickedGraph(int page);
  void SetClickedGraphSlot(int slot);
  std::pair<int, int> GetHighlightedArea() const { return {m_highlightStart, m_highlightEnd}; }
  void SetHighlightedArea(int start, int end) { m_highlightStart = start, m_highlightEnd = end; }

  // TRANSYT graph display settings. Graph type 0 flow profile, 1 uniform queue, 2 performance
  // index; page the graph plot page, slot the place on it (0 to 3).
  static int GetGraphSettingKey(int graphType, int page, int slot) { return graphType + 12 * page + 3 * slot; }
  int GetGraphStepOffset(int graphType, int page, int slot) const;
  void SetGraphStepOffset(int graphType, int page, int slot, int steps);
  std::pair<int, int> GetGraphScale(int graphType, int page, int slot) const;
  void SetGraphScale(int graphType, int page, int slot, std::pair<int, int> range);
  bool GetGraphAutoScale(int graphType, int page, int slot) const;
  void SetGraphAutoScale(int graphType, int page, int slot, bool autoScale);
  bool GetGraphUseEffectiveGreens(int graphType) const;
  void SetGraphUseEffectiveGreens(int graphType, bool effective);
  // All graph settings as the document file keeps them, with the flow-profile settings
  // (profile cycles, block height, show M.M.E.).
  CGraphDisplaySettings& GraphSettings() { return m_content.GetGraphSettings(); }
  CGraphFlowProfileSettings& FlowProfileSettings() { return m_content.GetGraphSettings().flowProfiles; }

  // The document's reports. The object stays the same for the document's life: an open, a new
  // document or an undo replaces its contents, never the object (views still hold reports and
  // fragments by position, since their objects are replaced). Saved and loaded with the
  // document and carried by undo snapshots. The program installs the report block at start-up
  // (InstallReportDefinitionsInDocuments, reportbuilder/report_document_block.h), before any
  // document is made; throws std::logic_error for a document made without it.
  CReportDefinitions& GetReportDefinitions();

  int m_nDisplayedTransytGraphType = 0;
  // Signal animation; kept across resets.
  int m_nAnimationSecond = 0;
  bool m_bAnimationRunning = false;
  bool m_bAnimationMode = false;
  int m_nAnimationTimerId = 0;
  int m_nAnimationSpeed = 100;  // percent, 10 to 1000
  // The animation timer's period in milliseconds.
  int GetAnimationPeriod() const { return m_nAnimationSpeed > 0 ? 100000 / m_nAnimationSpeed : 100; }

  // What the cycle-time graph shows; a reset draws the network total alone of the nodes again.
  CCycleTimeOptDisplayOptions& GetCycleTimeOptDisplayOptions() { return *m_cycleTimeOptDisplayOptions; }
  const CCycleTimeOptDisplayOptions& GetCycleTimeOptDisplayOptions() const { return *m_cycleTimeOptDisplayOptions; }

private:
  void SetSelection(int node, int link, LinkConnectorKey connector, int label);
  void SetSelectionMarks(bool selected);

  CKelvorDoc* m_pDocument;
  // Mutable: the content's graph settings accessor is not const, and the read-only graph
  // queries go through it.
  mutable CKelvorDocContent m_content;

  LinkConnectorKey m_selectedConnector = -1;
  int m_selectedLabel = -1;
  int m_currentRouteId = -1;
  int m_clickedGraphPage = -1;
  int m_clickedGraphSlot = 0;
  int m_highlightStart = -1;
  int m_highlightEnd = -1;
  std::unique_ptr<CCycleTimeOptDisplayOptions> m_cycleTimeOptDisplayOptions;

  // Selection kept across a reload.
  struct SavedSelection {
    int node = -1, link = -1, label = -1, connectorIn = -1, connectorOut = -1, printPage = -1, route = -1;
  } m_saved;
};
