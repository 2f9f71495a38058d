/*
 * Keeps the problems found in file data in the order they were added, and lets callers count them
 * by kind or walk through them.
 */
#include "cards/file_data_errors.h"

#include <algorithm>

CFileDataError* CFileDataErrors::AddError() {
  // The list owns each error on the heap, so a returned pointer survives later additions and is
  // valid until RemoveAll.
  m_errors.push_back(std::make_unique<CFileDataError>());
  return m_errors.back().get();
}

CFileDataError* CFileDataErrors::AddError(std::string message, int kind, int cardNumber, int key) {
  CFileDataError* error = AddError();
  error->Message = std::move(message);
  error->Kind = kind;
  error->CardNumber = cardNumber;
  error->Key = key;
  return error;
}

void CFileDataErrors::RemoveAll() { m_errors.clear(); }

int CFileDataErrors::CountOfKind(int kind) const {
  return int(std::count_if(m_errors.begin(), m_errors.end(),
                           [kind](const auto& error) { return error->Kind == kind; }));
}

CFileDataError* CFileDataErrors::CErrorIter::First() {
  m_place = 0;
  return Next();
}

CFileDataError* CFileDataErrors::CErrorIter::Next() {
  // The place stays put at the end, so further calls keep returning null.
  if (m_place >= m_errors.m_errors.size()) return nullptr;
  return m_errors.m_errors[m_place++].get();
}
