// The command table holds each command once, and the running program keeps to it: no two
// commands share an id or a name, no two actions of one window answer the same key (Qt then runs
// neither), a menu item that shows a shortcut shows its action's own, and every command with menu
// text stands on a menu. The windows are the real ones, every kind open, so a shortcut set by
// hand outside the table is caught too.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../layout/layout_app_fixture.h"
#include "app/main_frame.h"
#include "document/command_router.h"
#include "document/document_commands.h"
#include "menu_test_support.h"
#include "viewcore/command_table.h"

namespace {

// What answers a key in a window: an action or a shortcut, and the widget it is bound to when it
// answers only while the focus is inside that widget (a child window, a pane; null: anywhere in
// the window).
struct CKeyOwner {
  QString what;
  QWidget* within = nullptr;
};

// Two owners of one key clash unless each answers only inside its own widget and neither widget
// holds the other (the property panes' page keys, one set in each pane).
bool Clash(const CKeyOwner& a, const CKeyOwner& b) {
  if (!a.within || !b.within) return true;
  return a.within == b.within || a.within->isAncestorOf(b.within) || b.within->isAncestorOf(a.within);
}

// A menu reached from a menu bar; a menu that stands alone (a window's system menu) answers keys
// only while it is open.
bool OnMenuBar(const QMenu* menu, int depth = 0) {
  if (depth > 8) return false;
  for (QObject* holder : menu->menuAction()->associatedObjects()) {
    if (qobject_cast<QMenuBar*>(holder)) return true;
    if (auto* parent = qobject_cast<QMenu*>(holder); parent && OnMenuBar(parent, depth + 1)) return true;
  }
  return false;
}

// An action answers its keys while a widget other than a menu holds it, or a menu bar's menu.
bool AnswersKeys(const QAction* action) {
  for (QObject* holder : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(holder)) {
      if (OnMenuBar(menu)) return true;
    } else if (qobject_cast<QWidget*>(holder)) {
      return true;
    }
  }
  return false;
}

// The MDI child window around a widget, if any: Qt lets the keys bound inside one answer only
// while the focus is in it.
QWidget* SubWindowOf(QWidget* widget) {
  for (; widget && !widget->isWindow(); widget = widget->parentWidget())
    if (widget->windowType() == Qt::SubWindow) return widget;
  return nullptr;
}

// The one child window whose widgets alone hold the action; null when a widget outside any holds it.
QWidget* SubWindowHolding(const QAction* action) {
  QWidget* within = nullptr;
  for (QObject* holder : action->associatedObjects()) {
    auto* widget = qobject_cast<QWidget*>(holder);
    if (!widget || qobject_cast<QMenu*>(widget)) continue;
    QWidget* sub = SubWindowOf(widget);
    if (!sub || (within && within != sub)) return nullptr;
    within = sub;
  }
  return within;
}

// The actions and shortcuts that answer keys in a top-level window, by key.
std::map<QString, std::vector<CKeyOwner>> KeysOfWindow(QWidget* window) {
  std::map<QString, std::vector<CKeyOwner>> owners;
  std::set<QAction*> actions;
  for (QAction* action : window->findChildren<QAction*>()) actions.insert(action);
  for (QWidget* widget : window->findChildren<QWidget*>())
    for (QAction* action : widget->actions()) actions.insert(action);
  for (QAction* action : window->actions()) actions.insert(action);
  for (QAction* action : actions) {
    if (action->shortcutContext() == Qt::WidgetShortcut || !AnswersKeys(action)) continue;
    for (const QKeySequence& key : action->shortcuts())
      owners[key.toString()].push_back(
          {QStringLiteral("action %1 \"%2\"").arg(action->data().toString(), action->text()),
           SubWindowHolding(action)});
  }
  for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    if (shortcut->context() == Qt::WidgetShortcut) continue;
    auto* parent = qobject_cast<QWidget*>(shortcut->parent());
    QWidget* within = shortcut->context() == Qt::WidgetWithChildrenShortcut ? parent : SubWindowOf(parent);
    for (const QKeySequence& key : shortcut->keys())
      owners[key.toString()].push_back(
          {QStringLiteral("shortcut of %1").arg(shortcut->parent()->metaObject()->className()), within});
  }
  return owners;
}

