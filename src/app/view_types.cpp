#include "app/view_types.h"

#include "document/multi_view.h"
#include "properties/cycle_time_graph_properties_view.h"
#include "properties/network_properties_view.h"
#include "properties/print_page_properties_view.h"
#include "timing/flow_groups_view.h"
#include "timing/link_intergreen_view.h"
#include "timing/node_stage_view.h"
#include "timing/prt_view.h"
#include "timing/stage_sequence_view.h"
#include "timing/stage_view.h"
#include "timing/validation_errors_view.h"
#include "viewkit/undo_history_view.h"
#include "graphs/td_graph_view.h"
#include "graphs/td_route_definition_view.h"
#include "timing/phase_conversion_tool.h"
#include "graphs/transyt_graph_properties_view.h"
#include "graphs/transyt_graph_view.h"
#include "timing/transyt_card_view.h"
#include "layout/network_layout_frame.h"
#include "graphs/cycle_time_graph_view.h"
#include "reportbuilder/report_builder_frame.h"

// Every window that opens on its own, by view type: 1 network layout, 2 stage timings,
// 3 stage sequence, 4 stage, 10 TRANSYT cards, 11 link intergreens, 12 network parameters,
// 13 flow groups, 14 cycle-time optimisation, 15 time-distance diagram, 16 TRANSYT graphs
// (17, its settings pane, opens the same window), 18 errors, 19 PRT viewer, 21 report
// builder, 22 print page properties (also a pane of the network layout window), 23 phase
// intergreen conversion, 26 route definition, 27 undo history. The panes that live only
// inside another window are not registered: 5 to 9 and 20 (network layout), 24 and 25
// (phase intergreen conversion).
std::vector<std::unique_ptr<CViewTemplate>> MakeKelvorViewTemplates() {
  std::vector<std::unique_ptr<CViewTemplate>> templates;
  templates.push_back(std::make_unique<CViewTemplate>(
      CNodeStageView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CNodeStageChildFrame(&doc, new CNodeStageView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CLinkIntergreenView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CLinkIntergreenViewChildFrame(&doc, new CLinkIntergreenView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CStageView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CStageViewChildFrame(&doc, new CStageView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CNetworkPropertiesView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CNetworkPropertiesChildFrame(&doc, new CNetworkPropertiesView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CFlowGroupsListView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CFlowGroupsChildFrame(&doc, new CFlowGroupsListView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CNetworkValidationErrorsView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CValidationErrorsChildFrame(&doc, new CNetworkValidationErrorsView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CPrintPagePropertiesView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CPrintPagePropertiesChildFrame(&doc, new CPrintPagePropertiesView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CKelvorUndoHistoryView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CUndoHistoryViewChildFrame(&doc, new CKelvorUndoHistoryView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CStageSequenceView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CStageSequenceViewChildFrame(&doc, new CStageSequenceView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CPrtView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CPrtViewChildFrame(&doc, new CPrtView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CKelvorTDGraphView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CKelvorTDGraphChildFrame(&doc, new CKelvorTDGraphView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CKelvorTDRouteDefinitionView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CKelvorTDRouteDefinitionViewChildFrame(&doc, new CKelvorTDRouteDefinitionView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CCycleTimeGraphPropertiesView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CCycleTimeGraphChildFrame(&doc, new CCycleTimeGraphPropertiesView, new CCycleTimeGraphView);
      }));
  // The conversion tool's window holds its phase intergreen (24) and preview (25) panes.
  templates.push_back(std::make_unique<CViewTemplate>(
      CPhaseIntergreenConversionView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CPhaseIntergreenConversionChildFrame(&doc, new CPhaseIntergreenConversionView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CTransytGraphView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CTransytGraphChildFrame(&doc, new CTransytGraphView, new CTransytGraphPropertiesView);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CTransytGraphPropertiesView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CTransytGraphChildFrame(&doc, new CTransytGraphView, new CTransytGraphPropertiesView, true);
      }));
  templates.push_back(std::make_unique<CViewTemplate>(
      CTransytCardView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CTransytCardViewChildFrame(&doc, new CTransytCardView);
      }));
  // The network layout window holds the properties panes (5 to 9, 22) and the key pane (20).
  templates.push_back(std::make_unique<CViewTemplate>(
      CNetworkLayoutMainFrame::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CNetworkLayoutMainFrame(&doc, MakeNetworkLayoutView());
      }));
  // The report builder's window holds the builder and the options views of the fragment kinds.
  templates.push_back(std::make_unique<CViewTemplate>(
      CKelvorReportBuilderView::kViewType, [](CMultiViewDocument& doc) -> CMultiViewChildFrame* {
        return new CReportBuilderMainFrame(&doc, new CKelvorReportBuilderView);
      }));
  return templates;
}
