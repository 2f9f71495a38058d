#include "platform/number_format.h"

#include <algorithm>
#include <charconv>

namespace kelvor {

namespace {

// The largest double written in fixed form has 309 digits before the point.
constexpr int kBufferSize = 400;

}  // namespace

std::string FormatG(double value) {
  char buffer[kBufferSize];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int decimals) {
  char buffer[kBufferSize];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, std::clamp(decimals, 0, 17));
  return std::string(buffer, result.ptr);
}

}  // namespace kelvor
