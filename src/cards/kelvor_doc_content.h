#pragma once
// What a ".kvr" document file holds beyond the program's settings: the network and the diagram
// extras, the print pages, the graph display settings, the report definitions (behind
// CReportDefinitionBlock), the selection and two display values. The application's
// document data owns one of these; the reader loads into a fresh one and swaps it in only when
// the whole load succeeded, so a failed open or undo leaves the document exactly as it was.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_graph_settings.h"

class CCardOutput;
class CKelvorNetwork;
class CLabels;
class CLinkTextKeyGraphics;
class CPrintPages;
class CPrintableDocument;
class CReportDefinitions;

// The display settings of the TRANSYT graphs that a document keeps (GPSTO..GPFLP cards).
struct CGraphDisplaySettings {
  std::map<int, int> stepOffsets;               // by graph settings key; absent = 0
  std::map<int, CGraphScaleRange> scales;       // by key; absent = the graph type's range
  std::map<int, bool> autoScale;                // by key; absent = on
  std::map<int, bool> useEffectiveGreens;       // by graph type; absent = off for flow profiles
  CGraphFlowProfileSettings flowProfiles;       // 1, 100.0, false after a reset
};

// The report-definition block of a document (a REPDS count line, then per report its REPD line
// and per fragment a REPF line and its option line). The card files know only these lines; what
// they mean is the report library's, which the program installs at start-up
// (InstallReportDefinitionBlockMaker) so that every document content made afterwards holds its
// reports as objects. Without it (core tests, tools) the block keeps the stored lines and writes
// them back unchanged. The block takes no part in the integrity value of the file.
class CReportDefinitionBlock {
public:
  virtual ~CReportDefinitionBlock() = default;

  // An empty block of the same kind (a load reads into a fresh content and swaps it in).
  virtual std::unique_ptr<CReportDefinitionBlock> MakeEmpty() const = 0;
  // Takes the block's stored Windows-1252 lines, without line ends, in their counts (the loader
  // checked the tags and counts), references resolved in `network`. False, with the block left
  // as it was, when they hold no valid report definitions (a fragment of no known kind).
  virtual bool SetRecords(const std::vector<std::string>& records, CKelvorNetwork& network) = 0;
  // Writes the block's lines, references as they stand in `network`.
  virtual void Write(CCardOutput& output, CKelvorNetwork& network) = 0;
  // No reports, as in a new document.
  virtual void Reset() = 0;
  // Exchanges the contents with a block of the same kind; both objects stay where they are.
  virtual void SwapContent(CReportDefinitionBlock& other) = 0;
  // The reports as objects; null for a block that keeps stored lines.
  virtual CReportDefinitions* GetDefinitions() { return nullptr; }
};

// The block as stored lines, written back unchanged. A new document holds the single count line
// with 0.
class CStoredReportDefinitionBlock : public CReportDefinitionBlock {
public:
  CStoredReportDefinitionBlock();
  std::unique_ptr<CReportDefinitionBlock> MakeEmpty() const override;
  bool SetRecords(const std::vector<std::string>& records, CKelvorNetwork& network) override;
  void Write(CCardOutput& output, CKelvorNetwork& network) override;
  void Reset() override;
  void SwapContent(CReportDefinitionBlock& other) override;

  std::vector<std::string> records;
};

// Makes the block of every document content made afterwards; null goes back to stored lines.
using ReportDefinitionBlockMaker = std::unique_ptr<CReportDefinitionBlock> (*)();
void InstallReportDefinitionBlockMaker(ReportDefinitionBlockMaker maker);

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
  // The same with the report block as stored lines whatever the program installed: content read
  // aside from the window's thread, where no report objects are made (TakeReportBlockKindOf later).
  struct ReportsAsLines {};
  CKelvorDocContent(CPrintableDocument* printPagesOwner, ReportsAsLines);
  CKelvorDocContent(const CKelvorDocContent&) = delete;
  CKelvorDocContent& operator=(const CKelvorDocContent&) = delete;
  virtual ~CKelvorDocContent();

  CKelvorNetwork& GetNetwork() const { return *m_network; }
  CLabels& GetLabels() const { return *m_labels; }
  CLinkTextKeyGraphics& GetLinkTextKey() const { return *m_linkTextKey; }
  CPrintPages& GetPrintPages() const { return *m_printPages; }
  CGraphDisplaySettings& GetGraphSettings() { return m_graphSettings; }
  CReportDefinitionBlock& GetReportBlock() const { return *m_reports; }
  // The stored lines of the report block; throws std::logic_error when the block holds its
  // reports as objects (the program's documents).
  std::vector<std::string>& GetStoredReportLines() const;
  // Gives this fresh content an empty report block of the same kind as `model`'s (the loader,
  // before it reads into it). Never on a content whose reports were handed out.
  void MatchReportBlock(const CKelvorDocContent& model);
  // Gives content read with its reports as lines a block of `model`'s kind holding those reports;
  // false, with the block as it was, when they are no valid report definitions.
  bool TakeReportBlockKindOf(const CKelvorDocContent& model);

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
  std::unique_ptr<CReportDefinitionBlock> m_reports;
};
