#include "platform/device_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "platform/draw_text.h"
#include "platform/text_encoding.h"
#include "platform/trig_memo.h"

namespace {

// Whole numbers below and above, as int(std::floor(v)) and int(std::ceil(v)) give them for values
// an int holds, without the library calls.
int FloorToInt(double v) {
  const int i = static_cast<int>(v);
  return i - int(v < i);
}
int CeilToInt(double v) {
  const int i = static_cast<int>(v);
  return i + int(v > i);
}

int Round(double v) { return CDeviceContext::RoundHalfUp(v); }

constexpr double kPi = 3.14159265358979323846;

}  // namespace

CPenDesc StockPen(int stock) {
  switch (stock) {
    case WHITE_PEN: return {PS_SOLID, 0, RGB(255, 255, 255), {}, WHITE_PEN};
    case NULL_PEN: return {PS_NULL, 0, 0, {}, NULL_PEN};
    default: return {PS_SOLID, 0, 0, {}, BLACK_PEN};
  }
}

CBrushDesc StockBrush(int stock) {
  switch (stock) {
    case LTGRAY_BRUSH: return {BS_SOLID, RGB(192, 192, 192), 0, stock};
    case GRAY_BRUSH: return {BS_SOLID, RGB(128, 128, 128), 0, stock};
    case DKGRAY_BRUSH: return {BS_SOLID, RGB(64, 64, 64), 0, stock};
    case BLACK_BRUSH: return {BS_SOLID, 0, 0, stock};
    case NULL_BRUSH: return {BS_NULL, 0, 0, stock};
    default: return {BS_SOLID, RGB(255, 255, 255), 0, WHITE_BRUSH};
  }
}

CFontDesc StockFont(int stock) {
  CFontDesc f;
  f.height = 16;
  f.faceName = "System";
  f.weight = stock == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
  f.stock = stock;
  return f;
}

bool CPen::CreatePen(int style, int width, COLORREF color) {
  if (style < 0 || style > int(PS_INSIDEFRAME)) return false;
  m_desc = {std::uint32_t(style), std::max(0, width), color, {}, -1};
  m_created = true;
  return true;
}

bool CPen::CreatePen(int style, int width, COLORREF color, int count, const std::uint32_t* dashes) {
  const auto s = std::uint32_t(style);
  const bool geometric = (s & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (!geometric && width != 1) return false;
  if (width < 0) return false;
  CDashPattern pattern;
  if ((s & PS_STYLE_MASK) == PS_USERSTYLE) {
    if (count < 1 || count > CDashPattern::kMost || dashes == nullptr) return false;
    pattern.assign(dashes, dashes + count);
    if (std::all_of(pattern.begin(), pattern.end(), [](std::uint32_t d) { return d == 0; })) return false;
  }
  m_desc = {s, width, color, pattern, -1};
  m_created = true;
  return true;
}

CDeviceContext::CDeviceContext()
    : m_pen(StockPen(BLACK_PEN)), m_brush(StockBrush(WHITE_BRUSH)), m_font(StockFont(SYSTEM_FONT)) {}

CDeviceContext::~CDeviceContext() = default;

int CDeviceContext::GetDeviceCaps(int index) const {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    case HORZSIZE: return 508;
    case VERTSIZE: return 286;
    default: return 0;
  }
}

// ---- mapping ----

int CDeviceContext::SetMapMode(int mode) {
  const int old = m_mapMode;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  m_mapMode = mode;
  // A device that reports no resolution is taken as one pixel per unit rather than dividing by zero.
  const int dx = std::max(1, GetDeviceCaps(LOGPIXELSX)), dy = std::max(1, GetDeviceCaps(LOGPIXELSY));
  auto fixed = [&](int unitsPerInch) {
    m_windowExt = {unitsPerInch, unitsPerInch};
    m_viewportExt = {dx, -dy};
  };
  switch (mode) {
    case MM_TEXT: m_windowExt = m_viewportExt = {1, 1}; break;
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC: FixIsotropic(); break;
    default: break;
  }
  UpdateScale();
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Mapping);
  return old;
}

