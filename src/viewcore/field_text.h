#pragma once
// What a value typed into a property field means: the one place where typed text becomes a
// number. Nothing here depends on the process locale: the decimal point is always '.'.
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

// An editable list's typed text: the data of the entry whose text equals it exactly, else its
// leading whole number.
int ComboTextValue(std::string_view text, const std::vector<std::pair<std::string, int>>& entries);

}  // namespace kelvor
