#include "viewcore/go_to_error.h"

#include "model/kelvor_link.h"
#include "model/kelvor_network.h"
#include "model/link_connectors.h"
#include "model/links.h"
#include "model/nodes.h"
#include "viewcore/command_table.h"

namespace {

// The windows an error leads to.
constexpr int kNetworkLayoutView = 1;
constexpr int kStageTimingsView = 2;
constexpr int kStageSequenceView = 3;
constexpr int kStageView = 4;
constexpr int kLinkIntergreensView = 11;
constexpr int kNetworkParametersView = 12;
constexpr int kPhaseIntergreenConversionView = 23;

struct CPageRow {
  int pageCode;
  int viewType;
  int pageCommand;
};

// Network parameters (category 1): the network parameters view and one of its pages.
constexpr CPageRow kNetworkPages[] = {
    {1, kNetworkParametersView, 32910},  // "Cycle Time"
    {2, kNetworkParametersView, 32912},  // "Network Parameters"
    {3, kNetworkParametersView, 32911},  // "Fuel Consumption"
    {4, kNetworkParametersView, 32915},  // "Node List"
    {5, kNetworkParametersView, 32914},  // "Hill-climb control"
    {6, kNetworkParametersView, 32913},  // "Graph Layout Definition"
};

// Node errors (category 2): the node pane's pages beside the layout, or a timing view of the node.
constexpr CPageRow kNodePages[] = {
    {7, kNetworkLayoutView, 32909},  // node pane, "Node Timing"
    {8, kNetworkLayoutView, 32994},  // node pane, "Bonus Greens"
    {9, kStageTimingsView, 0},
    {10, kStageSequenceView, 0},
    {11, kStageView, 0},
    {12, kLinkIntergreensView, 0},
    {13, kPhaseIntergreenConversionView, 0},
};

// Link errors (category 3): the link pane's pages beside the layout; code 21 is the stage
// sequence of the link's node.
constexpr CPageRow kLinkPages[] = {
    {14, kNetworkLayoutView, 32897},  // "Flow Group Data"
    {15, kNetworkLayoutView, 32904},  // "Weights"
    {16, kNetworkLayoutView, 32898},  // "Link"
    {17, kNetworkLayoutView, 32902},  // "Queue Limits"
    {18, kNetworkLayoutView, 32900},  // "Give-way"
    {19, kNetworkLayoutView, 32931},  // "Timings"
    {20, kNetworkLayoutView, 32895},  // "Flares"
    {21, kStageSequenceView, 0},
};

template <std::size_t N>
const CPageRow* FindRow(const CPageRow (&rows)[N], int pageCode) {
  for (const CPageRow& row : rows)
    if (row.pageCode == pageCode) return &row;
  return nullptr;
}

void Open(CGoToErrorAction& action, const CPageRow* row) {
  if (!row) return;
  action.openViewType = row->viewType;
  action.pageCommand = row->pageCommand;
}

}  // namespace

CGoToErrorAction GoToErrorAction(int category, int pageCode, ValidationItem item, const CKelvorNetwork& network) {
  CGoToErrorAction action;
  switch (category) {
    case CategoryNetworkParameters:
      Open(action, FindRow(kNetworkPages, pageCode));
      break;
    case CategoryNode: {
      const CKelvorNode* node =
          item > 0 && network.GetNodes() ? network.GetNodes()->FindNode(static_cast<int>(item)) : nullptr;
      if (node) {
        action.select = CGoToErrorAction::ESelect::Node;
        action.selectItem = item;
      }
      const CPageRow* row = FindRow(kNodePages, pageCode);
      Open(action, row);
      // The timing views are locked to the error's node, whether or not it still exists.
      if (row && row->pageCommand == 0) action.viewKey = static_cast<int>(item);
      break;
    }
    case CategoryLink: {
      const CKelvorLink* link =
          item > 0 && network.GetLinks() ? network.GetLinks()->FindLink(static_cast<int>(item)) : nullptr;
      if (link) {
        action.select = CGoToErrorAction::ESelect::Link;
        action.selectItem = item;
      }
      Open(action, FindRow(kLinkPages, pageCode));
      if (pageCode == 21) action.viewKey = link && link->GetNode() ? link->GetNode()->GetNumber() : -1;
      break;
    }
    case CategoryLinkInflow:
      action.openViewType = kNetworkLayoutView;
      if (network.GetLinkConnectors() && network.GetLinkConnectors()->FindConnector(item)) {
        action.select = CGoToErrorAction::ESelect::LinkConnector;
        action.selectItem = item;
        action.selectAfterOpening = true;
      }
      break;
    case CategoryProgramOptions:
      if (pageCode == 23) action.frameCommand = kelvor::cmd::ProgramOptions;  // the application handles it
      break;
    default:
      break;
  }
  return action;
}
