// Every command the program handles can be reached by the user. The running program on the small
// town, with every kind of window open, is asked which command ids its parts handle: the
// application, the main window, the document, and every view, pane and window in the main
// window (their own command maps). Each of them must be on a menu of the menu bar, a toolbar, a
// context menu of a view (the right button pressed where it offers one), a button of a window's
// own bar or a shortcut of the main window, unless it is on the short list below of ids that only
// the program itself sends.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>
#include <set>

#include "../layout/layout_app_fixture.h"
#include "app/main_frame.h"
#include "document/command_router.h"
#include "viewcore/command_table.h"
#include "document/command_target.h"
#include "document/multi_view_frames.h"
#include "model/labels.h"
#include "model/link_connectors.h"
#include "model/master_link.h"
#include "timing/flow_groups_view.h"

namespace {

namespace cmd = kelvor::cmd;

// Ids handled but sent only by the program itself, never chosen by the user.
const std::map<int, const char*> kInternalCommands = {
    // Page commands: the error view's "Show Cause" and the Network menu's "Show ..." items send
    // them to an open properties pane, which brings one of its pages to the front.
    {cmd::PageLink, "link pane: Link"},
    {cmd::PageLinkWeights, "link pane: Weights"},
    {cmd::PageLinkQueueLimits, "link pane: Queue Limits"},
    {cmd::PageLinkFlows, "link pane: Flow Group Data"},
    {cmd::PageLinkFlares, "link pane: Flares"},
    {cmd::PageLinkGiveWay, "link pane: Give-way"},
    {cmd::PageLinkTimings, "link pane: Timings"},
    {cmd::PageNodeGeneral, "node pane: General"},
    {cmd::PageNodeTiming, "node pane: Node Timing"},
    {cmd::PageNodeLinkDelays, "node pane: Link Delays"},
    {cmd::PageNodeBonusGreens, "node pane: Bonus Greens"},
    {cmd::PageNetworkParameters, "network parameters: Network Parameters"},
    {cmd::PageNetworkCycleTime, "network parameters: Cycle Time"},
    {cmd::PageNetworkNodeList, "network parameters: Node List"},
    {cmd::PageNetworkHillClimb, "network parameters: Hill-climb control"},
    {cmd::PageNetworkPerformanceIndex, "network parameters: Performance Index Options"},
    {cmd::PageNetworkFuel, "network parameters: Fuel Consumption"},
    {cmd::PageNetworkGraphs, "network parameters: Graph Layout Definition"},
    {cmd::PageNetworkGraphics, "network parameters: Graphics Settings"},
    {cmd::PageNetworkInformation, "network parameters: Project Information"},
    // Ids of earlier versions' menus that the document still answers, doing nothing; no menu
    // offers them any more.
    {cmd::NoEffectFirst, "no effect"},
    {cmd::UseLags, "no effect (Use lags)"},
    {cmd::NoEffectLast, "no effect"},
};

// The command id an item carries, when it carries one.
std::optional<int> CommandOf(const QAction* action) {
  bool ok = false;
  const int id = action->data().toInt(&ok);
  if (!ok || action->isSeparator()) return std::nullopt;
  return id;
}

// Every id on a menu and its submenus, each brought up to date as when it opens.
void CollectMenu(QMenu* menu, std::set<int>& ids) {
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      CollectMenu(sub, ids);
      continue;
    }
    if (const auto id = CommandOf(action)) ids.insert(*id);
  }
}

// Context menus shown by views (through QMenu::exec): their ids are taken as they open, then the
// menu is closed unchosen.
class CContextMenuCatcher : public QObject {
public:
  explicit CContextMenuCatcher(std::set<int>& ids) : m_ids(ids) { qApp->installEventFilter(this); }
  ~CContextMenuCatcher() override { qApp->removeEventFilter(this); }
  int menus = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* menu = qobject_cast<QMenu*>(watched);
          menu && !(menu->parentWidget() && menu->parentWidget()->inherits("QMenuBar"))) {
        ++menus;
        CollectMenu(menu, m_ids);
        QTimer::singleShot(0, menu, &QMenu::close);
      }
    return false;
  }

private:
  std::set<int>& m_ids;
};

struct ReachApp : LayoutApp {
  // Who handles each id, for the failure message.
  std::map<int, QString> handled;
  std::set<int> onMenus, onToolBars, onShortcuts, onButtons, onContextMenus;

  CMainFrame& Main() const { return *app->MainFrame(); }

  void AddHandled(CCommandTarget* target, const QString& who) {
    if (!target) return;
    for (int id : target->GetHandledCommandIds())
      if (!handled.count(id)) handled[id] = who;
  }

