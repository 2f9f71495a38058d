#include "app/main_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <string_view>
#include <vector>

#include "document/command_router.h"
#include "document/command_target.h"
#include "document/document_commands.h"
#include "document/multi_view.h"
#include "viewcore/command_table.h"
#include "viewcore/zoom_pan.h"

namespace {

namespace cmd = kelvor::cmd;

// An entry of a menu: a command, a separator, a submenu or one of the places filled while the
// program runs.
struct CEntry {
  enum Kind { Command, Separator, Submenu, RecentFiles, OpenWindows };
  CEntry(Kind k, int command = 0, const char* name = nullptr, std::vector<CEntry> entries = {})
      : kind(k), id(command), title(name), items(std::move(entries)) {}
  Kind kind = Command;
  int id = 0;
  const char* title = nullptr;  // a submenu's
  std::vector<CEntry> items;    // a submenu's
};

CEntry MenuItem(int id) { return {CEntry::Command, id}; }
const CEntry kMenuSeparator{CEntry::Separator};
CEntry MenuSubmenu(const char* title, std::vector<CEntry> items) {
  return {CEntry::Submenu, 0, title, std::move(items)};
}
std::vector<CEntry> MenuItems(std::initializer_list<int> ids) {
  std::vector<CEntry> items;
  for (int id : ids) items.push_back(id == 0 ? kMenuSeparator : MenuItem(id));
  return items;
}

struct CTopMenu {
  const char* title;
  std::vector<CEntry> items;
  int offeredWith = 0;  // shown only while a target takes this command; 0 always
};

std::vector<CTopMenu> MenuBar() {
  std::vector<CEntry> zoom;
  for (int id : kZoomCommands) zoom.push_back(MenuItem(id));
  std::vector<CEntry> file = MenuItems({cmd::FileNew,
                                        cmd::FileOpen,
                                        cmd::ImportTransytFile,
                                        0,
                                        cmd::FileSave,
                                        cmd::FileSaveAs,
                                        cmd::SaveWithTransytResults,
                                        cmd::ExportTransytFile,
                                        0,
                                        cmd::FileCopyDiagram,
                                        cmd::FileDiagramDxfExport,
                                        0,
                                        cmd::FilePrint,
                                        cmd::FilePrintPreview,
                                        cmd::DraftPrintEntireNetwork,
                                        cmd::FilePrintSetup,
                                        0,
                                        cmd::ProgramOptions,
                                        cmd::DefaultOptions,
                                        cmd::GraphicsOptions});
  // The recent files between two separators, above Exit.
  file.insert(file.end(), {kMenuSeparator, {CEntry::RecentFiles}, MenuItem(cmd::AppExit)});
  std::vector<CEntry> view = {MenuItem(cmd::ViewStatusBar), MenuSubmenu("&Zoom", std::move(zoom)),
                              MenuItem(cmd::ViewToolbars), kMenuSeparator};
  for (int id : {cmd::ShowNetworkLayoutView, cmd::ShowStageTimingsView, cmd::ShowStageSequenceView, cmd::ShowStageView,
                 cmd::ShowLinkIntergreensView, cmd::ShowPhaseIntergreenConverter, cmd::ShowTransytCardView,
                 cmd::ShowFlowGroupsView, cmd::ShowCycleTimeOptView, cmd::ShowTimeDistanceView,
                 cmd::ShowRouteDefinitionView, cmd::ShowTransytGraphsView, cmd::ShowErrorView, cmd::ShowPrtViewer,
                 cmd::ShowReportBuilder, cmd::ShowUndoHistoryView, cmd::ShowPrintPageProperties})
    view.push_back(MenuItem(id));
  view.insert(
      view.end(),
      {kMenuSeparator,
       MenuSubmenu("Network Diagram &Mode",
                   MenuItems({cmd::NormalMode, cmd::LinkConnectorMode, cmd::SignalAnimationMode,
                              cmd::AutoLinkRepositioningMode, cmd::PrintLayoutMode})),
       MenuSubmenu("Network &Display",
                   MenuItems({cmd::ShowLinkConnectors, cmd::ShowStoplines, cmd::ShowLinkArrows,
                              cmd::ShowLinkFlowBandwidth, cmd::ShowLinkConnectorFlowBandwidth,
                              cmd::ShowLinkMeanMaxQueues, 0, cmd::EnableLinkTooltips, cmd::DisplayGrid, cmd::SnapToGrid,
                              0, cmd::ShowLinkTextKeyInWindow, cmd::ShowLinkTextKeyOnDiagram})),
       MenuSubmenu("&Link Text Format",
                   MenuItems({cmd::FormatLinkNumbers, cmd::FormatTrafficFlows, cmd::FormatGreen1, cmd::FormatGreen2,
                              cmd::FormatGiveWayLinks, cmd::FormatCapacityResults, cmd::FormatDelayResults,
                              cmd::FormatPIResults, cmd::FormatResultsSummary, 0, cmd::ManageLinkTextFormats}))});
  std::vector<CEntry> network = MenuItems({cmd::AddSignalledNode,
                                           cmd::AddNonSignalledNode,
                                           cmd::DeleteNode,
                                           0,
                                           cmd::AddMajorLink,
                                           cmd::AddMinorLink,
                                           cmd::DeleteLink,
                                           0,
                                           cmd::AddUpstreamLinkConnector,
                                           cmd::AddDownstreamLinkConnector,
                                           cmd::AddLinkConnector,
                                           cmd::DeleteLinkConnector,
                                           0,
                                           cmd::AddLabel,
                                           cmd::DeleteLabel,
                                           0,
                                           cmd::CreatePrintPage,
                                           cmd::DeletePrintPage,
                                           0,
                                           cmd::ShowNetworkParametersView,
                                           cmd::ShowNetworkCycleTime,
                                           cmd::ShowNodeList,
                                           cmd::ShowHillClimbControl,
                                           cmd::ShowPerformanceIndexOptions,
                                           cmd::ShowFuelConsumption,
                                           cmd::ShowGraphLayoutDefinition,
                                           cmd::ShowNetworkGraphicsSettings,
                                           cmd::ShowNetworkInformation,
                                           0,
                                           cmd::RunTransyt,
                                           cmd::SelectResultSet});
  // Answered by an open traffic flow groups window; the main window opens one for them otherwise.
  network.push_back(MenuSubmenu(
      "Traffic &Flow Groups",
      MenuItems({cmd::CopyFlowGroupWithFlows, cmd::CopyFlowGroupTimingsOnly, cmd::EditFlowGroup, cmd::AddFlowGroup,
                 cmd::InsertFlowGroupAfter, cmd::InsertFlowGroupBefore, cmd::DeleteFlowGroup})));
  std::vector<CEntry> window = MenuItems({cmd::WindowCascade, cmd::WindowTile, 0, cmd::ShowReportBuilder});
  window.push_back({CEntry::OpenWindows});
  return {
      {"&File", std::move(file)},
      {"&Edit", MenuItems({cmd::EditUndo, cmd::EditRedo})},
      {"&View", std::move(view)},
      {"&Stage",
       MenuItems(
           {cmd::AddStage, cmd::InsertStageBefore, cmd::InsertStageAfter, cmd::DeleteStage, cmd::EditStageProperties}),
       cmd::AddStage},
      {"Stage Se&quence",
       MenuItems({cmd::AddStageToSequenceEnd, cmd::InsertSequenceStageBefore, cmd::InsertSequenceStageAfter,
                  cmd::RemoveSequenceStage, cmd::ClearStageSequence}),
       cmd::AddStageToSequenceEnd},
      {"&Network", std::move(network)},
      {"&Reports", MenuItems({cmd::ShowReportBuilder})},
      {"&Window", std::move(window)},
      {"&Help", MenuItems({cmd::HelpUserGuide, cmd::CheckForProgramUpdates, 0, cmd::AppAbout})},
  };
}

bool IsViewCommand(int id) { return FindDocumentViewCommand(id) != nullptr; }

bool IsRegistered(int id) {
  const CDocumentViewCommand* c = FindDocumentViewCommand(id);
  return c && CMultiViewDocument::GetViewTemplate(c->viewType) != nullptr;
}

// A menu's window commands, each with what it goes in front of: the next item after it that is
// always there (null: the end of the menu).
struct CPlacedViewItem {
  QAction* action;
  QAction* anchor;
};

// The window commands' items placed again: only those whose view type is registered now. Their
// actions stay (a toolbar button shows them disabled), so only the menu loses them.
void PlaceViewItems(QMenu* menu, const std::vector<CPlacedViewItem>& items) {
  for (const CPlacedViewItem& item : items) menu->removeAction(item.action);
  for (const CPlacedViewItem& item : items)
    if (IsRegistered(item.action->data().toInt())) menu->insertAction(item.anchor, item.action);
}

// The Window menu's list of open windows after the place: made afresh as the menu opens.
void ListOpenWindows(QMenu* window, QAction* listStart, QMdiArea* area) {
  const QList<QAction*> items = window->actions();
  for (qsizetype i = items.indexOf(listStart) + 1; i < items.size(); ++i) {
    window->removeAction(items[i]);
    delete items[i];
  }
  QList<QMdiSubWindow*> open;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
    if (!sub->isHidden()) open.append(sub);
  listStart->setVisible(!open.isEmpty());
  const QString taken = MenuAccessKeys(window->actions());
  for (qsizetype i = 0; i < open.size(); ++i) {
    QAction* item = window->addAction(MenuListText(int(i), open[i]->windowTitle().remove(QStringLiteral("[*]")), taken));
    item->setCheckable(true);
    item->setChecked(open[i] == area->currentSubWindow());
    QPointer<QMdiSubWindow> sub = open[i];
    QObject::connect(item, &QAction::triggered, area, [area, sub] {
      if (!sub) return;
      if (sub->isMinimized()) sub->showNormal();
      area->setActiveSubWindow(sub);
    });
  }
}

}  // namespace

