#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include "app/kelvor_app.h"
#include "app/main_menu.h"
#include "app/mdi_edit_guard.h"
#include "app/status_panes.h"
#include "app/toolbars.h"
#include "viewcore/command_table.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "model/preferences.h"
#include "timing/flow_groups_view.h"
#include "viewkit/diagram_export_commands.h"

CMainFrame::CMainFrame(CKelvorAppBase& app) : app_(app) {
  setObjectName(QStringLiteral("MainFrame"));
  mdiClient_ = new CKelvorMDIClient(MdiArea());
  CreateMenus();
  CreateStatusBar();
  CreateToolBars();
  connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this] { UpdateTitle(); });
  connect(&app_, &CMultiViewApp::DocumentChanged, this, [this] { WatchDocument(); });
  connect(&app_, &CMultiViewApp::RecentFilesChanged, this, [this] { RebuildRecentFiles(); });
  RebuildRecentFiles();
  UpdateTitle();
}

CMainFrame::~CMainFrame() {
  // Closing child windows during the teardown must not call back into this part.
  disconnect(MdiArea(), nullptr, this, nullptr);
  disconnect(&app_, nullptr, this, nullptr);
  if (watched_) disconnect(watched_, nullptr, this, nullptr);
}

void CMainFrame::ShowAtStartUp() {
  const std::string saved = app_.UserSettings().ReadString(kPlacementSection, kPlacementKey);
  // The place of the last run (Qt moves it onto a screen that is there now), else the first
  // start's: the screen's available area.
  const bool restored = !saved.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
  if (!restored) setGeometry(FirstStartGeometry(screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768)));
  // The desktop's frame is known once the window is on the screen; then the frame takes the area.
  fillAvailableArea_ = !restored;
  if (Preferences().StartMaximised)
    showMaximized();
  else
    show();
}

bool CMainFrame::event(QEvent* event) {
  const bool handled = CMultiViewMainFrame::event(event);
  const QEvent::Type type = event->type();
  if (fillAvailableArea_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
      frameGeometry() != geometry()) {
    fillAvailableArea_ = false;
    if (!isMaximized() && !isFullScreen() && screen()) {
      const QRect frame = frameGeometry(), client = geometry();
      const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                             frame.bottom() - client.bottom());
      setGeometry(screen()->availableGeometry().marginsRemoved(margins));
    }
  }
  return handled;
}

QRect CMainFrame::FirstStartGeometry(const QRect& available) {
  // Until the window is shown, a title bar and borders of a usual size are allowed for.
  return available.marginsRemoved(kAssumedFrame);
}

void CMainFrame::SavePlacement() {
  app_.UserSettings().Write(kPlacementSection, kPlacementKey, saveGeometry().toBase64().toStdString());
}

void CMainFrame::CreateMenus() {
  namespace cmd = kelvor::cmd;
  const CMainMenuPlaces places = BuildMainMenuBar(Commands(), menuBar(), MdiArea());
  fileMenu_ = places.file;
  recentPlace_ = places.recentFiles;
  // The main window's own commands.
  for (int id : {cmd::FileCopyDiagram, cmd::FileDiagramDxfExport})
    AddCommand(id, [id] { RunDiagramExportCommand(id); }, [id](CCommandUpdate& u) { UpdateDiagramExportCommand(id, u); });
  AddCommand(
      cmd::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
      [this](CCommandUpdate& update) { update.SetCheck(!statusBar()->isHidden()); });
  AddCommand(cmd::ViewToolbars, [this] { OnViewToolbars(); });
  // Network > Traffic Flow Groups works from every window: while no flow groups window takes the
  // command, it is opened and the command carried out there.
  for (const CFlowGroupCommand& c : FlowGroupCommands()) {
    const int id = c.id;
    AddCommand(
        id, [this, id] { RunInFlowGroupsWindow(id); },
        [this, id](CCommandUpdate& update) {
          update.Enable(CFlowGroupsListView::IsCommandEnabled(id, dynamic_cast<CKelvorDoc*>(app_.GetDocument())));
        });
  }
  // Help > Check For Program Updates is offered only where a notice location is set up.
  QAction* checkUpdates = Commands().Action(cmd::CheckForProgramUpdates);
  auto offerCheck = [this, checkUpdates] { checkUpdates->setVisible(app_.UpdateChecker().IsConfigured()); };
  connect(places.help, &QMenu::aboutToShow, this, offerCheck);
  offerCheck();

  for (QAction* menu : menuBar()->actions()) Commands().WatchMenu(menu->menu());
  Commands().UpdateAll();
}

