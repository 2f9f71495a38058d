#include "transyt/transyt_file_reader.h"

#include "cards/card_errors.h"
#include "transyt/card_error_review.h"

CCardStreamTransytFile::CCardStreamTransytFile(std::istream& file, CFileDataErrors* errors)
    : m_deck(file), m_converter(&m_deck, errors) {}

void CCardStreamTransytFile::Reconvert() {
  m_deck.GetCards().RefileRenumbered();
  m_converter.Convert();
}

CTransytFileReader::CTransytFileReader(CTransytImportTarget& target, std::istream& file, bool showErrors,
                                       CCardErrorReviewer* reviewer)
    : m_target(target), m_stream(file, &m_errors), m_showErrors(showErrors), m_reviewer(reviewer) {}

void CTransytFileReader::Load() {
  for (;;) {
    ++m_loads;
    m_stream.Rewind();
    m_target.Load(m_stream, m_errors);
    if (!m_showErrors || m_errors.GetCount() == 0) return;
    const int result = m_reviewer ? m_reviewer->Review(m_stream.GetDeck(), m_errors) : ReviewCancel;
    if (result == ReviewAccept && m_errors.CountOfKind(CFileDataError::Error) == 0) return;
    if (result != ReviewReCheck) throw errCorruptCardData("");
    m_target.ResetForReload();
    m_stream.Reconvert();
  }
}