// Menu items whose text shows a shortcut other than their action's.
void CheckMenuTexts(QMenu* menu, QStringList& wrong) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      CheckMenuTexts(sub, wrong);
      continue;
    }
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    if (tab < 0) continue;
    const QString shown = action->text().mid(tab + 1);
    if (shown != action->shortcut().toString(QKeySequence::NativeText))
      wrong << QStringLiteral("\"%1\" (its key %2)").arg(action->text(), action->shortcut().toString());
  }
}

// The menu bar as the user sees it, a line an item: its text with the access key's mark, its
// shortcut, whether it is ticked or can be, hidden or disabled, its command; submenus indented.
void DescribeMenu(QMenu* menu, int depth, QStringList& lines) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    QString line(depth * 2, QLatin1Char(' '));
    if (action->isSeparator()) {
      line += QStringLiteral("----");
    } else {
      line += action->text();
      if (!action->shortcut().isEmpty()) line += QStringLiteral("  [%1]").arg(action->shortcut().toString());
      if (action->isCheckable())
        line += action->isChecked() ? QStringLiteral("  (ticked)") : QStringLiteral("  (tick)");
      if (!action->isEnabled()) line += QStringLiteral("  (disabled)");
      if (!action->data().isNull()) line += QStringLiteral("  #") + action->data().toString();
    }
    if (!action->isVisible()) line += QStringLiteral("  (hidden)");
    lines << line;
    if (QMenu* sub = action->menu()) DescribeMenu(sub, depth + 1, lines);
  }
  emit menu->aboutToHide();
}

// Every command id on a menu and its submenus, each brought up to date as when it opens.
void CollectMenuCommands(QMenu* menu, std::set<int>& ids) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) CollectMenuCommands(sub, ids);
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (ok && !action->isSeparator()) ids.insert(id);
  }
  emit menu->aboutToHide();
}

// The names of the commands with menu text that no menu of the bar holds, those that only their
// window's context menu or bar shows aside.
QStringList CommandsNoMenuShows(QMenuBar* bar) {
  std::set<int> shown;
  for (QAction* top : bar->actions())
    if (QMenu* menu = top->menu()) CollectMenuCommands(menu, shown);
  QStringList unshown;
  for (const CCommandInfo& command : CommandTable())
    if (command.text && command.in.menu != MenuOfItsWindow && !shown.count(command.id)) unshown << command.name;
  return unshown;
}

