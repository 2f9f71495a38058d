// Typed text to values, as every property field reads it.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "viewcore/field_text.h"

using namespace kelvor;

TEST(FieldText, WholeNumbersFollowAtoiAndSaturate) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"42", 42},
      {"  -17xyz", -17},
      {"+8", 8},
      {"", 0},
      {"abc", 0},
      {"12.9", 12},
      {"--3", 0},
      {"4294967297", INT_MAX},  // once stored as 1
      {"-99999999999999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldTextToInt(c.text), c.value) << c.text;
}

TEST(FieldText, StrictWholeNumbersRefuseAnyOtherText) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"750", 750},
      {" 750\t", 750},
      {"+8", 8},
      {"-12", -12},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"7x", std::nullopt},
      {"7 5", std::nullopt},
      {"7.5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldTextToWholeNumber(c.text), c.value) << c.text;
}

TEST(FieldText, DecimalsFollowAtofWhateverTheLocale) {
  EXPECT_DOUBLE_EQ(FieldTextToDouble("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(FieldTextToDouble(" -0.25kg"), -0.25);
  EXPECT_DOUBLE_EQ(FieldTextToDouble(".5"), 0.5);
  EXPECT_DOUBLE_EQ(FieldTextToDouble("3."), 3.0);
  EXPECT_DOUBLE_EQ(FieldTextToDouble("1.5e2"), 150.0);
  EXPECT_DOUBLE_EQ(FieldTextToDouble("7e"), 7.0);  // an exponent without digits is not read
  EXPECT_DOUBLE_EQ(FieldTextToDouble("2,5"), 2.0);  // the point is always '.'
  EXPECT_DOUBLE_EQ(FieldTextToDouble("x"), 0.0);
  EXPECT_DOUBLE_EQ(FieldTextToDouble("."), 0.0);
}

TEST(FieldText, ScaledValuesAreWorkedOutOnTheDigitsAndCutTowardZero) {
  const struct {
    const char* text;
    int decimals;
    int value;
  } cases[] = {
      {"2.30", 2, 230},  // through binary fractions this was 229
      {"5.755", 2, 575},
      {"4.56", 1, 45},
      {"0.5", 1, 5},
      {"200", 1, 2000},
      {"-4.56", 1, -45},
      {"-0.09", 1, 0},
      {"0.29", 2, 29},
      {"1.1", 1, 11},
      {"8.2", 1, 82},
      {"1.5e1", 1, 150},
      {"abc", 1, 0},
      {"", 2, 0},
      {"7", 0, 7},
      {"99999999999", 1, INT_MAX},
      {"-4294967297", 2, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldTextToScaledInt(c.text, c.decimals), c.value) << c.text;
}

TEST(FieldText, ScaledValuesShowWithTheirDecimals) {
  EXPECT_EQ(FormatScaledInt(45, 1), "4.5");
  EXPECT_EQ(FormatScaledInt(1000, 1), "100.0");
  EXPECT_EQ(FormatScaledInt(10, 1), "1.0");
  EXPECT_EQ(FormatScaledInt(-5, 1), "-0.5");
  EXPECT_EQ(FormatScaledInt(7, 2), "0.07");
  EXPECT_EQ(FormatScaledInt(230, 0), "230");
  EXPECT_EQ(FormatScaledInt(INT_MIN, 1), "-214748364.8");
  // What is shown reads back as the same value.
  for (int v : {0, 1, 45, 999, -12345})
    EXPECT_EQ(FieldTextToScaledInt(FormatScaledInt(v, 2), 2), v);
}

TEST(FieldText, ComboTextTakesTheExactEntryElseItsNumber) {
  const std::vector<std::pair<std::string, int>> entries = {{"None", -1}, {"Major", 7}, {"12", 99}};
  EXPECT_EQ(ComboTextValue("Major", entries), 7);
  EXPECT_EQ(ComboTextValue("12", entries), 99);  // the entry wins over the number it spells
  EXPECT_EQ(ComboTextValue("major", entries), 0);  // exact text only
  EXPECT_EQ(ComboTextValue("34", entries), 34);
  EXPECT_EQ(ComboTextValue("Major ", entries), 0);
}

// What a person types into a numeric field is either the number it says or nothing at all.
TEST(FieldText, TypedNumbersAreWhatTheTextSaysOrNothing) {
  const CNumberRule whole = CNumberRule::Whole(0, 2000);
  const CNumberRule tenths = CNumberRule::Scaled(1, 5, 100);
  const struct {
    const char* text;
    const CNumberRule* rule;
    std::optional<int> value;
  } cases[] = {
      {"12", &whole, 12},         {" -7 ", &whole, -7},       {"+3", &whole, 3},
      {"abc", &whole, {}},        {"", &whole, {}},           {"  ", &whole, {}},
      {"12x", &whole, {}},        {"1e9", &whole, {}},        {"5,5", &whole, {}},
      {"7.5", &whole, {}},        {"-", &whole, {}},          {"99999999999", &whole, {}},
      {"2.37", &tenths, 24},      {"5", &tenths, 50},         {".5", &tenths, 5},
      {"2.34", &tenths, 23},      {"-2.35", &tenths, -24},    {"9.96", &tenths, 100},
      {"7.", &tenths, 70},        {"-0.5", &tenths, -5},      {"1e1", &tenths, {}},
      {"5,5", &tenths, {}},       {"1.2.3", &tenths, {}},     {"", &tenths, {}},
      {"9999999999", &tenths, {}}, {"abc", &tenths, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTypedNumber(c.text, *c.rule), c.value) << c.text;
  // A field that may be left empty stands for its value then, and only then.
  const CNumberRule multiplier = CNumberRule::Whole(5, 2000).EmptyMeans(0);
  EXPECT_EQ(ReadTypedNumber(" ", multiplier), 0);
  EXPECT_EQ(ReadTypedNumber("x", multiplier), std::nullopt);
  // Decimals as typed; an exponent or a comma is no number of a field.
  const CNumberRule scale = CNumberRule::Decimal(2, 0.1, 5);
  EXPECT_EQ(ReadTypedDecimal("1.25", scale), 1.25);
  EXPECT_EQ(ReadTypedDecimal("1e0", scale), std::nullopt);
  EXPECT_EQ(ReadTypedDecimal("1,25", scale), std::nullopt);
}

// Every field that keeps fixed places takes more decimals the same way: rounded to its places,
// halves away from zero, on the digits as typed (no binary fraction tips 2.555 down).
TEST(FieldText, DecimalsBeyondAFieldsPlacesAreRoundedAndTheFieldSaysSo) {
  const CNumberRule pcu = CNumberRule::Scaled(2, 1, 10);
  const CNumberRule scale = CNumberRule::Decimal(2, 0.1, 5);
  EXPECT_EQ(ReadTypedNumber("5.755", pcu), 576);
  EXPECT_EQ(ReadTypedNumber("5.754999", pcu), 575);
  EXPECT_EQ(ReadTypedNumber("5.75", pcu), 575);
  EXPECT_EQ(ReadTypedDecimal("2.555", scale), 2.56);
  EXPECT_EQ(ReadTypedDecimal("2.554", scale), 2.55);
  EXPECT_EQ(ReadTypedDecimal("1.005", scale), 1.01);
  EXPECT_EQ(ReadTypedDecimal("-0.125", scale), -0.13);
  EXPECT_EQ(ReadTypedDecimal("2.5", scale), 2.5);
  EXPECT_EQ(DecimalPlacesNote(pcu), "Kept to 2 decimal places: more are rounded");
  EXPECT_EQ(DecimalPlacesNote(CNumberRule::Scaled(1, 1, 100)), "Kept to 1 decimal place: more are rounded");
  EXPECT_EQ(DecimalPlacesNote(CNumberRule::Whole(0, 9)), "");
}

TEST(FieldText, RefusalsNameTheFieldAndItsRange) {
  // A cyclic value takes any whole number into its cycle, and its refusal says so.
  EXPECT_EQ(TypedNumberRefusal("Offset", CNumberRule::Whole(0, 300).Cyclic()),
            "Offset must be a whole number, taken within the cycle");
  EXPECT_EQ(TypedNumberRefusal("Link Length", CNumberRule::Whole(0, 2000)),
            "Link Length must be a whole number in the range 0 to 2000");
  EXPECT_EQ(TypedNumberRefusal("&PCU Length (m):", CNumberRule::Scaled(2, 1, 10)),
            "PCU Length (m) must be a number in the range 1.00 to 10.00");
  EXPECT_EQ(TypedNumberRefusal("Value of Stops\n (100 PCUStops)", CNumberRule::Whole(0, 99999)),
            "Value of Stops (100 PCUStops) must be a whole number in the range 0 to 99999");
  EXPECT_EQ(TypedNumberRefusal("Increment (s)", CNumberRule::WholeFrom(1)),
            "Increment (s) must be a whole number of at least 1");
  EXPECT_EQ(FieldNameOfLabel("Flow Group Number :"), "Flow Group Number");
  EXPECT_EQ(FieldNameOfLabel("Save && Close"), "Save & Close");
}

// What a free-text field cannot take, said with the field's name and the reason.
TEST(FieldText, TextsAFieldCannotHoldAreRefusedWithTheReason) {
  const CTextRule label = CTextRule::AtMost(50);
  EXPECT_EQ(TextEditRefusal("Label Text", label, u"x", 51, 50), "Label Text holds at most 50 characters");
  EXPECT_EQ(TextEditRefusal("Label Text", label, u"x", 50, 49), "");
  // A text already longer (from an older file) may still be shortened.
  EXPECT_EQ(TextEditRefusal("Label Text", label, u"", 60, 61), "");
  EXPECT_EQ(TextEditRefusal("Report Title", CTextRule::AnyLength(), std::u16string(1 << 20, u'a'), 1 << 20, 0), "");
  EXPECT_EQ(TextEditRefusal("Report Title:", CTextRule::AnyLength(), u"a\nb", 3, 0),
            "Report Title holds one line: a line break cannot be kept in it");
  EXPECT_EQ(TextEditRefusal("Notes", CTextRule::Lines(), u"a\nb", 3, 0), "");
  // Western European letters, the euro sign and the dashes are kept; other scripts are not.
  EXPECT_EQ(TextEditRefusal("Title", CTextRule::AnyLength(), u"Z\u00FCrich Stra\u00DFe \u20AC \u2013 \u00C6r\u00F8", 20, 0), "");
  EXPECT_EQ(TextEditRefusal("Title", CTextRule::AnyLength(), u"\u0141\u00F3d\u017A", 4, 0),
            "Title cannot hold \"\xC5\x81\": a document keeps only the characters of Windows-1252 (Western European)");
  EXPECT_EQ(TextEditRefusal("", CTextRule::AnyLength(), u"\U0001F6A6", 2, 0),
            "This field cannot hold \"\xF0\x9F\x9A\xA6\": a document keeps only the characters of Windows-1252 "
            "(Western European)");
  EXPECT_EQ(TextEditRefusal("Title", CTextRule::AnyLength(), u"a\u0007", 2, 0),
            "Title cannot hold a control character: a document keeps only the characters of Windows-1252 "
            "(Western European)");
  // A path is no document text: any script.
  EXPECT_EQ(TextEditRefusal("Folder", CTextRule::Setting(), u"/home/\u0141\u00F3d\u017A", 10, 0), "");
  EXPECT_EQ(TextLimitNote(label), "At most 50 characters");
  EXPECT_EQ(TextLimitNote(CTextRule::AnyLength()), "");
}