CPoint CDeviceContext::SetWindowOrg(int x, int y) {
  const CPoint old = m_windowOrg;
  m_windowOrg = {x, y};
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Mapping);
  return old;
}

CPoint CDeviceContext::SetViewportOrg(int x, int y) {
  const CPoint old = m_viewportOrg;
  m_viewportOrg = {x, y};
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Mapping);
  return old;
}

// Extents count only in the two scalable modes, and a zero extent is refused (it would make
// the mapping divide by zero).
CSize CDeviceContext::SetWindowExt(int cx, int cy) {
  const CSize old = m_windowExt;
  if ((m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
  m_windowExt = {cx, cy};
  FixIsotropic();
  UpdateScale();
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Mapping);
  return old;
}

CSize CDeviceContext::SetViewportExt(int cx, int cy) {
  const CSize old = m_viewportExt;
  if ((m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
  m_viewportExt = {cx, cy};
  FixIsotropic();
  UpdateScale();
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Mapping);
  return old;
}

// In the isotropic mode a logical unit has the same size on both axes: the axis with the
// larger scale is shrunk to the other one.
void CDeviceContext::FixIsotropic() {
  if (m_mapMode != MM_ISOTROPIC) return;
  UpdateScale();
  const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
  if (sx > sy)
    m_viewportExt.cx = (m_viewportExt.cx < 0 ? -1 : 1) * std::max(1, Round(std::abs(m_windowExt.cx) * sy));
  else if (sy > sx)
    m_viewportExt.cy = (m_viewportExt.cy < 0 ? -1 : 1) * std::max(1, Round(std::abs(m_windowExt.cy) * sx));
}

void CDeviceContext::UpdateScale() {
  m_scaleX = double(m_viewportExt.cx) / m_windowExt.cx;
  m_scaleY = double(m_viewportExt.cy) / m_windowExt.cy;
}

void CDeviceContext::LPtoDP(CPoint* points, int count) const {
  for (int i = 0; i < count; ++i) points[i] = LPtoDPPoint(points[i]);
}

void CDeviceContext::DPtoLP(CPoint* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i] = {Round((points[i].x - m_viewportOrg.x) / ScaleX() + m_windowOrg.x),
                 Round((points[i].y - m_viewportOrg.y) / ScaleY() + m_windowOrg.y)};
  }
}

void CDeviceContext::LPtoDP(CRect& r) const {
  CPoint p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(p, 2);
  r = {p[0].x, p[0].y, p[1].x, p[1].y};
}

void CDeviceContext::DPtoLP(CRect& r) const {
  CPoint p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  DPtoLP(p, 2);
  r = {p[0].x, p[0].y, p[1].x, p[1].y};
}

// ---- objects and text state ----

// Items select and put back the same few objects and settings around every shape and text:
// a selection that changes nothing is not passed on to the back end. (The background mode and
// colour always are: a back end may end a batch of shapes there.)
CPen CDeviceContext::SelectObject(const CPen& pen) {
  CPen old(m_pen);
  if (!pen.IsCreated() || pen.Desc() == m_pen) return old;
  m_pen = pen.Desc();
  OnStateChanged(EDcState::Pen);
  return old;
}

CBrush CDeviceContext::SelectObject(const CBrush& brush) {
  CBrush old(m_brush);
  if (brush.Desc() == m_brush) return old;
  m_brush = brush.Desc();
  OnStateChanged(EDcState::Brush);
  return old;
}

CFont CDeviceContext::SelectObject(const CFont& font) {
  CFont old(m_font);
  if (font.Desc() == m_font) return old;
  m_font = font.Desc();
  ++m_fontChanges;
  OnStateChanged(EDcState::Font);
  return old;
}

