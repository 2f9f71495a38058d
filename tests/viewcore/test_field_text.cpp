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
