#pragma once
// Numbers of the enhanced metafile format, shared by the recorder that writes metafiles and the
// parser that reads them back: record types, the stock-object bit of object indexes and the
// header's signature.
#include <cstdint>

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
  kEmrSetROP2 = 20,
  kEmrSetTextAlign = 22,
  kEmrSetTextColor = 24,
  kEmrSetBkColor = 25,
  kEmrMoveToEx = 27,
  kEmrIntersectClipRect = 30,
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
  kEmrExtSelectClipRgn = 75,
  kEmrBitBlt = 76,
  kEmrExtCreateFontIndirectW = 82,
  kEmrExtTextOutA = 83,
  kEmrExtTextOutW = 84,
  kEmrPolyBezier16 = 85,
  kEmrPolygon16 = 86,
  kEmrPolyline16 = 87,
  kEmrExtCreatePen = 95,
};

// High bit of an object index: the index is a stock object's number, not a table entry.
inline constexpr std::uint32_t kEmfStockObject = 0x80000000u;
// Signature " EMF" of the header record.
inline constexpr std::uint32_t kEmfSignature = 0x464D4520u;