namespace {

// Every field of the description but its face, by reference: a field added to CFontDesc stops this
// compiling until it is named here too.
auto FieldsButFace(CFontDesc& d) {
  [[maybe_unused]] auto& [height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                          outPrecision, clipPrecision, quality, pitchAndFamily, faceName, stock] = d;
  return std::tie(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, outPrecision,
                  clipPrecision, quality, pitchAndFamily, stock);
}

}  // namespace

void CDeviceContext::SwapFont(CFont& font) {
  CFontDesc& d = font.m_desc;
  if (d == m_font) return;
  // Field by field; the face, mostly the same, only where it differs.
  auto fields = FieldsButFace(d), selected = FieldsButFace(m_font);
  fields.swap(selected);
  if (d.faceName != m_font.faceName) d.faceName.swap(m_font.faceName);
  ++m_fontChanges;
  OnStateChanged(EDcState::Font);
}

void CDeviceContext::SelectStockObject(int stock) {
  if (stock >= WHITE_BRUSH && stock <= NULL_BRUSH) {
    m_brush = StockBrush(stock);
    OnStateChanged(EDcState::Brush);
  } else if (stock >= WHITE_PEN && stock <= NULL_PEN) {
    m_pen = StockPen(stock);
    OnStateChanged(EDcState::Pen);
  } else if (stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT && stock != 15) {
    m_font = StockFont(stock);
    ++m_fontChanges;
    OnStateChanged(EDcState::Font);
  }
}

COLORREF CDeviceContext::SetTextColor(COLORREF c) {
  const COLORREF old = m_textColor;
  if ((c & 0xFFFFFF) == old) return old;
  m_textColor = c & 0xFFFFFF;
  OnStateChanged(EDcState::TextColor);
  return old;
}

COLORREF CDeviceContext::SetBkColor(COLORREF c) {
  const COLORREF old = m_bkColor;
  m_bkColor = c & 0xFFFFFF;
  OnStateChanged(EDcState::BkColor);
  return old;
}

int CDeviceContext::SetBkMode(int mode) {
  const int old = m_bkMode;
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  m_bkMode = mode;
  OnStateChanged(EDcState::BkMode);
  return old;
}

unsigned CDeviceContext::SetTextAlign(unsigned align) {
  const unsigned old = m_textAlign;
  if (align == old) return old;
  m_textAlign = align;
  OnStateChanged(EDcState::TextAlign);
  return old;
}

int CDeviceContext::SetROP2(int rop) {
  const int old = m_rop2;
  if (rop != R2_COPYPEN && rop != R2_NOTXORPEN) return 0;
  m_rop2 = rop;
  OnStateChanged(EDcState::Rop2);
  return old;
}

// ---- bounds ----

int CDeviceContext::PenOutset() const {
  const auto style = m_pen.BaseStyle();
  if (style == PS_NULL || style == PS_INSIDEFRAME) return 0;
  return (m_pen.width + 1) / 2;
}

int CDeviceContext::DevicePenWidth() const {
  if (m_pen.width == 0 || (m_pen.IsExtended() && !m_pen.IsGeometric())) return 1;
  return std::max(1, Round(m_pen.width * std::abs(ScaleX())));
}

CRect CDeviceContext::Accumulate(const CPoint* points, int count, int outset) {
  CRect logical = CRect::Around(points, count);
  logical.InflateRect(outset, outset);
  return AccumulateBox(logical);
}

CRect CDeviceContext::AccumulateBox(const CRect& logical) {
  return AccumulateCorners(logical, {double(logical.left), double(logical.top)},
                           {double(logical.right), double(logical.bottom)});
}

