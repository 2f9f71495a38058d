#pragma once
// Recovery copies of the open document. While the document is modified, the idle tick writes a
// copy at most every 10 seconds into a recovery file whose name is chosen once per run
// (KelvorAutoRecover0.kvr, 1, ... in the recovery folder). A normal exit deletes the copy; after
// a crash it stays, and the next start offers to open it. A save killed midway leaves its
// temporary file (".KelvorAutoRecover0.kvr.XXXXXX") beside the copy: it goes when the copy is
// adopted or deleted, and at start-up, with a lock file nobody holds, when no copy of that name
// exists.
//
// Running copies of the program keep apart through a lock file beside each recovery file
// ("<copy>.lock", flock LOCK_EX | LOCK_NB), held for the whole run: the copy itself is replaced
// by atomic renames, which would drop a lock taken on it. Choosing a name takes its lock, so two
// copies starting together never choose the same name; the offer skips a copy whose lock another
// process holds. The kernel drops the lock of a killed process, so the next start offers its
// copy. A copy that is not a regular file of this user (a shared recovery folder) is never
// offered or opened.
//
// The application is the manager (a second base): it supplies the folder, base name and
// extension and drives it from start-up (OfferRecovery, StartupComplete), its idle timer (Tick)
// and exit (DeleteRecoveryFile). No Qt here, so the logic is tested without a display.
//
// A document that can hand over its copy's bytes (TakeRecoveryCopy) is written in two halves: the
// bytes are taken on the window's thread, at once, and a thread of its own writes them to the file
// (atomically, as every save), so that the window never waits for the disk. One copy is written at
// a time: a tick that finds the last one still under way tries again at the next tick. The outcome
// is told at the first tick after the writing ended; the exit waits for a copy under way before it
// deletes the file, so that no copy is left behind. The memory of the last copy written is
// handed to the document for the next one (cleared, its size kept): a large document's copy
// (12 MB at 32,000 links) written into fresh memory costs the window more for the memory than
// for the writing.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// What a recovery save needs of the document.
class CAutoSaveDocument {
public:
  virtual ~CAutoSaveDocument() = default;
  virtual bool IsModified() const = 0;
  // Writes the document to path in the current schema without TRANSYT results, atomically and
  // without a word to the user, leaving its path, title and modified flag as they are. False
  // (errno holding the reason) or an exception (its text the reason) when it could not be
  // written.
  virtual bool WriteRecoveryCopy(const std::string& path) = 0;
  // The bytes WriteRecoveryCopy would write, taken now, for the file to be written aside; nullopt
  // when the document cannot hand them over (WriteRecoveryCopy is used then). An exception (its
  // text the reason) when they could not be made. `room` is the last copy's memory, empty, to
  // write them into.
  virtual std::optional<std::string> TakeRecoveryCopy(std::string room) {
    (void)room;
    return std::nullopt;
  }
  // A number that a change of the document makes new (unique in the process); 0 when the
  // document keeps none (a copy is then written at every interval while it is modified).
  virtual std::uint64_t GetChangeStamp() const { return 0; }
};

// A document class with IsModified and WriteRecoveryCopy as the auto-save sees it.
template <class Document>
class TAutoSaveDocument : public CAutoSaveDocument {
public:
  explicit TAutoSaveDocument(Document& document) : m_document(document) {}
  bool IsModified() const override { return m_document.IsModified(); }
  bool WriteRecoveryCopy(const std::string& path) override { return m_document.WriteRecoveryCopy(path); }
  std::optional<std::string> TakeRecoveryCopy(std::string room) override {
    if constexpr (requires(Document& d, std::string r) { d.TakeRecoveryCopy(std::move(r)); })
      return m_document.TakeRecoveryCopy(std::move(room));
    else
      return std::nullopt;
  }
  std::uint64_t GetChangeStamp() const override {
    if constexpr (requires(const Document& d) { d.GetChangeStamp(); })
      return m_document.GetChangeStamp();
    else
      return 0;
  }

private:
  Document& m_document;
};

class CAutoSaveManager {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::seconds kSaveInterval{10};
  static constexpr int kMaxRecoveryFiles = 1000;

  // clock: where the time comes from (tests inject one); the steady clock when empty.
  explicit CAutoSaveManager(Clock clock = {});
  CAutoSaveManager(const CAutoSaveManager&) = delete;
  CAutoSaveManager& operator=(const CAutoSaveManager&) = delete;
  // Waits for a copy under way, then gives up the lock; the recovery file stays (only
  // DeleteRecoveryFile removes it).
  virtual ~CAutoSaveManager();

  // The recovery folder (with or without a trailing '/'), the base name and the extension
  // (without the dot).
  virtual std::string GetDirectory() const = 0;
  virtual std::string GetBaseName() const = 0;
  virtual std::string GetExtension() const = 0;

