#include "app/kelvor_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>
#include <optional>

#include "app/app_paths.h"
#include "app/dialog_title_width.h"
#include "app/roomy_dialogs.h"
#include "app/ini_settings_store.h"
#include "app/kelvor_doc_manager.h"
#include "app/kelvor_document_files.h"
#include "app/main_frame.h"
#include "app/qt_file_dialog.h"
#include "app/qt_user_prompts.h"
#include "app/status_panes.h"
#include "app/update_check.h"
#include "app/user_guide.h"
#include "app/view_types.h"
#include "viewcore/command_table.h"
#include "document/kelvor_doc.h"
#include "document/multi_view.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "properties/option_sheets.h"
#include "reportbuilder/kelvor_report_fragment_factory.h"
#include "reportbuilder/report_document_block.h"
#include "reportbuilder/report_builder_view.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_runner.h"
#include "viewcore/report_builder_logic.h"

CKelvorAppBase* KelvorApp() { return dynamic_cast<CKelvorAppBase*>(CMultiViewApp::Instance()); }

CKelvorAppBase::Services CKelvorAppBase::DesktopServices() {
  Services s;
  s.userSettings = std::make_unique<CIniSettingsStore>(app_paths::UserSettingsFile());
  s.machineSettings = std::make_unique<CIniSettingsStore>(app_paths::MachineSettingsFile());
  s.environment = app_paths::SettingsEnvironment();
  // TRANSYT's default working folder is made private before anything runs there.
  if (!s.environment.tempFolder.empty())
    app_paths::MakePrivateFolder(QString::fromStdString(s.environment.tempFolder + "Transyt/"));
  s.prompts = std::make_unique<CQtUserPrompts>();
  s.shell = std::make_unique<CQtShellOpener>();
  s.fileDialogs = std::make_unique<CQtFileDialogView>();
  s.executableFolder = QCoreApplication::applicationDirPath().toStdString();
  return s;
}

namespace {
// The auto-save looks at the document this often between commands; it writes at most every
// 10 seconds.
constexpr int kIdleTickMs = 1000;
}  // namespace

CKelvorAppBase::CKelvorAppBase(Services services)
    : CMultiViewApp(std::move(services.prompts), std::move(services.shell)),
      services_(std::move(services)),
      idleTimer_(new QTimer(this)) {
  // Every dialog of the program is at least as wide as its title.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(new CDialogTitleWidth(this));
  // The file chooser and the print preview open large enough to use.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(new CRoomyDialogs(this));
  idleTimer_->setInterval(kIdleTickMs);
  connect(idleTimer_, &QTimer::timeout, this, [this] { OnIdle(); });
  CKelvorDoc::SetDefaultDocumentFiles(MakeDocumentFiles);
  // The document's reports make their fragments with the program's fragment classes, and the
  // documents keep their reports as objects, read and written with the program's option cards.
  InstallReportFragmentFactory(&KelvorReportFragmentFactory());
  InstallReportDefinitionsInDocuments();
  // "View Report" writes its files into the private cache folder; an earlier session's go now.
  if (!services_.environment.tempFolder.empty())
    PrepareReportBuilderViewFolder(ReportViewFolder(services_.environment.tempFolder));
  SetDocumentFactory([] { return std::make_unique<CKelvorDoc>(); });
  namespace cmd = kelvor::cmd;
  AddCommand(cmd::FileOpen, [this] { OnOpen(); });
  AddCommand(cmd::ImportTransytFile, [this] { OnImportTransytFile(); });
  for (int id = cmd::FileMruFirst; id <= cmd::FileMruLast && id - cmd::FileMruFirst < RecentFiles().Size(); ++id)
    AddCommand(
        id, [this, id] { OnRecentFile(id - cmd::FileMruFirst); },
        [this, id](CCommandUpdate& update) {
          update.Enable(id - cmd::FileMruFirst < static_cast<int>(RecentFiles().Entries().size()));
        });
  AddCommand(cmd::FilePrintSetup, [this] {
    QPageSetupDialog dialog(&Printer(), mainFrame_.get());
    dialog.exec();
  });
  AddCommand(cmd::AppExit, [this] {
    if (mainFrame_) mainFrame_->close();
  });
  AddCommand(cmd::HelpUserGuide, [this] { OnHelpUserGuide(); });
  AddCommand(cmd::ProgramOptions, [this] {
    RunProgramOptions(dynamic_cast<CKelvorDoc*>(FindKelvorDocument()), &updateChecker_, mainFrame_.get());
  });
  AddCommand(cmd::DefaultOptions, [this] { RunDefaultOptions(mainFrame_.get()); });
  AddCommand(cmd::GraphicsOptions,
             [this] { RunGraphicsOptions(dynamic_cast<CKelvorDoc*>(FindKelvorDocument()), mainFrame_.get()); });
  AddCommand(
      kelvor::cmd::CheckForProgramUpdates, [this] { OnCheckForProgramUpdates(); },
      [this](CCommandUpdate& update) { update.Enable(updateChecker_.IsConfigured()); });
  AddCommand(
      cmd::AppAbout,
      [this] {
        QMessageBox::about(mainFrame_.get(), QStringLiteral("About Kelvor"),
                           QString::fromStdString(MainWindowTitle()) +
                               QStringLiteral("\nSignal-controlled road network editor"));
        if (CMultiViewDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0);
      },
      [](CCommandUpdate& update) { update.SetText(QStringLiteral("About Kelvor...")); });
  promptFileDialogs_ = std::make_unique<CPromptsFileDialogView>(Prompts());
  m_linkTextFormats.CreateBuiltInFormats();
  m_nLinkTextFormatId = GetLinkTextFormat()->GetId();
}

