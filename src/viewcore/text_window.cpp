#include "viewcore/text_window.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// UTF-16 units of the character that starts with the byte.
std::size_t UnitsOfLead(unsigned char byte) { return byte >= 0xF0 ? 2 : 1; }

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsContinuation(byte)) units += UnitsOfLead(byte);
  }
  return units;
}

// Bytes of UTF-8 that the UTF-16 text takes.
std::size_t Utf8Length(std::u16string_view text) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else bytes += 3;
  }
  return bytes;
}

std::string ToUtf8(std::u16string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    points += c;
  }
  return kelvor::Utf32ToUtf8(points);
}

// The bytes of the first units UTF-16 units of the text (never half a character).
std::size_t HeadBytes(std::string_view utf8, std::size_t units) {
  std::size_t taken = 0, i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t need = UnitsOfLead(byte);
    if (taken + need > units) break;
    taken += need;
    ++i;
    while (i < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i]))) ++i;
  }
  return i;
}

// The bytes of the last units UTF-16 units of the text (never half a character).
std::size_t TailBytes(std::string_view utf8, std::size_t units) {
  std::size_t taken = 0, start = utf8.size();
  while (start > 0) {
    std::size_t lead = start - 1;
    while (lead > 0 && IsContinuation(static_cast<unsigned char>(utf8[lead]))) --lead;
    const std::size_t need = UnitsOfLead(static_cast<unsigned char>(utf8[lead]));
    if (taken + need > units) break;
    taken += need;
    start = lead;
  }
  return utf8.size() - start;
}

}  // namespace

void CTextWindow::Load(std::string utf8) {
  m_text = std::move(utf8);
  m_length = Utf16Length(m_text);
  Show();
}

void CTextWindow::Show() {
  m_windowed = m_length > kLongestWhole;
  if (!m_windowed) {
    m_shown = kelvor::Utf8ToUtf16(m_text);
    m_headLength = m_shown.size();
    m_headBytes = m_text.size();
    m_tailBytes = 0;
    return;
  }
  m_headBytes = HeadBytes(m_text, kHeadCharacters);
  m_tailBytes = TailBytes(m_text, kTailCharacters);
  const std::string_view text(m_text);
  m_shown = kelvor::Utf8ToUtf16(text.substr(0, m_headBytes));
  m_headLength = m_shown.size();
  m_shown += kMarker;
  m_shown += kelvor::Utf8ToUtf16(text.substr(text.size() - m_tailBytes));
}

std::size_t CTextWindow::TextOffset(std::size_t place) const {
  const std::u16string_view shown(m_shown);
  if (!m_windowed || place <= m_headLength) return Utf8Length(shown.substr(0, place));
  return m_text.size() - m_tailBytes + Utf8Length(shown.substr(m_headLength + 1, place - m_headLength - 1));
}

CTextWindow::CChange CTextWindow::FindChange(std::u16string_view before, std::u16string_view after, std::size_t caret,
                                             std::size_t marker) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  std::size_t from = prefix;
  if (prefix + suffix > shorter) {
    // A repeated character: the change may stand anywhere from lowest to highest.
    const std::size_t lowest = shorter - suffix, highest = prefix;
    const std::size_t grown = after.size() - shorter, removed = before.size() - shorter;
    const auto covers = [&](std::size_t at) { return marker != kNone && at <= marker && marker < at + removed; };
    if (caret >= grown && caret - grown >= lowest && caret - grown <= highest && !covers(caret - grown)) {
      from = caret - grown;
    } else if (covers(highest)) {
      if (marker + 1 >= lowest && marker + 1 <= highest) from = marker + 1;
      else if (marker + 1 >= removed && marker + 1 - removed >= lowest && marker + 1 - removed <= highest)
        from = marker + 1 - removed;
    }
    return {from, from + removed, from + grown};
  }
  return {prefix, before.size() - suffix, after.size() - suffix};
}

CTextWindow::CFollow CTextWindow::Edited(std::u16string_view shown, std::size_t caret) {
  caret = std::min(caret, shown.size());
  const CChange change = FindChange(m_shown, shown, caret, m_windowed ? m_headLength : kNone);
  const bool markerGone = m_windowed && change.from <= m_headLength && m_headLength < change.to;
  const std::size_t begin = TextOffset(change.from), end = TextOffset(change.to);
  const std::string inserted = ToUtf8(shown.substr(change.from, change.insertedTo - change.from));
  const std::size_t insertedUnits = change.insertedTo - change.from;
  const std::size_t tailUnits = m_shown.size() - m_headLength - (m_windowed ? 1 : 0);
  const std::size_t removedUnits =
      markerGone ? (change.to - change.from - 1) + (m_length - m_headLength - tailUnits) : change.to - change.from;
  // Where the caret stands, told from the end of the field's text: a caret in the tail keeps its
  // place from the end when the field is given a new window.
  const bool inTail = m_windowed && !markerGone ? change.from > m_headLength : shown.size() - caret <= kTailCharacters;
  m_text.replace(begin, end - begin, inserted);
  m_length = m_length - removedUnits + insertedUnits;

  CFollow follow;
  if (m_windowed && !markerGone) {
    // The window stands: its head or its tail took the edit.
    const std::size_t removedBytes = end - begin;
    if (change.to <= m_headLength) {
      m_headLength = m_headLength + insertedUnits - (change.to - change.from);
      m_headBytes = m_headBytes + inserted.size() - removedBytes;
    } else {
      m_tailBytes = m_tailBytes + inserted.size() - removedBytes;
    }
    m_shown.assign(shown);
    // A window grown far beyond its parts is made again, so that what the field lays out stays
    // small; one that shrank below the longest whole text shows the whole text.
    if (m_shown.size() <= 2 * kLongestWhole && m_length > kLongestWhole) return follow;
  } else if (!m_windowed && m_length <= kLongestWhole) {
    m_shown.assign(shown);
    return follow;
  }
  // The field shows anew: the whole text (the hidden middle went, and with it the field's own
  // undo steps that knew it), or a window made or made again.
  const std::size_t fromEnd = shown.size() - caret;
  Show();
  follow.reshow = true;
  follow.text = m_shown;
  const std::size_t newTail = m_windowed ? m_shown.size() - m_headLength - 1 : 0;
  if (!m_windowed) follow.caret = std::min(caret, m_shown.size());
  else if (inTail) follow.caret = m_shown.size() - std::min(fromEnd, newTail);
  else follow.caret = std::min(caret, m_headLength);
  return follow;
}
