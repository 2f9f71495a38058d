#pragma once
// Everything a document holds, apart from the document's window machinery, so that the card
// reader and writer, the undo snapshots and the views reach the data directly: the network,
// diagram labels, the link text key box, the print pages, the TRANSYT results, the TRANSYT
// graph display settings, the selection (held by number, so that it survives renumbering,
// undo and reload), the selected result set, the current time-distance route and the state
// of the signal animation.
#include <map>
#include <utility>

#include "model/kelvor_network.h"
#include "model/labels.h"
#include "model/link_text_key_graphics.h"
#include "model/transyt_results.h"
#include "printing/print_pages.h"

class CKelvorDoc;
class CTDRoute;

class CKelvorDocData : public CPrintPagesOwner {
public:
  explicit CKelvorDocData(CKelvorDoc* owner);
  CKelvorDocData(const CKelvorDocData&) = delete;
  CKelvorDocData& operator=(const CKelvorDocData&) = delete;
  ~CKelvorDocData() override;

  // Back to an empty network with nothing selected; the animation values stay.
  void Reset();

  CKelvorDoc* GetDocument() const { return m_pDocument; }
  CKelvorNetwork& GetNetwork() { return m_network; }
  const CKelvorNetwork& GetNetwork() const { return m_network; }
  CLabels& GetLabels() { return m_labels; }
  CLinkTextKeyGraphics& GetLinkTextKey() { return m_linkTextKey; }
  CPrintPages& GetPrintPages() { return m_printPages; }
  // The TRANSYT results of every flow group; a flow group's result comes and goes with it.
  CTransytResults& GetTransytResults() { return *m_transytResults; }
  CTransytResult* GetTransytResult(int flowGroupId) const { return m_transytResults->FindResult(flowGroupId); }

  // The current print page, or null. SetCurrentPrintPage answers whether it changed.
  CPrintPage* GetCurrentPrintPage() const { return m_pCurrentPrintPage; }
  bool SetCurrentPrintPage(CPrintPage* page);
  void PrintPageRemoving(CPrintPage* page) override;
  // Height of the print-zone labels on the diagram.
  int GetPrintZoneFontHeight() const { return 50; }

  // The selection: at most one of node, link, connector and label; -1 for none.
  int GetSelectedNodeNumber() const { return m_selectedNode; }
  int GetSelectedLinkNumber() const { return m_selectedLink; }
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
  const CKelvorNode* GetSelectedNodeConst() const { return GetSelectedNode(); }
  const CKelvorLink* GetSelectedLinkConst() const { return GetSelectedLink(); }
  void SetSelectedLinkConnector(const CLinkConnector* connector) { SelectLinkConnectorObject(connector); }
  // The selected node, else the node of the selected link, else null: what node views show.
  CKelvorNode* GetSelectedOrLinkNode() const;
  const CKelvorNode* GetSelectedOrLinkNodeConst() const { return GetSelectedOrLinkNode(); }
  // The drawing flags of the objects the selection names.
  void ClearSelectionMarks();
  void MarkSelectedObjects();
  // Keeps the selection by numbers across a reload of the whole document (undo and redo).
  void SaveSelection();
  void RestoreSelection();

  int GetSelectedResultSet() const { return m_selectedResultSet; }
  void SetSelectedResultSet(int number) { m_selectedResultSet = number; }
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
  // The maps as a whole, for the graph settings cards.
  std::map<int, int>& GraphStepOffsets() { return m_graphStepOffsets; }
  std::map<int, std::pair<int, int>>& GraphScales() { return m_graphScales; }
  std::map<int, bool>& GraphAutoScales() { return m_graphAutoScales; }
  std::map<int, bool>& GraphEffectiveGreens() { return m_graphEffectiveGreens; }

  bool m_bShowLinkTextKey = false;
  int m_nDisplayedTransytGraphType = 0;
  // The flow-profile graph settings.
  int m_nProfileCycles = 1;
  double m_dBlockHeight = 100.0;
  bool m_bShowMME = false;
  // Signal animation; kept across resets.
  int m_nAnimationSecond = 0;
  bool m_bAnimationRunning = false;
  bool m_bAnimationMode = false;
  int m_nAnimationTimerId = 0;
  int m_nAnimationSpeed = 100;  // percent, 10 to 1000
  // The animation timer's period in milliseconds.
  int GetAnimationPeriod() const { return m_nAnimationSpeed > 0 ? 100000 / m_nAnimationSpeed : 100; }

private:
  void SetSelection(int node, int link, LinkConnectorKey connector, int label);
  void SetSelectionMarks(bool selected);

  CKelvorDoc* m_pDocument;
  CKelvorNetwork m_network;
  CTransytResults* m_transytResults = nullptr;  // owned by the network's results store
  CLabels m_labels;
  CLinkTextKeyGraphics m_linkTextKey;
  CPrintPages m_printPages;
  CPrintPage* m_pCurrentPrintPage = nullptr;

  int m_selectedNode = -1;
  int m_selectedLink = -1;
  LinkConnectorKey m_selectedConnector = -1;
  int m_selectedLabel = -1;
  int m_selectedResultSet = 0;
  int m_currentRouteId = -1;
  int m_clickedGraphPage = -1;
  int m_clickedGraphSlot = 0;
  int m_highlightStart = -1;
  int m_highlightEnd = -1;

  std::map<int, int> m_graphStepOffsets;
  std::map<int, std::pair<int, int>> m_graphScales;
  std::map<int, bool> m_graphAutoScales;
  std::map<int, bool> m_graphEffectiveGreens;

  // Selection kept across a reload.
  struct SavedSelection {
    int node = -1, link = -1, label = -1, connectorIn = -1, connectorOut = -1, printPage = -1, route = -1;
  } m_saved;
};
