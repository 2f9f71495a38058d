#include "transyt/transyt_card.h"

#include <vector>

#include "platform/text_encoding.h"

#include <charconv>
#include <climits>

namespace {

bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool ValidEndColumn(int endColumn) {
  return endColumn >= 5 && endColumn <= 80 && endColumn % 5 == 0;
}

// A field is blank when empty or when it reads as kBlank; that takes a minus sign and at least
// five digits, so a shorter text is never blank and needs no reading.
bool IsBlankText(const std::string& text) {
  return text.empty() || (text.size() >= 6 && TransytAtoi(text) == CTransytCard::kBlank);
}

}  // namespace

int TransytAtoi(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate, as atoi's strtol does
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CTransytCard::ParseLine(const std::string& utf8Line) {
  // Columns are counted on the bytes written to disk.
  const bool ascii = IsAscii(utf8Line);
  std::string line = ascii ? utf8Line : kelvor::Utf8ToCp1252(utf8Line);
  std::size_t end = line.find_last_not_of(" \t");
  line.resize(end == std::string::npos ? 0 : end + 1);
  const int length = static_cast<int>(line.size());
  for (int k = 0; k < kFieldCount; ++k) {
    const int e = GetFieldEndColumn(k);
    std::string field;
    if (e < length)
      field = line.substr(e - 5, 5);
    else if (e - 5 < length)
      field = line.substr(e - 5, length - e + 5);
    m_fields[k] = ascii ? field : kelvor::Cp1252ToUtf8(field);
  }
}

std::string CTransytCard::FormatLine() const {
  std::string line;
  line.reserve(80);
  for (int k = 0; k < kFieldCount; ++k) {
    if (IsBlankText(m_fields[k])) {
      line.append(5, ' ');
      continue;
    }
    const std::string& text = m_fields[k];
    const std::size_t width = IsAscii(text) ? text.size() : kelvor::Cp1252Length(text);
    if (width < 5) line.append(5 - width, ' ');
    line += text;
  }
  return line;
}

std::string CTransytCard::GetFieldText(int endColumn) const {
  return ValidEndColumn(endColumn) ? m_fields[GetFieldIndex(endColumn)] : std::string();
}

void CTransytCard::SetFieldText(int endColumn, const std::string& text) {
  if (ValidEndColumn(endColumn)) m_fields[GetFieldIndex(endColumn)] = text;
}

void CTransytCard::SetFieldInt(int endColumn, int value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  SetFieldText(endColumn, std::string(buffer, result.ptr));
}

int CTransytCard::GetFieldValue(int endColumn) const {
  if (!ValidEndColumn(endColumn)) return kBlank;
  const std::string& text = m_fields[GetFieldIndex(endColumn)];
  if (text.empty()) return kBlank;
  return TransytAtoi(text);
}

int CTransytCard::GetFieldIntOrZero(int endColumn) const {
  const int value = GetFieldValue(endColumn);
  return value == kBlank ? 0 : value;
}

bool CTransytCard::IsFieldBlank(int endColumn) const {
  return !ValidEndColumn(endColumn) || IsBlankText(m_fields[GetFieldIndex(endColumn)]);
}

void CTransytCard::ClearField(int endColumn) { SetFieldInt(endColumn, kBlank); }

void CTransytCard::SetCardNumber(int number) { SetFieldInt(5, number); }

int CTransytCard::GetCardNumber() const { return GetFieldIntOrZero(5); }

void CTransytCard::ZeroFillGaps() {
  int last = kFieldCount - 1;
  while (last >= 0 && IsBlankText(m_fields[last])) --last;
  for (int k = 0; k < last; ++k)
    if (IsBlankText(m_fields[k])) m_fields[k].assign(1, '0');
}

CTransytCard* CTransytCards::Insert(std::unique_ptr<CTransytCard> card) {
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
  if (m_pos != m_cards->end()) m_pos = m_cards->lower_bound(cardNumber);
  return Current();
}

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

CTransytCard* CTransytCards::CCardIter::PrevOfType(int cardNumber) {
  if (m_pos == m_cards->begin()) return nullptr;
  --m_pos;
  return m_pos->first == cardNumber ? m_pos->second.get() : nullptr;
}
