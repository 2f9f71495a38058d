#pragma once
// Base of the application object: holds the one open document, the recent-file list
// and the user prompts, and carries New, Open and the recent files. New closes the open
// document first; an open closes it only once the new file has loaded.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document/command_target.h"
#include "document/recent_file_list.h"
#include "document/user_prompts.h"
#include "platform/document_on_disk.h"

class CLinkTextDisplayFormat;
class CLinkTextDisplayFormats;
class CMultiViewDocument;
class QPrinter;

class CMultiViewApp : public QObject, public CCommandTarget {
  Q_OBJECT
public:
  using DocumentFactory = std::function<std::unique_ptr<CMultiViewDocument>()>;

  CMultiViewApp(std::unique_ptr<CUserPrompts> prompts, std::unique_ptr<CShellOpener> shell);
  ~CMultiViewApp() override;

  // The application object, while one exists.
  static CMultiViewApp* Instance();

  // The program's document class plugs in here; until it does, documents are bare.
  void SetDocumentFactory(DocumentFactory factory) { factory_ = std::move(factory); }

  CUserPrompts& Prompts() { return *prompts_; }
  // The application's prompts, or null while no application object exists (tools and headless tests).
  static CUserPrompts* AppPrompts() {
    CMultiViewApp* app = Instance();
    return app != nullptr ? &app->Prompts() : nullptr;
  }
  CShellOpener& Shell() { return *shell_; }
  CRecentFileList& RecentFiles() { return recentFiles_; }
  void AddToRecentFileList(const std::string& path);

  // The open document, or null.
  CMultiViewDocument* GetDocument() const { return document_.get(); }

  // Title of the Open dialog.
  virtual std::string GetOpenFileTitle() const { return "Open"; }
  // The link text display format the network diagram shows; none here (the program's
  // application object keeps the list of formats).
  virtual CLinkTextDisplayFormat* GetLinkTextFormat() const { return nullptr; }
  // The program's whole list of link text display formats (built-in and user); none here.
  virtual CLinkTextDisplayFormats* GetLinkTextFormats() const { return nullptr; }
  // Makes the format with that id the one the network diagram shows; false (nothing changed) when
  // the list has no such format.
  virtual bool SetLinkTextFormatId(int id) {
    (void)id;
    return false;
  }
  // The printer the views print on, set up by File > Print Setup; none here.
  virtual QPrinter* GetPrinter() { return nullptr; }
  // Asks for a file name to open (open true) or to save the document as; the document
  // manager's dialog replaces this.
  virtual std::optional<std::string> DoPromptFileName(const std::string& title, bool open,
                                                      CMultiViewDocument* doc,
                                                      const std::string& proposedName);

  // Opens a file as the document, replacing the open one; null, with the open document
  // kept as it was, when that fails or the user chose not to open a document another running copy
  // of the program holds.
  virtual CMultiViewDocument* OpenDocumentFile(const std::string& path);
  // The question before opening a document another copy holds (user, machine, since when).
  static std::string HeldQuestion(const std::string& path, const kelvor::CDocumentHolder& holder, bool otherMachine);
  // A document was changed (its modified flag set), on the window's thread.
  virtual void OnDocumentChanged(CMultiViewDocument* doc) { (void)doc; }
  // A new untitled document; null when that fails.
  CMultiViewDocument* NewDocument();

  // Commands.
  void OnFileNew();
  void OnFileOpen();
  void OnOpenRecentFile(int index);
  void OpenDroppedFile(const std::string& path);

  // Asks to save the modified document; false when the user refused.
  bool SaveAllModified();
  void CloseAllDocuments();
  // Closes the document once the current event is handled (its last window closed).
  void CloseDocumentLater(CMultiViewDocument* doc);

  bool m_bAddToRecentFiles = true;  // File Open adds the file to the recent files
  bool m_bRenameOnSave = true;      // Save As gives the document the new name

signals:
  void DocumentChanged();
  void RecentFilesChanged();

protected:
  // Opens the first window of a new or opened document.
  virtual void CreateInitialFrame(CMultiViewDocument& doc);
  // Whether the file about to be opened becomes the document's own file, which it then holds
  // and saves to; an imported file never does, and is neither asked about nor marked.
  virtual bool OpensAsDocumentFile() const { return true; }
  std::string NextUntitledTitle();

private:
  std::unique_ptr<CUserPrompts> prompts_;
  std::unique_ptr<CShellOpener> shell_;
  DocumentFactory factory_;
  std::unique_ptr<CMultiViewDocument> document_;
  CRecentFileList recentFiles_{4};
  int untitledCount_ = 0;
  bool openDeclined_ = false;  // the last open was not wanted (a held document)
};
