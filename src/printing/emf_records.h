#pragma once
// The decoded forms of the records the metafile parser hands to its handlers, and the option
// numbers it reads. Rectangles keep the metafile's values as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/emf_format.h"
#include "platform/geometry_types.h"

// Raster operation of a pattern copy (a fill with the current brush).
constexpr std::uint32_t kEmfPatCopy = 0x00F00021;
// Text-out option: fill the clipping rectangle with the background colour.
constexpr std::uint32_t kEmfTextOpaque = 2;
// Text-out option: the record holds no clipping rectangle (the string offsets are unchanged).
constexpr std::uint32_t kEmfTextNoRect = 0x100;

struct CEmfSize {
  int cx = 0;
  int cy = 0;
};

struct CEmfHeader {
  CRect bounds;  // device units, inclusive
  CRect frame;   // hundredths of a millimetre
  std::uint32_t version = 0;
  std::uint32_t bytes = 0;
  std::uint32_t records = 0;
  std::uint16_t handles = 0;
  CEmfSize device;       // reference device size in pixels
  CEmfSize millimetres;  // reference device size in millimetres
};

// Polyline and polygon records, 16-bit and 32-bit points alike.
struct CEmfPoly {
  CRect bounds;
  std::vector<CPoint> points;
};

struct CEmfText {
  CRect bounds;
  std::uint32_t graphicsMode = 0;
  float xScale = 0;
  float yScale = 0;
  CPoint reference;
  std::uint32_t options = 0;
  CRect clip;
  std::string text;  // UTF-8
};

struct CEmfBitBlt {
  CRect bounds;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::uint32_t rop = 0;
};
