/*
 * Holds one line of a TRANSYT deck as text fields of five columns and keeps the cards of a deck in
 * order of card number. ParseLine and FormatLine convert between a line and its fields. The
 * accessors address a field by its end column and go through Field and SetField, which hide
 * whether the text lies in the inline buffer or in separate strings. CTransytCards files a card
 * under the number it has at insertion, so after a renumbering RefileRenumbered must run before
 * searches find it under the new one.
 */
#include "transyt/transyt_card.h"

#include <vector>

#include "platform/text_encoding.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool ValidEndColumn(int endColumn) {
  return endColumn >= 5 && endColumn <= 80 && endColumn % 5 == 0;
}

int AtoiOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at INT_MAX + 1 keeps further digits from overflowing the long long and
    // still lets -2147483648 come out exactly.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate, as atoi's strtol does
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A field is blank when empty or when it reads as kBlank; that takes a minus sign and at least
// five digits, so a shorter text is never blank and needs no reading.
bool IsBlankText(std::string_view text) {
  return text.empty() || (text.size() >= 6 && AtoiOf(text) == CTransytCard::kBlank);
}

}  // namespace

int TransytAtoi(const std::string& text) { return AtoiOf(text); }

CTransytCard::CTransytCard(const CTransytCard& other) { *this = other; }

CTransytCard& CTransytCard::operator=(const CTransytCard& other) {
  if (this == &other) return *this;
  m_long = other.m_long ? std::make_unique<std::array<std::string, kFieldCount>>(*other.m_long) : nullptr;
  m_ends = other.m_ends;
  // The last end is the number of inline bytes in use, so only those are copied.
  std::memcpy(m_inline, other.m_inline, m_ends[kFieldCount - 1]);
  return *this;
}

// A field runs from the end of the one before it to its own end: with ends of 5 and 10, field 1 is
// bytes 5 to 9. The view leads into the card and must not be used after the card changes.
std::string_view CTransytCard::Field(int index) const {
  if (m_long) return (*m_long)[std::size_t(index)];
  const std::size_t begin = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
  return {m_inline + begin, m_ends[std::size_t(index)] - begin};
}

void CTransytCard::SetField(int index, std::string_view text) {
  const std::size_t k = std::size_t(index);
  if (!m_long) {
    const std::size_t begin = k == 0 ? 0 : m_ends[k - 1], end = m_ends[k];
    const std::size_t total = m_ends[kFieldCount - 1];
    // While the new total fits kInlineBytes the text is edited in place; otherwise all fields move
    // to strings and stay there until ParseLine or an assignment. The text must not point into
    // this card, because the tail is moved before it is copied.
    if (total - (end - begin) + text.size() <= kInlineBytes) {
      // The fields after this one move up or down to make its room; a card is mostly written
      // field after field, each at the end.
      if (end != total) std::memmove(m_inline + begin + text.size(), m_inline + end, total - end);
      if (!text.empty()) std::memcpy(m_inline + begin, text.data(), text.size());
      // Shrinking a field from 5 to 2 bytes gives a shift of 253; an end of 10 then becomes 263,
      // which wraps to 7.
      const auto shift = std::uint8_t(text.size() - (end - begin));  // modulo 256, as the ends are
      if (shift != 0)
        for (std::size_t j = k; j < kFieldCount; ++j) m_ends[j] = std::uint8_t(m_ends[j] + shift);
      return;
    }
    auto fields = std::make_unique<std::array<std::string, kFieldCount>>();
    // Field still reads the inline bytes here, as m_long is set only after the copying.
    for (int j = 0; j < kFieldCount; ++j) (*fields)[std::size_t(j)] = std::string(Field(j));
    m_long = std::move(fields);
  }
  (*m_long)[k].assign(text.data(), text.size());
}

void CTransytCard::ParseLine(const std::string& utf8Line) {
  // Columns are counted on the bytes written to disk.
  const bool ascii = IsAscii(utf8Line);
  std::string line = ascii ? utf8Line : kelvor::Utf8ToCp1252(utf8Line);
  std::size_t end = line.find_last_not_of(" \t");
  // Cutting trailing blanks leaves the fields past the last text empty instead of full of spaces.
  line.resize(end == std::string::npos ? 0 : end + 1);
  const int length = static_cast<int>(line.size());
  m_long.reset();
  m_ends.fill(0);
  const std::string_view all(line);
  for (int k = 0; k < kFieldCount; ++k) {
    // With a line of 12 characters, the field ending at column 10 is taken whole, the one ending
    // at 15 gets 2 characters and the one ending at 20 stays empty.
    const int e = GetFieldEndColumn(k);
    std::string_view field;
    if (e < length)
      field = all.substr(std::size_t(e - 5), 5);
    else if (e - 5 < length)
      field = all.substr(std::size_t(e - 5), std::size_t(length - e + 5));
    if (ascii)
      SetField(k, field);
    else
      SetField(k, kelvor::Cp1252ToUtf8(field));
  }
}

std::string CTransytCard::FormatLine() const {
  std::string line;
  line.reserve(80);
  for (int k = 0; k < kFieldCount; ++k) {
    const std::string_view text = Field(k);
    if (IsBlankText(text)) {
      line.append(5, ' ');
      continue;
    }
    // Width is counted in Windows-1252 bytes, one per column, since UTF-8 may need several for a
    // character. Shorter text is padded on the left, so "12" gets three spaces before it.
    const std::size_t width = IsAscii(text) ? text.size() : kelvor::Cp1252Length(text);
    if (width < 5) line.append(5 - width, ' ');
    line += text;
  }
  return line;
}

std::string CTransytCard::GetFieldText(int endColumn) const {
  return ValidEndColumn(endColumn) ? std::string(Field(GetFieldIndex(endColumn))) : std::string();
}

