#pragma once
// The device context every drawing of the program goes through, with the semantics of the
// Windows graphics interface that the drawing code was written for: mapping modes with window
// and viewport origins and extents, pens (cosmetic and geometric, styles, widths, end caps,
// user dash patterns), brushes, fonts with height and escapement, text colour, background
// colour and mode, text alignment, and the usual drawing calls.
//
// The base class keeps the state, maps coordinates, measures text from the fixed metric table
// and records the extent of everything drawn; back ends (QPainter, metafile recorder) override
// the Do... hooks. The base itself draws nothing, so it serves as a measure-only context.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry_types.h"
#include "platform/text_metrics.h"

using COLORREF = std::uint32_t;  // 0x00BBGGRR
constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Pen style bits.
enum : int {
  PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
  PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_STYLE_MASK = 0xF,
  PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
  PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
  PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000
};
// Brush styles and hatches.
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
// Text alignment bits.
enum : unsigned {
  TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
  TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_HORZ_MASK = 6, TA_VERT_MASK = 24
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : int {
  MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
  MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8
};
// Stock objects.
enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17
};
// Device capabilities.
enum : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
// Printer capabilities, in device pixels: the whole paper and the unprintable strip at its left
// and top (0 on devices that are not paper).
enum : int { PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113 };
// Raster operations of pens and brushes (SetROP2).
enum : int { R2_NOTXORPEN = 10, R2_COPYPEN = 13 };
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
inline constexpr std::uint32_t PATCOPY = 0x00F00021;

// The user dash pattern of a pen: at most 16 entries, kept in the pen itself, as pens are
// selected and put back around every shape a diagram draws.
class CDashPattern {
public:
  static constexpr int kMost = 16;
  CDashPattern() = default;
  CDashPattern(std::initializer_list<std::uint32_t> entries) { assign(entries.begin(), entries.end()); }
  // Keeps the first 16 entries.
  void assign(const std::uint32_t* first, const std::uint32_t* last) {
    m_count = 0;
    for (; first != last && m_count < kMost; ++first) m_entries[m_count++] = *first;
  }
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  const std::uint32_t* data() const { return m_entries; }
  const std::uint32_t* begin() const { return m_entries; }
  const std::uint32_t* end() const { return m_entries + m_count; }
  std::uint32_t operator[](std::size_t i) const { return m_entries[i]; }
  friend bool operator==(const CDashPattern& a, const CDashPattern& b) {
    if (a.m_count != b.m_count) return false;
    for (int i = 0; i < a.m_count; ++i)
      if (a.m_entries[i] != b.m_entries[i]) return false;
    return true;
  }

private:
  int m_count = 0;
  std::uint32_t m_entries[kMost] = {};
};

struct CPenDesc {
  std::uint32_t style = PS_SOLID;      // style, end cap, join and type bits
  int width = 0;                       // logical units; 0 is one device pixel
  COLORREF color = 0;
  CDashPattern dashes;                 // the user dash pattern of PS_USERSTYLE
  int stock = -1;                      // stock object number, or -1

  std::uint32_t BaseStyle() const { return style & PS_STYLE_MASK; }
  bool IsGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  // Made by the extended pen call (geometric, end caps, joins or a user pattern).
  bool IsExtended() const { return (style & ~PS_STYLE_MASK) != 0 || BaseStyle() == PS_USERSTYLE; }
  friend bool operator==(const CPenDesc&, const CPenDesc&) = default;
};

struct CBrushDesc {
  std::uint32_t style = BS_SOLID;
  COLORREF color = RGB(255, 255, 255);
  std::uint32_t hatch = 0;
  int stock = -1;
  bool IsHollow() const { return style == BS_NULL; }
  friend bool operator==(const CBrushDesc&, const CBrushDesc&) = default;
};

struct CFontDesc {
  int height = 0;       // logical units: >0 cell height, <0 em height
  int width = 0;
  int escapement = 0;   // tenths of a degree, anticlockwise as seen on the device
  int orientation = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName = "Arial";  // UTF-8
  int stock = -1;
  friend bool operator==(const CFontDesc&, const CFontDesc&) = default;
};

