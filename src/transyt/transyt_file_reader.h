#pragma once
// Opening a TRANSYT data file: the deck is read from the file, converted into document card lines
// and loaded by the card loader; when the conversion or the load recorded problems, the user
// reviews them, may correct card values and has the deck converted and loaded again, until the
// result is accepted or the import is given up.
#include <iosfwd>

#include "cards/card_stream.h"
#include "cards/file_data_errors.h"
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
  const CCardStreamTransytFileData& GetConverter() const { return m_converter; }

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
  // Empties the document for the next load after a review.
  virtual void ResetForReload() = 0;
};

class CTransytFileReader {
public:
  // Reads and converts the file at once. `reviewer` may be null only when showErrors is false.
  CTransytFileReader(CTransytImportTarget& target, std::istream& file, bool showErrors,
                     CCardErrorReviewer* reviewer);

  // Loads, reviews and loads again until the result is accepted. Returns when the document holds
  // an accepted load; throws errCorruptCardData (empty message) when the user gives up, and passes
  // on a fatal problem of a load.
  void Load();

  const CFileDataErrors& GetErrors() const { return m_errors; }
  CCardStreamTransytFile& GetStream() { return m_stream; }
  int GetLoadCount() const { return m_loads; }

private:
  CTransytImportTarget& m_target;
  CFileDataErrors m_errors;
  CCardStreamTransytFile m_stream;
  bool m_showErrors;
  CCardErrorReviewer* m_reviewer;
  int m_loads = 0;
};
