/*
 * Writes integers into message text without printf or the locale: the FormatMessage overloads pack
 * their arguments into an array for one shared walker over the format string, and FormatTenths
 * builds its text on its own.
 */
#include "model/model_common.h"

#include <charconv>

namespace {
std::string Format(const char* format, const long long* args, int count) {
  std::string out;
  int used = 0;
  for (const char* p = format; *p; ++p) {
    if (*p == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (*p == '%' && (p[1] == 'd' || p[1] == 'i')) {
      // Room enough for the longest long long, 19 digits and a sign, so to_chars cannot run out of
      // space.
      char buf[24];
      // A conversion without an argument prints 0 and does not read past the array: "%d of %d"
      // with only 7 gives "7 of 0".
      long long v = used < count ? args[used] : 0;
      ++used;
      auto res = std::to_chars(buf, buf + sizeof buf, v);
      out.append(buf, res.ptr);
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
}  // namespace

std::string FormatMessage(const char* format, long long a) { return Format(format, &a, 1); }
std::string FormatMessage(const char* format, long long a, long long b) {
  const long long args[] = {a, b};
  return Format(format, args, 2);
}
std::string FormatMessage(const char* format, long long a, long long b, long long c) {
  const long long args[] = {a, b, c};
  return Format(format, args, 3);
}

std::string FormatTenths(long long tenths) {
  // The magnitude as unsigned, so that the smallest value keeps its digits.
  const unsigned long long magnitude =
      tenths < 0 ? 0ULL - static_cast<unsigned long long>(tenths) : static_cast<unsigned long long>(tenths);
  // The sign is written separately because a magnitude below 10 has a whole part of 0, which
  // carries no sign.
  return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}
