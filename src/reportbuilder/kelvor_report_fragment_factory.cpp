/*
 * Turns a fragment kind number into a new object of the class for that kind. A table built at
 * compile time holds the maker functions by kind number; CreateFragment checks the number, looks
 * up the maker and calls it. KelvorDocOfSource serves the rendering end, giving a fragment the
 * program's document back from the general source it receives.
 */
#include "reportbuilder/kelvor_report_fragment_factory.h"

#include <array>

#include "reportbuilder/header_footer_fragment.h"
#include "reportbuilder/text_fragments.h"
#include "reportbuilder/results_table_fragments.h"
#include "reportbuilder/intergreen_table_fragments.h"
#include "reportbuilder/network_diagram_fragment.h"
#include "reportbuilder/stage_diagram_fragments.h"
#include "reportbuilder/stage_timings_fragment.h"
#include "reportbuilder/td_diagram_fragment.h"
#include "reportbuilder/transyt_graph_fragments.h"

namespace {

using FragmentMaker = CReportFragment* (*)(CReportFragments* owner, int id, int position);

// Gives the makers one common signature, which lets them sit in one table; a fragment class needs
// a constructor taking owner, id and position. The object comes from plain new and the factory
// keeps no pointer to it.
template <class Fragment>
CReportFragment* Make(CReportFragments* owner, int id, int position) {
  return new Fragment(owner, id, position);
}

// The fragment class of every kind, by kind number; a kind without an entry would make no
// fragment (callers check for null).
constexpr std::array<FragmentMaker, kReportFragmentKindCount> kMakers = [] {
  // The empty braces set the entries to null, which CreateFragment relies on for a kind not
  // listed. As the table is a constant expression, a kind number outside the array would stop the
  // build.
  std::array<FragmentMaker, kReportFragmentKindCount> makers{};
  makers[kFragmentHeader] = &Make<CKelvorHeaderReportFragment>;
  makers[kFragmentFooter] = &Make<CKelvorFooterReportFragment>;
  makers[kFragmentTransytCards] = &Make<CKelvorTransytCardsReportFragment>;
  makers[kFragmentPrtFile] = &Make<CKelvorPrtFileReportFragment>;
  makers[kFragmentLinkResults] = &Make<CKelvorLinkResultsReportFragment>;
  makers[kFragmentNodeResults] = &Make<CKelvorNodeResultsReportFragment>;
  makers[kFragmentSummaryResults] = &Make<CKelvorSummaryResultsReportFragment>;
  makers[kFragmentIntergreenTable] = &Make<CKelvorIntergreenTableReportFragment>;
  makers[kFragmentPhaseIntergreenTable] = &Make<CKelvorPhaseIntergreenTableReportFragment>;
  makers[kFragmentPhaseIntergreenConversion] = &Make<CKelvorPhaseIntergreenConversionReportFragment>;
  makers[kFragmentNetworkDiagram] = &Make<CKelvorNetworkDiagramReportFragment>;
  makers[kFragmentStagesDiagram] = &Make<CKelvorStageDiagramReportFragment>;
  makers[kFragmentStageSequenceDiagram] = &Make<CKelvorStageSequenceDiagramReportFragment>;
  makers[kFragmentStageTimingsDiagram] = &Make<CKelvorStageTimingsDiagramReportFragment>;
  makers[kFragmentTimeDistanceDiagram] = &Make<CKelvorTDDiagramReportFragment>;
  makers[kFragmentFlowProfileGraphs] = &Make<CKelvorTransytGraphFlowProfilesReportFragment>;
  makers[kFragmentUniformQueueGraphs] = &Make<CKelvorTransytGraphUniformQueueReportFragment>;
  makers[kFragmentOffsetPIGraphs] = &Make<CKelvorTransytGraphOffsetPIReportFragment>;
  return makers;
}();

}  // namespace

// A null source also gives null, as dynamic_cast passes null through, so test the result before
// use.
CKelvorDoc* KelvorDocOfSource(CReportSourceDocument* source) {
  auto* kelvor = dynamic_cast<CKelvorReportSource*>(source);
  return kelvor ? &kelvor->GetDoc() : nullptr;
}

CReportFragment* CKelvorReportFragmentFactory::CreateFragment(int kind, CReportFragments* owner, int id, int position) {
  // The range test has to come first: -1 turned into std::size_t would be a huge index.
  if (kind < 0 || kind >= kReportFragmentKindCount) return nullptr;
  const FragmentMaker make = kMakers[std::size_t(kind)];
  return make ? make(owner, id, position) : nullptr;
}

// Built at the first call and the same object afterwards, so it is ready for use at start-up
// whatever the order of other static objects.
CKelvorReportFragmentFactory& KelvorReportFragmentFactory() {
  static CKelvorReportFragmentFactory factory;
  return factory;
}
