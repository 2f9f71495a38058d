#include "app/document_commands_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "document/multi_view.h"

namespace {

// The item of a view command; hidden while its view type is not registered.
QAction* AddViewItem(CCommandRouter& commands, QMenu* menu, int id) {
  const CDocumentViewCommand* c = FindDocumentViewCommand(id);
  if (!c) return nullptr;
  QAction* action = commands.Action(id, QString::fromUtf8(c->label));
  menu->addAction(action);
  return action;
}

void ShowRegisteredViewsOnly(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (!ok) continue;
    if (const CDocumentViewCommand* c = FindDocumentViewCommand(id))
      action->setVisible(CMultiViewDocument::GetViewTemplate(c->viewType) != nullptr);
  }
}

void FollowRegistration(QMenu* menu) {
  ShowRegisteredViewsOnly(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { ShowRegisteredViewsOnly(menu); });
}

}  // namespace

void AddDocumentCommandMenus(CCommandRouter& commands, QMenuBar* menuBar, QMenu* view, QMenu* before) {
  namespace cmd = kelvor::cmd;
  if (view) {
    view->addSeparator();
    for (int id : {cmd::ShowNetworkLayoutView, cmd::ShowStageTimingsView, cmd::ShowStageSequenceView,
                   cmd::ShowStageView, cmd::ShowLinkIntergreensView, cmd::ShowPhaseIntergreenConverter,
                   cmd::ShowTransytCardView, cmd::ShowFlowGroupsView, cmd::ShowCycleTimeOptView,
                   cmd::ShowTimeDistanceView, cmd::ShowRouteDefinitionView, cmd::ShowTransytGraphsView,
                   cmd::ShowErrorView, cmd::ShowPrtViewer, cmd::ShowReportBuilder, cmd::ShowUndoHistoryView})
      AddViewItem(commands, view, id);
    FollowRegistration(view);
  }

  auto* network = new QMenu(QStringLiteral("&Network"), menuBar);
  for (int id : {cmd::ShowNetworkParametersView, cmd::ShowNetworkCycleTime, cmd::ShowNodeList,
                 cmd::ShowHillClimbControl, cmd::ShowPerformanceIndexOptions, cmd::ShowFuelConsumption,
                 cmd::ShowGraphLayoutDefinition, cmd::ShowNetworkGraphicsSettings, cmd::ShowNetworkInformation})
    AddViewItem(commands, network, id);
  network->addSeparator();
  network->addAction(commands.Action(cmd::RunTransyt, QStringLiteral("&Run TRANSYT")));
  network->addAction(commands.Action(cmd::SelectResultSet, QStringLiteral("Select Result &Set...")));
  FollowRegistration(network);
  if (before)
    menuBar->insertMenu(before->menuAction(), network);
  else
    menuBar->addMenu(network);
}
