#pragma once
// File and folder operations of the program's own layer: per-user private folders, copying,
// removing, whole-file reads and atomic writes. Paths are UTF-8 strings; failures are answered
// with false (errno holds the reason), never with an exception.
#include <functional>
#include <string>
#include <string_view>

namespace kelvor {

// Where a per-user private folder lives: Runtime for short-lived files (the user's runtime
// folder, else the cache folder), Cache for files that must survive a log-out (recovery copies).
enum class PrivateFolderKind { Runtime, Cache };

// The per-user private folder <base>/kelvor/<leaf>/, made with mode 0700 when missing. An
// existing folder is accepted only when it belongs to this user; its mode is then set to 0700.
// Returns the path ending with '/', or an empty string when no such folder can be had.
std::string UserPrivateFolder(PrivateFolderKind kind, std::string_view leaf);

// Makes a new, uniquely named folder of mode 0700 inside parent (which must exist), its name
// beginning with prefix. Returns the path ending with '/', or empty on failure.
std::string MakeUniqueFolder(const std::string& parent, std::string_view prefix);

// Makes folder and every missing parent (mode 0777 less the umask, as mkdir -p). True when the
// folder exists afterwards.
bool MakeFolders(const std::string& folder);

// Makes folder and every missing parent; the last level gets mode 0700.
bool MakePrivateFolders(const std::string& folder);

bool FileExists(const std::string& path);       // any kind of file system entry
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// True for an existing regular file that has a write permission bit and that this program may
// write; a file without any write bit counts as read-only also for the superuser.
bool IsWritableFile(const std::string& path);
// True when folder is a directory this program may create and remove files in.
bool IsWritableFolder(const std::string& folder);

// Removes a file (not a folder). True when it is gone afterwards, also when it never existed.
bool RemoveFile(const std::string& path);
// Removes a folder with everything in it. True when it is gone afterwards.
bool RemoveTree(const std::string& folder);

// Copies the contents and permission bits of from to to, replacing an existing target even when
// it is read-only. The copy is made beside the target and renamed over it, so a failed copy
// leaves an existing target as it was.
bool CopyFile(const std::string& from, const std::string& to);

// Reads the whole file into out (bytes as on disk). False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes bytes to path atomically: a temporary file in the target's folder is written, flushed
// to disk and renamed over the target. On any failure the temporary file is removed and the old
// target, if any, is left untouched. The temporary file is ".<name>.XXXXXX" (six letters or
// digits), locked (flock) by its writer while it exists; temporary files of that pattern that no
// writer holds (left by a process that was killed), of the same target and of every file of the
// program's kinds in the folder (.kvr, .dat, .rep, .rtf, .dxf, .prt), are removed first (the
// folder is read again only when it changed since this process last replaced a file in it, or
// when the last search had to leave such a file). The same holds for CopyFile. A new file gets mode 0666 less the umask; a replaced one
// keeps its mode. A path that is a symbolic link to a file replaces that file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same, the bytes written by `fill` straight into the temporary file (its descriptor), so
// that a large file is never held whole in memory; fill returns false when it could not write.
// An exception from fill removes the temporary file and passes on; the target is untouched.
bool WriteFileAtomicallyFrom(const std::string& path, const std::function<bool(int fd)>& fill);
// Writes all the bytes to the descriptor (again after short writes and interruptions).
bool WriteToDescriptor(int fd, std::string_view bytes);

// Removes the temporary files that writers of path which died left beside it (see
// WriteFileAtomically), without waiting for the next replacement (a document being opened); a
// file being written is left alone. True when none is left.
bool RemoveStaleTemporaryFilesOf(const std::string& path);

// How many times this process has read a folder for stale temporary files (for tests).
long StaleFileSearchCount();

// folder + name with exactly one '/' between them (folder may or may not end with one).
std::string JoinPath(std::string_view folder, std::string_view name);

// The path as an absolute, clean one: a relative path taken from the working folder now, then
// "." and empty parts dropped and "dir/.." folded, without following links ("docs/../net.kvr"
// from /home/a is /home/a/net.kvr). Empty stays empty. What a document is known by from the
// moment it is named, so that a later change of folder cannot send it elsewhere.
std::string AbsoluteCleanPath(const std::string& path);

}  // namespace kelvor
