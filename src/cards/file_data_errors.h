#pragma once
// Problems that a load, an import or a save tolerates: instead of failing, the reader or
// writer records one here and goes on. After a TRANSYT import the user reviews them; the
// open command hands them to the caller so that nothing is dropped without a trace.
#include <memory>
#include <string>
#include <vector>

class CFileDataError {
public:
  enum { Error = 0, Warning = 1 };  // kinds; an error blocks Accept in the card-error review

  virtual ~CFileDataError() = default;

  std::string Message;   // the text shown to the user
  int Kind = Error;
  int CardNumber = -1;   // TRANSYT card number concerned, -1 none; 10 stands for cards 11 to 23
  int Key = 0;           // first data field of the concerned TRANSYT card(s), 0 = any
  std::string Card;      // tag of the document card concerned (trailing blanks dropped), or empty
  int Field = 0;         // first column of the field concerned, counted from 1; 0 = the whole card
};

class CFileDataErrors {
public:
  virtual ~CFileDataErrors() = default;

  // Appends a record with the defaults (empty message, kind 0, card number -1, key 0) and
  // returns it for the caller to fill in.
  CFileDataError* AddError();
  // Appends a filled record in one call.
  CFileDataError* AddError(std::string message, int kind, int cardNumber = -1, int key = 0);
  void RemoveAll();
  int CountOfKind(int kind) const;
  int GetCount() const { return int(m_errors.size()); }
  const CFileDataError* GetAt(int index) const { return m_errors.at(std::size_t(index)).get(); }

  // Walks the records in the order they were added.
  class CErrorIter {
  public:
    explicit CErrorIter(const CFileDataErrors& errors) : m_errors(errors) {}
    virtual ~CErrorIter() = default;
    CFileDataError* First();
    CFileDataError* Next();  // null at the end

  private:
    const CFileDataErrors& m_errors;
    std::size_t m_place = 0;
  };

private:
  std::vector<std::unique_ptr<CFileDataError>> m_errors;
};
