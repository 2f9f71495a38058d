#pragma once
// The document's commands that open views and show pages of the properties panes, as tables that
// the document (which handles them) and the main window's menus (which show them) share.
//
// A view command opens or activates a view of its type through CMultiViewDocument::OpenView with
// follow-selection on: an open view of the same type and key, else one of that type with key -1,
// else a new one with key -1. Node views take the number of the selected node or of the selected
// link's node as their key (-1 when there is neither). A view type that is not registered (tests
// register only the types they need) is not offered: its command is disabled and its menu item
// hidden.
//
// A page command finds an open pane of its view type with key -1 (nothing is created) and asks it
// to show one page; nothing happens without such a pane. Panes take these requests through
// CPropertiesPagePane.
#include <vector>

// The view types of the program (the multi-view framework's registry numbers).
enum EKelvorViewType {
  ViewTypeNetworkLayout = 1,
  ViewTypeStageTimings = 2,
  ViewTypeStageSequence = 3,
  ViewTypeStage = 4,
  ViewTypeNodeProperties = 5,
  ViewTypeLinkConnectorProperties = 6,
  ViewTypeLinkProperties = 7,
  ViewTypeLabelProperties = 8,
  ViewTypeBlankProperties = 9,
  ViewTypeTransytCards = 10,
  ViewTypeLinkIntergreens = 11,
  ViewTypeNetworkParameters = 12,
  ViewTypeFlowGroups = 13,
  ViewTypeCycleTimeOpt = 14,
  ViewTypeTimeDistance = 15,
  ViewTypeTransytGraphs = 16,
  ViewTypeTransytGraphProperties = 17,
  ViewTypeErrors = 18,
  ViewTypePrtViewer = 19,
  ViewTypeLinkTextKey = 20,
  ViewTypeReportBuilder = 21,
  ViewTypePrintPageProperties = 22,
  ViewTypePhaseIntergreenConversion = 23,
  ViewTypePhaseIntergreenGrid = 24,
  ViewTypeConvertedIntergreenPreview = 25,
  ViewTypeRouteDefinition = 26,
  ViewTypeUndoHistory = 27,
};

struct CDocumentViewCommand {
  int id;
  const char* label;
  int viewType;
  bool nodeKey;     // keyed by the selected (or selected link's) node
  int pageCommand;  // the page command sent once the view is open; 0 for none
};

// Every view command, in the order the menus list them.
const std::vector<CDocumentViewCommand>& DocumentViewCommands();
const CDocumentViewCommand* FindDocumentViewCommand(int id);

// The pages a page command asks a properties pane to show.
enum class EPropertiesPage {
  First,  // the pane's first page: Link, General or Network Parameters
  LinkWeights,
  LinkQueueLimits,
  LinkFlows,
  LinkFlares,
  LinkGiveWay,
  LinkTimings,
  NodeTiming,
  NodeLinkDelays,
  NodeBonusGreens,
  NetworkCycleTime,
  NetworkNodeList,
  NetworkHillClimb,
  NetworkPerformanceIndex,
  NetworkFuel,
  NetworkGraphs,
  NetworkGraphics,
  NetworkInformation,
};

struct CDocumentPageCommand {
  int id;
  int viewType;  // the pane: node properties (5), link properties (7) or network parameters (12)
  EPropertiesPage page;
};

const std::vector<CDocumentPageCommand>& DocumentPageCommands();
const CDocumentPageCommand* FindDocumentPageCommand(int id);

// What a properties pane implements (as a second base of its view widget) to show a page.
class CPropertiesPagePane {
public:
  virtual ~CPropertiesPagePane() = default;
  virtual void ShowPropertiesPage(EPropertiesPage page) = 0;
};
