#pragma once
// What a value typed into a property field means: the one place where typed text becomes a
// number. Nothing here depends on the process locale: the decimal point is always '.'.
//
// Interactive entry reads with CNumberRule: text that is not a number of the field's kind is
// refused with a message that names the field and its range. The FieldTextTo... readers keep
// the C library's leading-number rules for whatever still reads text that way.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvor {

// The leading whole number of the text, as atoi reads it (blanks skipped, an optional sign, the
// digits up to the first other character; 0 when there are none), saturated to the int range
// instead of wrapping.
int FieldTextToInt(std::string_view text);

// The text as a whole number when it is one and nothing else: blanks around it, an optional
// sign and digits; nullopt for any other text ("7x", "7.5", "") and for a number beyond the int
// range. For the fields that refuse what they cannot read.
std::optional<int> FieldTextToWholeNumber(std::string_view text);

// The leading decimal number of the text, as atof reads it (an optional fraction and exponent);
// 0 when there is none.
double FieldTextToDouble(std::string_view text);

// The leading decimal number times 10^decimals, worked out on the typed digits (no binary
// fractions), cut toward zero and saturated to the int range: "2.30" with 2 decimals is 230,
// "4.56" with 1 decimal is 45.
int FieldTextToScaledInt(std::string_view text, int decimals);

// A whole number of 10^-decimals units shown with that many decimals: 45 with 1 decimal is
// "4.5", -5 is "-0.5".
std::string FormatScaledInt(int value, int decimals);

// What a numeric field takes as typed: its form, and the range its refusal names. The range is
// in what the person types (millimetres, metres, seconds); the model's own setter decides what
// it accepts, with its own message.
struct CNumberRule {
  enum class Form {
    Whole,    // an optional sign and digits, nothing else
    Scaled,   // a decimal number kept as whole units of 10^-decimals, further places cut off
    Decimal,  // a decimal number kept as it is, shown with `decimals` places
  };
  Form form = Form::Whole;
  int decimals = 0;
  double low = 0, high = 0;
  // The value an empty field stands for, when it may be left empty.
  std::optional<int> emptyValue;
  // A cyclic value (an offset in its cycle): the model brings any whole number into the range.
  bool cyclic = false;

  static CNumberRule Whole(double low, double high) { return {Form::Whole, 0, low, high, std::nullopt}; }
  // A whole number with no upper bound.
  static CNumberRule WholeFrom(double low) { return Whole(low, HUGE_VAL); }
  bool HasHigh() const { return high != HUGE_VAL; }
  static CNumberRule Scaled(int decimals, double low, double high) { return {Form::Scaled, decimals, low, high, std::nullopt}; }
  static CNumberRule Decimal(int decimals, double low, double high) {
    return {Form::Decimal, decimals, low, high, std::nullopt};
  }
  CNumberRule EmptyMeans(int value) const {
    CNumberRule rule = *this;
    rule.emptyValue = value;
    return rule;
  }
  CNumberRule Cyclic() const {
    CNumberRule rule = *this;
    rule.cyclic = true;
    return rule;
  }
};

// The typed text as the rule's number: whole numbers for Whole, units of 10^-decimals for
// Scaled. Blanks around the number are allowed; letters, trailing characters, exponents, a
// decimal comma, a decimal point in a whole number, an empty text (unless the rule gives it a
// value) and a number beyond the int range are not: nullopt then.
//
// One rule for every field that keeps fixed places (Scaled and Decimal): more decimals than the
// field keeps are rounded to its places, halves away from zero, worked out on the typed digits
// ("5.755" with 2 places is 5.76, "-0.25" with 1 place is -0.3). DecimalPlacesNote says so.
std::optional<int> ReadTypedNumber(std::string_view text, const CNumberRule& rule);
// The same for a Decimal rule's field.
std::optional<double> ReadTypedDecimal(std::string_view text, const CNumberRule& rule);
// What a field that keeps fixed places says of them, for its tool tip: "Kept to 2 decimal
// places: more are rounded"; empty for a whole number's field.
std::string DecimalPlacesNote(const CNumberRule& rule);
// The message that refuses text a field cannot read: "Link Length must be a whole number in the
// range 0 to 2000". The name is cleaned of '&' marks, line breaks and a trailing colon. A cyclic
// value's field takes any whole number into its cycle, and says so instead of a range.
std::string TypedNumberRefusal(std::string_view fieldName, const CNumberRule& rule);
// A field's label as a name in a message: '&' marks gone, line breaks as blanks, no colon at the end.
std::string FieldNameOfLabel(std::string_view label);
// A number of the rule's range written as the person types it ("1.00", "-9999").
std::string FormatTypedNumber(double value, const CNumberRule& rule);

// What a free-text field takes: at most maxCharacters characters (0: any length, as the free
// text of a card holds), on one line unless multiLine, and, for a text a document stores, only
// characters its files can hold (Windows-1252: a card line keeps no other character, and no
// line break outside the texts that mark them).
struct CTextRule {
  int maxCharacters = 0;
  bool multiLine = false;
  bool documentText = true;  // false: a setting such as a path, kept in any script

  static CTextRule AnyLength() { return {}; }
  static CTextRule AtMost(int characters) { return {characters, false, true}; }
  static CTextRule Lines() { return {0, true, true}; }
  // A path or another setting that never goes into a document file.
  static CTextRule Setting() { return {0, false, false}; }
  bool HasLimit() const { return maxCharacters > 0; }
};

// Why a field cannot take an edit that inserts the text and leaves the field with the given
// number of characters (before: how many it had): beyond its limit (unless the edit shortens
// a text already longer), a line break in a one-line field, a character a document cannot
// store. Empty when the field takes it. Counts are in characters (UTF-16 units; every character
// a document stores is one).
std::string TextEditRefusal(std::string_view fieldName, const CTextRule& rule, std::u16string_view inserted,
                            std::size_t lengthAfter, std::size_t lengthBefore);
// What a limited field says of its limit, for its tool tip: "At most 50 characters"; empty
// for a field of any length.
std::string TextLimitNote(const CTextRule& rule);

// An editable list's typed text: the data of the entry whose text equals it exactly, else its
// leading whole number.
int ComboTextValue(std::string_view text, const std::vector<std::pair<std::string, int>>& entries);

}  // namespace kelvor
