// The card record base: field reading by column, the field writer and its overflow rules,
// tag checks and line checksums.
#include "cards/card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>

#include "cards/card_errors.h"
#include "cards/card_output.h"
#include "cards/card_stream.h"
#include "cards/file_data_errors.h"

namespace {

// A small card of the common shape: two five-column numbers and a free text.
class CTestCard : public CCard {
public:
  CTestCard(int a, int b, std::string text) : A(a), B(b), Text(std::move(text)) {}
  explicit CTestCard(CCardStream& stream) { Read(stream); }

  int A = 0, B = 0;
  std::string Text;

protected:
  void FormatRecords(CCardLineWriter& writer) const override {
    writer.Begin("TEST").Int(A, 5).ClampedInt(B, 5).Text(Text);
  }
  void ParseRecord(const CCardFields& fields) override {
    ExpectTag(fields, "TEST");
    A = fields.Int(6, 5);
    B = fields.Int(11, 5);
    Text = fields.Text(16);
  }
};

std::string ExpectedCardError(const std::function<void()>& action) {
  try {
    action();
  } catch (const errExpectedCardNotFound& error) {
    return error.what();
  }
  return "(no error)";
}

}  // namespace

TEST(CardFields, IntegerFieldsReadByAtoiRules) {
  struct Case { const char* line; int column; int width; int expected; };
  const Case cases[] = {
      {"NODE    12", 6, 5, 12},        // right-aligned
      {"NODE   12a", 6, 5, 12},        // trailing letter ignored
      {"NODE -0001", 6, 5, -1},
      {"NODE      ", 6, 5, 0},         // blank field
      {"NODE     7", 11, 5, 0},        // beyond the end of the line
      {"NODE     7   3", 11, 5, 3},    // cut inside the field
      {"NODE    +8", 6, 5, 8},
      {"NODE  x 12", 6, 5, 0},         // nothing numeric before the letter
      {"NODE 99999999999", 6, 11, 2147483647},  // saturates instead of overflowing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CCardFields(c.line).Int(c.column, c.width), c.expected) << '"' << c.line << '"';
  }
}

// Fields are read eight bytes at a time where they are plain; every field must still read as
// atoi reads its text, whatever the bytes, widths, columns and line ends.
TEST(CardFields, EveryFieldReadsAsAtoiReadsItsText) {
  std::mt19937 random(65);
  const std::string alphabet = "          ---+0123456789999\tx\x80\xff";
  for (int i = 0; i < 200000; ++i) {
    std::string line(std::size_t(random() % 24), ' ');
    for (char& c : line) c = alphabet[random() % alphabet.size()];
    const int column = 1 + int(random() % 20);
    const int width = 1 + int(random() % 10);
    const CCardFields fields(line);
    ASSERT_EQ(fields.Int(column, width), CCardFields::ParseInt(fields.Field(column, width)))
        << '"' << line << "\" column " << column << " width " << width;
  }
}

// Most stored fields are blanks, a minus and digits that end with the field, and those are read
// from a word of the line at once: every such field, of each width, at the start, middle and
// end of a line, with a stray byte now and then, must read as atoi reads its text.
TEST(CardFields, PlainNumericFieldsReadAsAtoiReadsThem) {
  std::mt19937 random(6565);
  const std::string digits = "0123456789";
  const std::string strays = " -+x\t\x80/:";
  for (int i = 0; i < 200000; ++i) {
    const int width = 1 + int(random() % 16);
    const int column = 1 + int(random() % 12);
    std::string field;
    const int length = int(random() % std::uint32_t(width + 1));
    const bool negative = length > 0 && random() % 3 == 0;
    for (int k = 0; k < length; ++k)
      field += k == 0 && negative ? '-' : digits[random() % digits.size()];
    if (random() % 8 == 0 && !field.empty()) field[random() % field.size()] = strays[random() % strays.size()];
    field.insert(0, std::size_t(width) - field.size(), ' ');
    std::string line(std::size_t(column - 1), 'A');
    line += field;
    line += std::string(std::size_t(random() % 9), '7');
    const CCardFields fields(line);
    ASSERT_EQ(fields.Int(column, width), CCardFields::ParseInt(fields.Field(column, width)))
        << '"' << line << "\" column " << column << " width " << width;
  }
  EXPECT_EQ(CCardFields("LFG  99999999").Int(6, 8), 99999999);
  EXPECT_EQ(CCardFields("LFG -9999999").Int(5, 8), -9999999);
  EXPECT_EQ(CCardFields("LFG      -").Int(6, 5), 0);
  EXPECT_EQ(CCardFields("LFG   -0  ").Int(6, 5), 0);
  EXPECT_EQ(CCardFields("TRNLR           -12345678").Int(16, 10), -12345678);
  EXPECT_EQ(CCardFields("TRNLR          123456789").Int(15, 10), 123456789);
}

