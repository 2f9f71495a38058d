#pragma once
// The document writer: the whole document as cards, in the one order the card loader reads,
// closed by the integrity card. The same writer makes undo snapshots in memory.
//
//   CKelvorFileWriterV1 writer(content, output, CKelvorAppBase::GetProgramVersion());
//   writer.SetViews(placements);            // the open views (not in undo snapshots)
//   writer.Write(undoMode, embedResults, saveType);
//
// Save types: 2 the older schema "2.9", 3 the current schema "2.13" (undo snapshots use 3); the
// TRANSYT types 0, 1 and 4 are written by the TRANSYT deck, not here.
//
// Field overflow: a value too wide for its field either ends the save with
// errCardFieldOverflow (counts and numbers other cards refer to) or is written clamped with a
// warning in the output's Warnings (see card.h). SaveKelvorFile gathers those warnings for the
// caller.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_view_position.h"

class CCardOutput;
class CCardStream;
class CFileDataErrors;
class CIntegrityTotal;
class CKelvorDocContent;
class CKelvorNetwork;

enum ESaveType {
  SaveTypeTransyt10 = 0,
  SaveTypeTransyt12 = 1,
  SaveTypeOlderDocument = 2,
  SaveTypeDocument = 3,
  SaveTypeTransytWithLayout = 4
};

// "2.9" for save type 2, "2.13" for 3, empty for any other.
std::string SchemaForSaveType(int saveType);

// The stored TRANSYT result cards (TRANR and what follows), written when a save embeds the
// results and read when a file says they follow. Provided by the results code; the writer and
// the loader only call it at its place in the card order.
class CStoredResultCards {
public:
  virtual ~CStoredResultCards() = default;
  // Writes the result cards of `network`, adding each card's checksum to `integrity`.
  virtual void Write(CCardOutput& output, CKelvorNetwork& network, CIntegrityTotal& integrity) = 0;
  // Reads the result cards into `network` (a fresh network being loaded). Throws
  // errCorruptCardData (or a subclass) for unreadable cards; records tolerable problems.
  virtual void Read(CCardStream& stream, CKelvorNetwork& network, CFileDataErrors& problems) = 0;
};

class CKelvorFileWriter {
public:
  CKelvorFileWriter(CKelvorDocContent& document, CCardOutput& output) : m_document(document), m_output(output) {}
  virtual ~CKelvorFileWriter() = default;
  virtual bool Write(bool undoMode, bool embedResults, int saveType) = 0;

protected:
  CKelvorDocContent& m_document;
  CCardOutput& m_output;
};

class CKelvorFileWriterV1 : public CKelvorFileWriter {
public:
  // `programVersion`: the version text of the KVERS card, "2, 13, 0, 0" from the application.
  CKelvorFileWriterV1(CKelvorDocContent& document, CCardOutput& output, std::string programVersion)
      : CKelvorFileWriter(document, output), m_programVersion(std::move(programVersion)) {}

  // The open views of the document, in the document's view order: counted by the KENV card
  // and written as VWPOS cards unless in undo mode.
  void SetViews(std::vector<CViewPlacement> views) { m_views = std::move(views); }
  // Where the stored TRANSYT results are written when embedResults is set (none: not written,
  // and the KENV card says none follow).
  void SetStoredResults(CStoredResultCards* results) { m_results = results; }

  // Writes the whole document and returns true. Throws errCardFieldOverflow for a value the
  // format cannot hold, and the output's error when it cannot write; the caller then keeps the
  // previous file. The only change to the model: per-flow-group records created with their
  // defaults where an object had none.
  bool Write(bool undoMode, bool embedResults, int saveType) override;

private:
  std::string m_programVersion;
  std::vector<CViewPlacement> m_views;
  CStoredResultCards* m_results = nullptr;
  int m_integrity = 0;
};

// Saves the document to `path` atomically: the cards are written straight into a temporary
// file beside the target that replaces it only when complete. Fields the writer had
// to clamp are added to `warnings` (may be null). Throws errCardFieldOverflow when a value does
// not fit (nothing is written), and std::runtime_error "The file could not be written." when
// the file cannot be replaced; in both cases the previous file is untouched.
void SaveKelvorFile(const std::string& path, CKelvorDocContent& document, std::string_view programVersion,
                    int saveType = SaveTypeDocument, const std::vector<CViewPlacement>& views = {},
                    bool embedResults = false, CStoredResultCards* results = nullptr,
                    CFileDataErrors* warnings = nullptr);

// Replaces `path` atomically with the cards that `write` writes to the output it is given,
// straight into a temporary file beside the target, block by block (a document file is never
// held whole in memory). Returns false with errno set when the file cannot be written or
// replaced; an exception of `write` (errCardFieldOverflow) passes through. In both cases the
// previous file is untouched and no temporary file is left.
bool WriteCardFileAtomically(const std::string& path, const std::function<void(CCardOutput& output)>& write);

// The undo snapshot of the document: the current schema in undo mode, without views or results.
std::string WriteKelvorSnapshot(CKelvorDocContent& document, std::string_view programVersion);
// The same appended to `bytes`.
void AppendKelvorSnapshot(CKelvorDocContent& document, std::string_view programVersion, std::string& bytes);
