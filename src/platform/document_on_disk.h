#pragma once
// A document file as this program left it on disk, and the mark that says a running copy of the
// program holds it.
//
// CFileStamp: what a file was when the document read or last wrote it (device, inode, size and
// modification time to the nanosecond). A save replaces the file by a rename, so a copy written
// by anyone else, a restore from a backup or an edit in place differs in one of them; the
// document compares before it writes over the file.
//
// The held mark: ".<name>.held" beside the document "<name>" (".net.kvr.held"), a few text lines
// naming the user, the machine and the process (its number and start time, with the machine's
// boot id) that holds the document. Its name is none of the temporary files that saves sweep
// (".<name>.XXXXXX", six letters or digits) nor one of the program's file kinds, so no sweep or
// folder rule ever removes it. How a holder is judged:
//   - on this machine (same host name and boot id) the holder runs while a process of its number
//     started at its start time exists; otherwise (killed, crashed, the machine restarted) it is
//     gone and the mark is taken over without a question;
//   - on another machine nothing can be looked at from here: the holder counts as running, and the
//     question names user and machine so the person can judge.
// A mark that cannot be read counts as gone. A program removes only its own mark.
#include <ctime>
#include <optional>
#include <string>

namespace kelvor {

struct CFileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  long long modifiedNs = 0;  // since the epoch
  bool operator==(const CFileStamp&) const = default;
  // The modification time in whole seconds.
  std::time_t Modified() const { return std::time_t(modifiedNs / 1000000000LL); }
};

// The stamp of the file at path (exists false when there is none or it is no regular file).
CFileStamp StampOfFile(const std::string& path);

// Who holds a document.
struct CDocumentHolder {
  std::string user, host, bootId;
  long long pid = 0;
  unsigned long long startTicks = 0;  // the process's start, in clock ticks after boot
  std::time_t since = 0;              // when the mark was set
};

enum class EHolderState {
  None,          // no mark
  ThisProcess,   // this program holds it
  Running,       // another running program on this machine
  OtherMachine,  // a program on another machine (or one whose machine cannot be judged)
  Gone           // its program is no longer running: the mark may be taken over
};

// ".<name>.held" beside the document.
std::string HeldMarkPath(const std::string& document);
// This process as a holder.
CDocumentHolder ThisProcessHolder();
// The mark's holder; nullopt when there is no mark, a holder with an empty host when it cannot be
// read (judged Gone).
std::optional<CDocumentHolder> ReadHeldMark(const std::string& document);
EHolderState JudgeHolder(const std::optional<CDocumentHolder>& holder);
// Writes this process's mark beside the document (replacing one there); false when the folder
// refuses it (a read-only folder: the document is then simply not marked).
bool PlaceHeldMark(const std::string& document);
// Removes the mark when it is this process's own.
void RemoveHeldMark(const std::string& document);
// "user on machine" of a holder, for the user's question.
std::string DescribeHolder(const CDocumentHolder& holder);

}  // namespace kelvor