  // The right button pressed and let go at a point of a widget, as a hand does.
  static void RightClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    QTest::mouseRelease(widget, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &menu);
    QApplication::processEvents();
  }

  // The layout view's context menus, one of each kind.
  void CollectLayoutPopups() {
    CNetworkLayoutView::SetPopupRunner([this](QMenu& menu, const QPoint&, int) -> QAction* {
      CollectMenu(&menu, onContextMenus);
      return nullptr;
    });
    const double zoom = 0.2;
    const double scale = View()->logicalDpiX() / 254.0 * zoom;
    View()->SetZoomAndPan(zoom, {int(400 * scale) + 10, int(400 * scale) + 10});
    QApplication::processEvents();
    CKelvorDocData& data = Data();
    const auto rightClick = [this](QPoint p) {
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        MouseEvent(type, p, Qt::RightButton, type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton);
    };
    rightClick(AtUnits(4650, 3350));  // empty space
    rightClick(At(Node(6)->GetGraphics().GetCentre()));
    rightClick(At(Street(6, 7)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    rightClick(At(
        Street(5, 6)->AsMasterLink()->GetChildLinks().GetChild(0)->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    CKelvorLinkConnector* c = Net().GetLinkConnectors()->FindConnectorBetween(Street(1, 5), Street(5, 6));
    rightClick(At(c->GetGraphics().GetLine().GetLinePointAtPercent(50)));
    rightClick(At(data.GetLabels().GetLabel(1)->GetBaseLine().GetLinePointAtPercent(50)) - QPoint(0, 2));
    rightClick(AtUnits(6600, 3150));  // the key
    EnterMode(4);
    rightClick(AtUnits(1500, 1000));  // a print zone
    rightClick(AtUnits(6600, 1500));  // nothing
    EnterMode(0);
    CNetworkLayoutView::SetPopupRunner({});
  }

  // Every window the program registers, each following the signalled node 6.
  void OpenEveryWindow() {
    Doc()->SelectNode(Node(6));
    for (int type = 1; type <= 40; ++type)
      if (CMultiViewDocument::GetViewTemplate(type)) Doc()->OpenView(type, -1, true);
    QApplication::processEvents();
  }

  // The context menus of the other windows' views: the right button at their centre.
  void CollectViewContextMenus() {
    CContextMenuCatcher catcher(onContextMenus);
    for (QWidget* view : Doc()->GetViews()) {
      if (!view->isVisible() || dynamic_cast<CNetworkLayoutView*>(view)) continue;
      if (QMdiSubWindow* window = GetMDIChildOfView(view)) Main().MdiArea()->setActiveSubWindow(window);
      QApplication::processEvents();
      QWidget* target = view;
      if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) target = area->viewport();
      RightClick(target, target->rect().center());
    }
    QVERIFY2(catcher.menus > 0, "no view offered a context menu");
  }

  void CollectHandled() {
    AddHandled(app.get(), "the application");
    AddHandled(&Main(), "the main window");
    AddHandled(Doc(), "the document");
    for (QWidget* view : Doc()->GetViews())
      AddHandled(dynamic_cast<CCommandTarget*>(view), view->metaObject()->className());
    for (QWidget* widget : Main().findChildren<QWidget*>())
      AddHandled(dynamic_cast<CCommandTarget*>(widget), widget->metaObject()->className());
  }

  void CollectReachable() {
    // The recent files' items appear once there are files on the list.
    for (int i = 0; i < app->RecentFiles().Size(); ++i)
      app->AddToRecentFileList(QDir::temp().filePath(QStringLiteral("recent-%1.kvr").arg(i)).toStdString());
    for (QAction* top : Main().menuBar()->actions())
      if (QMenu* menu = top->menu()) CollectMenu(menu, onMenus);
    for (QToolBar* bar : Main().ToolBars())
      for (QAction* action : bar->actions())
        if (const auto id = CommandOf(action)) onToolBars.insert(*id);
    for (QAction* action : Main().actions())
      if (!action->shortcuts().isEmpty())
        if (const auto id = CommandOf(action)) onShortcuts.insert(*id);
    for (const auto& [button, id] : Main().Commands().AttachedButtons()) onButtons.insert(id);
  }
};

}  // namespace

class TestCommandReachability : public QObject {
  Q_OBJECT

private slots:
  void everyHandledCommandIsReachable() {
    ReachApp a;
    a.CollectLayoutPopups();
    a.OpenEveryWindow();
    a.CollectViewContextMenus();
    a.CollectHandled();
    a.CollectReachable();
    // The walk found what it looks for, so an empty answer means something.
    QVERIFY(a.handled.size() > 100);
    QVERIFY(a.onMenus.size() > 80);
    QVERIFY(a.onToolBars.size() > 40);
    QVERIFY(a.onShortcuts.count(kelvor::cmd::FileNew));
    QVERIFY(a.onContextMenus.count(kelvor::cmd::HideThisKey));
    QVERIFY(a.onContextMenus.count(kelvor::cmd::CopyFlowGroupTimingsOnly));

    QStringList unreachable;
    for (const auto& [id, who] : a.handled) {
      if (kInternalCommands.count(id) || a.onMenus.count(id) || a.onToolBars.count(id) || a.onShortcuts.count(id) ||
          a.onButtons.count(id) || a.onContextMenus.count(id))
        continue;
      unreachable << QStringLiteral("%1 (%2)").arg(id).arg(who);
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable("handled but not reachable: " + unreachable.join(", ")));
    // The internal list holds only ids that are handled.
    for (const auto& [id, why] : kInternalCommands) QVERIFY2(a.handled.count(id), why);
  }
};

QTEST_MAIN(TestCommandReachability)
#include "qtest_command_reachability.moc"
