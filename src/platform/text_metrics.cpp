#include "platform/text_metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/device_context.h"
#include "platform/text_encoding.h"

namespace kelvor {
namespace {

const detail::CFontDesignMetrics& DesignOf(const CFontDesc& font) {
  if (IsFixedPitchFace(font)) return font.weight >= 600 ? detail::kFixedPitchBold : detail::kFixedPitchRegular;
  return font.weight >= 600 ? detail::kArialBold : detail::kArialRegular;
}

// Advance in font units; characters outside the table take the width of the replacement mark.
int SearchAdvanceUnits(char32_t cp, bool bold, bool fixedPitch) {
  const auto* first = fixedPitch ? detail::kFixedPitchAdvances : detail::kArialAdvances;
  const auto* last = first + (fixedPitch ? detail::kFixedPitchAdvanceCount : detail::kArialAdvanceCount);
  auto it = std::lower_bound(first, last, cp,
                             [](const detail::CGlyphAdvance& g, char32_t c) { return g.codePoint < c; });
  if (it == last || it->codePoint != cp) {
    if (cp == 0xFFFD) return 0;
    return SearchAdvanceUnits(0xFFFD, bold, fixedPitch);
  }
  return bold ? it->bold : it->regular;
}

// The advances of the ASCII characters of one face looked up once: nearly every character drawn is one.
struct CAsciiAdvances {
  int regular[128];
  int bold[128];
  explicit CAsciiAdvances(bool fixedPitch) {
    for (char32_t c = 0; c < 128; ++c) {
      regular[c] = SearchAdvanceUnits(c, false, fixedPitch);
      bold[c] = SearchAdvanceUnits(c, true, fixedPitch);
    }
  }
};

const int* AsciiAdvances(bool bold, bool fixedPitch) {
  static const CAsciiAdvances arial(false);
  static const CAsciiAdvances fixed(true);
  const CAsciiAdvances& ascii = fixedPitch ? fixed : arial;
  return bold ? ascii.bold : ascii.regular;
}

int AdvanceUnits(char32_t cp, bool bold, bool fixedPitch) {
  if (cp < 128) return AsciiAdvances(bold, fixedPitch)[cp];
  return SearchAdvanceUnits(cp, bold, fixedPitch);
}

// As int(std::floor(v + 0.5)) for values an int holds, without the library call.
int Round(double v) {
  const double h = v + 0.5;
  const int i = static_cast<int>(h);
  return h < i ? i - 1 : i;
}

}  // namespace

bool IsFixedPitchFace(const CFontDesc& font) {
  constexpr std::uint8_t kPitchMask = 0x03;
  return (font.pitchAndFamily & kPitchMask) == FIXED_PITCH && font.faceName.empty();
}

double FontEmHeight(const CFontDesc& font) {
  const auto& d = DesignOf(font);
  const double cell = d.ascent + d.descent;
  if (font.height < 0) return -double(font.height);
  const double height = font.height == 0 ? 16.0 : double(font.height);
  return height * d.unitsPerEm / cell;
}

CTextMetrics GetFontTextMetrics(const CFontDesc& font) {
  const auto& d = DesignOf(font);
  const double scale = FontEmHeight(font) / d.unitsPerEm;
  CTextMetrics m;
  m.ascent = Round(d.ascent * scale);
  m.descent = Round(d.descent * scale);
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - Round(FontEmHeight(font)));
  m.externalLeading = Round(d.externalLeading * scale);
  m.aveCharWidth = Round(d.aveCharWidth * scale);
  m.maxCharWidth = Round(d.maxCharWidth * scale);
  m.weight = font.weight;
  return m;
}

std::vector<int> GetCharAdvances(const CFontDesc& font, std::u32string_view text) {
  const CFontMeasure measure = MeasureFont(font);
  const bool bold = measure.bold, fixedPitch = measure.fixedPitch;
  const double scale = measure.scale;
  std::vector<int> out;
  out.reserve(text.size());
  long units = 0;
  int placed = 0;
  for (char32_t cp : text) {
    units += AdvanceUnits(cp, bold, fixedPitch);
    const int end = Round(units * scale);
    out.push_back(end - placed);
    placed = end;
  }
  return out;
}

CFontMeasure MeasureFont(const CFontDesc& font) {
  CFontMeasure m;
  m.bold = font.weight >= 600;
  m.fixedPitch = IsFixedPitchFace(font);
  m.scale = FontEmHeight(font) / DesignOf(font).unitsPerEm;
  m.metrics = GetFontTextMetrics(font);
  return m;
}

int TextWidthOf(const CFontMeasure& font, std::string_view utf8) {
  // The width is the sum of the characters' rounded advances, which is the rounded sum of their
  // design units: no list of advances is needed. Diagrams measure thousands of short texts, most
  // of them plain ASCII, which is summed without decoding.
  const int* ascii = AsciiAdvances(font.bold, font.fixedPitch);
  long units = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      units = 0;
      for (char32_t cp : Utf8ToUtf32(utf8)) units += AdvanceUnits(cp, font.bold, font.fixedPitch);
      break;
    }
    units += ascii[byte];
  }
  return Round(units * font.scale);
}

namespace {

// The widest advance of any character for each byte of its UTF-8 form, in design units (of
// either face, regular or bold): a text of n bytes is no wider than n of them. A byte that is no
// part of a character is measured as the replacement mark.
int WidestAdvanceForAByte() {
  int widest = 0;
  for (const bool fixedPitch : {false, true}) {
    const auto* first = fixedPitch ? detail::kFixedPitchAdvances : detail::kArialAdvances;
    const std::size_t count = fixedPitch ? detail::kFixedPitchAdvanceCount : detail::kArialAdvanceCount;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t cp = first[i].codePoint;
      const int bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
      widest = std::max(widest, (std::max(first[i].regular, first[i].bold) + bytes - 1) / bytes);
    }
    for (const bool bold : {false, true}) widest = std::max(widest, SearchAdvanceUnits(0xFFFD, bold, fixedPitch));
  }
  return widest;
}

}  // namespace

double TextReachOf(const CFontDesc& font, std::size_t utf8Bytes) {
  static const int widest = WidestAdvanceForAByte();
  const auto& d = DesignOf(font);
  const double scale = FontEmHeight(font) / d.unitsPerEm;
  // Two units more than the rounded width and cell could reach.
  return (double(utf8Bytes) * widest + d.ascent + d.descent) * scale + 4.0;
}

CSize GetTextExtentOf(const CFontDesc& font, std::string_view utf8) {
  const CFontMeasure measure = MeasureFont(font);
  return {TextWidthOf(measure, utf8), measure.metrics.height};
}

}  // namespace kelvor