// Random runs of fields of the width (five or ten columns): right-aligned digits, a minus sign
// now and then, a stray byte (a blank among them) now and then, lines cut anywhere and a few
// bytes after the run; each field of the run must read as atoi reads its text.
namespace {

void ExpectRandomRunsReadAsAtoi(int width, unsigned seed) {
  std::mt19937 random(seed);
  const std::string strays = " -+x\t\x80/:\r";
  for (int i = 0; i < 100000; ++i) {
    const int column = 1 + int(random() % 12);
    const int count = 1 + int(random() % 10);
    std::string line(std::size_t(column - 1), 'A');
    for (int k = 0; k < count; ++k) {
      std::string field(std::size_t(width), ' ');
      const int digits = int(random() % unsigned(width + 1));
      for (int d = width - digits; d < width; ++d) field[std::size_t(d)] = char('0' + random() % 10);
      if (random() % 3 == 0 && digits < width) field[std::size_t(width - 1 - digits)] = '-';
      if (random() % 4 == 0) field[random() % unsigned(width)] = strays[random() % strays.size()];
      line += field;
    }
    if (random() % 4 == 0) line.resize(random() % (line.size() + 1));
    line += std::string(std::size_t(random() % 3), '7');
    const CCardFields fields(line);
    int run[10] = {};
    if (width == 5)
      fields.ReadFives(column, count, run);
    else
      fields.ReadTens(column, count, run);
    for (int k = 0; k < count; ++k)
      ASSERT_EQ(run[k], CCardFields::ParseInt(fields.Field(column + width * k, width)))
          << '"' << line << "\" column " << column << " field " << k;
  }
}

}  // namespace

// A run of five-column fields is checked once for blanks and digits and then read field by field
// with no checks: every run, whatever its fields hold and wherever the line ends, must read as
// atoi reads each field's text.
TEST(CardFields, RunsOfFiveColumnFieldsReadAsEachFieldReads) {
  struct Case { const char* line; int column; int count; };
  const Case cases[] = {
      {"LFG    420  105    0   12   30    0  100  100", 6, 8},  // the usual line
      {"LFG                                        ", 6, 8},  // all blank
      {"LFG  99999    0-9999   -1    1", 6, 5},               // minus signs go field by field
      {"LFG    4 2  105", 6, 2},                               // a blank after a digit: atoi stops
      {"LFG   +42 0x10", 6, 2},                                // a plus sign and a letter
      {"LFG    42\t  7", 6, 2},                               // a tab
      {"LFG    42\x80  7", 6, 2},                             // a byte above 0x7F
      {"LFG    42 !\"#$", 6, 2},                               // punctuation just below the digits
      {"LFG    42  1:;", 6, 2},                                // and just above them
      {"LFG    42  10", 6, 2},                                 // the line ends inside the last field
      {"LFG    42", 6, 3},                                     // and before the later ones
      {"LFG  ", 6, 2},                                         // and before the first
      {"", 6, 1},
      {"A   7    8", 2, 2},                                    // columns before the fourth
      {"LFG  1234567890", 6, 2},                               // digits from end to end
      {"LFG    1", 6, 1},                                      // one short field
      {"STSEQ    1    2    0    1    1   45    2   45", 26, 4},  // a run that starts late
  };
  for (const Case& c : cases) {
    const CCardFields fields(c.line);
    int run[8] = {};
    fields.ReadFives(c.column, c.count, run);
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(run[i], CCardFields::ParseInt(fields.Field(c.column + 5 * i, 5))) << '"' << c.line << "\" field " << i;
  }
  const auto usual = CCardFields(cases[0].line).Fives<8>(6);
  EXPECT_EQ(usual, (std::array<int, 8>{420, 105, 0, 12, 30, 0, 100, 100}));
  EXPECT_EQ(CCardFields(cases[3].line).Fives<2>(6), (std::array<int, 2>{4, 105}));
  EXPECT_EQ(CCardFields(cases[9].line).Fives<2>(6), (std::array<int, 2>{42, 10}));

  ExpectRandomRunsReadAsAtoi(5, 6565);
}

