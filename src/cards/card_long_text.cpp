/*
 * Writes a long text either whole or as a place in a list, and resolves it again on reading. Two
 * thread-local pointers select the mode; the scope objects set them and put the previous value
 * back, so they must end in reverse order of creation. With both null, texts pass through whole.
 */
#include "cards/card_long_text.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "cards/card.h"

namespace {
constexpr char kEscape = '\x1B';

thread_local kelvor::CSharedTexts* tKept = nullptr;
thread_local const kelvor::CSharedTexts* tGiven = nullptr;

// Shared by the writer and the size estimate, so that both take the same decision.
bool Kept(const kelvor::CSharedText& text) {
  return tKept != nullptr && text.size() >= kLongTextKeptFrom && text.IsPlainSingleLine();
}
}  // namespace

CLongTextsKept::CLongTextsKept(kelvor::CSharedTexts& texts) : m_previous(tKept) { tKept = &texts; }
CLongTextsKept::~CLongTextsKept() { tKept = m_previous; }

CLongTextsGiven::CLongTextsGiven(const kelvor::CSharedTexts& texts) : m_previous(tGiven) { tGiven = &texts; }
CLongTextsGiven::~CLongTextsGiven() { tGiven = m_previous; }

void WriteLongText(CCardLineWriter& writer, const kelvor::CSharedText& text) {
  if (Kept(text)) {
    // The size before push_back is the new text's index: the first kept text gets 0.
    const std::string place = std::string(1, kEscape) + std::to_string(tKept->size());
    tKept->push_back(text);
    writer.Stored(place);
    return;
  }
  WriteLongText(writer, std::string_view(text.str()));
}

void WriteLongText(CCardLineWriter& writer, std::string_view text) {
  // With a keeper, a text that starts as a reference would is told apart by a second escape.
  if (tKept != nullptr && !text.empty() && text.front() == kEscape) writer.Stored(std::string_view(&kEscape, 1));
  writer.Text(text);
}

std::size_t LongTextWrittenBytes(const kelvor::CSharedText& text) { return Kept(text) ? 12 : text.size(); }

kelvor::CSharedText ReadLongText(const CCardFields& fields, int column) {
  const std::string_view stored = fields.StoredText(column);
  if (tGiven == nullptr || stored.empty() || stored.front() != kEscape) return fields.Text(column);
  // Skips only the added escape; the text's own one stays.
  if (stored.size() >= 2 && stored[1] == kEscape) return fields.Text(column + 1);
  std::size_t place = 0;
  std::size_t digits = 0;
  for (char c : stored.substr(1)) {
    // Nine digits at most keep place below 1000000000, so it cannot overflow.
    if (c < '0' || c > '9' || digits >= 9) throw std::runtime_error("An undo snapshot's text is not whole.");
    place = place * 10 + std::size_t(c - '0');
    ++digits;
  }
  // A lone escape has no digits and must not pass as place 0.
  if (digits == 0 || place >= tGiven->size()) throw std::runtime_error("An undo snapshot's text is not whole.");
  return (*tGiven)[place];
}