// Mapping keeps the order of coordinates (or turns it round, for a negative scale), so the mapped
// extremes of a box are its mapped corners. Every line, shape and text drawn comes here: inline.
[[gnu::always_inline]] inline CRect CDeviceContext::AccumulateCorners(const CRect& logical, CDblPoint lo,
                                                                      CDblPoint hi) {
  const CDblPoint a = LPtoDPExact(lo), b = LPtoDPExact(hi);
  return AccumulateBoxes(logical, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

// Unites the box of the logical points into both bounds; returns the device box.
CRect CDeviceContext::AccumulateDevice(const CDblPoint* logical, int count) {
  // The extremes first, then whole units outwards: the same boxes as rounding every point, at a
  // fraction of the cost (every shape and text drawn comes here).
  CDblPoint lo = logical[0], hi = logical[0];
  for (int i = 1; i < count; ++i) {
    lo = {std::min(lo.x, logical[i].x), std::min(lo.y, logical[i].y)};
    hi = {std::max(hi.x, logical[i].x), std::max(hi.y, logical[i].y)};
  }
  return AccumulateCorners({FloorToInt(lo.x), FloorToInt(lo.y), CeilToInt(hi.x), CeilToInt(hi.y)}, lo, hi);
}

// Every shape drawn comes here: the common way, without a clip, is kept short and inline.
[[gnu::always_inline]] inline CRect CDeviceContext::AccumulateBoxes(CRect lb, CDblPoint dlo, CDblPoint dhi) {
  const CRect drawn{FloorToInt(dlo.x), FloorToInt(dlo.y), CeilToInt(dhi.x), CeilToInt(dhi.y)};
  if (!m_keepsBounds) return drawn;
  if (m_hasClip) {
    AccumulateClipped(lb, drawn);
    return drawn;
  }
  Unite(lb, drawn);
  return drawn;
}

// What the clip region hides is no part of the drawing's extent (a metafile's frame is what shows,
// not what a clipped drawing sent past its clip).
void CDeviceContext::AccumulateClipped(CRect lb, CRect db) {
  db = {std::max(db.left, m_clip.left), std::max(db.top, m_clip.top), std::min(db.right, m_clip.right - 1),
        std::min(db.bottom, m_clip.bottom - 1)};
  if (db.left > db.right || db.top > db.bottom) return;
  if (!m_clipBoxKnown) {
    m_clipBox = GetClipBox();
    m_clipBoxKnown = true;
  }
  const CRect& shown = m_clipBox;
  lb = {std::max(lb.left, shown.left), std::max(lb.top, shown.top), std::min(lb.right, shown.right),
        std::min(lb.bottom, shown.bottom)};
  Unite(lb, db);
}

void CDeviceContext::Unite(const CRect& lb, const CRect& db) {
  m_hasBounds = true;
  m_logicalBounds = {std::min(m_logicalBounds.left, lb.left), std::min(m_logicalBounds.top, lb.top),
                     std::max(m_logicalBounds.right, lb.right), std::max(m_logicalBounds.bottom, lb.bottom)};
  m_deviceBounds = {std::min(m_deviceBounds.left, db.left), std::min(m_deviceBounds.top, db.top),
                    std::max(m_deviceBounds.right, db.right), std::max(m_deviceBounds.bottom, db.bottom)};
}

CRect CDeviceContext::MapPoints(const CPoint* points, int count, int outset) {
  CPoint* out = m_deviceLocal;
  if (count > kLocalDevicePoints) {
    m_deviceHeap.resize(std::size_t(count));
    out = m_deviceHeap.data();
  }
  m_devicePoints = out;
  CRect lb{points[0].x, points[0].y, points[0].x, points[0].y};
  const CDblPoint d0 = LPtoDPExact({double(points[0].x), double(points[0].y)});
  CDblPoint dlo = d0, dhi = d0;
  out[0] = {RoundHalfUp(d0.x), RoundHalfUp(d0.y)};
  for (int i = 1; i < count; ++i) {
    const CPoint p = points[i];
    lb = {std::min(lb.left, p.x), std::min(lb.top, p.y), std::max(lb.right, p.x), std::max(lb.bottom, p.y)};
    const CDblPoint d = LPtoDPExact({double(p.x), double(p.y)});
    dlo = {std::min(dlo.x, d.x), std::min(dlo.y, d.y)};
    dhi = {std::max(dhi.x, d.x), std::max(dhi.y, d.y)};
    out[i] = {RoundHalfUp(d.x), RoundHalfUp(d.y)};
  }
  // Mapping keeps the order of coordinates (or turns it round, for a negative scale), so the
  // extremes of the mapped points are the mapped corners of their box. A pen's width widens the
  // box: its corners are mapped then.
  if (outset != 0) {
    lb.InflateRect(outset, outset);
    return AccumulateBox(lb);
  }
  return AccumulateBoxes(lb, dlo, dhi);
}

// ---- drawing ----

CPoint CDeviceContext::MoveTo(int x, int y) {
  const CPoint old = m_pos;
  m_pos = {x, y};
  DoMoveTo(m_pos);
  return old;
}

bool CDeviceContext::LineTo(int x, int y) {
  const CPoint pts[2] = {m_pos, {x, y}};
  const CRect b = MapPoints(pts, 2, PenOutset());
  m_pos = {x, y};
  DoLineTo(pts[0], pts[1], b);
  return true;
}

bool CDeviceContext::Polyline(const CPoint* points, int count) {
  if (points == nullptr || count < 2) return false;
  DoPolyline(points, count, MapPoints(points, count, PenOutset()));
  return true;
}

bool CDeviceContext::Polygon(const CPoint* points, int count) {
  if (points == nullptr || count < 2) return false;
  DoPolygon(points, count, MapPoints(points, count, PenOutset()));
  return true;
}

bool CDeviceContext::Rectangle(int l, int t, int r, int b) {
  const CPoint pts[2] = {{l, t}, {r, b}};
  DoRectangle(CRect{l, t, r, b}, Accumulate(pts, 2, PenOutset()));
  return true;
}

bool CDeviceContext::Ellipse(int l, int t, int r, int b) {
  const CPoint pts[2] = {{l, t}, {r, b}};
  DoEllipse(CRect{l, t, r, b}, Accumulate(pts, 2, PenOutset()));
  return true;
}

bool CDeviceContext::Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd) {
  const CPoint pts[2] = {{l, t}, {r, b}};
  DoArc(CRect{l, t, r, b}, {xStart, yStart}, {xEnd, yEnd}, Accumulate(pts, 2, PenOutset()));
  return true;
}

bool CDeviceContext::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  const CPoint pts[2] = {{x, y}, {x + width, y + height}};
  DoPatBlt(CRect{x, y, x + width, y + height}, rop, Accumulate(pts, 2, 0));
  return true;
}

