#include "transyt/transyt_field_readings.h"

#include "cards/file_data_errors.h"
#include "transyt/transyt_card.h"
#include "transyt/transyt_file_data.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Cards whose field 10 names the node, link or route they are about (the review's key).
bool IsKeyed(int n) { return (n >= 10 && n <= 23) || (n >= 30 && n <= 33) || (n >= 100 && n <= 103) || n == 41 || n == 42; }

// The name of a card in a warning: its number, and the node, link or route it is about.
std::string CardName(const CTransytCard& card) {
  const int number = card.GetCardNumber();
  std::string name = "Card " + std::to_string(number);
  if (IsKeyed(number) && !card.IsFieldBlank(10)) name += " (" + std::to_string(card.GetFieldIntOrZero(10)) + ")";
  return name;
}

// Fields that carry text, not numbers: a TRANSYT 12 route's name.
bool IsTextField(int cardNumber, int endColumn, bool version12) {
  return version12 && cardNumber == 41 && endColumn >= 15;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlankOrTab(text[begin])) ++begin;
  while (end > begin && IsBlankOrTab(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

bool TransytFieldReadsAsItStands(const std::string& text) {
  std::size_t i = 0, end = text.size();
  while (i < end && IsBlankOrTab(text[i])) ++i;
  while (end > i && IsBlankOrTab(text[end - 1])) --end;
  if (i == end) return true;
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i == end) return false;
  for (; i < end; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

int TransytNeededEndColumn(int n, bool version12) {
  if (version12) {
    if (n == 10 || n == 11 || n == 12) return 20;  // node and the first stage's value
    if ((n >= 13 && n <= 18) || (n >= 21 && n <= 23) || n == 40) return 0;  // accepted, never read
    if (n == 41 || n == 42) return 15;  // route and its name or first link
  } else {
    // Node, then change time and minimum of each stage.
    if (n >= 11 && n <= 17) return 10 * (n - 10) + 10;
    if (n >= 21 && n <= 23) return 10 * (n - 20) + 10;
  }
  // The field that says what the card is about, and its first value.
  switch (n) {
    case 1: return 10;                     // cycle time
    case 2: case 4: case 6: return 10;     // node list, increments, accuracies
    case 7: return 15;                     // a major link and its first minor link
    case 28: return 15;                    // node and offset
    case 29: return 10;                    // P.I. options
    case 30: case 31: return 15;           // link, and its opposing link or node
    case 32: return 15;                    // link and total flow
    case 33: return 15;                    // link and the flare's first value
    case 35: return 10;                    // a graph's first link
    case 36: case 38: return 15;           // link and its first value
    case 37: return 10;                    // fuel coefficient A
    case 100: case 101: return 20;         // node or link and where it stands
    case 102: case 103: return 15;         // route or node and its first link
    default: return 0;
  }
}

void RecordFieldsReadDifferently(const CTransytFileData& deck, CFileDataErrors& errors) {
  const bool v12 = deck.IsVersion12();
  CTransytCards::CCardIter it(deck.GetCards());
  for (const CTransytCard* card = it.First(); card; card = it.Next()) {
    const int number = card->GetCardNumber();
    const int needed = TransytNeededEndColumn(number, v12);
    const int reached = deck.IsReadFromFile() ? needed : 0;
    const int key = IsKeyed(number) ? card->GetFieldIntOrZero(10) : 0;
    auto warn = [&](const std::string& message) {
      errors.AddError(CardName(*card) + message, CFileDataError::Warning, number, key);
    };
    // Field 5 always: a card number read differently explains the card's other problems.
    for (int end = 5; end <= (needed > 0 ? 80 : 5); end += 5) {
      if (IsTextField(number, end, v12)) continue;
      const std::string text = card->GetFieldText(end);
      if (TransytFieldReadsAsItStands(text)) continue;
      warn(", field " + std::to_string(end) + " holds `" + Trimmed(text) + "`, read as " +
           std::to_string(card->GetFieldIntOrZero(end)) + ".");
    }
    // Fields past the end of the line are the only empty ones (those between are zero-filled).
    for (int end = 10; end <= reached; end += 5)
      if (card->GetFieldText(end).empty()) {
        warn(": the line ends before field " + std::to_string(end) + ", read as 0.");
        break;
      }
  }
}
