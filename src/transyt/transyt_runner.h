#pragma once
// Running TRANSYT on one deck: prepares this program instance's private TRANSYT folder (support
// files, the data file, TRANSYT.INF for TRANSYT 11 and 12), starts TRANSYT there with an argument
// vector, waits with a time-out, and reads the print and work files into the run's result.
// Failures are return codes, never exceptions; the result is replaced only by a run that
// succeeded, so the previous results stay until then.
#include "model/transyt_results.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CPreferences;

// The deck to run, already formatted as its text lines (UTF-8; written as Windows-1252 with CR LF),
// with the cycle time and number of steps of its card 1, which the result keeps.
struct CTransytDeckText {
  std::vector<std::string> lines;
  int cycleTime = 0;
  int numberOfSteps = 0;
};

class CTransytRunner {
public:
  enum Code {
    Success = 0,             // TRANSYT ran and its files were read into the result
    TempFolderUnusable = 1,  // the temporary folder cannot be made or used
    DataFileNotWritten = 2,
    TrrefNotCopied = 3,
    ExecutableNotCopied = 4,
    StartFailed = 5,         // GetSystemError() holds the reason
    TimedOut = 6,            // TRANSYT was stopped after the time-out
    InfNotWritten = 7,       // TRANSYT.INF (TRANSYT 11 and 12)
    TransytFailed = 8,       // TRANSYT ended with a failure status; GetExitStatus() holds it
    OutputMissing = 9,       // no print or work file, or one that cannot be read
    OutputIncomplete = 10,   // a print or work file that ends part-way through
    // 11 to 14 are the Run TRANSYT command's own (CTransytRunOutcome).
    Cancelled = 15,          // the user cancelled the run; TRANSYT was stopped
  };

  // network may be null (tests): links then take no node numbers from the model. A document
  // name ending in a three-letter extension loses it.
  CTransytRunner(const CTransytNetworkLookup* network, const CTransytDeckText* deck, CTransytResult* result,
                 const std::string& documentName);
  virtual ~CTransytRunner() = default;

  // 0 TRANSYT 10, 1 TRANSYT 11, 2 TRANSYT 12; callers set it from the TRANSYT version setting.
  void SetTransytVersion(int version) { m_version = version; }
  int GetTransytVersion() const { return m_version; }
  const std::string& GetDocumentName() const { return m_documentName; }

  // Runs with the global settings, or with the given ones. Interactive runs get 120 s, others
  // TransytTimeoutSeconds. Blocks the calling thread; another thread may stop the wait for
  // TRANSYT through the cancel flag (SetCancelFlag).
  int Run(bool interactive);
  int Run(bool interactive, const CPreferences& preferences);

  // A flag that, once set (from any thread), stops TRANSYT and ends the run with Cancelled.
  void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
  // Where the wait for TRANSYT runs: the waiter is handed the wait and returns once it has run
  // it whole (a user interface runs it on a thread of its own and keeps answering meanwhile).
  // The wait touches only the child process, never the model; everything else of the run stays
  // on the calling thread. Without a waiter the calling thread waits.
  using Waiter = std::function<void(const std::function<void()>& wait)>;
  void SetWaiter(Waiter waiter) { m_waiter = std::move(waiter); }

  int GetSystemError() const { return m_systemError; }
  // The time-out of the last run that started TRANSYT, in seconds.
  int GetTimeoutSeconds() const { return m_timeoutSeconds; }
  // Exit code of TRANSYT, or 128 + signal number when a signal ended it.
  int GetExitStatus() const { return m_exitStatus; }
  // The folder the last run used. A run whose results were read removes it; after a failure its
  // files stay there for inspection until the next run or the end of the program.
  const std::string& GetTempFolder() const { return m_tempFolder; }

  // The data file's base name for a version, document name and temporary folder. Characters
  // that cannot stand in a portable file name become '_'.
  static std::string BaseName(int version, const std::string& documentName, const std::string& tempFolder);

private:
  int RunSteps(bool interactive, const CPreferences& preferences);

  const CTransytNetworkLookup* m_network;
  const CTransytDeckText* m_deck;
  CTransytResult* m_result;
  int m_version = 1;
  std::string m_documentName;
  std::string m_tempFolder;
  int m_systemError = 0;
  int m_exitStatus = 0;
  int m_timeoutSeconds = 0;
  const std::atomic<bool>* m_cancel = nullptr;
  Waiter m_waiter;
};

// The message the user sees for a failure code; detail is the system error (code 5), the
// time-out in seconds (code 6) or the exit status (code 8). Empty for 0.
std::string TransytRunMessage(int code, int detail);

enum class TransytOutputStatus { Read, Missing, Incomplete };

// Reads a run's print and work files into result: first completely into a scratch result, and
// only when both files are whole into result itself (which otherwise is not touched). version is
// the TRANSYT version of the output (3: found from the print file's banner).
TransytOutputStatus ReadTransytOutputFiles(CTransytResult& result, const CTransytNetworkLookup* network,
                                           const std::string& printPath, const std::string& workPath, int version,
                                           int cycleTime, int endGreenDisplacement);

// The TRANSYT folder of this program instance for a version, made when missing: a folder of the
// version inside a uniquely named instance folder "run-XXXXXX" of mode 0700 inside the configured
// temporary folder (or the user's private runtime folder when none is configured). The instance
// folder's lock file stays locked while the program runs. Empty when it cannot be made.
std::string TransytInstanceFolder(const CPreferences& preferences, int version);

// Removes the folders this program instance made for its runs (at exit).
void RemoveTransytInstanceFolders();

// Removes the instance folders in a TRANSYT temporary folder that earlier runs of the program left
// (at start-up): this user's folders whose lock file nobody holds, and folders without a lock file
// (left by an earlier version of the program) once nothing in them has changed for an hour. A
// folder of an instance still running is never touched. Returns how many were removed.
int RemoveStaleTransytFolders(const std::string& base);
// The same in the temporary folder of every TRANSYT version.
void RemoveStaleTransytFolders(const CPreferences& preferences);
