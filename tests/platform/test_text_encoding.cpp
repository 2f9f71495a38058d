/*
 * Checks conversion between UTF-8 and the single-byte code page 1252, and the cutting of UTF-8
 * text by characters. Known pairs are converted in both directions, while input with no
 * counterpart must turn into question marks.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

using kelvor::Cp1252Length;
using kelvor::Cp1252ToUtf8;
using kelvor::Utf8ToCp1252;

TEST(TextEncoding, KnownCharactersRoundTrip) {
  struct Case { const char* utf8; std::string cp1252; };
  // Some literals are split, as in "\x80" "5", because a hex escape would otherwise take the
  // following digit as part of itself.
  const Case cases[] = {
      {"Junction 12", "Junction 12"},
      {"\xC2\xAC", "\xAC"},                    // the text-card marker
      {"\xE2\x82\xAC" "5", "\x80" "5"},        // euro sign
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    // The length is that of the converted text: the accented sample has 5 bytes in UTF-8 but
    // counts as 4.
    EXPECT_EQ(Cp1252Length(c.utf8), c.cp1252.size()) << c.utf8;
  }
}

TEST(TextEncoding, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5x"), "?x");        // CJK character
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x9A\x97"), "?");      // emoji, 4-byte sequence
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                // truncated sequence
  EXPECT_EQ(Utf8ToCp1252("\xFFz"), "?z");                // invalid lead byte
}

TEST(TextEncoding, EveryByteSurvivesDecodeAndEncode) {
  std::string all;
  // Starts at 1, so the zero byte is not covered. The range includes the bytes code page 1252
  // leaves undefined, such as 0x81, which must come back unchanged too.
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, Utf8PrefixCountsCharactersAndNeverCutsOne) {
  struct Case {
    std::string text;
    std::size_t characters;
    std::string prefix;
  } cases[] = {
      {"", 3, ""},
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 3, "abc"},
      {"abc", 10, "abc"},
      {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},                     // two-byte characters
      {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},           // three-byte
      {"a\xF0\x9F\x9A\xA6" "b", 2, "a\xF0\x9F\x9A\xA6"},        // four-byte
      {"\x80\x80x", 1, "\x80\x80"},                              // stray continuation bytes stay together
  };
  // The count is in characters, not bytes, and asking for more than the text has returns the whole
  // text.
  for (const Case& c : cases)
    EXPECT_EQ(kelvor::Utf8Prefix(c.text, c.characters), c.prefix) << c.text << " " << c.characters;
  // Only the prefix is read: the same answer from a text of any length.
  const std::string long10MB(10 << 20, 'x');
  EXPECT_EQ(kelvor::Utf8Prefix(long10MB, 4).size(), 4u);
}
