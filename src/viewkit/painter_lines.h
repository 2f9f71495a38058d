#pragma once

#include <QLine>
#include <QRect>

#include <cstdint>

// One-pixel lines set straight into an image's pixels, pixel for pixel as Qt's raster engine
// draws QPainter::drawLines with a cosmetic, solid, opaque pen, aliased and over what is below.
// A network diagram at small zooms is tens of thousands of lines a few pixels long, and the
// painter spends about a thousand instructions on each before it sets a pixel.
//
// The engine steps along each line in 26.6 fixed point from where it crosses a box one pixel
// larger than the image, and a line that runs back the way the line before it ran gets half a
// pixel more at its start: both are followed here, so the caller must hand over exactly the lines
// of one drawLines call, in order. A painter with an opaque background draws them as paths,
// sixteen lines to a path, the way back known only within a path, and a line of no length draws
// nothing; otherwise all lines are one run and a line of no length is its pixel.
namespace painter_lines {

struct CPixelTarget {
  std::uint32_t* pixels = nullptr;  // 32-bit pixels, premultiplied or opaque
  int stride = 0;                   // pixels from one row to the next
  int width = 0, height = 0;        // the image
  QRect clip;                       // the pixels that may change, within the image
  std::uint32_t colour = 0;         // opaque 0xffRRGGBB
  bool asPaths = false;             // the painter's background is opaque
  int scale = 1;                    // pixels a unit of the lines and rectangles (the image's ratio)
};

void DrawLines(const CPixelTarget& target, const QLine* lines, int count);

// Fills rectangles of whole pixels in the target's colour, as Qt fills them with a solid brush
// and no pen (the rows of small shapes drawn in their pen's colour).
void FillRects(const CPixelTarget& target, const QRect* rects, int count);

}  // namespace painter_lines
