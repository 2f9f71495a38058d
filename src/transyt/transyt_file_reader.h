#pragma once
// Opening a TRANSYT data file: the deck is read from the file, converted into document card lines
// and loaded by the card loader; when the conversion or the load recorded problems, the user
// reviews them, may correct card values and has the deck converted and loaded again, until the
// result is accepted or the import is given up.
#include <iosfwd>

#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
#include "cards/kelvor_card_loader.h"
#include "transyt/transyt_file_data.h"
#include "transyt/transyt_import.h"

class CCardErrorReviewer;

// The deck read from a data file, handed out as converted document card lines.
class CCardStreamTransytFile : public CCardStream {
public:
  // Reads the deck (a read error of the file passes to the caller), converts it recording into
  // `errors` (not owned) and rewinds.
  CCardStreamTransytFile(std::istream& file, CFileDataErrors* errors);

  bool ReadLine(std::string& line) override { return m_converter.ReadLine(line); }
  void Rewind() override { m_converter.Rewind(); }

  // Converts the deck again as it now stands: a card whose number was changed is first filed
  // under its new number, so that it is converted as the card it now is.
  void Reconvert();

  CTransytFileData& GetDeck() { return m_deck; }

private:
  CTransytFileData m_deck;                  // destroyed after the converter that reads it
  CCardStreamTransytFileData m_converter;
};

// Where the converted lines go: the card loader over the new document.
class CTransytImportTarget {
public:
  virtual ~CTransytImportTarget() = default;
  // Reads every line of the stream into the document. Tolerated problems are added to `errors`;
  // fatal ones throw.
  virtual void Load(CCardStream& stream, CFileDataErrors& errors) = 0;
  // Empties the document for the next load after a review (nothing for a loader that always
  // loads into a fresh document).
  virtual void ResetForReload() {}
};

// The import loop: load; when problems were recorded, review them; after ReCheck convert the
// edited deck and load again; after Accept (only without errors) keep the load; otherwise throw
// errCorruptCardData with an empty message. A load that fails is turned into a record of its
// message, so that the user can correct the cards instead of losing the import; with showErrors
// false it passes to the caller.
void RunTransytImportLoop(CCardStreamTransytFile& stream, CFileDataErrors& errors, CTransytImportTarget& target,
                          bool showErrors, CCardErrorReviewer* reviewer, int* loads = nullptr);

// The loop over any target (tests give their own).
class CTransytImport {
public:
  // Reads and converts the file at once. `reviewer` may be null only when showErrors is false.
  CTransytImport(CTransytImportTarget& target, std::istream& file, bool showErrors, CCardErrorReviewer* reviewer);
  void Load() { RunTransytImportLoop(m_stream, m_errors, m_target, m_showErrors, m_reviewer, &m_loads); }

  const CFileDataErrors& GetErrors() const { return m_errors; }

private:
  CTransytImportTarget& m_target;
  CFileDataErrors m_errors;
  CCardStreamTransytFile m_stream;
  bool m_showErrors;
  CCardErrorReviewer* m_reviewer;
  int m_loads = 0;
};

// Opening a TRANSYT data file as a document: the card loader over the converted deck. The
// conversion records into the loader's own file-data errors, so conversion and load problems
// stand in one collection. The document is replaced only by a load that succeeded.
class CTransytFileReader : public CKelvorCardLoader {
public:
  CTransytFileReader(CKelvorDocContent& document, std::istream& file, bool showErrors, CCardErrorReviewer* reviewer);
  // Returns when the document holds an accepted load; throws otherwise.
  void Load();

private:
  CCardStreamTransytFile m_stream;
  bool m_showErrors;
  CCardErrorReviewer* m_reviewer;
};
