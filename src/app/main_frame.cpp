#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QToolBar>

#include "app/kelvor_app.h"
#include "app/mdi_edit_guard.h"
#include "app/status_panes.h"
#include "app/toolbars.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "model/preferences.h"

CMainFrame::CMainFrame(CKelvorAppBase& app) : app_(app) {
  setObjectName(QStringLiteral("MainFrame"));
  resize(1024, 768);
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
  if (Preferences().StartMaximised)
    showMaximized();
  else
    show();
}

namespace {
QAction* AddCommand(QMenu* menu, const char* text, QKeySequence shortcut = {}) {
  QAction* action = menu->addAction(QString::fromUtf8(text));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}
}  // namespace

void CMainFrame::CreateMenus() {
  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  connect(AddCommand(fileMenu_, "&New\tCtrl+N", QKeySequence::New), &QAction::triggered, this,
          [this] { app_.OnFileNew(); });
  connect(AddCommand(fileMenu_, "&Open...\tCtrl+O", QKeySequence::Open), &QAction::triggered,
          this, [this] { app_.OnOpen(); });
  connect(AddCommand(fileMenu_, "Import TRANSYT File..."), &QAction::triggered, this,
          [this] { app_.OnImportTransytFile(); });
  fileMenu_->addSeparator();
  QAction* save = AddCommand(fileMenu_, "&Save\tCtrl+S", QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { app_.OnFileSave(); });
  QAction* saveAs = AddCommand(fileMenu_, "Save &As...");
  connect(saveAs, &QAction::triggered, this, [this] { app_.OnFileSaveAs(); });
  QAction* saveResults = AddCommand(fileMenu_, "Save with TRANSYT Results...");
  connect(saveResults, &QAction::triggered, this, [this] { app_.OnFileSaveWithResults(); });
  QAction* exportTransyt = AddCommand(fileMenu_, "Export TRANSYT File...");
  connect(exportTransyt, &QAction::triggered, this, [this] { app_.OnExportTransytFile(); });
  // The document commands need a document; export also needs a flow group fit for TRANSYT.
  connect(fileMenu_, &QMenu::aboutToShow, this, [this, save, saveAs, saveResults, exportTransyt] {
    auto* doc = dynamic_cast<CKelvorDoc*>(app_.GetDocument());
    for (QAction* a : {save, saveAs, saveResults}) a->setEnabled(doc != nullptr);
    exportTransyt->setEnabled(doc && doc->IsValidForExport());
  });
  fileMenu_->addSeparator();
  connect(AddCommand(fileMenu_, "P&rint Setup..."), &QAction::triggered, this, [this] {
    QPageSetupDialog dialog(&app_.Printer(), this);
    dialog.exec();
  });
  recentSeparator_ = fileMenu_->addSeparator();
  fileMenu_->addSeparator();
  connect(AddCommand(fileMenu_, "E&xit"), &QAction::triggered, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  QAction* statusBarAction = AddCommand(view, "&Status Bar");
  statusBarAction->setCheckable(true);
  statusBarAction->setChecked(true);
  connect(statusBarAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  connect(AddCommand(view, "&Toolbars..."), &QAction::triggered, this, [this] { OnViewToolbars(); });

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  connect(AddCommand(window, "&Cascade"), &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
  connect(AddCommand(window, "&Tile"), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  connect(AddCommand(help, "User Guide..."), &QAction::triggered, this,
          [this] { app_.OnHelpUserGuide(); });
  help->addSeparator();
  connect(AddCommand(help, "About Kelvor..."), &QAction::triggered, this, [this] { ShowAbout(); });
  // Offered only where a notice location is set up.
  QAction* checkUpdates = AddCommand(help, "Check For Program Updates...");
  help->insertAction(help->actions().at(1), checkUpdates);
  connect(checkUpdates, &QAction::triggered, this, [this] { app_.OnCheckForProgramUpdates(); });
  auto offerCheck = [this, checkUpdates] { checkUpdates->setVisible(app_.UpdateChecker().IsConfigured()); };
  connect(help, &QMenu::aboutToShow, this, offerCheck);
  offerCheck();
}

void CMainFrame::ShowAbout() {
  QMessageBox::about(this, QStringLiteral("About Kelvor"),
                     QString::fromStdString(CKelvorAppBase::MainWindowTitle()) +
                         QStringLiteral("\nSignal-controlled road network editor"));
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

// The action of a toolbar button. Commands the program handles here are connected; the
// others stay disabled until a window that handles them exists.
QAction* CMainFrame::MakeCommandAction(const CToolbarButton& button) {
  if (QAction* existing = commandActions_.value(button.command)) return existing;
  auto* action = new QAction(ToolbarIcon(button.icon), QString::fromUtf8(button.tooltip), this);
  action->setObjectName(QStringLiteral("Command%1").arg(button.command));
  action->setData(button.command);
  action->setToolTip(QString::fromUtf8(button.tooltip));
  switch (button.command) {
    case 57600: connect(action, &QAction::triggered, this, [this] { app_.OnFileNew(); }); break;
    case 57601: connect(action, &QAction::triggered, this, [this] { app_.OnOpen(); }); break;
    case 57603: connect(action, &QAction::triggered, this, [this] { app_.OnFileSave(); }); break;
    case 57664: connect(action, &QAction::triggered, this, [this] { ShowAbout(); }); break;
    default: action->setEnabled(false); break;
  }
  commandActions_.insert(button.command, action);
  return action;
}

void CMainFrame::CreateToolBars() {
  toolBars_ = CreateKelvorToolbars(*this, [this](const CToolbarButton& b) { return MakeCommandAction(b); });
  // Save needs a document.
  auto updateSave = [this] { commandActions_.value(57603)->setEnabled(app_.GetDocument() != nullptr); };
  connect(&app_, &CMultiViewApp::DocumentChanged, this, updateSave);
  updateSave();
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
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  const auto& entries = app_.RecentFiles().Entries();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(entries[i])
                                                                         .replace(QLatin1Char('&'), QStringLiteral("&&"))),
                               fileMenu_);
    connect(action, &QAction::triggered, this, [this, i] { app_.OnRecentFile(i); });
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
  SaveToolBarLayout();
  app_.CloseAllDocuments();
  event->accept();
}