// Ten-column runs (long coordinates): signs, strays in the first two columns or the last eight,
// and lines cut anywhere read as atoi reads each field.
TEST(CardFields, RunsOfTenColumnFieldsReadAsEachFieldReads) {
  EXPECT_EQ(CCardFields("VECT     1 LONG    -25399    -25000     12345").Fives<1>(6)[0], 1);
  int values[3] = {};
  CCardFields("VECT     1 LONG    -25399    -25000 123456789").ReadTens(16, 3, values);
  EXPECT_EQ(values[0], -25399);
  EXPECT_EQ(values[1], -25000);
  EXPECT_EQ(values[2], 123456789);  // nine digits reach into the first two columns
  ExpectRandomRunsReadAsAtoi(10, 6567);
}

TEST(CardFields, TrailingFieldsOfShortLinesUseTheFallback) {
  const CCardFields fields("KENV     1    2    3   -1    4");  // 30 columns
  EXPECT_TRUE(fields.HasField(26, 5));
  EXPECT_EQ(fields.IntIfPresent(26, 5, 0), 4);
  EXPECT_FALSE(fields.HasField(31, 5));
  EXPECT_EQ(fields.IntIfPresent(31, 5, -7), -7);
  // A field that the line only partly holds is not present.
  EXPECT_EQ(CCardFields("KENV     1   2").IntIfPresent(11, 5, 99), 99);
}

TEST(CardFields, DecimalFields) {
  struct Case { const char* text; double expected; };
  const Case cases[] = {
      {"  125", 125.0},  {" 1.255", 1.255},   {"-2.5x", -2.5},       {"", 0.0},
      {"   ", 0.0},      {".5", 0.5},         {"+3.", 3.0},          {"abc", 0.0},
      {"   100.000000000000000", 100.0},      {"1e3", 1.0},  // no exponent in card fields
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CCardFields::ParseDecimal(c.text), c.expected) << c.text;
}

TEST(CardFields, LongAndOlderCoordinateForms) {
  const CCardFields longForm("LTKEY LONG    -27767     12345         3    100000");
  const CCardFields older("LTKEY-999912345    3  100");
  const auto longLayout = CCardCoordinateLayout::Of(longForm);
  const auto oldLayout = CCardCoordinateLayout::Of(older);
  ASSERT_TRUE(longLayout.IsLong());
  ASSERT_FALSE(oldLayout.IsLong());
  const int expectedLong[] = {-27767, 12345, 3, 100000};
  const int expectedOld[] = {-9999, 12345, 3, 100};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(longLayout.Read(longForm, i), expectedLong[i]);
    EXPECT_EQ(oldLayout.Read(older, i), expectedOld[i]);
  }
  EXPECT_EQ(longLayout.After(4), 51);
  EXPECT_EQ(oldLayout.After(4), 26);
  // The marker must be exact: "LONG " or " long" are the older form.
  EXPECT_FALSE(CCardFields("LABELLONG 123").HasLongMarker());
  EXPECT_FALSE(CCardFields("LABEL long").HasLongMarker());
}

