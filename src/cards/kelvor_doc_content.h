#pragma once
// What a ".kvr" document file holds beyond the program's settings: the network and the diagram
// extras, the print pages, the graph display settings, the report definitions (kept as their
// stored lines until reports are built), the selection and two display values. The application's
// document data owns one of these; the reader loads into a fresh one and swaps it in only when
// the whole load succeeded, so a failed open or undo leaves the document exactly as it was.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_graph_settings.h"

class CKelvorNetwork;
class CLabels;
class CLinkTextKeyGraphics;
class CPrintPages;
class CPrintableDocument;

// The display settings of the TRANSYT graphs that a document keeps (GPSTO..GPFLP cards).
struct CGraphDisplaySettings {
  std::map<int, int> stepOffsets;               // by graph settings key; absent = 0
  std::map<int, CGraphScaleRange> scales;       // by key; absent = the graph type's range
  std::map<int, bool> autoScale;                // by key; absent = on
  std::map<int, bool> useEffectiveGreens;       // by graph type; absent = off for flow profiles
  CGraphFlowProfileSettings flowProfiles;       // 1, 100.0, false after a reset
};

// The report-definition block (a REPDS count line, then per report its REPD line and per
// fragment a REPF line and its option line) as stored Windows-1252 lines, written back
// unchanged. A new document holds the single count line with 0.
struct CReportDefinitionBlock {
  std::vector<std::string> records;
};

// The selection by number, as a document keeps it (-1 = none); the file stores node and link.
struct CDocumentSelection {
  int nodeNumber = -1;
  int linkNumber = -1;
};

class CKelvorDocContent {
public:
  // A new, empty document: a network with the defaults of the settings and no flow groups.
  // The print pages report to `printPagesOwner` (may be null).
  explicit CKelvorDocContent(CPrintableDocument* printPagesOwner = nullptr);
  CKelvorDocContent(const CKelvorDocContent&) = delete;
  CKelvorDocContent& operator=(const CKelvorDocContent&) = delete;
  virtual ~CKelvorDocContent();

  CKelvorNetwork& GetNetwork() const { return *m_network; }
  CLabels& GetLabels() const { return *m_labels; }
  CLinkTextKeyGraphics& GetLinkTextKey() const { return *m_linkTextKey; }
  CPrintPages& GetPrintPages() const { return *m_printPages; }
  CGraphDisplaySettings& GetGraphSettings() { return m_graphSettings; }
  CReportDefinitionBlock& GetReportDefinitions() { return m_reports; }

  bool ShowLinkTextKey = false;   // show the link text key on the network diagram
  int SelectedResultSet = 0;      // the selected TRANSYT result set
  CDocumentSelection Selection;

  // Empties everything, as for a new document.
  void Reset();
  // Exchanges everything with `other`. Objects keep their addresses, so pointers into the
  // model stay valid (they move with their content).
  void SwapContent(CKelvorDocContent& other);

  // Called on the fresh network of every load before a card is read, for whatever a new network
  // of the application's document needs beyond a plain one. Default: nothing.
  virtual void PrepareNewNetwork(CKelvorNetwork& network) const;

private:
  std::unique_ptr<CKelvorNetwork> m_network;
  std::unique_ptr<CLabels> m_labels;
  std::unique_ptr<CLinkTextKeyGraphics> m_linkTextKey;
  std::unique_ptr<CPrintPages> m_printPages;
  CGraphDisplaySettings m_graphSettings;
  CReportDefinitionBlock m_reports;
};
