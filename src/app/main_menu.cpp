#include "app/main_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "document/command_router.h"
#include "document/command_target.h"
#include "document/document_commands.h"
#include "document/multi_view.h"
#include "viewcore/command_table.h"

namespace {

// What the command table places in a menu: a command, a submenu or a list.
struct CEntry {
  CMenuPlace place;
  int command = 0;                  // a command's id
  const CMenuInfo* menu = nullptr;  // a submenu or a list
};

// The entries of a menu in their groups' and their own order.
std::vector<CEntry> EntriesOf(EMenu menu) {
  std::vector<CEntry> entries;
  for (const CCommandInfo& command : CommandTable())
    for (const CMenuPlace& place : {command.in, command.alsoIn[0], command.alsoIn[1]})
      if (place.menu == menu) entries.push_back({place, command.id});
  for (const CMenuInfo& info : MenuTable())
    if (info.in.menu == menu) entries.push_back({info.in, 0, &info});
  std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
    return std::pair(a.place.group, a.place.order) < std::pair(b.place.group, b.place.order);
  });
  return entries;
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

  void Fill(QMenu* menu, EMenu which) {
    std::vector<CPlacedViewItem> viewItems;
    std::size_t waiting = 0;     // window commands still without their anchor
    bool recentWaiting = false;  // the recent files still without the item they go in front of
    // An item that is always there: the anchor of what waits for one.
    const auto added = [&](QAction* item) {
      for (; waiting < viewItems.size(); ++waiting) viewItems[waiting].anchor = item;
      if (recentWaiting && item) places_.recentFiles = item;
      recentWaiting = false;
    };
    const std::vector<CEntry> entries = EntriesOf(which);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const CEntry& entry = entries[i];
      if (i > 0 && entry.place.group != entries[i - 1].place.group) added(menu->addSeparator());
      if (entry.command) {
        QAction* item = commands_.Action(entry.command);
        menu->addAction(item);
        if (IsViewCommand(entry.command))
          viewItems.push_back({item, nullptr});
        else
          added(item);
      } else if (entry.menu->list == RecentFilesList) {
        recentWaiting = true;
      } else if (entry.menu->list == OpenWindowsList) {
        // The list follows a separator of its own, shown while it lists any window.
        QAction* start = menu->actions().isEmpty() ? nullptr : menu->actions().last();
        if (!start || !start->isSeparator()) added(start = menu->addSeparator());
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, start, area = QPointer<QMdiArea>(area_)] {
          if (area) ListOpenWindows(menu, start, area);
        });
      } else {
        QMenu* sub = menu->addMenu(QString::fromUtf8(entry.menu->title));
        Fill(sub, entry.menu->menu);
        added(sub->menuAction());
      }
    }
    // A list at the menu's foot goes in front of a separator of its own.
    if (recentWaiting) added(menu->addSeparator());
    added(nullptr);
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
  for (const CEntry& entry : EntriesOf(MenuBar)) {
    if (!entry.menu) continue;
    QMenu* menu = bar->addMenu(QString::fromUtf8(entry.menu->title));
    builder.Fill(menu, entry.menu->menu);
    if (entry.menu->menu == MenuFile) builder.Places().file = menu;
    if (entry.menu->menu == MenuHelp) builder.Places().help = menu;
    if (entry.menu->offeredWith == 0) continue;
    const int id = entry.menu->offeredWith;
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