CPenDesc StockPen(int stock);
CBrushDesc StockBrush(int stock);
CFontDesc StockFont(int stock);

// Graphic objects in the form the drawing code makes and selects them.
class CPen {
public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  explicit CPen(const CPenDesc& desc) : m_desc(desc), m_created(true) {}
  // An ordinary pen. Styles other than solid, null and inside-frame draw solid once the pen is
  // wider than one device pixel, as on Windows.
  bool CreatePen(int style, int width, COLORREF color);
  // An extended pen with a solid brush of the colour: geometric pens keep their styles, end
  // caps and user dash patterns at any width. Fails (and leaves the pen as it was) for a user
  // style without 1 to 16 dash entries or entries that are all zero, or a cosmetic pen wider
  // than 1.
  bool CreatePen(int style, int width, COLORREF color, int count, const std::uint32_t* dashes);
  bool IsCreated() const { return m_created; }
  const CPenDesc& Desc() const { return m_desc; }

protected:
  CPenDesc m_desc;
  bool m_created = false;
};

class CBrush {
public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  explicit CBrush(const CBrushDesc& desc) : m_desc(desc) {}
  void CreateSolidBrush(COLORREF color) { m_desc = {BS_SOLID, color, 0, -1}; }
  void CreateHatchBrush(int hatch, COLORREF color) { m_desc = {BS_HATCHED, color, std::uint32_t(hatch), -1}; }
  const CBrushDesc& Desc() const { return m_desc; }

protected:
  CBrushDesc m_desc;
};

class CFont {
public:
  CFont() = default;
  explicit CFont(const CFontDesc& desc) : m_desc(desc) {}
  const CFontDesc& Desc() const { return m_desc; }

protected:
  friend class CDeviceContext;  // SwapFont
  CFontDesc m_desc;
};

// Where and how a text lies, in logical units: the start of its baseline, the unit vectors
// along the baseline and towards the ascent, and the corners of its cell.
struct CTextPlacement {
  CDblPoint baselineStart;
  CDblPoint direction;
  CDblPoint up;
  double width = 0;
  int ascent = 0;
  int descent = 0;
  CDblPoint corners[4];  // top-left, top-right, bottom-right, bottom-left as read
};

// What changed, for back ends that mirror the state.
enum class EDcState { Mapping, Pen, Brush, Font, TextColor, BkColor, BkMode, TextAlign, Clip, Rop2 };

class CDeviceContext {
public:
  CDeviceContext();
  virtual ~CDeviceContext();
  CDeviceContext(const CDeviceContext&) = delete;
  CDeviceContext& operator=(const CDeviceContext&) = delete;

  // Device capabilities: pixels per inch and size of the device; 96 ppi, 1920 x 1080 here.
  virtual int GetDeviceCaps(int index) const;