CKelvorAppBase::~CKelvorAppBase() {
  CloseAllDocuments();
  mainFrame_.reset();
  CMultiViewDocument::ClearViewTypes();
}

std::string CKelvorAppBase::GetProgramVersion() { return KELVOR_PRODUCT_VERSION; }

std::string CKelvorAppBase::DisplayVersion(const std::string& productVersion) {
  QStringList parts = QString::fromStdString(productVersion).split(QLatin1Char(','));
  for (QString& part : parts) part = part.trimmed();
  while (parts.size() > 2 && parts.back() == QLatin1String("0")) parts.removeLast();
  return parts.join(QLatin1Char('.')).toStdString();
}

std::string CKelvorAppBase::MainWindowTitle() { return "Kelvor " + DisplayVersion(GetProgramVersion()); }

QPrinter& CKelvorAppBase::Printer() {
  // At the printer's own resolution: sheets are mapped in its device pixels. Without a printer
  // of the print system Qt prints into a PDF file (NamePdfFileWhenNoPrinter names it).
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void CKelvorAppBase::ReportSettingsMessage(const std::string& text) { Prompts().ShowMessage(text); }

void CKelvorAppBase::LoadSettings() {
  RecentFiles().Load(*services_.userSettings);
  m_lastFolder = services_.userSettings->ReadString(kLastFolderSection, kLastFolderKey);
  Preferences().LoadSettings(*services_.userSettings, *services_.machineSettings,
                             services_.environment,
                             [this](const std::string& m) { ReportSettingsMessage(m); });
  m_nLinkTextFormatId = LoadLinkTextFormats(*services_.userSettings, m_linkTextFormats, m_nLinkTextFormatId);
  updateChecker_.m_preferences = &Preferences();
  updateChecker_.Load(Preferences());
  // The schedule is made permanent at once, before a check runs.
  updateChecker_.m_persist = [this] {
    Preferences().SaveSection(*services_.userSettings, kUpdateNotifierSection,
                              [this](const std::string& m) { ReportSettingsMessage(m); });
  };
}

void CKelvorAppBase::SaveSettings() {
  RecentFiles().Save(*services_.userSettings);
  if (!m_lastFolder.empty()) services_.userSettings->Write(kLastFolderSection, kLastFolderKey, m_lastFolder);
  SaveLinkTextFormats(*services_.userSettings, m_linkTextFormats, m_nLinkTextFormatId);
  // The options page may have changed the check's frequency.
  updateChecker_.Save();
  // The user store is flushed by the settings save, after everything is written.
  Preferences().SaveSettings(*services_.userSettings, *services_.machineSettings,
                             [this](const std::string& m) { ReportSettingsMessage(m); });
}

bool CKelvorAppBase::InitInstance(const QStringList& arguments) {
  LoadSettings();
  // TRANSYT's working folders that earlier runs of the program left go now, as the Reports
  // folder's files do; those of copies still running stay.
  RemoveStaleTransytFolders(Preferences());
  // TRANSYT decks made without an explicit version follow the setting.
  CTransytFileData::SetVersionSource([] { return Preferences().TranVersion; });

  templates_ = MakeKelvorViewTemplates();
  for (auto& t : templates_) CMultiViewDocument::RegisterViewType(t->ViewType(), t.get());

  mainFrame_ = std::make_unique<CMainFrame>(*this);
  if (auto* prompts = dynamic_cast<CQtUserPrompts*>(&Prompts())) prompts->SetParentWindow(mainFrame_.get());
  if (auto* dialogs = dynamic_cast<CQtFileDialogView*>(services_.fileDialogs.get()))
    dialogs->SetParentWindow(mainFrame_.get());
  updatePrompts_ = std::make_unique<CQtUpdateNotificationPrompts>(Prompts(), mainFrame_.get());
  mainFrame_->ShowAtStartUp();

  // The first argument that is not an option names a document or TRANSYT file.
  std::string fileToOpen;
  for (const QString& arg : arguments) {
    if (!arg.startsWith(QLatin1Char('-'))) {
      fileToOpen = arg.toStdString();
      break;
    }
  }
  // A recovery copy that a crashed run left is offered before the command line is processed;
  // Yes opens it in place of the command line's file.
  const bool recovering =
      OfferRecovery(fileToOpen, [this](const std::string& question) { return Prompts().AskYesNo(question); });
  if (!fileToOpen.empty()) {
    m_nOpenFileKind = 1;
    if (!OpenDocumentFile(fileToOpen)) {
      if (!recovering) return false;
      // A damaged recovery copy: the program goes on without a document and the copy is kept
      // aside, under a name no later start offers, so that no work is thrown away.
      const std::string kept = KeepDamagedCopy(fileToOpen);
      Prompts().ShowMessage(kept.empty() ? "The AutoRecovered file could not be opened. It has been left at:\n" +
                                               fileToOpen
                                         : "The AutoRecovered file could not be opened. It has been kept as:\n" +
                                               kept + "\n\nThe program goes on without a document.");
    }
  } else if (Preferences().BlankFileOnStartUp) {
    if (!NewDocument()) return false;
  }
  StartupComplete();
  idleTicks_ = true;
  idleTimer_->start();
  // Only where a notice location is set up; nothing is fetched from a network.
  updateChecker_.StartupCheck(UpdateVersionSource(), *updatePrompts_);
  return true;
}

CUpdateNoticeVersionSource CKelvorAppBase::UpdateVersionSource() {
  // The product version reads "major, minor, build, revision".
  CUpdateNoticeVersionSource source;
  const QStringList parts = QString::fromStdString(GetProgramVersion()).split(QLatin1Char(','));
  for (int i = 0; i < 4 && i < parts.size(); ++i) source.version[i] = parts[i].trimmed().toInt();
  return source;
}

void CKelvorAppBase::OnCheckForProgramUpdates() {
  if (updatePrompts_) updateChecker_.CheckNow(UpdateVersionSource(), true, *updatePrompts_);
}

int CKelvorAppBase::ExitInstance(int exitCode) {
  SaveSettings();
  idleTicks_ = false;
  idleTimer_->stop();
  DeleteRecoveryFile();
  RemoveTransytInstanceFolders();
  return exitCode;
}

std::string CKelvorAppBase::GetDirectory() const {
  return Preferences().AutoSaveDirectory.empty() ? services_.environment.tempFolder : Preferences().AutoSaveDirectory;
}

void CKelvorAppBase::OnRecoveryCopyFailed(const std::string& message, bool first) {
  if (mainFrame_)
    if (CKelvorStatusBar* bar = mainFrame_->KelvorStatusBar())
      bar->SetIdleMessage(QStringLiteral("Recovery copies cannot be written: ") +
                          QString::fromStdString(GetRecoveryFailureReason()));
  if (first) Prompts().ShowMessage(message);
}

void CKelvorAppBase::OnRecoveryCopyWritten() {
  if (mainFrame_)
    if (CKelvorStatusBar* bar = mainFrame_->KelvorStatusBar()) bar->SetIdleMessage(QString());
}

void CKelvorAppBase::OnIdle() {
  // Never inside a command: not under a modal dialog or an open menu, nor while the cycle-time
  // optimisation's worker works on the document.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument());
  if (doc && doc->IsLockingEnabled()) return;
  std::optional<TAutoSaveDocument<CKelvorDoc>> recovery;
  if (doc) recovery.emplace(*doc);
  CAutoSaveDocument* saved = recovery ? &*recovery : nullptr;
  Tick(saved);
  // Nothing left to save: the program sleeps until the next change.
  if (!HasSomethingToSave(saved)) idleTimer_->stop();
}

void CKelvorAppBase::OnDocumentChanged(CMultiViewDocument*) {
  if (idleTicks_ && !idleTimer_->isActive()) idleTimer_->start();
}

bool CKelvorAppBase::IsIdleTickRunning() const { return idleTimer_->isActive(); }

std::optional<std::string> CKelvorAppBase::DoPromptFileName(const std::string& title, bool open,
                                                            CMultiViewDocument* doc,
                                                            const std::string& proposedName) {
  CFileDialogView& view = services_.fileDialogs ? *services_.fileDialogs : *promptFileDialogs_;
  return CKelvorDocManager(*this, view).DoPromptFileName(proposedName, title, open, doc);
}

void CKelvorAppBase::OnFileSave() {
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument())) doc->OnFileSave();
}

