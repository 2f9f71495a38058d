#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/document_commands_menu.h"
#include "app/kelvor_app.h"
#include "document/command_ids.h"
#include "document/command_router.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "model/preferences.h"
#include "viewkit/zoom_commands.h"

CMainFrame::CMainFrame(CKelvorAppBase& app) : app_(app) {
  setObjectName(QStringLiteral("MainFrame"));
  resize(1024, 768);
  CreateMenus();
  CreateStatusBar();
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
  if (Preferences().StartMaximised)
    showMaximized();
  else
    show();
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
  add(fileMenu_, cmd::FilePrintSetup, "P&rint Setup...");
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

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  add(window, cmd::WindowCascade, "&Cascade");
  add(window, cmd::WindowTile, "&Tile");
  AddDocumentCommandMenus(commands, menuBar(), view, window);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  add(help, cmd::HelpUserGuide, "User Guide...");
  help->addSeparator();
  add(help, cmd::AppAbout, "&About Kelvor...");

  for (QAction* menu : menuBar()->actions()) commands.WatchMenu(menu->menu());
  commands.UpdateAll();
}

void CMainFrame::CreateStatusBar() {
  struct PaneSpec {
    int id;
    const char* text;
    int width;
  };
  static const PaneSpec paneLayout[] = {
      {kPaneCycleTime, "Cycle Time", 40},
      {kPaneFlowGroup, "Current Flow Group", 120},
      {kPaneTotalPI, "Total PI", 80},
      {kPaneTotalTimeSpent, "Total Time Spent", 100},
      {kPaneMeanJourneySpeed, "Mean Journey Speed", 100},
      {kPaneErrorStatus, "Error Status", 100},
      {kPaneTransytStatus, "TRANSYT Status", 300},
  };
  for (const PaneSpec& pane : paneLayout) {
    auto* label = new QLabel(QString::fromUtf8(pane.text), statusBar());
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(pane.width);
    label->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(label);
    panes_.insert(pane.id, label);
  }
  statusBar()->showMessage(QStringLiteral("Ready"));
}

void CMainFrame::SetPaneText(int paneId, const QString& text) {
  if (QLabel* pane = panes_.value(paneId)) pane->setText(text);
}

QString CMainFrame::PaneText(int paneId) const {
  const QLabel* pane = panes_.value(paneId);
  return pane ? pane->text() : QString();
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

// The base title, followed by the document's title while a child window that is not
// maximised is active.
void CMainFrame::UpdateTitle() {
  QString title = QString::fromStdString(CKelvorAppBase::MainWindowTitle());
  QMdiSubWindow* active = MdiArea()->activeSubWindow();
  if (active && !active->isMaximized() && app_.GetDocument())
    title += QStringLiteral(" - ") + QString::fromStdString(app_.GetDocument()->GetTitle());
  setWindowTitle(title);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!app_.SaveAllModified()) {
    event->ignore();
    return;
  }
  app_.CloseAllDocuments();
  event->accept();
}
