// The schema, version, text and integrity cards.
#include <gtest/gtest.h>

#include <functional>

#include "card_test_support.h"
#include "cards/card_errors.h"
#include "cards/card_file_integrity.h"
#include "cards/card_kelvor_text.h"
#include "cards/card_schema.h"

namespace {

// Covers the cards that identify a file, hold its free text and close it with an integrity value.
// Cards read themselves in their constructors, so TagError runs one on a memory stream and turns a
// missing-tag exception into its message, or into a fixed text when nothing is thrown. The tests
// write a card, read the bytes back and compare both text and checksum, then cover schema
// ordering, line break storage and the bounds of the running total.
std::string TagError(const std::string& bytes, std::function<void(CCardStream&)> read) {
  CCardStreamMemory stream(bytes);
  try {
    read(stream);
  } catch (const errExpectedCardNotFound& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace

TEST(CardSchema, SchemaAndVersionRoundTrip) {
  CCardSchema schema{std::string(kCurrentDocumentSchema)};
  CCardVersion version("2, 13, 0, 117");
  const CWrittenCard schemaBytes = WriteCard(schema);
  const CWrittenCard versionBytes = WriteCard(version);
  // The text follows the five-character tag directly, with no length or padding, and the line ends
  // with CR LF.
  EXPECT_EQ(schemaBytes.bytes, "SCHEM2.13\r\n");
  EXPECT_EQ(versionBytes.bytes, "KVERS2, 13, 0, 117\r\n");
  const auto readSchema = ReadCard<CCardSchema>(schemaBytes.bytes);
  const auto readVersion = ReadCard<CCardVersion>(versionBytes.bytes);
  EXPECT_EQ(readSchema.GetSchema(), "2.13");
  EXPECT_EQ(readVersion.GetVersion(), "2, 13, 0, 117");
  EXPECT_EQ(readSchema.GetChecksum(), schemaBytes.checksum);
  EXPECT_EQ(readVersion.GetChecksum(), versionBytes.checksum);
  // The text is everything after the tag, blanks included; a bare tag gives an empty text.
  EXPECT_EQ(ReadCard<CCardSchema>("SCHEM 2.9 \n").GetSchema(), " 2.9 ");
  EXPECT_EQ(ReadCard<CCardVersion>("KVERS\n").GetVersion(), "");

  // Each constructor is given the other card's line, so the message must name the tag that was
  // expected, not the one found.
  EXPECT_EQ(TagError("KVERS2.13\n", [](CCardStream& s) { CCardSchema card(s); }), "Cannot find SCHEM card");
  EXPECT_EQ(TagError("SCHEM2.13\n", [](CCardStream& s) { CCardVersion card(s); }), "Cannot find KVERS card");
}

TEST(CardSchema, SchemasCompareAsTwoIntegers) {
  // Leading blanks are skipped and each number stops at the first other character, so " 2. 5x" is
  // 2 and 5. With no dot the number becomes the minor part: "213" is 0 and 213. A third part, as
  // in "2.1.4", is dropped.
  const struct { const char* text; int major, minor; } parsed[] = {
      {"2.13", 2, 13}, {"2.9", 2, 9}, {"3.0", 3, 0}, {" 2. 5x", 2, 5}, {"213", 0, 213}, {"", 0, 0},
      {"2.1.4", 2, 1},
  };
  for (const auto& c : parsed) {
    const auto v = CDocumentSchemaVersion::Parse(c.text);
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
  }
  const auto current = CDocumentSchemaVersion::Parse(kCurrentDocumentSchema);
  EXPECT_TRUE(CDocumentSchemaVersion::Parse("2.14").IsLaterThan(current));
  EXPECT_TRUE(CDocumentSchemaVersion::Parse("3.0").IsLaterThan(current));
  EXPECT_FALSE(CDocumentSchemaVersion::Parse("2.13").IsLaterThan(current));
  // As a decimal 2.9 would exceed 2.13, but the minor parts compare as 9 and 13, so 2.9 is the
  // earlier schema.
  EXPECT_FALSE(CDocumentSchemaVersion::Parse("2.9").IsLaterThan(current));
  EXPECT_TRUE(CDocumentSchemaVersion::Parse("2.10").IsLaterThan(CDocumentSchemaVersion::Parse("2.9")));
  EXPECT_TRUE(CDocumentSchemaVersion::Parse("2.13").IsAtLeast(2, 6));
  EXPECT_FALSE(CDocumentSchemaVersion::Parse("2.5").IsAtLeast(2, 6));
  // The major part decides first: 3 is above 2, so the minor 0 against 12 does not matter.
  EXPECT_TRUE(CDocumentSchemaVersion::Parse("3.0").IsAtLeast(2, 12));
}

TEST(CardKelvorText, LineBreaksAreStoredAsTheMarkerByte) {
  // Text and readBack differ for the lone LF, which is stored as the marker byte and returns as CR
  // LF. The split literals after \xAC are needed because b and f are hex digits and would be taken
  // into the escape.
  const struct { std::string text; std::string stored; std::string readBack; } cases[] = {
      {"First line\r\nSecond line", "TEXT First line\xACSecond line", "First line\r\nSecond line"},
      {"", "TEXT ", ""},
      {"a\r\n\r\nb", "TEXT a\xAC\xAC" "b", "a\r\n\r\nb"},
      {"lone\nfeed", "TEXT lone\xAC" "feed", "lone\r\nfeed"},      // would otherwise split the line
      {"lone\rreturn\r", "TEXT lone\rreturn\r", "lone\rreturn\r"},  // kept as it is
      {"Caf\xC3\xA9 \xE2\x82\xAC", "TEXT Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"  padded  ", "TEXT   padded  ", "  padded  "},
  };
  for (const auto& c : cases) {
    CCardKelvorText card(c.text);
    EXPECT_EQ(RecordOf(card), c.stored);
    const CWrittenCard written = WriteCard(card);
    const auto read = ReadCard<CCardKelvorText>(written.bytes);
    // The text ending in CR is followed by the line's own CR LF, so the reader must drop just one
    // CR or the last character of the text would be lost.
    EXPECT_EQ(read.GetText(), c.readBack);
    EXPECT_EQ(read.GetChecksum(), written.checksum);
  }
  // The marker byte counts as -84 in the checksum.
  EXPECT_EQ(CCard::LineChecksum(RecordOf(CCardKelvorText("\r\n"))), 'T' + 'E' + 'X' + 'T' - 84);
  // The tag is five columns and includes its blank, so a bare "TEXT" does not match. The blank
  // also explains the two spaces in the message.
  EXPECT_EQ(TagError("TEXT\n", [](CCardStream& s) { CCardKelvorText card(s); }), "Cannot find TEXT  card");
}

TEST(CardFileIntegrity, ValueFitsItsFieldWhateverTheTotal) {
  // Many cards with large checksums of both signs: the value stays inside the field.
  const int checksums[] = {9972, 9972, 9972, -9972, 5000, 9972, 9972, 1};
  CIntegrityTotal total;
  long long plain = 0;
  for (int c : checksums) {
    total.Add(c);
    plain += c;
  }
  // The plain sum is 44889. Reducing as the cards are added must give the same value as one
  // remainder taken at the end.
  EXPECT_EQ(total.Value(), int(plain % kCardChecksumModulus));
  CIntegrityTotal negative;
  for (int i = 0; i < 1000; ++i) negative.Add(-9972);
  // The plain total here is -9972000. A C++ remainder keeps the sign of the sum, so the value
  // stays negative, and above -10000 it needs at most five characters.
  EXPECT_GT(negative.Value(), -10000);
  EXPECT_LT(negative.Value(), 0);

  for (int value : {0, 9972, -9972, total.Value(), negative.Value()}) {
    CCardFileIntegrity card(value);
    const CWrittenCard written = WriteCard(card);
    EXPECT_EQ(written.bytes.size(), 12u);  // "FITGR" + five columns + CR LF
    EXPECT_EQ(ReadCard<CCardFileIntegrity>(written.bytes).GetValue(), value);
  }
  CCardFileIntegrity tooWide(100000);
  // This card throws instead of clamping: a changed number would no longer equal the total formed
  // from the cards.
  EXPECT_THROW(WriteCard(tooWide), errCardFieldOverflow);
  EXPECT_EQ(TagError("FITG 1234\n", [](CCardStream& s) { CCardFileIntegrity card(s); }), "Cannot find FITGR card");
}
