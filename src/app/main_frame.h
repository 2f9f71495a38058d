#pragma once
// The program's main window: the MDI area, the menus of the application's commands, the
// nine toolbars with their saved layout, and the status bar panes that the document keeps
// up to date.
#include <QMap>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <vector>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "document/status_panes.h"

class QMenu;
class QToolBar;
class CKelvorAppBase;
class CKelvorMDIClient;
class CKelvorStatusBar;
class CToolBarDlg;
struct CToolbarButton;

class CMainFrame : public CMultiViewMainFrame {
  Q_OBJECT
public:
  // Status bar panes, by the id the document uses to set their texts.
  enum Pane {
    kPaneCycleTime = StatusPaneCycleTime,
    kPaneFlowGroup = StatusPaneFlowGroup,
    kPaneTotalPI = StatusPaneTotalPI,
    kPaneTotalTimeSpent = StatusPaneTotalTimeSpent,
    kPaneMeanJourneySpeed = StatusPaneMeanJourneySpeed,
    kPaneErrorStatus = StatusPaneErrorStatus,
    kPaneTransytStatus = StatusPaneTransytStatus,
  };

  explicit CMainFrame(CKelvorAppBase& app);
  ~CMainFrame() override;

  // Shows the window where it was at the end of the last run, in the size and state it had
  // (maximised or not); at the first start it takes the screen's available area, title bar and
  // borders included. The StartMaximised setting shows it maximised in any case.
  void ShowAtStartUp();
  // Where the window's contents go at the first start on a screen with this available area.
  static QRect FirstStartGeometry(const QRect& available);
  // Where the window's size, place and state are kept in the per-user settings.
  static constexpr const char* kPlacementSection = "MainWindow";
  static constexpr const char* kPlacementKey = "Placement";
  // Sets a pane's text; ids of no pane are ignored.
  void SetPaneText(int paneId, const QString& text) override;
  QString PaneText(int paneId) const;
  QMenu* FileMenu() const { return fileMenu_; }
  CKelvorStatusBar* KelvorStatusBar() const { return statusBar_; }
  CKelvorMDIClient* MdiClient() const { return mdiClient_; }

  // The toolbars in creation order (Main, Data, Link, Network, Node/Link Diagram, Node,
  // TRANSYT, Modes, View).
  const std::vector<QToolBar*>& ToolBars() const { return toolBars_; }
  // "&Toolbars...": shows or hides the toolbars as the dialog says.
  void OnViewToolbars();
  // Runs the Toolbars dialog; true on OK. Tests drive the real dialog through this.
  std::function<bool(CToolBarDlg&)> m_runToolbarDialog;
  // A left press in the status bar: the error pane opens the errors view, the flow group
  // pane the flow groups view, when a document is open.
  void OnStatusBarClick(const QPoint& position);

  // The windows the status panes open.
  static constexpr int kFlowGroupsViewType = 13;
  static constexpr int kErrorsViewType = 18;

  // Where the toolbar layout is kept in the per-user settings.
  static constexpr const char* kToolbarSection = "Toolbars";
  static constexpr const char* kToolbarKey = "Settings";
  // The frame the desktop is assumed to add until the window is shown.
  static constexpr QMargins kAssumedFrame{4, 32, 4, 4};

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateMenus();
  // A Traffic Flow Groups command chosen while no flow groups window is open: the window opens
  // and carries it out.
  void RunInFlowGroupsWindow(int id);
  void CreateStatusBar();
  void CreateToolBars();
  QAction* ToolBarAction(const CToolbarButton& button);
  void SaveToolBarLayout();
  void SavePlacement();
  void RebuildRecentFiles();
  void UpdateTitle();
  void WatchDocument();

  CKelvorAppBase& app_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentPlace_ = nullptr;
  QList<QAction*> recentActions_;
  CKelvorStatusBar* statusBar_ = nullptr;
  CKelvorMDIClient* mdiClient_ = nullptr;
  std::vector<QToolBar*> toolBars_;
  QPointer<CMultiViewDocument> watched_;
  // Set at the first start until the desktop's frame is known.
  bool fillAvailableArea_ = false;
};
