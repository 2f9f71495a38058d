/*
 * Builds the messages for a missing card and for a value too wide for its columns.
 */
#include "cards/card_errors.h"

namespace {

// Returns a view into the caller's text, which must outlive it; all blanks give an empty view.
std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string OverflowMessage(std::string_view tag, int column, int width, long long value) {
  // The last column is inclusive: column 6 with width 5 reads 6-10.
  return "The value " + std::to_string(value) + " does not fit in columns " + std::to_string(column) +
         "-" + std::to_string(column + width - 1) + " of the " + std::string(TrimTrailingBlanks(tag)) +
         " card, so the file cannot be written.";
}

}  // namespace

std::string errExpectedCardNotFound::MessageForTag(std::string_view tag) {
  std::string message = "Cannot find ";
  message += TrimTrailingBlanks(tag);
  message += " card";
  return message;
}

// The base is built before the members, so the message uses the parameters.
errCardFieldOverflow::errCardFieldOverflow(std::string_view cardTag, int column, int columns,
                                           long long badValue)
    : std::runtime_error(OverflowMessage(cardTag, column, columns, badValue)),
      tag(TrimTrailingBlanks(cardTag)),
      firstColumn(column),
      width(columns),
      value(badValue) {}
