// The remembered arc tangent, sine and cosine are the library's own values for every argument:
// arguments that share an entry (a line and the same line reversed), special values, and many
// more arguments than the table holds, on two threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "platform/trig_memo.h"

namespace {

bool Same(double a, double b) {
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y || (std::isnan(a) && std::isnan(b));
}

// Checks a run of arguments twice over (the second time from the table where they stayed).
int Mismatches(unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(-30000.0, 30000.0), degrees(-720.0, 720.0);
  std::vector<double> ys, xs, angles;
  for (int i = 0; i < 60000; ++i) {
    double y = std::round(coordinate(random)), x = std::round(coordinate(random));
    if (i % 2) {  // the same line reversed
      y = -ys.back();
      x = -xs.back();
    }
    ys.push_back(y);
    xs.push_back(x);
    angles.push_back(i % 3 == 0 && !angles.empty() ? -angles.back() : degrees(random) * 3.1415926535 / 180.0);
  }
  int wrong = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < xs.size(); ++i) {
      wrong += !Same(kelvor::Atan2Of(ys[i], xs[i]), std::atan2(ys[i], xs[i]));
      double s, c;
      kelvor::SinCosOf(angles[i], s, c);
      wrong += !Same(s, std::sin(angles[i])) + !Same(c, std::cos(angles[i]));
    }
  return wrong;
}

}  // namespace

TEST(TrigMemo, GivesTheLibrarysValues) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, -1e-300, 1e300, inf, -inf, nan};
  for (int round = 0; round < 2; ++round)
    for (const double y : specials) {
      for (const double x : specials)
        EXPECT_TRUE(Same(kelvor::Atan2Of(y, x), std::atan2(y, x))) << y << ", " << x;
      double s, c;
      kelvor::SinCosOf(y, s, c);
      EXPECT_TRUE(Same(s, std::sin(y)) && Same(c, std::cos(y))) << y;
    }
  EXPECT_EQ(Mismatches(1), 0);
}

TEST(TrigMemo, ThreadsKeepTheirOwnTables) {
  int wrong[2] = {-1, -1};
  std::thread a([&] { wrong[0] = Mismatches(2); });
  std::thread b([&] { wrong[1] = Mismatches(3); });
  a.join();
  b.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}
