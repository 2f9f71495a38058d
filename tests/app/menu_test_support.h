#pragma once
// The main window's menus driven as a hand drives them: a click on the menu's title in the menu
// bar opens it (its items brought up to date as they are then), a click on an item through its
// submenus chooses it. Texts are compared without their '&' marks and shortcut texts.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace menu_test {

// A menu or item text as the user reads it: no '&' marks, nothing after a tab.
inline QString PlainText(QString text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

inline QAction* FindItem(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (!a->isSeparator() && a->isVisible() && PlainText(a->text()) == text) return a;
  return nullptr;
}

// Closes whatever menus are open.
inline void CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    QApplication::processEvents();
  }
}

// Opens a menu of the menu bar by a click on its title; null when there is no such menu.
inline QMenu* OpenMenu(QMainWindow& window, const QString& title) {
  CloseMenus();
  QMenuBar* bar = window.menuBar();
  QAction* item = FindItem(bar->actions(), title);
  if (!item || !item->menu()) return nullptr;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
  QApplication::processEvents();
  return item->menu()->isVisible() ? item->menu() : nullptr;
}

// The item at the end of the path (menu title, submenus, item) with the menus open as the
// user sees them; null when it is not there. The menus stay open.
inline QAction* ShowItem(QMainWindow& window, const QStringList& path) {
  QMenu* menu = OpenMenu(window, path.first());
  for (qsizetype i = 1; menu && i < path.size(); ++i) {
    QAction* item = FindItem(menu->actions(), path[i]);
    if (!item) return nullptr;
    if (i + 1 == path.size()) return item;
    if (!item->menu()) return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // A submenu opens after the menu's short delay.
    QMenu* sub = item->menu();
    menu = QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000) ? sub : nullptr;
  }
  return nullptr;
}

// Chooses the item by a click; false (with the menus closed) when it is missing or disabled.
inline bool Choose(QMainWindow& window, const QStringList& path) {
  QAction* item = ShowItem(window, path);
  QMenu* menu = item ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : nullptr;
  if (!item || !menu || !item->isEnabled()) {
    CloseMenus();
    return false;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  QApplication::processEvents();
  CloseMenus();
  return true;
}

// Whether the item is there and enabled as the open menu shows it (the menus are closed again).
inline bool IsOffered(QMainWindow& window, const QStringList& path) {
  QAction* item = ShowItem(window, path);
  const bool offered = item && item->isEnabled();
  CloseMenus();
  return offered;
}

}  // namespace menu_test
