#pragma once
// Exceptions of the card files. Loading problems that end a load derive from
// std::runtime_error and carry the message shown to the user as their text; the document
// open command catches errCorruptCardData (with its subclass) and errIncompatibleSchema.
#include <stdexcept>
#include <string>
#include <string_view>

// Any unreadable card data: a corrupt, truncated or inconsistent document.
class errCorruptCardData : public std::runtime_error {
public:
  explicit errCorruptCardData(const std::string& message) : std::runtime_error(message) {}
};

// The line in front of a card reader does not carry the card's tag: a missing card or cards
// out of order. The message is "Cannot find <tag> card" unless a card gives its own.
class errExpectedCardNotFound : public errCorruptCardData {
public:
  explicit errExpectedCardNotFound(const std::string& message) : errCorruptCardData(message) {}

  // "Cannot find NODE card" for the tag "NODE ": trailing blanks of the tag dropped.
  static std::string MessageForTag(std::string_view tag);
};

// The document was written with a later schema than this program reads.
class errIncompatibleSchema : public std::runtime_error {
public:
  explicit errIncompatibleSchema(const std::string& message) : std::runtime_error(message) {}
};

// A value is wider than the fixed field that must hold it, and the card refuses to write it
// (writing it whole would shift every later field of the line). Raised while saving, so the
// save fails before anything replaces the previous file.
class errCardFieldOverflow : public std::runtime_error {
public:
  errCardFieldOverflow(std::string_view tag, int firstColumn, int width, long long value);

  std::string tag;   // tag of the card, trailing blanks dropped
  int firstColumn;   // first column of the field, counted from 1
  int width;         // field width in columns
  long long value;   // the value that did not fit
};