QString MenuAccessKeys(const QList<QAction*>& actions) {
  QString keys;
  for (const QAction* action : actions) {
    if (action->isSeparator()) continue;
    const QString text = action->text();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
      if (text[i] == QLatin1Char('&')) {
        if (text[i + 1] != QLatin1Char('&')) {
          keys += text[i + 1].toUpper();
          break;
        }
        ++i;
      }
  }
  return keys;
}

QString MenuListText(int index, QString text, const QString& taken) {
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The first nine are chosen by their digit.
  if (index < 9) return QStringLiteral("&%1 %2").arg(index + 1).arg(text);
  int letter = index - 9;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (taken.contains(QLatin1Char(c))) continue;
    if (letter-- == 0) return QStringLiteral("&%1 %2").arg(QLatin1Char(c)).arg(text);
  }
  return text;
}

namespace {

class CMenuBuilder {
public:
  CMenuBuilder(CCommandRouter& commands, QMdiArea* area) : commands_(commands), area_(area) {}

  void Fill(QMenu* menu, const std::vector<CEntry>& entries) {
    std::vector<CPlacedViewItem> viewItems;
    std::size_t waiting = 0;  // window commands still without their anchor
    const auto anchorWaiting = [&](QAction* anchor) {
      for (; waiting < viewItems.size(); ++waiting) viewItems[waiting].anchor = anchor;
    };
    for (const CEntry& entry : entries) {
      QAction* added = nullptr;
      switch (entry.kind) {
        case CEntry::Command:
          added = commands_.Action(entry.id);
          menu->addAction(added);
          if (IsViewCommand(entry.id)) {
            viewItems.push_back({added, nullptr});
            continue;
          }
          break;
        case CEntry::Separator:
          added = menu->addSeparator();
          break;
        case CEntry::Submenu: {
          QMenu* sub = menu->addMenu(QString::fromUtf8(entry.title));
          Fill(sub, entry.items);
          added = sub->menuAction();
          break;
        }
        case CEntry::RecentFiles:
          added = menu->addSeparator();
          places_.recentFiles = added;
          break;
        case CEntry::OpenWindows: {
          added = menu->addSeparator();
          QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, added, area = QPointer<QMdiArea>(area_)] {
            if (area) ListOpenWindows(menu, added, area);
          });
          break;
        }
      }
      anchorWaiting(added);
    }
    anchorWaiting(nullptr);
    if (viewItems.empty()) return;
    // Placed now and again whenever the menu opens (before the router brings its items up to
    // date), so the items follow the view types registered at that moment.
    PlaceViewItems(menu, viewItems);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, viewItems] { PlaceViewItems(menu, viewItems); });
  }

  CMainMenuPlaces& Places() { return places_; }

private:
  CCommandRouter& commands_;
  QMdiArea* area_;
  CMainMenuPlaces places_;
};

}  // namespace

CMainMenuPlaces BuildMainMenuBar(CCommandRouter& commands, QMenuBar* bar, QMdiArea* area) {
  CMenuBuilder builder(commands, area);
  for (const CTopMenu& top : MenuBar()) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(top.title));
    builder.Fill(menu, top.items);
    if (top.title == std::string_view("&File")) builder.Places().file = menu;
    if (top.title == std::string_view("&Help")) builder.Places().help = menu;
    if (top.offeredWith == 0) continue;
    const int id = top.offeredWith;
    // The router goes before the MDI area closes its windows (and the menu bar may go before it
    // too): the connection ends with the router, and the menu is looked at only while it lives.
    QPointer<QMenu> shown(menu);
    auto offer = [&commands, shown, id] {
      if (!shown) return;
      CCommandUpdate update(id);
      shown->menuAction()->setVisible(commands.FindHandler(id, update) != nullptr);
    };
    QObject::connect(area, &QMdiArea::subWindowActivated, &commands, offer);
    offer();
  }
  return builder.Places();
}
