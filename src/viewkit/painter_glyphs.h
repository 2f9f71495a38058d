#pragma once

#include <QPointF>
#include <QRect>
#include <QTransform>

#include <cstdint>

class QRawFont;

// Glyph runs set straight into an image's pixels, pixel for pixel as Qt's raster engine draws
// QPainter::drawGlyphRun with an opaque solid pen from its glyph cache (glyphs small enough for
// it), over what is below. A diagram's texts are thousands of short runs; Qt spends most of a
// text's time setting up the run and blending every pixel of every glyph's box through its
// general path.
//
// The engine places glyph i at the device point the painter's matrix maps position +
// glyphPositions[i] to, in 26.6 fixed point cut towards zero; it takes the glyph's image for a
// quarter of a pixel across (its sub-pixel variant) and draws it from the point's pixel: the
// whole pixel left of it and the nearest row. Each glyph's image is taken here once from Qt
// itself, by drawing the glyph alone on a clear image at the same variant under the same
// matrix (its coverage is then the alpha there), and blended as the engine blends: a pixel of
// full coverage takes the colour, a pixel of part coverage the colour by the coverage over what
// is below by the rest. A font whose glyphs Qt blends otherwise (with gamma correction, in
// colour, or in three sub-pixels) is found by drawing a glyph both ways once, and left to Qt.
namespace painter_glyphs {

struct CTextTarget {
  std::uint32_t* pixels = nullptr;  // 32-bit pixels, premultiplied or opaque
  int stride = 0;                   // pixels from one row to the next
  int format = 0;                   // QImage::Format of the pixels
  QRect clip;                       // the pixels that may change, within the image
  std::uint32_t colour = 0;         // opaque 0xffRRGGBB
};

// A run's glyphs and their places in the run's own frame.
struct CRun {
  const QRawFont* font = nullptr;
  double pixelSize = 0;          // the font's
  std::uint64_t fontSerial = 0;  // tells fonts apart for as long as the process runs
  const std::uint32_t* glyphs = nullptr;
  const QPointF* positions = nullptr;
  int count = 0;
};

// Draws the run at position under the painter's matrix (its device transform) as Qt would;
// false, having drawn nothing, where Qt must draw it.
bool DrawRun(const CTextTarget& target, const CRun& run, const QTransform& matrix, QPointF position);

// The sub-pixel variant (0 to 4) of a glyph whose device x is the 26.6 value.
inline int SubPixelVariant(int fixedX) { return fixedX == 0 ? 0 : ((fixedX & 63) + 1) >> 4; }

// A glyph's image is taken the first time a run meets it: zooming meets new sizes at every
// drawing, and Qt's drawing of every text at a new size costs far more than taking the images of
// the few glyphs they share.

// Drops every glyph image taken (fonts going, or for tests).
void Clear();
// Whether runs are drawn here at all (tests and benchmarks compare with Qt's own drawing).
void SetEnabled(bool enabled);
bool IsEnabled();
// Whether pixels are blended eight at a time where the processor can (the default); four at a
// time otherwise. Returns whether eight at a time is now used (tests try both).
bool SetEightAtATime(bool eight);

}  // namespace painter_glyphs