TEST(CardLineWriter, RightAlignedFieldsAndTagPadding) {
  CCardLineWriter writer;
  writer.Begin("NET").Int(3, 5).Int(-9999, 5).Int(99999, 5).Flag(true).LongMarker().LongCoordinate(-12.9)
      .LongCoordinate(27767.99);
  ASSERT_EQ(writer.Records().size(), 1u);
  EXPECT_EQ(writer.Records()[0],
            "NET      3-999999999    1 LONG       -12     27767");
  writer.Begin("LABEL").PaddedText("Bridge", 10).Int(7, 5);
  EXPECT_EQ(writer.Records()[1], "LABELBridge        7");
  writer.Begin("LABEL").PaddedText("A longer text", 5);
  EXPECT_EQ(writer.Records()[2], "LABELA longer text");  // longer text is written whole
}

TEST(CardLineWriter, RefusedFieldNamesValueColumnsAndCard) {
  const struct { long long value; int width; } cases[] = {{100000, 5}, {-10000, 5}, {10000000000LL, 10},
                                                          {-1000000000LL, 10}};
  for (const auto& c : cases) {
    CCardLineWriter writer;
    writer.Begin("NET  ").Int(1, 5);
    try {
      writer.Int(c.value, c.width);
      ADD_FAILURE() << c.value << " was accepted";
    } catch (const errCardFieldOverflow& error) {
      EXPECT_EQ(error.tag, "NET");
      EXPECT_EQ(error.firstColumn, 11);
      EXPECT_EQ(error.value, c.value);
      EXPECT_NE(std::string(error.what()).find("columns 11-" + std::to_string(10 + c.width) + " of the NET card"),
                std::string::npos)
          << error.what();
    }
    EXPECT_EQ(writer.Records()[0], "NET      1");  // nothing of the refused value was written
  }
}

TEST(CardLineWriter, ClampedFieldKeepsLaterColumnsAndRecordsAWarning) {
  CFileDataErrors warnings;
  CCardLineWriter writer(&warnings);
  writer.Begin("KNETP").ClampedInt(123456, 5).ClampedInt(-20000, 5).ClampedInt(7, 5);
  EXPECT_EQ(writer.Records()[0], "KNETP99999-9999    7");
  ASSERT_EQ(warnings.GetCount(), 2);
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 2);
  EXPECT_EQ(warnings.GetAt(0)->Card, "KNETP");
  EXPECT_EQ(warnings.GetAt(0)->Field, 6);
  EXPECT_EQ(warnings.GetAt(1)->Field, 11);
  EXPECT_EQ(warnings.GetAt(0)->Message,
            "The value 123456 does not fit in columns 6-10 of the KNETP card and was saved as 99999.");
  // Coordinates past the diagram's edge are written at the edge, where the reader takes them,
  // without a warning; beyond ten columns, and a NaN, they still keep the line's shape.
  CCardLineWriter coordinates(&warnings);
  coordinates.Begin("VECT").LongMarker().LongCoordinate(1e12).LongCoordinate(std::nan("")).Int(1, 5);
  coordinates.LongCoordinate(-27768.9).LongCoordinate(27767.9);
  EXPECT_EQ(coordinates.Records()[0], "VECT  LONG     27767         0    1    -27767     27767");
  EXPECT_EQ(warnings.GetCount(), 2);
}

