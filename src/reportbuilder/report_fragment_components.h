#pragma once
// What most report fragments share: the flow group, node, result set and diagram scale they
// report, each a small component class that a fragment class takes as an extra base after
// CReportFragment; the heading block above a table or diagram fragment's content; and results on
// demand, by which a fragment that shows TRANSYT results runs TRANSYT itself when the document
// holds no usable results for its flow group.
//
// Components hold the model's internal ids (flow group id, node id), which survive renumbering;
// an id whose object was deleted gives empty texts and no node.
#include <memory>
#include <string>
#include <vector>

#include "reports/report_definitions.h"

class CKelvorDoc;
class CKelvorNode;
class CReportBodiesOwner;
class CReportTableCell;
class CTransytResult;
class CTransytResultSet;

// A fragment whose options were never shown holds no flow group.
inline constexpr int NO_FLOW_GROUP = -2;
// A diagram scaled to the printable page width.
inline constexpr int FIT_TO_PAGE_WIDTH = -1;

inline constexpr const char* kTransytCannotRunText = "Errors in the network prevented TRANSYT from running";
inline constexpr const char* kNoTransytResultsText = "No TRANSYT results are available";

class CKelvorFlowGroupReportFragmentComponent {
public:
  virtual ~CKelvorFlowGroupReportFragmentComponent() = default;
  // The flow group's title alone when its description is empty, else "title : description";
  // empty when the network has no flow group of the id.
  std::string MakeFlowGroupText(CKelvorDoc* document) const;

  int m_nFlowGroupId = NO_FLOW_GROUP;
  bool m_bShowDescription = true;
};

class CKelvorNodeReportFragmentComponent {
public:
  virtual ~CKelvorNodeReportFragmentComponent() = default;
  // "Node %d" with the chosen node's number; empty when no node has the id.
  std::string MakeNodeText(CKelvorDoc* document) const;
  CKelvorNode* FindChosenNode(CKelvorDoc* document) const;

  int m_nNodeId = -1;
  bool m_bShowNodeNumber = true;
};

class CKelvorResultSetReportFragmentComponent {
public:
  virtual ~CKelvorResultSetReportFragmentComponent() = default;
  // The chosen number (1 initial settings, 2 final settings); 1 when the network is not
  // optimised (TRANSYT then gives the initial settings only).
  int GetResultSetNumber(CKelvorDoc* document) const;
  // "Initial Settings", "Final Settings", empty for another number.
  static std::string GetResultSetName(int number);

  int m_nResultSetNumber = 2;
  // The PRT file fragment's "Display Entire PRT File".
  bool m_bShowResultSetName = false;
};

class CKelvorDiagramScaleReportFragmentComponent {
public:
  virtual ~CKelvorDiagramScaleReportFragmentComponent() = default;
  int m_nScale = FIT_TO_PAGE_WIDTH;  // percent, or FIT_TO_PAGE_WIDTH
};

// The heading lines a fragment shows above its content, in the order fragment name, flow group
// text, node text, result set name, each when its flag is on (only those of the components the
// fragment has).
std::vector<std::string> MakeHeadingLines(const CReportFragment& fragment, CKelvorDoc* document);
// An outer table in the section: one centred one-cell row per heading line, then the content
// cell, which is returned for the fragment to render into.
CReportTableCell* AddHeadingBlock(CReportBodiesOwner* section, const std::vector<std::string>& lines);

// The TRANSYT results a fragment shows for a flow group: the document's stored results when they
// hold result sets and are up to date; otherwise, when the flow group's errors do not stop
// TRANSYT, the result of a run made now into a temporary result that lives as long as this
// object (the stored results, node timings and modified flag stay as they are, so every
// generation runs again while the stored results stay unusable).
class CResultsOnDemand {
public:
  CResultsOnDemand(CKelvorDoc& document, int flowGroupId);
  ~CResultsOnDemand();
  CResultsOnDemand(const CResultsOnDemand&) = delete;
  CResultsOnDemand& operator=(const CResultsOnDemand&) = delete;

  // True when TRANSYT was needed but errors in the network stop it: the fragment shows
  // kTransytCannotRunText and no results.
  bool CannotRun() const { return m_bCannotRun; }
  // The result used: stored or temporary; null when TRANSYT could not run.
  const CTransytResult* GetResult() const { return m_pResult; }
  // The result set of a number, null when the result holds none (kNoTransytResultsText).
  const CTransytResultSet* GetResultSet(int number) const;

  // How many times TRANSYT has run on demand in this program (for tests).
  static int GetRunCount();

private:
  std::unique_ptr<CTransytResult> m_temporary;
  const CTransytResult* m_pResult = nullptr;
  bool m_bCannotRun = false;
};