void CTransytCard::SetFieldText(int endColumn, const std::string& text) {
  if (ValidEndColumn(endColumn)) SetField(GetFieldIndex(endColumn), text);
}

void CTransytCard::SetFieldInt(int endColumn, int value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ValidEndColumn(endColumn))
    SetField(GetFieldIndex(endColumn), std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

int CTransytCard::GetFieldValue(int endColumn) const {
  if (!ValidEndColumn(endColumn)) return kBlank;
  const std::string_view text = Field(GetFieldIndex(endColumn));
  if (text.empty()) return kBlank;
  return AtoiOf(text);
}

int CTransytCard::GetFieldIntOrZero(int endColumn) const {
  const int value = GetFieldValue(endColumn);
  return value == kBlank ? 0 : value;
}

bool CTransytCard::IsFieldBlank(int endColumn) const {
  return !ValidEndColumn(endColumn) || IsBlankText(Field(GetFieldIndex(endColumn)));
}

// The field receives the number kBlank as text and does not become empty; IsBlankText accepts both
// forms, and FormatLine prints five spaces for either.
void CTransytCard::ClearField(int endColumn) { SetFieldInt(endColumn, kBlank); }

void CTransytCard::SetCardNumber(int number) { SetFieldInt(5, number); }

int CTransytCard::GetCardNumber() const { return GetFieldIntOrZero(5); }

// Only gaps before the last filled field are set: 12, blank, 7, blank becomes 12, 0, 7, blank.
void CTransytCard::ZeroFillGaps() {
  int last = kFieldCount - 1;
  while (last >= 0 && IsBlankText(Field(last))) --last;
  for (int k = 0; k < last; ++k)
    if (IsBlankText(Field(k))) SetField(k, "0");
}

CTransytCard* CTransytCards::Insert(std::unique_ptr<CTransytCard> card) {
  // The number must be read before the card is moved into the map.
  const int number = card->GetCardNumber();
  // A deck is built card number by card number: a card that goes at the end is put there without
  // a search. multimap::insert places an equal key after the existing ones, which keeps insertion
  // order; so does the hint at the end.
  if (m_cards.empty() || std::prev(m_cards.end())->first <= number)
    return m_cards.emplace_hint(m_cards.end(), number, std::move(card))->second.get();
  return m_cards.insert({number, std::move(card)})->second.get();
}

CTransytCard* CTransytCards::AddFromLine(const std::string& line) {
  auto card = std::make_unique<CTransytCard>();
  card->ParseLine(line);
  return Insert(std::move(card));
}

CTransytCard* CTransytCards::AddCard(int cardNumber) {
  auto card = std::make_unique<CTransytCard>();
  card->SetCardNumber(cardNumber);
  return Insert(std::move(card));
}

int CTransytCards::RefileRenumbered() {
  // Renumbered cards are collected first, so the loop does not meet one it has just filed again.
  // They go behind cards already under the new number. Pointers to the cards remain usable, but an
  // iterator on an erased entry does not.
  std::vector<std::unique_ptr<CTransytCard>> moved;
  for (auto it = m_cards.begin(); it != m_cards.end();) {
    if (it->second->GetCardNumber() == it->first) {
      ++it;
      continue;
    }
    moved.push_back(std::move(it->second));
    it = m_cards.erase(it);
  }
  for (auto& card : moved) Insert(std::move(card));
  return static_cast<int>(moved.size());
}

int CTransytCards::CountOfType(int cardNumber) const { return static_cast<int>(m_cards.count(cardNumber)); }

CTransytCard* CTransytCards::GetCardAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return GetCardAtUnchecked(index);
}

CTransytCard* CTransytCards::GetCardAtUnchecked(int index) const {
  auto it = m_cards.begin();
  for (int i = 0; i < index && it != m_cards.end(); ++i) ++it;
  return it == m_cards.end() ? nullptr : it->second.get();
}

void CTransytCards::ZeroFillAll() {
  for (auto& entry : m_cards) entry.second->ZeroFillGaps();
}

CTransytCard* CTransytCards::CCardIter::Current() const {
  return m_pos == m_cards->end() ? nullptr : m_pos->second.get();
}

CTransytCard* CTransytCards::CCardIter::First() {
  m_pos = m_cards->begin();
  return Current();
}

CTransytCard* CTransytCards::CCardIter::Next() {
  if (m_pos != m_cards->end()) ++m_pos;
  return Current();
}

CTransytCard* CTransytCards::CCardIter::FindFirst(int cardNumber) {
  m_pos = m_cards->find(cardNumber);
  // find may return any of several equal keys; lower_bound gives the first in insertion order.
  if (m_pos != m_cards->end()) m_pos = m_cards->lower_bound(cardNumber);
  return Current();
}

// The position moves on even when null is returned, and then stands on a card of another number or
// at the end.
CTransytCard* CTransytCards::CCardIter::NextOfType(int cardNumber) {
  CTransytCard* card = Next();
  return card && m_pos->first == cardNumber ? card : nullptr;
}

CTransytCard* CTransytCards::CCardIter::FindLast(int cardNumber) {
  auto range = m_cards->equal_range(cardNumber);
  if (range.first == range.second) {
    m_pos = m_cards->end();
    return nullptr;
  }
  m_pos = std::prev(range.second);
  return Current();
}

// From the end position this steps back to the last card. At the first card it returns null
// without moving; otherwise the position moves even when the number differs.
CTransytCard* CTransytCards::CCardIter::PrevOfType(int cardNumber) {
  if (m_pos == m_cards->begin()) return nullptr;
  --m_pos;
  return m_pos->first == cardNumber ? m_pos->second.get() : nullptr;
}
