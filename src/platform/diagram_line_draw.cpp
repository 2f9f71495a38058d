// The drawing operations of the diagram line: arrowed lines, texts along lines, end markers.
#include <cmath>

#include "platform/device_context.h"
#include "platform/diagram_line.h"
#include "platform/line_texts.h"
#include "platform/pen_ext.h"
#include "platform/trig_memo.h"

namespace {

CRect RectOf(double x1, double y1, double x2, double y2) {
  return CRect{int(x1), int(y1), int(x2), int(y2)}.Normalized();
}

void Unite(CRect* bounds, const CRect& r) { bounds->UnionWith(r); }

// Barbs longer than this many arrow lengths are not drawn (an angle within about half a degree
// of a right angle).
constexpr double kLongestBarb = 100.0;

// Whether a coordinate is finite and far enough inside the int range to be drawn and mapped.
bool FitsCoordinate(double v) { return std::isfinite(v) && std::fabs(v) < 1e9; }

// A solid pen of the width in the colour, the last one made for the width kept: a diagram's items
// take the same few colours over and over, and making a pen is a good part of drawing a small shape.
template <int Width>
const CPen& KeptSolidPen(COLORREF color) {
  static thread_local CPen pen;
  if (!pen.IsCreated() || pen.Desc().color != color) pen = CPen(PS_SOLID, Width, color);
  return pen;
}

void DrawMarkers(CDeviceContext* dc, const CDiagramLine& line, int startShape, int endShape, COLORREF color,
                 int half, CRect* bounds) {
  const double ends[2][2] = {{line.startX, line.startY}, {line.endX, line.endY}};
  const int shapes[2] = {startShape, endShape};
  CPen oldPen;
  CBrush oldBrush;
  if (bounds == nullptr) {
    oldPen = dc->SelectObject(KeptSolidPen<1>(color));
    oldBrush = dc->SelectObject(CBrush(color));
  }
  for (int i = 0; i < 2; ++i) {
    if (shapes[i] != LineMarkerCircle && shapes[i] != LineMarkerSquare) continue;
    const CRect r = RectOf(ends[i][0] - half, ends[i][1] - half, ends[i][0] + half, ends[i][1] + half);
    if (bounds != nullptr) {
      // The outline's pen (one unit) lies half outside the marker's square.
      CRect outlined = r;
      outlined.InflateRect(1, 1);
      Unite(bounds, outlined);
    }
    else if (shapes[i] == LineMarkerCircle) dc->Ellipse(r);
    else dc->Rectangle(r);
  }
  if (bounds == nullptr) {
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
}

}  // namespace

void CDiagramLine::DrawLineEndMarkers(CDeviceContext* dc, int startShape, int endShape, std::uint32_t color,
                                      CRect* bounds) const {
  DrawMarkers(dc, *this, startShape, endShape, color, kMarkerHalfSize, bounds);
}

void CSelectableLine::DrawLineEndMarkers(CDeviceContext* dc, int startShape, int endShape, std::uint32_t color,
                                         std::uint32_t selectionColor, CRect* bounds) const {
  if (selected) DrawMarkers(dc, *this, startShape, endShape, selectionColor, kSelectedMarkerHalfSize, bounds);
  else DrawMarkers(dc, *this, startShape, endShape, color, kMarkerHalfSize, bounds);
}

void CDiagramLine::DrawArrowLine(CDeviceContext* dc, CRect* bounds, std::uint32_t color, int penStyle, int penWidth,
                                 int arrowPercent, double arrowAngle, double arrowLength) const {
  // The arrowhead: its tip on the line and two barbs that reach the arrow length back along the
  // line, so that they grow as 1 / cos(angle). At 90 degrees they never end, and near it they
  // run far off the drawing and beyond what a coordinate can hold: such a head is left out and
  // the line is drawn whole.
  bool head = false;
  CDblPoint tip;
  CDiagramLine barb1, barb2;
  // Every arrow of a diagram has the same angle: the last one's cosine is kept.
  static thread_local double lastAngle = 0.0, lastCosine = 1.0;
  if (!(arrowAngle == lastAngle && std::signbit(arrowAngle) == std::signbit(lastAngle))) {
    double sine;
    kelvor::SinCosOf(DegToRad(arrowAngle), sine, lastCosine);
    lastAngle = arrowAngle;
  }
  const double cosine = lastCosine;
  if (arrowPercent >= 0 && std::fabs(cosine) * kLongestBarb >= 1.0) {
    const double bearing = GetLineBearing();
    tip = GetLinePointAtPercent(100.0 - arrowPercent, bearing);
    const double side = arrowLength / cosine;
    barb1.InitLineFromBearing(tip.x, tip.y, bearing + arrowAngle, side);
    barb2.InitLineFromBearing(tip.x, tip.y, bearing - arrowAngle, side);
    head = FitsCoordinate(tip.x) && FitsCoordinate(tip.y) && FitsCoordinate(barb1.endX) &&
           FitsCoordinate(barb1.endY) && FitsCoordinate(barb2.endX) && FitsCoordinate(barb2.endY);
  }

  // The arrows of a diagram's item share their pen: the last one made is kept (making a pen is a
  // good part of drawing a short line). Measuring selects none.
  static thread_local CPenExt lastPen(PS_SOLID, 0, 0);
  if (bounds == nullptr &&
      !(lastPen.GetStyle() == (penStyle & 0xF) && lastPen.GetWidth() == penWidth && lastPen.GetColor() == color))
    lastPen = CPenExt(penStyle, penWidth, color);
  const CPenExt& pen = lastPen;
  CPen oldPen;
  CBrush oldBrush;
  // The brush fills the arrowhead only.
  if (bounds == nullptr) {
    oldPen = dc->SelectObject(pen);
    if (head) oldBrush = dc->SelectObject(CBrush(color));
  }

  CDiagramLine work = *this;
  if (head && arrowPercent == 0) {  // the arrowhead covers the start: the line stops short of it
    work.SetLineLength(work.GetLineLength() - (arrowLength - 1));
    work.MoveLineEndTo(endX, endY);
  }
  // An upright or level line stays exactly on its column or row: shortening it for the
  // arrowhead must not let the bearing's rounding move it off by a unit.
  if (std::fabs(startX - endX) < 0.000001) work.startX = work.endX = startX;
  if (std::fabs(startY - endY) < 0.000001) work.startY = work.endY = startY;

  if (bounds != nullptr) {
    CRect r = RectOf(work.startX, work.startY, work.endX, work.endY);
    r.InflateRect(penWidth, penWidth);
    Unite(bounds, r);
  } else {
    pen.DrawLine(dc, {int(work.startX), int(work.startY)}, {int(work.endX), int(work.endY)});
  }

  if (head && bounds != nullptr) {
    Unite(bounds, RectOf(tip.x, tip.y, barb1.endX, barb1.endY));
    Unite(bounds, RectOf(barb1.endX, barb1.endY, barb2.endX, barb2.endY));
  } else if (head) {
    dc->SelectObject(KeptSolidPen<0>(color));  // the head's outline: one unit, in the colour
    const CPoint points[3] = {{int(tip.x), int(tip.y)}, {int(barb1.endX), int(barb1.endY)},
                              {int(barb2.endX), int(barb2.endY)}};
    dc->Polygon(points, 3);
  }

  if (bounds == nullptr) {
    dc->SelectObject(oldPen);
    if (head) dc->SelectObject(oldBrush);
  }
}

void CDiagramLine::DrawTextAlongLine(CDeviceContext* dc, CRect* bounds, std::string_view text, int fontHeight,
                                     std::uint32_t textColor, int placement, int offset) const {
  DrawTextAlongLine(dc, bounds, text, fontHeight, textColor, placement, offset, GetLineBearing());
}

namespace {

// Where a text beside the line goes: its reference point and its alignment.
struct CTextSpot {
  CPoint ref;
  unsigned horizontal = TA_CENTER, vertical = TA_BOTTOM;
};

// The sine and cosine are the bearing's.
CTextSpot SpotOf(const CDiagramLine& line, double bearing, double sine, double cosine, int placement, int offset) {
  const bool turned = bearing < 0.0 || bearing >= 180.0;

  // Side of the line and vertical alignment.
  const unsigned bottom = (placement & LineTextOnBaseline) ? TA_BASELINE : TA_BOTTOM;
  int side = 6;
  unsigned vertical = bottom;
  switch (placement & 3) {
    case LineTextAbove: break;
    case LineTextBelow: side = -6; vertical = TA_TOP; break;
    case LineTextLeftOfTravel:
      if (turned) { side = -6; vertical = TA_TOP; }
      break;
    default:  // right of the direction of travel
      if (!turned) { side = -6; vertical = TA_TOP; }
      break;
  }

  // Position along the line; the text extends from the point towards the middle.
  const double length = line.GetLineLength();
  const double across = turned ? -side : side;
  CDblPoint point;
  unsigned horizontal;
  switch ((placement >> 2) & 3) {
    case 1:
      point = line.GetLineOffsetPoint(across, offset, sine, cosine);
      horizontal = turned ? TA_LEFT : TA_RIGHT;
      break;
    case 2:
      point = line.GetLineOffsetPoint(across, length - offset, sine, cosine);
      horizontal = turned ? TA_RIGHT : TA_LEFT;
      break;
    default:
      point = line.GetLineOffsetPoint(across, length * 0.5, sine, cosine);
      horizontal = TA_CENTER;
      break;
  }
  return {CPoint{int(point.x), int(point.y)}, horizontal, vertical};
}

}  // namespace

CLineTexts::CLineTexts(const CDiagramLine& line, CDeviceContext* dc, CRect* bounds, int fontHeight,
                       std::uint32_t textColor, int offset)
    : m_line(line), m_dc(dc), m_bounds(bounds), m_fontHeight(fontHeight), m_textColor(textColor), m_offset(offset) {}

CLineTexts::~CLineTexts() {
  if (!m_selected) return;
  m_dc->SwapFont(m_font);
  m_dc->SetTextColor(m_oldColor);
}

void CLineTexts::Draw(std::string_view text, int placement) {
  if (!m_started) {
    m_bearing = m_line.GetLineBearing();
    m_grouped = m_bounds == nullptr && m_dc->SelectsTextStateUnrecorded();
    // Texts drawn one by one work out the sine and cosine themselves.
    if (m_grouped) {
      kelvor::SinCosOf(DegToRad(m_bearing), m_sine, m_cosine);
      m_font = CBearingFont(m_bearing, m_fontHeight, true);
    }
    m_started = true;
  }
  if (!m_grouped) {
    m_line.DrawTextAlongLine(m_dc, m_bounds, text, m_fontHeight, m_textColor, placement, m_offset, m_bearing);
    return;
  }
  // As DrawTextAlongLine draws it, without first asking whether the text lies off the device: such
  // a text is left by the context itself before anything of it is drawn (ExtTextOut and the back
  // end's culling), and selecting the font and colour for it shows nowhere on such a context.
  const CTextSpot spot = SpotOf(m_line, m_bearing, m_sine, m_cosine, placement, m_offset);
  if (!m_selected) {
    m_oldColor = m_dc->SetTextColor(m_textColor);
    m_dc->SwapFont(m_font);
    m_selected = true;
  }
  m_dc->SetTextAlign(spot.horizontal | spot.vertical);
  m_dc->SetBkMode(TRANSPARENT);
  m_dc->TextOut(spot.ref.x, spot.ref.y, text);
}

void CDiagramLine::DrawTextAlongLine(CDeviceContext* dc, CRect* bounds, std::string_view text, int fontHeight,
                                     std::uint32_t textColor, int placement, int offset, double bearing) const {
  CBearingFont font(bearing, fontHeight, true);
  const bool turned = bearing < 0.0 || bearing >= 180.0;
  double sine, cosine;
  kelvor::SinCosOf(DegToRad(bearing), sine, cosine);
  const CTextSpot spot = SpotOf(*this, bearing, sine, cosine, placement, offset);
  const CPoint ref = spot.ref;
  const unsigned horizontal = spot.horizontal, vertical = spot.vertical;

  if (bounds == nullptr) {
    // A network drawn whole at a large zoom has most of its texts far off the view: such a text
    // leaves the context as drawing it would (its alignment and background mode set).
    if (dc->IsTextOffDevice(ref, font.Desc(), text)) {
      dc->SetTextAlign(horizontal | vertical);
      dc->SetBkMode(TRANSPARENT);
      return;
    }
    const COLORREF oldColor = dc->SetTextColor(textColor);
    dc->SwapFont(font);  // font now holds the one to put back
    dc->SetTextAlign(horizontal | vertical);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(ref.x, ref.y, text);
    dc->SwapFont(font);
    dc->SetTextColor(oldColor);
    return;
  }

  // The text box relative to the reference point, turned by the text's angle.
  const CSize extent = kelvor::GetTextExtentOf(font.Desc(), text);
  const int w = extent.cx, h = extent.cy;
  double x0 = 0, x1 = w;
  if (horizontal == TA_RIGHT) { x0 = -w; x1 = 0; }
  else if (horizontal == TA_CENTER) { x0 = -(w / 2) - 1; x1 = (w / 2) + 1; }
  const double y0 = vertical == TA_TOP ? 0 : -h, y1 = vertical == TA_TOP ? h : 0;
  double s, c;
  kelvor::SinCosOf(DegToRad((turned ? 270.0 : 90.0) - bearing), s, c);
  const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i] * c + ys[i] * s, y = ys[i] * c - xs[i] * s;
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  // Outwards to whole units, and one more: a device turning the text rounds its cell by a unit
  // either way, and the bounds must hold every unit the text touches.
  const auto down = [](double v) { return int(std::floor(v + 1e-6)) - 1; };
  const auto up = [](double v) { return int(std::ceil(v - 1e-6)) + 1; };
  Unite(bounds, CRect{ref.x + down(minX), ref.y + down(minY), ref.x + up(maxX), ref.y + up(maxY)});
}
