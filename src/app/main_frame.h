#pragma once
// The program's main window: the MDI area, the menus of the application's commands,
// and the status bar panes that the document keeps up to date.
#include <QMap>
#include <QPointer>

#include "document/multi_view.h"
#include "document/multi_view_frames.h"
#include "document/status_panes.h"

class QLabel;
class QMenu;
class CKelvorAppBase;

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

  // Shows the window, maximised when the settings ask for it.
  void ShowAtStartUp();
  // Sets a pane's text; ids of no pane are ignored.
  void SetPaneText(int paneId, const QString& text) override;
  QString PaneText(int paneId) const;
  QMenu* FileMenu() const { return fileMenu_; }

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateMenus();
  void CreateStatusBar();
  void RebuildRecentFiles();
  void UpdateTitle();
  void WatchDocument();

  CKelvorAppBase& app_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentSeparator_ = nullptr;
  QList<QAction*> recentActions_;
  QMap<int, QLabel*> panes_;
  QPointer<CMultiViewDocument> watched_;
};