const kelvor::CFontMeasure& CDeviceContext::FontMeasure() const {
  CTextFont& t = m_textFont;
  if (t.fontChange == m_fontChanges) return t.measure;
  t.fontChange = m_fontChanges;
  const bool fixedPitch = kelvor::IsFixedPitchFace(m_font);
  if (!t.measured || t.height != m_font.height || t.weight != m_font.weight || t.fixedPitch != fixedPitch) {
    t.measure = kelvor::MeasureFont(m_font);
    t.height = m_font.height;
    t.weight = m_font.weight;
    t.fixedPitch = fixedPitch;
    t.measured = true;
  }
  return t.measure;
}

const CDeviceContext::CTextFont& CDeviceContext::TurnedFont() const {
  FontMeasure();
  CTextFont& t = m_textFont;
  if (!t.turned || t.escapement != m_font.escapement) {
    kelvor::SinCosOf(m_font.escapement * kPi / 1800.0, t.sin, t.cos);
    t.escapement = m_font.escapement;
    t.turned = true;
  }
  return t;
}

CTextPlacement CDeviceContext::PlaceText(int x, int y, std::string_view utf8) const {
  const CTextFont& font = TurnedFont();
  return PlaceTextOfWidth(x, y, kelvor::TextWidthOf(font.measure, utf8), font);
}