  // Mapping.
  int SetMapMode(int mode);
  int GetMapMode() const { return m_mapMode; }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(CPoint p) { return SetWindowOrg(p.x, p.y); }
  CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(CSize s) { return SetWindowExt(s.cx, s.cy); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(CPoint p) { return SetViewportOrg(p.x, p.y); }
  CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(CSize s) { return SetViewportExt(s.cx, s.cy); }
  CPoint GetWindowOrg() const { return m_windowOrg; }
  CSize GetWindowExt() const { return m_windowExt; }
  CPoint GetViewportOrg() const { return m_viewportOrg; }
  CSize GetViewportExt() const { return m_viewportExt; }
  void LPtoDP(CPoint* points, int count = 1) const;
  void LPtoDP(CRect& r) const;
  void DPtoLP(CPoint* points, int count = 1) const;
  void DPtoLP(CRect& r) const;
  CDblPoint LPtoDPExact(CDblPoint p) const {
    return {(p.x - m_windowOrg.x) * m_scaleX + m_viewportOrg.x, (p.y - m_windowOrg.y) * m_scaleY + m_viewportOrg.y};
  }
  // One point, rounded half up as LPtoDP rounds (inline: every line drawn maps its two ends).
  CPoint LPtoDPPoint(CPoint p) const {
    const CDblPoint d = LPtoDPExact({double(p.x), double(p.y)});
    return {RoundHalfUp(d.x), RoundHalfUp(d.y)};
  }
  // The whole number nearest above v - 0.5, for values an int holds, without a library call.
  static int RoundHalfUp(double v) {
    const double w = v + 0.5;
    const int i = static_cast<int>(w);
    return w < i ? i - 1 : i;
  }
  double ScaleX() const { return m_scaleX; }  // device units per logical unit, signed
  double ScaleY() const { return m_scaleY; }

  // Objects: selecting returns what was selected before, so that it can be put back.
  CPen SelectObject(const CPen& pen);
  CBrush SelectObject(const CBrush& brush);
  CFont SelectObject(const CFont& font);
  // Selects the font, which then holds the one selected before: a second call puts that back.
  // The same as selecting and putting back, without copying a face's name (a diagram selects a
  // font for each of its thousands of texts).
  void SwapFont(CFont& font);
  void SelectStockObject(int stock);
  const CPenDesc& GetCurrentPen() const { return m_pen; }
  const CBrushDesc& GetCurrentBrush() const { return m_brush; }
  const CFontDesc& GetCurrentFont() const { return m_font; }

  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return m_bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_textAlign; }
  // How pens and brushes combine with what is below: R2_COPYPEN (the default) or R2_NOTXORPEN,
  // which inverts the pen colour and exclusive-ors it in. Returns the previous one; other values
  // are refused (0).
  int SetROP2(int rop);
  int GetROP2() const { return m_rop2; }

