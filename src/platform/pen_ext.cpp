/*
 * Builds drawing pens and turned fonts, and breaks wide dashed outlines into separate solid
 * strokes. The constructor settles style, width and whether the pen is extended, and both drawing
 * methods choose their path from those fields. In the dashed paths NextLength steps through the
 * style's table while a temporary solid pen draws the pieces. A pen selected here is swapped back
 * for the previous one before the method returns.
 */
#include "platform/pen_ext.h"

#include <algorithm>
#include <cmath>

#include "platform/diagram_line.h"

namespace {

// Entries alternate dash and gap and each table has an even count, so wrapping round to index 0
// starts with a dash again.
constexpr std::uint32_t kDash[] = {40, 10};
constexpr std::uint32_t kDot[] = {10, 10};
constexpr std::uint32_t kDashDot[] = {40, 10, 10, 10};
constexpr std::uint32_t kDashDotDot[] = {40, 10, 10, 10, 10, 10};
constexpr double kTwoPi = 6.283185307;

}  // namespace

const std::uint32_t* CPenExt::DashTable(int style, int* count) {
  switch (style) {
    case PS_DASH: *count = 2; return kDash;
    case PS_DOT: *count = 2; return kDot;
    case PS_DASHDOT: *count = 4; return kDashDot;
    case PS_DASHDOTDOT: *count = 6; return kDashDotDot;
    default: *count = 0; return nullptr;
  }
}

// A pattern matches only in full: {10, 10} gives 2, while {10, 10, 10} or a null pattern with a
// nonzero count gives 7.
int CPenExt::StyleFromDashPattern(int count, const std::uint32_t* pattern) {
  if (count == 0) return 0;
  for (int style : {4, 3, 2, 1}) {
    int n = 0;
    const std::uint32_t* table = DashTable(style, &n);
    if (n == count && pattern != nullptr && std::equal(table, table + n, pattern)) return style;
  }
  return 7;
}

CPenExt::CPenExt(int style, int width, COLORREF color)
    : m_style(style & 0xF), m_width(width), m_color(color), m_extended(width >= 2) {
  bool made = false;
  if (!m_extended) {
    made = CreatePen(m_style, width, color);
  } else if (m_style == PS_SOLID) {
    made = CreatePen(int(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT), width, color, 0, nullptr);
  } else if (m_style >= PS_DASH && m_style <= PS_DASHDOTDOT) {
    // Flat ends keep a dash at its table length; ends reaching past it would eat into the 10-unit
    // gaps of a wide pen.
    int n = 0;
    const std::uint32_t* table = DashTable(m_style, &n);
    made = CreatePen(int(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT), width, color, n, table);
  } else {
    made = CreatePen(m_style, width, color);
  }
  // A style the platform refuses still gives a usable pen: solid, one unit wide.
  if (!made && !CreatePen(m_style, 1, color)) CreatePen(PS_SOLID, 1, color);
}

// The caller owns the index, starting at 0, so one const pen can serve separate walks. Without a
// table the result is 1, never 0.
int CPenExt::NextLength(int& index) const {
  int n = 0;
  const std::uint32_t* table = DashTable(m_style, &n);
  if (n == 0) return 1;
  const int length = int(table[index]);
  index = (index + 1) % n;
  return length;
}

void CPenExt::DrawLine(CDeviceContext* dc, CPoint from, CPoint to) const {
  if (!m_extended || m_style == PS_SOLID) {
    // Callers mostly have this pen selected already: copying pen descriptions back and forth is a
    // good part of drawing a short line.
    if (dc->GetCurrentPen() == Desc()) {
      dc->MoveTo(from);
      dc->LineTo(to);
      return;
    }
    const CPen old = dc->SelectObject(*this);
    dc->MoveTo(from);
    dc->LineTo(to);
    dc->SelectObject(old);
    return;
  }
  const CDiagramLine line(from.x, from.y, to.x, to.y);
  const double length = line.GetLineLength();
  const CPenExt piece(PS_SOLID, m_width, m_color);
  const CPen old = dc->SelectObject(piece);
  double position = 0;
  int index = 0;
  while (length > position) {
    const int dash = NextLength(index);
    // The last dash is cut at the line's end: PS_DASHDOT over 100 units draws 0-40, 50-60 and
    // 70-100.
    const double a = std::max(position, 0.0), b = std::min(position + dash, length);
    const CDblPoint p = line.GetLineOffsetPoint(0, a), q = line.GetLineOffsetPoint(0, b);
    dc->MoveTo(int(p.x), int(p.y));
    dc->LineTo(int(q.x), int(q.y));
    const int gap = NextLength(index);
    position += dash + gap;
  }
  dc->SelectObject(old);
  dc->MoveTo(to);
}

void CPenExt::DrawEllipse(CDeviceContext* dc, const CRect& rect) const {
  const bool dashed = m_style >= PS_DASH && m_style <= PS_DASHDOTDOT;
  // The height limit also keeps r above 1; at zero or below, the divisions by r would break the
  // angle steps.
  if (!m_extended || !dashed || rect.Height() <= 2) {
    const CPen old = dc->SelectObject(*this);
    dc->Ellipse(rect);
    dc->SelectObject(old);
    return;
  }
  const double r = rect.Height() * 0.5;
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  const CPenExt piece(PS_SOLID, m_width, m_color);
  const CPen old = dc->SelectObject(piece);
  double angle = 0;
  int index = 0;
  do {
    // Length over radius gives radians: at height 100, r is 50, so a 40-unit dash spans 0.8 and a
    // 10-unit gap 0.2.
    const double end = angle + NextLength(index) / r;
    const double s = std::max(angle, 0.0), e = std::min(end, kTwoPi);
    const CPoint ps{int(cx + r * std::cos(s)), int(cy - r * std::sin(s))};
    const CPoint pe{int(cx + r * std::cos(e)), int(cy - r * std::sin(e))};
    // An arc whose two ends fall on one point is a whole ellipse to the platform: a dash that
    // short is left out rather than drawn as a full ring.
    if (!(ps == pe) || e - s >= kTwoPi - 1e-9) dc->Arc(rect, ps, pe);
    angle = end + NextLength(index) / r;
  } while (angle < kTwoPi);
  dc->SelectObject(old);
}

// The result is in tenths of a degree: bearing 90 gives 0 and bearing 0 gives 900. Bearing 270
// gives -1800, or 0 with keepUpright.
int CBearingFont::Escapement(double bearing, bool keepUpright) {
  const double base = keepUpright && (bearing < 0.0 || bearing >= 180.0) ? 270.0 : 90.0;
  return int((base - bearing) * 10.0);
}

CBearingFont::CBearingFont(double bearing, int height, bool keepUpright) {
  // Made in place: a diagram makes one for each text it draws.
  CFontDesc& d = m_desc;
  d.height = height;
  d.width = 0;
  d.escapement = Escapement(bearing, keepUpright);
  d.orientation = 0;
  d.weight = FW_NORMAL;
  d.charSet = 0;
  d.outPrecision = 7;  // TrueType only
  d.clipPrecision = 0;
  d.quality = 2;       // proof
  d.pitchAndFamily = 4;
  // The face is a description's own, Arial.
}
