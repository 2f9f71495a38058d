// Locale-free printf formats: the same text as the C library's printf in the "C" locale, also
// while the process runs in a locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/number_format.h"

namespace {

// The reference text. snprintf follows the current LC_NUMERIC, so it has a point or a comma
// depending on the locale. The longest value, about 1.8e308 with two decimals, needs 312
// characters and fits.
std::string Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Chosen for edge cases: 0.125 is an exact tie at two decimals, 999999.5 rounds up into exponent
// form with %g, and -0.004 keeps its sign as -0.00.
const double kValues[] = {0.0,      -0.0,       0.5,         1.0,        -1.5,     0.1,      0.99881,
                          1.0 / 3,  2.0 / 3,    30.0 / 25200 * 840, 12.5, 100.0,  123456.0, 1234567.0,
                          999999.5, 0.0001,     0.00001234,  1e-5,       1e6,      1e21,     3600.0,
                          0.125,    2.675,      1.005,       -0.004,     7.25e-300, 1.7976931348623157e308};

}  // namespace

TEST(NumberFormat, MatchesPrintfInTheCLocale) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  for (double v : kValues) {
    SCOPED_TRACE(Printf("%.17g", v));
    EXPECT_EQ(kelvor::FormatG(v), Printf("%g", v));
    EXPECT_EQ(kelvor::FormatFixed(v, 2), Printf("%.2f", v));
    EXPECT_EQ(kelvor::FormatFixed(v, 1), Printf("%.1f", v));
    EXPECT_EQ(kelvor::FormatFixed(v, 0), Printf("%.0f", v));
  }
  EXPECT_EQ(kelvor::FormatG(0.5), "0.5");
  EXPECT_EQ(kelvor::FormatG(1e6), "1e+06");
  EXPECT_EQ(kelvor::FormatFixed(0.345, 2), "0.34");  // the double just below 0.345
  EXPECT_EQ(kelvor::FormatG(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(kelvor::FormatG(std::nan("")), "nan");
}

TEST(NumberFormat, KeepsThePointInALocaleWithADecimalComma) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const std::string comma = Printf("%g", 0.5);
  const std::string g = kelvor::FormatG(0.5), fixed = kelvor::FormatFixed(1.25, 2);
  // The locale is put back before any check, so a failure can't leave it set for later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // Proves that the locale really took effect; otherwise the next two checks would show nothing.
  EXPECT_EQ(comma, "0,5");
  EXPECT_EQ(g, "0.5");
  EXPECT_EQ(fixed, "1.25");
}
