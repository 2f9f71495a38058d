#pragma once
// The program's document: one network shown in many views. Every change reaches the views
// through UpdateAllViewsWithHint, which also does the bookkeeping every change needs (the
// modified flag, stale validation, stale TRANSYT results, the status bar). The selection is
// exclusive and held by number in the document data. New, open (a document or an imported
// TRANSYT data file), save in five forms and the close checks live here too.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "document/change_hints.h"
#include "document/document_with_undo.h"
#include "document/kelvor_doc_data.h"
#include "document/status_panes.h"
#include "document/multi_view.h"
#include "cards/card_view_position.h"

class CDocumentFiles;
class CFileDataErrors;
class CKelvorDocContent;
class CKelvorLink;
class CKelvorLinkConnector;
class CKelvorNetwork;
class CKelvorNode;
class CLabel;
class CNetworkValidationErrors;
class CPrintPage;
class CTransytResult;
class CTransytResultSelectDlg;

// The forms a document is saved in (the application's save type).
enum EKelvorSaveType { SaveTransyt11 = 0, SaveTransyt12 = 1, SaveOlderSchema = 2, SaveCurrentSchema = 3, SaveVersion1 = 4 };
// The kinds of file that File Open reads (the application's open-file kind).
enum EOpenFileKind { OpenTransytFile = 0, OpenDocument = 1, OpenVersion1File = 2 };

// What the file dialogs chose for the next open or save. The application object carries it
// (as a second base); the document reads it there, and takes these defaults without one.
class CDocumentFileChoice {
public:
  virtual ~CDocumentFileChoice() = default;
  // 0 TRANSYT data file, 1 document, 2 version-1 file.
  int m_nOpenFileKind = OpenDocument;
  // 0 TRANSYT 10/11 file, 1 TRANSYT 12 file, 2 older schema, 3 current schema, 4 version-1.
  int m_nSaveType = SaveCurrentSchema;
  bool m_bEmbedResults = false;
  // Set while the graphical coordinates of a second file are imported.
  bool m_bImportingCoordinates = false;
};

// Status bar texts.
inline constexpr const char* kNoTransytResults = "No TRANSYT results";
inline constexpr const char* kTransytResultsAvailable = "TRANSYT results available";
inline constexpr const char* kTransytResultsOutOfDate = "TRANSYT results out of date";
inline constexpr const char* kErrorsExist = "Errors Exist";
inline constexpr const char* kNetworkOK = "Network OK";
inline constexpr const char* kWarningsExist = "Warnings Exist";

class CKelvorDoc : public CMultiViewDocument, public CDocumentWithUndo {
  Q_OBJECT
public:
  // files: the readers and writers of the file formats; null takes the default ones.
  explicit CKelvorDoc(std::shared_ptr<CDocumentFiles> files = nullptr);
  // The file formats a document takes when it is given none; the program sets its own at
  // start-up. Without them every read and write fails with a message.
  using DocumentFilesFactory = std::function<std::unique_ptr<CDocumentFiles>()>;
  static void SetDefaultDocumentFiles(DocumentFilesFactory factory);
  ~CKelvorDoc() override;

  CKelvorDocData& GetDocData() { return m_data; }
  CKelvorNetwork& GetNetwork() { return m_data.GetNetwork(); }

  // The change broadcast: marks the document modified, marks validation and TRANSYT results
  // out of date as the hint says, updates the status bar and passes the hint to every view
  // but the sender.
  void UpdateAllViewsWithHint(QWidget* sender, unsigned hint);

  // Make the object the only selection and broadcast; nothing when it already is.
  void SelectNode(const CKelvorNode* node);
  void SelectLink(const CKelvorLink* link);
  void SelectLabel(const CLabel* label);
  void SelectLinkConnector(const CKelvorLinkConnector* connector);
  void SelectPrintPage(CPrintPage* page);

  // The status bar panes for the current flow group; every view update refreshes them.
  void UpdateStatusBar() override;

  // Validation, per flow group, on demand: the network's own validation, unless a validator is
  // set (tests) that fills a flow group's emptied list instead.
  using NetworkValidator = std::function<void(CKelvorNetwork&, int flowGroupId, CNetworkValidationErrors&)>;
  static void SetNetworkValidator(NetworkValidator validator);
  void ValidateFlowGroup(int flowGroupId);
  CNetworkValidationErrors* GetValidationErrors(int flowGroupId);
  // Validates the current flow group and leaves its list marked out of date, so that the
  // next query judges it under the settings then in force.
  void RefreshValidation();
  bool IsValidForExport(int flowGroupId);
  bool IsValidForExport();
  // Whether the current flow group could be written for the TRANSYT version (TranVersion's
  // numbers): judged by the document's own list under the version in force, else by a validation
  // of its own under that version, which leaves the document's list as it is.
  bool IsValidForExportUnder(int tranVersion);
  bool CanRunTransyt(int flowGroupId);
  CTransytResult* GetCurrentTransytResult();