CTextPlacement CDeviceContext::PlaceTextOfWidth(int x, int y, int width, const CTextFont& font) const {
  CTextPlacement p;
  const CTextMetrics& tm = font.measure.metrics;
  p.width = width;
  p.ascent = tm.ascent;
  p.descent = tm.descent;
  const double sgx = ScaleX() < 0 ? -1.0 : 1.0, sgy = ScaleY() < 0 ? -1.0 : 1.0;
  const double c = font.cos, s = font.sin;
  p.direction = {c * sgx, -s * sgy};
  p.up = {-s * sgx, -c * sgy};
  double along = 0;
  if ((m_textAlign & TA_HORZ_MASK) == TA_CENTER) along = -p.width / 2.0;
  else if ((m_textAlign & TA_HORZ_MASK) == TA_RIGHT) along = -p.width;
  double rise = 0;  // from the reference point down to the baseline, along "up"
  if ((m_textAlign & TA_VERT_MASK) == TA_BASELINE) rise = 0;
  else if ((m_textAlign & TA_VERT_MASK) == TA_BOTTOM) rise = tm.descent;
  else rise = -tm.ascent;
  p.baselineStart = {x + p.direction.x * along + p.up.x * rise, y + p.direction.y * along + p.up.y * rise};
  auto at = [&](double a, double u) {
    return CDblPoint{p.baselineStart.x + p.direction.x * a + p.up.x * u,
                     p.baselineStart.y + p.direction.y * a + p.up.y * u};
  };
  p.corners[0] = at(0, tm.ascent);
  p.corners[1] = at(p.width, tm.ascent);
  p.corners[2] = at(p.width, -tm.descent);
  p.corners[3] = at(0, -tm.descent);
  return p;
}

bool CDeviceContext::TextOut(int x, int y, std::string_view utf8) { return ExtTextOut(x, y, 0, nullptr, utf8); }

int CDeviceContext::DrawText(std::string_view utf8, CRect& rect, unsigned format) {
  return DrawTextInRect(*this, utf8, rect, format);
}

const CRect* CDeviceContext::ShownLogicalBox() const {
  if (!m_shownBoxKnown) {
    CRect d;
    m_hasShownBox = ShownDeviceBox(d);
    if (m_hasShownBox) {
      // The logical points that map to within a pixel of the box, outwards to whole units and one
      // more: a shape wholly beyond them has its device box wholly beyond the shown box.
      const double x0 = (d.left - 1 - m_viewportOrg.x) / ScaleX() + m_windowOrg.x;
      const double x1 = (d.right + 1 - m_viewportOrg.x) / ScaleX() + m_windowOrg.x;
      const double y0 = (d.top - 1 - m_viewportOrg.y) / ScaleY() + m_windowOrg.y;
      const double y1 = (d.bottom + 1 - m_viewportOrg.y) / ScaleY() + m_windowOrg.y;
      m_shownBox = {FloorToInt(std::min(x0, x1)) - 1, FloorToInt(std::min(y0, y1)) - 1,
                    CeilToInt(std::max(x0, x1)) + 1, CeilToInt(std::max(y0, y1)) + 1};
    }
    m_shownBoxKnown = true;
  }
  return m_hasShownBox ? &m_shownBox : nullptr;
}

bool CDeviceContext::IsBeyondShownBox(CPoint ref, double reach) const {
  const CRect* shown = ShownLogicalBox();
  return shown != nullptr && (ref.x + reach < shown->left || ref.x - reach > shown->right ||
                              ref.y + reach < shown->top || ref.y - reach > shown->bottom);
}

bool CDeviceContext::IsTextOffDevice(CPoint ref, const CFontDesc& font, std::string_view utf8) const {
  return !m_keepsBounds && ShownLogicalBox() != nullptr &&
         IsBeyondShownBox(ref, kelvor::TextReachOf(font, utf8.size()));
}

