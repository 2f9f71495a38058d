#pragma once
// Numbers as the C library's printf writes them in the "C" locale, whatever locale the process
// runs in (Qt sets the C library's locale from the environment, so printf would write "0,5" in
// a German session). Built on std::to_chars.
#include <string>

namespace kelvor {

// "%g": six significant digits, trailing zeros and a trailing point left out, the exponent form
// ("1e+06", "1e-05") for exponents below -4 or from 6 on.
std::string FormatG(double value);

// "%.Nf" with N decimals (0 to 17; other counts are brought into that range).
std::string FormatFixed(double value, int decimals);

}  // namespace kelvor