  // Empties the document before a reload (undo, redo, a repeated import).
  void ResetForReload();

  // Undo snapshots: the whole document as the card writer writes it (without views and
  // TRANSYT results), compressed.
  bool SaveState(std::string& snapshot) override;
  // The snapshot the undo list keeps: the document's long texts kept by reference
  // (cards/card_long_text.h), so that an edit's checkpoint never copies them.
  bool SaveStateKeeping(std::string& snapshot, kelvor::CSharedTexts& texts) override;
  // Reloads the whole document from a snapshot, keeping the selection; with the
  // RunTransytAfterUndo setting, TRANSYT runs again when the snapshot was taken with results.
  // False, after "Cannot Undo\n", with the document as it was, when the snapshot cannot be read.
  bool RestoreState(const std::string& snapshot, int stateTag) override;
  // The restored network takes over the replaced one's change notes with the items that differ,
  // so that the layout view's index follows them instead of filing every item again.
  bool RestoreStateWithChanges(const std::string& snapshot, int stateTag,
                               const std::vector<CGeometryChange>* changes) override;
  bool RestoreStateWithTexts(const std::string& snapshot, const kelvor::CSharedTexts& texts, int stateTag,
                             const std::vector<CGeometryChange>* changes) override;
  std::optional<CChangeMark> GetChangeMark() const override;
  bool GetChangesSince(const CChangeMark& mark, std::vector<CGeometryChange>& changes) const override;
  // What a restore replaced (the network before the Undo or Redo), freed once the views have been
  // drawn again, at the next restore or with the document, whichever comes first: a large
  // network's teardown does not hold up the step.
  void KeepReplacedContent(std::unique_ptr<CKelvorDocContent> replaced);
  bool HoldsReplacedContent() const { return m_replacedContent != nullptr; }
  // Undo and Redo made ready ahead: the snapshots the next steps restore are read, and the
  // current flow group validated, on the undo list's thread under a copy of the settings; the
  // step swaps the read content in. A reading done under other settings than those in force at
  // the step is read again (the settings give a read network its defaults and the validation its
  // rules); a test's validator validates at the step. The present state of the first Undo after
  // an edit is written from the content the restore replaced, on the same thread.
  Preparation MakePreparation() override;
  bool RestorePreparedState(PreparedState& state, int stateTag, const std::vector<CGeometryChange>* changes) override;
  bool WritesStateAside() const override;
  PreparedState TakeReplacedState() override;
  // The newest snapshots stay loose (written, not compressed); older ones are compressed.
  int GetLooseSnapshots() const override { return kLooseUndoSnapshots; }
  void CompactSnapshot(std::string& snapshot) override;
  int GetMaxCheckpoints() const override { return kMaxUndoCheckpoints; }
  std::size_t GetMaxSnapshotBytes() const override { return kMaxUndoBytes; }
  // 1 when the current flow group has TRANSYT results.
  int GetStateTag() override;
  void OnUndoFailed() override;
  static constexpr int kMaxUndoCheckpoints = 100;
  static constexpr int kLooseUndoSnapshots = 3;
  static constexpr std::size_t kMaxUndoBytes = std::size_t(64) << 20;

  // Edit Undo and Redo, and the texts their menu items show.
  void OnEditUndo();
  void OnEditRedo();
  std::string GetUndoCommandText() const;
  std::string GetRedoCommandText() const;

  // Runs TRANSYT for the current flow group without a word to the user; on success the final
  // result set is selected. The caller broadcasts the change.
  bool RunTransytQuietly();

  // Document commands and services (kelvor_doc_commands.cpp).
  // Runs TRANSYT for the current flow group, keeping the previous results when the run fails.
  // Interactive: every failure sets the result state to 2 and shows its message, and a result
  // set that cannot be read back shows the reader's text. On success the last result set is
  // selected and its timings are in the network. The caller takes the checkpoint and broadcasts.
  // A run the user cancels sets *cancelled (when given) and leaves the result's state to the
  // caller; without it the run counts as failed.
  bool RunTransyt(bool interactive, bool* cancelled = nullptr);
  // Run TRANSYT (32815): refused with a message, before any checkpoint, when the current flow
  // group has errors that stop TRANSYT; else checkpoint "Run TRANSYT", the run, hint 257.
  void OnRunTransyt();
  // Select Result Set (32816), enabled while the current flow group's result holds a set.
  void OnSelectResultSet();
  bool CanSelectResultSet();
  // Makes the set of that number the selected one and writes its timings into the network; a
  // set that cannot be written back completely shows the reader's text when interactive.
  void SelectResultSet(int number, bool interactive);
  // The Select Result Set dialog is shown by this function; tests replace it. It answers
  // whether the user pressed OK. Null restores the modal dialog.
  using ResultSetDialogRunner = std::function<bool(CTransytResultSelectDlg&)>;
  static void SetResultSetDialogRunner(ResultSetDialogRunner runner);
  // A view command: opens or activates the view (document/document_commands.h), then sends
  // its page command.
  void OnViewCommand(int id);
  // A page command: the open properties pane of its type shows the page; nothing without one.
  void OnPageCommand(int id);