bool CDeviceContext::ExtTextOut(int x, int y, unsigned options, const CRect* rect, std::string_view utf8) {
  const bool updateCp = (m_textAlign & TA_UPDATECP) != 0;
  const CPoint ref = updateCp ? m_pos : CPoint{x, y};
  const CTextFont& font = TurnedFont();
  const int width = kelvor::TextWidthOf(font.measure, utf8);
  if (!m_keepsBounds && !updateCp && !utf8.empty() && !(rect != nullptr && (options & ETO_OPAQUE))) {
    // However it is aligned and turned, the text's cell lies within its width and height of the
    // reference point: where that square is beyond what shows, so is the text.
    if (IsBeyondShownBox(ref, width + font.measure.metrics.height + 2)) return true;
  }
  const CTextPlacement placement = PlaceTextOfWidth(ref.x, ref.y, width, font);
  CDblPoint pts[6];
  int n = 0;
  if (!utf8.empty())
    for (const auto& c : placement.corners) pts[n++] = c;
  if (rect != nullptr && (options & ETO_OPAQUE)) {
    pts[n++] = {double(rect->left), double(rect->top)};
    pts[n++] = {double(rect->right), double(rect->bottom)};
  }
  CRect deviceBounds;
  if (n > 0) {
    deviceBounds = AccumulateDevice(pts, n);
  } else {
    CPoint d = ref;
    LPtoDP(&d);
    deviceBounds = {d.x, d.y, d.x, d.y};
  }
  DoTextOut(ref, options, rect, utf8, placement, deviceBounds);
  if (updateCp) {
    // The current position moves to the far end of the text (left and right alignment).
    const unsigned h = m_textAlign & TA_HORZ_MASK;
    const double sign = h == TA_RIGHT ? -1.0 : h == TA_CENTER ? 0.0 : 1.0;
    m_pos = {Round(ref.x + placement.direction.x * placement.width * sign),
             Round(ref.y + placement.direction.y * placement.width * sign)};
  }
  return true;
}

void CDeviceContext::FillSolidRect(const CRect& r, COLORREF color) {
  const COLORREF old = SetBkColor(color);
  ExtTextOut(r.left, r.top, ETO_OPAQUE, &r, "");
  SetBkColor(old);
}

CSize CDeviceContext::GetTextExtent(std::string_view utf8) const {
  const kelvor::CFontMeasure& measure = FontMeasure();
  return {kelvor::TextWidthOf(measure, utf8), measure.metrics.height};
}

CTextMetrics CDeviceContext::GetTextMetrics() const { return FontMeasure().metrics; }

// ---- clipping ----

void CDeviceContext::IntersectClipRect(int l, int t, int r, int b) {
  CRect d{l, t, r, b};
  LPtoDP(d);
  d.Normalize();
  if (m_hasClip) {
    d = {std::max(d.left, m_clip.left), std::max(d.top, m_clip.top), std::min(d.right, m_clip.right),
         std::min(d.bottom, m_clip.bottom)};
    if (d.IsEmpty()) d = {0, 0, 0, 0};
  }
  m_clip = d;
  m_hasClip = true;
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Clip);
}

void CDeviceContext::SelectClipRgn(std::nullptr_t) {
  m_hasClip = false;
  m_clip = {};
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Clip);
}

void CDeviceContext::RestoreClip(bool hasClip, const CRect& deviceClip) {
  m_hasClip = hasClip;
  m_clip = hasClip ? deviceClip : CRect{};
  ForgetMappedBoxes();
  OnStateChanged(EDcState::Clip);
}

CRect CDeviceContext::GetClipBox() const {
  CRect d = m_hasClip ? m_clip : CRect{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
  DPtoLP(d);
  d.Normalize();
  return d;
}
