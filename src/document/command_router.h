#pragma once
// The command router of the main window: one QAction per command id, shared by every menu and
// toolbar that shows the command, and the order in which a command reaches its targets
// (command_target.h). With a child window of the framework active, first handler wins:
//
//   1. the child window's active view, then its document;
//   2. the window's other views (in inner frames and splitters), in the document's view order;
//   3. the child frame itself;
//   4. the application;
//   5. the views of the document's other windows, in the document's view order;
//   6. the main window, then the application;
//   7. the application's open document (when no window of it is active).
//
// Without an active child window only 6 and 7 remain. So a command that no view of the active window
// handles still reaches the views of the document's other windows. A command that no target
// handles is disabled in every menu and toolbar.
//
// The update step runs for a menu's actions just before it opens (WatchMenu), and for the
// actions of visible toolbars (WatchToolBar) and the buttons of the windows' own bars that carry
// a command (AttachButton) shortly after anything that may change a command's state: the user's
// input, focus and activation, windows shown or hidden, a command run, a document's change or
// broadcast (StatesMayHaveChanged), the clipboard. Nothing polls, so an idle program does not
// wake for them. Running a command updates its state first, so a
// stale action never runs a disabled command. The action whose shortcut a key may be is brought
// up to date as the key goes to the shortcuts (that one only: other keys ask no command), so a
// shortcut works whether or not its menu or button was shown
// since the last change. Before any command runs, CommandStarting lets work in progress (a new
// object following the mouse) finish first.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QTimer;
class QToolBar;
class CCommandTarget;
class CCommandUpdate;
class CMultiViewMainFrame;

class CCommandRouter : public QObject {
  Q_OBJECT
public:
  explicit CCommandRouter(CMultiViewMainFrame& mainFrame);
  ~CCommandRouter() override;

  // The router of the program's main window, while one exists.
  static CCommandRouter* Current();

  // The action of a command id. The first call makes it from the command table
  // (viewcore/command_table.h): its menu text, shortcut, tool tip and status text; later calls
  // return the same action. The commands with a shortcut have theirs from the start, so their
  // keys work whether or not a menu shows them.
  QAction* Action(int id);
  // The action of an id, or null when none was made.
  QAction* FindAction(int id) const;
  // The text an action shows whenever the update step sets none (the table's, unless set here:
  // a recent file's name).
  void SetBaseText(int id, const QString& text);
  // An item of a context menu that words a command its own way (the table's popup text): an
  // action of the menu's own that carries the id; the caller says what it does.
  static QAction* AddPopupItem(QMenu& menu, int id);
  // The same, running run (while receiver lives) when chosen.
  static QAction* AddPopupItem(QMenu& menu, int id, const QObject* receiver, std::function<void()> run);

  // The targets a command is offered to, in order (see above).
  std::vector<CCommandTarget*> Chain() const;
  // The first target of the chain that handles the command, with its state in update; null
  // when none does.
  CCommandTarget* FindHandler(int id, CCommandUpdate& update) const;
  // Runs the command; false when no target handles it or its handler has it disabled.
  bool Run(int id);

  // The toolbars' and bar buttons' update, soon (several requests in a row are one update).
  void RequestUpdate();
  // The same on the program's router, if any: whatever changed a command's state without input
  // (a document's change, a run that ended, a timer of the program's) says so.
  static void StatesMayHaveChanged();
  // Whether an update was requested and has not run yet (tests).
  bool IsUpdatePending() const;
  // The update step of one command, of a list of actions, of every action.
  void Update(int id);
  void UpdateActions(const QList<QAction*>& actions);
  void UpdateAll();

  // Brings a menu's items (and its submenus') up to date before it opens.
  void WatchMenu(QMenu* menu);
  // Keeps a toolbar's buttons up to date while it is visible.
  void WatchToolBar(QToolBar* toolBar);
  // A push button of a window's own bar that runs the command: enabled as the command is (kept up
  // to date while it is visible), a click runs it.
  void AttachButton(QAbstractButton* button, int id);
  // The buttons attached and the commands they run, for the tests.
  std::vector<std::pair<QAbstractButton*, int>> AttachedButtons() const;
  // A window's bar button of a command: attached to the program's router, or, without one (a
  // window hosted alone), a click calls run.
  static void ConnectButton(QAbstractButton* button, int id, const std::function<void()>& run);

signals:
  // A command is about to run (before its state is looked at).
  void CommandStarting(int id);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Apply(QAction* action, int id);
  void UpdateToolBars();
  void UpdateButton(QAbstractButton* button, int id) const;

  CMultiViewMainFrame& main_;
  std::map<int, QAction*> actions_;
  std::vector<std::pair<int, QAction*>> keyed_;  // the actions made with a shortcut
  std::map<int, QString> baseTexts_;
  std::vector<QPointer<QToolBar>> toolBars_;
  std::vector<std::pair<QPointer<QAbstractButton>, int>> buttons_;
  QTimer* idleTimer_;
};