void CKelvorAppBase::OnFileSaveAs() {
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument())) doc->OnFileSaveAs();
}

void CKelvorAppBase::OnFileSaveWithResults() {
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument())) doc->OnFileSaveWithResults();
}

void CKelvorAppBase::OnExportTransytFile() {
  if (auto* doc = dynamic_cast<CKelvorDoc*>(GetDocument())) doc->OnExportTransytFile();
}

CMultiViewDocument* CKelvorAppBase::OpenDocumentFile(const std::string& path) {
  CMultiViewDocument* doc = CMultiViewApp::OpenDocumentFile(path);
  if (!doc) return nullptr;
  if (auto* kelvorDoc = dynamic_cast<CKelvorDoc*>(doc)) {
    kelvorDoc->ReopenSavedViews();
    // The network opens whole in view: a zoom and pan kept with the file that would cut it give way.
    for (QWidget* view : kelvorDoc->GetViews())
      if (auto* part = dynamic_cast<CGenericResizeableView*>(view)) part->ShowWholeDrawingIfCut();
    kelvorDoc->UpdateStatusBar();
  }
  if (m_nOpenFileKind != 1) {
    // Also when the document found a TRANSYT file behind a document's name: an import is
    // never a recent file.
    m_bAddToRecentFiles = false;
    // An imported file's own name never becomes the document's path: "net.dat" is
    // saved as "net" plus the document extension.
    const std::string title = doc->GetTitle();
    std::string newPath = doc->GetPathName();
    if (newPath.size() >= 4 && newPath[newPath.size() - 4] == '.') newPath.resize(newPath.size() - 4);
    doc->SetPathName(newPath, false);
    doc->SetTitle(title);
  }
  const std::string& recoveryFile = GetChosenFileName().empty() ? m_autoRecoverFileName : GetChosenFileName();
  if (!recoveryFile.empty() && doc->GetPathName() == kelvor::AbsoluteCleanPath(recoveryFile)) {
    doc->SetModifiedFlag(true);
    doc->SetPathName("Recovered From AutoSave.kvr", false);
    doc->SetTitle("Recovered From AutoSave");
    RecentFiles().Remove(0);
    emit RecentFilesChanged();
  }
  return doc;
}

// The command preselects the kind in the file dialog; the user's choice of type then sets
// the kind and whether the file goes into the recent files.
void CKelvorAppBase::OnOpen() {
  m_nOpenFileKind = 1;
  m_bAddToRecentFiles = true;
  OnFileOpen();
}

void CKelvorAppBase::OnImportTransytFile() {
  m_nOpenFileKind = 0;
  m_bAddToRecentFiles = false;
  OnFileOpen();
}

void CKelvorAppBase::OnRecentFile(int index) {
  m_nOpenFileKind = 1;
  OnOpenRecentFile(index);
}

void CKelvorAppBase::OnHelpUserGuide() {
  OpenUserGuide(Preferences(), Prompts(), Shell(), services_.executableFolder);
}