void CMainFrame::RunInFlowGroupsWindow(int id) {
  CMultiViewDocument* doc = app_.GetDocument();
  if (!doc) return;
  doc->OpenView(kFlowGroupsViewType, -1, true);
  // The window's view takes the command now; never this frame again.
  CCommandUpdate update(id);
  CCommandTarget* handler = Commands().FindHandler(id, update);
  if (handler && handler != this) Commands().Run(id);
}

void CMainFrame::CreateStatusBar() {
  statusBar_ = new CKelvorStatusBar(this);
  setStatusBar(statusBar_);
  connect(statusBar_, &CKelvorStatusBar::Clicked, this, &CMainFrame::OnStatusBarClick);
}

void CMainFrame::SetPaneText(int paneId, const QString& text) { statusBar_->SetPaneText(paneId, text); }

QString CMainFrame::PaneText(int paneId) const {
  return paneId == CKelvorStatusBar::kMessagePane ? QString() : statusBar_->PaneText(paneId);
}

void CMainFrame::OnStatusBarClick(const QPoint& position) {
  CMultiViewDocument* doc = app_.FindKelvorDocument();
  if (!doc) return;
  if (statusBar_->PaneRect(kPaneErrorStatus).contains(position))
    doc->OpenView(kErrorsViewType, -1, true);
  else if (statusBar_->PaneRect(kPaneFlowGroup).contains(position))
    doc->OpenView(kFlowGroupsViewType, -1, true);
}

// A toolbar button carries the command's shared action (its tool tip from the command table) with
// the button's artwork. A command no window handles yet is disabled by the command layer.
QAction* CMainFrame::ToolBarAction(const CToolbarButton& button) {
  QAction* action = Commands().Action(button.command);
  action->setIcon(ToolbarIcon(button.icon));
  return action;
}

void CMainFrame::CreateToolBars() {
  toolBars_ = CreateKelvorToolbars(*this, [this](const CToolbarButton& b) { return ToolBarAction(b); });
  for (QToolBar* bar : toolBars_) Commands().WatchToolBar(bar);
  Commands().UpdateAll();
  // The layout saved at the last close replaces the first-start rows.
  const std::string saved = app_.UserSettings().ReadString(kToolbarSection, kToolbarKey);
  if (!saved.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
}

void CMainFrame::SaveToolBarLayout() {
  app_.UserSettings().Write(kToolbarSection, kToolbarKey, saveState().toBase64().toStdString());
}

void CMainFrame::OnViewToolbars() {
  CToolBarDlg dialog(this);
  for (int i = 0; i < kToolbarCount; ++i) dialog.m_shown[i] = !toolBars_[i]->isHidden();
  const bool ok = m_runToolbarDialog ? m_runToolbarDialog(dialog) : dialog.exec() == QDialog::Accepted;
  if (!ok) return;
  for (int i = 0; i < kToolbarCount; ++i) toolBars_[i]->setVisible(dialog.m_shown[i]);
}

void CMainFrame::RebuildRecentFiles() {
  // The actions belong to the command router and stay for the next list.
  for (QAction* a : recentActions_) fileMenu_->removeAction(a);
  recentActions_.clear();
  const auto& entries = app_.RecentFiles().Entries();
  const QString taken = MenuAccessKeys(fileMenu_->actions());
  for (int i = 0; i < static_cast<int>(entries.size()) && i <= kelvor::cmd::FileMruLast - kelvor::cmd::FileMruFirst;
       ++i) {
    const int id = kelvor::cmd::FileMruFirst + i;
    const QString text = MenuListText(i, QString::fromStdString(entries[i]), taken);
    QAction* action = Commands().Action(id);
    Commands().SetBaseText(id, text);
    fileMenu_->insertAction(recentPlace_, action);
    recentActions_.append(action);
  }
}

void CMainFrame::WatchDocument() {
  if (watched_) disconnect(watched_, nullptr, this, nullptr);
  watched_ = app_.GetDocument();
  if (watched_) connect(watched_, &CMultiViewDocument::TitleChanged, this, [this] { UpdateTitle(); });
  UpdateTitle();
}

// "Kelvor 2.13", then the document's title while a document is open (a maximised child window
// keeps its own caption).
void CMainFrame::UpdateTitle() {
  QString title = QString::fromStdString(CKelvorAppBase::MainWindowTitle());
  if (app_.GetDocument()) title += QStringLiteral(" - ") + QString::fromStdString(app_.GetDocument()->GetTitle());
  setWindowTitle(title);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!app_.SaveAllModified()) {
    event->ignore();
    return;
  }
  SaveToolBarLayout();
  SavePlacement();
  app_.CloseAllDocuments();
  event->accept();
}