  // Renumbering. Each refuses with a std::range_error carrying the user's message before anything
  // changes; a selected link or node is selected again under its new number (which broadcasts).
  // The callers take the checkpoint and broadcast the change.
  void ChangeLinkNumber(int oldNumber, int newNumber);
  void ChangeNodeNumber(int oldNumber, int newNumber);
  // The network's cruise values are times (setting 0), not speeds (1).
  bool UsesCruiseTimes();

  // Takes the node and link positions of a second file of the same network, which the user
  // picks (asked again after a file that cannot be read); the second file is read into content
  // of its own and never becomes a document. Says when not every node and link found a position.
  void ImportGraphicalCoordinates();

  bool IsLockingEnabled() const override { return m_bLockingEnabled; }
  void SetLockingEnabled(bool enabled) { m_bLockingEnabled = enabled; }

  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  bool OnSaveDocument(const std::string& path) override;
  bool SaveModified() override;
  // Empties the status bar, then closes the windows.
  void CloseAllFrames() override;

  // The recovery copy of the auto-save: the current schema without TRANSYT results, written
  // atomically and without a word to the user; path, title and modified flag stay as they are.
  // A failure returns false with errno set, or throws with the reason.
  bool WriteRecoveryCopy(const std::string& path);
  // The same copy's bytes, made in memory for the auto-save to write aside (into `room`'s memory).
  std::string TakeRecoveryCopy(std::string room = std::string());
  // The windows a document file kept, held from the read until the open's first window is made;
  // ReopenSavedViews opens them and forgets them.
  void SetSavedViews(std::vector<CViewPlacement> views) { m_savedViews = std::move(views); }
  void ReopenSavedViews();

  // Commands.
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveWithResults();
  void OnExportTransytFile();

  // Set when the document was filled by a TRANSYT import.
  bool m_bImportedFromTransyt = false;

private:
  void AddDocumentCommands();
  // The kind of file the bytes hold, starting from the kind asked for (the open's content check).
  static int DetectOpenFileKind(int kind, const std::string& bytes);
  // The open failure's message of a reader's exception (the message boxes of a failed open),
  // naming the file at its end as NamingFile does.
  void ShowOpenFailure(const std::exception& e, const std::string& path);
  static std::string NamingFile(const std::string& message, const std::string& path);
  // Reads the whole of a file to open; false, after "This file could not be opened" with the reason
  // and the file, when it cannot be read.
  bool ReadFileToOpen(const std::string& path, std::string& bytes);
  // Reads a second file into content of its own; false, after the failure's message, when it
  // cannot be read.
  bool ReadCoordinatesFile(const std::string& path, CKelvorDocContent& content);
  void TakeGraphicalCoordinates(CKelvorNetwork& from, std::string& warning);
  bool IsCurrentDocument() const;
  void ChangeSelection(unsigned own, LinkConnectorKey stored, LinkConnectorKey wanted, bool nodeShownChanges,
                       const std::function<void()>& store);
  bool SaveTransytFile(const std::string& path, int saveType);
  bool SaveDocumentFile(const std::string& path, int saveType);
  bool WriteBytes(const std::string& path, const std::string& bytes);
  // "The file could not be saved" with the system's reason for `error`.
  void ShowWriteFailure(const std::string& path, int error);
  void ShowMessage(const std::string& text);
  void ShowProblems(const std::string& heading, const CFileDataErrors& problems, const std::string& path);
  void ResetSaveChoice();
  static CDocumentFileChoice* FileChoice();

  std::shared_ptr<CDocumentFiles> m_files;
  CKelvorDocData m_data;
  // Owned by m_data's print pages through their owner: declared after it, so freed before it.
  std::unique_ptr<CKelvorDocContent> m_replacedContent;
  // A replaced network is torn down on the undo list's thread: a large one takes tens of
  // milliseconds that the window need not wait for.
  void TearDownAside(std::unique_ptr<CKelvorDocContent> content);
  // What every restore does once the content is in: the change notes, the selection, TRANSYT
  // again if asked, the broadcast. validatedAside: the current flow group's list was made with
  // the content under the settings in force.
  void FinishRestore(int stateTag, const std::vector<CGeometryChange>* changes, bool validatedAside);
  std::vector<CViewPlacement> m_savedViews;
  bool m_bLockingEnabled = false;
  // While the broadcast's status bar update runs, just after its validation refresh.
  bool m_bValidationRefreshed = false;
  // While a restore's broadcast runs whose content came validated.
  bool m_bValidatedAside = false;
};

// The open document of the program, or null.
CKelvorDoc* GetKelvorDocument();
