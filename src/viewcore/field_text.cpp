#include "viewcore/field_text.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/text_encoding.h"

namespace kelvor {
namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of a text, split into its parts.
struct DecimalText {
  bool negative = false;
  std::string digits;  // integer and fraction digits together
  int pointAt = 0;     // how many of the digits stand before the decimal point
  bool any = false;    // a digit was read
};

DecimalText ReadDecimal(std::string_view text) {
  DecimalText d;
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
  for (; i < text.size() && IsDigit(text[i]); ++i) d.digits += text[i];
  d.pointAt = int(d.digits.size());
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i) d.digits += text[i];
  d.any = !d.digits.empty();
  // An exponent counts only when digits follow it.
  if (d.any && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      long exponent = 0;
      for (; j < text.size() && IsDigit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      d.pointAt += int(negativeExponent ? -exponent : exponent);
    }
  }
  return d;
}

int Saturate(bool negative, long long magnitude) {
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}

}  // namespace

int FieldTextToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i)
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[i] - '0');
  return Saturate(negative, magnitude);
}

std::optional<int> FieldTextToWholeNumber(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsCSpace(text[begin])) ++begin;
  while (end > begin && IsCSpace(text[end - 1])) --end;
  std::size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return std::nullopt;
  long long magnitude = 0;
  for (; i < end; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > (long long)INT_MAX + 1) return std::nullopt;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return int(value);
}

double FieldTextToDouble(std::string_view text) {
  const DecimalText d = ReadDecimal(text);
  if (!d.any) return 0.0;
  // Rebuilt in the one form from_chars reads, whatever the locale.
  std::string plain = d.digits + "e" + std::to_string(d.pointAt - int(d.digits.size()));
  double value = 0.0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::scientific);
  if (result.ec == std::errc::result_out_of_range) value = d.pointAt > 0 ? HUGE_VAL : 0.0;
  return d.negative ? -value : value;
}

int FieldTextToScaledInt(std::string_view text, int decimals) {
  const DecimalText d = ReadDecimal(text);
  // The digits before the shifted decimal point are the whole units; the rest are cut off.
  const long long wholeDigits = (long long)d.pointAt + decimals;
  long long magnitude = 0;
  for (long long k = 0; k < wholeDigits && magnitude <= INT_MAX; ++k) {
    const int digit = k < (long long)d.digits.size() ? d.digits[std::size_t(k)] - '0' : 0;
    magnitude = magnitude * 10 + digit;
  }
  return Saturate(d.negative, magnitude);
}

std::string FormatScaledInt(int value, int decimals) {
  if (decimals <= 0) return std::to_string(value);
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -(long long)value : (long long)value);
  if (int(digits.size()) <= decimals) digits.insert(0, std::size_t(decimals + 1 - int(digits.size())), '0');
  digits.insert(digits.size() - std::size_t(decimals), ".");
  return negative ? "-" + digits : digits;
}

namespace {

// Blanks around an optional sign and digits, with a decimal point and more digits when the
// fraction is allowed; at least one digit. Nothing else.
bool IsPlainNumber(std::string_view text, bool fraction) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsCSpace(text[begin])) ++begin;
  while (end > begin && IsCSpace(text[end - 1])) --end;
  std::size_t i = begin;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < end; ++i) {
    if (IsDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && fraction && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!IsCSpace(c)) return false;
  return true;
}

