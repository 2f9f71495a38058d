#pragma once
// Helpers of the import tests: decks written card by card, and the document lines of a card.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cards/card.h"
#include "cards/file_data_errors.h"
#include "transyt/transyt_file_data.h"
#include "transyt/card_error_review.h"
#include "transyt/transyt_import.h"

namespace import_test {

using Fields = std::initializer_list<std::pair<int, int>>;  // (end column, value)

class CDeck {
public:
  explicit CDeck(int version = 1) : m_deck(version) { m_deck.SetTitle("Import test"); }
  CDeck& Card(int number, Fields fields) {
    CTransytCard* card = m_deck.GetCards().AddCard(number);
    for (const auto& [end, value] : fields) card->SetFieldInt(end, value);
    card->ZeroFillGaps();
    return *this;
  }
  CDeck& Control(int cycle, int steps = 60) { return Card(1, {{10, cycle}, {15, steps}}); }
  CTransytFileData& Data() { return m_deck; }

private:
  CTransytFileData m_deck;
};

inline std::vector<std::string> LinesOf(const CCard& card) {
  std::vector<std::string> lines;
  card.GetLines(lines);
  return lines;
}

// The card's lines stand together, in order, among the lines.
inline bool Contains(const std::vector<std::string>& lines, const CCard& card) {
  const std::vector<std::string> wanted = LinesOf(card);
  return std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end()) != lines.end();
}

inline int CountTag(const std::vector<std::string>& lines, const std::string& tag) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(tag, 0) == 0; }));
}

struct Record {
  std::string message;
  int kind;
  int cardNumber;
  int key;
  friend bool operator==(const Record&, const Record&) = default;
};

inline std::vector<Record> Records(const CFileDataErrors& errors) {
  std::vector<Record> records;
  for (int i = 0; i < errors.GetCount(); ++i) {
    const CFileDataError* e = errors.GetAt(i);
    records.push_back({e->Message, e->Kind, e->CardNumber, e->Key});
  }
  return records;
}

inline bool HasRecord(const CFileDataErrors& errors, const Record& record) {
  const std::vector<Record> all = Records(errors);
  return std::find(all.begin(), all.end(), record) != all.end();
}

// Plays the user's part in the review: each review runs the next step of the script; a review
// past the script cancels.
class CScriptedReviewer : public CCardErrorReviewer {
public:
  using Step = std::function<int(CTransytFileData&, const CFileDataErrors&)>;
  explicit CScriptedReviewer(std::vector<Step> steps = {}) : m_steps(std::move(steps)) {}
  int Review(CTransytFileData& deck, const CFileDataErrors& errors) override {
    seen.push_back(Records(errors));
    return seen.size() <= m_steps.size() ? m_steps[seen.size() - 1](deck, errors) : int(ReviewCancel);
  }
  std::vector<std::vector<Record>> seen;

private:
  std::vector<Step> m_steps;
};

// Answers the card value prompt with one value.
class CValueEditor : public CCardValueEditor {
public:
  explicit CValueEditor(int value) : m_value(value) {}
  bool Edit(int& value) override {
    value = m_value;
    return true;
  }

private:
  int m_value;
};

}  // namespace import_test