TEST(CardLineWriter, RunOfFieldsWritesWhatSingleFieldsWrite) {
  // Short and long values, signs, and values to clamp (with their warnings at their columns)
  // anywhere in the run, including first and last.
  const int values[] = {123456, 0, 7, -7, 42, -99, 9999, -9999, 10000, 99999, -10000, -20000, 31, 1234567, 5};
  const int wide[] = {-999999999, 1, 2147483647, -12, 123456789, 0};
  CFileDataErrors oneByOneWarnings, runWarnings;
  CCardLineWriter oneByOne(&oneByOneWarnings), run(&runWarnings);
  oneByOne.Begin("LFG  ");
  for (int value : values) oneByOne.ClampedInt(value, 5);
  for (int value : wide) oneByOne.ClampedInt(value, 10);
  run.Begin("LFG  ").ClampedInts<5>(values, std::size(values)).ClampedInts<10>(wide, std::size(wide));
  EXPECT_EQ(run.Records(), oneByOne.Records());
  EXPECT_EQ(run.WrittenChecksum(), oneByOne.WrittenChecksum());
  ASSERT_EQ(runWarnings.GetCount(), oneByOneWarnings.GetCount());
  EXPECT_EQ(runWarnings.GetCount(), 4);
  for (int i = 0; i < runWarnings.GetCount(); ++i) {
    EXPECT_EQ(runWarnings.GetAt(i)->Field, oneByOneWarnings.GetAt(i)->Field);
    EXPECT_EQ(runWarnings.GetAt(i)->Message, oneByOneWarnings.GetAt(i)->Message);
  }
}

TEST(CardLineWriter, LineBreakInFreeTextNeverSplitsTheLine) {
  CFileDataErrors warnings;
  CCardLineWriter writer(&warnings);
  writer.Begin("FLOGD").Text("Morning\r\npeak\nhour");
  EXPECT_EQ(writer.Records()[0], "FLOGDMorning  peak hour");
  ASSERT_EQ(warnings.GetCount(), 1);
  EXPECT_EQ(warnings.GetAt(0)->Field, 6);
}

TEST(CardLineWriter, TextIsStoredAsWindows1252) {
  CCardLineWriter writer;
  writer.Begin("FLOWG").Text("Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5").Int(1, 5);  // e-acute, euro, a CJK sign
  EXPECT_EQ(writer.Records()[0], "FLOWGCaf\xE9 \x80 ?    1");
}

TEST(Card, TagCheckIsExactAndNamesTheCard) {
  CTestCard card(0, 0, "");
  EXPECT_EQ(ExpectedCardError([&] { card.Parse("test     1"); }), "Cannot find TEST card");
  EXPECT_EQ(ExpectedCardError([&] { card.Parse("TEST"); }), "Cannot find TEST card");  // no blank
  EXPECT_EQ(ExpectedCardError([&] { card.Parse(""); }), "Cannot find TEST card");
  EXPECT_EQ(ExpectedCardError([&] { card.Parse("TEST     1"); }), "(no error)");
  // At the end of a stream the empty line fails the same way.
  CCardStreamMemory empty("");
  EXPECT_EQ(ExpectedCardError([&] { CTestCard read(empty); }), "Cannot find TEST card");
  // errExpectedCardNotFound is an errCorruptCardData, which is a runtime error.
  EXPECT_THROW(card.Parse("X"), errCorruptCardData);
  EXPECT_EQ(errExpectedCardNotFound::MessageForTag("NODE "), "Cannot find NODE card");
}

TEST(Card, LineChecksum) {
  EXPECT_EQ(CCard::LineChecksum(""), 0);
  EXPECT_EQ(CCard::LineChecksum("      \t \r\n"), 0);
  EXPECT_EQ(CCard::LineChecksum("AB"), 'A' + 'B');
  // Blanks anywhere and the line end never change it.
  const int plain = CCard::LineChecksum("NODE    12    3");
  EXPECT_EQ(CCard::LineChecksum("NODE12 3"), plain);
  EXPECT_EQ(CCard::LineChecksum("  NODE    12    3   \r\n"), plain);
  // Bytes above 0x7F count negative: 0xAC is -84.
  EXPECT_EQ(CCard::LineChecksum("\xAC"), -84);
  EXPECT_EQ(CCard::LineChecksum("A\xAC\xAC"), 65 - 168);
  // The reduced sum keeps the sign of the sum.
  const std::string heavy(200, '\xFF');  // 200 x -1
  EXPECT_EQ(CCard::LineChecksum(heavy), -200);
  const std::string big(1000, 'z');  // 122000
  EXPECT_EQ(CCard::LineChecksum(big), 122000 % kCardChecksumModulus);
  const std::string bigNegative(1000, '\x80');  // -128000
  EXPECT_EQ(CCard::LineChecksum(bigNegative), -(128000 % kCardChecksumModulus));
  // Every reduced value fits a five-column field with its sign.
  EXPECT_LT(kCardChecksumModulus, 10000);
}