// How many digits the whole part of a typed decimal has (blanks, sign and leading zeros aside).
int WholeDigits(std::string_view text) {
  int count = 0;
  bool leading = true;
  for (char c : text) {
    if (c == '.') break;
    if (!IsDigit(c)) continue;
    if (leading && c == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

// A plain typed number (IsPlainNumber) in whole units of 10^-decimals, the further places
// rounded, halves away from zero, on the digits as typed.
long long RoundedScaled(std::string_view text, int decimals) {
  const DecimalText d = ReadDecimal(text);
  const long long kept = (long long)d.pointAt + decimals;
  long long magnitude = 0;
  for (long long k = 0; k < kept; ++k)
    magnitude = magnitude * 10 + (k < (long long)d.digits.size() ? d.digits[std::size_t(k)] - '0' : 0);
  if (kept >= 0 && kept < (long long)d.digits.size() && d.digits[std::size_t(kept)] >= '5') ++magnitude;
  return d.negative ? -magnitude : magnitude;
}

// How many digits follow the decimal point of a plain typed number.
int FractionDigits(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  int count = 0;
  for (std::size_t i = point + 1; i < text.size() && IsDigit(text[i]); ++i) ++count;
  return count;
}

}  // namespace

std::optional<int> ReadTypedNumber(std::string_view text, const CNumberRule& rule) {
  if (rule.emptyValue && IsBlank(text)) return rule.emptyValue;
  if (rule.form == CNumberRule::Form::Whole) return FieldTextToWholeNumber(text);
  if (!IsPlainNumber(text, true)) return std::nullopt;
  // A value beyond the int range is no number this field can hold.
  if (WholeDigits(text) + rule.decimals > 10) return std::nullopt;
  const long long value = RoundedScaled(text, rule.decimals);
  if (value >= INT_MAX || value <= INT_MIN) return std::nullopt;
  return int(value);
}

std::optional<double> ReadTypedDecimal(std::string_view text, const CNumberRule& rule) {
  if (rule.emptyValue && IsBlank(text)) return double(*rule.emptyValue);
  if (!IsPlainNumber(text, rule.form != CNumberRule::Form::Whole)) return std::nullopt;
  if (WholeDigits(text) > 15) return std::nullopt;
  // The field's own places, as every field that keeps fixed places takes them.
  if (rule.form != CNumberRule::Form::Whole && FractionDigits(text) > rule.decimals)
    return double(RoundedScaled(text, rule.decimals)) / std::pow(10.0, rule.decimals);
  return FieldTextToDouble(text);
}

std::string DecimalPlacesNote(const CNumberRule& rule) {
  if (rule.form == CNumberRule::Form::Whole || rule.decimals <= 0) return {};
  return "Kept to " + std::to_string(rule.decimals) + (rule.decimals == 1 ? " decimal place" : " decimal places") +
         ": more are rounded";
}

std::string FormatTypedNumber(double value, const CNumberRule& rule) {
  char buffer[64];
  const int places = rule.form == CNumberRule::Form::Whole ? 0 : rule.decimals;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

std::string FieldNameOfLabel(std::string_view label) {
  std::string name;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '&') {
      // "&&" stands for one '&'.
      if (i + 1 < label.size() && label[i + 1] == '&') name += label[++i];
      continue;
    }
    if (IsCSpace(c)) c = ' ';
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
  return name;
}

std::string TypedNumberRefusal(std::string_view fieldName, const CNumberRule& rule) {
  const std::string kind = rule.form == CNumberRule::Form::Whole ? " must be a whole number" : " must be a number";
  if (rule.cyclic) return FieldNameOfLabel(fieldName) + kind + ", taken within the cycle";
  if (!rule.HasHigh()) return FieldNameOfLabel(fieldName) + kind + " of at least " + FormatTypedNumber(rule.low, rule);
  return FieldNameOfLabel(fieldName) + kind + " in the range " + FormatTypedNumber(rule.low, rule) + " to " +
         FormatTypedNumber(rule.high, rule);
}

namespace {

// The characters Windows-1252 holds between 0x80 and 0x9F, in the order of their bytes (the five
// bytes it leaves undefined stand for the C1 controls of the same value).
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// Whether a card line keeps the character as it is: Windows-1252, without the controls a line
// would not keep (a tab stays).
bool DocumentHolds(char16_t c) {
  if (c == u'\t') return true;
  if (c < 0x20 || c == 0x7F) return false;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (char16_t held : kCp1252High)
    if (held == c) return true;
  return false;
}

std::string NameOrThisField(std::string_view fieldName) {
  const std::string name = FieldNameOfLabel(fieldName);
  return name.empty() ? std::string("This field") : name;
}

// One character of UTF-16 text (a surrogate pair whole) as UTF-8.
std::string CharacterAt(std::u16string_view text, std::size_t i) {
  char32_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  return Utf32ToUtf8(std::u32string(1, c));
}

}  // namespace

std::string TextEditRefusal(std::string_view fieldName, const CTextRule& rule, std::u16string_view inserted,
                            std::size_t lengthAfter, std::size_t lengthBefore) {
  if (rule.HasLimit() && lengthAfter > std::size_t(rule.maxCharacters) && lengthAfter > lengthBefore)
    return NameOrThisField(fieldName) + " holds at most " + std::to_string(rule.maxCharacters) + " characters";
  for (std::size_t i = 0; i < inserted.size(); ++i) {
    const char16_t c = inserted[i];
    if (IsLineBreak(c)) {
      if (rule.multiLine) continue;
      return NameOrThisField(fieldName) + " holds one line: a line break cannot be kept in it";
    }
    if (!rule.documentText) continue;
    if (!DocumentHolds(c)) {
      const std::string shown = c < 0x20 || c == 0x7F ? "a control character" : "\"" + CharacterAt(inserted, i) + "\"";
      return NameOrThisField(fieldName) + " cannot hold " + shown +
             ": a document keeps only the characters of Windows-1252 (Western European)";
    }
  }
  return {};
}

std::string TextLimitNote(const CTextRule& rule) {
  return rule.HasLimit() ? "At most " + std::to_string(rule.maxCharacters) + " characters" : std::string();
}

int ComboTextValue(std::string_view text, const std::vector<std::pair<std::string, int>>& entries) {
  for (const auto& [entryText, data] : entries)
    if (entryText == text) return data;
  return FieldTextToInt(text);
}

}  // namespace kelvor
