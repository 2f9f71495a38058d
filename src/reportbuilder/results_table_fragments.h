#pragma once
// The TRANSYT results of one flow group and result set as report tables: "TRANSYT Link Results
// Summary" (kind 11, a row per link with a result), "TRANSYT Node Results Summary" (kind 10, a
// row per signalled node with a result) and "TRANSYT Results Summary" (kind 12, the totals of
// bus links, non-bus links, all links and each route). Every column or row group has its flag;
// results missing or stale are made on demand (CResultsOnDemand).
//
// The flags' tables (check box id, label, flag, the word of its undo labels, its group) serve
// the options views, which build one check box per entry, and their tests alike. Each kind's
// flags are declared once in results_table_fragments.cpp (kLinkFlags, kNodeFlags, kSummaryFlags):
// each flag with its box, its place on the option card and its columns (or, in the summary, its
// rows).
#include <span>
#include <vector>

#include "reportbuilder/report_fragment_components.h"

class CKelvorLinkResultsReportFragment : public CReportFragment,
                                         public CKelvorFlowGroupReportFragmentComponent,
                                         public CKelvorResultSetReportFragmentComponent {
public:
  // A new link results table is landscape: its columns do not fit a portrait page.
  CKelvorLinkResultsReportFragment(CReportFragments* owner, int id, int position);
  int GetKind() const override { return kFragmentLinkResults; }
  // The heading block, then the table: a heading row in 7 pt, a 10 pt row for every link of the
  // network, in number order, that has a result in the set; "Link" always, the other columns by
  // their flags.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;

  bool m_bShowActualFlow = true;
  bool m_bShowSaturationFlow = true;
  bool m_bShowAverageExcessQueue = true;
  bool m_bShowCostOfDelay = true;
  bool m_bShowCostOfStops = true;
  bool m_bShowMeanCruiseTime = true;
  bool m_bShowDegreeOfSaturation = true;
  bool m_bShowMeanDelay = true;
  bool m_bShowMeanMaxQueue = true;
  bool m_bShowNodeNumber = true;
  bool m_bShowMeanStops = true;
  bool m_bShowRandomOversatDelay = true;
  bool m_bShowPI = true;
  bool m_bShowUniformDelay = true;
  // The four green period columns; on for a new fragment like the other value columns.
  bool m_bShowGreenTimes = true;
  bool m_bShowLinkDescription = false;
};

class CKelvorNodeResultsReportFragment : public CReportFragment,
                                         public CKelvorFlowGroupReportFragmentComponent,
                                         public CKelvorResultSetReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentNodeResults; }
  // The heading block, then the table in the report's own font size: a row for every signalled
  // node, in number order, that has a result in the set; as many stage columns as the most stage
  // changes of any node result, a node with fewer showing " " in the rest.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;

  bool m_bShowPI = true;
  bool m_bShowUniformDelay = true;
  bool m_bShowRandomOversatDelay = true;
  bool m_bShowStageChangePoints = true;
};

class CKelvorSummaryResultsReportFragment : public CReportFragment,
                                            public CKelvorFlowGroupReportFragmentComponent,
                                            public CKelvorResultSetReportFragmentComponent {
public:
  using CReportFragment::CReportFragment;
  int GetKind() const override { return kFragmentSummaryResults; }
  // The heading block, then the table: a heading row in 7 pt starting with an empty cell, then
  // 10 pt rows "Bus Links", "Non-Bus Links", "All Links" and "Route %d: %s" for every route
  // totals record of the set, each by its flag, whether or not the totals were read.
  void Render(CReportSourceDocument* document, CReportBodiesOwner* section, CReportDefinition* report) override;

  // Rows.
  bool m_bShowBusLinks = true;
  bool m_bShowNonBusLinks = true;
  bool m_bShowAllLinks = true;
  // Columns.
  bool m_bShowDistanceTravelled = true;
  bool m_bShowTimeSpent = true;
  bool m_bShowMeanJourneySpeed = true;
  bool m_bShowUniformDelay = true;
  bool m_bShowRandomOversatDelay = true;
  bool m_bShowCostOfDelay = true;
  bool m_bShowCostOfStops = true;
  bool m_bShowExcessQueuePenalty = true;
  bool m_bShowPI = true;
  // The route rows (route totals come from TRANSYT 12 runs).
  bool m_bShowRoutes = true;
};

// One flag of a results table and its check box in the options view.
struct ResultsFlagBox {
  int id;             // the check box's id (its object name)
  const char* label;  // the check box's text
  // The flag in a fragment of the table's kind; null for a fragment of another kind.
  bool* (*flag)(CReportFragment& fragment);
  // Undo labels: "Report: Show " or "Report: Don't Show " followed by the word.
  const char* word;
  const char* group;  // the title of the options view's group box that holds it
};

// A flag of a results table and its place among the flags of its option card line.
template <class Fragment>
struct ResultsCardFlag {
  bool Fragment::*member;
  int place;
};
using LinkResultsCardFlag = ResultsCardFlag<CKelvorLinkResultsReportFragment>;
using NodeResultsCardFlag = ResultsCardFlag<CKelvorNodeResultsReportFragment>;
using SummaryResultsCardFlag = ResultsCardFlag<CKelvorSummaryResultsReportFragment>;
// Of each kind, the places from here on stand after the result set's fields: lines written
// before they came end without them.
inline constexpr int kLinkResultsLateCardFlags = 15;
inline constexpr int kNodeResultsLateCardFlags = 4;
inline constexpr int kSummaryResultsLateCardFlags = 12;
// The flags of each kind in the order of their places.
std::vector<LinkResultsCardFlag> LinkResultsCardFlags();
std::vector<NodeResultsCardFlag> NodeResultsCardFlags();
std::vector<SummaryResultsCardFlag> SummaryResultsCardFlags();

// The check boxes of each kind in the order the options views load them.
std::span<const ResultsFlagBox> LinkResultsFlagBoxes();
std::span<const ResultsFlagBox> NodeResultsFlagBoxes();
std::span<const ResultsFlagBox> SummaryResultsFlagBoxes();
// The summary's routes box, enabled only under TRANSYT 12.
inline constexpr int kSummaryRoutesBoxId = 1500;

// The undo label of a flag's box as it now is.
std::string ResultsFlagUndoLabel(const ResultsFlagBox& box, bool shown);