  // One idle tick with the open document (or null): once the next save time has passed, writes
  // the recovery copy when the document is modified and moves the next save time on by the
  // interval whether or not it saved. A copy that cannot be written (no name could be had, the
  // folder or the disk refuses it) is tried again at every interval, a name included, and is
  // announced: OnRecoveryCopyFailed at each failure, OnRecoveryCopyWritten once one is written
  // again.
  void Tick(CAutoSaveDocument* document);
  // A copy's bytes are being written aside.
  bool IsRecoveryCopyUnderWay() const { return m_writing != nullptr; }
  // Whether ticks have anything to do for the document (or null): a copy under way, or the
  // document modified since its last copy (or its last copy failed). A modified document whose
  // copy holds its last change is not written again.
  bool HasSomethingToSave(const CAutoSaveDocument* document) const;
  // Waits until a copy under way is written (or has failed) and tells its outcome; nothing when
  // none is under way.
  void FinishRecoveryCopy();

  // Told of every failed recovery save: message says what failed and why, first is true for the
  // first failure since a copy was last written (or since the start).
  virtual void OnRecoveryCopyFailed(const std::string& message, bool first) {
    (void)message;
    (void)first;
  }
  // Told when a copy is written again after failures.
  virtual void OnRecoveryCopyWritten() {}
  // True from a failed recovery save until a copy is written again.
  bool IsRecoveryFailing() const { return !m_failure.empty(); }
  // The last failure's reason alone ("the folder cannot be made (Not a directory)").
  const std::string& GetRecoveryFailureReason() const { return m_failureReason; }
  // The message of a failure to write recovery copies into folder for a reason.
  static std::string RecoveryFailureMessage(const std::string& folder, const std::string& reason);

  // Start-up, before the command line is processed: finds the first recovery file (by name)
  // that is this user's regular file and whose lock no running copy holds, asks `ask` the
  // recovery question and adopts the file as this run's recovery file whatever the answer.
  // True, with fileToOpen set to the copy, when the user wants it opened.
  bool OfferRecovery(std::string& fileToOpen, const std::function<bool(const std::string&)>& ask);
  // After the start-up command was processed: the adopted recovery file's lock is held.
  void StartupComplete() { LockFile(); }
  // Normal exit: deletes this run's recovery file, the temporary files that killed saves left
  // beside it and its lock file.
  void DeleteRecoveryFile();

  // This run's recovery file, chosen (and its lock taken) on first use: the first name of
  // KelvorAutoRecover0 to 999 whose file does not exist and whose lock is free. Empty when
  // none is free or the folder cannot be made (the recovery save's failure then says why); the
  // choice then stands until the next recovery save tries again.
  std::string GetFileName();
  // The name if one was chosen or adopted, else empty; chooses nothing.
  const std::string& GetChosenFileName() const { return m_fileName; }
  // folder/base*.ext, the recovery files of every run.
  std::string GetSearchPattern() const;
  // Takes the lock of the chosen recovery file when it is not held; failures are ignored.
  void LockFile();
  void CloseLock();
  bool IsLocked() const { return m_lockFd >= 0; }

  // The lock file of a recovery file.
  static std::string LockFileName(const std::string& recoveryFile) { return recoveryFile + ".lock"; }
  // The start-up question, with the "last saved on" line only when the time can be given, and
  // what each answer does with the copy.
  static std::string RecoveryQuestion(std::optional<std::time_t> lastSaved);
  // Puts a recovery copy that could not be opened aside in its folder, under a name that says
  // it is damaged and that no later start offers: "Damaged KelvorAutoRecover0 2026-12-16
  // 15.30.00.kvr" (a number added when taken). Returns the new path, empty when it could not be
  // moved (the copy then stays where it is).
  std::string KeepDamagedCopy(const std::string& copy);
  // A time in local time in the long form "Monday, December 14, 2026, 21:57:31", the same in
  // every locale; empty when the time cannot be converted.
  static std::string FormatLongDateTime(std::time_t time);

  // Tests move the clock.
  void SetClock(Clock clock);

private:
  std::string Folder() const;
  // Opens and locks the lock file of recoveryFile into m_lockFd; false when another process
  // holds it or it cannot be had.
  bool TakeLock(const std::string& recoveryFile);

  // Records the outcome of one recovery save: empty reason for a copy written.
  void RecoveryOutcome(const std::string& reason);

public:
  // What writes a copy's bytes to a path on the writing thread: false with errno set when it
  // failed. Atomic, so that the file is the old copy or the new one, never part of one
  // (kelvor::WriteFileAtomically unless a test puts its own).
  using Writer = std::function<bool(const std::string& path, const std::string& bytes)>;
  void SetRecoveryWriter(Writer writer);

private:
  // A copy being written aside; done is set by the writing thread as its last act.
  struct CWriting {
    std::thread thread;
    std::atomic<bool> done{false};
    int error = 0;
    std::string bytes;
  };
  void StartWriting(const std::string& path, std::string bytes);
  // Ends a finished writing (or waits for it) and tells its outcome when asked to.
  void EndWriting(bool wait, bool tell);
  std::unique_ptr<CWriting> m_writing;
  // The memory of the last copy written, for the next (see the top).
  std::string m_room;
  // The change stamp of the document's state the last copy holds (0: none).
  std::uint64_t m_copiedStamp = 0;
  Writer m_writer;

  Clock m_clock;
  std::chrono::steady_clock::time_point m_nextSaveTime;
  std::string m_fileName;
  std::string m_nameFailure;
  std::string m_failure;
  std::string m_failureReason;
  bool m_bNameChosen = false;
  int m_lockFd = -1;
};
