/*
 * Converts text between UTF-8, Windows-1252, UTF-16 and code points, with a single code point as
 * the common step. DecodeUtf8 and AppendUtf8 handle the UTF-8 side, and the kHigh table, searched
 * in both directions, handles the bytes where Windows-1252 departs from Latin-1. DecodeUtf8 moves
 * its index by at least one byte on each call, and the loops built on it rely on that to end.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace kelvor {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ByteToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    char32_t cp = kHigh[b - 0x80];
    return cp != 0 ? cp : char32_t(b);
  }
  return char32_t(b);
}

// Returns -1 when no byte fits. Code point 0 is answered by the first test, so it never matches
// the 0 that marks undefined bytes in the table. U+20AC is found at index 0 and gives 0x80.
int CodePointToByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return int(0x80 + i);
  if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return int(cp);  // undefined bytes round-trip
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for malformed input.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else return 0xFFFD;
  // Each continuation byte adds six bits: E2 82 AC starts with 2, then gives 0x82, then 0x20AC.
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(s[i]);
    // The offending byte is not consumed, so it is decoded next as the start of a sequence of its
    // own.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Does not check its argument; Utf32ToUtf8 replaces surrogates and values above U+10FFFF first.
// U+00E9 takes the two-byte branch and gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, as each output byte uses up at least one input byte.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {  // fast path for ASCII
      out += char(c);
      ++i;
      continue;
    }
    const int b = CodePointToByte(DecodeUtf8(utf8, i));
    out += b < 0 ? '?' : char(b);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char ch : cp1252) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) out += ch;
    else AppendUtf8(out, ByteToCodePoint(b));
  }
  return out;
}

// Counts decoding steps, because Utf8ToCp1252 writes exactly one byte for each, '?' included.
std::size_t Cp1252Length(std::string_view utf8) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    DecodeUtf8(utf8, i);
    ++n;
  }
  return n;
}

}  // namespace kelvor

namespace kelvor {

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) out += DecodeUtf8(utf8, i);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (char32_t cp : Utf8ToUtf32(utf8)) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // The remaining 20 bits are split into two halves: U+1F600 leaves 0xF600, which gives D83D
      // and DE00.
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp > 0xFFFF ? 0xFFFD : cp);
    }
  }
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp);
  return out;
}

// Steps over bytes without decoding or validating them. The result is a view into the caller's
// text, which must outlive it. With a maximum of 1, C3 A9 61 gives the two bytes C3 A9.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxCharacters) {
  std::size_t at = 0;
  for (std::size_t count = 0; at < utf8.size(); ++count) {
    if (count == maxCharacters) return utf8.substr(0, at);
    ++at;
    // Continuation bytes belong to the character before them.
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
  }
  return utf8;
}

}  // namespace kelvor
