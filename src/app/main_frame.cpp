#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include "app/document_commands_menu.h"
#include "app/kelvor_app.h"
#include "app/mdi_edit_guard.h"
#include "app/status_panes.h"
#include "app/toolbars.h"
#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "layout/network_layout_menus.h"
#include "model/preferences.h"
#include "timing/flow_groups_view.h"
#include "timing/stage_sequence_view.h"
#include "timing/stage_view.h"
#include "viewkit/diagram_export_commands.h"
#include "viewkit/zoom_commands.h"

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
  CCommandRouter& commands = Commands();
  auto add = [&commands](QMenu* menu, int id, const char* text, QKeySequence shortcut = {}) {
    QAction* action = commands.Action(id, QString::fromUtf8(text), shortcut);
    menu->addAction(action);
    return action;
  };
  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  add(fileMenu_, cmd::FileNew, "&New\tCtrl+N", QKeySequence::New);
  add(fileMenu_, cmd::FileOpen, "&Open...\tCtrl+O", QKeySequence::Open);
  add(fileMenu_, cmd::ImportTransytFile, "Import TRANSYT File...");
  fileMenu_->addSeparator();
  add(fileMenu_, cmd::FileSave, "&Save\tCtrl+S", QKeySequence::Save);
  add(fileMenu_, cmd::FileSaveAs, "Save &As...");
  add(fileMenu_, cmd::SaveWithTransytResults, "Save with TRANSYT Results...");
  add(fileMenu_, cmd::ExportTransytFile, "Export TRANSYT File...");
  fileMenu_->addSeparator();
  AddDiagramExportMenu(fileMenu_);
  for (int id : {cmd::FileCopyDiagram, cmd::FileDiagramDxfExport})
    AddCommand(id, [id] { RunDiagramExportCommand(id); }, [id](CCommandUpdate& u) { UpdateDiagramExportCommand(id, u); });
  fileMenu_->addSeparator();
  // The layout window prints its print pages and drafts the whole network.
  add(fileMenu_, cmd::FilePrint, "Print...\tCtrl+P", QKeySequence::Print);
  add(fileMenu_, cmd::FilePrintPreview, "Print Preview");
  add(fileMenu_, cmd::DraftPrintEntireNetwork, "Draft Print Entire Network...");
  add(fileMenu_, cmd::FilePrintSetup, "P&rint Setup...");
  fileMenu_->addSeparator();
  add(fileMenu_, cmd::ProgramOptions, "Program Options...");
  add(fileMenu_, cmd::DefaultOptions, "Default Options...");
  add(fileMenu_, cmd::GraphicsOptions, "Graphics Options...");
  recentSeparator_ = fileMenu_->addSeparator();
  fileMenu_->addSeparator();
  add(fileMenu_, cmd::AppExit, "E&xit");

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  add(edit, cmd::EditUndo, "&Undo\tCtrl+Z", QKeySequence::Undo);
  add(edit, cmd::EditRedo, "&Redo\tCtrl+Y", QKeySequence(Qt::CTRL | Qt::Key_Y));

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  add(view, cmd::ViewStatusBar, "&Status Bar");
  AddZoomMenu(commands, view);
  AddCommand(
      cmd::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
      [this](CCommandUpdate& update) { update.SetCheck(!statusBar()->isHidden()); });
  add(view, kViewToolbars, "&Toolbars...");
  AddCommand(kViewToolbars, [this] { OnViewToolbars(); });

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  add(window, cmd::WindowCascade, "&Cascade");
  add(window, cmd::WindowTile, "&Tile");
  // The Stage and Stage Sequence menus (before the Network menu) are there while a view that takes
  // their commands is active.
  const auto addViewMenu = [this, window](const QString& title, void (*fill)(QMenu*), int handledId) {
    QMenu* menu = new QMenu(title, menuBar());
    menuBar()->insertMenu(window->menuAction(), menu);
    fill(menu);
    auto offer = [this, menu, handledId] {
      CCommandUpdate update(handledId);
      menu->menuAction()->setVisible(Commands().FindHandler(handledId, update) != nullptr);
    };
    connect(MdiArea(), &QMdiArea::subWindowActivated, this, offer);
    offer();
  };
  addViewMenu(QStringLiteral("&Stage"), AddStageMenu, CStageView::kAddStage);
  addViewMenu(QStringLiteral("Stage Se&quence"), AddStageSequenceMenu, CStageSequenceView::kAddStageToEnd);
  AddDocumentCommandMenus(commands, menuBar(), view, window);
  AddWindowMenuItems(commands, window, MdiArea());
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
  // The network layout window's items, at the top of the Network menu and the end of View.
  for (QAction* menu : menuBar()->actions())
    if (menu->menu() && menu->menu()->title() == QStringLiteral("&Network"))
      AddNetworkLayoutMenuItems(commands, view, menu->menu());

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  add(help, cmd::HelpUserGuide, "User Guide...");
  help->addSeparator();
  add(help, cmd::AppAbout, "&About Kelvor...");
  // Offered only where a notice location is set up.
  QAction* checkUpdates = commands.Action(kCheckForProgramUpdates, QStringLiteral("Check For Program Updates..."));
  help->insertAction(help->actions().at(1), checkUpdates);
  auto offerCheck = [this, checkUpdates] { checkUpdates->setVisible(app_.UpdateChecker().IsConfigured()); };
  connect(help, &QMenu::aboutToShow, this, offerCheck);
  offerCheck();

  for (QAction* menu : menuBar()->actions()) commands.WatchMenu(menu->menu());
  commands.UpdateAll();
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

// A toolbar button carries the command's shared action; the button's artwork and tooltip are
// added to it. A command no window handles yet is disabled by the command layer.
QAction* CMainFrame::ToolBarAction(const CToolbarButton& button) {
  QAction* action = Commands().Action(button.command, QString::fromUtf8(button.tooltip));
  action->setIcon(ToolbarIcon(button.icon));
  action->setToolTip(QString::fromUtf8(button.tooltip));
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
  for (int i = 0; i < static_cast<int>(entries.size()) && i <= kelvor::cmd::FileMruLast - kelvor::cmd::FileMruFirst;
       ++i) {
    const int id = kelvor::cmd::FileMruFirst + i;
    const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
        QString::fromStdString(entries[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    QAction* action = Commands().Action(id, text);
    Commands().SetBaseText(id, text);
    fileMenu_->insertAction(recentSeparator_, action);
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