// The checksum goes eight bytes at a time; it must agree with the byte-by-byte rule on lines of
// every length and alignment, with blanks, tabs, CR, LF, control bytes and high bytes mixed.
TEST(Card, LineChecksumAgreesWithTheByteRuleOnAnyBytes) {
  const auto byByte = [](std::string_view line) {
    long long sum = 0;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') sum += static_cast<signed char>(c);
    return int(sum % kCardChecksumModulus);
  };
  std::mt19937 random(65);
  const std::string alphabet = std::string("  \t\r\n\x01\x1F\x7F\x80\xAC\xFF!09AZaz") + '\0';
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 70);
  std::uniform_int_distribution<int> anyByte(0, 255), mode(0, 2);
  for (int i = 0; i < 3000; ++i) {
    std::string line(length(random) + 3, ' ');
    const int m = mode(random);
    for (char& c : line) c = m == 0 ? alphabet[pick(random)] : m == 1 ? char(anyByte(random)) : "  12 -3"[pick(random) % 7];
    for (std::size_t offset = 0; offset < 3; ++offset) {
      const std::string_view view = std::string_view(line).substr(offset);
      ASSERT_EQ(CCard::LineChecksum(view), byByte(view)) << "line " << i << " offset " << offset;
    }
  }
}

TEST(Card, WrittenAndReadChecksumsAgree) {
  std::string bytes;
  CCardOutputMemory output(bytes);
  CTestCard written(12, -3, "Caf\xC3\xA9 \xC2\xAC");
  const int checksum = written.Write(output);
  EXPECT_EQ(bytes, "TEST    12   -3Caf\xE9 \xAC\r\n");
  EXPECT_EQ(checksum, CCard::LineChecksum("TEST    12   -3Caf\xE9 \xAC"));
  EXPECT_EQ(written.GetChecksum(), checksum);

  CCardStreamMemory stream(bytes);
  CTestCard read(stream);
  EXPECT_EQ(read.A, 12);
  EXPECT_EQ(read.B, -3);
  EXPECT_EQ(read.Text, "Caf\xC3\xA9 \xC2\xAC");
  EXPECT_EQ(read.GetChecksum(), checksum);
}

TEST(Card, GetLinesGivesUtf8AndRecordsGiveStoredBytes) {
  const CTestCard card(1, 2, "\xC3\xA9");
  std::vector<std::string> lines, records;
  card.GetLines(lines);
  card.GetRecords(records);
  EXPECT_EQ(lines, std::vector<std::string>{"TEST     1    2\xC3\xA9"});
  EXPECT_EQ(records, std::vector<std::string>{"TEST     1    2\xE9"});
}

TEST(Card, ClampWarningsGoToTheOutput) {
  std::string bytes;
  CFileDataErrors warnings;
  CCardOutputMemory output(bytes);
  output.Warnings = &warnings;
  CTestCard card(1, 1000000, "x");
  card.Write(output);
  EXPECT_EQ(bytes, "TEST     199999x\r\n");
  EXPECT_EQ(warnings.CountOfKind(CFileDataError::Warning), 1);
  // A refused field writes nothing at all of the card.
  bytes.clear();
  CTestCard refused(100000, 1, "x");
  EXPECT_THROW(refused.Write(output), errCardFieldOverflow);
  EXPECT_EQ(bytes, "");
}
