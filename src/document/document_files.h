#pragma once
// The file formats the document reads and writes, behind one interface: the document
// decides what kind of file it has, where it goes and how failures reach the user; the
// readers and writers turn bytes into document data and back.
//
// Readers throw what a load can raise: errCorruptCardData (and errExpectedCardNotFound),
// errIncompatibleSchema, other std::runtime_error and std::logic_error. What a load tolerates
// but changes or drops is recorded in the errors it is given.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_system.h"

class CKelvorDoc;
class CKelvorDocContent;
class CFileDataErrors;

class CDocumentFiles {
public:
  virtual ~CDocumentFiles() = default;

  // Reads a document file (bytes as on disk) into the document, whose data was reset.
  virtual void ReadDocument(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) = 0;
  // Imports a TRANSYT or version-1 data file into the reset document.
  virtual void ImportTransytFile(CKelvorDoc& doc, const std::string& bytes, CFileDataErrors& problems) = 0;
  // The bytes of the document file: schema 3 the current one ("2.13"), 2 the older ("2.9").
  // Values written changed (clamped to their fields) are recorded in warnings.
  virtual std::string WriteDocument(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings) = 0;
  // The same, written into `room` (empty; its memory used when the format writes in place).
  virtual std::string WriteDocumentInto(CKelvorDoc& doc, int schema, bool embedResults, CFileDataErrors& warnings,
                                        std::string room) {
    (void)room;
    return WriteDocument(doc, schema, embedResults, warnings);
  }
  // Saves the document file to `path` atomically: the bytes WriteDocument makes. Throws what
  // WriteDocument throws (nothing is written then); returns false with errno set when the file
  // cannot be written or replaced. In both cases an earlier file of that name is untouched and
  // no temporary file is left. A format may stream its cards straight into the file.
  virtual bool SaveDocument(CKelvorDoc& doc, const std::string& path, int schema, bool embedResults,
                            CFileDataErrors& warnings) {
    return kelvor::WriteFileAtomically(path, WriteDocument(doc, schema, embedResults, warnings));
  }
  // The bytes of a TRANSYT data file of one flow group, for the TRANSYT version in force.
  virtual std::string WriteTransytFile(CKelvorDoc& doc, int flowGroupId, bool layoutCards) = 0;
  // Whole-document snapshots in memory for undo and redo, and their restore into the reset
  // document.
  virtual std::string WriteSnapshot(CKelvorDoc& doc) = 0;
  virtual void ReadSnapshot(CKelvorDoc& doc, std::string_view snapshot) = 0;
  // The snapshot appended to `out`, where the document keeps it: a format may write it there
  // straight away rather than through a copy.
  virtual void AppendSnapshot(CKelvorDoc& doc, std::string& out) { out += WriteSnapshot(doc); }
  // The same snapshots apart from any document, on a thread of their own: a snapshot read into
  // content that no document holds yet (print pages without an owner, the reports as stored
  // lines: CKelvorDocContent::TakeReportBlockKindOf), and the snapshot of content that no
  // document holds any longer appended to `out`. Neither touches the document or anything the
  // window's thread may change. HandlesSnapshotsApart says whether the format can; a read that
  // fails throws.
  virtual bool HandlesSnapshotsApart() const { return false; }
  virtual std::unique_ptr<CKelvorDocContent> ReadSnapshotApart(std::string_view snapshot) {
    (void)snapshot;
    return nullptr;
  }
  virtual bool AppendSnapshotOf(CKelvorDocContent& content, std::string& out) {
    (void)content, (void)out;
    return false;
  }
  // Reads a second file into content of its own that no document shows (the coordinates
  // import): a document file (transytFile false) through the card reader, a TRANSYT or
  // version-1 data file through the import without the card-error review.
  virtual void ReadDetachedContent(CKelvorDocContent& content, const std::string& bytes, bool transytFile,
                                   CFileDataErrors& problems) {
    (void)content, (void)bytes, (void)transytFile, (void)problems;
    throw std::runtime_error("No file formats are available.");
  }
};