  // Drawing, in logical units. Rectangles and ellipses exclude their right and bottom edges.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
  bool LineTo(int x, int y);
  bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { return m_pos; }
  bool Polyline(const CPoint* points, int count);
  bool Polygon(const CPoint* points, int count);
  bool Rectangle(int l, int t, int r, int b);
  bool Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int l, int t, int r, int b);
  bool Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Anticlockwise arc of the ellipse in the rectangle from the radial through start to the
  // radial through end; a full ellipse when the two radials coincide.
  bool Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
  bool Arc(const CRect& r, CPoint start, CPoint end) {
    return Arc(r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
  }
  bool TextOut(int x, int y, std::string_view utf8);
  bool ExtTextOut(int x, int y, unsigned options, const CRect* rect, std::string_view utf8);
  // Text laid out in the rectangle with the DT_ format bits (platform/draw_text.h); returns the
  // height of the text, and with DT_CALCRECT only measures it into the rectangle.
  int DrawText(std::string_view utf8, CRect& rect, unsigned format);
  // Fills with the colour (through the background colour, which is put back), as on Windows.
  void FillSolidRect(const CRect& r, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(CRect{x, y, x + cx, y + cy}, color); }
  // Pattern copy of the current brush over the rectangle (the only raster operation).
  bool PatBlt(int x, int y, int width, int height, std::uint32_t rop = PATCOPY);

  // Text metrics of the selected font, in logical units, from the fixed table.
  CSize GetTextExtent(std::string_view utf8) const;
  CTextMetrics GetTextMetrics() const;
  // Where a text drawn at (x, y) with the current font and alignment would lie.
  CTextPlacement PlaceText(int x, int y, std::string_view utf8) const;

  // Clipping, kept as a device rectangle as on Windows.
  void IntersectClipRect(int l, int t, int r, int b);
  void IntersectClipRect(const CRect& r) { IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  void SelectClipRgn(std::nullptr_t);  // no clipping
  // Puts back a clip read with HasClip and GetDeviceClip, exactly (no round trip through the
  // mapping), after a drawing has narrowed it for a while.
  void RestoreClip(bool hasClip, const CRect& deviceClip);
  bool HasClip() const { return m_hasClip; }
  CRect GetDeviceClip() const { return m_clip; }
  CRect GetClipBox() const;  // logical; the whole device when there is no clipping

  // The extent of everything drawn so far (union of the shapes, text cells and pen widths),
  // in logical and in device units, both inclusive; empty (IsEmpty and HasBounds false) when
  // nothing was drawn. Only what lies inside the clip counts.
  bool HasBounds() const { return m_hasBounds; }
  CRect GetBounds() const { return m_hasBounds ? m_logicalBounds : CRect{}; }
  CRect GetDeviceBounds() const { return m_hasBounds ? m_deviceBounds : CRect{}; }
  void ResetBounds() {
    m_hasBounds = false;
    m_logicalBounds = m_deviceBounds = NoBounds();
  }
  // Whether the extent is kept (the default). A context whose extent nobody asks for (a screen's)
  // leaves it: shapes and texts are then only placed on the device, and a text that cannot reach
  // what the back end shows is left before it is placed.
  void SetKeepsBounds(bool keep) { m_keepsBounds = keep; }
  // Whether a text in the font from the reference point cannot reach what the back end shows,
  // however it is aligned and turned: a drawing may leave it before selecting the font. Always
  // false where the extent is kept.
  bool IsTextOffDevice(CPoint ref, const CFontDesc& font, std::string_view utf8) const;
  // Whether a font or text colour selected here shows only in the texts drawn with it, nothing
  // being recorded of the selection itself: a drawing of several texts in one font and colour may
  // then select them once for all of them and put them back after the last. A recording context
  // (a metafile's) keeps every selection as it was made.
  virtual bool SelectsTextStateUnrecorded() const { return false; }

  // Lets a back end gather many small shapes of one pen and hand them to the device together,
  // until the batch ends or something else is drawn: a drawing of thousands of items a pixel or
  // two across spends most of its time on the calls. What shows stays as it was drawn, in order;
  // a pixel device may draw a filled shape of a few pixels as its rows. CShapeBatch ends what it
  // began. The base context draws nothing and gathers nothing.
  virtual void BeginShapeBatch() {}
  virtual void EndShapeBatch() {}

protected:
  virtual void OnStateChanged(EDcState) {}
  // Drawing hooks: logical coordinates as given, and the device bounds of the shape.
  virtual void DoMoveTo(CPoint) {}
  virtual void DoLineTo(CPoint /*from*/, CPoint /*to*/, const CRect& /*deviceBounds*/) {}
  virtual void DoPolyline(const CPoint*, int, const CRect&) {}
  virtual void DoPolygon(const CPoint*, int, const CRect&) {}
  virtual void DoRectangle(const CRect&, const CRect&) {}
  virtual void DoEllipse(const CRect&, const CRect&) {}
  virtual void DoArc(const CRect&, CPoint, CPoint, const CRect&) {}
  virtual void DoTextOut(CPoint /*ref*/, unsigned /*options*/, const CRect* /*rect*/, std::string_view /*utf8*/,
                         const CTextPlacement&, const CRect& /*deviceBounds*/) {}
  virtual void DoPatBlt(const CRect& /*logical*/, std::uint32_t /*rop*/, const CRect& /*deviceBounds*/) {}

  // The device box (inclusive) outside which nothing shows, if the back end has one (asked only
  // where the extent is not kept); a back end tells the context when it changes (ShownBoxChanged).
  virtual bool ShownDeviceBox(CRect& /*box*/) const { return false; }
  void ShownBoxChanged() { m_shownBoxKnown = false; }

  // Pen width on the device, at least one pixel.
  int DevicePenWidth() const;
  // The points of the line, polyline or polygon being drawn, on the device and rounded as LPtoDP
  // rounds them: valid within DoLineTo (its two ends), DoPolyline and DoPolygon.
  const CPoint* DevicePoints() const { return m_devicePoints; }

private:
  CRect Accumulate(const CPoint* points, int count, int outset);
  CRect AccumulateDevice(const CDblPoint* logical, int count);
  // Unites the logical box and its mapped corners into both bounds; returns the device box.
  CRect AccumulateBox(const CRect& logical);
  // The same for a logical box whose extremes in exact units are lo and hi.
  CRect AccumulateCorners(const CRect& logical, CDblPoint lo, CDblPoint hi);
  // Unites the boxes into both bounds (the device box in exact device units); returns the
  // device box rounded outwards.
  CRect AccumulateBoxes(CRect logical, CDblPoint deviceLow, CDblPoint deviceHigh);
  void AccumulateClipped(CRect logical, CRect device);
  // Unites the boxes into the bounds.
  void Unite(const CRect& logical, const CRect& device);
  // Maps the points for DevicePoints and returns their device bounds, as Accumulate does.
  CRect MapPoints(const CPoint* points, int count, int outset);
  int PenOutset() const;
  void FixIsotropic();
  // The scales follow the extents (every point drawn is mapped with them).
  void UpdateScale();

  // The selected font's measures and the cosine and sine of its escapement, kept from text to
  // text: a diagram draws thousands of texts in a few heights, each text of a link at its angle.
  struct CTextFont {
    std::uint64_t fontChange = 0;  // m_fontChanges when last looked at
    bool measured = false;
    int height = 0, weight = 0;
    bool fixedPitch = false;
    kelvor::CFontMeasure measure;
    bool turned = false;
    int escapement = 0;
    double cos = 1, sin = 0;
  };
  const kelvor::CFontMeasure& FontMeasure() const;
  const CTextFont& TurnedFont() const;  // with the measure, the cosine and sine
  CTextPlacement PlaceTextOfWidth(int x, int y, int width, const CTextFont& font) const;
  // The logical box of the back end's shown box, a unit outwards; null where all shows.
  const CRect* ShownLogicalBox() const;
  // Whether everything within reach of the point lies beyond the shown box.
  bool IsBeyondShownBox(CPoint ref, double reach) const;
  // The mapping or the clip changed.
  void ForgetMappedBoxes() { m_clipBoxKnown = m_shownBoxKnown = false; }

  int m_mapMode = MM_TEXT;
  CPoint m_windowOrg, m_viewportOrg;
  CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
  double m_scaleX = 1.0, m_scaleY = 1.0;
  CPenDesc m_pen;
  CBrushDesc m_brush;
  CFontDesc m_font;
  std::uint64_t m_fontChanges = 1;  // counts the selections of other fonts
  mutable CTextFont m_textFont;
  COLORREF m_textColor = 0;
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  unsigned m_textAlign = 0;
  int m_rop2 = R2_COPYPEN;
  CPoint m_pos;
  static constexpr int kLocalDevicePoints = 8;
  CPoint m_deviceLocal[kLocalDevicePoints];
  std::vector<CPoint> m_deviceHeap;
  const CPoint* m_devicePoints = m_deviceLocal;
  // The clip's logical box, which every shape drawn under a clip is cut to: known until the
  // mapping or the clip changes.
  CRect m_clipBox;
  bool m_clipBoxKnown = false;
  bool m_hasClip = false;
  CRect m_clip;
  // Boxes that any box united with them replaces, so that uniting needs no test.
  static CRect NoBounds() { return {INT_MAX, INT_MAX, INT_MIN, INT_MIN}; }
  bool m_keepsBounds = true;
  // The logical box of the back end's shown box, a unit outwards: known until the mapping, the
  // clip or the back end's box changes.
  mutable bool m_shownBoxKnown = false, m_hasShownBox = false;
  mutable CRect m_shownBox;
  bool m_hasBounds = false;
  CRect m_logicalBounds = NoBounds(), m_deviceBounds = NoBounds();
};

using CDC = CDeviceContext;

// Gathers small shapes on the context for its lifetime (none when the context is null).
class CShapeBatch {
public:
  explicit CShapeBatch(CDeviceContext* dc) : m_dc(dc) {
    if (m_dc != nullptr) m_dc->BeginShapeBatch();
  }
  ~CShapeBatch() {
    if (m_dc != nullptr) m_dc->EndShapeBatch();
  }
  CShapeBatch(const CShapeBatch&) = delete;
  CShapeBatch& operator=(const CShapeBatch&) = delete;

private:
  CDeviceContext* m_dc;
};

// A context that draws nothing and only measures: GetBounds gives the extent of the drawing.
class CMeasureDC : public CDeviceContext {};
