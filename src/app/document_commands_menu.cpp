#include "app/document_commands_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "document/multi_view.h"
#include "timing/flow_groups_view.h"

namespace {

bool IsRegistered(int id) {
  const CDocumentViewCommand* c = FindDocumentViewCommand(id);
  return c && CMultiViewDocument::GetViewTemplate(c->viewType) != nullptr;
}

// The view commands' items of a menu, in their order before the anchor. The item of a view type
// that is not registered is taken out of the menu; its action stays (a toolbar button shows it
// disabled), so only the menu loses it.
void PlaceViewItems(CCommandRouter& commands, QMenu* menu, const std::vector<int>& ids, QAction* anchor) {
  for (int id : ids) {
    const CDocumentViewCommand* c = FindDocumentViewCommand(id);
    if (!c) continue;
    QAction* action = commands.Action(id, QString::fromUtf8(c->label));
    menu->removeAction(action);
    if (IsRegistered(id)) menu->insertAction(anchor, action);
  }
}

// Places the items now and again whenever the menu opens, so the items follow the view types
// registered at that moment.
void FollowRegistration(CCommandRouter& commands, QMenu* menu, std::vector<int> ids, QAction* anchor) {
  PlaceViewItems(commands, menu, ids, anchor);
  // (Connected before the router watches the menu, so the router then updates the placed items.)
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [&commands, menu, ids, anchor] { PlaceViewItems(commands, menu, ids, anchor); });
}

}  // namespace

void AddDocumentCommandMenus(CCommandRouter& commands, QMenuBar* menuBar, QMenu* view, QMenu* before) {
  namespace cmd = kelvor::cmd;
  if (view) {
    view->addSeparator();
    // The end of the window items: anything added to the menu later stays after them.
    QAction* end = view->addSeparator();
    FollowRegistration(commands, view,
                       {cmd::ShowNetworkLayoutView, cmd::ShowStageTimingsView, cmd::ShowStageSequenceView,
                        cmd::ShowStageView, cmd::ShowLinkIntergreensView, cmd::ShowPhaseIntergreenConverter,
                        cmd::ShowTransytCardView, cmd::ShowFlowGroupsView, cmd::ShowCycleTimeOptView,
                        cmd::ShowTimeDistanceView, cmd::ShowRouteDefinitionView, cmd::ShowTransytGraphsView,
                        cmd::ShowErrorView, cmd::ShowPrtViewer, cmd::ShowReportBuilder, cmd::ShowUndoHistoryView,
                        cmd::ShowPrintPageProperties},
                       end);
  }

  auto* network = new QMenu(QStringLiteral("&Network"), menuBar);
  QAction* transyt = network->addSeparator();
  network->addAction(commands.Action(cmd::RunTransyt, QStringLiteral("&Run TRANSYT")));
  network->addAction(commands.Action(cmd::SelectResultSet, QStringLiteral("Select Result &Set...")));
  FollowRegistration(commands, network,
                     {cmd::ShowNetworkParametersView, cmd::ShowNetworkCycleTime, cmd::ShowNodeList,
                      cmd::ShowHillClimbControl, cmd::ShowPerformanceIndexOptions, cmd::ShowFuelConsumption,
                      cmd::ShowGraphLayoutDefinition, cmd::ShowNetworkGraphicsSettings, cmd::ShowNetworkInformation},
                     transyt);
  // The flow group commands, answered by an open traffic flow groups window.
  QMenu* flowGroups = network->addMenu(QStringLiteral("Traffic &Flow Groups"));
  for (const CFlowGroupCommand& c : FlowGroupCommands())
    flowGroups->addAction(commands.Action(c.id, QString::fromUtf8(c.menuText)));
  if (before)
    menuBar->insertMenu(before->menuAction(), network);
  else
    menuBar->addMenu(network);
  // Reports: the report builder.
  auto* reports = new QMenu(QStringLiteral("&Reports"), menuBar);
  FollowRegistration(commands, reports, {cmd::ShowReportBuilder}, nullptr);
  if (before)
    menuBar->insertMenu(before->menuAction(), reports);
  else
    menuBar->addMenu(reports);
}

void AddWindowMenuItems(CCommandRouter& commands, QMenu* window, QMdiArea* area) {
  window->addSeparator();
  QAction* listStart = window->addSeparator();
  FollowRegistration(commands, window, {kelvor::cmd::ShowReportBuilder}, listStart);
  QObject::connect(window, &QMenu::aboutToShow, window, [window, area, listStart] {
    const QList<QAction*> items = window->actions();
    for (qsizetype i = items.indexOf(listStart) + 1; i < items.size(); ++i) {
      window->removeAction(items[i]);
      delete items[i];
    }
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (!sub->isHidden()) open.append(sub);
    listStart->setVisible(!open.isEmpty());
    for (qsizetype i = 0; i < open.size(); ++i) {
      QString title = open[i]->windowTitle().remove(QStringLiteral("[*]")).replace(QLatin1Char('&'), QStringLiteral("&&"));
      // The first nine are chosen by their digit.
      const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title) : QStringLiteral("%1 %2").arg(i + 1).arg(title);
      QAction* item = window->addAction(text);
      item->setCheckable(true);
      item->setChecked(open[i] == area->currentSubWindow());
      QPointer<QMdiSubWindow> sub = open[i];
      QObject::connect(item, &QAction::triggered, area, [area, sub] {
        if (!sub) return;
        if (sub->isMinimized()) sub->showNormal();
        area->setActiveSubWindow(sub);
      });
    }
  });
}
