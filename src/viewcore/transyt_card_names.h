#pragma once
// What the TRANSYT card grid calls its rows and fields: the name of each card type (the row
// heading) and the heading of each of a card's sixteen five-column fields (its tool tip and the
// undo label of an edit). The texts depend on the TRANSYT version setting (0 TRANSYT 10 or
// earlier, 1 TRANSYT 11, 2 TRANSYT 12): versions 0 and 1 share one table, version 2 has its own.
#include <map>
#include <string>
#include <vector>

// The heading of a field its card type does not use; such fields are greyed and never edited.
inline constexpr const char* kTransytFieldNotUsed = "Not used";

struct CTransytCardTexts {
  // Card number to row heading.
  std::map<int, std::string> names;
  // Card number to sixteen headings, element i for the field that ends at column 5 x (i + 1);
  // element 0 is always "Card number".
  std::map<int, std::vector<std::string>> headings;
};

// The tables of a TRANSYT version setting (any setting but 2 reads the table of 0 and 1).
const CTransytCardTexts& TransytCardTexts(int tranVersion);
// The row heading of a card type; empty for a card type without a name.
std::string TransytCardName(int tranVersion, int cardNumber);
// The heading of field 1 to 16 of a card type; empty for a card type without headings or a field
// out of range.
std::string TransytFieldHeading(int tranVersion, int cardNumber, int field);
// "1st", "2nd", "3rd", then the number and "th".
std::string EnglishOrdinal(int n);
