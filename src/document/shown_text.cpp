/*
 * Cuts a text to a length limit and appends an ellipsis when something was left out, for UTF-8
 * input and for QString.
 */
#include "document/shown_text.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

QString ShownText(std::string_view utf8, int maxCharacters) {
  const std::string_view taken = kelvor::Utf8Prefix(utf8, static_cast<std::size_t>(std::max(maxCharacters, 0)));
  QString text = QString::fromUtf8(taken.data(), static_cast<qsizetype>(taken.size()));
  if (taken.size() < utf8.size()) text += kEllipsis;
  return text;
}

QString ShownText(const QString& text, int maxCharacters) {
  if (text.size() <= maxCharacters) return text;
  // With a limit of 5 and a surrogate pair at indexes 4 and 5, the cut moves back to 4.
  qsizetype cut = std::max(maxCharacters, 0);
  // Never between the two halves of a surrogate pair.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + kEllipsis;
}
