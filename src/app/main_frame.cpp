#include "app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QStatusBar>

#include "app/kelvor_app.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "model/preferences.h"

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

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  connect(AddCommand(window, "&Cascade"), &QAction::triggered, MdiArea(), &QMdiArea::cascadeSubWindows);
  connect(AddCommand(window, "&Tile"), &QAction::triggered, MdiArea(), &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  connect(AddCommand(help, "User Guide..."), &QAction::triggered, this,
          [this] { app_.OnHelpUserGuide(); });
  help->addSeparator();
  connect(AddCommand(help, "About Kelvor..."), &QAction::triggered, this, [this] {
    QMessageBox::about(this, QStringLiteral("About Kelvor"),
                       QString::fromStdString(CKelvorAppBase::MainWindowTitle()) +
                           QStringLiteral("\nSignal-controlled road network editor"));
  });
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
  app_.CloseAllDocuments();
  event->accept();
}
