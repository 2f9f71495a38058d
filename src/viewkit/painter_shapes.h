#pragma once
// Ellipses and polygons drawn again where they were drawn before, set straight into an image's
// pixels. A network diagram draws a circle at every node and an arrowhead at every link and
// connector end, and Qt spends several thousand instructions on filling and outlining each one; a
// view is drawn over and over at the same zoom and place (when something is selected, hovered over
// or changed), its shapes at the same pixels each time.
//
// The first time a shape is met at a place it is left to Qt. The second time, Qt draws it once
// more, alone, in black on a clear image of the target's size, ratio and clip, at the same
// coordinates, with the painter's settings: the pixels it sets there are the shape's, and are kept.
// From then on they are set in the pen's (and brush's) colour. As Qt did the drawing with the same
// numbers, the pixels are the same. Only shapes that lie well inside the clip are kept (so that a
// clip cuts nothing of them), with opaque solid pens and brushes, aliased, over what is below.
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <cstddef>
#include <cstdint>

namespace painter_shapes {

struct CShapeTarget {
  const QImage* image = nullptr;      // 32-bit, premultiplied or opaque, a whole ratio
  std::uint32_t* pixels = nullptr;    // its pixels, as the painter on it took them
  QRect clip;                         // the painter's clip in the image's pixels (the whole image for none)
  const QPainter* painter = nullptr;  // the painter on the image: its settings are drawn with
};

// Sets the ellipse Qt would draw in box with the pen and brush (a solid one or none); false where
// Qt must draw it: met here for the first time, not wholly inside the clip, or a pen or brush other
// than solid and opaque.
bool DrawEllipse(const CShapeTarget& target, const QRectF& box, const QPen& pen, const QBrush& brush);

// The same for the polygon Qt would draw through the points (in the painter's units) with the fill
// rule; polygons of more than kMostPolygonPoints points are Qt's.
inline constexpr int kMostPolygonPoints = 32;
bool DrawPolygon(const CShapeTarget& target, const QPoint* points, int count, Qt::FillRule rule, const QPen& pen,
                 const QBrush& brush);

// A shape whose area, with room for its outline, covers more pixels than this is Qt's (at zoom 1 a
// node circle of the diagram covers about 10,000, on a screen of twice the pixels 40,000).
inline constexpr std::size_t kLargestArea = 256 * 256;
// The kept shapes' pixels together: when they reach this (16 MB of places, two screens full of
// shapes), every shape is forgotten, as when too many shapes are kept.
inline constexpr std::size_t kMostKeptPixels = std::size_t(4) << 20;

// Forgets every shape kept (and the clear image).
void Clear();
// How many shapes have their pixels kept, and how many pixels they keep (for tests).
std::size_t KeptCount();
std::size_t KeptPixels();

// Off, nothing is set here (tests draw both ways and compare).
void SetEnabled(bool enabled);
bool IsEnabled();

}  // namespace painter_shapes
