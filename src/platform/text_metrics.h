#pragma once
// Text metrics of the program's text faces from fixed tables: "Arial" (the advance widths and
// vertical metrics of Liberation Sans, which match Arial) and the fixed-pitch face of the grids
// (those of DejaVu Sans Mono). Every device context measures text with these numbers, so a
// drawing lays out the same on screen, on paper, in a metafile and in the tests, whatever fonts
// the machine has.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry_types.h"

struct CFontDesc;

// The metrics a device context reports for its selected font, in logical units.
struct CTextMetrics {
  int height = 0;            // ascent + descent: the character cell
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;   // cell height minus the em height
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = 400;
};

// Pitch and family of a font: the pitch in the low two bits, the family in the high four.
enum : std::uint8_t { FIXED_PITCH = 0x01, FF_MODERN = 0x30 };
inline constexpr std::uint8_t OUT_TT_ONLY_PRECIS = 7;

namespace kelvor {

// The fixed-pitch face: a font that asks for fixed pitch (pitch and family) and names no face.
// It is drawn in the desktop's fixed-pitch font; every other font is "Arial".
bool IsFixedPitchFace(const CFontDesc& font);

// Em height in logical units of a font height as fonts take it: a positive height is the
// character cell, a negative one the em height, 0 a default cell of 16 units.
double FontEmHeight(const CFontDesc& font);

CTextMetrics GetFontTextMetrics(const CFontDesc& font);

// Advance of each character of the UTF-8 text, in logical units; the advances are rounded so
// that their running sums follow the exact widths (no error builds up along a long text).
std::vector<int> GetCharAdvances(const CFontDesc& font, std::u32string_view text);

// Width of the text and the font's cell height, as GetTextExtent reports them.
CSize GetTextExtentOf(const CFontDesc& font, std::string_view utf8);

namespace detail {
struct CFontDesignMetrics {
  int unitsPerEm, ascent, descent, externalLeading, aveCharWidth, maxCharWidth;
};
struct CGlyphAdvance {
  std::uint32_t codePoint;
  std::uint16_t regular, bold;
};
extern const CFontDesignMetrics kArialRegular;
extern const CFontDesignMetrics kArialBold;
extern const CGlyphAdvance kArialAdvances[];
extern const std::size_t kArialAdvanceCount;
extern const CFontDesignMetrics kFixedPitchRegular;
extern const CFontDesignMetrics kFixedPitchBold;
extern const CGlyphAdvance kFixedPitchAdvances[];
extern const std::size_t kFixedPitchAdvanceCount;
}  // namespace detail

// What measuring texts in a font needs, worked out once for the font: a device context keeps it
// for its selected font, as a diagram draws thousands of texts in fonts of one height.
struct CFontMeasure {
  bool bold = false;
  bool fixedPitch = false;
  double scale = 0;  // logical units per design unit
  CTextMetrics metrics;
};
CFontMeasure MeasureFont(const CFontDesc& font);
// Width of the text in the measured font, as GetTextExtentOf gives it.
int TextWidthOf(const CFontMeasure& font, std::string_view utf8);
// More than the width and cell height of any text of so many UTF-8 bytes in the font, together
// (logical units): the distance from its reference point within which any such text lies,
// however aligned and turned. Worked out without measuring the text.
double TextReachOf(const CFontDesc& font, std::size_t utf8Bytes);

}  // namespace kelvor
