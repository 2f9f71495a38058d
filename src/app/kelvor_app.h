#pragma once
// The application object: start-up in its order, the application-level commands, and
// the three pieces of state that the file dialogs hand to the document (the open-file
// kind, the save type and the embed-results flag).
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/kelvor_doc_manager.h"
#include "cards/update_notice.h"
#include "document/auto_save_manager.h"
#include "document/kelvor_doc.h"
#include "document/multi_view_app.h"
#include "model/preferences.h"
#include "model/link_text_formats.h"
#include "platform/settings_store.h"

class CMainFrame;
class CViewTemplate;
class QPrinter;
class QTimer;

class CKelvorAppBase : public CMultiViewApp, public CDocumentFileChoice, public CAutoSaveManager {
  Q_OBJECT
public:
  // What the application runs on; tests give memory stores and fake prompts.
  struct Services {
    std::unique_ptr<kelvor::CSettingsStore> userSettings;
    std::unique_ptr<kelvor::CSettingsStore> machineSettings;
    CSettingsEnvironment environment;
    std::unique_ptr<CUserPrompts> prompts;
    std::unique_ptr<CShellOpener> shell;
    // The file dialogs of Open, Import, Save As and Export; null asks through the prompts.
    std::unique_ptr<CFileDialogView> fileDialogs;
    std::string executableFolder;
  };
  // The services of the installed program: INI settings, desktop dialogs.
  static Services DesktopServices();

  explicit CKelvorAppBase(Services services);
  ~CKelvorAppBase() override;

  // Start-up; false ends the process (no main window, or the file named on the command
  // line could not be opened). arguments: the command line without the program name.
  bool InitInstance(const QStringList& arguments);
  // Saves the settings and deletes this run's recovery copy; returns the exit code to use.
  int ExitInstance(int exitCode);
  // The idle timer's work: the auto-save tick with the open document, between commands only.
  // The timer runs only while there is something to save (HasSomethingToSave): a change starts
  // it, and a tick that finds nothing left to save stops it.
  void OnIdle();
  void OnDocumentChanged(CMultiViewDocument* doc) override;
  bool IsIdleTickRunning() const;

  // Recovery copies go to the AutoSaveDirectory setting, else the private cache folder.
  std::string GetDirectory() const override;
  std::string GetBaseName() const override { return "KelvorAutoRecover"; }
  std::string GetExtension() const override { return "kvr"; }
  // Recovery copies that cannot be written: the reason stands in the status bar until one is
  // written again, and the first failure of each such spell is told in a message.
  void OnRecoveryCopyFailed(const std::string& message, bool first) override;
  void OnRecoveryCopyWritten() override;

  CMultiViewDocument* OpenDocumentFile(const std::string& path) override;
  // Only a document opened as one is held: a TRANSYT or version-1 file is imported.
  bool OpensAsDocumentFile() const override { return m_nOpenFileKind == OpenDocument; }
  std::string GetOpenFileTitle() const override { return "Open File"; }
  // The document manager's prompt: the file types that fit, and the user's choice of type.
  std::optional<std::string> DoPromptFileName(const std::string& title, bool open, CMultiViewDocument* doc,
                                              const std::string& proposedName) override;
  // The open document, or null.
  CMultiViewDocument* FindKelvorDocument() const { return GetDocument(); }
  CMainFrame* MainFrame() const { return mainFrame_.get(); }
  QPrinter& Printer();

  // The product version as the version resource holds it: "major, minor, release, build". The
  // document files and the update notices use this form.
  static std::string GetProgramVersion();
  // The product version as the user reads it: its numbers joined by dots, trailing zeros dropped
  // down to major and minor ("2, 13, 0, 0" reads "2.13").
  static std::string DisplayVersion(const std::string& productVersion);
  // "Kelvor" and the version as the user reads it: the main window's title and the About box.
  static std::string MainWindowTitle();

  // The per-user settings store (the main window keeps its toolbar layout there).
  kelvor::CSettingsStore& UserSettings() { return *services_.userSettings; }
  // The update notice check; the options page sets its frequency.
  CUpdateNotificationChecker& UpdateChecker() { return updateChecker_; }
  // This program's product code and version, as notices address them.
  static CUpdateNoticeVersionSource UpdateVersionSource();

  // Commands.
  void OnCheckForProgramUpdates();
  void OnOpen();
  void OnImportTransytFile();
  void OnRecentFile(int index);
  void OnHelpUserGuide();
  // The document's save commands; nothing without a document.
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveWithResults();
  void OnExportTransytFile();

  // The open-file kind, save type, embed-results and importing-coordinates flags come from
  // CDocumentFileChoice.
  // The folder of the file last chosen in a file dialog (ending with '/'), where the next one
  // starts; kept from one run to the next. Empty until a file was chosen.
  std::string m_lastFolder;
  static constexpr const char* kLastFolderSection = "Files";
  static constexpr const char* kLastFolderKey = "LastFolder";
  // Opening this run's recovery file (the auto-save's, else this one) names the document
  // "Recovered From AutoSave".
  std::string m_autoRecoverFileName;
  // The program's link text display formats (built-ins, then the user's) and the one the network
  // diagram shows. The choice is held by id and found at every use, so a format deleted while a
  // view draws leaves nothing dangling: an id that has gone shows the first format.
  CLinkTextDisplayFormats m_linkTextFormats;
  int m_nLinkTextFormatId = 0;
  CLinkTextDisplayFormat* GetLinkTextFormat() const override {
    return m_linkTextFormats.FindFormatOrFirst(m_nLinkTextFormatId);
  }
  CLinkTextDisplayFormats* GetLinkTextFormats() const override {
    return const_cast<CLinkTextDisplayFormats*>(&m_linkTextFormats);
  }
  bool SetLinkTextFormatId(int id) override {
    if (m_linkTextFormats.FindFormat(id) == nullptr) return false;
    m_nLinkTextFormatId = id;
    return true;
  }
  QPrinter* GetPrinter() override { return &Printer(); }

private:
  void LoadSettings();
  void SaveSettings();
  void ReportSettingsMessage(const std::string& text);

  Services services_;
  std::unique_ptr<CFileDialogView> promptFileDialogs_;
  std::vector<std::unique_ptr<CViewTemplate>> templates_;
  std::unique_ptr<CMainFrame> mainFrame_;
  std::unique_ptr<QPrinter> printer_;
  CUpdateNotificationChecker updateChecker_;
  std::unique_ptr<CUpdateNotificationPrompts> updatePrompts_;
  QTimer* idleTimer_;
  // Set once start-up is complete, cleared at exit: the idle tick may run.
  bool idleTicks_ = false;
};

class CKelvorApp : public CKelvorAppBase {
  Q_OBJECT
public:
  using CKelvorAppBase::CKelvorAppBase;
};

// The application object, while one exists.
CKelvorAppBase* KelvorApp();
