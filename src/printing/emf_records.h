#pragma once
// Record type numbers of the enhanced metafile format and the decoded forms of the records the
// metafile parser hands to its handlers. Rectangles keep the metafile's values as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry_types.h"

enum EEmfRecord : std::uint32_t {
  kEmrHeader = 1,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrSetWindowExtEx = 9,
  kEmrSetWindowOrgEx = 10,
  kEmrSetViewportExtEx = 11,
  kEmrSetViewportOrgEx = 12,
  kEmrEof = 14,
  kEmrSetMapMode = 17,
  kEmrSetBkMode = 18,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrSaveDC = 33,
  kEmrRestoreDC = 34,
  kEmrSetWorldTransform = 35,
  kEmrModifyWorldTransform = 36,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrArc = 45,
  kEmrLineTo = 54,
  kEmrBitBlt = 76,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrExtCreatePen = 95,
};

// Signature " EMF" of the header record.
constexpr std::uint32_t kEmfSignature = 0x464D4520;
// High bit of an object index: a stock object.
constexpr std::uint32_t kEmfStockIndexBit = 0x80000000;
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
