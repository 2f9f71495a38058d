/*
 * Imports a data file in rounds: the deck is converted as soon as the stream is built, and each
 * round rewinds the converted lines, loads them and, if anything was recorded, puts deck and
 * problems before the reviewer. The stream's converter and the loop must share one error
 * collection, because reconverting is what empties it for the next round.
 */
#include "transyt/transyt_file_reader.h"

#include <stdexcept>

#include "cards/card_errors.h"
#include "transyt/card_error_review.h"

CCardStreamTransytFile::CCardStreamTransytFile(std::istream& file, CFileDataErrors* errors)
    : m_deck(file), m_converter(&m_deck, errors) {}

void CCardStreamTransytFile::Reconvert() {
  m_deck.GetCards().RefileRenumbered();
  m_converter.Convert();
}

void RunTransytImportLoop(CCardStreamTransytFile& stream, CFileDataErrors& errors, CTransytImportTarget& target,
                          bool showErrors, CCardErrorReviewer* reviewer, int* loads) {
  for (;;) {
    if (loads) ++*loads;
    stream.Rewind();
    try {
      target.Load(stream, errors);
    } catch (const std::runtime_error& e) {
      if (!showErrors) throw;
      errors.AddError(e.what(), CFileDataError::Error);
    }
    if (!showErrors || errors.GetCount() == 0) return;
    const int result = reviewer ? reviewer->Review(stream.GetDeck(), errors) : ReviewCancel;
    if (result == ReviewAccept && errors.CountOfKind(CFileDataError::Error) == 0) return;
    // An accepted review that still holds a record of kind Error comes here too and ends the
    // import as a cancel does.
    if (result != ReviewReCheck) throw errCorruptCardData("");
    target.ResetForReload();
    stream.Reconvert();
  }
}

CTransytImport::CTransytImport(CTransytImportTarget& target, std::istream& file, bool showErrors,
                               CCardErrorReviewer* reviewer)
    : m_target(target), m_stream(file, &m_errors), m_showErrors(showErrors), m_reviewer(reviewer) {}

CTransytFileReader::CTransytFileReader(CKelvorDocContent& document, std::istream& file, bool showErrors,
                                       CCardErrorReviewer* reviewer)
    : CKelvorCardLoader(document), m_stream(file, &GetFileDataErrors()), m_showErrors(showErrors),
      m_reviewer(reviewer) {}

void CTransytFileReader::Load() {
  // The loader is held by its base type because this class's own Load() hides the base's Load that
  // takes a stream.
  struct CLoaderTarget : CTransytImportTarget {
    explicit CLoaderTarget(CKelvorCardLoader& loader) : m_loader(loader) {}
    void Load(CCardStream& stream, CFileDataErrors&) override { m_loader.Load(&stream, false); }
    CKelvorCardLoader& m_loader;
  } target(*this);
  RunTransytImportLoop(m_stream, GetFileDataErrors(), target, m_showErrors, m_reviewer);
}