QString DescribeMenuBar(QMenuBar* bar) {
  QStringList lines;
  for (QAction* top : bar->actions()) {
    lines << top->text() + (top->isVisible() ? QString() : QStringLiteral("  (hidden)"));
    if (QMenu* menu = top->menu()) DescribeMenu(menu, 1, lines);
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace

class TestCommandTable : public QObject {
  Q_OBJECT

private slots:
  void eachIdAndNameOnce() {
    std::set<int> ids;
    std::set<std::string> names;
    for (const CCommandInfo& command : CommandTable()) {
      QVERIFY2(ids.insert(command.id).second, qPrintable(QStringLiteral("id %1 twice").arg(command.id)));
      QVERIFY2(names.insert(command.name).second, command.name);
      QVERIFY2(command.id < kelvor::cmd::FileMruFirst || command.id > kelvor::cmd::FileMruLast, command.name);
      QCOMPARE(FindCommand(command.id), &command);
      // Shortcuts come from the action, never from the text.
      if (command.text) QVERIFY2(std::string(command.text).find('\t') == std::string::npos, command.name);
      if (command.keys) {
        const QKeySequence key(QString::fromUtf8(command.keys), QKeySequence::PortableText);
        QVERIFY2(key.count() == 1 && key.toString() == QString::fromUtf8(command.keys), command.keys);
      }
    }
    QVERIFY(ids.size() > 150);
  }

  void noWindowHasTwoActionsOnOneKey() {
    LayoutApp a;
    a.Doc()->SelectNode(a.Node(6));
    for (int type = 1; type <= 40; ++type)
      if (CMultiViewDocument::GetViewTemplate(type)) a.Doc()->OpenView(type, -1, true);
    QApplication::processEvents();
    CMainFrame& main = *a.app->MainFrame();
    // Every window kind is open inside the main window.
    QVERIFY(a.Doc()->GetViews().size() > 15);
    QStringList clashes;
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      ++windows;
      for (const auto& [key, owners] : KeysOfWindow(window))
        for (std::size_t i = 0; i < owners.size(); ++i)
          for (std::size_t j = i + 1; j < owners.size(); ++j)
            if (Clash(owners[i], owners[j]))
              clashes << QStringLiteral("%1 in %2: %3 and %4")
                             .arg(key, window->metaObject()->className(), owners[i].what, owners[j].what);
    }
    QVERIFY(windows > 0);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));
    // The table's shortcuts are the main window's.
    QCOMPARE(main.Commands().FindAction(kelvor::cmd::FilePrint)->shortcut(), QKeySequence(QKeySequence::Print));
    QCOMPARE(main.Commands().FindAction(kelvor::cmd::EditUndo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

    QStringList wrong;
    for (QAction* top : main.menuBar()->actions())
      if (QMenu* menu = top->menu()) CheckMenuTexts(menu, wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    // Each item with a shortcut shows it beside its text by itself.
    QAction* print = main.Commands().FindAction(kelvor::cmd::FilePrint);
    QCOMPARE(print->text(), QStringLiteral("Pr&int..."));
    QVERIFY(!print->shortcut().isEmpty());
  }

  // Every command with menu text stands in a menu of the menu bar, or in its window's own context
  // menu or bar where its row says so; the menu bar as the user sees it is kept in
  // menu_bar.txt.
  void everyCommandWithMenuTextIsOnAMenu() {
    LayoutApp a;
    a.app->RecentFiles().Add("/tmp/one.kvr");
    emit a.app->RecentFilesChanged();
    // Every window kind is registered, so every "Show" item is in its menu.
    for (const CCommandInfo& command : CommandTable())
      if (const CDocumentViewCommand* view = FindDocumentViewCommand(command.id))
        QVERIFY2(CMultiViewDocument::GetViewTemplate(view->viewType), command.name);
    a.Doc()->OpenView(ViewTypeStage, -1, true);
    QApplication::processEvents();
    QMenuBar* bar = a.app->MainFrame()->menuBar();
    const QStringList unshown = CommandsNoMenuShows(bar);
    QVERIFY2(unshown.isEmpty(), qPrintable(unshown.join(", ")));
    QFile file(ArtefactFolder() + QStringLiteral("/menu_bar.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DescribeMenuBar(bar).toUtf8());
  }

  // The check finds a command taken out of its menu, and each command of a submenu taken out.
  void menuCheckFindsACommandNoMenuShows() {
    LayoutApp a;
    CMainFrame& main = *a.app->MainFrame();
    QMenu* edit = menu_test::FindItem(main.menuBar()->actions(), QStringLiteral("Edit"))->menu();
    QAction* redo = main.Commands().FindAction(kelvor::cmd::EditRedo);
    edit->removeAction(redo);
    QCOMPARE(CommandsNoMenuShows(main.menuBar()), QStringList{QStringLiteral("EditRedo")});
    edit->addAction(redo);
    QVERIFY(CommandsNoMenuShows(main.menuBar()).isEmpty());
    QMenu* view = menu_test::FindItem(main.menuBar()->actions(), QStringLiteral("View"))->menu();
    view->removeAction(menu_test::FindItem(view->actions(), QStringLiteral("Zoom")));
    QCOMPARE(CommandsNoMenuShows(main.menuBar()),
             (QStringList{"ZoomToFit", "ZoomIn", "ZoomOut", "MaximumZoom", "MinimumZoom"}));
  }
};

QTEST_MAIN(TestCommandTable)
#include "command_table_consistency.moc"
